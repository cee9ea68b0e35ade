#pragma once
// The catalogue and loan-card report windows (both captioned "Catalogue"):
// frmReport shows the customer profile of a case with its photo, frmReport1
// the loan card. Every print request opens a new window over the data the
// case window has just written (ui/CatalogueReport.h); the window reads
// nothing after it has loaded and writes nothing. A load that fails (missing
// database, table, layout or picture) shows the standard error box and the
// window closes.
//
// Opened with OpenRequest::extra["CasePhotoPath"]: the case's first photo,
// shown when the photo path in the data does not load.

#include "reports/CatalogueReport.h"
#include "ui/ChildWindow.h"

#include <memory>

class ReportViewerPanel;

namespace Ui {
class frmReport;
}

class frmReport : public ChildWindow {
    Q_OBJECT
public:
    explicit frmReport(QWidget* parent = nullptr, catalogue::Kind kind = catalogue::Kind::Catalogue);
    ~frmReport() override;

    void openWith(const OpenRequest& request) override;

    catalogue::Kind kind() const { return m_kind; }
    // The printout shown (no document after a failed load), its pages,
    // printing and PDF.
    ReportViewerPanel* panel() const;
    bool loadFailed() const { return m_failed; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PrepareReport(const QString& casePhotoPath);

    std::unique_ptr<Ui::frmReport> ui;
    catalogue::Kind m_kind;
    bool m_failed = false;
};

// The loan-card window: the same window over the loan card.
class frmReport1 : public frmReport {
    Q_OBJECT
public:
    explicit frmReport1(QWidget* parent = nullptr) : frmReport(parent, catalogue::Kind::LoanCard) {}
};
