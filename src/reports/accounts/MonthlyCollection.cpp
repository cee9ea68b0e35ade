/*
 * Builds the month-by-month table of installment receipts, its captions and columns, and its print
 * job. BuildCollection has monthlySums add up the receipts by group, account or case, then walks a
 * separately read list of those keys and looks up the twelve sums of each, so a key without
 * receipts still gets a row. amountRow turns the sums into text, and addTotals reads that text
 * back to make the last row. Captions and rows must be built from the same CollectionYear, because
 * a month is matched to its caption by position alone.
 */
#include "reports/accounts/MonthlyCollection.h"

#include "data/FigureSupport.h"
#include "data/GroupTotals.h"
#include "data/PaiseTotal.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"
#include "platform/ReadTransaction.h"

#include <QHash>
#include <QSqlQuery>

#include <array>

namespace accountreports {

namespace {

// The twelve sums of a row, April first.
using Months = std::array<Figure, 12>;

// The column (0 = April .. 11 = March) of a month of a year, -1 for none.
int monthColumn(int month, int year, const CollectionYear& fy)
{
    // The year is tested along with the month because the query reads whole calendar years. For
    // April 2024 to March 2025, May 2024 gives 5 - 4 = 1 and February 2025 gives 2 + 8 = 10, while
    // February 2024 gives -1.
    if (month >= 4 && month <= 12 && year == fy.start.year())
        return month - 4;
    if (month >= 1 && month <= 3 && year == fy.end.year())
        return month + 8;
    return -1;
}

// The receipts of the year by key column ("a.AccountsGroupID", "v.AccountID"
// or "v.CaseID") and month, in one grouped sum with the Null rule.
QHash<qint64, Months> monthlySums(const QString& keyColumn, const CollectionYear& fy)
{
    QHash<qint64, Months> sums;
    // The smaller year goes first so that BETWEEN still has a valid range when the end year lies
    // before the start year. The bounds are compared as text, hence the padding to four digits.
    const int first = std::min(fy.start.year(), fy.end.year());
    const int last = std::max(fy.start.year(), fy.end.year());
    // COUNT(*) counts the receipts and COUNT(v.TotalAmount) only those with an amount, so the two
    // differ when a Null is among them. The key column goes into the SQL text because a column
    // name cannot be bound; pass only fixed names.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT %1, CAST(substr(v.Date, 6, 2) AS INTEGER), CAST(substr(v.Date, 1, 4) AS INTEGER), "
                       "COUNT(*), COUNT(v.TotalAmount), IFNULL(paise_total(v.TotalAmount), 0.0) "
                       "FROM Voucher v LEFT JOIN Account a ON a.AccountID = v.AccountID "
                       "WHERE v.TransactionType = 'Installment Receipt' AND v.Date BETWEEN ? AND ? "
                       "GROUP BY 1, 2, 3")
            .arg(keyColumn),
        {QStringLiteral("%1-01-01").arg(first, 4, 10, QLatin1Char('0')),
            QStringLiteral("%1-12-31").arg(last, 4, 10, QLatin1Char('0'))});
    while (q.next()) {
        // A Null key would read as 0 and put these receipts under a key that is not theirs.
        if (q.value(0).isNull())
            continue;
        const int column = monthColumn(q.value(1).toInt(), q.value(2).toInt(), fy);
        if (column < 0)
            continue;
        const qint64 rows = q.value(3).toLongLong();
        // With five receipts of which one is Null, the counts are 5 and 4 and the month becomes
        // Null instead of a partial sum. Plain assignment is enough, since the grouping gives one
        // row per key, month and year, and a column stands for just one month of one year.
        sums[q.value(0).toLongLong()][column] =
            q.value(4).toLongLong() < rows ? Figure::null() : Figure(q.value(5).toDouble());
    }
    return sums;
}

QString amountText(const Figure& f)
{
    return f.isNull() ? QString() : rounding::formatPlain(f.value());
}

