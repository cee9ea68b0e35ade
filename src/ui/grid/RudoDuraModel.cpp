// The grid's face over its model: adding and removing columns and rows, the
// properties of cells, columns and rows (with the images given by number or
// key), the current cell and the selection.

#include "ui/grid/RudoDura.h"

#include "ui/grid/GridColor.h"
#include "ui/grid/GridInput.h"
#include "ui/grid/GridText.h"

#include <algorithm>

using namespace grid;

namespace {

// Decides whether an image argument is an index or a key. Text counts as a number when readNumber
// yields a value, so "12" is taken as index 12 and is not looked up as a key. A bool is numeric
// too, so true gives index 1. An invalid variant falls to the default branch and is handled as a
// key.
bool isNumericVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    case QMetaType::QString:
        return readNumber(v.toString()).has_value();
    default:
        return false;
    }
}

// An image index from a number: 0 when it does not fit 16 bits.
int imageIndexFrom(double v)
{
    // The limits are tested on the double, before rounding, so a huge value never reaches the
    // conversion to int. 40000 gives 0, and so does 32767.4, which is already above the upper
    // limit.
    if (v < -32768 || v > 32767)
        return 0;
    return roundEven(v);
}

} // namespace

// ---------------------------------------------------------------------------
// Columns and rows

int RudoDura::AddColumn(const QString& Caption, float Width, int Alignment, int DataType, const QString& Format,
    const QString& InputFilter, int ImageAlignment, bool WordWrap, int Index, bool bVisible, bool bLocked)
{
    // The arguments are gathered into a NewColumn, so the model receives one description together
    // with the pixel width worked out below. The value returned is the one addColumn hands back.
    NewColumn s;
    s.caption = Caption;
    s.width = Width;
    s.alignment = Alignment;
    s.dataType = DataType;
    s.format = Format;
    s.inputFilter = InputFilter;
    s.imageAlignment = ImageAlignment;
    s.wordWrap = WordWrap;
    s.index = Index;
    s.visible = bVisible;
    s.locked = bLocked;
    // The layout takes over the widget's current size first, so the width conversion that follows
    // does not work on a layout with an outdated size.
    syncGeometry();
    // The stored width stays as given and just the pixel figure is taken from one unit more: for
    // Width 100, s.width is 100 while px is converted from 101.
    const int px = L.widthPixelsFor(Width + 1.0f);
    int pos;
    if (m.hasRows()) {
        // The guard lives inside this branch, so it is gone by the time RefreshOrDefer tests
        // m_paintEnabled. Widening its scope to the whole method would change what that test sees.
        PaintSuspend suspend(this);
        pos = m.addColumn(s, px);
    } else {
        pos = m.addColumn(s, px);
    }
    RefreshOrDefer();
    return pos;
}

int RudoDura::AddRow(const QString& vstrItem, int vRow, bool vbRowChecked, bool vbMarkAsNew, bool vbRowLocked,
    bool vbRowVisible, int vRowData)
{
    // A grid without columns first gets one, as wide as the visible area and unlocked, so that the
    // new row has a column to put its text in. This nested AddColumn does its own RefreshOrDefer
    // before the row exists.
    if (m.cols() == 0)
        AddColumn(QString(), float(VisibleWidth()), 4, 0, QString(), QString(), 4, false, 0, true, false);
    const int pos = m.addRow(
        vstrItem, vRow, vbRowChecked, vbMarkAsNew, vbRowLocked, vbRowVisible, vRowData, L.defaultRowHeight);
    // Fitting comes before the refresh because the refresh recalculates the metrics and scroll
    // bars from the row heights. RowCountChanged is emitted last, when the row is in place with
    // its final height.
    fitRow(pos);
    RefreshOrDefer();
    emit RowCountChanged();
    return pos;
}

int RudoDura::AddItem(const QString& vstrItem, int vRow, bool vbRowChecked, bool vbMarkAsNew, bool vbRowLocked,
    bool vbRowVisible, int vRowData)
{
    return AddRow(vstrItem, vRow, vbRowChecked, vbMarkAsNew, vbRowLocked, vbRowVisible, vRowData);
}

// Switches painting off as well as emptying the rows: both flags end up false, and the explicit
// PaintGrid(true) shows the empty grid in spite of them. Later changes are deferred until
// setRedraw(true), or until RemoveRow puts the flags back. The suspend depth is left as it was.
void RudoDura::Clear()
{
    m.clearRows();
    m_input->reset();
    m_redrawValue = false;
    m_paintEnabled = false;
    PaintGrid(true);
}

void RudoDura::ClearAll()
{
    // Columns go first because Clear ends with the PaintGrid call, which then works on the state
    // left by both steps.
    m.clearColumns();
    Clear();
}

