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
// name (QObject::findChild) in the order the pick list gives them: a
// QLineEdit, QLabel or editable QComboBox takes the text, a QPlainTextEdit or
// QTextEdit its plain text. A control the window does not have is skipped
// (the first receipt window has no lblSalesman, for instance). Writing a box's
// text is a change of that box, so the window's own change handlers run as
// they do when the user types.
//
// kind and values (every value a QString, keyed by the control that takes it):
//   "case"      txtAccountID, txtCaseID, txtAccountName, txtCaseNo,
//               lblCaseBalance, lblBalance, lblInstallmentDue, lblLedgerBal,
//               lblSalesman, txtSalesmanID, txtSalesmanName
//   "party"     the name box (txtAccountName, or txtParty for the purchase
//               window) and txtAccountID
//   "narration" txtLongNarration
// The case search reads the asking window's date from its QDateEdit named
// dtpDate (today when it has none).

#include <QString>
#include <QVariantMap>

class PickTarget {
public:
    virtual ~PickTarget() = default;
    virtual void acceptPick(const QString& kind, const QVariantMap& values) = 0;
};
