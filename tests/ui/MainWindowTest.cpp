// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "Accessibility.h"
#include "FileBytes.h"
#include "FocusShown.h"
#include "MainWindowFixture.h"
#include "core/ColourSplit.h"
#include "core/Image.h"
#include "core/MessageBoxStyle.h"
#include "core/RunCheck.h"
#include "io/KeyFile.h"
#include "io/PictureFile.h"
#include "support/HugePictures.h"
#include "toolkit/ListBox.h"
#include "toolkit/PictureBox.h"
#include "toolkit/ProgressBar.h"
#include "toolkit/TextBox.h"
#include "ui/ToolkitLanguage.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <clocale>
#include <string>
#include <sys/stat.h>
#include <utility>

using namespace kvistra;
using kvistra::test::fileBytes;
using kvistra::test::MainWindowFixture;
using kvistra::test::writeBytes;

namespace {

// These are the canvas's drawing area in pixels at start, and the key ranges follow them: 269 is
// the highest x-key and 253 the highest y-key the fields accept.
constexpr int kCanvasWidth = 269;
constexpr int kCanvasHeight = 253;

// A drag whose source proposes to move the files.
template <class Event> struct ProposedAsMove : Event {
    template <class... Args>
    explicit ProposedAsMove(Args&&... args)
        : Event(std::forward<Args>(args)...) {
        // Both actions start as a move, so a drop counts as a copy only if the window's handler
        // changes the action itself; drop() checks for exactly that.
        this->m_defaultAction = Qt::MoveAction;
        this->m_dropAction = Qt::MoveAction;
    }
};

// Packs the three channels one byte each, red lowest: colourOf(1, 72, 3) is 1 + 72 × 256 + 3 ×
// 65536 = 215041. White, 255 in each, is 16777215, the number the pixel inspector shows over an
// untouched canvas.
Colour colourOf(int red, int green, int blue) {
    return red + 256 * green + 65536 * blue;
}

} // namespace

// The fixture is a private base, so its window_, boxes_, prompt_ and system_ members and its
// helpers are used directly by the tests. Each test function gets a new window through init.
class MainWindowTest : public QObject, private MainWindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadSetsTheDefaults();
    void fieldChecks_data();
    void fieldChecks();
    void fieldChecksReadNumbersInTheUsersLocale();
    void pickingFromTheListIsNoTextChange();
    void keyPositionGeneration();
    void adaptGeneration();
    void generationRefusalsAreStopBoxes();
    void wrongKeyFileChangesNothing_data();
    void wrongKeyFileChangesNothing();
    void wholeRoadThroughFiles();
    void savedKeyFileNamesItsPicture();
    void decoderReportsFailures_data();
    void decoderReportsFailures();
    void decoderDoesNothingUntilEnabled();
    void clearingCommands();
    void pixelInspector();
    void doubleClickMakesTheCanvasFollowThePicture();
    void textImport();
    void fileFailuresChangeNothing();
    void aPictureClaimingGigabytesIsRefusedAsDamaged_data();
    void aPictureClaimingGigabytesIsRefusedAsDamaged();
    void textBoxesUseCrLf();
    void windowStaysPaintedDuringLongRun();
    void creditMessages_data();
    void displaySettingsThroughTheWindow();
    void taskListCommands();
    void taskListCommandsWhereTheDesktopDoesNotAllowThem();
    void aboutDialogExistsOnce();
    void creditMessages();
    void refusedDefaultIsNotCheckedAgain_data();
    void refusedDefaultIsNotCheckedAgain();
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
    void savingPartOfAPictureAsksFirst_data();
    void savingPartOfAPictureAsksFirst();
    void openDialogKeepsAnExistingName();
    void toolkitDialogsSpeakSwedish();
    void keyFileOfAnotherPictureIsRefused();
    void elevenLinesDivideTheWindow();
    void startFilesOpenAsTheMenusOpenThem();
    void startFileFailuresGiveTheMenusMessages_data();
    void startFileFailuresGiveTheMenusMessages();
    void droppedFilesOpenAsTheirCommands_data();
    void droppedFilesOpenAsTheirCommands();
    void droppedPictureComesBeforeItsKey();
    void droppedTextIsNoDropOfFiles();
    void roomLineFollowsTheMessageKeysCanvasAndMode();
    void roomLineWarnsExactlyWhenGenerationWouldRefuse_data();
    void roomLineWarnsExactlyWhenGenerationWouldRefuse();
    void savedPictureIsReadBackWithTheKeyValues();
    void unsavedGenerationIsAskedAbout_data();
    void unsavedGenerationIsAskedAbout();
    void answeringYesSavesBothBeforeGoingOn();
    void keyOfASavedPictureIsAskedAboutAfterTheCanvasIsCleared();

private:
    // Looks the named control up under the window through childOf.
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

void MainWindowTest::init() {
    QLocale::setDefault(QLocale::c());
    openWindow();
}

void MainWindowTest::cleanup() {
    closeWindow();
}

// A key field is a combo box whose editable line edit holds its text; a plain field such as Text4
// is found as a line edit. Returns null when neither is found, which fieldChecks verifies.
QLineEdit* MainWindowTest::lineEditOf(const QString& name) const {
    if (auto* combo = window_->findChild<QComboBox*>(name)) {
        return combo->lineEdit();
    }
    return window_->findChild<QLineEdit*>(name);
}

// Select all, then insert: one edit that replaces the whole text, so a field check sees only the
// final value and not each keystroke on the way.
void MainWindowTest::type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    if (text.isEmpty()) {
        // An empty text is typed as Backspace over the selection, the edit a user makes to empty
        // the field. fieldChecks types "1" first so the field has something to delete.
        QTest::keyClick(field, Qt::Key_Backspace);
    } else {
        field->insert(text);
    }
}

QString MainWindowTest::fieldText(const char* name) const {
    return lineEditOf(QLatin1String(name))->text();
}

void MainWindowTest::moveOverCanvas(int x, int y) {
    auto* canvas = control<PictureBox>("Picture1");
    // The event's position is in widget coordinates, and the picture begins inside the frame. The
    // frame width is added so the event lands on picture pixel (x, y) rather than on the border.
    const QPointF at(x + PictureBox::kFrameWidth, y + PictureBox::kFrameWidth);
    // A plain move with no button held, sent straight to the canvas, so no real pointer or window
    // activation is needed.
    QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
}

void MainWindowTest::activate() {
    // Focus and shortcuts work only in the active window; the wait ends once the window has become
    // active.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

QString MainWindowTest::focusedControl() const {
    // Walks up from the focused widget to the first ancestor whose object name is set and lacks
    // the toolkit's "qt_" prefix. A focused combo-box line edit therefore reports its combo box,
    // and "(none)" is returned when nothing has the focus.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (!widget->objectName().isEmpty() &&
            !widget->objectName().startsWith(QLatin1String("qt_"))) {
            return widget->objectName();
        }
    }
    return QStringLiteral("(none)");
}

bool MainWindowTest::drop(QWidget* target, const QStringList& names) {
    QList<QUrl> urls;
    for (const QString& name : names) {
        // Each name becomes a local file URL, as a desktop drag carries file paths.
        urls << QUrl::fromLocalFile(name);
    }
    QMimeData data;
    data.setUrls(urls);
    // Both events carry the target's centre, in the target's own coordinates.
    const QPoint at = target->rect().center();
    // Delivered as Qt delivers a drag: to the nearest control that takes drops.
    // Offered as a move first, as file managers do; taken only as a copy.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    ProposedAsMove<QDragEnterEvent> enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A drag enter that is not accepted, or is accepted with the proposed move, ends the drag
    // there without a drop, as the desktop would.
    if (!enter.isAccepted() || enter.dropAction() != Qt::CopyAction) {
        return false;
    }
    ProposedAsMove<QDropEvent> dropped(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    // Jobs the drop queued are run before returning, so the caller can check the fields and canvas
    // at once.
    finishJobs();
    // Returns true only when the drop itself was also accepted as a copy, so a window that took
    // the files as a move fails.
    return dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
}

bool MainWindowTest::decryptReads() {
    auto* decrypted = control<TextBox>("Text2");
    auto* direct = control<TextBox>("Text3");
    // Everything a read may change is saved first: the two output texts, the caption and the
    // number of boxes so far.
    const std::string decryptedText = decrypted->programText();
    const std::string directText = direct->programText();
    const QString caption = window_->windowTitle();
    const std::size_t boxes = boxes_.shown.size();
    click("Command2");
    // Any new box counts as a read, whether it reports the time taken or a failure. A decoder with
    // nothing to read shows none, as decoderDoesNothingUntilEnabled checks.
    const bool read = boxes_.shown.size() > boxes;
    // Boxes added by this probe are dropped, so later size checks on boxes_.shown count only the
    // test's own.
    boxes_.shown.resize(boxes);
    decrypted->setProgramText(decryptedText);
    direct->setProgramText(directText);
    window_->setWindowTitle(caption);
    return read;
}

std::string MainWindowTest::keyDialogOffers() {
    // The number of asks so far tells whether the trigger showed a dialog; no answer is queued for
    // it.
    const std::size_t asked = prompt_.asked.size();
    trigger("mnuOpenKeyFile");
    if (prompt_.asked.size() != asked + 1) {
        // qFatal stops the whole run, since without a recorded ask there is no offered name to
        // read.
        qFatal("the key-file dialog was not shown");
    }
    std::string offered = prompt_.asked.back().suggestedName;
    // Removing the ask leaves prompt_.asked as it was, so tests that count or index the asks are
    // not shifted.
    prompt_.asked.pop_back();
    return offered;
}

void MainWindowTest::generate(const char* message) {
    control<TextBox>("Text1")->setProgramText(message);
    click("Command4");
    // Boxes from the generation, such as the completion message in adapt mode, are cleared so the
    // caller starts from none.
    boxes_.shown.clear();
}

bool MainWindowTest::roomLineWarns() const {
    const auto* line = control<QLabel>("roomLine");
    // The warning shows as a text colour of its own: the line warns when its WindowText colour
    // differs from the central widget's.
    return line->palette().color(QPalette::WindowText) !=
           window_->centralWidget()->palette().color(QPalette::WindowText);
}

QStringList MainWindowTest::generateCollectingCaptions() {
    // The spy records every caption the window takes while the generation runs inside the click;
    // each recorded signal's first argument is the new title.
    const QSignalSpy captions(window_.get(), &QWidget::windowTitleChanged);
    click("Command4");
    QStringList seen;
    for (const QList<QVariant>& caption : captions) {
        seen << caption.at(0).toString();
    }
    return seen;
}

void MainWindowTest::loadSetsTheDefaults() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("Status: Väntar"));
    QCOMPARE(fieldText("Stepping"), QStringLiteral("0"));
    QCOMPARE(fieldText("Combo1"), QStringLiteral("5"));
    QCOMPARE(fieldText("Combo2"), QStringLiteral("5"));
    QCOMPARE(fieldText("Text4"), QString());
    QVERIFY(control<QCheckBox>("Anpassa")->isChecked());
    // The clock label is filled by a timer, so the check waits for its first tick rather than
    // reading the label at once.
    QTRY_VERIFY(!control<QLabel>("Tid")->text().isEmpty()); // the clock's first tick
    QVERIFY(boxes_.shown.empty());

    for (const char* key : {"Combo1", "Combo2"}) {
        const auto* combo = control<QComboBox>(key);
        // The key lists run from 0 to the width inclusive, 270 entries for 269. The y-key's list
        // uses the width too, so it reaches past the height of 253.
        QCOMPARE(combo->count(), kCanvasWidth + 1);
        QCOMPARE(combo->itemText(0), QStringLiteral("0"));
        QCOMPARE(combo->itemText(kCanvasWidth), QString::number(kCanvasWidth));
    }
    const auto* stepping = control<QComboBox>("Stepping");
    // The shift list runs from 0 to 29, thirty entries.
    QCOMPARE(stepping->count(), 30);
    QCOMPARE(stepping->itemText(29), QStringLiteral("29"));

    const auto* canvas = control<PictureBox>("Picture1");
    // 273 × 257 is the 269 × 253 drawing area plus four pixels each way; the scale, not the widget
    // size, is what the key ranges and generation use.
    QCOMPARE(canvas->size(), QSize(273, 257));
    QCOMPARE(canvas->scaleWidth(), kCanvasWidth);
    QCOMPARE(canvas->scaleHeight(), kCanvasHeight);
    // A fresh canvas is white.
    QCOMPARE(canvas->image().pixel(0, 0), kWhite);
    QCOMPARE(window_->centralWidget()->size(), QSize(737, 521));
    // A fresh bar holds 0, 100 and 0. After a generation the second and third values take the
    // run's length, as keyPositionGeneration shows.
    QVERIFY(control<ProgressBar>("Bar")->progress() == (Progress{0.0f, 100.0f, 0.0f}));
}

