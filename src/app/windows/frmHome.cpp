/*
 * Drives a tabbed home window whose lists show rows read through the home functions. Rows travel
 * as plain string lists into showRows, which turns them into tree items; column 0 holds the key
 * that the click and key handlers read back to open a voucher, a ledger or a party's vouchers. A
 * refresh and a party search each have their own BackgroundBuild, and m_searches tells a finishing
 * refresh whether a newer search has taken over the party list. Activation reaches Form_Activate
 * from the MDI area's signal or from showEvent, with m_active keeping it to one refresh per
 * activation. Key presses pass through eventFilter before the controls get them.
 */
#include "app/windows/frmHome.h"

#include "app/DrillDown.h"
#include "app/Dispatcher.h"
#include "ui/WindowRegistry.h"
#include "data/Balances.h"
#include "data/DbModule.h"
#include "platform/MessageBox.h"
#include "ui/BackgroundBuild.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/PeriodCheck.h"
#include "ui/WindowKeys.h"
#include "ui_frmHome.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

REGISTER_WINDOW(frmHome);

namespace {

const QColor kCream(254, 244, 222);

QFont boldFont(const char* family, double points)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// The dynamic property in which setUpList leaves a list's column alignments for showRows, so a
// list must be set up before rows are shown in it.
constexpr const char* kAlignments = "alignments";

// A failure of one list's read: the others still fill.
struct ListError {
    long number = 0;
    QString description;
};

// Copies number and text out at once, because the exception is gone when its catch block ends and
// the message is shown later, after the read.
void keepError(QList<ListError>& errors, const std::exception& e)
{
    errors.append({msg::errorNumber(e), msg::errorDescription(e)});
}

void showErrors(const QList<ListError>& errors)
{
    for (const ListError& e : errors)
        msg::standardError(e.number, e.description);
}

struct Parties {
    home::Rows rows;
    QList<ListError> errors;
};

// Takes its search values as arguments and touches no widget, so it can run off the GUI thread.
// Nothing derived from std::exception leaves it: the error travels back beside whatever rows were
// gathered.
Parties readParties(const QString& column, const QString& text)
{
    Parties p;
    try {
        home::searchParties(column, text, p.rows, [](qint64 id) { return GetAccountBalance(id); });
    } catch (const std::exception& e) {
        keepError(p.errors, e);
    }
    return p;
}

// Carries one whole refresh from the reading step to the showing step. The parties keep their own
// errors, so that rows and errors can be dropped together when a newer search has started.
struct Refresh {
    home::Rows debit;
    home::Rows credit;
    Parties parties;
    home::Rows dayBook;
    QList<ListError> errors; // of the balances and of the day book, in that order
    // A failed day book read lands here rather than in errors, so that its message comes after
    // those of the party list.
    QList<ListError> dayBookErrors;
};

} // namespace

