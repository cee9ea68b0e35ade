#pragma once
// The user name and password of a company, asked before anything of it is
// read, copied or replaced while no company is open: its masters copied into
// a new company, a backup of it, a restore over it, its next financial year,
// its deletion. The check is the sign-in's own (the company's Users through a
// short-lived connection, one password verification for every answer), and
// its tries count with the sign-in window's in the one throttle.
//
// A successful check gives a Grant for that company's database. The
// operations take a Grant and refuse one that is not for the company they
// work on, so none of them runs for a company whose user was not shown. Only
// check() makes a Grant.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace companyaccess {

struct Credentials {
    QString userName;  // as typed, without regard to case
    QString password;
};

struct Answer;

class Grant {
public:
    // True when the grant is for the database of the company folder (the
    // same file, whatever way its folder is written).
    bool covers(const QString& companyFolder) const;
    // The user whose credentials were given.
    double userId() const { return m_userId; }

private:
    friend Answer check(const QString&, const Credentials&);
    Grant(QString databaseFile, double userId) : m_databaseFile(std::move(databaseFile)), m_userId(userId) {}

    QString m_databaseFile;  // canonical path
    double m_userId = 0;
};

enum class Verdict {
    Granted,
    Refused,  // unknown user or wrong password
    Waiting,  // tried during the throttle's wait: not checked
};

struct Answer {
    Verdict verdict = Verdict::Refused;
    std::optional<Grant> grant;  // set when Granted
    qint64 waitMs = 0;           // Waiting: the wait still to go
};

// Checks the credentials against the company database in the folder. A try
// during the throttle's wait is not checked; a refusal counts as a failed
// try, a grant starts the count again. Throws (nothing counted) when the
// database is missing or cannot be read for the check: ProgramError for a
// missing file, db::SqlError otherwise. The throttle's count is kept in the
// company list; when it cannot be read or written the check throws too.
Answer check(const QString& companyFolder, const Credentials& credentials);

// What a window shows for an answer that is no grant: "Access Denied." or the
// throttle's wait.
QString refusalText(const Answer& answer);

// Throws ProgramError ("Access Denied.", named after source) unless the grant
// is for the company folder.
void require(const Grant& grant, const QString& companyFolder, const QString& source);

} // namespace companyaccess
