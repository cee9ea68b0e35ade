#include "platform/WorkThreads.h"

#include <QCoreApplication>
#include <QThreadPool>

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

void waitForAll()
{
    // A task of the books may hand a value to the releases as it ends.
    books()->waitForDone();
    pages()->waitForDone();
    releases()->waitForDone();
}

} // namespace workthreads
