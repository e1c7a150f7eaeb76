// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Image.h"
#include "core/RunCheck.h"
#include "core/SealedMessage.h"
#include "io/KeyFile.h"
#include "io/PictureFile.h"
#include "jobs/Generate.h"
#include "jobs/Hide.h"
#include "jobs/KeyFileSaving.h"
#include "jobs/Measures.h"
#include "jobs/Reveal.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace kvistra::jobs {
namespace {

// Parses every key, shift and reading length that the tests below give as text, so each number is
// read the way the command line reads it.
const NumberLocale kLocale = NumberLocale::commandLine();

// Answers every request for a passphrase with the same text and ignores whether the caller wants
// it confirmed. It counts the requests in asked, so a test can check how often a job asked.
class GivenPassphrase final : public PassphraseSource {
public:
    explicit GivenPassphrase(std::string text)
        : text_(std::move(text)) {}
    Result<SecretBytes> passphrase(bool) override {
        // Counting before building the bytes means the count goes up on every call, whatever the
        // job then does with the passphrase.
        ++asked;
        SecretBytes bytes(kLongestPassphrase + 1);
        bytes.append(text_);
        return bytes;
    }
    int asked = 0;

private:
    std::string text_;
};

// Drops every report a hide sends, except that it counts calls to drawn, which hidden() checks.
class QuietHide final : public HideReport {
public:
    void caption(StatusCaption) override {}
    void progress(const Progress&) override {}
    void message(const Message&) override {}
    void shiftChanged(int) override {}
    void messageWritten(const EncodeResult&) override {}
    void drawn() override { ++drawnTimes; }
    int drawnTimes = 0;
};

// Keeps only the ids of the messages a reveal reports, in order, so a test can check that no
// warning came along with the result.
class QuietReveal final : public DecodeReport {
public:
    void caption(StatusCaption) override {}
    void progress(const Progress&) override {}
    void message(const Message& message) override { messages.push_back(message.id); }
    void started() override {}
    void decoded(const std::vector<std::string>&, const std::string&) override {}
    void clockStopped() override {}
    std::vector<MessageId> messages;
};

// Builds a hide request for a 40 by 30 picture at out, with its key file at key, keys x and y,
// shift 0 and the quick seal setting. The picture is neither sealed nor adapted until the caller
// sets those fields.
HideRequest hideRequest(const std::string& out, const std::string& key, const std::string& text,
                        int x, int y) {
    HideRequest request;
    request.picture = {out, std::nullopt, {40, 30}, false, false};
    request.message = text;
    request.xKey = wholeKey(std::to_string(x), kLocale);
    request.yKey = wholeKey(std::to_string(y), kLocale);
    request.shift = shiftNumber("0", kLocale);
    request.keyFile = key;
    request.sealSetting = SealSetting::Quick;
    return request;
}

RevealRequest revealRequest(const std::string& picture, const std::string& key, bool sealed) {
    RevealRequest request;
    request.picture = picture;
    request.keyFile = key;
    request.sealed = sealed;
    request.sealSetting = SealSetting::Quick;
    return request;
}

// Runs hide with a report that stays quiet and with standard output caught in a string that is
// thrown away.
JobResult<Generated> hidden(const HideRequest& request, PassphraseSource& passphrases) {
    QuietHide report;
    std::ostringstream standardOut;
    JobResult<Generated> result = hide(request, passphrases, report, standardOut);
    // A successful hide must have drawn exactly once. A failed one compares the count with itself,
    // so a failure draws as often as it likes.
    EXPECT_EQ(report.drawnTimes, result ? 1 : report.drawnTimes);
    return result;
}

// The key file written beside a picture names its pixels, sealed or not, in each format,
// and reveal takes the picture back through it.
TEST(HideJob, KeyFileCarriesTheCheckOfThePixelsWritten) {
    // The extension of name picks the picture's file format. The three cases cover a plain bitmap,
    // a sealed PNG and an adapted bitmap.
    struct Case {
        const char* name;
        bool sealed;
        bool adapt;
    };
    for (const Case c : {Case{"plain.bmp", false, false}, Case{"sealed.png", true, false},
                         Case{"adapted.bmp", false, true}}) {
        SCOPED_TRACE(c.name);
        const test::TempFolder folder;
        HideRequest request = hideRequest(folder / c.name, folder / "key.txt", "Möt mig", 7, 3);
        request.sealed = c.sealed;
        request.picture.adapt = c.adapt;
        GivenPassphrase passphrase("bron");
        const JobResult<Generated> written = hidden(request, passphrase);
        // On failure the message id is printed as a number, so the output shows which problem
        // stopped the hide.
        ASSERT_TRUE(written) << static_cast<int>(written.problem().message.id);

        const Result<KeyFileLines> lines = readKeyFile(folder / "key.txt");
        ASSERT_TRUE(lines);
        const Result<std::unique_ptr<Canvas>> picture = openPictureForReading(folder / c.name);
        ASSERT_TRUE(picture);
        const EncodeResult& run = written->result;
        // The check is computed again from the picture as read back from disk, at the keys and
        // reading length the encoder reports it used. A format that changed the run's pixels on
        // saving would make the two differ.
        EXPECT_EQ(lines->check, runCheckOf(**picture, run.key.x, run.key.y, run.readingLength));
        // Without this line, a key file with an empty check would pass whenever runCheckOf also
        // came back empty.
        EXPECT_FALSE(lines->check.empty());

        QuietReveal report;
        const JobResult<Revealed> read = reveal(
            revealRequest(folder / c.name, folder / "key.txt", c.sealed), passphrase, report);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->outcome, DecodeOutcome::Finished);
        // The revealed text carries ö as the single byte 0xF6, not as the two UTF-8 bytes of the
        // literal that was hidden.
        EXPECT_EQ(read->message, "M\xF6t mig");
    }
}

