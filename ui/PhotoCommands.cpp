// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoCommands.h"

#include "PassphraseProtection.h"
#include "WindowJobs.h"
#include "io/PendingFile.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/TextBox.h"
#include "words/MessageCatalogue.h"

#include <memory>

namespace kvistra {

namespace {

// A passphrase the window asked for before the job: the job asks no one.
class GivenPassphrase final : public jobs::PassphraseSource {
public:
    explicit GivenPassphrase(SecretBytes passphrase)
        : passphrase_(std::move(passphrase)) {}
    Result<SecretBytes> passphrase(bool) override {
        SecretBytes copy(passphrase_.size());
        copy.append(std::string_view(reinterpret_cast<const char*>(passphrase_.data()),
                                     passphrase_.size()));
        return copy;
    }

private:
    SecretBytes passphrase_;
};

// The bands done, on the progress bar; "Avbryt" stops the work between bands. Once
// all are done a new photo goes in place, which is not stopped halfway.
class JobBands final : public PhotoProgress {
public:
    JobBands(JobProgress& job, bool writes)
        : job_(job)
        , writes_(writes) {}
    bool carryOn(std::size_t done, std::size_t bands) override {
        job_.progress(Progress{0.0f, static_cast<float>(bands), static_cast<float>(done)});
        if (writes_ && done == bands) {
            job_.pastStopping();
        }
        return !job_.stopped();
    }

private:
    JobProgress& job_;
    bool writes_;
};

const char* traceWord(CoverTrace trace) {
    return trace == CoverTrace::Jpeg ? "jpeg" : "flat";
}

} // namespace

PhotoCommands::PhotoCommands(TextBox& input, TextBox& decrypted, PassphraseProtection& passphrases,
                             FilePrompt& prompt, MessageBoxes& messageBoxes, WindowJobs& jobs)
    : input_(input)
    , decrypted_(decrypted)
    , passphrases_(passphrases)
    , prompt_(prompt)
    , messageBoxes_(messageBoxes)
    , jobs_(jobs) {}

int PhotoCommands::show(const Message& message) {
    return messageBoxes_.show(describe(message));
}

void PhotoCommands::hideText() {
    const std::string text = input_.programText();
    if (text.empty()) {
        show({MessageId::NothingEntered, {}});
        return;
    }
    hide(jobs::PhotoSource::Text, text);
}

void PhotoCommands::hideFile() {
    const std::string file = prompt_.ask(FileDialogMode::Open, "", "");
    if (!file.empty()) {
        hide(jobs::PhotoSource::File, file);
    }
}

void PhotoCommands::hide(jobs::PhotoSource source, std::string message) {
    const std::string cover = prompt_.ask(FileDialogMode::Open, "", "png");
    if (cover.empty()) {
        return;
    }
    const std::string out = prompt_.ask(FileDialogMode::Save, "", "png");
    if (out.empty()) {
        return;
    }
    std::optional<Sealing> sealing = passphrases_.ask(true);
    if (!sealing) {
        return;
    }
    jobs::PhotoHideRequest request{
        cover, out, source, std::move(message), PhotoPayload::Default, sealing->setting};
    jobs_.start([this, request = std::move(request),
                 passphrase = std::make_shared<GivenPassphrase>(std::move(sealing->passphrase))](
                    JobProgress& job) -> JobEnd {
        JobBands bands(job, true);
        auto hidden = std::make_shared<jobs::JobResult<jobs::PhotoHidden>>(
            jobs::hidePhotoMessage(request, *passphrase, bands));
        return [this, hidden, request] {
            if (!*hidden) {
                show(hidden->problem().message);
                return;
            }
            if ((*hidden)->trace != CoverTrace::None) {
                show({MessageId::PhotoCoverDetectable,
                      {request.cover, traceWord((*hidden)->trace)}});
            }
            show({MessageId::PhotoHidden, {request.out, std::to_string((*hidden)->bytes)}});
        };
    });
}

void PhotoCommands::reveal() {
    const std::string picture = prompt_.ask(FileDialogMode::Open, "", "png");
    if (picture.empty()) {
        return;
    }
    std::optional<Sealing> sealing = passphrases_.ask(false);
    if (!sealing) {
        return;
    }
    jobs::PhotoRevealRequest request;
    request.picture = picture;
    request.writeFile = false;
    request.sealSetting = sealing->setting;
    jobs_.start([this, request = std::move(request),
                 passphrase = std::make_shared<GivenPassphrase>(std::move(sealing->passphrase))](
                    JobProgress& job) -> JobEnd {
        JobBands bands(job, false);
        auto revealed = std::make_shared<jobs::JobResult<jobs::PhotoRevealed>>(
            jobs::revealPhotoMessage(request, *passphrase, bands));
        return [this, revealed] {
            if (!*revealed) {
                show(revealed->problem().message);
            } else if ((*revealed)->isFile) {
                saveRevealed(**revealed);
            } else {
                decrypted_.setProgramText((*revealed)->bytes);
            }
        };
    });
}

void PhotoCommands::saveRevealed(const jobs::PhotoRevealed& revealed) {
    // The dialog asks before it replaces a file.
    const std::string place = prompt_.ask(FileDialogMode::Save, revealed.name, "");
    if (place.empty()) {
        return;
    }
    if (const Status written = writeFileAtomically(place, revealed.bytes); !written) {
        show(written.problem());
        return;
    }
    show({MessageId::PhotoFileRevealed, {place}});
}

} // namespace kvistra
