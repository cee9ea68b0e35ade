#pragma once
// Small books for the account report tests: voucher lines with their type
// and account name, the voucher rows, and the company row.

#include "data/FigureFixtures.h"

namespace fixture {

// A Tran line of a voucher, with its type and the account's name.
inline void line(qint64 voucherId, const char* isoDate, const QString& type, qint64 accountId, const QString& name,
    const char* dc, const QVariant& amount)
{
    insert(QStringLiteral("Tran"),
        {{QStringLiteral("VoucherID"), voucherId}, {QStringLiteral("Date"), d(isoDate)},
            {QStringLiteral("TranType"), type}, {QStringLiteral("AccountID"), accountId},
            {QStringLiteral("AccountName"), name}, {QStringLiteral("DC"), QString::fromLatin1(dc)},
            {QStringLiteral("Amount"), amount}});
}

// The hire-charges basis a case records when it is saved: "N" books its hire
// charges at entry (an Old Case always), "Y" at receipt.
inline void hireChargesBasis(qint64 caseId, const char* atReceipt = "N")
{
    insert(QStringLiteral("CaseHireChargesBasis"),
        {{QStringLiteral("VoucherID"), caseId}, {QStringLiteral("AtReceipt"), QString::fromLatin1(atReceipt)}});
}

// A two-line voucher: Voucher row with its narration, credit line first. A
// case records its basis (at entry) as a saved case does.
inline void simpleVoucher(qint64 id, const char* isoDate, const QString& type, qint64 debitId,
    const QString& debitName, qint64 creditId, const QString& creditName, double amount,
    const QString& narration = {})
{
    voucher(id, type, isoDate, {{QStringLiteral("LongNarration"), narration}});
    if (type == QLatin1String("New Case") || type == QLatin1String("Old Case"))
        hireChargesBasis(id);
    line(id, isoDate, type, debitId, debitName, "D", amount);
    line(id, isoDate, type, creditId, creditName, "C", amount);
}

// A line of a journal, its voucher row written with its first line.
inline void voucherLine(qint64 voucherId, const char* isoDate, qint64 accountId, const char* dc, const QVariant& amount)
{
    if (db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?"), {voucherId})
            .toInt() == 0)
        voucher(voucherId, QStringLiteral("Journal"), isoDate);
    tran(voucherId, isoDate, accountId, dc, amount);
}

inline void company(const QString& name = QStringLiteral("Acme Finance"))
{
    exec(QStringLiteral("DELETE FROM Company"));
    insert(QStringLiteral("Company"), {{QStringLiteral("CompanyName"), name}, {QStringLiteral("City"), QStringLiteral("Pune")}});
}

} // namespace fixture
