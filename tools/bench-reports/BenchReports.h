#pragma once
// Sections of quillary-bench-reports. Each report area registers its sections
// from its own source file:
//
//   BENCH_REPORT_SECTION(ledgers, [](const benchreports::Context& c) { ... });
//
// A section times its work with bench::best and prints one line per timing
// through benchreports::line, which sets it beside the bare aggregate.

#include "common/BenchTiming.h"

#include <QCryptographicHash>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace ledger {
struct Ledger;
struct ShownLedger;
} // namespace ledger

namespace benchreports {

struct Context {
    QDate from;        // first day of the session
    QDate to;          // last day of the session
    QDate lastVoucher; // date of the last voucher
    int repeats = 3;
    double bareMs = 0; // the bare aggregate of this run
};

using Section = std::function<void(const Context&)>;

bool add(const char* name, Section section);

// Prints "what  ms  (ratio to the bare aggregate; note)".
void line(const Context& c, const QString& what, double ms, const QString& note = {});

// A digest of the rows' cells and of the totals, to tell that two ways of
// building give the same report.
template <class List>
QString digest(const List& rows, const QStringList& totals = {})
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QStringList& r : rows) {
        for (const QString& cell : r) {
            h.addData(cell.toUtf8());
            h.addData(QByteArrayView("\x1f", 1));
        }
        h.addData(QByteArrayView("\x1e", 1));
    }
    for (const QString& total : totals) {
        h.addData(total.toUtf8());
        h.addData(QByteArrayView("\x1d", 1));
    }
    return QString::fromLatin1(h.result().toHex().left(12));
}

// The best time of a Printing fill, as the window's print writes it (its
// commit counted): before each pass the work tables are emptied untimed, as
// the viewer's close empties them, and the checkpoints of the file let run
// out; they are left empty after it. The fills write the work database of
// the run, never the company file, so none is made inside a transaction of
// the company's own (the work database is writable only outside one).
double fillMs(const Context& c, const std::function<void()>& write);

// The account with the most Tran rows of the session.
qint64 busiestAccount(const Context& c);
// What the ledger window shows for a built ledger over the session, as its
// Print hands it on (the name box says "Cash").
ledger::ShownLedger shownLedger(const Context& c, const ledger::Ledger& l);

// The clerk that saves beside the empty-value repair, when the program is
// started as one ("--saver FILE"): its exit code; -1 for any other start.
int runSaver(int argc, char** argv);

} // namespace benchreports

#define BENCH_REPORT_SECTION(name, fn) \
    static const bool benchSection_##name = benchreports::add(#name, fn)
