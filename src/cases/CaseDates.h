#pragma once
// The date rules of the case window: the first installment and expiry dates
// worked out from the commence date, the weekday beside the commence date,
// and the range a date picker needs to show a stored date.
//
// Months are calendar months: a day the target month lacks becomes its last
// day (31 January plus one month is the last day of February).

#include <QDate>
#include <QString>

namespace cases {

// The first installment: the commence date itself when one installment is
// taken in advance, else one month after it.
QDate FirstInstallmentDate(const QDate& commence, bool advance);

// The last installment: the first plus (installments - 1) months, the count
// rounded to a whole number (halves to even). An invalid date when the
// first is invalid or the result would lie outside what a date picker takes
// (years 1752 to 9999).
QDate ExpiryDate(const QDate& first, double installments);

// "(Mon)": the short weekday name between brackets, as shown beside the
// commence date.
QString WeekdayLabel(const QDate& date);

// A picker's range that also takes the date: the range itself when the date
// lies inside it (or is invalid), else widened to reach it.
struct DateRange {
    QDate minimum;
    QDate maximum;
    bool operator==(const DateRange&) const = default;
};
DateRange RangeIncluding(const DateRange& range, const QDate& date);

} // namespace cases
