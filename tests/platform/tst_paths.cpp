/*
 * Checks which folder the program takes for its data and what names it runs under. Before each
 * test init points the desktop's data folder at a temporary one and resets the program's own
 * setting, so the tests start alike. They then compare what userDataFolder answers with the
 * folders laid out beforehand.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Where the program keeps the files it writes: the desktop's data folder,
// pointed at a temporary folder here.
class tst_Paths : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        paths::setUserDataFolder(QString());
        paths::setProgramNames();
    }

    void dataFolderHasOneLevel()
    {
        QCOMPARE(QCoreApplication::organizationName(), QString());
        QCOMPARE(paths::userDataFolder(), m_home.path() + QStringLiteral("/Quillary"));
        QVERIFY(QFileInfo(m_home.path() + QStringLiteral("/Quillary")).isDir());
        // Settings keep a name of their own without an organisation.
        QCOMPARE(paths::settingsOrganization(), QStringLiteral("Quillary"));
    }

    void earlierFolderStaysInUse_data()
    {
        QTest::addColumn<QStringList>("files");  // under the data folder of the desktop
        QTest::addColumn<QString>("expected");   // below it
        QTest::newRow("only the earlier folder")
            << QStringList{QStringLiteral("Quillary/Quillary/Companies12.db")} << "Quillary/Quillary";
        QTest::newRow("earlier folder empty") << QStringList{QStringLiteral("Quillary/Quillary/")} << "Quillary";
        QTest::newRow("new folder in use beside it")
            << QStringList{QStringLiteral("Quillary/Quillary/Companies12.db"), QStringLiteral("Quillary/Companies12.db")}
            << "Quillary";
        QTest::newRow("nothing yet") << QStringList{} << "Quillary";
    }
    void earlierFolderStaysInUse()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        // Each row gets a home of its own: m_home lasts for the whole class, and a folder left by
        // one row would decide the answer of the next.
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        for (const QString& f : files) {
            const QString path = home.filePath(f);
            // A name ending in a slash makes its folder only, as QFileInfo's path is the part
            // before the last slash. Quillary/Quillary/ gives an empty folder,
            // Quillary/Quillary/Companies12.db the same folder with an empty file in it.
            QDir().mkpath(QFileInfo(path).path());
            if (!f.endsWith(QLatin1Char('/'))) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        QCOMPARE(paths::userDataFolder(), home.path() + QLatin1Char('/') + expected);
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(tst_Paths)
#include "tst_paths.moc"
