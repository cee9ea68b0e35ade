#pragma once
// Small helpers for the figure tests: rows written straight into the company
// database of a testing::TempCompany, and Figure in QTest's messages.

#include "data/Figure.h"
#include "platform/Amounts.h"
#include "platform/Database.h"

#include <QDate>
#include <QSqlQuery>
#include <cmath>
#include <QStringList>
#include <QVariantMap>
#include <QtTest>

inline char* toString(const Figure& f)
{
    return qstrdup(f.toString().toUtf8().constData());
}

namespace fixture {

inline QString d(const char* isoDate)
{
    return QString::fromLatin1(isoDate);
}

inline QDate date(const char* isoDate)
{
    return QDate::fromString(QString::fromLatin1(isoDate), Qt::ISODate);
}

// INSERT of the named columns (names are test constants).
inline void insert(const QString& table, const QVariantMap& columns)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << QStringLiteral("\"%1\"").arg(it.key());
        marks << QStringLiteral("?");
        values << it.value();
    }
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
        values);
}

inline void exec(const QString& sql, const QVariantList& values = {})
{
    db::exec(db::CompanyDatabase, sql, values);
}

inline void group(qint64 id, qint64 under, const QString& name = {})
{
    insert(QStringLiteral("AccountsGroup"),
        {{QStringLiteral("AccountsGroupID"), id}, {QStringLiteral("UnderGroupID"), under},
            {QStringLiteral("AccountsGroupName"), name.isEmpty() ? QStringLiteral("Group %1").arg(id) : name},
            {QStringLiteral("PrimaryGroup"), under == 0 ? QStringLiteral("Y") : QStringLiteral("N")}});
}

inline void account(qint64 id, qint64 groupId, const QVariant& opBal = 0.0, const QVariant& dc = QStringLiteral("D"),
    const QString& name = {})
{
    insert(QStringLiteral("Account"),
        {{QStringLiteral("AccountID"), id}, {QStringLiteral("AccountsGroupID"), groupId},
            {QStringLiteral("AccountName"), name.isEmpty() ? QStringLiteral("Account %1").arg(id) : name},
            {QStringLiteral("OpBal"), opBal}, {QStringLiteral("DC"), dc}});
}

// A line carries its account's name as the program stores it (the account
// is made first).
inline void tran(qint64 voucherId, const char* isoDate, qint64 accountId, const char* dc, const QVariant& amount)
{
    const QVariant name = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {accountId});
    insert(QStringLiteral("Tran"),
        {{QStringLiteral("VoucherID"), voucherId}, {QStringLiteral("Date"), d(isoDate)},
            {QStringLiteral("AccountID"), accountId}, {QStringLiteral("DC"), QString::fromLatin1(dc)},
            {QStringLiteral("Amount"), amount}, {QStringLiteral("TranType"), QStringLiteral("Journal")},
            {QStringLiteral("AccountName"), name.isValid() ? name : QVariant(QString())}});
}

// A bill line of an item, its subtotal quantity times price.
inline void itemLine(qint64 voucherId, qint64 itemId, const char* type, const char* isoDate, double qty, double price)
{
    insert(QStringLiteral("[Transaction]"),
        {{QStringLiteral("VoucherID"), voucherId}, {QStringLiteral("ItemId"), itemId},
            {QStringLiteral("TransactionType"), QString::fromLatin1(type)}, {QStringLiteral("Date"), d(isoDate)},
            {QStringLiteral("Qty"), qty}, {QStringLiteral("Price"), price}, {QStringLiteral("Subtotal"), qty * price}});
}

inline void voucher(qint64 id, const QString& type, const char* isoDate, QVariantMap more = {})
{
    more.insert(QStringLiteral("VoucherID"), id);
    more.insert(QStringLiteral("TransactionType"), type);
    // Numbered as the program numbers it, unless the test gives a number.
    if (!more.contains(QStringLiteral("VchNo")))
        more.insert(QStringLiteral("VchNo"), id);
    if (isoDate)
        more.insert(QStringLiteral("Date"), d(isoDate));
    insert(QStringLiteral("Voucher"), more);
}

