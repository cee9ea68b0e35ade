/*
 * Works out the movement of every case in a period from grouped statements, each giving one figure
 * per case in a hash keyed by VoucherID. The helper sums() writes the leading columns of such a
 * statement and groupedSums reads them by position, so the two must change together. The period
 * figures put kEnds in front, so their values start with endValues. BuildRunningStock reads all
 * the sets first, then walks the list of cases and looks each figure up by id.
 */
#include "reports/accounts/RunningStock.h"

#include "data/CaseFigures.h"
#include "data/FigureSupport.h"
#include "platform/Amounts.h"
#include "platform/DateText.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "platform/ReadTransaction.h"

#include <QSqlQuery>

namespace accountreports {

namespace {

using figures::sqlDate;

// The same expressions as the single-case figures.
const QString kDifference = QStringLiteral(
    "(CASE DifferenceDC WHEN 'D' THEN DifferenceAmt WHEN 'C' THEN -DifferenceAmt ELSE 0 END)");

// The end of each case's period, as "ends(id, endDate)"; binds from, to, to.
const QString kEnds = QStringLiteral(
    "WITH ends(id, endDate) AS (SELECT c.VoucherID, "
    "MAX(?, CASE WHEN z.CaseID IS NULL THEN ? ELSE MIN(?, COALESCE(z.Date, '1899-12-30')) END) "
    "FROM Voucher c LEFT JOIN (SELECT CaseID, Date, MIN(rowid) FROM Voucher "
    "WHERE TransactionType IN ('Close Case') GROUP BY CaseID) z ON z.CaseID = c.VoucherID "
    "WHERE c.TransactionType IN ('New Case','Old Case')) ");

// The order follows the placeholders of kEnds. For 1 to 30 April, a case closed on 10 April ends
// that day, one closed on 15 March ends on 1 April, and one not closed ends on 30 April.
QVariantList endValues(const QDate& from, const QDate& to)
{
    return {sqlDate(from), sqlDate(to), sqlDate(to)};
}

// "SELECT id, COUNT(*), COUNT(x), paise_total(x) ... GROUP BY id" read with the Null
// rule of the figures: Null when x is Null in any row of the id.
QHash<qint64, Figure> groupedSums(const QString& sql, const QVariantList& values)
{
    QHash<qint64, Figure> sums;
    QSqlQuery q = db::exec(db::CompanyDatabase, sql, values);
    while (q.next()) {
        const qint64 rows = q.value(1).toLongLong();
        if (rows == 0)
            continue;
        // Fewer counted amounts than rows means that at least one is Null, and that makes the
        // whole sum Null: amounts of 100, Null and 50 give Null, not 150.
        sums.insert(q.value(0).toLongLong(),
            q.value(2).toLongLong() < rows ? Figure::null() : Figure(q.value(3).toDouble()));
    }
    return sums;
}

// The expression is inserted twice, so one holding a placeholder would need its value bound twice.
// Passing both texts in one arg() call keeps a percent sign inside them from being taken for a
// marker.
QString sums(const QString& idColumn, const QString& expression)
{
    return QStringLiteral("SELECT %1, COUNT(*), COUNT(%2), IFNULL(paise_total(%2), 0.0) ").arg(idColumn, expression);
}

// Takes receipts of every session, unlike the receipts of the period, which are limited to one.
QHash<qint64, Figure> receiptsBefore(const QDate& date)
{
    return groupedSums(sums(QStringLiteral("CaseID"), QStringLiteral("TotalAmount"))
            + QStringLiteral("FROM Voucher WHERE TransactionType = 'Installment Receipt' AND Date < ? GROUP BY CaseID"),
        {sqlDate(date)});
}

// Each case of either set: the first less the second.
QHash<qint64, Figure> difference(const QHash<qint64, Figure>& plus, const QHash<qint64, Figure>& minus)
{
    // Starts from the first set, so a case without receipts keeps its figure. A value of 1000 with
    // receipts of 300 gives 700; a case found only in the second set gives -300.
    QHash<qint64, Figure> out = plus;
    for (auto it = minus.cbegin(); it != minus.cend(); ++it)
        out[it.key()] = plus.value(it.key()) - it.value();
    return out;
}

// The sign is kept, so an overpaid case shows a negative amount.
QString amountText(const Figure& f)
{
    return f.isNull() ? QString() : rounding::formatGrouped(f.value());
}

} // namespace

// Only cases dated before the date bring a value, but receipts are subtracted whatever the case's
// own date. A case dated later with earlier receipts therefore gets a negative balance.
QHash<qint64, Figure> CaseBalancesBefore(const QDate& date)
{
    const QHash<qint64, Figure> values
        = groupedSums(sums(QStringLiteral("VoucherID"), figures::CaseValueSql(QStringLiteral("v"), true))
            + QStringLiteral("FROM Voucher v WHERE TransactionType IN ('New Case','Old Case') AND Date < ? "
                             "GROUP BY VoucherID"),
        {sqlDate(date)});
    return difference(values, receiptsBefore(date));
}

// The old cases are taken whatever their date and only the receipts are limited, so a case dated
// inside the period still has a figure here. BuildRunningStock needs that for its fallback
// opening.
QHash<qint64, Figure> CaseDifferencesLessReceiptsBefore(const QDate& date)
{
    const QHash<qint64, Figure> differences = groupedSums(sums(QStringLiteral("VoucherID"), kDifference)
            + QStringLiteral("FROM Voucher WHERE TransactionType IN ('Old Case') GROUP BY VoucherID"),
        {});
    return difference(differences, receiptsBefore(date));
}

// Gives the period ends by themselves; the period figures below join the same clause inside their
// own statements.
QHash<qint64, QDate> CasePeriodEnds(const QDate& from, const QDate& to)
{
    QHash<qint64, QDate> ends;
    QSqlQuery q = db::exec(db::CompanyDatabase, kEnds + QStringLiteral("SELECT id, endDate FROM ends"),
        endValues(from, to));
    while (q.next())
        ends.insert(q.value(0).toLongLong(), figures::dateFromSql(q.value(1)));
    return ends;
}

// The from-date is bound a fourth time, after the three values of kEnds, as the lower bound. The
// upper bound comes from the joined row and so differs from case to case.
QHash<qint64, Figure> CaseValuesOpenedInPeriods(const QDate& from, const QDate& to)
{
    return groupedSums(kEnds + sums(QStringLiteral("c.VoucherID"), figures::CaseValueSql(QStringLiteral("c")))
            + QStringLiteral("FROM Voucher c JOIN ends e ON e.id = c.VoucherID "
                             "WHERE c.TransactionType IN ('New Case','Old Case') AND c.Date BETWEEN ? AND e.endDate "
                             "GROUP BY c.VoucherID"),
        endValues(from, to) + QVariantList{sqlDate(from)});
}

// An installment dated after the case's closing is not due: for a case closed on 10 April, one of
// 20 April is left out even when the To date is 30 April.
QHash<qint64, Figure> CaseInstallmentsDueInPeriods(const QDate& from, const QDate& to, qint64 sessionId)
{
    return groupedSums(kEnds + sums(QStringLiteral("i.VoucherID"), QStringLiteral("i.InstallmentAmt"))
            + QStringLiteral("FROM ends e JOIN Installments i ON i.VoucherID = e.id "
                             "WHERE i.TransactionType IN ('New Case','Old Case') "
                             "AND i.InstallmentDate BETWEEN ? AND e.endDate AND i.SessionID = ? "
                             "GROUP BY i.VoucherID"),
        endValues(from, to) + QVariantList{sqlDate(from), sessionId});
}

// In SQLite, CROSS JOIN keeps the cases as the outer loop, and the plus sign before SessionID bars
// an index on that column. Dropping either leaves the planner free to start from the session's
// vouchers; the figures would be the same, only slower to get.
QHash<qint64, Figure> CaseReceiptsInPeriods(const QDate& from, const QDate& to, qint64 sessionId)
{
    // Case by case, its receipts of the period from the case's index: the
    // session's vouchers from the from-date on are most of the file.
    return groupedSums(kEnds + sums(QStringLiteral("r.CaseID"), QStringLiteral("r.TotalAmount"))
            + QStringLiteral("FROM ends e CROSS JOIN Voucher r ON r.CaseID = e.id "
                             "WHERE r.TransactionType IN ('Installment Receipt') "
                             "AND r.Date BETWEEN ? AND e.endDate AND +r.SessionID = ? "
                             "GROUP BY r.CaseID"),
        endValues(from, to) + QVariantList{sqlDate(from), sessionId});
}

Rows BuildRunningStock(const QDate& from, const QDate& to, qint64 sessionId)
{
    // Its rows are of one moment of the books, whatever other users save meanwhile.
    db::ReadTransaction snapshot(db::CompanyDatabase);
    Rows rows;
    // Without this return the period of each case would be raised to the From date, and that day's
    // movements would be listed for a reversed period.
    if (to < from)
        return rows;
    const QHash<qint64, Figure> before = CaseBalancesBefore(from);
    const QHash<qint64, Figure> differences = CaseDifferencesLessReceiptsBefore(from);
    const QHash<qint64, Figure> added = CaseValuesOpenedInPeriods(from, to);
    const QHash<qint64, Figure> due = CaseInstallmentsDueInPeriods(from, to, sessionId);
    const QHash<qint64, Figure> received = CaseReceiptsInPeriods(from, to, sessionId);

    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT VoucherID, CaseNo, AccountName, Date FROM Voucher "
                       "WHERE TransactionType IN ('New Case','Old Case') ORDER BY VchNo, AccountName"));
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const QDate caseDate = figures::dateFromSql(q.value(3));
        // An old case dated 5 April with a difference of 400 and no receipts has no balance before
        // 1 April, so it opens at 400 from the second set. A Null opening is no amount and stays
        // Null, and a case without a valid date counts as not yet open.
        Figure opening = before.value(id);
        // A case already open before the period keeps its balance, even at 0.
        if (opening.isAmount() && amounts::IsZero(opening.value()) && !(caseDate.isValid() && caseDate < from))
            opening = differences.value(id);
        const Figure add = added.value(id);
        const Figure in = received.value(id);

        // The cells are placed by the enum's numbers, which RunningStockColumns has to follow in
        // its order.
        QStringList row(RsCellCount);
        row[RsKey] = QString::number(id);
        row[RsCaseNo] = q.value(1).toString();
        row[RsParty] = q.value(2).toString();
        row[RsOpening] = amountText(opening);
        row[RsAdded] = amountText(add);
        row[RsDue] = amountText(due.value(id));
        row[RsReceived] = amountText(in);
        // Computed from the unrounded figures, not from the cells: 1000 opening, 500 added and 300
        // received give 1,200.00. The due amount is shown only.
        row[RsClosing] = amountText(opening + add - in);
        rows.append(row);
    }
    return rows;
}

