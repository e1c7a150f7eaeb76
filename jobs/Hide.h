// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generate.h"
#include "JobResult.h"
#include "OutputPicture.h"
#include "PassphraseSource.h"
#include "core/Encoder.h"
#include "core/KeyNumbers.h"
#include "core/Seal.h"

#include <optional>
#include <ostream>
#include <string>

namespace kvistra::jobs {

// Where the message comes from.
enum class MessageSource {
    Text,        // UTF-8, as typed
    TextFile,    // a text file's lines joined with |, as "Infoga textfil" reads it
    MessageFile, // a file's bytes as they stand
};

// hide: a message into a new picture, with its key file.
struct HideRequest {
    PictureRequest picture;
    MessageSource source = MessageSource::Text;
    std::string message; // the text, or the file's name
    // Read by the encoder's rule; their texts are quoted by the refusals.
    KeyNumber xKey;
    KeyNumber yKey;
    ShiftNumber shift;
    std::optional<std::string> keyFile;
    bool sealed = false; // the passphrase is asked once the message is known to fit
    SealSetting sealSetting = SealSetting::Standard;
};

// The encoder's report, told besides when the picture is drawn and saving follows.
class HideReport : public EncodeReport {
public:
    virtual void drawn() = 0;
};

// Opens the outputs (so that a name that cannot be written is refused before any
// work), reads the message, checks the keys against the picture, writes the picture
// and its key file with the kontroll line, reads the picture back when asked, and
// puts both in place as one. A picture for standard output is copied to
// `standardOut`. Keys the picture has no room for are a refused request.
JobResult<Generated> hide(const HideRequest& request, PassphraseSource& passphrases,
                          HideReport& report, std::ostream& standardOut);

} // namespace kvistra::jobs
