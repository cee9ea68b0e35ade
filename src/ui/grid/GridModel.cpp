/*
 * Keeps the grid's rows, columns, cells and shared cell formats, and sorts and searches them. Two
 * index tables, rowOrder and columnOrder, lead from a display position to a record in rowStore or
 * columns, so inserting and sorting rearrange indexes while the records stay put. Row arguments
 * are mostly positions, but applyCellFormat takes a record index, and cells are addressed by
 * column index rather than column position. Adding, editing and removing text adjusts columnTotals
 * by differences, and formats are shared between cells through use counts. Rows exist up to
 * lastRow; the arrays may hold spare entries beyond it.
 */
#include "ui/grid/GridModel.h"

#include "ui/grid/GridText.h"

#include <QStringList>
#include <utility>

namespace grid {

namespace {

// The format table holds at most this many entries (its index is 16 bits).
constexpr int kMaxFormats = 32761;

// useCount stays out of the comparison: it tells how many cells share an entry, not how they look.
bool sameFormat(const CellFormat& a, const CellFormat& b)
{
    return a.foreColor == b.foreColor && a.backColor == b.backColor && a.handPointer == b.handPointer
        && a.fontName == b.fontName && a.image == b.image;
}

} // namespace

// Booleans and floating-point numbers go through the grid's own text helpers, because QVariant
// would write a boolean as "true" or "false" in its own way. Invalid and null values give an empty
// text.
QString variantText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return booleanText(value.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    default:
        return value.toString();
    }
}

GridModel::GridModel() = default;

// The second check covers an order entry that names no column, such as the single 0 that
// clearColumns leaves behind.
int GridModel::columnAt(int pos) const
{
    if (!isColPos(pos))
        return -1;
    const int c = columnOrder.at(pos);
    return isColIndex(c) ? c : -1;
}

GridColumn* GridModel::columnAtPos(int pos)
{
    const int c = columnAt(pos);
    return c < 0 ? nullptr : &columns[c];
}

const GridColumn* GridModel::columnAtPos(int pos) const
{
    const int c = columnAt(pos);
    return c < 0 ? nullptr : &columns.at(c);
}

// The pointer reaches into rowStore, so it must not be kept across addRow, removeRow or clearRows,
// which resize, shift or replace that storage.
GridRow* GridModel::row(int pos)
{
    if (!isRowPos(pos))
        return nullptr;
    return &rowStore[rowOrder.at(pos)];
}

const GridRow* GridModel::row(int pos) const
{
    if (!isRowPos(pos))
        return nullptr;
    return &rowStore.at(rowOrder.at(pos));
}

// The column is checked against the row's own cells and not against cols(), since addColumn
// extends columns first and the rows afterwards.
GridCell* GridModel::cell(int pos, int col)
{
    GridRow* r = row(pos);
    if (!r || col < 0 || col >= r->cells.size())
        return nullptr;
    return &r->cells[col];
}

const GridCell* GridModel::cell(int pos, int col) const
{
    const GridRow* r = row(pos);
    if (!r || col < 0 || col >= r->cells.size())
        return nullptr;
    return &r->cells.at(col);
}

// A null answer means the cell has no format of its own (index -1); the getters below then fall
// back to the grid's colours and font, no image and no hand pointer.
const CellFormat* GridModel::formatOf(const GridCell& c) const
{
    if (c.formatIndex < 0 || c.formatIndex >= formats.size())
        return nullptr;
    return &formats.at(c.formatIndex);
}

OleColor GridModel::cellBackColor(const GridCell& c) const
{
    const CellFormat* f = formatOf(c);
    return f ? f->backColor : p.BackColor;
}

OleColor GridModel::cellForeColor(const GridCell& c) const
{
    const CellFormat* f = formatOf(c);
    return f ? f->foreColor : p.ForeColor;
}

QString GridModel::cellFontName(const GridCell& c) const
{
    const CellFormat* f = formatOf(c);
    return f ? f->fontName : fontName;
}

bool GridModel::cellHandPointer(const GridCell& c) const
{
    const CellFormat* f = formatOf(c);
    return f && f->handPointer;
}

int GridModel::cellImage(const GridCell& c) const
{
    const CellFormat* f = formatOf(c);
    return f ? f->image : 0;
}

