// The flat and effective-rate schedules with their totals, and the plan check
// of the save at its bounds.
#include "cases/FinanceCalculation.h"
#include "cases/InstallmentSchedule.h"
#include "platform/Amounts.h"

#include <QtTest>
#include <cmath>
#include <rapidcheck.h>

using cases::CalculationMethod;
using cases::PlanBoxes;
using cases::PlanTotals;

namespace {

const QString kAmountMessage = QStringLiteral("Installment Plan Amount does not match with total loan amount + hire charges");
const QString kHireMessage = QStringLiteral("Installment Plan Hire Charges Amount does not match with total hire charges");
const QString kPrincipalMessage
    = QStringLiteral("Installment Plan Principle Amount does not match with total Disbursement Amount");

// The boxes of a plan as the finance calculation leaves them.
PlanBoxes calculated(CalculationMethod method, double loan, int installments, double rate, double hire = 0,
    double contingency = 0, double advance = 0)
{
    PlanBoxes in;
    in.method = method;
    in.loanAmount = loan;
    in.installments = installments;
    in.interestRate = rate;
    in.hireCharges = hire;
    in.contingency = contingency;
    in.advanceEmi = advance;
    in.firstDueDate = QDate(2025, 4, 15);
    const cases::PlanCalculation out = cases::CalculateInstallmentPlan(in);
    if (out.refusal)
        qFatal("plan refused: %s", qPrintable(out.refusal->message));
    return out.boxes;
}

// Every row's seven texts, one line each, tab-separated as the grid takes them.
QStringList rowTexts(const QList<cases::ScheduleRow>& rows)
{
    QStringList out;
    for (const cases::ScheduleRow& row : rows)
        out << cases::ScheduleRowTexts(row).join(QLatin1Char('\t'));
    return out;
}

QString line(const char* text)
{
    return QString::fromLatin1(text).replace(QLatin1Char(' '), QLatin1Char('\t'));
}

PlanTotals gridSums(const PlanBoxes& boxes)
{
    return cases::SumPlanColumns(cases::BuildSchedule(boxes).rows);
}

// The totals the save compared before: loan plus hire charges, hire charges,
// loan; true when some column is 1.00 or more away from them.
bool offTheBoxTotals(const PlanBoxes& b, const PlanTotals& s)
{
    return std::fabs(s.installments - (b.loanAmount + b.hireCharges)) >= 1
        || std::fabs(s.hireCharges - b.hireCharges) >= 1 || std::fabs(s.principal - b.loanAmount) >= 1;
}

// What is wrong with the plan's rows, in whole paise, or nothing: every row
// but the last is its hire charges, contingency and principal; the hire
// charges, the principal and the installments add up to the case's hire
// charges, its loan and `installments` (what the hirer is debited with for
// them), so that the last row, whose principal is the whole balance left,
// adds up too unless the rows carry a contingency or an advance installment
// lowers them.
QString planFault(const PlanBoxes& b, const QList<cases::ScheduleRow>& rows, double installments)
{
    using amounts::Paise;
    if (rows.isEmpty())
        return QStringLiteral("no rows");
    qint64 sum = 0, hire = 0, principal = 0;
    for (const cases::ScheduleRow& r : rows) {
        const qint64 parts = Paise(r.hireCharges) + Paise(r.contingency) + Paise(r.principal);
        if (r.number < rows.size() && parts != Paise(r.installment))
            return QStringLiteral("row %1: %2 + %3 + %4 is not %5")
                .arg(r.number)
                .arg(r.hireCharges, 0, 'f', 2)
                .arg(r.contingency, 0, 'f', 2)
                .arg(r.principal, 0, 'f', 2)
                .arg(r.installment, 0, 'f', 2);
        sum += Paise(r.installment);
        hire += Paise(r.hireCharges);
        principal += Paise(r.principal);
    }
    if (hire != Paise(b.hireCharges))
        return QStringLiteral("hire charges add up to %1").arg(hire / 100.0, 0, 'f', 2);
    if (principal != Paise(b.loanAmount))
        return QStringLiteral("principal adds up to %1").arg(principal / 100.0, 0, 'f', 2);
    if (sum != Paise(installments))
        return QStringLiteral("installments add up to %1, not %2").arg(sum / 100.0, 0, 'f', 2).arg(installments, 0, 'f', 2);
    if (Paise(rows.last().balance) != 0)
        return QStringLiteral("the last row leaves a balance");
    return {};
}

// The installments of a calculated plan repay the loan and the hire charges
// less the advance installment.
double repaid(const PlanBoxes& b)
{
    return amounts::Rounded(b.loanAmount + b.hireCharges - b.advanceEmi);
}

} // namespace

