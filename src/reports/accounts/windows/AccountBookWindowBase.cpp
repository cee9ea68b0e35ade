/*
 * Routes the clicks, keys and activations of an account book window to the derived window's OK()
 * and Print(). The click handlers and the steps of the background build go through the same
 * OwnHandlers, which is how activated() can tell the closing of the window's own message box from
 * the user coming back. setUpBook has to run before openWith, because the controls and the model
 * are null until then.
 */
#include "reports/accounts/windows/AccountBookWindowBase.h"

#include "reports/accounts/windows/AccountSearchBox.h"
#include "reports/accounts/windows/DayBookRowsModel.h"
#include "ui/DatePickers.h"
#include "ui/PeriodCheck.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace accountreports;

AccountBookWindowBase::AccountBookWindowBase(QWidget* parent)
    : ChildWindow(parent), m_own(std::make_unique<OwnHandlers>(this)), m_build(new BackgroundBuild(this))
{
    m_build->setStepRunner([this](const std::function<void()>& step) { m_own->run(step); });
}

// Defaulted here because the header only forward-declares OwnHandlers, and unique_ptr needs the
// complete type to delete it.
AccountBookWindowBase::~AccountBookWindowBase() = default;

void AccountBookWindowBase::setUpBook(const Controls& controls, DayBookRowsModel* model, AccountSearchBox* search)
{
    m_controls = controls;
    m_model = model;
    m_search = search;
    m_model->attach(controls.lv1);
    m_build->setControls({controls.dtpFromDate, controls.dtpToDate, controls.cmdOK, controls.cmdPrint, controls.lv1,
        controls.txtAccountName});
    // The search box emits nameChanged for a pick as well as for typing, so rows of the account
    // chosen before do not stay under a new name.
    if (m_search)
        connect(m_search, &AccountSearchBox::nameChanged, this, [this] { m_model->clear(); });

    connect(controls.dtpFromDate, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    connect(controls.dtpToDate, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    connect(controls.cmdOK, &QPushButton::clicked, this, [this] { m_own->run([this] { buildInPeriod(); }); });
    connect(controls.cmdPrint, &QPushButton::clicked, this, [this] { m_own->run([this] { Print(); }); });
    connect(controls.cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(controls.lv1, &QTableView::doubleClicked, this, [this] { OpenSelectedVoucher(m_controls.lv1, m_model); });
    // The search box gets the key first. Only a key it leaves unused can open a voucher from the
    // list.
    KeyPreview::install(this, controls.cmdClose, [this](QKeyEvent* key) {
        bool used = false;
        if (m_search)
            m_own->run([&] { used = m_search->handleKey(key); });
        return used || ListKeyOpensVoucher(key, m_controls.lv1, m_model);
    });
    voucherwindows::OnActivation(this, [this] { activated(); });
}

void AccountBookWindowBase::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    {
        // Unblocked, setDate would run dateChanged(), which empties the list and enables OK when
        // an account is chosen.
        const QSignalBlocker from(m_controls.dtpFromDate);
        const QSignalBlocker to(m_controls.dtpToDate);
        m_controls.dtpFromDate->setDate(SetPickerToFirstVoucherDate(m_controls.dtpFromDate));
        m_controls.dtpToDate->setDate(SetPickerToLastVoucherDate(m_controls.dtpToDate));
    }
    if (m_search)
        m_controls.cmdOK->setEnabled(false);
}

void AccountBookWindowBase::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void AccountBookWindowBase::runOwn(const std::function<void()>& step)
{
    m_own->run(step);
}

void AccountBookWindowBase::runPrint(std::function<bool()> fill, int report, msg::Tail tail)
{
    // The report number is captured by value because fill may still be running on a pool thread
    // when this method returns.
    m_build->print(m_model->size(), std::move(fill), [report] { printing::showReport(report); }, tail);
}

bool AccountBookWindowBase::hasAccount() const
{
    return !m_controls.txtAccountID->text().isEmpty();
}

void AccountBookWindowBase::activated()
{
    // Asked before the other conditions because isReturn() also clears the mark a message box
    // left. Skipped, that mark would swallow a later real return.
    const bool back = m_own->isReturn();
    // A printout still running shows the list as it is: no rebuild under it.
    // Nor is a list built again that shows the books as they are, for the
    // inputs as they are. A period out of order is refused again (the
    // window's own box is no return, so its closing brings no second
    // refusal).
    if (back && hasAccount() && !m_build->isPrinting() && m_stamp.changed(db::CompanyDatabase, currentInputs()))
        m_own->run([this] { buildInPeriod(); });
}

AccountBookWindowBase::Inputs AccountBookWindowBase::currentInputs() const
{
    return {m_controls.dtpFromDate->date(), m_controls.dtpToDate->date(), m_controls.txtAccountID->text(),
        ownInputs()};
}

void AccountBookWindowBase::buildInPeriod()
{
    if (PeriodInOrder(m_controls.dtpFromDate, m_controls.dtpToDate))
        OK();
}

// Without an account nothing happens, so a date change cannot enable OK before a pick. With one,
// the rows of the old period go.
void AccountBookWindowBase::dateChanged()
{
    if (!hasAccount())
        return;
    m_model->clear();
    m_controls.cmdOK->setEnabled(true);
}
