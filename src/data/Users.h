#pragma once
// The company's users (the people who may sign in) and the sign-in log.
// Passwords are kept only as salted hashes; nothing here hands a stored
// password back to a window.

#include "data/LoadedRecord.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace users {

// A salted hash of the password (libsodium's password-hash string).
QString hashPassword(const QString& password);
// True when the password matches the stored hash. An empty or malformed
// stored value never matches.
bool verifyPassword(const QString& storedHash, const QString& password);

// The check of a password typed to prove who one is (signing in, deleting a
// company), for the user found by name. Without a usable stored hash (no such
// user, no password stored, a malformed value) the password is verified
// against dummyHash() and refused, so that an unknown name takes the time of
// a known one and the answer does not tell which names exist.
bool verifyTypedPassword(const std::optional<QString>& storedHash, const QString& password);

// A real password hash of a random password, made once at first use with the
// parameters of every stored hash, so that verifying against it costs the same.
QString dummyHash();

// Called with the hash each password verification runs against (tests count
// the verifications here); an empty function removes the hook.
void setOnVerify(std::function<void(const QString& hash)> hook);

// Title of the users window's boxes.
inline const QString kTitle = QStringLiteral("User's Information");

struct UserRow {
    qint64 userId = 0;
    QString userName;
    QString fullName;
    QString position;
    records::Loaded loaded; // the row as found: what a change or delete of it checks
};

// What the window typed.
struct UserEntry {
    QString userName;
    QString fullName;
    QString position;
    QString password;
    QString confirmPassword;
};

enum class Outcome {
    Done,             // stored / deleted
    MissingFields,    // "Fill up all the required fields."
    PasswordMismatch, // the confirmation differs
    NameInUse,        // another user has the name
    NotFound,         // no user of that name
    LastUser,         // the company's only user
    SignedInUser,     // the user signed in here
    Declined,         // the user answered No
    Failed,           // the database refused; the error box was shown
};

// The user ID the next new user is expected to get (largest plus 1, or 1).
// The stored ID is taken again when the row is inserted.
qint64 proposedUserId();

// The first user whose name equals the text, without regard to case.
std::optional<UserRow> findUser(const QString& userName);

// Adds a user, showing the window's messages. On success the new row's ID is
// written to newUserId.
Outcome addUser(const UserEntry& entry, qint64* newUserId = nullptr);

// Changes the user with that ID. foundName is the name as stored when the
// user was found, found the row as found (UserRow::loaded; empty: the name
// alone is checked): a user another user has renamed, changed or deleted
// since is refused ("This master has been changed or deleted by another
// user", Failed) and nothing is written. An empty password (with an empty
// confirmation) keeps the stored one.
Outcome updateUser(qint64 userId, const QString& foundName, const UserEntry& entry, const records::Loaded& found = {});

// Deletes the user whose name stands in the box, after asking. The user
// signed in here and the company's last user are never deleted; nor is one
// another user renamed or deleted while the question was asked, nor one
// changed since the window found it (shown: the row as the window found it,
// of the same user), refused as updateUser refuses, Failed.
Outcome deleteUser(const QString& userName, const records::Loaded& shown = {});
inline const QString kSignedInUser = QStringLiteral("You are signed in as this user: it cannot be deleted.");

// How many users the open company has.
qint64 userCount();

// The users window that company creation showed may close only once the
// company has a user: a company without one could never be signed in to.
// Without a user it shows "Add at least one user before closing this window."
// and returns false. When the users cannot be counted it shows the error and
// lets the window close, since no user could be added either.
bool mayCloseAfterCreation();
inline const QString kAddAUserFirst = QStringLiteral("Add at least one user before closing this window.");

// One line of the sign-in log.
struct LoginLine {
    QString loginNo;
    QString userId;
    QString userName;
    QString loginTime;
    QString logOut;
    QString date;
};
// Every recorded sign-in of a user that still exists, in the order recorded.
QList<LoginLine> loginLog();

// The users window was shown by company creation and is now closing: the
// company database is closed and the hook (the shell's) runs, which puts the
// menus into the company-closed state; the window then shows the sign-in.
void setOnClosedAfterCreation(std::function<void()> hook);
void closedAfterCreation();

} // namespace users