void MainWindowTest::fieldChecks_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // After is the field's text once the check has run. For a refused value this is the field's
    // default put back: 5 for the keys, 0 for the shift and the length.
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("after");

    const char* keyNotNumeric = "Du måste mata in numeriska data!";
    const char* notNumeric = "Du måste mata in numeriska värden!";
    struct Case {
        const char* name;
        const char* field;
        const char* typed;
        const char* message;
        const char* after;
    };
    // The bounds are inclusive: 269 and 253 are accepted, 270 and 254 refused. The y-key takes
    // negative and fractional values and keeps blanks as typed. Text4 has no upper bound at the
    // field, so 99999 passes.
    const Case cases[] = {
        {"x-key letters", "Combo2", "abc", keyNotNumeric, "5"},
        {"x-key emptied", "Combo2", "", keyNotNumeric, "5"},
        {"x-key equal to the width", "Combo2", "269", "", "269"},
        {"x-key above the width", "Combo2", "270", "Du måste mata in ett tal under 269!", "5"},
        {"y-key equal to the height", "Combo1", "253", "", "253"},
        {"y-key above the height", "Combo1", "254", "Du måste mata in ett tal under 253!", "5"},
        {"y-key negative and fractional", "Combo1", "-3.5", "", "-3.5"},
        {"y-key with blanks around", "Combo1", " 7 ", "", " 7 "},
        {"shift 30", "Stepping", "30", "Du måste mata in ett tal som är högst 29!", "0"},
        {"shift 29", "Stepping", "29", "", "29"},
        {"shift -3", "Stepping", "-3", "", "-3"},
        {"shift letters", "Stepping", "x", notNumeric, "0"},
        {"length emptied", "Text4", "", notNumeric, "0"},
        {"length letters", "Text4", "tio", notNumeric, "0"},
        {"length without a range", "Text4", "99999", "", "99999"},
    };
    // The first member is the row name; field, typed, message and after form the row.
    for (const Case& c : cases) {
        QTest::newRow(c.name) << QString::fromUtf8(c.field) << QString::fromUtf8(c.typed)
                              << QString::fromUtf8(c.message) << QString::fromUtf8(c.after);
    }
}

void MainWindowTest::fieldChecks() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, after);

    QLineEdit* edit = lineEditOf(field);
    QVERIFY(edit);
    // Text4 starts empty, and Backspace over an empty field is no edit, so for the emptied rows
    // something is typed first and then deleted.
    if (typed.isEmpty()) {
        type(edit, QStringLiteral("1")); // something to empty
    }
    type(edit, typed);
    // Checked before the boxes: a refused value must already have been replaced by the default.
    QCOMPARE(edit->text(), after);
    if (message.isEmpty()) {
        QVERIFY(boxes_.shown.empty());
        return;
    }
    // One message: the default put back passes its own check.
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(boxes_.shown[0].text), message);
    QCOMPARE(boxes_.shown[0].title, std::string("Information"));
    // Field refusals are titled "Information" yet use the error style.
    QCOMPARE(boxes_.shown[0].style, MessageBoxStyle::Error);
}

void MainWindowTest::fieldChecksReadNumbersInTheUsersLocale() {
    // As under LANG=sv_SE.UTF-8, where the C library's own number reading would
    // expect a comma too, when the system has that locale.
    struct NumericLocale {
        // setlocale returns a pointer that the next call may overwrite, so the current name is
        // copied into a string before the locale is changed.
        std::string saved = std::setlocale(LC_NUMERIC, nullptr);
        // Switches the C library's number reading to Swedish when the system has that locale;
        // setlocale leaves it unchanged otherwise.
        NumericLocale() { std::setlocale(LC_NUMERIC, "sv_SE.UTF-8"); }
        // The destructor puts the locale back, so it is restored even when a failed comparison
        // returns early from the test.
        ~NumericLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
        NumericLocale(const NumericLocale&) = delete;
        NumericLocale& operator=(const NumericLocale&) = delete;
    } const swedishNumbers;
    // The toolkit's default locale is Swedish for the rest of this test; init resets it to C
    // before the next one.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    // All three use the comma as decimal separator and are accepted: 2,5 as a shift, 268,5 below
    // the width, and -1,25e2, which is -125, as a y-key.
    type(lineEditOf("Stepping"), QStringLiteral("2,5"));
    type(lineEditOf("Combo2"), QStringLiteral("268,5"));
    type(lineEditOf("Combo1"), QStringLiteral("-1,25e2"));
    QVERIFY(boxes_.shown.empty());
    // 269,5 is above the width of 269 and is refused first, then "2.5" as no number, so the two
    // boxes come in that order.
    type(lineEditOf("Combo2"), QStringLiteral("269,5"));
    // The full stop is no decimal separator in Swedish.
    type(lineEditOf("Stepping"), QStringLiteral("2.5"));
    QCOMPARE(boxes_.texts(), (std::vector<std::string>{"Du måste mata in ett tal under 269!",
                                                       "Du måste mata in numeriska värden!"}));
}

void MainWindowTest::pickingFromTheListIsNoTextChange() {
    // The y-key list runs to the width, past the height, and picking is not checked.
    control<QComboBox>("Combo1")->setCurrentIndex(kCanvasWidth);
    QCOMPARE(fieldText("Combo1"), QString::number(kCanvasWidth));
    QVERIFY(boxes_.shown.empty());
}

void MainWindowTest::keyPositionGeneration() {
    // Without Anpassa the message goes at the key position: x-key 7 is typed here, y-key stays at
    // its default of 5, and the shift is 3.
    control<QCheckBox>("Anpassa")->setChecked(false);
    control<TextBox>("Text1")->setProgramText("Hej");
    type(lineEditOf("Combo2"), QStringLiteral("7"));
    type(lineEditOf("Stepping"), QStringLiteral("3"));
    const QStringList seen = generateCollectingCaptions();
    // Key-position mode runs five phases, the last writing decoys, before the window goes back to
    // waiting.
    QCOMPARE(seen, (QStringList{"Status: Utför analys", "Status: Analys klar",
                                "Status: Genererar inledningsdata", "Status: Skriver kryptodata",
                                "Status: Genererar villospår", "Status: Väntar"}));
    // The bar's end is one past the canvas's pixel count: 269 × 253 = 68057, so 68058, and the run
    // reaches it.
    const auto last = static_cast<float>(kCanvasWidth * kCanvasHeight + 1);
    QVERIFY(control<ProgressBar>("Bar")->progress() == (Progress{0.0f, last, last}));
    QVERIFY(boxes_.shown.empty());
    // Generation writes the message's length into Text4: "Hej" gives 3.
    QCOMPARE(fieldText("Text4"), QStringLiteral("3"));
    QVERIFY(decryptReads());
    // The message is kept for the saved picture's check: saving it reads "Hej" back.
    prompt_.answers = {path("bild.png").toStdString()};
    click("SavePicture");
    QVERIFY(boxes_.shown.empty());

    const Image& canvas = control<PictureBox>("Picture1")->image();
    // Where the message run began; it finished no row.
    QCOMPARE(convert(canvas.pixel(7, 5)).green, 'H' - 3);
    QCOMPARE(convert(canvas.pixel(8, 5)).green, 'e' - 3);
    QCOMPARE(convert(canvas.pixel(9, 5)).green, 'j' - 3);
    // With decoys written, even the first and last pixels of the canvas are no longer white.
    QVERIFY(canvas.pixel(0, 0) != kWhite);
    QVERIFY(canvas.pixel(kCanvasWidth - 1, kCanvasHeight - 1) != kWhite);
}

void MainWindowTest::adaptGeneration() {
    control<TextBox>("Text1")->setProgramText("Hej");
    const QStringList seen = generateCollectingCaptions();
    // Adapt mode has no lead-in or decoy phase, three captions in all, and the caption is left at
    // "Skriver kryptodata".
    QCOMPARE(seen, (QStringList{"Status: Utför analys", "Status: Analys klar",
                                "Status: Skriver kryptodata"}));
    // Here the bar counts characters: three for "Hej".
    QVERIFY(control<ProgressBar>("Bar")->progress() == (Progress{0.0f, 3.0f, 3.0f}));
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(boxes_.shown[0].text, std::string("Krypteringsprocess slutförd!"));
    QCOMPARE(boxes_.shown[0].title, std::string("Kvistra"));
    QCOMPARE(boxes_.shown[0].style, MessageBoxStyle::Information);
    QCOMPARE(fieldText("Text4"), QStringLiteral("3"));
    // Adapt mode sets both keys to 0, so the message starts at (0, 0).
    QCOMPARE(fieldText("Combo1"), QStringLiteral("0"));
    QCOMPARE(fieldText("Combo2"), QStringLiteral("0"));
    QVERIFY(decryptReads());

    const Image& canvas = control<PictureBox>("Picture1")->image();
    // With shift 0 the green byte is the code itself: 'H' is 72.
    QCOMPARE(convert(canvas.pixel(0, 0)).green, 'H');
    // Only (0,0) to (2,0) are written, so (3,0) is still white.
    QCOMPARE(canvas.pixel(3, 0), kWhite); // nothing after the message
}

void MainWindowTest::generationRefusalsAreStopBoxes() {
    // An empty input is refused before anything starts.
    click("Command4");
    QCOMPARE(boxes_.texts(), std::vector<std::string>{"Du har inte matat in något!"});
    QCOMPARE(boxes_.shown[0].title, std::string("Kvistra"));
    QCOMPARE(boxes_.shown[0].style, MessageBoxStyle::Error);

    // A y-key picked past the height: refused before anything is written.
    boxes_.shown.clear();
    control<QCheckBox>("Anpassa")->setChecked(false);
    control<TextBox>("Text1")->setProgramText("Hej");
    // Index 260 comes from the list, so the field takes it unchecked, but it lies past the 253
    // rows. Generation must refuse it before writing, leaving the canvas white and reading
    // impossible.
    control<QComboBox>("Combo1")->setCurrentIndex(260);
    click("Command4");
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(boxes_.shown[0].style, MessageBoxStyle::Error);
    QCOMPARE(boxes_.shown[0].title, std::string("Kvistra"));
    QVERIFY(!decryptReads());
    QCOMPARE(control<PictureBox>("Picture1")->image().pixel(0, 0), kWhite);
    QCOMPARE(window_->windowTitle(), QStringLiteral("Status: Väntar"));

    // A fractional shift is taken by the field but refused before anything is written,
    // with key position and in adapt mode alike.
    for (const bool adapt : {false, true}) {
        boxes_.shown.clear();
        control<QCheckBox>("Anpassa")->setChecked(adapt);
        control<QComboBox>("Combo1")->setCurrentIndex(5);
        // "0.5" passes the field's check, and no box comes until generation.
        type(lineEditOf("Stepping"), QStringLiteral("0.5"));
        QVERIFY(boxes_.shown.empty());
        click("Command4");
        QCOMPARE(
            boxes_.texts(),
            std::vector<std::string>{
                "Förskjutningen du har valt (0.5) är inget heltal.\r\nFörskjutningen måste "
                "vara ett heltal, annars ändras tecknen i meddelandet. Ingenting har skrivits."});
        QCOMPARE(boxes_.shown[0].style, MessageBoxStyle::Error);
        QVERIFY(!decryptReads());
        QCOMPARE(control<PictureBox>("Picture1")->image().pixel(0, 0), kWhite);
        // The refused shift stays in its field, and Text4 stays empty since no length was written.
        QCOMPARE(fieldText("Stepping"), QStringLiteral("0.5"));
        QCOMPARE(fieldText("Text4"), QString());
    }
}

void MainWindowTest::wrongKeyFileChangesNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The lines of a key file are y-key, x-key, shift and reading length, the order the one-line
    // row's message names; a refused line is named by its number and its field.
    QTest::addColumn<QString>("message"); // after the file's quoted name

    // The file's UTF-8 "ä" is quoted back as two characters, one for each of its two bytes, so the
    // line is shown byte for byte.
    QTest::newRow("four text lines")
        << QByteArray("Kära dagbok\r\nidag\r\nregnade\r\ndet\r\n")
        << QStringLiteral(" kan inte användas: rad 1 (Nyckel-y:) är \"K\u00C3\u00A4ra dagbok\".\r\n"
                          "Du måste mata in numeriska data!");
    QTest::newRow("x-key past the canvas")
        << QByteArray("5\r\n300\r\n0\r\n3\r\n")
        << QStringLiteral(" kan inte användas: rad 2 (Nyckel-x:) är \"300\".\r\n"
                          "Du måste mata in ett tal under 269!");
    QTest::newRow("shift above 29")
        << QByteArray("5\r\n5\r\n31\r\n3\r\n")
        << QStringLiteral(" kan inte användas: rad 3 (Förskjutning:) är \"31\".\r\n"
                          "Du måste mata in ett tal som är högst 29!");
    QTest::newRow("reading length not a number")
        << QByteArray("5\r\n5\r\n0\r\ntre\r\n")
        << QStringLiteral(" kan inte användas: rad 4 (Inläsningslängd:) är \"tre\".\r\n"
                          "Du måste mata in numeriska värden!");
    // Under the C locale set in init, a comma is no decimal separator and "0,4" is not a number.
    QTest::newRow("group separator")
        << QByteArray("0,4\r\n5\r\n0\r\n3\r\n")
        << QStringLiteral(" kan inte användas: rad 1 (Nyckel-y:) är "
                          "\"0,4\".\r\nDu måste mata in numeriska data!");
    // With one LF-ended line, the four values separated by spaces count as a single line, and the
    // message says how many lines a key file has.
    QTest::newRow("one line") << QByteArray("5 5 0 3\n")
                              << QStringLiteral(
                                     " har bara 1 rad; en nyckelfil har fyra: nyckel-y, nyckel-x, "
                                     "förskjutning och inläsningslängd.");
}

void MainWindowTest::wrongKeyFileChangesNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    // Values other than the defaults are typed first, so any field the bad file changed would
    // show.
    type(lineEditOf("Combo1"), QStringLiteral("12"));
    type(lineEditOf("Combo2"), QStringLiteral("34"));
    type(lineEditOf("Stepping"), QStringLiteral("4"));
    type(lineEditOf("Text4"), QStringLiteral("17"));
    writeBytes(path("fel.txt"), bytes);
    prompt_.answers = {path("fel.txt").toStdString()};
    trigger("mnuOpenKeyFile");

    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(boxes_.shown[0].text),
             QStringLiteral("Nyckelfilen \"") + path("fel.txt") + QStringLiteral("\"") + message);
    QCOMPARE(boxes_.shown[0].style, MessageBoxStyle::Error);
    QCOMPARE(fieldText("Combo1"), QStringLiteral("12"));
    QCOMPARE(fieldText("Combo2"), QStringLiteral("34"));
    QCOMPARE(fieldText("Stepping"), QStringLiteral("4"));
    QCOMPARE(fieldText("Text4"), QStringLiteral("17"));
    // No picture is open or generated, and a refused key file must not make reading possible
    // either.
    QVERIFY(!decryptReads());
}

