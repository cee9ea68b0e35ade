// The overdue-charge grid: the four builders with their worked figures, the
// grace days as the builders count them, the payable chain, the totals under
// the grid, the grid set-up, and the loading of a case's installments with
// their figures.

#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "cases/OverdueCharges.h"
#include "data/DbModule.h"
#include "platform/Database.h"

#include <QtTest>
#include <stdexcept>

using namespace cases;

namespace {

// Builds one installment from the figures a test picks: balance and arrears are taken as given and
// are not checked against each other or against earlier rows. The installment number is the last
// two digits of the id, so id 102 becomes number 2 and id 11 becomes number 11.
OverdueInstallment inst(qint64 id, const QDate& due, double amount, double balance, double arrears)
{
    OverdueInstallment i;
    i.installmentId = id;
    i.installmentNo = double(id % 100);
    i.installmentDate = due;
    i.installmentAmt = amount;
    i.balance = balance;
    i.arrears = arrears;
    return i;
}

// The defaults keep a penal test free of other charges: with a bounce charge of 0.0, the payable
// amount is made of the installment, what came before it and the penal charge. Grace, rate and
// bounce charge are optional values in OverdueTerms; missingValues() fills all three here and then
// resets one of them.
OverdueTerms terms(const QDate& receipt, double grace, double rate, const QString& period = QStringLiteral("30 Days"),
    std::optional<double> bounce = 0.0)
{
    OverdueTerms t;
    t.receiptDate = receipt;
    t.graceDays = grace;
    t.overdueRate = rate;
    t.penalPeriod = period;
    t.bounceCharge = bounce;
    return t;
}

// Serves the checks where the amount alone matters. How a figure is written, or whether a cell was
// left empty, has to be checked through text() instead.
double cell(const OverdueGrid& g, int row, int col)
{
    return g.at(row).number(col);
}

// Turns a throwing call into a number that QCOMPARE can check. 0 means that f() returned normally,
// so an expected 0 asserts that nothing was thrown. Exceptions not derived from std::exception are
// not caught here and would travel on to QtTest.
long errorNumberOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return msg::errorNumber(e);
    }
    return 0;
}

// Due date shared by the data-driven tests of days and grace. March has 31 days, so a receipt on 9
// April comes 39 days after it.
const QDate kDue(2024, 3, 1);

} // namespace

// QtTest runs the private slots in the order of their declaration. A slot ending in _data is not a
// test itself: it fills the table for the slot of the same name, which then runs once per row and
// reads the columns with QFETCH by the names given to addColumn.
class TestOverdueCharges : public QObject {
    Q_OBJECT
private slots:
    void ceiling_data();
    void ceiling();
    void choice_data();
    void choice();

    void byPeriodGraceAndPeriods_data();
    void byPeriodGraceAndPeriods();
    void byPeriodWorkedExample();
    void byPeriodListsPartPaidAndSkipsOthers();
    void thirtyDays_data();
    void thirtyDays();
    void thirtyDaysChainsPayableOverThreeRows();

    void onArrearsWorkedExample();
    void onArrearsLeavesOutPartPaid();
    void onArrearsBounceAfterGrace_data();
    void onArrearsBounceAfterGrace();
    void onArrearsSingleRowInterestWithoutEmi();
    void carryForwardAndFixedChargeWorkedExample();
    void carryForwardAdvanceBeforeFirstRow();

    void missingValues_data();
    void missingValues();

    void rechainAfterCollectionCharge();
    void totals();
    void setupByForm_data();
    void setupByForm();
    void copyRows();

    void loadsInstallmentsWithFigures();
};

void TestOverdueCharges::ceiling_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<double>("significance");
    QTest::addColumn<double>("expected");
    QTest::newRow("whole") << 2.0 << 1.0 << 2.0;
    QTest::newRow("started") << 2.01 << 1.0 << 3.0;
    QTest::newRow("40/30") << 40.0 / 30 << 1.0 << 2.0;
    // In binary floating point 0.3 / 0.1 comes out just under 3, and rounding up has to land on 3.
    QTest::newRow("noise below whole") << 0.3 / 0.1 << 1.0 << 3.0;
    QTest::newRow("zero") << 0.0 << 1.0 << 0.0;
    QTest::newRow("negative goes up") << -2.5 << 1.0 << -2.0;
    QTest::newRow("significance 5") << 11.0 << 5.0 << 15.0;
    QTest::newRow("significance 0") << 7.0 << 0.0 << 0.0;
}

void TestOverdueCharges::ceiling()
{
    QFETCH(double, number);
    QFETCH(double, significance);
    QFETCH(double, expected);
    QCOMPARE(Ceiling(number, significance), expected);
}

// The first setting decides before the second: without an exact "Y" in it the plain installment
// list is chosen, whatever the grace setting says. With it, the grace setting picks between the
// arrears grid and the period grid. The match is case sensitive, so "y" counts as off. The enum
// travels as int, so the table needs no metatype for it.
void TestOverdueCharges::choice_data()
{
    QTest::addColumn<QString>("autoOn");
    QTest::addColumn<QString>("grace");
    QTest::addColumn<int>("expected");
    QTest::newRow("both on") << "Y" << "Y" << int(OverdueGridChoice::OnArrears);
    QTest::newRow("auto only") << "Y" << "N" << int(OverdueGridChoice::ByPeriod);
    QTest::newRow("grace lower case") << "Y" << "y" << int(OverdueGridChoice::ByPeriod);
    QTest::newRow("auto lower case") << "y" << "Y" << int(OverdueGridChoice::InstallmentList);
    QTest::newRow("auto off") << "N" << "Y" << int(OverdueGridChoice::InstallmentList);
    QTest::newRow("empty") << "" << "" << int(OverdueGridChoice::InstallmentList);
}

