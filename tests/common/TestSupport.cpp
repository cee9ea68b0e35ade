/*
 * Gives tests a throwaway company and the helpers around it. TempEnvironment points the program's
 * folders at a temporary one and puts the shared state back afterwards; TempCompany creates a
 * database with one financial year and one session, and its destructor audits the books. A side
 * table keyed by the fixture's address carries the test that built it and the rows waived by
 * breaksOnPurpose to that audit, where failOnBreaches turns whatever is left into a test failure.
 * The remaining helpers answer message boxes, probe file locks and prepare sign-ins.
 */
#include "common/TestSupport.h"

#include "common/BooksAuditFixture.h"
#include "common/PendingWaivers.h"

#include "data/CaseFigures.h"
#include "data/DbModule.h"
#include "data/Schema.h"
#include "data/SignInThrottle.h"
#include "data/Users.h"
#include "data/WorkTables.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/ReadTransaction.h"
#include "yearend/YearChange.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <stdexcept>

namespace testing {

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failure here marks the test failed but returns from this helper only; the caller runs on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Each box is recorded first, then handed to the callback, and only then answered, so the callback
// already finds it in the list.
MessageRecorder::MessageRecorder()
{
    msg::setResponder([this](const msg::Shown& s) {
        m_shown.append(s);
        if (m_onShown)
            m_onShown(s);
        // Queued answers are used up in order, one a box. Once they run out, the defaults below
        // agree to whatever is asked.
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
    // The responder captured this object, so it must not outlive it.
    msg::setResponder({});
}

// Matches any part of a box's text, with case respected.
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

void execOnPrintouts(const QString& sql, const QVariantList& values)
{
    // Lives until the function returns, so the statement runs within its scope.
    const worktables::WritingWork writing(db::CompanyDatabase);
    db::exec(db::CompanyDatabase, sql, values);
}

// Needs the company open already: its path is read from the connection. The switch is set before
// the database is opened again, so that the new opening runs under it.
CompanyWithoutWorkFile::CompanyWithoutWorkFile()
{
    const QString path = db::filePath(db::CompanyDatabase);
    worktables::setWorkFilesMade(false);
    db::open(db::CompanyDatabase, path);
}

CompanyWithoutWorkFile::~CompanyWithoutWorkFile()
{
    worktables::setWorkFilesMade(true);
    // A test may have closed the company itself; then only the switch is put back.
    if (db::isOpen(db::CompanyDatabase))
        db::open(db::CompanyDatabase, db::filePath(db::CompanyDatabase));
}

TempEnvironment::TempEnvironment()
{
    // A connection used by a thread that did not open it is a fault of the
    // program, whichever thread Qt tells it on.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to the calling thread")));
    // From here on the program's user data goes into the temporary folder, while its program files
    // come from the build's own folder.
    paths::setUserDataFolder(m_dir.path());
    paths::setProgramFolder(QStringLiteral(QUILLARY_BIN_DIR));
}

TempEnvironment::~TempEnvironment()
{
    // m_dir is destroyed after this body, so the databases are closed before it goes.
    db::close(db::CompanyDatabase);
    db::close(db::CompaniesDatabase);
    db::close(db::TargetCompanyDatabase);
    db::close(db::CakeConnection);
    paths::setUserDataFolder({});
    paths::setProgramFolder({});
    // These are globals that outlive the fixture; left set, they would hand the next test a
    // signed-in user and a stale session.
    shared::CompanyFolder.clear();
    shared::TargetCompanyFolder.clear();
    shared::SignedIn = false;
    shared::CurrentSessionID = 0;
    shared::CurrentSessionName.clear();
}

namespace {

// What each living company fixture was told: the test that built it and the
// rules its books break on purpose.
struct FixtureBooks {
    QString builtIn;
    QList<BrokenRow> waived;
};
// The table is made on first use. TempCompany's destructor takes its entry out, so a later fixture
// at the same address does not inherit old waivers.
QHash<const TempCompany*, FixtureBooks>& fixtureBooks()
{
    static QHash<const TempCompany*, FixtureBooks> h;
    return h;
}

} // namespace

// The folder is made before the database is opened, as SQLite creates a file but not its folders.
// The year is passed to setBooks, which also checks it.
TempCompany::TempCompany(const BooksYear& year)
{
    const QString f = folder();
    QDir().mkpath(f);
    shared::CompanyFolder = f;
    db::open(db::CompanyDatabase, companyDatabasePath(), true);
    schema::createTemplateCompany(db::CompanyDatabase);
    // This row and the session below are put in empty because setBooks only updates; without them
    // its dates would go nowhere.
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO FinancialYear (StartDate, EndDate) VALUES (NULL, NULL)"));
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate, Active) "
                       "VALUES (1, NULL, NULL, NULL, 'Y')"));
    setBooks(year);
    OpenCompaniesDatabase();
    // Kept because the fixture may be destroyed while another test function runs, and the pending
    // waivers of the building test must still count.
    if (QTest::currentTestFunction())
        fixtureBooks()[this].builtIn = QString::fromLatin1(QTest::currentTestFunction());
}

