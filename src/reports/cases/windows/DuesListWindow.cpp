/*
 * Runs the search and list building behind a dues list window and shows the result. A keystroke
 * leads to startBuild, which copies the search, period and keys out of the controls, lets
 * BackgroundBuild run the reading, and takes the outcome back in a Found. From there m_keys holds
 * the cases of the last query and m_build the rows last shown; page turns and the whole list start
 * from the first, printing from the second. bindFrame has to run before the other methods, as they
 * use the controls it finds.
 */
#include "reports/cases/windows/DuesListWindow.h"
#include "reports/cases/windows/KeyedList.h"

#include "app/Dispatcher.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/ReadTransaction.h"
#include "ui/BackgroundBuild.h"
#include "ui/DatePickers.h"
#include "ui/PageBar.h"
#include "ui/PeriodCheck.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"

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

#include <optional>

// The worker is a child of the window, so Qt deletes it together with the window.
DuesListWindow::DuesListWindow(dues::ListKind kind, QWidget* parent)
    : ChildWindow(parent), m_kind(kind), m_worker(new BackgroundBuild(this))
{
}

namespace {

// The alignments of the list's columns after the key.
QList<Qt::Alignment> alignmentsOf(const dues::Definition& def)
{
    QList<Qt::Alignment> a;
    a.reserve(def.columns.size());
    for (const dues::ListColumn& c : def.columns)
        a << c.alignment;
    return a;
}

// A line of the list: the key, hidden, then the row's cells.
QTreeWidgetItem* makeItem(const dues::Row& r, const QList<Qt::Alignment>& alignments)
{
    return keyedlist::makeLine(r.voucherId, r.cells, alignments);
}

// A query's cases and the list built from them. The build may fail after
// the query found its cases: the cases are kept, the list stays.
struct Found {
    // True when this run made a query, so that its keys should replace the window's; a rebuild
    // from kept keys leaves them alone.
    bool queried = false;
    QList<qint64> keys;
    dues::Build build;
    // The list's lines, made on the worker where the build ran there.
    keyedlist::Items made;
    // A failed build travels back as a number and a text, because the message box is shown by the
    // callback and not where the reading runs.
    bool buildFailed = false;
    long errorNumber = 0;
    QString errorDescription;
};

} // namespace

// The pickers, search controls, list and page bar must exist in the form under these names, as
// they are used unchecked. The header label, the Close button and the total boxes may be absent.
void DuesListWindow::bindFrame()
{
    const dues::Definition& def = dues::DefinitionOf(m_kind);
    m_from = findChild<QDateEdit*>(QStringLiteral("dtpFromDate"));
    m_to = findChild<QDateEdit*>(QStringLiteral("dtpToDate"));
    m_search = findChild<QComboBox*>(QStringLiteral("cboSearch"));
    m_searchText = findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    m_search1 = findChild<QComboBox*>(QStringLiteral("cboSearch1"));
    m_searchText1 = findChild<QLineEdit*>(QStringLiteral("txtSearch1"));
    m_fastSearch = findChild<QCheckBox*>(QStringLiteral("chkFastSearch"));
    m_list = findChild<QTreeWidget*>(QStringLiteral("lv1"));
    m_pageBar = findChild<PageBar*>(QStringLiteral("fraWindow"));
    m_close = findChild<QPushButton*>(QStringLiteral("cmdClose"));

    if (auto* header = findChild<QLabel*>(QStringLiteral("lblHeader")))
        header->setText(def.header);
    m_search->setEditable(false);
    m_search->addItems(dues::SearchColumns());
    m_search1->setEditable(false);
    m_search1->addItems(dues::SecondSearchColumns());

    QStringList captions{QStringLiteral("VoucherID")};
    for (const dues::ListColumn& c : def.columns)
        captions << c.caption;
    keyedlist::prepare(m_list, captions);
    // List column 0 is the hidden key, so definition column c sits at c + 1. A width of 0 hides
    // the column; a width of 1500 twips gives 100 pixels.
    for (int c = 0; c < def.columns.size(); ++c) {
        const dues::ListColumn& column = def.columns.at(c);
        m_list->setColumnWidth(c + 1, keyedlist::pixels(column.widthTwips));
        m_list->setColumnHidden(c + 1, column.widthTwips == 0);
        m_list->headerItem()->setTextAlignment(c + 1, column.alignment);
    }
    for (const dues::TotalBox& t : def.totals)
        if (auto* box = findChild<QLineEdit*>(t.box))
            box->setReadOnly(true);
    m_pageBar->setCaption(QStringLiteral("Watch Window No. :"));
    m_pageBar->clearPages();
    m_pageBar->setVisible(false);
    connect(m_pageBar, &PageBar::pageRequested, this, [this](int page) { BuildListPage(page); });

    // Only the text boxes start a query; picking another search column takes effect with the next
    // query.
    connect(m_searchText, &QLineEdit::textChanged, this, [this] { RunCaseQuery(); });
    connect(m_searchText1, &QLineEdit::textChanged, this, [this] { RunCaseQuery(); });
    if (m_close)
        connect(m_close, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelectedCase(); });
    KeyPreview::install(this, m_close, [this](QKeyEvent* key) { return ownKey(key); });
    m_worker->setControls({m_from, m_to, m_search, m_search1, m_fastSearch, m_list, m_pageBar,
        findChild<QPushButton*>(QStringLiteral("cmdOK")), findChild<QPushButton*>(QStringLiteral("cmdPrint"))});
}