class tst_InstallmentSchedule : public QObject {
    Q_OBJECT
private slots:
    void flatSchedule();
    void effectiveRateSchedule();
    void contingencyPart_data();
    void contingencyPart();
    void contingencyAddsUpToTheDeposit_data();
    void contingencyAddsUpToTheDeposit();
    void shortPlans_data();
    void shortPlans();
    void dueDatesKeepTheDay();
    void noScheduleForOtherMethods();
    void totalsToThePaisa_data();
    void totalsToThePaisa();
    void columnSumsInWholePaiseAtLargeAmounts_data();
    void columnSumsInWholePaiseAtLargeAmounts();
    void awkwardPlansAddUp_data();
    void awkwardPlansAddUp();
    void generatedPlansAddUp();
    void checkBounds_data();
    void checkBounds();
    void computedPlansPass_data();
    void computedPlansPass();
    void checkRefusals_data();
    void checkRefusals();
};

void tst_InstallmentSchedule::flatSchedule()
{
    const PlanBoxes boxes = calculated(CalculationMethod::Flat, 100000, 12, 12);
    const cases::ScheduleBuild build = cases::BuildSchedule(boxes);
    QVERIFY(build.built && !build.refusal);
    const QStringList expected{
        line("1 15-04-2025 9333.33 1000 0 8333.33 91666.67"),
        line("2 15-05-2025 9333.33 1000 0 8333.33 83333.34"),
        line("3 15-06-2025 9333.33 1000 0 8333.33 75000.01"),
        line("4 15-07-2025 9333.33 1000 0 8333.33 66666.68"),
        line("5 15-08-2025 9333.33 1000 0 8333.33 58333.35"),
        line("6 15-09-2025 9333.33 1000 0 8333.33 50000.02"),
        line("7 15-10-2025 9333.33 1000 0 8333.33 41666.69"),
        line("8 15-11-2025 9333.33 1000 0 8333.33 33333.36"),
        line("9 15-12-2025 9333.33 1000 0 8333.33 25000.03"),
        line("10 15-01-2026 9333.33 1000 0 8333.33 16666.7"),
        line("11 15-02-2026 9333.33 1000 0 8333.33 8333.37"),
        // The last installment takes up the paise the rounding of the others
        // left: the twelve repay the loan and the hire charges.
        line("12 15-03-2026 9333.37 1000 0 8333.37 0"),
    };
    QCOMPARE(rowTexts(build.rows), expected);

    const PlanTotals sums = cases::SumPlanColumns(build.rows);
    QCOMPARE(qRound64(sums.installments * 100), 11200000);
    const PlanTotals shown = cases::RoundPlanTotals(sums);
    QCOMPARE(shown.installments, 112000.0);
    QCOMPARE(shown.hireCharges, 12000.0);
    QCOMPARE(shown.contingency, 0.0);
    QCOMPARE(shown.principal, 100000.0);
}

void tst_InstallmentSchedule::effectiveRateSchedule()
{
    const PlanBoxes boxes = calculated(CalculationMethod::EffectiveRate, 100000, 12, 12);
    const cases::ScheduleBuild build = cases::BuildSchedule(boxes);
    QVERIFY(build.built && !build.refusal);
    const QStringList expected{
        line("1 15-04-2025 9333.33 1788.1 0 7545.23 92454.77"),
        line("2 15-05-2025 9333.33 1653.18 0 7680.15 84774.62"),
        line("3 15-06-2025 9333.33 1515.85 0 7817.48 76957.14"),
        line("4 15-07-2025 9333.33 1376.07 0 7957.26 68999.88"),
        line("5 15-08-2025 9333.33 1233.79 0 8099.54 60900.34"),
        line("6 15-09-2025 9333.33 1088.96 0 8244.37 52655.97"),
        line("7 15-10-2025 9333.33 941.54 0 8391.79 44264.18"),
        line("8 15-11-2025 9333.33 791.49 0 8541.84 35722.34"),
        line("9 15-12-2025 9333.33 638.75 0 8694.58 27027.76"),
        line("10 15-01-2026 9333.33 483.28 0 8850.05 18177.71"),
        line("11 15-02-2026 9333.33 325.03 0 9008.3 9169.41"),
        line("12 15-03-2026 9333.37 163.96 0 9169.41 0"),
    };
    QCOMPARE(rowTexts(build.rows), expected);
    const PlanTotals shown = cases::RoundPlanTotals(cases::SumPlanColumns(build.rows));
    QCOMPARE(shown.installments, 112000.0);
    QCOMPARE(shown.hireCharges, 12000.0);
    QCOMPARE(shown.principal, 100000.0);
}

