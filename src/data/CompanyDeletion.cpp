#include "data/CompanyDeletion.h"

#include "data/Companies.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/FileHold.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace deletion {

namespace {
bool sameOrInside(const QString& a, const QString& b)
{
    return a == b || datafolder::isInside(a, b);
}

const QString kDeletionSource = QStringLiteral("frmDeleteCompany.Delete");

companies::CompanyRow listedCompany(qint64 companyId)
{
    const std::optional<companies::CompanyRow> company = companies::find(companyId);
    if (!company)
        throw ProgramError(kDeletionSource,
            QStringLiteral("The company %1 is not in the company list.").arg(companyId), 3021);
    return *company;
}
} // namespace

FolderVerdict decideFolder(const FolderFacts& facts)
{
    const QString folder = datafolder::canonicalFolder(facts.folder);
    if (folder.isEmpty())
        return FolderVerdict::NoFolder;
    if (QDir(folder).isRoot())
        return FolderVerdict::Protected;

    const QString dataFolder = datafolder::canonicalFolder(facts.defaultDataFolder);
    QStringList guarded = facts.protectedFolders;
    guarded << facts.defaultDataFolder;
    for (const QString& g : guarded) {
        const QString c = datafolder::canonicalFolder(g);
        // The folder itself, or any folder that holds it.
        if (!c.isEmpty() && sameOrInside(c, folder))
            return FolderVerdict::Protected;
    }

    for (const QString& other : facts.otherFolders) {
        const QString c = datafolder::canonicalFolder(other);
        if (c.isEmpty())
            continue;
        if (sameOrInside(c, folder) || datafolder::isInside(folder, c))
            return FolderVerdict::Shared;
    }

    const bool insideData = datafolder::isInside(folder, dataFolder);
    const bool ownDataN = QFileInfo(folder).fileName() == QStringLiteral("Data %1").arg(facts.companyId);
    if (!insideData && !ownDataN)
        return FolderVerdict::OutsideDataFolder;
    return FolderVerdict::Remove;
}

QString verdictText(FolderVerdict verdict)
{
    switch (verdict) {
    case FolderVerdict::Remove: return {};
    case FolderVerdict::NoFolder: return QStringLiteral("The company names no folder.");
    case FolderVerdict::Protected:
        return QStringLiteral("It is a protected folder (a root, the home folder, the default data folder, "
                              "the program's folders or a folder holding one of them).");
    case FolderVerdict::OutsideDataFolder:
        return QStringLiteral("It is neither inside the default data folder nor the company's own Data folder.");
    case FolderVerdict::Shared: return QStringLiteral("Another company uses the same folder.");
    }
    return {};
}

Outcome deleteCompany(qint64 companyId, const companyaccess::Grant& access)
{
    const QString folder = listedCompany(companyId).path;

    Outcome out;
    if (!access.covers(folder)) {
        out.refused = true;
        return out;
    }
    // Nobody may have the company open while it is deleted, here or in
    // another copy of the program; nobody can open it until this ends.
    const QString database = paths::join(folder, kCompanyDbName);
    const fileholds::Exclusive alone(database);
    if (alone.result() == fileholds::Exclusive::Result::InUseHere
        || alone.result() == fileholds::Exclusive::Result::InUseElsewhere)
        throw ProgramError(kDeletionSource,
            QStringLiteral("The company database '%1' is open in another copy of the program (or in another window "
                           "of this one), so the company was not deleted. Close the company there, then delete "
                           "again.")
                .arg(database),
            kCompanyInUse);

    FolderFacts facts;
    facts.companyId = companyId;
    facts.folder = folder;
    facts.defaultDataFolder = datafolder::defaultDataFolder();
    facts.otherFolders = companies::foldersOtherThan(companyId);
    facts.protectedFolders = {QDir::homePath(), paths::userDataFolder(), paths::programFolder()};

    out.folder = datafolder::canonicalFolder(folder);
    out.verdict = decideFolder(facts);

    companies::remove(companyId);

    // The database file and the journal files SQLite may leave beside it. A
    // company without a folder has no file here, and a file that another
    // company still names as its database stays.
    bool fileShared = false;
    for (const QString& other : facts.otherFolders)
        fileShared = fileShared || (!out.folder.isEmpty() && datafolder::canonicalFolder(other) == out.folder);
    out.databaseKept = fileShared;
    if (!out.folder.isEmpty() && !fileShared) {
        const QString dbFile = paths::join(out.folder, kCompanyDbName);
        for (const QString& suffix : QStringList{QString()} + privatefiles::sideFileSuffixes()) {
            QFile f(dbFile + suffix);
            if (f.exists() && !f.remove())
                throw ProgramError(QStringLiteral("CompanyDeletion.deleteCompany"),
                    QStringLiteral("The file '%1' could not be deleted: %2").arg(f.fileName(), f.errorString()),
                    75);
        }
    }

    if (out.verdict == FolderVerdict::Remove) {
        QDir dir(out.folder);
        if (!dir.exists() || dir.removeRecursively())
            out.folderRemoved = true;
        else
            out.folderError = QStringLiteral("The folder could not be removed completely: ") + out.folder;
    }
    return out;
}

bool databaseMissing(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return true;
    const QFileInfo database(paths::join(folder, kCompanyDbName));
    return !database.exists() && !database.isSymLink();
}

QString missingDatabaseQuestion(const QString& folder)
{
    return QStringLiteral("The database of this company is missing from its folder %1, so no user of it can be "
                          "asked for.\r\rDo you want to remove the company from the company list? Its folder "
                          "and what is in it are left as they are.")
        .arg(folder);
}

Outcome removeMissingCompany(qint64 companyId)
{
    const QString folder = listedCompany(companyId).path;
    if (!databaseMissing(folder))
        throw ProgramError(kDeletionSource,
            QStringLiteral("The database of the company is in its folder %1: give a user of the company to "
                           "delete it.")
                .arg(folder));
    companies::remove(companyId);
    Outcome out;
    out.folder = datafolder::canonicalFolder(folder);
    out.listRowOnly = true;
    return out;
}

QString outcomeText(const Outcome& outcome)
{
    QString text = QStringLiteral("Company has been deleted successfully");
    if (outcome.listRowOnly)
        return text + QStringLiteral("\r\rIts database was missing: only its row in the company list was removed.");
    if (!outcome.folderError.isEmpty())
        text += QStringLiteral("\r\r") + outcome.folderError;
    else if (!outcome.folderRemoved && outcome.verdict != FolderVerdict::NoFolder)
        text += QStringLiteral("\r\rThe folder was left on disk: ") + outcome.folder + QStringLiteral("\r")
            + verdictText(outcome.verdict);
    if (outcome.databaseKept)
        text += QStringLiteral("\rIts database file was kept, because another company uses it.");
    return text;
}

} // namespace deletion
