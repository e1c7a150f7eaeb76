// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PendingFile.h"
#include "PngWriter.h"
#include "core/PhotoSamples.h"
#include "core/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvistra {

// A photograph read from a PNG file to be written back with new samples, everything
// else in the file as it was.
struct PhotoFile {
    PhotoSamples pixels;
    // The file around its image data, byte for byte: the signature and every chunk
    // before the image data (the header first), and every chunk after it up to the
    // end chunk with anything the file holds past that. The colour profile, gamma,
    // text, Exif, times and chunks no reader knows stay as they were, in their places.
    std::vector<std::uint8_t> head;
    std::vector<std::uint8_t> tail;
    // Whether the file's rows were interlaced; it is written back without.
    bool interlaced = false;
};

// A PNG file of 8-bit grey, grey and alpha, RGB or RGBA, interlaced or not, its
// samples as stored (a transparent colour, a gamma or a profile changes nothing).
// Opened as pictures are: only a regular file, never waiting on a named pipe, links
// followed as the kernel would. Refused: CannotOpenFile {path} (ENOENT for a missing
// file), NotARegularFile {path}, PhotoFormatRefused {path, why}: "format" for
// anything not PNG (a JPEG above all), "depth16" for 16 bits a sample, "palette",
// "depthLow" for grey of 1, 2 or 4 bits (its levels are no photo's, and a change of
// one level would show); PictureTruncated or PictureMalformed {path}; and
// PictureNeedsMemory {path, ...} checked before the samples are taken.
Result<PhotoFile> readPhoto(const std::string& path);

// How a photo's rows are compressed when it is written back.
PngCompression photoCompression();

// The original file with `changed` in place of its samples: the header as before
// but not interlaced, every other chunk as it was and where it was, and the image
// data made anew from `changed`, which must have the original's width, height and
// channels (CannotWriteFile {path} with EINVAL otherwise). The rows are compressed
// as they go into the pending file, so nothing but the samples is held whole.
Status writePhoto(PendingFile& file, const PhotoFile& original, const PhotoSamples& changed,
                  PngCompression compression = photoCompression());

// The same written under a temporary name beside path and put in place whole.
// PhotoOutNotPng {path} unless the name ends in ".png", in any case. Whether path is
// the original's own file is the caller's to check (isSameFile).
Status writePhoto(const std::string& path, const PhotoFile& original, const PhotoSamples& changed);

} // namespace kvistra
