// quillary-bench-guistall [--user NAME] [--only WINDOW[,WINDOW...]] COMPANY.db
//
// Walks the report windows of the accounts and the cases through the real
// main window, on a copy of the company: each window is opened, built over
// the latest session (the whole session where it has a From and a To date;
// the busiest account or the case of most installments where it asks for
// one), printed up to the report viewer showing its first page, the viewer
// closed and the window closed. Meanwhile a watcher thread posts a ping to
// the GUI thread every 20 ms and notes how long each waited to be answered:
// the longest wait of a step is the longest time the program stood frozen in
// it. One line per window and step: the longest block, the step's whole time
// (and its ratio to the bare SQLite aggregate of the same run), the program's
// resident size after it (once the lists let go of are freed) and its peak
// above the size before; blocks over 300 ms are flagged. Meanwhile another
// copy of the program asks for the company file's write lock every 50 ms, as
// its save would: a wait of over 50 ms for it is noted in the step's line.
// A print shown in
// the viewer adds a line of its moments from the click: the viewer open
// (the fill done, or a long printout's first rows written) and the first
// page image shown, each beside the bare
// aggregate (the print step's own total runs until every page is counted).
// Once the viewer is closed and its rows emptied, the clerk comes back to
// the window from another ("come back"): a list that shows the books as they
// are is not built again. Apart from the windows: the sign-in through its
// window, timed from OK ("SignIn", first when named; the password as for
// --user), and two long printouts asked for at once ("TwoPrints": the day
// book's, then the continuous ledger's; what the viewer shows and what was
// said). At the end, the memory the program holds: signed in, with every
// window closed after the walk, and after Company > Close, beside what the
// program holds signed in (budget: within 100 MB of it), each with what
// holds it (the C library's heap in use and what it keeps freed, SQLite's own
// memory).
// A tool, not a test: run it with QT_QPA_PLATFORM=offscreen (or on a
// display).
#include "app/MdiMain.h"
#include "ui/WindowRegistry.h"
#include "common/BenchAccess.h"
#include "common/BenchAggregate.h"
#include "common/BenchArgs.h"
#include "common/BenchMemory.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "cases/CaseFiles.h"
#include "reports/cases/CaseReports.h"
#include "reports/cases/PdcList.h"
#include "reports/cases/windows/WorkbookExport.h"
#include "ui/BackgroundBuild.h"
#include "ui/ReportViewerPanel.h"
#include "ui/WindowKeys.h"
#include "platform/report/ReportPageView.h"
#include "ui/windows/frmCRViewer.h"
#include "platform/BackgroundRelease.h"
#include "platform/WorkThreads.h"
#include "reports/PrintingTables.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlQuery>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include <sqlite3.h>

