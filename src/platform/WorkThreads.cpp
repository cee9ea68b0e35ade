#include "platform/WorkThreads.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace workthreads {

namespace {

// Tasks still running when the application object goes end first: what they
// touch (connections, the application's event queue) is still there.
void registerEnd()
{
    static const bool registered = [] {
        qAddPostRoutine(waitForAll);
        return true;
    }();
    Q_UNUSED(registered);
}

QThreadPool* made(int threads, const char* name)
{
    auto* pool = new QThreadPool;
    pool->setObjectName(QLatin1String(name));
    pool->setMaxThreadCount(threads);
    pool->setExpiryTimeout(30000);
    registerEnd();
    return pool;
}

} // namespace

// Never destroyed: a task may still be ending while the program's statics go.
QThreadPool* books()
{
    // Far more than ever run at once; bounded only so that a fault cannot
    // start threads without end.
    static QThreadPool* pool = made(256, "books");
    return pool;
}

QThreadPool* pages()
{
    static QThreadPool* pool = made(2, "pages");
    return pool;
}

QThreadPool* releases()
{
    static QThreadPool* pool = made(1, "releases");
    return pool;
}

void spread(qsizetype count, int threads, const std::function<void(qsizetype)>& work)
{
    const qsizetype helpers = std::clamp<qsizetype>(qsizetype(threads), 1, std::max<qsizetype>(count, 1)) - 1;
    std::atomic<qsizetype> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr first;
    std::mutex firstMutex;
    const auto run = [&] {
        try {
            for (qsizetype k; !failed && (k = next++) < count;)
                work(k);
        } catch (...) {
            std::lock_guard lock(firstMutex);
            if (!first)
                first = std::current_exception();
            failed = true;
        }
    };
    // The pool never lets a task wait for a thread: the helpers start at once.
    std::vector<std::future<void>> helped;
    for (qsizetype h = 0; h < helpers; ++h) {
        auto done = std::make_shared<std::promise<void>>();
        helped.push_back(done->get_future());
        books()->start([done, &run] {
            run();
            done->set_value();
        });
    }
    run();
    for (std::future<void>& h : helped)
        h.wait();
    if (first)
        std::rethrow_exception(first);
}

void besides(const std::function<void()>& apart, const std::function<void()>& here)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> apartDone = done->get_future();
    books()->start([done, &apart] {
        try {
            apart();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    try {
        here();
    } catch (...) {
        apartDone.wait(); // what apart uses lives on until it ends
        throw;
    }
    apartDone.get();
}

int spreadThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

void waitForAll()
{
    // A task of the books may hand a value to the releases as it ends.
    books()->waitForDone();
    pages()->waitForDone();
    releases()->waitForDone();
}

} // namespace workthreads
