/*
 * Turns the grid model, the control size and the scroll state into geometry: header and row
 * heights, column and cell rectangles, hit tests, scroll ranges and fitted sizes. recalcMetrics
 * fills the shared metrics and the default row height that nearly all other methods read, so it
 * has to run before them. A mutating paintPass then settles the scroll start, sets the row number
 * width and stores the left edge of the columns it shows, which cellPartRect uses later. Lengths
 * are pixels, except in visibleWidth, visibleHeight and measureColumnWidth, which give twips.
 */
#include "ui/grid/GridLayout.h"

#include "ui/grid/GridImageList.h"
#include "ui/grid/GridMeasurer.h"

#include <algorithm>
#include <cmath>

namespace grid {

namespace {

const QString kSample = QStringLiteral("ABCDWXYZ");

// Twips in one unit of a scale mode, horizontally (vertical characters are
// taller). Pixels (3) are handled apart.
double twipsPerUnit(int scaleUnits, bool vertical)
{
    switch (scaleUnits) {
    case 2: return 20.0;                     // points
    case 4: return vertical ? 240.0 : 120.0; // characters
    case 5: return 1440.0;                   // inches
    case 6: return 1440.0 / 25.4;            // millimetres
    case 7: return 1440.0 / 2.54;            // centimetres
    default: return 1.0;                     // twips (and the user scale)
    }
}

const FontMetricsMeasurer& defaultMeasurer()
{
    // A function-local static is built on first use and lives until the program ends, so the
    // pointer that each GridLayout takes in its constructor stays valid.
    static const FontMetricsMeasurer m;
    return m;
}

} // namespace

GridLayout::GridLayout(GridModel& model)
    : m(model)
    , measurer(&defaultMeasurer())
{
}

int GridLayout::scaleWidth() const
{
    return std::max(0, controlWidth - borderTotal() - (bars[Vertical].shown ? scrollBarExtent : 0));
}

int GridLayout::scaleHeight() const
{
    return std::max(0, controlHeight - borderTotal() - (bars[Horizontal].shown ? scrollBarExtent : 0));
}

// Twips, unlike scaleWidth, and not held at zero: a control narrower than its borders and row
// numbers gives a negative result. One extra pixel is taken off besides the row number column.
int GridLayout::visibleWidth() const
{
    const double w = (controlWidth - borderTotal() - (bars[Vertical].shown ? scrollBarExtent : 0)) * twipsPerPixelX;
    return roundEven(w - twipsPerPixelX - rowNumberWidth * twipsPerPixelX);
}

int GridLayout::visibleHeight() const
{
    return roundEven(
        (controlHeight - borderTotal() - (bars[Horizontal].shown ? scrollBarExtent : 0)) * twipsPerPixelY);
}

// The quotient is rounded, not cut off, so a partly visible row can count: 215 pixels at a row
// height of 20 is 10.75 and gives 11. The guard prevents a division by zero before recalcMetrics
// has set a row height.
int GridLayout::visibleRowCount() const
{
    if (defaultRowHeight <= 0)
        return 0;
    const int h = scaleHeight() - metrics.headerHeight - (m.p.BorderStyle == 1 ? 4 : 0);
    return roundEven(double(h) / defaultRowHeight);
}

double GridLayout::unitsToPixelsX(double value) const
{
    if (m.p.ScaleUnits == 3)
        return value;
    return value * twipsPerUnit(m.p.ScaleUnits, false) / twipsPerPixelX;
}

// Characters are the one unit that differs by direction: at 15 twips per pixel a character is 8
// pixels across but 16 down.
double GridLayout::unitsToPixelsY(double value) const
{
    if (m.p.ScaleUnits == 3)
        return value;
    return value * twipsPerUnit(m.p.ScaleUnits, true) / twipsPerPixelY;
}

double GridLayout::pixelsToUnitsX(double pixels) const
{
    if (m.p.ScaleUnits == 3)
        return pixels;
    return pixels * twipsPerPixelX / twipsPerUnit(m.p.ScaleUnits, false);
}

int GridLayout::textHeightOf(const QFont& f, const QString& text) const
{
    return measurer->singleLine(f, text).height();
}

int GridLayout::textWidthOf(const QFont& f, const QString& text) const
{
    return measurer->lines(f, text).width();
}

// Bottom of the header area, where the first row starts. The text lines get one further line of
// padding, or a third of a line per text line with small headers: with text height 15, two lines
// and no caption, that is 45 or 25 pixels. It reads captionHeight, so that must be current first.
int GridLayout::rowsTop() const
{
    if (!m.p.ColumnHeaders)
        return metrics.captionHeight;
    const int t = textHeightOf(fontHeader, kSample);
    const int lines = m.p.ColumnHeaderLines;
    if (m.p.ColumnHeaderSmall)
        return roundEven(double(t) * lines / 3.0 + t + metrics.captionHeight);
    return t * lines + t + metrics.captionHeight;
}

void GridLayout::recalcMetrics()
{
    metrics.checkBoxSize = defaultRowHeight > 16 ? 16 : defaultRowHeight - 4;
    metrics.textLeft = m.p.RowCheckBoxes ? metrics.checkBoxSize + 2 : 3;
    metrics.imageLeft = metrics.textLeft;
    if (!imageList) {
        metrics.hasImages = false;
    } else {
        metrics.hasImages = true;
        metrics.imageHeight = imageList->ImageHeight();
        metrics.imageWidth = imageList->ImageWidth();
        // One row with an image is enough to move the text right in all rows, so that the texts
        // stay aligned; the scan stops there to add the width only once.
        for (int rec = 0; rec <= m.lastRow; ++rec) {
            if (m.rowStore.at(rec).image != 0) {
                metrics.textLeft += imageList->ImageWidth() + 2;
                break;
            }
        }
    }
    // The order matters from here: the caption height derives from the text height, and rowsTop
    // reads the caption height.
    metrics.textHeight = textHeightOf(fontHeader, kSample);
    metrics.captionHeight = m.p.Caption.isEmpty() ? 0 : roundEven(metrics.textHeight * 1.5);
    metrics.headerHeight = rowsTop();
    int h = roundEven(unitsToPixelsY(m.p.MinRowHeight));
    if (h < metrics.textHeight)
        h = metrics.textHeight;
    // Text height 15 with an offset of 1 gives 15 + 2 + 2 = 19. autoFitRowHeight undoes this sum
    // to get back the height of one line, so both must change together.
    defaultRowHeight = h + 2 * m.p.MinVerticalOffset + 2;
    metrics.textFlags = m.p.DisplayEllipsis ? DT_WORD_ELLIPSIS : 0;
}

// Top edge of a row when the row at from is drawn first; -1 for from means the current scroll
// position. Rows above the start give -1, hidden rows add no height, and a target past the end
// gives the bottom of the last row.
int GridLayout::rowTop(int target, int from) const
{
    if (from == -1)
        from = scrollValue(Vertical);
    if (target < from)
        return -1;
    int y = metrics.headerHeight;
    for (int pos = std::max(0, from); pos < target && pos <= m.lastRow; ++pos) {
        const GridRow* r = m.row(pos);
        if (r->visible)
            y += r->height;
    }
    return y;
}

GridLayout::Extent GridLayout::columnExtent(int pos) const
{
    Extent e;
    const int v = scrollValue(Horizontal);
    const int f = m.p.FreezeAtCol;
    int x = rowNumberWidth;
    auto widthAt = [this](int p) {
        const GridColumn* c = m.columnAtPos(p);
        return c ? c->widthPixels : 0;
    };
    auto visibleAt = [this](int p) {
        const GridColumn* c = m.columnAtPos(p);
        return c && c->visible;
    };
    if (f < 0) {
        // A column scrolled off to the left gets a one pixel strip at the edge of the row numbers,
        // marked as not in view, so callers still receive a valid extent.
        if (pos < v && v > 0) {
            e.left = rowNumberWidth - 1;
            e.right = rowNumberWidth;
            e.inView = false;
            return e;
        }
        for (int i = v; i < pos; ++i) {
            if (visibleAt(i))
                x += widthAt(i);
        }
    } else {
        if (pos < v && pos > f && v > 0) {
            e.left = rowNumberWidth - 1;
            e.right = rowNumberWidth;
            e.inView = false;
            return e;
        }
        // Frozen columns are drawn first and the scrolled ones follow directly. With FreezeAtCol 0
        // and scroll value 3, column 4 starts after the widths of columns 0 and 3; columns 1 and 2
        // are skipped.
        for (int i = 0; i < pos; ++i) {
            if (i > f && i < v)
                continue;
            if (visibleAt(i))
                x += widthAt(i);
        }
    }
    // The indent moves only the left edge. The right edge works out as rowNumberWidth plus the
    // full column width, so the next column still joins up.
    if (firstColumnIndented(pos)) {
        e.left = rowNumberWidth + metrics.textLeft;
        e.right = e.left + widthAt(pos) - metrics.textLeft;
    } else {
        e.left = x;
        e.right = x + widthAt(pos);
    }
    return e;
}

// Places a picture, check box or image inside a cell. It depends on the column's left value from
// the last storing headerPass, which excludes the row numbers; their width is added at the end. A
// missing row or column gives an empty rectangle.
QRect GridLayout::cellPartRect(int r, int pos, int top, int kind) const
{
    const GridColumn* c = m.columnAtPos(pos);
    const GridRow* row = m.row(r);
    if (!c || !row)
        return QRect();
    int w;
    int h;
    int code;
    switch (kind) {
    case PartPicture:
        w = c->widthPixels;
        h = row->height;
        code = c->alignment;
        break;
    case PartCheckBox:
        w = h = metrics.checkBoxSize;
        code = c->alignment;
        break;
    default:
        w = metrics.imageWidth;
        h = metrics.imageHeight;
        code = c->imageAlignment;
        break;
    }
    const int L = c->left;
    const int W = c->widthPixels;
    const int H = row->height;
    const int xLeft = L + 1;
    const int xCentre = roundEven(L + W / 2.0 - w / 2.0);
    const int xRight = L + W - w - 1;
    const int yTop = top + 2;
    const int yMiddle = roundEven(top + H / 2.0 - h / 2.0);
    const int yBottom = top + H - h - 2;
    int x = 0;
    int y = 0;
    // Codes 0 to 2 align to the top, 4 to 6 to the middle and 8 to 10 to the bottom, each in the
    // order left, centre, right. For a column at 100, 50 wide, a 16 pixel part lands at 101, 117
    // or 133. Other codes leave x and y at 0.
    switch (code) {
    case 0: x = xLeft; y = yTop; break;
    case 1: x = xCentre; y = yTop; break;
    case 2: x = xRight; y = yTop; break;
    case 4: x = xLeft; y = yMiddle; break;
    case 5: x = xCentre; y = yMiddle; break;
    case 6: x = xRight; y = yMiddle; break;
    case 8: x = xLeft; y = yBottom; break;
    case 9: x = xCentre; y = yBottom; break;
    case 10: x = xRight; y = yBottom; break;
    default: break;
    }
    return QRect(x + rowNumberWidth, y, w, h);
}

int GridLayout::columnAtX(double x) const
{
    if (m.cols() == 0)
        return 0;
    const int v = scrollValue(Horizontal);
    int L = 0;
    for (int i = 0; i < m.cols(); ++i) {
        if (i < v && i > m.p.FreezeAtCol)
            continue;
        const GridColumn* c = m.columnAtPos(i);
        if (!c || !c->visible)
            continue;
        // The right edge reaches 4 pixels into the next column, and the earlier column wins the
        // overlap. With no row numbers and widths 50 and 60, x = 54 still gives column 0 and x =
        // 55 gives column 1. Points past the last column give -1.
        if (L < x && x <= L + c->widthPixels + rowNumberWidth + 4)
            return i;
        L += c->widthPixels;
    }
    return -1;
}

// A row owns its bottom edge: with a 20 pixel header and an 18 pixel first row, y from 21 to 38
// hits that row. The header and the space below the last row give -1.
int GridLayout::rowAtY(double y) const
{
    if (!m.hasRows())
        return -1;
    int S = metrics.headerHeight;
    if (S >= 1 && y <= S)
        return -1;
    if (S < 1)
        S = 0;
    for (int r = std::max(0, scrollValue(Vertical)); r <= m.lastRow; ++r) {
        const GridRow* row = m.row(r);
        if (row->visible) {
            S += row->height;
            if (y <= S)
                return r;
        }
    }
    return -1;
}

// Walks the columns in display order and returns the right edge, row numbers included. With store
// set it writes left into the model even though the method is const; columns that are hidden or
// scrolled off keep their old left.
int GridLayout::headerPass(bool store) const
{
    if (m.cols() == 0)
        return 0;
    const int v = scrollValue(Horizontal);
    int x = 0;
    for (int i = 0; i < m.cols(); ++i) {
        const int c = m.columnAt(i);
        if (c < 0)
            continue;
        if ((i >= v || i <= m.p.FreezeAtCol) && m.columns.at(c).visible) {
            if (store)
                m.columns[c].left = x;
            x += m.columns.at(c).widthPixels;
        }
    }
    return rowNumberWidth + x;
}

PaintPass GridLayout::paintPass(bool mutate, int lastKeyCode)
{
    PaintPass pass;
    pass.hStart = scrollValue(Horizontal);
    if (pass.hStart < m.p.FreezeAtCol) {
        // Scrolling starts at the first column after the frozen ones. Without mutate only the
        // result reports this and the bar keeps its value.
        pass.hStart = m.p.FreezeAtCol + 1;
        if (mutate)
            setScrollValue(Horizontal, pass.hStart);
    }
    if (!m.hasRows()) {
        pass.rightEdge = headerPass(mutate);
        pass.bottom = metrics.headerHeight;
        return pass;
    }
    const int rowCount = visibleRowCount();
    pass.firstVisible = scrollValue(Vertical);
    if (pass.firstVisible < 0)
        pass.firstVisible = 0;
    pass.lastCandidate = std::min(pass.firstVisible + rowCount, m.lastRow);

    // After the Down key, rows of different heights may push the current row
    // out of view: move the first visible row down until it fits.
    if (mutate && (m.p.AllowWordWrap || m.p.AllowRowResizing) && m.currentRow > 0 && lastKeyCode == 40
        && defaultRowHeight > 0) {
        int units = pass.firstVisible;
        const int available = roundEven(visibleHeight() / twipsPerPixelY - metrics.headerHeight);
        int used = m.p.TotalsLineShow ? defaultRowHeight : 0;
        for (int pos = pass.firstVisible; pos <= pass.lastCandidate; ++pos) {
            const GridRow* r = m.row(pos);
            if (r->visible) {
                // Heights are counted in default rows. Take first row 0, candidate 10, default
                // height 20, 200 pixels available and current row 10 being 60 high: units reach 13
                // and used 260, so the first row moves to 3.
                units += roundEven(double(r->height) / defaultRowHeight);
                used += r->height;
            }
            if (pos == m.currentRow)
                break;
        }
        if (units > pass.lastCandidate && used > available) {
            // The cap at currentRow keeps the current row from being scrolled off the top.
            pass.firstVisible = std::min(pass.firstVisible + units - pass.lastCandidate, m.currentRow);
            setScrollValue(Vertical, pass.firstVisible);
            pass.lastCandidate = pass.firstVisible + rowCount;
        }
    }
    pass.lastCandidate = std::min(pass.lastCandidate, m.lastRow);

    if (m.p.ShowRowNumbers) {
        // Varying width fits the highest row number that may be in view; otherwise the total row
        // count is used, so the column keeps its width while scrolling. This must precede
        // headerPass, which adds rowNumberWidth to the right edge.
        const int n = m.p.ShowRowNumbersVary ? pass.lastCandidate + 1 : m.rows();
        rowNumberWidth = std::max(19, roundEven(textWidthOf(font, QString::number(n)) + 5.0));
    } else {
        rowNumberWidth = 0;
    }
    pass.rightEdge = headerPass(mutate);

    const int limit = scaleHeight();
    int y = metrics.headerHeight;
    int pos = pass.firstVisible;
    bool broke = false;
    for (; pos <= m.lastRow; ++pos) {
        const GridRow* r = m.row(pos);
        if (!(r->groupHeader || r->visible))
            continue;
        y += r->height;
        // The row that crosses the limit is already in y, so bottom can lie below the client area
        // and lastVisible can be a row that is cut off.
        if (y > limit) {
            broke = true;
            break;
        }
    }
    pass.bottom = y;
    pass.pastLast = !broke;
    // When the loop runs out of rows, pos is one past the end and has to be brought back.
    pass.lastVisible = std::min(pos, m.lastRow);
    pass.request = limit > y || pos >= m.lastRow;
    if (mutate) {
        rowFirstVisible = pass.firstVisible;
        rowLastVisible = pass.lastVisible;
    }
    return pass;
}

int GridLayout::clampValue(int bar, int value) const
{
    const ScrollBarState& b = bars[bar];
    // std::clamp is undefined when the upper bound is below the lower one, which a maximum under
    // min would cause; the inner max rules that out.
    return std::clamp(value, b.min, std::max(b.min, b.maxValue()));
}

int GridLayout::scrollValue(int bar) const
{
    const int v = bars[bar].value;
    // Rows may have been removed since the value was stored, so it is capped on reading. A
    // negative lastRow makes the result negative, which is why rowTop, rowAtY and paintPass raise
    // it to 0.
    if (bar == Vertical)
        return std::min(v, m.lastRow);
    return v;
}

// Ignores hidden bars and horizontal values that fall on frozen columns. setScrollPosition skips
// these tests and only clamps.
void GridLayout::setScrollValue(int bar, int value)
{
    if (!bars[bar].shown)
        return;
    if (bar == Horizontal && value <= m.p.FreezeAtCol)
        return;
    if (value == bars[bar].value)
        return;
    bars[bar].value = clampValue(bar, value);
}

void GridLayout::setScrollPosition(int bar, int value)
{
    bars[bar].value = clampValue(bar, value);
}

void GridLayout::setScrollMin(int bar, int value)
{
    // The old maximum is read before min changes. The upper field holds the maximum plus the page,
    // as in setScrollMax.
    const int upper = scrollMax(bar) + bars[bar].page;
    bars[bar].min = value;
    bars[bar].upper = upper;
    bars[bar].value = clampValue(bar, bars[bar].value);
}

void GridLayout::setScrollMax(int bar, int value)
{
    bars[bar].upper = value + bars[bar].page;
    bars[bar].value = clampValue(bar, bars[bar].value);
}

void GridLayout::setLargeChange(int bar, int page)
{
    // Swaps the page part and keeps the maximum: upper 60 with page 10 becomes 70 with page 20,
    // and upper minus page is 50 both times.
    bars[bar].upper = bars[bar].upper - bars[bar].page + page;
    bars[bar].page = page;
    bars[bar].value = clampValue(bar, bars[bar].value);
}

void GridLayout::updateScrollBars()
{
    if (!m.hasRows()) {
        setShown(Horizontal, false);
        setShown(Vertical, false);
        return;
    }
    if (!barsAttached)
        return;
    const int lastPos = m.cols() - 1;
    int total = 0;
    for (const GridColumn& c : m.columns) {
        if (c.visible)
            total += c.widthPixels;
    }
    bool wantH;
    if (scaleWidth() < total) {
        setScrollMax(Horizontal, lastPos - 1);
        wantH = true;
    } else {
        setScrollMax(Horizontal, lastPos);
        // Even when all columns fit, the bar stays while the grid is scrolled away from the start,
        // so that the user can get back.
        wantH = bars[Horizontal].value > bars[Horizontal].min;
    }

    bool wantV;
    int needed = roundEven(double(textHeightOf(font, kSample)) + metrics.headerHeight);
    for (int pos = 0; pos <= m.lastRow; ++pos) {
        const GridRow* r = m.row(pos);
        if (r->visible)
            needed += r->height;
    }
    if (scaleHeight() >= needed) {
        setScrollMax(Vertical, m.lastRow);
        // This has to come before setShown hides the bar, because setScrollValue does nothing on a
        // hidden bar.
        setScrollValue(Vertical, 0);
        wantV = false;
    } else {
        int h = metrics.headerHeight;
        int k = 0;
        // Counts from the end how many rows fit below the header. With lastRow 99, a 20 pixel
        // header, 20 pixel rows and a height of 210, nine fit and the maximum is 90, or 92 with a
        // totals line. Hidden rows raise k without using height, since scroll values are row
        // positions.
        for (int pos = m.lastRow; pos >= 0; --pos) {
            const GridRow* r = m.row(pos);
            if (r->visible)
                h += r->height;
            if (scaleHeight() < h)
                break;
            ++k;
        }
        setScrollMax(Vertical, m.lastRow - k + (m.p.TotalsLineShow ? 2 : 0));
        wantV = true;
    }
    // 0 allows only the horizontal bar, 1 only the vertical one, 2 both. The bars change after
    // both ranges are computed because scaleWidth and scaleHeight read the shown flags, so
    // changing one earlier would alter the other fit test.
    const int sb = m.p.ScrollBars;
    setShown(Horizontal, wantH && (sb == 0 || sb == 2));
    setShown(Vertical, wantV && (sb == 1 || sb == 2));
}

QFont GridLayout::cellFont(const GridCell& c, bool styled) const
{
    QFont f = font;
    const QString name = m.cellFontName(c);
    if (!name.isEmpty())
        f.setFamily(name);
    if (styled) {
        f.setBold(testFlag(c.flags, CellFlagBold));
        f.setItalic(testFlag(c.flags, CellFlagItalic));
        f.setUnderline(testFlag(c.flags, CellFlagUnderline));
    } else {
        // Unstyled means plain: the attributes are cleared even if the grid font itself is bold,
        // italic or underlined.
        f.setBold(false);
        f.setItalic(false);
        f.setUnderline(false);
    }
    return f;
}

void GridLayout::autoFitRowHeight(int r)
{
    if (!m.p.AllowWordWrap)
        return;
    GridRow* row = m.row(r);
    if (!row)
        return;
    int M = 0;
    for (int i = 0; i < row->cells.size() && i < m.cols(); ++i) {
        const GridCell& c = row->cells.at(i);
        if (c.text.isEmpty())
            continue;
        const int w = m.columns.at(i).widthPixels;
        int bottom;
        if (testFlag(c.flags, CellFlagWordWrap))
            bottom = 2 + measurer->wrapped(font, c.text, w - 5).height();
        else
            bottom = measurer->lines(font, c.text).height();
        M = std::max(M, bottom);
    }
    // Height of one text line, recovered from recalcMetrics. It is the least content height, and
    // MaxLineCount caps in multiples of it: with a line of 15 and a limit of 3, text 62 high is
    // cut to 45. A limit of 0 means no cap.
    const int line = defaultRowHeight - 2 * m.p.MinVerticalOffset - 2;
    int content;
    if (M < line)
        content = line;
    else if (m.p.MaxLineCount > 0 && M > m.p.MaxLineCount * line)
        content = m.p.MaxLineCount * line;
    else
        content = M;
    row->height = content + 2 * m.p.MinVerticalOffset;
}

// Width in twips that fits the widest content, or nothing for an invalid column, a progress or
// button column, or an empty grid. Boolean columns are answered before the row check, so they get
// their fixed width even without rows.
std::optional<float> GridLayout::measureColumnWidth(int col) const
{
    if (!m.isColIndex(col))
        return std::nullopt;
    const GridColumn& c = m.columns.at(col);
    if (c.dataType == TypeBoolean)
        return 480.0f;
    if (c.dataType == TypeProgress || c.dataType == TypeButton)
        return std::nullopt;
    if (!m.hasRows())
        return std::nullopt;
    int widest = 0;
    if (m.p.TotalsLineShow && c.dataType == TypeNumber) {
        const double total = m.columnTotals.value(col);
        const QString value = c.format.isEmpty() ? numberText(total) : formatNumber(total, c.format);
        widest = textWidthOf(font, m.totalsSettings.value(col).caption + value);
    }
    // Visibility is not tested, so hidden rows count towards the width too.
    for (int rec = 0; rec <= m.lastRow; ++rec) {
        const GridRow& row = m.rowStore.at(rec);
        if (col >= row.cells.size())
            continue;
        const GridCell& cell = row.cells.at(col);
        int w = textWidthOf(cellFont(cell), formatText(cell.text, c.format));
        // The first column makes room for the row's image, the others for the cell's own.
        if (col == 0) {
            if (row.image != 0)
                w += metrics.imageWidth;
        } else if (m.cellImage(cell) != 0) {
            w += metrics.imageWidth;
        }
        widest = std::max(widest, w);
    }
    const double p = twipsPerPixelX;
    // The padding in pixels equals the twips per pixel: a widest text of 100 at 15 twips gives
    // (100 + 15) * 15 = 1725.
    return float((widest + p) * p);
}

} // namespace grid
