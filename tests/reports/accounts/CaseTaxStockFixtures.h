#pragma once
// Rows for the service tax, running stock and monthly collection tests:
// cases, their installments, receipts and closings, written straight into the
// company database of a testing::TempCompany.

#include "data/FigureFixtures.h"

namespace taxstock {

using fixture::d;
using fixture::voucher;

inline void newCase(qint64 id, const char* isoDate, const QVariant& agreed, const QString& caseNo,
    const QString& party = QStringLiteral("Party"), const QVariant& interestRate = 0.0, qint64 vchNo = 0)
{
    voucher(id, QStringLiteral("New Case"), isoDate,
        {{QStringLiteral("AgreedValue"), agreed}, {QStringLiteral("CaseNo"), caseNo},
            {QStringLiteral("AccountName"), party}, {QStringLiteral("InterestRate"), interestRate},
            {QStringLiteral("VchNo"), vchNo ? vchNo : id}, {QStringLiteral("SessionID"), 1}});
}

inline void oldCase(qint64 id, const char* isoDate, double caseBalance, const char* dc, double difference,
    const QString& caseNo, const QString& party = QStringLiteral("Party"))
{
    voucher(id, QStringLiteral("Old Case"), isoDate,
        {{QStringLiteral("CaseBalance"), caseBalance}, {QStringLiteral("DifferenceDC"), QString::fromLatin1(dc)},
            {QStringLiteral("DifferenceAmt"), difference}, {QStringLiteral("CaseNo"), caseNo},
            {QStringLiteral("AccountName"), party}, {QStringLiteral("VchNo"), id}, {QStringLiteral("SessionID"), 1}});
}

inline void receipt(qint64 id, qint64 caseId, const char* isoDate, const QVariant& total, qint64 session = 1,
    qint64 accountId = 0)
{
    voucher(id, QStringLiteral("Installment Receipt"), isoDate,
        {{QStringLiteral("CaseID"), caseId}, {QStringLiteral("TotalAmount"), total},
            {QStringLiteral("SessionID"), session}, {QStringLiteral("AccountID"), accountId}});
}

inline void closeCase(qint64 id, qint64 caseId, const char* isoDate)
{
    voucher(id, QStringLiteral("Close Case"), isoDate, {{QStringLiteral("CaseID"), caseId}});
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
