#pragma once
// The drawing units the painter and the text measure share: a page is drawn
// in units of 1/720 inch, so that a font of 9.5 points is 95 units high and
// the same text breaks into the same lines on screen, PDF and printer.

#include "platform/report/Layout.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QFontMetricsF;
class QPainter;

namespace report {

constexpr double kUnitsPerInch = 720.0;
constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;

// The font of a text in drawing units.
QFont toQFont(const FontSpec& spec);

// Where a wrapped text may break its lines, besides blanks and line ends:
// after the commas of a list written without blanks ("1x4184.62,11x4184.58"),
// then anywhere inside a word.
enum class LineBreaks { AtBlanks, AfterCommas, Anywhere };

// A text broken into lines no wider than the width (drawing units). Gives the
// width of the widest line (wider than the width when a word does not fit)
// and the height of all lines. The painter draws wrapped texts through the
// same lines, so what is measured is what is drawn.
QSizeF wrappedSize(const QFont& font, const QString& text, double width, LineBreaks breaks = LineBreaks::AtBlanks);

// The height that that many lines of the font take, as wrappedSize lays them
// out: a line's spacing between the tops of two lines, the last line as high
// as the font (none: 0).
double heightOfLines(const QFontMetricsF& fm, qsizetype lines);

// Draws the text in those lines within the rectangle (drawing units), aligned
// as asked; what falls outside the rectangle is cut.
void drawWrapped(QPainter& painter, const QFont& font, const QRectF& rect, Qt::Alignment align, const QString& text,
    LineBreaks breaks);

} // namespace report