void TestOverdueCharges::choice()
{
    QFETCH(QString, autoOn);
    QFETCH(QString, grace);
    QFETCH(int, expected);
    QCOMPARE(int(ChooseOverdueGrid(autoOn, grace)), expected);
}

// Days is the lateness less the grace and not below 0. The penal charge needs Days to be greater
// than the grace once more; from there on every started period is charged in full, at the share of
// the 30-day rate that the period covers.
void TestOverdueCharges::byPeriodGraceAndPeriods_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<double>("grace");
    QTest::addColumn<int>("daysAfterDue");
    QTest::addColumn<double>("days");
    QTest::addColumn<double>("penal");
    // Installment 1000 unpaid, overdue rate 3 % per 30 days.
    QTest::newRow("on the due date") << "Week" << 0.0 << 0 << 0.0 << 0.0;
    // 8 days less 5 grace leave Days 3, which is not above 5, so the days are shown but nothing is
    // charged.
    QTest::newRow("week, grace 5, 8 days: within the second grace") << "Week" << 5.0 << 8 << 3.0 << 0.0;
    QTest::newRow("week, grace 5, 10 days: Days equal to grace") << "Week" << 5.0 << 10 << 5.0 << 0.0;
    // 11 - 5 = 6 days is above the grace and starts one week. A week costs 7/30 of 3 %, that is
    // 0.7 %, or 7 on 1000; 17 days late leave 12 days, two started weeks and 14.
    QTest::newRow("week, grace 5, 11 days: one week") << "Week" << 5.0 << 11 << 6.0 << 7.0;
    QTest::newRow("week, grace 5, 17 days: two weeks") << "Week" << 5.0 << 17 << 12.0 << 14.0;
    // Day 30 still belongs to the first period and day 31 starts the second, so one more day
    // doubles the charge from 30 to 60.
    QTest::newRow("30 days, 30 late: one period") << "30 Days" << 0.0 << 30 << 30.0 << 30.0;
    QTest::newRow("30 days, 31 late: two periods") << "30 Days" << 0.0 << 31 << 31.0 << 60.0;
    // A day costs 1/30 of 3 %, which is 1 on 1000, so three days make 3.
    QTest::newRow("day, 3 late") << "Day" << 0.0 << 3 << 3.0 << 3.0;
    // 11 days start a second period of 10; each costs a third of 3 %, which is 10 on 1000,
    // together 20.
    QTest::newRow("10 days, 11 late") << "10 Days" << 0.0 << 11 << 11.0 << 20.0;
    QTest::newRow("15 days, 15 late") << "15 Days" << 0.0 << 15 << 15.0 << 15.0;
    // A period text that is not recognised switches the charge off without an error: the row is
    // still listed with its 45 days, and the penal charge is 0.
    QTest::newRow("empty period: no charge, days shown") << "" << 0.0 << 45 << 45.0 << 0.0;
    QTest::newRow("period text compared exactly") << "week" << 0.0 << 45 << 45.0 << 0.0;
}

// The installment is wholly unpaid, has no arrears and carries a bounce charge of 0, so the
// payable amount must be exactly 1000 plus the penal charge. The row has to arrive ticked, also
// where nothing is charged.
void TestOverdueCharges::byPeriodGraceAndPeriods()
{
    QFETCH(QString, period);
    QFETCH(double, grace);
    QFETCH(int, daysAfterDue);
    QFETCH(double, days);
    QFETCH(double, penal);
    const OverdueGrid g = BuildOverdueGridByPeriod({inst(1, kDue, 1000, 1000, 0)},
        terms(kDue.addDays(daysAfterDue), grace, 3, period));
    QCOMPARE(g.size(), 1);
    QCOMPARE(cell(g, 0, OverdueColDays), days);
    QCOMPARE(cell(g, 0, OverdueColPenal), penal);
    QCOMPARE(cell(g, 0, OverdueColPayable), 1000 + penal);
    QVERIFY(g.at(0).ticked);
}

void TestOverdueCharges::byPeriodWorkedExample()
{
    // Two unpaid installments of 1000, no earlier arrears, 3 % per 30 days,
    // no grace, 40 and 10 days late.
    const QDate receipt(2024, 6, 10);
    // 40 days start two periods, 2 x 3 % of 1000 = 60, and 10 days start one, 30. The second
    // installment is given arrears of 1000, the first one without its penal charge, so that its
    // two sums come out different further down.
    const OverdueGrid g = BuildOverdueGridByPeriod(
        {inst(11, receipt.addDays(-40), 1000, 1000, 0), inst(12, receipt.addDays(-10), 1000, 1000, 1000)},
        terms(receipt, 0, 3, QStringLiteral("30 Days")));
    QCOMPARE(g.size(), 2);
    QCOMPARE(g.at(0).text(OverdueColID), QStringLiteral("11"));
    QCOMPARE(g.at(0).text(OverdueColDueDate), receipt.addDays(-40).toString(QStringLiteral("dd-MM-yyyy")));
    QCOMPARE(g.at(0).text(OverdueColPenal), QStringLiteral("60"));
    QCOMPARE(g.at(0).text(OverdueColPayable), QStringLiteral("1060"));
    QCOMPARE(g.at(0).text(OverdueColBounce), QStringLiteral("0"));
    // These cells are compared as text because they must be empty, while the bounce cell above
    // must hold a written 0.
    QVERIFY(g.at(0).text(OverdueColCollection).isEmpty());
    QVERIFY(g.at(0).text(OverdueColBiaInterest).isEmpty());
    QVERIFY(g.at(0).text(OverdueColInterest).isEmpty());
    QCOMPARE(g.at(1).text(OverdueColPenal), QStringLiteral("30"));
    // Total uses the installment's own arrears: 1000 + 1000 + 30 = 2030. B.I.A. instead takes the
    // payable amount of the row above, 1060, and leads to 1000 + 1060 + 30 = 2090. The two differ
    // by the 60 charged on the first row.
    QCOMPARE(g.at(1).text(OverdueColTotal), QStringLiteral("2030"));
    QCOMPARE(g.at(1).text(OverdueColBia), QStringLiteral("1060"));
    QCOMPARE(g.at(1).text(OverdueColPayable), QStringLiteral("2090"));
}

