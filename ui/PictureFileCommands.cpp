// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFileCommands.h"

#include "KeyFields.h"
#include "MemoryGuard.h"
#include "WindowJobs.h"
#include "WorkInHand.h"
#include "core/Decoder.h"
#include "core/MessageBoxStyle.h"
#include "io/PictureFile.h"
#include "io/PngWriter.h"
#include "io/SavedPictureCheck.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/PictureBox.h"
#include "words/MessageCatalogue.h"

#include <cerrno>
#include <memory>
#include <optional>

namespace kvistra {

namespace {

// Written under a temporary name, put in place unless the job was stopped first,
// then read back. Runs on the worker.
Status writeAndCheck(const std::string& name, const Image& image,
                     const std::optional<ExpectedMessage>& expected, PngContent content,
                     JobProgress& job) {
    if (isLossyPictureName(name)) {
        return Message{MessageId::LossyPictureFormat, {name}};
    }
    job.progress({0.0f, 2.0f, 0.0f});
    Result<PendingFile> pending = PendingFile::create(name);
    if (!pending) {
        return pending.problem();
    }
    if (Status written = writePicture(*pending, image, content); !written) {
        return written;
    }
    // The last moment to stop: stopped, the temporary file goes and the old one stays.
    job.pastStopping();
    if (Status committed = pending->commit(); !committed) {
        return committed;
    }
    job.progress({0.0f, 2.0f, 1.0f});
    // The file is in place now: whatever goes wrong from here says so.
    Status readable =
        unlessMemoryRunsOut([&] { return checkSavedPicture(name, image, expected); },
                            Message{MessageId::SavedPictureUnreadable, {name}, ENOMEM});
    job.progress({0.0f, 2.0f, 2.0f});
    return readable;
}

} // namespace

PictureFileCommands::PictureFileCommands(PictureBox& canvas, const KeyFields& fields,
                                         WorkInHand& work, FilePrompt& prompt,
                                         MessageBoxes& messageBoxes, WindowJobs& jobs,
                                         Report report)
    : canvas_(canvas)
    , fields_(fields)
    , work_(work)
    , messageBoxes_(messageBoxes)
    , jobs_(jobs)
    , report_(std::move(report))
    , dialog_(prompt, "bmp") {}

Result<std::string> PictureFileCommands::choose(FileDialogMode mode) {
    std::string name = mode == FileDialogMode::Open ? dialog_.showOpen() : dialog_.showSave();
    if (name.empty()) {
        return Message{MessageId::NoFileName, {}};
    }
    return name;
}

Status PictureFileCommands::openFromDialog() {
    const Result<std::string> name = choose(FileDialogMode::Open);
    return name ? open(*name) : name.problem();
}

Status PictureFileCommands::openNamed(const std::string& name) {
    dialog_.setFileName(name);
    return open(name);
}

Status PictureFileCommands::open(const std::string& name) {
    jobs_.start([this, name](JobProgress& job) -> JobEnd {
        job.progress({0.0f, 1.0f, 0.0f});
        auto picture = std::make_shared<Result<Image>>(loadPicture(name));
        job.progress({0.0f, 1.0f, 1.0f});
        return [this, name, picture] {
            if (!*picture) {
                report_(picture->problem());
                return;
            }
            canvas_.setPicture(std::move(**picture));
            opened_ = name;
            work_.pictureOpened();
        };
    });
    return Done{};
}

Status PictureFileCommands::saveFromDialog() {
    const Result<std::string> name = choose(FileDialogMode::Save);
    if (!name) {
        return name.problem();
    }
    return confirmSavingPart(*name) ? save(*name) : Done{};
}

Status PictureFileCommands::save(const std::string& name) {
    // A generated picture must also give its message back with the fields' key values.
    std::optional<ExpectedMessage> expected;
    if (const std::optional<std::string>& message = work_.generatedMessage()) {
        const DecodeRunRequest reading = fields_.readingRequest();
        expected = ExpectedMessage{
            {reading.readingLength.value.value_or(0), reading.yKey, reading.xKey, reading.shift},
            *message};
    }
    // Random pixels hardly compress: they are stored as they are, as the command
    // line stores them.
    const PngContent content =
        work_.randomPixels() ? PngContent::RandomCharacters : PngContent::Picture;
    jobs_.start([this, name, image = canvas_.snapshot(), expected = std::move(expected),
                 content](JobProgress& job) -> JobEnd {
        const Status saved = writeAndCheck(name, *image, expected, content, job);
        return [this, saved] {
            if (saved) {
                work_.pictureSaved();
            } else {
                report_(saved);
            }
        };
    });
    return Done{};
}

bool PictureFileCommands::confirmSavingPart(const std::string& name) {
    const std::optional<QSize> whole = canvas_.pictureSize();
    const int width = canvas_.scaleWidth();
    const int height = canvas_.scaleHeight();
    if (!whole || (whole->width() <= width && whole->height() <= height)) {
        return true;
    }
    // Under any name: a new file would hold the cut-off part as silently as the
    // opened one.
    const Message warning{MessageId::PictureLargerThanCanvas,
                          {opened_.empty() ? name : opened_, std::to_string(whole->width()),
                           std::to_string(whole->height()), std::to_string(width),
                           std::to_string(height), name}};
    return messageBoxes_.show(describe(warning)) == MessageBoxAnswer::Yes;
}

} // namespace kvistra
