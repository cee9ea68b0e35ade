#pragma once
// The three pick lists' logic: what they list and what they hand back.
//
// - The case search (frmSearch) lists the hire-purchase cases ('New Case'
//   rows) by the start of the party name, the party's city and the case
//   number, and hands the case, its party, its salesman and four balance
//   figures to the receipt window that asked (caller code 101).
// - The party finder (frmAccountViewer) lists the accounts of the cash, bank,
//   debtor and creditor groups (11, 12, 16, 17, 28) and of every group below
//   them (any depth) by the start of the name, and hands the name and AccountID to
//   the voucher window (code 1), its modification window (7) or the purchase
//   window (11, whose name box is txtParty).
// - The narration viewer (frmStdNarrationViewer) lists the distinct long
//   narrations of the vouchers; when it opens, its caller code chooses the
//   voucher types listed, and every search after that lists all types.
//
// Every search binds the typed text (db::likeFromStart): it matches from the
// start without regard to case, a typed * or ? keeps its wildcard meaning, and
// a quote is an ordinary character. A name typed is folded first as a master's
// name is stored (masternames::likeName): blanks at the ends dropped, a run of
// blanks inside one blank. Nothing here writes to a database. How
// the choice reaches the asking window is told in ui/PickTarget.h.

#include "data/Figure.h"
#include "ui/ChildWindow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace picklists {

// Caller codes the pick lists act on.
inline constexpr int kCaseSearchCaller = 101;
inline constexpr int kPaymentCaller = 1;
inline constexpr int kPaymentModifyCaller = 7;
inline constexpr int kPurchaseCaller = 11;

// The kinds of choice handed to PickTarget::acceptPick.
inline const QString kCaseKind = QStringLiteral("case");
inline const QString kPartyKind = QStringLiteral("party");
inline const QString kNarrationKind = QStringLiteral("narration");

// OpenRequest::extra key: the text the asking window puts into the pick
// list's search box when it opens it (or asks again while it is open).
inline const QString kSearchTextKey = QStringLiteral("SearchText");
// OpenRequest::extra key: the receipt date (a QDate) the asking window hands
// to the case search; its figures are taken as on that date (see
// ui/PickTarget.h for the order in which the date is looked for).
inline const QString kReceiptDateKey = QStringLiteral("ReceiptDate");

// One value for one control of the asking window.
struct Write {
    QString control;
    QString text;
    bool operator==(const Write&) const = default;
};
using Writes = QList<Write>;

// Hands the writes to the asking window (PickTarget, or its controls by name).
// False when the window has gone: then nothing is written.
bool writeBack(QWidget* caller, const QString& kind, const Writes& writes);

// ---------------------------------------------------------------------------
// Case search
// ---------------------------------------------------------------------------

struct CaseRow {
    qint64 voucherId = 0;
    QString accountName;  // as stored on the case row
    QString city;         // of the party's account
    QString caseNo;
    QString date;         // "dd-MM-yyyy"
    QString phone;        // of the party's account
};

// The 'New Case' rows whose party name, party city and case number start with
// the texts, ordered by party name, case date and case number. A party whose
// city is not stored (Null) is never listed. Throws db::SqlError.
QList<CaseRow> searchCases(const QString& name, const QString& city, const QString& caseNo);

// The figures the case search shows; a positive figure is a debit. Each
// shows its own failure in the standard error box and then comes back empty
// (counted as 0); a Null in the rows it adds makes it Null.
struct CaseFigures {
    std::function<Figure(qint64 caseId)> caseBalance;
    std::function<Figure(qint64 accountId)> accountBalance;
    std::function<Figure(qint64 caseId, const QDate& date)> caseOverdueBefore;
    // The party's dues beyond the case on the date ("Ledger Bal: ").
    std::function<Figure(qint64 caseId, qint64 accountId, const QDate& date)> ledgerDues;
};
// The shared figures of the company database: GetCaseBalance,
// GetAccountBalance, GetCaseOverdueBefore and the dues beyond the case that
// the receipt windows show (the ledgerDues of receipts::ReadCaseBalances).
CaseFigures databaseCaseFigures();
// The figures the case search uses (tests put their own in place; an empty
// set restores the database figures).
const CaseFigures& caseFigures();
void setCaseFigures(const CaseFigures& figures);

// label, the absolute figure rounded to 2 decimals as "#,##0.00", then " Dr."
// for 0 and more and " Cr." below 0, the side taken in whole paise (the
// receipt windows' line): "Case Balance: 1,250.00 Dr.". An empty figure
// counts as 0 ("0.00 Dr."); a Null figure has no amount and is neither side,
// so the label stands alone.
QString figureText(const QString& label, const Figure& figure);

