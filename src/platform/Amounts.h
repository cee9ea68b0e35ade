#pragma once
// Amounts that enter the books: voucher lines, opening balances, rates, and
// every amount box of every window. Each amount box reads its text through
// ReadAmount and refuses the text with its own message when nothing comes
// back; every routine that writes amounts tests them with IsBookAmount.
//
// A book amount is a finite number below 10^13 in magnitude (also once
// rounded to paise): in that range a double still holds every paisa exactly,
// so sums can be compared in whole paise. NaN, infinities and larger numbers
// ("nan", "inf", "1e20", a row of twenty digits) are refused, whether typed
// or pasted.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace amounts {

// The bound (exclusive) of a book amount's magnitude.
inline constexpr double kAmountLimit = 1e13;

enum class Sign {
    Any,         // a negative amount is read too
    NotNegative, // a negative amount is refused
};

// True for a finite amount below kAmountLimit in magnitude, before and after
// rounding to paise.
bool IsBookAmount(double value);

// True for a number (not NaN) at or beyond kAmountLimit in magnitude, before
// or after rounding to paise: an amount refused for its size. Such an amount
// is never taken as 0 or as not typed (IsZero is true for it, as for every
// amount that is not a book amount), so a box that leaves a figure out when
// it reads 0 refuses it first, with TooLargeMessage.
bool IsTooLarge(double value);
// "The amount is too large: an amount must be below 10,000,000,000,000"
QString TooLargeMessage();
// The title of that refusal: "Amount too large".
QString TooLargeTitle();

// The amount of a box's text: the whole text (blanks around it aside) must be
// one plain number (an optional sign, digits with at most one point, an
// optional exponent) that is a book amount, and not negative where the sign
// says so. Nothing otherwise (empty text included). The value is not rounded.
std::optional<double> ReadAmount(const QString& text, Sign sign = Sign::NotNegative);

// The amount as the books hold it: rounded to whole paise (half to even),
// never -0. Every amount a save stores (voucher lines, receipt rows, an
// installment's received totals, a voucher's header amounts), and every
// figure worked out from fractions that enters the books or the statements
// (a stock value), goes through it. NaN and infinities come back as they are.
double Rounded(double value);

// An amount typed (or handed to a save as typed) taken in whole paise once,
// before any figure is worked out from it: its decimal text rounded half
// away from zero, as the box's "0.00" shows it (42635.995 is 42636.00,
// 43168.945 is 43168.95), never -0. Unlike half to even, this keeps a typed
// total equal to its typed parts once each is taken in paise where all but
// one part are whole paise (42635.995 + 532.95 = 43168.945). NaN and
// infinities come back as they are.
double TakenInPaise(double typed);

// The amount in whole paise (rounded half to even). Only for book amounts;
// anything else gives 0.
qint64 Paise(double value);

// The decisions on money: which side, zero, paid in full, two sums equal.
// Each is taken on the amounts in whole paise, never on a raw double, so that
// 1234.10 + 2345.20 equals 3579.30 and a float leftover of a settled balance
// is zero.
bool IsZero(double value);
// -1, 0 or 1: the side of the amount in whole paise.
int SignOf(double value);
bool Equal(double a, double b);
// -1, 0 or 1 as a is below, equal to or above b in whole paise.
int Compare(double a, double b);

// An amount on its side (a balance's DC) in signed paise: debit positive,
// "C" negative.
qint64 SignedPaise(double amount, const QString& side);

} // namespace amounts
