#include "ui/grid/RudoDura.h"

#include "platform/MessageBox.h"
#include "ui/grid/GridColor.h"
#include "ui/grid/GridExport.h"
#include "ui/grid/GridInput.h"
#include "ui/grid/GridImageList.h"
#include "ui/grid/GridMeasurer.h"
#include "ui/grid/GridText.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <memory>

using namespace grid;

namespace {

bool s_visualStyles = true;
QString s_visualStyleName;
QString s_layoutStore;

constexpr int LOCALE_SDECIMAL = 0x0E;
constexpr int LOCALE_STHOUSAND = 0x0F;
constexpr int LOCALE_SSHORTDATE = 0x1F;
constexpr int LOCALE_SLONGDATE = 0x20;
constexpr int LOCALE_SENGLANGUAGE = 0x1001;
constexpr int LOCALE_SENGCOUNTRY = 0x1002;

std::unique_ptr<QSettings> layoutSettings()
{
    if (!s_layoutStore.isEmpty())
        return std::make_unique<QSettings>(s_layoutStore, QSettings::IniFormat);
    return std::make_unique<QSettings>(msg::appTitle(), msg::appTitle());
}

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
    if (v < -32768 || v > 32767)
        return 0;
    return roundEven(v);
}

} // namespace

// ---------------------------------------------------------------------------
// Creation

RudoDura::RudoDura(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_englishUI = GetInfo(LOCALE_SENGLANGUAGE) == QLatin1String("English");

    // The editor box and the tool-tip window.
    m_input = std::make_unique<GridInput>(*this);

    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_vBar = new QScrollBar(Qt::Vertical, this);
    m_hBar->hide();
    m_vBar->hide();
    for (QScrollBar* bar : {m_hBar, m_vBar}) {
        const int which = bar == m_hBar ? Horizontal : Vertical;
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, which](int action) {
            if (m_syncingBars)
                return;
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
            if (code >= 0)
                scrollAction(which, code, false, bar->sliderPosition());
            const QSignalBlocker block(bar);
            bar->setSliderPosition(L.bars[which].value);
        });
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, which] { scrollAction(which, 8); });
    }

    // The screen: 1440 twips to the logical inch.
    const double dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const double dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    L.twipsPerPixelX = 1440.0 / dpiX;
    L.twipsPerPixelY = 1440.0 / dpiY;
    L.scrollBarExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);

    // A grid placed on a window starts with the initial values of its
    // properties, then is made ready as a loaded grid.
    m_fontHeader = font();
    m.fontName = font().family();
    L.font = font();
    L.fontHeader = m_fontHeader;
    L.defaultRowHeight = 0;
    ApplyThemeColor();

    L.barsAttached = true;
    L.setLargeChange(Vertical, 5);
    L.setLargeChange(Horizontal, 5);
    L.setScrollMin(Vertical, 0);
    L.setScrollMin(Horizontal, 0);
    Clear();
    RecalcMetrics();
}

RudoDura::~RudoDura()
{
    m_painting = true;
    m_input.reset();
}

QPoint RudoDura::clientOrigin() const
{
    const int b = L.borderTotal() / 2;
    return QPoint(b, b);
}

void RudoDura::setMeasurer(const TextMeasurer* measurer)
{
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
    grid::setExportFolder(folder);
}

void RudoDura::setLayoutStore(const QString& iniPath)
{
    s_layoutStore = iniPath;
}

void RudoDura::setVisualStyles(bool available, const QString& colourName)
{
    s_visualStyles = available;
    s_visualStyleName = colourName;
}

double RudoDura::rVal(const QString& vString)
{
    return grid::rVal(vString);
}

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
// Painting switch

void RudoDura::SetPainting(bool on)
{
    if (!on)
        ++m_suspendDepth;
    else if (m_suspendDepth > 0)
        --m_suspendDepth;
    m_paintEnabled = m_redrawValue && m_suspendDepth == 0;
}

void RudoDura::RefreshOrDefer()
{
    if (m_paintEnabled) {
        Refresh();
    } else {
        m_layoutPending = true;
        m_scrollPending = true;
    }
}

void RudoDura::Refresh()
{
    RecalcMetrics();
    UpdateScrollBars();
    PaintGrid(m_paintEnabled, false);
}

void RudoDura::RecalcMetrics()
{
    L.font = font();
    L.fontHeader = m_fontHeader;
    L.imageList = m_imageList.data();
    syncGeometry();
    L.recalcMetrics();
}

