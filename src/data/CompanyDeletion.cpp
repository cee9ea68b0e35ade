/*
 * Takes a company out of the company list and, as far as other companies and protected folders
 * allow, its files off the disk. The full way, deleteCompany(), checks the grant, holds the
 * database alone, judges the folder and writes a record before it removes the list row, the
 * database files and the folder, in that order. After a run that was cut short, judgeUnfinished()
 * reads that record back and finishes the work. A company whose database is missing or unreadable
 * loses just its list row, and its disk files stay. What was done travels in an Outcome, which
 * outcomeText() words for the user.
 */
#include "data/CompanyDeletion.h"

#include "data/Backup.h"
#include "data/Companies.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "data/SignInThrottle.h"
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
// True when a is b or lies somewhere below it. The order of the arguments matters: callers ask
// both ways round when either folder may hold the other.
bool sameOrInside(const QString& a, const QString& b)
{
    return a == b || datafolder::isInside(a, b);
}

const QString kDeletionSource = QStringLiteral("frmDeleteCompany.Delete");

// First line of the note kept in the record. isDeletionNote() and judgeUnfinished() know a
// deletion by it, so records already on disk are no longer recognised once this word changes.
const QString kDeletionNote = QStringLiteral("deletion");

std::function<void(Point)>& pointHook()
{
    static std::function<void(Point)> h;
    return h;
}

void reached(Point point)
{
    if (pointHook())
        pointHook()(point);
}

// Removes the database file and the journal files SQLite may leave beside
// it, the count of its sign-in tries, and the copies of the books the
// company's restores kept in its folder (with what SQLite left beside them):
// nothing of its books stays behind.
void removeDatabaseFiles(const QString& folder)
{
    const QString database = paths::join(folder, kCompanyDbName);
    signin::forgetCompanyTriesKeptElsewhere(database);
    // The kept copies are listed by looking at the folder now, and each file is then tried with
    // the empty suffix (the file itself) and with every side-file suffix.
    const QStringList files = QStringList{database, signin::triesFile(database)} + backup::keptCopies(folder);
    for (const QString& file : files) {
        for (const QString& suffix : QStringList{QString()} + privatefiles::sideFileSuffixes()) {
            QFile f(file + suffix);
            // exists() follows a link and is false when its target is gone, so isSymLink() is
            // asked too and a dangling link is removed as well. A file that is not there is passed
            // over, which lets the sweep run this again on a half-emptied folder.
            if ((f.exists() || QFileInfo(f.fileName()).isSymLink()) && !f.remove())
                throw ProgramError(QStringLiteral("CompanyDeletion.deleteCompany"),
                    QStringLiteral("The file '%1' could not be deleted: %2").arg(f.fileName(), f.errorString()), 75);
        }
    }
}

// True when another company of the list names the folder, one inside it or
// one around it.
bool sharedWithOthers(const QStringList& otherFolders, const QString& folder, bool* sameFolder = nullptr)
{
    bool shared = false;
    for (const QString& other : otherFolders) {
        // Written as the record's folder was (see privatefiles::placeNow).
        const QString c = datafolder::canonicalFolder(privatefiles::placeNow(other));
        if (c.isEmpty())
            continue;
        // Reported apart from the result, because only a company in the very same folder uses the
        // same database file; one above or below it has its own.
        if (c == folder && sameFolder)
            *sameFolder = true;
        // The loop goes on after a first hit, since a later company may still be the one that sets
        // sameFolder.
        shared = shared || sameOrInside(c, folder) || datafolder::isInside(folder, c);
    }
    return shared;
}

// Throws records::ChangedByAnotherUser unless the company's row is still
// the one the window loaded (nothing to check when it names none).
void requireLoaded(qint64 companyId, const records::Loaded& loaded)
{
    if (!loaded.isEmpty())
        records::RequireLoaded(loaded, companyId);
}

// Removes the company's row from the list, when it is still the one loaded.
void removeRow(qint64 companyId, const records::Loaded& loaded)
{
    // The check and the removal share one transaction, so a row that fails the check throws before
    // anything is committed.
    db::Transaction t(db::CompaniesDatabase);
    requireLoaded(companyId, loaded);
    companies::remove(companyId);
    t.commit();
}

companies::CompanyRow listedCompany(qint64 companyId, const records::Loaded& loaded = {})
{
    // Checked before the lookup, so a row changed since it was loaded is reported as a change and
    // not deleted on old data.
    requireLoaded(companyId, loaded);
    const std::optional<companies::CompanyRow> company = companies::find(companyId);
    if (!company)
        throw ProgramError(kDeletionSource,
            QStringLiteral("The company %1 is not in the company list.").arg(companyId), 3021);
    return *company;
}
} // namespace

