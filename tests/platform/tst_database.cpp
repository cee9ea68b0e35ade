#include "common/TestSupport.h"
#include "platform/Database.h"
#include "platform/Rounding.h"

#include <QtTest>

class tst_Database : public QObject {
    Q_OBJECT
private slots:
    void likePattern_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("plain") << "Ram" << "Ram%";
        QTest::newRow("star") << "R*m" << "R%m%";
        QTest::newRow("question") << "R?m" << "R_m%";
        QTest::newRow("literal percent") << "10%" << "10\\%%";
        QTest::newRow("literal underscore") << "a_b" << "a\\_b%";
        QTest::newRow("quote stays literal") << "O'Neil" << "O'Neil%";
    }
    void likePattern()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QCOMPARE(db::likeFromStart(typed), pattern);
    }

    void likeMatchesWithoutCase()
    {
        testing::TempEnvironment env;
        db::open(QStringLiteral("t"), env.path(QStringLiteral("t.db")), true);
        db::exec(QStringLiteral("t"), QStringLiteral("CREATE TABLE a (Name TEXT COLLATE NOCASE)"));
        for (const char* n : {"Ramesh", "ramlal", "Suresh", "R_m", "Rxm"})
            db::exec(QStringLiteral("t"), QStringLiteral("INSERT INTO a VALUES (?)"), {QString::fromLatin1(n)});
        auto count = [](const QString& typed) {
            return db::scalar(QStringLiteral("t"),
                QStringLiteral("SELECT count(*) FROM a WHERE Name LIKE ? ESCAPE '\\'"), {db::likeFromStart(typed)})
                .toInt();
        };
        QCOMPARE(count(QStringLiteral("RAM")), 2);
        QCOMPARE(count(QStringLiteral("*esh")), 2);
        QCOMPARE(count(QStringLiteral("R_m")), 1);
        QCOMPARE(count(QStringLiteral("R?m")), 4); // Ramesh, ramlal, R_m, Rxm
        db::close(QStringLiteral("t"));
    }

    void transactionRollsBackUnlessCommitted()
    {
        testing::TempEnvironment env;
        const QString c = QStringLiteral("t");
        db::open(c, env.path(QStringLiteral("t.db")), true);
        db::exec(c, QStringLiteral("CREATE TABLE a (Id INTEGER PRIMARY KEY)"));
        try {
            db::Transaction t(c);
            db::exec(c, QStringLiteral("INSERT INTO a VALUES (?)"), {db::nextKey(c, QStringLiteral("a"), QStringLiteral("Id"))});
            db::exec(c, QStringLiteral("INSERT INTO nosuchtable VALUES (1)"));
            t.commit();
            QFAIL("statement on a missing table did not fail");
        } catch (const db::SqlError& e) {
            QVERIFY(!e.description().isEmpty());
        }
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT count(*) FROM a")).toInt(), 0);
        {
            db::Transaction t(c);
            db::exec(c, QStringLiteral("INSERT INTO a VALUES (?)"), {db::nextKey(c, QStringLiteral("a"), QStringLiteral("Id"))});
            t.commit();
        }
        QCOMPARE(db::nextKey(c, QStringLiteral("a"), QStringLiteral("Id")), 2);
        db::close(c);
    }

    void failedOpenLeavesNoHandle()
    {
        testing::TempEnvironment env;
        const QString c = QStringLiteral("t");
        db::open(c, env.path(QStringLiteral("good.db")), true);
        QVERIFY(db::isOpen(c));
        QVERIFY_THROWS_EXCEPTION(db::SqlError, db::open(c, env.path(QStringLiteral("missing.db"))));
        QVERIFY(!db::isOpen(c));
        QFile junk(env.path(QStringLiteral("junk.db")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        QVERIFY_THROWS_EXCEPTION(db::SqlError, db::open(c, env.path(QStringLiteral("junk.db"))));
        QVERIFY(!db::isOpen(c));
    }

    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("even");
        QTest::addColumn<double>("away");
        QTest::newRow("2.675") << 2.675 << 2.68 << 2.68;
        QTest::newRow("2.665") << 2.665 << 2.66 << 2.67;
        QTest::newRow("-2.665") << -2.665 << -2.66 << -2.67;
        QTest::newRow("0.125") << 0.125 << 0.12 << 0.13;
        QTest::newRow("1.005") << 1.005 << 1.0 << 1.01;
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(double, even);
        QFETCH(double, away);
        QCOMPARE(rounding::roundHalfEven(value, 2), even);
        QCOMPARE(rounding::roundHalfAway(value, 2), away);
    }

    void formats()
    {
        QCOMPARE(rounding::formatGrouped(1234567.891), QStringLiteral("1,234,567.89"));
        QCOMPARE(rounding::formatGrouped(-1234.5), QStringLiteral("-1,234.50"));
        QCOMPARE(rounding::formatGrouped(999.995), QStringLiteral("1,000.00"));
        QCOMPARE(rounding::formatPlain(-0.001), QStringLiteral("0.00"));
        QCOMPARE(rounding::formatBalance(-1500), QStringLiteral("1,500.00 Cr."));
        QCOMPARE(rounding::formatBalance(20.5), QStringLiteral("20.50 Dr."));
    }
};

QTEST_MAIN(tst_Database)
#include "tst_database.moc"