frmHome::frmHome(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmHome), m_refresh(new BackgroundBuild(this)), m_search(new BackgroundBuild(this))
{
    ui->setupUi(this);
    // Apart: the party list follows its search box, whatever the refresh does.
    m_refresh->setControls({ui->lv2, ui->lv5, ui->lv11, ui->dtpDayBook, ui->cmdOK});
    // txtSearch2 is in neither set of controls, since typing goes on while a search is read.
    m_search->setControls({ui->lv12, ui->lv13, ui->cboSearch2, ui->cmdRefresh5});
    setObjectName(QStringLiteral("frmHome"));
    setWindowTitle(QString());

    QPalette pal = palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    setPalette(pal);

    const QFont tahoma = boldFont("Tahoma", 9.75);
    for (QWidget* w : {static_cast<QWidget*>(ui->fraDayBook), static_cast<QWidget*>(ui->fraPartySearch),
             static_cast<QWidget*>(ui->fraAlerts), static_cast<QWidget*>(ui->dtpDayBook),
             static_cast<QWidget*>(ui->dtpFromDate), static_cast<QWidget*>(ui->dtpToDate)})
        w->setFont(tahoma);
    setUpList(ui->lv2, home::balanceColumns(), tahoma);
    setUpList(ui->lv5, home::balanceColumns(), tahoma);
    setUpList(ui->lv11, home::dayBookColumns(), boldFont("Trebuchet MS", 12.75));
    setUpList(ui->lv12, home::partyColumns(), boldFont("Trebuchet MS", 11.25));
    setUpList(ui->lv13, home::partyVoucherColumns(), boldFont("Trebuchet MS", 12));
    for (home::Alert a : home::kAlerts)
        setUpList(alertList(a), home::alertColumns(a), boldFont("Trebuchet MS", 10.5));

    ui->cboSearch2->addItems(home::searchColumns());
    ui->cboSearch2->setFont(boldFont("Trebuchet MS", 12));
    ui->txtSearch2->setFont(boldFont("Trebuchet MS", 12));
    QPalette search = ui->txtSearch2->palette();
    search.setColor(QPalette::Base, kCream);
    search.setColor(QPalette::Text, QColor(64, 64, 64));
    ui->txtSearch2->setPalette(search);
    KeyFilter::install(ui->txtSearch2, FilterQuoteKey);

    connect(ui->cmdOK, &QPushButton::clicked, this, &frmHome::cmdOK_Click);
    connect(ui->cmdOKAlerts, &QPushButton::clicked, this, &frmHome::cmdOKAlerts_Click);
    connect(ui->cmdRefresh5, &QPushButton::clicked, this, &frmHome::SearchParties);
    // textChanged also fires when code sets the text, so a change from any side starts a search.
    connect(ui->txtSearch2, &QLineEdit::textChanged, this, &frmHome::SearchParties);
    connect(ui->lv12, &QTreeWidget::itemClicked, this, &frmHome::ShowPartyVouchers);
    connect(ui->lv12, &QTreeWidget::itemDoubleClicked, this, &frmHome::ShowPartyVouchers);
    for (QTreeWidget* list : {ui->lv11, ui->lv13, ui->lv21, ui->lv22, ui->lv23, ui->lv24, ui->lv25})
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list] { openSelectedVoucher(list); });
    for (QTreeWidget* list : {ui->lv2, ui->lv5})
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list] { openSelectedLedger(list); });

    // The window sees every key before its controls.
    installEventFilter(this);
    // Only the children that exist now are watched, so this stays after setupUi and the list
    // set-up. A control created later needs its own installEventFilter call for Enter, Page Up and
    // Page Down to work in it.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

frmHome::~frmHome()
{
    // Frees only the structure of pointers; the widgets themselves are children of the window and
    // go with it.
    delete ui;
}

// Gives a list its colours, captions, widths and alignments from the column table. Rows are not
// touched here.
void frmHome::setUpList(QTreeWidget* list, const QList<home::Column>& columns, const QFont& font)
{
    list->setFont(font);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, kCream);
    list->setPalette(pal);
    list->setColumnCount(int(columns.size()));
    QStringList captions;
    QVariantList alignments;
    for (const home::Column& c : columns) {
        captions << QString::fromLatin1(c.caption);
        alignments << int(c.alignment | Qt::AlignVCenter);
    }
    list->setHeaderLabels(captions);
    // With stretching on, the last column would be resized to fill the list and its own width
    // ignored.
    list->header()->setStretchLastSection(false);
    for (int i = 0; i < columns.size(); ++i) {
        // At 15 twips to the pixel, 1500 twips give 100 pixels. The division cuts, so a width
        // below 15 twips counts as 0 and hides the column.
        const int pixels = columns.at(i).twips / 15;
        // Never narrower than its caption, at any font and scaling.
        list->setColumnWidth(i, pixels == 0 ? 0 : std::max(pixels, list->header()->sectionSizeHint(i)));
        // The key column is there, not seen.
        list->setColumnHidden(i, pixels == 0);
        list->headerItem()->setTextAlignment(i, Qt::Alignment(alignments.at(i).toInt()));
    }
    list->setProperty(kAlignments, alignments);
}

// Replaces the whole content of a list. clear() deletes the old items, so no item pointer taken
// before this call may be used after it.
void frmHome::showRows(QTreeWidget* list, const home::Rows& rows)
{
    const QVariantList alignments = list->property(kAlignments).toList();
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& row : rows) {
        auto* item = new QTreeWidgetItem(row);
        // Bounded by both lengths: a row may have fewer or more cells than the list has columns.
        for (int i = 0; i < row.size() && i < alignments.size(); ++i)
            item->setTextAlignment(i, Qt::Alignment(alignments.at(i).toInt()));
        items << item;
    }
    list->addTopLevelItems(items);
    // The first row becomes current so that the keys and the open methods, which work on
    // currentItem, have a row to act on at once.
    if (!items.isEmpty())
        list->setCurrentItem(items.first());
    // A figure is never cut (a balance keeps its Dr. or Cr.): its column
    // widens to the widest figure, and never narrows below its own width.
    for (int i = 0; i < alignments.size() && i < list->columnCount(); ++i) {
        // Alignment is tested as a bit, not for equality, because setUpList has added AlignVCenter
        // to it.
        if (list->isColumnHidden(i) || !(Qt::Alignment(alignments.at(i).toInt()) & Qt::AlignRight))
            continue;
        int widest = 0;
        for (const QTreeWidgetItem* item : std::as_const(items))
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(item->text(i)));
        // Room for the text, the style's margin on both sides and 8 pixels more: a widest text of
        // 120 with a margin of 3 needs 120 + 6 + 8 = 134. A column widened once stays so when
        // shorter figures follow.
        const int needed = widest + 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 8;
        if (needed > list->columnWidth(i))
            list->setColumnWidth(i, needed);
    }
}

