/*
 * Closes a company's financial year and opens the next one with its closing figures. changeYear
 * opens the old year's file on db::CompanyDatabase, has carriedFigures work out the closing
 * balances, the stock and the year's result from that connection, and stops before writing when a
 * record lacks a value. It then either hands the figures to updateOpenings, when nextYearCompany
 * finds a next year in the company list, or has a new company created through three callbacks that
 * write the list row, the first rows and the masters. The years are tied together by the source's
 * identity, which recordCarriedFrom writes in the list and the lookups read back. The remaining
 * functions work out year dates and word the messages.
 */
#include "yearend/YearChange.h"

#include "data/BalanceRule.h"
#include "data/Companies.h"
#include "data/CompanyCreation.h"
#include "data/CompanyIdentity.h"
#include "data/DbModule.h"
#include "data/GroupTotals.h"
#include "data/Stock.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ProgramError.h"
#include "platform/ReadTransaction.h"
#include "platform/Rounding.h"
#include "yearend/CaseCarry.h"
#include "yearend/YearChangeInternal.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <optional>

namespace yearchange {

using namespace detail;
using casecarry::caseLabel;

namespace {
const QString kSource = QStringLiteral("frmChangeFinancialYear.ChangeFinancialYear()");

// Stock-in-Hand, and the stock account in it.
constexpr qint64 kStockGroup = 15;
constexpr qint64 kStockAccount = 2;

// The company's own row: the list row takes the first eleven, the new
// database's Company row all of them.
const QStringList& companyColumns()
{
    // The order counts. The list row takes the first eleven by position, CompanyName to TINNo, and
    // changeYear reads the values in this same order and uses value 0 as the company's name. A
    // column put in among the first eleven would push another out of the list row.
    static const QStringList c = [] {
        QStringList l = QString::fromLatin1("CompanyName DealsIn Address Address2 City Phone Mobile Email CSTNo ITPAN "
                                            "TINNo TANNo TDSCircle TypeOfDeductor")
                            .split(QLatin1Char(' '));
        // Add1 to Add30, which with the fourteen names above makes 44 columns.
        for (int i = 1; i <= 30; ++i)
            l << QStringLiteral("Add%1").arg(i);
        return l;
    }();
    return c;
}
constexpr int kListColumns = 11;

// The price columns a valuation setting may name.
bool isPriceColumn(const QString& method)
{
    // The setting's text becomes a column name in carriedFigures' statement, so just these five
    // spellings, compared case by case, may pass. "Average" and "FIFO" fail here and are priced by
    // calculation instead.
    for (const char* c : {"SelfVal", "PurchasePrice", "SalePrice", "MRP", "MinimumSale"})
        if (method == QLatin1String(c))
            return true;
    return false;
}

// An opening balance (OpBal, DC) for an amount, debit positive: the amount
// rounded to paise and made absolute, its side decided in whole paise ("D"
// for 0 or more).
QVariantList openingOf(double amount)
{
    // -1250.50 gives 1250.50 and "C"; 0 gives 0 and "D". The side is taken from the signed amount,
    // since the absolute figure beside it no longer shows it.
    return {std::abs(amounts::Rounded(amount)),
        amounts::SignOf(amount) >= 0 ? QStringLiteral("D") : QStringLiteral("C")};
}

// The last day the old year's books reach: its end, or the date of a later
// entry (the balances and the stock carried take every date).
QDate closingDay(const QString& c)
{
    // Dates compare as text because they are cut to yyyy-MM-dd. With an end date of 2025-03-31 and
    // an entry of 2025-04-10 the result is 2025-04-10. A table without rows yields NULL, which the
    // GLOB drops.
    const QString last = db::scalar(c,
        QStringLiteral("SELECT MAX(d) FROM (SELECT substr(EndDate, 1, 10) AS d FROM FinancialYear "
                       "UNION ALL SELECT MAX(substr(Date, 1, 10)) FROM Tran "
                       "UNION ALL SELECT MAX(substr(Date, 1, 10)) FROM [Transaction]) "
                       "WHERE d GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'"))
                             .toString();
    const QDate day = QDate::fromString(last, Qt::ISODate);
    // The pattern checks digits alone, so 2025-02-30 gets through it and fails as a date. That
    // case, like books with no usable date, falls back to today.
    return day.isValid() ? day : QDate::currentDate();
}

// Closes the source when the change ends, however it ends.
struct SourceGuard {
    ~SourceGuard() { db::close(db::CompanyDatabase); }
};

// Closes the next year's database when its update ends, however it ends.
struct TargetGuard {
    ~TargetGuard() { db::close(db::TargetCompanyDatabase); }
};

QString dmy(const QDate& d)
{
    return d.toString(QStringLiteral("dd-MM-yyyy"));
}
} // namespace

// Keeps the day and month of the current end and puts them in the year after the new start's: a
// start of 01-04-2025 with an end of 31-03-2025 gives 31-03-2026.
QDate endDateAfterStartChange(const QDate& newStart, const QDate& currentEnd)
{
    const int year = newStart.year() + 1;
    int day = currentEnd.day();
    // 29 February does not exist in a common year and would make an invalid QDate. A start of
    // 01-03-2024 with an end of 29-02-2024 gives 28-02-2025. An end on the 28th is not moved up to
    // the 29th in a leap year.
    if (currentEnd.month() == 2 && day == 29 && !QDate::isLeapYear(year))
        day = 28;
    return QDate(year, currentEnd.month(), day);
}

// Years run from 1 April to 31 March, so January to March belong to the year begun the April
// before: 10-02-2025 gives 01-04-2024 to 31-03-2025.
Year financialYearOf(const QDate& day)
{
    const int first = day.month() >= 4 ? day.year() : day.year() - 1;
    return {QDate(first, 4, 1), QDate(first + 1, 3, 31)};
}

// The next year starts the day after the end given, whatever month that is. Without a valid end it
// is the April to March year that holds today.
Year yearAfter(const QDate& end)
{
    if (!end.isValid())
        return financialYearOf(QDate::currentDate());
    const QDate start = end.addDays(1);
    // Going a year on and a day back lets the calendar settle leap years: a start of 01-03-2023
    // reaches 01-03-2024 and ends on 29-02-2024.
    return {start, start.addYears(1).addDays(-1)};
}

// Built from the two calendar years, "2025-2026" for an April to March year; a year that ends in
// the calendar year it began in repeats the number.
QString sessionNameFor(const QDate& start, const QDate& end)
{
    return QStringLiteral("%1-%2").arg(start.year()).arg(end.year());
}

// Reads the database open on db::CompanyDatabase and writes nothing. Records without a value are
// gathered in nullRecords instead of ending the run at the first, so the user can be shown the
// whole list. When that list is not empty the other figures are incomplete and must not be
// carried; changeYear refuses on it.
CarriedFigures carriedFigures()
{
    const QString c = db::CompanyDatabase;
    CarriedFigures out;

    // The income and expense accounts: their balances become the result.
    const QList<qint64> resultIds = AccountsOfGroupTree(kProfitAndLossGroup);
    const QSet<qint64> resultAccounts(resultIds.cbegin(), resultIds.cend());
    // Summed in whole paise, debit positive, so that adding many accounts leaves no floating-point
    // remainder. Sales of 100000.00 credit and expenses of 60000.00 debit come to -4000000 paise,
    // a profit of 40000.00 on the credit side.
    qint64 resultPaise = 0;
    QHash<qint64, double> carried;

    // Every account's balance in one statement, by the shared balance rule.
    QSqlQuery a = db::exec(c,
        QStringLiteral("SELECT a.AccountID, a.AccountName, ") + figures::balanceColumns(figures::Range::All)
            + QStringLiteral(" FROM Account a ORDER BY a.AccountID"),
        figures::balanceValues(figures::Range::All, QString()));
    while (a.next()) {
        const qint64 id = a.value(0).toLongLong();
        Figure balance = Figure::null();
        // An account whose figures make the rule throw is treated like one without a balance: it
        // is named in nullRecords and the loop goes on to the others.
        try {
            balance = figures::balanceRule(a.value(2), a.value(3), a.value(4), a.value(5));
        } catch (const std::exception&) {
            balance = Figure::null();
        }
        if (balance.isNull()) {
            out.nullRecords << QStringLiteral("Account %1 (%2)").arg(a.value(1).toString()).arg(id);
            continue;
        }
        const double b = balance.value();
        if (resultAccounts.contains(id)) {
            resultPaise += amounts::Paise(b);
            // An income or expense account opens the new year at 0, as its balance has just moved
            // into the result. Leaving it its balance as well would carry the amount twice.
            out.rows.accounts.insert(id, {0.0, QStringLiteral("D")});
            continue;
        }
        // Keeps the signed balance beside the split amount and side, because the result may have
        // to be added to this account further down.
        carried.insert(id, b);
        out.rows.accounts.insert(id, openingOf(b));
    }
    a.finish();

    const QVariant methodValue = ItemValuationMethodOf(c);
    const QString method = methodValue.toString();

    // Every item's stock in one statement: the opening stock plus inward less
    // outward quantities of every date; a side whose lines all lack a quantity
    // is Null, as GetItemStock has it.
    const QString side = QStringLiteral(
        "(SELECT CASE WHEN COUNT(*) = 0 THEN 0 WHEN COUNT(t.Qty) = 0 THEN NULL ELSE TOTAL(t.Qty) END "
        "FROM [Transaction] t WHERE t.ItemId = i.ItemId AND t.TransactionType IN %1)");
    // With any other method the column is NULL, so the select list keeps six columns and the price
    // is read at index 5 either way.
    QString priceColumn = QStringLiteral("NULL");
    if (isPriceColumn(method))
        priceColumn = QStringLiteral("i.") + quoted(method);
    QSqlQuery s = db::exec(c,
        QStringLiteral("SELECT i.ItemId, i.ItemName, i.OpStock, %1, %2, %3 FROM Items i ORDER BY i.ItemId")
            .arg(side.arg(kStockInwardTypes), side.arg(kStockOutwardTypes), priceColumn));
    struct ItemRow {
        qint64 id;
        QString name;
        Figure stock;
        QVariant price;
    };
    // The rows are read out and the statement finished before the valuation, which runs more
    // statements on the same connection for each item.
    QList<ItemRow> items;
    while (s.next()) {
        // An opening stock of 10 with 5 in and 12 out leaves 3. Nothing holds the figure at 0: 10
        // with 12 out is carried as -2, and its value comes out negative too.
        const Figure stock = Figure::fromVariant(s.value(2)) + Figure::fromVariant(s.value(3))
            - Figure::fromVariant(s.value(4));
        items.append({s.value(0).toLongLong(), s.value(1).toString(), stock, s.value(5)});
    }
    s.finish();
    for (const ItemRow& item : items) {
        if (item.stock.isNull()) {
            out.nullRecords << QStringLiteral("Item %1 (%2)").arg(item.name).arg(item.id);
            continue;
        }
        // A method that is neither a price column nor "Average" or "FIFO" leaves the price at 0:
        // the item is carried with its quantity and a value of 0.
        double price = 0;
        if (isPriceColumn(method)) {
            // Only a missing price holds the item back; a price recorded as 0 is a value and is
            // used.
            if (item.price.isNull()) {
                out.nullRecords << QStringLiteral("Item %1 (%2): %3").arg(item.name).arg(item.id).arg(method);
                continue;
            }
            price = item.price.toDouble();
        } else if (method == QLatin1String("Average") || method == QLatin1String("FIFO")) {
            // Lines without a price or quantity would fail the rate.
            const QVariant missing = db::scalar(c,
                QStringLiteral("SELECT COUNT(*) FROM [Transaction] WHERE ItemId = ? AND TransactionType IN "
                               "('Purchase','Sale Return','Sale','Purchase Return') "
                               "AND (Price IS NULL OR Qty IS NULL OR Subtotal IS NULL)"),
                {item.id});
            if (missing.toLongLong() > 0) {
                out.nullRecords << QStringLiteral("Item %1 (%2): bill lines").arg(item.name).arg(item.id);
                continue;
            }
            // The FIFO price is asked for as on the last date a four-digit year can hold, so that
            // it covers the same lines as the quantity above, which takes entries of every date.
            const Figure p = method == QLatin1String("FIFO")
                ? GetItemValuationPriceAsOn(item.id, QDate(9999, 12, 31))
                : GetItemValuationPrice(item.id);
            if (p.isNull()) {
                out.nullRecords << QStringLiteral("Item %1 (%2): %3").arg(item.name).arg(item.id).arg(method);
                continue;
            }
            price = p.value();
        }
        // The value is price times quantity and is not rounded here: 12 at 33.333 gives 399.996.
        // The record that copyMasters makes in CarriedStock rounds to two places, 400.00.
        out.rows.items.insert(item.id, {item.stock.value(), price * item.stock.value()});
    }

    // The stock values' own records: the items' opening values where they
    // make the opening stock, the month's row where the closing stock is
    // typed.
    const QDate lastDay = closingDay(c);
    // The BillFooter1 option decides whether the items' opening values are needed. At any setting
    // but "Automatic" an item without one does not stop the change.
    if (db::scalar(c, QStringLiteral("SELECT BillFooter1 FROM Options ORDER BY rowid LIMIT 1")).toString()
        == QLatin1String("Automatic")) {
        QSqlQuery v = db::exec(c,
            QStringLiteral("SELECT ItemId, ItemName FROM Items WHERE OPStockValue IS NULL ORDER BY ItemId"));
        while (v.next())
            out.nullRecords << QStringLiteral("Item %1 (%2): opening stock value")
                                   .arg(v.value(1).toString())
                                   .arg(v.value(0).toLongLong());
    }
    // The month asked for is that of closingDay, not of the year's end. Books ending 31-03-2025
    // need the row of month 3, but an entry dated 10-04-2025 makes it month 4. SELECT 1 yields a
    // valid value as soon as a row exists, whatever the row holds.
    if (db::scalar(c, QStringLiteral("SELECT ClosingStockValuation FROM Options ORDER BY rowid LIMIT 1")).toString()
            == QLatin1String("Manual")
        && !db::scalar(c, QStringLiteral("SELECT 1 FROM ClosingStock WHERE Month = ?"), {lastDay.month()}).isValid())
        out.nullRecords << QStringLiteral("Closing Stock (month %1)").arg(lastDay.month());

    // The old year's result as its profit and loss account shows it: the
    // closing stock in, the opening stock out. The stock accounts open at the
    // closing stock value, the new year's opening stock: on the stock account
    // (account 2, else the first of the tree), the others at 0. Read only when
    // no record lacks a value, so that no figure's box shows for those.
    if (out.nullRecords.isEmpty()) {
        const Figure closing = GetClosingStockValueAsOn(lastDay);
        const Figure opening = GetOpeningStockValue();
        if (closing.isNull() || opening.isNull()) {
            out.nullRecords << QStringLiteral("Closing Stock");
        } else {
            // Closing stock lowers the debit side and opening stock raises it. With opening stock
            // of 5000.00 and closing stock of 8000.00, a result of -4000000 paise becomes
            // -4300000, a profit of 43000.00.
            resultPaise += amounts::Paise(opening.value()) - amounts::Paise(closing.value());
            const QList<qint64> stockAccounts = AccountsOfGroupTree(kStockGroup);
            // Where the tree holds no account this is 0 and the loop below has nothing to go
            // through.
            const qint64 stockAccount = stockAccounts.contains(kStockAccount) ? kStockAccount
                : stockAccounts.isEmpty()                                    ? 0
                                                                             : stockAccounts.first();
            // Replaces what the account loop stored for these accounts, so it has to come after
            // that loop. Only one of them takes the closing stock; giving it to each would count
            // the stock several times over.
            for (const qint64 id : stockAccounts) {
                const double amount = id == stockAccount ? closing.value() : 0.0;
                carried.insert(id, amount);
                out.rows.accounts.insert(id, openingOf(amount));
            }
        }
    }

    // The result goes to the Profit & Loss A/c: the old year's account of that
    // name outside the income and expense tree, one under Reserves & Surplus
    // first; else a new account under Reserves & Surplus.
    std::optional<qint64> profitAccount;
    // The IN test yields 1 or 0, so sorting it downwards puts accounts under Reserves & Surplus
    // first, and the lowest AccountID decides among equals.
    QSqlQuery p = db::exec(c,
        GroupTreeWith({kReservesGroup})
            + QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = ? "
                             "ORDER BY AccountsGroupID IN tree DESC, AccountID"),
        GroupTreeValues({kReservesGroup}) + QVariantList{kProfitAndLossAccount});
    // An account of that name inside the income and expense tree is passed over: it opens at 0
    // like the rest of that tree, and the result put on it would be lost to the balance sheet.
    while (p.next() && !profitAccount)
        if (!resultAccounts.contains(p.value(0).toLongLong()))
            profitAccount = p.value(0).toLongLong();
    p.finish();
    if (profitAccount) {
        // An account whose balance is Null stops the change anyway.
        if (resultPaise != 0 && carried.contains(*profitAccount)) {
            // Both parts are added in paise and divided back once. An account at 10000.00 credit
            // and a profit of 43000.00 give -1000000 - 4300000 = -5300000, an opening of 53000.00
            // "C". With a result of 0 the opening stored by the account loop stands.
            const qint64 total = amounts::Paise(carried.value(*profitAccount)) + resultPaise;
            out.rows.accounts.insert(*profitAccount, openingOf(total / 100.0));
        }
    } else {
        NewAccount& n = out.profitAccount;
        // An id other than 0 is what tells copyMasters that an account has to be opened. Where
        // Account is empty the MAX is NULL and the id becomes 1. The account is asked for even
        // when the result is 0.
        n.id = db::scalar(c, QStringLiteral("SELECT COALESCE(MAX(AccountID), 0) + 1 FROM Account")).toLongLong();
        n.name = kProfitAndLossAccount;
        n.groupId = kReservesGroup;
        n.groupName = db::scalar(c, QStringLiteral("SELECT AccountsGroupName FROM AccountsGroup WHERE AccountsGroupID = ?"),
            {kReservesGroup})
                          .toString();
        if (n.groupName.isEmpty())
            n.groupName = QStringLiteral("Reserves & Surplus");
        const QVariantList opening = openingOf(resultPaise / 100.0);
        n.opBal = opening.value(0).toDouble();
        n.dc = opening.value(1).toString();
    }

