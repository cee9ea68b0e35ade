#pragma once
// "Save Expense Vouchers" of the overdue-charge grid: one 'Expense Voucher'
// of the case for every ticked row, all in one transaction through the
// voucher posting.
//
// Each voucher carries the row's InstallmentID ("ID") and InstallmentNo
// ("EMI No.") and its four charges: penal ("Penal Chrg"), cheque bounce
// ("Chq Bounce Chrg"), collection ("Coll. Chrges") and B.I.A. interest
// ("B.I.A. Int."), each rounded to 2 decimals (halves to even). Its lines:
// when any rounded charge is not 0, the hirer is debited with the sum of the
// rounded charges and each charge that is not 0 is credited to its fixed
// account (19 penal, 20 cheque bounce, 21 collection, 22 B.I.A. interest), in
// that order; a row whose charges are all 0 still gets its Voucher row, with
// no lines. A charge cell must be empty (0) or a plain number that is a book
// amount and not negative; any other ticked cell refuses the whole batch
// before anything is written.

#include "cases/OverdueCharges.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace cases {

inline const QString kExpenseVoucherType = QStringLiteral("Expense Voucher");
inline const QString kExpenseVouchersSaved = QStringLiteral("Expense Vouchers Saved Successfully");
inline const QString kChargeNotValid = QStringLiteral("Please Enter a Valid Charge");
inline const QString kChargeNotValidTitle = QStringLiteral("Charge is not valid");

// The fixed accounts the charges are credited to.
inline constexpr qint64 kPenalChargesAccount = 19;
inline constexpr qint64 kBounceChargesAccount = 20;
inline constexpr qint64 kCollectionChargesAccount = 21;
inline constexpr qint64 kBiaInterestAccount = 22;

// The refusal of a row whose installment has had its charges raised since
// the grid was shown.
QString ChargesRaisedAlreadyText(const QString& installmentNo);

// What the receipt window holds when the vouchers are raised. The save
// reads the case's hirer (its stored name) and number, and each row's
// installment number, from the books.
struct OverdueExpenseEntry {
    qint64 caseId = 0;    // txtCaseID
    QString caseNo;       // txtCaseNo
    qint64 accountId = 0; // txtAccountID, the hirer
    QString accountName;  // txtAccountName
    QDate date;           // dtpDate
    double vchNo = 0;     // number in txtVchNo (0 when empty)
    QString longNarration;
    // The expense vouchers raised before for the same receipt, whose number
    // is the receipt's own.
    QList<qint64> raisedBefore;
};

// The charges of one ticked row, rounded.
struct ExpenseCharges {
    int row = 0; // its row in the grid
    qint64 installmentId = 0;
    double installmentNo = 0;
    double penal = 0;
    double bounce = 0;
    double collection = 0;
    double biaInterest = 0;
    // The hirer's debit: the sum of the rounded charges, rounded.
    double total() const;
};

// A charge cell refused: where it is, for the window to put the focus there.
struct ChargeRefusal {
    int row = 0;
    int column = 0;
    QString message = kChargeNotValid;
    QString title = kChargeNotValidTitle;
};

struct ExpenseChargesRead {
    std::optional<ChargeRefusal> refusal; // set: no charges
    QList<ExpenseCharges> charges;        // ticked rows, grid order
};
// The charges of the ticked rows; the first bad charge cell refuses.
ExpenseChargesRead ReadExpenseCharges(const OverdueGrid& rows);

struct ExpenseVoucherSave {
    std::optional<ChargeRefusal> refusal; // set: nothing was written
    QList<qint64> voucherIds;             // the vouchers written, grid order
    double vchNo = 0;                     // the number they carry
};
// Raises the vouchers of the ticked rows in one transaction (keys max + 1,
// consecutive in grid order), each carrying the receipt's number, taken in
// the receipts' series (numbering::TakeReceiptNumber: a number another
// receipt, or another receipt's grid, holds is replaced by the next, an
// empty box takes the next), which the window then shows for the receipt.
// They await their receipt (numbering::kAwaitingReceipt in PurchaseTypeID)
// until its save names itself there. No ticked row writes nothing and is no refusal. Refused inside the transaction, before anything is written: a case
// that is not there or whose hirer is not the entry's party
// (receipts::kPartyNotOfCase), a row whose installment is not the case's
// (receipts::kLinesNotOfCase) or has been charged by another expense voucher
// meanwhile (ChargesRaisedAlreadyText), a penal charge on a row whose
// installment is not late on the receipt's date
// (casevouchers::PenalChargeNotDue: the row's penal cell, the application's
// title). Throws db::SqlError (a missing fixed account among them: 3021)
// after rolling back the whole batch.
ExpenseVoucherSave SaveExpenseVouchers(const OverdueExpenseEntry& entry, const OverdueGrid& rows);

// Of the vouchers named, those that are expense vouchers of the case
// awaiting their receipt (numbering::kAwaitingReceipt): the charges a grid
// of that case raised for the receipt being entered. Throws db::SqlError.
QList<qint64> ChargesAwaitingReceipt(qint64 caseId, const QList<qint64>& voucherIds);

} // namespace cases
