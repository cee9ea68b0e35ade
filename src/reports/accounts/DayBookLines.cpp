#include "reports/accounts/DayBookLines.h"

#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"

#include <QHash>
#include <QSqlQuery>

namespace accountreports {

// Fills a LineRows from the day book's statement.
struct LineRowsBuilder {
    LineRows& rows;
    LineRows::Writer writer;

    qint32 text(const QString& t) { return writer.text(t); }

    // Reads the lines; the totals of the rounded amounts into debit and credit.
    void build(const LineQuery& query, Figure& debit, Figure& credit)
    {
        QString sql = QStringLiteral(
            "SELECT t.VoucherID, t.Date, t.TranType, t.AccountName, t.DC, t.Amount, v.LongNarration "
            "FROM Tran t LEFT JOIN Voucher v ON v.VoucherID = t.VoucherID "
            "WHERE t.Date BETWEEN ? AND ?");
        if (!query.condition.isEmpty())
            sql += QStringLiteral(" AND (") + query.condition + QLatin1Char(')');
        sql += QStringLiteral(" ORDER BY t.Date, t.VoucherID, t.DC, t.rowid");
        QVariantList values{query.from.toString(Qt::ISODate), query.to.toString(Qt::ISODate)};
        values += query.values;

        QSqlQuery q = db::exec(db::CompanyDatabase, sql, values);
        bool havePrevious = false;
        qint64 previous = 0;
        // The texts of the voucher being read: its lines share them.
        QString storedDate;
        qint32 date = -1;
        qint32 narration = -1;
        while (q.next()) {
            LineRows::Line l;
            l.voucherId = q.value(0).toLongLong();
            l.first = !havePrevious || l.voucherId != previous;
            havePrevious = true;
            previous = l.voucherId;
            if (l.first) {
                const QString stored = q.value(1).toString();
                if (date < 0 || stored != storedDate) {
                    storedDate = stored;
                    const QDate d = QDate::fromString(stored.left(10), Qt::ISODate);
                    date = text(d.isValid() ? dates::text(d) : stored);
                }
                narration = text(q.value(6).toString());
                l.type = text(q.value(2).toString());
            }
            l.date = date;
            l.narration = narration;
            l.account = text(q.value(3).toString());
            const QString dc = q.value(4).toString();
            l.side = dc == QLatin1String("D") ? 'D' : dc == QLatin1String("C") ? 'C' : 0;
            if (l.side) {
                const Figure value = Figure::fromVariant(q.value(5)).rounded(2);
                (l.side == 'D' ? debit : credit) += value;
                l.null = value.isNull();
                l.amount = l.null ? 0 : value.value();
            }
            rows.m_lines.append(l);
        }
        writer.finish();
    }
};

LineRows::Writer::Writer(LineRows& rows, const QList<LineCell>& cells, NarrationOn narration, AmountFormat amounts)
    : m_rows(rows)
{
    m_rows.m_cells = cells;
    m_rows.m_narration = narration;
    m_rows.m_amounts = amounts;
}

qint32 LineRows::Writer::text(const QString& t)
{
    if (t.isEmpty())
        return -1;
    auto it = m_known.constFind(t);
    if (it != m_known.constEnd())
        return *it;
    const qint32 at = qint32(m_rows.m_textEnds.size());
    m_rows.m_chars.append(t);
    m_rows.m_textEnds.append(qint32(m_rows.m_chars.size()));
    m_known.insert(t, at);
    return at;
}

void LineRows::Writer::finish()
{
    m_rows.m_lines.squeeze();
    m_rows.m_balances.squeeze();
    m_rows.m_chars.squeeze();
    m_rows.m_textEnds.squeeze();
}

QString LineRows::amountText(const Line& l) const
{
    if (l.null)
        return {};
    return m_amounts == AmountFormat::Grouped ? rounding::formatGrouped(l.amount) : rounding::formatPlain(l.amount);
}

QString LineRows::textAt(qint32 at) const
{
    if (at < 0 || at >= m_textEnds.size())
        return {};
    const qint32 start = at == 0 ? 0 : m_textEnds.at(at - 1);
    return QString(m_chars.constData() + start, m_textEnds.at(at) - start);
}

QString LineRows::balanceText(qsizetype row) const
{
    const Line& l = m_lines.at(row);
    if (!l.balanceSide || row >= m_balances.size())
        return {};
    const double balance = m_balances.at(row);
    const QLatin1StringView side = l.balanceSide == 'D' ? QLatin1StringView(" Dr.") : QLatin1StringView(" Cr.");
    return (m_amounts == AmountFormat::Grouped ? rounding::formatGrouped(balance) : rounding::formatPlain(balance))
        + side;
}

QString LineRows::cell(qsizetype r, int column) const
{
    if (r < 0 || r >= m_lines.size() || column < 0 || column >= m_cells.size())
        return {};
    const Line& l = m_lines.at(r);
    switch (m_cells.at(column)) {
    case LineCell::Key: return l.keyless ? QString() : QString::number(l.voucherId);
    case LineCell::Date: return l.first ? textAt(l.date) : QString();
    case LineCell::Type: return l.first ? textAt(l.type) : QString();
    case LineCell::FirstKey: return l.first && !l.keyless ? QString::number(l.voucherId) : QString();
    case LineCell::Account: return textAt(l.account);
    case LineCell::Debit: return l.side == 'D' ? amountText(l) : QString();
    case LineCell::Credit: return l.side == 'C' ? amountText(l) : QString();
    case LineCell::Narration:
        return (l.first || m_narration == NarrationOn::EveryRow) ? textAt(l.narration) : QString();
    case LineCell::Balance: return balanceText(r);
    }
    return {};
}

QStringList LineRows::row(qsizetype r) const
{
    QStringList cells;
    cells.reserve(m_cells.size());
    for (int c = 0; c < m_cells.size(); ++c)
        cells << cell(r, c);
    return cells;
}

Rows LineRows::toRows() const
{
    Rows all;
    all.reserve(size());
    for (qsizetype r = 0; r < size(); ++r)
        all.append(row(r));
    return all;
}

LineList ListVoucherLines(const LineQuery& query)
{
    LineList list;
    LineRowsBuilder{list.rows, LineRows::Writer(list.rows, query.cells, query.narration, query.amounts)}.build(
        query, list.debit, list.credit);
    return list;
}

QString GroupedTotal(const Figure& total)
{
    if (total.isNull())
        return {};
    return rounding::formatGrouped(rounding::roundHalfEven(total.value(), 2));
}

} // namespace accountreports
