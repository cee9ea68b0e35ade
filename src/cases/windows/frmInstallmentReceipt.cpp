/*
 * Adapts the shared charges receipt window to installment receipts. When a case is found, the
 * balances are shown and the grid form is read first, and the grid is drawn from that form
 * afterwards. The Fill methods put other versions of the charges grid on view, built from the
 * current case and, where terms are loaded, the date in the window.
 */
#include "cases/windows/frmInstallmentReceipt.h"
#include "ui_frmInstallmentReceipt.h"

#include "data/DbModule.h"
#include "platform/MessageBox.h"
#include "ui/KeyFilter.h"
#include "ui/WindowRegistry.h"
#include "vouchers/windows/VoucherWindowSupport.h"

REGISTER_WINDOW(frmInstallmentReceipt);

using namespace receipts;

frmInstallmentReceipt::frmInstallmentReceipt(QWidget* parent)
    : ChargesReceiptWindow(parent), ui(new Ui::frmInstallmentReceipt)
{
    ui->setupUi(this);
    ChargesControls charges = ChargesControlsOf(ui.get());
    charges.caseBoxOffWhileBuilding = true;
    setUpChargesWindow(ControlsOf(this, ui.get()), charges);
    KeyFilter::install(ui->txtAccountName, FilterQuoteKey);
    watchAccountBox(ui->txtAccountName, AccountBox::Party);
}

frmInstallmentReceipt::~frmInstallmentReceipt() = default;

void frmInstallmentReceipt::showCaseFound(const CaseFound&)
{
    ShowCaseBalances();
    // Kept in a member because the drawing happens later, in afterCaseFound, which gets no
    // arguments.
    m_gridForm = LoadChargesGridForm();
}

void frmInstallmentReceipt::afterCaseFound()
{
    showChargesGrid(m_gridForm);
}

cases::OverdueGrid frmInstallmentReceipt::buildGridRows(cases::OverdueGridForm form)
{
    return BuildChargesGridForCase(form, m_caseId, ui->dtpDate->date());
}

// The party search fills the search list of the hidden frame.
void frmInstallmentReceipt::searchAccounts(AccountBox which)
{
    // Skips text changes made while the search is not armed or the window is filling its own
    // boxes.
    if (which != AccountBox::Party || !m_searchArmed || m_filling)
        return;
    try {
        const auto accounts = SearchReceiptAccounts(AccountBox::Party, ui->txtAccountName->text());
        // Cleared only after the search has succeeded, so an error leaves the earlier rows in
        // place.
        ui->lvwTemp->clear();
        for (const auto& [id, name] : accounts) {
            auto* item = new QTreeWidgetItem(ui->lvwTemp);
            item->setText(0, name);
            // The account id travels with the row, hidden under the name.
            item->setData(0, Qt::UserRole, id);
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmInstallmentReceipt::FillOverdueChargesGridUnticked()
{
    // Its rows stay unticked and the totals keep what they showed.
    showChargesGrid(cases::OverdueGridForm::CarryForward, false);
}

void frmInstallmentReceipt::FillOverdueChargesGridMonthly()
{
    showChargesGrid(cases::OverdueGridForm::ThirtyDays);
}

void frmInstallmentReceipt::FillChargesGridWithReceipts()
{
    // The setup describes the grid, while the callback loads installments and terms when it is
    // run.
    showFurtherGrid(ChargesGridWithReceiptsSetup(), [this] {
        return BuildChargesGridWithReceipts(
            LoadChargesInstallments(m_caseId), LoadChargesTerms(m_caseId, ui->dtpDate->date()));
    });
}

void frmInstallmentReceipt::FillChargesGridOnArrears()
{
    showFurtherGrid(ChargesGridOnArrearsSetup(), [this] {
        return BuildChargesGridOnArrears(
            LoadChargesInstallments(m_caseId), LoadChargesTerms(m_caseId, ui->dtpDate->date()));
    });
}

ReceiptHistory frmInstallmentReceipt::BuildReceiptHistory()
{
    return buildReceiptHistory(ui->txtBalance);
}
