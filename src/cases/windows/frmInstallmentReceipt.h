#pragma once
// The second installment receipt window: the case lookup always goes on to
// the overdue-charges grid (from which expense vouchers are raised), the
// installment list is filled when the grid is left, the amount received is
// split and allocated over all installments, and the payment mode is chosen
// in a combo of the cash and bank accounts. It writes no hire-charge columns
// of its own (the engine posts the 'HP Charges' voucher in the receipt-based
// variant), prints the receipt row of the live receipt window, and carries
// the unticked and monthly forms of the grid, two further grids and the
// case's running statement, which nothing in the window reaches.

#include "cases/windows/ReceiptWindow.h"

#include <memory>

namespace Ui {
class frmInstallmentReceipt;
}

class frmInstallmentReceipt : public ChargesReceiptWindow {
    Q_OBJECT
public:
    explicit frmInstallmentReceipt(QWidget* parent = nullptr);
    ~frmInstallmentReceipt() override;


    void FillOverdueChargesGridUnticked();
    void FillOverdueChargesGridMonthly();
    void FillChargesGridWithReceipts();
    void FillChargesGridOnArrears();
    receipts::ReceiptHistory BuildReceiptHistory();

    bool entryChanged() const { return entryInProgress(); }
    bool enterAsTab() const { return enterMovesFocus(); }

protected:
    cases::OverdueGrid buildGridRows(cases::OverdueGridForm form) override;
    void showCaseFound(const receipts::CaseFound& found) override;
    void afterCaseFound() override;
    void searchAccounts(receipts::AccountBox which) override;

private:
    std::unique_ptr<Ui::frmInstallmentReceipt> ui;
    cases::OverdueGridForm m_gridForm = cases::OverdueGridForm::ByPeriod;
};
