// The month-end closing stock values, the opening stock list, the rate list
// and the inventory day book, with the rows their prints write.
#include "common/TestSupport.h"
#include "reports/accounts/StockListFixtures.h"

#include "data/Stock.h"
#include "reports/accounts/ClosingStock.h"
#include "reports/accounts/InventoryDayBook.h"
#include "reports/accounts/OpeningStockList.h"
#include "reports/accounts/RateList.h"
#include "platform/Amounts.h"

#include <QtTest>
#include <memory>

using namespace fixture;
using namespace stockfix;
using namespace stocklists;

using Rows = QList<QStringList>;
using StockRates = QList<QPair<double, double>>; // stock, rate of each item

// Runs the stock value, list and print functions against a company built afresh for each test and
// compares the results with expected figures. A test puts accounts, items and bill lines in
// through the fixture helpers and calls the function; the print tests then hand the listed rows to
// a print, write it and read the written rows back. Month-end figures are reached by several
// routes, AutoFillClosingStock, ClosingStockAtCost and GetClosingStockAtCost, and the tests hold
// these to the same amounts. The tests share m_company, which init() makes and cleanup() releases.
class TestStockLists : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row, so no test sees rows left by another. The delete
    // ahead of the insert leaves one Company row, whose name the print tests expect in C1.
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        exec(QStringLiteral("DELETE FROM Company"));
        exec(QStringLiteral("INSERT INTO Company (CompanyName) VALUES ('Shree Finance')"));
    }
    // Releasing here matters: assigning the next company in init() would otherwise build it while
    // the old one still existed.
    void cleanup() { m_company.reset(); }

    // Qt Test calls a slot ending in _data first, then runs the test of the same name once per row
    // with init() and cleanup() around it. No company exists while the rows are filled, so they
    // hold plain values.
    void closingStockText_data();
    void closingStockText();
    void closingStockStoredAndLoaded();
    void monthEnds_data();
    void monthEnds();
    void autoFillEqualsTheSingleFigure();
    void valueAtCostInPaise_data();
    void valueAtCostInPaise();
    void autoFillWithoutFinancialYearThrows();
    void autoFillFollowsTheYearsMonths_data();
    void autoFillFollowsTheYearsMonths();
    void autoFillLeavesOutItemsWithoutRate();

    void openingStock_data();
    void openingStock();
    void openingStockPrint();

    void rateList();

    void dayBookLines();
    void dayBookPeriodAndOrder();
    void dayBookPrint();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

// --- closing stock -----------------------------------------------------------

void TestStockLists::closingStockText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("thousands comma") << "1,250.50" << 1250.5;
    QTest::newRow("negative") << "-300" << -300.0;
    // A minus after digits stops the reading: "12-5" gives 12, not the difference 7.
    QTest::newRow("minus ends the number") << "12-5" << 12.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("no number") << "-" << 0.0;
    QTest::newRow("lakh grouping") << "1,25,000" << 125000.0;
}

void TestStockLists::closingStockText()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(ReadClosingStockText(text), value);
}

void TestStockLists::closingStockStoredAndLoaded()
{
    // April .. March
    const QStringList typed{"2500.75", "", "1,250.50", "-300", "12-5", "0.00", "7", "8", "9", "10", "11", "12"};
    // The list position sets the month: index 0 is April and index 11 March. So "1,250.50" at
    // index 2 is stored under Month 6, and "12" at index 11 under Month 3.
    SaveClosingStockValues(typed);
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT ClosingStockValue FROM ClosingStock WHERE Month = 6"))
                 .toDouble(),
        1250.5);
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT ClosingStockValue FROM ClosingStock WHERE Month = 3"))
                 .toDouble(),
        12.0);
    QStringList loaded = LoadClosingStockValues();
    // Loading shows the stored number, not the typed text: "1,250.50" comes back as 1250.5, and
    // the empty box, stored as 0, comes back as 0.
    QCOMPARE(loaded, (QStringList{"2500.75", "0", "1250.5", "-300", "12", "0", "7", "8", "9", "10", "11", "12"}));

    exec(QStringLiteral("UPDATE ClosingStock SET ClosingStockValue = NULL WHERE Month = 4"));
    exec(QStringLiteral("DELETE FROM ClosingStock WHERE Month = 5"));
    loaded = LoadClosingStockValues();
    // isEmpty() is true for a null QString too, so isNull() must be tested as well to tell a Null
    // value from a missing row.
    QVERIFY(loaded[0].isEmpty() && !loaded[0].isNull()); // Null shows empty
    QVERIFY(loaded[1].isNull());                         // missing row: the box keeps its text
}

