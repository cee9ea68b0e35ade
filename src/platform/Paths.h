#pragma once
// Where the program's files live: read-only files beside the executable (the
// program folder), files the program writes in the user's data folder.

#include <QString>

namespace paths {

// The folder of the executable, without a trailing separator.
QString programFolder();
// The user's data folder (created when missing), without a trailing separator,
// readable by its owner only (0700, put so on one made by an earlier version):
// the program's own folder in the desktop's data folder (~/.local/share/Quillary).
// Earlier versions kept their files one level deeper (Quillary/Quillary); where
// that folder is all the new one holds, it stays in use.
QString userDataFolder();

// The folder a file the user saves (a PDF, a workbook) is first proposed in:
// the user's documents folder, or the home folder where the desktop has none
// (never the folder the program was started in).
QString userDocumentsFolder();

// Gives the application its name and no organisation, so the user's data
// folder has one level. Called once at start, after the application object.
void setProgramNames();
// The organisation under which the settings are kept: the organisation name
// where one is set (tests set their own), else the application's name.
QString settingsOrganization();

// Joins folder and name with "/".
QString join(const QString& folder, const QString& name);

// Tests point these elsewhere; an empty text restores the default.
void setProgramFolder(const QString& folder);
void setUserDataFolder(const QString& folder);

} // namespace paths
