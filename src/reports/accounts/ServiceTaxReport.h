#pragma once
// The service tax report: the installments falling due in a period, found by
// the starts of two chosen columns, with the interest part of each
// (InstallmentAmt x InterestRate / 100 of its case) and the service tax on it
// at the company's percentage (Options.BillFooter2, the number at the start of
// the text; none gives 0). An installment of a closed case is listed only
// when it fell due on or before the closing date. Report number 106.
//
// One statement reads the rows with their cases and closing dates. Figures
// follow the Null rule of Figure: a Null amount or rate empties the row's
// figure and the total it enters. An installment whose case row is missing
// shows empty figures and adds nothing.

#include "data/Figure.h"
#include "reports/accounts/DayBookLines.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QStringList>

namespace accountreports {

enum ServiceTaxCell { StKey, StDueDate, StParty, StCaseNo, StInstallmentNo, StAmount, StInterest, StTax, StCellCount };

// The columns each chooser offers, the first chosen at the start of the first,
// the second of the second.
QStringList ServiceTaxSearchColumns();
QStringList ServiceTaxSearchColumns1();

struct ServiceTaxQuery {
    QDate from;
    QDate to;
    QString column;  // one of ServiceTaxSearchColumns()
    QString text;    // as typed
    QString column1; // one of ServiceTaxSearchColumns1()
    QString text1;
};

struct ServiceTaxList {
    Rows rows;       // cells by ServiceTaxCell; the case's VoucherID as key
    Figure interest; // unrounded totals
    Figure tax;
};

// The percentage of the company's options: Null or no readable number gives 0.
// Throws db::SqlError, or error 3021 when Options has no row.
double ServiceTaxPercentage();

// Throws db::SqlError, or ProgramError for a column not of the choosers' lists.
ServiceTaxList BuildServiceTaxList(const ServiceTaxQuery& query);
QList<Column> ServiceTaxColumns();

// A total as the boxes show it: rounded (half to even), "0.00"; Null empty.
QString ServiceTaxTotalText(const Figure& total);

// The rows of report 106: T16 the heading with the dates of the build, T1-T5
// the first five cells, N2 and N3 the numbers of the figure cells.
printing::PrintJob ServiceTaxPrint(const Rows& rows, const QDate& from, const QDate& to);

} // namespace accountreports
