#pragma once
// A running case taken over in the next year ('Old Case') stands for the
// case of the year before under the same party and number, not closed: it
// holds what that case leaves unpaid of each of its installments. The books
// audit judges the two years by it, and the Old Case's save asks it of the
// year before where the company list records that year.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace takenover {

using Installments = QMap<int, qint64>; // installment number to paise

struct CaseSchedule {
    Installments asked;  // what each installment asks
    Installments unpaid; // what is left unpaid of each; one paid off is not in it
    qint64 rows = 0;     // its installment rows
};

// The case's installments in the database open on the connection, with what
// its receipts paid of each. Throws db::SqlError.
CaseSchedule scheduleOf(const QString& connection, qint64 caseId);

// Whether an Old Case asking `pending` can be the take-over of a case whose
// installments ask `asked`: each of its installments one of that case's,
// asking no more. Any other is a case of its own under the same number.
bool couldTakeOver(const Installments& asked, const Installments& pending);

// The installments where the two differ, in number order:
// "8 (left 2833.35, pending 9833.33)".
QStringList differences(const Installments& unpaid, const Installments& pending);

// The refusal of an Old Case of the party and number asking `pending`,
// saved in the company open now (CompanyDatabase), where the year it was
// carried from (as the company list records it) has a running case of that
// party and number that it takes over, and that case leaves unpaid other
// than it asks. Nothing otherwise, or when the list is not open or that
// year's file cannot be read. Throws db::SqlError on the company database.
std::optional<QString> refusalAgainstTheYearBefore(qint64 accountId, const QString& caseNo,
    const Installments& pending);

} // namespace takenover
