#pragma once
// Rows for the service tax, running stock and monthly collection tests:
// cases, their installments, receipts and closings, written straight into the
// company database of a testing::TempCompany.

#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

namespace taxstock {

using fixture::d;
using fixture::voucher;

// The hire-charges basis a saved case records: at entry ("N"), as an Old
// Case always books them.
inline void bookedAtEntry(qint64 caseId)
{
    fixture::insert(QStringLiteral("CaseHireChargesBasis"),
        {{QStringLiteral("VoucherID"), caseId}, {QStringLiteral("AtReceipt"), QStringLiteral("N")}});
}

inline void newCase(qint64 id, const char* isoDate, const QVariant& agreed, const QString& caseNo,
    const QString& party = QStringLiteral("Party"), const QVariant& interestRate = 0.0, qint64 vchNo = 0)
{
    voucher(id, QStringLiteral("New Case"), isoDate,
        {{QStringLiteral("AgreedValue"), agreed}, {QStringLiteral("CaseNo"), caseNo},
            {QStringLiteral("AccountName"), party}, {QStringLiteral("InterestRate"), interestRate},
            {QStringLiteral("VchNo"), vchNo ? vchNo : id}, {QStringLiteral("SessionID"), 1}});
    bookedAtEntry(id);
}

inline void oldCase(qint64 id, const char* isoDate, double caseBalance, const char* dc, double difference,
    const QString& caseNo, const QString& party = QStringLiteral("Party"))
{
    voucher(id, QStringLiteral("Old Case"), isoDate,
        {{QStringLiteral("CaseBalance"), caseBalance}, {QStringLiteral("DifferenceDC"), QString::fromLatin1(dc)},
            {QStringLiteral("DifferenceAmt"), difference}, {QStringLiteral("CaseNo"), caseNo},
            {QStringLiteral("AccountName"), party}, {QStringLiteral("VchNo"), id}, {QStringLiteral("SessionID"), 1}});
    bookedAtEntry(id);
}

// The case's hirer: its party account, by key and by the account's name, as
// a saved case records it (its receipts name that account).
inline void hirer(qint64 caseId, qint64 accountId)
{
    fixture::exec(QStringLiteral("UPDATE Voucher SET AccountID = ?, AccountName = (SELECT AccountName FROM Account "
                                 "WHERE AccountID = ?) WHERE VoucherID = ?"),
        {accountId, accountId, caseId});
}

// An installment receipt, naming its party account by the account's name.
// Given an installment, the receipt takes its total of it (as capital), as
// the receipt engine stores it: its Receipt row, the installment's received
// parts, and the total taken from the case's hirer (a case naming its party
// by name only gets the hirer's account of that name).
inline void receipt(qint64 id, qint64 caseId, const char* isoDate, const QVariant& total, qint64 session = 1,
    qint64 accountId = 0, qint64 installmentId = 0)
{
    const QVariant name = accountId
        ? db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {accountId})
        : QVariant();
    voucher(id, QStringLiteral("Installment Receipt"), isoDate,
        {{QStringLiteral("CaseID"), caseId}, {QStringLiteral("TotalAmount"), total},
            {QStringLiteral("SessionID"), session}, {QStringLiteral("AccountID"), accountId},
            {QStringLiteral("AccountName"), name}});
    if (installmentId) {
        fixture::receiptRow(id, caseId, installmentId, isoDate, total);
        fixture::exec(QStringLiteral("UPDATE Installments SET ON1 = IFNULL(ON1, 0) + ?, ON2 = IFNULL(ON2, 0) + ? "
                                     "WHERE InstallmentID = ?"),
            {total, total, installmentId});
        fixture::giveHirer(caseId, false);
        fixture::partyLines(id, isoDate, caseId, -total.toDouble(), fixture::kSuspenseAccount);
    }
}

// The closing voucher, and the case marked closed as Close a Case marks it.
inline void closeCase(qint64 id, qint64 caseId, const char* isoDate)
{
    voucher(id, QStringLiteral("Close Case"), isoDate, {{QStringLiteral("CaseID"), caseId}});
    fixture::exec(QStringLiteral("UPDATE Voucher SET Closed = 'Y' WHERE VoucherID = ?"), {caseId});
    testing::recordClosingBalance(id);
}

inline void installment(qint64 id, qint64 caseId, int number, const char* due, const QVariant& amount,
    const QString& caseNo = {}, const QString& party = QStringLiteral("Party"), qint64 session = 1)
{
    fixture::insert(QStringLiteral("Installments"),
        {{QStringLiteral("InstallmentID"), id}, {QStringLiteral("VoucherID"), caseId},
            {QStringLiteral("TransactionType"), QStringLiteral("New Case")}, {QStringLiteral("InstallmentNo"), number},
            {QStringLiteral("InstallmentDate"), d(due)}, {QStringLiteral("InstallmentAmt"), amount},
            {QStringLiteral("CaseNo"), caseNo}, {QStringLiteral("AccountName"), party},
            {QStringLiteral("SessionID"), session}});
}

} // namespace taxstock
