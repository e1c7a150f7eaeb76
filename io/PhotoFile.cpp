// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoFile.h"

#include "FileDescriptor.h"
#include "PhotoImageData.h"
#include "PhotoRows.h"
#include "PictureFile.h"
#include "PngLayout.h"
#include "core/MemoryBudget.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <png.h>
#include <zlib.h>

namespace kvistra {

namespace {

// Deflate turns no byte into more than 1032 (a match of 258 in two bits); a file
// whose image data could not hold its samples even so is refused before they are
// taken. The margin is for the streams' headers and blocks.
constexpr std::uint64_t kMostInflated = 1100;

Message refused(const std::string& path, const char* why) {
    return {MessageId::PhotoFormatRefused, {path, why}};
}

// Samples of 8 bits, no palette.
std::optional<Message> kindProblem(const PngHeader& header, const std::string& path) {
    if (header.colourType == PNG_COLOR_TYPE_PALETTE) {
        return refused(path, "palette");
    }
    if (header.bitDepth == 16) {
        return refused(path, "depth16");
    }
    if (header.bitDepth < 8) {
        return refused(path, "depthLow");
    }
    return std::nullopt;
}

// Refused by the signature and header alone: anything but PNG, the start of one cut
// short or unsound, or a kind of PNG no photo is hidden in. The kind is told before
// any damage further on.
std::optional<Message> startProblem(int fd, const std::string& path) {
    std::array<std::uint8_t, kPngStartBytes> start{};
    const FileRead got = readAt(fd, start.data(), start.size(), 0);
    if (!got.ok()) {
        return Message{MessageId::CannotOpenFile, {path}, got.systemError};
    }
    static constexpr std::array<std::uint8_t, kPngSignatureBytes> kSignature = {
        0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::size_t signatureBytes = std::min(got.bytes, kSignature.size());
    if (got.bytes == 0 ||
        !std::equal(start.begin(), start.begin() + signatureBytes, kSignature.begin())) {
        return refused(path, "format");
    }
    if (got.bytes < start.size()) {
        return Message{MessageId::PictureTruncated, {path}};
    }
    const std::optional<PngHeader> header = pngHeaderOf(start);
    if (!header) {
        return Message{MessageId::PictureMalformed, {path}};
    }
    return kindProblem(*header, path);
}

int channelsOf(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// The bytes from..to of the file.
Result<std::vector<std::uint8_t>> bytesOf(int fd, const std::string& path, std::uint64_t from,
                                          std::uint64_t to) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(to - from));
    const FileRead got = readAt(fd, bytes.data(), bytes.size(), from);
    if (!got.ok()) {
        return Message{MessageId::CannotOpenFile, {path}, got.systemError};
    }
    if (got.bytes != bytes.size()) {
        return Message{MessageId::PictureTruncated, {path}};
    }
    return bytes;
}

Result<PhotoFile> readLaidOut(int fd, const std::string& path, const PngLayout& layout) {
    PhotoFile photo;
    PhotoSamples& pixels = photo.pixels;
    pixels.width = static_cast<int>(layout.header.width);
    pixels.height = static_cast<int>(layout.header.height);
    pixels.channels = channelsOf(layout.header.colourType);
    photo.interlaced = layout.header.interlaced;
    // Below 2^62 x 4: no overflow.
    const std::uint64_t sampleBytes = std::uint64_t{layout.header.width} * layout.header.height *
                                      static_cast<std::uint64_t>(pixels.channels);
    if (sampleBytes / kMostInflated > layout.compressedBytes) {
        return Message{MessageId::PictureMalformed, {path}};
    }
    const std::uint64_t kept = layout.imageDataStart + (layout.fileSize - layout.imageDataEnd);
    if (Status fits = checkPictureMemory(path, pixels.width, pixels.height, sampleBytes + kept);
        !fits) {
        return fits.problem();
    }
    Result<std::vector<std::uint8_t>> head = bytesOf(fd, path, 0, layout.imageDataStart);
    Result<std::vector<std::uint8_t>> tail =
        bytesOf(fd, path, layout.imageDataEnd, layout.fileSize);
    if (!head || !tail) {
        return head ? tail.problem() : head.problem();
    }
    photo.head = std::move(*head);
    photo.tail = std::move(*tail);
    if (Status rows = readPhotoRows(fd, path, layout, pixels); !rows) {
        return rows.problem();
    }
    return photo;
}

// Whether the samples can stand in for the photo's: the same size and kind as its
// header says.
bool fitsHeader(const PhotoFile& original, const PhotoSamples& changed) {
    const std::optional<PngHeader> header = pngHeaderOf(original.head);
    return header && header->bitDepth == 8 && header->colourType != PNG_COLOR_TYPE_PALETTE &&
           channelsOf(header->colourType) == changed.channels &&
           header->width == static_cast<std::uint32_t>(changed.width) &&
           header->height == static_cast<std::uint32_t>(changed.height) &&
           changed.samples.size() == std::size_t{header->width} * header->height *
                                         static_cast<std::size_t>(changed.channels);
}

} // namespace

Result<PhotoFile> readPhoto(const std::string& path) {
    const Result<FileDescriptor> opened = openRegularFile(path);
    if (!opened) {
        return opened.problem();
    }
    const int fd = opened->get();
    if (std::optional<Message> problem = startProblem(fd, path)) {
        return std::move(*problem);
    }
    const Result<PngLayout> layout = readPngLayout(fd, path);
    if (!layout) {
        return layout.problem();
    }
    return readLaidOut(fd, path, *layout);
}

PngCompression photoCompression() {
    // Measured on 12-megapixel photos (bench/PhotoBench.cpp): level 4 on rows whose
    // filters libpng chooses makes files as small as level 6 where a sensor's noise
    // fills the samples, and 3 % larger on smooth ones in a third of the time.
    return {4, Z_FILTERED, PNG_ALL_FILTERS};
}

Status writePhoto(PendingFile& file, const PhotoFile& original, const PhotoSamples& changed,
                  PngCompression compression) {
    if (!fitsHeader(original, changed)) {
        return file.failure(EINVAL);
    }
    // An interlaced photo comes back without: its rows are written in order, which
    // every reader shows the same.
    std::array<std::uint8_t, kPngStartBytes> start{};
    std::copy_n(original.head.begin(), start.size(), start.begin());
    setPngInterlace(start, false);
    const std::array<ByteSpan, 2> head = {ByteSpan(start),
                                          ByteSpan(original.head).subspan(kPngStartBytes)};
    if (Status written = file.write(head); !written) {
        return written;
    }
    if (Status rows = writePhotoImageData(file, changed, compression); !rows) {
        return rows;
    }
    const std::array<ByteSpan, 1> tail = {ByteSpan(original.tail)};
    return file.write(tail);
}

Status writePhoto(const std::string& path, const PhotoFile& original, const PhotoSamples& changed) {
    if (!isPngPictureName(path)) {
        return Message{MessageId::PhotoOutNotPng, {path}};
    }
    Result<PendingFile> pending = PendingFile::create(path);
    if (!pending) {
        return pending.problem();
    }
    if (Status written = writePhoto(*pending, original, changed); !written) {
        return written;
    }
    return pending->commit();
}

} // namespace kvistra
