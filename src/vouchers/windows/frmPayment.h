#pragma once
// The voucher window: enters new payment, receipt, journal, contra,
// debit-note and credit-note vouchers. Its header caption ("PAYMENT",
// "RECEIPT", "JOURNAL", "CONTRA", "DEBIT NOTE", "CREDIT NOTE") names the
// type; the menu items open it with the caption in OpenRequest::header, and
// while it is open only relabel it (what was entered stays and the next save
// takes the new type).
//
// Whenever the window becomes active the side box takes the type's side
// ("C" for receipts and credit notes, else "D"). The number box proposes the
// number of the type's numbering scheme when it is entered and refuses a
// number already used under "Manual"; under "Not Required" it is greyed when
// the date box is entered. Save refuses a voucher whose debits and credits
// differ, posts it in one transaction with the signed-in session, reports
// "<type> Transaction Saved" and empties the window for the next voucher; a
// failed save keeps the window as it was.

#include "vouchers/windows/DoubleEntryWindow.h"

namespace Ui {
class frmPayment;
}

class frmPayment : public DoubleEntryWindow {
    Q_OBJECT
public:
    explicit frmPayment(QWidget* parent = nullptr);
    ~frmPayment() override;

    void openWith(const OpenRequest& request) override;
    void reopenWith(const OpenRequest& request) override;

    Ui::frmPayment* form() const { return ui; }

    void SaveClicked();

protected:
    void numberBoxEntered() override;
    void numberBoxLeft() override;
    void dateBoxEntered() override;

private:
    void activated();
    // The type's numbering column and TransactionType; empty for another header.
    QString numberingColumn() const;
    QString transactionType() const;

    Ui::frmPayment* ui;
};
