#pragma once
// The contents of the grid control without any display: columns, rows, cells,
// the shared cell formats, the column totals, the two order indexes (display
// position to column index and to row record), the current cell, the
// selection, sorting, finding and filtering.
//
// Index convention of the whole control: a row or column number that names
// nothing makes a write do nothing and a read return the empty value of its
// type (0, "", false, no picture); members that answer a position answer -1.

#include "ui/grid/GridProperties.h"
#include "ui/grid/GridTypes.h"

#include <QVariant>
#include <QVector>
#include <functional>

namespace grid {

// The arguments of AddColumn.
struct NewColumn {
    QString caption;
    float width = 500;
    int alignment = 4;
    int dataType = TypeText;
    QString format;
    QString inputFilter;
    int imageAlignment = 4;
    bool wordWrap = false;
    int index = 0;
    bool visible = true;
    bool locked = false;
};

class GridModel {
public:
    GridModel();

    GridProperties p;
    QString fontName; // face name of the grid font: the font of cells without their own

    // Storage.
    QVector<GridColumn> columns;        // by column index
    QVector<int> columnOrder{0};        // display position -> column index
    QVector<TotalsColumn> totalsSettings;
    QVector<double> columnTotals{0};
    QVector<GridRow> rowStore{GridRow()}; // rows 0..lastRow, reserve records above
    QVector<int> rowOrder{0};           // display position -> row record
    QVector<CellFormat> formats{CellFormat()};
    int lastRow = -1;

    // State.
    int currentRow = -1;          // display position
    int currentColPosition = -1;  // display position
    int sortColumn = -1;
    int sortColumn2 = -1;
    bool cellsChanged = false;
    bool rowMoveBlocked = false;  // RowLocked reports every row locked while set
    bool colMoveBlocked = false;  // ColLocked reports every column locked while set
    int lastFoundColumn = 0;

    // Counts and index tests.
    int cols() const { return int(columns.size()); }
    int rows() const { return lastRow + 1; }
    bool hasRows() const { return lastRow >= 0; }
    bool isRowPos(int r) const { return r >= 0 && r <= lastRow; }
    bool isColIndex(int c) const { return c >= 0 && c < cols(); }
    bool isColPos(int pos) const { return pos >= 0 && pos < cols() && pos < columnOrder.size(); }
    int columnAt(int pos) const; // column index at a display position, -1 when none
    GridColumn* columnAtPos(int pos);
    const GridColumn* columnAtPos(int pos) const;
    GridRow* row(int pos);
    const GridRow* row(int pos) const;
    GridCell* cell(int pos, int col);
    const GridCell* cell(int pos, int col) const;
    int storeUpperBound() const { return int(rowStore.size()) - 1; }

    // The attributes a cell takes from its shared format (or the defaults).
    const CellFormat* formatOf(const GridCell& c) const;
    OleColor cellBackColor(const GridCell& c) const;
    OleColor cellForeColor(const GridCell& c) const;
    QString cellFontName(const GridCell& c) const;
    bool cellHandPointer(const GridCell& c) const;
    int cellImage(const GridCell& c) const;

    // Building and emptying.
    int addColumn(const NewColumn& nc, int widthPixels);
    int addRow(const QString& item, int vRow, bool checked, bool markNew, bool locked, bool visible, int rowData,
        int height);
    void clearRows();
    void clearColumns();
    void applyCellFormat(int record, int col, int mode, const QVariant& value);

    // A row and column reference made absolute: a negative row is the current
    // row (0 when none), a row past the last is the last; a negative column is
    // the current column (0 when none). False when the grid has no rows or
    // the column does not exist.
    bool fixRef(int& r, int& c) const;
    bool fixRow(int& r) const;

    // The data part of the cell writes; each answers false when the reference
    // names no cell. The references come back adjusted.
    bool setCellText(int& r, int& c, const QString& text);
    bool setCellValue(int& r, int& c, const QVariant& value);
    bool setCellChecked(int& r, int& c, bool value);
    QVariant cellValue(int r, int c) const;
    void markCellChanged(int r, int c, bool on);

    // Removes the row at a display position (-1: the current row) from the
    // stores. Answers whether a row was removed and what the caller must
    // still do.
    struct Removal {
        bool removed = false;
        int position = -1;
        bool wasSelected = false;
        bool wasLast = false;
        bool emptied = false;          // no row left: the caller runs Clear
        bool selectionEvent = false;   // SelectionChanged is owed
    };
    Removal removeRow(int vRow);

    int checkedCount() const;
    int selectedCount() const;
    // Sets or clears Selected from..to (-1: first / last row, written back);
    // answers whether any row changed.
    bool setRowsSelected(bool select, int& from, int& to);

    bool rowLocked(int r) const;
    bool colLocked(int c) const;
    int columnPosition(int c) const;

    // Row and column searches of the keys, the wheel and the edit moves.
    int findNextRow(int step, int flags) const;
    int findPreviousRow(int step, int flags) const;
    int stepToSelectableRow(bool up) const;
    int findNextColumn(bool fromStart);
    int findPreviousColumn(bool fromEnd);

    // Sorting. The custom comparison answers whether the row at i goes before
    // the pivot (it may change the two texts, which are the cells' own).
    using CustomCompare = std::function<bool(bool ascending, int col, QString& value1, QString& value2)>;
    struct SortResult {
        bool ran = false;
        int currentPosition = -1; // where the row that was current now stands
    };
    SortResult sort(int vCol1, int vCol1SortType, int vCol2, int vCol2SortType, const CustomCompare& custom);
    void sortRange(int first, int last, int col, int sortType, const CustomCompare& custom);

    // Finding and filtering.
    static bool matches(const QString& cellText, const QString& searchText, int mode);
    int findItem(const QString& text, int col, int mode, bool matchCase, int startingRow) const;
    // The display positions from startingRow on whose cell does not match.
    QVector<int> nonMatchingRows(const QString& text, int col, int mode, bool matchCase, int startingRow) const;

    // FormatCellsAlignment without the repaint: answers whether it did anything.
    bool formatCellsAlignment(int rowFrom, int rowTo, int colFrom, int colTo, int alignment);

private:
    bool before(int i, int pivot, int col, int sortType, const CustomCompare& custom);
    void secondarySortRuns(const CustomCompare& custom);
    bool selectableRow(int r, int flags) const;
    bool eligibleColumn(int pos) const;
};

// The text a variant stands for when it is written into a cell.
QString variantText(const QVariant& value);

} // namespace grid
