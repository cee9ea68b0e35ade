#pragma once
// The rows of the group windows: the accounts of a group's tree (the group
// and every group below it, at any depth) with their balances as on a date
// or their opening balances, in one flat list (group details, group opening),
// or every group of the tree by name, each followed by its own accounts
// (primary group details, primary group opening).
//
// Balances as on the date come from the set form of data/Balances.h; an
// opening balance is the account's OpBal (an empty one read as 0) placed by
// its DC alone: 'D' under Debit, 'C' under Credit, as an absolute amount, and
// an account of any other side is not listed. A Null balance is listed with
// empty amounts and counts on neither side. Accounts come by AccountName,
// then AccountID.
//
// Cells are rounded to 2 decimals (half to even) and shown "#,##0.00". Each
// total is the sum of its side's cells as they show, added in whole paise,
// so that a total is always what its rows add up to. The net balance is
// Total Dr. less Total Cr. with " Dr." (0 or more) or " Cr.". A group that
// does not exist gives an empty list. A failing read throws to the caller.

#include <QDate>
#include <QList>
#include <QString>

namespace groupdetails {

enum class Amounts {
    BalanceAsOn,    // the balance as on the date
    OpeningBalance, // OpBal by DC; the date is not used
};

struct Row {
    QString key; // AccountID, or "G " and the AccountsGroupID
    QString name;
    QString city;
    QString debit;
    QString credit;
};

struct Rows {
    bool groupFound = false;
    QString groupName;
    QList<Row> rows;
    double totalDr = 0; // in whole paise
    double totalCr = 0;
    bool byGroups = false; // the list by groups

    QString totalDrText() const;
    QString totalCrText() const;
    QString balanceText() const;
};

// The flat list. Side "" lists every balance on its side, and with showZero
// a zero balance (an opening balance of 0 or empty) as 0.00 under Debit,
// counted nowhere; "D" only debit balances, "C" only credit balances, any
// other text nothing. The opening balances take no side.
Rows ListGroupAccounts(qint64 groupId, Amounts amounts, const QDate& date, const QString& side, bool showZero);

// The groups of the tree by name, each followed by its own accounts with a
// balance (an opening balance) that is not 0, their names after 15 blanks.
Rows ListPrimaryGroup(qint64 groupId, Amounts amounts, const QDate& date);

inline constexpr int kAccountIndent = 15;

} // namespace groupdetails
