// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoSealing.h"

#include <array>
#include <sodium.h>
#include <span>

namespace kvistra {

namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr char kKeyContext[crypto_kdf_CONTEXTBYTES + 1] = "kvphoto1";
// Each subkey id gives a separate key from the one master key, so the sealing key, the body's
// order and the length mask are all different.
enum SubKey : std::uint64_t { SealingKey = 1, OrderKey = 2, LengthMask = 3 };

std::size_t bytesAt(const PhotoSamples& photo, double payload) {
    const std::size_t elements = photo.colourValues();
    // A photo below kPhotoLeastElements has no room at either payload.
    if (elements < kPhotoLeastElements) {
        return 0;
    }
    // The room is elements times bits per element divided by 8, less the tag. For example,
    // 1,000,000 colour values at 0.05 give 6250 bytes, which is 6234 after the 16-byte tag.
    const auto bytes = static_cast<std::size_t>(static_cast<double>(elements) * payload / 8.0);
    return bytes > kTagBytes ? bytes - kTagBytes : 0;
}

// The header's seed: the passphrase and the photo's shape, quickly. It only says
// where the header lies; what the header says needs the slow key.
LayoutSeed headerSeed(const SecretBytes& passphrase, const PhotoSamples& photo) {
    static constexpr unsigned char kDomain[] = "Kvistra photo header, version 1";
    crypto_generichash_state state;
    crypto_generichash_init(&state, kDomain, sizeof kDomain - 1, 32);
    // The width, height and channels are hashed with the passphrase, so photos of different shapes
    // place the header differently.
    const std::array<std::uint32_t, 3> shape{static_cast<std::uint32_t>(photo.width),
                                             static_cast<std::uint32_t>(photo.height),
                                             static_cast<std::uint32_t>(photo.channels)};
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(shape.data()),
                              sizeof shape);
    crypto_generichash_update(&state, passphrase.data(), passphrase.size());
    LayoutSeed seed;
    crypto_generichash_final(&state, seed.data(), seed.size());
    return seed;
}

// What the key from the salt gives: the sealing key, the body's order, the mask of
// the sealed length.
struct PhotoKeys {
    SecretBytes sealing{32};
    LayoutSeed order{};
    std::array<std::uint8_t, 16> lengthMask{};
};

Result<PhotoKeys> keysFor(const SecretBytes& passphrase, std::span<const std::uint8_t, 16> salt,
                          SealSetting setting) {
    // This is the slow Argon2id step, and its failure is passed on unchanged.
    Result<SecretBytes> master = passphraseKey(passphrase, salt, setting);
    if (!master) {
        return master.problem();
    }
    PhotoKeys keys;
    crypto_kdf_derive_from_key(keys.sealing.data(), 32, SealingKey, kKeyContext, master->data());
    keys.sealing.resize(32);
    crypto_kdf_derive_from_key(keys.order.data(), keys.order.size(), OrderKey, kKeyContext,
                               master->data());
    crypto_kdf_derive_from_key(keys.lengthMask.data(), keys.lengthMask.size(), LengthMask,
                               kKeyContext, master->data());
    return keys;
}

// The mask is applied by XOR, so the same call both masks and unmasks.
void maskLength(std::span<std::uint8_t> field, const PhotoKeys& keys) {
    for (std::size_t i = 0; i < field.size(); ++i) {
        field[i] ^= keys.lengthMask[i];
    }
}

std::uint32_t lengthOf(std::span<const std::uint8_t> field) {
    // The length is read little-endian, the order hideInPhoto writes it. For example, bytes 0x10,
    // 0x27, 0, 0 give 10000.
    return field[0] | field[1] << 8 | field[2] << 16 | static_cast<std::uint32_t>(field[3]) << 24;
}

// A fresh key for every salt: the nonce can stay zero.
constexpr std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES> kNonce{};

} // namespace

Status checkPhotoFits(const PhotoSamples& photo, std::size_t packed, std::size_t overhead,
                      PhotoPayload payload) {
    const PhotoRoom room = photoRoom(photo);
    // A size smaller than the overhead is shown as 0, not as a wrapped number.
    const auto shown = [overhead](std::size_t bytes) {
        return std::to_string(bytes > overhead ? bytes - overhead : 0);
    };
    // The largest payload is checked first, so a message too big for any payload reports the limit
    // even at Default.
    if (packed > room.atMost) {
        return Message{MessageId::PhotoBeyondLimit, {shown(packed), shown(room.atMost)}};
    }
    if (payload == PhotoPayload::Default && packed > room.atDefault) {
        return Message{MessageId::PhotoMessageDoesNotFit, {shown(packed), shown(room.atDefault)}};
    }
    return Done{};
}

