#include "data/Figure.h"

#include "platform/Amounts.h"
#include "platform/Rounding.h"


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
    // In whole paise, as every decision on money; numbers beyond a book
    // amount (which have no paise) only when they are the same number.
    if (!amounts::IsBookAmount(m_value) || !amounts::IsBookAmount(o.m_value))
        return m_value == o.m_value;
    return amounts::Equal(m_value, o.m_value);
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
