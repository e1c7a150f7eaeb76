// SPDX-License-Identifier: GPL-3.0-or-later
#include "Encoder.h"

#include "Capacity.h"
#include "Rounding.h"
#include "Windows1252.h"

#include <algorithm>
#include <vector>

namespace kvistra {

namespace {

// Random positions are drawn this many at a time, between two progress reports:
// enough to share among threads, little enough to stay in the cache.
constexpr std::size_t kRandomChunk = std::size_t{1} << 16;

// The canvas's position count as a float, the type progress is kept in; writeLeadIn and
// writeCryptoData use it as their maximum, and generateDecoys uses one more.
float positionCount(const Canvas& canvas) {
    return static_cast<float>(canvas.height()) * static_cast<float>(canvas.width());
}

} // namespace

// The reading length, the key's y before its x, and the shift, in the order DecodeRequest takes
// them.
DecodeRequest readerOf(const EncodeResult& result) {
    return {result.readingLength, keyNumber(result.key.y), keyNumber(result.key.x),
            shiftNumber(result.shift)};
}

// An empty entry is refused before any conversion; otherwise the typed UTF-8 becomes Windows-1252
// bytes, one byte per character.
Result<std::string> messageBytesOf(const std::string& typed) {
    if (typed.empty()) {
        return Message{MessageId::NothingEntered, {}};
    }
    return windows1252FromUtf8(typed);
}

// With adapt the message starts at the top-left corner, so room is counted from (0, 0); otherwise
// there is no answer until both key numbers are present and inside the canvas.
std::optional<std::int64_t> roomFor(const Canvas& canvas, const EncodeRequest& request) {
    if (request.adapt) {
        return roomFromKey(canvas.width(), canvas.height(), 0, 0);
    }
    const std::optional<int> x = request.xKey.value;
    const std::optional<int> y = request.yKey.value;
    if (!x || !y || !canvas.contains(*x, *y)) {
        return std::nullopt;
    }
    return roomFromKey(canvas.width(), canvas.height(), *x, *y);
}

Encoder::Encoder(Canvas& canvas, RandomSource& random, EncodeReport& report)
    : canvas_(canvas)
    , random_(random)
    , report_(report) {}

void Encoder::reportProgress() {
    report_.progress(progress_);
}

// Same check as roomFor; generate dereferences this only after refusalBeforeWriting has accepted
// the same request.
std::optional<KeyPosition> Encoder::keyPosition(const EncodeRequest& request) const {
    const std::optional<int> x = request.xKey.value;
    const std::optional<int> y = request.yKey.value;
    if (!x || !y || !canvas_.contains(*x, *y)) {
        return std::nullopt;
    }
    return KeyPosition{*x, *y};
}

// The first failing check is reported: length limit, shift, key (skipped with adapt), then
// capacity from the key. Example: a 500-byte message with room for 400 from its key gives
// MessageDoesNotFit with 500 and 400.
Status Encoder::refusalBeforeWriting(const EncodeRequest& request) const {
    const std::int64_t length = static_cast<std::int64_t>(request.message.size());
    if (length > kLongestMessage) {
        return Message{MessageId::InputTooLong, {std::to_string(length)}};
    }
    if (Status shift = checkWholeShift(request.shift); !shift) {
        return shift;
    }
    KeyPosition from;
    if (!request.adapt) {
        const std::optional<KeyPosition> key = keyPosition(request);
        if (!key) {
            return Message{MessageId::KeyOutsideGrid,
                           {request.xKey.text, request.yKey.text, std::to_string(canvas_.width()),
                            std::to_string(canvas_.height())}};
        }
        from = *key;
    }
    const std::int64_t capacity = roomFromKey(canvas_.width(), canvas_.height(), from.x, from.y);
    if (length > capacity) {
        return Message{MessageId::MessageDoesNotFit,
                       {std::to_string(length), std::to_string(capacity)}};
    }
    return Done{};
}

// Nothing reaches the canvas unless every check passes; progress is first counted in message bytes
// while the input is analysed.
Result<EncodeResult> Encoder::generate(const EncodeRequest& request) {
    if (Status refusal = refusalBeforeWriting(request); !refusal) {
        return refusal.problem();
    }
    const std::string& message = request.message;
    progress_ = {0.0f, static_cast<float>(message.size()), 0.0f};
    reportProgress();
    report_.caption(StatusCaption::Analysing);
    const double shift = analyzeInput(message, request.shift);
    report_.caption(StatusCaption::AnalysisDone);

    EncodeResult result;
    result.readingLength = static_cast<int>(message.size());
    // The analysis brings the shift within -255 ... 255.
    result.shift = static_cast<int>(shift);
    if (request.adapt) {
        writeAdaptedData(message, shift, result);
        return result;
    }
    result.key = *keyPosition(request); // checked before writing
    writeLeadIn(message, shift, result);
    return result;
}

// Green is code minus shift, so it stays in 0 ... 255 only for lowest - 255 <= shift <= lowest.
// Example: typed 10, codes 60 ... 250: 10 + 250 > 255 gives 5, which passes both later checks.
// Typed -20 with highest 240 gives -15.
double Encoder::analyzeInput(const std::string& message, const ShiftNumber& typedShift) {
    double shift = typedShift.value.value_or(0.0);
    int highest = 0;
    int lowest = 255;
    for (const char character : message) {
        const int code = static_cast<unsigned char>(character);
        highest = std::max(highest, code);
        lowest = std::min(lowest, code);
        progress_.value += 1.0f;
    }
    reportProgress();

    // Starts as the typed text, so each report quotes the shift as the user last saw it.
    std::string shownShift = typedShift.text;
    // A second change quotes the first change's value as its old shift, not the typed one.
    const auto changeShift = [&](MessageId why, int newShift) {
        report_.message({why, {shownShift, std::to_string(newShift)}});
        report_.shiftChanged(newShift);
        shownShift = std::to_string(newShift);
        shift = newShift;
    };
    if (shift + highest > 255) {
        changeShift(MessageId::ShiftTooHigh, 255 - highest);
    }
    // A green byte must stay within 0 ... 255 for every character, or it is lost.
    if (shift > lowest) {
        changeShift(MessageId::ShiftAboveLowestCode, lowest);
    } else if (shift < highest - 255) {
        changeShift(MessageId::ShiftBelowHighestCode, highest - 255);
    }
    return shift;
}

void Encoder::writeLeadIn(const std::string& message, double shift, EncodeResult& result) {
    progress_.max = positionCount(canvas_);
    progress_.value = 0.0f;
    report_.caption(StatusCaption::WritingLeadIn);
    reportProgress();

    // Every position up to and including the key gets lead-in colours; the key
    // position is overwritten at once by the first message character.
    const KeyPosition key = result.key;
    // Row-major index. Example: key (3, 2) on a 10-wide canvas is 23, so 24 random colours are
    // written before the key is overwritten.
    const std::int64_t keyIndex = static_cast<std::int64_t>(key.y) * canvas_.width() + key.x;
    writeRandomPositions({0, 0}, keyIndex + 1, StepRule::RaiseBeforeReaching);
    generateDecoys(writeCryptoData(message, shift, result));
}

// Fills at most one row per pass and writes it as a single run; stops at the message's end or the
// canvas's bottom and returns the position after the last character.
KeyPosition Encoder::writeMessageRun(const std::string& message, double shift, KeyPosition from) {
    const int width = canvas_.width();
    std::vector<Colour> row(static_cast<std::size_t>(width));
    std::size_t written = 0;
    KeyPosition at = from;
    while (at.y < canvas_.height() && written < message.size()) {
        const std::size_t count =
            std::min(static_cast<std::size_t>(width - at.x), message.size() - written);
        for (std::size_t k = 0; k < count; ++k) {
            const int code = static_cast<unsigned char>(message[written + k]);
            // Halves round to even. Example: code 65 with shift 2.5 gives 62.5, written as green
            // 62.
            const int green = static_cast<int>(roundHalfEven(code - shift));
            row[k] = random_.messageColour(green);
        }
        canvas_.writeRun(at.x, at.y, std::span<const Colour>(row.data(), count));
        written += count;
        advance(progress_, static_cast<std::int64_t>(count), StepRule::RaiseBeforePassing);
        reportProgress();
        at.x += static_cast<int>(count);
        if (at.x == width) {
            at = {0, at.y + 1};
        }
    }
    return at;
}

KeyPosition Encoder::writeCryptoData(const std::string& message, double shift,
                                     EncodeResult& result) {
    // The progress value is not reset, so it carries on from the lead-in count.
    progress_.max = positionCount(canvas_);
    report_.caption(StatusCaption::WritingCipherData);
    reportProgress();

    const KeyPosition end = writeMessageRun(message, shift, result.key);
    KeyPosition runStart = result.key;
    // Example: key (7, 0) on a 10-wide canvas with 5 characters ends at (2, 1), so the run is
    // reported as starting at (0, 0).
    if (end.y > runStart.y) {
        runStart.x = 0; // at least one row was finished
    }
    result.runStart = runStart;
    report_.messageWritten(result);
    return end;
}

// Each chunk continues where the previous one ended, because `at` is captured by reference and
// updated by writeColours.
void Encoder::writeRandomPositions(KeyPosition from, std::int64_t count, StepRule rule) {
    KeyPosition at = from;
    random_.fillRandomChunks(
        static_cast<std::size_t>(count), kRandomChunk, [&](std::span<const Colour> colours) {
            at = writeColours(at, colours);
            advance(progress_, static_cast<std::int64_t>(colours.size()), rule);
            reportProgress();
        });
}

// Breaks the colours at row ends. Example: at x 8 on a 10-wide canvas, 5 colours become a run of 2
// and then 3 from the next row's start, returning (3, y + 1).
KeyPosition Encoder::writeColours(KeyPosition at, std::span<const Colour> colours) {
    const int width = canvas_.width();
    for (std::size_t done = 0; done < colours.size();) {
        const std::size_t run =
            std::min(colours.size() - done, static_cast<std::size_t>(width - at.x));
        canvas_.writeRun(at.x, at.y, colours.subspan(done, run));
        done += run;
        at.x += static_cast<int>(run);
        if (at.x == width) {
            at = {0, at.y + 1};
        }
    }
    return at;
}

void Encoder::generateDecoys(KeyPosition start) {
    // One more than the position count keeps the bar short of full until the final assignment
    // below.
    progress_.max = positionCount(canvas_) + 1.0f;
    report_.caption(StatusCaption::WritingDecoys);
    reportProgress();
    const std::int64_t width = canvas_.width();
    // Decoys cover every position from `start` to the end. Example: 10 by 5 from (2, 1): first is
    // 12, so 38 are written.
    const std::int64_t first = start.y * width + start.x;
    writeRandomPositions(start, width * canvas_.height() - first, StepRule::RaiseBeforePassing);
    progress_.value = progress_.max;
    reportProgress();
    report_.caption(StatusCaption::Waiting);
}

// With adapt there are no lead-in or decoy colours: only the message's positions from (0, 0) are
// written, and progress is counted in message bytes.
void Encoder::writeAdaptedData(const std::string& message, double shift, EncodeResult& result) {
    progress_.value = 0.0f;
    progress_.max = static_cast<float>(message.size());
    report_.caption(StatusCaption::WritingCipherData);
    reportProgress();

    writeMessageRun(message, shift, {0, 0});
    result.key = {0, 0};
    report_.messageWritten(result);
    report_.message({MessageId::EncryptionFinished, {}});
}

} // namespace kvistra
