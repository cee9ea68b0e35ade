#include "reports/accounts/windows/LedgerPrinting.h"

#include "platform/DateText.h"
#include "reports/PrintingTables.h"

#include <algorithm>
#include <memory>
#include <vector>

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

// The cells of ledger lines as the printout stores them, each made as its
// row is written (a continuous ledger is a million lines). The texts of the
// lines (date, type, name, narration) are a few thousand, each shown on many
// lines: each is made into the printout's text once, on its first line, and
// its bytes copied for the others.
class LineCells {
public:
    // Line r's cells.
    void write(printing::RowStore& row, const LinePositions& at, const LedgerLines& lines, qsizetype r)
    {
        text(row, at.t1, lines, r, LedgerLines::Date, false);
        text(row, at.t2, lines, r, LedgerLines::Type, false);
        row.setNumber(at.n1, static_cast<double>(lines.voucherKey(r)));
        text(row, at.t3, lines, r, LedgerLines::Name, false);
        row.setText(at.t7, lines.cell(r, LedgerLines::Balance));
        text(row, at.t6, lines, r, LedgerLines::Narration, true);
    }

private:
    // The texts made so far of one store, by their place there: where their
    // bytes lie (-1 not made yet, -2 not storable as bytes).
    struct Made {
        std::vector<qint64> from;
        std::vector<qint32> size;
        QByteArray bytes;
    };

    // The cell, as a text; a narration in its brackets, and only when there
    // is one.
    void text(printing::RowStore& row, int position, const LedgerLines& lines, qsizetype r, int column, bool narration)
    {
        const qint32 index = lines.textIndex(r, column);
        const accountreports::LineTexts* store = lines.texts();
        if (!store || index < -1) {
            const QString t = lines.cell(r, column);
            if (!narration)
                row.setText(position, t);
            else if (!t.isEmpty())
                row.setText(position, narrationCell(t));
            return;
        }
        if (index < 0) {
            if (!narration)
                row.setUtf8(position, {});
            return;
        }
        if (store != m_store) {
            m_store = store;
            m_plain = {};
            m_narrations = {};
        }
        Made& made = narration ? m_narrations : m_plain;
        if (size_t(index) >= made.from.size()) {
            made.from.resize(size_t(index) + 1, -1);
            made.size.resize(size_t(index) + 1, 0);
        }
        qint64& from = made.from[size_t(index)];
        if (from == -1) {
            const QStringView t = store->view(index);
            const QString shown = narration ? narrationCell(t.toString()) : t.toString();
            if (!shown.isValidUtf16()) {
                from = -2;
            } else {
                const QByteArray utf8 = shown.toUtf8();
                from = made.bytes.size();
                made.size[size_t(index)] = qint32(utf8.size());
                made.bytes.append(utf8);
            }
        }
        if (from == -2) {
            // Kept as it is: the write refuses it as every write does.
            const QString t = store->at(index);
            row.setText(position, narration ? narrationCell(t) : t);
            return;
        }
        row.setUtf8(position, QByteArrayView(made.bytes.constData() + from, made.size[size_t(index)]));
    }

    const accountreports::LineTexts* m_store = nullptr;
    Made m_plain;
    Made m_narrations;
};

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
    // Each thread that makes the rows keeps its own texts made.
    job.setRows(lines.size(), at.columns() << t4 << t5, [=] {
        auto cells = std::make_shared<LineCells>();
        return printing::PrintJob::RowSource([=](qsizetype r, printing::RowStore& row) {
            cells->write(row, at, lines, r);
            row.setText(t4, lines.cell(r, LedgerLines::Debit));
            row.setText(t5, lines.cell(r, LedgerLines::Credit));
        });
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
    // Each thread that makes the rows keeps its own texts made, and the
    // heading of the account it made a row of last.
    struct Made {
        LineCells cells;
        qsizetype headed = -1;
        QByteArray heading;
        bool headingStored = true;
    };
    job.setRows(count, at.columns() << n2 << n3 << n4 << t16, [&] {
        auto made = std::make_shared<Made>();
        return printing::PrintJob::RowSource([&, made](qsizetype r, printing::RowStore& row) {
            const qsizetype k = qsizetype(std::upper_bound(starts.cbegin(), starts.cend(), r) - starts.cbegin()) - 1;
            const AccountLedger& a = accounts.at(k);
            const qsizetype line = r - starts.at(k);
            made->cells.write(row, at, a.ledger.lines, line);
            row.setNumber(n2, printing::cellNumber(a.ledger.lines.cell(line, LedgerLines::Debit)));
            row.setNumber(n3, printing::cellNumber(a.ledger.lines.cell(line, LedgerLines::Credit)));
            row.setNumber(n4, static_cast<double>(a.accountId));
            if (k != made->headed) {
                made->headed = k;
                const QString text = QStringLiteral("Account Of ") + a.accountName;
                made->headingStored = text.isValidUtf16();
                made->heading = text.toUtf8();
            }
            if (made->headingStored)
                row.setUtf8(t16, made->heading);
            else
                row.setText(t16, QStringLiteral("Account Of ") + a.accountName); // refused as every write refuses it
        });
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
