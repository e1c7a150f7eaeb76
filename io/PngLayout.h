// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kvistra {

// The fields of a PNG file's header chunk (IHDR).
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0; // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    bool interlaced = false;
};

// The signature, 8 bytes, and the header chunk that must follow it: 4 bytes of
// length, 4 of type, 13 of fields and 4 of CRC.
inline constexpr std::size_t kPngSignatureBytes = 8;
inline constexpr std::size_t kPngStartBytes = kPngSignatureBytes + 25;

// The header a file starts with (its signature and header chunk), when they are
// sound: the CRC right, the sizes within PNG's bounds and a depth the colour type
// allows.
std::optional<PngHeader> pngHeaderOf(std::span<const std::uint8_t> start);

// The same start with the header's interlace method set as given and its CRC made anew.
void setPngInterlace(std::span<std::uint8_t> start, bool interlaced);

// Where the parts of a PNG file lie: everything before its image data, the image
// data (its IDAT chunks, one after another), and everything after it (the end chunk
// and whatever follows that).
struct PngLayout {
    PngHeader header;
    std::uint64_t imageDataStart = 0;  // the first IDAT chunk's offset
    std::uint64_t imageDataEnd = 0;    // just past the last
    std::uint64_t compressedBytes = 0; // the IDAT chunks' contents together
    std::uint64_t fileSize = 0;
};

// The layout of the open file, which starts with the PNG signature, found from the
// chunks' lengths and types alone (the image data is not read). PictureTruncated
// {path} when a chunk runs past the end of the file or the end chunk never comes;
// PictureMalformed {path} for an unsound header, a chunk of an impossible length or
// type, or image data missing or broken by other chunks; CannotOpenFile {path} when
// the file cannot be read.
Result<PngLayout> readPngLayout(int fd, const std::string& path);

} // namespace kvistra
