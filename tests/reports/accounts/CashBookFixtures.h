#pragma once
// The books of the cash and bank book tests: cash (opening 1000.00 Dr),
// a bank, three parties and a purchase account, with a receipt, a combined
// receipt from three parties, a journal with two cash lines on one side, a
// journal whose other lines do not add up, a debit note, an installment
// receipt, a purchase of two items on credit and bank payments that leave
// the bank overdrawn.

#include "reports/accounts/AccountReportFixtures.h"

namespace cashfix {

using namespace fixture;

enum : qint64 { Cash = 1, Bank = 201, Asha = 301, Bala = 302, Chand = 303, Purchases = 304 };

inline const QString kCash = QStringLiteral("Cash");
inline const QString kBank = QStringLiteral("State Bank");
inline const QString kAsha = QStringLiteral("Asha");
inline const QString kBala = QStringLiteral("Bala");
inline const QString kChand = QStringLiteral("Chand");
inline const QString kPurchases = QStringLiteral("Purchase A/c");

// A line with its short narration.
inline void noted(qint64 voucherId, const char* isoDate, const QString& type, qint64 accountId, const QString& name,
    const char* dc, double amount, const QString& note)
{
    insert(QStringLiteral("Tran"),
        {{QStringLiteral("VoucherID"), voucherId}, {QStringLiteral("Date"), d(isoDate)},
            {QStringLiteral("TranType"), type}, {QStringLiteral("AccountID"), accountId},
            {QStringLiteral("AccountName"), name}, {QStringLiteral("DC"), QString::fromLatin1(dc)},
            {QStringLiteral("Amount"), amount}, {QStringLiteral("ShortNarration"), note}});
}

inline void books()
{
    company();
    exec(QStringLiteral("UPDATE Account SET OpBal = 1000, DC = 'D' WHERE AccountID = 1"));
    account(Bank, 12, 0.0, QStringLiteral("D"), kBank);
    account(Asha, 16, 0.0, QStringLiteral("D"), kAsha);
    account(Bala, 16, 0.0, QStringLiteral("D"), kBala);
    account(Chand, 17, 0.0, QStringLiteral("C"), kChand);
    account(Purchases, 22, 0.0, QStringLiteral("D"), kPurchases);

    // 01-04: a receipt of 500.00 from Asha.
    simpleVoucher(1, "2024-04-01", QStringLiteral("Receipt"), Cash, kCash, Asha, kAsha, 500, QStringLiteral("April rent"));
    // 02-04: a combined receipt from three parties; a journal with two cash lines.
    const QString combined = QStringLiteral("Combined Receipt");
    voucher(2, combined, "2024-04-02");
    line(2, "2024-04-02", combined, Cash, kCash, "D", 600.0);
    noted(2, "2024-04-02", combined, Asha, kAsha, "C", 100, QStringLiteral("bill 7"));
    noted(2, "2024-04-02", combined, Bala, kBala, "C", 200, QString());
    noted(2, "2024-04-02", combined, Chand, kChand, "C", 300, QString());
    voucher(3, QStringLiteral("Journal"), "2024-04-02");
    line(3, "2024-04-02", QStringLiteral("Journal"), Cash, kCash, "D", 150.0);
    line(3, "2024-04-02", QStringLiteral("Journal"), Cash, kCash, "D", 250.0);
    line(3, "2024-04-02", QStringLiteral("Journal"), Bala, kBala, "C", 400.0);
    // 03-04: a journal whose other lines do not add up to the cash line; a debit note.
    voucher(4, QStringLiteral("Journal"), "2024-04-03");
    line(4, "2024-04-03", QStringLiteral("Journal"), Cash, kCash, "C", 100.0);
    line(4, "2024-04-03", QStringLiteral("Journal"), Bala, kBala, "C", 50.0);
    line(4, "2024-04-03", QStringLiteral("Journal"), Asha, kAsha, "D", 150.0);
    simpleVoucher(5, "2024-04-03", QStringLiteral("Debit Note"), Chand, kChand, Cash, kCash, 80,
        QStringLiteral("short supply"));
    // 04-04: an installment receipt; a purchase of two items on credit.
    simpleVoucher(6, "2024-04-04", QStringLiteral("Installment Receipt"), Cash, kCash, Asha, kAsha, 250);
    voucher(7, QStringLiteral("Purchase"), "2024-04-04",
        {{QStringLiteral("VchNo"), 12}, {QStringLiteral("PurchaseBillNo"), QStringLiteral("P-9")},
            {QStringLiteral("PurchaseBillDate"), QStringLiteral("2024-04-03")}});
    line(7, "2024-04-04", QStringLiteral("Purchase"), Purchases, kPurchases, "D", 500.0);
    line(7, "2024-04-04", QStringLiteral("Purchase"), Chand, kChand, "C", 500.0);
    insert(QStringLiteral("[Transaction]"),
        {{QStringLiteral("VoucherID"), 7}, {QStringLiteral("ItemName"), QStringLiteral("Bolt")},
            {QStringLiteral("Qty"), 2.0}, {QStringLiteral("UnitName"), QStringLiteral("Nos")},
            {QStringLiteral("Price"), 100.0}, {QStringLiteral("Subtotal"), 200.0}});
    insert(QStringLiteral("[Transaction]"),
        {{QStringLiteral("VoucherID"), 7}, {QStringLiteral("ItemName"), QStringLiteral("Nut")},
            {QStringLiteral("Qty"), 3.0}, {QStringLiteral("UnitName"), QStringLiteral("Kg")},
            {QStringLiteral("Price"), 100.0}, {QStringLiteral("Subtotal"), 300.0}});
    // 05-04: the bank pays 900.00 to Chand and 100.00 into cash: overdrawn.
    simpleVoucher(8, "2024-04-05", QStringLiteral("Payment"), Chand, kChand, Bank, kBank, 900);
    simpleVoucher(9, "2024-04-05", QStringLiteral("Contra"), Cash, kCash, Bank, kBank, 100);
    // 07-04: 300.00 from Asha into the bank.
    simpleVoucher(10, "2024-04-07", QStringLiteral("Receipt"), Bank, kBank, Asha, kAsha, 300);
}

// Receipts from Asha into cash from start on, perDay a day: the first of
// first, the rest of 1,234.10 each (inexact in binary, so that sums of many
// miss a paisa unless added in whole paise).
inline void receiptsOfLargeAmounts(const QDate& start, int vouchers, int perDay, double first)
{
    db::Transaction t(db::CompanyDatabase);
    for (int k = 0; k < vouchers; ++k) {
        const QByteArray day = start.addDays(k / perDay).toString(Qt::ISODate).toLatin1();
        simpleVoucher(1000 + k, day.constData(), QStringLiteral("Receipt"), Cash, kCash, Asha, kAsha,
            k == 0 ? first : 1234.10);
    }
    t.commit();
}

} // namespace cashfix