// The new column always gets the next index n, so the column indexes of existing cells stay valid;
// nc.index only picks its place in columnOrder. Index 1 in the order 0, 1, 2 gives 0, 3, 1, 2. An
// index of 0 or less, or of n and more, puts the column at the end. The answer is the display
// position, not the index.
int GridModel::addColumn(const NewColumn& nc, int widthPixels)
{
    const int n = cols();
    columns.append(GridColumn());
    totalsSettings.append(TotalsColumn());
    columnOrder.resize(n + 1);
    columnTotals.resize(n + 1);
    // clearColumns leaves columnTotals as it is, so this slot may still hold an old sum that
    // resize would keep.
    columnTotals[n] = 0;

    int result;
    if (nc.index > 0 && nc.index < n) {
        for (int pos = n; pos > nc.index; --pos)
            columnOrder[pos] = columnOrder[pos - 1];
        columnOrder[nc.index] = n;
        result = nc.index;
    } else {
        columnOrder[n] = n;
        result = n;
    }

    GridColumn& col = columns[n];
    col.caption = nc.caption;
    col.width = nc.width + 1.0f; // the width asked for plus one, as every grid has always stored it
    col.widthPixels = widthPixels;
    col.alignment = nc.alignment;
    col.imageAlignment = nc.imageAlignment;
    col.sortType = 0;
    col.dataType = qint16(nc.dataType);
    col.format = nc.format;
    if (!nc.inputFilter.isEmpty())
        col.inputFilter = nc.inputFilter;
    else if (nc.dataType == TypeNumber)
        col.inputFilter = QStringLiteral("1234567890.-,");
    else if (nc.dataType == TypeDate)
        col.inputFilter = QStringLiteral("1234567890./-");
    col.cellFlags = nc.wordWrap ? CellFlagWordWrap : 0;
    col.visible = nc.visible;
    col.locked = nc.locked;

    if (hasRows()) {
        // This loop runs over records, the one below over positions; both reach the same rows, as
        // rowOrder holds each record index up to lastRow once.
        for (int rec = 0; rec <= lastRow; ++rec) {
            GridCell c;
            c.alignment = qint16(nc.alignment);
            rowStore[rec].cells.resize(n + 1);
            rowStore[rec].cells[n] = c;
        }
        // The new cells take the grid's colours and font, as FormatCells gives
        // them: one attribute over all rows at a time.
        const int modes[] = {FormatBackColor, FormatForeColor, FormatFontName};
        for (const int mode : modes) {
            for (int pos = 0; pos <= lastRow; ++pos) {
                QVariant v;
                if (mode == FormatBackColor)
                    v = qint64(p.BackColor);
                else if (mode == FormatForeColor)
                    v = qint64(p.ForeColor);
                else
                    v = fontName;
                applyCellFormat(rowOrder.at(pos), n, mode, v);
            }
        }
    }
    return result;
}

// The row is stored as record lastRow + 1 and vRow only chooses its position; a negative or too
// large vRow appends it. item holds the cell texts separated by tabs: surplus texts are dropped
// and cells without one stay empty. The answer is the display position.
int GridModel::addRow(const QString& item, int vRow, bool checked, bool markNew, bool locked, bool visible,
    int rowData, int height)
{
    const int c = cols() - 1;
    const int r = lastRow + 1;
    lastRow = r;
    if (r > storeUpperBound()) {
        // Growing ahead spares a resize per row: with CacheIncrement 10 and r = 5, both arrays get
        // 16 entries, enough for the ten rows that follow.
        const int upper = r + std::max(0, p.CacheIncrement);
        rowStore.resize(upper + 1);
        rowOrder.resize(upper + 1);
    }

    int result;
    if (vRow >= 0 && vRow < r) {
        // Runs from the end downwards so that each entry is copied before it is overwritten.
        for (int pos = r; pos > vRow; --pos)
            rowOrder[pos] = rowOrder[pos - 1];
        rowOrder[vRow] = r;
        result = vRow;
    } else {
        rowOrder[r] = r;
        result = r;
    }

    GridRow fresh;
    fresh.height = height;
    fresh.cells.resize(c + 1);
    rowStore[r] = fresh;

    const QStringList items = item.isEmpty() ? QStringList() : item.split(QLatin1Char('\t'));
    for (int j = 0; j <= c; ++j) {
        GridCell& cellRef = rowStore[r].cells[j];
        cellRef.alignment = qint16(columns.at(j).alignment);
        // With -1, applyCellFormat starts from the grid's defaults and has no earlier entry whose
        // use count it must lower.
        cellRef.formatIndex = -1;
        cellRef.flags = columns.at(j).cellFlags;
        applyCellFormat(r, j, FormatBackColor, qint64(p.BackColor));
        applyCellFormat(r, j, FormatForeColor, qint64(p.ForeColor));
        applyCellFormat(r, j, FormatFontName, fontName);
        if (j < items.size()) {
            GridCell& cc = rowStore[r].cells[j];
            cc.text = items.at(j);
            const double v = rVal(cc.text);
            if (columns.at(j).dataType == TypeBoolean)
                setFlag(cc.flags, CellFlagChecked, v != 0);
            // The number read from the text is added whatever the column's type, and removeRow
            // subtracts it in the same way.
            columnTotals[j] += v;
        }
    }
    GridRow& rr = rowStore[r];
    rr.rowData = rowData;
    setFlag(rr.flags, RowFlagChecked, checked);
    setFlag(rr.flags, RowFlagLocked, locked);
    setFlag(rr.flags, RowFlagNew, markNew);
    rr.visible = visible;
    return result;
}

