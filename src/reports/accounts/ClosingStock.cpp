/*
 * Works out the stock value at month ends and loads or stores the twelve monthly values. The
 * auto-fill turns the financial year into month-end dates and hands them to ClosingStockAtCost,
 * which sorts them, reads the item movements through readItems and adds the balance of account 2
 * for each date. Texts and figures both follow the order of ClosingStockMonths, so position alone
 * ties a value to its month. The fill only returns figures; storing them takes a separate call to
 * SaveClosingStockValues.
 */
#include "reports/accounts/ClosingStock.h"

#include "data/Balances.h"
#include "data/FigureSupport.h"
#include "data/PaiseTotal.h"
#include "data/Stock.h"
#include "platform/Database.h"
#include "vouchers/NumberText.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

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
        // A missing row and a Null value both give isEmpty(); only isNull() tells them apart, so
        // the two literals must stay different.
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
    // value(i) gives an empty text past the end of a short list, which is stored as 0. A month
    // without a row stays without one, since UPDATE inserts nothing.
    for (int i = 0; i < months.size(); ++i)
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE ClosingStock SET ClosingStockValue = ? WHERE Month = ?"),
            {ReadClosingStockText(texts.value(i)), months[i]});
    t.commit();
}

QDate MonthEndDate(int month, const QDate& yearStart, const QDate& yearEnd)
{
    // For a year from 1 April 2023 to 31 March 2024, month 4 falls in 2023 and month 2 in 2024,
    // giving 29 February 2024.
    const int year = month >= yearStart.month() ? yearStart.year() : yearEnd.year();
    const QDate first(year, month, 1);
    return QDate(year, month, first.daysInMonth());
}

namespace {

// The movements of one item up to a date, as the stock figure adds them.
struct Movements {
    // The count takes in every line of the kind, the values only lines with a quantity. Three
    // inward lines without a quantity give 3 and 0, which fails the figure; one quantity among
    // them is enough to pass, and so is having no lines.
    qint64 inCount = 0, inValues = 0;
    double in = 0;
    qint64 outCount = 0, outValues = 0;
    double out = 0;
    Movements& operator+=(const Movements& o)
    {
        inCount += o.inCount;
        inValues += o.inValues;
        in += o.in;
        outCount += o.outCount;
        outValues += o.outValues;
        out += o.out;
        return *this;
    }
    // A kind of movement whose lines all lack a quantity fails the figure.
    bool failsFigure() const { return (inCount > 0 && inValues == 0) || (outCount > 0 && outValues == 0); }
};

struct ItemRow {
    qint64 id;
    QString name;
    Figure opening;
    Figure rate;
    QList<Movements> upTo; // cumulative, one per date
};

// Every item with its movements up to each of the dates (ascending), read in
// one pass over the lines: each line falls into the period of the first date
// on or after it, and the periods are then added up.
QList<ItemRow> readItems(const QList<QDate>& dates)
{
    const int n = int(dates.size());
    QStringList cases;
    QVariantList values;
    // CASE takes the first branch that matches, so the dates must ascend. With 30 April and 31
    // May, a line of 12 May fails branch 0 and gets period 1, which is also its index in the list.
    for (int k = 0; k < n; ++k) {
        cases << QStringLiteral("WHEN t.Date <= ? THEN %1").arg(k);
        values << figures::sqlDate(dates[k]);
    }
    // Bound last because the WHERE placeholder follows those of the CASE. It also keeps out lines
    // later than the last date, which would match no branch and have a Null period.
    values << figures::sqlDate(dates.last());
    const QString in = QStringLiteral("t.TransactionType IN ") + kStockInwardTypes;
    const QString out = QStringLiteral("t.TransactionType IN ") + kStockOutwardTypes;
    QHash<qint64, QList<Movements>> moved;
    {
        db::Cursor c(db::CompanyDatabase,
            QStringLiteral("SELECT t.ItemId, CASE %1 END AS period, "
                           "SUM(CASE WHEN %2 THEN 1 ELSE 0 END), COUNT(CASE WHEN %2 THEN t.Qty END), "
                           "IFNULL(paise_total(CASE WHEN %2 THEN t.Qty END), 0.0), "
                           "SUM(CASE WHEN %3 THEN 1 ELSE 0 END), COUNT(CASE WHEN %3 THEN t.Qty END), "
                           "IFNULL(paise_total(CASE WHEN %3 THEN t.Qty END), 0.0) "
                           "FROM [Transaction] t WHERE t.Date <= ? AND t.ItemId IS NOT NULL "
                           "GROUP BY t.ItemId, period")
                .arg(cases.join(QLatin1Char(' ')), in, out),
            values);
        while (c.next()) {
            // The first group of an item creates its list with all periods at zero, so periods
            // without lines need no row from the query.
            QList<Movements>& periods = moved[c.toLongLong(0)];
            if (periods.isEmpty())
                periods.resize(n);
            Movements& m = periods[int(c.toLongLong(1))];
            m.inCount += c.toLongLong(2);
            m.inValues += c.toLongLong(3);
            m.in += c.toDouble(4);
            m.outCount += c.toLongLong(5);
            m.outValues += c.toLongLong(6);
            m.out += c.toDouble(7);
        }
    }
    QList<ItemRow> rows;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT ItemId, ItemName, OpStock, SelfVal FROM Items ORDER BY ItemId"));
    while (q.next()) {
        ItemRow r{q.value(0).toLongLong(), q.value(1).toString(), Figure::fromVariant(q.value(2)),
            Figure::fromVariant(q.value(3)), {}};
        r.upTo.resize(n);
        // Items without lines keep the zero movements from the resize and are valued on their
        // opening stock alone.
        if (const auto it = moved.constFind(r.id); it != moved.constEnd()) {
            // The running sum turns period movements into cumulative ones: inward 10, 0, 5 becomes
            // 10, 10, 15, so a month without lines still carries the earlier stock.
            Movements sum;
            for (int k = 0; k < n; ++k)
                r.upTo[k] = (sum += it->at(k));
        }
        rows << r;
    }
    return rows;
}

} // namespace

