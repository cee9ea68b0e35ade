#pragma once
// The running (old) case as it is stored: its 'Old Case' row of Voucher,
// the Installments still to be paid when it was taken over, its Attachments
// and the party's opening balance. It posts no Tran rows: the balance of a
// running case reaches the books as the party's opening balance.
//
// The case details that a running case shares with a new case (finance
// figures, article, endorsement, insurance, permit, guarantors, attachments,
// schedule rows) live in a cases::CaseRecord, and the side rows are written
// by the same routines as a new case's; only the columns of the 'Old Case'
// row below are stored. The window frmOldCase fills an OldCaseRecord from
// its controls and hands it to SaveOldCase; LoadOldCase gives one back.
//
// Transactions. SaveOldCase and DeleteOldCase each run in one transaction
// (BEGIN IMMEDIATE); keys, the case number proposal and every check are
// taken inside it. A refusal throws CaseRefused (nothing written), a
// question the user must answer first throws OpeningBalanceQuestion, a
// failure db::SqlError; a call that returns has committed.

#include "cases/CaseRecord.h"
#include "cases/OldCasePlan.h"

#include <optional>

namespace cases {

inline const QString kOldCase = QStringLiteral("Old Case");

// The question asked before a save replaces an opening balance the party
// holds for something else.
inline const QString kReplaceOpeningBalance =
    QStringLiteral("The opening balance of this party will be replaced. Continue?");

struct OldCaseRecord {
    // Shared with a new case: voucherId, caseNo, proposedCaseNo, date
    // ("Balance Date"), accountId/accountName (the party), the finance and
    // installment figures, the overdue settings, article, vehicle,
    // endorsement, repossession, insurance, permit, road tax, accident and
    // guarantor fields, the installments (the ticked schedule rows, with
    // their stored keys) and the attachments. Its other fields are not
    // stored on an 'Old Case' row.
    CaseRecord c;

    qint64 articleId = 0;          // txtArticleID (hidden; the article pick fills it)
    double caseBalance = 0;        // txtCaseBalance       -> CaseBalance
    QString caseDC = QStringLiteral("D");       // txtCaseDC -> CaseDC
    double actualBalance = 0;      // txtActualBalance     -> ActualBalance (and the party's OpBal)
    QString actualDC = QStringLiteral("D");     // txtActualDC -> ActualDC (and the party's DC)
    double differenceAmt = 0;      // txtDifferenceAmt     -> DifferenceAmt
    QString differenceDC = QStringLiteral("D"); // txtDifferenceDC -> DifferenceDC
    double balanceInstallments = 0; // txtBalanceInstallments -> BalanceInstallments

