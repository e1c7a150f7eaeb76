// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoImageData.h"

#include "PngErrors.h"
#include "PngLayout.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <png.h>
#include <string_view>
#include <vector>

namespace kvistra {

namespace {

// Buffered IDAT bytes are written once they reach 1 MiB. The reserve adds 64 KiB so that one call
// running past the threshold seldom reallocates.
constexpr std::size_t kWriteBuffer = std::size_t{1024} * 1024;

// Of what libpng writes, only the IDAT chunks go on, gathered into large writes: the
// signature, header and end chunk written around them are the original file's.
class ImageDataOutput {
public:
    explicit ImageDataOutput(PendingFile& file)
        : file_(file) {
        buffer_.reserve(kWriteBuffer + std::size_t{64} * 1024);
    }

    // False once the file could not be written.
    bool add(const std::uint8_t* data, std::size_t length) {
        // A small state machine. It skips the 8 signature bytes, then alternates between gathering
        // an 8-byte chunk head and passing that chunk's data and CRC, which are kept only for
        // IDAT. Example: IHDR of length 13 gives chunkLeft_ 17, and those bytes are skipped; IDAT
        // of length 8192 keeps its head and 8196 more bytes.
        while (length > 0) {
            if (signatureLeft_ > 0) {
                const std::size_t count = std::min(length, signatureLeft_);
                signatureLeft_ -= count;
                data += count;
                length -= count;
            } else if (chunkLeft_ == 0) {
                takeHead(data, length);
            } else {
                const std::size_t count =
                    static_cast<std::size_t>(std::min<std::uint64_t>(length, chunkLeft_));
                if (keep_) {
                    buffer_.insert(buffer_.end(), data, data + count);
                }
                chunkLeft_ -= count;
                data += count;
                length -= count;
            }
        }
        return buffer_.size() < kWriteBuffer || flush();
    }

    bool flush() {
        // After a failed write, later buffers are dropped, not written. The buffer is cleared
        // either way, and false keeps coming back so libpng is stopped.
        if (written_ && !buffer_.empty()) {
            written_ = file_.write(
                std::string_view(reinterpret_cast<const char*>(buffer_.data()), buffer_.size()));
        }
        buffer_.clear();
        return written_.ok();
    }

    // CannotWriteFile with the write's error, or ENOMEM when libpng gave up.
    Message problem() const { return written_ ? file_.failure(ENOMEM) : written_.problem(); }

private:
    // A chunk's length and type, possibly handed over in pieces.
    void takeHead(const std::uint8_t*& data, std::size_t& length) {
        const std::size_t count = std::min(length, head_.size() - headFilled_);
        std::copy(data, data + count, head_.begin() + static_cast<std::ptrdiff_t>(headFilled_));
        headFilled_ += count;
        data += count;
        length -= count;
        if (headFilled_ < head_.size()) {
            return;
        }
        headFilled_ = 0;
        // PNG stores the chunk length big-endian in the head's first four bytes; the type follows
        // in the next four.
        const std::uint32_t chunkLength = (std::uint32_t{head_[0]} << 24) |
                                          (std::uint32_t{head_[1]} << 16) |
                                          (std::uint32_t{head_[2]} << 8) | std::uint32_t{head_[3]};
        // The sum is 64-bit, so a length of 0xFFFFFFFF plus the CRC cannot wrap.
        chunkLeft_ = std::uint64_t{chunkLength} + 4; // and its CRC
        keep_ = std::string_view(reinterpret_cast<const char*>(head_.data() + 4), 4) == "IDAT";
        if (keep_) {
            // The head goes out with the chunk, so each kept chunk is whole: length, type, data
            // and CRC.
            buffer_.insert(buffer_.end(), head_.begin(), head_.end());
        }
    }

