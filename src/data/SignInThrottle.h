#pragma once
// Failed sign-in tries in a row and the wait they impose: the first three
// failures cost nothing, each one after them makes the next try wait 1, 2,
// 4, 8, 16 and then 30 seconds. A success starts the count again. The clock
// is put in from outside, so the waits are tested without waiting.

#include <QString>
#include <QtGlobal>
#include <functional>

namespace signin {

class AttemptThrottle {
public:
    // Milliseconds from any fixed start, never going back.
    using Clock = std::function<qint64()>;

    static constexpr int kFreeFailures = 3;
    static constexpr int kLongestWaitSeconds = 30;

    // Without a clock the steady clock of the machine is used.
    explicit AttemptThrottle(Clock clock = {});
    void setClock(Clock clock);

    // Milliseconds before the next try is accepted; 0 when it is.
    qint64 remainingMs() const;
    bool mayTry() const { return remainingMs() == 0; }

    void recordFailure();
    void recordSuccess();
    int failuresInARow() const { return m_failures; }

    // The wait, in seconds, after the given number of failures in a row.
    static int waitSeconds(int failures);

private:
    qint64 now() const;

    Clock m_clock;
    int m_failures = 0;
    qint64 m_notBefore = 0;
    bool m_waiting = false;
};

// The throttle of the program's sign-in tries, shared by every window that
// asks for a user's password (sign-in, company deletion).
AttemptThrottle& attemptThrottle();

// What a window shows when it refuses a try during the wait.
QString waitText(qint64 remainingMs);

} // namespace signin
