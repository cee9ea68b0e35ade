#include "data/SignInThrottle.h"

#include "data/DbModule.h"
#include "data/SchemaUpgrade.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <optional>

namespace signin {

namespace {

// The file of the user data folder that keeps the counts that could not be
// kept beside their companies, each under its company's whole path.
QString elsewhereFile()
{
    return paths::join(paths::userDataFolder(), QStringLiteral("sign-in-tries"));
}

QString memoryKey(const Who& who)
{
    return who.company + QChar(0) + who.userName;
}

class MemoryTries : public TriesStore {
public:
    Tries read(const Who& who) override { return m_tries.value(key(who)); }
    void update(const Who& who, const std::function<void(Tries&)>& change) override
    {
        Tries& tries = m_tries[key(who)];
        change(tries);
    }
    void clear() override { m_tries.clear(); }

private:
    static QString key(const Who& who) { return memoryKey(who); }
    QHash<QString, Tries> m_tries;
};

// The counts of a company are kept with it, in a file beside its database
// (triesFile), so that every check counts in them whatever company list the
// program or a tool was started with. They are read and written over a
// connection of the calling thread's own, opened for the one step: a restore
// checks its backup's user on a worker thread. A company without the file
// has no failures; the file is made (0600) at its first count.
//
// A file that cannot be read as a count (damaged, not a database) gives no
// count but says so (Tries::unreadable); the next write makes it anew. A
// count that cannot be written there (the file or its folder read-only, a
// folder in its place, no room) is kept in the user data folder
// (elsewhereFile), under the company's whole path, and a check reads both
// places, so that a copy of the program started anew still finds it. Where
// neither place can be written, the count is kept in this process for the
// rest of the run, read from there before the files, and marked unkept:
// the throttle then makes every try wait the longest wait, the first of a
// run too.
class CompanyTries : public TriesStore {
public:
    Tries read(const Who& who) override
    {
        {
            std::lock_guard lock(m_guard);
            const auto held = m_held.constFind(memoryKey(who));
            if (held != m_held.constEnd())
                return held.value();
        }
        Tries tries = readFiles(who);
        tries.unkept = !canKeep(who);
        return tries;
    }

    void update(const Who& who, const std::function<void(Tries&)>& change) override
    {
        std::optional<Tries> held;
        {
            std::lock_guard lock(m_guard);
            const auto it = m_held.constFind(memoryKey(who));
            if (it != m_held.constEnd())
                held = it.value();
        }
        // Kept nowhere: not written (the check said so), but kept for the run.
        if (!held && !canKeep(who)) {
            keep(who, change, held);
            return;
        }
        // What the user data folder keeps of it counts in the file beside the
        // company, and goes from there once that has it.
        const Tries elsewhere = held ? Tries{} : readElsewhere(who);
        const auto withElsewhere = [&](Tries& tries) {
            tries = stronger(tries, elsewhere);
            change(tries);
        };
        if (written(triesFile(who.company), key(who), who, withElsewhere, held,
                [&] { keepElsewhere(who, change, held); })
            && elsewhere.failures > 0)
            forgetElsewhere(who);
    }

    void clear() override
    {
        QSet<QString> kept;
        {
            std::lock_guard lock(m_guard);
            kept.swap(m_kept);
            m_held.clear();
        }
        for (const QString& file : kept)
            privatefiles::removeWithSideFiles(file);
    }

private:
    // The count as the files keep it: the file beside the company, and the
    // user data folder's where that one could not be written.
    Tries readFiles(const Who& who)
    {
        Tries beside = readBeside(who);
        if (!beside.unreadable.isEmpty())
            return beside;
        return stronger(beside, readElsewhere(who));
    }

    // The stricter of two counts: the more failures, the later moment.
    static Tries stronger(const Tries& a, const Tries& b)
    {
        Tries out = a;
        out.failures = std::max(a.failures, b.failures);
        out.notBeforeMs = std::max(a.notBeforeMs, b.notBeforeMs);
        return out;
    }

    Tries readElsewhere(const Who& who)
    {
        const QString file = elsewhereFile();
        if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
            return {};
        try {
            const Own c(file);
            if (!db::hasTable(c.name, QStringLiteral("SignInTries")))
                return {};
            return readRow(c.name, who.company, who);
        } catch (const db::SqlError& e) {
            if (waiting(e))
                throw;
            // A damaged file of the program's own is made anew at its next
            // write; the file beside the company still counts.
            return {};
        }
    }