// What the case search writes for the chosen case, in order; nullopt when
// the case row is no longer there. date is the asking window's receipt date.
// Throws db::SqlError.
std::optional<Writes> caseChoice(qint64 voucherId, const QDate& date);

// The receipt date of the asking window (the order is told in
// ui/PickTarget.h): handed is the date it handed over when it opened the
// search (invalid when none).
QDate receiptDate(QWidget* caller, const QVariant& handed);

// ---------------------------------------------------------------------------
// Party finder
// ---------------------------------------------------------------------------

struct PartyRow {
    qint64 accountId = 0;
    QString name;
    QString address;
    QString city;
    QString tinNo;
};

// The party accounts whose name starts with the text, by name. Throws db::SqlError.
QList<PartyRow> searchParties(const QString& text);

// The name and id boxes of the asking window for a caller code; nullopt for a
// code the finder writes nothing for.
struct PartyBoxes {
    QString name;
    QString id;
};
std::optional<PartyBoxes> partyBoxes(int callerCode);

// True when the account is still there. Throws db::SqlError.
bool accountExists(qint64 accountId);

// ---------------------------------------------------------------------------
// Standard-narration viewer
// ---------------------------------------------------------------------------

// The voucher types a caller code lists when the viewer opens: 1 to 6 one
// double-entry type each, 7 all six, 11, 12, 15, 16 purchases and purchase
// returns, 17 to 20 sales and sale returns; empty for any other code (the
// viewer then opens with an empty list).
QStringList narrationTypes(int narrationCallerCode);

// The distinct non-empty narrations starting with the text, by narration:
// of the code's types (the list the viewer opens with), or of every type
// (every search after that). Throws db::SqlError.
QStringList openingNarrations(int narrationCallerCode, const QString& text);
QStringList searchNarrations(const QString& text);

// True when some voucher still carries the narration. Throws db::SqlError.
bool narrationExists(const QString& narration);

// ---------------------------------------------------------------------------
// Pick boxes
// ---------------------------------------------------------------------------

// A pick box is a text box whose typed text fills a list of matching entries
// beside it. The rules every pick box keeps:
// - Typing stays in the box: filling the list never moves the focus into it.
// - The highlighted row of the list is the row whose name is the box's text
//   exactly (as names compare: without regard to case, blanks folded), else
//   the first row (HighlightMatch).
// - Enter in the box takes the highlighted row, the exact match first
//   (EnterMatch): "SBI Bank" takes SBI Bank beside SBI Bank Loan.
// - A choice stands only while the box shows the chosen name: a key that edits
//   the box drops it until a row is chosen again (DropChoiceOnTyping).
// The name of a row is the text of the list's first shown column.

// Highlights the row for the box's text (above) after the list was filled;
// the focus stays where it is.
void HighlightMatch(const QLineEdit* box, QTreeWidget* list);

// The row Enter in the box takes, made the list's current row: the row whose
// name is the box's text exactly, else the highlighted row. Null while the
// list is hidden or empty or the box holds no text (the box's Enter then does
// what it does without a match).
QTreeWidgetItem* EnterMatch(const QLineEdit* box, QTreeWidget* list);

// Calls drop whenever the clerk edits the box's text (typing, deleting,
// pasting; not when the window sets it), for as long as context lives: the
// window forgets the account, party, case or master chosen for the box.
void DropChoiceOnTyping(QLineEdit* box, QObject* context, const std::function<void()>& drop);
// The same where the choice is held in a box of its own (the id box): it is emptied.
void DropChoiceOnTyping(QLineEdit* box, QLineEdit* idBox);

// A pick list that a window shows and hides inside its own form never moves
// or resizes a control of the form, so the next click lands where the clerk
// saw the box. By default the list keeps its room in the form's layout while
// it is hidden (the form is laid out once, with the list's room); in a row of
// the form it takes the row's height and does not make the row taller. over: the
// list instead leaves the layout and floats over the right-hand part of that
// widget, from its top and as tall as it, as wide as the list's own width
// (never wider than the widget), for a form with no room to spare.
void HoldFormStill(QWidget* list, QWidget* over = nullptr);

// ---------------------------------------------------------------------------
// Opening the pick lists from an asking window
// ---------------------------------------------------------------------------

// F4 in a receipt window's case-number box. date: the window's receipt date,
// handed over as kReceiptDateKey (none when invalid).
ChildWindow* openCaseSearch(QWidget* caller, const QDate& date = {});
// F4 in the account (party) box: the box's text goes into the search box.
ChildWindow* openPartyFinder(QWidget* caller, int callerCode, const QString& text);
// F4 in txtLongNarration: the box's text goes into the search box.
ChildWindow* openNarrationViewer(QWidget* caller, int narrationCallerCode, const QString& text);

} // namespace picklists
