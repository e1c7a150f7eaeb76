// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRun.h"
#include "cli/Passphrase.h"
#include "cli/TerminalReport.h"
#include "core/CharacterSet.h"
#include "core/SealedMessage.h"
#include "io/PictureFile.h"
#include "words/MessageCatalogue.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace kvistra::cli {
namespace {

using test::CliRun;
using test::readBytes;
using test::sealedCli;
using test::TempFolder;
using test::writeBytes;

// Answers the prompts in turn, and notes what was asked.
class ScriptedPassphrases final : public PassphrasePrompt {
public:
    // The answers are handed out in the order given, one per call to ask.
    explicit ScriptedPassphrases(std::vector<std::string> answers)
        : answers_(std::move(answers)) {}

    // Each prompt is recorded before the answer is chosen, so a prompt asked after the answers
    // have run out is still noted.
    Result<SecretBytes> ask(const std::string& prompt) override {
        prompts.push_back(prompt);
        // Running out of answers gives the same message as having no terminal. The "no terminal"
        // case relies on this with an empty list.
        if (next_ == answers_.size()) {
            return Message{MessageId::NoPassphraseTerminal, {}};
        }
        // The answer is placed into a SecretBytes built with kLongestPassphrase before its text is
        // appended.
        SecretBytes answer(kLongestPassphrase);
        answer.append(answers_[next_++]);
        return answer;
    }

