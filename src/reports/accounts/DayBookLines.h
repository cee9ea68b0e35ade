#pragma once
// The voucher lines of the day book and of the voucher registers: the Tran
// rows of a period, voucher by voucher (by Date, VoucherID, DC, then stored
// order, so a voucher's credit lines come before its debit lines), one list row
// per line. The first row of a voucher carries its date and type; the long
// narration of the voucher comes by a join, on the first row or on every row.
//
// Amounts are rounded to 2 decimals (half to even) before they are shown and
// before they enter the debit or credit total. A line whose amount is Null
// shows an empty cell and makes its side's total Null (shown empty). A line
// whose side is neither 'D' nor 'C' shows no amount and counts in no total.
// A line whose Voucher row is missing shows an empty narration.

#include "data/Figure.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace accountreports {

using Rows = QList<QStringList>;

// A list's column: caption, width in twips, alignment.
struct Column {
    QString caption;
    int twips;
    Qt::Alignment alignment;
};

// What a cell of a line's row holds.
enum class LineCell {
    Key,       // VoucherID, on every row (the drill-down reads it)
    Date,      // "dd-MM-yyyy", first row of the voucher only
    Type,      // TranType, first row only
    FirstKey,  // VoucherID, first row only
    Account,   // AccountName, every row
    Debit,     // amount of a 'D' line
    Credit,    // amount of a 'C' line
    Narration, // LongNarration of the voucher
};

enum class NarrationOn { FirstRow, EveryRow };
enum class AmountFormat { Grouped, Plain }; // "#,##0.00" or "0.00"

struct LineQuery {
    QDate from;
    QDate to;
    // A further condition on the line, over Tran aliased t, made by the
    // caller from fixed pieces only; its values are bound.
    QString condition;
    QVariantList values;
    QList<LineCell> cells;
    NarrationOn narration = NarrationOn::FirstRow;
    AmountFormat amounts = AmountFormat::Grouped;
};

struct LineList {
    Rows rows;
    Figure debit;  // total of the rounded debit amounts
    Figure credit; // total of the rounded credit amounts
};

// Lists the lines; a failing query throws db::SqlError.
LineList ListVoucherLines(const LineQuery& query);

// A total as the total boxes show it: rounded to 2 decimals, "#,##0.00";
// empty for Null.
QString GroupedTotal(const Figure& total);

} // namespace accountreports
