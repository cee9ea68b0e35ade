#include "reports/accounts/windows/frmAccountStatement.h"
#include "ui_frmAccountStatement.h"

#include "app/WindowRegistry.h"
#include "data/Balances.h"
#include "platform/MessageBox.h"
#include "reports/accounts/AccountSearch.h"
#include "reports/accounts/windows/AccountSearchBox.h"
#include "reports/accounts/windows/DayBookRowsModel.h"
#include "ui/DatePickers.h"
#include "ui/ReportLibrary.h"
#include "ui/WindowKeys.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QKeyEvent>

using namespace accountreports;

REGISTER_WINDOW(frmAccountStatement);

namespace {
const QString kDateOrderMessage = QStringLiteral("Start Date Can not be greater than end Date");
const QString kDateOrderTitle = QStringLiteral("Invalid Date Selection");
} // namespace

frmAccountStatement::frmAccountStatement(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmAccountStatement), m_own(std::make_unique<OwnHandlers>(this))
{
    ui->setupUi(this);
    m_model = new DayBookRowsModel(StatementColumns(), this);
    m_model->attach(ui->lv1);
    m_search = new AccountSearchBox(ui->txtAccountName, ui->txtAccountID, ui->lvwTemp, ui->cmdOK,
        {kStatementGroups, /*focusNameAfterPick=*/false, /*backspaceToName=*/false}, this);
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

frmAccountStatement::~frmAccountStatement()
{
    delete ui;
}

void frmAccountStatement::openWith(const OpenRequest& request)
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

void frmAccountStatement::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmAccountStatement::activated()
{
    const bool back = m_own->isReturn();
    if (back && m_search->hasAccount())
        m_own->run([this] { OK(); });
}

void frmAccountStatement::dateChanged()
{
    if (!m_search->hasAccount())
        return;
    m_model->clear();
    ui->cmdOK->setEnabled(true);
}

void frmAccountStatement::OK()
{
    const QDate from = ui->dtpFromDate->date();
    const QDate to = ui->dtpToDate->date();
    if (to < from) {
        msg::show(kDateOrderMessage, msg::Buttons::Ok, msg::Icon::Critical, kDateOrderTitle);
        FocusDateBox(ui->dtpFromDate);
        return;
    }
    ui->txtTotalDr->clear();
    ui->txtTotalCr->clear();
    ui->txtBalance->clear();
    const qint64 accountId = m_search->accountId();
    try {
        // The picked account's name goes back into the name box; the printout is headed with it.
        m_search->setNameQuietly(GetAccountField(accountId, QStringLiteral("AccountName")).toString());
        Statement statement = BuildStatementList(accountId, from, to);
        m_model->setRows(statement.rows);
        ui->txtTotalDr->setText(statement.totalDr);
        ui->txtTotalCr->setText(statement.totalCr);
        ui->txtBalance->setText(statement.balance);
        m_statement = std::move(statement);
        m_builtFrom = from;
        m_builtTo = to;
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    ui->cmdOK->setEnabled(false);
}

void frmAccountStatement::Print()
{
    if (m_model->isEmpty())
        return;
    try {
        const bool items = msg::askYesNo(kItemDetailsQuestion, kItemDetailsTitle);
        if (AccountStatementPrint(m_statement, ui->txtAccountName->text(), m_builtFrom, m_builtTo, items).write())
            printing::showReport(15);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}
