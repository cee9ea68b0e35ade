// The grid control's own part: its creation and platform seams, the
// appearance and behaviour properties, the hand-over of input events to its
// GridInput, sorting, totals, finding, export, and the stored settings and
// column layouts. The columns, rows and cells are in RudoDuraModel.cpp, the
// painting in RudoDuraPaint.cpp.

#include "ui/grid/RudoDura.h"

#include "platform/MessageBox.h"
#include "ui/grid/GridColor.h"
#include "ui/grid/GridExport.h"
#include "ui/grid/GridInput.h"
#include "ui/grid/GridImageList.h"
#include "ui/grid/GridMeasurer.h"
#include "ui/grid/GridText.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <algorithm>
#include <memory>

using namespace grid;

namespace {

// Path of the INI file that holds the column layouts, shared by all grids in the process. While it
// is empty, layouts go to the application's own settings.
QString s_layoutStore;

// The codes GetInfo takes, with the names and values of the Windows LOCALE_ constants. GetInfo
// answers them from QLocale, so they need no Windows call.
constexpr int LOCALE_SDECIMAL = 0x0E;
constexpr int LOCALE_STHOUSAND = 0x0F;
constexpr int LOCALE_SSHORTDATE = 0x1F;
constexpr int LOCALE_SLONGDATE = 0x20;
constexpr int LOCALE_SENGLANGUAGE = 0x1001;
constexpr int LOCALE_SENGCOUNTRY = 0x1002;

// Opens the layout store afresh for each save or load and hands its ownership to the caller.
// Values set on it are written out at the latest when the caller's pointer goes out of scope, so
// no explicit sync is needed.
std::unique_ptr<QSettings> layoutSettings()
{
    if (!s_layoutStore.isEmpty())
        return std::make_unique<QSettings>(s_layoutStore, QSettings::IniFormat);
    // The application title serves as both organisation and application name, so a changed title
    // makes layouts saved before it unreachable.
    return std::make_unique<QSettings>(msg::appTitle(), msg::appTitle());
}

} // namespace

// ---------------------------------------------------------------------------
// Creation

RudoDura::RudoDura(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and hovering over the
    // grid would go unnoticed.
    setMouseTracking(true);
    setAcceptDrops(true);
    // Qt no longer erases the background before a paint, so the painting has to cover every pixel
    // of the exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_englishUI = GetInfo(LOCALE_SENGLANGUAGE) == QLatin1String("English");

    // The editor box and the tool-tip window.
    m_input = std::make_unique<GridInput>(*this);

    // Both bars are children of the grid, so Qt deletes them; nothing here may delete them as
    // well.
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_vBar = new QScrollBar(Qt::Vertical, this);
    m_hBar->hide();
    m_vBar->hide();
    for (QScrollBar* bar : {m_hBar, m_vBar}) {
        const int which = bar == m_hBar ? Horizontal : Vertical;
        // Turns each slider action into the grid's own scroll code. The bar never decides the
        // position: the grid scrolls first, and the bar is then set to the value the grid arrived
        // at.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, which](int action) {
            // The grid is moving the bars itself at this moment. Taking that for user input would
            // scroll a second time.
            if (m_syncingBars)
                return;
            // Stays -1 for an action with no scroll code; the grid then does not scroll, but the
            // bar is still put back to its value.
            int code = -1;
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub: code = 0; break;
            case QAbstractSlider::SliderSingleStepAdd: code = 1; break;
            case QAbstractSlider::SliderPageStepSub: code = 2; break;
            case QAbstractSlider::SliderPageStepAdd: code = 3; break;
            case QAbstractSlider::SliderMove: code = 5; break;
            case QAbstractSlider::SliderToMinimum: code = 6; break;
            case QAbstractSlider::SliderToMaximum: code = 7; break;
            default: break;
            }
            // actionTriggered arrives after the slider position has changed but before the bar's
            // value has, so sliderPosition() is the place the user asked for, which code 5 (a
            // drag) needs.
            if (code >= 0)
                scrollAction(which, code, false, bar->sliderPosition());
            // Qt copies the slider position into the value once this handler returns. Replacing it
            // here makes the bar end where the grid stopped, and the blocker keeps the correction
            // from being signalled as another movement.
            const QSignalBlocker block(bar);
            bar->setSliderPosition(L.bars[which].value);
        });
        // Letting go of the slider triggers no slider action, so the end of a drag is passed on
        // separately as code 8.
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, which] { scrollAction(which, 8); });
    }

    // The screen: 1440 twips to the logical inch.
    const double dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // A resolution of zero or less would break the division below, so 96 dpi stands in for it,
    // which gives 1440 / 96 = 15 twips per pixel.
    const double dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    L.twipsPerPixelX = 1440.0 / dpiX;
    L.twipsPerPixelY = 1440.0 / dpiY;
    L.scrollBarExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);

    // A grid placed on a window starts with the initial values of its
    // properties, then is made ready as a loaded grid.
    m_fontHeader = font();
    // The model and the layout keep their own copies of the font data; they do not follow the
    // widget's font by themselves and have to be refreshed when it changes.
    m.fontName = font().family();
    L.font = font();
    L.fontHeader = m_fontHeader;
    // Drops any earlier default height before the metrics are worked out, as setMinRowHeight and
    // setMinVerticalOffset do.
    L.defaultRowHeight = 0;
    ApplyThemeColor();

    L.barsAttached = true;
    L.setLargeChange(Vertical, 5);
    L.setLargeChange(Horizontal, 5);
    L.setScrollMin(Vertical, 0);
    L.setScrollMin(Horizontal, 0);
    // Clear comes before RecalcMetrics, so the metrics are taken from the emptied grid.
    // ReadProperties closes in the same order.
    Clear();
    RecalcMetrics();
}

