#pragma once
// The typed account searches of the first receipt window: the party box and
// the payment-mode box share one pick list. With the option
// AllowRestrictedEntries exactly "Y" the payment-mode box offers the accounts
// of the cash and bank trees (groups 11, 12, 28 and every group below them)
// and the party box every other account; otherwise both offer every account.
// Names match from the start, without regard to case ("*" and "?" keep their
// wildcard meaning).

#include "data/Figure.h"

#include <QList>
#include <QString>
#include <utility>

namespace receipts {

// Which box asked (the window's PickListOwner).
enum class AccountBox { Party = 1, PaymentMode = 2 };

// AllowRestrictedEntries of the Options row is "Y" (capital). Throws
// db::SqlError 3021 when there is no Options row.
bool RestrictedEntries();

// The accounts of the box whose names begin with the text, by name (key,
// name). Throws db::SqlError.
QList<std::pair<qint64, QString>> SearchReceiptAccounts(AccountBox box, const QString& typed);

// "(Cur. Bal. = Rs. " + |balance| "#,##0.00" + " Dr.)" for 0 and more, " Cr.)"
// below 0.
QString CurrentBalanceText(const Figure& balance);

} // namespace receipts
