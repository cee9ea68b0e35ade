#pragma once
// Fixture vouchers for the register tests: cases, closures, receipts,
// expense vouchers and salesman bills of April 2024 in session 1, with
// neighbours just outside the period, in session 2, of other types, with a
// Null amount and with an empty searched column. The books are sound: each
// voucher numbered, each case with its article in the master and its
// hire-charges basis, closed cases marked closed, refunds within the
// deposit, receipts and expense vouchers of a case's installments, each
// voucher of a case dated inside the case's life and posting to its hirer
// what it takes; but two penal charges of the period are raised before their
// installments fall due (the save refuses such a charge now), which the
// registers list as they are stored.

#include "../../cases/CaseFixtures.h"
#include "common/BooksAuditFixture.h"
#include "data/FigureFixtures.h"

#include <QVariantMap>

namespace regfix {

inline const QDate kFrom(2024, 4, 1);
inline const QDate kTo(2024, 4, 30);

inline void voucher(const QVariantMap& columns)
{
    QStringList names, marks;
    QVariantList values;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names << it.key();
        marks << QStringLiteral("?");
        values << it.value();
    }
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
        values);
}

inline QVariant null()
{
    return QVariant();
}

// The hirer's account of case `id` (none for a case naming no party).
inline qint64 hirerOf(qint64 id)
{
    return 6000 + id;
}

// The hire-charges basis a saved case records: an Old Case has them booked
// at entry; the New Cases here book them at receipt (their receipts take no
// hire charges). The party is the hirer's account.
inline void caseRow(qint64 id, const char* type, const char* date, const char* caseNo, const QVariant& party,
    const QVariant& disb, const QVariant& hire, const QVariant& agreed, int session = 1)
{
    const QString article = QStringLiteral("Bike %1").arg(id);
    if (!party.isNull())
        fixture::account(hirerOf(id), 16, 0.0, QStringLiteral("D"), party.toString());
    voucher({{"VoucherID", id}, {"AccountID", party.isNull() ? QVariant() : QVariant(hirerOf(id))}, {"TransactionType", QString::fromLatin1(type)}, {"Date", QString::fromLatin1(date)},
        {"VchNo", id}, {"CaseNo", QString::fromLatin1(caseNo)}, {"AccountName", party}, {"Disbursment", disb},
        {"HireCharges", hire}, {"AgreedValue", agreed}, {"ArticleName", article},
        {"VehicleNo", QStringLiteral("PB-%1").arg(id)}, {"DealerName", QStringLiteral("Dealer %1").arg(id)},
        {"GName1", QStringLiteral("Guarantor %1").arg(id)}, {"SessionID", session}});
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Article (ArticleName) VALUES (?)"), {article});
    fixture::insert(QStringLiteral("CaseHireChargesBasis"),
        {{QStringLiteral("VoucherID"), id},
            {QStringLiteral("AtReceipt"), qstrcmp(type, "Old Case") == 0 ? QStringLiteral("N") : QStringLiteral("Y")}});
}

// An installment of a case.
inline void installment(qint64 id, qint64 caseId, int number, const char* due, double amount)
{
    fixture::insert(QStringLiteral("Installments"),
        {{QStringLiteral("InstallmentID"), id}, {QStringLiteral("VoucherID"), caseId},
            {QStringLiteral("TransactionType"),
                db::scalar(db::CompanyDatabase, QStringLiteral("SELECT TransactionType FROM Voucher WHERE VoucherID = ?"),
                    {caseId})},
            {QStringLiteral("InstallmentNo"), number}, {QStringLiteral("InstallmentDate"), QString::fromLatin1(due)},
            {QStringLiteral("InstallmentAmt"), amount}});
}

// The lines a voucher of a case posts: what it takes from the case's hirer
// (debit positive), against the bank.
inline void partyLines(qint64 voucherId, const char* date, qint64 caseId, double takes)
{
    fixture::partyLines(voucherId, date, caseId, takes, casefix::kBank);
}

