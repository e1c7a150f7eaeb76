// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PendingFile.h"
#include "PngWriter.h"
#include "core/PhotoSamples.h"
#include "core/Result.h"

namespace kvistra {

// The image data of pixels, 8 bits a sample, not interlaced, as IDAT chunks into
// file, compressed as they go. CannotWriteFile {file's path} when it cannot be written.
Status writePhotoImageData(PendingFile& file, const PhotoSamples& pixels,
                           PngCompression compression);

} // namespace kvistra