// Each array keeps one entry, so it is lastRow = -1 and not an array size that marks the grid as
// empty. The format table can start afresh here because the cells that pointed into it go as well.
void GridModel::clearRows()
{
    rowStore = QVector<GridRow>(1);
    rowOrder = QVector<int>(1, 0);
    formats = QVector<CellFormat>(1);
    columnTotals = QVector<double>(std::max<qsizetype>(1, columnOrder.size()), 0.0);
    lastRow = -1;
    currentRow = -1;
    currentColPosition = -1;
    sortColumn = -1;
    sortColumn2 = -1;
    cellsChanged = false;
}

void GridModel::clearColumns()
{
    columns.clear();
    totalsSettings.clear();
    formats = QVector<CellFormat>(1);
    columnOrder = QVector<int>(1, 0);
}

// Changes one attribute of a cell without touching other cells that share its format: the current
// format is copied, the attribute changed in the copy, and the cell pointed at an entry equal to
// the copy. An unknown mode leaves the copy as it was. record indexes rowStore directly, so
// callers holding a position must go through rowOrder first.
void GridModel::applyCellFormat(int record, int col, int mode, const QVariant& value)
{
    if (!hasRows() || record < 0 || record >= rowStore.size())
        return;
    GridRow& r = rowStore[record];
    if (col < 0 || col >= r.cells.size())
        return;
    GridCell& c = r.cells[col];
    const int old = (c.formatIndex >= 0 && c.formatIndex < formats.size()) ? c.formatIndex : -1;

    CellFormat w;
    if (old < 0) {
        w.backColor = p.BackColor;
        w.foreColor = p.ForeColor;
        w.fontName = fontName;
    } else {
        w = formats.at(old);
    }
    switch (mode) {
    // The mask keeps the low 32 bits, so a colour handed over as a negative number keeps its bit
    // pattern: -2147483633 becomes 0x8000000F.
    case FormatBackColor: w.backColor = OleColor(value.toLongLong() & 0xFFFFFFFF); break;
    case FormatForeColor: w.foreColor = OleColor(value.toLongLong() & 0xFFFFFFFF); break;
    case FormatImage: w.image = qint16(value.toInt()); break;
    case FormatFontName: w.fontName = value.toString(); break;
    case FormatHandPointer: w.handPointer = value.toBool(); break;
    default: break;
    }

    int taken = -1;
    int freeEntry = -1;
    // The scan ends at the first entry that is equal or unused, whichever comes first. An equal
    // entry behind an unused one is not reached, so two indexes may stand for the same look;
    // compare formats by content, not by index.
    for (int i = 0; i < formats.size(); ++i) {
        const CellFormat& f = formats.at(i);
        if (sameFormat(f, w)) {
            taken = i;
            break;
        }
        if (f.useCount == 0) {
            freeEntry = i;
            break;
        }
    }
    if (taken < 0) {
        if (freeEntry < 0) {
            // Starting from the one entry that clearRows leaves, the table grows 1, 11, 21 and so
            // on up to 32761, which still fits the qint16 index of a cell.
            if (formats.size() + 10 > kMaxFormats)
                return; // the table is full: the cell keeps its format
            freeEntry = int(formats.size());
            formats.resize(formats.size() + 10);
        }
        CellFormat& f = formats[freeEntry];
        // Copied field by field because w may carry the use count of the old entry, which must not
        // land in the new one.
        f.backColor = w.backColor;
        f.foreColor = w.foreColor;
        f.fontName = w.fontName;
        f.handPointer = w.handPointer;
        f.image = w.image;
        taken = freeEntry;
    }
    // Counts move only when the cell changes entries. An old entry that drops to zero becomes free
    // for the next scan to reuse.
    if (taken != old) {
        formats[taken].useCount += 1;
        if (old >= 0)
            formats[old].useCount -= 1;
    }
    c.formatIndex = qint16(taken);
}