// "Spara nyckelfil" names the picture on the canvas, as the command line's key files
// do: the tool reads the saved picture with it, and refuses another one.
void MainWindowTest::savedKeyFileNamesItsPicture() {
    control<QCheckBox>("Anpassa")->setChecked(false);
    // keyClicks types into the box as a user would, so the message is "Vid bron" with no line
    // ends.
    QTest::keyClicks(control<TextBox>("Text1"), QStringLiteral("Vid bron"));
    type(lineEditOf("Combo1"), QStringLiteral("3"));
    type(lineEditOf("Combo2"), QStringLiteral("7"));
    click("Command4");
    prompt_.answers = {path("bild.bmp").toStdString()};
    click("SavePicture");
    prompt_.answers = {path("nyckel.txt").toStdString()};
    trigger("mnuSaveKeyFile");
    QVERIFY(boxes_.shown.empty());
    // The key file's last line carries the check of the pixels the key reads.
    QVERIFY(fileBytes(path("nyckel.txt")).contains("\r\nkontroll "));

    // A copy of the generated picture that differs only in the red byte at (7, 3), the first
    // character's pixel; the green bytes are untouched, so only the check can tell the two apart.
    // The modulo keeps the byte within 0 to 255: red 255 becomes 0.
    Image other = control<PictureBox>("Picture1")->image();
    const ColourChannels first = convert(other.pixel(7, 3));
    other.setPixel(7, 3, colourOf((first.red + 1) % 256, first.green, first.blue));
    QVERIFY(savePicture(path("annan.bmp").toStdString(), other).ok());
    for (const char* name : {"bild.bmp", "annan.bmp"}) {
        QProcess cli;
        // The command-line tool, whose path the build gives as a macro, reveals each picture with
        // the saved key file.
        cli.start(QString::fromUtf8(KVISTRA_CLI), {QStringLiteral("reveal"), path(name),
                                                   QStringLiteral("--key"), path("nyckel.txt")});
        // Thirty seconds for the tool to finish; a hang fails the test.
        QVERIFY(cli.waitForFinished(30000));
        const bool own = std::string(name) == "bild.bmp";
        // The tool reads its own picture, prints the message with a newline and exits with 0. The
        // altered picture gives exit code 1, nothing on standard output and the refusal on
        // standard error.
        QCOMPARE(cli.exitCode(), own ? 0 : 1);
        QCOMPARE(cli.readAllStandardOutput(), own ? QByteArray("Vid bron\n") : QByteArray());
        QCOMPARE(cli.readAllStandardError().contains("hör inte till bilden"), !own);
    }
}

void MainWindowTest::wholeRoadThroughFiles() {
    control<QCheckBox>("Anpassa")->setChecked(false);
    auto* input = control<TextBox>("Text1");
    QTest::keyClicks(input, QStringLiteral("Hej"));
    // Return in a text box adds CR and LF to the program text, so the message is 12 single-byte
    // characters: H, e, j, CR, LF, d, å, space, |, space, ö, l.
    QTest::keyClick(input, Qt::Key_Return);
    input->insertPlainText(QStringLiteral("då | öl"));
    const std::string message = "Hej\r\ndå | öl";
    QCOMPARE(input->programText(), message);
    type(lineEditOf("Combo1"), QStringLiteral("12"));
    type(lineEditOf("Combo2"), QStringLiteral("34"));
    type(lineEditOf("Stepping"), QStringLiteral("4"));
    click("Command4");
    QVERIFY(boxes_.shown.empty());

    // Names typed without an extension get the dialog's default one.
    prompt_.answers = {path("bild").toStdString()};
    click("SavePicture");
    // The key-file dialog adds txt the same way, so nyckel becomes nyckel.txt, the name checked
    // below.
    prompt_.answers = {path("nyckel").toStdString()};
    trigger("mnuSaveKeyFile");
    QVERIFY(boxes_.shown.empty());
    // The values, then the check of the pixels they read, as the command line writes it.
    const std::string check = runCheckOf(control<PictureBox>("Picture1")->image(), 34, 12, 12);
    QCOMPARE(fileBytes(path("nyckel.txt")),
             QByteArray::fromStdString("12\r\n34\r\n4\r\n12\r\nkontroll " + check + "\r\n"));
    // The key-file dialog then offers the name it last saved, extension included.
    QCOMPARE(keyDialogOffers(), path("nyckel.txt").toStdString());
    QVERIFY(QFile::exists(path("bild.bmp")));

    // The keys and the length are typed to other values below, so the loads are seen to set them.
    click("Command1"); // Rensa allt
    QCOMPARE(boxText("Text1"), std::string());
    QCOMPARE(control<PictureBox>("Picture1")->image().pixel(40, 12), kWhite);
    type(lineEditOf("Combo1"), QStringLiteral("0"));
    type(lineEditOf("Combo2"), QStringLiteral("0"));
    type(lineEditOf("Text4"), QStringLiteral("1"));

    prompt_.answers = {path("bild.bmp").toStdString()};
    click("OpenPicture");
    prompt_.answers = {path("nyckel.txt").toStdString()};
    trigger("mnuOpenKeyFile");
    // Each dialog offers the name last chosen in it.
    QCOMPARE(prompt_.asked.at(2).suggestedName, path("bild.bmp").toStdString());
    QCOMPARE(prompt_.asked.at(3).suggestedName, path("nyckel.txt").toStdString());
    QCOMPARE(fieldText("Combo1"), QStringLiteral("12"));
    QCOMPARE(fieldText("Combo2"), QStringLiteral("34"));
    QCOMPARE(fieldText("Stepping"), QStringLiteral("4"));
    QCOMPARE(fieldText("Text4"), QStringLiteral("12"));

    click("Command2"); // Dekryptera
    // Reading gives the message back exactly, CR LF included.
    QCOMPARE(boxText("Text2"), message);
    const auto* list = control<ListBox>("List1");
    // One list line per character, 12 in all.
    QCOMPARE(list->count(), 12);
    // Each line shows the green byte and the character: 'H', 72, was stored with shift 4 as 68.
    QCOMPARE(list->line(0), QStringLiteral("68 - H"));
    // CR, code 13, is stored as 13 − 4 = 9; the list shows a control character by its Unicode
    // control picture.
    QCOMPARE(list->line(3), QStringLiteral("9 - \u240D")); // CR, shifted down by 4
    QVERIFY(control<ProgressBar>("Bar")->progress() == (Progress{0.0f, 12.0f, 12.0f}));
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    // The time may be written with a decimal comma or point and an exponent, so only its form is
    // checked.
    QVERIFY(QString::fromStdString(boxes_.shown[0].text)
                .contains(QRegularExpression("^Det tog [0-9.,Ee+-]+ sekunder att dekryptera "
                                             "meddelandet$")));
    QCOMPARE(boxes_.shown[0].title, std::string("Kvistra"));
    QCOMPARE(boxes_.shown[0].style, 0);
}

void MainWindowTest::decoderReportsFailures_data() {
    QTest::addColumn<QString>("shift");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("message");

    // A white canvas: every green byte is 255.
    const QString check = QStringLiteral("\r\nKontrollera att nyckel-x, nyckel-y, förskjutningen "
                                         "och inläsningslängden hör till den här bilden.");
    // Shift 1 on green 255 gives 256, one past the highest character code, so the first character,
    // at the default keys (5, 5), cannot be read.
    QTest::newRow("code above 255")
        << "1"
        << "1"
        << "Följande fel uppstod: Tecken nummer 1 (bildpunkt 5, 5) kunde inte läsas: det gröna "
           "värdet 255 med förskjutningen 1 ger ingen teckenkod mellan 0 och 255." +
               check + "\r\nFelkod: 5";
    // 40000 does not fit the signed 16-bit range of -32768 to 32767, so it is refused before any
    // pixel is read.
    QTest::newRow("reading length beyond 16 bits")
        << "0"
        << "40000"
        << "Följande fel uppstod: Inläsningslängden \"40000\" ligger utanför -32768 till 32767." +
               check + "\r\nFelkod: 6";
}

void MainWindowTest::decoderReportsFailures() {
    QFETCH(QString, shift);
    QFETCH(QString, length);
    QFETCH(QString, message);

    // A white picture of the canvas's size, opened so that "Dekryptera" reads.
    QVERIFY(savePicture(path("vit.bmp").toStdString(), Image(kCanvasWidth, kCanvasHeight)).ok());
    prompt_.answers = {path("vit.bmp").toStdString()};
    click("OpenPicture");
    type(lineEditOf("Stepping"), shift);
    type(lineEditOf("Text4"), length);
    // Both values pass the field checks: 1 is a shift within range, and Text4 has no upper bound
    // at the field.
    QVERIFY(boxes_.shown.empty());
    click("Command2");
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(boxes_.shown[0].text), message);
    QCOMPARE(boxes_.shown[0].title, std::string("Kvistra"));
    QCOMPARE(boxes_.shown[0].style, 0);
    // A failed read leaves the caption at "Dekrypterar".
    QCOMPARE(window_->windowTitle(), QStringLiteral("Status: Dekrypterar"));
}

