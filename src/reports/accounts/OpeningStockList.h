#pragma once
// The opening stock list: every item in the order of its name with its
// opening quantity, unit and opening stock value, and the total of the
// values; printed as report 87.

#include "data/Figure.h"
#include "reports/PrintingTables.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace stocklists {

// The list's columns: ItemId (hidden), "Item Name", "Qty", "Unit", "Price".
struct OpeningStockList {
    QList<QStringList> rows;
    // The unrounded sum of the values (Null when a value is Null).
    Figure total;
    // The total as its box shows it: rounded to 2 decimals (halves to even),
    // "#,##0.00"; empty for Null.
    QString totalText;
};

// Reads the items. The quantity and the value are rounded to 2 decimals
// (halves to even) and shown as plain number text (12.5, 7, 2.12); a Null
// field shows an empty cell and the list goes on. A failing read throws.
OpeningStockList ListOpeningStock();

inline const QString kOpeningStockTitle = QStringLiteral("OPENING STOCK REPORT");
inline constexpr int kOpeningStockReport = 87;

// One Printing row per list row: T16 the title, T1 item, T2 quantity, T5
// unit, T3 value, T11 the total text, and the company block.
printing::PrintJob OpeningStockPrint(const QList<QStringList>& rows, const QString& totalText);

} // namespace stocklists
