#pragma once
// Opening a case window the way a user does: from the menu (a new entry) or
// on a stored case through the dispatcher, shown and active before the keys.

#include "app/Dispatcher.h"
#include "ui/WindowRegistry.h"

#include <QtTest>

namespace casewindows {

template <class W>
W* activated(W* w)
{
    if (!w)
        return nullptr;
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w) ? w : nullptr;
}

template <class W>
W* openFromMenu(const char* name)
{
    return activated(qobject_cast<W*>(WindowRegistry::open(QString::fromLatin1(name), OpenRequest{})));
}

template <class W>
W* openStored(const char* name, qint64 voucherId)
{
    if (!OpenVoucherForModify(voucherId))
        return nullptr;
    return activated(qobject_cast<W*>(WindowRegistry::find(QString::fromLatin1(name))));
}

} // namespace casewindows
