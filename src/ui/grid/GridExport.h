#pragma once
// The grid's comma-separated export: one file named by the caller in the
// user's desktop folder, with the caption, the column headings, one line per
// row and the totals line. No field is quoted; commas inside texts become
// spaces; every field, the last included, ends with a comma. The file is
// UTF-8 with a byte-order mark.

#include <QString>
#include <QStringList>

namespace grid {

class GridModel;

struct ExportOptions {
    bool visibleColsOnly = true;
    bool visibleRowsOnly = false;
    bool booleanAsText = true;
};

// The lines of the file, in order; the totals line (when shown) is last and
// is written without a line end. Fails (answers false) at the first
// check-box cell whose text is not a Boolean when Booleans are converted;
// the lines made until then are in lines.
bool exportLines(const GridModel& m, const ExportOptions& options, QStringList& lines, bool& lastWithoutEnd);

// The folder the export writes to: the desktop folder unless set.
QString exportFolder();
void setExportFolder(const QString& folder);

// Writes <name>.csv into the export folder, asking before it replaces a file,
// and offers to open it. Every outcome is reported in a message box.
void exportGrid(const GridModel& m, const QString& name, const ExportOptions& options);

} // namespace grid
