/*
 * Builds the balance sheet and the trading and profit and loss statements for a date, and turns
 * their finished rows into drill-down targets and print rows. Each builder holds one read of the
 * books and its balance scopes open while it gathers rows, so figures that appear twice agree.
 * Rows carry their amounts as texts and their origin as a text key: "0", a group's id, or "A" and
 * an account's id on the sheet, and a plain account id on the statements. The drill-downs know a
 * row by its key, and by its name where the key is "0", so the builders and the drill-downs must
 * change together.
 */
#include "reports/accounts/FinalAccounts.h"

#include "data/Balances.h"
#include "data/GroupTotals.h"
#include "data/Stock.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"
#include "platform/ReadTransaction.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <optional>

namespace finalaccounts {

namespace {

// These are matched against stored AccountsGroupID values. The switch in addGroup writes some
// groups as bare numbers, so its case 1 must stay equal to kCapital.
constexpr qint64 kCapital = 1;
constexpr qint64 kProfitAndLoss = 9;
constexpr qint64 kStock = 15;
constexpr qint64 kDebtors = 16;
constexpr qint64 kCreditors = 17;

QString key(qint64 id)
{
    return QString::number(id);
}

// The letter keeps an account apart from a group with the same number: KeyValue reads "A12" as 0,
// while accountIdOf drops the letter and gets 12.
QString accountKey(qint64 id)
{
    return QStringLiteral("A") + QString::number(id);
}

// The sign is kept, so a group whose balance lies against its side shows a negative amount and
// lowers that side's total.
QString sheetAmount(const Figure& f)
{
    return f.isNull() ? QString() : SheetAmount(f.value());
}

// An account amount of the expanded sheet: the absolute figure, with "-" in
// front when it lies on the other side; empty for a Null balance.
QString accountAmount(const Figure& f, bool markWhenPositive, bool markWhenNegative)
{
    if (f.isNull())
        return {};
    const double v = f.value();
    // With markWhenNegative alone, as in an asset list, a balance of -500 shows "-500.00" and one
    // of 500 shows "500.00".
    const bool mark = (amounts::SignOf(v) > 0 && markWhenPositive) || (amounts::SignOf(v) < 0 && markWhenNegative);
    return (mark ? QStringLiteral("-") : QString()) + SheetAmount(std::fabs(v));
}

struct Account {
    qint64 id = 0;
    QString name;
    qint64 group = 0;
    double percent = 0; // HalfYearlyDR, Null counting 0
};

// The rows of one run of the balance sheet.
class SheetBuilder {
public:
    SheetBuilder(const QDate& date, SheetLayout layout, const std::function<void(int, int)>& progress)
        : m_date(date), m_layout(layout), m_progress(progress)
    {
    }

    // Meant to run once for each builder, because the rows are appended to m_sheet. The accounts
    // must be read first: addGroup takes its account rows from them on an expanded sheet.
    BalanceSheet build()
    {
        readAccounts();
        QList<std::pair<qint64, QString>> primary;
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT AccountsGroupID, AccountsGroupName FROM AccountsGroup WHERE PrimaryGroup = 'Y' "
                           "ORDER BY AccountsGroupID"));
        // The groups are copied out and the statement is finished before addGroup starts queries
        // of its own.
        while (q.next())
            primary.append({q.value(0).toLongLong(), q.value(1).toString()});
        q.finish();

        // Whether the capital group has accounts of its own is known before
        // the groups are met, whatever their order.
        m_ownCapital = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT COUNT(*) FROM Account WHERE AccountsGroupID = ?"), {kCapital})
                           .toLongLong()
            > 0;
        // A final sheet adds the net result to the capital group when that group has accounts of
        // its own, so a separate row would count it twice. With no such accounts the row stays, or
        // the result would be missing from the sheet.
        const bool showNetResultRow = !m_layout.final || !m_ownCapital;

