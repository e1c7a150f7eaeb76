// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowDriver.h"
#include "core/Image.h"
#include "io/PictureFile.h"
#include "toolkit/ListBox.h"
#include "toolkit/PictureBox.h"
#include "toolkit/TextBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QTest>
#include <cstddef>
#include <string>
#include <vector>

using namespace kvistra;
using kvistra::test::MainWindowDriver;

// The rest of the window: clearing, the pixel inspector, the canvas that follows the
// picture, the text boxes' line ends, painting during a run, the credits and about
// box, the desktop's display settings and task list, and the window's layout.
class MainWindowDesktopTest : public QObject, private MainWindowDriver {
    Q_OBJECT

private slots:
    // Every test starts with a fresh window in the C locale and closes it afterwards, so no state
    // carries from one test to the next.
    void init() { openWindowInTheCLocale(); }
    void cleanup() { closeWindow(); }

    void clearingCommands();
    void pixelInspector();
    void doubleClickMakesTheCanvasFollowThePicture();
    void textBoxesUseCrLf();
    void windowStaysPaintedDuringLongRun();
    void displaySettingsThroughTheWindow();
    void taskListCommands();
    void taskListCommandsWhereTheDesktopDoesNotAllowThem();
    void aboutDialogExistsOnce();
    void creditMessages_data();
    void creditMessages();
    void elevenLinesDivideTheWindow();
};

void MainWindowDesktopTest::clearingCommands() {
    control<TextBox>("Text1")->setProgramText("Hej");
    click("Command4");
    control<TextBox>("Text2")->setProgramText("ut");
    control<TextBox>("Text3")->setProgramText("direkt");
    type(lineEditOf("Combo2"), QStringLiteral("9"));
    boxes_.shown.clear();

    // Nothing after this checks the boxes that were shown before this point.
    click("Command3"); // Rensa: the canvas only
    QCOMPARE(control<PictureBox>("Picture1")->image().pixel(0, 0), kWhite);
    QCOMPARE(boxText("Text1"), std::string("Hej"));
    QVERIFY(decryptReads());

    // The button and the menu item must clear alike. All three text boxes empty, Text4 goes back
    // to 3, Combo2 keeps its 9, and Anpassa ends up checked.
    for (const char* command : {"Command1", "mnuNewProject"}) {
        control<TextBox>("Text1")->setProgramText("Hej");
        // Names starting with mnu are menu items, so they are triggered; the others are buttons
        // and are clicked.
        if (QByteArray(command).startsWith("mnu")) {
            trigger(command);
        } else {
            click(command);
        }
        QCOMPARE(boxText("Text1"), std::string());
        QCOMPARE(boxText("Text2"), std::string());
        QCOMPARE(boxText("Text3"), std::string());
        QCOMPARE(fieldText("Text4"), QStringLiteral("3"));
        QCOMPARE(fieldText("Combo2"), QStringLiteral("9"));
        QVERIFY(control<QCheckBox>("Anpassa")->isChecked());
        QVERIFY(decryptReads());
    }

    // Decryption still runs, now over white.
    type(lineEditOf("Combo1"), QStringLiteral("0"));
    type(lineEditOf("Combo2"), QStringLiteral("0"));
    click("Command2");
    // Each white pixel has every channel at 255, so it reads as the character ÿ. Three characters
    // also give List1 three rows.
    QCOMPARE(boxText("Text2"), std::string("ÿÿÿ"));
    QCOMPARE(control<ListBox>("List1")->count(), 3);
}

