/*
 * Runs a register window from its controls to its list, totals and printout. bindFrame must come
 * after setupUi, since it looks the controls up by name and wires them. OK goes through
 * LoadResults to listRows, which hands a reading step to m_build and a finishing step that swaps
 * the kept rows and fills the list. Paging, totals, printing and the closed label then work from
 * those kept rows and from the shown range that showTotals records, without reading the register
 * again.
 */
#include "reports/cases/windows/RegisterWindow.h"
#include "reports/cases/windows/KeyedList.h"

#include "app/Dispatcher.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "reports/ReportLibrary.h"
#include "reports/cases/windows/WorkbookExport.h"
#include "ui/BackgroundBuild.h"
#include "ui/BackgroundRelease.h"
#include "ui/DatePickers.h"
#include "ui/PageBar.h"
#include "ui/PeriodCheck.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>
#include <utility>

// The definition is held by reference, so it must outlive the window and any reading started from
// it.
RegisterWindow::RegisterWindow(const registers::Definition& def, QWidget* parent)
    : ChildWindow(parent), m_build(new BackgroundBuild(this)), m_def(def)
{
}

namespace {

// The alignments of the lines' columns (none for the key).
QList<QVariant> lineAlignments(const QList<registers::ListColumn>& columns)
{
    // The empty first entry keeps the indexes in step with the list: the alignment of cell c
    // stands at c + 1, so three columns give four entries.
    QList<QVariant> out;
    out.reserve(columns.size() + 1);
    out << QVariant();
    for (const registers::ListColumn& c : columns)
        out << QVariant::fromValue(c.alignment);
    return out;
}

// The list's line of a row: the hidden key, then the cells, aligned as the
// columns are.
QTreeWidgetItem* makeItem(const registers::Row& row, const QList<QVariant>& alignments)
{
    // Runs on the pool thread as well as on the GUI thread, so it may touch no control of the
    // window.
    return keyedlist::newLine(QString::number(row.voucherId), row.cells, alignments);
}

// The rows read, and (where a long register is read on a worker and the
// list shows every row) their lines, made there: ten thousand lines take the
// GUI thread a noticeable moment to make.
struct Listed {
    QList<registers::Row> rows;
    keyedlist::Items made; // null: the lines are made when shown
};

} // namespace

RegisterWindow::~RegisterWindow()
{
    // The list still exists here: Qt deletes child widgets in the base destructor, which runs
    // after this body.
    releaseItemsInBackground(m_list);
    releaseInBackground(std::move(m_rows));
}

