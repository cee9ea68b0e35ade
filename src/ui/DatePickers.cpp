#include "ui/DatePickers.h"

#include "data/PickerDefaults.h"

#include <QDateEdit>

namespace {

void applyLimits(QDateEdit* picker, const PickerLimits& limits)
{
    if (!limits.found)
        return;
    if (limits.minimum.isValid() && limits.maximum.isValid() && limits.maximum >= limits.minimum)
        picker->setDateRange(limits.minimum, limits.maximum);
    else if (limits.minimum.isValid())
        picker->setMinimumDate(limits.minimum);
    else if (limits.maximum.isValid())
        picker->setMaximumDate(limits.maximum);
}

// The limits are those just set from the session, or, with no session, the
// ones the picker already had; the date is handed back inside them.
QDate withDefault(QDateEdit* picker, const PickerDefault& d)
{
    applyLimits(picker, d.limits);
    picker->setDisplayFormat(kPickerFormat);
    return qBound(picker->minimumDate(), d.date, picker->maximumDate());
}

} // namespace

void SetPickerToActiveSession(QDateEdit* picker)
{
    applyLimits(picker, SessionPickerLimits());
    picker->setDisplayFormat(kPickerFormat);
}

QDate SetPickerToLastVoucherDate(QDateEdit* picker)
{
    return withDefault(picker, LastVoucherDateDefault());
}

QDate SetPickerToFirstVoucherDate(QDateEdit* picker)
{
    return withDefault(picker, FirstVoucherDateDefault());
}

QDate SetPickerToLastTranDate(QDateEdit* picker)
{
    picker->setDisplayFormat(kPickerFormat);
    return qBound(picker->minimumDate(), LastTranDateDefault(), picker->maximumDate());
}

QDate SetPickerFromDateText(const QString& text, QDateEdit* picker)
{
    // The picker cannot hold a date outside its limits: such a date is refused
    // like a text that makes no date, not moved onto the nearest limit.
    const auto d = DateFromDayMonthYearText(text);
    if (d && *d >= picker->minimumDate() && *d <= picker->maximumDate())
        picker->setDate(*d);
    return picker->date();
}

void FocusDateBox(QDateEdit* picker)
{
    picker->setFocus(Qt::OtherFocusReason);
    picker->setSelectedSection(QDateTimeEdit::DaySection);
}
