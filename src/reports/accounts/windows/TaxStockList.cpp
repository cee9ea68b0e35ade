/*
 * Turns a report's column table and rows into a tree list whose column 0 is a hidden key. The
 * items are built apart from any widget, so that part may run on a worker; handing them to the
 * list is a separate step, and setRows does both in one call. The column table given to setColumns
 * and makeItems has to be the same, or cells and headers would be aligned differently.
 */
#include "reports/accounts/windows/TaxStockList.h"

#include "reports/cases/windows/KeyedList.h"

#include "platform/WorkThreads.h"

#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace taxstocklist {

void setColumns(QTreeWidget* list, const QList<accountreports::Column>& columns)
{
    QStringList captions;
    for (const accountreports::Column& c : columns)
        captions << c.caption;
    keyedlist::prepare(list, captions);
    for (int i = 1; i < columns.size(); ++i) {
        list->setColumnWidth(i, keyedlist::pixels(columns[i].twips));
        list->headerItem()->setTextAlignment(i, columns[i].alignment | Qt::AlignVCenter);
    }
}

Items makeItems(const QList<accountreports::Column>& columns, const accountreports::Rows& rows)
{
    // The alignment of each column after the hidden key, shared by the rows.
    QList<Qt::Alignment> alignments;
    alignments.reserve(columns.size());
    for (int i = 1; i < columns.size(); ++i)
        alignments << (columns[i].alignment | Qt::AlignVCenter);
    // The items are made a block at a time on several threads.
    Items items = keyedlist::newItems();
    items->resize(rows.size());
    QTreeWidgetItem** out = items->data();
    constexpr qsizetype kBlock = 4096;
    // Rounds up so that a last, partial block is not lost: 10000 rows give (10000 + 4095) / 4096 =
    // 3 blocks, the third covering rows 8192 to 9999.
    const qsizetype blocks = (rows.size() + kBlock - 1) / kBlock;
    workthreads::spread(blocks, workthreads::spreadThreads(), [&](qsizetype b) {
        for (qsizetype r = b * kBlock, end = std::min(rows.size(), r + kBlock); r < end; ++r)
            out[r] = keyedlist::makeLine(rows.at(r), alignments);
    });
    keyedlist::countLinesMade(rows.size());
    return items;
}

void setItems(QTreeWidget* list, const Items& items)
{
    keyedlist::fill(list, items);
}

void setRows(QTreeWidget* list, const QList<accountreports::Column>& columns, const accountreports::Rows& rows)
{
    setItems(list, makeItems(columns, rows));
}

} // namespace taxstocklist
