/*
 * Decides how a stored value is shown and whether a format name is acceptable. A format is tried
 * as a prefix, then as empty, then as a number mask, and what remains is taken as a date format. A
 * value that cannot be read as the format needs is shown as its own text instead of failing.
 */
#include "platform/report/Format.h"

#include "platform/Rounding.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace report {

namespace {

const QRegularExpression& numberMask()
{
    // For "#,##0.00" group 1 holds "#,##" and group 3 holds "00"; formatValue reads the grouping
    // and the decimals from these two, so the group numbers must stay.
    static const QRegularExpression re(QStringLiteral("^(#,##)?0(\\.(0+))?$"));
    return re;
}

const QRegularExpression& dateMask()
{
    static const QRegularExpression re(QStringLiteral("^(d{1,4}|M{1,4}|yy|yyyy|[-/. ])+$"));
    return re;
}

bool textToNumber(QString text, double* out)
{
    // "1,234.50" is read as 1234.5. On failure the out value is left untouched.
    text = text.trimmed();
    text.remove(QLatin1Char(','));
    if (text.isEmpty())
        return false;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (ok && out)
        *out = d;
    return ok;
}

QDate toDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    // The first ten characters are enough for both stored forms: "2024-03-05 10:00:00" is cut to
    // "2024-03-05". Other texts give an invalid date, which formatValue checks for.
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace

bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

namespace {
// "prefix:TEXT": the value after TEXT, or nothing when the value is empty.
constexpr QLatin1StringView kPrefix("prefix:");
} // namespace

bool isValidFormat(const QString& format)
{
    return format.isEmpty() || format.startsWith(kPrefix) || numberMask().match(format).hasMatch()
        || dateMask().match(format).hasMatch();
}

double toNumber(const QVariant& value)
{
    if (value.isNull())
        return 0;
    if (isNumeric(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    double d = 0;
    return textToNumber(value.toString(), &d) ? d : 0;
}

// The number 0 does not count as present, but the text "0" does, since texts are only tested for
// being blank.
bool isPresent(const QVariant& value)
{
    if (value.isNull())
        return false;
    if (isNumeric(value))
        return value.toDouble() != 0;
    return !value.toString().trimmed().isEmpty();
}

QString formatValue(const QVariant& value, const QString& format)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return {};
    // The empty checks come first, so a missing value does not leave its prefix behind. With
    // "prefix:, " the number 5 shows as ", 5".
    if (format.startsWith(kPrefix))
        return format.mid(kPrefix.size()) + formatValue(value, QString());
    if (format.isEmpty()) {
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return QString::number(value.toDouble(), 'g', 15);
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd-MM-yyyy"));
        return value.toString();
    }
    const QRegularExpressionMatch m = numberMask().match(format);
    if (m.hasMatch()) {
        double d = 0;
        if (isNumeric(value))
            d = value.toDouble();
        else if (!textToNumber(value.toString(), &d))
            return value.toString();
        // "0.00" gives 2 decimals; "0" leaves the group empty and gives 0.
        const int decimals = static_cast<int>(m.captured(3).size());
        return m.captured(1).isEmpty() ? rounding::formatPlain(d, decimals) : rounding::formatGrouped(d, decimals);
    }
    const QDate date = toDate(value);
    if (!date.isValid())
        return value.toString();
    return date.toString(format);
}

} // namespace report
