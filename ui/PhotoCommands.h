// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "jobs/Photo.h"
#include "toolkit/FileDialog.h"

#include <string>

namespace kvistra {

class MessageBoxes;
class PassphraseProtection;
class TextBox;
class WindowJobs;

// The Foto menu: a message hidden in a copy of a photo and read back with the
// passphrase alone, as `kvistra-cli hide --photo` and `reveal --photo` do, on the
// whole photo (not the canvas) and as a job of the window's.
class PhotoCommands {
public:
    PhotoCommands(TextBox& input, TextBox& decrypted, PassphraseProtection& passphrases,
                  FilePrompt& prompt, MessageBoxes& messageBoxes, WindowJobs& jobs);

    // "Dölj i foto...": the text under "Indata".
    void hideText();
    // "Dölj fil i foto...": a file chosen in a dialog, with its name.
    void hideFile();
    // "Läs ur foto...": a text goes under "Dekrypterad data:", a file where the user
    // saves it.
    void reveal();

private:
    void hide(jobs::PhotoSource source, std::string message);
    void saveRevealed(const jobs::PhotoRevealed& revealed);
    int show(const Message& message);

    TextBox& input_;
    TextBox& decrypted_;
    PassphraseProtection& passphrases_;
    FilePrompt& prompt_;
    MessageBoxes& messageBoxes_;
    WindowJobs& jobs_;
};

} // namespace kvistra
