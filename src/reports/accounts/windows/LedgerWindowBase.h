#pragma once
// What the two ledger windows (frmLedger2 and frmLedgerModify2) share: the
// list filled by one build, the totals, the dates that empty the list, the
// drill-down to a line's voucher, the print of report 10 and the rebuild
// each time the window comes back to the front with an account set. A
// ledger of many lines is built off the GUI thread (BackgroundBuild).

#include "platform/ChangeStamp.h"
#include "reports/accounts/Ledger.h"
#include "ui/ChildWindow.h"

#include <QDate>

class BackgroundBuild;
class LedgerTableModel;
class QDateEdit;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableView;

class LedgerWindowBase : public ChildWindow {
    Q_OBJECT
public:
    explicit LedgerWindowBase(QWidget* parent = nullptr);

    // cmdOK: builds the list and disables itself.
    void OkClicked();
    // Fills the list and the three total boxes.
    void BuildLedgerList();
    // cmdPrint: report 10 of the lines shown; nothing while the list is empty.
    void PrintClicked();
    // Opens the voucher of the selected line (nothing on the opening line).
    void DrillDown();
    // The window became the active one: rebuilds when an account is set and
    // the list is empty, or the books or the account or period changed since
    // the last build.
    void Activated();

    LedgerTableModel* ledgerModel() const { return m_model; }
    int buildCount() const { return m_builds; }

protected:
    struct Controls {
        QTableView* lv1 = nullptr;
        QLineEdit* txtAccountID = nullptr;
        QLineEdit* txtAccountName = nullptr;
        QLineEdit* txtTotalDr = nullptr;
        QLineEdit* txtTotalCr = nullptr;
        QLineEdit* txtBalance = nullptr;
        QDateEdit* dtpFromDate = nullptr;
        QDateEdit* dtpToDate = nullptr;
        QPushButton* cmdOK = nullptr;
        QPushButton* cmdPrint = nullptr;
        QPushButton* cmdClose = nullptr;
    };
    // Wires the shared controls. A date change with an account set empties
    // the list and enables cmdOK (and cmdPrint when datesEnablePrint).
    void setUp(const Controls& c, const ledger::LedgerOptions& options, const QString& closingLabel,
        bool datesEnablePrint);
    // The window's own keys, before the shared ones; true when consumed.
    virtual bool ownKey(QKeyEvent* key);
    void showEvent(QShowEvent* event) override;

    Controls m_c;
    bool m_busy = false;

private:
    // What a build reads from the window.
    struct Inputs {
        qint64 accountId = 0;
        QDate from;
        QDate to;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    Inputs currentInputs() const;
    bool sharedKey(QKeyEvent* key);
    void datesChanged();

    LedgerTableModel* m_model = nullptr;
    BackgroundBuild* m_build;
    ledger::LedgerOptions m_options;
    QString m_closingLabel;
    bool m_datesEnablePrint = true;
    bool m_placed = false;
    int m_builds = 0;
    // The books and the inputs as the last build started on them.
    db::BuiltFrom<Inputs> m_stamp;
};