void RudoDura::UpdateScrollBars()
{
    syncGeometry();
    L.updateScrollBars();
    syncScrollBars();
}

void RudoDura::syncGeometry()
{
    L.controlWidth = width();
    L.controlHeight = height();
}

void RudoDura::syncScrollBars()
{
    m_syncingBars = true;
    const int b = L.borderTotal() / 2;
    const int ext = L.scrollBarExtent;
    const bool hShown = L.isShown(Horizontal);
    const bool vShown = L.isShown(Vertical);
    for (int which : {Horizontal, Vertical}) {
        QScrollBar* bar = which == Horizontal ? m_hBar : m_vBar;
        const ScrollBarState& s = L.bars[which];
        const QSignalBlocker block(bar);
        bar->setRange(s.min, s.maxValue());
        bar->setPageStep(std::max(1, s.page));
        bar->setValue(s.value);
        bar->setTracking(true);
    }
    m_vBar->setGeometry(width() - b - ext, b, ext, std::max(0, height() - 2 * b - (hShown ? ext : 0)));
    m_hBar->setGeometry(b, height() - b - ext, std::max(0, width() - 2 * b - (vShown ? ext : 0)), ext);
    m_hBar->setVisible(hShown);
    m_vBar->setVisible(vShown);
    m_syncingBars = false;
}

void RudoDura::PaintGrid(bool paint, bool hideFocus)
{
    if (m_painting)
        return;
    m_painting = true;
    m_layoutPending = !paint;
    bool request = false;
    int requestRow = -1;
    if (paint) {
        syncGeometry();
        const PaintPass pass = L.paintPass(true, m_input->lastKeyCode());
        m_input->clearHoverColumn();
        if (!m.hasRows()) {
            request = true;
            requestRow = -1;
        } else {
            request = pass.request;
            requestRow = pass.lastVisible;
        }
        m_hideFocus = hideFocus;
        update();
    }
    syncScrollBars();
    m_painting = false;
    if (request)
        emit RequestRowData(requestRow);
}

void RudoDura::setRedraw(bool v)
{
    m_redrawValue = v;
    m_paintEnabled = v && m_suspendDepth == 0;
    if (v) {
        if (m_scrollPending)
            UpdateScrollBars();
        if (m_layoutPending) {
            RecalcMetrics();
            PaintGrid(true);
        }
    } else {
        m_layoutPending = false;
        m_scrollPending = false;
    }
    if (L.scrollValue(Horizontal) < m.p.FreezeAtCol + 1)
        L.setScrollValue(Horizontal, m.p.FreezeAtCol + 1);
}

// ---------------------------------------------------------------------------
// Themes

bool RudoDura::QueryAppThemed() const
{
    return s_visualStyles;
}

void RudoDura::ApplyThemeColor()
{
    if (m.p.ThemeColor == 6) {
        int code = 5;
        if (QueryAppThemed()) {
            const QString name = s_visualStyleName.isEmpty() ? style()->name() : s_visualStyleName;
            if (name == QLatin1String("Metallic"))
                code = 1;
            else if (name == QLatin1String("HomeStead"))
                code = 2;
            else
                code = 0;
        }
        SetDefaultThemeColor(code);
    } else {
        SetDefaultThemeColor(m.p.ThemeColor);
    }
}

void RudoDura::SetDefaultThemeColor(int t)
{
    struct Set {
        OleColor from, to, bkg, sel, foreSel, focus;
    };
    static const Set sets[] = {
        {rgb(203, 225, 252), rgb(125, 165, 224), systemColor(SysAppWorkspace), rgb(49, 106, 197), rgb(255, 255, 255),
            rgb(254, 255, 150)},
        {rgb(244, 244, 251), rgb(130, 130, 146), systemColor(SysAppWorkspace), rgb(178, 180, 191), rgb(0, 0, 0),
            rgb(57, 61, 67)},
        {rgb(247, 249, 225), rgb(139, 161, 105), systemColor(SysAppWorkspace), rgb(147, 160, 112),
            rgb(255, 255, 255), rgb(254, 255, 150)},
        {rgb(248, 248, 242), rgb(150, 159, 124), rgb(106, 125, 106), rgb(119, 138, 119), rgb(247, 249, 225),
            rgb(254, 255, 150)},
        {rgb(255, 239, 165), rgb(160, 134, 73), rgb(102, 76, 15), rgb(142, 116, 55), rgb(249, 238, 225),
            rgb(254, 255, 150)},
    };
    if (t < 0 || t > 4)
        return;
    const Set& s = sets[t];
    m.p.ThemeCustomColorFrom = s.from;
    m.p.ThemeCustomColorTo = s.to;
    m.p.BackColorBkg = s.bkg;
    m.p.BackColorSel = s.sel;
    m.p.ForeColorSel = s.foreSel;
    m.p.FocusRectColor = s.focus;
    m.p.BackColor = systemColor(SysWindow);
    m.p.ForeColor = systemColor(SysWindowText);
    m.p.GridColor = adjustColor(m.p.ThemeCustomColorTo, 25);
    if (m.p.FocusRowHighlightStyle != 0)
        m.p.ForeColorSel = systemColor(SysWindowText);
}

