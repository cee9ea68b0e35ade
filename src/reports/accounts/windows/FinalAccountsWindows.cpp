/*
 * Runs the balance sheet window and the shared frame of the trading and profit and loss windows.
 * OK copies the picked date and layout on the GUI thread, hands a build to BackgroundBuild, and a
 * callback then fills two lists, the totals and the record of what was built. The list cells are
 * the store afterwards: printing and drilling down read the texts back from them, with the account
 * key in hidden column 0. A failed build travels back as a value in Built, so its message box
 * opens on the GUI thread.
 */
#include "reports/accounts/windows/FinalAccountsWindows.h"

#include "ui_frmBalanceSheet.h"
#include "ui_frmProfitLoss.h"
#include "ui_frmTradingAccount.h"

#include "app/DrillDown.h"
#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/BackgroundBuild.h"
#include "ui/BackgroundRelease.h"
#include "ui/DatePickers.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QHeaderView>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

using namespace finalaccounts;

// openOnDate and the drill-downs name windows in plain strings such as "frmProfitLoss", which the
// compiler does not check against these classes: rename both together.
REGISTER_WINDOW(frmBalanceSheet);
REGISTER_WINDOW(frmTradingAccount);
REGISTER_WINDOW(frmProfitLoss);

namespace {

// The forms: 15210 by 9615 twips, at Top 12, Left 0.
constexpr QSize kFormSize(1014, 641);
// 15210 / 15 = 1014 and 9615 / 15 = 641. The top of 12 twips is 0.8 of a pixel and is rounded up
// to 1, where pixels(12) would give 0.
constexpr QPoint kPlace(0, 1);

// Whole-number division drops the remainder: 3500 twips become 233 pixels, not 233.3.
int pixels(int twips)
{
    return twips / 15;
}

template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

// Expects a list whose columns are already set up by the form, since it addresses column 1 by
// number. With uniform row heights Qt need not measure each row, which matters for long lists.
void styleList(QTreeWidget* list)
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    list->setFont(font);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setStyleSheet(QStringLiteral("QTreeWidget { color: navy; }"));
    // The name column takes what the amounts leave: a scroll bar that
    // appears narrows the names, never the amounts.
    list->header()->setStretchLastSection(false);
    // Column 1 is the name; column 0 before it is the hidden key.
    list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
}

void styleTotal(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setStyleSheet(QStringLiteral("QLineEdit { color: #800000; background-color: #E0E0E0; }"));
}

void styleTitle(QLabel* title)
{
    QFont f(QStringLiteral("Courier New"), 18);
    f.setBold(true);
    title->setFont(f);
}

void stylePicker(QDateEdit* picker)
{
    picker->setDisplayFormat(kPickerFormat);
    picker->setCalendarPopup(true);
    picker->setToolTip(QStringLiteral("Click to Choose Date"));
}

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter.
bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Opens a window by name with the date handed on.
void openOnDate(const QString& window, const QDate& date)
{
    // The key "ToDate" must stay the one StatementWindow::takeDate looks up. An invalid date is
    // passed on too; takeDate ignores it and the opened window keeps its own.
    OpenRequest request;
    request.extra.insert(QStringLiteral("ToDate"), date);
    WindowRegistry::open(window, request);
}

// Amounts are never cut short: an amount column too narrow for its widest
// amount widens, taking the width from the name column beside it.
void fitAmounts(QTreeWidget* list, int columns)
{
    // Call it once the lines are in and the columns are shown or hidden, since it works from the
    // item texts and the present widths.
    const QFontMetrics metrics(list->font());
    constexpr int kPadding = 16;
    for (int c = 2; c < columns; ++c) {
        // The collapsed balance sheet hides column 2, whose amounts then need no room.
        if (list->isColumnHidden(c))
            continue;
        int widest = 0;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(list->topLevelItem(i)->text(c)));
        // For example, a column of 133 pixels whose widest amount takes 140 is short by 140 + 16 -
        // 133 = 23 and grows to 156. An empty list gives a widest of 0, so a column of 16 pixels
        // or more stays as it is.
        const int short_ = widest + kPadding - list->columnWidth(c);
        if (short_ <= 0)
            continue;
        list->setColumnWidth(c, list->columnWidth(c) + short_);
        list->setColumnWidth(1, std::max(list->columnWidth(1) - short_, pixels(1500)));
    }
}