// The account that takes the other side of the lines bookedLine() writes, in the
// capital account group; no figure of the tests reads it.
inline constexpr qint64 kSuspenseAccount = 999999;

// A line in sound books: its voucher row (a journal numbered by its key)
// where the voucher has none yet, the line, and the same amount on the other
// side of the suspense account (made when missing). A line of no amount has
// no other side.
inline void bookedLine(qint64 voucherId, const char* isoDate, qint64 accountId, const char* dc, const QVariant& amount)
{
    if (!db::scalar(db::CompanyDatabase, QStringLiteral("SELECT 1 FROM Account WHERE AccountID = ?"),
            {kSuspenseAccount}).isValid())
        account(kSuspenseAccount, 1, 0.0, QStringLiteral("D"), QStringLiteral("Suspense"));
    if (!db::scalar(db::CompanyDatabase, QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ?"), {voucherId})
             .isValid())
        voucher(voucherId, QStringLiteral("Journal"), isoDate);
    tran(voucherId, isoDate, accountId, dc, amount);
    if (!amount.isNull())
        tran(voucherId, isoDate, kSuspenseAccount, qstrcmp(dc, "D") == 0 ? "C" : "D", amount);
}

// The cash account every company has: the other side of a case voucher's
// party lines unless the fixture names another.
inline constexpr qint64 kCashAccount = 1;

// The case's hirer: the account its row names (0 for a case naming none).
inline qint64 hirerOfCase(qint64 caseId)
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountID FROM Voucher WHERE VoucherID = ?"), {caseId})
        .toLongLong();
}

// Gives a case a hirer's account as a case saved in the window names one:
// the account of the party name the case holds (found among the accounts, or
// made under the debtors' group 16), or for a case naming no party "Hirer"
// and the case's key (none where `nameless` is false: such a case posts no
// party line). A case naming a hirer keeps it. Its key is returned.
inline qint64 giveHirer(qint64 caseId, bool nameless = true)
{
    if (const qint64 hirer = hirerOfCase(caseId))
        return hirer;
    QString name = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountName FROM Voucher WHERE VoucherID = ?"),
        {caseId}).toString();
    qint64 hirer = 0;
    if (name.isEmpty()) {
        if (!nameless)
            return 0;
        name = QStringLiteral("Hirer %1").arg(caseId);
        hirer = 800000 + caseId; // out of the way of the keys fixtures give their own accounts
    } else {
        hirer = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = ?"),
            {name}).toLongLong();
    }
    if (!db::scalar(db::CompanyDatabase, QStringLiteral("SELECT 1 FROM Account WHERE AccountID = ?"), {hirer}).isValid()) {
        if (hirer == 0)
            hirer = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT IFNULL(MAX(AccountID), 0) + 1 FROM Account"))
                        .toLongLong();
        account(hirer, 16, 0.0, QStringLiteral("D"), name);
    }
    exec(QStringLiteral("UPDATE Voucher SET AccountID = ?, AccountName = ? WHERE VoucherID = ?"), {hirer, name, caseId});
    return hirer;
}

// The lines a voucher of a case posts: what it takes from the case's hirer
// (debit positive), against the other account, rounded to whole paise and
// carrying the voucher's type as its posting writes them. A case naming no
// hirer has none to post to.
inline void partyLines(qint64 voucherId, const char* isoDate, qint64 caseId, double takes,
    qint64 against = kCashAccount)
{
    const qint64 hirer = hirerOfCase(caseId);
    const int side = amounts::SignOf(takes);
    if (side == 0 || hirer == 0)
        return;
    const double amount = amounts::Rounded(side < 0 ? -takes : takes);
    if (against == kSuspenseAccount) {
        bookedLine(voucherId, isoDate, hirer, side > 0 ? "D" : "C", amount);
    } else {
        tran(voucherId, isoDate, hirer, side > 0 ? "D" : "C", amount);
        tran(voucherId, isoDate, against, side > 0 ? "C" : "D", amount);
    }
    exec(QStringLiteral("UPDATE Tran SET TranType = (SELECT TransactionType FROM Voucher WHERE VoucherID = ?) "
                        "WHERE VoucherID = ?"),
        {voucherId, voucherId});
}

