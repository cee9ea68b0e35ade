/*
 * Lists one account's debit, credit and balance month by month, with opening balance and totals.
 * Choosing an account in the finder enables OK; OK reads the summary through BackgroundBuild and
 * fills the list in a callback, then stays disabled until an account is chosen again. The month
 * rows carry their year and month as item data, so printing is made from the list and boxes as
 * shown, without another read of the books. A double-click opens the account's ledger.
 */
#include "reports/accounts/windows/frmAccountMonthlySummary.h"
#include "ui_frmAccountMonthlySummary.h"

#include "app/DrillDown.h"
#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "platform/ProgramError.h"
#include "reports/accounts/MonthlySummary.h"
#include "reports/accounts/windows/LedgerPrinting.h"
#include "ui/BackgroundBuild.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"

#include <QKeyEvent>

REGISTER_WINDOW(frmAccountMonthlySummary);

frmAccountMonthlySummary::frmAccountMonthlySummary(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmAccountMonthlySummary), m_build(new BackgroundBuild(this))
{
    ui->setupUi(this);
    m_build->setControls({ui->cmdOK, ui->cmdPrint, ui->lv1});
    const int widths[] = {7200, 2500, 2500, 2500};
    for (int i = 0; i < 4; ++i) {
        // Twips to pixels, 15 to one: the name column gets 7200 / 15 = 480, each amount 2500 / 15
        // = 166 with the fraction dropped.
        ui->lv1->setColumnWidth(i, widths[i] / 15);
        if (i > 0)
            ui->lv1->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Click focus keeps this box and the result boxes below out of the Tab order, while their text
    // can still be reached with the mouse.
    ui->txtAccountID->setFocusPolicy(Qt::ClickFocus);
    for (QLineEdit* box : {ui->txtOpBal, ui->txtTotalDr, ui->txtTotalCr, ui->txtBalance})
        box->setFocusPolicy(Qt::ClickFocus);
    ui->lvwTemp->attach(this, ui->txtAccountName, ui->txtAccountID, ui->txtAccountID);
    ui->lvwTemp->setNameWidth(4200 / 15);
    // A build still running belongs to the earlier name; were it not dropped, its rows could fill
    // the list under the new one.
    connect(ui->lvwTemp, &AccountFinder::nameChanged, this, [this] {
        // The summary of the account named before is no longer wanted.
        if (m_build->isBuilding())
            m_build->drop();
        ui->lv1->clear();
    });
    connect(ui->lvwTemp, &AccountFinder::chosen, this, [this] {
        ui->cmdOK->setEnabled(true);
        ui->cmdPrint->setEnabled(true);
    });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { PrintClicked(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(ui->lv1, &QTreeWidget::itemDoubleClicked, this, [this] { OpenLedger(); });
    KeyPreview::install(this, nullptr, [this](QKeyEvent* key) { return ui->lvwTemp->handleKey(key); });
    // Both buttons wait for the finder's chosen signal, so no summary is asked for before there is
    // an account.
    ui->cmdOK->setEnabled(false);
    ui->cmdPrint->setEnabled(false);
}

frmAccountMonthlySummary::~frmAccountMonthlySummary()
{
    // Frees only the struct of pointers; the widgets are children of the window and go with it.
    delete ui;
}

void frmAccountMonthlySummary::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmAccountMonthlySummary::OkClicked()
{
    // The old totals go at once, but the old rows stay until the callback has new ones to put in
    // their place.
    ui->txtTotalDr->clear();
    ui->txtTotalCr->clear();
    ui->txtBalance->clear();
    // The summary, or the message of an account that is not there.
    struct Built {
        ledger::MonthlySummary summary;
        QString missing;
    };
    // An empty or non-numeric box gives 0 here. The id is read before the build so that the worker
    // does not touch the widget.
    const qint64 accountId = ui->txtAccountID->text().toLongLong();
    try {
        // The account's lines of every month are read on a worker when they
        // are many.
        m_build->run<Built>(
            m_build->isLarge(QDate(1900, 1, 1), QDate(9999, 12, 31), accountId),
            [accountId] {
                Built b;
                // Caught inside the build so that this case travels back as a text and is shown as
                // a plain message; other exceptions are left to the build's own error handling.
                try {
                    b.summary = ledger::BuildMonthlySummary(accountId);
                } catch (const ProgramError& e) {
                    b.missing = e.description();
                }
                return b;
            },
            [this](Built& built) {
                // Returns before anything is filled, so OK is not disabled and the rows listed
                // before remain.
                if (!built.missing.isEmpty()) {
                    msg::info(built.missing);
                    return;
                }
                const ledger::MonthlySummary& s = built.summary;
                ui->lblDC->setText(s.side);
                ui->txtOpBal->setText(s.opBalText);
                ui->lv1->clear();
                QList<QTreeWidgetItem*> items;
                for (const ledger::MonthRow& m : s.rows) {
                    auto* item = new QTreeWidgetItem({m.name, m.debit, m.credit, m.balance});
                    // The shown month name is only text; year and month are stored as numbers
                    // under it for PrintClicked() to read back from the same two roles.
                    item->setData(0, Qt::UserRole, m.year);
                    item->setData(0, Qt::UserRole + 1, m.month);
                    for (int i = 1; i < 4; ++i)
                        item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
                    items.append(item);
                }
                ui->lv1->addTopLevelItems(items);
                ui->txtTotalDr->setText(s.totalDrText);
                ui->txtTotalCr->setText(s.totalCrText);
                ui->txtBalance->setText(s.balanceText);
                ui->cmdOK->setEnabled(false);
            });
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmAccountMonthlySummary::PrintClicked()
{
    if (ui->lv1->topLevelItemCount() == 0)
        return;
    try {
        QList<ledger::MonthRow> rows;
        // Rebuilds the rows from the items in list order. The roles and column numbers must match
        // those used when OkClicked() filled them.
        for (int i = 0; i < ui->lv1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = ui->lv1->topLevelItem(i);
            ledger::MonthRow r;
            r.year = item->data(0, Qt::UserRole).toInt();
            r.month = item->data(0, Qt::UserRole + 1).toInt();
            r.name = item->text(0);
            r.debit = item->text(1);
            r.credit = item->text(2);
            r.balance = item->text(3);
            rows.append(r);
        }
        // Filled by position: opening balance, its side, total debit, total credit, closing
        // balance. Swapping two texts would still compile.
        const ledger::ShownMonthlyTotals totals{ui->txtOpBal->text(), ui->lblDC->text(), ui->txtTotalDr->text(),
            ui->txtTotalCr->text(), ui->txtBalance->text()};
        if (ledger::PrintMonthlySummary(ui->txtAccountName->text(), rows, totals))
            printing::showReport(ledger::kMonthlySummaryReport);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmAccountMonthlySummary::OpenLedger()
{
    if (ui->lv1->topLevelItemCount() == 0)
        return;
    // The double-clicked row plays no part: the whole account is opened, whichever month was
    // chosen.
    OpenLedgerOfAccount(ui->txtAccountID->text().toLongLong());
}
