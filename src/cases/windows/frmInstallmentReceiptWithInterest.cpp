/*
 * Takes an installment receipt together with hire charges, and shows a stored receipt again on
 * request. A case lookup runs showCaseFound, which fills the work boxes and reads the user's grid
 * option, and then afterCaseFound, which uses that option to list the installments or build the
 * overdue grid. The shared receipt behaviour comes from ChargesReceiptWindow.
 */
#include "cases/windows/frmInstallmentReceiptWithInterest.h"
#include "ui_frmInstallmentReceiptWithInterest.h"

#include "ui/WindowRegistry.h"
#include "vouchers/NumberText.h"

REGISTER_WINDOW(frmInstallmentReceiptWithInterest);

using namespace receipts;

frmInstallmentReceiptWithInterest::frmInstallmentReceiptWithInterest(QWidget* parent)
    : ChargesReceiptWindow(parent), ui(new Ui::frmInstallmentReceiptWithInterest)
{
    ui->setupUi(this);
    Controls controls = ControlsOf(this, ui.get());
    controls.overdue = ui->txtOverdueAmt;
    // Has to be set before setUpChargesWindow is given the controls.
    controls.booksHireCharges = true;
    setUpChargesWindow(controls, ChargesControlsOf(ui.get()));
}

frmInstallmentReceiptWithInterest::~frmInstallmentReceiptWithInterest() = default;

void frmInstallmentReceiptWithInterest::reopenWith(const OpenRequest& request)
{
    // Only entry mode 1 carries a stored receipt to show; for other modes the entry on screen is
    // left alone.
    if (request.entryMode != 1)
        return;
    // The window is emptied before the flags and buttons are set, so the stored receipt starts
    // without leftovers of the previous one.
    ClearReceiptWindow();
    m_modify = true;
    m_entryInProgress = false;
    ui->cmdSave->setEnabled(false);
    ui->cmdDelete->setEnabled(true);
    LoadStoredReceipt(request.recordId);
    ShowChequeDetailsByGroup();
}

void frmInstallmentReceiptWithInterest::showStoredReceipt(const StoredReceipt& r)
{
    ChargesReceiptWindow::showStoredReceipt(r);
    ui->txtVoucherID->setText(QString::number(r.voucherId));
    ui->txtTranType->setText(r.transactionType);
    ui->txtAccountID->setText(QString::number(r.accountId));
    ui->txtCaseID->setText(QString::number(r.caseId));
    ui->txtSalesmanID->setText(r.salesmanId);
    ui->txtSalesmanName->setText(r.salesmanName);
    ui->txtVoucherID2->setText(r.hpChargesId);
}

void frmInstallmentReceiptWithInterest::showCaseFound(const CaseFound& found)
{
    ui->txtCaseID->setText(QString::number(found.caseId));
    ui->txtSalesmanName->setText(found.salesmanName);
    ui->txtSalesmanID->setText(vouchers::PlainNumber(found.salesmanId));
    ui->txtAccountID->setText(QString::number(found.accountId));
    ShowCaseBalances();
    // Read anew at each case found, so a changed option takes effect at the next lookup;
    // afterCaseFound depends on it.
    m_gridChoice = cases::LoadOverdueGridChoice();
}

void frmInstallmentReceiptWithInterest::afterCaseFound()
{
    if (m_gridChoice == cases::OverdueGridChoice::InstallmentList)
        FillInstallmentList();
    else
        showChargesGrid(m_gridChoice == cases::OverdueGridChoice::OnArrears ? cases::OverdueGridForm::OnArrears
                                                                             : cases::OverdueGridForm::ByPeriod);
}

cases::OverdueGrid frmInstallmentReceiptWithInterest::buildGridRows(cases::OverdueGridForm form)
{
    return cases::BuildOverdueGridForCase(form, m_caseId, ui->dtpDate->date());
}
