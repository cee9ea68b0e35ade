#include "cases/windows/CaseBoxes.h"

#include "cases/CaseDates.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "vouchers/NumberText.h"

namespace cases {

void ShowCaseBoxes(const CaseBoxes& boxes, const CaseRecord& r)
{
    for (const CaseBoxes::Number& n : boxes.numbers)
        n.box->setText(vouchers::PlainNumber(r.*(n.field)));
    for (const CaseBoxes::Text& t : boxes.texts)
        t.box->setText(r.*(t.field));
    for (const CaseBoxes::Flag& f : boxes.flags)
        f.box->setChecked(r.*(f.field));
}

void ReadCaseBoxes(const CaseBoxes& boxes, CaseRecord& r)
{
    for (const CaseBoxes::Number& n : boxes.numbers)
        r.*(n.field) = vouchers::NumericValue(n.box->text());
    for (const CaseBoxes::Text& t : boxes.texts)
        r.*(t.field) = t.box->text();
    for (const CaseBoxes::Flag& f : boxes.flags)
        r.*(f.field) = f.box->isChecked();
}

void ShowPickerDate(QDateEdit* picker, const QDate& date)
{
    if (!date.isValid())
        return;
    const DateRange range = RangeIncluding({picker->minimumDate(), picker->maximumDate()}, date);
    picker->setDateRange(range.minimum, range.maximum);
    picker->setDate(date);
}

void ShowCaseDateInReminders(const CaseBoxes& boxes, const QDate& date)
{
    for (const CaseBoxes::Reminder& b : boxes.reminders)
        if (!b.box->isChecked())
            ShowPickerDate(b.picker, date);
}

void RemindersFollowCaseDate(const CaseBoxes& boxes, QDateEdit* caseDate)
{
    QObject::connect(caseDate, &QDateEdit::dateChanged, caseDate,
        [boxes](const QDate& date) { ShowCaseDateInReminders(boxes, date); });
}

void SetDefaultCaseDates(QDateEdit* caseDate, const QList<QDateEdit*>& others)
{
    try {
        ShowPickerDate(caseDate, SetPickerToLastVoucherDate(caseDate));
        for (QDateEdit* picker : others)
            ShowPickerDate(picker, SetPickerToLastTranDate(picker));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

} // namespace cases