void tst_InstallmentSchedule::contingencyPart_data()
{
    QTest::addColumn<CalculationMethod>("method");
    QTest::newRow("flat") << CalculationMethod::Flat;
    QTest::newRow("effective rate") << CalculationMethod::EffectiveRate;
}

void tst_InstallmentSchedule::contingencyPart()
{
    QFETCH(CalculationMethod, method);

    const PlanBoxes without = calculated(method, 100000, 12, 12);
    const PlanBoxes with = calculated(method, 100000, 12, 12, 0, 1200);
    const QList<cases::ScheduleRow> plain = cases::BuildSchedule(without).rows;
    const QList<cases::ScheduleRow> rows = cases::BuildSchedule(with).rows;
    QCOMPARE(rows.size(), 12);
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(rows[i].contingency, 100.0);
        QCOMPARE(rows[i].installment, plain[i].installment);
        QCOMPARE(qRound64(rows[i].principal * 100), qRound64(plain[i].principal * 100) - 10000);
    }
    // The last row takes the whole balance left: 11 principals of 100 less
    // left 1100 more.
    QCOMPARE(rows[11].contingency, 100.0);
    QCOMPARE(qRound64(rows[11].principal * 100), qRound64(plain[11].principal * 100) + 110000);
    QCOMPARE(rows[11].balance, 0.0);
    if (method == CalculationMethod::Flat)
        QCOMPARE(cases::ScheduleRowTexts(rows[11]).at(5), QStringLiteral("9433.37"));
    QCOMPARE(cases::RoundPlanTotals(cases::SumPlanColumns(rows)).contingency, 1200.0);
}

void tst_InstallmentSchedule::contingencyAddsUpToTheDeposit_data()
{
    QTest::addColumn<CalculationMethod>("method");
    QTest::addColumn<int>("installments");
    QTest::addColumn<double>("deposit");
    QTest::addColumn<bool>("inBooks");
    for (CalculationMethod method : {CalculationMethod::Flat, CalculationMethod::EffectiveRate}) {
        const QByteArray m = method == CalculationMethod::Flat ? "flat" : "effective rate";
        QTest::newRow(m + ", 1000 over 7") << method << 7 << 1000.0 << true;
        QTest::newRow(m + ", 1000 over 60") << method << 60 << 1000.0 << true;
        QTest::newRow(m + ", 1234.10 over 11") << method << 11 << 1234.10 << true;
        QTest::newRow(m + ", 0.05 over 12") << method << 12 << 0.05 << true;
        QTest::newRow(m + ", booked at receipt") << method << 7 << 1000.0 << false;
    }
}