void MainWindowDesktopTest::pixelInspector() {
    Image& canvas = control<PictureBox>("Picture1")->surfaceToDrawOn();
    const Colour letterH = colourOf(1, 72, 3);
    canvas.setPixel(120, 45, letterH);
    canvas.setPixel(121, 45, colourOf(9, 255, 9));
    canvas.setPixel(122, 45, colourOf(0, 0, 0));

    moveOverCanvas(0, 0);
    // The title shows the colour as a number, with 16777215 being 0xFFFFFF for white, followed by
    // the position. White adds nothing to Text3, because its green is 255.
    QCOMPARE(window_->windowTitle(), QStringLiteral("16777215 - 0x0"));
    QCOMPARE(boxText("Text3"), std::string());

    moveOverCanvas(120, 45);
    QCOMPARE(window_->windowTitle(), QString::number(letterH) + QStringLiteral(" - 120x45"));
    // Each move over a pixel adds a character to Text3. Green 72 adds H at 120, 255 adds nothing
    // at 121, and black adds code 0 at 122, which gives H, H, NUL.
    moveOverCanvas(121, 45); // green 255: nothing, whatever red and blue are
    moveOverCanvas(120, 45);
    moveOverCanvas(122, 45); // code 0, shown as its control picture
    QCOMPARE(boxText("Text3"), std::string("HH\0", 3));
    QCOMPARE(control<TextBox>("Text3")->toPlainText(), QStringLiteral("HH\u2400"));
    // The cursor is left after the third character, at the end of the text.
    QCOMPARE(control<TextBox>("Text3")->textCursor().position(), 3);
}

void MainWindowDesktopTest::doubleClickMakesTheCanvasFollowThePicture() {
    Image picture(400, 300, colourOf(0, 100, 0));
    QVERIFY(savePicture(path("stor.bmp").toStdString(), picture).ok());
    prompt_.answers = {path("stor.bmp").toStdString()};
    click("OpenPicture");
    auto* canvas = control<PictureBox>("Picture1");
    // Without auto-size, a picture larger than the canvas is cut to kCanvasWidth, but it still
    // decrypts.
    QCOMPARE(canvas->scaleWidth(), kCanvasWidth); // cut off at the canvas's edges
    QCOMPARE(canvas->image().pixel(kCanvasWidth - 1, 0), colourOf(0, 100, 0));
    QVERIFY(decryptReads());

    // A double-click turns auto-size on, and the canvas takes the picture's full 400 by 300.
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(canvas->autoSize());
    QCOMPARE(canvas->scaleWidth(), 400);
    QCOMPARE(canvas->scaleHeight(), 300);
    QCOMPARE(canvas->image().pixel(399, 299), colourOf(0, 100, 0));

    type(lineEditOf("Combo2"), QStringLiteral("400"));
    // The bound is now set by the picture's height of 300, so 301 is refused with a message box
    // while Combo2's 400 stays.
    type(lineEditOf("Combo1"), QStringLiteral("301"));
    QCOMPARE(boxes_.texts(), std::vector<std::string>{"Du måste mata in ett tal under 300!"});
    QCOMPARE(fieldText("Combo2"), QStringLiteral("400"));

    // Auto-size stays on: the next picture sets the size again.
    QVERIFY(savePicture(path("liten.bmp").toStdString(), Image(50, 40)).ok());
    prompt_.answers = {path("liten.bmp").toStdString()};
    click("OpenPicture");
    QCOMPARE(canvas->scaleWidth(), 50);
    QCOMPARE(canvas->scaleHeight(), 40);
}

void MainWindowDesktopTest::textBoxesUseCrLf() {
    auto* box = control<TextBox>("Text2");
    // The box shows a plain line break, but programText still gives back CR LF.
    box->setProgramText("a\r\nb");
    QCOMPARE(box->toPlainText(), QStringLiteral("a\nb"));
    QCOMPARE(box->programText(), std::string("a\r\nb"));

    // Lone line-end characters and no-break spaces come back as they went in.
    const std::string odd = "a\nb\rc\u00A0d\te\x7F";
    box->setProgramText(odd);
    QCOMPARE(box->programText(), odd);
    // A lone CR or LF is not shown as a line break, so the whole text stays one block.
    QCOMPARE(box->document()->blockCount(), 1);
}