    void forgetElsewhere(const Who& who)
    {
        try {
            const Own c(elsewhereFile());
            if (db::hasTable(c.name, QStringLiteral("SignInTries")))
                db::exec(c.name, QStringLiteral("DELETE FROM SignInTries WHERE Company = ? AND UserName = ?"),
                    {who.company, who.userName});
        } catch (const std::exception&) {
            // Left there, it counts no more than the failures it holds.
        }
    }

    // The count that could not be written beside the company, written in
    // the user data folder; kept for the run where that fails too.
    void keepElsewhere(const Who& who, const std::function<void(Tries&)>& change, const std::optional<Tries>& held)
    {
        const auto withBeside = [&](Tries& tries) {
            if (!held) {
                Tries beside = readBeside(who);
                beside.unreadable.clear();
                tries = stronger(tries, beside);
            }
            change(tries);
        };
        written(elsewhereFile(), who.company, who, withBeside, held, [&] { keep(who, change, held); });
    }

    // Writes the count into the file; where that fails (but for a wait on
    // another writer, which goes up to the caller) the fallback keeps it.
    // Once written, the count held for the run is done with.
    bool written(const QString& file, const QString& companyKey, const Who& who,
        const std::function<void(Tries&)>& change, const std::optional<Tries>& held,
        const std::function<void()>& fallback)
    {
        try {
            write(file, companyKey, who, change, held);
        } catch (const db::SqlError& e) {
            if (waiting(e))
                throw;
            fallback();
            return false;
        } catch (const std::exception&) {
            fallback();
            return false;
        }
        if (held) {
            std::lock_guard lock(m_guard);
            m_held.remove(memoryKey(who));
        }
        return true;
    }

    // Whether a count of the company can be written beside it or in the
    // user data folder.
    bool canKeep(const Who& who) { return canWrite(triesFile(who.company)) || canWrite(elsewhereFile()); }

    // A file is taken as writable when its folder is, and it is missing, or
    // a file the engine opens for writing (a damaged one is made anew);
    // another copy writing it at this moment does not say otherwise.
    static bool canWrite(const QString& file)
    {
        const QFileInfo info(file);
        const QFileInfo folder(info.absolutePath());
        if (!folder.isDir() || !folder.isWritable())
            return false;
        if (!info.exists() && !info.isSymLink())
            return true;
        if (!info.isFile() || !info.isWritable())
            return false;
        if (info.size() == 0)
            return true;
        try {
            const Own c(file);
            // The engine takes the write lock only where it may write: a
            // file it opened read-only refuses it.
            db::Transaction t(c.name);
            return true;
        } catch (const db::SqlError& e) {
            return waiting(e) || damaged(e);
        }
    }

    // The file beside the company: its count, or why it cannot be read.
    Tries readBeside(const Who& who)
    {
        const QString file = triesFile(who.company);
        if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
            return {};
        try {
            const Own c(file);
            if (!db::hasTable(c.name, QStringLiteral("SignInTries")))
                return {};
            return readRow(c.name, key(who), who);
        } catch (const db::SqlError& e) {
            if (waiting(e))
                throw;
            // What the engine said, with the file's name (an opening names it
            // already).
            Tries none;
            const QString why = e.description();
            none.unreadable = why.startsWith(file) ? why : QStringLiteral("%1: %2").arg(file, why);
            return none;
        }
    }

    struct Own {
        QString name;
        explicit Own(const QString& file)
        {
            static std::atomic<qint64> serial{0};
            name = QStringLiteral("SignInTries#") + QString::number(++serial);
            db::open(name, file);
        }
        ~Own() { db::close(name); }
        Own(const Own&) = delete;
        Own& operator=(const Own&) = delete;
    };

    // Another copy of the program writes the count at this moment (for
    // longer than a connection waits): no sign of a damaged file.
    static bool waiting(const db::SqlError& e)
    {
        constexpr long kBusy = 5, kLocked = 6;
        const long code = e.number() & 0xff;
        return e.number() < 256 && (code == kBusy || code == kLocked);
    }

