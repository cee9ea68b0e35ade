#pragma once
// The frame of the register and list windows: period pickers, search pairs,
// the list with its hidden key column, the totals boxes, OK, Refresh, Print
// and Close, the drill-down to the stored voucher, and (where the form has a
// page bar) the paged list.
//
// The rows are read on a pool thread when the period is large
// (BackgroundBuild): the frame's controls are greyed meanwhile, the search
// boxes stay open for typing, and a later query drops the rows of an earlier
// one still running. Where the list shows every row, its lines are made on
// that thread too.
//
// A window's form carries the frame's controls under their names (lblHeader,
// dtpFromDate, dtpToDate, cmdOK, cmdPrint, cmdClose, cboSearch, txtSearch,
// cboSearch1, txtSearch1, cmdRefresh, lv1, lblClosed, chkFastSearch,
// fraWindow and the totals boxes of its definition); the frame finds them
// after setupUi. A control the form does not have is simply not used.
//
// OK reads the rows of the register once and keeps them with the dates of
// the listing: a page turn fills the list from the kept rows, and a print or
// an export uses them and those dates. A statement that fails shows one error
// box and leaves the list and the totals as they were.

#include "platform/MessageBox.h"
#include "platform/Spreadsheet.h"
#include "reports/cases/CaseRegisters.h"
#include "ui/ChildWindow.h"

#include <functional>

class BackgroundBuild;
class PageBar;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class RegisterWindow : public ChildWindow {
    Q_OBJECT
public:
    void openWith(const OpenRequest& request) override;

    const registers::Definition& definition() const { return m_def; }
    // The rows of the last OK, the rows in the list, and the listing's dates.
    const QList<registers::Row>& resultRows() const { return m_rows; }
    QList<registers::Row> shownRows() const;
    QDate listedFrom() const { return m_listedFrom; }
    QDate listedTo() const { return m_listedTo; }
    PageBar* pageBar() const { return m_pageBar; }
    // Listings started since the window opened.
    int buildCount() const { return m_builds; }

    // OK: reads the register and shows page 1 (paged) or every row.
    void LoadResults();
    // Shows the page of the kept rows.
    void ShowResultPage(int pageIndex);
    void ShowAllResults();
    // Print: the report of the rows in the list (nothing when it is empty).
    void PrintRegister();
    // Opens the selected row's voucher through the window registry.
    void OpenSelectedVoucher();
    // lblClosed: the closing date of the selected row's case.
    void ShowCaseClosedOn();

    static constexpr int kPageSize = 18;

protected:
    RegisterWindow(const registers::Definition& def, QWidget* parent = nullptr);
    // The rows listed are freed off the GUI thread.
    ~RegisterWindow() override;
    // Finds the frame's controls on the form and wires them. Call it from
    // the window's constructor after setupUi.
    void bindFrame(bool listFollowsTyping);

    // The values of the window's statement, read from its controls now.
    virtual registers::Query currentQuery() const;
    // OK's checks before anything is read: false ends OK (the window has
    // shown its message) and the list stays as it was.
    virtual bool readyToList() { return true; }
    // What reads the rows of the statement (the register's by default). It
    // may run off the GUI thread: it holds copies of what it reads from the
    // window's controls (taken here) and touches none of them. The reading
    // throws db::SqlError or ProgramError.
    using RowsReader = std::function<QList<registers::Row>()>;
    virtual RowsReader rowsReader(const registers::Query& query);
    // True where the reader takes its moment of the books itself (one that
    // reads over lanes of one moment): it runs in no read begun for it.
    virtual bool readsInItsMoment() const { return false; }
    // The printout of the rows shown, with the listing's dates (the report
    // of the register's number by default): fill() writes the company
    // database's Printing from copies (false: nothing to print), off the GUI
    // thread for a long list, touching none of the window's controls; show()
    // then opens the viewer. A printout into the work table of another
    // database (the company list's) names its connection; no fill: nothing
    // to print.
    struct Printout {
        std::function<bool()> fill;
        std::function<void()> show;
        QString connection = {}; // the company database's when empty
    };
    virtual Printout printout(const QList<registers::Row>& rows, const QDate& from, const QDate& to);
    // Print of the rows shown: printout() (filled on a worker when long). A
    // window printing elsewhere does it here. Throws; the frame shows the
    // error box.
    virtual void printRows(const QList<registers::Row>& rows, const QDate& from, const QDate& to);
    // Print for a window whose Print is an export.
    virtual void exportList() {}
    // Exports the sheet makeSheet() makes (from copies: on a worker when the
    // list shown is long); a failure shows the error box with the tail given.
    void exportSheet(std::function<spreadsheet::Sheet()> makeSheet, const QString& reportName, msg::Tail tail);
    // The error box tail of Print.
    virtual bool printErrorHasTrailingBlank() const { return true; }

    void showEvent(QShowEvent* event) override;

    BackgroundBuild* m_build;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_search = nullptr;
    QLineEdit* m_searchText = nullptr;
    QComboBox* m_search1 = nullptr;
    QLineEdit* m_searchText1 = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_closed = nullptr;
    QCheckBox* m_fastSearch = nullptr;
    QPushButton* m_close = nullptr;

private:
    bool ownKey(QKeyEvent* key);
    void fillList(int first, int count);
    // The rows first .. first + count - 1 are shown: their totals.
    void showTotals(int first, int count);
    void showResults();
    bool showsAllRows() const;
    void listRows(const registers::Query& query);

    const registers::Definition& m_def;
    PageBar* m_pageBar = nullptr;
    QList<registers::Row> m_rows;
    QDate m_listedFrom;
    QDate m_listedTo;
    registers::Query m_listedQuery;
    std::function<void()> m_stampListing;
    int m_builds = 0;
    int m_shownFirst = 0;
    int m_shownCount = 0;
    bool m_placed = false;
};
