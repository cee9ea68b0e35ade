#include "data/Schema.h"

#include "platform/Database.h"

#include <QFile>

static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace schema {

namespace {
QString readResource(const QString& name)
{
    initSchemaResources();
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}
} // namespace

QString text(Kind kind)
{
    switch (kind) {
    case Kind::Company: return readResource(QStringLiteral("company.sql"));
    case Kind::Companies: return readResource(QStringLiteral("companies.sql"));
    case Kind::Cake: return readResource(QStringLiteral("cake.sql"));
    case Kind::Package: return readResource(QStringLiteral("package.sql"));
    }
    return {};
}

QString templateRows()
{
    return readResource(QStringLiteral("template_rows.sql"));
}

void create(const QString& connection, Kind kind)
{
    db::Transaction t(connection);
    db::execScript(connection, text(kind));
    t.commit();
}

void createTemplateCompany(const QString& connection)
{
    db::Transaction t(connection);
    db::execScript(connection, text(Kind::Company));
    db::execScript(connection, templateRows());
    t.commit();
}

} // namespace schema
