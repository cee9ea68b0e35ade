/*
 * Remembers what was read of a stored record and tells later whether the database still holds the
 * same. A loader gathers table, key and identifying columns, and WithContent adds a SHA-1 digest
 * of the stored rows. Before a write, RequireLoaded looks for a row with that key and identity,
 * digests the rows again and throws when either differs. The digest and the comparison both go
 * through RecordContent, so a change there affects loading and checking alike. The one piece of
 * shared state that can change is the hook run before a digest is taken.
 */
#include "data/LoadedRecord.h"

#include "platform/Database.h"

#include <QCryptographicHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace records {

namespace {
const QString kVoucherTable = QStringLiteral("Voucher");

bool isCaseType(const QVariant& transactionType)
{
    const QString type = transactionType.toString();
    return type == QLatin1String("New Case") || type == QLatin1String("Old Case");
}

// The noun the refusal uses for the record.
QString refusalNounOf(const Loaded& loaded)
{
    // The order of the tests matters: the connection decides before the table, and the table
    // before the transaction type. An empty table name, or a voucher of a type not named here,
    // ends as "voucher".
    if (loaded.connection == db::CompaniesDatabase)
        return QStringLiteral("company");
    if (!loaded.table.isEmpty() && loaded.table != kVoucherTable && loaded.table != QLatin1String("VatJournal"))
        return QStringLiteral("master");
    for (const auto& [column, value] : loaded.identity)
        if (column == QLatin1String("TransactionType")) {
            const QString type = value.toString();
            if (isCaseType(value))
                return QStringLiteral("case");
            if (type == QLatin1String("Purchase") || type == QLatin1String("Purchase Return")
                || type == QLatin1String("Salesman Bill"))
                return QStringLiteral("bill");
        }
    return QStringLiteral("voucher");
}

QString connectionOf(const Loaded& loaded)
{
    return loaded.connection.isEmpty() ? db::CompanyDatabase : loaded.connection;
}

// The tables whose rows under a VoucherID are lines of that voucher: its
// postings, a case's installments and papers, a receipt's rows, a bill's
// items, sundries and tax.
const QStringList& lineTables()
{
    static const QStringList tables{QStringLiteral("Tran"), QStringLiteral("Installments"), QStringLiteral("Receipt"),
        QStringLiteral("PDC"), QStringLiteral("PaperHirer"), QStringLiteral("PaperG1"), QStringLiteral("PaperG2"),
        QStringLiteral("Attachments"), QStringLiteral("Transaction"), QStringLiteral("BillSundryTransaction"),
        QStringLiteral("Vat"), QStringLiteral("CaseHireChargesBasis"), QStringLiteral("OldCaseHireCharges")};
    return tables;
}

// Adds every column of every row the statement reads, in its order, to the
// digest; returns the number of rows.
int addRows(QCryptographicHash& digest, const QString& connection, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = db::exec(connection, sql, values);
    int rows = 0;
    while (q.next()) {
        ++rows;
        const int columns = q.record().count();
        QByteArray row;
        for (int i = 0; i < columns; ++i) {
            const QVariant v = q.value(i);
            // Each value is written as a bar, a letter for its kind and its content, so the
            // integer 5, a Null and the text "A" give "|I5|N|T41". A Null thus differs from an
            // empty text, which gives a bare T.
            row += '|';
            if (v.isNull()) {
                row += 'N';
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Double:
                // Seventeen significant digits tell any two different doubles apart, so even the
                // smallest change of an amount changes the digest.
                row += 'R' + QByteArray::number(v.toDouble(), 'g', 17);
                break;
            case QMetaType::LongLong:
            // Both integer kinds are written alike, so the same number gives the same digest
            // whichever of the two the driver returns.
            case QMetaType::Int:
                row += 'I' + QByteArray::number(v.toLongLong());
                break;
            case QMetaType::QByteArray:
                row += 'B' + v.toByteArray().toHex();
                break;
            default:
                // Hex keeps a bar or a line break inside a text from looking like the end of a
                // value or a row.
                row += 'T' + v.toString().toUtf8().toHex();
            }
        }
        digest.addData(row);
        digest.addData("\n");
    }
    return rows;
}
} // namespace

QByteArray RecordContent(const Loaded& loaded)
{
    if (loaded.isEmpty() || loaded.table.isEmpty())
        return {};
    const QString c = connectionOf(loaded);
    QCryptographicHash digest(QCryptographicHash::Sha1);
    // Table and column names are the code's own constants.
    if (addRows(digest, c,
            QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = ? ORDER BY rowid").arg(loaded.table, loaded.keyColumn),
            {loaded.key})
        == 0)
        return {};
    if (loaded.table == kVoucherTable && c != db::CompaniesDatabase) {
        QSet<QString> tables;
        // A line table that this file does not hold is skipped, because a SELECT on a missing
        // table would fail the whole digest.
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (q.next())
            tables.insert(q.value(0).toString());
        // Lets go of the finished query on the table list before the line tables are read.
        q = QSqlQuery();
        for (const QString& table : lineTables()) {
            if (!tables.contains(table))
                continue;
            // The table's name goes in ahead of its rows, so the same row under another table
            // gives another digest. It goes in for a table without matching rows too.
            digest.addData(table.toUtf8());
            addRows(digest, c, QStringLiteral("SELECT * FROM \"%1\" WHERE VoucherID = ? ORDER BY rowid").arg(table),
                {loaded.key});
        }
        // The type is taken from the stored row, not from the loaded identity, so the digest
        // depends only on the key and what is stored.
        const QVariant type = db::scalar(c, QStringLiteral("SELECT TransactionType FROM Voucher WHERE VoucherID = ?"),
            {loaded.key});
        if (isCaseType(type)) {
            // What was received and charged on the case since.
            digest.addData("Receipt of the case");
            addRows(digest, c, QStringLiteral("SELECT * FROM Receipt WHERE CaseID = ? ORDER BY rowid"), {loaded.key});
            digest.addData("Vouchers of the case");
            // The case's own row is left out here because it was digested first. A receipt stored
            // for the case after loading changes its digest, and the next check fails.
            addRows(digest, c,
                QStringLiteral("SELECT * FROM Voucher WHERE CaseID = ? AND VoucherID <> ? ORDER BY rowid"),
                {loaded.key, loaded.key});
        }
    }
    return digest.result();
}

