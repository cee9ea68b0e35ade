#pragma once
// Lets go of a large value on the release thread (workthreads::releases): a
// list's rows being replaced (a year's day book is a million lines) or a
// laid-out report whose viewer closes take a noticeable moment to free,
// which the GUI thread need not wait for, and the memory they held goes back to the system afterwards (the
// C library keeps freed memory for the program otherwise). Only for values
// that may be destroyed on any thread: Qt's containers of plain values
// (strings, numbers, dates), shared pointers to such, and the like, never a
// QObject.

#include "platform/WorkThreads.h"

#include <QAtomicInteger>
#include <QThreadPool>

#include <type_traits>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Hands the memory the program has freed back to the system, where the C
// library keeps it otherwise.
inline void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Sets how much freed memory the C library keeps for the program, once at
// its start. Left to itself, glibc raises its thresholds each time a large
// block is freed (up to 32 MB for a block mapped on its own and 64 MB kept
// free at the top of each thread's arena): after a few builds of a million
// lines every pool thread's arena keeps tens of MB that malloc_trim does not
// hand back (it trims the tops of the main arena only), some 200 MB in all
// with every window closed. Fixed thresholds keep a block of 1 MB or more
// out of the arenas (mapped on its own, handed back when freed) and hand an
// arena's top back once more than 4 MB of it is free.
inline void limitFreedMemoryKept()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
#endif
}

// The same on the release thread, once the values already handed to it are
// let go of: for a moment when much was freed besides them (a window gone).
inline void giveBackFreedMemoryLater()
{
    workthreads::releases()->start([] { giveBackFreedMemory(); });
}

// Values handed to the pool so far (tests look at it).
inline QAtomicInteger<quint64> g_backgroundReleases;

template <class T>
void releaseInBackground(T&& value)
{
    static_assert(!std::is_lvalue_reference_v<T>, "hand the value over with std::move");
    if constexpr (requires { value.isEmpty(); }) {
        if (value.isEmpty())
            return;
    }
    g_backgroundReleases.fetchAndAddRelaxed(1);
    workthreads::releases()->start([held = std::forward<T>(value)]() mutable {
        held = {};
        giveBackFreedMemory();
    });
}