RudoDura::~RudoDura()
{
    m_painting = true;
    // The input handler holds a reference to this grid, so it goes while the grid is still whole.
    // After this line the forwarding methods must not run, since they use m_input without checking
    // it.
    m_input.reset();
}

// Top left corner of the area inside the border. borderTotal() counts both sides, so half of it is
// one side: a total of 4 gives (2, 2). The division is whole, so a total of 3 gives (1, 1).
QPoint RudoDura::clientOrigin() const
{
    const int b = L.borderTotal() / 2;
    return QPoint(b, b);
}

void RudoDura::setMeasurer(const TextMeasurer* measurer)
{
    // One fallback measurer serves all grids and lives until the program ends. A measurer passed
    // in is kept only as a pointer, so the caller must keep it alive as long as the grid uses it.
    static const FontMetricsMeasurer screenMeasurer;
    L.measurer = measurer ? measurer : &screenMeasurer;
    RecalcMetrics();
}

void RudoDura::setTickSource(std::function<qint64()> tick)
{
    m_input->setTickSource(std::move(tick));
}

void RudoDura::setExportFolder(const QString& folder)
{
    // The qualifier is needed: the bare name would find this method first and call it without end.
    // The folder goes to a free function and is therefore not a setting of this one grid.
    grid::setExportFolder(folder);
}

// Applies to all grids, from their next save or load on, because the store is opened anew each
// time. An empty path leads back to the application's own settings.
void RudoDura::setLayoutStore(const QString& iniPath)
{
    s_layoutStore = iniPath;
}

double RudoDura::rVal(const QString& vString)
{
    // Qualified for the same reason as in setExportFolder: unqualified, the method would call
    // itself.
    return grid::rVal(vString);
}

// Answers from the system locale, not from a default locale the application may have set. An
// unknown code gives an empty text instead of an error.
QString RudoDura::GetInfo(int lInfo) const
{
    const QLocale loc = QLocale::system();
    switch (lInfo) {
    case LOCALE_SENGLANGUAGE: return QLocale::languageToString(loc.language());
    case LOCALE_SENGCOUNTRY: return QLocale::territoryToString(loc.territory());
    case LOCALE_SDECIMAL: return loc.decimalPoint();
    case LOCALE_STHOUSAND: return loc.groupSeparator();
    case LOCALE_SSHORTDATE: return loc.dateFormat(QLocale::ShortFormat);
    case LOCALE_SLONGDATE: return loc.dateFormat(QLocale::LongFormat);
    default: return QString();
    }
}

// ---------------------------------------------------------------------------
// Appearance and behaviour properties

void RudoDura::setAllowColumnDrag(bool v)
{
    // Dragging and swapping are two answers to the same mouse gesture on a header, so switching
    // one on switches the other off. Switching one off leaves the other alone, so both can be off.
    m.p.AllowColumnDrag = v;
    if (v)
        m.p.AllowColumnSwap = false;
}

void RudoDura::setAllowColumnSwap(bool v)
{
    m.p.AllowColumnSwap = v;
    if (v)
        m.p.AllowColumnDrag = false;
}

void RudoDura::setAllowColumnHover(bool v)
{
    m.p.AllowColumnHover = v;
    // A header may still be drawn as hovered when the feature goes off, so the remembered column
    // is cleared and the grid repainted. Switching it on needs no repaint.
    if (!v) {
        m_input->clearHoverColumn();
        update();
    }
}

void RudoDura::setAllowEdit(bool v)
{
    m.p.AllowEdit = v;
    // An editable grid should show which cell is current, so focus mode 0 becomes 2 here. Another
    // mode is kept, and switching editing off does not bring mode 0 back.
    if (v && m.p.FocusRectMode == 0)
        m.p.FocusRectMode = 2;
}

void RudoDura::setAllowWordWrap(bool v)
{
    m.p.AllowWordWrap = v;
    repaintNow();
}

void RudoDura::setAlphaBlendSelection(bool v)
{
    m.p.AlphaBlendSelection = v;
    RefreshOrDefer();
}

void RudoDura::setAppearance(int v)
{
    m.p.Appearance = v;
    update();
}

void RudoDura::setApplySelectionToImages(bool v)
{
    m.p.ApplySelectionToImages = v;
    repaintNow();
}

void RudoDura::setBackColor(OleColor v)
{
    m.p.BackColor = v;
    repaintNow();
}

void RudoDura::setBackColorBkg(OleColor v)
{
    m.p.BackColorBkg = v;
    RefreshOrDefer();
}

void RudoDura::setBackColorSel(OleColor v)
{
    m.p.BackColorSel = v;
    RefreshOrDefer();
}

void RudoDura::setBorderStyle(int v)
{
    m.p.BorderStyle = qint16(v);
    // The geometry depends on the border, so it is brought up to date before anything is drawn
    // with the new style.
    syncGeometry();
    RefreshOrDefer();
    update();
}

void RudoDura::setCaption(const QString& v)
{
    m.p.Caption = v;
    RecalcMetrics();
    update();
    RefreshOrDefer();
}

void RudoDura::setCaptionAlignment(int v)
{
    m.p.CaptionAlignment = v;
    RefreshOrDefer();
}

void RudoDura::setCellProgressBarColor(OleColor v)
{
    m.p.CellProgressBarColor = v;
    repaintNow();
}

void RudoDura::setColumnHeaderLines(int v)
{
    // The header has at least one line: 0 and negative values become 1. Hiding the header
    // altogether is the task of setColumnHeaders.
    m.p.ColumnHeaderLines = v <= 0 ? 1 : qint16(v);
    RecalcMetrics();
    RefreshOrDefer();
}

void RudoDura::setColumnHeaders(bool v)
{
    m.p.ColumnHeaders = v;
    RecalcMetrics();
    RefreshOrDefer();
}

void RudoDura::setDisplayEllipsis(bool v)
{
    m.p.DisplayEllipsis = v;
    RefreshOrDefer();
}

