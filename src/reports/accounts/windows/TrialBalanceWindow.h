#pragma once
// The frame of the ten trial-balance windows: the closing, opening and
// consolidated trial balances (alphabetical and grouped) and the four group
// windows. Each window is a form of its own (frmTrialBalance.ui, ...) over
// this class; the form names the controls, this class finds them by name:
//
// - lblGroup (lblHeader in the group windows): the title;
// - dtpToDate, and dtpFromDate in the consolidated trial balances;
// - cmdOK, cmdPrint, cmdClose;
// - lv1: the list, its hidden first column the row key;
// - txtTotalDr, txtTotalCr (txtOpDebit, txtOpCredit, txtClDebit, txtClCredit
//   in the consolidated trial balances), txtBalance in the group windows;
// - the group windows' txtAccountsGroupID, txtDC, txtAccountsGroupName and
//   chkShowZero (group details and group opening).
//
// The trial balances list nothing until OK; OK builds the whole list again
// for the dates of the pickers, on a worker when the books up to the To date
// are large (BackgroundBuild: the pickers, OK, Print and the list greyed
// meanwhile). The group windows take their group (and
// date and side) from the opener (OpenRequest::recordId, extra "ToDate" and
// "DC"), build at every activation while a group is set, and disable OK
// after their first build; the show-zero box rebuilds (an activation that
// follows a box shown by the build it made builds nothing). A build that fails
// shows one error box and leaves an empty list with empty totals, OK
// enabled. Print and the drill-downs take the date(s) of the last build.

#include "reports/accounts/TrialBalanceReports.h"
#include "ui/ChildWindow.h"

#include <QDate>
#include <QList>
#include <QStringList>

class BackgroundBuild;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TrialBalanceWindow : public ChildWindow {
    Q_OBJECT
public:
    trialbalance::Report report() const { return m_report; }

    void openWith(const OpenRequest& request) override;
    void reopenWith(const OpenRequest& request) override;

    // OK: builds the list (the group windows then disable OK).
    void OK();
    // The double-click on the selected row (also Enter or Space in the list).
    void OpenSelected();
    // Print: nothing when the list is empty.
    void Print();
    // The print of the list as it stands (tests).
    printing::PrintJob PrintJobOfList() const;

    QTreeWidget* list() const { return m_list; }
    // The dates of the last build (invalid before it).
    QDate builtFrom() const { return m_builtFrom; }
    QDate builtTo() const { return m_builtTo; }

protected:
    explicit TrialBalanceWindow(trialbalance::Report report, QWidget* parent = nullptr);
    // Finds the controls of the form, after its setupUi.
    void bindControls();
    // Sets up the window's Designer form and binds its controls.
    template <class Form>
    void setUpForm()
    {
        Form form;
        form.setupUi(this);
        bindControls();
    }
    void showEvent(QShowEvent* event) override;

private:
    void activated();
    bool isGroupWindow() const;
    bool hasDate() const;
    void build();
    void clearResults();
    void fill(const QList<QStringList>& lines, const QStringList& totals, const QString& balance);
    void takeGroupRequest(const OpenRequest& request);
    bool isActiveChild() const;
    QList<QStringList> listLines() const;
    QStringList totalTexts() const;

    trialbalance::Report m_report;
    BackgroundBuild* m_build;
    QLabel* m_title = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
    QTreeWidget* m_list = nullptr;
    QList<QLineEdit*> m_totals;
    QLineEdit* m_balance = nullptr;
    QLineEdit* m_groupId = nullptr;
    QLineEdit* m_side = nullptr;
    QLineEdit* m_groupName = nullptr;
    QCheckBox* m_showZero = nullptr;
    bool m_placed = false;
    bool m_boxOfLastBuild = false;
    QDate m_builtFrom;
    QDate m_builtTo;
    QString m_builtHeader;
};
