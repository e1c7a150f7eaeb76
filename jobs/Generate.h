// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Sealing.h"
#include "core/Canvas.h"
#include "core/Encoder.h"
#include "core/Result.h"

#include <optional>
#include <string>

namespace kvistra::jobs {

// What a generation wrote.
struct Generated {
    EncodeResult result;
    std::string written; // the characters as written (a sealed message's), Windows-1252
    std::string check;   // of the run's pixels as written, for the key file's kontroll line
};

// "Generera kryptobild" and hide: the message sealed with `sealing` when given, then
// written by the encoder, which tells `report` how it goes. The refusal when nothing
// was written.
Result<Generated> generate(Canvas& canvas, EncodeRequest request,
                           const std::optional<Sealing>& sealing, EncodeReport& report);

} // namespace kvistra::jobs
