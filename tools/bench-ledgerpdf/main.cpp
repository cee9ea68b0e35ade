// quillary-bench-ledgerpdf fill COMPANY.db [--user NAME]
// quillary-bench-ledgerpdf pdf COMPANY.db OUT.pdf [--user NAME]
// quillary-bench-ledgerpdf view COMPANY.db [--user NAME]
// quillary-bench-ledgerpdf count COMPANY.db [REPORT] [--user NAME]
//
// A company with users opens only for one of them (common/BenchAccess.h); a
// file written by quillary-gencompany --no-register needs none. The PDF is
// written for its owner only (0600).
//
// fill: builds the continuous ledger of every account over the company's
// latest session and writes it into its own work table (report 38), as the
// ledger window's print does, counts the rows written and empties the table
// as the viewer's close has it emptied (worktables::emptyNow). The work table
// lies in the work database of the run, which goes when the run ends: the
// other steps fill first, then give the resident size and start the peak
// anew, so that their peak is that of the printout alone.
// pdf: what the report viewer does with those rows when the report is saved
// as PDF: reads them, counts the pages, and writes every page to the file.
// The layouts come from the program folder beside the tool.
// view: opens the report viewer on those rows, as the print does, and gives
// the longest time the event loop stood still meanwhile (a timer ticking
// every 10 ms) and the time until the first page shows.
// count: what the viewer does before its first page shows, step by step:
// the rows read, the pages counted, the first page laid out, then the last
// page (the whole printout: its page count and last page); of the
// continuous ledger, or of the report number given over the rows its work
// table holds. For 9, the day book, the day book of the latest session is
// filled instead of the ledger, as its window's print fills it.
#include "ui/WindowRegistry.h"
#include "common/BenchAccess.h"
#include "common/BenchAggregate.h"
#include "common/BenchMemory.h"
#include "platform/BackgroundRelease.h"
#include "data/DbModule.h"
#include "data/WorkTables.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/report/Painter.h"
#include "reports/ReportLibrary.h"
#include "reports/accounts/DayBook.h"
#include "reports/accounts/ContinuousLedger.h"
#include "reports/accounts/windows/LedgerPrinting.h"
#include "ui/ReportViewerPanel.h"
#include "ui/ShowReport.h"
#include "ui/windows/frmCRViewer.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: quillary-bench-ledgerpdf fill COMPANY.db | pdf COMPANY.db OUT.pdf | view COMPANY.db\n"
                         "       | count COMPANY.db [REPORT]\n"
                         "       each followed by [--user NAME]\n%s", bench::kPasswordHelp);
    return 2;
}

void step(const char* what, QElapsedTimer& t)
{
    std::printf("  %-40s %9.1f ms\n", what, t.nsecsElapsed() / 1e6);
    t.restart();
}

// The latest session's first and last day.
std::pair<QDate, QDate> latestSession()
{
    QDate from, to;
    QSqlQuery s = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT StartDate, EndDate FROM Session ORDER BY StartDate DESC LIMIT 1"));
    if (s.next()) {
        from = QDate::fromString(s.value(0).toString().left(10), Qt::ISODate);
        to = QDate::fromString(s.value(1).toString().left(10), Qt::ISODate);
    }
    // Let go of the statement: the fill makes the work file writable, which
    // it cannot while a read of the connection is open.
    s.finish();
    return {from, to};
}

int fill()
{
    const auto [from, to] = latestSession();
    QElapsedTimer t;
    t.start();
    const QList<ledger::ChoiceRow> accounts = ledger::ChoiceRows(ledger::ChoiceKind::Accounts);
    bool ok = false;
    {
        const QList<ledger::AccountLedger> built = ledger::BuildContinuousLedger(accounts, from, to, false);
        step("continuous ledger built", t);
        ok = ledger::PrintContinuousLedger(built, from, to);
    }
    step("its work table filled", t);
    std::printf("  %lld rows of %lld accounts\n",
        db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT COUNT(*) FROM %1").arg(worktables::sqlName(worktables::kLedgersTable)))
            .toLongLong(),
        static_cast<long long>(accounts.size()));
    return ok ? 0 : 1;
}

// The day book of the latest session, into its own work table.
int fillDayBook()
{
    accountreports::DayBookSearch session;
    std::tie(session.from, session.to) = latestSession();
    QElapsedTimer t;
    t.start();
    bool ok = false;
    {
        const accountreports::LineList day = accountreports::BuildDayBook(session);
        step("day book built", t);
        ok = accountreports::DayBookPrint(day.rows, session.from, session.to, QStringLiteral("1.00"),
            QStringLiteral("1.00"))
                 .write();
    }
    step("its work table filled", t);
    std::printf("  %lld rows\n",
        db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT COUNT(*) FROM %1").arg(worktables::sqlName(printing::kDayBookTable)))
            .toLongLong());
    return ok ? 0 : 1;
}

// The rows of the fill emptied, as a viewer's close has them emptied.
int emptied()
{
    QElapsedTimer t;
    t.start();
    worktables::emptyNow(db::CompanyDatabase, worktables::companyTables());
    step("its work table emptied", t);
    std::printf("  %lld rows left\n",
        db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT COUNT(*) FROM %1").arg(worktables::sqlName(worktables::kLedgersTable)))
            .toLongLong());
    return 0;
}

