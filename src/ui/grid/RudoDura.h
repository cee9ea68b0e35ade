#pragma once
// The editable grid control of the case, receipt, dues and status windows.
//
// Rows and columns are numbered from 0. A row number is a display position
// (sorting and inserting change what a position shows); a column number is
// the column's index, fixed from AddColumn (dragging columns changes only
// their display positions). Where a member takes -1 it means the current row
// or column. A number that names no row, column or cell makes a write do
// nothing and a read answer the empty value of its type.
//
// Painting: every change asks for one repaint; while Redraw is False (the
// windows switch it off while they fill the grid) nothing is drawn and the
// work is done once when Redraw is set True again.
//
// Events are Qt signals with the control's own names; arguments passed by
// reference may be changed by a (directly connected) handler and are read
// back. Keys are reported as Windows virtual-key codes, Shift as a mask
// (1 Shift, 2 Ctrl, 4 Alt), mouse buttons as 1 left, 2 right, 4 middle.

#include "ui/grid/GridImageList.h"
#include "ui/grid/GridLayout.h"
#include "ui/grid/GridModel.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <memory>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class QLineEdit;
class QScrollBar;
class QTimer;
class QPainter;

namespace grid {
class TextMeasurer;
class PaintSuspend;
class GridInput;
}

class RudoDura : public QWidget {
    Q_OBJECT
public:
    explicit RudoDura(QWidget* parent = nullptr);
    ~RudoDura() override;

    // --- Columns and rows -------------------------------------------------
    int AddColumn(const QString& Caption = {}, float Width = 500, int Alignment = 4, int DataType = 0,
        const QString& Format = {}, const QString& InputFilter = {}, int ImageAlignment = 4, bool WordWrap = false,
        int Index = 0, bool bVisible = true, bool bLocked = false);
    int AddRow(const QString& vstrItem = {}, int vRow = -1, bool vbRowChecked = false, bool vbMarkAsNew = false,
        bool vbRowLocked = false, bool vbRowVisible = true, int vRowData = 0);
    int AddItem(const QString& vstrItem = {}, int vRow = -1, bool vbRowChecked = false, bool vbMarkAsNew = false,
        bool vbRowLocked = false, bool vbRowVisible = true, int vRowData = 0);
    void Clear();
    void ClearAll();
    void DeleteSelected();
    int CheckedCount() const;
    int Cols() const;
    int Rows() const;
    int ItemCount() const { return Rows(); }
    void RemoveRow(int vRow = -1);
    void RemoveItem(int vRow = -1) { RemoveRow(vRow); }

