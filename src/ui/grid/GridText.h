#pragma once
// Reading and writing the texts of grid cells: the forgiving number reading
// rVal, the plain number-to-text conversion, display formats, dates, the
// Boolean reading of a text and the word wrapping of header captions.

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace grid {

// The number in a text, the way the grid reads every cell value; never fails.
double rVal(const QString& text);

// Removes leading and trailing spaces (only spaces, as the grid's texts do).
QString trimSpaces(const QString& s);

// The strict text-to-number conversion behind rVal: the whole (trimmed) text
// must be a number ("&H" and "&O" prefixes, group commas in the whole part,
// exponent); nothing on failure.
std::optional<double> readNumber(const QString& text);

// "True"/"False" (any case) and numbers (non-zero is true); nothing otherwise.
std::optional<bool> readBoolean(const QString& text);

// A double written out with up to 15 significant digits and no trailing zeros
// (12.5, -1, 1E+16).
QString numberText(double value);

// A Boolean's text form: "True" or "False".
inline QString booleanText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// A cell text formatted with a column's display format; a text that the
// format cannot take (not a number for a number format, not a date for a
// date format) comes back unchanged.
QString formatText(const QString& text, const QString& format);

// A number formatted with a display format ("0.00", "#,##0.00", ...).
QString formatNumber(double value, const QString& format);

// A text read as a date (day first: dd-MM-yyyy, dd/MM/yyyy, yyyy-MM-dd, ...).
std::optional<QDate> readDate(const QString& text);

// Breaks a text into lines that fit the width (see the header painter):
// breaks only after a character other than a letter or "_"; with a line limit
// (not -1) the text ends with "..." when the limit is reached.
QString wrapText(const QString& text, int width, int maxLines, const std::function<int(const QString&)>& widthOf);

// Rounds to the nearest whole number, halves to the even neighbour.
int roundEven(double value);

} // namespace grid
