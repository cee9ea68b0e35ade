// The finance calculation and the first-installment adjustment: the texts
// they give the boxes for the worked figures, their refusals, the expiry date
// and the schedule they choose.
#include "cases/FinanceCalculation.h"
#include "platform/Amounts.h"

#include <QtTest>

using cases::CalculationMethod;
using cases::PlanBoxes;
using cases::PlanField;

// Lets the focus column of the refusal tables carry a PlanField, since QTest::addColumn and QFETCH
// pass values through Qt's metatype system. The macro specialises a Qt template, so it has to stay
// at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(cases::PlanField)

namespace {

// The arguments are positional and a 0 stands for a box left untyped, so a row can give the rate,
// the hire charges or neither. The installments are a double so that a row can pass a part such as
// 12.5. The method and the agreed value keep the defaults of PlanBoxes; tests that depend on them
// set them afterwards.
PlanBoxes boxes(double loan, double installments, double rate, double hire = 0, double contingency = 0,
    double advance = 0, double first = 0)
{
    PlanBoxes b;
    b.loanAmount = loan;
    b.installments = installments;
    b.interestRate = rate;
    b.hireCharges = hire;
    b.contingency = contingency;
    b.advanceEmi = advance;
    b.firstInstallment = first;
    // The 15th exists in every month, so no due date is cut to a month's end unless a test puts in
    // another first date.
    b.firstDueDate = QDate(2025, 4, 15);
    return b;
}

} // namespace

// Qt Test runs a slot that has a _data partner once for each row of that table. The names and
// types given to addColumn must match those in QFETCH; a mismatch shows only when the test runs.
class tst_FinanceCalculation : public QObject {
    Q_OBJECT
private slots:
    void boxTexts_data();
    void boxTexts();
    void refusals_data();
    void refusals();
    void oneInstallment_data();
    void oneInstallment();
    void methodChoosesSchedule_data();
    void methodChoosesSchedule();
    void expiryDate_data();
    void expiryDate();
    void boxesAfterward();
    void restInstallment_data();
    void restInstallment();
    void restInstallmentRefusals_data();
    void restInstallmentRefusals();
};

void tst_FinanceCalculation::boxTexts_data()
{
    QTest::addColumn<PlanBoxes>("in");
    QTest::addColumn<QStringList>("texts"); // rate, hire, contingency %, agreed, IRR, first, rest, hire each

    // 12 % of 100,000 for one year is 12,000, and 112,000 / 12 gives 9333.33. An empty text means
    // the calculation leaves that box alone, here the rate that was typed.
    QTest::newRow("rate typed") << boxes(100000, 12, 12)
                                << QStringList{"", "12000.00", "0.000", "112000", "21.46", "9333.33", "9333.33", "1000"};
    // 15,000 on 100,000 over two years is 7.5 % a year, which replaces the typed 12. Now the hire
    // text is the empty one.
    QTest::newRow("hire charges typed win over the rate")
        << boxes(100000, 24, 12, 15000)
        << QStringList{"7.500", "", "0.000", "115000", "13.8", "4791.67", "4791.67", "625"};
    // The contingency raises the agreed value to 118,000 but not the installments, which still
    // share out 112,000.
    QTest::newRow("contingency") << boxes(100000, 12, 12, 0, 6000)
                                 << QStringList{"", "12000.00", "6.000", "118000", "21.46", "9333.33", "9333.33", "1000"};
    // The 11 further installments share what the first leaves: (112,000 - 10,000) / 11 = 9272.73.
    QTest::newRow("first installment typed")
        << boxes(100000, 12, 12, 0, 0, 0, 10000)
        << QStringList{"", "12000.00", "0.000", "112000", "21.46", "", "9272.73", "1000"};
    // The advance comes off before the division, (112,000 - 5,000) / 12 = 8916.67, while the
    // agreed value, the effective rate and the hire charges of each installment stay as they are
    // without it.
    QTest::newRow("advance installment")
        << boxes(100000, 12, 12, 0, 0, 5000)
        << QStringList{"", "12000.00", "0.000", "112000", "21.46", "8916.67", "8916.67", "1000"};
    // 12.0625 lies exactly halfway between 12.062 and 12.063, and the even last digit wins;
    // rounding halves up would give 12.063.
    QTest::newRow("derived rate rounded to 3 decimals, halves to even")
        << boxes(100000, 12, 0, 12062.5) // 12.0625 %
        << QStringList{"12.062", "", "0.000", "112062.5", "21.57", "9338.54", "9338.54", "1005.21"};
    QTest::newRow("hire charges rounded to 2 decimals, halves to even")
        << boxes(1250, 12, 1) // 12.5
        << QStringList{"", "12.50", "0.000", "1262.5", "1.84", "105.21", "105.21", "1.04"};
}

