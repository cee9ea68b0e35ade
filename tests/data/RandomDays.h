#pragma once
// The random clerk days under test: a company of its own for each walk (and
// its next year once the walk has changed the year), the model of each year
// beside it, the tally of a run, the save under test and the judge.

#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/CompanyAccess.h"
#include "data/RandomDaysModel.h"
#include "platform/Database.h"

#include <rapidcheck.h>

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

namespace randomdays {

// The first day of the year the walk is in.
extern const QDate kFirstYearStart;
extern QDate kYearStart;

// ---------------------------------------------------------------------------
// Roads through faults not mended yet
// ---------------------------------------------------------------------------
//
// A road that meets a fault the program has not had mended yet is walked
// all the same, behind a switch of its own that is on by default: a run
// that should pass while the mend is still to come names it in
// QUILLARY_RANDOMDAYS_OFF (comma separated) and the walk keeps off it.
enum class Road {
    // A receipt, refund, rebate or expense voucher of a closed case
    // deleted: the case must stay closed, so the delete is refused.
    ClosedCaseDeletes,
    // A contingency refund of a case entered booking its hire charges at
    // receipt, whose opening entries booked no deposit: nothing to give back.
    DepositAtReceipt,
    // One clerk's window saves or deletes a voucher another clerk deleted
    // or changed (date or number) since it was loaded, a third clerk's new
    // voucher perhaps saved in between.
    StaleKeys,
    // The next year's Old Case of a case taken over saved again: as it
    // stands, or as the clerk would bring it from the year before.
    OldCaseSavedAgain,
    // A late first-year receipt of an installment the next year has
    // received on.
    LateReceiptOfNextYearsInstallment,
    // Refunds, rebates and charges of a case taken over in the next year,
    // bound by what both years gave.
    BoundsOverBothYears,
};
bool walks(Road road);
const char* roadName(Road road);

// ---------------------------------------------------------------------------
// The tally of a run
// ---------------------------------------------------------------------------

struct Tally {
    qint64 walks = 0;
    qint64 steps = 0;
    qint64 refusals = 0;
    QMap<QString, int> saved;   // per save road
    QMap<QString, int> refused; // per save road and message
    QMap<QString, int> walked;  // per step
    qint64 auditMs = 0;
};
Tally& tally();
// The steps of the walk under way, as a failure tells them.
std::string& roadSoFar();

// ---------------------------------------------------------------------------
// The company of a walk
// ---------------------------------------------------------------------------

struct Days {
    std::unique_ptr<testing::TempCompany> company;
    // The model of each year: the first, and the next once the walk has
    // changed the year; `in` is the year the walk is in.
    ModelYear years[2];
    int in = 0;
    Carry carry;
    QString nextYear; // the next year's company folder
    std::optional<companyaccess::Grant> firstGrant, nextGrant;
    // An entry keyed in the first year after the change leaves the next
    // year's opening figures behind until the change is run again (the save
    // says so): the carried figures are audited only while they are in step.
    bool carriedBehind = false;
    qint64 changesSeen = 0; // the first year's connection's writes so far
    // The first year's cases whose Old Case the change listed for the clerk,
    // as the audit that ends the test is told of them.
    QHash<qint64, bool> listedWaived;
    // The walk came to its day's end. A step cut short by a fault is not
    // judged, so whether it wrote into the first year is not known.
    bool dayEnded = false;

    Days();
    ~Days();
    Days(const Days&) = delete;
    Days& operator=(const Days&) = delete;

    ModelYear& model() { return years[in]; }
    bool inNextYear() const { return in == 1; }
    QString folder() const;
    QString folderOf(int year) const;
};

// The company of the year the walk is in, opened as a clerk signing in
// finds it.
void openYear(Days& sut);
// The walk goes on in the year given (0 the first, 1 the next): the company
// open now is closed and that year's opened.
void enterYear(Days& sut, int year);

// A side connection to a year's books, closed with it.
struct SideBooks {
    SideBooks(const Days& sut, int year);
    ~SideBooks();
    SideBooks(const SideBooks&) = delete;
    SideBooks& operator=(const SideBooks&) = delete;
    QString connection;
};

// ---------------------------------------------------------------------------
// The save under test
// ---------------------------------------------------------------------------

// The books as rows, to compare before and after a refusal.
QByteArray fingerprint(const QString& connection = db::CompanyDatabase);

void countSaved(Days& sut, const char* what);
void countRefused(const char* what, const QString& message);

// A save under test: its refusal writes nothing. mustRefuse: the model says
// it must be refused (why); saved all the same, the walk fails.
template <typename F>
bool attempt(Days& sut, const char* what, F&& save, const std::optional<QString>& mustRefuse = std::nullopt)
{
    const QByteArray before = fingerprint();
    try {
        save();
    } catch (const std::exception& e) {
        countRefused(what, QString::fromUtf8(e.what()));
        RC_LOG() << "  refused " << what << ": " << e.what() << "\n";
        const QByteArray after = fingerprint();
        if (before != after)
            RC_FAIL(std::string("a refused ") + what + " wrote into the books: " + e.what());
        return false;
    }
    if (mustRefuse)
        RC_FAIL(std::string("a ") + what + " was saved though " + mustRefuse->toStdString());
    countSaved(sut, what);
    return true;
}

// ---------------------------------------------------------------------------
// The judge
// ---------------------------------------------------------------------------

// After every step: the books audit holds (of both years once there are
// two), and the books of the year the walk is in hold what the model says:
// each followed account's balance (its opening and its lines summed in
// paise here), each case's installments, receipts, refunds, rebates, hire
// charges booked and closing, every voucher under its type, date and the
// number its series gives it; across the year end, each case taken over
// within what both years give it.
void judge(Days& sut);

} // namespace randomdays
