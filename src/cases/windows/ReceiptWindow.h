#pragma once
// The installment receipt window, written once: what the three receipt
// windows do alike around the receipt engine (cases/ReceiptEngine.h). A
// receipt window opens on a new receipt (entryMode 0) or on a stored
// 'Installment Receipt' (entryMode 1, recordId its VoucherID), which it shows
// for looking at, printing and deleting only (Save is off before the load
// starts). It looks the case up (Enter or Tab in the case box, or the case
// chosen in the case search that F4 there opens), keeps the case's hidden
// work values, allocates over the installment list (over the ticked rows when
// a tick changes), saves through the engine, deletes a stored receipt, prints
// the receipt row and asks before closing on an entry in progress.
//
// ChargesReceiptWindow adds what the windows with a payment-mode combo have:
// the Receipt Amount split between ledger dues and installments and the
// overdue-charges grid with its totals and expense vouchers. Each window
// class then holds only what is its own.

#include "cases/OverdueCharges.h"
#include "cases/ReceiptAccountSearch.h"
#include "cases/ReceiptChargeGrids.h"
#include "cases/ReceiptEngine.h"
#include "cases/ReceiptHistory.h"
#include "cases/windows/ReceiptEntryKeys.h"
#include "cases/windows/ReceiptWindowSteps.h"
#include "ui/ChildWindow.h"
#include "ui/PickTarget.h"

#include <QList>

#include <array>

#include <functional>
#include <optional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class RudoDura;

class ReceiptWindow : public ChildWindow, public PickTarget {
    Q_OBJECT
public:
    ~ReceiptWindow() override;

    void openWith(const OpenRequest& request) override;
    bool hasEntryInProgress() const override { return m_entryInProgress; }
    bool confirmClose() override;
    // The narration list's choice into the narration box; the case search's
    // choice, its number into the case box and the same lookup as a typed
    // number, of the case chosen.
    void acceptPick(const QString& kind, const PickValues& values) override;
    QDate pickDate() const override;

    // The window's procedures, by their names.
    // The case in the case box (pickedCaseId: the one chosen in the case
    // search): its party, salesman and figures, the parts and lines of the
    // case before cleared, then what the window shows of a case.
    bool LookUpCase(qint64 pickedCaseId = 0);
    void FillInstallmentList();
    void AllocateToTickedInstallments();
    void SaveClicked();
    void DeleteClicked();
    void PrintClicked();
    void CloseClicked();
    void ClearReceiptWindow();
    void ShowChequeDetailsByGroup();

    // The hidden work values.
    qint64 caseId() const { return m_caseId; }
    qint64 accountId() const { return m_accountId; }
    qint64 voucherId() const { return m_voucherId; }
    virtual qint64 paymentAccountId() const = 0;
    bool entryInProgress() const { return m_entryInProgress; }
    bool enterMovesFocus() const { return m_enterMovesFocus; }

protected:
    // The controls the window hands over once, after its form is set up.
    struct Controls {
        receipts::ReceiptFormBoxes boxes;
        QPushButton* print = nullptr;
        QPushButton* close = nullptr;
        QWidget* paymentMode = nullptr;        // where a refusal of the payment mode puts the focus
        QLineEdit* paymentModeText = nullptr;  // the payment mode typed and searched, when the window has such a box
        QWidget* chequeFrame = nullptr;
        QWidget* workFrame = nullptr;          // the hidden frame of the work boxes, never shown
        QWidget* receiptFrame = nullptr;       // the frame of the Receipt Amount, in the windows that split one
        QLineEdit* overdue = nullptr;          // the overdue part, when a box holds it
        QList<QLabel*> clearedLabels;          // the captions a clearing empties
        // The save books the installments' hire charges: the list carries
        // them beside the figures as stored (else two decimals fixed).
        bool booksHireCharges = false;
        // Enter in an empty name box moves one control past the box it
        // focuses (the window's own move on after the key map's).
        bool moveOnAfterEmptyName = false;
    };

