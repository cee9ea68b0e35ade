// The work rows of the printouts stay nowhere. A company's printouts lie in
// the work files of each run of the program (Printing and Printing2 in one,
// the own tables of long printouts in another), which go with the run (or
// with the sweep after a kill): no printout takes the company file's write
// lock, and no save waits for one. A company without its work files prints
// into the company file's Printing and Printing2: they are emptied when the
// company closes and when it opens after a kill (tst_signin), the company
// list's at the next start after a kill, and the company file gives the pages
// a printout used back, so printing does not make it grow.
#include "common/TestSupport.h"

#include "data/CompanyFiles.h"
#include "data/DbModule.h"
#include "data/WorkTables.h"
#include "platform/ChangeStamp.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/ReadTransaction.h"
#include "reports/PrintingTables.h"
#include "reports/ReportLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <future>
#include <thread>
#include <optional>

#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kHirer = QStringLiteral("Ramesh Kulkarni of Nashik Road");

qint64 number(const QString& connection, const QString& sql)
{
    return db::scalar(connection, sql).toLongLong();
}

// A printout of that many lines filled on a thread of its own over a
// connection of its own, as a print's worker fills it: the ledgers' (their
// own table), or one into Printing or Printing2 (table). Readable told when
// its first rows can be read (a fill in steps), each row's cells T3 and N2
// written by row.
struct WorkerFill {
    bool written = false;
    QString error;
    std::thread thread;

    WorkerFill(const QString& path, int lines, bool everyRowInFirstRow, std::function<void()> readable,
        std::function<void(qsizetype r, printing::RowStore& row, int name, int amount)> row,
        const QString& table = worktables::kLedgersTable)
        : thread([this, path, lines, everyRowInFirstRow, readable = std::move(readable), row = std::move(row), table] {
              const QString worker = QStringLiteral("PrintingWorker");
              try {
                  db::open(worker, path);
                  printing::FirstRowsEarly early(readable);
                  printing::PrintJob job = table == QLatin1String("Printing")
                      ? printing::PrintJob(worker, printing::Table::Printing)
                      : table == QLatin1String("Printing2") ? printing::PrintJob(worker, printing::Table::Printing2)
                                                            : printing::PrintJob::intoOwnTable(table, worker);
                  job.setHeading(QStringLiteral("LEDGER OF ") + kHirer);
                  if (everyRowInFirstRow)
                      job.setEveryRowInFirstRow();
                  const int name = printing::position(QStringLiteral("T3"));
                  const int amount = printing::position(QStringLiteral("N2"));
                  job.setRows(lines, {name, amount},
                      printing::PrintJob::sameSource([&](qsizetype r, printing::RowStore& store) { row(r, store, name, amount); }));
                  written = job.write();
              } catch (const std::exception& e) {
                  error = QString::fromUtf8(e.what());
              }
              db::close(worker);
          })
    {
    }
};

// A printout of that many lines in both work tables of the company file, as
// a report's Print writes it.
void printOut(int lines)
{
    for (const auto table : {printing::Table::Printing, printing::Table::Printing2}) {
        printing::PrintJob job(db::CompanyDatabase, table);
        job.setHeading(QStringLiteral("LEDGER OF ") + kHirer);
        for (int i = 0; i < lines; ++i)
            job.addRow()
                .set(QStringLiteral("T1"), kHirer + QString::number(i))
                .set(QStringLiteral("T2"), QString(120, QLatin1Char('x')))
                .set(QStringLiteral("N2"), 1234.10 + i);
        QVERIFY(job.write());
    }
}

bool fileHolds(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(text);
}

} // namespace

class tst_WorkTables : public QObject {
    Q_OBJECT
private slots:
    void closingTheCompanyEmptiesItsWorkTables_data();
    void closingTheCompanyEmptiesItsWorkTables();
    void printingDoesNotMakeTheFileGrow();
    void killedPrintoutInTheListGoesAtTheNextStart();
    void killedFillLeavesTheCompanySound_data();
    void killedFillLeavesTheCompanySound();
    void anotherCopysPrintoutStays();
    void workRowsAreNoChangeOfTheBooks_data();
    void workRowsAreNoChangeOfTheBooks();
    void aLookWhileWorkRowsAreWrittenIsNoChange_data();
    void aLookWhileWorkRowsAreWrittenIsNoChange();
    void theLogIsCutOnceAPrintoutIsEmptied();
    void ownWorkTablesOfLongPrintouts_data();
    void ownWorkTablesOfLongPrintouts();
    void eachRunHasItsOwnWorkFile();
    void savesGoOnWhileAPrintoutFills_data();
    void savesGoOnWhileAPrintoutFills();
    void savesGoOnWhileAShownPrintoutIsEmptied_data();
    void savesGoOnWhileAShownPrintoutIsEmptied();
    void aReaderFollowsAFillInSteps_data();
    void aReaderFollowsAFillInSteps();
};

void tst_WorkTables::closingTheCompanyEmptiesItsWorkTables_data()
{
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<bool>("workFiles");
    QTest::newRow("a new company") << false << true;
    QTest::newRow("a company file made before, keeping its free pages") << true << true;
    QTest::newRow("a company without its work files") << false << false;
}

