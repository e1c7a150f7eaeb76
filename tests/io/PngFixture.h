// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvistra::test {

// A PNG file made by libpng in memory: any colour type, depth and interlacing, its
// rows packed as the file holds them (16-bit samples big-endian, small ones several
// to a byte). A palette file gets a palette of as many colours as its depth allows.
struct PngFixture {
    int width = 1;
    int height = 1;
    int colourType = 2; // PNG_COLOR_TYPE_RGB
    int bitDepth = 8;
    bool interlaced = false;

    std::size_t rowBytes() const;
    std::string encode(const std::vector<std::uint8_t>& rows) const;
};

int channelsOfColourType(int colourType);

// The same bytes for the same seed.
std::vector<std::uint8_t> randomBytes(std::size_t count, unsigned seed);

// A whole chunk: length, type, contents and CRC.
std::string pngChunk(const std::string& type, const std::string& contents);

// The chunks of a PNG file, each whole, up to the end chunk, and whatever follows it.
struct PngChunks {
    std::vector<std::string> chunks;
    std::string after;
};
PngChunks chunksOf(const std::string& file);
std::string chunkType(const std::string& chunk);

// The file as chunks, the signature first and `after` last.
std::string joinChunks(const PngChunks& parts);

} // namespace kvistra::test