// The company database is opened first, because the pickers are then set from its voucher dates.
// Setting the two search columns starts no query, so the list stays empty until one is asked for.
void DuesListWindow::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    if (!db::isOpen(db::CompanyDatabase))
        OpenCompanyDatabase();
    m_from->setDate(SetPickerToFirstVoucherDate(m_from));
    m_to->setDate(SetPickerToLastVoucherDate(m_to));
    m_search->setCurrentIndex(0);                                                      // AccountName
    m_search1->setCurrentIndex(int(dues::SecondSearchColumns().indexOf(QStringLiteral("CaseNo")))); // CaseNo
}

void DuesListWindow::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

dues::Period DuesListWindow::currentPeriod() const
{
    return {m_from->date(), m_to->date()};
}

void DuesListWindow::RunCaseQuery()
{
    startBuild(true, m_fastSearch->isChecked());
}

// Whatever the reading needs is copied here, since the first lambda may run on a worker thread and
// must not touch widgets or members. With query false the kept keys are listed again without a
// search.
void DuesListWindow::startBuild(bool query, bool paged)
{
    if (!PeriodInOrder(m_from, m_to))
        return;
    const dues::Search first{m_search->currentText(), m_searchText->text()};
    const dues::Search second{m_search1->currentText(), m_searchText1->text()};
    const dues::ListKind kind = m_kind;
    const dues::Period period = currentPeriod();
    const QList<qint64> keys = m_keys;
    try {
        const bool large = m_worker->isLarge(period.from, period.to);
        m_worker->runInItsMoment<Found>(
            large,
            [query, paged, kind, period, first, second, keys, large] {
                // The dues list is read in one moment of the books; the
                // detailed list's rows take a moment of their own (a long
                // list reads over two connections of it).
                std::optional<db::ReadTransaction> moment;
                if (kind != dues::ListKind::Detailed)
                    moment.emplace(db::CompanyDatabase);
                Found f;
                f.queried = query;
                // The query stands outside the inner try: if it throws, no Found comes back and
                // m_keys keeps the cases found before. A throw from the build below is caught
                // instead, so the new keys still reach the window.
                f.keys = query ? dues::RunCaseQuery(first, second, period.to) : keys;
                try {
                    // A fresh build starts at page index 0; later pages come through
                    // BuildListPage.
                    f.build = paged ? dues::BuildListPage(kind, f.keys, 0, period)
                                    : dues::BuildFullList(kind, f.keys, period);
                    // A long list built on a worker has its lines made there
                    // too: the GUI thread only hands them to the list.
                    if (large) {
                        const QList<Qt::Alignment> alignments = alignmentsOf(dues::DefinitionOf(kind));
                        f.made = keyedlist::makeItems(
                            f.build.rows, [&alignments](const dues::Row& r) { return makeItem(r, alignments); });
                    }
                } catch (const std::exception& e) {
                    f.buildFailed = true;
                    f.errorNumber = msg::errorNumber(e);
                    f.errorDescription = msg::errorDescription(e);
                }
                return f;
            },
            [this](Found& f) {
                if (f.queried)
                    m_keys = f.keys;
                if (f.buildFailed)
                    msg::standardError(f.errorNumber, f.errorDescription);
                else
                    showBuild(f.build, f.made);
            });
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// Builds directly on the GUI thread under a wait cursor. m_keys is only read, so each page is cut
// from the same query result even if the search columns were changed since.
void DuesListWindow::BuildListPage(int pageIndex)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        dues::Build b = dues::BuildListPage(m_kind, m_keys, pageIndex, currentPeriod());
        QApplication::restoreOverrideCursor();
        showBuild(b);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        msg::standardError(e);
    }
}

