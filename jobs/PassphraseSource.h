// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Result.h"
#include "core/SecretBytes.h"

namespace kvistra::jobs {

// Where a sealed job's passphrase comes from: a file, the terminal or a dialog. A
// job asks only once its request is known to be usable.
class PassphraseSource {
public:
    virtual ~PassphraseSource() = default;

    // Given twice and compared when it is to write with (`confirm`); the problem
    // that stopped it, a cancel among them.
    virtual Result<SecretBytes> passphrase(bool confirm) = 0;
};

} // namespace kvistra::jobs
