#include "masters/windows/MasterWindow.h"

#include "app/Images.h"
#include "platform/MessageBox.h"
#include "ui/WindowKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

using masters::FrameState;

MasterWindow::MasterWindow(QWidget* parent) : ChildWindow(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &MasterWindow::focusChanged);
}

MasterWindow::~MasterWindow()
{
    // The controls go after this part of the window; focus moves among them
    // must not reach it.
    disconnect(qApp, nullptr, this, nullptr);
}

QColor MasterWindow::focusColor()
{
    return shared::FocusBackColor.isValid() ? shared::FocusBackColor : QColor(Qt::white);
}

QColor MasterWindow::idleColor()
{
    return shared::IdleBackColor.isValid() ? shared::IdleBackColor
                                           : QApplication::palette().color(QPalette::ToolTipBase);
}

void MasterWindow::bindBox(const QString& column, QLineEdit* box)
{
    m_bound.insert(column, box);
    connect(box, &QLineEdit::textChanged, this, [this, column](const QString& text) {
        if (m_frame)
            m_frame->setBox(column, text);
    });
}

void MasterWindow::addTypedBox(QLineEdit* box, KeyFilter::Filter filter)
{
    m_typed.append(box);
    if (filter)
        KeyFilter::install(box, filter);
}

void MasterWindow::watchKeys(QWidget* control)
{
    control->installEventFilter(this);
}

void MasterWindow::setupFrame(masters::MasterFrame* frame, const Controls& controls, const QStringList& listColumns)
{
    m_frame = frame;
    m_c = controls;
    m_formSize = size();
    m_listColumns = listColumns;
    connect(m_c.cmdAdd, &QPushButton::clicked, this, [this] { run([this] { m_frame->addClicked(); }); });
    connect(m_c.cmdUpdate, &QPushButton::clicked, this, [this] { run([this] { m_frame->updateClicked(); }); });
    connect(m_c.cmdDelete, &QPushButton::clicked, this, [this] { deleteClicked(); });
    connect(m_c.cmdClose, &QPushButton::clicked, this, &MasterWindow::closeClicked);
    connect(m_c.cmdRefresh, &QPushButton::clicked, this, [this] { run([this] { m_frame->refreshClicked(); }); });
    connect(m_c.txtSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_pushing)
            run([this, text] { m_frame->setSearchText(text); });
    });
    connect(m_c.lv1, &QTreeWidget::itemDoubleClicked, this, &MasterWindow::listDoubleClicked);
    connect(m_c.lv1, &QTreeWidget::currentItemChanged, this, [this] { m_rowChosen = true; });
    connect(m_c.lv1, &QTreeWidget::itemPressed, this, [this] { m_rowChosen = true; });
    // A click on a row loads it, so that Update and Delete act on the row
    // the clerk sees chosen (during an addition it only chooses the row).
    connect(m_c.lv1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (m_clickLoads && item && m_frame->state() != FrameState::Adding && mayLoadOver())
            run([this, item] { m_frame->listActivated(item->text(0)); });
    });
    connect(m_frame, &masters::MasterFrame::listFilled, this, &MasterWindow::fillList);
    connect(m_frame, &masters::MasterFrame::stateChanged, this, &MasterWindow::showState);
    connect(m_frame, &masters::MasterFrame::boxesChanged, this, &MasterWindow::pushBoxes);
    // The window sees every key first: Enter moves on as Tab does, Esc
    // presses Close (or Cancel).
    KeyPreview::install(this, m_c.cmdClose);
    for (QLineEdit* box : std::as_const(m_typed))
        watchKeys(box);
    watchKeys(m_c.lv1);
    showState();
}

void MasterWindow::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    paintBoxesIdle();
    run([this, &request] { loadFrame(request); });
    // The entry frame is disabled, so the focus starts on Add.
    if (m_frame->state() == FrameState::Idle)
        m_c.cmdAdd->setFocus();
}

void MasterWindow::loadFrame(const OpenRequest& request)
{
    Q_UNUSED(request);
    m_frame->open();
}

bool MasterWindow::hasEntryInProgress() const
{
    return m_frame && m_frame->entryChanged();
}

void MasterWindow::showState()
{
    const FrameState s = m_frame->state();
    m_c.cmdAdd->setText(s == FrameState::Adding ? QStringLiteral("&Save") : QStringLiteral("&Add"));
    m_c.cmdAdd->setEnabled(s != FrameState::Editing);
    m_c.cmdUpdate->setEnabled(s != FrameState::Adding);
    m_c.cmdDelete->setEnabled(s != FrameState::Adding);
    m_c.cmdClose->setText(s == FrameState::Idle ? QStringLiteral("&Close") : QStringLiteral("&Cancel"));
    if (m_c.entryFrame) {
        // Back to Idle (after a save, an update, a delete or a cancel): the
        // focus leaves the boxes for Add before they are disabled.
        if (s == FrameState::Idle)
            moveFocusOutOf(m_c.entryFrame, m_c.cmdAdd);
        m_c.entryFrame->setEnabled(s != FrameState::Idle);
    }
}

void MasterWindow::fillList()
{
    QTreeWidget* lv = m_c.lv1;
    lv->clear();
    QList<QTreeWidgetItem*> items;
    for (const masters::Row& row : m_frame->listRows()) {
        QStringList texts;
        for (const QString& c : std::as_const(m_listColumns))
            texts << masters::displayText(row.value(c));
        items << new QTreeWidgetItem(texts);
    }
    lv->addTopLevelItems(items);
    // The row made current by the filling is not chosen by the user.
    m_rowChosen = false;
    if (items.isEmpty())
        return;
    QTreeWidgetItem* current = items.first();
    // A row just added is chosen and scrolled into sight.
    const QString added = m_frame->addedKey() != 0 ? QString::number(m_frame->addedKey()) : QString();
    const int keyAt = int(m_listColumns.indexOf(m_frame->keyColumn()));
    if (!added.isEmpty() && keyAt >= 0)
        for (QTreeWidgetItem* item : std::as_const(items))
            if (item->text(keyAt) == added)
                current = item;
    lv->setCurrentItem(current);
    lv->scrollToItem(current);
    m_rowChosen = false;
}

