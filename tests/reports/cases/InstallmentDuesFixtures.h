#pragma once
// One company for the dues, defaulters and authority letter tests.
//
//   case 1 'New Case' "9", Ram Lal (party 100), dealer "Dealer A", salesman
//          Suresh; installments of 1000 due on the 1st of May to October:
//          11 paid in full by two receipts (201, 202), 12 paid 300 by a
//          receipt of December, 13 paid 1100, 14 unpaid with an expense
//          voucher, 15 of 1000.004 paid 1000, 16 paid 200 in session 2;
//   case 2 'Old Case' "10", Shri Ram (party 101), no dealer, no salesman;
//          installments of 500 due 30 April, 30 May and 30 June, unpaid;
//   case 3 'New Case' "11", closed, dealer "Dealer A"; two unpaid installments;
//   case 4 'New Case' "12", party 199 without an Account row; one unpaid
//          installment of 700 due 20 June.

#include "../../cases/CaseFixtures.h"
#include "common/BooksAuditFixture.h"
#include "data/BooksAudit.h"
#include "data/FigureFixtures.h"

namespace instdues {

inline const QDate kFrom(2024, 5, 1);
inline const QDate kTo(2024, 9, 1);

inline void caseRow(qint64 id, const char* type, const char* caseNo, qint64 party, const char* name,
    const QVariant& dealer, const QVariant& salesman)
{
    const QString n = QString::number(id);
    fixture::voucher(id, QString::fromLatin1(type), "2024-04-01",
        {{"CaseNo", QString::fromLatin1(caseNo)}, {"AccountID", party}, {"AccountName", QString::fromLatin1(name)},
            {"DealerName", dealer}, {"OT1", salesman}, {"GName1", "Guarantor " + n}, {"GMobile1", "9" + n},
            {"GName2", "Second " + n}, {"GMobile2", "8" + n}, {"GAddress1", "Street " + n}, {"GPhone1", "7" + n},
            {"VehicleNo", "PB-" + n}, {"ChasisNo", "CH" + n}, {"EngineNo", "EN" + n}, {"Make", "Hero"},
            {"Model", "Splendor"}, {"SessionID", 1}});
}

inline void inst(qint64 id, qint64 caseId, int no, const char* due, const QVariant& amount)
{
    const QVariant caseNo = db::scalar(db::CompanyDatabase, "SELECT CaseNo FROM Voucher WHERE VoucherID = ?", {caseId});
    const QVariant party = db::scalar(db::CompanyDatabase, "SELECT AccountID FROM Voucher WHERE VoucherID = ?", {caseId});
    const QVariant name = db::scalar(db::CompanyDatabase, "SELECT AccountName FROM Voucher WHERE VoucherID = ?", {caseId});
    const QVariant type =
        db::scalar(db::CompanyDatabase, "SELECT TransactionType FROM Voucher WHERE VoucherID = ?", {caseId});
    fixture::insert("Installments",
        {{"InstallmentID", id}, {"VoucherID", caseId}, {"TransactionType", type}, {"CaseNo", caseNo},
            {"AccountID", party}, {"AccountName", name}, {"InstallmentNo", no},
            {"InstallmentDate", QString::fromLatin1(due)}, {"InstallmentAmt", amount}, {"SessionID", 1}});
}

// A receipt voucher with its number, one Receipt row and its party lines.
inline void receipt(qint64 voucherId, const char* grNo, qint64 caseId, qint64 installmentId, const char* date,
    double amount, int session = 1)
{
    fixture::voucher(voucherId, "Installment Receipt", date,
        {{"GRRRNo", QString::fromLatin1(grNo)}, {"CaseID", caseId}, {"SessionID", session}});
    fixture::receiptRow(voucherId, caseId, installmentId, QString::fromLatin1(date), amount, {{"SessionID", session}});
    // The installment holds what its receipts took (all of it capital), and
    // the voucher's installment part is its row.
    fixture::exec("UPDATE Installments SET ON1 = round(COALESCE(ON1, 0) + ?, 2), ON2 = round(COALESCE(ON2, 0) + ?, 2), "
                  "ON3 = COALESCE(ON3, 0) WHERE InstallmentID = ?",
        {amount, amount, installmentId});
    fixture::exec("UPDATE Voucher SET TotalAmount = ? WHERE VoucherID = ?", {amount, voucherId});
    fixture::caseVoucherLines(voucherId);
}

inline void expense(qint64 id, qint64 caseId, qint64 installmentId, double penal, double bounce, double collection,
    double bia)
{
    fixture::voucher(id, "Expense Voucher", "2024-08-05",
        {{"CaseID", caseId}, {"InstallmentID", installmentId}, {"PenalCharges", penal}, {"BounceCharges", bounce},
            {"CollectionCharges", collection}, {"BIAInterest", bia}, {"SessionID", 1}});
    fixture::caseVoucherLines(id);
}

// The rows the book breaks on purpose: a case whose party has no Account
// row (case 4), an installment of a fraction of a paisa (of case 1), an
// installment of case 1 paid beyond its amount (receipt 53's row takes more
// than was outstanding).
inline QList<testing::BrokenRow> brokenRules()
{
    return {testing::voucherRow(booksaudit::Rule::MasterNamed, 4), testing::voucherRow(booksaudit::Rule::WholePaise, 1),
        testing::caseRow(booksaudit::Rule::InstallmentOverTaken, 1),
        testing::voucherRow(booksaudit::Rule::ReceiptInstallment, 53)};
}

// The charges of installment 14 in two expense vouchers, as an older version
// could raise them: 50 + 100 and 25 + 10 + 5 (B.I.A.) in place of the one.
inline void chargesInTwoVouchers()
{
    fixture::exec("UPDATE Voucher SET PenalCharges = 50, BounceCharges = 100, CollectionCharges = 0, BIAInterest = 0 "
                  "WHERE VoucherID = 60");
    fixture::caseVoucherLines(60);
    expense(61, 1, 14, 25, 0, 10, 5);
}

inline void write()
{
    casefix::prepareCompany();
    // The next session, which one receipt is of.
    fixture::exec("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate, Active) "
                  "VALUES (2, '2025-2026', '2025-04-01', '2026-03-31', 'N')");
    fixture::exec("DELETE FROM Company");
    fixture::insert("Company", {{"CompanyName", "Acme Finance"}, {"City", "Pune"}});
    fixture::insert("Account",
        {{"AccountID", 100}, {"AccountName", "Ram Lal"}, {"AccountsGroupID", 16}, {"Phone", "0161-1"},
            {"CSTNo", "98140"}, {"Address", "12 Mall Road"}, {"City", "Ludhiana"}});
    fixture::insert("Account",
        {{"AccountID", 101}, {"AccountName", "Shri Ram"}, {"AccountsGroupID", 16}, {"Phone", "0161-2"},
            {"Address", "3 Civil Lines"}, {"City", "Jalandhar"}});

    caseRow(1, "New Case", "9", 100, "Ram Lal", "Dealer A", "Suresh");
    caseRow(2, "Old Case", "10", 101, "Shri Ram", QVariant(), QVariant());
    caseRow(3, "New Case", "11", 100, "Ram Lal", "Dealer A", "Suresh");
    caseRow(4, "New Case", "12", 199, "Ghost", "Dealer D", QVariant());

    inst(11, 1, 1, "2024-05-01", 1000.0);
    inst(12, 1, 2, "2024-06-01", 1000.0);
    inst(13, 1, 3, "2024-07-01", 1000.0);
    inst(14, 1, 4, "2024-08-01", 1000.0);
    inst(15, 1, 5, "2024-09-01", 1000.004);
    inst(16, 1, 6, "2024-10-01", 1000.0);
    inst(21, 2, 1, "2024-04-30", 500.0);
    inst(22, 2, 2, "2024-05-30", 500.0);
    inst(23, 2, 3, "2024-06-30", 500.0);
    inst(31, 3, 1, "2024-05-10", 500.0);
    inst(32, 3, 2, "2024-06-10", 500.0);
    inst(41, 4, 1, "2024-06-20", 700.0);

    receipt(50, "201", 1, 11, "2024-05-03", 600);
    receipt(51, "202", 1, 11, "2024-05-20", 400);
    receipt(52, "203", 1, 12, "2024-12-15", 300);
    receipt(53, "204", 1, 13, "2024-07-02", 1100);
    receipt(54, "205", 1, 15, "2024-09-01", 1000);
    receipt(55, "301", 1, 16, "2025-04-10", 200, 2);
    expense(60, 1, 14, 75, 100, 10, 5);
    fixture::voucher(70, "Close Case", "2024-07-15", {{"CaseID", 3}, {"SessionID", 1}});
    fixture::exec("UPDATE Voucher SET Closed = 'Y' WHERE VoucherID = 3");
    fixture::exec("UPDATE Voucher SET CaseBalance = 1500 WHERE VoucherID = 2");
    for (qint64 caseId : {1, 2, 3, 4})
        cases::RecordHireChargesBasis(caseId, false);
}

} // namespace instdues
