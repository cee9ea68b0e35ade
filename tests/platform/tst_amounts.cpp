// The one reading of amount boxes: a book amount is a plain number, finite
// and below 10^13 in magnitude (paise exact in a double); NaN, infinities,
// larger numbers and other texts are refused, and sums compare in paise;
// an amount is written "0.00" as the number formatter writes its rounding.

#include "platform/Amounts.h"
#include "platform/Rounding.h"

#include <QtTest>
#include <cmath>
#include <limits>

class tst_Amounts : public QObject {
    Q_OBJECT
private slots:
    // The plain text of an amount at 0 to 8 decimals is what the number
    // formatter gives for the amount rounded half away from zero.
    void plainText_data()
    {
        QTest::addColumn<double>("value");
        const double values[] = {0.0, -0.0, 0.004, -0.004, 0.005, -0.005, 1.005, 2.675, -2.675, 12.5, 1234.1 + 2345.2,
            309.12 + 1028.18, -1337.3, 1e-7, 999.995, 9999999999999.99, -9999999999999.99, 123456789012.345,
            4503599627370.5, 1e15, -1e16};
        for (double v : values)
            QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
    }
    void plainText()
    {
        QFETCH(double, value);
        for (int decimals = 0; decimals <= 8; ++decimals) {
            double r = rounding::roundHalfAway(value, decimals);
            if (r == 0)
                r = 0;
            QCOMPARE(rounding::formatPlain(value, decimals), QString::number(r, 'f', decimals));
        }
    }
    // The grouped text is the formatter's text with a comma between each
    // three digits of the whole part.
    void groupedText_data() { plainText_data(); }
    void groupedText()
    {
        QFETCH(double, value);
        for (int decimals = 0; decimals <= 8; ++decimals) {
            double r = rounding::roundHalfAway(value, decimals);
            if (r == 0)
                r = 0;
            QString expected = QString::number(r, 'f', decimals);
            const int sign = expected.startsWith(QLatin1Char('-')) ? 1 : 0;
            const qsizetype dot = expected.indexOf(QLatin1Char('.'));
            for (qsizetype i = (dot < 0 ? expected.size() : dot) - 3; i > sign; i -= 3)
                expected.insert(i, QLatin1Char(','));
            QCOMPARE(rounding::formatGrouped(value, decimals), expected);
        }
    }
    void readAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("anySign"); // amounts::Sign::Any, else NotNegative
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "1500" << false << true << 1500.0;
        QTest::newRow("decimals, blanks around") << " 12.50 " << false << true << 12.5;
        QTest::newRow("leading point") << ".5" << false << true << 0.5;
        QTest::newRow("exponent in range") << "1.5e3" << false << true << 1500.0;
        QTest::newRow("largest") << "9999999999999.99" << false << true << 9999999999999.99;
        QTest::newRow("zero") << "0" << false << true << 0.0;
        QTest::newRow("minus zero is zero") << "-0" << false << true << 0.0;
        QTest::newRow("negative where allowed") << "-250.75" << true << true << -250.75;
        QTest::newRow("negative refused") << "-250.75" << false << false << 0.0;
        QTest::newRow("the bound") << "10000000000000" << false << false << 0.0;
        QTest::newRow("rounds up to the bound") << "9999999999999.996" << false << false << 0.0;
        QTest::newRow("negative bound") << "-10000000000000" << true << false << 0.0;
        QTest::newRow("1e20") << "1e20" << false << false << 0.0;
        QTest::newRow("twenty-one digits") << "100000000000000000000" << false << false << 0.0;
        QTest::newRow("exponent overflow") << "1e400" << true << false << 0.0;
        QTest::newRow("nan") << "nan" << true << false << 0.0;
        QTest::newRow("NaN") << "NaN" << true << false << 0.0;
        QTest::newRow("inf") << "inf" << true << false << 0.0;
        QTest::newRow("-inf") << "-inf" << true << false << 0.0;
        QTest::newRow("infinity") << "Infinity" << true << false << 0.0;
        QTest::newRow("empty") << "" << true << false << 0.0;
        QTest::newRow("lone point") << "." << true << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << true << false << 0.0;
        QTest::newRow("trailing letter") << "12A" << true << false << 0.0;
        QTest::newRow("thousands comma") << "1,500" << true << false << 0.0;
        QTest::newRow("hex") << "0x10" << true << false << 0.0;
    }
    void readAmount()
    {
        QFETCH(QString, text);
        QFETCH(bool, anySign);
        QFETCH(bool, read);
        QFETCH(double, value);
        const auto got = amounts::ReadAmount(text, anySign ? amounts::Sign::Any : amounts::Sign::NotNegative);
        QCOMPARE(got.has_value(), read);
        if (read) {
            QCOMPARE(*got, value);
            QVERIFY(!std::signbit(*got) || *got != 0);
        }
    }

    void bookAmountsAndPaise()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        for (double bad : {nan, inf, -inf, 1e13, -1e13, 1e20, 5e19, 9999999999999.996})
            QVERIFY2(!amounts::IsBookAmount(bad), qPrintable(QString::number(bad)));
        for (double good : {0.0, 0.01, -0.01, 9999999999999.99, -9999999999999.99})
            QVERIFY(amounts::IsBookAmount(good));
        // Whole paise, exact up to the bound; halves to even.
        QCOMPARE(amounts::Paise(9999999999999.99), qint64(999999999999999));
        QCOMPARE(amounts::Paise(0.1 + 0.2), qint64(30));
        QCOMPARE(amounts::Paise(2.675), qint64(268));
        QCOMPARE(amounts::Paise(2.665), qint64(266));
        QCOMPARE(amounts::Paise(-12.5), qint64(-1250));
        // Nothing out of range reads as a number of paise.
        QCOMPARE(amounts::Paise(1e20), qint64(0));
        QCOMPARE(amounts::Paise(nan), qint64(0));
    }
};

QTEST_MAIN(tst_Amounts)
#include "tst_amounts.moc"