PhotoRoom photoRoom(const PhotoSamples& photo) {
    return {bytesAt(photo, kPhotoDefaultPayload), bytesAt(photo, kPhotoLargestPayload)};
}

Status hideInPhoto(PhotoSamples& photo, const SecretBytes& packed, std::size_t overhead,
                   const SecretBytes& passphrase, SealSetting setting, PhotoPayload payload,
                   PhotoProgress& progress) {
    if (Status fits = checkPhotoFits(photo, packed.size(), overhead, payload); !fits) {
        return fits;
    }
    // The header holds 16 random salt bytes followed by the 4 length bytes.
    std::array<std::uint8_t, kPhotoHeaderBytes> header{};
    randombytes_buf(header.data(), kSaltBytes);
    const Result<PhotoKeys> keys =
        keysFor(passphrase, std::span(header).first<kSaltBytes>(), setting);
    if (!keys) {
        return keys.problem();
    }
    // The sealed length includes the tag, so the reader knows how many body bytes to take.
    const auto bodyBytes = static_cast<std::uint32_t>(packed.size() + kTagBytes);
    for (std::size_t i = 0; i < 4; ++i) {
        header[kSaltBytes + i] = static_cast<std::uint8_t>(bodyBytes >> (8 * i));
    }
    // The length is masked with a key drawn from the salt, so without the passphrase the length
    // looks random too.
    maskLength(std::span(header).subspan(kSaltBytes), *keys);

    std::vector<std::uint8_t> body(bodyBytes);
    // The whole header, both salt and masked length, is the additional data, so any change to the
    // header makes the tag fail.
    crypto_aead_xchacha20poly1305_ietf_encrypt(body.data(), nullptr, packed.data(), packed.size(),
                                               header.data(), header.size(), nullptr, kNonce.data(),
                                               keys->sealing.data());
    switch (
        embedInPhoto(photo, {headerSeed(passphrase, photo), keys->order}, header, body, progress)) {
    case EmbedOutcome::Done:
        return Done{};
    case EmbedOutcome::Stopped:
        return Message{MessageId::WorkStopped, {}};
    case EmbedOutcome::NoWay:
        break;
    }
    // NoWay is reported as a message too large. Passing one byte more than the largest room makes
    // checkPhotoFits return PhotoBeyondLimit with the real room.
    return checkPhotoFits(photo, photoRoom(photo).atMost + 1, overhead, payload);
}

Result<SecretBytes> revealFromPhoto(const PhotoSamples& photo, const SecretBytes& passphrase,
                                    SealSetting setting, PhotoProgress& progress) {
    const Message nothing{MessageId::PhotoNothingFound, {}};
    // A photo this small can never hold a message, so no key is derived for it.
    if (photo.colourValues() < kPhotoLeastElements) {
        return nothing;
    }
    std::array<std::uint8_t, kPhotoHeaderBytes> header =
        readPhotoHeader(photo, headerSeed(passphrase, photo));
    const Result<PhotoKeys> keys =
        keysFor(passphrase, std::span(header).first<kSaltBytes>(), setting);
    if (!keys) {
        return keys.problem();
    }
    std::array<std::uint8_t, 4> length{};
    std::copy(header.begin() + kSaltBytes, header.end(), length.begin());
    maskLength(length, *keys);
    const std::uint32_t bodyBytes = lengthOf(length);
    // With a wrong passphrase the unmasked length is random. Lengths no larger than the tag or
    // beyond the largest room are refused before any body is read.
    if (bodyBytes <= kTagBytes || bodyBytes - kTagBytes > photoRoom(photo).atMost) {
        return nothing;
    }
    const std::vector<std::uint8_t> body = readPhotoBody(photo, keys->order, bodyBytes, progress);
    // bodyBytes exceeds the tag size here, so an empty body is taken to mean the reading was
    // stopped.
    if (body.empty()) {
        return Message{MessageId::WorkStopped, {}};
    }
    SecretBytes packed(bodyBytes - kTagBytes);
    // A failed tag covers a wrong passphrase and a changed photo alike, so both report that
    // nothing was found.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(packed.data(), nullptr, nullptr, body.data(),
                                                   body.size(), header.data(), header.size(),
                                                   kNonce.data(), keys->sealing.data()) != 0) {
        return nothing;
    }
    packed.resize(bodyBytes - kTagBytes);
    return packed;
}

} // namespace kvistra
