#pragma once
// The account search of the report windows about one account: the accounts
// of a group set, at any depth of the group tree, whose name begins with the
// typed text (without regard to case; * and ? keep their wildcard meaning),
// by name. The cash and bank books search groups 11, 12 and 28; the account
// statement 11, 12, 16, 17 and 28.

#include "reports/accounts/DayBookLines.h"

#include <QList>
#include <QString>

namespace accountreports {

inline const QList<qint64> kCashBankGroups = {11, 12, 28};
inline const QList<qint64> kStatementGroups = {11, 12, 16, 17, 28};

// Cells: AccountID, AccountName. A failing query throws db::SqlError.
Rows FindAccounts(const QList<qint64>& groups, const QString& typed);

inline const QString kNoItemToSelect = QStringLiteral("No Item to Select...!");

} // namespace accountreports
