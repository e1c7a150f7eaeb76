// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileBytes.h"
#include "MainWindowDriver.h"
#include "core/Image.h"
#include "core/MessageBoxStyle.h"
#include "core/RunCheck.h"
#include "io/PictureFile.h"
#include "support/HugePictures.h"
#include "toolkit/PictureBox.h"
#include "toolkit/TextBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QRegularExpression>
#include <QSize>
#include <QTest>
#include <QUrl>
#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace kvistra;
using kvistra::test::fileBytes;
using kvistra::test::MainWindowDriver;
using kvistra::test::writeBytes;

// Files in and out: key files, text import, files that fail, pictures too large or
// larger than the canvas, the files given at start or dropped, and the question
// about a generation not yet saved.
class MainWindowFilesTest : public QObject, private MainWindowDriver {
    Q_OBJECT

private slots:
    // Each test opens its own window in the C locale and closes it afterwards, so no state from
    // the files or fields carries over between tests.
    void init() { openWindowInTheCLocale(); }
    void cleanup() { closeWindow(); }

    void wrongKeyFileChangesNothing_data();
    void wrongKeyFileChangesNothing();
    void textImport();
    void fileFailuresChangeNothing();
    void aPictureClaimingGigabytesIsRefusedAsDamaged_data();
    void aPictureClaimingGigabytesIsRefusedAsDamaged();
    void savingPartOfAPictureAsksFirst_data();
    void savingPartOfAPictureAsksFirst();
    void openDialogKeepsAnExistingName();
    void startFilesOpenAsTheMenusOpenThem();
    void startFileFailuresGiveTheMenusMessages_data();
    void startFileFailuresGiveTheMenusMessages();
    void droppedFilesOpenAsTheirCommands_data();
    void droppedFilesOpenAsTheirCommands();
    void droppedPictureComesBeforeItsKey();
    void droppedTextIsNoDropOfFiles();
    void unsavedGenerationIsAskedAbout_data();
    void unsavedGenerationIsAskedAbout();
    void answeringYesSavesBothBeforeGoingOn();
    void keyOfASavedPictureIsAskedAboutAfterTheCanvasIsCleared();
};

void MainWindowFilesTest::wrongKeyFileChangesNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The expected box text is the opening "Nyckelfilen" and the quoted path, followed by this
    // column.
    QTest::addColumn<QString>("message"); // after the file's quoted name

    // The row shows the file's bytes read one per character: the two UTF-8 bytes of "ä" come back
    // as the separate characters U+00C3 and U+00A4.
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
    // In the C locale the comma is neither a decimal point nor an accepted group separator, so
    // "0,4" is not a number.
    QTest::newRow("group separator")
        << QByteArray("0,4\r\n5\r\n0\r\n3\r\n")
        << QStringLiteral(" kan inte användas: rad 1 (Nyckel-y:) är "
                          "\"0,4\".\r\nDu måste mata in numeriska data!");
    // Blanks do not separate lines, and neither does the single LF, so the whole file counts as
    // one line.
    QTest::newRow("one line") << QByteArray("5 5 0 3\n")
                              << QStringLiteral(
                                     " har bara 1 rad; en nyckelfil har fyra: nyckel-y, nyckel-x, "
                                     "förskjutning och inläsningslängd.");
}

void MainWindowFilesTest::wrongKeyFileChangesNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    // Every field is given a value other than its default, so that "changes nothing" cannot be
    // mistaken for a reset to the defaults.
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
    // No picture has been opened or generated and the key was refused, so there is nothing to
    // read.
    QVERIFY(!decryptReads());
}

