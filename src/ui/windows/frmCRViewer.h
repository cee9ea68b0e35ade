#pragma once
// The report viewer: shows the report of a report number (or a report file)
// over the rows that a print routine has just written into the work table.
// One viewer is open at a time; a print made while it is open reloads it, so
// it always shows what was just printed. Pages are turned, zoomed (from
// 115 %), printed and saved as PDF here.

#include "ui/ChildWindow.h"
#include "ui/ReportLibrary.h"

#include <memory>

class QPrinter;
class ReportPageView;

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

    // The report shown (none after a failed load).
    std::shared_ptr<const report::Document> document() const;
    const printing::ReportRequest& reportRequest() const { return m_report; }
    ReportPageView* view() const;

    // What the buttons do after their dialogs: print on the printer, write the
    // PDF file. Failures show the standard error box; true on success.
    bool printTo(QPrinter& printer);
    bool saveAsPdf(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load(const printing::ReportRequest& request);
    void showPageState();
    void printClicked();
    void pdfClicked();

    Ui::frmCRViewer* ui;
    printing::ReportRequest m_report;
};