// Callers use the result without testing it, so an alert added to home::kAlerts needs a case here
// too.
QTreeWidget* frmHome::alertList(home::Alert alert) const
{
    switch (alert) {
    case home::Alert::Insurance: return ui->lv21;
    case home::Alert::Endorsement: return ui->lv22;
    case home::Alert::Permit: return ui->lv23;
    case home::Alert::RoadTax: return ui->lv24;
    case home::Alert::Fitness: return ui->lv25;
    }
    return nullptr;
}

// --- start-up and activation -----------------------------------------------------

void frmHome::openWith(const OpenRequest& request)
{
    // The search column and the dates are set before the refresh at the end, because
    // RefreshHomeScreen reads them from the controls.
    ChildWindow::openWith(request);
    ui->cboSearch2->setCurrentIndex(0);
    for (QDateEdit* picker : {ui->dtpDayBook, ui->dtpFromDate, ui->dtpToDate})
        picker->setDate(SetPickerToLastVoucherDate(picker));
    ui->SSTab1->setCurrentIndex(0);
    RefreshHomeScreen();
}

bool frmHome::event(QEvent* e)
{
    // This event arrives when the window is put into an MDI frame. The comparison with m_frame
    // keeps the same frame from being connected twice, which would run the activation handler
    // twice per signal.
    if (e->type() == QEvent::ParentChange) {
        // Inside the main window: no caption, no close button, at its top-left corner.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame != m_frame) {
            m_frame = frame;
            frame->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
            watchActivation(frame);
        }
    }
    return ChildWindow::event(e);
}

void frmHome::watchActivation(QMdiSubWindow* frame)
{
    QMdiArea* area = frame->mdiArea();
    if (!area)
        return;
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
        // The main window losing the focus (a message box) is no activation.
        if (!active)
            return;
        // Only the step from inactive to active refreshes. Going to another child window clears
        // m_active, and coming back runs Form_Activate once; a repeated signal for this window
        // does nothing.
        const bool ours = active == m_frame;
        if (ours && !m_active)
            Form_Activate();
        m_active = ours;
    });
}

void frmHome::showEvent(QShowEvent* e)
{
    ChildWindow::showEvent(e);
    if (!m_frame)
        return;
    // Top 12 twips, left 0, in the normal state, at its own size as far as
    // the work area has room for it.
    m_frame->resize(kClientSize);
    // 12 twips are 0.8 of a pixel, hence the 1.
    placeChildWindow(this, QPoint(0, 1));
    // Shown again while it is still the area's active window: that is its activation.
    QMdiArea* area = m_frame->mdiArea();
    // The area sends no new activation signal for a window that is already its active one, so this
    // case is caught here. m_active is false after a hide, which stops a second refresh when the
    // signal did come.
    if (!m_active && area && area->activeSubWindow() == m_frame)
        Form_Activate();
}

void frmHome::hideEvent(QHideEvent* e)
{
    // Without this the next showing would not count as an activation and the lists would keep
    // their old rows.
    m_active = false;
    ChildWindow::hideEvent(e);
}

void frmHome::Form_Activate()
{
    // Set before the refresh, which may show a message box; an activation signal arriving
    // meanwhile then finds the window active and starts no second refresh.
    m_active = true;
    RefreshHomeScreen();
}

