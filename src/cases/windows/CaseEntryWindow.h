#pragma once
// What the new and the running case windows share. Both forms name their
// common controls alike (the buttons, the case number, the dates, the tabs,
// the frames, the guarantors, the article and insurance boxes, the document
// attachments), so this base keeps, once for both: the three states and their
// captions, opening on a stored case, New / Save / Cancel / Close / Delete,
// the frames locked and unlocked, the clear after a save, the case's common
// boxes moved to and from the record, the attachments and the file chooser,
// the focus colours and the Next buttons. Each window adds only its own
// entry: its lists or type-ahead boxes, its figures and schedule, its checks
// and its save.
//
// States (the captions of cmdNew and cmdClose tell them):
//   Idle        "&New"    "&Close"   Delete off  tabs and frames locked
//   New entry   "&Save"   "&Cancel"  Delete off  unlocked, first tab, reminder pickers off
//   Stored case "&Update" "&Cancel"  Delete on   unlocked; the finance frames locked
//                                                 when receipts or expenses name the case

#include "cases/CaseLists.h"
#include "cases/CaseRecord.h"
#include "cases/windows/CaseAttachmentPanel.h"
#include "cases/windows/CaseBoxes.h"
#include "ui/ChildWindow.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class CaseEntryWindow : public ChildWindow {
    Q_OBJECT
public:
    enum class State { Idle, NewEntry, StoredCase };

    // Opened from the menu (entry mode 0) the window starts Idle; opened on a
    // stored case (entry mode 1, OpenRequest::recordId) it shows the case. A
    // case that cannot be read leaves the window Idle.
    void openWith(const OpenRequest& request) override;
    bool hasEntryInProgress() const override { return m_state != State::Idle; }
    State state() const { return m_state; }

    // The file dialog of the photos and attachments: given the file to open
    // on, returns the chosen file or an empty text (tests put their own in).
    using FileChooser = std::function<QString(const QString& start)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // Button handlers (also run by keys).
    void cmdNewClick();
    void cmdCloseClick();
    void cmdDeleteClick();

