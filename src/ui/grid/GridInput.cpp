// Keyboard, scrolling, tool tips and in-cell editing of the grid; the mouse
// is in GridInputMouse.cpp.

#include "ui/grid/GridInput.h"

#include "ui/grid/GridColor.h"
#include "ui/grid/GridMeasurer.h"
#include "ui/grid/GridText.h"
#include "ui/grid/RudoDura.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

using namespace grid;

namespace {

// A shaped window over a cell that shows its whole text.
class ToolTipWindow : public QWidget {
public:
    // The tip is set up to take neither the focus nor the mouse, so the grid beneath it can go on
    // receiving both.
    explicit ToolTipWindow(QWidget* parent)
        : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    QString text;
    // DT_ bits picked by ShowCellToolTip; textRect is in the tip's own coordinates.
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
        // Alignment bits count for single-line text. Without DT_SINGLELINE the text wraps and
        // stays at the top left.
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
    // Qt numbers the letters consecutively, so Key_C gives 65 + 2 = 67, the code handleKeyDown
    // tests for.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    // The digit 5 gives 53 on the main row and 101 on the keypad.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? 96 : 48) + (qtKey - Qt::Key_0);
    // F2 gives 113, the code handleKeyDown and ForceCellEdit use.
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
    // On the keypad a comma shares 110 with the period, because the decimal key types a comma in
    // some layouts.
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
    // Control characters are dropped, so the character 1 that Ctrl+A can carry does not reach the
    // character handling; handleKeyDown deals with that key by its code.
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
    // typeAhead measures the pause between two characters with this source.
    m_tick = [this] { return m_clock.elapsed(); };

    m_txtEdit = new QLineEdit(&g);
    m_txtEdit->setFrame(false);
    m_txtEdit->hide();
    // The filter lets eventFilter see the box's keys before the box does.
    m_txtEdit->installEventFilter(this);

    m_toolTip = new ToolTipWindow(&g);
    m_toolTip->hide();

    m_autoScrollTimer = new QTimer(this);
    m_autoScrollTimer->setInterval(25);
    connect(m_autoScrollTimer, &QTimer::timeout, this, &GridInput::autoScrollStep);
    m_toolTipTimer = new QTimer(this);
    m_toolTipTimer->setSingleShot(true);
    // A tip appears 1.5 seconds after ScheduleToolTip starts the wait; single shot means each wait
    // has to be started anew.
    m_toolTipTimer->setInterval(1500);
    connect(m_toolTipTimer, &QTimer::timeout, this, &GridInput::toolTipTimeout);
}

GridInput::~GridInput()
{
    m_autoScrollTimer->stop();
    m_toolTipTimer->stop();
}

// Returns the mouse, drag and resize state to none, written as -1 for rows and positions. An edit
// open in the text box is dropped: its text is not stored and AfterEdit is not emitted.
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
    // An empty function brings the built-in clock back, so m_tick can be called without a test.
    if (tick)
        m_tick = std::move(tick);
    else
        m_tick = [this] { return m_clock.elapsed(); };
}

void GridInput::setToolTipContents(const QString& text, int flags, const QRect& textRect)
{
    // The constructor made m_toolTip as a ToolTipWindow, which is what lets this cast hold; the
    // type is known in this source file alone.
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
    // True says that editing is allowed, not that an editor opened or closed: BeginCellEdit may
    // refuse the cell and UpdateCell may be cancelled. handleKeyPress therefore tests
    // m_editPending after the call.
    if (!g.CanEdit())
        return false;
    if (m_editPending)
        UpdateCell(bAllowMove);
    else if (m.currentRow != -1 && m.currentColPosition != -1)
        BeginCellEdit(m.currentRow, m.currentColPosition);
    return true;
}

