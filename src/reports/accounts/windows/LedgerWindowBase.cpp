/*
 * Carries one account's ledger from the window's inputs to the list and on to the printout. The
 * account, the two dates and the options go by copy into a build, whose result fills the list
 * model and the three total boxes; printing and the drill-down then work from what is shown. A
 * change stamp records what the last build started on, so a return to the window rebuilds a filled
 * list only when something differs. setUp() has to run before the handlers, since they use the
 * controls it stores.
 */
#include "reports/accounts/windows/LedgerWindowBase.h"

#include "app/Dispatcher.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "reports/accounts/windows/LedgerPrinting.h"
#include "reports/accounts/windows/LedgerTableModel.h"
#include "ui/BackgroundBuild.h"
#include "ui/DatePickers.h"
#include "ui/PeriodCheck.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <memory>

LedgerWindowBase::LedgerWindowBase(QWidget* parent)
    : ChildWindow(parent), m_model(new LedgerTableModel(this)), m_build(new BackgroundBuild(this))
{
    m_build->setErrorTail(msg::Tail::TrailingBlank);
    m_build->setStepRunner([this](const std::function<void()>& step) {
        // Its boxes are the window's own: no rebuild on coming back from them.
        const bool was = m_busy;
        m_busy = true;
        step();
        // Put back rather than cleared: a step run inside BuildLedgerList() or PrintClicked()
        // finds the flag already set, and clearing it would let an activation through before they
        // finish.
        m_busy = was;
    });
}

