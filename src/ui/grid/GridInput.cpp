// Keyboard, mouse, scrolling, tool tips and in-cell editing of the grid.

#include "ui/grid/GridInput.h"

#include "ui/grid/GridColor.h"
#include "ui/grid/GridImageList.h"
#include "ui/grid/GridMeasurer.h"
#include "ui/grid/GridText.h"
#include "ui/grid/RudoDura.h"

#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>

using namespace grid;

namespace {

// A shaped window over a cell that shows its whole text.
class ToolTipWindow : public QWidget {
public:
    explicit ToolTipWindow(QWidget* parent)
        : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    QString text;
    int flags = 0;
    QRect textRect;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), toQColor(systemColor(SysInfoBackground)));
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        int align = Qt::AlignTop;
        if (flags & DT_SINGLELINE) {
            align = (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
            align |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
        } else {
            align |= Qt::AlignLeft | Qt::TextWordWrap;
        }
        p.setFont(font());
        p.drawText(textRect, align, normalizedLines(text));
    }
};

// The Windows virtual-key code of a key, as the grid and its windows see it:
// the named keys by their own codes, letters 65-90, digits 48-57, the keypad
// by its keypad codes (digits 96-105, * + - . / 106-111), the signs by the key
// they lie on in the US layout (the shifted signs of the digit row by their
// digit, the others by the OEM codes 186-192 and 219-222), the lock keys by
// their own codes; 0 for every other key. A sign never takes the code of a
// navigation key.
int virtualKey(const QKeyEvent* e)
{
    const int qtKey = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? 96 : 48) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;

    case Qt::Key_ParenRight: return 48;
    case Qt::Key_Exclam: return 49;
    case Qt::Key_At: return 50;
    case Qt::Key_NumberSign: return 51;
    case Qt::Key_Dollar: return 52;
    case Qt::Key_Percent: return 53;
    case Qt::Key_AsciiCircum: return 54;
    case Qt::Key_Ampersand: return 55;
    case Qt::Key_Asterisk: return keypad ? 106 : 56;
    case Qt::Key_ParenLeft: return 57;

    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Comma: return keypad ? 110 : 188;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Less: return 188;
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Greater: return 190;
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    default: return 0;
    }
}

int shiftMask(Qt::KeyboardModifiers mods)
{
    int s = 0;
    if (mods & Qt::ShiftModifier)
        s |= 1;
    if (mods & Qt::ControlModifier)
        s |= 2;
    if (mods & Qt::AltModifier)
        s |= 4;
    return s;
}

int buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int buttonsMask(Qt::MouseButtons bs)
{
    int m = 0;
    if (bs & Qt::LeftButton)
        m |= 1;
    if (bs & Qt::RightButton)
        m |= 2;
    if (bs & Qt::MiddleButton)
        m |= 4;
    return m;
}

// The character a key press types: printable characters, Backspace, Enter
// and Escape; 0 for every other key.
int asciiOf(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    const QString t = e->text();
    if (t.isEmpty())
        return 0;
    const ushort c = t.at(0).unicode();
    if (c < 32 || c == 127)
        return 0;
    return c;
}

bool isAlphaNumeric(int ascii)
{
    const QChar c(ushort(ascii & 0xFF));
    return c.isLetterOrNumber();
}

} // namespace

// ---------------------------------------------------------------------------
// Creation

GridInput::GridInput(RudoDura& grid)
    : g(grid)
    , m(grid.model())
    , L(grid.layout())
{
    m_clock.start();
    m_tick = [this] { return m_clock.elapsed(); };

    m_txtEdit = new QLineEdit(&g);
    m_txtEdit->setFrame(false);
    m_txtEdit->hide();
    m_txtEdit->installEventFilter(this);

    m_toolTip = new ToolTipWindow(&g);
    m_toolTip->hide();

    m_autoScrollTimer = new QTimer(this);
    m_autoScrollTimer->setInterval(25);
    connect(m_autoScrollTimer, &QTimer::timeout, this, &GridInput::autoScrollStep);
    m_toolTipTimer = new QTimer(this);
    m_toolTipTimer->setSingleShot(true);
    m_toolTipTimer->setInterval(1500);
    connect(m_toolTipTimer, &QTimer::timeout, this, &GridInput::toolTipTimeout);
}

GridInput::~GridInput()
{
    m_autoScrollTimer->stop();
    m_toolTipTimer->stop();
}

void GridInput::reset()
{
    m_mouseRow = -1;
    m_mouseCol = -1;
    m_hoverColumn = -1;
    m_mouseDownColPosition = -1;
    m_headerPressedShown = false;
    m_swapFromPosition = -1;
    m_dragFromPosition = -1;
    m_resizeColPosition = -1;
    m_resizeRow = -1;
    m_buttonPressed = false;
    m_pressedRow = -1;
    m_autoScrollDirection = 0;
    m_autoScrollTimer->stop();
    if (m_editPending) {
        m_txtEdit->hide();
        m_editPending = false;
    }
    hideToolTip();
}

void GridInput::setTickSource(std::function<qint64()> tick)
{
    if (tick)
        m_tick = std::move(tick);
    else
        m_tick = [this] { return m_clock.elapsed(); };
}

void GridInput::setToolTipContents(const QString& text, int flags, const QRect& textRect)
{
    auto* tip = static_cast<ToolTipWindow*>(m_toolTip);
    tip->text = text;
    tip->flags = flags;
    tip->textRect = textRect;
    tip->update();
}

// ---------------------------------------------------------------------------
// Editing

bool GridInput::ToggleEdit(bool bAllowMove)
{
    if (!g.CanEdit())
        return false;
    if (m_editPending)
        UpdateCell(bAllowMove);
    else if (m.currentRow != -1 && m.currentColPosition != -1)
        BeginCellEdit(m.currentRow, m.currentColPosition);
    return true;
}

void GridInput::BeginCellEdit(int row, int col)
{
    if (m_beginning || m_committing)
        return; // an event handler of this edit does not open another
    if (m_editPending && !UpdateCell(false))
        return;
    if (!g.CanEdit())
        return;
    const int c = m.columnAt(col);
    if (c < 0 || !m.row(row) || m.columns.at(c).dataType == TypeBoolean)
        return;
    bool cancel = false;
    m_beginning = true;
    emit g.BeforeEdit(row, c, cancel);
    m_beginning = false;
    if (cancel)
        return;
    const GridCell* cell = m.cell(row, c);
    if (!cell)
        return;
    m_editCol = col;
    m_editRow = row;
    const GridColumn& column = m.columns.at(c);

    QFont f = g.font();
    if (column.dataType != TypeProgress) {
        f.setBold(testFlag(cell->flags, CellFlagBold));
        f.setItalic(testFlag(cell->flags, CellFlagItalic));
        f.setUnderline(testFlag(cell->flags, CellFlagUnderline));
    }
    if (cell->formatIndex >= 0) {
        const QString name = m.cellFontName(*cell);
        if (!name.isEmpty())
            f.setFamily(name);
    }

    QWidget* bound = column.boundControl.data();
    if (!bound) {
        QPalette pal = m_txtEdit->palette();
        pal.setColor(QPalette::Text, toQColor(m.p.ForeColorEdit));
        pal.setColor(QPalette::Base, toQColor(m.p.BackColorEdit));
        m_txtEdit->setPalette(pal);
        m_txtEdit->setFont(f);
        const int h = cell->alignment & 3;
        Qt::Alignment a = Qt::AlignVCenter;
        if (h == 1)
            a |= Qt::AlignHCenter;
        else if (h == 0)
            a |= Qt::AlignLeft;
        else
            a |= Qt::AlignRight;
        m_txtEdit->setAlignment(a);
        m_txtEdit->setText(cell->text);
        m_txtEdit->selectAll();
        PlaceEditor();
        m_txtEdit->show();
        m_txtEdit->raise();
        m_txtEdit->setFocus();
    } else {
        QWidget* container = g.parentWidget() ? g.parentWidget() : &g;
        if (bound->parentWidget() != container) {
            m_editParent = bound->parentWidget();
            bound->setParent(container);
        } else {
            m_editParent = nullptr;
        }
        QPalette pal = bound->palette();
        pal.setColor(QPalette::Text, toQColor(m.p.ForeColorEdit));
        pal.setColor(QPalette::Base, toQColor(m.p.BackColorEdit));
        bound->setPalette(pal);
        bound->setFont(f);
        bound->setEnabled(true);
        PlaceEditor();
        bound->show();
        bound->raise();
        if (auto* combo = qobject_cast<QComboBox*>(bound))
            combo->showPopup();
        bound->setFocus();
    }
    m_editPending = true;
}