// The closing voucher (or a refund) of a case; a closed case is marked closed
// and its closing records its case balance, as Close a Case does.
inline void closure(qint64 id, const char* date, const QVariant& caseId, const char* caseNo, const char* party,
    const QVariant& refund, const QVariant& rebate, int session = 1, const char* type = "Close Case")
{
    voucher({{"VoucherID", id}, {"TransactionType", QString::fromLatin1(type)}, {"Date", QString::fromLatin1(date)},
        {"VchNo", id}, {"CaseID", caseId}, {"CaseNo", QString::fromLatin1(caseNo)},
        {"AccountName", QString::fromLatin1(party)},
        {"ItemName", refund.isNull() ? QStringLiteral("N") : QStringLiteral("Y")},
        {"AccountName1", refund.isNull() ? QString() : QStringLiteral("Contingency A/c")},
        {"FormIssuableAmount", refund}, {"UnitName", QStringLiteral("Y")},
        {"TransactionAccountName", QStringLiteral("Rebate A/c")}, {"FormReceivableAmount", rebate},
        {"SessionID", session}});
    if (!caseId.isNull() && qstrcmp(type, "Close Case") == 0) {
        // The rebate is debited to the Rebate account.
        fixture::partyLines(id, date, caseId.toLongLong(), -rebate.toDouble(), fixture::kRebateAccount);
        // The deposit goes back from the account it was credited to.
        fixture::partyLines(id, date, caseId.toLongLong(), -refund.toDouble(), fixture::kDepositAccount);
    }
    if (!caseId.isNull() && qstrcmp(type, "Close Case") == 0) {
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET Closed = 'Y' WHERE VoucherID = ?"), {caseId});
        testing::recordClosingBalance(id);
    }
}

// An installment receipt of the case of `installmentId`, which it takes its
// installment part of, as the receipt engine stores it: its Receipt row and
// the installment's received parts (all capital).
inline void receipt(qint64 id, const char* date, int vchNo, const char* caseNo, const char* party,
    const QVariant& inst, const QVariant& overdue, const QVariant& ledger, int session, qint64 installmentId)
{
    const QVariant caseId = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT VoucherID FROM Installments WHERE InstallmentID = ?"), {installmentId});
    voucher({{"VoucherID", id}, {"TransactionType", QStringLiteral("Installment Receipt")},
        {"Date", QString::fromLatin1(date)}, {"VchNo", vchNo}, {"CaseID", caseId}, {"CaseNo", QString::fromLatin1(caseNo)},
        {"GRRRNo", QStringLiteral("R%1").arg(id)}, {"AccountName", QString::fromLatin1(party)},
        {"TotalAmount", inst}, {"BillSundryAmount", overdue}, {"ItemsAmount", ledger}, {"SessionID", session}});
    partyLines(id, date, caseId.toLongLong(), -(inst.toDouble() + overdue.toDouble() + ledger.toDouble()));
    if (inst.isNull())
        return;
    fixture::receiptRow(id, caseId.toLongLong(), installmentId, QString::fromLatin1(date), inst,
        {{QStringLiteral("SessionID"), session}});
    fixture::exec(QStringLiteral("UPDATE Installments SET ON1 = round(IFNULL(ON1, 0) + ?, 2), "
                                 "ON2 = round(IFNULL(ON2, 0) + ?, 2) WHERE InstallmentID = ?"),
        {inst, inst, installmentId});
}

// An expense voucher charging an installment of a case.
inline void expense(qint64 id, const char* date, const char* caseNo, int installment, const QVariant& penal,
    const QVariant& bounce, qint64 installmentId, int session = 1)
{
    const QVariant caseId = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT VoucherID FROM Installments WHERE InstallmentID = ?"), {installmentId});
    voucher({{"VoucherID", id}, {"TransactionType", QStringLiteral("Expense Voucher")},
        {"Date", QString::fromLatin1(date)}, {"VchNo", id}, {"CaseID", caseId}, {"InstallmentID", installmentId},
        {"CaseNo", QString::fromLatin1(caseNo)}, {"InstallmentNo", installment},
        {"AccountName", QStringLiteral("Ram Lal")}, {"PenalCharges", penal}, {"BounceCharges", bounce},
        {"CollectionCharges", 0}, {"BIAInterest", 0}, {"LongNarration", QStringLiteral("Charge %1").arg(id)},
        {"SessionID", session}});
    partyLines(id, date, caseId.toLongLong(), penal.toDouble() + bounce.toDouble());
}

inline void bill(qint64 id, const char* date, int vchNo, const char* salesman, const QVariant& amount,
    const QVariant& session = QVariant())
{
    voucher({{"VoucherID", id}, {"TransactionType", QStringLiteral("Salesman Bill")},
        {"Date", QString::fromLatin1(date)}, {"VchNo", vchNo}, {"AccountName", QString::fromLatin1(salesman)},
        {"OD1", QStringLiteral("2024-03-01")}, {"OD2", QStringLiteral("2024-03-31")}, {"TotalAmount", amount},
        {"SessionID", session}});
}

