#pragma once
// The running statement of a case for the earlier receipt windows: every
// installment of the schedule (a "Due" line) and every installment receipt
// of the case (a "Receipt" line), merged by date through the sort table
// Printing2, with the balance after each line.
//
// Lines of one date follow their number alone (installment number or
// receipt number), whatever their kind.

#include "cases/ReceiptEngine.h"

#include <QList>
#include <QString>

namespace receipts {

struct ReceiptHistory {
    // One line per Printing2 row, unticked: dueDate the date "dd-MM-yyyy",
    // installmentNo "Due" or "Receipt", installmentId the number,
    // outstanding the due "0.00" (empty on a receipt), allocated the receipt
    // "0.00" (empty on a due), balance the running balance "0.00 Dr."/" Cr.".
    QList<InstallmentLine> lines;
    QString totalDues = QStringLiteral("0.00");
    QString totalReceipts = QStringLiteral("0.00");
    // The absolute closing balance "0.00" and the side of the last line
    // ("0.00" alone when there is no line).
    QString closingBalance = QStringLiteral("0.00");
};

// Writes the case's dues and receipts into Printing2 (emptied first) in one
// transaction and reads them back by date and number. Throws db::SqlError.
ReceiptHistory BuildReceiptHistory(qint64 caseId);

} // namespace receipts
