#include "data/CompanyCreation.h"

#include "data/Companies.h"
#include "data/CompanyFiles.h"
#include "data/CompanyIdentity.h"
#include "data/CopyMasters.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramError.h"

#include "data/Huffman.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace companycreation {

namespace {
TemplateExpander& expanderSlot()
{
    static TemplateExpander e;
    return e;
}

std::function<void()>& openedHook()
{
    static std::function<void()> h;
    return h;
}

void expandWithCoder(const QString& packedTemplate, const QString& destination)
{
    clsHuffman coder;
    coder.DecodeFile(packedTemplate, destination);
}

void expandTemplate(const QString& packedTemplate, const QString& destination)
{
    if (expanderSlot())
        expanderSlot()(packedTemplate, destination);
    else
        expandWithCoder(packedTemplate, destination);
}

// Closes a connection that is open on a file inside the folder.
void closeIfInside(const QString& connection, const QString& folder)
{
    const QString file = db::filePath(connection);
    if (!file.isEmpty() && datafolder::isInside(datafolder::canonicalFolder(file), folder))
        db::close(connection);
}

void writeFirstRows(const NewCompany& in)
{
    const QString c = db::CompanyDatabase;
    const QString start = companies::dateToStored(in.startDate);
    const QString end = companies::dateToStored(in.endDate);
    db::Transaction t(c);
    db::exec(c,
        QStringLiteral("INSERT INTO Company (CompanyName, DealsIn, Address, Address2, City, Phone, Mobile, Email, "
                       "Website, CSTNo, ITPAN, TINNo, SessionID, SessionName) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {in.companyName, in.dealsIn, in.address, in.address2, in.city, in.phone, in.mobile, in.email, in.website,
            in.cstNo, in.itPan, in.tinNo, 1, in.sessionName});
    db::exec(c, QStringLiteral("INSERT INTO FinancialYear (StartDate, EndDate) VALUES (?, ?)"), {start, end});
    db::exec(c,
        QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate, Active) VALUES (?, ?, ?, ?, ?)"),
        {1, in.sessionName, start, end, QStringLiteral("Y")});
    t.commit();
}

QString folderName(qint64 companyId)
{
    return QStringLiteral("Data %1").arg(companyId);
}

bool isThere(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// The first id from the proposed one on whose "Data N" folder is not there,
// nor the temporary folder it is built in (one a killed run left, until the
// next start removes it).
qint64 firstFreeId(const QString& base, qint64 proposed)
{
    qint64 id = proposed;
    for (;;) {
        const QString folder = paths::join(base, folderName(id));
        if (!isThere(folder) && !isThere(companyfiles::buildingFolderFor(folder)))
            return id;
        ++id;
    }
}

// The company made last, in place and listed, whose first user is still to
// come: its record is held until then (settleFirstUser).
std::unique_ptr<companyfiles::FolderBuild>& awaitingFirstUser()
{
    static std::unique_ptr<companyfiles::FolderBuild> b;
    return b;
}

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

void insertListRow(const NewCompany& in, qint64 id, const QString& folder)
{
    db::exec(db::CompaniesDatabase,
        QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, DealsIn, Address, Address2, City, Phone, Mobile, "
                       "Email, Website, CSTNo, ITPAN, TINNo, Path, StartDate, EndDate) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, in.companyName, in.dealsIn, in.address, in.address2, in.city, in.phone, in.mobile, in.email, in.website,
            in.cstNo, in.itPan, in.tinNo, folder, companies::dateToStored(in.startDate),
            companies::dateToStored(in.endDate)});
}

