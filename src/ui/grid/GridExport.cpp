/*
 * Turns a grid model into comma-separated lines and writes them to a file. exportGrid checks that
 * there are rows, that the name is plain and that the folder exists, then settles an existing file
 * with the user, and after that asks exportLines for the text. exportLines touches no file: it
 * answers whether it got through the rows and whether the last line goes without a line end. When
 * it stops early, exportGrid still writes the lines made so far and then reports the error.
 */
#include "ui/grid/GridExport.h"

#include "platform/MessageBox.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/GridText.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace grid {

namespace {

// Empty means that no folder was set, and exportFolder then answers the desktop.
QString& folderOverride()
{
    static QString f;
    return f;
}

const QString kCrLf = QStringLiteral("\r\n");

void exportError(int number, const QString& description)
{
    msg::show(QStringLiteral("Error# ") + QString::number(number) + kCrLf + description, msg::Buttons::Ok,
        msg::Icon::Critical, QStringLiteral("RudoDura.Export"));
}

// The text "a,b" becomes "a b,": the comma inside turns into a space and the closing one ends the
// field.
QString field(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char(' '));
    return t + QLatin1Char(',');
}

// A plain file name: no folder part and no way out of the folder.
bool plainName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return false;
    // Two dots are refused anywhere in the name, so "a..b" fails as well.
    if (name.contains(QStringLiteral("..")))
        return false;
    return true;
}

} // namespace

QString exportFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void setExportFolder(const QString& folder)
{
    folderOverride() = folder;
}

bool exportLines(const GridModel& m, const ExportOptions& o, QStringList& lines, bool& lastWithoutEnd)
{
    lines.clear();
    lastWithoutEnd = false;
    if (!m.p.Caption.isEmpty())
        lines << m.p.Caption;
    // Column indexes in display order. The heading, the rows and the totals all walk this list,
    // which keeps their fields under each other.
    QVector<int> cols;
    for (int pos = 0; pos < m.cols(); ++pos) {
        const int c = m.columnAt(pos);
        if (c < 0)
            continue;
        if (o.visibleColsOnly && !m.columns.at(c).visible)
            continue;
        cols << c;
    }
    QString header;
    for (const int c : cols)
        header += field(m.columns.at(c).caption);
    lines << header;

    for (int pos = 0; pos <= m.lastRow; ++pos) {
        const GridRow* r = m.row(pos);
        if (o.visibleRowsOnly && !r->visible) {
            // A hidden row leaves an empty line, so the lines still advance with the row
            // positions.
            lines << QString();
            continue;
        }
        QString line;
        for (const int c : cols) {
            const QString& text = r->cells.at(c).text;
            // Booleans are converted when visibleColsOnly is on and booleanAsText is off; in the
            // other cases the cell's text goes out like any other.
            if (o.visibleColsOnly && !o.booleanAsText && m.columns.at(c).dataType == TypeBoolean) {
                const auto b = readBoolean(text);
                // The line under construction is dropped, and no totals line follows.
                if (!b)
                    return false;
                line += *b ? QStringLiteral("-1,") : QStringLiteral("0,");
            } else {
                line += field(text);
            }
        }
        lines << line;
    }

    if (m.p.TotalsLineShow) {
        QString totals;
        for (const int c : cols) {
            const QString caption = m.totalsSettings.value(c).caption;
            if (m.columns.at(c).dataType == TypeNumber) {
                double v = m.columnTotals.value(c);
                // The row count is tested to avoid dividing by zero; a total of 30 over 4 rows
                // gives 7.5.
                if (m.totalsSettings.value(c).showAverage && m.rows() > 0)
                    v /= m.rows();
                const QString value = numberText(v);
                totals += (caption.isEmpty() ? value : caption + QLatin1Char(' ') + value) + QLatin1Char(',');
            } else {
                totals += caption + QLatin1Char(',');
            }
        }
        lines << totals;
        lastWithoutEnd = true;
    }
    return true;
}

void exportGrid(const GridModel& m, const QString& name, const ExportOptions& options)
{
    if (!m.hasRows()) {
        msg::show(QStringLiteral("No grid rows to export."), msg::Buttons::Ok, msg::Icon::Information);
        return;
    }
    if (!plainName(name)) {
        exportError(52, QStringLiteral("Bad file name or number"));
        return;
    }
    const QString folder = exportFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        exportError(76, QStringLiteral("Path not found"));
        return;
    }
    const QString fileName = name + QStringLiteral(".csv");
    const QString path = QDir(folder).filePath(fileName);
    if (QFileInfo::exists(path)) {
        const bool replace = msg::askYesNo(QStringLiteral("File ") + fileName
            + QStringLiteral(" already exists on your desktop.") + kCrLf + QStringLiteral("Do you want to replace it?"));
        if (!replace)
            return;
        if (!QFile::remove(path)) {
            exportError(75, QStringLiteral("Path/File access error"));
            return;
        }
    }

    QStringList lines;
    bool lastWithoutEnd = false;
    const bool complete = exportLines(m, options, lines, lastWithoutEnd);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        exportError(75, QStringLiteral("Path/File access error"));
        return;
    }
    // UTF-8 with its byte-order mark, so that a spreadsheet reads names in
    // any script as they were typed.
    QByteArray data("\xEF\xBB\xBF");
    for (int i = 0; i < lines.size(); ++i) {
        data += lines.at(i).toUtf8();
        // Only a finished export with a totals line leaves out the last line end. After an early
        // stop the last line is a heading or a row and keeps its own.
        if (!(complete && lastWithoutEnd && i == lines.size() - 1))
            data += "\r\n";
    }
    const bool written = file.write(data) == data.size();
    file.close();
    // A bad Boolean is reported ahead of a write error, and the offer to open the file is skipped.
    if (!complete) {
        exportError(13, QStringLiteral("Type mismatch"));
        return;
    }
    if (!written || file.error() != QFileDevice::NoError) {
        exportError(61, QStringLiteral("Disk full"));
        return;
    }
    const bool open = msg::askYesNo(QStringLiteral("File ") + fileName + QStringLiteral(" was saved to your desktop.")
        + kCrLf + QStringLiteral("Do you want to open it?"));
    if (open && !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        msg::show(QStringLiteral("Unable to open target file."), msg::Buttons::Ok, msg::Icon::Information);
}

} // namespace grid
