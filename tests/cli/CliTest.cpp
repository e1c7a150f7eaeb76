// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRun.h"
#include "support/ScopedEnvironment.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kvistra::cli {
namespace {

namespace fs = std::filesystem;

using test::cli;
using test::CliRun;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// Runs strace on the true command with its log discarded. A zero status means strace is installed
// and may trace a child here; the fault-injection tests below need that and skip otherwise.
bool straceWorks() {
    return std::system("strace -o /dev/null true 2>/dev/null") == 0;
}

// Keeps the permission bits together with the set-id and sticky bits. A path that cannot be
// stat'ed gives 0, which differs from every mode the tests expect.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A named pipe with a writer held open, so that a program that opens it to read
// does not wait and a test of it cannot hang.
class Pipe {
public:
    // Opening the FIFO read-write and non-blocking returns at once and gives the pipe a writer for
    // the object's lifetime.
    explicit Pipe(const std::string& path) {
        ::mkfifo(path.c_str(), 0644);
        writer_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    }
    // Closes the writer when the test ends; the FIFO node itself stays in the test's folder.
    ~Pipe() { ::close(writer_); }
    // Not copyable, so one descriptor is never closed twice.
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

private:
    int writer_;
};

// All codes from lowest to highest inclusive, one byte each; 7 to 248 gives 242 bytes. The cases
// keep their bounds a shift away from 0 and 255, as 248 + 7 = 255 and 252 + 3 = 255.
std::string everyCodeFrom(int lowest, int highest) {
    std::string bytes;
    for (int code = lowest; code <= highest; ++code) {
        bytes += static_cast<char>(code);
    }
    return bytes;
}

// One hide-then-reveal case: the picture name (and so its format), adapt mode or key position, the
// shift as text, and the range of codes hidden.
struct RoundTrip {
    const char* name;
    const char* picture;
    bool adapt;
    const char* shift;
    int lowest;
    int highest;
    bool verify; // the written file read back before it is put in place
};

// The picture is 31x17 with the key at x 30, the last column, and y 2. The text comes back through
// --out, so its bytes are compared as written, not as converted for a terminal.
TEST(Cli, HideThenRevealRoundTripsEveryCodeTheShiftAllows) {
    const RoundTrip cases[] = {
        {"bitmap, key position, shift 0", "p.bmp", false, "0", 0, 255, false},
        {"bitmap, adapt mode, shift 0", "p.bmp", true, "0", 0, 255, true},
        {"png, key position, shift 7", "p.png", false, "7", 7, 248, true},
        {"png, adapt mode, shift 7", "p.png", true, "7", 7, 248, false},
        {"bitmap, adapt mode, negative shift", "p.bmp", true, "-3", 0, 252, false},
        {"bitmap, key position, negative shift", "p.bmp", false, "-3", 0, 252, true},
    };
    // Each case gets its own folder, so no file of an earlier case can be read by a later one.
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder dir;
        const std::string message = everyCodeFrom(c.lowest, c.highest);
        writeBytes(dir / "message", message);
        std::vector<std::string> hideArgs = {"hide",
                                             "--message-file",
                                             dir / "message",
                                             "--out",
                                             dir / c.picture,
                                             "--size",
                                             "31x17",
                                             "-x",
                                             "30",
                                             "-y",
                                             "2",
                                             "--shift",
                                             c.shift,
                                             "--key",
                                             dir / "key.txt"};
        if (c.adapt) {
            hideArgs.push_back("--adapt");
        }
        if (c.verify) {
            hideArgs.push_back("--verify");
        }
        // An ASSERT here ends the whole test, so no reveal is tried on a picture that was not
        // made.
        const CliRun hidden = cli(hideArgs);
        ASSERT_EQ(hidden.status, 0) << hidden.err;

        const CliRun revealed =
            cli({"reveal", dir / c.picture, "--key", dir / "key.txt", "--out", dir / "back"});
        ASSERT_EQ(revealed.status, 0) << revealed.err;
        EXPECT_EQ(readBytes(dir / "back"), message);
    }
}

// "Hej" is hidden at x 7, y 3 with shift 2. The file's lines are y, x, shift and the length 3,
// each ended by CR LF, then kontroll and 32 lowercase hex digits.
TEST(Cli, KeyFileHoldsTheFourValues) {
    const TempFolder dir;
    const CliRun hidden = cli({"hide", "--text", "Hej", "--out", dir / "p.bmp", "-x", "7", "-y",
                               "3", "--shift", "2", "--key", dir / "key.txt"});
    ASSERT_EQ(hidden.status, 0) << hidden.err;
    EXPECT_EQ(hidden.err, "");
    // The four values, then the check of the pixels they read.
    EXPECT_TRUE(std::regex_match(readBytes(dir / "key.txt"),
                                 std::regex("3\r\n7\r\n2\r\n3\r\nkontroll [0-9a-f]{32}\r\n")))
        << readBytes(dir / "key.txt");

    // The same four values given as options, without a key file, read the text back; standard
    // output adds a line end.
    const CliRun byOptions =
        cli({"reveal", dir / "p.bmp", "-x", "7", "-y", "3", "--shift", "2", "--length", "3"});
    EXPECT_EQ(byOptions.status, 0) << byOptions.err;
    EXPECT_EQ(byOptions.out, "Hej\n");
}

// The text file is Windows-1252 with CR LF. On standard output each line end shows as a bar and
// the text as UTF-8; with --lines the bars become line ends. --lines with --out gives back the
// file's exact bytes.
TEST(Cli, TextIsUtf8AndLineMarkersBecomeLineBreaks) {
    const TempFolder dir;
    // The file is Windows-1252.
    writeBytes(dir / "lines.txt", "F\xF6rsta raden\r\n\xE5\xE4\xF6\r\n");
    ASSERT_EQ(
        cli({"hide", "--text-file", dir / "lines.txt", "--out", dir / "p.bmp", "--key", dir / "k"})
            .status,
        0);
    EXPECT_EQ(cli({"reveal", dir / "p.bmp", "--key", dir / "k"}).out, "Första raden|åäö|\n");
    EXPECT_EQ(cli({"reveal", dir / "p.bmp", "--key", dir / "k", "--lines"}).out,
              "Första raden\nåäö\n\n");
    ASSERT_EQ(
        cli({"reveal", dir / "p.bmp", "--key", dir / "k", "--lines", "--out", dir / "t"}).status,
        0);
    EXPECT_EQ(readBytes(dir / "t"), "F\xF6rsta raden\r\n\xE5\xE4\xF6\r\n");
}

