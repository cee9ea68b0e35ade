#pragma once
// The expense voucher window: penal, cheque-bounce, collection and B.I.A.
// interest charges raised by hand against one installment of a case, as one
// 'Expense Voucher' (vouchers/ExpenseVouchers.h), with the case's figures and
// its statement for judging the charges. Opened for new vouchers
// (Transaction > Expense Voucher), one after another, or by the voucher
// dispatcher on a stored one. Editing the case number forgets the case looked
// up, so Save needs a fresh lookup.

#include "cases/windows/CaseVoucherWindow.h"

#include <memory>

namespace Ui {
class frmExpenseVoucher;
}

class frmExpenseVoucher : public CaseVoucherWindow {
    Q_OBJECT
public:
    explicit frmExpenseVoucher(QWidget* parent = nullptr);
    ~frmExpenseVoucher() override;

    void openWith(const OpenRequest& request) override;
    void reopenWith(const OpenRequest& request) override;

    Ui::frmExpenseVoucher* form() const { return ui.get(); }

    // The window's procedures, by their names.
    bool LookUpCase();
    void LoadExpenseVoucher(qint64 voucherId);
    void ClearExpenseVoucher();
    void FillCaseStatement();
    void ShowInstallmentBalance();
    void DeleteClicked();

protected:
    bool ownKey(QWidget* control, QKeyEvent* key) override;
    void clearEntry() override { ClearExpenseVoucher(); }
    void save() override;
    void focusField(int field) override;

private:
    void fillInstallments(qint64 caseId, qint64 selectId);

    std::unique_ptr<Ui::frmExpenseVoucher> ui;
};
