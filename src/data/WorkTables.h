#pragma once
// The work tables of the printouts (Printing and Printing2 of a company, in
// the work database of the run; Printing of the company list) hold every
// printed line, hirers' names and figures included, only until the printout
// is shown: they are emptied when
// its viewer closes, when the company closes and at the next start after a
// kill, with the deleted rows' bytes overwritten (db::emptyTablesSecurely).
// A company file gives the pages a printout freed back to the file system
// (auto_vacuum incremental, then incremental_vacuum after each emptying), so
// printing does not make it grow.
//
// A million rows take seconds to delete: the emptying runs on the checkpoint
// thread over a connection of its own (db::runOnCheckpointThread), never on
// the GUI thread; db::waitForCheckpoints (and so db::close) waits for it.
//
// The rows of a company's printouts lie outside the company file, in the
// work databases of this run of the program on it: the own work tables of
// long printouts (a million rows for a year's continuous ledger) in one,
// attached as "work", and Printing and Printing2 in another, attached as
// "printouts" (two files, so that a printout filled beside a long one does
// not wait for it). Each is a private file (0600) in the user data folder,
// one per running program and company file, made when the company database
// opens (db::CompanyDatabase) and attached to every connection of the
// program on that file, on any thread: read-only, but while a fill writes
// its rows (WritingWork), so that no save ever waits on a printout and no
// printout takes the company's write lock. Nothing in them needs to outlive
// the run: large pages, the journal in memory, no sync. Their pages go back
// to the file system as they are freed (auto_vacuum full), so an emptied
// table leaves nothing of its rows in the file. The files go when the
// program's last connection on the company file closes, or as the run ends
// with the company still open; after a kill (or where one could not be
// removed) the sweep of the next start removes them
// (privatefiles::Unfinished). Neither their rows nor their pages ever reach
// the company file, its log or its backups, and a write to them is no change
// of the books (db::ChangeStamp). A company whose work databases could not
// be made prints into its own file's Printing and Printing2.

#include <QString>
#include <QStringList>

