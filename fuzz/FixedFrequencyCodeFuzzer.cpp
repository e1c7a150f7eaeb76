// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CharacterSet.h"
#include "core/FixedFrequencyCode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A sealed run is read from a picture anyone may have made: any characters of the
// set, of a length some bytes give, must read as one or two byte strings of that
// many bytes; and bytes written, padded or not, must be among what they read as.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvistra;
    // The bytes turned into characters of the set, which reach the arithmetic.
    std::string inSet;
    for (const std::uint8_t byte : std::span(data, size)) {
        inSet += static_cast<char>(characterAt(byte % kCharacterSetSize + 1));
    }
    const auto read = bytesOfCharacters(inSet);
    const std::optional<std::size_t> byteCount = byteCountOf(inSet.size());
    const bool readAsItShould = byteCount ? read.size() == 1 || read.size() == 2 : read.empty();
    if (!readAsItShould) {
        std::abort();
    }
    for (const auto& bytes : read) {
        if (bytes.size() != *byteCount) {
            std::abort();
        }
    }
    // The first half as bytes, the rest as their padding.
    const std::span<const std::uint8_t> bytes(data, size / 2);
    const std::span<const std::uint8_t> padding =
        std::span(data + size / 2, size - size / 2)
            .first(std::min(size - size / 2, paddingBytes(bytes.size())));
    const auto back = bytesOfCharacters(charactersOfBytes(bytes, padding));
    if (std::none_of(back.begin(), back.end(), [&](const auto& candidate) {
            return std::equal(candidate.begin(), candidate.end(), bytes.begin(), bytes.end());
        })) {
        std::abort();
    }
    return 0;
}
