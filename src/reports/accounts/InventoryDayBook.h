#pragma once
// The inventory day book: every stored line of [Transaction] over a period
// (purchase and purchase-return item lines, salesman-bill lines), voucher
// after voucher, one row per line; printed as report 17.

#include "reports/PrintingTables.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace stocklists {

// Cells: VoucherID (hidden; the drill-down reads it), then "Type", "Date"
// (dd-MM-yyyy), "Party" (only when AccountID is not 0) on a voucher's first
// line only; "Item" (the first line's own ItemName; on a later line the name
// of its Items row, or the line's own ItemName when that row is missing),
// "Qty" as stored, "Unit", "Price" and "Amount" as "0.00". An empty column
// gives an empty cell. Lines are ordered by date, voucher and stored order;
// both ends of the period count. A failing read throws.
QList<QStringList> ListInventoryDayBook(const QDate& from, const QDate& to);

inline constexpr int kInventoryDayBookReport = 17;

// One Printing row per list row: T16 the from-date, T17 the to-date
// (dd-MM-yyyy), n1 the VoucherID, T1 to T8 the cells, and the company block.
printing::PrintJob InventoryDayBookPrint(const QList<QStringList>& rows, const QDate& from, const QDate& to);

} // namespace stocklists
