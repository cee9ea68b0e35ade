/*
 * Runs the account window: entry boxes on one tab, the list on another, and one pick list,
 * lvwTemp, shared by the group, TDS category and payee look-ups. Typing in a look-up box or
 * focusing it queries its rows into lvwTemp; m_kind and m_lookupRows record whose rows those are,
 * so a choice reaches the right fields of the AccountMaster. Choices from either list go through
 * run(), which then shows the window as the master left it. m_pushing mutes the change handlers
 * while the window itself writes the boxes.
 */
#include "masters/windows/frmAccounts.h"
#include "ui_frmAccounts.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/MessageBox.h"
#include "platform/Rounding.h"
#include "ui/PickLists.h"

#include <QHeaderView>
#include <QKeyEvent>

REGISTER_WINDOW(frmAccounts);

using masters::AccountPanel;
using masters::FrameState;
using masters::LookupKind;

namespace {
// Page positions in SSTab1; they must follow the order of the tabs in the form.
constexpr int kAccountTab = 0;
constexpr int kListTab = 1;
} // namespace

frmAccounts::frmAccounts(QWidget* parent)
    : MasterWindow(parent), ui(new Ui::frmAccounts), m_accounts(new masters::AccountMaster(this))
{
    ui->setupUi(this);
    // DC is missing here because it is shown in a combo box, which bindBox cannot take. The cboDC
    // handler below and pushBoxes carry it instead.
    const QList<QPair<QString, QLineEdit*>> bound{{QStringLiteral("AccountID"), ui->txtAccountID},
        {QStringLiteral("AccountName"), ui->txtAccountName}, {QStringLiteral("PrintName"), ui->txtPrintName},
        {QStringLiteral("AccountsGroupID"), ui->txtAccountsGroupID},
        {QStringLiteral("AccountsGroupName"), ui->txtAccountsGroupName}, {QStringLiteral("OpBal"), ui->txtOPBal},
        {QStringLiteral("Address"), ui->txtAddress}, {QStringLiteral("Address2"), ui->txtAddress2},
        {QStringLiteral("City"), ui->txtCity}, {QStringLiteral("State"), ui->txtState},
        {QStringLiteral("Phone"), ui->txtPhone}, {QStringLiteral("CSTNo"), ui->txtCSTNo},
        {QStringLiteral("ITPAN"), ui->txtITPAN}, {QStringLiteral("TINNo"), ui->txtTinNo},
        {QStringLiteral("Tag"), ui->txtTag}, {QStringLiteral("TDSCategoryID"), ui->txtTDSCategoryID},
        {QStringLiteral("TDSCategoryName"), ui->txtTDSCategoryName}, {QStringLiteral("PayeeID"), ui->txtPayeeID},
        {QStringLiteral("PayeeName"), ui->txtPayeeName}, {QStringLiteral("AnnualDR"), ui->txtAnnualDR},
        {QStringLiteral("HalfYearlyDR"), ui->txtHalfYearlyDR}};
    for (const auto& [column, box] : bound)
        bindBox(column, box);

    // Bound boxes not named in these calls (the ids and the tag) are filled by the frame and get
    // neither focus paint nor key filter.
    for (QLineEdit* box : {ui->txtOPBal, ui->txtAnnualDR, ui->txtHalfYearlyDR})
        addTypedBox(box, FilterNumericKey);
    addTypedBox(ui->txtPhone, FilterSignedNumericKey);
    for (QLineEdit* box : {ui->txtAccountsGroupName, ui->txtTDSCategoryName, ui->txtPayeeName, ui->txtAccountName,
             ui->txtAddress, ui->txtAddress2, ui->txtCity, ui->txtState, ui->txtTinNo, ui->txtCSTNo, ui->txtITPAN,
             ui->txtSearch})
        addTypedBox(box, FilterQuoteKey);
    // No filter is passed for the print name, but it is still registered so that it is painted on
    // focus.
    addTypedBox(ui->txtPrintName, nullptr);

    // The numbers follow the column list given to setupFrame below: 0 is AccountID, 5 OpBal, 6 DC.
    // Hidden columns keep their text, and controlKey reads the account id from column 0.
    QTreeWidget* lv = ui->lv1;
    lv->setColumnHidden(0, true);
    lv->setColumnWidth(1, 267);
    lv->setColumnHidden(2, true);
    lv->setColumnHidden(3, true);
    lv->setColumnWidth(4, 200);
    lv->setColumnWidth(5, 133);
    lv->setColumnWidth(6, 40);
    lv->headerItem()->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    lv->headerItem()->setTextAlignment(6, Qt::AlignCenter);
    ui->lvwTemp->setColumnHidden(0, true);
    // Beside the entry boxes, below the calendar: it covers none of them.
    ui->lvwTemp->header()->setStretchLastSection(false);
    ui->lvwTemp->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui->lvwTemp->setColumnHidden(2, true);

    // The list has a tab of its own, which a loaded account leaves: a click
    // only chooses a row there.
    m_clickLoads = false;
    setupFrame(m_accounts, standardControls(ui->fraCreateAccount),
        {QStringLiteral("AccountID"), QStringLiteral("AccountName"), QStringLiteral("Address"),
            QStringLiteral("Phone"), QStringLiteral("AccountsGroupName"), QStringLiteral("OpBal"),
            QStringLiteral("DC")});

    // Passes a change made by the user on to the master. Without the m_pushing test, pushBoxes
    // would send the master's own value back to it as an edit.
    connect(ui->cboDC, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!m_pushing)
            m_accounts->setBox(QStringLiteral("DC"), text);
    });
    // Needs no m_pushing test: when loadFrame sets this combo from searchColumn(), the handler
    // only hands the same name back.
    connect(ui->cboSearch, &QComboBox::currentTextChanged, this,
        [this](const QString& text) { m_accounts->setSearchColumn(text); });
    for (LookupKind kind : {LookupKind::Group, LookupKind::TDSCategory, LookupKind::Payee})
        // Typed text looks up; an account shown in the boxes does not.
        connect(lookupBox(kind), &QLineEdit::textChanged, this, [this, kind] {
            if (!m_pushing)
                runLookup(kind);
        });
    connect(ui->lvwTemp, &QTreeWidget::itemDoubleClicked, this, [this] { chooseLookupRow(); });
    // clicked fires for the user's clicks but not for setChecked, so showState, which clears the
    // ticks, has to apply the locks itself. This tick governs the payee box; the one ending in 1
    // governs the TDS category box.
    connect(ui->chkTDSApplicable, &QCheckBox::clicked, this,
        [this](bool on) { applyLock(ui->txtPayeeName, on); });
    connect(ui->chkTDSApplicable1, &QCheckBox::clicked, this,
        [this](bool on) { applyLock(ui->txtTDSCategoryName, on); });
    // Clearing the boxes repaints them and hides the pick list.
    connect(m_accounts, &masters::AccountMaster::pickListHidden, this, [this] {
        paintBoxesIdle();
        ui->lvwTemp->hide();
    });
    // Lets controlKey see Enter, Space and Backspace pressed in the pick list.
    watchKeys(ui->lvwTemp);
}