void RudoDura::setFocusRectHide(bool v)
{
    m.p.FocusRectHide = v;
    RefreshOrDefer();
}

void RudoDura::setFocusRectMode(int v)
{
    m.p.FocusRectMode = v;
    RefreshOrDefer();
}

void RudoDura::setFocusRectStyle(int v)
{
    m.p.FocusRectStyle = v;
    RefreshOrDefer();
}

void RudoDura::setFocusRowHighlight(bool v)
{
    m.p.FocusRowHighlight = v;
    RefreshOrDefer();
}

void RudoDura::setFocusRowHighlightKeepTextForecolor(bool v)
{
    m.p.FocusRowHighlightKeepTextForecolor = v;
    // The theme colours are worked out again before the refresh, so that it already draws with the
    // new setting. setFocusRowHighlightStyle keeps the same order.
    ApplyThemeColor();
    RefreshOrDefer();
}

void RudoDura::setFocusRowHighlightStyle(int v)
{
    m.p.FocusRowHighlightStyle = v;
    ApplyThemeColor();
    RefreshOrDefer();
}

void RudoDura::setFontHeader(const QFont& f)
{
    m_fontHeader = f;
    // The header font affects the header's height, so the metrics have to be renewed before the
    // repaint.
    RecalcMetrics();
    repaintNow();
}

void RudoDura::setForeColorHdr(OleColor v)
{
    m.p.ForeColorHdr = v;
    update();
}

void RudoDura::setForeColorSel(OleColor v)
{
    m.p.ForeColorSel = v;
    RefreshOrDefer();
}

void RudoDura::setFreezeAtCol(int v)
{
    m.p.FreezeAtCol = v;
    // Scrolling starts right after the frozen columns. Freezing at column 2 moves a scroll value
    // of 1 up to 3, while a value of 5 stays. With -1 the lower limit is 0.
    if (L.scrollValue(Horizontal) < v + 1)
        L.setScrollValue(Horizontal, v + 1);
}

void RudoDura::setGridColor(OleColor v)
{
    m.p.GridColor = v;
    repaintNow();
}

void RudoDura::setGridLines(int v)
{
    m.p.GridLines = v;
    RefreshOrDefer();
}

void RudoDura::setGridLineWidth(int v)
{
    m.p.GridLineWidth = v;
    repaintNow();
}

void RudoDura::setImageList(GridImageList* list)
{
    m_imageList = list;
    RefreshOrDefer();
}

void RudoDura::setMaxLineCount(int v)
{
    m.p.MaxLineCount = v;
    RefreshOrDefer();
}

void RudoDura::setMinRowHeight(int v)
{
    m.p.MinRowHeight = v;
    // A default height worked out from the old minimum must not survive, so it is reset before the
    // metrics are calculated.
    L.defaultRowHeight = 0;
    RecalcMetrics();
    RefreshOrDefer();
}

void RudoDura::setMinVerticalOffset(int v)
{
    m.p.MinVerticalOffset = v;
    L.defaultRowHeight = 0;
    RecalcMetrics();
    RefreshOrDefer();
}

// The input handler's column goes through the model's columnAt before it is returned, unlike the
// row in MouseRow, which is passed on as it is. A grid without columns answers 0, which a caller
// cannot tell from a real column 0.
int RudoDura::MouseCol() const
{
    if (m.cols() == 0)
        return 0;
    return m.columnAt(m_input->mouseCol());
}

void RudoDura::setMultiSelect(int v)
{
    m.p.MultiSelect = v;
    // Only switching multiple selection off touches the rows: the selection is removed and
    // RowColSet is called. A non-zero mode just stores the value and keeps what is selected.
    if (v == 0) {
        int from = -1;
        int to = -1;
        if (m.hasRows())
            m.setRowsSelected(false, from, to);
        RowColSet(-1, -1);
        RefreshOrDefer();
    }
}

void RudoDura::setRowCheckBoxes(bool v)
{
    m.p.RowCheckBoxes = v;
    RefreshOrDefer();
}

void RudoDura::setScrollBarStyle(int v)
{
    m.p.ScrollBarStyle = v;
    // Both bars are first marked as not shown, then those that ScrollBars asks for are marked
    // again: 0 the horizontal one, 1 the vertical one, any other value both. The bar widgets
    // follow only with syncScrollBars.
    L.setShown(Horizontal, false);
    L.setShown(Vertical, false);
    if (m.p.ScrollBars == 0) {
        L.setShown(Horizontal, true);
    } else if (m.p.ScrollBars == 1) {
        L.setShown(Vertical, true);
    } else {
        L.setShown(Horizontal, true);
        L.setShown(Vertical, true);
    }
    syncScrollBars();
}

// Ignored while a cell edit is pending, with no sign to the caller; the property then keeps its
// old value. setShowRowNumbersVary follows the same rule.
void RudoDura::setShowRowNumbers(bool v)
{
    if (EditPending())
        return;
    m.p.ShowRowNumbers = v;
    repaintNow();
}

void RudoDura::setShowRowNumbersVary(bool v)
{
    if (EditPending())
        return;
    m.p.ShowRowNumbersVary = v;
    repaintNow();
}

void RudoDura::setThemeColor(int v)
{
    if (v == m.p.ThemeColor)
        return;
    m.p.ThemeColor = v;
    ApplyThemeColor();
    repaintNow();
}

// The colour is taken only while ThemeColor is 5, so the theme has to be chosen before its
// colours. What is stored is the translated colour, and a negative translation result is stored as
// 0xFFFFFFFF. The grid is refreshed in either case.
void RudoDura::setThemeCustomColorFrom(OleColor v)
{
    if (m.p.ThemeColor == 5) {
        const qint64 t = translateColor(v);
        m.p.ThemeCustomColorFrom = t < 0 ? 0xFFFFFFFFu : OleColor(t);
    }
    Refresh();
}