// The euro sign is accepted because Windows-1252 has it, and the LF ends show as bars just as the
// CR LF ends did above.
TEST(Cli, TextFilesAreUtf8WithAnyLineEnds) {
    const TempFolder dir;
    // As a Linux editor writes it: UTF-8, LF alone; a byte order mark is skipped.
    writeBytes(dir / "lf.txt", "\xEF\xBB\xBF"
                               "F\xC3\xB6rsta raden\n\xC3\xA5\xC3\xA4\xC3\xB6 \xE2\x82\xAC\n");
    ASSERT_EQ(
        cli({"hide", "--text-file", dir / "lf.txt", "--out", dir / "p.bmp", "--key", dir / "k"})
            .status,
        0);
    EXPECT_EQ(cli({"reveal", dir / "p.bmp", "--key", dir / "k"}).out, "Första raden|åäö €|\n");
}

// Each number option refuses a decimal comma, a comma grouping and a no-break-space grouping. Each
// refusal gives status 2, names the option, prints nothing and writes no picture.
TEST(Cli, NumbersTakeAFullStopOnly) {
    const TempFolder dir;
    ASSERT_EQ(cli({"hide", "--text", "Hej", "--out", dir / "ok.bmp"}).status, 0);
    const struct {
        std::vector<std::string> args;
        const char* option;
    } cases[] = {
        {{"hide", "--text", "x", "--out", dir / "o.bmp", "--shift", "2,5"}, "--shift"},
        {{"hide", "--text", "x", "--out", dir / "o.bmp", "-x", "2,5"}, "-x"},
        {{"hide", "--text", "x", "--out", dir / "o.bmp", "-y", "1,000"}, "-y"},
        {{"hide", "--text", "x", "--out", dir / "o.bmp", "-x", "1\u00A0000", "--adapt"}, "-x"},
        {{"hide", "--text", "x", "--out", dir / "o.bmp", "--size", "2,5x30"}, "--size"},
        {{"reveal", dir / "ok.bmp", "-x", "5", "-y", "5", "--shift", "0", "--length", "3,0"},
         "--length"},
        {{"reveal", dir / "ok.bmp", "-x", "0,5", "-y", "5", "--shift", "0", "--length", "3"}, "-x"},
        {{"capacity", "--size", "10x10", "-y", "2,5"}, "-y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliRun result = cli(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(std::string(c.option) + " "), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(fs::exists(dir / "o.bmp"));
    }
    // A full stop and an exponent are accepted. At x 3, y 1 of a 5x4 picture the room is the 2
    // pixels left in row 1 plus the 10 of rows 2 and 3, 12 in all.
    EXPECT_EQ(cli({"capacity", "--size", "5x4", "-x", "3.0", "-y", "1e0"}).out, "12\n");
}

// A fractional shift would change the message: "Hemligt" came back as "Hdllhft".
TEST(Cli, FractionalShiftIsRefusedBeforeAnythingIsWritten) {
    // In both modes a shift of 0.5 is refused with status 2. The file already at the out path
    // keeps its bytes and no key file appears.
    for (const bool adapt : {false, true}) {
        SCOPED_TRACE(adapt ? "adapt" : "key position");
        const TempFolder dir;
        writeBytes(dir / "p.bmp", "gammal bild");
        std::vector<std::string> args = {"hide",  "--text",      "Hemligt", "--shift",    "0.5",
                                         "--out", dir / "p.bmp", "--key",   dir / "k.txt"};
        if (adapt) {
            args.push_back("--adapt");
        }
        const CliRun result = cli(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("--shift: Förskjutningen du har valt (0.5) är inget heltal."),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(readBytes(dir / "p.bmp"), "gammal bild");
        EXPECT_FALSE(fs::exists(dir / "k.txt"));
    }
}

// The keys play no part in adapt mode: the message starts at the top-left pixel.
TEST(Cli, AdaptModeChecksNoKeys) {
    // An x of 100 lies far outside a 4x4 picture, yet adapt mode accepts it. The key file records
    // y 0, x 0, shift 0 and length 3.
    const TempFolder dir;
    const CliRun hidden = cli({"hide", "--text", "Hej", "--adapt", "--size", "4x4", "-x", "100",
                               "--out", dir / "p.bmp", "--key", dir / "k.txt"});
    ASSERT_EQ(hidden.status, 0) << hidden.err;
    EXPECT_EQ(test::keyValuesIn(dir / "k.txt"), "0\r\n0\r\n0\r\n3\r\n");
    EXPECT_EQ(cli({"reveal", dir / "p.bmp", "--key", dir / "k.txt"}).out, "Hej\n");
}

// Key files: the first four lines count, a byte order mark is skipped.
TEST(Cli, KeyFileIsReadToItsFourthLine) {
    // The copy starts with a byte order mark and has 100 << 10 = 102400 bytes of x after the key's
    // own lines.
    const TempFolder dir;
    ASSERT_EQ(cli({"hide", "--text", "Hej", "--out", dir / "p.bmp", "-x", "7", "-y", "3", "--key",
                   dir / "k.txt"})
                  .status,
              0);
    writeBytes(dir / "long.txt", "\xEF\xBB\xBF" + readBytes(dir / "k.txt") +
                                     std::string(std::size_t{100} << 10, 'x'));
    const CliRun revealed = cli({"reveal", dir / "p.bmp", "--key", dir / "long.txt"});
    EXPECT_EQ(revealed.status, 0) << revealed.err;
    EXPECT_EQ(revealed.out, "Hej\n");
}

// Qt sets the process locale from LANG; numbers on the command line stay as they are.
TEST(Cli, NumbersIgnoreTheProcessLocale) {
    // The process locale is saved as a string before it changes, since the pointer setlocale
    // returns may be overwritten by the next call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "sv_SE.UTF-8") == nullptr) {
        GTEST_SKIP() << "the locale sv_SE.UTF-8 is not generated";
    }
    const TempFolder dir;
    const CliRun hidden = cli({"hide", "--text", "Hej", "--out", dir / "p.bmp", "-x", "7.0", "-y",
                               "3", "--shift", "2.0", "--key", dir / "k.txt"});
    const CliRun capacity = cli({"capacity", "--size", "5x4", "-x", "3.0", "-y", "1"});
    std::setlocale(LC_ALL, saved.c_str()); // before any assertion can end the test
    EXPECT_EQ(hidden.status, 0) << hidden.err;
    // "7.0" and "2.0" are stored as the whole numbers 7 and 2.
    EXPECT_EQ(test::keyValuesIn(dir / "k.txt"), "3\r\n7\r\n2\r\n3\r\n");
    EXPECT_EQ(capacity.out, "12\n");
}

// A shift of 29 is lowered to 9 with a warning and status 0: "ö" is 246 in Windows-1252, and 246 +
// 9 = 255. The key records that 9 and length 1, so reveal reads "ö" back.
TEST(Cli, LoweredShiftIsAWarningAndTheRunGoesOn) {
    const TempFolder dir;
    const CliRun hidden =
        cli({"hide", "--text", "ö", "--out", dir / "p.bmp", "--shift", "29", "--key", dir / "k"});
    EXPECT_EQ(hidden.status, 0);
    EXPECT_EQ(hidden.err, "Förskjutningen du har valt (29) överskrider den tillåtna nivån, \n"
                          "förskjutningen ställs om till det högst tillåtna: 9\n");
    EXPECT_EQ(test::keyValuesIn(dir / "k"), "5\r\n5\r\n9\r\n1\r\n");
    EXPECT_EQ(cli({"reveal", dir / "p.bmp", "--key", dir / "k"}).out, "ö\n");
}

// Adapt mode's finish message is all that appears on standard error.
TEST(Cli, AdaptModeAnnouncesTheFinish) {
    const TempFolder dir;
    const CliRun hidden = cli({"hide", "--text", "A", "--adapt", "--out", dir / "p.bmp"});
    EXPECT_EQ(hidden.status, 0);
    EXPECT_EQ(hidden.err, "Krypteringsprocess slutförd!\n");
}

// Each is a usage error: status 2, a message, and nothing on standard output. Among them are no
// command, an unknown one, no --out, two message sources, an -x above its range, given keys
// without --length, --key mixed with -x, and inspect with one coordinate or a fractional one.
TEST(Cli, UsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"conceal"},
        {"hide", "--text", "x"},
        {"hide", "--out", "p.bmp"},
        {"hide", "--out", "p.bmp", "--text", "x", "--text-file", "f"},
        {"hide", "--out", "p.bmp", "--text", "x", "-x", "abc"},
        {"hide", "--out", "p.bmp", "--text", "x", "-x", "270"},
        {"hide", "--out", "p.bmp", "--text", "x", "--shift", "30"},
        {"hide", "--out", "p.bmp", "--text", "x", "--size", "0x5"},
        {"hide", "--out", "p.bmp", "--text", "x", "--bogus"},
        {"hide", "--out"},
        {"reveal", "p.bmp", "-x", "1", "-y", "1", "--shift", "0"},
        {"reveal", "p.bmp", "--key", "k", "-x", "1"},
        {"reveal"},
        {"capacity"},
        {"inspect", "p.bmp", "1"},
        {"inspect", "p.bmp", "1.5", "2"},
    };
    for (const auto& args : cases) {
        const CliRun result = cli(args);
        EXPECT_EQ(result.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(result.err, "") << ::testing::PrintToString(args);
        EXPECT_EQ(result.out, "");
    }
}