    // --- Behaviour and appearance -----------------------------------------
    bool AllowColumnDrag() const { return m.p.AllowColumnDrag; }
    void setAllowColumnDrag(bool v);
    bool AllowColumnHover() const { return m.p.AllowColumnHover; }
    void setAllowColumnHover(bool v);
    bool AllowColumnResizing() const { return m.p.AllowColumnResizing; }
    void setAllowColumnResizing(bool v) { m.p.AllowColumnResizing = v; }
    bool AllowColumnSort() const { return m.p.AllowColumnSort; }
    void setAllowColumnSort(bool v) { m.p.AllowColumnSort = v; }
    bool AllowColumnSwap() const { return m.p.AllowColumnSwap; }
    void setAllowColumnSwap(bool v);
    bool AllowDelete() const { return m.p.AllowDelete; }
    void setAllowDelete(bool v) { m.p.AllowDelete = v; }
    bool AllowEdit() const { return m.p.AllowEdit; }
    void setAllowEdit(bool v);
    bool AllowInsert() const { return m.p.AllowInsert; }
    void setAllowInsert(bool v) { m.p.AllowInsert = v; }
    bool AllowRowResizing() const { return m.p.AllowRowResizing; }
    void setAllowRowResizing(bool v) { m.p.AllowRowResizing = v; }
    bool AllowWordWrap() const { return m.p.AllowWordWrap; }
    void setAllowWordWrap(bool v);
    bool AlphaBlendSelection() const { return m.p.AlphaBlendSelection; }
    void setAlphaBlendSelection(bool v);
    int Appearance() const { return m.p.Appearance; }
    void setAppearance(int v);
    bool ApplySelectionToImages() const { return m.p.ApplySelectionToImages; }
    void setApplySelectionToImages(bool v);
    bool AutoToolTips() const { return m.p.AutoToolTips; }
    void setAutoToolTips(bool v) { m.p.AutoToolTips = v; }
    grid::OleColor BackColor() const { return m.p.BackColor; }
    void setBackColor(grid::OleColor v);
    grid::OleColor BackColorBkg() const { return m.p.BackColorBkg; }
    void setBackColorBkg(grid::OleColor v);
    grid::OleColor BackColorEdit() const { return m.p.BackColorEdit; }
    void setBackColorEdit(grid::OleColor v) { m.p.BackColorEdit = v; }
    grid::OleColor BackColorEvenRows() const { return m.p.BackColorEvenRows; }
    void setBackColorEvenRows(grid::OleColor v) { m.p.BackColorEvenRows = v; }
    bool BackColorEvenRowsEnabled() const { return m.p.BackColorEvenRowsEnabled; }
    void setBackColorEvenRowsEnabled(bool v) { m.p.BackColorEvenRowsEnabled = v; }
    grid::OleColor BackColorSel() const { return m.p.BackColorSel; }
    void setBackColorSel(grid::OleColor v);
    void BindControl(int vCol, QWidget* Ctrl, int MoveControl = 15);
    int BorderStyle() const { return m.p.BorderStyle; }
    void setBorderStyle(int v);
    int CacheIncrement() const { return m.p.CacheIncrement; }
    void setCacheIncrement(int v) { m.p.CacheIncrement = v < 0 ? 10 : v; }
    QString Caption() const { return m.p.Caption; }
    void setCaption(const QString& v);
    int CaptionAlignment() const { return m.p.CaptionAlignment; }
    void setCaptionAlignment(int v);
    grid::OleColor CellProgressBarColor() const { return m.p.CellProgressBarColor; }
    void setCellProgressBarColor(grid::OleColor v);
    bool CenterRowImage() const { return m.p.CenterRowImage; }
    void setCenterRowImage(bool v) { m.p.CenterRowImage = v; }
    int ColumnHeaderLines() const { return m.p.ColumnHeaderLines; }
    void setColumnHeaderLines(int v);
    bool ColumnHeaders() const { return m.p.ColumnHeaders; }
    void setColumnHeaders(bool v);
    bool ColumnHeaderSmall() const { return m.p.ColumnHeaderSmall; }
    void setColumnHeaderSmall(bool v) { m.p.ColumnHeaderSmall = v; }
    bool DisplayEllipsis() const { return m.p.DisplayEllipsis; }
    void setDisplayEllipsis(bool v);
    int EditMove() const { return m.p.EditMove; }
    void setEditMove(int v) { m.p.EditMove = v; }
    int EditTrigger() const { return m.p.EditTrigger; }
    void setEditTrigger(int v) { m.p.EditTrigger = v; }
    bool EditPending() const;
    QVariant ExpandRowImage() const { return m.p.ExpandRowImage; }
    void setExpandRowImage(const QVariant& v);
    grid::OleColor FocusRectColor() const { return m.p.FocusRectColor; }
    void setFocusRectColor(grid::OleColor v) { m.p.FocusRectColor = v; }
    bool FocusRectHide() const { return m.p.FocusRectHide; }
    void setFocusRectHide(bool v);
    int FocusRectMode() const { return m.p.FocusRectMode; }
    void setFocusRectMode(int v);
    int FocusRectStyle() const { return m.p.FocusRectStyle; }
    void setFocusRectStyle(int v);
    bool FocusRowHighlight() const { return m.p.FocusRowHighlight; }
    void setFocusRowHighlight(bool v);
    bool FocusRowHighlightKeepTextForecolor() const { return m.p.FocusRowHighlightKeepTextForecolor; }
    void setFocusRowHighlightKeepTextForecolor(bool v);
    int FocusRowHighlightStyle() const { return m.p.FocusRowHighlightStyle; }
    void setFocusRowHighlightStyle(int v);
    QFont Font() const { return font(); } // the cell font; set with setFont
    QFont FontHeader() const { return m_fontHeader; }
    void setFontHeader(const QFont& f);
    grid::OleColor ForeColor() const { return m.p.ForeColor; }
    void setForeColor(grid::OleColor v) { m.p.ForeColor = v; }
    grid::OleColor ForeColorEdit() const { return m.p.ForeColorEdit; }
    void setForeColorEdit(grid::OleColor v) { m.p.ForeColorEdit = v; }
    grid::OleColor ForeColorHdr() const { return m.p.ForeColorHdr; }
    void setForeColorHdr(grid::OleColor v);
    grid::OleColor ForeColorSel() const { return m.p.ForeColorSel; }
    void setForeColorSel(grid::OleColor v);
    int FreezeAtCol() const { return m.p.FreezeAtCol; }
    void setFreezeAtCol(int v);
    grid::OleColor GridColor() const { return m.p.GridColor; }
    void setGridColor(grid::OleColor v);
    int GridLines() const { return m.p.GridLines; }
    void setGridLines(int v);
    int GridLineWidth() const { return m.p.GridLineWidth; }
    void setGridLineWidth(int v);
    grid::GridImageList* ImageList() const { return m_imageList; }
    void setImageList(grid::GridImageList* list);
    int MaxLineCount() const { return m.p.MaxLineCount; }
    void setMaxLineCount(int v);
    int MinRowHeight() const { return m.p.MinRowHeight; }
    void setMinRowHeight(int v);
    int MinVerticalOffset() const { return m.p.MinVerticalOffset; }
    void setMinVerticalOffset(int v);
    int MouseCol() const;
    int MouseRow() const;
    // The custom mouse pointer, shown as the hand over hand-pointer cells
    // (with its hot spot; -1, -1 is the middle). Empty by default: then those
    // cells keep the ordinary pointer and no hand click is raised.
    QPixmap MouseIcon() const;
    void setMouseIcon(const QPixmap& icon, const QPoint& hotSpot = QPoint(-1, -1));
    int MultiSelect() const { return m.p.MultiSelect; }
    void setMultiSelect(int v);
    bool RowCheckBoxes() const { return m.p.RowCheckBoxes; }
    void setRowCheckBoxes(bool v);
    int ScaleUnits() const { return m.p.ScaleUnits; }
    void setScaleUnits(int v) { m.p.ScaleUnits = v; }
    int ScrollBars() const { return m.p.ScrollBars; }
    void setScrollBars(int v) { m.p.ScrollBars = v; }
    int ScrollBarStyle() const { return m.p.ScrollBarStyle; }
    void setScrollBarStyle(int v);
    bool ScrollTrack() const { return m.p.ScrollTrack; }
    void setScrollTrack(bool v) { m.p.ScrollTrack = v; }
    int SearchColumn() const { return m.p.SearchColumn; }
    void setSearchColumn(int v) { m.p.SearchColumn = v; }
    bool ShowRowNumbers() const { return m.p.ShowRowNumbers; }
    void setShowRowNumbers(bool v);
    bool ShowRowNumbersVary() const { return m.p.ShowRowNumbersVary; }
    void setShowRowNumbersVary(bool v);
    int ThemeColor() const { return m.p.ThemeColor; }
    void setThemeColor(int v);
    grid::OleColor ThemeCustomColorFrom() const { return m.p.ThemeCustomColorFrom; }
    void setThemeCustomColorFrom(grid::OleColor v);
    grid::OleColor ThemeCustomColorTo() const { return m.p.ThemeCustomColorTo; }
    void setThemeCustomColorTo(grid::OleColor v);
    int ThemeStyle() const { return m.p.ThemeStyle; }
    void setThemeStyle(int v);
    bool TotalsLineShow() const { return m.p.TotalsLineShow; }
    void setTotalsLineShow(bool v);

