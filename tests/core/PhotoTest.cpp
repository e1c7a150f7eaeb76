// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HillCost.h"
#include "core/PhotoMessage.h"
#include "core/PhotoSealing.h"
#include "core/PhotoTraces.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace kvistra;

namespace {

// A photo-like picture: a slow gradient under noise, the same every run. Flat on the
// left `flatColumns` columns, where the noise is left out.
PhotoSamples noisyPhoto(int width, int height, int channels, int flatColumns = 0) {
    // Samples are pushed pixel by pixel and channel by channel in row-major order, so value c of
    // pixel (x, y) ends up at (y * width + x) * channels + c.
    PhotoSamples photo{width, height, channels, {}};
    // The seed depends only on width and channels, so two photos of the same width and channel
    // count get the same noise, run after run.
    std::mt19937 random(static_cast<unsigned>(width * 31 + channels));
    std::normal_distribution<double> noise(0.0, 6.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // A channel counts as alpha when its index equals colourChannels(). Alpha gets 200
                // plus x mod 50 and no noise. A colour value at x = 128 of 256 in channel 2 starts
                // at 60 + 50 + 80 = 190 before its noise is added, which has a standard deviation
                // of 6.
                const bool alpha = c == photo.colourChannels();
                double value = alpha ? 200.0 + (x % 50) : 60.0 + 100.0 * x / width + 40.0 * c;
                if (!alpha && x >= flatColumns) {
                    value += noise(random);
                }
                // Clamping before the cast keeps noisy values from wrapping: 262 becomes 255
                // rather than 6.
                photo.samples.push_back(static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0)));
            }
        }
    }
    return photo;
}

// The capacity is exactly the text's length, so the append fills the buffer with nothing to spare.
SecretBytes secret(std::string_view text) {
    SecretBytes bytes(text.size());
    bytes.append(text);
    return bytes;
}

// Never asks to stop, so hiding and revealing always run to their end.
struct Endless : PhotoProgress {
    bool carryOn(std::size_t, std::size_t) override { return true; }
};

struct Hidden {
    PhotoSamples photo;
    Status status;
};

// The photo is taken by value and returned in Hidden, so the caller's cover stays as it was and
// tests can compare both, even after a refusal. The message is packed with default content, not as
// a file.
Hidden hide(PhotoSamples photo, std::string_view message, std::string_view passphrase,
            PhotoPayload payload = PhotoPayload::Default) {
    Endless progress;
    const Result<SecretBytes> packed = packPhotoMessage({}, message);
    Status status =
        hideInPhoto(photo, *packed, 1, secret(passphrase), SealSetting::Quick, payload, progress);
    return {std::move(photo), std::move(status)};
}

// Problems from revealing or from unpacking are passed on unchanged, so tests can compare the
// exact Message.
Result<std::string> reveal(const PhotoSamples& photo, std::string_view passphrase) {
    Endless progress;
    const Result<SecretBytes> packed =
        revealFromPhoto(photo, secret(passphrase), SealSetting::Quick, progress);
    if (!packed) {
        return packed.problem();
    }
    const Result<UnpackedPhotoMessage> unpacked = unpackPhotoMessage(*packed);
    if (!unpacked) {
        return unpacked.problem();
    }
    return std::string(unpacked->bytes);
}

class PhotoSealing : public testing::TestWithParam<int> {};

} // namespace

TEST_P(PhotoSealing, RoundTripsMovingNoValueByMoreThanOneAndNoAlpha) {
    const PhotoSamples cover = noisyPhoto(256, 256, GetParam());
    // One byte less than atDefault is the longest message that fits, as the refusal test shows
    // when it asks for one byte more.
    const std::string message(photoRoom(cover).atDefault - 1, 'k');
    const Hidden hidden = hide(cover, message, "rätt lösenfras");
    ASSERT_TRUE(hidden.status) << static_cast<int>(hidden.status.problem().id);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < cover.samples.size(); ++i) {
        const int step = hidden.photo.samples[i] - cover.samples[i];
        ASSERT_LE(std::abs(step), 1) << "sample " << i;
        // With alpha, the alpha value is the last of each pixel's group: index i mod channels
        // equals channels - 1.
        const bool alpha = cover.hasAlpha() && i % static_cast<std::size_t>(GetParam()) ==
                                                   static_cast<std::size_t>(GetParam() - 1);
        ASSERT_FALSE(alpha && step != 0) << "alpha changed at sample " << i;
        changed += step != 0;
    }
    // Few changes: fewer than one in a hundred colour values at the default payload.
    EXPECT_LT(changed, cover.colourValues() / 100);
    const Result<std::string> read = reveal(hidden.photo, "rätt lösenfras");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, message);
}

