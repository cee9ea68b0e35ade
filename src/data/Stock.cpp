#include "data/Stock.h"

#include "data/Balances.h"
#include "data/FigureSupport.h"
#include "data/PaiseTotal.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <vector>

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

// The company's valuation price method ("Average" on a database made before
// its column).
QVariant valuationMethod()
{
    const QVariant method = ItemValuationMethodOf(db::CompanyDatabase);
    if (!method.isValid())
        figures::throwNoCurrentRecord();
    return method;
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
        const QVariant method = valuationMethod();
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
// Items rows once and the item lines up to the date in one pass over the
// table. An item's lines are put in the order its own statements read them
// (the item index: type, date, row; FIFO: newest first), so every amount is
// added in the same order. An item whose stock or price would fail (a Null
// where a number is required), or whose lines hold values the pass does not
// order or add as its own statements do, takes its own figure, which shows its
// box as before.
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

// One movement line of an item up to the date.
struct ItemLine {
    qint64 item = 0;
    int type = 0; // rank of the type text in byte order
    int date = 0; // yyyymmdd: ordered as its 'yyyy-MM-dd' text
    qint64 row = 0;
    // A 'yyyy-MM-dd' date, an integer or Null voucher, a numeric or Null
    // quantity.
    bool plain = true;
    bool voucherNull = false;
    qint64 voucher = 0;
    bool qtyNull = false, priceNull = false, subtotalNull = false;
    double qty = 0, price = 0, subtotal = 0;
};

QList<QByteArray> typeTexts(const QString& sqlList)
{
    QString list = sqlList.mid(2, sqlList.size() - 4); // ('a','b') -> a','b
    QList<QByteArray> texts;
    for (const QString& t : list.split(QStringLiteral("','")))
        texts << t.toUtf8();
    return texts;
}

// The movement types in byte order (the order of the item index), and which
// of them bring stock in.
struct MovementTypes {
    QList<QByteArray> names;
    QList<bool> inward;
    int rank(QByteArrayView name) const
    {
        for (int k = 0; k < names.size(); ++k)
            if (name == names[k])
                return k;
        return -1;
    }
};

// A 'yyyy-MM-dd' text as yyyymmdd; -1 for any other text.
int dateKey(QByteArrayView text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return -1;
    int key = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        key = key * 10 + (text[i] - '0');
    }
    return key;
}

const MovementTypes& movementTypes()
{
    static const MovementTypes types = [] {
        MovementTypes t;
        const QList<QByteArray> in = typeTexts(kStockInwardTypes);
        t.names = in + typeTexts(kStockOutwardTypes);
        std::sort(t.names.begin(), t.names.end());
        for (const QByteArray& n : t.names)
            t.inward << in.contains(n);
        return t;
    }();
    return types;
}

