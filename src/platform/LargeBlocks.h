#pragma once
// Large blocks of plain records filled once (a year's day book is a million
// lines, 40 MB): the system is asked to back them with large pages where it
// can. Each fresh page costs a trap into the system when it is first written;
// 40 MB take ten thousand of them in 4 KB pages and twenty in 2 MB pages,
// which on a virtual machine is a tenth of a second against a few
// thousandths. What the block holds does not change, and it is given back to
// the system as any other when freed. Elsewhere than on Linux nothing is done.

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace largeblocks {

// Asks for large pages over the whole 2 MB pages inside the block.
inline void adviseLargePages(const void* data, std::size_t bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t end = (start + bytes) & ~(kLarge - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

// For a list that grows as it is filled: advises its storage again whenever
// it has grown (or moved) since the last call.
template <class List>
void adviseGrown(const List& list, qsizetype& advisedCapacity)
{
    if (list.capacity() == advisedCapacity)
        return;
    advisedCapacity = list.capacity();
    adviseLargePages(list.data(), std::size_t(advisedCapacity) * sizeof(*list.data()));
}

// A vector of count copies of value whose block is advised before it is
// first written.
template <class T>
std::vector<T> filledVector(std::size_t count, const T& value)
{
    std::vector<T> out;
    out.reserve(count);
    adviseLargePages(out.data(), count * sizeof(T));
    out.assign(count, value);
    return out;
}

} // namespace largeblocks
