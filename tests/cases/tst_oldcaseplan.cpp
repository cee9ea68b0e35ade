// The running case's calculation and schedule on the worked case of
// D 100000, N 12, HC 18000, CD 1200, and the further calculations of the
// same family.
#include "cases/OldCasePlan.h"

#include <QtTest>
#include <cmath>

using namespace cases;

namespace {

// Gives the tests here their base figures: D + HC is 118000, which over 12 installments is
// 9833.33, and CD spreads to 100 a month. A test that changes the count must keep
// balanceInstallments, 5 here, at or below it, or the calculation is refused. Changing a figure
// shifts the literals expected in nearly all the tests below.
OldCaseBoxes workedCase()
{
    OldCaseBoxes b;
    b.disbursment = QStringLiteral("100000");
    b.noOfInstallments = QStringLiteral("12");
    b.hireCharges = QStringLiteral("18000");
    b.contingencyDeposit = QStringLiteral("1200");
    b.balanceInstallments = QStringLiteral("5");
    b.firstDueDate = QDate(2024, 1, 31);
    b.balanceDate = QDate(2024, 3, 15);
    return b;
}

// Lays a row out in the order number, date, value, interest, conti, principle, balance, which the
// expected lists below must follow. The comparison is on exact text, so "100" and "100.00" differ.
// The tick and the installment id are left out and are checked apart.
QStringList cells(const OldCaseRow& r)
{
    return {r.number, r.date, r.value, r.interest, r.conti, r.principle, r.balance};
}

// A cell in whole paise: the cells of a plan hold no fraction of a paisa.
qint64 paiseOf(const QString& cell)
{
    const double v = cell.toDouble();
    const qint64 p = qint64(std::llround(v * 100));
    // A product such as v * 100 may miss the whole number by a tiny binary error, about 2e-9 at
    // the amounts used here. The tolerance lets that through and still catches a real fraction of
    // a paisa.
    return std::fabs(v * 100 - double(p)) < 1e-6 ? p : -1;
}

// Writes two decimals at all times, as the totals do, so 357930 becomes "3579.30" and can be
// compared as text.
QString paiseText(qint64 p)
{
    return QString::number(double(p) / 100, 'f', 2);
}

// Keeps the order of the rows, so comparing the result with a list checks both which rows are
// ticked and their sequence.
QList<int> tickedNumbers(const QList<OldCaseRow>& rows)
{
    QList<int> out;
    for (const OldCaseRow& r : rows)
        if (r.ticked)
            out << r.number.toInt();
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot named with _data fills the
// table for the slot of the same name without it. The class holds no fields: each test builds its
// own boxes and schedule, so none depends on another having run.
class tst_OldCasePlan : public QObject {
    Q_OBJECT
private slots:
    void calculateFillsTheBoxes();
    void calculateBuildsTheSchedule();
    void typedFirstInstallment();
    void ticksTheLastBalanceRows_data();
    void ticksTheLastBalanceRows();
    void refusals_data();
    void refusals();
    void twoInstallments();
    void expiryDate_data();
    void expiryDate();
    void planFromTheBalanceDate();
    void chargesFromRates();
    void ratesWithoutContingency();
    void furtherSchedules();
    void installmentsRepayTheCasesFigures_data();
    void installmentsRepayTheCasesFigures();
    void depositPartOnlyWhereTheBooksHoldIt_data();
    void depositPartOnlyWhereTheBooksHoldIt();
    void planAddsUp_data();
    void planAddsUp();
};

// CalculateOldCase writes its results into the boxes it is given and returns a refusal, or nothing
// on success, hence the negated checks. Traced: 1200 / 100000 is 1.200 percent, 18000 / 100000
// over twelve months is 18.000 percent, 100000 + 18000 + 1200 is 119200, and 18000 / 12 is 1500.
void tst_OldCasePlan::calculateFillsTheBoxes()
{
    OldCaseBoxes b = workedCase();
    OldCaseSchedule s;
    QVERIFY(!CalculateOldCase(b, s));
    QCOMPARE(b.contingencyRate, QStringLiteral("1.200"));
    QCOMPARE(b.interestRate, QStringLiteral("18.000"));
    QCOMPARE(b.agreedValue, QStringLiteral("119200"));
    QCOMPARE(b.irr, QStringLiteral("31.72"));
    QCOMPARE(b.installmentFirst, QStringLiteral("9833.33"));
    QCOMPARE(b.installmentRest, QStringLiteral("9833.33"));
    QCOMPARE(b.hireChargesFirst, QStringLiteral("1500"));
    QCOMPARE(b.hireChargesRest, QStringLiteral("1500"));
}

// Checks cell texts as they stand, including the first row's unpadded "100" and "7090.3" against
// the two decimals of later rows. In row 1, 9833.33 - 2643.03 - 100 leaves 7090.3 of principal,
// and 100000 less that is 92909.7.
void tst_OldCasePlan::calculateBuildsTheSchedule()
{
    OldCaseBoxes b = workedCase();
    OldCaseSchedule s;
    QVERIFY(!CalculateOldCase(b, s));
    QCOMPARE(s.rows.size(), 12);
    QCOMPARE(cells(s.rows.at(0)),
        (QStringList{"1", "31-01-2024", "9833.33", "2643.03", "100", "7090.3", "92909.7"}));
    QCOMPARE(cells(s.rows.at(1)),
        (QStringList{"2", "29-02-2024", "9833.33", "2452.99", "100.00", "7280.34", "85629.36"}));
    // The dates must be counted from the first due date, not from the row before: 31 January gives
    // 29 February, and a step on from there would give 29 March instead of the 31st.
    QCOMPARE(s.rows.at(2).date, QStringLiteral("31-03-2024"));
    QCOMPARE(s.rows.at(3).date, QStringLiteral("30-04-2024"));
    // The last installment takes up the paise that rounding the others left.
    QCOMPARE(cells(s.rows.at(11)),
        (QStringList{"12", "31-12-2024", "9833.37", "253.21", "100.00", "10680.16", "0.00"}));
    QCOMPARE(s.totals.value, QStringLiteral("118000.00"));
    QCOMPARE(s.totals.interest, QStringLiteral("18000.00"));
    QCOMPARE(s.totals.conti, QStringLiteral("1200.00"));
    QCOMPARE(s.totals.principle, QStringLiteral("100000.00"));
    for (const OldCaseRow& r : s.rows)
        QCOMPARE(r.installmentId, 0);
}

// An amount already in the first installment box is kept as typed, and the rest of the total is
// split over the other rows: (118000 - 10000) / 11 is 9818.18.
void tst_OldCasePlan::typedFirstInstallment()
{
    OldCaseBoxes b = workedCase();
    b.installmentFirst = QStringLiteral("10000");
    OldCaseSchedule s;
    QVERIFY(!CalculateOldCase(b, s));
    QCOMPARE(b.installmentFirst, QStringLiteral("10000"));
    QCOMPARE(b.installmentRest, QStringLiteral("9818.18"));
    QCOMPARE(s.rows.at(0).value, QStringLiteral("10000"));
    QCOMPARE(s.rows.at(1).value, QStringLiteral("9818.18"));

    // A key released in the first installment splits the rest again.
    b.installmentFirst = QStringLiteral("10400");
    // This call must refresh both the box and the rows already in the schedule. (118000 - 10400) /
    // 11 is 9781.82, and the first row takes over the new text.
    QVERIFY(!RecalculateRestInstallment(b, s));
    QCOMPARE(b.installmentRest, QStringLiteral("9781.82"));
    QCOMPARE(s.rows.at(0).value, QStringLiteral("10400"));
}

// The ticks start at row N - balance + 1: with 12 and 5 that is row 8, with 12 and 12 it is row 1.
// An empty balance is accepted and ticks nothing.
void tst_OldCasePlan::ticksTheLastBalanceRows_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QList<int>>("ticked");
    QTest::newRow("five") << "5" << QList<int>{8, 9, 10, 11, 12};
    QTest::newRow("all") << "12" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("empty") << "" << QList<int>{};
}

void tst_OldCasePlan::ticksTheLastBalanceRows()
{
    QFETCH(QString, balance);
    OldCaseBoxes b = workedCase();
    b.balanceInstallments = balance;
    OldCaseSchedule s;
    QVERIFY(!CalculateOldCase(b, s));
    QFETCH(QList<int>, ticked);
    QCOMPARE(tickedNumbers(s.rows), ticked);
}

// Each row spoils one box of the worked case, which calculates as it stands, so the refusal can
// come from that box alone. The bounds shown are a count of at least 2, a balance no greater than
// the count, and amounts strictly below 10000000000000, as that figure itself is refused.
void tst_OldCasePlan::refusals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("title");
    // The box is held as an int so that the table needs no metatype for the OldCaseBox enum.
    QTest::addColumn<int>("box");
    QTest::newRow("no installments") << "n" << "" << "Installments not entered" << int(OldCaseBox::NoOfInstallments);
    QTest::newRow("no hire charges") << "hc" << "0" << "Hire Charges not entered" << int(OldCaseBox::HireCharges);
    QTest::newRow("no disbursment") << "d" << "" << "Disbursment not entered" << int(OldCaseBox::Disbursment);
    QTest::newRow("one installment") << "n" << "1" << "Installments not valid" << int(OldCaseBox::NoOfInstallments);
    QTest::newRow("fractional count") << "n" << "12.5" << "Installments not valid" << int(OldCaseBox::NoOfInstallments);
    QTest::newRow("balance above count") << "b" << "13" << "Balance Installments not valid"
                                         << int(OldCaseBox::BalanceInstallments);
    QTest::newRow("fractional balance") << "b" << "2.5" << "Balance Installments not valid"
                                        << int(OldCaseBox::BalanceInstallments);
    QTest::newRow("huge amount") << "d" << "99999999999999999" << "Amount too large" << int(OldCaseBox::Disbursment);
    QTest::newRow("disbursment at the limit") << "d" << "10000000000000" << "Amount too large"
                                              << int(OldCaseBox::Disbursment);
    QTest::newRow("hire charges at the limit") << "hc" << "10000000000000" << "Amount too large"
                                               << int(OldCaseBox::HireCharges);
}