// Fixtures for the failures: text in a .bmp, and key files with three lines, with letters, with a
// NUL byte, with a length beyond 16 bits, with 1e9, with a grouping comma or with a shift of 30.
// There is also a text with a character outside Windows-1252.
TEST(Cli, FailuresSayWhatWentWrongAndWriteNothing) {
    const TempFolder dir;
    writeBytes(dir / "not-a-picture.bmp", "hello, I am text");
    writeBytes(dir / "short.txt", "1\r\n2\r\n3\r\n");
    writeBytes(dir / "letters.txt", "a\r\nb\r\nc\r\nd\r\n");
    // The explicit length keeps the string past its embedded NUL, where the const char*
    // constructor would stop.
    writeBytes(dir / "nul.txt", std::string("5\0\r\n5\r\n0\r\n3\r\n", 14));
    // The message from the top-left pixel: its first character, not a random one that
    // a shift of -200 might still read, makes the decoder fail there.
    ASSERT_EQ(cli({"hide", "--text", "Hej", "-x", "0", "-y", "0", "--out", dir / "ok.bmp"}).status,
              0);
    // The first 1000 bytes of a real bitmap keep its header but cut the pixels short.
    const std::string truncated = readBytes(dir / "ok.bmp").substr(0, 1000);
    writeBytes(dir / "truncated.bmp", truncated);
    // 17 << 20 is 17 MiB: 17825792 bytes of the letter a.
    writeBytes(dir / "huge.txt", std::string(17u << 20, 'a'));
    writeBytes(dir / "empty.bmp", "");
    writeBytes(dir / "huge-length.txt", "5\r\n5\r\n0\r\n99999\r\n");
    writeBytes(dir / "huge-key.txt", "1e9\r\n5\r\n0\r\n3\r\n");
    writeBytes(dir / "grouped.txt", "5\r\n5\r\n0\r\n1,000\r\n");
    writeBytes(dir / "shift.txt", "5\r\n5\r\n30\r\n3\r\n");
    writeBytes(dir / "polish.txt", "God dag\nŁódź\n");

    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {"missing cover",
         {"hide", "--text", "x", "--cover", dir / "none.bmp", "--out", dir / "o.bmp"},
         "kunde inte öppnas"},
        {"cover that is no picture",
         {"hide", "--text", "x", "--cover", dir / "not-a-picture.bmp", "--out", dir / "o.bmp"},
         "ingen bild"},
        {"truncated picture",
         {"reveal", dir / "truncated.bmp", "-x", "0", "-y", "0", "--shift", "0", "--length", "1"},
         "avkortad"},
        {"lossy output",
         {"hide", "--text", "x", "--out", dir / "o.jpg"},
         "förstör det dolda meddelandet"},
        {"key outside the picture",
         {"hide", "--text", "x", "-x", "269", "--out", dir / "o.bmp"},
         "utanför bilden"},
        {"message too long for the room",
         {"hide", "--text", "abc", "--size", "4x4", "-x", "3", "-y", "3", "--out", dir / "o.bmp"},
         "får inte plats"},
        {"character outside Windows-1252",
         {"hide", "--text", "Łódź", "--out", dir / "o.bmp"},
         "kan inte lagras"},
        {"key file in a folder that does not exist",
         {"hide", "--text", "x", "--out", dir / "o.bmp", "--key", dir / "no/such/k.txt"},
         "kunde inte sparas"},
        {"folder that does not exist",
         {"hide", "--text", "x", "--out", dir / "no/such/o.bmp"},
         "kunde inte sparas"},
        {"key file with three lines",
         {"reveal", dir / "ok.bmp", "--key", dir / "short.txt"},
         "har bara 3 rader"},
        {"key file of letters",
         {"reveal", dir / "ok.bmp", "--key", dir / "letters.txt"},
         "kan inte användas: rad 1 (Nyckel-y:) är \"a\".\nDu måste mata in numeriska data!"},
        {"key file with a group separator",
         {"reveal", dir / "ok.bmp", "--key", dir / "grouped.txt"},
         "kan inte användas: rad 4 (Inläsningslängd:) är \"1,000\".\n"},
        {"key file with a shift above 29",
         {"reveal", dir / "ok.bmp", "--key", dir / "shift.txt"},
         "kan inte användas: rad 3 (Förskjutning:) är \"30\".\nDu måste mata in ett tal som är "
         "högst 29!"},
        {"text file with a character outside Windows-1252",
         {"hide", "--text-file", dir / "polish.txt", "--out", dir / "o.bmp"},
         "kan inte användas: tecknet \"Ł\" på rad 2 finns inte i teckentabellen Windows-1252"},
        {"key file with a NUL byte",
         {"reveal", dir / "ok.bmp", "--key", dir / "nul.txt"},
         "Du måste mata in numeriska data!"},
        {"missing key file",
         {"reveal", dir / "ok.bmp", "--key", dir / "none.txt"},
         "kunde inte öppnas"},
        {"decoder failure",
         {"reveal", dir / "ok.bmp", "-x", "0", "-y", "0", "--shift", "-200", "--length", "3"},
         "Följande fel uppstod: Tecken nummer 1 (bildpunkt 0, 0) kunde inte läsas: det gröna "
         "värdet "},
        {"empty picture file",
         {"reveal", dir / "empty.bmp", "-x", "0", "-y", "0", "--shift", "0", "--length", "1"},
         "ingen bild"},
        {"reading length beyond 16 bits",
         {"reveal", dir / "ok.bmp", "--key", dir / "huge-length.txt"},
         "Följande fel uppstod: Inläsningslängden \"99999\" ligger utanför -32768 till 32767."},
        {"huge key",
         {"reveal", dir / "ok.bmp", "--key", dir / "huge-key.txt"},
         "rad 1 (Nyckel-y:) är \"1e9\".\nDu måste mata in ett tal under 253!"},
        {"huge text file",
         {"hide", "--text-file", dir / "huge.txt", "--out", dir / "o.bmp"},
         "för stor"},
        {"walk ends before the reading length",
         {"reveal", dir / "ok.bmp", "-x", "0", "-y", "252", "--shift", "0", "--length", "300"},
         "tog slut efter 269 av 300"},
    };
    // Each failure gives status 1 and its message, and neither out picture exists afterwards,
    // whichever case named it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun result = cli(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(dir / "o.bmp"));
        EXPECT_FALSE(fs::exists(dir / "o.jpg"));
    }
}

