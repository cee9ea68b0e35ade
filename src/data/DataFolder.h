#pragma once
// Where company databases live: the default data folder (DefaultPath of the
// one-row table Path in the company list), the folder of one company (folder
// mapping), and the canonical form in which folders are stored and compared.
// Works on the open CompaniesDatabase connection; statements throw db::SqlError.

#include "data/LoadedRecord.h"

#include <QString>

namespace datafolder {

// Where the default data folder starts out: "Companies" in the user's data folder.
QString initialDefaultFolder();

// The default data folder. When the list has no Path row, or its DefaultPath
// is empty, the initial default folder is stored first and returned.
QString defaultDataFolder();

// Stores the default data folder (the first Path row, added when missing).
void setDefaultDataFolder(const QString& folder);

// The canonical absolute form of a folder: relative parts resolved, "." and
// ".." removed, symbolic links of the part that exists resolved, no trailing
// separator. A folder that does not exist yet keeps its missing tail as typed.
// An empty or blank text gives the empty text.
QString canonicalFolder(const QString& folder);

// True when inner lies strictly inside outer (both canonical).
bool isInside(const QString& inner, const QString& outer);

// The lines of the mapping confirmation, joined with carriage returns.
QString mapConfirmationText(const QString& companyName, const QString& currentPath, const QString& newPath);

// Points the company at the folder; stores the folder's canonical absolute form
// and returns it. Nothing on disk is moved. Throws ProgramError when the list
// has no such company; with `loaded` (the company as the window shows it,
// companies::loadedCompany), records::ChangedByAnotherUser when the row is no
// longer that company, checked in the transaction that writes the folder.
QString mapCompanyPath(qint64 companyId, const QString& newFolder, const records::Loaded& loaded = {});

} // namespace datafolder