void MainWindowFilesTest::textImport() {
    // The file uses CRLF line breaks and a single byte for é; the string literal is split so that
    // the hex escape ends before the "f".
    writeBytes(path("brev.txt"), QByteArray("abc\r\n\r\nd\xE9"
                                            "f\r\n"));
    // The answer has no extension, and brev.txt is what opens: the default extension is added to a
    // name that does not exist, in contrast to openDialogKeepsAnExistingName.
    prompt_.answers = {path("brev").toStdString()};
    trigger("mnuInsertTextFile");
    // boxText shows each line break as "|", so the empty second line gives "||".
    QCOMPARE(boxText("Text1"), std::string("abc||déf|"));
    QCOMPARE(keyDialogOffers(), path("brev.txt").toStdString());
    QVERIFY(!decryptReads());

    // Cancelled: nothing changes, no message; the next dialog still offers the name.
    trigger("mnuInsertTextFile");
    QCOMPARE(boxText("Text1"), std::string("abc||déf|"));
    QVERIFY(boxes_.shown.empty());
    trigger("mnuOpenKeyFile");
    // The cancelled import leaves the key dialog offering the name from the successful import,
    // with txt as its default extension.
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
    QCOMPARE(boxes_.texts(),
             std::vector<std::string>{"Textfilen \"" + path("polska.txt").toStdString() +
                                      "\" kan inte användas: tecknet \"Ł\" på rad 2 finns inte i "
                                      "teckentabellen Windows-1252 och kan inte lagras i bilden."});
    QCOMPARE(boxText("Text1"), std::string("Första raden|andra € rad|"));
}

void MainWindowFilesTest::fileFailuresChangeNothing() {
    // The user's own message, key and canvas; nothing opened or generated yet, so
    // "Dekryptera" reads nothing until a file opens.
    control<TextBox>("Text1")->setProgramText("Hej");
    type(lineEditOf("Combo1"), QStringLiteral("0"));
    // A drawn pixel makes the canvas differ from a blank start, so a reset would be caught by the
    // comparison with "before".
    control<PictureBox>("Picture1")->surfaceToDrawOn().setPixel(0, 0, colourOf(1, 72, 3));
    boxes_.shown.clear();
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
    // Answers are used in the order the dialogs ask: the picture that is no picture, the save into
    // a missing folder, the key file of two lines, and the missing text file.
    prompt_.answers = {path("inte.bmp").toStdString(), missingFolder,
                       path("kort.txt").toStdString(), path("saknas.txt").toStdString()};
    click("OpenPicture");
    click("SavePicture");
    trigger("mnuOpenKeyFile");
    trigger("mnuInsertTextFile");

    // Each failure gives one box titled "Kvistra", unlike the cancellations above, which are
    // titled "Information".
    QCOMPARE(boxes_.shown.size(), std::size_t{4});
    for (const MessageBoxText& box : boxes_.shown) {
        QCOMPARE(box.title, std::string("Kvistra"));
        QCOMPARE(box.style, MessageBoxStyle::Error);
    }
    QVERIFY(control<PictureBox>("Picture1")->image() == before);
    QVERIFY(!decryptReads());
    QCOMPARE(fieldText("Combo1"), QStringLiteral("0"));
    QCOMPARE(boxText("Text1"), std::string("Hej"));

    // A key value that cannot be stored leaves an existing file as it was.
    writeBytes(path("nyckel.txt"), QByteArray("gammal"));
    // The length field accepts 99999 because it has no range, but the key file cannot store it.
    type(lineEditOf("Text4"), QStringLiteral("99999"));
    prompt_.answers = {path("nyckel.txt").toStdString()};
    trigger("mnuSaveKeyFile");
    // The fifth box is the refusal of the key value, on top of the four earlier ones.
    QCOMPARE(boxes_.shown.size(), std::size_t{5});
    QCOMPARE(fileBytes(path("nyckel.txt")), QByteArray("gammal"));
}

