#pragma once
// Rows for the voucher tests, written into the open company database, and
// readers of what a posting left there.

#include "platform/Database.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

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
