#include "platform/Database.h"
#include "platform/DatabaseInternals.h"
#include "platform/RowVisit.h"

#include "platform/ChangeStamp.h"
#include "platform/ConnectionHooks.h"

#include "platform/BackgroundRead.h"
#include "platform/FileHold.h"
#include "platform/ReadTransaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QThreadPool>
#include <QUrl>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <thread>
#include <memory>
#include <mutex>
#include <vector>

namespace db {

namespace {

// --- Names without regard to case, in every alphabet ------------------------
//
// SQLite's own NOCASE and LIKE fold only A-Z. Every connection gets a NOCASE
// collation and a LIKE that fold each character by Unicode's simple case
// folding (one character to one character, as QChar::toCaseFolded does), so
// "Ārya" = "ārya", "МОСКВА" = "москва", "ΣΟΦΙΑ" = "σοφια", "WEIẞ" = "weiß"
// ("ß" stays distinct from "ss"). The schema files keep "COLLATE NOCASE", so
// a company file stays readable by any SQLite tool; the order of an index
// built under ASCII folding can differ for other letters, so the schema
// upgrade rebuilds such indexes once (REINDEX NOCASE).
//
// Order: the folded texts compared code point by code point. Texts made of
// A-Z and other ASCII compare without leaving UTF-8.

char32_t asciiFolded(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? char32_t(c + ('a' - 'A')) : char32_t(c);
}

// The code points of a UTF-8 text, each folded, into out (whose storage is
// reused). A run of ASCII is folded without leaving UTF-8.
void foldInto(const unsigned char* text, int bytes, std::vector<char32_t>& out)
{
    out.clear();
    int i = 0;
    for (; i < bytes && !(text[i] & 0x80); ++i)
        out.push_back(asciiFolded(text[i]));
    if (i == bytes)
        return;
    const QList<uint> points = QString::fromUtf8(reinterpret_cast<const char*>(text + i), bytes - i).toUcs4();
    for (const uint p : points)
        out.push_back(QChar::toCaseFolded(char32_t(p)));
}

int sign(qint64 v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int foldedCompare(void*, int bytesA, const void* textA, int bytesB, const void* textB)
{
    const auto* a = static_cast<const unsigned char*>(textA);
    const auto* b = static_cast<const unsigned char*>(textB);
    const int common = std::min(bytesA, bytesB);
    int i = 0;
    for (; i < common; ++i) {
        if ((a[i] | b[i]) & 0x80)
            break;
        const char32_t ca = asciiFolded(a[i]), cb = asciiFolded(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i == common)
        return sign(qint64(bytesA) - qint64(bytesB));
    // Everything before i is ASCII and equal: the rest decides.
    std::vector<char32_t> ra, rb;
    foldInto(a + i, bytesA - i, ra);
    foldInto(b + i, bytesB - i, rb);
    const auto order = std::lexicographical_compare_three_way(ra.begin(), ra.end(), rb.begin(), rb.end());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// One element of a LIKE pattern.
struct PatternPart {
    enum Kind { Literal, AnyOne, AnyRun } kind;
    char32_t point;
};

// A pattern taken apart, kept by SQLite between the rows of one statement.
struct ParsedPattern {
    bool hasEscape = false;
    char32_t escape = 0;
    bool endsInEscape = false; // matches nothing
    std::vector<PatternPart> parts;
};

std::unique_ptr<ParsedPattern> parsePattern(const unsigned char* pattern, int bytes, bool hasEscape, char32_t escape)
{
    auto parsed = std::make_unique<ParsedPattern>();
    parsed->hasEscape = hasEscape;
    parsed->escape = escape;
    const QList<uint> raw = QString::fromUtf8(reinterpret_cast<const char*>(pattern), bytes).toUcs4();
    parsed->parts.reserve(raw.size());
    // The escape character is tested before the wildcards, as SQLite does.
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char32_t c = char32_t(raw.at(i));
        if (hasEscape && c == escape) {
            if (++i == raw.size()) {
                parsed->endsInEscape = true;
                break;
            }
            parsed->parts.push_back({PatternPart::Literal, QChar::toCaseFolded(char32_t(raw.at(i)))});
        } else if (c == U'%') {
            parsed->parts.push_back({PatternPart::AnyRun, 0});
        } else if (c == U'_') {
            parsed->parts.push_back({PatternPart::AnyOne, 0});
        } else {
            parsed->parts.push_back({PatternPart::Literal, QChar::toCaseFolded(c)});
        }
    }
    return parsed;
}

// Greedy match, going back to the last "%" on a mismatch.
bool matches(const std::vector<PatternPart>& parts, const std::vector<char32_t>& s)
{
    size_t p = 0, t = 0;
    size_t runPart = size_t(-1), runText = 0;
    while (t < s.size()) {
        if (p < parts.size() && parts[p].kind == PatternPart::AnyRun) {
            runPart = p++;
            runText = t;
        } else if (p < parts.size() && (parts[p].kind == PatternPart::AnyOne || parts[p].point == s[t])) {
            ++p;
            ++t;
        } else if (runPart != size_t(-1)) {
            p = runPart + 1;
            t = ++runText;
        } else {
            return false;
        }
    }
    while (p < parts.size() && parts[p].kind == PatternPart::AnyRun)
        ++p;
    return p == parts.size();
}

// x LIKE pattern [ESCAPE e]: "%" any run, "_" any one character, the escape
// character makes the next one literal; letters compare folded. A Null
// argument gives Null, as the built-in LIKE does.
void foldedLike(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* pattern = sqlite3_value_text(argv[0]);
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    const auto* text = sqlite3_value_text(argv[1]);
    const int textBytes = sqlite3_value_bytes(argv[1]);
    if (!pattern || !text)
        return;
    const int limit = sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (patternBytes > limit) {
        // Every search of the program ends here: a text pasted by mistake
        // (a megabyte) gets a message a user understands.
        sqlite3_result_error(context, "The text to search for is too long: type the start of what you look for.", -1);
        return;
    }
    bool hasEscape = false;
    char32_t escape = 0;
    if (argc == 3) {
        const auto* e = sqlite3_value_text(argv[2]);
        if (!e)
            return;
        const QList<uint> points =
            QString::fromUtf8(reinterpret_cast<const char*>(e), sqlite3_value_bytes(argv[2])).toUcs4();
        if (points.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        hasEscape = true;
        escape = char32_t(points.first());
    }

    // The pattern of a statement is taken apart once, not on every row.
    std::unique_ptr<ParsedPattern> fresh;
    const auto* parsed = static_cast<const ParsedPattern*>(sqlite3_get_auxdata(context, 0));
    if (!parsed || parsed->hasEscape != hasEscape || parsed->escape != escape) {
        fresh = parsePattern(pattern, patternBytes, hasEscape, escape);
        parsed = fresh.get();
    }
    bool hit = false;
    if (!parsed->endsInEscape) {
        thread_local std::vector<char32_t> folded;
        foldInto(text, textBytes, folded);
        hit = matches(parsed->parts, folded);
    }
    sqlite3_result_int(context, hit ? 1 : 0);
    // SQLite may free it at once: not used after this.
    if (fresh)
        sqlite3_set_auxdata(context, 0, fresh.release(), [](void* p) { delete static_cast<ParsedPattern*>(p); });
}

} // namespace

// The QSQLITE driver links the system's libsqlite3, the library this file
// links, so the handle is valid here.
sqlite3* engineHandle(const QSqlDatabase& d)
{
    const QVariant v = d.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

namespace {

// The row function of visitRows (below).
void visitRow(sqlite3_context* context, int argc, sqlite3_value** argv);

// Installs the folding NOCASE and LIKE, the row function of visitRows and
// paise_total on a newly opened connection.
void registerNameFolding(const QSqlDatabase& d, const QString& path)
{
    sqlite3* h = engineHandle(d);
    if (!h)
        throw SqlError(3000, QStringLiteral("%1: not an SQLite connection").arg(path));
    // A driver built with an SQLite of its own would hand over a handle this
    // library must not touch; its version tells.
    QSqlQuery version(d);
    const QString ours = QString::fromLatin1(sqlite3_libversion());
    if (!version.exec(QStringLiteral("SELECT sqlite_version()")) || !version.next()
        || version.value(0).toString() != ours)
        throw SqlError(3000,
            QStringLiteral("%1: the SQLite driver uses SQLite %2, the program %3")
                .arg(path, version.value(0).toString(), ours));
    version.finish();
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_collation(h, "NOCASE", SQLITE_UTF8, nullptr, foldedCompare);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(h, "like", 2, flags, nullptr, foldedLike, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(h, "like", 3, flags, nullptr, foldedLike, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(h, "quillary_row_visit", -1, SQLITE_UTF8, nullptr, visitRow, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = registerPaiseTotal(h);
    if (rc != SQLITE_OK)
        throw SqlError(rc, QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(h))));
}

// Depth of open transaction guards per connection. A connection is used
// only on the thread that opened it, so each thread keeps its own count.
QHash<QString, int>& depths()
{
    thread_local QHash<QString, int> d;
    return d;
}

// The number of the outer transaction open on each connection (see
// transactionNumber), counted per thread.
QHash<QString, quint64>& transactionNumbers()
{
    thread_local QHash<QString, quint64> n;
    return n;
}

// Depth of open read guards per connection, kept as the transaction guards'
// depths are.
QHash<QString, int>& readDepths()
{
    thread_local QHash<QString, int> d;
    return d;
}

// The names that stand for a connection of this thread's own (ThreadConnection).
QHash<QString, QString>& standIns()
{
    thread_local QHash<QString, QString> s;
    return s;
}

} // namespace

// The connection a name stands for on this thread.
QString resolved(const QString& connection)
{
    const QHash<QString, QString>& s = standIns();
    return s.isEmpty() ? connection : s.value(connection, connection);
}

// --- The file each connection holds -----------------------------------------
//
// Connections are opened on several threads, so the list has a lock.

std::mutex& heldFilesGuard()
{
    static std::mutex m;
    return m;
}

QHash<QString, HeldFile>& heldFiles()
{
    static QHash<QString, HeldFile> h;
    return h;
}

namespace {

std::function<void(const QString&)>& replacedHandler()
{
    static std::function<void(const QString&)> h;
    return h;
}

void forgetHeldFile(const QString& connection)
{
    fileholds::Identity identity;
    {
        std::lock_guard lock(heldFilesGuard());
        auto it = heldFiles().find(connection);
        if (it == heldFiles().end())
            return;
        identity = it->identity;
        heldFiles().erase(it);
    }
    fileholds::release(identity);
}

// Throws kDatabaseReplaced when the connection's file was replaced under it.
// look: whether to look at the file now, or only at what was found before.
void requireOwnFile(const QString& connection, bool look)
{
    QString path;
    bool first = false;
    {
        std::lock_guard lock(heldFilesGuard());
        auto it = heldFiles().find(connection);
        if (it == heldFiles().end())
            return;
        if (!it->replaced) {
            if (!look || !fileholds::replaced(it->path, it->identity))
                return;
            it->replaced = true;
            first = true;
        }
        path = it->path;
    }
    if (first && replacedHandler())
        replacedHandler()(path);
    throw SqlError(kDatabaseReplaced,
        QStringLiteral("The database '%1' was replaced by another copy of the program (a backup was restored over "
                       "it) after it was opened here, so nothing was saved to it. The company will be closed: open "
                       "it again to work on the restored data.")
            .arg(path));
}

// A statement that only reads: it need not look at the file first.
bool onlyReads(const QString& sql)
{
    int i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    return QStringView(sql).mid(i, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0;
}

} // namespace

SqlError fromQt(const QSqlError& e, const QString& context)
{
    bool ok = false;
    long n = e.nativeErrorCode().toLong(&ok);
    if (!ok || n == 0)
        n = 3000 + static_cast<int>(e.type());
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    if (text.trimmed().isEmpty())
        text = e.driverText();
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    return SqlError(n, text);
}

namespace {
// Texts go to the engine as UTF-16. A lone surrogate (half of a pair with
// no other half) is no character: the engine would join it with the next
// character, so what is stored would differ from what was typed. Such a text
// is refused before anything runs.
void requireStorableText(const QString& text)
{
    if (!text.isValidUtf16())
        throw SqlError(kUnstorableText, QStringLiteral("The text holds a character that cannot be stored."));
}

void requireStorableText(const QVariant& v)
{
    // Only a text or a character can hold a lone surrogate; numbers, dates
    // and bytes cannot.
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar)
        requireStorableText(v.toString());
}

bool isCompanyConnection(const QString& connection)
{
    return connection == CompanyDatabase || connection == TargetCompanyDatabase;
}

QString journalMode(const QSqlDatabase& d)
{
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode")) || !q.next())
        return {};
    return q.value(0).toString().toLower();
}

// --- The file alone holds every commit ----------------------------------------
//
// Under the write-ahead log a commit lands in "-wal" first; the company file
// itself gets it only at a checkpoint. So that a copy of the file alone, made
// while the program has it open, holds every save that was acknowledged,
// each commit on a file under the log asks for a passive checkpoint: it runs
// on a thread of its own over a connection of its own (waiting for nobody,
// nobody waiting for it), so a save on the GUI thread never waits for the
// copy into the file. Requests for a file already waiting are one request.
//
// A passive checkpoint stops at the first commit that a reader (of any copy
// of the program) still sees the file without: those commits reach the file
// when the next checkpoint runs after that reader has ended. So the end of
// every read of several statements (ReadTransaction) asks for one too, in
// whichever copy of the program the reader runs.
//
// The thread ends before the program's static objects go, however the
// program ends (closing its databases or not): the first use of the thread
// registers its end with the exit handlers, after every static object the
// work uses has been made, so the handler runs before they are destroyed.

constexpr auto kCheckpointPrefix = "Checkpoint#";

QMutex& checkpointMutex()
{
    static QMutex m;
    return m;
}

QSet<QString>& waitingCheckpoints()
{
    static QSet<QString> s;
    return s;
}

// Set once the exit handlers have ended the thread: later work runs at once
// on the caller's thread. Plain values, valid to the process's very end.
std::atomic<bool> checkpointThreadEnded{false};
std::atomic<QThreadPool*> checkpointPoolInstance{nullptr};

std::atomic<int>& checkpointThreadWork();

// Work given to runOnCheckpointThread goes over QtSql connections of its
// own, which cannot outlive the application object: QtSql closes every
// connection it lists, whichever thread uses it, as the application goes. A
// program that returns from main with such work still running (the emptying
// of a printout's rows that a sign-in started) waits for it first: the wait
// is the application's last routine added, so the first run. A plain
// checkpoint leans on the engine alone and may still run after that.
void waitForCheckpointThreadWork()
{
    if (checkpointThreadEnded)
        return;
    while (checkpointThreadWork() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void endCheckpointThread()
{
    QThreadPool* pool = checkpointPoolInstance.exchange(nullptr);
    checkpointThreadEnded = true;
    if (!pool)
        return;
    pool->waitForDone();
    // Its idle thread ends with it.
    delete pool;
}

QThreadPool* checkpointPool()
{
    static const bool made = [] {
        // Made before the exit handler is registered, so destroyed after it
        // has run: what the work uses.
        checkpointMutex();
        waitingCheckpoints();
        heldFilesGuard();
        heldFiles();
        replacedHandler();
        forgetWatch(QString()); // the change stamps' watches, which a close ends
        QSqlDatabase::contains(QString());
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(2000);
        checkpointPoolInstance = p;
        std::atexit(endCheckpointThread);
        return true;
    }();
    Q_UNUSED(made);
    return checkpointPoolInstance.load();
}

// Runs the task on the checkpoint thread, or at once when it has ended.
void startOnCheckpointThread(std::function<void()> task)
{
    if (QThreadPool* pool = checkpointThreadEnded ? nullptr : checkpointPool())
        pool->start(std::move(task));
    else
        task();
}

// The checkpoint's connection is the engine's own, not one of QtSql: a
// checkpoint may still run while the program's end takes QtSql down (its
// list of connections, which closes every connection still in it, its
// driver plugins), which the exit handler of this thread cannot be
// registered after. It leans on nothing but the engine and the file holds,
// which are made as the program starts and go last. The file is held as
// every connection of the database layer holds it, so that a restore or a
// deletion does not take it from under the checkpoint.
void checkpointNow(const QString& path)
{
    fileholds::Identity held;
    try {
        held = fileholds::holdShared(path);
    } catch (const std::exception&) {
        // Being replaced or taken alone: the next commit asks again.
        return;
    }
    if (!held.valid())
        return; // the file is gone
    sqlite3* h = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(h, kBusyTimeoutMs);
        // A first read opens the file under its log (till then the
        // connection does not know it has one); a file that cannot be read
        // now is left to the next commit's request.
        if (sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK)
            sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    sqlite3_close(h);
    fileholds::release(held);
}

void requestCheckpoint(const QString& path)
{
    {
        QMutexLocker lock(&checkpointMutex());
        if (waitingCheckpoints().contains(path))
            return;
        waitingCheckpoints().insert(path);
    }
    startOnCheckpointThread([path] {
        {
            // A commit from now on asks for one more.
            QMutexLocker lock(&checkpointMutex());
            waitingCheckpoints().remove(path);
        }
        checkpointNow(path);
    });
}

// After a read of the connection has ended: the commits it kept from the
// file reach it now.
void checkpointAfterRead(const QSqlDatabase& d)
{
    sqlite3* h = engineHandle(d);
    if (!h)
        return;
    const char* file = sqlite3_db_filename(h, "main");
    if (!file || !*file)
        return;
    const QString path = QString::fromUtf8(file);
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0)
        requestCheckpoint(path);
}

int afterWalCommit(void*, sqlite3* handle, const char* schema, int)
{
    if (const char* file = sqlite3_db_filename(handle, schema); file && *file)
        requestCheckpoint(QString::fromUtf8(file));
    return SQLITE_OK;
}

bool isCheckpointConnection(const QString& connection)
{
    return connection.startsWith(QLatin1String(kCheckpointPrefix));
}

// A company file into write-ahead-log mode. Another program that has the file
// open in the journal's mode at this moment keeps it there (the switch needs
// the file to itself); the next opening switches it. Under the log a commit
// is synced to the disk in full, as it is under the journal.
void keepWriteAheadLog(const QSqlDatabase& d, bool company)
{
    if (company) {
        QSqlQuery q(d);
        q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    }
    if (journalMode(d) == QLatin1String("wal")) {
        QSqlQuery q(d);
        q.exec(QStringLiteral("PRAGMA synchronous = FULL"));
        // Each commit is followed by a checkpoint (in place of SQLite's own
        // after every thousand pages).
        if (sqlite3* h = engineHandle(d))
            sqlite3_wal_hook(h, afterWalCommit, nullptr);
    }
}
} // namespace

SqlError::SqlError(long number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

namespace {
std::atomic<int>& checkpointThreadWork()
{
    static std::atomic<int> n{0};
    return n;
}
bool& onCheckpointThread()
{
    thread_local bool on = false;
    return on;
}
} // namespace

namespace {
struct Hooks {
    OpenedHook opened;
    ClosedHook closed;
};
Hooks& hooks()
{
    static Hooks h;
    return h;
}
} // namespace

void setConnectionHooks(OpenedHook opened, ClosedHook closed)
{
    hooks() = Hooks{std::move(opened), std::move(closed)};
}

namespace {
CommittedHook& committedHook()
{
    static CommittedHook h;
    return h;
}
} // namespace

void setCommittedHook(CommittedHook committed)
{
    committedHook() = std::move(committed);
}

void open(const QString& connection, const QString& path, bool create)
{
    // Work on a file that runs on the checkpoint thread after a close (the
    // work rows of a closed company emptied, its free pages given back) may
    // hold the file for itself: it ends first.
    if (checkpointThreadWork() > 0 && !onCheckpointThread() && !connection.contains(QLatin1Char('#')))
        waitForCheckpoints();
    close(connection);
    if (!create && !QFileInfo(path).isFile())
        throw SqlError(3024, QStringLiteral("Could not find file '%1'.").arg(path));
    // The file is held before SQLite opens it (a file the open creates, after).
    fileholds::Identity held = fileholds::holdShared(path);
    struct Release {
        fileholds::Identity& held;
        bool kept = false;
        ~Release()
        {
            if (!kept)
                fileholds::release(held);
        }
    } release{held};
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        d.setDatabaseName(path);
        // Another user's write or long read holds the file for a while:
        // wait for it rather than fail.
        // File names of databases attached to it may be URIs (a database
        // attached read-only); a plain path stays a path.
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(kBusyTimeoutMs));
        if (!d.open()) {
            SqlError err = fromQt(d.lastError(), path);
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw err;
        }
        try {
            registerNameFolding(d, path);
        } catch (const SqlError&) {
            d.close();
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw;
        }
        // A file that is not a database only shows itself on the first read.
        QSqlQuery probe(d);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            SqlError err = fromQt(probe.lastError(), path);
            probe = QSqlQuery();
            d.close();
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw err;
        }
        probe = QSqlQuery();
        keepWriteAheadLog(d, isCompanyConnection(connection));
    }
    if (!held.valid()) {
        try {
            held = fileholds::holdShared(path);
        } catch (...) {
            close(connection);
            throw;
        }
    }
    {
        std::lock_guard lock(heldFilesGuard());
        heldFiles().insert(connection, HeldFile{path, held});
    }
    release.kept = true;
    depths().remove(connection);
    readDepths().remove(connection);
    if (hooks().opened && !isCheckpointConnection(connection)) {
        try {
            hooks().opened(connection, path);
        } catch (...) {
            close(connection);
            throw;
        }
    }
}

bool usesWriteAheadLog(const QString& connection)
{
    return journalMode(database(connection)) == QLatin1String("wal");
}

bool holdsRead(const QString& connection)
{
    sqlite3* h = engineHandle(database(connection));
    if (!h)
        return false;
    if (!sqlite3_get_autocommit(h))
        return true;
    for (sqlite3_stmt* s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
        if (sqlite3_stmt_busy(s))
            return true;
    return false;
}

void waitForCheckpoints()
{
    // Work on the thread itself (a connection of its own closed) waits for
    // nothing: what is queued after it runs after it.
    if (onCheckpointThread())
        return;
    if (QThreadPool* pool = checkpointThreadEnded ? nullptr : checkpointPool())
        pool->waitForDone();
}

void runOnCheckpointThread(std::function<void()> work)
{
    if (!checkpointThreadEnded) {
        qRemovePostRoutine(waitForCheckpointThreadWork);
        qAddPostRoutine(waitForCheckpointThreadWork);
    }
    ++checkpointThreadWork();
    startOnCheckpointThread([work = std::move(work)] {
        struct Done {
            ~Done() { --checkpointThreadWork(); }
        } done;
        onCheckpointThread() = true;
        work();
        onCheckpointThread() = false;
    });
}

bool checkpointThreadHasWork()
{
    return checkpointThreadWork() > 0;
}

void emptyTablesSecurely(const QString& connection, const QStringList& tables)
{
    // The connection's own file only (main), whatever is attached to it.
    const QVariant secure = scalar(connection, QStringLiteral("PRAGMA main.secure_delete"));
    exec(connection, QStringLiteral("PRAGMA main.secure_delete = ON"));
    try {
        Transaction t(connection);
        workRowsBegun(connection);
        for (const QString& table : tables)
            if (hasTable(connection, table))
                exec(connection, QStringLiteral("DELETE FROM main.\"%1\"").arg(table));
        commitWorkRows(connection, t);
    } catch (...) {
        exec(connection, QStringLiteral("PRAGMA main.secure_delete = %1").arg(secure.toInt()));
        throw;
    }
    exec(connection, QStringLiteral("PRAGMA main.secure_delete = %1").arg(secure.toInt()));
    // 2: incremental. Outside a transaction, or it would only be noted.
    if (scalar(connection, QStringLiteral("PRAGMA auto_vacuum")).toInt() == 2 && !holdsRead(connection)) {
        // A write of work rows too: committed as one.
        Transaction t(connection);
        workRowsBegun(connection);
        {
            // Stepped on the engine to its end: each step gives one page back.
            Cursor vacuum(connection, QStringLiteral("PRAGMA incremental_vacuum"));
            vacuum.runAgain();
        }
        commitWorkRows(connection, t);
    }
    truncateLogWhenFree(connection);
}

void truncateLogWhenFree(const QString& connection)
{
    if (holdsRead(connection))
        return;
    const QSqlDatabase d = database(connection);
    sqlite3* h = engineHandle(d);
    if (!h || journalMode(d) != QLatin1String("wal"))
        return;
    // Without waiting: a reader or a writer anywhere makes it give up at once
    // (the log stays as it is until a later emptying or the last close).
    sqlite3_busy_timeout(h, 0);
    // The log begun anew moves the file's data version: no change of the books.
    withoutChangeOfTheBooks(connection,
        [h] { sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr); });
    sqlite3_busy_timeout(h, kBusyTimeoutMs);
}

namespace {
void closeConnection(const QString& connection, bool leavingWork)
{
    if (!QSqlDatabase::contains(connection))
        return;
    // A checkpoint still to run would hold the file after its last
    // connection here has closed (a restore or deletion would find it held).
    if (!leavingWork && !isCheckpointConnection(connection) && !connection.contains(QLatin1Char('#')))
        waitForCheckpoints();
    forgetWatch(connection); // the watch of the file its stamps began
    {
        QSqlDatabase d = QSqlDatabase::database(connection, false);
        if (d.isOpen()) {
            if (leavingWork)
                if (sqlite3* h = engineHandle(d))
                    sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    depths().remove(connection);
    readDepths().remove(connection);
    // Only now: the hold's descriptor may be the file's last in the process.
    forgetHeldFile(connection);
    if (hooks().closed && !isCheckpointConnection(connection))
        hooks().closed(connection);
}
} // namespace

void close(const QString& connection)
{
    closeConnection(connection, false);
}

void closeLeavingWork(const QString& connection)
{
    closeConnection(connection, true);
}

void setReplacedHandler(std::function<void(const QString& path)> handler)
{
    replacedHandler() = std::move(handler);
}

bool isOpen(const QString& connection)
{
    const QString name = resolved(connection);
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

QString filePath(const QString& connection)
{
    if (!isOpen(connection))
        return {};
    return QSqlDatabase::database(resolved(connection), false).databaseName();
}

QSqlDatabase database(const QString& connection)
{
    if (!isOpen(connection))
        throw SqlError(3420, QStringLiteral("Object invalid or no longer set."));
    return QSqlDatabase::database(resolved(connection), false);
}

QSqlQuery exec(const QString& connection, const QString& sql, const QVariantList& values)
{
    for (const QVariant& v : values)
        requireStorableText(v);
    const QString name = resolved(connection);
    requireOwnFile(name, depths().value(name) == 0 && !onlyReads(sql));
    QSqlQuery q(database(connection));
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw fromQt(q.lastError());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw fromQt(q.lastError());
    return q;
}

Cursor::Cursor(const QString& connection, const QString& sql, const QVariantList& values) : m_sql(sql)
{
    sqlite3* h = engineHandle(database(connection));
    if (!h)
        throw SqlError(3000, QStringLiteral("not an SQLite connection"));
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw SqlError(rc, message);
    }
    try {
        bind(values);
    } catch (...) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw;
    }
}

Cursor::~Cursor()
{
    sqlite3_finalize(m_stmt);
}

void Cursor::rebind(const QVariantList& values)
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    bind(values);
}

void Cursor::bind(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        bindAt(i, values.at(i));
}

void Cursor::bindAt(int position, const QVariant& v)
{
    const int at = position + 1;
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, at);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, at, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, at, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString: {
            // No copy of the text: the engine copies it.
            const QString& s = *static_cast<const QString*>(v.constData());
            requireStorableText(s);
            rc = sqlite3_bind_text16(m_stmt, at, s.utf16(), int(s.size() * sizeof(QChar)), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString s = v.toString();
            requireStorableText(s);
            rc = sqlite3_bind_text16(m_stmt, at, s.utf16(), int(s.size() * sizeof(QChar)), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw SqlError(rc, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt))));
}

void Cursor::bindDouble(int position, double value)
{
    const int rc = sqlite3_bind_double(m_stmt, position + 1, value);
    if (rc != SQLITE_OK)
        throw SqlError(rc, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt))));
}

void Cursor::bindUtf8(int position, const char* text, qsizetype length)
{
    // An empty text is a text, not Null: the engine takes a null pointer for Null.
    const int rc = sqlite3_bind_text(m_stmt, position + 1, length > 0 ? text : "", int(length), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        throw SqlError(rc, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt))));
}

