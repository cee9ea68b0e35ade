#include "data/CaseFigureSets.h"

#include "data/BalanceRule.h"
#include "data/CaseFigures.h"
#include "data/FigureSupport.h"
#include "data/SchemaUpgrade.h"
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
// difference (the expression of the single figures).
QString caseValue(bool withDifference)
{
    return CaseValueSql(QStringLiteral("v"), withDifference);
}
const QString kCaseRow = QStringLiteral("Voucher v ON v.VoucherID = c.k AND v.TransactionType IN ('New Case','Old Case')");
const QString kReceipts = QStringLiteral("Voucher r ON r.CaseID = c.k AND r.TransactionType = 'Installment Receipt'");
const QString kInstallments = QStringLiteral(
    "Installments i ON i.VoucherID = c.k AND i.TransactionType IN ('New Case','Old Case')");

QString json(const CasePeriods& cases)
{
    // Written out as it goes: a whole number and two texts of digits and
    // dashes need no escaping, and the few dates of a set are each made
    // into text once.
    QString out;
    out.reserve(2 + cases.size() * 34);
    out += QLatin1Char('[');
    QDate dates[2];
    QString texts[2] = {sqlDate(dates[0]), sqlDate(dates[1])};
    const auto text = [&](int at, const QDate& d) -> const QString& {
        if (d != dates[at]) {
            dates[at] = d;
            texts[at] = sqlDate(d);
        }
        return texts[at];
    };
    for (auto it = cases.cbegin(); it != cases.cend(); ++it) {
        if (it != cases.cbegin())
            out += QLatin1Char(',');
        out += QLatin1Char('[');
        out += QString::number(it.key());
        out += QLatin1String(",\"");
        out += text(0, it->from);
        out += QLatin1String("\",\"");
        out += text(1, it->to);
        out += QLatin1String("\"]");
    }
    out += QLatin1Char(']');
    return out;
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

// Every case of the set with the figure 0.
CaseFigures zeroFor(const CasePeriods& cases)
{
    CaseFigures out;
    out.reserve(cases.size());
    for (auto it = cases.cbegin(); it != cases.cend(); ++it)
        out.insert(it.key(), 0.0);
    return out;
}

// The sum of one case's many rows, as a subquery over "<table> <alias>
// WHERE <condition>" of the join ("<table> <alias> ON <condition>") and the
// extra condition, with the Null rule.
QString manyRowsSum(const QString& expression, const QString& join, const QString& extra = {})
{
    const qsizetype on = join.indexOf(QLatin1String(" ON "));
    return QStringLiteral("(SELECT CASE WHEN COUNT(*) = 0 THEN 0.0 WHEN COUNT(%1) < COUNT(*) THEN NULL "
                          "ELSE IFNULL(paise_total(%1), 0.0) END FROM %2 WHERE %3%4)")
        .arg(expression, join.left(on), join.mid(on + 4),
            extra.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(extra));
}

Figure manyRowsFigure(const QVariant& v)
{
    return v.isNull() ? Figure::null() : Figure(v.toDouble());
}

// The figure of the columns COUNT(*), COUNT(expression), paise_total(expression)
// from the first.
Figure fewRowsFigure(const QSqlQuery& q, int first)
{
    const qint64 n = q.value(first).toLongLong();
    if (n == 0)
        return 0.0;
    return q.value(first + 1).toLongLong() < n ? Figure::null() : Figure(q.value(first + 2).toDouble());
}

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
    CaseFigures out = zeroFor(cases);
    if (cases.isEmpty())
        return out;
    if (rows == Rows::Many) {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            kMaterializedCases + QStringLiteral("SELECT c.k, %1 FROM c").arg(manyRowsSum(expression, join)),
            {casesJson});
        while (q.next())
            out.insert(q.value(0).toLongLong(), manyRowsFigure(q.value(1)));
        return out;
    }
    QSqlQuery q = db::exec(db::CompanyDatabase,
        kCases
            + QStringLiteral("SELECT c.k, COUNT(*), COUNT(%1), IFNULL(paise_total(%1), 0.0) FROM c CROSS JOIN %2 GROUP BY c.k")
                  .arg(expression, join),
        {casesJson});
    while (q.next())
        out.insert(q.value(0).toLongLong(), fewRowsFigure(q, 1));
    return out;
}

