#pragma once
// The running (old) case window: takes over a case that began before the
// books, with its balances at take-over, the installments still to be paid
// and the party's opening balance. The case is a cases::OldCaseRecord; the
// figures and the schedule come from cases/OldCasePlan. This window only
// moves values between its controls and those.
//
// The states, New / Save / Cancel / Close / Delete, the common boxes and the
// attachments are CaseEntryWindow's; the window changes state and captions
// only after a save or delete has committed, and a refusal or failure leaves
// everything as it was.
//
// Keys: Enter moves to the next control; F2 on the New/Save button presses
// it; F3 in the party box opens the account master for a new account, in the
// article box the article master; Down in a type-ahead box moves into the
// pick list, whose Enter, Right or Space picks a row and Backspace returns.

#include "cases/OldCasePlan.h"
#include "cases/OldCaseRecord.h"
#include "cases/windows/CaseEntryWindow.h"

namespace Ui {
class frmOldCase;
}

class QTreeWidgetItem;

class frmOldCase : public CaseEntryWindow {
    Q_OBJECT
public:
    explicit frmOldCase(QWidget* parent = nullptr);
    ~frmOldCase() override;

    // The codes of the type-ahead boxes (the pick list's kinds).
    enum PickKind { kNone = 0, kParty = 3, kPaymentMode = 4, kArticle = 5, kNewButton = 12, kMake = 21,
        kDealer = 22, kInsurance = 23, kAgent = 24 };

    Ui::frmOldCase* form() const { return ui; }
    int pickListKind() const { return m_pickListKind; }

    // The case as the controls hold it.
    cases::OldCaseRecord readRecord() const;

    // Calculate: the take-over of a running case the year before holds
    // under this party and number is filled from that year (FillTakeOver);
    // any other case's figures are calculated as typed.
    void cmdCalculateClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The entry's own steps.
    void SaveEntry() override;
    bool showStoredCase(qint64 voucherId) override;
    void beginOwnEntry() override;
    void clearOwnEntry() override;
    void opened() override;
    // The type-ahead boxes fill the pick list as the focus arrives.
    void boxFocused(QLineEdit* box) override;
    // The row of the schedule list a refusal names: the row-th ticked one.
    void showRefusedRow(int row) override;
    // The row of the installment of that number.
    void showRefusedInstallment(double number) override;
    bool previewKey(QObject* watched, QKeyEvent* key) override;

    // The boxes that take a number (digits and a point); the save reads each
    // one's whole text as an amount and refuses a text that is none.
    QList<QLineEdit*> amountBoxes() const;
    QLineEdit* unreadableAmountBox() const;
    void showRecord(const cases::OldCaseRecord& o);
    // The balances at take-over, each with its side (D or C).
    struct TakeOverFigure {
        QLineEdit* amountBox;
        double cases::OldCaseRecord::*amount;
        QLineEdit* sideBox;
        QString cases::OldCaseRecord::*side;
        bool wholeText; // read as the amount of the whole text
    };
    QList<TakeOverFigure> takeOverFigures() const;

    // Schedule and figures
    cases::OldCaseBoxes readBoxes() const;
    void showBoxes(const cases::OldCaseBoxes& b);
    // The figures and schedule of a calculation, stored installment keys kept.
    void showCalculated(const cases::OldCaseBoxes& b, const cases::OldCaseSchedule& s);
    // The take-over filled from the year before: figures, schedule, balances.
    void showTakeOver(const cases::TakeOverFill& fill);
    void showSchedule(const QList<cases::OldCaseRow>& rows);
    QList<cases::OldCaseRow> readSchedule() const;
    void showTotals();
    void showPlanRefusal(const cases::OldCaseRefusal& r);
    void installmentFirstReleased();
    void dueDateLeft();

    // Type-ahead pick list
    QLineEdit* pickBox(int kind) const;
    QLineEdit* pickIdBox(int kind) const;
    void FillTypeAheadList(int kind);
    void HandleTypeAheadKey(int source, int key);
    void pickRow();
    bool listKey(QKeyEvent* key);

    Ui::frmOldCase* ui;
    int m_pickListKind = kNone;
    int m_pickKeySource = kNone;
};
