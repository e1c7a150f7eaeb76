// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvistra::test {

// An RGB PNG file whose header claims width x height pixels while it holds a few
// hundred bytes of rows: cut short inside them, or ended properly before they are
// all there.
std::string pngWithoutItsRows(std::uint32_t width, std::uint32_t height, bool interlaced, bool cut);

// A run-length bitmap of side x side white pixels, 238 bytes of runs a row at 30000
// pixels: 3 GB of picture from a file of some megabytes. Broken, its third row from
// the bottom ends early.
std::vector<std::uint8_t> runLengthBitmap(int side, bool broken);

} // namespace kvistra::test