void Cursor::runAgain()
{
    while (next()) {
    }
    sqlite3_reset(m_stmt);
}

bool Cursor::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
    sqlite3_reset(m_stmt);
    throw SqlError(rc, message);
}

bool Cursor::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Cursor::Stored Cursor::stored(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL: return Stored::Null;
    case SQLITE_INTEGER: return Stored::Integer;
    case SQLITE_FLOAT: return Stored::Real;
    case SQLITE_BLOB: return Stored::Blob;
    default: return Stored::Text;
    }
}

bool Cursor::isText(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_TEXT;
}

qint64 Cursor::toLongLong(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_stmt, column);
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column)).toLongLong();
    default:
        return toString(column).toLongLong();
    }
}

double Cursor::toDouble(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
        return double(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    default:
        return QVariant(toString(column)).toDouble();
    }
}

QString Cursor::toString(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column)).toString();
    default: {
        const QByteArrayView b = utf8(column);
        return QString::fromUtf8(b);
    }
    }
}

QVariant Cursor::value(int column) const
{
    if (isNull(column))
        return {};
    if (isText(column))
        return toString(column);
    const qint64 i = toLongLong(column);
    const double d = toDouble(column);
    return double(i) == d ? QVariant(i) : QVariant(d);
}

QByteArrayView Cursor::utf8(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!text)
        return {};
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

