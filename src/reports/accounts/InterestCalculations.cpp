/*
 * Works out interest on one account in three ways and prepares the simple interest list for
 * printing. All three start from balanceBefore, the balance ahead of the from-date.
 * CalculateSimpleInterest then treats each ledger line by itself, while the cumulative and
 * on-balance calculations take dated balances from ReadEntryDates, measure the gaps with
 * daysToNext and format their totals in finish. Each interest figure is rounded to 2 decimals
 * first and then summed in whole paise, so the totals agree with the rows shown.
 */
#include "reports/accounts/InterestCalculations.h"

#include "data/BalanceRule.h"
#include "data/FigureSupport.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <QSqlQuery>
#include <cmath>

namespace interest {

namespace {

const QString kDateFormat = QStringLiteral("dd-MM-yyyy");

// A zero counts as debit. The leading space lets the text be appended straight to an amount;
// finish trims it where the side stands alone.
QString side(double value)
{
    return amounts::SignOf(value) >= 0 ? QStringLiteral(" Dr.") : QStringLiteral(" Cr.");
}

// The account's balance before the date, through the shared balance rule.
// An id naming no account is refused; a Null opening balance gives Null.
Figure balanceBefore(qint64 accountId, const QDate& date)
{
    // The rule's values are bound before the account id because their placeholders stand in the
    // SELECT list, ahead of the one in the WHERE clause.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT ") + figures::balanceColumns(figures::Range::Before)
            + QStringLiteral(" FROM Account a WHERE a.AccountID = ?"),
        figures::balanceValues(figures::Range::Before, figures::sqlDate(date)) + QVariantList{accountId});
    if (!q.next())
        throw InvalidInput(kAccountNotValid);
    return figures::balanceRule(q.value(0), q.value(1), q.value(2), q.value(3));
}

// Days as a plain number; whole days (the usual case) without the general
// number writer.
QString dayText(double days)
{
    // Fractional grace days give fractional days: 30 less 2.5 is 27.5 and goes to PlainNumber. The
    // upper limit keeps the cast well inside the integer range.
    if (days == std::floor(days) && days < 1e9)
        return QString::number(static_cast<qint64>(days));
    return vouchers::PlainNumber(days);
}

// "#,##0.00" of an amount already rounded to 2 decimals: the text
// rounding::formatGrouped gives, written straight from the whole paise
// (a long list writes one per line).
QString amountText(double rounded)
{
    // The product can miss the whole number by a binary fraction, so it is rounded, not cut off.
    const long long paise = std::llround(rounded * 100.0);
    if (std::fabs(rounded) >= 1e13)
        return rounding::formatGrouped(rounded);
    // Negating in unsigned arithmetic is defined even for the lowest long long, where a signed
    // negation would overflow.
    unsigned long long v = paise < 0 ? 0ULL - static_cast<unsigned long long>(paise) : static_cast<unsigned long long>(paise);
    char buffer[40];
    // The digits come out lowest first, so the buffer is filled from its end. 1234.56 is 123456
    // paise: 6, 5, the point, then 4, 3, 2, a comma and 1, which reads "1,234.56".
    int at = sizeof(buffer);
    // Both paise digits are written without a test, so 5 paise keep their leading zero.
    buffer[--at] = char('0' + v % 10);
    v /= 10;
    buffer[--at] = char('0' + v % 10);
    v /= 10;
    buffer[--at] = '.';
    int digits = 0;
    // The loop runs at least once, which gives amounts below one rupee their 0 before the point,
    // as in "0.05".
    do {
        if (digits > 0 && digits % 3 == 0)
            buffer[--at] = ',';
        buffer[--at] = char('0' + v % 10);
        v /= 10;
        ++digits;
    } while (v > 0);
    // The sign is taken from the whole paise, so a negative zero gets no minus.
    if (paise < 0)
        buffer[--at] = '-';
    return QString::fromLatin1(buffer + at, int(sizeof(buffer)) - at);
}

// Only validity is tested, not order: a to-date before the from-date passes, and the BETWEEN
// queries then find no lines.
void checkDates(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        throw ProgramError(QStringLiteral("Interest"), QStringLiteral("Type mismatch"), 13);
}

} // namespace

