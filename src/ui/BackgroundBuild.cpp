#include "ui/BackgroundBuild.h"

#include "reports/accounts/CashBook.h"

#include <QWidget>

BackgroundBuild::BackgroundBuild(QWidget* window)
    : QObject(window), m_window(window), m_from(accountreports::kBackgroundBuildLines)
{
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
    m_printing = m_serial + 1;
    start<bool>(lines >= m_from, /*oneMoment=*/false, tail.value_or(m_tail), std::move(fill),
        [show = std::move(show)](bool& filled) {
            if (filled)
                show();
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
    } else {
        for (const auto& [w, enabled] : std::as_const(m_greyed))
            if (w)
                w->setEnabled(enabled);
        m_greyed.clear();
        if (!keepCursor)
            m_window->unsetCursor();
    }
}
