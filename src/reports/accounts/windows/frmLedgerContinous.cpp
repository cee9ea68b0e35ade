/*
 * Builds the ledgers of many accounts in one go and keeps them in m_built for printing. Go fills
 * the list with accounts or groups, the ticks choose among them, and OK copies the choices and
 * hands them to BackgroundBuild, whose result comes back through a callback. A change of ticks or
 * dates goes through invalidate, which throws the ledgers away. On a return to the window
 * Activated compares the books and choices with m_stamp and builds again where they differ. A
 * non-empty txtAccountID serves as the sign that a build has delivered ledgers before.
 */
#include "reports/accounts/windows/frmLedgerContinous.h"
#include "ui_frmLedgerContinous.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "reports/accounts/windows/LedgerPrinting.h"
#include "ui/BackgroundBuild.h"
#include "ui/BackgroundRelease.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/PeriodCheck.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <memory>

REGISTER_WINDOW(frmLedgerContinous);

frmLedgerContinous::frmLedgerContinous(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmLedgerContinous), m_build(new BackgroundBuild(this))
{
    ui->setupUi(this);
    m_build->setControls({ui->optSelectAccounts, ui->optSelectGroups, ui->cmdOK1, ui->chkSelectAll, ui->chkRemove,
        ui->lvwTemp, ui->dtpFromDate, ui->dtpToDate, ui->chkNewPage, ui->cmdOK, ui->cmdPrint});
    m_build->setStepRunner([this](const std::function<void()>& step) {
        // Its boxes are the window's own: no rebuild on coming back from them.
        m_busy = true;
        step();
        m_busy = false;
    });
    // The width is given in twips at 15 to the pixel; 6200 / 15 makes 413 pixels.
    ui->lvwTemp->setColumnWidth(0, 6200 / 15);
    // The hidden column holds the id of the account or group, which tickedIds and OkClicked read
    // back.
    ui->lvwTemp->setColumnHidden(1, true);
    ui->optSelectAccounts->setChecked(true);
    KeyFilter::install(ui->txtAccountName, FilterQuoteKey);
    ui->dtpFromDate->setDate(SetPickerToFirstVoucherDate(ui->dtpFromDate));
    ui->dtpToDate->setDate(SetPickerToLastVoucherDate(ui->dtpToDate));

    connect(ui->cmdOK1, &QPushButton::clicked, this, [this] { GoClicked(); });
    connect(ui->chkSelectAll, &QCheckBox::clicked, this, [this] { SelectAllClicked(); });
    connect(ui->chkRemove, &QCheckBox::clicked, this, [this] { RemoveZeroAccounts(); });
    // This signal comes from mouse clicks and not from setCheckState, so code that changes ticks
    // has to call invalidate itself, as SelectAllClicked does.
    connect(ui->lvwTemp, &QTreeWidget::itemClicked, this, [this] { invalidate(); });
    connect(ui->dtpFromDate, &QDateEdit::dateChanged, this, [this] { invalidate(); });
    connect(ui->dtpToDate, &QDateEdit::dateChanged, this, [this] { invalidate(); });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { PrintClicked(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    KeyPreview::install(this, nullptr);
    voucherwindows::OnActivation(this, [this] { Activated(); });
}

frmLedgerContinous::~frmLedgerContinous()
{
    // The ledgers built and the list of accounts are freed off the GUI thread.
    releaseInBackground(std::move(m_built));
    // The list is reached through ui, so ui must be deleted last.
    releaseItemsInBackground(ui->lvwTemp);
    delete ui;
}

void frmLedgerContinous::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
        ui->optSelectAccounts->setFocus(Qt::OtherFocusReason);
    }
}

void frmLedgerContinous::GoClicked()
{
    // The kind is fixed here and not read from the option buttons later: the user can switch them
    // without pressing Go, and the list would still hold rows of the earlier kind.
    m_kind = ui->optSelectGroups->isChecked() ? ledger::ChoiceKind::Groups : ledger::ChoiceKind::Accounts;
    FillChoiceList();
}

