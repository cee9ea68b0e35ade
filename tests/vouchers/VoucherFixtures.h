#pragma once
// Rows for the voucher tests, written into the open company database, and
// readers of what a posting left there.

#include "data/FigureFixtures.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <cmath>

namespace vfix {

inline void addAccount(qint64 id, const QString& name, qint64 group, double opBal = 0,
    const QString& dc = QStringLiteral("D"))
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) VALUES (?, ?, ?, ?, ?)"),
        {id, name, group, opBal, dc});
}

// A stored voucher row with the columns the numbering reads.
inline void addVoucher(qint64 id, const QString& type, const QVariant& vchNo, const QString& date,
    const QVariant& saleTypeId = {}, const QVariant& purchaseTypeId = {})
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, SaleTypeID, PurchaseTypeID) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {id, type, vchNo, date, saleTypeId, purchaseTypeId});
}

inline void addItemLine(qint64 voucherId, const QString& type, const QVariant& vchNo, const QString& date)
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO [Transaction] (VoucherID, TransactionType, VchNo, Date) VALUES (?, ?, ?, ?)"),
        {voucherId, type, vchNo, date});
}

inline void addTran(qint64 voucherId, const QString& type, const QString& date, qint64 accountId,
    const QString& name, const QString& dc, double amount, const QString& narration = {})
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount, "
                       "ShortNarration) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {voucherId, date, type, accountId, name, dc, amount, narration});
}

// The hirer of the cases addSalesmanCase() writes: a debtor named "Hirer".
inline constexpr qint64 kCaseHirer = 600;

// A running case as the New Case window stores it, as far as a salesman's
// commission reads it: numbered by its key and dated, its hirer, its
// salesman (ON1) and his rate (ON2), the hire charges of its first and of
// every later installment, its hire charges booked at entry.
inline void addSalesmanCase(qint64 id, const QString& caseNo, const QVariant& salesman, const QVariant& rate,
    const QVariant& hireFirst, const QVariant& hireRest, const QString& date = QStringLiteral("2024-04-01"))
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT OR IGNORE INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                       "VALUES (?, 'Hirer', 16, 0, 'D')"),
        {kCaseHirer});
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseNo, AccountID, AccountName, "
                       "ON1, ON2, HireChargesFirst, HireChargesRest) VALUES (?, 'New Case', ?, ?, ?, ?, 'Hirer', ?, ?, ?, ?)"),
        {id, id, date, caseNo, kCaseHirer, salesman, rate, hireFirst, hireRest});
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (?, 'N')"),
        {id});
}

// An installment receipt as the receipt window stores it: its voucher
// (numbered in the receipts' series, of the case, the salesman in ON1, the
// installment part as its total), cash debited and the hirer credited with
// the amount, and its Receipt row as the receipt engine writes it:
// installment `installmentNo` of the case had `outstanding` to pay and the
// receipt takes `received` of it. The installment is made (of that amount,
// its received total the receipt's) where the case exists.
inline void addInstallmentReceipt(qint64 voucherId, double vchNo, qint64 caseId, const QString& caseNo,
    const QVariant& salesman, const QString& date, int installmentNo, double outstanding, double received,
    const QString& rowType = QStringLiteral("Installment Receipt"))
{
    const qint64 installmentId = caseId * 100 + installmentNo;
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, TransactionType, InstallmentNo, "
                       "InstallmentDate, InstallmentAmt, ON1, ON2, ON3, CaseNo) SELECT ?, ?, 'New Case', ?, ?, ?, ?, ?, 0, ? "
                       "WHERE EXISTS (SELECT 1 FROM Voucher WHERE VoucherID = ? AND TransactionType = 'New Case')"),
        {installmentId, caseId, installmentNo, date, outstanding, received, received, caseNo, caseId});
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, CaseNo, AccountID, "
                       "AccountName, ON1, TotalAmount) VALUES (?, 'Installment Receipt', ?, ?, ?, ?, ?, 'Hirer', ?, ?)"),
        {voucherId, vchNo, date, caseId, caseNo, kCaseHirer, salesman, received});
    addTran(voucherId, QStringLiteral("Installment Receipt"), date, 1,
        db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = 1")).toString(),
        QStringLiteral("D"), received);
    addTran(voucherId, QStringLiteral("Installment Receipt"), date, kCaseHirer, QStringLiteral("Hirer"),
        QStringLiteral("C"), received);
    fixture::receiptRow(voucherId, caseId, installmentId, date, received,
        {{QStringLiteral("TransactionType"), rowType}, {QStringLiteral("VchNo"), vchNo},
            {QStringLiteral("AccountID"), kCaseHirer}, {QStringLiteral("AccountName"), QStringLiteral("Hirer")},
            {QStringLiteral("ON1"), salesman}, {QStringLiteral("CaseNo"), caseNo},
            {QStringLiteral("InstallmentNo"), installmentNo}, {QStringLiteral("InstallmentAmt"), outstanding},
            {QStringLiteral("BalanceAmt"), std::round((outstanding - received) * 100.0) / 100.0}});
}

inline void setScheme(const QString& column, const QString& scheme)
{
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE VoucherNumbering SET \"%1\" = ?").arg(column), {scheme});
}

inline void setRestricted(bool on)
{
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET AllowRestrictedEntries = ?"),
        {on ? QStringLiteral("Y") : QStringLiteral("N")});
}

inline void addSession(qint64 id, const QString& name, const QString& from, const QString& to, bool active = true)
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate, Active) VALUES (?, ?, ?, ?, ?)"),
        {id, name, from, to, active ? QStringLiteral("Y") : QStringLiteral("N")});
}

inline void addUser(qint64 id, const QString& name, const QString& fullName, const QString& position)
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Users (UserID, UserName, UserFullName, UserPosition) VALUES (?, ?, ?, ?)"),
        {id, name, fullName, position});
}

inline QVariant value(const QString& sql, const QVariantList& values = {})
{
    return db::scalar(db::CompanyDatabase, sql, values);
}

inline int count(const QString& table)
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// The Tran rows of a voucher in the order written, one text per row:
// "accountId|name|dc|amount|narration|sessionId|sessionName|date|type"; Null
// shows as "<null>".
inline QStringList tranRows(qint64 voucherId)
{
    QStringList out;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountID, AccountName, DC, Amount, ShortNarration, SessionID, SessionName, Date, "
                       "TranType FROM Tran WHERE VoucherID = ? ORDER BY rowid"),
        {voucherId});
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 9; ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// VchNo of the vouchers by id, as "id:no" texts in id order.
inline QStringList numbers(const QString& type)
{
    QStringList out;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT VoucherID, VchNo FROM Voucher WHERE TransactionType = ? ORDER BY VoucherID"), {type});
    while (q.next())
        out << QStringLiteral("%1:%2").arg(q.value(0).toString(), q.value(1).toString());
    return out;
}

} // namespace vfix
