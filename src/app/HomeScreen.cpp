/*
 * Fills the home screen's lists with rows of display text read from the company database. Each
 * list has a function for its columns and one for its rows, and the cells must follow the order of
 * the columns because nothing else ties them together. Account balances are not computed here: the
 * caller passes a BalanceFunction, which is called for each account once the account query has
 * been finished. For the alerts, one table of fields supplies both the headings and the SELECT
 * list.
 */
#include "app/HomeScreen.h"

#include "data/GroupTotals.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace home {

namespace {

// A stored date shown "dd-MM-yyyy"; a value that is no date as it is stored.
QString dateText(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QString text = value.toString();
    // Only the first ten characters are parsed, so a time after the date does not matter:
    // "2024-03-05 00:00:00" shows as "05-03-2024".
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : text;
}

// A stored value as text; empty for Null.
QString plain(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// An amount "#,##0.00"; empty for Null.
QString amount(const QVariant& value)
{
    return value.isNull() ? QString() : rounding::formatGrouped(value.toDouble());
}

// The name of a sale or purchase type; empty when the row is missing.
QString typeName(const QString& table, const QVariant& id)
{
    if (id.isNull())
        return {};
    // A table name cannot be bound as a parameter, so the argument picks one of two fixed
    // statements. Any name other than "SaleType" reads PurchaseType.
    const QString sql = table == QLatin1StringView("SaleType")
        ? QStringLiteral("SELECT SaleTypeName FROM SaleType WHERE SaleTypeID = ?")
        : QStringLiteral("SELECT PurchaseTypeName FROM PurchaseType WHERE PurchaseTypeID = ?");
    return plain(db::scalar(db::CompanyDatabase, sql, {id}));
}

// The groups of the balance lists and of the party search; their sub-groups
// count at any depth.
const QList<qint64> kGroupsOfBalances = {11, 12, 16, 17, 28};
// The numbers 16 and 17 are also written out in the SQL of searchParties, so a change here has to
// be made there too.
const QList<qint64> kPartyGroups = {16, 17};

} // namespace

// --- Nutshell ----------------------------------------------------------------

QList<Column> balanceColumns()
{
    return {{"ID", 1, Qt::AlignLeft}, {"Account", 4500, Qt::AlignLeft}, {"Balance", 2200, Qt::AlignRight}};
}

void fillAccountBalances(Rows& debit, Rows& credit, const BalanceFunction& balance)
{
    // GroupTreeWith puts the definition of "tree" in front of the SELECT, and GroupTreeValues
    // supplies the values for its placeholders. Both must be given the same group list.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        GroupTreeWith(kGroupsOfBalances)
            + QStringLiteral("SELECT AccountID, AccountName FROM Account WHERE AccountsGroupID IN tree "
                             "ORDER BY AccountName"),
        GroupTreeValues(kGroupsOfBalances));
    // The accounts are read first: a failing balance shows its box with no
    // read of the file left open.
    QList<std::pair<qint64, QString>> accounts;
    while (q.next())
        accounts.append({q.value(0).toLongLong(), plain(q.value(1))});
    q.finish();
    for (const auto& [id, name] : accounts) {
        const Figure b = balance(id);
        // A Null balance is neither positive nor negative, so this one test drops it together with
        // zero.
        if (!b.isPositive() && !b.isNegative())
            continue;
        // The side is carried by the suffix and the list, so the sign is removed: -1234.5 goes to
        // the credit list as "1,234.50 Cr.".
        const QString text = rounding::formatGrouped(b.abs().rounded(2).value())
            + (b.isPositive() ? QStringLiteral(" Dr.") : QStringLiteral(" Cr."));
        (b.isPositive() ? debit : credit) << QStringList{QString::number(id), name, text};
    }
}

// --- Day book -----------------------------------------------------------------

QList<Column> dayBookColumns()
{
    return {{"VoucherID", 0, Qt::AlignLeft}, {"Type", 2700, Qt::AlignLeft}, {"Invoice", 2700, Qt::AlignLeft},
        {"Vch", 1000, Qt::AlignHCenter}, {"Party Name", 6000, Qt::AlignLeft}, {"Amount", 2000, Qt::AlignRight}};
}

