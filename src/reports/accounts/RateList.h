#pragma once
// The rate list: every item in the order of its name with its sale price and
// unit; printed as report 21 "as on" a date.

#include "reports/PrintingTables.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace stocklists {

// Cells: ItemId (hidden; the drill-down reads it), ItemName, SalePrice as
// stored in plain number text (125.5, 80), UnitName. A Null shows empty. A
// failing read throws.
QList<QStringList> ListRateList();

inline const QString kRateListTitle = QStringLiteral("RATE LIST AS ON ");
inline constexpr int kRateListReport = 21;

// One Printing row per list row: T16 the title, T17 the date (dd-MM-yyyy),
// T23 to T25 the captions "Item Name", "Price", "Unit", T1 to T3 the cells,
// and the company block.
printing::PrintJob RateListPrint(const QList<QStringList>& rows, const QDate& asOn);

} // namespace stocklists
