// SPDX-License-Identifier: GPL-3.0-or-later
#include "HillCost.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace kvistra {

namespace {

// Keeps flat areas expensive but finite, so that a flat picture still takes a message.
constexpr float kFlatResidual = 0.01f;
// Width of the second averaging square. Together with the residual's 3 x 3 and the first 3 x 3
// spread, this sets how far a cost reads: each of the three trims (size - 1) / 2 from every side,
// 1 + 1 + 7 = 9, which is kHillReach.
constexpr int kWideSpread = 15;

// Reflects an index back into [0, size) with the edge sample repeated, so -1 gives 0 and size
// gives size - 1. It loops because one reflection may not be enough when the reach is wider than
// the picture: for size 4, -9 goes to 8, then -1, then 0.
int mirrored(int i, int size) {
    while (i < 0 || i >= size) {
        i = i < 0 ? -i - 1 : 2 * size - i - 1;
    }
    return i;
}

// A plane of floats, row after row.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    Plane(int w, int h)
        : width(w)
        , height(h)
        , values(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
    // Row-major with no bounds check. Callers keep x in [0, width) and y in [0, height).
    float& at(int x, int y) {
        return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The mean over size x size, for every place the square fits.
Plane spread(Plane& in, int size) {
    Plane across(in.width - size + 1, in.height);
    for (int y = 0; y < in.height; ++y) {
        float sum = 0.0f;
        for (int x = 0; x < in.width; ++x) {
            sum += in.at(x, y);
            // Once the window holds `size` samples, the one leaving on the left is taken back out.
            if (x >= size) {
                sum -= in.at(x - size, y);
            }
            if (x >= size - 1) {
                across.at(x - size + 1, y) = sum;
            }
        }
    }
    Plane out(across.width, in.height - size + 1);
    const float scale = 1.0f / static_cast<float>(size * size);
    for (int x = 0; x < across.width; ++x) {
        float sum = 0.0f;
        for (int y = 0; y < across.height; ++y) {
            sum += across.at(x, y);
            if (y >= size) {
                sum -= across.at(x, y - size);
            }
            if (y >= size - 1) {
                out.at(x, y - size + 1) = sum * scale;
            }
        }
    }
    return out;
}

// The channel's samples around [x0, x1) x [y0, y1), kHillReach beyond on each side.
Plane paddedChannel(const PhotoSamples& photo, int channel, int x0, int x1, int y0, int y1) {
    // Padded by kHillReach on every side so that the three trims leave exactly [x0, x1) x [y0,
    // y1). For a photo 100 wide, the padded plane is 118 wide: the residual leaves 116, the 3 x 3
    // spread 114, and the 15 x 15 spread 100.
    Plane in(x1 - x0 + 2 * kHillReach, y1 - y0 + 2 * kHillReach);
    for (int r = 0; r < in.height; ++r) {
        const std::size_t row =
            static_cast<std::size_t>(mirrored(y0 - kHillReach + r, photo.height)) *
            static_cast<std::size_t>(photo.width);
        for (int c = 0; c < in.width; ++c) {
            const std::size_t pixel =
                row + static_cast<std::size_t>(mirrored(x0 - kHillReach + c, photo.width));
            in.at(c, r) = photo.samples[pixel * static_cast<std::size_t>(photo.channels) +
                                        static_cast<std::size_t>(channel)];
        }
    }
    return in;
}

// |KB residual| for every place its 3 x 3 fits.
Plane residual(Plane& in) {
    // The kernel has -1 at the corners, +2 at the sides and -4 at the centre, and it sums to zero.
    // A flat area of value 100 therefore gives 2·400 - 400 - 400 = 0.
    Plane out(in.width - 2, in.height - 2);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const float corners =
                in.at(x, y) + in.at(x + 2, y) + in.at(x, y + 2) + in.at(x + 2, y + 2);
            const float sides =
                in.at(x + 1, y) + in.at(x, y + 1) + in.at(x + 2, y + 1) + in.at(x + 1, y + 2);
            out.at(x, y) = std::fabs(2.0f * sides - corners - 4.0f * in.at(x + 1, y + 1));
        }
    }
    return out;
}

// The costs of one channel over [x0, x1) x [y0, y1).
Plane channelCosts(const PhotoSamples& photo, int channel, int x0, int x1, int y0, int y1) {
    Plane in = paddedChannel(photo, channel, x0, x1, y0, y1);
    Plane r = residual(in);
    Plane inverse = spread(r, 3);
    for (float& v : inverse.values) {
        // Inverting makes quiet areas expensive. A zero residual costs 1 / 0.01 = 100, while a
        // residual of 10 costs about 0.1.
        v = 1.0f / (v + kFlatResidual);
    }
    return spread(inverse, kWideSpread);
}

} // namespace

// `costs` must hold (endRow - firstRow) * width * colourChannels values. Each channel's plane is
// written into every colours-th slot, so the values of a pixel sit side by side.
void hillCosts(const PhotoSamples& photo, int firstRow, int endRow, std::span<float> costs) {
    const int colours = photo.colourChannels();
    for (int channel = 0; channel < colours; ++channel) {
        Plane plane = channelCosts(photo, channel, 0, photo.width, firstRow, endRow);
        for (int y = 0; y < plane.height; ++y) {
            for (int x = 0; x < plane.width; ++x) {
                const std::size_t element =
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(photo.width) +
                     static_cast<std::size_t>(x)) *
                        static_cast<std::size_t>(colours) +
                    static_cast<std::size_t>(channel);
                costs[element] = plane.at(x, y);
            }
        }
    }
}

float hillCostAt(const PhotoSamples& photo, int x, int y, int channel) {
    // Builds a 19 x 19 neighbourhood around one value. The result therefore matches what hillCosts
    // gives at that place, since both read the same mirrored samples.
    return channelCosts(photo, channel, x, x + 1, y, y + 1).at(0, 0);
}

} // namespace kvistra