void RegisterWindow::bindFrame(bool listFollowsTyping)
{
    // findChild gives null for a control the form lacks, hence the checks further down. The list
    // lv1 is the exception: it is used unchecked, so each form must carry it.
    m_from = findChild<QDateEdit*>(QStringLiteral("dtpFromDate"));
    m_to = findChild<QDateEdit*>(QStringLiteral("dtpToDate"));
    m_search = findChild<QComboBox*>(QStringLiteral("cboSearch"));
    m_searchText = findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    m_search1 = findChild<QComboBox*>(QStringLiteral("cboSearch1"));
    m_searchText1 = findChild<QLineEdit*>(QStringLiteral("txtSearch1"));
    m_list = findChild<QTreeWidget*>(QStringLiteral("lv1"));
    m_closed = findChild<QLabel*>(QStringLiteral("lblClosed"));
    m_fastSearch = findChild<QCheckBox*>(QStringLiteral("chkFastSearch"));
    m_pageBar = findChild<PageBar*>(QStringLiteral("fraWindow"));
    m_close = findChild<QPushButton*>(QStringLiteral("cmdClose"));

    if (auto* header = findChild<QLabel*>(QStringLiteral("lblHeader")))
        header->setText(m_def.header);
    for (QComboBox* combo : {m_search, m_search1})
        if (combo) {
            combo->setEditable(false);
            combo->addItems(m_def.searchEntries);
        }

    // The list: the hidden key, then the register's columns.
    QStringList captions{m_def.keyCaption};
    for (const registers::ListColumn& c : m_def.columns)
        captions << c.caption;
    keyedlist::prepare(m_list, captions);
    // Column 0 is the hidden key, so the definition's column c is the list's column c + 1 here and
    // in the lines.
    for (int c = 0; c < m_def.columns.size(); ++c) {
        m_list->headerItem()->setTextAlignment(c + 1, m_def.columns.at(c).alignment);
        // The register's width, or the caption's where the caption needs more.
        m_list->setColumnWidth(c + 1,
            qMax(keyedlist::pixels(m_def.columns.at(c).widthTwips), m_list->header()->sectionSizeHint(c + 1)));
    }
    for (const registers::Total& t : m_def.totals)
        if (auto* box = findChild<QLineEdit*>(t.box))
            box->setReadOnly(true);
    if (m_pageBar) {
        m_pageBar->clearPages();
        connect(m_pageBar, &PageBar::pageRequested, this, [this](int page) { ShowResultPage(page); });
    }
    // Ticked before anything is listed, so a form with a page bar starts out paged.
    if (m_fastSearch)
        m_fastSearch->setChecked(true);

    if (auto* ok = findChild<QPushButton*>(QStringLiteral("cmdOK")))
        connect(ok, &QPushButton::clicked, this, [this] { LoadResults(); });
    if (auto* print = findChild<QPushButton*>(QStringLiteral("cmdPrint")))
        connect(print, &QPushButton::clicked, this, [this] { PrintRegister(); });
    if (m_close)
        connect(m_close, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    // Only clears the text. The rows are listed again through textChanged below, so where the list
    // does not follow typing they stay until OK.
    if (auto* refresh = findChild<QPushButton*>(QStringLiteral("cmdRefresh")))
        connect(refresh, &QPushButton::clicked, this, [this] { m_searchText->clear(); });
    if (listFollowsTyping && m_searchText)
        connect(m_searchText, &QLineEdit::textChanged, this, [this] { LoadResults(); });

    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelectedVoucher(); });
    if (m_closed) {
        // The label follows the selected row, however it was selected.
        connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { ShowCaseClosedOn(); });
        // A click on the row that is already current changes no current item, so the click has to
        // refresh the label itself.
        connect(m_list, &QTreeWidget::itemClicked, this, [this] { ShowCaseClosedOn(); });
    }
    KeyPreview::install(this, m_close, [this](QKeyEvent* key) { return ownKey(key); });

    // Greyed while the rows are read off the GUI thread; the search boxes
    // stay open, a keystroke there queries again.
    m_build->setControls({m_from, m_to, findChild<QPushButton*>(QStringLiteral("cmdOK")),
        findChild<QPushButton*>(QStringLiteral("cmdPrint")), findChild<QPushButton*>(QStringLiteral("cmdRefresh")),
        m_list, m_fastSearch, m_pageBar});

    // A voucher changed or deleted through the list's drill-down (or saved
    // elsewhere) shows when the user comes back: the same listing again.
    m_stampListing = voucherwindows::RelistWhenBooksChange(
        this, [this] { return !m_build->isBuilding() && !m_build->isPrinting(); },
        [this] { listRows(m_listedQuery); });
}

void RegisterWindow::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    if (!db::isOpen(db::CompanyDatabase))
        OpenCompanyDatabase();
    if (m_from)
        m_from->setDate(SetPickerToFirstVoucherDate(m_from));
    if (m_to)
        m_to->setDate(SetPickerToLastVoucherDate(m_to));
    // A default that is not among the entries gives -1 from indexOf; qMax turns that into 0, the
    // first entry.
    if (m_search)
        m_search->setCurrentIndex(qMax(0, m_def.searchEntries.indexOf(m_def.defaultSearch.value(0))));
    if (m_search1)
        m_search1->setCurrentIndex(qMax(0, m_def.searchEntries.indexOf(m_def.defaultSearch.value(1))));
}

void RegisterWindow::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // Show events come again whenever the window is hidden and shown; the flag keeps it where the
    // user has moved it.
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

registers::Query RegisterWindow::currentQuery() const
{
    // A missing picker leaves its date invalid. A missing search box leaves its pair out, so a
    // form with only txtSearch1 has that pair first in searches. A text box without its combo
    // searches by the definition's default entry.
    registers::Query q;
    q.from = m_from ? m_from->date() : QDate();
    q.to = m_to ? m_to->date() : QDate();
    q.sessionId = shared::CurrentSessionID;
    if (m_searchText)
        q.searches.append({m_search ? m_search->currentText() : m_def.defaultSearch.value(0), m_searchText->text()});
    if (m_searchText1)
        q.searches.append({m_search1 ? m_search1->currentText() : m_def.defaultSearch.value(1), m_searchText1->text()});
    return q;
}

