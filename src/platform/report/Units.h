#pragma once
// The drawing units the painter and the text measure share: a page is drawn
// in units of 1/720 inch, so that a font of 9.5 points is 95 units high and
// the same text breaks into the same lines on screen, PDF and printer.

#include "platform/report/Layout.h"

#include <QFont>

namespace report {

constexpr double kUnitsPerInch = 720.0;
constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;

// The font of a text in drawing units.
QFont toQFont(const FontSpec& spec);

} // namespace report
