/*
 * Exercises the grid's free helper functions without a widget: reading numbers from loosely
 * written text, writing them back, applying display formats, wrapping words and doing colour
 * arithmetic. The first three are table-driven: a slot ending in _data fills named rows, and Qt
 * Test runs the slot of the same name once for each row. QFETCH looks columns up by name and type
 * at run time, so the two slots of a pair must agree on both. Wrapping and colours state their
 * cases inline.
 */
#include "ui/grid/GridColor.h"
#include "ui/grid/GridText.h"

#include <QtTest>

using namespace grid;

class tst_GridText : public QObject {
    Q_OBJECT
private slots:
    void rVal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("currency with group comma") << "$1,234.50" << 1234.5;
        QTest::newRow("spaces inside and around") << "  12 345 " << 12345.0;
        QTest::newRow("hex upper") << "&HFF" << 255.0;
        QTest::newRow("hex lower") << "&hff" << 255.0;
        // Four hex digits are read as a signed 16-bit number: 65535 - 65536 = -1.
        QTest::newRow("hex 16-bit is signed") << "&HFFFF" << -1.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        QTest::newRow("slash skipped") << "1/2" << 12.0;
        QTest::newRow("colon ends") << "10:30" << 10.0;
        QTest::newRow("trailing word") << "100 Rs" << 100.0;
        QTest::newRow("leading word") << "Rs. 100" << 0.0;
        QTest::newRow("true") << "True" << -1.0;
        QTest::newRow("false") << "False" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("negative") << "-5" << -5.0;
        QTest::newRow("exponent") << "1E3" << 1000.0;
        // The E is taken as an exponent with no digits behind it, so the whole text fails to 0,
        // whereas "100 Rs" still gives 100.
        QTest::newRow("E of a word is collected") << "10 EUR" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("pound sign") << QString(QChar(163)) + "20" << 20.0;
        QTest::newRow("decimal") << "12.50" << 12.5;
        QTest::newRow("two points read with commas") << "1.2.3" << 123.0;
    }
    void rVal()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(grid::rVal(text), value);
    }

    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("trailing zero dropped") << 12.50 << "12.5";
        QTest::newRow("whole") << -1.0 << "-1";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("large") << 1e16 << "1E+16";
        // The double sum is 0.30000000000000004; rounding to fifteen significant digits hides the
        // error.
        QTest::newRow("fifteen digits") << 0.1 + 0.2 << "0.3";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(grid::numberText(value), text);
    }

    void formatText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fixed decimals") << "12.5" << "0.00" << "12.50";
        // The nearest double to 2.675 lies just below it, so rounding the binary value would give
        // 2.67. The expected 2.68 needs rounding on the decimal digits.
        QTest::newRow("half away from zero") << "2.675" << "0.00" << "2.68";
        QTest::newRow("grouped") << "1234567.891" << "#,##0.00" << "1,234,567.89";
        QTest::newRow("negative") << "-3" << "0.00" << "-3.00";
        QTest::newRow("not a number") << "abc" << "0.00" << "abc";
        QTest::newRow("empty") << "" << "0.00" << "";
        QTest::newRow("optional decimals") << "5" << "0.##" << "5.";
        QTest::newRow("no format") << "x" << "" << "x";
        QTest::newRow("date") << "05-03-2024" << "dd/mm/yyyy" << "05/03/2024";
        // The section after the semicolon takes negative values and gets the magnitude, so the
        // parentheses replace the minus sign.
        QTest::newRow("two sections") << "-4" << "0.00;(0.00)" << "(4.00)";
    }
    void formatText()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        QCOMPARE(grid::formatText(text, format), shown);
    }

    void wrapText()
    {
        // Every character 7 pixels wide: 28 pixels hold one word and its space.
        auto widthOf = [](const QString& s) { return int(s.size()) * 7; };
        // "aaa " measures exactly 28 and fits, while "aaa bbb" would need 49. The -1 sets no limit
        // on lines.
        QCOMPARE(grid::wrapText("aaa bbb ccc", 28, -1, widthOf), QString("aaa\r\nbbb\r\nccc"));
        const QString two = grid::wrapText("aaa bbb ccc", 28, 2, widthOf);
        QCOMPARE(two.split("\r\n").size(), 2);
        QVERIFY(two.endsWith("..."));
        // A word longer than the width is never broken.
        QCOMPARE(grid::wrapText("abcdefghij", 20, -1, widthOf), QString("abcdefghij"));
        // Line breaks of the text become spaces.
        QCOMPARE(grid::wrapText("a\r\nb", 1000, -1, widthOf), QString("a b"));
    }

    void colours()
    {
        QCOMPARE(adjustColor(rgb(250, 100, 5), 25), rgb(255, 125, 30));
        QCOMPARE(adjustColor(rgb(250, 100, 5), -50), rgb(200, 50, 0));
        // Each channel comes out as 255 - 50, so an unresolved colour is adjusted as if it were
        // white.
        QCOMPARE(adjustColor(0x7F000000u, -50), rgb(205, 205, 205)); // does not resolve
        QCOMPARE(shiftColor(rgb(250, 10, 128), 10), rgb(255, 20, 138));
        QCOMPARE(shiftColor(rgb(250, 10, 128), -20), rgb(230, 0, 108));
        QCOMPARE(blendColors(rgb(255, 0, 100), rgb(0, 255, 100), 128), rgb(128, 127, 100));
        // The lowest byte is red, so 255 is pure red.
        QCOMPARE(colorFromNumber(grid::rVal("&H0000FF")), rgb(255, 0, 0));
        QVERIFY(translateColor(systemColor(SysWindow)) >= 0);
    }
};

QTEST_MAIN(tst_GridText)
#include "tst_gridtext.moc"
