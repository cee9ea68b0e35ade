#pragma once
// The report viewer: shows the report of a report number (or a report file)
// over the rows that a print routine has just written into the work table.
// A print made while a viewer is open reloads it, so it always shows what was
// just printed; printouts made together each open a viewer of their own
// (printing::showReportFileApart). Pages are turned, zoomed (from
// 115 %), printed and saved as PDF in its ReportViewerPanel. A long report
// (the size check of BackgroundBuild, on the rows printed) is read and its
// pages counted on a worker: the window stays live meanwhile and Close
// works; a later load, or closing, drops that build. Its first page shows
// as soon as the rows read tell it (the buttons wait for the whole report);
// a long printout's viewer opens while its rows are still written, and shows
// its first page from the rows written first (printing::FillGoingOn). Closing
// the viewer empties the work tables it read (worktables::emptyShown), unless
// a printout is being filled meanwhile (its rows are the next viewer's); a
// printout it shows that is still being written is given up, and emptied.

#include "reports/ReportLibrary.h"
#include "ui/ChildWindow.h"
#include "ui/ShowReport.h"

#include <memory>

class BackgroundBuild;
class ReportViewerPanel;

namespace printing {
class FillGoingOn;
}

namespace Ui {
class frmCRViewer;
}

class frmCRViewer : public ChildWindow {
    Q_OBJECT
public:
    explicit frmCRViewer(QWidget* parent = nullptr);
    ~frmCRViewer() override;

    // Loads the report of the request (printing::viewerRequest).
    void openWith(const OpenRequest& request) override;
    // A new print while the viewer is open: loads the new report.
    void reopenWith(const OpenRequest& request) override;

    const printing::ReportRequest& reportRequest() const { return m_report; }
    // True while the printout it shows is still being written (shown from
    // its first rows): the clerk has not seen it whole yet.
    bool preparing() const;
    // The report shown (no document after a failed load), its pages, printing
    // and PDF.
    ReportViewerPanel* panel() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The first showing sizes the window to a whole page width.
    void showEvent(QShowEvent* event) override;

private:
    void load(const printing::ReportRequest& request);
    // Fits the window to the page width once, when it first shows (its
    // document laid out or still on its way).
    void fitOnce();
    // Makes the window wide enough for a whole page width at the start zoom,
    // within the main window's area (the screen for a window of its own);
    // where the area is narrower, the zoom comes down until the page width
    // fits. As tall as the area allows.
    void fitToPageWidth();

    Ui::frmCRViewer* ui;
    BackgroundBuild* m_build;
    printing::ReportRequest m_report;
    QString m_connection; // the connection of the rows read, once read
    std::shared_ptr<printing::FillGoingOn> m_fill; // of the printout shown, while it may still be written
    quint64 m_loads = 0;  // the loads laid out on a worker, the last one's first page alone shown
    bool m_fitted = false;
};