// Every command that reads pixels refuses what it cannot read: a picture cut short,
// a key or pixel outside the picture, a key file it cannot take. Nothing is written.
TEST(Cli, ReadsOutsideThePictureOrPastItsEndAreRefused) {
    // Each format gets a full 300x200 picture and a copy cut to half its bytes; the same key file
    // is rewritten for both.
    const TempFolder dir;
    for (const char* name : {"ok.bmp", "ok.png"}) {
        ASSERT_EQ(cli({"hide", "--text", "Hej", "--size", "300x200", "--out", dir / name, "--key",
                       dir / "k.txt"})
                      .status,
                  0);
        const std::string whole = readBytes(dir / name);
        writeBytes(dir / (std::string("cut-") + name), whole.substr(0, whole.size() / 2));
    }
    writeBytes(dir / "lf.txt", "5\n5\n0\n3\n");
    writeBytes(dir / "negative.txt", "5\r\n5\r\n0\r\n-6\r\n");
    // The out file is set to "old" before each case; if it still holds that afterwards, the
    // refused command never wrote it.
    const std::string out = dir / "t.txt";
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {"inspect a bitmap cut short", {"inspect", dir / "cut-ok.bmp", "250", "10"}, 1, "avkortad"},
        {"inspect a PNG file cut short",
         {"inspect", dir / "cut-ok.png", "250", "190"},
         1,
         "avkortad"},
        {"reveal above the picture",
         {"reveal", dir / "ok.bmp", "-x", "5", "-y", "-1", "--shift", "0", "--length", "6", "--out",
          out},
         1,
         "utanför bilden"},
        {"reveal right of the picture",
         {"reveal", dir / "ok.bmp", "-x", "300", "-y", "0", "--shift", "0", "--length", "6",
          "--out", out},
         1,
         "utanför bilden"},
        {"inspect left of the picture",
         {"inspect", dir / "ok.bmp", "-1", "0"},
         1,
         "utanför bilden"},
        {"inspect below the picture", {"inspect", dir / "ok.png", "0", "200"}, 1, "utanför bilden"},
        {"key file with LF line ends",
         {"reveal", dir / "ok.bmp", "--key", dir / "lf.txt"},
         1,
         "har radslut LF där CR LF väntas"},
        {"negative reading length in a key file",
         {"reveal", dir / "ok.bmp", "--key", dir / "negative.txt", "--out", out},
         1,
         "Inläsningslängden \"-6\" är negativ"},
        {"negative reading length given",
         {"reveal", dir / "ok.bmp", "-x", "5", "-y", "5", "--shift", "0", "--length", "-1", "--out",
          out},
         2,
         "Inläsningslängden \"-1\" är negativ"},
    };
    // A negative reading length given as an option gives status 2, while the same length in a key
    // file gives 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(out, "old");
        const CliRun result = cli(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(readBytes(out), "old");
    }
}