void MainWindowFilesTest::aPictureClaimingGigabytesIsRefusedAsDamaged_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // The image claims 30000 x 30000 pixels; at 3 bytes each that is the 2.7 GB the comment below
    // refers to.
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
void MainWindowFilesTest::aPictureClaimingGigabytesIsRefusedAsDamaged() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // The peak of resident memory, from here on: an earlier row's must not hide this one's.
    QVERIFY(QFile::exists("/proc/self/clear_refs"));
    writeBytes(QStringLiteral("/proc/self/clear_refs"), QByteArray("5"));
    const auto peakKiB = [] {
        const QByteArray status = fileBytes(QStringLiteral("/proc/self/status"));
        const QRegularExpressionMatch peak =
            QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB"))
                .match(QString::fromLatin1(status));
        // -1 means no VmHWM line was found, which the peakBefore > 0 check turns into a failure.
        return peak.hasMatch() ? peak.captured(1).toLong() : -1;
    };
    const Image before = control<PictureBox>("Picture1")->image();
    const std::string picture = path("stor.bild").toStdString();
    writeBytes(path("stor.bild"), bytes);
    boxes_.shown.clear();
    prompt_.answers = {picture};
    const long peakBefore = peakKiB();
    click("OpenPicture");

    QVERIFY(peakBefore > 0);
    // 512 * 1024 KiB is 512 MiB, far less than the memory the claimed picture would need.
    QVERIFY2(peakKiB() - peakBefore < 512 * 1024, "the picture's memory was taken");
    QCOMPARE(boxes_.texts(),
             (std::vector<std::string>{"Bilden \"" + picture + "\" " + message.toStdString()}));
    // The refused picture leaves the canvas exactly as it was.
    QVERIFY(control<PictureBox>("Picture1")->image() == before);
}

void MainWindowFilesTest::savingPartOfAPictureAsksFirst_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("target"); // the name to save under, in the test's folder
    QTest::addColumn<int>("answer");     // 0: no question expected
    QTest::addColumn<QSize>("saved");    // empty: the file is left as it was

    // 400 x 300 is larger than the 269 x 253 canvas in both directions.
    const QSize large(400, 300);
    const QSize shown(kCanvasWidth, kCanvasHeight);
    QTest::newRow("own file, no") << large << false << "stor.bmp" << MessageBoxAnswer::No
                                  << QSize();
    QTest::newRow("own file, yes")
        << large << false << "stor.bmp" << MessageBoxAnswer::Yes << shown;
    // mapp/../stor.bmp names the opened file by another path, and it is still treated as the
    // file's own name; the test creates mapp so that the path resolves.
    QTest::newRow("own file by another path")
        << large << false << "mapp/../stor.bmp" << MessageBoxAnswer::No << QSize();
    // 100 x 300 fits the width and exceeds only the height, which is enough to raise the question.
    QTest::newRow("higher only") << QSize(100, 300) << false << "stor.bmp" << MessageBoxAnswer::No
                                 << QSize();
    QTest::newRow("another file, no")
        << large << false << "kopia.bmp" << MessageBoxAnswer::No << QSize();
    QTest::newRow("another file, yes")
        << large << false << "kopia.bmp" << MessageBoxAnswer::Yes << shown;
    // After a double click the canvas takes the picture's size, so nothing is cut off: there is no
    // question, and the full 400 x 300 is saved.
    QTest::newRow("whole after a double click") << large << true << "stor.bmp" << 0 << large;
    // A picture smaller than the canvas is saved at the canvas's 269 x 253, with no question
    // asked.
    QTest::newRow("a picture that fits") << QSize(50, 40) << false << "stor.bmp" << 0 << shown;
}

