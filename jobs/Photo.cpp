// SPDX-License-Identifier: GPL-3.0-or-later
#include "Photo.h"

#include "core/PhotoMessage.h"
#include "io/FileDescriptor.h"
#include "io/PendingFile.h"
#include "io/PhotoFile.h"

#include <filesystem>
#include <sys/stat.h>

namespace kvistra::jobs {

namespace {

// A text file's bytes as they stand, or a file's with its name.
struct Content {
    PhotoContent kind;
    std::string bytes;

    Content() = default;
    // Copying is deleted, so the message's bytes stay in this one object, whose destructor wipes
    // them.
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;
    ~Content() { wipeBytes(bytes.data(), bytes.size()); }
};

// Only the last part of the path is kept: "docs/plan.txt" gives "plan.txt".
std::string nameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

Status readContent(const PhotoHideRequest& request, std::size_t room, Content& content) {
    // Typed text is taken as it stands and keeps the default kind.
    if (request.source == PhotoSource::Text) {
        content.bytes = request.message;
        return Done{};
    }
    // Both file sources are read from disk, but only a File records its own name; a TextFile
    // leaves the name empty.
    content.kind = {request.source == PhotoSource::File,
                    request.source == PhotoSource::File ? nameOf(request.message) : ""};
    // A file larger than the photo takes is told with its size, before it is read.
    struct stat status {};
    // Only a regular file is measured this way; for anything else, readWholeFile's limit of `room`
    // bytes refuses with the same message. A 5000-byte file against a room of 4096 is told as 5000
    // and 4096.
    if (::stat(request.message.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::size_t>(status.st_size) > room) {
        return Message{MessageId::PhotoBeyondLimit,
                       {std::to_string(status.st_size), std::to_string(room)}};
    }
    Result<std::string> bytes = readWholeFile(request.message, room, MessageId::PhotoBeyondLimit);
    if (!bytes) {
        return bytes.problem();
    }
    content.bytes = std::move(*bytes);
    return Done{};
}

} // namespace

// The steps go from cheapest to dearest. The output name is refused as wrong usage before any
// reading, the cover is read and its largest room bounds the message read, and the packed message
// is checked against the chosen payload. Only then is the passphrase asked and confirmed.
JobResult<PhotoHidden> hidePhotoMessage(const PhotoHideRequest& request,
                                        PassphraseSource& passphrases, PhotoProgress& progress) {
    // Only the suffixes .png and .PNG are taken, so "x.Png" is refused.
    if (!request.out.ends_with(".png") && !request.out.ends_with(".PNG")) {
        return refusedRequest({MessageId::PhotoOutNotPng, {request.out}});
    }
    Result<PhotoFile> cover = readPhoto(request.cover);
    if (!cover) {
        return cover.problem();
    }
    const PhotoRoom room = photoRoom(cover->pixels);
    Content content;
    if (Status read = readContent(request, room.atMost, content); !read) {
        return read.problem();
    }
    Result<SecretBytes> packed = packPhotoMessage(content.kind, content.bytes);
    if (!packed) {
        return packed.problem();
    }
    const std::size_t overhead = photoContentOverhead(content.kind);
    // Refused for its size before the passphrase is asked.
    if (Status fits = checkPhotoFits(cover->pixels, packed->size(), overhead, request.payload);
        !fits) {
        return fits.problem();
    }
    Result<SecretBytes> passphrase = passphrases.passphrase(true);
    if (!passphrase) {
        return passphrase.problem();
    }
    // Taken before hiding, since hideInPhoto changes these pixels.
    const CoverTrace trace = coverTrace(cover->pixels);
    // Changed in place: a 64-megapixel photo is not held twice.
    if (Status hidden = kvistra::hideInPhoto(cover->pixels, *packed, overhead, *passphrase,
                                             request.sealSetting, request.payload, progress);
        !hidden) {
        return hidden.problem();
    }
    if (Status written = writePhoto(request.out, *cover, cover->pixels); !written) {
        return written.problem();
    }
    // The count is of the content as read, not of the packed bytes.
    return PhotoHidden{content.bytes.size(), trace};
}

namespace {

// A revealed file's place: the one asked for, or its own name in the folder, which
// must not be taken.
Result<std::string> placeFor(const PhotoRevealRequest& request, const PhotoContent& content) {
    if (request.out) {
        return *request.out;
    }
    const std::string path = (std::filesystem::path(request.folder) / content.name).string();
    struct stat status {};
    // lstat does not follow a link, so a link by that name, even one pointing nowhere, counts as
    // taken.
    if (::lstat(path.c_str(), &status) == 0) {
        return Message{MessageId::PhotoFileExists, {path}};
    }
    return path;
}

} // namespace

// The photo is read before the passphrase is asked, unconfirmed. A failure in reading out or
// unpacking the message ends the job with its problem.
JobResult<PhotoRevealed> revealPhotoMessage(const PhotoRevealRequest& request,
                                            PassphraseSource& passphrases,
                                            PhotoProgress& progress) {
    const Result<PhotoFile> photo = readPhoto(request.picture);
    if (!photo) {
        return photo.problem();
    }
    Result<SecretBytes> passphrase = passphrases.passphrase(false);
    if (!passphrase) {
        return passphrase.problem();
    }
    const Result<SecretBytes> packed =
        kvistra::revealFromPhoto(photo->pixels, *passphrase, request.sealSetting, progress);
    if (!packed) {
        return packed.problem();
    }
    const Result<UnpackedPhotoMessage> message = unpackPhotoMessage(*packed);
    if (!message) {
        return message.problem();
    }
    PhotoRevealed revealed;
    revealed.isFile = message->content.isFile;
    revealed.name = message->content.name;
    // Nothing is written without a place the user gave or the file's own name.
    const bool handedBack = !request.out && (!revealed.isFile || !request.writeFile);
    if (handedBack) {
        revealed.bytes = std::string(message->bytes);
        return revealed;
    }
    const Result<std::string> place = placeFor(request, message->content);
    if (!place) {
        return place.problem();
    }
    if (Status written = writeFileAtomically(*place, message->bytes); !written) {
        return written.problem();
    }
    revealed.written = *place;
    return revealed;
}

JobResult<PhotoCapacity> photoCapacity(const std::string& picture) {
    const Result<PhotoFile> photo = readPhoto(picture);
    if (!photo) {
        return photo.problem();
    }
    const PhotoRoom room = photoRoom(photo->pixels);
    // The overhead of a plain text with no name is taken off each room and clamped at zero: a room
    // of 10 with an overhead of 12 gives 0, not a wrapped-around size.
    const std::size_t text = photoContentOverhead({});
    const auto less = [text](std::size_t bytes) {
        return bytes > text ? bytes - text : 0;
    };
    return PhotoCapacity{photo->pixels.width, photo->pixels.height, less(room.atDefault),
                         less(room.atMost)};
}

} // namespace kvistra::jobs
