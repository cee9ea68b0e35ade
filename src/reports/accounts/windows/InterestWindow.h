#pragma once
// What the three interest windows share: the account search list under the
// name box, the hidden account id, the result list, the input changes that
// empty it, and the recompute each time the window becomes active with an
// account chosen (guarded, so a message box shown by the computation does not
// start it again).

#include "ui/ChildWindow.h"
#include "vouchers/AccountLookup.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QTreeView;
class QTreeWidget;
class TextRowsModel;

class InterestWindow : public ChildWindow {
    Q_OBJECT
public:
    explicit InterestWindow(QWidget* parent = nullptr);

    void openWith(const OpenRequest& request) override;

    // The window became active: with an account chosen, the OK handling runs.
    void Form_Activate();
    // The OK handling; the account id box names the account.
    virtual void OKClicked() = 0;

    TextRowsModel* resultModel() const { return m_model; }
    QTreeWidget* searchList() const { return c.lvwTemp; }

protected:
    struct Controls {
        QLineEdit* txtAccountID = nullptr;
        QLineEdit* txtAccountName = nullptr;
        QTreeWidget* lvwTemp = nullptr;
        QTreeView* lv1 = nullptr;
        QPushButton* cmdOK = nullptr;
        QPushButton* cmdPrint = nullptr; // the simple-interest window only
        QPushButton* cmdClose = nullptr;
        QDateEdit* dtpFromDate = nullptr;
        QDateEdit* dtpToDate = nullptr;
    };
    // Wires the shared controls; call after setupUi with the result model.
    void setUpInterestWindow(const Controls& controls, TextRowsModel* model, vouchers::AccountList accounts);
    // Every input change: with an account chosen the list empties and OK
    // (and Print) are enabled.
    void inputChanged();
    // The chosen account's id as a number (-1 for a text that is no whole number).
    qint64 accountId() const;
    bool accountChosen() const;
    // Runs the OK handling unless it is already running.
    void runGuarded();
    // Drill-down on the selected result row; the window decides what opens.
    virtual void drillDown(int row) { Q_UNUSED(row); }
    // True for a window whose result rows open something (Enter and Space
    // in the list then drill down instead of moving on).
    virtual bool drillsDown() const { return false; }

    void showEvent(QShowEvent* event) override;
    bool event(QEvent* e) override;

    Controls c;
    TextRowsModel* m_model = nullptr;

private:
    void searchAccounts();
    void FillAccountList(const QList<vouchers::AccountRow>& accounts);
    void pickAccount();
    bool ownKey(QKeyEvent* key);
    void watchActivation(QMdiSubWindow* frame);

    vouchers::AccountList m_accounts = vouchers::AccountList::All;
    QMdiSubWindow* m_frame = nullptr;
    bool m_active = false;
    bool m_running = false;
    bool m_placed = false;
};
