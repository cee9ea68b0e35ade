#pragma once
// The home screen of the open company: balances of the cash, bank and party
// accounts ("Nutshell"), the day book of a date ("Today's Transactions"), a
// party search with the party's vouchers ("Party Search") and the case
// documents falling due ("Alerts"). The first three tabs are filled again each
// time the window is activated; the alerts when asked for. A double-click on
// a voucher opens it for change, on a balance the account's ledger.
//
// In a large company the three tabs, and a party search, are read off the
// GUI thread (BackgroundBuild): the lists fill when their rows are there,
// the search box stays open for typing, and a later read drops the rows of
// an earlier one still running.

#include "app/HomeScreen.h"
#include "ui/ChildWindow.h"

#include <QPointer>

class BackgroundBuild;
class QMdiSubWindow;
class QTreeWidget;
namespace Ui {
class frmHome;
}

class frmHome : public ChildWindow {
    Q_OBJECT
public:
    explicit frmHome(QWidget* parent = nullptr);
    ~frmHome() override;

    // The start-up steps: first search column, the three pickers on the last
    // voucher date of the session, the "Nutshell" tab, the first three tabs filled.
    void openWith(const OpenRequest& request) override;

    // Fills the first three tabs again.
    void RefreshHomeScreen();
    void FillAccountBalances();
    // The day book of dtpDayBook's date (the "&OK" button).
    void cmdOK_Click();
    void SearchParties();
    // The vouchers of the party picked in lv12.
    void ShowPartyVouchers();
    // The five alert lists of the range (the "&OK" button of "Alerts").
    void cmdOKAlerts_Click();
    // The window became the active one: fills the first three tabs again.
    void Form_Activate();

    // Size of the client area (15210 x 9615 twips).
    static constexpr QSize kClientSize{1014, 641};

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setUpList(QTreeWidget* list, const QList<home::Column>& columns, const QFont& font);
    void showRows(QTreeWidget* list, const home::Rows& rows);
    // The window's focus order, the tab strip first.
    QList<QWidget*> focusOrder() const;
    // The focus moves from the control holding `from` to the next (or the
    // previous) shown control of the order; false when `from` is in none.
    bool moveFocusOn(QWidget* from, bool forward = true);
    bool listKey(QTreeWidget* list, int key);
    // True when the company is large enough for its lists to be read off the GUI thread.
    bool large(BackgroundBuild* build) const;
    void openSelectedVoucher(QTreeWidget* list);
    void openSelectedLedger(QTreeWidget* list);
    QTreeWidget* alertList(home::Alert alert) const;
    void watchActivation(QMdiSubWindow* frame);

    Ui::frmHome* ui;
    QPointer<QMdiSubWindow> m_frame;
    BackgroundBuild* m_refresh;
    BackgroundBuild* m_search;
    // Party searches started: a refresh fills the party list only when none
    // started after it.
    quint64 m_searches = 0;
    bool m_active = false;
};