void GridInput::PlaceEditor()
{
    const int c = m.columnAt(m_editCol);
    const GridRow* row = m.row(m_editRow);
    if (c < 0 || !row)
        return;
    g.syncGeometry();
    const GridLayout::Extent e = L.columnExtent(m_editCol);
    const int glw = m.p.GridLineWidth;
    int left = e.left;
    if (!L.firstColumnIndented(m_editCol))
        left += glw;
    const int top = L.rowTop(m_editRow, -1);
    QWidget* bound = m.columns.at(c).boundControl.data();
    if (!bound) {
        const QPoint o = g.clientOrigin();
        m_txtEdit->setGeometry(o.x() + left, o.y() + top + glw, std::max(1, e.right - left),
            std::max(1, row->height - glw));
        return;
    }
    QWidget* container = bound->parentWidget();
    const QPoint origin = container ? g.mapTo(container->window(), g.clientOrigin()) : g.clientOrigin();
    const QPoint base = container ? container->mapFrom(container->window(), origin) : origin;
    const int mask = m.columns.at(c).moveControl;
    const bool combo = qobject_cast<QComboBox*>(bound) != nullptr;
    QRect place = bound->geometry();
    if (mask & 4)
        place.moveLeft(base.x() + left);
    if (mask & 8)
        place.moveTop(base.y() + top + (combo ? 0 : glw));
    if (mask & 2)
        place.setWidth(std::max(1, e.right - left));
    if (mask & 1)
        place.setHeight(std::max(1, combo ? row->height - 2 * glw : row->height - glw));
    bound->setGeometry(place);
}

void GridInput::cancelEdit()
{
    const bool hadFocus = m_txtEdit->hasFocus();
    m_txtEdit->hide();
    m_editPending = false;
    if (hadFocus)
        g.setFocus();
}

void GridInput::editorFilter(int& keyAscii)
{
    const int c = m.columnAt(m_editCol);
    const QString filter = c >= 0 ? m.columns.at(c).inputFilter : QString();
    if (!filter.isEmpty() && filter != QLatin1String("<") && filter != QLatin1String(">") && keyAscii != 8
        && keyAscii != 46) {
        if (!filter.contains(QChar(ushort(keyAscii))))
            keyAscii = 0;
    }
    emit g.EditKeyPress(c, keyAscii);
    if (keyAscii > 0 && filter == QLatin1String("<"))
        keyAscii = QChar(ushort(keyAscii)).toLower().unicode();
    else if (keyAscii > 0 && filter == QLatin1String(">"))
        keyAscii = QChar(ushort(keyAscii)).toUpper().unicode();
}

bool GridInput::UpdateCell(bool bAllowMove)
{
    if (!m_editPending)
        return true;
    if (m_committing)
        return false; // a commit from inside AfterEdit of the same edit
    m_committing = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_committing};

    const int c = m.columnAt(m_editCol);
    QWidget* bound = c >= 0 ? m.columns.at(c).boundControl.data() : nullptr;
    QString n;
    bool changed;
    if (!bound) {
        n = m_txtEdit->text();
        if (trimSpaces(n).isEmpty())
            n.clear();
        const GridCell* cell = m.cell(m_editRow, c);
        changed = !cell || n != cell->text;
    } else {
        changed = true;
    }
    if (changed) {
        bool cancel = false;
        emit g.AfterEdit(m_editRow, c, n, cancel);
        if (cancel)
            return false;
    }
    {
        PaintSuspend suspend(&g);
        const bool hadFocus = m_txtEdit->hasFocus() || (bound && bound->hasFocus());
        m_txtEdit->hide();
        if (bound) {
            if (m_editParent)
                bound->setParent(m_editParent);
            bound->hide();
            m_editParent = nullptr;
        }
        m_editPending = false;
        if (hadFocus)
            g.setFocus();
        if (changed) {
            if (GridCell* cell = m.cell(m_editRow, c)) {
                if (trimSpaces(n).isEmpty())
                    n.clear();
                m.columnTotals[c] += grid::rVal(n) - grid::rVal(cell->text);
                cell->text = n;
                g.fitRow(m_editRow);
                setFlag(m.cell(m_editRow, c)->flags, CellFlagChanged, true);
                g.RefreshOrDefer();
            }
        }
        if (bAllowMove) {
            if (m.p.EditMove == 1)
                m.currentColPosition = m.findNextColumn(false);
            else if (m.p.EditMove == 2)
                m.currentRow = m.findNextRow(1, 0);
            if (m.hasRows()) {
                int from = -1;
                int to = -1;
                m.setRowsSelected(false, from, to);
            }
            g.RowColSet(m.currentRow, m.columnAt(m.currentColPosition));
        }
    }
    g.repaintNow();
    return true;
}

void GridInput::ForceCellEdit(int lNewRow, int lNewCol, bool bBlankCell)
{
    g.RowColSet(lNewRow, lNewCol);
    if (!m.hasRows())
        return;
    const bool keep = m.p.AllowEdit;
    m_lastKeyCode = 113;
    m.p.AllowEdit = true;
    BeginCellEdit(m.currentRow, m.currentColPosition);
    m.p.AllowEdit = keep;
    if (bBlankCell)
        m_txtEdit->clear();
}

// ---------------------------------------------------------------------------
// Keyboard

void GridInput::keyPressEvent(QKeyEvent* event)
{
    handleKeyDown(virtualKey(event), shiftMask(event->modifiers()));
    int ascii = asciiOf(event);
    if (ascii != 0)
        handleKeyPress(ascii, false);
    event->accept();
}

void GridInput::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    handleKeyUp(virtualKey(event), shiftMask(event->modifiers()));
    event->accept();
}

