#pragma once
// Refunds against a hire-purchase case, without closing it: the hirer's
// contingency deposit ('Contingency') or a rebate of hire charges ('Rebate')
// paid back as one 'Refund' voucher. The row carries the case in CaseID, the
// kind in ProcessName and the amount in TotalAmount; its two lines credit the
// hirer and debit the refund account (proposed: 62 for a contingency refund,
// 42 for a rebate). The contingency and rebate figures of the cases read
// these rows. Each kind is booked to its own account alone: the deposit
// goes back from the account it was credited to, a rebate of hire charges is
// debited to the rebate account (never to cash, a bank or another party,
// which would show money or a debt nobody gave).

#include "cases/CaseVoucherEntry.h"
#include "data/Figure.h"
#include "yearend/CaseAcrossYears.h"
#include "vouchers/AccountLookup.h"

#include <QDate>
#include <algorithm>
#include <QString>
#include <QStringList>
#include <optional>

namespace refunds {

inline const QString kContingency = QStringLiteral("Contingency");
inline const QString kRebate = QStringLiteral("Rebate");
inline const QString kEnterValidCaseNo = QStringLiteral("Please Enter a Valid Case No.");
inline const QString kChoosePartyAccount = QStringLiteral("Please choose a valid Party Account");
inline const QString kChooseRefundAccount = QStringLiteral("Please choose a valid Refund Account");

// The boxes a refusal sends the focus back to.
enum Field { NoField, CaseNo, PartyAccount, RefundAccount, Amount, Date };

// The account every case's contingency deposit is credited to: a new case's
// opening entries credit it, and a running case taken over brought its
// deposit there with the account's opening balance. A refund of the deposit
// (against "Contingency", or by the closing) gives it back from there, and
// from no other account.
inline constexpr qint64 kDepositAccount = 62;

// The refusal of a refund of the deposit from another account: it names the
// deposit's account (its stored name) as the one to choose in the box of
// that caption ("Refund Account"; Close a Case's "Contingency A/c").
QString DepositAccountOnlyText(const QString& depositAccountName, const QString& box = QStringLiteral("Refund Account"));
// The refusal of a refund of the deposit from an account other than the
// deposit's, or nothing: the deposit's account is read by its key (its
// stored name in the text). Throws db::SqlError.
std::optional<QString> RefundedFromAnotherAccount(
    qint64 accountId, const QString& box = QStringLiteral("Refund Account"));

// The account every rebate of hire charges is debited to: the rebate
// account, a charge against the hire charges the company earns. A rebate
// lowers what the hirer owes; it hands no money over (which would be a
// payment to him), so it never debits cash, a bank or any other account.
inline constexpr qint64 kRebateAccount = 42;

// The refusal of a rebate debited to another account: it names the rebate
// account (its stored name) as the one to choose in the box of that caption
// ("Refund Account"; Close a Case's "Rebate Account").
QString RebateAccountOnlyText(const QString& rebateAccountName, const QString& box = QStringLiteral("Refund Account"));
// The refusal of a rebate debited to an account other than the rebate
// account, or nothing. Throws db::SqlError.
std::optional<QString> RebatedToAnotherAccount(
    qint64 accountId, const QString& box = QStringLiteral("Refund Account"));

// The account proposed for a kind ("Contingency": the deposit's, any other:
// the rebate account); the only account a refund of that kind is booked to.
qint64 ProposedAccount(const QString& kind);

// The refund account proposed for a kind, with its balance: what the case
// lookup fills for that kind. Throws db::SqlError (3021 when the account is
// missing).
struct KindAccount {
    qint64 accountId = 0;
    QString accountName;
    Figure balance; // lblBalance1 "Ledger Balance: "
};
KindAccount ProposedRefundAccount(const QString& kind);

// The case of the number with its party and the proposed refund account and
// the figures of the three balance captions; nothing when no case has the
// number. Throws db::SqlError (3021 when the proposed account is missing).
struct RefundCase {
    qint64 caseId = 0;
    qint64 accountId = 0;
    QString accountName;
    qint64 refundAccountId = 0;
    QString refundAccountName;
    Figure caseBalance;          // lblCaseBalance "Case Balance: "
    Figure ledgerBalance;        // lblBalance "Ledger Balance: "
    Figure refundAccountBalance; // lblBalance1 "Ledger Balance: "
    double depositLeft = 0;      // lblContingencyBalance: what is left to refund (ReadDepositLeft)
};
// Nothing when no case has the number; EntryRefused (at the case number)
// while the next year is listed but cannot be read.
std::optional<RefundCase> LookUpRefundCase(const QString& caseNo, const QString& kind);

// The party box's list: with restricted entries it leaves out the cash,
// bank and stock trees; otherwise every account. RefundAccountList: the cash
// and bank trees with restricted entries, otherwise every account (the refund
// account box itself offers RefundAccountRows).
casevouchers::AccountList PartyList(bool restricted);
casevouchers::AccountList RefundAccountList(bool restricted);
// What the refund account box offers for a kind, whatever is typed (Enter
// takes it): the one account the kind is booked to (ProposedAccount), against
// the deposit the deposit's account, for a rebate the rebate account.
// Throws db::SqlError.
QList<vouchers::AccountRow> RefundAccountRows(const QString& kind);

// What the window holds, box by box.
struct RefundEntry {
    qint64 voucherId = 0;  // txtVoucherID: 0 for a new refund
    qint64 caseId = 0;     // txtCaseID
    QString caseNo;        // txtCaseNo
    QString kind;          // cboAgainst
    QString vchNo;         // txtVchNo
    QDate date;            // dtpDate
    QString longNarration; // txtLongNarration
    qint64 accountId = 0;  // txtAccountID, the hirer
    QString accountName;   // txtAccountName
    qint64 refundAccountId = 0; // txtAccountID1
    QString refundAccountName;  // txtAccountName1
    QString amount;        // txtAmount
    records::Loaded loaded; // the stored refund as loaded (voucherId not 0)
};

// What is left of a case's contingency deposit to refund: the deposit the
// books hold for the case less every refund of it (the Refund window's
// refunds against the deposit and the closings that refunded it, whatever
// their dates), other than the voucher being rewritten (either kind), and
// less what the case's other years refunded of it (a case taken over in the
// next year, or the case of the year before an Old Case took over:
// acrossyears::ofCase). What the books hold is figures::DepositHeldSql, the
// deposit every figure of the case starts from: what a new case's opening
// entries credited to the Contingency Deposit account (nothing in the
// receipt-based variant); a running case taken over holds the deposit it
// records, but none when it books its hire charges at receipt. The one
// bound of every save that refunds the deposit and the figure Close a Case
// and the Refund window show, read inside the save's transaction; in whole
// paise.
struct DepositLeft {
    qint64 depositPaise = 0; // held by the books
    qint64 refundedPaise = 0;
    QStringList elsewhere; // the other years' refunds among them, named
    double deposit() const { return double(depositPaise) / 100.0; }
    double refunded() const { return double(refundedPaise) / 100.0; }
    // What is left to refund, never below 0 (a deposit recorded short of
    // what the year before had refunded of it leaves nothing).
    double remaining() const { return double(std::max<qint64>(0, depositPaise - refundedPaise)) / 100.0; }
    // True when a refund of the amount would take more than is left.
    bool exceededBy(double amount) const;
};
DepositLeft ReadDepositLeft(qint64 caseId, qint64 exceptVoucherId);

// Whether the books hold the deposit of a running case taken over: a stored
// one (caseId) unless it books its hire charges at receipt; one being
// entered (caseId 0) unless the company books them at receipt now. Its plan
// shows a contingency part in each installment only then. Throws
// db::SqlError.
bool OldCaseDepositInBooks(qint64 caseId);

// The caption of what is left of the deposit: "Contingency Bal.: 1,500.00".
QString DepositLeftText(double left);

// The refusal of a refund against the deposit beyond what is left of it:
// "Contingency Refund can not be more than contingency deposit less its
// earlier refunds (Deposit: 9,490.00, Refunded: 0.00)", naming the refunds
// of another year among them.
QString RefundOverDepositText(double deposit, double refunded, const QStringList& elsewhere = {});

// What is left of a case's hire charges to rebate: its "Hire Charges" less
// every rebate of them (the Refund window's rebates and the closings that
// rebated), other than the voucher being rewritten (either kind), and less
// what the case's other years rebated (as for the deposit). The one bound
// of every save that rebates hire charges, read inside its transaction; in
// whole paise.
struct RebateLeft {
    qint64 hireChargesPaise = 0;
    qint64 rebatedPaise = 0;
    QStringList elsewhere; // the other years' rebates among them, named
    double hireCharges() const { return double(hireChargesPaise) / 100.0; }
    double rebated() const { return double(rebatedPaise) / 100.0; }
    // True when a rebate of the amount would take more than is left.
    bool exceededBy(double amount) const;
};
RebateLeft ReadRebateLeft(qint64 caseId, qint64 exceptVoucherId);

// What a save that gives back a deposit or rebates hire charges reads of
// the case's years (ReadDepositLeft, ReadRebateLeft): while the next year is
// listed but cannot be read, the save is refused at the window's box given
// (EntryRefused, as receipts and charges are), naming the file and the step.
template <typename Read>
auto RefusedWhileTheNextYearCannotBeRead(int field, Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const acrossyears::NextYearUnreadable& e) {
        throw casevouchers::EntryRefused(e.text(), field);
    }
}