void RudoDura::DeleteSelected()
{
    // With MultiSelect at 0 the job goes to RemoveItem with -1, and neither the loop nor the
    // RowColSet below is reached.
    if (m.p.MultiSelect == 0) {
        RemoveItem(-1);
        return;
    }
    {
        PaintSuspend suspend(this);
        int pos = 0;
        // The position advances just when a row stays, because after a removal the next row moves
        // into the same place. With rows 0 to 3 and rows 1 and 2 selected, position 1 is removed
        // twice, then the old row 3 stands at 1 and is kept. lastRow is read again on each pass
        // since it shrinks.
        while (pos <= m.lastRow) {
            if (RowSelected(pos))
                RemoveRow(pos);
            else
                ++pos;
        }
        // Row 0 becomes the current row while the guard still holds painting back; -1 means that
        // no column is given. The repaint follows once the guard is gone.
        RowColSet(0, -1);
    }
    repaintNow();
}

int RudoDura::CheckedCount() const
{
    return m.checkedCount();
}

int RudoDura::Cols() const
{
    return m.cols();
}

int RudoDura::Rows() const
{
    return m.rows();
}

void RudoDura::RemoveRow(int vRow)
{
    // Saved before anything else, because Clear, called below when the grid runs empty, sets
    // m_redrawValue to false.
    const bool redraw = m_redrawValue;
    const GridModel::Removal out = m.removeRow(vRow);
    if (!out.removed)
        return;
    if (out.emptied) {
        // The last row went: the grid is emptied as Clear does, but the
        // painting the window had switched on stays on.
        Clear();
        m_redrawValue = redraw;
        // Clear does not touch the suspend depth, so a removal inside a suspended block, such as
        // the loop in DeleteSelected, keeps painting off here and RefreshOrDefer merely marks the
        // work as pending.
        m_paintEnabled = redraw && m_suspendDepth == 0;
        RefreshOrDefer();
        emit RowCountChanged();
        return;
    }
    if (out.selectionEvent)
        emit SelectionChanged();
    // With the last row gone, the current cell steps up one row, from 7 to 6 for instance. The
    // position is stored (bSet) but nothing is scrolled, since the refresh below follows anyway.
    if (out.wasLast)
        MoveCurrentCell(m.currentRow - 1, m.currentColPosition, false, true);
    // The flag is derived again from its two sources, because the signal and the move above come
    // before RefreshOrDefer, which relies on it.
    m_paintEnabled = m_redrawValue && m_suspendDepth == 0;
    RefreshOrDefer();
    emit RowCountChanged();
}

// Row heights follow the contents just while AllowWordWrap is on; otherwise the height stays as it
// is. The text, value and check setters come through here, as does setRowHeight with -1.
void RudoDura::fitRow(int r)
{
    if (m.p.AllowWordWrap)
        L.autoFitRowHeight(r);
}

// ---------------------------------------------------------------------------
// Cells

int RudoDura::CellAlignment(int vRow, int vCol) const
{
    // A cell that cannot be found reads as 0, which the caller cannot tell from a stored alignment
    // of 0. The other cell getters fall back to a neutral value in the same way.
    const GridCell* c = m.cell(vRow, vCol);
    return c ? c->alignment : 0;
}

void RudoDura::setCellAlignment(int vRow, int vCol, int value)
{
    // The range test keeps the cast to qint16 from wrapping: 40000 would otherwise be stored as
    // -25536.
    if (!m.fixRef(vRow, vCol) || value < -32768 || value > 32767)
        return;
    if (GridCell* c = m.cell(vRow, vCol)) {
        c->alignment = qint16(value);
        repaintNow();
    }
}

OleColor RudoDura::CellBackColor(int vRow, int vCol) const
{
    const GridCell* c = m.cell(vRow, vCol);
    return c ? m.cellBackColor(*c) : 0;
}

void RudoDura::setCellBackColor(int vRow, int vCol, OleColor value)
{
    if (!m.fixRef(vRow, vCol))
        return;
    // A row is addressed by its position, while applyCellFormat takes the entry that rowOrder
    // holds at that position. fixRef has to succeed first, because at() requires a valid index.
    // The font name, text colour, hand pointer and image setters follow the same route.
    m.applyCellFormat(m.rowOrder.at(vRow), vCol, FormatBackColor, qint64(value));
    repaintNow();
}

bool RudoDura::CellChanged(int vRow, int vCol) const
{
    const GridCell* c = m.cell(vRow, vCol);
    return c && testFlag(c->flags, CellFlagChanged);
}

bool RudoDura::CellChecked(int vRow, int vCol) const
{
    if (!m.fixRef(vRow, vCol))
        return false;
    const GridCell* c = m.cell(vRow, vCol);
    return c && testFlag(c->flags, CellFlagChecked);
}