// A negative row means the current row, or row 0 without one, and a row past the end becomes the
// last: with lastRow 9, 25 turns into 9. The caller's variable is changed, so it learns which row
// was meant. Fails only when there are no rows.
bool GridModel::fixRow(int& r) const
{
    if (!hasRows())
        return false;
    if (r < 0)
        r = currentRow >= 0 ? currentRow : 0;
    if (r > lastRow)
        r = lastRow;
    return true;
}

// Columns are treated more strictly than rows: a negative one becomes the current column,
// translated from position to index, but one that is too large makes the call fail instead of
// being clamped.
bool GridModel::fixRef(int& r, int& c) const
{
    if (!fixRow(r))
        return false;
    if (c < 0) {
        const int cur = columnAt(currentColPosition);
        c = cur >= 0 ? cur : 0;
    }
    return isColIndex(c);
}

// on decides the cell's own flag only; the row's flag and cellsChanged are set either way.
void GridModel::markCellChanged(int r, int c, bool on)
{
    GridCell* cc = cell(r, c);
    if (!cc)
        return;
    setFlag(cc->flags, CellFlagChanged, on);
    cellsChanged = true;
    setFlag(row(r)->flags, RowFlagChanged, true);
}

bool GridModel::setCellText(int& r, int& c, const QString& text)
{
    if (!fixRef(r, c))
        return false;
    GridCell* cc = cell(r, c);
    if (!cc)
        return false;
    if (columns.at(c).dataType == TypeBoolean)
        setFlag(cc->flags, CellFlagChecked, rVal(text) != 0);
    // Must run before the text is replaced, as the old number is still needed: going from "5" to
    // "8" adds 3.
    columnTotals[c] += rVal(text) - rVal(cc->text);
    cc->text = text;
    markCellChanged(r, c, true);
    return true;
}

// Works like setCellText, but the value is reduced to a number first and the cell stores
// numberText of it, not the text that was passed in.
bool GridModel::setCellValue(int& r, int& c, const QVariant& value)
{
    if (!fixRef(r, c))
        return false;
    GridCell* cc = cell(r, c);
    if (!cc)
        return false;
    const double n = rVal(variantText(value));
    if (columns.at(c).dataType == TypeBoolean)
        setFlag(cc->flags, CellFlagChecked, n != 0);
    columnTotals[c] += n - rVal(cc->text);
    cc->text = numberText(n);
    markCellChanged(r, c, true);
    return true;
}

bool GridModel::setCellChecked(int& r, int& c, bool value)
{
    if (!fixRef(r, c))
        return false;
    GridCell* cc = cell(r, c);
    if (!cc)
        return false;
    setFlag(cc->flags, CellFlagChecked, value);
    // Only in a Boolean column does the text follow the check mark; elsewhere the flag changes
    // alone.
    if (columns.at(c).dataType == TypeBoolean)
        cc->text = booleanText(value);
    markCellChanged(r, c, true);
    return true;
}

// A Boolean column gives false for an empty cell and an invalid QVariant for text that cannot be
// read as a boolean. Other columns, text columns included, give the number read from the text.
QVariant GridModel::cellValue(int r, int c) const
{
    if (!fixRef(r, c))
        return QVariant();
    const GridCell* cc = cell(r, c);
    if (!cc)
        return QVariant();
    if (columns.at(c).dataType == TypeBoolean) {
        if (cc->text.isEmpty())
            return false;
        const auto b = readBoolean(cc->text);
        return b ? QVariant(*b) : QVariant();
    }
    return rVal(cc->text);
}