QList<registers::Row> RegisterWindow::shownRows() const
{
    // With a first row of 18 and a count of 18 this gives the kept rows 18 to 35, the ones in the
    // list.
    return m_rows.mid(m_shownFirst, m_shownCount);
}

RegisterWindow::RowsReader RegisterWindow::rowsReader(const registers::Query& query)
{
    // The query is copied but the definition is only pointed to, so it has to stay alive until the
    // reading ends.
    return [def = &m_def, query] { return registers::ReadRegister(*def, query); };
}

RegisterWindow::Printout RegisterWindow::printout(
    const QList<registers::Row>& rows, const QDate& from, const QDate& to)
{
    return {[def = m_def, rows, from, to] {
                return registers::BuildPrint(def, rows, from, to, printing::readCompanyBlock()).write();
            },
        [number = m_def.reportNumber, file = m_def.reportFile] {
            // A report file named in the definition takes precedence over the report number.
            if (file.isEmpty())
                printing::showReport(number);
            else
                printing::showReportFile(file);
        }};
}

void RegisterWindow::printRows(const QList<registers::Row>& rows, const QDate& from, const QDate& to)
{
    Printout p = printout(rows, from, to);
    // Leaves before the connection is changed, so there is nothing to put back.
    if (!p.fill)
        return;
    // The size check and a fill on a worker take the database the fill writes.
    m_build->setConnection(p.connection.isEmpty() ? db::CompanyDatabase : p.connection);
    m_build->print(rows.size(), std::move(p.fill), std::move(p.show),
        printErrorHasTrailingBlank() ? msg::Tail::TrailingBlank : msg::Tail::Standard);
    // The same m_build also reads the listings, so it goes back to the company database.
    m_build->setConnection(db::CompanyDatabase);
}

void RegisterWindow::LoadResults()
{
    // The window's own check comes first; the period is looked at only when that has passed.
    if (!readyToList() || !PeriodInOrder(m_from, m_to))
        return;
    listRows(currentQuery());
}

