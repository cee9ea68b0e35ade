/*
 * Shows a paged report with page, zoom, print and PDF controls, and runs printing and PDF writing
 * on a worker pool. A document arrives through setDocument, or first as a single page through
 * showFirstPage, which blocks output until the full one follows. printTo and saveAsPdf both go
 * through startJob, which allows one job at a time. Progress and outcome come back through m_job's
 * signals, and jobEnded closes the dialog, frees the printer and reports the result.
 */
#include "ui/ReportViewerPanel.h"

#include "platform/Paths.h"
#include "platform/MessageBox.h"
#include "platform/WorkThreads.h"
#include "platform/report/Painter.h"
#include "platform/report/ReportPageView.h"
#include "ui_ReportViewerPanel.h"

#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPromise>
#include <QThreadPool>
#include <QStandardPaths>
#include <QStyle>

namespace {

// Keep these ascending: zoomForWidth takes the last entry that fits.
const int kZooms[] = {25, 50, 75, 100, 115, 125, 150, 200, 300, 400};

} // namespace

ReportViewerPanel::ReportViewerPanel(QWidget* parent) : QWidget(parent), ui(new Ui::ReportViewerPanel)
{
    ui->setupUi(this);
    for (int z : kZooms)
        ui->cboZoom->addItem(QStringLiteral("%1 %").arg(z), z);
    ui->cboZoom->setVisible(m_zoomList);
    showZoom(m_startZoom);

    connect(ui->cmdFirst, &QToolButton::clicked, ui->CRViewer1, &ReportPageView::firstPage);
    connect(ui->cmdPrevious, &QToolButton::clicked, ui->CRViewer1, &ReportPageView::previousPage);
    connect(ui->cmdNext, &QToolButton::clicked, ui->CRViewer1, &ReportPageView::nextPage);
    connect(ui->cmdLast, &QToolButton::clicked, ui->CRViewer1, &ReportPageView::lastPage);
    connect(ui->CRViewer1, &ReportPageView::pageChanged, this, [this] { showPageState(); });
    connect(ui->cboZoom, &QComboBox::currentIndexChanged, this,
        [this](int i) { ui->CRViewer1->setZoom(ui->cboZoom->itemData(i).toInt()); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, &ReportViewerPanel::printClicked);
    connect(ui->cmdPdf, &QPushButton::clicked, this, &ReportViewerPanel::pdfClicked);
    // The watcher sends this in the panel's own thread, so the dialog can be touched here though
    // the job runs elsewhere.
    connect(&m_job, &QFutureWatcherBase::progressValueChanged, this, [this](int done) {
        const int total = m_job.progressMaximum();
        if (total <= 0)
            return; // the job has not told its page count yet
        if (m_progress) {
            m_progress->setMaximum(total);
            m_progress->setValue(done);
        }
        emit jobProgress(done, total);
    });
    connect(&m_job, &QFutureWatcherBase::finished, this, &ReportViewerPanel::jobEnded);
    showPageState();
}

ReportViewerPanel::~ReportViewerPanel()
{
    // A job still running stops at its next page; its file is not left.
    if (m_job.isRunning()) {
        // Disconnecting first keeps jobEnded from running on a panel being destroyed. The wait
        // must come before the printer is freed, because a print job holds a bare pointer to it.
        m_job.disconnect(this);
        m_job.future().cancel();
        m_job.waitForFinished();
    }
    m_printer.reset();
}

void ReportViewerPanel::setZoomList(bool on)
{
    m_zoomList = on;
    ui->cboZoom->setVisible(on);
}

void ReportViewerPanel::setStartZoom(int percent)
{
    m_startZoom = percent;
    showZoom(percent);
}

void ReportViewerPanel::showZoom(int percent)
{
    // A percent missing from the list gives index -1 and clears the combo box. The direct setZoom
    // comes last, so the view ends at the asked percent whatever the index change sent it.
    ui->cboZoom->setCurrentIndex(ui->cboZoom->findData(percent));
    ui->CRViewer1->setZoom(percent);
}

void ReportViewerPanel::setDocument(std::shared_ptr<const report::PageSource> document)
{
    m_firstPageOnly = false;
    ui->CRViewer1->setDocument(std::move(document));
    showZoom(m_startZoom);
    showPageState();
}

void ReportViewerPanel::showLayingOut()
{
    setDocument(nullptr);
    // Written after setDocument, whose showPageState sets this label too.
    ui->lblPage->setText(QStringLiteral("Laying out pages..."));
}

void ReportViewerPanel::showFirstPage(std::shared_ptr<const report::PageSource> firstPage)
{
    // Raised before the view gets the page, so that a pageChanged sent meanwhile already finds it.
    // It stays up until setDocument.
    m_firstPageOnly = true;
    ui->CRViewer1->setDocument(std::move(firstPage));
    showZoom(m_startZoom);
    showPageState();
}

std::shared_ptr<const report::PageSource> ReportViewerPanel::document() const
{
    // A lone first page is not handed out, so printTo and saveAsPdf refuse until the whole
    // document is set.
    return m_firstPageOnly ? nullptr : ui->CRViewer1->document();
}

ReportPageView* ReportViewerPanel::view() const
{
    return ui->CRViewer1;
}

int ReportViewerPanel::viewWidthFor(int percent) const
{
    QSize page = ui->CRViewer1->pageSizeAt(percent);
    // With no page in the view the expected size is used, if there is one; with neither, 0 means
    // the width is not known.
    if (page.isEmpty() && m_expected)
        page = ui->CRViewer1->pageSizeAt(*m_expected, percent);
    if (page.isEmpty())
        return 0;
    const int scrollBar = ui->CRViewer1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ui->CRViewer1);
    // The page, the frame on both sides and a scroll bar: 800 with a frame of 1 and a bar of 17
    // needs 819.
    return page.width() + 2 * ui->CRViewer1->frameWidth() + scrollBar;
}

