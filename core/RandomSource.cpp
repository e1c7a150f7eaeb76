// SPDX-License-Identifier: GPL-3.0-or-later
#include "RandomSource.h"

#include "CharacterSet.h"

namespace kvistra {

// Each colour takes three draws from next(), and the order of those draws fixes the whole stream.
void RandomSource::fillRandomColours(std::span<Colour> colours) {
    for (Colour& colour : colours) {
        const int red = randomCharacterCode(next());
        const int green = randomCharacterCode(next());
        const int blue = randomCharacterCode(next());
        colour = makeColour(red, green, blue);
    }
}

void RandomSource::fillRandomChunks(std::size_t count, std::size_t chunk, const UseChunk& use) {
    // The chunks are made through makeChunksInTurn, and the chunk index is ignored because every
    // draw comes from the one stream.
    makeChunksInTurn(
        count, chunk,
        [this](std::size_t, std::span<Colour> colours) { fillRandomColours(colours); }, use);
}

Colour RandomSource::messageColour(int green) {
    // Green is given, so only two draws are taken: red first, then blue.
    const int red = randomCharacterCode(next());
    const int blue = randomCharacterCode(next());
    return makeColour(red, green, blue);
}

} // namespace kvistra