    return out;
}

// The database's own identity comes first, then the first non-empty one the list has for the
// folder. When both are empty so is the answer: nextYearCompany then goes by the name, and
// recordCarriedFrom writes nothing.
QString sourceIdentity(const QString& connection, const QString& sourceFolder)
{
    QString identity = companyidentity::ofDatabase(connection);
    if (!identity.isEmpty() || sourceFolder.isEmpty())
        return identity;
    // A company not signed into since identities came has its identity in
    // its record of the list only.
    for (const QString& listed : companyidentity::ofListedFolder(companiesDatabasePath(), sourceFolder))
        if (!listed.isEmpty())
            return listed;
    return {};
}

// A record linked to the source comes before one that matches by name, and the highest CompanyID
// wins among equals. The name counts only where the record has no link, so a year carried from
// another company of the same name is not taken for this one's. The start date must match exactly
// in both cases.
std::optional<companies::CompanyRow> nextYearCompany(const QString& sourceIdentity, const QString& companyName,
    const QDate& start)
{
    // Without a start, or with neither identity nor name, there is nothing to match on; two empty
    // names would otherwise count as equal.
    if (!start.isValid() || (sourceIdentity.isEmpty() && companyName.isEmpty()))
        return std::nullopt;
    const QString c = db::CompaniesDatabase;
    // The column is there only once recordCarriedFrom has added it. A statement naming it on a
    // list without it would fail, hence the second form, which goes by name alone.
    const bool linked = db::hasColumn(c, QStringLiteral("Company"), kCarriedFromColumn);
    // The year whose record names the source as the year it was carried
    // from; a record that names none (a year carried before the link was
    // recorded) by the source's name.
    QSqlQuery q = linked
        ? db::exec(c,
              QStringLiteral("SELECT CompanyID, CompanyName, Path, StartDate, EndDate, COALESCE(%1, '') FROM Company "
                             "WHERE substr(StartDate, 1, 10) = ? AND ((? <> '' AND %1 = ?) "
                             "OR (COALESCE(%1, '') = '' AND CompanyName = ?)) "
                             "ORDER BY COALESCE(%1, '') <> '' DESC, CompanyID DESC LIMIT 1")
                  .arg(kCarriedFromColumn),
              {companies::dateToStored(start), sourceIdentity, sourceIdentity, companyName})
        : db::exec(c,
              QStringLiteral("SELECT CompanyID, CompanyName, Path, StartDate, EndDate, '' FROM Company "
                             "WHERE CompanyName = ? AND substr(StartDate, 1, 10) = ? ORDER BY CompanyID DESC LIMIT 1"),
              {companyName, companies::dateToStored(start)});
    if (!q.next())
        return std::nullopt;
    companies::CompanyRow row;
    row.id = q.value(0).toLongLong();
    row.name = q.value(1).toString();
    row.path = q.value(2).toString();
    row.startDate = companies::dateFromStored(q.value(3));
    row.endDate = companies::dateFromStored(q.value(4));
    return row;
}

