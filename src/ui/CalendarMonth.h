#pragma once
// The month grid of the calendar window: 42 day cells in six rows of seven,
// Sunday first, as plain functions of the month, the year and today.

#include <QDate>
#include <QLocale>
#include <QString>
#include <array>

namespace calendar {

inline constexpr int kFirstYear = 1899;
inline constexpr int kLastYear = 2101;
inline constexpr int kCells = 42;

int DaysInMonth(int month, int year);
// Weekday of the 1st of the month, 1 = Sunday to 7 = Saturday.
int FirstWeekday(int month, int year);
// "  5", " 15": the caption of a day cell.
QString DayCaption(int day);
// The month's full name in the locale, two blanks, the year ("March  2024").
QString MonthYearText(int month, int year, const QLocale& locale = QLocale::system());

struct MonthCells {
    std::array<QString, kCells> captions; // empty for a hidden cell
    std::array<bool, kCells> visible{};
    int todayCell = -1;                   // the cell of today, -1 when not shown
};

MonthCells DrawMonth(int month, int year, const QDate& today);

// The visible cell whose caption equals the text exactly, or -1.
int MarkedCell(const MonthCells& cells, const QString& selectedDayText);

struct MonthYear {
    int month;
    int year;
    bool operator==(const MonthYear&) const = default;
};
// One month on or back; unchanged at January 1899 / December 2101.
MonthYear StepMonth(MonthYear shown, int delta);
// One year on or back; unchanged at the bounds.
MonthYear StepYear(MonthYear shown, int delta);

} // namespace calendar
