#include "cases/CaseVoucherEntry.h"

#include "data/DbModule.h"
#include "data/GroupTotals.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"

#include <QSqlQuery>

namespace casevouchers {

namespace {

const QString& conn()
{
    return db::CompanyDatabase;
}

} // namespace

QString SavedText(const QString& transactionType)
{
    return transactionType + QStringLiteral(" Transaction Saved");
}

QString DeleteQuestion(const QDate& date, const QString& transactionType)
{
    return QStringLiteral("Date: ") + date.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char('\r')
        + QStringLiteral("Type: ") + transactionType + QLatin1Char('\r')
        + QStringLiteral("Are you sure you want to Delete this Voucher?");
}

std::optional<qint64> ProposeNumber(const QString& transactionType)
{
    return numbering::ProposeNumber(kNumberingColumn, transactionType, QDate(), false);
}

bool NumberTaken(const QString& transactionType, const QString& numberText)
{
    return numbering::IsDuplicateNumber(kNumberingColumn, transactionType, numberText.trimmed());
}

bool NumberNotRequired()
{
    return numbering::ReadScheme(kNumberingColumn) == numbering::kNotRequired;
}

double TakeNumber(const QString& transactionType, const QDate& date, double number)
{
    return numbering::TakeVoucherNumber(kNumberingColumn, transactionType, date, number);
}

QList<AccountRow> FindAccounts(AccountList list, const QString& typed)
{
    QString with;
    QString where;
    QVariantList values;
    switch (list) {
    case AccountList::All: break;
    case AccountList::OutsideCashBankStock:
        with = GroupTreeWith({11, 12, 15, 28});
        values = GroupTreeValues({11, 12, 15, 28});
        where = QStringLiteral("IFNULL(AccountsGroupID, 0) NOT IN tree AND ");
        break;
    case AccountList::CashBank:
        with = GroupTreeWith({11, 12, 28});
        values = GroupTreeValues({11, 12, 28});
        where = QStringLiteral("AccountsGroupID IN tree AND ");
        break;
    }
    values << db::likeFromStart(typed);
    QSqlQuery q = db::exec(conn(),
        with
            + QStringLiteral("SELECT AccountID, AccountName FROM Account WHERE %1AccountName LIKE ? ESCAPE '\\' "
                             "ORDER BY AccountName, AccountID")
                  .arg(where),
        values);
    QList<AccountRow> rows;
    while (q.next())
        rows.append(AccountRow{q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

std::optional<QString> StoredAccountName(qint64 accountId)
{
    if (accountId == 0)
        return std::nullopt;
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {accountId});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

double BoxNumber(const QString& text)
{
    return vouchers::NumericValue(text);
}

std::optional<double> BoxAmount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    return amounts::ReadAmount(text);
}

void StampCurrentSession(qint64 voucherId)
{
    const QVariantList values{shared::CurrentSessionID, shared::CurrentSessionName, voucherId};
    db::exec(conn(), QStringLiteral("UPDATE Voucher SET SessionID = ?, SessionName = ? WHERE VoucherID = ?"), values);
    db::exec(conn(), QStringLiteral("UPDATE Tran SET SessionID = ?, SessionName = ? WHERE VoucherID = ?"), values);
}

bool IsCase(qint64 caseId)
{
    return caseId != 0
        && db::scalar(conn(),
               QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ? AND TransactionType IN ('New Case','Old Case')"),
               {caseId})
               .isValid();
}

namespace {

bool isStored(qint64 voucherId, const QString& transactionType)
{
    return db::scalar(conn(), QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ? AND TransactionType = ?"),
        {voucherId, transactionType})
        .isValid();
}

} // namespace

void RequireStoredVoucher(qint64 voucherId, const QString& transactionType)
{
    if (!isStored(voucherId, transactionType))
        throw db::SqlError(3021, QStringLiteral("No current record."));
}

bool DeleteStoredVoucher(qint64 voucherId, const QString& transactionType)
{
    db::Transaction tx(conn());
    if (!isStored(voucherId, transactionType))
        return false;
    vouchers::DeleteVoucher(voucherId);
    tx.commit();
    return true;
}

SavedVoucher WriteVoucher(qint64 voucherId, vouchers::VoucherHeader header, const QList<vouchers::PostingLine>& lines)
{
    if (voucherId != 0) {
        const double vchNo = vouchers::RewriteVoucher(voucherId, header, lines);
        StampCurrentSession(voucherId);
        return {voucherId, vchNo};
    }
    header.vchNo = TakeNumber(header.transactionType, header.date, header.vchNo);
    return {vouchers::PostVoucher(header, lines), header.vchNo};
}

} // namespace casevouchers
