#pragma once
// Opening the report windows. A print routine fills the work table and then
// shows the report viewer:
//
//     printing::PrintJob job;              // Printing of the company database
//     job.setHeading("DAY BOOK FROM ...");
//     job.setCompanyBlock(printing::readCompanyBlock());
//     ... job.addRow().set("T1", ...) ...
//     if (job.write())                     // false: nothing to print
//         printing::showReport(9);
//
// The viewer builds the report through reports/ReportLibrary.h; the catalogue
// and loan-card windows build theirs through reports/CatalogueReport.h.

#include "reports/CatalogueReport.h"
#include "reports/ReportLibrary.h"
#include "ui/ChildWindow.h"

#include <QString>
#include <QVariantMap>

namespace printing {

// The request the viewer is opened with, and back.
OpenRequest viewerRequest(const ReportRequest& request);
ReportRequest reportRequest(const OpenRequest& request);

// True, once the clerk has been told (BackgroundBuild::kAnotherPrintout),
// while another printout is still being prepared: filled with its viewer
// still to open, or shown by the viewer from its first rows while the rest
// is still written. A new printout then leaves it be.
bool anotherPrintoutPrepared();

// Shows the report viewer with the report (a viewer already open reloads
// it); nothing, once the clerk has been told, while another printout is
// still being prepared (anotherPrintoutPrepared).
ChildWindow* showReport(int number);
ChildWindow* showReportFile(const QString& file, const QVariantMap& params = {});
// Shows the report file in a viewer of its own, leaving an open viewer with
// what it shows: for printouts made together, each seen in its own window.
ChildWindow* showReportFileApart(const QString& file, const QVariantMap& params = {});

} // namespace printing

namespace catalogue {

// Opens a new window on the printout ("frmReport" for the catalogue,
// "frmReport1" for the loan card).
ChildWindow* show(Kind kind, const QString& casePhotoPath);

} // namespace catalogue