// The total adds the figures themselves, not their text, and goes through amountText as the months
// do, so a Null total also shows as an empty cell.
QStringList amountRow(const QString& id, const QString& name, const Months& months)
{
    QStringList row{id, name};
    figures::PaiseTotal total;
    for (const Figure& m : months) {
        row << amountText(m);
        total += m;
    }
    row << amountText(total.amount());
    return row;
}

struct ListedGroup {
    qint64 id;
    QString name;
};

QList<ListedGroup> listedGroups(bool withCashAndBank, const QString& search)
{
    const QList<qint64> set = withCashAndBank ? QList<qint64>{11, 12, 16, 17, 28} : QList<qint64>{16, 17};
    QVariantList values = GroupTreeValues(set);
    // The search text is bound last because its placeholder follows those of the group tree in the
    // statement.
    values << db::likeFromStart(search);
    QSqlQuery q = db::exec(db::CompanyDatabase,
        GroupTreeWith(set)
            + QStringLiteral("SELECT AccountsGroupID, AccountsGroupName FROM AccountsGroup "
                             "WHERE AccountsGroupID IN tree AND AccountsGroupName LIKE ? ESCAPE '\\' "
                             "ORDER BY UnderGroupID, rowid"),
        values);
    QList<ListedGroup> groups;
    while (q.next())
        groups.append({q.value(0).toLongLong(), q.value(1).toString()});
    return groups;
}

// Sums the text cells, so it must run once, after all other rows are in place; a second run would
// count the first totals row as data. Cells 0 and 1 hold the id and the name, so the sums start at
// cell 2.
void addTotals(Rows& rows)
{
    QStringList totals{QString(), kCollectionTotalsName};
    for (int c = 2; c < kCollectionCellCount; ++c) {
        double sum = 0;
        for (const QStringList& r : rows)
            sum += vouchers::NumericValue(r.value(c));
        totals << rounding::formatPlain(sum);
    }
    rows.append(totals);
}

} // namespace

CollectionYear ReadCollectionYear()
{
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT StartDate, EndDate FROM FinancialYear LIMIT 1"));
    // A query has no values to read until next() has succeeded, so the check comes first.
    if (!q.next())
        figures::throwNoCurrentRecord();
    return {figures::dateFromSql(q.value(0)), figures::dateFromSql(q.value(1))};
}

QString CollectionKeyCaption(CollectionMode mode)
{
    switch (mode) {
    case CollectionMode::PartyWise:
        return QStringLiteral("Group / Party Name");
    case CollectionMode::CaseWise:
        return QStringLiteral("Case No (Party)");
    // Leaves the switch for the shared return below, which also gives a caption for a value
    // outside the enumeration.
    case CollectionMode::GroupWise:
        break;
    }
    return QStringLiteral("Group");
}

// The caption at index c belongs to month column c - 2: for a year starting in 2024, "04-2024" is
// at index 2 and column 0. A change of order here must be matched in monthColumn.
QStringList CollectionCaptions(const QString& keyCaption, const CollectionYear& year)
{
    QStringList captions{QStringLiteral("ID"), keyCaption};
    const QString startYear = QString::number(year.start.year()).rightJustified(4, QLatin1Char('0'));
    const QString endYear = QString::number(year.end.year()).rightJustified(4, QLatin1Char('0'));
    for (int m = 4; m <= 12; ++m)
        captions << QStringLiteral("%1-%2").arg(m, 2, 10, QLatin1Char('0')).arg(startYear);
    for (int m = 1; m <= 3; ++m)
        captions << QStringLiteral("%1-%2").arg(m, 2, 10, QLatin1Char('0')).arg(endYear);
    captions << QStringLiteral("Total");
    return captions;
}

