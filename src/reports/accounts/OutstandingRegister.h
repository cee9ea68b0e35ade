#pragma once
// The receivable registers: for the party groups (16 and 17 and every group
// below them) whose name begins with a search text, by name, each group row
// followed by its own accounts whose balance as on the to-date D is a debit,
// with how that balance was reached over D and the N days before it
// (N from 0 to 7).
//
// - Standard: one row per account: opening balance (before D - N), the
//   debits of each day, total (opening plus the day debits), receipts (the
//   credits of the span) and closing balance (as on D).
// - Classical: a debit line (the opening balance with " Dr." or " Cr.", the
//   day debits, their total with the opening, the closing balance) and a
//   credit line (the day credits and their total) per account.
//
// Cells are absolute amounts rounded to 2 decimals, "#,##0.00". The five sums
// are signed sums of the listed accounts' figures, each rounded to paise as
// its cell shows it, "#,##0.00". A Null figure empties its cell and every sum
// it enters; an empty (failed) one counts as 0.
// The openings, closings and day sums of a build are read in a constant
// number of statements; a failing one throws to the caller.

#include "reports/accounts/DayBookLines.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace accountreports {

enum class RegisterStyle { Standard, Classical };

struct ReceivableRegister {
    RegisterStyle style = RegisterStyle::Standard;
    QDate date;    // D
    int daysBack = 0; // N
    QStringList captions; // of every column, the key's "ID" first
    Rows rows;            // key first, as many cells as captions
    // The five sums: openings, day debits, totals, credits, closings.
    QString opening, debits, total, credits, balance;
    // The printout's totals rows, laid out as the rows: "Total" as the name,
    // the five sums and each day's sum under their columns (the classical
    // register a debit and a credit row). None when the register has no rows.
    Rows totals;
};

ReceivableRegister BuildReceivableRegister(RegisterStyle style, const QString& search, const QDate& date, int daysBack);

// The columns of a register of that date and days back (captions, widths,
// alignments), and the eight shown before the first build.
QList<Column> RegisterColumns(RegisterStyle style, const QDate& date, int daysBack);
QList<Column> InitialRegisterColumns();
QStringList RegisterDaysItems(); // "0" to "7"
inline constexpr int kDefaultDaysBack = 3;

QString RegisterHeading(RegisterStyle style); // the window's heading
int RegisterReportNumber(RegisterStyle style); // 39 or 40

// Writes the register's rows into Printing by position in one transaction:
// T16 the title, T17 "dd-MM-yyyy FOR N DAYS BACK" of the build, the cells
// from T1, the captions from T20, the company block; the classical register
// also n1, the row's account id (0 on a group row). The totals rows follow
// the rows, the first with "Total" in T14. False, writing nothing, when the
// register has no rows.
bool WriteRegisterPrint(const ReceivableRegister& reg);

} // namespace accountreports