// Stores the source's identity on the record of the year carried from it. An empty identity leaves
// the record as it is, so a link already there is not blanked.
void recordCarriedFrom(qint64 companyId, const QString& sourceIdentity)
{
    if (sourceIdentity.isEmpty())
        return;
    const QString c = db::CompaniesDatabase;
    // SQLite refuses to add a column that exists, so it is looked for first. Records already in
    // the list get the empty default, which the lookups read as no link.
    if (!db::hasColumn(c, QStringLiteral("Company"), kCarriedFromColumn))
        db::exec(c, QStringLiteral("ALTER TABLE Company ADD COLUMN %1 TEXT DEFAULT ''").arg(kCarriedFromColumn));
    db::exec(c, QStringLiteral("UPDATE Company SET %1 = ? WHERE CompanyID = ?").arg(kCarriedFromColumn),
        {sourceIdentity, companyId});
}

// Gives the company itself first, then the records joined to it through links, however many years
// apart. They come in the order they are found, not by date.
QList<qint64> yearsOfListed(qint64 companyId)
{
    const QString c = db::CompaniesDatabase;
    QList<qint64> years{companyId};
    // A link needs both the identity of one record and the carried-from of another. If either
    // column is absent, the company stands alone.
    if (!db::hasColumn(c, QStringLiteral("Company"), companyidentity::kColumn)
        || !db::hasColumn(c, QStringLiteral("Company"), kCarriedFromColumn))
        return years;
    struct Record {
        qint64 id;
        QString identity;
        QString carriedFrom;
    };
    QList<Record> others;
    QSet<QString> identities;
    QSqlQuery q = db::exec(c, QStringLiteral("SELECT CompanyID, COALESCE(%1, ''), COALESCE(%2, '') FROM Company")
                                  .arg(companyidentity::kColumn, kCarriedFromColumn));
    while (q.next()) {
        const Record r{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
        if (r.id == companyId) {
            for (const QString& identity : {r.identity, r.carriedFrom})
                if (!identity.isEmpty())
                    identities.insert(identity);
        } else {
            others << r;
        }
    }
    // A record joins when it was carried from a year of the company, or a
    // year of the company was carried from it.
    for (bool grew = true; grew;) {
        // One pass may not be enough, since a record can join only after a later one has. Take
        // years 1, 2 and 3 carried one from the next, starting at 3: the set holds the identities
        // of 3 and 2, the first pass skips 1 and takes 2, which adds the identity of 1, and the
        // second pass takes 1. A pass that adds none ends the search.
        grew = false;
        for (auto it = others.begin(); it != others.end();) {
            // Empty texts are ruled out first, so that records without identity or link do not
            // join each other. As the set holds carried-from identities too, two years carried
            // from the same source also count as one company's.
            const bool linked = (!it->identity.isEmpty() && identities.contains(it->identity))
                || (!it->carriedFrom.isEmpty() && identities.contains(it->carriedFrom));
            if (!linked) {
                ++it;
                continue;
            }
            years << it->id;
            for (const QString& identity : {it->identity, it->carriedFrom})
                if (!identity.isEmpty())
                    identities.insert(identity);
            // Taking the record out keeps it from being added twice and makes the search end, as
            // each further pass has fewer left. erase gives the next position, so the iterator is
            // not moved on here.
            it = others.erase(it);
            grew = true;
        }
    }
    return years;
}

// Answers, before a change is run, whether the year starting on that day exists already for the
// source. It gives nothing for a blank folder, a folder the grant does not cover or one without a
// database file; the grant is checked before the disk is looked at. A file that cannot be read
// throws.
std::optional<companies::CompanyRow> carriedInto(const companyaccess::Grant& access, const QString& sourceFolder,
    const QDate& start)
{
    if (sourceFolder.trimmed().isEmpty() || !access.covers(sourceFolder))
        return std::nullopt;
    const QString file = paths::join(sourceFolder, kCompanyDbName);
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    // A connection name of its own, so that the file can be read whether or not a company is open
    // on db::CompanyDatabase.
    const QString c = QStringLiteral("yearchange-source-name");
    QString name, identity;
    db::open(c, file);
    try {
        name = db::scalar(c, QStringLiteral("SELECT CompanyName FROM Company ORDER BY rowid LIMIT 1")).toString();
        identity = sourceIdentity(c, sourceFolder);
    } catch (...) {
        db::close(c);
        throw;
    }
    db::close(c);
    return nextYearCompany(identity, name, start);
}

QString updatedText(const Result& r)
{
    QStringList lines;
    lines << QStringLiteral("The Financial Year %1 to %2 has been opened already.").arg(dmy(r.nextStart), dmy(r.nextEnd));
    // The sentence that nothing was changed is right only when none of these lists has an entry; a
    // new list in Result that reports a change belongs in this test too.
    if (r.moves.isEmpty() && r.stockMoves.isEmpty() && r.kept.isEmpty() && r.missing.isEmpty()
        && r.opened.isEmpty() && r.renamed.isEmpty() && r.casesCarried.isEmpty() && r.casesToCheck.isEmpty()
        && r.caseVouchersCarried.isEmpty()) {
        lines << QStringLiteral("Its opening balances agree with this year's closing balances; nothing was changed.");
        return lines.join(QStringLiteral("\r"));
    }
    if (!r.moves.isEmpty() || !r.stockMoves.isEmpty())
        lines << QStringLiteral("Its opening balances have been brought up to this year's closing balances:");
    for (const OpeningMove& m : r.moves) {
        // A party whose Old Case the update brought to its opening, or one
        // whose opening an Old Case replaced, kept with the difference added.
        const bool brought = std::any_of(r.casesCarried.cbegin(), r.casesCarried.cend(),
            [&](const CaseCarry& c) { return c.party == m.name; });
        lines << QStringLiteral("%1: %2 to %3 (%4)%5")
                     .arg(m.name, rounding::formatBalance(m.before), rounding::formatBalance(m.after),
                         rounding::formatBalance(m.after - m.before),
                         !m.takenOver ? QString()
                             : brought ? QStringLiteral(", its Old Case brought to it")
                                       : QStringLiteral(", the balance of its Old Case kept"));
    }
    for (const StockMove& m : r.stockMoves)
        lines << QStringLiteral("%1: opening stock %2 to %3, value %4 to %5")
                     .arg(m.name, QString::number(m.stockBefore, 'g', 15), QString::number(m.stockAfter, 'g', 15),
                         rounding::formatGrouped(m.valueBefore, 2), rounding::formatGrouped(m.valueAfter, 2));
    if (!r.kept.isEmpty()) {
        lines << QStringLiteral("Set by an Old Case in that year and kept as they are (check them):");
        // In these entries "before" is the figure standing in that year and "after" is only this
        // year's closing balance, shown for comparison and not written.
        for (const OpeningMove& m : r.kept)
            lines << QStringLiteral("%1: %2 (this year closes it at %3)")
                         .arg(m.name, rounding::formatBalance(m.before), rounding::formatBalance(m.after));
    }
    if (!r.opened.isEmpty())
        lines << QStringLiteral("Opened in this year since, and carried into that year: ")
                + r.opened.join(QStringLiteral(", "));
    if (!r.renamed.isEmpty())
        lines << QStringLiteral("Renamed in that year as in this one, so that the names opened since are free there: ")
                + r.renamed.join(QStringLiteral(", "));
    if (!r.resultMovedFrom.isEmpty())
        lines << QStringLiteral("That year's account %1 held this year's result; it is this year's %1 now, and the "
                                "result opens a new account there, %2.")
                     .arg(r.resultMovedFrom, r.resultMovedTo);
    if (!r.missing.isEmpty())
        lines << QStringLiteral("Not in that year, so not carried: ") + r.missing.join(QStringLiteral(", "));
    if (!r.casesCarried.isEmpty()) {
        lines << QStringLiteral("Running cases taken over in that year, brought to this year's entries:");
        for (const CaseCarry& c : r.casesCarried) {
            // Gathers only what changed for the case, and the parts are then joined by semicolons
            // into one line under its label.
            QStringList said;
            if (!c.installments.isEmpty())
                said << QStringLiteral("%1 %2 received here; case balance %3 to %4")
                            .arg(c.installments.size() == 1 ? QStringLiteral("installment") : QStringLiteral("installments"),
                                c.installments.join(QStringLiteral(", ")), rounding::formatBalance(c.caseBalanceBefore),
                                rounding::formatBalance(c.caseBalanceAfter));
            // Compared in paise, so that two doubles differing by less than the text can show are
            // not reported as a change.
            if (amounts::Paise(c.actualBefore) != amounts::Paise(c.actualAfter))
                said << QStringLiteral("actual balance %1 to %2, the party's opening balance")
                            .arg(rounding::formatBalance(c.actualBefore), rounding::formatBalance(c.actualAfter));
            if (amounts::Paise(c.hireChargesBefore) != amounts::Paise(c.hireChargesAfter))
                said << QStringLiteral("hire charges its receipts book %1 to %2")
                            .arg(rounding::formatGrouped(c.hireChargesBefore, 2),
                                rounding::formatGrouped(c.hireChargesAfter, 2));
            lines << QStringLiteral("%1: %2").arg(caseLabel(c.caseNo, c.party), said.join(QStringLiteral("; ")));
        }
    }
    if (!r.caseVouchersCarried.isEmpty()) {
        lines << QStringLiteral("Running cases taken over in that year, whose bounds there now count this year's "
                                "refunds, rebates and charges of them:");
        lines << r.caseVouchersCarried;
    }
    if (!r.casesToCheck.isEmpty()) {
        lines << QStringLiteral("Running cases taken over in that year that this year received on since, left as "
                                "they are: nothing more is saved against them there until each is brought up to what this "
                                "year left unpaid in Old Case and saved:");
        lines << r.casesToCheck;
    }
    return lines.join(QStringLiteral("\r"));
}

// Works from the company open now and needs the list open as well. The next year is looked for by
// the day after this year's end: an end of 31-03-2025 asks for a start of 01-04-2025. Only the
// identity inside the database is used, with the name as the fallback.
std::optional<companies::CompanyRow> nextYearOfOpenCompany()
{
    if (!db::isOpen(db::CompaniesDatabase) || !db::isOpen(db::CompanyDatabase))
        return std::nullopt;
    const QString c = db::CompanyDatabase;
    const QString name = db::scalar(c, QStringLiteral("SELECT CompanyName FROM Company ORDER BY rowid LIMIT 1")).toString();
    const QDate end = companies::dateFromStored(
        db::scalar(c, QStringLiteral("SELECT EndDate FROM FinancialYear ORDER BY rowid LIMIT 1")));
    if (!end.isValid())
        return std::nullopt;
    return nextYearCompany(companyidentity::ofDatabase(c), name, end.addDays(1));
}

QString carriedYearNotice(const companies::CompanyRow& next)
{
    return QStringLiteral("The Financial Year %1 to %2 has been opened already with this year's closing balances.\r"
                          "After this entry, run Change Financial Year again for this year (From %1) to bring that "
                          "year's opening balances up to date.")
        .arg(dmy(next.startDate), dmy(next.endDate));
}

// Tells the user, during a save or delete, that the next year's openings are now behind. It is
// information only: a lookup that fails is passed over in silence, so that it cannot make the
// entry itself fail.
void sayWhenNextYearCarried(NoticeAt at)
{
    // A clerk's save runs on the GUI thread, which alone holds the company
    // list's connection and shows boxes.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    // The number of the last transaction a notice was given for. One save may come through here
    // several times and the user should see one box. Number 0 is left out of the comparison, so
    // calls outside a transaction are each told.
    thread_local quint64 told = 0;
    const quint64 save = db::transactionNumber(db::CompanyDatabase);
    if (save != 0 && save == told)
        return;
    std::optional<companies::CompanyRow> next;
    try {
        next = nextYearOfOpenCompany();
    } catch (const std::exception&) {
        return;
    }
    if (!next)
        return;
    // Set only once a next year is found and the notice is certain to go out, so a call that found
    // none does not silence a later one in the same transaction.
    told = save;
    const QString notice = carriedYearNotice(*next);
    // On a delete the notice waits until another box has been shown, so it does not come ahead of
    // the delete's own message.
    if (at == NoticeAt::Delete) {
        msg::showAfterTheNextBox(notice, msg::Buttons::Ok, msg::Icon::Information);
        return;
    }
    // With no transaction running, no lock is held while the box waits for its answer, so it can
    // be shown at once.
    if (save == 0) {
        msg::show(notice, msg::Buttons::Ok, msg::Icon::Information);
        return;
    }
    // A save that holds the company's write lock already says it once the
    // save is over, so no other user's save waits on the box.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [notice] { msg::show(notice, msg::Buttons::Ok, msg::Icon::Information); },
        Qt::QueuedConnection);
}