    // --- Cells --------------------------------------------------------------
    int CellAlignment(int vRow, int vCol) const;
    void setCellAlignment(int vRow, int vCol, int value);
    grid::OleColor CellBackColor(int vRow, int vCol) const;
    void setCellBackColor(int vRow, int vCol, grid::OleColor value);
    bool CellChanged(int vRow, int vCol) const;
    bool CellChecked(int vRow = -1, int vCol = -1) const;
    void setCellChecked(int vRow, int vCol, bool value);
    bool CellFontBold(int vRow, int vCol) const;
    void setCellFontBold(int vRow, int vCol, bool value);
    bool CellFontItalic(int vRow, int vCol) const;
    void setCellFontItalic(int vRow, int vCol, bool value);
    QString CellFontName(int vRow, int vCol) const;
    void setCellFontName(int vRow, int vCol, const QString& value);
    bool CellFontUnderline(int vRow, int vCol) const;
    void setCellFontUnderline(int vRow, int vCol, bool value);
    grid::OleColor CellForeColor(int vRow, int vCol) const;
    void setCellForeColor(int vRow, int vCol, grid::OleColor value);
    bool CellHandPointer(int vRow, int vCol) const;
    void setCellHandPointer(int vRow, int vCol, bool value);
    QVariant CellImage(int vRow, int vCol) const;
    void setCellImage(int vRow, int vCol, const QVariant& value);
    void CellPicture(const QPixmap& vNewValue, int vRow = -1, int vCol = -1);
    QPixmap CellPictureGet(int vRow = -1, int vCol = -1) const;
    int CellProgressValue(int vRow, int vCol) const;
    void setCellProgressValue(int vRow, int vCol, int value);
    bool CellsChanged() const { return m.cellsChanged; }
    QString CellTag(int vRow = -1, int vCol = -1) const;
    void setCellTag(int vRow, int vCol, const QString& value);
    QString CellText(int vRow = -1, int vCol = -1) const;
    void setCellText(int vRow, int vCol, const QString& value);
    QVariant CellValue(int vRow = -1, int vCol = -1) const;
    void setCellValue(int vRow, int vCol, const QVariant& value);
    bool CellWordWrap(int vRow, int vCol) const;
    void setCellWordWrap(int vRow, int vCol, bool value);
    void FormatCells(int RowFrom = 0, int RowTo = -1, int ColFrom = 0, int ColTo = -1, int Mode = 8,
        const QString& vNewValue = {}, int vNewAlign = 4);
    void FormatCellsAlignment(int RowFrom = 0, int RowTo = -1, int ColFrom = 0, int ColTo = -1, int vAlignment = 4);
    static double rVal(const QString& vString);

