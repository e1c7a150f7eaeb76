// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accessibility.h"
#include "FocusShown.h"
#include "MainWindowDriver.h"
#include "core/Image.h"
#include "toolkit/PictureBox.h"
#include "toolkit/TextBox.h"
#include "ui/ToolkitLanguage.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

using namespace kvistra;
using kvistra::test::MainWindowDriver;

// The window by keyboard and screen reader: the tab order, the focus shown, names,
// access keys and shortcuts, and the toolkit's own dialogs in Swedish.
class MainWindowKeyboardTest : public QObject, private MainWindowDriver {
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after every test function, and each data row counts as
    // its own run. Every row therefore starts from a newly opened window, with no focus history,
    // no typed text and no recorded message boxes left over from the one before.
    void init() { openWindowInTheCLocale(); }
    void cleanup() { closeWindow(); }

    void tabWalksTheWindowInLayoutOrder_data();
    void tabWalksTheWindowInLayoutOrder();
    void ctrlTabLeavesTheTextBoxes();
    void tabCharacterComesInOnlyByPasting();
    void framedControlsShowTheFocus_data();
    void framedControlsShowTheFocus();
    void focusableControlsHaveNames();
    void menuItemsHaveAccessKeys();
    void accessKeys_data();
    void accessKeys();
    void accessKeysDoNotClash();
    void standardShortcuts();
    void toolkitDialogsSpeakSwedish();
};

void MainWindowKeyboardTest::tabWalksTheWindowInLayoutOrder_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("forwards");

    // Qt reports Shift+Tab as Key_Backtab, so the backward row sends Backtab together with Shift,
    // the pair a real keyboard delivers.
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << false;
}

void MainWindowKeyboardTest::tabWalksTheWindowInLayoutOrder() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, forwards);

    // Down the left column, then down the right one.
    QStringList order{"Text1",    "Stepping",     "Combo2",   "Combo1",      "Command4",
                      "Command2", "protectCheck", "Command5", "OpenPicture", "SavePicture",
                      "Text2",    "Text4",        "List1",    "Picture1",    "Command3",
                      "Command1", "Anpassa",      "Text3"};
    if (!forwards) {
        // Text1 stays first as the starting point and only the rest is reversed. Going back from
        // Text1 therefore reaches Text3 first, then Anpassa, and ends at Stepping before wrapping
        // round.
        std::reverse(order.begin() + 1, order.end());
    }
    // With Text1 appended the list holds 19 names, so the loop presses the key 18 times, once per
    // control. The last press must bring the focus back to where it began.
    order.append(order.front()); // round to the start again

    activate();
    control<QWidget>("Text1")->setFocus();
    // QTRY_COMPARE lets the event loop run until the focus has arrived, since a newly activated
    // window may only hand it on once pending events are processed.
    QTRY_COMPARE(focusedControl(), QStringLiteral("Text1"));
    QStringList walked{focusedControl()};
    // Entry 0 is the starting control, recorded before any key press, so the loop starts at 1 and
    // records one name per press.
    for (qsizetype step = 1; step < order.size(); ++step) {
        // The key goes to whatever widget holds the focus at that moment, as the keyboard would
        // deliver it. A control that swallowed Tab would show up as a repeated name in walked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        walked << focusedControl();
    }
    QCOMPARE(walked, order);
    // Nothing typed on the way.
    for (const char* box : {"Text1", "Text2", "Text3"}) {
        QCOMPARE(boxText(box), std::string());
    }
    // A text box that took Tab as a character instead of passing the focus on would have kept it.
    // An empty Text4 and no box show that no field refused a value as the focus left it.
    QCOMPARE(fieldText("Text4"), QString());
    QVERIFY(boxes_.shown.empty());
}

void MainWindowKeyboardTest::ctrlTabLeavesTheTextBoxes() {
    activate();
    // Each box with the controls before and after it in the tab order.
    const char* const boxes[][3] = {{"Text3", "Text1", "Stepping"},
                                    {"SavePicture", "Text2", "Text4"},
                                    {"Anpassa", "Text3", "Text1"}};
    // Each entry gives the control before, the box itself and the one after in the tab order.
    // Text3 is last and Text1 first, so the forward step from Text3 and the backward step from
    // Text1 both wrap round.
    for (const auto& [before, box, after] : boxes) {
        for (const bool back : {false, true}) {
            control<QWidget>(box)->setFocus();
            QTRY_COMPARE(focusedControl(), QLatin1String(box));
            // Forward is Ctrl+Tab; backward is Backtab with Ctrl and Shift, the form Qt gives
            // Ctrl+Shift+Tab.
            QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
            QCOMPARE(focusedControl(), QLatin1String(back ? before : after));
            // Ctrl+Tab must move on without typing anything into the box it leaves.
            QCOMPARE(boxText(box), std::string());
        }
    }
}

