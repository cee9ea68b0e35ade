#pragma once
// The outstanding windows: the four lists of amounts receivable and payable
// (plain and grouped) and the two receivable registers. Each window is a
// form of its own (frmOutstandingRecievable.ui, ...) over one of two frames;
// the form names the controls, the frame finds them by name.
//
// The lists: OK and every change of the search box build the list for the
// picker's date; Refresh empties the search box. The registers: OK and every
// change of the search box build the columns and the rows for the picker's
// date and the days chosen. Over large books a build runs on a worker
// (BackgroundBuild: the date, the buttons but Close, the days and the list
// greyed; the search box stays open, and a later build drops an earlier one
// still running). A build that fails shows the standard error box and leaves
// the list as it was. Print takes everything from the last build.
// A row opens the ledger of its account or the details of its group (as on
// the picker's date, on the window's side); Enter or Space on the list does
// the same.

#include "reports/accounts/Outstanding.h"
#include "reports/accounts/OutstandingRegister.h"
#include "ui/ChildWindow.h"

class BackgroundBuild;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class OutstandingWindowFrame : public ChildWindow {
    Q_OBJECT
public:
    void openWith(const OpenRequest& request) override;

    // The double-click on the selected row (also Enter or Space in the list).
    void OpenSelected();
    virtual void Build() = 0;
    virtual void Print() = 0;

    QTreeWidget* list() const { return m_list; }

protected:
    explicit OutstandingWindowFrame(QWidget* parent = nullptr);
    // Finds the shared controls of the form, after its setupUi.
    void bindControls();
    template <class Form>
    void setUpForm()
    {
        Form form;
        form.setupUi(this);
        bindControls();
    }
    void showEvent(QShowEvent* event) override;
    // Shows the rows (key first) in one call.
    void showRows(const accountreports::Rows& rows, const QList<Qt::Alignment>& alignments);
    virtual QString sideLetter() const = 0;
    // The books up to the picker's date are large: a build runs on a worker.
    bool largeBooks() const;

    QLineEdit* m_search = nullptr;
    QDateEdit* m_date = nullptr;
    QPushButton* m_close = nullptr;
    QTreeWidget* m_list = nullptr;

    BackgroundBuild* m_build;

private:
    bool m_placed = false;
};

class OutstandingListWindow : public OutstandingWindowFrame {
    Q_OBJECT
public:
    void Build() override;
    void Print() override;

protected:
    OutstandingListWindow(accountreports::OutstandingSide side, bool grouped, QWidget* parent);
    void bindListControls();
    QString sideLetter() const override;

private:
    accountreports::OutstandingSide m_side;
    bool m_grouped;
    QLineEdit* m_total = nullptr;
    accountreports::OutstandingList m_built;
};

class ReceivableRegisterWindow : public OutstandingWindowFrame {
    Q_OBJECT
public:
    void Build() override;
    void Print() override;

protected:
    ReceivableRegisterWindow(accountreports::RegisterStyle style, QWidget* parent);
    void bindRegisterControls();
    QString sideLetter() const override { return QStringLiteral("D"); }

private:
    void showColumns(const QList<accountreports::Column>& columns);

    accountreports::RegisterStyle m_style;
    QComboBox* m_days = nullptr;
    QList<QLineEdit*> m_sums;
    accountreports::ReceivableRegister m_built;
};

class frmOutstandingRecievable : public OutstandingListWindow {
public:
    explicit frmOutstandingRecievable(QWidget* parent = nullptr);
};
class frmOutstandingPayble : public OutstandingListWindow {
public:
    explicit frmOutstandingPayble(QWidget* parent = nullptr);
};
class frmOutstandingReceivableGrouped : public OutstandingListWindow {
public:
    explicit frmOutstandingReceivableGrouped(QWidget* parent = nullptr);
};
class frmOutstandingPaybleGrouped : public OutstandingListWindow {
public:
    explicit frmOutstandingPaybleGrouped(QWidget* parent = nullptr);
};
class frmOutstandingRecievableRegister : public ReceivableRegisterWindow {
public:
    explicit frmOutstandingRecievableRegister(QWidget* parent = nullptr);
};
class frmOutstandingRecievableRegisterClassic : public ReceivableRegisterWindow {
public:
    explicit frmOutstandingRecievableRegisterClassic(QWidget* parent = nullptr);
};