    // --- Column properties ---------------------------------------------------
    int Col() const;
    void setCol(int value);
    int ColAlignment(int vCol) const;
    void setColAlignment(int vCol, int value);
    QString ColFormat(int vCol) const;
    void setColFormat(int vCol, const QString& value);
    QString ColHeading(int vCol) const;
    void setColHeading(int vCol, const QString& value);
    int ColImageAlignment(int vCol) const;
    void setColImageAlignment(int vCol, int value);
    QString ColInputFilter(int vCol) const;
    void setColInputFilter(int vCol, const QString& value);
    bool ColLocked(int vCol) const;
    void setColLocked(int vCol, bool value);
    QString ColTag(int vCol) const;
    void setColTag(int vCol, const QString& value);
    int ColType(int vCol) const;
    void setColType(int vCol, int value);
    bool ColVisible(int vCol) const;
    void setColVisible(int vCol, bool value);
    float ColWidth(int vCol) const;
    void setColWidth(int vCol, float value);
    bool ColWordWrap(int vCol) const;
    void setColWordWrap(int vCol, bool value);
    void ColForceFit();
    void ColWidthAutoSize(int vCol = -1);
    void ColOrderLoad(const QString& UniqueGridName);
    void ColOrderRestore(const QString& UniqueGridName = {});
    void ColOrderSave(const QString& UniqueGridName);
    void ColWidthsLoad(const QString& UniqueGridName);
    void ColWidthsSave(const QString& UniqueGridName);

    // --- Rows, current cell and selection --------------------------------
    int Row() const { return m.currentRow; }
    void setRow(int vRow) { RowColSet(vRow, -1); }
    void RowColSet(int lNewRow = -1, int lNewCol = -1);
    bool RowAdded(int vRow) const;
    bool RowChanged(int vRow) const;
    void setRowBackColor(int vRow, grid::OleColor value);
    void setRowForeColor(int vRow, grid::OleColor value);
    void setRowFontBold(int vRow, bool value);
    bool RowChecked(int vRow = -1) const;
    void setRowChecked(int vRow, bool value);
    int RowData(int vRow = -1) const;
    void setRowData(int vRow, int value);
    bool RowGroupHeader(int vRow = -1) const;
    void setRowGroupHeader(int vRow, bool value);
    float RowHeight(int vRow = -1) const;
    void setRowHeight(int vRow, float value);
    QVariant RowImage(int vRow = -1) const;
    void setRowImage(int vRow, const QVariant& value);
    bool RowLocked(int vRow = -1) const;
    void setRowLocked(int vRow, bool value);
    bool RowSelected(int vRow = -1) const;
    void setRowSelected(int vRow, bool value);
    QString RowTag(int vRow = -1) const;
    void setRowTag(int vRow, const QString& value);
    bool RowVisible(int vRow = -1) const;
    void setRowVisible(int vRow, bool value);
    int RowFirstVisible() const { return L.rowFirstVisible; }
    int RowLastVisible() const { return L.rowLastVisible; }
    void SelectedClearAll();
    int SelectedCount() const;
    bool Redraw() const { return m_redrawValue; }
    void setRedraw(bool v);
    void Refresh();