QList<Column> CollectionColumns(const QString& keyCaption, const CollectionYear& year)
{
    const QStringList captions = CollectionCaptions(keyCaption, year);
    QList<Column> columns{{captions[0], 0, Qt::AlignLeft}, {captions[1], 2500, Qt::AlignLeft}};
    for (int c = 2; c < captions.size(); ++c)
        columns.append({captions[c], 1800, Qt::AlignRight});
    return columns;
}

Rows BuildCollection(CollectionMode mode, bool withCashAndBank, const QString& search, const CollectionYear& year)
{
    // Its rows are of one moment of the books, whatever other users save meanwhile.
    db::ReadTransaction snapshot(db::CompanyDatabase);
    Rows rows;
    if (mode == CollectionMode::CaseWise) {
        // A case is itself a Voucher row, so the CaseID of a receipt is matched with the VoucherID
        // of the case. Receipts whose case is not listed reach neither a row nor the totals.
        const QHash<qint64, Months> sums = monthlySums(QStringLiteral("v.CaseID"), year);
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, CaseNo, AccountName FROM Voucher "
                           "WHERE TransactionType IN ('Old Case','New Case') ORDER BY CaseNo"));
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            rows.append(amountRow(QString::number(id),
                q.value(1).toString() + QStringLiteral(" (") + q.value(2).toString() + QLatin1Char(')'),
                sums.value(id)));
        }
    } else {
        const QList<ListedGroup> groups = listedGroups(withCashAndBank, search);
        if (mode == CollectionMode::GroupWise) {
            // A receipt counts only for the direct group of its account, so the column totals do
            // not count it again for the groups above.
            const QHash<qint64, Months> sums = monthlySums(QStringLiteral("a.AccountsGroupID"), year);
            for (const ListedGroup& g : groups)
                rows.append(amountRow(QString::number(g.id), g.name, sums.value(g.id)));
        } else {
            const QHash<qint64, Months> sums = monthlySums(QStringLiteral("v.AccountID"), year);
            // The accounts of the listed groups, each under its own group.
            QHash<qint64, QList<std::pair<qint64, QString>>> accounts;
            // VALUES needs at least one row, so the query is skipped when no group was found.
            if (!groups.isEmpty()) {
                QList<qint64> ids;
                for (const ListedGroup& g : groups)
                    ids << g.id;
                QSqlQuery q = db::exec(db::CompanyDatabase,
                    QStringLiteral("WITH listed(id) AS (VALUES %1) SELECT AccountID, AccountName, AccountsGroupID "
                                   "FROM Account WHERE AccountsGroupID IN listed ORDER BY rowid")
                        .arg(QStringList(ids.size(), QStringLiteral("(?)")).join(QLatin1Char(','))),
                    GroupTreeValues(ids));
                while (q.next())
                    accounts[q.value(2).toLongLong()].append({q.value(0).toLongLong(), q.value(1).toString()});
            }
            for (const ListedGroup& g : groups) {
                // The heading has the full number of cells, all empty at first, so that its
                // columns line up with those of the party rows.
                QStringList heading(kCollectionCellCount);
                heading[0] = QString::number(g.id);
                heading[1] = g.name;
                rows.append(heading);
                for (const auto& [accountId, name] : accounts.value(g.id))
                    rows.append(amountRow(QString::number(accountId), QStringLiteral("     ") + name,
                        sums.value(accountId)));
            }
        }
    }
    // Runs for an empty list too, so the result always ends with a totals row.
    addTotals(rows);
    return rows;
}

// The totals row is printed like the others, and the captions go with each row. The job is
// returned without write() being called on it.
printing::PrintJob CollectionPrint(const Rows& rows, const QStringList& captions, const QString& heading)
{
    printing::PrintJob job;
    job.setEveryRow(QStringLiteral("T16"), heading);
    job.setCompanyBlock(printing::readCompanyBlock());
    for (const QStringList& r : rows)
        printing::writeByPosition(job.addRow(), r, captions, printing::kMonthlyCollectionCaptionOffset);
    return job;
}

} // namespace accountreports
