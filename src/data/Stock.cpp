#include "data/Stock.h"

#include "data/Balances.h"
#include "data/FigureSupport.h"
#include "platform/Database.h"
#include "platform/Rounding.h"

#include <QSqlQuery>

using figures::Box;

namespace {

// One column of the item's row, handed on as stored (Null stays Null).
Figure itemColumn(qint64 itemId, const QString& column)
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT \"%1\" FROM Items WHERE ItemId = ?").arg(column), {itemId});
    if (!q.next())
        figures::throwNoCurrentRecord();
    return Figure::fromVariant(q.value(0));
}

QVariant optionsValue(const QString& column)
{
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT \"%1\" FROM Options").arg(column));
    if (!q.next())
        figures::throwNoCurrentRecord();
    return q.value(0);
}

Figure stock(qint64 itemId, const QDate* upTo)
{
    return figures::trapped(Box::Standard, [&]() -> Figure {
        const Figure opening = itemColumn(itemId, QStringLiteral("OpStock"));
        QString limit;
        QVariantList values{itemId};
        if (upTo) {
            limit = QStringLiteral(" AND Date <= ?");
            values << figures::sqlDate(*upTo);
        }
        const double in = figures::numberSum(QStringLiteral("Qty"),
            QStringLiteral("FROM [Transaction] WHERE ItemId = ? AND TransactionType IN ") + kStockInwardTypes + limit, values);
        const double out = figures::numberSum(QStringLiteral("Qty"),
            QStringLiteral("FROM [Transaction] WHERE ItemId = ? AND TransactionType IN ") + kStockOutwardTypes + limit, values);
        return Figure(in - out) + opening;
    });
}

double requiredNumber(const QVariant& v)
{
    if (v.isNull())
        figures::throwInvalidUseOfNull();
    return v.toDouble();
}

// The mean unit rate of the item's bill lines (every line counted, only lines
// with a rate and a quantity adding to the sum), rounded half to even.
double averageRate(qint64 itemId, const QDate* upTo)
{
    QString sql = QStringLiteral(
        "SELECT Price, Qty, Subtotal FROM [Transaction] WHERE TransactionType IN "
        "('Purchase','Sale Return','Sale','Purchase Return') AND ItemId = ?");
    QVariantList values{itemId};
    if (upTo) {
        sql += QStringLiteral(" AND Date <= ?");
        values << figures::sqlDate(*upTo);
    }
    QSqlQuery q = db::exec(db::CompanyDatabase, sql, values);
    double rateSum = 0;
    long count = 0;
    while (q.next()) {
        ++count;
        const double price = requiredNumber(q.value(0));
        const double qty = requiredNumber(q.value(1));
        if (price != 0 && qty != 0)
            rateSum += requiredNumber(q.value(2)) / qty;
    }
    if (rateSum == 0 || count == 0)
        return 0.0;
    return rounding::roundHalfEven(rateSum / count, 2);
}

// The mean unit rate of the newest purchase lines that cover the stock as on
// the date; the item's own rate when there is none.
Figure fifoRate(qint64 itemId, const QDate& date)
{
    const Figure stockNow = GetItemStockAsOn(itemId, date);
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT Price, Qty, Subtotal FROM [Transaction] WHERE TransactionType IN ('Purchase') "
                       "AND ItemId = ? AND Date <= ? ORDER BY Date DESC, VoucherID DESC"),
        {itemId, figures::sqlDate(date)});
    double covered = 0;
    double rateSum = 0;
    long count = 0;
    while (q.next()) {
        const double price = requiredNumber(q.value(0));
        const double qty = requiredNumber(q.value(1));
        if (price != 0 && qty != 0) {
            covered += qty;
            rateSum += requiredNumber(q.value(2)) / qty;
        }
        ++count;
        // A Null stock is never covered: every line counts.
        if (!stockNow.isNull() && covered >= stockNow.value())
            break;
    }
    if (rateSum != 0 && count != 0)
        return rounding::roundHalfEven(rateSum / count, 2);
    return itemColumn(itemId, QStringLiteral("SelfVal"));
}

Figure valuationPrice(qint64 itemId, const QDate* upTo)
{
    return figures::trapped(Box::Standard, [&]() -> Figure {
        const QVariant method = optionsValue(QStringLiteral("ItemValuationPrice"));
        if (method.isNull())
            return Figure::empty();
        const QString m = method.toString();
        if (m == QLatin1String("Average"))
            return averageRate(itemId, upTo);
        if (m == QLatin1String("FIFO"))
            return upTo ? fifoRate(itemId, *upTo) : Figure::empty();
        for (const char* column : {"SelfVal", "PurchasePrice", "SalePrice", "MRP", "MinimumSale"})
            if (m == QLatin1String(column))
                return itemColumn(itemId, QString::fromLatin1(column));
        return Figure::empty();
    });
}

