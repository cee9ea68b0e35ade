#include "platform/Database.h"
#include "platform/DatabaseInternals.h"
#include "platform/FileHold.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace db {

namespace {
// The file's write lock waited for by a save: how often it is tried again.
constexpr auto kWriteLockLookMs = std::chrono::milliseconds(1);

struct WriteLockWait {
    std::chrono::steady_clock::time_point until;
};

int tryWriteLockAgain(void* wait, int)
{
    if (std::chrono::steady_clock::now() >= static_cast<WriteLockWait*>(wait)->until)
        return 0;
    std::this_thread::sleep_for(kWriteLockLookMs);
    return 1;
}

bool busy(const QSqlError& e)
{
    bool ok = false;
    const long n = e.nativeErrorCode().toLong(&ok);
    return ok && (n & 0xff) == SQLITE_BUSY;
}

} // namespace

// BEGIN IMMEDIATE. Taken at once when the file's write lock is free; held by
// another connection, it is waited for (up to the connection's 30 s) as a
// save waiting (fileholds::WaitingWriter), so that a long task writing in
// steps lets it in at its next step, and it is looked for every millisecond,
// so that it goes in as soon as the step has ended.
void beginWrite(const QString& connection)
{
    const QSqlDatabase d = database(connection);
    sqlite3* h = engineHandle(d);
    QSqlQuery q(d);
    if (!h) {
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw fromQt(q.lastError());
        return;
    }
    sqlite3_busy_timeout(h, 0);
    bool begun = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!begun && busy(q.lastError())) {
        HeldFile held;
        {
            std::lock_guard lock(heldFilesGuard());
            held = heldFiles().value(connection);
        }
        const fileholds::WaitingWriter waiting(held.path, held.identity);
        WriteLockWait wait{std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs)};
        sqlite3_busy_handler(h, tryWriteLockAgain, &wait);
        begun = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    sqlite3_busy_timeout(h, kBusyTimeoutMs);
    if (!begun)
        throw fromQt(q.lastError());
}

void letWaitingWritersIn(const QString& connection)
{
    fileholds::Identity held;
    {
        std::lock_guard lock(heldFilesGuard());
        held = heldFiles().value(resolved(connection)).identity;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLetWritersInAtMostMs);
    while (fileholds::writerWaiting(held) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(kWriteLockLookMs);
}

} // namespace db
