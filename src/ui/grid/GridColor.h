#pragma once
// Colour arithmetic of the grid: system colours resolved to RGB through the
// application palette, and the shift, adjust and blend functions the painter
// and the colour schemes use.

#include "ui/grid/GridTypes.h"

#include <QColor>

namespace grid {

// The RGB value of a colour; system colours resolved through the application
// palette. Answers -1 (as a signed value) when the colour cannot be resolved.
qint64 translateColor(OleColor color);

// Each channel of an RGB value plus the signed amount, stopping at 255 when
// the amount is positive and at 0 when it is negative.
OleColor shiftColor(OleColor rgbValue, int amount);

// The colour resolved (a colour that does not resolve starts every channel
// at 255), the amount added to each channel, clamped to 0..255.
OleColor adjustColor(OleColor color, int amount);

// Per channel first x weight / 255 + second x (255 - weight) / 255, rounded.
OleColor blendColors(OleColor first, OleColor second, int weight);

// A resolved colour as a QColor (black when it does not resolve).
QColor toQColor(OleColor color);

inline int redOf(OleColor c) { return int(c & 0xFF); }
inline int greenOf(OleColor c) { return int((c >> 8) & 0xFF); }
inline int blueOf(OleColor c) { return int((c >> 16) & 0xFF); }

// An OLE colour from a number read as a 32-bit value (negative values are the
// system colours).
OleColor colorFromNumber(double value);

} // namespace grid