// PeriodLength and RestDays use the index found here in arrays of their own. A change of order or
// a new period must be made in all three places.
const QStringList& Periods()
{
    static const QStringList p{QStringLiteral("Monthly"), QStringLiteral("Quarterly"), QStringLiteral("Half Yearly"),
        QStringLiteral("Yearly")};
    return p;
}

// The text must match one of Periods() exactly. With 365 year days a month is 30.4166... days and
// a quarter 91.25.
double PeriodLength(const QString& period, double yearDays)
{
    static const double divisors[] = {12, 4, 2, 1};
    const int i = Periods().indexOf(period);
    return i < 0 ? 0 : yearDays / divisors[i];
}

double YearDaysValue(const QString& text)
{
    const QString t = text.trimmed();
    if (!vouchers::IsNumberText(t))
        throw InvalidInput(kYearDaysNotValid);
    const double v = vouchers::NumericValue(t);
    // Written as a negated comparison so that NaN is refused too; infinity needs the second test.
    if (!(v > 0) || !std::isfinite(v))
        throw InvalidInput(kYearDaysNotValid);
    return v;
}

// The rate is per period, not per year. At 1 percent monthly on 10,000.00 with 365 year days, 73
// days are 2.4 periods, so the interest is 100 * 2.4 = 240.00.
double SimpleInterestOf(double ratePercent, double amount, double days, double periodLength)
{
    if (!(periodLength > 0))
        throw ProgramError(QStringLiteral("CalculateSimpleInterest"), QStringLiteral("Division by zero"), 11);
    return rounding::roundHalfEven((ratePercent / 100.0 * amount) * (days / periodLength), 2);
}

SimpleInterestResult CalculateSimpleInterest(const SimpleInterestInput& in)
{
    // Tested here as well because the input may not have come through YearDaysValue.
    if (!(in.yearDays > 0) || !std::isfinite(in.yearDays))
        throw InvalidInput(kYearDaysNotValid);
    checkDates(in.fromDate, in.toDate);
    const double periodLength = PeriodLength(in.period, in.yearDays);
    // Year days are known to be good by now, so this mainly stops a period text that is none of
    // the four, before any statement runs.
    if (!(periodLength > 0))
        throw ProgramError(QStringLiteral("CalculateSimpleInterest"), QStringLiteral("Division by zero"), 11);

    // Days inside the grace count as none: 5 days with 10 of grace give 0, not -5, so no line
    // earns negative interest through its date.
    auto daysFrom = [&](const QDate& date) {
        const double d = double(date.daysTo(in.toDate)) - in.graceDays;
        return d < 0 ? 0.0 : d;
    };

    SimpleInterestResult r;
    // The totals in whole paise.
    qint64 drInterest = 0;
    qint64 crInterest = 0;
    qint64 totalDr = 0;
    qint64 totalCr = 0;

    const Figure opening = balanceBefore(in.accountId, in.fromDate);
    // An opening of zero adds no row.
    if (opening.isPositive() || opening.isNegative()) {
        const double b = opening.value();
        SimpleInterestRow row;
        row.date = in.fromDate.toString(kDateFormat);
        row.name = QStringLiteral("Opening Balance");
        const QString amount = rounding::formatGrouped(rounding::roundHalfEven(std::fabs(b), 2));
        const double days = daysFrom(in.fromDate);
        row.days = dayText(days);
        // Interest is taken on the balance as it stands, while the cell shows it rounded to 2
        // decimals.
        const double i = SimpleInterestOf(in.ratePercent, std::fabs(b), days, periodLength);
        if (amounts::SignOf(b) > 0) {
            row.debit = amount;
            row.drInterest = vouchers::PlainNumber(i);
            // The opening's interest joins the interest totals, although its amount stays out of
            // totalDr and totalCr.
            drInterest += amounts::Paise(i);
        } else {
            row.credit = amount;
            row.crInterest = vouchers::PlainNumber(i);
            crInterest += amounts::Paise(i);
        }
        r.rows << std::move(row);
    }

    // The period's lines with the name of the first line of the voucher on
    // the other side for another account (empty when there is none).
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT t.Date, t.TranType, t.VoucherID, t.DC, t.Amount, "
                       "(SELECT c.AccountName FROM Tran c WHERE c.VoucherID = t.VoucherID "
                       "AND c.AccountID <> t.AccountID AND c.DC <> t.DC ORDER BY c.rowid LIMIT 1) "
                       "FROM Tran t WHERE t.AccountID = ? AND t.Date BETWEEN ? AND ? "
                       "ORDER BY t.Date, t.VoucherID, t.DC"),
        {in.accountId, figures::sqlDate(in.fromDate), figures::sqlDate(in.toDate)});
    // A busy account has many lines a day: each stored date is read and
    // written once.
    QString lastStored;
    QDate date;
    QString dateText;
    while (q.next()) {
        SimpleInterestRow row;
        const QString stored = q.value(0).toString();
        if (stored != lastStored) {
            lastStored = stored;
            date = figures::dateFromSql(stored);
            dateText = date.toString(kDateFormat);
        }
        row.date = dateText;
        row.type = q.value(1).toString();
        row.voucherId = q.value(2).toLongLong();
        row.name = q.value(5).toString();
        const QString dc = q.value(3).toString();
        // A line with any other DC is still listed, but without amount, days or interest, and adds
        // to no total.
        if (dc == QLatin1String("D") || dc == QLatin1String("C")) {
            // One Null amount on a debit or credit line ends the whole calculation; the rows
            // gathered so far are dropped.
            if (q.value(4).isNull())
                figures::throwInvalidUseOfNull();
            const double amount = q.value(4).toDouble();
            // amountText needs a value already rounded. The interest below uses the unrounded
            // amount.
            const double shown = rounding::roundHalfEven(amount, 2);
            const double days = daysFrom(date);
            const double i = SimpleInterestOf(in.ratePercent, amount, days, periodLength);
            row.days = dayText(days);
            if (dc == QLatin1String("D")) {
                row.debit = amountText(shown);
                totalDr += amounts::Paise(shown); // the amount as the cell shows it
                row.drInterest = vouchers::PlainNumber(i);
                drInterest += amounts::Paise(i);
            } else {
                row.credit = amountText(shown);
                totalCr += amounts::Paise(shown);
                row.crInterest = vouchers::PlainNumber(i);
                crInterest += amounts::Paise(i);
            }
        }
        r.rows << std::move(row);
    }

    const auto rupees = [](qint64 paise) { return double(paise) / 100.0; };
    r.totalDr = rounding::formatGrouped(rupees(totalDr));
    r.totalCr = rounding::formatGrouped(rupees(totalCr));
    r.intDr = rounding::formatGrouped(rupees(drInterest));
    r.intCr = rounding::formatGrouped(rupees(crInterest));
    // Subtracting in paise keeps the net exact: 10000 debit less 33836 credit is -23836, shown as
    // "238.36 Cr.".
    const double net = rupees(drInterest - crInterest);
    r.netInterest = rounding::formatGrouped(std::fabs(net)) + side(net);
    return r;
}

