#pragma once
// The lists of the service tax, running stock and monthly collection windows:
// columns from a report's column table (the first hidden), rows filled in one
// call, each cell aligned as its column.

#include "reports/accounts/DayBookLines.h"

class QTreeWidget;

namespace taxstocklist {

void setColumns(QTreeWidget* list, const QList<accountreports::Column>& columns);
void setRows(QTreeWidget* list, const QList<accountreports::Column>& columns, const accountreports::Rows& rows);

} // namespace taxstocklist
