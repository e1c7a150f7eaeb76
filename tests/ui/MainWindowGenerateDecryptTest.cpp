// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileBytes.h"
#include "MainWindowDriver.h"
#include "core/ColourSplit.h"
#include "core/Image.h"
#include "core/MessageBoxStyle.h"
#include "core/RunCheck.h"
#include "io/PictureFile.h"
#include "toolkit/ListBox.h"
#include "toolkit/PictureBox.h"
#include "toolkit/ProgressBar.h"
#include "toolkit/TextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <cstddef>
#include <string>
#include <vector>

using namespace kvistra;
using kvistra::test::fileBytes;
using kvistra::test::MainWindowDriver;

// "Generera kryptobild" and "Dekryptera": generation at a key position and adapted,
// its refusals, the decoder's reports, and the way through saved files and back.
class MainWindowGenerateDecryptTest : public QObject, private MainWindowDriver {
    Q_OBJECT

private slots:
    // Each test gets its own window, scripted message boxes and file prompts, and cleanup() closes
    // the window again, so boxes_, prompt_ and the canvas start empty in every test.
    void init() { openWindowInTheCLocale(); }
    void cleanup() { closeWindow(); }

    void keyPositionGeneration();
    void adaptGeneration();
    void generationRefusalsAreStopBoxes();
    void wholeRoadThroughFiles();
    void savedKeyFileNamesItsPicture();
    void decoderReportsFailures_data();
    void decoderReportsFailures();
    void decoderDoesNothingUntilEnabled();
    void savedPictureIsReadBackWithTheKeyValues();
};

// With "Anpassa" off the message goes at the key position: Combo2 is the x (7) and Combo1 keeps
// its default y, which the pixel checks below show to be 5. Stepping 3 is taken off each
// character's code before it is stored as green.
void MainWindowGenerateDecryptTest::keyPositionGeneration() {
    control<QCheckBox>("Anpassa")->setChecked(false);
    control<TextBox>("Text1")->setProgramText("Hej");
    type(lineEditOf("Combo2"), QStringLiteral("7"));
    type(lineEditOf("Stepping"), QStringLiteral("3"));
    // The captions come from the window title during the one generation, in order; the decoy stage
    // appears only with a key position.
    const QStringList seen = generateCollectingCaptions();
    QCOMPARE(seen, (QStringList{"Status: Utför analys", "Status: Analys klar",
                                "Status: Genererar inledningsdata", "Status: Skriver kryptodata",
                                "Status: Genererar villospår", "Status: Väntar"}));
    // The bar's end is one step per canvas pixel plus one, because the decoys fill every pixel the
    // message does not use.
    const auto last = static_cast<float>(kCanvasWidth * kCanvasHeight + 1);
    QVERIFY(control<ProgressBar>("Bar")->progress() == (Progress{0.0f, last, last}));
    QVERIFY(boxes_.shown.empty());
    // Text4 is set to the message length: "Hej" gives 3, the count a reader needs.
    QCOMPARE(fieldText("Text4"), QStringLiteral("3"));
    QVERIFY(decryptReads());
    // The message is kept for the saved picture's check: saving it reads "Hej" back.
    prompt_.answers = {path("bild.png").toStdString()};
    click("SavePicture");
    QVERIFY(boxes_.shown.empty());

    // The pixels are read from the canvas after saving, so they are the generated ones and not a
    // picture read back from the file.
    const Image& canvas = control<PictureBox>("Picture1")->image();
    // Where the message run began; it finished no row.
    QCOMPARE(convert(canvas.pixel(7, 5)).green, 'H' - 3);
    QCOMPARE(convert(canvas.pixel(8, 5)).green, 'e' - 3);
    QCOMPARE(convert(canvas.pixel(9, 5)).green, 'j' - 3);
    // Both corners lie outside the message run, so they differ from white only because decoys were
    // written there.
    QVERIFY(canvas.pixel(0, 0) != kWhite);
    QVERIFY(canvas.pixel(kCanvasWidth - 1, kCanvasHeight - 1) != kWhite);
}