void RudoDura::setThemeCustomColorTo(OleColor v)
{
    if (m.p.ThemeColor == 5) {
        const qint64 t = translateColor(v);
        m.p.ThemeCustomColorTo = t < 0 ? 0xFFFFFFFFu : OleColor(t);
    }
    Refresh();
}

void RudoDura::setThemeStyle(int v)
{
    m.p.ThemeStyle = v;
    repaintNow();
}

void RudoDura::setTotalsLineShow(bool v)
{
    m.p.TotalsLineShow = v;
    repaintNow();
}

// Ties an outside editor to a column; an unknown column is ignored. The grid does not own the
// control: the column holds a QPointer, which turns null when the control is deleted. Passing null
// returns the column to the grid's own box.
void RudoDura::BindControl(int vCol, QWidget* Ctrl, int MoveControl)
{
    if (!m.isColIndex(vCol))
        return;
    m.columns[vCol].boundControl = Ctrl;
    m.columns[vCol].moveControl = qint16(MoveControl);
}

int RudoDura::VisibleHeight()
{
    // With painting switched off the scroll bars may be out of date, and a bar that appears or
    // goes changes the visible area. They are therefore updated before measuring, which is why
    // this query is not const.
    if (!m_paintEnabled)
        UpdateScrollBars();
    syncGeometry();
    return L.visibleHeight();
}

int RudoDura::VisibleWidth()
{
    if (!m_paintEnabled)
        UpdateScrollBars();
    syncGeometry();
    return L.visibleWidth();
}

// Any code other than the two bars gives 0, which keeps a wrong value away from the layout's
// per-bar data.
int RudoDura::SBLargeChange(int eBar) const
{
    if (eBar != Horizontal && eBar != Vertical)
        return 0;
    return L.largeChange(eBar);
}

void RudoDura::setSBLargeChange(int eBar, int iLargeChange)
{
    if (eBar != Horizontal && eBar != Vertical)
        return;
    L.setLargeChange(eBar, iLargeChange);
    syncScrollBars();
}

// Keeps the copied state in step with the widget: font name, metrics and editor box on a font
// change, the stored Enabled value on an enabled change, and the theme colours on a style or
// palette change.
void RudoDura::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m.fontName = font().family();
        RecalcMetrics();
        QLineEdit* editor = m_input->editBox();
        // Only the size is carried over; the editor box keeps its own family and style.
        QFont f = editor->font();
        f.setPointSizeF(font().pointSizeF());
        editor->setFont(f);
        repaintNow();
    } else if (event->type() == QEvent::EnabledChange) {
        // WriteProperties stores this field and does not ask the widget, so it has to follow each
        // change.
        m.p.EnabledValue = isEnabled();
    } else if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) {
        // The visual style changed under the grid.
        emit ThemeChanged();
        // Runs after the signal, so theme settings that a directly connected listener changes are
        // already included in the new colours.
        ApplyThemeColor();
        repaintNow();
    }
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------
// Keys, mouse, scrolling and editing: handed to the grid's input handler

void RudoDura::keyPressEvent(QKeyEvent* event) { m_input->keyPressEvent(event); }
void RudoDura::keyReleaseEvent(QKeyEvent* event) { m_input->keyReleaseEvent(event); }
void RudoDura::mousePressEvent(QMouseEvent* event) { m_input->mousePressEvent(event); }
void RudoDura::mouseMoveEvent(QMouseEvent* event) { m_input->mouseMoveEvent(event); }
void RudoDura::mouseReleaseEvent(QMouseEvent* event) { m_input->mouseReleaseEvent(event); }
void RudoDura::mouseDoubleClickEvent(QMouseEvent* event) { m_input->mouseDoubleClickEvent(event); }
void RudoDura::wheelEvent(QWheelEvent* event) { m_input->wheelEvent(event); }
void RudoDura::dragEnterEvent(QDragEnterEvent* event) { m_input->dragEnterEvent(event); }
void RudoDura::dropEvent(QDropEvent* event) { m_input->dropEvent(event); }

void RudoDura::enterEvent(QEnterEvent* event)
{
    // The handler is told first, then the base class gets the event. The handler's method takes no
    // event, so it cannot accept or ignore it.
    m_input->enterEvent();
    QWidget::enterEvent(event);
}

void RudoDura::leaveEvent(QEvent* event)
{
    m_input->leaveEvent();
    QWidget::leaveEvent(event);
}

bool RudoDura::UpdateCell(bool bAllowMove) { return m_input->UpdateCell(bAllowMove); }
void RudoDura::ForceCellEdit(int lNewRow, int lNewCol, bool bBlankCell)
{
    m_input->ForceCellEdit(lNewRow, lNewCol, bBlankCell);
}
bool RudoDura::EditPending() const { return m_input->editPending(); }
QLineEdit* RudoDura::editBox() const { return m_input->editBox(); }
void RudoDura::scrollAction(int bar, int code, bool wheel, int trackPosition)
{
    m_input->scrollAction(bar, code, wheel, trackPosition);
}
void RudoDura::autoScrollStep() { m_input->autoScrollStep(); }
int RudoDura::autoScrollDirection() const { return m_input->autoScrollDirection(); }
void RudoDura::toolTipTimeout() { m_input->toolTipTimeout(); }
bool RudoDura::toolTipWaiting() const { return m_input->toolTipWaiting(); }
QWidget* RudoDura::toolTipWindow() const { return m_input->toolTipWindow(); }
int RudoDura::MouseRow() const { return m_input->mouseRow(); }
int RudoDura::mousePointer() const { return m_input->mousePointer(); }
QPixmap RudoDura::MouseIcon() const { return m_input->mouseIcon(); }
void RudoDura::setMouseIcon(const QPixmap& icon, const QPoint& hotSpot) { m_input->setMouseIcon(icon, hotSpot); }

// ---------------------------------------------------------------------------
// Sorting, totals, finding and export

