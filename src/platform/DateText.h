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

// The date as "dd-MM-yyyy"; nothing for an invalid date. A year of four
// digits is written straight, without the format parser (long lists write
// many dates).
inline QString text(const QDate& date)
{
    if (!date.isValid())
        return QString();
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 1000 || y > 9999)
        return date.toString(kFormat);
    const auto digit = [](int v) { return QLatin1Char(char('0' + v)); };
    const QChar out[10] = {digit(d / 10), digit(d % 10), QLatin1Char('-'), digit(m / 10), digit(m % 10),
        QLatin1Char('-'), digit(y / 1000), digit(y / 100 % 10), digit(y / 10 % 10), digit(y % 10)};
    return QString(out, 10);
}

} // namespace dates
