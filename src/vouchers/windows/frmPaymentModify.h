#pragma once
// The modification window of the six double-entry types: changes or deletes
// a stored payment, receipt, journal, contra, debit-note or credit-note
// voucher. The dispatcher (OpenVoucherForModify) opens it with the voucher's
// id in OpenRequest::recordId and the type's caption followed by " MODIFY" in
// OpenRequest::header; the caption chooses the restricted account lists, the
// voucher keeps its stored type.
//
// A voucher dispatched while the window is open is loaded into it (the
// dispatcher has asked first when an entry is in progress). A voucher dated
// outside the active session opens fully and says so; Update stays refused
// while its date lies outside the session, Delete works. When the voucher
// cannot be read the window holds none and Update and Delete do nothing.
//
// Update refuses unequal debits and credits, then rewrites the voucher under
// its own VoucherID in one transaction (its Tran lines stamped with the
// session of the stored Voucher row), reports "<type> Transaction Updated"
// and closes. Delete asks, removes the voucher in one transaction, reports
// "Voucher Deleted." and closes as Close does. Update and Delete act only on
// the voucher as the window read it: one another user has changed or deleted
// since is refused ("This voucher has been changed or deleted by another
// user") and nothing is written. Print does nothing. A failure keeps the
// window as it was.

#include "vouchers/windows/DoubleEntryWindow.h"

namespace Ui {
class frmPaymentModify;
}

class frmPaymentModify : public DoubleEntryWindow {
    Q_OBJECT
public:
    explicit frmPaymentModify(QWidget* parent = nullptr);
    ~frmPaymentModify() override;

    void openWith(const OpenRequest& request) override;
    void reopenWith(const OpenRequest& request) override;

    Ui::frmPaymentModify* form() const { return ui; }
    qint64 voucherId() const { return m_voucherId; }

    void UpdateClicked();
    void DeleteClicked();

private:
    void LoadStoredVoucher(qint64 voucherId);
    // The voucher Update and Delete act on, as read; none (empty) disables
    // both.
    void setVoucherLoaded(const records::Loaded& loaded);

    Ui::frmPaymentModify* ui;
    qint64 m_voucherId = 0;
};
