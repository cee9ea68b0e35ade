#include "data/Backup.h"

#include "data/Companies.h"
#include "data/CompanyFiles.h"
#include "data/DbModule.h"
#include "data/Huffman.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/ProgramError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace backup {

namespace {
const QString kBackupSource = QStringLiteral("frmBackup.cmdCreateBackup_Click()");
const QString kRestoreSource = QStringLiteral("frmRestore.cmdRestore_Click()");
constexpr qint64 kChunk = qint64(1) << 20;

[[noreturn]] void fileError(const QString& source, const QString& path, const QString& why)
{
    throw ProgramError(source, QStringLiteral("%1: %2").arg(path, why), 75);
}

// A connection name of this thread's own.
QString connectionName(const char* what)
{
    return QStringLiteral("%1_%2").arg(QString::fromLatin1(what)).arg(quintptr(QThread::currentThreadId()));
}

QByteArray readFile(const QString& path, const QString& source)
{
    if (!QFileInfo(path).isFile())
        throw ProgramError(source, QStringLiteral("Source file does not exist"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fileError(source, path, f.errorString());
    const qint64 size = f.size();
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        const qint64 got = f.read(data.data() + done, std::min(kChunk, size - done));
        if (got <= 0)
            fileError(source, path, f.errorString());
        done += got;
    }
    return data;
}

// Writes the file and flushes it to the disk before it is closed.
void writeFlushed(QFileDevice& f, const QString& path, const QByteArray& data, const QString& source)
{
    for (qint64 done = 0; done < data.size();) {
        const qint64 put = f.write(data.constData() + done, std::min(kChunk, data.size() - done));
        if (put <= 0)
            fileError(source, path, f.errorString());
        done += put;
    }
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

void backupCompany(const QString& companyFolder, const QString& backupFile, const Progress& progress)
{
    const QString database = paths::join(companyFolder, kCompanyDbName);
    if (!QFileInfo(database).isFile())
        throw ProgramError(kBackupSource, QStringLiteral("Source file does not exist"));

    // Read under a shared lock: no writer commits while the bytes are read.
    const QString c = connectionName("BackupSource");
    QByteArray bytes;
    try {
        db::open(c, database);
        db::exec(c, QStringLiteral("BEGIN"));
        db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        bytes = readFile(database, kBackupSource);
        db::exec(c, QStringLiteral("COMMIT"));
    } catch (...) {
        db::close(c);
        throw;
    }
    db::close(c);

    clsHuffman coder;
    if (progress)
        QObject::connect(&coder, &clsHuffman::Progress, &coder, [&](int p) { progress(p); }, Qt::DirectConnection);
    const QByteArray packed = coder.EncodeByte(bytes);
    bytes.clear();

    QSaveFile f(backupFile);
    if (!f.open(QIODevice::WriteOnly))
        fileError(kBackupSource, backupFile, f.errorString());
    try {
        writeFlushed(f, backupFile, packed, kBackupSource);
    } catch (...) {
        f.cancelWriting();
        throw;
    }
    if (!f.commit())
        fileError(kBackupSource, backupFile, f.errorString());
    syncFolder(QFileInfo(backupFile).absolutePath());
}

void restoreCompany(const QString& backupFile, const QString& companyFolder, const Progress& progress)
{
    if (!QFileInfo(companyFolder).isDir())
        throw ProgramError(kRestoreSource, QStringLiteral("The company folder '%1' does not exist.").arg(companyFolder), 76);
    const QString database = paths::join(companyFolder, kCompanyDbName);
    const QString unpacked = paths::join(companyFolder, kUnpackedName);
    try {
        QByteArray bytes;
        {
            clsHuffman coder;
            if (progress)
                QObject::connect(&coder, &clsHuffman::Progress, &coder, [&](int p) { progress(p); },
                    Qt::DirectConnection);
            // The format's checksum is tested here.
            bytes = coder.DecodeByte(readFile(backupFile, kRestoreSource));
        }
        QFile::remove(unpacked);
        {
            QFile f(unpacked);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                fileError(kRestoreSource, unpacked, f.errorString());
            companyfiles::makeOwnerOnly(unpacked);
            writeFlushed(f, unpacked, bytes, kRestoreSource);
            f.close();
        }
        bytes.clear();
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