void tst_OldCasePlan::refusals()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, title);
    QFETCH(int, box);
    // The conditional below yields a reference to the chosen box, so the assignment writes into b.
    // A key other than "n", "hc" or "d" falls through to the balance box, so a new key needs its
    // own branch.
    OldCaseBoxes b = workedCase();
    (field == "n" ? b.noOfInstallments : field == "hc" ? b.hireCharges : field == "d" ? b.disbursment
                                                                                      : b.balanceInstallments) = value;
    const OldCaseBoxes before = b;
    OldCaseSchedule s;
    // One placeholder row goes in beforehand, so that a refusal which cleared or rebuilt the list
    // would show as a changed size.
    s.rows << OldCaseRow{};
    const auto r = CalculateOldCase(b, s);
    QVERIFY(r);
    QCOMPARE(r->title, title);
    QCOMPARE(int(r->box), box);
    if (title == QLatin1String("Amount too large"))
        QCOMPARE(r->text, QStringLiteral("The amount is too large: an amount must be below 10,000,000,000,000"));
    // Nothing changes: neither a box nor the list.
    QCOMPARE(b.interestRate, before.interestRate);
    QCOMPARE(b.agreedValue, before.agreedValue);
    QCOMPARE(s.rows.size(), 1);
    // The same bad input must also stop the builders and the split of the rest, except for the
    // hire charge cases, which are not asked of them. The builders report through the refusal
    // field of the schedule they return, while RecalculateRestInstallment returns the refusal
    // itself and must leave the list alone.
    if (field != "hc") {
        QVERIFY(BuildOldCaseSchedule(b).refusal);
        QVERIFY(BuildOldCaseScheduleWithoutTicks(b).refusal);
        QVERIFY(RecalculateRestInstallment(b, s));
        QCOMPARE(s.rows.size(), 1);
    }
}

