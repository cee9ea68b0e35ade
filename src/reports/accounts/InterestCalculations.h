#pragma once
// The three interest calculations on one account's ledger lines between two
// dates, and the rows and totals they show:
//
// - simple interest, line by line: each line earns interest from its date to
//   the to-date, less the grace days, at a rate per month, quarter, half year
//   or year of the given number of year days; the balance before the
//   from-date opens the list;
// - cumulative interest in rests of 30, 90, 180 or 360 days from each entry
//   date to the next, each rest's interest joining the balance (360-day year);
// - interest on the balance of each entry date until the next (365-day year).
// Both balance calculations begin at the from-date with the balance standing
// then: the days up to the first entry in the range bear interest on it, and
// an account without entries in the range earns on its balance all along.
//
// Each reads its lines in one statement. A calculation either returns its
// whole result or throws (db::SqlError, ProgramError, InvalidInput); it
// writes nothing.

#include "data/Figure.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QList>
#include <QString>
#include <stdexcept>

namespace interest {

// A refusal with a message of its own, shown as it is (not as an error box).
class InvalidInput : public std::runtime_error {
public:
    explicit InvalidInput(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

inline const QString kAccountNotValid = QStringLiteral("Account Name is not Valid");
inline const QString kYearDaysNotValid = QStringLiteral("Year Days is not Valid");

// The periods of the rate combos, in their order.
const QStringList& Periods();

// ---- Simple interest --------------------------------------------------------

struct SimpleInterestInput {
    qint64 accountId = 0;
    QDate fromDate;
    QDate toDate;
    double ratePercent = 0;    // per period
    QString period;            // one of Periods()
    double yearDays = 365;
    double graceDays = 0;
};

struct SimpleInterestRow {
    QString date;      // dd-MM-yyyy
    QString type;      // TranType; empty for the opening row
    qint64 voucherId = 0;
    QString name;      // contra account, or "Opening Balance"
    QString debit;     // #,##0.00 or empty
    QString credit;
    QString days;      // plain number
    QString drInterest; // plain number or empty
    QString crInterest;
};

struct SimpleInterestResult {
    QList<SimpleInterestRow> rows;
    QString totalDr;   // #,##0.00; the period's lines without the opening balance
    QString totalCr;
    QString intDr;
    QString intCr;
    QString netInterest; // "238.36 Cr."
};

// The days of one period of the rate: year days / 12, / 4, / 2 or / 1 (not
// rounded). 0 for a period that is none of the four.
double PeriodLength(const QString& period, double yearDays);

// Year days as typed: a number above 0, else InvalidInput(kYearDaysNotValid).
double YearDaysValue(const QString& text);

// The interest of amount A over d days: rate/100 * A * (d / period length),
// rounded to 2 decimals, halves to even.
double SimpleInterestOf(double ratePercent, double amount, double days, double periodLength);

// Throws InvalidInput for an account id naming no account or bad year days.
SimpleInterestResult CalculateSimpleInterest(const SimpleInterestInput& input);

// The print job of report 48: one Printing row per list row, with the titles,
// captions, totals and company block in every row. No rows: nothing to print.
printing::PrintJob SimpleInterestPrintJob(const QString& accountName, const QDate& fromDate,
    const QDate& toDate, const SimpleInterestResult& result);

// ---- Interest on the balance ------------------------------------------------

struct BalanceInterestInput {
    qint64 accountId = 0;
    QDate fromDate;
    QDate toDate;
    double ratePercent = 0; // per annum
    QString period;         // cumulative only
};

struct CumulativeRow {
    QString balance;   // "10,000.00 Dr."
    QString from;      // dd-MM-yyyy
    QString to;
    QString days;
    QString interest;  // "100.00 Dr."
    QString netAmount; // "10,100.00 Dr.", as the balance shows its side
};

struct OnBalanceRow {
    QString date;
    QString balance;
    QString days;
    QString receivable; // one of the two is filled
    QString payable;
};

template <typename Row>
struct BalanceInterestResult {
    QList<Row> rows;
    QString openingBalance; // the balance before the from-date, "#,##0.00" without sign
    QString openingSide;    // "Dr." or "Cr."; both empty for a Null opening balance
    QString receivable; // #,##0.00
    QString payable;
    double receivableValue = 0;
    double payableValue = 0;
};

// Rest length of the cumulative calculation: 30, 90, 180 or 360 days; 0 for
// another text.
int RestDays(const QString& period);

// The account's balance as on each of its entry dates in the range (the
// balance before the from-date plus the running sum of the daily nets). One
// statement. When the balance
// before the from-date is not zero and the account has no entry on the
// from-date, the from-date itself opens the list with that balance.
struct EntryDate {
    QDate date;
    double balance = 0; // as on the date, debit positive
};
struct EntryDates {
    Figure opening; // the balance before the from-date (Null for a Null opening balance)
    QList<EntryDate> dates;
};
EntryDates ReadEntryDates(qint64 accountId, const QDate& fromDate, const QDate& toDate);

BalanceInterestResult<CumulativeRow> CalculateCumulativeInterest(const BalanceInterestInput& input);
BalanceInterestResult<OnBalanceRow> CalculateInterestOnBalance(const BalanceInterestInput& input);

} // namespace interest

// The rows are moved, not copied, when their lists grow.
Q_DECLARE_TYPEINFO(interest::SimpleInterestRow, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(interest::CumulativeRow, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(interest::OnBalanceRow, Q_RELOCATABLE_TYPE);