// ---------------------------------------------------------------------------
// Appearance and behaviour properties

void RudoDura::setAllowColumnDrag(bool v)
{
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
    if (!v) {
        m_input->clearHoverColumn();
        update();
    }
}

void RudoDura::setAllowEdit(bool v)
{
    m.p.AllowEdit = v;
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

void RudoDura::setExpandRowImage(const QVariant& v)
{
    if (isNumericVariant(v))
        m.p.ExpandRowImage = imageIndexFrom(v.toDouble());
    else
        m.p.ExpandRowImage = m_imageList ? m_imageList->indexOfKey(v.toString()) : 0;
    repaintNow();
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

int RudoDura::MouseCol() const
{
    if (m.cols() == 0)
        return 0;
    return m.columnAt(m_input->mouseCol());
}

void RudoDura::setMultiSelect(int v)
{
    m.p.MultiSelect = v;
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

void RudoDura::BindControl(int vCol, QWidget* Ctrl, int MoveControl)
{
    if (!m.isColIndex(vCol))
        return;
    m.columns[vCol].boundControl = Ctrl;
    m.columns[vCol].moveControl = qint16(MoveControl);
}

int RudoDura::VisibleHeight()
{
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

void RudoDura::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m.fontName = font().family();
        RecalcMetrics();
        QLineEdit* editor = m_input->editBox();
        QFont f = editor->font();
        f.setPointSizeF(font().pointSizeF());
        editor->setFont(f);
        repaintNow();
    } else if (event->type() == QEvent::EnabledChange) {
        m.p.EnabledValue = isEnabled();
    } else if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) {
        // The visual style changed under the grid.
        emit ThemeChanged();
        ApplyThemeColor();
        repaintNow();
    }
    QWidget::changeEvent(event);
}

void RudoDura::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    syncGeometry();
    if (!L.barsAttached)
        return;
    if (m.hasRows())
        L.setScrollValue(Vertical, m.currentRow >= 0 ? m.currentRow : 0);
    Refresh();
    syncScrollBars();
}

void RudoDura::focusInEvent(QFocusEvent* event)
{
    if (m.p.FocusRectHide && (m_input->mouseInside() || m_englishUI))
        PaintGrid(m_paintEnabled, false);
    QWidget::focusInEvent(event);
}

