#pragma once
// The value every shared figure returns: an amount, Null, or empty.
//
// - An amount is a number.
// - Null comes from a Null value in a row the figure adds. It stays Null
//   through every later addition, subtraction and multiplication.
// - Empty is what a figure hands back after it trapped an error (or, for a few
//   figures, when nothing was chosen). It counts as 0 wherever it is added,
//   subtracted, multiplied or compared.
//
// Arithmetic: Null with anything gives Null; otherwise the result is an amount
// (an empty operand counting as 0). So "a Null row makes the total empty" and
// "an error counts as 0 when added" are the same code for every figure.

#include <QMetaType>
#include <QString>
#include <QVariant>

class Figure {
public:
    enum class Kind { Amount, Null, Empty };

    // An amount of 0: the start of a running total.
    constexpr Figure() = default;
    // An amount.
    constexpr Figure(double amount) : m_value(amount) {}

    static constexpr Figure null() { return Figure(Kind::Null); }
    static constexpr Figure empty() { return Figure(Kind::Empty); }
    // A stored value read from a row: Null for a Null (or missing) value,
    // otherwise its number.
    static Figure fromVariant(const QVariant& v);

    constexpr Kind kind() const { return m_kind; }
    constexpr bool isAmount() const { return m_kind == Kind::Amount; }
    constexpr bool isNull() const { return m_kind == Kind::Null; }
    constexpr bool isEmpty() const { return m_kind == Kind::Empty; }

    // The amount; 0 for empty and for Null.
    constexpr double value() const { return m_kind == Kind::Amount ? m_value : 0.0; }

    // The side of the amount as the books see it, in whole paise (a float
    // leftover of a settled balance is neither): empty counts as 0, Null is
    // never positive, negative or zero.
    bool isPositive() const;
    bool isNegative() const;

    Figure operator+(const Figure& o) const { return combine(o, value() + o.value()); }
    Figure operator-(const Figure& o) const { return combine(o, value() - o.value()); }
    Figure operator*(const Figure& o) const { return combine(o, value() * o.value()); }
    Figure operator-() const { return isNull() ? *this : Figure(-value()); }
    Figure& operator+=(const Figure& o) { return *this = *this + o; }
    Figure& operator-=(const Figure& o) { return *this = *this - o; }

    // The absolute amount (Null stays Null).
    Figure abs() const { return isNull() ? *this : Figure(value() < 0 ? -value() : value()); }
    // Rounded with the figures' rounding (half to even); Null and empty kept.
    Figure rounded(int digits = 2) const;

    // Same kind, and for amounts the same amount in whole paise.
    bool operator==(const Figure& o) const;
    bool operator!=(const Figure& o) const { return !(*this == o); }

    // For callers that store or show the figure: an amount as a double,
    // Null and empty as an invalid QVariant.
    QVariant toVariant() const { return isAmount() ? QVariant(m_value) : QVariant(); }
    // "1234.5", "Null" or "Empty" (diagnostics and tests).
    QString toString() const;

private:
    constexpr explicit Figure(Kind k) : m_kind(k) {}
    Figure combine(const Figure& o, double result) const
    {
        if (isNull() || o.isNull())
            return null();
        return Figure(result);
    }

    double m_value = 0.0;
    Kind m_kind = Kind::Amount;
};

Q_DECLARE_METATYPE(Figure)
