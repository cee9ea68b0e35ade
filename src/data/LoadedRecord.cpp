#include "data/LoadedRecord.h"

#include "platform/Database.h"

#include <QSqlQuery>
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
} // namespace

Loaded LoadedVoucher(
    qint64 voucherId, const QVariant& transactionType, const QVariant& vchNo, const QVariant& date, const QVariant& caseNo)
{
    Loaded loaded{kVoucherTable, QStringLiteral("VoucherID"), voucherId,
        {{QStringLiteral("TransactionType"), transactionType}, {QStringLiteral("VchNo"), vchNo},
            {QStringLiteral("Date"), date}},
        {}};
    if (isCaseType(transactionType))
        loaded.identity.append({QStringLiteral("CaseNo"), caseNo});
    return loaded;
}

Loaded ReadVoucher(qint64 voucherId)
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT TransactionType, VchNo, Date, CaseNo FROM Voucher WHERE VoucherID = ?"), {voucherId});
    if (!q.next())
        return {};
    return LoadedVoucher(voucherId, q.value(0), q.value(1), q.value(2), q.value(3));
}

Loaded LoadedMaster(const QString& table, const QString& keyColumn, qint64 key, const QString& nameColumn,
    const QVariant& name)
{
    return {table, keyColumn, key, {{nameColumn, name}}, {}};
}

ChangedByAnotherUser::ChangedByAnotherUser(const QString& noun)
    : ProgramError(QStringLiteral("Records"),
          QStringLiteral("This %1 has been changed or deleted by another user").arg(noun))
{
}

QString ChangedText(const Loaded& loaded)
{
    return ChangedByAnotherUser(refusalNounOf(loaded)).description();
}

bool StillLoaded(const Loaded& loaded, qint64 key)
{
    if (loaded.isEmpty() || loaded.table.isEmpty() || (key != 0 && loaded.key != key))
        return false;
    // Table and column names are the code's own constants.
    QStringList tests{QStringLiteral("\"%1\" = ?").arg(loaded.keyColumn)};
    QVariantList values{loaded.key};
    for (const auto& [column, value] : loaded.identity) {
        tests << QStringLiteral("\"%1\" IS ?").arg(column);
        values << value;
    }
    return db::scalar(loaded.connection.isEmpty() ? db::CompanyDatabase : loaded.connection,
        QStringLiteral("SELECT 1 FROM \"%1\" WHERE %2").arg(loaded.table, tests.join(QStringLiteral(" AND "))), values)
        .isValid();
}

void RequireLoaded(const Loaded& loaded, qint64 key)
{
    if (!StillLoaded(loaded, key))
        throw ChangedByAnotherUser(refusalNounOf(loaded));
}

} // namespace records
