#pragma once
// Stored cases for the installment plan tests: a 'New Case' or 'Old Case'
// row of its hirer's account with its Installments rows, the rows made by the schedule builders from
// the worked figures (loan 100000, 12 installments, rate 12, hire charges
// 12000, first installment on 15 April 2025), and the company row.

#include "cases/FinanceCalculation.h"
#include "cases/InstallmentSchedule.h"
#include "platform/Database.h"

#include <QDate>
#include <cmath>
#include <QList>
#include <QString>
#include <QtTest>

namespace planfix {

inline void exec(const QString& sql, const QVariantList& values = {})
{
    db::exec(db::CompanyDatabase, sql, values);
}

inline void writeCompany()
{
    exec(QStringLiteral("DELETE FROM Company"));
    exec(QStringLiteral("INSERT INTO Company (CompanyName, Address, Address2, City, Phone, Mobile, Email, TINNo, "
                        "CSTNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {"Sunrise Finance", "12 Mall Road", "Near Bus Stand", "Ludhiana", "0161-222333", "98140 00000",
            "sunrise@example.com", "TIN-7", "CST-8"});
}

// The row of a case (or of another voucher) of the hirer of that name: the
// hirer's account is the one of that name, else a new one (500 + the row's
// key); the number as the case window stores it (the leading digits); a
// case's hire-charges basis recorded (booked at entry). A New Case's
// installments stored later repay its loan and hire charges.
inline void addCase(qint64 voucherId, const QString& type, const QString& caseNo, const QString& name,
    const QString& isoDate, double disbursment, double agreedValue, double hireCharges = 0)
{
    QVariant account = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = ?"), {name});
    if (!account.isValid()) {
        account = 500 + voucherId;
        exec(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                            "VALUES (?, ?, 16, 0, 'D')"),
            {account, name});
    }
    qsizetype digits = 0;
    while (digits < caseNo.size() && caseNo.at(digits).isDigit())
        ++digits;
    exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, CaseNo, Date, AccountID, "
                        "AccountName, Disbursment, AgreedValue, HireCharges) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {voucherId, type, caseNo.left(digits).toDouble(), caseNo, isoDate, account, name, disbursment, agreedValue,
            hireCharges});
    if (type == QLatin1String("New Case") || type == QLatin1String("Old Case"))
        exec(QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (?, 'N')"), {voucherId});
    // A New Case given its hire charges posts its opening entries as the
    // case window does: the hirer debited with the agreed value, the loan
    // paid out of cash, the hire charges and the deposit (the rest)
    // credited to their accounts.
    if (type == QLatin1String("New Case") && hireCharges != 0) {
        const QString line = QStringLiteral(
            "INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) VALUES (?, ?, 'New Case', "
            "?, (SELECT AccountName FROM Account WHERE AccountID = ?), ?, ?)");
        const double deposit = std::round((agreedValue - disbursment - hireCharges) * 100) / 100;
        exec(line, {voucherId, isoDate, account, account, QStringLiteral("D"), agreedValue});
        exec(line, {voucherId, isoDate, 1, 1, QStringLiteral("C"), disbursment});
        exec(line, {voucherId, isoDate, 26, 26, QStringLiteral("C"), hireCharges});
        if (deposit > 0.005) {
            exec(line, {voucherId, isoDate, 62, 62, QStringLiteral("C"), deposit});
            exec(QStringLiteral("UPDATE Voucher SET ContingencyDeposit = ? WHERE VoucherID = ?"), {deposit, voucherId});
        }
    }
}

inline void addInstallment(qint64 installmentId, qint64 voucherId, const cases::ScheduleRow& row)
{
    exec(QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, TransactionType, InstallmentNo, "
                        "InstallmentDate, InstallmentAmt, HireChargesAmt, ContingencyAmt, CapitalAmt, "
                        "CapitalBalance) VALUES (?, ?, 'New Case', ?, ?, ?, ?, ?, ?, ?)"),
        {installmentId, voucherId, row.number, row.dueDate.toString(Qt::ISODate), row.installment, row.hireCharges,
            row.contingency, row.principal, row.balance});
}

// The schedule of the worked figures under the method, as the case window
// stores it (the cells rounded as the grid shows them).
inline QList<cases::ScheduleRow> workedSchedule(cases::CalculationMethod method, double contingency = 0)
{
    cases::PlanBoxes in;
    in.method = method;
    in.loanAmount = 100000;
    in.installments = 12;
    in.interestRate = 12;
    in.contingency = contingency;
    in.firstDueDate = QDate(2025, 4, 15);
    const cases::PlanCalculation out = cases::CalculateInstallmentPlan(in);
    if (out.refusal || !out.scheduleBuilt)
        qFatal("worked plan refused");
    return out.schedule;
}

// A plan of a loan of 25,000 over 5 installments of 5,208.33 at 10 % flat
// (hire charges 1,041.67) with a deposit of 2,000, as the case window stored
// it while every row's principal was rounded apart from its hire charges and
// the last installment did not take up the paise: rows 2 and 4 add up to
// 5,208.34, the installments to 26,041.65 and the principal to 25,000.02.
inline QList<cases::ScheduleRow> storedBeforeRowsAddedUp()
{
    const struct {
        double hire, principal, balance;
    } parts[] = {{208.33, 4600, 20400}, {208.34, 4600, 15800.01}, {208.33, 4600, 11200.01},
        {208.34, 4600, 6600.02}, {208.33, 6600.02, 0}};
    QList<cases::ScheduleRow> rows;
    for (int k = 1; k <= 5; ++k) {
        cases::ScheduleRow r;
        r.number = k;
        r.dueDate = QDate(2025, 4, 15).addMonths(k - 1);
        r.installment = 5208.33;
        r.hireCharges = parts[k - 1].hire;
        r.contingency = 400;
        r.principal = parts[k - 1].principal;
        r.balance = parts[k - 1].balance;
        rows << r;
    }
    return rows;
}

// The same plan as the case window lays it out now.
inline QList<cases::ScheduleRow> fiveOf5208(cases::CalculationMethod method)
{
    cases::PlanBoxes in;
    in.method = method;
    in.loanAmount = 25000;
    in.installments = 5;
    in.interestRate = 10;
    in.contingency = 2000;
    in.firstDueDate = QDate(2025, 4, 15);
    const cases::PlanCalculation out = cases::CalculateInstallmentPlan(in);
    if (out.refusal || !out.scheduleBuilt)
        qFatal("plan of five refused");
    return out.schedule;
}

// Stores the rows under the case, with installment ids from firstId on, in
// the order given (which need not be the installments' order); a running
// case's balance is what its schedule holds.
inline void storeSchedule(qint64 voucherId, const QList<cases::ScheduleRow>& rows, qint64 firstId)
{
    for (int i = 0; i < rows.size(); ++i)
        addInstallment(firstId + i, voucherId, rows.at(i));
    exec(QStringLiteral("UPDATE Voucher SET CaseBalance = ROUND((SELECT TOTAL(InstallmentAmt) FROM Installments "
                        "WHERE VoucherID = ?), 2) WHERE VoucherID = ? AND TransactionType = 'Old Case'"),
        {voucherId, voucherId});
}

} // namespace planfix