namespace worktables {

// The own work tables of long printouts in a company file, each of only the
// columns its layout reads (printing::ownTables).
inline const QString kDayBookTable = QStringLiteral("PrintingDayBook");
inline const QString kLedgersTable = QStringLiteral("PrintingLedgers");
inline const QString kDailyCashBookTable = QStringLiteral("PrintingDailyCashBook");
inline const QString kVoucherRegisterTable = QStringLiteral("PrintingVoucherRegister");
inline const QString kInventoryDayBookTable = QStringLiteral("PrintingInventoryDayBook");
inline const QString kSimpleInterestTable = QStringLiteral("PrintingSimpleInterest");
inline const QString kCashBookTable = QStringLiteral("PrintingCashBook");
inline const QString kAccountStatementTable = QStringLiteral("PrintingAccountStatement");
QStringList ownPrintoutTables();

// The name a statement gives a work table: an own table of a long printout
// in the work database ("work.PrintingLedgers"), so that an empty table of
// that name left in an older company file never stands in for it (SQLite
// looks in the connection's own file first); any other table as it is.
QString sqlName(const QString& table);
// The same on the connection: Printing and Printing2 lie in the printouts'
// work database ("printouts.Printing") where the connection has the work
// databases, so that no printout takes the company file's write lock; a
// company without them (they could not be made) keeps them in its own file.
QString sqlName(const QString& connection, const QString& table);
// True when the work databases are attached to the connection.
bool hasWorkFile(const QString& connection);
// The work database of this run on the company file that holds the table:
// the printouts' one for Printing and Printing2, the one of the long
// printouts' own tables for any other; empty when there is none now.
QString workFilePath(const QString& companyFile, const QString& table = {});
// Whether a company database opened from now on gets its work databases
// (so it is by default). A program that prints nothing (the company generator)
// turns it off, and writes nothing but its company file.
void setWorkFilesMade(bool made);

// The work tables of a company file (Printing, Printing2 and the own tables
// of long printouts, those in its work database and any of those names an
// older file still has); of the company
// list (Printing and its case copy Voucher); of the scratch database
// (Voucher).
QStringList companyTables();
QStringList listTables();
QStringList cakeTables();
// The work tables of a connection (company, list, scratch); none for another.
QStringList tablesOf(const QString& connection);

// The connection's work databases writable while it lives: every connection
// has them attached read-only otherwise, so that a save (which locks every
// database its connection has attached) never waits for a printout filled
// over another connection. A write of work rows alone goes in a deferred
// transaction (db::Transaction::Begin::Deferred), which takes no lock of the
// company file. Made outside any transaction of the connection (inside one
// it leaves the attachment as it is); nested ones on a connection are one.
// Throws db::SqlError when the database cannot be attached again.
class WritingWork {
public:
    explicit WritingWork(const QString& connection);
    ~WritingWork();
    WritingWork(const WritingWork&) = delete;
    WritingWork& operator=(const WritingWork&) = delete;

private:
    QString m_connection;
    QStringList m_files;
    bool m_switched = false;
};

// While a fill in steps writes (keep), the pages it changes stay in memory
// until its step commits: written out before, they would keep the work file
// from a reader of the steps committed for the rest of the step. Throws
// db::SqlError.
void keepStepsInMemory(const QString& connection, bool keep);

// Empties the own tables of long printouts among the tables, in the work
// database alone, in a deferred transaction of its own or the caller's.
// Outside a transaction the emptying is made without a journal: the tables'
// pages are let go whole (a million rows in a few tens of milliseconds) and
// nothing is to be kept if it fails. Throws db::SqlError.
void emptyWorkTables(const QString& connection, const QStringList& tables);

// Empties the tables now, in the connection's file and its work database.
// Throws db::SqlError.
void emptyNow(const QString& connection, const QStringList& tables);

// Empties the tables of the connection's file on the checkpoint thread (the
// connection names the file; read on the calling thread, which must be the
// one that opened it). Nothing when the connection is not open. A failure is
// left to the next emptying.
void emptyLater(const QString& connection, const QStringList& tables);

// The rows of a printout whose viewer has closed, where they lie: emptied at
// once when the tables hold fewer than `from` rows in all (the size check of
// the report windows), else on the checkpoint thread as emptyLater empties.
// A table of the company file that holds no row is left alone (no lock of
// the file is taken for it). Nothing when the connection is not open.
// Throws db::SqlError.
void emptyShown(const QString& connection, const QStringList& tables, int from);

// Empties now those of the tables that hold rows, where they lie (a sort
// table a window fills and reads back, before it is filled again). Throws
// db::SqlError.
void emptyHolding(const QString& connection, const QStringList& tables);

// The company file after the program's last connection on it has closed:
// its work tables emptied, and a file still kept without giving its free
// pages back switched to incremental vacuum (a VACUUM, run only while no
// connection anywhere holds the file). On the checkpoint thread.
void tidyClosedCompany(const QString& path);

// Closes the company database (db::CompanyDatabase) and tidies its file on
// the checkpoint thread; the GUI thread does not wait for that thread
// (db::closeLeavingWork).
void closeCompany();

// Before a connection opens the file: true when no connection anywhere
// holds it, so that work rows in it are a killed run's (another copy's
// printout in progress is not). Empty them once the file is open.
bool leftByEarlierRun(const QString& path);

// The start of the program: opens the company list (OpenCompaniesDatabase)
// and, unless another copy of the program has it open, empties the work
// tables of the list and the scratch database of what a killed run printed
// (companies::clearPrintRows). False when the list cannot be opened.
bool openCompanyListAtStart();

// A company file that keeps its free pages is switched to incremental vacuum
// and compacted once (VACUUM) on the connection. True when it was switched.
// Throws db::SqlError. Run it only while nobody else has the file open.
bool keepFreePagesOff(const QString& connection);

} // namespace worktables
