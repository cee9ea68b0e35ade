/*
 * Converts a typed measurement into the other units of its kind and writes the results out as
 * text. Values are whole ten-thousandths in a qint64, so 25.4 is held as 254000. ConvertFromBox
 * reads the text with ReadBoxText, looks up the unit's formulas with targetsOf and runs each
 * through apply, filling the BoxValues that Summary later prints with ValueText. Reading and
 * printing work on digits and integers; doubles come in only where a formula needs them, and
 * storeDouble rounds them back to the fixed scale.
 */
#include "ui/UnitConversions.h"

#include <QHash>
#include <QStringList>
#include <cmath>
#include <limits>

namespace conversions {

namespace {

struct Target {
    Unit to;
    const char* formula;
};

struct Source {
    Unit from;
    QList<Target> targets; // in the order they are worked out
};

// The formulas, one row per box typed into. "[*a*b]" are exact steps on the
// fixed-point value ("[+a]" adds a whole number of units); the steps after
// them ("*x", "/x", "+x") are double steps; "text" starts the double steps
// from the typed text instead of the stored value.
const QList<Source>& table()
{
    // Each formula starts from the unit typed into, so no result inherits the rounding of another.
    // Some factors are split into known parts: the long ton is 14 * 160 = 2240 lb, and an acre is
    // 43560 * 144 = 6272640 sq in. One month in days is 365 / 12 = 30.41666..., stored as 30.4167.
    static const QList<Source> t{
        // Distance: 1 in = 25.4 mm, 1 ft = 12 in, 1 yd = 3 ft, 1 mi = 1760 yd (1609.344 m).
        {Milli, {{Inch, "/25.4"}, {Feet, "/10 /30.48"}, {Yard, "/1000 /0.9144"}, {Mile, "/1609344"},
                    {Centi, "/10"}, {Metre, "/1000"}, {Kilo, "/1e6"}}},
        {Centi, {{Inch, "[*10] /25.4"}, {Feet, "/30.48"}, {Yard, "/100 /0.9144"}, {Mile, "/160934.4"},
                    {Milli, "[*10]"}, {Metre, "/100"}, {Kilo, "/1e5"}}},
        {Metre, {{Inch, "[*1000] /25.4"}, {Feet, "[*100] /30.48"}, {Yard, "/0.9144"}, {Mile, "/1609.344"},
                    {Milli, "[*1000]"}, {Centi, "[*100]"}, {Kilo, "/1000"}}},
        {Kilo, {{Inch, "[*1000000] /25.4"}, {Feet, "[*100000] /30.48"}, {Yard, "[*1000] /0.9144"}, {Mile, "/1.609344"},
                   {Milli, "[*1000000]"}, {Centi, "[*100000]"}, {Metre, "[*1000]"}}},
        {Inch, {{Feet, "/12"}, {Yard, "/12 /3"}, {Mile, "/12 /3 /1760"}, {Milli, "*25.4"}, {Centi, "*25.4 /10"},
                   {Metre, "*25.4 /1000"}, {Kilo, "*25.4 /1e6"}}},
        {Feet, {{Inch, "[*12]"}, {Yard, "/3"}, {Mile, "/3 /1760"}, {Milli, "*30.48 *10"}, {Centi, "*30.48"},
                   {Metre, "*30.48 /100"}, {Kilo, "*30.48 /1e5"}}},
        {Yard, {{Inch, "[*12*3]"}, {Feet, "[*3]"}, {Mile, "/1760"}, {Milli, "*0.9144 *1000"}, {Centi, "*0.9144 *100"},
                   {Metre, "*0.9144"}, {Kilo, "*0.9144 /1000"}}},
        {Mile, {{Inch, "[*1760*12*3]"}, {Feet, "[*1760*3]"}, {Yard, "[*1760]"}, {Milli, "[*1609344]"},
                   {Centi, "*160934.4"}, {Metre, "*1609.344"}, {Kilo, "*1.609344"}}},
        // Temperature: 9 / 5 and 5 / 9 as doubles.
        {Centig, {{Faren, "*1.8 +32"}}},
        {Faren, {{Centig, "[+-32] *0.55555555555555558"}}},
        // Time: a month is 365 / 12 days.
        {Secs, {{Mins, "/60"}, {Hours, "/60 /60"}, {Days, "/60 /60 /24"}, {Months, "/60 /60 /24 /365 *12"},
                   {Years, "/60 /60 /24 /365"}}},
        {Mins, {{Secs, "[*60]"}, {Hours, "/60"}, {Days, "/60 /24"}, {Months, "/60 /24 /365 *12"},
                   {Years, "/60 /24 /365"}}},
        {Hours, {{Secs, "[*60*60]"}, {Mins, "[*60]"}, {Days, "/24"}, {Months, "/24 /365 *12"}, {Years, "/24 /365"}}},
        {Days, {{Secs, "[*24*60*60]"}, {Mins, "[*24*60]"}, {Hours, "[*24]"}, {Months, "/365 *12"}, {Years, "/365"}}},
        {Months, {{Secs, "[*365] /12 *24 *60 *60"}, {Mins, "[*365] /12 *24 *60"}, {Hours, "[*365] /12 *24"},
                     {Days, "[*365] /12"}, {Years, "/12"}}},
        {Years, {{Secs, "[*365*24*60*60]"}, {Mins, "[*365*24*60]"}, {Hours, "[*365*24]"}, {Days, "[*365]"},
                    {Months, "[*12]"}}},
        // Mass: 1 lb = 0.45359237 kg, 16 oz, the ton is the long ton (2240 lb).
        {Gram, {{Kilos, "/1000"}, {Tonne, "/1000 /1000"}, {Ounce, "/28.349523125"}, {Pound, "/453.59237"},
                   {Stone, "/453.59237 /14"}, {Ton, "/453.59237 /2240"}}},
        {Kilos, {{Gram, "[*1000]"}, {Tonne, "/1000"}, {Ounce, "[*1000] /28.349523125"}, {Pound, "/0.45359237"},
                    {Stone, "/0.45359237 /14"}, {Ton, "/0.45359237 /2240"}}},
        {Tonne, {{Ounce, "[*1000*1000] /28.349523125"}, {Pound, "[*1000] /0.45359237"},
                    {Stone, "[*1000] /0.45359237 /14"}, {Ton, "[*1000] /0.45359237 /2240"}, {Gram, "[*1000*1000]"}, {Kilos, "[*1000]"}}},
        {Ounce, {{Pound, "/16"}, {Stone, "/16 /14"}, {Ton, "/16 /14 /160"}, {Gram, "*28.349523125"},
                    {Kilos, "*28.349523125 /1000"}, {Tonne, "*28.349523125 /1000 /1000"}}},
        {Pound, {{Ounce, "[*16]"}, {Stone, "/14"}, {Ton, "/14 /160"}, {Gram, "*453.59237"}, {Kilos, "*0.45359237"},
                    {Tonne, "*0.45359237 /1000"}}},
        {Stone, {{Ounce, "[*14*16]"}, {Pound, "[*14]"}, {Ton, "/160"}, {Gram, "[*14] *453.59237"},
                    {Kilos, "[*14] *0.45359237"}, {Tonne, "[*14] *0.45359237 /1000"}}},
        {Ton, {{Ounce, "[*160*14*16]"}, {Pound, "[*160*14]"}, {Stone, "[*160]"}, {Gram, "[*2240] *453.59237"},
                  {Kilos, "[*2240] *0.45359237"}, {Tonne, "[*2240] *0.45359237 /1000"}}},
        // Volume: imperial pints, quarts and gallons (1 gal = 4.54609 l).
        {Millil, {{Letre, "/1000"}, {Pint, "/568.26125"}, {Quart, "text /1136.5225"}, {Gallon, "/4546.09"}}},
        {Letre, {{Millil, "[*1000]"}, {Pint, "/0.56826125"}, {Quart, "/1.1365225"}, {Gallon, "/4.54609"}}},
        {Pint, {{Millil, "*568.26125"}, {Letre, "*0.56826125"}, {Quart, "/2"}, {Gallon, "/2 /4"}}},
        {Quart, {{Millil, "*1136.5225"}, {Letre, "*1.1365225"}, {Pint, "[*2]"}, {Gallon, "/4"}}},
        {Gallon, {{Millil, "*4546.09"}, {Letre, "*4.54609"}, {Pint, "[*4*2]"}, {Quart, "[*4]"}}},
        // Area: 1 sq in = 6.4516 sq cm, 1 sq ft = 144 sq in, 1 acre = 43560 sq ft
        // (4046.8564224 sq m), 1 sq mi = 640 acres.
        {Scenti, {{SMetre, "/1e4"}, {SHectare, "/1e8"}, {SKilo, "/1e10"}, {SInch, "/6.4516"},
                     {Sfeet, "/929.0304"}, {Sacre, "/40468564.224"}, {Smile, "/25899881103.36"}}},
        {SMetre, {{Scenti, "[*10000]"}, {SHectare, "/1e4"}, {SKilo, "/1e6"}, {SInch, "[*10000] /6.4516"},
                     {Sfeet, "/0.09290304"}, {Smile, "/2589988.110336"}, {Sacre, "/4046.8564224"}}},
        {SKilo, {{Scenti, "*1e10"}, {SMetre, "[*1000000]"}, {SHectare, "[*100]"}, {SInch, "*1e10 /6.4516"},
                    {Sfeet, "[*1000000] /0.09290304"}, {Smile, "/2.589988110336"}, {Sacre, "[*1000000] /4046.8564224"}}},
        {SHectare, {{Scenti, "[*100000000]"}, {SMetre, "[*10000]"}, {SKilo, "/100"}, {SInch, "[*100000000] /6.4516"},
                       {Sfeet, "[*10000] /0.09290304"}, {Smile, "/258.9988110336"}, {Sacre, "[*10000] /4046.8564224"}}},
        {SInch, {{Scenti, "*6.4516"}, {SMetre, "*6.4516 /1e4"}, {SHectare, "*6.4516 /1e8"}, {SKilo, "*6.4516 /1e10"},
                    {Sfeet, "/144"}, {Sacre, "/6272640"}, {Smile, "/6272640 /640"}}},
        {Sfeet, {{Scenti, "[*144] *6.4516"}, {SMetre, "[*144] *6.4516 /1e4"}, {SHectare, "[*144] *6.4516 /1e8"},
                    {SKilo, "[*144] *6.4516 /1e10"}, {SInch, "[*144]"}, {Sacre, "/43560"}, {Smile, "/43560 /640"}}},
        {Smile, {{Scenti, "*25899881103.36"}, {SMetre, "*2589988.110336"}, {SHectare, "*258.9988110336"},
                    {SKilo, "*2.589988110336"},
                    {SInch, "[*6272640*640]"}, {Sfeet, "[*6272640*640] /144"}, {Sacre, "[*640]"}}},
        {Sacre, {{Scenti, "[*6272640] *6.4516"}, {SMetre, "[*6272640] *6.4516 /1e4"},
                    {SHectare, "*0.40468564224"}, {SKilo, "*0.0040468564224"}, {SInch, "[*6272640]"},
                    {Sfeet, "[*6272640] /144"}, {Smile, "/640"}}},
    };
    return t;
}

// Builds the lookup from table() once, on first use. The reference returned points into static
// data that is not changed afterwards, so callers may keep it. A unit without a row gets the
// shared empty list, and so converts to nothing but itself.
const QList<Target>& targetsOf(Unit unit)
{
    static const QHash<int, QList<Target>> byUnit = [] {
        QHash<int, QList<Target>> h;
        for (const Source& s : table())
            h.insert(s.from, s.targets);
        return h;
    }();
    static const QList<Target> none;
    auto it = byUnit.constFind(unit);
    return it == byUnit.cend() ? none : *it;
}

// Stored units per whole one, giving four decimals. ReadBoxText and ValueText have the same scale
// written into them as four digits and 10000, so all three must change together.
constexpr double kScale = 10000.0;

// Scales a double to ten-thousandths and rounds it: a scaled 2.5 becomes 2, a scaled 3.5 becomes
// 4. Infinity and NaN are refused, and out is left alone on failure.
bool storeDouble(double d, qint64& out)
{
    const double scaled = d * kScale;
    if (!std::isfinite(scaled))
        return false;
    const double r = std::nearbyint(scaled); // the default rounding: halves to even
    // The bounds are -2^63 and 2^63, both exact as doubles. The upper test needs >= because the
    // largest qint64, 2^63 - 1, has no double of its own, and casting 2^63 itself would be
    // undefined.
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        return false;
    out = static_cast<qint64>(r);
    return true;
}

// Applies one formula to the stored value; false on an overflow or a text
// that does not read.
bool apply(const char* formula, qint64 value, const QString& text, const QLocale& locale, qint64& out)
{
    // Steps are separated by spaces, so a bracketed step must not contain one.
    const QStringList steps = QString::fromLatin1(formula).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Bracketed steps change exact, the others change d, and d is taken from exact at the first
    // double step. Brackets therefore have to come first in a formula, as they do throughout the
    // table; a later one would no longer reach the result.
    qint64 exact = value;
    bool haveDouble = false;
    double d = 0;
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1Char('['))) {
            const QString inner = step.mid(1, step.size() - 2);
            if (inner.startsWith(QLatin1Char('+'))) {
                // The whole number is scaled before it is added. For 212 Faren, "[+-32]" adds
                // -320000 to 2120000 and leaves 1800000; the double step then takes 180 *
                // 0.5555... to 100 Centig.
                qint64 add = 0;
                if (__builtin_mul_overflow(inner.mid(1).toLongLong(), static_cast<qint64>(kScale), &add)
                    || __builtin_add_overflow(exact, add, &exact))
                    return false;
            } else {
                // The exact product itself has to fit, even where a later division would bring it
                // back into range: 1000000000 Kilo is stored as 10^13, and the factor 1000000 for
                // Inch takes it to 10^19, past the limit of about 9.22 * 10^18.
                for (const QString& factor : inner.split(QLatin1Char('*'), Qt::SkipEmptyParts))
                    if (__builtin_mul_overflow(exact, factor.toLongLong(), &exact))
                        return false;
            }
            continue;
        }
        // The typed text keeps decimals that the stored value has lost. For 0.05683 Millil the
        // text gives 0.0001 Quart, while the stored 0.0568 would round down to 0. The text is
        // parsed by the locale here, which may refuse input that ReadBoxText accepted.
        if (step == QLatin1String("text")) {
            bool ok = false;
            d = locale.toDouble(text.trimmed(), &ok);
            if (!ok)
                return false;
            haveDouble = true;
            continue;
        }
        if (!haveDouble) {
            d = static_cast<double>(exact) / kScale;
            haveDouble = true;
        }
        const double x = step.mid(1).toDouble();
        switch (step.at(0).toLatin1()) {
        case '*': d *= x; break;
        case '/': d /= x; break;
        case '+': d += x; break;
        default: return false;
        }
    }
    // A formula of bracketed steps alone never passes through a double, so large values keep every
    // digit.
    if (!haveDouble) {
        out = exact;
        return true;
    }
    return storeDouble(d, out);
}

