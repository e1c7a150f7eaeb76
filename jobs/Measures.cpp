// SPDX-License-Identifier: GPL-3.0-or-later
#include "Measures.h"

#include "core/Capacity.h"
#include "core/SealedMessage.h"
#include "io/PictureFile.h"

#include <algorithm>
#include <memory>

namespace kvistra::jobs {

// A named picture's measured size replaces the request's size, and a picture that cannot be
// measured gives its read problem.
Result<Capacity> capacity(const CapacityRequest& request) {
    Size size = request.size;
    if (request.picture) {
        const Result<std::pair<int, int>> measured = pictureSize(*request.picture);
        if (!measured) {
            return measured.problem();
        }
        size = {measured->first, measured->second};
    }
    const std::optional<int> x = request.xKey.value;
    const std::optional<int> y = request.yKey.value;
    // The same refusal as keyInsidePicture: a text that gave no number, or a key outside
    // 0..width-1 and 0..height-1.
    if (!x || !y || *x < 0 || *y < 0 || *x >= size.width || *y >= size.height) {
        return Message{MessageId::KeyOutsideGrid,
                       {request.xKey.text, request.yKey.text, std::to_string(size.width),
                        std::to_string(size.height)}};
    }
    const std::int64_t room = roomFromKey(size.width, size.height, *x, *y);
    // Sealed, the room goes through sealedCapacity; otherwise it is capped, so any room above
    // kLongestMessage reports kLongestMessage.
    const std::int64_t fits =
        request.sealed ? sealedCapacity(room) : std::min<std::int64_t>(room, kLongestMessage);
    return Capacity{size, {*x, *y}, room, fits};
}

// Opens the picture, refuses a pixel outside it, reads the pixel, then asks laterReads whether
// reading failed, before splitting the colour into channels.
Result<Pixel> inspect(const PixelRequest& request) {
    const Result<std::unique_ptr<Canvas>> canvas = openPictureForReading(request.picture);
    if (!canvas) {
        return canvas.problem();
    }
    const Result<KeyPosition> at =
        keyInsidePicture(request.x, request.y, {(*canvas)->width(), (*canvas)->height()});
    if (!at) {
        return at.problem();
    }
    const Colour colour = (*canvas)->pixel(at->x, at->y);
    // A picture cut short reads as black past its end: the pixel is not known.
    if (const Status reads = laterReads(**canvas); !reads) {
        return reads.problem();
    }
    return Pixel{*at, colour, convert(colour)};
}

} // namespace kvistra::jobs
