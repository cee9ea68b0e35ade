#pragma once
// The account lookup of the voucher windows: which accounts an account box
// offers, and the balance text shown for the account chosen.
//
// With the company option AllowRestrictedEntries 'Y' the list depends on the
// voucher type and the side of the line; with any other value every account
// is offered. The groups are the fixed groups of the template: 11, 12 and 28
// cash and bank, 15 stock, 16 debtors, 17 creditors, each with every group
// below it at any depth (a bank in a sub-group of Bank Accounts is a bank).
//
// The typed text is folded as a name is stored and bound as a pattern
// (masternames::likeName): names match from their start without regard to
// case and to runs of blanks, a typed * or ? keeps its wildcard meaning, a
// quote is an ordinary character.

#include <QList>
#include <QString>

namespace vouchers {

enum class AccountList {
    All,                  // every account
    CashBank,             // the trees of groups 11, 12, 28
    OutsideCashBankStock, // every account outside the trees of 11, 12, 15, 28
    OutsideStock,         // every account outside the tree of 15
    DebtorsCreditors,     // the trees of groups 16, 17
};

// The list of a double-entry voucher window by its header caption (the
// modification captions count as their type) and the side box's text. A side
// that is neither "D" nor "C" falls to the "D" column for "PAYMENT" and
// "CREDIT NOTE", to the "C" column for "RECEIPT" and "DEBIT NOTE". Any other
// header, or restricted false, gives All.
AccountList ListForSide(const QString& header, const QString& side, bool restricted);

// The lists of the combined window's two boxes.
AccountList ListForCombinedLine(bool restricted);
AccountList ListForPaymentMode(bool restricted);

// AllowRestrictedEntries of the Options row is 'Y'. Throws db::SqlError.
bool RestrictedEntriesOn();

struct AccountRow {
    qint64 accountId = 0;
    QString name;
};

// The accounts of the list whose names begin with the typed text, by name
// (then key).
// Throws db::SqlError.
QList<AccountRow> FindAccounts(AccountList list, const QString& typed);

// "(Cur. Bal. = Rs. 1,250.00 Dr.)": the absolute balance "#,##0.00", " Dr.)"
// for a balance of 0 or more, " Cr.)" below 0.
QString BalanceText(double balance);

// The balance column of the modification window's list: the balance rounded
// to 2 decimals, then its absolute value "#,##0.00" and " Dr." (0 or more) or
// " Cr.".
QString BalanceColumnText(double balance);

} // namespace vouchers