// A wrong passphrase is one refusal; the right one opens what the wrong one could not.
TEST(RevealJob, SealedRunOpensOnlyWithItsPassphrase) {
    const test::TempFolder folder;
    HideRequest request = hideRequest(folder / "p.bmp", folder / "k.txt", "hemligt", 2, 2);
    request.sealed = true;
    GivenPassphrase right("rätt");
    ASSERT_TRUE(hidden(request, right));
    // One sealed hide asks for the passphrase exactly once.
    EXPECT_EQ(right.asked, 1);

    GivenPassphrase wrong("fel");
    QuietReveal report;
    const JobResult<Revealed> refused =
        reveal(revealRequest(folder / "p.bmp", folder / "k.txt", true), wrong, report);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.problem().message.id, MessageId::SealedMessageRefused);
    // A wrong passphrase is refused, but it is not counted as a fault in the request itself.
    EXPECT_FALSE(refused.problem().requestRefused);
}

// A picture cut short inside the run: the reading must say so, not pass black pixels
// off as the message.
TEST(RevealJob, PictureCutShortIsTheProblemReturned) {
    const test::TempFolder folder;
    GivenPassphrase none("");
    // The run starts at x 0, y 20 on a 40 by 30 bitmap. The empty passphrase is never asked for,
    // because the run is not sealed.
    ASSERT_TRUE(hidden(hideRequest(folder / "p.bmp", folder / "k.txt", "abcdef", 0, 20), none));
    // A row is 40 pixels of 3 bytes, which is 120 bytes with no padding because 120 is a multiple
    // of 4. So 40 * 3 * 12 = 1440 bytes are exactly 12 whole rows.
    const std::string bytes = test::readBytes(folder / "p.bmp");
    // Bitmap rows run from the bottom: the top rows, the run's among them, go.
    test::writeBytes(folder / "p.bmp", bytes.substr(0, bytes.size() - 40 * 3 * 12));

    QuietReveal report;
    const JobResult<Revealed> read =
        reveal(revealRequest(folder / "p.bmp", folder / "k.txt", false), none, report);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.problem().message.id, MessageId::PictureTruncated);

    // Inspecting a single pixel at the run's keys meets the same short file. It must report the
    // truncation, not a made-up pixel.
    const Result<Pixel> pixel =
        inspect({folder / "p.bmp", roundedKey("0", kLocale), roundedKey("20", kLocale)});
    ASSERT_FALSE(pixel);
    EXPECT_EQ(pixel.problem().id, MessageId::PictureTruncated);
}