bool GridInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_txtEdit)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        m_editOpenedByClick = false;
        const int code = virtualKey(ke);
        // The grid sees the editor's keys first; a key it consumes does not
        // reach the box, but its character still goes through the grid's
        // character handling and the box's filter.
        const bool handled = handleKeyDown(code, shiftMask(ke->modifiers()));
        int ascii = asciiOf(ke);
        if (ascii == 0)
            return handled;
        const int typed = ascii;
        if (handleKeyPress(ascii, true))
            return true;
        if (!m_editPending)
            return true;
        editorFilter(ascii);
        if (ascii == 0)
            return true;
        if (handled || ascii != typed) {
            if (ascii == 8)
                m_txtEdit->backspace();
            else if (ascii >= 32)
                m_txtEdit->insert(QString(QChar(ushort(ascii))));
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (!ke->isAutoRepeat())
            handleKeyUp(virtualKey(ke), shiftMask(ke->modifiers()));
        return false;
    }
    case QEvent::MouseButtonDblClick:
        if (m_editOpenedByClick) {
            // The first click of the pair opened this edit on the grid.
            m_editOpenedByClick = false;
            return false;
        }
        doubleClickHandler();
        return true;
    default:
        return false;
    }
}

bool GridInput::handleKeyDown(int keyCode, int shift)
{
    hideToolTip();
    m.rowMoveBlocked = false;
    m.colMoveBlocked = false;
    m_shiftState = shift;
    const int k0 = keyCode;
    int T = m.currentRow;
    int C = m.currentColPosition;
    bool clearOthers = true;
    bool redraw = false;
    bool handled = false;
    const int selStart = m_txtEdit->hasSelectedText() ? m_txtEdit->selectionStart() : m_txtEdit->cursorPosition();

    {
        PaintSuspend suspend(&g);
        switch (keyCode) {
        case 13:
        case 27:
            clearOthers = false;
            m_lastKeyCode = keyCode;
            if (m.p.EditTrigger & 32) {
                handled = true;
            } else if (keyCode == 27) {
                cancelEdit();
                handled = true;
            } else {
                handled = ToggleEdit(false);
            }
            break;
        case 45:
            m_lastKeyCode = 45;
            if (m.p.AllowInsert && !m_editPending) {
                insertRowByKey(redraw);
                T = m.currentRow;
            }
            handled = true;
            break;
        case 46:
            if (m.p.AllowDelete && !m_editPending) {
                deleteByKey(redraw);
                if (T > m.lastRow)
                    T = -1;
                handled = true;
            }
            break;
        case 113:
            clearOthers = false;
            m_lastKeyCode = 113;
            if (m.p.EditTrigger & 4)
                handled = ToggleEdit(false);
            break;
        case 32:
            clearOthers = false;
            spaceKey(handled, redraw);
            break;
        case 65:
            clearOthers = false;
            if (m.p.MultiSelect & shift & 2) {
                m_keyHandled = true;
                int from = -1;
                int to = -1;
                if (m.hasRows())
                    m.setRowsSelected(true, from, to);
                emit g.SelectionChanged();
                handled = true;
            }
            break;
        case 67:
        case 86:
            if (shift & 2)
                m_keyHandled = true;
            break;
        case 38:
        case 40:
            m_lastKeyCode = keyCode;
            if (m.p.MultiSelect & shift & 1)
                clearOthers = false;
            if (!UpdateCell(false))
                break;
            T = m.stepToSelectableRow(keyCode == 38);
            if (T != -1 && (T < L.rowFirstVisible || T > L.rowLastVisible)) {
                if (L.isShown(Vertical))
                    L.setScrollValue(Vertical, T);
                else
                    T = m.currentRow;
            }
            handled = true;
            break;
        case 37:
            if (!m_editPending) {
                C = m.findPreviousColumn(false);
                m_lastKeyCode = 0;
                handled = true;
            } else if (m_lastKeyCode != 113 && selStart == 0) {
                m_lastKeyCode = 37;
                handled = ToggleEdit(false);
            }
            break;
        case 39:
            if (!m_editPending) {
                C = m.findNextColumn(false);
                m_lastKeyCode = 0;
                handled = true;
            } else if (m_lastKeyCode != 113 && selStart == m_txtEdit->text().size()) {
                m_lastKeyCode = 39;
                handled = ToggleEdit(false);
            }
            break;
        case 33:
            m_lastKeyCode = 33;
            if (!m_editPending && UpdateCell(false) && m.currentRow != -1) {
                int t = PageUpTopRow(L.rowFirstVisible);
                if (t < 0)
                    t = 0;
                T = t;
                redraw = true;
                L.setScrollValue(Vertical, t);
            }
            handled = true;
            break;
        case 34:
            m_lastKeyCode = 34;
            if (!m_editPending && UpdateCell(false) && m.currentRow < m.lastRow) {
                const int t = std::min(L.rowLastVisible, m.lastRow);
                T = t;
                redraw = true;
                L.setScrollValue(Vertical, t);
            }
            handled = true;
            break;
        case 36:
        case 35: {
            const bool home = keyCode == 36;
            if (shift & 1) {
                m_lastKeyCode = keyCode;
                if (!UpdateCell(false))
                    break;
                if (m.p.MultiSelect != 0 && m.hasRows()) {
                    clearOthers = false;
                    int from = -1;
                    int to = -1;
                    m.setRowsSelected(false, from, to);
                    from = home ? 0 : m.currentRow;
                    to = home ? m.currentRow : m.lastRow;
                    m.setRowsSelected(true, from, to);
                    emit g.SelectionChanged();
                }
                T = home ? 0 : m.lastRow;
                L.setScrollValue(Vertical, home ? L.scrollMin(Vertical) : L.scrollMax(Vertical));
                handled = true;
            } else if (shift & 2) {
                m_lastKeyCode = keyCode;
                if (!UpdateCell(false))
                    break;
                T = home ? 0 : m.lastRow;
                L.setScrollValue(Vertical, home ? L.scrollMin(Vertical) : L.scrollMax(Vertical));
                handled = true;
            } else if (!m_editPending) {
                m_lastKeyCode = keyCode;
                C = home ? m.findNextColumn(true) : m.findPreviousColumn(true);
                L.setScrollValue(Horizontal, home ? L.scrollMin(Horizontal) : L.scrollMax(Horizontal));
                handled = true;
            }
            break;
        }
        default:
            break;
        }
    }

    if (handled) {
        if (m_lastKeyCode != 33 && m_lastKeyCode != 34) {
            if (T != -1 && m.row(T)) {
                if (clearOthers && T != m.currentRow) {
                    int from = -1;
                    int to = -1;
                    if (m.setRowsSelected(false, from, to))
                        redraw = true;
                }
                GridRow* row = m.row(T);
                if (!testFlag(row->flags, RowFlagSelected)) {
                    setFlag(row->flags, RowFlagSelected, true);
                    redraw = true;
                    emit g.SelectionChanged();
                }
            }
            const bool moved = g.MoveCurrentCell(T, C, true, true);
            if (moved || redraw)
                g.repaintNow();
        } else if (redraw) {
            g.repaintNow();
        }
    }
    int kc = k0;
    int sh = shift;
    emit g.KeyDown(kc, sh);
    return handled;
}

void GridInput::insertRowByKey(bool& redraw)
{
    bool cancel = false;
    emit g.BeforeInsert(m.currentRow, cancel);
    if (cancel)
        return;
    if (m.currentRow == -1)
        m.currentRow = 0;
    const int pos = g.AddItem(QString(), m.currentRow, false, true, false, true, 0);
    m.currentRow += 1;
    g.RowColSet(pos, -1);
    emit g.AfterInsert(m.currentRow);
    redraw = true;
}