// Replaces the lines of a list. With four columns both amounts are shown; with three, amount3 is
// dropped and amount4 moves up to cell 2. readList undoes exactly this mapping, so change the two
// together.
void fillList(QTreeWidget* list, const QList<Line>& lines, int columns)
{
    QList<QTreeWidgetItem*> items;
    // The items are made outside the list and added in one call, which spares the view an update
    // for each line. The list owns them from then on.
    items.reserve(lines.size());
    for (const Line& l : lines) {
        auto* item = new QTreeWidgetItem(columns == 4 ? QStringList{l.key, l.name, l.amount3, l.amount4}
                                                      : QStringList{l.key, l.name, l.amount4});
        for (int c = 2; c < columns; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    // The old lines must go first, because addTopLevelItems appends to what is there.
    releaseItemsInBackground(list);
    list->addTopLevelItems(items);
    fitAmounts(list, columns);
    // A current line lets Enter or Space drill down at once, as OpenSelected does nothing without
    // one. first() may not be called on an empty list.
    if (!items.isEmpty())
        list->setCurrentItem(items.first());
}

// What a build gives back to the window: the lists, or the failure it met,
// which the window shows in its own box once back on the GUI thread.
template <class T>
struct Built {
    // Default-constructed when the build failed, so look at failure before using it.
    T value;
    // The error number and its description, taken from the exception where it was caught.
    std::optional<std::pair<long, QString>> failure;
};

// Runs the build on whatever thread calls it and turns a std::exception into plain values. No box
// may be shown here, since this can be a worker thread and widgets belong to the GUI thread.
template <class T>
Built<T> buildCatching(const std::function<T()>& build)
{
    Built<T> b;
    try {
        b.value = build();
    } catch (const std::exception& e) {
        b.failure = std::pair{msg::errorNumber(e), msg::errorDescription(e)};
    }
    return b;
}

// The books up to the date are large: their build runs off the GUI thread.
bool largeUpTo(const BackgroundBuild& build, const QDate& date)
{
    // The balances run up to the date, so the range asked about has an early fixed start instead
    // of the start of a year.
    return build.isLarge(QDate(1900, 1, 1), date);
}

// The reverse of fillList: in a three-column list the cells key, name, "500.00" come back as a
// Line with amount3 empty and "500.00" in amount4.
QList<Line> readList(const QTreeWidget* list)
{
    const bool four = list->columnCount() >= 4;
    QList<Line> lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        lines.append(four ? Line{item->text(0), item->text(1), item->text(2), item->text(3)}
                          : Line{item->text(0), item->text(1), {}, item->text(2)});
    }
    return lines;
}

} // namespace

// ---- Balance sheet ------------------------------------------------------------

