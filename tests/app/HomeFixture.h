/*
 * Fills the database open as db::CompanyDatabase with fixed rows that tests can name by id.
 * build() is the entry point and the small helpers above it each insert one row through exec().
 * The tables must exist beforehand, and so must account groups 12, 16 and 17, which are used here
 * but not inserted. Order matters inside build(): groups go in before accounts, because an account
 * copies its group's name when it is inserted.
 */
#pragma once
// A small company for the home-screen tests: parties in the debtor and
// creditor groups and in groups one and two levels below them (Deep: 16 >
// 30 > 31), a bank
// account, a day of vouchers of several kinds, and cases with document dates.

#include "platform/Database.h"

#include <QVariantList>

namespace homefixture {

inline void exec(const QString& sql, const QVariantList& values = {})
{
    db::exec(db::CompanyDatabase, sql, values);
}

// The group id is bound twice, once as the account's group and once to look up that group's name.
// If the group row is not there yet, the lookup gives NULL for the name. Address, phone and TIN
// are derived from the arguments: account 100 gets "Asha Motors Road", "555-100" and "TIN100".
inline void account(qint64 id, const QString& name, qint64 group, const QVariant& opBal, const QString& dc,
    const QVariant& city = QString())
{
    exec(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, AccountsGroupName, OpBal, DC, "
                        "City, Address, Phone, TINNo) "
                        "VALUES (?, ?, ?, (SELECT AccountsGroupName FROM AccountsGroup WHERE AccountsGroupID = ?), "
                        "?, ?, ?, ?, ?, ?)"),
        {id, name, group, group, opBal, dc, city, name + QStringLiteral(" Road"), QStringLiteral("555-%1").arg(id),
            QStringLiteral("TIN%1").arg(id)});
}

// The voucher number is ten times the id, so voucher 7 is numbered 70 and a test can tell the two
// apart. An empty QVariant leaves its column NULL, and the session is 1 throughout.
inline void voucher(qint64 id, const QString& type, const QString& date, const QVariant& accountId,
    const QVariant& accountName, const QVariant& total, const QVariant& saleType = QVariant(),
    const QVariant& purchaseType = QVariant())
{
    exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, AccountID, AccountName, "
                        "TotalAmount, SaleTypeID, PurchaseTypeID, SessionID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
        {id, type, id * 10, date, accountId, accountName, total, saleType, purchaseType});
}

// Adds one debit or credit line to a voucher. Nothing here checks that the lines balance or match
// the voucher's total; the caller picks the figures.
inline void tran(qint64 voucherId, qint64 accountId, const QString& name, const QString& dc, double amount,
    const QString& date)
{
    exec(QStringLiteral("INSERT INTO Tran (VoucherID, Date, AccountID, AccountName, DC, Amount) "
                        "VALUES (?, ?, ?, ?, ?, ?)"),
        {voucherId, date, accountId, name, dc, amount});
}

