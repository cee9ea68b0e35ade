/*
 * Decides whether a user may act on a company and hands out the Grant that later operations must
 * show. check() asks the throttle, finds the database, verifies the credentials and records the
 * outcome. checkForRestore() wraps it: for a missing or unreadable database it makes a Grant that
 * keeps the credentials and the identities expected, which proveWithBackup and proveSameCompany
 * then hold against the unpacked backup. A Grant is tied to one database path, and covers and
 * coversRestore compare that path with the folder they are given.
 */
#include "data/CompanyAccess.h"

#include "data/CompanyIdentity.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "data/SignIn.h"
#include "data/SignInThrottle.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramError.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace companyaccess {

namespace {
// canonicalFilePath resolves symbolic links and gives an empty string for a file that is not
// there, so an empty result means either no folder or no database.
QString canonicalDatabase(const QString& companyFolder)
{
    if (companyFolder.trimmed().isEmpty())
        return {};
    return QFileInfo(paths::join(companyFolder, kCompanyDbName)).canonicalFilePath();
}

// The database a restore puts in place in the folder: the file there, or
// where it goes when there is none (in a folder made again when it is gone).
QString restoredDatabase(const QString& companyFolder)
{
    const QString database = canonicalDatabase(companyFolder);
    if (!database.isEmpty() || companyFolder.trimmed().isEmpty())
        return database;
    const QString folder = datafolder::canonicalFolder(companyFolder);
    // A working link would have been resolved by canonicalDatabase, so one found here leads
    // nowhere. The empty result leaves the restore no place to write to.
    if (folder.isEmpty() || QFileInfo(paths::join(folder, kCompanyDbName)).isSymLink())
        return {};
    return paths::join(folder, kCompanyDbName);
}

// SQLite's answers for a file that is no company's database to read: a file
// that is not a database, a damaged one, one without the Users table.
bool unreadable(const db::SqlError& e)
{
    // The low byte of an SQLite code is its primary code. Extended codes, from 256 up, are turned
    // away even when that byte matches: 267 has the low byte 11 but does not count. A busy or
    // locked database is not among the three either.
    constexpr long kError = 1, kCorrupt = 11, kNotADatabase = 26;
    const long code = e.number() & 0xff;
    return e.number() < 256 && (code == kError || code == kCorrupt || code == kNotADatabase);
}
} // namespace

Answer check(const QString& companyFolder, const Credentials& credentials)
{
    Answer answer;
    signin::AttemptThrottle& throttle = signin::attemptThrottle();
    const signin::Who who = signin::who(paths::join(companyFolder, kCompanyDbName), credentials.userName);
    // Asked before the file is looked for, so the wait holds for a missing database too. The note
    // goes into the answer before the wait is tested and so stays with a refusal or a grant as
    // well.
    if (const qint64 wait = throttle.remainingMs(who, &answer.note); wait > 0) {
        answer.verdict = Verdict::Waiting;
        answer.waitMs = wait;
        return answer;
    }
    const QString database = canonicalDatabase(companyFolder);
    // checkForRestore tells this case by its type: a ProgramError leads to its missing test, a
    // db::SqlError to unreadable().
    if (database.isEmpty() || !QFileInfo(database).isFile())
        throw ProgramError(QStringLiteral("CompanyAccess.check"),
            QStringLiteral("The company database '%1' does not exist.")
                .arg(paths::join(companyFolder, kCompanyDbName)),
            53);
    const std::optional<double> user = signin::checkCredentials(database, credentials.userName, credentials.password);
    // Only an empty optional is a refusal; the id itself is not tested, so a user with id 0
    // passes.
    if (!user) {
        throttle.recordFailure(who);
        answer.verdict = Verdict::Refused;
        return answer;
    }
    throttle.recordSuccess(who);
    answer.verdict = Verdict::Granted;
    answer.grant = Grant(database, *user);
    return answer;
}

namespace {
// SQLite removes the log and shared-memory files beside a database it cannot
// read when it closes it. While a restore looks at such a file, second
// names hold them; they go back to their names unless SQLite could read the
// file (and so dealt with them as its own).
class SideFilesHeld {
public:
    explicit SideFilesHeld(const QString& database) : m_database(database)
    {
        for (const QString& suffix : privatefiles::sideFileSuffixes()) {
            const QString side = database + suffix;
            const QString held = side + QStringLiteral(".held");
            if (database.isEmpty() || !QFileInfo(side).isFile())
                continue;
            // link() fails when the new name exists, so a .held name left from an earlier run has
            // to go first.
            QFile::remove(held);
            // A hard link gives the same file a second name, so its content outlives the removal
            // of the first without being copied. Only suffixes linked here are remembered, and the
            // destructor touches no others.
            if (::link(QFile::encodeName(side).constData(), QFile::encodeName(held).constData()) == 0)
                m_suffixes << suffix;
        }
    }
    ~SideFilesHeld()
    {
        for (const QString& suffix : m_suffixes) {
            const QString side = m_database + suffix;
            const QString held = side + QStringLiteral(".held");
            // A side file still under its own name is kept, and only the second name is dropped.
            // The same happens without putBack(), which includes leaving checkForRestore by an
            // exception.
            if (m_putBack && !QFileInfo::exists(side))
                ::rename(QFile::encodeName(held).constData(), QFile::encodeName(side).constData());
            else
                QFile::remove(held);
        }
    }
    void putBack() { m_putBack = true; }

private:
    QString m_database;
    QStringList m_suffixes;
    bool m_putBack = false;
};
} // namespace

