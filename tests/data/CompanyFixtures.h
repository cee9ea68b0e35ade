#pragma once
// Helpers of the company tests: blank company databases made from the schema.

#include "data/DbModule.h"
#include "data/Schema.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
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

// A database file's bytes without the header counters SQLite's copy (its
// backup) sets afresh: the change counter, the schema cookie, the counter's
// valid-for and the writer's version.
inline QByteArray withoutHeaderCounters(QByteArray bytes)
{
    for (const int at : {24, 40, 92, 96})
        for (int i = 0; i < 4 && at + i < bytes.size(); ++i)
            bytes[at + i] = 0;
    return bytes;
}

// The digest of a company file. A company file keeps a write-ahead log
// while it is open: what the log holds is written back into the file first.
inline QByteArray fileDigest(const QString& file)
{
    if (db::isOpen(db::CompanyDatabase) && db::filePath(db::CompanyDatabase) == file)
        db::exec(db::CompanyDatabase, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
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