void MasterWindow::deleteClicked()
{
    // With no row loaded, the row chosen in the list is the one to delete:
    // the choice loads it, as a double-click does, and the delete asks about
    // it.
    QTreeWidgetItem* item = m_c.lv1->currentItem();
    const QString key = m_frame->keyColumn();
    if (m_frame->state() == FrameState::Idle && m_frame->box(key).isEmpty() && m_rowChosen && item
        && item->isSelected() && m_c.lv1->isVisible()) {
        run([this, item] { m_frame->listActivated(item->text(0)); });
        if (m_frame->state() != FrameState::Editing)
            return;
    }
    run([this] { m_frame->deleteClicked(); });
}

void MasterWindow::pushBoxes()
{
    const bool wasPushing = m_pushing;
    m_pushing = true;
    for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it) {
        const QString text = m_frame->box(it.key());
        if (it.value()->text() != text)
            it.value()->setText(text);
    }
    if (m_c.txtSearch->text() != m_frame->searchText())
        m_c.txtSearch->setText(m_frame->searchText());
    m_pushing = wasPushing;
}

void MasterWindow::afterEvent()
{
    pushBoxes();
    applyFocusRequest();
}

void MasterWindow::applyFocusRequest()
{
    const QString column = m_frame->takeFocusRequest();
    if (column.isEmpty())
        return;
    QLineEdit* box = boxOf(column);
    if (!box || !box->isEnabled())
        return;
    box->setFocus(Qt::OtherFocusReason);
    if (m_frame->focusSelects())
        box->selectAll();
}

void MasterWindow::paintBoxesIdle()
{
    for (QLineEdit* box : std::as_const(m_typed)) {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, idleColor());
        box->setPalette(p);
    }
}

void MasterWindow::boxFocused(QLineEdit* box)
{
    paintBoxesIdle();
    QPalette p = box->palette();
    p.setColor(QPalette::Base, focusColor());
    box->setPalette(p);
    if (m_selectOnFocus) {
        box->selectAll();
        // A click places the cursor after the focus arrived; select again
        // once it has.
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else {
        box->deselect();
    }
}

void MasterWindow::focusChanged(QWidget* old, QWidget* now)
{
    // Only moves of the focus inside this window count: a message box or
    // another window taking the focus is no "leaving the box".
    if (!now || !isAncestorOf(now) || m_inFocusChange)
        return;
    m_inFocusChange = true;
    QLineEdit* nameBox = m_frame ? boxOf(m_frame->nameColumn()) : nullptr;
    if (old && old == nameBox && old != now)
        run([this] { m_frame->nameLeft(); });
    QWidget* focused = QApplication::focusWidget();
    if (auto* box = qobject_cast<QLineEdit*>(focused); box && m_typed.contains(box))
        boxFocused(box);
    m_inFocusChange = false;
}

bool MasterWindow::mayLoadOver()
{
    if (m_frame->state() != FrameState::Editing || !m_frame->entryChanged())
        return true;
    if (msg::askYesNo(masters::kCancelQuestion))
        return true;
    const QString loaded = m_frame->box(m_frame->keyColumn());
    for (int i = 0; i < m_c.lv1->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = m_c.lv1->topLevelItem(i); item->text(0) == loaded) {
            m_c.lv1->setCurrentItem(item);
            m_c.lv1->scrollToItem(item);
            break;
        }
    return false;
}

void MasterWindow::listDoubleClicked()
{
    if (m_frame->state() != FrameState::Adding && !mayLoadOver())
        return;
    QTreeWidgetItem* item = m_c.lv1->currentItem();
    const bool hasLine = m_c.lv1->topLevelItemCount() > 0 && item;
    run([this, item, hasLine] { m_frame->listActivated(hasLine ? item->text(0) : QString(), hasLine); });
}

void MasterWindow::closeClicked()
{
    bool close = false;
    run([this, &close] { close = m_frame->closeClicked(); });
    if (close)
        closeChildWindow(this);
}

bool MasterWindow::controlKey(QObject* watched, QKeyEvent* event)
{
    Q_UNUSED(watched);
    Q_UNUSED(event);
    return false;
}

bool MasterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && controlKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    return ChildWindow::eventFilter(watched, event);
}

void MasterWindow::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // No title bar, the size of the form, at the top left of the main
    // window's work area; the window draws its own fixed border.
    showAsFixedPanel(this, m_formSize, QPoint(0, 1));
}

void MasterWindow::paintEvent(QPaintEvent* event)
{
    ChildWindow::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

MasterWindow::Controls MasterWindow::standardControls(QWidget* entryFrame) const
{
    Controls c;
    c.cmdAdd = findChild<QPushButton*>(QStringLiteral("cmdAdd"));
    c.cmdUpdate = findChild<QPushButton*>(QStringLiteral("cmdUpdate"));
    c.cmdDelete = findChild<QPushButton*>(QStringLiteral("cmdDelete"));
    c.cmdClose = findChild<QPushButton*>(QStringLiteral("cmdClose"));
    c.cmdRefresh = findChild<QPushButton*>(QStringLiteral("cmdRefresh"));
    c.txtSearch = findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    c.lv1 = findChild<QTreeWidget*>(QStringLiteral("lv1"));
    c.entryFrame = entryFrame;
    return c;
}
