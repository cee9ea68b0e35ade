#include "data/Backup.h"

#include "data/Companies.h"
#include "data/CompanyFiles.h"
#include "data/DbModule.h"
#include "data/Huffman.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace backup {

namespace {
const QString kBackupSource = QStringLiteral("frmBackup.cmdCreateBackup_Click()");
const QString kRestoreSource = QStringLiteral("frmRestore.cmdRestore_Click()");

[[noreturn]] void fileError(const QString& source, const QString& path, const QString& why)
{
    throw ProgramError(source, QStringLiteral("%1: %2").arg(path, why), 75);
}

// A connection name of this thread's own.
QString connectionName(const char* what)
{
    return QStringLiteral("%1_%2").arg(QString::fromLatin1(what)).arg(quintptr(QThread::currentThreadId()));
}

// Flushes the written file to the disk before it is closed.
void flushToDisk(QFileDevice& f, const QString& path, const QString& source)
{
    if (!f.flush() || ::fsync(f.handle()) != 0)
        fileError(source, path, QStringLiteral("the file could not be flushed to the disk"));
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

quint32 bigEndian(const QByteArray& b, int at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// A journal left beside the company database belongs to it: SQLite rolls it
// back when the database is next read. It is rolled back now, so that it can
// never be applied to the restored file.
void rollBackJournal(const QString& database)
{
    const QString journal = database + QStringLiteral("-journal");
    if (!QFileInfo::exists(journal) || !QFileInfo::exists(database))
        return;
    const QString c = connectionName("RestoreJournal");
    try {
        db::open(c, database);
        db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    } catch (...) {
        db::close(c);
        throw;
    }
    db::close(c);
    if (QFileInfo::exists(journal)) {
        if (QFileInfo(journal).size() == 0)
            QFile::remove(journal);
        else
            throw ProgramError(kRestoreSource,
                QStringLiteral("The company database '%1' is in use and can not be replaced.").arg(database), 70);
    }
}
} // namespace

QString backupFileName(const QString& folder, const QString& companyId, const QString& companyName)
{
    return QDir(folder).filePath(
        QStringLiteral("%1_%2_Backup.bk").arg(companyId, companies::safeFileNamePart(companyName)));
}

void checkDatabaseSize(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        fileError(kRestoreSource, file, f.errorString());
    const qint64 size = f.size();
    const QByteArray header = f.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        throw ProgramError(kRestoreSource,
            QStringLiteral("%1 (it is not a database)").arg(companyfiles::kCorruptDatabase));
    quint32 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = bigEndian(header, 28, 4);
    const bool countValid = bigEndian(header, 92, 4) == bigEndian(header, 24, 4);
    if (pageSize < 512 || size % pageSize != 0 || (countValid && qint64(pages) * pageSize != size))
        throw ProgramError(kRestoreSource,
            QStringLiteral("%1 (the file holds %2 bytes, its header %3 pages of %4 bytes)")
                .arg(companyfiles::kCorruptDatabase)
                .arg(size)
                .arg(pages)
                .arg(pageSize));
}

void backupCompany(const companyaccess::Grant& access, const QString& companyFolder, const QString& backupFile,
    const Progress& progress)
{
    companyaccess::require(access, companyFolder, kBackupSource);
    const QString database = paths::join(companyFolder, kCompanyDbName);
    if (!QFileInfo(database).isFile())
        throw ProgramError(kBackupSource, QStringLiteral("Source file does not exist"));

    clsHuffman coder;
    if (progress)
        QObject::connect(&coder, &clsHuffman::Progress, &coder, [&](int p) { progress(p); }, Qt::DirectConnection);

    // Owner only, and recorded so that a killed backup leaves nothing.
    privatefiles::SaveFile f(backupFile);
    if (!f.open(QIODevice::WriteOnly))
        fileError(kBackupSource, backupFile, f.errorString());
    // Both readings of the packer run under a shared lock: no writer commits
    // while the bytes are read.
    const QString c = connectionName("BackupSource");
    try {
        db::open(c, database);
        db::exec(c, QStringLiteral("BEGIN"));
        db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        coder.PackFile(database, f);
        db::exec(c, QStringLiteral("COMMIT"));
        db::close(c);
        flushToDisk(f, backupFile, kBackupSource);
    } catch (...) {
        db::close(c);
        f.cancelWriting();
        throw;
    }
    if (!f.commit())
        fileError(kBackupSource, backupFile, f.errorString());
    syncFolder(QFileInfo(backupFile).absolutePath());
}

void restoreCompany(const companyaccess::Grant& access, const QString& backupFile, const QString& companyFolder,
    const Progress& progress)
{
    companyaccess::require(access, companyFolder, kRestoreSource);
    if (!QFileInfo(companyFolder).isDir())
        throw ProgramError(kRestoreSource, QStringLiteral("The company folder '%1' does not exist.").arg(companyFolder), 76);
    const QString database = paths::join(companyFolder, kCompanyDbName);
    const QString unpacked = paths::join(companyFolder, kUnpackedName);
    if (!QFileInfo(backupFile).isFile())
        throw ProgramError(kRestoreSource, QStringLiteral("Source file does not exist"));
    try {
        QFile::remove(unpacked);
        {
            QFile f(unpacked);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                fileError(kRestoreSource, unpacked, f.errorString());
            companyfiles::makeOwnerOnly(unpacked);
            clsHuffman coder;
            if (progress)
                QObject::connect(&coder, &clsHuffman::Progress, &coder, [&](int p) { progress(p); },
                    Qt::DirectConnection);
            // The format's checksum is tested here.
            coder.UnpackFile(backupFile, f);
            flushToDisk(f, unpacked, kRestoreSource);
            f.close();
        }
        checkDatabaseSize(unpacked);
        rollBackJournal(database);
        // The database check and the company tables, then the rename.
        companyfiles::installCompanyDatabase(unpacked, database);
        syncFolder(companyFolder);
    } catch (...) {
        QFile::remove(unpacked);
        QFile::remove(unpacked + QStringLiteral("-journal"));
        throw;
    }
}

} // namespace backup
