#pragma once
// Signing in to a company: the user name and password are checked against the
// company's Users through a short-lived connection of its own; only when the
// password is accepted is the company database opened, upgraded, the sign-in
// recorded in Login and the current user and session set. Refusal or any
// failure leaves nothing open and no shared value changed.
//
// The slow part (the password's hash, slow on purpose, and the upgrade) may
// run off the GUI thread (SignIn::check, through connections of its own);
// the rest (SignIn::finish) opens the company on the GUI thread.

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace signin {

// Title of the sign-in window's boxes.
inline const QString kTitle = QStringLiteral("Login");
inline const QString kAccessDenied = QStringLiteral("Access Denied.");

// What the shell needs after a successful sign-in.
struct SignInResult {
    double userId = 0;
    qint64 loginNo = 0;
    int companyId = 1;       // the company's record in the company list
    qint64 sessionId = 0;
    QString sessionName;
    QString companyName;     // empty when the column holds no value
    QString city;
    QString yearStart;       // "dd-MM-yyyy", empty when the column holds no value
    QString yearEnd;
    QString captionSuffix;   // what the main window's caption gets after its own text
    QString identityNote;    // set when the database carried another company's identity
};

// The main window's caption after a sign-in: its current caption (the program
// file's name) followed by " [Company Name: <name>, <city>] Session: <session>
// [From <start> to <end>]".
QString mainCaption(const QString& currentCaption, const SignInResult& result);
QString captionSuffix(const QString& companyName, const QString& city, const QString& sessionName,
    const QString& yearStart, const QString& yearEnd);

// The clock texts of the sign-in window, which the Login row records.
QString dateText(const QDate& date);  // "May 29, 2014"
QString timeText(const QTime& time);  // "03:05:09 PM"

// The shell's reaction to a successful sign-in (caption, company-open menus).
void setOnSignedIn(std::function<void(const SignInResult&)> hook);

// The company's name or city was changed while a user is signed in (Company
// Information): the caption hook hears the main window's caption suffix at
// once, written from the sign-in's session and year and the new name and
// city. Nothing is heard while nobody is signed in.
void companyDetailsChanged(const QString& companyName, const QString& city);
void setOnCaptionChanged(std::function<void(const QString& captionSuffix)> hook);
// The end of the program when nobody signed in in time. Without a hook the
// application's event loop is asked to quit.
void setOnTimeUp(std::function<void()> hook);
void timeUp();

// The UserID of the user with that name (without regard to case) and
// password in the company database at databasePath, read through a
// short-lived connection of its own; nothing when the name is unknown or the
// password wrong. Every answer goes through one password verification, an
// unknown name against the dummy hash. Throws db::SqlError.
std::optional<double> checkCredentials(const QString& databasePath, const QString& userName, const QString& password);

// What the slow part of a sign-in found.
struct Checked {
    std::optional<double> userId; // nothing: unknown user or wrong password
    bool sweep = false;    // work rows a killed run left in the file are to be emptied
    bool upgraded = false; // the file has been upgraded
};

class SignIn {
public:
    // Works on the company database of the folder (normally CompanyFolder).
    explicit SignIn(const QString& companyFolder);

    // The number the next sign-in is expected to get (largest LoginNo plus 1,
    // or 1), read through a short-lived connection. Throws db::SqlError.
    qint64 proposedLoginNumber() const;

    enum class Outcome {
        SignedIn, // recorded; shared values set; the hook has run
        Refused,  // unknown user or wrong password: nothing opened or written
        Failed,   // a step failed (box shown): nothing of the company open, nothing recorded
    };

    struct Attempt {
        QString userName;   // as typed, not trimmed
        QString password;
        // The company's record in the company list, as the company list
        // window chose it; the sign-in takes the record that names the
        // folder (this one when it does), 0 to find it by the folder alone.
        int companyId = 0;
        QString loginTime;  // the clock's texts at the moment of OK
        QString loginDate;
    };

    // Runs the whole sign-in. Does not show the refusal box: the window does.
    Outcome signIn(const Attempt& attempt);

    // The slow part, on any thread: the password checked (checkCredentials)
    // and, once it is accepted, the file upgraded through a connection of
    // its own, the company list's Voucher copy through one on
    // companiesPath (none when empty). Opens nothing that stays open and
    // changes no shared value; boxes go through msg (held off the GUI
    // thread). Throws db::SqlError when the password cannot be checked.
    static Checked check(const QString& databasePath, const QString& companiesPath, const QString& userName,
        const QString& password);
    // The rest, on the GUI thread, with what check() found (refused when it
    // found no user): the company opened (upgraded here when check() could
    // not), the sign-in recorded, the shared values set.
    Outcome finish(const Attempt& attempt, const Checked& checked);
    QString databasePath() const { return m_databasePath; }

    const SignInResult& result() const { return m_result; }
    // True when the last attempt got past the password check.
    bool passwordAccepted() const { return m_passwordAccepted; }

private:
    QString m_companyFolder;
    QString m_databasePath;
    bool m_passwordAccepted = false;
    SignInResult m_result;
};

} // namespace signin