std::vector<ItemLine> readLines(const QString& day)
{
    const MovementTypes& types = movementTypes();
    std::vector<ItemLine> lines;
    // Room for every item line at once (a count on the item index): growing
    // the list row by row costs more than the read.
    lines.reserve(size_t(std::max<qint64>(0, db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT COUNT(*) FROM [Transaction] WHERE ItemId IS NOT NULL")).toLongLong())));
    // A plain scan: the lines are few next to the table's reads through an
    // index, and are put in order here. The movement type and the kinds of
    // the values are told here from the values as stored, row by row, rather
    // than by the engine's expressions: the types compared as bytes (as the
    // type lists compare them), an ItemId that is not an integer left out.
    using Stored = db::Cursor::Stored;
    db::Cursor c(db::CompanyDatabase,
        QStringLiteral("SELECT ItemId, rowid, TransactionType, Date, VoucherID, Qty, Price, Subtotal "
                       "FROM [Transaction] NOT INDEXED WHERE ItemId IS NOT NULL AND Date <= ?"),
        {day});
    while (c.next()) {
        // The kinds first: reading a value may convert it.
        const Stored itemKind = c.stored(0);
        const Stored typeKind = c.stored(2);
        const Stored dateKind = c.stored(3);
        const Stored voucherKind = c.stored(4);
        const Stored qtyKind = c.stored(5);
        if (itemKind != Stored::Integer || typeKind != Stored::Text)
            continue;
        ItemLine l;
        l.type = types.rank(c.utf8(2));
        if (l.type < 0)
            continue;
        l.item = c.toLongLong(0);
        l.row = c.toLongLong(1);
        l.date = dateKind == Stored::Text ? dateKey(c.utf8(3)) : -1;
        l.voucherNull = voucherKind == Stored::Null;
        l.voucher = c.toLongLong(4);
        l.qtyNull = qtyKind == Stored::Null;
        l.qty = c.toDouble(5);
        l.priceNull = c.isNull(6);
        l.price = c.toDouble(6);
        l.subtotalNull = c.isNull(7);
        l.subtotal = c.toDouble(7);
        l.plain = dateKind == Stored::Text && (voucherKind == Stored::Integer || voucherKind == Stored::Null)
            && (qtyKind == Stored::Real || qtyKind == Stored::Integer || qtyKind == Stored::Null) && l.date >= 0;
        lines.push_back(l);
    }
    std::sort(lines.begin(), lines.end(), [](const ItemLine& a, const ItemLine& b) {
        if (a.item != b.item)
            return a.item < b.item;
        if (a.type != b.type)
            return a.type < b.type;
        if (a.date != b.date)
            return a.date < b.date;
        return a.row < b.row;
    });
    return lines;
}

// The item's stock from its lines (in the index order), as the quantity sums
// add them.
void stockOf(ItemValue& item, const ItemLine* first, const ItemLine* last)
{
    const MovementTypes& types = movementTypes();
    qint64 inCount = 0, inValues = 0, outCount = 0, outValues = 0;
    double in = 0, out = 0;
    for (const ItemLine* l = first; l != last; ++l) {
        const bool inward = types.inward[l->type];
        (inward ? inCount : outCount) += 1;
        if (!l->qtyNull) {
            (inward ? inValues : outValues) += 1;
            (inward ? in : out) += l->qty;
        }
    }
    // A kind of movement whose lines all lack a quantity fails the sum.
    if ((inCount > 0 && inValues == 0) || (outCount > 0 && outValues == 0))
        item.ownStock = true;
    else
        item.stock = Figure(in - out) + item.opening;
}

void averageOf(ItemValue& item, const ItemLine* first, const ItemLine* last)
{
    const MovementTypes& types = movementTypes();
    QList<int> billTypes;
    for (const char* t : {"Purchase", "Sale Return", "Sale", "Purchase Return"})
        billTypes << types.rank(QByteArrayView(t));
    AverageRate rate;
    for (const ItemLine* l = first; l != last; ++l) {
        if (!billTypes.contains(l->type))
            continue;
        if (l->priceNull || l->qtyNull || (l->price != 0 && l->qty != 0 && l->subtotalNull)) {
            item.ownPrice = true;
            return;
        }
        rate.add(l->price, l->qty, [&] { return l->subtotal; });
    }
    item.price = rate.rate();
}

void fifoOf(ItemValue& item, const ItemLine* first, const ItemLine* last)
{
    const int purchase = movementTypes().rank(QByteArrayView("Purchase"));
    QList<const ItemLine*> bought;
    for (const ItemLine* l = first; l != last; ++l)
        if (l->type == purchase)
            bought << l;
    // Newest first: date, then voucher, descending (a Null voucher last).
    const auto newer = [](const ItemLine* a, const ItemLine* b) {
        if (a->date != b->date)
            return a->date > b->date;
        if (a->voucherNull != b->voucherNull)
            return b->voucherNull;
        return a->voucher > b->voucher;
    };
    std::sort(bought.begin(), bought.end(), newer);
    FifoRate rate{item.stock};
    for (qsizetype k = 0; k < bought.size(); ++k) {
        // Two lines of one voucher on one date come in no fixed order.
        if (k > 0 && !newer(bought[k - 1], bought[k])) {
            item.ownPrice = true;
            return;
        }
    }
    for (const ItemLine* l : bought) {
        if (l->priceNull || l->qtyNull || (l->price != 0 && l->qty != 0 && l->subtotalNull)) {
            item.ownPrice = true;
            return;
        }
        if (rate.add(l->price, l->qty, [&] { return l->subtotal; }))
            break;
    }
    item.price = rate.found() ? Figure(rate.rate()) : Figure::fromVariant(item.columns[0]);
}

// The items in ItemId order with their stock and price as on the date.
QList<ItemValue> itemValues(const QDate& date)
{
    const QVariant method = valuationMethod();
    QList<ItemValue> items;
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
            items << item;
        }
    }
    const std::vector<ItemLine> lines = readLines(figures::sqlDate(date));
    const QString m = method.toString();
    int column = -1;
    for (int k = 0; k < 5; ++k)
        if (m == QLatin1String(kPriceColumns[k]))
            column = k;
    const ItemLine* l = lines.data();
    const ItemLine* end = l + lines.size();
    for (ItemValue& item : items) {
        while (l != end && l->item < item.id)
            ++l;
        const ItemLine* first = l;
        bool plain = true;
        for (; l != end && l->item == item.id; ++l)
            plain = plain && l->plain;
        if (!plain) {
            item.ownStock = item.ownPrice = true;
            continue;
        }
        stockOf(item, first, l);
        if (method.isNull()) {
            item.price = Figure::empty();
        } else if (m == QLatin1String("Average")) {
            averageOf(item, first, l);
        } else if (m == QLatin1String("FIFO")) {
            // The covering needs the stock: an item whose stock fails takes
            // its own price too (which shows the stock's box again).
            if (item.ownStock)
                item.ownPrice = true;
            else
                fifoOf(item, first, l);
        } else {
            item.price = column < 0 ? Figure::empty() : Figure::fromVariant(item.columns[column]);
        }
    }
    return items;
}

} // namespace

