#include "data/SignIn.h"

#include "data/DbModule.h"
#include "data/CompanyIdentity.h"
#include "data/SchemaUpgrade.h"
#include "data/Users.h"
#include "data/WorkTables.h"
#include "platform/BackgroundRead.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QLocale>

#include <atomic>

namespace signin {

namespace {

// The last sign-in of the run, for the caption written again on a rename.
SignInResult& lastSignIn()
{
    static SignInResult r;
    return r;
}

std::function<void(const QString&)>& captionHook()
{
    static std::function<void(const QString&)> h;
    return h;
}

std::function<void(const SignInResult&)>& signedInHook()
{
    static std::function<void(const SignInResult&)> hook;
    return hook;
}

std::function<void()>& timeUpHook()
{
    static std::function<void()> hook;
    return hook;
}

// A connection of its own on the company database, closed when it goes out
// of scope, so that nothing of the company stays open after a check. Each
// has a name of its own: a check may run on a worker while another is made.
class CheckConnection {
public:
    explicit CheckConnection(const QString& path)
    {
        static std::atomic<quint64> serial{0};
        m_name = QStringLiteral("SignInCheck-") + QString::number(++serial);
        db::open(m_name, path);
    }
    ~CheckConnection() { db::close(m_name); }
    CheckConnection(const CheckConnection&) = delete;
    CheckConnection& operator=(const CheckConnection&) = delete;
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

db::SqlError noCurrentRecord()
{
    return db::SqlError(3021, QStringLiteral("No current record."));
}

// A stored date ("yyyy-MM-dd") as the caption shows it; nothing for no value.
QString captionDate(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    const QString text = stored.toString();
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : text;
}
} // namespace

QString captionSuffix(const QString& companyName, const QString& city, const QString& sessionName,
    const QString& yearStart, const QString& yearEnd)
{
    return QStringLiteral(" [Company Name: ") + companyName + QStringLiteral(", ") + city
        + QStringLiteral("] Session: ") + sessionName + QStringLiteral(" [From ") + yearStart
        + QStringLiteral(" to ") + yearEnd + QStringLiteral("]");
}

QString mainCaption(const QString& currentCaption, const SignInResult& result)
{
    return currentCaption + result.captionSuffix;
}

QString dateText(const QDate& date)
{
    return QLocale::c().toString(date, QStringLiteral("MMMM dd, yyyy"));
}

QString timeText(const QTime& time)
{
    return QLocale::c().toString(time, QStringLiteral("hh:mm:ss AP"));
}

void setOnSignedIn(std::function<void(const SignInResult&)> hook)
{
    signedInHook() = std::move(hook);
}

void companyDetailsChanged(const QString& companyName, const QString& city)
{
    if (!shared::SignedIn)
        return;
    SignInResult& r = lastSignIn();
    r.companyName = companyName;
    r.city = city;
    r.captionSuffix = captionSuffix(r.companyName, r.city, r.sessionName, r.yearStart, r.yearEnd);
    if (captionHook())
        captionHook()(r.captionSuffix);
}

void setOnCaptionChanged(std::function<void(const QString& captionSuffix)> hook)
{
    captionHook() = std::move(hook);
}

void setOnTimeUp(std::function<void()> hook)
{
    timeUpHook() = std::move(hook);
}

void timeUp()
{
    if (timeUpHook())
        timeUpHook()();
    else
        QCoreApplication::quit();
}

std::optional<double> checkCredentials(const QString& databasePath, const QString& userName, const QString& password)
{
    std::optional<QString> stored;
    double userId = 0;
    {
        CheckConnection c(databasePath);
        QSqlQuery q = db::exec(c.name(),
            QStringLiteral("SELECT UserID, Password FROM Users WHERE UserName = ? COLLATE NOCASE "
                           "ORDER BY UserID LIMIT 1"),
            {userName});
        if (q.next()) {
            userId = q.value(0).toDouble();
            if (!q.value(1).isNull())
                stored = q.value(1).toString();
        }
    }
    // The connection is closed before the slow part.
    if (!users::verifyTypedPassword(stored, password))
        return std::nullopt;
    return userId;
}

SignIn::SignIn(const QString& companyFolder)
    : m_companyFolder(companyFolder), m_databasePath(paths::join(companyFolder, kCompanyDbName))
{
}

qint64 SignIn::proposedLoginNumber() const
{
    CheckConnection c(m_databasePath);
    return db::proposedKey(c.name(), QStringLiteral("Login"), QStringLiteral("LoginNo"));
}

SignIn::Outcome SignIn::signIn(const Attempt& a)
{
    m_passwordAccepted = false;
    Checked checked;
    // The password is checked before anything of the company is opened.
    try {
        checked = check(m_databasePath,
            db::isOpen(db::CompaniesDatabase) ? db::filePath(db::CompaniesDatabase) : QString(), a.userName,
            a.password);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return Outcome::Failed;
    }
    return finish(a, checked);
}

Checked SignIn::check(
    const QString& databasePath, const QString& companiesPath, const QString& userName, const QString& password)
{
    Checked checked;
    checked.userId = checkCredentials(databasePath, userName, password);
    if (!checked.userId)
        return checked;
    // Whether a killed run left work rows is told before this program opens
    // the file.
    try {
        checked.sweep = worktables::leftByEarlierRun(databasePath);
    } catch (const std::exception&) {
        // The opening on the GUI thread says what is wrong with the file.
        return checked;
    }
    // The upgrade through connections of this thread's own, standing in for
    // the company's and the company list's.
    std::optional<db::ThreadConnection> company;
    std::optional<db::ThreadConnection> companies;
    try {
        company.emplace(db::CompanyDatabase, databasePath);
        if (!companiesPath.isEmpty())
            companies.emplace(db::CompaniesDatabase, companiesPath);
    } catch (const std::exception&) {
        return checked; // upgraded, if the file opens, on the GUI thread
    }
    schemaupgrade::UpgradeDatabase(db::CompanyDatabase);
    checked.upgraded = true;
    return checked;
}

SignIn::Outcome SignIn::finish(const Attempt& a, const Checked& checked)
{
    m_passwordAccepted = false;
    SignInResult r;
    r.companyId = a.companyId;
    if (!checked.userId)
        return Outcome::Refused;
    r.userId = *checked.userId;
    m_passwordAccepted = true;

    // Work rows a killed run left in the file are emptied once it is open
    // (on the checkpoint thread: a million rows take a while).
    try {
        db::open(db::CompanyDatabase, m_databasePath);
        if (checked.sweep)
            worktables::emptyLater(db::CompanyDatabase, worktables::companyTables());
    } catch (const std::exception& e) {
        msg::standardError(e);
        return Outcome::Failed;
    }

    if (!checked.upgraded)
        schemaupgrade::UpgradeDatabase(db::CompanyDatabase);
    // The company's identity, in its database and its record of the list (a
    // company made before identities gets one now), the record being the
    // one that names this folder, whatever number the window passed; a
    // failure leaves it to the next sign-in.
    try {
        if (db::isOpen(db::CompaniesDatabase)) {
            if (const qint64 listed = companyidentity::recordOfFolder(m_companyFolder, a.companyId); listed > 0) {
                r.companyId = int(listed);
                if (companyidentity::settleAtSignIn(listed, db::CompanyDatabase)
                    == companyidentity::Settled::Restored)
                    r.identityNote = companyidentity::restoredNote(m_companyFolder);
            }
        }
    } catch (const std::exception&) {
    }

    // Everything is read first; the sign-in is recorded only when all of it is there.
    try {
        const QString c = db::CompanyDatabase;
        if (db::scalar(c, QStringLiteral("SELECT count(*) FROM Users WHERE UserID = ?"), {r.userId}).toLongLong() == 0)
            throw noCurrentRecord();
        {
            QSqlQuery s = db::exec(c,
                QStringLiteral("SELECT SessionID, SessionName FROM Session WHERE Active = 'Y' ORDER BY SessionID LIMIT 1"));
            if (!s.next()) {
                s = db::exec(c, QStringLiteral("SELECT SessionID, SessionName FROM Session ORDER BY SessionID LIMIT 1"));
                if (!s.next())
                    throw noCurrentRecord();
            }
            if (s.value(0).isNull() || s.value(1).isNull())
                throw db::SqlError(94, QStringLiteral("Invalid use of Null"));
            r.sessionId = s.value(0).toLongLong();
            r.sessionName = s.value(1).toString();
        }
        {
            QSqlQuery q = db::exec(c, QStringLiteral("SELECT CompanyName, City FROM Company ORDER BY rowid LIMIT 1"));
            if (!q.next())
                throw noCurrentRecord();
            r.companyName = q.value(0).toString();
            r.city = q.value(1).toString();
        }
        {
            QSqlQuery q = db::exec(c, QStringLiteral("SELECT StartDate, EndDate FROM FinancialYear ORDER BY rowid LIMIT 1"));
            if (!q.next())
                throw noCurrentRecord();
            r.yearStart = captionDate(q.value(0));
            r.yearEnd = captionDate(q.value(1));
        }
        r.captionSuffix = captionSuffix(r.companyName, r.city, r.sessionName, r.yearStart, r.yearEnd);

        db::Transaction t(c);
        r.loginNo = db::nextKey(c, QStringLiteral("Login"), QStringLiteral("LoginNo"));
        db::exec(c, QStringLiteral("INSERT INTO Login (LoginNo, UserID, LoginTime, Date) VALUES (?, ?, ?, ?)"),
            {r.loginNo, r.userId, a.loginTime, a.loginDate});
        t.commit();
    } catch (const std::exception& e) {
        msg::standardError(e);
        db::close(db::CompanyDatabase);
        return Outcome::Failed;
    }

    shared::CurrentUserID = r.userId;
    shared::CurrentLoginNo = r.loginNo;
    shared::CurrentCompanyID = r.companyId;
    shared::CurrentSessionID = r.sessionId;
    shared::CurrentSessionName = r.sessionName;
    shared::SignedIn = true;
    m_result = r;
    lastSignIn() = r;
    if (signedInHook())
        signedInHook()(m_result);
    return Outcome::SignedIn;
}

} // namespace signin