    // SQLite's answers for a file that holds no count it can read: one that
    // is not a database, a damaged one, a count table of another shape.
    static bool damaged(const db::SqlError& e)
    {
        constexpr long kError = 1, kCorrupt = 11, kNotADatabase = 26;
        const long code = e.number() & 0xff;
        return e.number() < 256 && (code == kError || code == kCorrupt || code == kNotADatabase);
    }

    // The count changed in the file (the company's under companyKey), read
    // there or (held) from this process. A file that holds no count it can
    // read is made anew.
    void write(const QString& file, const QString& companyKey, const Who& who,
        const std::function<void(Tries&)>& change, const std::optional<Tries>& held)
    {
        if (!QFileInfo(file).isFile()) {
            // No count yet: a change that leaves none makes no file.
            Tries none = held.value_or(Tries{});
            change(none);
            if (none.failures == 0)
                return;
        }
        try {
            writeInto(file, companyKey, who, change, held);
        } catch (const db::SqlError& e) {
            if (!damaged(e))
                throw;
            privatefiles::removeWithSideFiles(file);
            writeInto(file, companyKey, who, change, held);
        }
    }

    void writeInto(const QString& file, const QString& companyKey, const Who& who,
        const std::function<void(Tries&)>& change, const std::optional<Tries>& held)
    {
        if (!privatefiles::ensureFile(file))
            throw ProgramError(QStringLiteral("SignInThrottle"),
                QStringLiteral("The count of sign-in tries could not be kept in %1.").arg(file), 75);
        {
            std::lock_guard lock(m_guard);
            m_kept.insert(file);
        }
        const Own c(file);
        db::Transaction t(c.name);
        schemaupgrade::EnsureSignInTries(c.name);
        Tries tries = held ? *held : readRow(c.name, companyKey, who);
        change(tries);
        db::exec(c.name, QStringLiteral("DELETE FROM SignInTries WHERE Company = ? AND UserName = ?"),
            {companyKey, who.userName});
        // A count back at nothing needs no row.
        if (tries.failures > 0)
            db::exec(c.name,
                QStringLiteral("INSERT INTO SignInTries (Company, UserName, Failures, NotBefore) VALUES (?, ?, ?, ?)"),
                {companyKey, who.userName, tries.failures, tries.notBeforeMs});
        t.commit();
    }

    // The count that could be written nowhere, kept in this process.
    void keep(const Who& who, const std::function<void(Tries&)>& change, const std::optional<Tries>& held)
    {
        Tries tries;
        if (held) {
            tries = *held;
        } else {
            try {
                tries = read(who);
            } catch (const std::exception&) {
                tries = Tries{};
            }
        }
        tries.unreadable.clear();
        tries.unkept = true;
        change(tries);
        tries.unkept = true;
        tries.heldForTheRun = true;
        std::lock_guard lock(m_guard);
        m_held.insert(memoryKey(who), tries);
    }

    // The database's own name: the count stays its own when its folder moves.
    static QString key(const Who& who) { return QFileInfo(who.company).fileName(); }


    static Tries readRow(const QString& connection, const QString& companyKey, const Who& who)
    {
        QSqlQuery q = db::exec(connection,
            QStringLiteral("SELECT Failures, NotBefore FROM SignInTries WHERE Company = ? AND UserName = ?"),
            {companyKey, who.userName});
        Tries tries;
        if (q.next()) {
            tries.failures = std::max(0, q.value(0).toInt());
            tries.notBeforeMs = q.value(1).toLongLong();
        }
        return tries;
    }

