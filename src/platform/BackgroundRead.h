#pragma once
// A long read (a year's book), or a long write of a printout, run on a
// thread of the books (workthreads::books), so the window that asked for it stays live. The read runs over a
// connection of the thread's own on the same file (db::ThreadConnection), its statements unchanged; the boxes
// it asks for are held for the GUI thread (msg::HeldBoxes), and a failure is
// handed back as the number and description the standard error box shows.
// Nothing of the caller is touched off the GUI thread: the read gets copies.

#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/ReadTransaction.h"
#include "platform/WorkThreads.h"

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace msg {

// A box asked for off the GUI thread (a long read run in the background) is
// never shown there: while a HeldBoxes lives on that thread it keeps the
// box, for the GUI thread to show later with showHeld. The call answers Ok
// to a box with that one button, No or Cancel to a question. Without a
// HeldBoxes the box is dropped.
class HeldBoxes {
public:
    HeldBoxes();
    ~HeldBoxes();
    HeldBoxes(const HeldBoxes&) = delete;
    HeldBoxes& operator=(const HeldBoxes&) = delete;
    QList<Shown> take();

private:
    QList<Shown> m_boxes;
    QList<Shown>* m_outer;
};
void showHeld(const QList<Shown>& boxes);

} // namespace msg

namespace db {

// A connection of the calling thread's own on the file of a connection opened
// on another thread (an SQLite connection is never used by two threads):
// while the guard lives, the connection's name stands for it on this thread,
// so the statements of a long read made off the GUI thread run unchanged.
// Read the path (filePath) on the thread that opened the connection and hand
// it over. Throws SqlError as open does.
class ThreadConnection {
public:
    ThreadConnection(const QString& connection, const QString& path);
    ~ThreadConnection();
    ThreadConnection(const ThreadConnection&) = delete;
    ThreadConnection& operator=(const ThreadConnection&) = delete;

private:
    QString m_connection;
    QString m_own;
};

// Runs on the pool thread before each long read starts, when set: the window
// tests hold the reads with it to see a window stay live while its rows are
// read.
void setBackgroundReadGate(std::function<void()> gate);
void passBackgroundReadGate();

template <class T>
struct BackgroundResult {
    T value{};
    bool failed = false;
    long errorNumber = 0;
    QString errorDescription;
    QList<msg::Shown> boxes; // asked for by the read, in order
};

namespace detail {

// connection empty: the work opens what it reads itself.
template <class T, class Work>
QFuture<BackgroundResult<T>> inBackground(const QString& connection, Work work, bool oneMoment)
{
    auto promise = std::make_shared<QPromise<BackgroundResult<T>>>();
    QFuture<BackgroundResult<T>> future = promise->future();
    promise->start();
    const QString path = connection.isEmpty() ? QString() : filePath(connection);
    workthreads::books()->start([promise, connection, path, oneMoment, work = std::move(work)]() mutable {
        BackgroundResult<T> result;
        {
            msg::HeldBoxes held;
            try {
                if (!connection.isEmpty() && path.isEmpty())
                    throw SqlError(3420, QStringLiteral("Object invalid or no longer set."));
                passBackgroundReadGate();
                std::optional<ThreadConnection> own;
                if (!connection.isEmpty())
                    own.emplace(connection, path);
                if (oneMoment) {
                    // The whole read sees one moment of the books.
                    ReadTransaction snapshot(connection);
                    result.value = work();
                } else {
                    result.value = work();
                }
            } catch (const std::exception& e) {
                result.failed = true;
                result.errorNumber = msg::errorNumber(e);
                result.errorDescription = msg::errorDescription(e);
            }
            result.boxes = held.take();
        }
        promise->addResult(std::move(result));
        promise->finish();
    });
    return future;
}

} // namespace detail

// Starts read() on a pool thread over its own connection on the file of the
// named connection (read here, on the calling thread), inside one read
// transaction (ReadTransaction): every statement of the read sees the books
// as they were when it began. The future ends with the result; the
// connection is closed before it does.
template <class T, class Read>
QFuture<BackgroundResult<T>> readInBackground(const QString& connection, Read read)
{
    return detail::inBackground<T>(connection, std::move(read), /*oneMoment=*/true);
}

// The same for a long write (a printout filling its work table): write()
// runs outside any read transaction and takes its own save transaction
// (db::Transaction). The gate holds it as it holds a read.
template <class T, class Write>
QFuture<BackgroundResult<T>> writeInBackground(const QString& connection, Write write)
{
    return detail::inBackground<T>(connection, std::move(write), /*oneMoment=*/false);
}

// The same for work that opens the connections it uses itself (a sign-in,
// before the company is open): no connection is opened for it. The gate
// holds it as it holds a read.
template <class T, class Work>
QFuture<BackgroundResult<T>> runInBackground(Work work)
{
    return detail::inBackground<T>(QString(), std::move(work), /*oneMoment=*/false);
}

} // namespace db
