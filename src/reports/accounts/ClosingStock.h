#pragma once
// The month-end closing stock values of the financial year: the twelve rows
// of ClosingStock (Month 1 to 12, April to March in the window), typed or
// worked out from the books and stored together. Under the 'Manual' closing
// stock valuation the final accounts read the row of a date's month.

#include "data/Figure.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace stocklists {

// The months in the order the window loads, stores and fills them: April
// (4) to December (12), then January (1) to March (3).
const QList<int>& ClosingStockMonths();

// A value box's text as a number: thousands commas are left out ("1,250.50"
// reads 1250.5), then the number the text starts with is taken ("12-5" reads
// 12, "-300" reads -300); an empty or unreadable text reads 0.
double ReadClosingStockText(const QString& text);

// The stored values in the order of ClosingStockMonths(): the value as plain
// number text (0, 2500.75), an empty text for a Null value, and a null
// QString for a month whose row is missing (its box keeps what it shows).
QStringList LoadClosingStockValues();

// Stores the twelve texts (in the order of ClosingStockMonths()) in one
// transaction; a failure rolls back and throws db::SqlError.
void SaveClosingStockValues(const QStringList& texts);

// The last day of the month within the financial year: a month from the
// start's month on in the year of the start, an earlier month in the year of
// the end (April to December and January to March of an April-March year;
// every month in the one year of a January-December year); 29 February in a
// leap year.
QDate MonthEndDate(int month, const QDate& yearStart, const QDate& yearEnd);

// Balance of account 2 as on the date plus each item's stock as on the date
// at its own rate SelfVal: the same figure as GetClosingStockAtCost (with its
// error boxes), for each of the dates (in any order; the figures come in the
// order of the dates), from one grouped read of the item lines instead of two
// reads per item and date.
// With itemsWithoutRate given, an item that holds stock on one of the dates
// but has no SelfVal is left out of every figure (counting 0) and its name is
// added to the list, once; without it such an item makes the figures Null, as
// the single figure has it.
QList<Figure> ClosingStockAtCost(const QList<QDate>& dates, QStringList* itemsWithoutRate = nullptr);
Figure ClosingStockAtCost(const QDate& date);

// The auto-fill: the financial year is read again and each month's figure
// worked out for its month-end date, in the order of ClosingStockMonths().
// Items without a valuation rate are left out and named in itemsWithoutRate
// (when given). A figure that could not be worked out comes back empty (its
// error box has been shown). A missing or empty FinancialYear row throws.
QList<Figure> AutoFillClosingStock(QStringList* itemsWithoutRate = nullptr);

// The auto-fill's closing message: "Auto Fill Complete....!" when every item
// was valued; otherwise it names the items left out.
QString AutoFillMessage(const QStringList& itemsWithoutRate);

} // namespace stocklists
