// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngLayout.h"

#include "FileDescriptor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>
#include <zlib.h>

namespace kvistra {

namespace {

// The eight-byte signature that every PNG file begins with, as the PNG standard defines it.
constexpr std::array<std::uint8_t, kPngSignatureBytes> kSignature = {0x89, 'P',  'N',  'G',
                                                                     '\r', '\n', 0x1A, '\n'};
// The largest chunk length, width and height that the PNG standard allows, 2^31 - 1.
constexpr std::uint32_t kLongestChunk = 0x7FFFFFFF;
// The signature (8), the header's length and type (8), width and height (8), then depth, colour
// type, compression and filter at 24 to 27 put the interlace byte at 28 and the header's CRC at
// 29.
constexpr std::size_t kInterlaceAt = 28;
constexpr std::size_t kHeaderCrcAt = 29;

std::uint32_t bigEndian(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// The CRC of a chunk's type and contents, which start 4 bytes into it.
std::uint32_t chunkCrc(const std::uint8_t* chunk, std::uint32_t length) {
    // For the header chunk, a length of 13 gives a CRC over 17 bytes: the type "IHDR" and its 13
    // data bytes.
    return static_cast<std::uint32_t>(::crc32(0, chunk + 4, length + 4));
}

// The depths the PNG standard allows for each colour type: 0 greyscale, 2 truecolour, 3 indexed, 4
// greyscale with alpha, 6 truecolour with alpha. Any other colour type is refused.
bool depthAllowed(int colourType, int depth) {
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

bool isChunkType(const std::uint8_t* type) {
    return std::all_of(type, type + 4, [](std::uint8_t c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// Chunks' first 8 bytes (length and type), read through a window of the file so that
// a file of many small chunks takes few reads.
class ChunkHeads {
public:
    explicit ChunkHeads(int fd)
        : fd_(fd)
        , window_(std::size_t{64} * 1024) {}

    // The bytes at offset, fewer than 8 only where the file ends.
    FileRead at(std::uint64_t offset, std::array<std::uint8_t, 8>& head) {
        // The window is reloaded when the offset lies before it or its 8 bytes run past what was
        // filled: with a window at 0 holding 65536 bytes, offset 65530 needs bytes up to 65538, so
        // the window is read again from 65530.
        if (offset < start_ || offset + head.size() > start_ + filled_) {
            const FileRead got = readAt(fd_, window_.data(), window_.size(), offset);
            if (!got.ok()) {
                return got;
            }
            start_ = offset;
            filled_ = got.bytes;
        }
        // Here start_ <= offset, and offset lies in the window unless the file ends first.
        const auto count = static_cast<std::size_t>(
            std::min<std::uint64_t>(head.size(), start_ + filled_ - offset));
        std::memcpy(head.data(), window_.data() + (offset - start_), count);
        return {count, 0};
    }

private:
    int fd_;
    std::vector<std::uint8_t> window_;
    std::uint64_t start_ = 0;
    std::size_t filled_ = 0;
};

// The chunks after the header, up to the end chunk.
Status readChunks(int fd, const std::string& path, PngLayout& layout) {
    ChunkHeads heads(fd);
    std::array<std::uint8_t, 8> head{};
    bool imageDataEnded = false;
    for (std::uint64_t offset = kPngStartBytes;;) {
        const FileRead got = heads.at(offset, head);
        if (!got.ok()) {
            return Message{MessageId::CannotOpenFile, {path}, got.systemError};
        }
        if (got.bytes < head.size()) {
            return Message{MessageId::PictureTruncated, {path}};
        }
        const std::uint32_t length = bigEndian(head.data());
        if (length > kLongestChunk || !isChunkType(head.data() + 4)) {
            return Message{MessageId::PictureMalformed, {path}};
        }
        // Each chunk takes 12 bytes beyond its data (length, type and CRC), so every step advances
        // by at least 12, and the scan, bounded by the file's size, always ends.
        const std::uint64_t end = offset + 12 + length;
        if (end > layout.fileSize) {
            return Message{MessageId::PictureTruncated, {path}};
        }
        const auto type = std::string_view(reinterpret_cast<const char*>(head.data() + 4), 4);
        if (type == "IDAT") {
            if (imageDataEnded) {
                return Message{MessageId::PictureMalformed, {path}};
            }
            // imageDataEnd stays 0 until the first image data chunk, whose end is at least 12, so
            // 0 marks that none has been seen yet.
            if (layout.imageDataEnd == 0) {
                layout.imageDataStart = offset;
            }
            layout.imageDataEnd = end;
            layout.compressedBytes += length;
        } else {
            // Set once any chunk follows image data, so image data chunks must run consecutively:
            // IDAT, tEXt, IDAT is malformed.
            imageDataEnded = layout.imageDataEnd != 0;
            if (type == "IHDR") {
                return Message{MessageId::PictureMalformed, {path}};
            }
            if (type == "IEND") {
                return imageDataEnded ? Status(Done{})
                                      : Status(Message{MessageId::PictureMalformed, {path}});
            }
        }
        offset = end;
    }
}

} // namespace

std::optional<PngHeader> pngHeaderOf(std::span<const std::uint8_t> start) {
    if (start.size() < kPngStartBytes ||
        !std::equal(kSignature.begin(), kSignature.end(), start.begin())) {
        return std::nullopt;
    }
    const std::uint8_t* chunk = start.data() + kPngSignatureBytes;
    // The header chunk must come first, with length 13 and a matching CRC; anything else is not
    // taken for a PNG header.
    if (bigEndian(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0 ||
        bigEndian(start.data() + kHeaderCrcAt) != chunkCrc(chunk, 13)) {
        return std::nullopt;
    }
    PngHeader header;
    header.width = bigEndian(chunk + 8);
    header.height = bigEndian(chunk + 12);
    header.bitDepth = chunk[16];
    header.colourType = chunk[17];
    const int compression = chunk[18];
    const int filter = chunk[19];
    const int interlace = chunk[20];
    header.interlaced = interlace == 1;
    // Zero or oversized dimensions, a depth the colour type does not allow, and any compression,
    // filter or interlace method beyond those the standard defines all refuse the header.
    if (header.width == 0 || header.width > kLongestChunk || header.height == 0 ||
        header.height > kLongestChunk || !depthAllowed(header.colourType, header.bitDepth) ||
        compression != 0 || filter != 0 || interlace > 1) {
        return std::nullopt;
    }
    return header;
}

void setPngInterlace(std::span<std::uint8_t> start, bool interlaced) {
    std::uint8_t* chunk = start.data() + kPngSignatureBytes;
    // start must hold the whole checked start of the file. After the interlace byte changes, the
    // header's CRC is recomputed and stored big-endian, its highest byte at 29 and its lowest at
    // 32.
    start[kInterlaceAt] = interlaced ? 1 : 0;
    const std::uint32_t crc = chunkCrc(chunk, 13);
    for (int i = 0; i < 4; ++i) {
        start[kHeaderCrcAt + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
}

Result<PngLayout> readPngLayout(int fd, const std::string& path) {
    struct stat info {};
    // The size taken here bounds every chunk found below, so the file is judged as it stood at
    // this moment.
    if (::fstat(fd, &info) != 0) {
        return Message{MessageId::CannotOpenFile, {path}, errno};
    }
    std::array<std::uint8_t, kPngStartBytes> start{};
    const FileRead got = readAt(fd, start.data(), start.size(), 0);
    if (!got.ok()) {
        return Message{MessageId::CannotOpenFile, {path}, got.systemError};
    }
    if (got.bytes < start.size()) {
        return Message{MessageId::PictureTruncated, {path}};
    }
    const std::optional<PngHeader> header = pngHeaderOf(start);
    if (!header) {
        // A short start is PictureTruncated, but a full start that is not a valid PNG header is
        // PictureMalformed.
        return Message{MessageId::PictureMalformed, {path}};
    }
    PngLayout layout;
    layout.header = *header;
    layout.fileSize = static_cast<std::uint64_t>(info.st_size);
    if (Status chunks = readChunks(fd, path, layout); !chunks) {
        return chunks.problem();
    }
    return layout;
}

} // namespace kvistra