void RudoDura::Sort(int vCol1, int vCol1SortType, int vCol2, int vCol2SortType)
{
    if (!m.hasRows())
        return;
    // A pending edit has to be stored before the rows move, or its text could belong to a
    // different row afterwards. If the cell cannot be updated, the sort does not take place.
    if (!UpdateCell(false))
        return;
    // Puts each comparison the model hands over to the CustomSort listeners. Direction and column
    // are passed as copies, so changes to them stay without effect on the sort. With no listener
    // swap stays false.
    auto custom = [this](bool ascending, int col, QString& v1, QString& v2) {
        bool a = ascending;
        int c = col;
        bool swap = false;
        emit CustomSort(a, c, v1, v2, swap);
        return swap;
    };
    const GridModel::SortResult result = m.sort(vCol1, vCol1SortType, vCol2, vCol2SortType, custom);
    if (!result.ran)
        return;
    // The model reports where the current row ended up. The position is set before SortComplete,
    // so listeners already find the current row in its new place.
    RowColSet(result.currentPosition, -1);
    emit SortComplete();
    repaintNow();
}

double RudoDura::TotalsCol(int vCol) const
{
    // An unknown column counts as 0.0, and so does a column for which no total is held, since
    // value() does not fail past the end.
    return m.isColIndex(vCol) ? m.columnTotals.value(vCol) : 0.0;
}

QString RudoDura::TotalsLineCaption(int Index) const
{
    // at() needs an existing entry, so totalsSettings must be kept as long as the column list; the
    // index is only checked against the columns.
    return m.isColIndex(Index) ? m.totalsSettings.at(Index).caption : QString();
}

void RudoDura::setTotalsLineCaption(int Index, const QString& value)
{
    if (m.isColIndex(Index))
        m.totalsSettings[Index].caption = value;
    repaintNow();
}

bool RudoDura::TotalsLineColAvg(int Index) const
{
    return m.isColIndex(Index) && m.totalsSettings.at(Index).showAverage;
}

void RudoDura::setTotalsLineColAvg(int Index, bool value)
{
    if (m.isColIndex(Index))
        m.totalsSettings[Index].showAverage = value;
    repaintNow();
}

int RudoDura::FindItem(const QString& SearchText, int SearchColumn, int SearchMode, bool MatchCase, int StartingRow)
{
    return m.findItem(SearchText, SearchColumn, SearchMode, MatchCase, StartingRow);
}

// Hides the rows that do not match and never shows one again. Successive calls therefore narrow
// the result: filtering on column 0 and then on column 2 leaves the rows that match both. A
// starting row or column out of range makes the call do nothing.
void RudoDura::FilterOn(const QString& FilterText, int SearchColumn, int SearchMode, bool MatchCase, int StartingRow)
{
    if (!m.hasRows() || StartingRow < 0 || StartingRow > m.lastRow || !m.isColIndex(SearchColumn))
        return;
    {
        // The inner block ends the suspension before repaintNow. Without it each hidden row could
        // cause its own repaint.
        PaintSuspend suspend(this);
        for (const int r : m.nonMatchingRows(FilterText, SearchColumn, SearchMode, MatchCase, StartingRow))
            setRowVisible(r, false);
    }
    repaintNow();
}

// Shows all hidden rows from the starting row down, whatever hid them, not just those FilterOn
// hid. Rows above the start stay hidden.
void RudoDura::FilterOff(int StartingRow)
{
    if (!m.hasRows())
        return;
    // Out-of-range starts are pulled in here, where FilterOn refuses them: with a last row of 9,
    // -5 becomes 0 and 99 becomes 9.
    StartingRow = std::clamp(StartingRow, 0, m.lastRow);
    {
        PaintSuspend suspend(this);
        for (int r = StartingRow; r <= m.lastRow; ++r) {
            if (!m.row(r)->visible)
                setRowVisible(r, true);
        }
    }
    // The visible rows have changed, so the scroll position is set to the current row once all of
    // them are shown again.
    L.setScrollValue(Vertical, m.currentRow);
    repaintNow();
}

void RudoDura::ExportGrid(
    const QString& strGridName, bool vbVisibleColsOnly, bool vbVisibleRowsOnly, bool vbBooleanAsText)
{
    ExportOptions o;
    o.visibleColsOnly = vbVisibleColsOnly;
    o.visibleRowsOnly = vbVisibleRowsOnly;
    o.booleanAsText = vbBooleanAsText;
    exportGrid(m, strGridName, o);
}

// ---------------------------------------------------------------------------
// Stored settings and column layouts

