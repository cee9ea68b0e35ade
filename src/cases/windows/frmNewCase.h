#pragma once
// The case entry window: one hire-purchase case at a time, entered, saved,
// opened again for change and deleted. The case itself is a cases::CaseRecord;
// this window only moves it between its controls and the record.
//
// Opened from the menu (entry mode 0) it starts Idle: "&New" begins a case,
// "&Save" checks and saves it. Opened by the dispatcher on a stored case
// (entry mode 1, OpenRequest::recordId) it shows the case with "&Update" and
// "&Cancel" and Delete enabled; a case that cannot be read leaves the window
// Idle, with nothing to update or delete. The window keeps the mode it was
// opened in: after a save a window opened on a stored case closes, a window
// opened from the menu is emptied for the next case. The menu has one case
// window of its own; every stored case gets a window of its own.
//
// The states, New / Save / Cancel / Close / Delete, the common boxes and the
// attachments are CaseEntryWindow's. A save, update or delete that fails
// leaves the window in the state it was in with everything it showed (a new
// case stays unsaved, with no key).
//
// Keys: Enter moves to the next control (an enabled button it presses
// instead); Enter in the number of installments (new case) sets the first
// installment and expiry dates, in the first installment date (new case) the
// expiry date, in a zero loan amount jumps to the down payment. F2 on the
// New/Save button presses it. F3 in the party, payment-mode or salesman list
// opens the account master for a new account, in the article list the
// article master; when the window becomes active again the list last keyed
// is refilled and its chosen account chosen again.

#include "cases/CasePrintouts.h"
#include "cases/CaseSuggestions.h"
#include "cases/windows/CaseEntryWindow.h"

#include <QPixmap>

namespace Ui {
class frmNewCase;
}

class QComboBox;
class QTimer;
class QTreeWidget;

// Save with a post-dated cheque begun in its boxes but without a number.
inline const QString kChequeLeftInBoxes = QStringLiteral(
    "The post-dated cheque in its boxes has no number: type its number, or clear its date, before saving.");

class frmNewCase : public CaseEntryWindow {
    Q_OBJECT
public:
    explicit frmNewCase(QWidget* parent = nullptr);
    ~frmNewCase() override;

    // The menu asks for its case window: a window opened on a stored case
    // hands the request on to the menu's own window (made when there is none).
    void reopenWith(const OpenRequest& request) override;

    Ui::frmNewCase* form() const { return ui; }
    int lastKeyedList() const { return m_lastKeyedList; }

    // The case as the controls hold it.
    cases::CaseRecord readRecord() const;

    // Button handlers (also run by keys).
    void cmdAddItem2Click();
    void cmdLoanCardClick();
    void cmdPrintClick(int index);

    // The report timers: Timer1 opens the catalogue (customer profile), Timer2
    // the loan card, about two seconds after the request. Tests fire them.
    QTimer* timer1() const { return m_timer1; }
    QTimer* timer2() const { return m_timer2; }
    const QString& casePhotoPath() const { return m_casePhotoPath; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The entry's own steps.
    void SaveEntry() override;
    bool showStoredCase(qint64 voucherId) override;
    void showRefusedRow(int row) override;
    void beginOwnEntry() override;
    void openedEmpty() override;
    void clearOwnEntry() override;
    bool focusOwnTab(int tab) override;
    bool previewKey(QObject* watched, QKeyEvent* key) override;

    void showRecord(const cases::CaseRecord& r);
    void showRecordLocks();
    QList<QLineEdit*> numericBoxes() const;
    void fillAccountList(QComboBox* combo, const QList<qint64>& groups, bool notApplicable, qint64 keep,
        const QString& keepName);
    cases::CaseSuggestions readSuggestions();
    void fillSuggestionLists(const cases::CaseSuggestions& suggestions);
    void showPapers(QTreeWidget* list, const QList<cases::PaperRow>& papers);
    QList<cases::PaperRow> readPapers(const QTreeWidget* list) const;

    // Plan grid (the schedule's columns; the calculation fills it)
    void SetupPlanGrid();
    void showInstallments(const QList<cases::InstallmentRow>& rows);
    QList<cases::InstallmentRow> readInstallments() const;
    void showSchedule(const QList<cases::ScheduleRow>& rows);
    void rememberDueDates();
    void UpdatePlanTotals();
    cases::PlanBoxes readPlanBoxes() const;
    void showPlanRefusal(const cases::PlanRefusal& refusal);
    void CalculateInstallmentPlan();
    void RecomputeRestInstallment();
    void setGridKeyPreview(bool on);
    void gridKeyDown(int keyCode);

    // Printing
    cases::LoanCardInput loanCardInput() const;
    void showPrintOutcome(const cases::PrintOutcome& out);
    void Timer1Tick();
    void Timer2Tick();

    // Scheme, dates
    void UpdateSchemeTotals();
    void numberOfInstallmentsEntered();
    bool dueDateEntered();

    // Activation
    void windowActivated();

    // Cheques, photos
    void showCheques();
    void editCheque();
    void deleteCheque();
    // Before a save: the cheque still in the boxes goes into the list, one
    // without a number is refused. True when the save stops there.
    bool chequeLeftInBoxesRefused();
    void ShowPhoto(int n, const QString& path);
    void choosePhoto(int n);
    void photoPressed(int n);
    QLabel* photoBox(int n) const;
    QLineEdit* photoPath(int n) const;

    Ui::frmNewCase* ui;
    int m_lastKeyedList = 0;
    cases::ChequeList m_cheques;
    QPixmap m_placeholder;
    QObject* m_keyPreview = nullptr;
    // The due dates a cell falls back on when it is emptied: the text before
    // the edit in progress, else the date the row was last shown with.
    std::pair<int, QString> m_dueDateBefore{-1, {}};
    QStringList m_dueDates;
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    bool m_cataloguePending = false;
    bool m_loanCardPending = false;
    QString m_casePhotoPath;
};
