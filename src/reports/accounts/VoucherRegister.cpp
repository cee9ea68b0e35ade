#include "reports/accounts/VoucherRegister.h"

#include "platform/Database.h"
#include "platform/DateText.h"
#include "reports/accounts/DayBook.h"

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
    SetVoucherLineRows(job, rows, {{1, "T1"}, {2, "T3"}, {3, "T4"}, {4, "T5"}, {5, "T6"}});
    return job;
}

} // namespace accountreports
