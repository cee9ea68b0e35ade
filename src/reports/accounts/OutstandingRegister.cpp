/*
 * Builds the receivable register as rows of finished text cells and later copies those rows into a
 * print job. BuildReceivableRegister first reads closings, openings and day sums into hashes keyed
 * by account id, then walks the found groups and their accounts in name order, looking each
 * account up and adding its rounded figures to the running sums. RegisterColumns fixes the column
 * order, and the row and totals code fills cells by index against it, so a column change has to be
 * made in both. WriteRegisterPrint works only from the built register and reads no balances again.
 */
#include "reports/accounts/OutstandingRegister.h"

#include "data/Balances.h"
#include "data/FigureSupport.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"
#include "reports/accounts/Outstanding.h"
#include "reports/PrintingTables.h"
#include "platform/ReadTransaction.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>

namespace accountreports {

namespace {

// Takes the absolute value, so the sign is lost: -1234.5 shows as "1,234.50". Where the side
// matters the caller goes through sidedCell or sumText.
QString amountCell(const Figure& f)
{
    if (f.isNull())
        return QString();
    return rounding::formatGrouped(rounding::roundHalfEven(std::fabs(f.value())));
}

// Unlike amountCell this keeps the sign. A small negative sum can round to minus zero, which
// compares equal to 0.0 and is replaced by plain zero, so no minus sign appears before a zero.
QString sumText(const Figure& f)
{
    if (f.isNull())
        return QString();
    const double r = rounding::roundHalfEven(f.value());
    return rounding::formatGrouped(r == 0.0 ? 0.0 : r);
}

// The day figures of one account: debits and credits per day of the span.
struct DaySums {
    // Index 0 is the oldest day of the span and index daysBack the to-date itself; both lists have
    // daysBack + 1 entries once filled.
    QList<Figure> debits;
    QList<Figure> credits;
};

// One side's sum of a day from COUNT(*), COUNT(Amount), paise_total(Amount): 0 for
// no line, Null when every line of it has a Null amount.
Figure daySum(qint64 lines, qint64 amounts, double total)
{
    if (lines == 0)
        return Figure(0.0);
    // Null needs every line to lack an amount. With lines of 100, Null and 50 the counts are 3 and
    // 2, so the total of the line amounts stands.
    if (amounts == 0)
        return Figure::null();
    return Figure(total);
}

// The amount with its side: " Dr." for a debit or zero, " Cr." for a credit.
QString sidedCell(const Figure& f)
{
    // Returns before the side is appended, since a Null would otherwise show a bare " Dr." or "
    // Cr.". A value of -250 gives "250.00 Cr.".
    if (f.isNull())
        return QString();
    return amountCell(f) + (amounts::SignOf(f.value()) >= 0 ? QStringLiteral(" Dr.") : QStringLiteral(" Cr."));
}

} // namespace

QStringList RegisterDaysItems()
{
    QStringList items;
    for (int i = 0; i <= 7; ++i)
        items << QString::number(i);
    return items;
}

// Both styles come to daysBack + 7 columns: the standard one has Receipts where the classical one
// has Dr./Cr. The days therefore start at index 3 in the standard register and at 4 in the
// classical, while the closing balance is at daysBack + 6 in both.
QList<Column> RegisterColumns(RegisterStyle style, const QDate& date, int daysBack)
{
    QList<Column> c = {{QStringLiteral("ID"), 0, Qt::AlignLeft}, {QStringLiteral("Name"), 2500, Qt::AlignLeft},
        {QStringLiteral("Op. Bal"), 1500, Qt::AlignRight}};
    if (style == RegisterStyle::Classical)
        c.append({QStringLiteral("Dr./Cr."), 1000, Qt::AlignHCenter});
    // Counts down so that the oldest day comes first: for 10 March and 3 days back the captions
    // are 07-03, 08-03, 09-03 and 10-03. This order matches the indexes of DaySums.
    for (int i = daysBack; i >= 0; --i)
        c.append({date.addDays(-i).toString(QStringLiteral("dd-MM")), 1500, Qt::AlignRight});
    c.append({QStringLiteral("Total"), 1500, Qt::AlignRight});
    if (style == RegisterStyle::Standard)
        c.append({QStringLiteral("Receipts"), 1500, Qt::AlignRight});
    c.append({QStringLiteral("Cl .Bal."), 1500, Qt::AlignRight});
    return c;
}

QList<Column> InitialRegisterColumns()
{
    return {{QStringLiteral("Account ID"), 0, Qt::AlignLeft}, {QStringLiteral("Name"), 2500, Qt::AlignLeft},
        {QStringLiteral("Op. Balance"), 1500, Qt::AlignRight}, {QStringLiteral("Date"), 1500, Qt::AlignRight},
        {QStringLiteral("Today's Dr."), 1500, Qt::AlignRight}, {QStringLiteral("Total"), 1500, Qt::AlignRight},
        {QStringLiteral("Today's Cr."), 1500, Qt::AlignRight}, {QStringLiteral("Cl. Bal"), 1500, Qt::AlignRight}};
}

QString RegisterHeading(RegisterStyle style)
{
    return style == RegisterStyle::Standard ? QStringLiteral("OUTSTANDING RECEIVABLE REGISTER")
                                            : QStringLiteral("OUTSTANDING RECEIVABLE REGISTER - CLASSIC");
}

int RegisterReportNumber(RegisterStyle style)
{
    return style == RegisterStyle::Standard ? 39 : 40;
}

ReceivableRegister BuildReceivableRegister(RegisterStyle style, const QString& search, const QDate& date, int daysBack)
{
    // Its rows are of one moment of the books, whatever other users save meanwhile.
    db::ReadTransaction snapshot(db::CompanyDatabase);
    ReceivableRegister reg;
    reg.style = style;
    reg.date = date;
    reg.daysBack = daysBack;
    for (const Column& c : RegisterColumns(style, date, daysBack))
        reg.captions << c.caption;
    // The captions decide the length of every row, so the index arithmetic below holds only while
    // RegisterColumns keeps its layout.
    const int width = static_cast<int>(reg.captions.size());
    // The span has daysBack + 1 days, both ends included. Openings are taken strictly before this
    // day, so its own lines count as day figures and not as part of the opening.
    const QDate first = date.addDays(-daysBack);

    const PartyGroupSearch groups = PartyGroupsNamed(search);
    AccountSet set;
    // The same WITH clause and values serve the balances, the day sums and the row query, so all
    // of them speak of the same found groups.
    set.with = groups.with;
    set.withValues = groups.values;
    set.condition = QStringLiteral("a.AccountsGroupID IN found");
    const QHash<qint64, Figure> closings = GetAccountBalancesAsOn(date, set);
    const QHash<qint64, Figure> openings = GetAccountBalancesBefore(first, set);

    // The day debits and credits of the span, one statement.
    QHash<qint64, DaySums> days;
    {
        // The search values are bound before the two dates because the WITH clause stands first in
        // the statement.
        QSqlQuery q = db::exec(db::CompanyDatabase,
            groups.with
                + QStringLiteral("SELECT t.AccountID, t.Date, t.DC, COUNT(*), COUNT(t.Amount), IFNULL(paise_total(t.Amount), 0.0) "
                                 "FROM Tran t JOIN Account a ON a.AccountID = t.AccountID "
                                 "WHERE a.AccountsGroupID IN found AND t.Date BETWEEN ? AND ? AND t.DC IN ('D', 'C') "
                                 "GROUP BY t.AccountID, t.Date, t.DC"),
            groups.values + QVariantList{figures::sqlDate(first), figures::sqlDate(date)});
        while (q.next()) {
            // Turns the date into a list index: with a span from 7 March, a line of 9 March gets
            // index 2.
            const int day = static_cast<int>(first.daysTo(figures::dateFromSql(q.value(1))));
            // The lists hold daysBack + 1 entries, so any other index is skipped and not written
            // outside them.
            if (day < 0 || day > daysBack)
                continue;
            DaySums& sums = days[q.value(0).toLongLong()];
            // An entry just created by the lookup above has empty lists. Both are sized here with
            // zeros before a day is written, so days without lines show 0.00 and not an empty
            // cell.
            if (sums.debits.isEmpty()) {
                sums.debits = QList<Figure>(daysBack + 1, Figure(0.0));
                sums.credits = sums.debits;
            }
            // Plain assignment is enough, as the grouping yields one row per account, date and
            // side. The query admits only 'D' and 'C', so whatever is not a debit is a credit.
            const Figure f = daySum(q.value(3).toLongLong(), q.value(4).toLongLong(), q.value(5).toDouble());
            (q.value(2).toString() == QLatin1String("D") ? sums.debits : sums.credits)[day] = f;
        }
    }

    // Every figure enters the sums as its cell shows it, rounded to paise:
    // the five sums and the printout's totals rows add what the rows show.
    Figure sumOpening, sumDebits, sumTotal, sumCredits, sumClosing;
    QList<Figure> dayDebitSums(daysBack + 1, Figure(0.0));
    QList<Figure> dayCreditSums(daysBack + 1, Figure(0.0));
    const QString indent(5, QLatin1Char(' '));
    // The LEFT JOIN keeps a group without accounts, as one row with a Null AccountID. Sorting by
    // group id after the name keeps the rows of two groups of the same name apart, which the
    // heading test in the loop relies on.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        groups.with
            + QStringLiteral("SELECT a.AccountID, a.AccountName, g.AccountsGroupID, g.AccountsGroupName "
                             "FROM AccountsGroup g LEFT JOIN Account a ON a.AccountsGroupID = g.AccountsGroupID "
                             "WHERE g.AccountsGroupID IN found "
                             "ORDER BY g.AccountsGroupName, g.AccountsGroupID, a.AccountName, a.AccountID"),
        groups.values);
    // Stands in for an account without lines in the span, with lists long enough for the day
    // loops.
    const DaySums noLines{QList<Figure>(daysBack + 1, Figure(0.0)), QList<Figure>(daysBack + 1, Figure(0.0))};
    qint64 lastGroup = -1;
    bool firstRow = true;
    auto blankRow = [width](const QString& key, const QString& name) {
        QStringList r(width);
        r[0] = key;
        r[1] = name;
        return r;
    };
    while (q.next()) {
        const qint64 groupId = q.value(2).toLongLong();
        // The heading is added before any account is tested, so a found group shows even when none
        // of its accounts is listed.
        if (firstRow || groupId != lastGroup) {
            reg.rows.append(blankRow(QStringLiteral("G %1").arg(groupId), q.value(3).toString()));
            lastGroup = groupId;
            firstRow = false;
        }
        if (q.value(0).isNull())
            continue;
        const qint64 id = q.value(0).toLongLong();
        // Rounded before the test, so a closing of 0.004 becomes 0 and the account is left out.
        // The sums are added after this test and thus cover listed accounts only.
        const Figure closing = closings.value(id, Figure::empty()).rounded();
        if (!closing.isPositive())
            continue;
        const Figure opening = openings.value(id, Figure::empty()).rounded();
        // The contains test is needed because days[id] would insert an entry with empty lists for
        // an account without lines, and the day loops would then index past their end.
        const DaySums& sums = days.contains(id) ? days[id] : noLines;
        Figure dayDebits, dayCredits;
        // Each day is rounded before it is added both across the account and down the day's
        // column, so both directions add the same paise.
        for (int i = 0; i <= daysBack; ++i) {
            const Figure debit = sums.debits[i].rounded();
            const Figure credit = sums.credits[i].rounded();
            dayDebits += debit;
            dayCredits += credit;
            dayDebitSums[i] += debit;
            dayCreditSums[i] += credit;
        }
        // With an opening of 500 and day debits of 200 and 100 the total is 800; credits of 300
        // would then go with a closing of 500. The closing is not worked out here, though, but
        // comes from its own balance read.
        const Figure total = opening + dayDebits;
        sumOpening += opening;
        sumDebits += dayDebits;
        sumTotal += total;
        sumCredits += dayCredits;
        sumClosing += closing;

        const QString key = QString::number(id);
        QStringList row = blankRow(key, indent + q.value(1).toString());
        if (style == RegisterStyle::Standard) {
            row[2] = amountCell(opening);
            for (int i = 0; i <= daysBack; ++i)
                row[3 + i] = amountCell(sums.debits[i]);
            row[daysBack + 4] = amountCell(total);
            row[daysBack + 5] = amountCell(dayCredits);
            row[daysBack + 6] = amountCell(closing);
            reg.rows.append(row);
            continue;
        }
        row[2] = sidedCell(opening);
        row[3] = QStringLiteral("Dr.");
        for (int i = 0; i <= daysBack; ++i)
            row[4 + i] = amountCell(sums.debits[i]);
        row[daysBack + 5] = amountCell(total);
        row[daysBack + 6] = amountCell(closing);
        reg.rows.append(row);
        // The credit line repeats the account's key, so both lines lead to the same account. Its
        // name, opening and closing cells stay empty.
        QStringList credit = blankRow(key, QString());
        credit[3] = QStringLiteral("Cr.");
        for (int i = 0; i <= daysBack; ++i)
            credit[4 + i] = amountCell(sums.credits[i]);
        // The receipts go under the Total column, as the classical layout has no column of their
        // own for them.
        credit[daysBack + 5] = amountCell(dayCredits);
        reg.rows.append(credit);
    }
    reg.opening = sumText(sumOpening);
    reg.debits = sumText(sumDebits);
    reg.total = sumText(sumTotal);
    reg.credits = sumText(sumCredits);
    reg.balance = sumText(sumClosing);

