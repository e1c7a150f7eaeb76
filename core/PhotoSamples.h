// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvistra {

// A photo's 8-bit samples as its file holds them, row after row with no padding:
// grey, grey and alpha, red green blue, or red green blue and alpha.
struct PhotoSamples {
    int width = 0;
    int height = 0;
    int channels = 0; // 1 to 4
    std::vector<std::uint8_t> samples;

    bool hasAlpha() const { return channels == 2 || channels == 4; }
    // Alpha carries nothing: a change there would show where the picture is clear.
    int colourChannels() const { return hasAlpha() ? channels - 1 : channels; }
    std::size_t colourValues() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
               static_cast<std::size_t>(colourChannels());
    }
};

} // namespace kvistra