void RudoDura::setCellChecked(int vRow, int vCol, bool value)
{
    if (!m.setCellChecked(vRow, vCol, value))
        return;
    // The model has accepted the reference at this point, so the column can be looked up directly.
    // Just a TypeBoolean column shows the check as its cell content, so other types need no new
    // row height.
    if (m.columns.at(vCol).dataType == TypeBoolean)
        fitRow(vRow);
    repaintNow();
}

bool RudoDura::CellFontBold(int vRow, int vCol) const
{
    const GridCell* c = m.cell(vRow, vCol);
    return c && testFlag(c->flags, CellFlagBold);
}

void RudoDura::setCellFontBold(int vRow, int vCol, bool value)
{
    if (!m.fixRef(vRow, vCol))
        return;
    // Bold, italic, underline and word wrap are bits in the cell's own flags and are set on the
    // cell directly, whereas colours, font names and images go through applyCellFormat.
    if (GridCell* c = m.cell(vRow, vCol)) {
        setFlag(c->flags, CellFlagBold, value);
        repaintNow();
    }
}

bool RudoDura::CellFontItalic(int vRow, int vCol) const
{
    const GridCell* c = m.cell(vRow, vCol);
    return c && testFlag(c->flags, CellFlagItalic);
}

void RudoDura::setCellFontItalic(int vRow, int vCol, bool value)
{
    if (!m.fixRef(vRow, vCol))
        return;
    if (GridCell* c = m.cell(vRow, vCol)) {
        setFlag(c->flags, CellFlagItalic, value);
        repaintNow();
    }
}

QString RudoDura::CellFontName(int vRow, int vCol) const
{
    const GridCell* c = m.cell(vRow, vCol);
    return c ? m.cellFontName(*c) : QString();
}

void RudoDura::setCellFontName(int vRow, int vCol, const QString& value)
{
    if (!m.fixRef(vRow, vCol))
        return;
    m.applyCellFormat(m.rowOrder.at(vRow), vCol, FormatFontName, value);
    repaintNow();
}

bool RudoDura::CellFontUnderline(int vRow, int vCol) const
{
    const GridCell* c = m.cell(vRow, vCol);
    return c && testFlag(c->flags, CellFlagUnderline);
}

void RudoDura::setCellFontUnderline(int vRow, int vCol, bool value)
{
    if (!m.fixRef(vRow, vCol))
        return;
    if (GridCell* c = m.cell(vRow, vCol)) {
        setFlag(c->flags, CellFlagUnderline, value);
        repaintNow();
    }
}

OleColor RudoDura::CellForeColor(int vRow, int vCol) const
{
    const GridCell* c = m.cell(vRow, vCol);
    return c ? m.cellForeColor(*c) : 0;
}

void RudoDura::setCellForeColor(int vRow, int vCol, OleColor value)
{
    if (!m.fixRef(vRow, vCol))
        return;
    m.applyCellFormat(m.rowOrder.at(vRow), vCol, FormatForeColor, qint64(value));
    repaintNow();
}

bool RudoDura::CellHandPointer(int vRow, int vCol) const
{
    const GridCell* c = m.cell(vRow, vCol);
    return c && m.cellHandPointer(*c);
}

void RudoDura::setCellHandPointer(int vRow, int vCol, bool value)
{
    if (!m.fixRef(vRow, vCol))
        return;
    m.applyCellFormat(m.rowOrder.at(vRow), vCol, FormatHandPointer, value);
    repaintNow();
}

// The images: an image list index given as a number, or the key of an image
// in the bound image list.

void RudoDura::setExpandRowImage(const QVariant& v)
{
    // A number is used as the index, other values are looked up as a key, and without an image
    // list a key gives 0. drawRows shows this image in wrapped cells whose text is taller than one
    // line.
    if (isNumericVariant(v))
        m.p.ExpandRowImage = imageIndexFrom(v.toDouble());
    else
        m.p.ExpandRowImage = m_imageList ? m_imageList->indexOfKey(v.toString()) : 0;
    repaintNow();
}

QVariant RudoDura::CellImage(int vRow, int vCol) const
{
    const GridCell* c = m.cell(vRow, vCol);
    // The cast reads the stored image number as a signed 16-bit value, so 65535 comes back as -1.
    // A missing cell gives an invalid variant, which keeps it apart from index 0. An image set by
    // key is returned as its number.
    return c ? QVariant(int(qint16(m.cellImage(*c)))) : QVariant();
}

