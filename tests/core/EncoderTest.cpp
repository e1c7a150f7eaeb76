// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Encoder.h"

#include "Ciphers.h"
#include "RecordingReports.h"
#include "ScriptedRandom.h"
#include "core/CharacterSet.h"
#include "core/Image.h"
#include "core/SecureRandom.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kvistra {
namespace {

using test::RecordingEncodeReport;
using test::ScriptedRandom;

// Every random channel of a ScriptedRandom drawing 0.0 is the character 1.
constexpr int kOne = '1';
// With the default ScriptedRandom every channel of every drawn pixel comes out as this colour, so
// any position that does not hold a message byte is expected to equal it.
constexpr Colour kRandomPixel = makeColour(kOne, kOne, kOne);

// One run as a front end makes it: refusals join the messages shown, and the
// fields show what the run reported.
struct Generation {
    RecordingEncodeReport report;
    Image canvas;
    ScriptedRandom random;
    std::string typed; // UTF-8
    // The fields as typed, read by the encoder's rule at each run.
    std::string xKey;
    std::string yKey;
    std::string shift = "0";
    NumberLocale locale = NumberLocale::c();
    EncodeRequest request;

    // The keys start as the decimal text of x and y and the shift as "0"; cases overwrite these
    // strings before run() to type fractional, negative or locale-specific values.
    Generation(int width, int height, const std::string& text, int x, int y, bool adapt = false)
        : canvas(width, height)
        , typed(text)
        , xKey(std::to_string(x))
        , yKey(std::to_string(y)) {
        request.adapt = adapt;
    }
    void run() {
        // The report is reused across runs, so the written result is cleared first; otherwise a
        // refused second run would still show the first run's reading length.
        report.written.reset();
        // The fields are parsed anew on every run with the current locale, so changing xKey, yKey,
        // shift or locale between runs takes effect.
        request.xKey = wholeKey(xKey, locale);
        request.yKey = wholeKey(yKey, locale);
        request.shift = shiftNumber(shift, locale);
        // Text that cannot become message bytes is refused here, before any Encoder exists, so the
        // canvas, captions and progress stay untouched.
        Result<std::string> bytes = messageBytesOf(typed);
        if (!bytes) {
            report.messages.push_back(bytes.problem());
            return;
        }
        request.message = *bytes;
        // A refusal from generate joins the same message list as a byte-conversion refusal; a
        // success leaves its details in the report instead.
        const Result<EncodeResult> result = Encoder(canvas, random, report).generate(request);
        if (!result) {
            report.messages.push_back(result.problem());
        }
    }

