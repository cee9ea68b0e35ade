/*
 * Builds lists and registers of outstanding amounts for a search text and a date, shows them as
 * tree rows and prints the last result. A shared frame finds the form's controls by name and
 * connects them to Build() and Print(), which the list and the register windows each implement.
 * The form must be set up before anything is bound, because the lookups give null until its
 * widgets exist. A finished build is kept whole in m_built, so printing does not read the inputs
 * again. Column 0 of each row is hidden and holds the key that decides what the row opens.
 */
#include "reports/accounts/windows/OutstandingWindows.h"

#include "ui_frmOutstandingPayble.h"
#include "ui_frmOutstandingPaybleGrouped.h"
#include "ui_frmOutstandingReceivableGrouped.h"
#include "ui_frmOutstandingRecievable.h"
#include "ui_frmOutstandingRecievableRegister.h"
#include "ui_frmOutstandingRecievableRegisterClassic.h"

#include "app/DrillDown.h"
#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/BackgroundBuild.h"
#include "ui/DatePickers.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace accountreports;

REGISTER_WINDOW(frmOutstandingRecievable);
REGISTER_WINDOW(frmOutstandingPayble);
REGISTER_WINDOW(frmOutstandingReceivableGrouped);
REGISTER_WINDOW(frmOutstandingPaybleGrouped);
REGISTER_WINDOW(frmOutstandingRecievableRegister);
REGISTER_WINDOW(frmOutstandingRecievableRegisterClassic);

namespace {

// At 15 twips to a pixel, an inch of 1440 twips is 96 pixels. The division drops the remainder, so
// 25 twips give 1 pixel.
int pixels(int twips)
{
    return twips / 15;
}

// Searches all descendants of w, and gives null when none has both this name and this type.
template <typename T>
T* named(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

// Keeps an exception from leaving a Qt slot by showing it in the error box. It covers only what
// runs before the handler returns, not a failure that comes later on a worker.
void trapped(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}

} // namespace

// ---- the frame ----

OutstandingWindowFrame::OutstandingWindowFrame(QWidget* parent)
    : ChildWindow(parent), m_build(new BackgroundBuild(this))
{
    m_build->setErrorTail(msg::Tail::TrailingBlank);
}

bool OutstandingWindowFrame::largeBooks() const
{
    // These windows have no starting date, so a fixed early one is given and the size is judged on
    // everything up to the picker's date.
    return m_build->isLarge(QDate(1900, 1, 1), m_date->date());
}

// Serves both kinds of form, so a control that only one kind has, such as cboDays, may come back
// null and is passed on to setControls() as it is.
void OutstandingWindowFrame::bindControls()
{
    m_search = named<QLineEdit>(this, "txtSearch");
    m_date = named<QDateEdit>(this, "dtpToDate");
    m_close = named<QPushButton>(this, "cmdClose");
    m_list = named<QTreeWidget>(this, "lv1");
    // Lets the tree take every row's height from one row instead of measuring each, which keeps
    // long lists quick; the rows must then all be equally high.
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The search box stays open for typing while a build runs.
    m_build->setControls({m_date, named<QPushButton>(this, "cmdOK"), named<QPushButton>(this, "cmdPrint"),
        named<QPushButton>(this, "cmdRefresh"), findChild<QComboBox*>(QStringLiteral("cboDays")), m_list});

    connect(named<QPushButton>(this, "cmdOK"), &QPushButton::clicked, this, [this] { Build(); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { Build(); });
    // Clearing the box fires textChanged, and that starts the build. If the box is already empty
    // there is no signal, so nothing is built.
    connect(named<QPushButton>(this, "cmdRefresh"), &QPushButton::clicked, this, [this] { m_search->clear(); });
    connect(named<QPushButton>(this, "cmdPrint"), &QPushButton::clicked, this, [this] { Print(); });
    connect(m_close, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
    KeyPreview::install(this, nullptr, [this](QKeyEvent* key) {
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter is consumed here like Space, unlike in the ledger windows, where it is passed on
        // after opening the row.
        if (m_list->hasFocus() && (enter || key->key() == Qt::Key_Space)) {
            OpenSelected();
            return true;
        }
        return false;
    });
}

void OutstandingWindowFrame::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    if (!db::isOpen(db::CompanyDatabase))
        OpenCompanyDatabase();
    // The company database has to be open by now, as the date of the last voucher comes from it.
    // The picker has no handler in this frame, so setting it starts no build.
    m_date->setDate(SetPickerToLastVoucherDate(m_date));
}

void OutstandingWindowFrame::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(pixels(25), pixels(25)));
    }
}