// Two pictures of one size: the key file of one refuses the other.
TEST(RevealJob, KeyFileOfAnotherPictureIsRefused) {
    const test::TempFolder folder;
    GivenPassphrase none("");
    // Both pictures have the same size, message and keys. So when a.txt is refused for b.bmp, only
    // the check over the run's pixels can have told the two apart.
    ASSERT_TRUE(hidden(hideRequest(folder / "a.bmp", folder / "a.txt", "samma", 4, 4), none));
    ASSERT_TRUE(hidden(hideRequest(folder / "b.bmp", folder / "b.txt", "samma", 4, 4), none));
    QuietReveal report;
    const JobResult<Revealed> read =
        reveal(revealRequest(folder / "b.bmp", folder / "a.txt", false), none, report);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.problem().message.id, MessageId::KeyFileForAnotherPicture);
}

// Keys the picture has no room for are the request's fault; a key file's are not.
TEST(Jobs, KeysOutsideThePictureAreARefusedRequestOnlyWhenGiven) {
    const test::TempFolder folder;
    GivenPassphrase none("");
    // Above the width the field refuses; at it, the encoder does.
    for (const auto& [x, byRequest] : {std::pair{41, true}, std::pair{40, false}}) {
        const JobResult<Generated> outside =
            hidden(hideRequest(folder / "p.bmp", folder / "k.txt", "x", x, 0), none);
        ASSERT_FALSE(outside);
        EXPECT_EQ(outside.problem().requestRefused, byRequest) << x;
        // Either way the refused hide leaves neither a picture file nor a key file behind.
        EXPECT_FALSE(test::bytesIfReadable(folder / "p.bmp"));
        EXPECT_FALSE(test::bytesIfReadable(folder / "k.txt"));
    }

    // This hide, at keys 1 and 1, only provides a real picture for the reveal that follows.
    ASSERT_TRUE(hidden(hideRequest(folder / "p.bmp", folder / "k.txt", "x", 1, 1), none));
    RevealRequest given = revealRequest(folder / "p.bmp", "", false);
    // revealRequest set keyFile to an empty path, which still counts as a key file. Resetting it
    // makes the reveal use the typed key below instead.
    given.keyFile.reset();
    given.key = readingRequest("1", "0", "99", "0", kLocale);
    QuietReveal report;
    const JobResult<Revealed> read = reveal(given, none, report);
    ASSERT_FALSE(read);
    // A typed key with a 99 in it, on a 40 by 30 picture, is the request's own fault.
    EXPECT_TRUE(read.problem().requestRefused);
}