TempCompany::~TempCompany()
{
    // Takes the entry out of the table as well as reading it.
    const FixtureBooks books = fixtureBooks().take(this);
    // A copy of the books for a test that looks at them from outside (the
    // audit's command line).
    const QString keep = qEnvironmentVariable("QUILLARY_TEST_KEEP_COMPANY");
    if (!keep.isEmpty() && QFileInfo::exists(QDir(folder()).filePath(kCompanyDbName))) {
        // VACUUM INTO refuses a target that already has content, so an earlier copy is removed.
        // The copy is made before the audit, so it is there even when the audit fails.
        QFile::remove(keep);
        db::open(QStringLiteral("KeepBooks"), QDir(folder()).filePath(kCompanyDbName));
        db::exec(QStringLiteral("KeepBooks"), QStringLiteral("VACUUM INTO ?"), {keep});
        db::close(QStringLiteral("KeepBooks"));
    }
    failOnBreaches(auditCompanyFolder(folder()), books.waived, books.builtIn);
}

// A key of 0 and an empty text match anything, and everything given must match. So
// voucherRow(rule, 7) covers each breach of that rule on voucher 7, whatever case or account it
// names, but none on voucher 8.
bool BrokenRow::covers(const booksaudit::Breach& b) const
{
    if (b.rule != rule)
        return false;
    if (!text.isEmpty() && !b.text.contains(text))
        return false;
    return (voucherId == 0 || voucherId == b.voucherId) && (caseId == 0 || caseId == b.caseId)
        && (installmentId == 0 || installmentId == b.installmentId) && (accountId == 0 || accountId == b.accountId);
}

BrokenRow voucherRow(booksaudit::Rule rule, qint64 voucherId)
{
    return BrokenRow{rule, voucherId, 0, 0, 0, {}};
}

BrokenRow caseRow(booksaudit::Rule rule, qint64 caseId)
{
    return BrokenRow{rule, 0, caseId, 0, 0, {}};
}

BrokenRow installmentRow(booksaudit::Rule rule, qint64 installmentId)
{
    return BrokenRow{rule, 0, 0, installmentId, 0, {}};
}

BrokenRow accountRow(booksaudit::Rule rule, qint64 accountId)
{
    return BrokenRow{rule, 0, 0, 0, accountId, {}};
}

BrokenRow textRow(booksaudit::Rule rule, const QString& text)
{
    return BrokenRow{rule, 0, 0, 0, 0, text};
}

// Takes over the full text as well as the keys, so each row is as narrow as the breach it came
// from.
QList<BrokenRow> rowsOf(const booksaudit::Report& report)
{
    QList<BrokenRow> rows;
    for (const booksaudit::Breach& b : report.breaches)
        rows << BrokenRow{b.rule, b.voucherId, b.caseId, b.installmentId, b.accountId, b.text};
    return rows;
}

// Calls add up: a later one extends the rows waived for the company. The reason is only asserted
// to be present, not stored.
void breaksOnPurpose(const TempCompany& company, const QList<BrokenRow>& rows, const QString& why)
{
    Q_ASSERT(!why.isEmpty());
    // A row with no key and no text would cover every breach of its rule and so switch the rule
    // off for the whole company.
    for (const BrokenRow& r : rows)
        if (r.voucherId == 0 && r.caseId == 0 && r.installmentId == 0 && r.accountId == 0 && r.text.isEmpty())
            QTest::qFail("a row broken on purpose names no row", __FILE__, __LINE__);
    fixtureBooks()[&company].waived += rows;
}

booksaudit::Report auditBooks(const TempCompany& company)
{
    return auditCompanyFolder(company.folder());
}

