#include "data/Backup.h"

#include "data/Companies.h"
#include "data/CompanyFiles.h"
#include "data/DbModule.h"
#include "data/Huffman.h"
#include "platform/Database.h"
#include "platform/FileHold.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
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

// A journal or write-ahead log left beside the company database belongs to
// that file: SQLite would apply it to whatever file bears the name next. The
// restore holds the file alone, so the old file takes back its journal (or
// its log) now and the files beside it go, before the restored file takes its
// name. An old file SQLite can no longer read is being replaced anyway: its
// files go with it.
void bringToRest(const QString& database)
{
    bool any = false;
    for (const QString& suffix : privatefiles::sideFileSuffixes())
        any = any || QFileInfo::exists(database + suffix);
    if (!any || !QFileInfo::exists(database))
        return;
    const QString c = connectionName("RestoreJournal");
    bool readable = true;
    try {
        db::open(c, database);
        db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        db::scalar(c, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (...) {
        readable = false;
    }
    db::close(c);
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        const QString side = database + suffix;
        if (readable && QFileInfo::exists(side) && QFileInfo(side).size() > 0)
            throw ProgramError(kRestoreSource,
                QStringLiteral("The company database '%1' is in use and can not be replaced.").arg(database),
                kCompanyInUse);
    }
    for (const QString& suffix : privatefiles::sideFileSuffixes())
        QFile::remove(database + suffix);
}

QByteArray sha256Of(const QString& file, const QString& source)
{
    QFile f(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        fileError(source, file, f.errorString());
    return hash.result();
}

void putLittleEndian(QByteArray& b, qint64 v)
{
    for (int i = 0; i < 8; ++i)
        b.append(char(quint64(v) >> (8 * i)));
}

qint64 littleEndian(const QByteArray& b, int at)
{
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return qint64(v);
}

const QByteArray kTrailerMark = QByteArrayLiteral("QLSHA256");

[[noreturn]] void corruptBackup(const QString& why)
{
    throw ProgramError(kRestoreSource, QStringLiteral("%1 (%2)").arg(companyfiles::kCorruptDatabase, why));
}

// The packer's output passed on to the backup file, its length kept.
class Recording : public QIODevice {
public:
    explicit Recording(QIODevice& out) : m_out(out) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    qint64 written = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override
    {
        const qint64 w = m_out.write(data, n);
        if (w > 0)
            written += w;
        return w;
    }

private:
    QIODevice& m_out;
};

// The copy of the company a backup packs, beside the company database (the
// folder only its owner can read).
QString snapshotPath(const QString& companyFolder)
{
    return paths::join(companyFolder,
        QStringLiteral("Quillary12_backup_%1_%2.db")
            .arg(QCoreApplication::applicationPid())
            .arg(quintptr(QThread::currentThreadId())));
}

// Checks the company database and copies it to snapshot, both of one moment:
// one read transaction holds the database while the full check runs and
// SQLite copies it.
void takeSnapshot(const QString& database, const QString& snapshot)
{
    const QString c = connectionName("BackupSource");
    const QString copy = connectionName("BackupCopy");
    privatefiles::removeWithSideFiles(snapshot);
    // Made owner-only before SQLite writes the copy into it.
    if (!privatefiles::ensureFile(snapshot))
        fileError(kBackupSource, snapshot, QStringLiteral("The file could not be created."));
    try {
        db::open(c, database);
        db::exec(c, QStringLiteral("BEGIN"));
        const QString fault = companyfiles::integrityFault(c);
        if (!fault.isEmpty())
            throw ProgramError(kBackupSource,
                QStringLiteral("The company database '%1' is damaged, so it was not backed up: the database check "
                               "found %2. Repair the company or restore its last good backup.")
                    .arg(database, fault),
                kDamagedCompany);
        db::open(copy, snapshot, true);
        db::copyDatabase(c, copy);
        db::close(copy);
        db::exec(c, QStringLiteral("COMMIT"));
        db::close(c);
    } catch (...) {
        db::close(copy);
        db::close(c);
        privatefiles::removeWithSideFiles(snapshot);
        throw;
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

QByteArray trailerBytes(const QByteArray& sha256, qint64 databaseLength, qint64 packedLength)
{
    QByteArray t = sha256;
    putLittleEndian(t, databaseLength);
    putLittleEndian(t, packedLength);
    t += kTrailerMark;
    return t;
}

Trailer readTrailer(const QString& backupFile)
{
    QFile f(backupFile);
    if (!f.open(QIODevice::ReadOnly))
        fileError(kRestoreSource, backupFile, f.errorString());
    const qint64 size = f.size();
    Trailer t;
    t.packedLength = size;
    if (size < kTrailerSize || !f.seek(size - kTrailerSize))
        return t;
    const QByteArray bytes = f.read(kTrailerSize);
    if (bytes.size() != kTrailerSize || !bytes.endsWith(kTrailerMark))
        return t;
    const qint64 packed = littleEndian(bytes, 40);
    if (packed != size - kTrailerSize)
        corruptBackup(QStringLiteral("the backup file holds %1 bytes, its trailer records %2")
                          .arg(size)
                          .arg(packed + kTrailerSize));
    t.present = true;
    t.packedLength = packed;
    t.sha256 = bytes.left(32);
    t.length = littleEndian(bytes, 32);
    return t;
}

void backupCompany(const companyaccess::Grant& access, const QString& companyFolder, const QString& backupFile,
    const Progress& progress)
{
    companyaccess::require(access, companyFolder, kBackupSource);
    const QString database = paths::join(companyFolder, kCompanyDbName);
    if (!QFileInfo(database).isFile())
        throw ProgramError(kBackupSource, QStringLiteral("Source file does not exist"));

    const QString snapshot = snapshotPath(companyFolder);
    // Recorded, so that the copy of a killed backup is swept at the next start.
    privatefiles::Unfinished record(snapshot);
    if (!record.recorded())
        throw ProgramError(kBackupSource,
            QStringLiteral("The temporary file could not be recorded in %1.").arg(privatefiles::recordFolder()));
    takeSnapshot(database, snapshot);
    struct Remove {
        QString file;
        ~Remove() { privatefiles::removeWithSideFiles(file); }
    } removeSnapshot{snapshot};
    const QByteArray digest = sha256Of(snapshot, kBackupSource);
    const qint64 length = QFileInfo(snapshot).size();

    clsHuffman coder;
    if (progress)
        QObject::connect(&coder, &clsHuffman::Progress, &coder, [&](int p) { progress(p); }, Qt::DirectConnection);

    // Owner only, and recorded so that a killed backup leaves nothing.
    privatefiles::SaveFile f(backupFile);
    if (!f.open(QIODevice::WriteOnly))
        fileError(kBackupSource, backupFile, f.errorString());
    try {
        Recording packed(f);
        coder.PackFile(snapshot, packed);
        const QByteArray trailer = trailerBytes(digest, length, packed.written);
        if (f.write(trailer) != trailer.size())
            fileError(kBackupSource, backupFile, f.errorString());
        flushToDisk(f, backupFile, kBackupSource);
    } catch (...) {
        f.cancelWriting();
        throw;
    }
    if (!f.commit())
        fileError(kBackupSource, backupFile, f.errorString());
    syncFolder(QFileInfo(backupFile).absolutePath());
}

QString unverifiedQuestion(const QString& backupFile)
{
    return QStringLiteral("The backup %1 was made without a digest of the company it holds, so its content "
                          "cannot be verified: a damage in it may not be found.\r\r"
                          "Do you want to restore it all the same?")
        .arg(backupFile);
}

void restoreCompany(const companyaccess::Grant& access, const QString& backupFile, const QString& companyFolder,
    Unverified unverified, const Progress& progress)
{
    companyaccess::requireRestore(access, companyFolder, kRestoreSource);
    if (!QFileInfo(companyFolder).isDir())
        throw ProgramError(kRestoreSource, QStringLiteral("The company folder '%1' does not exist.").arg(companyFolder), 76);
    const QString database = paths::join(companyFolder, kCompanyDbName);
    const QString unpacked = paths::join(companyFolder, kUnpackedName);
    if (!QFileInfo(backupFile).isFile())
        throw ProgramError(kRestoreSource, QStringLiteral("Source file does not exist"));
    // Nobody may have the company open while it is replaced, here or in
    // another copy of the program; nobody can open it until this ends.
    const fileholds::Exclusive alone(database);
    if (alone.result() == fileholds::Exclusive::Result::InUseHere
        || alone.result() == fileholds::Exclusive::Result::InUseElsewhere)
        throw ProgramError(kRestoreSource,
            QStringLiteral("The company database '%1' is open in another copy of the program (or in another window "
                           "of this one), so it was not replaced. Close the company there, then restore again.")
                .arg(database),
            kCompanyInUse);
    const Trailer trailer = readTrailer(backupFile);
    if (!trailer.present && unverified != Unverified::Accept)
        throw ProgramError(kRestoreSource,
            QStringLiteral("The backup '%1' carries no digest of the company it holds, so its content cannot be "
                           "verified. It was not restored.")
                .arg(backupFile),
            kUnverifiedBackup);
    // Recorded, so that what a killed restore unpacked is swept at the next start.
    privatefiles::Unfinished record(unpacked);
    if (!record.recorded())
        throw ProgramError(kRestoreSource,
            QStringLiteral("The temporary file could not be recorded in %1.").arg(privatefiles::recordFolder()));
    try {
        privatefiles::removeWithSideFiles(unpacked);
        {
            QFile f;
            if (!privatefiles::openNew(f, unpacked))
                fileError(kRestoreSource, unpacked, f.errorString());
            clsHuffman coder;
            if (progress)
                QObject::connect(&coder, &clsHuffman::Progress, &coder, [&](int p) { progress(p); },
                    Qt::DirectConnection);
            // The format's checksum is tested here.
            const qint64 end = coder.UnpackFile(backupFile, f, trailer.packedLength);
            flushToDisk(f, unpacked, kRestoreSource);
            f.close();
            if (end != trailer.packedLength)
                corruptBackup(QStringLiteral("%1 bytes follow its packed data that are not its digest")
                                  .arg(trailer.packedLength - end));
        }
        if (trailer.present
            && (QFileInfo(unpacked).size() != trailer.length || sha256Of(unpacked, kRestoreSource) != trailer.sha256))
            corruptBackup(QStringLiteral("what it unpacks to is not the database the backup was made from: "
                                         "its digest does not match"));
        checkDatabaseSize(unpacked);
        // The restorer of a company that could not be read is a user of the
        // data put back.
        companyaccess::proveWithBackup(access, unpacked, kRestoreSource);
        bringToRest(database);
        // The full database check and the company tables, then the rename.
        companyfiles::installCompanyDatabase(unpacked, database);
        syncFolder(companyFolder);
    } catch (...) {
        privatefiles::removeWithSideFiles(unpacked);
        throw;
    }
}

} // namespace backup