void TestStockLists::monthEnds_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("yearStart");
    QTest::addColumn<QDate>("expected");
    // With an April start, months 4 to 12 fall in the starting calendar year and months 1 to 3 in
    // the next, so January ends on 31 January 2013.
    QTest::newRow("April") << 4 << QDate(2012, 4, 1) << QDate(2012, 4, 30);
    QTest::newRow("December") << 12 << QDate(2012, 4, 1) << QDate(2012, 12, 31);
    QTest::newRow("January") << 1 << QDate(2012, 4, 1) << QDate(2013, 1, 31);
    QTest::newRow("February") << 2 << QDate(2012, 4, 1) << QDate(2013, 2, 28);
    // The leap day follows the calendar year the month falls in: the year starting in April 2015
    // has its February in 2016.
    QTest::newRow("February of a leap year") << 2 << QDate(2015, 4, 1) << QDate(2016, 2, 29);
    QTest::newRow("March") << 3 << QDate(2015, 4, 1) << QDate(2016, 3, 31);
    QTest::newRow("April of a January-December year") << 4 << QDate(2024, 1, 1) << QDate(2024, 4, 30);
    QTest::newRow("March of a January-December year") << 3 << QDate(2024, 1, 1) << QDate(2024, 3, 31);
    QTest::newRow("April of a July-June year") << 4 << QDate(2024, 7, 1) << QDate(2025, 4, 30);
    QTest::newRow("July of a July-June year") << 7 << QDate(2024, 7, 1) << QDate(2024, 7, 31);
}

void TestStockLists::monthEnds()
{
    QFETCH(int, month);
    QFETCH(QDate, yearStart);
    QFETCH(QDate, expected);
    // The year end is the day before the next year's start: 2012-04-01 plus a year less a day is
    // 2013-03-31.
    QCOMPARE(MonthEndDate(month, yearStart, yearStart.addYears(1).addDays(-1)), expected);
}

