#include "ui/windows/frmCRViewer.h"

#include "ui/WindowRegistry.h"
#include "data/WorkTables.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/report/LayoutLoader.h"
#include "platform/ReadTransaction.h"
#include "platform/report/ReportPageView.h"
#include "reports/PrintingTables.h"
#include "ui/BackgroundBuild.h"
#include "ui/ReportViewerPanel.h"
#include "ui/WindowKeys.h"
#include "ui_frmCRViewer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <algorithm>

REGISTER_WINDOW(frmCRViewer);

namespace {

// The hourglass while a report loads.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

} // namespace

frmCRViewer::frmCRViewer(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmCRViewer), m_build(new BackgroundBuild(this))
{
    ui->setupUi(this);
    ui->panel->addToolWidget(ui->cmdClose);
    // The frame closes with it, so that no empty frame stays behind.
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
}

frmCRViewer::~frmCRViewer()
{
    delete ui;
}

void frmCRViewer::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    load(printing::reportRequest(request));
}

void frmCRViewer::reopenWith(const OpenRequest& request)
{
    load(printing::reportRequest(request));
}

bool frmCRViewer::preparing() const
{
    // Its own fill alone: another printout's fill going on (one this viewer
    // is about to show) leaves what it shows whole.
    return m_fill && m_fill->toShow();
}

ReportViewerPanel* frmCRViewer::panel() const
{
    return ui->panel;
}

void frmCRViewer::load(const printing::ReportRequest& request)
{
    m_report = request;
    WaitCursor wait;
    try {
        const report::Layout layout = printing::loadReportLayout(request);
        // The window takes its size from the layout's page, whether its
        // pages come at once or while the printout is still being prepared.
        ui->panel->expectPage(layout.page);
        const QString connection = printing::connectionFor(layout, request);
        m_connection = connection;
        // The connection is opened only when it is not open (a failure has
        // shown its own box).
        if (!printing::ensureOpen(connection)) {
            m_build->drop();
            ui->panel->setDocument(nullptr);
            return;
        }
        // The rows are read afresh on every load and the pages counted; each
        // page is laid out when it is shown or printed. A long report does
        // this on a worker; the rows of a build still running are no longer
        // wanted either way.
        auto build = [layout, connection, request] {
            std::shared_ptr<report::PagedReport> document = printing::layOutPaged(layout,
                printing::readRows(connection, layout.source.table, printing::columnsRead(layout)), request);
            document->count();
            return document;
        };
        // The first page shows as soon as the rows read tell it, while the
        // rest are read and the pages counted.
        const quint64 serial = ++m_loads;
        const printing::EarlyRows early = [layout, request, serial, viewer = QPointer<frmCRViewer>(this)](
                                              const report::DataSet& rowsSoFar) {
            std::optional<report::Page> first = printing::firstPageEarly(layout, rowsSoFar, request);
            if (!first)
                return false;
            report::Document page;
            page.title = printing::reportTitle(layout, rowsSoFar);
            page.page = layout.page;
            page.pages.append(std::move(*first));
            QMetaObject::invokeMethod(
                qApp,
                [viewer, serial, shown = report::pagesOf(std::move(page))] {
                    if (viewer && viewer->m_loads == serial && viewer->m_build->isBuilding())
                        viewer->ui->panel->showFirstPage(shown);
                },
                Qt::QueuedConnection);
            return true;
        };
        auto filled = std::make_shared<bool>(false);
        const auto done = [this, filled](std::shared_ptr<report::PagedReport>& document) {
            *filled = true;
            ui->panel->setDocument(document);
        };
        const auto after = [this, filled] {
            if (!*filled)
                ui->panel->setDocument(nullptr);
            fitOnce();
        };
        // A long printout still being written: its first page from the rows
        // written first, the rest read step by step as they are committed,
        // the whole once the fill has ended. The table is held only while a
        // step's rows are read, or the fill's steps would wait.
        m_fill = printing::fillGoingOn(connection, layout.source.table);
        if (const std::shared_ptr<printing::FillGoingOn> fill = m_fill) {
            ui->panel->showLayingOut();
            m_build->setConnection(connection);
            m_build->runWriting<std::shared_ptr<report::PagedReport>>(
                true,
                [layout, connection, request, early, fill] {
                    std::optional<report::DataSet> rows = printing::readFollowingFill(
                        connection, layout.source.table, printing::columnsRead(layout), *fill, early);
                    if (!rows)
                        return std::shared_ptr<report::PagedReport>(); // failed or given up: nothing to show
                    std::shared_ptr<report::PagedReport> document =
                        printing::layOutPaged(layout, std::move(*rows), request);
                    document->count();
                    return document;
                },
                done, after);
            return;
        }
        const int bound = m_build->from();
        if (printing::countRowsUpTo(connection, layout.source.table, bound) >= bound) {
            ui->panel->showLayingOut();
            auto buildAhead = [layout, connection, request, early] {
                std::shared_ptr<report::PagedReport> document = printing::layOutPaged(layout,
                    printing::readRows(connection, layout.source.table, printing::columnsRead(layout), early),
                    request);
                document->count();
                return document;
            };
            m_build->setConnection(connection);
            m_build->run<std::shared_ptr<report::PagedReport>>(true, buildAhead, done, after);
            return;
        }
        m_build->drop();
        std::shared_ptr<report::PagedReport> document = build();
        wait.restore();
        ui->panel->setDocument(document);
    } catch (const std::exception& e) {
        wait.restore();
        m_build->drop();
        ui->panel->setDocument(nullptr);
        msg::standardError(e);
    }
}