// The steps every new company takes, inside the company list's transaction:
// the id, its folder built under a temporary name (owner only) and the
// checked template as its database there (or the finished file given).
// r.folder is the folder the company will have; build, the caller's to
// finish or remove.
void makeFolderAndDatabase(Result& r, std::unique_ptr<companyfiles::FolderBuild>& build,
    const QString& defaultFolder, const QString& source, const QString& databaseFile = {})
{
    const QString base = datafolder::canonicalFolder(defaultFolder);
    if (!privatefiles::makeFolder(base))
        throw ProgramError(source, QStringLiteral("The default data folder '%1' could not be created.").arg(base), 76);
    // An existing "Data N" folder (left over, or put there by hand) is not
    // reused: the id moves on past it.
    r.companyId = db::giveKey(db::CompaniesDatabase, QStringLiteral("Company"), QStringLiteral("CompanyID"),
        firstFreeId(base, companies::proposedNextId()));
    const QString folder = paths::join(base, folderName(r.companyId));
    build = std::make_unique<companyfiles::FolderBuild>(r.companyId, folder, source);
    r.folder = folder;
    reached(Point::FolderMade);

    // The template is unpacked beside the database and becomes the
    // database only once it has passed the check; a finished file given
    // takes the same way.
    const QString database = paths::join(build->path(), kCompanyDbName);
    const QString unpackedFile = companyfiles::unpackedPathFor(database);
    if (databaseFile.isEmpty()) {
        expandTemplate(templatePath(), unpackedFile);
    } else {
        // Its last commits may still be in its log beside it.
        companyfiles::foldWriteAheadLog(databaseFile);
        if (!QFile::rename(databaseFile, unpackedFile))
            throw ProgramError(source,
                QStringLiteral("The database '%1' could not be moved into '%2'.").arg(databaseFile, r.folder), 75);
    }
    if (!QFileInfo(unpackedFile).isFile())
        throw ProgramError(source, QStringLiteral("The template did not give a database in '%1'.").arg(r.folder), 53);
    companyfiles::installCompanyDatabase(unpackedFile, database);
    reached(Point::DatabaseInstalled);
}

// After the list's commit: the folder goes into place. When it cannot, the
// committed row is taken out again and the error thrown on.
void putInPlace(companyfiles::FolderBuild& build, qint64 companyId)
{
    try {
        build.finish();
    } catch (const std::exception&) {
        try {
            db::Transaction t(db::CompaniesDatabase);
            companies::remove(companyId);
            t.commit();
        } catch (const std::exception& e) {
            msg::standardError(e, msg::Tail::TrailingBlank);
        }
        throw;
    }
    reached(Point::InPlace);
}
} // namespace

bool settleFirstUser()
{
    std::unique_ptr<companyfiles::FolderBuild>& pending = awaitingFirstUser();
    if (!pending)
        return true;
    try {
        if (pending->users() == 0)
            return false;
    } catch (const std::exception&) {
        return false;
    }
    pending->settle();
    pending.reset();
    return true;
}

void setTemplateExpander(TemplateExpander expander)
{
    expanderSlot() = std::move(expander);
}

void setPointHook(std::function<void(Point)> hook)
{
    pointHook() = std::move(hook);
}

void setOnCompanyOpened(std::function<void()> hook)
{
    openedHook() = std::move(hook);
}

void notifyCompanyOpened()
{
    if (openedHook())
        openedHook()();
}

qint64 proposedCompanyId(const QString& defaultFolder)
{
    return firstFreeId(datafolder::canonicalFolder(defaultFolder), companies::proposedNextId());
}

Status checkBeforeSave(const NewCompany& in, const QString& defaultFolder)
{
    if (in.companyName.isEmpty())
        return Status::NameEmpty;
    if (in.sessionName.isEmpty())
        return Status::SessionEmpty;
    if (defaultFolder.trimmed().isEmpty())
        return Status::PathEmpty;
    if (companies::nameExists(in.companyName))
        return Status::NameExists;
    if (in.copyMasters && in.sourceFolder.isEmpty())
        return Status::SourceNotSelected;
    if (in.copyMasters && !(in.sourceAccess && in.sourceAccess->covers(in.sourceFolder)))
        return Status::SourceAccessDenied;
    return Status::Created;
}

namespace {

// The checks before a save, their verdict in r.status (Failed, with its
// error, when they cannot be made). True when the company may be created;
// defaultFolder, when given, receives the data folder they checked against.
bool passesChecks(Result& r, const NewCompany& in, QString* defaultFolder)
{
    try {
        const QString folder = datafolder::defaultDataFolder();
        if (defaultFolder)
            *defaultFolder = folder;
        r.status = checkBeforeSave(in, folder);
    } catch (const std::exception& e) {
        r.status = Status::Failed;
        r.errorNumber = msg::errorNumber(e);
        r.errorText = msg::errorDescription(e);
        return false;
    }
    return r.status == Status::Created;
}

} // namespace

