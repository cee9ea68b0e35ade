#pragma once
// The dates date pickers open on, worked out from the company database (the
// pickers themselves are set by ui/DatePickers.h).
//
// The limits are those of the session marked active, else of the first session
// (lowest SessionID); a company without sessions gives no limits. The voucher
// dates come from the session signed in to (shared::CurrentSessionID). Every
// default is a valid date inside the limits: with nothing better it is today.
// With no limits found the date is unbounded here; ui/DatePickers.h keeps it
// inside the limits the picker already has.
// A database error shows the standard error box and the default falls back the
// same way.

#include <QDate>
#include <QString>
#include <optional>

struct PickerLimits {
    bool found = false; // false: no session, leave the picker's limits alone
    QDate minimum;
    QDate maximum;
    // The date kept inside the limits.
    QDate clamp(const QDate& date) const;
};

struct PickerDefault {
    PickerLimits limits;
    QDate date;
};

// The limits alone.
PickerLimits SessionPickerLimits();
// The date of the last (first) voucher of the signed-in session; its start
// date when it has no voucher.
PickerDefault LastVoucherDateDefault();
PickerDefault FirstVoucherDateDefault();
// The latest Tran date of the whole database; the financial year's start when
// there is no line. No limits.
QDate LastTranDateDefault();

// A date typed as dd/mm/yyyy: characters 1-2 are the day, 4-5 the month, 7-10
// the year, whatever stands in positions 3 and 6. Nothing when the three
// numbers make no date, when more than blanks follow the year ("05-06-99999")
// or when the date lies outside the program's dates (dates::inRange); a part
// that is not a number throws a type error (13).
std::optional<QDate> DateFromDayMonthYearText(const QString& text);
