/*
 * Works out amounts and short date texts for hire-purchase cases by querying the company database
 * afresh on each call, with no state kept between calls. The case id is matched against VoucherID
 * in Installments but against CaseID in Receipt and Voucher. Most totals go through sumRows, while
 * the received and expense charge figures take their SQL from installmentsets, so that they agree
 * with the lists built on the same expressions. Values are bound by position, so their order must
 * follow the question marks.
 */
#include "data/InstallmentFigures.h"

#include "data/FigureSupport.h"
#include "data/InstallmentSets.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QStringList>

using figures::sqlDate;
using figures::sumRows;

namespace {

// 5 March 2024 gives "05-03". A stored value that is no valid date gives empty text, so its entry
// in dateList is a bare ", ".
QString dayMonth(const QVariant& storedDate)
{
    const QDate d = figures::dateFromSql(storedDate);
    return d.isValid() ? d.toString(QStringLiteral("dd-MM")) : QString();
}

// Entries "text, " in the order the rows were stored.
QString dateList(const QString& sql, const QVariantList& values)
{
    // The separator follows the last entry too, and no rows give an empty string.
    QString out;
    QSqlQuery q = db::exec(db::CompanyDatabase, sql, values);
    while (q.next())
        out += dayMonth(q.value(0)) + QStringLiteral(", ");
    return out;
}

} // namespace

// These names go into SQL as column names. GetArrearsBeforeInstallment spells out the same four in
// its own sum, so a change here must be made there as well.
QStringList InstallmentChargeColumns()
{
    return {QStringLiteral("PenalCharges"), QStringLiteral("BounceCharges"), QStringLiteral("CollectionCharges"),
        QStringLiteral("BIAInterest")};
}

// Charges do not enter: 5000 due with 3000 received gives 2000, and an overpaid installment gives
// a negative balance.
double GetInstallmentBalance(qint64 caseId, qint64 installmentId)
{
    const Figure due = sumRows(QStringLiteral("InstallmentAmt"),
        QStringLiteral("FROM Installments WHERE VoucherID = ? AND InstallmentID = ?"), {caseId, installmentId});
    const Figure received = GetInstallmentReceived(caseId, installmentId);
    return figures::asNumber(due - received);
}

// Earlier means a lower InstallmentID, not an earlier date, and the installment itself is left
// out. For installment 13, with 11 and 12 at 1000 each, a charge of 50 on 11 and receipts of 1500
// on the two, the result is 2000 + 50 - 1500 = 550.
double GetArrearsBeforeInstallment(qint64 caseId, qint64 installmentId)
{
    Figure owed = sumRows(QStringLiteral("InstallmentAmt"),
        QStringLiteral("FROM Installments WHERE VoucherID = ? AND InstallmentID < ?"), {caseId, installmentId});
    owed += sumRows(QStringLiteral("PenalCharges + BounceCharges + CollectionCharges + BIAInterest"),
        QStringLiteral("FROM Voucher WHERE TransactionType = 'Expense Voucher' AND CaseID = ? AND InstallmentID < ?"),
        {caseId, installmentId});
    Figure paid = sumRows(QStringLiteral("ReceiptAmt"),
        QStringLiteral("FROM Receipt WHERE CaseID = ? AND InstallmentID < ?"), {caseId, installmentId});
    // Receipt vouchers leave InstallmentID empty, so this adds nothing unless
    // a receipt voucher names an installment.
    paid += sumRows(QStringLiteral("ItemsAmount"),
        QStringLiteral("FROM Voucher WHERE TransactionType = 'Installment Receipt' AND CaseID = ? AND InstallmentID < ?"),
        {caseId, installmentId});
    return figures::asNumber(owed - paid);
}

Figure GetInstallmentExpenseCharge(qint64 caseId, qint64 installmentId, const QString& column)
{
    // A column name cannot be bound as a value, so the SQL gets the list's own spelling instead of
    // the caller's text: " penalcharges " becomes "PenalCharges". An unknown name leaves this
    // empty and throws before a query runs.
    QString checked;
    for (const QString& c : InstallmentChargeColumns())
        if (c.compare(column.trimmed(), Qt::CaseInsensitive) == 0)
            checked = c;
    if (checked.isEmpty())
        throw db::SqlError(3265, QStringLiteral("Item not found in this collection."));
    // The same sum as the lists that show many installments at once.
    return Figure::fromVariant(db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT ")
            + installmentsets::ExpenseChargeSql(QStringLiteral("?"), QStringLiteral("?"), checked),
        {caseId, installmentId}));
}