    // The controls every form has under the same names.
    template <typename Form>
    static Controls FormControlsOf(ReceiptWindow* w, const Form* f)
    {
        Controls c;
        c.boxes = receipts::FormBoxesOf(w, f);
        c.print = f->cmdPrint;
        c.close = f->cmdClose;
        c.chequeFrame = f->fraChequeDetails;
        c.workFrame = f->Frame2;
        return c;
    }

    explicit ReceiptWindow(QWidget* parent);
    void setUpReceiptWindow(const Controls& controls);
    // A name box whose typing and focus run the window's account search.
    void watchAccountBox(QLineEdit* box, receipts::AccountBox which);

    // --- What a window adds or does its own way ---------------------------------
    // The payment mode of the entry.
    virtual QString paymentAccountName() const = 0;
    // Filled when the window opens, before a stored receipt is shown.
    virtual void prepareOwnBoxes() {}
    // The stored receipt's payment mode and the window's own boxes (the
    // window's handlers are quiet meanwhile).
    virtual void showStoredReceipt(const receipts::StoredReceipt& r) = 0;
    // The stored receipt's lines as the window lists them.
    virtual QList<receipts::InstallmentLine> storedLines(const receipts::StoredReceipt& r) const { return r.lines; }
    // What the window shows of the case found, after the work values are
    // kept (a failure is shown and the lookup fails), and then what it goes
    // on to.
    virtual void showCaseFound(const receipts::CaseFound& found) = 0;
    virtual void afterCaseFound() {}
    // The window's account search for a name box.
    virtual void searchAccounts(receipts::AccountBox which) { Q_UNUSED(which); }
    // The window's own keys, asked after the case box's: empty when the key
    // is not the window's, else whether it is used up.
    virtual std::optional<bool> ownKey(QWidget* control, QKeyEvent* key)
    {
        Q_UNUSED(control);
        Q_UNUSED(key);
        return std::nullopt;
    }
    // Whether Enter moves to the next control now.
    virtual bool enterMovesOn() const { return m_enterMovesFocus; }
    // The printed row's further fields.
    virtual void completePrint(receipts::ReceiptPrint& print) const { Q_UNUSED(print); }
    // What a window adds to the entry it saves.
    virtual void completeEntry(receipts::ReceiptEntry& entry) const { Q_UNUSED(entry); }
    // After a stored receipt was deleted, before the window closes.
    virtual void afterDelete() = 0;
    // The window's own work values emptied with the window.
    virtual void clearOwnValues() {}

    // --- Shared steps for the windows ---------------------------------------------
    void LoadStoredReceipt(qint64 voucherId);
    void showLines(const QList<receipts::InstallmentLine>& lines);
    QList<receipts::InstallmentLine> linesShown() const;
    // The case's running statement in the list (and its closing balance in
    // the balance box, when given).
    receipts::ReceiptHistory buildReceiptHistory(QLineEdit* balanceBox);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    Controls m_controls;
    receipts::ReceiptFormBoxes m_boxes;
    bool m_modify = false;          // a stored receipt is shown
    bool m_entryInProgress = false; // Enter has moved on since the window was emptied
    bool m_enterMovesFocus = true;  // off while an overdue-charge grid is shown
    bool m_searchArmed = false;
    bool m_filling = false;         // the window writes its own boxes and list
    qint64 m_caseId = 0;
    qint64 m_accountId = 0;
    double m_salesmanId = 0;
    QString m_salesmanName;
    qint64 m_voucherId = 0;
    qint64 m_hpChargesId = 0; // the stored receipt's 'HP Charges' voucher
    QString m_tranType;

private:
    bool previewKey(QKeyEvent* key);
    bool controlKey(QWidget* control, QKeyEvent* key);
    receiptkeys::EntryKeyBoxes keyBoxes();
    receipts::ReceiptEntry entryShown() const;
    receipts::ReceiptPrint printShown() const;
    QString overdueText() const;