// Compares the twelve figures worked out in one call with the single figure at each month end,
// then with sums written out. A figure is account 2's balance plus each item's stock at its
// SelfVal rate.
void TestStockLists::autoFillEqualsTheSingleFigure()
{
    testing::TempCompany::setBooks(testing::BooksYear::starting(2015));
    // Account 2 opens with a debit of 500 and the credit on 10 June takes off 100, so April and
    // May count 500 and later months 400.
    exec(QStringLiteral("UPDATE Account SET OpBal = 500, DC = 'D' WHERE AccountID = 2"));
    voucher(1, QStringLiteral("Journal"), "2015-06-10");
    tran(1, "2015-06-10", 2, "C", 100.0);
    tran(1, "2015-06-10", 1, "D", 100.0);
    item(1, QStringLiteral("Bolt"), {{QStringLiteral("OpStock"), 2.0}, {QStringLiteral("SelfVal"), 40.0}});
    item(2, QStringLiteral("Nut"), {{QStringLiteral("OpStock"), 1.0}, {QStringLiteral("SelfVal"), 7.5}});
    item(3, QStringLiteral("Washer"), {{QStringLiteral("SelfVal"), 1.25}});
    // Bolt goes from 2 to 12 with this purchase and to 9 with the August return, valued at 40
    // throughout although the lines carry 35.
    line({10, "2015-05-03", QStringLiteral("Purchase"), 0, {}, 1, QStringLiteral("Bolt"), 10.0, 35.0});
    line({11, "2015-08-20", QStringLiteral("Purchase Return"), 0, {}, 1, QStringLiteral("Bolt"), 3.0, 35.0});
    // Bought on the leap day, so February's figure must include its own last day: 8 at 1.25 adds
    // 10 from then on.
    line({12, "2016-02-29", QStringLiteral("Purchase"), 0, {}, 3, QStringLiteral("Washer"), 8.0, 1.0});
    line({13, "2016-03-05", QStringLiteral("Purchase"), 0, {}, 2, QStringLiteral("Nut"), 4.0, 7.0});

    const QList<Figure> figures = AutoFillClosingStock();
    QCOMPARE(figures.size(), 12);
    const QList<int>& months = ClosingStockMonths();
    for (int i = 0; i < 12; ++i)
        QCOMPARE(figures[i], GetClosingStockAtCost(MonthEndDate(months[i], QDate(2015, 4, 1), QDate(2016, 3, 31))));
    QCOMPARE(figures[0], Figure(500 + 80 + 7.5));              // April
    QCOMPARE(figures[1], Figure(500 + 12 * 40 + 7.5));         // May
    QCOMPARE(figures[2], Figure(400 + 12 * 40 + 7.5));         // June
    QCOMPARE(figures[10], Figure(400 + 9 * 40 + 7.5 + 10));    // February takes its 29th
    // Nut's March purchase lifts it from 1 to 5, so March is 400 + 360 + 37.50 + 10 = 807.50.
    QCOMPARE(figures[11], Figure(400 + 9 * 40 + 5 * 7.5 + 10)); // March

    // A Null rate makes the month's figure Null, as the single figure does.
    exec(QStringLiteral("UPDATE Items SET SelfVal = NULL WHERE ItemId = 2"));
    QCOMPARE(ClosingStockAtCost(QDate(2016, 3, 31)), Figure::null());
    QCOMPARE(ClosingStockAtCost(QDate(2016, 3, 31)), GetClosingStockAtCost(QDate(2016, 3, 31)));

    // A purchase line without a quantity fails the item's stock while it is
    // the only one: its box shows and the item counts as 0, month by month
    // as the single figure has it.
    exec(QStringLiteral("UPDATE Items SET SelfVal = 7.5 WHERE ItemId = 2"));
    line({14, "2015-12-01", QStringLiteral("Purchase"), 0, {}, 3, QStringLiteral("Washer"), QVariant(), 1.0});
    testing::MessageRecorder boxes;
    const QList<Figure> again = AutoFillClosingStock();
    // Counted before the loop below, because the single figures raise boxes too; after clear()
    // those twelve calls must show just as many.
    const qsizetype groupedBoxes = boxes.shown().size();
    QCOMPARE(groupedBoxes, 2); // December and January, before the line of 29 February
    boxes.clear();
    for (int i = 0; i < 12; ++i)
        QCOMPARE(again[i], GetClosingStockAtCost(MonthEndDate(months[i], QDate(2015, 4, 1), QDate(2016, 3, 31))));
    QCOMPARE(boxes.shown().size(), groupedBoxes);
}

