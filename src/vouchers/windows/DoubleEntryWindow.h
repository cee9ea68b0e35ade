#pragma once
// What the double-entry voucher window (frmPayment) and its modification
// window (frmPaymentModify) share: the lines and their totals, the account
// lookup with its pop-up list, the keys, and the Close behaviour.
//
// Lines: side box, account (found by the lookup), amount and short
// narration go into the lines list with Add Item; a double-click takes a
// line back into the boxes, Delete removes it. The totals are recomputed
// after each change; the next line is proposed on the side that falls short
// and, when the amount box is entered, with the amount that balances. The
// same account cannot be debited and credited in one voucher. An amount that
// is not a book amount (a number, finite, not negative, below 10^13; read by
// amounts::ReadAmount) is refused before anything changes.
//
// Lookup: every change of the account name lists, in the pop-up list, the
// accounts whose names begin with it, restricted by voucher type and side
// when the company's option says so. Enter, Space or a double-click in the
// list chooses; Backspace returns to the account box. F3 in the account box
// opens the account window, F4 the party finder; F4 in the long narration
// opens the narration viewer, F3 there does nothing.
//
// Keys: Enter in any control sets the entry in progress, lets the control
// handle it (a button is pressed) and then moves the focus on as Tab does;
// Esc presses Close. Close asks "Do you want to Cancel Transaction?" while an
// entry is in progress.

#include "ui/ChildWindow.h"
#include "vouchers/AccountLookup.h"
#include "vouchers/VoucherLines.h"

class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class DoubleEntryWindow : public ChildWindow {
    Q_OBJECT
public:
    // Enter was pressed since the window opened or last saved, or its voucher
    // was changed (a line added, taken back or removed, a box edited, the date
    // changed) where closing would lose what was entered (a line, or an
    // account, amount or narration in the boxes; a new voucher's date alone is
    // proposed again): what every way of closing asks about (Close, Esc, the
    // title bar, the dispatcher, closing the company).
    bool hasEntryInProgress() const override { return m_entryInProgress || (m_changed && holdsEntry()); }

    const vouchers::VoucherLines& voucherLines() const { return m_lines; }
    bool lookupEnabled() const { return m_lookupEnabled; }
    // The header caption (the voucher type it names).
    QString headerText() const;

protected:
    // Before a save: the line left in the entry boxes is added to the list
    // (voucherwindows::LineLeftInBoxesRefused); true when the save stops.
    bool lineLeftInBoxesRefused();
    enum class Flavour {
        Entry,  // new vouchers: lookup on entering the account box
        Modify, // stored vouchers: a balance column in the list, the caller code of the modification window
    };

    struct Controls {
        QLabel* lblHeader = nullptr;
        QDateEdit* dtpDate = nullptr;
        QLabel* lblDay = nullptr;
        QLineEdit* txtVchNo = nullptr;
        QComboBox* cboDC = nullptr;
        QLineEdit* txtAccountName = nullptr;
        QLineEdit* txtAccountID = nullptr;
        QLineEdit* txtAmount = nullptr;
        QLineEdit* txtShortNarration = nullptr;
        QPushButton* cmdAddItemDr = nullptr;
        QLabel* lblBalance = nullptr;
        QTreeWidget* LVDr = nullptr;
        QLineEdit* txtLongNarration = nullptr;
        QLineEdit* txtTotalDrAmount = nullptr;
        QLineEdit* txtTotalCrAmount = nullptr;
        QTreeWidget* lvwTemp = nullptr;
        QLineEdit* txtTranType = nullptr;
        QLineEdit* txtVoucherID = nullptr;
        QLabel* lblUserFullName = nullptr;
        QLabel* lblPosition = nullptr;
        QCalendarWidget* MonthView1 = nullptr;
        QPushButton* cmdClose = nullptr;
    };

    DoubleEntryWindow(Flavour flavour, QWidget* parent);

    // Wires the controls; called once by the window after its setupUi.
    void setUpControls(const Controls& controls);
    // The same from the window's form, whose controls carry the names above.
    template <class Form>
    void setUpControlsOf(Form* ui)
    {
        Controls k;
        k.lblHeader = ui->lblHeader;
        k.dtpDate = ui->dtpDate;
        k.lblDay = ui->lblDay;
        k.txtVchNo = ui->txtVchNo;
        k.cboDC = ui->cboDC;
        k.txtAccountName = ui->txtAccountName;
        k.txtAccountID = ui->txtAccountID;
        k.txtAmount = ui->txtAmount;
        k.txtShortNarration = ui->txtShortNarration;
        k.cmdAddItemDr = ui->cmdAddItemDr;
        k.lblBalance = ui->lblBalance;
        k.LVDr = ui->LVDr;
        k.txtLongNarration = ui->txtLongNarration;
        k.txtTotalDrAmount = ui->txtTotalDrAmount;
        k.txtTotalCrAmount = ui->txtTotalCrAmount;
        k.lvwTemp = ui->lvwTemp;
        k.txtTranType = ui->txtTranType;
        k.txtVoucherID = ui->txtVoucherID;
        k.lblUserFullName = ui->lblUserFullName;
        k.lblPosition = ui->lblPosition;
        k.MonthView1 = ui->MonthView1;
        k.cmdClose = ui->cmdClose;
        setUpControls(k);
    }
    // The load steps the two windows share: place, calendar, user, date.
    void loadCommon();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // What the window adds to the shared handling.
    virtual void numberBoxEntered() {}
    virtual void numberBoxLeft() {}
    virtual void dateBoxEntered() {}

    // Sets the header caption.
    void setHeader(const QString& header);
    QString sideText() const;
    void setSide(const QString& side);

    // Empties every text box (the hidden ones too) and the balance label.
    void ClearEntryBoxes();
    // Empties the lines list and the totals.
    void clearLines();
    // Lines as stored (modification window).
    void loadLines(const QList<vouchers::EntryLine>& lines);

    // The Close behaviour: asks while an entry is in progress, then unloads.
    void closeClicked();
    // Unloads without a question.
    void unload();

    Controls c;
    bool m_lookupEnabled = true;
    bool m_entryInProgress = false;
    // The voucher shown was changed since it was opened, loaded or saved.
    bool m_changed = false;
    // Set while the window fills its own controls (no change of the user's).
    bool m_loading = false;

private:
    // Lines in the list, or an account, amount or narration in the boxes.
    bool holdsEntry() const;
    void showLines();
    void AddItemClicked();
    void AddLine();
    void UpdateAddItemButton();
    void takeBackLine();
    void removeLine();
    void amountEntered();
    void amountLeft(Qt::FocusReason reason);
    void accountNameChanged();
    void accountBoxEntered();
    void lookup();
    void FillAccountList(const QList<vouchers::AccountRow>& rows);
    void choose();
    bool HandleEntryKey(int keySource, QKeyEvent* key);
    bool previewKey(QObject* watched, QKeyEvent* key);
    int callerCode() const;

    Flavour m_flavour;
    vouchers::VoucherLines m_lines;
    bool m_placed = false;
};
