#pragma once
// The installment list of the receipt windows (the lv1 tree): one row per
// installment with its due date, number, id, outstanding, allocated and
// balance, the tick in the first column; the hire-charge column only in the
// windows that book hire charges.

#include "cases/ReceiptEngine.h"

#include <QList>

class QTreeWidget;

namespace receipts {

// The column widths, the hidden id column (and hire-charge column, when the
// list has one) and the right-aligned figure headers.
void SetUpInstallmentList(QTreeWidget* list);

// Writes the lines into the list, the amounts grouped ("1,234.50") as every
// list shows them; the lines' own texts stay beside them for
// InstallmentLinesShown. The rows are rewritten in place when the
// list keeps its number of lines, so the current row stays where the user
// left it. The caller guards its tick handler while this runs.
void ShowInstallmentLines(QTreeWidget* list, const QList<InstallmentLine>& lines, bool withHireCharges);

// The lines as the list now shows them, ticks included.
QList<InstallmentLine> InstallmentLinesShown(const QTreeWidget* list, bool withHireCharges);

} // namespace receipts