void MainWindowTest::decoderDoesNothingUntilEnabled() {
    // Before any picture is opened or generated, Dekryptera does nothing at all: the text, the
    // caption and the list stay as they are, and no box is shown.
    control<TextBox>("Text2")->setProgramText("kvar");
    type(lineEditOf("Text4"), QStringLiteral("3"));
    click("Command2");
    QVERIFY(boxes_.shown.empty());
    QCOMPARE(boxText("Text2"), std::string("kvar"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Status: Väntar"));
    QCOMPARE(control<ListBox>("List1")->count(), 0);

    // What an earlier reading listed stays too.
    control<ListBox>("List1")->addLines({"72 - H"});
    click("Command2");
    QVERIFY(boxes_.shown.empty());
    QCOMPARE(control<ListBox>("List1")->count(), 1);
}

void MainWindowTest::clearingCommands() {
    control<TextBox>("Text1")->setProgramText("Hej");
    // Generation here runs in adapt mode, so Text4 gets 3, and the completion box is cleared
    // below.
    click("Command4");
    control<TextBox>("Text2")->setProgramText("ut");
    control<TextBox>("Text3")->setProgramText("direkt");
    type(lineEditOf("Combo2"), QStringLiteral("9"));
    boxes_.shown.clear();

    // Rensa whites the canvas but keeps the message and the generation's key, so reading still
    // runs.
    click("Command3"); // Rensa: the canvas only
    QCOMPARE(control<PictureBox>("Picture1")->image().pixel(0, 0), kWhite);
    QCOMPARE(boxText("Text1"), std::string("Hej"));
    QVERIFY(decryptReads());

    for (const char* command : {"Command1", "mnuNewProject"}) {
        control<TextBox>("Text1")->setProgramText("Hej");
        // Command names starting with "mnu" are menu actions and are triggered; the others are
        // buttons and are clicked.
        if (QByteArray(command).startsWith("mnu")) {
            trigger(command);
        } else {
            click(command);
        }
        QCOMPARE(boxText("Text1"), std::string());
        QCOMPARE(boxText("Text2"), std::string());
        QCOMPARE(boxText("Text3"), std::string());
        // Both clear the three text boxes but keep the key values, the length and the mode.
        QCOMPARE(fieldText("Text4"), QStringLiteral("3"));
        QCOMPARE(fieldText("Combo2"), QStringLiteral("9"));
        QVERIFY(control<QCheckBox>("Anpassa")->isChecked());
        QVERIFY(decryptReads());
    }

    // Decryption still runs, now over white.
    type(lineEditOf("Combo1"), QStringLiteral("0"));
    type(lineEditOf("Combo2"), QStringLiteral("0"));
    click("Command2");
    QCOMPARE(boxText("Text2"), std::string("ÿÿÿ"));
    QCOMPARE(control<ListBox>("List1")->count(), 3);
}

void MainWindowTest::pixelInspector() {
    // surfaceToDrawOn gives the canvas's picture to write into directly, without a generation.
    Image& canvas = control<PictureBox>("Picture1")->surfaceToDrawOn();
    const Colour letterH = colourOf(1, 72, 3);
    canvas.setPixel(120, 45, letterH);
    // (121, 45) has green 255 and (122, 45) green 0, around the letter at (120, 45).
    canvas.setPixel(121, 45, colourOf(9, 255, 9));
    canvas.setPixel(122, 45, colourOf(0, 0, 0));

    moveOverCanvas(0, 0);
    // Over (0, 0) the caption shows the colour number and the position, here white's 16777215.
    // Nothing is added to Text3, since white's green is 255.
    QCOMPARE(window_->windowTitle(), QStringLiteral("16777215 - 0x0"));
    QCOMPARE(boxText("Text3"), std::string());

    moveOverCanvas(120, 45);
    // The caption uses the packed number, 215041 for colourOf(1, 72, 3).
    QCOMPARE(window_->windowTitle(), QString::number(letterH) + QStringLiteral(" - 120x45"));
    moveOverCanvas(121, 45); // green 255: nothing, whatever red and blue are
    moveOverCanvas(120, 45);
    moveOverCanvas(122, 45); // code 0, shown as its control picture
    // Four moves give three characters, H, nothing, H again and code 0, so a repeated visit adds
    // again. Text3's program text is "HH" followed by a NUL byte.
    QCOMPARE(boxText("Text3"), std::string("HH\0", 3));
    QCOMPARE(control<TextBox>("Text3")->toPlainText(), QStringLiteral("HH\u2400"));
    // The caret stays after the last character added.
    QCOMPARE(control<TextBox>("Text3")->textCursor().position(), 3);
}

void MainWindowTest::doubleClickMakesTheCanvasFollowThePicture() {
    // A 400 × 300 picture in one colour, larger than the canvas each way.
    Image picture(400, 300, colourOf(0, 100, 0));
    QVERIFY(savePicture(path("stor.bmp").toStdString(), picture).ok());
    prompt_.answers = {path("stor.bmp").toStdString()};
    click("OpenPicture");
    auto* canvas = control<PictureBox>("Picture1");
    // Without auto-size the canvas keeps its width of 269 and shows the picture's top left part.
    QCOMPARE(canvas->scaleWidth(), kCanvasWidth); // cut off at the canvas's edges
    QCOMPARE(canvas->image().pixel(kCanvasWidth - 1, 0), colourOf(0, 100, 0));
    QVERIFY(decryptReads());

    // A double click turns auto-size on, and the canvas takes the open picture's 400 × 300 at
    // once.
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(canvas->autoSize());
    QCOMPARE(canvas->scaleWidth(), 400);
    QCOMPARE(canvas->scaleHeight(), 300);
    QCOMPARE(canvas->image().pixel(399, 299), colourOf(0, 100, 0));

    // The key ranges follow the new size: x-key 400, equal to the width, passes, while y-key 301
    // is above the height of 300 and gives the one box.
    type(lineEditOf("Combo2"), QStringLiteral("400"));
    type(lineEditOf("Combo1"), QStringLiteral("301"));
    QCOMPARE(boxes_.texts(), std::vector<std::string>{"Du måste mata in ett tal under 300!"});
    QCOMPARE(fieldText("Combo2"), QStringLiteral("400"));

    // Auto-size stays on: the next picture sets the size again.
    QVERIFY(savePicture(path("liten.bmp").toStdString(), Image(50, 40)).ok());
    prompt_.answers = {path("liten.bmp").toStdString()};
    click("OpenPicture");
    // The next picture opened sets the size again: 50 × 40.
    QCOMPARE(canvas->scaleWidth(), 50);
    QCOMPARE(canvas->scaleHeight(), 40);
}

void MainWindowTest::textImport() {
    // CR LF line ends, one empty line and a single non-ASCII byte. The literal is split so the hex
    // escape stops after E9 instead of taking in the following f, itself a hex digit.
    writeBytes(path("brev.txt"), QByteArray("abc\r\n\r\nd\xE9"
                                            "f\r\n"));
    // A name without extension gets txt, so brev.txt is read.
    prompt_.answers = {path("brev").toStdString()};
    trigger("mnuInsertTextFile");
    // Each line end becomes a "|" in the message: three CR LF pairs give the three bars in
    // "abc||déf|".
    QCOMPARE(boxText("Text1"), std::string("abc||déf|"));
    // After a text import, the key-file dialog offers that text file's name.
    QCOMPARE(keyDialogOffers(), path("brev.txt").toStdString());
    // A text alone gives nothing to read.
    QVERIFY(!decryptReads());

    // Cancelled: nothing changes, no message; the next dialog still offers the name.
    trigger("mnuInsertTextFile");
    QCOMPARE(boxText("Text1"), std::string("abc||déf|"));
    QVERIFY(boxes_.shown.empty());
    trigger("mnuOpenKeyFile");
    // No answer was queued for either dialog; the key dialog still offers brev.txt, with txt as
    // its default extension.
    QCOMPARE(prompt_.asked.back().suggestedName, path("brev.txt").toStdString());
    QCOMPARE(prompt_.asked.back().defaultExtension, std::string("txt"));

    // A Linux text file, UTF-8 with LF alone; one character no picture can hold is
    // named with its line, and the input stays as it was.
    writeBytes(path("linux.txt"), QByteArray("Första raden\nandra € rad\n"));
    prompt_.answers = {path("linux.txt").toStdString()};
    trigger("mnuInsertTextFile");
    QCOMPARE(boxText("Text1"), std::string("Första raden|andra € rad|"));
    writeBytes(path("polska.txt"), QByteArray("God dag\nŁódź\n"));
    prompt_.answers = {path("polska.txt").toStdString()};
    trigger("mnuInsertTextFile");
    // "Ł" has no place in Windows-1252, so the whole file is refused with its line named, and
    // Text1 keeps the earlier import.
    QCOMPARE(boxes_.texts(),
             std::vector<std::string>{"Textfilen \"" + path("polska.txt").toStdString() +
                                      "\" kan inte användas: tecknet \"Ł\" på rad 2 finns inte i "
                                      "teckentabellen Windows-1252 och kan inte lagras i bilden."});
    QCOMPARE(boxText("Text1"), std::string("Första raden|andra € rad|"));
}

void MainWindowTest::fileFailuresChangeNothing() {
    // The user's own message, key and canvas; nothing opened or generated yet, so
    // "Dekryptera" reads nothing until a file opens.
    control<TextBox>("Text1")->setProgramText("Hej");
    type(lineEditOf("Combo1"), QStringLiteral("0"));
    // A pixel drawn by hand, so an untouched canvas can be told apart from a reset one.
    control<PictureBox>("Picture1")->surfaceToDrawOn().setPixel(0, 0, colourOf(1, 72, 3));
    boxes_.shown.clear();
    // A copy of the canvas, compared whole after the failures.
    const Image before = control<PictureBox>("Picture1")->image();

    // Cancelled picture dialogs say so.
    click("OpenPicture");
    click("SavePicture");
    QCOMPARE(boxes_.texts(), (std::vector<std::string>{"Du måste välja ett filnamn",
                                                       "Du måste välja ett filnamn"}));
    QCOMPARE(boxes_.shown[0].title, std::string("Information"));
    QCOMPARE(boxes_.shown[0].style, MessageBoxStyle::Error);
    boxes_.shown.clear();

    writeBytes(path("inte.bmp"), QByteArray("det här är ingen bild"));
    writeBytes(path("kort.txt"), QByteArray("1\r\n2\r\n"));
    writeBytes(path("finns.bmp"), QByteArray("gammal"));
    const std::string missingFolder = path("saknas/bild.bmp").toStdString();
    // The four answers are used in order by the four commands below: a file that is no picture, a
    // save into a folder that does not exist, a key file of two lines, and a text file that does
    // not exist.
    prompt_.answers = {path("inte.bmp").toStdString(), missingFolder,
                       path("kort.txt").toStdString(), path("saknas.txt").toStdString()};
    click("OpenPicture");
    click("SavePicture");
    trigger("mnuOpenKeyFile");
    trigger("mnuInsertTextFile");

    // One error box each, none of them titled "Information".
    QCOMPARE(boxes_.shown.size(), std::size_t{4});
    for (const MessageBoxText& box : boxes_.shown) {
        QCOMPARE(box.title, std::string("Kvistra"));
        QCOMPARE(box.style, MessageBoxStyle::Error);
    }
    // The canvas is equal to before pixel for pixel, no failed open made reading possible, and the
    // key field and the message stay.
    QVERIFY(control<PictureBox>("Picture1")->image() == before);
    QVERIFY(!decryptReads());
    QCOMPARE(fieldText("Combo1"), QStringLiteral("0"));
    QCOMPARE(boxText("Text1"), std::string("Hej"));

    // A key value that cannot be stored leaves an existing file as it was.
    writeBytes(path("nyckel.txt"), QByteArray("gammal"));
    // 99999 passes the field, but saving the key file then fails with a fifth box and leaves the
    // old bytes in place.
    type(lineEditOf("Text4"), QStringLiteral("99999"));
    prompt_.answers = {path("nyckel.txt").toStdString()};
    trigger("mnuSaveKeyFile");
    QCOMPARE(boxes_.shown.size(), std::size_t{5});
    QCOMPARE(fileBytes(path("nyckel.txt")), QByteArray("gammal"));
}

void MainWindowTest::aPictureClaimingGigabytesIsRefusedAsDamaged_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // Both pictures claim 30000 × 30000 pixels: the png carries no rows, and the bitmap's runs end
    // a row short.
    const std::string png = test::pngWithoutItsRows(30000, 30000, false, true);
    const std::vector<std::uint8_t> runs = test::runLengthBitmap(30000, true);
    QTest::newRow("png cut in its rows")
        << QByteArray(png.data(), static_cast<qsizetype>(png.size()))
        << "är avkortad: filen innehåller inte alla bildpunkter.";
    QTest::newRow("bitmap whose runs end a row early")
        << QByteArray(reinterpret_cast<const char*>(runs.data()),
                      static_cast<qsizetype>(runs.size()))
        << "är skadad och kan inte läsas.";
}

// The file claims 30000 x 30000 pixels: its damage is found where its rows run out,
// without taking the 2.7 GB of the picture first.
void MainWindowTest::aPictureClaimingGigabytesIsRefusedAsDamaged() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // The peak of resident memory, from here on: an earlier row's must not hide this one's.
    QVERIFY(QFile::exists("/proc/self/clear_refs"));
    writeBytes(QStringLiteral("/proc/self/clear_refs"), QByteArray("5"));
    // Reads VmHWM, the peak resident memory in KiB, from /proc/self/status; returns -1 if the line
    // is missing.
    const auto peakKiB = [] {
        const QByteArray status = fileBytes(QStringLiteral("/proc/self/status"));
        const QRegularExpressionMatch peak =
            QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB"))
                .match(QString::fromLatin1(status));
        return peak.hasMatch() ? peak.captured(1).toLong() : -1;
    };
    const Image before = control<PictureBox>("Picture1")->image();
    const std::string picture = path("stor.bild").toStdString();
    writeBytes(path("stor.bild"), bytes);
    boxes_.shown.clear();
    prompt_.answers = {picture};
    // Taken after the file is written and just before the open, so only the open's own memory
    // counts.
    const long peakBefore = peakKiB();
    click("OpenPicture");

    QVERIFY(peakBefore > 0);
    // 512 × 1024 KiB is 512 MiB.
    QVERIFY2(peakKiB() - peakBefore < 512 * 1024, "the picture's memory was taken");
    QCOMPARE(boxes_.texts(),
             (std::vector<std::string>{"Bilden \"" + picture + "\" " + message.toStdString()}));
    // The refused picture leaves the canvas as it was.
    QVERIFY(control<PictureBox>("Picture1")->image() == before);
}

void MainWindowTest::textBoxesUseCrLf() {
    auto* box = control<TextBox>("Text2");
    // The program text uses CR LF; the displayed text uses LF alone.
    box->setProgramText("a\r\nb");
    QCOMPARE(box->toPlainText(), QStringLiteral("a\nb"));
    QCOMPARE(box->programText(), std::string("a\r\nb"));

    // Lone line-end characters and no-break spaces come back as they went in.
    const std::string odd = "a\nb\rc\u00A0d\te\x7F";
    box->setProgramText(odd);
    QCOMPARE(box->programText(), odd);
    // A single block shows that the lone LF and CR were not turned into line breaks in the
    // document.
    QCOMPARE(box->document()->blockCount(), 1);
}

void MainWindowTest::windowStaysPaintedDuringLongRun() {
    auto* canvas = control<PictureBox>("Picture1");
    canvas->setAutoSize(true);
    // A 4000 × 3000 picture with auto-size makes a canvas of 12 million pixels, and key-position
    // mode fills all of them, a long run.
    canvas->setPicture(Image(4000, 3000));
    control<QCheckBox>("Anpassa")->setChecked(false);
    control<TextBox>("Text1")->setProgramText("Hej");

    // Counts paints while a run is under way.
    struct PaintCounter : QObject {
        // The stop control is checked for visibility on each paint; paints counted while it shows
        // fall within the run.
        const QWidget* stop = nullptr;
        int paintsDuringRun = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && !stop->isHidden()) {
                ++paintsDuringRun;
            }
            // Returning false lets each paint go on to the bar.
            return false;
        }
    } counter;
    counter.stop = control<QWidget>("cancelJob");
    // The canvas shows the picture once it is made: the progress bar paints meanwhile.
    auto* bar = control<QWidget>("Bar");
    bar->installEventFilter(&counter);
    click("Command4");
    // The filter is removed before the counter, a local, goes out of scope at the end of the
    // function.
    bar->removeEventFilter(&counter);

    QCOMPARE(window_->windowTitle(), QStringLiteral("Status: Väntar"));
    // At least one paint of the bar during the run shows the window kept handling paint events.
    QVERIFY(counter.paintsDuringRun > 0);
}

void MainWindowTest::creditMessages_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("style");

    // The first row expects an empty title.
    QTest::newRow("Programmeraren") << "mnuAboutMe"
                                    << "Programmerat av Brennvik" << QString() << 0;
    QTest::newRow("Medhjälpare") << "mnuHelpingMan"
                                 << "Moraliskt stöd, Tolvmark"
                                 << "Information" << 64;
}

void MainWindowTest::creditMessages() {
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, style);

    // item holds the action's object name; toLatin1 gives the char pointer that trigger takes.
    trigger(item.toLatin1().constData());
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(boxes_.shown[0].text, text.toStdString());
    QCOMPARE(boxes_.shown[0].title, title.toStdString());
    QCOMPARE(boxes_.shown[0].style, style);
}