// The account a case's deposit is credited to, and given back from.
inline constexpr qint64 kDepositAccount = 62;
// The account a rebate of hire charges is debited to.
inline constexpr qint64 kRebateAccount = 42;

// The party lines of a voucher of a case as it stands, in place of those it
// had: a receipt credits the hirer what its Receipt rows take, its overdue
// charges and ledger part, a refund its amount, a closing its refund and
// rebate; an expense voucher debits him its charges. What a refund or a
// closing gives back of the deposit is debited to the deposit's account, a
// rebate to the Rebate account.
inline void caseVoucherLines(qint64 voucherId, qint64 against = kCashAccount)
{
    exec(QStringLiteral("DELETE FROM Tran WHERE VoucherID = ?"), {voucherId});
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT Date, CaseID, CASE TransactionType "
                       "WHEN 'Installment Receipt' THEN -((SELECT TOTAL(r.ReceiptAmt) FROM Receipt r "
                       "WHERE r.VoucherID = Voucher.VoucherID) + IFNULL(BillSundryAmount, 0) + IFNULL(ItemsAmount, 0)) "
                       "WHEN 'Expense Voucher' THEN IFNULL(PenalCharges, 0) + IFNULL(BounceCharges, 0) "
                       "+ IFNULL(CollectionCharges, 0) + IFNULL(BIAInterest, 0) "
                       "ELSE 0 END, CASE TransactionType "
                       "WHEN 'Refund' THEN (CASE WHEN ProcessName = 'Contingency' THEN IFNULL(TotalAmount, 0) ELSE 0 END) "
                       "WHEN 'Close Case' THEN (CASE WHEN ItemName = 'Y' THEN IFNULL(FormIssuableAmount, 0) ELSE 0 END) "
                       "ELSE 0 END, CASE TransactionType "
                       "WHEN 'Refund' THEN (CASE WHEN ProcessName = 'Contingency' THEN 0 ELSE -IFNULL(TotalAmount, 0) END) "
                       "WHEN 'Close Case' THEN -(CASE WHEN UnitName = 'Y' THEN IFNULL(FormReceivableAmount, 0) ELSE 0 END) "
                       "ELSE 0 END FROM Voucher WHERE VoucherID = ?"),
        {voucherId});
    if (q.next() && !q.value(1).isNull()) {
        const QByteArray date = q.value(0).toString().toLatin1();
        partyLines(voucherId, date.constData(), q.value(1).toLongLong(), q.value(2).toDouble(), against);
        partyLines(voucherId, date.constData(), q.value(1).toLongLong(), -q.value(3).toDouble(), kDepositAccount);
        partyLines(voucherId, date.constData(), q.value(1).toLongLong(), q.value(4).toDouble(), kRebateAccount);
    }
}

inline void installment(qint64 id, qint64 caseId, const char* due, const QVariant& amount,
    const QVariant& hireCharges = 0.0, const QString& type = QStringLiteral("New Case"), const QString& caseNo = {})
{
    insert(QStringLiteral("Installments"),
        {{QStringLiteral("InstallmentID"), id}, {QStringLiteral("VoucherID"), caseId},
            {QStringLiteral("TransactionType"), type}, {QStringLiteral("InstallmentDate"), d(due)},
            {QStringLiteral("InstallmentAmt"), amount}, {QStringLiteral("HireChargesAmt"), hireCharges},
            {QStringLiteral("CaseNo"), caseNo}});
}

