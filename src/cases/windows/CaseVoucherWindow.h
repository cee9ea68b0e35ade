#pragma once
// The entry mechanics that the three case voucher windows share (close case,
// refund, expense voucher): the voucher-number box under the receipts'
// numbering scheme, the greying of that box under "Not Required" when the
// date box gets the focus, Enter moving on as Tab does (and marking the entry
// as in progress, so that closing asks "Do you want to Cancel Transaction?"),
// the account boxes with their type-ahead list, and the keys F2, F3, F4 and
// Down of the account boxes, the narration box and the Save button.
//
// A window hands its controls over once (setUpEntry, addAccountBox), after
// installing the key filters of its boxes (the number box and the account
// boxes select their text on focus through KeyFilter::Focus::SelectAll), and
// provides its own clearing, saving and keys.

#include "cases/CaseVoucherEntry.h"
#include "data/Figure.h"
#include "ui/ChildWindow.h"
#include "vouchers/AccountLookup.h"

#include <QList>
#include <functional>

class QDate;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CaseVoucherWindow : public ChildWindow {
    Q_OBJECT
public:
    bool hasEntryInProgress() const override { return m_entryInProgress; }
    bool confirmClose() override;

protected:
    struct EntryControls {
        QDateEdit* dtpDate = nullptr;
        QLineEdit* txtVchNo = nullptr;
        QLineEdit* txtLongNarration = nullptr;
        QPushButton* cmdSave = nullptr;
        QPushButton* cmdClose = nullptr;
        QTreeWidget* lvwTemp = nullptr; // none: the window has no account list
        QLineEdit* txtVoucherID = nullptr;
        QLineEdit* txtTranType = nullptr;
        QPushButton* cmdDelete = nullptr;
        QLabel* lblUserFullName = nullptr; // none: the window shows no user
        QLabel* lblPosition = nullptr;
    };
    // One account box with its hidden id box (ListOwner = owner).
    struct AccountBox {
        int owner = 0;
        QLineEdit* name = nullptr;
        QLineEdit* id = nullptr;
        QWidget* emptyEnterTarget = nullptr; // Enter in the empty box runs the list and goes here
        QWidget* f2Target = nullptr;
        bool f3OpensAccounts = false;
        QLabel* balanceLabel = nullptr;      // a pick writes the account's balance here
        std::function<casevouchers::AccountList()> list; // none: every account
        // The form of the balance a pick writes; none: "(Cur. Bal. = Rs. …)".
        std::function<QString(const Figure&)> balanceText;
        // What the list offers for the text typed, where the box offers
        // other than the accounts of `list` the text begins with.
        std::function<QList<vouchers::AccountRow>(const QString& typed)> rows;
    };

    CaseVoucherWindow(const QString& transactionType, QWidget* parent);

    void setUpEntry(const EntryControls& controls);
    void addAccountBox(const AccountBox& box);
    // The label keeps room for the text from the start: filled later, it
    // moves nothing of the form.
    static void holdWidthFor(QLabel* label, const QString& widest);

    // The window's own keys, asked before the shared ones. Return true when
    // the key is done with (an Enter then does not move on).
    virtual bool ownKey(QWidget* control, QKeyEvent* key)
    {
        Q_UNUSED(control);
        Q_UNUSED(key);
        return false;
    }
    // Empties the window for the next entry.
    virtual void clearEntry() = 0;
    // The Save button.
    virtual void save() = 0;

    // Opens the window on a new entry, or (entry mode 1) on a stored voucher
    // the window then loads. False when the company cannot be opened.
    bool beginEntry(const OpenRequest& request);
    // Opened again onto a stored voucher: empties the window for it. False
    // unless entry mode 1.
    bool beginModifying(const OpenRequest& request);
    // Shows the voucher number, date and narration of a stored voucher, which
    // the window keeps as loaded (its save and delete act only on it as
    // read); returns the note on a date outside the picker's range (empty:
    // none).
    QString showStoredVoucher(
        const records::Loaded& stored, const QString& vchNo, const QDate& date, const QString& narration);
    // Runs the save's write. A refusal, a number already taken or a failure
    // is shown; true when written.
    bool writeEntry(const std::function<void()>& write);
    // The Save button of a window whose save ends alike: writes through
    // writeEntry (write returns the number the voucher was stored under),
    // reports "<type> Transaction Saved" with that number where it is not
    // the one the box showed, then closes a stored voucher's window or
    // starts the next entry. True when the next entry was started.
    bool saveEntry(const std::function<double()>& write);
    // After a save: the window empty for the next entry, the date box focused.
    void startNextEntry();
    // A new entry's number box shows the number proposed by the scheme
    // (under "Automatic"); a stored voucher keeps its own.
    void proposeNumber();
    // The Delete button: asks, deletes the stored voucher as loaded through
    // remove and closes the window (a voucher another user changed or
    // deleted meanwhile is refused and the window stays).
    void deleteEntry(const std::function<void(const records::Loaded& stored)>& remove);
    // Shows a refusal of the save and puts the focus back on its box; a
    // refused party gives way to the hirer the refusal names (the party box
    // is the account box of owner 1).
    virtual void refuse(const casevouchers::EntryRefused& refusal);
    // Puts the focus on a box of the window's own field list.
    virtual void focusField(int field) { Q_UNUSED(field); }

    bool modifying() const { return m_modify; }
    void setModifying(bool modify) { m_modify = modify; }
    void setEntryInProgress(bool on) { m_entryInProgress = on; }
    // While set, the window's own writes into the account boxes run no
    // type-ahead (loading, clearing).
    void setQuiet(bool quiet) { m_quiet = quiet; }
    bool quiet() const { return m_quiet; }

    // Fills the list with the accounts the box's text begins with; the focus
    // stays in the box.
    void runTypeAhead(int owner);
    void hideList();
    // The leading number of a hidden id box.
    static qint64 idOf(const QLineEdit* box);
    // Shows a refusal of the save.
    void showRefusal(const casevouchers::EntryRefused& refusal);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The first showing places the window at the main window's top left.
    void showEvent(QShowEvent* event) override;

private:
    bool previewKey(QKeyEvent* key);
    bool sharedKey(QWidget* control, QKeyEvent* key);
    AccountBox* boxOf(const QWidget* control);
    AccountBox* boxOfOwner(int owner);
    void pick();
    // Writes the account's balance beside its box (when the box shows one).
    void showBalance(const AccountBox& box, qint64 accountId);
    void numberBoxEntered();
    void numberBoxLeft();
    void dateBoxEntered();

    QString m_type;
    EntryControls c;
    QList<AccountBox> m_boxes;
    int m_listOwner = 0;
    bool m_placed = false;
    bool m_entryInProgress = false;
    bool m_modify = false;
    bool m_quiet = false;
};
