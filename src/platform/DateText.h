#pragma once
// The one way the program writes a date for the user: day, month and year as
// "dd-MM-yyyy", in date boxes, lists and every message.

#include <QDate>
#include <QString>

namespace dates {

inline const QString kFormat = QStringLiteral("dd-MM-yyyy");

// The date as "dd-MM-yyyy"; nothing for an invalid date.
inline QString text(const QDate& date)
{
    return date.isValid() ? date.toString(kFormat) : QString();
}

} // namespace dates
