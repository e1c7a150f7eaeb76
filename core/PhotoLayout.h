// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhotoSamples.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kvistra {

// Where a message lies in a photo. Its colour values (alpha left out), counted in
// the order the samples hold them, are its elements. A small header (the salt and
// the sealed length) lies in elements drawn from a seed of the passphrase alone, so
// that a reader finds it before the slow key derivation; the sealed body is shared
// among bands of rows, each worked on its own (memory stays small, cores share the
// work), in an order drawn from the derived key.

using LayoutSeed = std::array<std::uint8_t, 32>;

inline constexpr std::size_t kPhotoHeaderBytes = 16 + 4; // salt, sealed length
// Elements per header bit: a lower rate than any body's, since it cannot follow it.
inline constexpr std::size_t kPhotoHeaderWidth = 40;
inline constexpr std::size_t kPhotoHeaderElements = kPhotoHeaderBytes * 8 * kPhotoHeaderWidth;
// Fewer elements than this take no message: the header would stand out.
inline constexpr std::size_t kPhotoLeastElements = 8 * kPhotoHeaderElements;

struct PhotoBand {
    int firstRow = 0;
    int endRow = 0;
    std::size_t firstElement = 0;
    std::size_t elements = 0;
    std::size_t firstBit = 0; // of the body
    std::size_t bits = 0;
};

// The bands of rows, sharing `bodyBits` in proportion to their elements.
std::vector<PhotoBand> photoBands(const PhotoSamples& photo, std::size_t bodyBits);

// The header's elements, in the order its bits use them: distinct, drawn from `seed`.
std::vector<std::size_t> headerElements(const LayoutSeed& seed, std::size_t elements);

// The band's elements (0-based within the band) in the order its bits use them.
std::vector<std::uint32_t> bandOrder(const LayoutSeed& key, std::size_t band, std::size_t elements);

// Bits of bytes, least significant first, and back.
std::vector<std::uint8_t> bitsOf(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> bytesOf(std::span<const std::uint8_t> bits);

} // namespace kvistra