        const int count = static_cast<int>(primary.size());
        int done = 0;
        // For three groups the calls are 0/3, 1/3, 2/3 and 3/3. An empty callback is allowed, and
        // with no groups there is no call.
        if (m_progress && count > 0)
            m_progress(done, count);
        for (const auto& [id, name] : primary) {
            addGroup(id, name, showNetResultRow);
            if (m_progress)
                m_progress(++done, count);
        }

        // Key "0" marks a row that stands for no group; BalanceSheetDrillDown recognises this one
        // by its name.
        m_sheet.assets.append({QStringLiteral("0"), kClosingStock, {}, sheetAmount(GetClosingStockValueAsOn(m_date))});
        // The opening balances as the statements take them: the opening stock
        // value stands in for the stock accounts' opening balances.
        const Figure difference = GetOpeningBalanceDifference() - stockOpening() + GetOpeningStockValue();
        // A Null or zero difference adds no row. A difference of -200 goes to the assets as
        // 200.00, and one of 200 to the liabilities.
        const int side = difference.isNull() ? 0 : amounts::SignOf(difference.value());
        if (side < 0)
            m_sheet.assets.append({QStringLiteral("0"), kOpeningDifference, {}, sheetAmount(difference.abs())});
        else if (side > 0)
            m_sheet.liabilities.append({QStringLiteral("0"), kOpeningDifference, {}, sheetAmount(difference)});

        // ListTotal adds up the rows' own texts, so every row has to be in place by now.
        m_sheet.assetsTotal = ListTotal(m_sheet.assets);
        m_sheet.liabilitiesTotal = ListTotal(m_sheet.liabilities);
        return m_sheet;
    }

private:
    // Read on first use and then kept, so the row of group 2 and the opening difference take the
    // same figure.
    Figure stockOpening()
    {
        if (!m_stockOpening)
            m_stockOpening = GetStockAccountsOpeningBalance();
        return *m_stockOpening;
    }

    // Kept after the first read: the capital amount, the shares of the capital accounts and the
    // profit and loss row must all rest on one figure.
    Figure netResult()
    {
        if (!m_netResult)
            m_netResult = GetGroup9BalanceWithProfitAsOn(m_date);
        return *m_netResult;
    }

