/*
 * Helpers that the voucher windows call on their own controls: they show stored data, watch for
 * activation, guard the focus, and refuse bad input before a save. They work on the boxes and
 * callbacks passed in. State outlives a call only in the activation watcher, which belongs to its
 * window, and in the change stamp that the two halves of RelistWhenBooksChange share. The refusing
 * helpers show their own message and return true when the caller must stop.
 */
#include "vouchers/windows/VoucherWindowSupport.h"

#include "data/DbModule.h"
#include "data/PickerDefaults.h"
#include "platform/ChangeStamp.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/MessageBox.h"
#include "platform/Rounding.h"
#include "ui/WindowKeys.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/VoucherPosting.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>
#include <memory>
#include <optional>

namespace voucherwindows {

namespace {

// Watches the window (and, once it sits in a frame of the main window, that
// frame) for activation.
class ActivationWatch : public QObject {
public:
    // The window is the QObject parent, so the watcher dies with it and needs no other owner.
    // attach() runs here for a window that already sits in its frame; otherwise the event filter
    // catches the frame later.
    ActivationWatch(QWidget* window, std::function<void()> activated)
        : QObject(window), m_window(window), m_activated(std::move(activated))
    {
        window->installEventFilter(this);
        attach();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            // A window may be put into its frame after the watcher was made, so a new parent or a
            // show looks for the frame again. Once a frame is known, the window's own
            // WindowActivate is ignored, or one activation could be reported twice.
            if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
                attach();
            else if (event->type() == QEvent::WindowActivate && !m_frame)
                m_activated();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void attach()
    {
        auto* frame = qobject_cast<QMdiSubWindow*>(m_window->parentWidget());
        // Show events repeat; without the test for the same frame each one would add another
        // connection and `activated` would run several times.
        if (!frame || frame == m_frame)
            return;
        m_frame = frame;
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                // The signal also comes for other state changes, such as maximizing an active
                // frame; only the step from inactive to active counts.
                if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                    m_activated();
            });
    }

    QWidget* m_window;
    QPointer<QMdiSubWindow> m_frame;
    std::function<void()> m_activated;
};

QString dmy(const QDate& d)
{
    return dates::text(d);
}

} // namespace

