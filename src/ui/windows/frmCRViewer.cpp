#include "ui/windows/frmCRViewer.h"

#include "app/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/report/LayoutLoader.h"
#include "platform/report/Painter.h"
#include "platform/report/ReportPageView.h"
#include "ui_frmCRViewer.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

REGISTER_WINDOW(frmCRViewer);

namespace {

constexpr int kStartZoom = 115;
const int kZooms[] = {25, 50, 75, 100, 115, 125, 150, 200, 300, 400};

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
    for (int z : kZooms)
        ui->cboZoom->addItem(QStringLiteral("%1 %").arg(z), z);
    ui->cboZoom->setCurrentIndex(ui->cboZoom->findData(kStartZoom));
    ui->CRViewer1->setZoom(kStartZoom);

    connect(ui->cmdFirst, &QToolButton::clicked, ui->CRViewer1, &ReportPageView::firstPage);
    connect(ui->cmdPrevious, &QToolButton::clicked, ui->CRViewer1, &ReportPageView::previousPage);
    connect(ui->cmdNext, &QToolButton::clicked, ui->CRViewer1, &ReportPageView::nextPage);
    connect(ui->cmdLast, &QToolButton::clicked, ui->CRViewer1, &ReportPageView::lastPage);
    connect(ui->CRViewer1, &ReportPageView::pageChanged, this, [this] { showPageState(); });
    connect(ui->cboZoom, &QComboBox::currentIndexChanged, this,
        [this](int i) { ui->CRViewer1->setZoom(ui->cboZoom->itemData(i).toInt()); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, &frmCRViewer::printClicked);
    connect(ui->cmdPdf, &QPushButton::clicked, this, &frmCRViewer::pdfClicked);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    showPageState();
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

std::shared_ptr<const report::Document> frmCRViewer::document() const
{
    return ui->CRViewer1->document();
}

ReportPageView* frmCRViewer::view() const
{
    return ui->CRViewer1;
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
        ui->CRViewer1->setDocument(nullptr);
        msg::standardError(e);
        return;
    }
    wait.restore();
    ui->CRViewer1->setDocument(document);
    ui->cboZoom->setCurrentIndex(ui->cboZoom->findData(kStartZoom));
    ui->CRViewer1->setZoom(kStartZoom);
}

void frmCRViewer::showPageState()
{
    const int count = ui->CRViewer1->pageCount();
    const int page = ui->CRViewer1->currentPage();
    ui->lblPage->setText(count > 0 ? QStringLiteral("Page %1 of %2").arg(page + 1).arg(count) : QString());
    ui->cmdFirst->setEnabled(page > 0);
    ui->cmdPrevious->setEnabled(page > 0);
    ui->cmdNext->setEnabled(page >= 0 && page < count - 1);
    ui->cmdLast->setEnabled(page >= 0 && page < count - 1);
    ui->cmdPrint->setEnabled(count > 0);
    ui->cmdPdf->setEnabled(count > 0);
}

bool frmCRViewer::printTo(QPrinter& printer)
{
    const auto doc = document();
    if (!doc)
        return false;
    try {
        report::printDocument(*doc, printer);
        return true;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
}

bool frmCRViewer::saveAsPdf(const QString& path)
{
    const auto doc = document();
    if (!doc || path.isEmpty())
        return false;
    try {
        report::writePdf(*doc, path);
        return true;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
}

void frmCRViewer::printClicked()
{
    const auto doc = document();
    if (!doc)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc->title);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, static_cast<int>(doc->pages.size()));
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer);
}

void frmCRViewer::pdfClicked()
{
    const auto doc = document();
    if (!doc)
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath((doc->title.isEmpty() ? QStringLiteral("Report") : doc->title)
        + QStringLiteral(".pdf"));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save as PDF"), suggested,
        QStringLiteral("PDF files (*.pdf)"));
    if (!path.isEmpty())
        saveAsPdf(path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf"));
}

void frmCRViewer::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: ui->CRViewer1->nextPage(); return;
    case Qt::Key_PageUp: ui->CRViewer1->previousPage(); return;
    default: ChildWindow::keyPressEvent(event);
    }
}
