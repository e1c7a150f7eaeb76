// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngFixture.h"

#include <png.h>
#include <random>
#include <stdexcept>
#include <zlib.h>

namespace kvistra::test {

namespace {

const std::string kSignature("\x89PNG\r\n\x1A\n", 8);

// Writes the value most significant byte first, as PNG lengths and CRCs are stored: 13 gives the
// bytes 00 00 00 0D.
std::string bigEndian(std::uint32_t value) {
    std::string bytes;
    for (const int shift : {24, 16, 8, 0}) {
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
    return bytes;
}

// Reads the four bytes from `at` onward, high byte first. Because `at()` checks bounds, a length
// field cut short by the end of the file throws std::out_of_range instead of reading past it.
std::uint32_t readBigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes.at(at + i));
    }
    return value;
}

// The libpng write callback: the I/O pointer is the std::string that `encode` hands to
// png_set_write_fn, so every byte libpng produces is appended to it.
void appendTo(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

// Every write goes straight into the string, so a flush has nothing to do.
void flushNothing(png_structp) {}

} // namespace

// Grey and palette both fall to the default of one sample per pixel; for a palette file that
// sample is the index.
int channelsOfColourType(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// Bits per row, rounded up to whole bytes. Width 3 in 1-bit grey is 3 bits, so 1 byte; width 13 in
// 16-bit RGB is 13·3·16 = 624 bits, so 78 bytes.
std::size_t PngFixture::rowBytes() const {
    const std::size_t bits = static_cast<std::size_t>(width) *
                             static_cast<std::size_t>(channelsOfColourType(colourType)) *
                             static_cast<std::size_t>(bitDepth);
    return (bits + 7) / 8;
}

std::string PngFixture::encode(const std::vector<std::uint8_t>& rows) const {
    // `rows` must hold exactly `height` rows of `rowBytes()` each, packed as the file holds them.
    if (rows.size() != rowBytes() * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("rows of the wrong size");
    }
    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, appendTo, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // `3 << bitDepth` bytes make 2^depth colours of three bytes each; depth 4 gives 48 bytes
        // and 16 colours. The fixed seed 99 gives every palette file of one depth the same
        // palette.
        const std::vector<std::uint8_t> colours = randomBytes(3 << bitDepth, 99);
        for (std::size_t i = 0; i + 2 < colours.size(); i += 3) {
            palette.push_back({colours[i], colours[i + 1], colours[i + 2]});
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_write_info(png, info);
    // Returns 7 passes for Adam7 and 1 otherwise. On each pass every full row is fed again and
    // libpng picks out the pixels that belong to that pass.
    const int passes = png_set_interlace_handling(png);
    std::vector<std::uint8_t> copy = rows; // libpng takes rows as writable
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            png_write_row(png, copy.data() + static_cast<std::size_t>(y) * rowBytes());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

// The low byte of each draw from a generator seeded with `seed`, so a count and seed always give
// the same bytes.
std::vector<std::uint8_t> randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(random() & 0xFF);
    }
    return bytes;
}

// The length field counts only `contents`, while the CRC covers the type and contents but not the
// length.
std::string pngChunk(const std::string& type, const std::string& contents) {
    const std::string body = type + contents;
    const uLong crc =
        ::crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return bigEndian(static_cast<std::uint32_t>(contents.size())) + body +
           bigEndian(static_cast<std::uint32_t>(crc));
}

// Starts after the signature without checking it. Each chunk takes its length plus 12 bytes
// (length, type and CRC), and scanning stops at IEND or at the end of the file.
PngChunks chunksOf(const std::string& file) {
    PngChunks parts;
    std::size_t at = kSignature.size();
    while (at < file.size()) {
        const std::size_t size = std::size_t{readBigEndian(file, at)} + 12;
        // substr clamps a chunk whose length runs past the end, so a damaged length leaves a short
        // last chunk instead of throwing.
        parts.chunks.push_back(file.substr(at, size));
        at += size;
        if (chunkType(parts.chunks.back()) == "IEND") {
            break;
        }
    }
    // `at` can lie beyond the file when the last length overran it; the clamp keeps substr from
    // throwing and leaves `after` empty.
    parts.after = file.substr(std::min(at, file.size()));
    return parts;
}

std::string chunkType(const std::string& chunk) {
    return chunk.substr(4, 4);
}

// Undoes `chunksOf` for any file that starts with the signature, since both the chunks and `after`
// are kept byte for byte.
std::string joinChunks(const PngChunks& parts) {
    std::string file = kSignature;
    for (const std::string& chunk : parts.chunks) {
        file += chunk;
    }
    return file + parts.after;
}

} // namespace kvistra::test
