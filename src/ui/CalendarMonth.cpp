/*
 * Lays a month out on a grid of 42 cells that starts on Sunday, and steps a shown month or year
 * within fixed bounds. DrawMonth places the days from the weekday of the 1st and the month's
 * length. MarkedCell searches the captions it made, so the text looked for must have DayCaption's
 * padding.
 */
#include "ui/CalendarMonth.h"

namespace calendar {

int DaysInMonth(int month, int year)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 2: return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    default: return 31;
    }
}

int FirstWeekday(int month, int year)
{
    // QDate: Monday 1 .. Sunday 7.
    return QDate(year, month, 1).dayOfWeek() % 7 + 1;
}

QString DayCaption(int day)
{
    return (day < 10 ? QStringLiteral("  ") : QStringLiteral(" ")) + QString::number(day);
}

QString MonthYearText(int month, int year, const QLocale& locale)
{
    return locale.standaloneMonthName(month, QLocale::LongFormat) + QStringLiteral("  ") + QString::number(year);
}

MonthCells DrawMonth(int month, int year, const QDate& today)
{
    MonthCells cells;
    const int first = FirstWeekday(month, year);
    const int days = DaysInMonth(month, year);
    // A 1st on Friday (first = 6) puts day 1 in cell 5 and day 31 in cell 35; the cells around
    // them stay hidden.
    for (int i = first - 1, day = 1; i < kCells && day <= days; ++i, ++day) {
        cells.captions[i] = DayCaption(day);
        cells.visible[i] = true;
    }
    // Cells count from 0 but first and the day from 1, hence the 2: first 6 and the 15th give cell
    // 19.
    if (today.month() == month && today.year() == year)
        cells.todayCell = first + today.day() - 2;
    return cells;
}

int MarkedCell(const MonthCells& cells, const QString& selectedDayText)
{
    for (int i = 0; i < kCells; ++i)
        if (cells.visible[i] && cells.captions[i] == selectedDayText)
            return i;
    return -1;
}

MonthYear StepMonth(MonthYear shown, int delta)
{
    if (delta < 0) {
        if (shown.month > 1)
            return {shown.month - 1, shown.year};
        if (shown.year <= kFirstYear)
            return shown;
        return {12, shown.year - 1};
    }
    if (shown.month < 12)
        return {shown.month + 1, shown.year};
    if (shown.year >= kLastYear)
        return shown;
    return {1, shown.year + 1};
}

MonthYear StepYear(MonthYear shown, int delta)
{
    // Only the sign of delta counts: -3 goes one year back, and 0 goes one year on.
    const int year = shown.year + (delta < 0 ? -1 : 1);
    if (year < kFirstYear || year > kLastYear)
        return shown;
    return {shown.month, year};
}

} // namespace calendar
