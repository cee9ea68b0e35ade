/*
 * Runs a trial-balance or group window from opening to printing, with the report kind deciding
 * dates, columns and data source. Opening sets the pickers or takes the group from the request;
 * OK() checks the period and calls build(), which ends in fill(). Group windows build at once on
 * the calling thread, the others through BackgroundBuild with callbacks. The dates and title of
 * the last build are kept apart from the controls, so printing and the group-details drill-down
 * follow what is listed and not what the pickers say now.
 */
#include "reports/accounts/windows/TrialBalanceWindow.h"

#include "app/Dispatcher.h"
#include "app/DrillDown.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "reports/accounts/GroupDetailsRows.h"
#include "reports/accounts/TrialBalanceRows.h"
#include "ui/BackgroundBuild.h"
#include "ui/DatePickers.h"
#include "ui/PeriodCheck.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>
#include <utility>

using trialbalance::Report;

namespace {

// The form: 15210 by 9615 twips.
constexpr QSize kFormSize(1014, 641);
// Top 12 twips, Left 0.
constexpr QPoint kPlace(0, 1);

// 15 twips make a pixel at 96 dpi; the division drops the fraction, so 5000 twips become 333
// pixels.
int pixels(int twips)
{
    return twips / 15;
}

struct ListColumns {
    QList<int> twips;  // column 0 (the key) first
    QList<int> right;  // right-aligned columns
};

// These indexes must fit the cells that the linesOf functions make. A primary group line is key,
// name, debit, credit, so its amounts are columns 2 and 3; where a city comes after the name they
// move to 3 and 4. A change to either side needs the same change in the other.
ListColumns columnsOf(Report report)
{
    switch (report) {
    case Report::Consolidated:
    case Report::ConsolidatedGrouped:
        return {{0, 5000, 1500, 2000, 2000, 2000, 2000}, {3, 4, 5, 6}};
    case Report::GroupDetails:
    case Report::GroupOpening:
        return {{0, 7300, 3000, 2000, 2000}, {3, 4}};
    case Report::PrimaryGroupDetails:
    case Report::PrimaryGroupOpening:
        return {{0, 10300, 2000, 2000}, {2, 3}};
    default:
        return {{0, 6000, 3500, 2500, 2500}, {3, 4}};
    }
}

// Gives null when the form has no control of that name and type, which is how one class serves
// forms with different controls. Controls that only some forms have must be tested before use.
template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

QList<QStringList> linesOf(const trialbalance::Rows& rows)
{
    QList<QStringList> lines;
    lines.reserve(rows.rows.size());
    for (const trialbalance::Row& r : rows.rows)
        lines << (QStringList{r.key, r.name, r.city} + r.amounts);
    return lines;
}

// The order of the totals is the order of the boxes in m_totals, as fill() pairs them by position.
QStringList totalsOf(const trialbalance::Rows& rows)
{
    QStringList totals;
    for (const double t : rows.totals)
        totals << trialbalance::TotalText(t);
    return totals;
}

// Notes whether a dialog (a message box) shows while it lives.
class DialogWatch : public QObject {
public:
    // A filter on the application sees the events of objects throughout the GUI thread, so a
    // dialog is noticed whoever opens it. The destructor takes the filter off again, which ends
    // the watch with the scope.
    DialogWatch() { qApp->installEventFilter(this); }
    ~DialogWatch() override { qApp->removeEventFilter(this); }
    bool seen() const { return m_seen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched))
            m_seen = true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

// withCity must be false for the primary group reports, whose column set has no city; otherwise
// the city would land in the debit column.
QList<QStringList> linesOf(const groupdetails::Rows& rows, bool withCity)
{
    QList<QStringList> lines;
    lines.reserve(rows.rows.size());
    for (const groupdetails::Row& r : rows.rows)
        lines << (withCity ? QStringList{r.key, r.name, r.city, r.debit, r.credit}
                           : QStringList{r.key, r.name, r.debit, r.credit});
    return lines;
}

} // namespace

// The control pointers are still null here. The derived window's constructor fills them through
// setUpForm(), once the form's widgets exist.
TrialBalanceWindow::TrialBalanceWindow(Report report, QWidget* parent)
    : ChildWindow(parent), m_report(report), m_build(new BackgroundBuild(this))
{
}

bool TrialBalanceWindow::isGroupWindow() const
{
    switch (m_report) {
    case Report::GroupDetails:
    case Report::PrimaryGroupDetails:
    case Report::GroupOpening:
    case Report::PrimaryGroupOpening:
        return true;
    default:
        return false;
    }
}

bool TrialBalanceWindow::hasDate() const
{
    return m_report != Report::GroupOpening && m_report != Report::PrimaryGroupOpening;
}

