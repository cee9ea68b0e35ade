#pragma once
// The final-accounts windows: the balance sheet, the trading account and the
// profit and loss account. Each lists nothing until its own OK, which builds
// both lists for the picked date (and, in the balance sheet, the layout of
// the two boxes) and disables OK until the date or a box changes. A build
// that fails shows its box and leaves empty lists and totals, OK enabled.
// Print and the drill-downs use the date and layout the lists were built
// with. A date handed over by another window comes in OpenRequest::extra
// "ToDate" (also when the window is open already); the lists stay as they
// are until OK. The books of a year are built off the GUI thread
// (BackgroundBuild), the window live meanwhile.

#include "platform/MessageBox.h"
#include "reports/accounts/FinalAccounts.h"
#include "ui/ChildWindow.h"

#include <QDate>

class BackgroundBuild;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class frmBalanceSheet : public ChildWindow {
    Q_OBJECT
public:
    explicit frmBalanceSheet(QWidget* parent = nullptr);
    // The lists' lines are freed off the GUI thread.
    ~frmBalanceSheet() override;

    void openWith(const OpenRequest& request) override;

    void OK();
    void Print();
    // The double-click on the selected line of lv1 (assets) or LV2.
    void OpenSelected(finalaccounts::Side side);
    printing::PrintJob PrintJobOfLists() const;

    QDate builtFor() const { return m_builtFor; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setColumns(bool expanded);
    void clearResults();

    QCheckBox* m_expand = nullptr;
    QCheckBox* m_final = nullptr;
    QDateEdit* m_date = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
    QTreeWidget* m_assets = nullptr;      // lv1
    QTreeWidget* m_liabilities = nullptr; // LV2
    QLineEdit* m_assetsTotal = nullptr;
    QLineEdit* m_liabilitiesTotal = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_placed = false;
    QDate m_builtFor;
    finalaccounts::SheetLayout m_builtLayout;
    BackgroundBuild* m_build = nullptr;
};

// The frame of the trading account and the profit and loss account.
class StatementWindow : public ChildWindow {
    Q_OBJECT
public:
    // The lists' lines are freed off the GUI thread.
    ~StatementWindow() override;
    finalaccounts::Statement statement() const { return m_statement; }

    void openWith(const OpenRequest& request) override;
    void reopenWith(const OpenRequest& request) override;

    void OK();
    void Print();
    void OpenSelected(bool debitSide);
    printing::PrintJob PrintJobOfLists() const;

    QDate builtFor() const { return m_builtFor; }

protected:
    explicit StatementWindow(finalaccounts::Statement statement, QWidget* parent = nullptr);
    template <class Form>
    void setUpForm()
    {
        Form form;
        form.setupUi(this);
        bindControls();
    }
    void showEvent(QShowEvent* event) override;

private:
    void bindControls();
    msg::Tail errorTail() const;
    void showError(const std::exception& e) const;
    void takeDate(const OpenRequest& request);

    finalaccounts::Statement m_statement;
    QDateEdit* m_date = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
    QTreeWidget* m_debit = nullptr;  // lv1
    QTreeWidget* m_credit = nullptr; // LV2
    QLineEdit* m_totalDr = nullptr;
    QLineEdit* m_totalCr = nullptr;
    bool m_placed = false;
    QDate m_builtFor;
    BackgroundBuild* m_build = nullptr;
};

class frmTradingAccount : public StatementWindow {
    Q_OBJECT
public:
    explicit frmTradingAccount(QWidget* parent = nullptr);
};

class frmProfitLoss : public StatementWindow {
    Q_OBJECT
public:
    explicit frmProfitLoss(QWidget* parent = nullptr);
};
