#include "data/CompanyFiles.h"

#include "data/Backup.h"
#include "data/Companies.h"
#include "data/CompanyDeletion.h"
#include "data/DbModule.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace companyfiles {

namespace {
const QString kSource = QStringLiteral("CompanyFiles.checkCompanyDatabase()");
const QString kCheckConnection = QStringLiteral("UnpackedCheck");

[[noreturn]] void corrupt(const QString& why)
{
    throw ProgramError(kSource, QStringLiteral("%1 (%2)").arg(kCorruptDatabase, why));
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
                if (!present.contains(table.toLower()) && !schemaupgrade::tablesMadeByUpgrade().contains(table))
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
    return schema::tables(schema::Kind::Company);
}

void checkCompanyDatabase(const QString& file)
{
    if (!QFileInfo(file).isFile())
        corrupt(QStringLiteral("no file was unpacked"));
    const QString fault = findFault(file);
    for (const QString& suffix : privatefiles::sideFileSuffixes())
        QFile::remove(file + suffix);
    if (!fault.isEmpty())
        corrupt(fault);
}

void foldWriteAheadLog(const QString& databaseFile)
{
    const QString log = databaseFile + QStringLiteral("-wal");
    if (!QFileInfo::exists(log))
        return;
    const QString c = QStringLiteral("FoldLog");
    try {
        // The last connection to close writes the log into the file and
        // removes it; the checkpoint makes sure of it.
        db::open(c, databaseFile);
        db::scalar(c, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (...) {
        db::close(c);
        throw;
    }
    db::close(c);
    if (QFileInfo(log).size() > 0)
        throw ProgramError(kSource,
            QStringLiteral("The log '%1' of the database could not be written into it.").arg(log), 75);
    QFile::remove(log);
    QFile::remove(databaseFile + QStringLiteral("-shm"));
}

QString unpackedPathFor(const QString& destination)
{
    return destination + QStringLiteral(".unpacked");
}

void installCompanyDatabase(const QString& unpackedFile, const QString& destination)
{
    try {
        checkCompanyDatabase(unpackedFile);
        if (!privatefiles::restrictFile(unpackedFile))
            throw ProgramError(kSource,
                QStringLiteral("The permissions of '%1' could not be set.").arg(unpackedFile), 75);
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(unpackedFile).toStdString()),
            std::filesystem::path(QFile::encodeName(destination).toStdString()), ec);
        if (ec)
            throw ProgramError(kSource,
                QStringLiteral("%1: %2").arg(destination, QString::fromLocal8Bit(ec.message().c_str())), 75);
    } catch (...) {
        privatefiles::removeWithSideFiles(unpackedFile);
        throw;
    }
}

bool createCompanyFolder(const QString& parent, const QString& name)
{
    // The mode is given to mkdir itself, so the folder is never open to
    // others, not even for a moment.
    return privatefiles::makeNewFolder(QDir(parent).filePath(name));
}

// --- new company folders ----------------------------------------------------

namespace {
const QString kBuildNote = QStringLiteral("company");

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The users of the company database in the file; throws db::SqlError when
// it cannot be read (locked by another copy, damaged).
qint64 usersIn(const QString& databaseFile)
{
    const QString c = QStringLiteral("SweepUsers");
    qint64 n = 0;
    try {
        db::open(c, databaseFile);
        n = db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM Users")).toLongLong();
    } catch (...) {
        db::close(c);
        throw;
    }
    db::close(c);
    return n;
}

bool isThere(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// What the sweep does with a company whose making a killed run left: a
// company enters the list only with its first user. With its list row
// committed and a user in its database, it is finished: its folder renamed
// into place when it is still under its temporary name. Otherwise (no row,
// or no user yet) it is removed: its row, its folder under either name.
// A database that cannot be read now is left for a later sweep.
privatefiles::Outcome judgeBuild(const QString& path, const QString& note)
{
    const QStringList parts = note.split(QLatin1Char('\n'));
    if (parts.size() != 3 || parts.at(0) != kBuildNote)
        return privatefiles::Outcome::Remove;
    if (!db::isOpen(db::CompaniesDatabase))
        return privatefiles::Outcome::Later;
    const qint64 id = parts.at(1).toLongLong();
    const QString folder = parts.at(2);
    std::optional<companies::CompanyRow> row;
    try {
        row = companies::find(id);
    } catch (const std::exception&) {
        return privatefiles::Outcome::Later;
    }
    // The list and the record were written alike: a list copied with the
    // record names the folder where the record's folder was.
    const bool listed = row && privatefiles::placeNow(row->path) == folder;
    if (!listed) {
        // Its row was never committed, so its folder never went into place.
        return privatefiles::Outcome::Remove;
    }
    const bool inPlace = QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink();
    const QString place = inPlace ? folder : (QFileInfo(path).isDir() ? path : QString());
    qint64 users = 0;
    if (!place.isEmpty()) {
        try {
            users = usersIn(paths::join(place, kCompanyDbName));
        } catch (const std::exception&) {
            return privatefiles::Outcome::Later;
        }
    }
    if (users > 0) {
        if (!inPlace) {
            if (isThere(folder)
                || ::rename(QFile::encodeName(path).constData(), QFile::encodeName(folder).constData()) != 0)
                return privatefiles::Outcome::Later;
            syncFolder(QFileInfo(folder).path());
        }
        return privatefiles::Outcome::Kept;
    }
    // Half made: not a company anyone can sign in to.
    try {
        companies::remove(id);
    } catch (const std::exception&) {
        return privatefiles::Outcome::Later;
    }
    if (inPlace && !QDir(folder).removeRecursively())
        return privatefiles::Outcome::Later;
    return privatefiles::Outcome::Remove;
}
} // namespace

QString buildingFolderFor(const QString& folder)
{
    const QFileInfo fi(folder);
    return paths::join(fi.path(), QStringLiteral(".%1.partial").arg(fi.fileName()));
}

FolderBuild::FolderBuild(qint64 companyId, const QString& folder, const QString& source)
    : m_folder(folder), m_path(buildingFolderFor(folder)),
      m_record(m_path, QStringList{kBuildNote, QString::number(companyId), folder}.join(QLatin1Char('\n')))
{
    if (!m_record.recorded())
        throw ProgramError(source,
            QStringLiteral("The folder '%1' could not be recorded in '%2'.").arg(m_path, privatefiles::recordFolder()), 75);
    if (!privatefiles::makeNewFolder(m_path)) {
        m_record.drop();
        throw ProgramError(source, QStringLiteral("The folder '%1' could not be created.").arg(folder), 76);
    }
}

FolderBuild::~FolderBuild()
{
    if (!m_done)
        remove();
}

qint64 FolderBuild::users() const
{
    return usersIn(paths::join(m_inPlace ? m_folder : m_path, kCompanyDbName));
}

void FolderBuild::finish()
{
    if (m_done || m_inPlace)
        return;
    if (QFileInfo::exists(m_folder) || QFileInfo(m_folder).isSymLink())
        throw ProgramError(QStringLiteral("CompanyFiles.FolderBuild"),
            QStringLiteral("The folder '%1' is already there.").arg(m_folder), 58);
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_folder).constData()) != 0)
        throw ProgramError(QStringLiteral("CompanyFiles.FolderBuild"),
            QStringLiteral("%1: %2").arg(m_folder, QString::fromLocal8Bit(std::strerror(errno))), 75);
    syncFolder(QFileInfo(m_folder).path());
    m_inPlace = true;
}

void FolderBuild::settle()
{
    if (m_done)
        return;
    m_record.drop();
    m_done = true;
}

bool FolderBuild::remove()
{
    if (m_done)
        return true;
    if (m_inPlace) {
        // In place: what the record names is the company, left to the sweep's judgement.
        m_done = true;
        m_record.leaveToSweep();
        return false;
    }
    m_done = true;
    if (!QFileInfo::exists(m_path) || QDir(m_path).removeRecursively()) {
        m_record.drop();
        return true;
    }
    m_record.leaveToSweep();
    return false;
}

int sweepUnfinished()
{
    return privatefiles::sweepUnfinished([](const QString& path, const QString& note) {
        if (note.startsWith(kBuildNote + QLatin1Char('\n')))
            return judgeBuild(path, note);
        if (deletion::isDeletionNote(note))
            return deletion::judgeUnfinished(path, note);
        if (backup::isMadeFolderNote(note))
            return backup::judgeMadeFolder(path);
        return privatefiles::Outcome::Remove;
    });
}

} // namespace companyfiles
