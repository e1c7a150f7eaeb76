// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kvistra {

// A syndrome-trellis code: message bits written into the least significant bits of
// cover elements by changing as little cost as the code allows. Element k belongs to
// message block k / width; its column of the parity-check matrix covers the next
// `kTrellisHeight` message bits. The columns are public and fixed: the secret is
// in which elements are used, and in what order.
inline constexpr int kTrellisHeight = 7;

// Costs at or above this never change (a wet element).
inline constexpr float kWetCost = 1e30f;

struct TrellisProblem {
    std::span<const std::uint8_t> coverBits; // 0 or 1 per element
    std::span<const float> costs;            // of flipping each element's bit
    std::span<const std::uint8_t> message;   // 0 or 1 per message bit
};

// The elements per message bit the code uses (0 when there are fewer elements
// than bits).
std::size_t trellisWidth(std::size_t elements, std::size_t messageBits);

// The new bits of the first message.size() * width elements (the rest unchanged),
// of least total cost; nullopt when the wet elements leave no way to write it.
std::optional<std::vector<std::uint8_t>> trellisEmbed(const TrellisProblem& problem);

// The message bits the elements' bits carry, at the width embedding chose.
std::vector<std::uint8_t> trellisExtract(std::span<const std::uint8_t> bits,
                                         std::size_t messageBits);

} // namespace kvistra
