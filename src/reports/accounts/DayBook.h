#pragma once
// The day book: every debit and credit line of a period, voucher by voucher,
// narrowed to the whole vouchers that hold a line whose account name (or
// voucher type) begins with a text and, when an amount is given, whose own
// amount stands in the chosen relation to it. Report number 9.

#include "reports/accounts/DayBookLines.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace accountreports {

// The search fields, "AccountName" first, and the six amount operators,
// "Equal To [=]" first, as the drop-down lists show them.
QStringList DayBookSearchFields();
QStringList DayBookOperators();

struct DayBookSearch {
    QDate from;
    QDate to;
    QString field = QStringLiteral("AccountName"); // one of DayBookSearchFields()
    QString text;                                  // empty: no name condition
    int op = 0;                                    // index into DayBookOperators()
    QString amount;                                // empty: no amount condition
};

// Cells: VoucherID, date, type, VoucherID (first row), account, debit,
// credit, long narration (first row). A field or operator that is not one of
// the lists throws ProgramError; a failing query db::SqlError.
LineList BuildDayBook(const DayBookSearch& search);
QList<Column> DayBookColumns();

// The rows of a printout of voucher lines, made as they are written: N1 the
// list's first cell (the VoucherID) as a number, and each list cell given
// (by its index) in the column named with it.
void SetVoucherLineRows(printing::PrintJob& job, const LineRows& rows, const QList<std::pair<int, const char*>>& cells);

// The rows of report 9, into the day book's own work table: one per list row, the dates of the build in T16 and
// T17, the totals in T11 and T12, the company block read once.
printing::PrintJob DayBookPrint(const LineRows& rows, const QDate& from, const QDate& to, const QString& totalDr,
    const QString& totalCr);

} // namespace accountreports
