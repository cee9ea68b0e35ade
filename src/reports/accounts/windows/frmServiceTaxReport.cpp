#include "reports/accounts/windows/frmServiceTaxReport.h"
#include "ui_frmServiceTaxReport.h"

#include "app/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "reports/accounts/windows/TaxStockList.h"
#include "reports/cases/windows/KeyedList.h"
#include "ui/BackgroundBuild.h"
#include "ui/DatePickers.h"
#include "ui/PeriodCheck.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"

#include <QKeyEvent>

using namespace accountreports;

REGISTER_WINDOW(frmServiceTaxReport);

frmServiceTaxReport::frmServiceTaxReport(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmServiceTaxReport), m_build(new BackgroundBuild(this))
{
    ui->setupUi(this);
    m_build->setControls({ui->dtpFromDate, ui->dtpToDate, ui->cmdOK, ui->cmdPrint, ui->lv1});
    taxstocklist::setColumns(ui->lv1, ServiceTaxColumns());
    ui->cboSearch->addItems(ServiceTaxSearchColumns());
    ui->cboSearch1->addItems(ServiceTaxSearchColumns1());
    ui->cboSearch->setCurrentIndex(0);
    ui->cboSearch1->setCurrentIndex(1);

    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { FillServiceTaxList(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(ui->lv1, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelectedCase(); });
    KeyPreview::install(this, ui->cmdClose, [this](QKeyEvent* key) {
        return keyedlist::openOnKey(this, ui->lv1, key, [this] { OpenSelectedCase(); });
    });
}

frmServiceTaxReport::~frmServiceTaxReport()
{
    delete ui;
}

void frmServiceTaxReport::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    if (!db::isOpen(db::CompanyDatabase))
        OpenCompanyDatabase();
    ui->dtpFromDate->setDate(SetPickerToFirstVoucherDate(ui->dtpFromDate));
    ui->dtpToDate->setDate(SetPickerToLastVoucherDate(ui->dtpToDate));
}

void frmServiceTaxReport::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmServiceTaxReport::FillServiceTaxList()
{
    if (!PeriodInOrder(ui->dtpFromDate, ui->dtpToDate))
        return;
    const ServiceTaxQuery query{ui->dtpFromDate->date(), ui->dtpToDate->date(), ui->cboSearch->currentText(),
        ui->txtSearch->text(), ui->cboSearch1->currentText(), ui->txtSearch1->text()};
    try {
        m_build->run<ServiceTaxList>(
            m_build->isLarge(query.from, query.to), [query] { return BuildServiceTaxList(query); },
            [this, query](ServiceTaxList& list) {
                m_rows = std::move(list.rows);
                m_builtFrom = query.from;
                m_builtTo = query.to;
                taxstocklist::setRows(ui->lv1, ServiceTaxColumns(), m_rows);
                ui->txtSubTotal->setText(ServiceTaxTotalText(list.interest));
                ui->txtTax->setText(ServiceTaxTotalText(list.tax));
            });
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmServiceTaxReport::Print()
{
    if (m_rows.isEmpty())
        return;
    m_build->print(
        m_rows.size(),
        [rows = m_rows, from = m_builtFrom, to = m_builtTo] { return ServiceTaxPrint(rows, from, to).write(); },
        [] { printing::showReport(106); }, msg::Tail::TrailingBlank);
}

void frmServiceTaxReport::OpenSelectedCase()
{
    keyedlist::openSelected(ui->lv1);
}
