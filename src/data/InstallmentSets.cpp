/*
 * Builds pieces of SQL text that a list statement embeds for its installment rows, with the small
 * sums and texts that go with them. The sums over receipts and expense vouchers go through one
 * helper and so treat Null alike, and the test for an amount still owed is built on the sum of
 * receipts. Only the receipt references run a query here, on the company database.
 */
#include "data/InstallmentSets.h"

#include "data/FigureSupport.h"
#include "data/InstallmentFigures.h"
#include "platform/Database.h"
#include "platform/ProgramError.h"

#include <QSqlQuery>
#include <QStringList>

namespace installmentsets {

namespace {

// The Null rule of a sum in one expression: a Null value among the rows makes
// the sum Null; no row gives 0.
QString nullRuleSum(const QString& column, const QString& fromWhere)
{
    // With rows of 100, Null and 50, COUNT(*) is 3 and COUNT of the column is 2, so the sum is
    // Null. With no row both counts are 0 and IFNULL supplies the 0.0.
    return QStringLiteral("(SELECT CASE WHEN COUNT(*) > COUNT(%1) THEN NULL ELSE IFNULL(paise_total(%1), 0.0) END ").arg(column)
        + fromWhere + QLatin1Char(')');
}

QString expenseVouchers(const QString& caseId, const QString& installmentId)
{
    return QStringLiteral(
        "FROM Voucher WHERE TransactionType = 'Expense Voucher' AND CaseID = %1 AND InstallmentID = %2")
        .arg(caseId, installmentId);
}

} // namespace

QString ReceivedSql(const QString& caseId, const QString& installmentId)
{
    return nullRuleSum(QStringLiteral("ReceiptAmt"),
        QStringLiteral("FROM Receipt WHERE CaseID = %1 AND InstallmentID = %2").arg(caseId, installmentId));
}

QString OwedSql(const QString& installmentAmt, const QString& caseId, const QString& installmentId)
{
    // Owed from the first whole paisa on: a float leftover of a paid
    // installment (half a paisa or less) is settled. Null gives Null, which no
    // WHERE passes.
    return QStringLiteral("(") + installmentAmt + QStringLiteral(" - ") + ReceivedSql(caseId, installmentId)
        + QStringLiteral(") > 0.005");
}

QString ClosedSql(const QString& caseId)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM Voucher WHERE TransactionType IN ('Close Case') AND CaseID = %1)")
        .arg(caseId);
}

QString ClosedBySql(const QString& caseId)
{
    // The caller must bind the date at the place this text takes among the other placeholders of
    // its statement.
    return QStringLiteral("EXISTS (SELECT 1 FROM Voucher WHERE TransactionType IN ('Close Case') AND CaseID = %1 "
                          "AND IFNULL(Date, '') <= ?)")
        .arg(caseId);
}

QString ExpenseCountSql(const QString& caseId, const QString& installmentId)
{
    return QStringLiteral("(SELECT COUNT(*) ") + expenseVouchers(caseId, installmentId) + QLatin1Char(')');
}

QString ExpenseChargeSql(const QString& caseId, const QString& installmentId, const QString& column)
{
    // The list's own spelling goes into the SQL, not the caller's text, so only a listed name
    // reaches the statement.
    for (const QString& c : InstallmentChargeColumns())
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return nullRuleSum(c, expenseVouchers(caseId, installmentId));
    throw ProgramError(QStringLiteral("InstallmentSets"), QStringLiteral("Not a charge column: %1").arg(column));
}

Figure Balance(const QVariant& installmentAmt, const QVariant& received)
{
    return Figure::fromVariant(installmentAmt) - Figure::fromVariant(received);
}

QString ReceiptRefEntry(const QVariant& storedDate, const QVariant& receiptNo)
{
    return ReceiptRefEntry(figures::dateFromSql(storedDate), receiptNo);
}

QString ReceiptRefEntry(const QDate& d, const QVariant& receiptNo)
{
    // 5 April with number 12 gives "05-04/12, "; the last entry of a joined text keeps its
    // separator too.
    return (d.isValid() ? d.toString(QStringLiteral("dd-MM")) : QString()) + QLatin1Char('/') + receiptNo.toString()
        + QStringLiteral(", ");
}

QHash<InstallmentKey, QString> ReceiptRefs()
{
    QHash<InstallmentKey, QString> out;
    // The order by rowid fixes the order in which an installment's entries are appended; the left
    // join keeps a receipt that has no voucher.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT r.CaseID, r.InstallmentID, r.Date, v.GRRRNo FROM Receipt r "
                       "LEFT JOIN Voucher v ON v.VoucherID = r.VoucherID ORDER BY r.rowid"));
    while (q.next())
        out[{q.value(0).toLongLong(), q.value(1).toLongLong()}] += ReceiptRefEntry(q.value(2), q.value(3));
    return out;
}

} // namespace installmentsets
