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
// check() and checkForRestore() make a Grant.
//
// A company whose database (or whose whole folder) is missing or cannot be
// read has no Users to show a user of. A restore over it is let in on a grant
// still to be proven: once the backup is unpacked and checked, before it takes
// the database's place, the credentials are checked against the Users of the
// backup, so the restorer shows they are a user of the data they put back,
// and the backup must be one of that same company: the identity it carries
// (companyidentity) must be the one of every record of the company list that
// names the folder, and the one the old database still shows when its own
// Company row can be read. No other operation takes such a grant.

#include <QString>
#include <QStringList>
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
    // same file, whatever way its folder is written) and proven there.
    bool covers(const QString& companyFolder) const;
    // True when the grant lets a restore replace the database of the company
    // folder: one that covers it, or one for it still to be proven by the
    // backup.
    bool coversRestore(const QString& companyFolder) const;
    // Set when the credentials are still to be checked against the Users of
    // the backup a restore puts in place.
    bool toBeProvenByBackup() const { return m_backupProof.has_value(); }
    // The user whose credentials were given (0 while to be proven).
    double userId() const { return m_userId; }

private:
    friend Answer check(const QString&, const Credentials&);
    friend Answer checkForRestore(const QString&, const Credentials&);
    friend void proveWithBackup(const Grant&, const QString&, const QString&);
    friend void proveSameCompany(const Grant&, const QString&, const QString&, const QString&);
    Grant(QString databaseFile, double userId) : m_databaseFile(std::move(databaseFile)), m_userId(userId) {}

    QString m_databaseFile;  // canonical path
    double m_userId = 0;
    std::optional<Credentials> m_backupProof;
    // While to be proven: the identities the backup must carry (those of the
    // company list's records of the folder and of the old database).
    QStringList m_identities;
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
    QString note;                // what happened to the count of tries (signin::unreadableText), if anything
};

// Checks the credentials against the company database in the folder. A try
// during the throttle's wait is not checked; a refusal counts as a failed
// try, a grant starts the count again. Throws (nothing counted) when the
// database is missing or cannot be read for the check: ProgramError for a
// missing file, db::SqlError otherwise. The throttle's count is kept with the
// company; when it cannot be read or written the check throws too.
Answer check(const QString& companyFolder, const Credentials& credentials);

// The check of a user for a restore over the company in the folder: check()
// while its database can be read; when the database is missing or cannot be
// read as a company's (not a database, damaged, no Users), a grant still to be
// proven by the backup (see above), unless during the throttle's wait. Throws
// as check() does for a database that cannot be read for a while (locked,
// being replaced).
Answer checkForRestore(const QString& companyFolder, const Credentials& credentials);

// For a grant still to be proven: checks its credentials against the Users
// of the database file (the unpacked backup), counted in the throttle as
// check() counts. Throws ProgramError (named after source) with "Access
// Denied." or the throttle's wait unless they are a user's there. A grant
// already proven passes as it is.
void proveWithBackup(const Grant& grant, const QString& unpackedDatabase, const QString& source);

// For a grant still to be proven: throws ProgramError (named after source,
// the words saying why) unless the unpacked backup carries the identity of the
// company it replaces (see above). A grant already proven passes as it is.
inline constexpr long kNotThisCompany = 3051;
void proveSameCompany(const Grant& grant, const QString& unpackedDatabase, const QString& backupFile,
    const QString& source);

// What a window shows for an answer that is no grant: "Access Denied." or the
// throttle's wait.
QString refusalText(const Answer& answer);

// Throws ProgramError ("Access Denied.", named after source) unless the grant
// is for the company folder (covers it; for a restore, coversRestore).
void require(const Grant& grant, const QString& companyFolder, const QString& source);
void requireRestore(const Grant& grant, const QString& companyFolder, const QString& source);

} // namespace companyaccess
