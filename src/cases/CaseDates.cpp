/*
 * Works out a case's first and last installment dates, a date's weekday label and a widened date
 * range; an invalid date gives an empty result or the range unchanged.
 */
#include "cases/CaseDates.h"

#include "platform/DateText.h"
#include "platform/Rounding.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace cases {


QDate FirstInstallmentDate(const QDate& commence, bool advance)
{
    if (!commence.isValid())
        return {};
    // addMonths stops at the month's end: 31 January gives 28 or 29 February.
    return advance ? commence : commence.addMonths(1);
}

QDate ExpiryDate(const QDate& first, double installments)
{
    if (!first.isValid() || !std::isfinite(installments))
        return {};
    // The first date already counts as one installment: 12 installments from 15 January end 11
    // months later, on 15 December.
    const double months = rounding::roundHalfEven(installments - 1, 0);
    // More months than the pickers' whole range can never give a date they take.
    if (std::fabs(months) > 12.0 * 10000)
        return {};
    const QDate d = first.addMonths(static_cast<int>(months));
    if (!dates::inRange(d))
        return {};
    return d;
}

QString WeekdayLabel(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("(") + QLocale::system().toString(date, QStringLiteral("ddd")) + QStringLiteral(")");
}

DateRange RangeIncluding(const DateRange& range, const QDate& date)
{
    if (!date.isValid())
        return range;
    return {std::min(range.minimum, date), std::max(range.maximum, date)};
}

} // namespace cases
