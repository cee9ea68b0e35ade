#include "data/WorkTables.h"

#include "data/Companies.h"
#include "data/DbModule.h"
#include "data/Schema.h"
#include "platform/ConnectionHooks.h"
#include "platform/Database.h"
#include "platform/FileHold.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/ReadTransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSet>
#include <QUrl>

#include <atomic>
#include <memory>
#include <mutex>

namespace worktables {

namespace {

const QString kWorkSchema = QStringLiteral("work");

// --- The work database of each company file open in this run ---------------
//
// Connections open and close on several threads (a viewer's read, the
// checkpoint thread's emptying), so the list has a lock. A work database
// lives while a connection has it attached: the count keeps it, and the last
// detach (its connection closed) removes the file.

struct WorkFile {
    QString path;
    std::unique_ptr<privatefiles::Unfinished> record;
    int attached = 0;
    // The run ends with connections still attached to it (the program
    // returns from main with a company open): the file goes now, its
    // record with it; a file that cannot be removed keeps its record for
    // the sweep of the next start.
    ~WorkFile()
    {
        if (!record || !record->recorded())
            return;
        privatefiles::removeWithSideFiles(path);
        if (QFileInfo::exists(path))
            record->leaveToSweep();
        else
            record->drop();
    }
};

std::mutex& workGuard()
{
    static std::mutex m;
    return m;
}

// By company file.
QHash<QString, std::shared_ptr<WorkFile>>& workFiles()
{
    static QHash<QString, std::shared_ptr<WorkFile>> w;
    return w;
}

// The company file of each connection that has its work database attached.
QHash<QString, QString>& attachedConnections()
{
    static QHash<QString, QString> a;
    return a;
}

std::atomic<bool> workFilesMade{true};

QString companyKey(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Makes a new work database: recorded before it is made, so that the sweep
// after a kill removes it, 0600, its tables made from the schema.
std::shared_ptr<WorkFile> makeWorkFile()
{
    static std::atomic<int> serial{0};
    const int n = ++serial;
    auto made = std::make_shared<WorkFile>();
    // The process and a random tail: a name no other copy of the program
    // uses, nor a file a killed one left.
    QString name;
    do
        name = paths::join(paths::userDataFolder(),
            QStringLiteral("Printouts-%1-%2.db")
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
    while (QFileInfo::exists(name));
    made->path = name;
    made->record = std::make_unique<privatefiles::Unfinished>(made->path);
    if (!made->record->recorded())
        throw db::SqlError(3044, QStringLiteral("The work file %1 could not be recorded.").arg(made->path));
    const QString maker = QStringLiteral("WorkFile#") + QString::number(n);
    {
        QFile file;
        if (!privatefiles::openNew(file, made->path)) {
            made->record->drop();
            throw db::SqlError(3044, QStringLiteral("The work file %1 could not be made.").arg(made->path));
        }
    }
    try {
        db::open(maker, made->path, true);
        // Before the first table: large pages (a long printout is written
        // and read in long runs), and every freed page given back at once.
        db::exec(maker, QStringLiteral("PRAGMA page_size = 65536"));
        db::exec(maker, QStringLiteral("PRAGMA auto_vacuum = FULL"));
        db::exec(maker, QStringLiteral("PRAGMA journal_mode = MEMORY"));
        db::exec(maker, QStringLiteral("PRAGMA synchronous = OFF"));
        schema::create(maker, schema::Kind::Work);
        db::close(maker);
    } catch (...) {
        db::close(maker);
        privatefiles::removeWithSideFiles(made->path);
        made->record->drop();
        throw;
    }
    return made;
}

// Attached read-only, as every connection has it but while it writes work
// rows (WritingWork): a save's BEGIN IMMEDIATE then takes no write lock on
// it, and never waits for a printout being filled over another connection.
void attachWorkFile(const QString& connection, const QString& file, bool writable = false)
{
    if (!writable) {
        db::exec(connection, QStringLiteral("ATTACH DATABASE ? AS %1").arg(kWorkSchema),
            {QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro")});
        return;
    }
    db::exec(connection, QStringLiteral("ATTACH DATABASE ? AS %1").arg(kWorkSchema), {file});
    // Nothing in it outlives the run: no sync, the journal in memory (a fill
    // that fails is still rolled back). An emptied row's bytes are
    // overwritten, and its pages go back to the file system at the commit.
    db::exec(connection, QStringLiteral("PRAGMA %1.journal_mode = MEMORY").arg(kWorkSchema));
    db::exec(connection, QStringLiteral("PRAGMA %1.synchronous = OFF").arg(kWorkSchema));
    db::exec(connection, QStringLiteral("PRAGMA %1.secure_delete = ON").arg(kWorkSchema));
}

void forgetAttachment(const QString& connection)
{
    std::shared_ptr<WorkFile> gone;
    {
        std::lock_guard lock(workGuard());
        const auto at = attachedConnections().find(connection);
        if (at == attachedConnections().end())
            return;
        const QString key = at.value();
        attachedConnections().erase(at);
        const auto it = workFiles().find(key);
        if (it == workFiles().end() || --it.value()->attached > 0)
            return;
        gone = it.value();
        workFiles().erase(it);
    }
    // No connection of the program has it any more.
    privatefiles::removeWithSideFiles(gone->path);
    if (QFileInfo::exists(gone->path))
        gone->record->leaveToSweep();
    else
        gone->record->drop();
}

// A connection opened on a file: the company database makes the work
// database of its file when there is none; any connection on a file with one
// attaches it. A work database that cannot be made or attached leaves the
// connection without it: the long printouts say so when they are printed.
void connectionOpened(const QString& connection, const QString& path)
{
    const QString key = companyKey(path);
    std::shared_ptr<WorkFile> file;
    {
        std::lock_guard lock(workGuard());
        file = workFiles().value(key);
        if (file)
            ++file->attached; // kept while it is attached
    }
    if (!file) {
        if (connection != db::CompanyDatabase || !workFilesMade)
            return;
        try {
            std::shared_ptr<WorkFile> made = makeWorkFile();
            std::lock_guard lock(workGuard());
            file = workFiles().value(key);
            if (!file) {
                file = made;
                workFiles().insert(key, file);
            } else {
                // Made meanwhile by another thread: ours goes.
                privatefiles::removeWithSideFiles(made->path);
                made->record->drop();
            }
            ++file->attached;
        } catch (const std::exception&) {
            return;
        }
    }
    {
        std::lock_guard lock(workGuard());
        attachedConnections().insert(connection, key);
    }
    try {
        attachWorkFile(connection, file->path);
    } catch (const std::exception&) {
        try {
            db::exec(connection, QStringLiteral("DETACH DATABASE %1").arg(kWorkSchema));
        } catch (const std::exception&) {
        }
        forgetAttachment(connection);
    }
}

[[maybe_unused]] const bool hooksSet = [] {
    db::setConnectionHooks(connectionOpened, forgetAttachment);
    return true;
}();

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

namespace {

// The connections of this thread whose work database is attached writable.
QSet<QString>& writableHere()
{
    thread_local QSet<QString> w;
    return w;
}

// The work database attached anew, writable or read-only. Throws db::SqlError.
void attachAgain(const QString& connection, const QString& file, bool writable)
{
    db::exec(connection, QStringLiteral("DETACH DATABASE %1").arg(kWorkSchema));
    try {
        attachWorkFile(connection, file, writable);
    } catch (const std::exception&) {
        // Read-only as before, or the connection goes without it (the long
        // printouts say so).
        try {
            attachWorkFile(connection, file, false);
        } catch (const std::exception&) {
        }
        throw;
    }
}

} // namespace

WritingWork::WritingWork(const QString& connection) : m_connection(connection)
{
    if (writableHere().contains(connection) || db::holdsRead(connection))
        return;
    {
        std::lock_guard lock(workGuard());
        const auto at = attachedConnections().constFind(connection);
        if (at == attachedConnections().constEnd())
            return;
        const std::shared_ptr<WorkFile> file = workFiles().value(at.value());
        if (!file)
            return;
        m_file = file->path;
    }
    if (!hasWorkFile(connection))
        return;
    attachAgain(connection, m_file, true);
    writableHere().insert(connection);
    m_switched = true;
}

WritingWork::~WritingWork()
{
    if (!m_switched)
        return;
    writableHere().remove(m_connection);
    try {
        if (db::isOpen(m_connection))
            attachAgain(m_connection, m_file, false);
    } catch (const std::exception&) {
    }
}

void keepStepsInMemory(const QString& connection, bool keep)
{
    db::exec(connection, QStringLiteral("PRAGMA %1.cache_spill = %2").arg(kWorkSchema, QLatin1String(keep ? "OFF" : "ON")));
}

QStringList ownPrintoutTables()
{
    return {kDayBookTable, kLedgersTable, kDailyCashBookTable, kVoucherRegisterTable, kInventoryDayBookTable,
        kSimpleInterestTable, kCashBookTable};
}

QString sqlName(const QString& table)
{
    for (const QString& own : ownPrintoutTables())
        if (own.compare(table, Qt::CaseInsensitive) == 0)
            return kWorkSchema + QLatin1Char('.') + own;
    return table;
}

bool hasWorkFile(const QString& connection)
{
    QSqlQuery q = db::exec(connection, QStringLiteral("SELECT 1 FROM pragma_database_list WHERE name = ?"), {kWorkSchema});
    return q.next();
}

void setWorkFilesMade(bool made)
{
    workFilesMade = made;
}

QString workFilePath(const QString& companyFile)
{
    std::lock_guard lock(workGuard());
    const std::shared_ptr<WorkFile> file = workFiles().value(companyKey(companyFile));
    return file ? file->path : QString();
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

namespace {

// The own tables of long printouts among the tables.
QStringList ownAmong(const QStringList& tables)
{
    QStringList own;
    for (const QString& table : tables)
        if (sqlName(table) != table)
            own.append(table);
    return own;
}

} // namespace

void emptyWorkTables(const QString& connection, const QStringList& tables)
{
    const QStringList own = ownAmong(tables);
    if (own.isEmpty() || !hasWorkFile(connection))
        return;
    const bool alone = !db::holdsRead(connection);
    const WritingWork writing(connection);
    const auto journal = [&](const char* mode) {
        if (alone)
            db::exec(connection, QStringLiteral("PRAGMA %1.journal_mode = %2").arg(kWorkSchema, QLatin1String(mode)));
    };
    journal("OFF");
    try {
        db::Transaction t(connection, db::Transaction::Begin::Deferred);
        for (const QString& table : own)
            db::exec(connection, QStringLiteral("DELETE FROM %1").arg(sqlName(table)));
        t.commit();
    } catch (...) {
        journal("MEMORY");
        throw;
    }
    journal("MEMORY");
}

void emptyNow(const QString& connection, const QStringList& tables)
{
    // In the company file: Printing, Printing2, and the own tables' names
    // where an older file still has them.
    QStringList inFile;
    for (const QString& table : tables)
        if (db::hasTable(connection, table))
            inFile.append(table);
    if (!inFile.isEmpty())
        db::emptyTablesSecurely(connection, inFile);
    emptyWorkTables(connection, tables);
}

void emptyLater(const QString& connection, const QStringList& tables)
{
    const QString path = db::filePath(connection);
    if (path.isEmpty())
        return;
    db::runOnCheckpointThread([path, tables] {
        onOwnConnection(path, [&tables](const QString& own) { emptyNow(own, tables); });
    });
}

void emptyShown(const QString& connection, const QStringList& tables, int from)
{
    if (!db::isOpen(connection))
        return;
    const bool work = hasWorkFile(connection);
    QStringList holding; // the tables that hold rows
    qint64 held = 0;
    for (const QString& table : tables) {
        const bool own = sqlName(table) != table;
        if (own ? !work : !db::hasTable(connection, table))
            continue;
        const QString name = own ? sqlName(table) : QStringLiteral("main.\"%1\"").arg(table);
        const qint64 rows =
            db::scalar(connection, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT ?)").arg(name), {from})
                .toLongLong();
        if (rows > 0)
            holding.append(table);
        held += rows;
    }
    if (held == 0)
        return;
    if (held < from && !db::checkpointThreadHasWork())
        emptyNow(connection, holding);
    else
        emptyLater(connection, holding);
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
            // The work database is gone with the company's last connection
            // here, or it is another connection's still (emptied too).
            emptyNow(own, companyTables());
            if (switchable)
                keepFreePagesOff(own);
        });
    });
}

} // namespace worktables
