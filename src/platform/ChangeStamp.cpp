#include "platform/ChangeStamp.h"

#include "platform/Database.h"

#include <QAtomicInteger>
#include <QByteArray>
#include <QFile>
#include <QHash>

#include <mutex>

#include <sqlite3.h>

namespace db {

// The engine's handle behind a Qt connection (Database.cpp); null when the
// connection is not SQLite's.
sqlite3* engineHandle(const QSqlDatabase& d);

namespace {

// Rows written through the watched connections, all counted together: a
// stamp compares the count of one moment with that of another.
QAtomicInteger<quint64> g_writes;
// Marks a connection as watched: the update hook's argument.
char g_watched;

void counted(void*, int, const char* database, const char* table, sqlite3_int64)
{
    // Filling a printout is not a change of the books, nor is anything
    // written to a database attached to the connection's own file (the
    // books are in that file alone).
    if (qstricmp(database, "main") != 0)
        return;
    if (qstricmp(table, "Printing") == 0 || qstricmp(table, "Printing2") == 0)
        return;
    g_writes.fetchAndAddRelaxed(1);
}

// The commits on a file, seen through a connection of the watch's own that
// only ever reads the engine's data version: that moves whenever any other
// connection (of this program or not) has committed since its last look.
// Every look goes through see(), so every move is seen and judged: one that
// commitWorkRows vouches for is this program's work rows, any other counts.
//
// A work write of this program moves the version before it can tell it was
// its own: a long write's pages reach the log before its commit (the log
// begun anew with the first of them), and its commit is told only once the
// lock is taken again. While one goes on (from its beginning to the end of
// its commitWorkRows, or across withoutChangeOfTheBooks) a look from any
// thread leaves the moves to it, and its end judges them all: a window that
// looks at its stamp meanwhile never takes them for another's.
struct FileWatch {
    QString owner; // the connection whose closing ends it
    sqlite3* handle = nullptr;
    qint64 version = -1;
    quint64 others = 0;
    QSet<quint64> working; // the work writes going on, by token
    bool othersWhileWorking = false; // one of them ended seeing another's commit
};

std::mutex& watchGuard()
{
    static std::mutex m;
    return m;
}

QHash<QString, FileWatch>& watches()
{
    static QHash<QString, FileWatch> w;
    return w;
}

// The data version through the handle; -1 when it cannot be read.
qint64 readVersion(sqlite3* h)
{
    sqlite3_stmt* s = nullptr;
    qint64 version = -1;
    if (sqlite3_prepare_v2(h, "PRAGMA data_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return version;
}

// Under the guard: the watch's look now; a move not vouched for counts. A
// version that cannot be read counts as a move.
quint64 see(FileWatch& w, bool vouched)
{
    if (!w.working.isEmpty())
        return w.others; // judged as the work ends
    const qint64 version = readVersion(w.handle);
    if (version < 0 || version != w.version) {
        if (!vouched || version < 0)
            ++w.others;
        w.version = version;
    }
    return w.others;
}

// Under the guard: the watch of the file, begun when there is none.
FileWatch* watchOf(const QString& path, bool begin, const QString& owner = {})
{
    auto it = watches().find(path);
    if (it != watches().end())
        return &it.value();
    if (!begin)
        return nullptr;
    // A watch begun anew (the file opened again) counts on from where no
    // earlier watch has been.
    static quint64 serial = 0;
    FileWatch w;
    w.others = ++serial << 32;
    w.owner = owner;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &w.handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close(w.handle);
        throw SqlError(3000, QStringLiteral("The changes of %1 cannot be watched.").arg(path));
    }
    sqlite3_busy_timeout(w.handle, 30000);
    w.version = readVersion(w.handle);
    return &watches().insert(path, w).value();
}

// Under the guard: a work write begins on the watched file; its moves are
// its own from here. Its token.
quint64 beginWork(FileWatch& w)
{
    static quint64 last = 0;
    w.working.insert(++last);
    return last;
}

// Under the guard: the work write of the token has ended; alone when no other
// connection can have committed meanwhile. The last one to end judges the
// moves of them all. Nothing when the watch is another than the one it began
// on (the file closed and opened again meanwhile).
void endWork(const QString& path, quint64 token, bool alone)
{
    FileWatch* w = watchOf(path, false);
    if (!w || !w->working.remove(token))
        return;
    if (!alone)
        w->othersWhileWorking = true;
    if (!w->working.isEmpty())
        return;
    const bool vouched = !w->othersWhileWorking;
    w->othersWhileWorking = false;
    see(*w, vouched);
}

// The work-row transactions whose beginning was told on this thread
// (workRowsBegun), by file: the transaction's number, and the token of its
// work on the file's watch (0 when it did not hold the file's write lock).
struct Begun {
    quint64 number = 0;
    quint64 token = 0;
};

QHash<QString, Begun>& begunHere()
{
    thread_local QHash<QString, Begun> begun;
    return begun;
}

bool writesFile(const QString& connection)
{
    sqlite3* h = engineHandle(database(connection));
    return h && sqlite3_txn_state(h, "main") == SQLITE_TXN_WRITE;
}

bool inTransaction(const QString& connection)
{
    sqlite3* h = engineHandle(database(connection));
    return h && !sqlite3_get_autocommit(h);
}

} // namespace

ChangeStamp changeStamp(const QString& connection)
{
    const QSqlDatabase d = database(connection);
    sqlite3* h = engineHandle(d);
    if (!h)
        throw SqlError(3000, QStringLiteral("not an SQLite connection"));
    // A connection not watched before (a company opened again) may have
    // written anything meanwhile.
    if (sqlite3_update_hook(h, counted, &g_watched) != &g_watched)
        g_writes.fetchAndAddRelaxed(1);
    ChangeStamp stamp;
    {
        std::lock_guard lock(watchGuard());
        stamp.otherCommits = see(*watchOf(d.databaseName(), true, d.connectionName()), false);
    }
    stamp.ownWrites = g_writes.loadRelaxed();
    return stamp;
}

void workRowsBegun(const QString& connection)
{
    const QString path = filePath(connection);
    // A work write inside one already told (the emptying a fill begins
    // with): the moves since its beginning are the outer one's own.
    const quint64 number = transactionNumber(connection);
    if (number != 0 && begunHere().value(path).number == number)
        return;
    // Holding the file's write lock, no other connection commits until ours
    // has: every move from here is ours (a deferred write of attached work
    // databases alone holds no lock of the file, and moves nothing).
    const bool holdsFile = number != 0 && writesFile(connection);
    std::lock_guard lock(watchGuard());
    FileWatch* w = watchOf(path, false);
    if (!w)
        return;
    see(*w, false);
    begunHere().insert(path, Begun{number, holdsFile ? beginWork(*w) : 0});
}

void transactionEnded(quint64 number)
{
    if (number == 0 || begunHere().isEmpty())
        return;
    // Ended without its commitWorkRows (rolled back): what it moved counts.
    for (auto it = begunHere().begin(); it != begunHere().end();) {
        if (it->number == number) {
            if (it->token != 0) {
                std::lock_guard lock(watchGuard());
                endWork(it.key(), it->token, false);
            }
            it = begunHere().erase(it);
        } else {
            ++it;
        }
    }
}

void commitWorkRows(const QString& connection, Transaction& transaction)
{
    const QString path = filePath(connection);
    // Told as it began: the moves since are this transaction's own. A work
    // write inside it (the emptying a fill begins with) commits into it and
    // leaves the mark to its own commit: the pages a long fill writes before
    // that (the log begun anew) are still to be vouched for there.
    const quint64 number = transactionNumber(connection);
    const Begun told = number != 0 ? begunHere().value(path) : Begun();
    const bool begun = told.number == number && told.token != 0;
    const auto commitHere = [&] {
        // On failure it is rolled back, and its end (transactionEnded)
        // counts what a told one moved.
        transaction.commit();
        if (inTransaction(connection))
            return false; // nested after all: the outer write commits
        begunHere().remove(path);
        return true;
    };
    // A write of attached work databases alone, begun deferred, leaves the
    // file's data version where it was: its commit is no move to vouch for.
    if (!writesFile(connection)) {
        if (commitHere() && told.token != 0) {
            std::lock_guard lock(watchGuard());
            endWork(path, told.token, false);
        }
        return;
    }
    // The write lock is held: no other connection commits until ours has.
    // What the watch has not seen yet is another's, unless the transaction's
    // beginning was told: the log begun anew by its first write moved it.
    const qint64 before = scalar(connection, QStringLiteral("PRAGMA data_version")).toLongLong();
    quint64 token = told.token;
    {
        std::lock_guard lock(watchGuard());
        FileWatch* w = watchOf(path, false);
        if (!w) {
            if (token != 0)
                endWork(path, token, false);
            token = 0;
        } else if (!begun) {
            if (token != 0)
                endWork(path, token, false);
            see(*w, false);
            // From here to the judging below, the moves are the commit's.
            token = beginWork(*w);
        }
    }
    if (token == 0) {
        commitHere();
        return;
    }
    bool committed = false;
    try {
        committed = commitHere();
    } catch (...) {
        if (!begun) {
            std::lock_guard lock(watchGuard());
            endWork(path, token, false);
        }
        throw;
    }
    if (!committed) {
        // Nested after all: a token taken here goes to the outer write.
        if (!begun)
            begunHere().insert(path, Begun{transactionNumber(connection), token});
        return;
    }
    // The lock taken again: when no other connection has committed in
    // between (this connection's data version has not moved), the move the
    // watch sees now is our commit alone.
    bool alone = false;
    try {
        Transaction again(connection);
        alone = scalar(connection, QStringLiteral("PRAGMA data_version")).toLongLong() == before;
    } catch (const std::exception&) {
        // The lock is another's now: the move counts.
    }
    std::lock_guard lock(watchGuard());
    endWork(path, token, alone);
}

void withoutChangeOfTheBooks(const QString& connection, const std::function<void()>& work)
{
    const QString path = filePath(connection);
    // This connection's data version moves only with the commits of others:
    // unmoved across the work, the watch's move is the work's alone.
    const qint64 before = scalar(connection, QStringLiteral("PRAGMA data_version")).toLongLong();
    quint64 token = 0;
    {
        std::lock_guard lock(watchGuard());
        if (FileWatch* w = watchOf(path, false)) {
            see(*w, false);
            token = beginWork(*w);
        }
    }
    if (token == 0) {
        work();
        return;
    }
    bool alone = false;
    try {
        work();
        alone = scalar(connection, QStringLiteral("PRAGMA data_version")).toLongLong() == before;
    } catch (...) {
        std::lock_guard lock(watchGuard());
        endWork(path, token, false);
        throw;
    }
    std::lock_guard lock(watchGuard());
    endWork(path, token, alone);
}

void forgetWatch(const QString& connection)
{
    std::lock_guard lock(watchGuard());
    for (auto it = watches().begin(); it != watches().end();) {
        if (it->owner == connection) {
            sqlite3_close_v2(it->handle);
            it = watches().erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace db
