#pragma once
// How a report window builds its rows without freezing the program. A large
// build (the size check: the ledger lines of the period reach a bound) runs
// on a pool thread over a connection of its own (db::readInBackground); the
// window stays live meanwhile: the controls it names are greyed and it shows
// a busy cursor, Close and the boxes the user types a search into stay. The
// rows fill the window when they are there. A later build, or the window
// closing, drops the rows of an earlier one that is still running. A small
// build runs at once.
//
// While a build runs off the GUI thread the busy sign shows wherever the
// pointer is (an override cursor) and in the window (prgBuilding, a running bar
// over its top right corner).
//
// The helper is a child of the window (tests find it with findChild). The
// build function runs on the pool thread for a large build: it reads through
// db:: only and touches nothing of the window (it gets copies of what it
// needs); done() then fills the window on the GUI thread.

#include "platform/BackgroundRead.h"
#include "platform/MessageBox.h"
#include "platform/ReadTransaction.h"

#include <QDate>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class BackgroundBuild : public QObject {
    Q_OBJECT
public:
    // Runs a step the way the window runs its own handlers (message boxes
    // included); the default runs it as it is.
    using StepRunner = std::function<void(const std::function<void()>&)>;

    explicit BackgroundBuild(QWidget* window);
    ~BackgroundBuild() override;

    // The controls greyed while a build runs off the GUI thread.
    void setControls(const QList<QWidget*>& controls);
    void setStepRunner(StepRunner runner);
    // The last sentence of the error box a failed build shows.
    void setErrorTail(msg::Tail tail) { m_tail = tail; }
    // The database the build reads (the company database unless set).
    void setConnection(const QString& connection) { m_connection = connection; }

    // True while a build runs off the GUI thread. The future of the last
    // build started there: it ends once the build's own connection is
    // closed, whether or not its rows are still wanted.
    bool isBuilding() const { return m_building; }
    QFuture<void> pending() const { return m_pending; }
    // True while a printout runs off the GUI thread (a rebuild would drop it).
    bool isPrinting() const { return m_building && m_printing == m_serial; }

    // Builds of at least this many ledger lines run off the GUI thread (0:
    // every build).
    void setFrom(int lines) { m_from = lines; }
    int from() const { return m_from; }
    // The size check: the ledger lines of the period (of the account; of
    // every account when it is 0), counted no further than from(), reach it.
    bool isLarge(const QDate& from, const QDate& to, qint64 accountId = 0) const;

    // Builds: build() gives the result (on a pool thread when large), then
    // done() fills the window with it on the GUI thread. after() runs once
    // the build has ended, filled or failed, and the busy sign is gone: the
    // place for a box that tells the work's outcome. A failure shows the
    // standard error box (without the busy sign) and leaves the window as it
    // was.
    template <class T>
    void run(bool large, std::function<T()> build, std::function<void(T&)> done, std::function<void()> after = {})
    {
        start<T>(large, Reading::OneMoment, m_tail, std::move(build), std::move(done), std::move(after));
    }
    // The same for a build that writes (a printout filling its work table):
    // it takes its own save transaction, in no moment of the books.
    template <class T>
    void runWriting(
        bool large, std::function<T()> build, std::function<void(T&)> done, std::function<void()> after = {})
    {
        start<T>(large, Reading::Writing, m_tail, std::move(build), std::move(done), std::move(after));
    }
    // The same for a build that takes its moment of the books itself (one
    // that reads over several connections of one moment, db::openLanes):
    // over a connection of its own when large, in no read begun for it.
    template <class T>
    void runInItsMoment(
        bool large, std::function<T()> build, std::function<void(T&)> done, std::function<void()> after = {})
    {
        start<T>(large, Reading::ItsOwn, m_tail, std::move(build), std::move(done), std::move(after));
    }
    // The same for work that opens the connections it uses itself (the
    // sign-in's check and upgrade, before the company is open): always off
    // the GUI thread, no connection opened for it.
    template <class T>
    void runApart(std::function<T()> work, std::function<void(T&)> done, std::function<void()> after = {})
    {
        start<T>(true, Reading::Apart, m_tail, std::move(work), std::move(done), std::move(after));
    }

    // What a print asked for while another window's printout is still being
    // prepared is told.
    static inline const QString kAnotherPrintout = QStringLiteral(
        "Another printout is still being prepared. Print again once it is shown in full, or close its viewer first.");

    // A printout of that many lines: fill() writes the work table (false:
    // nothing to print) on a pool thread when the lines reach from(), or the
    // work table still holds that many rows of an earlier printout, or their
    // emptying is still to run (each would hold the GUI thread), at once
    // otherwise; show() then opens the viewer on the GUI thread, if fill()
    // wrote. A long printout written in steps into its own work table
    // (printing::FirstRowsEarly) shows once its first rows are written, the
    // rest still to write. Closing the window before show() drops the
    // viewer. Nothing while a build or printout runs off the GUI thread;
    // while another window's printout is still being prepared, nothing but
    // the box of kAnotherPrintout. A
    // failure shows the error box with the tail given (the window's, unless
    // given).
    void print(qsizetype lines, std::function<bool()> fill, std::function<void()> show,
        std::optional<msg::Tail> tail = std::nullopt);

    // True while a printout of any window is being filled, or its viewer is
    // still to open: the work table holds the rows it is to show. (A
    // printout shown while it is still written is its viewer's to wait for:
    // printing::anyFillGoingOn.)
    static bool printsRunning();

    // The rows of a build still running are no longer wanted.
    void drop();

