#pragma once
// Memory figures shared by the benchmark programs.

#include <QByteArray>
#include <QFile>
#include <QList>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace bench {

// A size of /proc/self/status ("VmRSS:", "RssAnon:", ...) in MB; -1 where
// there is none.
inline double statusMb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name(field);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The program's resident size in MB; -1 where there is none.
inline double residentMb()
{
    return statusMb("VmRSS:");
}

// Of it, the memory that is not a file's (the heap, thread stacks, the
// engine's caches), in MB.
inline double anonymousResidentMb()
{
    return statusMb("RssAnon:");
}

// The C library's heap: the bytes in use (the large blocks mapped on their
// own included), and the bytes freed but kept in its arenas (resident or
// not); 0 where the library does not tell.
struct Heap {
    double inUse = 0;
    double keptFree = 0;
};
inline Heap heapBytes()
{
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    return {double(m.uordblks + m.hblkhd), double(m.fordblks)};
#else
    return {};
#endif
}

// The program's peak resident size in MB since the last resetPeak() (or its
// start), from /proc/self/status; -1 where there is none.
inline double peakResidentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Starts the peak resident size again from the size now (Linux's
// clear_refs); nothing where it cannot.
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace bench