inline void build()
{
    // Group 31 hangs under 30, and 30 under 16, so a search from 16 has to go down two levels to
    // reach it. Group 32 is one level below 17.
    exec(QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, UnderGroupID) "
                        "VALUES (30, 'Hirers North', 'N', 16), (31, 'Hirers Far North', 'N', 30), "
                        "(32, 'Dealers', 'N', 17)"));
    // Accounts 100 and 101 open with the same 1234.5 on opposite sides, so only DC tells them
    // apart.
    account(100, QStringLiteral("Asha Motors"), 16, 1234.5, QStringLiteral("D"), QStringLiteral("Pune"));
    account(101, QStringLiteral("Bina Traders"), 17, 1234.5, QStringLiteral("C"), QStringLiteral("Nashik"));
    account(102, QStringLiteral("Chetan"), 30, 0, QStringLiteral("D"), QStringLiteral("Pune"));
    account(103, QStringLiteral("Deep"), 31, 100, QStringLiteral("D"), QStringLiteral("Pune"));
    account(104, QStringLiteral("Esha"), 16, 0, QStringLiteral("D"), QStringLiteral("Satara"));
    account(105, QStringLiteral("Farid Bank"), 12, 2000, QStringLiteral("D"));
    // The opening balance is NULL here, unlike the explicit 0 of accounts 102 and 104.
    account(106, QStringLiteral("Gita"), 32, QVariant(), QStringLiteral("D"), QVariant());

    exec(QStringLiteral("INSERT INTO PurchaseType (PurchaseTypeID, PurchaseTypeName) VALUES (1, 'Local')"));
    exec(QStringLiteral("INSERT INTO SaleType (SaleTypeID, SaleTypeName) VALUES (2, 'Retail')"));

    const QString day = QStringLiteral("2024-04-10");
    voucher(1, QStringLiteral("Payment"), day, 100, QStringLiteral("Asha Motors"), 500);
    // The journal names no account itself; its two lines, Cash credited and Chetan debited with
    // 300 each, carry the accounts.
    voucher(2, QStringLiteral("Journal"), day, QVariant(), QVariant(), 300);
    tran(2, 1, QStringLiteral("Cash"), QStringLiteral("C"), 300, day);
    tran(2, 102, QStringLiteral("Chetan"), QStringLiteral("D"), 300, day);
    // The empty sale type holds the place so that 1 lands in the purchase type. The party's name,
    // Stockist, is found only in the [Transaction] row that follows.
    voucher(3, QStringLiteral("Purchase"), day, QVariant(), QVariant(), 75, QVariant(), 1);
    exec(QStringLiteral("INSERT INTO [Transaction] (VoucherID, AccountName, Subtotal) VALUES (3, 'Stockist', 75)"));
    voucher(4, QStringLiteral("Sale"), day, 104, QStringLiteral("Esha"), QVariant(), 9); // no sale type 9
    voucher(5, QStringLiteral("Contra"), day, QVariant(), QVariant(), 50);                // no lines at all
    // From here on the vouchers fall after the shared day, so a list for 2024-04-10 holds vouchers
    // 1 to 5 only.
    voucher(6, QStringLiteral("Receipt"), QStringLiteral("2024-04-11"), 100, QStringLiteral("Asha Motors"), 20);
    voucher(7, QStringLiteral("Receipt"), QStringLiteral("2024-04-12"), 100, QStringLiteral("Asha Motors"), 1000, 0);
    // The bill date is text with slashes, while the Date column is written year first.
    exec(QStringLiteral("UPDATE Voucher SET PurchaseBillNo = 'PB-7', PurchaseBillDate = '12/04/2024' "
                         "WHERE VoucherID = 7"));
    // Sale type 2 is the one inserted above, so its name can be found, unlike type 9 of voucher 4
    // and type 0 of voucher 7.
    voucher(8, QStringLiteral("Receipt"), QStringLiteral("2024-04-12"), 100, QStringLiteral("Asha Motors"), 5, 2);

    // Cases and their documents.
    const auto newCase = [](qint64 id, const QString& type, const QString& caseNo, const QVariant& renewal,
                             const QVariant& endorsed, const QVariant& permit, const QVariant& roadTax,
                             const QVariant& fitness) {
        // The bound dates follow the parameter order: renewal, endorsed, permit, road tax,
        // fitness. The remaining columns are the same for every case, so the cases differ only in
        // id, type, case number and these dates.
        exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, CaseNo, Date, AccountID, AccountName, "
                            "RenewalDate, EndorsedDate, PermitValidUpto, RoadTaxPaidUpto, FitnessPassedUpto, "
                            "InsuranceCompany, AgentName, InsuranceAmount, Premium, VehicleNo, PermitNo) "
                            "VALUES (?, ?, ?, '2024-04-01', 100, 'Asha Motors', ?, ?, ?, ?, ?, 'Safe Co', NULL, "
                            "1500, 120.5, 'MH12', 'P-1')"),
            {id, type, caseNo, renewal, endorsed, permit, roadTax, fitness});
        // Numbered as the program numbers a case, its hire charges booked at entry.
        exec(QStringLiteral("UPDATE Voucher SET VchNo = VoucherID WHERE VoucherID = ?"), {id});
        exec(QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (?, 'N')"), {id});
    };
    // Ids and case numbers run in different orders: 20 is A-2 and 21 is A-1. Cases 20, 21 and 22
    // share the renewal date 2024-05-01.
    newCase(20, QStringLiteral("New Case"), QStringLiteral("A-2"), QStringLiteral("2024-05-01"), QVariant(),
        QStringLiteral("2024-05-03"), QStringLiteral("2024-05-10"), QStringLiteral("2024-06-01"));
    newCase(21, QStringLiteral("New Case"), QStringLiteral("A-1"), QStringLiteral("2024-05-01"),
        QStringLiteral("2024-05-10"), QVariant(), QVariant(), QVariant());
    newCase(22, QStringLiteral("Old Case"), QStringLiteral("A-3"), QStringLiteral("2024-05-01"),
        QStringLiteral("2024-05-02"), QVariant(), QVariant(), QVariant());
    // Its renewal falls one day before that of the other cases, and its endorsement on 2024-05-11
    // one day after case 21's.
    newCase(23, QStringLiteral("New Case"), QStringLiteral("A-4"), QStringLiteral("2024-04-30"),
        QStringLiteral("2024-05-11"), QVariant(), QVariant(), QVariant());
}

} // namespace homefixture
