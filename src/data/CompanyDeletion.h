#pragma once
// Deleting a company: its row in the company list, its database file and,
// when that is safe, its folder. The deletion is recorded before anything is
// removed (privatefiles::Unfinished), so that one cut short is finished by the
// next start (judgeUnfinished). A company whose database cannot be read (not a
// database, damaged, no table of users) loses only its row, after a second
// question, as one whose database is missing. Like a restore, a deletion first takes the
// database file for itself (platform/FileHold.h) and is refused while a
// connection of any copy of the program has the company open. A company
// whose database is missing loses only its row in the list, after the
// window's question: nothing of it is there to read or to remove. A folder is removed only when it lies inside
// the default data folder or is the company's own "Data N" folder, no other
// company's folder is the same, inside it or around it, and it is not a root,
// the home folder, the default data folder, the user data folder or the
// program folder, nor a folder that holds one of them. Otherwise the folder is
// left on disk and the caller says which one.

#include "data/CompanyAccess.h"
#include "data/LoadedRecord.h"
#include "platform/PrivateFiles.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace deletion {

enum class FolderVerdict {
    Remove,            // the folder goes with the company
    NoFolder,          // the company names no folder
    Protected,         // a root, the home, data or program folder, or one holding them
    OutsideDataFolder, // neither inside the default data folder nor the company's own "Data N"
    Shared,            // another company names the same folder, one inside it or one around it
};

struct FolderFacts {
    qint64 companyId = 0;
    QString folder;             // the company's folder as stored
    QString defaultDataFolder;  // DefaultPath
    QStringList otherFolders;   // the folders of every other company
    QStringList protectedFolders; // home, user data folder, program folder
};

// Decides, from the facts alone, whether the folder may be removed. Folders
// are compared in their canonical form.
FolderVerdict decideFolder(const FolderFacts& facts);

// The reason shown when a folder is left on disk.
QString verdictText(FolderVerdict verdict);

struct Outcome {
    bool refused = false;      // the grant was not for this company: nothing was deleted
    bool folderRemoved = false;
    QString folder;            // canonical form of the company's folder
    FolderVerdict verdict = FolderVerdict::NoFolder;
    QString folderError;       // set when removing an allowed folder failed part-way
    bool databaseKept = false; // another company names the same folder, so its database stays
    bool listRowOnly = false;  // the database was missing or unreadable: only the list row went
    QString unreadable;        // why the database could not be read (removeUnreadableCompany)
};

// Deletes the company (company list open as CompaniesDatabase) when the grant
// is for the database in the folder the list holds for it (refused otherwise,
// with nothing deleted): the deletion cannot be undone, and the window is open
// to anyone at the machine. The list row goes, then the database file (and
// its journal files) in its folder with the copies its restores kept there
// (backup::keptCopies), unless another company names the same folder, then
// the folder when decideFolder allows it. The default data
// folder, the home, user data and program folders are taken from the
// environment. Throws ProgramError when the list has no such company or a
// connection anywhere has its database open (kCompanyInUse; nothing is
// deleted), db::SqlError or ProgramError when the row or the database file
// cannot be deleted; the steps done before stay done. With `loaded` (the
// company as the window shows it, companies::loadedCompany), the row must
// still be that company, checked first and again in the transaction that
// removes it: otherwise records::ChangedByAnotherUser, nothing deleted.
Outcome deleteCompany(qint64 companyId, const companyaccess::Grant& access, const records::Loaded& loaded = {});

// The error number of a deletion refused while the company is open.
inline constexpr long kCompanyInUse = 70;

// True when the folder names no company database: no folder, or no file (nor
// link) of the database's name in it.
bool databaseMissing(const QString& folder);

// The question asked before the row of a company whose database is missing
// is removed.
QString missingDatabaseQuestion(const QString& folder);

// Removes the row of a company whose database is missing (as the list holds
// its folder now) and nothing else: its folder and whatever is in it stay.
// Throws ProgramError when the list has no such company or its database is
// there (nothing is removed), db::SqlError when the row cannot be removed.
// `loaded` as for deleteCompany.
Outcome removeMissingCompany(qint64 companyId, const records::Loaded& loaded = {});

// Why the company's database in the folder cannot be read, in words (not a
// database or its first page damaged, damaged, no table of users); empty
// when it can be read or is missing. Throws db::SqlError when it cannot be
// read for a while (locked, busy).
QString unreadableReason(const QString& folder);

// The question asked before the row of a company whose database cannot be
// read is removed.
QString unreadableDatabaseQuestion(const QString& folder, const QString& reason);

// Removes the row of a company whose database cannot be read (as the list
// holds its folder now) and nothing else: its folder and every file in it
// stay. Throws ProgramError when the list has no such company or its
// database can be read or is missing (nothing is removed), db::SqlError
// when the row cannot be removed.
// `loaded` as for deleteCompany.
Outcome removeUnreadableCompany(qint64 companyId, const records::Loaded& loaded = {});

// The points a deletion passes, in order. Tests stop a deletion at one of
// them as a kill would (setPointHook); the program sets no hook.
enum class Point {
    Recorded,        // the deletion is recorded for the sweep; nothing removed
    RowRemoved,      // the list row is gone
    DatabaseRemoved, // the database file is gone; the folder not yet
};
void setPointHook(std::function<void(Point)> hook);

// The start-up sweep's judgement of a deletion a killed run left: the row
// still listed, the company stays as it is; the row gone, the database and
// (when the deletion would have removed it and no company of the list uses
// it) the folder are removed. Kept when done, Later when it could not be.
bool isDeletionNote(const QString& note);
privatefiles::Outcome judgeUnfinished(const QString& path, const QString& note);

// The message shown after a deletion.
QString outcomeText(const Outcome& outcome);

} // namespace deletion
