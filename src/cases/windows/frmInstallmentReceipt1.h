#pragma once
// The first installment receipt window: a receipt taken against a case with
// the payment mode and the party chosen in typed search boxes over one pick
// list, the installments paid ticked by hand, the overdue part typed, and the
// vehicle of the case in the header. It writes no hire-charge columns of its
// own (the engine posts the 'HP Charges' voucher in the receipt-based
// variant), allocates over the ticked installments only and prints the wider
// receipt row.

#include "cases/windows/ReceiptWindow.h"

#include <memory>

namespace Ui {
class frmInstallmentReceipt1;
}

class frmInstallmentReceipt1 : public ReceiptWindow {
    Q_OBJECT
public:
    explicit frmInstallmentReceipt1(QWidget* parent = nullptr);
    ~frmInstallmentReceipt1() override;


    void SearchAccounts(receipts::AccountBox box);
    void PickAccount();
    // The case's running statement in the installment list; nothing in the
    // window runs it.
    receipts::ReceiptHistory BuildReceiptHistory();

    qint64 paymentAccountId() const override { return m_accountId1; }

protected:
    QString paymentAccountName() const override;
    void showStoredReceipt(const receipts::StoredReceipt& r) override;
    QList<receipts::InstallmentLine> storedLines(const receipts::StoredReceipt& r) const override;
    void showCaseFound(const receipts::CaseFound& found) override;
    void searchAccounts(receipts::AccountBox which) override { SearchAccounts(which); }
    std::optional<bool> ownKey(QWidget* control, QKeyEvent* key) override;
    bool enterMovesOn() const override;
    void completePrint(receipts::ReceiptPrint& print) const override;
    void afterDelete() override;
    void clearOwnValues() override { m_accountId1 = 0; }

private:
    QLineEdit* nameBox(receipts::AccountBox box) const;

    std::unique_ptr<Ui::frmInstallmentReceipt1> ui;
    receipts::AccountBox m_pickListOwner = receipts::AccountBox::Party;
    qint64 m_accountId1 = 0; // the payment mode's account
};