void RudoDura::ReadProperties(const QVariantMap& bag)
{
    // These two defaults differ from those of GridProperties and must be the same as in
    // WriteProperties. That method leaves out values equal to the default, so a difference would
    // make a saved setting come back changed.
    const GridProperties d = [] {
        GridProperties s;
        s.AllowColumnResizing = false;
        s.ShowRowNumbersVary = true;
        return s;
    }();
    auto b = [&bag](const char* key, bool def) { return bag.value(QLatin1String(key), def).toBool(); };
    auto i = [&bag](const char* key, int def) { return bag.value(QLatin1String(key), def).toInt(); };
    // Colours are read as 64-bit numbers because system colours exceed a signed int. The mask also
    // accepts the negative form of the same bits: 2147483653 and -2147483643 both become
    // 0x80000005.
    auto c = [&bag](const char* key, OleColor def) {
        return OleColor(bag.value(QLatin1String(key), qint64(def)).toLongLong() & 0xFFFFFFFF);
    };
    // The fields are filled directly and not through the setters, so theme, metrics and repaint
    // run once at the end instead of after each property.
    GridProperties& p = m.p;
    p.ApplySelectionToImages = b("ApplySelectionToImages", d.ApplySelectionToImages);
    p.BackColor = c("BackColor", d.BackColor);
    p.BackColorBkg = c("BackColorBkg", d.BackColorBkg);
    p.BackColorEdit = c("BackColorEdit", d.BackColorEdit);
    p.BackColorSel = c("BackColorSel", d.BackColorSel);
    p.ForeColor = c("ForeColor", d.ForeColor);
    p.ForeColorEdit = c("ForeColorEdit", d.ForeColorEdit);
    p.ForeColorHdr = c("ForeColorHdr", d.ForeColorHdr);
    p.ForeColorSel = c("ForeColorSel", d.ForeColorSel);
    p.ColumnHeaders = b("ShowColumnHeaders", d.ColumnHeaders);
    p.CenterRowImage = b("CenterRowImage", d.CenterRowImage);
    p.ScrollBars = i("ScrollBars", d.ScrollBars);
    p.MinVerticalOffset = i("MinVerticalOffset", d.MinVerticalOffset);
    p.BackColorEvenRows = c("BackColorEvenRows", d.BackColorEvenRows);
    p.BackColorEvenRowsEnabled = b("BackColorEvenRowsEnabled", d.BackColorEvenRowsEnabled);
    p.GridColor = c("GridColor", d.GridColor);
    p.CellProgressBarColor = c("ProgressBarColor", d.CellProgressBarColor);
    p.AlphaBlendSelection = b("AlphaBlendSelection", d.AlphaBlendSelection);
    p.BorderStyle = i("BorderStyle", d.BorderStyle);
    p.DisplayEllipsis = b("DisplayEllipsis", d.DisplayEllipsis);
    p.FocusRectColor = c("FocusRectColor", d.FocusRectColor);
    p.FocusRectMode = i("FocusRectMode", d.FocusRectMode);
    p.FocusRectStyle = i("FocusRectStyle", d.FocusRectStyle);
    // A stored -1 counts as 1; MultiSelect is read the same way.
    p.GridLines = std::abs(i("GridLines", d.GridLines));
    p.GridLineWidth = i("GridLineWidth", d.GridLineWidth);
    p.ThemeColor = i("ThemeColor", d.ThemeColor);
    p.ThemeStyle = i("ThemeStyle", d.ThemeStyle);
    p.ColumnHeaderSmall = b("ColumnHeaderSmall", false);
    p.ThemeCustomColorFrom = c("CustomColorFrom", d.ThemeCustomColorFrom);
    p.ThemeCustomColorTo = c("CustomColorTo", d.ThemeCustomColorTo);
    p.ColumnHeaderLines = i("ColumnHeaderLines", d.ColumnHeaderLines);
    p.Caption = bag.value(QStringLiteral("Caption"), QString()).toString();
    p.CaptionAlignment = i("CaptionAlignment", d.CaptionAlignment);
    // The default is a literal here and in WriteProperties, so both places have to be changed
    // together.
    p.Appearance = i("Appearance", 1);
    p.ScrollBarStyle = i("ScrollBarStyle", d.ScrollBarStyle);
    p.TotalsLineShow = b("TotalsLineShow", false);
    p.FocusRowHighlightKeepTextForecolor = b("FocusRowHighlightKeepTextForecolor", false);
    p.ShowRowNumbers = b("ShowRowNumbers", false);
    p.ShowRowNumbersVary = b("ShowRowNumbersVary", true);
    p.AllowColumnResizing = b("AllowColumnResizing", d.AllowColumnResizing);
    p.AllowRowResizing = b("AllowRowResizing", d.AllowRowResizing);
    p.AllowWordWrap = b("AllowWordWrap", d.AllowWordWrap);
    p.RowCheckBoxes = b("Checkboxes", d.RowCheckBoxes);
    p.AllowColumnDrag = b("ColumnDrag", d.AllowColumnDrag);
    p.AllowColumnSwap = b("ColumnSwap", d.AllowColumnSwap);
    p.AllowColumnSort = b("ColumnSort", d.AllowColumnSort);
    p.AllowEdit = b("Editable", d.AllowEdit);
    p.AllowDelete = b("AllowDelete", d.AllowDelete);
    p.AllowInsert = b("AllowInsert", d.AllowInsert);
    p.EditTrigger = i("EditTrigger", d.EditTrigger);
    p.EditMove = i("EditMove", d.EditMove);
    p.FocusRowHighlight = b("FullRowSelect", d.FocusRowHighlight);
    p.FocusRowHighlightStyle = i("FocusRowHighlightStyle", d.FocusRowHighlightStyle);
    p.FocusRectHide = b("HideSelection", d.FocusRectHide);
    p.AllowColumnHover = b("HotHeaderTracking", d.AllowColumnHover);
    p.MultiSelect = std::abs(i("MultiSelect", d.MultiSelect));
    p.ScrollTrack = b("ScrollTrack", d.ScrollTrack);
    p.AutoToolTips = b("AutoToolTips", d.AutoToolTips);
    const bool enabled = b("Enabled", true);
    p.FreezeAtCol = i("FreezeAtCol", d.FreezeAtCol);
    p.CacheIncrement = i("CacheIncrement", d.CacheIncrement);
    p.EnabledValue = enabled;
    p.MaxLineCount = i("MaxLineCount", d.MaxLineCount);
    p.ScaleUnits = i("ScaleUnits", d.ScaleUnits);
    p.SearchColumn = i("SearchColumn", d.SearchColumn);
    p.MinRowHeight = i("MinRowHeight", d.MinRowHeight);

    // The parent's font, or the application's for a grid without a parent, is the starting point.
    // WriteProperties compares with the same font to decide whether one has to be stored.
    const QFont container = parentWidget() ? parentWidget()->font() : QApplication::font();
    QFont f = container;
    if (bag.contains(QStringLiteral("Font")))
        f.fromString(bag.value(QStringLiteral("Font")).toString());
    // Without a stored header font, the header takes the grid's font just determined.
    QFont h = f;
    if (bag.contains(QStringLiteral("FontHeader")))
        h.fromString(bag.value(QStringLiteral("FontHeader")).toString());
    setFont(f);
    m_fontHeader = h;
    setEnabled(enabled);
    // setEnabled can lead to changeEvent, which copies the widget's effective state into this
    // field. Under a disabled parent that need not be the stored value, so the stored one is put
    // back.
    m.p.EnabledValue = enabled;

    ApplyThemeColor();
    // Set here as well, because changeEvent does this only if setFont really changed the font.
    m.fontName = font().family();
    Clear();
    RecalcMetrics();
    update();
}