// The vouchers every register test reads, keyed for the lists rather than
// in the order a clerk saves them: the receipts of case 1 and an expense
// voucher of case 3 carry keys after their cases' closings; case 1's
// deposit is refunded without opening entries that booked it.
inline void writeVouchers(const testing::TempCompany& company)
{
    testing::breaksOnPurpose(company,
        {testing::voucherRow(booksaudit::Rule::ExpenseVoucher, 40), testing::voucherRow(booksaudit::Rule::ExpenseVoucher, 42),
            testing::voucherRow(booksaudit::Rule::ClosedCase, 31), testing::voucherRow(booksaudit::Rule::ClosedCase, 33),
            testing::voucherRow(booksaudit::Rule::ClosedCase, 34), testing::voucherRow(booksaudit::Rule::ClosedCase, 35),
            testing::voucherRow(booksaudit::Rule::ClosedCase, 43), testing::caseRow(booksaudit::Rule::DepositInDebit, 1)},
        QStringLiteral("penal charges stored before their installments fell due, as the registers list them; register "
                       "vouchers keyed for their lists, and a deposit refunded without its opening entries"));
    casefix::prepareCompany();
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Company"));
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Company (CompanyName, City) VALUES ('Sunrise Finance', 'Ludhiana')"));
    caseRow(1, "New Case", "2024-04-01", "9", QStringLiteral("Ram Lal"), 1000, 100, 1100);
    caseRow(2, "New Case", "2024-04-30", "10", QStringLiteral("RAJU"), 2500.5, null(), 2600);
    caseRow(3, "Old Case", "2024-04-15", "12", QStringLiteral("Shri Ram"), 100, 10, 110);
    caseRow(4, "New Case", "2024-05-01", "14", QStringLiteral("Ram Outside"), 1, 1, 1);
    caseRow(5, "New Case", "2024-04-10", "15", QStringLiteral("Ram Other Session"), 1, 1, 1, 2);
    caseRow(6, "Old Case", "2024-04-30", "90", QStringLiteral("C7 Party"), 200, 20, 220);
    caseRow(7, "New Case", "2024-04-20", "16", null(), 0, 0, 0);
    // Case number 1, whose hirer the expense vouchers of case number 1
    // charge, is another session's (no register of session 1 lists it).
    caseRow(8, "New Case", "2024-04-20", "1", QStringLiteral("Hari Lal"), 0, 0, 0, 2);
    // The deposits the closures refund.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET ContingencyDeposit = VoucherID * 20 + 20 "
                                                 "WHERE VoucherID IN (1, 3, 6)"));
    // The schedules the receipts and expense vouchers take; an Old Case's
    // balance is what its schedule holds.
    installment(101, 1, 1, "2024-05-01", 1100);
    installment(201, 2, 1, "2024-05-30", 1300);
    installment(202, 2, 2, "2024-06-30", 1300);
    installment(303, 3, 3, "2024-05-15", 110);
    installment(701, 7, 1, "2024-05-20", 1);
    installment(702, 7, 2, "2024-06-20", 1);
    installment(801, 8, 1, "2024-05-20", 1);
    installment(802, 8, 2, "2024-06-20", 1);
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET CaseBalance = 110 WHERE VoucherID = 3"));
    // Case 1 closed after the period in another session; case 3 in the
    // period; case 6 in another session; a closure naming no case. Every
    // voucher of a case is dated on or after it (cases 2 and 6 of the period's
    // last day, case 8 of the 20th).
    closure(20, "2024-06-05", 1, "9", "Ram Lal", 40, 4, 2);
    closure(21, "2024-04-05", null(), "99", "Ram Lal", null(), 5);
    closure(22, "2024-04-30", 3, "12", "Shri Ram", 50, null());
    closure(23, "2024-04-30", 6, "90", "C7 Party", 60, 6, 2);
    closure(24, "2024-04-30", 2, "10", "RAJU", 70, 7, 1, "Refund");
    receipt(31, "2024-04-30", 12, "9", "Ram Lal", 100, 10, 5, 1, 101);
    receipt(32, "2024-04-30", 3, "10", "RAJU", 200, 0, 0, 1, 201);
    receipt(33, "2024-04-30", 120, "9", "Ram Lal", 300.25, null(), 1, 1, 101);
    receipt(34, "2024-04-10", 121, "9", "Ram Lal", 1, 1, 1, 2, 101);
    receipt(35, "2024-05-01", 122, "9", "Ram Lal", 1, 1, 1, 1, 101);
    expense(40, "2024-04-30", "10", 2, 10, 0, 202);
    expense(41, "2024-04-20", "1", 1, 0, 20, 801);
    expense(42, "2024-04-20", "1", 2, 1, 1, 802, 2);
    expense(43, "2024-04-30", "12", 3, null(), 5, 303);
    bill(50, "2024-04-05", 10, "Suresh", 500);
    bill(51, "2024-04-05", 2, "suraj", 300.5, 2);
    bill(52, "2024-05-02", 1, "Suresh", 9);
    bill(53, "2024-04-05", 3, "Mahesh", 0.25);
    bill(54, "2024-04-30", 100, "Mahesh", 1000, 1);
}

} // namespace regfix
