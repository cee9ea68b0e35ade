// The files of a case: an attachment opens only when its file is there, and
// only through the desktop's opener; photos and previews read pictures only.

#include "cases/CaseFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace cases;

// Before each test init writes a real picture and a text file with a picture's name into one
// shared folder, and installs an opener that only records. The tests then compare what the file
// functions return with what reached that opener. The opener is global to the program, so every
// test has to leave it reset.
class TestCaseFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    // The recording opener captures this, so it must not stay installed after the test object is
    // gone.
    void cleanup() { setFileOpener({}); }
    void opensExistingFilesOnly_data();
    void opensExistingFilesOnly();
    void picturesOnly();
    void photoToolTips();

private:
    QTemporaryDir m_dir;
    QList<QUrl> m_opened;
    QString m_picture;
    QString m_text;
};

void TestCaseFiles::init()
{
    m_opened.clear();
    // Reporting success without starting anything lets a test tell a refused path from an opened
    // one by the size of m_opened.
    setFileOpener([this](const QUrl& url) {
        m_opened << url;
        return true;
    });
    m_picture = m_dir.filePath(QStringLiteral("photo.png"));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(m_picture));
    // A text file whose name claims a picture.
    m_text = m_dir.filePath(QStringLiteral("notes.jpg"));
    QFile f(m_text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // These bytes are no image, so a check that trusts the file extension would fail picturesOnly.
    f.write("calc.exe & del *.*\n");
}

void TestCaseFiles::opensExistingFilesOnly_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("opened");
    QTest::newRow("existing file") << "picture" << true;
    // An empty key matches no branch in the test, so the path stays empty.
    QTest::newRow("empty path") << "" << false;
    QTest::newRow("missing file") << "missing" << false;
    QTest::newRow("a folder") << "folder" << false;
    // The text contains the path of an existing file, but taken whole it names no file and has to
    // be refused.
    QTest::newRow("a command line") << "command" << false;
}

void TestCaseFiles::opensExistingFilesOnly()
{
    QFETCH(QString, which);
    QFETCH(bool, opened);
    QString path;
    if (which == QLatin1String("picture"))
        path = m_picture;
    else if (which == QLatin1String("missing"))
        path = m_dir.filePath(QStringLiteral("gone.pdf"));
    else if (which == QLatin1String("folder"))
        path = m_dir.path();
    else if (which == QLatin1String("command"))
        path = QStringLiteral("cmd /c del ") + m_picture;
    QCOMPARE(OpenAttachment(path), opened);
    // The count is checked beside the result because a refusal must come before the opener is
    // called, not after.
    QCOMPARE(m_opened.size(), opened ? 1 : 0);
    if (opened) {
        QVERIFY(m_opened.first().isLocalFile());
        QCOMPARE(m_opened.first().toLocalFile(), QFileInfo(m_picture).absoluteFilePath());
    }
}

void TestCaseFiles::picturesOnly()
{
    const QImage picture = LoadPicture(m_picture);
    QCOMPARE(picture.size(), QSize(8, 6));
    // Unreadable content, a missing file and an empty path all end in a null image, so a caller
    // needs just one check.
    QVERIFY(LoadPicture(m_text).isNull());
    QVERIFY(LoadPicture(m_dir.filePath(QStringLiteral("gone.png"))).isNull());
    QVERIFY(LoadPicture(QString()).isNull());
}

void TestCaseFiles::photoToolTips()
{
    QCOMPARE(PhotoToolTip(QString()), QStringLiteral("No Picture has been selected, Double Click here to select"));
    QCOMPARE(PhotoToolTip(QStringLiteral("/p/a.jpg")), QStringLiteral("Picture located at : /p/a.jpg"));
}

QTEST_MAIN(TestCaseFiles)
#include "tst_casefiles.moc"
