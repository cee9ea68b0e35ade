/*
 * Starts the splash screen in a temporary program folder and checks which picture it shows, which
 * message boxes come up and what its timer tick does. Each test sets the program folder before
 * StartUp, because the picture is looked for there, and has a message recorder in place by then to
 * catch errors. The tick is called directly, so no test waits for the timer. The splash screen
 * deletes itself after closing, so the tests hold it in a QPointer and flush deferred deletes to
 * see it go.
 */
#include "app/windows/frmSplash.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QBuffer>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {

// Encodes a one-colour picture in memory. Only its size matters, as that is how a test recognises
// which picture was loaded.
QByteArray pictureBytes(QSize size, const char* format)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

// Deferred deletes normally wait for the event loop, which these tests don't enter. A null
// receiver delivers them for all objects at once, so a QPointer can be checked straight
// afterwards.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class tst_frmSplash : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every test function and data row, failed ones included, so the path
    // of a removed temporary folder never reaches the next one.
    void cleanup() { paths::setProgramFolder({}); }

    // Where the splash picture comes from: Package.db's first Develop row,
    // else 2.jpg. Sizes tell the pictures apart: the stored one is 20 x 20,
    // 2.jpg 10 x 10, the built-in one 500 x 317.
    void pictureSource_data()
    {
        QTest::addColumn<QString>("package"); // "", "picture", "null", "empty", "garbage", "no table"
        QTest::addColumn<QString>("jpg");     // "", "picture", "garbage"
        QTest::addColumn<int>("source");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QString>("message");
        const int builtIn = int(PictureSource::BuiltIn);
        const int stored = int(PictureSource::Stored);
        const int file = int(PictureSource::File);
        QTest::newRow("neither") << "" << "" << builtIn << QSize(500, 317) << "";
        QTest::newRow("2.jpg only") << "" << "picture" << file << QSize(10, 10) << "";
        QTest::newRow("stored picture first") << "picture" << "picture" << stored << QSize(20, 20) << "";
        // An empty table falls through to 2.jpg, whereas a row with a null or unreadable picture,
        // or a missing table, does not.
        QTest::newRow("no Develop row: 2.jpg") << "empty" << "picture" << file << QSize(10, 10) << "";
        QTest::newRow("null picture keeps the built-in one") << "null" << "picture" << builtIn << QSize(500, 317) << "";
        QTest::newRow("stored bytes that are no picture") << "garbage" << "picture" << builtIn << QSize(500, 317)
                                                          << "";
        QTest::newRow("no Develop table") << "no table" << "picture" << builtIn << QSize(500, 317) << "Develop";
        QTest::newRow("2.jpg that is no picture") << "" << "garbage" << builtIn << QSize(500, 317)
                                                  << "481 Invalid picture";
    }
    void pictureSource()
    {
        QFETCH(QString, package);
        QFETCH(QString, jpg);
        QFETCH(QString, message);
        QTemporaryDir folder;
        paths::setProgramFolder(folder.path());
        if (!jpg.isEmpty()) {
            QFile f(folder.filePath(QStringLiteral("2.jpg")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(jpg == QLatin1String("picture") ? pictureBytes(QSize(10, 10), "JPG") : QByteArray("not a picture"));
        }
        if (!package.isEmpty()) {
            const QString c = QStringLiteral("packagefixture");
            db::open(c, folder.filePath(kPackageDbName), true);
            if (package != QLatin1String("no table"))
                db::exec(c, QStringLiteral("CREATE TABLE Develop (SplashPicture BLOB, MainPicture BLOB)"));
            else
                db::exec(c, QStringLiteral("CREATE TABLE Other (x)"));
            if (package == QLatin1String("picture"))
                db::exec(c, QStringLiteral("INSERT INTO Develop (SplashPicture, MainPicture) VALUES (?, ?)"),
                    {pictureBytes(QSize(20, 20), "PNG"), pictureBytes(QSize(30, 30), "PNG")});
            // SplashPicture is left out and so becomes null. MainPicture is 30 x 30, so the
            // expected 500 x 317 shows that neither it nor the 10 x 10 2.jpg stood in.
            if (package == QLatin1String("null"))
                db::exec(c, QStringLiteral("INSERT INTO Develop (MainPicture) VALUES (?)"),
                    {pictureBytes(QSize(30, 30), "PNG")});
            if (package == QLatin1String("garbage"))
                db::exec(c, QStringLiteral("INSERT INTO Develop (SplashPicture) VALUES (?)"), {QByteArray("junk")});
            // The fixture's connection is closed before StartUp, which has to open the file for
            // itself.
            db::close(c);
        }
        testing::MessageRecorder boxes;
        // No main window function is needed, as the splash screen is closed before a tick can
        // come.
        QPointer<frmSplash> splash = frmSplash::StartUp({});
        QVERIFY(splash);
        QTEST(int(splash->pictureSource()), "source");
        QTEST(splash->picture().size(), "shown");
        // Reported or not, the splash screen shows and its timer runs.
        QVERIFY(splash->isVisible());
        QVERIFY(splash->Timer1()->isActive());
        QCOMPARE(splash->Timer1()->interval(), 1500);
        if (message.isEmpty()) {
            QVERIFY(boxes.shown().isEmpty());
        } else {
            QCOMPARE(boxes.shown().size(), 1);
            // With a garbage 2.jpg the text holds "481 Invalid picture", which also fits the
            // pattern below: digits, a blank, then a non-blank.
            QVERIFY2(boxes.lastText().contains(message), qPrintable(boxes.lastText()));
            // The number, one blank, the description.
            QVERIFY(QRegularExpression(QStringLiteral("^-?\\d+ \\S")).match(boxes.lastText()).hasMatch());
        }
        QVERIFY(!db::isOpen(db::PackageDatabase));
        splash->close();
        flushDeletes();
    }

    // The tick: the main window shows, the splash screen goes, the timer
    // never ticks again.
    void timerOpensTheMainWindow()
    {
        QTemporaryDir folder;
        paths::setProgramFolder(folder.path());
        testing::MessageRecorder boxes;
        QWidget* made = nullptr;
        QPointer<frmSplash> splash = frmSplash::StartUp([&made] {
            made = new QWidget;
            // Lets the close at the end of the test free the window, which nothing else here owns.
            made->setAttribute(Qt::WA_DeleteOnClose);
            return made;
        });
        QSignalSpy shown(splash.data(), &frmSplash::mainWindowShown);
        splash->Timer1_Timer();
        QVERIFY(made);
        QVERIFY(made->isVisible());
        QCOMPARE(shown.size(), 1);
        // Must come before the flush, after which the pointer is null.
        QVERIFY(!splash->isVisible());
        flushDeletes();
        QVERIFY(!splash); // unloaded
        QVERIFY(boxes.shown().isEmpty());
        made->close();
    }

    // A main window that fails to load is reported; the splash screen still goes.
    void timerReportsItsErrors()
    {
        QTemporaryDir folder;
        paths::setProgramFolder(folder.path());
        testing::MessageRecorder boxes;
        QPointer<frmSplash> splash =
            frmSplash::StartUp([]() -> QWidget* { throw std::runtime_error("the main window failed"); });
        // The exception has to be caught inside the tick; if it escaped, the checks below would
        // not be reached.
        splash->Timer1_Timer();
        QVERIFY(!splash->Timer1()->isActive());
        QCOMPARE(boxes.shown().size(), 1);
        // An exception without a number of its own is reported as 0, with a carriage return before
        // its text.
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : 0\rthe main window failed")));
        flushDeletes();
        QVERIFY(!splash);
    }
};

QTEST_MAIN(tst_frmSplash)
#include "tst_frmsplash.moc"