frmBalanceSheet::frmBalanceSheet(QWidget* parent) : ChildWindow(parent)
{
    // The form object may go at the end of the constructor: it merely holds pointers, while the
    // widgets belong to the window and are found again by name.
    Ui::frmBalanceSheet form;
    form.setupUi(this);
    m_expand = child<QCheckBox>(this, "chkExpand");
    m_final = child<QCheckBox>(this, "chkFinalBalanceSheet");
    m_date = child<QDateEdit>(this, "dtpToDate");
    m_ok = child<QPushButton>(this, "cmdOK");
    m_print = child<QPushButton>(this, "cmdPrint");
    m_close = child<QPushButton>(this, "cmdClose");
    m_assets = child<QTreeWidget>(this, "lv1");
    m_liabilities = child<QTreeWidget>(this, "LV2");
    m_build = new BackgroundBuild(this);
    m_assetsTotal = child<QLineEdit>(this, "txtAssetsTotal");
    m_liabilitiesTotal = child<QLineEdit>(this, "txtLiabilitiesTotal");
    m_progress = child<QProgressBar>(this, "ProgressBar1");
    // Has to follow the lookups above, as the pointers are copied into the list here. Close is not
    // among them.
    m_build->setControls({m_date, m_ok, m_print, m_expand, m_final, m_assets, m_liabilities});

    setFixedSize(kFormSize);
    styleTitle(child<QLabel>(this, "lblGroup"));
    stylePicker(m_date);
    styleTotal(m_assetsTotal);
    styleTotal(m_liabilitiesTotal);
    m_progress->setVisible(false);
    for (QTreeWidget* list : {m_assets, m_liabilities})
        styleList(list);
    // The columns follow the layout last built, not the box: ticking chkExpand changes nothing in
    // the lists until OK.
    setColumns(false);

    connect(m_ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(m_print, &QPushButton::clicked, this, [this] { Print(); });
    connect(m_close, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(m_assets, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelected(Side::Assets); });
    connect(m_liabilities, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelected(Side::Liabilities); });
    // A successful build turns OK off; a change to any input the build depends on turns it on
    // again. A new input needs the same connection.
    auto enableOK = [this] { m_ok->setEnabled(true); };
    connect(m_date, &QDateEdit::dateChanged, this, enableOK);
    connect(m_expand, &QCheckBox::toggled, this, enableOK);
    connect(m_final, &QCheckBox::toggled, this, enableOK);

    // Enter and Space both open the line in the focused list. Returning true marks Space as used
    // up, while Enter returns false and goes on to the window's own key handling.
    KeyPreview::install(this, m_close, [this](QKeyEvent* key) {
        const bool drill = isEnter(key) || key->key() == Qt::Key_Space;
        if (drill && m_assets->hasFocus()) {
            OpenSelected(Side::Assets);
            return key->key() == Qt::Key_Space;
        }
        if (drill && m_liabilities->hasFocus()) {
            OpenSelected(Side::Liabilities);
            return key->key() == Qt::Key_Space;
        }
        return false;
    });
}

void frmBalanceSheet::openWith(const OpenRequest& request)
{
    // The company database is opened before the picker is set, so that the last voucher date can
    // be looked up.
    ChildWindow::openWith(request);
    if (!db::isOpen(db::CompanyDatabase))
        OpenCompanyDatabase();
    m_date->setDate(SetPickerToLastVoucherDate(m_date));
    // dateChanged is not sent when the date set equals the one already there, so OK is enabled
    // outright.
    m_ok->setEnabled(true);
    FocusDateBox(m_date);
}

void frmBalanceSheet::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // Placed on the first showing alone; a later show event leaves the window where the user has
    // moved it.
    if (!m_placed) {
        m_placed = true;
        showAsFixedPanel(this, kFormSize, kPlace);
    }
}

// Sets both lists to their starting widths, in pixels 233, 106 and 133 when expanded, or 346 and
// 140 for name and amount when collapsed. As this runs again for each successful build, widening
// done by fitAmounts for earlier amounts does not linger.
void frmBalanceSheet::setColumns(bool expanded)
{
    const QList<int> twips = expanded ? QList<int>{0, 3500, 1600, 2000} : QList<int>{0, 5200, 0, 2100};
    for (QTreeWidget* list : {m_assets, m_liabilities}) {
        for (int c = 0; c < twips.size(); ++c)
            list->setColumnWidth(c, pixels(twips[c]));
        // The key stays readable through item->text(0) although the column is hidden.
        list->setColumnHidden(0, true);
        list->setColumnHidden(2, !expanded);
    }
}

// Lists, totals and date are emptied together, so that no total or date stands beside lists it
// does not belong to.
void frmBalanceSheet::clearResults()
{
    releaseItemsInBackground(m_assets);
    releaseItemsInBackground(m_liabilities);
    m_assetsTotal->clear();
    m_liabilitiesTotal->clear();
    m_builtFor = {};
}