    // Read by LoadOldCase only ----------------------------------------------
    // c.closedOn and c.financeLocked as for a new case.
};

// The installment rows a save stores: the ticked rows of the schedule list,
// cell by cell (the due date read "dd-MM-yyyy", the amounts by their leading
// number), each with the stored key of its "ID" column.
QList<InstallmentRow> TickedInstallments(const QList<OldCaseRow>& rows);

// The schedule of a loaded case: the rows the stored figures build, where
// each row whose number a stored installment carries shows that installment
// as stored (date, amounts, key) and ticked, and no other row is ticked; a
// stored installment the figures give no row for follows, ticked. When the
// figures build no schedule, the stored installments alone. An update of
// the loaded case without changes so writes back what was stored.
QList<OldCaseRow> LoadedSchedule(const OldCaseBoxes& boxes, const QList<InstallmentRow>& stored);

// The checks of the Save/Update button, first failure: the party id and
// name belonging together ("Account Name is not Valid"), the article id and
// name likewise ("Article Name is not Valid"), the balance date inside the
// current session, amounts that can enter the books, every stored row's
// due date, the case balance against the installments still to be paid
// (CaseBalanceRefusal). The save repeats them inside its transaction.
std::optional<CaseRefusal> CheckOldCase(const OldCaseRecord& record);

// The installments still to be paid, as the save stores them: the ticked
// rows' amounts in whole paise.
qint64 PendingInstallmentsPaise(const OldCaseRecord& record);

// The case balance (its side 'D' positive, 'C' negative) is the sum of the
// installments still to be paid, which the receipts pay off; any other part
// of the party's balance is the case difference. A case balance the
// schedule does not hold is refused (CaseField::CaseBalance) with
// CaseBalanceText, whose difference is the actual balance less the
// installments still to be paid; nothing when they agree in whole paise.
std::optional<CaseRefusal> CaseBalanceRefusal(const OldCaseRecord& record);
QString CaseBalanceText(double caseBalance, double pending, double difference);

// Whether the save replaces an opening balance that is not this case's own:
// the party has another case, or a non-zero opening balance that differs
// from the case's actual balance and is not what this stored case set.
// Never for a party whose opening was carried from the year before (the
// save adds to that, or a take-over carries it as it is).
bool OpeningBalanceNeedsConfirmation(const OldCaseRecord& record);

// The question with the figures: the opening balance the party holds now
// and the actual balance that replaces it (debit positive), each with its
// side, after kReplaceOpeningBalance.
QString ReplaceOpeningBalanceText(double held, double replacement);

// The question to ask before the save (its description: the text above).
class OpeningBalanceQuestion : public ProgramError {
public:
    OpeningBalanceQuestion(double held, double replacement);
};

// Saves a new running case (record.c.voucherId 0) or writes a stored one
// again under its VoucherID, in one transaction: the checks, the case
// number (CaseNumberToStore: the untouched proposal taken afresh when
// another case has taken it meanwhile, a typed number of another case
// refused), on a change of party the balance the case set taken back from
// the party it leaves (a stored case's change checked by
// CheckStoredCaseChange: no other party once vouchers name the case, no date
// past its first voucher),
// the 'Old Case' row (its Balance Installments the installments ticked),
// the installments (stored keys and received totals kept; an installment
// with receipts or charges against it may not be left out, the refusal
// naming them), the attachments, and the party's opening balance and side
// set to the actual balance, where the party's opening was not carried from
// the year before (one carried is never replaced: the case's actual balance
// is added to it, in place of what the stored case added); a mark the
// financial-year change left on the case's installments for the clerk
// (casestosettle) is cleared, the case brought up to date, and one for what
// both years gave the case once a take-over finds nothing given beyond its
// figures. The case number is refused where the year before runs another
// party's case under it, or the next year has taken over a case of the
// party and number already (CaseNumberToStore). A take-over's change of
// party moves no opening, and is refused while the year before holds the
// case under the party it had, as is its change of number (it would take
// over nothing, and its balance would count twice beside the opening that
// year carries with the case); a stored Old Case that becomes a take-over
// takes back what it added to a carried opening; a take-over saved again while the year
// before is not found keeps what it recorded (its hire charges to book and
// their basis) and sets no opening. Under the party and number of a running case of the year this one
// was carried from, it is that case's take-over (takenover::checkTakeOver):
// refused while that year has entries not carried here yet, or unless it
// holds what that year leaves unpaid (FillTakeOver fills it so), the deposit
// that year's books hold for the case, and carries the party's opening
// balance as it stands (which it then never replaces), each refusal naming
// the step that works next; it books at its receipts what that year left
// unbooked of the case's hire charges (OldCaseHireCharges). Throws
// OpeningBalanceQuestion when OpeningBalanceNeedsConfirmation holds, the
// case is no take-over, and replaceConfirmed is false.
SaveResult SaveOldCase(const OldCaseRecord& record, bool replaceConfirmed);

// The take-over of a running case of the year before, as the Old Case
// window's Calculate fills it when the year before (found as the save's
// take-over check finds it) holds a running case of the party and number:
// the case's figures as that year records them, its contingency deposit the
// one that year's books hold for it, every installment of its plan with the
// ones that year leaves unpaid ticked at what is left of them (a part-paid
// one's hire-charge part what its receipts left of it), its due dates, the
// actual balance the party's opening balance here, the case balance the
// installments still to be paid and the difference what lies between.
// Boxes the case does not record stay as shown. Nothing when the year before
// holds no such case (or there is none): the clerk's figures are calculated
// then. Throws when that year is listed but cannot be read.
struct TakeOverFill {
    OldCaseBoxes boxes;
    QList<OldCaseRow> rows;
    bool flat = false;
    double actualBalance = 0, caseBalance = 0, differenceAmt = 0;
    QString actualDC, caseDC, differenceDC;
};
std::optional<TakeOverFill> FillTakeOver(qint64 accountId, const QString& caseNo, const OldCaseBoxes& shown);

// The stored running case; nothing when no 'Old Case' row has that id.
// Stored Nulls read as 0, empty text or an invalid date.
std::optional<OldCaseRecord> LoadOldCase(qint64 voucherId);

// Why the case may not be deleted: receipts against it ("Some Installments
// have been received against this case ..."), or a voucher of another type
// naming it (the message names its type); nothing when it may be.
std::optional<CaseRefusal> OldCaseDeleteRefusal(qint64 voucherId);

// Deletes the running case the window loaded: its Voucher, Installments,
// Tran and Attachments rows after testing OldCaseDeleteRefusal again (throws
// CaseRefused). The party's opening balance stays, but for what a case that
// took over nothing added to an opening carried from the year before: that
// goes with it. Throws
// records::ChangedByAnotherUser when the case is no longer stored as loaded;
// false when what was loaded is no running case.
bool DeleteOldCase(const records::Loaded& loaded);

} // namespace cases