void TestOverdueCharges::byPeriodListsPartPaidAndSkipsOthers()
{
    // 10 May to 10 June is 31 days, one more than a whole period, so the part-paid installment is
    // charged for two periods. The first installment drops out by its balance of 0 and the third
    // by its due date, one day after the receipt.
    const QDate receipt(2024, 6, 10);
    const OverdueGrid g = BuildOverdueGridByPeriod(
        {inst(1, QDate(2024, 5, 1), 1000, 0, 0),        // paid
            inst(2, QDate(2024, 5, 10), 1000, 600, 0),  // part paid: listed with its unpaid part
            inst(3, QDate(2024, 6, 11), 1000, 1000, 600)}, // due after the receipt
        terms(receipt, 0, 3));
    QCOMPARE(g.size(), 1);
    QCOMPARE(cell(g, 0, OverdueColID), 2.0);
    // The amount column shows what is still unpaid, 600, and not the original 1000; the penal
    // charge is worked on the same 600.
    QCOMPARE(cell(g, 0, OverdueColEmiAmt), 600.0);
    QCOMPARE(cell(g, 0, OverdueColPenal), 36.0); // 2 periods x 3 % x 600
}

// The same second grace applies here: 12 March is 11 days late, less 7 leaves 4, which is not
// above 7, so no charge. 20 March leaves 12 days, one started period of 2 %, or 20. 9 April leaves
// 32 days, two periods, or 40.
void TestOverdueCharges::thirtyDays_data()
{
    QTest::addColumn<QDate>("receipt");
    QTest::addColumn<double>("late");
    QTest::addColumn<double>("penal");
    // 7 grace days, 2 %, 1000 due on 1 March.
    QTest::newRow("8 March") << QDate(2024, 3, 8) << 0.0 << 0.0;
    QTest::newRow("12 March") << QDate(2024, 3, 12) << 4.0 << 0.0;
    QTest::newRow("20 March") << QDate(2024, 3, 20) << 12.0 << 20.0;
    QTest::newRow("9 April") << QDate(2024, 4, 9) << 32.0 << 40.0;
}

// The terms carry "Day" on purpose. If it were read, 20 March would cost 12 days at 2 % / 30 of
// 1000, which is 8, and not the 20 of one full 30-day period.
void TestOverdueCharges::thirtyDays()
{
    QFETCH(QDate, receipt);
    QFETCH(double, late);
    QFETCH(double, penal);
    // The options' period is not read.
    const OverdueGrid g = BuildOverdueGridThirtyDays({inst(1, kDue, 1000, 1000, 0)},
        terms(receipt, 7, 2, QStringLiteral("Day")));
    QCOMPARE(g.size(), 1);
    QCOMPARE(cell(g, 0, OverdueColDays), late);
    QCOMPARE(cell(g, 0, OverdueColPenal), penal);
    QVERIFY(g.at(0).ticked);
}

// Follows the chain by hand: row 0 pays 1000 + 250 + 60 = 1310, row 1 takes that over and pays
// 1000 + 1310 + 40 = 2350, row 2 pays 1000 + 2350 + 20 = 3370. The arrears of 250 before the first
// row enter once and are carried on from there.
void TestOverdueCharges::thirtyDaysChainsPayableOverThreeRows()
{
    const QDate receipt(2024, 6, 15);
    const OverdueGrid g = BuildOverdueGridThirtyDays({inst(1, QDate(2024, 4, 1), 1000, 1000, 250),
                                                         inst(2, QDate(2024, 5, 1), 1000, 1000, 1250),
                                                         inst(3, QDate(2024, 6, 1), 1000, 1000, 2250)},
        terms(receipt, 0, 2));
    QCOMPARE(g.size(), 3);
    // 75, 45 and 14 days late: 3, 2 and 1 periods of 2 %.
    QCOMPARE(cell(g, 0, OverdueColPenal), 60.0);
    QCOMPARE(cell(g, 1, OverdueColPenal), 40.0);
    QCOMPARE(cell(g, 2, OverdueColPenal), 20.0);
    QCOMPARE(cell(g, 1, OverdueColBia), cell(g, 0, OverdueColPayable));
    QCOMPARE(cell(g, 2, OverdueColBia), cell(g, 1, OverdueColPayable));
    // All balances, all penal charges and the arrears before the first row.
    QCOMPARE(cell(g, 2, OverdueColPayable), 3000.0 + 120 + 250);
    // A later row's own arrears stay in its Total only.
    QCOMPARE(cell(g, 2, OverdueColTotal), 1000.0 + 2250 + 20);
}

