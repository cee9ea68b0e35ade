#pragma once
// Geometry checks for window tests: the controls that a window shows only in
// part, and the size a window's form gives it.

#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QMdiSubWindow;
class QWidget;

namespace testing {

// The visible controls of the window (or frame) that are cut off: a control
// whose geometry does not lie wholly inside its parent's rectangle, one
// squeezed to nothing, and a label too narrow for its one line of text. The
// contents of scrolling lists and areas scroll, and are not looked at. Each
// entry names the control, its parent chain and its geometry.
QStringList clippedControls(const QWidget* window);

// The visible controls of the window given less height than they need to be
// whole: a label with text, a box, list (combo box) or button lower than its
// smallest size, a list or grid lower than the least height its form gives
// it. The contents of scrolling lists and areas are not looked at.
QStringList squeezedControls(const QWidget* window);

// The visible controls of the window whose own text is cut at the size they
// have: a label (as clippedControls), a check box, option button or push
// button narrower than its text needs, a list (combo box) that cannot choose narrower than
// its longest row, on every page of its tab controls. Each entry names the
// control, its parent chain and its geometry.
QStringList cutTexts(QWidget* window);

// The size the window's form (the .ui file of the source tree) gives it; an
// invalid size when the form gives none. A window class without a form of
// its own name takes the form of the source file that registers it.
QSize formSize(const QString& windowClass);

// Empty when the window's frame lies inside its work area and the window has
// the size of its form, or is smaller only where its frame reaches the edge
// of the work area; else what is wrong.
QString sizeFault(const QMdiSubWindow* frame, QSize formSize);

// Where each named control the window shows lies, in the window's own
// coordinates; the controls of except (a pick list) and except itself are
// left out. Two calls compare equal when nothing of the form moved.
QMap<QString, QRect> controlPlaces(const QWidget* window, const QWidget* except = nullptr);

} // namespace testing
