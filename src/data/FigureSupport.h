#pragma once
// Helpers shared by the figure modules: date texts, the errors the figures
// raise themselves, summing with the Null rule, and the error boxes of the
// figures that trap their errors.

#include "data/Figure.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <exception>
#include <utility>

namespace figures {

// A date as stored: 'yyyy-MM-dd'.
QString sqlDate(const QDate& date);
// A stored date text read back (invalid when empty or not a date).
QDate dateFromSql(const QVariant& value);

// True when the period takes a quarter or more of the span of the stored
// lines' dates (Tran): such a period reads the lines table whole, in its own
// order, faster than through the date index, and puts its rows in order
// afterwards.
bool readsWholeTran(const QDate& from, const QDate& to);

// The errors the figures raise: a row that is not there (3021) and a Null
// taken as a number (94).
[[noreturn]] void throwNoCurrentRecord();
[[noreturn]] void throwInvalidUseOfNull();

// Adds the expression over the rows of "FROM ..." with the Null rule: 0 when no
// row matches, Null when the expression is Null in any row, else the total.
// expression and fromWhere are fixed texts of the program; values are bound.
Figure sumRows(const QString& expression, const QString& fromWhere, const QVariantList& values);

// A database sum taken as a number, as SQL's SUM gives it: 0 when no row
// matches, error 94 when every value summed is Null, else the total of the
// values that are there. column and fromWhere are fixed texts; values are bound.
double numberSum(const QString& column, const QString& fromWhere, const QVariantList& values);

// The figure as a number; Null fails with error 94 (empty counts as 0).
double asNumber(const Figure& figure);

// The boxes of the figures that trap their errors.
enum class Box {
    Standard,            // the standard error box
    StandardInformation, // the standard text with the information icon
    Short,               // "Error No. : n" and the description only
};
void showError(const std::exception& e, Box box);

// Runs the body; an error shows the box and the figure comes back empty.
template <class Body>
Figure trapped(Box box, Body&& body)
{
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& e) {
        showError(e, box);
        return Figure::empty();
    }
}

} // namespace figures
