#pragma once
// Runs a long file job (backup, restore) on a worker thread. Its progress
// reaches the window by queued calls, and so does its end: done() gets the
// error of a failed job (nullptr when it succeeded) on the window's thread.
// Nothing is called once the window has gone.

#include <QObject>
#include <QPointer>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>

namespace workerrun {

using Work = std::function<void(const std::function<void(int)>& progress)>;

inline void start(QObject* window, Work work, std::function<void(int)> onProgress,
    std::function<void(const std::exception* error)> done)
{
    QPointer<QObject> guard(window);
    QThread* thread = QThread::create([guard, work = std::move(work), onProgress, done]() {
        std::exception_ptr failure;
        try {
            work([guard, onProgress](int p) {
                if (guard)
                    QMetaObject::invokeMethod(guard.data(), [guard, onProgress, p] {
                        if (guard)
                            onProgress(p);
                    }, Qt::QueuedConnection);
            });
        } catch (...) {
            failure = std::current_exception();
        }
        if (guard)
            QMetaObject::invokeMethod(guard.data(), [guard, done, failure] {
                if (!guard)
                    return;
                if (!failure) {
                    done(nullptr);
                    return;
                }
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& e) {
                    done(&e);
                } catch (...) {
                    const std::runtime_error unknown("Unknown error");
                    done(&unknown);
                }
            }, Qt::QueuedConnection);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace workerrun