frmAccounts::~frmAccounts()
{
    delete ui;
}

void frmAccounts::loadFrame(const OpenRequest& request)
{
    // The opener says explicitly what the window opens on.
    m_accounts->openWith(request.entryMode, request.recordId);
    // Read after the master has opened, since the search column and the user's labels come from
    // it.
    ui->cboSearch->setCurrentText(m_accounts->searchColumn());
    ui->lblUserFullName->setText(m_accounts->userFullName());
    ui->lblPosition->setText(m_accounts->userPosition());
    showState();
}

void frmAccounts::reopenWith(const OpenRequest& request)
{
    // Tested before openWith, which would empty the boxes: mode 0, or mode 1 with id 0, leaves an
    // entry in progress as it is.
    if (request.entryMode != 1 || request.recordId == 0)
        return;
    // Back to Idle with empty boxes, then the account as at the first opening.
    openWith(request);
}

void frmAccounts::fillList()
{
    MasterWindow::fillList();
    QTreeWidget* lv = ui->lv1;
    // Item i is taken to show row i. The size check below covers a list with more items than rows;
    // such an item keeps the text it has.
    const QList<masters::Row>& rows = m_accounts->listRows();
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        // The opening balance shows as every amount of a list does.
        const QVariant opBal = i < rows.size() ? rows[i].value(QStringLiteral("OpBal")) : QVariant();
        // Only a true number is regrouped; a null or a text value stays as the base class wrote
        // it.
        const int type = opBal.typeId();
        if (!opBal.isNull() && (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int))
            lv->topLevelItem(i)->setText(5, rounding::formatGrouped(opBal.toDouble()));
        lv->topLevelItem(i)->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        lv->topLevelItem(i)->setTextAlignment(6, Qt::AlignCenter);
    }
}

