/*
 * Shows the depreciation chart as rows of text and leads from a row to the ledger of its account.
 * OK has depreciation::FillDepreciationList work out the chart, and the slot of the same name here
 * turns each ChartRow into a list of cells for m_model. The account id travels along as the first
 * cell of the row, and a double-click reads it back from there. The company database must be open
 * first, which openWith sees to.
 */
#include "reports/accounts/windows/frmDepriciationChart.h"
#include "ui_frmDepriciationChart.h"

#include "app/DrillDown.h"
#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "reports/accounts/DepreciationChart.h"
#include "reports/accounts/windows/TextRowsModel.h"
#include "ui/DatePickers.h"
#include "ui/WindowKeys.h"

#include <QKeyEvent>

REGISTER_WINDOW(frmDepriciationChart);

namespace {
// Converts twips, 1440 to the inch, to pixels at 96 to the inch: px(3000) gives 200 and px(1500)
// gives 100.
int px(int twips)
{
    return twips * 96 / 1440;
}

QList<TextRowsModel::Column> columns()
{
    const Qt::Alignment l = Qt::AlignLeft;
    const Qt::Alignment r = Qt::AlignRight;
    // The order must match the cells put together in FillDepreciationList. The id has width 0, so
    // it takes no room but can still be read by lv1DblClick as column 0.
    return {{QStringLiteral("ID"), l, 0}, {QStringLiteral("Account"), l, px(3000)},
        {QStringLiteral("Dep. @ "), l, px(1200)}, {QStringLiteral("Op Bal"), r, px(1500)},
        {QStringLiteral("Add. Ist Half"), r, px(1500)}, {QStringLiteral("Add. 2nd Half"), r, px(1500)},
        {QStringLiteral("Sold / Removed"), r, px(1500)}, {QStringLiteral("Final Value"), r, px(1500)},
        {QStringLiteral("Depreciation"), r, px(1500)}, {QStringLiteral("w.d.v"), r, px(1500)}};
}
} // namespace

frmDepriciationChart::frmDepriciationChart(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmDepriciationChart)
{
    ui->setupUi(this);
    m_model = new TextRowsModel(columns(), this);
    showRowsModel(ui->lv1, m_model);
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { OKClicked(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(ui->lv1, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) { lv1DblClick(i.row()); });
    KeyPreview::install(this, ui->cmdClose);
}

frmDepriciationChart::~frmDepriciationChart() = default;

void frmDepriciationChart::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    // The open company's connection stays (see InterestWindow::openWith).
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return;
    try {
        ui->dtpToDate->setDate(SetPickerToLastVoucherDate(ui->dtpToDate));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmDepriciationChart::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // A window can be shown more than once; only the first showing places it, so a position the
    // user chose later is kept.
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmDepriciationChart::OKClicked()
{
    FillDepreciationList();
}

void frmDepriciationChart::FillDepreciationList()
{
    // Emptied before the build, so that an error leaves an empty list and not the rows of an
    // earlier chart.
    m_model->clear();
    QList<depreciation::ChartRow> chart;
    try {
        chart = depreciation::FillDepreciationList();
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    QList<QStringList> rows;
    rows.reserve(chart.size());
    for (const depreciation::ChartRow& r : chart)
        rows << QStringList{QString::number(r.accountId), r.accountName, r.rate, r.opBal, r.firstHalf, r.secondHalf,
            r.removed, r.finalValue, r.depreciation, r.writtenDown};
    m_model->setRows(std::move(rows));
}

void frmDepriciationChart::lv1DblClick(int row)
{
    // An invalid index has row -1, which must not reach the model.
    if (m_model->rowCount() == 0 || row < 0)
        return;
    OpenLedgerOfAccount(m_model->text(row, 0).toLongLong());
}
