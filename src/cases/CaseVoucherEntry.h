#pragma once
// The entry rules that the three case voucher windows share (close case,
// refund, expense voucher): their voucher numbers, the accounts their
// type-ahead lists offer, the reading of their boxes, the session stamp of a
// rewritten voucher and their common messages.
//
// Numbers follow the scheme set for receipts (the Receipt column of
// VoucherNumbering) but count within each window's own voucher type:
// "Automatic" proposes the type's largest VchNo plus 1, "Manual" refuses a
// number the type already has, "Not Required" greys the number box. At save
// the number is taken again inside the save's transaction, so an automatic
// number that another user stored meanwhile becomes the next free one.

#include "platform/ProgramError.h"
#include "vouchers/AccountLookup.h"
#include "vouchers/VoucherPosting.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace casevouchers {

inline const QString kCloseCase = QStringLiteral("Close Case");
inline const QString kRefund = QStringLiteral("Refund");
inline const QString kExpenseVoucher = QStringLiteral("Expense Voucher");
// The VoucherNumbering column the three types are numbered by.
inline const QString kNumberingColumn = QStringLiteral("Receipt");

// Messages the three windows share.
inline const QString kCaseDoesNotExist = QStringLiteral("Case does not exist");
inline const QString kInvalidCaseNoTitle = QStringLiteral("Invalid Case No.");
inline const QString kVchNoExists = QStringLiteral("Vch No. Already exists");
inline const QString kCancelQuestion = QStringLiteral("Do you want to Cancel Transaction?");
inline const QString kVoucherDeleted = QStringLiteral("Voucher Deleted.");
inline const QString kNoItemToSelect = QStringLiteral("No Item to Select...!");
inline const QString kEnterReceiptAmount = QStringLiteral("Please Enter Receipt Amount");
// "<type> Transaction Saved".
QString SavedText(const QString& transactionType);
// "Date: dd-MM-yyyy", CR, "Type: <type>", CR, the stored voucher's number and
// amount (vouchers::DeleteQuestionLines), "Are you sure you want to Delete
// this Voucher?".
QString DeleteQuestion(qint64 voucherId, const QDate& date, const QString& transactionType);

// A save refused before anything was written: the message, its title (empty:
// the window's own) and the box the focus goes back to (a value of the
// window's own field list). A refusal of the party carries the case's hirer,
// which the window puts back into its party box.
class EntryRefused : public ProgramError {
public:
    EntryRefused(const QString& text, int field, const QString& title = {})
        : ProgramError(QStringLiteral("CaseVoucher"), text), m_text(text), m_title(title), m_field(field)
    {
    }
    QString text() const { return m_text; }
    QString title() const { return m_title; }
    int field() const { return m_field; }
    // The hirer (account id, stored name) a refused party gives way to.
    std::optional<std::pair<qint64, QString>> hirer() const { return m_hirer; }
    EntryRefused& withHirer(qint64 accountId, const QString& name)
    {
        m_hirer = std::make_pair(accountId, name);
        return *this;
    }

private:
    QString m_text;
    QString m_title;
    int m_field;
    std::optional<std::pair<qint64, QString>> m_hirer;
};

// The number proposed when the number box of a new entry gets the focus
// (under "Automatic" only). Throws db::SqlError.
std::optional<qint64> ProposeNumber(const QString& transactionType);
// Under "Manual": the box holds a number (leading number of a non-empty
// text) that a stored voucher of the type carries. Throws db::SqlError.
bool NumberTaken(const QString& transactionType, const QString& numberText);
// The scheme is "Not Required". Throws db::SqlError.
bool NumberNotRequired();
// The number a new voucher is stored under, taken inside the caller's
// transaction. Throws numbering::DuplicateVoucherNumber under "Manual".
double TakeNumber(const QString& transactionType, const QDate& date, double number);

// The accounts an account box offers: the voucher windows' lists
// (vouchers/AccountLookup), whose names begin with the typed text.
using vouchers::AccountList;
using vouchers::AccountRow;
using vouchers::FindAccounts;

// The stored name of an account; nothing when there is no such account (or
// id 0). Throws db::SqlError.
std::optional<QString> StoredAccountName(qint64 accountId);

// The figure of a box: its leading number, 0 when none.
double BoxNumber(const QString& text);
// An amount box, read as every amount box is (amounts::ReadAmount): 0 for an
// empty box, else the whole text must be one plain book amount, not negative;
// nothing otherwise ("1,000", "12A", "1e20", twenty digits, "-5").
std::optional<double> BoxAmount(const QString& text);

