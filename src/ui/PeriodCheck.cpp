/*
 * Tests two date boxes for a reversed period, silently or with a refusal message.
 */
#include "ui/PeriodCheck.h"

#include "platform/MessageBox.h"
#include "ui/DatePickers.h"

#include <QDateEdit>

bool PeriodOrdered(const QDateEdit* from, const QDateEdit* to)
{
    return !from || !to || from->date() <= to->date();
}

bool PeriodInOrder(QDateEdit* from, QDateEdit* to)
{
    if (PeriodOrdered(from, to))
        return true;
    msg::show(kPeriodOrderText, msg::Buttons::Ok, msg::Icon::Critical, kPeriodOrderTitle);
    // Both boxes exist here, as PeriodOrdered passes a missing one.
    FocusDateBox(from);
    return false;
}
