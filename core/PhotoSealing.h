// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhotoHiding.h"
#include "PhotoSamples.h"
#include "Result.h"
#include "Seal.h"
#include "SecretBytes.h"

#include <cstddef>

namespace kvistra {

// A packed message sealed into a photo with a passphrase alone: a fresh salt gives the
// key (Argon2id), which seals the message (XChaCha20-Poly1305) and orders the
// elements that carry it. Without the passphrase the header reads as random bits,
// as any photo's do, and the rest cannot even be found.

// Bits per colour value. At the default a trained detector does no better than a
// guess; more is written only when the user accepts that it can be found.
inline constexpr double kPhotoDefaultPayload = 0.05;
inline constexpr double kPhotoLargestPayload = 0.5;

enum class PhotoPayload {
    Default,
    Detectable, // up to the largest
};

// The packed bytes that fit, at the default payload and at the largest.
struct PhotoRoom {
    std::size_t atDefault = 0;
    std::size_t atMost = 0;
};
PhotoRoom photoRoom(const PhotoSamples& photo);

// Whether `packed` bytes fit at the payload: PhotoMessageDoesNotFit or
// PhotoBeyondLimit, with sizes less `overhead`, as the user counts them.
Status checkPhotoFits(const PhotoSamples& photo, std::size_t packed, std::size_t overhead,
                      PhotoPayload payload);

// Writes the packed message. Failures: PhotoMessageDoesNotFit or PhotoBeyondLimit
// (with sizes less `overhead`, as the user counts them), OutOfMemory, WorkStopped;
// the photo is unchanged by any of them.
Status hideInPhoto(PhotoSamples& photo, const SecretBytes& packed, std::size_t overhead,
                   const SecretBytes& passphrase, SealSetting setting, PhotoPayload payload,
                   PhotoProgress& progress);

// The packed message back. PhotoNothingFound for a wrong passphrase, a photo with no
// message and a changed one alike; OutOfMemory, WorkStopped.
Result<SecretBytes> revealFromPhoto(const PhotoSamples& photo, const SecretBytes& passphrase,
                                    SealSetting setting, PhotoProgress& progress);

} // namespace kvistra
