#include "common/TestSupport.h"

#include "data/DbModule.h"
#include "data/Schema.h"
#include "data/SignInThrottle.h"
#include "data/Users.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/ReadTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <stdexcept>

namespace testing {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

MessageRecorder::MessageRecorder()
{
    msg::setResponder([this](const msg::Shown& s) {
        m_shown.append(s);
        if (m_onShown)
            m_onShown(s);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        switch (s.buttons) {
        case msg::Buttons::YesNo:
        case msg::Buttons::YesNoCancel: return msg::Answer::Yes;
        case msg::Buttons::RetryCancel: return msg::Answer::Retry;
        default: return msg::Answer::Ok;
        }
    });
}

MessageRecorder::~MessageRecorder()
{
    msg::setResponder({});
}

bool MessageRecorder::any(const QString& text) const
{
    for (const auto& s : m_shown)
        if (s.text.contains(text))
            return true;
    return false;
}

bool databaseFree(const QString& connection)
{
    return fileFree(db::filePath(connection));
}

bool companyFree()
{
    return databaseFree(db::CompanyDatabase);
}

TempEnvironment::TempEnvironment()
{
    // A connection used by a thread that did not open it is a fault of the
    // program, whichever thread Qt tells it on.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to the calling thread")));
    paths::setUserDataFolder(m_dir.path());
    paths::setProgramFolder(QStringLiteral(QUILLARY_BIN_DIR));
}

TempEnvironment::~TempEnvironment()
{
    db::close(db::CompanyDatabase);
    db::close(db::CompaniesDatabase);
    db::close(db::TargetCompanyDatabase);
    db::close(db::CakeConnection);
    paths::setUserDataFolder({});
    paths::setProgramFolder({});
    shared::CompanyFolder.clear();
    shared::TargetCompanyFolder.clear();
    shared::SignedIn = false;
}

TempCompany::TempCompany()
{
    const QString f = folder();
    QDir().mkpath(f);
    shared::CompanyFolder = f;
    db::open(db::CompanyDatabase, companyDatabasePath(), true);
    schema::createTemplateCompany(db::CompanyDatabase);
    OpenCompaniesDatabase();
}

TempCompany::~TempCompany() = default;

QString TempCompany::folder() const
{
    return path(QStringLiteral("Data 1"));
}

bool fileFree(const QString& path)
{
    // Under a write-ahead log another connection's read does not keep a
    // writer out; the program's own connections on the file are asked.
    const QString file = QFileInfo(path).absoluteFilePath();
    for (const QString& name : QSqlDatabase::connectionNames()) {
        // A name with '#' is a connection another thread opened for itself
        // (a checkpoint's, a background read's): only that thread may look
        // at it.
        if (name == QLatin1String("probe") || name.contains(QLatin1Char('#')) || !db::isOpen(name))
            continue;
        if (QFileInfo(db::filePath(name)).absoluteFilePath() == file && db::holdsRead(name))
            return false;
    }
    bool free = false;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        d.setDatabaseName(path);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (d.open()) {
            QSqlQuery q(d);
            free = q.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            if (free)
                q.exec(QStringLiteral("ROLLBACK"));
        }
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return free;
}

companyaccess::Credentials testUser()
{
    return {QStringLiteral("Tester"), QStringLiteral("Tester's pass 1")};
}

void addTestUser(const QString& folder)
{
    const QString c = QStringLiteral("testuser");
    db::open(c, paths::join(folder, kCompanyDbName));
    try {
        if (db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM Users WHERE UserName = ?"), {testUser().userName})
                .toLongLong()
            == 0)
            db::exec(c,
                QStringLiteral("INSERT INTO Users (UserID, UserName, UserFullName, UserPosition, Password) "
                               "VALUES ((SELECT COALESCE(MAX(UserID), 0) + 1 FROM Users), ?, 'Test User', 'Tester', ?)"),
                {testUser().userName, users::hashPassword(testUser().password)});
    } catch (...) {
        db::close(c);
        throw;
    }
    db::close(c);
}

companyaccess::Grant grantFor(const QString& folder)
{
    addTestUser(folder);
    signin::attemptThrottle().forgetAll();
    const companyaccess::Answer answer = companyaccess::check(folder, testUser());
    if (!answer.grant)
        throw std::runtime_error("the test user was not granted");
    return *answer.grant;
}

ThrottleHeld::ThrottleHeld(const QString& folder, const QString& userName)
{
    signin::AttemptThrottle& t = signin::attemptThrottle();
    t.setClock([] { return qint64(1000000); });
    const signin::Who who = signin::who(paths::join(folder, kCompanyDbName), userName);
    for (int i = 0; i <= signin::AttemptThrottle::kFreeFailures; ++i)
        t.recordFailure(who);
}

ThrottleHeld::~ThrottleHeld()
{
    signin::AttemptThrottle& t = signin::attemptThrottle();
    t.forgetAll();
    t.setClock({});
}

} // namespace testing