// Two figures of each case in one read of its rows: the rows that "FROM c
// CROSS JOIN <join>" selects, summed as sumBy sums them, once over the rows
// where condition A holds (expression A) and once where B holds (expression
// B). Few rows are grouped by case with the conditions inside the sums; many
// rows are summed by two subqueries per case over the same index range.
struct TwoFigures {
    CaseFigures a, b;
};
TwoFigures sumByTwo(const CasePeriods& cases, const QString& casesJson, const QString& expressionA,
    const QString& conditionA, const QString& expressionB, const QString& conditionB, const QString& join,
    Rows rows = Rows::Few)
{
    TwoFigures out{zeroFor(cases), zeroFor(cases)};
    if (cases.isEmpty())
        return out;
    if (rows == Rows::Many) {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            kMaterializedCases
                + QStringLiteral("SELECT c.k, %1, %2 FROM c")
                      .arg(manyRowsSum(expressionA, join, conditionA), manyRowsSum(expressionB, join, conditionB)),
            {casesJson});
        while (q.next()) {
            const qint64 k = q.value(0).toLongLong();
            out.a.insert(k, manyRowsFigure(q.value(1)));
            out.b.insert(k, manyRowsFigure(q.value(2)));
        }
        return out;
    }
    const QString sums = QStringLiteral("COUNT(CASE WHEN %1 THEN 1 END), COUNT(CASE WHEN %1 THEN %2 END), "
                                        "IFNULL(paise_total(CASE WHEN %1 THEN %2 END), 0.0)");
    QSqlQuery q = db::exec(db::CompanyDatabase,
        kCases
            + QStringLiteral("SELECT c.k, %1, %2 FROM c CROSS JOIN %3 GROUP BY c.k")
                  .arg(sums.arg(conditionA, expressionA), sums.arg(conditionB, expressionB), join),
        {casesJson});
    while (q.next()) {
        const qint64 k = q.value(0).toLongLong();
        out.a.insert(k, fewRowsFigure(q, 1));
        out.b.insert(k, fewRowsFigure(q, 4));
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

CaseFigures caseBalance(const CasePeriods& cases)
{
    const QString j = json(cases);
    return minus(sumBy(cases, j, caseValue(false), kCaseRow),
        sumBy(cases, j, QStringLiteral("r.TotalAmount"), kReceipts, Rows::Many));
}

// The case balance before each case's from-date (with the old-case
// difference) and as on its to-date.
CaseFigurePair caseBalances(const CasePeriods& cases)
{
    const QString j = json(cases);
    const TwoFigures values = sumByTwo(cases, j, caseValue(true), QStringLiteral("v.Date < c.f"), caseValue(false),
        QStringLiteral("v.Date <= c.t"), kCaseRow);
    const TwoFigures receipts = sumByTwo(cases, j, QStringLiteral("r.TotalAmount"), QStringLiteral("r.Date < c.f"),
        QStringLiteral("r.TotalAmount"), QStringLiteral("r.Date <= c.t"), kReceipts, Rows::Many);
    return {minus(values.a, receipts.a), minus(values.b, receipts.b)};
}

// The contingency balance before each case's from-date and as on its
// to-date: the deposit the books hold read once, the refunds and closures
// once for both.
CaseFigurePair contingencyBalances(const CasePeriods& cases)
{
    const QString j = json(cases);
    const CaseFigures deposit = sumBy(cases, j, DepositHeldSql(QStringLiteral("v")), kCaseRow);
    const QString before = QStringLiteral("x.Date < c.f"), asOn = QStringLiteral("x.Date <= c.t");
    const QString refund = QStringLiteral("x.TotalAmount"), issued = QStringLiteral("x.FormIssuableAmount");
    const TwoFigures refunded = sumByTwo(cases, j, refund, before, refund, asOn,
        QStringLiteral("Voucher x ON x.CaseID = c.k AND x.TransactionType IN ('Refund') "
                       "AND x.ProcessName = 'Contingency'"));
    const TwoFigures atClosure = sumByTwo(cases, j, issued, before, issued, asOn,
        QStringLiteral("Voucher x ON x.CaseID = c.k AND x.TransactionType IN ('Close Case') AND x.ItemName = 'Y'"));
    return {minus(deposit, plus(refunded.a, atClosure.a)), minus(deposit, plus(refunded.b, atClosure.b))};
}

// The rebate refunds and the amounts receivable at closure, read in one
// pass over the cases' refund and closure vouchers.
CaseFigures formReceivable(const CasePeriods& cases, bool inPeriod)
{
    const QString period = inPeriod ? QStringLiteral(" AND x.Date BETWEEN c.f AND c.t") : QString();
    const TwoFigures parts = sumByTwo(cases, json(cases), QStringLiteral("x.TotalAmount"),
        QStringLiteral("x.TransactionType IN ('Refund') AND x.ProcessName IN ('Rebate')") + period,
        QStringLiteral("x.FormReceivableAmount"),
        QStringLiteral("x.TransactionType IN ('Close Case') AND x.UnitName = 'Y'") + period,
        QStringLiteral("Voucher x ON x.CaseID = c.k AND x.TransactionType IN ('Refund', 'Close Case')"));
    return plus(parts.a, parts.b);
}

// The balance of each case's hirer (the AccountID of the case row) before
// the case's from-date and as on its to-date, those asked for.
CaseFigurePair hirerBalances(const CasePeriods& cases, bool before, bool asOn)
{
    CaseFigurePair out;
    if (cases.isEmpty())
        return out;
    // Many cases share a hirer and most share the dates: each balance is
    // worked out once per hirer and dates, then given to every case of it.
    struct Hirer {
        qint64 account = 0;
        QDate from, to;
    };
    using Key = QPair<qint64, QPair<QDate, QDate>>;
    QHash<qint64, Hirer> hirers;
    hirers.reserve(cases.size());
    QHash<Key, int> asked;
    QJsonArray askedJson;
    {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            kCases + QStringLiteral("SELECT c.k, v.AccountID FROM c CROSS JOIN Voucher v ON v.VoucherID = c.k"),
            {json(cases)});
        while (q.next()) {
            const qint64 k = q.value(0).toLongLong();
            const QVariant account = q.value(1);
            // Only a whole number can name an Account row.
            if (account.typeId() != QMetaType::LongLong) {
                if (before)
                    out.before.insert(k, Figure::empty());
                if (asOn)
                    out.asOn.insert(k, Figure::empty());
                continue;
            }
            const CasePeriod p = cases.value(k);
            const Hirer h{account.toLongLong(), p.from, p.to};
            hirers.insert(k, h);
            const Key key(h.account, {h.from, h.to});
            if (!asked.contains(key)) {
                asked.insert(key, int(asked.size()));
                askedJson.append(
                    QJsonArray{double(h.account), sqlDate(h.from), sqlDate(h.to), double(asked.size() - 1)});
            }
        }
    }
    QList<Figure> foundBefore(asked.size(), Figure::empty()), foundAsOn(asked.size(), Figure::empty());
    if (!askedJson.isEmpty()) {
        // Here c.k is the hirer's AccountID, c.f and c.t the dates and c.n
        // the position of the three.
        QStringList columns;
        if (before)
            columns << balanceColumnsAt(Range::Before, QStringLiteral("c.f"));
        if (asOn)
            columns << balanceColumnsAt(Range::UpTo, QStringLiteral("c.t"));
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("WITH c(k, f, t, n) AS (SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]'), "
                           "json_extract(value, '$[2]'), json_extract(value, '$[3]') FROM json_each(?)) "
                           "SELECT c.n, %1 FROM c CROSS JOIN Account a ON a.AccountID = c.k")
                .arg(columns.join(QStringLiteral(", "))),
            {QString::fromUtf8(QJsonDocument(askedJson).toJson(QJsonDocument::Compact))});
        const auto balanceAt = [&q](int first) {
            try {
                return balanceRule(q.value(first), q.value(first + 1), q.value(first + 2), q.value(first + 3));
            } catch (const std::exception&) {
                return Figure::empty();
            }
        };
        while (q.next()) {
            const int at = q.value(0).toInt();
            if (at < 0 || at >= asked.size())
                continue;
            int column = 1;
            if (before) {
                foundBefore[at] = balanceAt(column);
                column += 4;
            }
            if (asOn)
                foundAsOn[at] = balanceAt(column);
        }
    }
    for (auto it = hirers.cbegin(); it != hirers.cend(); ++it) {
        const int at = asked.value(Key(it->account, {it->from, it->to}));
        if (before)
            out.before.insert(it.key(), foundBefore.at(at));
        if (asOn)
            out.asOn.insert(it.key(), foundAsOn.at(at));
    }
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
    QString out;
    out.reserve(2 + keys.size() * 8);
    out += QLatin1Char('[');
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += QString::number(keys.at(i));
    }
    out += QLatin1Char(']');
    return out;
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
    return caseBalance(periodsOf(cases));
}

