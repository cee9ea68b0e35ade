// Amounts in words: the worked table of results, the edge cases of the
// groups, and the texts outside the nine-digit frame.

#include "reports/AmountInWords.h"

#include <QtTest>

// Tests the full conversion through a table of whole texts and the word helpers directly. Qt Test
// runs the private slots in the order they are declared, and no slot here needs another to have
// run before it.
class TestAmountInWords : public QObject {
    Q_OBJECT
private slots:
    void words_data();
    void words();
    void pieces();
    void callsAreIndependent();
};

// Qt Test pairs this slot with words() by name, calls it first and then runs words() once for each
// row. The columns are fetched there by name and type, so a change to either has to be made in
// both places.
void TestAmountInWords::words_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // The worked results the printed documents rely on.
    QTest::newRow("1234.00") << "1234.00" << "ONE THOUSAND TWO HUNDRED AND THIRTY FOUR ONLY";
    // The point decides this AND: 1234.00 and 1234 are the same amount, but only the text with a
    // point gets AND before its last two digits.
    QTest::newRow("1234") << "1234" << "ONE THOUSAND TWO HUNDRED THIRTY FOUR ONLY";
    // When there are paise to say, AND moves from the last two digits to the front of PAISE.
    QTest::newRow("1234.50") << "1234.50" << "ONE THOUSAND TWO HUNDRED THIRTY FOUR AND PAISE FIFTY ONLY";
    QTest::newRow("105.00") << "105.00" << "ONE HUNDRED AND FIVE ONLY";
    QTest::newRow("110.00") << "110.00" << "ONE HUNDRED AND TEN ONLY";
    QTest::newRow("100") << "100" << "ONE HUNDRED ONLY";
    QTest::newRow("7.00") << "7.00" << "SEVEN ONLY";
    QTest::newRow("100000.00") << "100000.00" << "ONE LAKH ONLY";
    QTest::newRow("1000000.00") << "1000000.00" << "TEN LAKH ONLY";
    QTest::newRow("10000000.00") << "10000000.00" << "ONE CRORE ONLY";
    QTest::newRow("4040.40") << "4040.40" << "FOUR THOUSAND FOURTY AND PAISE FOURTY ONLY";
    // Counted from the right, the whole part splits into two digits, one digit of hundreds, then
    // pairs for thousand, lakh and crore: 12345678 reads as 1, 23, 45, 6, 78.
    QTest::newRow("12345678.90") << "12345678.90"
                                 << "ONE CRORE TWENTY THREE LAKH FOURTY FIVE THOUSAND SIX HUNDRED SEVENTY EIGHT AND "
                                    "PAISE NINETY ONLY";
    QTest::newRow("999999999.99")
        << "999999999.99"
        << "NINETY NINE CRORE NINETY NINE LAKH NINETY NINE THOUSAND NINE HUNDRED NINETY NINE AND PAISE NINETY NINE "
           "ONLY";
    // Without rupees the result starts with PAISE and a colon instead of the joining AND PAISE.
    QTest::newRow("0.50") << "0.50" << "PAISE: FIFTY ONLY";
    QTest::newRow("0.05") << "0.05" << "PAISE: FIVE ONLY";
    // A zero amount gives an empty text, not a lone ONLY, so the result alone does not tell zero
    // from refused input.
    QTest::newRow("0.00") << "0.00" << "";
    QTest::newRow("0") << "0" << "";
    QTest::newRow("point") << "." << "";
    QTest::newRow("empty") << "" << "";

    // Groups: FOURTY in every group, teens alone, zero groups silent.
    QTest::newRow("fourty in every group") << "44444444.00"
                                           << "FOUR CRORE FOURTY FOUR LAKH FOURTY FOUR THOUSAND FOUR HUNDRED AND "
                                              "FOURTY FOUR ONLY";
    QTest::newRow("teen last group") << "115.00" << "ONE HUNDRED AND FIFTEEN ONLY";
    QTest::newRow("teen groups") << "111111111.00"
                                 << "ELEVEN CRORE ELEVEN LAKH ELEVEN THOUSAND ONE HUNDRED AND ELEVEN ONLY";
    // Read as nine digits this is 00 10 00 0 05. AND still comes before FIVE although no hundreds
    // are said, because TEN LAKH stands in front of it.
    QTest::newRow("zero groups") << "1000005.00" << "TEN LAKH AND FIVE ONLY";
    QTest::newRow("hundreds alone") << "900.00" << "NINE HUNDRED ONLY";
    QTest::newRow("hundreds and five") << "905.00" << "NINE HUNDRED AND FIVE ONLY";
    QTest::newRow("paise said") << "1234.99" << "ONE THOUSAND TWO HUNDRED THIRTY FOUR AND PAISE NINETY NINE ONLY";
    QTest::newRow("paise of a receipt") << "3416.66" << "THREE THOUSAND FOUR HUNDRED SIXTEEN AND PAISE SIXTY SIX ONLY";
    QTest::newRow("teen paise") << "105.13" << "ONE HUNDRED FIVE AND PAISE THIRTEEN ONLY";
    QTest::newRow("one paisa") << "2.01" << "TWO AND PAISE ONE ONLY";
    QTest::newRow("no AND without higher words") << "45.00" << "FOURTY FIVE ONLY";
    QTest::newRow("whole text paise from rupees") << "5" << "FIVE ONLY";
    QTest::newRow("twenty") << "20.00" << "TWENTY ONLY";
    QTest::newRow("leading zeros") << "0001234.00" << "ONE THOUSAND TWO HUNDRED AND THIRTY FOUR ONLY";

    // One decimal digit is read as two; a bare point as two zeros.
    QTest::newRow("one decimal") << "1234.5" << "ONE THOUSAND TWO HUNDRED THIRTY FOUR AND PAISE FIFTY ONLY";
    QTest::newRow("one zero decimal") << "1234.0" << "ONE THOUSAND TWO HUNDRED AND THIRTY FOUR ONLY";
    QTest::newRow("trailing point") << "105." << "ONE HUNDRED AND FIVE ONLY";
    QTest::newRow("one decimal below a rupee") << "0.5" << "PAISE: FIFTY ONLY";
    QTest::newRow("no whole part") << ".05" << "PAISE: FIVE ONLY";

    // Outside the frame or not a number: the empty text.
    QTest::newRow("negative") << "-1234.00" << "";
    // The smallest amount with ten digits; 999999999.99 above is the last one that gets words.
    QTest::newRow("one milliard") << "1000000000.00" << "";
    QTest::newRow("letters") << "12a4.00" << "";
    // Separators are refused, so an amount formatted for display must be reduced to digits and a
    // point first.
    QTest::newRow("grouped") << "1,234.00" << "";
    QTest::newRow("two points") << "1.2.3" << "";
    QTest::newRow("blank text") << "   " << "";
}

