#pragma once
// The frame of the two dues lists: period pickers, two search pairs (every
// keystroke in a search box queries again), "Enable Fast Search" (a page of
// 20 found cases with the page bar) or the whole list, the list with its
// hidden key column, the total boxes, OK, Print and Close, and the case
// opened from a row (double-click, Enter or Space).
//
// A window's form carries the controls under their names (lblHeader,
// dtpFromDate, dtpToDate, cboSearch, txtSearch, cboSearch1, txtSearch1,
// chkFastSearch, lv1, fraWindow, cmdOK, cmdPrint, cmdClose and the total
// boxes of its definition); bindFrame finds them after setupUi.
//
// A query keeps the found cases' keys; a page turn builds that page from
// them with the dates the pickers show then. A build that fails shows the
// standard error box and leaves the list, the totals and the page bar as
// they were; a query that fails also keeps the cases found before.
//
// A query and a whole list over a large period run off the GUI thread
// (BackgroundBuild): the frame's controls are greyed meanwhile, the search
// boxes stay open for typing, and a later query drops the rows of an earlier
// one still running. A page of 20 is built at once. The dues list reads its
// query and rows in one moment of the books; the detailed list's rows are
// read in a moment of their own after the query (a long list over two
// connections of it), as a page turn reads them after theirs.

#include "reports/cases/DuesLists.h"
#include "reports/cases/windows/KeyedList.h"
#include "ui/ChildWindow.h"

class BackgroundBuild;
class PageBar;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class DuesListWindow : public ChildWindow {
    Q_OBJECT
public:
    void openWith(const OpenRequest& request) override;

    // OK and each keystroke in a search box: finds the cases and builds page
    // 1 (fast search) or the whole list.
    void RunCaseQuery();
    void BuildListPage(int pageIndex);
    void BuildFullList();
    // Opens the selected row's case through the window registry.
    void OpenSelectedCase();
    // Empties the first search box (which queries again).
    void ClearSearchText();

    const QList<qint64>& foundCases() const { return m_keys; }
    const dues::Build& lastBuild() const { return m_build; }
    QTreeWidget* list() const { return m_list; }
    PageBar* pageBar() const { return m_pageBar; }

protected:
    DuesListWindow(dues::ListKind kind, QWidget* parent = nullptr);
    void bindFrame();
    void showEvent(QShowEvent* event) override;

    // Fills Printing from the rows of the last build (on a worker when the
    // list is long, the window live) and shows the report; nothing when the
    // list is empty.
    void printList(int reportNumber);
    // The printout of the window's list, made from the build's rows alone.
    using PrintOf = printing::PrintJob (*)(
        const QList<dues::Row>& rows, const dues::Period& built, const printing::CompanyBlock& company);
    virtual PrintOf printOf() const = 0;

    dues::ListKind m_kind;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_search = nullptr;
    QLineEdit* m_searchText = nullptr;
    QComboBox* m_search1 = nullptr;
    QLineEdit* m_searchText1 = nullptr;
    QCheckBox* m_fastSearch = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_close = nullptr;

private:
    dues::Period currentPeriod() const;
    // Shows the rows built, with their lines when made already (on the
    // worker of the build).
    void showBuild(const dues::Build& build, const keyedlist::Items& made = {});
    // The query (when asked) and the list, page 1 or whole.
    void startBuild(bool query, bool paged);
    bool ownKey(QKeyEvent* key);

    PageBar* m_pageBar = nullptr;
    BackgroundBuild* m_worker;
    QList<qint64> m_keys;
    dues::Build m_build;
    bool m_placed = false;
};
