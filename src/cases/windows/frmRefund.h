#pragma once
// The refund window: the contingency deposit or a rebate of hire charges
// paid back to the hirer of a case, without closing it, as one 'Refund'
// voucher (cases/Refunds.h). Opened for new refunds (Transaction > Refund),
// one after another, or by the voucher dispatcher on a stored refund. Editing
// the case number forgets the case looked up, so Save needs a fresh lookup.

#include "cases/windows/CaseVoucherWindow.h"

#include <memory>

namespace Ui {
class frmRefund;
}

class frmRefund : public CaseVoucherWindow {
    Q_OBJECT
public:
    explicit frmRefund(QWidget* parent = nullptr);
    ~frmRefund() override;

    void openWith(const OpenRequest& request) override;
    void reopenWith(const OpenRequest& request) override;

    Ui::frmRefund* form() const { return ui.get(); }

    // The window's procedures, by their names.
    bool LookUpCase();
    void KindChanged();
    void LoadRefund(qint64 voucherId);
    void ClearRefund();
    void DeleteClicked();

protected:
    bool ownKey(QWidget* control, QKeyEvent* key) override;
    void clearEntry() override { ClearRefund(); }
    void save() override;
    void focusField(int field) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    casevouchers::AccountList listFor(int owner) const;

    std::unique_ptr<Ui::frmRefund> ui;
};
