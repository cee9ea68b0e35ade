#pragma once
// Closing a hire-purchase case: the case lookup with its closing figures, the
// 'Close Case' voucher (save, load, delete) and the print row of the
// no-objection certificate and Form 35.
//
// A case is closed by one 'Close Case' voucher naming it in CaseID; the rest
// of the system knows a closed case by that voucher. The voucher records the
// figures of the case at closing (ItemsAmount hire charges, TotalAmount case
// balance, BillSundryAmount contingency deposit, Qty the party's ledger
// balance beyond the case), the refund of the contingency deposit
// (FormIssuableAmount, a refund made when ItemName is 'Y', debited to
// AccountID1) and the rebate of hire charges (FormReceivableAmount, given
// when UnitName is 'Y', debited to TransactionAccountID). The party is
// credited with the refund and the rebate together. The case row is marked
// Closed 'Y' with ClosedOn the closing date, and unmarked when the voucher is
// deleted.

#include "cases/CaseVoucherEntry.h"
#include "platform/ProgramError.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QString>
#include <optional>

namespace closure {

// The accounts of a refund and of a rebate: a refund of the deposit is given
// back from its account alone (refunds::kDepositAccount), a rebate debited to
// the rebate account alone (refunds::kRebateAccount).
inline constexpr qint64 kContingencyAccount = 62;
// The caption of the refund's account box.
inline const QString kContingencyAccountBox = QStringLiteral("Contingency A/c");
inline constexpr qint64 kRebateAccount = 42;
// The caption of the rebate's account box.
inline const QString kRebateAccountBox = QStringLiteral("Rebate Account");

inline const QString kNoCaseEntered = QStringLiteral("No Case has been entered to close");
inline const QString kChooseContingencyAccount = QStringLiteral("Please choose a valid Contingency Account");
inline const QString kChooseRebateAccount = QStringLiteral("Please choose a valid Rebate Account");
inline const QString kContingencyBlank = QStringLiteral("Contingency Amount can not be blank");
inline const QString kRebateBlank = QStringLiteral("Rebate Amount can not be blank");
inline const QString kRefundOverDeposit = QStringLiteral("Contingency Refund can not be more than contingency deposit");
inline const QString kRefundOverDepositTitle = QStringLiteral("Refund > Contingency");
inline const QString kRebateOverHireCharges = QStringLiteral("Rebate can not be more than Total Hire Charges");
inline const QString kRebateOverHireChargesTitle = QStringLiteral("Rebate > Hire Charges");
inline const QString kPrintNocQuestion = QStringLiteral("Do you wish to Print NOC");
// The layouts of the two printouts.
inline const QString kNocLayout = QStringLiteral("NOC1");
inline const QString kForm35Layout = QStringLiteral("NOC2");

// "Case has been already closed on : dd-MM-yyyy" (the refusal of every
// voucher of a closed case).
using casevouchers::AlreadyClosedText;

// The boxes a refusal sends the focus back to.
enum Field { NoField, CaseNo, ContingencyAccount, RefundAmount, RebateAccount, RebateAmount, PartyAccount, Date };

// The case found by its number, with its closing figures as the window shows
// them ("#,##0.00", rounded half to even; the ledger balance with its side,
// "3,800.00 Cr.").
struct ClosingCase {
    qint64 caseId = 0;
    qint64 accountId = 0;
    QString accountName;
    QString hireCharges;
    QString caseBalance;        // as on the date
    QString contingencyBalance; // the deposit as recorded on the case less its refunds so far
    QString ledgerBalance;      // the dues beyond the case (receipts::CaseBalances::ledgerDues)
    QString currentBalance;     // the hirer's balance as a pick of the account shows it ("Cur. Bal.")
    // The hire charges of the installments due after the date that no
    // receipt touches; nothing when there is no such installment.
    std::optional<QString> proposedRebate;
};
struct ClosingLookup {
    enum class Result { NotFound, AlreadyClosed, Found } result = Result::NotFound;
    QDate closedOn;   // AlreadyClosed: the date of the closing voucher
    ClosingCase found;
};
// The case of the number (compared as stored; the first of 'New Case' and
// 'Old Case' rows) and its figures on the closing date. Throws db::SqlError,
// and EntryRefused (at the case number) while the next year is listed but
// cannot be read.
ClosingLookup LookUpClosingCase(const QString& caseNo, const QDate& date);

// The limits of the two amounts against the figures shown (the figures as
// the boxes show them, the amounts as typed): the window's warning as the
// user leaves an amount box. The save tests its own bounds on the books.
bool RefundOverDeposit(const QString& contingencyBalance, const QString& refundAmount);
bool RebateOverHireCharges(const QString& hireCharges, const QString& rebateAmount);

// What the user typed and chose in the window, box by box. The case's
// figures the window shows beside them are no part of it: the save reads
// them from the books itself.
struct CloseCaseEntry {
    qint64 voucherId = 0;      // txtVoucherID: 0 for a new closing
    qint64 caseId = 0;         // txtCaseID
    QString caseNo;            // txtCaseNo
    QString vchNo;             // txtVchNo
    QDate date;                // dtpDate
    QString longNarration;     // txtLongNarration
    qint64 accountId = 0;      // txtAccountID, the party
    QString accountName;       // txtAccountName
    bool refund = false;       // chkRefundContingency
    qint64 contingencyAccountId = 0; // txtAccountID1
    QString contingencyAccountName;  // txtAccountName1
    QString refundAmount;      // txtAmount
    bool rebate = false;       // chkRebateHireCharges
    qint64 rebateAccountId = 0; // txtAccountID2
    QString rebateAccountName;  // txtAccountName2
    QString rebateAmount;      // txtRebateAmount
    // The balance the user agreed to leave on the case (see SaveCloseCase);
    // nothing until asked.
    std::optional<double> acceptedBalance;
    records::Loaded loaded; // the stored closing as loaded (voucherId not 0)
};

// Where the hirer stands once the closing in the entry is posted: the
// hirer's ledger as on the closing date (receipts::ReadCaseBalances' ledger
// balance, earlier refunds and the dues beyond the case included; a case
// booking its hire charges at receipt holds there only what it posted) but
// for what his other running cases carry there (their balances stay theirs), less
// the refund and the rebate the entry ticks (a stored closing being changed
// counts with the entry's amounts, not its own lines).
// Positive: the hirer owes it; negative: the hirer holds it in credit.
// Throws db::SqlError.
double BalanceAfterClosing(const CloseCaseEntry& entry);

// The question before a closing that leaves the hirer owing or in credit,
// naming the amount with its side ("The hirer holds 3,800.00 Cr. after this
// closing, ...").
QString BalanceRemainsQuestion(double balance);
// The refusal of the no-objection certificate while the hirer owes a balance.
QString NocRefusedText(double balance);
// True when the certificate may be printed: nothing owed in whole paise.
bool NocAllowed(double balance);

// A closing that would leave a balance on the case the user has not agreed
// to (acceptedBalance unset or another amount); nothing was written.
class BalanceRemains : public ProgramError {
public:
    explicit BalanceRemains(double balance);
    double balance() const { return m_balance; }

private:
    double m_balance;
};

struct SavedClosing {
    qint64 voucherId = 0;
    double vchNo = 0; // the number stored (taken afresh when another user used the one shown)
    double balance = 0; // BalanceAfterClosing as saved
    records::Loaded loaded; // the closing as written
};
// Writes the closing through casevouchers::SaveCaseVoucher (new when
// entry.voucherId is 0, else the stored one again under its id, stamped with
// the current session) and marks the case closed, in one transaction.
// Refusals, decided inside the transaction before anything is written, throw
// casevouchers::EntryRefused with a Field: the rules of every case voucher
// (no case; a party other than the case's hirer; a date before the case or
// before its last voucher; a case closed already by another closing
// voucher); a ticked
// account that is empty or not in Account; a refund of the deposit from
// another account than the one the deposit was credited to
// (refunds::DepositAccountOnlyText, the "Contingency A/c" box); a rebate
// debited to another account than the rebate account
// (refunds::RebateAccountOnlyText, the "Rebate Account" box); a ticked
// single amount of 0; a refund above what is left of the deposit (refunds::ReadDepositLeft, the
// bound of the Refund window too: refunds::RefundOverDepositText); a rebate
// above what is left of the case's hire charges (refunds::ReadRebateLeft,
// the Refund window's bound too: refunds::RebateOverHireChargesText). The figures the voucher records (hire
// charges, case balance, contingency deposit, dues beyond the case; the
// closing's own lines left out when it is rewritten) are read from the books
// inside the transaction, on the closing date. The accounts are written with
// their stored names.
// After those, still inside the transaction, a closing whose balance after
// closing is not zero in whole paise throws BalanceRemains unless the entry
// accepts that very balance. Throws db::SqlError and
// numbering::DuplicateVoucherNumber too.
SavedClosing SaveCloseCase(const CloseCaseEntry& entry);

// The stored closing as the window shows it (amounts plain, figures "0.00"
// as the voucher recorded them); nothing when there is no 'Close Case'
// voucher of the id.
struct StoredCloseCase : CloseCaseEntry {
    QString hireCharges;        // txtHireCharges
    QString caseBalance;        // txtCaseBalance
    QString contingencyBalance; // txtContingencyBalance
    QString ledgerBalance;      // txtLedgerBalance
};
std::optional<StoredCloseCase> LoadCloseCase(qint64 voucherId);

// Deletes the closing the window loaded (lines, row) and unmarks its case,
// in one transaction: records::ChangedByAnotherUser when it is no longer
// stored as loaded, false when what was loaded is no closing.
bool DeleteCloseCase(const records::Loaded& loaded);

// The NOC and Form 35 print only for a saved closing: the stored 'Close
// Case' voucher's case, number and date; nothing when no closing of the id is
// stored.
inline const QString kSaveClosingFirst = QStringLiteral("Please save the closing before printing NOC or Form 35");
struct SavedClosingPrint {
    qint64 voucherId = 0;
    qint64 caseId = 0;
    QString caseNo;
    QString vchNo; // as the window shows it
    QDate date;
};
std::optional<SavedClosingPrint> ReadSavedClosingPrint(qint64 voucherId);

// The print row of both printouts: the case's vehicle (T1 chassis, T2 engine,
// T3 vehicle number, T12 make, T13 model), T4 the closing date "dd-MM-yyyy",
// T5 the voucher number as shown, T6 the party as stored on the case, T7-T9
// the party's address and city, T11 the case number, and the company block.
// Throws db::SqlError 3021 when the case or its party is not there.
printing::Row ClosurePrintRow(qint64 caseId, const QString& caseNo, const QString& vchNo, const QDate& date);
// Writes the row into Printing of the company list (the table replaced).
// False when the company list cannot be opened (the error box was shown).
// Throws as ClosurePrintRow; the table is then left as it was.
bool FillClosurePrintRow(qint64 caseId, const QString& caseNo, const QString& vchNo, const QDate& date);

} // namespace closure
