#pragma once
// Books for the portfolio report tests: the status book (cases of the
// session with their hire-charge parts and receipts) and the summary book
// (five cases around the period 01-04-2024 to 30-06-2024).

#include "common/BooksAuditFixture.h"
#include "common/PlanFixture.h"
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include <tuple>

namespace portfoliofix {

using fixture::insert;

inline const QDate kFrom(2024, 4, 1);
inline const QDate kTo(2024, 6, 30);
// The books the fixtures date in: cases from January 2024, receipts to
// September.
inline const testing::BooksYear kBooks{QDate(2024, 1, 1), QDate(2024, 12, 31), {}};

inline void caseRow(qint64 id, const char* type, const char* date, const QVariantMap& more)
{
    QVariantMap m = more;
    m.insert(QStringLiteral("VoucherID"), id);
    m.insert(QStringLiteral("TransactionType"), QString::fromLatin1(type));
    m.insert(QStringLiteral("VchNo"), id);
    if (date)
        m.insert(QStringLiteral("Date"), QString::fromLatin1(date));
    if (!m.contains(QStringLiteral("SessionID")))
        m.insert(QStringLiteral("SessionID"), 1);
    insert(QStringLiteral("Voucher"), m);
    // Its hire-charges basis as a saved case records it: a new case books
    // them at receipt (none of these books an entry), an old case has them
    // booked.
    insert(QStringLiteral("CaseHireChargesBasis"),
        {{QStringLiteral("VoucherID"), id},
            {QStringLiteral("AtReceipt"), qstrcmp(type, "Old Case") == 0 ? QStringLiteral("N") : QStringLiteral("Y")}});
}

inline void installment(qint64 id, qint64 caseId, int no, const char* due, const QVariant& amount,
    const QVariant& hireCharges, const char* type = "New Case")
{
    insert(QStringLiteral("Installments"),
        {{QStringLiteral("InstallmentID"), id}, {QStringLiteral("VoucherID"), caseId},
            {QStringLiteral("TransactionType"), QString::fromLatin1(type)}, {QStringLiteral("InstallmentNo"), no},
            {QStringLiteral("InstallmentDate"), QString::fromLatin1(due)}, {QStringLiteral("InstallmentAmt"), amount},
            {QStringLiteral("HireChargesAmt"), hireCharges}});
}

// A receipt voucher of the case paying (InstallmentID, amount) pairs, taken
// from the case's hirer (a case naming its party by name only gets the
// hirer's account of that name).
inline void receipt(qint64 id, qint64 caseId, const char* date, const QList<QPair<qint64, double>>& paid)
{
    double total = 0;
    for (const auto& p : paid) {
        total += p.second;
        fixture::receiptRow(id, caseId, p.first, date, p.second);
        // The installment holds what its receipts took (as capital).
        fixture::exec(QStringLiteral("UPDATE Installments SET ON1 = round(IFNULL(ON1, 0) + ?, 2), "
                                     "ON2 = round(IFNULL(ON2, 0) + ?, 2) WHERE InstallmentID = ?"),
            {p.second, p.second, p.first});
    }
    insert(QStringLiteral("Voucher"),
        {{QStringLiteral("VoucherID"), id}, {QStringLiteral("VchNo"), id},
            {QStringLiteral("TransactionType"), QStringLiteral("Installment Receipt")},
            {QStringLiteral("Date"), QString::fromLatin1(date)}, {QStringLiteral("CaseID"), caseId},
            {QStringLiteral("TotalAmount"), total}, {QStringLiteral("ItemsAmount"), 0}});
    fixture::giveHirer(caseId, false);
    fixture::partyLines(id, date, caseId, -total, fixture::kSuspenseAccount);
}

// A voucher of the case (an expense voucher, a refund, a closing marking the
// case closed), with what it takes from the case's hirer: an expense
// voucher its charges, a refund its amount and a closing its refund and its
// rebate, each where its flag is set.
inline void caseVoucher(qint64 id, const char* type, qint64 caseId, const char* date, const QVariantMap& more = {})
{
    QVariantMap m = more;
    m.insert(QStringLiteral("VoucherID"), id);
    m.insert(QStringLiteral("TransactionType"), QString::fromLatin1(type));
    m.insert(QStringLiteral("CaseID"), caseId);
    m.insert(QStringLiteral("Date"), QString::fromLatin1(date));
    m.insert(QStringLiteral("VchNo"), id);
    insert(QStringLiteral("Voucher"), m);
    if (qstrcmp(type, "Close Case") == 0) {
        fixture::exec(QStringLiteral("UPDATE Voucher SET Closed = 'Y' WHERE VoucherID = ?"), {caseId});
        testing::recordClosingBalance(id);
    }
    const auto flagged = [&m](const char* flag, const char* amount) {
        return m.value(QLatin1String(flag)).toString() == QLatin1String("Y") ? m.value(QLatin1String(amount)).toDouble()
                                                                           : 0.0;
    };
    double takes = 0;
    double rebate = 0; // debited to the Rebate account
    double depositBack = 0; // given back from the deposit's account
    if (qstrcmp(type, "Expense Voucher") == 0)
        for (const char* charge : {"PenalCharges", "BounceCharges", "CollectionCharges", "BIAInterest"})
            takes += m.value(QLatin1String(charge)).toDouble();
    else if (qstrcmp(type, "Refund") == 0 && m.value(QStringLiteral("ProcessName")).toString() == QLatin1String("Contingency"))
        depositBack = m.value(QStringLiteral("TotalAmount")).toDouble();
    else if (qstrcmp(type, "Refund") == 0)
        rebate = m.value(QStringLiteral("TotalAmount")).toDouble();
    else if (qstrcmp(type, "Close Case") == 0) {
        rebate = flagged("UnitName", "FormReceivableAmount");
        depositBack = flagged("ItemName", "FormIssuableAmount");
    }
    fixture::giveHirer(caseId, false);
    fixture::partyLines(id, date, caseId, takes, fixture::kSuspenseAccount);
    fixture::partyLines(id, date, caseId, -rebate, fixture::kRebateAccount);
    fixture::partyLines(id, date, caseId, -depositBack, fixture::kDepositAccount);
}

// The status book, session 1 (see each case's comment). It breaks on
// purpose: an installment of amount 0 that a receipt paid, and a receipt
// whose installment is gone.
inline void statusBook(const testing::TempCompany& company)
{
    testing::breaksOnPurpose(company,
        {testing::caseRow(booksaudit::Rule::InstallmentOverTaken, 2),
            testing::voucherRow(booksaudit::Rule::ReceiptInstallment, 2001),
            testing::voucherRow(booksaudit::Rule::ReceiptRows, 2003), testing::voucherRow(booksaudit::Rule::ReceiptRows, 2004),
            testing::voucherRow(booksaudit::Rule::ReceiptRows, 2005), testing::voucherRow(booksaudit::Rule::ReceiptRows, 2006)},
        QStringLiteral("an installment of 0 that a receipt paid, a receipt whose installment is gone"));
    // Its cases write only the installments the status rows count (4 of
    // case 1's 12, 3 of case 2's): a plan completed would count among the
    // installments to come.
    testing::breaksOnPurpose(company,
        {testing::caseRow(booksaudit::Rule::NewCasePlan, 1), testing::caseRow(booksaudit::Rule::NewCasePlan, 2)},
        QStringLiteral("the status book's cases hold part of their plans"));
    // 1 (A1): equal parts, 12x850; groups per installment and amount, one
    // installment left without receipts; a rebate at closure.
    caseRow(1, "New Case", "2024-01-10",
        {{"CaseNo", "A1"}, {"AccountName", "Amar"}, {"DealerName", "Dealer One"}, {"HireCharges", 10200.0},
            {"HireChargesFirst", 850.0}, {"HireChargesRest", 850.0}, {"NoOfInstallments", 12},
            {"Disbursment", 50000.0}, {"AgreedValue", 60200.0}, {"InstallmentFirst", 1000.0},
            {"InstallmentRest", 1000.0}});
    installment(101, 1, 1, "2024-02-10", 1000.0, 300.0);
    installment(102, 1, 2, "2024-03-10", 1000.0, 300.0);
    installment(103, 1, 3, "2024-04-10", 1000.0, 300.0);
    installment(104, 1, 4, "2024-05-10", 1000.0, 300.0);
    receipt(1001, 1, "2024-02-10", {{101, 1000.0}});
    receipt(1002, 1, "2024-03-10", {{102, 1000.0}});
    receipt(1003, 1, "2024-04-10", {{103, 500.0}});
    receipt(1004, 1, "2024-04-20", {{103, 500.0}});
    caseVoucher(1005, "Close Case", 1, "2024-06-10", {{"UnitName", "Y"}, {"FormReceivableAmount", 120.5}});
    // 2 (B2): a first part of 900 and eleven of 850; an installment of
    // amount 0, a partly paid one, one never paid, a receipt whose
    // installment is gone. No dealer.
    caseRow(2, "New Case", "2024-01-20",
        {{"CaseNo", "B2"}, {"AccountName", "Bimla"}, {"HireCharges", 1000.0}, {"HireChargesFirst", 900.0},
            {"HireChargesRest", 850.0}, {"NoOfInstallments", 12}, {"Disbursment", 9000.25}});
    installment(201, 2, 1, "2024-02-20", 0.0, 50.0);
    installment(202, 2, 2, "2024-03-20", 1000.0, 200.0);
    installment(203, 2, 3, "2024-04-20", 1000.0, 200.0);
    receipt(2001, 2, "2024-02-20", {{201, 100.0}});
    receipt(2002, 2, "2024-03-25", {{202, 400.0}});
    receipt(2003, 2, "2024-03-26", {{999, 200.0}});
    // 3 and 4: hire charges to come of 2.5 and 3.5.
    caseRow(3, "Old Case", "2024-02-01",
        {{"CaseNo", "C3"}, {"AccountName", "Chand"}, {"DealerName", "Dealer Two"}, {"HireCharges", 2.5},
            {"HireChargesFirst", 2.5}, {"HireChargesRest", 2.5}, {"NoOfInstallments", 1}, {"Disbursment", 0.0}});
    caseRow(4, "New Case", "2024-02-02",
        {{"CaseNo", "D4"}, {"AccountName", "Dev"}, {"DealerName", "Dealer Two"}, {"HireCharges", 3.5},
            {"HireChargesFirst", 3.5}, {"HireChargesRest", 3.5}, {"NoOfInstallments", 1}, {"Disbursment", 10.0}});
    // 5: another session's case, never listed.
    caseRow(5, "New Case", "2024-01-05",
        {{"CaseNo", "A5"}, {"AccountName", "Amrit"}, {"SessionID", 2}, {"HireCharges", 1.0}});
}

// A new case of the summary book entered in the normal way: its opening
// entries debit the hirer with its agreed value and credit its hire charges
// and its deposit, the rest against cash.
inline void bookedAtEntry(qint64 caseId, const char* date, qint64 hirer, double agreed, double hire, double deposit)
{
    fixture::exec(QStringLiteral("UPDATE CaseHireChargesBasis SET AtReceipt = 'N' WHERE VoucherID = ?"), {caseId});
    fixture::tran(caseId, date, hirer, "D", agreed);
    fixture::tran(caseId, date, 1, "C", agreed - hire - deposit);
    fixture::tran(caseId, date, 26, "C", hire);
    fixture::tran(caseId, date, 62, "C", deposit);
}

// The summary book: five cases around the period; those with a deposit
// entered in the normal way, so that the books hold it.
inline void summaryBook(const testing::TempCompany& company)
{
    Q_UNUSED(company);
    fixture::account(601, 16, 0.0, QStringLiteral("D"), QStringLiteral("Hirer One"));
    fixture::account(602, 16, 0.0, QStringLiteral("D"), QStringLiteral("Hirer Two"));
    fixture::account(603, 16, 0.0, QStringLiteral("D"), QStringLiteral("Hirer Three"));
    fixture::account(604, 16, 0.0, QStringLiteral("D"), QStringLiteral("Hirer Four"));
    // 11: running at the from-date; receipts ahead of the dues.
    caseRow(11, "New Case", "2024-01-15",
        {{"CaseNo", "A1"}, {"AccountID", 601}, {"AccountName", "Hirer One"}, {"AgreedValue", 6000.0},
            {"HireCharges", 600.0}, {"ContingencyDeposit", 300.0}});
    installment(1101, 11, 1, "2024-02-15", 1000.0, 100.0);
    installment(1102, 11, 2, "2024-04-01", 1000.0, 100.0);
    installment(1103, 11, 3, "2024-05-15", 1000.0, 100.0);
    installment(1104, 11, 4, "2024-07-15", 1000.0, 100.0);
    // The rest of its plan falls due after every period the reports look at.
    testing::completePlan(11, 1105, QStringLiteral("2026-01-15"));
    receipt(1111, 11, "2024-03-10", {{1101, 1000.0}});
    receipt(1112, 11, "2024-04-20", {{1102, 1000.0}, {1103, 1000.0}, {1104, 500.0}});
    caseVoucher(1113, "Refund", 11, "2024-05-05", {{"ProcessName", "Contingency"}, {"TotalAmount", 100.0}});
    // The party's other postings (beside its receipts' and refund's), each
    // against cash.
    bookedAtEntry(11, "2024-01-15", 601, 6000.0, 600.0, 300.0);
    fixture::voucher(1114, QStringLiteral("Journal"), "2024-05-01");
    fixture::tran(1114, "2024-05-01", 601, "D", 50.0);
    fixture::tran(1114, "2024-05-01", 1, "C", 50.0);
    // 12: an old case added in the period with a debit difference.
    caseRow(12, "Old Case", "2024-05-01",
        {{"CaseNo", "B2"}, {"AccountID", 602}, {"AccountName", "Hirer Two"}, {"CaseBalance", 3000.0},
            {"DifferenceDC", "D"}, {"DifferenceAmt", 200.0}, {"ContingencyDeposit", 0.0}});
    installment(1201, 12, 1, "2024-05-31", 1500.0, 150.0, "Old Case");
    installment(1202, 12, 2, "2024-08-31", 1500.0, 150.0, "Old Case");
    // 13: closed inside the period with a rebate and the deposit refunded.
    caseRow(13, "New Case", "2024-02-01",
        {{"CaseNo", "C3"}, {"AccountID", 603}, {"AccountName", "Hirer Three"}, {"AgreedValue", 3000.0},
            {"HireCharges", 300.0}, {"ContingencyDeposit", 100.0}});
    bookedAtEntry(13, "2024-02-01", 603, 3000.0, 300.0, 100.0);
    installment(1301, 13, 1, "2024-04-10", 1000.0, 100.0);
    installment(1302, 13, 2, "2024-05-10", 1000.0, 100.0);
    installment(1303, 13, 3, "2024-06-10", 1000.0, 100.0);
    caseVoucher(1304, "Close Case", 13, "2024-05-20",
        {{"UnitName", "Y"}, {"FormReceivableAmount", 50.0}, {"ItemName", "Y"}, {"FormIssuableAmount", 100.0}});
    // 14: closed before the from-date.
    caseRow(14, "New Case", "2024-01-01",
        {{"CaseNo", "D4"}, {"AccountID", 604}, {"AccountName", "Hirer Four"}, {"AgreedValue", 2000.0},
            {"HireCharges", 200.0}, {"ContingencyDeposit", 0.0}});
    installment(1401, 14, 1, "2024-02-01", 1000.0, 100.0);
    installment(1402, 14, 2, "2024-04-01", 1000.0, 100.0);
    caseVoucher(1403, "Close Case", 14, "2024-03-01", {{"UnitName", "N"}});
    // 15: starting after the to-date.
    caseRow(15, "New Case", "2024-08-01",
        {{"CaseNo", "E5"}, {"AccountID", 602}, {"AccountName", "Hirer Two"}, {"AgreedValue", 1000.0},
            {"HireCharges", 100.0}, {"ContingencyDeposit", 50.0}});
    bookedAtEntry(15, "2024-08-01", 602, 1000.0, 100.0, 50.0);
    installment(1501, 15, 1, "2024-09-01", 1000.0, 100.0);
}

} // namespace portfoliofix
