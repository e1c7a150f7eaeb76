// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyChecks.h"

#include "core/FieldChecks.h"
#include "core/NumberLocale.h"
#include "core/NumericText.h"
#include "core/Rounding.h"

#include <optional>

namespace kvistra::jobs {

// Runs the window's checks in its order: the x key against the width, the y key against the
// height, the shift, then the reading length. Each runs only while no earlier one refused, so the
// message names the first bad text, and the shift is checked in every call.
Status checkKeyTexts(const KeyTexts& texts, Size size, bool withKeys, bool withReadingLength) {
    const NumberLocale locale = NumberLocale::commandLine();
    std::optional<FieldRefusal> refusal;
    if (withKeys) {
        refusal = checkKey(texts.xKey, size.width, locale);
    }
    if (!refusal && withKeys) {
        refusal = checkKey(texts.yKey, size.height, locale);
    }
    if (!refusal) {
        refusal = checkShift(texts.shift, locale);
    }
    if (!refusal && withReadingLength) {
        refusal = checkReadingLength(texts.readingLength, locale);
    }
    if (refusal) {
        return refusal->message;
    }
    // The window's field takes a negative length and reads nothing; here that would
    // pass for a message read whole.
    if (withReadingLength) {
        const std::optional<double> length = parseNumber(texts.readingLength, locale);
        // Rounded half to even: "-0.5" becomes 0 and passes, while "-1.5" becomes -2 and is
        // refused. A text that does not parse is not refused here.
        if (length && roundHalfEven(*length) < 0) {
            return Message{MessageId::ReadingLengthNegative, {texts.readingLength}};
        }
    }
    return Done{};
}

// A text that gave no number, or any coordinate outside 0..width-1 and 0..height-1, is refused: in
// a 100 by 50 picture x 99 passes and x 100 does not.
Result<KeyPosition> keyInsidePicture(const KeyNumber& x, const KeyNumber& y, Size size) {
    if (!x.value || !y.value || *x.value < 0 || *y.value < 0 || *x.value >= size.width ||
        *y.value >= size.height) {
        return Message{MessageId::KeyOutsideGrid,
                       {x.text, y.text, std::to_string(size.width), std::to_string(size.height)}};
    }
    return KeyPosition{*x.value, *y.value};
}

} // namespace kvistra::jobs