void fillDayBook(const QDate& date, Rows& rows)
{
    const QString day = date.toString(Qt::ISODate);
    // The same day is bound to both ends of the range, as ISO text.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT VoucherID, TransactionType, SaleTypeID, PurchaseTypeID, VchNo, AccountName, "
                       "TotalAmount FROM Voucher WHERE Date BETWEEN ? AND ? "
                       "ORDER BY Date, TransactionType, SaleTypeID, PurchaseTypeID, PaymentTerms, VoucherID"),
        {day, day});
    while (q.next()) {
        const QVariant id = q.value(0);
        const QString type = plain(q.value(1));
        QString invoice;
        // The type of transaction decides which of the two id columns is looked up. For other
        // types, such as a journal, the invoice cell stays empty.
        if (type == QLatin1StringView("Sale") || type == QLatin1StringView("Sale Return"))
            invoice = typeName(QStringLiteral("SaleType"), q.value(2));
        else if (type == QLatin1StringView("Purchase") || type == QLatin1StringView("Purchase Return"))
            invoice = typeName(QStringLiteral("PurchaseType"), q.value(3));
        QString party, total;
        // The party and the amount come from the same source: either both from the voucher or both
        // from its first line. Mixing them would show the voucher total beside an account that
        // holds only part of it.
        if (!q.value(5).isNull()) {
            party = plain(q.value(5));
            total = amount(q.value(6));
        } else {
            // A voucher without a single party: its first line.
            QSqlQuery line = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT AccountName, Amount FROM Tran WHERE VoucherID = ? ORDER BY rowid LIMIT 1"), {id});
            bool found = line.next();
            // Lines are looked for in Tran first and in [Transaction] only when Tran has none. The
            // brackets are needed because TRANSACTION is an SQL keyword.
            if (!found) {
                line = db::exec(db::CompanyDatabase,
                    QStringLiteral("SELECT AccountName, Subtotal FROM [Transaction] WHERE VoucherID = ? "
                                   "ORDER BY rowid LIMIT 1"),
                    {id});
                found = line.next();
            }
            // A voucher with no line in either table is still listed, with its party and amount
            // empty.
            if (found) {
                party = plain(line.value(0));
                total = amount(line.value(1));
            }
        }
        rows << QStringList{plain(id), type, invoice, plain(q.value(4)), party, total};
    }
}

// --- Party search ---------------------------------------------------------------

QStringList searchColumns()
{
    return {QStringLiteral("AccountName"), QStringLiteral("AccountsGroupName"), QStringLiteral("Address"),
        QStringLiteral("City"), QStringLiteral("Phone"), QStringLiteral("TINNo"), QStringLiteral("CSTNo")};
}

QList<Column> partyColumns()
{
    return {{"ID", 0, Qt::AlignLeft}, {"Name", 2700, Qt::AlignLeft}, {"Address", 2700, Qt::AlignLeft},
        {"City", 1700, Qt::AlignLeft}, {"Phone", 2000, Qt::AlignRight}, {"TinNo", 2000, Qt::AlignLeft},
        {"Group", 1500, Qt::AlignLeft}, {"Balance", 1600, Qt::AlignRight}};
}

