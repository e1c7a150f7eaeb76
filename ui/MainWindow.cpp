// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindow.h"

#include "AboutDialog.h"
#include "EngineAdapter.h"
#include "FileDrops.h"
#include "KeyFields.h"
#include "KeyFileCommands.h"
#include "MainWindowControls.h"
#include "MainWindowMenus.h"
#include "MemoryGuard.h"
#include "PassphraseProtection.h"
#include "PhotoCommands.h"
#include "PictureFileCommands.h"
#include "RunInputs.h"
#include "TextViewer.h"
#include "WindowJobs.h"
#include "WindowRunDisplay.h"
#include "ZoomWindow.h"
#include "core/ColourSplit.h"
#include "core/Decoder.h"
#include "core/FieldChecks.h"
#include "core/NumericText.h"
#include "core/Rounding.h"
#include "core/Windows1252.h"
#include "io/QtPictureFormats.h"
#include "io/TextImport.h"
#include "system/DisplayModeSwitch.h"
#include "toolkit/Clock.h"
#include "toolkit/ListBox.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/PictureBox.h"
#include "toolkit/ProgressBar.h"
#include "toolkit/TextBox.h"
#include "words/MessageCatalogue.h"
#include "words/MessageRoom.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <cmath>

namespace kvistra {

namespace {

// The shift list offers every whole number from 0 to this one, 30 items in all, built by
// loadDefaults.
constexpr int kHighestListedShift = 29;
// The room line's colour when the message would be refused.
constexpr QColor kWarningColour(0xB0, 0x00, 0x18);

} // namespace

// The members are built in the order the header declares them, and each one here is handed
// references only to members declared before it. For example, work_ comes before controls_, so
// pictures_ and keys_ get a WorkInHand that already exists. Reordering the header's members would
// hand on references to objects not yet built.
MainWindow::MainWindow(MessageBoxes& messageBoxes, FilePrompt& filePrompt, SystemServices system,
                       PassphrasePrompt& passphrasePrompt, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , messageBoxes_(messageBoxes)
    , filePrompt_(filePrompt)
    , system_(system)
    , controls_(std::make_unique<MainWindowControls>(*this))
    , fields_(std::make_unique<KeyFields>(*controls_, messageBoxes))
    , display_(std::make_unique<WindowRunDisplay>(*this, *controls_, messageBoxes))
    , jobs_(std::make_unique<WindowJobs>(
          *display_, *controls_->stopButton, [this](const JobEnd& end) { guarded(end); },
          [this](bool busy) { setCommandsBusy(busy); }))
    , protection_(std::make_unique<PassphraseProtection>(
          *controls_->protectCheck, *controls_->protectionSign, passphrasePrompt, messageBoxes))
    , pictures_(std::make_unique<PictureFileCommands>(
          *controls_->canvas, *fields_, work_, filePrompt, messageBoxes, *jobs_,
          [this](const Status& status) { done(status); }))
    , keys_(std::make_unique<KeyFileCommands>(*fields_, *controls_->canvas, *controls_->inputBox,
                                              work_, filePrompt))
    , photos_(std::make_unique<PhotoCommands>(*controls_->inputBox, *controls_->decryptedBox,
                                              *protection_, filePrompt, messageBoxes, *jobs_)) {
    // The window links Qt's image readers anyway: no plugin to load for other formats.
    static const QtPictureFormats otherFormats;
    // The static object lives as long as the program, so the registered reference never outlives
    // it.
    useOtherPictureFormats(otherFormats);
    setObjectName(QStringLiteral("Kvistra"));
    setWindowTitle(QStringLiteral("Kvistra beta ver 1.0"));
    connectControls();
    createMenus();
    setCentralWidget(controls_->client());
    // The client's fixed size plus the menu bar's height, because the menu bar sits outside the
    // central widget.
    setFixedSize(MainWindowControls::kClientWidth,
                 MainWindowControls::kClientHeight + menuBar()->sizeHint().height());
    // This runs only once the client is the central widget, so every ordered control belongs to
    // this window, as QWidget::setTabOrder requires.
    controls_->orderTabs();
    // A child of the window, which deletes it.
    new FileDrops(
        *this, [this] { return jobs_->running(); },
        [this](const std::vector<std::string>& names) { openDroppedFiles(names); });
    // Defaults come last, after the signals and menus are connected. The method ends by filling in
    // the room line itself.
    loadDefaults();
}

// The QPointer is null once the dialog has deleted itself, and deleting null does nothing, so only
// a dialog still open is deleted here.
MainWindow::~MainWindow() {
    // An about dialog left open goes with the window that opened it.
    delete about_;
}

// unlessMemoryRunsOut turns the command into a Status. done then shows the problem of a command
// that memory running out stopped.
void MainWindow::guarded(const std::function<void()>& command) {
    done(unlessMemoryRunsOut([&command] {
        command();
        return Status(Done{});
    }));
}

template <class Sender, class Signal>
void MainWindow::onCommand(Sender* sender, Signal signal, std::function<void()> command) {
    // With this window as the connection's context, the connection goes away with the window. The
    // command is moved into the slot, so each connection holds its own copy.
    connect(sender, signal, this, [this, command = std::move(command)] { guarded(command); });
}

template <class Sender, class Signal>
void MainWindow::onCommand(Sender* sender, Signal signal, void (MainWindow::*command)()) {
    // bind_front turns the member pointer into the std::function that the other overload takes.
    onCommand(sender, signal, std::bind_front(command, this));
}

void MainWindow::connectControls() {
    const MainWindowControls& c = *controls_;
    onCommand(c.clock, &QTimer::timeout, &MainWindow::onClockTick);
    // textEdited fires only when the user edits a field, not when KeyFields sets its text, so only
    // typing is checked.
    const std::pair<QLineEdit*, KeyField> edits[] = {{c.yKeyBox->lineEdit(), KeyField::YKey},
                                                     {c.xKeyBox->lineEdit(), KeyField::XKey},
                                                     {c.shiftBox->lineEdit(), KeyField::Shift},
                                                     {c.readingLengthBox, KeyField::ReadingLength}};
    for (const auto& [edit, field] : edits) {
        onCommand(edit, &QLineEdit::textEdited,
                  [this, checked = field] { fields_->check(checked); });
    }
    onCommand(c.clearAllButton, &QPushButton::clicked, &MainWindow::onClearAllClicked);
    onCommand(c.decryptButton, &QPushButton::clicked, &MainWindow::onDecryptClicked);
    onCommand(c.clearCanvasButton, &QPushButton::clicked, &MainWindow::onClearCanvasClicked);
    onCommand(c.generateButton, &QPushButton::clicked, &MainWindow::onGenerateClicked);
    onCommand(c.viewerButton, &QPushButton::clicked, &MainWindow::onShowViewerClicked);
    onCommand(c.openPictureButton, &QPushButton::clicked, &MainWindow::onOpenPictureClicked);
    onCommand(c.savePictureButton, &QPushButton::clicked, &MainWindow::onSavePictureClicked);
    onCommand(c.canvas, &PictureBox::doubleClicked, &MainWindow::onCanvasDoubleClicked);
    // The slot takes the pointer's coordinates, so it is connected with its arguments and not
    // through onCommand, whose commands take none.
    connect(c.canvas, &PictureBox::mouseMoved, this, &MainWindow::onCanvasMouseMoved);

    // Every input to estimateRoom is connected here, so the room line follows each change of the
    // message, the modes, the canvas size or the keys.
    onCommand(c.inputBox, &QPlainTextEdit::textChanged, &MainWindow::onRoomChanged);
    onCommand(c.adaptCheck, &QCheckBox::toggled, &MainWindow::onRoomChanged);
    onCommand(c.protectCheck, &QCheckBox::toggled, &MainWindow::onRoomChanged);
    onCommand(c.canvas, &PictureBox::sizeChanged, &MainWindow::onRoomChanged);
    for (QComboBox* key : {c.xKeyBox, c.yKeyBox}) {
        onCommand(key, &QComboBox::editTextChanged, &MainWindow::onRoomChanged);
        // The same edit also moves the reading place shown in the zoom window, if one is open.
        onCommand(key, &QComboBox::editTextChanged, &MainWindow::onReadingPlaceChanged);
    }
    // textChanged rather than textEdited: a reading length that a finished generation sets moves
    // the zoom window's place too.
    onCommand(c.readingLengthBox, &QLineEdit::textChanged, &MainWindow::onReadingPlaceChanged);

    // The usual keys of the commands that have one; the buttons keep their access keys.
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, c.openPictureButton,
            &QPushButton::click);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, c.savePictureButton,
            &QPushButton::click);
    // "Avbryt" stops the job that runs; Esc does too.
    connect(c.stopButton, &QPushButton::clicked, this, [this] { jobs_->stop(); });
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this,
            [this] { jobs_->stop(); });
}

