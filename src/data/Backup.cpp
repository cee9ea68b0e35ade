#include "data/Backup.h"

#include "data/Companies.h"
#include "data/CompanyFiles.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "data/Huffman.h"
#include "data/SchemaUpgrade.h"
#include "platform/Database.h"
#include "platform/FileHold.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <memory>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace backup {

namespace {
const QString kBackupSource = QStringLiteral("frmBackup.cmdCreateBackup_Click()");
const QString kRestoreSource = QStringLiteral("frmRestore.cmdRestore_Click()");

// The note of the record of a company folder a restore made again.
const QString kMadeFolderNote = QStringLiteral("restored folder");

std::function<void(RestorePoint)>& restorePointHook()
{
    static std::function<void(RestorePoint)> hook;
    return hook;
}

void reached(RestorePoint point)
{
    if (restorePointHook())
        restorePointHook()(point);
}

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

// The first bytes (at most want) the packed data at the start of the file
// unpacks to; empty when they cannot be read. Reads only the start of the
// file, so it works on a file cut short.
QByteArray unpackedStart(const QString& file, int want)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray p = f.read(64 * 1024);
    const qint64 size = p.size();
    if (size < 4 || p.at(0) != 'H' || p.at(1) != 'E' || p.at(3) != '\r')
        return {};
    if (p.at(2) == '0')
        return p.mid(4, want);
    if (p.at(2) != '3' || size < 11)
        return {};
    const qint64 length = qint64(quint32(quint8(p.at(5)) | quint8(p.at(6)) << 8 | quint8(p.at(7)) << 16
        | quint32(quint8(p.at(8))) << 24));
    const int n = qint16(quint16(quint8(p.at(9)) | quint8(p.at(10)) << 8));
    int lengths[256] = {};
    qint64 pos = 11;
    for (int i = 0; i < n; ++i, pos += 2) {
        if (pos + 2 > size)
            return {};
        lengths[quint8(p.at(pos))] = quint8(p.at(pos + 1));
    }
    auto bit = [&](qint64 b) { return (quint8(p.at(b >> 3)) >> (b & 7)) & 1; };
    struct Node {
        int child[2] = {-1, -1};
        int value = -1;
    };
    QList<Node> tree(1);
    qint64 b = pos * 8;
    for (int v = 0; v < 256; ++v) {
        if (lengths[v] == 0)
            continue;
        int node = 0;
        for (int k = 0; k < lengths[v]; ++k) {
            if ((b >> 3) >= size || tree.size() > 512)
                return {};
            const int side = bit(b++);
            if (tree[node].child[side] < 0) {
                tree[node].child[side] = int(tree.size());
                tree.append(Node{});
            }
            node = tree[node].child[side];
        }
        tree[node].value = v;
    }
    b = (b + 7) / 8 * 8;
    QByteArray out;
    int node = 0;
    while (out.size() < want && out.size() < length && (b >> 3) < size) {
        node = tree[node].child[bit(b++)];
        if (node < 0)
            return {};
        if (tree[node].value >= 0) {
            out.append(char(tree[node].value));
            node = 0;
        }
    }
    return out;
}

// True when what the file unpacks to starts as a database carrying the mark
// of a backup that ends with its digest.
bool carriesBackupMark(const QString& file)
{
    const QByteArray header = unpackedStart(file, 100);
    return header.size() == 100 && header.startsWith(QByteArrayLiteral("SQLite format 3\0"))
        && qint32(bigEndian(header, 68, 4)) == kBackupMark;
}

// Where a whole trailer stands before the file's end (bytes were appended
// after it); -1 when there is none. The trailer vouches for itself: it
// records its own position.
qint64 displacedTrailer(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const qint64 chunk = 1 << 20;
    QByteArray carried;
    qint64 base = 0; // the file offset of carried's first byte
    while (!f.atEnd()) {
        const QByteArray more = f.read(chunk);
        if (more.isEmpty())
            break;
        QByteArray window = carried + more;
        for (qsizetype at = window.indexOf(kTrailerMark); at >= 0; at = window.indexOf(kTrailerMark, at + 1)) {
            const qint64 mark = base + at;
            const qint64 start = mark + kTrailerMark.size() - kTrailerSize;
            if (start < 0 || at + kTrailerMark.size() - kTrailerSize < 0)
                continue;
            if (littleEndian(window, int(at + kTrailerMark.size() - kTrailerSize + 40)) == start)
                return start;
        }
        const qsizetype keep = std::min<qsizetype>(window.size(), kTrailerSize);
        base += window.size() - keep;
        carried = window.right(keep);
    }
    return -1;
}

