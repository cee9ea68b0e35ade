#include "ui/windows/frmReport.h"

#include "ui/WindowKeys.h"
#include "ui_frmReport.h"

#include "app/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "platform/report/Painter.h"
#include "platform/report/ReportPageView.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

// Every print request opens a window of its own.
REGISTER_WINDOW_TRAITS(frmReport, (WindowTraits{true, true}));
REGISTER_WINDOW_TRAITS(frmReport1, (WindowTraits{true, true}));

frmReport::frmReport(QWidget* parent, catalogue::Kind kind) : ChildWindow(parent), ui(new Ui::frmReport), m_kind(kind)
{
    ui->setupUi(this);
    connect(ui->cmdFirst, &QToolButton::clicked, ui->CRViewer1, &ReportPageView::firstPage);
    connect(ui->cmdPrevious, &QToolButton::clicked, ui->CRViewer1, &ReportPageView::previousPage);
    connect(ui->cmdNext, &QToolButton::clicked, ui->CRViewer1, &ReportPageView::nextPage);
    connect(ui->cmdLast, &QToolButton::clicked, ui->CRViewer1, &ReportPageView::lastPage);
    connect(ui->CRViewer1, &ReportPageView::pageChanged, this, [this] { showPageState(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, &frmReport::printClicked);
    connect(ui->cmdPdf, &QPushButton::clicked, this, &frmReport::pdfClicked);
    showPageState();
}

frmReport::~frmReport() = default;

std::shared_ptr<const report::Document> frmReport::document() const
{
    return ui->CRViewer1->document();
}

ReportPageView* frmReport::view() const
{
    return ui->CRViewer1;
}

void frmReport::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    PrepareReport(request.extra.value(catalogue::kCasePhotoPathKey).toString());
}

void frmReport::PrepareReport(const QString& casePhotoPath)
{
    std::shared_ptr<report::Document> document;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        document = std::make_shared<report::Document>(catalogue::build(m_kind, casePhotoPath));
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
    ui->CRViewer1->setDocument(document);
    showPageState();
}

void frmReport::showPageState()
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

bool frmReport::printTo(QPrinter& printer)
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

bool frmReport::saveAsPdf(const QString& path)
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

void frmReport::printClicked()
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

void frmReport::pdfClicked()
{
    const auto doc = document();
    if (!doc)
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath((doc->title.isEmpty() ? windowTitle() : doc->title) + QStringLiteral(".pdf"));
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save as PDF"), suggested, QStringLiteral("PDF files (*.pdf)"));
    if (!path.isEmpty())
        saveAsPdf(path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf"));
}

void frmReport::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: ui->CRViewer1->nextPage(); return;
    case Qt::Key_PageUp: ui->CRViewer1->previousPage(); return;
    default: ChildWindow::keyPressEvent(event);
    }
}
