/*
 * Gives grid tests a RudoDura whose geometry doesn't depend on the fonts of the machine, and
 * writes its signals as text into one list in the order they are raised. A test sets up columns
 * and rows with windowSetup, which empties the list at its end, then sends keys through key and
 * type or clicks at the points that cellPoint and headerPoint work out. It then compares the list,
 * or the shorter one from meaningful, with the events it expects.
 */
#pragma once
// A grid set up the way the windows set theirs up, measured with fixed
// character sizes (7 x 13 pixels) at 15 twips per pixel, and a recorder of
// the events it raises.

#include "ui/grid/GridMeasurer.h"
#include "ui/grid/RudoDura.h"

#include <QLineEdit>
#include <QStringList>
#include <QtTest>

namespace gridtest {

// The order of the members matters: the grid is given a pointer to the measurer, and members are
// destroyed in reverse, so the measurer declared first outlives the grid.
struct GridFixture {
    grid::FixedMeasurer measurer{7, 13};
    RudoDura grid;
    QStringList events;

    explicit GridFixture(int width = 400, int height = 300)
    {
        // This is a static setting, so it also holds for grids created later in the same process.
        RudoDura::setVisualStyles(false);
        grid.layout().twipsPerPixelX = 15;
        grid.layout().twipsPerPixelY = 15;
        grid.setMeasurer(&measurer);
        grid.resize(width, height);
        record();
    }

    // The set-up of the case, receipt, dues and status windows.
    void windowSetup(const QList<int>& types, const QStringList& rows = {})
    {
        // Redrawing stays off while columns and rows go in and is switched on again after the last
        // one. ClearAll comes first, so the set-up can be repeated on a grid already in use.
        grid.setRedraw(false);
        grid.ClearAll();
        grid.setEditMove(1);
        grid.setEditTrigger(62);
        grid.setMinRowHeight(250);
        // Headings are C0, C1 and so on unless a test sets its own; expected export headers such
        // as "C0,C1," rest on this. In the rows below, a tab separates the cells.
        for (int i = 0; i < types.size(); ++i)
            grid.AddColumn(QStringLiteral("C%1").arg(i), 1000, 4, types.at(i));
        grid.setAllowEdit(true);
        grid.setScrollBars(1);
        grid.setThemeStyle(5);
        for (const QString& r : rows)
            grid.AddItem(r);
        grid.setRedraw(true);
        // Has to stay last: it drops the events raised by the set-up itself, so the list starts
        // with the test's own actions.
        events.clear();
    }