// Judges from the given facts alone and removes nothing. The first rule that applies wins: no
// folder, root or protected, shared, outside. So a folder that is both protected and shared is
// reported as Protected, and Remove is left only when no rule objects.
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
        // Asks whether the guarded folder lies in the company's, not the reverse. With the data
        // folder /d, a company in /d is Protected, while one in /d/Data 7 passes.
        const QString c = datafolder::canonicalFolder(g);
        // The folder itself, or any folder that holds it.
        if (!c.isEmpty() && sameOrInside(c, folder))
            return FolderVerdict::Protected;
    }

    for (const QString& other : facts.otherFolders) {
        const QString c = datafolder::canonicalFolder(other);
        if (c.isEmpty())
            continue;
        // Removal takes the whole tree, so a company nested in this folder would be lost with it;
        // one whose folder lies around this one counts as sharing too.
        if (sameOrInside(c, folder) || datafolder::isInside(folder, c))
            return FolderVerdict::Shared;
    }

    const bool insideData = datafolder::isInside(folder, dataFolder);
    // Accepts a folder elsewhere when its name carries the company's own id: for company 7,
    // /mnt/x/Data 7 may be removed, but /mnt/x/Data 8 may not.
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

// Returns with refused set, and nothing touched, when the grant does not cover the folder. Throws
// when the row changed or is gone, the database is in use, the record cannot be written or a
// database file cannot be deleted. A folder that cannot be removed completely does not throw: it
// is told in folderError, as the company is off the list by then.
Outcome deleteCompany(qint64 companyId, const companyaccess::Grant& access, const records::Loaded& loaded)
{
    const QString folder = listedCompany(companyId, loaded).path;

    Outcome out;
    if (!access.covers(folder)) {
        out.refused = true;
        return out;
    }
    // Nobody may have the company open while it is deleted, here or in
    // another copy of the program; nobody can open it until this ends.
    const QString database = paths::join(folder, kCompanyDbName);
    // Held until the function returns, so it covers the judging and every removal below. Only the
    // two in-use results stop the deletion.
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

    // The database file and the journal files SQLite may leave beside it. A
    // company without a folder has no file here, and a file that another
    // company still names as its database stays.
    bool fileShared = false;
    // Narrower than the verdict Shared. If another company lives in /d/Data 7/Old, the folder
    // /d/Data 7 is Shared and stays, yet fileShared is false and the database files of /d/Data 7
    // are removed.
    for (const QString& other : facts.otherFolders)
        fileShared = fileShared || (!out.folder.isEmpty() && datafolder::canonicalFolder(other) == out.folder);
    out.databaseKept = fileShared;

    // Recorded before anything is removed: a deletion cut short is finished
    // by the next start's sweep once the list row is gone, and leaves the
    // company listed and whole before that.
    privatefiles::Unfinished record(out.folder.isEmpty() ? database : out.folder,
        QStringList{kDeletionNote, QString::number(companyId), out.folder,
            QString::number(int(out.verdict == FolderVerdict::Remove)), QString::number(int(fileShared))}
            .join(QLatin1Char('\n')));
    if (!record.recorded())
        throw ProgramError(kDeletionSource,
            QStringLiteral("The deletion could not be recorded in %1, so the company was not deleted.")
                .arg(privatefiles::recordFolder()),
            75);
    reached(Point::Recorded);

    // The turning point: judgeUnfinished() touches no file while the row is listed and finishes
    // the removal once it is gone. The files must therefore not be removed before this commits.
    removeRow(companyId, loaded);
    reached(Point::RowRemoved);

    try {
        if (!out.folder.isEmpty() && !fileShared)
            removeDatabaseFiles(out.folder);
        reached(Point::DatabaseRemoved);
    } catch (...) {
        // The row is already gone, so the record is the only thing that still leads to the
        // remaining files; the sweep needs it to try again.
        record.leaveToSweep();
        throw;
    }

    if (out.verdict == FolderVerdict::Remove) {
        QDir dir(out.folder);
        // A folder that is already gone counts as removed.
        if (!dir.exists() || dir.removeRecursively())
            out.folderRemoved = true;
        else
            out.folderError = QStringLiteral("The folder could not be removed completely: ") + out.folder;
    }
    if (out.folderError.isEmpty())
        record.drop();
    else
        record.leaveToSweep();
    return out;
}

bool isDeletionNote(const QString& note)
{
    return note.startsWith(kDeletionNote + QLatin1Char('\n'));
}

// Judges one record by its note, whose five lines are the word, the company's id, its folder, 1 if
// the folder may go, and 1 if the database is shared. For example: deletion, 7, /d/Data 7, 1, 0.
// Later is returned when the list is not open or a step fails; everything else ends in Kept.
privatefiles::Outcome judgeUnfinished(const QString&, const QString& note)
{
    const QStringList parts = note.split(QLatin1Char('\n'));
    if (parts.size() != 5 || parts.at(0) != kDeletionNote)
        return privatefiles::Outcome::Kept;
    if (!db::isOpen(db::CompaniesDatabase))
        return privatefiles::Outcome::Later;
    const qint64 id = parts.at(1).toLongLong();
    const QString folder = parts.at(2);
    try {
        // Its row is still there: the deletion had not begun, and the
        // company stays listed as it is.
        if (companies::find(id))
            return privatefiles::Outcome::Kept;
        if (folder.isEmpty())
            return privatefiles::Outcome::Kept;
        bool sameFolder = false;
        // Sharing is worked out again from today's list, because a company may have been added in
        // this folder since the note was written.
        const bool shared = sharedWithOthers(companies::foldersOtherThan(id), folder, &sameFolder);
        // The files go only if neither the note nor today's list names another company in the same
        // folder.
        if (parts.at(4) != QLatin1String("1") && !sameFolder)
            removeDatabaseFiles(folder);
        // The noted verdict can only be narrowed here: a folder that was not to be removed then is
        // not removed now.
        if (parts.at(3) == QLatin1String("1") && !shared) {
            QDir dir(folder);
            if (dir.exists() && !dir.removeRecursively())
                return privatefiles::Outcome::Later;
        }
    } catch (const std::exception&) {
        return privatefiles::Outcome::Later;
    }
    return privatefiles::Outcome::Kept;
}

