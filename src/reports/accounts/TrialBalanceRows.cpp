/*
 * Builds the rows and totals of the trial balances from accounts, groups and balances.
 * ListTrialBalance reads the accounts once and one set of balances per date, picks the accounts
 * worth listing, and feeds them in display order to a Builder, which chooses the columns and keeps
 * the running sums. The difference row is added last, and take() then ends the Builder's use. The
 * key functions at the end read back the row keys written here.
 */
#include "reports/accounts/TrialBalanceRows.h"

#include "data/Balances.h"
#include "data/GroupTotals.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>
#include <cstdlib>

namespace trialbalance {

namespace {

struct Account {
    qint64 id = 0;
    QString name;
    QString city;
    qint64 groupId = 0;
};

struct Group {
    qint64 id = 0;
    QString name;
};

// Nothing sorts the accounts later, so this order is the row order in every arrangement; AccountID
// settles equal names.
QList<Account> readAccounts()
{
    QList<Account> accounts;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountID, AccountName, City, AccountsGroupID FROM Account ORDER BY AccountName, AccountID"));
    // A Null group id reads as 0, so such an account is grouped under id 0.
    while (q.next())
        accounts.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong()});
    return accounts;
}

QList<Group> readGroups(bool primaryOnly)
{
    QList<Group> groups;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountsGroupID, AccountsGroupName FROM AccountsGroup%1 "
                       "ORDER BY AccountsGroupName, AccountsGroupID")
            .arg(primaryOnly ? QStringLiteral(" WHERE PrimaryGroup = 'Y'") : QString()));
    while (q.next())
        groups.append({q.value(0).toLongLong(), q.value(1).toString()});
    return groups;
}

// 0 in whole paise, or failed (an empty figure counts as 0). Null is not 0.
bool isZero(const Figure& f)
{
    // Null gives false, so a caller that must leave out Null figures has to test isNull itself.
    return f.isEmpty() || (f.isAmount() && amounts::IsZero(f.value()));
}

// Builds the rows and the running sums: one pair of columns per date.
class Builder {
public:
    // The size of totals is fixed here and serves as the column count of every row: two pairs give
    // columns 0 to 3.
    explicit Builder(int pairs) : m_paise(2 * pairs, 0) { m_rows.totals = QList<double>(2 * pairs, 0.0); }

    // A row with one balance per pair: a positive one under Debit, any
    // other under Credit (0.00 for a 0 beside a listed balance), a Null one
    // in neither.
    void addBalances(Row row, const QList<Figure>& balances)
    {
        // Every cell starts empty, so a skipped Null leaves both cells of its pair blank. There
        // must be no more balances than pairs.
        row.amounts = QStringList(m_rows.totals.size());
        for (int i = 0; i < balances.size(); ++i) {
            const Figure& b = balances[i];
            if (b.isNull())
                continue;
            // Even columns are Debit, odd ones Credit. A balance of -250 on the second date (i =
            // 1) goes to column 2 * 1 + 1 = 3, shows as 250.00 and adds 25000 paise there.
            const int column = 2 * i + (b.isPositive() ? 0 : 1);
            row.amounts[column] = AmountText(b.value());
            m_paise[column] += std::abs(amounts::Paise(b.value()));
            // Derived afresh from the whole paise each time, so rounding errors of doubles do not
            // build up over many rows.
            m_rows.totals[column] = double(m_paise[column]) / 100.0;
        }
        m_rows.rows.append(row);
    }

    void addHeader(const QString& key, const QString& name)
    {
        Row row{key, name, {}, QStringList(m_rows.totals.size())};
        m_rows.rows.append(row);
    }

    // The difference in opening balances, in every pair: under Debit when
    // negative, under Credit when positive.
    void addDifference()
    {
        const Figure d = GetOpeningBalanceDifference();
        if (isZero(d) || d.isNull())
            return;
        // The difference has no date, so the same figure goes into each pair. The sign is turned
        // to suit addBalances: a difference of -500 becomes 500 and falls under Debit. It enters
        // the totals like any other row.
        QList<Figure> balances;
        for (int i = 0; i < m_rows.totals.size() / 2; ++i)
            balances << -d;
        addBalances(Row{QStringLiteral("0"), kDifferenceName, {}, {}}, balances);
    }

    // Moves the rows out, so the Builder must not be used afterwards.
    Rows take() { return std::move(m_rows); }

private:
    QList<qint64> m_paise; // the totals, in whole paise
    Rows m_rows;
};

} // namespace

