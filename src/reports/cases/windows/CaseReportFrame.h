#pragma once
// What the case ledger, case statement and case report windows share: a case
// found by its number or a party picked by the start of its name, the period,
// the button states, the keys, and the rebuild of the report each time the
// window comes back to the front with a choice made (not when it comes back
// from a message box of its own, nor during a build).

#include "ui/ChildWindow.h"

class AccountFinder;
class QDateEdit;
class QKeyEvent;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QTreeView;
class QWindow;

class CaseReportFrame : public ChildWindow {
    Q_OBJECT
public:
    explicit CaseReportFrame(QWidget* parent = nullptr);
    ~CaseReportFrame() override;

    // cmdOK: builds the report for the choice and the period, then disables
    // itself (left enabled when the build failed).
    void OkClicked();
    // cmdPrint, and the double-click (Enter, Space) on the report list.
    virtual void Print() = 0;
    virtual void ListDoubleClicked() {}
    // The case lookup of txtCaseNo (Enter or Tab); true when a case was found.
    bool LookUpCaseNo();
    // The window became the active one.
    void Activated();

    int buildCount() const { return m_builds; }

protected:
    struct Controls {
        QLineEdit* txtCaseNo = nullptr;
        QLineEdit* txtAccountName = nullptr;
        QLineEdit* txtVoucherID = nullptr;
        QLineEdit* txtAccountID = nullptr;
        QLineEdit* txtInvestedPayment = nullptr; // null where the window has none
        QDateEdit* dtpFromDate = nullptr;
        QDateEdit* dtpToDate = nullptr;
        AccountFinder* lvwTemp = nullptr;
        QTreeView* lv1 = nullptr;
        QLineEdit* txtTotalDr = nullptr;
        QLineEdit* txtTotalCr = nullptr;
        QLineEdit* txtBalance = nullptr;
        QPushButton* cmdOK = nullptr;
        QPushButton* cmdPrint = nullptr;
        QPushButton* cmdClose = nullptr;
    };
    // lookupWritesCase: the case lookup writes txtVoucherID (the case ledger
    // and the case report report on the case, the statement on the party).
    void setUpFrame(const Controls& c, bool lookupWritesCase);

    // The window's build into the list and the totals; throws on failure.
    virtual void build() = 0;
    // Empties the report list.
    virtual void clearList() = 0;
    // Runs a handler that may show a message box; a build started by the
    // window's activation meanwhile is not run.
    template <typename Body>
    void busy(Body&& body)
    {
        const bool was = m_busy;
        m_busy = true;
        body();
        m_busy = was;
    }

    qint64 caseId() const;
    qint64 accountId() const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    Controls m_c;

private:
    bool frameKey(QKeyEvent* key);
    void datesChanged();
    void attachFrame();
    void deactivated();
    void focusWindowChanged(QWindow* now);

    bool m_writesCase = true;
    bool m_busy = false;
    bool m_placed = false;
    bool m_awayForBox = false;
    bool m_active = false;
    int m_builds = 0;
    QMdiSubWindow* m_frame = nullptr;
};
