// The dues lists and the post-dated cheque list on the large company: the
// case query, the dues list and the detailed dues list (with the overdue
// charges) of every case for the session, one page of 20 of each; apart, the
// session's cheques with their total, and the cheques of seven years up to
// the PDC window's own To date with their total and their workbook.
#include "BenchReports.h"

#include "reports/cases/DuesLists.h"
#include "reports/cases/PdcList.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A digest of the cheque lines (key, cells, amount), to tell that two
// builds give the same list.
QString digest(const QList<pdc::PdcLine>& lines)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const pdc::PdcLine& l : lines) {
        h.addData(QByteArray::number(l.voucherId));
        for (const QString& cell : l.cells()) {
            h.addData(QByteArrayView("\x1f", 1));
            h.addData(cell.toUtf8());
        }
        h.addData(QByteArrayView("\x1e", 1));
        h.addData(l.amount.isNull() ? QByteArray("null") : QByteArray::number(l.amount.value(), 'g', 17));
    }
    return QString::fromLatin1(h.result().toHex().left(12));
}

// A digest of a build's rows (key, cells, amounts) and totals.
QString digest(const dues::Build& b)
{
    const auto number = [](const Figure& f) {
        return f.isNull() ? QStringLiteral("null") : QString::number(f.value(), 'g', 17);
    };
    QList<QStringList> rows;
    rows.reserve(b.rows.size());
    for (const dues::Row& r : b.rows) {
        QStringList line{QString::number(r.voucherId)};
        line << r.cells;
        for (const Figure& a : r.amounts)
            line << number(a);
        rows << line;
    }
    QStringList totals;
    for (const Figure& t : b.totals)
        totals << number(t);
    return benchreports::digest(rows, totals);
}

QList<qint64> everyCase(const QDate& asOn)
{
    return dues::RunCaseQuery({QStringLiteral("AccountName"), QString()}, {QStringLiteral("CaseNo"), QString()}, asOn);
}

} // namespace

void timeDuesLists(const benchreports::Context& c)
{
    const dues::Period period{c.from, c.to};
    QList<qint64> keys;
    const double query = bench::best(c.repeats, [&] { keys = everyCase(period.to); });
    benchreports::line(c, QStringLiteral("case query, every case"), query, QStringLiteral("%1 cases").arg(keys.size()));

    QList<dues::ListKind> kinds;
    kinds << dues::ListKind::Dues << dues::ListKind::Detailed;
    for (const dues::ListKind kind : kinds) {
        const QString name = kind == dues::ListKind::Dues ? QStringLiteral("dues list") : QStringLiteral("detailed dues list");
        int rows = 0;
        dues::Build built;
        const double whole = bench::best(c.repeats, [&] {
            built = dues::BuildFullList(kind, everyCase(period.to), period);
            rows = static_cast<int>(built.rows.size());
        });
        benchreports::line(c, name + QStringLiteral(", every case"), whole,
            QStringLiteral("%1 rows, digest %2").arg(rows).arg(digest(built)));
        const int middle = static_cast<int>(keys.size()) / dues::kPageSize / 2;
        const double page = bench::best(c.repeats, [&] {
            const dues::Build b = dues::BuildListPage(kind, everyCase(period.to), middle, period);
            rows = static_cast<int>(b.rows.size());
        });
        benchreports::line(c, name + QStringLiteral(", one page of 20 (query included)"), page,
            QStringLiteral("page %1, %2 rows").arg(middle + 1).arg(rows));
        const double turn = bench::best(c.repeats, [&] {
            const dues::Build b = dues::BuildListPage(kind, keys, middle + 1, period);
            rows = static_cast<int>(b.rows.size());
        });
        benchreports::line(c, name + QStringLiteral(", page turn"), turn, QStringLiteral("%1 rows").arg(rows));
    }

}

// The post-dated cheque list: the session's cheques, and seven years of them.
void timePdcList(const benchreports::Context& c)
{
    QList<pdc::PdcLine> session;
    QString total;
    const double pdcList = bench::best(c.repeats, [&] {
        session = pdc::LoadPdcList({c.from, c.to, {}, {}, {}});
        total = pdc::PdcTotalText(pdc::PdcTotal(session));
    });
    benchreports::line(c, QStringLiteral("post-dated cheques of the session, every row"), pdcList,
        QStringLiteral("%1 cheques, total %2, digest %3").arg(session.size()).arg(total, digest(session)));

    // The window's longest list: seven years up to the window's own To date,
    // as the clerk and the GUI probe ask for it, and its workbook.
    const pdc::PdcSearch years = pdc::YearsUpToStart(7);
    QList<pdc::PdcLine> seven;
    const double pdcSeven = bench::best(c.repeats, [&] {
        seven = pdc::LoadPdcList(years);
        total = pdc::PdcTotalText(pdc::PdcTotal(seven));
    });
    benchreports::line(c,
        QStringLiteral("post-dated cheques of seven years to %1, every row").arg(years.to.toString(Qt::ISODate)),
        pdcSeven, QStringLiteral("%1 cheques, total %2, digest %3").arg(seven.size()).arg(total, digest(seven)));
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("PDCList.xlsx"));
    const double pdcExport = bench::best(c.repeats,
        [&] { spreadsheet::writeWorkbook(pdc::PdcSheet(seven, years.from, years.to), book); });
    benchreports::line(c, QStringLiteral("their workbook"), pdcExport,
        QStringLiteral("%1 KB").arg(QFileInfo(book).size() / 1024));
}

BENCH_REPORT_SECTION(duesLists, timeDuesLists);
BENCH_REPORT_SECTION(pdcList, timePdcList);