// The expected split is (72000 + 17280) / 24 = 3720. With 4000.10 typed first, it is (89280 -
// 4000.10) / 23 = 3707.82.
void tst_OldCasePlan::installmentsRepayTheCasesFigures_data()
{
    // The case: 72,000 over 24 installments of 3,720 with hire charges
    // 17,280 and a contingency deposit of 1,500, which is no part of them.
    QTest::addColumn<QString>("firstHireCharges"); // calculated first with these ("" once only)
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("rest");
    QTest::newRow("calculated") << "" << "" << "3720" << "3720";
    QTest::newRow("calculated again after the hire charges were corrected") << "18000" << "" << "3720" << "3720";
    QTest::newRow("a typed first installment stays") << "" << "4000.10" << "4000.10" << "3707.82";
    QTest::newRow("a typed first installment stays when calculated again") << "18000" << "4000.10" << "4000.10"
                                                                         << "3707.82";
}

// The order of the steps is that of a user: calculate, correct the hire charges, type a first
// installment, calculate again. With 18000 the first pass gives 90000 / 24 = 3750, and that
// calculated figure left in the box must not be mistaken for a typed one, or the second pass would
// not arrive at 3720.
void tst_OldCasePlan::installmentsRepayTheCasesFigures()
{
    QFETCH(QString, firstHireCharges);
    QFETCH(QString, typedFirst);
    QFETCH(QString, first);
    QFETCH(QString, rest);
    OldCaseBoxes b;
    b.disbursment = QStringLiteral("72000");
    b.noOfInstallments = QStringLiteral("24");
    b.hireCharges = firstHireCharges.isEmpty() ? QStringLiteral("17280") : firstHireCharges;
    b.contingencyDeposit = QStringLiteral("1500");
    b.balanceInstallments = QStringLiteral("21");
    b.firstDueDate = QDate(2025, 5, 10);
    OldCaseSchedule s;
    if (!firstHireCharges.isEmpty()) {
        QVERIFY(!CalculateOldCase(b, s));
        b.hireCharges = QStringLiteral("17280");
    }
    if (!typedFirst.isEmpty()) {
        b.installmentFirst = typedFirst;
        QVERIFY(!RecalculateRestInstallment(b, s));
    }
    QVERIFY(!CalculateOldCase(b, s));
    // The agreed value does take in the deposit, 72000 + 17280 + 1500, though the installments do
    // not.
    QCOMPARE(b.agreedValue, QStringLiteral("90780"));
    QCOMPARE(b.installmentFirst, first);
    QCOMPARE(b.installmentRest, rest);
    // Compared as numbers, since a row may pad its text where the box does not. Index 22 is row
    // 23, the last one to hold the plain rest amount, because row 24 takes the rounding
    // difference.
    QCOMPARE(s.rows.at(0).value.toDouble(), first.toDouble());
    QCOMPARE(s.rows.at(22).value.toDouble(), rest.toDouble());
    // The last installment takes up the paise the rounding left.
    QCOMPARE(s.totals.value, QStringLiteral("89280.00"));
}

