/*
 * Runs the account group window, where a group is either primary or stands under another group.
 * The text of txtYN decides, through showPrimaryRule, whether txtUnderGroup may be edited. Typing
 * in that box or focusing it queries the possible parents into lvwTemp, and m_lookupRows keeps
 * them by position. A chosen parent goes through run() to the AccountsGroupMaster, and the window
 * then shows the result.
 */
#include "masters/windows/frmAccountsGroup.h"
#include "ui_frmAccountsGroup.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/MessageBox.h"
#include "ui/PickLists.h"

#include <QKeyEvent>

// F3 in the account window's group box opens this window by this name.
REGISTER_WINDOW(frmAccountsGroup);

frmAccountsGroup::frmAccountsGroup(QWidget* parent)
    : MasterWindow(parent), ui(new Ui::frmAccountsGroup), m_groups(new masters::AccountsGroupMaster(this))
{
    ui->setupUi(this);
    bindBox(QStringLiteral("AccountsGroupID"), ui->txtAccountsGroupID);
    bindBox(QStringLiteral("AccountsGroupName"), ui->txtAccountsGroupName);
    bindBox(QStringLiteral("PrimaryGroup"), ui->txtYN);
    bindBox(QStringLiteral("UnderGroupID"), ui->txtUnderGroupID);
    bindBox(QStringLiteral("UnderGroup"), ui->txtUnderGroup);
    bindBox(QStringLiteral("Tag"), ui->txtTag);
    addTypedBox(ui->txtAccountsGroupName, FilterQuoteKey);
    addTypedBox(ui->txtYN, FilterYesNoKey);
    addTypedBox(ui->txtUnderGroup, FilterQuoteKey);
    addTypedBox(ui->txtSearch, FilterQuoteKey);

    // Positions follow the column list given to setupFrame below: the ids at 0 and 3 and the
    // primary mark at 2 are hidden, leaving the group's name and its parent's.
    ui->lv1->setColumnHidden(0, true);
    ui->lv1->setColumnWidth(1, 333);
    ui->lv1->setColumnHidden(2, true);
    ui->lv1->setColumnHidden(3, true);
    ui->lv1->setColumnWidth(4, 333);
    ui->lvwTemp->setColumnHidden(0, true);
    ui->lvwTemp->setColumnWidth(1, 267);

    setupFrame(m_groups, standardControls(ui->FraAccountsGroupInformation),
        {QStringLiteral("AccountsGroupID"), QStringLiteral("AccountsGroupName"), QStringLiteral("PrimaryGroup"),
            QStringLiteral("UnderGroupID"), QStringLiteral("UnderGroup")});

    // Only typed text is sent to the master, but the rule is applied on every change, so showing a
    // stored primary group locks the parent box too.
    connect(ui->txtYN, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_pushing)
            m_groups->setPrimary(text);
        showPrimaryRule(text.toUpper());
    });
    // Typed text looks the groups up; a group shown in the boxes does not
    // (the list would pop up over the grid).
    connect(ui->txtUnderGroup, &QLineEdit::textChanged, this, [this] {
        if (!m_pushing)
            underGroupLookup();
    });
    connect(ui->lvwTemp, &QTreeWidget::itemDoubleClicked, this, [this] { chooseUnderGroup(); });
    connect(m_groups, &masters::AccountsGroupMaster::pickListHidden, ui->lvwTemp, &QWidget::hide);
    watchKeys(ui->lvwTemp);
    // Lets eventFilter below see a double-click on the Y/N box.
    ui->txtYN->installEventFilter(this);
}

frmAccountsGroup::~frmAccountsGroup()
{
    delete ui;
}

// Expects upper-case text: a typed y arrives as Y and locks the parent box, while N or an empty
// box opens it.
void frmAccountsGroup::showPrimaryRule(const QString& text)
{
    QLineEdit* under = ui->txtUnderGroup;
    const bool primary = text == QLatin1String("Y");
    under->setReadOnly(primary);
    // A primary group has no parent to choose.
    if (primary)
        ui->lvwTemp->hide();
    // ClickFocus takes the locked box out of the tab order but still lets a click reach it.
    under->setFocusPolicy(primary ? Qt::ClickFocus : Qt::StrongFocus);
    QPalette p = under->palette();
    p.setColor(QPalette::Base, primary ? QColor(0xE0, 0xE0, 0xE0) : QColor(Qt::white));
    under->setPalette(p);
}

