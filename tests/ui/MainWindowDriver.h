// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MainWindowFixture.h"
#include "core/Image.h"
#include "toolkit/TextBox.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <string>

namespace kvistra::test {

// The main window worked as its user works it, for the window tests that share these
// steps; each test program of the main window derives from it.
class MainWindowDriver : protected MainWindowFixture {
protected:
    // The canvas at start.
    static constexpr int kCanvasWidth = 269;
    static constexpr int kCanvasHeight = 253;

    static Colour colourOf(int red, int green, int blue) {
        return red + 256 * green + 65536 * blue;
    }

    // From the test class's init(): numbers typed as the tests write them, whatever
    // the locale of the run; a test that wants the user's locale sets it itself.
    void openWindowInTheCLocale();

    template <class T> T* control(const char* name) const {
        return childOf<T>(window_.get(), name);
    }
    QLineEdit* lineEditOf(const QString& name) const;
    // One edit by the user that replaces the whole text, as a paste would.
    void type(QLineEdit* field, const QString& text);
    void click(const char* name) { clickAndFinish(name); }
    // "Generera kryptobild", and the captions it showed in order.
    QStringList generateCollectingCaptions();
    void trigger(const char* name) { control<QAction>(name)->trigger(); }
    QString fieldText(const char* name) const;
    std::string boxText(const char* name) const { return control<TextBox>(name)->programText(); }
    void moveOverCanvas(int x, int y);
    // The window active, so that it has a focus and its shortcuts work.
    void activate();
    // The named control that has the keyboard focus (a combo box for its line edit).
    QString focusedControl() const;
    // Files dragged onto a control and dropped there, as the desktop's drag and drop
    // delivers them; whether the window took the drop, as a copy.
    bool drop(QWidget* target, const QStringList& names);
    // A generated picture, saved or not.
    void generate(const char* message);
    QString roomLine() const { return control<QLabel>("roomLine")->text(); }
    bool roomLineWarns() const;
    // Whether "Dekryptera" reads the canvas: a reading ends with a box, whether it read
    // the message or failed. The texts, caption and boxes are put back as they were.
    bool decryptReads();
    // The name the key-file dialog offers next; the dialog is cancelled and forgotten.
    std::string keyDialogOffers();
};

} // namespace kvistra::test