// The plan shows what the case collects: a contingency part in each
// installment only where the books hold the deposit; else every installment
// is its hire charges and its principal.
void tst_OldCasePlan::depositPartOnlyWhereTheBooksHoldIt_data()
{
    QTest::addColumn<bool>("inBooks");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("contiTotal");
    QTest::newRow("the deposit held")
        << true << QStringList{"1", "31-01-2024", "9833.33", "2643.03", "100", "7090.3", "92909.7"}
        << QStringList{"2", "29-02-2024", "9833.33", "2452.99", "100.00", "7280.34", "85629.36"} << "1200.00";
    QTest::newRow("nothing of it collected")
        << false << QStringList{"1", "31-01-2024", "9833.33", "2643.03", "0", "7190.3", "92809.7"}
        << QStringList{"2", "29-02-2024", "9833.33", "2452.99", "0.00", "7380.34", "85429.36"} << "0.00";
}

// The interest is the same in both cases, as it runs on the balance without the deposit part:
// 100000 - 7190.30 = 92809.70, which at 2.64303 percent a month gives 2452.99. Holding the deposit
// moves 100 a row out of the principal and changes neither the installment nor the agreed value.
void tst_OldCasePlan::depositPartOnlyWhereTheBooksHoldIt()
{
    QFETCH(bool, inBooks);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, contiTotal);
    OldCaseBoxes b = workedCase();
    b.depositInBooks = inBooks;
    OldCaseSchedule s;
    QVERIFY(!CalculateOldCase(b, s));
    QCOMPARE(b.agreedValue, QStringLiteral("119200"));
    QCOMPARE(cells(s.rows.at(0)), first);
    QCOMPARE(cells(s.rows.at(1)), second);
    QCOMPARE(s.rows.at(11).balance, QStringLiteral("0.00"));
    QCOMPARE(s.totals.conti, contiTotal);
    QCOMPARE(s.totals.principle, QStringLiteral("100000.00"));
}