// The wording for one kind. Summary prints the lines in the order given here, which is not the
// order of the enumeration, and each suffix carries its own leading space.
struct KindInfo {
    Kind kind;
    const char* caption;
    const char* title;
    const char* heading;
    QList<QPair<Unit, const char*>> lines;
};

const QList<KindInfo>& kinds()
{
    static const QList<KindInfo> k{
        {Kind::Distance, "Distance", "Conversion for distance...", "The following distances, all have the same value:",
            {{Milli, " mm"}, {Centi, " cm"}, {Metre, " m"}, {Kilo, " km"}, {Inch, " in"}, {Feet, " ft"}, {Yard, " yd"},
                {Mile, " mi"}}},
        {Kind::Temperature, "Temperature", "Conversion for temperature...",
            "The following temperatures, have the same value:", {{Centig, " \u00b0c"}, {Faren, " \u00b0f"}}},
        {Kind::Time, "Time", "Conversion for time...", "The following lengths of time, all have the same value:",
            {{Secs, " seconds"}, {Mins, " minutes"}, {Hours, " hours"}, {Days, " days"}, {Months, " months"},
                {Years, " years"}}},
        {Kind::Mass, "Mass", "Conversion for mass...", "The following masses, all have the same value:",
            {{Gram, " g"}, {Kilos, " kg"}, {Tonne, " t"}, {Ounce, " oz"}, {Pound, " lb"}, {Stone, " st"},
                {Ton, " long tons"}}},
        {Kind::Volume, "Volume", "Conversion for volume...", "The following volumes, all have the same value:",
            {{Millil, " ml"}, {Letre, " l"}, {Pint, " pt"}, {Quart, " qt"}, {Gallon, " gal"}}},
        {Kind::Area, "Area", "Conversion for area...", "The following areas, all have the same value:",
            {{Scenti, " sq cm"}, {SMetre, " sq m"}, {SHectare, " ha"}, {SKilo, " sqkm"}, {SInch, " sq in"},
                {Sfeet, " sq ft"}, {Sacre, " acres"}, {Smile, " sq mi"}}},
    };
    return k;
}

} // namespace

