/*
 * These checks pin down how a Figure adds, multiplies, compares and rounds, and how stored dates
 * are read and shown. A slot ending in _data fills a table, and Qt Test then runs the slot of the
 * same name without that ending once per row, fetching the cells by column name. Rows share no
 * state, so they can be added or reordered freely. The date rows hold only input: their expected
 * results come from Qt's own parser at run time.
 */
#include "data/FigureFixtures.h"

#include "data/Figure.h"
#include "data/FigureSupport.h"
#include "platform/DateText.h"

#include <QtTest>

// The one set of rules every figure adds by: Null spreads, empty counts as 0;
// and the stored dates they read, read and written as the date parser does.
class tst_Figure : public QObject {
    Q_OBJECT
private slots:
    void arithmetic_data();
    void arithmetic();
    void comparisons();
    void sideInWholePaise_data();
    void sideInWholePaise();
    void equalInWholePaise_data();
    void equalInWholePaise();
    void rounding();
    void storedDates_data();
    void storedDates();
};

void tst_Figure::arithmetic_data()
{
    QTest::addColumn<Figure>("a");
    QTest::addColumn<Figure>("b");
    QTest::addColumn<QString>("op");
    QTest::addColumn<Figure>("expected");

    const Figure null = Figure::null();
    const Figure empty = Figure::empty();
    QTest::newRow("amounts add") << Figure(500) << Figure(-200) << "+" << Figure(300);
    QTest::newRow("Null row makes the total Null") << Figure(500) << null << "+" << null;
    QTest::newRow("Null stays Null through subtraction") << null << Figure(10) << "-" << null;
    // Null wins over empty: the empty side would count as 0, but one Null operand is enough to
    // make the result Null.
    QTest::newRow("Null stays Null against an empty figure") << empty << null << "-" << null;
    QTest::newRow("error counts as 0 when added") << Figure(700) << empty << "+" << Figure(700);
    QTest::newRow("error counts as 0 when subtracted from") << empty << Figure(30) << "-" << Figure(-30);
    // The result has to be a real 0 and not another empty figure; the two compare as different, so
    // this row tells them apart.
    QTest::newRow("two empty sides give 0") << empty << empty << "-" << Figure(0);
    QTest::newRow("empty times an amount is 0") << empty << Figure(12) << "*" << Figure(0);
    QTest::newRow("Null times an amount is Null") << Figure(12) << null << "*" << null;
    QTest::newRow("amounts multiply") << Figure(16) << Figure(105) << "*" << Figure(1680);
}

void tst_Figure::arithmetic()
{
    QFETCH(Figure, a);
    QFETCH(Figure, b);
    QFETCH(QString, op);
    QFETCH(Figure, expected);
    // An operator text other than "+" or "-" is taken as multiplication, so a row for a new
    // operator needs a branch here first.
    const Figure r = op == QLatin1String("+") ? a + b : op == QLatin1String("-") ? a - b : a * b;
    // This relies on Figure's own equality: Null must equal Null for the Null rows to pass, and
    // amounts are compared in whole paise.
    QCOMPARE(r, expected);
}

void tst_Figure::comparisons()
{
    QVERIFY(!Figure::empty().isPositive());
    QVERIFY(!Figure::null().isPositive() && !Figure::null().isNegative());
    QVERIFY(Figure(-0.01).isNegative());
    QCOMPARE(Figure(-5).abs(), Figure(5));
    QCOMPARE(Figure::null().abs(), Figure::null());
    // An empty figure reads as 0.0 through value() and is still not equal to Figure(0), so the
    // number alone cannot tell an error from a zero.
    QVERIFY(Figure::empty() != Figure(0));
    QCOMPARE(Figure::empty().value(), 0.0);
    QVERIFY(!Figure::null().toVariant().isValid());
}

