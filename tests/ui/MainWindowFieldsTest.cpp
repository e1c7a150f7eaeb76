// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileBytes.h"
#include "MainWindowDriver.h"
#include "core/Image.h"
#include "core/MessageBoxStyle.h"
#include "core/RunCheck.h"
#include "io/KeyFile.h"
#include "io/PictureFile.h"
#include "toolkit/PictureBox.h"
#include "toolkit/ProgressBar.h"
#include "toolkit/TextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSize>
#include <QTest>
#include <clocale>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

using namespace kvistra;
using kvistra::test::MainWindowDriver;
using kvistra::test::writeBytes;

// The key fields and the room line: their defaults and checks, numbers read in the
// user's locale, and a key file opened with a picture not its own.
class MainWindowFieldsTest : public QObject, private MainWindowDriver {
    Q_OBJECT

private slots:
    // Each test gets a fresh window in the C locale, so a locale set by one test, such as the
    // Swedish one below, ends with it.
    void init() { openWindowInTheCLocale(); }
    void cleanup() { closeWindow(); }

    void loadSetsTheDefaults();
    void fieldChecks_data();
    void fieldChecks();
    void fieldChecksReadNumbersInTheUsersLocale();
    void pickingFromTheListIsNoTextChange();
    void refusedDefaultIsNotCheckedAgain_data();
    void refusedDefaultIsNotCheckedAgain();
    void keyFileOfAnotherPictureIsRefused();
    void roomLineFollowsTheMessageKeysCanvasAndMode();
    void roomLineWarnsExactlyWhenGenerationWouldRefuse_data();
    void roomLineWarnsExactlyWhenGenerationWouldRefuse();
};

void MainWindowFieldsTest::loadSetsTheDefaults() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("Status: Väntar"));
    QCOMPARE(fieldText("Stepping"), QStringLiteral("0"));
    QCOMPARE(fieldText("Combo1"), QStringLiteral("5"));
    QCOMPARE(fieldText("Combo2"), QStringLiteral("5"));
    QCOMPARE(fieldText("Text4"), QString());
    QVERIFY(control<QCheckBox>("Anpassa")->isChecked());
    // The clock label starts empty and is filled on a later tick, so this waits instead of reading
    // it once.
    QTRY_VERIFY(!control<QLabel>("Tid")->text().isEmpty()); // the clock's first tick
    QVERIFY(boxes_.shown.empty());

    for (const char* key : {"Combo1", "Combo2"}) {
        const auto* combo = control<QComboBox>(key);
        // Both key lists hold 0 up to the canvas width inclusive: 269 + 1 = 270 items, for the
        // y-key as well as the x-key.
        QCOMPARE(combo->count(), kCanvasWidth + 1);
        QCOMPARE(combo->itemText(0), QStringLiteral("0"));
        QCOMPARE(combo->itemText(kCanvasWidth), QString::number(kCanvasWidth));
    }
    const auto* stepping = control<QComboBox>("Stepping");
    // 0 to 29 is 30 items, the same bound as the "högst 29" refusal in fieldChecks.
    QCOMPARE(stepping->count(), 30);
    QCOMPARE(stepping->itemText(29), QStringLiteral("29"));

    const auto* canvas = control<PictureBox>("Picture1");
    // The widget is 4 pixels larger than the 269 x 253 scale in each direction, which leaves room
    // for the frame around the drawing.
    QCOMPARE(canvas->size(), QSize(273, 257));
    QCOMPARE(canvas->scaleWidth(), kCanvasWidth);
    QCOMPARE(canvas->scaleHeight(), kCanvasHeight);
    QCOMPARE(canvas->image().pixel(0, 0), kWhite);
    QCOMPARE(window_->centralWidget()->size(), QSize(737, 521));
    // The bar starts empty, at 0 of 100.
    QVERIFY(control<ProgressBar>("Bar")->progress() == (Progress{0.0f, 100.0f, 0.0f}));
}

void MainWindowFieldsTest::fieldChecks_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("after");

    // The two refusals differ only in their last word: the key fields give the first, and the
    // shift and the reading length give the second.
    const char* keyNotNumeric = "Du måste mata in numeriska data!";
    const char* notNumeric = "Du måste mata in numeriska värden!";
    struct Case {
        const char* name;
        const char* field;
        const char* typed;
        const char* message;
        const char* after;
    };
    // The range checks can be read from the rows: 269 is taken and 270 refused for the x-key, 253
    // is taken and 254 refused for the y-key, and the shift takes 29 and refuses 30. Negative,
    // fractional and blank-padded values pass, and the length has no upper bound.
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
    for (const Case& c : cases) {
        // Each row is named by its case name; all four columns are converted from UTF-8 because
        // the messages hold Swedish letters.
        QTest::newRow(c.name) << QString::fromUtf8(c.field) << QString::fromUtf8(c.typed)
                              << QString::fromUtf8(c.message) << QString::fromUtf8(c.after);
    }
}

