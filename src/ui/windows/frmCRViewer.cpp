#include "ui/windows/frmCRViewer.h"

#include "app/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/report/LayoutLoader.h"
#include "ui/ReportViewerPanel.h"
#include "ui_frmCRViewer.h"

#include <QGuiApplication>
#include <QKeyEvent>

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

frmCRViewer::frmCRViewer(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmCRViewer)
{
    ui->setupUi(this);
    ui->panel->addToolWidget(ui->cmdClose);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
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

ReportViewerPanel* frmCRViewer::panel() const
{
    return ui->panel;
}

void frmCRViewer::load(const printing::ReportRequest& request)
{
    m_report = request;
    WaitCursor wait;
    std::shared_ptr<report::Document> document;
    try {
        const report::Layout layout = printing::loadReportLayout(request);
        const QString connection = printing::connectionFor(layout, request);
        // The rows are read afresh on every load; the connection is opened
        // only when it is not open (a failure has shown its own box).
        if (printing::ensureOpen(connection)) {
            report::RenderContext context;
            context.params = request.params;
            context.pictureFolder = paths::programFolder();
            document = std::make_shared<report::Document>(
                report::paginate(layout, printing::readRows(connection, layout.source.table), context));
        }
    } catch (const std::exception& e) {
        wait.restore();
        ui->panel->setDocument(nullptr);
        msg::standardError(e);
        return;
    }
    wait.restore();
    ui->panel->setDocument(document);
}

void frmCRViewer::keyPressEvent(QKeyEvent* event)
{
    if (!ui->panel->turnPageFor(event))
        ChildWindow::keyPressEvent(event);
}