void LedgerWindowBase::setUp(const Controls& c, const ledger::LedgerOptions& options, const QString& closingLabel,
    bool datesEnablePrint)
{
    m_c = c;
    m_options = options;
    m_closingLabel = closingLabel;
    m_datesEnablePrint = datesEnablePrint;
    m_model->attachTo(c.lv1);
    // The controls held back while a build runs. Close is not among them, so a long build does not
    // keep the user in the window.
    m_build->setControls({c.lv1, c.dtpFromDate, c.dtpToDate, c.cmdOK, c.cmdPrint});
    // Another account chosen meanwhile: the running build's lines are not its.
    connect(c.txtAccountID, &QLineEdit::textChanged, m_build, [this] { m_build->drop(); });
    for (QLineEdit* box : {c.txtTotalDr, c.txtTotalCr, c.txtBalance}) {
        box->setReadOnly(true);
        // Tab passes over these boxes, while a click still gives them the focus, so a total can be
        // selected and copied.
        box->setFocusPolicy(Qt::ClickFocus);
    }
    // The account is set by the window (finder, case number or opener) only.
    c.txtAccountID->setReadOnly(true);
    c.txtAccountID->setFocusPolicy(Qt::ClickFocus);

    // The dates are set before dateChanged is connected below, so the starting period does not go
    // through datesChanged().
    c.dtpFromDate->setDate(SetPickerToFirstVoucherDate(c.dtpFromDate));
    c.dtpToDate->setDate(SetPickerToLastVoucherDate(c.dtpToDate));
    for (QDateEdit* d : {c.dtpFromDate, c.dtpToDate}) {
        d->setToolTip(QStringLiteral("Click to Choose End Date"));
        connect(d, &QDateEdit::dateChanged, this, [this] { datesChanged(); });
    }
    connect(c.cmdOK, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(c.cmdPrint, &QPushButton::clicked, this, [this] { PrintClicked(); });
    connect(c.cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(c.lv1, &QTableView::doubleClicked, this, [this] { DrillDown(); });
    // The window's own keys come first; sharedKey() sees a key only when ownKey() returned false.
    KeyPreview::install(this, c.cmdClose, [this](QKeyEvent* key) { return ownKey(key) || sharedKey(key); });
    voucherwindows::OnActivation(this, [this] { Activated(); });
}

bool LedgerWindowBase::ownKey(QKeyEvent*)
{
    return false;
}

bool LedgerWindowBase::sharedKey(QKeyEvent* key)
{
    if (QApplication::focusWidget() != m_c.lv1)
        return false;
    if (key->key() == Qt::Key_Space) {
        DrillDown();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        DrillDown(); // the window's Enter then moves on
    return false;
}

void LedgerWindowBase::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // Only the first showing places the window; later ones leave it where the user has moved it.
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void LedgerWindowBase::datesChanged()
{
    if (m_c.txtAccountID->text().isEmpty())
        return;
    // The old lines belong to another period. The new one is built at OK or at the next
    // activation, as an empty list counts there as out of date.
    m_model->clear();
    m_c.cmdOK->setEnabled(true);
    if (m_datesEnablePrint)
        m_c.cmdPrint->setEnabled(true);
}

LedgerWindowBase::Inputs LedgerWindowBase::currentInputs() const
{
    // An empty account box gives account 0, because toLongLong() returns 0 for text that is no
    // number.
    return {m_c.txtAccountID->text().toLongLong(), m_c.dtpFromDate->date(), m_c.dtpToDate->date()};
}

void LedgerWindowBase::Activated()
{
    // A build still running is as fresh as the one this would start.
    if (m_busy || m_build->isBuilding() || m_c.txtAccountID->text().isEmpty()
        || !PeriodOrdered(m_c.dtpFromDate, m_c.dtpToDate))
        return;
    // A list that shows the books as they are stays.
    if (!m_model->lines().isEmpty() && !m_stamp.changed(db::CompanyDatabase, currentInputs()))
        return;
    // Goes through OkClicked() so that the totals are cleared and cmdOK is disabled just as on a
    // click.
    OkClicked();
}

void LedgerWindowBase::OkClicked()
{
    if (m_busy || !PeriodInOrder(m_c.dtpFromDate, m_c.dtpToDate))
        return;
    // Cleared before the build, so that figures of earlier inputs do not stand over an empty list
    // while it runs or after it fails.
    m_c.txtTotalDr->clear();
    m_c.txtTotalCr->clear();
    m_c.txtBalance->clear();
    m_c.cmdOK->setEnabled(false);
    BuildLedgerList();
}

void LedgerWindowBase::BuildLedgerList()
{
    m_busy = true;
    m_model->clear();
    try {
        // The building function gets copies and touches no widget, because it may run on a worker;
        // the functions after it fill the window.
        const Inputs inputs = currentInputs();
        const qint64 id = inputs.accountId;
        const QDate from = inputs.from;
        const QDate to = inputs.to;
        const ledger::LedgerOptions options = m_options;
        // Stamped before the books are read: a voucher saved while the build runs then counts as a
        // change, and the next return rebuilds.
        m_stamp.started(db::CompanyDatabase, inputs);
        // Shared by both functions below, since run() can return before they are called and a
        // local flag would be gone.
        auto filled = std::make_shared<bool>(false);
        m_build->run<ledger::Ledger>(
            m_build->isLarge(from, to, id), [id, from, to, options] { return ledger::BuildLedger(id, from, to, options); },
            [this, filled](ledger::Ledger& l) {
                m_model->setLines(std::move(l.lines));
                m_c.txtTotalDr->setText(l.totalDrText);
                m_c.txtTotalCr->setText(l.totalCrText);
                m_c.txtBalance->setText(l.balanceText);
                ++m_builds;
                *filled = true;
            },
            [this, filled] {
                // A failed build is tried again at the next return.
                if (!*filled)
                    m_stamp.forget();
            });
    } catch (const std::exception& e) {
        m_stamp.forget();
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
    // A worker may still be building here; from now on Activated() is held off by isBuilding()
    // instead.
    m_busy = false;
}

void LedgerWindowBase::PrintClicked()
{
    // cmdPrint can be enabled over an empty list, as after a date change, so the lines are checked
    // here.
    if (m_model->lines().isEmpty() || m_build->isBuilding())
        return;
    m_busy = true;
    ledger::ShownLedger s;
    s.accountName = m_c.txtAccountName->text();
    s.from = m_c.dtpFromDate->date();
    s.to = m_c.dtpToDate->date();
    s.lines = m_model->lines();
    s.totalDr = m_c.txtTotalDr->text();
    s.totalCr = m_c.txtTotalCr->text();
    s.balance = m_c.txtBalance->text();
    // A long printout fills the work table on a worker: the window stays live.
    m_build->print(
        s.lines.size(), [s, label = m_closingLabel] { return ledger::PrintLedger(s, label); },
        [] { printing::showReport(ledger::kLedgerReport); });
    m_busy = false;
}

void LedgerWindowBase::DrillDown()
{
    const QModelIndex current = m_c.lv1->currentIndex();
    if (m_model->lines().isEmpty() || !current.isValid())
        return;
    const qint64 key = m_model->lines().voucherKey(current.row());
    if (key != 0)
        OpenVoucherForModify(key);
}
