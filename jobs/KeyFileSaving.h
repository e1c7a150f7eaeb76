// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Canvas.h"
#include "core/Encoder.h"
#include "core/Result.h"
#include "io/KeyFile.h"
#include "io/PendingFile.h"

#include <string>

namespace kvistra::jobs {

// What a reader needs of the encoder's run. Every value is within 16 bits: the run
// refuses keys outside the grid.
KeyValues keyValuesOf(const EncodeResult& result);

// The check of the pixels the values read in `canvas`, for the key file's kontroll
// line; empty when the run does not lie whole inside it.
std::string keyFileCheck(const KeyValues& values, const Canvas& canvas);

// The values and the check, into a key file not yet in place.
Status writeKeyValues(PendingFile& file, const KeyValues& values, const std::string& check);

// "Spara nyckelfil": the values with the check of the pixels they read in `canvas`,
// so that a reader refuses them for another picture.
Status saveKeyFile(const std::string& path, const KeyValues& values, const Canvas& canvas);

} // namespace kvistra::jobs
