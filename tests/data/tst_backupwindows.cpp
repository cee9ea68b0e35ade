#include "common/TestSupport.h"
#include "CompanyFixtures.h"

#include "data/Backup.h"
#include "data/windows/frmBackup.h"
#include "data/windows/frmRestore.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using fixtures::control;

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class tst_BackupWindows : public QObject {
    Q_OBJECT
private slots:
    void backupThenRestoreThroughTheWindows()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        fixtures::makeCompanyDb(a);
        fixtures::makeCompanyDb(b);
        {
            db::open(QStringLiteral("m"), paths::join(a, kCompanyDbName));
            db::exec(QStringLiteral("m"), QStringLiteral("INSERT INTO Unit (UnitID, UnitName) VALUES (77, 'Box')"));
            db::close(QStringLiteral("m"));
        }
        const QByteArray original = readAll(paths::join(a, kCompanyDbName));

        // The window closes (and deletes) itself at the end.
        QPointer<frmBackup> bw = new frmBackup;
        frmBackup& w = *bw;
        w.show();
        // Nothing chosen: the folder first, then the company.
        QTest::mouseClick(control<QPushButton>(&w, "cmdCreateBackup"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Select Backup File Path and then Click Create Backup Button..."));
        control<QLineEdit>(&w, "txtPath")->setText(env.dataFolder());
        QTest::mouseClick(control<QPushButton>(&w, "cmdCreateBackup"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Select Company to backup"));
        // As the chooser writes them.
        control<QLineEdit>(&w, "txtCompanyID")->setText(QStringLiteral("3"));
        control<QLineEdit>(&w, "txtCompanyName")->setText(QStringLiteral("Star Finance"));
        control<QLineEdit>(&w, "txtCompany")->setText(a);
        QSignalSpy done(&w, &frmBackup::finished);
        // The bar stands at 100 % when the backup says it is done.
        int barAtMessage = -1;
        boxes.onShown([&](const msg::Shown&) {
            if (bw)
                barAtMessage = control<QProgressBar>(bw, "ProgressBar1")->value();
        });
        QTest::mouseClick(control<QPushButton>(&w, "cmdCreateBackup"), Qt::LeftButton);
        QVERIFY(w.running());
        QVERIFY(!control<QPushButton>(&w, "Command1")->isEnabled());
        QVERIFY(!w.confirmClose());
        QVERIFY(done.wait(20000));
        QTRY_VERIFY(bw.isNull());
        const QString file = env.path(QStringLiteral("3_Star Finance_Backup.bk"));
        QVERIFY(QFileInfo(file).isFile());
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Your database is now Backed up and saved.")));
        QCOMPARE(barAtMessage, 100);
        boxes.onShown({});

        QPointer<frmRestore> rw = new frmRestore;
        frmRestore& r = *rw;
        r.show();
        QTest::mouseClick(control<QPushButton>(&r, "cmdRestore"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Select Company to restore"));
        control<QLineEdit>(&r, "txtCompany")->setText(b);
        control<QLineEdit>(&r, "txtCompanyName")->setText(QStringLiteral("Other"));
        QTest::mouseClick(control<QPushButton>(&r, "cmdRestore"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Select Backup File Path and then Click Restore Button..."));
        control<QLineEdit>(&r, "txtFile")->setText(file);
        // No: nothing happens.
        boxes.answer(msg::Answer::No);
        QTest::mouseClick(control<QPushButton>(&r, "cmdRestore"), Qt::LeftButton);
        QVERIFY(boxes.lastText().contains(b));
        QVERIFY(boxes.lastText().contains(file));
        QVERIFY(!r.running());
        QVERIFY(readAll(paths::join(b, kCompanyDbName)) != original);
        boxes.answer(msg::Answer::Yes);
        QSignalSpy restored(&r, &frmRestore::finished);
        QTest::mouseClick(control<QPushButton>(&r, "cmdRestore"), Qt::LeftButton);
        QVERIFY(r.running());
        QVERIFY(restored.wait(20000));
        QTRY_VERIFY(rw.isNull());
        QCOMPARE(fixtures::withoutHeaderCounters(readAll(paths::join(b, kCompanyDbName))),
            fixtures::withoutHeaderCounters(original));
    }
};

QTEST_MAIN(tst_BackupWindows)
#include "tst_backupwindows.moc"