// "Anpassa" is left as the window starts it, which gives adapt mode here: no decoy stage, and both
// key fields are set to 0.
void MainWindowGenerateDecryptTest::adaptGeneration() {
    control<TextBox>("Text1")->setProgramText("Hej");
    const QStringList seen = generateCollectingCaptions();
    QCOMPARE(seen, (QStringList{"Status: Utför analys", "Status: Analys klar",
                                "Status: Skriver kryptodata"}));
    // One progress step per character: three for "Hej", with the bar ending full at 3.
    QVERIFY(control<ProgressBar>("Bar")->progress() == (Progress{0.0f, 3.0f, 3.0f}));
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(boxes_.shown[0].text, std::string("Krypteringsprocess slutförd!"));
    QCOMPARE(boxes_.shown[0].title, std::string("Kvistra"));
    QCOMPARE(boxes_.shown[0].style, MessageBoxStyle::Information);
    QCOMPARE(fieldText("Text4"), QStringLiteral("3"));
    // Adapt mode writes its own key values back into the fields (0, 0), so a key file saved now
    // would match the picture.
    QCOMPARE(fieldText("Combo1"), QStringLiteral("0"));
    QCOMPARE(fieldText("Combo2"), QStringLiteral("0"));
    QVERIFY(decryptReads());

    const Image& canvas = control<PictureBox>("Picture1")->image();
    // No shift is applied, so the green byte is the plain code of 'H'.
    QCOMPARE(convert(canvas.pixel(0, 0)).green, 'H');
    QCOMPARE(canvas.pixel(3, 0), kWhite); // nothing after the message
}

void MainWindowGenerateDecryptTest::generationRefusalsAreStopBoxes() {
    // The first click is made with an empty Text1; Command4 refuses with an error box.
    click("Command4");
    QCOMPARE(boxes_.texts(), std::vector<std::string>{"Du har inte matat in något!"});
    QCOMPARE(boxes_.shown[0].title, std::string("Kvistra"));
    QCOMPARE(boxes_.shown[0].style, MessageBoxStyle::Error);

    // A y-key picked past the height: refused before anything is written.
    boxes_.shown.clear();
    control<QCheckBox>("Anpassa")->setChecked(false);
    control<TextBox>("Text1")->setProgramText("Hej");
    // Index 260 on Combo1, the y field, is a row the canvas does not have.
    control<QComboBox>("Combo1")->setCurrentIndex(260);
    click("Command4");
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(boxes_.shown[0].style, MessageBoxStyle::Error);
    QCOMPARE(boxes_.shown[0].title, std::string("Kvistra"));
    // decryptReads() is false after a refusal, and the canvas corner is still white: nothing was
    // written.
    QVERIFY(!decryptReads());
    QCOMPARE(control<PictureBox>("Picture1")->image().pixel(0, 0), kWhite);
    QCOMPARE(window_->windowTitle(), QStringLiteral("Status: Väntar"));

    // A fractional shift is taken by the field but refused before anything is written,
    // with key position and in adapt mode alike.
    for (const bool adapt : {false, true}) {
        boxes_.shown.clear();
        control<QCheckBox>("Anpassa")->setChecked(adapt);
        control<QComboBox>("Combo1")->setCurrentIndex(5);
        // Typing "0.5" raises no box yet; the shift is checked only when Command4 runs.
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
        // The refused value stays in the field, and Text4 stays empty because no length was
        // recorded.
        QCOMPARE(fieldText("Stepping"), QStringLiteral("0.5"));
        QCOMPARE(fieldText("Text4"), QString());
    }
}