    void readAccounts()
    {
        // Without the expanded layout no account rows are listed, so m_accounts and m_balances
        // stay empty.
        if (!m_layout.expanded)
            return;
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT AccountID, AccountName, AccountsGroupID, HalfYearlyDR FROM Account "
                           "ORDER BY AccountName, AccountID"));
        while (q.next())
            m_accounts.append(
                {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toDouble()});
        q.finish();
        m_balances = GetAccountBalancesAsOn(m_date);
    }

    // The accounts of the tree by AccountName (group 2 without the stock tree).
    QList<Account> treeAccounts(qint64 groupId)
    {
        const QList<qint64> ids = AccountsOfGroupTree(groupId);
        QSet<qint64> in(ids.cbegin(), ids.cend());
        if (groupId == 2) {
            const QList<qint64> stock = AccountsOfGroupTree(kStock);
            for (const qint64 s : stock)
                in.remove(s);
        }
        QList<Account> out;
        // Going through m_accounts, rather than through the ids of the tree, keeps the order by
        // name and then id.
        for (const Account& a : m_accounts)
            if (in.contains(a.id))
                out << a;
        return out;
    }

    Figure balanceOf(qint64 accountId) const { return m_balances.value(accountId, Figure::empty()); }

    // The account rows of a group on one side: every balance that is not 0
    // (a Null one with an empty amount), marked "-" on the other side.
    void addAccounts(QList<Line>& list, const QList<Account>& accounts, bool markPositive, bool markNegative)
    {
        for (const Account& a : accounts) {
            const Figure b = balanceOf(a.id);
            if (!b.isNull() && amounts::IsZero(b.value()))
                continue;
            // The account's amount goes in the third field and the fourth stays empty. ListTotal
            // reads the fourth, so the group's row alone carries the amount into the total.
            list.append({accountKey(a.id), QStringLiteral("      ") + a.name, accountAmount(b, markPositive, markNegative), {}});
        }
    }

    // Debtors and creditors: only the balances of one sign, unmarked.
    void addAccountsOfSign(QList<Line>& list, const QList<Account>& accounts, bool positive)
    {
        for (const Account& a : accounts) {
            const Figure b = balanceOf(a.id);
            // The side a row stands on already tells its sign, so the amount is shown absolute. A
            // debtor at -300 is left out of the asset rows and shows as 300.00 under the advances.
            if (positive ? b.isPositive() : b.isNegative())
                list.append({accountKey(a.id), QStringLiteral("      ") + a.name, SheetAmount(b.abs().value()), {}});
        }
    }

    // The capital accounts of the final expanded sheet: the group's own
    // accounts take their share of the net result; the accounts of its
    // sub-groups keep their balance.
    void addCapitalAccounts(QList<Line>& list, const QList<Account>& accounts)
    {
        // Splits the net result over the accounts that lie directly in the capital group, by their
        // percentages or, failing that, evenly. It keeps to the group row above it, to whose
        // amount addGroup has added the same net result.
        const Figure r = netResult();
        double percentSum = 0;
        int own = 0;
        for (const Account& a : m_accounts)
            if (a.group == kCapital) {
                percentSum += a.percent;
                ++own;
            }
        // The percentages are used when they add up to 100, with a small tolerance for sums of
        // doubles. With a result of 1000, shares of 60 and 40 give 600 and 400; 60 and 30 do not
        // make 100, so each account gets 500.
        const bool byPercent = std::fabs(percentSum - 100.0) < 1e-9;
        for (const Account& a : accounts) {
            Figure f = balanceOf(a.id);
            if (a.group == kCapital && own > 0) {
                const Figure share = byPercent ? r * Figure(a.percent / 100.0) : Figure(r.value() / own);
                // Credit balances are negative here, so a profit is subtracted to make the capital
                // larger: -5000 less a share of 600 is -5600, shown as 5,600.00.
                f = f - share;
            }
            // Tested after the share is taken, so an account with no balance of its own still
            // shows its part of the result.
            if (!f.isNull() && amounts::IsZero(f.value()))
                continue;
            list.append({accountKey(a.id), QStringLiteral("      ") + a.name, accountAmount(f, true, false), {}});
        }
    }

    // Adds the rows of one primary group. The listed ids have a fixed side, debtors and creditors
    // can appear on both, and a group not named in the switch goes by the sign of its balance.
    void addGroup(qint64 id, const QString& name, bool showNetResultRow)
    {
        const bool expanded = m_layout.expanded;
        QList<Line>& assets = m_sheet.assets;
        QList<Line>& liabilities = m_sheet.liabilities;
        switch (id) {
        case 1:
        case 3:
        case 6:
        case 7: {
            Figure amount = GetGroupTreeBalance(id, m_date, QStringLiteral("L"));
            const bool shares = id == kCapital && m_layout.final && m_ownCapital;
            // A capital balance of 10000 and a profit of 1000 show as 11000; a loss lowers the
            // amount.
            if (shares)
                amount = amount + netResult();
            liabilities.append({key(id), name, {}, sheetAmount(amount)});
            if (expanded) {
                if (shares)
                    addCapitalAccounts(liabilities, treeAccounts(id));
                else
                    addAccounts(liabilities, treeAccounts(id), true, false);
            }
            return;
        }
        case 2:
            // The closing stock stands for the stock accounts' opening
            // balances (carried through the trading account as the opening
            // stock); what they took in or gave out since stays here.
            assets.append({key(id), name, {}, sheetAmount(GetGroupTreeBalance(2, m_date, QStringLiteral("A")) - stockOpening())});
            // Accounts of an asset group with a credit balance are marked "-", the mirror of the
            // liability groups above, where a debit balance is marked.
            if (expanded)
                addAccounts(assets, treeAccounts(id), false, true);
            return;
        case 4:
        case 5:
            assets.append({key(id), name, {}, sheetAmount(GetGroupTreeBalance(id, m_date, QStringLiteral("A")))});
            if (expanded)
                addAccounts(assets, treeAccounts(id), false, true);
            return;
        case kDebtors: {
            // On a sheet that is not expanded the list is empty, so the calls to addAccountsOfSign
            // below add nothing.
            const QList<Account> accounts = expanded ? treeAccounts(id) : QList<Account>();
            assets.append({key(id), name, {}, sheetAmount(GetGroupTreeDebitBalances(id, m_date, QStringLiteral("A")))});
            addAccountsOfSign(assets, accounts, true);
            // Credit balances among the debtors are not netted off but stand on the other side.
            // Debtors at 900 and -200 give 900.00 in the assets and 200.00 as an advance in the
            // liabilities. Both rows carry the group's key, so both drill down to the same group.
            const Figure advance = GetGroupTreeCreditBalances(id, m_date, QStringLiteral("L"));
            if (advance.isPositive()) {
                liabilities.append({key(id), kAdvanceFromCustomers, {}, sheetAmount(advance)});
                addAccountsOfSign(liabilities, accounts, false);
            }
            return;
        }
        case kCreditors: {
            const QList<Account> accounts = expanded ? treeAccounts(id) : QList<Account>();
            liabilities.append({key(id), name, {}, sheetAmount(GetGroupTreeCreditBalances(id, m_date, QStringLiteral("L")))});
            addAccountsOfSign(liabilities, accounts, false);
            // The mirror of the debtors: creditors at -700 and 150 give 700.00 in the liabilities
            // and 150.00 in the assets.
            const Figure advance = GetGroupTreeDebitBalances(id, m_date, QStringLiteral("A"));
            if (advance.isPositive()) {
                assets.append({key(id), kAdvanceToSuppliers, {}, sheetAmount(advance)});
                addAccountsOfSign(assets, accounts, true);
            }
            return;
        }
        case kProfitAndLoss: {
            // The result is already in the capital group's amount.
            if (!showNetResultRow)
                return;
            const Figure r = netResult();
            // A result of exactly 0 is not positive, so it gives a net loss row of 0.00 in the
            // assets.
            if (r.isPositive())
                liabilities.append({key(id), kNetProfit, {}, sheetAmount(r)});
            else
                assets.append({key(id), kNetLoss, {}, sheetAmount(r.abs())});
            return;
        }
        default: {
            const Figure t = GetGroupTreeBalance(id, m_date, QString());
            // A negative balance is a credit one and goes to the liabilities without its sign;
            // zero goes to the assets.
            const bool credit = t.isNegative();
            QList<Line>& list = credit ? liabilities : assets;
            list.append({key(id), name, {}, sheetAmount(t.abs())});
            if (expanded)
                addAccounts(list, treeAccounts(id), false, !credit);
            return;
        }
        }
    }

    QDate m_date;
    SheetLayout m_layout;
    std::function<void(int, int)> m_progress;
    BalanceSheet m_sheet;
    // Set in build() before the first group is added, because addGroup relies on it.
    bool m_ownCapital = false;
    // Optional, so that a figure not yet read differs from one read as Null, which is kept like
    // any other.
    std::optional<Figure> m_netResult;
    std::optional<Figure> m_stockOpening;
    QList<Account> m_accounts;
    // By account id, filled by readAccounts for the expanded layout.
    QHash<qint64, Figure> m_balances;
};

