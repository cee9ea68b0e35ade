/*
 * Runs the two interest calculators, cumulative and on balance, as one window class whose Kind
 * picks the form, the columns and the calculation. The constructor gathers the controls of the
 * chosen form into one set for InterestWindow. OKClicked reads the inputs, calculates into local
 * values and fills the table and boxes once that has succeeded; an error empties them instead.
 */
#include "reports/accounts/windows/InterestCalculatorWindow.h"
#include "ui_frmIntrestCalculation.h"
#include "ui_frmIntrestCalculationOnBalance.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/InterestCalculations.h"
#include "reports/accounts/windows/TextRowsModel.h"
#include "ui/KeyFilter.h"

#include <QLabel>
#include "data/DbModule.h"
#include "vouchers/NumberText.h"

REGISTER_WINDOW(frmIntrestCalculation);
REGISTER_WINDOW(frmIntrestCalculationOnBalance);

namespace {

// Twips to pixels at the usual 96 dots an inch.
int px(int twips)
{
    // Multiplied first, because 96 / 1440 is 0 in whole numbers. 2500 twips give 240000 / 1440 =
    // 166 pixels, the remainder dropped.
    return twips * 96 / 1440;
}

// The order here must match the cells OKClicked puts into each row: six for the cumulative kind,
// five for the other.
QList<TextRowsModel::Column> columns(InterestCalculatorWindow::Kind kind)
{
    const Qt::Alignment l = Qt::AlignLeft;
    const Qt::Alignment r = Qt::AlignRight;
    const Qt::Alignment m = Qt::AlignHCenter;
    if (kind == InterestCalculatorWindow::Kind::Cumulative)
        return {{QStringLiteral("Balance"), l, px(2500)}, {QStringLiteral("From"), m, px(2500)},
            {QStringLiteral("To"), m, px(2500)}, {QStringLiteral("Days"), m, px(2500)},
            {QStringLiteral("Interest"), r, px(2000)}, {QStringLiteral("Net Amount"), r, px(2500)}};
    return {{QStringLiteral("Date"), l, px(3000)}, {QStringLiteral("Balance"), r, px(3000)},
        {QStringLiteral("Days"), m, px(2700)}, {QStringLiteral("Int. Receivable"), r, px(3000)},
        {QStringLiteral("Int. Payble"), r, px(3000)}};
}

} // namespace

InterestCalculatorWindow::InterestCalculatorWindow(Kind kind, QWidget* parent) : InterestWindow(parent), m_kind(kind)
{
    Controls controls;
    // The two form types have no common base but use the same control names, so a generic lambda
    // serves both.
    auto take = [&](auto* ui) {
        ui->setupUi(this);
        controls = {ui->txtAccountID, ui->txtAccountName, ui->lvwTemp, ui->lv1, ui->cmdOK, nullptr, ui->cmdClose,
            ui->dtpFromDate, ui->dtpToDate};
        m_rate = ui->txtIntrestRate;
        m_receivable = ui->txtIntrestReceivable;
        m_payable = ui->txtIntrestPayble;
        m_opening = ui->txtOpBal;
        m_openingSide = ui->lblDC;
        ui->txtOpBal->setFocusPolicy(Qt::NoFocus);
    };
    if (kind == Kind::Cumulative) {
        auto* ui = new Ui::frmIntrestCalculation;
        take(ui);
        // This form alone has a period box; elsewhere m_period is tested for null before use.
        m_period = ui->cboPeriod;
        m_ui = ui;
    } else {
        auto* ui = new Ui::frmIntrestCalculationOnBalance;
        take(ui);
        m_ui = ui;
    }
    setUpInterestWindow(controls, new TextRowsModel(columns(kind), this), vouchers::AccountList::All);
    KeyFilter::install(m_rate, FilterNumericKey);
    connect(m_rate, &QLineEdit::textChanged, this, [this] { inputChanged(); });
    // activated is sent for a choice by the user, not for setCurrentIndex, so openWith can reset
    // the period without counting as input.
    if (m_period)
        connect(m_period, &QComboBox::activated, this, [this] { inputChanged(); });
}

// The cast must name the type the constructor created, which m_kind records. The widgets are not
// deleted here; they belong to the window.
InterestCalculatorWindow::~InterestCalculatorWindow()
{
    if (m_kind == Kind::Cumulative)
        delete static_cast<Ui::frmIntrestCalculation*>(m_ui);
    else
        delete static_cast<Ui::frmIntrestCalculationOnBalance*>(m_ui);
}

void InterestCalculatorWindow::openWith(const OpenRequest& request)
{
    InterestWindow::openWith(request);
    if (m_period)
        m_period->setCurrentIndex(0);
    // Set last, so that OK starts disabled whatever the steps before did to it.
    c.cmdOK->setEnabled(false);
}

void InterestCalculatorWindow::OKClicked()
{
    // The old totals go before calculating; the old rows stay until new ones replace them or an
    // error clears them.
    m_payable->clear();
    m_receivable->clear();
    m_opening->clear();
    m_openingSide->clear();
    interest::BalanceInterestInput in;
    in.accountId = accountId();
    in.fromDate = c.dtpFromDate->date();
    in.toDate = c.dtpToDate->date();
    in.ratePercent = vouchers::NumericValue(m_rate->text());
    if (m_period)
        in.period = m_period->currentText();
    // Results are collected in locals, so an exception halfway cannot leave a half-filled window.
    QList<QStringList> rows;
    QString receivable;
    QString payable;
    QString opening;
    QString openingSide;
    try {
        if (m_kind == Kind::Cumulative) {
            const auto r = interest::CalculateCumulativeInterest(in);
            rows.reserve(r.rows.size());
            for (const interest::CumulativeRow& row : r.rows)
                rows << QStringList{row.balance, row.from, row.to, row.days, row.interest, row.netAmount};
            receivable = r.receivable;
            payable = r.payable;
            opening = r.openingBalance;
            openingSide = r.openingSide;
        } else {
            const auto r = interest::CalculateInterestOnBalance(in);
            rows.reserve(r.rows.size());
            for (const interest::OnBalanceRow& row : r.rows)
                rows << QStringList{row.date, row.balance, row.days, row.receivable, row.payable};
            receivable = r.receivable;
            payable = r.payable;
            opening = r.openingBalance;
            openingSide = r.openingSide;
        }
    } catch (const interest::InvalidInput& e) {
        // Rejected input shows its own text in a plain box, other errors the standard one. Both
        // clear first, which also enables OK for another try.
        clearResult();
        msg::show(e.text(), msg::Buttons::Ok, msg::Icon::Critical);
        return;
    } catch (const std::exception& e) {
        clearResult();
        msg::standardError(e);
        return;
    }
    m_model->setRows(std::move(rows));
    m_receivable->setText(receivable);
    m_payable->setText(payable);
    m_opening->setText(opening);
    m_openingSide->setText(openingSide);
    // The result now matches the inputs; clearResult enables OK again.
    c.cmdOK->setEnabled(false);
}

void InterestCalculatorWindow::clearResult()
{
    m_model->clear();
    m_receivable->clear();
    m_payable->clear();
    m_opening->clear();
    m_openingSide->clear();
    c.cmdOK->setEnabled(true);
}
