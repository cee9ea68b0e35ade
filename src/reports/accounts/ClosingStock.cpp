#include "reports/accounts/ClosingStock.h"

#include "data/Balances.h"
#include "data/FigureSupport.h"
#include "data/Stock.h"
#include "platform/Database.h"
#include "vouchers/NumberText.h"

#include <QSqlQuery>

namespace stocklists {

const QList<int>& ClosingStockMonths()
{
    static const QList<int> months{4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3};
    return months;
}

double ReadClosingStockText(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char(','));
    return vouchers::NumericValue(plain);
}

QStringList LoadClosingStockValues()
{
    QStringList texts;
    for (int month : ClosingStockMonths()) {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT ClosingStockValue FROM ClosingStock WHERE Month = ?"), {month});
        if (!q.next())
            texts << QString();
        else if (q.value(0).isNull())
            texts << QStringLiteral("");
        else
            texts << vouchers::PlainNumber(q.value(0).toDouble());
    }
    return texts;
}

void SaveClosingStockValues(const QStringList& texts)
{
    const QList<int>& months = ClosingStockMonths();
    db::Transaction t(db::CompanyDatabase);
    for (int i = 0; i < months.size(); ++i)
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE ClosingStock SET ClosingStockValue = ? WHERE Month = ?"),
            {ReadClosingStockText(texts.value(i)), months[i]});
    t.commit();
}

QDate MonthEndDate(int month, const QDate& yearStart, const QDate& yearEnd)
{
    const int year = month >= 4 ? yearStart.year() : yearEnd.year();
    const QDate first(year, month, 1);
    return QDate(year, month, first.daysInMonth());
}

Figure ClosingStockAtCost(const QDate& date)
{
    return figures::trapped(figures::Box::Standard, [&]() -> Figure {
        if (!db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountID FROM Account WHERE AccountID = 2"))
                 .isValid())
            figures::throwNoCurrentRecord();
        const Figure account2 = GetAccountBalanceAsOn(2, date);
        struct ItemRow {
            qint64 id;
            QVariant opening;
            QVariant rate;
            qint64 inCount, inValues;
            double in;
            qint64 outCount, outValues;
            double out;
        };
        QList<ItemRow> rows;
        const QString in = QStringLiteral("t.TransactionType IN ") + kStockInwardTypes;
        const QString out = QStringLiteral("t.TransactionType IN ") + kStockOutwardTypes;
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT i.ItemId, i.OpStock, i.SelfVal, m.inCount, m.inValues, m.inSum, "
                           "m.outCount, m.outValues, m.outSum FROM Items i LEFT JOIN ("
                           "SELECT t.ItemId AS ItemId, "
                           "SUM(CASE WHEN %1 THEN 1 ELSE 0 END) AS inCount, "
                           "COUNT(CASE WHEN %1 THEN t.Qty END) AS inValues, "
                           "TOTAL(CASE WHEN %1 THEN t.Qty END) AS inSum, "
                           "SUM(CASE WHEN %2 THEN 1 ELSE 0 END) AS outCount, "
                           "COUNT(CASE WHEN %2 THEN t.Qty END) AS outValues, "
                           "TOTAL(CASE WHEN %2 THEN t.Qty END) AS outSum "
                           "FROM [Transaction] t WHERE t.Date <= ? AND t.ItemId IS NOT NULL GROUP BY t.ItemId"
                           ") m ON m.ItemId = i.ItemId ORDER BY i.ItemId")
                .arg(in, out),
            {figures::sqlDate(date)});
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1), q.value(2), q.value(3).toLongLong(),
                q.value(4).toLongLong(), q.value(5).toDouble(), q.value(6).toLongLong(), q.value(7).toLongLong(),
                q.value(8).toDouble()});
        q.finish();
        Figure items;
        for (const ItemRow& r : rows) {
            Figure stock;
            if ((r.inCount > 0 && r.inValues == 0) || (r.outCount > 0 && r.outValues == 0))
                stock = GetItemStockAsOn(r.id, date); // its own error box, as the single figure shows it
            else
                stock = Figure(r.in - r.out) + Figure::fromVariant(r.opening);
            items += stock * Figure::fromVariant(r.rate);
        }
        return items + account2;
    });
}

QList<Figure> AutoFillClosingStock()
{
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT StartDate, EndDate FROM FinancialYear"));
    if (!q.next())
        figures::throwNoCurrentRecord();
    const QDate start = figures::dateFromSql(q.value(0));
    const QDate end = figures::dateFromSql(q.value(1));
    q.finish();
    if (!start.isValid() || !end.isValid())
        figures::throwInvalidUseOfNull();
    QList<Figure> figures;
    for (int month : ClosingStockMonths())
        figures << ClosingStockAtCost(MonthEndDate(month, start, end));
    return figures;
}

} // namespace stocklists
