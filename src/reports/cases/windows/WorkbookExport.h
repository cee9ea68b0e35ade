#pragma once
// The export of a list to a spreadsheet, as the windows offer it: the user
// chooses where to save the workbook (the save dialog proposes the report's
// name), it is written there, and the desktop's default program opens it.
// When no program opens it the user is told so; the file stays where it was
// saved.

#include "platform/MessageBox.h"
#include "platform/Spreadsheet.h"

#include <QString>
#include <functional>

class BackgroundBuild;
class QWidget;

namespace workbook {

// Once the user has chosen where, the sheet is made and written through the
// window's build helper, off the GUI thread when large (the window stays live
// meanwhile; a failure shows the helper's error box); the desktop's program
// opens it once written. Returns the path chosen (empty when cancelled).
QString exportSheetInBackground(QWidget* parent, std::function<spreadsheet::Sheet()> makeSheet,
    const QString& reportName, BackgroundBuild& worker, bool large);

// What answers the save dialog: given the proposed path, the chosen path or
// empty (tests put their own in place; an empty one restores the dialog).
using SaveAsker = std::function<QString(QWidget* parent, const QString& proposed)>;
void setSaveAsker(SaveAsker asker);

} // namespace workbook
