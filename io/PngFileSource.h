// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Message.h"

#include <cstddef>
#include <cstdint>
#include <png.h>
#include <string>
#include <vector>

namespace kvistra {

// An open file's bytes handed to libpng from its start through a buffer of our own,
// so that what stopped libpng (the file's end, or a failed read) can be told in our
// words afterwards. The file is not owned.
class PngFileSource {
public:
    PngFileSource(int fd, std::string path);

    // libpng reads through this source from the start of the file.
    void attach(png_structp png);
    // What went wrong, once libpng has given up: CannotOpenFile {path} with the read's
    // system error, PictureTruncated {path} at the file's end, PictureMalformed {path}
    // for anything libpng itself refused.
    Message problem() const;
    // Whether libpng has read the file up to its end and no further byte follows.
    bool readToTheEnd() const;

    const std::string& path() const { return path_; }

private:
    static void read(png_structp png, png_bytep out, png_size_t length);

    int fd_;
    std::string path_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t offset_ = 0; // of the byte after the buffer's
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    bool endOfFile_ = false;
    int readError_ = 0;
};

} // namespace kvistra