void RudoDura::setCellImage(int vRow, int vCol, const QVariant& value)
{
    if (!m.fixRef(vRow, vCol))
        return;
    // Zero stands for no image when the cell is painted, and it remains in place when a key is
    // given while no image list is bound.
    int index = 0;
    if (isNumericVariant(value))
        index = imageIndexFrom(value.toDouble());
    else if (m_imageList)
        index = m_imageList->indexOfKey(value.toString());
    m.applyCellFormat(m.rowOrder.at(vRow), vCol, FormatImage, index);
    repaintNow();
}

void RudoDura::CellPicture(const QPixmap& vNewValue, int vRow, int vCol)
{
    if (!m.fixRef(vRow, vCol))
        return;
    // The pixmap is stored without a repaint and appears when the grid is next painted. While it
    // is set, drawRows draws it in place of the cell's image.
    if (GridCell* c = m.cell(vRow, vCol))
        c->picture = vNewValue;
}

QPixmap RudoDura::CellPictureGet(int vRow, int vCol) const
{
    if (!m.fixRef(vRow, vCol))
        return QPixmap();
    const GridCell* c = m.cell(vRow, vCol);
    return c ? c->picture : QPixmap();
}

int RudoDura::CellProgressValue(int vRow, int vCol) const
{
    // The type is tested first because flags has two meanings: a percentage in a TypeProgress
    // column, single bits in the others. Reading it elsewhere would return bold or checked bits as
    // a number.
    if (!m.isColIndex(vCol) || m.columns.at(vCol).dataType != TypeProgress)
        return 0;
    const GridCell* c = m.cell(vRow, vCol);
    return c ? qint16(c->flags) : 0;
}

void RudoDura::setCellProgressValue(int vRow, int vCol, int value)
{
    if (!m.fixRef(vRow, vCol) || m.columns.at(vCol).dataType != TypeProgress)
        return;
    if (GridCell* c = m.cell(vRow, vCol)) {
        // The percentage takes up the whole flags word, so a progress cell has no room for style
        // bits. Clamping keeps it drawable: 150 is stored as 100 and -5 as 0.
        c->flags = quint16(std::clamp(value, 0, 100));
        repaintNow();
    }
}

QString RudoDura::CellTag(int vRow, int vCol) const
{
    if (!m.fixRef(vRow, vCol))
        return QString();
    const GridCell* c = m.cell(vRow, vCol);
    return c ? c->tag : QString();
}

void RudoDura::setCellTag(int vRow, int vCol, const QString& value)
{
    if (!m.fixRef(vRow, vCol))
        return;
    // Tags are not drawn, so storing one needs no repaint.
    if (GridCell* c = m.cell(vRow, vCol))
        c->tag = value;
}

QString RudoDura::CellText(int vRow, int vCol) const
{
    if (!m.fixRef(vRow, vCol))
        return QString();
    const GridCell* c = m.cell(vRow, vCol);
    return c ? c->text : QString();
}

void RudoDura::setCellText(int vRow, int vCol, const QString& value)
{
    // When the model turns the change down, neither the height nor the picture is touched. After
    // an accepted change the row is fitted before the repaint, since longer text may need more
    // lines.
    if (!m.setCellText(vRow, vCol, value))
        return;
    fitRow(vRow);
    repaintNow();
}

QVariant RudoDura::CellValue(int vRow, int vCol) const
{
    return m.cellValue(vRow, vCol);
}

void RudoDura::setCellValue(int vRow, int vCol, const QVariant& value)
{
    if (!m.setCellValue(vRow, vCol, value))
        return;
    fitRow(vRow);
    repaintNow();
}

bool RudoDura::CellWordWrap(int vRow, int vCol) const
{
    const GridCell* c = m.cell(vRow, vCol);
    return c && testFlag(c->flags, CellFlagWordWrap);
}

void RudoDura::setCellWordWrap(int vRow, int vCol, bool value)
{
    if (!m.fixRef(vRow, vCol))
        return;
    if (GridCell* c = m.cell(vRow, vCol)) {
        setFlag(c->flags, CellFlagWordWrap, value);
        repaintNow();
    }
}

