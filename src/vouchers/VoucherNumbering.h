#pragma once
// The numbering schemes of the voucher types, kept in the one row of
// VoucherNumbering (one column per type), and what the windows that number
// vouchers do with them: propose a number, refuse a number already used, and
// renumber the stored vouchers of a type when its scheme changes and the
// clerk agrees (numbers the new scheme cannot hold are otherwise kept, each
// judged by the scheme it was given under: NumberKept).
//
// Schemes, as stored:
//   "Automatic"    one series per type: the largest VchNo of the type plus 1.
//   "Manual"       typed by the user; a number the type already has is refused.
//   "Not Required" no number; vouchers carry VchNo 0.
//   "Separate"     'Sale' and 'Sale Return' only: one series for the sale types
//                  with InputTaxCredit 'Y', one for 'N'.
//   "Daily"        one series per type and date.
//   "TypeWise"     the trading types only: one series per sale or purchase type.
// Any other text proposes, checks and greys nothing.
//
// VchNo 0 means no number; vouchers with 0 still count in a maximum, so a
// type whose vouchers all carry 0 is proposed 1. Every search covers the
// whole company database, whatever the session.

#include "platform/ProgramError.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace numbering {

inline const QString kAutomatic = QStringLiteral("Automatic");
inline const QString kManual = QStringLiteral("Manual");
inline const QString kNotRequired = QStringLiteral("Not Required");
inline const QString kSeparate = QStringLiteral("Separate");
inline const QString kDaily = QStringLiteral("Daily");
inline const QString kTypeWise = QStringLiteral("TypeWise");

// Voucher, case and bill numbers are whole numbers of at most kNumberDigits
// digits: a number box takes no more, TakeNumber refuses a larger number, and
// the next number of a series is worked out in whole numbers from the largest
// number within the bound. A series that has reached kLargestNumber proposes
// nothing further and refuses (NumberOutOfRange) rather than repeat a number.
inline constexpr int kNumberDigits = 12;
inline constexpr qint64 kLargestNumber = 999999999999LL;

// True for a number a voucher may carry: finite and at most kLargestNumber in
// magnitude.
bool IsVoucherNumber(double number);
// True for a number a voucher may be stored under: a whole number from 1 to
// kLargestNumber, or 0 for none (an empty box, a type under "Not Required").
bool IsStoredNumber(double number);

// The SQL condition that keeps the numbers within the bound, for the largest
// number of a series (a number stored beyond it by an earlier version of the
// program never drives the series).
inline const QString kNumberInBound = QStringLiteral("abs(VchNo) <= 999999999999");

// The name of the voucher number box, which the refusals of a number use
// where no other box is named.
inline const QString kVchNoBox = QStringLiteral("Vch No");

// The next number after the largest of a series as max(VchNo) gives it (taken
// under kNumberInBound): 1 for Null, else that number rounded to a whole
// number (halves to even) plus 1. Throws NumberOutOfRange past kLargestNumber,
// naming the box the number is for.
qint64 NumberAfter(const QVariant& largest, const QString& box = kVchNoBox);

// The refusal of a number beyond the bound, typed or next in a full series.
// Nothing was written. The message names the box and quotes the text typed
// in it ("Vch No 1e20 is not valid: a number has at most 12 digits."); a
// number nobody typed (the next of a full series) is told as such.
class NumberOutOfRange : public ProgramError {
public:
    explicit NumberOutOfRange(double number, const QString& box = kVchNoBox, const QString& typed = QString());
    // The next number of a full series.
    static NumberOutOfRange next(double number, const QString& box);
    // A number within the bound that is no whole number from 1 ("-5", "12.5").
    static NumberOutOfRange notWhole(double number, const QString& box = kVchNoBox, const QString& typed = QString());
    double number() const { return m_number; }

private:
    NumberOutOfRange(double number, const QString& description, int);
    double m_number;
};

// The number of a box's text (its leading number, 0 when none), refused
// with NumberOutOfRange quoting the text and naming the box when it is
// beyond the bound, negative or not whole.
double TypedNumber(const QString& box, const QString& text);

// The six schemes in the order the numbering window offers them.
const QStringList& SchemeNames();

// The twelve columns of VoucherNumbering that the numbering window lists, in
// its order: Purchase, Sale, PurchaseReturn, SaleReturn, Payment, Receipt,
// Journal, Contra, DebitNote, CreditNote, TDSDeduction, TDSChallan.
const QStringList& NumberingColumns();
// Whether a name is one of them (exact).
bool IsNumberingColumn(const QString& name);
// The columns an entry window may read: the twelve and PurchaseChallan, which
// the purchase window reads for its challans.
bool IsReadableColumn(const QString& name);

