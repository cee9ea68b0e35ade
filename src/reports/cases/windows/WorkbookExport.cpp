#include "reports/cases/windows/WorkbookExport.h"

#include "cases/CaseFiles.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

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
    static QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

QString askForPath(QWidget* parent, const QString& proposed)
{
    if (asker())
        return asker()(parent, proposed);
    return QFileDialog::getSaveFileName(
        parent, QStringLiteral("Export to spreadsheet"), proposed, QStringLiteral("Spreadsheet workbooks (*.xlsx)"));
}

} // namespace

void setSaveAsker(SaveAsker a)
{
    asker() = std::move(a);
}

QString exportSheet(QWidget* parent, const spreadsheet::Sheet& sheet, const QString& reportName, msg::Tail errorTail)
{
    QString path = askForPath(parent, QDir(lastFolder()).filePath(reportName + QStringLiteral(".xlsx")));
    if (path.isEmpty())
        return {};
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    try {
        spreadsheet::writeWorkbook(sheet, path);
    } catch (const std::exception& e) {
        msg::standardError(e, errorTail);
        return {};
    }
    lastFolder() = QFileInfo(path).absolutePath();
    if (!cases::OpenAttachment(path))
        msg::show(QStringLiteral("Unable to open target file."), msg::Buttons::Ok, msg::Icon::Information);
    return path;
}

} // namespace workbook