QVariant ItemValuationMethodOf(const QString& connection)
{
    if (!db::hasColumn(connection, QStringLiteral("Options"), kItemValuationMethod))
        return QStringLiteral("Average");
    return db::scalar(connection, QStringLiteral("SELECT \"%1\" FROM Options ORDER BY rowid LIMIT 1").arg(kItemValuationMethod));
}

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

namespace {

struct ClosingStockKept {
    int scopes = 0;
    QHash<QDate, Figure> values;
};
thread_local ClosingStockKept kept;

} // namespace

namespace {

// The sum of the items' values, stock times price, without the rounding a
// running double total takes at each step: every product's rounding error
// (fma) and every addition's (Neumaier) is carried beside the sum, so the
// total is the exact one to within a unit of its last place however many
// items there are, and rounds to the right paisa. Null makes it Null.
class ExactSum {
public:
    void addProduct(const Figure& stock, const Figure& price)
    {
        const Figure product = stock * price;
        if (product.isNull()) {
            m_null = true;
            return;
        }
        const double p = product.value();
        m_low += std::fma(stock.value(), price.value(), -p);
        const double t = m_high + p;
        m_low += std::fabs(m_high) >= std::fabs(p) ? (m_high - t) + p : (p - t) + m_high;
        m_high = t;
    }
    Figure figure() const { return m_null ? Figure::null() : Figure(m_high + m_low); }

private:
    double m_high = 0;
    double m_low = 0;
    bool m_null = false;
};

} // namespace

ClosingStockScope::ClosingStockScope()
{
    ++kept.scopes;
}

ClosingStockScope::~ClosingStockScope()
{
    if (--kept.scopes == 0)
        kept.values.clear();
}

Figure GetClosingStockValueAsOn(const QDate& date)
{
    return figures::trapped(Box::Standard, [&]() -> Figure {
        const QString method = optionsValue(QStringLiteral("ClosingStockValuation")).toString();
        if (method == QLatin1String("Automatic")) {
            if (kept.scopes > 0) {
                const auto it = kept.values.constFind(date);
                if (it != kept.values.constEnd())
                    return *it;
            }
            QList<ItemValue> items;
            bool read = true;
            try {
                items = itemValues(date);
            } catch (const std::exception&) {
                // A read that fails here fails item by item below, each with
                // its box.
                read = false;
            }
            ExactSum total;
            // Kept only when no item took its own figure (and so no box).
            bool keep = read;
            if (read) {
                for (const ItemValue& item : items) {
                    keep = keep && !item.ownStock && !item.ownPrice;
                    total.addProduct(item.ownStock ? GetItemStockAsOn(item.id, date) : item.stock,
                        item.ownPrice ? GetItemValuationPriceAsOn(item.id, date) : item.price);
                }
            } else {
                for (qint64 id : allItems())
                    total.addProduct(GetItemStockAsOn(id, date), GetItemValuationPriceAsOn(id, date));
            }
            const Figure value = amounts::Rounded(figures::asNumber(total.figure()));
            if (keep && kept.scopes > 0)
                kept.values.insert(date, value);
            return value;
        }
        if (method == QLatin1String("Manual")) {
            QSqlQuery q = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT ClosingStockValue FROM ClosingStock WHERE Month = ?"), {date.month()});
            if (!q.next())
                figures::throwNoCurrentRecord();
            const Figure value = Figure::fromVariant(q.value(0));
            return value.isNull() ? value : Figure(amounts::Rounded(value.value()));
        }
        return Figure::empty();
    });
}