// The value at cost of items of the largest amounts: each item's value
// enters rounded to paise (half to even) and the values add up as integers of
// paise, in the month-end figures and in the single figure alike.
void TestStockLists::valueAtCostInPaise_data()
{
    QTest::addColumn<StockRates>("items");
    QTest::addColumn<qint64>("expectedPaise");
    // Near 9,000,000,000,000 a double moves in steps of about 0.00195, so adding 0.03 to a running
    // rupee sum really adds about 0.0293, and 300 items would lose some 0.21. Whole paise give
    // exactly 300 x 3 = 900.
    StockRates smallAfterLarge{{1.0, 9000000000000.00}};
    for (int k = 0; k < 300; ++k)
        smallAfterLarge << QPair<double, double>{1.0, 0.03};
    QTest::newRow("300 items of 0.03 after one of 9,000,000,000,000.00")
        << smallAfterLarge << qint64(900000000000000 + 900);
    StockRates inexact;
    for (int k = 0; k < 100; ++k)
        inexact << QPair<double, double>{1.0, 1234.10} << QPair<double, double>{1.0, 2345.20};
    // The large item goes in front so that it is already in the sum when the small ones arrive. It
    // makes 699999999999999 paise, and each pair after it adds 123410 + 234520 = 357930.
    inexact.prepend({3.0, 2333333333333.33});
    QTest::newRow("1234.10 and 2345.20 by turns after 6,999,999,999,999.99")
        << inexact << qint64(699999999999999 + 100 * 357930);
    // Half of 1999999999999.99 is 99999999999999.5 paise and goes up to the even 100000000000000;
    // half of 1999999999999.97 is 99999999999998.5 and goes down to 99999999999998. Rounding
    // halves upwards would make the third item one paisa more.
    QTest::newRow("half a paisa each: the even paisa, item by item")
        << StockRates{{0.5, 1999999999999.99}, {0.5, 1999999999999.99}, {0.5, 1999999999999.97}}
        << qint64(100000000000000 + 100000000000000 + 99999999999998);
}

void TestStockLists::valueAtCostInPaise()
{
    QFETCH(StockRates, items);
    QFETCH(qint64, expectedPaise);
    // Account 2 holds one paisa, which is the + 1 in both comparisons below: the balance counts
    // along with the stock.
    exec(QStringLiteral("UPDATE Account SET OpBal = 0.01, DC = 'D' WHERE AccountID = 2"));
    qint64 id = 0;
    for (const auto& [stock, rate] : std::as_const(items)) {
        ++id;
        item(id, QStringLiteral("Item %1").arg(id),
            {{QStringLiteral("OpStock"), stock}, {QStringLiteral("SelfVal"), rate}});
    }
    const QDate on(2016, 3, 31);
    // Comparing whole paise keeps the check exact, with no tolerance that could hide a difference
    // of one paisa.
    QCOMPARE(amounts::Paise(GetClosingStockAtCost(on).value()), expectedPaise + 1);
    QCOMPARE(amounts::Paise(ClosingStockAtCost(on).value()), expectedPaise + 1);
}

// Without a FinancialYear row there are no year dates to place the month ends in, so the call must
// throw instead of returning figures.
void TestStockLists::autoFillWithoutFinancialYearThrows()
{
    exec(QStringLiteral("DELETE FROM FinancialYear"));
    QVERIFY_THROWS_EXCEPTION(std::exception, AutoFillClosingStock());
}

// Each month takes the stock at its own month end, whatever the months'
// order within the year: a purchase counts from its month on.
void TestStockLists::autoFillFollowsTheYearsMonths_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("bought"); // 10 at rate 2.5 bought on this day
    QTest::addColumn<QList<double>>("values"); // April .. March
    const double a = 1234.10; // account 2, an amount inexact in binary
    // The purchase adds 10 x 2.5 = 25, so b is 1259.10.
    const double b = a + 25;
    QTest::newRow("April-March, bought in May") << "2024-04-01" << "2025-03-31" << "2024-05-10"
                                                << QList<double>{a, b, b, b, b, b, b, b, b, b, b, b};
    // The values stay in April to March order although the year starts in January: the last three
    // places are January to March 2024, before the purchase, and so hold a.
    QTest::newRow("January-December, bought in May") << "2024-01-01" << "2024-12-31" << "2024-05-10"
                                                     << QList<double>{a, b, b, b, b, b, b, b, b, a, a, a};
    QTest::newRow("January-December, bought in February") << "2024-01-01" << "2024-12-31" << "2024-02-29"
                                                          << QList<double>{b, b, b, b, b, b, b, b, b, a, b, b};
    // Only July ends before the purchase on 1 August; April to June stand first in the list but
    // belong to 2025.
    QTest::newRow("July-June, bought in August") << "2024-07-01" << "2025-06-30" << "2024-08-01"
                                                 << QList<double>{b, b, b, a, b, b, b, b, b, b, b, b};
    QTest::newRow("July-June, bought in April") << "2024-07-01" << "2025-06-30" << "2025-04-02"
                                                << QList<double>{b, b, b, a, a, a, a, a, a, a, a, a};
}

