#include "platform/FileHold.h"

#include "platform/Database.h"

#include <QFile>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileholds {

namespace {

// A file held by this process: the descriptor its lock is on, the
// connections holding it, and whether a replacement has it.
struct Held {
    int fd = -1;
    int connections = 0;
    bool exclusive = false;
    // The thread doing the replacing: only its own connections are let in.
    std::thread::id owner;
    // Taken to replace the file (not for a moment's work).
    bool replacing = false;
    // Descriptors of the same file opened by a race with a rename; closed
    // with the main one (closing them earlier would drop the process's locks).
    std::vector<int> extra;
    // The descriptor that shows the saves of this process waiting for the
    // file's write lock (WaitingWriter), opened at the first, closed with
    // the main one; and how many wait now.
    int waitFd = -1;
    int waiting = 0;
};

struct Key {
    quint64 device;
    quint64 inode;
    auto operator<=>(const Key&) const = default;
};

Key keyOf(const Identity& id)
{
    return {id.device, id.inode};
}

std::mutex& guard()
{
    static std::mutex m;
    return m;
}

std::map<Key, Held>& table()
{
    static std::map<Key, Held> t;
    return t;
}

// The hold of a file, or null where none is kept; the guard is the caller's.
Held* heldOf(const Identity& id)
{
    const auto it = table().find(keyOf(id));
    return it == table().end() ? nullptr : &it->second;
}

// Made as the program starts, so that they outlive the work that the exit
// handlers still let run (the database layer's checkpoint thread).
[[maybe_unused]] const bool kMadeAtStart = (guard(), table(), true);

Identity fromStat(const struct stat& st)
{
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Opens the file for its lock; -1 when it cannot be opened.
int openForLock(const QByteArray& path, Identity& id)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    id = fromStat(st);
    return fd;
}

// Errors of a file system that keeps no advisory locks.
bool noLocks(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

void closeAll(Held& h)
{
    if (h.fd >= 0)
        ::close(h.fd);
    for (int fd : h.extra)
        ::close(fd);
    if (h.waitFd >= 0)
        ::close(h.waitFd);
    h.fd = -1;
    h.waitFd = -1;
    h.waiting = 0;
    h.extra.clear();
}

// Attaches a descriptor of a file the table has already; true when it did.
bool attachRace(int fd, const Identity& id)
{
    auto it = table().find(keyOf(id));
    if (it == table().end())
        return false;
    it->second.extra.push_back(fd);
    return true;
}

// Another copy of the program (or another thread of this one) has the file
// for itself: it is closing the company and tidying its file, restoring a
// backup over it, or deleting the company. Which one, this copy cannot tell.
db::SqlError beingReplaced(const QString& path)
{
    return db::SqlError(kBeingReplaced,
        QStringLiteral("Could not use '%1': the file is being replaced by a restore from a backup, or the company "
                       "deleted, by another copy of the program. Open it again when that has finished.")
            .arg(path));
}

db::SqlError stillAlone(const QString& path)
{
    return db::SqlError(kBeingReplaced,
        QStringLiteral("Could not use '%1': another copy of the program is still closing the company and tidying "
                       "its file. Open it again in a moment.")
            .arg(path));
}

constexpr int kLookAgainMs = 20;

// Thrown inside the lock when the file is another's alone for a moment.
struct HeldAlone {};

// The byte a taking for a replacement locks (with an open-file-description
// lock, which no other descriptor's close lets go): below the bytes SQLite
// locks (from 1 GiB on), beyond the end of any company file it could be
// confused with.
constexpr off_t kReplacingByte = 0x3FFFFF00;

bool lockByte(int fd, off_t byte, short type)
{
    struct flock mark {};
    mark.l_type = type;
    mark.l_whence = SEEK_SET;
    mark.l_start = byte;
    mark.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &mark) == 0;
}

// True when another description of the file locks the byte.
bool lockedElsewhere(int fd, off_t byte)
{
    struct flock look {};
    look.l_type = F_WRLCK;
    look.l_whence = SEEK_SET;
    look.l_start = byte;
    look.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &look) == 0 && look.l_type != F_UNLCK;
}

bool markReplacing(int fd, short type)
{
    return lockByte(fd, kReplacingByte, type);
}

// True when another copy has taken the file to replace it.
bool replacingElsewhere(int fd)
{
    return lockedElsewhere(fd, kReplacingByte);
}

// The byte a save waiting for the write lock locks shared (WaitingWriter),
// beside the replacement's.
constexpr off_t kWaitingByte = kReplacingByte + 1;

// A rename may move another file under the name between two looks; a few
// attempts settle it.
constexpr int kAttempts = 8;

} // namespace

Identity identityOf(const QString& path)
{
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0)
        return {};
    return fromStat(st);
}

bool replaced(const QString& path, const Identity& held)
{
    return held.valid() && identityOf(path) != held;
}

namespace {
Identity holdSharedOnce(const QString& path);
} // namespace

Identity holdShared(const QString& path)
{
    // Waited for outside the lock, so that the holds of other threads go on.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitForAloneMs);
    for (;;) {
        try {
            return holdSharedOnce(path);
        } catch (const HeldAlone&) {
            if (std::chrono::steady_clock::now() >= until)
                throw stillAlone(path);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLookAgainMs));
    }
}

