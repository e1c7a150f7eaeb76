// SPDX-License-Identifier: GPL-3.0-or-later
// Long jobs of the main window on worker threads: the event loop goes on answering,
// "Avbryt" leaves everything as it was, and the key fields take the whole picture.
#include "FileBytes.h"
#include "MainWindowFixture.h"
#include "core/Image.h"
#include "io/PictureFile.h"
#include "toolkit/PictureBox.h"
#include "toolkit/TextBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

using namespace kvistra;
using namespace kvistra::test;

namespace {

// The longest time the event loop went without running a 1 ms timer.
class StallMeter {
public:
    StallMeter() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longestMs_ = std::max(longestMs_, sinceTick_.elapsed());
            sinceTick_.restart();
        });
        timer_.start(1);
        sinceTick_.start();
    }
    qint64 longestMs() const { return longestMs_; }

private:
    QTimer timer_;
    QElapsedTimer sinceTick_;
    qint64 longestMs_ = 0;
};

Colour colourOf(int red, int green, int blue) {
    return red + 256 * green + 65536 * blue;
}

} // namespace

class WindowJobsTest : public QObject, private MainWindowFixture {
    Q_OBJECT

private slots:
    void init() {
        QLocale::setDefault(QLocale::c());
        openWindow();
    }
    void cleanup() { closeWindow(); }

    void bigPictureJobsLeaveTheEventLoopAnswering();
    void stoppedJobLeavesEverythingAsItWas_data();
    void stoppedJobLeavesEverythingAsItWas();
    void keyFileFitsTheOpenedPictureNotTheCanvas();

private:
    template <class T> T* control(const char* name) const {
        return childOf<T>(window_.get(), name);
    }
    void keyPosition(const char* y, const char* x) {
        control<QComboBox>("Combo1")->setEditText(QLatin1String(y));
        control<QComboBox>("Combo2")->setEditText(QLatin1String(x));
    }
};

void WindowJobsTest::bigPictureJobsLeaveTheEventLoopAnswering() {
    auto* canvas = control<PictureBox>("Picture1");
    canvas->setAutoSize(true);
    canvas->setPicture(Image(4000, 3000));
    control<TextBox>("Text1")->setProgramText("Hej");
    control<QCheckBox>("Anpassa")->setChecked(false);
    keyPosition("1500", "2345");
    prompt_.answers = {path("bild.png").toStdString()};

    const StallMeter meter;
    for (const char* command : {"Command4", "SavePicture", "Command2"}) {
        clickAndFinish(command);
    }
    // Generous for a loaded machine: the bench holds the goal of 50 ms.
    QVERIFY2(meter.longestMs() < 500, qPrintable(QString::number(meter.longestMs())));
    QCOMPARE(control<TextBox>("Text2")->programText(), std::string("Hej"));
    // Random pixels are stored uncompressed, as the command line stores them.
    QVERIFY(QFileInfo(path("bild.png")).size() >= qint64{4000} * 3000 * 3);
}

void WindowJobsTest::stoppedJobLeavesEverythingAsItWas_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("generate, Avbryt") << "Command4" << false;
    QTest::newRow("generate, Esc") << "Command4" << true;
    QTest::newRow("save, Avbryt") << "SavePicture" << false;
    QTest::newRow("open, Esc") << "OpenPicture" << true;
}

void WindowJobsTest::stoppedJobLeavesEverythingAsItWas() {
    QFETCH(QString, command);
    QFETCH(bool, byEscape);
    auto* canvas = control<PictureBox>("Picture1");
    canvas->setAutoSize(true);
    canvas->setPicture(Image(4000, 3000, colourOf(1, 2, 3)));
    control<TextBox>("Text1")->setProgramText("Hej");
    control<QCheckBox>("Anpassa")->setChecked(false);
    keyPosition("1500", "2345");
    // A file for "öppna bild", and one "spara bild" would replace.
    QVERIFY(savePicture(path("bild.png").toStdString(), Image(3000, 2000)));
    const QByteArray file = fileBytes(path("bild.png"));
    prompt_.answers = {path("bild.png").toStdString()};
    const Image before = canvas->image();
    const QString caption = window_->windowTitle();
    const QString length = control<QLineEdit>("Text4")->text();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));

    auto* stop = control<QPushButton>("cancelJob");
    control<QPushButton>(qPrintable(command))->click();
    QVERIFY(!stop->isHidden());
    QCOMPARE(stop->accessibleName(), QStringLiteral("Avbryt"));
    QVERIFY(!control<QPushButton>("Command4")->isEnabled());
    if (byEscape) {
        QTest::keyClick(window_.get(), Qt::Key_Escape);
    } else {
        stop->click();
    }

    QVERIFY(stop->isHidden());
    QVERIFY(control<QPushButton>("Command4")->isEnabled());
    // The stopped worker ends on its own: nothing of it shows.
    QTest::qWait(100);
    QVERIFY(canvas->image() == before);
    QCOMPARE(window_->windowTitle(), caption);
    QCOMPARE(control<QLineEdit>("Text4")->text(), length);
    QVERIFY(boxes_.shown.empty());
    // Nothing is left behind once it has ended: a stopped save may still be writing
    // its temporary file when the window is back, so the window's end joins it first.
    window_.reset();
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{QStringLiteral("bild.png")});
    QCOMPARE(fileBytes(path("bild.png")), file);
}

void WindowJobsTest::keyFileFitsTheOpenedPictureNotTheCanvas() {
    // Larger than the canvas, which shows only its top-left part.
    Image picture(4000, 3000);
    picture.setPixel(10, 2345, colourOf(1, 72, 3));
    QVERIFY(savePicture(path("stor.png").toStdString(), picture));
    writeBytes(path("nyckel.txt"), QByteArray("2345\r\n10\r\n0\r\n1\r\n"));
    writeBytes(path("utanför.txt"), QByteArray("3001\r\n10\r\n0\r\n1\r\n"));
    prompt_.answers = {path("stor.png").toStdString(), path("nyckel.txt").toStdString(),
                       path("utanför.txt").toStdString()};
    clickAndFinish("OpenPicture");
    QCOMPARE(control<PictureBox>("Picture1")->scaleHeight(), 253);

    control<QAction>("mnuOpenKeyFile")->trigger();
    QVERIFY(boxes_.shown.empty());
    QCOMPARE(control<QComboBox>("Combo1")->currentText(), QStringLiteral("2345"));
    clickAndFinish("Command2");
    QCOMPARE(control<TextBox>("Text2")->programText(), std::string("H"));

    // Beyond the picture: refused with the picture's own limit.
    boxes_.shown.clear();
    control<QAction>("mnuOpenKeyFile")->trigger();
    QCOMPARE(boxes_.shown.size(), std::size_t{1});
    QVERIFY2(boxes_.shown[0].text.find("under 3000") != std::string::npos,
             boxes_.shown[0].text.c_str());
    QCOMPARE(control<QComboBox>("Combo1")->currentText(), QStringLiteral("2345"));
}

QTEST_MAIN(WindowJobsTest)
#include "WindowJobsTest.moc"
