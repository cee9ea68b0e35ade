/*
 * Lists the voucher lines of a period, narrowed by an optional search, and lays the listed rows
 * out for printing. The search becomes a condition on the voucher, not on the line, so a line that
 * does not match itself still passes when another line of its voucher does. Cells are known by
 * position from the build through to the print, so the cell list, the grid columns and the print
 * mapping must change together.
 */
#include "reports/accounts/DayBook.h"

#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/ProgramError.h"
#include "vouchers/NumberText.h"

namespace accountreports {

namespace {

struct Operator {
    const char* caption;
    const char* sql;
};

// DayBookSearch::op is an index into this table and DayBookOperators gives the captions in the
// same order, so moving an entry changes what a stored index means: 3 is ">=".
const Operator kOperators[] = {
    {"Equal To [=]", "="},
    {"Greater Than [>]", ">"},
    {"Less Than [<]", "<"},
    {"Greater Than / Equal To [>=]", ">="},
    {"Less Than / Equal To [<=]", "<="},
    {"Not Equal To [<>]", "<>"},
};

} // namespace

QStringList DayBookSearchFields()
{
    // BuildDayBook compares against these exact texts and throws on any other; TransactionType is
    // searched in the column TranType.
    return {QStringLiteral("AccountName"), QStringLiteral("TransactionType")};
}

QStringList DayBookOperators()
{
    QStringList list;
    for (const Operator& o : kOperators)
        list << QString::fromLatin1(o.caption);
    return list;
}

LineList BuildDayBook(const DayBookSearch& search)
{
    // The searched column comes from this fixed pair only.
    QString column;
    if (search.field == QLatin1String("AccountName"))
        column = QStringLiteral("AccountName");
    else if (search.field == QLatin1String("TransactionType"))
        column = QStringLiteral("TranType");
    else
        throw ProgramError(QStringLiteral("DayBook"), QStringLiteral("Unknown search field: %1").arg(search.field));
    // Checked even when no amount is given, so an index of -1 throws for a search by text alone.
    if (search.op < 0 || search.op >= int(std::size(kOperators)))
        throw ProgramError(QStringLiteral("DayBook"), QStringLiteral("Unknown amount operator: %1").arg(search.op));

    QStringList conditions;
    QVariantList values;
    if (!search.text.isEmpty()) {
        // A column name cannot be bound as a value, so it is put into the SQL; the typed text is
        // bound.
        conditions << QStringLiteral("s.%1 LIKE ? ESCAPE '\\'").arg(column);
        values << db::likeFromStart(search.text);
    }
    if (!search.amount.isEmpty()) {
        // The leading number of the box: "1,500" is 1, "abc" and " " are 0.
        conditions << QStringLiteral("s.Amount %1 ?").arg(QString::fromLatin1(kOperators[search.op].sql));
        values << vouchers::NumericValue(search.amount);
    }

    LineQuery query;
    query.from = search.from;
    query.to = search.to;
    if (!conditions.isEmpty()) {
        // Both tests sit in one subquery and must hold on the same line s. With a text, operator 1
        // and amount "20", a voucher passes if one line has that text and an Amount above 20. The
        // values follow the order of the placeholders: text, then amount.
        query.condition = QStringLiteral("t.VoucherID IN (SELECT s.VoucherID FROM Tran s WHERE ")
            + conditions.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        query.values = values;
    }
    query.cells = {LineCell::Key, LineCell::Date, LineCell::Type, LineCell::FirstKey, LineCell::Account,
        LineCell::Debit, LineCell::Credit, LineCell::Narration};
    query.narration = NarrationOn::FirstRow;
    query.amounts = AmountFormat::Grouped;
    return ListVoucherLines(query);
}

QList<Column> DayBookColumns()
{
    // One entry for each of the eight cells BuildDayBook asks for, in the same order.
    return {
        {QStringLiteral("VoucherID"), 0, Qt::AlignLeft},
        {QStringLiteral("Date"), 1500, Qt::AlignLeft},
        {QStringLiteral("Type"), 2000, Qt::AlignLeft},
        {QStringLiteral("Voucher ID"), 0, Qt::AlignHCenter},
        {QStringLiteral("Account"), 4300, Qt::AlignLeft},
        {QStringLiteral("Debit"), 2000, Qt::AlignRight},
        {QStringLiteral("Credit"), 2000, Qt::AlignRight},
        {QStringLiteral("Long Narration"), 2700, Qt::AlignLeft},
    };
}

// Cell 0 of the rows must be the numeric key, since it goes to N1 whatever pairs are given.
void SetVoucherLineRows(printing::PrintJob& job, const LineRows& rows, const QList<std::pair<int, const char*>>& cells)
{
    // Only the cells printed are made, each as its row is written.
    const int n1 = printing::position(QStringLiteral("N1"));
    QList<std::pair<int, int>> at; // list cell, column
    QList<int> written{n1};
    for (const auto& [cell, column] : cells) {
        at.append({cell, printing::position(QLatin1String(column))});
        written.append(at.constLast().second);
    }
    // The function captures copies because the position list is a local that would be gone if a
    // row is written after this returns.
    job.setRows(rows.size(), written, printing::PrintJob::sameSource([=](qsizetype r, printing::RowStore& p) {
        p.setNumber(n1, printing::cellNumber(rows.cell(r, 0)));
        for (const auto& [cell, column] : at)
            p.setText(column, rows.cell(r, cell));
    }));
}

printing::PrintJob DayBookPrint(const LineRows& rows, const QDate& from, const QDate& to, const QString& totalDr,
    const QString& totalCr)
{
    printing::PrintJob job = printing::PrintJob::intoOwnTable(printing::kDayBookTable);
    job.setHeading(dates::text(from), dates::text(to));
    job.setEveryRow(QStringLiteral("T11"), totalDr);
    job.setEveryRow(QStringLiteral("T12"), totalCr);
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRowInFirstRow();
    // Cell 3, the FirstKey cell, is left out, so from the account on the T number is one below the
    // cell number.
    SetVoucherLineRows(job, rows, {{1, "T1"}, {2, "T2"}, {4, "T3"}, {5, "T4"}, {6, "T5"}, {7, "T6"}});
    return job;
}

} // namespace accountreports