// Opens an editor on the cell at a row and a display position. An edit still pending is committed
// first, and if that is cancelled the new one does not open. BeforeEdit can refuse next. After
// that the editor, either the shared text box or the control bound to the column, gets its
// colours, font and place and is shown. m_editPending is set at the very end.
void GridInput::BeginCellEdit(int row, int col)
{
    if (m_beginning || m_committing)
        return; // an event handler of this edit does not open another
    if (m_editPending && !UpdateCell(false))
        return;
    if (!g.CanEdit())
        return;
    const int c = m.columnAt(col);
    // Check-box cells have no editor here; spaceKey toggles them.
    if (c < 0 || !m.row(row) || m.columns.at(c).dataType == TypeBoolean)
        return;
    bool cancel = false;
    // The flag is up just for the emit, so a handler that calls BeginCellEdit returns at the top
    // instead of nesting a second edit.
    m_beginning = true;
    emit g.BeforeEdit(row, c, cancel);
    m_beginning = false;
    if (cancel)
        return;
    // The cell is fetched after BeforeEdit, because a handler may have removed the row.
    const GridCell* cell = m.cell(row, c);
    if (!cell)
        return;
    // This is the display position, not the column index; PlaceEditor, editorFilter and UpdateCell
    // map it again through columnAt.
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
        // The low two bits hold the horizontal part: 0 is left, 1 is centre, the rest right. An
        // alignment of 5 gives 5 & 3 = 1, so centre.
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
        // The control is moved beside the grid, into the grid's parent, so that it can lie over
        // the cell. Its former parent is kept for UpdateCell to hand it back; null means it was
        // there already.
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
        // This comes after the change of parent, since PlaceEditor works in the coordinates of the
        // control's present parent, and before show, so that the control does not appear at its
        // old place.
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
    // Brings the layout up to date first; the extent and the row top read below depend on it.
    g.syncGeometry();
    const GridLayout::Extent e = L.columnExtent(m_editCol);
    const int glw = m.p.GridLineWidth;
    int left = e.left;
    // The editor starts after the grid line, except where the first column is indented and its
    // extent is used as it is.
    if (!L.firstColumnIndented(m_editCol))
        left += glw;
    const int top = L.rowTop(m_editRow, -1);
    QWidget* bound = m.columns.at(c).boundControl.data();
    if (!bound) {
        const QPoint o = g.clientOrigin();
        // An extent of 100 to 180, a row 20 high and a line width of 1 put the box at 101, 79 wide
        // and 19 high. The lower limit of 1 keeps the size positive in very narrow columns.
        m_txtEdit->setGeometry(o.x() + left, o.y() + top + glw, std::max(1, e.right - left),
            std::max(1, row->height - glw));
        return;
    }
    QWidget* container = bound->parentWidget();
    // mapTo needs an ancestor as its target, and the container need not be one of the grid. The
    // window is above both, so the point goes up to it and then down into the container.
    const QPoint origin = container ? g.mapTo(container->window(), g.clientOrigin()) : g.clientOrigin();
    const QPoint base = container ? container->mapFrom(container->window(), origin) : origin;
    // The bits say what the grid may change: 4 the left edge, 8 the top, 2 the width, 1 the
    // height. A mask of 6 sets left and width and leaves the control's own top and height.
    const int mask = m.columns.at(c).moveControl;
    const bool combo = qobject_cast<QComboBox*>(bound) != nullptr;
    QRect place = bound->geometry();
    if (mask & 4)
        place.moveLeft(base.x() + left);
    if (mask & 8)
        place.moveTop(base.y() + top + (combo ? 0 : glw));
    if (mask & 2)
        place.setWidth(std::max(1, e.right - left));
    // In a row 20 high with a line width of 1 a combo box gets 18, starting at the row's top, and
    // another control gets 19, starting one line lower.
    if (mask & 1)
        place.setHeight(std::max(1, combo ? row->height - 2 * glw : row->height - glw));
    bound->setGeometry(place);
}

// Closes the text box without emitting AfterEdit, so the cell keeps its text. The focus is tested
// before hide, because hiding the box takes the focus from it.
void GridInput::cancelEdit()
{
    const bool hadFocus = m_txtEdit->hasFocus();
    m_txtEdit->hide();
    m_editPending = false;
    if (hadFocus)
        g.setFocus();
}

// Passes one typed character through the column's filter and then the EditKeyPress handlers; 0
// afterwards means the character is dropped. With the filter "0123456789" an x becomes 0, while
// Backspace (8) and the period (46) pass untested. The filters "<" and ">" are not lists of
// characters: they turn the character to lower or upper case, and they do so last, so a character
// put in by a handler is converted too.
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