namespace {

const char* const kProgram = "quillary-bench-guistall";
constexpr double kBlockLimitMs = 300;
// What the program may hold with every window closed beyond what it holds
// signed in.
constexpr double kMemoryBudgetMb = 100;
constexpr int kStepTimeoutMs = 600000;
// A wait of another copy for the company file's write lock noted in a step's
// line (a save of its own would wait as long).
constexpr double kWriterNoteMs = 50;

// The report windows walked, in menu order: the accounts', then the cases'.
const QStringList kWindows{
    QStringLiteral("frmDayBookTotal"), QStringLiteral("frmDayBookStock"), QStringLiteral("frmPaymentRegister"),
    QStringLiteral("frmCashBook"), QStringLiteral("frmDailyCashBook"), QStringLiteral("frmHandyCashBook"),
    QStringLiteral("frmCashBalanceNegative"), QStringLiteral("frmLedger2"), QStringLiteral("frmLedgerModify2"),
    QStringLiteral("frmLedgerContinous"), QStringLiteral("frmAccountStatement"),
    QStringLiteral("frmAccountMonthlySummary"), QStringLiteral("frmTrialBalance"),
    QStringLiteral("frmTrialBalanceGrouped"), QStringLiteral("frmTrialBalanceOpening"),
    QStringLiteral("frmTrialBalanceOpeningGrouped"), QStringLiteral("frmTrialBalanceConsolidated"),
    QStringLiteral("frmTrialBalanceConsolidatedGrouped"), QStringLiteral("frmAccountsGroupDetails"),
    QStringLiteral("frmAccountsGroupOpening"), QStringLiteral("frmPrimaryGroupDetails"),
    QStringLiteral("frmPrimaryGroupOpening"), QStringLiteral("frmTradingAccount"), QStringLiteral("frmProfitLoss"),
    QStringLiteral("frmBalanceSheet"), QStringLiteral("frmOutstandingRecievable"),
    QStringLiteral("frmOutstandingPayble"), QStringLiteral("frmOutstandingReceivableGrouped"),
    QStringLiteral("frmOutstandingPaybleGrouped"), QStringLiteral("frmOutstandingRecievableRegister"),
    QStringLiteral("frmOutstandingRecievableRegisterClassic"), QStringLiteral("frmSimpleInterest"),
    QStringLiteral("frmIntrestCalculation"), QStringLiteral("frmIntrestCalculationOnBalance"),
    QStringLiteral("frmServiceTaxReport"), QStringLiteral("frmRuuningStockDetails"), QStringLiteral("frmClosingStock"),
    QStringLiteral("frmOpeningStock"), QStringLiteral("frmRateList"), QStringLiteral("frmSaleGroupWise"),
    QStringLiteral("frmDepriciationChart"),
    // cases
    QStringLiteral("frmNewCaseRegister"), QStringLiteral("frmOldCaseRegister"),
    QStringLiteral("frmClosedCaseRegister"), QStringLiteral("frmInstallmentReceiptRegister"),
    QStringLiteral("frmExpenseVoucherRegister"), QStringLiteral("frmBillRegister"), QStringLiteral("frmStatusReport"),
    QStringLiteral("frmInstallmentDuesList"), QStringLiteral("frmInstallmentDuesListDetailed"),
    QStringLiteral("frmDuesList"), QStringLiteral("frmDuesListDetailed"), QStringLiteral("frmDefaultersList"),
    QStringLiteral("frmOtherBalanceReport"), QStringLiteral("frmUnearnedCharges"),
    QStringLiteral("frmHireMoneyDetail"), QStringLiteral("frmPDCList"), QStringLiteral("frmCaseReport"),
    QStringLiteral("frmCaseStatement"), QStringLiteral("frmCaseLedger2"), QStringLiteral("frmCaseEMIReport"),
    QStringLiteral("frmAuthorityLetter")};

// The walks after the report windows, by the names --only takes.
const QString kPdcSevenYears = QStringLiteral("frmPDCList-7y");
const QString kRemoveNull = QStringLiteral("frmRemoveNull");
const QString kClose = QStringLiteral("CompanyClose");
const QString kSignIn = QStringLiteral("SignIn");
const QString kTwoPrints = QStringLiteral("TwoPrints");
const QStringList kAfterWindows{kPdcSevenYears, kRemoveNull, kClose, kSignIn, kTwoPrints};

using Clock = std::chrono::steady_clock;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The event-loop probe: a thread posts a ping to the GUI thread, waits for
// its answer, notes how long it waited, pauses 20 ms and posts the next.
class StallProbe {
public:
    StallProbe()
        : m_thread([this] { watch(); })
    {
    }
    ~StallProbe()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_answer.notify_all();
        m_thread.join();
    }

    // A step begins: its longest wait starts from nothing (GUI thread); a
    // ping still waiting counts from now (the wait before is the last step's).
    void begin()
    {
        m_longest.store(0);
        m_longestFrom.store(0);
        qint64 posted = m_waitingSince.load();
        if (posted > 0)
            m_waitingSince.compare_exchange_strong(posted, nowNs());
    }
    // When the longest wait since begin() began, in seconds of the steady
    // clock (a profiler's monotonic time stamps): where to look for its cause.
    double longestFromS() const { return double(m_longestFrom.load()) / 1e9; }
    // The longest wait since begin(), the ping still waiting included, in ms.
    double longestMs() const
    {
        qint64 longest = m_longest.load();
        const qint64 posted = m_waitingSince.load();
        if (posted > 0)
            longest = std::max(longest, nowNs() - posted);
        return double(longest) / 1e6;
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            const qint64 posted = nowNs();
            m_waitingSince.store(posted);
            m_answered = false;
            QMetaObject::invokeMethod(
                qApp,
                [this] {
                    const qint64 since = m_waitingSince.load();
                    const qint64 waited = nowNs() - since;
                    qint64 seen = m_longest.load();
                    while (waited > seen && !m_longest.compare_exchange_weak(seen, waited)) {
                    }
                    if (waited > seen)
                        m_longestFrom.store(since);
                    m_waitingSince.store(0);
                    {
                        std::lock_guard answered(m_mutex);
                        m_answered = true;
                    }
                    m_answer.notify_all();
                },
                Qt::QueuedConnection);
            m_answer.wait(lock, [this] { return m_answered || m_stop; });
            m_answer.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stop; });
        }
    }

    std::atomic<qint64> m_longest{0};
    std::atomic<qint64> m_longestFrom{0}; // when the longest wait began (steady clock, ns)
    std::atomic<qint64> m_waitingSince{0};
    std::mutex m_mutex;
    std::condition_variable m_answer;
    bool m_answered = false;
    bool m_stop = false;
    std::thread m_thread; // last: starts once the rest is made
};