void frmAccounts::showState()
{
    MasterWindow::showState();
    const FrameState s = m_accounts->state();
    // Only a change of state clears the ticks, so a repeated call within one entry keeps what the
    // clerk has ticked.
    if (s != m_shownState) {
        // The two ticks are not stored with an account: nothing of the last
        // entry stays ticked for the next one.
        ui->chkTDSApplicable->setChecked(false);
        ui->chkTDSApplicable1->setChecked(false);
        m_shownState = s;
    }
    // Idle brings up the list; every other state brings up the entry boxes.
    ui->SSTab1->setCurrentIndex(s == FrameState::Idle ? kListTab : kAccountTab);
    // panel() has one value at a time, so at most one of the three frames shows.
    const AccountPanel panel = m_accounts->panel();
    ui->fraPayee->setVisible(panel == AccountPanel::Payee);
    ui->fraTDSCategory->setVisible(panel == AccountPanel::TDSCategory);
    ui->fraDepriciation->setVisible(panel == AccountPanel::Depreciation);
    if (panel == AccountPanel::Payee)
        applyLock(ui->txtPayeeName, ui->chkTDSApplicable->isChecked());
    if (panel == AccountPanel::TDSCategory)
        applyLock(ui->txtTDSCategoryName, ui->chkTDSApplicable1->isChecked());
}

void frmAccounts::pushBoxes()
{
    // The former value is put back at the end instead of false, so a call made while a push is
    // already running does not end the mute early.
    const bool wasPushing = m_pushing;
    MasterWindow::pushBoxes();
    m_pushing = true;
    const QString dc = m_accounts->box(QStringLiteral("DC"));
    // With no entry reading the same as dc, findText gives -1 and the combo shows no choice.
    if (ui->cboDC->currentText() != dc)
        ui->cboDC->setCurrentIndex(ui->cboDC->findText(dc));
    m_pushing = wasPushing;
}

// Opens the box for typing when its tick is set, else makes it read-only and grey. The open colour
// is idleColor(), the same as the other typed boxes have.
void frmAccounts::applyLock(QLineEdit* box, bool ticked)
{
    box->setReadOnly(!ticked);
    // Out of the tab order while locked; a click still reaches it.
    box->setFocusPolicy(ticked ? Qt::StrongFocus : Qt::ClickFocus);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, ticked ? idleColor() : QColor(0xE0, 0xE0, 0xE0));
    box->setPalette(p);
}

// Gives null for the starting value 0 of m_kind, so code that passes m_kind must rule out 0 first.
QLineEdit* frmAccounts::lookupBox(LookupKind kind) const
{
    switch (kind) {
    case LookupKind::Group: return ui->txtAccountsGroupName;
    case LookupKind::TDSCategory: return ui->txtTDSCategoryName;
    case LookupKind::Payee: return ui->txtPayeeName;
    }
    return nullptr;
}

// Writes *kind only when it returns true. Callers leave their variable unset until then and must
// not read it after a false.
bool frmAccounts::isLookupBox(QObject* o, LookupKind* kind) const
{
    for (LookupKind k : {LookupKind::Group, LookupKind::TDSCategory, LookupKind::Payee}) {
        if (o == lookupBox(k)) {
            *kind = k;
            return true;
        }
    }
    return false;
}

// Searches with the box's present text and refills lvwTemp. The list comes up even when nothing
// was found; choosing from it then reports that there is no item.
void frmAccounts::runLookup(LookupKind kind)
{
    QList<masters::LookupRow> rows;
    try {
        rows = masters::runLookup(kind, lookupBox(kind)->text());
    } catch (const std::exception& e) {
        // The kind and the list keep their former state.
        msg::standardError(e);
        return;
    }
    // Set together, and only after the query succeeded, because chooseLookupRow uses m_kind for
    // the target and the item's position for the row.
    m_kind = kind;
    m_lookupRows = rows;
    QTreeWidget* list = ui->lvwTemp;
    // Indexed by the number of the kind, with a blank at 0: 1 is Group, 2 TDS Category, 3 Payee
    // Category. The window names in controlKey use the same order.
    static const QStringList names{QString(), QStringLiteral("Group"), QStringLiteral("TDS Category"),
        QStringLiteral("Payee Category")};
    list->setHeaderLabels(
        {QStringLiteral("ID"), names.value(int(kind)), kind == LookupKind::Group ? QStringLiteral("DC") : QString()});
    list->clear();
    for (const masters::LookupRow& row : std::as_const(m_lookupRows))
        list->addTopLevelItem(new QTreeWidgetItem({QString::number(row.id), row.name, row.dc}));
    // Makes the first row current, so that Enter or Space has something to take without an arrow
    // key first.
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
    list->show();
    list->raise();
}