CaseFigures CaseBalanceBeforeSet(const CaseDates& cases)
{
    return caseBalances(periodsOf(cases)).before;
}

CaseFigures CaseBalanceAsOnSet(const CaseDates& cases)
{
    return caseBalances(periodsOf(cases)).asOn;
}

CaseFigurePair CaseBalanceBeforeAndAsOnSet(const CasePeriods& cases)
{
    return caseBalances(cases);
}

CaseFigures CaseOverdueBeforeSet(const CaseDates& dates)
{
    const CasePeriods cases = periodsOf(dates);
    const QString j = json(cases);
    const CaseFigures dues = plus(
        sumBy(cases, j, QStringLiteral("i.InstallmentAmt"), kInstallments + QStringLiteral(" AND i.InstallmentDate < c.f"),
            Rows::Many),
        sumBy(cases, j, schemaupgrade::OldCaseDifferenceOfDuesSql(QStringLiteral("v")),
            QStringLiteral("Voucher v ON v.VoucherID = c.k AND v.TransactionType = 'Old Case'")));
    return minus(dues,
        sumBy(cases, j, QStringLiteral("r.TotalAmount"), kReceipts + QStringLiteral(" AND r.Date < c.f"), Rows::Many));
}

CaseFigures ContingencyBalanceBeforeSet(const CaseDates& cases)
{
    return contingencyBalances(periodsOf(cases)).before;
}

CaseFigures ContingencyBalanceAsOnSet(const CaseDates& cases)
{
    return contingencyBalances(periodsOf(cases)).asOn;
}

CaseFigurePair ContingencyBalanceBeforeAndAsOnSet(const CasePeriods& cases)
{
    return contingencyBalances(cases);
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
    return hirerBalances(periodsOf(cases), true, false).before;
}

CaseFigures HirerBalanceAsOnSet(const CaseDates& cases)
{
    return hirerBalances(periodsOf(cases), false, true).asOn;
}

CaseFigurePair HirerBalanceBeforeAndAsOnSet(const CasePeriods& cases)
{
    return hirerBalances(cases, true, true);
}

} // namespace figures