booksaudit::Report auditCompanyFolder(const QString& folder)
{
    const QString file = QDir(folder).filePath(kCompanyDbName);
    // No file gives an empty report, which fails nothing.
    if (!QFileInfo::exists(file))
        return {};
    // The audit has connection names of its own, so the test's open company connection stays as it
    // is.
    const QString c = QStringLiteral("BooksAuditOfTest");
    const QString next = QStringLiteral("BooksAuditOfTestNext");
    booksaudit::Report report;
    try {
        db::open(c, file);
        // A database without both tables is left unaudited and gives an empty report.
        if (db::hasTable(c, QStringLiteral("Tran")) && db::hasTable(c, QStringLiteral("Voucher"))) {
            report = booksaudit::audit(c);
            // The next year of the company, where the company list holds one.
            if (db::isOpen(db::CompaniesDatabase)) {
                const QVariant name = db::scalar(c, QStringLiteral("SELECT CompanyName FROM Company LIMIT 1"));
                // The first ten characters drop any time after the date. Books ending 2025-03-31
                // lead to a search for a next year from 2025-04-01; a missing or unreadable date
                // gives an invalid one, and the search is skipped.
                const QDate end = QDate::fromString(
                    db::scalar(c, QStringLiteral("SELECT substr(EndDate, 1, 10) FROM FinancialYear LIMIT 1")).toString(),
                    Qt::ISODate);
                // Found as the year change finds it: by the link it recorded.
                const std::optional<companies::CompanyRow> year = end.isValid()
                    ? yearchange::nextYearCompany(yearchange::sourceIdentity(c, folder), name.toString(),
                          end.addDays(1))
                    : std::nullopt;
                const QString nextFile = year ? QDir(year->path).filePath(kCompanyDbName) : QString();
                if (year && QFileInfo::exists(nextFile)) {
                    db::open(next, nextFile);
                    const booksaudit::Report carried = booksaudit::auditCarried(c, next);
                    db::close(next);
                    report.breaches += carried.breaches;
                    report.notes += carried.notes;
                }
            }
        }
    } catch (const db::SqlError& e) {
        // Reached from any step above, so both names are closed. The error is reported as a
        // breach, because an empty report would let unreadable books pass.
        db::close(next);
        db::close(c);
        report.breaches.append({booksaudit::Rule::LineAccount,
            QStringLiteral("the books could not be read: %1 %2").arg(e.number()).arg(e.description())});
        return report;
    }
    db::close(c);
    return report;
}

// Two kinds of waiver apply: the pending list waives a whole rule, for the running test and for
// the one that built the company, while the rows given waive only the breaches they cover.
void failOnBreaches(const booksaudit::Report& report, const QList<BrokenRow>& waived, const QString& builtIn)
{
    const QString test = QCoreApplication::applicationName() + QStringLiteral("::")
        + QString::fromLatin1(QTest::currentTestFunction() ? QTest::currentTestFunction() : "");
    QList<booksaudit::Rule> rules = pendingWaiversOf(test);
    if (!builtIn.isEmpty())
        rules += pendingWaiversOf(QCoreApplication::applicationName() + QStringLiteral("::") + builtIn);
    // A program on the unaudited list passes whatever the report holds.
    if (!unauditedProgram(QCoreApplication::applicationName()).isEmpty())
        return;
    QStringList lines;
    for (const booksaudit::Breach& b : report.breaches)
        if (!rules.contains(b.rule)
            && std::none_of(waived.cbegin(), waived.cend(), [&](const BrokenRow& r) { return r.covers(b); }))
            lines << QStringLiteral("%1 [voucher %2, case %3, installment %4, account %5]")
                         .arg(b.line())
                         .arg(b.voucherId)
                         .arg(b.caseId)
                         .arg(b.installmentId)
                         .arg(b.accountId);
    if (lines.isEmpty())
        return;
    const QString text = QStringLiteral("The books audit of the company %1 found:\n%2")
                             .arg(builtIn.isEmpty() ? QString() : QStringLiteral("built in %1 ").arg(builtIn),
                                 lines.join(QLatin1Char('\n')));
    if (QTest::currentTestFunction()) {
        // A test that has already failed keeps its first failure, which is likely what left the
        // books broken.
        if (!QTest::currentTestFailed())
            QTest::qFail(qPrintable(text), __FILE__, __LINE__);
        return;
    }
    // Outside a test function there is no test to fail, so the program is stopped instead of
    // losing the breaches.
    qFatal("%s", qPrintable(text));
}

QString TempCompany::folder() const
{
    return path(QStringLiteral("Data 1"));
}

