#pragma once
// An amount of rupees, given as text, in upper-case English words in the
// Indian numbering system (crore, lakh, thousand, hundred), ending in "ONLY".
//
// The printed receipts and bills put the result into a memo column of the
// printing work table. The wording keeps the forms the printed documents have
// always used: the tens word for 4 is "FOURTY", and "AND" stands before the
// last two rupee digits only when the text ends in two zero decimals. Paise
// alone read "PAISE: FIFTY ONLY"; paise after rupee words read "... SIXTEEN
// AND PAISE SIXTY SIX ONLY" (a text without a decimal part has no paise).

#include <QString>

// The words of the amount text: digits, optionally followed by a point and
// decimal digits. "." counts as "0.00"; a text with one decimal digit
// ("1234.5") or none after the point ("1234.") is read with two ("1234.50",
// "1234.00"). An empty, negative, non-numeric text or an amount of
// 1,000,000,000 or more gives the empty text.
QString AmountInWords(const QString& amount);

// The pieces the conversion is made of, each on one- or two-character texts.
// The words of a two-digit group (empty for a value of 0).
QString TwoDigitsInWords(const QString& twoDigits);
// The unit word of a digit ("ONE " .. "NINE "; empty for 0).
QString UnitsDigitWord(QChar digit);
// The tens word of a digit ("TWENTY " .. "NINETY "; empty for 0). For the
// digit 1 it returns the teen word of lastDigit and sets *teen to true.
QString TensDigitWord(QChar digit, QChar lastDigit, bool* teen = nullptr);
// The teen word of a digit ("TEN " .. "NINETEEN ").
QString TeenWord(QChar digit);
