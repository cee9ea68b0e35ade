#include "reports/accounts/windows/LedgerPrinting.h"

#include "platform/DateText.h"
#include "reports/PrintingTables.h"

#include <algorithm>

namespace ledger {

namespace {

// An empty cell is written as an empty text, not left Null.
QString text(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

QString narrationCell(const QString& narration)
{
    return QStringLiteral("        (") + narration + QLatin1Char(')');
}

QString periodText(const QDate& from, const QDate& to)
{
    return dates::text(from) + QStringLiteral(" To ") + dates::text(to);
}

// The printed columns of a ledger line, by position.
struct LinePositions {
    int t1 = printing::position(QStringLiteral("T1"));
    int t2 = printing::position(QStringLiteral("T2"));
    int n1 = printing::position(QStringLiteral("N1"));
    int t3 = printing::position(QStringLiteral("T3"));
    int t6 = printing::position(QStringLiteral("T6"));
    int t7 = printing::position(QStringLiteral("T7"));
    QList<int> columns() const { return {t1, t2, n1, t3, t6, t7}; }
};

// Line r's cells, each made as its row is written (a continuous ledger is
// a million lines).
void lineColumns(printing::RowStore& row, const LinePositions& at, const LedgerLines& lines, qsizetype r)
{
    row.setText(at.t1, lines.cell(r, LedgerLines::Date));
    row.setText(at.t2, lines.cell(r, LedgerLines::Type));
    row.setNumber(at.n1, static_cast<double>(lines.voucherKey(r)));
    row.setText(at.t3, lines.cell(r, LedgerLines::Name));
    row.setText(at.t7, lines.cell(r, LedgerLines::Balance));
    const QString narration = lines.cell(r, LedgerLines::Narration);
    if (!narration.isEmpty())
        row.setText(at.t6, narrationCell(narration));
}

void captions(printing::PrintJob& job)
{
    const char* names[] = {"Date", "Type", "Account", "Dr. Amount", "Cr. Amount", "Balance"};
    for (int i = 0; i < 6; ++i)
        job.setEveryRow(QStringLiteral("T%1").arg(23 + i), QString::fromLatin1(names[i]));
}

// The account and period heading with the company's block.
void headLedger(printing::PrintJob& job, const ShownLedger& s)
{
    job.setHeading(QStringLiteral("Account of ") + s.accountName + QStringLiteral(" From "), periodText(s.from, s.to));
    job.setCompanyBlock(printing::readCompanyBlock());
}

// One printed row for each line, with its debit and credit.
void addLedgerLines(printing::PrintJob& job, const ShownLedger& s)
{
    const LinePositions at;
    const int t4 = printing::position(QStringLiteral("T4"));
    const int t5 = printing::position(QStringLiteral("T5"));
    const LedgerLines lines = s.lines;
    job.setRows(lines.size(), at.columns() << t4 << t5, [=](qsizetype r, printing::RowStore& row) {
        lineColumns(row, at, lines, r);
        row.setText(t4, lines.cell(r, LedgerLines::Debit));
        row.setText(t5, lines.cell(r, LedgerLines::Credit));
    });
}

} // namespace

bool PrintLedger(const ShownLedger& s, const QString& closingLabel)
{
    if (s.lines.isEmpty())
        return false;
    printing::PrintJob job;
    headLedger(job, s);
    job.setEveryRow(QStringLiteral("T8"), s.totalDr);
    job.setEveryRow(QStringLiteral("T9"), s.totalCr);
    job.setEveryRow(QStringLiteral("T10"), s.balance);
    job.setEveryRow(QStringLiteral("T11"), closingLabel + s.balance);
    job.setEveryRowInFirstRow();
    addLedgerLines(job, s);
    return job.write();
}

bool PrintFirstLedger(const ShownLedger& s)
{
    if (s.lines.isEmpty())
        return false;
    printing::PrintJob job;
    headLedger(job, s);
    captions(job);
    job.setEveryRow(QStringLiteral("T8"), QStringLiteral("Op. Bal. = ") + s.opBal + QLatin1Char(' ') + s.opSide);
    job.setEveryRow(QStringLiteral("T9"), s.totalDr);
    job.setEveryRow(QStringLiteral("T10"), s.totalCr);
    job.setEveryRow(QStringLiteral("T11"), s.balance);
    job.setEveryRowInFirstRow();
    addLedgerLines(job, s);
    return job.write();
}

QString ContinuousPeriodText(const QDate& from, const QDate& to)
{
    return QStringLiteral(" From ") + dates::text(from) + QStringLiteral(" TO ") + dates::text(to);
}

bool PrintContinuousLedger(const QList<AccountLedger>& accounts, const QDate& from, const QDate& to)
{
    printing::PrintJob job = printing::PrintJob::intoOwnTable(printing::kLedgersTable);
    job.setCompanyBlock(printing::readCompanyBlock());
    captions(job);
    job.setEveryRow(QStringLiteral("T17"), ContinuousPeriodText(from, to));
    job.setEveryRowInFirstRow();
    // The lines of every account one after the other: where each account's
    // lines start in the printout.
    QList<qsizetype> starts;
    qsizetype count = 0;
    for (const AccountLedger& a : accounts) {
        starts.append(count);
        count += a.ledger.lines.size();
    }
    const LinePositions at;
    const int n2 = printing::position(QStringLiteral("N2"));
    const int n3 = printing::position(QStringLiteral("N3"));
    const int n4 = printing::position(QStringLiteral("N4"));
    const int t16 = printing::position(QStringLiteral("T16"));
    job.setRows(count, at.columns() << n2 << n3 << n4 << t16, [&](qsizetype r, printing::RowStore& row) {
        const qsizetype k = qsizetype(std::upper_bound(starts.cbegin(), starts.cend(), r) - starts.cbegin()) - 1;
        const AccountLedger& a = accounts.at(k);
        const qsizetype line = r - starts.at(k);
        lineColumns(row, at, a.ledger.lines, line);
        row.setNumber(n2, printing::cellNumber(a.ledger.lines.cell(line, LedgerLines::Debit)));
        row.setNumber(n3, printing::cellNumber(a.ledger.lines.cell(line, LedgerLines::Credit)));
        row.setNumber(n4, static_cast<double>(a.accountId));
        row.setText(t16, QStringLiteral("Account Of ") + a.accountName);
    });
    return job.write();
}

bool PrintMonthlySummary(const QString& accountName, const QList<MonthRow>& rows, const ShownMonthlyTotals& totals)
{
    if (rows.isEmpty())
        return false;
    printing::PrintJob job;
    job.setHeading(QStringLiteral("Monthly Summary of ") + accountName,
        MonthlyPeriodText(rows.first().year, rows.first().month, rows.last().year, rows.last().month));
    job.setCompanyBlock(printing::readCompanyBlock());
    const char* names[] = {"Month", "Debit", "Credit", "Balance"};
    for (int i = 0; i < 4; ++i)
        job.setEveryRow(QStringLiteral("T%1").arg(23 + i), QString::fromLatin1(names[i]));
    const QString opening = totals.opBal.isEmpty() ? QString() : totals.opBal + QLatin1Char(' ') + totals.side;
    job.setEveryRow(QStringLiteral("T8"), text(opening));
    job.setEveryRow(QStringLiteral("T9"), text(totals.totalDr));
    job.setEveryRow(QStringLiteral("T10"), text(totals.totalCr));
    job.setEveryRow(QStringLiteral("T11"), text(totals.balance));
    for (const MonthRow& m : rows) {
        printing::Row& row = job.addRow();
        row.set(QStringLiteral("T1"), m.name);
        row.set(QStringLiteral("T2"), m.debit);
        row.set(QStringLiteral("T3"), m.credit);
        row.set(QStringLiteral("T4"), m.balance);
    }
    return job.write();
}

} // namespace ledger
