// SPDX-License-Identifier: GPL-3.0-or-later
#include "SealedMessage.h"

#include "Capacity.h"
#include "FixedFrequencyCode.h"

#include <algorithm>
#include <sodium.h>

namespace kvistra {

// The seal adds kSealOverhead bytes (57) to the message before codedLength turns the byte count
// into characters, so a 10-byte message is coded as 67 bytes, and equal lengths always give equal
// character counts.
std::int64_t sealedLength(std::int64_t messageLength) {
    return static_cast<std::int64_t>(
        codedLength(static_cast<std::size_t>(messageLength) + kSealOverhead));
}

std::int64_t sealedCapacity(std::int64_t room) {
    // The room is capped at kLongestMessage, so the capacity never exceeds what a reading length
    // can hold; a room of 0 or less fits nothing.
    const std::int64_t characters = std::min(room, kLongestMessage);
    if (characters <= 0) {
        return 0;
    }
    // The coded length grows with the byte count, so the longest is found by halving.
    std::int64_t fits = 0;
    // The search keeps fits as a length that fits and tooLong as one that does not; as each byte
    // takes more than one character, characters + 1 bytes can never fit. Halving until the two are
    // adjacent leaves fits as the longest that fits.
    std::int64_t tooLong = characters + 1; // a byte takes more than one character
    while (tooLong - fits > 1) {
        const std::int64_t middle = (fits + tooLong) / 2;
        (sealedLength(middle) <= characters ? fits : tooLong) = middle;
    }
    return fits;
}

Result<std::string> sealedCharacters(std::string_view message, const SecretBytes& passphrase,
                                     SealSetting setting) {
    const Result<std::vector<std::uint8_t>> sealed = seal(message, passphrase, setting);
    if (!sealed) {
        return sealed.problem();
    }
    // The padding's size depends only on the sealed byte count. It is filled at random so that it
    // looks like the sealed bytes around it.
    std::vector<std::uint8_t> padding(paddingBytes(sealed->size()));
    randombytes_buf(padding.data(), padding.size());
    return charactersOfBytes(*sealed, padding);
}

Result<std::string> openedMessage(std::string_view characters, const SecretBytes& passphrase,
                                  SealSetting setting) {
    // The characters may read back as one or two byte strings; openAny keeps whichever one the tag
    // accepts.
    return openAny(bytesOfCharacters(characters), passphrase, setting);
}

Status checkPassphrase(const SecretBytes& passphrase, const SecretBytes* repeated) {
    if (passphrase.empty()) {
        return Message{MessageId::PassphraseEmpty, {}};
    }
    if (passphrase.size() > kLongestPassphrase) {
        return Message{MessageId::PassphraseTooLong, {std::to_string(kLongestPassphrase)}};
    }
    // A null repeated passphrase means it is typed only once, as when reading, and the two-entry
    // comparison is skipped; the empty and length checks run first.
    if (repeated && !passphrase.sameAs(*repeated)) {
        return Message{MessageId::PassphrasesDiffer, {}};
    }
    return Done{};
}

Status checkSealedFits(const Canvas& canvas, const EncodeRequest& request) {
    // roomFor gives no value when the keys fall outside the canvas.
    const std::optional<std::int64_t> room = roomFor(canvas, request);
    if (!room) {
        return Message{MessageId::KeyOutsideGrid,
                       {request.xKey.text, request.yKey.text, std::to_string(canvas.width()),
                        std::to_string(canvas.height())}};
    }
    // The plaintext's byte count is compared with sealedCapacity rather than sealing first, so no
    // key derivation is paid for before the check.
    const auto length = static_cast<std::int64_t>(request.message.size());
    const std::int64_t capacity = sealedCapacity(*room);
    if (length > capacity) {
        return Message{MessageId::SealedMessageDoesNotFit,
                       {std::to_string(length), std::to_string(capacity)}};
    }
    return Done{};
}

Status sealRequest(EncodeRequest& request, const SecretBytes& passphrase, SealSetting setting) {
    Result<std::string> characters = sealedCharacters(request.message, passphrase, setting);
    if (!characters) {
        return characters.problem();
    }
    // The plaintext is wiped in place before the sealed characters replace it, so its bytes do not
    // outlive the assignment.
    wipeBytes(request.message.data(), request.message.size());
    request.message = std::move(*characters);
    request.shift = {0.0, "0"};
    return Done{};
}

Result<std::string> readSealed(const Canvas& canvas, const DecodeRunRequest& request,
                               const SecretBytes& passphrase, SealSetting setting) {
    // Every failure gives the same refusal, so a caller cannot tell a bad reading from a wrong
    // passphrase.
    const Message refused{MessageId::SealedMessageRefused, {}};
    // Without a reading length the run cannot be read whole, so it is refused.
    if (!request.readingLength.value) {
        return refused;
    }
    const DecodeResult read =
        decode(canvas, {*request.readingLength.value, request.yKey, request.xKey, request.shift});
    if (read.outcome != DecodeOutcome::Finished) {
        return refused;
    }
    std::string characters;
    characters.reserve(read.positions.size());
    // Each decoded position gives one character byte, in reading order.
    for (const DecodedPosition& position : read.positions) {
        characters += static_cast<char>(position.character);
    }
    return openedMessage(characters, passphrase, setting);
}

} // namespace kvistra
