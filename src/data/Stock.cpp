#include "data/Stock.h"

#include "data/Balances.h"
#include "data/FigureSupport.h"
#include "platform/Database.h"
#include "platform/Rounding.h"

#include <QHash>
#include <QSet>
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

// The running mean of an item's bill line rates: every line counts, only the
// lines with a rate and a quantity add their subtotal per unit. The subtotal
// is read only for those lines.
struct AverageRate {
    double rateSum = 0;
    long count = 0;
    template <class Subtotal>
    void add(double price, double qty, Subtotal subtotal)
    {
        ++count;
        if (price != 0 && qty != 0)
            rateSum += subtotal() / qty;
    }
    // Rounded half to even; 0 without a rate.
    double rate() const
    {
        if (rateSum == 0 || count == 0)
            return 0.0;
        return rounding::roundHalfEven(rateSum / count, 2);
    }
};

// The running mean of an item's purchase line rates, newest first, until the
// lines cover the stock.
struct FifoRate {
    Figure stock;
    double covered = 0;
    double rateSum = 0;
    long count = 0;
    // True when the lines added so far cover the stock: read no further.
    template <class Subtotal>
    bool add(double price, double qty, Subtotal subtotal)
    {
        if (price != 0 && qty != 0) {
            covered += qty;
            rateSum += subtotal() / qty;
        }
        ++count;
        // A Null stock is never covered: every line counts.
        return !stock.isNull() && covered >= stock.value();
    }
    bool found() const { return rateSum != 0 && count != 0; }
    double rate() const { return rounding::roundHalfEven(rateSum / count, 2); }
};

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
    AverageRate rate;
    while (q.next()) {
        const double price = requiredNumber(q.value(0));
        const double qty = requiredNumber(q.value(1));
        rate.add(price, qty, [&] { return requiredNumber(q.value(2)); });
    }
    return rate.rate();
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
    FifoRate rate{stockNow};
    while (q.next()) {
        const double price = requiredNumber(q.value(0));
        const double qty = requiredNumber(q.value(1));
        if (rate.add(price, qty, [&] { return requiredNumber(q.value(2)); }))
            break;
    }
    if (rate.found())
        return rate.rate();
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

// The closing stock value of the 'Automatic' valuation over every item, the
// per-item figures worked out from a few set reads: the Options row once, the
// Items rows once, the quantities of all items in one grouped read and the
// lines a price method needs in one ordered read. Each read visits an item's
// lines in the order the item's own statements do, so every amount is added
// in the same order. An item whose stock or price would fail (a Null where a
// number is required) or whose line order is not fixed takes its own figure,
// which shows its box as before.
struct ItemValue {
    qint64 id = 0;
    Figure opening;
    QVariant columns[5]; // SelfVal, PurchasePrice, SalePrice, MRP, MinimumSale
    Figure stock;
    bool ownStock = false; // its own figure is taken (and shows its box)
    Figure price;
    bool ownPrice = false;
};

const char* const kPriceColumns[] = {"SelfVal", "PurchasePrice", "SalePrice", "MRP", "MinimumSale"};

void readStocks(QList<ItemValue>& items, const QHash<qint64, qsizetype>& at, const QString& day)
{
    const QString in = QStringLiteral("TransactionType IN ") + kStockInwardTypes;
    const QString out = QStringLiteral("TransactionType IN ") + kStockOutwardTypes;
    // Grouped over the item index: each item's lines in the order of its own
    // quantity sums.
    db::Cursor c(db::CompanyDatabase,
        QStringLiteral("SELECT ItemId, SUM(CASE WHEN %1 THEN 1 ELSE 0 END), COUNT(CASE WHEN %1 THEN Qty END), "
                       "TOTAL(CASE WHEN %1 THEN Qty END), SUM(CASE WHEN %2 THEN 1 ELSE 0 END), "
                       "COUNT(CASE WHEN %2 THEN Qty END), TOTAL(CASE WHEN %2 THEN Qty END) "
                       "FROM [Transaction] WHERE ItemId IS NOT NULL AND typeof(ItemId) = 'integer' AND Date <= ? "
                       "GROUP BY ItemId")
            .arg(in, out),
        {day});
    QSet<qint64> moved;
    while (c.next()) {
        const auto it = at.constFind(c.toLongLong(0));
        if (it == at.constEnd())
            continue;
        ItemValue& item = items[*it];
        moved.insert(item.id);
        // A kind of movement whose lines all lack a quantity fails the sum.
        if ((c.toLongLong(1) > 0 && c.toLongLong(2) == 0) || (c.toLongLong(4) > 0 && c.toLongLong(5) == 0)) {
            item.ownStock = true;
            continue;
        }
        const double inward = c.toLongLong(1) > 0 ? c.toDouble(3) : 0.0;
        const double outward = c.toLongLong(4) > 0 ? c.toDouble(6) : 0.0;
        item.stock = Figure(inward - outward) + item.opening;
    }
    for (ItemValue& item : items)
        if (!moved.contains(item.id))
            item.stock = Figure(0.0 - 0.0) + item.opening;
}