printing::PrintJob SimpleInterestPrintJob(const QString& accountName, const QDate& fromDate, const QDate& toDate,
    const SimpleInterestResult& result)
{
    printing::PrintJob job = printing::PrintJob::intoOwnTable(printing::kSimpleInterestTable);
    // The job goes back with no heading, captions or rows.
    if (result.rows.isEmpty())
        return job;
    job.setHeading(QStringLiteral("Account of ") + accountName + QStringLiteral(" From "),
        fromDate.toString(kDateFormat) + QStringLiteral(" To ") + toDate.toString(kDateFormat));
    static const char* captions[] = {"Date", "Type", "Account", "Dr. Amount", "Cr. Amount", "Days", "Dr. Int.", "Cr. Int."};
    // The captions go to T23 up to T30, in the same order as the cells in T1 to T8.
    for (int i = 0; i < 8; ++i)
        job.setEveryRow(QStringLiteral("T%1").arg(23 + i), QString::fromLatin1(captions[i]));
    job.setEveryRow(QStringLiteral("T11"), result.totalDr);
    job.setEveryRow(QStringLiteral("T12"), result.totalCr);
    job.setEveryRow(QStringLiteral("T13"), result.intDr);
    job.setEveryRow(QStringLiteral("T14"), result.intCr);
    job.setEveryRow(QStringLiteral("T15"), QStringLiteral("Net Interst : ") + result.netInterest);
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRowInFirstRow();
    // N1 the voucher, T1 to T8 the row's cells; each row made as it is
    // written.
    QList<int> at{printing::position(QStringLiteral("N1"))};
    // The positions are looked up once, not per row. N1 sits at index 0, so cell i belongs to at[i
    // + 1].
    for (int i = 1; i <= 8; ++i)
        at.append(printing::position(QStringLiteral("T%1").arg(i)));
    // The lambda holds its own list because it may run after the caller's result is gone. QList
    // shares its data, so this copies no rows.
    job.setRows(result.rows.size(), at,
        printing::PrintJob::sameSource([rows = result.rows, at](qsizetype r, printing::RowStore& p) {
            const SimpleInterestRow& row = rows.at(r);
            p.setNumber(at[0], double(row.voucherId));
            const QString* cells[] = {&row.date, &row.type, &row.name, &row.debit, &row.credit, &row.days,
                &row.drInterest, &row.crInterest};
            for (int i = 0; i < 8; ++i)
                p.setText(at[i + 1], *cells[i]);
        }));
    return job;
}

