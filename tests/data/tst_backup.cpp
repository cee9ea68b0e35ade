#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "common/OtherCopy.h"
#include "CompanyFixtures.h"

#include "data/Backup.h"
#include "data/CompanyFiles.h"
#include "data/CompanyIdentity.h"
#include "data/DbModule.h"
#include "data/Huffman.h"
#include "data/SchemaUpgrade.h"
#include "data/SignIn.h"
#include "data/SignInThrottle.h"
#include "data/Users.h"
#include "platform/Database.h"
#include "platform/FileHold.h"
#include "platform/Paths.h"
#include "platform/ProgramError.h"
#include "reports/PrintingTables.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <thread>


namespace {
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
    return testing::readFile(file);
}

QByteArray pack(const QByteArray& bytes)
{
    clsHuffman coder;
    return coder.EncodeByte(bytes);
}

// The rows of every table, in order: what a company holds, whatever the
// file's header counters say.
QStringList contentOf(const QString& file)
{
    const QString c = QStringLiteral("content");
    db::open(c, file);
    QStringList out;
    QStringList tables;
    QSqlQuery t = db::exec(c, QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name"));
    while (t.next()) {
        out << t.value(1).toString();
        if (t.value(1).toString().startsWith(QLatin1String("CREATE TABLE")))
            tables << t.value(0).toString();
    }
    for (const QString& table : tables) {
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        while (q.next()) {
            QStringList row{table};
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
    }
    db::close(c);
    return out;
}

qint64 rowCount(const QString& file, const QString& table)
{
    const QString c = QStringLiteral("count");
    db::open(c, file);
    const qint64 n = db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toLongLong();
    db::close(c);
    return n;
}

// Adds a table with an index that lacks the entries of half its rows: the
// quick check sees nothing, the full check does (index entries missing).
void damageIndex(const QString& file)
{
    const QString c = QStringLiteral("damage");
    db::open(c, file);
    db::exec(c, QStringLiteral("CREATE TABLE Filler (x INTEGER)"));
    db::exec(c, QStringLiteral("WITH RECURSIVE n(i) AS (VALUES (1) UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                               "INSERT INTO Filler SELECT i FROM n"));
    db::exec(c, QStringLiteral("CREATE INDEX FillerX ON Filler (x) WHERE x > 5"));
    db::exec(c, QStringLiteral("PRAGMA writable_schema = ON"));
    db::exec(c, QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE INDEX FillerX ON Filler (x)' "
                               "WHERE name = 'FillerX'"));
    db::exec(c, QStringLiteral("PRAGMA writable_schema = OFF"));
    db::close(c);
    db::open(c, file);
    QCOMPARE(db::scalar(c, QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    QVERIFY(db::scalar(c, QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"));
    db::close(c);
}

long errorNumber(const std::function<void()>& step)
{
    try {
        step();
    } catch (const ProgramError& e) {
        return e.number();
    } catch (const db::SqlError& e) {
        return e.number();
    } catch (const std::exception&) {
        return -1;
    }
    return 0;
}

// The files a successful restore leaves in the company folder: the
// database, and the one it replaced kept beside it under its dated name.
QStringList afterRestore(const backup::Restored& r)
{
    QStringList names{kCompanyDbName};
    if (!r.keptFile.isEmpty())
        names << QFileInfo(r.keptFile).fileName();
    names.sort();
    return names;
}

// A database's bytes without the header fields a copy or a backup changes
// (its counters, and the mark a backup gives the database it packs).
QByteArray withoutCopyFields(const QByteArray& bytes)
{
    QByteArray b = fixtures::withoutHeaderCounters(bytes);
    for (int i = 68; i < 72 && i < b.size(); ++i)
        b[i] = 0;
    return b;
}

// Lists the company in the company list with the identity, and stamps it into
// its database.
void listCompany(qint64 id, const QString& folder, const QString& identity)
{
    QVERIFY(OpenCompaniesDatabase());
    db::exec(db::CompaniesDatabase, QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (?, ?, ?)"),
        {id, QStringLiteral("Company %1").arg(id), folder});
    companyidentity::stampListed(id, identity);
    const QString c = QStringLiteral("stamp");
    db::open(c, paths::join(folder, kCompanyDbName));
    companyidentity::stampDatabase(c, identity);
    db::close(c);
}

// A backup of the old form: the packed database with nothing after it.
void writeOldFormBackup(const QString& file, const QByteArray& database)
{
    testing::writeFile(file, pack(database));
}

// The packed data of a backup with the database it holds changed in two
// letters of the account's name that keep the xor of the bytes (so the
// format's own checksum passes): what a damage the checksum cannot see gives.
QByteArray repackedWithNameChanged(const QByteArray& backupBytes, const QByteArray& name)
{
    clsHuffman coder;
    QByteArray db = coder.DecodeByte(backupBytes);
    const qsizetype at = db.indexOf(name);
    if (at <= 0)
        return {};
    db[at + 1] = char(db.at(at + 1) ^ 0x03);
    db[at + 2] = char(db.at(at + 2) ^ 0x03);
    return coder.EncodeByte(db);
}
// "--restore-and-return FOLDER BACKUP DATA": a run of the program that
// restores the backup over the company in FOLDER (DATA its user data
// folder), signs in to it, prints (its viewer left open), saves and returns
// from main with the company still open, while the emptying of work rows
// that the sign-in started may still run. The checkpoint the save asks for is held back until the
// application object goes, so it runs as the run ends, as it may when a run
// ends at any moment. Exit code 0 when it got that far.
std::atomic<bool> exitReached{false};
const QString kPrintedHirer = QStringLiteral("Ramesh Kulkarni of Nashik Road");

int restoreAndReturn(int argc, char** argv)
{
    if (argc != 5 || qstrcmp(argv[1], "--restore-and-return") != 0)
        return -1;
    QCoreApplication app(argc, argv);
    paths::setUserDataFolder(QString::fromLocal8Bit(argv[4]));
    paths::setProgramFolder(QStringLiteral(QUILLARY_BIN_DIR));
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString bk = QString::fromLocal8Bit(argv[3]);
    // The checkpoint thread begins first, as at a start.
    db::runOnCheckpointThread([] {});
    db::waitForCheckpoints();
    if (!OpenCompaniesDatabase())
        return 2;
    backup::restoreCompany(testing::grantFor(folder), bk, folder);
    signin::SignIn s(folder);
    if (s.signIn({testing::testUser().userName, testing::testUser().password, 0, QString(), QString()})
        != signin::SignIn::Outcome::SignedIn)
        return 3;
    {
        // The hirers' lines of a long printout, in the work file of the run.
        printing::PrintJob ledger = printing::PrintJob::intoOwnTable(printing::kLedgersTable);
        for (int i = 0; i < 2000; ++i)
            ledger.addRow().set(QStringLiteral("T3"), kPrintedHirer).set(QStringLiteral("N2"), 1234.10 + i);
        if (!ledger.write())
            return 4;
    }
    db::runOnCheckpointThread([] {
        while (!exitReached)
            std::this_thread::yield();
    });
    // Let go as the application starts to go, before anything else there.
    qAddPostRoutine([] { exitReached = true; });
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) SELECT 901, "
                       "'Saved at the end', AccountsGroupID, 0, 'D' FROM Account WHERE AccountID = 900"));
    return 0;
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

    void roundTripKeepsEveryPage()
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
        QCOMPARE(entries(a), QStringList{kCompanyDbName});
        const QByteArray replaced = testing::readFile(paths::join(b, kCompanyDbName));
        const backup::Restored r = backup::restoreCompany(testing::grantFor(b), bk, b);
        QCOMPARE(withoutCopyFields(testing::readFile(paths::join(b, kCompanyDbName))), withoutCopyFields(original));
        QCOMPARE(entries(b), afterRestore(r));
        // The database it replaced is kept beside it, its owner's only.
        QVERIFY(r.keptFile.startsWith(paths::join(b, QStringLiteral("Quillary12 replaced "))));
        QCOMPARE(testing::readFile(r.keptFile), replaced);
        QCOMPARE(QFile::permissions(r.keptFile) & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther),
            QFile::Permissions());
        QVERIFY(backup::restoredText(r).contains(QDir::toNativeSeparators(r.keptFile)));
        QCOMPARE(QFile::permissions(paths::join(b, kCompanyDbName)) & (QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());
    }

    // Any reader of the format unpacks a new backup to the database it holds:
    // the trailer after the packed data is never read.
    void earlierReaderUnpacksNewBackup()
    {
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        makeCompany(a, QStringLiteral("Kept"));
        const QString bk = env.path(QStringLiteral("x.bk"));
        backup::backupCompany(testing::grantFor(a), a, bk);
        const backup::Trailer trailer = backup::readTrailer(bk);
        QVERIFY(trailer.present);
        clsHuffman coder;
        const QByteArray inMemory = coder.DecodeByte(testing::readFile(bk));
        QCOMPARE(qint64(inMemory.size()), trailer.length);
        QCOMPARE(QCryptographicHash::hash(inMemory, QCryptographicHash::Sha256), trailer.sha256);
        const QString out = env.path(QStringLiteral("out.db"));
        {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            coder.UnpackFile(bk, f);
        }
        QCOMPARE(testing::readFile(out), inMemory);
        backup::checkDatabaseSize(out);
        QCOMPARE(contentOf(out), contentOf(paths::join(a, kCompanyDbName)));
    }

    // The books put back give no key that the books they replace gave since
    // the backup (a window of another clerk may still hold it), a backup made
    // before keys were marked too.
    void restoreGivesNoKeyTheReplacedBooksGave_data()
    {
        QTest::addColumn<bool>("older");
        QTest::newRow("backup with the keys given") << false;
        QTest::newRow("backup made before keys were marked") << true;
    }
    void restoreGivesNoKeyTheReplacedBooksGave()
    {
        QFETCH(bool, older);
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        makeCompany(a, QStringLiteral("Kept"));
        const QString file = paths::join(a, kCompanyDbName);
        const QString c = QStringLiteral("clerk");
        if (older) {
            db::open(c, file);
            db::exec(c, QStringLiteral("DROP TABLE KeyMark"));
            db::close(c);
        }
        const QString bk = env.path(QStringLiteral("a.bk"));
        backup::backupCompany(testing::grantFor(a), a, bk);
        // Since the backup: two vouchers and an account saved, the newer
        // voucher deleted again.
        db::open(c, file);
        if (older)
            schemaupgrade::EnsureKeyMarks(c);
        qint64 voucher = 0;
        qint64 account = 0;
        {
            db::Transaction t(c);
            for (int i = 0; i < 2; ++i) {
                voucher = db::nextKey(c, QStringLiteral("Voucher"), QStringLiteral("VoucherID"));
                db::exec(c, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType) VALUES (?, 'Journal')"),
                    {voucher});
            }
            db::exec(c, QStringLiteral("DELETE FROM Voucher"));
            account = db::nextKey(c, QStringLiteral("Account"), QStringLiteral("AccountID"));
            db::exec(c, QStringLiteral("INSERT INTO Account (AccountID, AccountName) VALUES (?, 'Since')"), {account});
            t.commit();
        }
        db::close(c);
        backup::restoreCompany(testing::grantFor(a), bk, a);
        db::open(c, file);
        QVERIFY(!db::scalar(c, QStringLiteral("SELECT 1 FROM Account WHERE AccountName = 'Since'")).isValid());
        QCOMPARE(db::nextKey(c, QStringLiteral("Voucher"), QStringLiteral("VoucherID")), voucher + 1);
        QCOMPARE(db::nextKey(c, QStringLiteral("Account"), QStringLiteral("AccountID")), account + 1);
        db::close(c);
        companyfiles::checkCompanyDatabase(file);
    }

    // A backup made before backups had a digest restores, after the full check.
    void oldBackupWithoutDigestRestores()
    {
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        const QByteArray original = makeCompany(a, QStringLiteral("Kept"));
        makeCompany(b, QStringLiteral("Other"));
        const QByteArray kept = testing::readFile(paths::join(b, kCompanyDbName));
        const QString bk = env.path(QStringLiteral("old.bk"));
        writeOldFormBackup(bk, original);
        QVERIFY(!backup::readTrailer(bk).present);
        // Not without the user's yes: its content cannot be verified.
        QCOMPARE(errorNumber([&] { backup::restoreCompany(testing::grantFor(b), bk, b); }),
            backup::kUnverifiedBackup);
        QCOMPARE(testing::readFile(paths::join(b, kCompanyDbName)), kept);
        QCOMPARE(entries(b), QStringList{kCompanyDbName});
        const backup::Restored r = backup::restoreCompany(testing::grantFor(b), bk, b, backup::Unverified::Accept);
        QCOMPARE(testing::readFile(paths::join(b, kCompanyDbName)), original);
        QCOMPARE(entries(b), afterRestore(r));
        QCOMPARE(testing::readFile(r.keptFile), kept);
    }

    // Every backup ends with the digest trailer; the stored form's data ends
    // where its trailer says, and it restores to the database it holds.
    void storedFormCarriesTheDigest()
    {
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        const QByteArray original = makeCompany(a, QStringLiteral("Kept"));
        makeCompany(b, QStringLiteral("Other"));
        const QString bk = env.path(QStringLiteral("stored.bk"));
        const QByteArray packed = QByteArrayLiteral("HE0\r") + original;
        testing::writeFile(bk,
            packed
                + backup::trailerBytes(QCryptographicHash::hash(original, QCryptographicHash::Sha256),
                    original.size(), packed.size()));
        const backup::Trailer trailer = backup::readTrailer(bk);
        QVERIFY(trailer.present);
        QCOMPARE(trailer.packedLength, qint64(packed.size()));
        const backup::Restored r = backup::restoreCompany(testing::grantFor(b), bk, b);
        QCOMPARE(testing::readFile(paths::join(b, kCompanyDbName)), original);
        QCOMPARE(entries(b), afterRestore(r));

        // A new backup (packed form here) ends with the trailer of what it holds.
        const QString made = env.path(QStringLiteral("made.bk"));
        backup::backupCompany(testing::grantFor(a), a, made);
        const backup::Trailer madeTrailer = backup::readTrailer(made);
        QVERIFY(madeTrailer.present);
        QCOMPARE(madeTrailer.packedLength, QFileInfo(made).size() - backup::kTrailerSize);
    }

    // Bytes after the packed data that are not a whole, valid trailer: the
    // backup is refused as damaged, even when the user accepts a backup that
    // cannot be verified, and the company is kept. The packed data holds a
    // changed name that the format's checksum does not see.
    void bytesAfterThePackedDataRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("one stray byte after the trailer") << "stray";
        QTest::newRow("the trailer's mark damaged") << "mark";
        QTest::newRow("the trailer cut by one byte") << "cut";
        QTest::newRow("bytes that are no trailer") << "junk";
        QTest::newRow("a trailer too many") << "twice";
    }
    void bytesAfterThePackedDataRefused()
    {
        QFETCH(QString, kind);
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        makeCompany(a, QStringLiteral("Source"));
        const QByteArray kept = makeCompany(b, QStringLiteral("Kept"));
        const QString bk = env.path(QStringLiteral("x.bk"));
        backup::backupCompany(testing::grantFor(a), a, bk);
        const QByteArray made = testing::readFile(bk);
        const QByteArray trailer = made.right(backup::kTrailerSize);
        const QByteArray changed = repackedWithNameChanged(made, "Source");
        QVERIFY(!changed.isEmpty());
        QByteArray bytes = changed + trailer;
        if (kind == QLatin1String("stray")) {
            bytes += 'x';
        } else if (kind == QLatin1String("mark")) {
            bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x20);
        } else if (kind == QLatin1String("cut")) {
            bytes.chop(1);
        } else if (kind == QLatin1String("junk")) {
            bytes = changed + QByteArray(12, '\0');
        } else if (kind == QLatin1String("twice")) {
            bytes += trailer;
        }
        testing::writeFile(bk, bytes);
        for (const backup::Unverified unverified : {backup::Unverified::Refuse, backup::Unverified::Accept}) {
            QVERIFY(errorNumber([&] { backup::restoreCompany(testing::grantFor(b), bk, b, unverified); }) != 0);
            QCOMPARE(testing::readFile(paths::join(b, kCompanyDbName)), kept);
            QCOMPARE(entries(b), QStringList{kCompanyDbName});
        }
    }

    // A backup of the new form cut short or with bytes appended is refused
    // as damaged at once: it is never taken for a backup of the old form,
    // whose restore would only be asked about. One of the old form cut short
    // is still one of the old form.
    void newBackupCutOrPaddedRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("cut by one byte") << "cut1" << true;
        QTest::newRow("cut inside the digest") << "cut30" << true;
        QTest::newRow("cut to its first half") << "half" << true;
        QTest::newRow("ten bytes appended") << "pad10" << true;
        QTest::newRow("a copy of itself appended") << "twice" << true;
        QTest::newRow("stored form, cut short") << "storedcut" << true;
        QTest::newRow("old form, cut short") << "oldcut" << false;
    }
    void newBackupCutOrPaddedRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(bool, damaged);
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        const QByteArray original = makeCompany(a, QStringLiteral("Source"));
        const QByteArray kept = makeCompany(b, QStringLiteral("Kept"));
        const QString bk = env.path(QStringLiteral("x.bk"));
        backup::backupCompany(testing::grantFor(a), a, bk);
        QByteArray bytes = testing::readFile(bk);
        if (kind == QLatin1String("cut1")) {
            bytes.chop(1);
        } else if (kind == QLatin1String("cut30")) {
            bytes.chop(30);
        } else if (kind == QLatin1String("half")) {
            bytes.truncate(bytes.size() / 2);
        } else if (kind == QLatin1String("pad10")) {
            bytes += QByteArray(10, 'z');
        } else if (kind == QLatin1String("twice")) {
            bytes += bytes;
        } else if (kind == QLatin1String("storedcut")) {
            // The stored form of the database a backup packs.
            clsHuffman coder;
            const QByteArray database = coder.DecodeByte(bytes);
            const QByteArray packed = QByteArrayLiteral("HE0\r") + database;
            bytes = packed
                + backup::trailerBytes(QCryptographicHash::hash(database, QCryptographicHash::Sha256),
                    database.size(), packed.size());
            bytes.chop(100);
        } else if (kind == QLatin1String("oldcut")) {
            bytes = pack(original);
            bytes.chop(5);
        }
        testing::writeFile(bk, bytes);
        long readError = 0;
        QString text;
        try {
            backup::readTrailer(bk);
        } catch (const ProgramError& e) {
            readError = e.number();
            text = QString::fromUtf8(e.what());
        }
        if (!damaged) {
            QCOMPARE(readError, 0L);
            QCOMPARE(errorNumber([&] { backup::restoreCompany(testing::grantFor(b), bk, b); }), backup::kUnverifiedBackup);
        } else {
            QVERIFY(readError != 0);
            QVERIFY2(text.startsWith(companyfiles::kCorruptDatabase), qPrintable(text));
            const long error = errorNumber([&] { backup::restoreCompany(testing::grantFor(b), bk, b); });
            QVERIFY(error != 0 && error != backup::kUnverifiedBackup);
        }
        QCOMPARE(testing::readFile(paths::join(b, kCompanyDbName)), kept);
        QCOMPARE(entries(b), QStringList{kCompanyDbName});
    }

    // A damaged company (an index lacking entries: only the full check sees
    // it) is neither backed up nor restored from a backup without a digest.
    void damagedDatabaseRefused()
    {
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        makeCompany(a, QStringLiteral("Source"));
        const QByteArray kept = makeCompany(b, QStringLiteral("Kept"));
        damageIndex(paths::join(a, kCompanyDbName));
        const QString bk = env.path(QStringLiteral("x.bk"));
        QCOMPARE(errorNumber([&] { backup::backupCompany(testing::grantFor(a), a, bk); }), backup::kDamagedCompany);
        QVERIFY(!QFileInfo::exists(bk));
        QCOMPARE(entries(a), QStringList{kCompanyDbName});

        writeOldFormBackup(bk, testing::readFile(paths::join(a, kCompanyDbName)));
        QVERIFY(errorNumber([&] { backup::restoreCompany(testing::grantFor(b), bk, b, backup::Unverified::Accept); })
            != 0);
        QCOMPARE(testing::readFile(paths::join(b, kCompanyDbName)), kept);
        QCOMPARE(entries(b), QStringList{kCompanyDbName});
    }

    // Bytes put in, taken out or changed anywhere in the packed data or the
    // digest: the backup is refused and the company kept.
    void mutatedBackupRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("where"); // share of the packed data
        QTest::newRow("3 bytes put in early") << "insert" << 0.2;
        QTest::newRow("3 bytes put in late") << "insert" << 0.97;
        QTest::newRow("2 bytes taken out early") << "delete" << 0.3;
        QTest::newRow("2 bytes taken out late") << "delete" << 0.98;
        QTest::newRow("byte flipped late") << "flip" << 0.99;
        QTest::newRow("digest flipped") << "digest" << 0.0;
        QTest::newRow("recorded length changed") << "length" << 0.0;
        QTest::newRow("other database under the digest") << "repacked" << 0.0;
    }
    void mutatedBackupRefused()
    {
        QFETCH(QString, kind);
        QFETCH(double, where);
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        makeCompany(a, QStringLiteral("Source"));
        const QByteArray kept = makeCompany(b, QStringLiteral("Kept"));
        const QString bk = env.path(QStringLiteral("x.bk"));
        backup::backupCompany(testing::grantFor(a), a, bk);
        QByteArray bytes = testing::readFile(bk);
        const qint64 packedLength = bytes.size() - backup::kTrailerSize;
        const qint64 at = qint64(where * packedLength);
        if (kind == QLatin1String("insert")) {
            bytes.insert(at, "\x5a\xa5\x3c", 3);
        } else if (kind == QLatin1String("delete")) {
            bytes.remove(at, 2);
        } else if (kind == QLatin1String("flip")) {
            bytes[at] = char(bytes.at(at) ^ 0x04);
        } else if (kind == QLatin1String("digest")) {
            bytes[packedLength + 5] = char(bytes.at(packedLength + 5) ^ 0x01);
        } else if (kind == QLatin1String("length")) {
            bytes[packedLength + 32] = char(bytes.at(packedLength + 32) ^ 0x01);
        } else if (kind == QLatin1String("repacked")) {
            // A database other than the one backed up, in a packed part whose
            // own checksum is right.
            const QByteArray changed = repackedWithNameChanged(bytes, "Source");
            QVERIFY(!changed.isEmpty());
            bytes = changed + bytes.right(backup::kTrailerSize);
            bytes.replace(bytes.size() - 16, 8, [&] {
                QByteArray length;
                const qint64 packed = bytes.size() - backup::kTrailerSize;
                for (int i = 0; i < 8; ++i)
                    length.append(char(quint64(packed) >> (8 * i)));
                return length;
            }());
        }
        testing::writeFile(bk, bytes);
        QVERIFY(errorNumber([&] { backup::restoreCompany(testing::grantFor(b), bk, b); }) != 0);
        QCOMPARE(testing::readFile(paths::join(b, kCompanyDbName)), kept);
        QCOMPARE(entries(b), QStringList{kCompanyDbName});
    }

    // A company in write-ahead-log mode: the backup holds what the log holds,
    // and a restore leaves no log of the old file beside the restored one.
    void writeAheadLogIsBackedUpAndNeverOutlivesTheFile()
    {
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        makeCompany(a, QStringLiteral("Source"));
        makeCompany(b, QStringLiteral("Kept"));
        const QString source = paths::join(a, kCompanyDbName);
        const QString w = QStringLiteral("writer");
        db::open(w, source);
        QCOMPARE(db::scalar(w, QStringLiteral("PRAGMA journal_mode = WAL")).toString(), QStringLiteral("wal"));
        db::exec(w, QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        db::exec(w, QStringLiteral("INSERT INTO Account (AccountID, AccountName, OpBal, DC) VALUES (901, 'Logged', 2, 'D')"));
        QVERIFY(QFileInfo(source + QStringLiteral("-wal")).size() > 0);
        const QString bk = env.path(QStringLiteral("x.bk"));
        backup::backupCompany(testing::grantFor(a), a, bk);
        db::close(w);

        // The old file of B left a log behind, as a copy that stopped does.
        const QString target = paths::join(b, kCompanyDbName);
        db::open(w, target);
        db::exec(w, QStringLiteral("PRAGMA journal_mode = WAL"));
        db::exec(w, QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        db::exec(w, QStringLiteral("UPDATE Account SET AccountName = 'Changed in the log'"));
        for (const QString& side : {QStringLiteral("-wal"), QStringLiteral("-shm")})
            QVERIFY(QFile::copy(target + side, env.path(QStringLiteral("saved") + side)));
        db::close(w);
        for (const QString& side : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(target + side);
            QVERIFY(QFile::copy(env.path(QStringLiteral("saved") + side), target + side));
        }

        const backup::Restored r = backup::restoreCompany(testing::grantFor(b), bk, b);
        // None beside the restored file; the old file kept aside holds what
        // its log held.
        QCOMPARE(entries(b), afterRestore(r));
        {
            const QString c = QStringLiteral("kept");
            db::open(c, r.keptFile);
            QVERIFY(fixtures::count(c, QStringLiteral("SELECT COUNT(*) FROM Account WHERE AccountName = 'Changed in the log'")) > 0);
            db::close(c);
        }
        QCOMPARE(contentOf(target), contentOf(source));
        QCOMPARE(rowCount(target, QStringLiteral("Account")), rowCount(source, QStringLiteral("Account")));
        companyfiles::checkCompanyDatabase(target);
    }

    // Nobody's open company is replaced: a connection of this program or of
    // another copy holding it refuses the restore, leaving it as it was.
    void restoreRefusedWhileCompanyOpen_data()
    {
        QTest::addColumn<bool>("otherCopy");
        QTest::newRow("a connection here") << false;
        QTest::newRow("another copy of the program") << true;
    }
    void restoreRefusedWhileCompanyOpen()
    {
        QFETCH(bool, otherCopy);
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        makeCompany(a, QStringLiteral("Source"));
        const QByteArray kept = makeCompany(b, QStringLiteral("Kept"));
        const QString bk = env.path(QStringLiteral("x.bk"));
        backup::backupCompany(testing::grantFor(a), a, bk);
        const QString target = paths::join(b, kCompanyDbName);

        testing::OtherCopy copy;
        const QString here = QStringLiteral("here");
        if (otherCopy) {
            QVERIFY(copy.hold(target));
        } else {
            db::open(here, target);
        }
        QCOMPARE(errorNumber([&] { backup::restoreCompany(testing::grantFor(b), bk, b); }), backup::kCompanyInUse);
        QCOMPARE(testing::readFile(target), kept);
        QCOMPARE(entries(b), QStringList{kCompanyDbName});
        if (otherCopy) {
            QVERIFY(copy.release());
        } else {
            // Still the company it was.
            QCOMPARE(db::scalar(here, QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = 900")).toString(),
                QStringLiteral("Kept"));
            db::close(here);
        }
        // Closed there, the restore goes ahead.
        backup::restoreCompany(testing::grantFor(b), bk, b);
        QCOMPARE(contentOf(target), contentOf(paths::join(a, kCompanyDbName)));
    }

    // While a restore holds the company, no connection opens it.
    void companyBeingRestoredDoesNotOpen()
    {
        testing::TempEnvironment env;
        const QString b = env.path(QStringLiteral("B"));
        makeCompany(b, QStringLiteral("Kept"));
        const QString target = paths::join(b, kCompanyDbName);
        testing::OtherCopy copy;
        QVERIFY(copy.hold(target));
        {
            const fileholds::Exclusive alone(target);
            QCOMPARE(alone.result(), fileholds::Exclusive::Result::InUseElsewhere);
        }
        QVERIFY(copy.release());
        const fileholds::Exclusive alone(target);
        QCOMPARE(alone.result(), fileholds::Exclusive::Result::Taken);
        testing::OtherCopy late;
        QVERIFY(!late.hold(target));
        QVERIFY(!late.release());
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
        QByteArray packed = testing::readFile(bk);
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
            packed = pack(testing::readFile(other));
        } else if (kind == QLatin1String("shortdb")) {
            packed = pack(source.left(source.size() - 4096));
        }
        testing::writeFile(bk, packed);
        bool threw = false;
        try {
            backup::restoreCompany(testing::grantFor(b), bk, b, backup::Unverified::Accept);
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(testing::readFile(paths::join(b, kCompanyDbName)), kept);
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
        const backup::Restored r = backup::restoreCompany(testing::grantFor(b), bk, b);
        QVERIFY(!QFileInfo::exists(journal));
        QCOMPARE(withoutCopyFields(testing::readFile(file)), withoutCopyFields(source));
        companyfiles::checkCompanyDatabase(file);
        // The old file, rolled back, is kept aside sound.
        companyfiles::checkCompanyDatabase(r.keptFile);
    }

    void missingBackupRefused()
    {
        testing::TempEnvironment env;
        const QString b = env.path(QStringLiteral("B"));
        const QByteArray kept = makeCompany(b, QStringLiteral("Kept"));
        QVERIFY_THROWS_EXCEPTION(std::exception,
            backup::restoreCompany(testing::grantFor(b), env.path(QStringLiteral("none.bk")), b));
        QCOMPARE(testing::readFile(paths::join(b, kCompanyDbName)), kept);
        // A database gone after its user was checked.
        const QString gone = env.path(QStringLiteral("Gone"));
        makeCompany(gone, QStringLiteral("Gone"));
        const companyaccess::Grant goneAccess = testing::grantFor(gone);
        QVERIFY(QFile::remove(paths::join(gone, kCompanyDbName)));
        QVERIFY_THROWS_EXCEPTION(std::exception,
            backup::backupCompany(goneAccess, gone, env.path(QStringLiteral("n.bk"))));
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("n.bk"))));
    }

    // A company whose database (or whole folder) is missing or cannot be
    // read is restored by a user of the backup put in its place, and only
    // from a backup of that same company: one carrying the identity its
    // records in the company list hold. The file it replaces is kept aside
    // with the files beside it, never deleted; the grant still to be proven
    // opens nothing else.
    void restoreOverACompanyThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("backup"); // own, other, unmarked (made before identities)
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusal"); // empty: restored; "user" or "company"
        const QString pass = testing::testUser().password;
        QTest::newRow("missing, own backup") << "missing" << "own" << "Tester" << pass << "";
        QTest::newRow("missing, name in another case") << "missing" << "own" << "tESTER" << pass << "";
        QTest::newRow("missing, wrong password") << "missing" << "own" << "Tester" << "guess" << "user";
        QTest::newRow("missing, user of the old company only") << "missing" << "own" << "Clerk of B" << "pw" << "user";
        QTest::newRow("missing, another company's backup") << "missing" << "other" << "Tester" << pass << "company";
        QTest::newRow("missing, a backup without identity") << "missing" << "unmarked" << "Tester" << pass << "company";
        QTest::newRow("first page damaged, own backup") << "damaged" << "own" << "Tester" << pass << "";
        QTest::newRow("first page damaged, unknown user") << "damaged" << "own" << "Nobody" << pass << "user";
        QTest::newRow("first page damaged, another company's backup")
            << "damaged" << "other" << "Tester" << pass << "company";
        QTest::newRow("users table gone, own backup") << "nousers" << "own" << "Tester" << pass << "";
        QTest::newRow("users table gone, another company's backup")
            << "nousers" << "other" << "Tester" << pass << "company";
        QTest::newRow("empty file, own backup") << "empty" << "own" << "Tester" << pass << "";
        QTest::newRow("folder gone, own backup") << "nofolder" << "own" << "Tester" << pass << "";
        QTest::newRow("folder gone, another company's backup") << "nofolder" << "other" << "Tester" << pass << "company";
    }
    void restoreOverACompanyThatCannotBeRead()
    {
        QFETCH(QString, state);
        QFETCH(QString, backup);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, refusal);
        signin::attemptThrottle().forgetAll();
        testing::TempEnvironment env;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        makeCompany(a, QStringLiteral("Source"));
        makeCompany(b, QStringLiteral("Lost"));
        const QString unmarked = env.path(QStringLiteral("unmarked.bk"));
        backup::backupCompany(testing::grantFor(b), b, unmarked);
        listCompany(1, a, QStringLiteral("identity-of-a"));
        listCompany(2, b, QStringLiteral("identity-of-b"));
        const QString own = env.path(QStringLiteral("b.bk"));
        backup::backupCompany(testing::grantFor(b), b, own);
        const QString other = env.path(QStringLiteral("a.bk"));
        backup::backupCompany(testing::grantFor(a), a, other);
        const QString bk = backup == QLatin1String("own") ? own : backup == QLatin1String("other") ? other : unmarked;
        const QStringList lostContent = contentOf(paths::join(b, kCompanyDbName));
        {
            const QString c = QStringLiteral("b");
            db::open(c, paths::join(b, kCompanyDbName));
            db::exec(c, QStringLiteral("INSERT INTO Users (UserID, UserName, Password) VALUES (90, 'Clerk of B', ?)"),
                {users::hashPassword(QStringLiteral("pw"))});
            db::close(c);
        }
        const QString target = paths::join(b, kCompanyDbName);
        if (state == QLatin1String("missing")) {
            QVERIFY(QFile::remove(target));
        } else if (state == QLatin1String("damaged")) {
            QByteArray bytes = testing::readFile(target);
            bytes.replace(0, 100, QByteArray(100, 'x'));
            testing::writeFile(target, bytes);
        } else if (state == QLatin1String("nousers")) {
            const QString c = QStringLiteral("b");
            db::open(c, target);
            db::exec(c, QStringLiteral("DROP TABLE Users"));
            db::close(c);
        } else if (state == QLatin1String("nofolder")) {
            QVERIFY(QDir(b).removeRecursively());
        } else {
            testing::writeFile(target, QByteArray());
        }
        // The sign-in's own check cannot read it.
        QVERIFY(errorNumber([&] { companyaccess::check(b, {user, password}); }) != 0);
        if (state == QLatin1String("damaged")) {
            // What SQLite kept beside it stays with it.
            testing::writeFile(target + QStringLiteral("-wal"), "log of the damaged file");
            testing::writeFile(target + QStringLiteral("-shm"), "shared memory");
        }
        const QByteArray before = testing::readFile(target);
        const QStringList filesBefore = entries(b);

        const companyaccess::Answer answer = companyaccess::checkForRestore(b, {user, password});
        QVERIFY(answer.grant);
        const companyaccess::Grant grant = *answer.grant;
        QVERIFY(grant.toBeProvenByBackup());
        QVERIFY(!grant.covers(b));
        QVERIFY(grant.coversRestore(b));
        QVERIFY(!grant.coversRestore(a));
        // Nothing but a restore of that company takes it.
        QCOMPARE(errorNumber([&] { backup::backupCompany(grant, b, env.path(QStringLiteral("n.bk"))); }),
            errorNumber([] { throw ProgramError(QString(), signin::kAccessDenied); }));
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("n.bk"))));
        QVERIFY_THROWS_EXCEPTION(ProgramError, backup::restoreCompany(grant, bk, a));

        backup::Restored restored;
        const long error = errorNumber([&] { restored = backup::restoreCompany(grant, bk, b); });
        if (refusal.isEmpty()) {
            QCOMPARE(error, 0);
            QCOMPARE(contentOf(target), lostContent);
            QCOMPARE(signin::attemptThrottle().failuresInARow(signin::who(target, user)), 0);
            // The file replaced is kept aside with what was beside it.
            QCOMPARE(restored.keptFile.isEmpty(), state == QLatin1String("missing") || state == QLatin1String("nofolder"));
            if (!restored.keptFile.isEmpty()) {
                QCOMPARE(testing::readFile(restored.keptFile), before);
                QCOMPARE(QFile::permissions(restored.keptFile) & (QFile::ReadOther | QFile::ReadGroup),
                    QFile::Permissions());
            }
            if (state == QLatin1String("damaged")) {
                QCOMPARE(testing::readFile(restored.keptFile + QStringLiteral("-wal")), QByteArray("log of the damaged file"));
                // The shared-memory index SQLite rewrites in place; it goes with it.
                QVERIFY(QFileInfo::exists(restored.keptFile + QStringLiteral("-shm")));
                QVERIFY(!QFileInfo::exists(target + QStringLiteral("-wal")));
            }
        } else {
            QVERIFY(error != 0);
            if (refusal == QLatin1String("company"))
                QCOMPARE(error, companyaccess::kNotThisCompany);
            QCOMPARE(testing::readFile(target), before);
            // A wrong user is counted with the company, beside its database.
            QStringList after = entries(b);
            QCOMPARE(after.removeAll(QFileInfo(signin::triesFile(target)).fileName()), refusal == QLatin1String("user") ? 1 : 0);
            QCOMPARE(after, filesBefore);
            QCOMPARE(QFileInfo::exists(b), state != QLatin1String("nofolder"));
            // A wrong user counts as a failed try, as at the sign-in.
            QCOMPARE(signin::attemptThrottle().failuresInARow(signin::who(target, user)), refusal == QLatin1String("user") ? 1 : 0);
        }
    }

    // A run that restores a company, signs in to it, prints, saves and
    // returns from main with the company open ends cleanly, its save in the
    // file, and leaves nothing of its printout: its work file goes with it.
    void returningFromMainAfterARestore()
    {
        testing::TempEnvironment env;
        const QString b = env.path(QStringLiteral("B"));
        makeCompany(b, QStringLiteral("Restored"));
        {
            const QString c = QStringLiteral("rows");
            db::open(c, paths::join(b, kCompanyDbName));
            // The account in a group of the books, without an opening.
            db::exec(c, QStringLiteral("UPDATE Account SET OpBal = 0, AccountsGroupID = (SELECT AccountsGroupID FROM "
                                       "Account WHERE AccountID <> 900 AND AccountsGroupID > 0 ORDER BY AccountID LIMIT 1) "
                                       "WHERE AccountID = 900"));
            db::exec(c, QStringLiteral("INSERT INTO Company (CompanyName, City) VALUES ('Star Finance', 'Pune')"));
            db::exec(c, QStringLiteral("INSERT INTO FinancialYear (StartDate, EndDate) VALUES ('2013-04-01', '2014-03-31')"));
            db::exec(c, QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate, Active) "
                                       "VALUES (1, '2013-14', '2013-04-01', '2014-03-31', 'Y')"));
            db::close(c);
        }
        const QString bk = env.path(QStringLiteral("b.bk"));
        backup::backupCompany(testing::grantFor(b), b, bk);
        const QString home = env.path(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(home));
        QProcess run;
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--restore-and-return"), b, bk, home});
        QVERIFY(run.waitForFinished(120000));
        const QByteArray said = run.readAllStandardError();
        QVERIFY2(run.exitStatus() == QProcess::NormalExit, said.constData());
        QVERIFY2(run.exitCode() == 0, said.constData());
        {
            const QString c = QStringLiteral("look");
            db::open(c, paths::join(b, kCompanyDbName));
            QCOMPARE(db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM Account WHERE AccountID = 901")).toInt(), 1);
            db::close(c);
        }
        QCOMPARE(QDir(home).entryList({QStringLiteral("Printouts-*")}, QDir::Files), QStringList());
        QCOMPARE(entries(paths::join(home, QStringLiteral("Unfinished"))), QStringList());
        for (const QString& name : QDir(home).entryList(QDir::Files))
            QVERIFY2(!testing::readFile(paths::join(home, name)).contains(kPrintedHirer.toUtf8()), qPrintable(name));
        testing::failOnBreaches(testing::auditCompanyFolder(b), {});
    }

    // A company that can be read is restored by its own users only, as before.
    void readableCompanyNeedsItsOwnUser()
    {
        signin::attemptThrottle().forgetAll();
        testing::TempEnvironment env;
        const QString b = env.path(QStringLiteral("B"));
        makeCompany(b, QStringLiteral("Kept"));
        const companyaccess::Answer answer = companyaccess::checkForRestore(b, {QStringLiteral("Nobody"), QStringLiteral("x")});
        QCOMPARE(answer.verdict, companyaccess::Verdict::Refused);
        QVERIFY(!answer.grant);
        const companyaccess::Answer own = companyaccess::checkForRestore(b, testing::testUser());
        QVERIFY(own.grant);
        QVERIFY(!own.grant->toBeProvenByBackup());
        QVERIFY(own.grant->covers(b));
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
        QCOMPARE(testing::readFile(paths::join(b, kCompanyDbName)), kept);
        QCOMPARE(entries(b), QStringList{kCompanyDbName});
        // The same folder written another way is the same company.
        backup::restoreCompany(testing::grantFor(b), bk, b + QStringLiteral("/../B/"));
        QVERIFY(testing::readFile(paths::join(b, kCompanyDbName)) != kept);
    }
};

int main(int argc, char** argv)
{
    if (const int ended = restoreAndReturn(argc, argv); ended >= 0)
        return ended;
    const int held = testing::runHoldingCopy(argc, argv);
    if (held >= 0)
        return held;
    QApplication app(argc, argv);
    tst_Backup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_backup.moc"