INSTANTIATE_TEST_SUITE_P(
    ColourTypes, PhotoSealing, testing::Values(1, 2, 3, 4),
    [](const testing::TestParamInfo<int>& channels) {
        // The channel count 1 to 4 picks its name at index param - 1.
        return std::string(std::array{"Grey", "GreyAlpha", "Rgb", "Rgba"}[channels.param - 1]);
    });

// All three cases must give the same PhotoNothingFound answer as a photo that holds nothing, so a
// reveal cannot tell a wrong passphrase or a changed pixel from an empty cover.
TEST(PhotoSealingRefusals, WrongPassphraseNoMessageAndAChangedPixelGiveOneAnswer) {
    const PhotoSamples cover = noisyPhoto(200, 160, 3);
    const Hidden hidden = hide(cover, "Möt mig vid bron klockan sex.", "lösenfras");
    ASSERT_TRUE(hidden.status);
    PhotoSamples changed = hidden.photo;
    for (std::size_t c = 0; c < 3; ++c) {
        // Pixel (100, 80) of a 200-wide RGB photo starts at 3 * 16100 = 48300. A 255 goes down to
        // 254 instead of up, so it stays in range.
        std::uint8_t& value = changed.samples[3 * (80 * 200 + 100) + c];
        value = static_cast<std::uint8_t>(value == 255 ? 254 : value + 1);
    }
    const Message nothing{MessageId::PhotoNothingFound, {}};
    for (const auto& [photo, passphrase] :
         {std::pair{&hidden.photo, "Lösenfras"}, std::pair{&cover, "lösenfras"},
          std::pair{static_cast<const PhotoSamples*>(&changed), "lösenfras"}}) {
        const Result<std::string> read = reveal(*photo, passphrase);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.problem(), nothing);
    }
}

TEST(PhotoSealingRefusals, ALargerMessageIsRefusedWithTheRoomUnlessDetectableIsAsked) {
    const PhotoSamples cover = noisyPhoto(200, 160, 3);
    const PhotoRoom room = photoRoom(cover);
    ASSERT_GT(room.atDefault, 10u);
    const std::string tooLong(room.atDefault, 'x'); // one byte more with its kind
    const Hidden refused = hide(cover, tooLong, "p");
    ASSERT_FALSE(refused.status);
    EXPECT_EQ(refused.status.problem(),
              (Message{MessageId::PhotoMessageDoesNotFit,
                       {std::to_string(room.atDefault), std::to_string(room.atDefault - 1)}}));
    // A refused hide leaves every sample as it was.
    EXPECT_EQ(refused.photo.samples, cover.samples);

    // With the Detectable payload, atMost - 1 bytes fit and one more is refused.
    const std::string most(room.atMost - 1, 'y');
    const Hidden detectable = hide(cover, most, "p", PhotoPayload::Detectable);
    ASSERT_TRUE(detectable.status);
    EXPECT_EQ(*reveal(detectable.photo, "p"), most);
    const Hidden beyond = hide(cover, most + "z", "p", PhotoPayload::Detectable);
    ASSERT_FALSE(beyond.status);
    EXPECT_EQ(beyond.status.problem().id, MessageId::PhotoBeyondLimit);
}

TEST(PhotoSealingRefusals, APhotoTooSmallHasNoRoom) {
    const PhotoSamples tiny = noisyPhoto(100, 100, 3);
    // A 100 by 100 photo has no room at all, so hiding fails and reveal finds nothing.
    EXPECT_EQ(photoRoom(tiny).atMost, 0u);
    EXPECT_FALSE(hide(tiny, "hej", "p").status);
    EXPECT_EQ(reveal(tiny, "p").problem().id, MessageId::PhotoNothingFound);
}

TEST(PhotoCosts, TheBusyHalfTakesTheChanges) {
    // Noise only from column 160 on, so the left half of the 320 columns is flat.
    const PhotoSamples cover = noisyPhoto(320, 200, 3, 160);
    const Hidden hidden = hide(cover, std::string(photoRoom(cover).atDefault - 1, 'm'), "p");
    ASSERT_TRUE(hidden.status);
    std::size_t flat = 0;
    std::size_t busy = 0;
    for (std::size_t i = 0; i < cover.samples.size(); ++i) {
        if (hidden.photo.samples[i] != cover.samples[i]) {
            ((i / 3) % 320 < 160 ? flat : busy) += 1;
        }
    }
    EXPECT_GT(busy, 20 * flat) << busy << " in the busy half, " << flat << " in the flat";
}

