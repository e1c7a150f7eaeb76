// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyFileSaving.h"

#include "core/RunCheck.h"

#include <cstdint>

namespace kvistra::jobs {

// Each value is cast to 16 bits and passed in the order y key, x key, shift, reading length.
KeyValues keyValuesOf(const EncodeResult& result) {
    const auto value = [](int number) {
        return static_cast<std::int16_t>(number);
    };
    return {value(result.key.y), value(result.key.x), value(result.shift),
            value(result.readingLength)};
}

std::string keyFileCheck(const KeyValues& values, const Canvas& canvas) {
    // The index of the run's first pixel, counted row by row in 64 bits so that y times width
    // cannot overflow. Width 100, x 5 and y 2 give 205, and a length of 10 then needs at least 215
    // pixels.
    const std::int64_t first = std::int64_t{values.yKey} * canvas.width() + values.xKey;
    // A run the canvas does not hold whole has no pixels to check; a reader's decoder
    // reports it.
    if (!canvas.contains(values.xKey, values.yKey) || values.readingLength < 0 ||
        first + values.readingLength > std::int64_t{canvas.width()} * canvas.height()) {
        return {};
    }
    return runCheckOf(canvas, values.xKey, values.yKey, values.readingLength);
}

Status writeKeyValues(PendingFile& file, const KeyValues& values, const std::string& check) {
    return file.write(formatKeyFile(values, check));
}

// The check is computed from the canvas first, then written with the values to the key file at the
// path.
Status saveKeyFile(const std::string& path, const KeyValues& values, const Canvas& canvas) {
    return writeKeyFile(path, values, keyFileCheck(values, canvas));
}

} // namespace kvistra::jobs
