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
    f.setKerning(true);
    return f;
}

} // namespace report