Result create(const NewCompany& in)
{
    Result r;
    const QString previousFolder = shared::CompanyFolder;
    const QString previousDatabase = db::filePath(db::CompanyDatabase);
    QString defaultFolder;
    if (!passesChecks(r, in, &defaultFolder))
        return r;

    std::unique_ptr<companyfiles::FolderBuild> build;
    // Shows nothing: the window shows the error once the list's transaction
    // has ended, so that no lock is held while the box waits for the user.
    auto fail = [&](Status status, const std::exception* e, msg::Tail tail = msg::Tail::TrailingBlank) {
        r.status = status;
        if (e) {
            r.errorNumber = msg::errorNumber(*e);
            r.errorText = msg::errorDescription(*e);
            r.errorTail = tail;
        }
        for (const QString& folder : {build ? build->path() : QString(), r.folder}) {
            if (folder.isEmpty())
                continue;
            closeIfInside(db::CompanyDatabase, folder);
            closeIfInside(db::TargetCompanyDatabase, folder);
        }
        if (build)
            r.cleanedUp = build->remove();
        // A copy of masters left the company database on the source company.
        if (db::filePath(db::CompanyDatabase) != previousDatabase)
            db::close(db::CompanyDatabase);
        shared::CompanyFolder = previousFolder;
        return r;
    };

    try {
        // The list stays locked from taking the id to the commit, so no other
        // creation can take the same id; a failure rolls the row back.
        db::Transaction listTx(db::CompaniesDatabase);
        // Another program may have registered the name since the check.
        if (companies::nameExists(in.companyName))
            return fail(Status::NameExists, nullptr);
        makeFolderAndDatabase(r, build, defaultFolder, QStringLiteral("frmCreateCompany.Save"));
        // Filled where it is built; the list row names the folder it will have.
        shared::CompanyFolder = build->path();

        insertListRow(in, r.companyId, r.folder);

        // The opens and the copy show no box of their own here (see fail);
        // an open's error keeps the standard last sentence.
        try {
            db::open(db::CompanyDatabase, companyDatabasePath());
        } catch (const std::exception& e) {
            return fail(Status::Failed, &e, msg::Tail::Standard);
        }
        writeFirstRows(in);
        // Its identity, in its database and its record of the list.
        const QString identity = companyidentity::newIdentity();
        companyidentity::stampDatabase(db::CompanyDatabase, identity);
        companyidentity::stampListed(r.companyId, identity);

        if (in.copyMasters) {
            // From the source company (CompanyDatabase) into the new one
            // (TargetCompanyDatabase).
            shared::CompanyFolder = in.sourceFolder;
            shared::TargetCompanyFolder = build->path();
            msg::Tail tail = msg::Tail::Standard;
            try {
                db::open(db::CompanyDatabase, companyDatabasePath());
                db::open(db::TargetCompanyDatabase, targetCompanyDatabasePath());
                tail = msg::Tail::TrailingBlank;
                copymasters::copyMasters(db::CompanyDatabase, db::TargetCompanyDatabase);
            } catch (const std::exception& e) {
                db::close(db::TargetCompanyDatabase);
                return fail(Status::CopyFailed, &e, tail);
            }
            db::close(db::TargetCompanyDatabase);
            shared::TargetCompanyFolder = r.folder;
        }
        // Nothing stays open on the folder that moves.
        db::close(db::CompanyDatabase);
        reached(Point::Filled);

        listTx.commit();
    } catch (const std::exception& e) {
        return fail(Status::Failed, &e);
    }
    reached(Point::ListCommitted);
    try {
        putInPlace(*build, r.companyId);
    } catch (const std::exception& e) {
        return fail(Status::Failed, &e);
    }

    shared::CompanyFolder = r.folder;
    if (!OpenCompanyDatabase()) {
        try {
            db::Transaction t(db::CompaniesDatabase);
            companies::remove(r.companyId);
            t.commit();
        } catch (const std::exception& e) {
            msg::standardError(e, msg::Tail::TrailingBlank);
        }
        closeIfInside(db::CompanyDatabase, r.folder);
        r.status = Status::Failed;
        r.cleanedUp = QDir(r.folder).removeRecursively();
        if (r.cleanedUp)
            build->settle();
        shared::CompanyFolder = previousFolder;
        return r;
    }
    // Whole once it has a user (copied with the masters, or the first one the
    // users window adds): until then a kill leaves it to the next start's
    // sweep, which removes it.
    settleFirstUser();
    awaitingFirstUser() = std::move(build);
    settleFirstUser();
    shared::CurrentSessionID = 1;
    shared::CurrentSessionName = in.sessionName;
    r.status = Status::Created;
    return r;
}

