#pragma once
// A running total of figures in whole paise: exact at every amount the books
// accept, whatever the number and order of the amounts added. Each amount
// enters rounded to paise through the money helper (amounts::Paise). Null
// stays Null; a total that no amount entered stays empty, as Figure's own
// arithmetic keeps them.

#include "data/Figure.h"
#include "platform/Amounts.h"

namespace figures {

class PaiseTotal {
public:
    PaiseTotal& operator+=(const Figure& f)
    {
        if (f.isNull())
            m_null = true;
        else if (f.isAmount()) {
            m_amount = true;
            m_paise += amounts::Paise(f.value());
        }
        return *this;
    }
    PaiseTotal& operator+=(const PaiseTotal& t)
    {
        m_null = m_null || t.m_null;
        m_amount = m_amount || t.m_amount;
        m_paise += t.m_paise;
        return *this;
    }
    Figure figure() const
    {
        if (m_null)
            return Figure::null();
        if (!m_amount)
            return Figure::empty();
        return Figure(double(m_paise) / 100.0);
    }
    // The total as an amount: empty counting 0 (Null stays Null).
    Figure amount() const { return m_null ? Figure::null() : Figure(double(m_paise) / 100.0); }
    // A difference of two totals is an amount (empty counting 0), as
    // Figure's subtraction gives it.
    static Figure difference(const PaiseTotal& a, const PaiseTotal& b)
    {
        if (a.m_null || b.m_null)
            return Figure::null();
        return Figure(double(a.m_paise - b.m_paise) / 100.0);
    }

private:
    bool m_null = false;
    bool m_amount = false;
    qint64 m_paise = 0;
};

} // namespace figures
