// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngReader.h"

#include "PngErrors.h"
#include "PngFileSource.h"
#include "core/Capacity.h"
#include "core/MemoryBudget.h"

#include <cerrno>
#include <csetjmp>
#include <png.h>
#include <utility>
#include <vector>

namespace kvistra {

struct PngReader::State {
    State(FileDescriptor opened, std::string path)
        : file(std::move(opened))
        , source(file.get(), std::move(path)) {}

    FileDescriptor file;
    PngFileSource source;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    int next = 0;
    Crc crc = Crc::Usual;

    ~State() { close(); }
    void close() {
        if (png != nullptr) {
            png_destroy_read_struct(&png, &info, nullptr);
        }
    }
    const std::string& path() const { return source.path(); }
    // What went wrong, once libpng has given up.
    Message problem() const { return source.problem(); }
};

namespace {

// The header, and the conversions that make every kind of file Image's rows.
bool readHeader(PngReader::State& state) {
    if (setjmp(png_jmpbuf(state.png))) {
        return false;
    }
    state.source.attach(state.png);
    if (state.crc == PngReader::Crc::Strict) {
        png_set_crc_action(state.png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    }
    // Our own limit is checked below, with our own message.
    png_set_user_limits(state.png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(state.png, state.info);
    png_set_expand(state.png);
    png_set_scale_16(state.png);
    png_set_strip_alpha(state.png);
    png_set_gray_to_rgb(state.png);
    png_set_bgr(state.png);
    if (png_get_interlace_type(state.png, state.info) != PNG_INTERLACE_NONE) {
        png_set_interlace_handling(state.png);
    }
    png_read_update_info(state.png, state.info);
    return true;
}

bool readEnd(png_structp png) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_end(png, nullptr);
    return true;
}

bool readRow(png_structp png, std::uint8_t* row) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_row(png, row, nullptr);
    return true;
}

Status start(PngReader::State& state) {
    state.close();
    state.next = 0;
    state.png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngJumpOnError, pngIgnoreWarning);
    if (state.png != nullptr) {
        state.info = png_create_info_struct(state.png);
    }
    if (state.png == nullptr || state.info == nullptr) {
        return Message{MessageId::CannotOpenFile, {state.path()}, ENOMEM};
    }
    if (!readHeader(state)) {
        return state.problem();
    }
    const png_uint_32 width = png_get_image_width(state.png, state.info);
    const png_uint_32 height = png_get_image_height(state.png, state.info);
    if (width > static_cast<png_uint_32>(kLongestSide) ||
        height > static_cast<png_uint_32>(kLongestSide)) {
        return Message{MessageId::PictureTooLarge,
                       {state.path(), std::to_string(width), std::to_string(height)}};
    }
    state.width = static_cast<int>(width);
    state.height = static_cast<int>(height);
    state.interlaced = png_get_interlace_type(state.png, state.info) != PNG_INTERLACE_NONE;
    return Done{};
}

// Pictures up to this many bytes are held while their rows are read, damaged or not.
constexpr std::uint64_t kReadThroughAbove = std::uint64_t{64} << 20;

// Every row, of every pass, through one row's memory: the file is read to the end of
// its rows without the picture, to find where they run out.
Status readRowsThrough(PngReader::State& state) {
    std::vector<std::uint8_t> row(Image::strideFor(state.width));
    const int passes = state.interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < state.height; ++y) {
            if (!readRow(state.png, row.data())) {
                return state.problem();
            }
        }
    }
    return Done{};
}

} // namespace

bool PngReader::hasSignature(std::span<const std::uint8_t> head) {
    return head.size() >= 8 && png_sig_cmp(head.data(), 0, 8) == 0;
}

Result<PngReader> PngReader::open(FileDescriptor file, std::string path, Crc crc) {
    auto state = std::make_unique<State>(std::move(file), std::move(path));
    state->crc = crc;
    if (Status started = start(*state); !started) {
        return started.problem();
    }
    return PngReader(std::move(state));
}

PngReader::PngReader(std::unique_ptr<State> state)
    : state_(std::move(state)) {}
PngReader::PngReader(PngReader&&) noexcept = default;
PngReader& PngReader::operator=(PngReader&&) noexcept = default;
PngReader::~PngReader() = default;

int PngReader::width() const {
    return state_->width;
}

int PngReader::height() const {
    return state_->height;
}

bool PngReader::interlaced() const {
    return state_->interlaced;
}

const std::string& PngReader::path() const {
    return state_->path();
}

int PngReader::nextRow() const {
    return state_->next;
}

Status PngReader::readNextRow(std::span<std::uint8_t> row) {
    if (state_->interlaced || state_->next >= state_->height ||
        row.size() < static_cast<std::size_t>(state_->width) * 3) {
        return Message{MessageId::PictureMalformed, {state_->path()}};
    }
    if (!readRow(state_->png, row.data())) {
        return state_->problem();
    }
    ++state_->next;
    return Done{};
}

Status PngReader::rewind() {
    return start(*state_);
}

Status PngReader::readToEnd() {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(state_->width) * 3);
    while (state_->next < state_->height) {
        if (Status read = readNextRow(row); !read) {
            return read;
        }
    }
    if (!readEnd(state_->png)) {
        return state_->problem();
    }
    // Nothing after the end chunk.
    if (!state_->source.readToTheEnd()) {
        return Message{MessageId::PictureMalformed, {state_->path()}};
    }
    return Done{};
}

Result<Image> PngReader::readWhole() {
    // A few hundred bytes can claim gigabytes of picture: the rows of a large one are
    // read through once first, so that a damaged file is refused where they run out,
    // before the picture's memory is asked for or taken. A small one is read once.
    const std::uint64_t bytes = Image::bytesFor(state_->width, state_->height);
    const bool large = bytes > kReadThroughAbove;
    if (large || state_->next != 0) {
        if (Status rewound = rewind(); !rewound) {
            return rewound.problem();
        }
    }
    if (large) {
        if (Status rows = readRowsThrough(*state_); !rows) {
            return rows.problem();
        }
        if (Status rewound = rewind(); !rewound) {
            return rewound.problem();
        }
    }
    if (const Status fits =
            checkPictureMemory(state_->path(), state_->width, state_->height, bytes);
        !fits) {
        return fits.problem();
    }
    Image image(state_->width, state_->height);
    // Each pass of an interlaced file adds its pixels to the rows the earlier ones began.
    const int passes = state_->interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < state_->height; ++y) {
            if (!readRow(state_->png, image.row(y).data())) {
                return state_->problem();
            }
        }
    }
    state_->next = state_->height;
    return image;
}

} // namespace kvistra