namespace {
Identity holdSharedOnce(const QString& path)
{
    const QByteArray name = native(path);
    std::lock_guard lock(guard());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Identity now = identityOf(path);
        if (!now.valid())
            return {};
        auto it = table().find(keyOf(now));
        if (it != table().end()) {
            if (it->second.exclusive && it->second.owner != std::this_thread::get_id()) {
                if (it->second.replacing)
                    throw beingReplaced(path);
                throw HeldAlone();
            }
            ++it->second.connections;
            return now;
        }
        Identity id;
        const int fd = openForLock(name, id);
        if (fd < 0)
            return {};
        if (attachRace(fd, id))
            continue;
        if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
            const int error = errno;
            if (!noLocks(error)) {
                const bool replacing = error == EWOULDBLOCK && replacingElsewhere(fd);
                ::close(fd);
                if (replacing)
                    throw beingReplaced(path);
                if (error == EWOULDBLOCK)
                    throw HeldAlone();
                throw db::SqlError(kBeingReplaced,
                    QStringLiteral("Could not use '%1': %2").arg(path, QString::fromLocal8Bit(strerror(error))));
            }
        }
        if (identityOf(path) != id) {
            ::close(fd);
            continue;
        }
        Held& h = table()[keyOf(id)];
        h.fd = fd;
        h.connections = 1;
        return id;
    }
    throw db::SqlError(kBeingReplaced, QStringLiteral("Could not use '%1': the file keeps being replaced.").arg(path));
}
} // namespace

void release(const Identity& held)
{
    if (!held.valid())
        return;
    std::lock_guard lock(guard());
    Held* found = heldOf(held);
    if (!found)
        return;
    Held& h = *found;
    if (h.connections > 0)
        --h.connections;
    if (h.connections == 0 && !h.exclusive) {
        closeAll(h);
        table().erase(keyOf(held));
    }
}

Exclusive::Exclusive(const QString& path, Purpose purpose)
{
    const QByteArray name = native(path);
    std::lock_guard lock(guard());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Identity now = identityOf(path);
        if (!now.valid()) {
            m_result = Result::NoFile;
            return;
        }
        if (table().count(keyOf(now))) {
            m_result = Result::InUseHere;
            return;
        }
        Identity id;
        const int fd = openForLock(name, id);
        if (fd < 0) {
            m_result = Result::NoFile;
            return;
        }
        if (attachRace(fd, id)) {
            m_result = Result::InUseHere;
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && !noLocks(errno)) {
            ::close(fd);
            m_result = Result::InUseElsewhere;
            return;
        }
        if (identityOf(path) != id) {
            ::close(fd);
            continue;
        }
        Held& h = table()[keyOf(id)];
        h.fd = fd;
        h.exclusive = true;
        h.owner = std::this_thread::get_id();
        h.replacing = purpose == Purpose::Replace;
        if (h.replacing)
            markReplacing(fd, F_RDLCK);
        m_held = id;
        m_result = Result::Taken;
        return;
    }
    m_result = Result::InUseElsewhere;
}

Exclusive::~Exclusive()
{
    if (m_result != Result::Taken)
        return;
    std::lock_guard lock(guard());
    Held* found = heldOf(m_held);
    if (!found)
        return;
    Held& h = *found;
    h.exclusive = false;
    if (h.replacing && h.fd >= 0)
        markReplacing(h.fd, F_UNLCK);
    h.replacing = false;
    if (h.connections == 0) {
        closeAll(h);
        table().erase(keyOf(m_held));
    } else if (h.fd >= 0) {
        // Connections of the replacing work still open keep a shared hold.
        ::flock(h.fd, LOCK_SH);
    }
}

WaitingWriter::WaitingWriter(const QString& path, const Identity& held) : m_held(held)
{
    if (!held.valid())
        return;
    std::lock_guard lock(guard());
    Held* found = heldOf(held);
    if (!found)
        return;
    Held& h = *found;
    if (h.waiting == 0) {
        if (h.waitFd < 0) {
            // A description of its own: the main one's look sees its lock.
            Identity id;
            const int fd = openForLock(native(path), id);
            if (fd >= 0 && id != held) {
                h.extra.push_back(fd); // closed with the main one, as every other
            } else if (fd >= 0) {
                h.waitFd = fd;
            }
        }
        if (h.waitFd < 0 || !lockByte(h.waitFd, kWaitingByte, F_RDLCK))
            return; // a file system without locks: the wait goes unseen
    }
    ++h.waiting;
    m_counted = true;
}

WaitingWriter::~WaitingWriter()
{
    if (!m_counted)
        return;
    std::lock_guard lock(guard());
    Held* found = heldOf(m_held);
    if (!found)
        return;
    Held& h = *found;
    if (h.waiting > 0 && --h.waiting == 0 && h.waitFd >= 0)
        lockByte(h.waitFd, kWaitingByte, F_UNLCK);
}

bool writerWaiting(const Identity& held)
{
    if (!held.valid())
        return false;
    std::lock_guard lock(guard());
    const Held* h = heldOf(held);
    return h && h->fd >= 0 && lockedElsewhere(h->fd, kWaitingByte);
}

} // namespace fileholds