void MainWindowFieldsTest::fieldChecks() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, after);

    QLineEdit* edit = lineEditOf(field);
    // A null edit would mean the field name matches no control of either kind.
    QVERIFY(edit);
    if (typed.isEmpty()) {
        // Text4 starts empty, so an empty text typed straight away would change nothing and show
        // no box. "1" passes every field's check, so the box count starts from zero.
        type(edit, QStringLiteral("1")); // something to empty
    }
    type(edit, typed);
    // A refused value is replaced by the field's default ("5" for the keys, "0" for the shift and
    // the length), and an accepted one stays exactly as typed.
    QCOMPARE(edit->text(), after);
    if (message.isEmpty()) {
        QVERIFY(boxes_.shown.empty());
        return;
    }
    // One message: the default put back passes its own check.
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    // Only one box is allowed in each refusal row, so the default written back must not raise a
    // second one.
    QCOMPARE(QString::fromStdString(boxes_.shown[0].text), message);
    QCOMPARE(boxes_.shown[0].title, std::string("Information"));
    QCOMPARE(boxes_.shown[0].style, MessageBoxStyle::Error);
}

void MainWindowFieldsTest::fieldChecksReadNumbersInTheUsersLocale() {
    // As under LANG=sv_SE.UTF-8, where the C library's own number reading would
    // expect a comma too, when the system has that locale.
    struct NumericLocale {
        // This member is initialised before the constructor body runs, so it saves the locale in
        // force before the change; the destructor puts it back even when a check returns early.
        std::string saved = std::setlocale(LC_NUMERIC, nullptr);
        NumericLocale() { std::setlocale(LC_NUMERIC, "sv_SE.UTF-8"); }
        ~NumericLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
        NumericLocale(const NumericLocale&) = delete;
        NumericLocale& operator=(const NumericLocale&) = delete;
    } const swedishNumbers;
    // The Qt default locale is not restored here, because init() sets the C locale again for the
    // next test.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    type(lineEditOf("Stepping"), QStringLiteral("2,5"));
    type(lineEditOf("Combo2"), QStringLiteral("268,5"));
    // "-1,25e2" reads as -125: the exponent and the Swedish comma are both accepted, and a
    // negative y-key passes as in fieldChecks.
    type(lineEditOf("Combo1"), QStringLiteral("-1,25e2"));
    QVERIFY(boxes_.shown.empty());
    // 269.5 is above the width, so it is refused with the range message, not the numeric one.
    type(lineEditOf("Combo2"), QStringLiteral("269,5"));
    // The full stop is no decimal separator in Swedish.
    type(lineEditOf("Stepping"), QStringLiteral("2.5"));
    // Exactly two boxes: the three values before the clear point showed none, and each of the last
    // two values shows one.
    QCOMPARE(boxes_.texts(), (std::vector<std::string>{"Du måste mata in ett tal under 269!",
                                                       "Du måste mata in numeriska värden!"}));
}

void MainWindowFieldsTest::pickingFromTheListIsNoTextChange() {
    // The y-key list runs to the width, past the height, and picking is not checked.
    control<QComboBox>("Combo1")->setCurrentIndex(kCanvasWidth);
    QCOMPARE(fieldText("Combo1"), QString::number(kCanvasWidth));
    QVERIFY(boxes_.shown.empty());
}

void MainWindowFieldsTest::refusedDefaultIsNotCheckedAgain_data() {
    QTest::addColumn<int>("side");
    // Narrower and lower than the default key, so that the default is itself out of range.
    QTest::newRow("1 x 1") << 1;
    QTest::newRow("3 x 3") << 3;
}