void TrialBalanceWindow::bindControls()
{
    m_title = child<QLabel>(this, isGroupWindow() ? "lblHeader" : "lblGroup");
    m_from = child<QDateEdit>(this, "dtpFromDate");
    m_to = child<QDateEdit>(this, "dtpToDate");
    m_ok = child<QPushButton>(this, "cmdOK");
    m_print = child<QPushButton>(this, "cmdPrint");
    m_close = child<QPushButton>(this, "cmdClose");
    m_list = child<QTreeWidget>(this, "lv1");
    // The order of the names matters: fill() and totalTexts() go by position. Names missing from
    // the form are skipped, so a form with only the four opening and closing boxes has its opening
    // debit at index 0.
    for (const char* name : {"txtTotalDr", "txtTotalCr", "txtOpDebit", "txtOpCredit", "txtClDebit", "txtClCredit"})
        if (auto* box = child<QLineEdit>(this, name))
            m_totals << box;
    m_balance = child<QLineEdit>(this, "txtBalance");
    m_groupId = child<QLineEdit>(this, "txtAccountsGroupID");
    m_side = child<QLineEdit>(this, "txtDC");
    m_groupName = child<QLineEdit>(this, "txtAccountsGroupName");
    m_showZero = child<QCheckBox>(this, "chkShowZero");

    setFixedSize(kFormSize);
    if (m_title) {
        QFont f(QStringLiteral("Courier New"), 18);
        f.setBold(true);
        m_title->setFont(f);
    }
    for (QDateEdit* picker : {m_from, m_to})
        if (picker) {
            picker->setDisplayFormat(kPickerFormat);
            picker->setCalendarPopup(true);
            picker->setToolTip(QStringLiteral("Click to Choose Date"));
        }
    // Works on a copy, because adding the balance box to m_totals itself would make totalTexts()
    // return it as one more total.
    QList<QLineEdit*> readOnly = m_totals;
    if (m_balance)
        readOnly << m_balance;
    for (QLineEdit* box : readOnly) {
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setStyleSheet(QStringLiteral("QLineEdit { color: #800000; background-color: #E0E0E0; }"));
    }

    const ListColumns columns = columnsOf(m_report);
    QFont listFont(QStringLiteral("Trebuchet MS"));
    listFont.setPointSizeF(9.75);
    listFont.setBold(true);
    m_list->setFont(listFont);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setStyleSheet(QStringLiteral("QTreeWidget { color: navy; }"));
    QPalette p = m_list->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    m_list->setPalette(p);
    for (int c = 0; c < columns.twips.size(); ++c) {
        m_list->setColumnWidth(c, pixels(columns.twips[c]));
        if (columns.right.contains(c))
            m_list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The hidden column still holds each row's key, which OpenSelected() reads to decide what to
    // open.
    m_list->setColumnHidden(0, true);
    m_build->setControls({m_from, m_to, m_ok, m_print, m_list});

    connect(m_ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(m_print, &QPushButton::clicked, this, [this] { Print(); });
    connect(m_close, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
    // Calls OK() directly and not through the button, so the box still rebuilds after a group
    // window has disabled its OK button.
    if (m_showZero)
        connect(m_showZero, &QCheckBox::clicked, this, [this] { OK(); });

    // The list is tested first, so Enter or Space there opens the current row. Enter on OK moves
    // the focus on even when the button is disabled and no build is started.
    KeyPreview::install(this, m_close, [this](QKeyEvent* key) {
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (m_list->hasFocus() && (enter || key->key() == Qt::Key_Space)) {
            OpenSelected();
            return true;
        }
        if (enter && m_ok->hasFocus()) {
            // OK builds, and the list comes next.
            if (m_ok->isEnabled())
                m_ok->click();
            MoveFocusOn(this);
            return true;
        }
        return false;
    }, KeyPreview::Enter::MoveOnOrClick);

    if (isGroupWindow())
        voucherwindows::OnActivation(this, [this] { activated(); });
}

// The company database is opened before a date or group is set. The six trial balances have their
// own cases for their starting dates; what is left for the default case is the four group reports,
// which take their group from the request.
void TrialBalanceWindow::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    if (!db::isOpen(db::CompanyDatabase))
        OpenCompanyDatabase();
    switch (m_report) {
    case Report::Closing:
    case Report::ClosingGrouped:
        m_to->setDate(SetPickerToLastVoucherDate(m_to));
        break;
    case Report::Opening:
    case Report::OpeningGrouped:
        m_to->setDate(SetPickerToFirstVoucherDate(m_to));
        break;
    case Report::Consolidated:
    case Report::ConsolidatedGrouped:
        m_from->setDate(SetPickerToFirstVoucherDate(m_from));
        m_to->setDate(SetPickerToLastVoucherDate(m_to));
        break;
    default:
        takeGroupRequest(request);
        break;
    }
    if (m_to)
        FocusDateBox(m_to);
}

void TrialBalanceWindow::reopenWith(const OpenRequest& request)
{
    // A trial balance that is already open keeps its dates and list; only a group window has
    // something new to take from the request.
    if (!isGroupWindow())
        return;
    takeGroupRequest(request);
    // A window already in front is not activated again: it builds here.
    if (isActiveChild())
        OK();
}

void TrialBalanceWindow::takeGroupRequest(const OpenRequest& request)
{
    // The text box is where the group is kept: activated() builds nothing while it is empty, and
    // build() reads the number back from it.
    m_groupId->setText(QString::number(request.recordId));
    if (m_report == Report::GroupDetails || m_report == Report::PrimaryGroupDetails) {
        // The session's date is set first as the fallback. Without a valid "ToDate" in the
        // request, the picker stays on it.
        SetPickerToActiveSession(m_to);
        const QDate date = request.extra.value(QStringLiteral("ToDate")).toDate();
        if (date.isValid())
            m_to->setDate(date);
    }
    if (m_report == Report::GroupDetails)
        m_side->setText(request.extra.value(QStringLiteral("DC")).toString());
}

bool TrialBalanceWindow::isActiveChild() const
{
    // Inside an MDI area the question is which subwindow is in front; isActiveWindow() tells about
    // the top-level window, so it serves only when there is no such frame.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return frame->mdiArea() && frame->mdiArea()->activeSubWindow() == frame;
    return isActiveWindow();
}

void TrialBalanceWindow::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // Show events come again whenever the window is shown anew; the flag keeps a later one from
    // moving the window back to its first place.
    if (!m_placed) {
        m_placed = true;
        showAsFixedPanel(this, kFormSize, kPlace);
    }
}

void TrialBalanceWindow::activated()
{
    // The window comes back to the front when a box that the last build
    // showed closes: that is no reason to build (and show it) again.
    if (std::exchange(m_boxOfLastBuild, false) || m_groupId->text().isEmpty())
        return;
    // A group build runs to its end inside OK(), so a box it shows appears while this watch lives.
    // The flag then skips one activation: the next one clears it and returns, and the one after
    // that builds again. The exchange comes first in the test above, so the flag is used up even
    // when no group is set.
    DialogWatch boxes;
    OK();
    m_boxOfLastBuild = boxes.seen();
}

void TrialBalanceWindow::OK()
{
    // A period out of order leaves the list, the totals and the dates of the last build untouched.
    if (!PeriodInOrder(m_from, m_to))
        return;
    try {
        build();
    } catch (const std::exception& e) {
        // No half list: the list and the totals are emptied, OK stays.
        clearResults();
        msg::standardError(e);
        return;
    }
    // Reached only when build() did not throw, so after a failure the button can be used to try
    // again. Later activations call OK() themselves and do not need the button.
    if (isGroupWindow())
        m_ok->setEnabled(false);
}

void TrialBalanceWindow::clearResults()
{
    m_list->clear();
    for (QLineEdit* box : m_totals)
        box->clear();
    if (m_balance)
        m_balance->clear();
    // The dates go with the rows, so builtFrom() and builtTo() do not tell of a build that is no
    // longer listed.
    m_builtFrom = m_builtTo = {};
}

void TrialBalanceWindow::build()
{
    using namespace trialbalance;
    // A form without a picker gives an invalid date. For the From date, the size check below
    // replaces it by 1 January 1900, so that all books up to the To date count.
    const QDate from = m_from ? m_from->date() : QDate();
    const QDate to = m_to ? m_to->date() : QDate();
    if (isGroupWindow()) {
        const qint64 groupId = KeyNumber(m_groupId->text());
        const auto amounts = hasDate() ? groupdetails::Amounts::BalanceAsOn : groupdetails::Amounts::OpeningBalance;
        const bool byGroups = m_report == Report::PrimaryGroupDetails || m_report == Report::PrimaryGroupOpening;
        // Only the chosen branch is evaluated. This matters because m_side and m_showZero are read
        // without a null test, and the primary group forms do not have them.
        const groupdetails::Rows rows = byGroups
            ? groupdetails::ListPrimaryGroup(groupId, amounts, to)
            : groupdetails::ListGroupAccounts(groupId, amounts, to, m_side->text(), m_showZero->isChecked());
        // When the group is not found, name and title stay as they were. The title must be set
        // before m_builtHeader is read from it below.
        if (rows.groupFound) {
            m_groupName->setText(rows.groupName);
            m_title->setText(rows.groupName.toUpper());
        }
        fill(linesOf(rows, !byGroups), {rows.totalDrText(), rows.totalCrText()}, rows.balanceText());
        m_builtTo = to;
        m_builtHeader = m_title->text();
        return;
    }
    // The books up to the To date are read on a worker when they are large;
    // the list and the totals are made there too, as texts.
    struct Built {
        QList<QStringList> lines;
        QStringList totals;
    };
    // The report kind and dates are copied for the worker, which then touches neither this window
    // nor its widgets and hands back plain texts.
    const Report report = m_report;
    // Shared by the two callbacks, which can run after this function has returned. It tells the
    // last one whether a result was delivered; if so, the new list is kept.
    auto filled = std::make_shared<bool>(false);
    // The dates noted with the result are those the build was started with, not a fresh reading of
    // the pickers.
    m_build->run<Built>(
        m_build->isLarge(from.isValid() ? from : QDate(1900, 1, 1), to),
        [report, from, to] {
            const Rows rows = trialbalance::ListTrialBalanceOf(report, from, to);
            return Built{linesOf(rows), totalsOf(rows)};
        },
        [this, from, to, filled](Built& built) {
            *filled = true;
            fill(built.lines, built.totals, {});
            m_builtFrom = from;
            m_builtTo = to;
            m_builtHeader = m_title->text();
        },
        // A failed build (its box shown) leaves no half list.
        [this, filled] {
            if (!*filled)
                clearResults();
        });
}

// Replaces the list and totals in one go. The new items are complete before the old ones are
// cleared, and they enter the list in a single call. The first row becomes current so that Enter
// or Space has a row to open, and a box without a matching total is emptied, as value() gives an
// empty text past the end.
void TrialBalanceWindow::fill(const QList<QStringList>& lines, const QStringList& totals, const QString& balance)
{
    const ListColumns columns = columnsOf(m_report);
    QList<QTreeWidgetItem*> items;
    items.reserve(lines.size());
    for (const QStringList& cells : lines) {
        auto* item = new QTreeWidgetItem(cells);
        for (const int c : columns.right)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    m_list->clear();
    m_list->addTopLevelItems(items);
    if (!items.isEmpty())
        m_list->setCurrentItem(items.first());
    for (int i = 0; i < m_totals.size(); ++i)
        m_totals[i]->setText(totals.value(i));
    if (m_balance)
        m_balance->setText(balance);
}

QList<QStringList> TrialBalanceWindow::listLines() const
{
    QList<QStringList> lines;
    const int count = m_list->columnCount();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        QStringList cells;
        // Starts at 1 to leave out the key, so the first cell of a printed line is the name.
        for (int c = 1; c < count; ++c)
            cells << item->text(c);
        lines << cells;
    }
    return lines;
}

QStringList TrialBalanceWindow::totalTexts() const
{
    QStringList texts;
    for (const QLineEdit* box : m_totals)
        texts << box->text();
    return texts;
}

printing::PrintJob TrialBalanceWindow::PrintJobOfList() const
{
    // Title, date and rows all come from the last build, so a picker moved since then does not
    // change the print.
    return trialbalance::MakePrintJob(m_report, trialbalance::PrintTitle(m_report, m_builtTo, m_builtHeader),
        listLines(), totalTexts());
}

void TrialBalanceWindow::Print()
{
    if (m_list->topLevelItemCount() == 0)
        return;
    try {
        if (PrintJobOfList().write())
            printing::showReport(trialbalance::ReportNumber(m_report));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void TrialBalanceWindow::OpenSelected()
{
    if (m_list->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    // The key in the hidden column, together with the report kind, decides both the target and the
    // id to open; a row with nothing behind it gives Target::Nothing.
    const trialbalance::DrillDown d = trialbalance::DrillDownOf(m_report, item->text(0));
    switch (d.target) {
    case trialbalance::Target::Nothing:
        break;
    case trialbalance::Target::Ledger:
        OpenLedgerOfAccount(d.id);
        break;
    case trialbalance::Target::AccountMaster:
        OpenAccountForEdit(d.id);
        break;
    case trialbalance::Target::GroupDetails:
        // Passes the date of the last build, so the group opens as on the date of the list it was
        // chosen from.
        OpenGroupDetails(d.id, m_builtTo, QString());
        break;
    case trialbalance::Target::GroupOpening:
        OpenGroupOpening(d.id);
        break;
    case trialbalance::Target::PrimaryGroupOpening:
        OpenPrimaryGroupOpening(d.id);
        break;
    }
}
