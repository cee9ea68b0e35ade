// The reports of one case: the case statement of the busiest account with
// its Printing fill (into the work database of the run, emptied after each
// pass), and the case ledger, case report and EMI report of every case
// built together, with a digest of their rows, and of a sample of cases built
// one at a time as the windows build them.
#include "BenchReports.h"

#include "platform/Database.h"
#include "reports/cases/CaseReports.h"

#include <QCryptographicHash>
#include <QSqlQuery>

#include <algorithm>
#include <type_traits>

namespace {

// A digest of every row and total the builds gave, to tell that two ways of
// building give the same reports.
class Digest {
public:
    void add(const QString& text)
    {
        m_hash.addData(text.toUtf8());
        m_hash.addData(QByteArrayView("\x1f", 1));
    }
    void add(const QStringList& cells)
    {
        for (const QString& c : cells)
            add(c);
        m_hash.addData(QByteArrayView("\x1e", 1));
    }
    QString text() const { return QString::fromLatin1(m_hash.result().toHex().left(12)); }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

void add(Digest& d, const casereports::CaseLedger& l)
{
    for (const auto& r : l.rows)
        d.add(QStringList{r.date, r.type, r.number, r.debit, r.credit, r.balance});
    d.add(QStringList{l.totalDr, l.totalCr, l.balance});
}

void add(Digest& d, const casereports::CaseReport& r)
{
    for (const auto& cells : r.rows)
        d.add(cells);
    d.add(QStringList{r.totalDr, r.totalCr, r.balance});
}

void add(Digest& d, const casereports::EmiReport& r)
{
    for (const auto& cells : r.rows)
        d.add(cells);
    d.add(QStringList{r.totalDue, r.totalRealised, r.pending, r.interest});
}

} // namespace

BENCH_REPORT_SECTION(caseReports, [](const benchreports::Context& c) {
    const qint64 busiest = benchreports::busiestAccount(c);
    casereports::CaseStatement s;
    const double statementMs =
        bench::best(c.repeats, [&] { s = casereports::BuildCaseStatement(busiest, c.from, c.to); });
    benchreports::line(c, QStringLiteral("case statement of account %1 (%2 lines)").arg(busiest).arg(s.lines.size()),
        statementMs, QStringLiteral("budget 1000 ms"));
    const double statementPrintMs = benchreports::fillMs(c, [&] { casereports::CaseStatementPrint(s).write(); });
    benchreports::line(c, QStringLiteral("its Printing fill (report 706)"), statementPrintMs);

    QList<casereports::FoundCase> cases;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT CaseNo FROM Voucher WHERE TransactionType IN ('New Case','Old Case') ORDER BY VoucherID"));
    QStringList numbers;
    while (q.next())
        numbers << q.value(0).toString();
    for (const QString& n : numbers)
        if (const auto f = casereports::FindCase(n))
            cases << *f;

    QList<qint64> ids;
    for (const auto& f : cases)
        ids << f.voucherId;
    // A sample spread over the book, built one case at a time as the
    // windows build them.
    QList<qsizetype> sample;
    for (qsizetype i = 0; i < cases.size(); i += std::max<qsizetype>(1, cases.size() / 200))
        sample << i;

    // Times the build of every case together and of the sample one at a
    // time, and tells whether both give the same reports.
    const auto timeReport = [&](const QString& name, const auto& together, const auto& one) {
        using Report = typename std::decay_t<decltype(together())>::value_type;
        QList<Report> built;
        const double ms = bench::best(c.repeats, [&] { built = together(); });
        Digest all;
        qsizetype rows = 0;
        for (const Report& r : built) {
            add(all, r);
            rows += r.rows.size();
        }
        benchreports::line(c, QStringLiteral("%1 of %2 cases (%3 rows)").arg(name).arg(built.size()).arg(rows), ms,
            QStringLiteral("digest %1").arg(all.text()));
        bool same = true;
        const double oneMs = bench::best(c.repeats, [&] {
            for (qsizetype i : sample) {
                Digest a, b;
                add(a, one(i));
                add(b, built.at(i));
                same = same && a.text() == b.text();
            }
        });
        benchreports::line(c, QStringLiteral("  one case at a time, as its window builds it (mean of %1)").arg(sample.size()),
            oneMs / double(std::max<qsizetype>(1, sample.size())),
            same ? QStringLiteral("the same rows as built together") : QStringLiteral("ROWS DIFFER"));
    };
    timeReport(
        QStringLiteral("case ledger"), [&] { return casereports::BuildCaseLedgers(ids, c.from, c.to); },
        [&](qsizetype i) { return casereports::BuildCaseLedger(ids.at(i), c.from, c.to); });
    timeReport(
        QStringLiteral("case report"), [&] { return casereports::BuildCaseReports(ids, c.from, c.to); },
        [&](qsizetype i) { return casereports::BuildCaseReport(ids.at(i), c.from, c.to); });
    timeReport(
        QStringLiteral("EMI report"), [&] { return casereports::BuildEmiReports(cases, QStringLiteral("18")); },
        [&](qsizetype i) { return casereports::BuildEmiReport(cases.at(i), QStringLiteral("18")); });
});
