// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhotoSamples.h"

namespace kvistra {

// What makes a cover a poor hiding place: detectors find ±1 changes in the regular
// 8 x 8 blocks a JPEG leaves, and in large areas of one colour.
enum class CoverTrace {
    None,
    Jpeg,
    Flat,
};

CoverTrace coverTrace(const PhotoSamples& photo);

} // namespace kvistra
