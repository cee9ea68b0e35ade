#include "reports/accounts/VoucherRegister.h"

#include "platform/Database.h"
#include "platform/DateText.h"

namespace accountreports {

std::optional<QString> RegisterTranType(const QString& title)
{
    static const QList<QPair<QString, QString>> registers = {
        {QStringLiteral("PAYMENT REGISTER"), QStringLiteral("Payment")},
        {QStringLiteral("RECEIPT REGISTER"), QStringLiteral("Receipt")},
        {QStringLiteral("JOURNAL REGISTER"), QStringLiteral("Journal")},
        {QStringLiteral("CONTRA REGISTER"), QStringLiteral("Contra")},
        {QStringLiteral("DEBIT NOTE REGISTER"), QStringLiteral("Debit Note")},
        {QStringLiteral("CREDIT NOTE REGISTER"), QStringLiteral("Credit Note")},
        {QStringLiteral("COMBINED PAYMENT REGISTER"), QStringLiteral("Combined Payment")},
        {QStringLiteral("COMBINED RECEIPT REGISTER"), QStringLiteral("Combined Receipt")},
    };
    for (const auto& [caption, type] : registers)
        if (caption == title)
            return type;
    return std::nullopt;
}

LineList BuildVoucherRegister(const QString& title, const QDate& from, const QDate& to, const QString& search)
{
    const std::optional<QString> type = RegisterTranType(title);
    if (!type)
        return {};
    LineQuery query;
    query.from = from;
    query.to = to;
    query.condition = QStringLiteral("t.TranType = ?");
    query.values = {*type};
    if (!search.isEmpty()) {
        query.condition += QStringLiteral(
            " AND t.VoucherID IN (SELECT s.VoucherID FROM Tran s WHERE s.AccountName LIKE ? ESCAPE '\\')");
        query.values << db::likeFromStart(search);
    }
    query.cells = {LineCell::Key, LineCell::Date, LineCell::Account, LineCell::Debit, LineCell::Credit,
        LineCell::Narration};
    query.narration = NarrationOn::EveryRow;
    query.amounts = AmountFormat::Plain;
    return ListVoucherLines(query);
}

QList<Column> VoucherRegisterColumns()
{
    return {
        {QStringLiteral("VoucherID"), 0, Qt::AlignLeft},
        {QStringLiteral("Date"), 1500, Qt::AlignLeft},
        {QStringLiteral("Account"), 4500, Qt::AlignLeft},
        {QStringLiteral("Debit"), 2000, Qt::AlignRight},
        {QStringLiteral("Credit"), 2000, Qt::AlignRight},
        {QStringLiteral("Long Narration"), 4000, Qt::AlignLeft},
    };
}

printing::PrintJob VoucherRegisterPrint(const LineRows& rows, const QString& title, const QDate& from, const QDate& to)
{
    printing::PrintJob job;
    job.setHeading(title + QStringLiteral(" FROM ") + dates::text(from) + QStringLiteral(" TO ") + dates::text(to));
    job.setCompanyBlock(printing::readCompanyBlock());
    // Only the cells printed are made, each as its row is written.
    using printing::position;
    const int n1 = position(QStringLiteral("N1"));
    const int t1 = position(QStringLiteral("T1"));
    const int t3 = position(QStringLiteral("T3"));
    const int t4 = position(QStringLiteral("T4"));
    const int t5 = position(QStringLiteral("T5"));
    const int t6 = position(QStringLiteral("T6"));
    job.setRows(rows.size(), {n1, t1, t3, t4, t5, t6}, [=](qsizetype r, printing::RowStore& p) {
        p.setNumber(n1, printing::cellNumber(rows.cell(r, 0)));
        p.setText(t1, rows.cell(r, 1));
        p.setText(t3, rows.cell(r, 2));
        p.setText(t4, rows.cell(r, 3));
        p.setText(t5, rows.cell(r, 4));
        p.setText(t6, rows.cell(r, 5));
    });
    return job;
}

} // namespace accountreports