// The window's key file: the check of the canvas's pixels, none for a run it does not
// hold whole; reveal takes it for its own picture and refuses it for another.
TEST(SaveKeyFile, CheckNamesTheCanvasPixels) {
    const test::TempFolder folder;
    Image image(6, 4);
    for (int x = 0; x < 6; ++x) {
        // Each pixel of row 1 is 0x004100 plus x shifted into the middle byte, so the middle bytes
        // run 0x41 to 0x46 from x 0 to x 5.
        image.setPixel(x, 1, 0x004100 + (x << 8));
    }
    ASSERT_TRUE(savePicture(folder / "p.bmp", image));
    struct Case {
        KeyValues values;
        bool checked;
    };
    // The first two cases expect a check and the last two expect none. Each case saves over the
    // same k.txt and reads it back.
    for (const Case c : {Case{{1, 2, 0, 3}, true}, Case{{3, 0, 0, 6}, true},
                         Case{{3, 2, 0, 5}, false}, Case{{1, 7, 0, 1}, false}}) {
        ASSERT_TRUE(saveKeyFile(folder / "k.txt", c.values, image));
        const Result<KeyFileLines> lines = readKeyFile(folder / "k.txt");
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->check.empty(), !c.checked);
        if (c.checked) {
            EXPECT_EQ(lines->check,
                      runCheckOf(image, c.values.xKey, c.values.yKey, c.values.readingLength));
        }
    }
    // Reading 3 from these key values gives back ABC from the row set up above.
    ASSERT_TRUE(saveKeyFile(folder / "k.txt", {1, 0, 0, 3}, image));
    GivenPassphrase none("");
    QuietReveal report;
    const JobResult<Revealed> own =
        reveal(revealRequest(folder / "p.bmp", folder / "k.txt", false), none, report);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->message, "ABC");
    // Another picture with the same message: only the check tells them apart.
    image.setPixel(1, 1, 0x7F4200);
    // Only p.bmp is written again. k.txt still holds the check of the first canvas.
    ASSERT_TRUE(savePicture(folder / "p.bmp", image));
    const JobResult<Revealed> other =
        reveal(revealRequest(folder / "p.bmp", folder / "k.txt", false), none, report);
    ASSERT_FALSE(other);
    EXPECT_EQ(other.problem().message.id, MessageId::KeyFileForAnotherPicture);
}

// "Generera kryptobild" on a canvas in memory: the sealed characters are what is
// written, and the check is that of the run as the canvas holds it.
TEST(GenerateJob, SealedRunOnACanvasReadsBack) {
    Image canvas(30, 20);
    // Keys x 3 and y 2 with shift 0. The last field is false, and the sealing is passed on its own
    // to generate.
    EncodeRequest request{"hej", wholeKey("3", kLocale), wholeKey("2", kLocale),
                          shiftNumber("0", kLocale), false};
    QuietHide report;
    // The buffer is made with room for one byte past kLongestPassphrase before the text goes in,
    // as GivenPassphrase does.
    SecretBytes passphrase(kLongestPassphrase + 1);
    passphrase.append(std::string_view("lösen"));
    const Result<Generated> written =
        generate(canvas, request, Sealing{std::move(passphrase), SealSetting::Quick}, report);
    ASSERT_TRUE(written);
    // Sealed, the three characters of hej become sealedLength(3) characters, and that is what goes
    // onto the canvas.
    EXPECT_EQ(static_cast<std::int64_t>(written->written.size()), sealedLength(3));
    EXPECT_EQ(written->check, runCheckOf(canvas, 3, 2, static_cast<int>(written->written.size())));

    // The first buffer was moved into the Sealing used to generate, so reading back needs a second
    // buffer with the same text.
    SecretBytes again(kLongestPassphrase + 1);
    again.append(std::string_view("lösen"));
    QuietReveal decoding;
    const JobResult<Revealed> read = readRun(
        canvas,
        readingRequest(std::to_string(written->result.readingLength), "2", "3", "0", kLocale),
        Sealing{std::move(again), SealSetting::Quick}, decoding);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->message, "hej");
    // A clean read reports only that decoding finished, with no warning alongside.
    EXPECT_EQ(decoding.messages, std::vector<MessageId>{MessageId::DecodeFinished});
}

// capacity: the room from the key, the sealed room, and the refusal outside.
TEST(CapacityJob, RoomFromTheKey) {
    const Result<Capacity> plain =
        capacity({std::nullopt, {5, 4}, wholeKey("3", kLocale), wholeKey("1", kLocale), false});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->room, 12);
    EXPECT_EQ(plain->fits, 12);
    const Result<Capacity> outside =
        capacity({std::nullopt, {5, 4}, wholeKey("5", kLocale), wholeKey("0", kLocale), false});
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.problem().id, MessageId::KeyOutsideGrid);
}

} // namespace
} // namespace kvistra::jobs