void frmBalanceSheet::OK()
{
    // Boxes and picker are read here on the GUI thread; the worker gets copies and never touches a
    // widget.
    SheetLayout layout;
    layout.expanded = m_expand->isChecked();
    layout.final = m_final->isChecked();
    const QDate date = m_date->date();
    // The progress of a build on a worker reaches the bar on the GUI thread;
    // the relay outlives the window while the worker runs.
    std::shared_ptr<QObject> relay(new QObject, [](QObject* o) { o->deleteLater(); });
    // The bar may be destroyed with the window while a progress call is still queued; the QPointer
    // then reads null.
    const QPointer<QProgressBar> bar = m_progress;
    // The lambda shares ownership of the relay. Its last copy may be dropped on the worker, and a
    // QObject should be deleted on its own thread, hence deleteLater as the deleter. With
    // AutoConnection the call runs directly when the build is on the GUI thread and is queued
    // otherwise.
    const auto progress = [relay, bar](int done, int count) {
        QMetaObject::invokeMethod(
            relay.get(),
            [bar, done, count] {
                if (!bar)
                    return;
                // Range before value: QProgressBar ignores a value outside its range, so 7 of 10
                // would be lost on a bar still set to 0 to 4.
                bar->setRange(0, count);
                bar->setValue(done);
                bar->setVisible(true);
            },
            Qt::AutoConnection);
    };
    // Failures of the build itself come back in Built; this try is for what run throws past that.
    try {
        m_build->run<Built<BalanceSheet>>(
            largeUpTo(*m_build, date),
            [date, layout, progress] {
                return buildCatching<BalanceSheet>([&] { return BuildBalanceSheet(date, layout, progress); });
            },
            [this, date, layout](Built<BalanceSheet>& built) {
                // Hidden before the branch, so that neither a failure nor a filled sheet leaves
                // the bar standing.
                m_progress->setVisible(false);
                if (built.failure) {
                    // Cleared before the box opens, so the old figures are not seen behind it.
                    clearResults();
                    msg::shortError(built.failure->first, built.failure->second);
                    return;
                }
                const BalanceSheet& sheet = built.value;
                // Must come before fillList, whose fitAmounts skips hidden columns and starts from
                // the widths set here.
                setColumns(layout.expanded);
                fillList(m_assets, sheet.assets, 4);
                fillList(m_liabilities, sheet.liabilities, 4);
                m_assetsTotal->setText(SheetAmount(sheet.assetsTotal));
                m_liabilitiesTotal->setText(SheetAmount(sheet.liabilitiesTotal));
                // The captured date and layout are kept, not the controls' present values. They
                // are set after the lists are filled and serve Print and the drill-downs.
                m_builtFor = date;
                m_builtLayout = layout;
                m_ok->setEnabled(false);
            },
            [this] { m_progress->setVisible(false); });
    } catch (const std::exception& e) {
        m_progress->setVisible(false);
        clearResults();
        msg::shortError(msg::errorNumber(e), msg::errorDescription(e));
    }
}

// Takes the texts as they stand in the lists and total boxes, so the print agrees with the screen
// and nothing is calculated again.
printing::PrintJob frmBalanceSheet::PrintJobOfLists() const
{
    return BalanceSheetPrint(readList(m_assets), readList(m_liabilities), m_liabilitiesTotal->text(),
        m_assetsTotal->text(), m_builtFor, m_builtLayout.expanded);
}

void frmBalanceSheet::Print()
{
    if (m_assets->topLevelItemCount() == 0)
        return;
    try {
        // The report opens only when write() returns true. Its form follows the built layout, so
        // ticking chkExpand after a build does not pair collapsed lists with the expanded report.
        if (PrintJobOfLists().write())
            printing::showReport(m_builtLayout.expanded ? kExpandedBalanceSheetReport : kBalanceSheetReport);
    } catch (const std::exception& e) {
        msg::shortError(msg::errorNumber(e), msg::errorDescription(e));
    }
}