    // The printout's totals, under the columns they add.
    if (reg.rows.isEmpty())
        return reg;
    QStringList totals = blankRow(QString(), QStringLiteral("Total"));
    if (style == RegisterStyle::Standard) {
        totals[2] = reg.opening;
        for (int i = 0; i <= daysBack; ++i)
            totals[3 + i] = sumText(dayDebitSums[i]);
        totals[daysBack + 4] = reg.total;
        totals[daysBack + 5] = reg.credits;
        totals[daysBack + 6] = reg.balance;
        reg.totals.append(totals);
        return reg;
    }
    // The opening's sum is shown here with its side, as in the rows above it, while reg.opening
    // carries a sign: a sum of -250 gives "250.00 Cr." here.
    totals[2] = sidedCell(sumOpening);
    totals[3] = QStringLiteral("Dr.");
    for (int i = 0; i <= daysBack; ++i)
        totals[4 + i] = sumText(dayDebitSums[i]);
    totals[daysBack + 5] = reg.total;
    totals[daysBack + 6] = reg.balance;
    reg.totals.append(totals);
    QStringList creditTotals = blankRow(QString(), QString());
    creditTotals[3] = QStringLiteral("Cr.");
    for (int i = 0; i <= daysBack; ++i)
        creditTotals[4 + i] = sumText(dayCreditSums[i]);
    creditTotals[daysBack + 5] = reg.credits;
    reg.totals.append(creditTotals);
    return reg;
}

