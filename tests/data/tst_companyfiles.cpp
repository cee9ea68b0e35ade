#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "CompanyFixtures.h"

#include "data/Backup.h"
#include "data/Companies.h"
#include "data/CompanyCreation.h"
#include "data/CompanyDeletion.h"
#include "data/CompanyFiles.h"
#include "data/CompanyIdentity.h"
#include "data/DataFolder.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "yearend/YearChange.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// What a killed year change, company creation or backup leaves, and the
// start-up sweep that finishes or removes it; the modes of the files the
// program writes.
using companycreation::Point;

namespace {
const QDate kStart(2011, 4, 1);
const QDate kEnd(2012, 3, 31);

struct SchemaTemplate {
    SchemaTemplate() { companycreation::setTemplateExpander(fixtures::schemaExpander); }
    ~SchemaTemplate() { companycreation::setTemplateExpander({}); }
};

// The permission bits of a file or folder (of a link itself); -1 when it is
// not there.
int modeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}


void closeAll()
{
    for (const QString& c :
        {db::CompanyDatabase, db::CompaniesDatabase, db::TargetCompanyDatabase, db::CakeConnection})
        db::close(c);
}

// Runs the step in a child process that the step kills (SIGKILL) at the
// point it chooses, as a user or the system would kill the program there.
// True when the child died of that kill.
bool runKilled(const std::function<void()>& step)
{
    // The child opens what it uses itself.
    closeAll();
    const pid_t pid = ::fork();
    if (pid == 0) {
        step();
        ::_exit(3); // the step never reached its kill
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void killHere()
{
    ::raise(SIGKILL);
}

// The source company's own row, which the year change copies.
void sourceCompanyRow(const QString& folder)
{
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Company (CompanyName, City) VALUES (?, ?)"),
        {QStringLiteral("Star Finance"), QStringLiteral("Pune")});
    db::exec(db::CompaniesDatabase,
        QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path, StartDate, EndDate) VALUES (1, ?, ?, ?, ?)"),
        {QStringLiteral("Star Finance"), folder, QStringLiteral("2010-04-01"), QStringLiteral("2011-03-31")});
}

// Points of a creation after it returned: the users window still to add the
// first user, the user added, the users window closed.
constexpr int kBeforeFirstUser = 100;
constexpr int kFirstUserAdded = 101;
constexpr int kUsersClosed = 102;

companycreation::NewCompany newCompany()
{
    companycreation::NewCompany n;
    n.companyName = QStringLiteral("Shree Finance");
    n.startDate = kStart;
    n.endDate = kEnd;
    n.sessionName = QStringLiteral("2011-12");
    return n;
}

qint64 listRows()
{
    return fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Company"));
}

// Every file and folder under the root, with each file's size and digest:
// what a sweep that must not touch the root compares.
QStringList tree(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        const QString name = QDir(root).relativeFilePath(fi.filePath());
        if (fi.isDir() && !fi.isSymLink()) {
            out << name + QLatin1Char('/');
            continue;
        }
        out << QStringLiteral("%1 %2 %3")
                   .arg(name)
                   .arg(fi.size())
                   .arg(QString::fromLatin1(
                       QCryptographicHash::hash(testing::readFile(fi.filePath()), QCryptographicHash::Sha256).toHex()));
    }
    out.sort();
    return out;
}

// The names alone, without the records and the work files of a run.
QStringList names(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QDir(root).relativeFilePath(it.next());
        if (!name.startsWith(QStringLiteral("Printouts-")) && !name.startsWith(QStringLiteral("Unfinished")))
            out << name;
    }
    out.sort();
    return out;
}

