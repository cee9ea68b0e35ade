#pragma once
// Shows one page of a laid-out report at a zoom, in a scroll area. The page
// is laid out when it is shown.

#include "platform/report/Paginator.h"

#include <QScrollArea>
#include <memory>

class QLabel;

class ReportPageView : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);

    // Shows the document from its first page; an empty pointer shows nothing.
    void setDocument(std::shared_ptr<const report::PageSource> document);
    std::shared_ptr<const report::PageSource> document() const { return m_document; }

    int pageCount() const;
    int currentPage() const { return m_page; }  // from 0; -1 without pages
    int zoom() const { return m_zoom; }         // per cent
    // The size a page takes on the screen at the zoom; empty without a document.
    QSize pageSizeAt(int percent) const;

public slots:
    void setCurrentPage(int page);
    void setZoom(int percent);
    void nextPage() { setCurrentPage(m_page + 1); }
    void previousPage() { setCurrentPage(m_page - 1); }
    void firstPage() { setCurrentPage(0); }
    void lastPage() { setCurrentPage(pageCount() - 1); }

signals:
    void pageChanged(int page, int pageCount);

private:
    void render();

    QLabel* m_label;
    std::shared_ptr<const report::PageSource> m_document;
    int m_page = -1;
    int m_zoom = 100;
};