// Stamps the current session on the voucher's row and lines (a rewritten
// voucher carries the session it was last saved in). Throws db::SqlError.
void StampCurrentSession(qint64 voucherId);

// The voucher is a case ('New Case' or 'Old Case'); false for id 0. Throws
// db::SqlError.
bool IsCase(qint64 caseId);
// Throws db::SqlError 3021 "No current record." unless a voucher of the type
// is stored under the id.
void RequireStoredVoucher(qint64 voucherId, const QString& transactionType);
// Deletes the voucher of the type the window loaded, with its lines, in one
// transaction; records::ChangedByAnotherUser when it is no longer stored as
// loaded, false when what was loaded is no voucher of the type (nothing is
// deleted either way). A delete is a write: a voucher of a closed case is
// refused as its save is (EntryRefused, AlreadyClosedText, field 0), tested
// inside the transaction; only the case's own closing reopens it. Throws
// db::SqlError.
bool DeleteStoredVoucher(const records::Loaded& loaded, const QString& transactionType);

// ---------------------------------------------------------------------------
// The rules of every voucher that names a case
// ---------------------------------------------------------------------------
//
// Installment receipts with their 'HP Charges' vouchers, expense vouchers
// (from the Expense Voucher window and from a receipt's overdue grid),
// refunds, rebates and closings all go through CheckCaseRules inside their
// save's transaction: the case exists, the voucher's party is its hirer, the
// voucher is dated on or after the case, and nothing more is saved against a
// closed case (but its own closing, changed); a closing is dated on or after
// the case's last voucher; nothing is saved against an Old Case that the
// financial-year change marked for the clerk to settle (casestosettle). The
// books audit holds the same rules.

// The refusal of a party that is not the case's hirer.
inline const QString kPartyNotHirer = QStringLiteral("The party is not the hirer of this case.");
// "Case has been already closed on : dd-MM-yyyy".
QString AlreadyClosedText(const QDate& closedOn);
// The date of the case's first closing voucher other than the one named;
// nothing while no other closing names the case. Throws db::SqlError.
std::optional<QDate> ClosedOn(qint64 caseId, qint64 exceptVoucherId = 0);
// "A voucher of this case can not be dated before the case (dd-MM-yyyy)".
QString DatedBeforeCaseText(const QDate& caseDate);
// "The case can not be closed before its last voucher (dd-MM-yyyy)".
QString ClosedBeforeLastVoucherText(const QDate& lastVoucher);

// The voucher a save is about to write.
struct VoucherOfCase {
    qint64 voucherId = 0; // the stored voucher being written again; 0 for a new one
    QString transactionType;
    qint64 caseId = 0;
    qint64 accountId = 0; // the party it posts to
    QDate date;
};
// The case as the books hold it.
struct HirerOfCase {
    qint64 caseId = 0;
    qint64 accountId = 0;
    QString accountName; // the hirer's stored name in Account
    QString caseNo;
    QDate caseDate;
};
enum class CaseRule { Case, Party, Date, Closed, ToSettle };
struct CaseRuleBroken {
    CaseRule rule = CaseRule::Case;
    QString text; // empty for CaseRule::Case: each kind words its own
};
struct CaseChecked {
    std::optional<HirerOfCase> hirer;   // the case, when it exists
    std::optional<CaseRuleBroken> broken; // the first rule the voucher breaks
};
// Reads the case of the voucher and checks it against the rules above, in
// their order, inside the caller's transaction. Throws db::SqlError.
CaseChecked CheckCaseRules(const VoucherOfCase& voucher);

// The refusal of an installment whose charges another expense voucher (other
// than exceptVoucherId) has raised: cases::ChargesRaisedAlreadyText; or one
// of the case's other years on the installment of that number (the next
// year's take-over of the case, the case of the year before an Old Case took
// over: acrossyears::ChargedInAnotherYearText); nothing when none has. Throws
// db::SqlError.
std::optional<QString> ChargesRaisedAlready(qint64 caseId, qint64 installmentId, qint64 exceptVoucherId);

// The refusal of a voucher of this year (a charge) on an Old Case's
// installment that the year before has received since the case was taken
// over, until the change run again carries that receipt into the Old Case
// (acrossyears::receivedInTheYearBefore); nothing otherwise. Throws
// db::SqlError.
std::optional<QString> ReceivedInTheYearBefore(qint64 caseId, qint64 installmentId);

