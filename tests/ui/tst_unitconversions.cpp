/*
 * Exercises the unit conversions, the reading and writing of box text, the summary texts and the
 * start of an external currency program, as a Qt Test executable. Most checks type text into one
 * unit through ConvertFromBox, which fills a BoxValues array indexed by unit, and then compare
 * what ValueText makes of the entries. The expected results show values held as whole
 * ten-thousandths in a qint64, so four decimals is the finest step. Each test function builds its
 * own values, so none depends on another having run.
 */
#include "common/TestSupport.h"
#include "ui/CurrencyProgram.h"
#include "ui/UnitConversions.h"

#include <QtTest>

using namespace conversions;

namespace {
// Fixed so that the comma groups and the point marks decimals whatever locale the machine running
// the tests uses.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Searches the units by exact, case-sensitive name, so table rows can name them as text. A
// misspelt name gives nullopt, which examples() turns into a failure instead of indexing the array
// with a wrong unit.
std::optional<Unit> unitNamed(const QString& name)
{
    for (int u = 0; u < UnitCount; ++u)
        if (UnitName(Unit(u)) == name)
            return Unit(u);
    return std::nullopt;
}
} // namespace

// Qt Test calls the private slots in order of declaration. A slot whose name ends in _data fills
// the table for the slot without that ending, which then runs once per row, so the two names must
// stay paired.
class tst_UnitConversions : public QObject {
    Q_OBJECT
private slots:
    void examples_data();
    void examples();
    void failureKeepsWhatWasStored();
    void readingAndWriting_data();
    void readingAndWriting();
    void summaries();
    void currencyProgram();
};

