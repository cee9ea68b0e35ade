/*
 * Lists the inventory lines of a period and prints the listed texts. StockListWindow supplies the
 * shared parts: setUpList takes the columns and buttons, runList the query and runPrint the
 * report. This class adds the query, the report and what a row opens. The query and print steps
 * hold copies of the dates and rows, so neither reads a widget while it runs.
 */
#include "reports/accounts/windows/frmDayBookStock.h"
#include "ui_frmDayBookStock.h"

#include "app/Dispatcher.h"
#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/InventoryDayBook.h"
#include "ui/DatePickers.h"
#include "ui/ShowReport.h"

using namespace stocklists;

REGISTER_WINDOW(frmDayBookStock);

frmDayBookStock::frmDayBookStock(QWidget* parent) : StockListWindow(parent), ui(new Ui::frmDayBookStock)
{
    ui->setupUi(this);
    // Widths: the list's twips at 15 to the pixel.
    setUpList(ui->lv1,
        {{QStringLiteral("VoucherID"), Qt::AlignLeft, 0}, {QStringLiteral("Type"), Qt::AlignLeft, 100},
            {QStringLiteral("Date"), Qt::AlignLeft, 100}, {QStringLiteral("Party"), Qt::AlignLeft, 153},
            {QStringLiteral("Item"), Qt::AlignLeft, 133}, {QStringLiteral("Qty"), Qt::AlignRight, 133},
            {QStringLiteral("Unit"), Qt::AlignLeft, 80}, {QStringLiteral("Price"), Qt::AlignRight, 133},
            {QStringLiteral("Amount"), Qt::AlignRight, 133}},
        ui->cmdOK, ui->cmdPrint, ui->cmdClose);
}

frmDayBookStock::~frmDayBookStock()
{
    delete ui;
}

void frmDayBookStock::openWith(const OpenRequest& request)
{
    StockListWindow::openWith(request);
    // Finding the voucher dates can fail. The error is shown and opening goes on, a picker not yet
    // reached keeping its date.
    try {
        ui->dtpFromDate->setDate(SetPickerToFirstVoucherDate(ui->dtpFromDate));
        ui->dtpToDate->setDate(SetPickerToLastVoucherDate(ui->dtpToDate));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmDayBookStock::OK()
{
    // Emptied before the query, so a failed one leaves no rows of an earlier period, and Print()
    // then finds nothing to print.
    m_model->clear();
    const QDate from = ui->dtpFromDate->date();
    const QDate to = ui->dtpToDate->date();
    try {
        // A year's lines are read off the GUI thread.
        runList(from, to, [from, to] { return ListInventoryDayBook(from, to); }, msg::Tail::Standard);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmDayBookStock::Print()
{
    if (m_model->rowCount() == 0)
        return;
    // The texts are copied out of the model first, so the list may be cleared or rebuilt without
    // changing the printout.
    const QList<QStringList> rows = m_model->texts();
    runPrint(
        rows.size(),
        [rows, from = ui->dtpFromDate->date(), to = ui->dtpToDate->date()] {
            return InventoryDayBookPrint(rows, from, to).write();
        },
        kInventoryDayBookReport);
}

// The key names the voucher to open. The list's VoucherID column has a width of 0, so the user
// does not see it.
void frmDayBookStock::drillDown(const QString& key)
{
    OpenVoucherForModify(QVariant(key));
}