void RudoDura::FormatCells(
    int RowFrom, int RowTo, int ColFrom, int ColTo, int Mode, const QString& vNewValue, int vNewAlign)
{
    // Applies one format to a block of cells by calling the single-cell setter for each. Those
    // setters check their own cell references and repaint for themselves, so a large block asks
    // for many repaints. An end of -1 means the last row or column.
    if (!m.hasRows() || m.cols() == 0)
        return;
    if (RowTo == -1)
        RowTo = m.lastRow;
    if (ColTo == -1)
        ColTo = m.cols() - 1;
    // The text is turned into a number once for the whole block. Colours and images use the number
    // itself, and the style switches test it against zero, so "1" and "-1" both set bold and "0"
    // clears it.
    const double n = grid::rVal(vNewValue);
    for (int r = RowFrom; r <= RowTo; ++r) {
        for (int c = ColFrom; c <= ColTo; ++c) {
            switch (Mode) {
            case FormatBackColor: setCellBackColor(r, c, colorFromNumber(n)); break;
            case FormatForeColor: setCellForeColor(r, c, colorFromNumber(n)); break;
            // The value arrives as a double, so setCellImage takes its numeric branch; an image
            // key cannot be given through this method.
            case FormatImage: setCellImage(r, c, n); break;
            case FormatFontName:
                // A blank name leaves the cells' fonts as they are, rather than storing an empty
                // face.
                if (!vNewValue.trimmed().isEmpty())
                    setCellFontName(r, c, vNewValue);
                break;
            case FormatBold: setCellFontBold(r, c, n != 0); break;
            case FormatItalic: setCellFontItalic(r, c, n != 0); break;
            case FormatUnderline: setCellFontUnderline(r, c, n != 0); break;
            case FormatHandPointer: setCellHandPointer(r, c, n != 0); break;
            case FormatAlignment: setCellAlignment(r, c, vNewAlign); break;
            default: break;
            }
        }
    }
}

void RudoDura::FormatCellsAlignment(int RowFrom, int RowTo, int ColFrom, int ColTo, int vAlignment)
{
    // The model handles the whole block in one call and a single repaint follows if it reports
    // success, unlike FormatCells, which goes cell by cell.
    if (m.formatCellsAlignment(RowFrom, RowTo, ColFrom, ColTo, vAlignment))
        repaintNow();
}

// ---------------------------------------------------------------------------
// Column properties

int RudoDura::Col() const
{
    // Three results have to be kept apart: 0 for a grid without columns, -1 for no current column,
    // otherwise the column's index. The current cell is kept as a display position, which differs
    // from the index once columns have been rearranged, hence the conversion.
    if (m.cols() == 0)
        return 0;
    if (m.currentColPosition < 0)
        return -1;
    return m.columnAt(m.currentColPosition);
}

void RudoDura::setCol(int value)
{
    RowColSet(-1, value);
    repaintNow();
}

int RudoDura::ColAlignment(int vCol) const
{
    return m.isColIndex(vCol) ? m.columns.at(vCol).alignment : 0;
}

void RudoDura::setColAlignment(int vCol, int value)
{
    if (!m.isColIndex(vCol))
        return;
    m.columns[vCol].alignment = value;
    repaintNow();
}

QString RudoDura::ColFormat(int vCol) const
{
    return m.isColIndex(vCol) ? m.columns.at(vCol).format : QString();
}

void RudoDura::setColFormat(int vCol, const QString& value)
{
    if (!m.isColIndex(vCol))
        return;
    // The cell texts are not rewritten. drawRows applies the format each time it draws, so a new
    // format takes effect with the repaint.
    m.columns[vCol].format = value;
    repaintNow();
}

QString RudoDura::ColHeading(int vCol) const
{
    return m.isColIndex(vCol) ? m.columns.at(vCol).caption : QString();
}

void RudoDura::setColHeading(int vCol, const QString& value)
{
    if (!m.isColIndex(vCol))
        return;
    m.columns[vCol].caption = value;
    repaintNow();
}

int RudoDura::ColImageAlignment(int vCol) const
{
    return m.isColIndex(vCol) ? m.columns.at(vCol).imageAlignment : 0;
}

void RudoDura::setColImageAlignment(int vCol, int value)
{
    if (!m.isColIndex(vCol))
        return;
    m.columns[vCol].imageAlignment = value;
    repaintNow();
}

QString RudoDura::ColInputFilter(int vCol) const
{
    return m.isColIndex(vCol) ? m.columns.at(vCol).inputFilter : QString();
}

void RudoDura::setColInputFilter(int vCol, const QString& value)
{
    if (m.isColIndex(vCol))
        m.columns[vCol].inputFilter = value;
}

bool RudoDura::ColLocked(int vCol) const
{
    return m.colLocked(vCol);
}

void RudoDura::setColLocked(int vCol, bool value)
{
    if (!m.isColIndex(vCol))
        return;
    m.columns[vCol].locked = value;
    repaintNow();
}

QString RudoDura::ColTag(int vCol) const
{
    return m.isColIndex(vCol) ? m.columns.at(vCol).tag : QString();
}

void RudoDura::setColTag(int vCol, const QString& value)
{
    if (m.isColIndex(vCol))
        m.columns[vCol].tag = value;
}

int RudoDura::ColType(int vCol) const
{
    return m.isColIndex(vCol) ? m.columns.at(vCol).dataType : 0;
}

void RudoDura::setColType(int vCol, int value)
{
    if (!m.isColIndex(vCol) || value < -32768 || value > 32767)
        return;
    // Changes how the column is read, not what its cells hold: the flags stay as they were, and a
    // TypeProgress column takes them as a percentage where other types take them as bits.
    m.columns[vCol].dataType = qint16(value);
}

