// SPDX-License-Identifier: GPL-3.0-or-later
#include "HugePictures.h"

#include "BmpFixture.h"

#include <zlib.h>

namespace kvistra::test {

namespace {

// Returns the four bytes of value, most significant first, which is how PNG stores numbers; for
// example, 300 becomes 00 00 01 2C.
std::string bigEndian(std::uint32_t value) {
    std::string bytes;
    for (const int shift : {24, 16, 8, 0}) {
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
    return bytes;
}

// A PNG chunk holds the length of data alone, then the type and data, then a CRC-32 over the type
// and data only.
std::string pngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong crc =
        ::crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return bigEndian(static_cast<std::uint32_t>(data.size())) + body +
           bigEndian(static_cast<std::uint32_t>(crc));
}

} // namespace

std::string pngWithoutItsRows(std::uint32_t width, std::uint32_t height, bool interlaced,
                              bool cut) {
    // Holds the 13 bytes of IHDR: width, height, bit depth 8, colour type 2 (RGB), compression 0,
    // filter 0, and the interlace flag.
    const std::string header = bigEndian(width) + bigEndian(height) +
                               std::string("\x08\x02\x00\x00", 4) +
                               static_cast<char>(interlaced ? 1 : 0);
    // The 300 zero bytes of rows are far fewer than the three bytes a pixel, plus a filter byte a
    // row, that the header claims.
    const std::string rows(300, '\0');
    std::string packed(::compressBound(static_cast<uLong>(rows.size())), '\0');
    uLongf packedSize = packed.size();
    ::compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
               reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    const std::string data = pngChunk("IDAT", packed);
    // When cut is set, only the first half of the IDAT chunk is kept and IEND is left out.
    // Otherwise the whole IDAT is followed by IEND.
    return std::string("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) +
           (cut ? data.substr(0, data.size() / 2) : data + pngChunk("IEND", ""));
}

// Uses BMP's 8-bit run-length coding (compression 1): pairs of a count and a palette index, with
// 0,0 ending a row. At side 30000: 117 runs of 255 make 29835 pixels and a run of 165 makes the
// rest, so a row is 117*2 + 4 = 238 bytes.
std::vector<std::uint8_t> runLengthBitmap(int side, bool broken) {
    // Runs of 255 pixels and the rest, then the end of the row.
    std::vector<std::uint8_t> row;
    for (int i = 0; i < side / 255; ++i) {
        row.insert(row.end(), {255, 0});
    }
    row.insert(row.end(), {static_cast<std::uint8_t>(side % 255), 0, 0, 0});
    std::vector<std::uint8_t> runs;
    runs.reserve(row.size() * static_cast<std::size_t>(side));
    for (int y = 0; y < side; ++y) {
        runs.insert(runs.end(), row.begin(), row.end());
    }
    // Changes the final 0,0 into 0,1, which is the code that ends the bitmap.
    runs.back() = 1; // the last end of row ends the picture
    if (broken) {
        // This is the first count of the third row. A count of 0 there, with the 0 index after it,
        // reads as an end of row before any pixel.
        runs[2 * row.size()] = 0; // a run of none: the row's end code, too soon
    }
    return BmpFixture{.width = side,
                      .height = side,
                      .bitsPerPixel = 8,
                      .compression = 1,
                      .coloursUsed = 1,
                      .palette = {kWhite},
                      .runs = std::move(runs)}
        .build();
}

} // namespace kvistra::test
