// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRun.h"
#include "cli/TerminalReport.h"
#include "core/Image.h"
#include "io/PictureFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace kvistra::cli {
namespace {

using test::CliRun;
using test::readBytes;
using test::sealedCli;
using test::TempFolder;
using test::writeBytes;

// A photo-like PNG: a gradient under noise.
std::string writeCover(const TempFolder& dir, const char* name, int width = 320, int height = 240) {
    // Each pixel packs three channel values into one integer: the low byte rises with x, the
    // middle byte rises with y, and the high byte stays near 140. At (0, 0), before noise, this
    // gives 60 + 256 * 90 + 65536 * 140.
    Image image(width, height);
    // The fixed seed makes every run draw the same noise, so every test gets the same cover. The
    // noise has a standard deviation of 7 around each base.
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 7.0);
    // The noisy value is clamped to 0..255 before it is truncated to int. For example, a base of
    // 250 with noise of +9 gives 255, not 259.
    const auto channel = [&](double base) {
        return static_cast<int>(std::clamp(base + noise(random), 0.0, 255.0));
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y,
                           channel(60 + x / 3) + 256 * channel(90 + y / 3) + 65536 * channel(140));
        }
    }
    // The cover is written inside the temporary folder, so it goes when the folder does.
    const std::string path = dir / name;
    // EXPECT rather than ASSERT is used because gtest's ASSERT macros only work in functions
    // returning void, and this one returns the path.
    EXPECT_TRUE(savePicture(path, image));
    return path;
}

// Gives each test its own folder holding a noisy cover and a passphrase file whose single line
// ends in a newline.
struct PhotoFolder {
    // The members are declared in order, so dir already exists when the body writes the cover and
    // the passphrase into it.
    PhotoFolder() {
        cover = writeCover(dir, "foto.png");
        passphrase = dir / "lösen";
        writeBytes(passphrase, "en lång lösenfras\n");
    }
    // The caller's arguments, such as {"--text", "x"}, go after the photo, output and passphrase
    // options.
    std::vector<std::string> hide(std::vector<std::string> what, const std::string& out) const {
        std::vector<std::string> args{"hide", "--photo",           cover,     "--out",
                                      out,    "--passphrase-file", passphrase};
        args.insert(args.end(), what.begin(), what.end());
        return args;
    }
    std::vector<std::string> reveal(const std::string& picture) const {
        return {"reveal", "--photo", picture, "--passphrase-file", passphrase};
    }
    TempFolder dir;
    std::string cover;
    std::string passphrase;
};

// This version adds no newline, because the tests only look for the text with find inside a longer
// stderr.
std::string messageText(MessageId id, std::vector<std::string> args = {}) {
    return terminalText({id, std::move(args)});
}

} // namespace

TEST(PhotoCli, ATextAndAFileComeBackWithThePassphraseAlone) {
    const PhotoFolder folder;
    const std::string picture = folder.dir / "bild.png";
    // A hide that succeeds must print nothing to stderr.
    const CliRun hidden = sealedCli(folder.hide({"--text", "Möt mig vid bron"}, picture));
    ASSERT_EQ(hidden.status, Success) << hidden.err;
    EXPECT_EQ(hidden.err, "");
    const CliRun read = sealedCli(folder.reveal(picture));
    ASSERT_EQ(read.status, Success) << read.err;
    // Revealed text goes to stdout with a trailing newline added.
    EXPECT_EQ(read.out, "Möt mig vid bron\n");

    const std::string letter = folder.dir / "brev.bin";
    // The explicit length of 10 keeps the leading NUL byte. The bytes are \0, \x01, "binärt" (7
    // bytes, since ä takes two in UTF-8) and \xff.
    writeBytes(letter, std::string("\0\x01binärt\xff", 10));
    // Hides the file into the same output path that held the text.
    ASSERT_EQ(sealedCli(folder.hide({"--file", letter}, picture)).status, Success);
    const std::string elsewhere = folder.dir / "ut";
    std::filesystem::create_directory(elsewhere);
    // With the original gone, the file that turns up can only have come out of the picture.
    std::filesystem::remove(letter);
    // Under its own name in the current folder, never over a file that is there.
    const auto previous = std::filesystem::current_path();
    // The working folder is process-wide. It is put back before any ASSERT can return early, so a
    // failure cannot leave later tests in the wrong folder.
    std::filesystem::current_path(elsewhere);
    const CliRun first = sealedCli(folder.reveal(picture));
    // The second reveal finds the brev.bin the first one wrote, and must refuse to overwrite it.
    const CliRun second = sealedCli(folder.reveal(picture));
    std::filesystem::current_path(previous);
    ASSERT_EQ(first.status, Success) << first.err;
    EXPECT_EQ(readBytes(elsewhere + "/brev.bin"), std::string("\0\x01binärt\xff", 10));
    EXPECT_EQ(second.status, Failure);
    // The refusal names the file by the relative path it would have been written to.
    EXPECT_NE(second.err.find(messageText(MessageId::PhotoFileExists, {"./brev.bin"})),
              std::string::npos)
        << second.err;
}

