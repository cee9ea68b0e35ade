#pragma once
// Deleting a company: its row in the company list, its database file and,
// when that is safe, its folder. A folder is removed only when it lies inside
// the default data folder or is the company's own "Data N" folder, no other
// company's folder is the same, inside it or around it, and it is not a root,
// the home folder, the default data folder, the user data folder or the
// program folder, nor a folder that holds one of them. Otherwise the folder is
// left on disk and the caller says which one.

#include <QString>
#include <QStringList>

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

// The user name and password of one of the company's users, asked before
// the company is deleted: the deletion cannot be undone, and the window is
// open to anyone at the machine.
struct Credentials {
    QString userName;
    QString password;
};

struct Outcome {
    bool refused = false;      // the credentials were not those of a user: nothing was deleted
    bool folderRemoved = false;
    QString folder;            // canonical form of the company's folder
    FolderVerdict verdict = FolderVerdict::NoFolder;
    QString folderError;       // set when removing an allowed folder failed part-way
    bool databaseKept = false; // another company names the same folder, so its database stays
};

// Deletes the company (company list open as CompaniesDatabase) once the
// credentials are those of a user of its database (refused otherwise, with
// nothing deleted): the list row, then the database file (and its journal
// files) in its folder, unless another company names the same folder, then
// the folder when decideFolder allows it. The folder is the one the list holds
// for the company. The default data folder, the home, user data and program
// folders are taken from the environment. Throws ProgramError when the list
// has no such company, db::SqlError when its database cannot be read for the
// check (nothing is deleted in both cases), db::SqlError or ProgramError when
// the row or the database file cannot be deleted; the steps done before stay
// done.
Outcome deleteCompany(qint64 companyId, const Credentials& credentials);

// The message shown after a deletion.
QString outcomeText(const Outcome& outcome);

} // namespace deletion
