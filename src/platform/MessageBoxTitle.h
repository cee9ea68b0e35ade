#pragma once
// The width of the message boxes that msg::show puts up.

class QMessageBox;

namespace msg {

// Widens a box so that the desktop's title bar shows its title whole beside
// the bar's icon and buttons (a short text makes a narrow box).
void fitTitle(QMessageBox& box);

} // namespace msg
