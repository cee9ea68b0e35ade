#include "reports/accounts/windows/frmDayBookTotal.h"
#include "ui_frmDayBookTotal.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/DayBook.h"
#include "reports/accounts/windows/DayBookRowsModel.h"
#include "ui/BackgroundBuild.h"
#include "ui/DatePickers.h"
#include "ui/PeriodCheck.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QKeyEvent>
#include <QTimer>

using namespace accountreports;

REGISTER_WINDOW(frmDayBookTotal);

frmDayBookTotal::frmDayBookTotal(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmDayBookTotal), m_own(std::make_unique<OwnHandlers>(this)),
      m_build(new BackgroundBuild(this))
{
    ui->setupUi(this);
    m_build->setControls({ui->dtpFromDate, ui->dtpToDate, ui->cmdOK, ui->cmdPrint, ui->cmdSearch, ui->cboSearch,
        ui->txtSearch, ui->cboSearch2, ui->txtSearch2, ui->lv1});
    m_build->setStepRunner([this](const std::function<void()>& step) { m_own->run(step); });
    m_model = new DayBookRowsModel(DayBookColumns(), this);
    m_model->attach(ui->lv1);
    ui->cboSearch->addItems(DayBookSearchFields());
    ui->cboSearch2->addItems(DayBookOperators());

    connect(ui->cmdOK, &QPushButton::clicked, this, [this] {
        if (!PeriodInOrder(ui->dtpFromDate, ui->dtpToDate))
            return;
        // Greyed only while a build runs (the background build greys it): new
        // dates are run with OK again.
        m_follows = true;
        m_own->run([this] { BuildDayBook(); });
    });
    connect(ui->cmdSearch, &QPushButton::clicked, this, [this] {
        if (PeriodInOrder(ui->dtpFromDate, ui->dtpToDate))
            m_own->run([this] { BuildDayBook(); });
    });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { m_own->run([this] { Print(); }); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(ui->lv1, &QTableView::doubleClicked, this, [this] { OpenSelectedVoucher(ui->lv1, m_model); });
    KeyPreview::install(this, ui->cmdClose, [this](QKeyEvent* key) { return ListKeyOpensVoucher(key, ui->lv1, m_model); });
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
    // After the first build the list follows the books whenever the user
    // comes back: rebuilt once the window is in front, and only when
    // something it shows has changed.
    const bool back = m_own->isReturn();
    // A printout still running shows the list as it is: no rebuild under it.
    if (!back || !m_follows || m_build->isPrinting() || !booksChanged())
        return;
    QTimer::singleShot(0, this, [this] {
        if (!m_build->isPrinting() && booksChanged())
            m_own->run([this] { BuildDayBook(); });
    });
}

void frmDayBookTotal::booksWritten()
{
    // A voucher saved or deleted in another window shows here at once, the
    // window in front or not.
    if (!m_follows || !isVisible() || m_build->isBuilding() || m_build->isPrinting())
        return;
    try {
        if (!booksChanged())
            return;
    } catch (const std::exception&) {
        return; // looked at again when the user comes back
    }
    m_own->run([this] { BuildDayBook(); });
}

frmDayBookTotal::Inputs frmDayBookTotal::currentInputs() const
{
    return {ui->dtpFromDate->date(), ui->dtpToDate->date(), ui->cboSearch->currentText(), ui->txtSearch->text(),
        ui->cboSearch2->currentIndex(), ui->txtSearch2->text()};
}

bool frmDayBookTotal::booksChanged() const
{
    return m_stamp.changed(db::CompanyDatabase, currentInputs());
}

void frmDayBookTotal::BuildDayBook()
{
    ++m_builds;
    const Inputs inputs = currentInputs();
    DayBookSearch search;
    search.from = inputs.from;
    search.to = inputs.to;
    search.field = inputs.field;
    search.text = inputs.text;
    search.op = inputs.op;
    search.amount = inputs.amount;
    try {
        m_stamp.started(db::CompanyDatabase, inputs);
        auto filled = std::make_shared<bool>(false);
        // The build takes its own moment of the books (over lanes on a
        // large file).
        m_build->runInItsMoment<LineList>(
            m_build->isLarge(search.from, search.to), [search] { return accountreports::BuildDayBook(search); },
            [this, search, filled](LineList& list) {
                m_model->setLines(std::move(list.rows));
                ui->txtTotalDr->setText(GroupedTotal(list.debit));
                ui->txtTotalCr->setText(GroupedTotal(list.credit));
                m_builtFrom = search.from;
                m_builtTo = search.to;
                *filled = true;
            },
            [this, filled] {
                // A failed build is tried again at the next return.
                if (!*filled)
                    m_stamp.forget();
            });
    } catch (const std::exception& e) {
        m_stamp.forget();
        msg::standardError(e);
    }
}

void frmDayBookTotal::Print()
{
    if (m_model->isEmpty())
        return;
    m_build->print(
        m_model->lines().size(),
        [rows = m_model->lines(), from = m_builtFrom, to = m_builtTo, totalDr = ui->txtTotalDr->text(),
            totalCr = ui->txtTotalCr->text()] { return DayBookPrint(rows, from, to, totalDr, totalCr).write(); },
        [] { printing::showReport(9); }, msg::Tail::Standard);
}
