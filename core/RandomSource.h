// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChunksAhead.h"
#include "Colour.h"

#include <cstddef>
#include <span>

namespace kvistra {

// Uniform single-precision numbers 0 <= r < 1. Nothing is ever reseeded: the
// clock would only make the draws guessable.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    virtual float next() = 0;

    // For each colour: red, green and blue character codes drawn in that order.
    // A generator may do the same faster.
    virtual void fillRandomColours(std::span<Colour> colours);
    // The colours of fillRandomColours called on consecutive chunks of `chunk`
    // colours (the last one shorter), handed to `use` in order. A generator may
    // draw the chunks ahead of their use on other threads.
    virtual void fillRandomChunks(std::size_t count, std::size_t chunk, const UseChunk& use);

    // Red and blue drawn first and second around a message byte in green.
    Colour messageColour(int green);
};

} // namespace kvistra