// Another copy of the program that would save: a thread with its own
// connection to the company file asks for the file's write lock (BEGIN
// IMMEDIATE, then ROLLBACK: nothing written) every 50 ms, looking for it
// again every millisecond while it is held, and notes how long it waited; a
// fill of a printout, an emptying or a checkpoint of this copy that held the
// lock shows as a long wait. It does not show itself as a save waiting (the
// program's saves do, and a task that writes in steps, such as Remove Null,
// lets those in between two steps): beside such a task its wait is how long
// the task kept the lock without a pause.
class WriterProbe {
public:
    explicit WriterProbe(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        sqlite3_busy_handler(m_db, lookAgain, nullptr);
        m_thread = std::thread([this] { watch(); });
    }
    ~WriterProbe()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        sqlite3_close(m_db);
    }
    void begin() { m_longest.store(0); }
    // The longest wait for the write lock since begin(), the one still
    // waiting included, in ms.
    double longestMs() const
    {
        qint64 longest = m_longest.load();
        const qint64 asked = m_askedSince.load();
        if (asked > 0)
            longest = std::max(longest, nowNs() - asked);
        return double(longest) / 1e6;
    }

private:
    // The lock held: looked for again in a millisecond, up to a step's time.
    static int lookAgain(void*, int count)
    {
        if (count >= kStepTimeoutMs)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
    }
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            lock.unlock();
            const qint64 asked = nowNs();
            m_askedSince.store(asked);
            if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            const qint64 waited = nowNs() - asked;
            m_askedSince.store(0);
            qint64 seen = m_longest.load();
            while (waited > seen && !m_longest.compare_exchange_weak(seen, waited)) {
            }
            lock.lock();
            m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; });
        }
    }

    sqlite3* m_db = nullptr;
    std::atomic<qint64> m_longest{0};
    std::atomic<qint64> m_askedSince{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// Runs the event loop until `done` holds and has held for `quietMs`, or the
// step's time runs out; false then.
bool runUntil(const std::function<bool()>& done, int quietMs = 100)
{
    QElapsedTimer total, quiet;
    total.start();
    bool holding = false;
    QEventLoop loop;
    bool reached = false;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done()) {
            if (!holding) {
                holding = true;
                quiet.start();
            }
            if (quiet.elapsed() >= quietMs) {
                reached = true;
                loop.quit();
            }
        } else {
            holding = false;
        }
        if (total.elapsed() > kStepTimeoutMs)
            loop.quit();
    });
    tick.start();
    loop.exec();
    return reached;
}

// True while any window builds or prints off the GUI thread, or shows the
// busy cursor.
bool busy()
{
    if (QApplication::overrideCursor() || BackgroundBuild::printsRunning())
        return true;
    for (ChildWindow* w : WindowRegistry::openWindows())
        if (w)
            for (const BackgroundBuild* b : w->findChildren<BackgroundBuild*>())
                if (b->isBuilding())
                    return true;
    return false;
}

frmCRViewer* openViewer()
{
    return qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
}

// The viewer shows a page image, drawn (the first, while the rest is still
// laid out).
bool pageShown()
{
    const frmCRViewer* v = openViewer();
    return v && v->isVisible() && v->panel() && v->panel()->view()->shownPage() >= 0;
}

frmCRViewer* shownViewer()
{
    auto* v = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
    return v && v->isVisible() && v->panel() && v->panel()->document() ? v : nullptr;
}

struct Walk {
    bench::Period period;
    double bareMs = 0;
    qint64 account = 0; // the busiest account of the session
    QString accountName;
    QString caseNo; // the case of most installments
    qint64 group = 0; // the group of most accounts
    QString groupSide; // its side, as the trial balance hands it on
    qint64 primaryGroup = 0; // the primary group above it
    QString exports; // the folder the spreadsheet exports are written to
    std::shared_ptr<const long> boxes;
    StallProbe* probe = nullptr;
    WriterProbe* writer = nullptr;
    int over = 0;
};