// The picture and its key are one pair: a key that cannot be written leaves the
// picture as it was, and no temporary file behind.
TEST(Cli, AKeyFileThatCannotBeWrittenLeavesThePictureAsItWas) {
    // Three key names that cannot be written: a folder, a path through a missing folder, and a
    // named pipe.
    const struct {
        const char* name;
        const char* key;
        const char* says;
    } cases[] = {
        {"key names a folder", "folder", "kunde inte sparas"},
        {"key in a folder that does not exist", "no/such/k.txt", "kunde inte sparas"},
        {"key names a named pipe", "pipe", "ingen vanlig fil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder dir;
        fs::create_directory(dir / "folder");
        const Pipe pipe(dir / "pipe");
        ASSERT_EQ(cli({"hide", "--text", "Gammal", "--out", dir / "p.bmp"}).status, 0);
        const std::string before = readBytes(dir / "p.bmp");
        // Every hide must fail with the key's message, for both sizes and both formats.
        for (const char* size : {"269x253", "20x20"}) { // streamed, and held whole
            for (const char* picture : {"p.bmp", "p.png"}) {
                const CliRun hidden = cli({"hide", "--text", "Ny", "--size", size, "--out",
                                           dir / picture, "--key", dir / c.key});
                EXPECT_EQ(hidden.status, 1);
                EXPECT_NE(hidden.err.find(c.says), std::string::npos) << hidden.err;
            }
        }
        // After all attempts the bitmap keeps its old bytes and the folder holds only what the
        // case made, so no temporary picture or key was left. The PNG was never created.
        EXPECT_EQ(readBytes(dir / "p.bmp"), before);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder", "p.bmp", "pipe"}));
    }
}

// One file named twice would be destroyed by the write before or while it is
// read: such a command is refused before anything is written.
TEST(Cli, TwoOptionsNamingOneFileAreRefusedBeforeAnythingIsWritten) {
    // The same file must be caught through a symlink and through a sub/../ path, and even when the
    // named file does not exist yet, as with q.bmp.
    const TempFolder dir;
    ASSERT_EQ(cli({"hide", "--text", "Hej", "--out", dir / "p.bmp", "--key", dir / "k.txt"}).status,
              0);
    writeBytes(dir / "t.txt", "text");
    fs::create_directory(dir / "sub");
    fs::create_symlink("p.bmp", dir / "link.bmp");
    // The entries and bytes saved here are compared after each case.
    const std::vector<std::string> before = dir.entries();
    const std::string picture = readBytes(dir / "p.bmp");
    const std::string key = readBytes(dir / "k.txt");

    const struct {
        std::vector<std::string> args;
        const char* options; // as the refusal names them
    } cases[] = {
        {{"hide", "--text", "x", "--out", dir / "q.bmp", "--key", dir / "q.bmp"},
         "--out och --key"},
        {{"hide", "--text", "x", "--out", dir / "p.bmp", "--key", dir / "p.bmp"},
         "--out och --key"},
        {{"hide", "--text", "x", "--out", dir / "p.bmp", "--key", dir / "link.bmp"},
         "--out och --key"},
        {{"hide", "--text", "x", "--out", dir / "q.bmp", "--key", dir / "sub/../q.bmp"},
         "--out och --key"},
        {{"hide", "--text", "x", "--cover", dir / "p.bmp", "--out", dir / "p.bmp"},
         "--out och --cover"},
        {{"hide", "--text-file", dir / "t.txt", "--out", dir / "p.bmp", "--key", dir / "t.txt"},
         "--key och --text-file"},
        {{"hide", "--message-file", dir / "t.txt", "--out", dir / "t.txt"},
         "--out och --message-file"},
        {{"reveal", dir / "p.bmp", "--key", dir / "k.txt", "--out", dir / "p.bmp"},
         "BILD och --out"},
        {{"reveal", dir / "p.bmp", "--key", dir / "k.txt", "--out", dir / "sub/../k.txt"},
         "--key och --out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliRun result = cli(c.args);
        // Status 2, with the two options named as the refusal names them, and nothing changed.
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(std::string(c.options) + " anger samma fil"), std::string::npos)
            << result.err;
        EXPECT_EQ(dir.entries(), before);
        EXPECT_EQ(readBytes(dir / "p.bmp"), picture);
        EXPECT_EQ(readBytes(dir / "k.txt"), key);
    }
    // Different files in one folder are no problem.
    EXPECT_EQ(cli({"reveal", dir / "p.bmp", "--key", dir / "k.txt", "--out", dir / "t.txt"}).status,
              0);
}

// A key file is the scheme's secret: a new one is private, and a replaced one keeps
// only what its owner may do; any other replaced file keeps the mode its user gave it.
TEST(Cli, KeyFilesArePrivateAndReplacedFilesKeepTheirMode) {
    // With umask 022 a new picture gets 0644, while the new key still gets 0600.
    const TempFolder dir;
    const mode_t previous = ::umask(022);
    ASSERT_EQ(cli({"hide", "--text", "Hej", "--out", dir / "p.bmp", "--key", dir / "k.txt"}).status,
              0);
    EXPECT_EQ(modeOf(dir / "k.txt"), 0600u);
    EXPECT_EQ(modeOf(dir / "p.bmp"), 0644u);

    ::chmod((dir / "k.txt").c_str(), 0640);
    ::chmod((dir / "p.bmp").c_str(), 0600);
    writeBytes(dir / "t.txt", "old");
    ::chmod((dir / "t.txt").c_str(), 0600);
    // The second hide replaces both files and the reveal replaces t.txt. The key set to 0640 comes
    // back 0600, its group bit dropped, while the picture and the text keep their 0600.
    ASSERT_EQ(cli({"hide", "--text", "Ny", "--out", dir / "p.bmp", "--key", dir / "k.txt"}).status,
              0);
    ASSERT_EQ(cli({"reveal", dir / "p.bmp", "--key", dir / "k.txt", "--out", dir / "t.txt"}).status,
              0);
    ::umask(previous);
    EXPECT_EQ(readBytes(dir / "t.txt"), "Ny");
    EXPECT_EQ(modeOf(dir / "k.txt"), 0600u);
    EXPECT_EQ(modeOf(dir / "p.bmp"), 0600u);
    EXPECT_EQ(modeOf(dir / "t.txt"), 0600u);
}

// A named pipe or a device is never replaced by a file, nor read as a picture, a
// key or a text (which waited for ever on a pipe).
TEST(Cli, OnlyRegularFilesAreReadAsPicturesOrWritten) {
    // The cases use the pipe as picture, cover, key, text, message or out file. Each must fail
    // with status 1 and name the pipe, the pipe must stay a FIFO, and no entry may appear.
    const TempFolder dir;
    ASSERT_EQ(cli({"hide", "--text", "Hej", "--out", dir / "p.bmp", "--key", dir / "k.txt"}).status,
              0);
    const Pipe pipe(dir / "pipe");
    const std::vector<std::vector<std::string>> cases = {
        {"hide", "--text", "x", "--out", dir / "pipe"},
        {"hide", "--text", "x", "--adapt", "--out", dir / "pipe"},
        {"hide", "--text", "x", "--out", dir / "q.bmp", "--key", dir / "pipe"},
        {"hide", "--text", "x", "--cover", dir / "pipe", "--out", dir / "q.bmp"},
        {"hide", "--text", "x", "--cover", dir / "pipe", "--adapt", "--out", dir / "q.bmp"},
        {"reveal", dir / "p.bmp", "--key", dir / "k.txt", "--out", dir / "pipe"},
        {"reveal", dir / "pipe", "--key", dir / "k.txt"},
        {"capacity", dir / "pipe"},
        {"inspect", dir / "pipe", "0", "0"},
        {"reveal", dir / "p.bmp", "--key", dir / "pipe"},
        {"hide", "--text-file", dir / "pipe", "--out", dir / "q.bmp"},
        {"hide", "--message-file", dir / "pipe", "--out", dir / "q.bmp"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliRun result = cli(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("\"" + (dir / "pipe") + "\" är ingen vanlig fil"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(fs::status(dir / "pipe").type(), fs::file_type::fifo);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"k.txt", "p.bmp", "pipe"}));
    }
}

// A 9x4 bitmap on standard output is 54 header bytes plus four rows of 9 x 3 = 27 bytes, each
// padded to 28. No file named "-" appears, and only the key is in the folder.
TEST(Cli, OutDashWritesStandardOutput) {
    const TempFolder dir;
    const CliRun hidden = cli({"hide", "--text", "Hej då", "--out", "-", "--size", "9x4", "-x", "0",
                               "-y", "0", "--key", dir / "k.txt", "--verify"});
    ASSERT_EQ(hidden.status, 0) << hidden.err;
    ASSERT_EQ(hidden.out.size(), 54u + 4 * 28); // headers and four padded rows
    EXPECT_EQ(hidden.out.substr(0, 2), "BM");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"k.txt"});
    EXPECT_FALSE(fs::exists("-"));

    writeBytes(dir / "p.bmp", hidden.out);
    // With --out - the reveal writes the raw Windows-1252 bytes, "å" as 0xE5, with no line end.
    const CliRun revealed = cli({"reveal", dir / "p.bmp", "--key", dir / "k.txt", "--out", "-"});
    EXPECT_EQ(revealed.status, 0) << revealed.err;
    EXPECT_EQ(revealed.out, "Hej d\xE5"); // the Windows-1252 bytes, as to a file
    EXPECT_FALSE(fs::exists("-"));
}

