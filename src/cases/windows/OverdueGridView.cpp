/*
 * Carries overdue-charge rows between plain row structures and the grid control. The set-up clears
 * the grid and defines its columns, so it has to run before rows are added; later calls overwrite
 * or read those rows by number. A tick travels as the cell's check state, never as cell text.
 */
#include "cases/windows/OverdueGridView.h"

#include "ui/grid/RudoDura.h"

namespace cases {

void ApplyOverdueGridSetup(RudoDura& grid, const OverdueGridSetup& setup)
{
    grid.setRedraw(false);
    grid.ClearAll();
    grid.setEditMove(setup.editMove);
    grid.setEditTrigger(setup.editTrigger);
    grid.setMinRowHeight(setup.minRowHeight);
    for (const OverdueGridColumn& c : setup.columns)
        grid.AddColumn(c.caption, c.width, c.alignment, c.dataType, c.format, {}, 4, false, 0, c.visible, c.locked);
    grid.setAllowEdit(setup.allowEdit);
    grid.ColForceFit();
    grid.setScrollBars(setup.scrollBars);
    grid.setThemeStyle(setup.themeStyle);
    grid.ColForceFit();
    grid.setRedraw(true);
}

void ShowOverdueGridRows(RudoDura& grid, const OverdueGrid& rows)
{
    for (const OverdueGridRow& row : rows) {
        OverdueGridRow shown = row;
        shown.cells[OverdueColTick].clear();
        const int index = grid.AddItem(shown.rowText());
        grid.setCellChecked(index, OverdueColTick, row.ticked);
    }
    grid.ColForceFit();
    grid.RowColSet(0, OverdueColTick);
}

void WriteOverdueGridRows(RudoDura& grid, const OverdueGrid& rows)
{
    // The shorter side sets the limit: five rows against a grid of three write rows 0 to 2 and
    // drop the rest, while surplus grid rows keep their contents.
    for (int r = 0; r < rows.size() && r < grid.Rows(); ++r) {
        const OverdueGridRow& row = rows.at(r);
        for (int c = 0; c < row.cells.size() && c < grid.Cols(); ++c) {
            if (c == OverdueColTick)
                continue;
            // Comparing first spares unchanged cells a write.
            if (grid.CellText(r, c) != row.cells.at(c))
                grid.setCellText(r, c, row.cells.at(c));
        }
        if (grid.Cols() > OverdueColTick && grid.CellChecked(r, OverdueColTick) != row.ticked)
            grid.setCellChecked(r, OverdueColTick, row.ticked);
    }
}

OverdueGrid ReadOverdueGridRows(const RudoDura& grid)
{
    OverdueGrid rows;
    const int cols = grid.Cols();
    for (int r = 0; r < grid.Rows(); ++r) {
        OverdueGridRow row;
        // Sized to the grid's columns so that cells can be assigned by index; the tick's entry
        // stays empty.
        row.cells = QStringList(QList<QString>(cols));
        for (int c = 0; c < cols; ++c)
            if (c != OverdueColTick)
                row.cells[c] = grid.CellText(r, c);
        row.ticked = cols > OverdueColTick && grid.CellChecked(r, OverdueColTick);
        rows << row;
    }
    return rows;
}

} // namespace cases