void TestAmountInWords::words()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(AmountInWords(input), expected);
}

// The words of the helpers end in a space, so they can be joined without a separator; a zero gives
// neither word nor space.
void TestAmountInWords::pieces()
{
    QCOMPARE(TwoDigitsInWords(QStringLiteral("00")), QString());
    QCOMPARE(TwoDigitsInWords(QStringLiteral("07")), QStringLiteral("SEVEN "));
    QCOMPARE(TwoDigitsInWords(QStringLiteral("17")), QStringLiteral("SEVENTEEN "));
    QCOMPARE(TwoDigitsInWords(QStringLiteral("40")), QStringLiteral("FOURTY "));
    // A single character serves as both the tens and the units digit, so a caller has to pad 7 to
    // 07 to get SEVEN.
    QCOMPARE(TwoDigitsInWords(QStringLiteral("7")), QStringLiteral("SEVENTY SEVEN "));
    bool teen = false;
    QCOMPARE(TensDigitWord(QLatin1Char('1'), QLatin1Char('0'), &teen), QStringLiteral("TEN "));
    QVERIFY(teen);
    // teen is still true from the call before, so the check that follows proves that the helper
    // writes false itself and does not only set true.
    QCOMPARE(TensDigitWord(QLatin1Char('9'), QLatin1Char('0'), &teen), QStringLiteral("NINETY "));
    QVERIFY(!teen);
    QCOMPARE(UnitsDigitWord(QLatin1Char('0')), QString());
    QCOMPARE(TeenWord(QLatin1Char('9')), QStringLiteral("NINETEEN "));
}

// The order matters: paise, then rupees, then zero. Words kept from an earlier call would show up
// in a later result, and the last one must be empty.
void TestAmountInWords::callsAreIndependent()
{
    // A call that ends in paise words leaves nothing behind for the next one.
    QCOMPARE(AmountInWords(QStringLiteral("0.50")), QStringLiteral("PAISE: FIFTY ONLY"));
    QCOMPARE(AmountInWords(QStringLiteral("105.00")), QStringLiteral("ONE HUNDRED AND FIVE ONLY"));
    QCOMPARE(AmountInWords(QStringLiteral("0")), QString());
}

// This main creates no application object; the conversion works on strings alone. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestAmountInWords)
#include "tst_amountinwords.moc"