void MainWindowDesktopTest::windowStaysPaintedDuringLongRun() {
    auto* canvas = control<PictureBox>("Picture1");
    // A 4000 by 3000 canvas with Anpassa off gives the run many pixels to go through.
    canvas->setAutoSize(true);
    canvas->setPicture(Image(4000, 3000));
    control<QCheckBox>("Anpassa")->setChecked(false);
    control<TextBox>("Text1")->setProgramText("Hej");

    // Counts paints while a run is under way.
    struct PaintCounter : QObject {
        const QWidget* stop = nullptr;
        int paintsDuringRun = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            // Paints count only while cancelJob is showing, which is while the run is under way.
            // Returning false lets every paint go through.
            if (event->type() == QEvent::Paint && !stop->isHidden()) {
                ++paintsDuringRun;
            }
            return false;
        }
    } counter;
    counter.stop = control<QWidget>("cancelJob");
    // The canvas shows the picture once it is made: the progress bar paints meanwhile.
    auto* bar = control<QWidget>("Bar");
    bar->installEventFilter(&counter);
    // The filter is removed straight after the click, and the title already reads Väntar, so the
    // click returns only once the run is over.
    click("Command4");
    bar->removeEventFilter(&counter);

    QCOMPARE(window_->windowTitle(), QStringLiteral("Status: Väntar"));
    QVERIFY(counter.paintsDuringRun > 0);
}

void MainWindowDesktopTest::creditMessages_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("style");

    // The first credit has no title and style 0. The second has the title Information and style
    // 64.
    QTest::newRow("Programmeraren") << "mnuAboutMe"
                                    << "Programmerat av Brennvik" << QString() << 0;
    QTest::newRow("Medhjälpare") << "mnuHelpingMan"
                                 << "Moraliskt stöd, Tolvmark"
                                 << "Information" << 64;
}

void MainWindowDesktopTest::creditMessages() {
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, style);

    // Every credit item shows exactly one box, with the text, title and style from its row.
    trigger(item.toLatin1().constData());
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(boxes_.shown[0].text, text.toStdString());
    QCOMPARE(boxes_.shown[0].title, title.toStdString());
    QCOMPARE(boxes_.shown[0].style, style);
}

void MainWindowDesktopTest::displaySettingsThroughTheWindow() {
    boxes_.answers = {MessageBoxAnswer::Yes, MessageBoxAnswer::Yes};
    // The first change call answers 0 and the second -1. Even so, the window reports success.
    system_->display.changeAnswers = {0, -1}; // a failed storing call goes unreported
    trigger("mnuAboutSystemOption");
    // The settings are looked up first, then changed with 4 and with 1.
    QCOMPARE(system_->display.calls,
             (std::vector<std::string>{"enum null 0", "change 4", "change 1"}));
    QCOMPARE(boxes_.shown.size(), std::size_t{3});
    QCOMPARE(boxes_.shown[0].title, std::string("Systeminställningar"));
    QCOMPARE(boxes_.shown[1].text, std::string("Följande inställningar kommer att träda i kraft:"
                                               "\r\n") +
                                       std::string(70, '-') +
                                       "\r\nX: 1024\r\nY: 768\r\nFärgdjup: 24, 32");
    QCOMPARE(boxes_.shown[2].text, std::string("Ändringen lyckades!"));
    // The three boxes are the warning, the list of settings to apply, and the success box with
    // style 4096.
    QCOMPARE(boxes_.shown[2].style, 4096);

    // No to the warning: nothing more.
    boxes_ = {};
    boxes_.answers = {MessageBoxAnswer::No};
    trigger("mnuAboutSystemOption");
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(system_->display.calls.size(), std::size_t{3});
}

void MainWindowDesktopTest::taskListCommands() {
    trigger("mnuHideActive");
    trigger("mnuHideActive");
    // Hiding twice still leaves the task list hidden, and it records two false changes.
    QVERIFY(!system_->taskList.visible());
    trigger("mnuShowActive");
    QCOMPARE(system_->taskList.changes, (std::vector<bool>{false, false, true}));
    QVERIFY(system_->taskList.visible());
    QVERIFY(window_->isVisible());
    QVERIFY(boxes_.shown.empty());
}