// Hands the four cells of the current line, in Line order, to BalanceSheetDrillDown and opens the
// target it names. Targets without a case open nothing.
void frmBalanceSheet::OpenSelected(Side side)
{
    QTreeWidget* list = side == Side::Assets ? m_assets : m_liabilities;
    if (list->topLevelItemCount() == 0 || !list->currentItem())
        return;
    const QTreeWidgetItem* item = list->currentItem();
    try {
        const DrillDown d =
            BalanceSheetDrillDown(side, {item->text(0), item->text(1), item->text(2), item->text(3)}, m_builtLayout.final);
        switch (d.target) {
        case Target::Ledger:
            OpenLedgerOfAccount(d.id);
            break;
        case Target::PrimaryGroupDetails:
            // The date of the build goes along, not the picker's, so that the details belong to
            // the figures clicked on.
            OpenPrimaryGroupDetails(d.id, m_builtFor);
            break;
        case Target::ProfitLoss:
            openOnDate(QStringLiteral("frmProfitLoss"), m_builtFor);
            break;
        case Target::ClosingStock:
            WindowRegistry::open(QStringLiteral("frmClosingStock"));
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        msg::shortError(msg::errorNumber(e), msg::errorDescription(e));
    }
}

// The lists are still alive here, since child widgets are deleted later by the base destructor,
// which would otherwise free the remaining lines on the GUI thread.
frmBalanceSheet::~frmBalanceSheet()
{
    releaseItemsInBackground(m_assets);
    releaseItemsInBackground(m_liabilities);
}

// ---- Trading account and profit and loss account -------------------------------

StatementWindow::StatementWindow(Statement statement, QWidget* parent) : ChildWindow(parent), m_statement(statement) {}

// The lists are bound by setUpForm, so each derived constructor has to call it before the window
// can be destroyed.
StatementWindow::~StatementWindow()
{
    releaseItemsInBackground(m_debit);
    releaseItemsInBackground(m_credit);
}

frmTradingAccount::frmTradingAccount(QWidget* parent) : StatementWindow(Statement::Trading, parent)
{
    // The base constructor has stored the statement by now, which bindControls needs for the error
    // tail.
    setUpForm<Ui::frmTradingAccount>();
}

frmProfitLoss::frmProfitLoss(QWidget* parent) : StatementWindow(Statement::ProfitLoss, parent)
{
    setUpForm<Ui::frmProfitLoss>();
}

// Serves both forms, so each must carry the same object names: lv1 for debit, LV2 for credit.
void StatementWindow::bindControls()
{
    m_date = child<QDateEdit>(this, "dtpToDate");
    m_ok = child<QPushButton>(this, "cmdOK");
    m_print = child<QPushButton>(this, "cmdPrint");
    m_close = child<QPushButton>(this, "cmdClose");
    m_debit = child<QTreeWidget>(this, "lv1");
    m_credit = child<QTreeWidget>(this, "LV2");
    m_totalDr = child<QLineEdit>(this, "txtTotalDr");
    m_totalCr = child<QLineEdit>(this, "txtTotalCr");
    m_build = new BackgroundBuild(this);
    // Gives the build the same message ending as showError uses.
    m_build->setErrorTail(errorTail());
    m_build->setControls({m_date, m_ok, m_print, m_debit, m_credit});

    setFixedSize(kFormSize);
    styleTitle(child<QLabel>(this, "lblGroup"));
    stylePicker(m_date);
    styleTotal(m_totalDr);
    styleTotal(m_totalCr);
    for (QTreeWidget* list : {m_debit, m_credit}) {
        styleList(list);
        list->setColumnWidth(0, 0);
        list->setColumnWidth(1, pixels(5200));
        list->setColumnWidth(2, pixels(2000));
        list->setColumnHidden(0, true);
    }

    connect(m_ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(m_print, &QPushButton::clicked, this, [this] { Print(); });
    connect(m_close, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(m_debit, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelected(true); });
    connect(m_credit, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelected(false); });

    KeyPreview::install(this, m_close, [this](QKeyEvent* key) {
        const bool drill = isEnter(key) || key->key() == Qt::Key_Space;
        if (drill && m_debit->hasFocus()) {
            OpenSelected(true);
            return key->key() == Qt::Key_Space;
        }
        if (drill && m_credit->hasFocus()) {
            OpenSelected(false);
            return key->key() == Qt::Key_Space;
        }
        return false;
    });
}

// The last voucher date is set first as the default; a valid date in the request then replaces it.
void StatementWindow::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    if (!db::isOpen(db::CompanyDatabase))
        OpenCompanyDatabase();
    m_date->setDate(SetPickerToLastVoucherDate(m_date));
    takeDate(request);
    FocusDateBox(m_date);
}

