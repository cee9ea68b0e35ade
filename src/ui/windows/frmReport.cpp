/*
 * Builds a report when the window is opened and hands its pages to the viewer panel. openWith
 * passes the photo path to PrepareReport, which either gives the panel a document or records the
 * failure and queues the closing of the window. Keys go to the panel first, for turning pages.
 */
#include "ui/windows/frmReport.h"

#include "ui/ReportViewerPanel.h"
#include "ui/WindowKeys.h"
#include "ui_frmReport.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>

// Every print request opens a window of its own.
REGISTER_WINDOW_TRAITS(frmReport, (WindowTraits{true, true}));
REGISTER_WINDOW_TRAITS(frmReport1, (WindowTraits{true, true}));

frmReport::frmReport(QWidget* parent, catalogue::Kind kind) : ChildWindow(parent), ui(new Ui::frmReport), m_kind(kind)
{
    ui->setupUi(this);
    ui->panel->setPdfName(windowTitle());
}

frmReport::~frmReport() = default;

ReportViewerPanel* frmReport::panel() const
{
    return ui->panel;
}

void frmReport::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    PrepareReport(request.extra.value(catalogue::kCasePhotoPathKey).toString());
}

void frmReport::PrepareReport(const QString& casePhotoPath)
{
    std::shared_ptr<const report::PageSource> document;
    // Override cursors stack up in Qt, so both ways out must restore this one once. On failure
    // that happens before the error box, which would otherwise show the wait cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        document = report::pagesOf(catalogue::build(m_kind, casePhotoPath));
    } catch (const std::exception& e) {
        QGuiApplication::restoreOverrideCursor();
        m_failed = true;
        msg::standardError(e);
        // The window closes once it has been placed.
        QMetaObject::invokeMethod(
            this,
            [this] { closeChildWindow(this); },
            Qt::QueuedConnection);
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    ui->panel->setDocument(document);
}

void frmReport::keyPressEvent(QKeyEvent* event)
{
    // A key the panel does not use for turning a page is left to the base class.
    if (!ui->panel->turnPageFor(event))
        ChildWindow::keyPressEvent(event);
}
