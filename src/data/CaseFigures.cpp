#include "data/CaseFigures.h"

#include "data/FigureSupport.h"
#include "data/InstallmentSets.h"
#include "data/SchemaUpgrade.h"
#include "platform/Database.h"

#include <QSqlQuery>

#include <algorithm>
#include <cstdlib>

using figures::Box;
using figures::sqlDate;
using figures::sumRows;
using figures::trapped;

namespace {

const QString kCaseValue = figures::CaseValueSql(QStringLiteral("v"));
// The old-case difference of a row: added for 'D', subtracted for 'C'.
const QString kDifference = QStringLiteral(
    "(CASE DifferenceDC WHEN 'D' THEN DifferenceAmt WHEN 'C' THEN -DifferenceAmt ELSE 0 END)");
const QString kCaseRows =
    QStringLiteral("FROM Voucher v WHERE TransactionType IN ('New Case','Old Case') AND VoucherID = ?");
const QString kReceipts = QStringLiteral("FROM Voucher WHERE TransactionType = 'Installment Receipt' AND CaseID = ?");

Figure receipts(qint64 caseId, const QString& condition = {}, const QVariantList& more = {})
{
    return sumRows(QStringLiteral("TotalAmount"), kReceipts + condition, QVariantList{caseId} + more);
}

Figure contingencyBalance(qint64 caseId, const QString& comparison, const QDate& date)
{
    return trapped(Box::Standard, [&]() -> Figure {
        const Figure deposit = sumRows(figures::DepositHeldSql(QStringLiteral("v")), kCaseRows, {caseId});
        Figure refunded = sumRows(QStringLiteral("TotalAmount"),
            QStringLiteral("FROM Voucher WHERE TransactionType IN ('Refund') AND CaseID = ? "
                           "AND ProcessName = 'Contingency' AND Date ")
                + comparison + QStringLiteral(" ?"),
            {caseId, sqlDate(date)});
        refunded += sumRows(QStringLiteral("FormIssuableAmount"),
            QStringLiteral("FROM Voucher WHERE TransactionType IN ('Close Case') AND CaseID = ? "
                           "AND ItemName = 'Y' AND Date ")
                + comparison + QStringLiteral(" ?"),
            {caseId, sqlDate(date)});
        return deposit - refunded;
    });
}

Figure formReceivable(qint64 caseId, const QString& period, const QVariantList& bounds)
{
    return trapped(Box::Standard, [&]() -> Figure {
        Figure total = sumRows(QStringLiteral("TotalAmount"),
            QStringLiteral("FROM Voucher WHERE TransactionType IN ('Refund') AND ProcessName IN ('Rebate') "
                           "AND CaseID = ?")
                + period,
            QVariantList{caseId} + bounds);
        total += sumRows(QStringLiteral("FormReceivableAmount"),
            QStringLiteral("FROM Voucher WHERE TransactionType IN ('Close Case') AND UnitName = 'Y' AND CaseID = ?")
                + period,
            QVariantList{caseId} + bounds);
        return total;
    });
}

} // namespace

QDate ZeroDate()
{
    return QDate(1899, 12, 30);
}

Figure GetCaseBalance(qint64 caseId)
{
    return trapped(Box::Standard, [&] { return sumRows(kCaseValue, kCaseRows, {caseId}) - receipts(caseId); });
}

Figure GetCaseBalanceBefore(qint64 caseId, const QDate& date)
{
    return trapped(Box::Standard, [&] {
        const QString valueWithDifference = figures::CaseValueSql(QStringLiteral("v"), true);
        const Figure value = sumRows(valueWithDifference, kCaseRows + QStringLiteral(" AND Date < ?"),
            {caseId, sqlDate(date)});
        return value - receipts(caseId, QStringLiteral(" AND Date < ?"), {sqlDate(date)});
    });
}

Figure GetCaseBalanceAsOn(qint64 caseId, const QDate& date)
{
    return trapped(Box::Standard, [&] {
        const Figure value = sumRows(kCaseValue, kCaseRows + QStringLiteral(" AND Date <= ?"), {caseId, sqlDate(date)});
        return value - receipts(caseId, QStringLiteral(" AND Date <= ?"), {sqlDate(date)});
    });
}