// The TransactionType of the vouchers a column governs: "PurchaseReturn" is
// 'Purchase Return', "SaleReturn" 'Sale Return', "DebitNote" 'Debit Note',
// "CreditNote" 'Credit Note', "TDSDeduction" 'TDS Deduction', "TDSChallan"
// 'TDS Submission'; every other name is its own type.
QString GetTransactionTypeText(const QString& column);
// Purchase, Sale, PurchaseReturn, SaleReturn: vouchers with item lines in
// [Transaction], which carry the voucher's number too.
bool IsTradingColumn(const QString& column);

// The scheme stored for the column; empty for a Null value. Throws
// db::SqlError (3021 when the table has no row); a column outside the
// readable ones throws ProgramError.
QString ReadScheme(const QString& column);

// Proposals, rounded to a whole number: the largest VchNo of the type (on
// the date) plus 1, or 1 when it has no voucher (on that date).
qint64 NextAutomaticNumber(const QString& transactionType);
qint64 NextDailyNumber(const QString& transactionType, const QDate& date);

// The proposal of an entry window whose type is numbered by the column:
// under "Automatic" the next number, under "Daily" (where allowDaily) the
// next number of the date; nothing under any other scheme.
std::optional<qint64> ProposeNumber(const QString& column, const QString& transactionType, const QDate& date,
    bool allowDaily = true);

// True when a stored voucher of the type carries the number.
bool NumberExists(const QString& transactionType, double vchNo);
// The check on leaving a number box: under "Manual" a number (non-empty
// text, read by its leading number) that the type already has.
bool IsDuplicateNumber(const QString& column, const QString& transactionType, const QString& numberText);

// ---------------------------------------------------------------------------
// Taking the number at save time (several users)
// ---------------------------------------------------------------------------

// The refusal of a typed number that the series already has, where the
// scheme forbids it. Nothing was written; the window shows its own message
// ("Vch No Already exists") and returns the focus to its number box.
class DuplicateVoucherNumber : public ProgramError {
public:
    explicit DuplicateVoucherNumber(double vchNo);
    double vchNo() const { return m_vchNo; }

private:
    double m_vchNo;
};

// The part of a trading series a voucher is numbered in (TakeNumber):
// the vouchers whose column (PurchaseTypeID, SaleTypeID) holds typeId, or
// byTaxCredit, those whose sale type has typeId's InputTaxCredit. An empty
// column: the whole series.
struct TradingPart {
    QString column;
    qint64 typeId = 0;
    bool byTaxCredit = false;
};

// TakeNumber: the one numbering routine. Every save of a numbered voucher
// (vouchers, receipts, case vouchers, bills), new or modified, takes its
// number through it inside the save's transaction, with the number its box
// shows; another user may have stored that number since the window proposed
// or checked it. vouchers::PostVoucher and vouchers::RewriteVoucher call it
// for every type of SeriesOf, so no road stores a number it did not take.
// The series is the vouchers of the transaction types (one type, or several
// sharing one series such as 'New Case' and 'Old Case'); the scheme is the
// one the window numbers by (kAutomatic where no scheme of VoucherNumbering
// applies). voucherId is the voucher being modified (0 for a new one): its
// own number is no other voucher's, and while it keeps the number, date and
// trading type it is stored with it takes no number: it keeps its own,
// were it one the scheme in force would not give (kept over a change of
// scheme, or shared by the expense vouchers of one overdue grid). A
// modified voucher that takes a number anew loses its NumberKept row.
// A number is a whole number from 1 to kLargestNumber; 0 is an empty box. A
// negative or fractional number or one beyond the bound throws
// NumberOutOfRange under every scheme.
//   "Automatic": the number itself when no voucher of the series carries it,
//                else (a new voucher) the series' next number (largest plus
//                1); an empty number (0) takes the next number too, so every
//                voucher of the series is numbered;
//   "Daily":     the same within the vouchers of the date;
//   "Manual":    the number itself, the next one for an empty box;
//   under these three a modified voucher's number that another voucher of
//   the series carries, and under "Manual" a new one's, throws
//   DuplicateVoucherNumber;
//   "TypeWise":  as "Automatic" within the vouchers of the trading type's
//                purchase or sale type (tradingTypeId: its PurchaseTypeID
//                or SaleTypeID);
//   "Separate":  as "Automatic" within the sale vouchers whose sale type
//                has the InputTaxCredit of tradingTypeId's;
//   any other:   the number itself ("Not Required": 0).
// The caller shows the number returned in its number box. Throws
// db::SqlError.
double TakeNumber(const QString& scheme, const QStringList& transactionTypes, const QDate& date, double number,
    qint64 voucherId = 0, qint64 tradingTypeId = 0);