bool RudoDura::ColVisible(int vCol) const
{
    return m.isColIndex(vCol) && m.columns.at(vCol).visible;
}

void RudoDura::setColVisible(int vCol, bool value)
{
    if (!m.isColIndex(vCol))
        return;
    m.columns[vCol].visible = value;
    repaintNow();
}

float RudoDura::ColWidth(int vCol) const
{
    return m.isColIndex(vCol) ? m.columns.at(vCol).width : 0.0f;
}

void RudoDura::setColWidth(int vCol, float value)
{
    if (m.isColIndex(vCol)) {
        m.columns[vCol].width = value;
        // Both widths must change together. Painting uses widthPixels, while ColForceFit adds up
        // and scales width.
        m.columns[vCol].widthPixels = L.widthPixelsFor(value);
    }
    repaintNow();
}

bool RudoDura::ColWordWrap(int vCol) const
{
    return m.isColIndex(vCol) && testFlag(m.columns.at(vCol).cellFlags, CellFlagWordWrap);
}

void RudoDura::setColWordWrap(int vCol, bool value)
{
    // This flag belongs to the column. Cells already present keep their own CellFlagWordWrap bit,
    // and that is the one drawRows tests.
    if (m.isColIndex(vCol))
        setFlag(m.columns[vCol].cellFlags, CellFlagWordWrap, value);
}

void RudoDura::ColForceFit()
{
    {
        // Scales the widths so that the visible columns fill the visible width. With visible
        // widths 100 and 300 and 800 available, S is 400 and f is 2, giving 200 and 600. Hidden
        // columns do not count in S but are scaled by the same factor, so they keep their
        // proportion when shown again.
        PaintSuspend suspend(this);
        int S = 0;
        for (const GridColumn& c : m.columns) {
            if (c.visible)
                S = roundEven(S + double(c.width));
        }
        // A row number band without a width yet gets 19 pixels before VisibleWidth is asked for,
        // so the band can be taken into account.
        if (m.p.ShowRowNumbers && L.rowNumberWidth == 0)
            L.rowNumberWidth = 19;
        // Skips the division when no column is visible or the visible widths add up to zero.
        if (S != 0) {
            const double W = VisibleWidth();
            const double f = W / S;
            for (int c = 0; c < m.cols(); ++c)
                setColWidth(c, float(double(m.columns.at(c).width) * f));
        }
        // Left pending so that, with redraw off, the next setRedraw(true) recalculates the layout.
        // With redraw on, Refresh below does it at once.
        m_layoutPending = true;
    }
    if (m_redrawValue)
        Refresh();
}

void RudoDura::ColWidthAutoSize(int vCol)
{
    // A column for which no width can be measured keeps its present one. The scroll bars are
    // updated once at the end, after the last column has been handled.
    auto measure = [this](int c) {
        if (const auto w = L.measureColumnWidth(c))
            setColWidth(c, *w);
    };
    if (vCol == -1) {
        for (int c = 0; c < m.cols(); ++c)
            measure(c);
    } else {
        measure(vCol);
    }
    UpdateScrollBars();
}

// ---------------------------------------------------------------------------
// Rows, current cell and selection

void RudoDura::RowColSet(int lNewRow, int lNewCol)
{
    // Makes a row, and optionally a column, current and selects the row. colArg remains -1 when no
    // column was asked for. The column comes as an index and is turned into a display position,
    // since MoveCurrentCell and the scroll bar work with positions. A hidden or unknown column
    // ends the call before anything has changed.
    int colArg = -1;
    if (lNewCol != -1) {
        if (!m.isColIndex(lNewCol) || !m.columns.at(lNewCol).visible)
            return;
        const int p = std::min(m.columnPosition(lNewCol), m.cols() - 1);
        m.currentColPosition = p;
        L.setScrollValue(Horizontal, p);
        colArg = p;
    }
    if (!m.fixRow(lNewRow))
        return;
    GridRow* row = m.row(lNewRow);
    if (!row || !row->visible)
        return;
    bool selChanged = false;
    // The old selection is cleared before the new row is marked; the other way round, the clearing
    // would take the new mark away too. Staying on the same row leaves the selection alone.
    if (lNewRow != m.currentRow) {
        int from = -1;
        int to = -1;
        selChanged = m.setRowsSelected(false, from, to);
    }
    MoveCurrentCell(lNewRow, colArg, false, true);
    // Looked up again because MoveCurrentCell may have emitted RowColChanged, and a directly
    // connected slot can alter the rows, which would leave the earlier pointer dangling.
    row = m.row(lNewRow);
    if (row && !testFlag(row->flags, RowFlagSelected)) {
        setFlag(row->flags, RowFlagSelected, true);
        emit SelectionChanged();
        selChanged = true;
    }
    const bool moved = MoveCurrentCell(lNewRow, colArg, true, false);
    if (moved || selChanged) {
        m.currentRow = lNewRow;
        // Jumps straight to a row outside the visible range, where MoveCurrentCell scrolls by a
        // single row.
        if (lNewRow < L.rowFirstVisible || lNewRow > L.rowLastVisible)
            L.setScrollValue(Vertical, lNewRow);
        repaintNow();
    }
}