void MainWindowTest::displaySettingsThroughTheWindow() {
    // Two Yes answers, one to the warning and one to the settings shown.
    boxes_.answers = {MessageBoxAnswer::Yes, MessageBoxAnswer::Yes};
    // The first change call succeeds and the second returns -1, yet the success box still follows.
    system_->display.changeAnswers = {0, -1}; // a failed storing call goes unreported
    trigger("mnuAboutSystemOption");
    // One enumeration and two change calls are recorded by system_->display, in that order.
    QCOMPARE(system_->display.calls,
             (std::vector<std::string>{"enum null 0", "change 4", "change 1"}));
    QCOMPARE(boxes_.shown.size(), std::size_t{3});
    QCOMPARE(boxes_.shown[0].title, std::string("Systeminställningar"));
    // The second box lists the settings under a rule of 70 dashes, with lines ended by CR LF.
    QCOMPARE(boxes_.shown[1].text, std::string("Följande inställningar kommer att träda i kraft:"
                                               "\r\n") +
                                       std::string(70, '-') +
                                       "\r\nX: 1024\r\nY: 768\r\nFärgdjup: 24, 32");
    QCOMPARE(boxes_.shown[2].text, std::string("Ändringen lyckades!"));
    QCOMPARE(boxes_.shown[2].style, 4096);

    // No to the warning: nothing more.
    boxes_ = {};
    boxes_.answers = {MessageBoxAnswer::No};
    trigger("mnuAboutSystemOption");
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    // No to the warning stops at the first box, and the display's call count stays at the 3 from
    // before.
    QCOMPARE(system_->display.calls.size(), std::size_t{3});
}

void MainWindowTest::taskListCommands() {
    // Hiding twice records two hidden states and showing records a visible one, while the main
    // window itself stays visible throughout.
    trigger("mnuHideActive");
    trigger("mnuHideActive");
    QVERIFY(!system_->taskList.visible());
    trigger("mnuShowActive");
    QCOMPARE(system_->taskList.changes, (std::vector<bool>{false, false, true}));
    QVERIFY(system_->taskList.visible());
    QVERIFY(window_->isVisible());
    QVERIFY(boxes_.shown.empty());
}

// A desktop without X11 (Wayland alone) lets no program leave its task list.
void MainWindowTest::taskListCommandsWhereTheDesktopDoesNotAllowThem() {
    // With the task-list change not allowed, each command shows the same box and changes nothing.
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

void MainWindowTest::aboutDialogExistsOnce() {
    // Counts visible top-level widgets named frmAbout; the visibility check leaves out a dialog
    // that is closed but not yet deleted.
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
    // A second trigger brings up the existing dialog rather than a new one.
    QCOMPARE(dialogs().size(), 1);
    QWidget* about = dialogs().constFirst();
    QCOMPARE(about->windowTitle(), QStringLiteral("Om Kvistra"));
    // The dialog is non-modal, so the main window stays enabled while it is shown.
    QVERIFY(!about->isModal());
    QVERIFY(window_->isEnabled());

    // OK unloads it; the next opening creates it anew.
    const QPointer<QWidget> first = about;
    about->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    QTRY_VERIFY(first.isNull());
    trigger("mnuAboutApp");
    // Triggered again, a new dialog appears, and only one.
    QCOMPARE(dialogs().size(), 1);
}

void MainWindowTest::refusedDefaultIsNotCheckedAgain_data() {
    QTest::addColumn<int>("side");
    // Narrower and lower than the default key, so that the default is itself out of range.
    QTest::newRow("1 x 1") << 1;
    QTest::newRow("3 x 3") << 3;
}

void MainWindowTest::refusedDefaultIsNotCheckedAgain() {
    QFETCH(int, side);

    auto* canvas = control<PictureBox>("Picture1");
    // The double click makes the canvas follow the picture, so its size becomes side × side and
    // the key ranges shrink with it.
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(savePicture(path("liten.bmp").toStdString(), Image(side, side)).ok());
    prompt_.answers = {path("liten.bmp").toStdString()};
    click("OpenPicture");
    QCOMPARE(canvas->scaleWidth(), side);
    // Opening the small picture checks no field, though both keys now lie outside it.
    QVERIFY(boxes_.shown.empty());

    // The refusal names the picture's side, for example "under 3" for the 3 × 3 picture.
    const std::string above = "Du måste mata in ett tal under " + std::to_string(side) + "!";
    for (const char* field : {"Combo2", "Combo1"}) {
        // One box per refusal; the default goes back unchecked, out of range as it is.
        for (const auto& [typed, message] :
             {std::pair{"a", std::string("Du måste mata in numeriska data!")},
              std::pair{"9", above}}) {
            boxes_.shown.clear();
            // A letter and a number above the side each give one box, and the field goes back to 5
            // without a second refusal for the out-of-range default.
            type(lineEditOf(QLatin1String(field)), QLatin1String(typed));
            QCOMPARE(boxes_.texts(), std::vector<std::string>{message});
            QCOMPARE(fieldText(field), QStringLiteral("5"));
        }
    }
}

void MainWindowTest::tabWalksTheWindowInLayoutOrder_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("forwards");

    // Backtab is Qt's name for Shift+Tab, sent here with Shift as the keyboard does.
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << false;
}

void MainWindowTest::tabWalksTheWindowInLayoutOrder() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, forwards);

    // Down the left column, then down the right one.
    QStringList order{"Text1",    "Stepping",     "Combo2",   "Combo1",      "Command4",
                      "Command2", "protectCheck", "Command5", "OpenPicture", "SavePicture",
                      "Text2",    "Text4",        "List1",    "Picture1",    "Command3",
                      "Command1", "Anpassa",      "Text3"};
    if (!forwards) {
        // Only the names after Text1 are reversed, so the backward walk from Text1 visits Text3
        // first and Stepping last.
        std::reverse(order.begin() + 1, order.end());
    }
    // Nineteen names mean eighteen presses, one per control, with the last landing back on Text1.
    order.append(order.front()); // round to the start again

    activate();
    control<QWidget>("Text1")->setFocus();
    // Waits until the focus is in Text1 before the first press.
    QTRY_COMPARE(focusedControl(), QStringLiteral("Text1"));
    QStringList walked{focusedControl()};
    for (qsizetype step = 1; step < order.size(); ++step) {
        // Each press goes to the current focus widget, so a control that kept the Tab would appear
        // twice in a row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        walked << focusedControl();
    }
    QCOMPARE(walked, order);
    // Nothing typed on the way.
    for (const char* box : {"Text1", "Text2", "Text3"}) {
        QCOMPARE(boxText(box), std::string());
    }
    // Text4 stays empty and no box came: no field refused a value as the focus passed through it.
    QCOMPARE(fieldText("Text4"), QString());
    QVERIFY(boxes_.shown.empty());
}

void MainWindowTest::ctrlTabLeavesTheTextBoxes() {
    activate();
    // Each box with the controls before and after it in the tab order.
    const char* const boxes[][3] = {{"Text3", "Text1", "Stepping"},
                                    {"SavePicture", "Text2", "Text4"},
                                    {"Anpassa", "Text3", "Text1"}};
    // Text3 wraps forward to Text1, and Text1 wraps backward to Text3.
    for (const auto& [before, box, after] : boxes) {
        for (const bool back : {false, true}) {
            control<QWidget>(box)->setFocus();
            QTRY_COMPARE(focusedControl(), QLatin1String(box));
            // Ctrl+Shift+Tab arrives as Backtab with Ctrl and Shift.
            QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
            QCOMPARE(focusedControl(), QLatin1String(back ? before : after));
            // The box keeps no tab character after Ctrl+Tab.
            QCOMPARE(boxText(box), std::string());
        }
    }
}

void MainWindowTest::tabCharacterComesInOnlyByPasting() {
    activate();
    auto* input = control<TextBox>("Text1");
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("ab"));
    QTest::keyClick(input, Qt::Key_Tab);
    // A plain Tab leaves the box and adds nothing to it.
    QTRY_VERIFY(!input->hasFocus());
    QCOMPARE(input->programText(), std::string("ab"));

    QApplication::clipboard()->setText(QStringLiteral("c\td"));
    // paste inserts the clipboard's tab character as it stands.
    input->paste();
    QCOMPARE(input->programText(), std::string("abc\td"));
}

void MainWindowTest::framedControlsShowTheFocus_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("caretInside");
    // caretInside is true for the three text boxes only.
    QTest::newRow("list") << "List1" << false;
    QTest::newRow("canvas") << "Picture1" << false;
    QTest::newRow("Indata") << "Text1" << true;
    QTest::newRow("Dekrypterad data") << "Text2" << true;
    QTest::newRow("Direktdata") << "Text3" << true;
}

void MainWindowTest::framedControlsShowTheFocus() {
    QFETCH(QString, name);
    QFETCH(bool, caretInside);

    activate();
    // The temporary from toLatin1 lives until the end of the full expression, long enough for the
    // lookup.
    test::verifyFocusShowsOnTheFrame(control<QFrame>(name.toLatin1().constData()), caretInside);
}

void MainWindowTest::focusableControlsHaveNames() {
    // 18 matches the controls of the tab walk.
    test::verifyFocusableControlsNamed(window_.get(), 18);

    // The key fields' text parts take the focus, and speak their labels.
    for (const auto& [name, spoken] :
         {std::pair{"Stepping", "Förskjutning"}, std::pair{"Combo2", "Nyckel-x"},
          std::pair{"Combo1", "Nyckel-y"}}) {
        // The combo box's line edit is what takes the focus, so it must carry the label's name.
        QCOMPARE(test::spokenName(control<QComboBox>(name)->lineEdit()), QString::fromUtf8(spoken));
    }
    QCOMPARE(test::spokenName(control<QWidget>("List1")), QStringLiteral("Dekrypteringsdata"));
    QCOMPARE(test::spokenName(control<QWidget>("Text4")), QStringLiteral("Inläsningslängd"));

    // The canvas tells its size, as it follows a picture's.
    auto* canvas = control<PictureBox>("Picture1");
    // Queried on each call, so the text after setPicture is current.
    const auto description = [canvas] {
        return QAccessible::queryAccessibleInterface(canvas)->text(QAccessible::Description);
    };
    QCOMPARE(test::spokenName(canvas), QStringLiteral("Bildruta"));
    QVERIFY2(description().contains(QStringLiteral("269 × 253 bildpunkter")),
             qPrintable(description()));
    QVERIFY(description().contains(QStringLiteral("Piltangenterna")));
    // Auto-size comes first, so the 40 × 30 picture sets the canvas's size.
    canvas->setAutoSize(true);
    canvas->setPicture(Image(40, 30));
    QVERIFY2(description().contains(QStringLiteral("40 × 30 bildpunkter")),
             qPrintable(description()));
}

void MainWindowTest::menuItemsHaveAccessKeys() {
    test::verifyMenusHaveAccessKeys(window_.get(), 3);

    // A letter in the open menu picks its item.
    activate();
    auto* menu = control<QMenu>("mnuArkiv");
    // Opened at the window's corner, and waited for until it is exposed, so the key reaches it.
    menu->popup(window_->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QSignalSpy triggered(control<QAction>("mnuInsertTextFile"), &QAction::triggered);
    QTest::keyClick(menu, Qt::Key_I);
    QCOMPARE(triggered.count(), 1);
}

void MainWindowTest::accessKeys_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("reaches"); // the field a label leads to; empty for a button

    struct Case {
        const char* name;
        const char* caption;
        Qt::Key key;
        const char* reaches;
    };
    // Key_Odiaeresis is the ö of "öppna bild". An empty reaches marks a button or the check box.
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
    for (const Case& c : cases) {
        QTest::newRow(c.name) << QString::fromUtf8(c.name) << QString::fromUtf8(c.caption)
                              << int(c.key) << QString::fromUtf8(c.reaches);
    }
}

void MainWindowTest::accessKeys() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, key);
    QFETCH(QString, reaches);

    activate();
    const QByteArray objectName = name.toLatin1();
    QWidget* owner = control<QWidget>(objectName.constData());
    const QString text = owner->property("text").toString();
    // A copy, since remove changes its string and text is still needed below.
    QCOMPARE(QString(text).remove(QLatin1Char('&')), caption);
    // For the Command4 row, for example, this must be Alt+G.
    QCOMPARE(QKeySequence::mnemonic(text), QKeySequence(Qt::ALT | Qt::Key(key)));

    // Starting in a text box shows the access keys work while letters are otherwise typed.
    control<QWidget>("Text3")->setFocus();
    QTRY_COMPARE(focusedControl(), QStringLiteral("Text3"));
    // Anpassa, a check box, is a QAbstractButton as well and must be clicked by its key.
    if (auto* button = qobject_cast<QAbstractButton*>(owner)) {
        const QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(window_.get(), Qt::Key(key), Qt::AltModifier);
        QTRY_COMPARE(clicked.count(), 1);
        return;
    }
    QTest::keyClick(window_.get(), Qt::Key(key), Qt::AltModifier);
    // A label's key must move the focus to its buddy.
    QTRY_COMPARE(focusedControl(), reaches);
}

void MainWindowTest::accessKeysDoNotClash() {
    QStringList captions;
    // Labels, buttons and the menu bar's top-level titles are gathered; menu items are not.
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
        // A caption without an access key takes part in no clash.
        if (key.isEmpty()) {
            continue;
        }
        QVERIFY2(!keys.contains(key), qPrintable(caption));
        keys << key;
    }
    // 17 is one more than the 16 controls of accessKeys_data.
    QVERIFY(keys.size() >= 17);
}

