#include "data/CompanyDeletion.h"

#include "data/Companies.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/Paths.h"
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
    const std::optional<companies::CompanyRow> company = companies::find(companyId);
    if (!company)
        throw ProgramError(QStringLiteral("frmDeleteCompany.Delete"),
            QStringLiteral("The company %1 is not in the company list.").arg(companyId), 3021);
    const QString folder = company->path;

    Outcome out;
    if (!access.covers(folder)) {
        out.refused = true;
        return out;
    }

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
        for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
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

QString outcomeText(const Outcome& outcome)
{
    QString text = QStringLiteral("Company has been deleted successfully");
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
