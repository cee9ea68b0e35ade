#include "reports/accounts/windows/frmDailyCashBook.h"
#include "ui_frmDailyCashBook.h"

#include "app/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/DailyCashBook.h"
#include "reports/accounts/windows/DayBookRowsModel.h"
#include "ui/DatePickers.h"
#include "ui/ReportLibrary.h"
#include "ui/WindowKeys.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QKeyEvent>

using namespace accountreports;

REGISTER_WINDOW(frmDailyCashBook);

frmDailyCashBook::frmDailyCashBook(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmDailyCashBook), m_own(std::make_unique<OwnHandlers>(this))
{
    ui->setupUi(this);
    m_model = new DayBookRowsModel(DailyCashBookColumns(), this);
    m_model->attach(ui->lv1);
    connect(ui->dtpFromDate, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    connect(ui->dtpToDate, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { m_own->run([this] { OK(); }); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { m_own->run([this] { Print(); }); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(ui->lv1, &QTableView::doubleClicked, this, [this] { OpenSelectedVoucher(ui->lv1, m_model); });
    KeyPreview::install(this, nullptr, [this](QKeyEvent* key) { return ListKeyOpensVoucher(key, ui->lv1, m_model); });
    voucherwindows::OnActivation(this, [this] { activated(); });
}

frmDailyCashBook::~frmDailyCashBook()
{
    delete ui;
}

void frmDailyCashBook::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    const QSignalBlocker from(ui->dtpFromDate);
    const QSignalBlocker to(ui->dtpToDate);
    ui->dtpFromDate->setDate(SetPickerToFirstVoucherDate(ui->dtpFromDate));
    ui->dtpToDate->setDate(SetPickerToLastVoucherDate(ui->dtpToDate));
}

void frmDailyCashBook::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

// The account-id box is never written in this window, so neither a return
// to the window nor a change of dates rebuilds or empties the pages.
void frmDailyCashBook::activated()
{
    const bool back = m_own->isReturn();
    if (back && !ui->txtAccountID->text().isEmpty())
        m_own->run([this] { OK(); });
}

void frmDailyCashBook::dateChanged()
{
    if (ui->txtAccountID->text().isEmpty())
        return;
    m_model->clear();
    ui->cmdOK->setEnabled(true);
}

void frmDailyCashBook::OK()
{
    const QDate from = ui->dtpFromDate->date();
    const QDate to = ui->dtpToDate->date();
    try {
        m_model->setRows(BuildDailyCashBook(from, to));
        m_builtFrom = from;
        m_builtTo = to;
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmDailyCashBook::Print()
{
    if (m_model->isEmpty())
        return;
    try {
        if (DailyCashBookPrint(m_model->rows(), m_builtFrom, m_builtTo, ui->chkPrintBillNo->isChecked(),
                ui->chkPrintItemDetails->isChecked())
                .write())
            printing::showReport(93);
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}
