/*
 * Computes the interest on one account's lines and shows it through a model that holds no texts of
 * its own but reads m_result. OK checks the year days, CalculateSimpleInterest copies the inputs
 * and runs the calculation through m_build, and the outcome ends in showResult or clearResult.
 * These two keep the model, m_result, the total boxes and the OK button in step. Because the model
 * reads m_result, it has to be emptied before the result is replaced or moved away.
 */
#include "reports/accounts/windows/frmSimpleInterest.h"
#include "ui_frmSimpleInterest.h"

#include "app/Dispatcher.h"
#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/MessageBox.h"
#include "reports/accounts/windows/TextRowsModel.h"
#include "ui/BackgroundBuild.h"
#include "ui/BackgroundRelease.h"
#include "ui/KeyFilter.h"
#include "ui/ShowReport.h"
#include "vouchers/NumberText.h"

#include <memory>
#include <optional>
#include <utility>

REGISTER_WINDOW(frmSimpleInterest);

namespace {
// The order is a contract with the switch in showResult, which answers by column number, and with
// drillDown, which reads the voucher ID from column 2. That column has width 0, so it carries the
// number without showing it.
QList<TextRowsModel::Column> columns()
{
    const Qt::Alignment l = Qt::AlignLeft;
    const Qt::Alignment r = Qt::AlignRight;
    return {{QStringLiteral("Date"), l, 80}, {QStringLiteral("Type"), l, 110}, {QStringLiteral("Voucher ID"), l, 0},
        {QStringLiteral("Name"), l, 230}, {QStringLiteral("Debit"), r, 100}, {QStringLiteral("Credit"), r, 100},
        {QStringLiteral("Days"), r, 60}, {QStringLiteral("Dr. Interest"), r, 95},
        {QStringLiteral("Cr. Interest"), r, 95}};
}
} // namespace