void RudoDura::focusOutEvent(QFocusEvent* event)
{
    if (m.p.FocusRectHide && (!m_input->mouseInside() || m_englishUI))
        PaintGrid(m_paintEnabled, true);
    QWidget::focusOutEvent(event);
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
// Columns and rows

int RudoDura::AddColumn(const QString& Caption, float Width, int Alignment, int DataType, const QString& Format,
    const QString& InputFilter, int ImageAlignment, bool WordWrap, int Index, bool bVisible, bool bLocked)
{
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
    syncGeometry();
    const int px = L.widthPixelsFor(Width + 1.0f);
    int pos;
    if (m.hasRows()) {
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
    if (m.cols() == 0)
        AddColumn(QString(), float(VisibleWidth()), 4, 0, QString(), QString(), 4, false, 0, true, false);
    const int pos = m.addRow(
        vstrItem, vRow, vbRowChecked, vbMarkAsNew, vbRowLocked, vbRowVisible, vRowData, L.defaultRowHeight);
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
    m.clearColumns();
    Clear();
}

void RudoDura::DeleteSelected()
{
    if (m.p.MultiSelect == 0) {
        RemoveItem(-1);
        return;
    }
    {
        PaintSuspend suspend(this);
        int pos = 0;
        while (pos <= m.lastRow) {
            if (RowSelected(pos))
                RemoveRow(pos);
            else
                ++pos;
        }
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
    const bool redraw = m_redrawValue;
    const GridModel::Removal out = m.removeRow(vRow);
    if (!out.removed)
        return;
    if (out.emptied) {
        // The last row went: the grid is emptied as Clear does, but the
        // painting the window had switched on stays on.
        Clear();
        m_redrawValue = redraw;
        m_paintEnabled = redraw && m_suspendDepth == 0;
        RefreshOrDefer();
        emit RowCountChanged();
        return;
    }
    if (out.selectionEvent)
        emit SelectionChanged();
    if (out.wasLast)
        MoveCurrentCell(m.currentRow - 1, m.currentColPosition, false, true);
    m_paintEnabled = m_redrawValue && m_suspendDepth == 0;
    RefreshOrDefer();
    emit RowCountChanged();
}

void RudoDura::fitRow(int r)
{
    if (m.p.AllowWordWrap)
        L.autoFitRowHeight(r);
}

// ---------------------------------------------------------------------------
// Cells

int RudoDura::CellAlignment(int vRow, int vCol) const
{
    const GridCell* c = m.cell(vRow, vCol);
    return c ? c->alignment : 0;
}

void RudoDura::setCellAlignment(int vRow, int vCol, int value)
{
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

QVariant RudoDura::CellImage(int vRow, int vCol) const
{
    const GridCell* c = m.cell(vRow, vCol);
    return c ? QVariant(int(qint16(m.cellImage(*c)))) : QVariant();
}

void RudoDura::setCellImage(int vRow, int vCol, const QVariant& value)
{
    if (!m.fixRef(vRow, vCol))
        return;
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
    if (!m.hasRows() || m.cols() == 0)
        return;
    if (RowTo == -1)
        RowTo = m.lastRow;
    if (ColTo == -1)
        ColTo = m.cols() - 1;
    const double n = grid::rVal(vNewValue);
    for (int r = RowFrom; r <= RowTo; ++r) {
        for (int c = ColFrom; c <= ColTo; ++c) {
            switch (Mode) {
            case FormatBackColor: setCellBackColor(r, c, colorFromNumber(n)); break;
            case FormatForeColor: setCellForeColor(r, c, colorFromNumber(n)); break;
            case FormatImage: setCellImage(r, c, n); break;
            case FormatFontName:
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
    if (m.formatCellsAlignment(RowFrom, RowTo, ColFrom, ColTo, vAlignment))
        repaintNow();
}

// ---------------------------------------------------------------------------
// Column properties

int RudoDura::Col() const
{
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
    if (m.isColIndex(vCol))
        setFlag(m.columns[vCol].cellFlags, CellFlagWordWrap, value);
}

void RudoDura::ColForceFit()
{
    {
        PaintSuspend suspend(this);
        int S = 0;
        for (const GridColumn& c : m.columns) {
            if (c.visible)
                S = roundEven(S + double(c.width));
        }
        if (m.p.ShowRowNumbers && L.rowNumberWidth == 0)
            L.rowNumberWidth = 19;
        if (S != 0) {
            const double W = VisibleWidth();
            const double f = W / S;
            for (int c = 0; c < m.cols(); ++c)
                setColWidth(c, float(double(m.columns.at(c).width) * f));
        }
        m_layoutPending = true;
    }
    if (m_redrawValue)
        Refresh();
}

void RudoDura::ColWidthAutoSize(int vCol)
{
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
    if (n != m.cols() - 1 || m.cols() == 0)
        return;
    QVector<int> order(m.cols());
    for (int i = 0; i < m.cols(); ++i)
        order[i] = roundEven(grid::rVal(s.value(QString::number(i), QString::number(i)).toString()));
    s.endGroup();
    // Only an order that names every column once is taken.
    QVector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < sorted.size(); ++i) {
        if (sorted.at(i) != i)
            return;
    }
    m.columnOrder = order;
    RefreshOrDefer();
    emit ColumnOrderChanged(0, 0);
}

void RudoDura::ColOrderRestore(const QString&)
{
    if (m.cols() <= 1)
        return;
    for (int i = 0; i < m.cols(); ++i)
        m.columnOrder[i] = i;
    RowColSet(-1, m.columnAt(m.lastFoundColumn));
    RefreshOrDefer();
    emit ColumnOrderChanged(0, 0);
}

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
        const QString current = QString::number(double(m.columns.at(c).width), 'g', 7);
        const double v = grid::rVal(s.value(QStringLiteral("W%1").arg(c), current).toString());
        setColWidth(c, float(std::clamp(v, 0.0, widest)));
    }
    s.endGroup();
}

// ---------------------------------------------------------------------------
// Rows, current cell and selection

void RudoDura::RowColSet(int lNewRow, int lNewCol)
{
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
    if (lNewRow != m.currentRow) {
        int from = -1;
        int to = -1;
        selChanged = m.setRowsSelected(false, from, to);
    }
    MoveCurrentCell(lNewRow, colArg, false, true);
    row = m.row(lNewRow);
    if (row && !testFlag(row->flags, RowFlagSelected)) {
        setFlag(row->flags, RowFlagSelected, true);
        emit SelectionChanged();
        selChanged = true;
    }
    const bool moved = MoveCurrentCell(lNewRow, colArg, true, false);
    if (moved || selChanged) {
        m.currentRow = lNewRow;
        if (lNewRow < L.rowFirstVisible || lNewRow > L.rowLastVisible)
            L.setScrollValue(Vertical, lNewRow);
        repaintNow();
    }
}

bool RudoDura::MoveCurrentCell(int r, int p, bool bScroll, bool bSet)
{
    if (m.rowLocked(r))
        return false;
    if (p == m.currentColPosition && r == m.currentRow)
        return false;
    if (p != -1) {
        const GridColumn* c = m.columnAtPos(p);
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

// ---------------------------------------------------------------------------
// Sorting, totals, finding and export

void RudoDura::Sort(int vCol1, int vCol1SortType, int vCol2, int vCol2SortType)
{
    if (!m.hasRows())
        return;
    if (!UpdateCell(false))
        return;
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
    RowColSet(result.currentPosition, -1);
    emit SortComplete();
    repaintNow();
}

double RudoDura::TotalsCol(int vCol) const
{
    return m.isColIndex(vCol) ? m.columnTotals.value(vCol) : 0.0;
}

QString RudoDura::TotalsLineCaption(int Index) const
{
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

void RudoDura::FilterOn(const QString& FilterText, int SearchColumn, int SearchMode, bool MatchCase, int StartingRow)
{
    if (!m.hasRows() || StartingRow < 0 || StartingRow > m.lastRow || !m.isColIndex(SearchColumn))
        return;
    {
        PaintSuspend suspend(this);
        for (const int r : m.nonMatchingRows(FilterText, SearchColumn, SearchMode, MatchCase, StartingRow))
            setRowVisible(r, false);
    }
    repaintNow();
}

void RudoDura::FilterOff(int StartingRow)
{
    if (!m.hasRows())
        return;
    StartingRow = std::clamp(StartingRow, 0, m.lastRow);
    {
        PaintSuspend suspend(this);
        for (int r = StartingRow; r <= m.lastRow; ++r) {
            if (!m.row(r)->visible)
                setRowVisible(r, true);
        }
    }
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
// Stored settings

void RudoDura::ReadProperties(const QVariantMap& bag)
{
    const GridProperties d = [] {
        GridProperties s;
        s.AllowColumnResizing = false;
        s.ShowRowNumbersVary = true;
        return s;
    }();
    auto b = [&bag](const char* key, bool def) { return bag.value(QLatin1String(key), def).toBool(); };
    auto i = [&bag](const char* key, int def) { return bag.value(QLatin1String(key), def).toInt(); };
    auto c = [&bag](const char* key, OleColor def) {
        return OleColor(bag.value(QLatin1String(key), qint64(def)).toLongLong() & 0xFFFFFFFF);
    };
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

    const QFont container = parentWidget() ? parentWidget()->font() : QApplication::font();
    QFont f = container;
    if (bag.contains(QStringLiteral("Font")))
        f.fromString(bag.value(QStringLiteral("Font")).toString());
    QFont h = f;
    if (bag.contains(QStringLiteral("FontHeader")))
        h.fromString(bag.value(QStringLiteral("FontHeader")).toString());
    setFont(f);
    m_fontHeader = h;
    setEnabled(enabled);
    m.p.EnabledValue = enabled;

    ApplyThemeColor();
    m.fontName = font().family();
    Clear();
    RecalcMetrics();
    update();
}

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
