#pragma once
// A small company for the ledger tests: accounts, vouchers and their lines
// written straight into the company database.

#include "../../data/FigureFixtures.h"

namespace ledgerfixture {

inline void account(qint64 id, const QString& name, qint64 groupId = 16, double opBal = 0, const char* dc = "D")
{
    fixture::account(id, groupId, opBal, QString::fromLatin1(dc), name);
}

// One line of a voucher, with the account's name and the voucher's type.
inline void line(qint64 voucherId, const char* isoDate, qint64 accountId, const char* dc, const QVariant& amount,
    const QString& type = QStringLiteral("Journal"))
{
    const QString name = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"),
        {accountId}).toString();
    fixture::insert(QStringLiteral("Tran"),
        {{QStringLiteral("VoucherID"), voucherId}, {QStringLiteral("Date"), fixture::d(isoDate)},
            {QStringLiteral("AccountID"), accountId}, {QStringLiteral("AccountName"), name},
            {QStringLiteral("DC"), QString::fromLatin1(dc)}, {QStringLiteral("Amount"), amount},
            {QStringLiteral("TranType"), type}});
}

// A two-line voucher: the account on its side against the other account.
inline void posting(qint64 voucherId, const char* isoDate, qint64 accountId, const char* dc, const QVariant& amount,
    qint64 other, const QString& type = QStringLiteral("Journal"), QVariantMap voucherColumns = {})
{
    fixture::voucher(voucherId, type, isoDate, voucherColumns);
    line(voucherId, isoDate, accountId, dc, amount, type);
    line(voucherId, isoDate, other, QByteArray(dc) == "D" ? "C" : "D", amount, type);
}

} // namespace ledgerfixture
