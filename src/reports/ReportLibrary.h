#pragma once
// Which layout draws which report, and where its rows come from.
//
// Report numbers draw over the company's Printing (in the work database of
// the run: worktables::sqlName); report files (InstallmentReceipt, NOC1, ...)
// over Printing of the company list. The
// layout is the file reports/<name>.json beside the program, <name> being the
// report number's design name or the report file's name; a report without a
// layout file of its own is drawn by reports/GenericList.json.

#include "platform/report/Layout.h"
#include "platform/report/Paginator.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace printing {

class FillGoingOn;

struct ReportRequest {
    int number = 0;       // a report number, or
    QString file;         // the name of a report file
    QVariantMap params;   // values a layout may show ({param:Name}, picture sources)
};

// The design name of a report number ("crtDayBook" for 9); empty for a number
// that is not known.
QString designName(int number);

// The folder of the layouts beside the program.
QString layoutFolder();
inline const QString kGenericLayout = QStringLiteral("GenericList");

// The layout file of the request: its own when it exists, else the generic list.
QString layoutPath(const ReportRequest& request);

// Loads the layout of the request. Throws ProgramError when the file is
// missing or faulty.
report::Layout loadReportLayout(const ReportRequest& request);

// The connection a layout reads: its source's database ("company",
// "companies" or "cake"), or, when it names none, the company database for a
// report number and the company list for a report file. Throws ProgramError
// for a database that is not known.
QString connectionFor(const report::Layout& layout, const ReportRequest& request);

// Opens the connection when it is not open (the company list and the scratch
// database are created on first use). False when it cannot be opened; the
// standard error box has then been shown.
bool ensureOpen(const QString& connection);

// Every row of the table, in the order it was written. The table must be one
// a report may read (Printing, Printing2, Voucher, a long printout's own work
// table); throws ProgramError for
// another and db::SqlError when it cannot be read. With columns, only those
// of them that the table has are read.
report::DataSet readRows(const QString& connection, const QString& table, const QStringList& columns = {});

// The same, handing the rows read so far to `early` while the rest are still
// to read: once kEarlyRows[0] rows are read, then at each later count of the
// list until it returns true. Not called for a table of fewer rows.
inline constexpr int kEarlyRows[] = {256, 4096};
using EarlyRows = std::function<bool(const report::DataSet& rowsSoFar)>;
report::DataSet readRows(
    const QString& connection, const QString& table, const QStringList& columns, const EarlyRows& early);

// The rows of a long printout being written in steps, as readRows reads
// them: each step's rows read once it is committed, while the next is
// written. None when the fill fails or is given up.
std::optional<report::DataSet> readFollowingFill(const QString& connection, const QString& table,
    const QStringList& columns, const FillGoingOn& fill, const EarlyRows& early);

// The rows of the table, counted no further than limit (the size check of
// the viewer). Throws as readRows does.
int countRowsUpTo(const QString& connection, const QString& table, int limit);

// The columns a report drawn with the layout reads: those the layout uses and
// the heading of its title (reportTitle).
QStringList columnsRead(const report::Layout& layout);

// The report's title (the document's title, the name Save as PDF proposes):
// the title of the report's own layout; for a report drawn by the generic
// list, the heading its rows carry (T16 and T17), else "Report".
QString reportTitle(const report::Layout& layout, const report::DataSet& rows);

// Lays the rows out with the layout under the report's title.
report::Document layOut(const report::Layout& layout, const report::DataSet& rows, const ReportRequest& request);

// The same, laid out a page at a time (the viewer's form): the pages are
// counted by PagedReport::count.
std::shared_ptr<report::PagedReport> layOutPaged(
    const report::Layout& layout, const report::DataSet& rows, const ReportRequest& request);

// The report's first page laid out from the rows read so far
// (report::firstPageEarly), its page total still to count shown as "...";
// nothing when those rows cannot tell it.
std::optional<report::Page> firstPageEarly(
    const report::Layout& layout, const report::DataSet& rowsSoFar, const ReportRequest& request);

// Loads the layout, reads its rows and lays the report out.
report::Document buildReport(const ReportRequest& request);

} // namespace printing
