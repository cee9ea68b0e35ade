#pragma once
// A small company for the case report tests: a session, a hirer, a case with
// its installments, installment receipts (voucher and allocation rows),
// expense vouchers, written straight into the company database with what
// they take from the hirer.

#include "../../data/FigureFixtures.h"
#include "cases/CaseRecord.h"
#include "data/DbModule.h"
#include "data/WorkTables.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <tuple>

namespace caserepfix {

inline constexpr qint64 kParty = 5000;
inline constexpr qint64 kCase = 100;

inline void prepare()
{
    shared::CurrentSessionID = 1;
    fixture::account(kParty, 16, 0.0, QStringLiteral("D"), QStringLiteral("Ramesh Kumar"));
    fixture::exec(QStringLiteral("DELETE FROM Company"));
    fixture::insert(QStringLiteral("Company"),
        {{QStringLiteral("CompanyName"), QStringLiteral("Apex Finance")}, {QStringLiteral("City"), QStringLiteral("Ludhiana")}});
}

// A 'New Case' (or 'Old Case') row of the party.
inline void caseRow(qint64 id, const QString& caseNo, const char* isoDate, QVariantMap more = {},
    const QString& type = QStringLiteral("New Case"))
{
    more.insert(QStringLiteral("CaseNo"), caseNo);
    more.insert(QStringLiteral("AccountID"), kParty);
    more.insert(QStringLiteral("AccountName"), QStringLiteral("Ramesh Kumar"));
    fixture::voucher(id, type, isoDate, more);
    cases::RecordHireChargesBasis(id, false);
}

inline void installment(qint64 id, qint64 caseId, int no, const char* due, const QVariant& amount,
    const QVariant& capital = 0.0, const QVariant& hire = 0.0)
{
    fixture::insert(QStringLiteral("Installments"),
        {{QStringLiteral("InstallmentID"), id}, {QStringLiteral("VoucherID"), caseId},
            {QStringLiteral("TransactionType"), QStringLiteral("New Case")}, {QStringLiteral("InstallmentNo"), no},
            {QStringLiteral("InstallmentDate"), fixture::d(due)}, {QStringLiteral("InstallmentAmt"), amount},
            {QStringLiteral("CapitalAmt"), capital}, {QStringLiteral("HireChargesAmt"), hire}});
}

// An installment receipt voucher: its installment part in TotalAmount.
inline void receiptVoucher(qint64 id, qint64 caseId, const char* isoDate, int vchNo, const QVariant& total,
    const QString& receiptNo = {})
{
    fixture::voucher(id, QStringLiteral("Installment Receipt"), isoDate,
        {{QStringLiteral("CaseID"), caseId}, {QStringLiteral("VchNo"), vchNo}, {QStringLiteral("TotalAmount"), total},
            {QStringLiteral("GRRRNo"), receiptNo}});
}

// What a receipt paid on one installment (its row written as the receipt
// engine writes it, in the order of the calls), taken from the case's hirer.
inline void allocation(qint64 receiptId, qint64 caseId, qint64 installmentId, const char* isoDate,
    const QVariant& amount)
{
    fixture::receiptRow(receiptId, caseId, installmentId, fixture::d(isoDate), amount);
    fixture::partyLines(receiptId, isoDate, caseId, -amount.toDouble(), fixture::kSuspenseAccount);
    // The installment holds what its receipts took (as capital).
    fixture::exec(QStringLiteral("UPDATE Installments SET ON1 = COALESCE(ON1, 0) + ?, ON2 = COALESCE(ON2, 0) + ?, "
                                 "ON3 = COALESCE(ON3, 0) WHERE InstallmentID = ?"),
        {amount, amount, installmentId});
}

inline void expense(qint64 id, qint64 caseId, qint64 installmentId, const QVariant& penal, const QVariant& bounce,
    const QVariant& collection, const QVariant& bia)
{
    fixture::voucher(id, QStringLiteral("Expense Voucher"), "2025-01-20",
        {{QStringLiteral("CaseID"), caseId}, {QStringLiteral("InstallmentID"), installmentId},
            {QStringLiteral("VchNo"), int(id)}, {QStringLiteral("PenalCharges"), penal},
            {QStringLiteral("BounceCharges"), bounce}, {QStringLiteral("CollectionCharges"), collection},
            {QStringLiteral("BIAInterest"), bia}});
    fixture::partyLines(id, "2025-01-20", caseId,
        penal.toDouble() + bounce.toDouble() + collection.toDouble() + bia.toDouble(), fixture::kSuspenseAccount);
}

// A posting of the party, named, with its contra line on cash (which the
// case reports do not read).
inline void partyLine(qint64 voucherId, const char* isoDate, const char* dc, const QVariant& amount,
    const QString& type)
{
    const QString cash = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = 1"))
                             .toString();
    for (const auto& [account, name, side] : {std::tuple{kParty, QStringLiteral("Ramesh Kumar"), QString::fromLatin1(dc)},
             std::tuple{qint64(1), cash, QString::fromLatin1(QByteArray(dc) == "D" ? "C" : "D")}})
        fixture::insert(QStringLiteral("Tran"),
            {{QStringLiteral("VoucherID"), voucherId}, {QStringLiteral("Date"), fixture::d(isoDate)},
                {QStringLiteral("AccountID"), account}, {QStringLiteral("AccountName"), name},
                {QStringLiteral("DC"), side}, {QStringLiteral("Amount"), amount}, {QStringLiteral("TranType"), type}});
}

// The rows of a Printing table in written order, each column by name.
inline QList<QVariantMap> printed(const QString& connection = db::CompanyDatabase)
{
    QList<QVariantMap> out;
    QSqlQuery q = db::exec(connection, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(worktables::sqlName(connection, QStringLiteral("Printing"))));
    while (q.next()) {
        QVariantMap row;
        for (int c = 0; c < q.record().count(); ++c)
            row.insert(q.record().fieldName(c).toUpper(), q.value(c));
        out << row;
    }
    return out;
}

} // namespace caserepfix
