/*
 * Drives a pop-up account list from a name box: each text change is announced and refills the
 * list, and choose() copies the current row back into the id and name boxes. Writing the name sets
 * off that same refill, so choose() depends on the order of its steps. attach() has to come before
 * any key or choice, since the boxes are null until then.
 */
#include "reports/accounts/windows/AccountFinder.h"

#include "data/DbModule.h"
#include "platform/MessageBox.h"
#include "ui/KeyFilter.h"
#include "ui/PickLists.h"
#include "ui/WindowKeys.h"
#include "vouchers/AccountLookup.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

AccountFinder::AccountFinder(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 0 carries the account id as text. It stays hidden, and choose() reads it back from
    // there.
    setColumnHidden(0, true);
    hide();
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { choose(); });
}

void AccountFinder::attach(QWidget* owner, QLineEdit* nameBox, QLineEdit* idBox, QWidget* nextAfterEmptyEnter, bool backspaceToName)
{
    m_owner = owner;
    m_name = nameBox;
    m_id = idBox;
    m_nextAfterEmptyEnter = nextAfterEmptyEnter;
    m_backspaceToName = backspaceToName;
    // Showing the list never re-lays the window's form.
    picklists::HoldFormStill(this);
    KeyFilter::install(m_name, FilterQuoteKey);
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        emit nameChanged();
        refill();
    });
}

void AccountFinder::setNameWidth(int pixels)
{
    setColumnWidth(1, pixels);
}

// The list is shown and emptied before the query, so a failed search leaves it visible and empty.
// The first match becomes current, so Enter takes it without any arrow key.
void AccountFinder::refill()
{
    show();
    raise();
    clear();
    try {
        const auto rows = vouchers::FindAccounts(vouchers::AccountList::OutsideStock, m_name ? m_name->text() : QString());
        QList<QTreeWidgetItem*> items;
        items.reserve(rows.size());
        for (const auto& r : rows) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, QString::number(r.accountId));
            item->setText(1, r.name);
            items.append(item);
        }
        addTopLevelItems(items);
        if (!items.isEmpty())
            setCurrentItem(items.first());
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void AccountFinder::choose()
{
    if (topLevelItemCount() == 0) {
        msg::show(kNoItemMessage, msg::Buttons::Ok, msg::Icon::Critical);
        hide();
        return;
    }
    QTreeWidgetItem* item = currentItem() ? currentItem() : topLevelItem(0);
    // Both texts are copied out first: setting the name box fires textChanged, and refill() then
    // clears the list and deletes this item.
    const QString id = item->text(0);
    const QString name = item->text(1);
    m_id->setText(id);
    m_name->setText(name);
    // Hidden only now because the refill set off by the name has just shown the list again. chosen
    // follows the nameChanged of that refill, so a window that empties its list on the one can
    // enable its buttons on the other.
    hide();
    emit chosen(id.toLongLong(), name);
    m_name->setFocus(Qt::OtherFocusReason);
}

bool AccountFinder::handleKey(QKeyEvent* key)
{
    QWidget* focus = QApplication::focusWidget();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (focus == m_name) {
        if (key->key() == Qt::Key_Down && isVisible()) {
            setFocus(Qt::OtherFocusReason);
            return true;
        }
        // Enter in an empty box changes no text, so the signal and the refill are made by hand.
        if (enter && m_name->text().isEmpty()) {
            emit nameChanged();
            refill();
            if (m_nextAfterEmptyEnter)
                m_nextAfterEmptyEnter->setFocus(Qt::OtherFocusReason);
            MoveFocusOn(m_owner);
            return true;
        }
        if (enter && picklists::EnterMatch(m_name, this)) {
            // The account named exactly, else the highlighted one, is taken.
            choose();
            MoveFocusOn(m_owner);
            return true;
        }
        return false;
    }
    // Keys pressed in the list itself. Backspace is consumed only when attach() asked for it;
    // otherwise it falls through as unused.
    if (focus == this) {
        if (enter) {
            choose();
            MoveFocusOn(m_owner);
            return true;
        }
        if (key->key() == Qt::Key_Backspace && m_backspaceToName) {
            m_name->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}
