// A read run off the GUI thread: it reads the file through a connection of
// its own under the caller's connection name, its boxes come back to be shown
// on the GUI thread, a failure comes back as number and description, and the
// connection is gone once the read has ended.

#include "common/TestSupport.h"
#include "platform/BackgroundRead.h"

#include <QSqlDatabase>
#include <QThread>
#include <QtTest>

class tst_BackgroundRead : public QObject {
    Q_OBJECT
private slots:
    void readOverItsOwnConnection_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("read") << false;
        QTest::newRow("failing read") << true;
    }
    void readOverItsOwnConnection()
    {
        QFETCH(bool, fails);
        testing::TempEnvironment env;
        const QString name = QStringLiteral("t");
        db::open(name, env.path(QStringLiteral("t.db")), true);
        db::exec(name, QStringLiteral("CREATE TABLE a (n INTEGER)"));
        db::exec(name, QStringLiteral("INSERT INTO a VALUES (7)"));
        const QStringList connections = QSqlDatabase::connectionNames();
        testing::MessageRecorder boxes;

        QThread* gui = QThread::currentThread();
        auto future = db::readInBackground<int>(name, [name, fails, gui] {
            if (QThread::currentThread() == gui)
                return -1;
            msg::info(QStringLiteral("asked off the GUI thread"));
            if (fails)
                db::exec(name, QStringLiteral("SELECT n FROM missing"));
            return db::scalar(name, QStringLiteral("SELECT n FROM a")).toInt();
        });
        future.waitForFinished();
        const db::BackgroundResult<int> result = future.result();

        QCOMPARE(result.failed, fails);
        if (fails)
            QVERIFY(result.errorDescription.contains(QStringLiteral("missing")));
        else
            QCOMPARE(result.value, 7);
        QVERIFY(boxes.shown().isEmpty()); // nothing shown off the GUI thread
        QCOMPARE(result.boxes.size(), 1);
        msg::showHeld(result.boxes);
        QCOMPARE(boxes.lastText(), QStringLiteral("asked off the GUI thread"));
        QCOMPARE(QSqlDatabase::connectionNames(), connections);
        QCOMPARE(db::scalar(name, QStringLiteral("SELECT n FROM a")).toInt(), 7);
        db::close(name);
    }
};

QTEST_MAIN(tst_BackgroundRead)
#include "tst_backgroundread.moc"