Figure GetCaseValueOffLedgerAsOn(qint64 caseId, const QDate& date)
{
    return trapped(Box::Standard, [&] {
        // Like the case value, counted once the case is opened.
        const QVariantList opened{caseId, caseId, sqlDate(date)};
        const QString openedBy = QStringLiteral(
            " AND EXISTS (SELECT 1 FROM Voucher c WHERE c.VoucherID = ? AND c.Date <= ? "
            "AND c.TransactionType IN ('New Case','Old Case'))");
        // The case's "Hire Charges", which its receipts book at most (the
        // schedule's rows may add up to a few paise more). Those of a running
        // case taken over are inside its party's opening balance already,
        // but for the part its balance is short of its installments by.
        Figure hireCharges = sumRows(QStringLiteral("IFNULL(HireCharges, 0)"),
            QStringLiteral("FROM Voucher WHERE TransactionType = 'New Case' AND VoucherID = ?") + openedBy, opened);
        hireCharges += sumRows(schemaupgrade::OldCaseHireChargesToBookSql(),
            QStringLiteral("FROM Voucher v WHERE v.TransactionType = 'Old Case' AND v.VoucherID = ? AND v.Date <= ?"),
            {caseId, sqlDate(date)});
        const Figure booked = sumRows(QStringLiteral("IFNULL(TotalAmount, 0)"),
            QStringLiteral("FROM Voucher WHERE TransactionType = 'HP Charges' AND CaseID = ? AND Date <= ?"),
            {caseId, sqlDate(date)});
        return hireCharges - booked;
    });
}

Figure GetCaseDifferenceLessReceiptsBefore(qint64 caseId, const QDate& date)
{
    return trapped(Box::Standard, [&] {
        const Figure difference = sumRows(kDifference,
            QStringLiteral("FROM Voucher WHERE TransactionType IN ('Old Case') AND VoucherID = ?"), {caseId});
        return difference - receipts(caseId, QStringLiteral(" AND Date < ?"), {sqlDate(date)});
    });
}

Figure GetCaseOverdueBefore(qint64 caseId, const QDate& date)
{
    return trapped(Box::Standard, [&] {
        Figure dues = sumRows(QStringLiteral("InstallmentAmt"),
            QStringLiteral("FROM Installments WHERE TransactionType IN ('New Case','Old Case') AND VoucherID = ? "
                           "AND InstallmentDate < ?"),
            {caseId, sqlDate(date)});
        dues += sumRows(schemaupgrade::OldCaseDifferenceOfDuesSql(QStringLiteral("Voucher")),
            QStringLiteral("FROM Voucher WHERE TransactionType = 'Old Case' AND VoucherID = ?"), {caseId});
        return dues - receipts(caseId, QStringLiteral(" AND Date < ?"), {sqlDate(date)});
    });
}

Figure GetCaseValueOpenedBetween(qint64 caseId, const QDate& from, const QDate& to)
{
    return trapped(Box::Standard, [&] {
        return sumRows(kCaseValue, kCaseRows + QStringLiteral(" AND Date BETWEEN ? AND ?"),
            {caseId, sqlDate(from), sqlDate(to)});
    });
}

Figure GetHireChargesOpenedBetween(qint64 caseId, const QDate& from, const QDate& to)
{
    return trapped(Box::Standard, [&] {
        Figure total = sumRows(QStringLiteral("HireCharges"),
            QStringLiteral("FROM Voucher WHERE TransactionType IN ('New Case') AND Date BETWEEN ? AND ? "
                           "AND VoucherID = ?"),
            {sqlDate(from), sqlDate(to), caseId});
        // An old case counts the hire charges stored on its installments.
        QSqlQuery old = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType IN ('Old Case') "
                           "AND Date BETWEEN ? AND ? AND VoucherID = ?"),
            {sqlDate(from), sqlDate(to), caseId});
        while (old.next())
            total += sumRows(QStringLiteral("HireChargesAmt"), QStringLiteral("FROM Installments WHERE VoucherID = ?"),
                {caseId});
        return total;
    });
}

