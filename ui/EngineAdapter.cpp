// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineAdapter.h"

#include "jobs/Generate.h"
#include "jobs/Reveal.h"

namespace kvistra {

EngineAdapter::EngineAdapter(JobProgress& job)
    : job_(job) {}

RunOutcome<Generation> EngineAdapter::generate(EncodeRequest request, Canvas& surface,
                                               const std::optional<Sealing>& sealing) {
    adapting_ = request.adapt;
    sealing_ = sealing.has_value();
    Result<jobs::Generated> generated = jobs::generate(surface, std::move(request), sealing, *this);
    heldNotices_ = nullptr;
    if (!generated) {
        said_.push_back(generated.problem());
        return {std::move(said_), std::nullopt};
    }
    generation_.message = std::move(generated->written);
    return {std::move(said_), std::move(generation_)};
}

RunOutcome<Reading> EngineAdapter::decrypt(const DecodeRunRequest& request, const Canvas& picture,
                                           const std::optional<Sealing>& sealing) {
    // Whatever stopped a sealed run or a read, one message, and the fields stay as
    // they were; the decoder tells its own refusals as it goes.
    if (const jobs::JobResult<jobs::Revealed> read =
            jobs::readRun(picture, request, sealing, *this);
        !read) {
        message(read.problem().message);
    }
    heldNotices_ = nullptr;
    return {std::move(said_), std::move(reading_)};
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
    generation_.readingLength = result.readingLength;
    if (adapting_) {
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
