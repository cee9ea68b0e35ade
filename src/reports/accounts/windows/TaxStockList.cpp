#include "reports/accounts/windows/TaxStockList.h"

#include "reports/cases/windows/KeyedList.h"

#include <QTreeWidget>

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
    QList<QVariant> alignments;
    alignments.reserve(columns.size());
    alignments << QVariant(); // the key
    for (int i = 1; i < columns.size(); ++i)
        alignments << QVariant::fromValue(columns[i].alignment | Qt::AlignVCenter);
    return keyedlist::makeItems(rows, [&alignments](const QStringList& r) { return keyedlist::newLine(r, alignments); });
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