// Drops the sign, since the side of the statement shows it: -1234.5 becomes "1,234.50".
QString statementAmount(double value)
{
    return rounding::formatGrouped(rounding::roundHalfEven(std::fabs(value), 2));
}

} // namespace

// Keeps the sign and rounds halves to even: 2.125 becomes "2.12".
QString SheetAmount(double value)
{
    return rounding::formatGrouped(rounding::roundHalfEven(value, 2));
}

// Reads the shown texts back and adds them as whole paise, so the total matches the printed rows
// and gathers no error from adding doubles: 10.10 and 20.20 are summed as 1010 + 2020 and returned
// as 30.3.
double ListTotal(const QList<Line>& lines)
{
    qint64 total = 0;
    for (const Line& l : lines)
        total += amounts::Paise(printing::cellNumber(l.amount4));
    return total / 100.0;
}

BalanceSheet BuildBalanceSheet(const QDate& date, SheetLayout layout, const std::function<void(int, int)>& progress)
{
    // Its rows are of one moment of the books, whatever other users save meanwhile.
    db::ReadTransaction snapshot(db::CompanyDatabase);
    // The scopes are named locals so that they last until the builder has finished; an unnamed one
    // would end on its own line.
    const ClosingStockScope closingStock;
    // Each tree's balances are read once (debtors and creditors give both
    // sides; the net result's sets serve the sheet and its capital shares);
    // the expanded sheet lists every account, so its trees are taken from
    // every account's balance read at once.
    const BalancesScope keptBalances(layout.expanded ? BalancesScope::Read::EveryAccount : BalancesScope::Read::SetBySet);
    return SheetBuilder(date, layout, progress).build();
}

