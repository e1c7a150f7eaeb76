// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoLayout.h"

#include <algorithm>
#include <sodium.h>

namespace kvistra {

namespace {

// A 128-bit product lets a 64-bit random word be multiplied by any size_t bound without overflow.
__extension__ using Wide = unsigned __int128;

// Rows of about a million elements a band: its trellis takes 16 bytes an element.
constexpr std::size_t kBandElements = std::size_t{1} << 20;

// A number in [0, bound) from 64 random bits; the bias is below 2^-32 here.
std::size_t below(std::uint64_t random, std::size_t bound) {
    // The top 64 bits of word times bound fall in [0, bound). For example, bound 10 and word 2^63
    // give (2^63 · 10) >> 64 = 5. A bound of zero gives zero.
    return static_cast<std::size_t>((static_cast<Wide>(random) * bound) >> 64);
}

std::vector<std::uint64_t> randomWords(const LayoutSeed& seed, std::size_t count) {
    std::vector<std::uint64_t> words(count);
    // The same seed always yields the same words, so the writer and the reader draw identical
    // sequences and agree on the layout.
    randombytes_buf_deterministic(words.data(), count * sizeof(std::uint64_t), seed.data());
    return words;
}

} // namespace

std::vector<PhotoBand> photoBands(const PhotoSamples& photo, std::size_t bodyBits) {
    const std::size_t rowElements =
        static_cast<std::size_t>(photo.width) * static_cast<std::size_t>(photo.colourChannels());
    const std::size_t total = photo.colourValues();
    // Each band gets as many whole rows as fit in kBandElements, but never fewer than one. For
    // example, width 4000 with 3 colour channels is 12000 elements a row, and 1048576 / 12000
    // gives 87 rows a band.
    const int rows = static_cast<int>(
        std::max<std::size_t>(1, kBandElements / std::max<std::size_t>(rowElements, 1)));
    std::vector<PhotoBand> bands;
    std::size_t sharedBits = 0;
    for (int first = 0; first < photo.height; first += rows) {
        PhotoBand band;
        band.firstRow = first;
        // The last band is clipped at the height, so it may hold fewer rows than the others.
        band.endRow = std::min(photo.height, first + rows);
        band.firstElement = static_cast<std::size_t>(first) * rowElements;
        band.elements = static_cast<std::size_t>(band.endRow - first) * rowElements;
        // Each band's share is rounded down at its end, so the shares add up exactly.
        const auto upTo = static_cast<std::size_t>(static_cast<Wide>(bodyBits) *
                                                   (band.firstElement + band.elements) / total);
        // The running total carries over from band to band, so the bands cover [0, bodyBits) in
        // order with no gap or overlap. For example, 100 bits over bands of 30, 30 and 40 of 100
        // elements give upTo 30, 60 and 100, so the shares are 30, 30 and 40.
        band.firstBit = sharedBits;
        band.bits = upTo - sharedBits;
        sharedBits = upTo;
        bands.push_back(band);
    }
    return bands;
}

std::vector<std::size_t> headerElements(const LayoutSeed& seed, std::size_t elements) {
    std::vector<std::size_t> chosen;
    std::vector<std::size_t> sorted;
    chosen.reserve(kPhotoHeaderElements);
    // Enough draws for the repeats a photo of the least size makes, many times over.
    const std::vector<std::uint64_t> words = randomWords(seed, 2 * kPhotoHeaderElements);
    for (const std::uint64_t word : words) {
        const std::size_t element = below(word, elements);
        // `sorted` keeps the chosen elements ordered for a binary search that rejects repeats.
        // `chosen` keeps them in draw order, which is the order the header bits use.
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), element);
        if (at != sorted.end() && *at == element) {
            continue;
        }
        sorted.insert(at, element);
        chosen.push_back(element);
        // The loop stops at kPhotoHeaderElements distinct elements. If the draws run out first,
        // fewer elements are returned.
        if (chosen.size() == kPhotoHeaderElements) {
            break;
        }
    }
    return chosen;
}

std::vector<std::uint32_t> bandOrder(const LayoutSeed& key, std::size_t band,
                                     std::size_t elements) {
    LayoutSeed seed;
    const std::uint64_t index = band;
    // The band index is hashed under the key, so each band gets its own seed and its own order.
    // This lets a band be worked on apart from the others.
    crypto_generichash(seed.data(), seed.size(), reinterpret_cast<const unsigned char*>(&index),
                       sizeof index, key.data(), key.size());
    std::vector<std::uint32_t> order(elements);
    for (std::size_t i = 0; i < elements; ++i) {
        order[i] = static_cast<std::uint32_t>(i);
    }
    const std::vector<std::uint64_t> words = randomWords(seed, elements);
    // Fisher and Yates, from the end.
    for (std::size_t i = elements; i-- > 1;) {
        // Position i swaps with a uniform place in [0, i], so every order is equally likely.
        // words[0] is never used.
        std::swap(order[i], order[below(words[i], i + 1)]);
    }
    return order;
}

std::vector<std::uint8_t> bitsOf(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> bits(bytes.size() * 8);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        // Bit i is bit i % 8 of byte i / 8. For example, byte 0x05 gives 1, 0, 1, 0, 0, 0, 0, 0.
        bits[i] = (bytes[i / 8] >> (i % 8)) & 1u;
    }
    return bits;
}

std::vector<std::uint8_t> bytesOf(std::span<const std::uint8_t> bits) {
    // Bits past the last whole byte are dropped, and only the low bit of each entry counts.
    std::vector<std::uint8_t> bytes(bits.size() / 8, 0);
    for (std::size_t i = 0; i < bytes.size() * 8; ++i) {
        bytes[i / 8] |= static_cast<std::uint8_t>((bits[i] & 1u) << (i % 8));
    }
    return bytes;
}

} // namespace kvistra
