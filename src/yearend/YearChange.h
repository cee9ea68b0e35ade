#pragma once
// The financial-year change: the next year of a company becomes a company of
// its own, made as any new company is (companycreation::createWith), with the
// list row and the Company row taken from the source company's own Company
// row, the new year's FinancialYear and Session 1, and the masters of the
// source with each account's closing balance and each item's closing stock as
// opening figures. The source is only read. Either the new company is whole or
// nothing of it stays behind, even when the run is killed: the next start
// finishes or removes what it left (companyfiles::sweepUnfinished).

#include "data/Companies.h"
#include "data/CompanyAccess.h"
#include "data/CopyMasters.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace yearchange {

// The To date that follows a change of the From date: the From year plus 1,
// with the day and month of the current To date; 29 February of a common year
// becomes 28 February.
QDate endDateAfterStartChange(const QDate& newStart, const QDate& currentEnd);

// A financial year: its first and its last day.
struct Year {
    QDate start;
    QDate end;
    bool operator==(const Year&) const = default;
};
// The financial year (1 April to 31 March) that holds the day: what a new
// company is proposed.
Year financialYearOf(const QDate& day);
// The year after a year that ends on the day: from the next day, for a year.
// What the change proposes for a chosen company; an invalid end proposes the
// financial year of today.
Year yearAfter(const QDate& end);

// The name of the new year's session: "2025-2026" from the years of its dates.
QString sessionNameFor(const QDate& start, const QDate& end);

// The account under Reserves & Surplus that takes the year's result.
inline const QString kProfitAndLossAccount = QStringLiteral("Profit & Loss A/c");
inline constexpr qint64 kProfitAndLossGroup = 9;
inline constexpr qint64 kReservesGroup = 21;

// The account the new year adds to take the old year's result, when the old
// year has no such account.
struct NewAccount {
    qint64 id = 0;  // 0: none is added
    QString name;
    qint64 groupId = 0;
    QString groupName;
    double opBal = 0;
    QString dc;
};

// The figures the new year opens with, read from the database open under the
// connection (the source company, as CompanyDatabase).
struct CarriedFigures {
    copymasters::RowValues rows;  // Account: OpBal, DC; Items: OpStock, OPStockValue
    NewAccount profitAccount;     // added to Account after the copy
    QStringList nullRecords;      // records whose figure is Null, by name
};

// All accounts' balances (opening balance plus debits less credits, every
// date: GetAccountBalance in one statement), rounded to 2 decimals and made
// absolute, the side decided in whole paise ("D" for 0 or more); all items'
// stock (GetItemStock) and its value at the valuation price of the company's
// setting (none: 0; "FIFO": the FIFO price over every date).
// The year's result does not stay in its income and expense accounts: every
// account of the Profit & Loss group's tree (group 9 and the groups below it
// at any depth) opens at 0 ("D"), and the year's result as its profit and
// loss account shows it is added to the "Profit & Loss A/c" under Reserves &
// Surplus: what those accounts would have carried (each rounded to paise),
// with the closing stock value (GetClosingStockValueAsOn on the last day of
// the books: the year's end, or a later entry's date) in and the opening
// stock value (GetOpeningStockValue) out. The account is the old year's
// account of that name outside the tree (one under Reserves & Surplus
// first), else a new account (the largest AccountID plus 1). The stock
// accounts (Stock-in-Hand and the groups below it) open at the closing stock
// value: account 2 (else the first of them) takes it, the others open at 0.
// So the new year's opening stock is the old year's closing stock, and its
// difference in opening balances, as the balance sheet counts it, is the old
// year's. Every other account stays as it was. A closing stock value that is
// Null stops the change ("Closing Stock").
CarriedFigures carriedFigures();

enum class Status {
    Changed,
    OpeningsUpdated, // the next year was there already: its opening figures brought up to date
    NoCompany,    // "Select Company to change Financial Year"
    CompanyOpen,  // "First Close the Company"
    AccessDenied, // the grant is not for the source company: nothing read
    NullFigures,  // nothing made; nullText() names the records
    Failed,       // nothing left behind; error number and text in the result
};