// A Receipt row as the receipt engine writes it: the installment's number and
// due date copied, what the installment had outstanding before the row (its
// amount less what the rows stored before took) and what the row leaves of
// that. More columns (CaseNo, VchNo, ...) come in `more`.
inline void receiptRow(qint64 receiptVoucherId, qint64 caseId, qint64 installmentId, const QString& isoDate,
    const QVariant& amount, QVariantMap more = {})
{
    more.insert(QStringLiteral("VoucherID"), receiptVoucherId);
    more.insert(QStringLiteral("CaseID"), caseId);
    more.insert(QStringLiteral("InstallmentID"), installmentId);
    more.insert(QStringLiteral("ReceiptAmt"), amount);
    if (!isoDate.isEmpty())
        more.insert(QStringLiteral("Date"), isoDate);
    if (!more.contains(QStringLiteral("TransactionType")))
        more.insert(QStringLiteral("TransactionType"), QStringLiteral("Installment Receipt"));
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentNo, InstallmentDate, round(IFNULL(InstallmentAmt, 0) - (SELECT TOTAL(r.ReceiptAmt) "
                       "FROM Receipt r WHERE r.InstallmentID = i.InstallmentID), 2) FROM Installments i "
                       "WHERE i.InstallmentID = ?"),
        {installmentId});
    if (q.next()) {
        const double outstanding = q.value(2).toDouble();
        more.insert(QStringLiteral("InstallmentNo"), q.value(0));
        more.insert(QStringLiteral("InstallmentDate"), q.value(1));
        more.insert(QStringLiteral("InstallmentAmt"), outstanding);
        more.insert(QStringLiteral("BalanceAmt"), std::round((outstanding - amount.toDouble()) * 100.0) / 100.0);
    }
    insert(QStringLiteral("Receipt"), more);
}

// The hire-charges basis a case's save records: "N" books the hire charges at
// entry, "Y" at receipt.
inline void recordCaseBasis(qint64 caseId, const char* atReceipt = "N")
{
    exec(QStringLiteral("INSERT OR REPLACE INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (?, ?)"),
        {caseId, QString::fromLatin1(atReceipt)});
}

// The received totals of the installments whose keyColumn (a test
// constant: VoucherID for a case's, InstallmentID for one) is key, as the
// receipt engine keeps them: what their Receipt rows took, hire charges first.
inline void receivedTotals(const char* keyColumn, qint64 key)
{
    const QString where = QStringLiteral(" WHERE %1 = ?").arg(QLatin1String(keyColumn));
    exec(QStringLiteral("UPDATE Installments SET ON1 = (SELECT round(TOTAL(r.ReceiptAmt), 2) FROM Receipt r "
                        "WHERE r.InstallmentID = Installments.InstallmentID)") + where, {key});
    exec(QStringLiteral("UPDATE Installments SET ON3 = MIN(ON1, IFNULL(HireChargesAmt, 0))") + where, {key});
    exec(QStringLiteral("UPDATE Installments SET ON2 = round(ON1 - ON3, 2)") + where, {key});
}

// An installment receipt's row with what the receipt engine keeps beside it:
// the receipt voucher of the case (made when missing, dated as the row), its
// installment part (TotalAmount) the sum of its rows, the installment's
// received totals (ON1; of it the hire charges first in ON3, the rest in ON2)
// and the voucher's party lines.
inline void installmentReceipt(qint64 voucherId, qint64 caseId, qint64 installmentId, const char* isoDate,
    const QVariant& amount, const QVariantMap& more = {})
{
    if (!db::scalar(db::CompanyDatabase, QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ?"), {voucherId})
             .isValid()) {
        const QVariant caseNo = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT CaseNo FROM Voucher WHERE VoucherID = ?"), {caseId});
        voucher(voucherId, QStringLiteral("Installment Receipt"), isoDate,
            {{QStringLiteral("CaseID"), caseId}, {QStringLiteral("CaseNo"), caseNo}});
    }
    receiptRow(voucherId, caseId, installmentId, d(isoDate), amount, more);
    exec(QStringLiteral("UPDATE Voucher SET TotalAmount = (SELECT round(TOTAL(ReceiptAmt), 2) FROM Receipt "
                        "WHERE VoucherID = ?) WHERE VoucherID = ?"),
        {voucherId, voucherId});
    receivedTotals("InstallmentID", installmentId);
    caseVoucherLines(voucherId);
}

} // namespace fixture