void RegisterWindow::listRows(const registers::Query& q)
{
    ++m_builds;
    try {
        // Kept so that a relisting repeats this query and not what the controls say by then. A
        // relisting passes m_listedQuery itself as q.
        m_listedQuery = q;
        if (m_stampListing)
            m_stampListing();
        // Called here on the GUI thread, where controls may still be read; only the reader it
        // returns goes to the worker.
        RowsReader read = rowsReader(q);
        // The wide dates serve only to judge the size: a window without pickers counts as 1900 to
        // 9999, while the query keeps its invalid dates.
        const QDate from = q.from.isValid() ? q.from : QDate(1900, 1, 1);
        const QDate to = q.to.isValid() ? q.to : QDate(9999, 12, 31);
        const bool large = m_build->isLarge(from, to);
        // A long register read on a worker has its lines made there too,
        // when the list shows every row.
        const bool makeLines = large && showsAllRows();
        std::function<Listed()> build = [read = std::move(read), alignments = lineAlignments(m_def.columns),
                                            makeLines] {
            Listed listed;
            listed.rows = read();
            if (makeLines)
                listed.made = keyedlist::makeItems(
                    listed.rows, [&alignments](const registers::Row& row) { return makeItem(row, alignments); });
            return listed;
        };
        // The kept rows and their dates change together and only once the reading has succeeded,
        // so a print started before that still matches the list. q is captured as a copy, because
        // m_listedQuery may have moved on to a later listing. The rows must be in place before the
        // list is filled, since showResults and showTotals read m_rows. showsAllRows is asked
        // again here, as the answer may differ from the one the lines were made under.
        std::function<void(Listed&)> done = [this, q](Listed& listed) {
            releaseInBackground(std::exchange(m_rows, std::move(listed.rows)));
            m_listedFrom = q.from;
            m_listedTo = q.to;
            if (listed.made && showsAllRows()) {
                if (m_pageBar)
                    m_pageBar->setVisible(false);
                keyedlist::fill(m_list, listed.made);
                showTotals(0, static_cast<int>(m_rows.size()));
            } else {
                showResults();
            }
            if (listed.made && !listed.made->isEmpty())
                releaseInBackground(std::move(listed.made)); // lines not shown
        };
        if (readsInItsMoment())
            m_build->runInItsMoment<Listed>(large, std::move(build), std::move(done));
        else
            m_build->run<Listed>(large, std::move(build), std::move(done));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

bool RegisterWindow::showsAllRows() const
{
    // Paging needs both the page bar and a ticked check box. A form without fraWindow lists every
    // row even when chkFastSearch is ticked.
    return !(m_pageBar && m_fastSearch && m_fastSearch->isChecked());
}

void RegisterWindow::showResults()
{
    if (showsAllRows())
        ShowAllResults();
    else
        ShowResultPage(0);
}

void RegisterWindow::ShowResultPage(int pageIndex)
{
    // The index counts from 0 and nothing is read again: with 18 rows to a page, 40 kept rows make
    // pages of 18, 18 and 4.
    const paging::Page page = paging::PageOf(static_cast<int>(m_rows.size()), pageIndex, kPageSize);
    if (m_pageBar) {
        m_pageBar->setVisible(true);
        m_pageBar->showPage(page);
    }
    fillList(page.first, page.count);
}

void RegisterWindow::ShowAllResults()
{
    if (m_pageBar)
        m_pageBar->setVisible(false);
    fillList(0, static_cast<int>(m_rows.size()));
}

void RegisterWindow::fillList(int first, int count)
{
    // The range must lie within m_rows, as at() does not tolerate an index past the end.
    QList<QTreeWidgetItem*> items;
    items.reserve(count);
    const QList<QVariant> alignments = lineAlignments(m_def.columns);
    for (int r = first; r < first + count; ++r)
        items.append(makeItem(m_rows.at(r), alignments));
    // One call for the whole list: a receipt register of a year fills in one go.
    keyedlist::fill(m_list, items);
    showTotals(first, count);
}

void RegisterWindow::showTotals(int first, int count)
{
    // The shown range is set nowhere else, so each way of filling the list has to end here;
    // shownRows, Print and the closed label depend on it. The totals cover this range alone: on a
    // paged list they are the page's totals, not the listing's.
    m_shownFirst = first;
    m_shownCount = count;
    const QList<Figure> totals = registers::Totals(m_def, m_rows, first, count);
    for (int i = 0; i < m_def.totals.size(); ++i)
        if (auto* box = findChild<QLineEdit*>(m_def.totals.at(i).box))
            box->setText(registers::TotalText(m_def, totals.at(i)));
}

void RegisterWindow::PrintRegister()
{
    // A register without a print style exports its list instead, through the window's exportList.
    if (m_def.print == registers::PrintStyle::None) {
        if (m_list->topLevelItemCount() > 0)
            exportList();
        return;
    }
    if (m_list->topLevelItemCount() == 0)
        return;
    try {
        // Prints what the list shows, so a paged list prints its current page. The dates are those
        // of the listing, since the pickers may have been changed after OK.
        printRows(shownRows(), m_listedFrom, m_listedTo);
    } catch (const std::exception& e) {
        msg::standardError(e, printErrorHasTrailingBlank() ? msg::Tail::TrailingBlank : msg::Tail::Standard);
    }
}

void RegisterWindow::exportSheet(
    std::function<spreadsheet::Sheet()> makeSheet, const QString& reportName, msg::Tail tail)
{
    // The tail is taken when the export starts.
    m_build->setErrorTail(tail);
    workbook::exportSheetInBackground(
        this, std::move(makeSheet), reportName, *m_build, m_list->topLevelItemCount() >= m_build->from());
    // Put back so that later errors of listings get the standard tail again.
    m_build->setErrorTail(msg::Tail::Standard);
}

void RegisterWindow::OpenSelectedVoucher()
{
    keyedlist::openSelected(m_list);
}

void RegisterWindow::ShowCaseClosedOn()
{
    if (!m_closed || m_list->topLevelItemCount() == 0)
        return;
    // Without a current row the index is -1 and the label keeps its text. Otherwise the index
    // counts within the page: row 2 of a page starting at 18 is the kept row 20.
    const int index = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (index < 0)
        return;
    m_closed->setText(registers::ClosedOnText(m_rows.value(m_shownFirst + index).caseId));
}

bool RegisterWindow::ownKey(QKeyEvent* key)
{
    // Opens through the same method as a double-click, so keys and mouse behave alike.
    return keyedlist::openOnKey(this, m_list, key, [this] { OpenSelectedVoucher(); });
}
