#pragma once
// Figures of a whole hire-purchase case: balances and overdue amount, period
// figures, contingency deposit, rebates and closure.
//
// A case is named by the VoucherID of its 'New Case' or 'Old Case' row;
// receipts and refunds carry it in CaseID. Totals follow the Null rule of
// Figure; a database error shows the standard error box and the figure comes
// back empty. A positive balance is owed by the hirer.

#include "data/Figure.h"

#include <QDate>

// Whether a New Case's installments add up to what its opening entries
// debit its hirer with, all in paise: their total repays its loan and hire
// charges (the contingency parts they name beside them, or inside them: then
// their total less those parts), or their total its agreed value (the
// contingency collected with them); each less the scheme's advance EMI
// where the plan was built net of it. Each installment
// is rounded to paise on its own, so the total may stand up to half a paisa
// per installment away (WithinPlanRounding): so much a plan stored before the
// last installment took up the rounding stands off (12 x 7,466.67 against
// 89,600.00: 4 paise), and no more. A case without installments has no plan
// to judge (its window saves none such). The saves of a case (inside their
// transaction) and the books audit judge a plan by this one routine.
struct PlanFigures {
    qint64 total = 0;        // the installments' amounts
    qint64 contingency = 0;  // their contingency parts
    qint64 installments = 0; // how many
    qint64 loan = 0, hireCharges = 0, agreedValue = 0, advanceEmi = 0;
};
bool PlanRepaysCase(const PlanFigures& f);
// Whether a sum over the rows of a plan of `installments` rows stands from
// what it is to add up to by no more than rounding each row to paise on its
// own leaves: half a paisa a row (nothing for a plan of one), all in paise.
bool WithinPlanRounding(qint64 sum, qint64 wanted, qint64 installments);

// The case value (what the case makes its hirer owe: the agreed value of a
// new case, the case balance of an old one; figures::CaseValueSql) less the
// installment part of every receipt. The deposit of a new case that books its
// hire charges at receipt is none of it: its opening entries post no deposit
// and its installments collect none of it, so the hirer never owes it.
Figure GetCaseBalance(qint64 caseId);
// At the start of the date: a case opened before the date (an old case with
// its difference) less receipts before the date.
Figure GetCaseBalanceBefore(qint64 caseId, const QDate& date);
// At the end of the date (no old-case difference).
Figure GetCaseBalanceAsOn(qint64 caseId, const QDate& date);
// The part of the case balance as on the date that the hirer's ledger does
// not carry when the case books its hire charges on its receipts: the "Hire
// Charges" of a new case less what its 'HP Charges' vouchers dated up to and
// including the date have booked (the opening entries of that form post
// none; its deposit, which they do not post either, is no part of its case
// balance). A running case taken
// over has only the hire charges its balance is short of its installments
// by (schemaupgrade::OldCaseHireChargesToBookSql) less what its 'HP
// Charges' vouchers have booked: the rest of it is inside its party's
// opening balance.
Figure GetCaseValueOffLedgerAsOn(qint64 caseId, const QDate& date);
// Old-case difference less the receipts before the date.
Figure GetCaseDifferenceLessReceiptsBefore(qint64 caseId, const QDate& date);
// Installments due before the date, with the old-case difference, less the
// receipts before the date.
Figure GetCaseOverdueBefore(qint64 caseId, const QDate& date);

// Period figures (both days of a period included).
Figure GetCaseValueOpenedBetween(qint64 caseId, const QDate& from, const QDate& to);
Figure GetHireChargesOpenedBetween(qint64 caseId, const QDate& from, const QDate& to);
Figure GetInstallmentsDueBetween(qint64 caseId, const QDate& from, const QDate& to);
Figure GetInstallmentReceiptsBetween(qint64 caseId, const QDate& from, const QDate& to);
Figure GetHireChargesDueBetween(qint64 caseId, const QDate& from, const QDate& to);
// Hire charges of the installments falling due after the date.
Figure GetUnearnedHireChargesAfter(qint64 caseId, const QDate& date);

// Contingency, rebate and closure. The contingency deposit as the case
// records it; the contingency balance is the deposit the books hold for the
// case (figures::DepositHeldSql: none for a case that books its hire charges
// at receipt and posted none) less its refunds and the refunds of its
// closings dated before, or up to and including, the date.
Figure GetCaseHireCharges(qint64 caseId);
Figure GetCaseContingencyDeposit(qint64 caseId);
Figure GetContingencyBalanceBefore(qint64 caseId, const QDate& date);
Figure GetContingencyBalanceAsOn(qint64 caseId, const QDate& date);
Figure GetFormReceivableBetween(qint64 caseId, const QDate& from, const QDate& to);
Figure GetFormReceivable(qint64 caseId);
// True when a 'Close Case' voucher names the case (false after an error).
bool IsCaseClosed(qint64 caseId);
// The date of the case's 'Close Case' voucher, or the zero date (30 December
// 1899) when there is none or after an error.
QDate GetCaseCloseDate(qint64 caseId);

// The zero date of GetCaseCloseDate.
QDate ZeroDate();

namespace figures {

// SQL expressions over the case row ('New Case' or 'Old Case' of Voucher)
// aliased `alias`, shared by the single figures, their set forms and the
// lists that work a case's figures out with their own rows, so that every
// road reads the same value.
//
// The deposit the books hold for the case, worked out here alone: what a
// New Case's own opening entries credited to the Contingency Deposit account
// (the receipt-based form posts no deposit line), never more than the deposit
// it records; the deposit a running case taken over records (it came with
// the account's opening balance), but none where it books its hire charges
// at its receipts (its recorded basis, else as its postings show:
// cases::BooksHireChargesAtReceipt), taken over from books that posted none
// either. Null where the recorded deposit is. The contingency balances and
// what is left to refund (refunds::ReadDepositLeft) start from it.
QString DepositHeldSql(const QString& alias);
// The part of the deposit the case records that the books do not hold and
// its hirer never owes: the recorded deposit less DepositHeldSql where the
// case books its hire charges at its receipts, whose installments collect
// none of it (a new case's repay its loan and hire charges); none where it
// books them at entry, whose opening entries debit the hirer with the whole
// agreed value.
QString DepositNotHeldSql(const QString& alias);
// The agreed value less the deposit the books do not hold: what the case
// makes its hirer owe over its life.
QString AgreedValueHeldSql(const QString& alias);
// The case value: a New Case's agreed value as AgreedValueHeldSql gives it;
// an Old Case's case balance, with its difference when asked (added for 'D',
// subtracted for 'C'); 0 for any other row.
QString CaseValueSql(const QString& alias, bool withDifference = false);

} // namespace figures
