#pragma once
// The number an amount cell of a list ("#,##0.00", halves away from zero)
// shows for a figure, taken from the figure itself, never read back from the
// cell's text: 0 for Null and empty (an empty cell). For the printed rows and
// totals of the lists whose rows keep their figures.

#include "data/Figure.h"
#include "platform/Rounding.h"

namespace printing {

inline double amountNumber(const Figure& amount)
{
    return amount.isAmount() ? rounding::roundHalfAway(amount.value(), 2) : 0.0;
}

} // namespace printing
