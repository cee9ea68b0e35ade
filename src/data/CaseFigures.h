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

// Case value (agreed value of a new case, case balance of an old one) less the
// installment part of every receipt.
Figure GetCaseBalance(qint64 caseId);
// At the start of the date: a case opened before the date (an old case with
// its difference) less receipts before the date.
Figure GetCaseBalanceBefore(qint64 caseId, const QDate& date);
// At the end of the date (no old-case difference).
Figure GetCaseBalanceAsOn(qint64 caseId, const QDate& date);
// The part of the case balance as on the date that the hirer's ledger does
// not carry when the case books its hire charges on its receipts: the "Hire
// Charges" of a new case less what its 'HP Charges' vouchers dated up to and
// including the date have booked, and the contingency deposit of a new case
// (the opening entries of that form post neither). A running case taken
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

// Contingency, rebate and closure.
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
