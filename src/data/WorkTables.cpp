#include "data/WorkTables.h"

#include "data/Companies.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/FileHold.h"

#include <atomic>

namespace worktables {

namespace {

// The file's own connection on the checkpoint thread, for the work given.
template <class Work>
void onOwnConnection(const QString& path, Work work)
{
    static std::atomic<qint64> serial{0};
    const QString own = QStringLiteral("WorkTables#") + QString::number(++serial);
    try {
        db::open(own, path);
        work(own);
    } catch (const std::exception&) {
        // The file is gone, being replaced or locked: the next emptying (on
        // close, at the next opening) takes the rows.
    }
    db::close(own);
}

} // namespace

QStringList ownPrintoutTables()
{
    return {kDayBookTable, kLedgersTable, kDailyCashBookTable};
}

QStringList companyTables()
{
    return QStringList{QStringLiteral("Printing"), QStringLiteral("Printing2")} + ownPrintoutTables();
}

QStringList listTables()
{
    return {QStringLiteral("Printing"), QStringLiteral("Voucher")};
}

QStringList cakeTables()
{
    return {QStringLiteral("Voucher")};
}

QStringList tablesOf(const QString& connection)
{
    if (connection == db::CompanyDatabase)
        return companyTables();
    if (connection == db::CompaniesDatabase)
        return listTables();
    if (connection == db::CakeConnection)
        return cakeTables();
    return {};
}

void emptyLater(const QString& connection, const QStringList& tables)
{
    const QString path = db::filePath(connection);
    if (path.isEmpty())
        return;
    db::runOnCheckpointThread([path, tables] {
        onOwnConnection(path, [&tables](const QString& own) { db::emptyTablesSecurely(own, tables); });
    });
}

void emptyShown(const QString& connection, const QStringList& tables, int from)
{
    if (!db::isOpen(connection))
        return;
    qint64 held = 0;
    for (const QString& table : tables)
        if (db::hasTable(connection, table))
            held += db::scalar(connection, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM \"%1\" LIMIT ?)").arg(table),
                {from})
                        .toLongLong();
    if (held == 0)
        return;
    if (held < from && !db::checkpointThreadHasWork())
        db::emptyTablesSecurely(connection, tables);
    else
        emptyLater(connection, tables);
}

void closeCompany()
{
    // The GUI thread waits neither for work still on the checkpoint thread
    // (a viewer's rows being emptied) nor for the log's copying into the
    // file: the tidying queued after them does it, its connection the last.
    const QString path = db::filePath(db::CompanyDatabase);
    db::closeLeavingWork(db::CompanyDatabase);
    tidyClosedCompany(path);
}

bool leftByEarlierRun(const QString& path)
{
    const fileholds::Exclusive alone(path, fileholds::Exclusive::Purpose::Moment);
    return alone.result() == fileholds::Exclusive::Result::Taken;
}

bool openCompanyListAtStart()
{
    const bool alone = leftByEarlierRun(companiesDatabasePath());
    if (!OpenCompaniesDatabase())
        return false;
    if (alone) {
        try {
            companies::clearPrintRows();
        } catch (const std::exception&) {
            // Emptied again when a company closes.
        }
    }
    return true;
}

bool keepFreePagesOff(const QString& connection)
{
    // 0: the file keeps its free pages; 2: incremental.
    if (db::scalar(connection, QStringLiteral("PRAGMA auto_vacuum")).toInt() != 0)
        return false;
    db::exec(connection, QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"));
    // The setting takes effect only through a VACUUM, which writes the file
    // anew inside a transaction of its own: a failure leaves it as it was.
    db::exec(connection, QStringLiteral("VACUUM"));
    return true;
}

void tidyClosedCompany(const QString& path)
{
    if (path.isEmpty())
        return;
    db::runOnCheckpointThread([path] {
        // Taken only while no connection anywhere holds the file; the
        // connection this thread opens meanwhile is let in.
        const fileholds::Exclusive alone(path, fileholds::Exclusive::Purpose::Moment);
        if (alone.result() == fileholds::Exclusive::Result::NoFile)
            return;
        const bool switchable = alone.result() == fileholds::Exclusive::Result::Taken;
        onOwnConnection(path, [switchable](const QString& own) {
            db::emptyTablesSecurely(own, companyTables());
            if (switchable)
                keepFreePagesOff(own);
        });
    });
}

} // namespace worktables
