#include "data/CaseFigureSets.h"

#include "data/BalanceRule.h"
#include "data/CaseFigures.h"
#include "data/FigureSupport.h"
#include "platform/Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>

namespace figures {

namespace {

// The cases of a statement: c(k, f, t), the VoucherID and the two dates of
// each, from one bound JSON array.
const QString kCases = QStringLiteral(
    "WITH c(k, f, t) AS (SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]'), "
    "json_extract(value, '$[2]') FROM json_each(?)) ");

// The same cases read once into a table of their own, for statements that
// look them up per row.
const QString kMaterializedCases = QStringLiteral(
    "WITH c(k, f, t) AS MATERIALIZED (SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]'), "
    "json_extract(value, '$[2]') FROM json_each(?)) ");

// What a case row adds to the case value, with or without the old-case
// difference (the expressions of CaseFigures).
const QString kDifference = QStringLiteral(
    "(CASE DifferenceDC WHEN 'D' THEN DifferenceAmt WHEN 'C' THEN -DifferenceAmt ELSE 0 END)");
QString caseValue(bool withDifference)
{
    return QStringLiteral("CASE TransactionType WHEN 'New Case' THEN AgreedValue WHEN 'Old Case' THEN CaseBalance%1 "
                          "ELSE 0 END")
        .arg(withDifference ? QStringLiteral(" + ") + kDifference : QString());
}
const QString kCaseRow = QStringLiteral("Voucher v ON v.VoucherID = c.k AND v.TransactionType IN ('New Case','Old Case')");
const QString kReceipts = QStringLiteral("Voucher r ON r.CaseID = c.k AND r.TransactionType = 'Installment Receipt'");
const QString kInstallments = QStringLiteral(
    "Installments i ON i.VoucherID = c.k AND i.TransactionType IN ('New Case','Old Case')");

QString json(const CasePeriods& cases)
{
    QJsonArray a;
    for (auto it = cases.cbegin(); it != cases.cend(); ++it)
        a.append(QJsonArray{double(it.key()), sqlDate(it->from), sqlDate(it->to)});
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

CasePeriods periodsOf(const CaseDates& cases)
{
    CasePeriods p;
    p.reserve(cases.size());
    for (auto it = cases.cbegin(); it != cases.cend(); ++it)
        p.insert(it.key(), {*it, *it});
    return p;
}

CasePeriods periodsOf(const QList<qint64>& cases)
{
    CasePeriods p;
    p.reserve(cases.size());
    for (qint64 k : cases)
        p.insert(k, {});
    return p;
}

// How many rows a figure adds up per case: a few (the case row, its
// refunds and closures) or many (its installments and receipts).
enum class Rows { Few, Many };

// The expression summed over the rows that "FROM c CROSS JOIN <join>"
// selects, per case, with the Null rule of sumRows: 0 when no row matches,
// Null when the expression is Null in any row. Every case of the set gets
// its figure. Few rows are grouped by case; many rows are summed by one
// subquery per case over "<table> <alias> WHERE <condition>" of the join
// ("<table> <alias> ON <condition>"), which reads the case's rows straight
// from an index where grouping would sort all of them first.
CaseFigures sumBy(const CasePeriods& cases, const QString& casesJson, const QString& expression, const QString& join,
    Rows rows = Rows::Few)
{
    CaseFigures out;
    out.reserve(cases.size());
    for (auto it = cases.cbegin(); it != cases.cend(); ++it)
        out.insert(it.key(), 0.0);
    if (cases.isEmpty())
        return out;
    if (rows == Rows::Many) {
        const qsizetype on = join.indexOf(QLatin1String(" ON "));
        QSqlQuery q = db::exec(db::CompanyDatabase,
            kMaterializedCases
                + QStringLiteral("SELECT c.k, (SELECT CASE WHEN COUNT(*) = 0 THEN 0.0 WHEN COUNT(%1) < COUNT(*) "
                                 "THEN NULL ELSE TOTAL(%1) END FROM %2 WHERE %3) FROM c")
                      .arg(expression, join.left(on), join.mid(on + 4)),
            {casesJson});
        while (q.next()) {
            const QVariant v = q.value(1);
            out.insert(q.value(0).toLongLong(), v.isNull() ? Figure::null() : Figure(v.toDouble()));
        }
        return out;
    }
    QSqlQuery q = db::exec(db::CompanyDatabase,
        kCases
            + QStringLiteral("SELECT c.k, COUNT(*), COUNT(%1), TOTAL(%1) FROM c CROSS JOIN %2 GROUP BY c.k")
                  .arg(expression, join),
        {casesJson});
    while (q.next()) {
        const qint64 n = q.value(1).toLongLong();
        Figure f = 0.0;
        if (n > 0)
            f = q.value(2).toLongLong() < n ? Figure::null() : Figure(q.value(3).toDouble());
        out.insert(q.value(0).toLongLong(), f);
    }
    return out;
}

// a op b case by case.
template <class Op>
CaseFigures combine(const CaseFigures& a, const CaseFigures& b, Op op)
{
    CaseFigures out;
    out.reserve(a.size());
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        out.insert(it.key(), op(*it, b.value(it.key(), 0.0)));
    return out;
}

CaseFigures minus(const CaseFigures& a, const CaseFigures& b)
{
    return combine(a, b, [](const Figure& x, const Figure& y) { return x - y; });
}

CaseFigures plus(const CaseFigures& a, const CaseFigures& b)
{
    return combine(a, b, [](const Figure& x, const Figure& y) { return x + y; });
}

CaseFigures caseBalance(const CasePeriods& cases, const QString& comparison, bool withDifference)
{
    const QString j = json(cases);
    const QString dated = comparison.isEmpty() ? QString() : QStringLiteral(" AND v.Date %1 c.f").arg(comparison);
    const QString receiptsDated
        = comparison.isEmpty() ? QString() : QStringLiteral(" AND r.Date %1 c.f").arg(comparison);
    return minus(sumBy(cases, j, caseValue(withDifference), kCaseRow + dated),
        sumBy(cases, j, QStringLiteral("r.TotalAmount"), kReceipts + receiptsDated, Rows::Many));
}

CaseFigures contingencyBalance(const CaseDates& dates, const QString& comparison)
{
    const CasePeriods cases = periodsOf(dates);
    const QString j = json(cases);
    const CaseFigures deposit = sumBy(cases, j, QStringLiteral("v.ContingencyDeposit"), kCaseRow);
    const CaseFigures refunded = sumBy(cases, j, QStringLiteral("x.TotalAmount"),
        QStringLiteral("Voucher x ON x.CaseID = c.k AND x.TransactionType IN ('Refund') "
                       "AND x.ProcessName = 'Contingency' AND x.Date %1 c.f")
            .arg(comparison));
    const CaseFigures atClosure = sumBy(cases, j, QStringLiteral("x.FormIssuableAmount"),
        QStringLiteral("Voucher x ON x.CaseID = c.k AND x.TransactionType IN ('Close Case') "
                       "AND x.ItemName = 'Y' AND x.Date %1 c.f")
            .arg(comparison));
    return minus(deposit, plus(refunded, atClosure));
}

CaseFigures formReceivable(const CasePeriods& cases, bool inPeriod)
{
    const QString j = json(cases);
    const QString period = inPeriod ? QStringLiteral(" AND x.Date BETWEEN c.f AND c.t") : QString();
    return plus(sumBy(cases, j, QStringLiteral("x.TotalAmount"),
                    QStringLiteral("Voucher x ON x.CaseID = c.k AND x.TransactionType IN ('Refund') "
                                   "AND x.ProcessName IN ('Rebate')")
                        + period),
        sumBy(cases, j, QStringLiteral("x.FormReceivableAmount"),
            QStringLiteral("Voucher x ON x.CaseID = c.k AND x.TransactionType IN ('Close Case') AND x.UnitName = 'Y'")
                + period));
}

CaseFigures hirerBalance(const CaseDates& dates, Range range)
{
    CaseFigures out;
    if (dates.isEmpty())
        return out;
    // Many cases share a hirer and most share the date: each balance is
    // worked out once per hirer and date, then given to every case of it.
    struct Hirer {
        qint64 account = 0;
        QDate date;
    };
    QHash<qint64, Hirer> hirers;
    hirers.reserve(dates.size());
    QHash<QPair<qint64, QDate>, int> pairs;
    QJsonArray asked;
    {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            kCases + QStringLiteral("SELECT c.k, v.AccountID FROM c CROSS JOIN Voucher v ON v.VoucherID = c.k"),
            {json(periodsOf(dates))});
        while (q.next()) {
            const qint64 k = q.value(0).toLongLong();
            const QVariant account = q.value(1);
            // Only a whole number can name an Account row.
            if (account.typeId() != QMetaType::LongLong) {
                out.insert(k, Figure::empty());
                continue;
            }
            const Hirer h{account.toLongLong(), dates.value(k)};
            hirers.insert(k, h);
            const QPair<qint64, QDate> key(h.account, h.date);
            if (!pairs.contains(key)) {
                pairs.insert(key, int(pairs.size()));
                asked.append(QJsonArray{double(h.account), sqlDate(h.date), double(pairs.size() - 1)});
            }
        }
    }
    QList<Figure> found(pairs.size(), Figure::empty());
    if (!asked.isEmpty()) {
        // Here c.k is the hirer's AccountID, c.f the date and c.t the
        // pair's position.
        QSqlQuery q = db::exec(db::CompanyDatabase,
            kCases
                + QStringLiteral("SELECT c.t, %1 FROM c CROSS JOIN Account a ON a.AccountID = c.k")
                      .arg(balanceColumnsAt(range, QStringLiteral("c.f"))),
            {QString::fromUtf8(QJsonDocument(asked).toJson(QJsonDocument::Compact))});
        while (q.next()) {
            Figure f = Figure::empty();
            try {
                f = balanceRule(q.value(1), q.value(2), q.value(3), q.value(4));
            } catch (const std::exception&) {
                f = Figure::empty();
            }
            const int at = q.value(0).toInt();
            if (at >= 0 && at < found.size())
                found[at] = f;
        }
    }
    for (auto it = hirers.cbegin(); it != hirers.cend(); ++it)
        out.insert(it.key(), found.at(pairs.value({it->account, it->date})));
    return out;
}

} // namespace

QList<qint64> EveryCase()
{
    QList<qint64> out;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType IN ('New Case','Old Case')"));
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

QString KeysJson(const QList<qint64>& keys)
{
    QJsonArray a;
    for (qint64 k : keys)
        a.append(double(k));
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

CaseDates OnDate(const QList<qint64>& cases, const QDate& date)
{
    CaseDates d;
    d.reserve(cases.size());
    for (qint64 k : cases)
        d.insert(k, date);
    return d;
}

CasePeriods OverPeriod(const QList<qint64>& cases, const QDate& from, const QDate& to)
{
    CasePeriods p;
    p.reserve(cases.size());
    for (qint64 k : cases)
        p.insert(k, {from, to});
    return p;
}

CaseFigures CaseBalanceSet(const QList<qint64>& cases)
{
    return caseBalance(periodsOf(cases), {}, false);
}

CaseFigures CaseBalanceBeforeSet(const CaseDates& cases)
{
    return caseBalance(periodsOf(cases), QStringLiteral("<"), true);
}

CaseFigures CaseBalanceAsOnSet(const CaseDates& cases)
{
    return caseBalance(periodsOf(cases), QStringLiteral("<="), false);
}

CaseFigures CaseOverdueBeforeSet(const CaseDates& dates)
{
    const CasePeriods cases = periodsOf(dates);
    const QString j = json(cases);
    const CaseFigures dues = plus(
        sumBy(cases, j, QStringLiteral("i.InstallmentAmt"), kInstallments + QStringLiteral(" AND i.InstallmentDate < c.f"),
            Rows::Many),
        sumBy(cases, j, kDifference,
            QStringLiteral("Voucher v ON v.VoucherID = c.k AND v.TransactionType = 'Old Case'")));
    return minus(dues,
        sumBy(cases, j, QStringLiteral("r.TotalAmount"), kReceipts + QStringLiteral(" AND r.Date < c.f"), Rows::Many));
}

CaseFigures ContingencyBalanceBeforeSet(const CaseDates& cases)
{
    return contingencyBalance(cases, QStringLiteral("<"));
}

CaseFigures ContingencyBalanceAsOnSet(const CaseDates& cases)
{
    return contingencyBalance(cases, QStringLiteral("<="));
}

CaseFigures InstallmentsDueBetweenSet(const CasePeriods& cases)
{
    return sumBy(cases, json(cases), QStringLiteral("i.InstallmentAmt"),
        kInstallments + QStringLiteral(" AND i.InstallmentDate BETWEEN c.f AND c.t"), Rows::Many);
}

CaseFigures InstallmentReceiptsBetweenSet(const CasePeriods& cases)
{
    return sumBy(cases, json(cases), QStringLiteral("r.TotalAmount"),
        kReceipts + QStringLiteral(" AND r.Date BETWEEN c.f AND c.t"), Rows::Many);
}

CaseFigures HireChargesOpenedBetweenSet(const CasePeriods& cases)
{
    const QString j = json(cases);
    // A new case counts its hire charges, an old case those stored on its
    // installments (of any type).
    return plus(sumBy(cases, j, QStringLiteral("v.HireCharges"),
                    QStringLiteral("Voucher v ON v.VoucherID = c.k AND v.TransactionType IN ('New Case') "
                                   "AND v.Date BETWEEN c.f AND c.t")),
        sumBy(cases, j, QStringLiteral("i.HireChargesAmt"),
            QStringLiteral("Installments i ON i.VoucherID = (SELECT v.VoucherID FROM Voucher v "
                           "WHERE v.VoucherID = c.k AND v.TransactionType IN ('Old Case') "
                           "AND v.Date BETWEEN c.f AND c.t)"),
            Rows::Many));
}

CaseFigures HireChargesDueBetweenSet(const CasePeriods& cases)
{
    return sumBy(cases, json(cases), QStringLiteral("i.HireChargesAmt"),
        kInstallments + QStringLiteral(" AND i.InstallmentDate BETWEEN c.f AND c.t"), Rows::Many);
}

CaseFigures UnearnedHireChargesAfterSet(const CaseDates& dates)
{
    const CasePeriods cases = periodsOf(dates);
    return sumBy(cases, json(cases), QStringLiteral("i.HireChargesAmt"),
        kInstallments + QStringLiteral(" AND i.InstallmentDate > c.f"), Rows::Many);
}

CaseFigures FormReceivableBetweenSet(const CasePeriods& cases)
{
    return formReceivable(cases, true);
}

CaseFigures FormReceivableSet(const QList<qint64>& cases)
{
    return formReceivable(periodsOf(cases), false);
}

QHash<qint64, QDate> CaseCloseDates(const QList<qint64>& cases)
{
    QHash<qint64, QDate> out;
    if (cases.isEmpty())
        return out;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        kCases
            + QStringLiteral("SELECT x.CaseID, x.Date FROM Voucher x WHERE x.TransactionType IN ('Close Case') "
                             "AND x.CaseID IN (SELECT k FROM c) ORDER BY x.rowid"),
        {json(periodsOf(cases))});
    while (q.next()) {
        const qint64 k = q.value(0).toLongLong();
        if (out.contains(k))
            continue;
        const QDate d = dateFromSql(q.value(1));
        out.insert(k, d.isValid() ? d : ZeroDate());
    }
    return out;
}

CaseFigures HirerBalanceBeforeSet(const CaseDates& cases)
{
    return hirerBalance(cases, Range::Before);
}

CaseFigures HirerBalanceAsOnSet(const CaseDates& cases)
{
    return hirerBalance(cases, Range::UpTo);
}

} // namespace figures