void TestStockLists::autoFillFollowsTheYearsMonths()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, bought);
    QFETCH(QList<double>, values);
    testing::TempCompany::setBooks({QDate::fromString(start, Qt::ISODate), QDate::fromString(end, Qt::ISODate), {}});
    exec(QStringLiteral("UPDATE Account SET OpBal = 1234.10, DC = 'D' WHERE AccountID = 2"));
    item(1, QStringLiteral("Bolt"), {{QStringLiteral("SelfVal"), 2.5}});
    const QByteArray day = bought.toLatin1();
    line({10, day.constData(), QStringLiteral("Purchase"), 0, {}, 1, QStringLiteral("Bolt"), 10.0, 2.5});
    const QList<Figure> figures = AutoFillClosingStock();
    QCOMPARE(figures.size(), 12);
    // isAmount() comes first so that a Null figure fails before its value is compared, and
    // amounts::Equal replaces == because 1234.10 has no exact binary form.
    for (int i = 0; i < 12; ++i)
        QVERIFY2(figures[i].isAmount() && amounts::Equal(figures[i].value(), values[i]),
            qPrintable(QStringLiteral("month %1: %2").arg(ClosingStockMonths()[i]).arg(figures[i].value(), 0, 'f', 2)));
}

// An item without a rate is left out of every month and named once; the
// others fill, and an unrated item without stock is not named.
void TestStockLists::autoFillLeavesOutItemsWithoutRate()
{
    // Bolt has stock and a rate, Nut stock without a rate, Washer neither, and Screw a rate but no
    // stock until June.
    item(1, QStringLiteral("Bolt"), {{QStringLiteral("OpStock"), 2.0}, {QStringLiteral("SelfVal"), 309.12}});
    item(2, QStringLiteral("Nut"), {{QStringLiteral("OpStock"), 5.0}});
    item(3, QStringLiteral("Washer"), {});
    item(4, QStringLiteral("Screw"), {{QStringLiteral("SelfVal"), 1028.18}});
    exec(QStringLiteral("UPDATE Items SET SelfVal = NULL WHERE ItemId IN (2, 3)"));
    line({10, "2024-06-03", QStringLiteral("Purchase"), 0, {}, 4, QStringLiteral("Screw"), 1.0, 1028.18});
    QStringList leftOut;
    testing::MessageRecorder boxes;
    // With a list passed in, a stocked item without a rate is skipped and named there, whereas
    // ClosingStockAtCost turns the whole figure Null, as tested further up.
    const QList<Figure> figures = AutoFillClosingStock(&leftOut);
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(leftOut, QStringList{QStringLiteral("Nut")});
    QCOMPARE(figures.size(), 12);
    QVERIFY(amounts::Equal(figures[0].value(), 618.24));  // April
    // Bolt's 2 x 309.12 = 618.24 plus one Screw at 1028.18; Nut's 5 pieces add nothing.
    QVERIFY(amounts::Equal(figures[2].value(), 1646.42)); // June
    QVERIFY(amounts::Equal(figures[11].value(), 1646.42)); // March
    QCOMPARE(AutoFillMessage(leftOut),
        QStringLiteral("Auto Fill Complete, except for these items, which have no valuation rate:\rNut"));
    QCOMPARE(AutoFillMessage({}), QStringLiteral("Auto Fill Complete....!"));
}

// --- opening stock -----------------------------------------------------------