void MainWindowFilesTest::savingPartOfAPictureAsksFirst() {
    QFETCH(QSize, picture);
    QFETCH(bool, doubleClick);
    QFETCH(QString, target);
    QFETCH(int, answer);
    QFETCH(QSize, saved);

    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("mapp")));
    const std::string opened = path("stor.bmp").toStdString();
    QVERIFY(savePicture(opened, Image(picture.width(), picture.height(), colourOf(1, 2, 3))).ok());
    const QByteArray before = fileBytes(path("stor.bmp"));
    prompt_.answers = {opened};
    click("OpenPicture");
    if (doubleClick) {
        QTest::mouseDClick(control<PictureBox>("Picture1"), Qt::LeftButton, {}, QPoint(5, 5));
    }

    // path() takes a C string, so the target name is converted first.
    const QString name = path(target.toLatin1().constData());
    // The answer is queued even in rows where no question is expected; in those rows the empty
    // boxes_.shown check shows that it was not used.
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
        QVERIFY(box.text.starts_with("Bilden är större än bildrutan: \"" + opened + "\" har " +
                                     std::to_string(picture.width()) + " x " +
                                     std::to_string(picture.height())));
        QVERIFY(box.text.find("sparas i \"" + name.toStdString() + "\"") != std::string::npos);
        QVERIFY(box.text.find("Dubbelklicka på bildrutan") != std::string::npos);
        QCOMPARE(box.title, std::string("Kvistra"));
        // No is the default button, the second of Yes and No.
        QCOMPARE(box.style, MessageBoxStyle::Warning | MessageBoxStyle::YesNo |
                                MessageBoxStyle::DefaultButton2);
    }
    if (saved.isEmpty()) {
        // kopia.bmp never existed, so "left as it was" means it is still absent.
        if (target == QStringLiteral("kopia.bmp")) {
            QVERIFY(!QFile::exists(name));
        } else {
            QCOMPARE(fileBytes(name), before);
        }
        return;
    }
    // The saved size is read from the file itself, not from the canvas.
    const Result<std::pair<int, int>> size = pictureSize(name.toStdString());
    QVERIFY(size.ok());
    QCOMPARE(QSize(size->first, size->second), saved);
}

void MainWindowFilesTest::openDialogKeepsAnExistingName() {
    writeBytes(path("nyckel"), QByteArray("12\r\n34\r\n4\r\n7\r\n"));
    // Both "nyckel" and "nyckel.txt" exist, and the values 12 and 7 prove that the name was opened
    // exactly as given.
    writeBytes(path("nyckel.txt"), QByteArray("1\r\n2\r\n3\r\n4\r\n"));
    prompt_.answers = {path("nyckel").toStdString()};
    trigger("mnuOpenKeyFile");
    QVERIFY(boxes_.shown.empty());
    QCOMPARE(fieldText("Combo1"), QStringLiteral("12"));
    QCOMPARE(fieldText("Text4"), QStringLiteral("7"));
    QCOMPARE(keyDialogOffers(), path("nyckel").toStdString());
}

void MainWindowFilesTest::startFilesOpenAsTheMenusOpenThem() {
    Image picture(30, 20);
    // Green 72 at (7, 3), where the key below points: y-key 3, x-key 7.
    picture.setPixel(7, 3, colourOf(1, 72, 3));
    QVERIFY(savePicture(path("given.bmp").toStdString(), picture));
    // The key lines are y 3, x 7, shift 2, length 1, so one pixel is read: 72 + 2 = 74, "J".
    writeBytes(path("given.txt"), QByteArray("3\r\n7\r\n2\r\n1\r\n"));

    window_->openStartFiles(path("given.bmp").toStdString(), path("given.txt").toStdString());

    // The checks come after finishJobs(), as drop() does after a drop.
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
    QCOMPARE(boxText("Text2"), std::string("J"));

    // The dialogs go on from the given files, as if they had chosen them.
    click("SavePicture");
    trigger("mnuSaveKeyFile");
    QCOMPARE(prompt_.asked.size(), std::size_t{2});
    QCOMPARE(prompt_.asked[0].suggestedName, path("given.bmp").toStdString());
    QCOMPARE(prompt_.asked[1].suggestedName, path("given.txt").toStdString());

    // A picture alone leaves the key fields as they are.
    type(lineEditOf("Combo1"), QStringLiteral("9"));
    boxes_.shown.clear();
    // An empty key-file name opens the picture alone, so the typed 9 must survive.
    window_->openStartFiles(path("given.bmp").toStdString(), "");
    finishJobs();
    QVERIFY(boxes_.shown.empty());
    QCOMPARE(fieldText("Combo1"), QStringLiteral("9"));
}

