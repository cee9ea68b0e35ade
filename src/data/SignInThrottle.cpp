#include "data/SignInThrottle.h"

#include "data/DbModule.h"
#include "data/SchemaUpgrade.h"
#include "platform/Database.h"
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
// count that cannot be written (the file or its folder read-only, no room)
// is kept in this process for the rest of the run, and read from there
// before the file, so that the failures still count.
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
        const QString file = triesFile(who.company);
        if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
            return {};
        try {
            const Own c(file);
            if (!db::hasTable(c.name, QStringLiteral("SignInTries")))
                return {};
            return readRow(c.name, who);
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

    void update(const Who& who, const std::function<void(Tries&)>& change) override
    {
        std::optional<Tries> held;
        {
            std::lock_guard lock(m_guard);
            const auto it = m_held.constFind(memoryKey(who));
            if (it != m_held.constEnd())
                held = it.value();
        }
        try {
            write(who, change, held);
        } catch (const db::SqlError& e) {
            if (waiting(e))
                throw;
            keep(who, change, held);
            return;
        } catch (const std::exception&) {
            keep(who, change, held);
            return;
        }
        if (held) {
            std::lock_guard lock(m_guard);
            m_held.remove(memoryKey(who));
        }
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

    // The count changed in the file, read there or (held) from this
    // process. A file that holds no count it can read is made anew.
    void write(const Who& who, const std::function<void(Tries&)>& change, const std::optional<Tries>& held)
    {
        const QString file = triesFile(who.company);
        if (!QFileInfo(file).isFile()) {
            // No count yet: a change that leaves none makes no file.
            Tries none = held.value_or(Tries{});
            change(none);
            if (none.failures == 0)
                return;
        }
        try {
            writeInto(file, who, change, held);
        } catch (const db::SqlError& e) {
            if (!damaged(e))
                throw;
            privatefiles::removeWithSideFiles(file);
            writeInto(file, who, change, held);
        }
    }

    void writeInto(
        const QString& file, const Who& who, const std::function<void(Tries&)>& change, const std::optional<Tries>& held)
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
        Tries tries = held ? *held : readRow(c.name, who);
        change(tries);
        db::exec(c.name, QStringLiteral("DELETE FROM SignInTries WHERE Company = ? AND UserName = ?"),
            {key(who), who.userName});
        // A count back at nothing needs no row.
        if (tries.failures > 0)
            db::exec(c.name,
                QStringLiteral("INSERT INTO SignInTries (Company, UserName, Failures, NotBefore) VALUES (?, ?, ?, ?)"),
                {key(who), who.userName, tries.failures, tries.notBeforeMs});
        t.commit();
    }

    // The count that could not be written, kept in this process.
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
        change(tries);
        std::lock_guard lock(m_guard);
        m_held.insert(memoryKey(who), tries);
    }

    // The database's own name: the count stays its own when its folder moves.
    static QString key(const Who& who) { return QFileInfo(who.company).fileName(); }

    static Tries readRow(const QString& connection, const Who& who)
    {
        QSqlQuery q = db::exec(connection,
            QStringLiteral("SELECT Failures, NotBefore FROM SignInTries WHERE Company = ? AND UserName = ?"),
            {key(who), who.userName});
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
    if (!tries.unreadable.isEmpty()) {
        // A count that cannot be read is taken for the longest wait from
        // now, and kept so anew.
        const qint64 at = now();
        const Tries longest{kFailuresOfLongestWait, at + qint64(kLongestWaitSeconds) * 1000, {}};
        m_store->update(who, [&longest](Tries& t) { t = longest; });
        if (note)
            *note = unreadableText(tries.unreadable);
        tries = longest;
    }
    const qint64 wait = qint64(waitSeconds(tries.failures)) * 1000;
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
        tries.notBeforeMs = at + qint64(waitSeconds(tries.failures)) * 1000;
    });
}

void AttemptThrottle::recordSuccess(const Who& who)
{
    m_store->update(who, [](Tries& tries) { tries = Tries{}; });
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