bool RudoDura::MoveCurrentCell(int r, int p, bool bScroll, bool bSet)
{
    // Both arguments are display positions. False means that nothing was done, because the row is
    // locked or the cell is already current. bSet stores the new position and announces it;
    // bScroll brings the cell into view.
    if (m.rowLocked(r))
        return false;
    if (p == m.currentColPosition && r == m.currentRow)
        return false;
    if (p != -1) {
        const GridColumn* c = m.columnAtPos(p);
        // A hidden or locked column does not stop the whole move: the column falls back to the
        // current one and colMoveBlocked records the refusal, while the row may still change. A
        // hidden row is treated in the same manner below.
        if (!c || !c->visible || c->locked) {
            p = m.currentColPosition;
            m.colMoveBlocked = true;
        }
    }
    if (r != -1) {
        const GridRow* row = m.row(r);
        if (!row || !row->visible) {
            r = m.currentRow;
            m.rowMoveBlocked = true;
        }
    }
    if (bSet) {
        m.currentColPosition = p;
        m.currentRow = r;
        emit RowColChanged();
    }
    if (bScroll) {
        syncGeometry();
        auto widthAt = [this](int pos) {
            const GridColumn* c = m.columnAtPos(pos);
            return c ? c->widthPixels : 0;
        };
        GridLayout::Extent e = L.columnExtent(p);
        // A cell that starts under the row number band is reached by scrolling left, otherwise the
        // grid scrolls right until the cell's right edge fits. With a width of 500 and a 100 pixel
        // cell at 450, 550 is too far, so it moves one step; at 330 the edge is 430 and it stops.
        // The counter bounds both loops even if the extent does not change.
        if (e.left - L.rowNumberWidth < 0) {
            for (int i = L.scrollValue(Horizontal); i >= L.scrollMin(Horizontal); --i) {
                if (e.left - L.rowNumberWidth > 0)
                    break;
                L.setScrollValue(Horizontal, L.scrollValue(Horizontal) - 1);
                e = L.columnExtent(p);
            }
        } else {
            for (int i = L.scrollValue(Horizontal); i <= L.scrollMax(Horizontal); ++i) {
                if (L.scaleWidth() > e.left + widthAt(p))
                    break;
                L.setScrollValue(Horizontal, L.scrollValue(Horizontal) + 1);
                e = L.columnExtent(p);
            }
        }
        if (L.scrollValue(Horizontal) == L.scrollMin(Horizontal))
            UpdateScrollBars();
        // Vertical scrolling moves one row per call, which suits stepping with the keyboard. With
        // v 10 and 5 rows per page, rows 10 to 14 are in view: row 15 scrolls to 11 and row 9
        // scrolls to 9.
        const int v = L.scrollValue(Vertical);
        if (r < v)
            L.setScrollValue(Vertical, v - 1);
        else if (r > v + L.rowsPerPage() - 1)
            L.setScrollValue(Vertical, v + 1);
        emit Scroll();
    }
    return true;
}

bool RudoDura::RowAdded(int vRow) const
{
    const GridRow* r = m.row(vRow);
    return r && testFlag(r->flags, RowFlagNew);
}

bool RudoDura::RowChanged(int vRow) const
{
    const GridRow* r = m.row(vRow);
    return r && testFlag(r->flags, RowFlagChanged);
}

void RudoDura::setRowBackColor(int vRow, OleColor value)
{
    if (!m.fixRow(vRow))
        return;
    // No colour is kept for the row itself; it is written into the cells one by one, hidden
    // columns included.
    for (int c = 0; c < m.cols(); ++c)
        setCellBackColor(vRow, c, value);
    repaintNow();
}

void RudoDura::setRowForeColor(int vRow, OleColor value)
{
    if (!m.fixRow(vRow))
        return;
    for (int c = 0; c < m.cols(); ++c)
        setCellForeColor(vRow, c, value);
    repaintNow();
}

void RudoDura::setRowFontBold(int vRow, bool value)
{
    if (!m.fixRow(vRow))
        return;
    for (int c = 0; c < m.cols(); ++c)
        setCellFontBold(vRow, c, value);
    repaintNow();
}

