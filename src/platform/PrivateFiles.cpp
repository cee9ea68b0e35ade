#include "platform/PrivateFiles.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace privatefiles {

namespace {
// A record is written under a name ending in kNewSuffix and renamed to one
// ending in kRecordSuffix once it is complete and locked.
const QString kNewSuffix = QStringLiteral(".new");
const QString kRecordSuffix = QStringLiteral(".rec");

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString randomTail()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray readAll(int fd)
{
    QByteArray out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return out;
        out.append(buffer, n);
    }
}

// The user data folder a record lies in, in the two forms a path inside it
// may be written in: as the program names it and with its links resolved.
struct Home {
    QString named;
    QString canonical;
    static Home now()
    {
        const QString named = QDir::cleanPath(paths::userDataFolder());
        const QString canonical = QFileInfo(named).canonicalFilePath();
        return {named, canonical.isEmpty() ? named : canonical};
    }
};

bool under(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// Where the paths of a record made under one user data folder are now: the
// same as written while the folder is where it was; once it has been copied
// or moved (the record with it), a path inside it is the same place inside
// the folder the record lies in now. A path outside it stays where it was:
// while the folder the record was made in is still there (a copy), it is
// none of this folder's business (the copy's records must not touch what
// the original's own records still name, which the original's start deals
// with); once that folder is gone (moved here), this start is the only one
// that will deal with it.
struct Placement {
    Home then;
    Home now;
    bool moved() const { return then.canonical != now.canonical; }
    // The folder the record was made in is no longer there.
    bool thenGone() const { return !QFileInfo::exists(then.named) && !QFileInfo::exists(then.canonical); }
    // The path now; empty when it lies outside the folder the record was
    // copied from.
    QString place(const QString& path) const
    {
        if (!moved() || path.isEmpty())
            return path;
        const QString clean = QDir::cleanPath(path);
        for (const QString& from : {then.named, then.canonical})
            if (under(clean, from))
                return now.canonical + clean.mid(from.size());
        return thenGone() ? clean : QString();
    }
};

thread_local const Placement* judging = nullptr;

// Removes a file, a link or a folder with all it holds; a link is removed
// itself, never what it points at.
void removePath(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.isSymLink() || !fi.isDir())
        removeWithSideFiles(path);
    else
        QDir(path).removeRecursively();
}
} // namespace

const QStringList& sideFileSuffixes()
{
    static const QStringList suffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

void removeWithSideFiles(const QString& file)
{
    QFile::remove(file);
    for (const QString& suffix : sideFileSuffixes())
        QFile::remove(file + suffix);
}

bool makeFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    // The missing levels, the highest first.
    QStringList missing;
    QString at = clean;
    while (!QFileInfo::exists(at)) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString& level : missing)
        if (!QDir().mkdir(level, kFolderMode) && !QFileInfo(level).isDir())
            return false;
    return QFileInfo(clean).isDir();
}

bool makeNewFolder(const QString& path)
{
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return false;
    return QDir().mkdir(path, kFolderMode);
}

bool openNew(QFile& file, const QString& path)
{
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kFileMode);
}

bool ensureFile(const QString& path)
{
    const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST && QFileInfo(path).isFile();
}

bool restrictFile(const QString& path)
{
    return QFile::setPermissions(path, kFileMode);
}

bool restrictFolder(const QString& path)
{
    return QFile::setPermissions(path, kFolderMode);
}

QString recordFolder()
{
    return paths::join(paths::userDataFolder(), QStringLiteral("Unfinished"));
}

// --- records ------------------------------------------------------------------

