#include "common/TestSupport.h"
#include "CompanyFixtures.h"

#include "data/Backup.h"
#include "data/CompanyFiles.h"
#include "data/Huffman.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/ProgramError.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// A company folder with its database holding one account, its bytes back.
QByteArray makeCompany(const QString& folder, const QString& accountName)
{
    const QString file = fixtures::makeCompanyDb(folder);
    testing::addTestUser(folder);
    const QString c = QStringLiteral("maker");
    db::open(c, file);
    db::exec(c, QStringLiteral("INSERT INTO Account (AccountID, AccountName, OpBal, DC) VALUES (900, ?, 1, 'D')"),
        {accountName});
    db::close(c);
    return readAll(file);
}

QByteArray pack(const QByteArray& bytes)
{
    clsHuffman coder;
    return coder.EncodeByte(bytes);
}
} // namespace

class tst_Backup : public QObject {
    Q_OBJECT
private slots:
    void fileName_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "3" << "Star Finance" << "3_Star Finance_Backup.bk";
        QTest::newRow("slash") << "4" << "A/B Finance" << "4_A_B Finance_Backup.bk";
        QTest::newRow("dots") << "5" << ".." << "5_Company_Backup.bk";
    }
    void fileName()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QString file = backup::backupFileName(QStringLiteral("/save"), id, name);
        QCOMPARE(file, QStringLiteral("/save/") + expected);
        QCOMPARE(QFileInfo(file).absolutePath(), QStringLiteral("/save"));
    }

    void roundTripByteForByte()
    {
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        const QByteArray original = makeCompany(a, QStringLiteral("Kept"));
        makeCompany(b, QStringLiteral("Other"));
        const QString bk = backup::backupFileName(env.dataFolder(), QStringLiteral("1"), QStringLiteral("A"));
        QList<int> seen;
        backup::backupCompany(testing::grantFor(a), a, bk, [&](int p) { seen << p; });
        QVERIFY(QFileInfo(bk).isFile());
        QVERIFY(!seen.isEmpty());
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        backup::restoreCompany(testing::grantFor(b), bk, b);
        QCOMPARE(readAll(paths::join(b, kCompanyDbName)), original);
        QCOMPARE(entries(b), QStringList{kCompanyDbName});
        QCOMPARE(QFile::permissions(paths::join(b, kCompanyDbName)) & (QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());
    }

    void refusedBackupChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a backup") << "text";
        QTest::newRow("flipped byte") << "flip";
        QTest::newRow("truncated") << "truncate";
        QTest::newRow("packed non-database") << "nondb";
        QTest::newRow("database without company tables") << "notables";
        QTest::newRow("database cut at a page") << "shortdb";
    }
    void refusedBackupChangesNothing()
    {
        QFETCH(QString, kind);
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        const QByteArray source = makeCompany(a, QStringLiteral("Source"));
        const QByteArray kept = makeCompany(b, QStringLiteral("Kept"));
        const QString bk = env.path(QStringLiteral("x.bk"));
        backup::backupCompany(testing::grantFor(a), a, bk);
        QByteArray packed = readAll(bk);
        if (kind == QLatin1String("text")) {
            packed = "just some text, not a backup";
        } else if (kind == QLatin1String("flip")) {
            packed[packed.size() / 2] = char(packed.at(packed.size() / 2) ^ 0x10);
        } else if (kind == QLatin1String("truncate")) {
            packed.truncate(packed.size() * 2 / 3);
        } else if (kind == QLatin1String("nondb")) {
            packed = pack(QByteArray(5000, 'x'));
        } else if (kind == QLatin1String("notables")) {
            const QString other = env.path(QStringLiteral("plain.db"));
            db::open(QStringLiteral("plain"), other, true);
            db::exec(QStringLiteral("plain"), QStringLiteral("CREATE TABLE T (a)"));
            db::close(QStringLiteral("plain"));
            packed = pack(readAll(other));
        } else if (kind == QLatin1String("shortdb")) {
            packed = pack(source.left(source.size() - 4096));
        }
        writeAll(bk, packed);
        bool threw = false;
        try {
            backup::restoreCompany(testing::grantFor(b), bk, b);
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(readAll(paths::join(b, kCompanyDbName)), kept);
        QCOMPARE(entries(b), QStringList{kCompanyDbName});
    }

    void hotJournalIsRolledBackFirst()
    {
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        const QByteArray source = makeCompany(a, QStringLiteral("Source"));
        makeCompany(b, QStringLiteral("Kept"));
        const QString bk = env.path(QStringLiteral("x.bk"));
        backup::backupCompany(testing::grantFor(a), a, bk);
        // A journal left by a writer that stopped half-way: the file and its
        // journal as they stood while a large change was being written.
        const QString file = paths::join(b, kCompanyDbName);
        const QString journal = file + QStringLiteral("-journal");
        {
            const QString w = QStringLiteral("writer");
            db::open(w, file);
            db::exec(w, QStringLiteral("CREATE TABLE Filler (x)"));
            db::exec(w, QStringLiteral("WITH RECURSIVE n(i) AS (VALUES (1) UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                       "INSERT INTO Filler SELECT randomblob(300) FROM n"));
            db::exec(w, QStringLiteral("PRAGMA cache_size = 2"));
            db::exec(w, QStringLiteral("BEGIN IMMEDIATE"));
            db::exec(w, QStringLiteral("UPDATE Filler SET x = randomblob(300)"));
            QVERIFY(QFileInfo::exists(journal));
            QFile::remove(file + QStringLiteral(".saved"));
            QVERIFY(QFile::copy(file, file + QStringLiteral(".saved")));
            QVERIFY(QFile::copy(journal, journal + QStringLiteral(".saved")));
            db::exec(w, QStringLiteral("ROLLBACK"));
            db::close(w);
        }
        QFile::remove(file);
        QVERIFY(QFile::rename(file + QStringLiteral(".saved"), file));
        QVERIFY(QFile::rename(journal + QStringLiteral(".saved"), journal));
        backup::restoreCompany(testing::grantFor(b), bk, b);
        QVERIFY(!QFileInfo::exists(journal));
        QCOMPARE(readAll(file), source);
        companyfiles::checkCompanyDatabase(file);
    }

    void missingBackupRefused()
    {
        testing::TempEnvironment env;
        const QString b = env.path(QStringLiteral("B"));
        const QByteArray kept = makeCompany(b, QStringLiteral("Kept"));
        QVERIFY_THROWS_EXCEPTION(std::exception,
            backup::restoreCompany(testing::grantFor(b), env.path(QStringLiteral("none.bk")), b));
        QCOMPARE(readAll(paths::join(b, kCompanyDbName)), kept);
        // A database gone after its user was checked.
        const QString gone = env.path(QStringLiteral("Gone"));
        makeCompany(gone, QStringLiteral("Gone"));
        const companyaccess::Grant goneAccess = testing::grantFor(gone);
        QVERIFY(QFile::remove(paths::join(gone, kCompanyDbName)));
        QVERIFY_THROWS_EXCEPTION(std::exception,
            backup::backupCompany(goneAccess, gone, env.path(QStringLiteral("n.bk"))));
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("n.bk"))));
    }

    // A backup reads, and a restore replaces, only the company the grant is
    // for: a grant of another company is refused before anything is done.
    void onlyTheGrantedCompany()
    {
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        makeCompany(a, QStringLiteral("Source"));
        const QByteArray kept = makeCompany(b, QStringLiteral("Kept"));
        const QString bk = env.path(QStringLiteral("x.bk"));
        const QString other = env.path(QStringLiteral("other.bk"));

        QVERIFY_THROWS_EXCEPTION(ProgramError, backup::backupCompany(testing::grantFor(b), a, other));
        QVERIFY(!QFileInfo::exists(other));

        backup::backupCompany(testing::grantFor(a), a, bk);
        // The grant of the backup's own company does not open another one.
        QVERIFY_THROWS_EXCEPTION(ProgramError, backup::restoreCompany(testing::grantFor(a), bk, b));
        QCOMPARE(readAll(paths::join(b, kCompanyDbName)), kept);
        QCOMPARE(entries(b), QStringList{kCompanyDbName});
        // The same folder written another way is the same company.
        backup::restoreCompany(testing::grantFor(b), bk, b + QStringLiteral("/../B/"));
        QVERIFY(readAll(paths::join(b, kCompanyDbName)) != kept);
    }
};

QTEST_MAIN(tst_Backup)
#include "tst_backup.moc"
