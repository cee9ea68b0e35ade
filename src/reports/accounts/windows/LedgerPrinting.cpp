#include "reports/accounts/windows/LedgerPrinting.h"

#include "platform/DateText.h"
#include "reports/PrintingTables.h"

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

void lineColumns(printing::Row& row, const LedgerLine& line)
{
    row.set(QStringLiteral("T1"), text(line.date));
    row.set(QStringLiteral("T2"), text(line.type));
    row.set(QStringLiteral("n1"), static_cast<double>(line.voucherKey()));
    row.set(QStringLiteral("T3"), text(line.name));
    row.set(QStringLiteral("T7"), text(line.balance));
    if (!line.narration.isEmpty())
        row.set(QStringLiteral("T6"), narrationCell(line.narration));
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
    for (const LedgerLine& line : s.lines) {
        printing::Row& row = job.addRow();
        lineColumns(row, line);
        row.set(QStringLiteral("T4"), text(line.debit));
        row.set(QStringLiteral("T5"), text(line.credit));
    }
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
    addLedgerLines(job, s);
    return job.write();
}

QString ContinuousPeriodText(const QDate& from, const QDate& to)
{
    return QStringLiteral(" From ") + dates::text(from) + QStringLiteral(" TO ") + dates::text(to);
}

bool PrintContinuousLedger(const QList<AccountLedger>& accounts, const QDate& from, const QDate& to)
{
    printing::PrintJob job;
    job.setCompanyBlock(printing::readCompanyBlock());
    captions(job);
    job.setEveryRow(QStringLiteral("T17"), ContinuousPeriodText(from, to));
    for (const AccountLedger& a : accounts) {
        const QString title = QStringLiteral("Account Of ") + a.accountName;
        for (const LedgerLine& line : a.ledger.lines) {
            printing::Row& row = job.addRow();
            lineColumns(row, line);
            row.set(QStringLiteral("N2"), printing::cellNumber(line.debit));
            row.set(QStringLiteral("N3"), printing::cellNumber(line.credit));
            row.set(QStringLiteral("N4"), static_cast<double>(a.accountId));
            row.set(QStringLiteral("T16"), title);
        }
    }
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