// The picture for standard output is drawn in a file nobody else can name: a
// name planted beforehand in the shared temporary folder goes unused.
TEST(Cli, StandardOutputDraftCannotBePlanted) {
    // A symlink to a path that does not exist is planted under the draft's name in the folder
    // given as TMPDIR. After the run the folder must hold only that link.
    const TempFolder dir;
    const std::string shared = dir / "tmp";
    fs::create_directory(shared);
    fs::create_symlink("/nonexistent-kvistra-folder/draft.bmp",
                       shared + "/kvistra-standard-out.bmp");
    // The lambda limits the TMPDIR change to this one run; ScopedEnvironment restores it when the
    // lambda returns.
    const CliRun hidden = [&] {
        const test::ScopedEnvironment temporaryFolder("TMPDIR", shared);
        return cli({"hide", "--text", "Hej", "--out", "-", "--size", "9x4", "-x", "0", "-y", "0"});
    }();
    EXPECT_EQ(hidden.status, 0) << hidden.err;
    EXPECT_EQ(hidden.out.substr(0, 2), "BM");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(shared)) {
        left.push_back(entry.path().filename());
    }
    EXPECT_EQ(left, std::vector<std::string>{"kvistra-standard-out.bmp"});
}

// A text that ends early is shown, but never replaces what a file held.
TEST(Cli, RevealWritesOutOnlyWhenTheWholeTextWasRead) {
    // From x 0, y 252 the walk ends after 269 of 300 characters. For an existing file, a new name
    // and standard output, the run fails with status 1 and prints nothing; t.txt keeps "old" and
    // new.txt never appears.
    const TempFolder dir;
    ASSERT_EQ(cli({"hide", "--text", "Hej", "--out", dir / "p.bmp"}).status, 0);
    writeBytes(dir / "t.txt", "old");
    const std::vector<std::string> early = {"reveal", dir / "p.bmp", "-x", "0",        "-y",
                                            "252",    "--shift",     "0",  "--length", "300"};
    for (const char* out : {"t.txt", "new.txt", "-"}) {
        SCOPED_TRACE(out);
        std::vector<std::string> args = early;
        args.insert(args.end(), {"--out", out == std::string("-") ? out : dir / out});
        const CliRun result = cli(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("tog slut efter 269 av 300"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(readBytes(dir / "t.txt"), "old");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"p.bmp", "t.txt"}));
    }
    // Without --out the partial text is still shown, and the status is still 1.
    const CliRun shown = cli(early);
    EXPECT_EQ(shown.status, 1);
    EXPECT_GE(shown.out.size(), 269u + 1); // the characters read, in UTF-8
}

// Ctrl-C, a TERM from the system, or any other signal that ends the program during a
// save removes the temporary files. The program waits on a named pipe for its
// passphrase after it has opened both of its outputs, which holds it there until the
// signal comes.
TEST(Cli, ASignalDuringASaveLeavesNoTemporaryFile) {
    // SIGQUIT's core dump is not wanted here.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                             SIGVTALRM, SIGPROF, SIGRTMIN}) {
        SCOPED_TRACE(signal);
        const TempFolder dir;
        writeBytes(dir / "p.bmp", "old picture");
        writeBytes(dir / "k.txt", "old key");
        ASSERT_EQ(::mkfifo((dir / "phrase").c_str(), 0644), 0);
        const pid_t child = test::startProgram({"hide", "--text", "Hemligt", "--passphrase-file",
                                                dir / "phrase", "--size", "8000x8000", "--out",
                                                dir / "p.bmp", "--key", dir / "k.txt"});
        ASSERT_GT(child, 0);

        // Both temporary files appear before the message is read.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls every 10 ms, for up to 20 s, until there are five entries: the two old files, the
        // pipe and the two temporary files.
        while (dir.entries().size() < 5 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(dir.entries().size(), 5u);
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must die by that very signal. Only the old files and the pipe may remain, with
        // their old bytes.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"k.txt", "p.bmp", "phrase"}));
        EXPECT_EQ(readBytes(dir / "p.bmp"), "old picture");
        EXPECT_EQ(readBytes(dir / "k.txt"), "old key");
    }
}

