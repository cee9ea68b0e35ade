#include "reports/accounts/DayBookLines.h"

#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"

#include <QSqlQuery>

namespace accountreports {

namespace {

QString dateCell(const QVariant& stored)
{
    const QString text = stored.toString();
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    return d.isValid() ? dates::text(d) : text;
}

QString amountCell(const QVariant& amount, AmountFormat format, Figure& total)
{
    const Figure value = Figure::fromVariant(amount).rounded(2);
    total += value;
    if (value.isNull())
        return {};
    return format == AmountFormat::Grouped ? rounding::formatGrouped(value.value())
                                           : rounding::formatPlain(value.value());
}

} // namespace

LineList ListVoucherLines(const LineQuery& query)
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

    LineList list;
    QSqlQuery q = db::exec(db::CompanyDatabase, sql, values);
    bool havePrevious = false;
    qint64 previous = 0;
    const int cellCount = static_cast<int>(query.cells.size());
    while (q.next()) {
        const qint64 voucherId = q.value(0).toLongLong();
        const bool first = !havePrevious || voucherId != previous;
        havePrevious = true;
        previous = voucherId;
        const QString dc = q.value(4).toString();
        QStringList row;
        row.reserve(cellCount);
        for (LineCell cell : query.cells) {
            switch (cell) {
            case LineCell::Key: row << QString::number(voucherId); break;
            case LineCell::Date: row << (first ? dateCell(q.value(1)) : QString()); break;
            case LineCell::Type: row << (first ? q.value(2).toString() : QString()); break;
            case LineCell::FirstKey: row << (first ? QString::number(voucherId) : QString()); break;
            case LineCell::Account: row << q.value(3).toString(); break;
            case LineCell::Debit:
                row << (dc == QLatin1String("D") ? amountCell(q.value(5), query.amounts, list.debit) : QString());
                break;
            case LineCell::Credit:
                row << (dc == QLatin1String("C") ? amountCell(q.value(5), query.amounts, list.credit) : QString());
                break;
            case LineCell::Narration:
                row << ((first || query.narration == NarrationOn::EveryRow) ? q.value(6).toString() : QString());
                break;
            }
        }
        list.rows.append(std::move(row));
    }
    return list;
}

QString GroupedTotal(const Figure& total)
{
    if (total.isNull())
        return {};
    return rounding::formatGrouped(rounding::roundHalfEven(total.value(), 2));
}

} // namespace accountreports