// A penal (late) charge is raised only on an installment that is late on the
// voucher's date: past its due date, and not received in full on or before
// it (the receipts of the installment dated up to its due date). The other
// charges may be raised on any installment. The refusal names the
// installment, its due date and the date it was received in full by (the
// receipt that completed it), or, when it was not, the voucher's date on
// which it is not yet overdue.
QString PenalChargeNotDueText(const QString& installmentNo, const QDate& dueDate, const QDate& receivedOn,
    const QDate& date);
// The refusal of a penal charge on the installment of the case on the date;
// nothing when the installment is late then (or has no due date to judge
// by). Throws db::SqlError.
std::optional<QString> PenalChargeNotDue(qint64 caseId, qint64 installmentId, const QDate& date);

struct SavedVoucher {
    qint64 voucherId = 0;
    double vchNo = 0;
    records::Loaded loaded; // the voucher as written (SaveCaseVoucher): what a window showing it keeps
};
// Inside the caller's transaction: writes a new voucher (stored empty) under
// the number taken for its type, or writes the stored one the window loaded
// again with the current session stamped on it. Throws
// numbering::DuplicateVoucherNumber, records::ChangedByAnotherUser,
// db::SqlError.
SavedVoucher WriteVoucher(const records::Loaded& stored, vouchers::VoucherHeader header,
    const QList<vouchers::PostingLine>& lines);

// The one save of the vouchers the case voucher windows write (Close Case,
// Refund, Expense Voucher): what every kind shares, the kind's own part
// given by a function.
struct CaseVoucherSave {
    VoucherOfCase voucher;
    records::Loaded loaded;  // the stored voucher as the window loaded it (voucher.voucherId not 0)
    QString caseNo;          // as the window shows it (written as typed)
    QString vchNo;           // the number box's text
    QString longNarration;
    QString noCaseText;      // the kind's refusal of no case
    QString noPartyText;     // of a hirer not in Account (empty: written as it stands)
    int caseField = 0;       // the window's fields the refusals go back to
    int partyField = 0;
    int dateField = 0;
};
// The save of a window's entry of the type: its voucher as the entry holds
// it (key, case, party, date), its case number, number box and narration;
// the refusals of no case (noCaseText), of a hirer not in Account
// (noPartyText) and of the case, party and date go back to the fields given.
template <typename Entry>
CaseVoucherSave SaveOfEntry(const Entry& e, const QString& transactionType, const QString& noCaseText,
    const QString& noPartyText, int caseField, int partyField, int dateField)
{
    CaseVoucherSave s;
    s.voucher = {e.voucherId, transactionType, e.caseId, e.accountId, e.date};
    s.loaded = e.loaded;
    s.caseNo = e.caseNo;
    s.vchNo = e.vchNo;
    s.longNarration = e.longNarration;
    s.noCaseText = noCaseText;
    s.noPartyText = noPartyText;
    s.caseField = caseField;
    s.partyField = partyField;
    s.dateField = dateField;
    return s;
}
// The kind's own part: its further columns and its lines. The function runs
// inside the transaction after the shared rules hold, with the case as the
// books hold it; it refuses with EntryRefused.
struct CaseVoucherBody {
    QList<std::pair<QString, QVariant>> columns;
    QList<vouchers::PostingLine> lines;
};
using CaseVoucherKind = std::function<CaseVoucherBody(const HirerOfCase& hirer)>;
// In one transaction: the stored voucher checked to be still as the window
// loaded it (records::ChangedByAnotherUser otherwise) and of the type (when
// rewritten) and, moved onto another case, not to be of a closed one
// (AlreadyClosedText at the case field, as its delete), the shared rules
// (CheckCaseRules: refused with EntryRefused,
// nothing written), the hirer in Account (noPartyText), the kind's part, then the voucher written
// (WriteVoucher) with CaseID, CaseNo, the hirer's AccountID and stored name
// and the kind's columns. The lines that post to the party are the kind's:
// each names the hirer (HirerOfCase). `then` runs inside the transaction
// after the write (the closing's mark on the case). Throws
// numbering::DuplicateVoucherNumber, db::SqlError.
SavedVoucher SaveCaseVoucher(const CaseVoucherSave& save, const CaseVoucherKind& kind,
    const std::function<void(const SavedVoucher&)>& then = {});

} // namespace casevouchers
