#pragma once
// The amounts receivable and payable: the party accounts (groups 16 and 17
// and every group below them, at any depth) whose balance as on a date lies
// on the list's side, a debit for the receivable lists and a credit for the
// payable ones; a zero balance, a Null one and one that failed are listed in
// neither. The plain lists narrow the accounts by the start of their name,
// the grouped lists the groups by the start of the group's name and show each
// group found, by name, with its own accounts below it.
//
// Balances come from the set form of data/Balances.h: a build reads the
// accounts and their balances in a constant number of statements. A failing
// statement throws to the caller, so the window keeps its list as it was.

#include "reports/accounts/DayBookLines.h"

#include <QDate>
#include <QString>

namespace accountreports {

enum class OutstandingSide { Receivable, Payable };

// The party groups whose trees the outstanding reports take.
inline constexpr qint64 kDebtorsGroup = 16;
inline constexpr qint64 kCreditorsGroup = 17;

struct OutstandingList {
    // Cells: key (AccountID, or "G " and the AccountsGroupID of a group
    // heading), name, city, balance. An account's balance is the absolute
    // amount rounded to 2 decimals, "#,##0.00"; a grouped account's name
    // follows 15 blanks; a heading has empty city and balance.
    Rows rows;
    // The rounded balances summed, shown as the rows are: without sign,
    // "#,##0.00" ("1,234.85"). The plain list shows "0.00" when it lists no
    // account, the grouped list an empty text.
    QString total;
    QDate date; // the date the list was built for
};

// The plain lists: accounts by name (then AccountID).
OutstandingList ListOutstanding(OutstandingSide side, const QString& search, const QDate& date);
// The grouped lists: the groups of the trees whose name begins with the
// search, by name (then AccountsGroupID), each followed by its own accounts
// by name.
OutstandingList ListOutstandingGrouped(OutstandingSide side, const QString& search, const QDate& date);

QList<Column> OutstandingColumns();

// The side the group details window is opened with: "D" or "C".
QString OutstandingSideLetter(OutstandingSide side);
// The printout's title (T16).
QString OutstandingTitle(OutstandingSide side, bool grouped);
inline constexpr int kOutstandingReport = 13;

// Writes the list into Printing (T16 the title, T17 the list's date, T1 to T3
// the name, city and balance as shown, T4 the list's total in every row, and
// the company block) in one
// transaction. False, writing nothing, when the list is empty.
bool WriteOutstandingPrint(const OutstandingList& list, OutstandingSide side, bool grouped);

// What a row's key opens: a group heading ("G 16") its group, a numeric key
// its account; a key of 0 or any other text nothing.
struct RowTarget {
    enum class Kind { None, Account, Group } kind = Kind::None;
    qint64 id = 0;
};
RowTarget OutstandingRowTarget(const QString& key);

// The WITH clause of the party groups found by a group-name search:
// "tree" (the trees of groups 16 and 17) and "found" (the groups of the
// trees whose AccountsGroupName begins with the text). Values in order.
struct PartyGroupSearch {
    QString with;
    QVariantList values;
};
PartyGroupSearch PartyGroupsNamed(const QString& search);

} // namespace accountreports
