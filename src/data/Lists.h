#pragma once
// Lookups and codes shared by the entry windows and reports, and the reading
// side of the combo and list fillers (the fillers themselves are in
// ui/ComboFill.h).

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace db {
class Transaction;
}

// The AccountName of the account. A missing account throws (no current
// record), as does a failing query; the caller's handler shows it.
QString GetAccountNameField(qint64 accountId);

// The largest VoucherID plus 1 (1 for an empty Voucher table). The key is
// only safe inside the transaction that writes the voucher, so the caller
// hands its open transaction in.
qint64 GetNextVoucherID(db::Transaction& savingTransaction);

// 1 "January" .. 12 "December"; any other number an empty text.
QString GetMonthName(int month);

// The short code of a voucher type ("Payment" gives "Pmnt"), compared exactly;
// an empty text for any other type.
QString GetVoucherTypeCode(const QString& transactionType);

// Reads the rows of a filler's query (key in column 0, text in column 1) on the
// company database: header receives the two columns' field names, row each
// row in the order returned. Throws on failure; rows already handed on stay.
void ReadKeyTextRows(const QString& sql, const QVariantList& values,
    const std::function<void(const QString& keyField, const QString& textField)>& header,
    const std::function<void(const QVariant& key, const QVariant& text)>& row);