void MainWindowTest::standardShortcuts() {
    activate();
    control<QWidget>("Text1")->setFocus();
    QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier); // öppna bild
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier); // spara bild
    // Two file dialogs, open then save, the save one defaulting to bmp.
    QCOMPARE(prompt_.asked.size(), std::size_t{2});
    QVERIFY(prompt_.asked[0].mode == FileDialogMode::Open);
    QVERIFY(prompt_.asked[1].mode == FileDialogMode::Save);
    QCOMPARE(prompt_.asked[1].defaultExtension, std::string("bmp"));
    boxes_.shown.clear();

    // Ctrl+Q: "Avsluta", its reminder and the end of the program.
    QTimer::singleShot(0, this,
                       [this] { QTest::keyClick(window_.get(), Qt::Key_Q, Qt::ControlModifier); });
    // A watchdog: after ten seconds the loop ends with 1 and the comparison below fails.
    QTimer::singleShot(10000, this, [] { QCoreApplication::exit(1); });
    // The queued Ctrl+Q runs once exec has started the event loop; exec returns 0 only if quitting
    // ended that loop.
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QVERIFY(boxes_.shown[0].text.starts_with("Kom ihåg"));
}

void MainWindowTest::savingPartOfAPictureAsksFirst_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("target"); // the name to save under, in the test's folder
    QTest::addColumn<int>("answer");     // 0: no question expected
    QTest::addColumn<QSize>("saved");    // empty: the file is left as it was

    // large is bigger than the canvas both ways; shown is the canvas's own size, what is written
    // when only the shown part is saved.
    const QSize large(400, 300);
    const QSize shown(kCanvasWidth, kCanvasHeight);
    QTest::newRow("own file, no") << large << false << "stor.bmp" << MessageBoxAnswer::No
                                  << QSize();
    QTest::newRow("own file, yes")
        << large << false << "stor.bmp" << MessageBoxAnswer::Yes << shown;
    // mapp/../stor.bmp names the opened file by another path and must be recognised as the same
    // file.
    QTest::newRow("own file by another path")
        << large << false << "mapp/../stor.bmp" << MessageBoxAnswer::No << QSize();
    // 100 × 300 is narrower than the canvas but taller than 253, so it still does not fit and the
    // question comes.
    QTest::newRow("higher only") << QSize(100, 300) << false << "stor.bmp" << MessageBoxAnswer::No
                                 << QSize();
    QTest::newRow("another file, no")
        << large << false << "kopia.bmp" << MessageBoxAnswer::No << QSize();
    QTest::newRow("another file, yes")
        << large << false << "kopia.bmp" << MessageBoxAnswer::Yes << shown;
    // After the double click the canvas follows the picture, nothing is cut off, no question
    // comes, and the whole 400 × 300 is saved.
    QTest::newRow("whole after a double click") << large << true << "stor.bmp" << 0 << large;
    // A 50 × 40 picture fits and nothing is asked, but the saved file measures 269 × 253, the
    // canvas's size.
    QTest::newRow("a picture that fits") << QSize(50, 40) << false << "stor.bmp" << 0 << shown;
}

void MainWindowTest::savingPartOfAPictureAsksFirst() {
    QFETCH(QSize, picture);
    QFETCH(bool, doubleClick);
    QFETCH(QString, target);
    QFETCH(int, answer);
    QFETCH(QSize, saved);

    // mapp must exist for mapp/../stor.bmp to resolve.
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("mapp")));
    const std::string opened = path("stor.bmp").toStdString();
    QVERIFY(savePicture(opened, Image(picture.width(), picture.height(), colourOf(1, 2, 3))).ok());
    // The opened file's bytes, compared with the target afterwards when nothing should have been
    // saved.
    const QByteArray before = fileBytes(path("stor.bmp"));
    prompt_.answers = {opened};
    click("OpenPicture");
    if (doubleClick) {
        QTest::mouseDClick(control<PictureBox>("Picture1"), Qt::LeftButton, {}, QPoint(5, 5));
    }

    const QString name = path(target.toLatin1().constData());
    // One answer is queued for the question; in the rows that expect none, 0 stands unused.
    boxes_.answers = {answer};
    prompt_.answers = {name.toStdString()};
    click("SavePicture");
    // The dialog offers the opened file's own name.
    QCOMPARE(prompt_.asked.back().suggestedName, opened);

    if (answer == 0) {
        QVERIFY(boxes_.shown.empty());
    } else {
        QCOMPARE(boxes_.shown.size(), std::size_t{1});
        const MessageBoxText& box = boxes_.shown[0];
        // The question names the opened file and its size, for example "400 x 300", then the
        // target and the double click that would save the whole.
        QVERIFY(box.text.starts_with("Bilden är större än bildrutan: \"" + opened + "\" har " +
                                     std::to_string(picture.width()) + " x " +
                                     std::to_string(picture.height())));
        QVERIFY(box.text.find("sparas i \"" + name.toStdString() + "\"") != std::string::npos);
        QVERIFY(box.text.find("Dubbelklicka på bildrutan") != std::string::npos);
        QCOMPARE(box.title, std::string("Kvistra"));
        // Warning with Yes and No, the second button, No, being the default.
        QCOMPARE(box.style, MessageBoxStyle::Warning | MessageBoxStyle::YesNo |
                                MessageBoxStyle::DefaultButton2);
    }
    if (saved.isEmpty()) {
        // A refused save never creates a new target and leaves the opened file's bytes unchanged.
        if (target == QStringLiteral("kopia.bmp")) {
            QVERIFY(!QFile::exists(name));
        } else {
            QCOMPARE(fileBytes(name), before);
        }
        return;
    }
    // The saved file's size is read back from the file itself.
    const Result<std::pair<int, int>> size = pictureSize(name.toStdString());
    QVERIFY(size.ok());
    QCOMPARE(QSize(size->first, size->second), saved);
}

// The toolkit's own boxes (the save dialog's overwrite question among them) take
// their standard buttons' captions from the toolkit's translation.
void MainWindowTest::toolkitDialogsSpeakSwedish() {
    const ToolkitLanguage language;
    QVERIFY2(language.loaded(), "qt_sv.qm of qt6-translations-l10n is not installed");
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const auto caption = [&box](QMessageBox::StandardButton button) {
        return box.button(button)->text().remove(QLatin1Char('&'));
    };
    QCOMPARE(caption(QMessageBox::Yes), QStringLiteral("Ja"));
    QCOMPARE(caption(QMessageBox::No), QStringLiteral("Nej"));
    QCOMPARE(caption(QMessageBox::Cancel), QStringLiteral("Avbryt"));
}

// A key file from the command-line tool names its picture by a check of the pixels
// it reads: the picture it was written with reads, another one (a save cut off
// between the key and the picture) is refused instead of read as a message.
void MainWindowTest::keyFileOfAnotherPictureIsRefused() {
    Image picture(20, 10, colourOf(7, 'H' - 2, 9));
    // The copy differs in one red byte only; its green bytes, and so its message, are the same,
    // and only the check can tell the two apart.
    Image other = picture;
    other.setPixel(4, 2, colourOf(8, 'H' - 2, 9)); // a red byte of the run
    QVERIFY(savePicture(path("bild.bmp").toStdString(), picture).ok());
    QVERIFY(savePicture(path("annan.bmp").toStdString(), other).ok());
    // The key file is made as the command-line tool formats it, with the check of the pixels read
    // from the first picture.
    writeBytes(path("nyckel.txt"), QByteArray::fromStdString(
                                       formatKeyFile({2, 3, 2, 4}, runCheckOf(picture, 3, 2, 4))));
    prompt_.answers = {path("nyckel.txt").toStdString()};
    trigger("mnuOpenKeyFile");

    for (const char* name : {"bild.bmp", "annan.bmp"}) {
        boxes_.shown.clear();
        // Text2 is emptied each time, so a failed read is seen to leave nothing behind.
        control<TextBox>("Text2")->setProgramText("");
        prompt_.answers = {path(name).toStdString()};
        click("OpenPicture");
        click("Command2"); // Dekryptera
        if (std::string(name) == "bild.bmp") {
            // Every green byte is 72 − 2 = 70, which shift 2 reads as 'H'; the key's length of 4
            // gives four of them.
            QCOMPARE(boxText("Text2"), std::string("HHHH"));
        } else {
            QCOMPARE(boxText("Text2"), std::string());
            QVERIFY(!boxes_.shown.empty());
            // The refusal names the key file and the picture it does not belong to.
            QVERIFY(boxes_.shown[0].text.starts_with(
                "Nyckelfilen \"" + path("nyckel.txt").toStdString() + "\" hör inte till bilden \"" +
                path(name).toStdString() + "\""));
        }
    }
    // Values typed over the key file's are the user's own: read as they stand.
    type(lineEditOf("Text4"), QStringLiteral("3"));
    boxes_.shown.clear();
    // annan.bmp is still open, and with the length typed the check no longer applies, so three H
    // come back.
    click("Command2");
    QCOMPARE(boxText("Text2"), std::string("HHH"));
}

void MainWindowTest::openDialogKeepsAnExistingName() {
    // Two key files: one named without extension, one with .txt, holding different values.
    writeBytes(path("nyckel"), QByteArray("12\r\n34\r\n4\r\n7\r\n"));
    writeBytes(path("nyckel.txt"), QByteArray("1\r\n2\r\n3\r\n4\r\n"));
    prompt_.answers = {path("nyckel").toStdString()};
    trigger("mnuOpenKeyFile");
    QVERIFY(boxes_.shown.empty());
    // The file chosen exactly as named is loaded: 12 and 7 are its values, not those of
    // nyckel.txt.
    QCOMPARE(fieldText("Combo1"), QStringLiteral("12"));
    QCOMPARE(fieldText("Text4"), QStringLiteral("7"));
    // The dialog offers the name without extension, since that file exists.
    QCOMPARE(keyDialogOffers(), path("nyckel").toStdString());
}

void MainWindowTest::elevenLinesDivideTheWindow() {
    QList<const QFrame*> lines;
    for (const QFrame* frame : window_->findChildren<QFrame*>()) {
        // The dividing lines are frames whose shape is a horizontal or vertical line.
        if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine) {
            lines << frame;
        }
    }
    QCOMPARE(lines.size(), 11);
    QCOMPARE(window_->centralWidget()->size(), QSize(737, 521));

    // Everything in the window, side by side without overlapping.
    const QWidget* client = window_->centralWidget();
    // The lines and every named control go into one list so they can be checked in pairs.
    QList<const QWidget*> parts(lines.begin(), lines.end());
    for (const char* name :
         {"Label7",      "roomLine", "Text1",    "Tid",     "Command2", "Label4",   "Stepping",
          "Label1",      "Combo2",   "Label2",   "Combo1",  "Command4", "Command5", "OpenPicture",
          "SavePicture", "Label8",   "Text2",    "Label3",  "Text4",    "Label6",   "List1",
          "canvasPlace", "Command3", "Command1", "Anpassa", "Bar",      "Label5",   "Text3"}) {
        parts << control<QWidget>(name);
    }
    const auto placeOf = [client](const QWidget* part) {
        // Each part's rectangle in the central widget's coordinates, through mapTo, so nested
        // parts are compared in one frame.
        return QRect(part->mapTo(client, QPoint(0, 0)), part->size());
    };
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QRect place = placeOf(parts[i]);
        // Each part must be visible and lie wholly inside the central widget's rectangle.
        QVERIFY2(parts[i]->isVisible() && client->rect().contains(place),
                 qPrintable(parts[i]->objectName()));
        // Starting j at i + 1 compares each pair once.
        for (qsizetype j = i + 1; j < parts.size(); ++j) {
            QVERIFY2(!place.intersects(placeOf(parts[j])),
                     qPrintable(parts[i]->objectName() + " " + parts[j]->objectName()));
        }
    }
    // The boxes keep room for a few lines each.
    for (const char* box : {"Text1", "Text2", "List1", "Text3"}) {
        const auto* shown = control<QWidget>(box);
        // At least three lines of the box's own font.
        QVERIFY2(shown->height() >= 3 * shown->fontMetrics().lineSpacing(), box);
    }
}

void MainWindowTest::startFilesOpenAsTheMenusOpenThem() {
    Image picture(30, 20);
    // One pixel with green 72 at (7, 3), the position the key file below points to.
    picture.setPixel(7, 3, colourOf(1, 72, 3));
    QVERIFY(savePicture(path("given.bmp").toStdString(), picture));
    // y-key 3, x-key 7, shift 2, length 1.
    writeBytes(path("given.txt"), QByteArray("3\r\n7\r\n2\r\n1\r\n"));

    window_->openStartFiles(path("given.bmp").toStdString(), path("given.txt").toStdString());

    // openStartFiles may leave work queued; finishJobs runs it before the checks.
    finishJobs();

    QVERIFY(boxes_.shown.empty());
    QCOMPARE(control<PictureBox>("Picture1")->image().pixel(7, 3), colourOf(1, 72, 3));
    QCOMPARE(fieldText("Combo1"), QStringLiteral("3"));
    QCOMPARE(fieldText("Combo2"), QStringLiteral("7"));
    QCOMPARE(fieldText("Stepping"), QStringLiteral("2"));
    QCOMPARE(fieldText("Text4"), QStringLiteral("1"));
    QVERIFY(decryptReads());
    QCOMPARE(keyDialogOffers(), path("given.txt").toStdString());
    click("Command2"); // Dekryptera: green 72 shifted back by 2
    // Reading adds the shift back: 72 + 2 = 74, which is 'J'.
    QCOMPARE(boxText("Text2"), std::string("J"));

    // The dialogs go on from the given files, as if they had chosen them.
    click("SavePicture");
    trigger("mnuSaveKeyFile");
    // Two asks, each offering the name of the file given at start.
    QCOMPARE(prompt_.asked.size(), std::size_t{2});
    QCOMPARE(prompt_.asked[0].suggestedName, path("given.bmp").toStdString());
    QCOMPARE(prompt_.asked[1].suggestedName, path("given.txt").toStdString());

    // A picture alone leaves the key fields as they are.
    type(lineEditOf("Combo1"), QStringLiteral("9"));
    boxes_.shown.clear();
    // An empty key name opens the picture alone.
    window_->openStartFiles(path("given.bmp").toStdString(), "");
    finishJobs();
    QVERIFY(boxes_.shown.empty());
    QCOMPARE(fieldText("Combo1"), QStringLiteral("9"));
}

