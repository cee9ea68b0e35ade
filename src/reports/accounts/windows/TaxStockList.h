#pragma once
// The lists of the service tax, running stock and monthly collection windows:
// columns from a report's column table (the first hidden), rows filled in one
// call, each cell aligned as its column. The items of a year's list may be
// made on a worker (a build's pool thread) and only handed to the list on the
// GUI thread.

#include "reports/accounts/DayBookLines.h"
#include "reports/cases/windows/KeyedList.h"

#include <QList>

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace taxstocklist {

void setColumns(QTreeWidget* list, const QList<accountreports::Column>& columns);
void setRows(QTreeWidget* list, const QList<accountreports::Column>& columns, const accountreports::Rows& rows);

// The items of the rows, made on any thread; those never handed to a list are
// freed with the last copy of the pointer.
using Items = keyedlist::Items;
Items makeItems(const QList<accountreports::Column>& columns, const accountreports::Rows& rows);
// Fills the list with the items (GUI thread); they then belong to the list.
void setItems(QTreeWidget* list, const Items& items);

} // namespace taxstocklist
