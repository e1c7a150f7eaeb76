// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "JobResult.h"
#include "PassphraseSource.h"
#include "Sealing.h"
#include "core/Canvas.h"
#include "core/DecoderRun.h"
#include "core/Seal.h"

#include <optional>
#include <string>

namespace kvistra::jobs {

// What a reading read.
struct Revealed {
    std::string message; // Windows-1252
    // Failed: the decoder has told its report why. Otherwise the message is all of
    // the run only when Finished.
    DecodeOutcome outcome = DecodeOutcome::Finished;
    std::optional<int> readingLength; // the run's, when it is a 16-bit number
};

// "Dekryptera" and reveal on a canvas: the run the request reads, opened with
// `sealing` when given. A sealed run that cannot be opened, and a pixel the canvas
// could not give, come back as the problem.
JobResult<Revealed> readRun(const Canvas& canvas, const DecodeRunRequest& request,
                            const std::optional<Sealing>& sealing, DecodeReport& report);

// reveal: the picture, its key from a key file or given, and where the text goes.
struct RevealRequest {
    std::string picture;
    std::optional<std::string> keyFile;
    DecodeRunRequest key; // without a key file; the texts are quoted by the refusals
    // Gets the Windows-1252 bytes, only when the whole text was read.
    std::optional<std::string> outFile;
    bool lineBreaks = false; // each | in the out file becomes a line end
    bool sealed = false;     // the passphrase is asked once the key is known to be usable
    SealSetting sealSetting = SealSetting::Standard;
};

// Opens the picture (and the out file, so that a name that cannot be written is
// refused before the work), checks the key against it, reads the run, and refuses a
// key file whose kontroll line names another picture. Given keys the picture cannot
// use are a refused request.
JobResult<Revealed> reveal(const RevealRequest& request, PassphraseSource& passphrases,
                           DecodeReport& report);

} // namespace kvistra::jobs
