/*
 * Keeps the Users table of the open company and reads its sign-in log, with libsodium hashing the
 * passwords. The row findUser returns carries the state it was read in, and updateUser and
 * deleteUser check that state again inside their own transaction before they write. Adding,
 * changing and deleting settle the result within the transaction, show the box once it has ended
 * and give the window an Outcome. The two hooks are process-wide statics without a lock, so they
 * should be set before another thread can use them.
 */
#include "data/CompanyCreation.h"
#include "data/Users.h"

#include "data/Companies.h"
#include "data/DbModule.h"
#include "data/LoadedRecord.h"
#include "data/WorkTables.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

#include <sodium.h>

namespace users {

namespace {
// sodium_init gives 0 on the first start, 1 when the library is already running and -1 on failure,
// hence the test for 0 or more. The static keeps the first answer, so a failed start is not tried
// again in this process.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The function-local static is built at the first call, so the hook can be set at any point of
// start-up. The reference lets setOnVerify assign to the same object that verifyPassword reads.
std::function<void(const QString&)>& verifyHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// Both limits are written into each hash string, and verification reads them from there, so hashes
// made under other limits still verify after a change here. Such a hash would then no longer cost
// the same time as dummyHash.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// True when the stored value is a password hash the library can verify.
bool usableHash(const QString& storedHash)
{
    if (storedHash.isEmpty() || !sodiumReady())
        return false;
    const QByteArray hash = storedHash.toLatin1();
    // crypto_pwhash_STRBYTES counts the closing zero, so a hash of that many characters or more
    // cannot have come from hashPassword.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    // -1 for a value that is not a hash at all; 1 only asks for stronger parameters.
    return crypto_pwhash_str_needs_rehash(hash.constData(), kOpsLimit, kMemLimit) != -1;
}

std::function<void()>& closedHook()
{
    static std::function<void()> hook;
    return hook;
}

void info(const QString& text)
{
    msg::show(text, msg::Buttons::Ok, msg::Icon::Information, kTitle);
}

// Lets addUser and updateUser report a clash found by the database itself as NameInUse, just like
// one counted beforehand by nameTakenByAnother.
bool isDuplicateError(const db::SqlError& e)
{
    // SQLite's constraint failures: the plain code and the unique / key forms.
    return e.number() == 19 || e.number() == 2067 || e.number() == 1555;
}

// No user of that name: the engine's answer to reading a missing row.
const db::SqlError noCurrentRecord()
{
    // Thrown rather than returned, so that updateUser leaves its transaction before the commit and
    // ends in the error box with Failed.
    return db::SqlError(3021, QStringLiteral("No current record."));
}

// Counts the rows with this name under another ID. With 'clerk' stored as user 3, 'Clerk' counts 0
// when 3 is excepted and 1 when 5 is. NOCASE folds only the letters A to Z, so accented letters
// that differ in case count as different names.
bool nameTakenByAnother(const QString& userName, qint64 exceptUserId)
{
    return db::scalar(db::CompanyDatabase,
               QStringLiteral("SELECT count(*) FROM Users WHERE UserName = ? COLLATE NOCASE AND UserID <> ?"),
               {userName, exceptUserId})
               .toLongLong()
        > 0;
}
} // namespace

// Each call draws a new salt, so hashing one password twice gives two different strings: compare
// through verifyPassword, not by equality. Failure throws and does not return an empty string,
// because updateUser takes an empty hash to mean that the stored password stays.
QString hashPassword(const QString& password)
{
    if (!sodiumReady())
        throw db::SqlError(0, QStringLiteral("The password library could not start."));
    // verifyPassword must use the same encoding. If only one of them changed, passwords with
    // characters outside ASCII would stop matching.
    const QByteArray plain = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()), kOpsLimit, kMemLimit)
        != 0)
        throw db::SqlError(7, QStringLiteral("Out of memory"));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& storedHash, const QString& password)
{
    if (storedHash.isEmpty() || !sodiumReady())
        return false;
    const QByteArray hash = storedHash.toLatin1();
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    // Runs after the early returns, so the hook sees just the checks that go on to libsodium.
    if (verifyHook())
        verifyHook()(storedHash);
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(),
               static_cast<unsigned long long>(plain.size()))
        == 0;
}

QString dummyHash()
{
    // The lambda runs once, even when several threads arrive together. If it throws, the static
    // stays unset and the next call tries again.
    static const QString hash = [] {
        if (!sodiumReady())
            throw db::SqlError(0, QStringLiteral("The password library could not start."));
        unsigned char secret[32];
        randombytes_buf(secret, sizeof secret);
        // Hex turns the 32 random bytes into 64 plain characters, which pass through QString and
        // UTF-8 unchanged.
        return hashPassword(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(secret), sizeof secret).toHex()));
    }();
    return hash;
}

bool verifyTypedPassword(const std::optional<QString>& storedHash, const QString& password)
{
    if (storedHash && usableHash(*storedHash))
        return verifyPassword(*storedHash, password);
    // The result is dropped on purpose: the call is made for the time it takes, and the answer is
    // false whatever it finds.
    verifyPassword(dummyHash(), password);
    return false;
}

