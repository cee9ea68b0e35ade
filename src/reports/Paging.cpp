/*
 * Computes a page's row range, texts and labels from the record count, page index and page size
 * alone, keeping no state between calls.
 */
#include "reports/Paging.h"

#include <algorithm>

namespace paging {

int PageCount(int recordCount, int pageSize)
{
    if (recordCount <= 0 || pageSize <= 0)
        return 0;
    // Rounds up: 21 rows at 10 a page give 30 / 10 = 3.
    return (recordCount + pageSize - 1) / pageSize;
}

Page PageOf(int recordCount, int pageIndex, int pageSize)
{
    Page p;
    p.index = std::max(0, pageIndex);
    p.recordCount = std::max(0, recordCount);
    p.pageCount = PageCount(p.recordCount, pageSize);
    p.first = p.index * pageSize;
    // Past the last page the difference is negative and becomes 0.
    p.count = std::clamp(p.recordCount - p.first, 0, pageSize);
    p.results = QString::number(p.recordCount);
    if (p.recordCount < 1)
        p.showing = QStringLiteral("0");
    else
        p.showing = QStringLiteral("%1 - %2").arg(p.first + 1).arg(std::min(p.first + pageSize, p.recordCount));

    // The block of five page numbers that holds the page.
    int block = 1;
    for (int k = 1; k <= p.pageCount; k += 5) {
        if (k <= p.index + 1 && p.index + 1 <= k + 4) {
            block = k;
            break;
        }
    }
    // Targets count from 0, block from 1: with 12 pages and index 6, block is 6, so "<<-" turns to
    // index 4 (page 5) and "->>" to index 10 (page 11).
    if (block > 1)
        p.labels.append({kPreviousBlock, block - 2, false});
    int made = 0;
    for (int i = block; i <= p.pageCount; ++i) {
        if (made == 5) {
            p.labels.append({kNextBlock, block + 4, false});
            break;
        }
        p.labels.append({QString::number(i), i - 1, i == p.index + 1});
        ++made;
    }
    return p;
}

} // namespace paging