// Times one step: `act` runs on the GUI thread, then the loop runs until
// `done`. Prints the step's line.
void step(Walk& w, const QString& window, const char* what, const std::function<void()>& act,
    const std::function<bool()>& done, const std::function<QString()>& noteAfter = {})
{
    const long boxesBefore = *w.boxes;
    const double residentBefore = bench::residentMb();
    bench::resetPeak();
    QElapsedTimer t;
    w.probe->begin();
    if (w.writer)
        w.writer->begin();
    t.start();
    act();
    const bool ended = runUntil(done);
    const double totalMs = double(t.nsecsElapsed()) / 1e6 - 100; // less the quiet time awaited
    const double blockMs = w.probe->longestMs();
    const double writerMs = w.writer ? w.writer->longestMs() : 0;
    QString note = noteAfter ? noteAfter() : QString();
    if (writerMs > kWriterNoteMs)
        note += QStringLiteral(" another copy waited %1 ms for the file's write lock").arg(writerMs, 0, 'f', 0);
    if (!ended)
        note += QStringLiteral(" did not end");
    if (*w.boxes > boxesBefore)
        note += QStringLiteral(" %1 box(es)").arg(*w.boxes - boxesBefore);
    const bool flagged = blockMs > kBlockLimitMs;
    if (flagged)
        note += QStringLiteral(" (the block began at %1 s of the monotonic clock)").arg(w.probe->longestFromS(), 0, 'f', 3);
    w.over += flagged ? 1 : 0;
    // The lists let go of are freed on pool threads: the size once they are.
    workthreads::waitForAll();
    const double peak = bench::peakResidentMb();
    std::printf("  %-40s %-13s %9.1f ms %9.1f ms  (%6.2fx) %6.0f MB (peak +%.0f)%s%s\n", qPrintable(window), what,
        blockMs, std::max(0.0, totalMs), w.bareMs > 0 ? std::max(0.0, totalMs) / w.bareMs : 0.0, bench::residentMb(),
        std::max(0.0, peak - residentBefore), flagged ? "  OVER 300 ms" : "", qPrintable(note));
    std::fflush(stdout);
}

// Sets the window's period to the session and its account or case, as a
// clerk would before asking for the report.
void prepare(const Walk& w, ChildWindow* window)
{
    auto* from = window->findChild<QDateEdit*>(QStringLiteral("dtpFromDate"));
    auto* to = window->findChild<QDateEdit*>(QStringLiteral("dtpToDate"));
    if (from && to && w.period.from.isValid() && w.period.to.isValid()) {
        from->setDate(std::clamp(w.period.from, from->minimumDate(), from->maximumDate()));
        to->setDate(std::clamp(w.period.to, to->minimumDate(), to->maximumDate()));
    }
    // A list of accounts to choose from (the continuous ledger's): all of them.
    auto* choices = window->findChild<QAbstractButton*>(QStringLiteral("cmdOK1"));
    auto* all = window->findChild<QAbstractButton*>(QStringLiteral("chkSelectAll"));
    if (choices && all) {
        choices->click();
        if (!all->isChecked())
            all->click();
    }
    auto* caseNo = window->findChild<QLineEdit*>(QStringLiteral("txtCaseNo"));
    auto* voucher = window->findChild<QLineEdit*>(QStringLiteral("txtVoucherID"));
    auto* accountId = window->findChild<QLineEdit*>(QStringLiteral("txtAccountID"));
    auto* accountName = window->findChild<QLineEdit*>(QStringLiteral("txtAccountName"));
    if (caseNo && voucher && !w.caseNo.isEmpty()) {
        // The case is looked up as the window looks up a typed number.
        WindowRegistry::bringToFront(window);
        caseNo->setFocus(Qt::OtherFocusReason);
        caseNo->setText(w.caseNo);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(caseNo, &tab);
        if (accountId && accountId->text().isEmpty())
            if (const auto found = casereports::FindCase(w.caseNo)) {
                voucher->setText(QString::number(found->voucherId));
                accountId->setText(QString::number(found->accountId));
                if (accountName)
                    accountName->setText(found->accountName);
            }
    } else if (accountId && accountId->text().isEmpty() && w.account != 0) {
        accountId->setText(QString::number(w.account));
        if (accountName)
            accountName->setText(w.accountName);
    }
}

QAbstractButton* button(ChildWindow* window, const char* name)
{
    return window->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// The clerk comes back to the window from another once the closed viewer's
// rows have gone: its frame made inactive, then active again.
void comeBack(Walk& w, const QString& label, const QPointer<ChildWindow>& window)
{
    auto* frame = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area)
        return;
    runUntil([] { return !db::checkpointThreadHasWork() && !busy(); });
    area->setActiveSubWindow(nullptr);
    runUntil([] { return true; });
    step(
        w, label, "come back", [&] { area->setActiveSubWindow(frame); }, [] { return !busy(); });
}

// The printouts whose viewer also saves them as a PDF file (its Save as PDF
// after the file dialog), as the clerk keeps a long printout.
const QStringList kSavedAsPdf{QStringLiteral("frmDayBookTotal")};

