#pragma once
// Rows for the dues-list and cheque-list tests: cases, their installments,
// installment receipts with their Receipt rows, closures, expense vouchers,
// post-dated cheques and the Options of the overdue charges.

#include "RegisterFixtures.h"
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

namespace duesfix {

using regfix::voucher;

inline void account(qint64 id, const QVariant& name, const QVariant& phone, const QVariant& cst = QVariant(),
    const QVariant& city = QVariant())
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC, Phone, CSTNo, City) "
                       "VALUES (?, ?, 16, 0, 'D', ?, ?, ?)"),
        {id, name, phone, cst, city});
}

// The company's books run over the sessions before and after the one in use
// (the cases and receipts of the lists fall in them).
inline void sessionsAround()
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT OR IGNORE INTO Session (SessionID, SessionName, StartDate, EndDate, Active) VALUES "
                       "(3, '2023-2024', '2023-04-01', '2024-03-31', 'N'), (4, '2025-2026', '2025-04-01', '2026-03-31', 'N'), "
                       "(5, '2013-2014', '2013-04-01', '2014-03-31', 'N')"));
}

struct Case {
    qint64 id = 0;
    QString type = QStringLiteral("New Case");
    QString date;
    QVariant caseNo;
    qint64 party = 0;
    QVariant partyName = QStringLiteral("Ram Lal");
    QVariant value = 12000; // AgreedValue of a new case, CaseBalance of an old one
    QVariant differenceAmt;
    QVariant differenceDC;
    QVariant grace = 0;
    QVariant rate = 0;
    QVariant gName1 = QStringLiteral("G One");
    QVariant installmentRest;
};

inline void addCase(const Case& c)
{
    const bool old = c.type == QLatin1String("Old Case");
    voucher({{"VoucherID", c.id}, {"TransactionType", c.type}, {"Date", c.date}, {"CaseNo", c.caseNo},
        {"AccountID", c.party}, {"AccountName", c.partyName}, {old ? "CaseBalance" : "AgreedValue", c.value},
        {"DifferenceAmt", c.differenceAmt}, {"DifferenceDC", c.differenceDC}, {"GraceDays", c.grace},
        {"OverdueHireMoney", c.rate}, {"GName1", c.gName1}, {"GMobile1", QStringLiteral("98%1").arg(c.id)},
        {"GName2", QStringLiteral("G Two %1").arg(c.id)}, {"GMobile2", QStringLiteral("97%1").arg(c.id)},
        {"InstallmentRest", c.installmentRest}, {"VchNo", c.id}});
    // Its hire charges booked at entry, as a saved case records it.
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (?, 'N')"),
        {c.id});
    sessionsAround();
}

inline void installment(qint64 id, qint64 caseId, const QVariant& caseNo, int no, const char* date,
    const QVariant& amount, const char* type = "New Case")
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, TransactionType, CaseNo, InstallmentNo, "
                       "InstallmentDate, InstallmentAmt) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {id, caseId, QString::fromLatin1(type), caseNo, no, QString::fromLatin1(date), amount});
}

// An installment receipt voucher of the case paying the installments given
// as (InstallmentID, amount) pairs; its TotalAmount is their sum, credited to
// the case's hirer.
inline void receipt(qint64 id, qint64 caseId, const QVariant& caseNo, const char* date,
    const QList<QPair<qint64, double>>& paid)
{
    double total = 0;
    for (const auto& p : paid) {
        total += p.second;
        fixture::receiptRow(id, caseId, p.first, QString::fromLatin1(date), p.second,
            {{QStringLiteral("CaseNo"), caseNo}});
        // The installment holds what its receipts took (as capital).
        db::exec(db::CompanyDatabase,
            QStringLiteral("UPDATE Installments SET ON1 = round(IFNULL(ON1, 0) + ?, 2), ON2 = round(IFNULL(ON2, 0) + ?, 2) "
                           "WHERE InstallmentID = ?"),
            {p.second, p.second, p.first});
    }
    voucher({{"VoucherID", id}, {"TransactionType", QStringLiteral("Installment Receipt")},
        {"Date", QString::fromLatin1(date)}, {"CaseID", caseId}, {"CaseNo", caseNo}, {"TotalAmount", total},
        {"ItemsAmount", 0}, {"VchNo", id}});
    fixture::caseVoucherLines(id);
}

// The closing voucher, and the case marked closed.
inline void closeCase(qint64 id, qint64 caseId, const char* date)
{
    voucher({{"VoucherID", id}, {"TransactionType", QStringLiteral("Close Case")}, {"Date", QString::fromLatin1(date)},
        {"CaseID", caseId}, {"VchNo", id}});
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET Closed = 'Y' WHERE VoucherID = ?"), {caseId});
    testing::recordClosingBalance(id);
}

inline void expense(qint64 id, qint64 caseId, qint64 installmentId, double penal)
{
    voucher({{"VoucherID", id}, {"TransactionType", QStringLiteral("Expense Voucher")}, {"Date", QStringLiteral("2024-01-01")},
        {"CaseID", caseId}, {"InstallmentID", installmentId}, {"VchNo", id}, {"PenalCharges", penal}, {"BounceCharges", 0},
        {"CollectionCharges", 0}, {"BIAInterest", 0}});
    fixture::caseVoucherLines(id);
}

inline void options(const QVariant& billFooter4, const QVariant& period, const QVariant& bounce)
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("UPDATE Options SET BillFooter4 = ?, MaintainBillingDetails = ?, BillFooter3 = ?"),
        {billFooter4, period, bounce});
}

inline void cheque(qint64 caseId, const QVariant& caseNo, qint64 party, const QVariant& partyName,
    const QVariant& chequeNo, const char* date, const char* type = "New Case")
{
    const QDate d = QDate::fromString(QString::fromLatin1(date), QStringLiteral("yyyy-MM-dd"));
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO PDC (VoucherID, TransactionType, CaseNo, AccountID, AccountName, PDCNo, PDCDate, "
                       "OD1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {caseId, QString::fromLatin1(type), caseNo, party, partyName, chequeNo,
            d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString(),
            d.isValid() ? QVariant(QString::fromLatin1(date)) : QVariant()});
}

} // namespace duesfix