// The plan adds up as a new case's does: every cell whole paise, each row
// its hire charges, contingency and principal (the last row takes the
// capital left, and with it the contingency the rows carry), the hire
// column rounded on its running total so that it adds up to the case's hire
// charges, the last installment taking up the paise the rounding left, and
// the totals the exact sums of the rows.
void tst_OldCasePlan::planAddsUp_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("disbursment");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("hireCharges");
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<bool>("inBooks");
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<QString>("lastValue");
    QTest::addColumn<QStringList>("totals");
    QTest::newRow("flat, paise left by the installments")
        << "Flat" << "25000" << "5" << "1041.67" << "2000" << false << "" << "5208.35"
        << QStringList{"26041.67", "1041.67", "0.00", "25000.00"};
    QTest::newRow("flat, the deposit held")
        << "Flat" << "25000" << "5" << "1041.67" << "2000" << true << "" << "5208.35"
        << QStringList{"26041.67", "1041.67", "2000.00", "25000.00"};
    QTest::newRow("effective rate, the worked case")
        << "IRR" << "100000" << "12" << "18000" << "1200" << true << "" << "9833.37"
        << QStringList{"118000.00", "18000.00", "1200.00", "100000.00"};
    QTest::newRow("effective rate, amounts inexact in binary, a typed first")
        << "IRR" << "72000.10" << "24" << "17280.35" << "0" << false << "4000.10" << "3707.87"
        << QStringList{"89280.45", "17280.35", "0.00", "72000.10"};
    QTest::newRow("effective rate off the case's hire charges by the rate's rounding")
        << "IRR" << "100000" << "36" << "31234.56" << "0" << false << "" << "3645.56"
        << QStringList{"131234.56", "31234.56", "0.00", "100000.00"};
}