// Save as PDF in the viewer shown, into the exports folder: timed until the
// file is written and nothing runs.
void saveAsPdf(Walk& w, const QString& label, const QPointer<frmCRViewer>& viewer)
{
    const QString path = QDir(w.exports).filePath(QStringLiteral("%1.pdf").arg(label));
    bool started = false;
    step(
        w, label, "save as PDF", [&] { started = viewer->panel()->saveAsPdf(path); },
        [&] { return !started || (viewer && !viewer->panel()->jobRunning() && !busy()); },
        [&] {
            return started ? QStringLiteral(" %1 KB").arg(QFileInfo(path).size() / 1024) : QStringLiteral(" not started");
        });
}

void walkWindow(Walk& w, const QString& name, const std::function<void(ChildWindow*)>& setUp = {},
    const QString& shownName = {})
{
    // The group windows open as the trial balance's drill-down opens them.
    OpenRequest request;
    if (name.contains(QLatin1String("GroupDetails")) || name.contains(QLatin1String("GroupOpening"))) {
        request.recordId = name.startsWith(QLatin1String("frmPrimary")) ? w.primaryGroup : w.group;
        request.extra.insert(QStringLiteral("DC"), w.groupSide);
    }
    const QString label = shownName.isEmpty() ? name : shownName;
    QPointer<ChildWindow> window;
    step(
        w, label, "open", [&] { window = WindowRegistry::open(name, request); }, [] { return !busy(); });
    if (!window) {
        std::printf("  %-40s did not open\n", qPrintable(label));
        return;
    }
    prepare(w, window);
    if (setUp)
        setUp(window);
    if (QAbstractButton* ok = button(window, "cmdOK")) {
        step(
            w, label, "build",
            [&] {
                ok->setEnabled(true);
                ok->click();
            },
            [] { return !busy(); });
    }
    // Print as the clerk finds it once the account or case is picked.
    QAbstractButton* print = window ? button(window, "cmdPrint") : nullptr;
    if (print) {
        QElapsedTimer waited;
        const qsizetype exported = QDir(w.exports).count();
        // The moments of a printout shown in the viewer, from the click: the
        // viewer open (the fill done, or a long printout's first rows
        // written), its first page image shown, every page counted (the
        // document whole).
        double openedMs = -1, firstPageMs = -1;
        step(
            w, label, "print",
            [&] {
                waited.start();
                print->setEnabled(true);
                print->click();
            },
            [&] {
                const double now = double(waited.nsecsElapsed()) / 1e6;
                if (openedMs < 0 && !BackgroundBuild::printsRunning() && openViewer())
                    openedMs = now;
                if (firstPageMs < 0 && pageShown())
                    firstPageMs = now;
                // The viewer shows the whole printout, or the workbook is
                // written; or nothing is printed: no print runs and nothing
                // showed within a second.
                return shownViewer()
                    || (!busy() && (QDir(w.exports).count() > exported || waited.elapsed() > 1000));
            },
            [&] { return QDir(w.exports).count() > exported ? QStringLiteral(" exported") : QString(); });
        if (shownViewer() && openedMs >= 0 && firstPageMs >= 0) {
            const auto ratio = [&](double ms) { return w.bareMs > 0 ? ms / w.bareMs : 0.0; };
            std::printf("  %-40s %-13s viewer open %.1f ms (%.2fx), first page %.1f ms (%.2fx), bare aggregate %.1f ms\n",
                qPrintable(label), "first page", openedMs, ratio(openedMs), firstPageMs, ratio(firstPageMs),
                w.bareMs);
            std::fflush(stdout);
        }
        if (QPointer<frmCRViewer> viewer = shownViewer(); viewer && kSavedAsPdf.contains(name))
            saveAsPdf(w, label, viewer);
        if (QPointer<frmCRViewer> viewer = shownViewer()) {
            step(
                w, label, "close viewer",
                [&] {
                    viewer->close();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                },
                [&] { return !viewer && !busy(); });
            comeBack(w, label, window);
        } else if (QDir(w.exports).count() == exported) {
            std::printf("  %-40s %-13s no viewer shown\n", qPrintable(label), "print");
        }
    }
    if (window) {
        step(
            w, label, "close",
            [&] {
                closeChildWindow(window);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            },
            [&] { return !window && !busy(); });
    }
}