void GridInput::deleteByKey(bool& redraw)
{
    if (!m.hasRows())
        return;
    if (m.p.FocusRectMode == 2) {
        const int col = m.columnAt(m.currentColPosition);
        if (col < 0 || m.columns.at(col).dataType == TypeBoolean || m.columns.at(col).locked)
            return;
        // Both events share one Cancel, as the grid has always passed it.
        bool cancel = false;
        emit g.BeforeEdit(m.currentRow, col, cancel);
        emit g.BeforeDelete(m.currentRow, cancel);
        if (cancel)
            return;
        if (GridCell* cell = m.cell(m.currentRow, col)) {
            m.columnTotals[col] -= grid::rVal(cell->text);
            cell->text.clear();
        }
        QString empty;
        emit g.AfterEdit(m.currentRow, col, empty, cancel);
        emit g.AfterDelete();
        redraw = true;
    } else {
        bool cancel = false;
        emit g.BeforeDelete(m.currentRow, cancel);
        if (cancel)
            return;
        g.RemoveItem(m.currentRow);
        emit g.AfterDelete();
        redraw = true;
    }
}

void GridInput::spaceKey(bool& handled, bool& redraw)
{
    if (m.p.RowCheckBoxes) {
        m_keyHandled = true;
        redraw = true;
        if (GridRow* row = m.row(m.currentRow))
            setFlag(row->flags, RowFlagChecked, !testFlag(row->flags, RowFlagChecked));
        emit g.RowCheckedChanged(m.currentRow);
        handled = true;
        return;
    }
    const int col = m.columnAt(m.currentColPosition);
    if (m_mousePointer == 99) {
        int sh = m_shiftState;
        emit g.CellHandClick(m_mouseRow, col, sh);
        return;
    }
    if (col >= 0 && m.columns.at(col).dataType == TypeButton) {
        emit g.CellButtonClick(m_mouseRow, col);
        return;
    }
    if (col >= 0 && m.columns.at(col).dataType == TypeBoolean && g.CanEdit()) {
        redraw = true;
        bool cancel = false;
        emit g.BeforeEdit(m.currentRow, col, cancel);
        if (!cancel) {
            if (GridCell* cell = m.cell(m.currentRow, col)) {
                const bool value = !testFlag(cell->flags, CellFlagChecked);
                setFlag(cell->flags, CellFlagChecked, value);
                cell->text = booleanText(value);
                m.markCellChanged(m.currentRow, col, true);
                QString text = cell->text;
                emit g.AfterEdit(m.currentRow, col, text, cancel);
            }
        }
        g.PaintGrid(true);
        handled = true;
    }
}

bool GridInput::handleKeyPress(int& keyAscii, bool fromEditor)
{
    Q_UNUSED(fromEditor);
    if (!m.p.EnabledValue)
        return true;
    bool consumed = false;
    if (m.p.EditTrigger & 32) {
        if (m_editPending) {
            if (keyAscii == 27) {
                cancelEdit();
                keyAscii = 0;
                consumed = true;
            } else if (keyAscii == 13) {
                if (ToggleEdit(true)) {
                    keyAscii = 0;
                    consumed = true;
                }
            }
        } else if (ToggleEdit(false)) {
            editorFilter(keyAscii);
            if (keyAscii != 0 && keyAscii != 13 && m_editPending) {
                m_txtEdit->setText(QString(QChar(ushort(keyAscii))));
                m_txtEdit->setCursorPosition(1);
            }
        }
    }
    if ((keyAscii == 13 || keyAscii == 27) && (m.p.EditTrigger & 2)) {
        keyAscii = 0;
        consumed = true;
    } else if (!m_keyHandled && !m_editPending) {
        typeAhead(keyAscii);
    }
    if (!consumed)
        emit g.KeyPress(keyAscii);
    return consumed;
}

void GridInput::typeAhead(int keyAscii)
{
    if (keyAscii <= 0 || !isAlphaNumeric(keyAscii))
        return;
    const QString ch{QChar(ushort(keyAscii))};
    if (m_tick() - m_typeAheadTick >= 1000)
        m_typeAheadText = ch;
    else
        m_typeAheadText += ch;
    m_typeAheadTick = m_tick();
    const int d = m.findItem(m_typeAheadText, m.p.SearchColumn, 4, false, 0);
    if (d >= 0) {
        if (d > L.scrollMax(Vertical))
            L.setScrollValue(Vertical, L.scrollMax(Vertical));
        else
            L.setScrollValue(Vertical, d);
        g.MoveCurrentCell(d, m.currentColPosition, true, true);
        g.repaintNow();
    }
}

void GridInput::handleKeyUp(int keyCode, int shift)
{
    m_keyHandled = false;
    int kc = keyCode;
    int sh = shift;
    emit g.KeyUp(kc, sh);
}

int GridInput::PageUpTopRow(int from) const
{
    int S = L.metrics.headerHeight;
    for (int r = from; r >= 0; --r) {
        const GridRow* row = m.row(r);
        if (row && row->visible)
            S += row->height;
        if (L.scaleHeight() < S)
            return r;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Scrolling, wheel, enter and leave

void GridInput::scrollAction(int bar, int code, bool wheel, int trackPosition)
{
    g.syncGeometry();
    m_lastKeyCode = 0;
    const int oh = L.scrollValue(Horizontal);
    const int ov = L.scrollValue(Vertical);
    hideToolTip();
    bool repaint = true;
    switch (code) {
    case 0:
    case 1: {
        if (!L.isShown(bar))
            break;
        const bool up = code == 0;
        if (bar == Vertical) {
            const int keep = m.currentRow;
            m.currentRow = ov;
            int r = up ? m.findPreviousRow(wheel ? 3 : 1, -1) : m.findNextRow(wheel ? 3 : 1, -1);
            m.currentRow = keep;
            if (up) {
                if (r > ov)
                    r = 0;
                if (r < L.scrollMin(Vertical))
                    r = L.scrollMin(Vertical);
            } else {
                if (r < ov)
                    r = L.scrollMax(Vertical);
                if (r > L.scrollMax(Vertical))
                    r = L.scrollMax(Vertical);
            }
            L.setScrollValue(Vertical, r);
        } else {
            const int keep = m.currentColPosition;
            m.currentColPosition = oh;
            int c = up ? m.findPreviousColumn(false) : m.findNextColumn(false);
            m.currentColPosition = keep;
            if (up) {
                if (c > oh)
                    c = 0;
                if (c < L.scrollMin(Horizontal))
                    c = L.scrollMin(Horizontal);
            } else {
                if (c < oh)
                    c = L.scrollMax(Horizontal);
                if (c > L.scrollMax(Horizontal))
                    c = L.scrollMax(Horizontal);
            }
            L.setScrollValue(Horizontal, c);
        }
        break;
    }
    case 2: L.setScrollValue(bar, L.scrollValue(bar) - L.largeChange(bar)); break;
    case 3: L.setScrollValue(bar, L.scrollValue(bar) + L.largeChange(bar)); break;
    case 5:
        L.setScrollPosition(bar, trackPosition);
        repaint = m.p.ScrollTrack;
        break;
    case 6: L.setScrollValue(bar, L.scrollMin(bar)); break;
    case 7: L.setScrollValue(bar, L.scrollMax(bar)); break;
    case 8:
        if (!m.p.ScrollTrack)
            g.repaintNow();
        repaint = false;
        break;
    default: break;
    }
    if (oh == L.scrollValue(Horizontal) && ov == L.scrollValue(Vertical)) {
        g.syncScrollBars();
        return;
    }
    UpdateCell(false);
    if (repaint)
        g.repaintNow();
    else
        g.syncScrollBars();
    emit g.Scroll();
}

void GridInput::wheelEvent(QWheelEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    scrollAction(ctrl ? Horizontal : Vertical, delta >= 0 ? 0 : 1, true, 0);
    event->accept();
}

void GridInput::enterEvent()
{
    if (!m_mouseInside) {
        m_mouseInside = true;
        emit g.MouseEnter();
    }
}

void GridInput::leaveEvent()
{
    if (m_mouseInside) {
        m_mouseInside = false;
        hideToolTip();
        SetHandPointer(false);
        setMousePointer(0);
        m_hoverColumn = -1;
        g.update();
        emit g.MouseLeave();
    }
}

// ---------------------------------------------------------------------------
// Mouse

void GridInput::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = event->position() - QPointF(g.clientOrigin());
    m_clickArmed = true;
    m_inDoubleClick = false;
    mouseDown(buttonCode(event->button()), shiftMask(event->modifiers()), p.x(), p.y());
    event->accept();
}

void GridInput::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_mouseInside && g.rect().contains(event->position().toPoint())) {
        m_mouseInside = true;
        emit g.MouseEnter();
    }
    const QPointF p = event->position() - QPointF(g.clientOrigin());
    mouseMove(buttonsMask(event->buttons()), shiftMask(event->modifiers()), p.x(), p.y());
    event->accept();
}