// Each row types one text into one unit and lists the results to check. Units left out of the list
// are not compared, so a row may be partial. Blanks separate the pairs, and the numbers are
// written without grouping, as ValueText gives them.
void tst_UnitConversions::examples_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // "Unit=text Unit=text ..."

    QTest::newRow("1 metre") << "Metre" << "1"
                             << "Milli=1000 Centi=100 Kilo=0.001 Inch=39.3701 Feet=3.2808 Yard=1.0936 Mile=0.0006 Metre=1";
    QTest::newRow("1 mile") << "Mile" << "1"
                            << "Inch=63360 Feet=5280 Yard=1760 Milli=1609344 Centi=160934.4 Metre=1609.344 Kilo=1.6093";
    QTest::newRow("1609.344 metres are 1 mile") << "Metre" << "1609.344"
                                                << "Mile=1 Kilo=1.6093 Yard=1760 Feet=5280 Inch=63360 Milli=1609344";
    QTest::newRow("1.609344 kilometres are 1 mile") << "Kilo" << "1.609344" << "Kilo=1.6093 Mile=1";
    QTest::newRow("1 foot") << "Feet" << "1" << "Metre=0.3048 Milli=304.8 Centi=30.48 Inch=12";
    QTest::newRow("1 pound") << "Pound" << "1" << "Kilos=0.4536 Gram=453.5924 Ounce=16 Tonne=0.0005";
    QTest::newRow("100 kilograms") << "Kilos" << "100" << "Pound=220.4623 Ounce=3527.3962 Stone=15.7473";
    // One millimetre is about 0.0000006 miles, less than half of the smallest step 0.0001, so it
    // shows as 0.
    QTest::newRow("1 millimetre") << "Milli" << "1" << "Mile=0 Kilo=0";
    QTest::newRow("100 C") << "Centig" << "100" << "Faren=212";
    QTest::newRow("212 F") << "Faren" << "212" << "Centig=100";
    QTest::newRow("37 C") << "Centig" << "37" << "Faren=98.6";
    QTest::newRow("98.6 F") << "Faren" << "98.6" << "Centig=37";
    QTest::newRow("-40 C") << "Centig" << "-40" << "Faren=-40";
    QTest::newRow("-40 F") << "Faren" << "-40" << "Centig=-40";
    // The offset comes off before scaling: (0 - 32) * 5 / 9 = -17.7778.
    QTest::newRow("0 F") << "Faren" << "0" << "Centig=-17.7778";
    // A year is 365 days with no leap days, and a month is a twelfth of that, which gives the
    // 30.4167 days two rows down.
    QTest::newRow("1 year") << "Years" << "1" << "Secs=31536000 Mins=525600 Hours=8760 Days=365 Months=12";
    QTest::newRow("1 day") << "Days" << "1" << "Months=0.0329 Years=0.0027";
    QTest::newRow("1 month") << "Months" << "1" << "Days=30.4167";
    // The most whole years whose seconds still fit: 29,247,120 * 31,536,000 = 922,337,176,320,000,
    // just under the limit of 922,337,203,685,477.5807.
    QTest::newRow("29,247,120 years") << "Years" << "29,247,120" << "Secs=922337176320000 Years=29247120";
    QTest::newRow("1000 grams") << "Gram" << "1000" << "Kilos=1 Tonne=0.001 Ounce=35.274 Pound=2.2046 Stone=0.1575 Ton=0.001";
    QTest::newRow("1 stone") << "Stone" << "1"
                             << "Ounce=224 Pound=14 Ton=0.0062 Gram=6350.2932 Kilos=6.3503 Tonne=0.0064";
    QTest::newRow("1 ton") << "Ton" << "1" << "Pound=2240 Stone=160 Kilos=1016.0469 Tonne=1.016";
    QTest::newRow("1 gallon") << "Gallon" << "1" << "Millil=4546.09 Letre=4.5461 Pint=8 Quart=4";
    QTest::newRow("1 pint") << "Pint" << "1" << "Quart=0.5 Gallon=0.125";
    QTest::newRow("1 hectare") << "SHectare" << "1"
                               << "Scenti=100000000 SMetre=10000 SKilo=0.01 SInch=15500031.0001 Sfeet=107639.1042 "
                                  "Smile=0.0039 Sacre=2.4711";
    // The figures agree with each other: 5280 * 5280 = 27,878,400 square feet, which is also 640
    // acres of 43,560.
    QTest::newRow("1 square mile") << "Smile" << "1"
                                   << "Sacre=640 SHectare=258.9988 SKilo=2.59 SMetre=2589988.1103 SInch=4014489600 "
                                      "Sfeet=27878400";
    QTest::newRow("1 acre") << "Sacre" << "1"
                            << "SInch=6272640 Sfeet=43560 Scenti=40468564.224 SMetre=4046.8564 SHectare=0.4047 "
                               "Smile=0.0016";
    QTest::newRow("1.50 comes back 1.5") << "Inch" << "1.50" << "Inch=1.5 Feet=0.125";
    // The typed amount lies exactly between two steps and goes to the even one, so the box itself
    // shows 1000.
    QTest::newRow("millilitres to quarts from the text") << "Millil" << "1000.00005" << "Millil=1000 Quart=0.8799";
}

void tst_UnitConversions::examples()
{
    QFETCH(QString, from);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // Starts at zero, which the last loop relies on to see that units of other kinds were not
    // written.
    BoxValues values{};
    const auto unit = unitNamed(from);
    QVERIFY(unit);
    QVERIFY(ConvertFromBox(values, *unit, typed, kEnglish));
    for (const QString& pair : expected.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList p = pair.split(QLatin1Char('='));
        const auto target = unitNamed(p[0]);
        QVERIFY2(target, qPrintable(p[0]));
        // The unit name is joined to both sides so that a mismatch reports which unit of the row
        // was wrong.
        QCOMPARE(p[0] + QLatin1Char('=') + ValueText(values[*target], kEnglish), pair);
    }
    // Other kinds are untouched.
    for (int u = 0; u < UnitCount; ++u)
        if (KindOf(Unit(u)) != KindOf(*unit))
            QCOMPARE(values[u], 0);
}

