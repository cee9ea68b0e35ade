#pragma once
// Lets go of a large value on a pool thread: a list's rows being replaced
// (a year's day book is a million rows of strings) take a noticeable moment
// to free, which the GUI thread need not wait for. Only for values that may
// be destroyed on any thread: Qt's containers of plain values (strings,
// numbers, dates) and the like, never a QObject.

#include <QThreadPool>

#include <type_traits>
#include <utility>

template <class T>
void releaseInBackground(T&& value)
{
    static_assert(!std::is_lvalue_reference_v<T>, "hand the value over with std::move");
    QThreadPool::globalInstance()->start([held = std::forward<T>(value)]() mutable { held = {}; });
}
