#pragma once
// Opens a stored voucher, or an account, in the window that changes it.
//
// The window is opened through the window registry with an explicit request
// (the record's id, entry mode 1 and the header caption of its type), which it
// captures when it opens. A window that is already open takes the new record
// (ChildWindow::reopenWith) when it has no entry in progress; with an entry in
// progress the user is asked first ("Do you want to Cancel Transaction?") and
// on No it is only brought to the front. A stored case opens in a case window
// of its own every time (the menu's case window is not touched).
//
// A voucher or account that does not exist, or a type that is none of the
// system's, does nothing. A key that is not a whole number, a type without a
// window, or a window not available in this build changes nothing and says so.

#include <QString>
#include <QVariant>

// True when a window was opened (or brought up with the voucher).
bool OpenVoucherForModify(qint64 voucherId);
// The key as a list hands it over (a number or its text).
bool OpenVoucherForModify(const QVariant& key);

bool OpenAccountForEdit(qint64 accountId);
bool OpenAccountForEdit(const QVariant& key);

// The text shown for a type that no window serves.
QString NoWindowMessage(const QString& transactionType);
// The text shown for a key that is not a whole number.
QString BadKeyMessage();
