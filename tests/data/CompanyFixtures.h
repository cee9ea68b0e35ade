#pragma once
// Helpers of the company tests: blank company databases made from the schema.

#include "data/DbModule.h"
#include "data/Schema.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QDir>
#include <QString>

namespace fixtures {

// Makes folder/Quillary12.db: the schema with the template's pre-defined rows.
inline QString makeCompanyDb(const QString& folder)
{
    QDir().mkpath(folder);
    const QString file = paths::join(folder, kCompanyDbName);
    const QString c = QStringLiteral("fixture");
    db::open(c, file, true);
    schema::createTemplateCompany(c);
    db::close(c);
    return file;
}

// Expands "the template" by building a blank company at the destination,
// standing in for the packed template where a test does not need the coder.
inline void schemaExpander(const QString&, const QString& destination)
{
    const QString c = QStringLiteral("fixture");
    db::open(c, destination, true);
    schema::createTemplateCompany(c);
    db::close(c);
}

inline qint64 count(const QString& connection, const QString& sql, const QVariantList& values = {})
{
    return db::scalar(connection, sql, values).toLongLong();
}

} // namespace fixtures

#include <QWidget>

namespace fixtures {
// A control of a window by its name.
template <class T>
T* control(const QWidget* window, const char* name)
{
    T* c = window->findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(c);
    return c;
}
} // namespace fixtures
