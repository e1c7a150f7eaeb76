// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Keystream.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace kvistra::test {

// Both keystreams, so that every machine runs the tests of the one it would not
// choose: ChaCha20 runs everywhere, AES-128 where the processor has its instructions.
inline constexpr std::array kCiphers = {KeystreamKey::Cipher::Aes, KeystreamKey::Cipher::ChaCha20};

inline std::string cipherName(const testing::TestParamInfo<KeystreamKey::Cipher>& cipher) {
    return cipher.param == KeystreamKey::Cipher::Aes ? "Aes" : "ChaCha20";
}

// A suite run once under each cipher: INSTANTIATE_TEST_SUITE_P(Ciphers, Suite,
// testing::ValuesIn(test::kCiphers), test::cipherName).
class EachCipher : public testing::TestWithParam<KeystreamKey::Cipher> {
protected:
    void SetUp() override {
        if (!KeystreamKey::runsHere(GetParam())) {
            GTEST_SKIP() << "no AES instructions here";
        }
    }
};

} // namespace kvistra::test