void MainWindowFilesTest::startFileFailuresGiveTheMenusMessages_data() {
    QTest::addColumn<QByteArray>("pictureBytes"); // empty: no such file
    QTest::addColumn<QByteArray>("keyBytes");     // empty: no such file

    // Its y-key equals the 12 typed into Combo1, so the final Combo1 check holds in the rows where
    // this key is accepted as well.
    const QByteArray goodKey("12\r\n1\r\n0\r\n1\r\n"); // y-key as typed below
    QTest::newRow("no picture") << QByteArray() << goodKey;
    QTest::newRow("not a picture") << QByteArray("det här är ingen bild") << goodKey;
    // "BM" alone is too short to be a picture, so this row fails on both files.
    QTest::newRow("no key file") << QByteArray("BM") << QByteArray();
    QTest::newRow("short key file") << QByteArray() << QByteArray("1\r\n2\r\n");
    QTest::newRow("key beyond the canvas") << QByteArray() << QByteArray("1\r\n999\r\n0\r\n1\r\n");
}

void MainWindowFilesTest::startFileFailuresGiveTheMenusMessages() {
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

    // The picture answer goes to OpenPicture and the key file answer to the key menu, in that
    // order.
    prompt_.answers = {picture, keyFile};
    click("OpenPicture");
    trigger("mnuOpenKeyFile");
    const std::vector<MessageBoxText> fromMenus = boxes_.shown;
    // Every row gives at least one failure through the menus, so the comparison below is never
    // between two empty lists.
    QVERIFY(!fromMenus.empty());
    boxes_.shown.clear();

    // The same files are given again as start files; their boxes must match the menus' boxes one
    // for one, in order, in text, title and style.
    window_->openStartFiles(picture, keyFile);

    finishJobs();
    QCOMPARE(boxes_.shown.size(), fromMenus.size());
    for (std::size_t i = 0; i < fromMenus.size(); ++i) {
        QCOMPARE(boxes_.shown[i].text, fromMenus[i].text);
        QCOMPARE(boxes_.shown[i].title, fromMenus[i].title);
        QCOMPARE(boxes_.shown[i].style, fromMenus[i].style);
    }
    // A refused key file changes no field.
    QCOMPARE(fieldText("Combo1"), QStringLiteral("12"));
}

void MainWindowFilesTest::droppedFilesOpenAsTheirCommands_data() {
    QTest::addColumn<QString>("target");    // where the files are dropped
    QTest::addColumn<QStringList>("files"); // made in the test's folder
    QTest::addColumn<QString>("message");   // the one box expected, or empty

    const QStringList picture{"bild.bmp"};
    const QStringList key{"nyckel.txt"};
    const QStringList text{"brev.txt"};
    // Each of the three file kinds is dropped on five different controls: the canvas, both text
    // boxes, a key field and a label.
    for (const char* target : {"Picture1", "Text1", "Combo2", "Label3", "Text2"}) {
        QTest::addRow("picture on %s", target) << target << picture << "";
        QTest::addRow("key file on %s", target) << target << key << "";
        QTest::addRow("text on %s", target) << target << text << "";
    }
    // The key file is listed before the picture; droppedPictureComesBeforeItsKey checks that the
    // order is handled.
    QTest::newRow("picture and key file together")
        << "Picture1" << QStringList{"nyckel.txt", "bild.bmp"} << "";
    QTest::newRow("key file the fields refuse")
        << "Text1" << QStringList{"fel-nyckel.txt"}
        << "kan inte användas: rad 2 (Nyckel-x:) är \"300\".\r\nDu måste mata in ett tal under "
           "269!";
    QTest::newRow("a picture that cannot be read")
        << "Picture1" << QStringList{"trasig.bmp"}
        << "är avkortad: filen innehåller inte alla bildpunkter.";
    QTest::newRow("a named pipe, which is never opened")
        << "Text1" << QStringList{"ror"}
        << "är ingen vanlig fil utan till exempel en enhet eller en namngiven rörledning; den "
           "varken läses eller skrivs.\r\nAnge en vanlig fil.";
    QTest::newRow("a text with a character Windows-1252 lacks")
        << "Text1" << QStringList{"tecken.txt"}
        << "kan inte användas: tecknet \"✓\" på rad 1 finns inte i teckentabellen "
           "Windows-1252 och kan inte lagras i bilden.";
}

