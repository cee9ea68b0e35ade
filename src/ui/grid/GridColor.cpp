/*
 * Resolves and mixes colours held as 32-bit numbers with red in the low byte, then green, then
 * blue. A set top bit marks a system colour, whose low 16 bits are an index that systemRgb answers
 * from the application palette or with a fixed value. adjustColor and toQColor pass their argument
 * through translateColor first. shiftColor and blendColors read the three low bytes as they stand,
 * so a system colour has to be resolved before it is handed to them.
 */
#include "ui/grid/GridColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace grid {

namespace {

OleColor fromQColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

// The system colours the grid names, taken from the application palette; the
// others keep the classic values of their index.
qint64 systemRgb(int index)
{
    // Read on each call, so a changed application palette shows at the next lookup.
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0: return rgb(212, 208, 200);                         // scroll bar
    case 1: return rgb(58, 110, 165);                          // desktop
    case 2: return fromQColor(pal.color(QPalette::Highlight)); // active caption
    case 3: return rgb(128, 128, 128);                         // inactive caption
    case 4: return fromQColor(pal.color(QPalette::Window));    // menu
    case SysWindow: return fromQColor(pal.color(QPalette::Base));
    case 6: return rgb(0, 0, 0);                               // window frame
    case 7: return fromQColor(pal.color(QPalette::WindowText)); // menu text
    case SysWindowText: return fromQColor(pal.color(QPalette::Text));
    case 9: return fromQColor(pal.color(QPalette::HighlightedText)); // caption text
    case 10: return rgb(212, 208, 200);                        // active border
    case 11: return rgb(212, 208, 200);                        // inactive border
    case SysAppWorkspace: return fromQColor(pal.color(QPalette::Dark));
    case SysHighlight: return fromQColor(pal.color(QPalette::Highlight));
    case SysHighlightText: return fromQColor(pal.color(QPalette::HighlightedText));
    case SysButtonFace: return fromQColor(pal.color(QPalette::Button));
    case 16: return fromQColor(pal.color(QPalette::Mid));      // button shadow
    case 17: return fromQColor(pal.color(QPalette::Disabled, QPalette::Text)); // grey text
    case SysButtonText: return fromQColor(pal.color(QPalette::ButtonText));
    case 19: return rgb(212, 208, 200);                        // inactive caption text
    case 20: return fromQColor(pal.color(QPalette::Light));    // button highlight
    case Sys3DDarkShadow: return fromQColor(pal.color(QPalette::Shadow));
    case Sys3DLight: return fromQColor(pal.color(QPalette::Midlight));
    case SysInfoText: return fromQColor(pal.color(QPalette::ToolTipText));
    case SysInfoBackground: return fromQColor(pal.color(QPalette::ToolTipBase));
    case 26: return rgb(0, 0, 128);                            // hot light
    case 27: return rgb(166, 202, 240);                        // gradient active caption
    case 28: return rgb(192, 192, 192);                        // gradient inactive caption
    case 29: return fromQColor(pal.color(QPalette::Highlight)); // menu highlight
    case 30: return fromQColor(pal.color(QPalette::Window));   // menu bar
    default: return -1;
    }
}

int clamp255(int v) { return std::clamp(v, 0, 255); }

} // namespace

qint64 translateColor(OleColor color)
{
    // 0x80000005 asks for index 5; the bits between the index and the top bit are ignored.
    if (color & 0x80000000u)
        return systemRgb(int(color & 0xFFFF));
    if ((color >> 24) == 0)
        return qint64(color);
    // A top byte such as 0x02 is neither plain RGB nor a system colour. The signed 64-bit result
    // keeps -1 apart from 0xFFFFFFFF.
    return -1;
}

OleColor shiftColor(OleColor c, int amount)
{
    // The limit applies at the end the amount moves towards: 250 plus 20 stops at 255, and 10
    // minus 20 stops at 0.
    auto ch = [amount](int v) {
        v += amount;
        if (amount > 0)
            return std::min(v, 255);
        if (amount < 0)
            return std::max(v, 0);
        return v;
    };
    return rgb(ch(redOf(c)), ch(greenOf(c)), ch(blueOf(c)));
}

OleColor adjustColor(OleColor color, int amount)
{
    const qint64 t = translateColor(color);
    // A colour that does not resolve gives -1: every byte reads as 255.
    const OleColor c = t < 0 ? 0xFFFFFFFFu : OleColor(t);
    // An unresolved colour with amount -55 gives 200 in each channel.
    return rgb(clamp255(redOf(c) + amount), clamp255(greenOf(c) + amount), clamp255(blueOf(c) + amount));
}

OleColor blendColors(OleColor first, OleColor second, int weight)
{
    // Weight 64 with a = 200 and b = 100 gives 50.196 + 74.902 = 125.098, so 125. Weight 255
    // yields a and weight 0 yields b.
    auto mix = [weight](int a, int b) {
        return int(std::nearbyint(double(a) * weight / 255.0 + double(b) * (255 - weight) / 255.0));
    };
    return rgb(mix(redOf(first), redOf(second)), mix(greenOf(first), greenOf(second)),
        mix(blueOf(first), blueOf(second)));
}

QColor toQColor(OleColor color)
{
    const qint64 t = translateColor(color);
    if (t < 0)
        return QColor(0, 0, 0);
    const OleColor c = OleColor(t);
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

OleColor colorFromNumber(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double r = std::nearbyint(value);
    // The range runs from the lowest signed to the highest unsigned 32-bit value, so both readings
    // of a colour are accepted.
    if (r < -2147483648.0 || r > 4294967295.0)
        return 0;
    // The mask turns -2147483643 into 0x80000005.
    return OleColor(qint64(r) & 0xFFFFFFFF);
}

} // namespace grid