// ---- Interest on the balance ------------------------------------------------

int RestDays(const QString& period)
{
    // Indexed by the place in Periods(), as the divisors in PeriodLength are.
    static const int days[] = {30, 90, 180, 360};
    const int i = Periods().indexOf(period);
    return i < 0 ? 0 : days[i];
}

// An opening of 1,000.00 Dr. on the 1st with nets of +200 on the 5th and -500 on the 9th gives
// 1,000.00, 1,200.00 and 700.00 on those dates. A Null opening throws if there are entries;
// without entries the list stays empty and the calculations give no rows.
EntryDates ReadEntryDates(qint64 accountId, const QDate& fromDate, const QDate& toDate)
{
    checkDates(fromDate, toDate);
    const Figure before = balanceBefore(accountId, fromDate);
    const QString from = figures::sqlDate(fromDate);
    const QString to = figures::sqlDate(toDate);
    // The daily nets of the range.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT Date, paise_total(CASE DC WHEN 'D' THEN Amount WHEN 'C' THEN -Amount ELSE 0 END) "
                       "FROM Tran WHERE AccountID = ? AND Date BETWEEN ? AND ? GROUP BY Date ORDER BY Date"),
        {accountId, from, to});
    EntryDates result;
    result.opening = before;
    // The days' movements added in whole paise; each balance is the opening
    // and that sum.
    qint64 running = 0;
    bool nullBalance = before.isNull();
    while (q.next()) {
        // Grouping by date leaves one entry per day, so neighbouring entries are at least a day
        // apart.
        running += amounts::Paise(q.value(1).toDouble());
        EntryDate e;
        e.date = figures::dateFromSql(q.value(0));
        e.balance = before.value() + double(running) / 100.0;
        result.dates << e;
    }
    // A Null opening balance leaves every balance of the account without a
    // value: the calculation cannot go on.
    if (nullBalance && !result.dates.isEmpty())
        figures::throwInvalidUseOfNull();
    // The balance standing at the from-date bears interest from that date.
    if (!nullBalance && !amounts::IsZero(before.value()) && fromDate <= toDate
        && (result.dates.isEmpty() || result.dates.first().date > fromDate))
        result.dates.prepend(EntryDate{fromDate, before.value()});
    return result;
}

namespace {

// Whole days from the entry date to the next one in the range; the last rest
// ends at the to-date, whatever the account holds after it.
int daysToNext(const EntryDates& e, int index, const QDate& toDate)
{
    // Entries on the 1st and 5th with a to-date of the 10th give 4 and 5 days. An entry on the
    // to-date itself gives 0.
    const QDate date = e.dates.at(index).date;
    if (index + 1 < e.dates.size())
        return int(date.daysTo(e.dates.at(index + 1).date));
    return int(date.daysTo(toDate));
}

// Shared by both balance calculations. receivableValue and payableValue must be set before the
// call, as the texts are made from them.
template <typename Row>
void finish(BalanceInterestResult<Row>& r, const EntryDates& entries)
{
    if (!entries.opening.isNull()) {
        const double b = entries.opening.value();
        r.openingBalance = rounding::formatGrouped(std::fabs(b));
        r.openingSide = side(b).trimmed();
    }
    r.receivable = rounding::formatGrouped(r.receivableValue);
    r.payable = rounding::formatGrouped(r.payableValue);
}

} // namespace