void TestStockLists::openingStock_data()
{
    QTest::addColumn<QVariantList>("items"); // name, qty, value per item
    QTest::addColumn<Rows>("rows");          // name, qty, value
    QTest::addColumn<QString>("total");
    QTest::newRow("none") << QVariantList{} << Rows{} << "0.00";
    // 0.004 + 0.004 = 0.008 shows as 0.01, while adding the two shown values would give 0.
    QTest::newRow("unrounded values added, rounded once")
        << QVariantList{"A", 1.0, 0.004, "B", 2.0, 0.004} << Rows{{"A", "1", "0"}, {"B", "2", "0"}} << "0.01";
    // 2.125 and 2.375 are exact in binary, so they are true halves, and 2.12 and 2.38 are the even
    // choices. Rows come back by name, and the total adds the unrounded values: 2.125 + 2.375 +
    // 1234567.5 = 1234572.
    QTest::newRow("halves to even, plain text")
        << QVariantList{"Gear", 12.5, 2.125, "Axle", 7.0, 2.375, "Hub", 1.0, 1234567.5}
        << Rows{{"Axle", "7", "2.38"}, {"Gear", "12.5", "2.12"}, {"Hub", "1", "1234567.5"}} << "1,234,572.00";
    QTest::newRow("a Null value shows empty, the list goes on, the total is empty")
        << QVariantList{"A", 1.0, QVariant(), "B", QVariant(), 5.0} << Rows{{"A", "1", ""}, {"B", "", "5"}} << "";
}

void TestStockLists::openingStock()
{
    QFETCH(QVariantList, items);
    QFETCH(Rows, rows);
    QFETCH(QString, total);
    // The items are a flat list in threes, so its length must be a multiple of 3. The ids become
    // 1, 4, 7: distinct, though not consecutive.
    for (int i = 0; i < items.size(); i += 3)
        item(i + 1, items[i].toString(),
            {{QStringLiteral("OpStock"), items[i + 1]}, {QStringLiteral("OPStockValue"), items[i + 2]}});
    const OpeningStockList list = ListOpeningStock();
    Rows shown;
    for (const QStringList& r : list.rows) {
        QCOMPARE(r.size(), 5);
        QCOMPARE(r[3], QStringLiteral("Pcs"));
        shown << QStringList{r[1], r[2], r[4]};
    }
    QCOMPARE(shown, rows);
    QCOMPARE(list.totalText, total);
}

void TestStockLists::openingStockPrint()
{
    // An empty row list makes write() return false, even with a total text given.
    QVERIFY(!OpeningStockPrint({}, QStringLiteral("0.00")).write()); // nothing to print
    item(1, QStringLiteral("Gear"), {{QStringLiteral("OpStock"), 3.0}, {QStringLiteral("OPStockValue"), 1500.5}});
    item(2, QStringLiteral("Axle"), {{QStringLiteral("OpStock"), 2.0}, {QStringLiteral("OPStockValue"), 20.0}});
    const OpeningStockList list = ListOpeningStock();
    QVERIFY(OpeningStockPrint(list.rows, list.totalText).write());
    // Gives one map per written row, in the order of the list: Axle before Gear, although Gear was
    // inserted first.
    const auto rows = printingRows({"T16", "T1", "T2", "T5", "T3", "T11", "C1"});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].value("T1").toString(), QStringLiteral("Axle"));
    QCOMPARE(rows[1].value("T3").toString(), QStringLiteral("1500.5"));
    QCOMPARE(rows[1].value("T2").toString(), QStringLiteral("3"));
    QCOMPARE(rows[1].value("T5").toString(), QStringLiteral("Pcs"));
    for (const QVariantMap& r : rows) {
        QCOMPARE(r.value("T16").toString(), QStringLiteral("OPENING STOCK REPORT"));
        QCOMPARE(r.value("T11").toString(), QStringLiteral("1,520.50"));
        QCOMPARE(r.value("C1").toString(), QStringLiteral("Shree Finance"));
    }
}

// --- rate list ---------------------------------------------------------------