    std::mutex m_guard;
    QSet<QString> m_kept; // the files this process counted in (clear)
    QHash<QString, Tries> m_held; // counts that could not be written, by memoryKey
};

} // namespace

Who who(const QString& databasePath, const QString& userName)
{
    const QFileInfo file(databasePath);
    QString company = file.canonicalFilePath();
    if (company.isEmpty())
        company = QDir::cleanPath(file.absoluteFilePath());
    return {company, userName.toCaseFolded()};
}

QString triesFile(const QString& databasePath)
{
    return databasePath + QStringLiteral("-tries");
}

std::shared_ptr<TriesStore> companyTries()
{
    return std::make_shared<CompanyTries>();
}

void forgetCompanyTriesKeptElsewhere(const QString& databasePath)
{
    const QString file = elsewhereFile();
    if (!QFileInfo(file).isFile())
        return;
    const QString c = QStringLiteral("SignInTriesForget");
    try {
        db::open(c, file);
        if (db::hasTable(c, QStringLiteral("SignInTries")))
            db::exec(c, QStringLiteral("DELETE FROM SignInTries WHERE Company = ?"), {who(databasePath, {}).company});
    } catch (const std::exception&) {
        // A file of the program's own it cannot read holds no count of it.
    }
    db::close(c);
}

AttemptThrottle::AttemptThrottle(Clock clock, std::shared_ptr<TriesStore> store)
    : m_clock(std::move(clock)), m_store(store ? std::move(store) : std::make_shared<MemoryTries>())
{
}

void AttemptThrottle::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 AttemptThrottle::now() const
{
    if (m_clock)
        return m_clock();
    return QDateTime::currentMSecsSinceEpoch();
}

int AttemptThrottle::waitSeconds(int failures)
{
    if (failures < kFreeFailures)
        return 0;
    const int doublings = failures - kFreeFailures;
    if (doublings >= 5)
        return kLongestWaitSeconds;
    return std::min(kLongestWaitSeconds, 1 << doublings);
}

qint64 AttemptThrottle::remainingMs(const Who& who, QString* note) const
{
    Tries tries = m_store->read(who);
    constexpr qint64 longestMs = qint64(kLongestWaitSeconds) * 1000;
    if (!tries.unreadable.isEmpty()) {
        // A count that cannot be read is taken for the longest wait from
        // now, and kept so anew.
        const qint64 at = now();
        Tries longest;
        longest.failures = kFailuresOfLongestWait;
        longest.notBeforeMs = at + longestMs;
        m_store->update(who, [&longest](Tries& t) {
            t.failures = longest.failures;
            t.notBeforeMs = longest.notBeforeMs;
        });
        if (note)
            *note = unreadableText(tries.unreadable);
        tries.failures = longest.failures;
        tries.notBeforeMs = longest.notBeforeMs;
    } else if (tries.unkept && !tries.heldForTheRun) {
        // A count that can be kept nowhere a later run would find it: the
        // first try of the run waits the longest wait too, from now.
        const qint64 until = now() + longestMs;
        m_store->update(who, [until](Tries& t) { t.notBeforeMs = until; });
        tries.notBeforeMs = until;
    }
    const qint64 wait = tries.unkept ? longestMs : qint64(waitSeconds(tries.failures)) * 1000;
    if (wait == 0)
        return 0;
    return std::clamp<qint64>(tries.notBeforeMs - now(), 0, wait);
}

int AttemptThrottle::failuresInARow(const Who& who) const
{
    return m_store->read(who).failures;
}

void AttemptThrottle::recordFailure(const Who& who)
{
    const qint64 at = now();
    m_store->update(who, [at](Tries& tries) {
        if (tries.failures < std::numeric_limits<int>::max())
            ++tries.failures;
        // Kept nowhere a later run finds it, every try waits the longest wait.
        tries.notBeforeMs = at + qint64(tries.unkept ? kLongestWaitSeconds : waitSeconds(tries.failures)) * 1000;
    });
}

void AttemptThrottle::recordSuccess(const Who& who)
{
    m_store->update(who, [](Tries& tries) {
        tries.failures = 0;
        tries.notBeforeMs = 0;
    });
}

void AttemptThrottle::forgetAll()
{
    m_store->clear();
}

AttemptThrottle& attemptThrottle()
{
    static AttemptThrottle throttle({}, companyTries());
    return throttle;
}

QString unreadableText(const QString& why)
{
    return QStringLiteral("The count of failed sign-in tries kept beside the company could not be read (%1). "
                          "It has been made anew, starting with the longest wait.")
        .arg(why);
}

QString waitText(qint64 remainingMs)
{
    const qint64 seconds = std::max<qint64>(1, (remainingMs + 999) / 1000);
    return QStringLiteral("Too many failed attempts. Please wait %1 %2 before trying again.")
        .arg(seconds)
        .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

QString waitText(qint64 remainingMs, const QString& note)
{
    return note.isEmpty() ? waitText(remainingMs) : note + QStringLiteral("\r\r") + waitText(remainingMs);
}

} // namespace signin
