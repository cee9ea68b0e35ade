#pragma once
// The overdue-charge grid on the window's grid control: applying a set-up,
// showing built rows and reading the rows back (ticks and edited cells) for
// the payable chain, the totals and the expense vouchers.

#include "cases/OverdueCharges.h"

class RudoDura;

namespace cases {

// Redraw off, ClearAll, the settings and columns of the set-up, AllowEdit,
// ColForceFit, ScrollBars, ThemeStyle, ColForceFit, Redraw on.
void ApplyOverdueGridSetup(RudoDura& grid, const OverdueGridSetup& setup);
// Adds the rows after the grid's rows (their cell texts; "Tick" from the
// row's tick), then fits the columns and makes row 0, column 1 current.
void ShowOverdueGridRows(RudoDura& grid, const OverdueGrid& rows);
// Writes every cell text and tick of the rows into the grid's rows of the
// same numbers (after a recalculation).
void WriteOverdueGridRows(RudoDura& grid, const OverdueGrid& rows);
// The grid's rows as they stand: every column's text and the "Tick" check.
OverdueGrid ReadOverdueGridRows(const RudoDura& grid);

} // namespace cases
