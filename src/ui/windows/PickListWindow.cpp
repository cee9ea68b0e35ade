/*
 * Keeps what list windows that answer another window have in common: who asked, the frame, the
 * keys and the selected row. A derived window calls setUpPickList once its controls exist, because
 * the key handling, the row lookup and the first showing all rely on what is stored there. From
 * then on double-clicks and filtered keys end in choose(), which the derived window implements
 * with selectedRow() and caller(), finishing with closePickList().
 */
#include "ui/windows/PickListWindow.h"

#include "ui/WindowKeys.h"

#include "data/DbModule.h"
#include "platform/Database.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTreeWidget>

#include "ui/PickLists.h"

namespace {
// Left 0, top 12 twips of the main window's work area.
const QPoint kPlace(0, 1);
} // namespace

PickListWindow::PickListWindow(QWidget* parent) : ChildWindow(parent) {}

void PickListWindow::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    m_caller = request.caller;
    m_callerCode = request.callerCode;
    m_callerExtra = request.extra;
    // The company database is opened when it is not (its failure shows its own box).
    if (!db::isOpen(db::CompanyDatabase))
        OpenCompanyDatabase();
}

// Only the window to answer changes here. The rows and the search text stay until the derived
// window puts in a new text.
void PickListWindow::reopenWith(const OpenRequest& request)
{
    m_caller = request.caller;
    m_callerCode = request.callerCode;
    m_callerExtra = request.extra;
}

void PickListWindow::setUpPickList(
    QTreeWidget* list, const QList<QLineEdit*>& searchBoxes, QAbstractButton* cancel, Keys keys)
{
    m_list = list;
    m_boxes = searchBoxes;
    m_cancel = cancel;
    m_keys = keys;
    // Taken before the first showing, while the window still has its designed size; showEvent
    // passes it on as the size of the panel.
    m_formSize = size();
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { choose(); });
    // The window sees every key before its controls do.
    installEventFilter(this);
    // The search goes through all levels of children, but a control created after this call would
    // not be filtered.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

QTreeWidgetItem* PickListWindow::selectedRow() const
{
    if (!m_list || m_list->topLevelItemCount() == 0)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void PickListWindow::selectFirstRow()
{
    if (m_list && m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void PickListWindow::putSearchText(const OpenRequest& request)
{
    if (m_boxes.isEmpty() || !request.extra.contains(picklists::kSearchTextKey))
        return;
    const QString text = request.extra.value(picklists::kSearchTextKey).toString();
    if (m_boxes.first()->text() != text)
        m_boxes.first()->setText(text);
}

void PickListWindow::closePickList()
{
    closeChildWindow(this);
}

void PickListWindow::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (m_framed)
        return;
    // Set before the panel is shown, so a show event raised by that call returns at the check
    // above.
    m_framed = true;
    // No title bar, the size of the form, at the top left of the work area;
    // the window draws its own border (paintEvent).
    showAsFixedPanel(this, m_formSize, kPlace);
}

void PickListWindow::paintEvent(QPaintEvent* event)
{
    ChildWindow::paintEvent(event);
    // The fixed border.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    // A one pixel pen draws the right and bottom lines at x + width and y + height. For a 300 by
    // 200 window the smaller rectangle puts them at 299 and 199, the last visible pixels.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool PickListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // A search box takes the focus with the caret at the end of its text.
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && m_boxes.contains(box)) {
            // Queued, because the box handles this focus event only after the filter returns and
            // may select its whole text then.
            QMetaObject::invokeMethod(
                box, [box] { box->deselect(); box->end(false); }, Qt::QueuedConnection);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return ChildWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool onList = watched == m_list;
    const bool inBox = m_boxes.contains(qobject_cast<QLineEdit*>(watched));
    switch (key->key()) {
    case Qt::Key_Escape:
        if (m_cancel && m_cancel->isEnabled())
            m_cancel->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_keys.enterAsTab) {
            // sendEvent delivers at once and passes through this filter again, where Tab falls to
            // the default case and reaches the control.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &tab);
        }
        // In a search box without enterAsTab, Enter chooses only when a single row is left and the
        // text matches it. With two rows the key is swallowed and nothing happens.
        if (onList)
            choose();
        else if (inBox && !m_keys.enterAsTab && m_list->topLevelItemCount() == 1
            && picklists::EnterMatch(static_cast<QLineEdit*>(watched), m_list)) {
            // The one row the text matches is taken.
            choose();
        }
        return m_keys.enterAsTab || onList || inBox;
    case Qt::Key_Space:
        if (onList) {
            choose();
            return true;
        }
        // Elsewhere Space goes on to the control, so it can still be typed in a search box.
        return false;
    case Qt::Key_Down:
        if (inBox && m_list) {
            // The key is used up by the move of the focus, so the current row does not step down
            // as well.
            m_list->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    case Qt::Key_Backspace:
        if (onList && m_keys.backspaceToSearch && !m_boxes.isEmpty()) {
            m_boxes.first()->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    default: return false;
    }
}