// The PDC list over seven years as the clerk asks for it: the window's own
// To date kept (the date it opens with), the From date seven years before,
// its fast search off: every cheque listed at once.
void walkPdcSevenYears(Walk& w)
{
    const pdc::PdcSearch years = pdc::YearsUpToStart(7);
    walkWindow(
        w, QStringLiteral("frmPDCList"),
        [years](ChildWindow* window) {
            // The session's period that every walk sets gives way to the window's own.
            if (auto* to = window->findChild<QDateEdit*>(QStringLiteral("dtpToDate")))
                to->setDate(years.to);
            if (auto* from = window->findChild<QDateEdit*>(QStringLiteral("dtpFromDate")))
                from->setDate(years.from);
            if (auto* fast = window->findChild<QAbstractButton*>(QStringLiteral("chkFastSearch")))
                fast->setChecked(false);
        },
        kPdcSevenYears);
}

// Help > Remove Null on the whole company, then the window closed.
void walkRemoveNull(Walk& w)
{
    QPointer<ChildWindow> window;
    step(
        w, kRemoveNull, "open", [&] { window = WindowRegistry::open(kRemoveNull); }, [] { return !busy(); });
    if (!window) {
        std::printf("  %-40s did not open\n", qPrintable(kRemoveNull));
        return;
    }
    if (QAbstractButton* run = button(window, "cmdRemoveNull"))
        step(w, kRemoveNull, "remove null", [&] { run->click(); }, [] { return !busy(); });
    if (window)
        step(
            w, kRemoveNull, "close",
            [&] {
                closeChildWindow(window);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            },
            [&] { return !window && !busy(); });
}

// The memory the program holds at a moment of the walk, once what the
// windows let go of is freed on the pool threads.
struct Held {
    double resident = -1;
    double anonymous = -1;
    bench::Heap heap;
    double sqlite = 0;
};

Held heldNow()
{
    workthreads::waitForAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Held h;
    h.resident = bench::residentMb();
    h.anonymous = bench::anonymousResidentMb();
    h.heap = bench::heapBytes();
    h.sqlite = double(sqlite3_memory_used());
    return h;
}

void printHeld(const char* when, const Held& h, const Held* signedIn)
{
    QString beside;
    if (signedIn) {
        const double over = h.resident - signedIn->resident;
        beside = QStringLiteral(" (%1%2 MB; budget +%3 MB%4)")
                     .arg(over >= 0 ? QStringLiteral("+") : QString())
                     .arg(over, 0, 'f', 0)
                     .arg(kMemoryBudgetMb, 0, 'f', 0)
                     .arg(over > kMemoryBudgetMb ? QStringLiteral("; OVER") : QString());
    }
    std::printf("  %-40s %6.0f MB%s: not a file's %.0f MB, heap in use %.1f MB, freed and kept by the C library "
                "%.1f MB (resident or not), SQLite %.1f MB\n",
        when, h.resident, qPrintable(beside), h.anonymous, h.heap.inUse / 1048576.0, h.heap.keptFree / 1048576.0,
        h.sqlite / 1048576.0);
    std::fflush(stdout);
}

// Company > Close, as the menu runs it.
void walkClose(Walk& w, MdiMain& main)
{
    step(
        w, kClose, "close", [&] { main.runMenuItem(QStringLiteral("mnuClose")); },
        [&] { return !main.companyOpen() && !busy(); });
}

// The sign-in window on the company's copy, as the clerk signs in: the
// company closed first, the name and password typed, OK; timed until the
// window has gone and nothing runs.
void walkSignIn(Walk& w, const QString& userName, const QString& password)
{
    if (db::isOpen(db::CompanyDatabase))
        db::close(db::CompanyDatabase);
    shared::SignedIn = false;
    QPointer<ChildWindow> login;
    step(
        w, kSignIn, "open", [&] { login = WindowRegistry::open(QStringLiteral("frmLogin")); },
        [] { return !busy(); });
    if (!login) {
        std::printf("  %-40s did not open\n", qPrintable(kSignIn));
        return;
    }
    if (auto* name = login->findChild<QLineEdit*>(QStringLiteral("txtUserName")))
        name->setText(userName);
    if (auto* secret = login->findChild<QLineEdit*>(QStringLiteral("txtPassword")))
        secret->setText(password);
    const long boxesBefore = *w.boxes;
    if (QAbstractButton* ok = button(login, "cmdOK"))
        step(
            w, kSignIn, "sign in", [&] { ok->click(); },
            [&] { return !busy() && (shared::SignedIn ? !login || !login->isVisible() : *w.boxes > boxesBefore); });
    if (!shared::SignedIn)
        std::printf("  %-40s not signed in\n", qPrintable(kSignIn));
}