void readAverageRates(QList<ItemValue>& items, const QHash<qint64, qsizetype>& at, const QString& day)
{
    QHash<qint64, AverageRate> rates;
    db::Cursor c(db::CompanyDatabase,
        QStringLiteral("SELECT ItemId, Price, Qty, Subtotal FROM [Transaction] WHERE ItemId IS NOT NULL AND "
                       "typeof(ItemId) = 'integer' AND TransactionType IN ('Purchase','Sale Return','Sale','Purchase Return') AND Date <= ? "
                       "ORDER BY ItemId, TransactionType, Date, rowid"),
        {day});
    while (c.next()) {
        const auto it = at.constFind(c.toLongLong(0));
        if (it == at.constEnd())
            continue;
        ItemValue& item = items[*it];
        if (item.ownPrice)
            continue;
        if (c.isNull(1) || c.isNull(2)) {
            item.ownPrice = true;
            continue;
        }
        const double price = c.toDouble(1);
        const double qty = c.toDouble(2);
        if (price != 0 && qty != 0 && c.isNull(3)) {
            item.ownPrice = true;
            continue;
        }
        rates[item.id].add(price, qty, [&] { return c.toDouble(3); });
    }
    for (ItemValue& item : items)
        if (!item.ownPrice)
            item.price = rates.value(item.id).rate();
}

void readFifoRates(QList<ItemValue>& items, const QHash<qint64, qsizetype>& at, const QString& day)
{
    struct Reading {
        FifoRate rate;
        bool covered = false;
        QByteArray date; // of the line read last
        QVariant voucher;
    };
    QHash<qint64, Reading> readings;
    db::Cursor c(db::CompanyDatabase,
        QStringLiteral("SELECT ItemId, Date, VoucherID, Price, Qty, Subtotal FROM [Transaction] WHERE ItemId IS NOT NULL "
                       "AND typeof(ItemId) = 'integer' AND TransactionType IN ('Purchase') AND Date <= ? "
                       "ORDER BY ItemId, Date DESC, VoucherID DESC"),
        {day});
    while (c.next()) {
        const auto it = at.constFind(c.toLongLong(0));
        if (it == at.constEnd())
            continue;
        ItemValue& item = items[*it];
        if (item.ownPrice)
            continue;
        const QByteArray date = c.utf8(1).toByteArray();
        const QVariant voucher = c.isNull(2) ? QVariant() : QVariant(c.toLongLong(2));
        auto r = readings.find(item.id);
        if (r == readings.end()) {
            r = readings.insert(item.id, Reading{FifoRate{item.stock}, false, date, voucher});
        } else if (r->date == date && r->voucher == voucher) {
            // Two lines of one voucher on one date come in no fixed order.
            item.ownPrice = true;
            continue;
        } else {
            r->date = date;
            r->voucher = voucher;
        }
        if (r->covered)
            continue;
        if (c.isNull(3) || c.isNull(4)) {
            item.ownPrice = true;
            continue;
        }
        const double price = c.toDouble(3);
        const double qty = c.toDouble(4);
        if (price != 0 && qty != 0 && c.isNull(5)) {
            item.ownPrice = true;
            continue;
        }
        r->covered = r->rate.add(price, qty, [&] { return c.toDouble(5); });
    }
    for (ItemValue& item : items) {
        if (item.ownPrice)
            continue;
        const auto r = readings.constFind(item.id);
        if (r != readings.constEnd() && r->rate.found())
            item.price = r->rate.rate();
        else
            item.price = Figure::fromVariant(item.columns[0]);
    }
}

// The items in ItemId order with their stock and price as on the date.
QList<ItemValue> itemValues(const QDate& date)
{
    const QVariant method = optionsValue(QStringLiteral("ItemValuationPrice"));
    QList<ItemValue> items;
    QHash<qint64, qsizetype> at;
    {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT ItemId, OpStock, SelfVal, PurchasePrice, SalePrice, MRP, MinimumSale FROM Items "
                           "ORDER BY ItemId"));
        while (q.next()) {
            ItemValue item;
            item.id = q.value(0).toLongLong();
            item.opening = Figure::fromVariant(q.value(1));
            for (int k = 0; k < 5; ++k)
                item.columns[k] = q.value(2 + k);
            at.insert(item.id, items.size());
            items << item;
        }
    }
    const QString day = figures::sqlDate(date);
    readStocks(items, at, day);
    const QString m = method.toString();
    if (method.isNull()) {
        for (ItemValue& item : items)
            item.price = Figure::empty();
    } else if (m == QLatin1String("Average")) {
        readAverageRates(items, at, day);
    } else if (m == QLatin1String("FIFO")) {
        // The covering needs the stock: an item whose stock fails takes its
        // own price too (which shows the stock's box again).
        for (ItemValue& item : items)
            item.ownPrice = item.ownStock;
        readFifoRates(items, at, day);
    } else {
        int column = -1;
        for (int k = 0; k < 5; ++k)
            if (m == QLatin1String(kPriceColumns[k]))
                column = k;
        for (ItemValue& item : items)
            item.price = column < 0 ? Figure::empty() : Figure::fromVariant(item.columns[column]);
    }
    return items;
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
            QList<ItemValue> items;
            bool read = true;
            try {
                items = itemValues(date);
            } catch (const std::exception&) {
                // A read that fails here fails item by item below, each with
                // its box.
                read = false;
            }
            Figure total;
            if (read) {
                for (const ItemValue& item : items)
                    total += (item.ownStock ? GetItemStockAsOn(item.id, date) : item.stock)
                        * (item.ownPrice ? GetItemValuationPriceAsOn(item.id, date) : item.price);
            } else {
                for (qint64 id : allItems())
                    total += GetItemStockAsOn(id, date) * GetItemValuationPriceAsOn(id, date);
            }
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