// The company list's rows: id and name.
QStringList listedCompanies()
{
    QStringList out;
    QSqlQuery q = db::exec(db::CompaniesDatabase, QStringLiteral("SELECT CompanyID, CompanyName FROM Company ORDER BY CompanyID"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    return out;
}

// The books audit of every company folder in the folder.
void auditEveryCompany(const QString& books)
{
    for (const QString& f : QDir(books).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        testing::failOnBreaches(testing::auditCompanyFolder(paths::join(books, f)), {});
}
} // namespace

class tst_CompanyFiles : public QObject {
    Q_OBJECT
private slots:
    // A year change or a company creation killed at each of its points
    // leaves either nothing of the new company or the whole of it, once the
    // next start's sweep has run; the source company is never touched.
    // A company enters the list only with its first user: a creation cut off
    // before it is removed, whatever point it reached; one killed once its
    // first user is there is kept.
    void killedCreationLeavesOldOrNew_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("point"); // -1: half-way through copying the masters
        QTest::addColumn<bool>("finished");
        const QList<std::pair<const char*, Point>> points{{"folder made", Point::FolderMade},
            {"database installed", Point::DatabaseInstalled}, {"filled", Point::Filled},
            {"list committed", Point::ListCommitted}, {"in place", Point::InPlace}};
        for (const char* what : {"year change", "creation"}) {
            for (const auto& [name, point] : points)
                QTest::addRow("%s, %s", what, name) << QString::fromLatin1(what) << int(point)
                                                    << (point >= Point::ListCommitted && what[0] == 'y');
        }
        QTest::newRow("year change, copying the masters") << QStringLiteral("year change") << -1 << false;
        QTest::newRow("creation, before the first user") << QStringLiteral("creation") << int(kBeforeFirstUser) << false;
        QTest::newRow("creation, first user added") << QStringLiteral("creation") << int(kFirstUserAdded) << true;
        QTest::newRow("creation, users window closed") << QStringLiteral("creation") << int(kUsersClosed) << true;
    }
    void killedCreationLeavesOldOrNew()
    {
        QFETCH(QString, what);
        QFETCH(int, point);
        QFETCH(bool, finished);
        testing::TempCompany company;
        SchemaTemplate tpl;
        sourceCompanyRow(company.folder());
        const QString books = datafolder::defaultDataFolder();
        const companyaccess::Grant access = testing::grantFor(company.folder());
        const QByteArray source = fixtures::fileDigest(companyDatabasePath());
        const bool yearChange = what == QLatin1String("year change");

        QVERIFY(runKilled([&] {
            if (!OpenCompaniesDatabase())
                return;
            companycreation::setPointHook([point](Point p) {
                if (int(p) == point)
                    killHere();
            });
            if (yearChange) {
                yearchange::changeYear(access, company.folder(), kStart, kEnd, [point](int step, int) {
                    if (point < 0 && step == 3)
                        killHere();
                });
                return;
            }
            const companycreation::Result made = companycreation::create(newCompany());
            if (!made.created())
                return;
            // The users window of the new company: its first user, then its close.
            if (point == kFirstUserAdded || point == kUsersClosed)
                testing::addTestUser(made.folder);
            if (point == kUsersClosed) {
                db::close(db::CompanyDatabase);
                if (!companycreation::settleFirstUser())
                    return;
            }
            killHere();
        }));

        QVERIFY(OpenCompaniesDatabase());
        const QString folder = paths::join(books, QStringLiteral("Data 2"));
        // The books after the kill: the source's, and the new company's when
        // it was finished.
        for (const QString& f : {company.folder(), folder}) {
            const booksaudit::Report audit = testing::auditCompanyFolder(f);
            QVERIFY2(audit.sound(), qPrintable(audit.text()));
        }
        const bool inPlace = point == int(Point::InPlace) || point >= kBeforeFirstUser;
        // The kill left a folder under its temporary name, and its record.
        if (!inPlace)
            QCOMPARE(entries(books), QStringList{QStringLiteral(".Data 2.partial")});
        // A kill with a company database open leaves its two work files too
        // ("Printouts-..."), recorded as well.
        const QStringList workFiles = QDir(paths::userDataFolder())
                                          .entryList({QStringLiteral("Printouts-*.db")}, QDir::Files | QDir::Hidden);
        QVERIFY(workFiles.size() == 0 || workFiles.size() == 2);
        const int recorded = (point == kUsersClosed ? 0 : 1) + int(workFiles.size());
        QCOMPARE(entries(privatefiles::recordFolder()).size(), recorded);
        QCOMPARE(companyfiles::sweepUnfinished(), recorded);
        QCOMPARE(companyfiles::sweepUnfinished(), 0);
        QCOMPARE(QDir(paths::userDataFolder()).entryList({QStringLiteral("Printouts-*")}, QDir::Files | QDir::Hidden),
            QStringList());

        QCOMPARE(entries(privatefiles::recordFolder()), QStringList());
        QCOMPARE(entries(books), finished ? QStringList{QStringLiteral("Data 2")} : QStringList());
        QCOMPARE(listRows(), finished ? 2 : 1);
        if (finished) {
            QCOMPARE(companies::find(2)->path, folder);
            QCOMPARE(entries(folder), QStringList{kCompanyDbName});
            const QString c = QStringLiteral("made");
            db::open(c, paths::join(folder, kCompanyDbName));
            QCOMPARE(db::scalar(c, QStringLiteral("SELECT CompanyName FROM Company")).toString(),
                yearChange ? QStringLiteral("Star Finance") : QStringLiteral("Shree Finance"));
            QCOMPARE(fixtures::count(c, QStringLiteral("SELECT COUNT(*) FROM Session")), 1);
            QVERIFY(fixtures::count(c, QStringLiteral("SELECT COUNT(*) FROM Users")) > 0);
            // Its identity, the same in its database and its list row, its own.
            const QString identity = companyidentity::ofDatabase(c);
            QVERIFY(!identity.isEmpty());
            QCOMPARE(companyidentity::ofListed(2), identity);
            QVERIFY(identity != companyidentity::ofFile(companyDatabasePath()));
            db::close(c);
        }
        QCOMPARE(fixtures::fileDigest(paths::join(company.folder(), kCompanyDbName)), source);

        // The next change goes on with the next id; once the year change has
        // finished, that year is there and a change run again only brings its
        // opening balances up to date.
        if (yearChange && finished) {
            const yearchange::Result next = yearchange::changeYear(access, company.folder(), kStart, kEnd, {},
                testing::grantFor(folder));
            QVERIFY2(next.status == yearchange::Status::OpeningsUpdated, qPrintable(next.errorText));
            QCOMPARE(next.companyId, 2);
            QCOMPARE(listRows(), 2);
            return;
        }
        const yearchange::Result next = yearchange::changeYear(access, company.folder(), kStart, kEnd);
        QVERIFY2(next.status == yearchange::Status::Changed, qPrintable(next.errorText));
        // An id the list once committed is never given again, though the
        // sweep took its row out; one rolled back was never given.
        QCOMPARE(next.companyId, finished || point >= int(Point::ListCommitted) ? 3 : 2);
    }

    // Delete Company killed at each of its points: before its list row goes
    // the company stays listed and whole; after, the next start's sweep
    // finishes the deletion. The other company is never touched.
    void killedDeletionLeavesCompanyOrNothing_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("recorded") << int(deletion::Point::Recorded) << false;
        QTest::newRow("list row removed") << int(deletion::Point::RowRemoved) << true;
        QTest::newRow("database removed") << int(deletion::Point::DatabaseRemoved) << true;
    }
    void killedDeletionLeavesCompanyOrNothing()
    {
        QFETCH(int, point);
        QFETCH(bool, deleted);
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        const QString books = datafolder::defaultDataFolder();
        const QString folder = paths::join(books, QStringLiteral("Data 1"));
        const QString other = paths::join(books, QStringLiteral("Data 2"));
        fixtures::makeCompanyDb(folder);
        fixtures::makeCompanyDb(other);
        testing::writeFile(paths::join(folder, QStringLiteral("notes.txt")), "kept with the company");
        for (const auto& [id, f] : {std::pair{1, folder}, std::pair{2, other}})
            db::exec(db::CompaniesDatabase, QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (?, ?, ?)"),
                {id, QStringLiteral("Company %1").arg(id), f});
        const companyaccess::Grant access = testing::grantFor(folder);
        testing::grantFor(other);
        const QByteArray before = fixtures::fileDigest(paths::join(folder, kCompanyDbName));
        const QByteArray otherBefore = fixtures::fileDigest(paths::join(other, kCompanyDbName));

        QVERIFY(runKilled([&] {
            if (!OpenCompaniesDatabase())
                return;
            deletion::setPointHook([point](deletion::Point p) {
                if (int(p) == point)
                    killHere();
            });
            deletion::deleteCompany(1, access);
        }));

        QVERIFY(OpenCompaniesDatabase());
        QCOMPARE(entries(privatefiles::recordFolder()).size(), 1);
        QCOMPARE(companyfiles::sweepUnfinished(), 1);
        QCOMPARE(companyfiles::sweepUnfinished(), 0);
        QCOMPARE(entries(privatefiles::recordFolder()), QStringList());
        if (deleted) {
            QVERIFY(!companies::find(1));
            QVERIFY(!QFileInfo::exists(folder));
        } else {
            QVERIFY(companies::find(1));
            QCOMPARE(fixtures::fileDigest(paths::join(folder, kCompanyDbName)), before);
            QCOMPARE(testing::readFile(paths::join(folder, QStringLiteral("notes.txt"))), QByteArray("kept with the company"));
            // And it can be deleted again.
            QVERIFY(!deletion::deleteCompany(1, testing::grantFor(folder)).refused);
            QVERIFY(!QFileInfo::exists(folder));
        }
        QVERIFY(companies::find(2));
        QCOMPARE(fixtures::fileDigest(paths::join(other, kCompanyDbName)), otherBefore);
        QCOMPARE(entries(books), QStringList{QStringLiteral("Data 2")});
    }

    // A restore over a company lost with its whole folder, killed at each of
    // its points: after the next start's sweep the company is either still
    // lost, without a folder of it left empty, or restored whole, and a
    // restore again brings it back.
    void killedRestoreOverALostCompany_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<bool>("restored");
        QTest::newRow("folder made again") << int(backup::RestorePoint::FolderMade) << false;
        QTest::newRow("backup unpacked") << int(backup::RestorePoint::Unpacked) << false;
        QTest::newRow("database in place") << int(backup::RestorePoint::InPlace) << true;
    }
    void killedRestoreOverALostCompany()
    {
        QFETCH(int, point);
        QFETCH(bool, restored);
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        const QString books = datafolder::defaultDataFolder();
        const QString folder = paths::join(books, QStringLiteral("Data 1"));
        fixtures::makeCompanyDb(folder);
        testing::addTestUser(folder);
        db::exec(db::CompaniesDatabase, QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (1, 'Star', ?)"),
            {folder});
        {
            const QString c = QStringLiteral("stamp");
            db::open(c, paths::join(folder, kCompanyDbName));
            db::exec(c, QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate, Active) "
                                       "VALUES (7, 'Kept', '2013-04-01', '2014-03-31', 'N')"));
            companyidentity::stampDatabase(c, QStringLiteral("identity-of-star"));
            db::close(c);
        }
        companyidentity::stampListed(1, QStringLiteral("identity-of-star"));
        const QString bk = env.path(QStringLiteral("star.bk"));
        backup::backupCompany(testing::grantFor(folder), folder, bk);
        QVERIFY(QDir(folder).removeRecursively());
        const companyaccess::Answer answer = companyaccess::checkForRestore(folder, testing::testUser());
        QVERIFY(answer.grant);

        QVERIFY(runKilled([&] {
            backup::setRestorePointHook([point](backup::RestorePoint p) {
                if (int(p) == point)
                    killHere();
            });
            backup::restoreCompany(*answer.grant, bk, folder);
        }));

        QVERIFY(OpenCompaniesDatabase());
        const qsizetype recorded = entries(privatefiles::recordFolder()).size();
        QVERIFY(recorded >= 1);
        QCOMPARE(companyfiles::sweepUnfinished(), recorded);
        QCOMPARE(companyfiles::sweepUnfinished(), 0);
        QCOMPARE(entries(privatefiles::recordFolder()), QStringList());
        QVERIFY(companies::find(1));
        if (restored) {
            QCOMPARE(entries(folder), QStringList{kCompanyDbName});
        } else {
            QVERIFY2(!QFileInfo::exists(folder), qPrintable(entries(folder).join(QLatin1Char(','))));
            const companyaccess::Answer again = companyaccess::checkForRestore(folder, testing::testUser());
            QVERIFY(again.grant);
            backup::restoreCompany(*again.grant, bk, folder);
        }
        QCOMPARE(companyidentity::ofFile(paths::join(folder, kCompanyDbName)), QStringLiteral("identity-of-star"));
        const QString c = QStringLiteral("look");
        db::open(c, paths::join(folder, kCompanyDbName));
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT SessionName FROM Session WHERE SessionID = 7")).toString(),
            QStringLiteral("Kept"));
        db::close(c);
        auditEveryCompany(books);
    }

    // A user data folder copied (cp -a) while a killed run's records were in
    // it, then started: the start in the copy finishes or removes what each
    // record names in the copy, its list row and its folder together, as a
    // start in the original does there, and touches nothing of the
    // original; also when that start is itself killed half-way and started
    // again. Every kind of record: a creation, a year change, a deletion, a
    // backup, a restore over a lost company, and the work files.
    void aStartInACopiedFolderKeepsToTheCopy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("startKilled");
        for (const char* kind : {"creation before its first user", "creation with its list row", "year change",
                 "deletion", "backup", "restore over a lost company"}) {
            QTest::addRow("%s", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s, the copy's start killed", kind) << QString::fromLatin1(kind) << true;
        }
    }
    void aStartInACopiedFolderKeepsToTheCopy()
    {
        QFETCH(QString, kind);
        QFETCH(bool, startKilled);
        testing::TempEnvironment env;
        SchemaTemplate tpl;
        const QString original = env.path(QStringLiteral("original"));
        const QString copy = env.path(QStringLiteral("copy"));
        paths::setUserDataFolder(original);
        QVERIFY(OpenCompaniesDatabase());
        const QString books = datafolder::defaultDataFolder();
        const QString folder = paths::join(books, QStringLiteral("Data 1"));
        fixtures::makeCompanyDb(folder);
        db::open(db::CompanyDatabase, paths::join(folder, kCompanyDbName));
        sourceCompanyRow(folder);
        companyidentity::stampDatabase(db::CompanyDatabase, QStringLiteral("identity-of-star"));
        companyidentity::stampListed(1, QStringLiteral("identity-of-star"));
        db::close(db::CompanyDatabase);
        const companyaccess::Grant access = testing::grantFor(folder);
        const QString backups = paths::join(original, QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(backups));
        const QString bk = paths::join(backups, QStringLiteral("1_Star_Backup.bk"));
        backup::backupCompany(access, folder, bk);
        std::optional<companyaccess::Grant> restoreAccess;
        if (kind.startsWith(QLatin1String("restore"))) {
            QVERIFY(QDir(folder).removeRecursively());
            restoreAccess = companyaccess::checkForRestore(folder, testing::testUser()).grant;
            QVERIFY(restoreAccess);
        }

        QVERIFY(runKilled([&] {
            if (!OpenCompaniesDatabase())
                return;
            const auto killAt = [](Point at) {
                companycreation::setPointHook([at](Point p) {
                    if (p == at)
                        killHere();
                });
            };
            if (kind == QLatin1String("creation before its first user")) {
                if (companycreation::create(newCompany()).created())
                    killHere();
            } else if (kind == QLatin1String("creation with its list row")) {
                killAt(Point::ListCommitted);
                companycreation::create(newCompany());
            } else if (kind == QLatin1String("year change")) {
                killAt(Point::ListCommitted);
                yearchange::changeYear(access, folder, kStart, kEnd);
            } else if (kind == QLatin1String("deletion")) {
                deletion::setPointHook([](deletion::Point p) {
                    if (p == deletion::Point::RowRemoved)
                        killHere();
                });
                deletion::deleteCompany(1, access);
            } else if (kind == QLatin1String("backup")) {
                backup::backupCompany(access, folder, bk, [](int) { killHere(); });
            } else {
                backup::setRestorePointHook([](backup::RestorePoint p) {
                    if (p == backup::RestorePoint::Unpacked)
                        killHere();
                });
                backup::restoreCompany(*restoreAccess, bk, folder);
            }
        }));
        QVERIFY(!entries(privatefiles::recordFolder()).isEmpty());

        // The copy, made with everything closed, and its start.
        QProcess cp;
        cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), original, copy});
        QVERIFY(cp.waitForFinished(60000));
        QCOMPARE(cp.exitCode(), 0);
        const QStringList originalBefore = tree(original);
        paths::setUserDataFolder(copy);
        if (startKilled) {
            QVERIFY(runKilled([] {
                if (!OpenCompaniesDatabase())
                    return;
                privatefiles::setAfterJudged([](const QString&) { killHere(); });
                companyfiles::sweepUnfinished();
            }));
        }
        QVERIFY(OpenCompaniesDatabase());
        companyfiles::sweepUnfinished();
        QCOMPARE(companyfiles::sweepUnfinished(), 0);
        QCOMPARE(entries(privatefiles::recordFolder()), QStringList());
        const QStringList copyListed = listedCompanies();
        closeAll();
        QCOMPARE(tree(original), originalBefore);
        // The copy's books (its list names the original's folders: only the
        // folders themselves are audited).
        auditEveryCompany(paths::join(copy, QFileInfo(books).fileName()));

        // The original's own start, then both alike.
        paths::setUserDataFolder(original);
        QVERIFY(OpenCompaniesDatabase());
        QVERIFY(companyfiles::sweepUnfinished() > 0);
        QCOMPARE(entries(privatefiles::recordFolder()), QStringList());
        QCOMPARE(listedCompanies(), copyListed);
        closeAll();
        auditEveryCompany(books);
        QCOMPARE(names(copy), names(original));
    }

    // A backup killed while it packs leaves its copy of the company (the
    // whole books) beside a company kept outside the user data folder, and
    // its record. The user data folder moved since, the start in its new
    // place removes that copy with its record: nobody else will. Copied,
    // the copy's start leaves it to the original's, which removes it.
    void aKilledBackupsCopyGoesWithTheFolderMoved_data()
    {
        QTest::addColumn<bool>("moved"); // else copied
        QTest::newRow("moved") << true;
        QTest::newRow("copied") << false;
    }
    void aKilledBackupsCopyGoesWithTheFolderMoved()
    {
        QFETCH(bool, moved);
        testing::TempEnvironment env;
        const QString original = env.path(QStringLiteral("original"));
        const QString now = env.path(QStringLiteral("now"));
        paths::setUserDataFolder(original);
        QVERIFY(OpenCompaniesDatabase());
        const QString folder = env.path(QStringLiteral("kept elsewhere/Star Finance"));
        fixtures::makeCompanyDb(folder);
        testing::addTestUser(folder);
        const companyaccess::Grant access = testing::grantFor(folder);
        const QString backups = env.path(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(backups));
        const QString bk = paths::join(backups, QStringLiteral("1_Star_Backup.bk"));
        QVERIFY(runKilled([&] {
            if (OpenCompaniesDatabase())
                backup::backupCompany(access, folder, bk, [](int) { killHere(); });
        }));
        const QStringList snapshot{QStringLiteral("Quillary12_backup_*")};
        QCOMPARE(QDir(folder).entryList(snapshot, QDir::Files).size(), 1);
        QCOMPARE(entries(paths::join(original, QStringLiteral("Unfinished"))).size(), 2); // the copy, the backup's part

        if (moved) {
            QVERIFY(QDir().rename(original, now));
        } else {
            QProcess cp;
            cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), original, now});
            QVERIFY(cp.waitForFinished(60000));
            QCOMPARE(cp.exitCode(), 0);
        }
        paths::setUserDataFolder(now);
        QVERIFY(OpenCompaniesDatabase());
        companyfiles::sweepUnfinished();
        QCOMPARE(entries(privatefiles::recordFolder()), QStringList());
        closeAll();
        QCOMPARE(QDir(folder).entryList(snapshot, QDir::Files).size(), moved ? 0 : 1);
        QCOMPARE(entries(backups).isEmpty(), moved);
        if (!moved) {
            paths::setUserDataFolder(original);
            QVERIFY(OpenCompaniesDatabase());
            QCOMPARE(companyfiles::sweepUnfinished(), 2);
            closeAll();
            QCOMPARE(QDir(folder).entryList(snapshot, QDir::Files), QStringList());
            QCOMPARE(entries(backups), QStringList());
        }
        QCOMPARE(entries(folder), QStringList{kCompanyDbName});
        testing::failOnBreaches(testing::auditCompanyFolder(folder), {});
    }

    // A finished database whose last commits are still in its log beside it
    // (its maker was killed) is registered with them, and no log stays.
    void aFinishedDatabaseComesWithItsLog()
    {
        testing::TempEnvironment env;
        const QString made = env.path(QStringLiteral("made"));
        const QString file = fixtures::makeCompanyDb(made);
        QVERIFY(runKilled([&] {
            const QString c = QStringLiteral("maker");
            db::open(c, file);
            db::scalar(c, QStringLiteral("PRAGMA journal_mode = WAL"));
            db::exec(c, QStringLiteral("INSERT INTO Company (CompanyName) VALUES ('Made Elsewhere')"));
            // A company enters the list with a user.
            db::exec(c, QStringLiteral("INSERT INTO Users (UserID, UserName, Password) VALUES (1, 'Maker', 'x')"));
            killHere();
        }));
        QVERIFY(QFileInfo(file + QStringLiteral("-wal")).size() > 0);

        QVERIFY(OpenCompaniesDatabase());
        const companycreation::Result r = companycreation::registerDatabase(newCompany(), file);
        QVERIFY2(r.created(), qPrintable(r.errorText));
        QCOMPARE(entries(made), QStringList());
        QCOMPARE(entries(r.folder), QStringList{kCompanyDbName});
        const QString c = QStringLiteral("check");
        db::open(c, paths::join(r.folder, kCompanyDbName));
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT CompanyName FROM Company")).toString(),
            QStringLiteral("Made Elsewhere"));
        db::close(c);
    }

    // A killed backup leaves its temporary file beside the backup, owner
    // only; the sweep removes it, and the earlier backup of that name stays.
    void killedBackupLeavesTheEarlierBackup()
    {
        testing::TempCompany company;
        const QString out = company.path(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(out));
        const QString file = backup::backupFileName(out, QStringLiteral("1"), QStringLiteral("Star"));
        testing::writeFile(file, "earlier backup");
        testing::writeFile(paths::join(out, QStringLiteral("notes.part42")), "not ours");

        QVERIFY(runKilled([&] {
            backup::backupCompany(testing::grantFor(company.folder()), company.folder(), file, [](int) { killHere(); });
        }));

        const booksaudit::Report audit = testing::auditCompanyFolder(company.folder());
        QVERIFY2(audit.sound(), qPrintable(audit.text()));
        QStringList left = entries(out);
        QCOMPARE(left.size(), 3);
        left.removeAll(QFileInfo(file).fileName());
        left.removeAll(QStringLiteral("notes.part42"));
        QCOMPARE(left.size(), 1);
        QVERIFY(left.first().startsWith(QFileInfo(file).fileName() + QStringLiteral(".part")));
        QCOMPARE(modeOf(paths::join(out, left.first())), 0600);

        // The copy of the company the backup was packing is left too.
        const QStringList companyFiles = entries(company.folder());
        QVERIFY(std::any_of(companyFiles.begin(), companyFiles.end(),
            [](const QString& f) { return f.startsWith(QStringLiteral("Quillary12_backup_")); }));

        QVERIFY(OpenCompaniesDatabase());
        QCOMPARE(companyfiles::sweepUnfinished(), 2);
        QCOMPARE(entries(out), (QStringList{QFileInfo(file).fileName(), QStringLiteral("notes.part42")}));
        for (const QString& f : entries(company.folder()))
            QVERIFY2(!f.startsWith(QStringLiteral("Quillary12_backup_")), qPrintable(f));
        QCOMPARE(testing::readFile(file), QByteArray("earlier backup"));
        QCOMPARE(entries(privatefiles::recordFolder()), QStringList());
    }

    // Another copy of the program starting (its sweep of the records)
    // while a backup makes its records never makes the backup fail, even
    // when the sweep comes between the making of a record and its lock.
    void aSweepAtAnotherStartFailsNoBackup()
    {
        testing::TempCompany company;
        const QString out = company.path(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(out));
        const QString file = backup::backupFileName(out, QStringLiteral("1"), QStringLiteral("Star"));
        const companyaccess::Grant grant = testing::grantFor(company.folder());
        // The records held now: the open company's work file.
        const QStringList held = entries(privatefiles::recordFolder());
        int swept = 0;
        privatefiles::setBeforeRecordLocked([&] {
            if (swept++ > 0)
                return;
            // The other copy: a process of its own.
            const pid_t pid = ::fork();
            if (pid == 0)
                ::_exit(privatefiles::sweepUnfinished() >= 0 ? 0 : 1);
            int status = 0;
            ::waitpid(pid, &status, 0);
        });
        const auto unhook = qScopeGuard([] { privatefiles::setBeforeRecordLocked({}); });
        backup::backupCompany(grant, company.folder(), file);
        QVERIFY(swept >= 1);
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(entries(privatefiles::recordFolder()), held);
    }

    // A recorded database goes with the journal, log and shared-memory files
    // SQLite keeps beside it, as a killed backup's copy or a killed
    // restore's unpacked file leaves them; files of another name stay.
    void sweepRemovesTheFilesBesideARecordedDatabase()
    {
        testing::TempEnvironment env;
        const QString folder = env.path(QStringLiteral("Data 1"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = paths::join(folder, QStringLiteral("Quillary12_bk.db"));
        const QString other = paths::join(folder, QStringLiteral("Quillary12.db-wal"));
        testing::writeFile(other, "not recorded");
        QVERIFY(runKilled([&] {
            privatefiles::Unfinished made(file);
            if (!made.recorded())
                return;
            // A database in write-ahead-log mode with a write in its log,
            // and the journal a copy in the rollback mode was writing.
            db::open(QStringLiteral("made"), file, true);
            db::exec(QStringLiteral("made"), QStringLiteral("PRAGMA journal_mode = WAL"));
            db::exec(QStringLiteral("made"), QStringLiteral("CREATE TABLE T (x)"));
            testing::writeFile(file + QStringLiteral("-journal"), QByteArray());
            killHere();
        }));
        for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QVERIFY2(QFileInfo::exists(file + suffix), qPrintable(suffix));
        QVERIFY(OpenCompaniesDatabase());
        QCOMPARE(companyfiles::sweepUnfinished(), 1);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("Quillary12.db-wal")});
        QCOMPARE(entries(privatefiles::recordFolder()), QStringList());
    }

    // The sweep removes only what a gone process recorded: not what a
    // running one is still making, not a look-alike made by hand, and of a
    // recorded link the link only.
    void sweepRemovesOnlyWhatItRecorded()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        const QString books = datafolder::defaultDataFolder();
        QVERIFY(QDir().mkpath(paths::join(books, QStringLiteral(".Data 5.partial"))));
        testing::writeFile(paths::join(books, QStringLiteral(".Data 5.partial/keep.txt")), "by hand");
        testing::writeFile(env.path(QStringLiteral("x.bk.part1")), "by hand");

        const QString held = env.path(QStringLiteral("held.tmp"));
        privatefiles::Unfinished running(held);
        QVERIFY(running.recorded());
        testing::writeFile(held, "still being made");

        const QString target = env.path(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(target));
        testing::writeFile(paths::join(target, QStringLiteral("keep.txt")), "pointed at");
        const QString link = env.path(QStringLiteral("link.tmp"));
        QVERIFY(runKilled([&] {
            privatefiles::Unfinished made(link);
            if (made.recorded() && QFile::link(target, link))
                killHere();
        }));
        QVERIFY(OpenCompaniesDatabase());

        QCOMPARE(companyfiles::sweepUnfinished(), 1);
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(entries(target), QStringList{QStringLiteral("keep.txt")});
        QCOMPARE(testing::readFile(held), QByteArray("still being made"));
        QCOMPARE(entries(paths::join(books, QStringLiteral(".Data 5.partial"))), QStringList{QStringLiteral("keep.txt")});
        QVERIFY(QFileInfo::exists(env.path(QStringLiteral("x.bk.part1"))));
        QCOMPARE(entries(privatefiles::recordFolder()).size(), 1);
        running.drop();
        QCOMPARE(entries(privatefiles::recordFolder()), QStringList());
        // A creation moves past the look-alike's id.
        db::exec(db::CompaniesDatabase, QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (4, 'x', '/x')"));
        QCOMPARE(companycreation::proposedCompanyId(books), 6);
    }

    // Whatever the umask, the user data folder, the company list, the
    // scratch database, a new company and a backup with its temporary file
    // are their owner's only; files and folders an earlier version made
    // open to others are put so.
    void filesAreTheOwnersOnly()
    {
        const mode_t umaskBefore = ::umask(0);
        auto restore = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
        testing::TempEnvironment env;
        SchemaTemplate tpl;
        paths::setUserDataFolder(env.path(QStringLiteral("home/Quillary")));
        QCOMPARE(modeOf(paths::userDataFolder()), 0700);
        QVERIFY(OpenCompaniesDatabase());
        QCOMPARE(modeOf(companiesDatabasePath()), 0600);
        QVERIFY(OpenCakeConnection());
        QCOMPARE(modeOf(cakeDatabasePath()), 0600);

        const QString books = datafolder::defaultDataFolder();
        const companycreation::Result made = companycreation::create(newCompany());
        QVERIFY2(made.created(), qPrintable(made.errorText));
        QCOMPARE(modeOf(books), 0700);
        QCOMPARE(modeOf(made.folder), 0700);
        QCOMPARE(modeOf(paths::join(made.folder, kCompanyDbName)), 0600);
        db::close(db::CompanyDatabase);

        const QString out = env.path(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(out));
        const QString file = paths::join(out, QStringLiteral("b.bk"));
        int temporaryMode = -1;
        backup::backupCompany(testing::grantFor(made.folder), made.folder, file, [&](int) {
            for (const QString& name : entries(out))
                if (name.startsWith(QStringLiteral("b.bk.part")))
                    temporaryMode = modeOf(paths::join(out, name));
        });
        QCOMPARE(temporaryMode, 0600);
        QCOMPARE(modeOf(file), 0600);
        QCOMPARE(entries(out), QStringList{QStringLiteral("b.bk")});

        // An earlier version's folder and files, open to others.
        closeAll();
        const QString earlier = env.path(QStringLiteral("earlier"));
        QVERIFY(QDir().mkpath(earlier));
        QCOMPARE(::chmod(QFile::encodeName(earlier).constData(), 0755), 0);
        QVERIFY(QFile::copy(companiesDatabasePath(), paths::join(earlier, kCompaniesDbName)));
        QCOMPARE(::chmod(QFile::encodeName(paths::join(earlier, kCompaniesDbName)).constData(), 0644), 0);
        QCOMPARE(modeOf(paths::join(earlier, kCompaniesDbName)), 0644);
        paths::setUserDataFolder(earlier);
        QVERIFY(OpenCompaniesDatabase());
        QCOMPARE(modeOf(earlier), 0700);
        QCOMPARE(modeOf(companiesDatabasePath()), 0600);
        QCOMPARE(companies::find(1)->name, QStringLiteral("Shree Finance"));
    }
};

QTEST_GUILESS_MAIN(tst_CompanyFiles)
#include "tst_companyfiles.moc"