namespace {

// Added in whole paise, as the books hold the opening balances.
double stockAccountsOpening()
{
    qint64 total = 0;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("WITH RECURSIVE tree(id) AS (VALUES (15) UNION SELECT g.AccountsGroupID "
                       "FROM AccountsGroup g JOIN tree ON g.UnderGroupID = tree.id) "
                       "SELECT OpBal, DC FROM Account WHERE AccountsGroupID IN tree"));
    while (q.next()) {
        const QString dc = q.value(1).toString();
        if (dc == QLatin1String("D"))
            total += amounts::Paise(requiredNumber(q.value(0)));
        else if (dc == QLatin1String("C"))
            total -= amounts::Paise(requiredNumber(q.value(0)));
    }
    return double(total) / 100.0;
}

} // namespace

Figure GetStockAccountsOpeningBalance()
{
    return figures::trapped(Box::Standard, [&]() -> Figure { return stockAccountsOpening(); });
}

Figure GetOpeningStockValue()
{
    return figures::trapped(Box::Standard, [&]() -> Figure {
        const QString method = optionsValue(QStringLiteral("BillFooter1")).toString();
        if (method == QLatin1String("Automatic")) {
            ExactSum total;
            QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT OPStockValue FROM Items"));
            while (q.next())
                total.addProduct(requiredNumber(q.value(0)), 1.0);
            return amounts::Rounded(total.figure().value());
        }
        if (method == QLatin1String("Manual"))
            return amounts::Rounded(stockAccountsOpening());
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
        // Every item's inward and outward quantities up to the date from one
        // grouped read of the item lines in their stored order (not two
        // statements an item, each looking up its lines one by one). The
        // items and the sums are read first: an item's failing stock shows
        // its box with no read of the file left open.
        struct Sum {
            qint64 lines = 0;
            qint64 quantities = 0; // lines with a quantity
            double total = 0;
        };
        QHash<qint64, std::pair<Sum, Sum>> moves; // inward, outward
        QSqlQuery m = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT ItemId, TransactionType IN ") + kStockInwardTypes
                + QStringLiteral(", COUNT(*), COUNT(Qty), IFNULL(paise_total(Qty), 0.0) FROM [Transaction] NOT INDEXED WHERE (TransactionType IN ")
                + kStockInwardTypes + QStringLiteral(" OR TransactionType IN ") + kStockOutwardTypes
                + QStringLiteral(") AND Date <= ? GROUP BY 1, 2"),
            {figures::sqlDate(date)});
        while (m.next()) {
            auto& pair = moves[m.value(0).toLongLong()];
            Sum& sum = m.value(1).toInt() != 0 ? pair.first : pair.second;
            sum = Sum{m.value(2).toLongLong(), m.value(3).toLongLong(), m.value(4).toDouble()};
        }
        m.finish();
        struct Item {
            qint64 id;
            QVariant selfVal;
            QVariant opStock;
        };
        QList<Item> rows;
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT ItemId, SelfVal, OpStock FROM Items ORDER BY ItemId"));
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1), q.value(2)});
        q.finish();
        const auto summable = [](const Sum& s) { return s.lines == 0 || s.quantities > 0; };
        // Each item's value at cost enters in whole paise, and so the total
        // is exact at every size.
        figures::PaiseTotal items;
        for (const Item& item : std::as_const(rows)) {
            const auto found = moves.constFind(item.id);
            Figure stock;
            if (found == moves.constEnd())
                stock = Figure(0.0) + Figure::fromVariant(item.opStock);
            else if (summable(found->first) && summable(found->second))
                stock = Figure(found->first.total - found->second.total) + Figure::fromVariant(item.opStock);
            else
                stock = GetItemStockAsOn(item.id, date); // a Null quantity alone: its box
            items += stock * Figure::fromVariant(item.selfVal);
        }
        items += account2;
        return items.amount();
    });
}

Figure GetBillSundryNet(qint64 voucherId)
{
    return figures::trapped(Box::Standard, [&]() -> Figure {
        QSqlQuery c = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT COUNT(*), COUNT(Amount), IFNULL(paise_total(Amount), 0.0) FROM BillSundryTransaction "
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