// Removes the row at a position and closes the gap in both the store and the order table.
// currentRow is not changed here; the returned Removal tells the caller what happened so that it
// can follow up. A vRow of -1 means the current row, and a position that does not exist leaves
// out.removed unset.
GridModel::Removal GridModel::removeRow(int vRow)
{
    Removal out;
    if (!hasRows())
        return out;
    if (vRow == -1)
        vRow = currentRow;
    if (!isRowPos(vRow))
        return out;
    out.removed = true;
    out.position = vRow;
    const int s = rowOrder.at(vRow);
    // gone is a reference to slot s, so everything needed from the row has to be read before the
    // shift below puts the next record there.
    GridRow& gone = rowStore[s];
    out.wasSelected = testFlag(gone.flags, RowFlagSelected);
    for (int c = 0; c < gone.cells.size(); ++c) {
        const GridCell& cc = gone.cells.at(c);
        if (cc.formatIndex >= 0 && cc.formatIndex < formats.size())
            formats[cc.formatIndex].useCount -= 1;
        if (c < columnTotals.size())
            columnTotals[c] -= rVal(cc.text);
    }
    for (int i = s; i < lastRow; ++i)
        rowStore[i] = std::move(rowStore[i + 1]);
    rowStore[lastRow] = GridRow();
    for (int pos = vRow; pos < lastRow; ++pos)
        rowOrder[pos] = rowOrder[pos + 1];
    // Records above s have moved down by one, so their indexes must follow. Removing position 1
    // from the order 2, 0, 1 takes out record 0 and leaves 2, 1, which becomes 1, 0.
    for (int pos = 0; pos < lastRow; ++pos) {
        if (rowOrder[pos] > s)
            rowOrder[pos] -= 1;
    }
    lastRow -= 1;
    // lastRow is already the new one: removing position 4 of five rows compares 4 with 3 and gives
    // true.
    out.wasLast = vRow > lastRow;

    if (lastRow < 0) {
        out.emptied = true;
        return out;
    }
    // Spare entries are given up only when they exceed CacheIncrement, so alternating adds and
    // removals do not resize each time. With an increment of 10 and an upper bound of 15, lastRow
    // 5 keeps the space and lastRow 4 trims it.
    if (lastRow + std::max(0, p.CacheIncrement) < storeUpperBound()) {
        rowStore.resize(lastRow + 1);
        rowOrder.resize(lastRow + 1);
    }
    if (out.wasSelected) {
        if (p.MultiSelect != 0) {
            out.selectionEvent = true;
        } else {
            // One selected row at a time: the selection passes to the row that
            // took the removed one's place.
            GridRow* next = row(std::min(vRow, lastRow));
            if (next)
                setFlag(next->flags, RowFlagSelected, true);
        }
    }
    return out;
}

// Counts over records, as the order does not matter, and stops at lastRow because the store may
// hold spare rows behind it.
int GridModel::checkedCount() const
{
    int n = 0;
    for (int rec = 0; rec <= lastRow; ++rec) {
        if (testFlag(rowStore.at(rec).flags, RowFlagChecked))
            ++n;
    }
    return n;
}

int GridModel::selectedCount() const
{
    int n = 0;
    for (int rec = 0; rec <= lastRow; ++rec) {
        if (testFlag(rowStore.at(rec).flags, RowFlagSelected))
            ++n;
    }
    return n;
}

// Handles the range in either direction and writes the resolved ends back for a -1. The answer is
// true only if some row really changed, so selecting rows that are already selected reports
// nothing.
bool GridModel::setRowsSelected(bool select, int& from, int& to)
{
    if (from == -1)
        from = 0;
    if (to == -1)
        to = lastRow;
    bool changed = false;
    const int step = from <= to ? 1 : -1;
    for (int pos = from;; pos += step) {
        if (GridRow* r = row(pos)) {
            if (testFlag(r->flags, RowFlagSelected) != select) {
                setFlag(r->flags, RowFlagSelected, select);
                changed = true;
            }
        }
        // Tested after the row is handled, so that to itself is included and from == to still
        // covers one row.
        if (pos == to)
            break;
    }
    return changed;
}

// Without rows, or while rowMoveBlocked is set, every row counts as locked. Otherwise fixRow makes
// r an existing row, so a negative r asks about the current one.
bool GridModel::rowLocked(int r) const
{
    if (!hasRows() || rowMoveBlocked)
        return true;
    fixRow(r);
    return testFlag(row(r)->flags, RowFlagLocked);
}

// -1 counts as locked, but any other index without a column counts as unlocked.
bool GridModel::colLocked(int c) const
{
    if (c == -1 || colMoveBlocked)
        return true;
    if (!isColIndex(c))
        return false;
    return columns.at(c).locked;
}