void ShowCurrentUser(QLabel* fullName, QLabel* position)
{
    try {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT UserFullName, UserPosition FROM Users WHERE UserID = ?"), {shared::CurrentUserID});
        if (q.next()) {
            fullName->setText(q.value(0).toString());
            position->setText(q.value(1).toString());
        }
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}

void OnActivation(QWidget* window, std::function<void()> activated)
{
    new ActivationWatch(window, std::move(activated));
}

std::function<void()> RelistWhenBooksChange(QWidget* window, std::function<bool()> idle, std::function<void()> relist)
{
    struct Watch {
        std::optional<db::ChangeStamp> stamp;
    };
    // Shared by the activation handler and the returned function: the one compares the stamp, the
    // other sets it. The stamp stays empty until the first listing.
    auto watch = std::make_shared<Watch>();
    const QPointer<QWidget> guard(window);
    OnActivation(window, [guard, watch, idle = std::move(idle), relist = std::move(relist)] {
        if (!watch->stamp)
            return;
        // The zero timer lets the activation events finish before anything is listed. The
        // conditions are tested again inside because the window may have closed or become busy
        // meanwhile.
        QTimer::singleShot(0, guard.data(), [guard, watch, idle, relist] {
            if (!guard || !watch->stamp || !idle())
                return;
            try {
                if (db::changeStamp(db::CompanyDatabase) == *watch->stamp)
                    return;
            } catch (const std::exception&) {
                // A stamp that cannot be read leaves the present listing as it is, without a
                // message, since the user only switched windows.
                return;
            }
            // `relist` has to call the returned function as it starts; with the old stamp kept,
            // every later activation would list again.
            relist();
        });
    });
    return [watch] {
        try {
            watch->stamp = db::changeStamp(db::CompanyDatabase);
        } catch (const std::exception&) {
            // Without a stamp no comparison is possible, so activations relist nothing until a
            // later listing is stamped.
            watch->stamp.reset();
        }
    };
}

void TabFromFocus(QWidget* window)
{
    MoveFocusOn(window);
}

void ClickFocusOnly(QWidget* widget)
{
    widget->setFocusPolicy(Qt::ClickFocus);
    // Only children that accept Tab are changed, so a child that takes no focus at all does not
    // start taking it by mouse. Children created after this call are not covered.
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (child->focusPolicy() & Qt::TabFocus)
            child->setFocusPolicy(Qt::ClickFocus);
}

void GreyNumberBox(QLineEdit* box)
{
    box->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
    box->setFocusPolicy(Qt::ClickFocus);
    box->setReadOnly(false);
}

QString ShownAmount(const QString& plainText)
{
    if (plainText.trimmed().isEmpty())
        return {};
    return rounding::formatGrouped(vouchers::NumericValue(plainText));
}

QString DayName(const QDate& date)
{
    return QLocale::c().toString(date, QStringLiteral("ddd"));
}

QString DateOutsideSessionText(const QDate& date)
{
    const PickerLimits limits = SessionPickerLimits();
    // A date is inside the limits, both ends included, when clamping leaves it unchanged.
    if (!limits.found || limits.clamp(date) == date)
        return {};
    return QStringLiteral("The selected Date does not fall within current Financial Year Limits.\rDate must be within ")
        + dmy(limits.minimum) + QStringLiteral(" and ") + dmy(limits.maximum);
}

QString AdmitStoredDate(QDateEdit* picker, const QDate& date, StoredUse use)
{
    if (!date.isValid())
        return {};
    const PickerLimits limits = SessionPickerLimits();
    if (!limits.found || limits.clamp(date) == date)
        return {};
    // The range is only ever widened: with limits at day 100 and day 200, a voucher of day 90
    // gives 90 to 200. It stays wide afterwards, so the picker alone no longer keeps a date within
    // the session.
    picker->setDateRange(std::min(date, picker->minimumDate()), std::max(date, picker->maximumDate()));
    if (use == StoredUse::ViewOnly)
        return QStringLiteral("This voucher is dated ") + dmy(date)
            + QStringLiteral(", outside the current session. It can only be viewed or deleted.");
    return QStringLiteral("This voucher is dated ") + dmy(date)
        + QStringLiteral(", outside the current session. It can be updated once its date lies within ")
        + dmy(limits.minimum) + QStringLiteral(" and ") + dmy(limits.maximum) + QStringLiteral(".");
}

bool FromOtherWindow(int focusReason)
{
    return focusReason == Qt::ActiveWindowFocusReason || focusReason == Qt::PopupFocusReason;
}

bool LeavingTheWindow(const QWidget* window, const QWidget* closeButton)
{
    const QWidget* now = QApplication::focusWidget();
    if (!window->isVisible() || !now)
        return true;
    // isAncestorOf does not count the window itself, so focus on the bare window is also taken as
    // leaving.
    return now == closeButton || !window->isAncestorOf(now);
}

void ShowVchNoAlreadyExists()
{
    msg::show(QStringLiteral("Vch No Already exists"), msg::Buttons::Ok, msg::Icon::Exclamation);
}

void HoldEmptyAmount(QLineEdit* amount, bool lineBegun, int focusReason)
{
    // An amount of 0 counts as none: "0.00" on a begun line holds the focus just as a blank box
    // does.
    if (!lineBegun || vouchers::NumericValue(amount->text()) != 0)
        return;
    if (focusReason == Qt::MouseFocusReason)
        amount->clear();
    else
        amount->setFocus();
}

QString ShowStoredHeader(const vouchers::StoredVoucher& v, QLineEdit* txtVoucherID, QLineEdit* txtTranType,
    QLineEdit* txtVchNo, QDateEdit* dtpDate, QLineEdit* txtLongNarration)
{
    txtVoucherID->setText(QString::number(v.voucherId));
    txtTranType->setText(v.transactionType);
    txtVchNo->setText(vouchers::PlainNumber(v.vchNo));
    // Must come before setDate, because the picker does not take a date outside its range.
    const QString note = AdmitStoredDate(dtpDate, v.date);
    if (v.date.isValid())
        dtpDate->setDate(v.date);
    txtLongNarration->setText(v.longNarration);
    return note;
}

bool LinesRefused(const QList<vouchers::PostingLine>& lines)
{
    try {
        vouchers::CheckLines(lines);
    } catch (const ProgramError& e) {
        // Only a ProgramError is a refusal of the lines; any other exception passes to the caller.
        msg::show(e.description());
        return true;
    }
    return false;
}

bool HoldsEntry(bool hasLines, std::initializer_list<const QLineEdit*> boxes)
{
    if (hasLines)
        return true;
    for (const QLineEdit* box : boxes)
        if (!box->text().trimmed().isEmpty())
            return true;
    return false;
}

bool LineLeftInBoxesRefused(
    QLineEdit* accountId, QLineEdit* accountName, QLineEdit* amount, const std::function<void()>& addLine)
{
    const bool chosen = !accountId->text().trimmed().isEmpty();
    const QString typed = amount->text().trimmed();
    const bool hasAmount = !typed.isEmpty() && vouchers::NumericValue(typed) != 0;
    if (!chosen && !hasAmount && accountName->text().trimmed().isEmpty())
        return false;
    if (chosen && hasAmount) {
        addLine();
        // The emptied account id is the sign that addLine took the line, so addLine must clear
        // that box on success and leave it filled on refusal. Account 12 with 500 is added;
        // account 12 with 0 is refused and the focus goes to the amount; 500 with no account
        // chosen sends it to the account name.
        return !accountId->text().trimmed().isEmpty();
    }
    msg::show(kLineLeftInBoxes, msg::Buttons::Ok, msg::Icon::Information);
    (chosen ? amount : accountName)->setFocus();
    return true;
}

bool NumberRefused(QLineEdit* box, const QString& boxName)
{
    try {
        numbering::TypedNumber(boxName, box->text());
    } catch (const numbering::NumberOutOfRange& e) {
        msg::show(e.description());
        box->setFocus();
        return true;
    }
    return false;
}

} // namespace voucherwindows
