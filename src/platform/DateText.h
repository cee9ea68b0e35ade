#pragma once
// The one way the program writes a date for the user: day, month and year as
// "dd-MM-yyyy", in date boxes, lists and every message.

#include <QDate>
#include <QString>

namespace dates {

inline const QString kFormat = QStringLiteral("dd-MM-yyyy");

// The dates the program takes, those a date box holds: 14-09-1752 to
// 31-12-9999. A typed or stored text outside them reads as no date.
inline const QDate kFirstDate(1752, 9, 14);
inline const QDate kLastDate(9999, 12, 31);

inline bool inRange(const QDate& date)
{
    return date.isValid() && date >= kFirstDate && date <= kLastDate;
}

// The date as "dd-MM-yyyy"; nothing for an invalid date.
inline QString text(const QDate& date)
{
    return date.isValid() ? date.toString(kFormat) : QString();
}

} // namespace dates