    // Empty when nothing was written, as the field would stay blank after a refusal.
    std::string readingLengthField() const {
        return report.written ? std::to_string(report.written->readingLength) : "";
    }
    std::string shiftField() const {
        // Shows the last shift the encoder lowered or raised to, or the typed text when it made no
        // change, so "1e1" stays as typed.
        return report.shiftChanges.empty() ? shift : std::to_string(report.shiftChanges.back());
    }
    // Both optionals are unwrapped with value(), so calling this after a refused run or an
    // adapt-mode run throws.
    KeyPosition runStart() const { return report.written.value().runStart.value(); }
};

// True when `wanted` appears in `seen` in this order, other entries between allowed.
bool containsInOrder(const std::vector<Progress>& seen, const std::vector<Progress>& wanted) {
    auto at = seen.begin();
    for (const Progress& p : wanted) {
        // The search resumes at the previous match rather than after it, so two equal wanted
        // entries in a row are both satisfied by one seen entry.
        at = std::find(at, seen.end(), p);
        if (at == seen.end()) {
            return false;
        }
    }
    return true;
}

// A large canvas is drawn a chunk ahead, on another thread, while the chunk before
// is written: the pixels must still be the fill's stream in raster order, as one
// fill of them all gives it.
class EncoderUnder : public test::EachCipher {};
INSTANTIATE_TEST_SUITE_P(Ciphers, EncoderUnder, testing::ValuesIn(test::kCiphers),
                         test::cipherName);

TEST_P(EncoderUnder, DecoysDrawnAheadKeepTheStreamInRasterOrder) {
    const SecureRandom::Key key{2, 6};
    const int width = 1200;
    const int height = 1000; // more than one chunk of decoys
    Image canvas(width, height);
    SecureRandom random(key, GetParam());
    RecordingEncodeReport report;
    const EncodeRequest request{"A", wholeKey("0", NumberLocale::c()),
                                wholeKey("0", NumberLocale::c()),
                                shiftNumber("0", NumberLocale::c()), false};
    // Key (0,0) with shift 0 puts 'A' at the first pixel and leaves every other pixel to be drawn.
    ASSERT_TRUE(Encoder(canvas, random, report).generate(request));

    SecureRandom reference(key, GetParam());
    // Index 0 is the key position: its lead-in colour is drawn first and then written over by the
    // message, so it takes one colour from the stream.
    std::vector<Colour> leadIn(1);
    reference.fillRandomColours(leadIn);
    // The remaining 1200 * 1000 - 1 positions are the decoys, drawn as one continuous fill from
    // the same key and cipher.
    std::vector<Colour> decoys(static_cast<std::size_t>(width) * height - 1);
    reference.fillRandomColours(decoys);
    // Green sits in bits 8 to 15, and with shift 0 it is the character code itself.
    EXPECT_EQ(canvas.pixel(0, 0) >> 8 & 0xFF, 'A');
    for (std::size_t i = 0; i < decoys.size(); ++i) {
        const int at = static_cast<int>(i) + 1;
        // Decoy i lands at raster index i + 1, since index 0 holds the message.
        ASSERT_EQ(canvas.pixel(at % width, at / width), decoys[i]) << i;
    }
}

TEST(Encoder, WorkedExample) {
    // Key (3,1) on a 5-wide grid is raster index 1 * 5 + 3 = 8, so the four characters fill
    // indexes 8 to 11.
    Generation g(5, 4, "Hej!", 3, 1);
    g.shift = "2";
    g.run();

    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            const int index = y * 5 + x;
            if (index >= 8 && index < 12) {
                // Each code minus the shift of 2: 'H' 72 to 70, 'e' 101 to 99, 'j' 106 to 104, '!'
                // 33 to 31.
                const int greens[] = {70, 99, 104, 31};
                EXPECT_EQ(g.canvas.pixel(x, y), makeColour(kOne, greens[index - 8], kOne));
            } else {
                EXPECT_EQ(g.canvas.pixel(x, y), kRandomPixel) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(g.readingLengthField(), "4");
    ASSERT_TRUE(g.report.written);
    EXPECT_EQ(g.runStart().y, 1);
    EXPECT_EQ(g.runStart().x, 0); // the message finished a row
    EXPECT_EQ(g.report.written->key, (KeyPosition{3, 1}));
    EXPECT_EQ(g.request.message, "Hej!");
    EXPECT_TRUE(g.report.messages.empty());
    // Lead-in and decoys fill 9 + 8 positions (the key's lead-in colour is written
    // over by the message); the message draws twice a pixel.
    EXPECT_EQ(g.random.randomPixels, 17u);
    // 17 random pixels at three draws each is 51, plus two draws for each of the 4 message pixels,
    // 59 draws in all.
    EXPECT_EQ(g.random.draws, 17u * 3 + 4u * 2);
}

// Each pixel in raster order takes its draws in turn: a random pixel red, green
// and blue, a message pixel red and blue around its green byte. The key's own
// lead-in colour is drawn, then written over by the message.
TEST(Encoder, DrawsFollowTheWalkInRasterOrder) {
    Generation g(5, 4, "Hej!", 3, 1);
    // Cycling four distinct values makes each channel depend on its draw's position, so any
    // misordered draw changes a pixel.
    g.random = ScriptedRandom({0.0f, 0.3f, 0.5f, 0.99f});
    g.shift = "2";
    g.run();
    ASSERT_TRUE(g.report.written);
    const auto code = [&](std::size_t draw) {
        return randomCharacterCode(g.random.drawn(draw));
    };
    std::size_t draw = 0;
    for (int index = 0; index < 20; ++index) {
        Colour expected = 0;
        // Skips the three draws of the key's lead-in colour, which is drawn at index 8 but never
        // shown.
        if (index == 8) {
            draw += 3;
        }
        if (index >= 8 && index < 12) {
            // Red and blue come from consecutive draws around the green byte, which is the
            // character minus the shift of 2.
            expected = makeColour(code(draw), "Hej!"[index - 8] - 2, code(draw + 1));
            draw += 2;
        } else {
            expected = makeColour(code(draw), code(draw + 1), code(draw + 2));
            draw += 3;
        }
        EXPECT_EQ(g.canvas.pixel(index % 5, index / 5), expected) << index;
    }
}

TEST(Encoder, ProgressExample) {
    Generation g(5, 4, "Hej!", 3, 1);
    g.shift = "2";
    g.run();

    // The reports bound first by the 4-character message, then by the 20 pixels, and end at 21,
    // one more than the pixel count.
    EXPECT_TRUE(containsInOrder(
        g.report.progressReports,
        {{0, 4, 4}, {0, 20, 0}, {0, 20, 9}, {0, 20, 13}, {0, 21, 13}, {0, 21, 21}}));
    EXPECT_EQ(g.report.progressReports.back(), (Progress{0, 21, 21}));
    for (const Progress& p : g.report.progressReports) {
        EXPECT_LE(p.value, p.max);
    }
}

TEST(Encoder, CaptionsInOrder) {
    Generation keyMode(5, 4, "Hej!", 3, 1);
    keyMode.run();
    EXPECT_EQ(keyMode.report.captions,
              (std::vector<std::string>{
                  "Status: Utför analys", "Status: Analys klar", "Status: Genererar inledningsdata",
                  "Status: Skriver kryptodata", "Status: Genererar villospår", "Status: Väntar"}));

    Generation adapt(5, 4, "Hej!", 3, 1, true);
    adapt.run();
    // Adapt mode draws no lead-in and no decoys, so those captions and the final waiting caption
    // never appear.
    EXPECT_EQ(adapt.report.captions,
              (std::vector<std::string>{"Status: Utför analys", "Status: Analys klar",
                                        "Status: Skriver kryptodata"}));
}

TEST(Encoder, AdaptModeWritesOnlyTheMessageFromTheTopLeft) {
    // The key (2,2) is ignored here: the four characters take indexes 0 to 3 of the 3-wide grid,
    // wrapping to (0,1) for 'D'.
    Generation g(3, 3, "ABCD", 2, 2, true);
    g.canvas.fill(makeColour(1, 2, 3));
    g.run();

    EXPECT_EQ(g.canvas.pixel(0, 0), makeColour(kOne, 'A', kOne));
    EXPECT_EQ(g.canvas.pixel(2, 0), makeColour(kOne, 'C', kOne));
    EXPECT_EQ(g.canvas.pixel(0, 1), makeColour(kOne, 'D', kOne));
    // Pixels past the message keep the fill, since adapt mode draws nothing random.
    EXPECT_EQ(g.canvas.pixel(1, 1), makeColour(1, 2, 3)); // an earlier picture stays
    EXPECT_EQ(g.random.randomPixels, 0u);
    EXPECT_EQ(g.readingLengthField(), "4");
    ASSERT_TRUE(g.report.written);
    // The report gives the origin as the key and no run start, as the typed key played no part.
    EXPECT_EQ(g.report.written->key, (KeyPosition{0, 0}));
    EXPECT_FALSE(g.report.written->runStart);
    EXPECT_EQ(g.report.messageIds(), std::vector{MessageId::EncryptionFinished});
    EXPECT_EQ(g.report.progressReports.back(), (Progress{0, 4, 4}));
}

// Where the message run lies and where the decoys begin, for key-position mode.
TEST(Encoder, MessageRunFollowsTheWalk) {
    // Each case places `length` copies of 'A' from raster index y * width + x; for example key
    // (4,1) on a 5-wide grid starts at 9 and wraps to 10 at (0,2).
    const struct {
        const char* name;
        int width, height, x, y, length;
    } cases[] = {
        {"one character at the origin", 5, 4, 0, 0, 1},
        {"ends at the end of a row", 5, 4, 3, 1, 2},
        {"key in the last column", 5, 4, 4, 1, 2},
        {"ends on the last position", 5, 4, 3, 3, 2},
        {"fills the whole grid", 3, 2, 0, 0, 6},
        {"one pixel canvas", 1, 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Generation g(c.width, c.height, std::string(static_cast<std::size_t>(c.length), 'A'), c.x,
                     c.y);
        g.run();
        const int first = c.y * c.width + c.x;
        for (int index = 0; index < c.width * c.height; ++index) {
            const bool inMessage = index >= first && index < first + c.length;
            EXPECT_EQ(g.canvas.pixel(index % c.width, index / c.width),
                      inMessage ? makeColour(kOne, 'A', kOne) : kRandomPixel)
                << index;
        }
        // Every run that fits finishes normally, also when no room is left for decoys.
        EXPECT_EQ(g.readingLengthField(), std::to_string(c.length));
        EXPECT_EQ(g.report.captions.back(), "Status: Väntar");
        // The last progress report reaches one step more than the pixel count, 21 for 5x4 and 7
        // for 3x2.
        const float steps = static_cast<float>(c.width * c.height + 1);
        EXPECT_EQ(g.report.progressReports.back(), (Progress{0, steps, steps}));
    }
}

TEST(Encoder, AdaptedMessageEndingOnTheLastPositionFinishes) {
    Generation g(2, 2, "ABCD", 0, 0, true);
    g.run();
    EXPECT_EQ(g.canvas.pixel(1, 1), makeColour(kOne, 'D', kOne));
    EXPECT_EQ(g.readingLengthField(), "4");
    EXPECT_EQ(g.report.messageIds(), std::vector{MessageId::EncryptionFinished});
}

// One shift input with the messages it should cause, the shift the field then shows and the green
// byte expected at the first pixel.
struct ShiftCase {
    const char* name;
    std::string text;
    const char* shift;
    std::vector<Message> messages;
    const char* finalShift;
    int firstGreen;
};

TEST(Encoder, AnalysisKeepsEveryGreenByteInRange) {
    // The cases keep code minus shift and code plus shift inside 0 to 255: 246 + 29 exceeds 255,
    // so the shift drops to 9 and green is 237; the lowest code 10 of "\r\n" caps 20 at 10, giving
    // 13 - 10 = 3; for -20, 246 - 255 gives -9 and green 255; 226 + 29 is exactly 255 and passes.
    const ShiftCase cases[] = {
        {"highest code 246 with shift 29",
         "\xC3\xB6",
         "29",
         {{MessageId::ShiftTooHigh, {"29", "9"}}},
         "9",
         237},
        {"highest code plus shift exactly 255", "\xC3\xA2", "29", {}, "29", 226 - 29},
        {"line break below the shift",
         "\r\nA",
         "20",
         {{MessageId::ShiftAboveLowestCode, {"20", "10"}}},
         "10",
         3},
        {"negative shift pushes a high code past 255",
         "\xC3\xB6",
         "-20",
         {{MessageId::ShiftBelowHighestCode, {"-20", "-9"}}},
         "-9",
         255},
        {"negative shift raises green", "A", "-10", {}, "-10", 75},
        {"a whole shift written with an exponent", "I", "1e1", {}, "1e1", 'I' - 10},
        {"shift zero keeps the code", "Z", "0", {}, "0", 'Z'},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        Generation g(4, 2, c.text, 0, 0);
        g.shift = c.shift;
        g.run();
        EXPECT_EQ(g.report.messages, c.messages);
        EXPECT_EQ(g.shiftField(), c.finalShift);
        EXPECT_EQ(greenOf(g.canvas.pixel(0, 0)), c.firstGreen);
    }
}

TEST(Encoder, RefusesBeforeWritingAnything) {
    const struct {
        const char* name;
        std::string text;
        const char* x;
        const char* y;
        bool adapt;
        // KeyOutsideGrid carries x, y, width and height; MessageDoesNotFit carries the length and
        // the room left, 2 from (3,3) on a 5x4 grid and 20 for the whole canvas in adapt mode.
        Message message;
    } cases[] = {
        {"empty input", "", "0", "0", false, {MessageId::NothingEntered, {}}},
        {"character outside the code page",
         "a\u0141",
         "0",
         "0",
         false,
         {MessageId::CharacterNotInCodePage, {"\u0141", "2"}}},
        {"x-key equal to the width",
         "A",
         "5",
         "0",
         false,
         {MessageId::KeyOutsideGrid, {"5", "0", "5", "4"}}},
        {"fractional key",
         "A",
         "3.5",
         "0",
         false,
         {MessageId::KeyOutsideGrid, {"3.5", "0", "5", "4"}}},
        {"negative y-key",
         "A",
         "0",
         "-1",
         false,
         {MessageId::KeyOutsideGrid, {"0", "-1", "5", "4"}}},
        {"longer than the room from the key",
         "ABC",
         "3",
         "3",
         false,
         {MessageId::MessageDoesNotFit, {"3", "2"}}},
        {"longer than the canvas in adapt mode",
         std::string(21, 'A'),
         "0",
         "0",
         true,
         {MessageId::MessageDoesNotFit, {"21", "20"}}},
        {"longer than the format allows",
         std::string(32768, 'A'),
         "0",
         "0",
         true,
         {MessageId::InputTooLong, {"32768"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Generation g(5, 4, c.text, 0, 0, c.adapt);
        g.xKey = c.x;
        g.yKey = c.y;
        g.run();
        EXPECT_EQ(g.report.messages, std::vector{c.message});
        // A refusal must leave the canvas equal to a fresh one, with no caption, progress or
        // written result.
        EXPECT_EQ(g.canvas, Image(5, 4));
        EXPECT_TRUE(g.report.captions.empty());
        EXPECT_TRUE(g.report.progressReports.empty());
        EXPECT_FALSE(g.report.written);
        EXPECT_EQ(g.readingLengthField(), "");
    }
}

// A fractional shift would round every green byte to a neighbouring character.
TEST(Encoder, RefusesAShiftThatIsNotWhole) {
    const struct {
        const char* shift;
        NumberLocale locale;
        bool adapt;
    } cases[] = {
        {"0.5", NumberLocale::c(), false},  {"0.5", NumberLocale::c(), true},
        {"-1.5", NumberLocale::c(), false}, {"2,25", NumberLocale::swedish(), false},
        {"1e-3", NumberLocale::c(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift);
        Generation g(5, 4, "Hemligt", 0, 0, c.adapt);
        g.locale = c.locale;
        g.shift = c.shift;
        g.run();
        EXPECT_EQ(g.report.messages, (std::vector<Message>{{MessageId::ShiftNotWhole, {c.shift}}}));
        EXPECT_EQ(g.canvas, Image(5, 4));
        EXPECT_FALSE(g.report.written);
        EXPECT_EQ(g.readingLengthField(), "");
        // The shift field keeps the typed text, as the run reported no change to it.
        EXPECT_EQ(g.shiftField(), c.shift);
    }
}

TEST(Encoder, SecondRunOverwritesTheFirst) {
    Generation g(5, 4, "Hej!", 3, 1);
    g.run();
    g.typed = "Å";
    g.xKey = "0";
    g.yKey = "0";
    // The same Generation runs again with new text and key; run() clears the earlier written
    // result, and the whole canvas is drawn anew.
    g.run();
    // "Å" is code 0xC5 in the code page, written with shift 0.
    EXPECT_EQ(g.canvas.pixel(0, 0), makeColour(kOne, 0xC5, kOne));
    // Position (3,1) held 'H' in the first run and is now a decoy.
    EXPECT_EQ(g.canvas.pixel(3, 1), kRandomPixel);
    EXPECT_EQ(g.readingLengthField(), "1");
    EXPECT_EQ(g.runStart().x, 0);
}

} // namespace
} // namespace kvistra
