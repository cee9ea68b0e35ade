#include "reports/accounts/windows/frmCashBook.h"
#include "ui_frmCashBook.h"

#include "app/WindowRegistry.h"
#include "data/Balances.h"
#include "platform/MessageBox.h"
#include "reports/accounts/AccountSearch.h"
#include "reports/accounts/CashBook.h"
#include "reports/accounts/windows/AccountSearchBox.h"
#include "reports/accounts/windows/DayBookRowsModel.h"
#include "ui/DatePickers.h"
#include "ui/ReportLibrary.h"
#include "ui/WindowKeys.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QKeyEvent>

using namespace accountreports;

REGISTER_WINDOW(frmCashBook);

frmCashBook::frmCashBook(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmCashBook), m_own(std::make_unique<OwnHandlers>(this))
{
    ui->setupUi(this);
    m_model = new DayBookRowsModel(CashBookColumns(), this);
    m_model->attach(ui->lv1);
    m_search = new AccountSearchBox(ui->txtAccountName, ui->txtAccountID, ui->lvwTemp, ui->cmdOK,
        {kCashBankGroups, /*focusNameAfterPick=*/true, /*backspaceToName=*/true}, this);
    connect(m_search, &AccountSearchBox::nameChanged, this, [this] { m_model->clear(); });

    connect(ui->dtpFromDate, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    connect(ui->dtpToDate, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { m_own->run([this] { OK(); }); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { m_own->run([this] { Print(); }); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(ui->lv1, &QTableView::doubleClicked, this, [this] { OpenSelectedVoucher(ui->lv1, m_model); });
    KeyPreview::install(this, nullptr, [this](QKeyEvent* key) {
        bool used = false;
        m_own->run([&] { used = m_search->handleKey(key); });
        return used || ListKeyOpensVoucher(key, ui->lv1, m_model);
    });
    voucherwindows::OnActivation(this, [this] { activated(); });
}

frmCashBook::~frmCashBook()
{
    delete ui;
}

void frmCashBook::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    {
        const QSignalBlocker from(ui->dtpFromDate);
        const QSignalBlocker to(ui->dtpToDate);
        ui->dtpFromDate->setDate(SetPickerToFirstVoucherDate(ui->dtpFromDate));
        ui->dtpToDate->setDate(SetPickerToLastVoucherDate(ui->dtpToDate));
    }
    ui->cmdOK->setEnabled(false);
}

void frmCashBook::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmCashBook::activated()
{
    const bool back = m_own->isReturn();
    if (back && m_search->hasAccount())
        m_own->run([this] { OK(); });
}

void frmCashBook::dateChanged()
{
    if (!m_search->hasAccount())
        return;
    m_model->clear();
    ui->cmdOK->setEnabled(true);
}

void frmCashBook::OK()
{
    const QDate from = ui->dtpFromDate->date();
    const QDate to = ui->dtpToDate->date();
    const qint64 accountId = m_search->accountId();
    try {
        // The book is of the account picked last; its name goes back into the name box.
        const QString name = GetAccountField(accountId, QStringLiteral("AccountName")).toString();
        CashBook book = BuildCashBook(accountId, from, to);
        m_search->setNameQuietly(name);
        m_model->setRows(std::move(book.rows));
        ui->txtOpBal->setText(book.opBal);
        ui->lblDC->setText(book.dc);
        ui->txtTotalReceipt->setText(book.totalReceipt);
        ui->txtTotalPayment->setText(book.totalPayment);
        ui->txtBalance->setText(book.balance);
        m_builtName = name;
        m_builtOpBal = book.opBal;
        m_builtDC = book.dc;
        m_builtFrom = from;
        m_builtTo = to;
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    ui->cmdOK->setEnabled(false);
}

void frmCashBook::Print()
{
    if (m_model->isEmpty())
        return;
    try {
        if (CashBookPrint(m_model->rows(), m_builtOpBal, m_builtDC, m_builtName, m_builtFrom, m_builtTo).write())
            printing::showReport(47);
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}