void GridInput::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF p = event->position() - QPointF(g.clientOrigin());
    mouseUp(buttonCode(event->button()), shiftMask(event->modifiers()), p.x(), p.y());
    const bool click = m_clickArmed && !m_inDoubleClick && event->button() == Qt::LeftButton
        && g.rect().contains(event->position().toPoint());
    m_clickArmed = false;
    m_inDoubleClick = false;
    if (click)
        clickHandler();
    event->accept();
}

void GridInput::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_inDoubleClick = true;
    if (event->button() == Qt::LeftButton)
        doubleClickHandler();
    event->accept();
}

void GridInput::mouseDown(int button, int shift, double x, double y)
{
    hideToolTip();
    cancelToolTip();
    m.rowMoveBlocked = false;
    m.colMoveBlocked = false;
    m_shiftState = shift;
    bool selChanged = false;
    if (button != 0 && m.hasRows()) {
        g.syncGeometry();
        m_lastKeyCode = 0;
        m_autoScrollDirection = 0;
        m_autoScrollTimer->stop();
        const int c = L.columnAtX(x);
        const int r = m_resizeRow != -1 ? m_resizeRow : L.rowAtY(y);
        m_mouseDownX = roundEven(x);
        bool redraw = false;
        if (button == 1) {
            const GridRow* pressed = m.row(r);
            if (pressed && testFlag(pressed->flags, RowFlagLocked)) {
                m.rowMoveBlocked = true;
                m.colMoveBlocked = true;
                return; // no event at all for a press on a locked row
            }
            m_mouseDownRow = r;
            m_pressPending = true;
            if (r != -1) {
                m_buttonPressed = true;
                m_pressedRow = r;
            }
            if (y < L.metrics.headerHeight) {
                headerPress(c);
            } else if (r != -1 && UpdateCell(false)) {
                if (x <= L.rowNumberWidth + 15 && m.p.RowCheckBoxes) {
                    m_pressPending = false;
                    GridRow* row = m.row(r);
                    setFlag(row->flags, RowFlagChecked, !testFlag(row->flags, RowFlagChecked));
                    emit g.RowCheckedChanged(r);
                    redraw = true;
                } else {
                    const int col = m.columnAt(c);
                    if (col >= 0 && m.columns.at(col).dataType == TypeBoolean && g.CanEdit()) {
                        const QRect box = L.cellPartRect(r, c, L.rowTop(r, L.scrollValue(Vertical)), PartCheckBox);
                        const int size = L.metrics.checkBoxSize;
                        if (box.left() <= x && x <= box.left() + size && box.top() <= y && y <= box.top() + size) {
                            redraw = true;
                            bool cancel = false;
                            emit g.BeforeEdit(r, col, cancel);
                            if (!cancel) {
                                GridCell* cell = m.cell(r, col);
                                const bool value = cell && !testFlag(cell->flags, CellFlagChecked);
                                QString text = booleanText(value);
                                emit g.AfterEdit(r, col, text, cancel);
                                cell = m.cell(r, col);
                                if (!cancel && cell) {
                                    setFlag(cell->flags, CellFlagChecked, value);
                                    cell->text = booleanText(value);
                                    m.markCellChanged(r, col, true);
                                }
                            }
                        }
                    }
                    // The selection.
                    QVector<bool> before;
                    for (int i = 0; i <= m.lastRow; ++i)
                        before << testFlag(m.row(i)->flags, RowFlagSelected);
                    const int ms = m.p.MultiSelect;
                    GridRow* row = m.row(r);
                    const bool wasSelected = testFlag(row->flags, RowFlagSelected);
                    int from = -1;
                    int to = -1;
                    if (ms == 2 || (ms != 0 && (shift & 2))) {
                        setFlag(row->flags, RowFlagSelected, !wasSelected);
                        selChanged = true;
                    } else if (ms != 0 && (shift & 1)) {
                        m.setRowsSelected(false, from, to);
                        from = m.currentRow < 0 ? 0 : m.currentRow;
                        to = r;
                        m.setRowsSelected(true, from, to);
                        for (int i = 0; i <= m.lastRow; ++i)
                            selChanged |= before.at(i) != testFlag(m.row(i)->flags, RowFlagSelected);
                    } else if (ms != 0) {
                        m.setRowsSelected(false, from, to);
                        setFlag(row->flags, RowFlagSelected, true);
                        selChanged = true;
                    } else if (shift & 2) {
                        m.setRowsSelected(false, from, to);
                        setFlag(row->flags, RowFlagSelected, !wasSelected);
                        selChanged = true;
                    } else if (!wasSelected) {
                        m.setRowsSelected(false, from, to);
                        setFlag(row->flags, RowFlagSelected, true);
                        selChanged = true;
                    }
                    if (g.MoveCurrentCell(r, c, false, true))
                        redraw = true;
                }
            }
            const int col = m.columnAt(c);
            if (redraw || (col >= 0 && m.columns.at(col).dataType == TypeButton))
                g.repaintNow();
        } else {
            m_mouseDownRow = r;
            const GridRow* row = m.row(r);
            if (row && !(testFlag(row->flags, RowFlagSelected) && m.p.MultiSelect != 0) && UpdateCell(false)) {
                g.MoveCurrentCell(r, c, false, true);
                QVector<bool> before;
                for (int i = 0; i <= m.lastRow; ++i)
                    before << testFlag(m.row(i)->flags, RowFlagSelected);
                int from = -1;
                int to = -1;
                m.setRowsSelected(false, from, to);
                setFlag(m.row(r)->flags, RowFlagSelected, true);
                for (int i = 0; i <= m.lastRow; ++i)
                    selChanged |= before.at(i) != testFlag(m.row(i)->flags, RowFlagSelected);
                g.repaintNow();
            }
        }
    }
    if (selChanged)
        emit g.SelectionChanged();
    int b = button;
    int s = shift;
    double X = x;
    double Y = y;
    emit g.MouseDown(b, s, X, Y);
}