// "Spara nyckelfil" names the picture on the canvas, as the command line's key files
// do: the tool reads the saved picture with it, and refuses another one.
void MainWindowGenerateDecryptTest::savedKeyFileNamesItsPicture() {
    control<QCheckBox>("Anpassa")->setChecked(false);
    QTest::keyClicks(control<TextBox>("Text1"), QStringLiteral("Vid bron"));
    // Combo1 is the y (3) and Combo2 the x (7), so the message begins at pixel (7, 3), the pixel
    // changed below.
    type(lineEditOf("Combo1"), QStringLiteral("3"));
    type(lineEditOf("Combo2"), QStringLiteral("7"));
    click("Command4");
    prompt_.answers = {path("bild.bmp").toStdString()};
    click("SavePicture");
    prompt_.answers = {path("nyckel.txt").toStdString()};
    trigger("mnuSaveKeyFile");
    QVERIFY(boxes_.shown.empty());
    // The key file ends with a "kontroll" line after the values; the command line uses that check
    // to tell pictures apart.
    QVERIFY(fileBytes(path("nyckel.txt")).contains("\r\nkontroll "));

    Image other = control<PictureBox>("Picture1")->image();
    const ColourChannels first = convert(other.pixel(7, 3));
    // Only red changes, by one and wrapping at 256, so the green bytes of the message are
    // untouched; the key file still has to refuse this picture.
    other.setPixel(7, 3, colourOf((first.red + 1) % 256, first.green, first.blue));
    QVERIFY(savePicture(path("annan.bmp").toStdString(), other).ok());
    for (const char* name : {"bild.bmp", "annan.bmp"}) {
        QProcess cli;
        // KVISTRA_CLI is the command-line program's path, given at build time; it reads each saved
        // picture with the key file saved from the window.
        cli.start(QString::fromUtf8(KVISTRA_CLI), {QStringLiteral("reveal"), path(name),
                                                   QStringLiteral("--key"), path("nyckel.txt")});
        QVERIFY(cli.waitForFinished(30000));
        const bool own = std::string(name) == "bild.bmp";
        // The own picture exits 0 and prints the message with a newline; the other exits 1, prints
        // nothing and names the mismatch on stderr.
        QCOMPARE(cli.exitCode(), own ? 0 : 1);
        QCOMPARE(cli.readAllStandardOutput(), own ? QByteArray("Vid bron\n") : QByteArray());
        QCOMPARE(cli.readAllStandardError().contains("hör inte till bilden"), !own);
    }
}

void MainWindowGenerateDecryptTest::wholeRoadThroughFiles() {
    control<QCheckBox>("Anpassa")->setChecked(false);
    auto* input = control<TextBox>("Text1");
    // Return in the text box becomes "\r\n" in the program text, so the message is 3 + 2 + 7 = 12
    // characters, the reading length typed below.
    QTest::keyClicks(input, QStringLiteral("Hej"));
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
    prompt_.answers = {path("nyckel").toStdString()};
    trigger("mnuSaveKeyFile");
    QVERIFY(boxes_.shown.empty());
    // The values, then the check of the pixels they read, as the command line writes it.
    const std::string check = runCheckOf(control<PictureBox>("Picture1")->image(), 34, 12, 12);
    // The key file lists Combo1 (y 12), Combo2 (x 34), the shift 4 and the length 12, one per line
    // with CRLF.
    QCOMPARE(fileBytes(path("nyckel.txt")),
             QByteArray::fromStdString("12\r\n34\r\n4\r\n12\r\nkontroll " + check + "\r\n"));
    // The next key dialog offers the name actually written, with its added ".txt".
    QCOMPARE(keyDialogOffers(), path("nyckel.txt").toStdString());
    QVERIFY(QFile::exists(path("bild.bmp")));

    click("Command1"); // Rensa allt
    QCOMPARE(boxText("Text1"), std::string());
    QCOMPARE(control<PictureBox>("Picture1")->image().pixel(40, 12), kWhite);
    // The fields are set to other values after "Rensa allt", so only the opened key file can bring
    // back 12, 34, 4 and 12.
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
    QCOMPARE(boxText("Text2"), message);
    const auto* list = control<ListBox>("List1");
    // The list has one line per character read: the green value after the shift, then the
    // character.
    QCOMPARE(list->count(), 12);
    // 'H' has code 72; the stored green is 72 − 4 = 68.
    QCOMPARE(list->line(0), QStringLiteral("68 - H"));
    QCOMPARE(list->line(3), QStringLiteral("9 - \u240D")); // CR, shifted down by 4
    QVERIFY(control<ProgressBar>("Bar")->progress() == (Progress{0.0f, 12.0f, 12.0f}));
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    // The pattern accepts the seconds in any number form: point or comma decimals and exponents.
    QVERIFY(QString::fromStdString(boxes_.shown[0].text)
                .contains(QRegularExpression("^Det tog [0-9.,Ee+-]+ sekunder att dekryptera "
                                             "meddelandet$")));
    QCOMPARE(boxes_.shown[0].title, std::string("Kvistra"));
    // Style 0 is compared as a plain number rather than a named MessageBoxStyle.
    QCOMPARE(boxes_.shown[0].style, 0);
}

