#include "data/FigureFixtures.h"

#include "data/Figure.h"

#include <QtTest>

// The one set of rules every figure adds by: Null spreads, empty counts as 0.
class tst_Figure : public QObject {
    Q_OBJECT
private slots:
    void arithmetic_data();
    void arithmetic();
    void comparisons();
    void sideInWholePaise_data();
    void sideInWholePaise();
    void rounding();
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
    QTest::newRow("Null stays Null against an empty figure") << empty << null << "-" << null;
    QTest::newRow("error counts as 0 when added") << Figure(700) << empty << "+" << Figure(700);
    QTest::newRow("error counts as 0 when subtracted from") << empty << Figure(30) << "-" << Figure(-30);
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
    const Figure r = op == QLatin1String("+") ? a + b : op == QLatin1String("-") ? a - b : a * b;
    QCOMPARE(r, expected);
}

void tst_Figure::comparisons()
{
    QVERIFY(!Figure::empty().isPositive());
    QVERIFY(!Figure::null().isPositive() && !Figure::null().isNegative());
    QVERIFY(Figure(-0.01).isNegative());
    QCOMPARE(Figure(-5).abs(), Figure(5));
    QCOMPARE(Figure::null().abs(), Figure::null());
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
    QTest::newRow("3579.30 - (1234.10 + 2345.20)") << 3579.30 - (1234.10 + 2345.20) << 0;
    QTest::newRow("309.12 + 1028.18 - 1337.30") << (309.12 + 1028.18) - 1337.30 << 0;
    QTest::newRow("1337.30 - (309.12 + 1028.18)") << 1337.30 - (309.12 + 1028.18) << 0;
    QTest::newRow("a leftover below half a paisa") << 0.004 << 0;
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
    QCOMPARE(f.isPositive(), side > 0);
    QCOMPARE(f.isNegative(), side < 0);
}

void tst_Figure::rounding()
{
    QCOMPARE(Figure(0.125).rounded(), Figure(0.12));
    QCOMPARE(Figure(0.135).rounded(), Figure(0.14));
    QCOMPARE(Figure::null().rounded(), Figure::null());
}

QTEST_GUILESS_MAIN(tst_Figure)
#include "tst_figure.moc"