int ReportViewerPanel::zoomForWidth(int viewWidth) const
{
    // An unknown page size counts as width 0 and fits, so the start zoom is kept.
    if (viewWidthFor(m_startZoom) <= viewWidth)
        return m_startZoom;
    int best = kZooms[0];
    // With start zoom 100 needing 819 and 75 needing 619, a width of 700 gives 75. If nothing
    // fits, the smallest zoom is used.
    for (int z : kZooms)
        if (z <= m_startZoom && viewWidthFor(z) <= viewWidth)
            best = z;
    return best;
}

QString ReportViewerPanel::fileNameFor(const QString& title)
{
    QString name;
    // "Sales: 01/04" becomes "Sales- 01-04".
    for (const QChar c : title.simplified())
        name += (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QLatin1Char('-') : c;
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // Removing leading dots can uncover a blank, hence this trim: ". Stock" gives "Stock".
    return name.trimmed();
}

QString ReportViewerPanel::proposedPdfPath() const
{
    const auto doc = document();
    QString name = fileNameFor(doc ? doc->title() : QString());
    if (name.isEmpty())
        name = fileNameFor(m_pdfName);
    return QDir(paths::userDocumentsFolder()).filePath(name + QStringLiteral(".pdf"));
}

void ReportViewerPanel::addToolWidget(QWidget* widget)
{
    // Tab reaches it after the row's other controls, before the page.
    QWidget* before = ui->cmdPdf;
    // Searched from the end, as layout items without a widget, such as spacers, may follow the
    // last control.
    for (int i = ui->toolLayout->count() - 1; i >= 0; --i)
        if (QWidget* w = ui->toolLayout->itemAt(i)->widget()) {
            before = w;
            break;
        }
    ui->toolLayout->addWidget(widget);
    setTabOrder(before, widget);
}

bool ReportViewerPanel::turnPageFor(QKeyEvent* event)
{
    // True means the key was used, even when there was no further page.
    switch (event->key()) {
    case Qt::Key_PageDown: ui->CRViewer1->nextPage(); return true;
    case Qt::Key_PageUp: ui->CRViewer1->previousPage(); return true;
    default: return false;
    }
}

void ReportViewerPanel::showPageState()
{
    if (m_firstPageOnly) {
        ui->lblPage->setText(QStringLiteral("Laying out pages..."));
        for (QWidget* w : {static_cast<QWidget*>(ui->cmdFirst), static_cast<QWidget*>(ui->cmdPrevious),
                 static_cast<QWidget*>(ui->cmdNext), static_cast<QWidget*>(ui->cmdLast),
                 static_cast<QWidget*>(ui->cmdPrint), static_cast<QWidget*>(ui->cmdPdf)})
            w->setEnabled(false);
        return;
    }
    const int count = ui->CRViewer1->pageCount();
    const int page = ui->CRViewer1->currentPage();
    // currentPage() counts from 0: index 2 of 5 pages reads "Page 3 of 5".
    ui->lblPage->setText(count > 0 ? QStringLiteral("Page %1 of %2").arg(page + 1).arg(count) : QString());
    ui->cmdFirst->setEnabled(page > 0);
    ui->cmdPrevious->setEnabled(page > 0);
    ui->cmdNext->setEnabled(page >= 0 && page < count - 1);
    ui->cmdLast->setEnabled(page >= 0 && page < count - 1);
    ui->cmdPrint->setEnabled(count > 0 && !jobRunning());
    ui->cmdPdf->setEnabled(count > 0 && !jobRunning());
}

bool ReportViewerPanel::jobRunning() const
{
    return m_job.isRunning();
}

void ReportViewerPanel::cancelJob()
{
    // This only asks; the job notices at its next progress call. The test makes a canceled signal
    // sent by closing the dialog after the job harmless.
    if (m_job.isRunning())
        m_job.future().cancel();
}

bool ReportViewerPanel::startJob(const QString& caption, Job job)
{
    if (jobRunning())
        return false;
    auto promise = std::make_shared<QPromise<JobOutcome>>();
    // Started here and not in the worker, so jobRunning() is true at once: the buttons go off and
    // a second job is refused even before the pool begins this one.
    promise->start();
    m_job.setFuture(promise->future());
    m_progress = new QProgressDialog(caption, QStringLiteral("Cancel"), 0, 0, this);
    m_progress->setAttribute(Qt::WA_DeleteOnClose);
    // By default the dialog would close and reset itself at its maximum; it has to stay until
    // jobEnded.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(500);
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, this, &ReportViewerPanel::cancelJob);
    showPageState();
    workthreads::books()->start([promise, job = std::move(job)] {
        JobOutcome out;
        try {
            // Returning false tells the job to stop.
            out.ok = job([&](int done, int total) {
                if (promise->isCanceled())
                    return false;
                promise->setProgressRange(0, total);
                promise->setProgressValue(done);
                return !promise->isCanceled();
            });
        } catch (const std::exception& e) {
            // Number and text are taken while the exception is alive; jobEnded shows them in the
            // panel's thread.
            out.failed = true;
            out.errorNumber = msg::errorNumber(e);
            out.errorDescription = msg::errorDescription(e);
        }
        // A cancelled promise takes no result: the outcome then stays "not done".
        promise->addResult(out);
        promise->finish();
    });
    return true;
}