Result createWith(const Plan& plan)
{
    Result r;
    std::unique_ptr<companyfiles::FolderBuild> build;
    try {
        const QString defaultFolder = datafolder::defaultDataFolder();
        if (defaultFolder.trimmed().isEmpty()) {
            r.status = Status::PathEmpty;
            return r;
        }
        {
            db::Transaction listTx(db::CompaniesDatabase);
            makeFolderAndDatabase(r, build, defaultFolder, plan.errorSource, plan.databaseFile);
            plan.writeListRow(r.companyId, r.folder);
            db::open(db::TargetCompanyDatabase, paths::join(build->path(), kCompanyDbName));
            {
                db::Transaction t(db::TargetCompanyDatabase);
                if (plan.writeFirstRows)
                    plan.writeFirstRows(db::TargetCompanyDatabase);
                if (plan.copyMasters)
                    plan.copyMasters(db::TargetCompanyDatabase);
                const QString identity = companyidentity::newIdentity();
                companyidentity::stampDatabase(db::TargetCompanyDatabase, identity);
                companyidentity::stampListed(r.companyId, identity);
                t.commit();
            }
            // A company enters the list only with a user.
            if (db::scalar(db::TargetCompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Users")).toLongLong() == 0)
                throw ProgramError(plan.errorSource,
                    QStringLiteral("The company has no user, so no one could sign in to it: it was not added to "
                                   "the company list."));
            db::close(db::TargetCompanyDatabase);
            reached(Point::Filled);
            listTx.commit();
        }
        reached(Point::ListCommitted);
        putInPlace(*build, r.companyId);
        build->settle();
        r.status = Status::Created;
    } catch (const std::exception& e) {
        r.status = Status::Failed;
        r.errorNumber = msg::errorNumber(e);
        r.errorText = msg::errorDescription(e);
        if (build) {
            closeIfInside(db::TargetCompanyDatabase, build->path());
            r.cleanedUp = build->remove();
        }
    }
    return r;
}

Result registerDatabase(const NewCompany& in, const QString& databaseFile)
{
    Result r;
    if (!passesChecks(r, in, nullptr))
        return r;
    // Another program may have registered the name since the check.
    bool nameTaken = false;
    Plan plan;
    plan.errorSource = QStringLiteral("registerDatabase");
    plan.databaseFile = databaseFile;
    plan.writeListRow = [&](qint64 id, const QString& folder) {
        nameTaken = companies::nameExists(in.companyName);
        if (nameTaken)
            throw ProgramError(plan.errorSource, companies::kCompanyNameHeld);
        insertListRow(in, id, folder);
    };
    r = createWith(plan);
    if (nameTaken)
        r.status = Status::NameExists;
    return r;
}

QString failureText(const Result& r)
{
    QString what;
    switch (r.status) {
    case Status::CopyFailed:
        what = QStringLiteral("The masters could not be copied from the selected company, so the company has not been "
                              "created.");
        break;
    default: what = QStringLiteral("The company has not been created."); break;
    }
    if (r.folder.isEmpty())
        return what;
    if (r.cleanedUp)
        return what + QStringLiteral("\rIts folder %1 and its entry in the company list have been removed.").arg(r.folder);
    return what + QStringLiteral("\rIts entry in the company list has been removed, but its folder %1 could not be "
                                 "removed.")
                      .arg(r.folder);
}

QString successText()
{
    return QStringLiteral("New Company has been successfully created.\r\rIn the next screen you will be prompted to add "
                          "user information");
}

} // namespace companycreation