// Separates two kinds of failure: a readable number whose conversions overflow still stores the
// typed unit, while text that can't be read stores nothing, not even for its own unit.
void tst_UnitConversions::failureKeepsWhatWasStored()
{
    BoxValues values{};
    // Gives the time units nonzero values first, so that keeping the old values can be told apart
    // from resetting them to zero.
    QVERIFY(ConvertFromBox(values, Days, QStringLiteral("2"), kEnglish));
    const BoxValues before = values;
    // 29,247,121 years in seconds is past the range: the years value is stored,
    // the others keep their old values.
    QVERIFY(!ConvertFromBox(values, Years, QStringLiteral("29,247,121"), kEnglish));
    QCOMPARE(ValueText(values[Years], kEnglish), QStringLiteral("29247121"));
    for (Unit u : {Secs, Mins, Hours, Days, Months})
        QCOMPARE(values[u], before[u]);
    // An empty or unreadable box changes nothing.
    const BoxValues after = values;
    QVERIFY(!ConvertFromBox(values, Metre, QString(), kEnglish));
    QVERIFY(!ConvertFromBox(values, Metre, QStringLiteral("abc"), kEnglish));
    QCOMPARE(values, after);
    // The two failure texts name the same temperature, since 0 Centig converts to 32 Faren.
    QCOMPARE(FailureText(Faren), QStringLiteral("32"));
    QCOMPARE(FailureText(Centig), QStringLiteral("0"));
    QCOMPARE(UnitsOf(Kind::Temperature), (QList<Unit>{Centig, Faren}));
}

// Covers the text format alone, without conversion: what reads, how it rounds to four decimals and
// how it is written back.
void tst_UnitConversions::readingAndWriting_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // "fail" when the text does not read
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("comma grouping") << kEnglish << "1,000" << "1000";
    QTest::newRow("blanks around") << kEnglish << "  12.5 " << "12.5";
    // 0.00005 is half a step and goes to the even neighbour 0, while 0.00015 is one and a half
    // steps and goes to 2, shown as 0.0002. Anything beyond the half, as in the third row, rounds
    // up.
    QTest::newRow("half to even down") << kEnglish << "0.00005" << "0";
    QTest::newRow("half to even up") << kEnglish << "0.00015" << "0.0002";
    QTest::newRow("past half") << kEnglish << "0.000050001" << "0.0001";
    QTest::newRow("negative") << kEnglish << "-2.54" << "-2.54";
    // The largest qint64, 9223372036854775807, divided by 10,000. One more step must fail rather
    // than wrap round.
    QTest::newRow("largest") << kEnglish << "922337203685477.5807" << "922337203685477.5807";
    QTest::newRow("past the range") << kEnglish << "922337203685477.5808" << "fail";
    // The negative side reaches one step further than the positive one, so this value has no
    // positive counterpart in a qint64.
    QTest::newRow("smallest") << kEnglish << "-922337203685477.5808" << "-922337203685477.5808";
    QTest::newRow("empty") << kEnglish << "" << "fail";
    QTest::newRow("letters") << kEnglish << "12a" << "fail";
    QTest::newRow("two points") << kEnglish << "1.2.3" << "fail";
    // Here the point groups and the comma marks decimals. Writing uses the locale's decimal mark
    // but leaves the grouping out.
    QTest::newRow("german decimal comma") << german << "1.000,25" << "1000,25";
}

void tst_UnitConversions::readingAndWriting()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    const std::optional<qint64> v = ReadBoxText(typed, locale);
    // Returns early because a failed read leaves no value to write back.
    if (shown == QLatin1String("fail")) {
        QVERIFY(!v);
        return;
    }
    QVERIFY(v);
    QCOMPARE(ValueText(*v, locale), shown);
}