void frmAccounts::chooseLookupRow()
{
    QTreeWidget* list = ui->lvwTemp;
    QTreeWidgetItem* item = list->currentItem();
    // Covers an empty list, no current row and a choice made before any look-up has run.
    if (list->topLevelItemCount() == 0 || !item || int(m_kind) == 0) {
        msg::show(masters::kNoItemToSelect, msg::Buttons::Ok, msg::Icon::Critical);
        list->hide();
        return;
    }
    // Both are copies: the event may rewrite the boxes and the focus move may start another
    // look-up, which replaces m_kind and m_lookupRows.
    const LookupKind kind = m_kind;
    // The item at position 2 was built from m_lookupRows[2]. The hidden id text need not be parsed
    // back.
    const masters::LookupRow row = m_lookupRows.value(list->indexOfTopLevelItem(item));
    run([this, kind, row] { m_accounts->chooseLookupRow(kind, row); });
    list->hide();
    lookupBox(kind)->setFocus(Qt::OtherFocusReason);
}

void frmAccounts::boxFocused(QLineEdit* box)
{
    MasterWindow::boxFocused(box);
    LookupKind kind;
    // Entering the box is enough to look up, so the pick list and m_kind turn to this box before a
    // key is pressed.
    if (isLookupBox(box, &kind))
        runLookup(kind);
}

// True swallows the key; false lets the window go on, where Enter becomes Tab. So Enter mostly
// acts here and still returns false, while Space, Down and Backspace return true once handled.
bool frmAccounts::controlKey(QObject* watched, QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    LookupKind kind;
    if (isLookupBox(watched, &kind)) {
        QLineEdit* box = lookupBox(kind);
        // Down is swallowed even when the pick list is hidden.
        if (key == Qt::Key_Down) {
            if (ui->lvwTemp->isVisible())
                ui->lvwTemp->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // Must come before the match below, which would otherwise take the highlighted row for an
        // empty box.
        if (enter && box->text().isEmpty()) {
            // Every row is listed and the focus steps back one control; the
            // window's Tab then brings it back into the box (or past it,
            // while the box is locked out of the tab order).
            runLookup(kind);
            QWidget* before = kind == LookupKind::Group      ? static_cast<QWidget*>(ui->txtPrintName)
                : kind == LookupKind::TDSCategory ? static_cast<QWidget*>(ui->chkTDSApplicable1)
                                                  : static_cast<QWidget*>(ui->chkTDSApplicable);
            before->setFocus(Qt::OtherFocusReason);
            return false;
        }
        // The shared list may still hold another look-up's rows: with m_kind at Group, Enter in
        // the payee box must not take a group.
        if (enter && m_kind == kind && picklists::EnterMatch(box, ui->lvwTemp)) {
            // The entry named exactly, else the highlighted one, is taken; the window's Tab moves on.
            chooseLookupRow();
            return false;
        }
        if (key == Qt::Key_F3) {
            static const QStringList windows{QString(), QStringLiteral("frmAccountsGroup"),
                QStringLiteral("frmTDSCategory"), QStringLiteral("frmPayee")};
            WindowRegistry::open(windows.at(int(kind)), OpenRequest{});
            return true;
        }
        return false;
    }
    if (watched == ui->lvwTemp) {
        if (enter) {
            chooseLookupRow();
            return false; // the window's Tab moves on from the look-up box
        }
        if (key == Qt::Key_Space) {
            chooseLookupRow();
            return true;
        }
        // Goes back to the box the rows belong to. Before the first look-up there is none, and
        // lookupBox would give null.
        if (key == Qt::Key_Backspace) {
            if (int(m_kind) != 0)
                lookupBox(m_kind)->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    }
    if (watched == ui->lv1) {
        if (enter || key == Qt::Key_Space) {
            // While a new account is being added the question is skipped. When the clerk keeps the
            // edit, the key is swallowed, so Enter does not move the focus either.
            if (m_accounts->state() != masters::FrameState::Adding && !mayLoadOver())
                return true;
            QTreeWidgetItem* item = ui->lv1->currentItem();
            // With no row to act on, the master gets an empty id and false, and the null item is
            // never read.
            const bool hasLine = ui->lv1->topLevelItemCount() > 0 && item;
            run([this, item, hasLine] {
                m_accounts->listActivated(hasLine ? item->text(0) : QString(), hasLine);
            });
            // Space is used up here; Enter returns false and goes on as Tab.
            return key == Qt::Key_Space;
        }
        if (key == Qt::Key_Backspace) {
            ui->txtSearch->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    }
    if (watched == ui->txtSearch && key == Qt::Key_Down) {
        ui->lv1->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}