void frmAccountsGroup::underGroupLookup()
{
    try {
        // If the query throws, nothing is assigned, so m_lookupRows still matches the items in the
        // list.
        m_lookupRows = m_groups->underGroupLookup(ui->txtUnderGroup->text());
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    QTreeWidget* list = ui->lvwTemp;
    list->clear();
    for (const masters::LookupRow& row : std::as_const(m_lookupRows))
        list->addTopLevelItem(new QTreeWidgetItem({QString::number(row.id), row.name}));
    // A list with nothing to choose from does not come up.
    if (list->topLevelItemCount() == 0) {
        list->hide();
        return;
    }
    // The first parent is made current, so Enter or Space can take it at once.
    list->setCurrentItem(list->topLevelItem(0));
    list->show();
    list->raise();
}

void frmAccountsGroup::chooseUnderGroup()
{
    QTreeWidget* list = ui->lvwTemp;
    QTreeWidgetItem* item = list->currentItem();
    if (list->topLevelItemCount() == 0 || !item) {
        msg::show(masters::kNoItemToSelect, msg::Buttons::Ok, msg::Icon::Critical);
        list->hide();
        return;
    }
    const int index = list->indexOfTopLevelItem(item);
    // Copied before the event runs, since a look-up started by the focus move below replaces
    // m_lookupRows.
    const masters::LookupRow row = m_lookupRows.value(index);
    run([this, row] { m_groups->chooseUnderGroup(row); });
    list->hide();
    ui->txtUnderGroup->setFocus(Qt::OtherFocusReason);
}

void frmAccountsGroup::boxFocused(QLineEdit* box)
{
    // Moving into lvwTemp with Down does not come through here, as it is not a typed box; the list
    // therefore stays up to be chosen from.
    MasterWindow::boxFocused(box);
    // The parents' list belongs to the under-group box: another box gone to
    // takes it away.
    if (box == ui->txtUnderGroup)
        underGroupLookup();
    else
        ui->lvwTemp->hide();
}

bool frmAccountsGroup::controlKey(QObject* watched, QKeyEvent* event)
{
    const int key = event->key();
    if (watched == ui->txtUnderGroup) {
        // Unlike Enter, Down is taken only while the list is up; otherwise it falls through to the
        // false below.
        if (key == Qt::Key_Down && ui->lvwTemp->isVisible()) {
            ui->lvwTemp->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // The empty box is tested first, so that Enter lists the parents and does not take the
        // highlighted one.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ui->txtUnderGroup->text().isEmpty()) {
            // The look-up lists every parent; the focus steps back to the
            // Primary box and the window's Tab brings it back here.
            underGroupLookup();
            ui->txtYN->setFocus(Qt::OtherFocusReason);
        } else if ((key == Qt::Key_Return || key == Qt::Key_Enter)
            && picklists::EnterMatch(ui->txtUnderGroup, ui->lvwTemp)) {
            // The group named exactly, else the highlighted one, is taken; the window's Tab moves on.
            chooseUnderGroup();
        }
        return false;
    }
    // Enter and Space both choose the current parent; they differ in the return value, which lets
    // only Enter move the focus on.
    if (watched == ui->lvwTemp) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseUnderGroup();
            return false; // the window's Tab moves on from the box
        }
        if (key == Qt::Key_Space) {
            chooseUnderGroup();
            return true;
        }
        if (key == Qt::Key_Backspace) {
            ui->txtUnderGroup->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

// A double-click on the Y/N box flips the mark through the master and is used up, so the box does
// not also select its word. Everything else must go to the base class, which handles the watched
// keys.
bool frmAccountsGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->txtYN && event->type() == QEvent::MouseButtonDblClick) {
        run([this] { m_groups->togglePrimary(); });
        return true;
    }
    return MasterWindow::eventFilter(watched, event);
}
