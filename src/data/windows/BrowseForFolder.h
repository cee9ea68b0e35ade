#pragma once
// The folder picker: the platform's folder dialog, file-system folders only.

#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

// Shows the folder dialog owned by the window with the title; returns the
// chosen folder, or the empty text when the user cancels. Flags 0 stand for 1
// (file-system folders only), the only kind the dialog offers.
QString BrowseForFolder(QWidget* owner, const QString& title, int flags = 0);

// Puts a picked folder into a box. A cancelled pick (empty) keeps the box's text.
void putPickedFolder(QLineEdit* box, const QString& picked);

// Tests answer the dialog with this; an empty function restores the dialog.
using FolderPicker = std::function<QString(QWidget* owner, const QString& title)>;
void setFolderPicker(FolderPicker picker);
