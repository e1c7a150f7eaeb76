// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhotoLayout.h"
#include "PhotoSamples.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kvistra {

// How far the work on a photo's bands has come; false stops it. Called on the
// thread that started the work.
class PhotoProgress {
public:
    virtual ~PhotoProgress() = default;
    virtual bool carryOn(std::size_t bandsDone, std::size_t bands) = 0;
};

struct PhotoSeeds {
    LayoutSeed header; // from the passphrase alone
    LayoutSeed body;   // from the derived key
};

enum class EmbedOutcome {
    Done,
    Stopped, // by the progress; the photo is as it was
    NoWay,   // the header's elements left a band no way to carry its bits
};

// Writes the header's and the body's bits into the photo's least significant bits,
// each colour value changed by at most one, where the texture hides it best.
EmbedOutcome embedInPhoto(PhotoSamples& photo, const PhotoSeeds& seeds,
                          std::span<const std::uint8_t, kPhotoHeaderBytes> header,
                          std::span<const std::uint8_t> body, PhotoProgress& progress);

// The header's bytes as the photo holds them for this seed: random to anyone else.
std::array<std::uint8_t, kPhotoHeaderBytes> readPhotoHeader(const PhotoSamples& photo,
                                                            const LayoutSeed& header);
// The body's bytes; empty when stopped.
std::vector<std::uint8_t> readPhotoBody(const PhotoSamples& photo, const LayoutSeed& body,
                                        std::size_t bytes, PhotoProgress& progress);

} // namespace kvistra
