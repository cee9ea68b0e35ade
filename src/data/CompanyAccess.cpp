#include "data/CompanyAccess.h"

#include "data/DbModule.h"
#include "data/SignIn.h"
#include "data/SignInThrottle.h"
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
} // namespace

Answer check(const QString& companyFolder, const Credentials& credentials)
{
    Answer answer;
    signin::AttemptThrottle& throttle = signin::attemptThrottle();
    if (const qint64 wait = throttle.remainingMs(); wait > 0) {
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
        throttle.recordFailure();
        answer.verdict = Verdict::Refused;
        return answer;
    }
    throttle.recordSuccess();
    answer.verdict = Verdict::Granted;
    answer.grant = Grant(database, *user);
    return answer;
}

QString refusalText(const Answer& answer)
{
    if (answer.verdict == Verdict::Waiting)
        return signin::waitText(answer.waitMs);
    return signin::kAccessDenied;
}

bool Grant::covers(const QString& companyFolder) const
{
    return !m_databaseFile.isEmpty() && canonicalDatabase(companyFolder) == m_databaseFile;
}

void require(const Grant& grant, const QString& companyFolder, const QString& source)
{
    if (!grant.covers(companyFolder))
        throw ProgramError(source, signin::kAccessDenied);
}

} // namespace companyaccess
