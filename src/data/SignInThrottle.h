#pragma once
// Failed sign-in tries in a row and the wait they impose: the first three
// failures cost nothing, each one after them makes the next try wait 1, 2,
// 4, 8, 16 and then 30 seconds. The clock is put in from outside, so the
// waits are tested without waiting.
//
// Tries are counted apart for each company and user name typed (the name
// without regard to case): failures at one company never make the users of
// another wait, and only the right password of that user at that company
// starts its count again, so a grant of one's own company or name never
// wipes the failures of guesses made at another.
//
// The program's throttle keeps the counts and the moments of the next
// allowed try with the company, in a file beside its database (triesFile):
// they are read at every check and written at every failure and success, so
// neither a restart of the program, nor a second copy of it, nor a tool
// started with another company list starts a count again. A count that
// cannot be read is taken for the longest wait (and made anew); one that
// cannot be written there is kept in the user data folder, and where that
// cannot be written either, for the rest of the run, every try then
// waiting the longest wait. The moment is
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
    // Set when the store could not read the count (its file damaged): what
    // it found. The throttle takes such a count for the longest wait.
    QString unreadable;
    // Set when the store can keep the count nowhere a later run of the
    // program would find it; heldForTheRun when it keeps it in this run.
    // Every try then waits the longest wait (the first of a run too), so
    // that starting the program anew for each try gains nothing.
    bool unkept = false;
    bool heldForTheRun = false;
};

// Whose tries a count is: the company's database file and the user name
// typed. Make it with who().
struct Who {
    QString company;
    QString userName;
    friend bool operator==(const Who&, const Who&) = default;
};

// The count's key for the company database at databasePath (the file it
// leads to, when there is one) and the typed user name (case folded).
Who who(const QString& databasePath, const QString& userName);

// Where a throttle keeps its counts.
class TriesStore {
public:
    virtual ~TriesStore() = default;
    virtual Tries read(const Who& who) = 0;
    // Reads the count, changes it and writes it as one step: no other copy
    // of the program counts in between.
    virtual void update(const Who& who, const std::function<void(Tries&)>& change) = 0;
    // Every count starts again.
    virtual void clear() = 0;
};

// The file beside a company database that keeps its counts (0600, an SQLite
// database with the SignInTries table): the database's name with "-tries".
// It goes with the company when the company is deleted.
QString triesFile(const QString& databasePath);

// The counts kept with each company (triesFile of the Who's database); a
// company without the file has none. A file that cannot be read as a count
// (damaged, not a database) is read as Tries::unreadable and made anew at
// the next write. A count that cannot be written there (the file or its
// folder read-only, a folder in its place, its folder gone) is kept in the
// user data folder, under the company's path, and read from both; where
// that cannot be written either, in this process for the rest of the run,
// read from there and marked unkept. Only a count another copy holds for
// longer than a connection waits throws (db::SqlError). clear() removes the
// files this process counted in, and the counts it kept itself.
std::shared_ptr<TriesStore> companyTries();

// Forgets the counts of the company at databasePath that the user data
// folder keeps (with the company's deletion, as its triesFile goes).
void forgetCompanyTriesKeptElsewhere(const QString& databasePath);

class AttemptThrottle {
public:
    // Milliseconds since 1970, as the stored moment of the next allowed try
    // counts them.
    using Clock = std::function<qint64()>;

    static constexpr int kFreeFailures = 3;
    static constexpr int kLongestWaitSeconds = 30;
    // The fewest failures in a row that impose the longest wait.
    static constexpr int kFailuresOfLongestWait = kFreeFailures + 5;

    // Without a clock the machine's clock is used; without a store the count
    // lives in the object.
    explicit AttemptThrottle(Clock clock = {}, std::shared_ptr<TriesStore> store = {});
    void setClock(Clock clock);

    // Milliseconds before the next try of that user at that company is
    // accepted; 0 when it is. A count the store cannot read is the longest
    // wait from now, and kept so anew; note (when given) is then set to
    // what happened (unreadableText), for the window to say with the wait.
    qint64 remainingMs(const Who& who, QString* note = nullptr) const;
    bool mayTry(const Who& who) const { return remainingMs(who) == 0; }

    void recordFailure(const Who& who);
    // The right password of that user at that company: its count only
    // starts again.
    void recordSuccess(const Who& who);
    int failuresInARow(const Who& who) const;
    // Every count starts again (a fresh company list).
    void forgetAll();

    // The wait, in seconds, after the given number of failures in a row.
    static int waitSeconds(int failures);

private:
    qint64 now() const;

    Clock m_clock;
    std::shared_ptr<TriesStore> m_store;
};

// The throttle of the program's sign-in tries, shared by every window that
// asks for a user's password (sign-in, the company operations), kept with
// each company.
AttemptThrottle& attemptThrottle();

// What a window shows when it refuses a try during the wait.
QString waitText(qint64 remainingMs);
// What a window says, before the wait, of a count that could not be read.
QString unreadableText(const QString& why);
// The wait's text after the note of what happened to the count (none: the
// wait's text alone).
QString waitText(qint64 remainingMs, const QString& note);

} // namespace signin
