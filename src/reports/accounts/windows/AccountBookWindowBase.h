#pragma once
// What the account statement and the cash book windows share: the period
// pickers set to the first and last voucher dates, OK and Print run as the
// window's own handlers, the list and its drill-down to a row's voucher, the
// account search box (where the window has one), a date change that empties
// a built list and enables OK while an account is chosen, the rebuild each
// time the user comes back to the window with an account chosen, and the
// window's place on first show. Each window builds and prints its own book.

#include "ui/ChildWindow.h"

#include <QDate>
#include <memory>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace accountreports {
class AccountSearchBox;
class DayBookRowsModel;
class OwnHandlers;
} // namespace accountreports

class AccountBookWindowBase : public ChildWindow {
    Q_OBJECT
public:
    ~AccountBookWindowBase() override;

    // Sets the period to the first and last voucher dates without emptying
    // the list; a window with an account search waits for a pick before OK.
    void openWith(const OpenRequest& request) override;

    virtual void OK() = 0;
    virtual void Print() = 0;

    // Null in a window without an account search.
    accountreports::AccountSearchBox* searchBox() const { return m_search; }

protected:
    struct Controls {
        QDateEdit* dtpFromDate = nullptr;
        QDateEdit* dtpToDate = nullptr;
        QPushButton* cmdOK = nullptr;
        QPushButton* cmdPrint = nullptr;
        QPushButton* cmdClose = nullptr;
        QTableView* lv1 = nullptr;
        // Holds the chosen account's id; empty while none is chosen.
        QLineEdit* txtAccountID = nullptr;
    };

    explicit AccountBookWindowBase(QWidget* parent = nullptr);

    // Wires the shared controls to the model (attached to the list here) and
    // to the search box, which may be null for a window without one.
    void setUpBook(const Controls& controls, accountreports::DayBookRowsModel* model,
        accountreports::AccountSearchBox* search);

    void showEvent(QShowEvent* event) override;

    accountreports::DayBookRowsModel* m_model = nullptr;
    accountreports::AccountSearchBox* m_search = nullptr;
    // The period of the last build: the printout's heading.
    QDate m_builtFrom;
    QDate m_builtTo;

private:
    bool hasAccount() const;
    void activated();
    void dateChanged();

    Controls m_controls;
    std::unique_ptr<accountreports::OwnHandlers> m_own;
    bool m_placed = false;
};
