#pragma once
// The combined payment and receipt window: one cash or bank account (the
// payment mode) pays several accounts, or receives from them. Each line is
// an account with its amount and short narration; saving writes the Voucher
// row, one Tran row per line on the side of the type ('D' for a combined
// payment, 'C' for a combined receipt) and one payment-mode row on the other
// side with the sum of the lines, stamped with the session in use.
//
// The window captures its mode when it opens: the menu items open it for new
// entries (entry mode 0, the type named by the header "COMBINED PAYMENT" or
// "COMBINED RECEIPT"; the other item relabels it), the dispatcher on a
// stored voucher (entry mode 1, recordId; Save rewrites it under its own
// VoucherID and closes, Delete removes it). A voucher dispatched while the
// window is open is loaded into it (the dispatcher has asked first when an
// entry is in progress). A stored voucher dated outside the active session
// opens fully and says so; Save stays refused while the date lies outside.
//
// Save refuses a voucher without a payment-mode account ("Please Choose a
// Valid Payment Mode") and an amount that is not a number is refused when its
// line is added. A failed save keeps the window as it was.
//
// Keys: Enter moves on as Tab does (an empty account box first lists its
// accounts and jumps to the box before it); F2 jumps ahead (line account to
// long narration, payment mode to line account, long narration to Save) and
// saves from Save; F3 in either account box opens the account window; F4 in
// the long narration opens the narration viewer (payment narrations), which
// answers into this window. Esc presses Close.

#include "ui/ChildWindow.h"
#include "vouchers/AccountLookup.h"
#include "vouchers/CombinedVoucher.h"

namespace Ui {
class frmCombinedPayment;
}

class QKeyEvent;
class QLineEdit;

class frmCombinedPayment : public ChildWindow {
    Q_OBJECT
public:
    explicit frmCombinedPayment(QWidget* parent = nullptr);
    ~frmCombinedPayment() override;

    void openWith(const OpenRequest& request) override;
    void reopenWith(const OpenRequest& request) override;
    // Enter was pressed since the window opened or last saved, or its voucher
    // was changed (a line added, taken back or removed, a box edited, the date
    // changed) where closing would lose what was entered (a line, or an
    // account, amount or narration in the boxes; a new voucher's date alone is
    // proposed again): what every way of closing asks about (Close, Esc, the
    // title bar, the dispatcher, closing the company).
    bool hasEntryInProgress() const override { return m_entryInProgress || (m_changed && holdsEntry()); }

    Ui::frmCombinedPayment* form() const { return ui; }
    int entryMode() const { return m_entryMode; }
    qint64 voucherId() const { return m_voucherId; }
    const QList<vouchers::CombinedLine>& lines() const { return m_lines; }
    bool lookupEnabled() const { return m_lookupEnabled; }

    void SaveClicked();
    void DeleteClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Lines in the list, or an account, amount or narration in the boxes.
    bool holdsEntry() const;
    // The type being entered (new mode: by the header) or the stored one.
    QString transactionType() const;
    QString lineSide() const;
    QString numberingColumn() const;

    void openVoucher(const OpenRequest& request);
    void LoadStoredVoucher(qint64 voucherId);
    // The stored voucher Save and Delete act on; none (0) disables both.
    void setVoucherLoaded(const records::Loaded& loaded, const QString& type);
    void ClearEntryBoxes();
    void showLines();
    void UpdateAddItemButton();
    void AddLine();
    void takeBackLine();
    void removeLine();
    void amountEntered();
    void amountLeft(int focusReason);
    void numberBoxEntered();
    void numberBoxLeft();
    void dateBoxEntered();
    void lookup(int target);
    void FillAccountList(const QList<vouchers::AccountRow>& rows);
    void choose();
    bool HandleEntryKey(int keySource, QKeyEvent* key);
    bool previewKey(QObject* watched, QKeyEvent* key);
    void closeClicked();
    void unload();
    QLineEdit* idBoxOf(int target) const;
    QLineEdit* nameBoxOf(int target) const;

    Ui::frmCombinedPayment* ui;
    QList<vouchers::CombinedLine> m_lines;
    int m_entryMode = 0;
    qint64 m_voucherId = 0;
    QString m_storedType;
    bool m_lookupEnabled = true;
    bool m_entryInProgress = false;
    bool m_changed = false;
    bool m_loading = false;
    int m_lookupTarget = 1;
    bool m_placed = false;
};
