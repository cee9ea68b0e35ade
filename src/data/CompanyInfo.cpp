#include "data/CompanyInfo.h"

#include "data/Companies.h"
#include "data/CompanyIdentity.h"
#include "data/DbModule.h"
#include "data/MasterNames.h"
#include "data/SignIn.h"
#include "yearend/YearChange.h"
#include "platform/Database.h"

#include <optional>

namespace companyinfo {

namespace {
db::SqlError noCurrentRecord()
{
    return db::SqlError(3021, QStringLiteral("No current record."));
}

QString quotedList(const QString& separatorForm)
{
    QStringList parts;
    for (const QString& c : columns())
        parts << QString(separatorForm).arg(c);
    return parts.join(QStringLiteral(", "));
}
} // namespace

const QStringList& columns()
{
    static const QStringList list = [] {
        QStringList l = {QStringLiteral("CompanyName"), QStringLiteral("DealsIn"), QStringLiteral("Address"),
            QStringLiteral("Address2"), QStringLiteral("City"), QStringLiteral("Phone"), QStringLiteral("Mobile"),
            QStringLiteral("Email"), QStringLiteral("Website"), QStringLiteral("CSTNo"), QStringLiteral("ITPAN"),
            QStringLiteral("TINNo"), QStringLiteral("TANNo"), QStringLiteral("TDSCircle")};
        for (int i = 1; i <= 22; ++i)
            l << QStringLiteral("Add%1").arg(i);
        return l;
    }();
    return list;
}

QStringList load(records::Loaded* asLoaded)
{
    // The record and its digest of one moment.
    const records::Snapshot moment;
    // Column names come from the fixed list above.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT %1, rowid FROM Company ORDER BY rowid LIMIT 1").arg(quotedList(QStringLiteral("\"%1\""))));
    if (!q.next())
        throw noCurrentRecord();
    QStringList values;
    for (int i = 0; i < columns().size(); ++i)
        values << (q.value(i).isNull() ? QString() : q.value(i).toString());
    if (asLoaded)
        *asLoaded = records::LoadedMaster(QStringLiteral("Company"), QStringLiteral("rowid"),
            q.value(int(columns().size())).toLongLong(), columns().first(), q.value(0));
    return values;
}

void save(const QStringList& values, const records::Loaded& loaded)
{
    QVariantList bound;
    for (int i = 0; i < columns().size(); ++i)
        // An empty box is stored as an empty text, never as no value.
        bound << ((i < values.size() && !values.at(i).isNull()) ? values.at(i) : QStringLiteral(""));
    const QString name = bound.value(0).toString();
    // The company list takes the name in the same save: its record is locked
    // from the name check to the commit, so that no other company takes the
    // name meanwhile.
    const bool listed = db::isOpen(db::CompaniesDatabase);
    std::optional<db::Transaction> listTx;
    if (listed)
        listTx.emplace(db::CompaniesDatabase);
    db::Transaction t(db::CompanyDatabase);
    if (!loaded.isEmpty())
        records::RequireLoaded(loaded);
    qint64 record = 0;
    if (listed) {
        // Tested inside the transaction: the name the company is given must
        // not be another company's; its own years may carry it.
        const QString current =
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT CompanyName FROM Company ORDER BY rowid LIMIT 1"))
                .toString();
        record = companyidentity::recordOfFolder(shared::CompanyFolder, shared::CurrentCompanyID);
        const bool renamed =
            masternames::normalForm(name).toCaseFolded() != masternames::normalForm(current).toCaseFolded();
        if (renamed
            && companies::nameExists(name, record != 0 ? yearchange::yearsOfListed(record) : QList<qint64>{}))
            throw NameHeld();
    }
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("UPDATE Company SET %1 WHERE rowid = (SELECT rowid FROM Company ORDER BY rowid LIMIT 1)")
            .arg(quotedList(QStringLiteral("\"%1\" = ?"))),
        bound);
    if (q.numRowsAffected() < 1)
        throw noCurrentRecord();
    if (record != 0)
        companies::rename(record, name);
    t.commit();
    if (listTx)
        listTx->commit();
    // The main window's title names the company as it is now.
    signin::companyDetailsChanged(name, bound.value(columns().indexOf(QStringLiteral("City"))).toString());
}

} // namespace companyinfo