void tst_InstallmentSchedule::contingencyAddsUpToTheDeposit()
{
    QFETCH(CalculationMethod, method);
    QFETCH(int, installments);
    QFETCH(double, deposit);
    QFETCH(bool, inBooks);

    PlanBoxes boxes = calculated(method, 100000, installments, 12, 0, deposit);
    boxes.depositInBooks = inBooks;
    const QList<cases::ScheduleRow> rows = cases::BuildSchedule(boxes).rows;
    QCOMPARE(rows.size(), installments);
    // The parts are whole paise a paisa apart at most, and add up to the
    // deposit the books hold (none for a case booked at receipt); every row
    // but the last still adds up to its installment.
    const qint64 each = amounts::Paise(inBooks ? deposit : 0) / installments;
    qint64 sum = 0;
    for (const cases::ScheduleRow& r : rows) {
        const qint64 part = amounts::Paise(r.contingency);
        QCOMPARE(double(part) / 100.0, r.contingency);
        QVERIFY2(part == each || part == each + 1, qPrintable(QString::number(r.contingency, 'f', 2)));
        sum += part;
    }
    QCOMPARE(sum, amounts::Paise(inBooks ? deposit : 0));
    QCOMPARE(cases::RoundPlanTotals(cases::SumPlanColumns(rows)).contingency, inBooks ? deposit : 0.0);
    const QString fault = planFault(boxes, rows, repaid(boxes));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void tst_InstallmentSchedule::shortPlans_data()
{
    QTest::addColumn<CalculationMethod>("method");
    QTest::addColumn<int>("installments");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("flat, two") << CalculationMethod::Flat << 2
                               << QStringList{line("1 15-04-2025 51000 1000 0 50000 50000"),
                                      line("2 15-05-2025 51000 1000 0 50000 0")};
    QTest::newRow("effective rate, two") << CalculationMethod::EffectiveRate << 2
                                         << QStringList{line("1 15-04-2025 51000 1330.4 0 49669.6 50330.4"),
                                                line("2 15-05-2025 51000 669.6 0 50330.4 0")};
    QTest::newRow("flat, one") << CalculationMethod::Flat << 1
                               << QStringList{line("1 15-04-2025 101000 1000 0 100000 0")};
    QTest::newRow("effective rate, one") << CalculationMethod::EffectiveRate << 1
                                         << QStringList{line("1 15-04-2025 101000 1000 0 100000 0")};
}

void tst_InstallmentSchedule::shortPlans()
{
    QFETCH(CalculationMethod, method);
    QFETCH(int, installments);
    QFETCH(QStringList, rows);

    const PlanBoxes boxes = calculated(method, 100000, installments, 12);
    QCOMPARE(rowTexts(cases::BuildSchedule(boxes).rows), rows);
}

void tst_InstallmentSchedule::dueDatesKeepTheDay()
{
    PlanBoxes boxes = calculated(CalculationMethod::Flat, 100000, 5, 12);
    boxes.firstDueDate = QDate(2025, 1, 31);
    QStringList dates;
    for (const cases::ScheduleRow& row : cases::BuildSchedule(boxes).rows)
        dates << cases::ScheduleRowTexts(row).at(1);
    QCOMPARE(dates, (QStringList{"31-01-2025", "28-02-2025", "31-03-2025", "30-04-2025", "31-05-2025"}));
}

void tst_InstallmentSchedule::noScheduleForOtherMethods()
{
    PlanBoxes boxes = calculated(CalculationMethod::Flat, 100000, 12, 12);
    boxes.method = CalculationMethod::None;
    const cases::ScheduleBuild build = cases::BuildSchedule(boxes);
    QVERIFY(!build.built && !build.refusal && build.rows.isEmpty());
    // Refused figures build nothing either.
    boxes.method = CalculationMethod::EffectiveRate;
    boxes.installments = 0;
    QVERIFY(cases::BuildSchedule(boxes).refusal);
    boxes.installments = 12;
    boxes.interestRate = -100; // 100 % a year taken off a year's loan leaves nothing to repay
    QVERIFY(cases::BuildSchedule(boxes).refusal);
}

void tst_InstallmentSchedule::totalsToThePaisa_data()
{
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("shown");

    QTest::newRow("12.50 stays") << 12.5 << 12.5;
    QTest::newRow("13.50 stays") << 13.5 << 13.5;
    QTest::newRow("paise of many rows") << 111999.96 << 111999.96;
    QTest::newRow("inexact in binary") << (1234.10 + 2345.20) << 3579.30;
    QTest::newRow("five installments of 5208.33") << (5208.33 * 5) << 26041.65;
    QTest::newRow("nothing") << 0.0 << 0.0;
}

void tst_InstallmentSchedule::totalsToThePaisa()
{
    QFETCH(double, sum);
    QFETCH(double, shown);

    // The totals are the sums the rows make, to the paisa.
    const PlanTotals t = cases::RoundPlanTotals({sum, sum, sum, sum});
    for (double v : {t.installments, t.hireCharges, t.contingency, t.principal}) {
        QCOMPARE(v, shown);
        QCOMPARE(v, amounts::Rounded(v));
    }
}

// A row of 20,000,000,000.00 and 3,277 rows of 1,234.10 in every column:
// added as binary fractions a column comes to 20,004,044,145.69499...
// (.69 to the paisa); in whole paise it is .70. A cell beyond any book
// amount leaves its column no book amount.
void tst_InstallmentSchedule::columnSumsInWholePaiseAtLargeAmounts_data()
{
    QTest::addColumn<double>("lastCell");
    QTest::addColumn<bool>("bookAmount");
    QTest::newRow("book amounts") << 1234.10 << true;
    QTest::newRow("a cell beyond any book amount") << 1e14 << false;
}

void tst_InstallmentSchedule::columnSumsInWholePaiseAtLargeAmounts()
{
    QFETCH(double, lastCell);
    QFETCH(bool, bookAmount);
    QList<cases::ScheduleRow> rows;
    for (int k = 0; k < 3278; ++k) {
        cases::ScheduleRow r;
        r.number = k + 1;
        const double v = k == 0 ? 20000000000.00 : k == 3277 ? lastCell : 1234.10;
        r.installment = r.hireCharges = r.contingency = r.principal = v;
        rows << r;
    }
    const PlanTotals sums = cases::SumPlanColumns(rows);
    for (double v : {sums.installments, sums.hireCharges, sums.contingency, sums.principal}) {
        QCOMPARE(amounts::IsBookAmount(v), bookAmount);
        if (bookAmount)
            QCOMPARE(amounts::Paise(cases::RoundPlanTotals({v, v, v, v}).installments), Q_INT64_C(2000404414570));
    }
}

void tst_InstallmentSchedule::awkwardPlansAddUp_data()
{
    QTest::addColumn<PlanBoxes>("boxes");
    QTest::addColumn<double>("installments"); // what the installments add up to

    using M = CalculationMethod;
    // Loan 25,000 over 5 at 10 % flat: hire charges 1,041.67, installments
    // of 5,208.33, a deposit of 2,000.
    for (M method : {M::Flat, M::EffectiveRate}) {
        const QByteArray m = method == M::Flat ? "flat" : "effective rate";
        const PlanBoxes five = calculated(method, 25000, 5, 10, 0, 2000);
        QTest::newRow(m + ", 5 x 5208.33 with a deposit") << five << 26041.67;
        QTest::newRow(m + ", 12 x 9333.33") << calculated(method, 100000, 12, 12) << 112000.0;
        QTest::newRow(m + ", 18 at 17 % with a deposit") << calculated(method, 191500, 18, 17, 0, 3830) << 0.0;
        QTest::newRow(m + ", one installment") << calculated(method, 100000, 1, 12) << 0.0;
        QTest::newRow(m + ", two installments") << calculated(method, 33333.33, 2, 11) << 0.0;
        QTest::newRow(m + ", loan in paise") << calculated(method, 123410.10, 7, 13.5, 0, 1234.1) << 0.0;
        QTest::newRow(m + ", hire charges typed") << calculated(method, 100000, 12, 0, 11812.5) << 0.0;
        QTest::newRow(m + ", advance installment") << calculated(method, 100000, 12, 12, 0, 0, 5000) << 0.0;
        QTest::newRow(m + ", 360 installments") << calculated(method, 5000000, 360, 6, 0, 50000) << 0.0;
        // A first installment typed after the calculation: the further ones
        // take the agreed value less the first.
        PlanBoxes retyped = calculated(method, 100000, 12, 12, 0, 6000);
        retyped.firstInstallment = 10000;
        const cases::RestInstallment rest = cases::RecomputeRestInstallment(retyped);
        retyped.restInstallment = rest.restInstallment.toDouble();
        QTest::newRow(m + ", first typed after") << retyped << retyped.agreedValue;
    }
    QTest::newRow("flat over 360 at 0.4 %") << calculated(M::Flat, 100000, 360, 0.4) << 0.0;
}

void tst_InstallmentSchedule::awkwardPlansAddUp()
{
    QFETCH(PlanBoxes, boxes);
    QFETCH(double, installments);

    const cases::ScheduleBuild build = cases::BuildSchedule(boxes);
    QVERIFY(build.built && !build.refusal);
    const QString fault = planFault(boxes, build.rows, installments == 0 ? repaid(boxes) : installments);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const PlanTotals sums = cases::SumPlanColumns(build.rows);
    const cases::PlanCheck check = cases::CheckPlanTotals(boxes, sums);
    QVERIFY2(check.passed, qPrintable(check.message));
}

void tst_InstallmentSchedule::generatedPlansAddUp()
{
    // Plans as the case window calculates them, over the figures a company
    // enters (the large-company generator's among them) and awkward ones.
    const bool held = rc::check("every row adds up and the installments repay the loan and the hire charges", [] {
        PlanBoxes in;
        in.method = *rc::gen::element(CalculationMethod::Flat, CalculationMethod::EffectiveRate);
        const qint64 loanPaise = *rc::gen::oneOf(rc::gen::map(rc::gen::inRange<qint64>(40, 1001),
                                                          [](qint64 k) { return k * 50000 * 100; }),
            rc::gen::inRange<qint64>(100, 100000000000LL));
        in.loanAmount = loanPaise / 100.0;
        in.installments = *rc::gen::oneOf(rc::gen::element(12, 18, 24, 36, 60), rc::gen::inRange(1, 361));
        if (*rc::gen::arbitrary<bool>())
            in.interestRate = *rc::gen::inRange(1, 4000) / 100.0;
        else
            in.hireCharges = *rc::gen::inRange<qint64>(1, loanPaise) / 100.0;
        if (*rc::gen::arbitrary<bool>())
            in.contingency = *rc::gen::oneOf(rc::gen::just(double(loanPaise / 50 / 100)),
                rc::gen::map(rc::gen::inRange<qint64>(1, loanPaise / 4 + 2), [](qint64 p) { return p / 100.0; }));
        in.firstDueDate = QDate(2024, 5, 1);
        const cases::PlanCalculation out = cases::CalculateInstallmentPlan(in);
        RC_PRE(!out.refusal && out.scheduleBuilt);
        const QString fault = planFault(out.boxes, out.schedule, repaid(out.boxes));
        RC_LOG() << fault.toStdString() << "\n";
        RC_ASSERT(fault.isEmpty());
        RC_ASSERT(cases::CheckPlanTotals(out.boxes, cases::SumPlanColumns(out.schedule)).passed);
    });
    QVERIFY(held);
}

void tst_InstallmentSchedule::checkBounds_data()
{
    QTest::addColumn<PlanBoxes>("boxes");
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("edit");
    QTest::addColumn<QString>("message");

    const PlanBoxes flat = calculated(CalculationMethod::Flat, 100000, 12, 12);
    const PlanBoxes irr = calculated(CalculationMethod::EffectiveRate, 150000, 36, 0, 25000, 1800, 5000);
    for (const auto& [name, boxes] : {std::pair{"flat", flat}, std::pair{"effective rate with advance", irr}}) {
        const QByteArray n(name);
        // Half a paisa a row (the builder's own rounding) and no more: 0.06
        // over 12 rows, 0.18 over 36.
        const double allowed = boxes.installments * 0.005;
        QTest::newRow(n + ", as computed") << boxes << 0 << 0.0 << QString();
        QTest::newRow(n + ", installments + half a paisa a row") << boxes << 0 << allowed << QString();
        QTest::newRow(n + ", installments - half a paisa a row") << boxes << 0 << -allowed << QString();
        QTest::newRow(n + ", installments a paisa past that") << boxes << 0 << allowed + 0.01 << kAmountMessage;
        QTest::newRow(n + ", installments +0.99") << boxes << 0 << 0.99 << kAmountMessage;
        QTest::newRow(n + ", installments -0.99") << boxes << 0 << -0.99 << kAmountMessage;
        QTest::newRow(n + ", installments +1.00") << boxes << 0 << 1.0 << kAmountMessage;
        QTest::newRow(n + ", installments -1.00") << boxes << 0 << -1.0 << kAmountMessage;
        QTest::newRow(n + ", hire charges + half a paisa a row") << boxes << 1 << allowed << QString();
        QTest::newRow(n + ", hire charges +0.99") << boxes << 1 << 0.99 << kHireMessage;
        QTest::newRow(n + ", hire charges -1.00") << boxes << 1 << -1.0 << kHireMessage;
        QTest::newRow(n + ", contingency not checked") << boxes << 2 << 500.0 << QString();
        QTest::newRow(n + ", principal - half a paisa a row") << boxes << 3 << -allowed << QString();
        QTest::newRow(n + ", principal -0.99") << boxes << 3 << -0.99 << kPrincipalMessage;
        QTest::newRow(n + ", principal +1.00") << boxes << 3 << 1.0 << kPrincipalMessage;
    }
}

void tst_InstallmentSchedule::checkBounds()
{
    QFETCH(PlanBoxes, boxes);
    QFETCH(int, column);
    QFETCH(double, edit);
    QFETCH(QString, message);

    // One cell edited so that its column stands `edit` away from the case's
    // figure (the contingency, which has none, by `edit` itself).
    QList<cases::ScheduleRow> rows = cases::BuildSchedule(boxes).rows;
    const PlanTotals built = cases::SumPlanColumns(rows);
    const PlanTotals target = cases::PlanTargets(boxes);
    const double apart[] = {target.installments - built.installments, target.hireCharges - built.hireCharges, 0,
        target.principal - built.principal};
    cases::ScheduleRow& row = rows[3];
    double* cells[] = {&row.installment, &row.hireCharges, &row.contingency, &row.principal};
    *cells[column] += apart[column] + edit;
    const cases::PlanCheck check = cases::CheckPlanTotals(boxes, cases::SumPlanColumns(rows));
    QCOMPARE(check.passed, message.isEmpty());
    QCOMPARE(check.message, message);
}

void tst_InstallmentSchedule::computedPlansPass_data()
{
    QTest::addColumn<PlanBoxes>("boxes");
    QTest::addColumn<bool>("offBoxTotals"); // the exact check against the boxes would refuse it

    QTest::newRow("advance installment")
        << calculated(CalculationMethod::Flat, 100000, 12, 12, 0, 0, 5000) << true;
    // The last row takes the rest of the typed hire charges, whatever the
    // rounded rate box gives the annuity.
    QTest::newRow("hire charges spread by the effective rate")
        << calculated(CalculationMethod::EffectiveRate, 150000, 36, 0, 25000) << false;
    QTest::newRow("hire charges 11812.50") << calculated(CalculationMethod::Flat, 100000, 12, 0, 11812.5) << false;
    // Each installment rounded to paise, the last taking up what the
    // rounding left: the 360 add up to the loan and the hire charges.
    QTest::newRow("flat over 360, cells rounded alike")
        << calculated(CalculationMethod::Flat, 100000, 360, 0.4) << false;
    QTest::newRow("effective rate over 360")
        << calculated(CalculationMethod::EffectiveRate, 5000000, 360, 6) << false;
    QTest::newRow("effective rate over 180, contingency")
        << calculated(CalculationMethod::EffectiveRate, 737500, 180, 9.75, 0, 25000) << false;
    QTest::newRow("one installment") << calculated(CalculationMethod::EffectiveRate, 100000, 1, 12) << false;

    // A first installment typed after the calculation, with a contingency:
    // the further installments take the agreed value less the first.
    for (CalculationMethod method : {CalculationMethod::Flat, CalculationMethod::EffectiveRate}) {
        PlanBoxes boxes = calculated(method, 100000, 12, 12, 0, 6000);
        boxes.firstInstallment = 10000;
        const cases::RestInstallment rest = cases::RecomputeRestInstallment(boxes);
        QVERIFY(rest.ran && !rest.refusal);
        boxes.restInstallment = rest.restInstallment.toDouble();
        QTest::newRow(method == CalculationMethod::Flat ? "retyped first, flat" : "retyped first, effective rate")
            << boxes << true;
    }
}

void tst_InstallmentSchedule::computedPlansPass()
{
    QFETCH(PlanBoxes, boxes);
    QFETCH(bool, offBoxTotals);

    const PlanTotals sums = gridSums(boxes);
    QCOMPARE(offTheBoxTotals(boxes, sums), offBoxTotals);
    const cases::PlanCheck check = cases::CheckPlanTotals(boxes, sums);
    QVERIFY2(check.passed, qPrintable(check.message));
}

void tst_InstallmentSchedule::checkRefusals_data()
{
    QTest::addColumn<PlanBoxes>("boxes");
    QTest::addColumn<PlanTotals>("sums");
    QTest::addColumn<QString>("message");

    const PlanBoxes flat = calculated(CalculationMethod::Flat, 100000, 12, 12);
    const PlanTotals flatSums = gridSums(flat);
    QTest::newRow("empty grid") << flat << PlanTotals{} << kAmountMessage;

    PlanBoxes nothing;
    QTest::newRow("empty grid, no loan and no hire charges") << nothing << PlanTotals{} << QString();

    PlanBoxes loanRetyped = flat;
    loanRetyped.loanAmount = 110000;
    QTest::newRow("loan amount changed since") << loanRetyped << flatSums << kPrincipalMessage;
    PlanBoxes hireRetyped = flat;
    hireRetyped.hireCharges = 15000;
    QTest::newRow("hire charges changed since") << hireRetyped << flatSums << kHireMessage;

    // A method that builds nothing: the grid is held against the loan amount
    // and the hire charges.
    PlanBoxes other = flat;
    other.method = CalculationMethod::None;
    QTest::newRow("other method, plan matches") << other << flatSums << QString();
    QTest::newRow("other method, 1.00 over") << other << PlanTotals{112001, 12000, 0, 100000} << kAmountMessage;
    QTest::newRow("other method, hire 0.06 short") << other << PlanTotals{112000, 11999.94, 0, 100000} << QString();
    QTest::newRow("other method, hire 0.99 short") << other << PlanTotals{112000, 11999.01, 0, 100000} << kHireMessage;
    // A plan of one installment has no rounding to allow for.
    PlanBoxes one = calculated(CalculationMethod::Flat, 100000, 1, 12);
    const PlanTotals oneSums = gridSums(one);
    QTest::newRow("one installment, a paisa over")
        << one << PlanTotals{oneSums.installments + 0.01, oneSums.hireCharges, 0, oneSums.principal} << kAmountMessage;

    // A cell of twenty digits makes a column sum past any amount (and past
    // what whole paise hold in 64 bits): refused, never matched.
    QTest::newRow("installments past any amount")
        << flat << PlanTotals{1e20, flatSums.hireCharges, 0, flatSums.principal} << kAmountMessage;
    QTest::newRow("hire charges past any amount")
        << flat << PlanTotals{flatSums.installments, -1e19, 0, flatSums.principal} << kHireMessage;
    QTest::newRow("principal at the amount bound")
        << flat << PlanTotals{flatSums.installments, flatSums.hireCharges, 0, 1e13} << kPrincipalMessage;

    // The grid is held against the case's hire charges, not against what the
    // schedule adds up to: at 300 % flat over 120 the schedule once added
    // up to 2,999,986 and was taken as right.
    const PlanBoxes high = calculated(CalculationMethod::EffectiveRate, 100000, 120, 300);
    const PlanTotals highSums = gridSums(high);
    QTest::newRow("300 %, hire charges 14 short")
        << high << PlanTotals{highSums.installments, 2999986, 0, 100000} << kHireMessage;
    QTest::newRow("300 %, as computed") << high << highSums << QString();
    // Half a paisa a row: 1.80 over 360 rows, not 1.81.
    const PlanBoxes long360 = calculated(CalculationMethod::Flat, 100000, 360, 0.4);
    QTest::newRow("360 rows, principal 1.80 over")
        << long360 << PlanTotals{long360.firstInstallment * 360, 12000, 0, 100001.8} << QString();
    QTest::newRow("360 rows, principal 1.81 over")
        << long360 << PlanTotals{long360.firstInstallment * 360, 12000, 0, 100001.81} << kPrincipalMessage;
}

void tst_InstallmentSchedule::checkRefusals()
{
    QFETCH(PlanBoxes, boxes);
    QFETCH(PlanTotals, sums);
    QFETCH(QString, message);

    const cases::PlanCheck check = cases::CheckPlanTotals(boxes, sums);
    QCOMPARE(check.passed, message.isEmpty());
    QCOMPARE(check.message, message);
}

QTEST_GUILESS_MAIN(tst_InstallmentSchedule)
#include "tst_installmentschedule.moc"
