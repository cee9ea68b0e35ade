#include "data/CompanyFiles.h"

#include "data/Schema.h"
#include "platform/Database.h"
#include "platform/ProgramError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <filesystem>
#include <system_error>

namespace companyfiles {

namespace {
const QString kSource = QStringLiteral("CompanyFiles.checkCompanyDatabase()");
const QString kCheckConnection = QStringLiteral("UnpackedCheck");

constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

[[noreturn]] void corrupt(const QString& why)
{
    throw ProgramError(kSource, QStringLiteral("%1 (%2)").arg(kCorruptDatabase, why));
}

// The files SQLite may keep beside a database.
void removeJournals(const QString& file)
{
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

// The reason the file is not a sound company database; empty when it is.
QString findFault(const QString& file)
{
    try {
        db::open(kCheckConnection, file);
    } catch (const std::exception& e) {
        return QStringLiteral("it is not a database: %1").arg(QString::fromUtf8(e.what()));
    }
    QString fault;
    try {
        const QString found = integrityFault(kCheckConnection);
        if (!found.isEmpty()) {
            fault = QStringLiteral("the database check found: %1").arg(found);
        } else {
            QSet<QString> present;
            QSqlQuery q = db::exec(kCheckConnection, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
            while (q.next())
                present.insert(q.value(0).toString().toLower());
            QStringList missing;
            for (const QString& table : companyTables())
                if (!present.contains(table.toLower()))
                    missing << table;
            if (!missing.isEmpty())
                fault = QStringLiteral("it lacks the company tables %1").arg(missing.join(QStringLiteral(", ")));
        }
    } catch (const std::exception& e) {
        fault = QStringLiteral("the database check failed: %1").arg(QString::fromUtf8(e.what()));
    }
    db::close(kCheckConnection);
    return fault;
}
} // namespace

QString integrityFault(const QString& connection)
{
    // One row "ok", or one row per problem found (at most the number asked).
    QSqlQuery q = db::exec(connection, QStringLiteral("PRAGMA integrity_check(5)"));
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    if (found == QStringList{QStringLiteral("ok")})
        return {};
    return found.isEmpty() ? QStringLiteral("no answer") : found.join(QStringLiteral("; "));
}

const QStringList& companyTables()
{
    static const QStringList tables = [] {
        QStringList names;
        static const QRegularExpression create(
            QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?[\\[\"`]?(\\w+)"),
            QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
        auto it = create.globalMatch(schema::text(schema::Kind::Company));
        while (it.hasNext())
            names << it.next().captured(1);
        return names;
    }();
    return tables;
}

void checkCompanyDatabase(const QString& file)
{
    if (!QFileInfo(file).isFile())
        corrupt(QStringLiteral("no file was unpacked"));
    const QString fault = findFault(file);
    removeJournals(file);
    if (!fault.isEmpty())
        corrupt(fault);
}

QString unpackedPathFor(const QString& destination)
{
    return destination + QStringLiteral(".unpacked");
}

void installCompanyDatabase(const QString& unpackedFile, const QString& destination)
{
    try {
        checkCompanyDatabase(unpackedFile);
        if (!makeOwnerOnly(unpackedFile))
            throw ProgramError(kSource,
                QStringLiteral("The permissions of '%1' could not be set.").arg(unpackedFile), 75);
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(unpackedFile).toStdString()),
            std::filesystem::path(QFile::encodeName(destination).toStdString()), ec);
        if (ec)
            throw ProgramError(kSource,
                QStringLiteral("%1: %2").arg(destination, QString::fromLocal8Bit(ec.message().c_str())), 75);
    } catch (...) {
        QFile::remove(unpackedFile);
        removeJournals(unpackedFile);
        throw;
    }
}

bool createCompanyFolder(const QString& parent, const QString& name)
{
    // The mode is given to mkdir itself, so the folder is never open to
    // others, not even for a moment.
    if (!QDir(parent).mkdir(name, kOwnerFolder))
        return false;
    if (QFile::setPermissions(QDir(parent).filePath(name), kOwnerFolder))
        return true;
    QDir(parent).rmdir(name);
    return false;
}

bool makeOwnerOnly(const QString& databaseFile)
{
    return QFile::setPermissions(databaseFile, kOwnerFile);
}

} // namespace companyfiles