    // --- Sorting, totals, finding, export ------------------------------------
    void Sort(int vCol1 = -1, int vCol1SortType = -1, int vCol2 = -1, int vCol2SortType = -1);
    double TotalsCol(int vCol) const;
    QString TotalsLineCaption(int Index) const;
    void setTotalsLineCaption(int Index, const QString& value);
    bool TotalsLineColAvg(int Index) const;
    void setTotalsLineColAvg(int Index, bool value);
    int FindItem(const QString& SearchText, int SearchColumn = -1, int SearchMode = 0, bool MatchCase = false,
        int StartingRow = 0);
    void FilterOn(const QString& FilterText, int SearchColumn, int SearchMode = 0, bool MatchCase = false,
        int StartingRow = 0);
    void FilterOff(int StartingRow = 0);
    void ExportGrid(const QString& strGridName, bool vbVisibleColsOnly = true, bool vbVisibleRowsOnly = false,
        bool vbBooleanAsText = true);
    QString GetInfo(int lInfo) const;

    // --- Editing ---------------------------------------------------------------
    void ForceCellEdit(int lNewRow = -1, int lNewCol = -1, bool bBlankCell = false);
    bool UpdateCell(bool bAllowMove = false);

    // --- Sizes and scrolling ---------------------------------------------------
    int VisibleHeight();
    int VisibleWidth();
    int SBLargeChange(int eBar) const;
    void setSBLargeChange(int eBar, int iLargeChange);

    // --- Stored settings ---------------------------------------------------------
    // Reads the settings a window keeps for its grid (keys of the property bag;
    // a missing key takes its stored default), then empties the rows.
    void ReadProperties(const QVariantMap& bag);
    // The settings to keep: every value that differs from its stored default.
    QVariantMap WriteProperties() const;

    // --- Platform seams (tests and the hosting window) ----------------------------
    grid::GridModel& model() { return m; }
    const grid::GridModel& model() const { return m; }
    grid::GridLayout& layout() { return L; }
    // Text measuring of the layout (a fixed-size measurer in tests).
    void setMeasurer(const grid::TextMeasurer* measurer);
    // The millisecond clock of the type-ahead search (monotonic by default).
    void setTickSource(std::function<qint64()> tick);
    // Where ExportGrid writes (the desktop folder by default; empty restores it).
    static void setExportFolder(const QString& folder);
    // The settings file of the saved column layouts (the user's settings of
    // the application by default; empty restores it).
    static void setLayoutStore(const QString& iniPath);
    // Whether the platform draws visual styles, and the style's colour name.
    static void setVisualStyles(bool available, const QString& colourName = {});
    // The widget position of the inner area's origin (inside the border).
    QPoint clientOrigin() const;
    // One step of the drag auto-scroll, and the end of the tool-tip wait: what
    // the two timers run.
    void autoScrollStep();
    void toolTipTimeout();
    bool toolTipWaiting() const;
    int autoScrollDirection() const;
    QWidget* toolTipWindow() const;
    QLineEdit* editBox() const;
    int mousePointer() const;
    // The scroll-bar actions (0 line up, 1 line down, 2 page up, 3 page down,
    // 5 track, 6 top, 7 bottom, 8 end) as the bars and the wheel give them.
    void scrollAction(int bar, int code, bool wheel = false, int trackPosition = 0);