namespace {
// A value object read by its own kind, so none is converted (the readers
// above still find the kinds as stored).
void readValue(sqlite3_value* v, Cursor::Column& c)
{
    using Stored = Cursor::Stored;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        c.stored = Stored::Null;
        c.integer = 0;
        c.real = 0;
        c.text = {};
        break;
    case SQLITE_INTEGER:
        c.stored = Stored::Integer;
        c.integer = sqlite3_value_int64(v);
        c.real = double(c.integer);
        c.text = {};
        break;
    case SQLITE_FLOAT:
        c.stored = Stored::Real;
        c.integer = 0;
        c.real = sqlite3_value_double(v);
        c.text = {};
        break;
    case SQLITE_TEXT: {
        c.stored = Stored::Text;
        c.integer = 0;
        c.real = 0;
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        c.text = text ? QByteArrayView(text, sqlite3_value_bytes(v)) : QByteArrayView();
        break;
    }
    default: {
        c.stored = Stored::Blob;
        c.integer = 0;
        c.real = 0;
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(v));
        c.text = bytes ? QByteArrayView(bytes, sqlite3_value_bytes(v)) : QByteArrayView();
        break;
    }
    }
}
} // namespace

void Cursor::readRow(Column* columns, int count) const
{
    for (int k = 0; k < count; ++k)
        readValue(sqlite3_column_value(m_stmt, k), columns[k]);
}

