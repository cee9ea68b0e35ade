#pragma once
// Stock quantities of items, their valuation price by the company's method,
// the closing and opening stock values and the net bill sundry of a bill.
//
// Every figure traps its own errors: the standard error box shows and the
// figure comes back empty. A valuation setting that selects no method gives
// an empty price or value (0 for the opening stock value).

#include "data/Figure.h"

#include <QDate>
#include <QString>

// The transaction types that bring an item's stock in, and those that take it
// out, as SQL lists for "TransactionType IN ...".
inline const QString kStockInwardTypes = QStringLiteral(
    "('Purchase','Sale Return','Production','Milling Prod','Unassemble Prod','Items Received',"
    "'Items Receive','Party Prod')");
inline const QString kStockOutwardTypes = QStringLiteral(
    "('Sale','Purchase Return','Consumption','Milling Cons','Unassemble Cons','Items Issued',"
    "'Items Issue','Party Cons')");

// Opening stock plus inward less outward movements, all dates.
Figure GetItemStock(qint64 itemId);
// The same with the movements dated up to and including the date.
Figure GetItemStockAsOn(qint64 itemId, const QDate& date);
// The Options column that names the valuation price method: "Average",
// "FIFO" or one of the item's price columns. (ItemValuationPrice holds the
// automatic expense voucher switch.)
inline const QString kItemValuationMethod = QStringLiteral("ItemValuationMethod");
// The method the company on the connection has chosen: the column of the
// first Options row, "Average" on a database made before the column (a
// company without a choice values at the average); an invalid value when
// there is no row.
QVariant ItemValuationMethodOf(const QString& connection);
// Price of one unit by the valuation price method, from the lines up to the
// date.
Figure GetItemValuationPriceAsOn(qint64 itemId, const QDate& date);
// The same without a date limit and without "FIFO".
Figure GetItemValuationPrice(qint64 itemId);
// By Options.ClosingStockValuation: "Automatic" adds stock times price over all
// items; "Manual" takes the ClosingStock row of the date's month. The value is
// rounded to paise (half to even) once, here: every statement and the year
// change take it as it stands.
Figure GetClosingStockValueAsOn(const QDate& date);
// While one lives on this thread, an "Automatic" closing stock value worked
// out without a box is kept per date and given again: a report that asks for
// the figure several times in one build reads the items once. Only read-only
// builds hold one.
class ClosingStockScope {
public:
    ClosingStockScope();
    ~ClosingStockScope();
    ClosingStockScope(const ClosingStockScope&) = delete;
    ClosingStockScope& operator=(const ClosingStockScope&) = delete;
};
// By Options.BillFooter1: "Automatic" adds the items' OPStockValue; "Manual"
// nets the opening balances of the stock accounts (group 15 and the groups
// below it). Rounded to paise once, as the closing stock value.
Figure GetOpeningStockValue();
// The opening balances of the stock accounts (group 15, Stock-in-Hand, and
// the groups below it), debits less credits. The final accounts put the
// opening stock value in their place.
Figure GetStockAccountsOpeningBalance();
// Balance of account 2 as on the date plus each item's stock at its own rate,
// each value rounded to paise and added in whole paise.
Figure GetClosingStockAtCost(const QDate& date);
// Charges ('+') less deductions ('-') of a bill.
Figure GetBillSundryNet(qint64 voucherId);
