#include "platform/report/Units.h"

#include <cmath>

namespace report {

QFont toQFont(const FontSpec& spec)
{
    QFont f(spec.family.isEmpty() ? QStringLiteral("DejaVu Sans") : spec.family);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.size * kUnitsPerInch / 72.0))));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Drawn without ligatures, letter by letter: the text of a saved PDF
    // stays searchable ("Office" is found as typed, not as "O" + "ffi" + "ce").
    // Scripts that need shaping to be legible are still shaped.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

} // namespace report
