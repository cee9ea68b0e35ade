/*
 * Lists the opening stock with its total and prints what is listed. OK fills the rows and the
 * total from one result, and Print takes both back from the window without reading the stock
 * again.
 */
#include "reports/accounts/windows/frmOpeningStock.h"
#include "ui_frmOpeningStock.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/OpeningStockList.h"
#include "ui/ShowReport.h"

using namespace stocklists;

REGISTER_WINDOW(frmOpeningStock);

frmOpeningStock::frmOpeningStock(QWidget* parent) : StockListWindow(parent), ui(new Ui::frmOpeningStock)
{
    ui->setupUi(this);
    setUpList(ui->lv1,
        {{QStringLiteral("ID"), Qt::AlignLeft, 0}, {QStringLiteral("Item Name"), Qt::AlignLeft, 340},
            {QStringLiteral("Qty"), Qt::AlignRight, 110}, {QStringLiteral("Unit"), Qt::AlignLeft, 90},
            {QStringLiteral("Price"), Qt::AlignRight, 140}},
        ui->cmdOK, ui->cmdPrint, ui->cmdClose);
}

frmOpeningStock::~frmOpeningStock()
{
    delete ui;
}

void frmOpeningStock::OK()
{
    // Total and rows are emptied before the reading, so an error cannot leave old figures on show.
    ui->txtTotal->clear();
    m_model->clear();
    try {
        const OpeningStockList list = ListOpeningStock();
        showRows(list.rows);
        ui->txtTotal->setText(list.totalText);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmOpeningStock::Print()
{
    if (m_model->rowCount() == 0)
        return;
    // The print job gets copies of the rows and the total and does not depend on the widgets.
    const QList<QStringList> rows = m_model->texts();
    runPrint(
        rows.size(), [rows, total = ui->txtTotal->text()] { return OpeningStockPrint(rows, total).write(); },
        kOpeningStockReport);
}