void MainWindow::createMenus() {
    const MainWindowMenus m(*menuBar());
    // The menu bar is disabled while a job runs; its shortcuts wait too.
    const auto on = [this](QAction* item, void (MainWindow::*command)()) {
        onCommand(item, &QAction::triggered, [this, command] {
            if (!jobs_->running()) {
                (this->*command)();
            }
        });
    };
    on(m.newProject, &MainWindow::onClearAllClicked);
    on(m.insertTextFile, &MainWindow::onInsertTextFile);
    on(m.openKeyFile, &MainWindow::onOpenKeyFile);
    on(m.saveKeyFile, &MainWindow::onSaveKeyFile);
    on(m.exit, &MainWindow::onExit);
    // The same check for PhotoCommands' members, which run on the photo commands and not on the
    // window.
    const auto photo = [this](void (PhotoCommands::*command)()) {
        return [this, command] {
            if (!jobs_->running()) {
                (photos_.get()->*command)();
            }
        };
    };
    onCommand(m.hideTextInPhoto, &QAction::triggered, photo(&PhotoCommands::hideText));
    onCommand(m.hideFileInPhoto, &QAction::triggered, photo(&PhotoCommands::hideFile));
    onCommand(m.readFromPhoto, &QAction::triggered, photo(&PhotoCommands::reveal));
    // Message items only show a box, so they are connected without the running check.
    const auto show = [this](MessageId id) {
        return [this, id] {
            showMessage({id, {}});
        };
    };
    // The task-list items only ask the system for visibility, so they too go without the running
    // check.
    const auto taskList = [this](bool shown) {
        return [this, shown] {
            showInTaskList(shown);
        };
    };
    onCommand(m.showInTaskList, &QAction::triggered, taskList(true));
    onCommand(m.hideFromTaskList, &QAction::triggered, taskList(false));
    on(m.aboutProgram, &MainWindow::onAboutProgram);
    onCommand(m.aboutProgrammer, &QAction::triggered, show(MessageId::AboutProgrammer));
    on(m.displaySettings, &MainWindow::onDisplaySettings);
    onCommand(m.aboutHelper, &QAction::triggered, show(MessageId::AboutHelper));
}

