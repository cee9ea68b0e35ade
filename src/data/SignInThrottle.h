#pragma once
// Failed sign-in tries in a row and the wait they impose: the first three
// failures cost nothing, each one after them makes the next try wait 1, 2,
// 4, 8, 16 and then 30 seconds. A success starts the count again. The clock
// is put in from outside, so the waits are tested without waiting.
//
// The program's throttle keeps the count and the moment of the next allowed
// try in the company list (its SignInTries row): they are read at every
// check and written at every failure and success, so neither a restart of
// the program nor a second copy of it starts the count again. The moment is
// on the machine's clock (milliseconds since 1970); a clock put back never
// makes a wait longer than the count imposes.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace signin {

// The count of failures in a row and the moment before which no try is
// accepted (when the count imposes a wait).
struct Tries {
    int failures = 0;
    qint64 notBeforeMs = 0;
};

// Where a throttle keeps its count.
class TriesStore {
public:
    virtual ~TriesStore() = default;
    virtual Tries read() = 0;
    // Reads the count, changes it and writes it as one step: no other copy
    // of the program counts in between.
    virtual void update(const std::function<void(Tries&)>& change) = 0;
};

// The count in the company list (CompaniesDatabase, opened when it is not
// open). Failures throw (ProgramError, db::SqlError).
std::shared_ptr<TriesStore> companyListTries();

class AttemptThrottle {
public:
    // Milliseconds since 1970, as the stored moment of the next allowed try
    // counts them.
    using Clock = std::function<qint64()>;

    static constexpr int kFreeFailures = 3;
    static constexpr int kLongestWaitSeconds = 30;

    // Without a clock the machine's clock is used; without a store the count
    // lives in the object.
    explicit AttemptThrottle(Clock clock = {}, std::shared_ptr<TriesStore> store = {});
    void setClock(Clock clock);

    // Milliseconds before the next try is accepted; 0 when it is.
    qint64 remainingMs() const;
    bool mayTry() const { return remainingMs() == 0; }

    void recordFailure();
    void recordSuccess();
    int failuresInARow() const;

    // The wait, in seconds, after the given number of failures in a row.
    static int waitSeconds(int failures);

private:
    qint64 now() const;

    Clock m_clock;
    std::shared_ptr<TriesStore> m_store;
};

// The throttle of the program's sign-in tries, shared by every window that
// asks for a user's password (sign-in, the company operations), kept in the
// company list.
AttemptThrottle& attemptThrottle();

// What a window shows when it refuses a try during the wait.
QString waitText(qint64 remainingMs);

} // namespace signin
