/*
 * Handles the account and period input of an interest window and decides when its result is
 * computed. Typing a name empties the result and fills a search list; picking a row there puts the
 * account's id and name in their boxes and enables OK. After that a date change empties the result
 * again, and both the OK button and a return to the window reach the subclass's OKClicked through
 * runGuarded. setUpInterestWindow has to run before the other methods, since they use its boxes,
 * lists and model without a check.
 */
#include "reports/accounts/windows/InterestWindow.h"

#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/PeriodCheck.h"
#include "ui/PickLists.h"
#include "reports/accounts/windows/TextRowsModel.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/WindowKeys.h"
#include "vouchers/NumberText.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <cmath>

InterestWindow::InterestWindow(QWidget* parent) : ChildWindow(parent) {}

void InterestWindow::setUpInterestWindow(const Controls& controls, TextRowsModel* model, vouchers::AccountList accounts)
{
    c = controls;
    m_model = model;
    m_accounts = accounts;
    showRowsModel(c.lv1, model);

    // The search list carries the account id in hidden column 0 and the name in column 1, the one
    // column left showing.
    c.lvwTemp->setVisible(false);
    c.lvwTemp->setHeaderHidden(true);
    c.lvwTemp->setRootIsDecorated(false);
    c.lvwTemp->setColumnWidth(0, 0);
    c.lvwTemp->setColumnHidden(0, true);
    for (int col = 2; col < c.lvwTemp->columnCount(); ++col)
        c.lvwTemp->setColumnHidden(col, true);

    // Tab passes the id box by, but a click or a setFocus call still reaches it, and ownKey
    // depends on the latter.
    c.txtAccountID->setFocusPolicy(Qt::ClickFocus);
    KeyFilter::install(c.txtAccountName, FilterQuoteKey);

    connect(c.txtAccountName, &QLineEdit::textChanged, this, [this] { searchAccounts(); });
    connect(c.lvwTemp, &QTreeWidget::itemDoubleClicked, this, [this] { pickAccount(); });
    connect(c.lv1, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) { drillDown(index.row()); });
    connect(c.cmdOK, &QPushButton::clicked, this, [this] {
        if (PeriodInOrder(c.dtpFromDate, c.dtpToDate))
            runGuarded();
    });
    connect(c.cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(c.dtpFromDate, &QDateEdit::dateChanged, this, [this] { inputChanged(); });
    connect(c.dtpToDate, &QDateEdit::dateChanged, this, [this] { inputChanged(); });

    // No account is chosen yet, so OK and Print start disabled; pickAccount turns them on.
    c.cmdOK->setEnabled(false);
    if (c.cmdPrint)
        c.cmdPrint->setEnabled(false);
    KeyPreview::install(this, c.cmdClose, [this](QKeyEvent* key) { return ownKey(key); }, KeyPreview::Enter::MoveOnOrClick);
}

void InterestWindow::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    // The open company's connection stays: opening it again would wait for
    // the work tables still being emptied after an earlier printout.
    if (!db::isOpen(db::CompanyDatabase))
        OpenCompanyDatabase();
    // Without the blockers each setDate could fire dateChanged, and with an account already chosen
    // inputChanged would empty the result.
    const QSignalBlocker fromBlock(c.dtpFromDate);
    const QSignalBlocker toBlock(c.dtpToDate);
    c.dtpFromDate->setDate(SetPickerToFirstVoucherDate(c.dtpFromDate));
    c.dtpToDate->setDate(SetPickerToLastVoucherDate(c.dtpToDate));
}

void InterestWindow::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
        c.txtAccountName->setFocus();
    }
}

bool InterestWindow::event(QEvent* e)
{
    // An MDI area wraps the window in a QMdiSubWindow, which shows up here as a change of parent.
    // The comparison with m_frame keeps the current frame from being connected a second time.
    if (e->type() == QEvent::ParentChange) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame != m_frame) {
            m_frame = frame;
            watchActivation(frame);
        }
    }
    return ChildWindow::event(e);
}

void InterestWindow::watchActivation(QMdiSubWindow* frame)
{
    QMdiArea* area = frame->mdiArea();
    if (!area)
        return;
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
        // The main window losing the focus (a message box) is no activation.
        if (!active)
            return;
        // Only the step from inactive to active computes. After a message box the area may report
        // this frame again, but m_active is still true and nothing runs; activating a sibling
        // window sets it to false, so the next return computes anew.
        const bool ours = active == m_frame;
        if (ours && !m_active)
            Form_Activate();
        m_active = ours;
    });
}

void InterestWindow::Form_Activate()
{
    if (accountChosen() && PeriodOrdered(c.dtpFromDate, c.dtpToDate))
        runGuarded();
}