// Collects the properties for storing, under the keys ReadProperties looks up. Most are left out
// when equal to their default, so a changed default also changes what existing bags mean. Several
// keys differ from the field names, such as Editable for AllowEdit, and have to match on both
// sides.
QVariantMap RudoDura::WriteProperties() const
{
    GridProperties d;
    d.AllowColumnResizing = false;
    d.ShowRowNumbersVary = true;
    const GridProperties& p = m.p;
    QVariantMap bag;
    auto put = [&bag](const char* key, const QVariant& value, const QVariant& def) {
        if (value != def)
            bag.insert(QLatin1String(key), value);
    };
    // Stored as a 64-bit number so that system colours with the high bit set stay positive.
    auto col = [](OleColor v) { return QVariant(qint64(v)); };
    const QFont container = parentWidget() ? parentWidget()->font() : QApplication::font();
    if (font() != container)
        bag.insert(QStringLiteral("Font"), font().toString());
    if (m_fontHeader != container)
        bag.insert(QStringLiteral("FontHeader"), m_fontHeader.toString());
    put("ApplySelectionToImages", p.ApplySelectionToImages, d.ApplySelectionToImages);
    put("BackColor", col(p.BackColor), col(d.BackColor));
    put("BackColorBkg", col(p.BackColorBkg), col(d.BackColorBkg));
    put("BackColorEdit", col(p.BackColorEdit), col(d.BackColorEdit));
    put("BackColorSel", col(p.BackColorSel), col(d.BackColorSel));
    put("ForeColor", col(p.ForeColor), col(d.ForeColor));
    put("ForeColorEdit", col(p.ForeColorEdit), col(d.ForeColorEdit));
    put("ForeColorHdr", col(p.ForeColorHdr), col(d.ForeColorHdr));
    put("ForeColorSel", col(p.ForeColorSel), col(d.ForeColorSel));
    put("BackColorEvenRows", col(p.BackColorEvenRows), col(d.BackColorEvenRows));
    put("BackColorEvenRowsEnabled", p.BackColorEvenRowsEnabled, d.BackColorEvenRowsEnabled);
    put("CustomColorFrom", col(p.ThemeCustomColorFrom), col(d.ThemeCustomColorFrom));
    put("CustomColorTo", col(p.ThemeCustomColorTo), col(d.ThemeCustomColorTo));
    put("GridColor", col(p.GridColor), col(d.GridColor));
    put("ProgressBarColor", col(p.CellProgressBarColor), col(d.CellProgressBarColor));
    put("AlphaBlendSelection", p.AlphaBlendSelection, d.AlphaBlendSelection);
    put("BorderStyle", p.BorderStyle, d.BorderStyle);
    put("DisplayEllipsis", p.DisplayEllipsis, d.DisplayEllipsis);
    put("FocusRectMode", p.FocusRectMode, d.FocusRectMode);
    put("FocusRectColor", col(p.FocusRectColor), col(d.FocusRectColor));
    put("FocusRectStyle", p.FocusRectStyle, d.FocusRectStyle);
    put("GridLines", p.GridLines, d.GridLines);
    put("GridLineWidth", p.GridLineWidth, d.GridLineWidth);
    put("ThemeColor", p.ThemeColor, d.ThemeColor);
    put("ThemeStyle", p.ThemeStyle, d.ThemeStyle);
    put("ShowColumnHeaders", p.ColumnHeaders, d.ColumnHeaders);
    put("CenterRowImage", p.CenterRowImage, d.CenterRowImage);
    put("ScrollBars", p.ScrollBars, d.ScrollBars);
    put("MinVerticalOffset", p.MinVerticalOffset, d.MinVerticalOffset);
    put("ColumnHeaderLines", p.ColumnHeaderLines, d.ColumnHeaderLines);
    put("Caption", p.Caption, QString());
    put("CaptionAlignment", p.CaptionAlignment, d.CaptionAlignment);
    put("Appearance", p.Appearance, 1);
    // Written even when equal to the default, like the other direct inserts below; the defaults
    // ReadProperties has for these keys matter only for a bag without them.
    bag.insert(QStringLiteral("ColumnHeaderSmall"), p.ColumnHeaderSmall);
    put("ScrollBarStyle", p.ScrollBarStyle, d.ScrollBarStyle);
    bag.insert(QStringLiteral("TotalsLineShow"), p.TotalsLineShow);
    bag.insert(QStringLiteral("FocusRowHighlightKeepTextForecolor"), p.FocusRowHighlightKeepTextForecolor);
    bag.insert(QStringLiteral("ShowRowNumbers"), p.ShowRowNumbers);
    bag.insert(QStringLiteral("ShowRowNumbersVary"), p.ShowRowNumbersVary);
    put("AllowColumnResizing", p.AllowColumnResizing, d.AllowColumnResizing);
    put("AllowRowResizing", p.AllowRowResizing, d.AllowRowResizing);
    put("AllowWordWrap", p.AllowWordWrap, d.AllowWordWrap);
    put("Checkboxes", p.RowCheckBoxes, d.RowCheckBoxes);
    put("ColumnSwap", p.AllowColumnSwap, d.AllowColumnSwap);
    put("ColumnDrag", p.AllowColumnDrag, d.AllowColumnDrag);
    put("ColumnSort", p.AllowColumnSort, d.AllowColumnSort);
    put("Editable", p.AllowEdit, d.AllowEdit);
    put("AllowDelete", p.AllowDelete, d.AllowDelete);
    put("AllowInsert", p.AllowInsert, d.AllowInsert);
    put("EditTrigger", p.EditTrigger, d.EditTrigger);
    put("EditMove", p.EditMove, d.EditMove);
    put("FullRowSelect", p.FocusRowHighlight, d.FocusRowHighlight);
    put("FocusRowHighlightStyle", p.FocusRowHighlightStyle, d.FocusRowHighlightStyle);
    put("HideSelection", p.FocusRectHide, d.FocusRectHide);
    put("HotHeaderTracking", p.AllowColumnHover, d.AllowColumnHover);
    put("MultiSelect", p.MultiSelect, d.MultiSelect);
    put("ScrollTrack", p.ScrollTrack, d.ScrollTrack);
    put("AutoToolTips", p.AutoToolTips, d.AutoToolTips);
    put("FreezeAtCol", p.FreezeAtCol, d.FreezeAtCol);
    put("CacheIncrement", p.CacheIncrement, d.CacheIncrement);
    // "Enabled" is written twice; the stored value is the second one.
    put("Enabled", p.EnabledValue, true);
    put("MaxLineCount", p.MaxLineCount, d.MaxLineCount);
    put("MinRowHeight", p.MinRowHeight, d.MinRowHeight);
    put("ScaleUnits", p.ScaleUnits, d.ScaleUnits);
    put("SearchColumn", p.SearchColumn, d.SearchColumn);
    return bag;
}

