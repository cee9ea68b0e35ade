#pragma once
// The two roundings of the program: the rounding function of the figures
// (half to even) and the display formats (half away from zero).

#include <QString>

namespace rounding {

// Round(x, digits): halves go to the even neighbour.
double roundHalfEven(double value, int digits = 2);
// What a display format does: halves go away from zero.
double roundHalfAway(double value, int digits = 2);

// "#,##0.00"-style format: thousands separated by commas, fixed decimals.
QString formatGrouped(double value, int decimals = 2);
// "0.00"-style format: no separators, fixed decimals.
QString formatPlain(double value, int decimals = 2);
// "##,###.00"-style format: as formatGrouped, but no digit before the
// decimal point when the whole part is 0 (zero shows ".00", a half "-.50").
QString formatGroupedNoLeadingZero(double value, int decimals = 2);
// Balance text: the absolute amount as "#,##0.00" followed by " Dr." or " Cr."
// (a positive balance is a debit).
QString formatBalance(double value);

} // namespace rounding