QList<qint64> allItems()
{
    QList<qint64> ids;
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT ItemId FROM Items ORDER BY ItemId"));
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

} // namespace

Figure GetItemStock(qint64 itemId)
{
    return stock(itemId, nullptr);
}

Figure GetItemStockAsOn(qint64 itemId, const QDate& date)
{
    return stock(itemId, &date);
}

Figure GetItemValuationPriceAsOn(qint64 itemId, const QDate& date)
{
    return valuationPrice(itemId, &date);
}

Figure GetItemValuationPrice(qint64 itemId)
{
    return valuationPrice(itemId, nullptr);
}

Figure GetClosingStockValueAsOn(const QDate& date)
{
    return figures::trapped(Box::Standard, [&]() -> Figure {
        const QString method = optionsValue(QStringLiteral("ClosingStockValuation")).toString();
        if (method == QLatin1String("Automatic")) {
            Figure total;
            for (qint64 id : allItems())
                total += GetItemStockAsOn(id, date) * GetItemValuationPriceAsOn(id, date);
            return figures::asNumber(total);
        }
        if (method == QLatin1String("Manual")) {
            QSqlQuery q = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT ClosingStockValue FROM ClosingStock WHERE Month = ?"), {date.month()});
            if (!q.next())
                figures::throwNoCurrentRecord();
            return Figure::fromVariant(q.value(0));
        }
        return Figure::empty();
    });
}

Figure GetOpeningStockValue()
{
    return figures::trapped(Box::Standard, [&]() -> Figure {
        const QString method = optionsValue(QStringLiteral("BillFooter1")).toString();
        if (method == QLatin1String("Automatic")) {
            double total = 0;
            QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT OPStockValue FROM Items"));
            while (q.next())
                total += requiredNumber(q.value(0));
            return total;
        }
        if (method == QLatin1String("Manual")) {
            double total = 0;
            QSqlQuery q = db::exec(db::CompanyDatabase,
                QStringLiteral("WITH RECURSIVE tree(id) AS (VALUES (15) UNION SELECT g.AccountsGroupID "
                               "FROM AccountsGroup g JOIN tree ON g.UnderGroupID = tree.id) "
                               "SELECT OpBal, DC FROM Account WHERE AccountsGroupID IN tree"));
            while (q.next()) {
                const QString dc = q.value(1).toString();
                if (dc == QLatin1String("D"))
                    total += requiredNumber(q.value(0));
                else if (dc == QLatin1String("C"))
                    total -= requiredNumber(q.value(0));
            }
            return total;
        }
        return 0.0;
    });
}

Figure GetClosingStockAtCost(const QDate& date)
{
    return figures::trapped(Box::Standard, [&]() -> Figure {
        if (!db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountID FROM Account WHERE AccountID = 2"))
                 .isValid())
            figures::throwNoCurrentRecord();
        const Figure account2 = GetAccountBalanceAsOn(2, date);
        // The items are read first: an item's failing stock shows its box with
        // no read of the file left open.
        QList<std::pair<qint64, QVariant>> rows;
        QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT ItemId, SelfVal FROM Items ORDER BY ItemId"));
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1)});
        q.finish();
        Figure items;
        for (const auto& [itemId, selfVal] : rows)
            items += GetItemStockAsOn(itemId, date) * Figure::fromVariant(selfVal);
        return items + account2;
    });
}

Figure GetBillSundryNet(qint64 voucherId)
{
    return figures::trapped(Box::Standard, [&]() -> Figure {
        QSqlQuery c = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT COUNT(*), COUNT(Amount), TOTAL(Amount) FROM BillSundryTransaction "
                           "WHERE BillSundryType = '+' AND VoucherID = ?"),
            {voucherId});
        c.next();
        Figure charges = Figure::empty();
        if (c.value(0).toLongLong() > 0)
            charges = c.value(1).toLongLong() == 0 ? Figure::null() : Figure(c.value(2).toDouble());
        const double deductions = figures::numberSum(QStringLiteral("Amount"),
            QStringLiteral("FROM BillSundryTransaction WHERE BillSundryType = '-' AND VoucherID = ?"), {voucherId});
        return charges - deductions;
    });
}
