// The installment dues lists, the defaulters list and the authority letters
// on the large company: the rows and totals of both dues lists of the
// session (what OK reads), a page turn over the rows kept, the defaulters and
// letters as on the last voucher date, and a rebuild after one character
// typed into a search box.
#include "BenchReports.h"

#include "reports/cases/DefaultersLists.h"
#include "reports/cases/InstallmentDuesLists.h"
#include "reports/Paging.h"

namespace {

using registers::Row;

// A digest of the rows (key, cells, amounts) and their totals.
QString digest(const QList<Row>& listed, const QList<Figure>& sums)
{
    const auto number = [](const Figure& f) {
        return f.isNull() ? QStringLiteral("null") : QString::number(f.value(), 'g', 17);
    };
    QList<QStringList> rows;
    rows.reserve(listed.size());
    for (const Row& r : listed) {
        QStringList line{QString::number(r.voucherId), QString::number(r.caseId)};
        line << r.cells;
        for (const Figure& a : r.amounts)
            line << number(a);
        rows << line;
    }
    QStringList totals;
    for (const Figure& t : sums)
        totals << number(t);
    return benchreports::digest(rows, totals);
}

void timeDues(const benchreports::Context& c, const QString& what, installmentdues::DuesKind kind)
{
    installmentdues::DuesQuery q;
    q.from = c.from;
    q.to = c.to;
    q.searches = {{QStringLiteral("AccountName"), QString()}, {QStringLiteral("CaseNo"), QString()}};
    int rows = 0;
    QList<Row> listed;
    QList<Figure> totals;
    const double ms = bench::best(c.repeats, [&] {
        listed = installmentdues::ReadInstallmentDues(kind, q);
        totals = registers::Totals(installmentdues::DefinitionOf(kind), listed);
        rows = static_cast<int>(listed.size());
    });
    benchreports::line(c, what, ms, QStringLiteral("%1 rows, digest %2").arg(rows).arg(digest(listed, totals)));
}

QList<Row> timeArrears(const benchreports::Context& c, const QString& what, defaulters::ArrearsKind kind,
    const QString& column = QStringLiteral("AccountName"), const QString& typed = {})
{
    const defaulters::ArrearsQuery q{c.lastVoucher, {{column, typed}, {QStringLiteral("CaseNo"), QString()}}};
    QList<Row> listed;
    QList<Figure> totals;
    const double ms = bench::best(c.repeats, [&] {
        listed = defaulters::ReadArrears(kind, q);
        totals = registers::Totals(defaulters::DefinitionOf(kind), listed);
    });
    benchreports::line(c, what, ms, QStringLiteral("%1 rows, digest %2").arg(listed.size()).arg(digest(listed, totals)));
    return listed;
}

void installmentDues(const benchreports::Context& c)
{
    using installmentdues::DuesKind;
    timeDues(c, QStringLiteral("installment dues list of the session"), DuesKind::Plain);
    timeDues(c, QStringLiteral("installment dues list, detailed, of the session"), DuesKind::Detailed);

    // A page turn: a slice of the rows OK kept, with its totals; no query.
    installmentdues::DuesQuery q;
    q.from = c.from;
    q.to = c.to;
    q.searches = {{QStringLiteral("AccountName"), QString()}, {QStringLiteral("CaseNo"), QString()}};
    const QList<Row> kept = installmentdues::ReadInstallmentDues(DuesKind::Detailed, q);
    const int pages = paging::PageCount(static_cast<int>(kept.size()), 18);
    const double turn = bench::best(c.repeats, [&] {
        const paging::Page p = paging::PageOf(static_cast<int>(kept.size()), pages / 2, 18);
        const QList<Row> rows = kept.mid(p.first, p.count);
        const QList<Figure> totals =
            registers::Totals(installmentdues::InstallmentDuesListDetailed(), kept, p.first, p.count);
        Q_UNUSED(rows);
        Q_UNUSED(totals);
    });
    benchreports::line(c, QStringLiteral("dues list, turn to page %1 of %2").arg(pages / 2 + 1).arg(pages), turn,
        QStringLiteral("no query"));

    using defaulters::ArrearsKind;
    const QList<Row> all =
        timeArrears(c, QStringLiteral("defaulters list as on the last voucher date"), ArrearsKind::Defaulters);
    timeArrears(c, QStringLiteral("authority letter list as on the last voucher date"), ArrearsKind::AuthorityLetter);
    // A search narrowed by typing: the party names and case numbers of the
    // generated company share their first characters ("Hirer 0211",
    // "HP-00001"), so the texts are those of a few typed characters.
    const QString party = all.isEmpty() ? QStringLiteral("a") : all.first().cells.value(4).left(8);
    timeArrears(c, QStringLiteral("defaulters, rebuilt for the party \"%1\"").arg(party), ArrearsKind::Defaulters,
        QStringLiteral("AccountName"), party);
    timeArrears(c, QStringLiteral("authority letters, rebuilt for the case no. \"HP-001\""),
        ArrearsKind::AuthorityLetter, QStringLiteral("CaseNo"), QStringLiteral("HP-001"));
}

} // namespace

BENCH_REPORT_SECTION(installmentDues, installmentDues);