// Has to equal the number of advance() calls in changeYear, or the progress bar stops short of its
// end or runs past it.
int stepCount()
{
    // The list row, the first rows, one per table carried.
    return 2 + copymasters::yearChangeTables().size();
}

QString nullText(const QStringList& records)
{
    return QStringLiteral("The Financial Year can not be changed: these records have no value:\r")
        + records.join(QStringLiteral("\r"));
}

// Runs the change and reports the outcome in the Result's status; errors met while reading,
// updating or creating come back there as number and text. The checks go from cheap to costly and
// write nothing. nextYearAccess matters only where the next year exists already, since that file
// is then opened and changed.
Result changeYear(const companyaccess::Grant& access, const QString& sourceFolder, const QDate& start,
    const QDate& end, const std::function<void(int, int)>& progress,
    const std::optional<companyaccess::Grant>& nextYearAccess)
{
    Result r;
    if (sourceFolder.trimmed().isEmpty()) {
        r.status = Status::NoCompany;
        return r;
    }
    // The source is opened on db::CompanyDatabase, the connection a signed-in company uses, so the
    // change runs only when nobody is signed in here.
    if (shared::SignedIn) {
        r.status = Status::CompanyOpen;
        return r;
    }
    if (!access.covers(sourceFolder)) {
        r.status = Status::AccessDenied;
        return r;
    }
    const int steps = stepCount();
    int step = 0;
    auto advance = [&] {
        if (progress)
            progress(++step, steps);
    };

    QVariantList companyRow;
    QString identity;
    CarriedFigures carried;
    // Opening has a try of its own: if it fails, the function returns before the guard below
    // exists.
    try {
        const QString sourceFile = paths::join(sourceFolder, kCompanyDbName);
        if (!QFileInfo(sourceFile).isFile())
            throw ProgramError(kSource, QStringLiteral("The company database '%1' does not exist.").arg(sourceFile), 53);
        db::open(db::CompanyDatabase, sourceFile);
    } catch (const std::exception& e) {
        r.status = Status::Failed;
        r.errorNumber = msg::errorNumber(e);
        r.errorText = msg::errorDescription(e);
        return r;
    }
    // Declared ahead of oneMoment, so that on each way out the read transaction is destroyed first
    // and its connection closed after it.
    SourceGuard guard;
    // The old year read at one moment, from its first figure to the last a
    // run again brings across, whatever other users save there meanwhile.
    std::optional<db::ReadTransaction> oneMoment;
    try {
        // The source is only read.
        db::exec(db::CompanyDatabase, QStringLiteral("PRAGMA query_only = ON"));
        oneMoment.emplace(db::CompanyDatabase);
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT %1 FROM Company ORDER BY rowid LIMIT 1").arg(quotedList(companyColumns())));
        if (!q.next())
            throw ProgramError(kSource, QStringLiteral("The selected company has no Company row."), 3021);
        for (int i = 0; i < companyColumns().size(); ++i)
            companyRow << q.value(i);
        q.finish();
        identity = sourceIdentity(db::CompanyDatabase, sourceFolder);
        carried = carriedFigures();
    } catch (const std::exception& e) {
        r.status = Status::Failed;
        r.errorNumber = msg::errorNumber(e);
        r.errorText = msg::errorDescription(e);
        return r;
    }
    // Tested before the list or any next year is touched, so a refusal leaves both as they were.
    if (!carried.nullRecords.isEmpty()) {
        r.status = Status::NullFigures;
        r.nullRecords = carried.nullRecords;
        return r;
    }

    // A year carried already: only its opening figures are brought up to date.
    try {
        if (const auto next = nextYearCompany(identity, companyRow.value(0).toString(), start)) {
            r.companyId = next->id;
            r.folder = next->path;
            r.nextStart = next->startDate;
            r.nextEnd = next->endDate;
            // The year found is already in the Result by now, so a refusal can still say which one
            // it concerns. A grant not given counts the same as one that does not cover the
            // folder.
            if (!nextYearAccess || !nextYearAccess->covers(next->path)) {
                r.status = Status::AccessDenied;
                return r;
            }
            const QString file = paths::join(next->path, kCompanyDbName);
            if (!QFileInfo(file).isFile())
                throw ProgramError(kSource, QStringLiteral("The company database '%1' does not exist.").arg(file), 53);
            db::open(db::TargetCompanyDatabase, file);
            // Made after the open has succeeded, and limited to this block: the next year's file
            // is closed on return, and also before the catch below runs when updateOpenings
            // throws.
            TargetGuard target;
            updateOpenings(carried, r);
            // A year carried before the link was recorded is linked now.
            recordCarriedFrom(next->id, identity);
            // The update is the whole of the run: the bar shows it done.
            if (progress)
                progress(steps, steps);
            return r;
        }
        oneMoment.reset();
    } catch (const std::exception& e) {
        r.status = Status::Failed;
        r.errorNumber = msg::errorNumber(e);
        r.errorText = msg::errorDescription(e);
        r.moves.clear();
        r.stockMoves.clear();
        r.kept.clear();
        r.missing.clear();
        r.opened.clear();
        return r;
    }

    // The same stored text goes into the list, FinancialYear and Session. nextYearCompany compares
    // it with StartDate on a later run, so a different format in the list would hide the year and
    // a second one would be created.
    const QString startText = companies::dateToStored(start);
    const QString endText = companies::dateToStored(end);
    const QString sessionName = sessionNameFor(start, end);

    // The callbacks hold references to this function's variables and read the source connection,
    // so the plan must be used up before the function returns.
    companycreation::Plan plan;
    plan.errorSource = kSource;
    plan.writeListRow = [&](qint64 id, const QString& folder) {
        const QStringList listColumns = companyColumns().mid(0, kListColumns);
        // Fifteen values, in the order of the column list below: the id, the eleven company
        // columns, then folder, start and end.
        QVariantList values{id};
        values << companyRow.mid(0, kListColumns);
        values << folder << startText << endText;
        db::exec(db::CompaniesDatabase,
            QStringLiteral("INSERT INTO Company (CompanyID, %1, Path, StartDate, EndDate) VALUES (%2)")
                .arg(quotedList(listColumns), placeholders(values.size())),
            values);
        // The new year is the source's next year by this link, whatever
        // either company is named later.
        recordCarriedFrom(id, identity);
        advance();
    };
    plan.writeFirstRows = [&](const QString& target) {
        QVariantList values = companyRow;
        // Session 1 is the row inserted into Session further down, with the same name; the number
        // and name must agree in both places.
        values << 1 << sessionName;
        db::exec(target,
            QStringLiteral("INSERT INTO Company (%1, SessionID, SessionName) VALUES (%2)")
                .arg(quotedList(companyColumns()), placeholders(values.size())),
            values);
        // Cleared first so that one row remains, whatever the new database came with. Session is
        // treated the same way, since code here reads the year from the first row.
        db::exec(target, QStringLiteral("DELETE FROM FinancialYear"));
        db::exec(target, QStringLiteral("INSERT INTO FinancialYear (StartDate, EndDate) VALUES (?, ?)"),
            {startText, endText});
        db::exec(target, QStringLiteral("DELETE FROM Session"));
        db::exec(target,
            QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate, Active) "
                           "VALUES (1, ?, ?, ?, 'Y')"),
            {sessionName, startText, endText});
        advance();
    };
    plan.copyMasters = [&](const QString& target) {
        // The rows given here put the computed openings in place of the old year's as the tables
        // are copied. The steps after it depend on it: the result account needs a key not taken by
        // a copied account, and the Carried tables are filled from what now stands in the new
        // file.
        copymasters::copyTables(db::CompanyDatabase, target, copymasters::yearChangeTables(), &carried.rows,
            [&](int) { advance(); });
        const NewAccount& n = carried.profitAccount;
        ensureCarriedResult(target);
        db::exec(target, QStringLiteral("DELETE FROM CarriedResult"));
        if (n.id != 0)
            addResultAccount(target, n, db::giveKey(target, QStringLiteral("Account"), QStringLiteral("AccountID"), n.id),
                n.opBal, n.dc);
        // What each account and group was carried with, for a later update.
        recordGroups(target);
        // Taken after the result account has been added, so that account is in the record too. A
        // side other than "C" is recorded as "D".
        ensureCarriedOpening(target);
        db::exec(target, QStringLiteral("DELETE FROM CarriedOpening"));
        db::exec(target, QStringLiteral("INSERT INTO CarriedOpening (AccountID, OpBal, DC) "
                                        "SELECT AccountID, IFNULL(OpBal, 0), CASE WHEN DC = 'C' THEN 'C' ELSE 'D' END "
                                        "FROM Account"));
        // The cases' installments and vouchers are read from the old year, which is why its
        // connection stays open until the creation is over.
        casecarry::recordCaseReceipts(target, casecarry::oldYearInstallments(db::CompanyDatabase));
        casecarry::recordCaseVouchers(target, db::CompanyDatabase);
        ensureCarriedStock(target);
        db::exec(target, QStringLiteral("DELETE FROM CarriedStock"));
        db::exec(target, QStringLiteral("INSERT INTO CarriedStock (ItemId, OpStock, OPStockValue) "
                                        "SELECT ItemId, IFNULL(OpStock, 0), ROUND(IFNULL(OPStockValue, 0), 2) FROM Items"));
    };
    // The three callbacks run inside this call. Id and folder are handed on before the outcome is
    // tested, so a failed creation reports whatever it had got to.
    const companycreation::Result made = companycreation::createWith(plan);
    r.companyId = made.companyId;
    r.folder = made.folder;
    if (!made.created()) {
        r.status = Status::Failed;
        r.errorNumber = made.errorNumber;
        r.errorText = made.errorText;
        // The creation's own text is replaced here by one that names the setting the user has to
        // fill in.
        if (made.status == companycreation::Status::PathEmpty)
            r.errorText = QStringLiteral("The default data folder is not set.");
        return r;
    }
    r.status = Status::Changed;
    return r;
}

} // namespace yearchange