void tst_FinanceCalculation::boxTexts()
{
    QFETCH(PlanBoxes, in);
    QFETCH(QStringList, texts);

    const cases::PlanCalculation out = cases::CalculateInstallmentPlan(in);
    QVERIFY(!out.refusal);
    // The order has to match the one noted at the texts column, because the two lists are compared
    // position by position.
    const QStringList got{out.interestRate, out.hireCharges, out.contingencyRate, out.agreedValue,
        out.effectiveRate, out.firstInstallment, out.restInstallment, out.hireChargesPerInstallment};
    QCOMPARE(got, texts);
}

// The rows also fix which check comes first when several figures are missing, and which box gets
// the focus.
void tst_FinanceCalculation::refusals_data()
{
    QTest::addColumn<PlanBoxes>("in");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<PlanField>("focus");

    const QString installments = QStringLiteral("Please enter a valid no. of installments");
    const QString noInstallments = QStringLiteral("Installments not entered");
    QTest::newRow("no installments") << boxes(100000, 0, 12) << installments << noInstallments << PlanField::Installments;
    QTest::newRow("negative installments") << boxes(100000, -3, 12) << installments << noInstallments
                                           << PlanField::Installments;
    QTest::newRow("part of an installment") << boxes(100000, 12.5, 12) << installments << noInstallments
                                            << PlanField::Installments;
    // 1200 monthly installments make a hundred years, so 1201 is the first count refused.
    QTest::newRow("beyond a hundred years") << boxes(100000, 1201, 12) << installments << noInstallments
                                            << PlanField::Installments;
    // Loan, rate and hire charges are missing here too, yet the installments are reported.
    QTest::newRow("installments before hire charges") << boxes(0, 0, 0) << installments << noInstallments
                                                      << PlanField::Installments;
    QTest::newRow("neither rate nor hire charges")
        << boxes(100000, 12, 0) << QStringLiteral("Please enter Hire charges Amt or Percentage (%)")
        << QStringLiteral("Hire Charges not entered") << PlanField::InterestRate;
    QTest::newRow("no loan amount") << boxes(0, 12, 12) << QStringLiteral("Please enter a valid loan amount")
                                    << QStringLiteral("Loan Amount not entered") << PlanField::LoanAmount;
    QTest::newRow("first installment of a one-installment plan")
        << boxes(100000, 1, 12, 0, 0, 0, 500)
        << QStringLiteral("A plan of one installment has no further installments: leave the first installment empty")
        << QStringLiteral("First Installment not valid") << PlanField::FirstInstallment;
    const QString noRate = QStringLiteral("The effective rate cannot be found for this loan amount and these hire charges");
    // Hire charges of -100,000 leave 0 to repay, so no rate exists. The focus goes to the box the
    // figure came from: hire charges here, the rate in the next row, where -150 % for a year takes
    // 150,000 off a loan of 100,000.
    QTest::newRow("hire charges take the whole loan")
        << boxes(100000, 12, 0, -100000) << noRate << QStringLiteral("Hire Charges not valid") << PlanField::HireCharges;
    QTest::newRow("rate takes more than the loan")
        << boxes(100000, 12, -150) << noRate << QStringLiteral("Hire Charges not valid") << PlanField::InterestRate;
}

void tst_FinanceCalculation::refusals()
{
    QFETCH(PlanBoxes, in);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(PlanField, focus);

    // A refusal must not depend on the schedule method, so each row runs under both.
    for (CalculationMethod method : {CalculationMethod::Flat, CalculationMethod::EffectiveRate}) {
        in.method = method;
        const cases::PlanCalculation out = cases::CalculateInstallmentPlan(in);
        // QVERIFY leaves the function when it fails, so the lines below read the refusal only when
        // there is one.
        QVERIFY(out.refusal);
        QCOMPARE(out.refusal->message, message);
        QCOMPARE(out.refusal->title, title);
        QCOMPARE(out.refusal->focus, focus);
        // Nothing to write: every box keeps its text, the grid its rows.
        QVERIFY(out.hireCharges.isEmpty() && out.interestRate.isEmpty() && out.agreedValue.isEmpty());
        QVERIFY(out.restInstallment.isEmpty() && out.effectiveRate.isEmpty());
        QVERIFY(!out.scheduleBuilt && out.schedule.isEmpty() && !out.expiryDate.isValid());
    }
}

void tst_FinanceCalculation::oneInstallment_data()
{
    QTest::addColumn<CalculationMethod>("method");
    QTest::newRow("flat") << CalculationMethod::Flat;
    QTest::newRow("effective rate") << CalculationMethod::EffectiveRate;
}

