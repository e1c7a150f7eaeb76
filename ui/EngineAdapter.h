// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DecoderRun.h"
#include "core/Encoder.h"
#include "ui/Sealing.h"
#include "ui/WindowJobs.h"

#include <optional>
#include <string>
#include <vector>

namespace kvistra {

// What a generation wrote: the window keeps the message and shows the key values.
struct Generation {
    std::string message; // as written into the picture, Windows-1252
    int readingLength = 0;
    std::optional<KeyPosition> key; // an adapted run's
    std::optional<int> shift;       // when the analysis changed it, or the message was sealed
    // What the encoder said once the message was written, for after the key values show.
    std::vector<Message> notices;
};

// What a decryption read, once it began: earlier output goes and the clock runs.
struct Reading {
    std::vector<std::string> listLines;
    std::string text; // UTF-8
    // What the decoder said once it had read, for after the text and list show.
    std::vector<Message> notices;
    bool clockStopped = false; // after the notices
};

// A run as the window shows it when it ends: the boxes of what the engine said
// before it wrote or read, then what it made, when it made anything.
template <class Made> struct RunOutcome {
    std::vector<Message> said;
    std::optional<Made> made;
};

// Runs the encoder and the decoder for the main window on a worker thread: the
// captions and progress go to the job's progress as they come, and what a box
// would say waits in the outcome for the window. A stopped job unwinds at the
// next progress report.
class EngineAdapter final : private EncodeReport, private DecodeReport {
public:
    explicit EngineAdapter(JobProgress& job);

    // "Generera kryptobild" on `surface`, the message sealed with `sealing` when given.
    RunOutcome<Generation> generate(EncodeRequest request, Canvas& surface,
                                    const std::optional<Sealing>& sealing);
    // "Dekryptera" of `picture`, opening a sealed message with `sealing` when given.
    RunOutcome<Reading> decrypt(const DecodeRunRequest& request, const Canvas& picture,
                                const std::optional<Sealing>& sealing);

private:
    // Both runs.
    void caption(StatusCaption caption) override;
    void progress(const Progress& progress) override;
    void message(const Message& message) override;
    // The encoder's.
    void shiftChanged(int shift) override;
    void messageWritten(const EncodeResult& result) override;
    // The decoder's.
    void started() override;
    void decoded(const std::vector<std::string>& listLines, const std::string& text) override;
    void clockStopped() override;

    JobProgress& job_;
    std::vector<Message> said_;
    bool adapting_ = false;          // the run writes from the top-left pixel
    Generation generation_;          // what it wrote, as it reports it
    bool sealing_ = false;           // while it writes a sealed message
    std::optional<Reading> reading_; // what the decoder read, as it reports it
    // From when the message is written or read: notices wait here for the window.
    std::vector<Message>* heldNotices_ = nullptr;
};

} // namespace kvistra