TEST(PhotoCosts, OneValueCostsWhatItsBandSays) {
    const PhotoSamples photo = noisyPhoto(40, 30, 3, 20);
    std::vector<float> costs(40 * 30 * 3);
    // The last two arguments are the first row and the row past the end, as the band from 10 to 20
    // below shows.
    hillCosts(photo, 0, 30, costs);
    for (const auto& [x, y, c] : {std::tuple{0, 0, 0}, std::tuple{39, 29, 2}, std::tuple{20, 15, 1},
                                  std::tuple{5, 12, 0}}) {
        // The cost of value c at (x, y) sits at (y * 40 + x) * 3 + c, the same layout as the
        // samples.
        const float band = costs[(y * 40 + x) * 3 + c];
        // Running sums round differently over a band than over one place.
        EXPECT_NEAR(hillCostAt(photo, x, y, c), band, 1e-4 * band);
    }
    std::vector<float> band(40 * 10 * 3);
    hillCosts(photo, 10, 20, band);
    // Row 5 of the band from row 10 is row 15 of the whole, so its cost at column 7, channel 1,
    // must match.
    EXPECT_NEAR(band[(5 * 40 + 7) * 3 + 1], costs[(15 * 40 + 7) * 3 + 1], 1e-5);
    // Flat costs more than busy.
    EXPECT_GT(costs[(15 * 40 + 5) * 3], 10 * costs[(15 * 40 + 35) * 3]);
}

TEST(PhotoMessage, NamesThatLeadOutsideTheFolderAreRefused) {
    for (const std::string& name :
         std::vector<std::string>{"", ".", "..", "../x", "/etc/passwd", "a/b", "rad\nbrytning",
                                  std::string("\x1b[31m"), std::string(256, 'n'), "del\x7f"}) {
        // The content is marked as a file with this name.
        const Result<SecretBytes> packed = packPhotoMessage({true, name}, "innehåll");
        ASSERT_FALSE(packed) << name;
        EXPECT_EQ(packed.problem().id, MessageId::PhotoFileNameRefused);
    }
    for (const std::string& name : std::vector<std::string>{"brev.txt", "..gömd", "bild 1.png",
                                                            "smörgås.pdf", std::string(255, 'n')}) {
        const Result<SecretBytes> packed = packPhotoMessage({true, name}, "innehåll");
        ASSERT_TRUE(packed) << name;
        const Result<UnpackedPhotoMessage> unpacked = unpackPhotoMessage(*packed);
        ASSERT_TRUE(unpacked);
        EXPECT_TRUE(unpacked->content.isFile);
        EXPECT_EQ(unpacked->content.name, name);
        EXPECT_EQ(unpacked->bytes, "innehåll");
    }
}

TEST(PhotoMessage, AStoredNameThatLeadsOutsideIsRefusedOnReading) {
    // As a photo sealed by someone else's program could hold it.
    SecretBytes packed(16);
    // These bytes go straight into the buffer without packPhotoMessage, so the reading check is
    // tested apart from the packing one. The refusal names the stored name.
    packed.append(std::string_view("\x01\x05../ab", 7));
    packed.append("x");
    const Result<UnpackedPhotoMessage> unpacked = unpackPhotoMessage(packed);
    ASSERT_FALSE(unpacked);
    EXPECT_EQ(unpacked.problem(), (Message{MessageId::PhotoFileNameRefused, {"../ab"}}));
}

TEST(PhotoTraces, BlocksOfEightAndFlatAreasAreTold) {
    const PhotoSamples photo = noisyPhoto(256, 192, 3);
    // Plain noise over a gradient shows neither trace.
    EXPECT_EQ(coverTrace(photo), CoverTrace::None);

    // Each 8 x 8 block brought nearer its mean, as coarse quantisation does.
    PhotoSamples blocky = photo;
    // Both 256 and 192 are multiples of 8, so the blocks tile the photo with none left partial.
    for (int by = 0; by < 192; by += 8) {
        for (int bx = 0; bx < 256; bx += 8) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int y = by; y < by + 8; ++y) {
                    for (int x = bx; x < bx + 8; ++x) {
                        sum += photo.samples[(y * 256 + x) * 3 + c];
                    }
                }
                for (int y = by; y < by + 8; ++y) {
                    for (int x = bx; x < bx + 8; ++x) {
                        std::uint8_t& value = blocky.samples[(y * 256 + x) * 3 + c];
                        // Each value moves three quarters of the way to its block's integer mean.
                        // A value of 100 in a block whose mean is 120 becomes (100 + 360) / 4 =
                        // 115.
                        value = static_cast<std::uint8_t>((value + 3 * (sum / 64)) / 4);
                    }
                }
            }
        }
    }
    EXPECT_EQ(coverTrace(blocky), CoverTrace::Jpeg);

    PhotoSamples drawing = photo;
    // Samples are row-major, so this sets the top half of the rows, all channels, to one flat 240.
    for (std::size_t i = 0; i < drawing.samples.size() / 2; ++i) {
        drawing.samples[i] = 240;
    }
    EXPECT_EQ(coverTrace(drawing), CoverTrace::Flat);
}