Figure GetInstallmentReceived(qint64 caseId, qint64 installmentId)
{
    // The same sum as the lists that show many installments at once.
    return Figure::fromVariant(db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT ") + installmentsets::ReceivedSql(QStringLiteral("?"), QStringLiteral("?")),
        {caseId, installmentId}));
}

// A receipt dated on the date itself is not counted.
Figure GetInstallmentReceivedBefore(qint64 caseId, qint64 installmentId, const QDate& date)
{
    return sumRows(QStringLiteral("ReceiptAmt"),
        QStringLiteral("FROM Receipt WHERE CaseID = ? AND InstallmentID = ? AND Date < ?"),
        {caseId, installmentId, sqlDate(date)});
}

QString GetInstallmentReceiptRefs(qint64 caseId, qint64 installmentId)
{
    QString out;
    // The left join keeps a receipt whose voucher no longer exists, with a Null VoucherID that the
    // loop turns into an error. An inner join would silently drop that receipt from the text.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT r.Date, v.VoucherID, v.GRRRNo FROM Receipt r LEFT JOIN Voucher v "
                       "ON v.VoucherID = r.VoucherID WHERE r.CaseID = ? AND r.InstallmentID = ? ORDER BY r.rowid"),
        {caseId, installmentId});
    while (q.next()) {
        if (q.value(1).isNull())
            figures::throwNoCurrentRecord(); // the receipt voucher is gone
        out += installmentsets::ReceiptRefEntry(q.value(0), q.value(2));
    }
    return out;
}

// Both end dates are included. The rows are chosen as in GetReceivedBetween, so the dates listed
// belong to the amounts totalled there.
QString GetReceiptDatesBetween(qint64 caseId, const QDate& from, const QDate& to)
{
    return dateList(QStringLiteral("SELECT Date FROM Receipt WHERE CaseID = ? AND Date BETWEEN ? AND ? ORDER BY rowid"),
        {caseId, sqlDate(from), sqlDate(to)});
}

Figure GetReceivedBetween(qint64 caseId, const QDate& from, const QDate& to)
{
    return sumRows(QStringLiteral("ReceiptAmt"), QStringLiteral("FROM Receipt WHERE CaseID = ? AND Date BETWEEN ? AND ?"),
        {caseId, sqlDate(from), sqlDate(to)});
}

// Installments due on the same day each get an entry, ordered by number and then by id.
QString GetDueDatesBetween(qint64 caseId, const QDate& from, const QDate& to)
{
    return dateList(QStringLiteral("SELECT InstallmentDate FROM Installments WHERE VoucherID = ? "
                                   "AND InstallmentDate BETWEEN ? AND ? ORDER BY InstallmentDate, InstallmentNo, InstallmentID"),
        {caseId, sqlDate(from), sqlDate(to)});
}

// A receipt counts only if it is dated before the date and its installment also fell due before
// it, so money paid ahead does not lower the overdue sum. With 1000 due on 1 May and 1000 on 1
// June, 400 received in May on the first and 300 on the second, the figure for 1 June is 1000 -
// 400 = 600.
double GetOverdueBefore(qint64 caseId, const QDate& date)
{
    const QString d = sqlDate(date);
    const Figure due = sumRows(QStringLiteral("InstallmentAmt"),
        QStringLiteral("FROM Installments WHERE VoucherID = ? AND InstallmentDate < ?"), {caseId, d});
    const Figure received = sumRows(QStringLiteral("ReceiptAmt"),
        QStringLiteral("FROM Receipt WHERE CaseID = ? AND Date < ? AND InstallmentID IN "
                       "(SELECT InstallmentID FROM Installments WHERE VoucherID = ? AND InstallmentDate < ?)"),
        {caseId, d, caseId, d});
    return figures::asNumber(due - received);
}

// Goes by case number and takes receipts from Voucher by their own date, whichever installment
// they paid. A side without rows counts as 0, so receipts of 2000 in a period with nothing due
// give -2000.
Figure GetCaseDuesBetween(const QString& caseNo, const QDate& from, const QDate& to)
{
    return figures::trapped(figures::Box::Standard, [&]() -> Figure {
        const double dues = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT IFNULL(paise_total(InstallmentAmt), 0.0) FROM Installments WHERE TransactionType IN "
                           "('New Case','Old Case') AND CaseNo = ? AND InstallmentDate BETWEEN ? AND ?"),
            {caseNo, sqlDate(from), sqlDate(to)})
                                .toDouble();
        const double receipts = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT IFNULL(paise_total(TotalAmount), 0.0) FROM Voucher WHERE TransactionType = 'Installment Receipt' "
                           "AND CaseNo = ? AND Date BETWEEN ? AND ?"),
            {caseNo, sqlDate(from), sqlDate(to)})
                                    .toDouble();
        return dues - receipts;
    });
}
