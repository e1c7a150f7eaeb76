// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoRows.h"

#include "PngErrors.h"
#include "PngFileSource.h"

#include <cerrno>
#include <csetjmp>
#include <png.h>
#include <utility>
#include <vector>

namespace kvistra {

namespace {

// An interlaced picture above this many bytes is read through once before its
// samples are taken: each pass spreads over all of them, so a file that ends early
// would have touched them all.
constexpr std::uint64_t kReadThroughAbove = std::uint64_t{64} << 20;

std::size_t rowBytesOf(const PhotoSamples& pixels) {
    return static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.channels);
}

// libpng reading the file's rows as stored, every transformation off.
class RowDecoder {
public:
    RowDecoder(int fd, std::string path)
        : source_(fd, std::move(path)) {}
    RowDecoder(const RowDecoder&) = delete;
    RowDecoder& operator=(const RowDecoder&) = delete;
    ~RowDecoder() { close(); }

    // From the start of the file up to its first row.
    Status start(const PngLayout& layout, std::size_t rowBytes) {
        close();
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngJumpOnError,
                                      pngIgnoreWarning);
        if (png_ != nullptr) {
            info_ = png_create_info_struct(png_);
        }
        if (png_ == nullptr || info_ == nullptr) {
            return Message{MessageId::CannotOpenFile, {source_.path()}, ENOMEM};
        }
        if (!readInfo()) {
            return source_.problem();
        }
        // The file changed since its layout was read: its rows would not fit.
        if (png_get_image_width(png_, info_) != layout.header.width ||
            png_get_image_height(png_, info_) != layout.header.height ||
            png_get_bit_depth(png_, info_) != layout.header.bitDepth ||
            png_get_color_type(png_, info_) != layout.header.colourType ||
            (png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE) !=
                layout.header.interlaced ||
            png_get_rowbytes(png_, info_) != rowBytes) {
            return Message{MessageId::PictureMalformed, {source_.path()}};
        }
        return Done{};
    }

    bool readRow(std::uint8_t* row) {
        if (setjmp(png_jmpbuf(png_))) {
            return false;
        }
        png_read_row(png_, row, nullptr);
        return true;
    }

    // The chunks after the rows, up to the end chunk.
    bool readEnd() {
        if (setjmp(png_jmpbuf(png_))) {
            return false;
        }
        png_read_end(png_, nullptr);
        return true;
    }

    Message problem() const { return source_.problem(); }

private:
    bool readInfo() {
        if (setjmp(png_jmpbuf(png_))) {
            return false;
        }
        source_.attach(png_);
        // The size was judged by its memory already.
        png_set_user_limits(png_, 0x7FFFFFFF, 0x7FFFFFFF);
        // Every chunk but the pixels' own is kept as bytes: libpng need not read it.
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_read_info(png_, info_);
        if (png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE) {
            png_set_interlace_handling(png_);
        }
        png_read_update_info(png_, info_);
        return true;
    }

    void close() {
        if (png_ != nullptr) {
            png_destroy_read_struct(&png_, &info_, nullptr);
        }
    }

    PngFileSource source_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// Every row of every pass through one row's memory, to find where the file gives out.
Status readThrough(RowDecoder& decoder, const PngLayout& layout, std::size_t rowBytes) {
    if (Status started = decoder.start(layout, rowBytes); !started) {
        return started;
    }
    std::vector<std::uint8_t> row(rowBytes);
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
        for (std::uint32_t y = 0; y < layout.header.height; ++y) {
            if (!decoder.readRow(row.data())) {
                return decoder.problem();
            }
        }
    }
    return decoder.readEnd() ? Status(Done{}) : Status(decoder.problem());
}

} // namespace

Status readPhotoRows(int fd, const std::string& path, const PngLayout& layout,
                     PhotoSamples& pixels) {
    const std::size_t rowBytes = rowBytesOf(pixels);
    const std::size_t height = layout.header.height;
    RowDecoder decoder(fd, path);
    if (layout.header.interlaced && rowBytes * height > kReadThroughAbove) {
        if (Status through = readThrough(decoder, layout, rowBytes); !through) {
            return through;
        }
    }
    if (Status started = decoder.start(layout, rowBytes); !started) {
        return started;
    }
    std::vector<std::uint8_t>& samples = pixels.samples;
    if (layout.header.interlaced) {
        // Each pass adds its pixels to the rows the earlier ones began.
        samples.assign(rowBytes * height, 0);
        for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
            for (std::size_t y = 0; y < height; ++y) {
                if (!decoder.readRow(samples.data() + y * rowBytes)) {
                    return decoder.problem();
                }
            }
        }
    } else {
        // Reserved memory is not yet touched: a row's pages are once it is read.
        samples.reserve(rowBytes * height);
        for (std::size_t y = 0; y < height; ++y) {
            samples.resize(samples.size() + rowBytes);
            if (!decoder.readRow(samples.data() + y * rowBytes)) {
                return decoder.problem();
            }
        }
    }
    return decoder.readEnd() ? Status(Done{}) : Status(decoder.problem());
}

} // namespace kvistra