void tst_OldCasePlan::planAddsUp()
{
    QFETCH(QString, method);
    QFETCH(QString, disbursment);
    QFETCH(QString, count);
    QFETCH(QString, hireCharges);
    QFETCH(QString, deposit);
    QFETCH(bool, inBooks);
    QFETCH(QString, typedFirst);
    QFETCH(QString, lastValue);
    QFETCH(QStringList, totals);
    // The balance count of 5 comes along from the worked case, so a data row with a count below 5
    // would be refused before its figures were looked at.
    OldCaseBoxes b = workedCase();
    b.calculationMethod = method;
    b.disbursment = disbursment;
    b.noOfInstallments = count;
    b.hireCharges = hireCharges;
    b.contingencyDeposit = deposit;
    b.depositInBooks = inBooks;
    b.installmentFirst = typedFirst;
    OldCaseSchedule s;
    QVERIFY(!CalculateOldCase(b, s));
    const int n = count.toInt();
    QCOMPARE(s.rows.size(), n);
    QCOMPARE(s.rows.last().value, lastValue);

    const qint64 loan = paiseOf(disbursment);
    // The slots stand for value, interest, conti and principle, the same order as the first four
    // entries of the array built for each row and of the totals list.
    qint64 sums[4] = {0, 0, 0, 0};
    qint64 left = loan;
    for (const OldCaseRow& r : s.rows) {
        // Sums are kept in whole paise so that they are exact and can be compared without a
        // tolerance. Inside this loop the name hides the helper function cells.
        const qint64 cells[5] = {paiseOf(r.value), paiseOf(r.interest), paiseOf(r.conti), paiseOf(r.principle),
            paiseOf(r.balance)};
        for (qint64 c : cells)
            QVERIFY2(c >= 0, qPrintable(QStringLiteral("row %1 holds a fraction of a paisa").arg(r.number)));
        for (int i = 0; i < 4; ++i)
            sums[i] += cells[i];
        // The balance is worked out again from the principal alone and compared on each row, so
        // one wrong row is reported where it occurs and not just at the end.
        left -= cells[3];
        QCOMPARE(cells[4], left);
        // The last row is exempt when the deposit is held. In the worked case its parts are 253.21
        // + 100.00 + 10680.16 = 11033.37, which is 1200 above its value of 9833.37: the principal
        // there also clears the contingency that the rows took out of it.
        if (r.number.toInt() < n || !inBooks)
            QVERIFY2(cells[0] == cells[1] + cells[2] + cells[3],
                qPrintable(QStringLiteral("row %1: %2 is not %3 + %4 + %5")
                               .arg(r.number, r.value, r.interest, r.conti, r.principle)));
    }
    QCOMPARE(left, 0);
    QCOMPARE(sums[1], paiseOf(hireCharges));
    QCOMPARE(sums[3], loan);
    // The installments add up to loan and hire charges with no deposit in them, even where the
    // conti column has a total of its own.
    QCOMPARE(sums[0], loan + paiseOf(hireCharges));
    const QStringList shown{s.totals.value, s.totals.interest, s.totals.conti, s.totals.principle};
    QCOMPARE(shown, totals);
    QCOMPARE(shown, (QStringList{paiseText(sums[0]), paiseText(sums[1]), paiseText(sums[2]), paiseText(sums[3])}));
    // The totals of any list are the exact sums of its cells.
    QList<OldCaseRow> two = s.rows.mid(0, 2);
    two[1].value = QStringLiteral("1234.10");
    two[0].value = QStringLiteral("2345.20");
    QCOMPARE(OldCaseScheduleTotals(two).value, QStringLiteral("3579.30"));
}

// Two is the smallest count accepted, so the first and last rows stand with none between them. The
// balance has to come down as well, since 5 would exceed the count; with 1, the tick falls on row
// 2.
void tst_OldCasePlan::twoInstallments()
{
    OldCaseBoxes b = workedCase();
    b.noOfInstallments = QStringLiteral("2");
    b.balanceInstallments = QStringLiteral("1");
    OldCaseSchedule s;
    QVERIFY(!CalculateOldCase(b, s));
    QCOMPARE(s.rows.size(), 2);
    QCOMPARE(s.rows.at(1).balance, QStringLiteral("0.00"));
    QCOMPARE(tickedNumbers(s.rows), QList<int>{2});
}

// The expiry is the due date of the last installment, count - 1 months after the first: 12 from 5
// April 2008 gives 5 March 2009. An empty count acts as 0 and so lands one month before the first
// date.
void tst_OldCasePlan::expiryDate_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QDate>("expiry");
    QTest::newRow("12") << QDate(2008, 4, 5) << "12" << QDate(2009, 3, 5);
    QTest::newRow("24") << QDate(2008, 4, 5) << "24" << QDate(2010, 3, 5);
    QTest::newRow("empty") << QDate(2008, 4, 5) << "" << QDate(2008, 3, 5);
    QTest::newRow("beyond the pickers") << QDate(2008, 4, 5) << "99999999" << QDate();
}

void tst_OldCasePlan::expiryDate()
{
    QFETCH(QDate, first);
    QFETCH(QString, count);
    QFETCH(QDate, expiry);
    const auto d = OldCaseExpiryDate(first, count);
    // A missing result is turned into an invalid QDate, which is how the table writes "no date"
    // for a count that runs too far ahead.
    QCOMPARE(d.value_or(QDate()), expiry);
}

