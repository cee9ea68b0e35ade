#pragma once
// The plan of a New Case that a fixture writes straight into the tables with
// only the installments its test looks at: the installment that completes it,
// so that its installments add up to what its hirer is debited with, as the
// installments of a saved case do (the books audit holds that).

#include "cases/CaseRecord.h"
#include "cases/InstallmentSchedule.h"
#include "platform/Amounts.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QtTest>
#include <algorithm>

namespace testing {

// Adds installment `installmentId` of the New Case `caseId`, numbered after
// its others and due on `isoDue` (a date outside the periods the test looks
// at), for what the case's figures leave after the installments written:
// its agreed value, or (without one) its loan and hire charges, less their
// total, in paise (none of it hire charges). Nothing when nothing is left; a plan already beyond the
// figures fails the test.
inline void completePlan(qint64 caseId, qint64 installmentId, const QString& isoDue)
{
    QSqlQuery c = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AgreedValue, Disbursment, HireCharges, TransactionType, CaseNo, AccountID, "
                       "AccountName, SessionID, SessionName FROM Voucher WHERE VoucherID = ?"),
        {caseId});
    QVERIFY2(c.next(), "no such case");
    const qint64 agreed = amounts::Paise(c.value(0).toDouble());
    const qint64 debited = agreed != 0 ? agreed : amounts::Paise(c.value(1).toDouble()) + amounts::Paise(c.value(2).toDouble());
    QSqlQuery p = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentAmt, InstallmentNo FROM Installments WHERE VoucherID = ?"), {caseId});
    qint64 planned = 0;
    double lastNo = 0;
    while (p.next()) {
        planned += amounts::Paise(p.value(0).toDouble());
        lastNo = std::max(lastNo, p.value(1).toDouble());
    }
    QVERIFY2(planned <= debited, "the installments written come to more than the case's figures");
    if (planned == debited)
        return;
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, TransactionType, CaseNo, AccountID, "
                       "AccountName, InstallmentNo, InstallmentDate, InstallmentAmt, HireChargesAmt, SessionID, SessionName) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
        {installmentId, caseId, c.value(3), c.value(4), c.value(5), c.value(6), lastNo + 1, isoDue,
            double(debited - planned) / 100.0, c.value(7), c.value(8)});
}

// The rows of a built schedule as the case window's grid hands them to the
// save.
inline QList<cases::InstallmentRow> installmentRowsOf(const QList<cases::ScheduleRow>& schedule)
{
    QList<cases::InstallmentRow> rows;
    for (const cases::ScheduleRow& s : schedule) {
        cases::InstallmentRow row;
        row.installmentNo = s.number;
        row.dueDate = s.dueDate.toString(QStringLiteral("dd-MM-yyyy"));
        row.installmentAmt = s.installment;
        row.hireChargesAmt = s.hireCharges;
        row.contingencyAmt = s.contingency;
        row.capitalAmt = s.principal;
        row.capitalBalance = s.balance;
        rows << row;
    }
    return rows;
}

} // namespace testing