void tst_UnitConversions::summaries()
{
    BoxValues values{};
    // Summary prints the stored numbers without converting, so untouched values give 0 for both
    // scales although those are different temperatures.
    QCOMPARE(Summary(Kind::Temperature, values, kEnglish),
        QStringLiteral("Conversion for temperature...\r\n\r\nThe following temperatures, have the same value:\r\n\r\n"
                       "0 \u00b0c\r\n0 \u00b0f"));
    QVERIFY(ConvertFromBox(values, Metre, QStringLiteral("1"), kEnglish));
    QCOMPARE(Summary(Kind::Distance, values, kEnglish),
        QStringLiteral("Conversion for distance...\r\n\r\nThe following distances, all have the same value:\r\n\r\n"
                       "1000 mm\r\n100 cm\r\n1 m\r\n0.001 km\r\n39.3701 in\r\n3.2808 ft\r\n1.0936 yd\r\n0.0006 mi"));
    QVERIFY(ConvertFromBox(values, SHectare, QStringLiteral("1"), kEnglish));
    const QStringList area = Summary(Kind::Area, values, kEnglish).split(QStringLiteral("\r\n"));
    // Skips the heading, a blank line, the introduction and another blank line, leaving one line
    // per unit.
    QCOMPARE(area.mid(4),
        (QStringList{"100000000 sq cm", "10000 sq m", "1 ha", "0.01 sqkm", "15500031.0001 sq in", "107639.1042 sq ft",
            "2.4711 acres", "0.0039 sq mi"}));
    // Only distance and area have been converted so far, so the mass values are still zero.
    QCOMPARE(Summary(Kind::Mass, values, kEnglish).split(QStringLiteral("\r\n")).last(), QStringLiteral("0 long tons"));
    // The ampersand that marks a keyboard shortcut in a caption is ignored, and a caption that
    // matches no kind gives no result.
    QCOMPARE(KindOfCaption(QStringLiteral("T&emperature")), Kind::Temperature);
    QCOMPARE(KindOfCaption(QStringLiteral("Mass")), Kind::Mass);
    QVERIFY(!KindOfCaption(QStringLiteral("Other")));
}

void tst_UnitConversions::currencyProgram()
{
    testing::MessageRecorder boxes;
    QStringList status;
    auto recordStatus = [&](const QString& t) { status << t; };

    QStringList startedWith;
    const CurrencyProgram p{QStringLiteral("/opt/rates/convert"), {QStringLiteral("--rates"), QStringLiteral("a b")},
        QStringLiteral("Rate Finder")};
    // The passed function stands in for the real start, so nothing is launched. It records the
    // program and its arguments and reports success.
    QVERIFY(StartCurrencyProgram(recordStatus, p, [&](const QString& program, const QStringList& args) {
        startedWith = QStringList{program} + args;
        return true;
    }));
    // The argument with a blank arrives as one item, not split in two.
    QCOMPARE(startedWith, (QStringList{"/opt/rates/convert", "--rates", "a b"}));
    QCOMPARE(status, QStringList{"Loading Rate Finder..."});
    QVERIFY(boxes.shown().isEmpty());

    // A program that is not there: the real start fails.
    status.clear();
    const CurrencyProgram missing{QStringLiteral("/nonexistent/dir/convert"), {}, QStringLiteral("Rate Finder")};
    // Without a start function the default one is used, and it fails because the path does not
    // exist. The failure goes both to a message box and to the status text.
    QVERIFY(!StartCurrencyProgram(recordStatus, missing));
    QCOMPARE(boxes.lastText(), QStringLiteral("Rate Finder could not be located"));
    QCOMPARE(status.last(), QStringLiteral("Rate Finder could not be located"));

    // No program set up at all fails the same way, with nothing started.
    bool called = false;
    // The start function would report success if it were called, so the false result together with
    // the flag shows that an empty program path is turned down beforehand.
    QVERIFY(!StartCurrencyProgram(recordStatus, CurrencyProgram{{}, {}, kDefaultCurrencyProgramName},
        [&](const QString&, const QStringList&) { return called = true; }));
    QVERIFY(!called);
    QCOMPARE(status.last(), QStringLiteral("Currency Converter could not be located"));

    ShowCurrencyProgramHint(recordStatus, 1, 0, 10.5, 20, p);
    QCOMPARE(status.last(), QStringLiteral("Loads conversions parter, Rate Finder"));
}

QTEST_MAIN(tst_UnitConversions)
#include "tst_unitconversions.moc"
