/*
 * Lays out rows for two-sided cash book pages and formats their amounts and dates; debit entries
 * append rows, while credit entries reuse those rows through a cursor.
 */
#include "reports/accounts/CashBookPage.h"

#include "platform/DateText.h"
#include "platform/Rounding.h"

namespace accountreports {

CashBookPage::CashBookPage(Rows& rows, int cells) : m_rows(rows), m_cells(cells) {}

QStringList& CashBookPage::add()
{
    // Fill the returned row before adding another, since an append may move the list's storage.
    m_rows.append(QStringList(m_cells));
    return m_rows.last();
}

QStringList& CashBookPage::nextCreditRow()
{
    // The cursor advances even when a row is appended: with 2 rows and cursor 2, row 2 is added
    // and the cursor becomes 3.
    const int row = m_creditRow++;
    if (row >= m_rows.size())
        return add();
    return m_rows[row];
}

void CashBookPage::markSeparator(Rows& rows, int column, const QString& bar)
{
    for (qsizetype i = 0; i + 1 < rows.size(); ++i)
        if (rows[i][column].isEmpty())
            rows[i][column] = bar;
}

QString ShownAmount(const Figure& amount)
{
    if (amount.isNull())
        return {};
    return rounding::formatGrouped(rounding::roundHalfEven(amount.value(), 2));
}

QString ShownAbsolute(const Figure& amount)
{
    return ShownAmount(amount.abs());
}

QString PageDateText(const QDate& day)
{
    return QStringLiteral("Date:  ") + dates::text(day);
}

} // namespace accountreports