// The refusal of a rebate beyond what is left of the hire charges: "Rebate
// can not be more than Total Hire Charges less its earlier rebates (Hire
// Charges: 9,600.00, Rebated: 3,000.00)", naming the rebates of another
// year among them.
QString RebateOverHireChargesText(double hireCharges, double rebated, const QStringList& elsewhere = {});

struct SavedRefund {
    qint64 voucherId = 0;
    double vchNo = 0;
};
// Writes the refund through casevouchers::SaveCaseVoucher (new when voucherId
// is 0, else the stored one again under its id, stamped with the current
// session) in one transaction. Refusals (casevouchers::EntryRefused, nothing
// written): an amount of 0 ("Please Enter Receipt Amount", the application's
// title); the rules of every case voucher (no case looked up, a party other
// than the case's hirer, a date before the case, a closed case); a party or
// refund account that is not in Account; a refund against the deposit from
// another account than the deposit's (DepositAccountOnlyText, the refund
// account box); a rebate debited to another account than the rebate
// account (RebateAccountOnlyText, the refund account box); a refund against
// the deposit above
// the case's contingency deposit less its other refunds (RefundOverDepositText)
// and a rebate above the case's hire charges less its other rebates
// (RebateOverHireChargesText), both tested inside the transaction. The hirer
// is credited. A new refund whose number box is empty
// takes the next number under "Automatic". The accounts are written with their
// stored names. Throws db::SqlError, numbering::DuplicateVoucherNumber.
SavedRefund SaveRefund(const RefundEntry& entry);

// The stored refund as the window shows it; nothing when there is none.
std::optional<RefundEntry> LoadRefund(qint64 voucherId);

// Deletes the refund the window loaded, its lines and row, in one
// transaction: records::ChangedByAnotherUser when it is no longer stored as
// loaded, false when what was loaded is no refund.
bool DeleteRefund(const records::Loaded& loaded);

} // namespace refunds
