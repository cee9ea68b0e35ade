/*
 * Drives a report window from a choice of case or party, through a build, to the button states. A
 * choice made by number or by name fills the hidden ID boxes and enables OK; OK checks the period,
 * clears the totals and calls the window's own build. Activation runs the same path by itself, so
 * a run of flags tells a real return to the window from the closing of a message box. setUpFrame
 * has to run before anything else here, because the other methods use the controls it stores.
 */
#include "reports/cases/windows/CaseReportFrame.h"

#include "platform/MessageBox.h"
#include "reports/accounts/windows/AccountFinder.h"
#include "reports/cases/CaseReports.h"
#include "ui/DatePickers.h"
#include "ui/PeriodCheck.h"
#include "ui/WindowKeys.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeView>
#include <QWindow>

CaseReportFrame::CaseReportFrame(QWidget* parent) : ChildWindow(parent) {}

CaseReportFrame::~CaseReportFrame()
{
    // A window deleted while shown gives up the focus (and its window) after
    // this part of it is gone; that must not reach focusWindowChanged.
    disconnect(qApp, nullptr, this, nullptr);
}

void CaseReportFrame::setUpFrame(const Controls& c, bool lookupWritesCase)
{
    m_c = c;
    m_writesCase = lookupWritesCase;
    // These boxes hold the choice as text for the rest of the class; an empty txtAccountID means
    // that nothing is chosen yet.
    for (QLineEdit* hidden : {c.txtVoucherID, c.txtAccountID}) {
        hidden->hide();
        hidden->setFocusPolicy(Qt::NoFocus);
    }
    for (QLineEdit* box : {c.txtTotalDr, c.txtTotalCr, c.txtBalance}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::ClickFocus);
    }
    c.lvwTemp->attach(this, c.txtAccountName, c.txtAccountID, c.txtCaseNo);
    c.lvwTemp->setNameWidth(3500 / 15);
    connect(c.lvwTemp, &AccountFinder::nameChanged, this, [this] { clearList(); });
    connect(c.lvwTemp, &AccountFinder::chosen, this, [this] {
        m_c.cmdOK->setEnabled(true);
        m_c.cmdPrint->setEnabled(true);
    });

    // The dates are set before dateChanged is connected, so this first filling does not run
    // datesChanged.
    busy([&] {
        c.dtpFromDate->setDate(SetPickerToFirstVoucherDate(c.dtpFromDate));
        c.dtpToDate->setDate(SetPickerToLastVoucherDate(c.dtpToDate));
    });
    for (QDateEdit* d : {c.dtpFromDate, c.dtpToDate})
        connect(d, &QDateEdit::dateChanged, this, [this] { datesChanged(); });
    connect(c.cmdOK, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(c.cmdPrint, &QPushButton::clicked, this, [this] { busy([this] { Print(); }); });
    connect(c.cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(c.lv1, &QTreeView::doubleClicked, this, [this] { ListDoubleClicked(); });
    KeyPreview::install(this, c.cmdClose, [this](QKeyEvent* key) { return frameKey(key); });
    c.cmdOK->setEnabled(false);
    c.cmdPrint->setEnabled(false);
    installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &CaseReportFrame::focusWindowChanged);
}

qint64 CaseReportFrame::caseId() const
{
    return qint64(casereports::LeadingNumber(m_c.txtVoucherID->text()));
}

qint64 CaseReportFrame::accountId() const
{
    return qint64(casereports::LeadingNumber(m_c.txtAccountID->text()));
}

void CaseReportFrame::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    attachFrame();
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

// Returns true when the key is used up and false when the window's usual key handling should go on
// with it.
bool CaseReportFrame::frameKey(QKeyEvent* key)
{
    QWidget* focus = QApplication::focusWidget();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // A case found lets Enter or Tab move the focus on; a failed lookup uses up the key, so the
    // focus stays in txtCaseNo for another try.
    if (focus == m_c.txtCaseNo && (enter || key->key() == Qt::Key_Tab))
        return !LookUpCaseNo();
    if (focus == m_c.lv1) {
        if (key->key() == Qt::Key_Space) {
            ListDoubleClicked();
            return true;
        }
        if (enter)
            ListDoubleClicked(); // the window's Enter then moves on
        return false;
    }
    return m_c.lvwTemp->handleKey(key);
}

