#pragma once
// The stored installment plan of one case, as the installment plan window
// shows and prints it: the case found by its case number, its Installments
// rows in InstallmentNo order with their column sums, and the rows of the
// printout (report 101 over Printing of the company database).
//
// Stored amounts are written "#,##0.00" (halves away from zero, as a display
// format does); a stored value that is empty shows empty (a date, a number)
// and counts 0 in the sums. The four sums show what the rows add up to, to
// the paisa (RoundPlanTotals), written "#,##0.00".

#include "cases/InstallmentSchedule.h"
#include "platform/Database.h"
#include "reports/PrintingTables.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cases {

// The case details the window shows, as texts.
struct PlanCase {
    qint64 voucherId = 0;
    QString caseNo;      // the number it was found by, as typed
    QString accountName; // AccountName
    QString date;        // Date, "dd-MM-yyyy"
    QString disbursment; // Disbursment, "#,##0.00"
    QString agreedValue; // AgreedValue, "#,##0.00"
};

// The 'New Case' or 'Old Case' row whose CaseNo is the text (the lowest
// VoucherID when several carry it). Nothing when none does. Throws
// db::SqlError when the table cannot be read.
std::optional<PlanCase> FindPlanCase(const QString& caseNo, const QString& connection = db::CompanyDatabase);

// One line of the plan list, in the list's column order: "EMI No.",
// "Due Date", "Installment Amt", "Hire Charges", "Contingency", "Capital",
// "Investment Bal.".
using PlanLine = QStringList;
inline constexpr int kPlanColumns = 7;

struct StoredPlan {
    QList<PlanLine> lines;
    PlanTotals sums; // InstallmentAmt, HireChargesAmt, ContingencyAmt, CapitalAmt, unrounded
};

// The case's Installments rows in InstallmentNo order. Throws db::SqlError.
StoredPlan ReadStoredPlan(qint64 voucherId, const QString& connection = db::CompanyDatabase);

// The four total boxes under the list: installment amounts, hire charges,
// contingency and capital.
struct PlanTotalTexts {
    QString installments;
    QString hireCharges;
    QString contingency;
    QString capital;
};
PlanTotalTexts PlanTotalsText(const PlanTotals& sums);

// What the printout writes into every row beside the line's own cells.
struct PlanPrintHeader {
    QString caseNo;      // T16
    QString name;        // T17
    QString disbursment; // T18
    QString agreedValue; // T19
    QString date;        // T20
    PlanTotalTexts totals; // T8 to T11
};

// One Printing row per list line, in list order: T1 the installment number
// (the number its text starts with), T2 the due date as shown, N3 to N7 the
// amounts read from the cells, the header texts and the company block.
QList<printing::Row> PlanPrintRows(const QList<PlanLine>& lines, const PlanPrintHeader& header,
    const printing::CompanyBlock& company);

// Replaces Printing of the company database with the rows of the plan, in one
// transaction, the company block read from the Company row. False (and
// nothing written) when the list is empty. Throws db::SqlError; on failure
// the rows of the last print stay.
bool PrintStoredPlan(const QList<PlanLine>& lines, const PlanPrintHeader& header,
    const QString& connection = db::CompanyDatabase);

// The report number of the plan's printout.
inline constexpr int kInstallmentPlanReport = 101;

} // namespace cases