// Commits the pending edit, and answers true when none is left pending. AfterEdit comes first,
// while the editor is still open, so cancelling it leaves the user in the editor and answers
// false. Then the editor is hidden, the text, the column total and the row height are updated, and
// with bAllowMove the current cell moves on as EditMove says.
bool GridInput::UpdateCell(bool bAllowMove)
{
    if (!m_editPending)
        return true;
    if (m_committing)
        return false; // a commit from inside AfterEdit of the same edit
    m_committing = true;
    // Lowers the flag on each way out, the cancelled one included; left up, it would block later
    // edits.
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
        // Text made of spaces alone counts as empty, so typing a space into an empty cell is no
        // change.
        if (trimSpaces(n).isEmpty())
            n.clear();
        const GridCell* cell = m.cell(m_editRow, c);
        changed = !cell || n != cell->text;
    } else {
        // The grid does not read a bound control. AfterEdit is raised each time with an empty n,
        // and the text left in n is what gets stored.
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
        // Asked before the editors are hidden, since hiding takes the focus away and the grid
        // would not get it back.
        const bool hadFocus = m_txtEdit->hasFocus() || (bound && bound->hasFocus());
        m_txtEdit->hide();
        if (bound) {
            if (m_editParent)
                bound->setParent(m_editParent);
            bound->hide();
            m_editParent = nullptr;
        }
        // Cleared ahead of setFocus and RowColSet, so that whatever those set off finds no edit
        // pending.
        m_editPending = false;
        if (hadFocus)
            g.setFocus();
        if (changed) {
            if (GridCell* cell = m.cell(m_editRow, c)) {
                // Tested a second time because an AfterEdit handler may have put another text into
                // n.
                if (trimSpaces(n).isEmpty())
                    n.clear();
                // The total moves by the difference: 10 changed to 25 adds 15. This has to come
                // before the assignment below, which overwrites the old text.
                m.columnTotals[c] += grid::rVal(n) - grid::rVal(cell->text);
                cell->text = n;
                g.fitRow(m_editRow);
                // The cell is looked up again after fitRow instead of relying on the pointer taken
                // before it.
                setFlag(m.cell(m_editRow, c)->flags, CellFlagChanged, true);
                g.RefreshOrDefer();
            }
        }
        if (bAllowMove) {
            // 1 goes to the next column and 2 to the next row; with other values the current cell
            // stays.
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

// Edits a cell even while AllowEdit is off, by switching it on around BeginCellEdit and restoring
// it afterwards. Recording 113 as the last key makes this edit behave like one opened with F2:
// Left and Right then stay inside the text instead of ending the edit at its ends.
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
    // Done last, because BeginCellEdit fills the box with the cell's text.
    if (bBlankCell)
        m_txtEdit->clear();
}

// ---------------------------------------------------------------------------
// Keyboard

int GridInput::shiftMask(Qt::KeyboardModifiers mods)
{
    // Shift is 1, Ctrl 2 and Alt 4, so Ctrl+Shift gives 3; handleKeyDown tests these bits.
    int s = 0;
    if (mods & Qt::ShiftModifier)
        s |= 1;
    if (mods & Qt::ControlModifier)
        s |= 2;
    if (mods & Qt::AltModifier)
        s |= 4;
    return s;
}

// The key code is handled before the character. handleKeyDown may raise m_keyHandled, as it does
// for Ctrl+C, and handleKeyPress then leaves the character out of the type-ahead search.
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
    // A held key sends repeated releases; skipping them leaves one KeyUp, when the key is really
    // let go.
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
        // Once a key is pressed, a later double click is no longer taken for the second half of
        // the click that opened the edit.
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
        // The key may have ended the edit, for example Left at the start of the text, and its
        // character must not land in a closed box.
        if (!m_editPending)
            return true;
        editorFilter(ascii);
        if (ascii == 0)
            return true;
        // The box types the character itself when nothing has touched it. If the grid used the
        // key, or the filter turned a into A, the resulting character is put in here and the event
        // is stopped; passing it on would type a second one.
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
        // Any other double click in the box is handed to the grid's handler and kept from the box.
        doubleClickHandler();
        return true;
    default:
        return false;
    }
}

