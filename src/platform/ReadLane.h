#pragma once
// Several connections on one company file that read one moment of the books
// together, each on a thread of its own: a long read (the books audit, the
// continuous ledger) split into key ranges, the ranges read at once.

#include "platform/BackgroundRead.h"
#include "platform/Database.h"
#include "platform/ReadTransaction.h"

#include <QFileInfo>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace db {

// A thread reading over a connection of its own on the file
// (db::ThreadConnection) inside one read transaction kept until it ends, so
// that all it reads is of one moment; it runs the work given to it in turn.
class Lane {
public:
    Lane(const QString& connection, const QString& path) : m_openedResult(m_opened.get_future())
    {
        m_thread = std::thread([this, connection, path] { loop(connection, path); });
    }
    ~Lane()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;
    // Waits until the connection is open and its moment taken; throws what
    // the open threw.
    void waitOpen() { m_openedResult.get(); }
    std::future<void> post(std::function<void()> work)
    {
        std::packaged_task<void()> task(std::move(work));
        std::future<void> done = task.get_future();
        {
            std::lock_guard lock(m_mutex);
            m_work.push_back(std::move(task));
        }
        m_wake.notify_one();
        return done;
    }

private:
    void loop(const QString& connection, const QString& path)
    {
        std::optional<db::ThreadConnection> own;
        std::optional<db::ReadTransaction> moment;
        try {
            own.emplace(connection, path);
            moment.emplace(connection);
            m_opened.set_value();
        } catch (...) {
            m_opened.set_exception(std::current_exception());
        }
        for (;;) {
            std::packaged_task<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_work.empty(); });
                if (m_work.empty())
                    break;
                task = std::move(m_work.front());
                m_work.pop_front();
            }
            if (own && moment)
                task();
            else // the open failed: the caller knows, nothing is read
                task.reset();
        }
        moment.reset();
        own.reset();
    }

    std::thread m_thread;
    std::promise<void> m_opened;
    std::future<void> m_openedResult;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<void()>> m_work;
    bool m_stop = false;
};

// Opens count lanes on the file (a connection of the name each); false, and
// no lane, where one cannot be opened.
inline bool startLanes(const QString& connection, const QString& path, int count,
    std::vector<std::unique_ptr<Lane>>& lanes)
{
    try {
        for (int k = 0; k < count; ++k)
            lanes.push_back(std::make_unique<Lane>(connection, path));
        for (const auto& lane : lanes)
            lane->waitOpen();
    } catch (const std::exception&) {
        lanes.clear();
        return false;
    }
    return true;
}

// Opens count lanes on the file of the connection and begins the moment of
// the connection (this thread's) with them: the connection and every lane in
// one read transaction, all of one moment (no commit came between the first
// and the last taken: the file's data version tells). False, and no lane,
// where they cannot be of one moment (a file not on disk, a read held on the
// connection already, a commit meanwhile); the moment of the connection is
// begun all the same, unless a read was held, which then goes on.
inline bool openLanes(const QString& connection, int count, std::optional<ReadTransaction>& moment,
    std::vector<std::unique_ptr<Lane>>& lanes)
{
    const QString path = filePath(connection);
    if (count < 1 || path.isEmpty() || !QFileInfo(path).isFile() || holdsRead(connection)) {
        moment.emplace(connection);
        return false;
    }
    static std::atomic<qint64> serial{0};
    const QString probe = connection + QStringLiteral("#laneprobe") + QString::number(++serial);
    try {
        open(probe, path);
    } catch (const SqlError&) {
        moment.emplace(connection);
        return false;
    }
    struct Close {
        const QString& probe;
        ~Close() { close(probe); }
    } closeProbe{probe};
    const QVariant before = scalar(probe, QStringLiteral("PRAGMA data_version"));
    moment.emplace(connection);
    if (!startLanes(connection, path, count, lanes))
        return false;
    if (scalar(probe, QStringLiteral("PRAGMA data_version")) != before) {
        lanes.clear();
        return false;
    }
    return true;
}

// Work given to lanes, waited for however the giver leaves (a failure
// included): the work uses what the giver holds.
struct WorkGiven {
    std::vector<std::future<void>> running;
    WorkGiven() = default;
    WorkGiven(const WorkGiven&) = delete;
    WorkGiven& operator=(const WorkGiven&) = delete;
    ~WorkGiven()
    {
        for (std::future<void>& f : running)
            if (f.valid())
                f.wait();
    }
};

// The k-th of parts ranges of the keys first to last (each but the last of
// one size; the last to last).
inline std::pair<qint64, qint64> keyRange(qint64 first, qint64 last, qint64 parts, qint64 k)
{
    const qint64 step = (last - first + 1) / parts + 1;
    return {first + k * step, k == parts - 1 ? last : first + (k + 1) * step - 1};
}

// Work spread over lanes of one moment: piece(k) for each k below pieces,
// taken in turn by this thread and workers - 1 lanes as each comes free, and
// beside (when given) on the last lane meanwhile (workers - 1 lanes, one
// more for beside). Returns once all have ended, then throws what the first
// that failed threw; no piece begins after a failure.
inline void acrossLanes(const std::vector<std::unique_ptr<Lane>>& lanes, qint64 workers, qint64 pieces,
    const std::function<void(qint64)>& piece, const std::function<void()>& beside = {})
{
    std::atomic<qint64> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        try {
            for (qint64 k; !failed && (k = next++) < pieces;)
                piece(k);
        } catch (...) {
            failed = true;
            throw;
        }
    };
    // Work given to the lanes uses what the caller holds: it ends before
    // this returns, failed or not.
    WorkGiven given;
    std::vector<std::future<void>>& running = given.running;
    if (beside)
        running.push_back(lanes.back()->post(beside));
    for (qint64 w = 1; w < workers; ++w)
        running.push_back(lanes.at(size_t(w - 1))->post(work));
    work();
    for (std::future<void>& f : running)
        f.get();
}

} // namespace db