namespace {
std::function<void(const Loaded&)>& beforeDigestHook()
{
    // A static inside the function is built on first use, so the hook can be set whatever the
    // order in which the program's globals are built.
    static std::function<void(const Loaded&)> hook;
    return hook;
}
} // namespace

Snapshot::Snapshot(const QString& connection)
    : m_read(connection.isEmpty() ? db::CompanyDatabase : connection)
{
}

void setBeforeDigestHook(std::function<void(const Loaded&)> hook)
{
    beforeDigestHook() = std::move(hook);
}

Loaded WithContent(Loaded loaded)
{
    if (const auto& hook = beforeDigestHook())
        hook(loaded);
    loaded.content = RecordContent(loaded);
    return loaded;
}

Loaded Reread(const Loaded& loaded)
{
    if (loaded.isEmpty() || loaded.table.isEmpty())
        return loaded;
    // Its identity and its digest of one moment.
    const Snapshot moment(connectionOf(loaded));
    Loaded now = loaded;
    if (!loaded.identity.isEmpty()) {
        QStringList columns;
        for (const auto& [column, value] : loaded.identity)
            columns << QStringLiteral("\"%1\"").arg(column);
        QSqlQuery q = db::exec(connectionOf(loaded),
            QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"%3\" = ?")
                .arg(columns.join(QStringLiteral(", ")), loaded.table, loaded.keyColumn),
            {loaded.key});
        // The columns were selected in the order of the identity list, so value i belongs to entry
        // i. With no row the old identity stays and the content comes back empty.
        if (q.next())
            for (int i = 0; i < now.identity.size(); ++i)
                now.identity[i].second = q.value(i);
    }
    now.content = RecordContent(now);
    return now;
}

Loaded LoadedVoucher(
    qint64 voucherId, const QVariant& transactionType, const QVariant& vchNo, const QVariant& date, const QVariant& caseNo)
{
    // The two empty braces are the connection, which stands for the company database, and the
    // content, which WithContent fills in.
    Loaded loaded{kVoucherTable, QStringLiteral("VoucherID"), voucherId,
        {{QStringLiteral("TransactionType"), transactionType}, {QStringLiteral("VchNo"), vchNo},
            {QStringLiteral("Date"), date}},
        {}, {}};
    if (isCaseType(transactionType))
        loaded.identity.append({QStringLiteral("CaseNo"), caseNo});
    return WithContent(std::move(loaded));
}

Loaded ReadVoucher(qint64 voucherId)
{
    // Must be taken before the query: it lasts until LoadedVoucher has returned, so the row and
    // its digest are of one moment.
    const Snapshot moment;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT TransactionType, VchNo, Date, CaseNo FROM Voucher WHERE VoucherID = ?"), {voucherId});
    if (!q.next())
        return {};
    return LoadedVoucher(voucherId, q.value(0), q.value(1), q.value(2), q.value(3));
}

Loaded LoadedMaster(const QString& table, const QString& keyColumn, qint64 key, const QString& nameColumn,
    const QVariant& name)
{
    return WithContent({table, keyColumn, key, {{nameColumn, name}}, {}, {}});
}

ChangedByAnotherUser::ChangedByAnotherUser(const QString& noun)
    : ProgramError(QStringLiteral("Records"),
          QStringLiteral("This %1 has been changed or deleted by another user").arg(noun))
{
}

QString ChangedText(const Loaded& loaded)
{
    // The exception is built but not thrown, so the text shown and the text thrown have one
    // source.
    return ChangedByAnotherUser(refusalNounOf(loaded)).description();
}

bool StillLoaded(const Loaded& loaded, qint64 key)
{
    // A key of 0 asks for no particular record; any other must equal the loaded one, so a window
    // holding voucher 7 cannot pass a check for voucher 8.
    if (loaded.isEmpty() || loaded.table.isEmpty() || (key != 0 && loaded.key != key))
        return false;
    // Table and column names are the code's own constants.
    QStringList tests{QStringLiteral("\"%1\" = ?").arg(loaded.keyColumn)};
    QVariantList values{loaded.key};
    for (const auto& [column, value] : loaded.identity) {
        // IS also matches Null with Null; with = a voucher whose date was read as Null would never
        // be found again.
        tests << QStringLiteral("\"%1\" IS ?").arg(column);
        values << value;
    }
    if (!db::scalar(connectionOf(loaded),
            QStringLiteral("SELECT 1 FROM \"%1\" WHERE %2").arg(loaded.table, tests.join(QStringLiteral(" AND "))),
            values)
             .isValid())
        return false;
    // The digest is compared last, after the cheaper identity test has passed. A record loaded
    // without content passes on its identity alone.
    return loaded.content.isEmpty() || RecordContent(loaded) == loaded.content;
}

void RequireLoaded(const Loaded& loaded, qint64 key)
{
    // The check holds only for the state it reads, so it must run in the same transaction as the
    // write that follows it.
    if (!StillLoaded(loaded, key))
        throw ChangedByAnotherUser(refusalNounOf(loaded));
}

} // namespace records
