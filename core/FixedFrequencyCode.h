// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvistra {

// Bytes written as characters of the 78-character set, and back. A run of
// random characters around a message has 76 characters at 1/77 each and "1" and
// "/" at 1/154 each; a run that kept any other distribution would stand out to
// anyone who counts, and give away where the message lies. So the bytes are read
// as one binary fraction and arithmetic-decoded with exactly those frequencies.
// Below the bytes go fresh random bits, enough that the fraction is uniform down
// to far below the narrowest run of characters: from uniform bytes (a sealed
// message) every run then comes as often as a run of random characters, and
// every run of random characters reads back as some bytes, so that no test of
// which runs decode tells a message from the random characters around it. The
// arithmetic is exact, so every byte comes back.

// The characters for `byteCount` bytes: the fewest L with 77^L >= 256^byteCount,
// whatever the bytes.
std::size_t codedLength(std::size_t byteCount);
// The byte count whose coded length is `characterCount`, if there is one.
std::optional<std::size_t> byteCountOf(std::size_t characterCount);

// How many random bytes go below `byteCount` bytes: the fraction is then uniform
// to within 2^-64 of the narrowest run of characters.
std::size_t paddingBytes(std::size_t byteCount);

// Windows-1252 characters of the set, codedLength(bytes.size()) of them, for the
// bytes followed by `padding` (paddingBytes(bytes.size()) random bytes; without
// them the run is the one earlier versions wrote, which not every run can be).
std::string charactersOfBytes(std::span<const std::uint8_t> bytes,
                              std::span<const std::uint8_t> padding);

// The byte strings the characters may hold: those whose fraction, padded, can
// lie in the characters' slots. One or two (a run can lie across the border of
// two), and the one written is among them, with or without padding; none only
// for a length no byte count gives or a character outside the set. Which one it
// is, only the seal's tag can tell.
std::vector<std::vector<std::uint8_t>> bytesOfCharacters(std::string_view characters);

} // namespace kvistra