// With a single payment both methods must give the same row: one month at 12 % a year is 1 %, or
// 1,000, and the payment of 101,000 clears the loan. The expiry date is the first due date itself,
// as no month is added.
void tst_FinanceCalculation::oneInstallment()
{
    QFETCH(CalculationMethod, method);

    PlanBoxes in = boxes(100000, 1, 12);
    in.method = method;
    const cases::PlanCalculation out = cases::CalculateInstallmentPlan(in);
    QVERIFY(!out.refusal);
    QCOMPARE(out.hireCharges, QStringLiteral("1000.00"));
    QCOMPARE(out.effectiveRate, QStringLiteral("12"));
    QCOMPARE(out.firstInstallment, QStringLiteral("101000"));
    QCOMPARE(out.expiryDate, QDate(2025, 4, 15));
    QCOMPARE(out.schedule.size(), 1);
    QCOMPARE(cases::ScheduleRowTexts(out.schedule.first()),
        (QStringList{"1", "15-04-2025", "101000", "1000", "0", "100000", "0"}));
}

// The method text must match exactly, letter case included. The flat schedule charges 12,000 / 12
// = 1000 in its first row; the other charges a month's effective interest on the full loan, about
// 1.788 % of 100,000.
void tst_FinanceCalculation::methodChoosesSchedule_data()
{
    QTest::addColumn<QString>("methodText");
    QTest::addColumn<bool>("built");
    QTest::addColumn<QString>("firstHire");

    QTest::newRow("Flat") << "Flat" << true << "1000";
    QTest::newRow("IRR") << "IRR" << true << "1788.1";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("letter case differs") << "flat" << false << "";
    QTest::newRow("irr") << "irr" << false << "";
}

void tst_FinanceCalculation::methodChoosesSchedule()
{
    QFETCH(QString, methodText);
    QFETCH(bool, built);
    QFETCH(QString, firstHire);

    PlanBoxes in = boxes(100000, 12, 12);
    in.method = cases::MethodFromText(methodText);
    const cases::PlanCalculation out = cases::CalculateInstallmentPlan(in);
    QVERIFY(!out.refusal);
    QCOMPARE(out.scheduleBuilt, built);
    QCOMPARE(out.schedule.size(), built ? 12 : 0);
    // Without a schedule the list is empty and first() must not be called. Index 3 of the row
    // texts is the hire charges.
    if (built)
        QCOMPARE(cases::ScheduleRowTexts(out.schedule.first()).at(3), firstHire);
    // The boxes are written whatever the method.
    QCOMPARE(out.restInstallment, QStringLiteral("9333.33"));
}

// The expiry is the first due date plus one month less than the number of installments, cut to the
// last day of a shorter month: 31 January plus 3 months is 30 April.
void tst_FinanceCalculation::expiryDate_data()
{
    QTest::addColumn<QDate>("firstDue");
    QTest::addColumn<int>("installments");
    QTest::addColumn<QDate>("expiry");

    QTest::newRow("31 January, 2 installments") << QDate(2025, 1, 31) << 2 << QDate(2025, 2, 28);
    QTest::newRow("leap year") << QDate(2024, 1, 31) << 2 << QDate(2024, 2, 29);
    QTest::newRow("12 installments") << QDate(2025, 4, 15) << 12 << QDate(2026, 3, 15);
    QTest::newRow("31st into April") << QDate(2025, 1, 31) << 4 << QDate(2025, 4, 30);
}

void tst_FinanceCalculation::expiryDate()
{
    QFETCH(QDate, firstDue);
    QFETCH(int, installments);
    QFETCH(QDate, expiry);

    PlanBoxes in = boxes(100000, installments, 12);
    in.firstDueDate = firstDue;
    QCOMPARE(cases::CalculateInstallmentPlan(in).expiryDate, expiry);
    QCOMPARE(cases::ExpiryDate(firstDue, installments), expiry);
    // A stored case keeps its expiry date.
    in.newCase = false;
    // An invalid date tells the caller to leave the expiry box as it is.
    QVERIFY(!cases::CalculateInstallmentPlan(in).expiryDate.isValid());
}

void tst_FinanceCalculation::boxesAfterward()
{
    // The schedule is built over the boxes as they read once written: the
    // rate rounded to 3 decimals, the installments rounded to 2.
    PlanBoxes in = boxes(150000, 36, 99, 25000, 1800);
    // The typed 99 % is dropped for the rate of the hire charges: 25,000 / 150,000 over three
    // years is 5.5556 %, shown as 5.556.
    const cases::PlanCalculation out = cases::CalculateInstallmentPlan(in);
    QVERIFY(!out.refusal);
    QCOMPARE(out.interestRate, QStringLiteral("5.556"));
    QCOMPARE(out.boxes.interestRate, 5.556);
    QCOMPARE(out.boxes.hireCharges, 25000.0);
    QCOMPARE(out.boxes.agreedValue, 176800.0);
    QCOMPARE(out.boxes.firstInstallment, 4861.11);
    QCOMPARE(out.boxes.restInstallment, 4861.11);
    // The contingency percentage is per year: 1,800 is 1.2 % of 150,000, spread over three years
    // 0.4 %.
    QCOMPARE(out.contingencyRate, QStringLiteral("0.400"));
    QCOMPARE(out.effectiveRate, QStringLiteral("10.3"));
    QCOMPARE(out.schedule.first().installment, 4861.11);
    QCOMPARE(out.schedule.first().contingency, 50.0);
}