// The same for a type of the numbering: the scheme of the column is read
// inside the transaction.
double TakeVoucherNumber(const QString& column, const QString& transactionType, const QDate& date, double number,
    qint64 voucherId = 0, qint64 tradingTypeId = 0);

// The expense vouchers an installment receipt's overdue grid raises carry
// the receipt's number, taken when they are saved, before the receipt is.
// Until the receipt is saved they hold kAwaitingReceipt in PurchaseTypeID;
// the receipt's save then names itself there, as in its 'HP Charges'
// voucher, and gives them its number.
inline constexpr qint64 kAwaitingReceipt = -1;

// The receipts' series: the installment receipts and the expense vouchers
// awaiting their receipt, one series under the scheme of the Receipt
// column (read inside the transaction), so that a number an overdue grid
// took for its receipt is no other receipt's. TakeNumber within it; batch:
// the expense vouchers raised for this very receipt, whose number is its
// own.
double TakeReceiptNumber(const QDate& date, double number, const QList<qint64>& batch = {});
// The series' largest number plus 1 (1 when it is empty).
qint64 NextReceiptNumber();
// True when an installment receipt other than exceptVoucherId, or an
// expense voucher awaiting the receipt of another case than caseId,
// carries the number.
bool ReceiptSeriesHas(double number, qint64 exceptVoucherId, qint64 caseId);

// The series a voucher type is numbered in, for the saves: the
// VoucherNumbering column whose scheme numbers it (empty: always
// "Automatic") and the types that share its numbers. Nothing for a type
// whose number is not its own series' (cases, numbered by their case
// numbers; 'HP Charges', carrying its receipt's).
struct VoucherSeries {
    QString column;
    QStringList types;
};
std::optional<VoucherSeries> SeriesOf(const QString& transactionType);
// The number a voucher of the type is stored under (TakeNumber by SeriesOf
// and the scheme read now); a type without a series keeps its number, which
// must be a whole number from 0 to kLargestNumber all the same.
double NumberToStore(const QString& transactionType, const QDate& date, double number, qint64 voucherId = 0,
    qint64 tradingTypeId = 0);

// ---------------------------------------------------------------------------
// Changing a type's scheme (the numbering window)
// ---------------------------------------------------------------------------

// The refusal of a scheme a type cannot take ("Separate" outside the sale
// types, "TypeWise" outside the trading types); nothing when it may.
std::optional<QString> RefusalText(const QString& column, const QString& desired);
// The schemes whose choice renumbers the stored vouchers (after a warning).
bool Renumbers(const QString& desired);
// The vouchers of one type whose numbers a scheme cannot hold.
struct NumbersNotHeld {
    QString transactionType;
    qint64 vouchers = 0;
};
// For each type of the column (in the order of the renumbering), the
// vouchers whose stored numbers the scheme cannot hold, judging every
// voucher numbered since the last change by it: one without a number, or
// one of two with one number in a series of the scheme (the expense
// vouchers raised together from one receipt's overdue grid, one case on one
// date, share their receipt's; those linked to their receipt are no part of
// the series). Numbers kept over an earlier change are judged by the scheme
// they were given under. Types whose numbers all stand are left out.
QList<NumbersNotHeld> NumbersNotHeldBy(const QString& column, const QString& scheme);

// The warning shown before a renumbering; with numbers the desired scheme
// cannot hold, two lines more say how many of which type, and what Yes and
// No do with them.
QString WarningText(const QString& column, const QString& present, const QString& desired,
    const QList<NumbersNotHeld>& notHeld = {});

// Renumbers every stored voucher of the column's type by the scheme (and the
// item lines of a trading type), and those of every other type the column's
// scheme numbers, each type in its own series; the numbers kept over earlier
// changes are numbered with them. An installment receipt's 'HP Charges'
// voucher and the expense vouchers raised with it then take its new number.
// Throws; runs in the caller's transaction when there is one, else in its
// own.
void Renumber(const QString& column, const QString& scheme);

// Stores the scheme for the column, after renumbering by it when renumber is
// true, in one transaction. No stored number changes without renumber: a
// type of the column whose numbers the scheme cannot hold (NumbersNotHeldBy)
// keeps them, each judged from then on by the scheme it was given under (a
// NumberKept row for every voucher numbered since the last change, under
// the scheme in force until now); a renumbering numbers the kept ones too.
// Throws (ProgramError for a column outside the twelve, db::SqlError 3021
// when there is no VoucherNumbering row); nothing is changed then.
void StoreScheme(const QString& column, const QString& scheme, bool renumber);

} // namespace numbering