// A picture and its key put in place, cut off at each step by a kill that nothing
// can catch: the pair read afterwards gives the old message, the new one, or a
// refusal, never the new picture read with the old key or the other way round. The
// old key is one of four lines, as older versions wrote them.
TEST(Cli, APairCutOffAtAnyStepIsNeverReadAsAnotherMessage) {
    // Each step sends a KILL on the given count of a traced system call.
    if (!straceWorks()) {
        GTEST_SKIP() << "strace cannot follow a program here";
    }
    const struct {
        const char* step;
        const char* calls; // the system calls counted, and the one that is cut off
        int when;
        int status;
        std::string out;
        std::vector<std::string> left; // besides the pair and the tool's output
    } steps[] = {
        {"before the first rename", "renameat2", 1, 0, "Gammal text\n", {"k.txt.", "p.bmp."}},
        {"between the renames", "renameat2", 2, 1, "", {"k.txt.", "p.bmp."}},
        {"before the old files go", "unlink,unlinkat", 1, 0, "Ny text\n", {"k.txt.", "p.bmp."}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        const TempFolder dir;
        ASSERT_EQ(
            cli({"hide", "--text", "Gammal text", "--out", dir / "p.bmp", "--key", dir / "k.txt"})
                .status,
            0);
        // The old key keeps only its four values, with no kontroll line.
        writeBytes(dir / "k.txt", test::keyValuesIn(dir / "k.txt"));
        // strace's fault injection sends KILL to the program on the when-th call among the named
        // calls; the program's messages are discarded.
        const std::string command =
            std::string("strace -o /dev/null -e trace=") + step.calls + " -e inject=" + step.calls +
            ":signal=KILL:when=" + std::to_string(step.when) +
            " '" KVISTRA_CLI "' hide --text 'Ny text' --out '" + (dir / "p.bmp") + "' --key '" +
            (dir / "k.txt") + "' 2>/dev/null";
        const int killed = std::system(command.c_str());
        EXPECT_NE(killed, 0);

        // Before the first rename the old pair reads. Between the renames a refusal comes; that
        // needs a kontroll line, and only the new key has one, so the key must be in place before
        // the picture. Once both are renamed the new text reads.
        const CliRun read = cli({"reveal", dir / "p.bmp", "--key", dir / "k.txt"});
        EXPECT_EQ(read.status, step.status) << read.err;
        EXPECT_EQ(read.out, step.out);
        if (step.status == 1) {
            EXPECT_NE(read.err.find("hör inte till bilden"), std::string::npos) << read.err;
        }
        // What the kill left: the temporary files, one of them the other half.
        std::vector<std::string> left;
        // Temporary names are cut to six characters, "k.txt." or "p.bmp.", so their varying
        // suffixes do not matter.
        for (const std::string& entry : dir.entries()) {
            if (entry != "k.txt" && entry != "p.bmp") {
                left.push_back(entry.substr(0, 6));
            }
        }
        EXPECT_EQ(left, step.left);
    }
}

// The program under strace with the given options, started and not waited for:
// its own process id is written to `pidFile`. The process id of strace, or -1.
pid_t startUnderStrace(std::vector<std::string> words, const std::string& pidFile,
                       const std::vector<std::string>& args) {
    // strace runs sh, which writes its own process id to pidFile (passed as $0) and then execs the
    // program in that same process, so the file holds the program's id, not strace's.
    words.insert(words.begin(), {"strace", "-o", "/dev/null"});
    words.insert(words.end(), {"sh", "-c", "echo $$ >\"$0\"; exec \"$@\"", pidFile, KVISTRA_CLI});
    words.insert(words.end(), args.begin(), args.end());
    return test::startWords(std::move(words));
}

// A TERM that comes between the exchange of the key and that of a PNG picture
// (held back three seconds) is taken only once both are in place, though the
// thread that wrote the rows still lives: its handler would have removed the old
// key, under the temporary name by then. The old pair or the new reads whole.
TEST(Cli, ASignalWhileThePairGoesInPlaceLeavesAWholePair) {
    if (!straceWorks()) {
        GTEST_SKIP() << "strace cannot follow a program here";
    }
    const TempFolder dir;
    ASSERT_EQ(cli({"hide", "--text", "Gammal text", "--out", dir / "p.png", "--key", dir / "k.txt"})
                  .status,
              0);
    const std::string oldKey = readBytes(dir / "k.txt");
    // The second renameat2 is held back 3000000 microseconds, 3 s.
    const pid_t tracer = startUnderStrace(
        {"-e", "trace=renameat2", "-e", "inject=renameat2:delay_enter=3000000:when=2"}, dir / "pid",
        {"hide", "--text", "Ny text", "--out", dir / "p.png", "--key", dir / "k.txt"});
    ASSERT_GT(tracer, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The key changing shows the first rename is done; the program is then waiting in the
    // held-back second one.
    while (readBytes(dir / "k.txt") == oldKey && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const pid_t program = std::atoi(readBytes(dir / "pid").c_str());
    ASSERT_GT(program, 0);
    ::kill(program, SIGTERM);
    // TERM went to the program, not to strace; waiting on strace returns once the program has
    // ended.
    int status = 0;
    ASSERT_EQ(::waitpid(tracer, &status, 0), tracer);

    const CliRun read = cli({"reveal", dir / "p.png", "--key", dir / "k.txt"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_TRUE(read.out == "Gammal text\n" || read.out == "Ny text\n") << read.out;
    // Only the pair and the pid file remain, so no temporary file was left.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"k.txt", "p.png", "pid"}));
}

// What strace saw of syncs and renames, in order: a sync names the file synced, a
// rename the name it gave.
struct SyncOrRename {
    bool sync;
    std::string path;
    std::string from; // of a rename
};

// Reads a log written with strace -y, where each descriptor is followed by its path in angle
// brackets. Only calls that returned 0 count, and a rename may name AT_FDCWD as its folder. Every
// path is made canonical so that a file's sync and the source of its rename compare equal.
std::vector<SyncOrRename> syncsAndRenames(const std::string& log) {
    static const std::regex sync(R"re((?:fsync|fdatasync)\(\d+<([^>]*)>\) += 0)re");
    static const std::regex rename(
        R"re(rename(?:at2)?\((?:AT_FDCWD(?:<[^>]*>)?, )?"([^"]*)", (?:AT_FDCWD(?:<[^>]*>)?, )?"([^"]*)".*\) += 0)re");
    std::vector<SyncOrRename> seen;
    std::istringstream lines(log);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, match, sync)) {
            seen.push_back({true, fs::weakly_canonical(match[1].str()), ""});
        } else if (std::regex_search(line, match, rename)) {
            seen.push_back({false, fs::weakly_canonical(match[2].str()),
                            fs::weakly_canonical(match[1].str())});
        }
    }
    return seen;
}

// Saved means on the disk: every file is synced before it takes its final name,
// and its folder after, before anything else is put in place.
TEST(Cli, SavedFilesAreSyncedBeforeTheirNamesAndTheirFoldersAfter) {
    if (!straceWorks()) {
        GTEST_SKIP() << "strace cannot follow a program here";
    }
    const TempFolder dir;
    ASSERT_EQ(cli({"hide", "--text", "Hej", "--out", dir / "p.bmp", "--key", dir / "k.txt"}).status,
              0);
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::size_t renames;
    } cases[] = {
        {"a new pair",
         {"hide", "--text", "Hej", "--out", dir / "n.png", "--key", dir / "n.txt"},
         2},
        {"a pair replaced",
         {"hide", "--text", "Hej", "--out", dir / "p.bmp", "--key", dir / "k.txt"},
         2},
        {"a picture alone", {"hide", "--text", "Hej", "--adapt", "--out", dir / "a.png"}, 1},
        {"a revealed text",
         {"reveal", dir / "p.bmp", "--key", dir / "k.txt", "--out", dir / "t.txt"},
         1},
    };
    // The folder as a canonical path, to match the syncs made through the folder's descriptor.
    const std::string folder = fs::weakly_canonical(dir / ".");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A leak check cannot stop the threads of a program under strace: off there.
        std::string command =
            "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" strace -f -y -o '" + (dir / "log") +
            "' -e trace=fsync,fdatasync,rename,renameat2 '" KVISTRA_CLI "'";
        for (const std::string& arg : c.args) {
            command += " '" + arg + "'";
        }
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0);
        const std::vector<SyncOrRename> seen = syncsAndRenames(readBytes(dir / "log"));
        std::size_t renames = 0;
        // Each rename must follow a sync of the file it renames, and a sync of the folder must
        // come after it and before the next rename.
        for (std::size_t i = 0; i < seen.size(); ++i) {
            if (seen[i].sync) {
                continue;
            }
            ++renames;
            SCOPED_TRACE(seen[i].path);
            EXPECT_TRUE(std::any_of(
                seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(i),
                [&](const SyncOrRename& e) { return e.sync && e.path == seen[i].from; }));
            const auto next =
                std::find_if(seen.begin() + static_cast<std::ptrdiff_t>(i) + 1, seen.end(),
                             [](const SyncOrRename& e) { return !e.sync; });
            EXPECT_TRUE(
                std::any_of(seen.begin() + static_cast<std::ptrdiff_t>(i) + 1, next,
                            [&](const SyncOrRename& e) { return e.sync && e.path == folder; }));
        }
        // A pair takes two renames; a picture alone or a revealed text takes one.
        EXPECT_EQ(renames, c.renames);
    }
}