namespace {
// The visit under way on this thread (a connection is used only on the
// thread that opened it), for the row function every connection has.
struct RowVisit {
    const std::function<void(const Cursor::Column*)>* visit = nullptr;
    std::vector<Cursor::Column> row;
    std::exception_ptr failure;
};
thread_local RowVisit* currentVisit = nullptr;

void visitRow(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    RowVisit* v = currentVisit;
    if (!v || !v->visit) {
        sqlite3_result_error(context, "no row visit under way", -1);
        return;
    }
    if (v->row.size() < size_t(argc))
        v->row.resize(size_t(argc));
    for (int k = 0; k < argc; ++k)
        readValue(argv[k], v->row[size_t(k)]);
    try {
        (*v->visit)(v->row.data());
    } catch (...) {
        v->failure = std::current_exception();
        sqlite3_result_error(context, "the row visit stopped", -1);
        return;
    }
    sqlite3_result_null(context);
}
} // namespace

void visitRows(const QString& connection, const QString& columns, const QString& from,
    const std::function<void(const Cursor::Column* row)>& visit, const QVariantList& values)
{
    RowVisit v;
    v.visit = &visit;
    RowVisit* const outer = currentVisit;
    currentVisit = &v;
    try {
        // One step for every row: the aggregate asks for each row's call.
        Cursor q(connection, QStringLiteral("SELECT count(quillary_row_visit(%1)) FROM %2").arg(columns, from), values);
        q.next();
    } catch (...) {
        currentVisit = outer;
        if (v.failure)
            std::rethrow_exception(v.failure);
        throw;
    }
    currentVisit = outer;
}

