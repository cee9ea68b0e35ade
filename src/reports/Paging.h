#pragma once
// The page arithmetic of a paged result list: which records a page shows, the
// "Showing :" text and the page labels of the page bar (at most five page
// numbers of the block that holds the page, "<<-" before a block that is not
// the first and "->>" after it when a later page exists). The rows are those
// of the last OK, kept by the window: turning a page never runs the query
// again.

#include <QList>
#include <QString>

namespace paging {

inline const QString kPreviousBlock = QStringLiteral("<<-");
inline const QString kNextBlock = QStringLiteral("->>");

struct PageLabel {
    QString caption;
    int pageIndex = 0;    // the page (from 0) a click turns to
    bool current = false; // the page shown (drawn red)
};

struct Page {
    int index = 0;       // from 0
    int first = 0;       // position of the first row shown (from 0)
    int count = 0;       // rows shown
    int recordCount = 0;
    int pageCount = 0;
    QString results;     // "Results :" text
    QString showing;     // "Showing :" text: "0", or "first - last" numbered from 1
    QList<PageLabel> labels;
};

// Number of pages of recordCount rows (0 for none).
int PageCount(int recordCount, int pageSize);
// The page of the index: rows, texts and labels. An index past the last page
// shows no rows.
Page PageOf(int recordCount, int pageIndex, int pageSize);

} // namespace paging