QString StatementTotal(double total)
{
    return rounding::formatGrouped(rounding::roundHalfEven(total, 2));
}

// Puts together one statement: the opening row (opening stock, or the gross result brought in from
// trading), the accounts by the sign of their balance, the closing stock for trading, and last the
// result. Each row's amount goes into its side's paise as it is added, so a new kind of row needs
// both steps.
TwoSidedStatement BuildStatement(Statement statement, const QDate& date)
{
    // Its rows are of one moment of the books, whatever other users save meanwhile.
    db::ReadTransaction snapshot(db::CompanyDatabase);
    const ClosingStockScope closingStock;
    // The sets' balances are read once: the statement's rows and the
    // results it shows take the same ones.
    const BalancesScope keptBalances;
    TwoSidedStatement s;
    const bool trading = statement == Statement::Trading;
    // Each total adds the amounts its rows show, in whole paise.
    qint64 paiseDr = 0;
    qint64 paiseCr = 0;

    if (trading) {
        const Figure opening = GetOpeningStockValue();
        s.debit.append({QStringLiteral("0"), kOpeningStock, {}, opening.isNull() ? QString() : SheetAmount(opening.value())});
        paiseDr += amounts::Paise(opening.value());
    } else {
        // The same figure that closes the trading account opens this one on the opposite side. A
        // gross result of 0 still gives a gross profit row.
        const double gross = GetNetProfitAsOn(date).value();
        if (amounts::SignOf(gross) >= 0) {
            s.credit.append({QStringLiteral("0"), kGrossProfit, {}, statementAmount(gross)});
            paiseCr += amounts::Paise(std::fabs(gross));
        } else {
            s.debit.append({QStringLiteral("0"), kGrossLoss, {}, statementAmount(gross)});
            paiseDr += amounts::Paise(std::fabs(gross));
        }
    }

    // The id list and the account set must describe the same accounts. The list gives the order of
    // the rows, which the two hashes cannot; the set reads the balances and the names.
    const QList<qint64> accounts = trading ? AccountsOfProfitAndLossSet() : AccountsOfGroup9Set();
    const AccountSet set = trading ? ProfitAndLossAccountSet() : Group9AccountSet();
    const QHash<qint64, Figure> balances = GetAccountBalancesAsOn(date, set);
    QHash<qint64, QString> names;
    if (!accounts.isEmpty()) {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            set.with + QStringLiteral("SELECT a.AccountID, a.AccountName FROM Account a WHERE ") + set.condition,
            set.withValues + set.values);
        while (q.next())
            names.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    for (const qint64 id : accounts) {
        const Figure b = balances.value(id, Figure::empty());
        // Debit balances are positive and credit ones negative; an account at zero gets no row.
        if (b.isPositive()) {
            s.debit.append({key(id), names.value(id), {}, statementAmount(b.value())});
            paiseDr += amounts::Paise(b.value());
        } else if (b.isNegative()) {
            s.credit.append({key(id), names.value(id), {}, statementAmount(b.value())});
            // Negated so that the credit total grows by a positive amount, as the row shows it.
            paiseCr += amounts::Paise(-b.value());
        }
    }

    if (trading) {
        const Figure closing = GetClosingStockValueAsOn(date);
        s.credit.append({QStringLiteral("0"), kClosingStock, {}, closing.isNull() ? QString() : statementAmount(closing.value())});
        paiseCr += amounts::Paise(closing.value());
    }

    // The balancing line is the shared figure itself: the gross result of
    // trading, or the net result that the balance sheet shows.
    s.result = (trading ? GetNetProfitAsOn(date) : GetGroup9BalanceWithProfitAsOn(date)).value();
    // A profit is entered on the debit side and a loss on the credit side, opposite to where the
    // figure is taken up next: a gross profit of 200 closes trading as a debit and opens the
    // profit and loss account as a credit. A result of zero adds no row.
    if (amounts::SignOf(s.result) > 0) {
        s.debit.append({QStringLiteral("0"), trading ? kGrossProfit : kNetProfit, {}, statementAmount(s.result)});
        paiseDr += amounts::Paise(s.result);
    } else if (amounts::SignOf(s.result) < 0) {
        s.credit.append({QStringLiteral("0"), trading ? kGrossLoss : kNetLoss, {}, statementAmount(s.result)});
        paiseCr += amounts::Paise(-s.result);
    }
    s.totalDr = paiseDr / 100.0;
    s.totalCr = paiseCr / 100.0;
    return s;
}