// An opening balance of the next year that the update moved (debit
// positive): what it was and what it is now. takenOver: a running case taken
// over in the next year ('Old Case') set this party's opening balance, which
// is kept with the difference of the carried balance added to it.
struct OpeningMove {
    QString name;
    double before = 0;
    double after = 0;
    bool takenOver = false;
};

// An item's opening stock and its value as the update moved them.
struct StockMove {
    QString name;
    double stockBefore = 0;
    double stockAfter = 0;
    double valueBefore = 0;
    double valueAfter = 0;
};

// A running case taken over in the next year ('Old Case') that the update
// brought to what the old year did on its case since it was carried: the
// installments the old year paid off (or paid in part) are out of it (or
// less), its actual balance is its party's opening balance as moved, its
// difference what that holds beyond the installments, and it books what
// the old year left unbooked of the case's hire charges.
struct CaseCarry {
    QString caseNo;
    QString party;
    QStringList installments; // their numbers, as the old year paid them since
    double caseBalanceBefore = 0;
    double caseBalanceAfter = 0;
    double actualBefore = 0; // debit positive
    double actualAfter = 0;
    double hireChargesBefore = 0; // what its receipts book of hire charges
    double hireChargesAfter = 0;
};

struct Result {
    Status status = Status::Failed;
    qint64 companyId = 0;
    QString folder;
    long errorNumber = 0;
    QString errorText;
    QStringList nullRecords;
    // OpeningsUpdated only:
    QDate nextStart, nextEnd;     // the next year's dates
    QList<OpeningMove> moves;     // the accounts whose opening balance moved
    QList<StockMove> stockMoves;  // the items whose opening stock moved
    // Opening balances replaced by a running case taken over in the next year
    // before the carried figures were recorded there: kept as they are; after
    // is what the old year closes the account at now.
    QList<OpeningMove> kept;
    QStringList missing;          // accounts and items of the old year that the next year lacks
    QStringList opened;           // accounts the old year opened since, carried into the next now
    QStringList renamed;          // accounts of the next year renamed as in the old year ("A to B")
    // An account the old year opened since whose name the next year had given
    // to the account holding the result: it takes that account, the result
    // moves to a new account of its own there.
    QString resultMovedFrom, resultMovedTo;
    QList<CaseCarry> casesCarried; // Old Cases brought to the old year's receipts since
    // Old Cases of the next year whose case the old year received on since,
    // which the update could not bring along (an installment received in
    // the next year as well, one the Old Case does not hold, more than one
    // case of that number, a year carried before the receipts were
    // recorded), and those whose case the old year has closed: left as
    // they are, for the clerk to bring up to date (or delete), and
    // marked there (casestosettle): nothing more is saved against them until
    // the Old Case is saved again, brought up to date.
    QStringList casesToCheck;
    // Old Cases of the next year that count the refunds, rebates and
    // charges the old year gave their cases since, one line a case.
    QStringList caseVouchersCarried;
};

// The column of the company list's record of a year made by the change that
// names the year it was carried from (that company's identity,
// companyidentity), written when the change makes the year.
inline const QString kCarriedFromColumn = QStringLiteral("CarriedFromUID");

// The identity of the company whose database is open on the connection (its
// folder given): its own, else the one its record of the list holds; empty
// when it has none.
QString sourceIdentity(const QString& connection, const QString& sourceFolder);

// The company of the list that holds the next year of a company already
// carried: the one whose record names the source's identity as the year it
// was carried from and whose year starts on the day (the latest when there
// are several). A record that names no year (carried before the link was
// recorded) is taken by the source's name instead; another company's year,
// whatever its name, never. Needs the company list open.
std::optional<companies::CompanyRow> nextYearCompany(const QString& sourceIdentity, const QString& companyName,
    const QDate& start);

// Records in the list that the company's year was carried from the source.
void recordCarriedFrom(qint64 companyId, const QString& sourceIdentity);