QVariant scalar(const QString& connection, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = exec(connection, sql, values);
    if (q.next())
        return q.value(0);
    return {};
}

QList<ColumnInfo> columnsOf(const QString& connection, const QString& table, const QString& schema)
{
    QList<ColumnInfo> columns;
    QSqlQuery q = schema.isEmpty()
        ? exec(connection, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table})
        : exec(connection, QStringLiteral("SELECT name, type FROM pragma_table_info(?, ?) ORDER BY cid"),
              {table, schema});
    while (q.next())
        columns.append({q.value(0).toString(), q.value(1).toString().toUpper()});
    return columns;
}

QStringList columnNames(const QString& connection, const QString& table)
{
    QStringList names;
    for (const ColumnInfo& c : columnsOf(connection, table))
        names << c.name;
    return names;
}


void execScript(const QString& connection, const QString& script)
{
    // Statements end with ";" at the end of a line; "--" comments are dropped.
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("--")) || line.isEmpty())
            continue;
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            QSqlQuery q(database(connection));
            if (!q.exec(current))
                throw fromQt(q.lastError(), current.left(80).trimmed());
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) {
        QSqlQuery q(database(connection));
        if (!q.exec(current))
            throw fromQt(q.lastError(), current.left(80).trimmed());
    }
}

QString likeFromStart(const QString& typed)
{
    QString out;
    out.reserve(typed.size() + 1);
    for (const QChar c : typed) {
        if (c == QLatin1Char('*'))
            out += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            out += QLatin1Char('_');
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    out += QLatin1Char('%');
    return out;
}

bool hasTable(const QString& connection, const QString& table)
{
    return scalar(connection,
               QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
               {table})
               .toInt()
        > 0;
}

bool hasColumn(const QString& connection, const QString& table, const QString& column)
{
    const QSqlRecord rec = database(connection).record(table);
    for (int i = 0; i < rec.count(); ++i)
        if (rec.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void copyDatabase(const QString& from, const QString& to)
{
    sqlite3* source = engineHandle(database(from));
    sqlite3* target = engineHandle(database(to));
    if (!source || !target)
        throw SqlError(3000, QStringLiteral("not an SQLite connection"));
    requireOwnFile(resolved(to), true);
    sqlite3_backup* copy = sqlite3_backup_init(target, "main", source, "main");
    if (!copy)
        throw SqlError(sqlite3_errcode(target), QString::fromUtf8(sqlite3_errmsg(target)));
    const int stepped = sqlite3_backup_step(copy, -1);
    const int finished = sqlite3_backup_finish(copy);
    if (stepped != SQLITE_DONE)
        throw SqlError(stepped, QString::fromUtf8(sqlite3_errstr(stepped)));
    if (finished != SQLITE_OK)
        throw SqlError(finished, QString::fromUtf8(sqlite3_errmsg(target)));
}

Transaction::Transaction(const QString& connection, Begin begin) : m_connection(resolved(connection))
{
    if (readDepths().value(m_connection) > 0)
        throw SqlError(3000, QStringLiteral("A save can not begin inside a read of the books."));
    int& depth = depths()[m_connection];
    if (depth == 0) {
        requireOwnFile(m_connection, true);
        if (begin == Begin::Immediate)
            beginWrite(m_connection);
        else {
            QSqlQuery q(database(connection));
            if (!q.exec(QStringLiteral("BEGIN")))
                throw fromQt(q.lastError());
        }
        m_outer = true;
        thread_local quint64 lastNumber = 0;
        transactionNumbers().insert(m_connection, ++lastNumber);
    }
    ++depth;
}

quint64 transactionNumber(const QString& connection)
{
    const QString c = resolved(connection);
    return depths().value(c) > 0 ? transactionNumbers().value(c) : 0;
}

namespace {
QMutex& gateMutex()
{
    static QMutex m;
    return m;
}
std::function<void()>& gate()
{
    static std::function<void()> g;
    return g;
}
} // namespace

void setBackgroundReadGate(std::function<void()> g)
{
    QMutexLocker lock(&gateMutex());
    gate() = std::move(g);
}

void passBackgroundReadGate()
{
    std::function<void()> g;
    {
        QMutexLocker lock(&gateMutex());
        g = gate();
    }
    if (g)
        g();
}

ThreadConnection::ThreadConnection(const QString& connection, const QString& path)
    : m_connection(connection)
{
    static std::atomic<qint64> serial{0};
    m_own = connection + QStringLiteral("#thread") + QString::number(++serial);
    open(m_own, path);
    standIns().insert(m_connection, m_own);
}

ThreadConnection::~ThreadConnection()
{
    standIns().remove(m_connection);
    close(m_own);
}

Transaction::~Transaction()
{
    auto it = depths().find(m_connection);
    if (it != depths().end() && it.value() > 0)
        --it.value();
    if (m_outer && !m_done && isOpen(m_connection)) {
        QSqlQuery q(database(m_connection));
        q.exec(QStringLiteral("ROLLBACK"));
    }
    if (m_outer)
        transactionEnded(transactionNumbers().value(m_connection));
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (!m_outer)
        return;
    QSqlQuery q(database(m_connection));
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QSqlError err = q.lastError();
        QSqlQuery r(database(m_connection));
        r.exec(QStringLiteral("ROLLBACK"));
        throw fromQt(err);
    }
    if (const CommittedHook& committed = committedHook()) {
        try {
            committed(m_connection);
        } catch (...) {
        }
    }
}

ReadTransaction::ReadTransaction(const QString& connection) : m_connection(resolved(connection))
{
    // Inside a save everything read is of one moment already.
    if (depths().value(m_connection) > 0)
        return;
    if (readDepths().value(m_connection) == 0) {
        QSqlDatabase d = database(connection);
        QSqlQuery begin(d);
        if (!begin.exec(QStringLiteral("BEGIN")))
            throw fromQt(begin.lastError());
        // The first read fixes the moment that every later statement sees.
        QSqlQuery first(d);
        if (!first.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const QSqlError err = first.lastError();
            first = QSqlQuery();
            QSqlQuery r(d);
            r.exec(QStringLiteral("ROLLBACK"));
            throw fromQt(err);
        }
        m_outer = true;
    }
    ++readDepths()[m_connection];
    m_counted = true;
}

ReadTransaction::~ReadTransaction()
{
    if (!m_counted)
        return;
    auto it = readDepths().find(m_connection);
    if (it != readDepths().end() && it.value() > 0)
        --it.value();
    if (!m_outer || !isOpen(m_connection))
        return;
    QSqlQuery q(database(m_connection));
    if (!q.exec(QStringLiteral("COMMIT"))) {
        QSqlQuery r(database(m_connection));
        r.exec(QStringLiteral("ROLLBACK"));
    }
    checkpointAfterRead(database(m_connection));
}

} // namespace db