void MainWindowTest::startFileFailuresGiveTheMenusMessages_data() {
    QTest::addColumn<QByteArray>("pictureBytes"); // empty: no such file
    QTest::addColumn<QByteArray>("keyBytes");     // empty: no such file

    const QByteArray goodKey("12\r\n1\r\n0\r\n1\r\n"); // y-key as typed below
    QTest::newRow("no picture") << QByteArray() << goodKey;
    QTest::newRow("not a picture") << QByteArray("det här är ingen bild") << goodKey;
    // "BM" alone is a two-byte file, written so the picture fails as well.
    QTest::newRow("no key file") << QByteArray("BM") << QByteArray();
    // Rows with an empty picture column write no picture, so it fails as missing.
    QTest::newRow("short key file") << QByteArray() << QByteArray("1\r\n2\r\n");
    QTest::newRow("key beyond the canvas") << QByteArray() << QByteArray("1\r\n999\r\n0\r\n1\r\n");
}

void MainWindowTest::startFileFailuresGiveTheMenusMessages() {
    QFETCH(QByteArray, pictureBytes);
    QFETCH(QByteArray, keyBytes);
    const std::string picture = path("bild.bmp").toStdString();
    const std::string keyFile = path("nyckel.txt").toStdString();
    if (!pictureBytes.isEmpty()) {
        writeBytes(path("bild.bmp"), pictureBytes);
    }
    if (!keyBytes.isEmpty()) {
        writeBytes(path("nyckel.txt"), keyBytes);
    }
    type(lineEditOf("Combo1"), QStringLiteral("12"));

    // The same two files are opened through the menus first, and the boxes they give are kept as
    // the reference.
    prompt_.answers = {picture, keyFile};
    click("OpenPicture");
    trigger("mnuOpenKeyFile");
    const std::vector<MessageBoxText> fromMenus = boxes_.shown;
    // Every row has at least one failing file, so the reference is never empty.
    QVERIFY(!fromMenus.empty());
    boxes_.shown.clear();

    window_->openStartFiles(picture, keyFile);

    finishJobs();
    // The start files must give the same boxes, in the same order, with the same texts, titles and
    // styles.
    QCOMPARE(boxes_.shown.size(), fromMenus.size());
    for (std::size_t i = 0; i < fromMenus.size(); ++i) {
        QCOMPARE(boxes_.shown[i].text, fromMenus[i].text);
        QCOMPARE(boxes_.shown[i].title, fromMenus[i].title);
        QCOMPARE(boxes_.shown[i].style, fromMenus[i].style);
    }
    // A refused key file changes no field.
    QCOMPARE(fieldText("Combo1"), QStringLiteral("12"));
}

void MainWindowTest::droppedFilesOpenAsTheirCommands_data() {
    QTest::addColumn<QString>("target");    // where the files are dropped
    QTest::addColumn<QStringList>("files"); // made in the test's folder
    QTest::addColumn<QString>("message");   // the one box expected, or empty

    const QStringList picture{"bild.bmp"};
    const QStringList key{"nyckel.txt"};
    const QStringList text{"brev.txt"};
    // Each kind of file is dropped on five different controls, so the drop is handled for the
    // whole window and not only on the canvas.
    for (const char* target : {"Picture1", "Text1", "Combo2", "Label3", "Text2"}) {
        QTest::addRow("picture on %s", target) << target << picture << "";
        QTest::addRow("key file on %s", target) << target << key << "";
        QTest::addRow("text on %s", target) << target << text << "";
    }
    // The key file comes first in the list and the picture second.
    QTest::newRow("picture and key file together")
        << "Picture1" << QStringList{"nyckel.txt", "bild.bmp"} << "";
    QTest::newRow("key file the fields refuse")
        << "Text1" << QStringList{"fel-nyckel.txt"}
        << "kan inte användas: rad 2 (Nyckel-x:) är \"300\".\r\nDu måste mata in ett tal under "
           "269!";
    QTest::newRow("a picture that cannot be read")
        << "Picture1" << QStringList{"trasig.bmp"}
        << "är avkortad: filen innehåller inte alla bildpunkter.";
    // A named pipe must be refused without being opened, since opening one for reading waits for a
    // writer.
    QTest::newRow("a named pipe, which is never opened")
        << "Text1" << QStringList{"ror"}
        << "är ingen vanlig fil utan till exempel en enhet eller en namngiven rörledning; den "
           "varken läses eller skrivs.\r\nAnge en vanlig fil.";
    QTest::newRow("a text with a character Windows-1252 lacks")
        << "Text1" << QStringList{"tecken.txt"}
        << "kan inte användas: tecknet \"✓\" på rad 1 finns inte i teckentabellen "
           "Windows-1252 och kan inte lagras i bilden.";
}

void MainWindowTest::droppedFilesOpenAsTheirCommands() {
    QFETCH(QString, target);
    QFETCH(QStringList, files);
    QFETCH(QString, message);

    const Colour green = colourOf(0, 200, 0);
    // A green 30 × 20 picture; its last pixel, (29, 19), shows whether it was opened.
    QVERIFY(savePicture(path("bild.bmp").toStdString(), Image(30, 20, green)).ok());
    // Six bytes: a bitmap header that stops short.
    writeBytes(path("trasig.bmp"), QByteArray("BM\x10\0\0\0", 6));
    writeBytes(path("nyckel.txt"), QByteArray("12\r\n34\r\n4\r\n7\r\n"));
    writeBytes(path("fel-nyckel.txt"), QByteArray("12\r\n300\r\n4\r\n7\r\n"));
    // UTF-8, with "å" as two bytes.
    writeBytes(path("brev.txt"), QByteArray("Hej\r\nd\xC3\xA5\r\n"));
    // A UTF-8 check mark, which Windows-1252 cannot hold.
    writeBytes(path("tecken.txt"), QByteArray("bock \xE2\x9C\x93\r\n"));
    // mkfifo creates the named pipe, returning 0 on success.
    QCOMPARE(::mkfifo(path("ror").toLocal8Bit().constData(), 0600), 0);
    QStringList names;
    for (const QString& file : files) {
        names << path(file.toLatin1().constData());
    }

    // For a combo box the drop target is its line edit; other names are looked up as controls.
    QWidget* on = lineEditOf(target);
    if (!on) {
        on = control<QWidget>(target.toLatin1().constData());
    }
    if (auto* box = qobject_cast<TextBox*>(on)) {
        on = box->viewport(); // where a drag over a text box arrives
    }
    QVERIFY(drop(on, names));
    // A drop shows no file dialog.
    QVERIFY(prompt_.asked.empty());

    if (!message.isEmpty()) {
        QCOMPARE(boxes_.shown.size(), std::size_t{1});
        QVERIFY2(QString::fromStdString(boxes_.shown[0].text).endsWith(message),
                 boxes_.shown[0].text.c_str());
        QCOMPARE(boxes_.shown[0].style, MessageBoxStyle::Error);
        // Nothing changed, as after the same file through its menu command.
        QCOMPARE(fieldText("Combo2"), QStringLiteral("5"));
        QCOMPARE(boxText("Text1"), std::string());
        QCOMPARE(control<PictureBox>("Picture1")->image().pixel(0, 0), kWhite);
        QVERIFY(!decryptReads());
        return;
    }
    QVERIFY(boxes_.shown.empty());
    const bool picture = files.contains("bild.bmp");
    const bool key = files.contains("nyckel.txt");
    const bool text = files.contains("brev.txt");
    QCOMPARE(control<PictureBox>("Picture1")->image().pixel(29, 19), picture ? green : kWhite);
    QCOMPARE(fieldText("Combo2"), key ? QStringLiteral("34") : QStringLiteral("5"));
    QCOMPARE(fieldText("Text4"), key ? QStringLiteral("7") : QString());
    QCOMPARE(boxText("Text1"), text ? std::string("Hej|då|") : std::string());
    // Reading becomes possible with a dropped picture or key file, but not with a text alone.
    QCOMPARE(decryptReads(), picture || key);
    if (key || text) {
        // A dropped key file is offered by the key dialog afterwards; with a text alone, the
        // text's name is offered, as after the menu's import.
        const char* named = key ? "nyckel.txt" : "brev.txt";
        QCOMPARE(keyDialogOffers(), path(named).toStdString());
    }
    if (picture) {
        // "spara bild" offers the dropped picture's name, as after "öppna bild".
        click("SavePicture");
        QCOMPARE(prompt_.asked.back().suggestedName, path("bild.bmp").toStdString());
    }
}

void MainWindowTest::droppedPictureComesBeforeItsKey() {
    // A key beyond the canvas at start, within the picture that comes with it.
    QTest::mouseDClick(control<PictureBox>("Picture1"), Qt::LeftButton, {}, QPoint(10, 10));
    // 400 × 300, larger than the canvas, which now follows pictures after the double click.
    QVERIFY(savePicture(path("stor.png").toStdString(), Image(400, 300)).ok());
    // y-key 290 and x-key 380 lie outside the 269 × 253 canvas but inside 400 × 300.
    writeBytes(path("nyckel.txt"), QByteArray("290\r\n380\r\n0\r\n3\r\n"));
    // The key file is listed first, yet the window must open the picture first, or the keys would
    // be refused.
    QVERIFY(drop(control<QWidget>("Picture1"), {path("nyckel.txt"), path("stor.png")}));
    QVERIFY(boxes_.shown.empty());
    QCOMPARE(control<PictureBox>("Picture1")->scaleWidth(), 400);
    QCOMPARE(fieldText("Combo1"), QStringLiteral("290"));
    QCOMPARE(fieldText("Combo2"), QStringLiteral("380"));
}

void MainWindowTest::droppedTextIsNoDropOfFiles() {
    // Text dragged from elsewhere still goes where the text box puts it.
    QMimeData data;
    data.setText(QStringLiteral("släppt"));
    auto* input = control<TextBox>("Text1");
    const QPoint at = input->viewport()->rect().center();
    // A plain text drag offering only a copy, with no file URLs.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(input->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(input->viewport(), &dropped);
    // The text box inserts the dragged text itself.
    QCOMPARE(boxText("Text1"), std::string("släppt"));
    QVERIFY(boxes_.shown.empty());

    // A URL that is no local file opens nothing.
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/bild.bmp"))});
    // A drag of an https URL, not a local file, is refused already at drag enter on the canvas.
    QDragEnterEvent far(QPoint(5, 5), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control<QWidget>("Picture1"), &far);
    QVERIFY(!far.isAccepted());
}

void MainWindowTest::roomLineFollowsTheMessageKeysCanvasAndMode() {
    // The room is written with a no-break space between thousands.
    const QString space = QStringLiteral("\u00A0");
    // Adapt mode at start: the whole 269 x 253 canvas.
    QCOMPARE(roomLine(), "0 tecken, plats för 32" + space + "767");
    QVERIFY(!roomLineWarns());
    // Its own row beside "Indata": nothing below it moves.
    const auto* caption = control<QLabel>("Label7");
    const auto* line = control<QLabel>("roomLine");
    // Same top and same height as the caption, on the caption's row.
    QCOMPARE(line->mapTo(window_.get(), QPoint(0, 0)).y(),
             caption->mapTo(window_.get(), QPoint(0, 0)).y());
    QCOMPARE(line->height(), caption->height());

    auto* input = control<TextBox>("Text1");
    QTest::keyClicks(input, QStringLiteral("Hej"));
    QCOMPARE(roomLine(), "3 tecken, plats för 32" + space + "767");
    QTest::keyClick(input, Qt::Key_Return); // CR and LF
    QCOMPARE(roomLine(), "5 tecken, plats för 32" + space + "767");

    control<QCheckBox>("Anpassa")->setChecked(false);
    QCOMPARE(roomLine(), "5 tecken, plats för 32" + space + "767"); // at most the longest message
    type(lineEditOf("Combo2"), QStringLiteral("266"));
    type(lineEditOf("Combo1"), QStringLiteral("252"));
    // From (266, 252), on the last row, three positions remain, 266 to 268, so five characters do
    // not fit.
    QCOMPARE(roomLine(), QStringLiteral("5 tecken, plats för 3: får inte plats"));
    QVERIFY(roomLineWarns());
    // Picked from the list: no check, but the room follows.
    control<QComboBox>("Combo2")->setCurrentIndex(264);
    // 264 leaves 269 − 264 = 5 positions, exactly the five characters, so no warning.
    QCOMPARE(roomLine(), QStringLiteral("5 tecken, plats för 5"));
    QVERIFY(!roomLineWarns());
    control<QComboBox>("Combo2")->setCurrentIndex(269);
    // 269 equals the width, so the key position lies outside the picture.
    QCOMPARE(roomLine(), QStringLiteral("5 tecken: nyckelpositionen ligger utanför bilden"));
    QVERIFY(roomLineWarns());

    input->insertPlainText(QStringLiteral("✓"));
    // The check mark is the sixth character and cannot be stored; the line names it with its
    // number.
    QCOMPARE(roomLine(), QStringLiteral("6 tecken: tecknet \"✓\" (nummer 6) kan inte lagras"));
    QVERIFY(roomLineWarns());
    input->setPlainText(QStringLiteral("ok"));
    control<QCheckBox>("Anpassa")->setChecked(true);
    QCOMPARE(roomLine(), "2 tecken, plats för 32" + space + "767");

    // A canvas that takes a picture's size.
    QTest::mouseDClick(control<PictureBox>("Picture1"), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(savePicture(path("liten.bmp").toStdString(), Image(10, 3)).ok());
    prompt_.answers = {path("liten.bmp").toStdString()};
    click("OpenPicture");
    // The 10 × 3 picture gives 30 positions in adapt mode.
    QCOMPARE(roomLine(), QStringLiteral("2 tecken, plats för 30"));
    QVERIFY(boxes_.shown.empty());
}

void MainWindowTest::roomLineWarnsExactlyWhenGenerationWouldRefuse_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("adapt");
    QTest::addColumn<QString>("xKey");
    QTest::addColumn<QString>("yKey");

    // A row of 269 characters fills the canvas's width exactly.
    const QString fullRow(kCanvasWidth, QLatin1Char('a'));
    QTest::newRow("fits") << "Hej" << false << "5"
                          << "5";
    // From (267, 252) two positions remain: "ab" fits and "abc" does not.
    QTest::newRow("to the last position") << "ab" << false << "267"
                                          << "252";
    QTest::newRow("one past the last position") << "abc" << false << "267"
                                                << "252";
    // 253 passes the field, which accepts the height, but there is no row 253.
    QTest::newRow("key equal to the height") << "a" << false << "0"
                                             << "253";
    // A fractional x-key is refused in key-position mode and ignored in adapt mode.
    QTest::newRow("fractional key") << "a" << false << "2.5"
                                    << "0";
    QTest::newRow("adapt ignores the key") << "a" << true << "2.5"
                                           << "0";
    QTest::newRow("character outside Windows-1252") << "a ✓" << true << "0"
                                                    << "0";
    // From (0, 252) the last row holds 269 characters: the full row fits, one more does not.
    QTest::newRow("a full row from the last row") << fullRow << false << "0"
                                                  << "252";
    QTest::newRow("longer than the last row") << fullRow + "a" << false << "0"
                                              << "252";
}