void MainWindowGenerateDecryptTest::decoderReportsFailures_data() {
    QTest::addColumn<QString>("shift");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("message");

    // A white canvas: every green byte is 255.
    const QString check = QStringLiteral("\r\nKontrollera att nyckel-x, nyckel-y, förskjutningen "
                                         "och inläsningslängden hör till den här bilden.");
    // Green 255 with shift 1 gives code 256, past 255: error 5, naming the first character and its
    // pixel (5, 5), the default key position.
    QTest::newRow("code above 255")
        << "1"
        << "1"
        << "Följande fel uppstod: Tecken nummer 1 (bildpunkt 5, 5) kunde inte läsas: det gröna "
           "värdet 255 med förskjutningen 1 ger ingen teckenkod mellan 0 och 255." +
               check + "\r\nFelkod: 5";
    // 40000 does not fit a signed 16-bit length (at most 32767), so the reading is refused as
    // error 6 before any pixel is read.
    QTest::newRow("reading length beyond 16 bits")
        << "0"
        << "40000"
        << "Följande fel uppstod: Inläsningslängden \"40000\" ligger utanför -32768 till 32767." +
               check + "\r\nFelkod: 6";
}

void MainWindowGenerateDecryptTest::decoderReportsFailures() {
    QFETCH(QString, shift);
    QFETCH(QString, length);
    QFETCH(QString, message);

    // A white picture of the canvas's size, opened so that "Dekryptera" reads.
    QVERIFY(savePicture(path("vit.bmp").toStdString(), Image(kCanvasWidth, kCanvasHeight)).ok());
    prompt_.answers = {path("vit.bmp").toStdString()};
    click("OpenPicture");
    type(lineEditOf("Stepping"), shift);
    type(lineEditOf("Text4"), length);
    QVERIFY(boxes_.shown.empty());
    click("Command2");
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(boxes_.shown[0].text), message);
    QCOMPARE(boxes_.shown[0].title, std::string("Kvistra"));
    QCOMPARE(boxes_.shown[0].style, 0);
    // After a failed reading the title stays on the decrypting status instead of going back to
    // "Väntar".
    QCOMPARE(window_->windowTitle(), QStringLiteral("Status: Dekrypterar"));
}

// No picture is opened here, so "Dekryptera" is not yet enabled. The click leaves the output text,
// the title and the list as they were.
void MainWindowGenerateDecryptTest::decoderDoesNothingUntilEnabled() {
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

void MainWindowGenerateDecryptTest::savedPictureIsReadBackWithTheKeyValues() {
    control<QCheckBox>("Anpassa")->setChecked(false);
    // generate("Hej") writes at the key position, with a length of 3 in Text4.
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
    // The scripted answer cancels the question "Rensa allt" asks; that one box shows the picture
    // is still counted as unsaved, and Text1 keeps "Hej".
    boxes_.answers = {MessageBoxAnswer::Cancel};
    click("Command1");
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QCOMPARE(boxText("Text1"), std::string("Hej"));

    // A picture opened, not generated, is only compared pixel for pixel.
    boxes_.shown.clear();
    // A picture read from a file has no generation to check against, so saving it raises no box
    // whatever the key fields say.
    prompt_.answers = {path("bild.png").toStdString()};
    click("OpenPicture");
    prompt_.answers = {path("bild3.bmp").toStdString()};
    click("SavePicture");
    QVERIFY(boxes_.shown.empty());
}

QTEST_MAIN(MainWindowGenerateDecryptTest)
#include "MainWindowGenerateDecryptTest.moc"