    PendingFile& file_;
    std::vector<std::uint8_t> buffer_;
    Status written_ = Done{};
    std::size_t signatureLeft_ = kPngSignatureBytes;
    std::array<std::uint8_t, 8> head_{};
    std::size_t headFilled_ = 0;
    std::uint64_t chunkLeft_ = 0;
    bool keep_ = false;
};

void writeToOutput(png_structp png, png_bytep data, png_size_t length) {
    auto& output = *static_cast<ImageDataOutput*>(png_get_io_ptr(png));
    if (!output.add(data, length)) {
        // png_error longjmps to the setjmp of whichever step is running: startWriting, writeRow or
        // finishWriting.
        png_error(png, "write");
    }
}

// Nothing to flush here; writePhotoImageData flushes the buffer itself after png_write_end.
void flushNothing(png_structp) {}

int colourTypeOf(int channels) {
    static constexpr std::array<int, 4> kTypes = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA,
                                                  PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
    // Channels 1 to 4 map to grey, grey-alpha, RGB and RGBA. Any other count makes at() throw
    // std::out_of_range.
    return kTypes.at(static_cast<std::size_t>(channels - 1));
}

// libpng's writer, freed however the writing ends.
struct PngWriteStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngWriteStruct() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngJumpOnError,
                                      pngIgnoreWarning);
        if (png != nullptr) {
            info = png_create_info_struct(png);
        }
    }
    PngWriteStruct(const PngWriteStruct&) = delete;
    PngWriteStruct& operator=(const PngWriteStruct&) = delete;
    ~PngWriteStruct() {
        if (png != nullptr) {
            // This also frees info, which may still be null if png_create_info_struct failed.
            png_destroy_write_struct(&png, &info);
        }
    }
};

bool startWriting(const PngWriteStruct& writer, ImageDataOutput& output, const PhotoSamples& pixels,
                  PngCompression compression) {
    // Each step arms its own setjmp, so a longjmp from libpng lands only in a frame that is still
    // live.
    if (setjmp(png_jmpbuf(writer.png))) {
        return false;
    }
    png_set_write_fn(writer.png, &output, writeToOutput, flushNothing);
    // Raises the limits to the PNG maximum of 2^31-1 so that libpng's default width and height
    // limits do not refuse a large photo.
    png_set_user_limits(writer.png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(pixels.width),
                 static_cast<png_uint_32>(pixels.height), 8, colourTypeOf(pixels.channels),
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(writer.png, PNG_FILTER_TYPE_BASE, compression.filters);
    png_set_compression_level(writer.png, compression.level);
    png_set_compression_strategy(writer.png, compression.strategy);
    // Emits the signature and IHDR. The output skips or drops both, since the original head is
    // written instead.
    png_write_info(writer.png, writer.info);
    return true;
}

bool writeRow(png_structp png, const std::uint8_t* row) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // libpng takes the row as writable but only reads it.
    png_write_row(png, const_cast<std::uint8_t*>(row));
    return true;
}

bool finishWriting(png_structp png) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

Status writePhotoImageData(PendingFile& file, const PhotoSamples& pixels,
                           PngCompression compression) {
    // Declared before writer, so it is destroyed after it. Writer holds a pointer to output
    // through png_set_write_fn.
    ImageDataOutput output(file);
    const PngWriteStruct writer;
    if (writer.png == nullptr || writer.info == nullptr) {
        return file.failure(ENOMEM);
    }
    if (!startWriting(writer, output, pixels, compression)) {
        return output.problem();
    }
    // Samples lie row after row. Example: width 4000 with 3 channels gives 12000 bytes a row, and
    // row y starts at y * 12000.
    const std::size_t rowBytes =
        static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.channels);
    for (std::size_t y = 0; y < static_cast<std::size_t>(pixels.height); ++y) {
        if (!writeRow(writer.png, pixels.samples.data() + y * rowBytes)) {
            return output.problem();
        }
    }
    // png_write_end sends the last IDAT and then IEND, which is dropped; flush then writes what is
    // left in the buffer.
    if (!finishWriting(writer.png) || !output.flush()) {
        return output.problem();
    }
    return Done{};
}

} // namespace kvistra