// On this grid the penal charge is 2 % of B.I.A., without counting periods. Total is installment +
// B.I.A. + penal, and payable adds the bounce charge. The interest column is what the next row
// takes over as its B.I.A.: the first row hands on only its B.I.A. and penal charge, a later row
// its whole payable amount.
void TestOverdueCharges::onArrearsWorkedExample()
{
    const QDate receipt(2024, 6, 30);
    const OverdueGrid g = BuildOverdueGridOnArrears({inst(1, QDate(2024, 4, 1), 1000, 1000, 0),
                                                       inst(2, QDate(2024, 5, 1), 1000, 1000, 1000),
                                                       inst(3, QDate(2024, 6, 1), 1000, 1000, 2000)},
        terms(receipt, 0, 2, QString(), 100.0));
    QCOMPARE(g.size(), 3);
    // Row 0 has no arrears and so hands on 0, which leaves row 1 with the same figures as row 0.
    // Row 1 hands on its payable 1100; row 2 then has 2 % of 1100 = 22, a total of 1000 + 1100 +
    // 22 = 2122 and 2222 with the bounce charge.
    const double expected[3][5] = {
        // B.I.A., Penal, Total, Payable, Interest
        {0, 0, 1000, 1100, 0},
        {0, 0, 1000, 1100, 1100},
        {1100, 22, 2122, 2222, 2222},
    };
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(cell(g, r, OverdueColBia), expected[r][0]);
        QCOMPARE(cell(g, r, OverdueColPenal), expected[r][1]);
        QCOMPARE(cell(g, r, OverdueColTotal), expected[r][2]);
        QCOMPARE(cell(g, r, OverdueColPayable), expected[r][3]);
        QCOMPARE(cell(g, r, OverdueColInterest), expected[r][4]);
        QCOMPARE(cell(g, r, OverdueColBounce), 100.0);
        QVERIFY(g.at(r).ticked);
    }
}

// 600 of 1000 is still owed. Both arrears forms list wholly unpaid installments, so this one gives
// them an empty grid, while the period form lists it with its 600. Reading row 0 in the last check
// relies on that row being there.
void TestOverdueCharges::onArrearsLeavesOutPartPaid()
{
    const QList<OverdueInstallment> rows{inst(1, QDate(2024, 5, 1), 1000, 600, 0)};
    const OverdueTerms t = terms(QDate(2024, 6, 30), 0, 2, QStringLiteral("30 Days"), 100.0);
    QVERIFY(BuildOverdueGridOnArrears(rows, t).isEmpty());
    QVERIFY(BuildOverdueGridCarryForward(rows, t).isEmpty());
    QCOMPARE(cell(BuildOverdueGridByPeriod(rows, t), 0, OverdueColEmiAmt), 600.0);
}

// There is no second grace for the bounce charge, unlike the penal charge by period: 6 days late
// less 5 leave Days 1, and the full 150 is due at once. On day 5 Days is still 0 and so is the
// charge.
void TestOverdueCharges::onArrearsBounceAfterGrace_data()
{
    QTest::addColumn<int>("daysAfterDue");
    QTest::addColumn<double>("days");
    QTest::addColumn<double>("bounce");
    // Grace 5: the charge comes as soon as the grace has passed.
    QTest::newRow("within grace") << 3 << 0.0 << 0.0;
    QTest::newRow("on the grace end") << 5 << 0.0 << 0.0;
    QTest::newRow("one day past") << 6 << 1.0 << 150.0;
}

void TestOverdueCharges::onArrearsBounceAfterGrace()
{
    QFETCH(int, daysAfterDue);
    QFETCH(double, days);
    QFETCH(double, bounce);
    // Both arrears forms must agree here. Arrears are 0, so no penal charge can blur the payable
    // amount: it is 1000 alone or 1150 with the bounce charge.
    for (OverdueGridForm form : {OverdueGridForm::OnArrears, OverdueGridForm::CarryForward}) {
        const OverdueGrid g = BuildOverdueGrid(form, {inst(1, kDue, 1000, 1000, 0)},
            terms(kDue.addDays(daysAfterDue), 5, 2, QString(), 150.0));
        QCOMPARE(cell(g, 0, OverdueColDays), days);
        QCOMPARE(cell(g, 0, OverdueColBounce), bounce);
        QCOMPARE(cell(g, 0, OverdueColPayable), 1000 + bounce);
    }
}

// Follows the rounding through one row: arrears of 333.333 are written as 333.33, 2 % of that is
// written as 6.67, and their sum is 340. Total adds the installment of 1000, payable adds the
// bounce charge of 100 on top.
void TestOverdueCharges::onArrearsSingleRowInterestWithoutEmi()
{
    const OverdueGrid g = BuildOverdueGridOnArrears({inst(1, QDate(2024, 5, 1), 1000, 1000, 333.333)},
        terms(QDate(2024, 6, 30), 0, 2, QString(), 100.0));
    QCOMPARE(g.size(), 1);
    QCOMPARE(g.at(0).text(OverdueColBia), QStringLiteral("333.33"));
    QCOMPARE(g.at(0).text(OverdueColPenal), QStringLiteral("6.67"));
    // B.I.A. + Penal as written; the installment's own amount is not added.
    QCOMPARE(g.at(0).text(OverdueColInterest), QStringLiteral("340"));
    QCOMPARE(g.at(0).text(OverdueColTotal), QStringLiteral("1340"));
    QCOMPARE(g.at(0).text(OverdueColPayable), QStringLiteral("1440"));
}

