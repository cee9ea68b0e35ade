#pragma once
// The rows of the trial balances.
//
// ListTrialBalance lists the accounts whose balance is not exactly 0 with the
// balance in the Debit or the Credit column of its sign, as on one date
// (closing), before one date (opening), or as on two dates side by side
// (consolidated: an account is listed when one of the two is not 0, and a 0
// beside a non-zero balance shows 0.00 in its Credit column). The accounts
// come alphabetically (AccountName, then AccountID), or under the header of
// every group, or under the header of every primary group, each header
// followed by the accounts of that very group, indented. Every list ends with
// the difference in opening balances, when it is not 0, in every pair of
// columns: under Debit when the credit openings are the larger.
//
// ListGroupedOpeningTrialBalance lists one row per primary group: the net
// balance of its whole tree before the date, in the column of its sign.
//
// Balances come from the set forms of data/Balances.h, one statement per
// date; trees from data/GroupTotals.h. A Null balance (an account without an
// opening balance) is listed with empty amounts and counts on neither side; a
// balance that failed showed its own box and counts as 0. Cells are shown
// rounded to 2 decimals (half to even) as "#,##0.00"; totals add the
// absolute values in whole paise, so they are exact at every amount the books
// accept and equal the sums of the cells. A failing read throws to the
// caller.
//
// Row keys (the hidden first column): an account row holds the AccountID, a
// group header "G " and the AccountsGroupID (G 12), a header of accounts whose
// group row is missing "G " alone, a primary-group row of the grouped opening
// trial balance the plain AccountsGroupID, and the difference row "0".

#include "data/BalanceRule.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace trialbalance {

inline const QString kDifferenceName = QStringLiteral("Difference in Opening Bal.");

enum class Arrangement {
    Alphabetical,      // every account by name
    UnderEachGroup,    // every group by name, then a header of accounts without a group row
    UnderPrimaryGroup, // the primary groups by name; accounts of other groups are not listed
};

struct Options {
    figures::Range range = figures::Range::UpTo; // UpTo: as on the dates; Before: before them
    QList<QDate> dates;                          // one date, or two (from, to)
    Arrangement arrangement = Arrangement::Alphabetical;
    int indent = 0; // blanks before the name of an account under a header
};

struct Row {
    QString key;
    QString name;
    QString city;
    QStringList amounts; // Debit and Credit for each date, as shown
};

struct Rows {
    QList<Row> rows;
    QList<double> totals; // Debit and Credit for each date, added in whole paise
};

Rows ListTrialBalance(const Options& options);

// The grouped closing (consolidated) trial balance lists the accounts under
// every group with 15 (5) blanks; the opening balances under the primary
// groups, with 15.
inline constexpr int kClosingIndent = 15;
inline constexpr int kConsolidatedIndent = 5;
// The opening balances before the date, under each primary group.
Rows ListOpeningBalancesByGroup(const QDate& reportDate);

// One row per primary group with the net balance of its tree before the date.
Rows ListGroupedOpeningTrialBalance(const QDate& reportDate);

// An amount cell: |value| rounded to 2 decimals (half to even), "#,##0.00".
QString AmountText(double value);
// A total: rounded to 2 decimals (half to even), "#,##0.00".
QString TotalText(double total);

// The number at the start of a row key (blanks before it aside); 0 for none.
qint64 KeyNumber(const QString& key);
// A group header's key ("G 12") and its group id, read from the third
// character on (0 when there is none).
bool IsGroupKey(const QString& key);
qint64 GroupOfKey(const QString& key);

} // namespace trialbalance
