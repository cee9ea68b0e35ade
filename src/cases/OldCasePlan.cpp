#include "cases/OldCasePlan.h"

#include "cases/CaseDates.h"
#include "cases/EffectiveRate.h"
#include "platform/Amounts.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <cmath>
#include <cstdlib>

namespace cases {

namespace {

double num(const QString& text)
{
    return vouchers::NumericValue(text);
}

QString plain(double v)
{
    return vouchers::PlainNumber(v);
}

// Rounded to d decimals (halves to even), then written with d decimals.
QString fixed(double v, int d)
{
    return rounding::formatPlain(rounding::roundHalfEven(v, d), d);
}

double round2(double v)
{
    return rounding::roundHalfEven(v, 2);
}

bool whole(double v)
{
    return std::isfinite(v) && v == std::floor(v);
}

OldCaseRefusal refusal(const char* title, const char* text, OldCaseBox box)
{
    return {QString::fromLatin1(title), QString::fromLatin1(text), box};
}

// An amount at or beyond the limit, refused for its size before any box is
// taken as not typed.
std::optional<OldCaseRefusal> tooLarge(const OldCaseBoxes& b)
{
    for (const QString* t : {&b.disbursment, &b.hireCharges, &b.contingencyDeposit, &b.installmentFirst})
        if (!amounts::IsBookAmount(num(*t)))
            return OldCaseRefusal{amounts::TooLargeTitle(), amounts::TooLargeMessage(),
                t == &b.disbursment    ? OldCaseBox::Disbursment
                    : t == &b.hireCharges ? OldCaseBox::HireCharges
                    : t == &b.installmentFirst ? OldCaseBox::InstallmentFirst
                                          : OldCaseBox::Disbursment};
    return std::nullopt;
}

// The limits every calculation and schedule needs.
std::optional<OldCaseRefusal> outsideLimits(const OldCaseBoxes& b)
{
    if (auto r = tooLarge(b))
        return r;
    if (amounts::IsZero(num(b.disbursment)))
        return refusal("Disbursment not entered", "Please enter the Disbursment", OldCaseBox::Disbursment);
    const double n = num(b.noOfInstallments);
    if (!whole(n) || n < 2 || n > kMaxInstallments)
        return refusal("Installments not valid",
            "The no. of installments must be a whole number from 2 to 1200", OldCaseBox::NoOfInstallments);
    const double bal = num(b.balanceInstallments);
    if (!whole(bal) || bal < 0 || bal > n)
        return refusal("Balance Installments not valid",
            "Balance installments must be a whole number not above the no. of installments",
            OldCaseBox::BalanceInstallments);
    return std::nullopt;
}

std::optional<OldCaseRefusal> noRate()
{
    return refusal("Rate not found", "The installments do not repay the Disbursment at any rate",
        OldCaseBox::HireCharges);
}

// The level payment of the annuity that repays d in n months at r.
double annuityPayment(double r, int n, double d)
{
    if (r == 0)
        return d / n;
    return d * r / (1 - std::pow(1 + r, -n));
}

// IPmt(r, k, n, -d).
double interestOf(double r, int k, int n, double d)
{
    return InterestPart(r, k, n, annuityPayment(r, n, d));
}

std::optional<double> monthlyRate(int n, double payment, double d)
{
    const auto s = SolveMonthlyRate(n, payment, d);
    if (!s)
        return std::nullopt;
    return s->rate;
}

enum class LastRow { TakesBalance, MiddleRule };

double rupees(qint64 paise)
{
    return paise == 0 ? 0.0 : double(paise) / 100.0;
}

// What the installments repay: the disbursment and the hire charges. The
// contingency deposit is part of the agreed value, not of the installments,
// as for a new case.
double installmentsTotal(const OldCaseBoxes& b)
{
    return num(b.disbursment) + num(b.hireCharges);
}

// The last installment in paise: Rest, taking up the paise that rounding
// First and Rest to paise left against what the installments repay.
// Rounding leaves at most half a paisa an installment; installments further
// off than that (typed by hand) keep the last one as Rest.
qint64 lastInstallmentPaise(const OldCaseBoxes& b, int n)
{
    const qint64 rest = amounts::Paise(num(b.installmentRest));
    const qint64 left = amounts::Paise(installmentsTotal(b)) - amounts::Paise(num(b.installmentFirst))
        - qint64(n - 1) * rest;
    return 2 * std::llabs(left) <= n ? rest + left : rest;
}

// The rows of a schedule at the monthly rate r: row 1 of First (plain),
// rows 2.. of Rest ("0.00"), the last row as `last` says; the last B rows
// ticked when `ticks`. Every amount is whole paise: the hire-charge parts
// are rounded on their running total, so that they add up to the hire
// charges the rows carry (a last row that takes the balance takes what is
// left of the case's hire charges); the principal is the rest of the
// installment, so that the row adds up; the balance is the disbursment
// less the principal so far. A last row that takes the balance has the
// whole balance left as its principal and Rest taking up the paise the
// rounding of the installments left, so that the installments add up to
// what they repay; it adds up to its installment too unless the rows carry
// a contingency part (which the installments do not repay).
OldCaseSchedule buildRows(const OldCaseBoxes& b, double r, LastRow last, bool ticks)
{
    const int n = int(num(b.noOfInstallments));
    const double d = num(b.disbursment);
    // What each installment shows of the deposit: nothing where the case
    // collects none of it.
    const qint64 c = b.depositInBooks ? amounts::Paise(num(b.contingencyDeposit) / n) : 0;
    const qint64 first = amounts::Paise(num(b.installmentFirst));
    const qint64 rest = amounts::Paise(num(b.installmentRest));

    OldCaseSchedule out;
    auto dateText = [&](int k) { return OldCaseDueDate(b.firstDueDate, k).toString(QStringLiteral("dd-MM-yyyy")); };
    // The hire-charge part of installment k, as the case splits them.
    const bool flat = b.calculationMethod == QLatin1String("Flat");
    const double flatPart = num(b.hireCharges) / n;
    auto interestOf = [&](double rate, int k, int count, double loan) {
        return flat ? flatPart : cases::interestOf(rate, k, count, loan);
    };

    qint64 balance = amounts::Paise(d);
    double hireSoFar = 0;
    qint64 hireShown = 0;
    for (int k = 1; k <= n; ++k) {
        hireSoFar += interestOf(r, k, n, d);
        const bool takesBalance = k == n && last == LastRow::TakesBalance;
        const qint64 hire = amounts::Paise(takesBalance ? num(b.hireCharges) : hireSoFar) - hireShown;
        hireShown += hire;
        const qint64 installment = k == 1 ? first : takesBalance ? lastInstallmentPaise(b, n) : rest;
        const qint64 principal = takesBalance ? balance : installment - hire - c;
        balance -= principal;
        // Row 1's amounts plain, every later row's "0.00".
        const auto text = [k](qint64 paise) {
            return k == 1 ? plain(rupees(paise)) : rounding::formatPlain(rupees(paise), 2);
        };
        OldCaseRow row;
        row.number = QString::number(k);
        row.date = dateText(k);
        row.value = text(installment);
        row.interest = text(hire);
        row.conti = text(c);
        row.principle = text(principal);
        row.balance = text(balance);
        out.rows << row;
    }

    out.totals = OldCaseScheduleTotals(out.rows);
    if (ticks) {
        const int balanceInstallments = int(num(b.balanceInstallments));
        for (int i = 0; i < out.rows.size(); ++i)
            out.rows[i].ticked = i >= out.rows.size() - balanceInstallments;
    }
    return out;
}

// The monthly rate of the schedule in use: from the flat rate as the box
// shows it.
std::optional<double> shownRate(const OldCaseBoxes& b)
{
    const int n = int(num(b.noOfInstallments));
    const double d = num(b.disbursment);
    const double hc = d * num(b.interestRate) * (n / 12.0) / 100;
    return monthlyRate(n, (hc + d) / n, d);
}

// First and Rest: a typed First stays. A First equal to Rest is the level
// split of an earlier calculation, not a typed one, and is worked again.
void splitInstallments(OldCaseBoxes& b)
{
    const double n = num(b.noOfInstallments);
    const double total = installmentsTotal(b);
    const double first = num(b.installmentFirst);
    if (first == 0 || amounts::Equal(first, num(b.installmentRest))) {
        b.installmentFirst = plain(round2(total / n));
        b.installmentRest = plain(round2(total / n));
    } else {
        b.installmentRest = plain(round2((total - first) / (n - 1)));
    }
}

void hireChargesPerInstallment(OldCaseBoxes& b)
{
    const double n = num(b.noOfInstallments);
    if (n == 0)
        return;
    b.hireChargesFirst = plain(round2(num(b.hireCharges) / n));
    b.hireChargesRest = b.hireChargesFirst;
}

OldCaseSchedule refused(const OldCaseRefusal& r)
{
    OldCaseSchedule s;
    s.refusal = r;
    return s;
}

// The calculated boxes and their schedule are taken together, and only when
// the schedule can be built.
std::optional<OldCaseRefusal> takeSchedule(const OldCaseBoxes& b, OldCaseBoxes& boxes, OldCaseSchedule& schedule)
{
    OldCaseSchedule s = BuildOldCaseSchedule(b);
    if (s.refusal)
        return s.refusal;
    boxes = b;
    schedule = s;
    return std::nullopt;
}

} // namespace

OldCaseTotals OldCaseScheduleTotals(const QList<OldCaseRow>& rows)
{
    // Each cell in whole paise: the totals are what the rows add up to.
    qint64 v = 0, i = 0, c = 0, p = 0;
    for (const OldCaseRow& r : rows) {
        v += amounts::Paise(num(r.value));
        i += amounts::Paise(num(r.interest));
        c += amounts::Paise(num(r.conti));
        p += amounts::Paise(num(r.principle));
    }
    auto total = [](qint64 paise) { return rounding::formatPlain(rupees(paise), 2); };
    return {total(v), total(i), total(c), total(p)};
}

QDate OldCaseDueDate(const QDate& firstDueDate, int k)
{
    return firstDueDate.addMonths(k - 1);
}

std::optional<QDate> OldCaseExpiryDate(const QDate& firstDueDate, const QString& noOfInstallments)
{
    const QDate d = ExpiryDate(firstDueDate, num(noOfInstallments));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

OldCaseSchedule BuildOldCaseSchedule(const OldCaseBoxes& boxes)
{
    if (auto r = outsideLimits(boxes))
        return refused(*r);
    const auto rate = shownRate(boxes);
    if (!rate)
        return refused(*noRate());
    return buildRows(boxes, *rate, LastRow::TakesBalance, true);
}

std::optional<OldCaseRefusal> CalculateOldCase(OldCaseBoxes& boxes, OldCaseSchedule& schedule)
{
    if (num(boxes.noOfInstallments) == 0)
        return refusal("Installments not entered", "Please enter a valid no. of installments",
            OldCaseBox::NoOfInstallments);
    if (auto r = tooLarge(boxes))
        return r;
    if (amounts::IsZero(num(boxes.hireCharges)))
        return refusal("Hire Charges not entered", "Please enter Hire charges", OldCaseBox::HireCharges);
    if (auto r = outsideLimits(boxes))
        return r;

    OldCaseBoxes b = boxes;
    const double d = num(b.disbursment), n = num(b.noOfInstallments), hc = num(b.hireCharges),
                 cd = num(b.contingencyDeposit);
    b.contingencyRate = fixed(cd / d / (n / 12) * 100, 3);
    const double f = hc / d / (n / 12) * 100;
    b.interestRate = fixed(f, 3);
    b.agreedValue = plain(d + hc + cd);
    const double hcAgain = d * f * (n / 12) / 100;
    const auto r = monthlyRate(int(n), (hcAgain + d) / n, d);
    if (!r)
        return noRate();
    b.irr = plain(rounding::roundHalfEven(*r * 12 * 100, 2));
    splitInstallments(b);
    hireChargesPerInstallment(b);

    return takeSchedule(b, boxes, schedule);
}

std::optional<OldCaseRefusal> RecalculateRestInstallment(OldCaseBoxes& boxes, OldCaseSchedule& schedule)
{
    if (auto r = outsideLimits(boxes))
        return r;
    OldCaseBoxes b = boxes;
    const double n = num(b.noOfInstallments);
    b.installmentRest = plain(round2((installmentsTotal(b) - num(b.installmentFirst)) / (n - 1)));
    hireChargesPerInstallment(b);
    return takeSchedule(b, boxes, schedule);
}

std::optional<OldCaseRefusal> CalculateOldCaseRates(OldCaseBoxes& boxes)
{
    if (auto r = outsideLimits(boxes))
        return r;
    const double d = num(boxes.disbursment), n = num(boxes.noOfInstallments), hc = num(boxes.hireCharges),
                 cd = num(boxes.contingencyDeposit);
    boxes.contingencyRate = fixed(cd / d / (n / 12) * 100, 3);
    boxes.interestRate = fixed(hc / d / (n / 12) * 100, 3);
    boxes.agreedValue = plain(d + hc);
    return std::nullopt;
}

std::optional<OldCaseRefusal> CalculateOldCasePlan(OldCaseBoxes& boxes, OldCaseSchedule& schedule)
{
    OldCaseBoxes b = boxes;
    if (auto r = CalculateOldCaseRates(b))
        return r;
    const auto rate = shownRate(b);
    if (!rate)
        return noRate();
    b.irr = plain(rounding::roundHalfEven(*rate * 12 * 100, 2));
    splitInstallments(b);
    hireChargesPerInstallment(b);
    const int n = int(num(b.noOfInstallments));
    const QDate expiry = b.balanceDate.addMonths(n + 1);
    const QDate due = b.balanceDate.addMonths(1);
    if (!expiry.isValid() || !due.isValid())
        return refusal("Date not valid", "The balance date gives no installment dates", OldCaseBox::NoOfInstallments);
    b.expiryDate = expiry;
    b.firstDueDate = due;
    return takeSchedule(b, boxes, schedule);
}

std::optional<OldCaseRefusal> CalculateChargesFromRates(OldCaseBoxes& boxes)
{
    if (auto r = outsideLimits(boxes))
        return r;
    OldCaseBoxes b = boxes;
    const double d = num(b.disbursment), n = num(b.noOfInstallments), hc = num(b.hireCharges);
    b.contingencyDeposit = fixed(d * (num(b.contingencyRate) / 100) * (n / 12), 2);
    b.interestRate = plain(hc / d / (n / 12) * 100);
    b.contingencyRate = fixed(num(b.contingencyDeposit) / d / (n / 12) * 100, 2);
    const double newHc = d * ((num(b.contingencyRate) + num(b.interestRate)) / 100) * (n / 12);
    if (!amounts::IsBookAmount(newHc))
        return OldCaseRefusal{amounts::TooLargeTitle(), amounts::TooLargeMessage(), OldCaseBox::HireCharges};
    b.hireCharges = plain(newHc);
    b.agreedValue = plain(d + newHc);
    boxes = b;
    return std::nullopt;
}

OldCaseSchedule BuildOldCaseScheduleLessContingency(const OldCaseBoxes& boxes)
{
    if (auto r = outsideLimits(boxes))
        return refused(*r);
    const double d = num(boxes.disbursment), n = num(boxes.noOfInstallments);
    const double hr = num(boxes.hireCharges) / d / (n / 12) * 100;
    const double cr = num(boxes.contingencyDeposit) / d / (n / 12) * 100;
    const double p = ((hr - cr) * d * (n / 12) / 100 + d) / n;
    const auto rate = monthlyRate(int(n), p, d);
    if (!rate)
        return refused(*noRate());
    return buildRows(boxes, *rate, LastRow::MiddleRule, true);
}

OldCaseSchedule BuildOldCaseScheduleWithoutTicks(const OldCaseBoxes& boxes)
{
    if (auto r = outsideLimits(boxes))
        return refused(*r);
    const auto rate = shownRate(boxes);
    if (!rate)
        return refused(*noRate());
    return buildRows(boxes, *rate, LastRow::MiddleRule, false);
}

} // namespace cases
