// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineAdapter.h"

#include "core/NumericText.h"
#include "core/SealedMessage.h"
#include "core/SecureRandom.h"
#include "core/Windows1252.h"

#include <chrono>

namespace kvistra {

EngineAdapter::EngineAdapter(JobProgress& job)
    : job_(job) {}

RunOutcome<Generation> EngineAdapter::generate(EncodeRequest request, Canvas& surface,
                                               const std::optional<Sealing>& sealing) {
    if (sealing) {
        if (const Status sealed = sealRequest(request, sealing->passphrase, sealing->setting);
            !sealed) {
            return {{sealed.problem()}, std::nullopt};
        }
        job_.stopHere();
    }
    encoding_ = &request;
    sealing_ = sealing.has_value();
    // A generator of its own for each picture, keyed when it is asked for: nothing
    // of the kind is set up while the window starts.
    SecureRandom random;
    const Result<EncodeResult> result = Encoder(surface, random, *this).generate(request);
    encoding_ = nullptr;
    heldNotices_ = nullptr;
    if (!result) {
        said_.push_back(result.problem());
        return {std::move(said_), std::nullopt};
    }
    return {std::move(said_), std::move(generation_)};
}

RunOutcome<Reading> EngineAdapter::decrypt(const DecodeRunRequest& request, const Canvas& picture,
                                           const std::optional<Sealing>& sealing) {
    if (sealing) {
        decryptSealed(request, picture, *sealing);
    } else {
        runDecoder(picture, request, *this);
    }
    heldNotices_ = nullptr;
    return {std::move(said_), std::move(reading_)};
}

void EngineAdapter::decryptSealed(const DecodeRunRequest& request, const Canvas& picture,
                                  const Sealing& sealing) {
    caption(StatusCaption::Decoding);
    const auto start = now();
    const float length = static_cast<float>(request.readingLength.value.value_or(0));
    if (request.readingLength.value) {
        progress({0.0f, length, 0.0f});
    }
    // Whatever went wrong, one message, and the fields stay as they were.
    const Result<std::string> opened =
        readSealed(picture, request, sealing.passphrase, sealing.setting);
    job_.stopHere();
    if (!opened) {
        message(opened.problem());
        return;
    }
    started();
    std::vector<std::string> lines;
    lines.reserve(opened->size());
    for (const char character : *opened) {
        const auto code = static_cast<unsigned char>(character);
        lines.push_back(listLine({code, code}));
    }
    decoded(lines, utf8FromWindows1252(*opened));
    progress({0.0f, length, length});
    // Opening the message is part of the decryption.
    const double elapsed = std::chrono::duration<double>(now() - start).count();
    message({MessageId::DecodeFinished, {formatGeneral(elapsed, request.locale)}});
    clockStopped();
}

void EngineAdapter::caption(StatusCaption caption) {
    job_.stopHere();
    job_.caption(caption);
}

void EngineAdapter::progress(const Progress& progress) {
    job_.stopHere();
    job_.progress(progress);
}

void EngineAdapter::message(const Message& message) {
    (heldNotices_ ? *heldNotices_ : said_).push_back(message);
}

void EngineAdapter::shiftChanged(int shift) {
    generation_.shift = shift;
}

void EngineAdapter::messageWritten(const EncodeResult& result) {
    heldNotices_ = &generation_.notices;
    generation_.message = encoding_->message;
    generation_.readingLength = result.readingLength;
    if (encoding_->adapt) {
        generation_.key = result.key;
    }
    if (sealing_) {
        generation_.shift = result.shift;
    }
}

void EngineAdapter::started() {
    reading_.emplace();
}

void EngineAdapter::decoded(const std::vector<std::string>& listLines, const std::string& text) {
    reading_->listLines = listLines;
    reading_->text = text;
    heldNotices_ = &reading_->notices;
}

void EngineAdapter::clockStopped() {
    reading_->clockStopped = true;
}

} // namespace kvistra
