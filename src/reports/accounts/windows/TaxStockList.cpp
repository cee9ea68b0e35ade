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

namespace {

// A row of the list: its texts, each cell aligned as its column. The
// alignments are the list's, shared by its rows: a year's list has tens of
// thousands, and a row that kept its own would hold a value a cell.
class RowItem : public QTreeWidgetItem {
public:
    using Alignments = std::shared_ptr<const QList<QVariant>>;
    RowItem(const QStringList& texts, Alignments alignments)
        : QTreeWidgetItem(texts), m_alignments(std::move(alignments))
    {
    }
    QVariant data(int column, int role) const override
    {
        if (role == Qt::TextAlignmentRole && column >= 0 && column < m_alignments->size())
            return m_alignments->at(column);
        return QTreeWidgetItem::data(column, role);
    }

private:
    Alignments m_alignments;
};

} // namespace

Items makeItems(const QList<accountreports::Column>& columns, const accountreports::Rows& rows)
{
    // The alignment of each column (none for the hidden first) as an item
    // set to it holds it.
    QTreeWidgetItem aligned;
    auto alignments = std::make_shared<QList<QVariant>>();
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            aligned.setTextAlignment(i, columns[i].alignment | Qt::AlignVCenter);
        alignments->append(aligned.data(i, Qt::TextAlignmentRole));
    }
    // The items are made a block at a time on several threads.
    Items items = keyedlist::newItems();
    items->resize(rows.size());
    QTreeWidgetItem** out = items->data();
    const RowItem::Alignments shared = alignments;
    constexpr qsizetype kBlock = 4096;
    const qsizetype blocks = (rows.size() + kBlock - 1) / kBlock;
    workthreads::spread(blocks, workthreads::spreadThreads(), [&](qsizetype b) {
        for (qsizetype r = b * kBlock, end = std::min(rows.size(), r + kBlock); r < end; ++r)
            out[r] = new RowItem(rows.at(r), shared);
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
