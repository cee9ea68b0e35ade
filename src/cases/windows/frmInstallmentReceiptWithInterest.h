#pragma once
// The installment receipt window: money received from a hirer booked against
// a hire-purchase case, with the installments' hire charges.
//
// Opened for a new receipt (Transaction > Installment Receipt, F6), or by the
// voucher dispatcher on a stored 'Installment Receipt' (an 'HP Charges'
// voucher opens as its receipt). A stored receipt is shown for looking at,
// printing and deleting only: Save is disabled before the load starts.
//
// Keys: Enter moves to the next control while no overdue-charge grid is
// shown, and marks the entry as begun (Close then asks "Do you want to
// Cancel Transaction?"). Enter or Tab in the case number looks the case up,
// F4 there opens the case search; Enter in the payment mode shows the
// receipt-amount box, Enter there splits the amount and allocates the
// installment part; Enter in the installment amount allocates it again over
// all installments, a tick in the list over the ticked ones. F2 in the party
// name moves to the narration, in the narration to Save, on Save saves; F3 in
// the party name opens the account master; F4 in the narration opens the
// narration pick list.
//
// Its own: the case lookup lists the installments or builds the overdue grid
// as the options choose, the list carries the hire charges, the hidden work
// boxes show the work values, and asked again for a stored receipt it shows
// that one.

#include "cases/windows/ReceiptWindow.h"

#include <memory>

namespace Ui {
class frmInstallmentReceiptWithInterest;
}

class frmInstallmentReceiptWithInterest : public ChargesReceiptWindow {
    Q_OBJECT
public:
    explicit frmInstallmentReceiptWithInterest(QWidget* parent = nullptr);
    ~frmInstallmentReceiptWithInterest() override;

    // Asked again for a stored receipt: shows that receipt (view-only).
    void reopenWith(const OpenRequest& request) override;


    void ClearReceiptEntry() { ClearReceiptWindow(); }
    RudoDura* overdueGrid() const { return grid(); }
    bool entryBegun() const { return entryInProgress(); }

protected:
    cases::OverdueGrid buildGridRows(cases::OverdueGridForm form) override;
    void showCaseFound(const receipts::CaseFound& found) override;
    void afterCaseFound() override;
    void showStoredReceipt(const receipts::StoredReceipt& r) override;

private:
    std::unique_ptr<Ui::frmInstallmentReceiptWithInterest> ui;
    cases::OverdueGridChoice m_gridChoice = cases::OverdueGridChoice::InstallmentList;
};