void MainWindow::loadDefaults() {
    controls_->adaptCheck->setChecked(true);
    // Each list in one insertion: item by item, the lists took a good part of the start.
    const auto numbers = [](int last) {
        QStringList list;
        // One slot for each number from 0 to last inclusive.
        list.reserve(last + 1);
        for (int i = 0; i <= last; ++i) {
            list.append(QString::number(i));
        }
        return list;
    };
    // The x and y lists both run from 0 to the canvas's scale width.
    const QStringList keys = numbers(controls_->canvas->scaleWidth());
    controls_->yKeyBox->addItems(keys);
    controls_->xKeyBox->addItems(keys);
    controls_->shiftBox->addItems(numbers(kHighestListedShift));
    // The default values are set once the lists exist.
    fields_->set(KeyField::Shift, kDefaultShift);
    fields_->set(KeyField::YKey, kDefaultKey);
    fields_->set(KeyField::XKey, kDefaultKey);
    // The caption is the status line, and it starts at the waiting text.
    setWindowTitle(QString::fromStdString(captionText(StatusCaption::Waiting)));
    // The first tick comes after one interval, and from then on the clock label is refreshed.
    controls_->clock->start();
    // Signals from filling in the fields may or may not reach the room line, so it is computed
    // here once, whatever the signals did.
    onRoomChanged();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A job is stopped, unless its file is going in place: then it ends first.
    jobs_->stop();
    jobs_->waitForEnd();
    bool mayClose = false;
    // If memory runs out inside the question, mayClose stays false and the window stays open.
    guarded([this, &mayClose] { mayClose = exiting_ || confirmLosingWork(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::openDroppedFiles(const std::vector<std::string>& names) {
    // Special files are only reported. Pictures, key files and texts are each queued behind any
    // running job, in that order.
    const DroppedFiles sorted = sortDroppedFiles(names);
    for (const std::string& name : sorted.special) {
        showMessage({MessageId::NotARegularFile, {name}});
    }
    // The picture first: a key is checked against the canvas it will be read on.
    // Each file is a command of its own, once the picture before it is open.
    for (const std::string& name : sorted.pictures) {
        // The name is captured by value, because the queued command runs after this method has
        // returned.
        jobs_->afterJob([this, name] { guarded([&] { done(pictures_->openNamed(name)); }); });
    }
    for (const std::string& name : sorted.keyFiles) {
        jobs_->afterJob([this, name] { guarded([&] { done(keys_->openNamed(name)); }); });
    }
    for (const std::string& name : sorted.texts) {
        jobs_->afterJob([this, name] { guarded([&] { done(keys_->insertNamedText(name)); }); });
    }
}

bool MainWindow::confirmLosingWork() {
    // Only Save goes on past the switch. GoOn closes or clears without saving, and Stay keeps
    // everything.
    switch (work_.ask(messageBoxes_)) {
    case WorkInHand::Answer::GoOn:
        return true;
    case WorkInHand::Answer::Stay:
        return false;
    case WorkInHand::Answer::Save:
        break;
    }
    // As "spara bild" and "Spara nyckelfil som..." would; a cancelled or failed save stays.
    if (work_.pictureUnsaved()) {
        // Saving the picture may start a job, so the wait lets pictureUnsaved tell whether the
        // save took. A save that was cancelled or failed keeps the user here.
        done(pictures_->saveFromDialog());
        jobs_->waitForEnd();
        if (work_.pictureUnsaved()) {
            return false;
        }
    }
    if (work_.keyUnsaved()) {
        // The key values are saved only after the picture's save has succeeded.
        done(keys_->saveFromDialog());
    }
    return !work_.keyUnsaved();
}

void MainWindow::onRoomChanged() {
    const PictureBox& canvas = *controls_->canvas;
    const RoomEstimate estimate =
        estimateRoom({controls_->inputBox->programText(), fields_->wholeKey(KeyField::XKey),
                      fields_->wholeKey(KeyField::YKey), controls_->adaptCheck->isChecked(),
                      canvas.scaleWidth(), canvas.scaleHeight(), protection_->on()});
    QLabel& line = *controls_->roomLabel;
    line.setText(QString::fromStdString(roomLineText(estimate)));
    // Cut off in a narrow window: the whole line shows over it.
    line.setToolTip(line.text());
    // The palette is taken afresh from the client each time, so the warning colour goes away as
    // soon as the estimate no longer warns.
    QPalette palette = controls_->client()->palette();
    if (estimate.warns()) {
        palette.setColor(QPalette::WindowText, kWarningColour);
    }
    line.setPalette(palette);
}

void MainWindow::onReadingPlaceChanged() {
    // There is no zoom window until the first double click on the canvas. Until then only the
    // fields hold the place.
    if (zoom_) {
        zoom_->setReadingPlace(fields_->readingPlace());
    }
}

// Returns the answer of the box, which the display-mode switch needs.
int MainWindow::showMessage(const Message& message) {
    return messageBoxes_.show(describe(message));
}

void MainWindow::onExit() {
    if (!confirmLosingWork()) {
        return;
    }
    showMessage({MessageId::ExitReminder, {}});
    // Set before close, so closeEvent takes the exit as already confirmed and does not ask a
    // second time.
    exiting_ = true;
    close();
    // Every other window goes with the program, unsaved and without asking.
    QCoreApplication::exit(0);
}

void MainWindow::showInTaskList(bool shown) {
    // A false result means the system refused the change, and the user is told so.
    if (!system_.taskList.setVisible(shown)) {
        showMessage({MessageId::TaskListNotAllowed, {}});
    }
}

void MainWindow::onAboutProgram() {
    // Null both before the first opening and after the dialog has deleted itself, so a fresh
    // dialog is made in either case.
    if (!about_) {
        about_ = new AboutDialog(system_.registry, system_.programs, messageBoxes_);
    }
    // An open dialog is brought to the front instead of being made a second time.
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void MainWindow::onDisplaySettings() {
    // The switch asks its questions through the window's boxes and reads back their answers.
    confirmDisplayModeSwitch(system_.display, system_.screen,
                             [this](const Message& message) { return showMessage(message); });
}

void MainWindow::onClockTick() {
    controls_->clockLabel->setText(timeOfDayText());
}

void MainWindow::onClearAllClicked() {
    if (!confirmLosingWork()) {
        return;
    }
    controls_->inputBox->setProgramText("");
    controls_->decryptedBox->setProgramText("");
    controls_->directDataBox->setProgramText("");
    controls_->decodedList->clear();
    // Clearing the canvas also forgets the opened key and marks the picture as gone.
    onClearCanvasClicked();
}

void MainWindow::onDecryptClicked() {
    if (!work_.readable()) {
        return;
    }
    // A key file whose run check differs from this picture's is refused before any job starts.
    if (const std::optional<Message> refusal = keys_->refusal(pictures_->openedPicture())) {
        showMessage(*refusal);
        return;
    }
    // Without an input, the command ends here and no job is started.
    std::optional<RunInput<DecodeRunRequest>> input = decryptionInput(*fields_, *protection_);
    if (!input) {
        return;
    }
    jobs_->start([this, request = std::move(input->request), sealing = std::move(input->sealing),
                  layers = controls_->canvas->readable()](JobProgress& job) -> JobEnd {
        // The whole picture when the canvas shows only part of it.
        std::optional<Image> whole;
        // If layers.under is set, the picture is put together whole in a local image. Otherwise
        // the shown surface is read as it is.
        const Image& picture =
            layers.under ? whole.emplace(PictureBox::whole(layers)) : *layers.surface;
        // The outcome is shared with the end closure, which is returned to WindowJobs and run when
        // the job ends.
        auto read = std::make_shared<RunOutcome<Reading>>(
            EngineAdapter(job).decrypt(request, picture, sealing));
        return [this, read] {
            // The messages come before the display, so every message appears even when nothing was
            // read.
            for (const Message& said : read->said) {
                showMessage(said);
            }
            if (read->made) {
                display_->show(*read->made);
            }
        };
    });
}

void MainWindow::onClearCanvasClicked() {
    controls_->canvas->clear();
    keys_->forgetOpenedKey();
    // The picture is gone: nothing of it is left to save.
    work_.pictureGone();
}

void MainWindow::onGenerateClicked() {
    std::optional<RunInput<EncodeRequest>> input =
        generationInput(*controls_, *fields_, *protection_, messageBoxes_);
    if (!input) {
        return;
    }
    // Drawn on a copy: a stopped job leaves the canvas as it was.
    jobs_->start([this, request = std::move(input->request), sealing = std::move(input->sealing),
                  canvas = controls_->canvas->snapshot()](JobProgress& job) mutable -> JobEnd {
        // Without adapt, the generation also writes random pixels. This is handed on to
        // WorkInHand.
        const bool randomPixels = !request.adapt;
        auto surface = std::make_shared<Image>(*canvas);
        // The snapshot is released once it has been copied, so the job holds only its own surface.
        canvas.reset();
        auto written = std::make_shared<RunOutcome<Generation>>(
            EngineAdapter(job).generate(std::move(request), *surface, sealing));
        return [this, surface, written, randomPixels] {
            showGeneration(std::move(*surface), *written, randomPixels);
        };
    });
}

void MainWindow::showGeneration(Image surface, RunOutcome<Generation>& outcome, bool randomPixels) {
    for (const Message& said : outcome.said) {
        showMessage(said);
    }
    // A failed or stopped generation leaves the canvas and the fields as they were.
    if (!outcome.made) {
        return;
    }
    Generation& written = *outcome.made;
    controls_->canvas->setSurface(std::move(surface));
    // The reading length is always set. The key and the shift are set only when the generation
    // chose them.
    fields_->set(KeyField::ReadingLength, std::to_string(written.readingLength));
    if (written.key) {
        fields_->set(KeyField::YKey, std::to_string(written.key->y));
        fields_->set(KeyField::XKey, std::to_string(written.key->x));
    }
    if (written.shift) {
        fields_->set(KeyField::Shift, std::to_string(*written.shift));
    }
    // The canvas is no longer the picture an opened key file names.
    keys_->forgetOpenedKey();
    // Marks the new picture and the message as not yet saved, which confirmLosingWork then asks
    // about.
    work_.generated(std::move(written.message), randomPixels);
    for (const Message& notice : written.notices) {
        showMessage(notice);
    }
}

void MainWindow::setCommandsBusy(bool busy) {
    const MainWindowControls& c = *controls_;
    if (busy) {
        // Focus is remembered before the controls are disabled, since disabling the focused one
        // moves the focus elsewhere.
        focusBeforeJob_ = focusWidget();
    }
    for (QWidget* command : std::initializer_list<QWidget*>{
             c.inputBox, c.shiftBox, c.xKeyBox, c.yKeyBox, c.generateButton, c.decryptButton,
             c.protectCheck, c.openPictureButton, c.savePictureButton, c.readingLengthBox,
             c.clearCanvasButton, c.clearAllButton, c.adaptCheck}) {
        command->setEnabled(!busy);
    }
    menuBar()->setEnabled(!busy);
    // The QPointer is null if the widget was deleted during the job, and then the focus stays
    // where Qt put it.
    if (!busy && focusBeforeJob_) {
        focusBeforeJob_->setFocus();
    }
}

void MainWindow::onShowViewerClicked() {
    if (!viewer_) {
        // Made on the first click and kept; each later click reopens the same viewer with the
        // current text.
        viewer_ = std::make_unique<TextViewer>(messageBoxes_, filePrompt_, *this);
    }
    viewer_->open(controls_->decryptedBox->programText());
}

void MainWindow::onCanvasDoubleClicked() {
    // A job's picture is the canvas's as it was: its size waits until the job ends.
    if (jobs_->running()) {
        return;
    }
    // The canvas takes the picture's size: a copy of it is made.
    controls_->canvas->setAutoSize(true);
    if (!zoom_) {
        zoom_ = std::make_unique<ZoomWindow>(*controls_->canvas, *this);
        // The reading place is given once when the window is made; after that
        // onReadingPlaceChanged keeps it current.
        zoom_->setReadingPlace(fields_->readingPlace());
    }
    zoom_->open();
}

void MainWindow::onCanvasMouseMoved(float x, float y) {
    // The coordinates are rounded down to a pixel. For example, (3.7, 0.2) reads pixel (3, 0).
    const Colour colour = controls_->canvas->image().pixel(static_cast<int>(std::floor(x)),
                                                           static_cast<int>(std::floor(y)));
    const int green = convert(colour).green;

    const NumberLocale locale = userNumberLocale();
    // The caption is the status line: the colour, then the pointer's position.
    setWindowTitle(QString::fromStdString(std::to_string(colour) + " - " +
                                          formatGeneral(x, locale) + "x" +
                                          formatGeneral(y, locale)));
    // An empty canvas is white: green 255 adds nothing.
    if (green != 255) {
        std::string character;
        // The green byte is read as a Windows-1252 code, turned into UTF-8 and appended. Each move
        // over a non-white pixel therefore adds one character to the box.
        appendUtf8(character, unicodeOfWindows1252(static_cast<unsigned char>(green)));
        controls_->directDataBox->appendProgramText(character);
    }
}

void MainWindow::openStartFiles(const std::string& picture, const std::string& keyFile) {
    // The picture first: a key is checked against the canvas it will be read on.
    guarded([&] { done(pictures_->openNamed(picture)); });
    if (!keyFile.empty()) {
        jobs_->afterJob([this, keyFile] { guarded([&] { done(keys_->openNamed(keyFile)); }); });
    }
}

void MainWindow::onOpenPictureClicked() {
    // The dialog commands return a Status, and done shows the problem of any that failed.
    done(pictures_->openFromDialog());
}

void MainWindow::onSavePictureClicked() {
    done(pictures_->saveFromDialog());
}

void MainWindow::onOpenKeyFile() {
    done(keys_->openFromDialog());
}

void MainWindow::onSaveKeyFile() {
    done(keys_->saveFromDialog());
}

void MainWindow::onInsertTextFile() {
    done(keys_->insertTextFromDialog());
}

} // namespace kvistra