// The array is indexed by the unit's value, so the names must stay in the order of the
// enumeration. A value outside it gives a null string.
QString UnitName(Unit unit)
{
    static const char* names[UnitCount] = {"Inch", "Feet", "Yard", "Mile", "Milli", "Centi", "Metre", "Kilo", "Centig",
        "Faren", "Secs", "Mins", "Hours", "Days", "Months", "Years", "Gram", "Kilos", "Tonne", "Ounce", "Pound", "Stone",
        "Ton", "Millil", "Letre", "Pint", "Quart", "Gallon", "Scenti", "SMetre", "SKilo", "SHectare", "SInch", "Sfeet",
        "Smile", "Sacre"};
    return unit >= 0 && unit < UnitCount ? QString::fromLatin1(names[unit]) : QString();
}

// Compares with the last unit of each kind, which works only while the enumeration keeps the kinds
// together and in this order. A unit added after Kilo, say, would count as a temperature unless
// the bound moves with it. Everything past Gallon is an area.
Kind KindOf(Unit unit)
{
    if (unit <= Kilo)
        return Kind::Distance;
    if (unit <= Faren)
        return Kind::Temperature;
    if (unit <= Years)
        return Kind::Time;
    if (unit <= Ton)
        return Kind::Mass;
    if (unit <= Gallon)
        return Kind::Volume;
    return Kind::Area;
}