void tst_WorkTables::closingTheCompanyEmptiesItsWorkTables()
{
    QFETCH(bool, oldFile);
    QFETCH(bool, workFiles);
    testing::TempCompany company;
    std::optional<testing::CompanyWithoutWorkFile> intoTheFile;
    if (!workFiles)
        intoTheFile.emplace();
    const QString path = db::filePath(db::CompanyDatabase);
    QCOMPARE(number(db::CompanyDatabase, QStringLiteral("PRAGMA auto_vacuum")), 2);
    if (oldFile) {
        db::exec(db::CompanyDatabase, QStringLiteral("PRAGMA auto_vacuum = NONE"));
        db::exec(db::CompanyDatabase, QStringLiteral("VACUUM"));
        QCOMPARE(number(db::CompanyDatabase, QStringLiteral("PRAGMA auto_vacuum")), 0);
    }
    printOut(500);
    const QString printed = worktables::workFilePath(path, QStringLiteral("Printing"));
    QCOMPARE(printed.isEmpty(), !workFiles);
    QCOMPARE(number(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM %1")
                                             .arg(worktables::sqlName(db::CompanyDatabase, QStringLiteral("Printing")))),
        500);
    QCOMPARE(number(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM main.Printing")), workFiles ? 0 : 500);

    worktables::closeCompany();
    QVERIFY(!db::isOpen(db::CompanyDatabase));
    db::waitForCheckpoints();
    // Nothing of the program holds the file any more.
    for (const QString& name : QSqlDatabase::connectionNames())
        QVERIFY2(!db::isOpen(name) || db::filePath(name) != path, qPrintable(name));

    if (workFiles)
        QVERIFY(!QFileInfo::exists(printed));
    db::open(db::CompanyDatabase, path);
    QCOMPARE(number(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM main.Printing")), 0);
    QCOMPARE(number(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM main.Printing2")), 0);
    // The file gives its free pages back from now on.
    QCOMPARE(number(db::CompanyDatabase, QStringLiteral("PRAGMA auto_vacuum")), 2);
    QCOMPARE(number(db::CompanyDatabase, QStringLiteral("PRAGMA freelist_count")), 0);
    db::close(db::CompanyDatabase);
    QVERIFY(!fileHolds(path, kHirer.toUtf8()));
}

// A company without its work files prints into its own file.
void tst_WorkTables::printingDoesNotMakeTheFileGrow()
{
    testing::TempCompany company;
    const testing::CompanyWithoutWorkFile intoTheFile;
    const QString path = db::filePath(db::CompanyDatabase);
    // A file made before keeps its free pages until its first close.
    db::exec(db::CompanyDatabase, QStringLiteral("PRAGMA auto_vacuum = NONE"));
    db::exec(db::CompanyDatabase, QStringLiteral("VACUUM"));
    qint64 first = 0;
    for (int round = 0; round < 3; ++round) {
        if (!db::isOpen(db::CompanyDatabase))
            db::open(db::CompanyDatabase, path);
        printOut(3000);
        worktables::closeCompany();
        db::waitForCheckpoints();
        db::open(db::CompanyDatabase, path);
        const qint64 pages = number(db::CompanyDatabase, QStringLiteral("PRAGMA page_count"));
        QCOMPARE(number(db::CompanyDatabase, QStringLiteral("PRAGMA freelist_count")), 0);
        QCOMPARE(number(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Printing")), 0);
        if (round == 0)
            first = pages;
        else
            QVERIFY2(pages <= first, qPrintable(QStringLiteral("%1 pages after round %2, %3 after the first")
                                                    .arg(pages)
                                                    .arg(round + 1)
                                                    .arg(first)));
    }
    // A printout emptied while the company stays open gives its pages back too.
    printOut(3000);
    db::emptyTablesSecurely(db::CompanyDatabase, worktables::companyTables());
    QCOMPARE(number(db::CompanyDatabase, QStringLiteral("PRAGMA freelist_count")), 0);
    QVERIFY(number(db::CompanyDatabase, QStringLiteral("PRAGMA page_count")) <= first);
}

// A long printout's rows pass through the company file's log (a company
// without its work files): once they are emptied, the log is written back
// and cut to nothing, so neither the disk nor the hirers' names stay in it
// while the company stays open. While another user reads, it is left as it
// is (nothing waits) and cut at a later emptying.
void tst_WorkTables::theLogIsCutOnceAPrintoutIsEmptied()
{
    testing::TempCompany company;
    const testing::CompanyWithoutWorkFile intoTheFile;
    const QString log = db::filePath(db::CompanyDatabase) + QStringLiteral("-wal");
    const QString reader = QStringLiteral("other user");
    db::open(reader, db::filePath(db::CompanyDatabase));
    for (const bool reading : {true, false}) {
        printOut(3000);
        db::waitForCheckpoints();
        QVERIFY(QFileInfo(log).size() > 1000000);
        QVERIFY(fileHolds(log, kHirer.toUtf8()));
        {
            std::optional<db::ReadTransaction> read;
            if (reading)
                read.emplace(reader);
            worktables::emptyShown(db::CompanyDatabase, worktables::companyTables(), 1000);
            db::waitForCheckpoints();
            QCOMPARE(number(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Printing")), 0);
            if (reading)
                QVERIFY(QFileInfo(log).size() > 0);
        }
    }
    QCOMPARE(QFileInfo(log).size(), 0);
    QVERIFY(!fileHolds(log, kHirer.toUtf8()));
    db::close(reader);
}

void tst_WorkTables::killedPrintoutInTheListGoesAtTheNextStart()
{
    testing::TempEnvironment env;
    QVERIFY(OpenCompaniesDatabase());
    db::close(db::CompaniesDatabase);
    // A receipt printed from the company list, and the program killed with
    // its viewer open.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!OpenCompaniesDatabase())
            ::_exit(3);
        printing::Row row;
        row.set(QStringLiteral("T1"), kHirer).set(QStringLiteral("N1"), 1250.5);
        printing::fill(db::CompaniesDatabase, printing::Table::Printing, {row});
        ::raise(SIGKILL);
    }
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFSIGNALED(status));
    {
        const QString look = QStringLiteral("look");
        db::open(look, companiesDatabasePath());
        QCOMPARE(number(look, QStringLiteral("SELECT COUNT(*) FROM Printing")), 1);
        db::close(look);
    }

    QVERIFY(worktables::openCompanyListAtStart());
    QCOMPARE(number(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Printing")), 0);
    db::close(db::CompaniesDatabase);
    db::close(db::CakeConnection);
    QVERIFY(!fileHolds(companiesDatabasePath(), kHirer.toUtf8()));
}

void tst_WorkTables::killedFillLeavesTheCompanySound_data()
{
    QTest::addColumn<int>("killAt"); // the row being made; -1: once the fill has returned
    QTest::newRow("in the middle of a long fill") << 9000;
    QTest::newRow("right after the fill's commit") << -1;
}

// A fill into the company file (a company without its work files) commits
// without waiting for the disk: the program killed during it or right after
// it (its checkpoint perhaps under way) leaves the company file sound, with
// every save made before it, and the printout whole or gone.
void tst_WorkTables::killedFillLeavesTheCompanySound()
{
    QFETCH(int, killAt);
    testing::TempCompany company;
    const testing::CompanyWithoutWorkFile intoTheFile;
    const QString path = db::filePath(db::CompanyDatabase);
    printOut(3);
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Company (CompanyName, City) VALUES (?, 'Nashik')"), {kHirer});
    db::close(db::CompanyDatabase);
    constexpr int kLines = 12000;
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            db::open(db::CompanyDatabase, path);
            const int t1 = printing::position(QStringLiteral("T1"));
            printing::PrintJob job;
            job.setHeading(QStringLiteral("DAY BOOK"));
            job.setRows(kLines, {t1}, printing::PrintJob::sameSource([=](qsizetype r, printing::RowStore& made) {
                if (r == killAt)
                    ::raise(SIGKILL);
                made.setText(t1, kHirer + QString::number(r));
            }));
            job.write();
            if (killAt < 0)
                ::raise(SIGKILL);
        } catch (...) {
        }
        ::_exit(3);
    }
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const QString look = QStringLiteral("look");
    db::open(look, path);
    QCOMPARE(db::scalar(look, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(db::scalar(look, QStringLiteral("SELECT City FROM Company WHERE CompanyName = ?"), {kHirer}).toString(),
        QStringLiteral("Nashik"));
    QCOMPARE(number(look, QStringLiteral("SELECT COUNT(*) FROM Printing")), killAt < 0 ? kLines : 3);
    QCOMPARE(number(look, QStringLiteral("SELECT COUNT(*) FROM Printing2")), 3);
    if (killAt < 0)
        QCOMPARE(db::scalar(look, QStringLiteral("SELECT T1 FROM Printing ORDER BY rowid DESC LIMIT 1")).toString(),
            kHirer + QString::number(kLines - 1));
    db::close(look);
}

void tst_WorkTables::anotherCopysPrintoutStays()
{
    testing::TempCompany company;
    const QString path = db::filePath(db::CompanyDatabase);
    db::close(db::CompanyDatabase);
    QVERIFY(worktables::leftByEarlierRun(path));
    // Another copy of the program with the company open: its rows may be on
    // the way to its viewer.
    const QString other = QStringLiteral("other");
    db::open(other, path);
    QVERIFY(!worktables::leftByEarlierRun(path));
    db::close(other);
}

void tst_WorkTables::workRowsAreNoChangeOfTheBooks_data()
{
    // The steps after the stamp: "fill" a printout written over a connection
    // of its own, "empty" a closed viewer's rows emptied on the checkpoint
    // thread, "books" a change of the books by another connection.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("changed");
    QTest::newRow("printout filled elsewhere") << QStringList{"fill"} << false;
    QTest::newRow("viewer's rows emptied") << QStringList{"empty"} << false;
    QTest::newRow("filled and emptied") << QStringList{"fill", "empty"} << false;
    QTest::newRow("books changed elsewhere") << QStringList{"books"} << true;
    QTest::newRow("books changed, then rows emptied") << QStringList{"books", "empty"} << true;
    QTest::newRow("rows emptied, then books changed") << QStringList{"empty", "books"} << true;
    QTest::newRow("filled, books changed, emptied") << QStringList{"fill", "books", "empty"} << true;
}

// Only a change of the books moves the stamp that decides whether a window
// shows the books as they are: the work rows of a printout, written or
// emptied over the program's other connections, do not.
void tst_WorkTables::workRowsAreNoChangeOfTheBooks()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, changed);
    testing::TempCompany company;
    printOut(30);
    const QString path = db::filePath(db::CompanyDatabase);
    const QString other = QStringLiteral("AnotherWindowsConnection");
    db::open(other, path);
    const db::ChangeStamp before = db::changeStamp(db::CompanyDatabase);
    for (const QString& step : std::as_const(steps)) {
        if (step == QLatin1String("fill")) {
            printing::PrintJob job(other, printing::Table::Printing);
            job.setHeading(QStringLiteral("DAY BOOK"));
            job.addRow().set(QStringLiteral("T1"), kHirer).set(QStringLiteral("N2"), 1234.10);
            QVERIFY(job.write());
        } else if (step == QLatin1String("empty")) {
            worktables::emptyLater(db::CompanyDatabase, worktables::companyTables());
            db::waitForCheckpoints();
            QCOMPARE(number(other, QStringLiteral("SELECT COUNT(*) FROM Printing")), 0);
        } else {
            // The company's own row, written as its details window saves it.
            if (number(other, QStringLiteral("SELECT COUNT(*) FROM Company")) == 0)
                db::exec(other, QStringLiteral("INSERT INTO Company (CompanyName, City) VALUES (?, ?)"),
                    {QStringLiteral("Kulkarni Motor Finance"), QStringLiteral("Nashik")});
            else
                db::exec(other, QStringLiteral("UPDATE Company SET City = ?"), {QStringLiteral("Nashik")});
            QVERIFY(number(other, QStringLiteral("SELECT COUNT(*) FROM Company WHERE City = 'Nashik'")) > 0);
        }
    }
    QCOMPARE(db::changeStamp(db::CompanyDatabase) != before, changed);
    // A second look at unchanged books sees them unchanged.
    const db::ChangeStamp now = db::changeStamp(db::CompanyDatabase);
    QCOMPARE(db::changeStamp(db::CompanyDatabase), now);
    db::close(other);
}

void tst_WorkTables::aLookWhileWorkRowsAreWrittenIsNoChange_data()
{
    // The steps over the connection of the checkpoint thread's emptying (or a
    // worker's fill): "begin" its work transaction told, "rows" work rows
    // enough to reach the log before the commit, "look" a window's look at
    // its stamp, "commit" the commit of the work rows, "commit, look" the
    // commit with a look just after it (before it is told), "commit, books,
    // look" the same with another clerk's save between, "cut, look" the log
    // cut with a look before it is told, "rollback" the work given up, "mark"
    // the stamp taken anew, "books" another clerk's save.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("changed");
    QTest::newRow("look while the rows spill into the log")
        << QStringList{"begin", "rows", "look", "commit", "look"} << false;
    QTest::newRow("look right after the commit") << QStringList{"begin", "rows", "commit, look", "look"} << false;
    QTest::newRow("look while the log is cut")
        << QStringList{"begin", "rows", "commit", "cut, look", "look"} << false;
    QTest::newRow("a save right after the commit")
        << QStringList{"begin", "rows", "commit, books, look", "look"} << true;
    QTest::newRow("a save after the rows spilled and were given up")
        << QStringList{"begin", "rows", "look", "rollback", "mark", "books"} << true;
    QTest::newRow("a save after a look while the rows spill")
        << QStringList{"begin", "rows", "look", "commit", "mark", "books"} << true;
}

// A window may look at its stamp at any moment of a printout's fill or of a
// closed viewer's emptying on another thread: the moves of the file's data
// version that the work rows make before they are told (the pages of a long
// write reaching the log, the log begun anew, the commit, the log cut) are
// still no change of the books, and a save by another clerk still is.
void tst_WorkTables::aLookWhileWorkRowsAreWrittenIsNoChange()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, changed);
    testing::TempCompany company;
    printOut(30);
    const QString path = db::filePath(db::CompanyDatabase);
    const QString work = QStringLiteral("WorkTables#emptying");
    const QString clerk = QStringLiteral("AnotherClerksConnection");
    db::open(work, path);
    db::open(clerk, path);
    // A page cache of a few pages: the rows reach the log before the commit.
    db::exec(work, QStringLiteral("PRAGMA cache_size = 1"));
    db::exec(work, QStringLiteral("PRAGMA cache_spill = 1"));
    db::waitForCheckpoints();
    // The log written back whole: the next write begins it anew.
    db::scalar(work, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    db::ChangeStamp before = db::changeStamp(db::CompanyDatabase);
    const auto look = [] { db::changeStamp(db::CompanyDatabase); };
    const auto saveElsewhere = [&] {
        db::exec(clerk, QStringLiteral("INSERT INTO Company (CompanyName, City) VALUES (?, ?)"),
            {QStringLiteral("Kulkarni Motor Finance"), QStringLiteral("Nashik")});
    };
    // Runs once, on the work connection's next commit, after it.
    static std::function<void()> afterCommit;
    sqlite3* handle = *static_cast<sqlite3* const*>(db::database(work).driver()->handle().data());
    sqlite3_wal_hook(
        handle,
        [](void*, sqlite3*, const char*, int) {
            if (afterCommit)
                std::exchange(afterCommit, nullptr)();
            return SQLITE_OK;
        },
        nullptr);
    std::optional<db::Transaction> transaction;
    for (const QString& step : std::as_const(steps)) {
        if (step == QLatin1String("begin")) {
            transaction.emplace(work);
            db::workRowsBegun(work);
        } else if (step == QLatin1String("rows")) {
            for (int i = 0; i < 200; ++i)
                db::exec(work, QStringLiteral("INSERT INTO Printing (T1, T2) VALUES (?, ?)"),
                    {kHirer + QString::number(i), QString(120, QLatin1Char('x'))});
        } else if (step == QLatin1String("look")) {
            look();
        } else if (step.startsWith(QLatin1String("commit"))) {
            if (step.contains(QLatin1String("books")))
                afterCommit = [&] {
                    saveElsewhere();
                    look();
                };
            else if (step.contains(QLatin1String("look")))
                afterCommit = look;
            db::commitWorkRows(work, *transaction);
            QVERIFY(!afterCommit);
            transaction.reset();
        } else if (step == QLatin1String("cut, look")) {
            db::withoutChangeOfTheBooks(work, [&] {
                sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
                look();
            });
        } else if (step == QLatin1String("rollback")) {
            transaction.reset();
        } else if (step == QLatin1String("mark")) {
            before = db::changeStamp(db::CompanyDatabase);
        } else {
            QCOMPARE(step, QStringLiteral("books"));
            saveElsewhere();
        }
    }
    QCOMPARE(db::changeStamp(db::CompanyDatabase) != before, changed);
    db::close(work);
    db::close(clerk);
}

void tst_WorkTables::ownWorkTablesOfLongPrintouts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QList<int>>("reports");
    QTest::newRow("day book") << worktables::kDayBookTable << QList<int>{9};
    QTest::newRow("continuous ledger") << worktables::kLedgersTable << QList<int>{38, 91};
    QTest::newRow("daily cash book") << worktables::kDailyCashBookTable << QList<int>{93};
    QTest::newRow("voucher registers") << worktables::kVoucherRegisterTable << QList<int>{12};
    QTest::newRow("inventory day book") << worktables::kInventoryDayBookTable << QList<int>{17};
    QTest::newRow("simple interest") << worktables::kSimpleInterestTable << QList<int>{48};
    QTest::newRow("cash and bank book") << worktables::kCashBookTable << QList<int>{47};
    QTest::newRow("account statement") << worktables::kAccountStatementTable << QList<int>{15};
}

// A long printout's own work table holds the columns its layout reads and
// no other, and its layout reads it by name. It lies in the work file of this
// run, private to its owner, never in the company file (nor its log), even
// where an older company file still has an empty table of that name; its
// rows are emptied by the rules of Printing's, the emptied rows' bytes gone
// from the work file too, and neither filling nor emptying it is a change of
// the books.
void tst_WorkTables::ownWorkTablesOfLongPrintouts()
{
    QFETCH(QString, table);
    QFETCH(QList<int>, reports);
    testing::TempCompany company;
    QVERIFY(worktables::companyTables().contains(table));
    const QString path = db::filePath(db::CompanyDatabase);
    const QString work = worktables::workFilePath(path);
    QVERIFY(!work.isEmpty());
    QCOMPARE(QFileInfo(work).absolutePath(), QFileInfo(paths::userDataFolder()).absoluteFilePath());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(work).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    const QString name = worktables::sqlName(table);
    QCOMPARE(name, QStringLiteral("work.") + table);
    QStringList held;
    {
        const QSqlRecord r = db::database(db::CompanyDatabase).record(name);
        for (int i = 0; i < r.count(); ++i)
            held.append(r.fieldName(i).toUpper());
    }
    held.sort();
    for (int report : std::as_const(reports)) {
        const report::Layout layout = printing::loadReportLayout(printing::ReportRequest{report, {}, {}});
        QCOMPARE(layout.source.table, table);
        QStringList read;
        for (const QString& c : report::columnsUsed(layout))
            read.append(c.toUpper());
        if (table == worktables::kDayBookTable || table == worktables::kVoucherRegisterTable
            || table == worktables::kInventoryDayBookTable || table == worktables::kSimpleInterestTable
            || table == worktables::kCashBookTable || table == worktables::kAccountStatementTable)
            read.append(QStringLiteral("N1")); // the order key its fill writes
        read.sort();
        QCOMPARE(held, read);
    }

    // An older company file keeps an empty table of that name.
    QVERIFY(!db::hasTable(db::CompanyDatabase, table));
    db::exec(db::CompanyDatabase, QStringLiteral("CREATE TABLE main.%1 AS SELECT * FROM %2 WHERE 0").arg(table, name));
    const QString other = QStringLiteral("PrintoutsWorker");
    db::open(other, path);
    QVERIFY(worktables::hasWorkFile(other));
    const db::ChangeStamp before = db::changeStamp(db::CompanyDatabase);
    // A text column of the table's own, beside the heading.
    QString text;
    for (const QString& c : std::as_const(held))
        if (c.startsWith(QLatin1Char('T')) && c != QLatin1String("T16")) {
            text = c;
            break;
        }
    QVERIFY(!text.isEmpty());
    const auto printOwn = [&](const QString& connection, int lines) {
        printing::PrintJob job = printing::PrintJob::intoOwnTable(table, connection);
        job.setCompanyBlock(printing::readCompanyBlock());
        job.setEveryRow(QStringLiteral("T16"), QStringLiteral("LEDGER OF ") + kHirer);
        job.setEveryRowInFirstRow();
        for (int i = 1; i <= lines; ++i)
            job.addRow()
                .setOrderKey(i) // N1: no layout of these reads it
                .set(text, kHirer + QString::number(i))
                .set(QStringLiteral("T40"), QStringLiteral("not held"));
        QVERIFY(job.write());
    };
    const auto inWork = [&](const QString& connection) {
        return number(connection, QStringLiteral("SELECT COUNT(*) FROM %1").arg(name));
    };
    const auto nothingLeft = [&] {
        QCOMPARE(inWork(db::CompanyDatabase), 0);
        QCOMPARE(inWork(other), 0);
        QVERIFY(!fileHolds(work, kHirer.toUtf8()));
        QCOMPARE(db::changeStamp(db::CompanyDatabase), before);
    };
    // Written over the company's own connection, then over another as a
    // print's worker writes; read back over each.
    for (const QString& writer : {db::CompanyDatabase, other}) {
        printOwn(writer, 40);
        QCOMPARE(db::changeStamp(db::CompanyDatabase), before);
        const report::DataSet rows = printing::readRows(db::CompanyDatabase, table);
        QCOMPARE(rows.rowCount(), 40);
        QCOMPARE(rows.hasColumn(QStringLiteral("N1")), held.contains(QStringLiteral("N1")));
        QVERIFY(!rows.hasColumn(QStringLiteral("T40")));
        QCOMPARE(rows.value(39, text).toString(), kHirer + QStringLiteral("40"));
        QCOMPARE(rows.value(39, QStringLiteral("T16")).toString(), QStringLiteral("LEDGER OF ") + kHirer);
        QCOMPARE(printing::readRows(other, table).rowCount(), 40);
        QCOMPARE(printing::countRowsUpTo(other, table, 1000), 40);
        QCOMPARE(number(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM main.%1").arg(table)), 0);
        QVERIFY(fileHolds(work, kHirer.toUtf8()));
        db::waitForCheckpoints();
        QVERIFY(!fileHolds(path, kHirer.toUtf8()));
        QVERIFY(!fileHolds(path + QStringLiteral("-wal"), kHirer.toUtf8()));
    }

    // Its viewer closed: a short printout's rows emptied at once, a long
    // one's on the checkpoint thread.
    worktables::emptyShown(db::CompanyDatabase, worktables::companyTables(), 1000);
    nothingLeft();
    printOwn(db::CompanyDatabase, 40);
    worktables::emptyShown(db::CompanyDatabase, worktables::companyTables(), 10);
    db::waitForCheckpoints();
    nothingLeft();

    // The company closed while another connection of the program still has
    // the work file: its rows go with the tidying of the closed company, the
    // file with the last connection.
    printOwn(db::CompanyDatabase, 40);
    worktables::closeCompany();
    db::waitForCheckpoints();
    QCOMPARE(inWork(other), 0);
    QVERIFY(!fileHolds(work, kHirer.toUtf8()));
    QCOMPARE(worktables::workFilePath(path), work);
    db::close(other);
    QVERIFY(!QFileInfo::exists(work));
    QVERIFY(worktables::workFilePath(path).isEmpty());
    QCOMPARE(privatefiles::sweepUnfinished(), 0);
    // Opened again, the company has a new, empty work file.
    db::open(db::CompanyDatabase, path);
    QVERIFY(QFileInfo::exists(worktables::workFilePath(path)));
    QCOMPARE(inWork(db::CompanyDatabase), 0);
    QCOMPARE(number(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM main.%1").arg(table)), 0);
}

// Each running copy of the program has a work file of its own on a company
// file: neither sees the other's printout. A copy killed with its viewer open
// leaves its work file, which the sweep at the next start removes; the work
// file of a copy still running stays.
void tst_WorkTables::eachRunHasItsOwnWorkFile()
{
    testing::TempCompany company;
    const QString path = db::filePath(db::CompanyDatabase);
    db::close(db::CompanyDatabase);
    db::waitForCheckpoints();
    const QString name = worktables::sqlName(worktables::kLedgersTable);
    int toParent[2];
    int toChild[2];
    QCOMPARE(::pipe(toParent), 0);
    QCOMPARE(::pipe(toChild), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(toParent[0]);
        ::close(toChild[1]);
        try {
            db::open(db::CompanyDatabase, path);
            printing::PrintJob job = printing::PrintJob::intoOwnTable(worktables::kLedgersTable);
            for (int i = 0; i < 25; ++i)
                job.addRow().set(QStringLiteral("T3"), kHirer).set(QStringLiteral("N2"), 1234.10 + i);
            if (job.write()) {
                const QByteArray line = worktables::workFilePath(path).toUtf8() + '\t'
                    + worktables::workFilePath(path, QStringLiteral("Printing")).toUtf8() + '\n';
                if (::write(toParent[1], line.constData(), size_t(line.size())) == line.size()) {
                    char go = 0;
                    if (::read(toChild[0], &go, 1) == 1)
                        ::raise(SIGKILL); // with its viewer open
                }
            }
        } catch (...) {
        }
        ::_exit(3);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    QByteArray theirs;
    char c = 0;
    while (::read(toParent[0], &c, 1) == 1 && c != '\n')
        theirs.append(c);
    ::close(toParent[0]);
    const QString otherWork = QString::fromUtf8(theirs).section(QLatin1Char('\t'), 0, 0);
    const QString otherPrintouts = QString::fromUtf8(theirs).section(QLatin1Char('\t'), 1, 1);
    QVERIFY(!otherPrintouts.isEmpty() && otherPrintouts != otherWork);
    QVERIFY(!otherWork.isEmpty());
    QVERIFY(fileHolds(otherWork, kHirer.toUtf8()));

    db::open(db::CompanyDatabase, path);
    const QString work = worktables::workFilePath(path);
    QVERIFY(!work.isEmpty());
    QVERIFY(work != otherWork);
    QCOMPARE(number(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM %1").arg(name)), 0);
    printing::PrintJob mine = printing::PrintJob::intoOwnTable(worktables::kLedgersTable);
    mine.addRow().set(QStringLiteral("T3"), QStringLiteral("Cash"));
    QVERIFY(mine.write());
    QVERIFY(fileHolds(otherWork, kHirer.toUtf8()));
    // The other copy still runs: its work file is no killed run's.
    QCOMPARE(privatefiles::sweepUnfinished(), 0);
    QVERIFY(QFileInfo::exists(otherWork));

    QCOMPARE(::write(toChild[1], "k", 1), ssize_t(1));
    ::close(toChild[1]);
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    QVERIFY(QFileInfo::exists(otherWork));
    // The next start's sweep: its two work files.
    QVERIFY(QFileInfo::exists(otherPrintouts));
    QCOMPARE(companyfiles::sweepUnfinished(), 2);
    QVERIFY(!QFileInfo::exists(otherWork));
    QVERIFY(!QFileInfo::exists(otherPrintouts));
    QVERIFY(QFileInfo::exists(work));
    QCOMPARE(number(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM %1").arg(name)), 1);
}

void tst_WorkTables::savesGoOnWhileAPrintoutFills_data()
{
    QTest::addColumn<QString>("saver");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("table");
    const QString own = db::CompanyDatabase;
    const QString other = QStringLiteral("AnotherClerk");
    const int steps = int(3 * printing::kFirstRows + 17);
    const QString ledgers = worktables::kLedgersTable;
    QTest::newRow("this window's save, printout in one go") << own << 500 << ledgers;
    QTest::newRow("this window's save, printout in steps") << own << steps << ledgers;
    QTest::newRow("another clerk's save, printout in one go") << other << 500 << ledgers;
    QTest::newRow("another clerk's save, printout in steps") << other << steps << ledgers;
    for (const char* table : {"Printing", "Printing2"}) {
        QTest::addRow("this window's save, printout into %s", table) << own << 500 << QString::fromLatin1(table);
        QTest::addRow("another clerk's save, printout into %s", table) << other << 500 << QString::fromLatin1(table);
    }
    QTest::newRow("another clerk's save, printout into Printing in steps") << other << steps << QStringLiteral("Printing");
}

// A printout filled on a worker holds no lock of the company file, a long
// one into its own table as every other into Printing or Printing2: a save
// made while its rows are being written, over the window's connection or
// another clerk's, goes in at once (the saver waits for no lock at all),
// and the printout is whole after it.
void tst_WorkTables::savesGoOnWhileAPrintoutFills()
{
    QFETCH(QString, saver);
    QFETCH(int, lines);
    QFETCH(QString, table);
    testing::TempCompany company;
    const QString path = db::filePath(db::CompanyDatabase);
    if (saver != db::CompanyDatabase)
        db::open(saver, path);
    db::exec(saver, QStringLiteral("PRAGMA busy_timeout = 0"));
    std::promise<void> writing;
    std::promise<void> saved;
    std::shared_future<void> savedDone = saved.get_future().share();
    WorkerFill printer(path, lines, false, [] {}, [&](qsizetype r, printing::RowStore& row, int name, int amount) {
        row.setText(name, kHirer);
        row.setNumber(amount, 1234.10 + double(r));
        // Halfway through the printout's first statements.
        if (r == 10) {
            writing.set_value();
            savedDone.wait();
        }
    }, table);
    writing.get_future().wait();
    QString saveError;
    try {
        // The company's own row, written as its details window saves it.
        db::Transaction t(saver);
        if (number(saver, QStringLiteral("SELECT COUNT(*) FROM Company")) == 0)
            db::exec(saver, QStringLiteral("INSERT INTO Company (CompanyName, City) VALUES (?, ?)"),
                {QStringLiteral("Kulkarni Motor Finance"), QStringLiteral("Nashik")});
        else
            db::exec(saver, QStringLiteral("UPDATE Company SET City = ?"), {QStringLiteral("Nashik")});
        t.commit();
    } catch (const db::SqlError& e) {
        saveError = e.description();
    }
    saved.set_value();
    printer.thread.join();
    QCOMPARE(saveError, QString());
    QCOMPARE(printer.error, QString());
    QVERIFY(printer.written);
    QCOMPARE(number(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Company WHERE City = 'Nashik'")), 1);
    QCOMPARE(number(db::CompanyDatabase,
                 QStringLiteral("SELECT COUNT(*) FROM %1").arg(worktables::sqlName(db::CompanyDatabase, table))),
        lines);
    QCOMPARE(number(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM main.Printing")), 0);
    if (saver != db::CompanyDatabase)
        db::close(saver);
}

void tst_WorkTables::savesGoOnWhileAShownPrintoutIsEmptied_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("later"); // a long printout's, on the checkpoint thread
    for (const char* table : {"Printing", "Printing2", "PrintingLedgers"})
        for (const bool later : {false, true})
            QTest::addRow("%s, %s", table, later ? "emptied later" : "emptied at once")
                << QString::fromLatin1(table) << later;
}

// A printout's rows emptied as its viewer closes take no lock of the company
// file either: another clerk's save made while they are emptied goes in at
// once, and the company file is not written at all.
void tst_WorkTables::savesGoOnWhileAShownPrintoutIsEmptied()
{
    QFETCH(QString, table);
    QFETCH(bool, later);
    testing::TempCompany company;
    const QString path = db::filePath(db::CompanyDatabase);
    constexpr int kLines = 500;
    printing::PrintJob job = table == QLatin1String("Printing") ? printing::PrintJob(db::CompanyDatabase)
        : table == QLatin1String("Printing2") ? printing::PrintJob(db::CompanyDatabase, printing::Table::Printing2)
                                              : printing::PrintJob::intoOwnTable(table);
    for (int i = 0; i < kLines; ++i)
        job.addRow().set(QStringLiteral("T3"), kHirer).set(QStringLiteral("N2"), 1234.10 + i);
    QVERIFY(job.write());
    const QString clerk = QStringLiteral("AnotherClerk");
    db::open(clerk, path);
    db::exec(clerk, QStringLiteral("PRAGMA busy_timeout = 0"));
    const qint64 version = number(clerk, QStringLiteral("PRAGMA data_version"));
    // The clerk saves the moment the emptying over the window's connection
    // commits.
    static std::function<void()> atCommit;
    QString saveError;
    int saves = 0;
    atCommit = [&] {
        ++saves;
        try {
            db::exec(clerk, QStringLiteral("INSERT INTO Company (CompanyName, City) VALUES (?, ?)"),
                {QStringLiteral("Kulkarni Motor Finance"), QStringLiteral("Nashik")});
        } catch (const db::SqlError& e) {
            saveError = e.description();
        }
    };
    sqlite3* handle = *static_cast<sqlite3* const*>(db::database(db::CompanyDatabase).driver()->handle().data());
    sqlite3_commit_hook(
        handle,
        [](void*) {
            if (atCommit)
                std::exchange(atCommit, nullptr)();
            return 0;
        },
        nullptr);
    worktables::emptyShown(db::CompanyDatabase, worktables::companyTables(), later ? 10 : 1000);
    db::waitForCheckpoints();
    sqlite3_commit_hook(handle, nullptr, nullptr);
    atCommit = nullptr;
    QCOMPARE(number(db::CompanyDatabase,
                 QStringLiteral("SELECT COUNT(*) FROM %1").arg(worktables::sqlName(db::CompanyDatabase, table))),
        0);
    QVERIFY(!fileHolds(worktables::workFilePath(path, table), kHirer.toUtf8()));
    QCOMPARE(saveError, QString());
    QCOMPARE(saves, later ? 0 : 1);
    // Nothing but the clerk's own save reached the company file.
    QCOMPARE(number(clerk, QStringLiteral("PRAGMA data_version")), version);
    QCOMPARE(number(clerk, QStringLiteral("SELECT COUNT(*) FROM Company WHERE City = 'Nashik'")), saves);
    db::close(clerk);
}

void tst_WorkTables::aReaderFollowsAFillInSteps_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("readOnceEnded");
    QTest::addColumn<QString>("values");
    QTest::newRow("written whole") << QStringLiteral("whole") << 3 << false << QString();
    // The rows as they were made, packed as the table gives them back: no
    // number, a whole one, a negative zero, not a number, a text that is
    // empty or holds a number, an amount inexact in binary.
    QTest::newRow("written whole, values of every kind")
        << QStringLiteral("whole") << 3 << false << QStringLiteral("every kind");
    // A value the table holds otherwise than it was made (a number in a
    // text column): the rows are read from the table once it has ended.
    QTest::newRow("written whole, a number in a text column")
        << QStringLiteral("whole") << 3 << false << QStringLiteral("number as text");
    // The rows left once the fill has ended are read over several
    // connections at once.
    QTest::newRow("written whole, read once it has ended") << QStringLiteral("whole") << 6 << true << QString();
    QTest::newRow("given up after its first steps") << QStringLiteral("given up") << 3 << false << QString();
    QTest::newRow("failing in its last step") << QStringLiteral("failing") << 3 << false << QString();
}

// The same value, of the same type: a real's sign too.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.metaType() != b.metaType() || a.isNull() != b.isNull())
        return false;
    if (a.typeId() == QMetaType::Double)
        return std::signbit(a.toDouble()) == std::signbit(b.toDouble()) && a.toDouble() == b.toDouble();
    return a == b;
}

// A long printout's rows read while its fill writes them in steps, each step
// as it is committed, are the rows the table holds once it is whole: every
// one once, in order, the every-row values of the first row on all of them.
// A fill that fails or is given up leaves the reader nothing.
void tst_WorkTables::aReaderFollowsAFillInSteps()
{
    QFETCH(QString, end);
    QFETCH(int, steps);
    QFETCH(bool, readOnceEnded);
    QFETCH(QString, values);
    testing::TempCompany company;
    const QString path = db::filePath(db::CompanyDatabase);
    // Several steps of the fill, and a run of the reader's over the last.
    const int lines = int(printing::kFirstRows + steps * 16384 + 777);
    const QString table = worktables::kLedgersTable;
    std::promise<void> readable;
    std::promise<void> givenUp;
    std::shared_future<void> givenUpDone = givenUp.get_future().share();
    const bool givingUp = end == QStringLiteral("given up");
    const bool failing = end == QStringLiteral("failing");
    WorkerFill printer(path, lines, true, [&] { readable.set_value(); },
        [&](qsizetype r, printing::RowStore& row, int name, int amount) {
            if (givingUp && r == 2 * 16384)
                givenUpDone.wait();
            if (values == QStringLiteral("every kind") && r % 7 != 0) {
                static const double amounts[] = {0.0, -0.0, std::nan(""), 1234.10 + 2345.20, -1e15, 5.0};
                if (r % 7 != 1)
                    row.setText(name, r % 7 == 2 ? QString() : r % 7 == 3 ? QStringLiteral("3579.30") : kHirer);
                if (r % 7 != 6)
                    row.setNumber(amount, amounts[r % 7 - 1]);
                return;
            }
            if (values == QStringLiteral("number as text") && r == lines / 2) {
                row.setNumber(name, 3579.3);
                return;
            }
            row.setText(failing && r == lines - 5 ? printing::kColumnCount : name, kHirer + QString::number(r));
            row.setNumber(amount, 1234.10 + double(r));
        });
    readable.get_future().wait();
    const std::shared_ptr<printing::FillGoingOn> fill = printing::fillGoingOn(db::CompanyDatabase, table);
    QVERIFY(fill);
    const QStringList columns{QStringLiteral("T3"), QStringLiteral("N2"), QStringLiteral("T16")};
    if (givingUp)
        fill->giveUp();
    givenUp.set_value();
    if (readOnceEnded)
        printer.thread.join();
    const std::optional<report::DataSet> followed =
        printing::readFollowingFill(db::CompanyDatabase, table, columns, *fill, {});
    if (printer.thread.joinable())
        printer.thread.join();
    if (end != QStringLiteral("whole")) {
        QVERIFY(!followed);
        QCOMPARE(number(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM %1").arg(worktables::sqlName(table))),
            0);
        return;
    }
    QCOMPARE(printer.error, QString());
    QVERIFY(printer.written);
    QVERIFY(followed);
    const report::DataSet whole = printing::readRows(db::CompanyDatabase, table, columns);
    QCOMPARE(followed->rowCount(), lines);
    QCOMPARE(whole.rowCount(), lines);
    QCOMPARE(followed->columns(), whole.columns());
    for (int r = 0; r < lines; ++r)
        for (int c = 0; c < columns.size(); ++c)
            if (!sameValue(followed->value(r, c), whole.value(r, c)))
                QFAIL(qPrintable(QStringLiteral("row %1, %2: %3 against %4")
                                     .arg(r)
                                     .arg(followed->columns().at(c), followed->value(r, c).toString(),
                                         whole.value(r, c).toString())));
    const int plain = values.isEmpty() ? lines - 1 : (lines - 1) / 7 * 7;
    QCOMPARE(followed->value(plain, QStringLiteral("T3")).toString(), kHirer + QString::number(plain));
    QCOMPARE(followed->value(lines - 1, QStringLiteral("T16")).toString(), QStringLiteral("LEDGER OF ") + kHirer);
    if (values == QStringLiteral("every kind")) {
        // Row 1 sets no text, row 3 a number Null, row 6 no number.
        QVERIFY(followed->value(1, QStringLiteral("T3")).isNull());
        QVERIFY(followed->value(3, QStringLiteral("N2")).isNull());
        QVERIFY(followed->value(6, QStringLiteral("N2")).isNull());
        QVERIFY(!std::signbit(followed->value(2, QStringLiteral("N2")).toDouble()));
        QCOMPARE(followed->value(2, QStringLiteral("T3")).toString(), QString());
        QVERIFY(!followed->value(2, QStringLiteral("T3")).isNull());
    }
}

QTEST_MAIN(tst_WorkTables)
#include "tst_worktables.moc"
