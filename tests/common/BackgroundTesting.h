#pragma once
// What the window tests of builds run off the GUI thread share: a hold that
// keeps every long read waiting on its pool thread (the window's own
// connection reads on), and the window's build helper.

#include "platform/BackgroundRead.h"
#include "reports/cases/windows/KeyedList.h"
#include "platform/Database.h"
#include "ui/BackgroundBuild.h"

#include <QAbstractButton>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace testing {

class ReadHold {
public:
    // Every long read started from now on waits on its pool thread until
    // the hold ends; the window's own connection reads on.
    ReadHold() : m_state(std::make_shared<State>())
    {
        db::setBackgroundReadGate([state = m_state] {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->ended.wait(lock, [&] { return state->released; });
        });
    }
    ~ReadHold() { end(); }
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;
    void end()
    {
        db::setBackgroundReadGate({});
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->released = true;
        }
        m_state->ended.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        bool released = false;
    };
    std::shared_ptr<State> m_state;
};

// The window's build helper (the first, where it has several).
inline BackgroundBuild* backgroundBuild(QWidget* window)
{
    return window->findChild<BackgroundBuild*>(QString(), Qt::FindDirectChildrenOnly);
}

// Every cell of the list with its alignment ("text@alignment"): a list built
// on a worker shows the same as one built at once.
inline QStringList alignedCells(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        for (int c = 0; c < list->columnCount(); ++c)
            out << list->topLevelItem(i)->text(c) + QLatin1Char('@')
                    + QString::number(list->topLevelItem(i)->textAlignment(c));
    return out;
}

// Clicks the button with every long read held, so that the build it starts
// runs on a worker, and waits for that build to end. False when it did not
// start on a worker or did not end. madeOffGui: the list lines made off the
// GUI thread meanwhile.
inline bool buildOnWorker(BackgroundBuild* build, QAbstractButton* button, quint64& madeOffGui)
{
    build->setFrom(0);
    const quint64 before = keyedlist::g_linesMadeOffTheGuiThread.loadRelaxed();
    {
        ReadHold hold;
        QTest::mouseClick(button, Qt::LeftButton);
        if (!build->isBuilding())
            return false;
    }
    if (!QTest::qWaitFor([build] { return !build->isBuilding(); }))
        return false;
    madeOffGui = keyedlist::g_linesMadeOffTheGuiThread.loadRelaxed() - before;
    return true;
}

} // namespace testing
