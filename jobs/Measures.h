// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeyChecks.h"
#include "core/Colour.h"
#include "core/ColourSplit.h"
#include "core/KeyNumbers.h"
#include "core/Result.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kvistra::jobs {

// capacity: the room of a picture, or of a size, from a key.
struct CapacityRequest {
    std::optional<std::string> picture; // measured without being held
    Size size;                          // without a picture
    KeyNumber xKey;                     // read by the encoder's rule, as hide reads them
    KeyNumber yKey;
    bool sealed = false;
};

struct Capacity {
    Size size;
    KeyPosition key;
    std::int64_t room = 0;
    std::int64_t fits = 0; // characters, sealed ones when asked
};

// KeyOutsideGrid for a key outside the picture.
Result<Capacity> capacity(const CapacityRequest& request);

// inspect: one pixel of a picture.
struct PixelRequest {
    std::string picture;
    KeyNumber x; // read by the decoder's rule
    KeyNumber y;
};

struct Pixel {
    KeyPosition at;
    Colour colour = 0;
    ColourChannels channels;
};

// KeyOutsideGrid for a pixel outside the picture; a picture cut short before it,
// whose pixel is not known.
Result<Pixel> inspect(const PixelRequest& request);

} // namespace kvistra::jobs
