#pragma once
// The handy cash book: a condensed book of one cash or bank account, a block
// of rows per day. The debit side ("Receipts") holds the day's opening
// balance when it is a debit or zero and one line per voucher type with the
// day's total of the account's debit lines of that type; the credit side
// ("Payments") the opening balance when it is a credit, the credit types and
// the closing balance when it is a debit or zero. A credit closing balance
// closes the debit side on a row of its own, so both sides of a day total the
// same. Types stand in the order of their names. The days listed are those
// with lines of the account, or with allDays every day of the period.
// Report number 92.
//
// Figures: the opening before the period once, the day totals per type from
// one grouped query; a day opens at the closing of the day before.

#include "reports/accounts/DayBookLines.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QList>

namespace accountreports {

enum HandyCell { HcKey, HcReceipts, HcAmount, HcBar, HcPayments, HcBalance, HcCellCount };

// A failing query throws db::SqlError. A to-date before the from-date lists
// nothing.
Rows BuildHandyCashBook(qint64 accountId, const QDate& from, const QDate& to, bool allDays);
QList<Column> HandyCashBookColumns();

// The rows of report 92: one per book row, T1 to T5 the cells, T16 the
// heading with the dates of the build; the company block read once.
printing::PrintJob HandyCashBookPrint(const Rows& rows, const QDate& from, const QDate& to);

} // namespace accountreports
