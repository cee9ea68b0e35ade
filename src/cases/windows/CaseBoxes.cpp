/*
 * Copies fields between a CaseRecord and its controls by walking lists that pair each control with
 * a pointer to a record member. ShowCaseBoxes and ReadCaseBoxes walk the same lists in opposite
 * directions, so a pair added to a list is both shown and read back. Reminder dates are not copied
 * by either; the functions here just give their pickers a starting date.
 */
#include "cases/windows/CaseBoxes.h"

#include "cases/CaseDates.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "vouchers/NumberText.h"

#include <QComboBox>

namespace cases {

namespace {

QString nameBoxText(const QWidget* box)
{
    // A combo box gives its current text, typed or chosen; a widget that is no combo box is taken
    // to be a QLineEdit, so no other kind may be put in a name pair.
    if (const auto* combo = qobject_cast<const QComboBox*>(box))
        return combo->currentText();
    return static_cast<const QLineEdit*>(box)->text();
}

void showInNameBox(QWidget* box, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(box))
        combo->setEditText(text);
    else
        static_cast<QLineEdit*>(box)->setText(text);
}

} // namespace

QList<CaseBoxes::Name> CaseNameBoxes(QWidget* article, QWidget* make, QWidget* model, QWidget* dealer,
    QWidget* insurance, QWidget* agent, QWidget* city1, QWidget* city2)
{
    using R = CaseRecord;
    return {{city1, &R::gCity1}, {city2, &R::gCity2}, {article, &R::articleName}, {make, &R::make},
        {model, &R::model}, {dealer, &R::dealerName}, {insurance, &R::insuranceCompany}, {agent, &R::agentName}};
}

void ShowCaseBoxes(const CaseBoxes& boxes, const CaseRecord& r)
{
    for (const CaseBoxes::Number& n : boxes.numbers)
        n.box->setText(vouchers::PlainNumber(r.*(n.field)));
    for (const CaseBoxes::Text& t : boxes.texts)
        t.box->setText(r.*(t.field));
    for (const CaseBoxes::Flag& f : boxes.flags)
        f.box->setChecked(r.*(f.field));
    for (const CaseBoxes::Name& n : boxes.names)
        showInNameBox(n.box, r.*(n.field));
}

void ReadCaseBoxes(const CaseBoxes& boxes, CaseRecord& r)
{
    for (const CaseBoxes::Number& n : boxes.numbers)
        r.*(n.field) = vouchers::NumericValue(n.box->text());
    for (const CaseBoxes::Text& t : boxes.texts)
        r.*(t.field) = t.box->text();
    for (const CaseBoxes::Flag& f : boxes.flags)
        r.*(f.field) = f.box->isChecked();
    for (const CaseBoxes::Name& n : boxes.names)
        r.*(n.field) = nameBoxText(n.box);
}

void ShowPickerDate(QDateEdit* picker, const QDate& date)
{
    if (!date.isValid())
        return;
    // The range is widened before the date is set, because a QDateEdit does not hold a date
    // outside its minimum and maximum.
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
    // The lambda keeps its own copy of boxes, as it runs long after this call; the copy holds
    // pointers to the same controls.
    QObject::connect(caseDate, &QDateEdit::dateChanged, caseDate,
        [boxes](const QDate& date) { ShowCaseDateInReminders(boxes, date); });
}

void SetDefaultCaseDates(QDateEdit* caseDate, const QList<QDateEdit*>& others)
{
    try {
        // The case date comes first, and a failure ends the whole run, so pickers later in the
        // list are not touched.
        ShowPickerDate(caseDate, SetPickerToLastVoucherDate(caseDate));
        for (QDateEdit* picker : others)
            ShowPickerDate(picker, SetPickerToLastTranDate(picker));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

} // namespace cases
