// SPDX-License-Identifier: GPL-3.0-or-later
#include "Keystream.h"

#include "SecretBytes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sodium.h>
#include <stdexcept>

namespace kvistra {

namespace {

constexpr std::size_t kAesBlockBytes = 16;
constexpr std::size_t kChaChaBlockBytes = 64;
// IETF ChaCha20 has a 32-bit block counter, so a run of blocks must be split where the counter
// would wrap.
constexpr std::uint64_t kChaChaCounterBlocks = std::uint64_t{1} << 32;

// Writes `bytes` from block `first` on, `skip` bytes into it, whole blocks straight
// into place and the partial ones at either end through a block of scratch.
template <std::size_t BlockBytes, class MakeBlocks>
void blockwise(std::uint64_t first, std::size_t skip, std::span<unsigned char> bytes,
               const MakeBlocks& makeBlocks) {
    std::array<unsigned char, BlockBytes> scratch;
    std::size_t done = 0;
    std::uint64_t block = first;
    // When the start lies inside a block, that block is made in scratch and its tail is copied.
    // With 64-byte blocks, skip 16 and 100 bytes, this copies 48 bytes. No whole block follows (52
    // / 64 = 0), so the last 52 bytes come from block first + 1, through scratch.
    if (skip != 0 && !bytes.empty()) {
        makeBlocks(block++, scratch.data(), 1);
        done = std::min(bytes.size(), BlockBytes - skip);
        std::memcpy(bytes.data(), scratch.data() + skip, done);
    }
    // Whole blocks are written straight into `bytes`. `whole` may be zero, in which case
    // makeBlocks is still called with a count of 0.
    const std::size_t whole = (bytes.size() - done) / BlockBytes;
    makeBlocks(block, bytes.data() + done, whole);
    block += whole;
    done += whole * BlockBytes;
    if (done < bytes.size()) {
        makeBlocks(block, scratch.data(), 1);
        std::memcpy(bytes.data() + done, scratch.data(), bytes.size() - done);
    }
    // Scratch held keystream, so it is cleared before the stack frame is reused.
    wipeBytes(scratch.data(), scratch.size());
}

} // namespace

KeystreamKey::Cipher KeystreamKey::fastest() {
    return AesCounter::available() ? Cipher::Aes : Cipher::ChaCha20;
}

bool KeystreamKey::runsHere(Cipher cipher) {
    return cipher == Cipher::ChaCha20 || AesCounter::available();
}

KeystreamKey::KeystreamKey(const Key& key, Cipher cipher) {
    if (!runsHere(cipher)) {
        // Without the instructions, AES would stop the program at its first block.
        throw std::invalid_argument("AES-128 needs the processor's AES instructions");
    }
    if (cipher == Cipher::Aes) {
        aes_.emplace(key);
        return;
    }
    // The ChaCha20 key is an unkeyed BLAKE2b hash of the same 16-byte key, 32 bytes long. This way
    // both ciphers come from one key, but neither key's stream gives away the other. A failed init
    // or hash is reported as bad_alloc.
    if (sodium_init() < 0 || crypto_generichash(chaChaKey_.data(), chaChaKey_.size(), key.data(),
                                                key.size(), nullptr, 0) != 0) {
        throw std::bad_alloc();
    }
}

KeystreamKey::~KeystreamKey() {
    // Only the ChaCha key is wiped here; the AES member cleans up through its own destructor.
    wipeBytes(chaChaKey_.data(), chaChaKey_.size());
}

void KeystreamKey::bytesAt(std::uint64_t stream, std::uint64_t block,
                           std::span<unsigned char> bytes) const {
    if (aes_) {
        // AES blocks are 16 bytes, like the caller's blocks, so block numbers map one to one and
        // nothing is skipped.
        blockwise<kAesBlockBytes>(block, 0, bytes,
                                  [&](std::uint64_t at, unsigned char* out, std::size_t count) {
                                      aes_->blocksAt(stream, at, out, count);
                                  });
    } else {
        chaChaBytesAt(stream, block, bytes);
    }
}

// Four of our blocks to one of ChaCha20's. Its 32-bit block counter takes the low
// half of the block number; the nonce, the stream and the high half.
void KeystreamKey::chaChaBytesAt(std::uint64_t stream, std::uint64_t block,
                                 std::span<unsigned char> bytes) const {
    const auto makeBlocks = [&](std::uint64_t at, unsigned char* out, std::size_t count) {
        while (count > 0) {
            // Takes at most the blocks left before the low 32 bits wrap. With at = 2^32 - 1 and
            // count 3, this first does 1 block; the next pass then runs with counter 0 and the
            // nonce's high half at 1.
            const std::size_t here = static_cast<std::size_t>(
                std::min<std::uint64_t>(count, kChaChaCounterBlocks - at % kChaChaCounterBlocks));
            // Nonce bytes 0-7 hold the stream and bytes 8-11 hold the high half of the block
            // number, both little-endian. This way no two (stream, block) pairs share a nonce and
            // counter.
            std::array<unsigned char, crypto_stream_chacha20_ietf_NONCEBYTES> nonce{};
            for (std::size_t i = 0; i < 8; ++i) {
                nonce[i] = static_cast<unsigned char>(stream >> (8 * i));
            }
            for (std::size_t i = 0; i < 4; ++i) {
                nonce[8 + i] = static_cast<unsigned char>(at >> (32 + 8 * i));
            }
            const std::size_t length = here * kChaChaBlockBytes;
            // XOR over zeros leaves the raw keystream.
            std::memset(out, 0, length);
            crypto_stream_chacha20_ietf_xor_ic(out, out, length, nonce.data(),
                                               static_cast<std::uint32_t>(at), chaChaKey_.data());
            out += length;
            at += here;
            count -= here;
        }
    };
    // Each caller block is a quarter of a ChaCha20 block. Block 5, for example, is ChaCha block 1,
    // with 16 bytes skipped.
    blockwise<kChaChaBlockBytes>(block / 4, static_cast<std::size_t>(block % 4) * kAesBlockBytes,
                                 bytes, makeBlocks);
}

} // namespace kvistra