// Handles one key in two steps. The switch changes the edit, the scroll position or the selection
// and works out a target row T and display position C. The block after it selects that row, moves
// the current cell there and repaints if something changed. The answer tells eventFilter whether
// the grid used the key. KeyDown is emitted at the end for unused keys too, with copies, so a
// handler's changes do not alter the answer.
bool GridInput::handleKeyDown(int keyCode, int shift)
{
    hideToolTip();
    m.rowMoveBlocked = false;
    m.colMoveBlocked = false;
    m_shiftState = shift;
    const int k0 = keyCode;
    int T = m.currentRow;
    int C = m.currentColPosition;
    // Switched off by keys that must leave a multiple selection alone, such as Enter, F2, Space
    // and the arrows with Shift.
    bool clearOthers = true;
    bool redraw = false;
    bool handled = false;
    // With selected text this is where the selection starts. A newly opened edit has its whole
    // text selected and gives 0, so Left leaves the cell at once.
    const int selStart = m_txtEdit->hasSelectedText() ? m_txtEdit->selectionStart() : m_txtEdit->cursorPosition();

    {
        PaintSuspend suspend(&g);
        switch (keyCode) {
        case 13:
        case 27:
            clearOthers = false;
            m_lastKeyCode = keyCode;
            // With this bit set, Enter and Escape are left to handleKeyPress, which acts on the
            // characters 13 and 27. Marking the key handled keeps it from the text box.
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
                // The insertion changed the current row; with the old T the move below would go
                // back.
                T = m.currentRow;
            }
            handled = true;
            break;
        case 46:
            if (m.p.AllowDelete && !m_editPending) {
                deleteByKey(redraw);
                // Deleting row 4 when it is the last leaves lastRow at 3. A T of -1 then keeps the
                // selection step below off a row that is gone.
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
            // The bit has to be set in MultiSelect as well as in the shift state: 3 & 2 & 2 is 2
            // and selects the rows, while 1 & 2 & 2 is 0 and the key goes unused.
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
            // Nothing is copied or pasted here; the flag stops the letter from starting a
            // type-ahead search.
            if (shift & 2)
                m_keyHandled = true;
            break;
        case 38:
        case 40:
            m_lastKeyCode = keyCode;
            if (m.p.MultiSelect & shift & 1)
                clearOthers = false;
            // When the commit is cancelled, handled stays false and the row does not change, so
            // the user remains in the editor.
            if (!UpdateCell(false))
                break;
            T = m.stepToSelectableRow(keyCode == 38);
            // A target outside the shown rows is scrolled to the top. Without a vertical scroll
            // bar it cannot be brought into view, and the current row stays.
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
                // -1 means that the rows above do not fill a page, and the view then goes to row
                // 0.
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
                // The last row in view becomes the top one, so a page overlaps the one before it
                // by a row.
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
            // Shift selects from the current row to the first or last one, Ctrl jumps there
            // without extending the selection, and the plain key goes to the end of the row when
            // no edit is open.
            if (shift & 1) {
                m_lastKeyCode = keyCode;
                if (!UpdateCell(false))
                    break;
                if (m.p.MultiSelect != 0 && m.hasRows()) {
                    clearOthers = false;
                    int from = -1;
                    int to = -1;
                    m.setRowsSelected(false, from, to);
                    // With row 5 current and 9 the last, Shift+End selects 5 to 9 and Shift+Home 0
                    // to 5.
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
        // The paging keys scroll the view; the current cell and the selection stay where they
        // were.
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
    // With no current row the new row is inserted at position 0.
    if (m.currentRow == -1)
        m.currentRow = 0;
    const int pos = g.AddItem(QString(), m.currentRow, false, true, false, true, 0);
    m.currentRow += 1;
    g.RowColSet(pos, -1);
    emit g.AfterInsert(m.currentRow);
    redraw = true;
}

// With FocusRectMode 2 the Delete key empties the current cell; in the other modes it removes the
// whole row. Either way nothing is changed until BeforeDelete has been emitted without being
// cancelled.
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
            // The cell's amount leaves the column total while its text can still be read.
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

// The checks run in a fixed order and the first that applies ends the method: row check boxes, the
// pointer at 99, a button cell, a check-box cell. The two click events leave handled false, so
// handleKeyDown does not move the current cell after them.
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
                // The new state is the opposite of the flag, and flag and text are written
                // together, because the export reads the text and not the flag.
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

// Deals with a typed character after handleKeyDown has seen the key, and answers true when the
// character is used up. KeyPress is emitted for the others, with the value the steps before it
// left in keyAscii.
bool GridInput::handleKeyPress(int& keyAscii, bool fromEditor)
{
    Q_UNUSED(fromEditor);
    if (!m.p.EnabledValue)
        return true;
    bool consumed = false;
    // With this bit typing opens an edit by itself. In an open one Escape drops the text, and
    // Enter commits it and moves on.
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
            // Typing 7 on a cell that holds 123 opens the box and leaves just 7, with the caret
            // behind it. A character the filter turned into 0 leaves the old text in place, and so
            // does Enter.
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

// Collects letters and digits into a search text and moves to the row found for it in
// SearchColumn. An a followed by a b 400 ms later searches for "ab"; after a pause of 1000 ms or
// more the b starts a new text.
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
        // The last rows cannot become the top row. With a scroll maximum of 80 and row 95 found,
        // the view goes to 80 and row 95 becomes current.
        if (d > L.scrollMax(Vertical))
            L.setScrollValue(Vertical, L.scrollMax(Vertical));
        else
            L.setScrollValue(Vertical, d);
        g.MoveCurrentCell(d, m.currentColPosition, true, true);
        g.repaintNow();
    }
}

// Releasing a key ends the block on type-ahead that handleKeyDown or spaceKey set with
// m_keyHandled.
void GridInput::handleKeyUp(int keyCode, int shift)
{
    m_keyHandled = false;
    int kc = keyCode;
    int sh = shift;
    emit g.KeyUp(kc, sh);
}

// Adds row heights upwards from a row until they and the header exceed the view, and answers the
// row where that happens. With a header of 20, rows of 20 and a view of 100, starting at 10, the
// sum is 40, 60, 80, 100, then 120 at row 6, the answer. Hidden rows add nothing, and -1 means
// that row 0 was reached first.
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
// Scrolling and the wheel

void GridInput::scrollAction(int bar, int code, bool wheel, int trackPosition)
{
    g.syncGeometry();
    m_lastKeyCode = 0;
    // Compared at the end: when neither value has changed, no edit is committed and Scroll is not
    // emitted.
    const int oh = L.scrollValue(Horizontal);
    const int ov = L.scrollValue(Vertical);
    hideToolTip();
    bool repaint = true;
    // 0 and 1 step back and forward, 2 and 3 move by a page, 5 follows the dragged thumb, 6 and 7
    // go to the ends, and 8 ends the drag.
    switch (code) {
    case 0:
    case 1: {
        if (!L.isShown(bar))
            break;
        const bool up = code == 0;
        if (bar == Vertical) {
            // The row search starts from the current row, so the top row of the view is lent to it
            // for the call and the real one is put back. The wheel asks for three rows, the arrow
            // for one.
            const int keep = m.currentRow;
            m.currentRow = ov;
            int r = up ? m.findPreviousRow(wheel ? 3 : 1, -1) : m.findNextRow(wheel ? 3 : 1, -1);
            m.currentRow = keep;
            if (up) {
                // An answer on the wrong side of the start counts as no further row: going up from
                // 10, a 12 becomes 0. The result is then held within the bar's range.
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
            // The same loan as for rows, with the first column in view standing in for the current
            // one; the wheel makes a single step here.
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
        // Without ScrollTrack the view stays as it was during the drag and just the bars follow;
        // code 8 paints it when the thumb is released.
        repaint = m.p.ScrollTrack;
        break;
    case 6: L.setScrollValue(bar, L.scrollMin(bar)); break;
    case 7: L.setScrollValue(bar, L.scrollMax(bar)); break;
    case 8:
        // Painted here because the release changes no scroll value, so the method returns before
        // the repaint further down.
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
    // The editor was placed for the old scroll position, so the edit is committed before the moved
    // view is painted.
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
    // A wheel that reports sideways movement alone scrolls by that amount's sign. Ctrl selects the
    // horizontal bar.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    scrollAction(ctrl ? Horizontal : Vertical, delta >= 0 ? 0 : 1, true, 0);
    event->accept();
}

// ---------------------------------------------------------------------------
// Tool tips

void GridInput::hideToolTip()
{
    m_toolTip->hide();
}

void GridInput::cancelToolTip()
{
    // With no wait running the mark stays, and the next ScheduleToolTip uses it up by not starting
    // one.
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
    // A running wait is left alone, so moving the mouse on does not put the tip off.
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
    // The tip is for the cell the mouse members name now, which may differ from the one that
    // started the wait.
    if (!m_toolTipCancelled)
        ShowCellToolTip(m_mouseRow, m_mouseCol);
    m_toolTipCancelled = false;
}

// Shows a cell's whole text when the cell is too small for it. The text is first measured against
// the room left beside the padding and images, and the method ends if it fits. Otherwise the tip
// is laid over the cell, sized to the text and narrowed where it would run past the right edge of
// the screen.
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

    // The padding follows the font: eight letters 70 pixels wide give 5.
    int pad = roundEven(ms.singleLine(f, QStringLiteral("ABCDWXYZ")).width() / 14.0);
    const int vpad = 2 * m.p.MinVerticalOffset + 2;
    const int H = row->height;
    const int W = ms.singleLine(f, T).width();
    int A = column.widthPixels - (L.firstColumnIndented(p) ? L.metrics.textLeft : 0);
    // Taken before the padding and image are deducted from A. A text of 150 in a column of 100
    // without indent gives TW 150; with a padding of 5, A drops to 95, and 155 > 95 means cut.
    int TW = std::max(W, A);
    A -= pad;
    if (m.cellImage(*cell) != 0)
        A -= L.metrics.imageWidth;
    bool cut;
    if (testFlag(cell->flags, CellFlagWordWrap) && m.p.AllowWordWrap) {
        // A row taller than one line also gives up the room of the expand image.
        if (H > L.metrics.textHeight + vpad && m.p.ExpandRowImage > 0)
            A = A - pad - L.metrics.imageWidth;
        A -= 2;
        const QSize s = ms.wrapped(f, T, column.widthPixels);
        // Wrapped text can be cut in two ways, by its height or by a word wider than the cell.
        cut = s.height() + vpad > H || s.width() + pad > A;
    } else {
        cut = ms.singleLine(f, T).width() + pad > A;
    }
    if (!cut)
        return;
    // From here on the padding counts for both sides.
    pad *= 2;
    QSize s = ms.wrapped(f, T, TW);
    g.syncGeometry();
    const GridLayout::Extent e = L.columnExtent(p);
    const int top = L.rowTop(r, -1);
    const QPoint G = g.mapToGlobal(QPoint(0, 0));
    const QScreen* scr = g.screen();
    // Without a screen a very large edge is used, so the narrowing below does not come into play
    // in practice.
    const int screenRight = scr ? scr->geometry().x() + scr->geometry().width() : 1 << 20;
    const int E = screenRight - (G.x() + e.left);
    bool forced = false;
    if (E < TW) {
        // With 120 pixels left to the screen's edge, a TW of 150 and a padding of 10, the text is
        // wrapped again at 110.
        TW = E - pad;
        s = ms.wrapped(f, T, TW);
        forced = true;
    }
    const int rectLeft = p == 0 ? 2 : -1;
    const int rectRight = s.width() + pad + 3;
    // At least the row's height, so that the tip covers the cell it belongs to.
    const int rectBottom = s.height() < H ? H : s.height() + vpad;
    auto* tip = static_cast<QWidget*>(m_toolTip);
    tip->setFont(f);
    tip->setGeometry(G.x() + e.left, G.y() + top, std::max(1, rectRight), std::max(1, rectBottom));
    int flags;
    // Text with a line break, or narrowed at the screen edge, needs several lines. Leaving out
    // DT_SINGLELINE is what makes paintEvent wrap it; otherwise the tip takes over the cell's
    // alignment.
    if (T.contains(QLatin1Char('\r')) || forced)
        flags = DT_WORDBREAK;
    else
        flags = cell->alignment | DT_WORDBREAK | DT_SINGLELINE;
    setToolTipContents(T, flags, QRect(rectLeft + 3, -1, rectRight - 6 - (rectLeft + 3), rectBottom + 1));
    tip->show();
    tip->raise();
}