void MainWindowFilesTest::droppedFilesOpenAsTheirCommands() {
    QFETCH(QString, target);
    QFETCH(QStringList, files);
    QFETCH(QString, message);

    const Colour green = colourOf(0, 200, 0);
    // The picture is all green, 30 x 20, so its last pixel shows whether it was opened.
    QVERIFY(savePicture(path("bild.bmp").toStdString(), Image(30, 20, green)).ok());
    // Six bytes are far too few for a picture, which gives the truncation message.
    writeBytes(path("trasig.bmp"), QByteArray("BM\x10\0\0\0", 6));
    writeBytes(path("nyckel.txt"), QByteArray("12\r\n34\r\n4\r\n7\r\n"));
    writeBytes(path("fel-nyckel.txt"), QByteArray("12\r\n300\r\n4\r\n7\r\n"));
    // The UTF-8 "å" comes back as "Hej|då|" in the check below.
    writeBytes(path("brev.txt"), QByteArray("Hej\r\nd\xC3\xA5\r\n"));
    writeBytes(path("tecken.txt"), QByteArray("bock \xE2\x9C\x93\r\n"));
    // The FIFO must be created for the pipe row; opening it for reading would block until a writer
    // appeared, so a drop that opened it would hang.
    QCOMPARE(::mkfifo(path("ror").toLocal8Bit().constData(), 0600), 0);
    QStringList names;
    for (const QString& file : files) {
        names << path(file.toLatin1().constData());
    }

    // Key fields are dropped on through their line edit, and other controls by their own name.
    QWidget* on = lineEditOf(target);
    if (!on) {
        on = control<QWidget>(target.toLatin1().constData());
    }
    if (auto* box = qobject_cast<TextBox*>(on)) {
        // Qt sends drag events for a scroll area to its viewport, not to the box itself.
        on = box->viewport(); // where a drag over a text box arrives
    }
    // Even the failing rows must accept the drop as a copy, and no dialog may open.
    QVERIFY(drop(on, names));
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
    // (29, 19) is the last pixel of the 30 x 20 picture, and on the start canvas it is white.
    QCOMPARE(control<PictureBox>("Picture1")->image().pixel(29, 19), picture ? green : kWhite);
    QCOMPARE(fieldText("Combo2"), key ? QStringLiteral("34") : QStringLiteral("5"));
    QCOMPARE(fieldText("Text4"), key ? QStringLiteral("7") : QString());
    QCOMPARE(boxText("Text1"), text ? std::string("Hej|då|") : std::string());
    // A dropped key file alone is enough to make Dekryptera read.
    QCOMPARE(decryptReads(), picture || key);
    if (key || text) {
        // No row drops both a key file and a text, so only one name can be offered.
        const char* named = key ? "nyckel.txt" : "brev.txt";
        QCOMPARE(keyDialogOffers(), path(named).toStdString());
    }
    if (picture) {
        // "spara bild" offers the dropped picture's name, as after "öppna bild".
        click("SavePicture");
        QCOMPARE(prompt_.asked.back().suggestedName, path("bild.bmp").toStdString());
    }
}