protected:
    // The controls both forms hold under the same names.
    struct Entry {
        QPushButton* cmdNew = nullptr;
        QPushButton* cmdClose = nullptr;
        QPushButton* cmdDelete = nullptr;
        QPushButton* cmdAddItem = nullptr;
        QPushButton* cmdBrowse = nullptr;
        QLineEdit* txtVoucherID = nullptr;
        QLineEdit* txtTransactionType = nullptr;
        QLineEdit* txtCaseNo = nullptr;
        QLineEdit* txtPath = nullptr;
        QDateEdit* dtpDate = nullptr;
        QDateEdit* dtpDueDate = nullptr;
        QDateEdit* dtpExpiryDate = nullptr;
        QTabWidget* SSTab1 = nullptr;
        QLabel* lblDay = nullptr;
        QLabel* lblClosed = nullptr;
        QLabel* lblOpenFile = nullptr;
        QList<QLineEdit*> plantotals;     // the hidden totals of the schedule
        QList<QLineEdit*> guarantorBoxes; // quote-free and selecting on focus
        QList<QLineEdit*> articleBoxes;   // quote-free
        cases::CaseBoxes caseBoxes;
        cases::CaseAttachmentPanel::Boxes attachments;

        QList<QWidget*> frames;           // locked while Idle
        QList<QWidget*> financeFrames;    // locked on a case that receipts or expenses name
    };

    // What each window gives of its own.
    struct Own {
        QString transactionType{};            // the type a new entry is saved as
        QString caseNoBox{};                  // the number box the proposal counts in
        std::optional<cases::CaseRefusal> (*deleteRefusal)(qint64 voucherId) = nullptr;
        bool (*deleteCase)(const records::Loaded& stored) = nullptr;
        QTreeWidget* attachmentList = nullptr;
        QList<cases::CaseBoxes::Name> names{};  // see cases::CaseNameBoxes
        QList<QWidget*> frames{};             // locked while Idle, besides the common ones
        QList<QWidget*> financeFrames{};      // locked with the finance, besides the common ones
        QWidget* firstBox = nullptr;          // the focus of a new entry
        QList<QWidget*> nextFocus{};          // by tab: the control a "Next>>" to it focuses
        // The control a refusal of the field sends the focus to, on its tab.
        QList<std::pair<cases::CaseField, QWidget*>> refusalBoxes{};
        QList<QWidget*> quoteFreeBoxes{};     // boxes that take no quote, besides the common ones
        QList<QLineEdit*> amountBoxes{};      // digits and a point
        // Among them the rates, counts and numbers, which take any decimals;
        // the others are money boxes (KeyFilter::installAmount).
        QList<QLineEdit*> rateAndCountBoxes{};
        QStringList selectingBoxes{};         // boxes that turn white and select, besides the common ones
        QList<QLineEdit*> selectOnFocus{};    // boxes that select their text (and keep their colour)
        QWidget* keepsOwnTicks = nullptr;     // a part whose ticks and lists the clear leaves alone
        QString deleteRefusalTitle{};         // the title of a refused delete where the refusal has none
        bool focusPathAfterBrowse = false;
    };

    template <class Ui>
    static Entry CommonControls(Ui* ui)
    {
        Entry e;
        e.cmdNew = ui->cmdNew;
        e.cmdClose = ui->cmdClose;
        e.cmdDelete = ui->cmdDelete;
        e.cmdAddItem = ui->cmdAddItem;
        e.cmdBrowse = ui->cmdBrowse;
        e.txtVoucherID = ui->txtVoucherID;
        e.txtTransactionType = ui->txtTransactionType;
        e.txtCaseNo = ui->txtCaseNo;
        e.txtPath = ui->txtPath;
        e.dtpDate = ui->dtpDate;
        e.dtpDueDate = ui->dtpDueDate;
        e.dtpExpiryDate = ui->dtpExpiryDate;
        e.SSTab1 = ui->SSTab1;
        e.lblDay = ui->lblDay;
        e.lblClosed = ui->lblClosed;
        e.lblOpenFile = ui->lblOpenFile;
        e.frames = {ui->fraParty, ui->fraInstallmentDetails, ui->fraFinance, ui->fraOverdue, ui->fraInstallments,
            ui->fraArticleInformation, ui->fraArticleDetails, ui->fraEndorsement, ui->fraReporsession,
            ui->fraInsuranceDetails, ui->fraPermitDetails, ui->fraRoadTax, ui->fraAccident, ui->fraGuarantor1,
            ui->fraGuarantor2};
        e.financeFrames = {ui->fraInstallmentDetails, ui->fraFinance, ui->fraInstallments};
        e.plantotals = {ui->txtX1, ui->txtX2, ui->txtX3, ui->txtX4};
        e.guarantorBoxes = {ui->txtGName1, ui->txtGAddress1, ui->txtGPhone1, ui->txtGMobile1, ui->txtGOccupation1,
            ui->txtGname2, ui->txtGAddress2, ui->txtGPhone2, ui->txtGMobile2, ui->txtGOccupation2};
        e.articleBoxes = {ui->txtEngineNo, ui->txtChasisNo, ui->txtKeyNo, ui->txtRCPosition, ui->txtDistt,
            ui->txtParked, ui->txtInsuranceCoverNote, ui->txtPolicyNo, ui->txtPermitNo, ui->txtNature, ui->txtRoute,
            ui->txtAccidentDate, ui->txtClaimReceivedOn};
        e.caseBoxes = cases::CommonCaseBoxes(ui);
        e.attachments.documentName = ui->txtDocumentName;
        e.attachments.description = ui->txtDescription;
        e.attachments.path = ui->txtPath;
        e.attachments.picture = ui->imgDocument;
        return e;
    }

    explicit CaseEntryWindow(QWidget* parent = nullptr);
    ~CaseEntryWindow() override;

    // Called by the window's constructor once its form is set up: the key
    // filters, the reminder pickers, the buttons, the attachments, the focus
    // watch and the key preview.
    void setUpEntry(Entry common, Own own);

    // The window's own steps.
    virtual void SaveEntry() = 0;
    // Reads the stored case and shows it (into unlocked frames); false when
    // there is no such case.
    virtual bool showStoredCase(qint64 voucherId) = 0;
    // A new entry begins: what the window fills besides the common boxes
    // (the number proposal included, see ProposeEntryNumber).
    virtual void beginOwnEntry() = 0;
    // The clear after a save, a cancel or a delete: the window's own boxes.
    virtual void clearOwnEntry() = 0;
    virtual bool previewKey(QObject* watched, QKeyEvent* key) = 0;
    // Run on the focus arriving in a box, before it is painted.
    virtual void boxFocused(QLineEdit* box) { Q_UNUSED(box); }
    // Run once the window has opened, before a stored case is read.
    virtual void opened() {}
    // Run when the window opens with no stored case.
    virtual void openedEmpty() {}
    // "Next>>" to a tab whose focus the window chooses itself: true when it did.
    virtual bool focusOwnTab(int tab) { Q_UNUSED(tab); return false; }
    // A refusal naming a row of the schedule: the window shows the row.
    virtual void showRefusedRow(int row) { Q_UNUSED(row); }
    // A refusal naming an installment of a running case: the window shows it.
    virtual void showRefusedInstallment(double number) { Q_UNUSED(number); }

    // Shared steps.
    void setState(State state);
    void PaintTextBoxesIdle();
    void ClearCaseEntry();
    void setDefaultDates();
    void setPickerDate(QDateEdit* picker, const QDate& date);
    void lockFrames();
    void unlockFrames();
    void lockFinance();
    void returnToIdle();
    void unload();
    void StartEntry();
    void ProposeEntryNumber();
    void LoadStoredCase(qint64 voucherId);
    void showRefusal(const cases::CaseRefusal& refusal, const QString& title = {});
    // Shows the refusal of a check and false; the standard error box and
    // false for a failure; true when the check passes.
    // A refused calculation: its message, then the first tab with the box.
    void showFigureRefusal(const QString& text, const QString& title, QLineEdit* box);
    bool passesCheck(const std::function<std::optional<cases::CaseRefusal>()>& check);
    // After a save has committed: Idle, the message, then closed (a window
    // opened on a stored case) or emptied for the next case.
    // The save's message, with the number the case was stored under when it
    // is not the number its box showed (the proposal another case took
    // meanwhile).
    void entrySaved(const QString& shownNumber, const QString& storedNumber);
    // The common boxes of the record, both ways (the attachments included).
    void showCommonRecord(const cases::CaseRecord& r);
    void readCommonRecord(cases::CaseRecord& r) const;
    QString chooseFile(const QString& start);
    void browseClicked();
    void nextClicked(int tab);
    // The focus into the tab as "Next>>" puts it there (the entry's first box
    // for the first tab); nothing for a tab that is off.
    void focusTab(int tab);
    // F3 opens the master of the box for a new entry (nothing of this window
    // is handed over); F2 on the New/Save button presses it.
    enum class Master { None, Account, Article };
    void caseFunctionKey(int key, Master master, bool onNewButton);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    State m_state = State::Idle;
    int m_entryMode = 0;
    bool m_financeLocked = false;
    QString m_proposedCaseNo;
    int m_clickedTab = -1; // the tab a click on the tab bar is bringing up
    QString m_lastFile;
    cases::AttachmentList m_attachments;
    std::unique_ptr<cases::CaseAttachmentPanel> m_attachmentPanel;
    cases::CaseBoxes m_caseBoxes;
    FileChooser m_chooseFile;

private:
    void focusEntered(QObject* watched);

    Entry m_entry;
    Own m_own;
    bool m_placed = false;
};
