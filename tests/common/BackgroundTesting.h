#pragma once
// What the window tests of builds run off the GUI thread share: a hold on
// the company file that keeps every other connection from reading it (a
// build on a pool thread waits for it, the window's own connection reads
// on), and the window's build helper.

#include "platform/Database.h"
#include "ui/BackgroundBuild.h"

#include <QWidget>

namespace testing {

class ReadHold {
public:
    // With its log the file lets readers in beside a writer: only the
    // connection's exclusive locking mode keeps another connection out.
    ReadHold()
    {
        db::exec(db::CompanyDatabase, QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        db::exec(db::CompanyDatabase, QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~ReadHold() { end(); }
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;
    void end()
    {
        if (m_held) {
            db::exec(db::CompanyDatabase, QStringLiteral("ROLLBACK"));
            // The lock goes at the next read in the normal mode.
            db::exec(db::CompanyDatabase, QStringLiteral("PRAGMA locking_mode = NORMAL"));
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        }
        m_held = false;
    }

private:
    bool m_held = true;
};

// The window's build helper (the first, where it has several).
inline BackgroundBuild* backgroundBuild(QWidget* window)
{
    return window->findChild<BackgroundBuild*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace testing
