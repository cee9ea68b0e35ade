#pragma once
// The page bar of a paged result list: a caption ("Watch Window No. :",
// "Page No."), the clickable page labels of paging::PageOf, and the lines
// "Results :" and "Showing :". A click on a label asks for its page; the
// window fills the list from the rows it kept and shows the new page here.
// While a clicked page is built the bar shows the busy pointer.

#include "reports/Paging.h"

#include <QFrame>
#include <QList>

class QHBoxLayout;
class QLabel;

class PageBar : public QFrame {
    Q_OBJECT
public:
    explicit PageBar(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    // Shows the page's labels and counts.
    void showPage(const paging::Page& page);
    // No counts and no page labels (the window before its first OK): the
    // lines "Results :" and "Showing :" are hidden until a page is shown.
    void clearPages();

    // The page labels, left to right (T_Page), and the two counts.
    QList<QLabel*> pageLabels() const { return m_labels; }
    QStringList pageCaptions() const;
    QString results() const;
    QString showing() const;
    // The label with the caption; nullptr when none shows it.
    QLabel* pageLabel(const QString& caption) const;

signals:
    void pageRequested(int pageIndex);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCounts(bool on);

    QLabel* m_caption;
    QLabel* m_resultsCaption;
    QLabel* m_showingCaption;
    QHBoxLayout* m_pages;
    QLabel* m_results;
    QLabel* m_showing;
    QList<QLabel*> m_labels;
    QList<int> m_targets;
};
