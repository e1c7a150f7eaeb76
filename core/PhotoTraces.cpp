// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoTraces.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kvistra {

namespace {

// A JPEG's block edges stand out this much against the other columns and rows.
constexpr double kBlockEdgeRatio = 1.15;
// Share of pixels with no texture at all around them in a drawing or a screenshot.
constexpr double kFlatShare = 0.3;

int valueAt(const PhotoSamples& photo, int x, int y, int channel) {
    return photo.samples[(static_cast<std::size_t>(y) * static_cast<std::size_t>(photo.width) +
                          static_cast<std::size_t>(x)) *
                             static_cast<std::size_t>(photo.channels) +
                         static_cast<std::size_t>(channel)];
}

// The differences between neighbours summed by place in the 8-pixel grid, across
// and down, on the middle colour channel.
bool blockEdges(const PhotoSamples& photo) {
    const int channel = photo.colourChannels() / 2;
    std::array<double, 8> sums{};
    for (int y = 0; y + 1 < photo.height; ++y) {
        for (int x = 0; x + 1 < photo.width; ++x) {
            const int here = valueAt(photo, x, y, channel);
            sums[static_cast<std::size_t>(x % 8)] +=
                std::abs(valueAt(photo, x + 1, y, channel) - here);
            sums[static_cast<std::size_t>(y % 8)] +=
                std::abs(valueAt(photo, x, y + 1, channel) - here);
        }
    }
    std::array<double, 8> sorted = sums;
    std::sort(sorted.begin(), sorted.end());
    const double usual = (sorted[3] + sorted[4]) / 2.0;
    return usual > 0.0 && sorted[7] > kBlockEdgeRatio * usual;
}

bool mostlyFlat(const PhotoSamples& photo) {
    std::size_t flat = 0;
    std::size_t inside = 0;
    for (int y = 1; y + 1 < photo.height; ++y) {
        for (int x = 1; x + 1 < photo.width; ++x) {
            ++inside;
            bool same = true;
            for (int c = 0; c < photo.colourChannels() && same; ++c) {
                const int centre = valueAt(photo, x, y, c);
                same = valueAt(photo, x - 1, y, c) == centre &&
                       valueAt(photo, x + 1, y, c) == centre &&
                       valueAt(photo, x, y - 1, c) == centre &&
                       valueAt(photo, x, y + 1, c) == centre;
            }
            flat += same;
        }
    }
    return inside > 0 && static_cast<double>(flat) > kFlatShare * static_cast<double>(inside);
}

} // namespace

CoverTrace coverTrace(const PhotoSamples& photo) {
    if (mostlyFlat(photo)) {
        return CoverTrace::Flat;
    }
    return blockEdges(photo) ? CoverTrace::Jpeg : CoverTrace::None;
}

} // namespace kvistra