void TestStockLists::rateList()
{
    QVERIFY(ListRateList().isEmpty());
    item(5, QStringLiteral("Tyre"), {{QStringLiteral("SalePrice"), 125.5}, {QStringLiteral("UnitName"), QStringLiteral("Nos")}});
    // A plain character comparison would put this lower-case name after Chain and Tyre; it is
    // expected first, so names sort without regard to case.
    item(6, QStringLiteral("bell"), {{QStringLiteral("SalePrice"), 80.0}});
    item(7, QStringLiteral("Chain"), {{QStringLiteral("SalePrice"), QVariant()}});
    const Rows rows = ListRateList();
    QCOMPARE(rows, (Rows{{"6", "bell", "80", "Pcs"}, {"7", "Chain", "", "Pcs"}, {"5", "Tyre", "125.5", "Nos"}}));

    QVERIFY(RateListPrint(rows, QDate(2024, 9, 30)).write());
    const auto printed = printingRows({"T16", "T17", "T23", "T24", "T25", "T1", "T2", "T3", "C1"});
    QCOMPARE(printed.size(), 3);
    QCOMPARE(printed[2].value("T1").toString(), QStringLiteral("Tyre"));
    QCOMPARE(printed[2].value("T2").toString(), QStringLiteral("125.5"));
    QCOMPARE(printed[2].value("T3").toString(), QStringLiteral("Nos"));
    for (const QVariantMap& r : printed) {
        QCOMPARE(r.value("T16").toString(), QStringLiteral("RATE LIST AS ON "));
        QCOMPARE(r.value("T17").toString(), QStringLiteral("30-09-2024"));
        QCOMPARE(QStringList({r.value("T23").toString(), r.value("T24").toString(), r.value("T25").toString()}),
            QStringList({"Item Name", "Price", "Unit"}));
        QCOMPARE(r.value("C1").toString(), QStringLiteral("Shree Finance"));
    }
}

// --- inventory day book ------------------------------------------------------

void TestStockLists::dayBookLines()
{
    item(1, QStringLiteral("Bolt"));
    item(2, QStringLiteral("Nut"));
    // A bill of three lines; the later lines take their names from Items, or
    // their own name when the item is gone.
    line({7, "2024-05-02", QStringLiteral("Purchase"), 304, QStringLiteral("Supplier Shah"), 1, QStringLiteral("Bolt (old)"), 2.5, 12.0});
    // The amount comes from the unrounded rate: 4 x 3.456 = 13.824 shows as 13.82, whereas 4 times
    // the shown 3.46 would be 13.84. Item 2 exists, so Nut replaces the stored "Nut (old)".
    line({7, "2024-05-02", QStringLiteral("Purchase"), 304, QStringLiteral("Supplier Shah"), 2, QStringLiteral("Nut (old)"), 4.0, 3.456});
    line({7, "2024-05-02", QStringLiteral("Purchase"), 304, QStringLiteral("Supplier Shah"), 9, QStringLiteral("Spring"), 1.0, 5.0});
    // A party of AccountID 0 shows no name.
    line({8, "2024-05-03", QStringLiteral("Purchase Return"), 0, QStringLiteral("Cash Party"), 1, QStringLiteral("Bolt"), 1.0, 12.0});
    // A salesman bill of two lines: no item, quantity or amounts.
    salesmanLine(9, "2024-05-04", 501, QStringLiteral("Ramesh"));
    salesmanLine(9, "2024-05-04", 501, QStringLiteral("Ramesh"));

    const Rows rows = ListInventoryDayBook(QDate(2024, 5, 1), QDate(2024, 5, 31));
    // Type, date and party stand on the first line of a bill only, while the key repeats on each
    // line and still ties the row to its bill.
    const Rows expected{
        {"7", "Purchase", "02-05-2024", "Supplier Shah", "Bolt (old)", "2.5", "Pcs", "12.00", "30.00"},
        {"7", "", "", "", "Nut", "4", "Pcs", "3.46", "13.82"},
        {"7", "", "", "", "Spring", "1", "Pcs", "5.00", "5.00"},
        {"8", "Purchase Return", "03-05-2024", "", "Bolt", "1", "Pcs", "12.00", "12.00"},
        {"9", "Salesman Bill", "04-05-2024", "Ramesh", "", "", "", "", ""},
        {"9", "", "", "", "", "", "", "", ""},
    };
    QCOMPARE(rows, expected);
}