// A desktop without X11 (Wayland alone) lets no program leave its task list.
void MainWindowDesktopTest::taskListCommandsWhereTheDesktopDoesNotAllowThem() {
    // When the desktop does not allow it, each command shows one box with style 48 and the title
    // Special. Nothing changes, and the window stays visible.
    system_->taskList.allowed = false;
    for (const char* command : {"mnuHideActive", "mnuShowActive"}) {
        boxes_ = {};
        trigger(command);
        QCOMPARE(boxes_.shown.size(), std::size_t{1});
        QCOMPARE(boxes_.shown[0].text, std::string("Skrivbordet tillåter inte att Kvistra göms "
                                                   "för eller visas i Aktivitetshanteraren."));
        QCOMPARE(boxes_.shown[0].title, std::string("Special"));
        QCOMPARE(boxes_.shown[0].style, 48);
    }
    QVERIFY(window_->isVisible());
}

void MainWindowDesktopTest::aboutDialogExistsOnce() {
    const auto dialogs = [] {
        QList<QWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("frmAbout") && widget->isVisible()) {
                found.append(widget);
            }
        }
        return found;
    };
    trigger("mnuAboutApp");
    trigger("mnuAboutApp");
    // Triggering the item twice still leaves one visible frmAbout. It is not modal, and the main
    // window stays enabled.
    QCOMPARE(dialogs().size(), 1);
    QWidget* about = dialogs().constFirst();
    QCOMPARE(about->windowTitle(), QStringLiteral("Om Kvistra"));
    QVERIFY(!about->isModal());
    QVERIFY(window_->isEnabled());

    // OK unloads it; the next opening creates it anew.
    const QPointer<QWidget> first = about;
    about->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    // QTRY_VERIFY keeps polling, because the dialog is deleted only after the click has returned.
    QTRY_VERIFY(first.isNull());
    trigger("mnuAboutApp");
    QCOMPARE(dialogs().size(), 1);
}

void MainWindowDesktopTest::elevenLinesDivideTheWindow() {
    QList<const QFrame*> lines;
    for (const QFrame* frame : window_->findChildren<QFrame*>()) {
        if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine) {
            lines << frame;
        }
    }
    // The central widget's fixed size of 737 by 521 is part of what this test checks.
    QCOMPARE(lines.size(), 11);
    QCOMPARE(window_->centralWidget()->size(), QSize(737, 521));

    // Everything in the window, side by side without overlapping.
    const QWidget* client = window_->centralWidget();
    QList<const QWidget*> parts(lines.begin(), lines.end());
    for (const char* name :
         {"Label7",      "roomLine", "Text1",    "Tid",     "Command2", "Label4",   "Stepping",
          "Label1",      "Combo2",   "Label2",   "Combo1",  "Command4", "Command5", "OpenPicture",
          "SavePicture", "Label8",   "Text2",    "Label3",  "Text4",    "Label6",   "List1",
          "canvasPlace", "Command3", "Command1", "Anpassa", "Bar",      "Label5",   "Text3"}) {
        parts << control<QWidget>(name);
    }
    const auto placeOf = [client](const QWidget* part) {
        return QRect(part->mapTo(client, QPoint(0, 0)), part->size());
    };
    // Each part must be visible and inside the client area. Each pair is compared once, j after i,
    // so no two parts overlap.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QRect place = placeOf(parts[i]);
        QVERIFY2(parts[i]->isVisible() && client->rect().contains(place),
                 qPrintable(parts[i]->objectName()));
        for (qsizetype j = i + 1; j < parts.size(); ++j) {
            QVERIFY2(!place.intersects(placeOf(parts[j])),
                     qPrintable(parts[i]->objectName() + " " + parts[j]->objectName()));
        }
    }
    // The boxes keep room for a few lines each.
    for (const char* box : {"Text1", "Text2", "List1", "Text3"}) {
        const auto* shown = control<QWidget>(box);
        // Each box must be at least three line heights tall in its own font.
        QVERIFY2(shown->height() >= 3 * shown->fontMetrics().lineSpacing(), box);
    }
}

// Creates the application and runs every private slot as a test. The moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_MAIN(MainWindowDesktopTest)
#include "MainWindowDesktopTest.moc"
