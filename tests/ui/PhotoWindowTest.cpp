// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileBytes.h"
#include "MainWindowDriver.h"
#include "core/Image.h"
#include "io/PictureFile.h"
#include "words/MessageCatalogue.h"

#include <QFile>
#include <QTest>
#include <random>

using namespace kvistra;
using kvistra::test::fileBytes;
using kvistra::test::writeBytes;

// The Foto menu's commands, through the dialogs a user answers.
class PhotoWindowTest : public QObject, private kvistra::test::MainWindowDriver {
    Q_OBJECT

private slots:
    void init() { openWindowInTheCLocale(); }
    void cleanup() { closeWindow(); }

    void aTextGoesIntoAPhotoAndComesBackUnderDecryptedData();
    void aFileComesBackWhereTheUserSavesIt();
    void aWrongPassphraseIsOneMessageAndChangesNothing();

private:
    // A photo-like PNG in the test's folder.
    std::string cover(const char* name);
    std::string message(MessageId id, std::vector<std::string> args = {}) const {
        return describe({id, std::move(args)}).text;
    }
};

std::string PhotoWindowTest::cover(const char* name) {
    Image image(320, 240);
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, 7.0);
    const auto channel = [&](double base) {
        return static_cast<int>(std::clamp(base + noise(random), 0.0, 255.0));
    };
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            image.setPixel(x, y, colourOf(channel(50 + x / 3), channel(80 + y / 3), channel(150)));
        }
    }
    const std::string path = this->path(name).toStdString();
    if (!savePicture(path, image)) {
        qFatal("no cover");
    }
    return path;
}

void PhotoWindowTest::aTextGoesIntoAPhotoAndComesBackUnderDecryptedData() {
    const std::string photo = cover("foto.png");
    const std::string hidden = path("bild.png").toStdString();
    // The text mixes non-ASCII letters and a CRLF line break, so the round trip is checked byte
    // for byte, and text.size() counts UTF-8 bytes: each "ö" adds two to the length the message
    // reports.
    const std::string text = "Möt mig vid bron\r\nklockan sex";
    control<TextBox>("Text1")->setProgramText(text);
    // Prompt answers are used in order: first the cover picture to open, then where the picture
    // holding the text is written.
    prompt_.answers = {photo, hidden};
    // Hiding asks for the passphrase twice, so the answer gives both the passphrase and its
    // repetition.
    passphrases_.answers = {{"lösenfras", "lösenfras"}};
    trigger("photoHideText");
    finishJobs();
    // One entry for each passphrase request, true when the request also asked for a repetition.
    QCOMPARE(passphrases_.asked, std::vector<bool>{true});
    QVERIFY(QFile::exists(QString::fromStdString(hidden)));
    QCOMPARE(boxes_.texts().back(),
             message(MessageId::PhotoHidden, {hidden, std::to_string(text.size())}));

    prompt_.answers = {hidden};
    // Reading asks only once, so the repetition is left empty.
    passphrases_.answers = {{"lösenfras", ""}};
    trigger("photoRead");
    finishJobs();
    QCOMPARE(boxText("Text2"), text);
}

void PhotoWindowTest::aFileComesBackWhereTheUserSavesIt() {
    const std::string photo = cover("foto.png");
    const std::string hidden = path("bild.png").toStdString();
    const std::string letter = path("brev.pdf").toStdString();
    // The explicit size keeps the embedded zero byte: "%PDF" is 4 bytes, the zero 1, and "binärt"
    // 7, because "ä" takes two UTF-8 bytes.
    const QByteArray bytes("%PDF\0binärt", 12);
    writeBytes(QString::fromStdString(letter), bytes);
    // Hiding a file asks for three paths, in this order: the file to hide, the cover, and the
    // output picture.
    prompt_.answers = {letter, photo, hidden};
    passphrases_.answers = {{"p", "p"}};
    trigger("photoHideFile");
    finishJobs();

    const std::string saved = path("sparad.pdf").toStdString();
    prompt_.answers = {hidden, saved};
    // Cleared so that back() refers to the save dialog of this read, not to a dialog from hiding.
    prompt_.asked.clear();
    passphrases_.answers = {{"p", ""}};
    trigger("photoRead");
    finishJobs();
    // The save dialog proposes the hidden file's own name, so the name was stored in the picture
    // along with the bytes.
    QCOMPARE(prompt_.asked.back().suggestedName, std::string("brev.pdf"));
    QCOMPARE(fileBytes(QString::fromStdString(saved)), bytes);
    QCOMPARE(boxes_.texts().back(), message(MessageId::PhotoFileRevealed, {saved}));
}

void PhotoWindowTest::aWrongPassphraseIsOneMessageAndChangesNothing() {
    const std::string photo = cover("foto.png");
    const std::string hidden = path("bild.png").toStdString();
    control<TextBox>("Text1")->setProgramText("hemligt");
    prompt_.answers = {photo, hidden};
    passphrases_.answers = {{"rätt", "rätt"}};
    trigger("photoHideText");
    finishJobs();
    // Set before reading, so the last check shows that failed reads leave it untouched.
    control<TextBox>("Text2")->setProgramText("som förut");
    // The hidden picture opened with the wrong passphrase and the plain cover must give the same
    // message, so the two cases look alike to the user.
    for (const std::string& picture : {hidden, photo}) {
        prompt_.answers = {picture};
        passphrases_.answers = {{"fel", ""}};
        trigger("photoRead");
        finishJobs();
        QCOMPARE(boxes_.texts().back(), message(MessageId::PhotoNothingFound));
    }
    QCOMPARE(boxText("Text2"), std::string("som förut"));
}

QTEST_MAIN(PhotoWindowTest)
#include "PhotoWindowTest.moc"