void MainWindowFilesTest::droppedPictureComesBeforeItsKey() {
    // A key beyond the canvas at start, within the picture that comes with it.
    QTest::mouseDClick(control<PictureBox>("Picture1"), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(savePicture(path("stor.png").toStdString(), Image(400, 300)).ok());
    // y-key 290 and x-key 380 lie beyond 269 x 253 but inside 400 x 300. They are accepted only if
    // the picture is opened before the key is checked, even though the key is listed first.
    writeBytes(path("nyckel.txt"), QByteArray("290\r\n380\r\n0\r\n3\r\n"));
    QVERIFY(drop(control<QWidget>("Picture1"), {path("nyckel.txt"), path("stor.png")}));
    QVERIFY(boxes_.shown.empty());
    QCOMPARE(control<PictureBox>("Picture1")->scaleWidth(), 400);
    QCOMPARE(fieldText("Combo1"), QStringLiteral("290"));
    QCOMPARE(fieldText("Combo2"), QStringLiteral("380"));
}

void MainWindowFilesTest::droppedTextIsNoDropOfFiles() {
    // Text dragged from elsewhere still goes where the text box puts it.
    QMimeData data;
    data.setText(QStringLiteral("släppt"));
    auto* input = control<TextBox>("Text1");
    const QPoint at = input->viewport()->rect().center();
    // A plain copy drag, not the move proposal of drop(), because text is handled by the text box
    // itself.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(input->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(input->viewport(), &dropped);
    QCOMPARE(boxText("Text1"), std::string("släppt"));
    QVERIFY(boxes_.shown.empty());

    // A URL that is no local file opens nothing.
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/bild.bmp"))});
    // The enter is sent straight to the canvas; refusing it there means nothing would be opened.
    QDragEnterEvent far(QPoint(5, 5), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control<QWidget>("Picture1"), &far);
    QVERIFY(!far.isAccepted());
}

void MainWindowFilesTest::unsavedGenerationIsAskedAbout_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("saved"); // before the command: "", "picture", "key" or "both"
    QTest::addColumn<int>("answer");    // 0: no question expected
    QTest::addColumn<bool>("goesOn");

    // "close box" stands for window_->close(); "mnu" names are actions, and the rest are buttons.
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
        // With both halves saved, 0 means no question, and the command always goes on.
        QTest::addRow("%s, both saved", command) << command << "both" << 0 << true;
    }
}

void MainWindowFilesTest::unsavedGenerationIsAskedAbout() {
    QFETCH(QString, command);
    QFETCH(QString, saved);
    QFETCH(int, answer);
    QFETCH(bool, goesOn);

    // generate() clears its own boxes, so the check below sees only boxes from the saves.
    generate("Hej");
    if (saved == "picture" || saved == "both") {
        prompt_.answers = {path("bild.bmp").toStdString()};
        click("SavePicture");
    }
    if (saved == "key" || saved == "both") {
        prompt_.answers = {path("nyckel.txt").toStdString()};
        trigger("mnuSaveKeyFile");
    }
    QVERIFY(boxes_.shown.empty());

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
        // The opening of the question names what is unsaved. A saved picture leaves the key
        // values, a saved key leaves the picture, and with nothing saved it names both.
        const std::string unsaved = saved == "picture" ? "Nyckelvärdena för den genererade bilden"
                                    : saved == "key"   ? "Den genererade bilden har inte"
                                                       : "Varken den genererade bilden";
        QVERIFY2(question.text.starts_with(unsaved), question.text.c_str());
        QVERIFY(question.text.find("Ja sparar först, Nej går vidare utan att spara och Avbryt "
                                   "låter allt vara som det är.") != std::string::npos);
        QCOMPARE(question.style, MessageBoxStyle::Warning | MessageBoxStyle::YesNoCancel);
        QCOMPARE(question.title, std::string("Kvistra"));
        // The question is removed, so the count below covers only what followed the answer.
        texts.erase(texts.begin());
    }
    // "Avsluta" reminds as ever, once the user goes on.
    const bool exits = command == "mnuAvsluta";
    // Going on with Avsluta shows one more box; no other case shows one.
    QCOMPARE(texts.size(), std::size_t{exits && goesOn ? 1u : 0u});
    if (command == "mnuAvsluta" || command == "close box") {
        // A closing command hides the window exactly when the user goes on.
        QCOMPARE(window_->isVisible(), !goesOn);
    } else {
        // Command1 and mnuNewProject clear both the input and the canvas when they go on, and
        // otherwise leave both as they were.
        QCOMPARE(boxText("Text1"), goesOn ? std::string() : std::string("Hej"));
        QCOMPARE(control<PictureBox>("Picture1")->image().pixel(0, 0) == kWhite, goesOn);
    }
    // One save dialog was asked for each half saved before the command, and none after it.
    QCOMPARE(prompt_.asked.size(), static_cast<std::size_t>(saved.isEmpty()   ? 0
                                                            : saved == "both" ? 2
                                                                              : 1));
}