bool RudoDura::RowChecked(int vRow) const
{
    if (!m.fixRow(vRow))
        return false;
    // A successful fixRow is what allows the pointer from m.row to be used without a null test.
    // The other row accessors that follow rest on the same order.
    return testFlag(m.row(vRow)->flags, RowFlagChecked);
}

void RudoDura::setRowChecked(int vRow, bool value)
{
    if (!m.fixRow(vRow))
        return;
    setFlag(m.row(vRow)->flags, RowFlagChecked, value);
    repaintNow();
}

int RudoDura::RowData(int vRow) const
{
    if (!m.fixRow(vRow))
        return 0;
    return m.row(vRow)->rowData;
}

void RudoDura::setRowData(int vRow, int value)
{
    if (m.fixRow(vRow))
        m.row(vRow)->rowData = value;
}

bool RudoDura::RowGroupHeader(int vRow) const
{
    if (!m.fixRow(vRow))
        return false;
    return m.row(vRow)->groupHeader;
}

void RudoDura::setRowGroupHeader(int vRow, bool value)
{
    if (m.fixRow(vRow))
        m.row(vRow)->groupHeader = value;
}

float RudoDura::RowHeight(int vRow) const
{
    if (!m.fixRow(vRow))
        return 0;
    return float(m.row(vRow)->height);
}

void RudoDura::setRowHeight(int vRow, float value)
{
    if (!m.fixRow(vRow))
        return;
    // Exactly -1 asks for a height fitted to the contents, which fitRow provides just when
    // AllowWordWrap is on. Other values are rounded to whole pixels. The scroll bars follow
    // because the number of rows in view may have changed.
    if (value == -1.0f)
        fitRow(vRow);
    else
        m.row(vRow)->height = roundEven(value);
    UpdateScrollBars();
    repaintNow();
}

QVariant RudoDura::RowImage(int vRow) const
{
    if (!m.fixRow(vRow))
        return QVariant();
    const int image = m.row(vRow)->image;
    // The sign tells how the image was given: a positive number was set as an index, a negative
    // one came from a key. A stored -3 therefore returns the key of image 3, and a stored 3
    // returns the number 3.
    if (image < 0)
        return m_imageList ? QVariant(m_imageList->keyOf(-image)) : QVariant(QString());
    return image;
}

void RudoDura::setRowImage(int vRow, const QVariant& value)
{
    if (!m.fixRow(vRow))
        return;
    GridRow* row = m.row(vRow);
    if (isNumericVariant(value)) {
        row->image = roundEven(value.toDouble());
    } else {
        const int index = m_imageList ? m_imageList->indexOfKey(value.toString()) : 0;
        if (index == 0) {
            row->image = 0;
            return;
        }
        // Stored negative so that RowImage can give the key back; the painter takes the absolute
        // value.
        row->image = -index;
    }
    repaintNow();
}

bool RudoDura::RowLocked(int vRow) const
{
    return m.rowLocked(vRow);
}

void RudoDura::setRowLocked(int vRow, bool value)
{
    if (!m.fixRow(vRow))
        return;
    setFlag(m.row(vRow)->flags, RowFlagLocked, value);
    repaintNow();
}

bool RudoDura::RowSelected(int vRow) const
{
    if (!m.fixRow(vRow))
        return false;
    return testFlag(m.row(vRow)->flags, RowFlagSelected);
}

void RudoDura::setRowSelected(int vRow, bool value)
{
    if (!m.fixRow(vRow))
        return;
    // Changes the mark alone: the current row stays where it is and SelectionChanged is not
    // emitted, in contrast to RowColSet.
    setFlag(m.row(vRow)->flags, RowFlagSelected, value);
    repaintNow();
}

QString RudoDura::RowTag(int vRow) const
{
    if (!m.fixRow(vRow))
        return QString();
    return m.row(vRow)->tag;
}

void RudoDura::setRowTag(int vRow, const QString& value)
{
    if (m.fixRow(vRow))
        m.row(vRow)->tag = value;
}

bool RudoDura::RowVisible(int vRow) const
{
    if (!m.fixRow(vRow))
        return false;
    return m.row(vRow)->visible;
}

void RudoDura::setRowVisible(int vRow, bool value)
{
    if (!m.fixRow(vRow))
        return;
    GridRow* row = m.row(vRow);
    // An unchanged state returns early, which spares the scroll bar update and the repaint.
    if (row->visible == value)
        return;
    row->visible = value;
    UpdateScrollBars();
    repaintNow();
}

void RudoDura::SelectedClearAll()
{
    if (!m.hasRows())
        return;
    int from = -1;
    int to = -1;
    m.setRowsSelected(false, from, to);
}

int RudoDura::SelectedCount() const
{
    return m.selectedCount();
}