// Two long printouts asked for at once: the day book's and the continuous
// ledger's, each built first; timed until a viewer shows a whole printout
// (or a box has said why not) and nothing runs. Then what the viewer shows.
void walkTwoPrints(Walk& w)
{
    QList<QPointer<ChildWindow>> windows;
    for (const QString& name : {QStringLiteral("frmDayBookTotal"), QStringLiteral("frmLedgerContinous")}) {
        QPointer<ChildWindow> window;
        step(
            w, kTwoPrints, "open", [&] { window = WindowRegistry::open(name); }, [] { return !busy(); });
        if (!window)
            return;
        prepare(w, window);
        if (QAbstractButton* ok = button(window, "cmdOK"))
            step(
                w, kTwoPrints, "build",
                [&] {
                    ok->setEnabled(true);
                    ok->click();
                },
                [] { return !busy(); });
        windows.append(window);
    }
    const long boxesBefore = *w.boxes;
    QElapsedTimer waited;
    double firstPageMs = -1;
    step(
        w, kTwoPrints, "print both",
        [&] {
            waited.start();
            for (const QPointer<ChildWindow>& window : windows)
                if (QAbstractButton* print = window ? button(window, "cmdPrint") : nullptr) {
                    print->setEnabled(true);
                    print->click();
                }
        },
        [&] {
            if (firstPageMs < 0 && pageShown())
                firstPageMs = double(waited.nsecsElapsed()) / 1e6;
            return !busy() && (shownViewer() || *w.boxes > boxesBefore) && !printing::anyFillGoingOn(db::CompanyDatabase);
        });
    frmCRViewer* viewer = shownViewer();
    std::printf("  %-40s %-13s viewer shows %s, first page %.1f ms (%.2fx), boxes %ld, bare aggregate %.1f ms\n",
        qPrintable(kTwoPrints), "outcome",
        viewer ? qPrintable(QStringLiteral("\"%1\"").arg(viewer->panel()->document()->title())) : "nothing",
        firstPageMs, w.bareMs > 0 ? firstPageMs / w.bareMs : 0.0, *w.boxes - boxesBefore, w.bareMs);
    if (QPointer<frmCRViewer> shown = viewer)
        step(
            w, kTwoPrints, "close viewer",
            [&] {
                shown->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            },
            [&] { return !shown && !busy(); });
    for (const QPointer<ChildWindow>& window : windows)
        if (window)
            step(
                w, kTwoPrints, "close",
                [&] {
                    closeChildWindow(window);
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                },
                [&] { return !window && !busy(); });
}