Answer checkForRestore(const QString& companyFolder, const Credentials& credentials)
{
    const QString database = restoredDatabase(companyFolder);
    // Must exist before check() can open the database: what SQLite removes on closing cannot be
    // held afterwards.
    SideFilesHeld sideFiles(database);
    // True when the file is absent from a folder that is there, or the whole folder is gone. A
    // path that is something other than a folder does not count, nor does a place restoredDatabase
    // turned down.
    const bool missing = !database.isEmpty() && !QFileInfo::exists(database)
        && (QFileInfo(companyFolder).isDir() || !QFileInfo::exists(companyFolder));
    // check() answers a try during the throttle's wait before it reads.
    try {
        // A refusal or a wait is returned as it stands; only an exception can lead to the grant
        // below.
        return check(companyFolder, credentials);
    } catch (const ProgramError&) {
        if (!missing)
            throw;
    } catch (const db::SqlError& e) {
        // A passing trouble such as a lock is thrown on, so it cannot turn into a grant to be
        // proven by a backup.
        if (database.isEmpty() || !unreadable(e))
            throw;
    }
    // Only sets a flag. The files go back when sideFiles is destroyed on return, after ofFile
    // below has looked at the old database too.
    sideFiles.putBack();
    Grant grant(database, 0);
    grant.m_backupProof = credentials;
    // The company the backup must be of: its records in the list, and what
    // the old file still shows of itself.
    grant.m_identities = companyidentity::ofListedFolder(companiesDatabasePath(), companyFolder);
    // When the list gives nothing, the old file's identity is not added: the set stays empty and
    // proveSameCompany refuses, so the file alone cannot vouch for a backup.
    if (!grant.m_identities.isEmpty() && QFileInfo::exists(database)) {
        const QString own = companyidentity::ofFile(database);
        // An empty entry would make proveSameCompany refuse every backup, so a file that shows no
        // identity adds none.
        if (!own.isEmpty())
            grant.m_identities << own;
    }
    Answer answer;
    answer.verdict = Verdict::Granted;
    answer.grant = std::move(grant);
    return answer;
}

void proveWithBackup(const Grant& grant, const QString& unpackedDatabase, const QString& source)
{
    if (!grant.m_backupProof)
        return;
    signin::AttemptThrottle& throttle = signin::attemptThrottle();
    // Named by the database to be replaced, not by the unpacked copy, so failed tries count
    // against the company being restored.
    const signin::Who who = signin::who(grant.m_databaseFile, grant.m_backupProof->userName);
    QString note;
    if (const qint64 wait = throttle.remainingMs(who, &note); wait > 0)
        throw ProgramError(source, signin::waitText(wait, note));
    if (!signin::checkCredentials(unpackedDatabase, grant.m_backupProof->userName, grant.m_backupProof->password)) {
        throttle.recordFailure(who);
        throw ProgramError(source, signin::kAccessDenied);
    }
    throttle.recordSuccess(who);
}

void proveSameCompany(const Grant& grant, const QString& unpackedDatabase, const QString& backupFile,
    const QString& source)
{
    if (!grant.m_backupProof)
        return;
    const QString carried = companyidentity::ofFile(unpackedDatabase);
    QString why;
    // The first reason that applies is the one reported. One listed record without an identity is
    // enough to refuse, and every entry must equal the one carried: with A carried, {A, A} counts
    // 2 of 2 and passes, {A, B} counts 1 of 2 and is refused.
    if (grant.m_identities.isEmpty() || grant.m_identities.contains(QString()))
        why = QStringLiteral("the company list holds no identity of this company (it was not signed in to since "
                             "companies carry one), so no backup can be shown to be its own");
    else if (carried.isEmpty())
        why = QStringLiteral("the backup carries no identity of a company (it was made before backups carried one)");
    else if (grant.m_identities.count(carried) != grant.m_identities.size())
        why = QStringLiteral("the backup is one of another company");
    if (why.isEmpty())
        return;
    throw ProgramError(source,
        QStringLiteral("The database of the company in %1 cannot be read, so no user of it can be shown, and a "
                       "backup is restored over it only when it is one of this same company: %2. The backup %3 "
                       "was not restored and nothing was changed. A backup of another company, or one too old to "
                       "carry the identity, can be restored over a new company (Company > New).")
            .arg(QFileInfo(grant.m_databaseFile).path(), why, backupFile),
        kNotThisCompany);
}

QString refusalText(const Answer& answer)
{
    if (answer.verdict == Verdict::Waiting)
        return signin::waitText(answer.waitMs, answer.note);
    // An unknown user and a wrong password get the same words, so the text does not tell which it
    // was.
    return signin::kAccessDenied;
}

bool Grant::covers(const QString& companyFolder) const
{
    // The path is looked up afresh on each call, so a grant stops covering once the database is
    // gone. The empty test keeps two missing paths from matching each other.
    return !m_backupProof && !m_databaseFile.isEmpty() && canonicalDatabase(companyFolder) == m_databaseFile;
}

bool Grant::coversRestore(const QString& companyFolder) const
{
    if (!m_backupProof)
        return covers(companyFolder);
    // Uses the function that gave checkForRestore its path, since canonicalDatabase would give
    // nothing for a database that is not there yet.
    return !m_databaseFile.isEmpty() && restoredDatabase(companyFolder) == m_databaseFile;
}

void require(const Grant& grant, const QString& companyFolder, const QString& source)
{
    if (!grant.covers(companyFolder))
        throw ProgramError(source, signin::kAccessDenied);
}

// Lets through a grant still to be proven, which require() always turns away; it belongs only
// before a restore that goes on to both proofs.
void requireRestore(const Grant& grant, const QString& companyFolder, const QString& source)
{
    if (!grant.coversRestore(companyFolder))
        throw ProgramError(source, signin::kAccessDenied);
}

} // namespace companyaccess
