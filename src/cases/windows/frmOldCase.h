#pragma once
// The running (old) case window: takes over a case that began before the
// books, with its balances at take-over, the installments still to be paid
// and the party's opening balance. The case is a cases::OldCaseRecord; the
// figures and the schedule come from cases/OldCasePlan. This window only
// moves values between its controls and those.
//
// States (the captions of cmdNew and cmdClose tell them):
//   Idle        "&New"    "&Close"   Delete off  tabs and frames locked
//   New entry   "&Save"   "&Cancel"  Delete off  unlocked, first tab, reminder pickers off
//   Stored case "&Update" "&Cancel"  Delete on   unlocked; the finance frames locked
//                                                 when receipts or expenses name the case
// The window changes state and captions only after a save or delete has
// committed; a refusal or failure leaves everything as it was. A case that
// cannot be loaded leaves the window Idle.
//
// Keys: Enter moves to the next control; F2 on the New/Save button presses
// it; F3 in the party box opens the account master for a new account, in the
// article box the article master; Down in a type-ahead box moves into the
// pick list, whose Enter, Right or Space picks a row and Backspace returns.

#include "cases/CaseLists.h"
#include "cases/OldCasePlan.h"
#include "cases/OldCaseRecord.h"
#include "cases/windows/CaseAttachmentPanel.h"
#include "cases/windows/CaseBoxes.h"
#include "ui/ChildWindow.h"

#include <functional>
#include <memory>

namespace Ui {
class frmOldCase;
}

class QDateEdit;
class QKeyEvent;
class QLineEdit;
class QTreeWidgetItem;

class frmOldCase : public ChildWindow {
    Q_OBJECT
public:
    explicit frmOldCase(QWidget* parent = nullptr);
    ~frmOldCase() override;

    enum class State { Idle, NewEntry, StoredCase };
    // The codes of the type-ahead boxes (the pick list's kinds).
    enum PickKind { kNone = 0, kParty = 3, kPaymentMode = 4, kArticle = 5, kNewButton = 12, kMake = 21,
        kDealer = 22, kInsurance = 23, kAgent = 24 };

    void openWith(const OpenRequest& request) override;
    bool hasEntryInProgress() const override { return m_state != State::Idle; }

    Ui::frmOldCase* form() const { return ui; }
    State state() const { return m_state; }
    int pickListKind() const { return m_pickListKind; }

    using FileChooser = std::function<QString(const QString& start)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The case as the controls hold it.
    cases::OldCaseRecord readRecord() const;

    void cmdNewClick();
    void cmdCloseClick();
    void cmdDeleteClick();
    void cmdCalculateClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setState(State state);
    void PaintTextBoxesIdle();
    void ClearOldCaseEntry();
    // The dates the pickers take when the window opens and when it is emptied.
    void setDefaultDates();
    void LockOldCaseFrames();
    void UnlockOldCaseFrames();
    void ProposeOldCaseNumber();
    void StartEntry();
    // The boxes that take a number (digits and a point); the save reads each
    // one's whole text as an amount and refuses a text that is none.
    QList<QLineEdit*> amountBoxes() const;
    QLineEdit* unreadableAmountBox() const;
    void SaveOldCaseEntry();
    void LoadStoredOldCase(qint64 voucherId);
    void showRecord(const cases::OldCaseRecord& o);
    void lockFinance();
    void returnToIdle();
    void showRefusal(const cases::CaseRefusal& refusal, const QString& title = {});
    void unload();
    void setPickerDate(QDateEdit* picker, const QDate& date);

    // Schedule and figures
    cases::OldCaseBoxes readBoxes() const;
    void showBoxes(const cases::OldCaseBoxes& b);
    // The figures and schedule of a calculation, stored installment keys kept.
    void showCalculated(const cases::OldCaseBoxes& b, const cases::OldCaseSchedule& s);
    void showSchedule(const QList<cases::OldCaseRow>& rows);
    QList<cases::OldCaseRow> readSchedule() const;
    void showTotals();
    void showPlanRefusal(const cases::OldCaseRefusal& r);
    void installmentFirstReleased();
    void dueDateLeft();
    void nextClicked(int tab);

    // Type-ahead pick list
    QLineEdit* pickBox(int kind) const;
    QLineEdit* pickIdBox(int kind) const;
    void FillTypeAheadList(int kind);
    void HandleTypeAheadKey(int source, int key);
    void pickRow();
    bool listKey(QKeyEvent* key);

    // Keys and focus
    bool previewKey(QObject* watched, QKeyEvent* key);
    void focusEntered(QObject* watched);

    // Attachments
    void browseClicked();

    Ui::frmOldCase* ui;
    State m_state = State::Idle;
    int m_entryMode = 0;
    int m_pickListKind = kNone;
    int m_pickKeySource = kNone;
    bool m_financeLocked = false;
    bool m_placed = false;
    bool m_filling = false;
    QString m_proposedCaseNo;
    QString m_lastFile;
    cases::AttachmentList m_attachments;
    std::unique_ptr<cases::CaseAttachmentPanel> m_attachmentPanel;
    cases::CaseBoxes m_caseBoxes;
    FileChooser m_chooseFile;
};