    // --- What the input handler asks of the grid ---------------------------------
    // The keys, the mouse and the editor change the grid through these and the
    // members above only.
    // Paints now if painting is on (and only the bars otherwise).
    void repaintNow() { PaintGrid(m_paintEnabled); }
    void PaintGrid(bool paint, bool hideFocus = false);
    // Lays out and paints now if painting is on, or once painting comes back on.
    void RefreshOrDefer();
    void UpdateScrollBars();
    void syncScrollBars();
    // Gives the layout the control's present size.
    void syncGeometry();
    // Moves the current cell to row r, column position p (-1 keeps either);
    // scrolls it into view with bScroll, sets it and raises RowColChanged with
    // bSet. False when nothing changed.
    bool MoveCurrentCell(int r, int p, bool bScroll, bool bSet);
    bool CanEdit() const { return m.p.AllowEdit && m.hasRows(); }
    // Fits row r's height to its wrapped text where word wrap is allowed.
    void fitRow(int r);

signals:
    void Click();
    void DblClick();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void MouseDown(int& Button, int& Shift, double& X, double& Y);
    void MouseMove(int& Button, int& Shift, double& X, double& Y);
    void MouseUp(int& Button, int& Shift, double& X, double& Y);
    void CellButtonClick(int Row, int Col);
    void CellImageClick(int Row, int Col);
    void CellHandClick(int Row, int Col, int& Shift);
    void CellClick(int Row, int Col, int& Shift);
    void ColumnClick(int Col);
    void ColumnSizeChanged(int Col, int MoveControl);
    void CustomSort(bool& Ascending, int& Col, QString& Value1, QString& Value2, bool& Swap);
    void ColumnOrderChanged(int ToCol, int FromCol);
    void RowCheckedChanged(int Row);
    void RowCountChanged();
    void MouseEnter();
    void MouseLeave();
    void RowColChanged();
    void Scroll();
    void SelectionChanged();
    void SortComplete();
    void ThemeChanged();
    void EditKeyPress(int Col, int& KeyAscii);
    void BeforeEdit(int Row, int Col, bool& Cancel);
    void AfterEdit(int Row, int Col, QString& vNewValue, bool& Cancel);
    void BeforeDelete(int Row, bool& Cancel);
    void AfterDelete();
    void BeforeInsert(int Row, bool& Cancel);
    void AfterInsert(int Row);
    void RequestRowData(int Row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Painting switch and repaint.
    void SetPainting(bool on);
    void RecalcMetrics();

    // Themes.
    void ApplyThemeColor();
    void SetDefaultThemeColor(int theme);
    bool QueryAppThemed() const;

    // Drawing.
    void drawAll(QPainter& painter);
    void drawCaption(QPainter& painter, const grid::PaintPass& pass);
    void drawHeaderRow(QPainter& painter, const grid::PaintPass& pass);
    void drawHeaderCell(QPainter& painter, int position, int left, int state, bool singleLine, bool corner);
    void drawBand(QPainter& painter, const QRect& rect, int state, bool footer, bool caption);
    void drawStyledFace(QPainter& painter, QRect rect, int state, bool footer, bool custom);
    void drawFlatHeaderFace(QPainter& painter, QRect rect, int state);
    void drawGradientFace(QPainter& painter, const QRect& rect, int state, bool band, bool builtIn);
    void drawButtonCell(QPainter& painter, QRect rect, int state);
    void drawCheckBox(QPainter& painter, const QRect& rect, bool checked);
    bool drawThemePart(QPainter& painter, const QString& cls, int part, int state, const QRect& rect);
    void drawRows(QPainter& painter, const grid::PaintPass& pass, bool hideFocus);
    void drawText(QPainter& painter, const QString& text, const QRect& rect, int flags);
    void drawSortArrow(QPainter& painter, int x, int y, int width, int height, int sortType);
    QString wrapForWidth(const QFont& f, const QString& text, int width, int maxLines) const;

    grid::GridModel m;
    grid::GridLayout L{m};
    QFont m_fontHeader;
    QPointer<grid::GridImageList> m_imageList;

    // Keys, mouse and editing.
    std::unique_ptr<grid::GridInput> m_input;

    // Constituent controls.
    QScrollBar* m_hBar = nullptr;
    QScrollBar* m_vBar = nullptr;

    // Painting.
    bool m_redrawValue = false;
    bool m_paintEnabled = false;
    bool m_layoutPending = false;
    bool m_scrollPending = false;
    bool m_painting = false;
    bool m_hideFocus = false;
    int m_suspendDepth = 0;
    friend class grid::PaintSuspend;

    bool m_syncingBars = false;

    // Start-up probes.
    bool m_englishUI = true;
};

namespace grid {

// Keeps painting switched off for the life of a bulk change and always
// switches it back on at its end.
class PaintSuspend {
public:
    explicit PaintSuspend(RudoDura* g)
        : m_g(g)
    {
        m_g->SetPainting(false);
    }
    ~PaintSuspend() { m_g->SetPainting(true); }
    PaintSuspend(const PaintSuspend&) = delete;
    PaintSuspend& operator=(const PaintSuspend&) = delete;

private:
    RudoDura* m_g;
};

} // namespace grid
