#include "reports/cases/windows/WorkbookExport.h"

#include "platform/Paths.h"
#include "cases/CaseFiles.h"
#include "platform/MessageBox.h"
#include "ui/BackgroundBuild.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace workbook {

namespace {

SaveAsker& asker()
{
    static SaveAsker a;
    return a;
}

// The folder of the last export in this session; the documents folder first.
QString& lastFolder()
{
    static QString folder = paths::userDocumentsFolder();
    return folder;
}

QString askForPath(QWidget* parent, const QString& proposed)
{
    if (asker())
        return asker()(parent, proposed);
    return QFileDialog::getSaveFileName(
        parent, QStringLiteral("Export to spreadsheet"), proposed, QStringLiteral("Spreadsheet workbooks (*.xlsx)"));
}

// The path the user chose for the workbook (.xlsx added); empty when cancelled.
QString chosenPath(QWidget* parent, const QString& reportName)
{
    QString path = askForPath(parent, QDir(lastFolder()).filePath(reportName + QStringLiteral(".xlsx")));
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    return path;
}

// Where the workbook was saved, and why it was not opened.
QString notOpenedText(const QString& path)
{
    return QStringLiteral("The workbook was saved as %1\r\nNo program is set up to open .xlsx files, so it was not "
                          "opened.")
        .arg(path);
}

void opened(const QString& path)
{
    lastFolder() = QFileInfo(path).absolutePath();
    if (!cases::OpenAttachment(path))
        msg::show(notOpenedText(path), msg::Buttons::Ok, msg::Icon::Information);
}

} // namespace

void setSaveAsker(SaveAsker a)
{
    asker() = std::move(a);
}

QString exportSheetInBackground(QWidget* parent, std::function<spreadsheet::Sheet()> makeSheet,
    const QString& reportName, BackgroundBuild& worker, bool large)
{
    const QString path = chosenPath(parent, reportName);
    if (path.isEmpty())
        return {};
    // Opened (or the box telling where it lies) once the work and its busy
    // sign have ended.
    auto written = std::make_shared<bool>(false);
    worker.run<bool>(
        large,
        [makeSheet = std::move(makeSheet), path] {
            spreadsheet::writeWorkbook(makeSheet(), path);
            return true;
        },
        [written](bool&) { *written = true; },
        [written, path] {
            if (*written)
                opened(path);
        });
    return path;
}

} // namespace workbook
