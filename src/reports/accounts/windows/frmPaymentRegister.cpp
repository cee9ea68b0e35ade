/*
 * Lists the vouchers of a period under a title, with debit and credit totals, and prints them. The
 * header text is more than a caption: it is passed to BuildVoucherRegister along with the dates
 * and the search text. OK and typing in the search box both go through QueryVoucherRegister to
 * listVouchers, which remembers the request in m_listed and starts the build. When the books have
 * changed on a return to the window, the remembered request is run again, whatever the boxes say
 * by then.
 */
#include "reports/accounts/windows/frmPaymentRegister.h"
#include "ui_frmPaymentRegister.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/VoucherRegister.h"
#include "reports/accounts/windows/DayBookRowsModel.h"
#include "ui/BackgroundBuild.h"
#include "ui/DatePickers.h"
#include "ui/PeriodCheck.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QKeyEvent>

using namespace accountreports;

REGISTER_WINDOW(frmPaymentRegister);

frmPaymentRegister::frmPaymentRegister(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmPaymentRegister), m_own(std::make_unique<OwnHandlers>(this)),
      m_build(new BackgroundBuild(this))
{
    ui->setupUi(this);
    m_build->setControls({ui->dtpFromDate, ui->dtpToDate, ui->cmdOK, ui->cmdRefresh, ui->cmdPrint, ui->lv1});
    m_build->setStepRunner([this](const std::function<void()>& step) { m_own->run(step); });
    m_build->setErrorTail(msg::Tail::TrailingBlank);
    m_model = new DayBookRowsModel(VoucherRegisterColumns(), this);
    m_model->attach(ui->lv1);

    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { m_own->run([this] { QueryVoucherRegister(); }); });
    // Each change of the search text lists again, without OK.
    connect(ui->txtSearch, &QLineEdit::textChanged, this, [this] { m_own->run([this] { QueryVoucherRegister(); }); });
    // Clearing the text is enough, as the change signal of the box then starts the listing.
    connect(ui->cmdRefresh, &QPushButton::clicked, this, [this] { ui->txtSearch->clear(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { m_own->run([this] { Print(); }); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(ui->lv1, &QTableView::doubleClicked, this, [this] { OpenSelectedVoucher(ui->lv1, m_model); });
    KeyPreview::install(this, nullptr, [this](QKeyEvent* key) { return ListKeyOpensVoucher(key, ui->lv1, m_model); });
    // A voucher changed or deleted through the drill-down (or saved
    // elsewhere) shows when the user comes back: the same listing again.
    m_stampListing = voucherwindows::RelistWhenBooksChange(
        this, [this] { return !m_build->isBuilding(); },
        [this] {
            // Nothing is listed on return before a first listing or after setTitle has reset it.
            // The listing is copied because listVouchers takes references and overwrites m_listed
            // itself.
            if (m_listed)
                m_own->run([this, l = *m_listed] { listVouchers(l.title, l.from, l.to, l.search); });
        });
}

frmPaymentRegister::~frmPaymentRegister()
{
    delete ui;
}

void frmPaymentRegister::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    if (!request.header.isEmpty())
        setHeaderText(ui->lblHeader, request.header);
    ui->dtpFromDate->setDate(SetPickerToFirstVoucherDate(ui->dtpFromDate));
    ui->dtpToDate->setDate(SetPickerToLastVoucherDate(ui->dtpToDate));
}

void frmPaymentRegister::reopenWith(const OpenRequest& request)
{
    // The same title again keeps the list and the dates; only a different one starts afresh.
    if (request.header.isEmpty() || request.header == ui->lblHeader->text())
        return;
    setTitle(request.header);
}

void frmPaymentRegister::setTitle(const QString& title)
{
    // No header over another type's lines.
    m_build->drop();
    // Without this the next return to the window could list the old title's vouchers again.
    m_listed.reset();
    setHeaderText(ui->lblHeader, title);
    m_model->clear();
    ui->txtTotalDr->clear();
    ui->txtTotalCr->clear();
}

void frmPaymentRegister::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmPaymentRegister::QueryVoucherRegister()
{
    if (!PeriodInOrder(ui->dtpFromDate, ui->dtpToDate))
        return;
    listVouchers(ui->lblHeader->text(), ui->dtpFromDate->date(), ui->dtpToDate->date(), ui->txtSearch->text());
}

void frmPaymentRegister::listVouchers(const QString& title, const QDate& from, const QDate& to, const QString& search)
{
    try {
        // Remembered before the build, so even a listing that fails can be tried again on return.
        m_listed = Listing{title, from, to, search};
        m_stampListing();
        m_build->run<LineList>(
            m_build->isLarge(from, to), [title, from, to, search] { return BuildVoucherRegister(title, from, to, search); },
            [this, title, from, to](LineList& list) {
                m_model->setLines(std::move(list.rows));
                ui->txtTotalDr->setText(GroupedTotal(list.debit));
                ui->txtTotalCr->setText(GroupedTotal(list.credit));
                // Set only when the lines arrive, unlike m_listed, which already names the new
                // request while the old lines are still on show. Print therefore puts the right
                // title and period over the lines.
                m_builtTitle = title;
                m_builtFrom = from;
                m_builtTo = to;
            });
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}

void frmPaymentRegister::Print()
{
    if (m_model->isEmpty())
        return;
    // The number of lines goes along as the size of the job, and the lambda holds its own rows,
    // title and dates, so later changes in the window do not reach the printout.
    m_build->print(
        m_model->lines().size(),
        [rows = m_model->lines(), title = m_builtTitle, from = m_builtFrom, to = m_builtTo] {
            return VoucherRegisterPrint(rows, title, from, to).write();
        },
        [] { printing::showReport(12); });
}
