#pragma once
// Reading a stored case voucher (Close Case, Refund, Expense Voucher) back
// for its window: the columns the three share and the further ones of each
// kind, read the one way.

#include "data/LoadedRecord.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace casevouchers {

// A stored value as the case voucher windows read it: text (Null empty), a
// key (Null 0), a date ('yyyy-MM-dd' text, its first ten characters), a
// plain number.
QString StoredText(const QVariant& v);
qint64 StoredKey(const QVariant& v);
QDate StoredDay(const QVariant& v);
QString StoredPlain(const QVariant& v);

// What every stored case voucher holds in the boxes the three windows share,
// with the further columns of its kind.
struct StoredCaseVoucher {
    qint64 voucherId = 0;
    QString vchNo; // plain
    QDate date;
    QString longNarration;
    qint64 caseId = 0;
    QString caseNo;
    qint64 accountId = 0;
    QString accountName;
    QVariantList further; // the further columns, in the order named
    records::Loaded loaded; // what a save or delete of it checks
};
// The stored voucher of the type under the id; nothing when there is none.
// The further column names are the kind's own (fixed in code). Throws
// db::SqlError.
std::optional<StoredCaseVoucher> LoadCaseVoucher(qint64 voucherId, const QString& transactionType,
    const QStringList& further);

} // namespace casevouchers