frmSimpleInterest::frmSimpleInterest(QWidget* parent)
    : InterestWindow(parent), ui(new Ui::frmSimpleInterest), m_build(new BackgroundBuild(this))
{
    ui->setupUi(this);
    // The account, rate, period, year days and grace days are listed along with the dates, so what
    // the calculation was started with stays in the boxes while it runs.
    m_build->setControls({ui->dtpFromDate, ui->dtpToDate, ui->cmdOK, ui->cmdPrint, ui->lv1, ui->txtAccountName,
        ui->txtInterestRate, ui->cboPeriod, ui->cboYearDays, ui->txtGraceDays});
    setUpInterestWindow({ui->txtAccountID, ui->txtAccountName, ui->lvwTemp, ui->lv1, ui->cmdOK, ui->cmdPrint,
                            ui->cmdClose, ui->dtpFromDate, ui->dtpToDate},
        new TextRowsModel(columns(), this), vouchers::AccountList::OutsideStock);
    KeyFilter::install(ui->txtGraceDays, FilterNumericKey);
    KeyFilter::install(ui->txtInterestRate, FilterNumericKey);
    connect(ui->txtGraceDays, &QLineEdit::textChanged, this, [this] { inputChanged(); });
    connect(ui->txtInterestRate, &QLineEdit::textChanged, this, [this] { inputChanged(); });
    // The activated signal comes only from a choice by the user, so the setCurrentIndex calls in
    // openWith do not count as changed input; textChanged above also fires for text set by code.
    connect(ui->cboPeriod, &QComboBox::activated, this, [this] { inputChanged(); });
    connect(ui->cboYearDays, &QComboBox::activated, this, [this] { inputChanged(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { PrintClicked(); });
}

// Defined here, where the Ui class is complete, because the unique_ptr in the header knows it only
// by a forward declaration and could not delete it there.
frmSimpleInterest::~frmSimpleInterest()
{
    // The rows of the last result are freed off the GUI thread.
    m_model->clear();
    releaseInBackground(std::move(m_result));
}

void frmSimpleInterest::openWith(const OpenRequest& request)
{
    InterestWindow::openWith(request);
    ui->cboPeriod->setCurrentIndex(0);
    ui->cboYearDays->setCurrentIndex(0);
    // Done last, after the base class has opened the window and the two choosers are back on their
    // first entries, so the window starts with both buttons off.
    ui->cmdOK->setEnabled(false);
    ui->cmdPrint->setEnabled(false);
}

void frmSimpleInterest::OKClicked()
{
    // A computation still running is as fresh as the one this would start.
    if (m_build->isBuilding())
        return;
    double yearDays = 0;
    try {
        // Called for its check: a text it refuses ends OK with a message before the totals are
        // cleared, and the last result stays.
        yearDays = interest::YearDaysValue(ui->cboYearDays->currentText());
    } catch (const interest::InvalidInput& e) {
        msg::show(e.text(), msg::Buttons::Ok, msg::Icon::Critical);
        return;
    }
    ui->txtTotalDr->clear();
    ui->txtTotalCr->clear();
    CalculateSimpleInterest();
    Q_UNUSED(yearDays);
}

void frmSimpleInterest::CalculateSimpleInterest()
{
    interest::SimpleInterestInput in;
    in.accountId = accountId();
    in.fromDate = ui->dtpFromDate->date();
    in.toDate = ui->dtpToDate->date();
    in.ratePercent = vouchers::NumericValue(ui->txtInterestRate->text());
    in.period = ui->cboPeriod->currentText();
    in.yearDays = vouchers::NumericValue(ui->cboYearDays->currentText());
    in.graceDays = vouchers::NumericValue(ui->txtGraceDays->text());
    // The year of a busy account is computed off the GUI thread. An input the
    // calculation refuses comes back as its message.
    struct Computed {
        interest::SimpleInterestResult result;
        std::optional<QString> refused;
    };
    // Shared by two callbacks that may run after this function has returned, so it cannot be a
    // local bool. The result callback sets it for a refused input too; the last callback then
    // leaves the window alone and clears it only if no outcome arrived.
    auto filled = std::make_shared<bool>(false);
    try {
        m_build->run<Computed>(
            m_build->isLarge(in.fromDate, in.toDate, in.accountId),
            [in] {
                Computed c;
                try {
                    c.result = interest::CalculateSimpleInterest(in);
                } catch (const interest::InvalidInput& e) {
                    // The refusal travels back as text, so the message box is opened by the result
                    // callback and not inside the job. Other exceptions are not caught here and
                    // count as a failed computation.
                    c.refused = e.text();
                }
                return c;
            },
            [this, filled](Computed& c) {
                *filled = true;
                if (c.refused) {
                    clearResult();
                    msg::show(*c.refused, msg::Buttons::Ok, msg::Icon::Critical);
                    return;
                }
                showResult(std::move(c.result));
            },
            [this, filled] {
                // A failed computation empties the list.
                if (!*filled)
                    clearResult();
            });
    } catch (const std::exception& e) {
        clearResult();
        msg::standardError(e);
    }
}

void frmSimpleInterest::showResult(interest::SimpleInterestResult result)
{
    // The model reads the rows of the result it is given.
    m_model->clear();
    releaseInBackground(std::exchange(m_result, std::move(result)));
    // The function is called for a cell's text when it is needed and reads m_result through this,
    // so the rows must stay in place as long as the model has a row count.
    m_model->setRows(int(m_result.rows.size()), [this](int row, int column) -> QString {
        const interest::SimpleInterestRow& r = m_result.rows.at(row);
        switch (column) {
        case 0: return r.date;
        case 1: return r.type;
        case 2: return QString::number(r.voucherId);
        case 3: return r.name;
        case 4: return r.debit;
        case 5: return r.credit;
        case 6: return r.days;
        case 7: return r.drInterest;
        case 8: return r.crInterest;
        default: return {};
        }
    });
    ui->txtTotalDr->setText(m_result.totalDr);
    ui->txtTotalCr->setText(m_result.totalCr);
    ui->txtIntDr->setText(m_result.intDr);
    ui->txtIntCr->setText(m_result.intCr);
    ui->txtNetInterest->setText(m_result.netInterest);
    // The result now matches the inputs, so OK has nothing new to compute; clearResult turns it on
    // again.
    ui->cmdOK->setEnabled(false);
}

void frmSimpleInterest::clearResult()
{
    m_model->clear();
    // Exchanging with an empty result leaves m_result valid and empty while the old rows are freed
    // in the background.
    releaseInBackground(std::exchange(m_result, {}));
    for (QLineEdit* box : {ui->txtTotalDr, ui->txtTotalCr, ui->txtIntDr, ui->txtIntCr, ui->txtNetInterest})
        box->clear();
    ui->cmdOK->setEnabled(true);
}

void frmSimpleInterest::PrintClicked()
{
    // The list shows the last result; an emptied list prints nothing.
    if (m_model->rowCount() == 0)
        return;
    // The name and dates are read from the boxes at the click and the result is copied, so the job
    // touches neither the widgets nor m_result.
    m_build->print(
        m_result.rows.size(),
        [name = ui->txtAccountName->text(), from = ui->dtpFromDate->date(), to = ui->dtpToDate->date(),
            result = m_result] { return interest::SimpleInterestPrintJob(name, from, to, result).write(); },
        [] { printing::showReport(48); });
}

void frmSimpleInterest::drillDown(int row)
{
    if (m_model->rowCount() == 0 || row < 0)
        return;
    // The ID comes back from the model as text: "57" opens voucher 57, while "0" stops at the next
    // check. Text that is no number would also give 0.
    const qint64 voucherId = m_model->text(row, 2).toLongLong();
    if (voucherId == 0)
        return; // the opening row
    OpenVoucherForModify(voucherId);
}
