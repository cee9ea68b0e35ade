/*
 * Links a name box to a pop-up list of matching accounts and turns a pick into an account id, a
 * name and an enabled OK button. Typing runs search(), which announces the change before it
 * queries. pick() writes the name with signals blocked, so it sets off no second search, and
 * announces the change itself. The id box holds the chosen account, and accountId() and
 * hasAccount() read it from there.
 */
#include "reports/accounts/windows/AccountSearchBox.h"

#include "data/DbModule.h"
#include "platform/MessageBox.h"
#include "reports/accounts/AccountSearch.h"
#include "ui/KeyFilter.h"
#include "ui/PickLists.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace accountreports {

AccountSearchBox::AccountSearchBox(QLineEdit* name, QLineEdit* id, QTreeWidget* popup, QAbstractButton* ok,
    Options options, QObject* parent)
    : QObject(parent), m_name(name), m_id(id), m_popup(popup), m_ok(ok), m_options(std::move(options))
{
    KeyFilter::install(m_name, FilterQuoteKey);
    m_popup->setColumnCount(2);
    m_popup->setHeaderHidden(true);
    m_popup->setRootIsDecorated(false);
    m_popup->setColumnHidden(0, true);
    m_popup->hide();
    // Showing the list never re-lays the window's form.
    picklists::HoldFormStill(m_popup);
    connect(m_name, &QLineEdit::textChanged, this, [this] { search(); });
    connect(m_popup, &QTreeWidget::itemDoubleClicked, this, [this] { pick(); });
}

// Enter in the name box returns false even after a pick, so that the window's own Enter still
// moves the focus on. Enter in the list returns true and stops there.
bool AccountSearchBox::handleKey(QKeyEvent* key)
{
    QWidget* focus = QApplication::focusWidget();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (focus == m_name) {
        if (key->key() == Qt::Key_Down) {
            if (m_popup->isVisible()) {
                m_popup->setFocus(Qt::OtherFocusReason);
                // search() makes no entry current, so the first one is selected on entering the
                // list.
                if (!m_popup->currentItem() && m_popup->topLevelItemCount() > 0)
                    m_popup->setCurrentItem(m_popup->topLevelItem(0));
            }
            // Down is used up in the name box even when no list is shown.
            return true;
        }
        if (enter && m_name->text().isEmpty()) {
            search();
            m_id->setFocus(Qt::OtherFocusReason);
        } else if (enter && picklists::EnterMatch(m_name, m_popup)) {
            // The account named exactly, else the highlighted one, is taken; the window's Enter moves on.
            pick();
        }
        return false;
    }
    if (focus == m_popup || (focus && m_popup->isAncestorOf(focus))) {
        if (enter) {
            pick();
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            if (m_options.backspaceToName)
                m_name->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

void AccountSearchBox::search()
{
    emit nameChanged();
    try {
        // The query runs before the list is touched, so a failed search leaves the earlier entries
        // as they were. The window has already been told of the change by then.
        const Rows rows = FindAccounts(m_options.groups, m_name->text());
        m_popup->show();
        m_popup->raise();
        m_popup->clear();
        QList<QTreeWidgetItem*> items;
        items.reserve(rows.size());
        // value() gives an empty text for a missing column, so a short row does not index out of
        // range.
        for (const QStringList& r : rows)
            items << new QTreeWidgetItem(QStringList{r.value(0), r.value(1)});
        m_popup->addTopLevelItems(items);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void AccountSearchBox::pick()
{
    if (m_popup->topLevelItemCount() == 0) {
        msg::show(kNoItemToSelect, msg::Buttons::Ok, msg::Icon::Critical);
        m_popup->hide();
        return;
    }
    QTreeWidgetItem* item = m_popup->currentItem();
    if (!item)
        item = m_popup->topLevelItem(0);
    const QString id = item->text(0);
    const QString name = item->text(1);
    // The id goes in before nameChanged is emitted, so a listener already reads the new account.
    m_id->setText(id);
    setNameQuietly(name);
    emit nameChanged();
    m_popup->hide();
    m_ok->setEnabled(true);
    if (m_options.focusNameAfterPick)
        m_name->setFocus(Qt::OtherFocusReason);
    emit picked(id.toLongLong());
}

void AccountSearchBox::setNameQuietly(const QString& name)
{
    const QSignalBlocker block(m_name);
    m_name->setText(name);
}

qint64 AccountSearchBox::accountId() const
{
    // An empty box, or a text that is no number, converts to 0.
    return m_id->text().trimmed().toLongLong();
}

bool AccountSearchBox::hasAccount() const
{
    return !m_id->text().isEmpty();
}

} // namespace accountreports
