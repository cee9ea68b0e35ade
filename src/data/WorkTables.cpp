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

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace worktables {

namespace {

const QString kWorkSchema = QStringLiteral("work");
const QString kPrintoutsSchema = QStringLiteral("printouts");

// The work databases of a run on a company file, each a file of its own, so
// that a fill locks its own alone: the own tables of long printouts, and
// Printing and Printing2 of the company's printouts (a printout filled
// beside a long one does not wait for it).
struct WorkDatabase {
    QString schema; // the name it is attached under
    schema::Kind kind;
    QString tail; // of its file's name
};

const std::array<WorkDatabase, 2>& workDatabases()
{
    static const std::array<WorkDatabase, 2> d{{{kWorkSchema, schema::Kind::Work, QStringLiteral(".db")},
        {kPrintoutsSchema, schema::Kind::Printouts, QStringLiteral("-lists.db")}}};
    return d;
}

// --- The work databases of each company file open in this run -------------
//
// Connections open and close on several threads (a viewer's read, the
// checkpoint thread's emptying), so the list has a lock. The work databases
// live while a connection has them attached: the count keeps them, and the
// last detach (its connection closed) removes their files.

struct WorkFile {
    QStringList paths; // of workDatabases(), in their order
    std::vector<std::unique_ptr<privatefiles::Unfinished>> records;
    int attached = 0;

    // The files go, their records with them; a file that cannot be removed
    // keeps its record for the sweep of the next start.
    void remove()
    {
        for (size_t i = 0; i < records.size(); ++i) {
            if (!records[i] || !records[i]->recorded())
                continue;
            privatefiles::removeWithSideFiles(paths.at(qsizetype(i)));
            if (QFileInfo::exists(paths.at(qsizetype(i))))
                records[i]->leaveToSweep();
            else
                records[i]->drop();
        }
    }
    // The run ends with connections still attached (the program returns
    // from main with a company open): the files go now.
    ~WorkFile() { remove(); }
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

// The company file of each connection that has its work databases attached.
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

// Makes the work databases anew: each recorded before it is made, so that
// the sweep after a kill removes it, 0600, its tables made from the schema.
std::shared_ptr<WorkFile> makeWorkFile()
{
    static std::atomic<int> serial{0};
    const int n = ++serial;
    auto made = std::make_shared<WorkFile>();
    // The process and a random tail: names no other copy of the program
    // uses, nor files a killed one left.
    const auto taken = [](const QString& base) {
        for (const WorkDatabase& d : workDatabases())
            if (QFileInfo::exists(base + d.tail))
                return true;
        return false;
    };
    QString base;
    do
        base = paths::join(paths::userDataFolder(),
            QStringLiteral("Printouts-%1-%2")
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
    while (taken(base));
    for (const WorkDatabase& d : workDatabases()) {
        const QString path = base + d.tail;
        made->paths.append(path);
        made->records.push_back(std::make_unique<privatefiles::Unfinished>(path));
        if (!made->records.back()->recorded()) {
            made->remove();
            throw db::SqlError(3044, QStringLiteral("The work file %1 could not be recorded.").arg(path));
        }
        const QString maker = QStringLiteral("WorkFile#%1.%2").arg(n).arg(d.schema);
        {
            QFile file;
            if (!privatefiles::openNew(file, path)) {
                made->remove();
                throw db::SqlError(3044, QStringLiteral("The work file %1 could not be made.").arg(path));
            }
        }
        try {
            db::open(maker, path, true);
            // Before the first table: large pages (a long printout is written
            // and read in long runs), and every freed page given back at once.
            db::exec(maker, QStringLiteral("PRAGMA page_size = 65536"));
            db::exec(maker, QStringLiteral("PRAGMA auto_vacuum = FULL"));
            db::exec(maker, QStringLiteral("PRAGMA journal_mode = MEMORY"));
            db::exec(maker, QStringLiteral("PRAGMA synchronous = OFF"));
            schema::create(maker, d.kind);
            db::close(maker);
        } catch (...) {
            db::close(maker);
            made->remove();
            throw;
        }
    }
    return made;
}

void detachWorkFile(const QString& connection)
{
    for (const WorkDatabase& d : workDatabases()) {
        try {
            db::exec(connection, QStringLiteral("DETACH DATABASE %1").arg(d.schema));
        } catch (const std::exception&) {
            // Not attached.
        }
    }
}

// Attached read-only, as every connection has them but while it writes
// work rows (WritingWork): a save's BEGIN IMMEDIATE then takes no write lock
// on them, and never waits for a printout being filled over another
// connection.
void attachWorkFile(const QString& connection, const QStringList& files, bool writable = false)
{
    for (size_t i = 0; i < workDatabases().size(); ++i) {
        const QString& schema = workDatabases()[i].schema;
        const QString& file = files.at(qsizetype(i));
        if (!writable) {
            db::exec(connection, QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema),
                {QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro")});
            continue;
        }
        db::exec(connection, QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema), {file});
        // Nothing in it outlives the run: no sync, the journal in memory (a
        // fill that fails is still rolled back). An emptied row's bytes are
        // overwritten, and its pages go back to the file system at the commit.
        db::exec(connection, QStringLiteral("PRAGMA %1.journal_mode = MEMORY").arg(schema));
        db::exec(connection, QStringLiteral("PRAGMA %1.synchronous = OFF").arg(schema));
        db::exec(connection, QStringLiteral("PRAGMA %1.secure_delete = ON").arg(schema));
    }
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
    // No connection of the program has them any more.
    gone->remove();
}

// A connection opened on a file: the company database makes the work
// databases of its file when there are none; any connection on a file with
// them attaches them. Work databases that cannot be made or attached leave
// the connection without them: the long printouts say so when they are
// printed, and the others fill the company file's own tables.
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
                // Made meanwhile by another thread: ours go.
                made->remove();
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
        attachWorkFile(connection, file->paths);
    } catch (const std::exception&) {
        detachWorkFile(connection);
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

// The work databases attached anew, writable or read-only. Throws
// db::SqlError.
void attachAgain(const QString& connection, const QStringList& files, bool writable)
{
    detachWorkFile(connection);
    try {
        attachWorkFile(connection, files, writable);
    } catch (const std::exception&) {
        // Read-only as before, or the connection goes without them (the long
        // printouts say so).
        detachWorkFile(connection);
        try {
            attachWorkFile(connection, files, false);
        } catch (const std::exception&) {
            detachWorkFile(connection);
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
        m_files = file->paths;
    }
    if (!hasWorkFile(connection))
        return;
    attachAgain(connection, m_files, true);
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
            attachAgain(m_connection, m_files, false);
    } catch (const std::exception&) {
    }
}

void keepStepsInMemory(const QString& connection, bool keep)
{
    for (const WorkDatabase& d : workDatabases())
        db::exec(connection, QStringLiteral("PRAGMA %1.cache_spill = %2").arg(d.schema, QLatin1String(keep ? "OFF" : "ON")));
}

QStringList ownPrintoutTables()
{
    return {kDayBookTable, kLedgersTable, kDailyCashBookTable, kVoucherRegisterTable, kInventoryDayBookTable,
        kSimpleInterestTable, kCashBookTable, kAccountStatementTable};
}

QString sqlName(const QString& table)
{
    for (const QString& own : ownPrintoutTables())
        if (own.compare(table, Qt::CaseInsensitive) == 0)
            return kWorkSchema + QLatin1Char('.') + own;
    return table;
}

QString sqlName(const QString& connection, const QString& table)
{
    for (const QString& printing : schema::tables(schema::Kind::Printouts))
        if (printing.compare(table, Qt::CaseInsensitive) == 0)
            return hasWorkFile(connection) ? kPrintoutsSchema + QLatin1Char('.') + printing : table;
    return sqlName(table);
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

QString workFilePath(const QString& companyFile, const QString& table)
{
    const bool printouts = schema::tables(schema::Kind::Printouts).contains(table, Qt::CaseInsensitive);
    std::lock_guard lock(workGuard());
    const std::shared_ptr<WorkFile> file = workFiles().value(companyKey(companyFile));
    return file ? file->paths.at(printouts ? 1 : 0) : QString();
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

// The tables among them that lie in the connection's work database.
QStringList inWorkAmong(const QString& connection, const QStringList& tables)
{
    QStringList inWork;
    for (const QString& table : tables)
        if (sqlName(connection, table) != table)
            inWork.append(table);
    return inWork;
}

// Where a printout's tables hold rows: in the connection's own file (an
// older run's, or a company without its work database), in its work
// database; and how many, counted no further than a limit a table.
struct Holding {
    QStringList inFile;
    QStringList inWork;
    qint64 rows = 0;
};

Holding holding(const QString& connection, const QStringList& tables, int limit)
{
    Holding h;
    const bool work = hasWorkFile(connection);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT ?)");
    for (const QString& table : tables) {
        const QString name = sqlName(connection, table);
        if (name != table && work) {
            const qint64 rows = db::scalar(connection, count.arg(name), {limit}).toLongLong();
            if (rows > 0)
                h.inWork.append(table);
            h.rows += rows;
        }
        // The file's own table of that name (Printing, Printing2; an older
        // file's table of a long printout).
        if (db::hasTable(connection, table)) {
            const qint64 rows =
                db::scalar(connection, count.arg(QStringLiteral("main.\"%1\"").arg(table)), {limit}).toLongLong();
            if (rows > 0)
                h.inFile.append(table);
            h.rows += rows;
        }
    }
    return h;
}

void emptyHeld(const QString& connection, const Holding& held)
{
    if (!held.inFile.isEmpty())
        db::emptyTablesSecurely(connection, held.inFile);
    emptyWorkTables(connection, held.inWork);
}

} // namespace

void emptyWorkTables(const QString& connection, const QStringList& tables)
{
    const QStringList own = inWorkAmong(connection, tables);
    if (own.isEmpty() || !hasWorkFile(connection))
        return;
    const bool alone = !db::holdsRead(connection);
    const WritingWork writing(connection);
    const auto journal = [&](const char* mode) {
        if (alone)
            for (const WorkDatabase& d : workDatabases())
                db::exec(connection, QStringLiteral("PRAGMA %1.journal_mode = %2").arg(d.schema, QLatin1String(mode)));
    };
    journal("OFF");
    try {
        db::Transaction t(connection, db::Transaction::Begin::Deferred);
        for (const QString& table : own)
            db::exec(connection, QStringLiteral("DELETE FROM %1").arg(sqlName(connection, table)));
        t.commit();
    } catch (...) {
        journal("MEMORY");
        throw;
    }
    journal("MEMORY");
}

void emptyNow(const QString& connection, const QStringList& tables)
{
    // In the company file: Printing and Printing2 (a company without its
    // work database prints into them; an older run's rows), and the own
    // tables' names where an older file still has them.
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
    // Only where rows lie: a printout in the work database takes no lock of
    // the company file as its rows go.
    const Holding held = holding(connection, tables, from);
    if (held.rows == 0)
        return;
    if (held.rows < from && !db::checkpointThreadHasWork()) {
        emptyHeld(connection, held);
        return;
    }
    const QString path = db::filePath(connection);
    db::runOnCheckpointThread([path, held] {
        onOwnConnection(path, [&held](const QString& own) { emptyHeld(own, held); });
    });
}

void emptyHolding(const QString& connection, const QStringList& tables)
{
    emptyHeld(connection, holding(connection, tables, 1));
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
