/*
 * Shows the company list and passes the picked company on according to the caller code kept from
 * the open request. openWith stores the caller and its code and fills the list; a double-click or
 * Enter then leads to handOver. That method rebuilds the company from the row's texts, sets the
 * shared company folder, and either opens the sign-in or writes into the caller's boxes. The
 * caller may close while the chooser is open, so it is held by a guarded pointer and tested before
 * anything is written.
 */
#include "data/windows/frmSelectCompany.h"

#include "ui_frmSelectCompany.h"

#include "ui/WindowRegistry.h"
#include "data/Companies.h"
#include "data/DbModule.h"
#include "ui/WindowKeys.h"
#include "platform/MessageBox.h"

#include <QKeyEvent>
#include <QLineEdit>

REGISTER_WINDOW_TRAITS(frmSelectCompany, (WindowTraits{false, false}));
// The same chooser under the name the main window's menu may ask for.
[[maybe_unused]] static const bool registeredCompanyList = WindowRegistry::add(
    QStringLiteral("frmCompanyList"), [] { return new frmSelectCompany(); }, WindowTraits{false, false});

namespace {
// Column widths in pixels (the hidden id column has none).
constexpr int kNameWidth = 200;
constexpr int kPathWidth = 200;
constexpr int kDateWidth = 133;
} // namespace

frmSelectCompany::frmSelectCompany(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmSelectCompany)
{
    ui->setupUi(this);
    ui->lv1->setColumnWidth(0, kNameWidth);
    // The hidden column carries the company id as text; handOver turns it back into a number.
    ui->lv1->setColumnHidden(1, true);
    ui->lv1->setColumnWidth(2, kPathWidth);
    ui->lv1->setColumnWidth(3, kDateWidth);
    // The list has the keyboard focus while a row is picked, so its key presses must be watched
    // here rather than in the window's own key handling.
    ui->lv1->installEventFilter(this);
    connect(ui->lv1, &QTreeWidget::itemDoubleClicked, this, [this] { handOver(); });
}

frmSelectCompany::~frmSelectCompany() = default;

QTreeWidget* frmSelectCompany::list() const
{
    return ui->lv1;
}

void frmSelectCompany::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    m_caller = request.caller;
    // Kept apart from the pointer, which turns null once the caller is destroyed: only this flag
    // then tells a closed caller from a request that had none.
    m_hadCaller = !request.caller.isNull();
    m_callerCode = request.callerCode;
    fillList();
}

// Only the target of the answer changes; the rows and the current selection stay as they are.
void frmSelectCompany::reopenWith(const OpenRequest& request)
{
    m_caller = request.caller;
    m_hadCaller = !request.caller.isNull();
    m_callerCode = request.callerCode;
}

void frmSelectCompany::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // Placed on the first show only, so a window the user has moved does not jump back when shown
    // again.
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 0));
    }
}

void frmSelectCompany::fillList()
{
    ui->lv1->clear();
    try {
        if (!OpenCompaniesDatabase())
            return;
        for (const companies::CompanyRow& c : companies::listById()) {
            auto* item = new QTreeWidgetItem(ui->lv1);
            item->setText(0, c.name);
            item->setText(1, QString::number(c.id));
            item->setText(2, c.path);
            item->setText(3, c.startDate.isValid() ? c.startDate.toString(QStringLiteral("dd-MM-yyyy")) : QString());
        }
        // Makes the first row current, so Enter works at once. An empty list has no current row,
        // and handOver then does nothing.
        if (ui->lv1->topLevelItemCount() > 0)
            ui->lv1->setCurrentItem(ui->lv1->topLevelItem(0));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmSelectCompany::handOver()
{
    try {
        // Without a chosen company nothing is handed on.
        QTreeWidgetItem* item = ui->lv1->currentItem();
        if (!item || ui->lv1->topLevelItemCount() == 0)
            return;
        companies::CompanyRow chosen;
        chosen.name = item->text(0);
        chosen.id = item->text(1).toLongLong();
        chosen.path = item->text(2);

        // The window that asked has gone (codes 22 to 27 always answer a
        // window; sign-in opens its own): nothing is written, not even the
        // folder, and the chooser's task is over.
        const bool answersAWindow = m_callerCode != companies::kCallerSignIn
            && (companies::isChooserCode(m_callerCode) || m_hadCaller);
        // With code 23 and a caller closed meanwhile, the chooser closes and the shared folder
        // stays unchanged. With a code outside the chooser codes, it stays open but still writes
        // nothing.
        if (answersAWindow && !m_caller) {
            if (companies::isChooserCode(m_callerCode))
                closeChildWindow(this);
            return;
        }
        shared::CompanyFolder = chosen.path;

        // Any other code wants only the shared folder set; the chooser stays open for another
        // pick.
        if (!companies::isChooserCode(m_callerCode))
            return;

        if (m_callerCode == companies::kCallerSignIn) {
            OpenRequest signIn;
            signIn.callerCode = m_callerCode;
            signIn.beforeSignIn = true;
            signIn.extra.insert(QStringLiteral("CompanyID"), chosen.id);
            signIn.extra.insert(QStringLiteral("CompanyName"), chosen.name);
            signIn.extra.insert(QStringLiteral("CompanyFolder"), chosen.path);
            WindowRegistry::open(QStringLiteral("frmLogin"), signIn);
        } else if (QWidget* caller = m_caller.data()) {
            // The window that asked is open: fill its boxes.
            for (const auto& [box, text] : companies::chooserBoxes(m_callerCode, chosen))
                if (auto* edit = caller->findChild<QLineEdit*>(box))
                    edit->setText(text);
            // A window that acts on the chosen company's row takes it now,
            // the same company chosen again included (its boxes unchanged).
            if (caller->metaObject()->indexOfMethod("companyChosen()") >= 0)
                QMetaObject::invokeMethod(caller, "companyChosen", Qt::DirectConnection);
        }
        // Reached after a sign-in request as well as after filling a caller; a chooser code whose
        // caller has gone returned earlier.
        closeChildWindow(this);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

bool frmSelectCompany::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lv1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            handOver();
            // Reporting the key as handled keeps the list from acting on the same Enter as well.
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            closeChildWindow(this);
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}