TEST(Cli, Capacity) {
    EXPECT_EQ(cli({"capacity", "--size", "5x4", "-x", "3", "-y", "1"}).out, "12\n");
    // 269x253 holds 68057 pixels, yet capacity prints 32767, the largest 16-bit signed value.
    EXPECT_EQ(cli({"capacity", "--size", "269x253"}).out, "32767\n");
    EXPECT_EQ(cli({"capacity", "--size", "5x4", "-x", "0", "-y", "0", "--json"}).out,
              "{\"width\":5,\"height\":4,\"x\":0,\"y\":0,\"room\":20,\"capacity\":20}\n");
    const TempFolder dir;
    ASSERT_EQ(
        cli({"hide", "--text", "x", "--size", "10x3", "-y", "0", "--out", dir / "p.bmp"}).status,
        0);
    // At x 9, y 2 of a 10x3 picture only the last pixel is left; x 10 is outside, and that gives
    // status 1.
    EXPECT_EQ(cli({"capacity", dir / "p.bmp", "-x", "9", "-y", "2"}).out, "1\n");
    EXPECT_EQ(cli({"capacity", dir / "p.bmp", "-x", "10", "-y", "2"}).status, 1);
}

TEST(Cli, InspectShowsTheRawPixel) {
    const TempFolder dir;
    // Adapt mode puts "H", code 72, into the green value of the top-left pixel.
    ASSERT_EQ(cli({"hide", "--text", "H", "--adapt", "--out", dir / "p.bmp"}).status, 0);
    const CliRun hidden = cli({"inspect", dir / "p.bmp", "0", "0", "--json"});
    EXPECT_EQ(hidden.status, 0);
    EXPECT_NE(hidden.out.find("\"green\":72,"), std::string::npos) << hidden.out;
    EXPECT_NE(hidden.out.find("\"character\":\"H\"}"), std::string::npos) << hidden.out;

    // Pixel 120, 45 is white: 16777215 has red, green and blue all 255, and it reads as the
    // character of code 255.
    EXPECT_EQ(cli({"inspect", dir / "p.bmp", "120", "45", "--json"}).out,
              "{\"x\":120,\"y\":45,\"colour\":16777215,\"red\":255,\"green\":255,\"blue\":255,"
              "\"character\":\"ÿ\"}\n");
    EXPECT_EQ(cli({"inspect", dir / "p.bmp", "120", "45"}).out,
              "16777215 - 120x45\nRöd: 255\nGrön: 255\nBlå: 255\nTecken: ÿ\n");
}

// The options a text names: words with one or two leading dashes after a space, a
// bracket, a parenthesis, a bar or a comma.
std::set<std::string> optionsIn(const std::string& text) {
    // An option must follow the start of the text, whitespace, a bracket, a parenthesis, a bar or
    // a comma, so a dash inside a word is not taken. Group 1 holds the option alone.
    static const std::regex option(R"((?:^|[\s\[(|,])(--?[a-z][a-z-]*))");
    std::set<std::string> found;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), option);
         match != std::sregex_iterator(); ++match) {
        found.insert((*match)[1]);
    }
    return found;
}

// The synopsis ends at the first blank line. Lines starting with two spaces and a dash describe
// options; only their part before the first run of three spaces is kept, so an option mentioned in
// a description does not count as described.
TEST(Cli, VersionAndHelp) {
    EXPECT_EQ(cli({"--version"}).out, "Kvistra 1.0.0\n");
    for (const char* command : {"hide", "reveal", "capacity", "inspect"}) {
        SCOPED_TRACE(command);
        const CliRun help = cli({command, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("Användning: kvistra-cli"), std::string::npos);
        const CliRun shortHelp = cli({command, "-h"});
        EXPECT_EQ(shortHelp.status, 0);
        EXPECT_EQ(shortHelp.out, help.out);

        // Every option of the synopsis has a line of its own that describes it.
        const std::size_t synopsisEnd = help.out.find("\n\n");
        std::string described;
        std::istringstream lines(help.out.substr(synopsisEnd));
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("  -")) {
                described += line.substr(0, line.find("   ", 2)) + '\n';
            }
        }
        for (const std::string& option : optionsIn(help.out.substr(0, synopsisEnd))) {
            EXPECT_TRUE(optionsIn(described).contains(option)) << option;
        }
    }
    // One message source is required, as the synopsis shows.
    EXPECT_NE(
        cli({"hide", "--help"}).out.find("(--text TEXT | --text-file FIL | --message-file FIL)"),
        std::string::npos);
}

} // namespace
} // namespace kvistra::cli