// The replaced database is kept in its folder under a name with the date,
// the files SQLite keeps beside it (a journal or write-ahead log left by a
// writer that stopped, which belong to that file and would be applied to
// whatever file bears the name next) renamed with it, so that the kept file
// and its own side files stay whole together: first a second name for the
// file (so the company's own name is never without a database), then the
// restored file takes the company's name.
struct KeptAside {
    QString file;
    QStringList sideFiles; // suffixes moved with it
};

const QString kKeptPrefix = QStringLiteral("Quillary12 replaced ");

KeptAside keepAside(const QString& database)
{
    KeptAside kept;
    if (!QFileInfo(database).isFile())
        return kept;
    const QString folder = QFileInfo(database).path();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    QString name = paths::join(folder, kKeptPrefix + QStringLiteral("%1.db").arg(stamp));
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = paths::join(folder, kKeptPrefix + QStringLiteral("%1 (%2).db").arg(stamp).arg(n));
    if (::link(QFile::encodeName(database).constData(), QFile::encodeName(name).constData()) != 0)
        fileError(kRestoreSource, name,
            QStringLiteral("the database it replaces could not be kept: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    kept.file = name;
    privatefiles::restrictFile(name);
    for (const QString& suffix : privatefiles::sideFileSuffixes()) {
        if (!QFileInfo::exists(database + suffix))
            continue;
        if (::rename(QFile::encodeName(database + suffix).constData(), QFile::encodeName(name + suffix).constData()) != 0)
            fileError(kRestoreSource, database + suffix, QString::fromLocal8Bit(std::strerror(errno)));
        privatefiles::restrictFile(name + suffix);
        kept.sideFiles << suffix;
    }
    return kept;
}

// A restore that failed after keepAside: the files beside go back, the
// second name goes.
void putBack(const KeptAside& kept, const QString& database)
{
    if (kept.file.isEmpty())
        return;
    for (const QString& suffix : kept.sideFiles)
        ::rename(QFile::encodeName(kept.file + suffix).constData(), QFile::encodeName(database + suffix).constData());
    if (QFileInfo(database).isFile())
        QFile::remove(kept.file);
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

// The books put back give no key that the books they replace have given
// (since the backup was made, keys went to records a window of another
// clerk may still hold): the unpacked file keeps the table of the keys
// given, raised to the replaced file's marks and keys where that file can
// be read.
void carryKeyMarks(const QString& unpacked, const QString& replaced)
{
    const QString c = connectionName("RestoredKeys");
    try {
        db::open(c, unpacked);
        schemaupgrade::EnsureKeyMarks(c);
        if (QFileInfo(replaced).isFile())
            db::markKeysGiven(c, replaced, schemaupgrade::sharedKeys());
    } catch (...) {
        db::close(c);
        throw;
    }
    db::close(c);
    companyfiles::foldWriteAheadLog(unpacked);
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
        // The mark of a backup that ends with its digest, read from the
        // first bytes it unpacks to even when its end is gone.
        db::exec(copy, QStringLiteral("PRAGMA application_id = %1").arg(kBackupMark));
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
    QByteArray bytes;
    if (size >= kTrailerSize && f.seek(size - kTrailerSize))
        bytes = f.read(kTrailerSize);
    if (bytes.size() != kTrailerSize || !bytes.endsWith(kTrailerMark)) {
        // A backup of the new form whose end is not its trailer is damaged,
        // not one of the old form.
        f.close();
        if (const qint64 at = displacedTrailer(backupFile); at >= 0)
            corruptBackup(QStringLiteral("%1 bytes were appended after the digest it ends with")
                              .arg(size - at - kTrailerSize));
        if (carriesBackupMark(backupFile))
            corruptBackup(QStringLiteral("it was cut short: the digest it ends with is missing"));
        return t;
    }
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

Restored restoreCompany(const companyaccess::Grant& access, const QString& backupFile, const QString& companyFolder,
    Unverified unverified, const Progress& progress)
{
    companyaccess::requireRestore(access, companyFolder, kRestoreSource);
    if (!QFileInfo(backupFile).isFile())
        throw ProgramError(kRestoreSource, QStringLiteral("Source file does not exist"));
    // A company whose whole folder is gone gets it again (owner only); it
    // goes again when the restore fails. It is recorded before it is made,
    // so that the sweep after a kill finishes it (the restored database in
    // place) or removes it (judgeUnfinished).
    QString madeFolder;
    std::unique_ptr<privatefiles::Unfinished> folderRecord;
    if (!QFileInfo(companyFolder).isDir() && access.toBeProvenByBackup() && !QFileInfo::exists(companyFolder)) {
        const QString folder = datafolder::canonicalFolder(companyFolder);
        folderRecord = std::make_unique<privatefiles::Unfinished>(folder, kMadeFolderNote);
        if (!folderRecord->recorded())
            throw ProgramError(kRestoreSource,
                QStringLiteral("The folder could not be recorded in %1.").arg(privatefiles::recordFolder()));
        if (!privatefiles::makeFolder(folder)) {
            folderRecord->drop();
            throw ProgramError(kRestoreSource, QStringLiteral("The company folder '%1' could not be made.").arg(folder), 76);
        }
        madeFolder = folder;
        reached(RestorePoint::FolderMade);
    }
    struct RemoveMade {
        QString folder;
        privatefiles::Unfinished* record;
        bool keep = false;
        ~RemoveMade()
        {
            if (folder.isEmpty())
                return;
            if (!keep && !QDir().rmdir(folder) && QFileInfo::exists(folder))
                record->leaveToSweep();
            else
                record->drop();
        }
    } removeMade{madeFolder, folderRecord.get()};
    if (!QFileInfo(companyFolder).isDir())
        throw ProgramError(kRestoreSource, QStringLiteral("The company folder '%1' does not exist.").arg(companyFolder), 76);
    const QString database = paths::join(companyFolder, kCompanyDbName);
    const QString unpacked = paths::join(companyFolder, kUnpackedName);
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
        reached(RestorePoint::Unpacked);
        // The restorer of a company that could not be read is a user of the
        // data put back.
        companyaccess::proveWithBackup(access, unpacked, kRestoreSource);
        // ... and it is a backup of that same company.
        companyaccess::proveSameCompany(access, unpacked, backupFile, kRestoreSource);
        // The full database check and the company tables before anything is
        // moved; the old file is kept aside, then the checked file takes its
        // name.
        companyfiles::checkCompanyDatabase(unpacked);
        carryKeyMarks(unpacked, database);
        const KeptAside kept = keepAside(database);
        if (!privatefiles::restrictFile(unpacked)
            || ::rename(QFile::encodeName(unpacked).constData(), QFile::encodeName(database).constData()) != 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            putBack(kept, database);
            fileError(kRestoreSource, database, why);
        }
        syncFolder(companyFolder);
        reached(RestorePoint::InPlace);
        removeMade.keep = true;
        return Restored{kept.file};
    } catch (...) {
        privatefiles::removeWithSideFiles(unpacked);
        throw;
    }
}

void setRestorePointHook(std::function<void(RestorePoint)> hook)
{
    restorePointHook() = std::move(hook);
}

bool isMadeFolderNote(const QString& note)
{
    return note == kMadeFolderNote;
}

privatefiles::Outcome judgeMadeFolder(const QString& folder)
{
    // The restored database took its place: the restore had finished.
    const QFileInfo database(paths::join(folder, kCompanyDbName));
    if (database.exists() || database.isSymLink() || !QFileInfo(folder).isDir())
        return privatefiles::Outcome::Kept;
    // Otherwise the folder holds at most what the restore unpacked (its own
    // record removes it too): the folder goes as the restore would have
    // taken it away, and anything else in it stays.
    privatefiles::removeWithSideFiles(paths::join(folder, kUnpackedName));
    if (QDir().rmdir(folder) || !QFileInfo::exists(folder))
        return privatefiles::Outcome::Kept;
    return QDir(folder).isEmpty() ? privatefiles::Outcome::Later : privatefiles::Outcome::Kept;
}

QStringList keptCopies(const QString& companyFolder)
{
    QStringList found;
    if (companyFolder.isEmpty())
        return found;
    const QDir folder(companyFolder);
    for (const QString& name :
        folder.entryList({kKeptPrefix + QStringLiteral("*.db")}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name))
        found << paths::join(companyFolder, name);
    return found;
}

QString restoredText(const Restored& restored)
{
    QString text = QStringLiteral("The company has been restored from the backup.");
    if (!restored.keptFile.isEmpty())
        text += QStringLiteral("\r\rThe database it replaced is kept in the company's folder as %1.")
                    .arg(QDir::toNativeSeparators(restored.keptFile));
    return text;
}

} // namespace backup