bool WriteRegisterPrint(const ReceivableRegister& reg)
{
    if (reg.rows.isEmpty())
        return false;
    printing::PrintJob job;
    job.setHeading(QStringLiteral("OUTSTANDING RECEIVABLE REGISTER AS ON "),
        dates::text(reg.date) + QStringLiteral(" FOR ") + QString::number(reg.daysBack) + QStringLiteral(" DAYS BACK"));
    job.setCompanyBlock(printing::readCompanyBlock());
    // The totals are appended after the rows, so index reg.rows.size() is the first totals row;
    // the mark below depends on that order.
    const Rows rows = reg.rows + reg.totals;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList& r = rows.at(i);
        printing::Row& row = job.addRow();
        printing::writeByPosition(row, r, reg.captions, printing::kRegisterCaptionOffset);
        if (i == reg.rows.size())
            row.set(QLatin1String(printing::kRegisterTotalsMark), QStringLiteral("Total")); // the rule above the totals
        if (reg.style == RegisterStyle::Classical) {
            // Totals rows have an empty key, which names no account, so like the group headings
            // they get 0.
            const RowTarget target = OutstandingRowTarget(r.value(0));
            row.set(QStringLiteral("N1"), target.kind == RowTarget::Kind::Account ? static_cast<double>(target.id) : 0.0);
        }
    }
    return job.write();
}

} // namespace accountreports