void frmHome::RefreshHomeScreen()
{
    // The three tabs in one read; each list's failure is shown on its own, in
    // the order the lists fill.
    const QDate day = ui->dtpDayBook->date();
    // The inputs are taken from the controls here and captured by value, because the reading step
    // may run on another thread, where widgets must not be touched.
    const QString column = ui->cboSearch2->currentText();
    const QString text = ui->txtSearch2->text();
    // If the count is 7 now and a letter typed during the read makes it 8, the refresh leaves the
    // party list and its errors to that search.
    const quint64 searches = m_searches;
    bool isLarge = false;
    try {
        isLarge = large(m_refresh);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    // The first function only reads and the second only shows. Each read has its own try block, so
    // a failure of the balances does not keep the day book from being read.
    m_refresh->run<Refresh>(
        isLarge,
        [day, column, text] {
            Refresh r;
            try {
                home::fillAccountBalances(r.debit, r.credit, [](qint64 id) { return GetAccountBalance(id); });
            } catch (const std::exception& e) {
                keepError(r.errors, e);
            }
            r.parties = readParties(column, text);
            try {
                home::fillDayBook(day, r.dayBook);
            } catch (const std::exception& e) {
                keepError(r.dayBookErrors, e);
            }
            return r;
        },
        [this, searches](Refresh& r) {
            showErrors(r.errors);
            showRows(ui->lv2, r.debit);
            showRows(ui->lv5, r.credit);
            if (searches == m_searches) {
                showErrors(r.parties.errors);
                showRows(ui->lv12, r.parties.rows);
            }
            showErrors(r.dayBookErrors);
            showRows(ui->lv11, r.dayBook);
        });
}

bool frmHome::large(BackgroundBuild* build) const
{
    // The company's whole books: the balances are over every line.
    return build->isLarge(QDate(1900, 1, 1), QDate(9999, 12, 31));
}

// --- the lists --------------------------------------------------------------------

void frmHome::FillAccountBalances()
{
    // Reads directly on the calling thread, without m_refresh. After a failure the lists show what
    // was gathered, not their former rows.
    home::Rows debit, credit;
    try {
        home::fillAccountBalances(debit, credit, [](qint64 id) { return GetAccountBalance(id); });
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    showRows(ui->lv2, debit);
    showRows(ui->lv5, credit);
}

// Reads on the calling thread. The list is replaced even after a failure, so rows of the former
// date do not stay under the new one.
void frmHome::cmdOK_Click()
{
    home::Rows rows;
    try {
        home::fillDayBook(ui->dtpDayBook->date(), rows);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    showRows(ui->lv11, rows);
}

void frmHome::SearchParties()
{
    // Counted before anything can fail, so a running refresh gives up its party rows even when
    // this search ends in an error.
    ++m_searches;
    const QString column = ui->cboSearch2->currentText();
    const QString text = ui->txtSearch2->text();
    bool isLarge = false;
    try {
        isLarge = large(m_search);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    // Goes through m_search, not m_refresh, so that typing does not drop the balances and day book
    // of a refresh still running.
    m_search->run<Parties>(
        isLarge, [column, text] { return readParties(column, text); },
        [this](Parties& p) {
            showErrors(p.errors);
            showRows(ui->lv12, p.rows);
        });
}

void frmHome::ShowPartyVouchers()
{
    QTreeWidgetItem* party = ui->lv12->currentItem();
    if (ui->lv12->topLevelItemCount() == 0 || !party)
        return;
    home::Rows rows;
    try {
        // The key is read back from the text of column 0, which is there even when the column is
        // hidden.
        home::fillPartyVouchers(party->text(0).toLongLong(), rows);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    showRows(ui->lv13, rows);
}

void frmHome::cmdOKAlerts_Click()
{
    // A period out of order ends here, before any list is changed.
    if (!PeriodInOrder(ui->dtpFromDate, ui->dtpToDate))
        return;
    // Each list on its own: a failure is reported once and the others still fill.
    for (home::Alert a : home::kAlerts) {
        // Fresh for each alert; shared rows could show one alert's documents in the next list when
        // that read fails.
        home::Rows rows;
        try {
            home::fillAlerts(a, ui->dtpFromDate->date(), ui->dtpToDate->date(), rows);
        } catch (const std::exception& e) {
            msg::standardError(e);
        }
        showRows(alertList(a), rows);
    }
}

void frmHome::openSelectedVoucher(QTreeWidget* list)
{
    QTreeWidgetItem* row = list->currentItem();
    if (list->topLevelItemCount() == 0 || !row)
        return;
    // Caught here because an exception must not escape from a slot into Qt's event loop.
    try {
        OpenVoucherForModify(QVariant(row->text(0)));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmHome::openSelectedLedger(QTreeWidget* list)
{
    QTreeWidgetItem* row = list->currentItem();
    if (list->topLevelItemCount() == 0 || !row)
        return;
    try {
        OpenLedgerOfAccount(row->text(0).toLongLong());
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// --- keys ---------------------------------------------------------------------------

QList<QWidget*> frmHome::focusOrder() const
{
    // One order over all four tabs, as the form declares it; kept here
    // because Qt's focus chain does not keep it across the compound
    // controls (the tab strip, the date pickers).
    return {ui->SSTab1->tabBar(), ui->lv2, ui->lv5, ui->cmdOK, ui->dtpDayBook, ui->lv11, ui->lv12, ui->cboSearch2,
        ui->txtSearch2, ui->cmdRefresh5, ui->lv13, ui->cmdOKAlerts, ui->dtpFromDate, ui->lv21, ui->lv22, ui->lv23,
        ui->lv25, ui->lv24, ui->dtpToDate};
}

bool frmHome::moveFocusOn(QWidget* from, bool forward)
{
    const QList<QWidget*> order = focusOrder();
    qsizetype at = -1;
    // Ancestors count as well, since the focus may sit in an inner widget of a control, such as
    // the edit field of a date picker.
    for (qsizetype i = 0; from && i < order.size() && at < 0; ++i)
        if (order.at(i) == from || order.at(i)->isAncestorOf(from))
            at = i;
    if (at < 0)
        return false;
    // The controls of the tabs not shown are passed over.
    const qsizetype n = order.size();
    // Starts at 1 and stops before n, so each other control is tried once and the starting one
    // never.
    for (qsizetype step = 1; step < n; ++step) {
        // With 19 entries, forward from the last (18) gives 19 % 19 = 0, the tab strip; backward
        // from 0 gives 18 % 19 = 18. Adding n - step avoids a negative left side, whose remainder
        // would be negative in C++.
        QWidget* w = order.at((at + (forward ? step : n - step)) % n);
        if (w->isVisible() && w->isEnabled()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool frmHome::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab follow the same order as Enter.
    if (moveFocusOn(QApplication::focusWidget(), next))
        return true;
    // Reached when the focus is in none of the ordered controls, or no other one can take it.
    return ChildWindow::focusNextPrevChild(next);
}

// Handles the keys of lv12 and lv13 only; true means the key is used up and the list never sees
// it.
bool frmHome::listKey(QTreeWidget* list, int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool space = key == Qt::Key_Space;
    const bool back = key == Qt::Key_Backspace || key == Qt::Key_Escape;
    if (list != ui->lv12 && list != ui->lv13)
        return false;
    // Steps back one control at a time: from lv13 to lv12, and from lv12 to the search box.
    if (back) {
        (list == ui->lv12 ? static_cast<QWidget*>(ui->txtSearch2) : ui->lv12)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (!enter && !space)
        return false;
    // The list's own action: the party's vouchers (then into lv13 when it has
    // rows), or the selected voucher opened for change.
    if (list == ui->lv12) {
        // Space stops in lv13 when the party has vouchers. Enter goes one control further, from
        // lv13 when it has rows, else from lv12.
        ShowPartyVouchers();
        if (ui->lv13->topLevelItemCount() > 0)
            ui->lv13->setFocus(Qt::OtherFocusReason);
    } else if (ui->lv13->topLevelItemCount() > 0) {
        openSelectedVoucher(ui->lv13);
    }
    // Enter then moves on as Tab does, from wherever the action left the
    // focus; a window the action opened keeps it.
    if (enter) {
        QWidget* now = QApplication::focusWidget();
        if (now && isAncestorOf(now))
            moveFocusOn(now);
    }
    return true;
}

bool frmHome::eventFilter(QObject* watched, QEvent* e)
{
    // On the press the list has not yet moved its current row, as the filter runs first; on the
    // release it has, so the vouchers follow the arrow keys.
    if (e->type() == QEvent::KeyRelease && watched == ui->lv12) {
        ShowPartyVouchers();
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return ChildWindow::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = k->key();
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        const int current = ui->SSTab1->currentIndex();
        const int next = home::nextTab(current, key == Qt::Key_PageUp);
        if (next != current)
            ui->SSTab1->setCurrentIndex(next);
        // Used up even when the tab does not change, so these keys do not scroll a list.
        return true;
    }
    if (auto* list = qobject_cast<QTreeWidget*>(watched); list && listKey(list, key))
        return true;
    // Enter on the number pad carries KeypadModifier, which is masked out; with Ctrl, Shift or Alt
    // the key goes on to the control.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
        // Enter moves on as Tab does; on a button it presses the button first.
        if (auto* button = qobject_cast<QPushButton*>(watched))
            button->click();
        moveFocusOn(qobject_cast<QWidget*>(watched));
        return true;
    }
    return ChildWindow::eventFilter(watched, e);
}