void TestOverdueCharges::carryForwardAndFixedChargeWorkedExample()
{
    // 2 %, bounce charge 100, two unpaid installments past their grace,
    // arrears of 500 before the first.
    const QList<OverdueInstallment> rows{
        inst(1, QDate(2024, 4, 1), 1000, 1000, 500), inst(2, QDate(2024, 5, 1), 1000, 1000, 1500)};
    const OverdueTerms t = terms(QDate(2024, 6, 30), 0, 2, QString(), 100.0);

    // The first row hands on its Total of 1510, which includes the installment but not the bounce
    // charge. Row 1 is then charged 2 % of 1510 = 30.2, reaches 1000 + 1510 + 30.2 = 2540.2 and,
    // with the bounce charge, 2640.2. That payable amount is also its interest figure, as a later
    // row hands on everything.
    const OverdueGrid carry = BuildOverdueGridCarryForward(rows, t);
    QCOMPARE(carry.size(), 2);
    QStringList row0, row1;
    // The order of the columns in this loop is the order of the figures in the two expected lists
    // below.
    for (int c : {OverdueColEmiAmt, OverdueColBia, OverdueColPenal, OverdueColTotal, OverdueColBounce,
             OverdueColPayable, OverdueColInterest}) {
        row0 << carry.at(0).text(c);
        row1 << carry.at(1).text(c);
    }
    QCOMPARE(row0, (QStringList{"1000", "500", "10", "1510", "100", "1610", "1510"}));
    QCOMPARE(row1, (QStringList{"1000", "1510", "30.2", "2540.2", "100", "2640.2", "2640.2"}));
    // Carry-forward rows start unticked, whereas the same installments on the arrears grid below
    // start ticked.
    QVERIFY(!carry.at(0).ticked && !carry.at(1).ticked);

    // The same input on the other form shows the difference: the first row hands on 500 + 10 = 510
    // without its installment. Row 1 is therefore charged 2 % of 510 = 10.2 instead of 30.2, and
    // pays 1000 + 510 + 10.2 + 100 = 1620.2.
    const OverdueGrid fixed = BuildOverdueGridOnArrears(rows, t);
    QCOMPARE(fixed.at(0).text(OverdueColPayable), QStringLiteral("1610"));
    QCOMPARE(fixed.at(0).text(OverdueColInterest), QStringLiteral("510"));
    QCOMPARE(fixed.at(1).text(OverdueColBia), QStringLiteral("510"));
    QCOMPARE(fixed.at(1).text(OverdueColPenal), QStringLiteral("10.2"));
    QCOMPARE(fixed.at(1).text(OverdueColTotal), QStringLiteral("1520.2"));
    QCOMPARE(fixed.at(1).text(OverdueColPayable), QStringLiteral("1620.2"));
    QVERIFY(fixed.at(0).ticked && fixed.at(1).ticked);
}

// Negative arrears are money paid in advance. With the receipt on the due date there is neither a
// penal nor a bounce charge, so total and payable are both 1000 - 1500 = -500: the advance is not
// cut off at 0.
void TestOverdueCharges::carryForwardAdvanceBeforeFirstRow()
{
    const OverdueGrid g = BuildOverdueGridCarryForward(
        {inst(1, QDate(2024, 4, 1), 1000, 1000, -1500), inst(2, QDate(2024, 5, 1), 1000, 1000, -500)},
        terms(QDate(2024, 4, 1), 0, 2, QString(), 100.0)); // second row due after the receipt
    QCOMPARE(g.size(), 1);
    QCOMPARE(cell(g, 0, OverdueColBia), -1500.0);
    QCOMPARE(cell(g, 0, OverdueColPenal), 0.0);
    QCOMPARE(cell(g, 0, OverdueColTotal), -500.0);
    QCOMPARE(cell(g, 0, OverdueColPayable), -500.0);

    // The first row is 61 days late here, yet its advance of -2500 draws no penal charge: it hands
    // on 1000 - 2500 = -1500. The second row works 2 % on whatever it was handed, without looking
    // at the sign, which gives -30.
    const OverdueGrid two = BuildOverdueGridCarryForward(
        {inst(1, QDate(2024, 4, 1), 1000, 1000, -2500), inst(2, QDate(2024, 5, 1), 1000, 1000, -1500)},
        terms(QDate(2024, 6, 1), 0, 2, QString(), 100.0));
    // Row 0 hands on -1500; the penal charge on it is negative.
    QCOMPARE(cell(two, 1, OverdueColBia), -1500.0);
    QCOMPARE(cell(two, 1, OverdueColPenal), -30.0);
}

// An absent value is an error at the moment a row needs it, not when the terms are handed in. The
// table therefore pairs each absent value with a case that reads it and, for most of them, one
// that does not.
void TestOverdueCharges::missingValues_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<int>("rows");     // installments listed
    QTest::addColumn<bool>("pastGrace");
    QTest::addColumn<double>("arrears");
    QTest::addColumn<bool>("fails");
    const int byPeriod = int(OverdueGridForm::ByPeriod), onArrears = int(OverdueGridForm::OnArrears);
    // Without a listed installment there is no row to work out, so the absent grace goes unnoticed
    // and the result is an empty grid.
    QTest::newRow("no row needs the grace") << byPeriod << "grace" << 0 << true << 0.0 << false;
    QTest::newRow("period: grace") << byPeriod << "grace" << 1 << true << 0.0 << true;
    // The period form needs the rate for a listed row even when it is within its grace and nothing
    // would be charged.
    QTest::newRow("period: rate") << byPeriod << "rate" << 1 << false << 0.0 << true;
    QTest::newRow("arrears: rate unused on one row") << onArrears << "rate" << 1 << true << 0.0 << false;
    // Arrears of 10 before the first row make it work out a penal charge, and that takes the rate;
    // with arrears of 0, as in the line above, it is not touched.
    QTest::newRow("arrears: rate for first row's arrears") << onArrears << "rate" << 1 << true << 10.0 << true;
    // The second row asks for the rate although the first one hands on 0, so the charge itself
    // would be 0 as well.
    QTest::newRow("arrears: rate for a second row") << onArrears << "rate" << 2 << true << 0.0 << true;
    // The bounce charge is read once the grace has passed; a receipt one day after the due date,
    // with 3 grace days, does not get that far.
    QTest::newRow("arrears: bounce within grace") << onArrears << "bounce" << 1 << false << 0.0 << false;
    QTest::newRow("arrears: bounce past grace") << onArrears << "bounce" << 1 << true << 0.0 << true;
}