// Filters the whole enumeration through KindOf, so the units come in enumeration order, with Inch
// before Milli, where Summary starts with Milli.
QList<Unit> UnitsOf(Kind kind)
{
    QList<Unit> units;
    for (int u = 0; u < UnitCount; ++u)
        if (KindOf(Unit(u)) == kind)
            units << Unit(u);
    return units;
}

// The zero point on the unit's own scale: 32 Faren converts to 0 Centig, so the two temperatures
// agree.
QString FailureText(Unit unit)
{
    return unit == Faren ? QStringLiteral("32") : QStringLiteral("0");
}

// Reads the number digit by digit instead of through a double, which could not hold all 19 digits
// of a qint64. Gives nothing for empty text, stray characters or a value out of range.
std::optional<qint64> ReadBoxText(const QString& text, const QLocale& locale)
{
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    QString t = text.trimmed();
    // Group separators are dropped wherever they stand, without checking that they mark off
    // thousands.
    if (!group.isEmpty())
        t.remove(group);
    // Where the locale groups with a no-break space, people type an ordinary one, so that is
    // dropped too.
    if (group == QStringLiteral("\u00a0") || group == QStringLiteral("\u202f"))
        t.remove(QLatin1Char(' '));
    bool negative = false;
    // The plain ASCII signs are taken besides the locale's own. Only one sign is removed; a second
    // one fails the digit test below.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(locale.negativeSign())) {
        negative = true;
        t.remove(0, t.startsWith(QLatin1Char('-')) ? 1 : locale.negativeSign().size());
    } else if (t.startsWith(QLatin1Char('+')) || t.startsWith(locale.positiveSign())) {
        t.remove(0, t.startsWith(QLatin1Char('+')) ? 1 : locale.positiveSign().size());
    }
    QString whole = t;
    QString fraction;
    const int at = t.indexOf(decimal);
    if (at >= 0) {
        whole = t.left(at);
        fraction = t.mid(at + decimal.size());
    }
    auto digitsOnly = [](const QString& s) {
        for (const QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    };
    // Either side of the decimal point may be empty, so ".5" and "5." both read, but a point alone
    // does not. A second decimal point ends up in fraction and is refused there.
    if ((whole.isEmpty() && fraction.isEmpty()) || !digitsOnly(whole) || !digitsOnly(fraction))
        return std::nullopt;
    // |value| in ten-thousandths, checked against the range as it grows.
    const QString kept = (fraction + QStringLiteral("0000")).left(4);
    const QString rest = fraction.mid(4);
    unsigned __int128 magnitude = 0;
    // The limit is 2^63, the magnitude of the smallest qint64 and one more than the largest.
    // Testing after every digit also keeps the 128-bit sum from overflowing on long input.
    const unsigned __int128 limit = static_cast<unsigned __int128>(std::numeric_limits<qint64>::max()) + 1;
    // Joining whole and the four kept decimals gives the scaled value directly: "12.5" becomes
    // "12" + "5000", that is 125000.
    for (const QChar c : whole + kept) {
        magnitude = magnitude * 10 + static_cast<unsigned>(c.unicode() - '0');
        if (magnitude > limit)
            return std::nullopt;
    }
    // Half to even on the digits past the fourth.
    if (!rest.isEmpty()) {
        // With 0.00025 the kept part is 2 and the rest "5", a tie that stays at the even 2;
        // 0.00035 goes up to 4, and 0.000251 goes up to 3 because a digit follows the 5.
        const int first = rest.at(0).unicode() - '0';
        bool beyond = false;
        for (int i = 1; i < rest.size(); ++i)
            beyond = beyond || rest.at(i) != QLatin1Char('0');
        if (first > 5 || (first == 5 && (beyond || (magnitude % 2) == 1)))
            magnitude += 1;
    }
    // Tested again because rounding may have added one. A negative value may reach 2^63, a
    // positive one must stay below it.
    if (negative ? magnitude > limit : magnitude >= limit)
        return std::nullopt;
    // The smallest qint64 is returned directly, since its magnitude does not fit a qint64 to be
    // negated.
    if (negative)
        return magnitude == limit ? std::numeric_limits<qint64>::min() : -static_cast<qint64>(magnitude);
    return static_cast<qint64>(magnitude);
}

