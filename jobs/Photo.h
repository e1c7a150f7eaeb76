// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "JobResult.h"
#include "PassphraseSource.h"
#include "core/PhotoHiding.h"
#include "core/PhotoSealing.h"
#include "core/PhotoTraces.h"
#include "core/Seal.h"

#include <cstddef>
#include <optional>
#include <string>

namespace kvistra::jobs {

// What goes into a photo: a text as typed (UTF-8), a text file's bytes, or a file
// with its name.
enum class PhotoSource {
    Text,
    TextFile,
    File,
};

// hide --photo, "Dölj i foto...": a message into a copy of a photo, with a passphrase.
struct PhotoHideRequest {
    std::string cover;
    std::string out; // a PNG
    PhotoSource source = PhotoSource::Text;
    std::string message; // the text, or the file's name
    PhotoPayload payload = PhotoPayload::Default;
    SealSetting sealSetting = SealSetting::Standard;
};

struct PhotoHidden {
    std::size_t bytes = 0;               // of the message as the user counts it
    CoverTrace trace = CoverTrace::None; // a cover detectors see through, to warn of
};

// Reads the cover and the message, checks that it fits before asking for the
// passphrase (confirmed), hides it and puts the new photo in place.
JobResult<PhotoHidden> hidePhotoMessage(const PhotoHideRequest& request,
                                        PassphraseSource& passphrases, PhotoProgress& progress);

// reveal --photo, "Läs ur foto...".
struct PhotoRevealRequest {
    std::string picture;
    // Where a hidden file goes, replacing what is there; without it, under its own
    // name in `folder`, never replacing a file.
    std::optional<std::string> out;
    std::string folder = ".";
    // A window asks where a file goes once it knows its name: then it comes back
    // with the text's bytes, unwritten.
    bool writeFile = true;
    SealSetting sealSetting = SealSetting::Standard;
};

struct PhotoRevealed {
    bool isFile = false;
    std::string name;    // a file's own name
    std::string bytes;   // a text's or an unwritten file's, unless they went to `out`
    std::string written; // the file written, if any
};

// A text comes back (or goes to `out` when one is given); a file is written.
// PhotoNothingFound for a wrong passphrase and a photo without a message alike.
JobResult<PhotoRevealed> revealPhotoMessage(const PhotoRevealRequest& request,
                                            PassphraseSource& passphrases, PhotoProgress& progress);

// capacity --photo: the bytes of text a photo takes, at the default and at most.
struct PhotoCapacity {
    int width = 0;
    int height = 0;
    std::size_t atDefault = 0;
    std::size_t atMost = 0;
};
JobResult<PhotoCapacity> photoCapacity(const std::string& picture);

} // namespace kvistra::jobs
