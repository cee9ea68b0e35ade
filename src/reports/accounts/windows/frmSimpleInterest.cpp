#include "reports/accounts/windows/frmSimpleInterest.h"
#include "ui_frmSimpleInterest.h"

#include "app/Dispatcher.h"
#include "app/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/MessageBox.h"
#include "reports/accounts/windows/TextRowsModel.h"
#include "ui/KeyFilter.h"
#include "ui/ShowReport.h"
#include "vouchers/NumberText.h"

REGISTER_WINDOW(frmSimpleInterest);

namespace {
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

frmSimpleInterest::frmSimpleInterest(QWidget* parent) : InterestWindow(parent), ui(new Ui::frmSimpleInterest)
{
    ui->setupUi(this);
    setUpInterestWindow({ui->txtAccountID, ui->txtAccountName, ui->lvwTemp, ui->lv1, ui->cmdOK, ui->cmdPrint,
                            ui->cmdClose, ui->dtpFromDate, ui->dtpToDate},
        new TextRowsModel(columns(), this), vouchers::AccountList::OutsideStock);
    KeyFilter::install(ui->txtGraceDays, FilterNumericKey);
    KeyFilter::install(ui->txtInterestRate, FilterNumericKey);
    connect(ui->txtGraceDays, &QLineEdit::textChanged, this, [this] { inputChanged(); });
    connect(ui->txtInterestRate, &QLineEdit::textChanged, this, [this] { inputChanged(); });
    connect(ui->cboPeriod, &QComboBox::activated, this, [this] { inputChanged(); });
    connect(ui->cboYearDays, &QComboBox::activated, this, [this] { inputChanged(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { PrintClicked(); });
}

frmSimpleInterest::~frmSimpleInterest() = default;

void frmSimpleInterest::openWith(const OpenRequest& request)
{
    InterestWindow::openWith(request);
    ui->cboPeriod->setCurrentIndex(0);
    ui->cboYearDays->setCurrentIndex(0);
    ui->cmdOK->setEnabled(false);
    ui->cmdPrint->setEnabled(false);
}

void frmSimpleInterest::OKClicked()
{
    double yearDays = 0;
    try {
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
    interest::SimpleInterestResult result;
    try {
        result = interest::CalculateSimpleInterest(in);
    } catch (const interest::InvalidInput& e) {
        clearResult();
        msg::show(e.text(), msg::Buttons::Ok, msg::Icon::Critical);
        return;
    } catch (const std::exception& e) {
        clearResult();
        msg::standardError(e);
        return;
    }
    // The model reads the rows of the result it is given.
    m_model->clear();
    m_result = std::move(result);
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
    ui->cmdOK->setEnabled(false);
}

void frmSimpleInterest::clearResult()
{
    m_model->clear();
    m_result = {};
    for (QLineEdit* box : {ui->txtTotalDr, ui->txtTotalCr, ui->txtIntDr, ui->txtIntCr, ui->txtNetInterest})
        box->clear();
    ui->cmdOK->setEnabled(true);
}

void frmSimpleInterest::PrintClicked()
{
    // The list shows the last result; an emptied list prints nothing.
    if (m_model->rowCount() == 0)
        return;
    try {
        const printing::PrintJob job = interest::SimpleInterestPrintJob(
            ui->txtAccountName->text(), ui->dtpFromDate->date(), ui->dtpToDate->date(), m_result);
        if (job.write())
            printing::showReport(48);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmSimpleInterest::drillDown(int row)
{
    if (m_model->rowCount() == 0 || row < 0)
        return;
    const qint64 voucherId = m_model->text(row, 2).toLongLong();
    if (voucherId == 0)
        return; // the opening row
    OpenVoucherForModify(voucherId);
}
