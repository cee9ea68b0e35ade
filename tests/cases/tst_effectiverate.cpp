// The effective monthly rate against a second solver written differently
// (plain bisection on the present value summed payment by payment, in long
// double), and the interest parts against the balance carried month by month.
#include "cases/EffectiveRate.h"
#include "cases/FinanceCalculation.h"
#include "cases/InstallmentSchedule.h"
#include "platform/Rounding.h"

#include "platform/Amounts.h"

#include <QtTest>
#include <cmath>

namespace {

// Present value of n end-of-month payments at the monthly rate r, summed
// backwards from the last payment.
long double presentValue(int n, long double payment, long double r)
{
    long double v = 0;
    for (int k = 0; k < n; ++k)
        v = (v + payment) / (1 + r);
    return v;
}

// The rate at which n payments repay pv, by halving [-0.999, 10] 300 times.
long double referenceRate(int n, long double payment, long double pv)
{
    long double lo = -0.999L, hi = 10.0L;
    for (int i = 0; i < 300; ++i) {
        const long double mid = (lo + hi) / 2;
        if (presentValue(n, payment, mid) > pv)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

// The level installment of a flat rate, as the calculation forms it.
double installmentOf(double loan, int n, double flatRate)
{
    return (loan + loan * flatRate * (n / 12.0) / 100) / n;
}

// The installment that repays the loan at exactly the monthly rate r.
double installmentAtRate(double loan, int n, double r)
{
    return double(loan * r / (1 - std::pow(1.0L + r, -n)));
}

} // namespace

class tst_EffectiveRate : public QObject {
    Q_OBJECT
private slots:
    void againstReference_data();
    void againstReference();
    void zeroRateGivesZero_data();
    void zeroRateGivesZero();
    void noRate_data();
    void noRate();
    void interestParts_data();
    void interestParts();
    void scheduleCells_data();
    void scheduleCells();
    void highRates_data();
    void highRates();
};

void tst_EffectiveRate::againstReference_data()
{
    QTest::addColumn<int>("periods");
    QTest::addColumn<double>("payment");
    QTest::addColumn<double>("loan");

    QTest::newRow("12 at flat 12 %") << 12 << installmentOf(100000, 12, 12) << 100000.0;
    QTest::newRow("24 at flat 7.5 %") << 24 << installmentOf(100000, 24, 7.5) << 100000.0;
    QTest::newRow("360 at 0.5 % a month") << 360 << installmentAtRate(5000000, 360, 0.005) << 5000000.0;
    QTest::newRow("360 at flat 0.5 %") << 360 << installmentOf(5000000, 360, 0.5) << 5000000.0;
    QTest::newRow("360 at flat 6 %") << 360 << installmentOf(5000000, 360, 6) << 5000000.0;
    QTest::newRow("180 at flat 1 %") << 180 << installmentOf(250000, 180, 1) << 250000.0;
    QTest::newRow("180 at flat 9.75 %") << 180 << installmentOf(737500, 180, 9.75) << 737500.0;
    QTest::newRow("180 at flat 24 %") << 180 << installmentOf(250000, 180, 24) << 250000.0;
    QTest::newRow("180 at flat 60 %") << 180 << installmentOf(1250000, 180, 60) << 1250000.0;
    QTest::newRow("180 at 2 % a month") << 180 << installmentAtRate(400000, 180, 0.02) << 400000.0;
    QTest::newRow("tiny hire charges") << 120 << (100000.0 + 0.01) / 120 << 100000.0;
    QTest::newRow("one installment") << 1 << 101000.0 << 100000.0;
    QTest::newRow("two installments") << 2 << 56000.0 << 100000.0;
    QTest::newRow("flat 500 % over a year") << 12 << installmentOf(100000, 12, 500) << 100000.0;
    QTest::newRow("negative hire charges") << 36 << (100000.0 - 12000) / 36 << 100000.0;
    QTest::newRow("negative loan and payment") << 12 << -installmentOf(100000, 12, 12) << -100000.0;
}

void tst_EffectiveRate::againstReference()
{
    QFETCH(int, periods);
    QFETCH(double, payment);
    QFETCH(double, loan);

    const auto solved = cases::SolveMonthlyRate(periods, payment, loan);
    QVERIFY(solved);
    const long double sign = loan < 0 ? -1 : 1;
    const long double reference = referenceRate(periods, sign * payment, sign * loan);
    QVERIFY2(std::fabs(double(solved->rate - reference)) < 1e-14,
        qPrintable(QStringLiteral("%1 against %2").arg(solved->rate, 0, 'g', 17).arg(double(reference), 0, 'g', 17)));
    QVERIFY(solved->steps > 0 && solved->steps <= cases::kMaxRateSteps);
}

void tst_EffectiveRate::zeroRateGivesZero_data()
{
    QTest::addColumn<double>("loan");
    QTest::addColumn<int>("periods");

    QTest::newRow("12") << 100000.0 << 12;
    QTest::newRow("180") << 737500.0 << 180;
    QTest::newRow("360") << 5000000.0 << 360;
    QTest::newRow("one installment") << 3.0 << 1;
}

void tst_EffectiveRate::zeroRateGivesZero()
{
    QFETCH(double, loan);
    QFETCH(int, periods);

    const auto rate = cases::EffectiveMonthlyRate(loan, periods, 0);
    QVERIFY(rate);
    QCOMPARE(*rate, 0.0);
    QCOMPARE(cases::InterestPart(0, 2, periods, loan / periods), 0.0);
}

void tst_EffectiveRate::noRate_data()
{
    QTest::addColumn<int>("periods");
    QTest::addColumn<double>("payment");
    QTest::addColumn<double>("loan");

    QTest::newRow("no periods") << 0 << 1000.0 << 12000.0;
    QTest::newRow("no payment") << 12 << 0.0 << 12000.0;
    QTest::newRow("no loan") << 12 << 1000.0 << 0.0;
    QTest::newRow("payment against the loan") << 12 << -1000.0 << 12000.0;
    QTest::newRow("not finite") << 12 << qInf() << 12000.0;
}

void tst_EffectiveRate::noRate()
{
    QFETCH(int, periods);
    QFETCH(double, payment);
    QFETCH(double, loan);

    QVERIFY(!cases::SolveMonthlyRate(periods, payment, loan));
}

void tst_EffectiveRate::interestParts_data()
{
    QTest::addColumn<int>("periods");
    QTest::addColumn<double>("flatRate");
    QTest::addColumn<double>("loan");

    QTest::newRow("12 at 12 %") << 12 << 12.0 << 100000.0;
    QTest::newRow("360 at 6 %") << 360 << 6.0 << 5000000.0;
    QTest::newRow("180 at 0.5 %") << 180 << 0.5 << 250000.0;
}

void tst_EffectiveRate::interestParts()
{
    QFETCH(int, periods);
    QFETCH(double, flatRate);
    QFETCH(double, loan);

    const auto rate = cases::EffectiveMonthlyRate(loan, periods, flatRate);
    QVERIFY(rate);
    const double payment = cases::LevelInstallment(loan, periods, flatRate);
    long double balance = loan;
    long double interestTotal = 0;
    for (int k = 1; k <= periods; ++k) {
        const long double interest = balance * *rate;
        const double part = cases::InterestPart(*rate, k, periods, payment);
        QVERIFY2(std::fabs(double(part - interest)) < 1e-6, qPrintable(QString::number(k)));
        interestTotal += part;
        balance = balance + interest - payment;
    }
    // The annuity repays the loan: nothing is left, and the interest parts
    // add up to the hire charges.
    QVERIFY(std::fabs(double(balance)) < 1e-4);
    QVERIFY(std::fabs(double(interestTotal) - (payment * periods - loan)) < 1e-4);
}

void tst_EffectiveRate::scheduleCells_data()
{
    QTest::addColumn<double>("loan");
    QTest::addColumn<int>("periods");
    QTest::addColumn<double>("flatRate");
    QTest::addColumn<double>("installment"); // the rounded installment of the boxes

    QTest::newRow("5,000,000 over 360 at 6 %") << 5000000.0 << 360 << 6.0 << 38888.89;
    QTest::newRow("5,000,000 over 360 at 0.5 %") << 5000000.0 << 360 << 0.5 << 15972.22;
    QTest::newRow("737,500 over 180 at 9.75 %") << 737500.0 << 180 << 9.75 << 10089.41;
    QTest::newRow("100,000 over 12 at 12 %") << 100000.0 << 12 << 12.0 << 9333.33;
    QTest::newRow("45,000 over 18 at 14.5 %") << 45000.0 << 18 << 14.5 << 3043.75;
    QTest::newRow("2,45,670 over 47 at 11.25 %") << 245670.0 << 47 << 11.25 << 7530.18;
    QTest::newRow("3,33,333 over 60 at 7.777 %") << 333333.0 << 60 << 7.777 << 7715.83;
    QTest::newRow("12,345.67 over 7 at 21 %") << 12345.67 << 7 << 21.0 << 1979.72;
    QTest::newRow("99,99,999 over 240 at 4.4 %") << 9999999.0 << 240 << 4.4 << 78333.33;
    QTest::newRow("60,000 over 36 at 60 %") << 60000.0 << 36 << 60.0 << 4666.67;
}

void tst_EffectiveRate::scheduleCells()
{
    // Every cell of the effective-rate schedule against the same rows worked
    // in long double from the second solver's rate: a rate off by a few
    // 1e-13 already moves cells on these plans.
    QFETCH(double, loan);
    QFETCH(int, periods);
    QFETCH(double, flatRate);
    QFETCH(double, installment);

    cases::PlanBoxes boxes;
    boxes.method = cases::CalculationMethod::EffectiveRate;
    boxes.loanAmount = loan;
    boxes.installments = periods;
    boxes.interestRate = flatRate;
    boxes.firstInstallment = boxes.restInstallment = installment;
    boxes.firstDueDate = QDate(2025, 4, 15);
    // The hire charges as the calculation writes them into their box.
    boxes.hireCharges = rounding::roundHalfEven(flatRate / 12 * loan * periods / 100, 2);
    const QList<cases::ScheduleRow> rows = cases::BuildSchedule(boxes).rows;
    QCOMPARE(rows.size(), periods);

    const long double payment = (loan + loan * flatRate * (periods / 12.0L) / 100) / periods;
    const long double r = referenceRate(periods, payment, loan);
    long double annuity = loan; // balance of the level annuity
    qint64 balance = amounts::Paise(loan); // balance of the schedule, in paise
    long double charged = 0;
    qint64 shown = 0; // the parts so far, in paise
    for (int k = 1; k <= periods; ++k) {
        const long double interest = annuity * r;
        annuity = annuity + interest - payment;
        const cases::ScheduleRow& row = rows[k - 1];
        // Each part is its running total rounded less the parts before; the
        // last row carries the rest of the hire charges of the box.
        charged += interest;
        const qint64 upTo = amounts::Paise(k < periods ? double(charged) : boxes.hireCharges);
        QCOMPARE(amounts::Paise(row.hireCharges), upTo - shown);
        // The principal takes the rest of the installment; the last row's is
        // the whole balance left.
        const qint64 principal = k < periods ? amounts::Paise(installment) - (upTo - shown) : balance;
        shown = upTo;
        balance -= principal;
        QCOMPARE(amounts::Paise(row.principal), principal);
        QCOMPARE(amounts::Paise(row.balance), balance);
    }
    QCOMPARE(balance, qint64(0));
    // The parts add up to the box to the paisa.
    QCOMPARE(shown, amounts::Paise(boxes.hireCharges));
}

void tst_EffectiveRate::highRates_data()
{
    QTest::addColumn<double>("flatRate");
    QTest::addColumn<int>("periods");

    QTest::newRow("150 % over 120") << 150.0 << 120;
    QTest::newRow("300 % over 120") << 300.0 << 120;
    QTest::newRow("600 % over 120") << 600.0 << 120;
    QTest::newRow("1000 % over 120") << 1000.0 << 120;
    QTest::newRow("200 % over 360") << 200.0 << 360;
    QTest::newRow("90 % over 1200") << 90.0 << 1200;
}

void tst_EffectiveRate::highRates()
{
    // 1,00,000 at a high flat rate, calculated and built as the case window
    // does: every hire-charge cell is the annuity's interest part worked in
    // long double from the second solver's rate, the last the rest of the
    // hire charges; the columns add up to the case's figures and the save's
    // plan check passes.
    QFETCH(double, flatRate);
    QFETCH(int, periods);

    cases::PlanBoxes in;
    in.method = cases::CalculationMethod::EffectiveRate;
    in.loanAmount = 100000;
    in.installments = periods;
    in.interestRate = flatRate;
    in.firstDueDate = QDate(2025, 4, 15);
    const cases::PlanCalculation plan = cases::CalculateInstallmentPlan(in);
    QVERIFY(!plan.refusal);
    const cases::PlanBoxes& boxes = plan.boxes;
    const double hire = 100000 * flatRate / 100 * periods / 12;
    QCOMPARE(boxes.hireCharges, hire);
    const QList<cases::ScheduleRow>& rows = plan.schedule;
    QCOMPARE(rows.size(), periods);

    const long double payment = (100000 + hire) / (long double)periods;
    const long double r = referenceRate(periods, payment, 100000);
    const auto cell = [](long double v) { return rounding::roundHalfEven(double(v), 2); };
    long double charged = 0;
    qint64 shown = 0; // the parts so far, in paise, each rounded on the running total
    for (int k = 1; k <= periods; ++k) {
        const long double interest = k < periods ? payment * (1 - std::pow(1 + r, -(long double)(periods - k + 1)))
                                                 : hire - charged;
        charged += interest;
        const qint64 upTo = amounts::Paise(k < periods ? double(charged) : hire);
        const cases::ScheduleRow& row = rows[k - 1];
        QVERIFY2(amounts::Paise(row.hireCharges) == upTo - shown,
            qPrintable(QStringLiteral("row %1: %2 against %3").arg(k).arg(row.hireCharges, 0, 'f', 2)
                           .arg((upTo - shown) / 100.0, 0, 'f', 2)));
        QVERIFY(std::fabs(row.hireCharges - cell(interest)) <= 0.011);
        shown = upTo;
        QVERIFY(row.hireCharges >= 0);
    }
    QCOMPARE(shown, amounts::Paise(hire));
    QCOMPARE(rows.last().balance, 0.0);

    const cases::PlanTotals sums = cases::SumPlanColumns(rows);
    const double allowed = periods * 0.005;
    QVERIFY2(std::fabs(sums.hireCharges - hire) <= allowed, qPrintable(QString::number(sums.hireCharges, 'f', 2)));
    QVERIFY2(std::fabs(sums.principal - 100000) <= allowed, qPrintable(QString::number(sums.principal, 'f', 2)));
    const cases::PlanCheck check = cases::CheckPlanTotals(boxes, sums);
    QVERIFY2(check.passed, qPrintable(check.message));
}

QTEST_GUILESS_MAIN(tst_EffectiveRate)
#include "tst_effectiverate.moc"