void MainWindowKeyboardTest::tabCharacterComesInOnlyByPasting() {
    activate();
    auto* input = control<TextBox>("Text1");
    input->setFocus();
    // Two letters come first, so the box has text to compare against once Tab has been pressed.
    QTest::keyClicks(input, QStringLiteral("ab"));
    QTest::keyClick(input, Qt::Key_Tab);
    // A plain Tab moves the focus out of the box, and the text stays "ab": no tab character is
    // added.
    QTRY_VERIFY(!input->hasFocus());
    QCOMPARE(input->programText(), std::string("ab"));

    // Pasting is the one way in for a tab: the clipboard's "c\td" is inserted as it stands after
    // "ab".
    QApplication::clipboard()->setText(QStringLiteral("c\td"));
    input->paste();
    QCOMPARE(input->programText(), std::string("abc\td"));
}

void MainWindowKeyboardTest::framedControlsShowTheFocus_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("caretInside");
    // caretInside is true for the three text boxes, which show a caret inside their frame, and
    // false for the list and the canvas. The row name is only a label for the test output.
    QTest::newRow("list") << "List1" << false;
    QTest::newRow("canvas") << "Picture1" << false;
    QTest::newRow("Indata") << "Text1" << true;
    QTest::newRow("Dekrypterad data") << "Text2" << true;
    QTest::newRow("Direktdata") << "Text3" << true;
}

void MainWindowKeyboardTest::framedControlsShowTheFocus() {
    QFETCH(QString, name);
    QFETCH(bool, caretInside);

    activate();
    // The data column holds the object name as a QString. toLatin1 gives the char pointer the
    // control lookup takes, and that temporary lives until the end of the full expression.
    test::verifyFocusShowsOnTheFrame(control<QFrame>(name.toLatin1().constData()), caretInside);
}

void MainWindowKeyboardTest::focusableControlsHaveNames() {
    // 18 is the number of controls the tab walk visits, from Text1 to Text3.
    test::verifyFocusableControlsNamed(window_.get(), 18);

    // The key fields' text parts take the focus, and speak their labels.
    for (const auto& [name, spoken] :
         {std::pair{"Stepping", "Förskjutning"}, std::pair{"Combo2", "Nyckel-x"},
          std::pair{"Combo1", "Nyckel-y"}}) {
        // A combo box's line edit is the part that takes the focus, so the spoken name is checked
        // on it rather than on the combo box itself.
        QCOMPARE(test::spokenName(control<QComboBox>(name)->lineEdit()), QString::fromUtf8(spoken));
    }
    QCOMPARE(test::spokenName(control<QWidget>("List1")), QStringLiteral("Dekrypteringsdata"));
    QCOMPARE(test::spokenName(control<QWidget>("Text4")), QStringLiteral("Inläsningslängd"));

    // The canvas tells its size, as it follows a picture's.
    auto* canvas = control<PictureBox>("Picture1");
    // The lambda asks the accessibility interface afresh on each call, so a description read after
    // setPicture reflects the canvas's new size rather than an earlier copy.
    const auto description = [canvas] {
        return QAccessible::queryAccessibleInterface(canvas)->text(QAccessible::Description);
    };
    QCOMPARE(test::spokenName(canvas), QStringLiteral("Bildruta"));
    // 269 × 253 is the canvas's starting drawing area. The failure message prints the whole
    // description.
    QVERIFY2(description().contains(QStringLiteral("269 × 253 bildpunkter")),
             qPrintable(description()));
    QVERIFY(description().contains(QStringLiteral("Piltangenterna")));
    // Auto-size is turned on before the picture is set, so the canvas takes the picture's 40 × 30
    // and the description must follow it.
    canvas->setAutoSize(true);
    canvas->setPicture(Image(40, 30));
    QVERIFY2(description().contains(QStringLiteral("40 × 30 bildpunkter")),
             qPrintable(description()));
}