void ReportViewerPanel::jobEnded()
{
    if (m_progress)
        m_progress->close();
    const QFuture<JobOutcome> future = m_job.future();
    // A cancelled job can leave no result, and result() must not be called then.
    const JobOutcome out = future.resultCount() > 0 ? future.result() : JobOutcome{};
    m_printer.reset();
    showPageState();
    if (out.failed)
        msg::standardError(out.errorNumber, out.errorDescription);
    emit jobFinished(out.ok && !out.failed);
}

bool ReportViewerPanel::printTo(QPrinter& printer)
{
    const auto doc = document();
    if (!doc)
        return false;
    // The job keeps only a pointer, so the caller's printer must outlive it. True means started,
    // not printed.
    QPrinter* target = &printer;
    return startJob(QStringLiteral("Printing..."),
        [doc, target](const report::Progress& progress) { return report::printDocument(*doc, *target, progress); });
}

bool ReportViewerPanel::saveAsPdf(const QString& path)
{
    const auto doc = document();
    if (!doc || path.isEmpty())
        return false;
    return startJob(QStringLiteral("Saving as PDF..."),
        [doc, path](const report::Progress& progress) { return report::writePdf(*doc, path, progress); });
}

void ReportViewerPanel::printClicked()
{
    const auto doc = document();
    if (!doc)
        return;
    if (jobRunning())
        return;
    // The printer lasts until its job ends.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(doc->title());
    QPrintDialog dialog(printer.get(), this);
    dialog.setMinMax(1, doc->pageCount());
    // jobEnded arrives through the event loop, so it cannot run before m_printer is set. If
    // printTo refuses, the printer is freed on return.
    if (dialog.exec() == QDialog::Accepted && printTo(*printer))
        m_printer = std::move(printer);
}

void ReportViewerPanel::pdfClicked()
{
    const auto doc = document();
    if (!doc)
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save as PDF"), proposedPdfPath(), QStringLiteral("PDF files (*.pdf)"));
    // "stock" becomes "stock.pdf", while "stock.PDF" stays.
    if (!path.isEmpty())
        saveAsPdf(path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf"));
}