// The picture went to a file, its key values only stay in the fields: clearing the
// canvas or opening another picture must not make them forgettable.
void MainWindowFilesTest::keyOfASavedPictureIsAskedAboutAfterTheCanvasIsCleared() {
    // The picture is saved, then either the canvas is cleared or the saved picture is opened
    // again; the key values must still count as unsaved.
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
        // Cancel keeps the window open, so the loop can go on.
        boxes_.answers = {MessageBoxAnswer::Cancel};
        window_->close();
        QVERIFY2(!boxes_.shown.empty(), command);
        QVERIFY2(boxes_.shown[0].text.starts_with("Nyckelvärdena för den genererade bilden"),
                 boxes_.shown[0].text.c_str());
        QVERIFY(window_->isVisible());
        boxes_.shown.clear();
        prompt_.answers = {path("nyckel.txt").toStdString()};
        // Saving the key leaves nothing unsaved before the next pass.
        trigger("mnuSaveKeyFile");
    }
    // An unsaved picture cleared away takes its key with it: nothing is left to read.
    generate("Hej");
    click("Command3");
    boxes_.shown.clear();
    // Nothing is unsaved, so closing asks nothing.
    window_->close();
    QVERIFY(boxes_.shown.empty());
}

void MainWindowFilesTest::answeringYesSavesBothBeforeGoingOn() {
    // Outside adapt mode the default key 5, 5, 0 and the length 3 of "Hej" are what the key file
    // holds below.
    control<QCheckBox>("Anpassa")->setChecked(false);
    generate("Hej");
    // Ja: each unsaved half through its own dialog, then the command.
    boxes_.answers = {MessageBoxAnswer::Yes};
    // Both names lack an extension; the dialogs' defaults make them bild.bmp and nyckel.txt.
    prompt_.answers = {path("bild").toStdString(), path("nyckel").toStdString()};
    click("Command1");
    // The one box is the question itself, since both saves succeeded.
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(prompt_.asked.size(), std::size_t{2});
    QVERIFY(prompt_.asked[0].mode == FileDialogMode::Save);
    QCOMPARE(prompt_.asked[0].defaultExtension, std::string("bmp"));
    QCOMPARE(prompt_.asked[1].defaultExtension, std::string("txt"));
    // The key names the picture saved with it by the check of the pixels it reads.
    const Result<Image> saved = loadPicture(path("bild.bmp").toStdString());
    QVERIFY(saved.ok());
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
    // No file names are queued, so the picture's save dialog is cancelled, and Text1 keeps "Hej".
    click("Command1");
    QCOMPARE(boxes_.texts().back(), std::string("Du måste välja ett filnamn"));
    QCOMPARE(boxText("Text1"), std::string("Hej"));

    // Ja, the picture saved, the key file's dialog cancelled: the question comes back
    // for the key alone.
    boxes_.shown.clear();
    boxes_.answers = {MessageBoxAnswer::Yes};
    // One name only: the picture is saved, the key file's dialog is cancelled, and the window
    // stays open.
    prompt_.answers = {path("bild2.bmp").toStdString()};
    window_->close();
    QVERIFY(window_->isVisible());
    QVERIFY(QFile::exists(path("bild2.bmp")));
    boxes_.shown.clear();
    // Now only the key is unsaved; No lets the close go on.
    boxes_.answers = {MessageBoxAnswer::No};
    window_->close();
    QVERIFY(boxes_.shown.at(0).text.starts_with("Nyckelvärdena för den genererade bilden"));
    QVERIFY(!window_->isVisible());
}

QTEST_MAIN(MainWindowFilesTest)
#include "MainWindowFilesTest.moc"
