#pragma once
// Where the program's files live: read-only files beside the executable (the
// program folder), files the program writes in the user's data folder.

#include <QString>

namespace paths {

// The folder of the executable, without a trailing separator.
QString programFolder();
// The user's data folder (created when missing), without a trailing separator.
QString userDataFolder();

// Joins folder and name with "/".
QString join(const QString& folder, const QString& name);

// Tests point these elsewhere; an empty text restores the default.
void setProgramFolder(const QString& folder);
void setUserDataFolder(const QString& folder);

} // namespace paths
