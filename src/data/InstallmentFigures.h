#pragma once
// Figures of single installments of a hire-purchase case.
//
// A case is named by the VoucherID of its 'New Case' or 'Old Case' row; an
// installment by its InstallmentID (within a case a lower id is an earlier
// installment). Totals follow the Null rule of Figure. These figures trap no
// errors: a database error, and a Null taken as a number (error 94), throw to
// the caller, whose handler shows them. GetCaseDuesBetween alone traps its
// errors (standard error box, empty result).

#include "data/Figure.h"

#include <QDate>
#include <QString>

// Installment amount less everything received against it (a number).
double GetInstallmentBalance(qint64 caseId, qint64 installmentId);
// Owed on the earlier installments (with the charges raised on them and the
// ledger part of receipt vouchers that name one) less what was paid on them.
double GetArrearsBeforeInstallment(qint64 caseId, qint64 installmentId);
// Total of one charge column of the case's expense vouchers on the
// installment. The column must be PenalCharges, BounceCharges,
// CollectionCharges or BIAInterest; any other name throws.
Figure GetInstallmentExpenseCharge(qint64 caseId, qint64 installmentId, const QString& column);
// Received against the installment, in all / dated before the date.
Figure GetInstallmentReceived(qint64 caseId, qint64 installmentId);
Figure GetInstallmentReceivedBefore(qint64 caseId, qint64 installmentId, const QDate& date);
// "dd-MM/receipt no., " for every receipt that paid the installment.
QString GetInstallmentReceiptRefs(qint64 caseId, qint64 installmentId);
// "dd-MM, " for every receipt row of the case dated in the period.
QString GetReceiptDatesBetween(qint64 caseId, const QDate& from, const QDate& to);
// Received against the case's installments in the period.
Figure GetReceivedBetween(qint64 caseId, const QDate& from, const QDate& to);
// "dd-MM, " for every installment of the case due in the period.
QString GetDueDatesBetween(qint64 caseId, const QDate& from, const QDate& to);
// Fallen due before the date less received against those installments
// before the date (a number).
double GetOverdueBefore(qint64 caseId, const QDate& date);
// Installments of the case number due in the period less the installment
// part of its receipts in the period.
Figure GetCaseDuesBetween(const QString& caseNo, const QDate& from, const QDate& to);

// The charge columns GetInstallmentExpenseCharge accepts.
QStringList InstallmentChargeColumns();