QList<Figure> ClosingStockAtCost(const QList<QDate>& dates, QStringList* itemsWithoutRate)
{
    QList<Figure> figures;
    if (dates.isEmpty())
        return figures;
    // The lines are put into periods of ascending dates; the figures go back
    // in the order asked.
    QList<int> order(dates.size());
    for (int k = 0; k < order.size(); ++k)
        order[k] = k;
    // Sorts positions instead of dates, so the way back is kept: 31 May, 30 April gives the order
    // 1, 0. When a date occurs twice, the lines fall into its first period and the second adds
    // nothing, so both get the same figure.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return dates[a] < dates[b]; });
    QList<QDate> ascending;
    for (int k : order)
        ascending << dates[k];

    QList<ItemRow> items;
    bool read = false;
    // Kept across all dates and keyed by item id: an item in stock in April and May is named once,
    // while two items sharing a name are both listed.
    QSet<qint64> leftOut;
    QList<Figure> sorted;
    for (int k = 0; k < ascending.size(); ++k) {
        const QDate& date = ascending[k];
        // Each date is worked out in its own trapped call, so a figure that fails comes back empty
        // without costing the other dates theirs.
        sorted << figures::trapped(figures::Box::Standard, [&]() -> Figure {
            if (!db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountID FROM Account WHERE AccountID = 2"))
                     .isValid())
                figures::throwNoCurrentRecord();
            const Figure account2 = GetAccountBalanceAsOn(2, date);
            // The items are read for all dates when the first date gets this far. The flag is set
            // only after the read returns, so a failed read is tried again for the next date.
            if (!read) {
                items = readItems(ascending);
                read = true;
            }
            // Each item's value at cost enters in whole paise, and so the
            // total is exact at every size.
            figures::PaiseTotal total;
            for (const ItemRow& r : items) {
                const Movements& m = r.upTo[k];
                // A failing item shows its own error box and counts as 0, as
                // the single figure has it.
                const Figure stock = m.failsFigure() ? GetItemStockAsOn(r.id, date) : Figure(m.in - m.out) + r.opening;
                if (itemsWithoutRate && r.rate.isNull()) {
                    // Named only when it holds stock: a quantity, not money.
                    if (!stock.isNull() && std::fabs(stock.value()) > 1e-9 && !leftOut.contains(r.id)) {
                        // The tolerance in the test above ignores the tiny remainders that adding
                        // and subtracting doubles can leave in a quantity that is really zero.
                        leftOut.insert(r.id);
                        *itemsWithoutRate << r.name;
                    }
                    // Skips the item whether or not it was named, because multiplying by a Null
                    // rate would make the whole total Null.
                    continue;
                }
                total += stock * r.rate;
            }
            total += account2;
            return total.amount();
        });
    }
    // Undoes the sort: sorted[k] belongs to the date that stood at position order[k] in the
    // caller's list.
    figures.resize(sorted.size());
    for (int k = 0; k < order.size(); ++k)
        figures[order[k]] = sorted[k];
    return figures;
}

Figure ClosingStockAtCost(const QDate& date)
{
    // The list holds one date, so first() always has a figure to return. No name list is passed,
    // so an item without a rate makes the result Null.
    return ClosingStockAtCost(QList<QDate>{date}).first();
}

QList<Figure> AutoFillClosingStock(QStringList* itemsWithoutRate)
{
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT StartDate, EndDate FROM FinancialYear"));
    if (!q.next())
        figures::throwNoCurrentRecord();
    // Both dates are taken out before finish() ends the query, as its values can't be read
    // afterwards.
    const QDate start = figures::dateFromSql(q.value(0));
    const QDate end = figures::dateFromSql(q.value(1));
    q.finish();
    // Thrown outside the trapped calls, so a missing start or end date stops the whole fill
    // instead of emptying single figures.
    if (!start.isValid() || !end.isValid())
        figures::throwInvalidUseOfNull();
    // In a January to December year these dates don't ascend, as December is followed by January
    // of the same year; ClosingStockAtCost sorts them itself.
    QList<QDate> dates;
    for (int month : ClosingStockMonths())
        dates << MonthEndDate(month, start, end);
    return ClosingStockAtCost(dates, itemsWithoutRate);
}

QString AutoFillMessage(const QStringList& itemsWithoutRate)
{
    if (itemsWithoutRate.isEmpty())
        return QStringLiteral("Auto Fill Complete....!");
    // Each name goes on its own line after a carriage return, in the order the items were first
    // found in stock.
    return QStringLiteral("Auto Fill Complete, except for these items, which have no valuation rate:\r")
        + itemsWithoutRate.join(QLatin1Char('\r'));
}

} // namespace stocklists