void MainWindowKeyboardTest::menuItemsHaveAccessKeys() {
    test::verifyMenusHaveAccessKeys(window_.get(), 3);

    // A letter in the open menu picks its item.
    activate();
    auto* menu = control<QMenu>("mnuArkiv");
    // The menu opens at the window's top left corner, and the test waits until it is shown. Key
    // presses sent to a menu that is not yet exposed would not reach its items.
    menu->popup(window_->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QSignalSpy triggered(control<QAction>("mnuInsertTextFile"), &QAction::triggered);
    QTest::keyClick(menu, Qt::Key_I);
    QCOMPARE(triggered.count(), 1);
}

void MainWindowKeyboardTest::accessKeys_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("reaches"); // the field a label leads to; empty for a button

    // Each case gives the control's object name, its caption with the ampersand removed, the Alt
    // key its mnemonic should be, and, for labels, the control that key moves the focus to.
    struct Case {
        const char* name;
        const char* caption;
        Qt::Key key;
        const char* reaches;
    };
    // The caption "öppna bild" takes its access key from ö, which Qt names Key_Odiaeresis. Rows
    // with an empty reaches are buttons or the check box, which are clicked rather than focused.
    const Case cases[] = {
        {"Label7", "Indata", Qt::Key_I, "Text1"},
        {"Label4", "Förskjutning:", Qt::Key_F, "Stepping"},
        {"Label1", "Nyckel-x:", Qt::Key_X, "Combo2"},
        {"Label2", "Nyckel-y:", Qt::Key_Y, "Combo1"},
        {"Label8", "Dekrypterad data:", Qt::Key_E, "Text2"},
        {"Label3", "Inläsningslängd:", Qt::Key_N, "Text4"},
        {"Label6", "Dekrypteringsdata:", Qt::Key_K, "List1"},
        {"Label5", "Direktdata:", Qt::Key_T, "Text3"},
        {"Command4", "Generera kryptobild", Qt::Key_G, ""},
        {"Command2", "Dekryptera", Qt::Key_D, ""},
        {"Command5", "Visa dialogruta för dekrypterad fil", Qt::Key_V, ""},
        {"OpenPicture", "öppna bild", Qt::Key_Odiaeresis, ""},
        {"SavePicture", "spara bild", Qt::Key_S, ""},
        {"Command3", "Rensa", Qt::Key_R, ""},
        {"Command1", "Rensa allt", Qt::Key_L, ""},
        {"Anpassa", "Anpassa efter indata", Qt::Key_P, ""},
    };
    // Each row is named after its control, so a failure names the control that broke.
    for (const Case& c : cases) {
        QTest::newRow(c.name) << QString::fromUtf8(c.name) << QString::fromUtf8(c.caption)
                              << int(c.key) << QString::fromUtf8(c.reaches);
    }
}

void MainWindowKeyboardTest::accessKeys() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, key);
    QFETCH(QString, reaches);

    activate();
    const QByteArray objectName = name.toLatin1();
    QWidget* owner = control<QWidget>(objectName.constData());
    // Labels and buttons both have a text property, so one QWidget lookup serves both kinds. The
    // ampersand in the text marks the access key.
    const QString text = owner->property("text").toString();
    // QString(text) makes a copy, because remove changes the string it is called on and text is
    // still needed by mnemonic below.
    QCOMPARE(QString(text).remove(QLatin1Char('&')), caption);
    // mnemonic returns Alt plus the letter that follows the ampersand. For the Command4 row this
    // must be Alt+G.
    QCOMPARE(QKeySequence::mnemonic(text), QKeySequence(Qt::ALT | Qt::Key(key)));

    // Focus starts in Text3, a box that takes letters, so each access key is shown to work even
    // from there.
    control<QWidget>("Text3")->setFocus();
    QTRY_COMPARE(focusedControl(), QStringLiteral("Text3"));
    // QCheckBox is a QAbstractButton too, so Anpassa goes down the button branch: its access key
    // must click it, not just focus it.
    if (auto* button = qobject_cast<QAbstractButton*>(owner)) {
        const QSignalSpy clicked(button, &QAbstractButton::clicked);
        // The key is sent to the window rather than to a control, the way a shortcut reaches the
        // window's shortcuts.
        QTest::keyClick(window_.get(), Qt::Key(key), Qt::AltModifier);
        QTRY_COMPARE(clicked.count(), 1);
        return;
    }
    QTest::keyClick(window_.get(), Qt::Key(key), Qt::AltModifier);
    // For a label, the key must move the focus to its buddy; focusedControl reports a combo box
    // for its line edit.
    QTRY_COMPARE(focusedControl(), reaches);
}