void TestOverdueCharges::missingValues()
{
    QFETCH(int, form);
    QFETCH(QString, missing);
    QFETCH(int, rows);
    QFETCH(bool, pastGrace);
    QFETCH(double, arrears);
    QFETCH(bool, fails);
    // The first installment is due on 1 May, so these dates make it 60 days late or one day late,
    // against a grace of 3 days.
    const QDate receipt = pastGrace ? QDate(2024, 6, 30) : QDate(2024, 5, 2);
    QList<OverdueInstallment> list;
    for (int i = 0; i < rows; ++i)
        list << inst(i + 1, QDate(2024, 5, 1).addDays(i), 1000, 1000, arrears + 1000 * i);
    // The terms start complete, so a failure below can come only from the one value that is reset.
    OverdueTerms t = terms(receipt, 3, 2, QStringLiteral("30 Days"), 100.0);
    if (missing == QLatin1String("grace"))
        t.graceDays.reset();
    else if (missing == QLatin1String("rate"))
        t.overdueRate.reset();
    else
        t.bounceCharge.reset();
    // The grid itself is thrown away: the number of the error is the whole result, and 94 is the
    // same for each of the three absent values.
    const long error = errorNumberOf([&] { BuildOverdueGrid(OverdueGridForm(form), list, t); });
    QCOMPARE(error, fails ? 94L : 0L);
}

// The collection charge is typed into the grid after it was built, so the payable amounts no
// longer fit until they are chained again from row 0. Row 0 grows from 1260 to 1310, and that new
// amount has to reach the B.I.A. of row 1, whose payable amount becomes 2365.5.
void TestOverdueCharges::rechainAfterCollectionCharge()
{
    const QDate receipt(2024, 6, 10);
    OverdueGrid g = BuildOverdueGridByPeriod(
        {inst(1, receipt.addDays(-40), 1000, 1000, 200), inst(2, receipt.addDays(-10), 1000, 1000, 1200)},
        terms(receipt, 0, 3));
    g[0].cells[OverdueColCollection] = QStringLiteral("50");
    g[1].cells[OverdueColCollection] = QStringLiteral("25.5");
    RechainOverduePayable(g, 0);
    // Row 0 keeps its B.I.A.: 1000 + 200 + 60 + 50.
    QCOMPARE(cell(g, 0, OverdueColBia), 200.0);
    QCOMPARE(cell(g, 0, OverdueColPayable), 1310.0);
    QCOMPARE(cell(g, 1, OverdueColBia), 1310.0);
    QCOMPARE(cell(g, 1, OverdueColPayable), 1000 + 1310 + 30 + 25.5);
}

// The two rows differ in the tick alone, so a row counted in spite of its missing tick would
// double each sum. Expenses are penal, bounce and collection charges: 100 + 0 + 50 = 150. The net
// receivable adds these to the amount passed in, 12000 + 150, and leaves the installment of 2500
// out.
void TestOverdueCharges::totals()
{
    OverdueGridRow charged;
    charged.ticked = true;
    charged.setNumber(OverdueColEmiAmt, 2500);
    charged.setNumber(OverdueColPenal, 100);
    charged.setNumber(OverdueColBounce, 0);
    charged.cells[OverdueColCollection] = QStringLiteral("50");
    OverdueGridRow unticked = charged;
    unticked.ticked = false;
    const OverdueGridTotals t = UpdateOverdueGridTotals({charged, unticked}, 12000);
    QCOMPARE(t.installmentAmt, 2500.0);
    QCOMPARE(t.totalExpenses, 150.0);
    QCOMPARE(t.total, 2650.0);
    QCOMPARE(t.netReceivable, 12150.0);

    // Without rows the amount passed in comes back unchanged, also when it is negative.
    const OverdueGridTotals none = UpdateOverdueGridTotals({}, -75.5);
    QCOMPARE(none.total, 0.0);
    QCOMPARE(none.netReceivable, -75.5);
}

// The letters stand in column order, 14 to a string. The first two forms hide B.I.A., Total, both
// the bounce and B.I.A. interest columns, and the last column, and let the user edit only the tick
// and the collection charge. The two arrears forms hide Days instead and open B.I.A., Penal, Total
// and Bounce for editing as well.
void TestOverdueCharges::setupByForm_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("editMove");
    QTest::addColumn<QString>("shown");    // one letter per column: s shown, h hidden
    QTest::addColumn<QString>("editable"); // e editable, l locked
    QTest::newRow("by period") << int(OverdueGridForm::ByPeriod) << 2 << "hsssshsshhshsh" << "lellllllllelll";
    QTest::newRow("thirty days") << int(OverdueGridForm::ThirtyDays) << 2 << "hsssshsshhshsh" << "lellllllllelll";
    QTest::newRow("on arrears") << int(OverdueGridForm::OnArrears) << 1 << "hssssshsssshss" << "lellleleeeelll";
    QTest::newRow("carry forward") << int(OverdueGridForm::CarryForward) << 1 << "hssssshsssshss" << "lellleleeeelll";
}