void setOnVerify(std::function<void(const QString& hash)> hook)
{
    verifyHook() = std::move(hook);
}

qint64 proposedUserId()
{
    return db::proposedKey(db::CompanyDatabase, QStringLiteral("Users"), QStringLiteral("UserID"));
}

std::optional<UserRow> findUser(const QString& userName)
{
    // The record and its digest of one moment.
    const records::Snapshot moment;
    // Should two names differ only in case, the lowest UserID wins: with 'clerk' as 2 and 'Clerk'
    // as 5, either spelling finds 2.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT UserID, UserName, UserFullName, UserPosition FROM Users "
                       "WHERE UserName = ? COLLATE NOCASE ORDER BY UserID LIMIT 1"),
        {userName});
    if (!q.next())
        return std::nullopt;
    UserRow row{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), {}};
    // Takes the name as stored, not as typed, since the search ignores case. It must run while the
    // snapshot above is still alive, so that it describes the row just read.
    row.loaded = records::LoadedMaster(
        QStringLiteral("Users"), QStringLiteral("UserID"), row.userId, QStringLiteral("UserName"), q.value(1));
    return row;
}

Outcome addUser(const UserEntry& e, qint64* newUserId)
{
    if (e.userName.isEmpty() || e.fullName.isEmpty() || e.position.isEmpty() || e.password.isEmpty()) {
        info(QStringLiteral("Fill up all the required fields."));
        return Outcome::MissingFields;
    }
    if (e.confirmPassword != e.password) {
        info(QStringLiteral("Passwords don't match."));
        return Outcome::PasswordMismatch;
    }
    const QString exists = QStringLiteral("User Name: ") + e.userName + QStringLiteral(" already exists.");
    try {
        // Hashing is slow by design, so it is done before the transaction starts and no lock is
        // held meanwhile.
        const QString hash = hashPassword(e.password);
        bool taken = false;
        {
            // Refusals are shown after the transaction has ended, so that no
            // lock is held while the box waits for the user.
            db::Transaction t(db::CompanyDatabase);
            // Excepting ID 0 leaves out no user, as the IDs given out start at 1.
            taken = nameTakenByAnother(e.userName, 0);
            if (!taken) {
                const qint64 id = db::nextKey(db::CompanyDatabase, QStringLiteral("Users"), QStringLiteral("UserID"));
                db::exec(db::CompanyDatabase,
                    QStringLiteral("INSERT INTO Users (UserID, UserName, UserFullName, UserPosition, Password) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {id, e.userName, e.fullName, e.position, hash});
                t.commit();
                // Written after the commit, so the caller's variable stays untouched on every
                // refusal or failure.
                if (newUserId)
                    *newUserId = id;
            }
        }
        if (taken) {
            info(exists);
            return Outcome::NameInUse;
        }
    } catch (const db::SqlError& err) {
        if (isDuplicateError(err)) {
            info(exists);
            return Outcome::NameInUse;
        }
        info(err.description());
        return Outcome::Failed;
    } catch (const std::exception& err) {
        info(msg::errorDescription(err));
        return Outcome::Failed;
    }
    info(QStringLiteral("New user has been added."));
    return Outcome::Done;
}

Outcome updateUser(qint64 userId, const QString& foundName, const UserEntry& e, const records::Loaded& foundAs)
{
    if (e.userName.isEmpty() || e.fullName.isEmpty() || e.position.isEmpty()) {
        info(QStringLiteral("Fill up all the required fields."));
        return Outcome::MissingFields;
    }
    if (e.confirmPassword != e.password) {
        msg::show(QStringLiteral("Paswwords don't match"), msg::Buttons::Ok, msg::Icon::Information);
        return Outcome::PasswordMismatch;
    }
    const QString exists = QStringLiteral("User Name: ") + e.userName + QStringLiteral(" already exists!");
    try {
        // An empty password with an empty confirmation passes the comparison above and leaves the
        // hash empty, which selects the UPDATE without the Password column.
        const QString hash = e.password.isEmpty() ? QString() : hashPassword(e.password);
        bool taken = false;
        // Without a row from the caller, a record holding just the table, key and found name is
        // built, so a rename is still noticed.
        const records::Loaded found = foundAs.isEmpty() ? records::Loaded{QStringLiteral("Users"),
            QStringLiteral("UserID"), userId, {{QStringLiteral("UserName"), foundName}}, {}, {}} : foundAs;
        bool changed = false;
        {
            db::Transaction t(db::CompanyDatabase);
            // Another user may have renamed, changed or deleted the user
            // since it was found: nothing is written over that.
            changed = !records::StillLoaded(found, userId);
            // The names are compared exactly, so changing 'clerk' to 'Clerk' does run the count,
            // but the user's own row is excepted and the change goes through.
            taken = !changed && e.userName != foundName && nameTakenByAnother(e.userName, userId);
            if (!changed && !taken) {
                QSqlQuery q = hash.isEmpty()
                    ? db::exec(db::CompanyDatabase,
                          QStringLiteral(
                              "UPDATE Users SET UserName = ?, UserFullName = ?, UserPosition = ? WHERE UserID = ?"),
                          {e.userName, e.fullName, e.position, userId})
                    : db::exec(db::CompanyDatabase,
                          QStringLiteral("UPDATE Users SET UserName = ?, UserFullName = ?, UserPosition = ?, "
                                         "Password = ? WHERE UserID = ?"),
                          {e.userName, e.fullName, e.position, hash, userId});
                // SQLite counts matched rows even when the values stay the same, so zero means
                // that no row has this ID, not that nothing was altered.
                if (q.numRowsAffected() < 1)
                    throw noCurrentRecord();
                t.commit();
            }
        }
        if (changed) {
            msg::show(records::ChangedText(found), msg::Buttons::Ok, msg::Icon::Critical);
            return Outcome::Failed;
        }
        if (taken) {
            info(exists);
            return Outcome::NameInUse;
        }
    } catch (const db::SqlError& err) {
        if (isDuplicateError(err)) {
            info(exists);
            return Outcome::NameInUse;
        }
        msg::standardError(err);
        return Outcome::Failed;
    } catch (const std::exception& err) {
        msg::standardError(err);
        return Outcome::Failed;
    }
    info(QStringLiteral("User updated"));
    return Outcome::Done;
}

Outcome deleteUser(const QString& userName, const records::Loaded& shown)
{
    if (userName.isEmpty()) {
        info(QStringLiteral("No user to delete."));
        return Outcome::NotFound;
    }
    try {
        const std::optional<UserRow> user = findUser(userName);
        if (!user)
            throw noCurrentRecord();
        // The user signed in here keeps his own name: the session would go on
        // under a user the company no longer has.
        if (shared::SignedIn && qint64(shared::CurrentUserID) == user->userId) {
            info(kSignedInUser);
            return Outcome::SignedInUser;
        }
        const QString lastUser = QStringLiteral("The last user of the company cannot be deleted.");
        // Spares the user a pointless question; the count that decides is the one in the
        // transaction below.
        if (userCount() <= 1) {
            info(lastUser);
            return Outcome::LastUser;
        }
        // The stored password is not shown, not even its length.
        const QString question = QStringLiteral("User Name: ") + user->userName + QLatin1Char('\r')
            + QStringLiteral("Password: ********") + QLatin1Char('\r')
            + QStringLiteral("Are you sure you want to Delete this user?");
        if (!msg::askYesNo(question, kTitle))
            return Outcome::Declined;
        // The user as found for the question: one another user has renamed
        // or deleted since is not deleted.
        const records::Loaded found = shown.isEmpty() ? user->loaded : shown;
        bool changed = false;
        bool last = false;
        {
            db::Transaction t(db::CompanyDatabase);
            changed = !records::StillLoaded(found, user->userId);
            // Counted again because the question may stand open for long: with two users at first
            // and one deleted elsewhere meanwhile, this count is 1 and the delete is refused.
            last = !changed && userCount() <= 1;
            if (!changed && !last) {
                db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Users WHERE UserID = ?"), {user->userId});
                t.commit();
            }
        }
        if (changed) {
            msg::show(records::ChangedText(found), msg::Buttons::Ok, msg::Icon::Critical);
            return Outcome::Failed;
        }
        if (last) {
            info(lastUser);
            return Outcome::LastUser;
        }
    } catch (const std::exception& err) {
        msg::standardError(err);
        return Outcome::Failed;
    }
    info(QStringLiteral("User deleted."));
    return Outcome::Done;
}

qint64 userCount()
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM Users")).toLongLong();
}

bool mayCloseAfterCreation()
{
    try {
        if (userCount() > 0)
            return true;
    } catch (const std::exception& err) {
        msg::standardError(err);
        return true;
    }
    info(kAddAUserFirst);
    return false;
}

QList<LoginLine> loginLog()
{
    QList<LoginLine> lines;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT Login.LoginNo, Login.UserID, Users.UserName, Login.LoginTime, Login.LogOut, Login.Date "
                       "FROM Login JOIN Users ON Login.UserID = Users.UserID ORDER BY Login.rowid"));
    while (q.next()) {
        // An empty stored value shows as an empty cell.
        lines.append(LoginLine{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    }
    return lines;
}

void setOnClosedAfterCreation(std::function<void()> hook)
{
    closedHook() = std::move(hook);
}

// The order matters: the company is closed and the session marked as signed out before the hook
// runs, so the shell sees the final state. settleFirstUser comes last and is not reached if the
// hook throws.
void closedAfterCreation()
{
    worktables::closeCompany();
    shared::SignedIn = false;
    try {
        companies::clearPrintRows();
    } catch (const std::exception& e) {
        // A failure to clear the print rows is shown but does not stop the closing; the hook and
        // the last step still run.
        msg::standardError(e);
    }
    if (closedHook())
        closedHook()();
    // The new company is whole once it has its first user.
    companycreation::settleFirstUser();
}

} // namespace users
