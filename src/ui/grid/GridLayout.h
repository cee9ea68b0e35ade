#pragma once
// The geometry of the grid control without a display: layout values, unit
// conversion (1440 twips to the logical inch), where rows and columns lie,
// what lies under a point, the state of the two scroll bars, row heights
// fitted to their text and column widths fitted to their contents.
//
// All coordinates are pixels of the grid's inner area (inside its border,
// beside its scroll bars); y = 0 is the top of the caption band.

#include "ui/grid/GridModel.h"
#include "ui/grid/GridText.h"

#include <QFont>
#include <QRect>
#include <optional>

namespace grid {

class TextMeasurer;
class GridImageList;

struct GridMetrics {
    int textFlags = 0;      // DT_WORD_ELLIPSIS while DisplayEllipsis, else 0
    int checkBoxSize = 0;
    bool hasImages = false;
    int imageHeight = 0;
    int imageWidth = 0;
    int imageLeft = 0;      // x of the row image, from the row-number column
    int textLeft = 0;       // width of the row header area of the first column
    int headerHeight = 0;   // rows top: caption band and column headers lie above it
    int textHeight = 0;     // height of "ABCDWXYZ" in the header font
    int captionHeight = 0;
};

// One scroll bar as the platform keeps it: a maximum m is stored as the upper
// end m + page, and the value runs from the lower end to upper - page + 1.
struct ScrollBarState {
    int min = 0;
    int upper = 0;
    int page = 0;
    int value = 0;
    bool shown = false;
    int maxValue() const { return page > 0 ? std::max(min, upper - page + 1) : std::max(min, upper); }
};

enum ScrollBar { Horizontal = 0, Vertical = 1 };

// Kinds of GetCellPartRect.
enum CellPart { PartPicture = 0, PartCheckBox = 1, PartImage = 2 };

// The values of one paint pass that the painter and the hit tests share.
struct PaintPass {
    int hStart = 0;
    int firstVisible = 0;
    int lastCandidate = 0;
    int lastVisible = 0;
    int rightEdge = 0;
    int bottom = 0;         // y after the last painted row
    bool pastLast = false;  // every remaining row fitted
    bool request = false;   // RequestRowData is owed
};

class GridLayout {
public:
    explicit GridLayout(GridModel& model);

    GridModel& m;
    GridMetrics metrics;
    int defaultRowHeight = 0;
    int rowNumberWidth = 0;
    int rowFirstVisible = 0;
    int rowLastVisible = 0;
    ScrollBarState bars[2];
    bool barsAttached = false;

    // The drawing surface and the screen.
    int controlWidth = 0;   // the whole control, pixels
    int controlHeight = 0;
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
    int borderWidth = 1;       // one border line; BorderStyle 1 takes four
    int scrollBarExtent = 17;  // thickness of a scroll bar
    QFont font;
    QFont fontHeader;
    const TextMeasurer* measurer = nullptr;
    const GridImageList* imageList = nullptr;

    // Sizes.
    int borderTotal() const { return m.p.BorderStyle == 1 ? 4 * borderWidth : 0; }
    int scaleWidth() const;
    int scaleHeight() const;
    int visibleWidth() const;   // twips
    int visibleHeight() const;  // twips
    int visibleRowCount() const;
    int rowsPerPage() const { return visibleRowCount(); }

    // Units of the interface (ScaleUnits) and pixels.
    double unitsToPixelsX(double value) const;
    double unitsToPixelsY(double value) const;
    double pixelsToUnitsX(double pixels) const;
    int widthPixelsFor(float width) const { return roundEven(unitsToPixelsX(width)); }

    // Layout values.
    int textHeightOf(const QFont& f, const QString& text) const;
    int textWidthOf(const QFont& f, const QString& text) const;
    int rowsTop() const;
    void recalcMetrics();
    bool firstColumnIndented(int pos) const { return metrics.textLeft >= 4 && pos == 0; }

    // Positions.
    int rowTop(int target, int from = -1) const;
    struct Extent {
        int left = 0;
        int right = 0;
        bool inView = true;
    };
    Extent columnExtent(int pos) const;
    QRect cellPartRect(int r, int pos, int top, int kind) const;
    int columnAtX(double x) const;
    int rowAtY(double y) const;
    int headerPass(bool store) const; // lays out the column lefts; answers the right edge
    PaintPass paintPass(bool mutate, int lastKeyCode);

    // Scroll bars.
    int scrollValue(int bar) const;
    void setScrollValue(int bar, int value);
    int scrollMin(int bar) const { return bars[bar].min; }
    void setScrollMin(int bar, int value);
    int scrollMax(int bar) const { return bars[bar].upper; }
    void setScrollMax(int bar, int value);
    int largeChange(int bar) const { return bars[bar].page; }
    void setLargeChange(int bar, int page);
    bool isShown(int bar) const { return bars[bar].shown; }
    void setShown(int bar, bool shown) { bars[bar].shown = shown; }
    void setScrollPosition(int bar, int value); // any value in range, shown or not
    void updateScrollBars();

    // Fitting.
    void autoFitRowHeight(int r);
    // The width MeasureColumnWidth gives a column, in ScaleUnits; nothing
    // when the column keeps its width.
    std::optional<float> measureColumnWidth(int col) const;
    QFont cellFont(const GridCell& c, bool styled = true) const;

private:
    int clampValue(int bar, int value) const;
};

} // namespace grid