// The records of the list that are years of the company with the id: the
// record itself and every record linked to it, year to year, by the year it
// was carried from. Needs the company list open. Throws db::SqlError.
QList<qint64> yearsOfListed(qint64 companyId);

// The next year of the source company, starting on the day, when it has been
// carried already (nextYearCompany with the source's identity).
// The window asks for a user of that company too before it runs the change.
std::optional<companies::CompanyRow> carriedInto(const companyaccess::Grant& access, const QString& sourceFolder,
    const QDate& start);

// Runs the change, with a grant for the source company. Needs the company
// list open (CompaniesDatabase). progress(step, steps) is called after each
// step (one per table); an update of a year carried already is one step, the
// last.
//
// When the year starting on start has been carried from the source already
// (nextYearCompany), nothing is made: the next year's opening figures are
// brought up to the source's closing figures as a change would carry them
// now (carriedFigures), and nothing else of the next year is touched. The
// next year records what each account was carried with (CarriedOpening), so
// that only the difference since is added to its opening balance: an
// opening balance replaced in the next year (a running case taken over
// there with Old Case, or a balance typed in the account master) keeps its
// replacement and gets the difference added. An item's opening stock and
// value go by the same rule (CarriedStock): the difference of its carried
// stock and value since is added, so an opening stock typed in the next year
// keeps its correction; every item and account moved is listed. A running
// case taken over in the next year ('Old Case', the old year's case of that
// party and number) follows what the old year received of each of its
// installments since it was carried (CarriedCaseReceipts): each installment
// received on since is brought to what the old year leaves unpaid of it now,
// whether the case was taken over before those receipts or after them (as
// the old year left it then): one paid off leaves the Old Case, one paid in
// part is that much less (its hire-charge part by what of it was received
// since the Old Case's figure), and its case balance,
// actual balance (the party's opening) and difference are set again, with
// what it books of hire charges (what the old year leaves unbooked of the
// case's); an Old Case whose party's opening the update moves is brought
// to it the same way, and listed (casesCarried). An Old Case is matched to
// its case by its party's key in the old year (CarriedAccountKey). A case
// that cannot be brought so, one whose case the old year has closed (or one
// still marked from an earlier run) is left
// as it is, listed (casesToCheck) and marked in the next year
// (casestosettle). This needs nextYearAccess, a
// grant for the next year's company too (else AccessDenied); it is written
// in one transaction (Failed: nothing written).
Result changeYear(const companyaccess::Grant& access, const QString& sourceFolder, const QDate& start,
    const QDate& end, const std::function<void(int, int)>& progress = {},
    const std::optional<companyaccess::Grant>& nextYearAccess = std::nullopt);

// The message after an update of the next year's opening figures: which
// accounts and items moved, from what to what and by how much.
QString updatedText(const Result& result);

// The company open now (CompanyDatabase) when its next year has been carried
// already: that year's company; nothing otherwise, or when the company list
// is not open.
std::optional<companies::CompanyRow> nextYearOfOpenCompany();

// What a save in a year already carried says before it is written.
QString carriedYearNotice(const companies::CompanyRow& nextYear);

// Says carriedYearNotice, once for each save (outer transaction on the
// company database), when the company open now has its next year carried
// already. Every posting of a voucher (PostVoucher, RewriteVoucher,
// DeleteVoucher) asks it before writing; a save that opened its transaction
// before (a receipt, a case) has it said once the save is over, so the box
// never holds the company's write lock. A failure to read the company list
// says nothing and stops no save. A delete says it after the window's
// "Voucher Deleted.", once that box has closed.
enum class NoticeAt { Save, Delete };
void sayWhenNextYearCarried(NoticeAt at = NoticeAt::Save);

// The number of progress steps of a change.
int stepCount();

inline const QString kNoCompany = QStringLiteral("Select Company to change Financial Year");
inline const QString kSuccess = QStringLiteral("Financial Year Changed Successfully");
// The refusal for Null figures, naming the records.
QString nullText(const QStringList& records);

} // namespace yearchange