void frmCRViewer::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    fitOnce();
}

void frmCRViewer::fitOnce()
{
    // Sized from the layout's page: a viewer opened while its printout is
    // still being prepared opens as the finished one does.
    if (m_fitted || !isVisible())
        return;
    m_fitted = true;
    fitToPageWidth();
}

void frmCRViewer::fitToPageWidth()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QWidget* top = frame ? static_cast<QWidget*>(frame) : this;
    QSize room;
    if (frame && frame->mdiArea())
        room = frame->mdiArea()->viewport()->size();
    else if (const QScreen* s = screen())
        room = s->availableGeometry().size();
    if (room.isEmpty())
        return;
    // What the window puts around the page view: frame, tool row, margins.
    ReportPageView* view = ui->panel->view();
    const QSize around = top->size() - view->size();
    // Within the main window the zoom comes down where the area is too narrow.
    const int zoom = frame ? ui->panel->zoomForWidth(room.width() - around.width()) : ui->panel->startZoom();
    if (zoom != ui->panel->startZoom())
        ui->panel->setStartZoom(zoom);
    const int pageWidth = ui->panel->viewWidthFor(zoom);
    const int width = pageWidth > 0 ? std::min(room.width(), pageWidth + around.width()) : top->width();
    const QSize size(std::max(width, top->minimumSizeHint().width()), room.height());
    top->resize(size.boundedTo(room));
    // Always in one place: at the top of the area, across its middle.
    if (frame)
        frame->move(std::max(0, (room.width() - frame->width()) / 2), 0);
}

void frmCRViewer::closeEvent(QCloseEvent* event)
{
    ChildWindow::closeEvent(event);
    if (!event->isAccepted() || m_connection.isEmpty())
        return;
    // A printout still being written is seen by nobody now: its fill stops
    // and empties its table.
    if (const std::shared_ptr<printing::FillGoingOn> fill = std::exchange(m_fill, {})) {
        fill->giveUp();
        m_build->drop();
    }
    if (BackgroundBuild::printsRunning() || printing::anyFillGoingOn(m_connection))
        return;
    // The printout's rows, hirers' names and figures, stay nowhere once
    // they have been shown: the work tables of the database read.
    const QStringList tables = worktables::tablesOf(m_connection);
    if (tables.isEmpty())
        return;
    m_build->drop();
    try {
        worktables::emptyShown(m_connection, tables, m_build->from());
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmCRViewer::keyPressEvent(QKeyEvent* event)
{
    if (!ui->panel->turnPageFor(event))
        ChildWindow::keyPressEvent(event);
}
