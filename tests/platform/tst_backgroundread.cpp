// A read run off the GUI thread: it reads the file through a connection of
// its own under the caller's connection name, its boxes come back to be shown
// on the GUI thread, a failure comes back as number and description, and the
// connection is gone once the read has ended.

#include "common/TestSupport.h"
#include "platform/Amounts.h"
#include "platform/BackgroundRead.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>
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
        // A checkpoint after a commit runs over a connection of its own.
        db::waitForCheckpoints();
        const QStringList connections = QSqlDatabase::connectionNames();
        testing::MessageRecorder boxes;

        QThread* gui = QThread::currentThread();
        auto future = db::readInBackground<int>(name, [name, fails, gui] {
            // Neither on the GUI thread nor on a thread Qt draws with.
            if (QThread::currentThread() == gui || QThreadPool::globalInstance()->contains(QThread::currentThread()))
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
        db::waitForCheckpoints();
        QCOMPARE(QSqlDatabase::connectionNames(), connections);
        QCOMPARE(db::scalar(name, QStringLiteral("SELECT n FROM a")).toInt(), 7);
        db::close(name);
    }

    // A report built on a worker reads one moment of the books: another
    // user's save committed between its statements shows in none of them, and
    // the running balance it builds agrees with the day's closing balance.
    void readSeesOneMomentWhileAnotherUserSaves()
    {
        testing::TempEnvironment env;
        const QString path = env.path(QStringLiteral("company.db"));
        db::open(db::CompanyDatabase, path, true);
        db::exec(db::CompanyDatabase, QStringLiteral("CREATE TABLE Tran (Date TEXT, Amount REAL)"));
        db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Tran VALUES ('2024-09-01', 1234.10), "
                                                     "('2024-09-01', 2345.20)"));
        struct Book {
            double running = 0;
            double closing = 0;
            QString saveFailure;
        };
        auto future = db::readInBackground<Book>(db::CompanyDatabase, [path] {
            Book book;
            QSqlQuery rows = db::exec(db::CompanyDatabase, QStringLiteral("SELECT Amount FROM Tran WHERE Date = ?"),
                {QStringLiteral("2024-09-01")});
            while (rows.next())
                book.running += rows.value(0).toDouble();
            // Another user saves between the rows and the closing balance.
            const QString other = QStringLiteral("other user");
            try {
                db::open(other, path);
                db::Transaction save(other);
                db::exec(other, QStringLiteral("INSERT INTO Tran VALUES ('2024-09-01', 309.12)"));
                save.commit();
            } catch (const db::SqlError& e) {
                book.saveFailure = e.description();
            }
            db::close(other);
            book.closing = db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT TOTAL(Amount) FROM Tran WHERE Date = ?"), {QStringLiteral("2024-09-01")})
                               .toDouble();
            return book;
        });
        future.waitForFinished();
        const db::BackgroundResult<Book> result = future.result();
        QVERIFY2(!result.failed, qPrintable(result.errorDescription));
        QVERIFY2(result.value.saveFailure.isEmpty(), qPrintable(result.value.saveFailure));
        QCOMPARE(amounts::Paise(result.value.running), amounts::Paise(3579.30));
        QCOMPARE(amounts::Paise(result.value.closing), amounts::Paise(result.value.running));
        // The save is there for the next report.
        QCOMPARE(amounts::Paise(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT TOTAL(Amount) FROM Tran")).toDouble()),
            amounts::Paise(3888.42));
        db::close(db::CompanyDatabase);
    }
};

QTEST_MAIN(tst_BackgroundRead)
#include "tst_backgroundread.moc"