// ---- Drill-downs ------------------------------------------------------------

qint64 KeyValue(const QString& key)
{
    // Reads an optional sign and the digits after it, and ignores the rest: "12" gives 12, "-5"
    // gives -5, while "A12" and an empty key give 0. Digits too large for a qint64 also give 0.
    const QString t = key.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    const int start = i;
    while (i < t.size() && t[i].isDigit())
        ++i;
    if (i == start)
        return 0;
    return t.left(i).toLongLong();
}

// Needed beside KeyValue, which gives 0 both for "0" and for an account key such as "A12"; the
// first is a number and the second is not.
bool IsNumberKey(const QString& key)
{
    bool ok = false;
    key.trimmed().toDouble(&ok);
    return ok;
}

namespace {

// A column name cannot be bound as a value, so it is put into the statement itself.
QString optionText(const char* column)
{
    // column is one of two fixed names of the program.
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT %1 FROM Options LIMIT 1").arg(QLatin1String(column)))
        .toString();
}

// Expects a key made by accountKey: whatever the first character is, it is dropped.
qint64 accountIdOf(const QString& key)
{
    return KeyValue(key.mid(1));
}

} // namespace

// Finds what a row of the sheet opens; an empty DrillDown means nothing. A number other than 0 is
// a group, "0" is one of the rows outside the groups, and the rest are accounts. builtFinal has to
// describe the sheet the row came from, since it decides whether the capital row opens.
DrillDown BalanceSheetDrillDown(Side side, const Line& line, bool builtFinal)
{
    const qint64 value = KeyValue(line.key);
    const bool number = IsNumberKey(line.key);
    if (side == Side::Assets) {
        if (value == 0) {
            if (line.name == kClosingStock) {
                const QString valuation = optionText("ClosingStockValuation");
                // Under these two settings the closing stock row opens nothing; under another it
                // opens the closing stock.
                if (valuation == QLatin1String("Automatic") || valuation == QLatin1String("GP Ratio Wise"))
                    return {};
                return {Target::ClosingStock, 0};
            }
            // What is left with key "0" in the assets, such as the opening difference, opens
            // nothing.
            if (number)
                return {};
            return {Target::Ledger, accountIdOf(line.key)};
        }
        if (value == kProfitAndLoss)
            return {Target::ProfitLoss, 0};
        return number ? DrillDown{Target::PrimaryGroupDetails, value} : DrillDown{Target::Ledger, accountIdOf(line.key)};
    }

    if (line.key == QLatin1String("0"))
        return {};
    // Accounts that lie directly in the capital group open nothing, while those of its sub-groups
    // open their ledger. The group is looked up here because the row's key holds just the
    // account's id.
    auto accountPath = [&]() -> DrillDown {
        const qint64 id = accountIdOf(line.key);
        const QVariant group =
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountsGroupID FROM Account WHERE AccountID = ?"), {id});
        // An account that has gone is left to the ledger's opener, which says so.
        if (group.isValid() && group.toLongLong() == kCapital)
            return {};
        return {Target::Ledger, id};
    };
    if (value == 0)
        return number ? DrillDown{} : accountPath();
    if (value == kCapital) {
        // On a final sheet the capital amount can include the net result, and the row opens
        // nothing; otherwise it opens the group's details.
        if (builtFinal || !number)
            return {};
        return {Target::PrimaryGroupDetails, kCapital};
    }
    if (value == kProfitAndLoss)
        return {Target::ProfitLoss, 0};
    return number ? DrillDown{Target::PrimaryGroupDetails, value} : accountPath();
}

