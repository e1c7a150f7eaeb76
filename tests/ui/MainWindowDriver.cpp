// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowDriver.h"

#include "toolkit/PictureBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QList>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QVariant>
#include <cstddef>
#include <utility>

namespace kvistra::test {

namespace {

// A drag whose source proposes to move the files.
template <class Event> struct ProposedAsMove : Event {
    // Qt keeps the proposed and current drop actions in protected members, so a subclass is the
    // way to set them; the arguments go unchanged to the event's own constructor.
    template <class... Args>
    explicit ProposedAsMove(Args&&... args)
        : Event(std::forward<Args>(args)...) {
        // Both are set: the default action is what the receiver sees as proposed, and the drop
        // action is what the event reports unless the receiver changes it. A target that only
        // accepts the proposal is therefore left with a move.
        this->m_defaultAction = Qt::MoveAction;
        this->m_dropAction = Qt::MoveAction;
    }
};

} // namespace

// The default must be set before openWindow(), since a Qt widget takes the default locale when it
// is created.
void MainWindowDriver::openWindowInTheCLocale() {
    QLocale::setDefault(QLocale::c());
    openWindow();
}

// The combo box is looked up first because its editor is an unnamed child. Null comes back when
// the window has no control of either kind by that name.
QLineEdit* MainWindowDriver::lineEditOf(const QString& name) const {
    if (auto* combo = window_->findChild<QComboBox*>(name)) {
        return combo->lineEdit();
    }
    return window_->findChild<QLineEdit*>(name);
}

// With the whole text selected, an empty text is sent as one Backspace that deletes the selection;
// on a field that is already empty this changes nothing.
void MainWindowDriver::type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Backspace);
    } else {
        field->insert(text);
    }
}

QString MainWindowDriver::fieldText(const char* name) const {
    return lineEditOf(QLatin1String(name))->text();
}

// Shifting by the frame width makes (0, 0) the canvas's first pixel rather than its frame; the
// move is delivered at once, with no button held.
void MainWindowDriver::moveOverCanvas(int x, int y) {
    auto* canvas = control<PictureBox>("Picture1");
    const QPointF at(x + PictureBox::kFrameWidth, y + PictureBox::kFrameWidth);
    QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
}

// A failed wait is recorded against the test and returns from activate() only; the caller goes on.
void MainWindowDriver::activate() {
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

QString MainWindowDriver::focusedControl() const {
    // Climbs from the focus widget through its parents, passing over unnamed widgets and Qt's own
    // "qt_" children; with no focus at all the result is "(none)".
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (!widget->objectName().isEmpty() &&
            !widget->objectName().startsWith(QLatin1String("qt_"))) {
            return widget->objectName();
        }
    }
    return QStringLiteral("(none)");
}

bool MainWindowDriver::drop(QWidget* target, const QStringList& names) {
    QList<QUrl> urls;
    for (const QString& name : names) {
        urls << QUrl::fromLocalFile(name);
    }
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    // Delivered as Qt delivers a drag: to the nearest control that takes drops.
    // Offered as a move first, as file managers do; taken only as a copy.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    ProposedAsMove<QDragEnterEvent> enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The target must accept the enter and turn the proposed move into a copy. A target that just
    // accepts the proposal keeps the move, and then the drop itself is never sent.
    if (!enter.isAccepted() || enter.dropAction() != Qt::CopyAction) {
        return false;
    }
    ProposedAsMove<QDropEvent> dropped(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    // finishJobs() runs before the result is read, so what the drop started is done when the
    // caller checks.
    finishJobs();
    return dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
}

bool MainWindowDriver::decryptReads() {
    auto* decrypted = control<TextBox>("Text2");
    auto* direct = control<TextBox>("Text3");
    // The texts, caption and box count are taken before the click so that all of them can be put
    // back afterwards.
    const std::string decryptedText = decrypted->programText();
    const std::string directText = direct->programText();
    const QString caption = window_->windowTitle();
    const std::size_t boxes = boxes_.shown.size();
    click("Command2");
    const bool read = boxes_.shown.size() > boxes;
    // Only the boxes the click added are removed; the earlier ones stay.
    boxes_.shown.resize(boxes);
    decrypted->setProgramText(decryptedText);
    direct->setProgramText(directText);
    window_->setWindowTitle(caption);
    return read;
}

std::string MainWindowDriver::keyDialogOffers() {
    const std::size_t asked = prompt_.asked.size();
    trigger("mnuOpenKeyFile");
    // Exactly one new request must have been recorded; otherwise qFatal ends the whole test
    // program.
    if (prompt_.asked.size() != asked + 1) {
        qFatal("the key-file dialog was not shown");
    }
    std::string offered = prompt_.asked.back().suggestedName;
    // Removing the request keeps the caller's counts of prompt_.asked free of this lookup.
    prompt_.asked.pop_back();
    return offered;
}

void MainWindowDriver::generate(const char* message) {
    control<TextBox>("Text1")->setProgramText(message);
    click("Command4");
    // Boxes shown while generating are cleared, so the caller starts with none.
    boxes_.shown.clear();
}

bool MainWindowDriver::roomLineWarns() const {
    const auto* line = control<QLabel>("roomLine");
    // A warning shows only as a text colour on the label that differs from the central widget's.
    return line->palette().color(QPalette::WindowText) !=
           window_->centralWidget()->palette().color(QPalette::WindowText);
}

QStringList MainWindowDriver::generateCollectingCaptions() {
    // The spy exists before the click, so it records each caption change the click causes, in
    // order; argument 0 of each is the new title.
    const QSignalSpy captions(window_.get(), &QWidget::windowTitleChanged);
    click("Command4");
    QStringList seen;
    for (const QList<QVariant>& caption : captions) {
        seen << caption.at(0).toString();
    }
    return seen;
}

} // namespace kvistra::test
