#pragma once
// The drill-downs of the summaries: an account row opens the account's ledger,
// a group row the accounts of the group as on a date, a group row of an
// opening summary the group's opening balances.
//
// Each opener first checks that the account or group exists (a missing one is
// reported and nothing opens), then opens its window through the window
// registry with the id in OpenRequest::recordId and the rest in
// OpenRequest::extra:
// - frmLedgerModify2: header = the account name in capitals, extra "AccountName";
// - frmAccountsGroupDetails: extra "ToDate" (QDate) and "DC" ("", "D" or "C");
// - frmPrimaryGroupDetails: extra "ToDate";
// - frmPrimaryGroupOpening, frmAccountsGroupOpening: the id only.
// A window that is already open takes the new values in reopenWith and keeps
// its other boxes and dates.

#include "reports/accounts/MonthlySummary.h"

#include <QDate>
#include <QString>

bool OpenLedgerOfAccount(qint64 accountId);
bool OpenGroupDetails(qint64 groupId, const QDate& toDate, const QString& side);
bool OpenPrimaryGroupDetails(qint64 groupId, const QDate& toDate);
bool OpenPrimaryGroupOpening(qint64 groupId);
bool OpenGroupOpening(qint64 groupId);
// An item's opening stock has no window: says so and opens nothing.
bool OpenItemOpeningStock(qint64 itemId);

inline const QString kMissingGroupMessage = QStringLiteral("This account group does not exist.");
inline const QString kNoOpeningStockWindowMessage =
    QStringLiteral("There is no window to show the opening stock of an item.");
