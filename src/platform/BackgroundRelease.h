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
