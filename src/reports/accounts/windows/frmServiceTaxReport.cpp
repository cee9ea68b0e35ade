/*
 * Lists service tax lines for a period and two column searches, with an interest and a tax total
 * under the list. The inputs are gathered into one query, a job builds the rows, items and totals
 * from it, and one callback puts them into the window, so list, totals and stored dates come from
 * the same build. Typing in a search box lists nothing by itself; OK does. Print uses the stored
 * rows and dates.
 */
#include "reports/accounts/windows/frmServiceTaxReport.h"
#include "ui_frmServiceTaxReport.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "reports/accounts/windows/TaxStockList.h"
#include "reports/cases/windows/KeyedList.h"
#include "ui/BackgroundBuild.h"
#include "ui/BackgroundRelease.h"
#include "ui/DatePickers.h"
#include "ui/PeriodCheck.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"

#include <QKeyEvent>

#include <utility>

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
    // Indexes count from 0, so the second chooser starts on its second entry and the first on its
    // first.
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
    // A year's list and its rows are freed off the GUI thread.
    releaseItemsInBackground(ui->lv1);
    releaseInBackground(std::move(m_rows));
    // This frees only the struct of widget pointers; the widgets are children of the window and go
    // with it later. The list's items must be released before this line, as ui->lv1 is read
    // through the struct.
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
    // The choosers and search boxes are not among the controls given to setControls, so their text
    // may change during a build. The job works on this copy and reads no widget.
    const ServiceTaxQuery query{ui->dtpFromDate->date(), ui->dtpToDate->date(), ui->cboSearch->currentText(),
        ui->txtSearch->text(), ui->cboSearch1->currentText(), ui->txtSearch1->text()};
    try {
        // The list's items are made on the worker too: a year's list is
        // tens of thousands of lines.
        struct Built {
            ServiceTaxList list;
            taxstocklist::Items items;
        };
        m_build->run<Built>(
            m_build->isLarge(query.from, query.to),
            [query] {
                Built b{BuildServiceTaxList(query), {}};
                b.items = taxstocklist::makeItems(ServiceTaxColumns(), b.list.rows);
                return b;
            },
            [this, query](Built& built) {
                // The callback is the one place where the rows and their dates are replaced. A
                // build that throws never gets here, so the old list, totals and printout still
                // fit together.
                releaseInBackground(std::exchange(m_rows, std::move(built.list.rows)));
                m_builtFrom = query.from;
                m_builtTo = query.to;
                taxstocklist::setItems(ui->lv1, built.items);
                ui->txtSubTotal->setText(ServiceTaxTotalText(built.list.interest));
                ui->txtTax->setText(ServiceTaxTotalText(built.list.tax));
            });
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmServiceTaxReport::Print()
{
    if (m_rows.isEmpty())
        return;
    // Rows and dates are captured by value, so the printout keeps the period of the listing even
    // if the pickers have been changed since.
    m_build->print(
        m_rows.size(),
        [rows = m_rows, from = m_builtFrom, to = m_builtTo] { return ServiceTaxPrint(rows, from, to).write(); },
        [] { printing::showReport(106); }, msg::Tail::TrailingBlank);
}

void frmServiceTaxReport::OpenSelectedCase()
{
    keyedlist::openSelected(ui->lv1);
}
