#pragma once
// The report viewer: shows the report of a report number (or a report file)
// over the rows that a print routine has just written into the work table.
// A print made while a viewer is open reloads it, so it always shows what was
// just printed; printouts made together each open a viewer of their own
// (printing::showReportFileApart). Pages are turned, zoomed (from
// 115 %), printed and saved as PDF in its ReportViewerPanel.

#include "reports/ReportLibrary.h"
#include "ui/ChildWindow.h"
#include "ui/ShowReport.h"

#include <memory>

class ReportViewerPanel;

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
    // The report shown (no document after a failed load), its pages, printing
    // and PDF.
    ReportViewerPanel* panel() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The first showing sizes the window to a whole page width.
    void showEvent(QShowEvent* event) override;

private:
    void load(const printing::ReportRequest& request);
    // Makes the window wide enough for a whole page width at the start zoom,
    // within the main window's area (the screen for a window of its own);
    // where the area is narrower, the zoom comes down until the page width
    // fits. As tall as the area allows.
    void fitToPageWidth();

    Ui::frmCRViewer* ui;
    printing::ReportRequest m_report;
    bool m_fitted = false;
};