// The reverse of columnAt, by search. An unknown column also gives 0, so the answer alone does not
// prove that the column exists.
int GridModel::columnPosition(int c) const
{
    for (int pos = 0; pos < columnOrder.size() && pos < cols(); ++pos) {
        if (columnOrder.at(pos) == c)
            return pos;
    }
    return 0;
}

// RowFlagLocked in flags lets locked rows through as well; hidden rows are refused whatever the
// flags.
bool GridModel::selectableRow(int r, int flags) const
{
    const GridRow* rr = row(r);
    if (!rr || !rr->visible)
        return false;
    return (flags & RowFlagLocked) != 0 || !testFlag(rr->flags, RowFlagLocked);
}

// Tries rows at distances of step below the current one and answers lastRow when none will do,
// even if that row is hidden or locked. With step 10, current row 3 and lastRow 20, it tries 13,
// passes the end at 23 and answers 20.
int GridModel::findNextRow(int step, int flags) const
{
    int c = currentRow;
    if (c < lastRow)
        c += step;
    if (selectableRow(c, flags))
        return c;
    while (c <= lastRow) {
        c += step;
        if (c <= lastRow && selectableRow(c, flags))
            return c;
    }
    return lastRow;
}

int GridModel::findPreviousRow(int step, int flags) const
{
    int c = currentRow;
    if (c > 0) {
        c -= step;
        // A first step past the top is cut to row 0, so a page up from row 3 still tests row 0.
        if (c < 0)
            c = 0;
    } else {
        c = 0;
    }
    if (selectableRow(c, flags))
        return c;
    while (c >= 0) {
        c -= step;
        if (c >= 0 && selectableRow(c, flags))
            return c;
    }
    return 0;
}

int GridModel::stepToSelectableRow(bool up) const
{
    int r = up ? findPreviousRow(1, 0) : findNextRow(1, 0);
    // The searches above may fall back to an end row that is locked, so locks are checked again
    // here. While rowMoveBlocked is set each row counts as locked and the loop runs out at 0 or
    // lastRow.
    while (rowLocked(r)) {
        if (up) {
            if (--r < 0)
                return 0;
        } else {
            if (++r > lastRow)
                return lastRow;
        }
    }
    return r;
}

bool GridModel::eligibleColumn(int pos) const
{
    const GridColumn* c = columnAtPos(pos);
    return c && c->visible && !c->locked;
}

// Searches display positions once round, starting after the current one and wrapping to 0. With
// positions 0 to 3, current 2 and position 3 hidden, it tries 3 and then 0. If no column is
// eligible the starting position is the answer, so callers cannot take it as proof of an eligible
// column.
int GridModel::findNextColumn(bool fromStart)
{
    const int n = cols() - 1;
    if (n < 0)
        return -1;
    const int s = (fromStart || currentColPosition >= n) ? 0 : currentColPosition + 1;
    int i = s;
    int answer = s;
    do {
        if (eligibleColumn(i)) {
            answer = i;
            break;
        }
        i = i >= n ? 0 : i + 1;
    } while (i != s);
    lastFoundColumn = answer;
    return answer;
}

int GridModel::findPreviousColumn(bool fromEnd)
{
    const int n = cols() - 1;
    if (n < 0)
        return -1;
    // From position 0, or with no current column, the search starts at the last column; otherwise
    // it mirrors findNextColumn.
    const int s = (fromEnd || currentColPosition < 1) ? n : currentColPosition - 1;
    int i = s;
    int answer = s;
    do {
        if (eligibleColumn(i)) {
            answer = i;
            break;
        }
        i = i <= 0 ? n : i - 1;
    } while (i != s);
    lastFoundColumn = answer;
    return answer;
}

