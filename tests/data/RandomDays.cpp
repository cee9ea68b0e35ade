/*
 * Builds the company a random walk works in, moves the walk between its first and next year, and
 * keeps the counts of a run. A Days object prepares the books when it is made and brings the
 * carried figures in step when it goes. enterYear() and openYear() then point the shared company
 * state and kYearStart at the year in sut.in, so sut.in is set before the books are opened.
 * fingerprint() gives attempt() its picture of the books before and after a refusal. The tally and
 * the road text are statics that outlive a single walk.
 */
#include "data/RandomDays.h"

#include "cases/CaseFixtures.h"
#include "data/CompanyCreation.h"
#include "data/CompanyFixtures.h"
#include "data/DbModule.h"
#include "data/SchemaUpgrade.h"
#include "yearend/YearChange.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

namespace randomdays {

const QDate kFirstYearStart(2024, 4, 1);
QDate kYearStart = kFirstYearStart;

namespace {

// roadName() indexes this with the enumerator's value, so the order must be that of Road:
// ClosedCaseDeletes is 0 and gives closed-case-deletes.
const char* const kRoadNames[] = {"closed-case-deletes", "deposit-at-receipt", "stale-keys", "old-case-saved-again",
    "late-receipt-of-next-years-installment", "bounds-over-both-years"};

} // namespace

const char* roadName(Road road)
{
    return kRoadNames[int(road)];
}

bool walks(Road road)
{
    // Read once, on the first call, so a later change of the variable has no effect in this
    // process. Unset, it gives an empty list and no road is switched off.
    static const QStringList off =
        qEnvironmentVariable("QUILLARY_RANDOMDAYS_OFF").split(QLatin1Char(','), Qt::SkipEmptyParts);
    return !off.contains(QString::fromLatin1(roadName(road)));
}

Tally& tally()
{
    static Tally t;
    return t;
}

std::string& roadSoFar()
{
    static std::string road;
    return road;
}

Days::Days()
{
    company = std::make_unique<testing::TempCompany>();
    // A walk before this one may have left this global at the next year.
    kYearStart = kFirstYearStart;
    companycreation::setTemplateExpander(fixtures::schemaExpander);
    casefix::prepareCompany();
    schemaupgrade::UpgradeDatabase(db::CompanyDatabase);
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                       "VALUES (?, 'Gita Devi', 16, 0, 'D')"),
        {casefix::kOtherParty});
    casefix::registerCompanyYear(company->folder());
    ++tally().walks;
}

// A walk cut short by a fault leaves the books with their carried figures
// in step too (a walk that ends brings them so as its last step).
Days::~Days()
{
    if ((carriedBehind || !dayEnded) && firstGrant && nextGrant) {
        db::close(db::CompanyDatabase);
        // The next year's span: with the first starting on 2024-04-01 it runs from 2025-04-01 to
        // 2026-03-31.
        yearchange::changeYear(*firstGrant, company->folder(), kFirstYearStart.addYears(1),
            kFirstYearStart.addYears(2).addDays(-1), {}, nextGrant);
    }
    companycreation::setTemplateExpander({});
}

QString Days::folder() const
{
    return folderOf(in);
}

QString Days::folderOf(int year) const
{
    // nextYear is empty until the walk has changed the year, so year 1 has no folder before that.
    return year == 1 ? nextYear : company->folder();
}

void openYear(Days& sut)
{
    shared::CompanyFolder = sut.folder();
    db::open(db::CompanyDatabase, companyDatabasePath());
    schemaupgrade::UpgradeDatabase(db::CompanyDatabase);
    QSqlQuery s = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT SessionID, SessionName FROM Session ORDER BY SessionID LIMIT 1"));
    RC_ASSERT(s.next());
    shared::CurrentSessionID = s.value(0).toLongLong();
    shared::CurrentSessionName = s.value(1).toString();
    kYearStart = sut.inNextYear() ? kFirstYearStart.addYears(1) : kFirstYearStart;
}

void enterYear(Days& sut, int year)
{
    // Both years use the one connection name, so the open books are closed first.
    db::close(db::CompanyDatabase);
    sut.in = year;
    openYear(sut);
}

SideBooks::SideBooks(const Days& sut, int year)
    : connection(QStringLiteral("RandomDaysYear%1").arg(year))
{
    db::open(connection, QDir(sut.folderOf(year)).filePath(kCompanyDbName));
}

SideBooks::~SideBooks()
{
    db::close(connection);
}

QByteArray fingerprint(const QString& connection)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    QSqlQuery tables = db::exec(connection,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                       "AND name NOT LIKE 'Printing%' ORDER BY name"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    // Lets go of the statement on sqlite_master before the tables are read.
    tables = QSqlQuery();
    for (const QString& t : names) {
        h.addData(t.toUtf8());
        QSqlQuery q = db::exec(connection, QStringLiteral("SELECT * FROM \"%1\"").arg(t));
        // The bar keeps neighbours apart: 1 and 23 hash as 1|23|, 12 and 3 as 12|3|. A NULL and an
        // empty text hash alike.
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                h.addData((q.value(i).toString() + QLatin1Char('|')).toUtf8());
    }
    return h.result();
}

void countSaved(Days& sut, const char* what)
{
    ++tally().saved[QString::fromLatin1(what)];
    // A write into the first year after the change leaves the next year's
    // carried figures behind until the change is run again.
    if (!sut.nextYear.isEmpty() && !sut.inNextYear())
        sut.carry.behind = true;
}

void countRefused(const char* what, const QString& message)
{
    ++tally().refusals;
    // The message is cut at 70 characters, so refusals that differ only after that share one
    // count.
    ++tally().refused[QString::fromLatin1(what) + QStringLiteral(": ") + message.left(70)];
}

} // namespace randomdays
