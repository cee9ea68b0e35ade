#pragma once
// The arithmetic of the conversions window: one fixed-point value per unit box
// (a signed 64-bit count of ten-thousandths), the conversion that Enter in a
// box starts, and the clipboard summary of a kind.
//
// A conversion reads the typed text as an exact decimal in the locale (its
// decimal separator; grouping separators and blanks around it accepted),
// rounded half to even to four places, never through a double. Each target is
// worked out by a fixed formula: exact integer steps on the fixed-point value
// (with overflow checks) and then double steps, the final double being stored
// rounded half to even. A failure stops the conversion at once: the values
// stored before it keep their new values.

#include <QList>
#include <QLocale>
#include <QString>
#include <array>
#include <optional>

namespace conversions {

// The unit boxes, in the order the window writes them (BoxValues).
enum Unit {
    Inch, Feet, Yard, Mile, Milli, Centi, Metre, Kilo,
    Centig, Faren,
    Secs, Mins, Hours, Days, Months, Years,
    Gram, Kilos, Tonne, Ounce, Pound, Stone, Ton,
    Millil, Letre, Pint, Quart, Gallon,
    Scenti, SMetre, SKilo, SHectare, SInch, Sfeet, Smile, Sacre,
    UnitCount
};

enum class Kind { Distance, Temperature, Time, Mass, Volume, Area };

using BoxValues = std::array<qint64, UnitCount>;

// The box's object name ("Metre").
QString UnitName(Unit unit);
Kind KindOf(Unit unit);
// The units of a kind, in the order of BoxValues.
QList<Unit> UnitsOf(Kind kind);
// The text a box shows after a failed conversion of its kind: "32" in Faren,
// "0" elsewhere.
QString FailureText(Unit unit);

// A typed text as a fixed-point value; nothing for an empty text, a text that
// is not a number, or a number outside the range.
std::optional<qint64> ReadBoxText(const QString& text, const QLocale& locale = QLocale::system());
// "0", "-40", "39.3701", "2.54": no grouping, no trailing zeros.
QString ValueText(qint64 value, const QLocale& locale = QLocale::system());

// Converts from the box: stores its value and every other unit of its kind.
// False on failure (values stored before the failure stay).
bool ConvertFromBox(BoxValues& values, Unit unit, const QString& text, const QLocale& locale = QLocale::system());

// The kind of a tab caption ("&Distance", "Mass"); nothing for another text.
std::optional<Kind> KindOfCaption(const QString& caption);
// The clipboard summary of the kind: title, empty line, heading, empty line,
// one line per unit with its suffix, lines joined by CR LF, no last break.
QString Summary(Kind kind, const BoxValues& values, const QLocale& locale = QLocale::system());

} // namespace conversions
