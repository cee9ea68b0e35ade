#include "data/CompanyAccess.h"

#include "data/DbModule.h"
#include "data/SignIn.h"
#include "data/SignInThrottle.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/ProgramError.h"

#include <QFileInfo>

namespace companyaccess {

namespace {
QString canonicalDatabase(const QString& companyFolder)
{
    if (companyFolder.trimmed().isEmpty())
        return {};
    return QFileInfo(paths::join(companyFolder, kCompanyDbName)).canonicalFilePath();
}

// The database a restore puts in place in the folder: the file there, or
// where it goes when there is none.
QString restoredDatabase(const QString& companyFolder)
{
    const QString database = canonicalDatabase(companyFolder);
    if (!database.isEmpty() || companyFolder.trimmed().isEmpty())
        return database;
    const QString folder = QFileInfo(companyFolder).canonicalFilePath();
    if (folder.isEmpty() || QFileInfo(paths::join(folder, kCompanyDbName)).isSymLink())
        return {};
    return paths::join(folder, kCompanyDbName);
}

// SQLite's answers for a file that is no company's database to read: a file
// that is not a database, a damaged one, one without the Users table.
bool unreadable(const db::SqlError& e)
{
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
    if (const qint64 wait = throttle.remainingMs(who); wait > 0) {
        answer.verdict = Verdict::Waiting;
        answer.waitMs = wait;
        return answer;
    }
    const QString database = canonicalDatabase(companyFolder);
    if (database.isEmpty() || !QFileInfo(database).isFile())
        throw ProgramError(QStringLiteral("CompanyAccess.check"),
            QStringLiteral("The company database '%1' does not exist.")
                .arg(paths::join(companyFolder, kCompanyDbName)),
            53);
    const std::optional<double> user = signin::checkCredentials(database, credentials.userName, credentials.password);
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

Answer checkForRestore(const QString& companyFolder, const Credentials& credentials)
{
    const QString database = restoredDatabase(companyFolder);
    const bool missing = !database.isEmpty() && !QFileInfo::exists(database) && QFileInfo(companyFolder).isDir();
    // check() answers a try during the throttle's wait before it reads.
    try {
        return check(companyFolder, credentials);
    } catch (const ProgramError&) {
        if (!missing)
            throw;
    } catch (const db::SqlError& e) {
        if (database.isEmpty() || !unreadable(e))
            throw;
    }
    Grant grant(database, 0);
    grant.m_backupProof = credentials;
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
    const signin::Who who = signin::who(grant.m_databaseFile, grant.m_backupProof->userName);
    if (!throttle.mayTry(who))
        throw ProgramError(source, signin::waitText(throttle.remainingMs(who)));
    if (!signin::checkCredentials(unpackedDatabase, grant.m_backupProof->userName, grant.m_backupProof->password)) {
        throttle.recordFailure(who);
        throw ProgramError(source, signin::kAccessDenied);
    }
    throttle.recordSuccess(who);
}

QString refusalText(const Answer& answer)
{
    if (answer.verdict == Verdict::Waiting)
        return signin::waitText(answer.waitMs);
    return signin::kAccessDenied;
}

bool Grant::covers(const QString& companyFolder) const
{
    return !m_backupProof && !m_databaseFile.isEmpty() && canonicalDatabase(companyFolder) == m_databaseFile;
}

bool Grant::coversRestore(const QString& companyFolder) const
{
    if (!m_backupProof)
        return covers(companyFolder);
    return !m_databaseFile.isEmpty() && restoredDatabase(companyFolder) == m_databaseFile;
}

void require(const Grant& grant, const QString& companyFolder, const QString& source)
{
    if (!grant.covers(companyFolder))
        throw ProgramError(source, signin::kAccessDenied);
}

void requireRestore(const Grant& grant, const QString& companyFolder, const QString& source)
{
    if (!grant.coversRestore(companyFolder))
        throw ProgramError(source, signin::kAccessDenied);
}

} // namespace companyaccess