// Works in two passes: the query adds rows of seven cells, then the balance is appended to each as
// the eighth. The check of the column must stay ahead of the query, since the name is put into the
// SQL text itself.
void searchParties(const QString& column, const QString& text, Rows& rows, const BalanceFunction& balance)
{
    // The column comes from the fixed list only; the text is bound.
    if (!searchColumns().contains(column))
        throw ProgramError(QStringLiteral("searchParties"), QStringLiteral("Unknown search column: ") + column);
    // Accounts of 16 and 17 test their own column; accounts of the groups
    // below them (at any depth) are tested inside the group query, where
    // "AccountsGroupName" is the name of the account's own group and every
    // other column the account's.
    const QString outer = QStringLiteral("Account.") + column;
    // In the subquery, a column of Account refers to the account row being tested by the outer
    // query. The group name is the exception and is read from AccountsGroup.
    const QString inner = column == QLatin1StringView("AccountsGroupName")
        ? QStringLiteral("AccountsGroup.AccountsGroupName")
        : outer;
    const QString pattern = db::likeFromStart(text);
    // AND binds tighter than OR, so the first pattern applies to accounts directly in 16 or 17 and
    // the second to those further down. NOT IN (16,17) keeps direct accounts out of the second
    // test. The pattern is bound twice, after the tree's values, to match the order of the
    // placeholders.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        GroupTreeWith(kPartyGroups)
            + QStringLiteral("SELECT AccountID, AccountName, Address, City, Phone, TINNo, AccountsGroupName FROM Account "
                             "WHERE %1 LIKE ? ESCAPE '\\' AND AccountsGroupID IN (16,17) "
                             "OR AccountsGroupID IN (SELECT AccountsGroupID FROM AccountsGroup "
                             "WHERE AccountsGroupID IN tree AND AccountsGroupID NOT IN (16,17) "
                             "AND %2 LIKE ? ESCAPE '\\') "
                             "ORDER BY AccountName")
                  .arg(outer, inner),
        GroupTreeValues(kPartyGroups) << pattern << pattern);
    // The rows are read first: a failing balance shows its box with no read
    // of the file left open.
    const qsizetype first = rows.size();
    while (q.next())
        rows << QStringList{QString::number(q.value(0).toLongLong()), plain(q.value(1)), plain(q.value(2)),
            plain(q.value(3)), plain(q.value(4)), plain(q.value(5)), plain(q.value(6))};
    q.finish();
    // Starts at the first row added by this call, so rows the caller already had do not get a
    // second balance. If balance throws, the rows not yet reached keep seven cells.
    for (qsizetype i = first; i < rows.size(); ++i) {
        const Figure b = balance(rows[i].first().toLongLong());
        QString text;
        // The cell is appended even when it is empty, so that the row still has eight cells.
        if (!b.isNull())
            text = rounding::formatBalance(b.rounded(2).value());
        rows[i] << text;
    }
}

QList<Column> partyVoucherColumns()
{
    return {{"ID", 0, Qt::AlignLeft}, {"Date", 2000, Qt::AlignLeft}, {"Type", 2000, Qt::AlignLeft},
        {"Sale Type", 2000, Qt::AlignLeft}, {"Vch No", 1500, Qt::AlignLeft}, {"Prch Bill No", 2000, Qt::AlignLeft},
        {"Prch Bill Dt.", 2000, Qt::AlignLeft}, {"Total Amount", 2800, Qt::AlignRight}};
}

void fillPartyVouchers(qint64 accountId, Rows& rows)
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT VoucherID, Date, TransactionType, SaleTypeID, VchNo, PurchaseBillNo, "
                       "PurchaseBillDate, TotalAmount FROM Voucher WHERE AccountID = ? "
                       "ORDER BY Date DESC, VoucherID DESC"),
        {accountId});
    while (q.next()) {
        const QVariant saleType = q.value(3);
        // A stored 0 means no sale type here, just as Null does, and is not looked up.
        const QString saleTypeName =
            saleType.isNull() || saleType.toDouble() == 0 ? QString() : typeName(QStringLiteral("SaleType"), saleType);
        rows << QStringList{plain(q.value(0)), dateText(q.value(1)), plain(q.value(2)), saleTypeName,
            plain(q.value(4)), plain(q.value(5)), plain(q.value(6)), amount(q.value(7))};
    }
}

// --- Alerts -------------------------------------------------------------------------

