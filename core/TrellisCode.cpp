// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrellisCode.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace kvistra {

namespace {

constexpr std::uint32_t kStates = 1u << kTrellisHeight;
constexpr float kUnreachable = std::numeric_limits<float>::infinity();

// The code's columns for a width: fixed odd numbers with the top bit set, so that
// every column touches both the block's own bit and the last bit it can reach.
std::vector<std::uint32_t> columnsFor(std::size_t width) {
    std::vector<std::uint32_t> columns(width);
    std::uint64_t state = 0x9e3779b97f4a7c15ull ^ width;
    for (std::uint32_t& column : columns) {
        // splitmix64: a fixed, public sequence.
        state += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        column = static_cast<std::uint32_t>(z & (kStates - 1)) | 1u | (kStates >> 1);
    }
    return columns;
}

// Rows past the message's end do not exist: the last blocks' columns lose them.
std::uint32_t columnAt(const std::vector<std::uint32_t>& columns, std::size_t block,
                       std::size_t column, std::size_t messageBits) {
    const std::size_t rowsLeft = messageBits - block;
    const std::uint32_t mask = rowsLeft >= kTrellisHeight ? kStates - 1 : (1u << rowsLeft) - 1;
    return columns[column] & mask;
}

// Which states were reached with the new bit 1: bit s % 8 of byte s / 8.
using PathBits = std::array<std::uint8_t, kStates / 8>;
using Weights = std::array<float, kStates>;

// One element: each state reached with the element's new bit 0 or 1, whichever
// costs less; the choice is remembered in `path`.
void stepElement(Weights& weights, std::uint32_t column, float costZero, float costOne,
                 PathBits& path) {
    Weights next;
    path.fill(0);
    for (std::uint32_t s = 0; s < kStates; ++s) {
        const float zero = weights[s] + costZero;
        const float one = weights[s ^ column] + costOne;
        const bool takeOne = one < zero;
        next[s] = takeOne ? one : zero;
        path[s / 8] |= static_cast<std::uint8_t>(takeOne << (s % 8));
    }
    weights = next;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same eight states at a time: the column's low three bits permute the lanes of
// one vector, its high bits choose the vector. Most of the hiding's time is spent here.
__attribute__((target("avx2"))) void stepElementAvx2(Weights& weights, std::uint32_t column,
                                                     float costZero, float costOne,
                                                     PathBits& path) {
    alignas(32) Weights next;
    const __m256i lanes = _mm256_xor_si256(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                           _mm256_set1_epi32(static_cast<int>(column & 7u)));
    const std::size_t vectorStep = column >> 3;
    const __m256 zeroCost = _mm256_set1_ps(costZero);
    const __m256 oneCost = _mm256_set1_ps(costOne);
    for (std::size_t a = 0; a < kStates / 8; ++a) {
        const __m256 zero = _mm256_add_ps(_mm256_loadu_ps(&weights[8 * a]), zeroCost);
        const __m256 from = _mm256_loadu_ps(&weights[8 * (a ^ vectorStep)]);
        const __m256 one = _mm256_add_ps(_mm256_permutevar8x32_ps(from, lanes), oneCost);
        const __m256 takeOne = _mm256_cmp_ps(one, zero, _CMP_LT_OQ);
        _mm256_store_ps(&next[8 * a], _mm256_blendv_ps(zero, one, takeOne));
        path[a] = static_cast<std::uint8_t>(_mm256_movemask_ps(takeOne));
    }
    weights = next;
}
#endif

using Step = void (*)(Weights&, std::uint32_t, float, float, PathBits&);

// Chosen at run time by a plain check, which ThreadSanitizer's builds take too.
Step stepForThisProcessor() {
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2")) {
        return stepElementAvx2;
    }
#endif
    return stepElement;
}

// The block's message bit leaves the state: only states that agree with it go on.
void shiftOutBit(Weights& weights, std::uint8_t bit) {
    for (std::uint32_t s = 0; s < kStates / 2; ++s) {
        weights[s] = weights[2 * s + bit];
    }
    std::fill(weights.begin() + kStates / 2, weights.end(), kUnreachable);
}

} // namespace

std::size_t trellisWidth(std::size_t elements, std::size_t messageBits) {
    return messageBits == 0 ? 0 : elements / messageBits;
}

std::optional<std::vector<std::uint8_t>> trellisEmbed(const TrellisProblem& problem) {
    const std::size_t bits = problem.message.size();
    const std::size_t width = trellisWidth(problem.coverBits.size(), bits);
    std::vector<std::uint8_t> stego(problem.coverBits.begin(), problem.coverBits.end());
    if (bits == 0) {
        return stego;
    }
    if (width == 0) {
        return std::nullopt;
    }
    const std::vector<std::uint32_t> columns = columnsFor(width);
    // Every element's choices are written before they are read: no need to clear them.
    const auto path = std::make_unique_for_overwrite<PathBits[]>(bits * width);
    const Step step = stepForThisProcessor();
    alignas(32) Weights weights;
    weights.fill(kUnreachable);
    weights[0] = 0.0f;
    for (std::size_t block = 0, k = 0; block < bits; ++block) {
        for (std::size_t j = 0; j < width; ++j, ++k) {
            // A wet element's change is out of reach.
            const bool wet = problem.costs[k] >= kWetCost;
            const float cost = wet ? std::numeric_limits<float>::infinity() : problem.costs[k];
            const bool set = problem.coverBits[k] != 0;
            step(weights, columnAt(columns, block, j, bits), set ? cost : 0.0f, set ? 0.0f : cost,
                 path[k]);
        }
        shiftOutBit(weights, problem.message[block]);
    }
    if (!(weights[0] < kUnreachable)) {
        return std::nullopt;
    }
    std::uint32_t state = 0;
    for (std::size_t block = bits; block-- > 0;) {
        state = (state << 1) | problem.message[block];
        for (std::size_t j = width; j-- > 0;) {
            const std::size_t k = block * width + j;
            const bool one = (path[k][state / 8] >> (state % 8)) & 1u;
            stego[k] = one ? 1 : 0;
            if (one) {
                state ^= columnAt(columns, block, j, bits);
            }
        }
    }
    return stego;
}

std::vector<std::uint8_t> trellisExtract(std::span<const std::uint8_t> bits,
                                         std::size_t messageBits) {
    std::vector<std::uint8_t> message(messageBits, 0);
    const std::size_t width = trellisWidth(bits.size(), messageBits);
    if (width == 0) {
        return message;
    }
    const std::vector<std::uint32_t> columns = columnsFor(width);
    for (std::size_t block = 0, k = 0; block < messageBits; ++block) {
        for (std::size_t j = 0; j < width; ++j, ++k) {
            if (bits[k] == 0) {
                continue;
            }
            const std::uint32_t column = columnAt(columns, block, j, messageBits);
            for (std::size_t r = 0; r < kTrellisHeight && block + r < messageBits; ++r) {
                message[block + r] ^= static_cast<std::uint8_t>((column >> r) & 1u);
            }
        }
    }
    return message;
}

} // namespace kvistra
