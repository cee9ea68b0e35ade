/*
 * Checks the month grid of a calendar and the steps between months and years. Table rows give a
 * start cell and a length, which are compared with the weekday and length functions and then with
 * each cell of the drawn grid. Further slots look up today's cell and a marked day's caption in
 * such grids. The current date is passed in as an argument, so the results do not depend on the
 * day of the run.
 */
#include "ui/CalendarMonth.h"

#include <QtTest>

using namespace calendar;

class tst_CalendarMonth : public QObject {
    Q_OBJECT
private slots:
    void monthCells_data();
    void monthCells();
    void todayCell();
    void markAcrossMonthLengths();
    void steps_data();
    void steps();
    void monthYearText();
};

void tst_CalendarMonth::monthCells_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("firstCell");
    QTest::addColumn<int>("days");
    QTest::newRow("February 2024") << 2 << 2024 << 4 << 29;
    // 2000 is divisible by 400 and keeps its leap day; 2100 in the next row is divisible by 100
    // but not by 400 and has 28 days.
    QTest::newRow("February 2000") << 2 << 2000 << 2 << 29;
    QTest::newRow("February 2100") << 2 << 2100 << 1 << 28;
    // Starts on a Saturday, so its 31 days fill cells 6 to 36, the furthest a month can reach.
    QTest::newRow("August 2020") << 8 << 2020 << 6 << 31;
    QTest::newRow("February 2015") << 2 << 2015 << 0 << 28;
    QTest::newRow("January 1899") << 1 << 1899 << 0 << 31;
    QTest::newRow("December 2101") << 12 << 2101 << 4 << 31;
}

void tst_CalendarMonth::monthCells()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, firstCell);
    QFETCH(int, days);
    QCOMPARE(DaysInMonth(month, year), days);
    // Weekdays count from 1 for Sunday, cells from 0: February 2024 starts on a Thursday, weekday
    // 5, cell 4.
    QCOMPARE(FirstWeekday(month, year), firstCell + 1);
    // This date lies in none of the months in the table, so todayCell has to be -1 for each row.
    const MonthCells cells = DrawMonth(month, year, QDate(1990, 1, 1));
    for (int i = 0; i < kCells; ++i) {
        const bool inMonth = i >= firstCell && i < firstCell + days;
        QCOMPARE(cells.visible[i], inMonth);
        QCOMPARE(cells.captions[i], inMonth ? DayCaption(i - firstCell + 1) : QString());
    }
    QCOMPARE(cells.todayCell, -1);
    QCOMPARE(DayCaption(5), QStringLiteral("  5"));
    QCOMPARE(DayCaption(15), QStringLiteral(" 15"));
}

void tst_CalendarMonth::todayCell()
{
    // August 2020 starts in cell 6: the 15th is cell 20.
    QCOMPARE(DrawMonth(8, 2020, QDate(2020, 8, 15)).todayCell, 20);
    // The same day and month in another year, then the same year in another month: neither may
    // show a today cell.
    QCOMPARE(DrawMonth(8, 2021, QDate(2020, 8, 15)).todayCell, -1);
    QCOMPARE(DrawMonth(9, 2020, QDate(2020, 8, 15)).todayCell, -1);
}

void tst_CalendarMonth::markAcrossMonthLengths()
{
    // The mark is looked up by caption in each month drawn: it is lost in April, which has 30
    // days, and found again in May. May 2024 starts in cell 3, so the 31st is cell 3 + 30 = 33.
    const QString the31st = DayCaption(31);
    QCOMPARE(MarkedCell(DrawMonth(3, 2024, {}), the31st), 35); // March 2024 starts on a Friday
    QCOMPARE(MarkedCell(DrawMonth(4, 2024, {}), the31st), -1);
    QCOMPARE(MarkedCell(DrawMonth(5, 2024, {}), the31st), 33);
    QCOMPARE(MarkedCell(DrawMonth(5, 2024, {}), QStringLiteral("31")), -1); // captions compare exactly
}

void tst_CalendarMonth::steps_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("byYear");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("toMonth");
    QTest::addColumn<int>("toYear");
    QTest::newRow("December 2023 up") << 12 << 2023 << false << 1 << 1 << 2024;
    QTest::newRow("January 2024 down") << 1 << 2024 << false << -1 << 12 << 2023;
    // At either end of the range the pair comes back unchanged: the month does not wrap to 12
    // while the year stays at 1899.
    QTest::newRow("January 1899 down") << 1 << 1899 << false << -1 << 1 << 1899;
    QTest::newRow("December 2101 up") << 12 << 2101 << false << 1 << 12 << 2101;
    QTest::newRow("year 1899 down") << 5 << 1899 << true << -1 << 5 << 1899;
    QTest::newRow("year 2101 up") << 5 << 2101 << true << 1 << 5 << 2101;
    QTest::newRow("year up") << 5 << 2020 << true << 1 << 5 << 2021;
}

void tst_CalendarMonth::steps()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(bool, byYear);
    QFETCH(int, delta);
    QFETCH(int, toMonth);
    QFETCH(int, toYear);
    // The braces fill the pair by position, month before year; swapped values would still compile.
    const MonthYear got = byYear ? StepYear({month, year}, delta) : StepMonth({month, year}, delta);
    QCOMPARE(got.month, toMonth);
    QCOMPARE(got.year, toYear);
}

void tst_CalendarMonth::monthYearText()
{
    // Two spaces separate month and year. The locale is passed in, so the machine's own setting
    // plays no part.
    QCOMPARE(MonthYearText(3, 2024, QLocale(QLocale::English)), QStringLiteral("March  2024"));
    QCOMPARE(MonthYearText(3, 2024, QLocale(QLocale::German)), QStringLiteral("M\u00e4rz  2024"));
}

QTEST_MAIN(tst_CalendarMonth)
#include "tst_calendarmonth.moc"