void GridInput::headerPress(int c)
{
    if (!(m.p.AllowColumnSort || m.p.AllowColumnSwap || m.p.AllowColumnDrag) || m_mousePointer == 9)
        return;
    m_mouseDownColPosition = c;
    if (c >= 0 && m.isColPos(c)) {
        m_headerPressedShown = true;
        g.update();
    }
}

void GridInput::mouseMove(int button, int shift, double x, double y)
{
    m.colMoveBlocked = false;
    if (m_mouseMoveBusy)
        return;
    if (m.hasRows()) {
        g.syncGeometry();
        const int c = L.columnAtX(x);
        const int r = L.rowAtY(y);
        if (c != m_mouseCol || r != m_mouseRow) {
            hideToolTip();
            m_mouseCol = c;
            m_mouseRow = r;
            if (r != -1)
                ScheduleToolTip(r, c);
            else
                cancelToolTip();
        }
        if (m.p.AllowColumnSort || m.p.AllowColumnSwap || m.p.AllowColumnDrag)
            headerMoveSteps(button, y);
        if (button == 1) {
            if (!dragSteps(x, y)) {
                // The selection drag.
                bool autoScroll = false;
                if (y < 0 && m_pressPending) {
                    DragAutoScroll(1);
                    autoScroll = true;
                } else if (y > L.scaleHeight() && m_pressPending) {
                    DragAutoScroll(2);
                    autoScroll = true;
                }
                if (!autoScroll && shift == 0 && m_pressPending && m_mouseRow != -1) {
                    if (m_autoScrollDirection == 0) {
                        int from = -1;
                        int to = -1;
                        m.setRowsSelected(false, from, to);
                        if (m.p.MultiSelect != 0) {
                            from = m_mouseDownRow;
                            to = m_mouseRow;
                            m.setRowsSelected(true, from, to);
                        } else {
                            setFlag(m.row(m_mouseRow)->flags, RowFlagSelected, true);
                        }
                        if (g.MoveCurrentCell(m_mouseRow, m_mouseCol, false, true)) {
                            emit g.SelectionChanged();
                            g.repaintNow();
                        }
                    } else {
                        m_autoScrollDirection = 0;
                        m_autoScrollTimer->stop();
                    }
                }
            }
        } else if (button == 0) {
            resizeZones(x, y);
        }
        if (m_mouseRow != -1) {
            const GridCell* cell = m.cell(m_mouseRow, m.columnAt(m_mouseCol));
            SetHandPointer(cell && m.cellHandPointer(*cell));
        }
    }
    int b = button;
    int s = shift;
    double X = x;
    double Y = y;
    emit g.MouseMove(b, s, X, Y);
}

void GridInput::headerMoveSteps(int button, double y)
{
    if (m_mouseDownColPosition != -1) {
        m_headerPressedShown = m_mouseRow == -1 && m_mouseCol == m_mouseDownColPosition;
        g.update();
    }
    if (button == 0 && m.p.AllowColumnHover) {
        if (y < L.metrics.headerHeight) {
            if (m_mouseCol != m_hoverColumn) {
                m_hoverColumn = m_mouseCol;
                g.update();
            }
        } else if (m_hoverColumn != -1) {
            m_hoverColumn = -1;
            g.update();
        }
    }
}

bool GridInput::dragSteps(double x, double y)
{
    if (m_resizeRow != -1) {
        const int h = roundEven(y - m_resizeStartY);
        if (h > L.defaultRowHeight) {
            if (GridRow* row = m.row(m_resizeRow)) {
                row->height = h;
                g.repaintNow();
            }
        }
        return true;
    }
    if (m_resizeColPosition != -1) {
        const int w = roundEven(x - m_resizeStartX);
        const int c = m.columnAt(m_resizeColPosition);
        if (w > 4 && c >= 0) {
            GridColumn& col = m.columns[c];
            col.widthPixels = w;
            col.width = float(L.pixelsToUnitsX(w));
            g.repaintNow();
            emit g.ColumnSizeChanged(c, col.moveControl);
            if (m_editPending)
                PlaceEditor();
        }
        return true;
    }
    if (m_mouseDownRow == -1) {
        if (m_editPending)
            return true;
        auto drag = [this, x](int& from) {
            m_hoverColumn = -1;
            L.headerPass(true);
            if (m_mouseDownColPosition != -1 && from == -1)
                from = m_mouseDownColPosition;
            if (const int c = m.columnAt(from); c >= 0)
                m.columns[c].left += roundEven(x) - m_mouseDownX;
            g.update();
        };
        if (m.p.AllowColumnSwap)
            drag(m_swapFromPosition);
        if (m.p.AllowColumnDrag)
            drag(m_dragFromPosition);
        return true;
    }
    return false;
}

void GridInput::resizeZones(double x, double y)
{
    int pointer = 0;
    if (m_mouseRow == -1 && m.p.AllowColumnResizing) {
        m_mouseMoveBusy = true;
        int E = L.rowNumberWidth;
        m_resizeColPosition = -1;
        const int v = L.scrollValue(Horizontal);
        for (int i = 0; i < m.cols(); ++i) {
            const GridColumn* c = m.columnAtPos(i);
            if ((i < v && i > m.p.FreezeAtCol) || !c || !c->visible)
                continue;
            E += c->widthPixels;
            if (E - 4 < x && x < E + 4) {
                pointer = 9;
                m_resizeColPosition = i;
                m_resizeStartX = roundEven(x - c->widthPixels);
                break;
            }
        }
        m_mouseMoveBusy = false;
    }
    if (m_mouseRow != -1 && m.p.AllowRowResizing) {
        m_mouseMoveBusy = true;
        int E = L.metrics.headerHeight;
        m_resizeRow = -1;
        for (int r = std::max(0, L.scrollValue(Vertical)); r <= m.lastRow; ++r) {
            const GridRow* row = m.row(r);
            if (!row->visible)
                continue;
            E += row->height;
            if (E - 4 < y && y < E + 4) {
                pointer = 7;
                m_resizeRow = L.rowAtY(y - 8);
                const GridRow* above = m.row(m_resizeRow);
                m_resizeStartY = roundEven(y - (above ? above->height : 0));
                break;
            }
        }
        m_mouseMoveBusy = false;
    }
    if (m_mousePointer != pointer)
        setMousePointer(pointer);
}