void tst_FinanceCalculation::restInstallment_data()
{
    QTest::addColumn<double>("agreed");
    QTest::addColumn<double>("first");
    QTest::addColumn<QString>("rest");

    QTest::newRow("agreed 112000") << 112000.0 << 10000.0 << "9272.73";
    // The agreed value includes the contingency, so here it does raise the further installments:
    // (118,000 - 10,000) / 11 = 9818.18.
    QTest::newRow("with a contingency of 6000") << 118000.0 << 10000.0 << "9818.18";
    // The box holds only 1 after the first digit of 10000, so the rest comes to 111,999 / 11 =
    // 10181.73 at that moment.
    QTest::newRow("first key of 10000") << 112000.0 << 1.0 << "10181.73";
}

void tst_FinanceCalculation::restInstallment()
{
    QFETCH(double, agreed);
    QFETCH(double, first);
    QFETCH(QString, rest);

    // Loan and hire charges make 112,000, so whatever the agreed value has above that is the
    // contingency.
    PlanBoxes in = boxes(100000, 12, 12, 12000, agreed - 112000, 0, first);
    in.agreedValue = agreed;
    const cases::RestInstallment out = cases::RecomputeRestInstallment(in);
    QVERIFY(out.ran && !out.refusal);
    QCOMPARE(out.restInstallment, rest);
    QCOMPARE(out.hireChargesPerInstallment, QStringLiteral("1000"));
    QVERIFY(out.scheduleBuilt);
    QCOMPARE(out.schedule.size(), 12);
    QCOMPARE(out.schedule.first().installment, first);
    // Index 10 is the eleventh row, the last one to carry the plain rounded figure. In the first
    // case 11 x 9272.73 is 3 paise more than 102,000, so the twelfth row is 9272.70.
    QCOMPARE(out.schedule.at(10).installment, rest.toDouble());
    // The last installment takes up the paise the rounding of the rest left:
    // the installments add up to the agreed value.
    qint64 sum = 0;
    for (const cases::ScheduleRow& row : out.schedule)
        sum += amounts::Paise(row.installment);
    QCOMPARE(sum, amounts::Paise(agreed));

    // A rate box holding 0 still lets it run; an empty one does not.
    in.interestRate = 0;
    QVERIFY(cases::RecomputeRestInstallment(in).ran);
    in.interestRateEmpty = true;
    // Not running differs from refusing: there is no message, and nothing is to be written.
    const cases::RestInstallment none = cases::RecomputeRestInstallment(in);
    QVERIFY(!none.ran && !none.refusal && none.restInstallment.isEmpty() && !none.scheduleBuilt);
}

void tst_FinanceCalculation::restInstallmentRefusals_data()
{
    QTest::addColumn<double>("installments");
    QTest::addColumn<double>("loan");
    QTest::addColumn<PlanField>("focus");

    // With one installment there are no further ones to share the remainder, so dividing by the
    // count less one would divide by zero.
    QTest::newRow("one installment") << 1.0 << 100000.0 << PlanField::FirstInstallment;
    QTest::newRow("no installments") << 0.0 << 100000.0 << PlanField::Installments;
    QTest::newRow("no loan amount") << 12.0 << 0.0 << PlanField::LoanAmount;
}

void tst_FinanceCalculation::restInstallmentRefusals()
{
    QFETCH(double, installments);
    QFETCH(double, loan);
    QFETCH(PlanField, focus);

    PlanBoxes in = boxes(loan, installments, 12, 12000, 0, 0, 10000);
    in.agreedValue = 112000;
    const cases::RestInstallment out = cases::RecomputeRestInstallment(in);
    // A refusal still counts as having run, unlike the empty rate box in the test above.
    QVERIFY(out.ran && out.refusal);
    QCOMPARE(out.refusal->focus, focus);
    QVERIFY(out.restInstallment.isEmpty() && out.hireChargesPerInstallment.isEmpty() && !out.scheduleBuilt);
}

QTEST_GUILESS_MAIN(tst_FinanceCalculation)
#include "tst_financecalculation.moc"