// The fill of a step that reads the rows, apart from the step's own figures.
bool filledFirst(int report = ledger::kContinuousLedgerReport)
{
    if ((report == 9 ? fillDayBook() : fill()) != 0)
        return false;
    std::printf("  resident size %.0f MB; the peak starts anew\n", bench::residentMb());
    bench::resetPeak();
    return true;
}

int count(int report)
{
    const printing::ReportRequest request{report, {}, {}};
    QElapsedTimer whole;
    whole.start();
    QElapsedTimer t;
    t.start();
    const report::Layout layout = printing::loadReportLayout(request);
    const QString connection = printing::connectionFor(layout, request);
    report::DataSet rows = printing::readRows(connection, layout.source.table, printing::columnsRead(layout));
    step("rows read", t);
    std::printf("  %d rows of %lld columns, %lld bytes packed\n", rows.rowCount(),
        static_cast<long long>(rows.columns().size()), static_cast<long long>(rows.packedBytes()));
    const auto paged = printing::layOutPaged(layout, std::move(rows), request);
    step("rows prepared", t);
    paged->count();
    step("pages counted", t);
    const QStringList first = paged->pageTexts(0);
    step("first page laid out", t);
    std::printf("  %d pages; the first page holds %lld texts\n", paged->pageCount(), static_cast<long long>(first.size()));
    t.restart();
    const QStringList last = paged->pageTexts(paged->pageCount() - 1);
    step("last page laid out", t);
    const double wholeMs = whole.nsecsElapsed() / 1e6;
    std::printf("  %-40s %9.1f ms\n", "the whole printout (count, first and last page)", wholeMs);
    std::printf("  the last page holds %lld texts, ending \"%s\"\n", static_cast<long long>(last.size()),
        qPrintable(last.value(last.size() - 1)));
    // The yardstick of the same run.
    const double bare = bench::bareAggregateMs(3);
    std::printf("  %-40s %9.1f ms (the whole printout %.2fx)\n", bench::kBareAggregateText, bare, wholeMs / bare);
    return 0;
}

int pdf(const QString& out)
{
    const printing::ReportRequest request{ledger::kContinuousLedgerReport, {}, {}};
    QElapsedTimer t;
    t.start();
    const report::Layout layout = printing::loadReportLayout(request);
    const QString connection = printing::connectionFor(layout, request);
    const auto paged = printing::layOutPaged(
        layout, printing::readRows(connection, layout.source.table, printing::columnsRead(layout)), request);
    step("rows read", t);
    paged->count();
    step("pages counted", t);
    std::printf("  %d pages\n", paged->pageCount());
    if (!report::writePdf(*paged, out))
        return 1;
    step("PDF written", t);
    std::printf("  pages held at most %d; bookmarks %lld bytes\n", paged->peakPagesHeld(),
        static_cast<long long>(paged->bookmarkBytes()));
    return 0;
}

int view()
{
    shared::SignedIn = true;
    QElapsedTimer t;
    t.start();
    qint64 last = 0;
    qint64 longest = 0;
    qint64 firstPage = -1;
    int pages = 0;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = t.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        auto* viewer = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
        if (firstPage < 0 && viewer && viewer->panel()->document()) {
            firstPage = now;
            pages = viewer->panel()->document()->pageCount();
            QTimer::singleShot(200, qApp, &QCoreApplication::quit);
        }
    });
    probe.start();
    QTimer::singleShot(0, [&] {
        last = t.nsecsElapsed();
        if (!printing::showReport(ledger::kContinuousLedgerReport))
            qApp->exit(1);
    });
    const int rc = qApp->exec();
    if (rc != 0 || firstPage < 0) {
        std::fprintf(stderr, "quillary-bench-ledgerpdf: the viewer showed no report\n");
        return 1;
    }
    std::printf("  %-40s %9.1f ms\n", "longest event-loop stall", longest / 1e6);
    std::printf("  %-40s %9.1f ms\n", "first page shown after", firstPage / 1e6);
    std::printf("  %d pages\n", pages);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // As the program's start sets it.
    limitFreedMemoryKept();
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList args = app.arguments().mid(1);
    QString userName;
    if (!bench::takeUserOptions(args, userName))
        return usage();
    if (args.size() < 2 || (args[0] == QLatin1String("pdf") && args.size() < 3)
        || (args[0] != QLatin1String("fill") && args[0] != QLatin1String("pdf") && args[0] != QLatin1String("view")
            && args[0] != QLatin1String("count")))
        return usage();
    if (bench::admit(args[1], userName, "quillary-bench-ledgerpdf") != 0)
        return 1;
    paths::setProgramFolder(QCoreApplication::applicationDirPath());
    try {
        db::open(db::CompanyDatabase, QFileInfo(args[1]).absoluteFilePath());
        const bool onlyFill = args[0] == QLatin1String("fill");
        const int rc = onlyFill ? (fill() != 0 ? 1 : emptied())
            : !filledFirst(args[0] == QLatin1String("count") && args.size() > 2 ? args[2].toInt()
                                                                                  : ledger::kContinuousLedgerReport)
            ? 1
            : args[0] == QLatin1String("view")
            ? view()
            : args[0] == QLatin1String("count") ? count(args.size() > 2 ? args[2].toInt() : ledger::kContinuousLedgerReport)
                                                : pdf(args[2]);
        if (!onlyFill)
            std::printf("  peak resident size after the fill %.0f MB\n", bench::peakResidentMb());
        db::close(db::CompanyDatabase);
        return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillary-bench-ledgerpdf: %s\n", e.what());
        return 1;
    }
}