void TestOverdueCharges::setupByForm()
{
    QFETCH(int, form);
    QFETCH(int, editMove);
    QFETCH(QString, shown);
    QFETCH(QString, editable);
    const OverdueGridSetup s = OverdueGridSetupFor(OverdueGridForm(form));
    QCOMPARE(s.editMove, editMove);
    QCOMPARE(s.editTrigger, 62);
    QCOMPARE(s.minRowHeight, 250);
    QCOMPARE(s.columns.size(), int(OverdueColumnCount));
    QStringList captions;
    QString gotShown, gotEditable;
    // The flags are gathered into strings of the same form as the table's, so a mismatch prints
    // the state of all columns at once and not just the first wrong one.
    for (const OverdueGridColumn& c : s.columns) {
        captions << c.caption;
        gotShown += c.visible ? QLatin1Char('s') : QLatin1Char('h');
        gotEditable += c.locked ? QLatin1Char('l') : QLatin1Char('e');
    }
    QCOMPARE(captions,
        (QStringList{"ID", "Tick", "Due Dt.", "EMI No.", "EMI Amt.", "B.I.A.", "Days", "Penal Chrg", "Total",
            "Chq Bounce Chrg", "Coll. Chrges", "B.I.A. Int.", "Payable Amt.", "Interest Amt."}));
    QCOMPARE(gotShown, shown);
    QCOMPARE(gotEditable, editable);
    QCOMPARE(s.columns.at(OverdueColTick).dataType, 3);
    QCOMPARE(s.columns.at(OverdueColDueDate).format, QStringLiteral("dd-MM-yyyy"));
    QCOMPARE(s.columns.at(OverdueColEmiNo).format, QStringLiteral("0"));
    QCOMPARE(s.columns.at(OverdueColEmiAmt).format, QStringLiteral("#,##0.00"));
    QCOMPARE(s.columns.at(OverdueColDays).format, QString());
    QCOMPARE(s.columns.at(OverdueColID).width, 0.f);
}

// The copy has 13 columns against the grid's 14: the interest column, the last one, is dropped,
// and the others keep their index, which is why the same column constants serve both grids.
void TestOverdueCharges::copyRows()
{
    const OverdueGridSetup s = OverdueGridCopySetup();
    QCOMPARE(s.columns.size(), 13);
    QVERIFY(!s.columns.at(OverdueColBia).visible && s.columns.at(OverdueColBia).locked);
    QVERIFY(s.columns.at(OverdueColBiaInterest).visible && !s.columns.at(OverdueColBiaInterest).locked);

    // Each cell holds its own "row.column", so a copied text tells where it came from: "2.12" is
    // row 2, column 12.
    OverdueGrid g;
    for (int i = 0; i < 3; ++i) {
        OverdueGridRow r;
        for (int c = 0; c < OverdueColumnCount; ++c)
            r.cells[c] = QStringLiteral("%1.%2").arg(i).arg(c);
        g << r;
    }
    const OverdueGrid copy = CopyOverdueGridRows(g);
    QCOMPARE(copy.size(), 3);
    QCOMPARE(copy.at(0).cells.size(), 13);
    QCOMPARE(copy.at(2).text(OverdueColPayable), QStringLiteral("2.12"));
    QCOMPARE(copy.at(2).text(OverdueColDueDate), QStringLiteral("2.2"));
    QCOMPARE(copy.at(2).text(OverdueColBounce), QStringLiteral("0.9")); // two rows above
    // The first two rows have no row two places above them, so their bounce cells stay empty.
    QVERIFY(copy.at(0).text(OverdueColBounce).isEmpty());
    QVERIFY(copy.at(1).text(OverdueColBounce).isEmpty());
    QVERIFY(copy.at(2).text(OverdueColCollection).isEmpty());
    QVERIFY(copy.at(2).text(OverdueColBiaInterest).isEmpty());
}