namespace {

// One column of an alert: its heading, the Voucher field behind it and whether the value is shown
// through dateText.
struct AlertColumn {
    Column column;
    const char* field;
    bool date;
};

// The order of the entries sets both the order of the headings and that of the selected fields. A
// new entry needs no change elsewhere, except that a new alert also needs its case in
// alertDateColumn.
QList<AlertColumn> alertFields(Alert alert)
{
    const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight, C = Qt::AlignHCenter;
    switch (alert) {
    case Alert::Insurance:
        return {{{"Case No", 1000, L}, "CaseNo", false}, {{"Party", 2500, L}, "AccountName", false},
            {{"Ren. Dt.", 1299, C}, "RenewalDate", true}, {{"Ins. Co.", 1000, L}, "InsuranceCompany", false},
            {{"Agent", 1000, R}, "AgentName", false}, {{"Cover Nt,", 1000, L}, "InsuranceCoverNote", false},
            {{"Vehicle No.", 1440, L}, "VehicleNo", false}, {{"Ins. Amt", 1000, L}, "InsuranceAmount", false},
            {{"Premium", 1000, L}, "Premium", false}};
    case Alert::Endorsement:
        return {{{"CaseNo", 1000, L}, "CaseNo", false}, {{"Party", 2500, L}, "AccountName", false},
            {{"Endrs. Dt.", 1299, C}, "EndorsedDate", true}, {{"RC Pos.", 1000, L}, "RCPosition", false},
            {{"Distt.", 2000, R}, "Distt", false}};
    case Alert::Permit:
        return {{{"Case No", 1000, L}, "CaseNo", false}, {{"Permit Dt.", 1299, L}, "PermitValidUpto", true},
            {{"Permit No.", 1000, L}, "PermitNo", false}, {{"Nature", 1000, L}, "Nature", false},
            {{"Route", 1000, R}, "Route", false}, {{"Party", 2500, L}, "AccountName", false}};
    case Alert::RoadTax:
        return {{{"CaseNo", 1000, L}, "CaseNo", false}, {{"Party", 2500, L}, "AccountName", false},
            {{"Road Tax", 1299, C}, "RoadTaxPaidUpto", true}};
    case Alert::Fitness:
        return {{{"CaseNo", 1000, L}, "CaseNo", false}, {{"Party", 2500, L}, "AccountName", false},
            {{"Fitness Upto", 1299, C}, "FitnessPassedUpto", true}};
    }
    // Reached only for a value outside the enumeration, which then has no columns.
    return {};
}

} // namespace

// Names the field that the range and the sorting work on. For each alert it is the field marked as
// a date in alertFields, so the listed date is the one that was tested.
QString alertDateColumn(Alert alert)
{
    switch (alert) {
    case Alert::Insurance: return QStringLiteral("RenewalDate");
    case Alert::Endorsement: return QStringLiteral("EndorsedDate");
    case Alert::Permit: return QStringLiteral("PermitValidUpto");
    case Alert::RoadTax: return QStringLiteral("RoadTaxPaidUpto");
    case Alert::Fitness: return QStringLiteral("FitnessPassedUpto");
    }
    return {};
}

QList<Column> alertColumns(Alert alert)
{
    // The key column is added here because alertFields does not contain it; fillAlerts puts
    // VoucherID first in the same way.
    QList<Column> columns{{"VoucherID", 0, Qt::AlignLeft}};
    for (const AlertColumn& c : alertFields(alert))
        columns << c.column;
    return columns;
}

void fillAlerts(Alert alert, const QDate& from, const QDate& to, Rows& rows)
{
    const QList<AlertColumn> fields = alertFields(alert);
    QStringList names{QStringLiteral("VoucherID")};
    for (const AlertColumn& c : fields)
        names << QString::fromLatin1(c.field);
    const QString date = alertDateColumn(alert);
    // Field names cannot be bound, so they are inserted as text, all of them taken from the fixed
    // tables above. The date field fills both places marked %2, while the range itself is bound.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT %1 FROM Voucher WHERE %2 BETWEEN ? AND ? AND TransactionType = 'New Case' "
                       "ORDER BY %2, CaseNo")
            .arg(names.join(QStringLiteral(", ")), date),
        {from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
    while (q.next()) {
        QStringList row{plain(q.value(0))};
        // Field i is read from result column i + 1, because VoucherID takes column 0.
        for (int i = 0; i < fields.size(); ++i)
            row << (fields.at(i).date ? dateText(q.value(i + 1)) : plain(q.value(i + 1)));
        rows << row;
    }
}

int nextTab(int current, bool pageUp)
{
    if (current < 0 || current > 2)
        return current;
    // Adding 2 steps back by one within three tabs without going negative, since -1 % 3 is -1 in
    // C++. From tab 0, Page Up gives 1 and Page Down gives 2; from tab 2, Page Up returns to 0.
    return pageUp ? (current + 1) % 3 : (current + 2) % 3;
}

} // namespace home