// Here the first due date is an output: the 31 January of the worked case is overwritten with one
// month after the balance date, 15 March to 15 April. The expiry expected is twelve months after
// that, a month later than OldCaseExpiryDate gives for the same count.
void tst_OldCasePlan::planFromTheBalanceDate()
{
    OldCaseBoxes b = workedCase();
    OldCaseSchedule s;
    QVERIFY(!CalculateOldCasePlan(b, s));
    QCOMPARE(b.firstDueDate, QDate(2024, 4, 15));
    QCOMPARE(b.expiryDate, QDate(2025, 4, 15));
    // The agreed value leaves the contingency out.
    QCOMPARE(b.agreedValue, QStringLiteral("118000"));
    QCOMPARE(b.installmentFirst, QStringLiteral("9833.33"));
    QCOMPARE(s.rows.size(), 12);
    QCOMPARE(s.rows.at(0).date, QStringLiteral("15-04-2024"));
    QCOMPARE(tickedNumbers(s.rows).size(), 5);
}

// Works from rate to amount: 1.2 percent of 100000 is 1200.00. The deposit is then added into the
// hire charges, 18000 + 1200 = 19200, so the agreed value is 100000 + 19200, while the interest
// rate still reflects the 18000 entered.
void tst_OldCasePlan::chargesFromRates()
{
    OldCaseBoxes b = workedCase();
    b.contingencyDeposit.clear();
    b.contingencyRate = QStringLiteral("1.2");
    QVERIFY(!CalculateChargesFromRates(b));
    QCOMPARE(b.contingencyDeposit, QStringLiteral("1200.00"));
    QCOMPARE(b.interestRate, QStringLiteral("18"));
    QCOMPARE(b.contingencyRate, QStringLiteral("1.20"));
    QCOMPARE(b.hireCharges, QStringLiteral("19200"));
    QCOMPARE(b.agreedValue, QStringLiteral("119200"));
}

// Fills the same two rates as CalculateOldCase, but here the agreed value is 100000 + 18000
// without the deposit.
void tst_OldCasePlan::ratesWithoutContingency()
{
    OldCaseBoxes b = workedCase();
    QVERIFY(!CalculateOldCaseRates(b));
    QCOMPARE(b.contingencyRate, QStringLiteral("1.200"));
    QCOMPARE(b.interestRate, QStringLiteral("18.000"));
    QCOMPARE(b.agreedValue, QStringLiteral("118000"));
}

// The builders take the boxes by way of a completed calculation, so CalculateOldCase runs first
// and its schedule serves for comparison.
void tst_OldCasePlan::furtherSchedules()
{
    OldCaseBoxes b = workedCase();
    OldCaseSchedule s;
    QVERIFY(!CalculateOldCase(b, s));

    const OldCaseSchedule less = BuildOldCaseScheduleLessContingency(b);
    QVERIFY(!less.refusal);
    QCOMPARE(less.rows.size(), 12);
    // In this schedule the last row does not take up the rounding: 12 x 9833.33 is 117999.96,
    // which leaves 0.04 of the 118000.
    QCOMPARE(less.rows.last().balance, QStringLiteral("0.04"));
    QCOMPARE(tickedNumbers(less.rows), (QList<int>{8, 9, 10, 11, 12}));

    const OldCaseSchedule plainRows = BuildOldCaseScheduleWithoutTicks(b);
    QVERIFY(!plainRows.refusal);
    // The same 0.04 stays open here, together with the 1200 of contingency that the twelve rows
    // took out of the principal.
    QCOMPARE(plainRows.rows.last().balance, QStringLiteral("1200.04"));
    QVERIFY(tickedNumbers(plainRows.rows).isEmpty());
    // The first rows agree with the schedule in use.
    QCOMPARE(cells(plainRows.rows.at(1)), cells(s.rows.at(1)));
}

// Runs the tests without creating an application object, so a test that needs an event loop would
// call for another main macro. The moc file is included after it because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_APPLESS_MAIN(tst_OldCasePlan)
#include "tst_oldcaseplan.moc"