void MainWindowTest::roomLineWarnsExactlyWhenGenerationWouldRefuse() {
    QFETCH(QString, message);
    QFETCH(bool, adapt);
    QFETCH(QString, xKey);
    QFETCH(QString, yKey);

    control<QCheckBox>("Anpassa")->setChecked(adapt);
    type(lineEditOf("Combo2"), xKey);
    type(lineEditOf("Combo1"), yKey);
    // The message is set after the keys, so the room line reflects all three.
    control<TextBox>("Text1")->setPlainText(message);
    QVERIFY(boxes_.shown.empty());
    // Read before generating, so the warning comes from the room line alone.
    const bool warned = roomLineWarns();
    click("Command4");
    // A refused generation leaves nothing to read, so decryptReads tells the outcome.
    const bool refused = !decryptReads();
    // The warning and the refusal must agree in every row.
    QCOMPARE(warned, refused);
    if (refused) {
        QCOMPARE(boxes_.shown.size(), std::size_t{1});
        QCOMPARE(boxes_.shown[0].style, MessageBoxStyle::Error);
    }
}

void MainWindowTest::savedPictureIsReadBackWithTheKeyValues() {
    control<QCheckBox>("Anpassa")->setChecked(false);
    // In key-position mode Text4 becomes 3, the message's length.
    generate("Hej");
    prompt_.answers = {path("bild.png").toStdString()};
    click("SavePicture");
    QVERIFY(boxes_.shown.empty());

    // A reading length that no longer matches the generation: said at once.
    type(lineEditOf("Text4"), QStringLiteral("4"));
    prompt_.answers = {path("bild2.bmp").toStdString()};
    click("SavePicture");
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    const MessageBoxText& box = boxes_.shown[0];
    QCOMPARE(QString::fromStdString(box.text),
             "Bilden \"" + path("bild2.bmp") +
                 "\" har sparats, men med nyckel-x, nyckel-y, förskjutningen och "
                 "inläsningslängden i fälten blir tecken nummer 4 fel när meddelandet läses "
                 "tillbaka ur den.\r\nSätt tillbaka nyckelvärdena från genereringen, eller "
                 "generera bilden på nytt och spara den igen, innan du sparar nyckelfilen.");
    QCOMPARE(box.style, MessageBoxStyle::Error);
    // The file is there, as saved; the picture counts as unsaved still.
    QVERIFY(QFile::exists(path("bild2.bmp")));
    boxes_.shown.clear();
    // Rensa allt asks because the picture counts as unsaved, and Cancel keeps the message.
    boxes_.answers = {MessageBoxAnswer::Cancel};
    click("Command1");
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(boxText("Text1"), std::string("Hej"));

    // A picture opened, not generated, is only compared pixel for pixel.
    boxes_.shown.clear();
    // An opened picture has no generation to compare with, so saving it gives no box.
    prompt_.answers = {path("bild.png").toStdString()};
    click("OpenPicture");
    prompt_.answers = {path("bild3.bmp").toStdString()};
    click("SavePicture");
    QVERIFY(boxes_.shown.empty());
}

void MainWindowTest::unsavedGenerationIsAskedAbout_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("saved"); // before the command: "", "picture", "key" or "both"
    QTest::addColumn<int>("answer");    // 0: no question expected
    QTest::addColumn<bool>("goesOn");

    // "close box" closes the window itself; the other three are commands run by name.
    const char* commands[] = {"mnuAvsluta", "close box", "Command1", "mnuNewProject"};
    for (const char* command : commands) {
        QTest::addRow("%s, nothing saved, Nej", command)
            << command << "" << MessageBoxAnswer::No << true;
        QTest::addRow("%s, nothing saved, Avbryt", command)
            << command << "" << MessageBoxAnswer::Cancel << false;
        QTest::addRow("%s, picture saved, Avbryt", command)
            << command << "picture" << MessageBoxAnswer::Cancel << false;
        QTest::addRow("%s, key saved, Nej", command)
            << command << "key" << MessageBoxAnswer::No << true;
        // With both halves saved, nothing is asked.
        QTest::addRow("%s, both saved", command) << command << "both" << 0 << true;
    }
}

void MainWindowTest::unsavedGenerationIsAskedAbout() {
    QFETCH(QString, command);
    QFETCH(QString, saved);
    QFETCH(int, answer);
    QFETCH(bool, goesOn);

    generate("Hej");
    // The setup saves only the halves the row names, each through its own dialog.
    if (saved == "picture" || saved == "both") {
        prompt_.answers = {path("bild.bmp").toStdString()};
        click("SavePicture");
    }
    if (saved == "key" || saved == "both") {
        prompt_.answers = {path("nyckel.txt").toStdString()};
        trigger("mnuSaveKeyFile");
    }
    QVERIFY(boxes_.shown.empty());

    // The answer to the question, or 0 when none is expected.
    boxes_.answers = {answer};
    if (command == "close box") {
        window_->close();
    } else if (command.startsWith("mnu")) {
        trigger(command.toLatin1().constData());
    } else {
        click(command.toLatin1().constData());
    }

    std::vector<std::string> texts = boxes_.texts();
    if (answer != 0) {
        QVERIFY(!texts.empty());
        const MessageBoxText& question = boxes_.shown[0];
        // The question begins by naming what is still unsaved: the key values, the picture, or
        // both.
        const std::string unsaved = saved == "picture" ? "Nyckelvärdena för den genererade bilden"
                                    : saved == "key"   ? "Den genererade bilden har inte"
                                                       : "Varken den genererade bilden";
        QVERIFY2(question.text.starts_with(unsaved), question.text.c_str());
        QVERIFY(question.text.find("Ja sparar först, Nej går vidare utan att spara och Avbryt "
                                   "låter allt vara som det är.") != std::string::npos);
        // Warning with Yes, No and Cancel.
        QCOMPARE(question.style, MessageBoxStyle::Warning | MessageBoxStyle::YesNoCancel);
        QCOMPARE(question.title, std::string("Kvistra"));
        // The question is removed, so only later boxes are counted.
        texts.erase(texts.begin());
    }
    // "Avsluta" reminds as ever, once the user goes on.
    const bool exits = command == "mnuAvsluta";
    QCOMPARE(texts.size(), std::size_t{exits && goesOn ? 1u : 0u});
    // Quitting or closing hides the window when the user goes on. The other commands clear the
    // message and canvas when going on and keep them when cancelled.
    if (command == "mnuAvsluta" || command == "close box") {
        QCOMPARE(window_->isVisible(), !goesOn);
    } else {
        QCOMPARE(boxText("Text1"), goesOn ? std::string() : std::string("Hej"));
        QCOMPARE(control<PictureBox>("Picture1")->image().pixel(0, 0) == kWhite, goesOn);
    }
    // One save dialog per half saved in the setup; the question adds none, since no row answers
    // Yes.
    QCOMPARE(prompt_.asked.size(), static_cast<std::size_t>(saved.isEmpty()   ? 0
                                                            : saved == "both" ? 2
                                                                              : 1));
}

// The picture went to a file, its key values only stay in the fields: clearing the
// canvas or opening another picture must not make them forgettable.
void MainWindowTest::keyOfASavedPictureIsAskedAboutAfterTheCanvasIsCleared() {
    // Rensa clears the canvas, and opening the saved picture replaces it; either way the generated
    // key's values are still unsaved.
    for (const char* command : {"Command3", "open picture"}) {
        generate("Hej");
        prompt_.answers = {path("bild.bmp").toStdString()};
        click("SavePicture");
        if (std::string(command) == "Command3") {
            click("Command3");
        } else {
            prompt_.answers = {path("bild.bmp").toStdString()};
            click("OpenPicture");
        }
        QVERIFY(boxes_.shown.empty());
        // Cancel to the question keeps the window open.
        boxes_.answers = {MessageBoxAnswer::Cancel};
        window_->close();
        QVERIFY2(!boxes_.shown.empty(), command);
        QVERIFY2(boxes_.shown[0].text.starts_with("Nyckelvärdena för den genererade bilden"),
                 boxes_.shown[0].text.c_str());
        QVERIFY(window_->isVisible());
        boxes_.shown.clear();
        // Saving the key file now leaves nothing unsaved for the next pass.
        prompt_.answers = {path("nyckel.txt").toStdString()};
        trigger("mnuSaveKeyFile");
    }
    // An unsaved picture cleared away takes its key with it: nothing is left to read.
    generate("Hej");
    click("Command3");
    boxes_.shown.clear();
    window_->close();
    QVERIFY(boxes_.shown.empty());
}

void MainWindowTest::answeringYesSavesBothBeforeGoingOn() {
    control<QCheckBox>("Anpassa")->setChecked(false);
    generate("Hej");
    // Ja: each unsaved half through its own dialog, then the command.
    boxes_.answers = {MessageBoxAnswer::Yes};
    // Two names without extension, for the picture dialog and then the key dialog.
    prompt_.answers = {path("bild").toStdString(), path("nyckel").toStdString()};
    // One question, two save dialogs, then the command itself, so Text1 is empty afterwards.
    click("Command1");
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(prompt_.asked.size(), std::size_t{2});
    QVERIFY(prompt_.asked[0].mode == FileDialogMode::Save);
    QCOMPARE(prompt_.asked[0].defaultExtension, std::string("bmp"));
    QCOMPARE(prompt_.asked[1].defaultExtension, std::string("txt"));
    // The key names the picture saved with it by the check of the pixels it reads.
    const Result<Image> saved = loadPicture(path("bild.bmp").toStdString());
    QVERIFY(saved.ok());
    // The defaults: y-key 5, x-key 5, shift 0, and length 3 from "Hej".
    QCOMPARE(fileBytes(path("nyckel.txt")),
             QByteArray::fromStdString("5\r\n5\r\n0\r\n3\r\nkontroll " +
                                       runCheckOf(*saved, 5, 5, 3) + "\r\n"));
    QCOMPARE(boxText("Text1"), std::string());
    // Nothing unsaved is left: the next clearing asks nothing.
    boxes_.shown.clear();
    click("Command1");
    QVERIFY(boxes_.shown.empty());

    // Ja, then the save dialog cancelled: the command does not go on.
    generate("Hej");
    boxes_.answers = {MessageBoxAnswer::Yes};
    // No name is queued, so the picture dialog is cancelled, its message is the last box, and
    // Rensa allt does not go on.
    click("Command1");
    QCOMPARE(boxes_.texts().back(), std::string("Du måste välja ett filnamn"));
    QCOMPARE(boxText("Text1"), std::string("Hej"));

    // Ja, the picture saved, the key file's dialog cancelled: the question comes back
    // for the key alone.
    boxes_.shown.clear();
    boxes_.answers = {MessageBoxAnswer::Yes};
    // Only the picture's name is queued: the picture is saved, the key dialog is cancelled, and
    // the window stays.
    prompt_.answers = {path("bild2.bmp").toStdString()};
    window_->close();
    QVERIFY(window_->isVisible());
    QVERIFY(QFile::exists(path("bild2.bmp")));
    boxes_.shown.clear();
    // No to the repeated question, now about the key alone, lets the window close.
    boxes_.answers = {MessageBoxAnswer::No};
    window_->close();
    QVERIFY(boxes_.shown.at(0).text.starts_with("Nyckelvärdena för den genererade bilden"));
    QVERIFY(!window_->isVisible());
}

// QTEST_MAIN creates the application object and runs each private slot, with init and cleanup
// around each one.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