void TestStockLists::dayBookPeriodAndOrder()
{
    item(1, QStringLiteral("Bolt"));
    // The bills go in out of order, 20 before 12 on the same day, and 40 and 50 lie one day
    // outside either end of the period.
    line({20, "2024-05-10", QStringLiteral("Purchase"), 304, QStringLiteral("B"), 1, QStringLiteral("Bolt"), 1.0, 1.0});
    line({12, "2024-05-10", QStringLiteral("Purchase"), 304, QStringLiteral("A"), 1, QStringLiteral("Bolt"), 1.0, 1.0});
    line({30, "2024-05-01", QStringLiteral("Purchase"), 304, QStringLiteral("C"), 1, QStringLiteral("Bolt"), 1.0, 1.0});
    line({40, "2024-04-30", QStringLiteral("Purchase"), 304, QStringLiteral("D"), 1, QStringLiteral("Bolt"), 1.0, 1.0});
    line({50, "2024-05-11", QStringLiteral("Purchase"), 304, QStringLiteral("E"), 1, QStringLiteral("Bolt"), 1.0, 1.0});
    QStringList keys;
    for (const QStringList& r : ListInventoryDayBook(QDate(2024, 5, 1), QDate(2024, 5, 10)))
        keys << r[0];
    // Sorted by date, then by key: 30 of 1 May, then 12 and 20 of 10 May. Bills on the first and
    // last day of the period both count.
    QCOMPARE(keys, (QStringList{"30", "12", "20"}));
    QVERIFY(ListInventoryDayBook(QDate(2024, 6, 1), QDate(2024, 6, 30)).isEmpty());
}

void TestStockLists::dayBookPrint()
{
    item(1, QStringLiteral("Bolt"));
    line({7, "2024-05-02", QStringLiteral("Purchase"), 304, QStringLiteral("Supplier Shah"), 1, QStringLiteral("Bolt"), 2.0, 12.0});
    line({7, "2024-05-02", QStringLiteral("Purchase"), 304, QStringLiteral("Supplier Shah"), 1, QStringLiteral("Bolt"), 1.0, 12.0});
    // The period starts a month before the bill, so T16 and T17 must show the dates asked for and
    // not the bill's own.
    const Rows rows = ListInventoryDayBook(QDate(2024, 4, 1), QDate(2024, 5, 31));
    QVERIFY(InventoryDayBookPrint(rows, QDate(2024, 4, 1), QDate(2024, 5, 31)).write());
    const auto printed =
        printingRows({"T16", "T17", "N1", "T1", "T2", "T3", "T4", "T8", "C1"}, printing::kInventoryDayBookTable);
    QCOMPARE(printed.size(), 2);
    QCOMPARE(printed[0].value("T1").toString(), QStringLiteral("Purchase"));
    QCOMPARE(printed[0].value("T3").toString(), QStringLiteral("Supplier Shah"));
    QCOMPARE(printed[1].value("T1").toString(), QString());
    QCOMPARE(printed[1].value("T3").toString(), QString());
    QCOMPARE(printed[1].value("T4").toString(), QStringLiteral("Bolt"));
    QCOMPARE(printed[1].value("T8").toString(), QStringLiteral("12.00"));
    for (const QVariantMap& r : printed) {
        QCOMPARE(r.value("T16").toString(), QStringLiteral("01-04-2024"));
        QCOMPARE(r.value("T17").toString(), QStringLiteral("31-05-2024"));
        // N1 carries the bill key as a number, on the second line too, where type and party are
        // blank.
        QCOMPARE(r.value("N1").toDouble(), 7.0);
        QCOMPARE(r.value("C1").toString(), QStringLiteral("Shree Finance"));
    }
}

// QTEST_MAIN supplies the main() that runs the private slots. The Q_OBJECT class is declared in a
// .cpp, so its generated .moc has to be included after it.
QTEST_MAIN(TestStockLists)
#include "tst_stocklists.moc"
