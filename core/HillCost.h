// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhotoSamples.h"

#include <span>

namespace kvistra {

// What a ±1 change of each colour value costs in detectability, by the HILL rule:
// a high-pass residual, spread over 3 x 3 and inverted, then spread over 15 x 15.
// Busy texture costs little, flat areas and clean edges much. Each colour channel is
// its own plane; the picture's edges are mirrored.

// Rows a band's costs read beyond it, above and below.
inline constexpr int kHillReach = 9;

// The costs of the colour values of rows [firstRow, endRow), in the order the
// samples hold them (alpha left out): (endRow - firstRow) * width * colourChannels.
void hillCosts(const PhotoSamples& photo, int firstRow, int endRow, std::span<float> costs);

// The cost of one colour value, as hillCosts gives it.
float hillCostAt(const PhotoSamples& photo, int x, int y, int channel);

} // namespace kvistra
