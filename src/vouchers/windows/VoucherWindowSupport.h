#pragma once
// Small pieces the voucher windows share: the user frame, the moment a
// window becomes the active one, the Tab that follows an Enter, and the
// controls that stay out of the tab order.

#include <QString>
#include <functional>
#include <initializer_list>

#include <QList>

namespace vouchers {
struct StoredVoucher;
struct PostingLine;
}

class QDate;
class QDateEdit;
class QLabel;
class QLineEdit;
class QWidget;

namespace voucherwindows {

// The signed-in user's full name and position; the labels stay empty when
// the Users row is missing. A database failure shows the standard error box.
void ShowCurrentUser(QLabel* fullName, QLabel* position);

// Runs `activated` whenever the window becomes the active window: on its own,
// or as a window inside the main window (its frame activated).
void OnActivation(QWidget* window, std::function<void()> activated);

// A window that lists the books lists them again when it becomes the active
// window after they changed since its last listing (a voucher changed or
// deleted through the window's own drill-down, or saved elsewhere): `relist`
// runs then, once the activation is over. The function returned stamps a
// listing: the window calls it as each listing starts; until the first one
// nothing is relisted. `idle` tells that no build or printout of the window
// is running (none is relisted under it).
std::function<void()> RelistWhenBooksChange(QWidget* window, std::function<bool()> idle, std::function<void()> relist);

// Moves the focus on from the control that has it, as a Tab keystroke does,
// when that control is inside the window.
void TabFromFocus(QWidget* window);

// The widget and every control inside it are reached with the mouse only.
void ClickFocusOnly(QWidget* widget);

// The number box of a type under "Not Required": light grey, out of the tab
// order, still editable with the mouse.
void GreyNumberBox(QLineEdit* box);

// A line amount or a total as the lists and total boxes show it: the plain
// number text the lines keep, shown "#,##0.00" (1,250.25); empty stays empty.
QString ShownAmount(const QString& plainText);

// The short day name of a date ("Mon").
QString DayName(const QDate& date);

// The session check of an update: empty when the date lies within the
// session's limits (or there is no session), else the refusal text
// "The selected Date does not fall within current Financial Year Limits."
// with its second line.
QString DateOutsideSessionText(const QDate& date);
// Widens the picker's range so that a stored date outside the session fits;
// returns the note shown when it did, empty when the date was inside. A
// window that never updates a stored voucher says that it can only be
// viewed or deleted.
enum class StoredUse { Update, ViewOnly };
QString AdmitStoredDate(QDateEdit* picker, const QDate& date, StoredUse use = StoredUse::Update);

// Shows the stored voucher's id, type, number, date and long narration in
// the boxes; returns the note to show once its lines are in when its date
// lies outside the session (empty when inside).
QString ShowStoredHeader(const vouchers::StoredVoucher& v, QLineEdit* txtVoucherID, QLineEdit* txtTranType,
    QLineEdit* txtVchNo, QDateEdit* dtpDate, QLineEdit* txtLongNarration);

// The tests of the posting (vouchers::CheckLines) before a save: shows the
// refusal ("Debit & Credit Totals Should be Equal", "No Entry to Save", a
// side total beyond the books, ...) and returns true when the lines are
// refused.
bool LinesRefused(const QList<vouchers::PostingLine>& lines);

// The number typed in a number box, before a save: a number beyond the bound
// is refused with a message that quotes the text and names the box
// (numbering::TypedNumber); the focus goes back to the box. True when refused.
bool NumberRefused(QLineEdit* box, const QString& boxName);

// A line still in the entry boxes when Save is pressed (taken back from the
// list for editing, or typed and not yet added) is never left out of the
// save: a line with its account chosen and an amount is added through
// addLine first; a line begun but not complete is refused with
// kLineLeftInBoxes and the focus goes to the box to fill. True when the save
// stops there (refused, or addLine refused the line and left it in the boxes).
inline const QString kLineLeftInBoxes =
    QStringLiteral("The line in the entry boxes is not complete: choose its account and amount, or clear it, before saving.");
bool LineLeftInBoxesRefused(
    QLineEdit* accountId, QLineEdit* accountName, QLineEdit* amount, const std::function<void()>& addLine);

// Closing would lose what was entered: lines in the list, or text in one of
// the entry boxes (account, amount, narrations). A date or voucher number
// alone is proposed again and is no entry.
bool HoldsEntry(bool hasLines, std::initializer_list<const QLineEdit*> boxes);

// True for a focus change caused by another window or a popup, which the
// entry handlers leave alone.
bool FromOtherWindow(int focusReason);

// True while the focus leaves a box of window because the clerk is leaving
// the window: the focus went to its Close button (closeButton, may be null)
// or out of the window (its frame's title bar, another window, nowhere), or
// the window is hidden. A box's refusal on leaving is not shown then: the
// save refuses the value anyway, and a window can always be left.
bool LeavingTheWindow(const QWidget* window, const QWidget* closeButton);

// "Vch No Already exists": the refusal of a voucher number the series has.
void ShowVchNoAlreadyExists();

// The amount box of a line whose account is chosen (lineBegun) keeps the
// focus while it holds no amount, when the keys (Tab, Enter) would take it
// on. A click elsewhere is let through: the box is left empty and the
// clicked control has the focus.
void HoldEmptyAmount(QLineEdit* amount, bool lineBegun, int focusReason);

} // namespace voucherwindows
