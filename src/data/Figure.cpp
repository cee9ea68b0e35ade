#include "data/Figure.h"

#include "platform/Amounts.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>

Figure Figure::fromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return null();
    return Figure(v.toDouble());
}

bool Figure::isPositive() const
{
    return !isNull() && amounts::SignOf(value()) > 0;
}

bool Figure::isNegative() const
{
    return !isNull() && amounts::SignOf(value()) < 0;
}

Figure Figure::rounded(int digits) const
{
    if (!isAmount())
        return *this;
    return Figure(rounding::roundHalfEven(m_value, digits));
}

bool Figure::operator==(const Figure& o) const
{
    if (m_kind != o.m_kind)
        return false;
    if (!isAmount())
        return true;
    const double scale = std::max({1.0, std::fabs(m_value), std::fabs(o.m_value)});
    return std::fabs(m_value - o.m_value) <= 1e-9 * scale;
}

QString Figure::toString() const
{
    switch (m_kind) {
    case Kind::Null: return QStringLiteral("Null");
    case Kind::Empty: return QStringLiteral("Empty");
    case Kind::Amount: break;
    }
    return QString::number(m_value, 'g', 15);
}
