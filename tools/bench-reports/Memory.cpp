// Memory of the session's day book and daily cash book: the bytes a row each
// list holds (beside the same rows held as texts, one string a cell, as the
// lists held them before), and the program's resident size before the build, with the list
// held, and once the list is let go of (freed on a pool thread, the memory
// handed back to the system).
#include "BenchReports.h"
#include "common/BenchMemory.h"

#include "reports/accounts/DailyCashBook.h"
#include "reports/accounts/DayBook.h"
#include "ui/BackgroundRelease.h"
#include "platform/WorkThreads.h"


#include <cstdio>

namespace {

// The figures of one list, built by `build` (once beforehand, the file's
// cache warmed as in a session).
void measure(const char* what, const char* rowsName, const std::function<accountreports::LineRows()>& build)
{
    build();
    workthreads::waitForAll();
    giveBackFreedMemory();
    const double before = bench::residentMb();
    const double heap0 = bench::heapBytes().inUse;
    auto list = std::make_unique<accountreports::LineRows>(build());
    const double heap1 = bench::heapBytes().inUse;
    const double held = bench::residentMb();
    const qsizetype rows = list->size();
    std::printf("  %s: %lld %s, %.0f bytes a row held as built\n", what, qlonglong(rows), rowsName,
        (heap1 - heap0) / double(qMax<qsizetype>(rows, 1)));
    {
        const accountreports::Rows texts = list->toRows();
        std::printf("  the same rows as texts, one string a cell: %.0f bytes a row (resident size %.0f MB)\n",
            (bench::heapBytes().inUse - heap1) / double(qMax<qsizetype>(rows, 1)), bench::residentMb());
    }
    workthreads::waitForAll();
    giveBackFreedMemory();
    const double heldAgain = bench::residentMb();
    releaseInBackground(std::move(*list));
    list.reset();
    workthreads::waitForAll();
    const double after = bench::residentMb();
    std::printf("  resident size: %.0f MB before, %.0f MB with the list, %.0f MB after the texts were let go of, "
                "%.0f MB once the list is let go of\n",
        before, held, heldAgain, after);
}

void run(const benchreports::Context& c)
{
    accountreports::DayBookSearch session;
    session.from = c.from;
    session.to = c.to;
    measure("day book of the session", "lines", [&] { return accountreports::BuildDayBook(session).rows; });
    measure("daily cash book of the session", "rows",
        [&] { return accountreports::BuildDailyCashBook(c.from, c.to); });
}

} // namespace

BENCH_REPORT_SECTION(memory, run);
