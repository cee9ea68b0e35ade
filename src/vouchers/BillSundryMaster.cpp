/*
 * Reads and writes the bill sundry master, together with the copies of its name kept in other
 * tables. Small functions build the queries, and ReadSundries runs them and turns the records into
 * rows. Adding and updating first settle the typed name, then check and write in one transaction.
 * An update or a delete also needs the records::Loaded taken when the row was read, as
 * ReadSundryLoaded supplies it.
 */
#include "vouchers/BillSundryMaster.h"

#include "data/MasterNames.h"
#include "platform/Database.h"

#include <QSqlQuery>

namespace billsundries {

namespace {

const QString& conn()
{
    return db::CompanyDatabase;
}

// rowOf reads these columns by position, so a change of order here must be made there too.
const QString kColumns = QStringLiteral(
    "BillSundryID, BillSundryName, Percentage, Symbol, BillSundryType, AccountID, AccountName, ApplyOn, IE");

// A NULL column comes out as 0 or an empty text, as QVariant converts it.
BillSundryRow rowOf(const QSqlQuery& q)
{
    BillSundryRow r;
    r.id = q.value(0).toLongLong();
    r.name = q.value(1).toString();
    r.percentage = q.value(2).toDouble();
    r.symbol = q.value(3).toString();
    r.type = q.value(4).toString();
    r.accountId = q.value(5).toLongLong();
    r.accountName = q.value(6).toString();
    r.applyOn = q.value(7).toString();
    r.ie = q.value(8).toString();
    return r;
}

// The values written for the row, its account named as the account is
// stored (read in the caller's transaction).
QVariantList valuesOf(const BillSundryRow& r)
{
    // The account name is taken from the Account table, not from the row passed in. An account
    // that no longer exists throws, which ends the add or update before its commit.
    QSqlQuery a = db::exec(conn(), QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {r.accountId});
    if (!a.next())
        throw db::SqlError(3021, QStringLiteral("No current record."));
    // The order is that of the columns in both the INSERT and the UPDATE. The id is left out
    // because the first needs it in front and the second at the end.
    return {r.name, r.percentage, r.symbol, r.type, r.accountId, a.value(0).toString(), r.applyOn, r.ie};
}

} // namespace

const QStringList& ApplyOnItems()
{
    static const QStringList items{QStringLiteral("Net"), QStringLiteral("ItemsTotal"),
        QStringLiteral("Previous Bill Sundry Item"), QStringLiteral("Total Qty"), QStringLiteral("Total Cases")};
    return items;
}

SundryQuery AllByName()
{
    return {QStringLiteral("SELECT %1 FROM BillSundry ORDER BY BillSundryName").arg(kColumns), {}};
}

SundryQuery NamesFrom(const QString& typed)
{
    // The doubled backslash is a single one in the SQL: it names the escape character for the
    // pattern. Unlike AllByName, the rows come in rowid order, not by name.
    return {QStringLiteral("SELECT %1 FROM BillSundry WHERE BillSundryName LIKE ? ESCAPE '\\' ORDER BY rowid")
                .arg(kColumns),
        {masternames::likeName(typed)}};
}

SundryQuery OneSundry(qint64 id)
{
    return {QStringLiteral("SELECT %1 FROM BillSundry WHERE BillSundryID = ?").arg(kColumns), {id}};
}

QList<BillSundryRow> ReadSundries(const SundryQuery& query)
{
    QSqlQuery q = db::exec(conn(), query.sql, query.values);
    QList<BillSundryRow> rows;
    while (q.next())
        rows.append(rowOf(q));
    return rows;
}

std::optional<BillSundryRow> ReadSundry(qint64 id)
{
    const QList<BillSundryRow> rows = ReadSundries(OneSundry(id));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// exceptId leaves one row out of the check, so that a sundry can be saved again under its own
// name.
bool NameExists(const QString& name, qint64 exceptId)
{
    return masternames::taken(
        conn(), QStringLiteral("BillSundry"), QStringLiteral("BillSundryName"), QStringLiteral("BillSundryID"), name, exceptId);
}

namespace {
// The row with its name in the stored form; a name with a control or
// invisible character is refused.
BillSundryRow settled(const BillSundryRow& typed)
{
    // Checked on the text as typed, before it is brought to its normal form.
    if (masternames::hasForbiddenCharacter(typed.name))
        throw ProgramError(QStringLiteral("BillSundry"), masternames::kForbiddenCharacter);
    BillSundryRow row = typed;
    row.name = masternames::normalForm(typed.name);
    return row;
}
} // namespace

bool SundryUsed(qint64 id)
{
    // One bill line is enough to count as use, so the query stops at the first. No row gives an
    // invalid value, hence false.
    return db::scalar(conn(), QStringLiteral("SELECT 1 FROM BillSundryTransaction WHERE BillSundryID = ? LIMIT 1"),
        {id})
        .isValid();
}

// A type of its own lets a caller tell a taken name from other program errors.
SundryNameTaken::SundryNameTaken()
    : ProgramError(QStringLiteral("BillSundry"), QStringLiteral("Master Already Exists"))
{
}

qint64 AddSundry(const BillSundryRow& typed)
{
    // Settled before the transaction starts, so a refused name never opens one, and the name
    // checked below is exactly the one stored.
    const BillSundryRow row = settled(typed);
    db::Transaction tx(conn());
    if (NameExists(row.name))
        throw SundryNameTaken();
    // The key is taken in the same transaction as the name check and the insert, so the three
    // belong to one unit of work.
    const qint64 id = db::nextKey(conn(), QStringLiteral("BillSundry"), QStringLiteral("BillSundryID"));
    db::exec(conn(),
        QStringLiteral("INSERT INTO BillSundry (BillSundryID, BillSundryName, Percentage, Symbol, BillSundryType, "
                       "AccountID, AccountName, ApplyOn, IE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        QVariantList{id} + valuesOf(row));
    tx.commit();
    return id;
}

records::Loaded LoadedSundry(const BillSundryRow& stored)
{
    return records::LoadedMaster(QStringLiteral("BillSundry"), QStringLiteral("BillSundryID"), stored.id,
        QStringLiteral("BillSundryName"), stored.name);
}

std::optional<BillSundryRow> ReadSundryLoaded(qint64 id, records::Loaded* loaded)
{
    // Keeps the row and its loaded record to one state of the database. For an id without a row,
    // the caller gets nullopt and an empty Loaded.
    const records::Snapshot moment(conn());
    std::optional<BillSundryRow> row = ReadSundry(id);
    *loaded = row ? LoadedSundry(*row) : records::Loaded();
    return row;
}

void UpdateSundry(const BillSundryRow& typed, const records::Loaded& loaded)
{
    const BillSundryRow row = settled(typed);
    db::Transaction tx(conn());
    // Comes before the name check and the writes, so an edit is measured against the record it
    // began from.
    records::RequireLoaded(loaded, row.id);
    if (NameExists(row.name, row.id))
        throw SundryNameTaken();
    // The copies of the name are updated after this. Their binary comparison also catches a change
    // of case alone, such as "freight" to "Freight", and IS NOT treats a NULL name as different;
    // copies that already match are left alone.
    db::exec(conn(),
        QStringLiteral("UPDATE BillSundry SET BillSundryName = ?, Percentage = ?, Symbol = ?, BillSundryType = ?, "
                       "AccountID = ?, AccountName = ?, ApplyOn = ?, IE = ? WHERE BillSundryID = ?"),
        valuesOf(row) + QVariantList{row.id});
    // The bills and the sale and purchase types carry the name they were
    // written with: they show the sundry by its name now.
    for (const char* table : {"BillSundryTransaction", "PurchaseType", "SaleType"})
        db::exec(conn(),
            QStringLiteral("UPDATE %1 SET BillSundryName = ? WHERE BillSundryID = ? AND BillSundryName IS NOT ? "
                           "COLLATE BINARY")
                .arg(QLatin1String(table)),
            {row.name, row.id, row.name});
    // The master and its copies change together here: an exception on the way leaves this commit
    // unreached.
    tx.commit();
}

bool DeleteSundry(const records::Loaded& loaded)
{
    const qint64 id = loaded.key;
    // The use is checked again inside the transaction that deletes.
    db::Transaction tx(conn());
    records::RequireLoaded(loaded);
    // A sundry in use returns false without a commit, and nothing has been deleted by then.
    if (SundryUsed(id))
        return false;
    db::exec(conn(), QStringLiteral("DELETE FROM BillSundry WHERE BillSundryID = ?"), {id});
    tx.commit();
    return true;
}

QList<std::pair<qint64, QString>> AccountsFrom(const QString& typed)
{
    // Matches the typed text in the same way as NamesFrom, but sorted by name.
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT AccountID, AccountName FROM Account WHERE AccountName LIKE ? ESCAPE '\\' "
                       "ORDER BY AccountName"),
        {masternames::likeName(typed)});
    QList<std::pair<qint64, QString>> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

} // namespace billsundries
