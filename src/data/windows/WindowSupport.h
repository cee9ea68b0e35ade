#pragma once
// Small helpers the company-closed windows share.

#include <QPoint>

class QAbstractButton;
class QWidget;

namespace winsupport {

// Closes the window, or the sub-window of the main window that holds it.
void closeWindow(QWidget* window);

// Moves the window (or its sub-window) to the position inside the main window.
void placeWindow(QWidget* window, QPoint position);

// Enter in any control of the window moves the focus to the next control.
void enterMovesToNext(QWidget* window);

// Esc anywhere in the window clicks the button.
void escapeClicks(QWidget* window, QAbstractButton* button);

} // namespace winsupport
