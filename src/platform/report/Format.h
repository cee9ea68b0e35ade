#pragma once
// The display formats of report fields.

#include <QString>
#include <QVariant>

namespace report {

// True for the formats a layout may name: empty (the value as it is),
// number masks made of "#,##0" or "0" with optional ".0..." decimals
// ("#,##0.00", "0.00", "0", "0.000"), and date formats of d, M and y
// ("dd-MM-yyyy", "dd/MM/yy", ...), and "prefix:TEXT" (the value as it is
// after TEXT, nothing at all when the value is empty: "{T7|prefix:, }").
bool isValidFormat(const QString& format);

// The value as the format shows it. A null or empty value shows as nothing;
// numbers round half away from zero; a date accepts a date, a date and time,
// or the stored texts "yyyy-MM-dd" and "yyyy-MM-dd hh:mm:ss" (other texts show
// as they are). A number stored as text (with or without grouping commas)
// formats as a number.
QString formatValue(const QVariant& value, const QString& format);

// True for a value held as a number (integer or floating point); a number
// stored as text is not one.
bool isNumeric(const QVariant& value);

// The numeric value of a stored value: numbers as they are, texts with their
// grouping commas removed, anything else (null, empty, words) 0.
double toNumber(const QVariant& value);

// True when the value counts as present: not null, not blank text, and not a
// number equal to 0.
bool isPresent(const QVariant& value);

} // namespace report
