/*
 * Fills the list model inherited from StockListWindow on OK and prints by reading the rows back
 * out of that model, so Print has something to write only after a listing that gave rows. A chosen
 * row arrives as a text key, which is turned into the item number for the opening stock window.
 */
#include "reports/accounts/windows/frmRateList.h"
#include "ui_frmRateList.h"

#include "app/DrillDown.h"
#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/RateList.h"
#include "ui/DatePickers.h"
#include "ui/ShowReport.h"

using namespace stocklists;

REGISTER_WINDOW(frmRateList);

frmRateList::frmRateList(QWidget* parent) : StockListWindow(parent), ui(new Ui::frmRateList)
{
    ui->setupUi(this);
    setUpList(ui->lv1,
        {{QStringLiteral("ID"), Qt::AlignLeft, 0}, {QStringLiteral("Item Name"), Qt::AlignLeft, 680},
            {QStringLiteral("Sale Price"), Qt::AlignRight, 167}, {QStringLiteral("Unit"), Qt::AlignLeft, 133}},
        ui->cmdOK, ui->cmdPrint, ui->cmdClose);
}

frmRateList::~frmRateList()
{
    delete ui;
}

void frmRateList::openWith(const OpenRequest& request)
{
    StockListWindow::openWith(request);
    try {
        ui->dtpToDate->setDate(SetPickerToLastVoucherDate(ui->dtpToDate));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmRateList::OK()
{
    // Emptied before the query, so a failing ListRateList leaves no old prices on show and Print
    // stops at its row count.
    m_model->clear();
    try {
        showRows(ListRateList());
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmRateList::Print()
{
    if (m_model->rowCount() == 0)
        return;
    QList<QStringList> rows;
    for (int r = 0; r < m_model->rowCount(); ++r)
        rows << QStringList{m_model->text(r, 0), m_model->text(r, 1), m_model->text(r, 2), m_model->text(r, 3)};
    // The job holds copies of the texts and the date, so it reads neither the model nor a widget
    // when it runs.
    runPrint(rows.size(), [rows, to = ui->dtpToDate->date()] { return RateListPrint(rows, to).write(); },
        kRateListReport);
}

void frmRateList::drillDown(const QString& key)
{
    OpenItemOpeningStock(key.toLongLong());
}
