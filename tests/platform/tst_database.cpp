#include "common/TestSupport.h"
#include "platform/Database.h"
#include "platform/FileHold.h"
#include "platform/ReadTransaction.h"
#include "platform/Rounding.h"

#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSqlError>
#include <QThread>
#include <QtTest>

#include <functional>
#include <limits>

#include <QProcess>

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
// The copies of the program these tests start: the test program itself,
// run again with one of the arguments below.
//
// "--alone FILE moment|replace": takes the file alone as a close's tidying
// (moment) or a restore (replace) does and says "taken"; the moment's work
// lets it go a little later, the restore when told (a line on its standard
// input).
//
// "--save-and-return FILE MARK": opens FILE as the company, saves, leaves
// work on the checkpoint thread that goes on after main has returned, and
// returns from main without closing anything; the work writes MARK when it
// has run to its end.
std::atomic<bool> mainReturned{false};

int otherCopy(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--alone") == 0) {
        QCoreApplication app(argc, argv);
        const fileholds::Exclusive alone(QString::fromLocal8Bit(argv[2]),
            qstrcmp(argv[3], "replace") == 0 ? fileholds::Exclusive::Purpose::Replace
                                             : fileholds::Exclusive::Purpose::Moment);
        if (alone.result() != fileholds::Exclusive::Result::Taken)
            return 2;
        std::fputs("taken\n", stdout);
        std::fflush(stdout);
        if (qstrcmp(argv[3], "moment") == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return 0;
        }
        char line[16];
        return std::fgets(line, sizeof line, stdin) ? 0 : 1;
    }
    if (argc == 4 && qstrcmp(argv[1], "--save-and-return") == 0) {
        QCoreApplication app(argc, argv);
        const QString file = QString::fromLocal8Bit(argv[2]);
        const QString mark = QString::fromLocal8Bit(argv[3]);
        db::open(db::CompanyDatabase, file);
        db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Tran VALUES (1234.10)"));
        db::runOnCheckpointThread([file, mark] {
            while (!mainReturned)
                std::this_thread::yield();
            QByteArray said;
            try {
                const QString own = QStringLiteral("late");
                db::open(own, file);
                said = QByteArray::number(db::scalar(own, QStringLiteral("SELECT count(*) FROM Tran")).toInt());
                db::close(own);
            } catch (const std::exception& e) {
                said = e.what();
            }
            QFile f(mark);
            if (f.open(QIODevice::WriteOnly))
                f.write(said);
        });
        // Told once main has returned, as the application starts to go
        // (the routine added last runs first).
        qAddPostRoutine([] { mainReturned = true; });
        return 0;
    }
    return -1;
}

// Another copy of the program taking the file alone.
struct AloneElsewhere {
    QProcess process;
    bool take(const QString& file, const char* purpose)
    {
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--alone"), file, QLatin1String(purpose)});
        if (!process.waitForStarted())
            return false;
        while (!process.canReadLine())
            if (!process.waitForReadyRead(30000))
                return false;
        return process.readLine().trimmed() == QByteArray("taken");
    }
    void letGo()
    {
        process.write("\n");
        process.closeWriteChannel();
    }
    ~AloneElsewhere()
    {
        if (process.state() != QProcess::NotRunning) {
            letGo();
            process.waitForFinished(30000);
        }
    }
};
} // namespace