int usage()
{
    std::fprintf(stderr,
        "usage: %s [--user NAME] [--only WINDOW[,WINDOW...]] COMPANY.db\n%s", kProgram, bench::kPasswordHelp);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    // As the program's start sets it.
    limitFreedMemoryKept();
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::Args a;
    if (!bench::readArgs(app.arguments().mid(1), a, QStringList{QStringLiteral("--only")} + bench::kUserOptions))
        return usage();
    const QStringList only = bench::listValue(a, QStringLiteral("--only"));
    for (const QString& name : only)
        if (!kWindows.contains(name) && !kAfterWindows.contains(name)) {
            std::fprintf(stderr, "%s: no report window '%s'\n", kProgram, qPrintable(name));
            return 2;
        }
    QString password;
    if (bench::admit(a.path, a.values.value(QStringLiteral("--user")), kProgram, &password) != 0)
        return 1;
    paths::setProgramFolder(QCoreApplication::applicationDirPath());

    // The copy is the company folder; the program's own lists live beside it.
    QTemporaryDir folder;
    const QString copy = bench::copyCompany(folder, a.path, kProgram);
    if (copy.isEmpty())
        return 1;
    paths::setUserDataFolder(folder.filePath(QStringLiteral("data")));
    shared::CompanyFolder = folder.path();

    Walk w;
    w.boxes = bench::answerBoxes();
    int rc = 0;
    try {
        if (!OpenCompanyDatabase() || !OpenCompaniesDatabase())
            return 1;
        w.period = bench::latestSession();
        {
            QSqlQuery s = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT SessionID, SessionName FROM Session ORDER BY StartDate DESC LIMIT 1"));
            if (s.next()) {
                shared::CurrentSessionID = s.value(0).toLongLong();
                shared::CurrentSessionName = s.value(1).toString();
            }
            QSqlQuery b = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT t.AccountID, a.AccountName FROM Tran t JOIN Account a ON a.AccountID = "
                               "t.AccountID WHERE t.Date BETWEEN ? AND ? GROUP BY t.AccountID "
                               "ORDER BY COUNT(*) DESC, t.AccountID LIMIT 1"),
                {w.period.from.toString(Qt::ISODate), w.period.to.toString(Qt::ISODate)});
            if (b.next()) {
                w.account = b.value(0).toLongLong();
                w.accountName = b.value(1).toString();
            }
            QSqlQuery c = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT v.CaseNo FROM Installments i JOIN Voucher v ON v.VoucherID = i.VoucherID "
                               "GROUP BY i.VoucherID ORDER BY COUNT(*) DESC, i.VoucherID LIMIT 1"));
            if (c.next())
                w.caseNo = c.value(0).toString();
        }
        {
            QSqlQuery g = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT a.AccountsGroupID, g.DC FROM Account a JOIN AccountsGroup g ON "
                               "g.AccountsGroupID = a.AccountsGroupID GROUP BY a.AccountsGroupID "
                               "ORDER BY COUNT(*) DESC, a.AccountsGroupID LIMIT 1"));
            if (g.next()) {
                w.group = g.value(0).toLongLong();
                w.groupSide = g.value(1).toString();
            }
            w.primaryGroup = w.group;
            for (int depth = 0; depth < 100; ++depth) {
                const qint64 under = db::scalar(db::CompanyDatabase,
                    QStringLiteral("SELECT UnderGroupID FROM AccountsGroup WHERE AccountsGroupID = ?"),
                    {w.primaryGroup})
                                         .toLongLong();
                if (under == 0 || under == w.primaryGroup)
                    break;
                w.primaryGroup = under;
            }
        }
        // The exports are written beside the copy, and no program opens them;
        // a dialog that would wait for the user is cancelled.
        w.exports = folder.filePath(QStringLiteral("exports"));
        QDir().mkpath(w.exports);
        workbook::setSaveAsker([&w](QWidget*, const QString& proposed) {
            return QDir(w.exports).filePath(QFileInfo(proposed).fileName());
        });
        cases::setFileOpener([](const QUrl&) { return true; });
        QTimer dialogs;
        QObject::connect(&dialogs, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                std::fprintf(stderr, "dialog cancelled: %s\n", qPrintable(d->windowTitle()));
                d->reject();
            }
        });
        dialogs.start(200);
        shared::SignedIn = true;
        const qint64 tranRows =
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Tran")).toLongLong();
        std::printf("company: %s (a copy)\n  %lld Tran rows; session %s to %s; account %lld %s; case %s\n",
            qPrintable(a.path), tranRows, qPrintable(w.period.from.toString(Qt::ISODate)),
            qPrintable(w.period.to.toString(Qt::ISODate)), w.account, qPrintable(w.accountName),
            qPrintable(w.caseNo));
        w.bareMs = bench::bareAggregateMs(3);
        std::printf("  group %lld (primary %lld)\n%-62s %9.1f ms\n\n", w.group, w.primaryGroup,
            bench::kBareAggregateText, w.bareMs);
        std::printf("  %-40s %-13s %12s %12s  (total to the bare aggregate) resident size after\n", "window",
            "step", "max block", "total");

        auto main = std::make_unique<MdiMain>();
        main->resize(1366, 900);
        main->show();
        main->onSignedIn(QStringLiteral("Quillary"));
        StallProbe probe;
        w.probe = &probe;
        WriterProbe writer(copy);
        w.writer = &writer;
        Held signedIn, walked, closed;
        QTimer::singleShot(0, &app, [&] {
            if (only.contains(kSignIn)) {
                walkSignIn(w, a.values.value(QStringLiteral("--user")), password);
                if (!shared::SignedIn) {
                    QCoreApplication::exit(0);
                    return;
                }
            }
            signedIn = heldNow();
            for (const QString& name : kWindows)
                if (only.isEmpty() || only.contains(name))
                    walkWindow(w, name);
            if (only.isEmpty() || only.contains(kPdcSevenYears))
                walkPdcSevenYears(w);
            if (only.contains(kTwoPrints))
                walkTwoPrints(w);
            if (only.isEmpty() || only.contains(kRemoveNull))
                walkRemoveNull(w);
            walked = heldNow();
            if (only.isEmpty() || only.contains(kClose)) {
                walkClose(w, *main);
                closed = heldNow();
            }
            QCoreApplication::exit(0);
        });
        app.exec();
        std::printf("\nsteps over %.0f ms: %d; message boxes: %ld\n", kBlockLimitMs, w.over, *w.boxes);
        if (signedIn.resident >= 0) {
            std::printf("\nmemory held (resident size):\n");
            printHeld("signed in", signedIn, nullptr);
            printHeld("every window closed after the walk", walked, &signedIn);
            if (closed.resident >= 0)
                printHeld("after Company > Close", closed, &signedIn);
        }
        WindowRegistry::closeCompanyWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        db::waitForCheckpoints();
        if (db::isOpen(db::CompanyDatabase))
            db::close(db::CompanyDatabase);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        rc = 1;
    }
    return rc;
}