// Stores the column shown at each position under the grid's name. Count is the last index, not the
// number of columns: the order 2, 0, 1 gives Count = 2 and the entries 0 = 2, 1 = 0, 2 = 1. Grids
// that share a name overwrite each other's layout.
void RudoDura::ColOrderSave(const QString& UniqueGridName)
{
    if (m.cols() == 0)
        return;
    const auto store = layoutSettings();
    QSettings& s = *store;
    s.beginGroup(UniqueGridName);
    s.setValue(QStringLiteral("Count"), QString::number(m.cols() - 1));
    for (int i = 0; i < m.cols(); ++i)
        s.setValue(QString::number(i), QString::number(m.columnOrder.at(i)));
    s.endGroup();
}

void RudoDura::ColOrderLoad(const QString& UniqueGridName)
{
    const auto store = layoutSettings();
    QSettings& s = *store;
    s.beginGroup(UniqueGridName);
    const int n = roundEven(grid::rVal(s.value(QStringLiteral("Count"), QString()).toString()));
    // An order saved for another number of columns cannot be applied, so the present one stays:
    // with four columns, Count must be 3.
    if (n != m.cols() - 1 || m.cols() == 0)
        return;
    QVector<int> order(m.cols());
    // A missing entry falls back to its own position. Whether that fits the rest is decided by the
    // check below.
    for (int i = 0; i < m.cols(); ++i)
        order[i] = roundEven(grid::rVal(s.value(QString::number(i), QString::number(i)).toString()));
    s.endGroup();
    // Only an order that names every column once is taken.
    QVector<int> sorted = order;
    // Sorted, a valid order reads 0, 1, 2 and so on. The entries 2, 0, 2 become 0, 2, 2 and fail
    // at index 1. This also keeps out negative and too large numbers, which would later be used as
    // column indexes.
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < sorted.size(); ++i) {
        if (sorted.at(i) != i)
            return;
    }
    m.columnOrder = order;
    RefreshOrDefer();
    // The whole order was replaced, so no single column move can be named and both arguments are
    // 0. ColOrderRestore signals the same way.
    emit ColumnOrderChanged(0, 0);
}

// Puts the columns back in index order in the grid only. The stored layout is not touched, so a
// later ColOrderLoad can bring the saved order back.
void RudoDura::ColOrderRestore(const QString&)
{
    if (m.cols() <= 1)
        return;
    for (int i = 0; i < m.cols(); ++i)
        m.columnOrder[i] = i;
    // Comes after the reset, so that columnAt is asked while the restored order is in force.
    RowColSet(-1, m.columnAt(m.lastFoundColumn));
    RefreshOrDefer();
    emit ColumnOrderChanged(0, 0);
}

// Saves the widths under W plus the column's index, not its position, so they stay with their
// columns when the order changes. The numbers are in the current ScaleUnits and mean another width
// if they are loaded under a different unit. Seven significant digits suit the float they come
// from.
void RudoDura::ColWidthsSave(const QString& UniqueGridName)
{
    if (m.cols() == 0)
        return;
    const auto store = layoutSettings();
    QSettings& s = *store;
    s.beginGroup(UniqueGridName);
    for (int c = 0; c < m.cols(); ++c)
        s.setValue(QStringLiteral("W%1").arg(c), QString::number(double(m.columns.at(c).width), 'g', 7));
    s.endGroup();
}

// Unlike the order, widths are loaded without comparing column counts: extra stored entries are
// ignored, and columns without an entry keep their width.
void RudoDura::ColWidthsLoad(const QString& UniqueGridName)
{
    if (m.cols() == 0)
        return;
    const auto store = layoutSettings();
    QSettings& s = *store;
    s.beginGroup(UniqueGridName);
    // A stored width is kept between nothing and 10000 pixels.
    const double widest = L.pixelsToUnitsX(10000);
    for (int c = 0; c < m.cols(); ++c) {
        // The present width, written as ColWidthsSave writes it, serves as the default, so a
        // missing entry reads back as the width the column already has.
        const QString current = QString::number(double(m.columns.at(c).width), 'g', 7);
        const double v = grid::rVal(s.value(QStringLiteral("W%1").arg(c), current).toString());
        // Goes through setColWidth, not straight to the field, since a column also holds its width
        // in pixels. A stored -20 becomes 0, and anything above the limit becomes the limit.
        setColWidth(c, float(std::clamp(v, 0.0, widest)));
    }
    s.endGroup();
}
