// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PngLayout.h"
#include "core/PhotoSamples.h"
#include "core/Result.h"

#include <string>

namespace kvistra {

// The samples of the open PNG file whose layout was read, through libpng, into
// pixels (its width, height and channels set, its samples empty). The file must
// agree with its layout; PictureTruncated, PictureMalformed or CannotOpenFile {path}
// where its rows give out. Rows are taken into the samples one by one, so that a
// file that ends early has used the memory of only the rows it held.
Status readPhotoRows(int fd, const std::string& path, const PngLayout& layout,
                     PhotoSamples& pixels);

} // namespace kvistra