void GridInput::mouseUp(int button, int shift, double x, double y)
{
    if (m.cols() == 0)
        return;
    g.syncGeometry();
    if (button == 1) {
        const int c = L.columnAtX(x);
        const int r = L.rowAtY(y);
        const GridRow* released = m.row(r);
        if (released && testFlag(released->flags, RowFlagLocked)) {
            m.rowMoveBlocked = true;
            m.colMoveBlocked = true;
            g.SelectedClearAll();
            g.RowColSet(-1, -1);
            emit g.ColumnClick(m.columnAt(c));
            return;
        }
        if (m_swapFromPosition != -1 || m_dragFromPosition != -1 || m_resizeColPosition != -1 || m_resizeRow != -1
            || r == -1) {
            headerRelease(c, r, shift);
        } else if (m_mouseDownRow != -1 && m_mouseRow >= 0 && m_mouseCol >= 0) {
            m.lastFoundColumn = m_mouseCol;
            const int col = m.columnAt(m_mouseCol);
            const GridCell* cell = m.cell(m_mouseRow, col);
            if (cell) {
                const QRect box = L.cellPartRect(
                    m_mouseRow, m_mouseCol, L.rowTop(m_mouseRow, L.scrollValue(Vertical)), PartImage);
                const bool onImage = box.left() <= x && x <= box.left() + L.metrics.imageWidth && box.top() <= y
                    && y <= box.top() + L.metrics.imageHeight;
                if (m.cellImage(*cell) != 0) {
                    if (onImage)
                        emit g.CellImageClick(m_mouseRow, col);
                } else if (testFlag(cell->flags, CellFlagWordWrap) && m.p.AllowWordWrap && m.p.ExpandRowImage > 0
                    && onImage) {
                    const int oneLine = 2 * m.p.MinVerticalOffset + L.metrics.textHeight + 2;
                    const GridRow* row = m.row(m_mouseRow);
                    if (row && row->height != oneLine)
                        g.setRowHeight(m.currentRow, float(oneLine));
                    else
                        g.setRowHeight(m.currentRow, -1.0f);
                }
            }
            emit g.ColumnClick(col);
        }
        if (r != -1 && m_mouseDownRow == -1) {
            m_headerPressedShown = false;
            g.update();
        }
    }
    m_pressPending = false;
    m_buttonPressed = false;
    if (m_mouseRow >= 0 && m_mouseCol >= 0) {
        const int col = m.columnAt(m_mouseCol);
        if (col >= 0 && m.columns.at(col).dataType == TypeButton) {
            g.repaintNow();
            emit g.CellButtonClick(m_mouseRow, col);
        }
        if (m_mousePointer == 99) {
            int sh = m_shiftState;
            emit g.CellHandClick(m_mouseRow, m.columnAt(m.currentColPosition), sh);
        }
    } else if (m_mouseDownRow == -1) {
        g.repaintNow();
    }
    m_mouseDownColPosition = -1;
    m_swapFromPosition = -1;
    m_dragFromPosition = -1;
    m_resizeColPosition = -1;
    m_autoScrollDirection = 0;
    m_autoScrollTimer->stop();
    if (m_mouseDownRow == -1) {
        m_headerPressedShown = false;
        m_hoverColumn = -1;
        g.update();
    }
    int b = button;
    int s = shift;
    double X = x;
    double Y = y;
    emit g.MouseUp(b, s, X, Y);
    m_shiftState = shift;
}

void GridInput::headerRelease(int c, int r, int shift)
{
    const bool onColumn = c >= 0 && m.isColPos(c);
    if (m_swapFromPosition != -1) {
        if (onColumn && m.isColPos(m_swapFromPosition)) {
            std::swap(m.columnOrder[m_swapFromPosition], m.columnOrder[c]);
            g.repaintNow();
            emit g.ColumnOrderChanged(c, m_swapFromPosition);
        }
        return;
    }
    if (m_dragFromPosition != -1) {
        if (onColumn && c != m_dragFromPosition && m.isColPos(m_dragFromPosition)) {
            const int moved = m.columnOrder.takeAt(m_dragFromPosition);
            m.columnOrder.insert(c, moved);
            g.RowColSet(-1, m.columnAt(m.lastFoundColumn));
            g.repaintNow();
            emit g.ColumnOrderChanged(c, m_dragFromPosition);
        }
        return;
    }
    if (m_resizeColPosition != -1 || m_resizeRow != -1) {
        g.UpdateScrollBars();
        g.repaintNow();
        return;
    }
    if (r != -1)
        return;
    if (onColumn && c == m_mouseDownColPosition) {
        if (m.p.AllowColumnSort) {
            const int clicked = m.columnAt(m_mouseDownColPosition);
            if ((shift & 2) && m.sortColumn != -1) {
                if (m.sortColumn2 != clicked)
                    m.columns[clicked].sortType = 0;
                m.sortColumn2 = m_mouseDownColPosition;
                const int primary = m.sortColumn;
                m.sortColumn = m.columnPosition(primary);
                g.Sort(-1, m.isColIndex(primary) ? m.columns.at(primary).sortType : -1, -1, -1);
            } else {
                if (m.sortColumn != clicked) {
                    m.columns[clicked].sortType = 0;
                    m.sortColumn2 = -1;
                }
                const int t2 = m.isColIndex(m.sortColumn2) ? m.columns.at(m.sortColumn2).sortType : -1;
                m.sortColumn = m_mouseDownColPosition;
                g.Sort(-1, -1, -1, t2);
            }
            g.RowColSet(-1, m.columnAt(m_mouseDownColPosition));
        } else {
            m_hoverColumn = -1;
            g.update();
        }
    }
    if (onColumn)
        emit g.ColumnClick(m.columnAt(c));
}

void GridInput::clickHandler()
{
    const GridRow* row = m.row(m_mouseRow);
    if (row && !testFlag(row->flags, RowFlagLocked) && (m.p.EditTrigger & 8)) {
        const bool wasEditing = m_editPending;
        ToggleEdit(false);
        m_editOpenedByClick = !wasEditing && m_editPending;
    }
    if (m_mouseDownRow != -1) {
        emit g.Click();
        int sh = m_shiftState;
        emit g.CellClick(m_mouseRow, m_mouseCol, sh);
    }
}

void GridInput::doubleClickHandler()
{
    const GridRow* row = m.row(m_mouseRow);
    if (row && !testFlag(row->flags, RowFlagLocked) && (m.p.EditTrigger & 16)) {
        m_lastKeyCode = 113;
        ToggleEdit(false);
    }
    if (m_mouseDownRow == -1) {
        if (m_mousePointer == 9 && m.p.AllowColumnResizing)
            g.ColWidthAutoSize(m.columnAt(m_mouseCol));
    } else {
        emit g.DblClick();
    }
}

void GridInput::DragAutoScroll(int direction)
{
    m_autoScrollDirection = direction;
    if (!m_autoScrollTimer->isActive())
        m_autoScrollTimer->start();
}

void GridInput::autoScrollStep()
{
    const int d = m_autoScrollDirection;
    if (d == 0 || !m.hasRows()) {
        m_autoScrollTimer->stop();
        return;
    }
    g.syncGeometry();
    if (d == 1) {
        const int v = L.scrollValue(Vertical);
        if (v <= L.scrollMin(Vertical)) {
            m_autoScrollTimer->stop();
            return;
        }
        m.currentRow = v;
        L.setScrollValue(Vertical, m.findPreviousRow(1, 0));
        const int nv = L.scrollValue(Vertical);
        if (m.p.MultiSelect != 0) {
            if (GridRow* row = m.row(nv))
                setFlag(row->flags, RowFlagSelected, true);
        } else {
            m.currentRow = nv;
            int from = -1;
            int to = -1;
            m.setRowsSelected(false, from, to);
            setFlag(m.row(nv)->flags, RowFlagSelected, true);
        }
    } else {
        const int v = L.scrollValue(Vertical);
        if (v >= L.scrollMax(Vertical)) {
            m_autoScrollTimer->stop();
            return;
        }
        const int n = L.rowsPerPage();
        m.currentRow = v;
        L.setScrollValue(Vertical, m.findNextRow(1, 0));
        const int nv = L.scrollValue(Vertical);
        if (m.p.MultiSelect != 0) {
            int from = nv;
            int to = std::min(nv + n, m.lastRow);
            m.setRowsSelected(true, from, to);
        } else {
            m.currentRow = std::clamp(nv + n - 1, 0, m.lastRow);
            int from = -1;
            int to = -1;
            m.setRowsSelected(false, from, to);
            setFlag(m.row(m.currentRow)->flags, RowFlagSelected, true);
        }
    }
    emit g.RowColChanged();
    emit g.SelectionChanged();
    emit g.Scroll();
    g.repaintNow();
}

