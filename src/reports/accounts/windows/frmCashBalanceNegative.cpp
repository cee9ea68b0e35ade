/*
 * Runs the cash balance query for the period and the choice on the form and turns its rows into
 * tree items. Opening the window only sets the dates and the choice; the OK button leads to
 * ListCashBalances, which checks the period, empties the list and hands m_build a query step and a
 * fill step. The query step works on copied values alone, and the fill step is the one that
 * touches the widgets.
 */
#include "reports/accounts/windows/frmCashBalanceNegative.h"
#include "ui_frmCashBalanceNegative.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/DailyCashBalance.h"
#include "ui/BackgroundBuild.h"
#include "ui/BackgroundRelease.h"
#include "ui/DatePickers.h"
#include "ui/PeriodCheck.h"
#include "ui/WindowKeys.h"

using namespace accountreports;

REGISTER_WINDOW(frmCashBalanceNegative);

frmCashBalanceNegative::frmCashBalanceNegative(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmCashBalanceNegative), m_build(new BackgroundBuild(this))
{
    ui->setupUi(this);
    m_build->setControls({ui->dtpFromDate, ui->dtpToDate, ui->cboShow, ui->cmdOK, ui->lv1});
    m_build->setErrorTail(msg::Tail::TrailingBlank);
    ui->cboShow->addItems(CashBalanceShowItems());
    const QList<Column> columns = CashBalanceColumns();
    for (int i = 0; i < columns.size(); ++i) {
        // The widths are kept in twips at 15 to the pixel, so a column of 1500 twips becomes 100
        // pixels wide.
        ui->lv1->setColumnWidth(i, columns[i].twips / 15);
        ui->lv1->headerItem()->setTextAlignment(i, columns[i].alignment | Qt::AlignVCenter);
    }
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { ListCashBalances(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    KeyPreview::install(this, nullptr);
}

frmCashBalanceNegative::~frmCashBalanceNegative()
{
    // The items are handed over while the list widget still exists. Deleting ui frees only the
    // struct of pointers; the widgets go later, with the base class.
    releaseItemsInBackground(ui->lv1);
    delete ui;
}

void frmCashBalanceNegative::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    ui->dtpFromDate->setDate(SetPickerToFirstVoucherDate(ui->dtpFromDate));
    ui->dtpToDate->setDate(SetPickerToLastVoucherDate(ui->dtpToDate));
    ui->cboShow->setCurrentIndex(0);
}

void frmCashBalanceNegative::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // A window can be shown many times; it is placed at the first showing only, so a later move by
    // the user is kept.
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmCashBalanceNegative::ListCashBalances()
{
    if (!PeriodInOrder(ui->dtpFromDate, ui->dtpToDate))
        return;
    releaseItemsInBackground(ui->lv1);
    // The index is cast straight to the enum, so CashBalanceShowItems must list its texts in the
    // order of the enum's values.
    const CashBalanceShow show = CashBalanceShow(ui->cboShow->currentIndex());
    const QDate from = ui->dtpFromDate->date();
    const QDate to = ui->dtpToDate->date();
    try {
        // The running sum reads every line of the cash account up to the
        // To date: on a worker when they are many.
        m_build->run<Rows>(
            m_build->isLarge(QDate(1900, 1, 1), to, 1),
            [show, from, to] { return accountreports::ListCashBalances(show, from, to); },
            [this](Rows& rows) {
                QList<QTreeWidgetItem*> items;
                items.reserve(rows.size());
                for (const QStringList& r : std::as_const(rows)) {
                    auto* item = new QTreeWidgetItem(r);
                    // The alignment set on the header item does not reach the rows, so each item
                    // aligns its own balance column.
                    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
                    items << item;
                }
                ui->lv1->addTopLevelItems(items);
            });
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}