// A reveal must answer a wrong passphrase and a picture with no message in the same words, so its
// output cannot tell them apart.
TEST(PhotoCli, AWrongPassphraseAndAPhotoWithoutAMessageGiveOneAnswerAndWriteNothing) {
    const PhotoFolder folder;
    const std::string picture = folder.dir / "bild.png";
    ASSERT_EQ(sealedCli(folder.hide({"--text", "hemligt"}, picture)).status, Success);
    const std::string wrong = folder.dir / "fel";
    writeBytes(wrong, "fel lösenfras\n");
    const std::string out = folder.dir / "ut.txt";
    const CliRun withWrong =
        sealedCli({"reveal", "--photo", picture, "--passphrase-file", wrong, "--out", out});
    // The original cover never had a message hidden in it.
    const CliRun withoutMessage = sealedCli(folder.reveal(folder.cover));
    for (const CliRun& run : {withWrong, withoutMessage}) {
        EXPECT_EQ(run.status, Failure);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(messageText(MessageId::PhotoNothingFound)), std::string::npos)
            << run.err;
    }
    // The two stderr texts must be identical in full, not just contain the same message.
    EXPECT_EQ(withWrong.err, withoutMessage.err);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Checks that the number capacity prints is exactly the most hide accepts without
// --allow-detectable.
TEST(PhotoCli, CapacityIsWhatHideTakesAndOneByteMoreIsRefusedWithIt) {
    const PhotoFolder folder;
    const CliRun room = sealedCli({"capacity", "--photo", folder.cover});
    ASSERT_EQ(room.status, Success) << room.err;
    // stoul reads the leading number and stops at the trailing newline.
    const std::size_t fits = std::stoul(room.out);
    ASSERT_GT(fits, 100u);
    const std::string picture = folder.dir / "bild.png";
    // A text of exactly `fits` bytes must be accepted.
    EXPECT_EQ(sealedCli(folder.hide({"--text", std::string(fits, 'a')}, picture)).status, Success);
    // The picture is removed so that the existence check below reflects only the refused run.
    std::filesystem::remove(picture);
    const CliRun refused = sealedCli(folder.hide({"--text", std::string(fits + 1, 'a')}, picture));
    EXPECT_EQ(refused.status, Failure);
    // The refusal quotes first the size asked for (fits + 1), then the room (fits).
    EXPECT_NE(refused.err.find(messageText(MessageId::PhotoMessageDoesNotFit,
                                           {std::to_string(fits + 1), std::to_string(fits)})),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(picture));
    // --allow-detectable lets the same oversized text through.
    const CliRun detectable = sealedCli(
        folder.hide({"--text", std::string(fits + 1, 'a'), "--allow-detectable"}, picture));
    EXPECT_EQ(detectable.status, Success) << detectable.err;
}

TEST(PhotoCli, UsageErrors) {
    const PhotoFolder folder;
    const std::string picture = folder.dir / "bild.png";
    // The cases are, in order: no passphrase file, nothing to hide, output over the cover itself,
    // a .bmp output, reveal without a passphrase, and an extra argument to capacity.
    const std::vector<std::vector<std::string>> wrong{
        {"hide", "--photo", folder.cover, "--out", picture, "--text", "x"},
        {"hide", "--photo", folder.cover, "--out", picture, "--passphrase-file", folder.passphrase},
        {"hide", "--photo", folder.cover, "--out", folder.cover, "--text", "x", "--passphrase-file",
         folder.passphrase},
        {"hide", "--photo", folder.cover, "--out", folder.dir / "bild.bmp", "--text", "x",
         "--passphrase-file", folder.passphrase},
        {"reveal", "--photo", picture},
        {"capacity", "--photo", folder.cover, "extra"},
    };
    for (const auto& args : wrong) {
        const CliRun run = sealedCli(args);
        // args[1] and the last argument are enough to tell the cases apart in a failure message.
        EXPECT_EQ(run.status, UsageError) << args[1] << " " << args.back() << ": " << run.err;
    }
    // No usage error may leave a picture behind.
    EXPECT_FALSE(std::filesystem::exists(picture));
}

TEST(PhotoCli, ControlCharactersOfAHiddenTextReachNoTerminal) {
    const PhotoFolder folder;
    const std::string picture = folder.dir / "bild.png";
    // The text holds ESC ] 0;titel BEL, a sequence that sets a terminal's window title.
    ASSERT_EQ(sealedCli(folder.hide({"--text", "a\x1b]0;titel\x07z"}, picture)).status, Success);
    std::ostringstream out;
    std::ostringstream err;
    // This run goes through a Console built here over string streams, unlike the sealedCli run
    // below.
    Console terminal{out, err, false, true, nullptr, SealSetting::Quick};
    ASSERT_EQ(run(folder.reveal(picture), terminal), Success) << err.str();
    // ESC and BEL each become EF BF BD, the UTF-8 form of U+FFFD. The printable bytes between them
    // stay as they were.
    EXPECT_EQ(out.str(), "a\xEF\xBF\xBD]0;titel\xEF\xBF\xBDz\n");
    // Through sealedCli the same bytes come back unchanged.
    EXPECT_EQ(sealedCli(folder.reveal(picture)).out, "a\x1b]0;titel\x07z\n"); // a pipe
}

} // namespace kvistra::cli