// Sort types are 0 for record order, 1 for descending and 2 for ascending. Only rowOrder is
// rearranged, so the position of the current row may change; the new one is reported in
// currentPosition and currentRow itself is left alone.
GridModel::SortResult GridModel::sort(
    int vCol1, int vCol1SortType, int vCol2, int vCol2SortType, const CustomCompare& custom)
{
    SortResult out;
    if (!hasRows())
        return out;
    int sc = sortColumn;
    int sc2 = sortColumn2;
    if (vCol1 != -1)
        sc = vCol1;
    if (vCol2 != -1)
        sc2 = vCol2;
    // A second column given alone becomes the primary one, and a second column equal to the first
    // is dropped, as it could not separate any rows.
    if (sc == -1 && sc2 != -1) {
        sc = sc2;
        sc2 = -1;
    } else if (sc == sc2) {
        sc2 = -1;
    }
    // Without a column given, the stored values are display positions.
    if (vCol1 == -1)
        sc = columnAt(sc);
    if (vCol2 == -1 && sc2 != -1)
        sc2 = columnAt(sc2);
    if (!isColIndex(sc) || (sc2 != -1 && !isColIndex(sc2)))
        return out; // a column that does not exist: nothing sorted
    sortColumn = sc;
    sortColumn2 = sc2;

    GridColumn& primary = columns[sc];
    // Without a type given, repeated sorts cycle from unsorted (0) to ascending (2), descending
    // (1) and back to unsorted.
    if (vCol1SortType == -1)
        primary.sortType = primary.sortType == 0 ? 2 : (primary.sortType == 1 ? 0 : 1);
    else
        primary.sortType = vCol1SortType;
    const int type = primary.sortType;
    if (sortColumn2 != -1)
        columns[sortColumn2].sortType = vCol2SortType == -1 ? type : vCol2SortType;

    // Remembers the record and not the position, since the record index is what survives the
    // reordering.
    const int remembered = currentRow >= 0 && currentRow <= lastRow ? rowOrder.at(currentRow) : 0;
    if (type != 0) {
        sortRange(0, lastRow, sortColumn, type, custom);
        // Has to follow the primary sort, which brings equal values next to each other.
        secondarySortRuns(custom);
    } else {
        for (int pos = 0; pos <= lastRow; ++pos)
            rowOrder[pos] = pos;
        sortColumn = -1;
        sortColumn2 = -1;
    }
    out.ran = true;
    for (int pos = 0; pos <= lastRow; ++pos) {
        if (rowOrder.at(pos) == remembered) {
            out.currentPosition = pos;
            break;
        }
    }
    return out;
}

// Tells whether the row at i belongs ahead of the pivot row. Unreadable dates come first in
// ascending order and last in descending order, and ascending booleans put checked cells first,
// judged by the flag and not the text. A custom column without a callback leaves its rows equal.
bool GridModel::before(int i, int pivot, int col, int sortType, const CustomCompare& custom)
{
    GridCell& ci = rowStore[rowOrder.at(i)].cells[col];
    GridCell& cp = rowStore[rowOrder.at(pivot)].cells[col];
    const bool descending = sortType == 1;
    switch (columns.at(col).dataType) {
    case TypeNumber: {
        const double a = rVal(ci.text);
        const double b = rVal(cp.text);
        return descending ? a > b : a < b;
    }
    case TypeDate: {
        const auto a = readDate(ci.text);
        const auto b = readDate(cp.text);
        if (descending)
            return a && (!b || *a > *b);
        return !a || (b && *a < *b);
    }
    case TypeBoolean: {
        const bool a = testFlag(ci.flags, CellFlagChecked);
        const bool b = testFlag(cp.flags, CellFlagChecked);
        return descending ? (!a && b) : (a && !b);
    }
    case TypeCustom:
        return custom ? custom(!descending, col, ci.text, cp.text) : false;
    default: {
        const int cmp = QString::compare(ci.text, cp.text, Qt::CaseInsensitive);
        return descending ? cmp > 0 : cmp < 0;
    }
    }
}

// A quicksort with its own stack in place of recursion, so call depth does not grow with the rows.
// It is not stable: equal rows may change places, and which ones do depends on the choice of the
// middle element.
void GridModel::sortRange(int first, int last, int col, int sortType, const CustomCompare& custom)
{
    QVector<std::pair<int, int>> stack;
    stack.append({first, last});
    while (!stack.isEmpty()) {
        const auto [lo, hi] = stack.takeLast();
        if (lo >= hi)
            continue;
        const int m = roundEven((lo + hi) / 2.0);
        // The pivot waits at lo while f marks the last entry that belongs ahead of it. Values 8,
        // 5, 3 become 5, 8, 3 here, then 5, 3, 8 in the loop, and the final swap gives 3, 5, 8.
        std::swap(rowOrder[lo], rowOrder[m]);
        int f = lo;
        for (int i = lo + 1; i <= hi; ++i) {
            if (before(i, lo, col, sortType, custom)) {
                ++f;
                std::swap(rowOrder[f], rowOrder[i]);
            }
        }
        std::swap(rowOrder[lo], rowOrder[f]);
        // The lower part first, then the upper, as a recursion would.
        stack.append({f + 1, hi});
        stack.append({lo, f - 1});
    }
}

