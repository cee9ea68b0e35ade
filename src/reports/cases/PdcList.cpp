#include "reports/cases/PdcList.h"

#include "data/FigureSupport.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"

#include <QSqlQuery>

namespace pdc {

namespace {

QString textOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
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
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT p.VoucherID, p.PDCDate, p.CaseNo, p.AccountName, a.City, a.Phone, p.PDCNo, "
                       "v.InstallmentRest FROM PDC p LEFT JOIN Account a ON a.AccountID = p.AccountID "
                       "LEFT JOIN Voucher v ON v.VoucherID = p.VoucherID "
                       "WHERE p.OD1 BETWEEN ? AND ? AND p.TransactionType IN ('New Case','Old Case') "
                       "AND p.AccountName LIKE ? ESCAPE '\\' AND p.CaseNo LIKE ? ESCAPE '\\' "
                       "AND p.PDCNo LIKE ? ESCAPE '\\' ORDER BY p.CaseNo, p.OD1"),
        {figures::sqlDate(search.from), figures::sqlDate(search.to), db::likeFromStart(search.party),
            db::likeFromStart(search.caseNo), db::likeFromStart(search.chequeNo)});
    QList<PdcLine> lines;
    while (q.next()) {
        PdcLine l;
        l.voucherId = q.value(0).toLongLong();
        l.amount = Figure::fromVariant(q.value(7));
        l.cells = QStringList{textOf(q.value(1)), textOf(q.value(2)), textOf(q.value(3)), textOf(q.value(4)),
            textOf(q.value(5)), textOf(q.value(6)), l.amount.isNull() ? QString() : rounding::formatGrouped(l.amount.value())};
        lines << l;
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
