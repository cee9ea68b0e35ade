#pragma once
// Shows one page of a laid-out report at a zoom, in a scroll area. The page
// is laid out when it is shown.
//
// The page is laid out and drawn on a thread of its own (a page of small
// print is a moment's work, and the program stays live meanwhile): the page
// takes its place at once, blank, and its image fills it when drawn. A page
// or zoom asked for meanwhile makes the image of the one before unwanted.

#include "platform/report/Paginator.h"

#include <QScrollArea>
#include <atomic>
#include <memory>

class QLabel;

class ReportPageView : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);
    // A drawing still running is given up, never waited for; the document
    // is let go of on a pool thread.
    ~ReportPageView() override;

    // Shows the document from its first page; an empty pointer shows nothing.
    // The document shown before is let go of on a pool thread.
    void setDocument(std::shared_ptr<const report::PageSource> document);
    std::shared_ptr<const report::PageSource> document() const { return m_document; }

    int pageCount() const;
    int currentPage() const { return m_page; }  // from 0; -1 without pages
    // The page whose image is shown (the current page once it is drawn); -1
    // while none is.
    int shownPage() const { return m_shownPage; }
    int zoom() const { return m_zoom; }         // per cent
    // The size a page takes on the screen at the zoom; empty without a document.
    QSize pageSizeAt(int percent) const;
    // The size a page of that setup takes on the screen at the zoom.
    QSize pageSizeAt(const report::PageSetup& page, int percent) const;

public slots:
    void setCurrentPage(int page);
    void setZoom(int percent);
    void nextPage() { setCurrentPage(m_page + 1); }
    void previousPage() { setCurrentPage(m_page - 1); }
    void firstPage() { setCurrentPage(0); }
    void lastPage() { setCurrentPage(pageCount() - 1); }

signals:
    void pageChanged(int page, int pageCount);

signals:
    // The current page's image is shown.
    void pageShown(int page);

private:
    void render();
    static void releaseDocument(std::shared_ptr<const report::PageSource> document);

    QLabel* m_label;
    std::shared_ptr<const report::PageSource> m_document;
    int m_page = -1;
    int m_zoom = 100;
    int m_shownPage = -1;
    int m_shownZoom = 0;
    quint64 m_renders = 0; // the drawing wanted: an image of another is dropped
    // The same, as the drawing threads see it (0 once the view is going): a
    // drawing no longer wanted does not begin.
    std::shared_ptr<std::atomic<quint64>> m_wanted = std::make_shared<std::atomic<quint64>>(0);
};