BalanceInterestResult<CumulativeRow> CalculateCumulativeInterest(const BalanceInterestInput& in)
{
    const int p = RestDays(in.period);
    // A rest of 0 days must be refused: the loop below takes p off the remaining days and would
    // never end.
    if (p <= 0)
        throw ProgramError(QStringLiteral("CalculateCumulativeInterest"), QStringLiteral("Invalid procedure call or argument"), 5);
    const EntryDates entries = ReadEntryDates(in.accountId, in.fromDate, in.toDate);
    BalanceInterestResult<CumulativeRow> r;
    // The interest receivable and payable so far, in whole paise; each
    // balance is the entry's and that interest.
    qint64 R = 0;
    qint64 Q = 0;
    for (int k = 0; k < entries.dates.size(); ++k) {
        const double entry = entries.dates.at(k).balance;
        // The entry balances come from the ledger and hold no interest, so what earlier entries
        // earned is added on again here.
        double b = entry + double(R - Q) / 100.0;
        QDate d = entries.dates.at(k).date;
        // Works on b and d by reference and moves both on, so each call begins where the last one
        // ended. The row's balance is written before the interest is added and its net amount
        // after.
        auto addRest = [&](int m) {
            CumulativeRow row;
            row.balance = rounding::formatGrouped(std::fabs(b)) + side(b);
            row.from = d.toString(kDateFormat);
            // The end of one rest is the start of the next, so row.to reappears as the next row's
            // from.
            d = d.addDays(m);
            row.to = d.toString(kDateFormat);
            row.days = QString::number(m);
            const double i = rounding::roundHalfEven((in.ratePercent / 100.0) * b * (double(m) / 360.0), 2);
            row.interest = rounding::formatGrouped(std::fabs(i)) + side(i);
            // A credit balance is negative and so is its interest at a positive rate. The
            // magnitude goes to Q; zero counts as receivable.
            if (i >= 0)
                R += amounts::Paise(std::fabs(i));
            else
                Q += amounts::Paise(std::fabs(i));
            // Built again from the entry and the paise, not by adding i to b, so binary errors do
            // not pile up over many rests.
            b = entry + double(R - Q) / 100.0;
            row.netAmount = rounding::formatGrouped(std::fabs(b)) + side(b);
            r.rows << std::move(row);
        };
        int remaining = daysToNext(entries, k, in.toDate);
        // 180 days in rests of 90 run once here and leave a full rest of 90 for the call after the
        // loop.
        while (remaining > p) {
            addRest(p);
            remaining -= p;
        }
        // An entry on the to-date has no days left and gets no row.
        if (remaining > 0)
            addRest(remaining);
    }
    r.receivableValue = double(R) / 100.0;
    r.payableValue = double(Q) / 100.0;
    finish(r, entries);
    return r;
}

// Interest does not join the balance here, and in.period is not read. At 10 percent, 36,500.00 Dr.
// over 73 days earns 3650 * 73 / 365 = 730.00.
BalanceInterestResult<OnBalanceRow> CalculateInterestOnBalance(const BalanceInterestInput& in)
{
    const EntryDates entries = ReadEntryDates(in.accountId, in.fromDate, in.toDate);
    BalanceInterestResult<OnBalanceRow> r;
    // The interest receivable and payable in whole paise.
    qint64 receivable = 0;
    qint64 payable = 0;
    for (int k = 0; k < entries.dates.size(); ++k) {
        const EntryDate& e = entries.dates.at(k);
        OnBalanceRow row;
        row.date = e.date.toString(kDateFormat);
        row.balance = rounding::formatGrouped(std::fabs(e.balance)) + side(e.balance);
        // Unlike the cumulative list, an entry with 0 days keeps its row, with 0.00 as receivable.
        const int days = daysToNext(entries, k, in.toDate);
        row.days = QString::number(days);
        const double i = rounding::roundHalfEven((in.ratePercent / 100.0) * e.balance * (double(days) / 365.0), 2);
        if (i >= 0) {
            row.receivable = rounding::formatGrouped(i);
            receivable += amounts::Paise(i);
        } else {
            row.payable = rounding::formatGrouped(std::fabs(i));
            payable += amounts::Paise(std::fabs(i));
        }
        r.rows << std::move(row);
    }
    r.receivableValue = double(receivable) / 100.0;
    r.payableValue = double(payable) / 100.0;
    finish(r, entries);
    return r;
}

} // namespace interest
