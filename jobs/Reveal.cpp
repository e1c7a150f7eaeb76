// SPDX-License-Identifier: GPL-3.0-or-later
#include "Reveal.h"

#include "KeyChecks.h"
#include "core/Capacity.h"
#include "core/LineMarkers.h"
#include "core/NumericText.h"
#include "core/RunCheck.h"
#include "core/SealedMessage.h"
#include "core/Windows1252.h"
#include "io/KeyFile.h"
#include "io/PendingFile.h"
#include "io/PictureFile.h"

#include <chrono>
#include <memory>

namespace kvistra::jobs {

namespace {

// A sealed run tells its report as the decoder would, once it is opened.
JobResult<Revealed> readSealedRun(const Canvas& canvas, const DecodeRunRequest& request,
                                  const Sealing& sealing, DecodeReport& report) {
    // The start time is taken before the sealed message is opened, so the seconds reported at the
    // end include the opening. The progress total is the key's reading length, or 0 when it has
    // none. The empty bar is shown only when a length was given.
    report.caption(StatusCaption::Decoding);
    const auto start = report.now();
    const float length = static_cast<float>(request.readingLength.value.value_or(0));
    if (request.readingLength.value) {
        report.progress({0.0f, length, 0.0f});
    }
    Result<std::string> opened = readSealed(canvas, request, sealing.passphrase, sealing.setting);
    // The canvas's read problems are checked before the result of opening, so a pixel the picture
    // could not give is reported instead of whatever opening made of it.
    if (const Status reads = laterReads(canvas); !reads) {
        return reads.problem();
    }
    // Whatever went wrong, one message.
    if (!opened) {
        return opened.problem();
    }
    // The report is told the run started only after the message opened.
    report.started();
    std::vector<std::string> lines;
    // Each byte of the opened message becomes one list line that carries its code twice. The cast
    // to unsigned char keeps bytes 128 to 255 positive, so "é" stored as 233 gives listLine({233,
    // 233}).
    lines.reserve(opened->size());
    for (const char character : *opened) {
        const auto code = static_cast<unsigned char>(character);
        lines.push_back(listLine({code, code}));
    }
    // The list gets the raw lines, and the text view gets the message converted from Windows-1252
    // to UTF-8. The returned message stays in Windows-1252 bytes.
    report.decoded(lines, utf8FromWindows1252(*opened));
    report.progress({0.0f, length, length});
    // Opening the message is part of the decryption.
    const double elapsed = std::chrono::duration<double>(report.now() - start).count();
    report.message({MessageId::DecodeFinished, {formatGeneral(elapsed, request.locale)}});
    report.clockStopped();
    // A sealed run that opened is always Finished and keeps the request's reading length, which
    // belongsToKeyFile later uses for the kontroll check.
    return Revealed{std::move(*opened), DecodeOutcome::Finished, request.readingLength.value};
}

// What openInputs gathers for one reveal: the key to read with, the key file's lines when one was
// named (kept for the kontroll check), the picture it owns, and the out file, created but not yet
// committed.
struct KeyAndPicture {
    DecodeRunRequest key;
    std::optional<KeyFileLines> keyLines;
    std::unique_ptr<Canvas> canvas;
    std::optional<PendingFile> outFile;
};

// The values are parsed with the command line's number locale, not the process locale.
Result<DecodeRunRequest> keyFromFile(const std::string& path,
                                     std::optional<KeyFileLines>& keyLines) {
    Result<KeyFileLines> lines = readKeyFile(path);
    if (!lines) {
        return lines.problem();
    }
    keyLines = *lines;
    return readingRequest(lines->readingLength, lines->yKey, lines->xKey, lines->shift,
                          NumberLocale::commandLine());
}

// Inputs open in a fixed order (key file, picture, out file), and the first failure is returned.
// The out file is created before any pixel is read, so a name that cannot be written ends the job
// before a run.
Result<KeyAndPicture> openInputs(const RevealRequest& request) {
    KeyAndPicture opened{request.key, std::nullopt, nullptr, std::nullopt};
    if (request.keyFile) {
        Result<DecodeRunRequest> key = keyFromFile(*request.keyFile, opened.keyLines);
        if (!key) {
            return key.problem();
        }
        opened.key = std::move(*key);
    }
    Result<std::unique_ptr<Canvas>> canvas = openPictureForReading(request.picture);
    if (!canvas) {
        return canvas.problem();
    }
    opened.canvas = std::move(*canvas);
    if (request.outFile) {
        Result<PendingFile> pending = PendingFile::create(*request.outFile);
        if (!pending) {
            return pending.problem();
        }
        opened.outFile.emplace(std::move(*pending));
    }
    return opened;
}

// The key as the window's fields check it; given keys it refuses are a refused request.
JobResult<KeyPosition> usableKey(const RevealRequest& request, const KeyAndPicture& opened) {
    // A key file is first checked whole against the picture, under its own name. Then the four key
    // texts are checked the same way for file and given keys. A refusal of given keys becomes a
    // refused request: the tests expect status 2 for a negative length given as an option but 1
    // for the same length in a key file.
    const Size size{opened.canvas->width(), opened.canvas->height()};
    if (opened.keyLines) {
        if (const Status usable = checkKeyFileLines(*opened.keyLines, *request.keyFile, size.width,
                                                    size.height, NumberLocale::commandLine());
            !usable) {
            return usable.problem();
        }
    }
    const DecodeRunRequest& key = opened.key;
    const KeyTexts texts{key.yKey.text, key.xKey.text, key.shift.text, key.readingLength.text};
    if (const Status refusal = checkKeyTexts(texts, size, true, true); !refusal) {
        return request.keyFile ? JobProblem{refusal.problem()} : refusedRequest(refusal.problem());
    }
    // Only after the texts pass is the position resolved inside the picture; its failure is a
    // plain problem either way.
    const Result<KeyPosition> inside = keyInsidePicture(key.xKey, key.yKey, size);
    if (!inside) {
        return inside.problem();
    }
    return *inside;
}

// A key file with a kontroll line belongs to the picture whose pixels match it. Read
// whole when the run lies inside the picture: its keys are inside.
bool belongsToKeyFile(const KeyAndPicture& opened, KeyPosition key, const Revealed* run,
                      bool sealed) {
    // Without a key file, or with one that has no kontroll line, there is nothing to compare, and
    // the key is taken as belonging.
    if (!opened.keyLines || opened.keyLines->check.empty()) {
        return true;
    }
    const Canvas& canvas = *opened.canvas;
    // The length to check: for a sealed run, the key's own reading length, dropped when the room
    // from the key position is smaller than it; for a plain run, the decoded length, only when the
    // run Finished. With no length the file is accepted unchecked, so a failed plain run never
    // reports a key for another picture.
    std::optional<int> length;
    if (sealed) {
        length = opened.key.readingLength.value;
        if (length && roomFromKey(canvas.width(), canvas.height(), key.x, key.y) < *length) {
            length.reset();
        }
    } else if (run && run->outcome == DecodeOutcome::Finished) {
        length = run->readingLength;
    }
    // With a length, the check of that many pixels from the key position must equal the file's
    // kontroll line.
    return !length || runCheckOf(canvas, key.x, key.y, *length) == opened.keyLines->check;
}

// A file gets the text only when all of it was read: a part must not replace what
// the file held.
Status writeOut(const RevealRequest& request, PendingFile& file, const Revealed& revealed) {
    // A run that did not finish returns before any write, so the pending file is never committed
    // and the named file keeps what it held.
    if (revealed.outcome != DecodeOutcome::Finished) {
        return Done{};
    }
    const std::string bytes =
        request.lineBreaks ? lineBreaksFromMarkers(revealed.message) : revealed.message;
    if (Status written = file.write(bytes); !written) {
        return written;
    }
    // The file is committed only after the whole write succeeded.
    return file.commit();
}

} // namespace

JobResult<Revealed> readRun(const Canvas& canvas, const DecodeRunRequest& request,
                            const std::optional<Sealing>& sealing, DecodeReport& report) {
    if (sealing) {
        return readSealedRun(canvas, request, *sealing, report);
    }
    const DecoderRunResult run = runDecoder(canvas, request, report);
    // Read problems of the canvas replace whatever the decoder made of the run, as in
    // readSealedRun.
    if (const Status reads = laterReads(canvas); !reads) {
        return reads.problem();
    }
    // Finished and partial outcomes both come back as a Revealed. The length is set only when the
    // decoder found one.
    return Revealed{run.text, run.result.outcome,
                    run.readingLength ? std::optional<int>(*run.readingLength) : std::nullopt};
}

JobResult<Revealed> reveal(const RevealRequest& request, PassphraseSource& passphrases,
                           DecodeReport& report) {
    // The order matters. The key is checked against the picture before the passphrase is asked, so
    // an unusable key never prompts. Then come the run, the canvas's read problems, the key file's
    // kontroll line and the write.
    Result<KeyAndPicture> opened = openInputs(request);
    if (!opened) {
        return opened.problem();
    }
    const JobResult<KeyPosition> key = usableKey(request, *opened);
    if (!key) {
        return key.problem();
    }
    std::optional<Sealing> sealing;
    if (request.sealed) {
        Result<SecretBytes> passphrase = passphrases.passphrase(false);
        if (!passphrase) {
            return passphrase.problem();
        }
        sealing = Sealing{std::move(*passphrase), request.sealSetting};
    }
    // A failed run is kept, not returned at once, so the checks below can still replace its
    // problem.
    JobResult<Revealed> run = readRun(*opened->canvas, opened->key, sealing, report);
    // A pixel the picture could not give comes first, then a key for another picture.
    if (const Status reads = laterReads(*opened->canvas); !reads) {
        return reads.problem();
    }
    // The run is passed only when it succeeded. For a failed sealed run the key's length is still
    // checked, so a key file for another picture is named instead of the failed opening.
    if (!belongsToKeyFile(*opened, *key, run ? &*run : nullptr, request.sealed)) {
        return Message{MessageId::KeyFileForAnotherPicture,
                       {request.keyFile.value_or(""), request.picture}};
    }
    // Nothing is written when the run failed or no out file was named. writeOut itself skips a run
    // that did not finish.
    if (run && opened->outFile) {
        if (const Status written = writeOut(request, *opened->outFile, *run); !written) {
            return written.problem();
        }
    }
    // The result may be a problem, or a Revealed whose outcome says the text ended early.
    return run;
}

} // namespace kvistra::jobs
