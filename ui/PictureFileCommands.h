// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Result.h"
#include "toolkit/FileDialog.h"

#include <functional>
#include <string>

namespace kvistra {

class KeyFields;
class MessageBoxes;
class PictureBox;
class WindowJobs;
class WorkInHand;

// "öppna bild" and "spara bild": the canvas from and to picture files. The file
// is read or written as a job of the window's; a failure found before the job
// comes back at once, one found by the job goes to `report` when it ends.
class PictureFileCommands {
public:
    using Report = std::function<void(const Status&)>;

    PictureFileCommands(PictureBox& canvas, const KeyFields& fields, WorkInHand& work,
                        FilePrompt& prompt, MessageBoxes& messageBoxes, WindowJobs& jobs,
                        Report report);

    // NoFileName when the dialog is cancelled.
    Status openFromDialog();
    // A file named outside the dialog, dropped or given at start: the dialog goes on
    // from its name.
    Status openNamed(const std::string& name);
    // Saved when the work says so once the job ends: NoFileName when the dialog is
    // cancelled; the user may still decline to save part of a picture.
    Status saveFromDialog();

    // The file the canvas's picture was last opened from; empty when none was.
    const std::string& openedPicture() const { return opened_; }

private:
    Status open(const std::string& name);
    // Saved and read back as it should be, a generated picture's message included.
    Status save(const std::string& name);
    Result<std::string> choose(FileDialogMode mode);
    // Saving a canvas that shows only part of the opened picture over that
    // picture's own file loses the rest: the user is asked first.
    bool confirmSavingPart(const std::string& name);

    PictureBox& canvas_;
    const KeyFields& fields_;
    WorkInHand& work_;
    MessageBoxes& messageBoxes_;
    WindowJobs& jobs_;
    Report report_;
    FileDialog dialog_;
    std::string opened_;
};

} // namespace kvistra
