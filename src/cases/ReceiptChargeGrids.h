#pragma once
// The charges grids of the second receipt window, on the overdue-charge
// builders of cases/OverdueCharges.h.
//
// After the case lookup the window always builds a grid: the fixed-charge
// (on arrears) builder when Options.BillFooter4 is "Y", else the builder by
// billing period. Empty grace days, overdue rate or cheque-bounce charge
// read as 0 here, so the grid is built.
//
// Two further builders fill the grid with column sets of their own; nothing
// in the window runs them:
// - with receipt columns (sixteen columns): every installment without an
//   'Expense Voucher' of the case, due or not, with what was received on it
//   and a balance carried from row to row;
// - on arrears (fourteen columns): the installments due by the receipt date
//   on which nothing was received, the penal charge worked on the arrears.
// Both start every row unticked and leave the collection and B.I.A.
// interest columns empty.

#include "cases/OverdueCharges.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace receipts {

// The builder of the case lookup by the BillFooter4 text ("Y" exactly: on
// arrears; anything else: by period).
cases::OverdueGridForm ChargesGridFormFor(const QString& billFooter4);
// The same read from the Options row (none: by period). Throws db::SqlError.
cases::OverdueGridForm LoadChargesGridForm();
// Loads the case's installments and terms, empty values as 0, and builds.
// Throws db::SqlError (3021 when there is no case row).
cases::OverdueGrid BuildChargesGridForCase(cases::OverdueGridForm form, qint64 caseId, const QDate& receiptDate);

// --- The two further builders ------------------------------------------------

// One installment of the case as the further builders take it.
struct ChargesInstallment {
    qint64 installmentId = 0;
    double installmentNo = 0;
    QDate installmentDate;
    double installmentAmt = 0;
    double balance = 0;     // GetInstallmentBalance
    double received = 0;    // GetInstallmentReceived
    double arrears = 0;     // GetArrearsBeforeInstallment
    QString receiptRefs;    // GetInstallmentReceiptRefs
};

struct ChargesTerms {
    QDate receiptDate;
    double graceDays = 0;
    double overdueRate = 0;  // per cent
    double bounceCharge = 0; // Options.BillFooter3 by its leading number
};

// The rows as cell texts in column order (numbers plain, the due date
// "dd-MM-yyyy"; the tick column empty).
using ChargesRows = QList<QStringList>;

// The columns of each builder (captions in order), with the grid set-up.
cases::OverdueGridSetup ChargesGridWithReceiptsSetup();
cases::OverdueGridSetup ChargesGridOnArrearsSetup();

ChargesRows BuildChargesGridWithReceipts(const QList<ChargesInstallment>& installments, const ChargesTerms& terms);
ChargesRows BuildChargesGridOnArrears(const QList<ChargesInstallment>& installments, const ChargesTerms& terms);

// The case's installments without an 'Expense Voucher' of the case, by due
// date, installment number, InstallmentID, with their figures; the terms of
// the case and options, empty values as 0. Throw db::SqlError (3021 when the
// case row is missing).
QList<ChargesInstallment> LoadChargesInstallments(qint64 caseId);
ChargesTerms LoadChargesTerms(qint64 caseId, const QDate& receiptDate);

} // namespace receipts