// The window is already open, so the picker keeps its date unless the request brings a valid one.
void StatementWindow::reopenWith(const OpenRequest& request)
{
    takeDate(request);
}

void StatementWindow::takeDate(const OpenRequest& request)
{
    // A request without "ToDate" yields an empty QVariant and from it an invalid date, which is
    // skipped.
    const QDate date = request.extra.value(QStringLiteral("ToDate")).toDate();
    if (date.isValid())
        m_date->setDate(date);
}

void StatementWindow::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        showAsFixedPanel(this, kFormSize, kPlace);
    }
}

msg::Tail StatementWindow::errorTail() const
{
    return m_statement == Statement::ProfitLoss ? msg::Tail::TrailingBlank : msg::Tail::Standard;
}

void StatementWindow::showError(const std::exception& e) const
{
    msg::standardError(e, errorTail());
}

void StatementWindow::OK()
{
    const QDate date = m_date->date();
    // Copied so that the worker need not read a member of the window.
    const Statement statement = m_statement;
    // Shared by the two ways of failing: an error brought back in Built and an exception from run.
    // The callback below captures it by copy, because OK may have returned before the build ends.
    const auto failed = [this](long number, const QString& description) {
        releaseItemsInBackground(m_debit);
        releaseItemsInBackground(m_credit);
        m_totalDr->clear();
        m_totalCr->clear();
        m_builtFor = {};
        msg::standardError(number, description, errorTail());
    };
    try {
        m_build->run<Built<TwoSidedStatement>>(
            largeUpTo(*m_build, date),
            [statement, date] {
                return buildCatching<TwoSidedStatement>([&] { return BuildStatement(statement, date); });
            },
            [this, date, failed](Built<TwoSidedStatement>& built) {
                if (built.failure) {
                    failed(built.failure->first, built.failure->second);
                    return;
                }
                const TwoSidedStatement& s = built.value;
                // The widths are not set back here as in the balance sheet, so a column widened
                // for one build stays wide for the next.
                fillList(m_debit, s.debit, 3);
                fillList(m_credit, s.credit, 3);
                m_totalDr->setText(StatementTotal(s.totalDr));
                m_totalCr->setText(StatementTotal(s.totalCr));
                m_builtFor = date;
            });
    } catch (const std::exception& e) {
        failed(msg::errorNumber(e), msg::errorDescription(e));
    }
}

printing::PrintJob StatementWindow::PrintJobOfLists() const
{
    return StatementPrint(m_statement, readList(m_debit), readList(m_credit), m_totalDr->text(), m_totalCr->text(),
        m_builtFor);
}

void StatementWindow::Print()
{
    if (m_credit->topLevelItemCount() == 0)
        return;
    try {
        if (PrintJobOfLists().write())
            printing::showReport(kProfitLossReport);
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}

// Works as in the balance sheet, but these lists have three columns: amount3 is passed empty and
// the amount comes from cell 2.
void StatementWindow::OpenSelected(bool debitSide)
{
    QTreeWidget* list = debitSide ? m_debit : m_credit;
    if (list->topLevelItemCount() == 0 || !list->currentItem())
        return;
    const QTreeWidgetItem* item = list->currentItem();
    try {
        const DrillDown d = StatementDrillDown(m_statement, debitSide, {item->text(0), item->text(1), {}, item->text(2)});
        switch (d.target) {
        case Target::Ledger:
            OpenLedgerOfAccount(d.id);
            break;
        case Target::TradingAccount:
            // The trading account opens with the date these lists were built for, which its
            // takeDate puts into the picker.
            openOnDate(QStringLiteral("frmTradingAccount"), m_builtFor);
            break;
        case Target::OpeningStock:
            WindowRegistry::open(QStringLiteral("frmOpeningStock"));
            break;
        case Target::ClosingStock:
            WindowRegistry::open(QStringLiteral("frmClosingStock"));
            break;
        case Target::GroupOpening:
            OpenGroupOpening(d.id);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        showError(e);
    }
}
