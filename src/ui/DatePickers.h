#pragma once
// The defaults of the date pickers: limits of the session in use, the
// "dd-MM-yyyy" format, and the dates a picker opens on (data/PickerDefaults.h
// works them out). The routines return the date; the caller puts it into the
// picker's value.

#include <QDate>
#include <QString>

class QDateEdit;

// Limits the picker to the session (active, else the first) and sets the format.
void SetPickerToActiveSession(QDateEdit* picker);
// Limits and format as above; returns the date of the last (first) voucher of
// the signed-in session, or its start date, inside the picker's limits (with
// no session, inside the limits the picker already had).
QDate SetPickerToLastVoucherDate(QDateEdit* picker);
QDate SetPickerToFirstVoucherDate(QDateEdit* picker);
// Format only; returns the latest date posted to Tran (the financial year's
// start when there is none), kept inside the picker's own limits.
QDate SetPickerToLastTranDate(QDateEdit* picker);
// Sets the picker to a dd/mm/yyyy text when it makes a date inside the
// picker's limits and returns the picker's value; a text that makes no date,
// or a date outside the limits, leaves the picker as it was. A
// part that is not a number throws a type error (13) to the caller.
QDate SetPickerFromDateText(const QString& text, QDateEdit* picker);

// Puts the focus on the date box with its day section selected, so that the
// digits typed next replace the day. Every window that moves the focus to a
// date box by code (after a save, on a refusal, when it empties or opens) goes
// through here. The section stays selected when the window gets the focus
// only later (after a message box, say).
void FocusDateBox(QDateEdit* picker);

// The display format every date picker uses.
inline const QString kPickerFormat = QStringLiteral("dd-MM-yyyy");
