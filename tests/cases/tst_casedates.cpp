// The case window's date rules: first installment and expiry from the
// commence date, the weekday label and the range a stored date needs.

#include "cases/CaseDates.h"

#include <QLocale>
#include <QtTest>

using namespace cases;

// Qt Test runs each private slot as its own test, and installmentDates runs once per row that
// installmentDates_data supplies. The tests call free functions with plain dates and keep no state
// between them, so their order does not matter. The first installment date feeds the expiry
// calculation, and an invalid date has to pass through as invalid.
class TestCaseDates : public QObject {
    Q_OBJECT
private slots:
    void installmentDates_data();
    void installmentDates();
    void expiryOutsideThePickers();
    void weekdayLabel();
    void rangeIncluding();
};

// Expiry is the first date plus the installment count less one, in months: 15 April 2025 with 12
// gives 11 months on, 15 March 2026.
void TestCaseDates::installmentDates_data()
{
    QTest::addColumn<QDate>("commence");
    QTest::addColumn<bool>("advance");
    QTest::addColumn<double>("installments");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("expiry");
    QTest::newRow("12 without advance") << QDate(2025, 3, 15) << false << 12.0 << QDate(2025, 4, 15)
                                        << QDate(2026, 3, 15);
    QTest::newRow("12 with advance") << QDate(2025, 3, 15) << true << 12.0 << QDate(2025, 3, 15)
                                     << QDate(2026, 2, 15);
    QTest::newRow("31 January: last day of February") << QDate(2025, 1, 31) << false << 1.0 << QDate(2025, 2, 28)
                                                      << QDate(2025, 2, 28);
    // The day cut to 29 in February carries on, so the expiry is 29 March and not the 31st.
    QTest::newRow("leap February") << QDate(2024, 1, 31) << false << 2.0 << QDate(2024, 2, 29) << QDate(2024, 3, 29);
    QTest::newRow("no installments: a month before the first")
        << QDate(2025, 5, 5) << true << 0.0 << QDate(2025, 5, 5) << QDate(2025, 4, 5);
    // One is taken off before rounding: 2.5 - 1 = 1.5 rounds to 2, so 5 May becomes 5 July.
    // Rounding 2.5 to even first would give 5 June.
    QTest::newRow("a half rounds to even") << QDate(2025, 5, 5) << true << 2.5 << QDate(2025, 5, 5)
                                           << QDate(2025, 7, 5);
}

void TestCaseDates::installmentDates()
{
    QFETCH(QDate, commence);
    QFETCH(bool, advance);
    QFETCH(double, installments);
    const QDate first = FirstInstallmentDate(commence, advance);
    QTEST(first, "first");
    QTEST(ExpiryDate(first, installments), "expiry");
}

void TestCaseDates::expiryOutsideThePickers()
{
    QVERIFY(!ExpiryDate(QDate(2025, 1, 1), 1e9).isValid());
    // Eleven months after June 9999 falls in the year 10000, which has to come back invalid.
    QVERIFY(!ExpiryDate(QDate(9999, 6, 1), 12).isValid());
    QVERIFY(!ExpiryDate(QDate(), 12).isValid());
    QVERIFY(!FirstInstallmentDate(QDate(), false).isValid());
}

void TestCaseDates::weekdayLabel()
{
    const QDate d(2025, 5, 5);
    // The expected label uses the system locale too, so the test holds in any language.
    QCOMPARE(WeekdayLabel(d), QStringLiteral("(") + QLocale::system().toString(d, QStringLiteral("ddd")) + ")");
    QCOMPARE(WeekdayLabel(QDate()), QString());
}

void TestCaseDates::rangeIncluding()
{
    const DateRange session{QDate(2024, 4, 1), QDate(2025, 3, 31)};
    QCOMPARE(RangeIncluding(session, QDate(2024, 6, 1)), session);
    // A date outside the range moves only the end it passes. The other end stays.
    QCOMPARE(RangeIncluding(session, QDate(2023, 5, 2)), (DateRange{QDate(2023, 5, 2), QDate(2025, 3, 31)}));
    QCOMPARE(RangeIncluding(session, QDate(2026, 1, 1)), (DateRange{QDate(2024, 4, 1), QDate(2026, 1, 1)}));
    QCOMPARE(RangeIncluding(session, QDate()), session);
}

QTEST_GUILESS_MAIN(TestCaseDates)
#include "tst_casedates.moc"