bool CaseReportFrame::LookUpCaseNo()
{
    bool found = false;
    busy([&] {
        try {
            if (const auto c = casereports::FindCase(m_c.txtCaseNo->text())) {
                // Where the window reports on the party, txtVoucherID is left as it was and only
                // the account is taken from the case.
                if (m_writesCase)
                    m_c.txtVoucherID->setText(QString::number(c->voucherId));
                m_c.txtAccountID->setText(QString::number(c->accountId));
                m_c.txtAccountName->setText(c->accountName);
                if (m_c.txtInvestedPayment)
                    m_c.txtInvestedPayment->setText(c->investedPayment);
                m_c.cmdOK->setEnabled(true);
                m_c.cmdPrint->setEnabled(true);
                found = true;
            } else {
                msg::show(casereports::kInvalidCaseText, msg::Buttons::Ok, msg::Icon::Information,
                    casereports::kInvalidCaseTitle);
                m_c.txtCaseNo->setFocus(Qt::OtherFocusReason);
            }
        } catch (const std::exception& e) {
            msg::standardError(e);
            m_c.txtCaseNo->setFocus(Qt::OtherFocusReason);
        }
    });
    return found;
}

// New dates make the listed report stale, so it is emptied and OK is enabled again. With no choice
// made there is nothing to rebuild and the buttons stay as they are.
void CaseReportFrame::datesChanged()
{
    if (m_c.txtAccountID->text().isEmpty())
        return;
    clearList();
    m_c.cmdOK->setEnabled(true);
    m_c.cmdPrint->setEnabled(true);
}

// The m_busy test stops a second build when activation arrives during a handler. The totals are
// cleared before the build, so a failed one leaves them empty instead of showing the figures of an
// earlier report. Only a build that ends without an exception is counted and disables OK.
void CaseReportFrame::OkClicked()
{
    if (m_busy)
        return;
    busy([this] {
        if (!PeriodInOrder(m_c.dtpFromDate, m_c.dtpToDate))
            return;
        m_c.txtTotalDr->clear();
        m_c.txtTotalCr->clear();
        m_c.txtBalance->clear();
        try {
            build();
            ++m_builds;
            m_c.cmdOK->setEnabled(false);
        } catch (const std::exception& e) {
            msg::standardError(e);
        }
    });
}

// The m_awayForBox mark is used up by one activation: the return from a box skips the rebuild, and
// the next activation builds again if a choice is there and the period is in order.
void CaseReportFrame::Activated()
{
    m_active = true;
    if (m_awayForBox) {
        m_awayForBox = false;
        return;
    }
    if (m_busy || m_c.txtAccountID->text().isEmpty() || !PeriodOrdered(m_c.dtpFromDate, m_c.dtpToDate))
        return;
    OkClicked();
}

// A deactivation with no activation before it is ignored, so it cannot change m_awayForBox.
void CaseReportFrame::deactivated()
{
    if (!m_active)
        return;
    m_active = false;
    // Another window inside the main window took over: a real leave, whatever
    // box was seen before.
    if (QGuiApplication::focusWindow() && QGuiApplication::focusWindow() == window()->windowHandle())
        m_awayForBox = false;
}

// A null window means the focus left the application; the mark then keeps its value, as it does
// when the focus comes back to this main window.
void CaseReportFrame::focusWindowChanged(QWindow* now)
{
    if (!now || now == window()->windowHandle())
        return;
    // A modal box (a message of this window or of any other): its closing
    // brings the window back, which is no return from another window.
    m_awayForBox = now->modality() != Qt::NonModal;
}

// Runs at every show and on a change of parent, so a frame already attached is skipped; connecting
// it twice would run Activated twice for one activation.
void CaseReportFrame::attachFrame()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || frame == m_frame)
        return;
    m_frame = frame;
    connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        // windowStateChanged also reports changes such as maximizing, so only a change of the
        // WindowActive bit itself counts.
        if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
            Activated();
        else if (!(now & Qt::WindowActive) && (before & Qt::WindowActive))
            deactivated();
    });
}

// Stands in for the frame's signal while the window is in no QMdiSubWindow. Once m_frame is set
// these events are passed over, since one activation would otherwise be handled by both routes.
// The event itself goes on to the base class in either case.
bool CaseReportFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && !m_frame) {
        if (event->type() == QEvent::ParentChange)
            attachFrame();
        else if (event->type() == QEvent::WindowActivate)
            Activated();
        else if (event->type() == QEvent::WindowDeactivate)
            deactivated();
    }
    return ChildWindow::eventFilter(watched, event);
}