    // Public, so that a test can compare the prompts asked with the ones expected.
    std::vector<std::string> prompts;

private:
    std::vector<std::string> answers_;
    // The index of the next answer to give. It stops at answers_.size().
    std::size_t next_ = 0;
};

// Unlike the photo tests' helper, this one adds the newline, because the result is compared
// against the whole of stderr.
std::string messageText(MessageId id, std::vector<std::string> args = {}) {
    return terminalText({id, std::move(args)}) + "\n";
}

// Byte k is k * 37 mod 256; for example, k = 7 gives 259 mod 256 = 3. Since 37 is odd, any 256
// consecutive bytes are all different, so a shifted or dropped byte shows.
std::string bytesCycling(std::int64_t length) {
    std::string bytes;
    for (std::int64_t k = 0; k < length; ++k) {
        bytes += static_cast<char>(k * 37 % 256);
    }
    return bytes;
}

// Returns the key file's values one per line, in the file's order.
std::vector<std::string> keyLines(const std::string& path) {
    std::istringstream lines(test::keyValuesIn(path));
    std::vector<std::string> values;
    for (std::string line; std::getline(lines, line);) {
        // Each line ends in CR LF. getline drops the LF and substr drops the CR. On an empty line,
        // size() - 1 wraps to the largest size_t, and substr then returns the empty string.
        values.push_back(line.substr(0, line.size() - 1)); // without the CR
    }
    return values;
}

// For each format and mode, the shortest message, the longest that fits, and one byte more are
// hidden, sealed and, where they fit, revealed.
TEST(SealedCli, RoundTripsInBothModesAndFormatsFromOneCharacterToTheMostThatFits) {
    const struct {
        const char* picture;
        bool adapt;
    } modes[] = {{"p.bmp", false}, {"p.png", false}, {"p.bmp", true}, {"p.png", true}};
    for (const auto& mode : modes) {
        // 31 x 17 from the key (30, 2), or the whole canvas in adapt mode.
        const std::string x = mode.adapt ? "0" : "30";
        const std::string y = mode.adapt ? "0" : "2";
        const CliRun capacity =
            sealedCli({"capacity", "--size", "31x17", "-x", x, "-y", y, "--sealed"});
        ASSERT_EQ(capacity.status, 0);
        const std::int64_t most = std::stoll(capacity.out);
        // The capacity printed must be exactly sealedCapacity of that room.
        EXPECT_EQ(most, sealedCapacity(mode.adapt ? 31 * 17 : 1 + 14 * 31));

        // most + 1 is the first length that must be refused.
        for (const std::int64_t length : {std::int64_t{1}, most, most + 1}) {
            SCOPED_TRACE(std::string(mode.picture) + (mode.adapt ? ", adapt, " : ", key, ") +
                         std::to_string(length));
            const TempFolder dir;
            const std::string message = bytesCycling(length);
            writeBytes(dir / "message", message);
            writeBytes(dir / "phrase", "lösen ord\n");
            std::vector<std::string> hide = {"hide",
                                             "--message-file",
                                             dir / "message",
                                             "--out",
                                             dir / mode.picture,
                                             "--size",
                                             "31x17",
                                             "-x",
                                             x,
                                             "-y",
                                             y,
                                             "--key",
                                             dir / "key.txt",
                                             "--passphrase-file",
                                             dir / "phrase"};
            if (mode.adapt) {
                hide.push_back("--adapt");
            }
            // Read back as the sealed characters they are.
            hide.push_back("--verify");
            const CliRun hidden = sealedCli(hide);
            // An oversized message gets a message giving its length and the room, and the folder
            // keeps only its two inputs: no picture and no key.
            if (length > most) {
                EXPECT_EQ(hidden.status, 1);
                EXPECT_EQ(hidden.err, messageText(MessageId::SealedMessageDoesNotFit,
                                                  {std::to_string(length), std::to_string(most)}));
                EXPECT_EQ(dir.entries(), (std::vector<std::string>{"message", "phrase"}));
                continue;
            }
            ASSERT_EQ(hidden.status, 0) << hidden.err;
            // The key file lists y before x, then a shift of 0, then the sealed run's length in
            // pictures.
            EXPECT_EQ(keyLines(dir / "key.txt"),
                      (std::vector<std::string>{y, x, "0", std::to_string(sealedLength(length))}));

            const CliRun revealed =
                sealedCli({"reveal", dir / mode.picture, "--key", dir / "key.txt",
                           "--passphrase-file", dir / "phrase", "--out", dir / "back"});
            ASSERT_EQ(revealed.status, 0) << revealed.err;
            // Compared byte for byte, since the message holds every byte value, not just text.
            EXPECT_EQ(readBytes(dir / "back"), message);
        }
    }
}

// The green value of the k-th character of a run from (x, y).
void replaceGreen(const std::string& path, int x, int y, int k, int (*change)(int)) {
    // Loads the picture, changes one pixel's green channel, and saves it back over the same path.
    Result<Image> image = loadPicture(path);
    ASSERT_TRUE(image);
    // The run counts row by row from (x, y). For example, with a width of 40, (12, 7) and k = 30
    // give position 7 * 40 + 12 + 30 = 322, which is pixel (2, 8).
    const int position = y * image->width() + x + k;
    const int px = position % image->width();
    const int py = position / image->width();
    const Colour colour = image->pixel(px, py);
    // Red and blue are kept, so only the green value differs from before.
    image->setPixel(px, py, makeColour(redOf(colour), change(greenOf(colour)), blueOf(colour)));
    ASSERT_TRUE(savePicture(path, *image));
}

// Flips the lowest bit, so 100 becomes 101 and 101 becomes 100.
int lowBitFlipped(int green) {
    return green ^ 1;
}

// Another character of the set: the bytes still decode, and the seal finds the change.
int neighbourInTheSet(int green) {
    // The set is indexed 1..kCharacterSetSize. The last character maps to the one before it, and
    // every other character maps to the one after it.
    for (int index = 1; index <= kCharacterSetSize; ++index) {
        if (characterAt(index) == green) {
            return characterAt(index == kCharacterSetSize ? index - 1 : index + 1);
        }
    }
    // A green value outside the set comes back unchanged.
    return green;
}

TEST(SealedCli, WrongPassphraseKeyPixelOrLengthIsOneMessageAndWritesNothing) {
    const TempFolder dir;
    writeBytes(dir / "phrase", "rätt\n");
    // The wrong phrase differs from the right one only by a space before the newline.
    writeBytes(dir / "wrong", "rätt \n");
    ASSERT_EQ(sealedCli({"hide", "--text", "Möt mig vid bron", "--size", "40x30", "-x", "12", "-y",
                         "7", "--out", dir / "p.bmp", "--key", dir / "key.txt", "--passphrase-file",
                         dir / "phrase"})
                  .status,
              0);
    // The fourth key value is the run's length, which the cases use unchanged, cut or lengthened.
    const std::string length = keyLines(dir / "key.txt")[3];
    const int run = std::stoi(length);
    // Kept so that each case starts from the untouched picture.
    const std::string original = readBytes(dir / "p.bmp");

    const struct {
        const char* name;
        std::vector<std::string> keys; // x, y, length
        const char* phrase;
        // The index, in the run, of the character whose green is changed.
        int changedCharacter; // -1: none
        int (*change)(int);
    } cases[] = {
        {"right key and passphrase", {"12", "7", length}, "phrase", -1, nullptr},
        {"wrong passphrase", {"12", "7", length}, "wrong", -1, nullptr},
        {"wrong x-key", {"13", "7", length}, "phrase", -1, nullptr},
        {"wrong y-key", {"12", "6", length}, "phrase", -1, nullptr},
        {"reading length cut by one", {"12", "7", std::to_string(run - 1)}, "phrase", -1, nullptr},
        {"reading length cut short", {"12", "7", "40"}, "phrase", -1, nullptr},
        {"reading length one more", {"12", "7", std::to_string(run + 1)}, "phrase", -1, nullptr},
        {"first green byte flipped", {"12", "7", length}, "phrase", 0, lowBitFlipped},
        {"a green byte in the middle flipped",
         {"12", "7", length},
         "phrase",
         run / 2,
         lowBitFlipped},
        {"last green byte flipped", {"12", "7", length}, "phrase", run - 1, lowBitFlipped},
        {"a green byte another character",
         {"12", "7", length},
         "phrase",
         run / 3,
         neighbourInTheSet},
        {"the last character another one",
         {"12", "7", length},
         "phrase",
         run - 1,
         neighbourInTheSet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case's change to the pixel.
        writeBytes(dir / "p.bmp", original);
        if (c.change) {
            replaceGreen(dir / "p.bmp", 12, 7, c.changedCharacter, c.change);
        }
        // Cleared here because only the second pass of the previous case wrote it, and the
        // existence check must reflect this case alone.
        std::filesystem::remove(dir / "back");
        // Each case is checked both on stdout and with --out.
        for (const bool toFile : {false, true}) {
            std::vector<std::string> args = {"reveal",
                                             dir / "p.bmp",
                                             "-x",
                                             c.keys[0],
                                             "-y",
                                             c.keys[1],
                                             "--shift",
                                             "0",
                                             "--length",
                                             c.keys[2],
                                             "--passphrase-file",
                                             dir / c.phrase};
            if (toFile) {
                args.insert(args.end(), {"--out", dir / "back"});
            }
            const CliRun revealed = sealedCli(args);
            // Only the case with no changed character, the key as hidden and the right phrase is
            // expected to succeed.
            if (c.changedCharacter < 0 && c.keys[0] == "12" && c.keys[1] == "7" &&
                c.keys[2] == length && std::string(c.phrase) == "phrase") {
                EXPECT_EQ(revealed.status, 0) << revealed.err;
                if (toFile) {
                    // The file holds ö as the single byte 0xF6, while stdout shows it in UTF-8.
                    EXPECT_EQ(readBytes(dir / "back"), "M\xF6t mig vid bron");
                } else {
                    EXPECT_EQ(revealed.out, "Möt mig vid bron\n");
                }
                continue;
            }
            // The last character holds the sealed bytes' lowest bits and random ones
            // below them: changed, it may still hold the same bytes, which the tag
            // then accepts. It never reads as other text.
            if (c.changedCharacter == run - 1 && revealed.status == 0) {
                EXPECT_EQ(toFile ? readBytes(dir / "back") : revealed.out,
                          toFile ? "M\xF6t mig vid bron" : "Möt mig vid bron\n");
                continue;
            }
            // Every other case must get the one refusal, print nothing and leave no output file.
            EXPECT_EQ(revealed.status, 1);
            EXPECT_EQ(revealed.err, messageText(MessageId::SealedMessageRefused));
            EXPECT_EQ(revealed.out, "");
            EXPECT_FALSE(std::filesystem::exists(dir / "back"));
        }
    }
}

TEST(SealedCli, TheTerminalIsAskedTwiceWhenHidingAndOnceWhenRevealing) {
    const TempFolder dir;
    const std::vector<std::string> hide = {"hide",        "--text",          "Hej",
                                           "--out",       dir / "p.bmp",     "--key",
                                           dir / "k.txt", "--ask-passphrase"};
    // Each case must fail before anything is written, with the message given.
    const struct {
        const char* name;
        std::vector<std::string> answers;
        std::string err;
    } refused[] = {
        {"the two differ", {"fras", "frax"}, messageText(MessageId::PassphrasesDiffer)},
        {"empty", {"", ""}, messageText(MessageId::PassphraseEmpty)},
        {"no terminal", {}, messageText(MessageId::NoPassphraseTerminal)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        ScriptedPassphrases prompt(c.answers);
        // The scripted prompt stands in for the terminal.
        const CliRun hidden = sealedCli(hide, &prompt);
        EXPECT_EQ(hidden.status, 1);
        EXPECT_EQ(hidden.err, c.err);
        // The folder started empty and must still be empty: no picture and no key.
        EXPECT_TRUE(dir.entries().empty());
    }

    // Hiding asks for the passphrase and then asks again for it, in that order.
    ScriptedPassphrases twice({"fras", "fras"});
    ASSERT_EQ(sealedCli(hide, &twice).status, 0);
    EXPECT_EQ(twice.prompts, (std::vector<std::string>{"Lösenfras: ", "Lösenfras igen: "}));
    // A second answer is given, but revealing must ask only once, so "unused" is never read.
    ScriptedPassphrases once({"fras", "unused"});
    const CliRun revealed =
        sealedCli({"reveal", dir / "p.bmp", "--key", dir / "k.txt", "--ask-passphrase"}, &once);
    EXPECT_EQ(revealed.status, 0) << revealed.err;
    EXPECT_EQ(revealed.out, "Hej\n");
    EXPECT_EQ(once.prompts, (std::vector<std::string>{"Lösenfras: "}));
}

// A core dump of a run holding a passphrase or a message to be sealed would give
// both away: such a run is made undumpable before it reads either. Each case runs
// in a child, which starts dumpable and reports whether it still is.
TEST(SealedCli, ARunWithAPassphraseLeavesNoCoreDump) {
    const TempFolder dir;
    writeBytes(dir / "fras.txt", std::string("fras\n"));
    // This plain picture, with no passphrase, is the input for the "reveal plain" case.
    ASSERT_EQ(
        sealedCli({"hide", "--text", "Hej", "--out", dir / "p.bmp", "--key", dir / "k.txt"}).status,
        0);
    // The "reveal sealed" case reads s.bmp and s.txt, which the "hide sealed" child writes, so the
    // order of the cases matters.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int dumpable;
    } cases[] = {
        {"hide sealed",
         {"hide", "--text", "Hej", "--out", dir / "s.bmp", "--key", dir / "s.txt",
          "--passphrase-file", dir / "fras.txt"},
         0},
        {"reveal sealed",
         {"reveal", dir / "s.bmp", "--key", dir / "s.txt", "--passphrase-file", dir / "fras.txt"},
         0},
        {"reveal plain", {"reveal", dir / "p.bmp", "--key", dir / "k.txt"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The command runs in a forked copy of this process, so any change to its dumpable flag
        // stays out of the test process.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child sets the flag to 1 first, so a 0 afterwards can only come from the run itself.
        // It exits with the flag's value (0 or 1), or with 2 if the run failed.
        if (child == 0) {
            ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
            const bool done = sealedCli(c.args).status == 0;
            ::_exit(done ? ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that crashed has no exit status to compare.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.dumpable);
    }
}

TEST(SealedCli, APassphraseFileGivesItsFirstLine) {
    const TempFolder dir;
    // The picture is sealed with "fras", typed twice at the scripted prompts.
    ScriptedPassphrases asked({"fras", "fras"});
    ASSERT_EQ(sealedCli({"hide", "--text", "Hej", "--out", dir / "p.bmp", "--key", dir / "k.txt",
                         "--ask-passphrase"},
                        &asked)
                  .status,
              0);
    // The first four cases end the line with LF, CR LF, CR or at the end of the file, and each
    // must read as "fras".
    const struct {
        const char* name;
        std::string file;
        std::string err; // empty: opens
    } cases[] = {
        {"LF", "fras\nnästa rad", ""},
        {"CR LF", "fras\r\nnästa rad", ""},
        {"CR", "fras\rnästa rad", ""},
        {"no line end", "fras", ""},
        {"a longer line", "fras och mer\n", messageText(MessageId::SealedMessageRefused)},
        {"empty", "", messageText(MessageId::PassphraseEmpty)},
        {"an empty first line", "\nfras\n", messageText(MessageId::PassphraseEmpty)},
        {"the longest", std::string(kLongestPassphrase, 'a') + "\n",
         messageText(MessageId::SealedMessageRefused)},
        {"too long", std::string(kLongestPassphrase + 1, 'a'),
         messageText(MessageId::PassphraseTooLong, {std::to_string(kLongestPassphrase)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir / "phrase", c.file);
        const CliRun revealed = sealedCli(
            {"reveal", dir / "p.bmp", "--key", dir / "k.txt", "--passphrase-file", dir / "phrase"});
        // A refusal sets status 1 and prints nothing to stdout.
        EXPECT_EQ(revealed.status, c.err.empty() ? 0 : 1);
        EXPECT_EQ(revealed.err, c.err);
        EXPECT_EQ(revealed.out, c.err.empty() ? "Hej\n" : "");
    }
    // A passphrase file that does not exist is reported with its path.
    const CliRun missing = sealedCli(
        {"reveal", dir / "p.bmp", "--key", dir / "k.txt", "--passphrase-file", dir / "none"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Filen \"" + (dir / "none") +
                               "\" kunde inte öppnas: filen eller mappen finns inte.\n");
    // A source without a line end is read only as far as a passphrase may reach.
    const CliRun endless = sealedCli(
        {"hide", "--text", "Hej", "--out", dir / "z.bmp", "--passphrase-file", "/dev/zero"});
    // The endless source ends in PassphraseTooLong with status 1, not in a hang.
    EXPECT_EQ(endless.status, 1);
    EXPECT_EQ(endless.err,
              messageText(MessageId::PassphraseTooLong, {std::to_string(kLongestPassphrase)}));
}

TEST(SealedCli, UsageErrorsAndCapacity) {
    const TempFolder dir;
    writeBytes(dir / "phrase", "fras");
    // The cases are, in order: both passphrase sources given, a shift of 3 with a passphrase, the
    // passphrase file as the output picture, both sources when revealing, and the reveal output
    // over the passphrase file.
    const std::vector<std::string> usage[] = {
        {"hide", "--text", "x", "--out", dir / "p.bmp", "--passphrase-file", dir / "phrase",
         "--ask-passphrase"},
        {"hide", "--text", "x", "--out", dir / "p.bmp", "--passphrase-file", dir / "phrase",
         "--shift", "3"},
        {"hide", "--text", "x", "--out", dir / "p.bmp", "--passphrase-file", dir / "p.bmp"},
        {"reveal", dir / "p.bmp", "--key", dir / "k", "--passphrase-file", dir / "phrase",
         "--ask-passphrase"},
        {"reveal", dir / "p.bmp", "--key", dir / "k", "--out", dir / "phrase", "--passphrase-file",
         dir / "phrase"},
    };
    for (const std::vector<std::string>& args : usage) {
        // The command and the second-to-last argument are enough to tell the cases apart.
        SCOPED_TRACE(args[0] + " " + args[args.size() - 2]);
        const CliRun result = sealedCli(args);
        // Each case must be a usage error (status 2), and the passphrase file must still hold
        // "fras", so none of them wrote over it.
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_EQ(readBytes(dir / "phrase"), "fras");
    }
    // No usage error created the picture.
    EXPECT_FALSE(std::filesystem::exists(dir / "p.bmp"));
    // Shift 0 is the shift a sealed message has anyway.
    EXPECT_EQ(sealedCli({"hide", "--text", "x", "--out", dir / "p.bmp", "--passphrase-file",
                         dir / "phrase", "--shift", "0"})
                  .status,
              0);

    // The canvas holds 269 * 253 = 68057 pixels, yet with no key position given, the capacity is
    // that of a room of 32767.
    EXPECT_EQ(sealedCli({"capacity", "--size", "269x253", "--sealed"}).out,
              std::to_string(sealedCapacity(32767)) + "\n");
    // A room of 5 * 4 = 20 pixels holds no sealed character at all.
    EXPECT_EQ(sealedCli({"capacity", "--size", "5x4", "-x", "0", "-y", "0", "--sealed"}).out,
              "0\n");
    // The JSON form reports the size, the key, the room, the sealed capacity and the sealed flag.
    EXPECT_EQ(
        sealedCli({"capacity", "--size", "10x10", "-x", "0", "-y", "0", "--sealed", "--json"}).out,
        "{\"width\":10,\"height\":10,\"x\":0,\"y\":0,\"room\":100,\"capacity\":" +
            std::to_string(sealedCapacity(100)) + ",\"sealed\":true}\n");
}

// A key outside the picture gets the refusal an open message gets, not a room of none.
TEST(SealedCli, KeyOutsideThePictureIsRefusedAsSuch) {
    const TempFolder dir;
    writeBytes(dir / "phrase", "fras");
    // Plain and sealed hides must fail alike.
    for (const bool sealed : {false, true}) {
        SCOPED_TRACE(sealed);
        std::vector<std::string> args = {"hide",        "--text", "x",     "--out",
                                         dir / "p.bmp", "--size", "31x17", "-x",
                                         "31",          "-y",     "0"};
        if (sealed) {
            args.insert(args.end(), {"--passphrase-file", dir / "phrase"});
        }
        const CliRun hidden = sealedCli(args);
        EXPECT_EQ(hidden.status, 1);
        // Columns run 0..30 on a width of 31, so x = 31 lies just outside. The message gives x, y,
        // the width and the height.
        EXPECT_EQ(hidden.err, messageText(MessageId::KeyOutsideGrid, {"31", "0", "31", "17"}));
        EXPECT_FALSE(std::filesystem::exists(dir / "p.bmp"));
    }
}

// The real program at the real key setting. The passphrase comes through a named
// pipe, which holds the program while its argument list is read.
TEST(SealedCli, PassphraseStaysOutOfTheArgumentListAndEveryFileWritten) {
    const TempFolder dir;
    const std::string passphrase = "kvistra-lösen-4711";
    // A named pipe readable only by its owner.
    ASSERT_EQ(::mkfifo((dir / "phrase").c_str(), 0600), 0);
    // Unlike sealedCli, this runs the built program as a separate process.
    const pid_t child =
        test::startProgram({"hide", "--text", "Möt mig vid bron", "--out", dir / "p.png", "--key",
                            dir / "k.txt", "--passphrase-file", dir / "phrase"});
    ASSERT_GT(child, 0);
    // Opening the pipe waits until the program opens it to read.
    const int writer = ::open((dir / "phrase").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // The argument list is read while the program is still waiting for the passphrase.
    const std::string commandLine = readBytes("/proc/" + std::to_string(child) + "/cmdline");
    EXPECT_NE(commandLine.find("--passphrase-file"), std::string::npos);
    EXPECT_EQ(commandLine.find(passphrase), std::string::npos);
    const std::string line = passphrase + "\n";
    // The whole line must go in one write. Closing the writer afterwards gives the program end of
    // file after it.
    EXPECT_EQ(::write(writer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ::close(writer);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Both the exit status and a normal exit are checked in one condition.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    writeBytes(dir / "phrase.txt", line);
    const test::ChildRun revealed =
        test::runProgram("true",
                         {"reveal", dir / "p.png", "--key", dir / "k.txt", "--passphrase-file",
                          dir / "phrase.txt", "--out", dir / "back.txt"},
                         dir);
    EXPECT_EQ(revealed.status, 0) << revealed.err;
    // The file receives ö as the single byte 0xF6.
    EXPECT_EQ(readBytes(dir / "back.txt"), "M\xF6t mig vid bron");
    // "kvistra-l" is a prefix of the passphrase, so finding it would mean part of the passphrase
    // was written. The check covers the child's output files too.
    for (const char* written : {"p.png", "k.txt", "back.txt", "child.out", "child.err"}) {
        SCOPED_TRACE(written);
        EXPECT_EQ(readBytes(dir / written).find("kvistra-l"), std::string::npos);
    }
}

// What onATerminal collects from one run of the program.
struct TerminalRun {
    std::string shown; // what the terminal showed
    int status;        // as waitpid gives it
    termios after;     // the terminal's settings once the program ended
};

// The program on a terminal of its own, with what is typed at each prompt.
TerminalRun onATerminal(const std::vector<std::string>& args,
                        const std::vector<std::string>& typed) {
    // O_NOCTTY keeps the test process from taking the new terminal as its own controlling
    // terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no terminal to be had";
        return {};
    }
    // The name is taken before the fork, so the child only has to open it.
    const std::string slaveName = ::ptsname(master);
    const pid_t child = ::fork();
    if (child == 0) {
        // The terminal becomes the program's controlling terminal, as in a shell.
        ::setsid();
        // A session leader without a controlling terminal that opens a terminal without O_NOCTTY
        // takes it as its controlling terminal.
        const int slave = ::open(slaveName.c_str(), O_RDWR);
        ::dup2(slave, STDIN_FILENO);
        // The program's path is also its argv[0].
        std::vector<char*> argv{const_cast<char*>(KVISTRA_CLI)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        // execv needs the list to end in a null pointer.
        argv.push_back(nullptr);
        ::execv(KVISTRA_CLI, argv.data());
        ::_exit(127);
    }
    // Held open, so that the terminal outlives the program and can be looked at after.
    const int slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    std::string shown;
    // Reads from the master until the text appears. It also stops on end of file, on an error, or
    // when the 20-second deadline passes. The deadline is only checked between reads, which block.
    const auto readUntil = [&](const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (shown.find(text) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            char buffer[256];
            const ssize_t count = ::read(master, buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            shown.append(buffer, static_cast<std::size_t>(count));
        }
    };
    std::size_t prompts = 0;
    for (const std::string& line : typed) {
        // The first prompt is "Lösenfras: " and every later one is "Lösenfras igen: ". Each line
        // is typed only after its prompt is shown.
        readUntil(prompts == 0 ? "Lösenfras: " : "Lösenfras igen: ");
        ++prompts;
        EXPECT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls every 10 ms without blocking. After 20 seconds the child is killed and then reaped, so
    // no zombie is left.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // What was shown after the last answer.
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    for (char buffer[256];;) {
        const ssize_t count = ::read(master, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        shown.append(buffer, static_cast<std::size_t>(count));
    }
    // The slave held open by the test keeps the terminal alive, so its settings can still be read
    // after the program has ended.
    termios after{};
    ::tcgetattr(slave, &after);
    ::close(slave);
    ::close(master);
    return {shown, status, after};
}

TEST(SealedCli, TheTerminalShowsThePromptsButNotTheTyping) {
    const TempFolder dir;
    const std::vector<std::string> hide = {"hide",        "--text",          "Hej",
                                           "--out",       dir / "p.bmp",     "--key",
                                           dir / "k.txt", "--ask-passphrase"};
    // Both prompts get the same phrase, as hiding requires.
    const TerminalRun hidden = onATerminal(hide, {"tyst fras\n", "tyst fras\n"});
    EXPECT_TRUE(WIFEXITED(hidden.status) && WEXITSTATUS(hidden.status) == 0) << hidden.shown;
    EXPECT_NE(hidden.shown.find("Lösenfras: "), std::string::npos) << hidden.shown;
    EXPECT_NE(hidden.shown.find("Lösenfras igen: "), std::string::npos) << hidden.shown;
    // The typed phrase never appears in what the terminal showed.
    EXPECT_EQ(hidden.shown.find("tyst"), std::string::npos) << hidden.shown;
    EXPECT_TRUE(hidden.after.c_lflag & ECHO) << "the echo is back";

    // The same phrase, now given from a file, must open what was hidden at the terminal.
    writeBytes(dir / "phrase", "tyst fras\n");
    // The program itself sealed with the standard setting.
    const CliRun revealed = sealedCli(
        {"reveal", dir / "p.bmp", "--key", dir / "k.txt", "--passphrase-file", dir / "phrase"},
        nullptr, SealSetting::Standard);
    EXPECT_EQ(revealed.out, "Hej\n") << revealed.err;

    // Ctrl-C at the prompt ends the program as ever, and the echo comes back.
    const std::vector<std::string> before = dir.entries();
    // \x03 is Ctrl-C, which the terminal turns into SIGINT for the program in its foreground.
    const TerminalRun interrupted = onATerminal(hide, {"\x03"});
    // The program must be ended by the signal itself, not exit with a status.
    EXPECT_TRUE(WIFSIGNALED(interrupted.status) && WTERMSIG(interrupted.status) == SIGINT)
        << interrupted.status << interrupted.shown;
    EXPECT_TRUE(interrupted.after.c_lflag & ECHO) << "the echo is back";
    // The interrupted hide must add no file to the folder.
    EXPECT_EQ(dir.entries(), before);
}

} // namespace
} // namespace kvistra::cli