Figure GetInstallmentsDueBetween(qint64 caseId, const QDate& from, const QDate& to)
{
    return trapped(Box::Standard, [&] {
        return sumRows(QStringLiteral("InstallmentAmt"),
            QStringLiteral("FROM Installments WHERE TransactionType IN ('New Case','Old Case') "
                           "AND InstallmentDate BETWEEN ? AND ? AND VoucherID = ?"),
            {sqlDate(from), sqlDate(to), caseId});
    });
}

Figure GetHireChargesDueBetween(qint64 caseId, const QDate& from, const QDate& to)
{
    return trapped(Box::Standard, [&] {
        return sumRows(QStringLiteral("HireChargesAmt"),
            QStringLiteral("FROM Installments WHERE TransactionType IN ('New Case','Old Case') "
                           "AND InstallmentDate BETWEEN ? AND ? AND VoucherID = ?"),
            {sqlDate(from), sqlDate(to), caseId});
    });
}

Figure GetInstallmentReceiptsBetween(qint64 caseId, const QDate& from, const QDate& to)
{
    return trapped(Box::Standard, [&] {
        return receipts(caseId, QStringLiteral(" AND Date BETWEEN ? AND ?"), {sqlDate(from), sqlDate(to)});
    });
}

Figure GetUnearnedHireChargesAfter(qint64 caseId, const QDate& date)
{
    return trapped(Box::Standard, [&] {
        return sumRows(QStringLiteral("HireChargesAmt"),
            QStringLiteral("FROM Installments WHERE TransactionType IN ('New Case','Old Case') AND VoucherID = ? "
                           "AND InstallmentDate > ?"),
            {caseId, sqlDate(date)});
    });
}

Figure GetCaseHireCharges(qint64 caseId)
{
    return trapped(Box::Standard, [&] { return sumRows(QStringLiteral("HireCharges"), kCaseRows, {caseId}); });
}

Figure GetCaseContingencyDeposit(qint64 caseId)
{
    return trapped(Box::Standard, [&] { return sumRows(QStringLiteral("ContingencyDeposit"), kCaseRows, {caseId}); });
}

Figure GetContingencyBalanceBefore(qint64 caseId, const QDate& date)
{
    return contingencyBalance(caseId, QStringLiteral("<"), date);
}

Figure GetContingencyBalanceAsOn(qint64 caseId, const QDate& date)
{
    return contingencyBalance(caseId, QStringLiteral("<="), date);
}

Figure GetFormReceivableBetween(qint64 caseId, const QDate& from, const QDate& to)
{
    return formReceivable(caseId, QStringLiteral(" AND Date BETWEEN ? AND ?"), {sqlDate(from), sqlDate(to)});
}

Figure GetFormReceivable(qint64 caseId)
{
    return formReceivable(caseId, {}, {});
}

bool IsCaseClosed(qint64 caseId)
{
    try {
        // The same test as the lists that leave closed cases out.
        return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT ") + installmentsets::ClosedSql(QStringLiteral("?")),
            {caseId})
            .toBool();
    } catch (const std::exception& e) {
        figures::showError(e, Box::Standard);
        return false;
    }
}

QDate GetCaseCloseDate(qint64 caseId)
{
    try {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT Date FROM Voucher WHERE TransactionType IN ('Close Case') AND CaseID = ? "
                           "ORDER BY rowid LIMIT 1"),
            {caseId});
        if (!q.next())
            return ZeroDate();
        if (q.value(0).isNull())
            figures::throwInvalidUseOfNull();
        const QDate d = figures::dateFromSql(q.value(0));
        return d.isValid() ? d : ZeroDate();
    } catch (const std::exception& e) {
        figures::showError(e, Box::Standard);
        return ZeroDate();
    }
}

