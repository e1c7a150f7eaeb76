// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Result.h"
#include "core/SecretBytes.h"
#include "jobs/PassphraseSource.h"

#include <optional>
#include <string>

namespace kvistra::cli {

struct Console;

// Asks for a passphrase, behind an interface so that tests script the answers.
class PassphrasePrompt {
public:
    virtual ~PassphrasePrompt() = default;

    // The line typed after the prompt, without its end. NoPassphraseTerminal when
    // there is no one to ask; PassphraseTooLong.
    virtual Result<SecretBytes> ask(const std::string& prompt) = 0;
};

// The controlling terminal, with the typing not shown.
class TerminalPassphrasePrompt final : public PassphrasePrompt {
public:
    Result<SecretBytes> ask(const std::string& prompt) override;
};

// The first line of the file, without its line end. A pipe will do, so that the
// passphrase can come from another program without touching a disk.
Result<SecretBytes> passphraseFromFile(const std::string& path);

// The passphrase the options name: --passphrase-file FILE, or else --ask-passphrase
// (asked twice when confirmed, and refused unless both are the same).
class OptionPassphrase final : public jobs::PassphraseSource {
public:
    OptionPassphrase(std::optional<std::string> file, Console& console)
        : file_(std::move(file))
        , console_(console) {}

    Result<SecretBytes> passphrase(bool confirm) override;

private:
    std::optional<std::string> file_;
    Console& console_;
};

} // namespace kvistra::cli