void MainWindowKeyboardTest::accessKeysDoNotClash() {
    QStringList captions;
    // Captions are gathered from every label and button under the window, and from the menu bar's
    // top-level titles; items inside the menus are not gathered here.
    for (const QLabel* label : window_->findChildren<QLabel*>()) {
        captions << label->text();
    }
    for (const QAbstractButton* button : window_->findChildren<QAbstractButton*>()) {
        captions << button->text();
    }
    for (const QAction* action : window_->menuBar()->actions()) {
        captions << action->text();
    }
    QList<QKeySequence> keys;
    for (const QString& caption : captions) {
        const QKeySequence key = QKeySequence::mnemonic(caption);
        // A caption without an ampersand yields an empty sequence and takes part in no clash.
        if (key.isEmpty()) {
            continue;
        }
        // A second caption with the same Alt key fails the test, and the failing caption is
        // printed.
        QVERIFY2(!keys.contains(key), qPrintable(caption));
        keys << key;
    }
    // 17 is one more than the 16 controls in accessKeys_data, so at least one more key must have
    // been found.
    QVERIFY(keys.size() >= 17);
}

void MainWindowKeyboardTest::standardShortcuts() {
    activate();
    // The focus sits in a text box, so the shortcuts are shown to reach the window from there.
    control<QWidget>("Text1")->setFocus();
    QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier); // öppna bild
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier); // spara bild
    // Ctrl+O and Ctrl+S each show one file dialog, recorded in prompt_.asked in order: the open
    // dialog, then the save dialog with bmp as its default extension.
    QCOMPARE(prompt_.asked.size(), std::size_t{2});
    QVERIFY(prompt_.asked[0].mode == FileDialogMode::Open);
    QVERIFY(prompt_.asked[1].mode == FileDialogMode::Save);
    QCOMPARE(prompt_.asked[1].defaultExtension, std::string("bmp"));
    // Boxes left by the two dialogs are dropped, so only the box of quitting is counted below.
    boxes_.shown.clear();

    // Ctrl+Q: "Avsluta", its reminder and the end of the program.
    QTimer::singleShot(0, this,
                       [this] { QTest::keyClick(window_.get(), Qt::Key_Q, Qt::ControlModifier); });
    // After ten seconds the loop is ended with 1, so a Ctrl+Q that never quits fails the
    // comparison below instead of hanging the run.
    QTimer::singleShot(10000, this, [] { QCoreApplication::exit(1); });
    // exec starts the event loop that the queued Ctrl+Q runs in, since quitting ends a running
    // loop. It returns 0 only if the quit path ended the loop itself.
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QVERIFY(boxes_.shown[0].text.starts_with("Kom ihåg"));
}

// The toolkit's own boxes (the save dialog's overwrite question among them) take
// their standard buttons' captions from the toolkit's translation.
void MainWindowKeyboardTest::toolkitDialogsSpeakSwedish() {
    // ToolkitLanguage loads the toolkit's Swedish translation for as long as it lives. Without it
    // the captions below stay untranslated, so the failure message names the missing file.
    const ToolkitLanguage language;
    QVERIFY2(language.loaded(), "qt_sv.qm of qt6-translations-l10n is not installed");
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The lambda strips the ampersand access-key markers before the captions are compared.
    const auto caption = [&box](QMessageBox::StandardButton button) {
        return box.button(button)->text().remove(QLatin1Char('&'));
    };
    QCOMPARE(caption(QMessageBox::Yes), QStringLiteral("Ja"));
    QCOMPARE(caption(QMessageBox::No), QStringLiteral("Nej"));
    QCOMPARE(caption(QMessageBox::Cancel), QStringLiteral("Avbryt"));
}

// QTEST_MAIN creates the application object and runs each private slot of the test class, with
// init and cleanup around each.
QTEST_MAIN(MainWindowKeyboardTest)
#include "MainWindowKeyboardTest.moc"
