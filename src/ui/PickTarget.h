#pragma once
// How a pick list hands its choice to the window that asked for it.
//
// The case search, the party finder and the narration viewer are opened with
// the asking window in OpenRequest::caller. They hold it in a QPointer: when
// that window has closed by the time a row is chosen, nothing is written.
//
// A window that implements PickTarget receives every choice through
// acceptPick(kind, values) and decides itself how to show it. Any other
// window gets the values written straight into its controls, found by object
// name (QObject::findChild): a QLineEdit, QLabel or editable QComboBox takes
// the text, a QPlainTextEdit or QTextEdit its plain text. A control the window
// does not have is skipped (the first receipt window has no lblSalesman, for
// instance). Writing a box's text is a change of that box, so the window's own
// change handlers run as they do when the user types.
//
// Either way the values come in the order the asking window's change
// handlers rely on, and a PickTarget should apply them in that order. kind and
// values (every value a QString, paired with the control that takes it):
//   "case"      txtAccountID, txtCaseID, txtAccountName, txtCaseNo,
//               lblCaseBalance, lblBalance, lblInstallmentDue, lblLedgerBal,
//               lblSalesman, txtSalesmanID, txtSalesmanName
//   "party"     first the name box (txtAccountName, or txtParty for the
//               purchase window), then txtAccountID
//   "narration" txtLongNarration
//
// The case search takes its figures as on the receipt date of the asking
// window, the first of these that gives a valid date: pickDate() of a
// PickTarget (read when the case is chosen); the date the window handed over
// when it opened the search (picklists::kReceiptDateKey in
// OpenRequest::extra, see picklists::openCaseSearch); the QDateEdit of the
// window named dtpDate; today.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// The values of one choice, in the order they are to be written.
using PickValues = QList<QPair<QString, QVariant>>;

class PickTarget {
public:
    virtual ~PickTarget() = default;
    virtual void acceptPick(const QString& kind, const PickValues& values) = 0;
    // The window's receipt date for the case search; an invalid date when the
    // window has none of its own.
    virtual QDate pickDate() const { return {}; }
};
