#include "reports/accounts/windows/frmDayBookTotal.h"
#include "ui_frmDayBookTotal.h"

#include "app/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/DayBook.h"
#include "reports/accounts/windows/DayBookRowsModel.h"
#include "ui/DatePickers.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QKeyEvent>

using namespace accountreports;

REGISTER_WINDOW(frmDayBookTotal);

frmDayBookTotal::frmDayBookTotal(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmDayBookTotal), m_own(std::make_unique<OwnHandlers>(this))
{
    ui->setupUi(this);
    m_model = new DayBookRowsModel(DayBookColumns(), this);
    m_model->attach(ui->lv1);
    ui->cboSearch->addItems(DayBookSearchFields());
    ui->cboSearch2->addItems(DayBookOperators());

    connect(ui->cmdOK, &QPushButton::clicked, this, [this] {
        m_own->run([this] { BuildDayBook(); });
        ui->cmdOK->setEnabled(false);
    });
    connect(ui->cmdSearch, &QPushButton::clicked, this, [this] { m_own->run([this] { BuildDayBook(); }); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { m_own->run([this] { Print(); }); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(ui->lv1, &QTableView::doubleClicked, this, [this] { OpenSelectedVoucher(ui->lv1, m_model); });
    KeyPreview::install(this, nullptr, [this](QKeyEvent* key) { return ListKeyOpensVoucher(key, ui->lv1, m_model); });
    voucherwindows::OnActivation(this, [this] { activated(); });
}

frmDayBookTotal::~frmDayBookTotal()
{
    delete ui;
}

void frmDayBookTotal::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    ui->dtpFromDate->setDate(SetPickerToLastVoucherDate(ui->dtpFromDate));
    ui->dtpToDate->setDate(SetPickerToLastVoucherDate(ui->dtpToDate));
    ui->cboSearch->setCurrentIndex(0);
    ui->cboSearch2->setCurrentIndex(0);
}

void frmDayBookTotal::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmDayBookTotal::activated()
{
    // After the first build the list follows the books whenever the user comes back.
    const bool back = m_own->isReturn();
    if (back && !ui->cmdOK->isEnabled())
        m_own->run([this] { BuildDayBook(); });
}

void frmDayBookTotal::BuildDayBook()
{
    try {
        DayBookSearch search;
        search.from = ui->dtpFromDate->date();
        search.to = ui->dtpToDate->date();
        search.field = ui->cboSearch->currentText();
        search.text = ui->txtSearch->text();
        search.op = ui->cboSearch2->currentIndex();
        search.amount = ui->txtSearch2->text();
        LineList list = accountreports::BuildDayBook(search);
        m_model->setRows(std::move(list.rows));
        ui->txtTotalDr->setText(GroupedTotal(list.debit));
        ui->txtTotalCr->setText(GroupedTotal(list.credit));
        m_builtFrom = search.from;
        m_builtTo = search.to;
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmDayBookTotal::Print()
{
    if (m_model->isEmpty())
        return;
    try {
        const printing::PrintJob job = DayBookPrint(m_model->rows(), m_builtFrom, m_builtTo, ui->txtTotalDr->text(),
            ui->txtTotalCr->text());
        if (job.write())
            printing::showReport(9);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}