void frmLedgerContinous::FillChoiceList()
{
    releaseItemsInBackground(ui->lvwTemp);
    try {
        QList<QTreeWidgetItem*> items;
        for (const ledger::ChoiceRow& r : ledger::ChoiceRows(m_kind)) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, r.name);
            item->setText(1, QString::number(r.id));
            // An item shows a check box only once it has a check state, so the unticked state has
            // to be set too.
            item->setCheckState(0, Qt::Unchecked);
            items.append(item);
        }
        // Added in one call, so the tree handles a single insertion however many rows there are.
        ui->lvwTemp->addTopLevelItems(items);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmLedgerContinous::SelectAllClicked()
{
    const bool all = ui->chkSelectAll->isChecked();
    for (int i = 0; i < ui->lvwTemp->topLevelItemCount(); ++i)
        ui->lvwTemp->topLevelItem(i)->setCheckState(0, all ? Qt::Checked : Qt::Unchecked);
    ui->chkSelectAll->setText(all ? QStringLiteral("Unselect All") : QStringLiteral("Select All"));
    invalidate();
    // Has to follow the loop: ticking every row would otherwise bring back the accounts that
    // chkRemove keeps out.
    RemoveZeroAccounts();
}

// Unticks the accounts that have neither a balance nor entries in the period now in the date
// boxes. It only takes ticks away, so clearing chkRemove afterwards does not bring them back. For
// groups the box works differently: OkClicked passes it to the build as skipZero. An error stops
// the loop, and rows already unticked stay so.
void frmLedgerContinous::RemoveZeroAccounts()
{
    // The list's rows are accounts only when Go filled it with accounts.
    if (!ui->chkRemove->isChecked() || m_kind != ledger::ChoiceKind::Accounts)
        return;
    try {
        for (int i = 0; i < ui->lvwTemp->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = ui->lvwTemp->topLevelItem(i);
            if (ledger::HasNoBalanceNorEntries(item->text(1).toLongLong(), ui->dtpFromDate->date(),
                    ui->dtpToDate->date()))
                item->setCheckState(0, Qt::Unchecked);
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmLedgerContinous::invalidate()
{
    // Until a build has delivered a ledger there is nothing to throw away.
    if (ui->txtAccountID->text().isEmpty())
        return;
    // A build still running was started on the old choices, so its result must not arrive after
    // the list has been emptied.
    m_build->drop();
    // The exchange leaves a plain empty list behind, which PrintClicked and Activated test for.
    releaseInBackground(std::exchange(m_built, {}));
    m_stamp.forget();
    ui->cmdOK->setEnabled(true);
    ui->cmdPrint->setEnabled(true);
}

frmLedgerContinous::Inputs frmLedgerContinous::currentInputs() const
{
    // Must name the same choices that OkClicked builds from, or a change would go unnoticed. For
    // accounts skipZero stays false, because there the box acts through the ticks, which are
    // compared already.
    return {m_kind, tickedIds(), ui->dtpFromDate->date(), ui->dtpToDate->date(),
        m_kind == ledger::ChoiceKind::Groups && ui->chkRemove->checkState() != Qt::Unchecked};
}

QList<qint64> frmLedgerContinous::tickedIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < ui->lvwTemp->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ui->lvwTemp->topLevelItem(i);
        if (item->checkState(0) != Qt::Unchecked)
            ids.append(item->text(1).toLongLong());
    }
    return ids;
}

void frmLedgerContinous::OkClicked()
{
    // m_busy stops a second start while this window is already at work, for example from an
    // activation after one of its own message boxes closes.
    if (m_busy || !PeriodInOrder(ui->dtpFromDate, ui->dtpToDate))
        return;
    m_busy = true;
    releaseInBackground(std::exchange(m_built, {}));
    try {
        QList<ledger::ChoiceRow> accounts;
        QList<qint64> groups;
        bool skipZero = false;
        // The build may run on a worker, so it gets copies of the kind, the choices and the dates
        // and touches no widget. Before Go has been pressed the kind is None, and both lists stay
        // empty.
        const ledger::ChoiceKind kind = m_kind;
        if (kind == ledger::ChoiceKind::Accounts) {
            for (int i = 0; i < ui->lvwTemp->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = ui->lvwTemp->topLevelItem(i);
                if (item->checkState(0) != Qt::Unchecked)
                    accounts.append(ledger::ChoiceRow{item->text(1).toLongLong(), item->text(0)});
            }
        } else if (kind == ledger::ChoiceKind::Groups) {
            groups = tickedIds();
            skipZero = ui->chkRemove->checkState() != Qt::Unchecked;
        }
        const QDate from = ui->dtpFromDate->date();
        const QDate to = ui->dtpToDate->date();
        ++m_builds;
        // Stamped before the build starts: a voucher saved while it is running then counts as a
        // change, and the next return builds again.
        m_stamp.started(db::CompanyDatabase, currentInputs());
        // Shared by the two callbacks below, which can run after this function has returned; a
        // local variable would be gone by then.
        auto filled = std::make_shared<bool>(false);
        // The build takes its own moment of the books, the accounts of the
        // groups read in it.
        m_build->runInItsMoment<QList<ledger::AccountLedger>>(
            m_build->isLarge(from, to),
            [kind, accounts, groups, from, to, skipZero] {
                return ledger::BuildContinuousLedger(
                    [&] { return kind == ledger::ChoiceKind::Groups ? ledger::AccountsOfGroups(groups) : accounts; },
                    from, to, skipZero);
            },
            [this, filled](QList<ledger::AccountLedger>& built) {
                *filled = true;
                releaseInBackground(std::exchange(m_built, std::move(built)));
                // The boxes show the last ledger only. With ledgers for accounts 12, 15 and 20
                // they show account 20. An empty result leaves them as they were.
                if (!m_built.isEmpty()) {
                    const ledger::AccountLedger& last = m_built.last();
                    ui->txtAccountID->setText(QString::number(last.accountId));
                    ui->txtAccountName->setText(last.accountName);
                    ui->txtTotalDr->setText(last.ledger.totalDrText);
                    ui->txtTotalCr->setText(last.ledger.totalCrText);
                    ui->txtBalance->setText(last.ledger.balanceText);
                }
                // OK stays off until invalidate turns it on again; a rebuild on return calls
                // OkClicked directly and does not need the button.
                ui->cmdOK->setEnabled(false);
            },
            [this, filled] {
                // A failed build is tried again at the next return.
                if (!*filled)
                    m_stamp.forget();
            });
    } catch (const std::exception& e) {
        // Without a stamp the failed attempt does not pass for a current one.
        m_stamp.forget();
        msg::standardError(e);
    }
    m_busy = false;
}

void frmLedgerContinous::PrintClicked()
{
    if (m_built.isEmpty() || m_build->isBuilding())
        return;
    m_busy = true;
    // A long printout fills the work table on a worker, as a long build
    // reads: the window stays live, and closing it drops the viewer.
    qsizetype lines = 0;
    // The length of the printout is the sum over the accounts: ledgers of 300 and 50 lines count
    // as 350. as_const keeps the loop from detaching the shared list, which would copy it.
    for (const ledger::AccountLedger& a : std::as_const(m_built))
        lines += a.ledger.lines.size();
    const int report = ui->chkNewPage->checkState() == Qt::Unchecked ? ledger::kContinuousLedgerReport
                                                                      : ledger::kContinuousLedgerNewPageReport;
    // The job holds its own reference to the list, so emptying m_built during a long print does
    // not disturb it. The dates can come from the boxes because changing one discards the ledgers
    // built for the old period.
    m_build->print(
        lines,
        [built = m_built, from = ui->dtpFromDate->date(), to = ui->dtpToDate->date()] {
            return ledger::PrintContinuousLedger(built, from, to);
        },
        [report] { printing::showReport(report); });
    m_busy = false;
}

// Stays idle until a first build has delivered something. After that it builds when m_built is
// empty, as after invalidate, or when the stamp differs.
void frmLedgerContinous::Activated()
{
    // A build still running is as fresh as the one this would start.
    if (m_busy || m_build->isBuilding() || ui->txtAccountID->text().isEmpty())
        return;
    // Ledgers that show the books as they are stay.
    if (!m_built.isEmpty() && !m_stamp.changed(db::CompanyDatabase, currentInputs()))
        return;
    OkClicked();
}