void OutstandingWindowFrame::showRows(const Rows& rows, const QList<Qt::Alignment>& alignments)
{
    // Deletes the old items too, so a pointer to a row must not be kept across builds.
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& r : rows) {
        auto* item = new QTreeWidgetItem(r);
        // Stops at the shorter of the two lists: a row of 3 texts with 6 alignments gets 3. Left
        // is the default and is not set.
        for (int c = 0; c < alignments.size() && c < r.size(); ++c)
            if (alignments[c] != Qt::AlignLeft)
                item->setTextAlignment(c, alignments[c] | Qt::AlignVCenter);
        items << item;
    }
    // The items are made without a parent and handed over together, so the view is not updated row
    // by row; from here the tree owns them.
    m_list->addTopLevelItems(items);
}

void OutstandingWindowFrame::OpenSelected()
{
    if (m_list->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    // Reads the hidden key, not a visible text. A key that is neither an account nor a group opens
    // nothing.
    const RowTarget target = OutstandingRowTarget(item->text(0));
    trapped([&] {
        if (target.kind == RowTarget::Kind::Account)
            OpenLedgerOfAccount(target.id);
        else if (target.kind == RowTarget::Kind::Group)
            OpenGroupDetails(target.id, m_date->date(), sideLetter());
    });
}

// ---- the lists ----

OutstandingListWindow::OutstandingListWindow(OutstandingSide side, bool grouped, QWidget* parent)
    : OutstandingWindowFrame(parent), m_side(side), m_grouped(grouped)
{
}

void OutstandingListWindow::bindListControls()
{
    m_total = named<QLineEdit>(this, "txtBalance");
    const QList<Column> columns = OutstandingColumns();
    for (int c = 0; c < columns.size(); ++c)
        m_list->setColumnWidth(c, pixels(columns[c].twips));
    m_list->setColumnHidden(0, true);
}

QString OutstandingListWindow::sideLetter() const
{
    return OutstandingSideLetter(m_side);
}

void OutstandingListWindow::Build()
{
    trapped([this] {
        // Everything is copied out of the window first, because the reading function may run on a
        // worker and must not touch widgets or members.
        const OutstandingSide side = m_side;
        const bool grouped = m_grouped;
        const QString search = m_search->text();
        const QDate date = m_date->date();
        m_build->run<OutstandingList>(
            largeBooks(),
            [side, grouped, search, date] {
                return grouped ? ListOutstandingGrouped(side, search, date) : ListOutstanding(side, search, date);
            },
            [this](OutstandingList& list) {
                QList<Qt::Alignment> alignments;
                for (const Column& c : OutstandingColumns())
                    alignments << c.alignment;
                showRows(list.rows, alignments);
                m_total->setText(list.total);
                // Moved last, once the rows and the total have been taken from it. As m_built is
                // set nowhere else, a failed build leaves the list and its print data matching.
                m_built = std::move(list);
            });
    });
}

void OutstandingListWindow::Print()
{
    if (m_list->topLevelItemCount() == 0)
        return;
    trapped([this] {
        // The viewer opens only when the writer returns true.
        if (WriteOutstandingPrint(m_built, m_side, m_grouped))
            printing::showReport(kOutstandingReport);
    });
}

// ---- the registers ----

ReceivableRegisterWindow::ReceivableRegisterWindow(RegisterStyle style, QWidget* parent)
    : OutstandingWindowFrame(parent), m_style(style)
{
}

void ReceivableRegisterWindow::bindRegisterControls()
{
    m_days = named<QComboBox>(this, "cboDays");
    m_days->addItems(RegisterDaysItems());
    m_days->setCurrentIndex(kDefaultDaysBack);
    // The order matters: Build() fills these boxes by position with opening, debits, total,
    // credits and balance. Change both lists together.
    for (const char* name : {"txtOpening", "txtDr", "txtTotal", "txtCr", "txtBalance"})
        m_sums << named<QLineEdit>(this, name);
    // Gives the empty list its headings until the first build replaces them with those for its
    // date and days.
    showColumns(InitialRegisterColumns());
}

void ReceivableRegisterWindow::showColumns(const QList<Column>& columns)
{
    QStringList captions;
    for (const Column& c : columns)
        captions << c.caption;
    // Needed besides the labels: setHeaderLabels() adds missing columns but removes none, so going
    // from 9 columns to 7 would leave 2 behind.
    m_list->setColumnCount(static_cast<int>(columns.size()));
    m_list->setHeaderLabels(captions);
    for (int c = 0; c < columns.size(); ++c) {
        m_list->setColumnWidth(c, pixels(columns[c].twips));
        m_list->headerItem()->setTextAlignment(c, columns[c].alignment | Qt::AlignVCenter);
    }
    m_list->setColumnHidden(0, true);
}

void ReceivableRegisterWindow::Build()
{
    trapped([this] {
        const RegisterStyle style = m_style;
        const int days = m_days->currentText().toInt();
        const QString search = m_search->text();
        const QDate date = m_date->date();
        m_build->run<ReceivableRegister>(
            largeBooks(), [style, search, date, days] { return BuildReceivableRegister(style, search, date, days); },
            [this, days](ReceivableRegister& reg) {
                // The headings come from the register's own date and the days it was built with,
                // not from the controls, so they fit the rows.
                const QList<Column> columns = RegisterColumns(m_style, reg.date, days);
                QList<Qt::Alignment> alignments;
                for (const Column& c : columns)
                    alignments << c.alignment;
                // The old rows go before the columns change, so they do not appear under the new
                // headings.
                m_list->clear();
                showColumns(columns);
                showRows(reg.rows, alignments);
                const QStringList sums = {reg.opening, reg.debits, reg.total, reg.credits, reg.balance};
                for (int i = 0; i < m_sums.size(); ++i)
                    m_sums[i]->setText(sums[i]);
                m_built = std::move(reg);
            });
    });
}

void ReceivableRegisterWindow::Print()
{
    if (m_list->topLevelItemCount() == 0)
        return;
    trapped([this] {
        if (WriteRegisterPrint(m_built))
            printing::showReport(RegisterReportNumber(m_style));
    });
}

// ---- the six windows ----

frmOutstandingRecievable::frmOutstandingRecievable(QWidget* parent)
    : OutstandingListWindow(OutstandingSide::Receivable, false, parent)
{
    // Has to come first: it finds m_list, which bindListControls() uses at once. The other windows
    // below keep the same order.
    setUpForm<Ui::frmOutstandingRecievable>();
    bindListControls();
}

frmOutstandingPayble::frmOutstandingPayble(QWidget* parent)
    : OutstandingListWindow(OutstandingSide::Payable, false, parent)
{
    setUpForm<Ui::frmOutstandingPayble>();
    bindListControls();
}

// The true makes Build() read the grouped list, and it is also passed to the print writer.
frmOutstandingReceivableGrouped::frmOutstandingReceivableGrouped(QWidget* parent)
    : OutstandingListWindow(OutstandingSide::Receivable, true, parent)
{
    setUpForm<Ui::frmOutstandingReceivableGrouped>();
    bindListControls();
}

frmOutstandingPaybleGrouped::frmOutstandingPaybleGrouped(QWidget* parent)
    : OutstandingListWindow(OutstandingSide::Payable, true, parent)
{
    setUpForm<Ui::frmOutstandingPaybleGrouped>();
    bindListControls();
}

frmOutstandingRecievableRegister::frmOutstandingRecievableRegister(QWidget* parent)
    : ReceivableRegisterWindow(RegisterStyle::Standard, parent)
{
    setUpForm<Ui::frmOutstandingRecievableRegister>();
    bindRegisterControls();
}

// Runs the same code as the standard register; the style passed on selects the rows, the columns
// and the report number.
frmOutstandingRecievableRegisterClassic::frmOutstandingRecievableRegisterClassic(QWidget* parent)
    : ReceivableRegisterWindow(RegisterStyle::Classical, parent)
{
    setUpForm<Ui::frmOutstandingRecievableRegisterClassic>();
    bindRegisterControls();
}