void MainWindowFieldsTest::refusedDefaultIsNotCheckedAgain() {
    QFETCH(int, side);

    auto* canvas = control<PictureBox>("Picture1");
    // The double click makes the canvas take the size of the next picture opened, as checked by
    // scaleWidth() below.
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(savePicture(path("liten.bmp").toStdString(), Image(side, side)).ok());
    prompt_.answers = {path("liten.bmp").toStdString()};
    // The 1 x 1 or 3 x 3 picture makes the default key of 5 lie outside the canvas, although
    // nothing checks it on opening.
    click("OpenPicture");
    QCOMPARE(canvas->scaleWidth(), side);
    QVERIFY(boxes_.shown.empty());

    // With side 3 this is "… under 3!", because the range bound follows the opened picture, not
    // the start canvas.
    const std::string above = "Du måste mata in ett tal under " + std::to_string(side) + "!";
    for (const char* field : {"Combo2", "Combo1"}) {
        // One box per refusal; the default goes back unchecked, out of range as it is.
        for (const auto& [typed, message] :
             {std::pair{"a", std::string("Du måste mata in numeriska data!")},
              std::pair{"9", above}}) {
            // Boxes are cleared before each value, so each comparison sees only the boxes for that
            // one value.
            boxes_.shown.clear();
            type(lineEditOf(QLatin1String(field)), QLatin1String(typed));
            QCOMPARE(boxes_.texts(), std::vector<std::string>{message});
            QCOMPARE(fieldText(field), QStringLiteral("5"));
        }
    }
}

// A key file from the command-line tool names its picture by a check of the pixels
// it reads: the picture it was written with reads, another one (a save cut off
// between the key and the picture) is refused instead of read as a message.
void MainWindowFieldsTest::keyFileOfAnotherPictureIsRefused() {
    // Green is 'H' - 2 = 70. The key's shift is 2, so each pixel of the run reads back as 'H'
    // (72), which gives "HHHH" for a reading length of 4.
    Image picture(20, 10, colourOf(7, 'H' - 2, 9));
    Image other = picture;
    // Only red changes, so the pixel still reads as 'H'; the run check alone tells the two
    // pictures apart.
    other.setPixel(4, 2, colourOf(8, 'H' - 2, 9)); // a red byte of the run
    QVERIFY(savePicture(path("bild.bmp").toStdString(), picture).ok());
    QVERIFY(savePicture(path("annan.bmp").toStdString(), other).ok());
    writeBytes(path("nyckel.txt"), QByteArray::fromStdString(
                                       formatKeyFile({2, 3, 2, 4}, runCheckOf(picture, 3, 2, 4))));
    prompt_.answers = {path("nyckel.txt").toStdString()};
    // The key file is opened before any picture, so the check is applied to each picture opened
    // afterwards.
    trigger("mnuOpenKeyFile");

    for (const char* name : {"bild.bmp", "annan.bmp"}) {
        boxes_.shown.clear();
        // Text2 is emptied on each pass, so a refused reading shows up as an empty output instead
        // of the previous pass's text.
        control<TextBox>("Text2")->setProgramText("");
        prompt_.answers = {path(name).toStdString()};
        click("OpenPicture");
        click("Command2"); // Dekryptera
        if (std::string(name) == "bild.bmp") {
            QCOMPARE(boxText("Text2"), std::string("HHHH"));
        } else {
            QCOMPARE(boxText("Text2"), std::string());
            QVERIFY(!boxes_.shown.empty());
            QVERIFY(boxes_.shown[0].text.starts_with(
                "Nyckelfilen \"" + path("nyckel.txt").toStdString() + "\" hör inte till bilden \"" +
                path(name).toStdString() + "\""));
        }
    }
    // Values typed over the key file's are the user's own: read as they stand.
    type(lineEditOf("Text4"), QStringLiteral("3"));
    boxes_.shown.clear();
    click("Command2");
    QCOMPARE(boxText("Text2"), std::string("HHH"));
}

