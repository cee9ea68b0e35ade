#pragma once
// The installment receipt window: money received from a hirer booked against
// a hire-purchase case. A thin form over the receipt engine
// (cases/ReceiptEngine.h), which does the lookup, the split, the allocation,
// the save, the deletion and the printed receipt's row.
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

#include "cases/OverdueCharges.h"
#include "cases/ReceiptEngine.h"
#include "cases/windows/ReceiptWindowSteps.h"
#include "ui/ChildWindow.h"
#include "ui/PickTarget.h"

#include <memory>

class QKeyEvent;
class RudoDura;
class QTreeWidgetItem;

namespace Ui {
class frmInstallmentReceiptWithInterest;
}

class frmInstallmentReceiptWithInterest : public ChildWindow, public PickTarget {
    Q_OBJECT
public:
    explicit frmInstallmentReceiptWithInterest(QWidget* parent = nullptr);
    ~frmInstallmentReceiptWithInterest() override;

    void openWith(const OpenRequest& request) override;
    // Asked again for a stored receipt: shows that receipt (view-only).
    void reopenWith(const OpenRequest& request) override;
    bool hasEntryInProgress() const override { return m_entryBegun; }
    bool confirmClose() override;
    // The case search's choice: its number into the case box and the same
    // lookup as a typed number, of the case chosen.
    void acceptPick(const QString& kind, const PickValues& values) override;
    QDate pickDate() const override;

    Ui::frmInstallmentReceiptWithInterest* form() const { return ui.get(); }

    // The window's procedures, by their names.
    // The case in the case box (pickedCaseId: the one chosen in the case
    // search): its party, salesman and balances, the lines and parts of the
    // case before cleared, then its installments or its overdue grid.
    bool LookUpCase(qint64 pickedCaseId = 0);
    void ShowCaseBalances();
    void ClearReceiptEntry();
    void ListOutstandingInstallments();
    bool SplitReceivedAmount();
    bool AllocateOverInstallments();
    void AllocateOverTickedInstallments();
    void SaveClicked();
    void DeleteClicked();
    void PrintClicked();
    void CloseClicked();
    void ShowChequeDetailsForAccount();
    // The overdue-charge panel.
    void UpdateGridTotals();
    void SaveExpenseVouchersClicked();
    RudoDura* overdueGrid() const { return m_grid; }

    bool entryBegun() const { return m_entryBegun; }
    bool enterMovesFocus() const { return m_enterMovesFocus; }

private:
    bool previewKey(QKeyEvent* key);
    // The control's own handling of a key; true when the key is used up and
    // the focus is not to move on.
    bool controlKey(QWidget* control, QKeyEvent* key);
    void LoadStoredReceipt(qint64 voucherId);
    void showLines(const QList<receipts::InstallmentLine>& lines);
    QList<receipts::InstallmentLine> linesShown() const;
    void lineTicked(QTreeWidgetItem* item, int column);
    receipts::ReceiptEntry entryShown() const;
    receipts::ReceiptPrint printShown() const;
    void showOverdueGrid(cases::OverdueGridChoice choice);
    void gridKeyDown(int keyCode);
    void leaveOverdueGrid();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Ui::frmInstallmentReceiptWithInterest> ui;
    receipts::ReceiptFormBoxes m_boxes;
    bool m_modify = false;          // a stored receipt is shown (EntryMode 1)
    bool m_entryBegun = false;      // EntryBegun
    bool m_enterMovesFocus = true;  // EnterMovesFocus
    bool m_filling = false;         // the list is being written by the window
    RudoDura* m_grid = nullptr;     // Grid: the overdue charges
};
