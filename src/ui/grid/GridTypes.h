#pragma once
// Records of the grid control: columns, rows, cells, shared cell formats and
// the per-column totals settings, with the codes their fields take.

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

namespace grid {

// A 32-bit colour value: RGB with red in the low byte, or a system colour
// (high bit set plus the system colour index).
using OleColor = quint32;

constexpr OleColor rgb(int r, int g, int b)
{
    return OleColor(r & 0xFF) | (OleColor(g & 0xFF) << 8) | (OleColor(b & 0xFF) << 16);
}
constexpr OleColor systemColor(int index) { return 0x80000000u | OleColor(index); }

// System colour indexes used by the grid.
enum SystemColorIndex {
    SysWindowText = 8,
    SysWindow = 5,
    SysAppWorkspace = 12,
    SysHighlight = 13,
    SysHighlightText = 14,
    SysButtonFace = 15,
    SysButtonText = 18,
    Sys3DDarkShadow = 21,
    Sys3DLight = 22,
    SysInfoText = 23,
    SysInfoBackground = 24,
};

// Column data types.
enum DataType {
    TypeText = 0,
    TypeNumber = 1,
    TypeDate = 2,
    TypeBoolean = 3,
    TypeProgress = 4,
    TypeCustom = 5,
    TypeButton = 6,
};

// Bits of a row's flag word.
enum RowFlag : quint16 {
    RowFlagChecked = 2,
    RowFlagSelected = 4,
    RowFlagChanged = 8,
    RowFlagNew = 256,
    RowFlagLocked = 512,
};

// Bits of a cell's flag word (in a progress-bar column the word is the value).
enum CellFlag : quint16 {
    CellFlagChecked = 2,
    CellFlagChanged = 8,
    CellFlagBold = 16,
    CellFlagItalic = 32,
    CellFlagUnderline = 64,
    CellFlagWordWrap = 128,
};

// Attribute codes of the shared cell formats (and of FormatCells).
enum FormatMode {
    FormatBackColor = 1,
    FormatForeColor = 4,
    FormatImage = 8,
    FormatFontName = 16,
    FormatBold = 32,
    FormatItalic = 64,
    FormatUnderline = 128,
    FormatHandPointer = 256,
    FormatAlignment = 512,
};

// Text-drawing flags, as the alignment codes and the painter use them.
enum TextFlag : int {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_WORD_ELLIPSIS = 0x40000,
};

struct GridColumn {
    QPointer<QWidget> boundControl; // outside editor of the column, none = the grid's own box
    float width = 0;                // in ScaleUnits; AddColumn stores the width asked for + 1
    int widthPixels = 0;
    int left = 0;                   // x of the column as last laid out by the header pass
    int alignment = 4;
    int imageAlignment = 4;
    int sortType = 0;               // 0 none, 1 descending, 2 ascending
    qint16 dataType = TypeText;
    quint16 cellFlags = 0;          // bit 128 word wrap, copied into new cells
    qint16 moveControl = 0;
    bool visible = true;
    QString caption;
    QString format;
    QString inputFilter;
    QString tag;
    bool locked = false;
};

struct GridCell {
    qint16 alignment = 0;
    qint16 formatIndex = -1;
    quint16 flags = 0;
    QString text;
    QString tag;
    QPixmap picture;
};

struct GridRow {
    int height = 0;
    int image = 0;       // row image; -n means image n chosen by its key
    int rowData = 0;
    quint16 flags = 0;
    QString tag;
    bool groupHeader = false;
    bool visible = true;
    QVector<GridCell> cells;
};

struct CellFormat {
    OleColor backColor = 0;
    OleColor foreColor = 0;
    QString fontName;
    bool handPointer = false;
    int useCount = 0;
    qint16 image = 0;
};

struct TotalsColumn {
    bool showAverage = false;
    QString caption;
};

inline void setFlag(quint16& word, quint32 mask, bool on)
{
    if (on)
        word = quint16(word | mask);
    else
        word = quint16(word & ~mask);
}
inline bool testFlag(quint16 word, quint32 mask) { return (word & mask) != 0; }

} // namespace grid
