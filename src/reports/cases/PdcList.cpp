#include "reports/cases/PdcList.h"

#include "data/FigureSupport.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"

#include <cstring>
#include <utility>

namespace pdc {

namespace {

// A column's text as the generic read gives it (empty for Null). Lines come
// in case order, so the case's columns (number, party, city, phone) repeat
// from the line before: a repeat is handed over without a new copy.
class ColumnText {
public:
    QString read(const db::Cursor::Column& c, const db::Cursor& q, int column)
    {
        if (c.stored != db::Cursor::Stored::Text) {
            m_valid = false;
            return q.toString(column);
        }
        if (!m_valid || m_bytes != c.text) {
            m_bytes = c.text.toByteArray();
            m_text = QString::fromUtf8(c.text);
            m_valid = true;
        }
        return m_text;
    }

private:
    bool m_valid = false;
    QByteArray m_bytes;
    QString m_text;
};

// The same amount to the bit (a -0 is not a 0: its text may differ).
bool sameAmount(const Figure& a, const Figure& b)
{
    if (!a.isAmount() || !b.isAmount())
        return false;
    const double x = a.value(), y = b.value();
    return std::memcmp(&x, &y, sizeof x) == 0;
}

} // namespace

const QStringList& PdcHeadings()
{
    static const QStringList h{QStringLiteral("Cheque Date"), QStringLiteral("Case No"), QStringLiteral("Party"),
        QStringLiteral("City"), QStringLiteral("Phone"), QStringLiteral("Cheque No."), QStringLiteral("Chq Amt.")};
    return h;
}

QList<PdcLine> LoadPdcList(const PdcSearch& search)
{
    // Read on the engine itself (a span of years holds tens of thousands of
    // cheques): no QVariant per value. The cheques of the period are found
    // through the date index, then read in the order they are stored: read in
    // date order, a long period would visit the table's pages out of order,
    // each many times.
    // An empty search box matches every stored value (its pattern is "%"),
    // so its column is only asked to hold one: the folding match is not run
    // on every cheque of the years for nothing.
    QString where;
    QVariantList values{figures::sqlDate(search.from), figures::sqlDate(search.to)};
    const std::pair<const char*, const QString*> boxes[] = {
        {"p.AccountName", &search.party}, {"p.CaseNo", &search.caseNo}, {"p.PDCNo", &search.chequeNo}};
    for (const auto& [column, typed] : boxes) {
        if (typed->isEmpty()) {
            where += QStringLiteral(" AND %1 IS NOT NULL").arg(QLatin1String(column));
        } else {
            where += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(QLatin1String(column));
            values.append(db::likeFromStart(*typed));
        }
    }
    db::Cursor q(db::CompanyDatabase,
        QStringLiteral("SELECT p.VoucherID, p.PDCDate, p.CaseNo, p.AccountName, a.City, a.Phone, p.PDCNo, "
                       "v.InstallmentRest FROM PDC p LEFT JOIN Account a ON a.AccountID = p.AccountID "
                       "LEFT JOIN Voucher v ON v.VoucherID = p.VoucherID "
                       "WHERE p.rowid IN (SELECT rowid FROM PDC WHERE OD1 BETWEEN ? AND ?) "
                       "AND p.TransactionType IN ('New Case','Old Case')%1 ORDER BY p.CaseNo, p.OD1")
            .arg(where),
        values);
    constexpr int kColumns = 8;
    db::Cursor::Column row[kColumns];
    ColumnText texts[kColumns];
    // The case's amount and its text, kept while the amount repeats.
    Figure shownAmount = Figure::empty();
    QString amountText;
    QList<PdcLine> lines;
    while (q.next()) {
        q.readRow(row, kColumns);
        PdcLine l;
        l.voucherId = row[0].stored == db::Cursor::Stored::Integer ? row[0].integer : q.toLongLong(0);
        const db::Cursor::Stored kind = row[7].stored;
        if (kind == db::Cursor::Stored::Null)
            l.amount = Figure::null();
        else
            l.amount = kind == db::Cursor::Stored::Integer || kind == db::Cursor::Stored::Real ? row[7].real
                                                                                                 : q.toDouble(7);
        if (l.amount.isNull())
            amountText = QString();
        else if (!sameAmount(shownAmount, l.amount))
            amountText = rounding::formatGrouped(l.amount.value());
        shownAmount = l.amount;
        l.cells.reserve(kColumns - 1);
        for (int c = 1; c < kColumns - 1; ++c)
            l.cells << texts[c].read(row[c], q, c);
        l.cells << amountText;
        lines << std::move(l);
    }
    return lines;
}

Figure PdcTotal(const QList<PdcLine>& lines)
{
    Figure total;
    for (const PdcLine& l : lines)
        total += l.amount;
    return total.rounded(2);
}

QString PdcTotalText(const Figure& total)
{
    return total.isNull() ? QString() : rounding::formatGrouped(total.value(), 2);
}

spreadsheet::Sheet PdcSheet(const QList<PdcLine>& lines, const QDate& from, const QDate& to)
{
    spreadsheet::Sheet sheet;
    sheet.setAllBold(true);
    const QStringList head{QStringLiteral("PDC "), QStringLiteral("LIST"), QStringLiteral("FROM: "), dates::text(from),
        QStringLiteral(" To: "), dates::text(to)};
    for (int c = 0; c < head.size(); ++c)
        sheet.text(0, c, head.at(c), true);
    for (int c = 0; c < PdcHeadings().size(); ++c)
        sheet.text(2, c, PdcHeadings().at(c), true);
    for (int i = 0; i < lines.size(); ++i) {
        const PdcLine& l = lines.at(i);
        for (int c = 0; c < 6; ++c)
            sheet.text(3 + i, c, l.cells.value(c), true);
        if (!l.amount.isNull())
            sheet.number(3 + i, 6, l.amount.value(), true);
    }
    return sheet;
}

} // namespace pdc