// Sorts by the second column inside each run of rows with the same primary text. For primary texts
// a, a, b, c, c, positions 0 to 1 and 3 to 4 are sorted and the single b is skipped. Runs are
// split by exact text, upper and lower case included.
void GridModel::secondarySortRuns(const CustomCompare& custom)
{
    if (sortColumn2 == -1)
        return;
    const int type2 = columns.at(sortColumn2).sortType;
    auto close = [&](int start, int end) {
        if (end > start)
            sortRange(start, end, sortColumn2, type2, custom);
    };
    QString prev;
    int runStart = 0;
    for (int pos = 0; pos <= lastRow; ++pos) {
        const QString t = cell(pos, sortColumn)->text;
        if (pos >= 1 && t != prev) {
            // The finished run ends before pos, so reordering it does not disturb the row being
            // read.
            close(runStart, pos - 1);
            runStart = pos;
        }
        prev = t;
    }
    // No change of text follows the last run, so it is closed here.
    close(runStart, lastRow);
}

// Callers fold the case beforehand, so comparisons here are exact. Mode 4 is mode 1 limited to the
// same first character: for "md", "melon" matches but "nut" does not. Unlisted modes match
// nothing.
bool GridModel::matches(const QString& c, const QString& t, int mode)
{
    switch (mode) {
    case 0: return c == t;
    case 1: return QString::compare(c, t, Qt::CaseSensitive) >= 0;
    case 2: return c.contains(t);
    case 4: return !c.isEmpty() && QString::compare(c, t, Qt::CaseSensitive) >= 0 && !t.isEmpty() && c.at(0) == t.at(0);
    case 5: return c.size() >= t.size() && c.startsWith(t);
    case 6: return c.size() >= t.size() && c.endsWith(t);
    default: return false;
    }
}

// Answers the first matching position from startingRow on, or -1. A startingRow outside the rows
// restarts at 0, and col -1 means the SearchColumn property. The search does not wrap back to the
// rows before the start.
int GridModel::findItem(const QString& text, int col, int mode, bool matchCase, int startingRow) const
{
    if (!hasRows() || text.isEmpty())
        return -1;
    if (startingRow < 0 || startingRow > lastRow)
        startingRow = 0;
    if (col == -1)
        col = p.SearchColumn;
    if (!isColIndex(col))
        return -1;
    const QString t = matchCase ? text : text.toUpper();
    for (int pos = startingRow; pos <= lastRow; ++pos) {
        const QString& raw = cell(pos, col)->text;
        if (matches(matchCase ? raw : raw.toUpper(), t, mode))
            return pos;
    }
    return -1;
}

// Collects the positions findItem would pass over, but with stricter arguments: a bad startingRow
// or a col of -1 gives an empty list instead of a default, while an empty text is allowed.
QVector<int> GridModel::nonMatchingRows(
    const QString& text, int col, int mode, bool matchCase, int startingRow) const
{
    QVector<int> out;
    if (!hasRows() || startingRow < 0 || startingRow > lastRow || !isColIndex(col))
        return out;
    const QString t = matchCase ? text : text.toUpper();
    for (int pos = startingRow; pos <= lastRow; ++pos) {
        const QString& raw = cell(pos, col)->text;
        if (!matches(matchCase ? raw : raw.toUpper(), t, mode))
            out.append(pos);
    }
    return out;
}

// An end of -1 means the last row or column, and other ends are cut to the grid. Answers false
// when no cell was reached, for instance when a range starts after its end.
bool GridModel::formatCellsAlignment(int rowFrom, int rowTo, int colFrom, int colTo, int alignment)
{
    if (!hasRows())
        return false;
    if (rowTo == -1)
        rowTo = lastRow;
    if (colTo == -1)
        colTo = cols() - 1;
    // Cells store the alignment in 16 bits, so a larger value is refused before the cast could
    // change it.
    if (alignment < -32768 || alignment > 32767)
        return false;
    bool any = false;
    for (int r = std::max(0, rowFrom); r <= std::min(rowTo, lastRow); ++r) {
        for (int c = std::max(0, colFrom); c <= std::min(colTo, cols() - 1); ++c) {
            if (GridCell* cc = cell(r, c)) {
                cc->alignment = qint16(alignment);
                any = true;
            }
        }
    }
    return any;
}

} // namespace grid
