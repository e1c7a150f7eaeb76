// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/RandomSource.h"

#include <vector>

namespace kvistra::test {

// Draws a fixed cycle of numbers and counts the random pixels filled, so tests
// know every channel and which draw made it.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<float> cycle = {0.0f})
        : cycle_(std::move(cycle)) {}
    float next() override { return cycle_[draws++ % cycle_.size()]; }
    void fillRandomColours(std::span<Colour> colours) override {
        randomPixels += colours.size();
        RandomSource::fillRandomColours(colours);
    }

    // The number the `draw`th call of next() gives.
    float drawn(std::size_t draw) const { return cycle_[draw % cycle_.size()]; }

    std::size_t draws = 0;
    std::size_t randomPixels = 0;

private:
    std::vector<float> cycle_;
};

} // namespace kvistra::test
