/*
 * Lists the voucher lines of one transaction type in a period and prints them with their totals
 * into a table of their own. The register's title drives both: RegisterTranType turns it into the
 * type that BuildVoucherRegister puts into a LineQuery for ListVoucherLines, and
 * VoucherRegisterPrint sets it in the heading. The cells of the query, the list columns and the
 * print mapping share one order, so a change to one must be made in all three.
 */
#include "reports/accounts/VoucherRegister.h"

#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"
#include "platform/WorkThreads.h"
#include "reports/accounts/DayBook.h"

#include <algorithm>
#include <utility>
#include <vector>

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
    // The match is exact, including case: "Payment Register" finds nothing.
    for (const auto& [caption, type] : registers)
        if (caption == title)
            return type;
    return std::nullopt;
}

LineList BuildVoucherRegister(const QString& title, const QDate& from, const QDate& to, const QString& search)
{
    const std::optional<QString> type = RegisterTranType(title);
    // An unknown title gives an empty list without a query being run.
    if (!type)
        return {};
    LineQuery query;
    query.from = from;
    query.to = to;
    query.condition = QStringLiteral("t.TranType = ?");
    // Values are bound in the order of their question marks, so the type must come before the
    // search text.
    query.values = {*type};
    if (!search.isEmpty()) {
        // The search picks whole vouchers, not lines. If a voucher has the accounts Cash and Rent,
        // searching for "Ca" lists both lines, so its debit and credit sides stay together.
        query.condition += QStringLiteral(
            " AND t.VoucherID IN (SELECT s.VoucherID FROM Tran s WHERE s.AccountName LIKE ? ESCAPE '\\')");
        query.values << db::likeFromStart(search);
    }
    query.cells = {LineCell::Key, LineCell::Date, LineCell::Account, LineCell::Debit, LineCell::Credit,
        LineCell::Narration};
    query.narration = NarrationOn::EveryRow;
    query.amounts = AmountFormat::Grouped;
    return ListVoucherLines(query);
}

QList<Column> VoucherRegisterColumns()
{
    // The key comes first with width 0, taking no room in the list while keeping the cell numbers
    // in step with the query.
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
    printing::PrintJob job = printing::PrintJob::intoOwnTable(printing::kVoucherRegisterTable);
    job.setHeading(title + QStringLiteral(" FROM ") + dates::text(from) + QStringLiteral(" TO ") + dates::text(to));
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRowInFirstRow();
    // The numbers are cell positions: the date (1) goes to T1 and the narration (5) to T6. The
    // key, cell 0, is not printed.
    SetVoucherLineRows(job, rows, {{1, "T1"}, {2, "T3"}, {3, "T4"}, {4, "T5"}, {5, "T6"}});
    // The totals add the amounts as the rows show them (each rounded to 2
    // decimals, none for a Null amount), in whole paise: from the lines'
    // amounts, so that the fill, which waits for the totals, begins at once
    // rather than after every amount of a long register is made into its text
    // and read back.
    qint64 debit = 0, credit = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const LineRows::Line& l = rows.line(r);
        if (l.null)
            continue;
        // A line whose side is neither D nor C counts in neither total.
        if (l.side == 'D')
            debit += amounts::Paise(l.amount);
        else if (l.side == 'C')
            credit += amounts::Paise(l.amount);
    }
    // Turned back from paise only once the sum is complete: 1234550 becomes 12345.50 and prints as
    // 12,345.50.
    job.setEveryRow(QStringLiteral("T7"), rounding::formatGrouped(double(debit) / 100.0));
    job.setEveryRow(QStringLiteral("T8"), rounding::formatGrouped(double(credit) / 100.0));
    return job;
}

} // namespace accountreports