// Runs the loading against real tables: four installments of a case, the first charged already,
// the second part paid, the third open and the fourth due after the receipt. The second and third
// must come back, with arrears that still count the first one.
void TestOverdueCharges::loadsInstallmentsWithFigures()
{
    testing::TempCompany company;
    const QString c = db::CompanyDatabase;
    db::exec(c, QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                               "VALUES (5000, 'Ramesh Kumar', 16, 0, 'D')"));
    db::exec(c, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseNo, AccountID, "
                               "AccountName, GraceDays, OverdueHireMoney) "
                               "VALUES (10, 'New Case', 7, '2024-04-01', '7', 5000, 'Ramesh Kumar', 5, 2.5)"));
    db::exec(c, QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (10, 'N')"));
    const QString installment = QStringLiteral(
        "INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentDate, InstallmentAmt) "
        "VALUES (?, 10, ?, ?, 1000)");
    db::exec(c, installment, {101, 1, QStringLiteral("2024-04-05")});
    db::exec(c, installment, {102, 2, QStringLiteral("2024-05-05")});
    db::exec(c, installment, {103, 3, QStringLiteral("2024-06-05")});
    db::exec(c, installment, {104, 4, QStringLiteral("2024-07-05")}); // after the receipt
    // 400 received on the second installment.
    db::exec(c, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, AccountID, "
                               "AccountName, TotalAmount) VALUES (50, 'Installment Receipt', 1, '2024-05-20', 10, "
                               "5000, 'Ramesh Kumar', 400)"));
    // Receipt and expense voucher below are posted with both sides, debit equal to credit, so that
    // the books of this test stay balanced: 400 against 400 here, 25 against 20 + 5 for the
    // charges.
    db::exec(c, QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) "
                               "VALUES (50, '2024-05-20', 'Installment Receipt', 5000, 'Ramesh Kumar', 'C', 400), "
                               "(50, '2024-05-20', 'Installment Receipt', 1, 'Cash', 'D', 400)"));
    db::exec(c, QStringLiteral("INSERT INTO Receipt (VoucherID, TransactionType, Date, CaseID, InstallmentID, "
                               "InstallmentNo, InstallmentDate, InstallmentAmt, ReceiptAmt, BalanceAmt) "
                               "VALUES (50, 'Installment Receipt', '2024-05-20', 10, 102, 2, '2024-05-05', 1000, "
                               "400, 600)"));
    db::exec(c, QStringLiteral("UPDATE Installments SET ON1 = 400, ON2 = 400, ON3 = 0 WHERE InstallmentID = 102"));
    // The first installment already charged; an expense voucher naming no
    // installment hides nothing.
    db::exec(c, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, AccountID, "
                               "AccountName, InstallmentID, PenalCharges, BounceCharges, CollectionCharges, BIAInterest) "
                               "VALUES (51, 'Expense Voucher', 1, '2024-05-20', 10, 5000, 'Ramesh Kumar', 101, 20, 5, "
                               "0, 0)"));
    db::exec(c, QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) "
                               "VALUES (51, '2024-05-20', 'Expense Voucher', 5000, 'Ramesh Kumar', 'D', 25), "
                               "(51, '2024-05-20', 'Expense Voucher', 19, 'Penal Charges', 'C', 20), "
                               "(51, '2024-05-20', 'Expense Voucher', 20, 'Cheque Bounce Charges', 'C', 5)"));
    // Voucher 52 is announced, with its rule and the reason, before it is written, because it
    // departs from the form of an expense voucher on purpose.
    testing::breaksOnPurpose(company, {testing::voucherRow(booksaudit::Rule::ExpenseVoucher, 52)},
        QStringLiteral("an expense voucher of the case naming no installment, as no grid raises it: it must hide "
                       "no installment"));
    db::exec(c, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, AccountID, "
                               "AccountName) VALUES (52, 'Expense Voucher', 2, '2024-05-20', 10, 5000, 'Ramesh Kumar')"));
    // These option columns hold something other than their names say: the first comes back below
    // as the penal period and the second as the bounce charge. The charge is stored as text, and
    // "75 Rs" must be read as 75.
    db::exec(c, QStringLiteral("UPDATE Options SET MaintainBillingDetails = 'Week', BillFooter3 = '75 Rs'"));

    const QDate receipt(2024, 6, 20);
    // The receipt date cuts off installment 104, due on 5 July, and the charges of voucher 51 take
    // out 101. Voucher 52 belongs to the same case but names no installment, so it must not
    // shorten the list.
    const QList<OverdueInstallment> list = LoadOverdueInstallments(10, receipt);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).installmentId, qint64(102));
    QCOMPARE(list.at(0).installmentNo, 2.0);
    QCOMPARE(list.at(0).installmentDate, QDate(2024, 5, 5));
    QCOMPARE(list.at(0).installmentAmt, 1000.0);
    QCOMPARE(list.at(0).balance, 600.0);
    QCOMPARE(list.at(0).arrears, 1025.0); // installment 1 with its charges
    QCOMPARE(list.at(1).balance, 1000.0);
    // What is owed before installment 103: 1025 for the first with its charges, plus 1000 for the
    // second, less the 400 received on it, which makes 1625.
    QCOMPARE(list.at(1).arrears, 1025.0 + 1000 - 400);

    const OverdueTerms t = LoadOverdueTerms(10, receipt);
    QCOMPARE(*t.graceDays, 5.0);
    QCOMPARE(*t.overdueRate, 2.5);
    QCOMPARE(t.penalPeriod, QStringLiteral("Week"));
    QCOMPARE(*t.bounceCharge, 75.0);
    // A case that is not in the books is an error, not a set of empty terms.
    QCOMPARE(errorNumberOf([] { LoadOverdueTerms(999, QDate(2024, 6, 20)); }), 3021L);

    QCOMPARE(LoadOverdueGridChoice(), OverdueGridChoice::InstallmentList);
    // Both settings have to be "Y" for the arrears grid; before this update the same call gave the
    // plain list.
    db::exec(c, QStringLiteral("UPDATE Options SET ItemValuationPrice = 'Y', BillFooter4 = 'Y'"));
    QCOMPARE(LoadOverdueGridChoice(), OverdueGridChoice::OnArrears);

    // The grid of the case: the part-paid installment only by period.
    const OverdueGrid byPeriod = BuildOverdueGridForCase(OverdueGridForm::ByPeriod, 10, receipt);
    QCOMPARE(byPeriod.size(), 2);
    // 46 days late - 5 grace = 41: 6 started weeks at 2.5 % x 7/30 of 600.
    QCOMPARE(cell(byPeriod, 0, OverdueColDays), 41.0);
    QCOMPARE(cell(byPeriod, 0, OverdueColPenal), 21.0);
    // Installment 102 is part paid and drops out of this form, so 103 becomes the first row. It is
    // 15 days late, 10 after the grace, and so carries the bounce charge of 75.
    const OverdueGrid onArrears = BuildOverdueGridForCase(OverdueGridForm::OnArrears, 10, receipt);
    QCOMPARE(onArrears.size(), 1);
    QCOMPARE(cell(onArrears, 0, OverdueColID), 103.0);
    QCOMPARE(cell(onArrears, 0, OverdueColBounce), 75.0);
}

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOverdueCharges)
#include "tst_overduecharges.moc"
