#include "data/SignInThrottle.h"

#include <algorithm>
#include <chrono>

namespace signin {

AttemptThrottle::AttemptThrottle(Clock clock) : m_clock(std::move(clock)) {}

void AttemptThrottle::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 AttemptThrottle::now() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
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
    if (!m_waiting)
        return 0;
    return std::max<qint64>(0, m_notBefore - now());
}

void AttemptThrottle::recordFailure()
{
    ++m_failures;
    const int wait = waitSeconds(m_failures);
    m_waiting = wait > 0;
    m_notBefore = now() + qint64(wait) * 1000;
}

void AttemptThrottle::recordSuccess()
{
    m_failures = 0;
    m_waiting = false;
    m_notBefore = 0;
}

AttemptThrottle& attemptThrottle()
{
    static AttemptThrottle throttle;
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