void tst_Figure::sideInWholePaise_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("side");
    // Settled balances whose sums are inexact in binary are neither side.
    QTest::newRow("1234.10 + 2345.20 - 3579.30") << (1234.10 + 2345.20) - 3579.30 << 0;
    // Swapping the operands only turns the sign of the tiny leftover, so a plain test against 0
    // would call one order positive and the other negative.
    QTest::newRow("3579.30 - (1234.10 + 2345.20)") << 3579.30 - (1234.10 + 2345.20) << 0;
    QTest::newRow("309.12 + 1028.18 - 1337.30") << (309.12 + 1028.18) - 1337.30 << 0;
    QTest::newRow("1337.30 - (309.12 + 1028.18)") << 1337.30 - (309.12 + 1028.18) << 0;
    QTest::newRow("a leftover below half a paisa") << 0.004 << 0;
    // -0.005 is -0.5 paise, which half-even rounding takes to 0; 0.006 is 0.6 paise and becomes 1.
    QTest::newRow("half a paisa goes to the even 0") << -0.005 << 0;
    QTest::newRow("one paisa owed") << 0.01 << 1;
    QTest::newRow("one paisa in advance") << -0.01 << -1;
    QTest::newRow("above half a paisa") << 0.006 << 1;
}

void tst_Figure::sideInWholePaise()
{
    QFETCH(double, amount);
    QFETCH(int, side);
    const Figure f(amount);
    // Both signs are checked in each row, so side 0 demands that the figure is neither positive
    // nor negative.
    QCOMPARE(f.isPositive(), side > 0);
    QCOMPARE(f.isNegative(), side < 0);
}

void tst_Figure::equalInWholePaise_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("1234.10 + 2345.20 and 3579.30") << 1234.10 + 2345.20 << 3579.30 << true;
    QTest::newRow("a leftover below half a paisa") << 0.004 << 0.0 << true;
    QTest::newRow("one paisa apart") << 0.01 << 0.0 << false;
    QTest::newRow("one paisa apart at 10^10") << 1e10 << 1e10 + 0.01 << false;
    // A tolerance of one part in 10^9 would be 10 at this size and would swallow the 9.99.
    QTest::newRow("9.99 apart at 10^10") << 1e10 << 1e10 + 9.99 << false;
    // Doubles near 10^13 lie about 0.002 apart, so a difference of one paisa can still be
    // represented.
    QTest::newRow("one paisa apart near the limit") << 9999999999999.98 << 9999999999999.99 << false;
    // Clamping large amounts to one common limit would make these two equal.
    QTest::newRow("beyond the limit, apart") << 2e13 << 3e13 << false;
    QTest::newRow("beyond the limit, the same") << 2e13 << 2e13 << true;
}

void tst_Figure::equalInWholePaise()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(bool, equal);
    QCOMPARE(Figure(a) == Figure(b), equal);
    QCOMPARE(Figure(b) != Figure(a), !equal);
}

void tst_Figure::rounding()
{
    // 12.5 goes to the even 12, where rounding halves up would give 13; 13.5 goes to 14 under
    // either rule.
    QCOMPARE(Figure(0.125).rounded().value(), 0.12);
    QCOMPARE(Figure(0.135).rounded().value(), 0.14);
    QCOMPARE(Figure::null().rounded(), Figure::null());
}

// A stored date is read, and a date written, as Qt's parser and formatter
// with the stored and the shown format do it, on the quick path and off it.
void tst_Figure::storedDates_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << "2025-01-05";
    QTest::newRow("leap day") << "2024-02-29";
    QTest::newRow("no such day") << "2025-02-30";
    QTest::newRow("no such month") << "2025-13-01";
    QTest::newRow("three-digit year") << "0999-12-31";
    QTest::newRow("with a time") << "2025-01-05 10:30:00";
    QTest::newRow("short parts") << "2025-1-5";
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abcd-ef-gh";
    // QChar::isDigit() accepts these full-width digits, so a digit check built on it need not
    // agree with the date parser.
    QTest::newRow("wide digits") << QString::fromUtf8("\uff12\uff10\uff12\uff15-01-05");
}

void tst_Figure::storedDates()
{
    QFETCH(QString, stored);
    // Ten characters cover the date, so "2025-01-05 10:30:00" is expected to read as 2025-01-05
    // with its time dropped.
    const QDate parsed = QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate read = figures::dateFromSql(stored);
    QCOMPARE(read.isValid(), parsed.isValid());
    if (parsed.isValid())
        QCOMPARE(read, parsed);
    // 2025-01-05 is shown as "05-01-2025", and an invalid date as empty text.
    QCOMPARE(dates::text(read), read.isValid() ? read.toString(QStringLiteral("dd-MM-yyyy")) : QString());
}

QTEST_GUILESS_MAIN(tst_Figure)
#include "tst_figure.moc"
