#pragma once
// The daily cash balance: for each day of a period on which the books hold
// any line (of any account), the balance of the cash account (AccountID 1)
// at the end of that day, counting every earlier line, as
// GetAccountBalanceAsOn(1, day) gives it. The days and their balances come
// from one query: the balance before the first day plus a running sum.

#include "reports/accounts/DayBookLines.h"

#include <QDate>
#include <QStringList>

namespace accountreports {

// Which days are listed, by the index of the drop-down list.
enum class CashBalanceShow { Negative = 0, Positive = 1, Both = 2 };
QStringList CashBalanceShowItems();

// Cells: the day ("dd-MM-yyyy"), the balance as every balance shows
// ("2,500.00 Cr.", "1,234.50 Dr."; empty when the cash account's opening
// balance is Null). Negative
// lists the balances below 0, Positive those above 0, Both every day.
// A missing cash account or a failing query throws.
Rows ListCashBalances(CashBalanceShow show, const QDate& from, const QDate& to);
QList<Column> CashBalanceColumns();

} // namespace accountreports