// Finds what a row of a statement opens. Here a plain number is an account, not a group as on the
// sheet: key "16" opens the ledger of account 16.
DrillDown StatementDrillDown(Statement statement, bool debitSide, const Line& line)
{
    const qint64 value = KeyValue(line.key);
    if (value != 0)
        return {Target::Ledger, value};
    if (statement == Statement::ProfitLoss) {
        // The gross result leads back to the trading account it came from; the net result row
        // opens nothing.
        if (line.name == kGrossProfit || line.name == kGrossLoss)
            return {Target::TradingAccount, 0};
        return {};
    }
    if (debitSide && line.name == kOpeningStock) {
        // The text of this option chooses the target: "Automatic" opens the opening stock,
        // "Manual" the openings of the stock group, and another text nothing.
        const QString method = optionText("BillFooter1");
        if (method == QLatin1String("Automatic"))
            return {Target::OpeningStock, 0};
        if (method == QLatin1String("Manual"))
            return {Target::GroupOpening, kStock};
        return {};
    }
    // The side is tested with the name, so a row is matched only where BuildStatement puts the
    // closing stock, on the credit side.
    if (!debitSide && line.name == kClosingStock && optionText("ClosingStockValuation") == QLatin1String("Manual"))
        return {Target::ClosingStock, 0};
    return {};
}

// ---- Prints -----------------------------------------------------------------

