#pragma once
// The program's own threads for work off the GUI thread.
//
// Qt draws with QThreadPool::globalInstance(): the raster engine splits a
// paint or an image conversion over that pool and waits for the parts. Work
// of ours that waits (a viewer's read waiting for the printout it shows, a
// fill waiting for its rows, a read waiting on a lock) must never hold one of
// those threads: on a machine of two cores the pool has two, and the GUI
// thread would wait for them as long as our work waits, for ever where our
// work waits for a page to be shown. So nothing of ours runs there.

#include <QtGlobal>

#include <functional>

class QThreadPool;

namespace workthreads {

// Long reads and writes of the books (a year's book, a printout's fill, the
// viewer's wait for it) and the viewer's print and PDF runs. A task here
// never waits in the queue for a thread: the pool has as many as it has
// tasks running (they wait on the disk, a lock or one another far more than
// they compute), so a task may wait for another task of this pool.
QThreadPool* books();

// The pages a viewer shows, drawn into images: two threads, apart from the
// books, so that a page waits for no long report. A viewer that goes never
// waits for its drawing: the drawing is given up (one not yet begun never
// begins; one begun ends on its own) and its image dropped.
QThreadPool* pages();

// Large values let go of (a list's rows, a laid-out report): one thread,
// which nothing waits for but waitForAll.
QThreadPool* releases();

// Work of the calling thread spread over threads of the books: work(k) for
// every k from 0 to count - 1, on up to `threads` threads (the calling one
// among them), each k taken by the next thread free. Returns once every k
// started has ended; the first exception a work threw is thrown here, and no
// k is started after it. The work touches no connection (an SQLite
// connection is never used by two threads) and shows no box.
void spread(qsizetype count, int threads, const std::function<void(qsizetype)>& work);

// apart() on a thread of the books while here() runs on the calling thread
// (the one that may use the caller's connection); returns once both have
// ended, and throws the first exception either threw (here's first). apart
// touches no connection and shows no box.
void besides(const std::function<void()>& apart, const std::function<void()>& here);

// The threads a long computation of the calling thread spreads over: the
// cores there are, at most four.
int spreadThreads();

// Waits until every task of them all has ended (a test, a tool measuring memory,
// the program's end, where it runs by itself before the application object
// goes).
void waitForAll();

} // namespace workthreads