QList<Column> RunningStockColumns()
{
    return {
        {QStringLiteral("ID"), 0, Qt::AlignLeft},
        {QStringLiteral("Case No"), 1000, Qt::AlignLeft},
        {QStringLiteral("Party"), 4500, Qt::AlignLeft},
        {QStringLiteral("Op. Bal."), 1800, Qt::AlignRight},
        {QStringLiteral("Addition"), 1800, Qt::AlignRight},
        {QStringLiteral("Due"), 1800, Qt::AlignRight},
        {QStringLiteral("Received"), 1800, Qt::AlignRight},
        {QStringLiteral("Closing"), 1800, Qt::AlignRight},
    };
}

// The heading goes on every row, so an empty list yields a job without rows.
printing::PrintJob RunningStockPrint(const Rows& rows, const QDate& from, const QDate& to)
{
    printing::PrintJob job;
    job.setEveryRow(QStringLiteral("T17"),
        QStringLiteral("RUNNING STOCK DETAILS FROM ") + dates::text(from) + QStringLiteral(" TO  ") + dates::text(to));
    job.setCompanyBlock(printing::readCompanyBlock());
    for (const QStringList& r : rows) {
        printing::Row& p = job.addRow();
        p.set(QStringLiteral("N1"), r.value(RsKey).toDouble());
        // The enum's value doubles as the field number, from RsCaseNo in T1 to RsClosing in T7. A
        // cell inserted into the enum would shift the printed fields after it.
        for (int c = RsCaseNo; c <= RsClosing; ++c)
            p.set(QStringLiteral("T%1").arg(c), r.value(c));
    }
    return job;
}

} // namespace accountreports