void GridInput::SetHandPointer(bool on)
{
    if (on) {
        if (!m_mouseIcon.isNull() && m_mousePointer != 99)
            setMousePointer(99);
    } else if (m_mousePointer == 99) {
        setMousePointer(0);
    }
}

void GridInput::setMouseIcon(const QPixmap& icon, const QPoint& hotSpot)
{
    m_mouseIcon = icon;
    m_mouseIconHotSpot = hotSpot;
    if (m_mousePointer == 99)
        setMousePointer(icon.isNull() ? 0 : 99);
}

void GridInput::setMousePointer(int pointer)
{
    m_mousePointer = pointer;
    switch (pointer) {
    case 7: g.setCursor(Qt::SizeVerCursor); break;
    case 9: g.setCursor(Qt::SizeHorCursor); break;
    case 99: g.setCursor(QCursor(m_mouseIcon, m_mouseIconHotSpot.x(), m_mouseIconHotSpot.y())); break;
    default: g.unsetCursor(); break;
    }
}

void GridInput::dragEnterEvent(QDragEnterEvent* event)
{
    if (m.p.AllowEdit && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void GridInput::dropEvent(QDropEvent* event)
{
    if (!m.p.AllowEdit)
        return;
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    const QString path = urls.first().toLocalFile();
    const QPointF p = event->position() - QPointF(g.clientOrigin());
    g.syncGeometry();
    const int c = L.columnAtX(p.x());
    const int r = L.rowAtY(p.y());
    if (c < 0 || r < 0)
        return;
    const int col = m.columnAt(c);
    if (col < 0)
        return;
    const int type = m.columns.at(col).dataType;
    if (type == TypeNumber || type == TypeBoolean)
        g.setCellValue(r, col, path);
    else
        g.setCellText(r, col, path);
    event->acceptProposedAction();
}

// ---------------------------------------------------------------------------
// Tool tips

void GridInput::hideToolTip()
{
    m_toolTip->hide();
}

void GridInput::cancelToolTip()
{
    m_toolTipCancelled = true;
    if (m_toolTipWaiting) {
        // The running wait ends at once without a tip.
        m_toolTipTimer->stop();
        m_toolTipWaiting = false;
        m_toolTipCancelled = false;
    }
}

void GridInput::ScheduleToolTip(int r, int p)
{
    if (!m.p.AutoToolTips || m_toolTipWaiting)
        return;
    if (r < 0 || p < 0 || m_editPending)
        return;
    const int col = m.columnAt(p);
    const GridCell* cell = m.cell(r, col);
    if (!cell || m.columns.at(col).dataType == TypeBoolean || cell->text.isEmpty())
        return;
    if (m_toolTipCancelled) {
        // A press or a move off the rows before this wait cancels it.
        m_toolTipCancelled = false;
        return;
    }
    m_toolTipWaiting = true;
    m_toolTipTimer->start();
}

void GridInput::toolTipTimeout()
{
    m_toolTipTimer->stop();
    if (!m_toolTipWaiting)
        return;
    m_toolTipWaiting = false;
    if (!m_toolTipCancelled)
        ShowCellToolTip(m_mouseRow, m_mouseCol);
    m_toolTipCancelled = false;
}

void GridInput::ShowCellToolTip(int r, int p)
{
    if (r == -1)
        return;
    hideToolTip();
    const int C = m.columnAt(p);
    const GridCell* cell = m.cell(r, C);
    const GridRow* row = m.row(r);
    if (m_editPending || !cell || !row || cell->text.isEmpty() || p < 0 || m.columns.at(C).dataType == TypeBoolean)
        return;
    const GridColumn& column = m.columns.at(C);
    QFont f = g.font();
    f.setBold(testFlag(cell->flags, CellFlagBold));
    f.setItalic(testFlag(cell->flags, CellFlagItalic));
    f.setUnderline(false);
    const QString name = m.cellFontName(*cell);
    if (!name.isEmpty())
        f.setFamily(name);
    const QString T = formatText(cell->text, column.format);
    const TextMeasurer& ms = *L.measurer;

    int pad = roundEven(ms.singleLine(f, QStringLiteral("ABCDWXYZ")).width() / 14.0);
    const int vpad = 2 * m.p.MinVerticalOffset + 2;
    const int H = row->height;
    const int W = ms.singleLine(f, T).width();
    int A = column.widthPixels - (L.firstColumnIndented(p) ? L.metrics.textLeft : 0);
    int TW = std::max(W, A);
    A -= pad;
    if (m.cellImage(*cell) != 0)
        A -= L.metrics.imageWidth;
    bool cut;
    if (testFlag(cell->flags, CellFlagWordWrap) && m.p.AllowWordWrap) {
        if (H > L.metrics.textHeight + vpad && m.p.ExpandRowImage > 0)
            A = A - pad - L.metrics.imageWidth;
        A -= 2;
        const QSize s = ms.wrapped(f, T, column.widthPixels);
        cut = s.height() + vpad > H || s.width() + pad > A;
    } else {
        cut = ms.singleLine(f, T).width() + pad > A;
    }
    if (!cut)
        return;
    pad *= 2;
    QSize s = ms.wrapped(f, T, TW);
    g.syncGeometry();
    const GridLayout::Extent e = L.columnExtent(p);
    const int top = L.rowTop(r, -1);
    const QPoint G = g.mapToGlobal(QPoint(0, 0));
    const QScreen* scr = g.screen();
    const int screenRight = scr ? scr->geometry().x() + scr->geometry().width() : 1 << 20;
    const int E = screenRight - (G.x() + e.left);
    bool forced = false;
    if (E < TW) {
        TW = E - pad;
        s = ms.wrapped(f, T, TW);
        forced = true;
    }
    const int rectLeft = p == 0 ? 2 : -1;
    const int rectRight = s.width() + pad + 3;
    const int rectBottom = s.height() < H ? H : s.height() + vpad;
    auto* tip = static_cast<QWidget*>(m_toolTip);
    tip->setFont(f);
    tip->setGeometry(G.x() + e.left, G.y() + top, std::max(1, rectRight), std::max(1, rectBottom));
    int flags;
    if (T.contains(QLatin1Char('\r')) || forced)
        flags = DT_WORDBREAK;
    else
        flags = cell->alignment | DT_WORDBREAK | DT_SINGLELINE;
    setToolTipContents(T, flags, QRect(rectLeft + 3, -1, rectRight - 6 - (rectLeft + 3), rectBottom + 1));
    tip->show();
    tip->raise();
}
