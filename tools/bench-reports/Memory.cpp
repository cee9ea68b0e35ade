// Memory of the session's day book: the bytes a line its list holds (beside
// the same lines held as texts, one string a cell, as the list held them
// before), and the program's resident size before the build, with the list
// held, and once the list is let go of (freed on a pool thread, the memory
// handed back to the system).
#include "BenchReports.h"

#include "reports/accounts/DayBook.h"
#include "ui/BackgroundRelease.h"

#include <QFile>
#include <QThreadPool>

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The resident size in MB, from /proc/self/status; -1 where there is none.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Bytes in use on the heap, the large blocks mapped on their own included.
double heapBytes()
{
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
#else
    return 0;
#endif
}

void run(const benchreports::Context& c)
{
    accountreports::DayBookSearch session;
    session.from = c.from;
    session.to = c.to;
    accountreports::BuildDayBook(session); // the file's cache warmed, as in a session
    QThreadPool::globalInstance()->waitForDone();
    giveBackFreedMemory();
    const double before = residentMb();
    const double heap0 = heapBytes();
    auto list = std::make_unique<accountreports::LineList>(accountreports::BuildDayBook(session));
    const double heap1 = heapBytes();
    const double held = residentMb();
    const qsizetype lines = list->rows.size();
    std::printf("  day book of the session: %lld lines, %.0f bytes a line held as read\n", qlonglong(lines),
        (heap1 - heap0) / double(qMax<qsizetype>(lines, 1)));
    {
        const accountreports::Rows texts = list->rows.toRows();
        std::printf("  the same lines as texts, one string a cell: %.0f bytes a line (resident size %.0f MB)\n",
            (heapBytes() - heap1) / double(qMax<qsizetype>(lines, 1)), residentMb());
    }
    QThreadPool::globalInstance()->waitForDone();
    giveBackFreedMemory();
    const double heldAgain = residentMb();
    releaseInBackground(std::move(list->rows));
    list.reset();
    QThreadPool::globalInstance()->waitForDone();
    const double after = residentMb();
    std::printf("  resident size: %.0f MB before, %.0f MB with the list, %.0f MB after the texts were let go of, "
                "%.0f MB once the list is let go of\n",
        before, held, heldAgain, after);
}

} // namespace

BENCH_REPORT_SECTION(memory, run);