    QList<std::pair<QLineEdit*, receipts::AccountBox>> m_accountBoxes;
    QString m_overdueAmt; // the stored overdue part, where no box holds it
    bool m_placed = false;
};

class ChargesReceiptWindow : public ReceiptWindow {
    Q_OBJECT
public:
    ~ChargesReceiptWindow() override;

    qint64 paymentAccountId() const override;
    RudoDura* grid() const { return m_grid; }

    // The case's figures; returns the ledger balance shown.
    double ShowCaseBalances();
    bool SplitReceivedAmount();
    // Enter in the ledger part after a split: the rest of the Receipt Amount
    // to the installments.
    bool MoveToLedgerPart();
    bool AllocateToAllInstallments();
    void UpdateChargesTotals();
    void SaveExpenseVouchersClicked();
    void LeaveChargesGrid();

protected:
    // The controls of the Receipt Amount, the payment-mode combo and the
    // overdue-charges grid, by their names in either form.
    // The overdue-charges grid's frame, host, buttons and figures.
    struct ChargesControls {
        QWidget* gridFrame = nullptr;
        QLayout* gridHost = nullptr;
        std::array<QPushButton*, 2> buttons{}; // save the expense vouchers, leave the grid
        // The case's balance box and its figures (case balance, installments
        // due, ledger dues).
        QLineEdit* balance = nullptr;
        std::array<QLabel*, 3> figures{};
        // The grid's totals: installments, expenses, total, net receivable.
        std::array<QLineEdit*, 4> totals{};
        // The case box is off while the grid is built.
        bool caseBoxOffWhileBuilding = false;
    };
    template <typename Form>
    static ChargesControls ChargesControlsOf(const Form* f)
    {
        return {f->fraGrid, f->gridHost, {f->cmdSave1, f->cmdCancel1}, f->txtBalance,
            {f->lblCaseBalance, f->lblInstallmentDue, f->lblLedgerBal}, {f->txtV1, f->txtV2, f->txtV3, f->txtNetAmt},
            false};
    }
    // The controls of either form (the labels a clearing empties among
    // them).
    template <typename Form>
    static Controls ControlsOf(ReceiptWindow* w, const Form* f)
    {
        Controls c = FormControlsOf(w, f);
        c.boxes.receiptAmount = f->txtReceiptAmount;
        c.paymentMode = f->cboAccountName1;
        c.receiptFrame = f->fraReceipt;
        c.clearedLabels = {f->lblBalance, f->lblBalance1, f->lblCaseBalance, f->lblInstallmentDue, f->lblLedgerBal,
            f->lblSalesman, f->lblOverdue};
        c.moveOnAfterEmptyName = true;
        return c;
    }

    explicit ChargesReceiptWindow(QWidget* parent);
    void setUpChargesWindow(const Controls& controls, const ChargesControls& charges);

    // The rows of the overdue-charge grid of that form for the case shown.
    virtual cases::OverdueGrid buildGridRows(cases::OverdueGridForm form) = 0;
    // The grid of that form for the case shown (the totals after it unless
    // withTotals is off), the grid focused and Enter kept in it.
    void showChargesGrid(cases::OverdueGridForm form, bool withTotals = true);
    // The grid set up and filled with the rows of a further builder.
    void showFurtherGrid(const cases::OverdueGridSetup& setup, const std::function<receipts::ChargesRows()>& build);

    QString paymentAccountName() const override;
    void prepareOwnBoxes() override;
    void showStoredReceipt(const receipts::StoredReceipt& r) override;
    void completeEntry(receipts::ReceiptEntry& entry) const override;
    void clearOwnValues() override;
    std::optional<bool> ownKey(QWidget* control, QKeyEvent* key) override;
    void afterDelete() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    ChargesControls m_charges;
    RudoDura* m_grid = nullptr; // Grid: the overdue charges
    // The expense vouchers the grid raised for the receipt being entered.
    QList<qint64> m_chargeVoucherIds;

private:
    QComboBox* paymentCombo() const;
    void gridKeyDown(int keyCode);
};
