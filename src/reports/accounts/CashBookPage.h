#pragma once
// The two-sided page of the handy cash book: the debit (receipt) side is
// written on new rows at the end of the list, the credit (payment) side from a
// row cursor that runs down the rows already there and adds a new row at the
// end once it has run past the last. The n-th credit entry of a day thus
// stands beside the n-th debit entry, and the longer side runs on alone. (The
// daily cash book lays out its compact rows the same way.)
//
// Also the helpers the cash books share: the "0.00" text of an amount, the
// vertical bar of the separator column and a page's date row.

#include "data/Figure.h"
#include "reports/accounts/DayBookLines.h"

#include <QDate>
#include <QString>

namespace accountreports {

class CashBookPage {
public:
    // Rows of `cells` cells each (the key cell included) are added to `rows`.
    CashBookPage(Rows& rows, int cells);

    // Appends an empty row and returns it.
    QStringList& add();
    // The row count so far.
    int size() const { return static_cast<int>(m_rows.size()); }

    // The credit side goes on at the row of this index.
    void setCreditRow(int row) { m_creditRow = row; }
    // The row at the cursor (a new row at the end when the list has none
    // there); the cursor moves down one.
    QStringList& nextCreditRow();

    // Writes `bar` into the separator cell of every row but the last one of
    // the list.
    static void markSeparator(Rows& rows, int column, const QString& bar = QStringLiteral("|"));

private:
    Rows& m_rows;
    int m_cells;
    int m_creditRow = 0;
};

// "#,##0.00" of an amount rounded to 2 decimals (half to even); empty for
// Null.
QString ShownAmount(const Figure& amount);
// The absolute amount, rounded and shown as ShownAmount.
QString ShownAbsolute(const Figure& amount);

// "Date:  dd-MM-yyyy" of a page's date row.
QString PageDateText(const QDate& day);

} // namespace accountreports
