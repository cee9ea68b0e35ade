#include "data/SignInThrottle.h"

#include "data/DbModule.h"
#include "data/SchemaUpgrade.h"
#include "platform/Database.h"
#include "platform/ProgramError.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>
#include <limits>

namespace signin {

namespace {

class MemoryTries : public TriesStore {
public:
    Tries read() override { return m_tries; }
    void update(const std::function<void(Tries&)>& change) override { change(m_tries); }

private:
    Tries m_tries;
};

class CompanyListTries : public TriesStore {
public:
    Tries read() override
    {
        openList();
        return readRow();
    }

    void update(const std::function<void(Tries&)>& change) override
    {
        openList();
        db::Transaction t(db::CompaniesDatabase);
        Tries tries = readRow();
        change(tries);
        db::exec(db::CompaniesDatabase, QStringLiteral("DELETE FROM SignInTries"));
        db::exec(db::CompaniesDatabase, QStringLiteral("INSERT INTO SignInTries (Failures, NotBefore) VALUES (?, ?)"),
            {tries.failures, tries.notBeforeMs});
        t.commit();
    }

private:
    static void openList()
    {
        if (!db::isOpen(db::CompaniesDatabase) && !OpenCompaniesDatabase())
            throw ProgramError(QStringLiteral("SignInThrottle"), QStringLiteral("The company list could not be opened."));
        schemaupgrade::EnsureSignInTries(db::CompaniesDatabase);
    }

    static Tries readRow()
    {
        QSqlQuery q = db::exec(db::CompaniesDatabase, QStringLiteral("SELECT Failures, NotBefore FROM SignInTries"));
        Tries tries;
        if (q.next()) {
            tries.failures = std::max(0, q.value(0).toInt());
            tries.notBeforeMs = q.value(1).toLongLong();
        }
        return tries;
    }
};

} // namespace

std::shared_ptr<TriesStore> companyListTries()
{
    return std::make_shared<CompanyListTries>();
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

qint64 AttemptThrottle::remainingMs() const
{
    const Tries tries = m_store->read();
    const qint64 wait = qint64(waitSeconds(tries.failures)) * 1000;
    if (wait == 0)
        return 0;
    return std::clamp<qint64>(tries.notBeforeMs - now(), 0, wait);
}

int AttemptThrottle::failuresInARow() const
{
    return m_store->read().failures;
}

void AttemptThrottle::recordFailure()
{
    const qint64 at = now();
    m_store->update([at](Tries& tries) {
        if (tries.failures < std::numeric_limits<int>::max())
            ++tries.failures;
        tries.notBeforeMs = at + qint64(waitSeconds(tries.failures)) * 1000;
    });
}

void AttemptThrottle::recordSuccess()
{
    m_store->update([](Tries& tries) { tries = Tries{}; });
}

AttemptThrottle& attemptThrottle()
{
    static AttemptThrottle throttle({}, companyListTries());
    return throttle;
}

QString waitText(qint64 remainingMs)
{
    const qint64 seconds = std::max<qint64>(1, (remainingMs + 999) / 1000);
    return QStringLiteral("Too many failed attempts. Please wait %1 %2 before trying again.")
        .arg(seconds)
        .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

} // namespace signin
