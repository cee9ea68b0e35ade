#pragma once
// The monthly collection report: the installment receipts (TotalAmount of the
// 'Installment Receipt' vouchers) of each month of the financial year, April
// to March, by account group, by party under its group, or by case, with the
// row totals and a last row of column totals. Report number 46.
//
// The groups are those of the group set (16 and 17; with the cash and bank
// groups also 11, 12 and 28) and every group below them at any depth, whose
// names begin with the search text, by UnderGroupID; a group's row counts
// only the accounts whose own group it is. Case-wise lists every case by
// CaseNo, whatever the search text and the cash and bank choice.
//
// The months are read in one grouped sum for the whole list. A month of the
// start year from April, or of the end year up to March, has a column;
// receipts of other months are counted nowhere.

#include "reports/accounts/DayBookLines.h"
#include "reports/PrintingTables.h"

#include <QDate>

namespace accountreports {

enum class CollectionMode { GroupWise, PartyWise, CaseWise };

// The first row of FinancialYear. Throws db::SqlError, or error 3021 when
// there is none.
struct CollectionYear {
    QDate start;
    QDate end;
};
CollectionYear ReadCollectionYear();

// "Group", "Group / Party Name" or "Case No (Party)".
QString CollectionKeyCaption(CollectionMode mode);
// The fifteen captions: "ID", the key caption, "04-yyyy" .. "12-yyyy" of the
// start year, "01-yyyy" .. "03-yyyy" of the end year, "Total".
QStringList CollectionCaptions(const QString& keyCaption, const CollectionYear& year);
QList<Column> CollectionColumns(const QString& keyCaption, const CollectionYear& year);

inline constexpr int kCollectionCellCount = 15; // id, name, twelve months, total
inline const QString kCollectionTotalsName = QStringLiteral("     Totals");

// The rows, the totals row last (empty id, "     Totals", each amount column
// the sum of the displayed cells above). A heading row of a group (party-wise)
// has empty amount cells. Throws db::SqlError.
Rows BuildCollection(CollectionMode mode, bool withCashAndBank, const QString& search, const CollectionYear& year);

// The rows of report 46, one per list row: T16 the heading, the cells from T1
// and the captions from T19 by position.
printing::PrintJob CollectionPrint(const Rows& rows, const QStringList& captions, const QString& heading);

} // namespace accountreports
