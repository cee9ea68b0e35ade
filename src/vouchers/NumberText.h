#pragma once
// Numbers as the voucher windows write and read them in their boxes and list
// columns.
//
// Written: the plain form, with no thousands separator, a point before the
// decimals, only the decimals the value needs and at most 15 significant
// digits (1500, 12.5, 0.3).
// Read: the number that the leading characters of the text form, leading
// blanks skipped, 0 when they form none ("12A" reads 12, "" and "." read 0).

#include <QString>

namespace vouchers {

QString PlainNumber(double value);

double NumericValue(const QString& text);

// True when the whole text (blanks around it aside) is one number: digits
// with at most one point, an optional sign and exponent. An amount must be
// such a text before it is rounded into a line.
bool IsNumberText(const QString& text);

// The amount of a line: the number rounded to 2 decimals, halves to even.
double LineAmount(double value);

// The success message of a save, with the number the voucher was stored
// under when it is not the number its box showed (an emptied box, or a
// number another voucher took meanwhile): "Payment Transaction Updated as
// number 7". The message alone when the two are one number.
QString SavedUnderNumberText(const QString& message, const QString& shownNumber, double storedNumber);
// The same for a number kept as text (a case number): "as number" and the
// text stored when it is not the text the box showed.
QString SavedUnderNumberText(const QString& message, const QString& shownNumber, const QString& storedNumber);

} // namespace vouchers