void InterestWindow::runGuarded()
{
    // A call that arrives while OKClicked is still at work, such as an activation, is dropped and
    // not queued. The flag is also reset before an exception is passed on, or no later run could
    // start.
    if (m_running)
        return;
    m_running = true;
    try {
        OKClicked();
    } catch (...) {
        m_running = false;
        throw;
    }
    m_running = false;
}

bool InterestWindow::accountChosen() const
{
    return !c.txtAccountID->text().isEmpty();
}

qint64 InterestWindow::accountId() const
{
    // A value such as 12.5 differs from its floor of 12 and gives -1. The limit of 9e15 lies just
    // under 2^53, up to which a double holds each whole number exactly, so the cast loses nothing.
    const double v = vouchers::NumericValue(c.txtAccountID->text());
    if (v != std::floor(v) || std::fabs(v) > 9e15)
        return -1;
    return static_cast<qint64>(v);
}

void InterestWindow::inputChanged()
{
    if (!accountChosen())
        return;
    m_model->clear();
    c.cmdOK->setEnabled(true);
    if (c.cmdPrint)
        c.cmdPrint->setEnabled(true);
}

void InterestWindow::searchAccounts()
{
    // The result is emptied before the search, so it is gone even when the search fails; the
    // search list then keeps its former rows.
    m_model->clear();
    QList<vouchers::AccountRow> found;
    try {
        found = vouchers::FindAccounts(m_accounts, c.txtAccountName->text());
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    FillAccountList(found);
}

void InterestWindow::FillAccountList(const QList<vouchers::AccountRow>& accounts)
{
    c.lvwTemp->setVisible(true);
    c.lvwTemp->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(accounts.size());
    for (const vouchers::AccountRow& a : accounts) {
        QStringList cells{QString::number(a.accountId), a.name};
        while (cells.size() < c.lvwTemp->columnCount())
            cells << QString();
        items << new QTreeWidgetItem(cells);
    }
    c.lvwTemp->addTopLevelItems(items);
    // Making the first match current gives Enter and pickAccount a row to take without any move in
    // the list.
    if (!items.isEmpty())
        c.lvwTemp->setCurrentItem(items.first());
}

void InterestWindow::pickAccount()
{
    if (c.lvwTemp->topLevelItemCount() == 0) {
        msg::show(QStringLiteral("No Item to Select...!"), msg::Buttons::Ok, msg::Icon::Critical);
        c.lvwTemp->setVisible(false);
        return;
    }
    QTreeWidgetItem* row = c.lvwTemp->currentItem();
    if (!row)
        row = c.lvwTemp->topLevelItem(0);
    // Both texts are copied before the boxes are set: a changed name fires searchAccounts, which
    // clears the list and deletes this row.
    const QString id = row->text(0);
    const QString name = row->text(1);
    c.txtAccountID->setText(id);
    c.txtAccountName->setText(name); // searches again with the whole name
    // Hidden only after the name is set, because the search it starts shows the list again.
    c.lvwTemp->setVisible(false);
    c.cmdOK->setEnabled(true);
    if (c.cmdPrint)
        c.cmdPrint->setEnabled(true);
    c.txtAccountName->setFocus();
}

// Decides by the focused widget. True uses the key up here; false leaves it to the shared key
// handling, where Enter moves on.
bool InterestWindow::ownKey(QKeyEvent* key)
{
    QWidget* focus = focusWidget();
    const int k = key->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (focus == c.txtAccountName) {
        if (k == Qt::Key_Down && c.lvwTemp->isVisible()) {
            c.lvwTemp->setFocus();
            return true;
        }
        if (enter && c.txtAccountName->text().isEmpty()) {
            // Enter in an empty box changes no text, so the search is called directly to bring up
            // the list.
            searchAccounts();
            c.txtAccountID->setFocus();
            return false; // Enter then moves on from the id box
        }
        if (enter && picklists::EnterMatch(c.txtAccountName, c.lvwTemp)) {
            // The account named exactly, else the highlighted one, is taken; Enter then moves on.
            pickAccount();
        }
        return false;
    }
    if (focus == c.lvwTemp) {
        if (enter) {
            pickAccount();
            return true;
        }
        if (k == Qt::Key_Backspace) {
            c.txtAccountName->setFocus();
            return true;
        }
        return false;
    }
    if (focus == c.lv1 && drillsDown() && (enter || k == Qt::Key_Space)) {
        // With no current row the first one is opened. On an empty result nothing opens, yet the
        // key is still used up.
        if (m_model->rowCount() > 0) {
            const QModelIndex current = c.lv1->currentIndex();
            drillDown(current.isValid() ? current.row() : 0);
        }
        return true;
    }
    return false;
}