class tst_Database : public QObject {
    Q_OBJECT
private slots:
    // A file replaced under an open connection (by a copy of the program that
    // did not see the connection's hold): nothing is written into the file
    // that was replaced, every save is refused with one clear error, and the
    // program is told once.
    void replacedFileRefusesEverySave()
    {
        testing::TempEnvironment env;
        const QString file = env.path(QStringLiteral("a.db"));
        const QString other = env.path(QStringLiteral("b.db"));
        const QString a = QStringLiteral("a");
        db::open(a, file, true);
        db::exec(a, QStringLiteral("CREATE TABLE T (x)"));
        db::exec(a, QStringLiteral("INSERT INTO T VALUES (1)"));
        db::open(QStringLiteral("b"), other, true);
        db::exec(QStringLiteral("b"), QStringLiteral("CREATE TABLE T (x)"));
        db::close(QStringLiteral("b"));
        QStringList told;
        db::setReplacedHandler([&](const QString& path) { told << path; });
        QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
        const QByteArray replacement = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        auto number = [](const std::function<void()>& step) -> long {
            try {
                step();
            } catch (const db::SqlError& e) {
                return e.number();
            }
            return 0;
        };
        QCOMPARE(number([&] {
            db::Transaction t(a);
            db::exec(a, QStringLiteral("INSERT INTO T VALUES (2)"));
            t.commit();
        }),
            db::kDatabaseReplaced);
        QCOMPARE(number([&] { db::exec(a, QStringLiteral("INSERT INTO T VALUES (3)")); }), db::kDatabaseReplaced);
        QCOMPARE(number([&] { db::scalar(a, QStringLiteral("SELECT COUNT(*) FROM T")); }), db::kDatabaseReplaced);
        QCOMPARE(told, QStringList{file});
        db::setReplacedHandler({});
        db::close(a);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), replacement);
        db::open(a, file);
        QCOMPARE(db::scalar(a, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
        db::close(a);
    }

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

    // Names in every alphabet compare without regard to case: "=" on a NOCASE
    // column, a UNIQUE NOCASE column and a prefix LIKE.
    void unicodeNamesWithoutCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("same");
        QTest::addColumn<bool>("found"); // by the typed name less its last letter, in lower case
        QTest::newRow("macron") << u"State Bank Ārya_1"_s << u"state bank ārya_1"_s << true << true;
        QTest::newRow("umlaut") << u"Äpfel Haus"_s << u"äPFEL HAUS"_s << true << true;
        QTest::newRow("capital sharp s") << u"Straße"_s << u"STRAẞE"_s << true << true;
        QTest::newRow("Cyrillic") << u"Москва Трейд"_s << u"МОСКВА ТРЕЙД"_s << true << true;
        QTest::newRow("Greek with final sigma") << u"Ὀδός Αθηνάς"_s << u"ὈΔΌΣ ΑΘΗΝΆΣ"_s << true << true;
        QTest::newRow("sharp s is not ss") << u"Straße"_s << u"STRASSE"_s << false << false;
        QTest::newRow("accents are not dropped") << u"Ārya"_s << u"Arya"_s << false << false;
        QTest::newRow("other number") << u"State Bank Ārya_1"_s << u"state bank ārya_2"_s << false << true;
    }
    void unicodeNamesWithoutCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, same);
        QFETCH(bool, found);
        testing::TempEnvironment env;
        const QString c = QStringLiteral("t");
        db::open(c, env.path(QStringLiteral("t.db")), true);
        db::exec(c, QStringLiteral("CREATE TABLE a (Id INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE NOT NULL UNIQUE)"));
        db::exec(c, QStringLiteral("INSERT INTO a (Name) VALUES (?)"), {stored});
        db::exec(c, QStringLiteral("INSERT INTO a (Name) VALUES ('Other')"));

        QCOMPARE(db::scalar(c, QStringLiteral("SELECT count(*) FROM a WHERE Name = ?"), {typed}).toInt(), same ? 1 : 0);
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT ? = ? COLLATE NOCASE"), {stored, typed}).toInt(), same ? 1 : 0);
        // The unique index refuses the other case of a stored name.
        bool refused = false;
        try {
            db::exec(c, QStringLiteral("INSERT INTO a (Name) VALUES (?)"), {typed});
        } catch (const db::SqlError&) {
            refused = true;
        }
        QCOMPARE(refused, same);
        // A lower-case prefix finds the stored name.
        const QString prefix = typed.left(typed.size() - 1).toLower();
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT count(*) FROM a WHERE Name LIKE ? ESCAPE '\\' AND Id = 1"),
                     {db::likeFromStart(prefix)})
                     .toInt(),
            found ? 1 : 0);
        db::close(c);
    }

    // LIKE keeps its wildcards and its escape character, and folds by Unicode.
    void likeWildcardsAndEscapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVariant>("escape"); // invalid: no ESCAPE clause
        QTest::addColumn<int>("expected");    // 1, 0, or -1 for Null
        const QVariant bs = QStringLiteral("\\");
        QTest::newRow("percent: any run") << u"Ārya Motors"_s << u"ā%s"_s << bs << 1;
        QTest::newRow("percent: empty run") << u"Ārya"_s << u"ārya%"_s << bs << 1;
        QTest::newRow("percent: empty text") << QStringLiteral("") << u"%"_s << bs << 1;
        QTest::newRow("underscore: one letter of two bytes") << u"Ārya"_s << u"_RYA"_s << bs << 1;
        QTest::newRow("underscore: not none") << u"rya"_s << u"_rya"_s << bs << 0;
        QTest::newRow("underscore: not two") << u"ĀĀrya"_s << u"_rya"_s << bs << 0;
        QTest::newRow("going back over percent") << u"ααβαβγ"_s << u"%ΑΒΓ"_s << bs << 1;
        QTest::newRow("two runs") << u"Москва и Тверь"_s << u"%ква%ТВЕР_"_s << bs << 1;
        QTest::newRow("escaped underscore is literal") << u"A_b"_s << u"a\\_B"_s << bs << 1;
        QTest::newRow("escaped underscore refuses another") << u"Axb"_s << u"a\\_b"_s << bs << 0;
        QTest::newRow("escaped percent is literal") << u"10% off"_s << u"10\\%%"_s << bs << 1;
        QTest::newRow("escaped percent refuses another") << u"100 off"_s << u"10\\%%"_s << bs << 0;
        QTest::newRow("escaped escape") << u"a\\b"_s << u"A\\\\B"_s << bs << 1;
        QTest::newRow("escape at the end") << u"ab"_s << u"ab\\"_s << bs << 0;
        QTest::newRow("other escape character") << u"a%b"_s << u"a!%b"_s << QVariant(u"!"_s) << 1;
        QTest::newRow("escape letter folds after it") << u"Äb"_s << u"!äb"_s << QVariant(u"!"_s) << 1;
        QTest::newRow("no escape: backslash literal") << u"a\\xb"_s << u"A\\_B"_s << QVariant() << 1;
        QTest::newRow("no escape: wildcards") << u"Straße 5"_s << u"STRAẞE _"_s << QVariant() << 1;
        QTest::newRow("Null text") << u"<null>"_s << u"%"_s << bs << -1;
        QTest::newRow("number as text") << u"<123>"_s << u"12%"_s << bs << 1;
    }
    void likeWildcardsAndEscapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QVariant, escape);
        QFETCH(int, expected);
        testing::TempEnvironment env;
        const QString c = QStringLiteral("t");
        db::open(c, env.path(QStringLiteral("t.db")), true);
        QVariant value = text;
        if (text == u"<null>"_s)
            value = QVariant(QMetaType::fromType<QString>());
        else if (text == u"<123>"_s)
            value = 123;
        const QVariant r = escape.isValid()
            ? db::scalar(c, QStringLiteral("SELECT ? LIKE ? ESCAPE ?"), {value, pattern, escape})
            : db::scalar(c, QStringLiteral("SELECT ? LIKE ?"), {value, pattern});
        if (expected < 0)
            QVERIFY(r.isNull());
        else
            QCOMPARE(r.toInt(), expected);
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT ? NOT LIKE ? ESCAPE '\\'"), {u"Ā"_s, u"ā"_s}).toInt(), 0);
        QVERIFY_THROWS_EXCEPTION(db::SqlError, db::scalar(c, QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'xy'")));
        db::close(c);
    }

    // An index on a NOCASE column is used and finds every case of a name.
    void nameIndexFindsEveryCase()
    {
        testing::TempEnvironment env;
        const QString c = QStringLiteral("t");
        db::open(c, env.path(QStringLiteral("t.db")), true);
        db::exec(c, QStringLiteral("CREATE TABLE a (Name TEXT COLLATE NOCASE)"));
        db::exec(c, QStringLiteral("CREATE INDEX idxName ON a (Name)"));
        const QStringList names = {u"Ω"_s, u"ω"_s, u"α"_s, u"Α"_s, u"ārya"_s, u"ĀRYA"_s, u"b"_s, u"B"_s,
            u"москва"_s, u"МОСКВА"_s, u"weiß"_s, u"WEIẞ"_s, u"z"_s, u"Z"_s, u"É"_s, u"é"_s};
        {
            db::Transaction t(c);
            for (int i = 0; i < 40; ++i)
                for (const QString& n : names)
                    db::exec(c, QStringLiteral("INSERT INTO a VALUES (?)"), {n + QString::number(i % 5)});
            t.commit();
        }
        for (const QString& n : names)
            QCOMPARE(db::scalar(c, QStringLiteral("SELECT count(*) FROM a INDEXED BY idxName WHERE Name = ?"),
                         {n.toLower() + QStringLiteral("3")})
                         .toInt(),
                16);
        QCOMPARE(db::scalar(c, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        db::close(c);
    }

    // Every connection waits up to 30 s for another one's lock.
    void connectionsWaitForLocks()
    {
        testing::TempEnvironment env;
        const QString path = env.path(QStringLiteral("t.db"));
        for (const QString& c : {db::CompanyDatabase, db::CompaniesDatabase, db::TargetCompanyDatabase,
                 db::CakeConnection, QStringLiteral("t")}) {
            db::open(c, path, true);
            QCOMPARE(db::scalar(c, QStringLiteral("PRAGMA busy_timeout")).toInt(), 30000);
            db::close(c);
        }
    }

    // A second connection that finds the file locked waits and then writes.
    void secondConnectionWaitsForTheLock()
    {
        testing::TempEnvironment env;
        const QString path = env.path(QStringLiteral("t.db"));
        const QString first = QStringLiteral("first");
        db::open(first, path, true);
        db::exec(first, QStringLiteral("CREATE TABLE a (Id INTEGER)"));

        QSemaphore started;
        QSemaphore mayClose;
        QString failure = QStringLiteral("not run");
        QThread* second = QThread::create([&] {
            const QString c = QStringLiteral("second");
            try {
                db::open(c, path);
                started.release();
                // Blocks while the first connection holds its write.
                db::exec(c, QStringLiteral("INSERT INTO a VALUES (2)"));
                failure.clear();
            } catch (const db::SqlError& e) {
                failure = e.description();
                started.release();
            }
            // Closed only when the first connection's guard is gone (the guards'
            // bookkeeping is not shared between threads).
            mayClose.acquire();
            db::close(c);
        });
        {
            db::Transaction t(first);
            db::exec(first, QStringLiteral("INSERT INTO a VALUES (1)"));
            second->start();
            started.acquire();
            // The second connection is still waiting, not failed.
            QVERIFY(!second->wait(300));
            t.commit();
        }
        mayClose.release();
        QVERIFY(second->wait(30000));
        delete second;
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(db::scalar(first, QStringLiteral("SELECT group_concat(Id) FROM (SELECT Id FROM a ORDER BY Id)")).toString(),
            QStringLiteral("1,2"));
        db::close(first);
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

    // A key at the largest an integer can hold (a file edited by hand) gives
    // no key after it: the save is refused naming the table and the file,
    // never given a key that wraps to a negative number.
    void keysEndAtTheLargestInteger_data()
    {
        QTest::addColumn<bool>("marked"); // the file keeps KeyMark
        QTest::addColumn<QString>("largest");
        QTest::addColumn<qint64>("count");
        QTest::newRow("marked, a row at 2^63 - 1") << true << QStringLiteral("9223372036854775807") << qint64(1);
        QTest::newRow("marked, the mark at 2^63 - 1") << true << QStringLiteral("mark") << qint64(1);
        QTest::newRow("marked, two keys from 2^63 - 2") << true << QStringLiteral("9223372036854775806") << qint64(2);
        QTest::newRow("unmarked, a row at 2^63 - 1") << false << QStringLiteral("9223372036854775807") << qint64(1);
        QTest::newRow("marked, a key stored as 1e19") << true << QStringLiteral("1e19") << qint64(1);
    }
    void keysEndAtTheLargestInteger()
    {
        QFETCH(bool, marked);
        QFETCH(QString, largest);
        QFETCH(qint64, count);
        testing::TempEnvironment env;
        const QString c = QStringLiteral("t");
        const QString file = env.path(QStringLiteral("t.db"));
        db::open(c, file, true);
        // A key column of its own (not the row id), so that a hand-written
        // number beyond the integers stays what it was written as.
        db::exec(c, QStringLiteral("CREATE TABLE a (Id INTEGER PRIMARY KEY)"));
        db::exec(c, QStringLiteral("CREATE TABLE b (Id NUMERIC, Name TEXT)"));
        if (marked)
            db::exec(c, QStringLiteral("CREATE TABLE KeyMark (TableName TEXT PRIMARY KEY, LastKey INTEGER)"));
        const QString table = largest == QLatin1String("1e19") ? QStringLiteral("b") : QStringLiteral("a");
        if (largest == QLatin1String("mark"))
            db::exec(c, QStringLiteral("INSERT INTO KeyMark VALUES ('a', 9223372036854775807)"));
        else
            db::exec(c, QStringLiteral("INSERT INTO %1 (Id) VALUES (%2)").arg(table, largest));
        // What the step was refused with: the error's number and text.
        const auto refusal = [&](const std::function<void()>& give) -> std::pair<long, QString> {
            try {
                give();
            } catch (const db::SqlError& e) {
                return {e.number(), e.description()};
            }
            return {0, QString()};
        };
        const QString named = QStringLiteral("The table %1 of the file '%2' holds a key of ").arg(table, file);
        const QString step = QStringLiteral("restore a backup of it taken before that change.");
        auto [number, text] = refusal([&] {
            db::Transaction t(c);
            const qint64 key = count == 1 ? db::nextKey(c, table, QStringLiteral("Id"))
                                          : db::nextKeys(c, table, QStringLiteral("Id"), count);
            db::exec(c, QStringLiteral("INSERT INTO %1 (Id) VALUES (?)").arg(table), {key});
            t.commit();
        });
        QCOMPARE(number, db::kKeysUsedUp);
        QVERIFY2(text.startsWith(named) && text.endsWith(step), qPrintable(text));
        if (count == 1) {
            std::tie(number, text) = refusal([&] { db::proposedKey(c, table, QStringLiteral("Id")); });
            QCOMPARE(number, db::kKeysUsedUp);
            QVERIFY2(text.startsWith(named), qPrintable(text));
        }
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT count(*) FROM %1 WHERE Id < 0").arg(table)).toInt(), 0);
        // The key before the last one is still given.
        if (count == 2) {
            db::Transaction t(c);
            QCOMPARE(db::nextKey(c, table, QStringLiteral("Id")), std::numeric_limits<qint64>::max());
        }
        db::close(c);
    }

    // What is stored is what was typed: a lone surrogate, which the engine
    // would join with the next character, is refused and nothing is written.
    void textsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stored");
        QTest::newRow("plain") << u"Ramesh & Sons"_s << true;
        QTest::newRow("Devanagari") << u"\u0930\u092E\u0947\u0936"_s << true;
        QTest::newRow("pair outside the basic plane") << QString::fromUtf16(u"a\U0001F600b") << true;
        QTest::newRow("lone high, then letters") << QString::fromUtf16(u"\xD800lone") << false;
        QTest::newRow("lone low") << QString::fromUtf16(u"x\xDC00y") << false;
        QTest::newRow("high at the end") << QString::fromUtf16(u"abc\xD83D") << false;
        QTest::newRow("two highs") << QString::fromUtf16(u"\xD83D\xD83D\xDE00") << false;
    }
    void textsStoredAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, stored);
        testing::TempEnvironment env;
        const QString c = QStringLiteral("t");
        db::open(c, env.path(QStringLiteral("t.db")), true);
        db::exec(c, QStringLiteral("CREATE TABLE a (Name TEXT)"));
        const QVariantList values{typed};
        for (int way = 0; way < 2; ++way) {
            try {
                db::Transaction t(c);
                if (way == 0) {
                    db::exec(c, QStringLiteral("INSERT INTO a VALUES (?)"), values);
                } else {
                    db::Cursor cursor(c, QStringLiteral("INSERT INTO a VALUES (?)"), values);
                    cursor.next();
                }
                t.commit();
                QVERIFY2(stored, "a lone surrogate was stored");
            } catch (const db::SqlError& e) {
                QVERIFY2(!stored, qPrintable(e.description()));
                QCOMPARE(e.number(), db::kUnstorableText);
            }
        }
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT count(*) FROM a")).toInt(), stored ? 2 : 0);
        if (stored) {
            QSqlQuery q = db::exec(c, QStringLiteral("SELECT Name FROM a"));
            while (q.next())
                QCOMPARE(q.value(0).toString(), typed);
        }
        db::close(c);
    }

    // A row read at once gives each value as the engine holds it, nothing
    // converted: the same kind and value as the readers of one column, which
    // still find the kind as stored afterwards.
    void rowReadAsStored_data()
    {
        QTest::addColumn<QString>("value"); // an SQL literal
        QTest::addColumn<int>("stored");
        using S = db::Cursor::Stored;
        QTest::newRow("Null") << u"NULL"_s << int(S::Null);
        QTest::newRow("integer") << u"-42"_s << int(S::Integer);
        QTest::newRow("integer beyond a double") << u"9007199254740993"_s << int(S::Integer);
        QTest::newRow("real") << u"1234.10 + 2345.20"_s << int(S::Real);
        QTest::newRow("text") << u"'Dr'"_s << int(S::Text);
        QTest::newRow("empty text") << u"''"_s << int(S::Text);
        QTest::newRow("Devanagari text") << u"'\u0930\u092E\u0947\u0936'"_s << int(S::Text);
        QTest::newRow("blob") << u"x'00ff'"_s << int(S::Blob);
    }
    void rowReadAsStored()
    {
        QFETCH(QString, value);
        QFETCH(int, stored);
        testing::TempEnvironment env;
        const QString c = QStringLiteral("t");
        db::open(c, env.path(QStringLiteral("t.db")), true);
        db::Cursor q(c, u"SELECT 7, "_s + value + u", 'after'"_s);
        QVERIFY(q.next());
        db::Cursor::Column row[3];
        q.readRow(row, 3);
        QCOMPARE(int(row[1].stored), stored);
        QCOMPARE(int(q.stored(1)), stored);
        QCOMPARE(row[0].integer, qint64(7));
        QCOMPARE(row[2].text.toByteArray(), QByteArray("after"));
        switch (row[1].stored) {
        case db::Cursor::Stored::Integer:
            QCOMPARE(row[1].integer, q.toLongLong(1));
            QCOMPARE(row[1].real, q.toDouble(1));
            break;
        case db::Cursor::Stored::Real:
            QCOMPARE(row[1].real, q.toDouble(1));
            QCOMPARE(row[1].real, 3579.30);
            break;
        case db::Cursor::Stored::Text:
            QCOMPARE(QString::fromUtf8(row[1].text), q.toString(1));
            QCOMPARE(row[1].text.size(), q.utf8(1).size());
            break;
        case db::Cursor::Stored::Blob:
            QCOMPARE(row[1].text.toByteArray(), QByteArray("\x00\xff", 2));
            break;
        default:
            QVERIFY(row[1].text.isEmpty());
            break;
        }
        QVERIFY(!q.next());
        db::close(c);
    }

    // paise_total adds amounts in whole paise, so the sum is exact at every
    // amount the books accept however many lines there are and in whatever
    // order, keeps what a line holds beyond its whole paise, skips a Null
    // beside amounts, gives Null for amounts that are all Null and 0 for no row.
    void paiseTotalAddsExactly_data()
    {
        QTest::addColumn<QVariantList>("amounts");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("no row") << QVariantList{} << QVariant(0.0);
        QTest::newRow("only Null amounts") << QVariantList{QVariant(), QVariant()} << QVariant();
        QTest::newRow("Null beside amounts is skipped") << QVariantList{100.0, QVariant(), 0.25} << QVariant(100.25);
        QTest::newRow("inexact in binary") << QVariantList{1234.10, 2345.20} << QVariant(3579.30);
        QVariantList tenths;
        for (int k = 0; k < 1000; ++k)
            tenths << (k % 2 ? 0.1 : 0.7);
        QTest::newRow("a thousand lines inexact in binary") << tenths << QVariant(400.0);
        QTest::newRow("debits and credits as signed amounts") << QVariantList{0.3, -0.1, -0.1, -0.1} << QVariant(0.0);
        QTest::newRow("amounts near the largest accepted")
            << QVariantList{9999999999999.99, 0.01, 8800000000000.0, -8799999999984.23, 0.13, 0.13}
            << QVariant(10000000000016.03);
        QTest::newRow("fractions of a paisa are kept") << QVariantList{0.005, 0.005, 0.0049} << QVariant(0.0149);
        QTest::newRow("an amount stored as text counts as its number") << QVariantList{u"12.5"_s, 0.1} << QVariant(12.6);
    }
    void paiseTotalAddsExactly()
    {
        QFETCH(QVariantList, amounts);
        QFETCH(QVariant, expected);
        testing::TempEnvironment env;
        const QString c = QStringLiteral("t");
        db::open(c, env.path(QStringLiteral("t.db")), true);
        db::exec(c, QStringLiteral("CREATE TABLE L (Amount REAL)"));
        {
            db::Transaction t(c);
            for (const QVariant& a : amounts)
                db::exec(c, QStringLiteral("INSERT INTO L VALUES (?)"), {a});
            t.commit();
        }
        const QVariant total = db::scalar(c, QStringLiteral("SELECT paise_total(Amount) FROM L"));
        QCOMPARE(total.isNull(), expected.isNull());
        if (!expected.isNull()) {
            const double sum = total.toDouble();
            const double wanted = expected.toDouble();
            if (std::round(wanted * 100) == wanted * 100)
                QVERIFY2(sum == wanted, qPrintable(QString::number(sum, 'g', 17))); // exactly, not nearly
            else
                QVERIFY2(std::fabs(sum - wanted) < 1e-9, qPrintable(QString::number(sum, 'g', 17)));
        }
        db::close(c);
    }

    // Company files keep a write-ahead log, commits synced in full; the
    // company list and the scratch database keep the rollback journal. The
    // last connection to close leaves no log beside the file.
    void companyFilesKeepAWriteAheadLog()
    {
        testing::TempEnvironment env;
        const QString company = env.path(QStringLiteral("company.db"));
        for (const QString& c : {db::CompanyDatabase, db::TargetCompanyDatabase}) {
            QFile::remove(company);
            db::open(c, company, true);
            QVERIFY(db::usesWriteAheadLog(c));
            QCOMPARE(db::scalar(c, QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL
            db::exec(c, QStringLiteral("CREATE TABLE a (n INTEGER)"));
            db::exec(c, QStringLiteral("INSERT INTO a VALUES (1)"));
            QVERIFY(QFileInfo::exists(company + QStringLiteral("-wal")));
            // Another connection on the file, under any name, uses the log too.
            db::open(QStringLiteral("reader"), company);
            QVERIFY(db::usesWriteAheadLog(QStringLiteral("reader")));
            db::close(QStringLiteral("reader"));
            db::close(c);
            QVERIFY(!QFileInfo::exists(company + QStringLiteral("-wal")));
            QVERIFY(!QFileInfo::exists(company + QStringLiteral("-shm")));
            // What was written is in the file itself.
            db::open(QStringLiteral("reader"), company);
            QCOMPARE(db::scalar(QStringLiteral("reader"), QStringLiteral("SELECT count(*) FROM a")).toInt(), 1);
            db::close(QStringLiteral("reader"));
        }
        for (const QString& c : {db::CompaniesDatabase, db::CakeConnection}) {
            db::open(c, env.path(c + QStringLiteral(".db")), true);
            QVERIFY(!db::usesWriteAheadLog(c));
            db::close(c);
        }
    }

    // A search for a text too long for a pattern (a megabyte pasted into a
    // search box) fails with a message a user understands, on every
    // connection, not with the engine's "pattern too complex".
    void searchForATooLongTextSaysSo()
    {
        testing::TempEnvironment env;
        const QString c = QStringLiteral("t");
        db::open(c, env.path(QStringLiteral("t.db")), true);
        db::exec(c, QStringLiteral("CREATE TABLE a (Name TEXT)"));
        db::exec(c, QStringLiteral("INSERT INTO a VALUES ('Rent')"));
        try {
            db::scalar(c, QStringLiteral("SELECT count(*) FROM a WHERE Name LIKE ? ESCAPE '\\'"),
                {db::likeFromStart(QString(1 << 20, QLatin1Char('r')))});
            QFAIL("a megabyte pattern was searched");
        } catch (const db::SqlError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("The text to search for is too long")),
                qPrintable(e.description()));
            QVERIFY(!e.description().contains(QStringLiteral("too complex")));
        }
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT count(*) FROM a WHERE Name LIKE ? ESCAPE '\\'"),
                     {db::likeFromStart(QStringLiteral("re"))})
                     .toInt(),
            1);
        db::close(c);
    }

    // A copy of the company file alone, made while the program has it open,
    // holds every save committed before it: each commit is followed by a
    // checkpoint, whatever the road (a save's transaction, a single
    // statement, a thread's own connection).
    void aCopyOfTheFileAloneHoldsEverySave()
    {
        testing::TempEnvironment env;
        const QString company = env.path(QStringLiteral("company.db"));
        const QString copy = env.path(QStringLiteral("copy.db"));
        db::open(db::CompanyDatabase, company, true);
        db::exec(db::CompanyDatabase, QStringLiteral("CREATE TABLE Tran (Amount REAL)"));
        db::open(QStringLiteral("other user"), company);
        const auto copyHolds = [&](int rows) {
            db::waitForCheckpoints();
            QFile::remove(copy);
            QVERIFY(QFile::copy(company, copy));
            QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-wal")));
            db::open(QStringLiteral("copy"), copy);
            const int held = db::scalar(QStringLiteral("copy"), QStringLiteral("SELECT count(*) FROM Tran")).toInt();
            db::close(QStringLiteral("copy"));
            QCOMPARE(held, rows);
        };
        {
            db::Transaction t(db::CompanyDatabase);
            db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Tran VALUES (?)"), {1234.10});
            db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Tran VALUES (?)"), {2345.20});
            t.commit();
        }
        copyHolds(2);
        db::exec(QStringLiteral("other user"), QStringLiteral("INSERT INTO Tran VALUES (?)"), {3579.30});
        copyHolds(3);
        // The log is still in use: the program keeps the file open.
        QVERIFY(db::usesWriteAheadLog(db::CompanyDatabase));
        db::close(QStringLiteral("other user"));
        db::close(db::CompanyDatabase);
    }

    // A save made while another user reads is held back from the file by
    // that reader; once the read ends, the file alone (copied by hand with
    // the log left behind) holds it.
    void aReaderHoldsBackTheFileOnlyWhileItReads()
    {
        testing::TempEnvironment env;
        const QString company = env.path(QStringLiteral("company.db"));
        const QString copy = env.path(QStringLiteral("copy.db"));
        const QString reader = QStringLiteral("reader");
        db::open(db::CompanyDatabase, company, true);
        db::exec(db::CompanyDatabase, QStringLiteral("CREATE TABLE Tran (Amount REAL)"));
        db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Tran VALUES (1234.10)"));
        db::open(reader, company);
        const auto rowsInTheFileAlone = [&] {
            db::waitForCheckpoints();
            QFile::remove(copy);
            if (!QFile::copy(company, copy))
                return -1;
            db::open(QStringLiteral("copy"), copy);
            const int held = db::scalar(QStringLiteral("copy"), QStringLiteral("SELECT count(*) FROM Tran")).toInt();
            db::close(QStringLiteral("copy"));
            return held;
        };
        QCOMPARE(rowsInTheFileAlone(), 1);
        {
            db::ReadTransaction reading(reader);
            QCOMPARE(db::scalar(reader, QStringLiteral("SELECT count(*) FROM Tran")).toInt(), 1);
            {
                db::Transaction t(db::CompanyDatabase);
                db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Tran VALUES (?)"), {2345.20});
                t.commit();
            }
            QCOMPARE(rowsInTheFileAlone(), 1);
        }
        QCOMPARE(rowsInTheFileAlone(), 2);
        db::close(reader);
        db::close(db::CompanyDatabase);
    }

    // A copy of the program opening a company while another closes it (and
    // tidies the file alone for a moment) waits for the close and opens; one
    // opening while a restore replaces the file is told so at once.
    void openingWaitsForAClose()
    {
        testing::TempEnvironment env;
        const QString company = env.path(QStringLiteral("company.db"));
        db::open(db::CompanyDatabase, company, true);
        db::exec(db::CompanyDatabase, QStringLiteral("CREATE TABLE Tran (Amount REAL)"));
        db::close(db::CompanyDatabase);
        {
            AloneElsewhere closing;
            QVERIFY(closing.take(company, "moment"));
            long error = 0;
            try {
                db::open(db::CompanyDatabase, company);
            } catch (const db::SqlError& e) {
                error = e.number();
                qWarning("%s", qPrintable(e.description()));
            }
            QCOMPARE(error, 0L);
            QVERIFY(db::isOpen(db::CompanyDatabase));
            db::close(db::CompanyDatabase);
        }
        {
            AloneElsewhere restoring;
            QVERIFY(restoring.take(company, "replace"));
            const auto before = std::chrono::steady_clock::now();
            try {
                db::open(db::CompanyDatabase, company);
                QFAIL("opened while a restore replaced the file");
            } catch (const db::SqlError& e) {
                QCOMPARE(e.number(), fileholds::kBeingReplaced);
                QVERIFY2(e.description().contains(QStringLiteral("being replaced by a restore")), qPrintable(e.description()));
            }
            QVERIFY(std::chrono::steady_clock::now() - before < std::chrono::milliseconds(fileholds::kWaitForAloneMs));
        }
    }

    // A program that returns from main after a save, its company still open,
    // ends cleanly: the work left on the checkpoint thread runs to its end
    // before the application object and the program's static objects go.
    void returningFromMainWithTheCompanyOpen()
    {
        testing::TempEnvironment env;
        const QString company = env.path(QStringLiteral("company.db"));
        const QString mark = env.path(QStringLiteral("mark"));
        db::open(db::CompanyDatabase, company, true);
        db::exec(db::CompanyDatabase, QStringLiteral("CREATE TABLE Tran (Amount REAL)"));
        db::close(db::CompanyDatabase);
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-and-return"), company, mark});
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(other.exitStatus(), QProcess::NormalExit);
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(testing::readFile(mark), QByteArray("1"));
        db::open(db::CompanyDatabase, company);
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM Tran")).toInt(), 1);
        db::close(db::CompanyDatabase);
    }

    // A read of several statements sees one moment: another user's commit
    // between its statements neither waits for the read nor shows in it.
    void readSeesOneMoment()
    {
        testing::TempEnvironment env;
        const QString path = env.path(QStringLiteral("company.db"));
        const QString other = QStringLiteral("other user");
        db::open(db::CompanyDatabase, path, true);
        db::exec(db::CompanyDatabase, QStringLiteral("CREATE TABLE Tran (Amount REAL)"));
        db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Tran VALUES (1234.10)"));
        db::open(other, path);
        {
            db::ReadTransaction snapshot(db::CompanyDatabase);
            QVERIFY(db::holdsRead(db::CompanyDatabase));
            const double first = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT TOTAL(Amount) FROM Tran")).toDouble();
            {
                db::Transaction save(other);
                db::exec(other, QStringLiteral("INSERT INTO Tran VALUES (2345.20)"));
                save.commit();
            }
            const double second =
                db::scalar(db::CompanyDatabase, QStringLiteral("SELECT TOTAL(Amount) FROM Tran")).toDouble();
            QCOMPARE(second, first);
            // A read inside it joins it; no save starts inside it.
            {
                db::ReadTransaction inner(db::CompanyDatabase);
                QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM Tran")).toInt(), 1);
            }
            QVERIFY_THROWS_EXCEPTION(db::SqlError, db::Transaction{db::CompanyDatabase});
            QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM Tran")).toInt(), 1);
        }
        QVERIFY(!db::holdsRead(db::CompanyDatabase));
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT TOTAL(Amount) FROM Tran")).toDouble(),
            1234.10 + 2345.20);
        // Inside a save the read joins the save's transaction.
        {
            db::Transaction save(db::CompanyDatabase);
            db::ReadTransaction read(db::CompanyDatabase);
            db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Tran"));
        }
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM Tran")).toInt(), 2);
        db::close(other);
        db::close(db::CompanyDatabase);
    }

    // A save waits for another user's brief write lock, and a long read of
    // another user never holds a save back.
    void saveWaitsForABriefLock_data()
    {
        QTest::addColumn<bool>("otherWrites");
        QTest::newRow("another user's save of 100 ms") << true;
        QTest::newRow("another user's read") << false;
    }
    void saveWaitsForABriefLock()
    {
        QFETCH(bool, otherWrites);
        testing::TempEnvironment env;
        const QString path = env.path(QStringLiteral("company.db"));
        db::open(db::CompanyDatabase, path, true);
        db::exec(db::CompanyDatabase, QStringLiteral("CREATE TABLE Tran (Amount REAL)"));

        QSemaphore holding;
        QSemaphore saved;
        bool heldToTheEnd = false;
        QString failure = QStringLiteral("not run");
        QThread* other = QThread::create([&] {
            const QString c = QStringLiteral("other user");
            try {
                db::open(c, path);
                if (otherWrites) {
                    db::Transaction t(c);
                    db::exec(c, QStringLiteral("INSERT INTO Tran VALUES (309.12)"));
                    holding.release();
                    QThread::msleep(100);
                    t.commit();
                } else {
                    db::ReadTransaction read(c);
                    holding.release();
                    // The save ends while this read still holds its moment.
                    heldToTheEnd = saved.tryAcquire(1, 10000);
                    db::scalar(c, QStringLiteral("SELECT count(*) FROM Tran"));
                }
                failure.clear();
            } catch (const db::SqlError& e) {
                failure = e.description();
                holding.release();
            }
            db::close(c);
        });
        other->start();
        holding.acquire();
        try {
            // A save reads what it relies on, then writes.
            db::Transaction t(db::CompanyDatabase);
            const int before = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM Tran")).toInt();
            db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Tran VALUES (?)"), {1028.18 + before});
            t.commit();
        } catch (const db::SqlError& e) {
            QFAIL(qPrintable(e.description()));
        }
        saved.release();
        QVERIFY(other->wait(30000));
        delete other;
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        if (!otherWrites)
            QVERIFY(heldToTheEnd);
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM Tran")).toInt(), otherWrites ? 2 : 1);
        db::close(db::CompanyDatabase);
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
        // Halves of a paisa are decided exactly at every magnitude of a book
        // amount.
        QTest::newRow("10^8 .005") << 100000000.005 << 100000000.0 << 100000000.01;
        QTest::newRow("2^28 .155") << 268435456.155 << 268435456.16 << 268435456.16;
        QTest::newRow("2^29 .055") << 536870912.055 << 536870912.06 << 536870912.06;
        QTest::newRow("2^28 share .435") << 536870912.87 / 2 << 268435456.44 << 268435456.44;
        QTest::newRow("10^10 .095") << 10000000000.095 << 10000000000.10 << 10000000000.10;
        QTest::newRow("-10^10 .095") << -10000000000.095 << -10000000000.10 << -10000000000.10;
        QTest::newRow("10^10 .005") << 10000000000.005 << 10000000000.0 << 10000000000.01;
        QTest::newRow("10^12 .005") << 1000000000000.005 << 1000000000000.0 << 1000000000000.01;
        QTest::newRow("-10^12 .015") << -1000000000000.015 << -1000000000000.02 << -1000000000000.02;
        QTest::newRow("10^12 .004") << 1000000000000.004 << 1000000000000.0 << 1000000000000.0;
        QTest::newRow("10^12 .006") << 1000000000000.006 << 1000000000000.01 << 1000000000000.01;
        QTest::newRow("near the bound .99") << 9999999999999.99 << 9999999999999.99 << 9999999999999.99;
        QTest::newRow("sum 1234.10 + 2345.20") << 1234.10 + 2345.20 << 3579.30 << 3579.30;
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
        // Equal sides are no credit, whatever their float leftover.
        QCOMPARE(rounding::formatBalance((1234.10 + 2345.20) - 3579.30), QStringLiteral("0.00 Dr."));
        QCOMPARE(rounding::formatBalance(1337.30 - (309.12 + 1028.18)), QStringLiteral("0.00 Dr."));
        QCOMPARE(rounding::formatBalance(-0.004), QStringLiteral("0.00 Dr."));
    }

    // The one display format of amounts and balances, on the values the
    // windows showed wrongly: a sum's float leftover, a million, a credit.
    void displayFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("balance");
        QTest::newRow("float leftover") << -735597.959999996 << "-735,597.96" << "735,597.96 Cr.";
        QTest::newRow("a million") << 1e6 << "1,000,000.00" << "1,000,000.00 Dr.";
        QTest::newRow("a credit shows its side once") << -72000.0 << "-72,000.00" << "72,000.00 Cr.";
        QTest::newRow("inexact sum") << 1234.10 + 2345.20 << "3,579.30" << "3,579.30 Dr.";
        QTest::newRow("inexact credit") << -(309.12 + 1028.18) << "-1,337.30" << "1,337.30 Cr.";
        QTest::newRow("a half goes away from zero") << 0.125 << "0.13" << "0.13 Dr.";
    }
    void displayFormat()
    {
        QFETCH(double, value);
        QFETCH(QString, amount);
        QFETCH(QString, balance);
        QCOMPARE(rounding::formatGrouped(value), amount);
        QCOMPARE(rounding::formatBalance(value), balance);
    }
};

int main(int argc, char** argv)
{
    if (const int copy = otherCopy(argc, argv); copy >= 0)
        return copy;
    QTEST_MAIN_SETUP()
    tst_Database test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_database.moc"