void setPointHook(std::function<void(Point)> hook)
{
    pointHook() = std::move(hook);
}

// Tries the database by counting its users and words the failure. Empty means that the count
// worked or that the file is missing, which is databaseMissing()'s case.
QString unreadableReason(const QString& folder)
{
    if (databaseMissing(folder))
        return {};
    const QString c = QStringLiteral("DeletionCheck");
    try {
        db::open(c, paths::join(folder, kCompanyDbName));
        db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM Users"));
    } catch (const db::SqlError& e) {
        db::close(c);
        constexpr long kError = 1, kCorrupt = 11, kNotADatabase = 26;
        if (e.number() == kNotADatabase)
            return QStringLiteral("the file does not hold a database, or its first page is damaged");
        if (e.number() == kCorrupt)
            return QStringLiteral("the file is damaged");
        // Must come before the general test of the same number below, which would otherwise hide
        // the missing table.
        if (e.number() == kError && e.description().contains(QStringLiteral("no such table"), Qt::CaseInsensitive))
            return QStringLiteral("it holds no table of users");
        if (e.number() == kError)
            return QStringLiteral("it cannot be read as a company's database");
        // Other errors, such as a locked database, say nothing about damage, so they go to the
        // caller and the company is not offered for removal as unreadable.
        throw;
    }
    db::close(c);
    return {};
}

QString unreadableDatabaseQuestion(const QString& folder, const QString& reason)
{
    return QStringLiteral("The database of this company in its folder %1 cannot be read: %2. So no user of it can be "
                          "asked for.\r\rDo you want to remove the company from the company list? Its folder, its "
                          "database and what else is in the folder are left as they are.")
        .arg(folder, reason);
}

namespace {
// The company's row leaves the list; its folder and files stay as they are.
Outcome removeListRowOnly(qint64 companyId, const QString& folder, const records::Loaded& loaded)
{
    removeRow(companyId, loaded);
    Outcome out;
    out.folder = datafolder::canonicalFolder(folder);
    out.listRowOnly = true;
    return out;
}
} // namespace

// Reads the database again instead of relying on the earlier answer: if it can be read by now,
// this throws and the company has to be deleted through deleteCompany() with a grant.
Outcome removeUnreadableCompany(qint64 companyId, const records::Loaded& loaded)
{
    const QString folder = listedCompany(companyId, loaded).path;
    const QString reason = unreadableReason(folder);
    if (reason.isEmpty())
        throw ProgramError(kDeletionSource,
            QStringLiteral("The database of the company in its folder %1 can be read: give a user of the company "
                           "to delete it.")
                .arg(folder));
    Outcome out = removeListRowOnly(companyId, folder, loaded);
    out.unreadable = reason;
    return out;
}

bool databaseMissing(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return true;
    const QFileInfo database(paths::join(folder, kCompanyDbName));
    // A link whose target is gone still counts as present, so such a company is not treated as
    // missing.
    return !database.exists() && !database.isSymLink();
}

QString missingDatabaseQuestion(const QString& folder)
{
    return QStringLiteral("The database of this company is missing from its folder %1, so no user of it can be "
                          "asked for.\r\rDo you want to remove the company from the company list? Its folder "
                          "and what is in it are left as they are.")
        .arg(folder);
}

// Looks for the file again at the moment of removal, since it may have come back, for instance
// with a drive, while the question was open.
Outcome removeMissingCompany(qint64 companyId, const records::Loaded& loaded)
{
    const QString folder = listedCompany(companyId, loaded).path;
    if (!databaseMissing(folder))
        throw ProgramError(kDeletionSource,
            QStringLiteral("The database of the company is in its folder %1: give a user of the company to "
                           "delete it.")
                .arg(folder));
    return removeListRowOnly(companyId, folder, loaded);
}

// Starts with the success sentence whatever the outcome holds, so a refused outcome must be
// handled by the caller first. The list-row-only cases return early, because the folder verdict
// was never worked out for them.
QString outcomeText(const Outcome& outcome)
{
    QString text = QStringLiteral("Company has been deleted successfully");
    if (outcome.listRowOnly && !outcome.unreadable.isEmpty())
        return text + QStringLiteral("\r\rIts database could not be read (%1): only its row in the company list was "
                                     "removed. Its folder %2 and the files in it are left as they are.")
                          .arg(outcome.unreadable, outcome.folder);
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
