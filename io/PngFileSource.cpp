// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngFileSource.h"

#include "FileDescriptor.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kvistra {

namespace {

constexpr std::size_t kReadBuffer = std::size_t{64} * 1024;

} // namespace

PngFileSource::PngFileSource(int fd, std::string path)
    : fd_(fd)
    , path_(std::move(path))
    , buffer_(kReadBuffer) {}

void PngFileSource::attach(png_structp png) {
    // Every attach starts over at byte 0 with an empty buffer and no recorded problem, so that one
    // source can feed a fresh libpng struct, as a restarted decoder needs.
    offset_ = 0;
    at_ = end_ = 0;
    endOfFile_ = false;
    readError_ = 0;
    png_set_read_fn(png, this, read);
}

void PngFileSource::read(png_structp png, png_bytep out, png_size_t length) {
    auto& source = *static_cast<PngFileSource*>(png_get_io_ptr(png));
    while (length > 0) {
        if (source.at_ == source.end_) {
            const FileRead got =
                readAt(source.fd_, source.buffer_.data(), source.buffer_.size(), source.offset_);
            if (!got.ok() || got.bytes == 0) {
                (got.ok() ? source.endOfFile_ = true : source.readError_ = got.systemError);
                png_error(png, "read");
            }
            source.offset_ += got.bytes;
            source.at_ = 0;
            source.end_ = got.bytes;
        }
        const std::size_t count = std::min(length, source.end_ - source.at_);
        std::memcpy(out, source.buffer_.data() + source.at_, count);
        source.at_ += count;
        out += count;
        length -= count;
    }
}

Message PngFileSource::problem() const {
    // A failed read outranks the file's end; with neither recorded, libpng refused the bytes
    // themselves.
    if (readError_ != 0) {
        return {MessageId::CannotOpenFile, {path_}, readError_};
    }
    return {endOfFile_ ? MessageId::PictureTruncated : MessageId::PictureMalformed, {path_}};
}

bool PngFileSource::readToTheEnd() const {
    // Bytes still in the buffer mean libpng stopped short of the end; otherwise one more byte is
    // tried at offset_, and a failed read also answers false.
    if (at_ != end_) {
        return false;
    }
    std::uint8_t after = 0;
    const FileRead got = readAt(fd_, &after, 1, offset_);
    return got.ok() && got.bytes == 0;
}

} // namespace kvistra
