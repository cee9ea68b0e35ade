#pragma once
// Account balances and single-value lookups of one account or voucher.
//
// A balance is positive for a debit and negative for a credit. It is Null when
// the account's opening balance is Null, and empty after an error, which the
// balance shows in the standard error box itself. Bounds: "as on" counts the
// lines up to and including the date, "before" those strictly before it,
// "between" both ends.

#include "data/Figure.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Balance over all lines.
Figure GetAccountBalance(qint64 accountId);
// Balance with the lines dated up to and including the date.
Figure GetAccountBalanceAsOn(qint64 accountId, const QDate& date);
// Balance with the lines dated before the date (the opening of a period
// starting on the date).
Figure GetAccountBalanceBefore(qint64 accountId, const QDate& date);
// The account's debit (credit) lines dated from..to, both included, without
// the opening balance; 0 when there is none. Errors show with the
// information icon.
Figure GetAccountDebitsBetween(qint64 accountId, const QDate& from, const QDate& to);
Figure GetAccountCreditsBetween(qint64 accountId, const QDate& from, const QDate& to);

// The value of one column of the voucher (account) row, or an empty text when
// the row is missing or the value is Null. The column must be one of the
// table's columns (a fixed list); any other name, and a failing query, throw
// to the caller.
QVariant GetVoucherField(qint64 voucherId, const QString& column);
QVariant GetAccountField(qint64 accountId, const QString& column);

// The canonical name of a column that the lookups accept, or an empty text.
QString VoucherLookupColumn(const QString& column);
QString AccountLookupColumn(const QString& column);
