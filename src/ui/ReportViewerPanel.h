#pragma once
// The page view of a laid-out report with its tool row: first, previous, next
// and last page, the "Page n of m" label, the zoom list (where the window shows
// one), Print and Save as PDF. Every window that shows a report uses it; the
// window only loads the document. A print or a PDF runs a page at a time on
// a worker thread: the window stays live, and a long one shows its progress
// with Cancel.

#include "platform/report/Paginator.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QProgressDialog;
class QPrinter;
class ReportPageView;

namespace Ui {
class ReportViewerPanel;
}

class ReportViewerPanel : public QWidget {
    Q_OBJECT
    // Shows the zoom list.
    Q_PROPERTY(bool zoomList READ zoomList WRITE setZoomList)
    // The zoom, in per cent, every document starts at.
    Q_PROPERTY(int startZoom READ startZoom WRITE setStartZoom)
    // The file name offered for the PDF when the document has no title.
    Q_PROPERTY(QString pdfName READ pdfName WRITE setPdfName)
public:
    explicit ReportViewerPanel(QWidget* parent = nullptr);
    ~ReportViewerPanel() override;

    bool zoomList() const { return m_zoomList; }
    void setZoomList(bool on);
    int startZoom() const { return m_startZoom; }
    void setStartZoom(int percent);
    QString pdfName() const { return m_pdfName; }
    void setPdfName(const QString& name) { m_pdfName = name; }

    // Shows the document from its first page at the start zoom; an empty
    // pointer shows nothing and disables the buttons.
    void setDocument(std::shared_ptr<const report::PageSource> document);
    std::shared_ptr<const report::PageSource> document() const;
    // While a document is being laid out elsewhere: no document, the buttons
    // disabled, and the page label says so.
    void showLayingOut();
    // While the rest is still laid out: the view shows the printout's first
    // page (a source of that page alone); no document yet, the buttons
    // disabled, and the page label says the pages are being laid out.
    void showFirstPage(std::shared_ptr<const report::PageSource> firstPage);
    ReportPageView* view() const;

    // The page of the document on its way (its layout's), while it is still
    // laid out: the window sizes itself for it before it comes. A document
    // shown has its own page.
    void expectPage(const report::PageSetup& page) { m_expected = page; }

    // The zoom at which a whole page width shows in a view of the given width:
    // the start zoom when it fits, else the largest zoom of the list that
    // does (at least the smallest); the start zoom without a page known.
    int zoomForWidth(int viewWidth) const;
    // The width of a view that shows a whole page width at the zoom (the page,
    // the view's frame and its vertical scroll bar): of the document shown,
    // else of the page expected; 0 without either.
    int viewWidthFor(int percent) const;

    // The file Save as PDF proposes: the report's title, made a valid file
    // name, in the user's documents folder.
    QString proposedPdfPath() const;
    // The title as a file name: characters no file name may hold become "-".
    static QString fileNameFor(const QString& title);

    // Puts a control of the window at the end of the tool row (and of the
    // row's tab order).
    void addToolWidget(QWidget* widget);

    // Page Down and Page Up turn the page; true when the key was one of them.
    bool turnPageFor(QKeyEvent* event);

    // What Print and Save as PDF do after their dialogs: start printing on
    // the printer (which must last until the job ends), start writing the PDF
    // file. False when nothing was started (no document, no file name, a job
    // already running). The job ends with jobFinished: ok false when it
    // failed (the standard error box has been shown) or was cancelled, which
    // leaves no file behind.
    bool printTo(QPrinter& printer);
    bool saveAsPdf(const QString& path);
    bool jobRunning() const;
    // Stops the running job (the progress box's Cancel).
    void cancelJob();

signals:
    // The pages done of a running job.
    void jobProgress(int done, int total);
    void jobFinished(bool ok);

private:
    struct JobOutcome {
        bool ok = false;
        bool failed = false;
        long errorNumber = 0;
        QString errorDescription;
    };
    using Job = std::function<bool(const report::Progress&)>;
    bool startJob(const QString& caption, Job job);
    void jobEnded();

    void showPageState();
    void showZoom(int percent);
    void printClicked();
    void pdfClicked();

    std::unique_ptr<Ui::ReportViewerPanel> ui;
    bool m_zoomList = false;
    bool m_firstPageOnly = false; // the view shows the first page of a printout still laid out
    int m_startZoom = 100;
    std::optional<report::PageSetup> m_expected; // the page of the document on its way
    QString m_pdfName = QStringLiteral("Report");
    QFutureWatcher<JobOutcome> m_job;
    QPointer<QProgressDialog> m_progress;
    std::unique_ptr<QPrinter> m_printer;  // of the Print button's job
};
