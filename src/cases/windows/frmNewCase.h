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
// States (the captions of cmdNew and cmdClose tell them):
//   Idle        "&New"    "&Close"   Delete off  tabs and frames off
//   New case    "&Save"   "&Cancel"  Delete off  on, first tab, reminder pickers off
//   Stored case "&Update" "&Cancel"  Delete on   on; the finance frames locked
//                                                 when receipts or expenses name the case
// A save, update or delete that fails leaves the window in the state it was
// in with everything it showed (a new case stays unsaved, with no key).
//
// Keys: Enter moves to the next control (an enabled button it presses
// instead); Enter in the number of installments (new case) sets the first
// installment and expiry dates, in the first installment date (new case) the
// expiry date, in a zero loan amount jumps to the down payment. F2 on the
// New/Save button presses it. F3 in the party, payment-mode or salesman list
// opens the account master for a new account, in the article list the
// article master; when the window becomes active again the list last keyed
// is refilled and its chosen account chosen again.

#include "cases/CaseLists.h"
#include "cases/CasePrintouts.h"
#include "cases/CaseRecord.h"
#include "cases/CaseSuggestions.h"
#include "cases/windows/CaseAttachmentPanel.h"
#include "cases/windows/CaseBoxes.h"
#include "ui/ChildWindow.h"

#include <QPixmap>
#include <functional>
#include <memory>

namespace Ui {
class frmNewCase;
}

class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTimer;
class QTreeWidget;

// Save with a post-dated cheque begun in its boxes but without a number.
inline const QString kChequeLeftInBoxes = QStringLiteral(
    "The post-dated cheque in its boxes has no number: type its number, or clear its date, before saving.");

class frmNewCase : public ChildWindow {
    Q_OBJECT
public:
    explicit frmNewCase(QWidget* parent = nullptr);
    ~frmNewCase() override;

    enum class State { Idle, NewCase, StoredCase };

    void openWith(const OpenRequest& request) override;
    // The menu asks for its case window: a window opened on a stored case
    // hands the request on to the menu's own window (made when there is none).
    void reopenWith(const OpenRequest& request) override;
    bool hasEntryInProgress() const override { return m_state != State::Idle; }

    Ui::frmNewCase* form() const { return ui; }
    State state() const { return m_state; }
    int lastKeyedList() const { return m_lastKeyedList; }

    // The file dialog of the photos and attachments: given the file to open
    // on, returns the chosen file or an empty text (tests put their own in).
    using FileChooser = std::function<QString(const QString& start)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The case as the controls hold it.
    cases::CaseRecord readRecord() const;

    // Button handlers (also run by keys).
    void cmdNewClick();
    void cmdCloseClick();
    void cmdDeleteClick();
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
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Entry state
    void setState(State state);
    void PaintTextBoxesIdle();
    void ClearCaseWindow();
    // The dates the pickers take when the window opens and when it is emptied.
    void setDefaultDates();
    void DisableCaseFrames();
    void EnableCaseFrames();
    void unload();

    // New, save, load, delete
    void StartEntry();
    void SaveCase();
    void LoadStoredCase(qint64 voucherId);
    void showRecord(const cases::CaseRecord& r);
    void showRecordLocks(const cases::CaseRecord& record);
    void lockFinance();
    QList<QLineEdit*> numericBoxes() const;
    void showRefusal(const cases::CaseRefusal& refusal, const QString& title = {});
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
    void nextClicked(int tab);

    // Printing
    cases::LoanCardInput loanCardInput() const;
    void showPrintOutcome(const cases::PrintOutcome& out);
    void Timer1Tick();
    void Timer2Tick();

    // Scheme, dates
    void UpdateSchemeTotals();
    void numberOfInstallmentsEntered();
    bool dueDateEntered();
    void setPickerDate(QDateEdit* picker, const QDate& date);

    // Keys and activation
    bool previewKey(QObject* watched, QKeyEvent* key);
    void HandleCaseFunctionKey(int key);
    void windowActivated();
    void focusEntered(QObject* watched);

    // Cheques, attachments, photos
    void showCheques();
    void editCheque();
    void deleteCheque();
    // Before a save: the cheque still in the boxes goes into the list, one
    // without a number is refused. True when the save stops there.
    bool chequeLeftInBoxesRefused();
    void browseClicked();
    void ShowPhoto(int n, const QString& path);
    void choosePhoto(int n);
    void photoPressed(int n);
    QLabel* photoBox(int n) const;
    QLineEdit* photoPath(int n) const;
    QString chooseFile(const QString& start);

    Ui::frmNewCase* ui;
    State m_state = State::Idle;
    int m_entryMode = 0;
    int m_lastKeyedList = 0;
    QString m_proposedCaseNo;
    QString m_lastFile;
    bool m_placed = false;
    bool m_financeLocked = false;
    cases::ChequeList m_cheques;
    cases::AttachmentList m_attachments;
    std::unique_ptr<cases::CaseAttachmentPanel> m_attachmentPanel;
    cases::CaseBoxes m_caseBoxes;
    QPixmap m_placeholder;
    FileChooser m_chooseFile;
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
