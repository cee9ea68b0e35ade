/*
 * Lists the stock transaction lines of a date range and turns that list into a print job.
 * ListInventoryDayBook makes one row of nine cells per line, the voucher id first, and gives the
 * type, date and account only where a new voucher begins. InventoryDayBookPrint relies on that
 * cell order: the id becomes the numeric key and the other eight fill the text columns.
 */
#include "reports/accounts/InventoryDayBook.h"

#include "data/FigureSupport.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

namespace stocklists {

namespace {

// A Null gives an empty cell, which keeps it apart from a stored 0.
QString plain(const db::Cursor& c, int column)
{
    return c.isNull(column) ? QString() : vouchers::PlainNumber(c.toDouble(column));
}

QString money(const db::Cursor& c, int column)
{
    return c.isNull(column) ? QString() : rounding::formatPlain(c.toDouble(column));
}

} // namespace

// A line is compared only with the one before it, so the ORDER BY is what keeps a voucher's lines
// of one day together under its first row.
QList<QStringList> ListInventoryDayBook(const QDate& from, const QDate& to)
{
    QList<QStringList> rows;
    db::Cursor c(db::CompanyDatabase,
        QStringLiteral("SELECT t.VoucherID, t.TransactionType, t.Date, t.AccountID, t.AccountName, t.ItemName, "
                       "i.ItemName, i.ItemId IS NOT NULL, t.Qty, t.UnitName, t.Price, t.Subtotal "
                       "FROM [Transaction] t LEFT JOIN Items i ON i.ItemId = t.ItemId "
                       "WHERE t.Date BETWEEN ? AND ? ORDER BY t.Date, t.VoucherID, t.rowid"),
        {figures::sqlDate(from), figures::sqlDate(to)});
    QString previous;
    bool first = true;
    // Lines come in date order: a date is turned into its text once.
    QString storedDate;
    QString dateText;
    while (c.next()) {
        const QString voucherId = c.toString(0);
        QStringList row;
        row.reserve(9);
        row << voucherId;
        // The three blanks keep the item name in its own column. It comes from Items when the join
        // found the item, else from the line itself.
        if (!first && voucherId == previous) {
            row << QString() << QString() << QString() << (c.toLongLong(7) ? c.toString(6) : c.toString(5));
        } else {
            // The test on first makes the opening line convert its date whatever text is stored.
            if (const QString stored = c.toString(2); first || stored != storedDate) {
                storedDate = stored;
                dateText = dates::text(figures::dateFromSql(stored));
            }
            // An account id of 0 leaves the name blank.
            row << c.toString(1) << dateText
                << (c.toLongLong(3) != 0 ? c.toString(4) : QString()) << c.toString(5);
        }
        row << plain(c, 8) << c.toString(9) << money(c, 10) << money(c, 11);
        rows << row;
        previous = voucherId;
        first = false;
    }
    return rows;
}

printing::PrintJob InventoryDayBookPrint(const QList<QStringList>& rows, const QDate& from, const QDate& to)
{
    printing::PrintJob job = printing::PrintJob::intoOwnTable(printing::kInventoryDayBookTable);
    job.setHeading(dates::text(from), dates::text(to));
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRowInFirstRow();
    // N1 the order key, T1 to T8 the list's cells; each row made as it is
    // written.
    QList<int> columns{printing::position(QStringLiteral("N1"))};
    // Cell 0 goes to N1, so cell i and column i share an index.
    for (int i = 1; i <= 8; ++i)
        columns.append(printing::position(QStringLiteral("T%1").arg(i)));
    // The rows are captured by value, since they may be asked for after this function has
    // returned.
    job.setRows(rows.size(), columns,
        printing::PrintJob::sameSource([rows, columns](qsizetype r, printing::RowStore& row) {
            const QStringList& line = rows.at(r);
            // value() gives an empty string for a missing cell, where at() would fail on a short
            // row.
            row.setNumber(columns.at(0), line.value(0).toDouble());
            for (int i = 1; i <= 8; ++i)
                row.setText(columns.at(i), line.value(i));
        }));
    return job;
}

} // namespace stocklists