private:
    // How the work reaches the books: in one moment over a connection of its
    // own, writing over one, reading over one in a moment it takes itself,
    // or through what it opens itself.
    enum class Reading { OneMoment, Writing, ItsOwn, Apart };
    template <class T>
    void start(bool large, Reading reading, msg::Tail tail, std::function<T()> build, std::function<void(T&)> done,
        std::function<void()> after);
    void setBusy(bool busy, bool keepCursor = false);
    void step(const std::function<void()>& body);

    void showBusySign(bool on);
    // Places the running bar at the top right, clear of every live button.
    void placeSign();

protected:
    // The bar keeps clear of the buttons when the window is shown or resized.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:

    QWidget* m_window;
    QPointer<QWidget> m_sign; // prgBuilding, made on the first build
    bool m_overridden = false; // the override cursor is ours
    QList<QPointer<QWidget>> m_controls;
    QList<QPair<QPointer<QWidget>, bool>> m_greyed;
    StepRunner m_runner;
    msg::Tail m_tail = msg::Tail::Standard;
    QString m_connection = db::CompanyDatabase;
    bool m_building = false;
    quint64 m_serial = 0;
    quint64 m_printing = 0; // the serial of the last printout
    QFuture<void> m_pending;
    int m_from;
};

template <class T>
void BackgroundBuild::start(bool large, Reading reading, msg::Tail tail, std::function<T()> build,
    std::function<void(T&)> done, std::function<void()> after)
{
    const quint64 serial = ++m_serial;
    if (!large) {
        setBusy(false); // an earlier build's rows are no longer wanted
        try {
            std::optional<T> read;
            if (reading == Reading::OneMoment) {
                // The rows of one moment of the books, as on a worker.
                db::ReadTransaction snapshot(m_connection);
                read = build();
            } else {
                read = build();
            }
            T& value = *read;
            done(value);
        } catch (const std::exception& e) {
            msg::standardError(e, tail);
        }
        if (after)
            after();
        return;
    }
    setBusy(true);
    // A build that takes its own moment runs over its own connection as a
    // write does, outside any read transaction.
    QFuture<db::BackgroundResult<T>> future = reading == Reading::OneMoment
        ? db::readInBackground<T>(m_connection, std::move(build))
        : reading == Reading::Writing || reading == Reading::ItsOwn
            ? db::writeInBackground<T>(m_connection, std::move(build))
            : db::runInBackground<T>(std::move(build));
    m_pending = QFuture<void>(future);
    auto* watcher = new QFutureWatcher<db::BackgroundResult<T>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, serial, tail, done, after] {
        watcher->deleteLater();
        if (serial != m_serial)
            return; // a later build has taken over
        // The controls come back; the busy cursor stays while the window
        // fills (a large list takes a moment on the GUI thread too), and
        // goes before any box: the work has ended.
        setBusy(false, /*keepCursor=*/true);
        const auto signOff = [this] {
            if (!m_building) {
                m_window->unsetCursor();
                showBusySign(false);
            }
        };
        QFuture<db::BackgroundResult<T>> ended = watcher->future();
        if (ended.resultCount() > 0) {
            db::BackgroundResult<T> result = ended.takeResult();
            if (result.failed || !result.boxes.isEmpty())
                signOff();
            step([&] {
                msg::showHeld(result.boxes);
                if (result.failed)
                    msg::standardError(result.errorNumber, result.errorDescription, tail);
                else
                    done(result.value);
            });
        }
        signOff();
        if (after)
            step(after);
    });
    watcher->setFuture(future);
}