namespace figures {

namespace {

// 'Y' when the case of the row books its hire charges at its receipts: its
// recorded basis, else as its postings show.
QString atReceiptSql(const QString& alias)
{
    return QStringLiteral("IFNULL((SELECT b.AtReceipt FROM CaseHireChargesBasis b WHERE b.VoucherID = %1.VoucherID), "
                          "%2)")
        .arg(alias, schemaupgrade::HireChargesBasisOfEntriesSql(true, alias));
}

// The deposit the books hold for the case, atReceipt being an SQL condition
// on how it books its hire charges. A New Case holds what its own lines
// credit to the Contingency Deposit account (62), read by the account and the
// case's date, which its opening entries carry, but never more than the
// deposit it records: the receipt-based opening entries post none. A running
// case taken over posts nothing: its deposit came with the account's opening
// balance, unless it books its hire charges at receipt, taken over from books
// that posted no deposit either. Null where the recorded deposit is.
QString heldSql(const QString& alias, const QString& atReceipt)
{
    const QString posted = QStringLiteral(
        "(SELECT IFNULL(paise_total(CASE WHEN t.DC = 'C' THEN t.Amount ELSE -t.Amount END), 0.0) FROM Tran t WHERE t.AccountID = 62 "
        "AND t.Date = %1.Date AND t.VoucherID = %1.VoucherID)")
                               .arg(alias);
    return QStringLiteral("(CASE WHEN %1.TransactionType = 'Old Case' THEN (CASE WHEN %1.ContingencyDeposit IS NULL "
                          "THEN NULL WHEN %2 THEN 0 ELSE %1.ContingencyDeposit END) "
                          "ELSE MIN(%1.ContingencyDeposit, %3) END)")
        .arg(alias, atReceipt, posted);
}

} // namespace

QString DepositNotHeldSql(const QString& alias)
{
    // Only where the receipts book the hire charges: otherwise the opening
    // entries debit the hirer with the whole agreed value.
    return QStringLiteral("(CASE WHEN %1 = 'Y' THEN IFNULL(%2.ContingencyDeposit, 0) - IFNULL(%3, 0) ELSE 0 END)")
        .arg(atReceiptSql(alias), alias, heldSql(alias, QStringLiteral("1")));
}

QString AgreedValueHeldSql(const QString& alias)
{
    return QStringLiteral("(%1.AgreedValue - %2)").arg(alias, DepositNotHeldSql(alias));
}

QString CaseValueSql(const QString& alias, bool withDifference)
{
    const QString difference = withDifference
        ? QStringLiteral(" + (CASE %1.DifferenceDC WHEN 'D' THEN %1.DifferenceAmt WHEN 'C' THEN -%1.DifferenceAmt "
                         "ELSE 0 END)")
              .arg(alias)
        : QString();
    return QStringLiteral("(CASE %1.TransactionType WHEN 'New Case' THEN %2 WHEN 'Old Case' THEN %1.CaseBalance%3 "
                          "ELSE 0 END)")
        .arg(alias, AgreedValueHeldSql(alias), difference);
}

QString DepositHeldSql(const QString& alias)
{
    return heldSql(alias, QStringLiteral("%1 = 'Y'").arg(atReceiptSql(alias)));
}

} // namespace figures

bool WithinPlanRounding(qint64 sum, qint64 wanted, qint64 installments)
{
    return 2 * std::llabs(sum - wanted) <= std::max<qint64>(installments, 0);
}

bool PlanRepaysCase(const PlanFigures& f)
{
    // Without installments, or on a row that carries none of the figures
    // (its loan, hire charges and agreed value all left empty), there is no
    // plan to judge against what the hirer is debited with.
    if (f.installments == 0 || (f.loan == 0 && f.hireCharges == 0 && f.agreedValue == 0))
        return true;
    const auto near = [&f](qint64 sum, qint64 wanted) { return WithinPlanRounding(sum, wanted, f.installments); };
    const qint64 repaid = f.total - f.contingency;
    const qint64 loanAndHire = f.loan + f.hireCharges;
    for (const qint64 less : {qint64(0), f.advanceEmi})
        if (near(f.total, loanAndHire - less) || near(repaid, loanAndHire - less) || near(f.total, f.agreedValue - less))
            return true;
    return false;
}