// Makes no query of its own: it lists the cases of the last one, whatever the search boxes say
// now.
void DuesListWindow::BuildFullList()
{
    startBuild(false, false);
}

// The build is kept whole, period included, so that printing matches the list on screen and not
// what the pickers show later. Lines made beforehand pass to the list, and their holder is emptied
// in keyedlist::fill so that it does not delete them too. Without them the lines are made here
// from the rows.
void DuesListWindow::showBuild(const dues::Build& build, const keyedlist::Items& made)
{
    const dues::Definition& def = dues::DefinitionOf(m_kind);
    m_build = build;
    if (made) {
        keyedlist::fill(m_list, made);
    } else {
        const QList<Qt::Alignment> alignments = alignmentsOf(def);
        QList<QTreeWidgetItem*> items;
        items.reserve(build.rows.size());
        for (const dues::Row& r : build.rows)
            items.append(makeItem(r, alignments));
        keyedlist::fill(m_list, items);
    }
    // Totals are matched to boxes by position, so build.totals must follow the order of
    // def.totals.
    for (int i = 0; i < def.totals.size(); ++i)
        if (auto* box = findChild<QLineEdit*>(def.totals.at(i).box))
            box->setText(dues::AmountText(build.totals.value(i)));
    if (build.paged) {
        m_pageBar->setVisible(true);
        m_pageBar->showPage(build.page);
    } else {
        m_pageBar->setVisible(false);
    }
}

void DuesListWindow::OpenSelectedCase()
{
    keyedlist::openSelected(m_list);
}

// An already empty box emits no textChanged, so clearing it then runs no query.
void DuesListWindow::ClearSearchText()
{
    m_searchText->clear();
}

// The rows and period are copied into the print job, so a build finishing meanwhile cannot change
// the printout. printOf() is called here, while the capture is made, which keeps the virtual call
// off the worker thread.
void DuesListWindow::printList(int reportNumber)
{
    if (m_build.rows.isEmpty() || m_list->topLevelItemCount() == 0)
        return;
    m_worker->print(
        m_build.rows.size(),
        [print = printOf(), rows = m_build.rows, period = m_build.period] {
            return print(rows, period, printing::readCompanyBlock()).write();
        },
        [reportNumber] { printing::showReport(reportNumber); }, msg::Tail::TrailingBlank);
}

// Returns true when the key opened a case. Enter moves the focus on before opening, Space leaves
// it on the list; a key with a modifier other than the keypad's is not taken.
bool DuesListWindow::ownKey(QKeyEvent* key)
{
    return keyedlist::openOnKey(this, m_list, key, [this] { OpenSelectedCase(); });
}