namespace {
std::function<void()>& beforeRecordLocked()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void setBeforeRecordLocked(std::function<void()> hook)
{
    beforeRecordLocked() = std::move(hook);
}

Unfinished::Unfinished(const QString& path, const QString& note)
{
    const QString folder = recordFolder();
    if (!makeFolder(folder))
        return;
    // The user data folder the record lies in goes with it: a copy of the
    // folder (with its records) finds its own paths by it.
    const Home home = Home::now();
    const QByteArray text = QByteArrayLiteral("2\n") + path.toUtf8().toPercentEncoding() + '\n'
        + note.toUtf8().toPercentEncoding() + '\n' + home.named.toUtf8().toPercentEncoding() + '\n'
        + home.canonical.toUtf8().toPercentEncoding() + '\n';
    // A sweep of another copy of the program (at its start) may find the new
    // file before it is locked here, take it for one a killed process left
    // and remove it. The lock is waited for (a sweep holds it only while it
    // removes the file); a file removed meanwhile is made again under
    // another name. Once locked and still there, no sweep touches it.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString base = paths::join(folder, randomTail());
        const QString fresh = base + kNewSuffix;
        const int fd = ::open(encoded(fresh).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        if (beforeRecordLocked())
            beforeRecordLocked()();
        int locked;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        struct stat st {};
        if (locked == 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        // Locked before it gets its final name: a record under that name is
        // either held by its process or left by a process that is gone.
        if (locked != 0 || !writeAll(fd, text) || ::fsync(fd) != 0
            || ::rename(encoded(fresh).constData(), encoded(base + kRecordSuffix).constData()) != 0) {
            ::unlink(encoded(fresh).constData());
            ::close(fd);
            return;
        }
        syncFolder(folder);
        m_fd = fd;
        m_record = base + kRecordSuffix;
        return;
    }
}

Unfinished::~Unfinished()
{
    drop();
}

void Unfinished::drop()
{
    if (m_fd < 0)
        return;
    // Gone from the folder before the lock is let go, so no sweep finds it
    // unlocked.
    ::unlink(encoded(m_record).constData());
    ::close(m_fd);
    m_fd = -1;
}

void Unfinished::leaveToSweep()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}

namespace {
std::function<void(const QString&)>& afterJudged()
{
    static std::function<void(const QString&)> hook;
    return hook;
}
} // namespace

void setAfterJudged(std::function<void(const QString& path)> hook)
{
    afterJudged() = std::move(hook);
}

QString placeNow(const QString& recorded)
{
    if (!judging)
        return recorded;
    const QString now = judging->place(recorded);
    return now.isEmpty() ? recorded : now;
}

int sweepUnfinished(const Judge& judge)
{
    const Home current = Home::now();
    const QString folder = recordFolder();
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    int done = 0;
    for (const QString& name : names) {
        const bool isRecord = name.endsWith(kRecordSuffix);
        if (!isRecord && !name.endsWith(kNewSuffix))
            continue;
        const QString record = paths::join(folder, name);
        const int fd = ::open(encoded(record).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // Held by a running process, or already done by another sweep.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        if (isRecord) {
            const QList<QByteArray> lines = readAll(fd).split('\n');
            const auto text = [&](int i) { return QString::fromUtf8(QByteArray::fromPercentEncoding(lines.at(i))); };
            const bool second = lines.size() >= 5 && lines.at(0) == "2";
            if ((lines.size() >= 3 && lines.at(0) == "1") || second) {
                // A record of the first form was made where it lies.
                const Placement placement{second ? Home{text(3), text(4)} : current, current};
                QString path = text(1);
                QStringList note = text(2).split(QLatin1Char('\n'));
                // The paths it names: the record's own, and the absolute
                // paths among the lines of its note.
                bool foreign = !path.isEmpty() && placement.place(path).isEmpty();
                path = placement.place(path);
                for (QString& line : note) {
                    if (!line.startsWith(QLatin1Char('/')))
                        continue;
                    line = placement.place(line);
                    foreign = foreign || line.isEmpty();
                }
                Outcome outcome = Outcome::Kept;
                if (!foreign) {
                    struct Judging {
                        explicit Judging(const Placement* p) { judging = p; }
                        ~Judging() { judging = nullptr; }
                    } during(&placement);
                    outcome = judge ? judge(path, note.join(QLatin1Char('\n'))) : Outcome::Remove;
                }
                if (outcome == Outcome::Later) {
                    ::close(fd);
                    continue;
                }
                if (outcome == Outcome::Remove && !path.isEmpty())
                    removePath(path);
                if (afterJudged())
                    afterJudged()(path);
            }
        }
        // A record never completed names nothing that was made.
        ::unlink(encoded(record).constData());
        ::close(fd);
        ++done;
    }
    return done;
}

// --- files saved whole ----------------------------------------------------------

SaveFile::SaveFile(const QString& destination) : m_destination(destination) {}

SaveFile::~SaveFile()
{
    if (!m_committed)
        cancelWriting();
}

bool SaveFile::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly))
        return false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString temporary = m_destination + QStringLiteral(".part") + randomTail();
        auto record = std::make_unique<Unfinished>(temporary);
        if (!record->recorded()) {
            setErrorString(QStringLiteral("The temporary file could not be recorded in %1.").arg(recordFolder()));
            return false;
        }
        setFileName(temporary);
        if (QFile::open(mode | NewOnly, kFileMode)) {
            m_record = std::move(record);
            return true;
        }
        if (QFileInfo::exists(temporary))
            continue; // taken: another name
        return false;
    }
    return false;
}

bool SaveFile::commit()
{
    if (!isOpen() || !m_record)
        return false;
    if (!flush() || ::fsync(handle()) != 0) {
        setErrorString(QStringLiteral("The file could not be flushed to the disk."));
        cancelWriting();
        return false;
    }
    const QString temporary = fileName();
    close();
    if (::rename(encoded(temporary).constData(), encoded(m_destination).constData()) != 0) {
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        cancelWriting();
        return false;
    }
    m_committed = true;
    syncFolder(QFileInfo(m_destination).absolutePath());
    m_record->drop();
    m_record.reset();
    return true;
}

void SaveFile::cancelWriting()
{
    if (!m_record)
        return;
    close();
    QFile::remove(fileName());
    m_record->drop();
    m_record.reset();
}

} // namespace privatefiles