Rows ListTrialBalance(const Options& options)
{
    const QList<Account> accounts = readAccounts();
    // One set per date, in the order of options.dates, so a set's index is also its column pair.
    QList<QHash<qint64, Figure>> balances;
    for (const QDate& date : options.dates)
        balances << (options.range == figures::Range::Before ? GetAccountBalancesBefore(date)
                                                             : GetAccountBalancesAsOn(date));
    // The balances of an account, one per date; empty when none is listed.
    auto figuresOf = [&](const Account& a) {
        QList<Figure> figures;
        bool listed = false;
        for (const auto& set : balances) {
            // An account absent from a set counts as zero on that date. With balances of 0 and 120
            // both figures are returned; with 0 and 0 the account is left out.
            const Figure b = set.value(a.id, Figure::empty());
            listed = listed || !isZero(b);
            figures << b;
        }
        return listed ? figures : QList<Figure>();
    };

    Builder builder(static_cast<int>(options.dates.size()));
    const QString indent(options.indent, QLatin1Char(' '));
    auto addAccounts = [&](const QList<const Account*>& list, const QString& prefix) {
        for (const Account* a : list)
            if (const QList<Figure> figures = figuresOf(*a); !figures.isEmpty())
                builder.addBalances(Row{QString::number(a->id), prefix + a->name, a->city, {}}, figures);
    };

    if (options.arrangement == Arrangement::Alphabetical) {
        // The pointers lead into accounts, which stays unchanged until the function returns.
        QList<const Account*> all;
        for (const Account& a : accounts)
            all << &a;
        addAccounts(all, {});
    } else {
        const QList<Group> groups = readGroups(options.arrangement == Arrangement::UnderPrimaryGroup);
        QHash<qint64, QList<const Account*>> byGroup;
        for (const Account& a : accounts)
            byGroup[a.groupId].append(&a);
        for (const Group& g : groups) {
            builder.addHeader(QStringLiteral("G %1").arg(g.id), g.name);
            // Taking the list out of byGroup matters: what remains after the loop belongs to
            // groups that were not read. The header stands even when no account follows it.
            addAccounts(byGroup.take(g.id), indent);
        }
        // Under the primary groups the remainder also holds accounts of the other groups, so it
        // cannot be taken for accounts without a group row.
        if (options.arrangement == Arrangement::UnderEachGroup) {
            // The accounts whose group row is missing, under a last header
            // without a name, so that the totals are the alphabetical ones.
            QList<const Account*> orphans;
            // Goes through accounts rather than the hash, whose order is arbitrary, to keep the
            // order by name. Testing the figures first avoids a header with nothing under it.
            for (const Account& a : accounts)
                if (byGroup.contains(a.groupId) && !figuresOf(a).isEmpty())
                    orphans << &a;
            if (!orphans.isEmpty()) {
                builder.addHeader(QStringLiteral("G "), QString());
                addAccounts(orphans, indent);
            }
        }
    }
    builder.addDifference();
    return builder.take();
}

// Accounts of groups that are not primary enter neither the rows nor the totals, whereas
// ListGroupedOpeningTrialBalance nets each primary group's whole tree.
Rows ListOpeningBalancesByGroup(const QDate& reportDate)
{
    Options options;
    options.range = figures::Range::Before;
    options.dates = {reportDate};
    options.arrangement = Arrangement::UnderPrimaryGroup;
    options.indent = kClosingIndent;
    return ListTrialBalance(options);
}

Rows ListGroupedOpeningTrialBalance(const QDate& reportDate)
{
    const QList<Group> groups = readGroups(true);
    Builder builder(1);
    for (const Group& g : groups) {
        const Figure balance = GetGroupTreeBalance(g.id, reportDate, QString(), figures::Range::Before);
        // A Null tree balance leaves the group out, unlike a Null account balance in
        // ListTrialBalance, which is listed with blank amounts.
        if (!isZero(balance) && !balance.isNull())
            builder.addBalances(Row{QString::number(g.id), g.name, {}, {}}, {balance});
    }
    builder.addDifference();
    return builder.take();
}

QString AmountText(double value)
{
    // The sign is dropped because the column already tells it.
    return rounding::formatGrouped(rounding::roundHalfEven(std::fabs(value)));
}

QString TotalText(double total)
{
    return rounding::formatGrouped(rounding::roundHalfEven(total));
}

qint64 KeyNumber(const QString& key)
{
    qsizetype i = 0;
    while (i < key.size() && key[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    // isDigit also accepts the digits of other scripts; the bound of 128 keeps to 0 to 9.
    while (i < key.size() && key[i].isDigit() && key[i].unicode() < 128)
        ++i;
    bool ok = false;
    // No digits, or a number too large for 64 bits, fails the conversion and gives 0. "  7x" gives
    // 7, "-5" gives 0.
    const qint64 n = key.mid(start, i - start).toLongLong(&ok);
    return ok ? n : 0;
}

bool IsGroupKey(const QString& key)
{
    return key.startsWith(QLatin1Char('G'));
}

qint64 GroupOfKey(const QString& key)
{
    // Skips the letter and the blank: "G 12" leaves "12", and "G " leaves an empty text, which
    // gives 0.
    return IsGroupKey(key) ? KeyNumber(key.mid(2)) : 0;
}

} // namespace trialbalance
