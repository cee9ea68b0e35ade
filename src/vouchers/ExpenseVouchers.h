#pragma once
// Charges raised by hand against one installment of a hire-purchase case
// (penal, cheque bounce, collection, interest on the balance installment
// amount) as one 'Expense Voucher': the row carries the case (CaseID,
// CaseNo), the installment (InstallmentID, InstallmentNo) and the four
// charges (PenalCharges, BounceCharges, CollectionCharges, BIAInterest, always
// numbers); its lines debit the hirer with their sum and credit each charge
// that is not 0 to its fixed account (19, 20, 21, 22), in that order. The
// overdue-charge grid of the receipts writes the same rows.
//
// Also the case statement of the expense voucher window: the installments as
// dues, the case's installment receipts as credits, merged by date.

#include "cases/CaseVoucherEntry.h"
#include "cases/ReceiptEngine.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace expensevouchers {

inline const QString kEnterValidCaseNo = QStringLiteral("Please Enter a Valid Case No.");
inline const QString kChooseInstallment = QStringLiteral("Please choose a valid Installment");
inline const QString kChoosePartyAccount = QStringLiteral("Please choose a valid Party Account");

// The boxes a refusal sends the focus back to.
enum Field { NoField, CaseNo, Installment, PenalCharges, Date };

struct InstallmentChoice {
    qint64 installmentId = 0;
    QString installmentNo;
};
// The case's installments by InstallmentNo. Throws db::SqlError.
QList<InstallmentChoice> CaseInstallments(qint64 caseId);
// "Installment Bal. = " and the balance of the installment as a plain number.
QString InstallmentBalanceText(qint64 caseId, qint64 installmentId);

// What the window holds, box by box.
struct ExpenseEntry {
    qint64 voucherId = 0;  // txtVoucherID: 0 for a new voucher
    qint64 caseId = 0;     // txtCaseID
    QString caseNo;        // txtCaseNo
    QString vchNo;         // txtVchNo
    QDate date;            // dtpDate
    QString longNarration; // txtLongNarration
    qint64 accountId = 0;  // txtAccountID, the hirer
    QString accountName;   // txtAccountName
    qint64 installmentId = 0; // cboInstallmentNo's item data
    QString installmentNo;    // cboInstallmentNo's text
    QString penal;         // txtPenalCharges
    QString bounce;        // txtBounceCharges
    QString collection;    // txtCollectionCharges
    QString biaInterest;   // txtBIAInterest
    records::Loaded loaded; // the stored voucher as loaded (voucherId not 0)
};

struct SavedExpense {
    qint64 voucherId = 0;
    double vchNo = 0;
};
// Writes the voucher through casevouchers::SaveCaseVoucher (new when
// voucherId is 0, else the stored one again under its id, stamped with the
// current session) in one transaction. Each charge is rounded to 2 decimals
// (halves to even). Refusals (casevouchers::EntryRefused, nothing written):
// charges summing to 0 ("Please Enter Receipt Amount", the application's
// title); the rules of every case voucher (no case looked up, a party other
// than the case's hirer, a date before the case, a closed case); a hirer not
// in Account; no installment of the case chosen; an installment another
// expense voucher has charged (cases::ChargesRaisedAlreadyText, the
// overdue grid's refusal too); a penal charge on an installment not late on
// the voucher's date (casevouchers::PenalChargeNotDue, the overdue grid's
// refusal too; field PenalCharges). The hirer is debited. Throws
// db::SqlError (3021 for a missing charge account) and
// numbering::DuplicateVoucherNumber.
SavedExpense SaveExpenseVoucher(const ExpenseEntry& entry);

// The stored voucher as the window shows it (charges plain); nothing when
// there is none.
std::optional<ExpenseEntry> LoadExpenseVoucher(qint64 voucherId);

// Deletes the voucher the window loaded, its lines and row, in one
// transaction: records::ChangedByAnotherUser when it is no longer stored as
// loaded, false when what was loaded is no expense voucher.
bool DeleteExpenseVoucher(const records::Loaded& loaded);

// One line of the statement, cell by cell.
struct StatementLine {
    QString date;   // "dd-MM-yyyy"
    QString type;   // "Due" or "Receipt"
    QString number; // installment or receipt number, plain
    QString debit;  // "#,##0.00" or empty
    QString credit; // "#,##0.00" or empty
    QString balance; // running balance "#,##0.00 Dr." / " Cr."
};
struct CaseStatement {
    QList<StatementLine> lines;
    QString totalDr;  // "#,##0.00"
    QString totalCr;  // "#,##0.00"
    QString balance;  // "#,##0.00" and the side of the last line (none without lines)
};
// Every installment of the case as a due, and every installment receipt of
// the case as a credit of its installment part (TotalAmount), in the order
// of date, then number (a due and a receipt of one date and number: the due
// first). Throws db::SqlError.
CaseStatement BuildCaseStatement(qint64 caseId);

} // namespace expensevouchers