void MainWindowFieldsTest::roomLineFollowsTheMessageKeysCanvasAndMode() {
    // The room line groups thousands with a no-break space even in the C locale, so the expected
    // texts are built with it.
    const QString space = QStringLiteral("\u00A0");
    // Adapt mode at start: the whole 269 x 253 canvas.
    QCOMPARE(roomLine(), "0 tecken, plats för 32" + space + "767");
    QVERIFY(!roomLineWarns());
    // Its own row beside "Indata": nothing below it moves.
    const auto* caption = control<QLabel>("Label7");
    const auto* line = control<QLabel>("roomLine");
    QCOMPARE(line->mapTo(window_.get(), QPoint(0, 0)).y(),
             caption->mapTo(window_.get(), QPoint(0, 0)).y());
    QCOMPARE(line->height(), caption->height());

    auto* input = control<TextBox>("Text1");
    QTest::keyClicks(input, QStringLiteral("Hej"));
    // Three characters typed give a count of 3; the room stays the same.
    QCOMPARE(roomLine(), "3 tecken, plats för 32" + space + "767");
    QTest::keyClick(input, Qt::Key_Return); // CR and LF
    QCOMPARE(roomLine(), "5 tecken, plats för 32" + space + "767");

    control<QCheckBox>("Anpassa")->setChecked(false);
    // With key 5, 5 the rows left still hold more than the cap, so leaving adapt mode changes
    // nothing shown.
    QCOMPARE(roomLine(), "5 tecken, plats för 32" + space + "767"); // at most the longest message
    type(lineEditOf("Combo2"), QStringLiteral("266"));
    type(lineEditOf("Combo1"), QStringLiteral("252"));
    // With x-key 266 on the last row (252) of a 269-wide canvas, positions 266, 267 and 268
    // remain: a room of 3, which is smaller than the 5 characters.
    QCOMPARE(roomLine(), QStringLiteral("5 tecken, plats för 3: får inte plats"));
    QVERIFY(roomLineWarns());
    // Picked from the list: no check, but the room follows.
    control<QComboBox>("Combo2")->setCurrentIndex(264);
    // With x-key 264, 269 - 264 = 5 positions fit the 5 characters exactly, so there is no
    // warning.
    QCOMPARE(roomLine(), QStringLiteral("5 tecken, plats för 5"));
    QVERIFY(!roomLineWarns());
    control<QComboBox>("Combo2")->setCurrentIndex(269);
    // An x-key of 269 equals the width, so the key position itself lies outside the picture.
    QCOMPARE(roomLine(), QStringLiteral("5 tecken: nyckelpositionen ligger utanför bilden"));
    QVERIFY(roomLineWarns());

    input->insertPlainText(QStringLiteral("✓"));
    // "Hej" plus CR and LF makes 5 characters, so the added check mark is character number 6.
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
    // In adapt mode the 10 x 3 picture gives 30 positions, with no cap reached and no box shown.
    QCOMPARE(roomLine(), QStringLiteral("2 tecken, plats för 30"));
    QVERIFY(boxes_.shown.empty());
}

void MainWindowFieldsTest::roomLineWarnsExactlyWhenGenerationWouldRefuse_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("adapt");
    QTest::addColumn<QString>("xKey");
    QTest::addColumn<QString>("yKey");

    // 269 'a's fill exactly one row of the start canvas.
    const QString fullRow(kCanvasWidth, QLatin1Char('a'));
    QTest::newRow("fits") << "Hej" << false << "5"
                          << "5";
    // From x-key 267 on the last row only positions 267 and 268 remain: "ab" fits, and "abc" in
    // the next row is one too many.
    QTest::newRow("to the last position") << "ab" << false << "267"
                                          << "252";
    QTest::newRow("one past the last position") << "abc" << false << "267"
                                                << "252";
    QTest::newRow("key equal to the height") << "a" << false << "0"
                                             << "253";
    QTest::newRow("fractional key") << "a" << false << "2.5"
                                    << "0";
    QTest::newRow("adapt ignores the key") << "a" << true << "2.5"
                                           << "0";
    QTest::newRow("character outside Windows-1252") << "a ✓" << true << "0"
                                                    << "0";
    QTest::newRow("a full row from the last row") << fullRow << false << "0"
                                                  << "252";
    QTest::newRow("longer than the last row") << fullRow + "a" << false << "0"
                                              << "252";
}

void MainWindowFieldsTest::roomLineWarnsExactlyWhenGenerationWouldRefuse() {
    QFETCH(QString, message);
    QFETCH(bool, adapt);
    QFETCH(QString, xKey);
    QFETCH(QString, yKey);

    control<QCheckBox>("Anpassa")->setChecked(adapt);
    type(lineEditOf("Combo2"), xKey);
    type(lineEditOf("Combo1"), yKey);
    control<TextBox>("Text1")->setPlainText(message);
    QVERIFY(boxes_.shown.empty());
    // The warning is read before generating, since decryptReads() puts only texts, caption and
    // boxes back.
    const bool warned = roomLineWarns();
    click("Command4");
    // A refused generation leaves nothing for Dekryptera to read, so a failed reading stands for a
    // refusal.
    const bool refused = !decryptReads();
    QCOMPARE(warned, refused);
    if (refused) {
        // A refusal shows exactly one error box; decryptReads() has already removed any box its
        // own reading added.
        QCOMPARE(boxes_.shown.size(), std::size_t{1});
        QCOMPARE(boxes_.shown[0].style, MessageBoxStyle::Error);
    }
}

QTEST_MAIN(MainWindowFieldsTest)
#include "MainWindowFieldsTest.moc"
