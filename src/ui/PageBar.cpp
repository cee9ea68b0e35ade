/*
 * Shows a row of clickable page labels with two counts below it, and turns a left click on a label
 * into a pageRequested signal. showPage builds the row anew from a paging::Page, going through
 * clearPages first, and fills m_labels and m_targets in step, so one index finds both a label and
 * the page it asks for. A click changes no label here: the row changes only when showPage or
 * clearPages is called, which a slot on the signal may do while the click is still being handled.
 */
#include "ui/PageBar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

PageBar::PageBar(QWidget* parent) : QFrame(parent)
{
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(4, 2, 4, 2);
    lines->setSpacing(2);

    auto* top = new QHBoxLayout;
    m_caption = new QLabel(this);
    top->addWidget(m_caption);
    m_pages = new QHBoxLayout;
    m_pages->setSpacing(6);
    top->addLayout(m_pages);
    top->addStretch();
    lines->addLayout(top);

    auto* bottom = new QHBoxLayout;
    m_resultsCaption = new QLabel(QStringLiteral("Results :"), this);
    bottom->addWidget(m_resultsCaption);
    m_results = new QLabel(this);
    m_results->setObjectName(QStringLiteral("T_Results"));
    bottom->addWidget(m_results);
    bottom->addSpacing(24);
    m_showingCaption = new QLabel(QStringLiteral("Showing :"), this);
    bottom->addWidget(m_showingCaption);
    m_showing = new QLabel(this);
    m_showing->setObjectName(QStringLiteral("T_Showing_Records"));
    bottom->addWidget(m_showing);
    bottom->addStretch();
    lines->addLayout(bottom);
    showCounts(false);
}

void PageBar::showCounts(bool on)
{
    for (QLabel* l : {m_resultsCaption, m_results, m_showingCaption, m_showing})
        l->setVisible(on);
}

void PageBar::setCaption(const QString& caption)
{
    m_caption->setText(caption);
}

void PageBar::clearPages()
{
    // A label may be the one whose click is being handled: it goes after the event.
    for (QLabel* l : m_labels) {
        // Taking a label out of the layout leaves it a child of the bar, so without hiding it
        // would stay painted until its deferred deletion.
        l->hide();
        m_pages->removeWidget(l);
        l->removeEventFilter(this);
        l->deleteLater();
    }
    m_labels.clear();
    m_targets.clear();
    m_results->clear();
    m_showing->clear();
    // No counts to show: no empty "Results :" and "Showing :".
    showCounts(false);
}

void PageBar::showPage(const paging::Page& page)
{
    // This has to come before the counts are set, since it empties both of them and hides their
    // line.
    clearPages();
    m_results->setText(page.results);
    m_showing->setText(page.showing);
    showCounts(true);
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    for (const paging::PageLabel& l : page.labels) {
        auto* label = new QLabel(l.caption, this);
        label->setObjectName(QStringLiteral("T_Page"));
        label->setFont(font);
        label->setCursor(Qt::PointingHandCursor);
        label->setStyleSheet(l.current ? QStringLiteral("color: rgb(255, 0, 0);") : QStringLiteral("color: rgb(0, 0, 255);"));
        label->installEventFilter(this);
        m_pages->addWidget(label);
        m_labels.append(label);
        // Appended once per label, right after it, to keep both lists the same length and order.
        m_targets.append(l.pageIndex);
    }
}

QStringList PageBar::pageCaptions() const
{
    QStringList out;
    for (const QLabel* l : m_labels)
        out << l->text();
    return out;
}

QString PageBar::results() const
{
    return m_results->text();
}

QString PageBar::showing() const
{
    return m_showing->text();
}

QLabel* PageBar::pageLabel(const QString& caption) const
{
    // If two labels share a caption, the leftmost is returned.
    for (QLabel* l : m_labels)
        if (l->text() == caption)
            return l;
    return nullptr;
}

bool PageBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        // The cast pointer is only compared, not followed; an object that is no page label gives
        // -1. A click on the third label gives 2, and so the third target.
        const int i = m_labels.indexOf(static_cast<QLabel*>(watched));
        if (i >= 0 && me->button() == Qt::LeftButton) {
            const int target = m_targets.at(i);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Painting is held back so that a list and labels refilled by a directly connected
            // slot appear in one go.
            window()->setUpdatesEnabled(false);
            emit pageRequested(target); // may rebuild the labels: nothing of them is used after this
            window()->setUpdatesEnabled(true);
            QApplication::restoreOverrideCursor();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