// Books from 2024-04-01 to 2025-03-31 are named "2024-2025" unless a name is given.
QString BooksYear::sessionName() const
{
    return name.isEmpty() ? QStringLiteral("%1-%2").arg(from.year()).arg(to.year()) : name;
}

// Books must be shorter than three years and a day: from 2024-04-01 the last end accepted is
// 2027-03-31. Anything else stops the program. It can be called again later to move the books to
// other dates.
void TempCompany::setBooks(const BooksYear& year)
{
    // Wider than this the books would hold any date a test writes, and the
    // rule of dates inside the books would never be tried.
    if (!year.from.isValid() || !year.to.isValid() || year.to < year.from || year.from.addYears(3) <= year.to)
        qFatal("a test company's books from %s to %s", qPrintable(year.from.toString(Qt::ISODate)),
            qPrintable(year.to.toString(Qt::ISODate)));
    const QString from = year.from.toString(Qt::ISODate);
    const QString to = year.to.toString(Qt::ISODate);
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE FinancialYear SET StartDate = ?, EndDate = ?"), {from, to});
    db::exec(db::CompanyDatabase,
        QStringLiteral("UPDATE Session SET SessionName = ?, StartDate = ?, EndDate = ? WHERE SessionID = 1"),
        {year.sessionName(), from, to});
    // The program's current session is kept in step with the row just updated.
    shared::CurrentSessionID = 1;
    shared::CurrentSessionName = year.sessionName();
}

// Asks in two steps: first whether one of the program's own connections is reading the file, then
// whether a new connection can lock it exclusively.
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
    // A checkpoint the program runs in the background after a save holds
    // the file for a moment; it is no lock left behind.
    db::waitForCheckpoints();
    bool free = false;
    {
        // The inner block destroys the database handle and the query before removeDatabase, which
        // otherwise warns that the connection is still in use.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        d.setDatabaseName(path);
        // With no timeout a lock held elsewhere fails the attempt at once instead of being waited
        // out.
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (d.open()) {
            QSqlQuery q(d);
            free = q.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            // The lock was only a test, so it is given up straight away.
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

// Can be called repeatedly on one folder: the user is inserted only when the name is not there
// yet, under the highest key plus one.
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
        // Closed before passing the error on, so a failure leaves no connection open on the
        // company file.
        db::close(c);
        throw;
    }
    db::close(c);
}

// Earlier failed attempts are forgotten first, so that a test of wrong passwords does not get this
// sign-in held up. A refusal throws, so a caller never receives an empty grant.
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
    // The clock stands still, so no time passes for the throttle however long the test takes. It
    // is set before the failures are recorded, so they fall on it too.
    t.setClock([] { return qint64(1000000); });
    const signin::Who who = signin::who(paths::join(folder, kCompanyDbName), userName);
    // Runs once more than the free failures: were kFreeFailures 3, four would be recorded.
    for (int i = 0; i <= signin::AttemptThrottle::kFreeFailures; ++i)
        t.recordFailure(who);
}

// The throttle is shared by the whole process, so both the failures and the fixed clock are taken
// away for the tests that follow.
ThrottleHeld::~ThrottleHeld()
{
    signin::AttemptThrottle& t = signin::attemptThrottle();
    t.forgetAll();
    t.setClock({});
}

// Writes into a closing the case's value less the receipts dated up to the closing day. With a
// value of 12000, receipts of 5000 before and 1000 after that day, it stores 7000.
void recordClosingBalance(qint64 closingId)
{
    // The unaliased Voucher is the closing being updated, c its case and r the receipts. TOTAL
    // gives 0 where there are no receipts, while SUM would give NULL and lose the result. The last
    // condition leaves a voucher of any other type unchanged.
    db::exec(db::CompanyDatabase,
        QStringLiteral("UPDATE Voucher SET TotalAmount = (SELECT round(IFNULL(%1, 0) - (SELECT TOTAL(r.TotalAmount) "
                       "FROM Voucher r WHERE r.TransactionType = 'Installment Receipt' AND r.CaseID = c.VoucherID "
                       "AND r.Date <= Voucher.Date), 2) FROM Voucher c WHERE c.VoucherID = Voucher.CaseID "
                       "AND c.TransactionType IN ('New Case', 'Old Case')) "
                       "WHERE VoucherID = ? AND TransactionType = 'Close Case'")
            .arg(figures::CaseValueSql(QStringLiteral("c"))),
        {closingId});
}

} // namespace testing