    // Called once, from the constructor; a second call would connect everything again and log each
    // event twice. These slots are connected before any the test adds and so run first, noting
    // arguments as the grid passed them. They leave the reference arguments alone, so recording
    // never cancels an edit, insert or delete.
    void record()
    {
        RudoDura* g = &grid;
        QStringList* e = &events;
        QObject::connect(g, &RudoDura::Click, [e] { *e << "Click"; });
        QObject::connect(g, &RudoDura::DblClick, [e] { *e << "DblClick"; });
        QObject::connect(g, &RudoDura::KeyDown, [e](int& k, int& s) { *e << QString("KeyDown(%1,%2)").arg(k).arg(s); });
        QObject::connect(g, &RudoDura::KeyPress, [e](int& k) { *e << QString("KeyPress(%1)").arg(k); });
        QObject::connect(g, &RudoDura::KeyUp, [e](int& k, int&) { *e << QString("KeyUp(%1)").arg(k); });
        QObject::connect(g, &RudoDura::MouseDown, [e](int& b, int&, double&, double&) { *e << QString("MouseDown(%1)").arg(b); });
        QObject::connect(g, &RudoDura::MouseUp, [e](int& b, int&, double&, double&) { *e << QString("MouseUp(%1)").arg(b); });
        QObject::connect(g, &RudoDura::CellButtonClick, [e](int r, int c) { *e << QString("CellButtonClick(%1,%2)").arg(r).arg(c); });
        QObject::connect(g, &RudoDura::CellImageClick, [e](int r, int c) { *e << QString("CellImageClick(%1,%2)").arg(r).arg(c); });
        QObject::connect(g, &RudoDura::CellHandClick, [e](int r, int c, int&) { *e << QString("CellHandClick(%1,%2)").arg(r).arg(c); });
        QObject::connect(g, &RudoDura::CellClick, [e](int r, int c, int&) { *e << QString("CellClick(%1,%2)").arg(r).arg(c); });
        QObject::connect(g, &RudoDura::ColumnClick, [e](int c) { *e << QString("ColumnClick(%1)").arg(c); });
        QObject::connect(g, &RudoDura::ColumnSizeChanged, [e](int c, int mc) { *e << QString("ColumnSizeChanged(%1,%2)").arg(c).arg(mc); });
        QObject::connect(g, &RudoDura::ColumnOrderChanged, [e](int t, int f) { *e << QString("ColumnOrderChanged(%1,%2)").arg(t).arg(f); });
        QObject::connect(g, &RudoDura::RowCheckedChanged, [e](int r) { *e << QString("RowCheckedChanged(%1)").arg(r); });
        QObject::connect(g, &RudoDura::RowCountChanged, [e] { *e << "RowCountChanged"; });
        QObject::connect(g, &RudoDura::MouseEnter, [e] { *e << "MouseEnter"; });
        QObject::connect(g, &RudoDura::MouseLeave, [e] { *e << "MouseLeave"; });
        QObject::connect(g, &RudoDura::RowColChanged, [e] { *e << "RowColChanged"; });
        QObject::connect(g, &RudoDura::Scroll, [e] { *e << "Scroll"; });
        QObject::connect(g, &RudoDura::SelectionChanged, [e] { *e << "SelectionChanged"; });
        QObject::connect(g, &RudoDura::SortComplete, [e] { *e << "SortComplete"; });
        QObject::connect(g, &RudoDura::EditKeyPress, [e](int c, int& k) { *e << QString("EditKeyPress(%1,%2)").arg(c).arg(k); });
        QObject::connect(g, &RudoDura::BeforeEdit, [e](int r, int c, bool&) { *e << QString("BeforeEdit(%1,%2)").arg(r).arg(c); });
        // The entered text is filled in last, so a text that itself contains something like %1
        // isn't taken for a placeholder.
        QObject::connect(g, &RudoDura::AfterEdit, [e](int r, int c, QString& v, bool&) { *e << QString("AfterEdit(%1,%2,%3)").arg(r).arg(c).arg(v); });
        QObject::connect(g, &RudoDura::BeforeDelete, [e](int r, bool&) { *e << QString("BeforeDelete(%1)").arg(r); });
        QObject::connect(g, &RudoDura::AfterDelete, [e] { *e << "AfterDelete"; });
        QObject::connect(g, &RudoDura::BeforeInsert, [e](int r, bool&) { *e << QString("BeforeInsert(%1)").arg(r); });
        QObject::connect(g, &RudoDura::AfterInsert, [e](int r) { *e << QString("AfterInsert(%1)").arg(r); });
        QObject::connect(g, &RudoDura::RequestRowData, [e](int r) { *e << QString("RequestRowData(%1)").arg(r); });
    }

    // Events other than the paint requests, the mouse moves and key ups.
    QStringList meaningful() const
    {
        QStringList out;
        for (const QString& s : events) {
            // The first two are matched by their beginning because their entries carry arguments,
            // as in "KeyUp(65)"; the mouse entries have none and are compared whole.
            if (!s.startsWith("RequestRowData") && !s.startsWith("KeyUp") && s != "MouseEnter" && s != "MouseLeave")
                out << s;
        }
        return out;
    }

    // The widget that takes the keys now: the edit box while an edit is open.
    QWidget* keyTarget() { return grid.EditPending() ? static_cast<QWidget*>(grid.editBox()) : &grid; }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(keyTarget(), k, mods); }
    void type(const QString& text)
    {
        // The target is looked up anew for each character. When the first one opens an edit, as
        // "a" of "ab" may do, "b" already goes to the edit box. Characters outside Latin-1 turn
        // into 0, so this is for plain text only.
        for (const QChar c : text)
            QTest::keyClick(keyTarget(), c.toLatin1());
    }

    // The middle of a cell (display row, display column position), in widget coordinates.
    QPoint cellPoint(int row, int pos)
    {
        // The layout counts from the client area, so its origin is added at the end. A cell from
        // 60 to 120 across, with its top at 40 and a height of 16, gives (90, 48) before that. The
        // row must exist, as its height is read without a check.
        grid::GridLayout& L = grid.layout();
        const auto e = L.columnExtent(pos);
        const int top = L.rowTop(row, -1);
        const int h = grid.model().row(row)->height;
        return grid.clientOrigin() + QPoint((e.left + e.right) / 2, top + h / 2);
    }
    // The middle of a column header (display position).
    QPoint headerPoint(int pos)
    {
        grid::GridLayout& L = grid.layout();
        const auto e = L.columnExtent(pos);
        return grid.clientOrigin() + QPoint((e.left + e.right) / 2, (L.metrics.captionHeight + L.metrics.headerHeight) / 2);
    }
};

} // namespace gridtest
