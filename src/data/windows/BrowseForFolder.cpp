/*
 * Gets a folder from a picker kept for the life of the process or, while none is set, from Qt's
 * own dialog.
 */
#include "data/windows/BrowseForFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

namespace {
FolderPicker& pickerSlot()
{
    static FolderPicker p;
    return p;
}
} // namespace

void setFolderPicker(FolderPicker picker)
{
    pickerSlot() = std::move(picker);
}

QString BrowseForFolder(QWidget* owner, const QString& title, int flags)
{
    if (flags == 0)
        flags = 1;
    Q_UNUSED(flags); // the dialog shows file-system folders only
    QString chosen;
    if (pickerSlot())
        chosen = pickerSlot()(owner, title);
    else
        chosen = QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
    // Either source ends here, so "C:/a/../b/" comes back as "C:/b" and a cancelled pick stays
    // empty.
    return chosen.isEmpty() ? QString() : QDir::cleanPath(chosen);
}

void putPickedFolder(QLineEdit* box, const QString& picked)
{
    if (box && !picked.isEmpty())
        box->setText(picked);
}
