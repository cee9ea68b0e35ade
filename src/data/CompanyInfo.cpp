#include "data/CompanyInfo.h"

#include "data/Companies.h"
#include "data/DbModule.h"
#include "platform/Database.h"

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

QStringList load()
{
    // Column names come from the fixed list above.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT %1 FROM Company ORDER BY rowid LIMIT 1").arg(quotedList(QStringLiteral("\"%1\""))));
    if (!q.next())
        throw noCurrentRecord();
    QStringList values;
    for (int i = 0; i < columns().size(); ++i)
        values << (q.value(i).isNull() ? QString() : q.value(i).toString());
    return values;
}

void save(const QStringList& values)
{
    QVariantList bound;
    for (int i = 0; i < columns().size(); ++i)
        // An empty box is stored as an empty text, never as no value.
        bound << ((i < values.size() && !values.at(i).isNull()) ? values.at(i) : QStringLiteral(""));
    db::Transaction t(db::CompanyDatabase);
    // Tested inside the transaction: the name the company is given must not
    // be another company's.
    const QString name = bound.value(0).toString();
    if (db::isOpen(db::CompaniesDatabase)) {
        const QVariant current =
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT CompanyName FROM Company ORDER BY rowid LIMIT 1"));
        const bool renamed = !db::scalar(db::CompanyDatabase, QStringLiteral("SELECT ? = ? COLLATE NOCASE"),
            {name, current.toString()})
                                  .toBool();
        if (renamed && companies::nameExists(name))
            throw NameHeld();
    }
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("UPDATE Company SET %1 WHERE rowid = (SELECT rowid FROM Company ORDER BY rowid LIMIT 1)")
            .arg(quotedList(QStringLiteral("\"%1\" = ?"))),
        bound);
    if (q.numRowsAffected() < 1)
        throw noCurrentRecord();
    t.commit();
}

} // namespace companyinfo
