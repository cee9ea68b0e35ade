#include "ui/BackgroundBuild.h"

#include "platform/Database.h"
#include "reports/PrintingTables.h"
#include "reports/ReportLibrary.h"
#include "reports/accounts/CashBook.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <memory>

BackgroundBuild::BackgroundBuild(QWidget* window)
    : QObject(window), m_window(window), m_from(accountreports::kBackgroundBuildLines)
{
}

namespace {
int& printsRunningNow()
{
    static int n = 0; // GUI thread only
    return n;
}
// Counts one printout from its start until its viewer has opened (or it was
// dropped): held by the step that opens the viewer.
struct PrintRunning {
    PrintRunning() { ++printsRunningNow(); }
    ~PrintRunning() { --printsRunningNow(); }
    PrintRunning(const PrintRunning&) = delete;
    PrintRunning& operator=(const PrintRunning&) = delete;
};
} // namespace

bool BackgroundBuild::printsRunning()
{
    return printsRunningNow() > 0;
}

BackgroundBuild::~BackgroundBuild()
{
    // The window is going: only the pointer's sign is put back.
    if (m_overridden)
        QGuiApplication::restoreOverrideCursor();
}

void BackgroundBuild::setControls(const QList<QWidget*>& controls)
{
    m_controls.clear();
    for (QWidget* w : controls)
        if (w)
            m_controls.append(w);
}

void BackgroundBuild::setStepRunner(StepRunner runner)
{
    m_runner = std::move(runner);
}

bool BackgroundBuild::isLarge(const QDate& from, const QDate& to, qint64 accountId) const
{
    return accountreports::CountLinesUpTo(accountId, from, to, m_from) >= m_from;
}

void BackgroundBuild::print(
    qsizetype lines, std::function<bool()> fill, std::function<void()> show, std::optional<msg::Tail> tail)
{
    // One thing at a time: a printout would drop the build still running, a
    // second printout would race the first for the work table.
    if (m_building)
        return;
    // Nor beside another window's printout still being prepared (filled, or
    // shown from its first rows while the rest is written): the viewer
    // would drop it for this one, whose rows would wait for its fill. The
    // clerk is told; the first goes on to be shown.
    if (printsRunning() || printing::anyFillToShow(m_connection)) {
        msg::show(kAnotherPrintout, msg::Buttons::Ok, msg::Icon::Exclamation);
        return;
    }
    // Every fill begins by emptying the work table: a short printout after a
    // long one would hold the GUI thread while the long one's rows go.
    bool large = lines >= m_from || db::checkpointThreadHasWork();
    if (!large) {
        try {
            large = printing::countRowsUpTo(m_connection, QStringLiteral("Printing"), m_from) >= m_from;
        } catch (const std::exception&) {
            // The fill shows what is wrong with the table.
        }
    }
    const quint64 serial = m_serial + 1;
    m_printing = serial;
    // A long printout's viewer opens once its first rows can be read, while
    // the rest are written (printing::FirstRowsEarly); from then on the fill
    // is the viewer's to wait for, and no longer a printout to open.
    struct Shown {
        bool early = false;
        std::unique_ptr<PrintRunning> running = std::make_unique<PrintRunning>();
    };
    auto shown = std::make_shared<Shown>();
    if (large) {
        // Only the GUI thread touches the window's helper and what it shows.
        fill = [fill = std::move(fill), show, seen = std::weak_ptr<Shown>(shown), serial,
                   self = QPointer<BackgroundBuild>(this)] {
            printing::FirstRowsEarly early([show, seen, serial, self] {
                QMetaObject::invokeMethod(
                    qApp,
                    [show, seen, serial, self] {
                        const std::shared_ptr<Shown> shown = seen.lock();
                        if (!shown || !self || !self->isPrinting() || self->m_serial != serial || shown->early)
                            return;
                        shown->early = true;
                        shown->running.reset();
                        self->step(show);
                    },
                    Qt::QueuedConnection);
            });
            return fill();
        };
    }
    start<bool>(large, Reading::Writing, tail.value_or(m_tail), std::move(fill),
        [show = std::move(show), shown](bool& filled) {
            if (filled && !shown->early) {
                // Its own viewer opens (printing::showReport lets it): no
                // printout is being prepared now.
                shown->running.reset();
                show();
            }
        },
        {});
}

void BackgroundBuild::drop()
{
    ++m_serial;
    setBusy(false);
}

void BackgroundBuild::step(const std::function<void()>& body)
{
    if (m_runner)
        m_runner(body);
    else
        body();
}

void BackgroundBuild::setBusy(bool busy, bool keepCursor)
{
    if (busy == m_building)
        return;
    m_building = busy;
    if (busy) {
        m_greyed.clear();
        for (const QPointer<QWidget>& w : std::as_const(m_controls)) {
            if (!w)
                continue;
            m_greyed.append({w, w->isEnabled()});
            w->setEnabled(false);
        }
        m_window->setCursor(Qt::BusyCursor);
        showBusySign(true);
    } else {
        for (const auto& [w, enabled] : std::as_const(m_greyed))
            if (w)
                w->setEnabled(enabled);
        m_greyed.clear();
        if (!keepCursor) {
            m_window->unsetCursor();
            showBusySign(false);
        }
    }
}

void BackgroundBuild::showBusySign(bool on)
{
    if (on != m_overridden) {
        m_overridden = on;
        if (on)
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    }
    if (on && !m_sign) {
        // A bar that runs without an end: the build does not know its length.
        auto* bar = new QProgressBar(m_window);
        bar->setObjectName(QStringLiteral("prgBuilding"));
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedSize(160, 14);
        m_sign = bar;
        m_window->installEventFilter(this);
    }
    if (!m_sign)
        return;
    m_sign->setVisible(on);
    if (on)
        placeSign();
}

void BackgroundBuild::placeSign()
{
    if (!m_sign || !m_sign->isVisibleTo(m_window))
        return;
    // The places of the window's controls, as they will be shown: a window
    // not shown yet, or resized, lays them out first.
    if (QLayout* layout = m_window->layout())
        layout->activate();
    // At the top right, left of any button there that stays live (the
    // viewer's Close): the sign never hides one.
    QRect at(QPoint(std::max(0, m_window->width() - m_sign->width() - 8), 8), m_sign->size());
    for (bool moved = true; moved && at.left() > 0;) {
        moved = false;
        for (QAbstractButton* button : m_window->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(m_window) || !button->isEnabled())
                continue;
            const QRect place(button->mapTo(m_window, QPoint(0, 0)), button->size());
            if (place.intersects(at)) {
                at.moveRight(place.left() - 8);
                moved = true;
            }
        }
    }
    m_sign->move(std::max(0, at.left()), at.top());
    m_sign->raise();
}

bool BackgroundBuild::eventFilter(QObject* watched, QEvent* event)
{
    // The window's layout places its controls after this filter has seen
    // the event: the bar follows them once they are in place.
    if (watched == m_window && m_sign && m_sign->isVisibleTo(m_window)
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        QMetaObject::invokeMethod(this, &BackgroundBuild::placeSign, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