printing::PrintJob BalanceSheetPrint(const QList<Line>& assets, const QList<Line>& liabilities,
    const QString& liabilitiesTotal, const QString& assetsTotal, const QDate& builtFor, bool expanded)
{
    printing::PrintJob job;
    job.setEveryRow(QStringLiteral("T16"), QStringLiteral("BALANCE SHEET AS ON ") + dates::text(builtFor));
    job.setEveryRow(QStringLiteral("T6"), liabilitiesTotal);
    job.setEveryRow(QStringLiteral("T7"), assetsTotal);
    job.setCompanyBlock(printing::readCompanyBlock(
        expanded ? printing::CompanyBlockStyle::Standard : printing::CompanyBlockStyle::BalanceSheet));
    auto prints = [expanded](const Line& l) {
        // On an expanded sheet the account rows have an empty amount4 and must still print, so
        // only the exact text "0.00" is dropped. Otherwise a row is dropped when its amount reads
        // as zero.
        return expanded ? l.amount4 != QLatin1String("0.00") : printing::cellNumber(l.amount4) != 0;
    };
    auto putAsset = [expanded](printing::Row& row, const Line& l) {
        // T1 to T3 hold the asset half of a printed row, and T4, T8 and T5 the liability half. The
        // accounts' own amounts, in T2 and T8, are set just for the expanded sheet.
        row.set(QStringLiteral("T1"), l.name);
        if (expanded)
            row.set(QStringLiteral("T2"), l.amount3);
        row.set(QStringLiteral("T3"), l.amount4);
    };
    auto putLiability = [expanded](printing::Row& row, const Line& l) {
        row.set(QStringLiteral("T4"), l.name);
        if (expanded)
            row.set(QStringLiteral("T8"), l.amount3);
        row.set(QStringLiteral("T5"), l.amount4);
    };
    // Rows are paired by their place in the two lists. When one of a pair is dropped its half
    // stays unset and later rows do not move up; when both are dropped there is no printed row.
    const qsizetype n = std::min(assets.size(), liabilities.size());
    for (qsizetype i = 0; i < n; ++i) {
        const bool a = prints(assets[i]);
        const bool l = prints(liabilities[i]);
        if (!a && !l)
            continue;
        printing::Row& row = job.addRow();
        if (a)
            putAsset(row, assets[i]);
        if (l)
            putLiability(row, liabilities[i]);
    }
    // The rows beyond the shorter list print with one half set; for lists of equal length the loop
    // below does not run.
    const bool assetsLonger = assets.size() > liabilities.size();
    const QList<Line>& rest = assetsLonger ? assets : liabilities;
    for (qsizetype i = n; i < rest.size(); ++i) {
        if (!prints(rest[i]))
            continue;
        printing::Row& row = job.addRow();
        if (assetsLonger)
            putAsset(row, rest[i]);
        else
            putLiability(row, rest[i]);
    }
    return job;
}

QString StatementTitle(Statement statement, const QDate& builtFor)
{
    return (statement == Statement::Trading ? QStringLiteral("TRADING A/C AS ON ")
                                            : QStringLiteral("PROFIT & LOSS A/C AS ON "))
        + dates::text(builtFor);
}

// Uses the sheet's cell names, with credits in the asset places (T1, T3, total T7) and debits in
// the liability places (T4, T5, total T6).
printing::PrintJob StatementPrint(Statement statement, const QList<Line>& debit, const QList<Line>& credit,
    const QString& totalDr, const QString& totalCr, const QDate& builtFor)
{
    printing::PrintJob job;
    job.setEveryRow(QStringLiteral("T16"), StatementTitle(statement, builtFor));
    job.setEveryRow(QStringLiteral("T6"), totalDr);
    job.setEveryRow(QStringLiteral("T7"), totalCr);
    job.setCompanyBlock(printing::readCompanyBlock());
    // Runs to the end of the longer side and, unlike the balance sheet, prints zero amounts too;
    // past the end of the shorter side its cells stay unset.
    const qsizetype count = std::max(debit.size(), credit.size());
    for (qsizetype i = 0; i < count; ++i) {
        printing::Row& row = job.addRow();
        if (i < credit.size()) {
            row.set(QStringLiteral("T1"), credit[i].name);
            row.set(QStringLiteral("T3"), credit[i].amount4);
        }
        if (i < debit.size()) {
            row.set(QStringLiteral("T4"), debit[i].name);
            row.set(QStringLiteral("T5"), debit[i].amount4);
        }
    }
    return job;
}

} // namespace finalaccounts