// The reverse of ReadBoxText: its text, without group separators, reads back to the same value in
// the same locale.
QString ValueText(qint64 value, const QLocale& locale)
{
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    // Negated as unsigned, because negating the smallest qint64 as a signed number would overflow.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value);
    QString text = QString::number(magnitude / 10000ULL);
    // Padding to four digits keeps the place of the decimals: 10500 splits into 1 and "0500" and
    // prints as 1.05, not 1.5. Trailing zeros go afterwards.
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000ULL, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += locale.decimalPoint() + fraction;
    return negative ? QStringLiteral("-") + text : text;
}

// Unreadable text leaves values untouched. If a target fails later, the typed unit and the targets
// before it already hold their new values while the rest keep their old ones, so on false the
// caller must not take the set as consistent.
bool ConvertFromBox(BoxValues& values, Unit unit, const QString& text, const QLocale& locale)
{
    const std::optional<qint64> typed = ReadBoxText(text, locale);
    if (!typed)
        return false;
    values[unit] = *typed;
    for (const Target& target : targetsOf(unit)) {
        qint64 result = 0;
        if (!apply(target.formula, *typed, text, locale, result))
            return false;
        values[target.to] = result;
    }
    return true;
}

// Ampersands, which mark the shortcut letter in Qt captions, are dropped first, so "&Time" finds
// Time. The rest must match in full, including case.
std::optional<Kind> KindOfCaption(const QString& caption)
{
    QString plain = caption;
    plain.remove(QLatin1Char('&'));
    for (const KindInfo& k : kinds())
        if (plain == QLatin1String(k.caption))
            return k.kind;
    return std::nullopt;
}

// Prints the values as they stand, without converting, so ConvertFromBox has to have filled them.
// The text is title, blank line, heading, blank line, then one line per unit, such as "25.4 mm". A
// kind without an entry gives an empty string.
QString Summary(Kind kind, const BoxValues& values, const QLocale& locale)
{
    for (const KindInfo& k : kinds()) {
        if (k.kind != kind)
            continue;
        QStringList lines{QString::fromUtf8(k.title), QString(), QString::fromUtf8(k.heading), QString()};
        for (const auto& [unit, suffix] : k.lines)
            lines << ValueText(values[unit], locale) + QString::fromUtf8(suffix);
        return lines.join(QStringLiteral("\r\n"));
    }
    return {};
}

} // namespace conversions
