/*
 * Tests the making of a company from start to finish: a database unpacked from a template or
 * handed in ready made, its "Data N" folder, its row in the company list and the shared values
 * that point at it. Tests that call the creation functions directly open the company list in a
 * temporary environment, run one creation, then compare the result with the disk, the list and the
 * open connections. The window tests drive the Create Company window by clicks and keys and read
 * the recorded message boxes. After a refusal or failure they look for leftovers, because a
 * half-made company would take up a folder or a list row. The template expander, the hook and the
 * counters are shared by the whole process, so a test that changes them has to put them back or
 * reset them before use.
 */
#include "common/TestSupport.h"
#include "CompanyFixtures.h"

#include "ui/WindowRegistry.h"
#include "data/Companies.h"
#include "data/CompanyAccess.h"
#include "data/CompanyCreation.h"
#include "data/CompanyDeletion.h"
#include "data/DataFolder.h"
#include "data/Huffman.h"
#include "data/SignInThrottle.h"
#include "data/windows/frmCreateCompany.h"
#include "platform/Database.h"
#include "platform/ProgramError.h"
#include "yearend/YearChange.h"

#include <QFile>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>
#include <optional>

using companycreation::NewCompany;
using companycreation::Status;
using fixtures::count;

// Lets Status travel inside a QVariant, which is how the data tables hand their columns to QFETCH.
Q_DECLARE_METATYPE(companycreation::Status)

namespace {
// A complete entry that create accepts as it stands. The refusal rows start from it and spoil one
// field at a time, so the status that comes back can have only one cause.
NewCompany sample()
{
    NewCompany n;
    n.companyName = QStringLiteral("Shree Finance");
    n.dealsIn = QStringLiteral("Vehicles");
    n.address = QStringLiteral("12 Station Road");
    n.city = QStringLiteral("Nashik");
    n.phone = QStringLiteral("0253-555");
    n.email = QStringLiteral("office@example.com");
    n.website = QStringLiteral("example.com");
    n.tinNo = QStringLiteral("TIN1");
    n.cstNo = QStringLiteral("CST1");
    n.itPan = QStringLiteral("PAN1");
    // The dates are one financial year, 1 April to 31 March, and agree with the session name.
    // Later checks compare them as the stored texts 2014-04-01 and 2015-03-31.
    n.startDate = QDate(2014, 4, 1);
    n.endDate = QDate(2015, 3, 31);
    n.sessionName = QStringLiteral("2014-15");
    return n;
}

// Uses the schema instead of the packed template unless a test asks for the coder.
struct SchemaTemplate {
    // The expander is one setting for the whole process, so an object of this type must stay alive
    // for as long as the test creates companies.
    SchemaTemplate() { companycreation::setTemplateExpander(fixtures::schemaExpander); }
    // An empty expander brings back the packed template, which the tests without this object rely
    // on. Being a destructor, it also runs when a failed QVERIFY leaves the test early.
    ~SchemaTemplate() { companycreation::setTemplateExpander({}); }
};

// The owner, group and others bits (Qt's user bits repeat the owner's).
constexpr QFile::Permissions kEveryone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// A database file with the given statements, its bytes read back.
QByteArray databaseBytes(const QString& path, const QStringList& statements)
{
    // A connection name used just inside this helper. The foreign case passes a path where no file
    // exists yet, the lacking case an existing company database.
    const QString c = QStringLiteral("maker");
    db::open(c, path, true);
    for (const QString& sql : statements)
        db::exec(c, sql);
    // The close must come before the read: with a write-ahead log, SQLite may hold the latest
    // changes outside the main file until the last connection goes, and the bytes would then lack
    // the statements just run.
    db::close(c);
    return testing::readFile(path);
}

// Hidden entries are listed as well, so a temporary file with a leading dot counts as a leftover.
// A folder that does not exist gives an empty list too, so an empty result does not prove that the
// folder is there.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Stands in for the users window of the new company.
class FakeUsers : public ChildWindow {
public:
    // Static because the registry builds the window through a factory and the tests hold no
    // pointer to it. Both values outlive the window and carry over from test to test, so a test
    // that counts openings first sets opened to 0.
    static inline OpenRequest last;
    static inline int opened = 0;
    void openWith(const OpenRequest& r) override
    {
        ChildWindow::openWith(r);
        last = r;
        ++opened;
    }
};
} // namespace

// Each slot is a test, and a slot with the same name plus _data fills its table of rows. Qt Test
// calls the test once for each row, and the locals of the test are built anew each time, so every
// row starts with its own temporary environment.
class tst_Creation : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test, so the registration serves the window tests
    // that end by opening frmUser.
    void initTestCase()
    {
        // Opened by name once the company exists, before anybody signed in.
        WindowRegistry::add(QStringLiteral("frmUser"), [] { return new FakeUsers(); }, WindowTraits{false, true});
    }

    // The one successful creation that goes through the real packed template: no SchemaTemplate is
    // set here, so the coder does the unpacking.
    void createsTheCompanyFromThePackedTemplate()
    {
        // Declared first and therefore destroyed last, after the other locals that may still use
        // its folders.
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        // The template is a product of the build, so its absence is reported as a build problem
        // before the creation can fail with a less clear error.
        if (!QFileInfo::exists(templatePath()))
            QFAIL("The build did not make the packed template.");
        QVERIFY(OpenCompaniesDatabase());
        const QString books = datafolder::defaultDataFolder();
        // Makes sure the default data folder lies inside the temporary environment, so that the
        // test writes nothing among real companies. The canonical path is needed where the
        // temporary folder is reached through a symbolic link.
        QVERIFY(books.startsWith(QFileInfo(env.dataFolder()).canonicalFilePath()));

        const companycreation::Result r = companycreation::create(sample());
        // The error text and the last box are put in the failure message, because a bare status
        // would not say which step of the creation went wrong.
        QVERIFY2(r.status == Status::Created, qPrintable(r.errorText + boxes.lastText()));
        // The list was empty, so the first id is 1 and the folder name follows from it: "Data 1".
        QCOMPARE(r.companyId, 1);
        QCOMPARE(r.folder, paths::join(books, QStringLiteral("Data 1")));
        // Only the database is left in the folder: no expanded copy, no
        // temporary file (the log of the open company goes with its last
        // connection).
        QStringList left = entries(r.folder);
        // The company is still open at this point, so SQLite's log and shared-memory files may or
        // may not be there. Removing a name that is not in the list changes nothing, so both cases
        // pass.
        left.removeAll(kCompanyDbName + QStringLiteral("-wal"));
        left.removeAll(kCompanyDbName + QStringLiteral("-shm"));
        QCOMPARE(left, QStringList{kCompanyDbName});
        // Only its owner may read the folder and the database.
        QCOMPARE(QFileInfo(r.folder).permissions() & kEveryone,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // In octal, the file has 0600 and the folder 0700. The folder needs the execute bit to be
        // entered; the database file has no use for it.
        QCOMPARE(QFileInfo(paths::join(r.folder, kCompanyDbName)).permissions() & kEveryone,
            QFile::ReadOwner | QFile::WriteOwner);

        // The list row.
        const auto row = companies::find(1);
        // Checked before the row is dereferenced below: an id that is not in the list gives an
        // empty result.
        QVERIFY(row);
        QCOMPARE(row->name, QStringLiteral("Shree Finance"));
        QCOMPARE(row->path, r.folder);
        QCOMPARE(row->startDate, QDate(2014, 4, 1));
        QCOMPARE(row->endDate, QDate(2015, 3, 31));
        QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT Website FROM Company")).toString(),
            QStringLiteral("example.com"));

        // The shared values and the open database are the new company's.
        QCOMPARE(shared::CompanyFolder, r.folder);
        // A new company starts with one session, numbered 1. Creation itself switches the shared
        // values, so the program works in the new company without a separate opening step.
        QCOMPARE(shared::CurrentSessionID, 1);
        QCOMPARE(shared::CurrentSessionName, QStringLiteral("2014-15"));
        // Both sides are made canonical, because the same file may be named through different but
        // equal paths.
        QCOMPARE(QFileInfo(db::filePath(db::CompanyDatabase)).canonicalFilePath(),
            QFileInfo(paths::join(r.folder, kCompanyDbName)).canonicalFilePath());

        // Its first rows, beside the template's pre-defined rows.
        const QString c = db::CompanyDatabase;
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM Company")), 1);
        // In SQL, joining with a NULL gives NULL, so one unset column would turn the whole text
        // empty and fail the comparison. One query thus checks four columns.
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT CompanyName || '|' || City || '|' || SessionID || '|' || "
                                              "SessionName FROM Company"))
                     .toString(),
            QStringLiteral("Shree Finance|Nashik|1|2014-15"));
        // The dates are stored as ISO text, year first, so they can be joined and compared as
        // plain strings.
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT StartDate || '|' || EndDate FROM FinancialYear")).toString(),
            QStringLiteral("2014-04-01|2015-03-31"));
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT SessionID || '|' || SessionName || '|' || StartDate || '|' || "
                                              "EndDate || '|' || Active FROM Session"))
                     .toString(),
            QStringLiteral("1|2014-15|2014-04-01|2015-03-31|Y"));
        // A group with this id comes from the template and not from the entry, so finding it shows
        // that the pre-defined rows survived the unpacking.
        QVERIFY(count(c, QStringLiteral("SELECT count(*) FROM AccountsGroup WHERE AccountsGroupID = 17")) == 1);
        // There are no users yet when no masters are copied. This is why the window goes on to the
        // users window after a creation.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM Users")), 0);

        // The next company gets the next id and its own folder.
        NewCompany second = sample();
        second.companyName = QStringLiteral("Second");
        // Runs while the first company is still open, so creation must also be able to switch away
        // from a current company.
        const companycreation::Result r2 = companycreation::create(second);
        QCOMPARE(r2.status, Status::Created);
        QCOMPARE(r2.companyId, 2);
        QCOMPARE(r2.folder, paths::join(books, QStringLiteral("Data 2")));
        QVERIFY(boxes.shown().isEmpty());
    }

    void refusalsMakeNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<Status>("status");
        // Each row breaks a single rule and leaves the other fields valid, so the expected status
        // does not depend on the order in which create makes its checks.
        QTest::newRow("no name") << "" << "S1" << false << Status::NameEmpty;
        QTest::newRow("no session") << "New Co" << "" << false << Status::SessionEmpty;
        QTest::newRow("name in the list, other case") << "alpha traders" << "S1" << false << Status::NameExists;
        // Names compare as master names do: blanks folded, case ignored.
        QTest::newRow("name in the list, two blanks inside") << "Alpha  Traders" << "S1" << false << Status::NameExists;
        QTest::newRow("name in the list, a blank at the end") << "Alpha Traders " << "S1" << false << Status::NameExists;
        QTest::newRow("name in the list, a no-break space") << QStringLiteral("alpha\u00A0Traders") << "S1" << false
                                                            << Status::NameExists;
        // The sample has no source folder, so asking for the masters is enough to reach this
        // refusal.
        QTest::newRow("copy without a source") << "New Co" << "S1" << true << Status::SourceNotSelected;
    }
    void refusalsMakeNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, session);
        QFETCH(bool, copy);
        QFETCH(Status, status);
        testing::TempEnvironment env;
        SchemaTemplate tpl;
        QVERIFY(OpenCompaniesDatabase());
        // The path does not exist and need not: the name is compared with the list alone. The row
        // also takes id 1, so a company made by mistake would get id 2 and the folder "Data 2",
        // which is looked for at the end.
        db::exec(db::CompaniesDatabase,
            QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (1, 'Alpha Traders', '/x')"));
        NewCompany n = sample();
        n.companyName = name;
        n.sessionName = session;
        n.copyMasters = copy;
        QCOMPARE(companycreation::create(n).status, status);
        // The count stays at the one row inserted above; a creation that wrote its list row before
        // checking would show 2.
        QCOMPARE(count(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Company")), 1);
        QVERIFY(!QFileInfo::exists(paths::join(datafolder::defaultDataFolder(), QStringLiteral("Data 2"))));
    }

    // A "Data N" folder already there is never reused: the id moves on past
    // it, and every later creation goes on working.
    void anExistingFolderIsNotReused_data()
    {
        QTest::addColumn<QList<qint64>>("listed");   // ids in the company list
        QTest::addColumn<QStringList>("folders");    // folders already there
        QTest::addColumn<qint64>("id");
        // The list is empty, so id 1 would be next; "Data 1" is already there, so the id moves on
        // to 2.
        QTest::newRow("left-over for the next id") << QList<qint64>{} << QStringList{"Data 1"} << qint64(2);
        // The largest listed id is 1, so the search begins at 2. "Data 2" and "Data 3" are taken,
        // and 4 is the first free number.
        QTest::newRow("a run of left-overs") << QList<qint64>{1} << QStringList{"Data 2", "Data 3"} << qint64(4);
        // The search stops at the first gap: 2 is taken and 3 is free, so "Data 4" is not looked
        // at for this company.
        QTest::newRow("the first free id, not past the last folder") << QList<qint64>{1} << QStringList{"Data 2", "Data 4"} << qint64(3);
        // The search starts after the largest listed id, 5, and so gives 6. The folder "Data 2"
        // lies below the starting point, and the unused ids 1 to 4 are not filled.
        QTest::newRow("below the largest id: not in the way") << QList<qint64>{5} << QStringList{"Data 2"} << qint64(6);
        // The prefix "link:" tells the test to make a symbolic link in place of a folder.
        QTest::newRow("a link of that name") << QList<qint64>{} << QStringList{"link:Data 1"} << qint64(2);
    }
    void anExistingFolderIsNotReused()
    {
        QFETCH(QList<qint64>, listed);
        QFETCH(QStringList, folders);
        QFETCH(qint64, id);
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        SchemaTemplate tpl;
        QVERIFY(OpenCompaniesDatabase());
        const QString books = datafolder::defaultDataFolder();
        for (qint64 listedId : listed)
            db::exec(db::CompaniesDatabase, QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (?, ?, ?)"),
                {listedId, QStringLiteral("Listed %1").arg(listedId), QStringLiteral("/elsewhere/%1").arg(listedId)});
        // Links and folders are made inside the books folder, so it has to exist before the loop;
        // a link does not create its parent.
        QVERIFY(QDir().mkpath(books));
        QStringList stale;
        for (QString f : folders) {
            const bool link = f.startsWith(QLatin1String("link:"));
            f.remove(QStringLiteral("link:"));
            const QString path = paths::join(books, f);
            stale << path;
            if (link) {
                // The link points to nothing. QFileInfo::exists follows links and answers false
                // for such a one, so the creation must notice the link itself to see that the name
                // is taken.
                QVERIFY(QFile::link(env.path(QStringLiteral("nowhere")), path));
                continue;
            }
            QVERIFY(QDir().mkpath(path));
            // A marker file: the later comparison with exactly this one name notices both a
            // deletion and anything written into the old folder.
            QFile keep(paths::join(path, QStringLiteral("keep.txt")));
            QVERIFY(keep.open(QIODevice::WriteOnly));
        }

        // The proposal is asked for before the creation and must give the same id, because the
        // window shows the proposed number to the user before saving.
        QCOMPARE(companycreation::proposedCompanyId(books), id);
        const companycreation::Result r = companycreation::create(sample());
        QVERIFY2(r.created(), qPrintable(companycreation::failureText(r)));
        QCOMPARE(r.companyId, id);
        QCOMPARE(r.folder, paths::join(books, QStringLiteral("Data %1").arg(id)));
        QVERIFY(companies::find(id));
        QCOMPARE(companies::find(id)->path, r.folder);
        // Closed, the company keeps no write-ahead log beside its file.
        db::close(db::CompanyDatabase);
        // The copy step uses this second connection. Both are closed, since SQLite removes the log
        // files when the last connection to a database goes.
        db::close(db::TargetCompanyDatabase);
        QCOMPARE(entries(r.folder), QStringList{kCompanyDbName});
        // The folders that were there are untouched.
        for (const QString& path : stale)
            QVERIFY(QFileInfo(path).isSymLink() || entries(path) == QStringList{QStringLiteral("keep.txt")});
        QVERIFY(boxes.shown().isEmpty());

        // And the next creation after it goes on.
        NewCompany next = sample();
        next.companyName = QStringLiteral("Next");
        const companycreation::Result r2 = companycreation::create(next);
        QCOMPARE(r2.status, Status::Created);
        // In the row with "Data 2" and "Data 4", the first creation took 3. The next must be above
        // 3 and may not use "Data 4", so it has to step over that folder as well.
        QVERIFY(r2.companyId > id);
        QVERIFY(!stale.contains(r2.folder));
    }

    // Two copies of the program share one user's company list. Copy A's
    // Delete Company or Map Company Path window shows a company; copy B (a
    // connection of its own on the list) deletes it and creates another,
    // maps it elsewhere or renames it meanwhile. The new company takes an id
    // never given before, and A's deletion or mapping is refused: the list
    // stays as B left it. With nothing done meanwhile, both go through.
    void aStaleCompanyWindowActsOnNoOtherCompany_data()
    {
        QTest::addColumn<QString>("action");    // A's window: "delete" or "map"
        QTest::addColumn<QString>("meanwhile"); // what copy B did
        QTest::addColumn<bool>("refused");
        // Three situations for each of the two windows, and one more row below for the name, make
        // seven rows.
        for (const char* action : {"delete", "map"}) {
            QTest::addRow("%s, nothing meanwhile", action) << action << "nothing" << false;
            QTest::addRow("%s, deleted and another company created", action) << action << "recreated" << true;
            QTest::addRow("%s, mapped elsewhere", action) << action << "mapped" << true;
        }
        // The Map window shows the name too; the Delete window only the folder.
        QTest::newRow("map, renamed") << "map" << "renamed" << true;
    }
    void aStaleCompanyWindowActsOnNoOtherCompany()
    {
        QFETCH(QString, action);
        QFETCH(QString, meanwhile);
        QFETCH(bool, refused);
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        SchemaTemplate t;
        QVERIFY(OpenCompaniesDatabase());
        const QString books = datafolder::defaultDataFolder();
        // The first company gets id 1 and acts as a bystander; the second, with id 2, is the one
        // shown in the window. With two rows, the test also sees whether a refused action touches
        // the wrong one.
        QVERIFY(companycreation::create(sample()).created());
        NewCompany star = sample();
        star.companyName = QStringLiteral("Star Finance");
        const companycreation::Result shown = companycreation::create(star);
        QVERIFY(shown.created());
        // Creation leaves the new company open. Its connections are closed before the folder is
        // removed or moved, since an open file cannot be deleted on some platforms.
        db::close(db::CompanyDatabase);
        db::close(db::TargetCompanyDatabase);
        const qint64 id = shown.companyId;
        // Takes the place of what the window read when it showed the company. It is handed back
        // with the action and compared with the row as it is by then.
        const records::Loaded loaded = action == QLatin1String("map")
            ? companies::loadedCompany(id, shown.folder, star.companyName)
            : companies::loadedCompany(id, shown.folder);

        // A second connection to the same list file plays the other copy of the program. Its
        // changes do not pass through the connection of copy A, so A can learn of them only by
        // reading the row again.
        const QString b = QStringLiteral("CopyB");
        db::open(b, companiesDatabasePath());
        if (meanwhile == QLatin1String("recreated")) {
            db::exec(b, QStringLiteral("DELETE FROM Company WHERE CompanyID = ?"), {id});
            // The folder goes too, as in a real deletion. If it stayed, the rule about existing
            // folders would already move the next id on, and the test would prove nothing about
            // remembered ids.
            QVERIFY(QDir(shown.folder).removeRecursively());
        } else if (meanwhile == QLatin1String("mapped")) {
            db::exec(b, QStringLiteral("UPDATE Company SET Path = ? WHERE CompanyID = ?"),
                {env.path(QStringLiteral("Elsewhere")), id});
        } else if (meanwhile == QLatin1String("renamed")) {
            db::exec(b, QStringLiteral("UPDATE Company SET CompanyName = 'Star Finance Ltd' WHERE CompanyID = ?"), {id});
        }
        db::close(b);
        if (meanwhile == QLatin1String("recreated")) {
            // Copy B creates another company: an id the list never gave.
            NewCompany moon = sample();
            moon.companyName = QStringLiteral("Moon Finance");
            const companycreation::Result made = companycreation::create(moon);
            QVERIFY(made.created());
            db::close(db::CompanyDatabase);
            db::close(db::TargetCompanyDatabase);
            // With company 2 deleted and its folder gone, the largest listed id is 1, so largest
            // plus one would give 2 again. The test expects 3: an id once given must be remembered
            // beyond the life of its row, or the window of copy A would act on Moon Finance.
            QCOMPARE(made.companyId, id + 1);
            QCOMPARE(made.folder, paths::join(books, QStringLiteral("Data %1").arg(id + 1)));
        }
        // Taken after the changes of copy B, so the comparison at the end asks whether the refusal
        // left B's state alone, not whether the list is as it was at the start.
        const QList<companies::CompanyRow> before = companies::listById();

        QString said;
        // Only the refusal is caught. Any other exception leaves the test and counts as a failure.
        try {
            // The roads of the Delete window: a database missing from the
            // folder shown, or a user's grant for the one there.
            if (action == QLatin1String("delete") && deletion::databaseMissing(shown.folder))
                deletion::removeMissingCompany(id, loaded);
            else if (action == QLatin1String("delete"))
                QVERIFY(!deletion::deleteCompany(id, testing::grantFor(shown.folder), loaded).refused);
            else
                datafolder::mapCompanyPath(id, env.path(QStringLiteral("Moved")), loaded);
        } catch (const records::ChangedByAnotherUser& e) {
            said = e.description();
        }
        if (!refused) {
            QCOMPARE(said, QString());
            // Of the two companies, a deletion leaves one; a mapping changes the path of a row and
            // keeps both.
            QCOMPARE(companies::listById().size(), action == QLatin1String("delete") ? 1 : 2);
            return;
        }
        QCOMPARE(said, QStringLiteral("This company has been changed or deleted by another user"));
        const QList<companies::CompanyRow> after = companies::listById();
        // The sizes are compared first, and a difference ends the test here, so the index in the
        // loop cannot run past the shorter list.
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i) {
            QCOMPARE(after.at(i).id, before.at(i).id);
            QCOMPARE(after.at(i).name, before.at(i).name);
            QCOMPARE(after.at(i).path, before.at(i).path);
        }
        // The refused deletion must not have removed any files either. "Elsewhere" is excused
        // because the test wrote that path into the list without ever making the folder.
        for (const companies::CompanyRow& row : after)
            QVERIFY2(row.path == env.path(QStringLiteral("Elsewhere")) || QFileInfo::exists(paths::join(row.path, kCompanyDbName)),
                qPrintable(row.path));
    }

    // A failure half-way leaves no folder, no list row and no open handle.
    void aFailureHalfWayLeavesNothing_data()
    {
        // The first two rows fail while the database is being made, the last two while the masters
        // are copied, so the cleaning up is tried at different stages.
        QTest::addColumn<QString>("failure");
        QTest::newRow("template missing") << "template";
        QTest::newRow("template not a database") << "garbage";
        QTest::newRow("copy of masters fails") << "copy";
        QTest::newRow("source company gone") << "source";
    }
    void aFailureHalfWayLeavesNothing()
    {
        QFETCH(QString, failure);
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        SchemaTemplate tpl;
        QVERIFY(OpenCompaniesDatabase());
        const QString books = datafolder::defaultDataFolder();
        // An existing company whose masters may be copied.
        const QString source = paths::join(books, QStringLiteral("Data 1"));
        fixtures::makeCompanyDb(source);
        db::exec(db::CompaniesDatabase,
            QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (1, 'Source', ?)"), {source});
        // A value no creation would set. Finding it again at the end shows that the shared folder
        // was put back, not merely cleared.
        shared::CompanyFolder = QStringLiteral("/before");

        NewCompany n = sample();
        if (failure == QLatin1String("template")) {
            // Replaces the schema expander set by SchemaTemplate. The exception must not leave
            // create: it is expected back as a status with a text.
            companycreation::setTemplateExpander([](const QString&, const QString&) {
                throw ProgramError(QStringLiteral("clsHuffman.DecodeFile"), QStringLiteral("Source file does not exist"));
            });
        } else if (failure == QLatin1String("garbage")) {
            // This expander succeeds but delivers 4096 bytes that are no SQLite database, so the
            // failure comes from using the file and not from unpacking it.
            companycreation::setTemplateExpander([](const QString&, const QString& dest) {
                QFile f(dest);
                f.open(QIODevice::WriteOnly);
                f.write(QByteArray(4096, 'z'));
            });
        } else if (failure == QLatin1String("copy")) {
            n.copyMasters = true;
            n.sourceFolder = source;
            // The grant has to match the source folder. Without it, create would stop with
            // SourceAccessDenied before it reached the copy.
            n.sourceAccess = testing::grantFor(source);
            const QString c = QStringLiteral("src");
            db::open(c, paths::join(source, kCompanyDbName));
            // The copy needs this table, so it fails after the new company's database has already
            // been made.
            db::exec(c, QStringLiteral("DROP TABLE TDSRates"));
            db::close(c);
        } else {
            // Its database cannot be opened any more once its user was
            // checked (a folder now stands in its place).
            n.copyMasters = true;
            n.sourceFolder = env.path(QStringLiteral("Gone"));
            fixtures::makeCompanyDb(n.sourceFolder);
            // The grant must be taken while the database can still be read. The two lines below
            // then break the source, so the access check passes and the later open fails.
            n.sourceAccess = testing::grantFor(n.sourceFolder);
            QVERIFY(QFile::remove(paths::join(n.sourceFolder, kCompanyDbName)));
            // A folder under the database's name still exists as a path, so a plain test for
            // existence would not stop the copy; opening it does.
            QVERIFY(QDir().mkpath(paths::join(n.sourceFolder, kCompanyDbName)));
        }

        const companycreation::Result r = companycreation::create(n);
        QVERIFY(r.status == Status::Failed || r.status == Status::CopyFailed);
        // The two statuses are kept apart by the stage that failed: CopyFailed for the two rows
        // that copy masters, Failed for the two template rows.
        QCOMPARE(r.status == Status::CopyFailed, n.copyMasters);
        // The open's error keeps the standard last sentence.
        if (failure == QLatin1String("source"))
            QCOMPARE(r.errorTail, msg::Tail::Standard);
        QVERIFY(r.cleanedUp);
        // Company 1 is the source, so the new one had id 2. The result keeps the id and the folder
        // after a failure, since the failure text has to name the folder.
        QCOMPARE(r.companyId, 2);
        // Nothing of the new company stays behind.
        QVERIFY(!QFileInfo::exists(paths::join(books, QStringLiteral("Data 2"))));
        QCOMPARE(count(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Company")), 1);
        // An open handle would keep the deleted database in use and could hinder the next
        // creation, so both connections have to be closed.
        QVERIFY(!db::isOpen(db::TargetCompanyDatabase));
        QVERIFY(!db::isOpen(db::CompanyDatabase));
        QCOMPARE(shared::CompanyFolder, QStringLiteral("/before"));
        // The source company is untouched.
        QVERIFY(QFileInfo::exists(paths::join(source, kCompanyDbName)));
        const QString text = companycreation::failureText(r);
        QVERIFY(text.contains(QStringLiteral("has not been created")));
        QVERIFY(text.contains(r.folder));
        QVERIFY(!text.contains(QStringLiteral("successfully")));
        // A later save succeeds with the same id.
        companycreation::setTemplateExpander(fixtures::schemaExpander);
        // The template and garbage rows replaced the expander, so it was set again just above. The
        // second creation shows that the first left nothing behind that blocks a later one.
        NewCompany plain = sample();
        QCOMPARE(companycreation::create(plain).status, Status::Created);
    }

    // A database made elsewhere is registered as a created company: moved
    // into a new "Data N" folder with its list row, or refused with nothing
    // made and no list row.
    void registersAFinishedDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Status>("status");
        // In this row the file has its own Company row and one user. The other rows each spoil one
        // condition: the name in the list, the file itself, or the user.
        QTest::newRow("company database") << "company" << Status::Created;
        QTest::newRow("name in the list, other case") << "listed" << Status::NameExists;
        QTest::newRow("not a company database") << "garbage" << Status::Failed;
        QTest::newRow("a company database without users") << "nousers" << Status::Failed;
    }
    void registersAFinishedDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(Status, status);
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        QVERIFY(OpenCompaniesDatabase());
        const QString books = datafolder::defaultDataFolder();
        db::exec(db::CompaniesDatabase,
            QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (1, 'Alpha Traders', '/x')"));
        // The file starts outside the data folder, so a successful registration has to move it
        // into a new "Data N" folder.
        const QString made = env.path(QStringLiteral("made"));
        QString file = paths::join(made, kCompanyDbName);
        if (kind == QLatin1String("garbage")) {
            QVERIFY(QDir().mkpath(made));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file object ends with this block and is closed there, so its bytes are on disk
            // before the registration reads them.
            f.write(QByteArray(4096, 'z'));
        } else {
            fixtures::makeCompanyDb(made);
            const QString c = QStringLiteral("maker");
            db::open(c, file);
            db::exec(c, QStringLiteral("INSERT INTO Company (CompanyName) VALUES ('Made Elsewhere')"));
            // A company enters the list only with a user.
            if (kind != QLatin1String("nousers"))
                db::exec(c, QStringLiteral("INSERT INTO Users (UserID, UserName, Password) VALUES (1, 'Maker', 'x')"));
            // Closed so that the file is complete and free to be moved.
            db::close(c);
        }
        NewCompany n = sample();
        if (kind == QLatin1String("listed"))
            n.companyName = QStringLiteral("ALPHA traders");
        shared::CompanyFolder = QStringLiteral("/before");

        // No template is set up in this test: the database already exists, so nothing has to be
        // unpacked.
        const companycreation::Result r = companycreation::registerDatabase(n, file);
        QCOMPARE(r.status, status);
        // Holds for the successful row too. Unlike create, a registration neither opens the
        // company nor makes it the current one.
        QCOMPARE(shared::CompanyFolder, QStringLiteral("/before"));
        QVERIFY(!db::isOpen(db::CompanyDatabase));
        QVERIFY(!db::isOpen(db::TargetCompanyDatabase));
        const QString folder = paths::join(books, QStringLiteral("Data 2"));
        // The two kinds of refusal treat the file differently. A name already in the list leaves
        // it in place; after Failed the test expects it to be gone from there as well as from the
        // new folder, so a caller cannot try again with the same file.
        if (status != Status::Created) {
            QCOMPARE(count(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Company")), 1);
            QVERIFY(!QFileInfo::exists(folder));
            // A refusal leaves the file where it was.
            QCOMPARE(QFileInfo::exists(file), status == Status::NameExists);
            return;
        }
        QCOMPARE(r.companyId, 2);
        QCOMPARE(r.folder, folder);
        // The list takes the name from the entry, "Shree Finance", while the Company row inside
        // the database keeps "Made Elsewhere". Registration does not rewrite the database to
        // match.
        QCOMPARE(companies::find(2)->name, n.companyName);
        QCOMPARE(companies::find(2)->path, folder);
        QCOMPARE(companies::find(2)->startDate, n.startDate);
        QCOMPARE(entries(folder), QStringList{kCompanyDbName});
        // The file is moved and not copied, so a single database remains.
        QVERIFY(!QFileInfo::exists(file));
        const QString c = QStringLiteral("check");
        db::open(c, paths::join(folder, kCompanyDbName));
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT CompanyName FROM Company")).toString(), QStringLiteral("Made Elsewhere"));
        db::close(c);
        QVERIFY(boxes.shown().isEmpty());
    }

    // The packed template is unpacked through the coder; what it gives must
    // pass SQLite's check and hold the company tables before it becomes the
    // company's database. Otherwise the corrupt-file error stops the creation
    // and nothing is left: no folder, no list row, no open handle.
    void aCorruptPackedTemplateIsRefused_data()
    {
        // The kinds fail at different depths: bytes that are no database, a sound database with
        // the wrong tables, one with a table too few, one with a bad page, and a bad length in the
        // packed data.
        QTest::addColumn<QString>("kind");
        QTest::newRow("packed text") << "text";
        QTest::newRow("stored text") << "stored";
        QTest::newRow("database without the company tables") << "foreign";
        QTest::newRow("company database lacking one table") << "lacking";
        QTest::newRow("company database with a damaged page") << "damaged";
        QTest::newRow("declared length 0 with data after it") << "zero";
    }
    void aCorruptPackedTemplateIsRefused()
    {
        QFETCH(QString, kind);
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        clsHuffman coder;
        QByteArray packed;
        if (kind == QLatin1String("text")) {
            // Text that packs and unpacks without error. The coder alone cannot reject it, so the
            // refusal has to come from checking what was unpacked.
            QByteArray text;
            for (int i = 0; i < 3000; ++i)
                text += "Installment " + QByteArray::number(i) + " due\n";
            packed = coder.EncodeByte(text);
            // Makes sure the coder chose the packed form for this text. The next row writes the
            // stored form by hand, so the two rows cover both.
            QVERIFY(packed.startsWith("HE3\r"));
        } else if (kind == QLatin1String("stored")) {
            packed = QByteArray("HE0\r") + QByteArray(8192, 'z');
        } else if (kind == QLatin1String("foreign")) {
            // A healthy SQLite file that passes the integrity check, so only the look for the
            // company tables can refuse it.
            packed = coder.EncodeByte(databaseBytes(env.path(QStringLiteral("foreign.db")),
                {QStringLiteral("CREATE TABLE Notes (Line TEXT)"), QStringLiteral("INSERT INTO Notes VALUES ('x')")}));
        } else if (kind == QLatin1String("lacking")) {
            const QString file = fixtures::makeCompanyDb(env.path(QStringLiteral("lacking")));
            // One dropped table is enough for a refusal; the rest of the schema is complete.
            packed = coder.EncodeByte(databaseBytes(file, {QStringLiteral("DROP TABLE Voucher")}));
        } else if (kind == QLatin1String("damaged")) {
            // A page of the accounts groups, overwritten after the first page:
            // the file still opens, only the check finds the damage.
            const QString file = fixtures::makeCompanyDb(env.path(QStringLiteral("damaged")));
            const QString c = QStringLiteral("maker");
            db::open(c, file);
            // The root page is where the table's tree begins. SQLite numbers its pages from 1, so
            // page n starts at byte (n - 1) times the page size.
            const qint64 root = db::scalar(c, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'AccountsGroup'")).toLongLong();
            const qint64 pageSize = db::scalar(c, QStringLiteral("PRAGMA page_size")).toLongLong();
            db::close(c);
            // Page 1 holds the file header and the schema. Overwriting it would stop the file from
            // opening, and the row would no longer test the deeper check.
            QVERIFY(root > 1);
            QByteArray bytes = testing::readFile(file);
            // With root page 5 and pages of 4096 bytes, this overwrites bytes 16384 to 20479 and
            // nothing else. The first byte becomes 0xA5, which is no valid type for a page of a
            // table, so the damage does not depend on the rows stored there.
            for (qint64 i = (root - 1) * pageSize; i < root * pageSize; ++i)
                bytes[i] = char(0xA5 ^ (i & 0x3F));
            packed = coder.EncodeByte(bytes);
        } else {
            // Written out as hex because the coder would not produce such data itself; fromHex
            // skips the blanks between the pairs.
            packed = QByteArray::fromHex("48 45 33 0D 60 00 00 00 00 03 00 61 02 62 02 63 01 0D 0D");
        }
        QVERIFY(QDir().mkpath(env.path(QStringLiteral("program/DB"))));
        {
            // The block closes the file before the creation reads it.
            QFile f(env.path(QStringLiteral("program/DB/Quillary12_Backup.bk")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(packed);
        }
        paths::setProgramFolder(env.path(QStringLiteral("program")));
        // Guards the test itself: if the program folder had not been switched, the creation would
        // use the built template and succeed.
        QCOMPARE(templatePath(), env.path(QStringLiteral("program/DB/Quillary12_Backup.bk")));
        QVERIFY(OpenCompaniesDatabase());
        const QString books = datafolder::defaultDataFolder();
        shared::CompanyFolder = QStringLiteral("/before");

        const companycreation::Result r = companycreation::create(sample());
        QCOMPARE(r.status, Status::Failed);
        // Only the beginning is compared, since the detail in the brackets differs from kind to
        // kind.
        QVERIFY2(r.errorText.startsWith(QStringLiteral("The packed data is corrupt (")), qPrintable(r.errorText));
        QVERIFY(r.cleanedUp);
        QVERIFY(!QFileInfo::exists(paths::join(books, QStringLiteral("Data 1"))));
        // Looks at the whole data folder and not just at "Data 1", so a temporary file left beside
        // the company folder is found as well.
        QCOMPARE(entries(books), QStringList());
        QCOMPARE(count(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Company")), 0);
        QVERIFY(!db::isOpen(db::CompanyDatabase));
        // Asks Qt whether the name is still registered, which is stricter than asking whether it
        // is open: a closed connection that was not removed would also fail here.
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("UnpackedCheck")));
        QCOMPARE(shared::CompanyFolder, QStringLiteral("/before"));

        // The window shows the error, then what was removed.
        QPointer<frmCreateCompany> w =
            qobject_cast<frmCreateCompany*>(WindowRegistry::open(QStringLiteral("frmCreateCompany")));
        // A QPointer turns null when its window is deleted, which is how the window tests prove at
        // the end that the window really went away.
        QVERIFY(w);
        // The same button has two duties. The first click starts an entry and the second, further
        // down, saves it.
        w->cmdAdd_Click();
        fixtures::control<QLineEdit>(w, "txtCompanyName")->setText(QStringLiteral("Shree Finance"));
        fixtures::control<QLineEdit>(w, "txtSessionName")->setText(QStringLiteral("2014-15"));
        boxes.clear();
        w->cmdAdd_Click();
        QCOMPARE(boxes.shown().size(), 2);
        QVERIFY2(boxes.shown().first().text.contains(QStringLiteral("The packed data is corrupt (")),
            qPrintable(boxes.shown().first().text));
        QVERIFY(boxes.shown().last().text.startsWith(QStringLiteral("The company has not been created.")));
        QCOMPARE(entries(books), QStringList());
        QCOMPARE(count(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Company")), 0);
        w->cmdClose_Click(); // cancels the entry (answered Yes)
        w->cmdClose_Click(); // closes
        // A window deleted with deleteLater goes only when such events are delivered, and the test
        // runs no event loop of its own that would do it. Without this call the pointer would
        // still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    void createsWithTheMastersOfAnotherCompany()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        SchemaTemplate tpl;
        QVERIFY(OpenCompaniesDatabase());
        const QString source = paths::join(datafolder::defaultDataFolder(), QStringLiteral("Data 1"));
        fixtures::makeCompanyDb(source);
        {
            const QString c = QStringLiteral("src");
            db::open(c, paths::join(source, kCompanyDbName));
            // The user and the account below are marks to look for in the new company: the user
            // must arrive as it is, the account without its opening balance.
            db::exec(c, QStringLiteral("INSERT INTO Users (UserID, UserName, Password) VALUES (1, 'owner', 'hash')"));
            db::exec(c, QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC, Tag) "
                                       "VALUES (100, 'Ramesh', 16, 800, 'D', 'Y')"));
            db::close(c);
        }
        db::exec(db::CompaniesDatabase,
            QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (1, 'Source', ?)"), {source});

        NewCompany n = sample();
        n.copyMasters = true;
        n.sourceFolder = source;
        // The masters are read only for a user of the source company.
        const QString other = paths::join(datafolder::defaultDataFolder(), QStringLiteral("Other"));
        fixtures::makeCompanyDb(other);
        // Two ways to lack the right: no grant at all, and a real grant that belongs to a
        // different company. The second shows that the grant is compared with the source folder
        // and not merely looked for.
        for (const std::optional<companyaccess::Grant>& wrong :
            {std::optional<companyaccess::Grant>(), std::optional(testing::grantFor(other))}) {
            n.sourceAccess = wrong;
            QCOMPARE(companycreation::create(n).status, Status::SourceAccessDenied);
            // The access is refused before anything is made, so the list still holds just the
            // source and no "Data 2" appears.
            QCOMPARE(count(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Company")), 1);
            QVERIFY(!QFileInfo::exists(paths::join(datafolder::defaultDataFolder(), QStringLiteral("Data 2"))));
        }
        n.sourceAccess = testing::grantFor(source);
        const companycreation::Result r = companycreation::create(n);
        QCOMPARE(r.status, Status::Created);
        // The company database is the new company's again, with the copied masters.
        QCOMPARE(shared::CompanyFolder, r.folder);
        // The copy works with two databases at once, so the test makes sure that the current
        // connection does not end up on the source, "Data 1".
        QVERIFY(db::filePath(db::CompanyDatabase).contains(QStringLiteral("Data 2")));
        QCOMPARE(count(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM Users WHERE UserName = 'owner'")), 1);
        // Account 100 had an opening balance of 800 in the source. The account is copied but its
        // balance starts from zero, because the amounts belong to the old company's books.
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT OpBal FROM Account WHERE AccountID = 100"))
                     .toDouble(),
            0.0);
        // Just the new company's own first session, even when masters were copied.
        QCOMPARE(count(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM Session")), 1);
        QVERIFY(boxes.shown().isEmpty());
    }

    void windowCreatesAndOpensTheUsersWindow()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        SchemaTemplate tpl;
        int hookCalls = 0;
        // The hook is stored outside the test and refers to a local counter, so it has to be
        // cleared again before the test ends.
        companycreation::setOnCompanyOpened([&] { ++hookCalls; });
        FakeUsers::opened = 0;

        QPointer<frmCreateCompany> w =
            qobject_cast<frmCreateCompany*>(WindowRegistry::open(QStringLiteral("frmCreateCompany")));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Create Company"));
        QCOMPARE(fixtures::control<QPushButton>(w, "cmdAdd")->text(), QStringLiteral("&Add"));
        // The entry boxes stay disabled until Add is clicked, so nothing can be typed before an
        // entry has begun.
        QVERIFY(!fixtures::control<QGroupBox>(w, "fraCreateCompany")->isEnabled());
        QVERIFY(!fixtures::control<QGroupBox>(w, "fra")->isVisible());

        QTest::mouseClick(fixtures::control<QPushButton>(w, "cmdAdd"), Qt::LeftButton);
        QCOMPARE(fixtures::control<QPushButton>(w, "cmdAdd")->text(), QStringLiteral("&Save"));
        QCOMPARE(fixtures::control<QPushButton>(w, "cmdClose")->text(), QStringLiteral("&Cancel"));
        QVERIFY(fixtures::control<QGroupBox>(w, "fraCreateCompany")->isEnabled());
        // The id and the folder are proposals, filled in when the entry starts. Nothing has been
        // made on disk or in the list at this point.
        QCOMPARE(fixtures::control<QLineEdit>(w, "txtCompanyID")->text(), QStringLiteral("1"));
        QCOMPARE(fixtures::control<QLineEdit>(w, "txtPath")->text(), datafolder::defaultDataFolder());

        // The name box takes no quote characters; Enter moves to the next box.
        QWidget* top = w->window();
        top->activateWindow();
        // Keyboard focus needs an active window. Without the wait, the focus checks below would
        // depend on how fast the window system is.
        QVERIFY(QTest::qWaitForWindowActive(top));
        fixtures::control<QLineEdit>(w, "txtCompanyName")->setFocus();
        // Typed key by key, since setText could bypass a filter on key presses. From "Om's [Hire]
        // #1" the apostrophe, both square brackets and the hash are dropped.
        QTest::keyClicks(fixtures::control<QLineEdit>(w, "txtCompanyName"), QStringLiteral("Om's [Hire] #1"));
        QCOMPARE(fixtures::control<QLineEdit>(w, "txtCompanyName")->text(), QStringLiteral("Oms Hire 1"));
        QTest::keyClick(fixtures::control<QLineEdit>(w, "txtCompanyName"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), fixtures::control<QLineEdit>(w, "txtDealsIn"));

        // Moving the year start moves the end's year.
        fixtures::control<QDateEdit>(w, "dtpStartDate")->setDate(QDate(2014, 4, 1));
        // The test sets only the start. The end has to follow by itself to the last day of the
        // year that begins on 1 April 2014.
        QCOMPARE(fixtures::control<QDateEdit>(w, "dtpEndDate")->date(), QDate(2015, 3, 31));

        // Save with no session: refused, the entry stays.
        w->cmdAdd_Click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Fill up Starting Session"));
        QCOMPARE(boxes.shown().last().title, QStringLiteral("Create Company"));
        // A button that still reads Save means the entry is still open, so the user can fill in
        // the session and try again.
        QCOMPARE(fixtures::control<QPushButton>(w, "cmdAdd")->text(), QStringLiteral("&Save"));

        // Cancel answered No keeps every box.
        fixtures::control<QLineEdit>(w, "txtSessionName")->setText(QStringLiteral("First"));
        boxes.answer(msg::Answer::No);
        w->cmdClose_Click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
        QCOMPARE(fixtures::control<QLineEdit>(w, "txtCompanyName")->text(), QStringLiteral("Oms Hire 1"));

        boxes.clear();
        w->cmdAdd_Click();
        QCOMPARE(boxes.lastText(),
            QStringLiteral("New Company has been successfully created.\r\rIn the next screen you will be prompted to "
                           "add user information"));
        QCOMPARE(boxes.shown().last().title, QStringLiteral("Company Created Successfully"));
        QCOMPARE(boxes.shown().last().icon, msg::Icon::Information);
        // The hook must run exactly once for a creation; two calls would mean that the company was
        // opened twice.
        QCOMPARE(hookCalls, 1);
        QCOMPARE(FakeUsers::opened, 1);
        // The new company has no users, so nobody could sign in yet. The request tells the users
        // window to open without a sign-in.
        QVERIFY(FakeUsers::last.beforeSignIn);
        QCOMPARE(FakeUsers::last.callerCode, 24);
        QVERIFY(companies::find(1));
        // After a successful creation the window closes itself, so the test only delivers the
        // pending deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        companycreation::setOnCompanyOpened({});
        // The creation left the users window open. It is closed here so that later tests start
        // without one.
        if (ChildWindow* users = WindowRegistry::find(QStringLiteral("frmUser")))
            users->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A new company is proposed the financial year of today.
    void proposesTheCurrentYear()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        QPointer<frmCreateCompany> w =
            qobject_cast<frmCreateCompany*>(WindowRegistry::open(QStringLiteral("frmCreateCompany")));
        QVERIFY(w);
        // The expected year comes from the same function the year change uses, so the test holds
        // on any day it is run.
        const yearchange::Year now = yearchange::financialYearOf(QDate::currentDate());
        QCOMPARE(fixtures::control<QDateEdit>(w, "dtpStartDate")->date(), now.start);
        QCOMPARE(fixtures::control<QDateEdit>(w, "dtpEndDate")->date(), now.end);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Enter in a date box moves to the next control; what is typed next goes
    // there, not into the date.
    void enterInADateBoxMovesOn()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        SchemaTemplate tpl;
        QPointer<frmCreateCompany> w =
            qobject_cast<frmCreateCompany*>(WindowRegistry::open(QStringLiteral("frmCreateCompany")));
        QVERIFY(w);
        // A failed QVERIFY returns from the test at once. The guard then still closes the window,
        // which would otherwise stay open for the tests that follow.
        const auto closeWindow = qScopeGuard([&] {
            // The pointer is already null if the window has gone, and then only the pending events
            // are left to deliver.
            if (w)
                w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        QTest::mouseClick(fixtures::control<QPushButton>(w, "cmdAdd"), Qt::LeftButton);
        QWidget* top = w->window();
        top->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(top));
        auto* start = fixtures::control<QDateEdit>(w, "dtpStartDate");
        auto* end = fixtures::control<QDateEdit>(w, "dtpEndDate");
        auto* session = fixtures::control<QLineEdit>(w, "txtSessionName");
        // The name has to be filled first: an empty name box holds on to the focus, and the date
        // boxes could not be reached.
        QTest::keyClicks(fixtures::control<QLineEdit>(w, "txtCompanyName"), QStringLiteral("Om Hire"));
        start->setDate(QDate(2014, 4, 1));
        start->setFocus();
        // The key goes to whichever widget has the focus, as real typing does. If Enter did not
        // move on, the next key would reach the same date box again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(end->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(session->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2014"));
        QCOMPARE(session->text(), QStringLiteral("2014"));
        // If the focus had stayed in a date box, the typed "2014" would have changed a date, so
        // both dates are compared again after the typing.
        QCOMPARE(start->date(), QDate(2014, 4, 1));
        QCOMPARE(end->date(), QDate(2015, 3, 31));
    }

    void leavingTheNameBoxChecksTheList()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        SchemaTemplate tpl;
        QVERIFY(OpenCompaniesDatabase());
        db::exec(db::CompaniesDatabase,
            QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (1, 'Alpha Traders', '/x')"));
        QPointer<frmCreateCompany> w =
            qobject_cast<frmCreateCompany*>(WindowRegistry::open(QStringLiteral("frmCreateCompany")));
        QWidget* top = w->window();
        top->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(top));
        auto* name = fixtures::control<QLineEdit>(w, "txtCompanyName");

        w->cmdAdd_Click();
        QCOMPARE(QApplication::focusWidget(), name);
        QTest::keyClicks(name, QStringLiteral("ALPHA traders"));
        // Leaving the box by Tab starts the check against the list. The name differs from "Alpha
        // Traders" only in case and is therefore held to be the same.
        QTest::keyClick(name, Qt::Key_Tab);
        QCOMPARE(boxes.lastText(), companies::kCompanyNameHeld);
        QCOMPARE(boxes.shown().last().title, QStringLiteral("Can Not Create Company"));
        // The focus returns to the box and the text stays, so the user can correct the name
        // instead of typing it again.
        QCOMPARE(QApplication::focusWidget(), name);
        QCOMPARE(name->text(), QStringLiteral("ALPHA traders"));

        // The save checks again and makes nothing.
        fixtures::control<QLineEdit>(w, "txtSessionName")->setText(QStringLiteral("S1"));
        // Cleared so that the message found below must come from the save and not from leaving the
        // box.
        boxes.clear();
        w->cmdAdd_Click();
        QCOMPARE(boxes.lastText(), companies::kCompanyNameHeld);
        QCOMPARE(fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Company")), 1);

        // An empty name keeps the focus; moving to Cancel is not leaving the box.
        name->clear();
        boxes.clear();
        QTest::keyClick(name, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), name);
        QVERIFY(boxes.shown().isEmpty());
        // A user who wants to give up must be able to reach Cancel. If this counted as leaving the
        // box, the empty name would pull the focus back and the entry could not be cancelled by
        // mouse.
        fixtures::control<QPushButton>(w, "cmdClose")->setFocus(Qt::MouseFocusReason);
        QVERIFY(boxes.shown().isEmpty());
        boxes.answer(msg::Answer::Yes);
        w->cmdClose_Click();
        QCOMPARE(fixtures::control<QPushButton>(w, "cmdAdd")->text(), QStringLiteral("&Add"));
        w->cmdClose_Click(); // cancels the entry (answered Yes)
        w->cmdClose_Click(); // closes
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    void windowReportsAFailedCopy()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        SchemaTemplate tpl;
        FakeUsers::opened = 0;
        QPointer<frmCreateCompany> w =
            qobject_cast<frmCreateCompany*>(WindowRegistry::open(QStringLiteral("frmCreateCompany")));
        w->cmdAdd_Click();
        fixtures::control<QLineEdit>(w, "txtCompanyName")->setText(QStringLiteral("New Co"));
        fixtures::control<QLineEdit>(w, "txtSessionName")->setText(QStringLiteral("S1"));
        fixtures::control<QCheckBox>(w, "chkCopyMasters")->setChecked(true);
        // isVisibleTo asks whether the frame would show once the window does, so the check does
        // not depend on the window being on screen.
        QVERIFY(fixtures::control<QGroupBox>(w, "fraSelectCompany")->isVisibleTo(w));

        // Without a source: the message, nothing made.
        w->cmdAdd_Click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Source Company Not Selected"));

        // As the chooser writes it: a company whose database is gone. Its
        // user cannot be checked: the error, nothing made.
        fixtures::control<QLineEdit>(w, "txtCompany")->setText(env.path(QStringLiteral("Gone")));
        boxes.clear();
        w->cmdAdd_Click();
        // A single box: the user check fails first, so no creation is started and no second
        // message about a failed creation follows.
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
        QVERIFY(boxes.lastText().contains(QStringLiteral("does not exist")));
        QCOMPARE(count(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Company")), 0);

        // A company whose masters cannot be copied, its user given. The copy's
        // error and the failure are shown once the company list is no longer
        // locked by the creation.
        const QString broken = env.path(QStringLiteral("Broken"));
        fixtures::makeCompanyDb(broken);
        // The source needs a user who can be checked; otherwise the attempt would end at the
        // prompt and not reach the copy.
        testing::addTestUser(broken);
        {
            const QString c = QStringLiteral("src");
            db::open(c, paths::join(broken, kCompanyDbName));
            db::exec(c, QStringLiteral("DROP TABLE TDSRates"));
            db::close(c);
        }
        fixtures::control<QLineEdit>(w, "txtCompany")->setText(broken);
        // Typed after the company was set, because a new choice of company empties both boxes.
        QTest::keyClicks(fixtures::control<QLineEdit>(w, "txtUserName"), testing::testUser().userName);
        QTest::keyClicks(fixtures::control<QLineEdit>(w, "txtPassword"), testing::testUser().password);
        boxes.clear();
        QStringList shownLocked;
        // Asks at the moment each box is shown whether the company list is free. A box waits for
        // the user, and a creation that still held its lock meanwhile would keep other copies of
        // the program off the list.
        boxes.onShown([&](const msg::Shown& s) {
            if (!testing::databaseFree(db::CompaniesDatabase))
                shownLocked << s.text;
        });
        w->cmdAdd_Click();
        // The function refers to locals of this test, so it is taken off as soon as the save is
        // over.
        boxes.onShown({});
        QVERIFY(!boxes.any(QStringLiteral("successfully")));
        // First the error of the copy itself, then the summary of the failed creation. Neither may
        // speak of success, although the database had been made by then.
        QCOMPARE(boxes.shown().size(), 2);
        QVERIFY(boxes.shown().first().text.startsWith(QStringLiteral("Error No. : ")));
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("The masters could not be copied")));
        QVERIFY2(shownLocked.isEmpty(), qPrintable(shownLocked.join(QStringLiteral(" | "))));
        QCOMPARE(FakeUsers::opened, 0);
        QCOMPARE(fixtures::control<QPushButton>(w, "cmdAdd")->text(), QStringLiteral("&Save"));
        QCOMPARE(count(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Company")), 0);
        // The list and the data folder are both empty again, so the entry that is still open can
        // be saved with another choice.
        QVERIFY(entries(datafolder::defaultDataFolder()).isEmpty());
        boxes.answer(msg::Answer::Yes);
        w->cmdClose_Click();
        w->cmdClose_Click(); // cancels the entry (answered Yes)
        w->cmdClose_Click(); // closes
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    // Copying the masters of another company asks for one of its users in
    // the window's prompt; a refusal makes nothing and leaves the entry.
    void windowAsksForAUserOfTheSource_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("throttled");
        QTest::addColumn<QString>("refusal"); // empty: created
        const QString pass = testing::testUser().password;
        QTest::newRow("wrong password") << "Tester" << "guess" << false << "Access Denied.";
        // The wrong password and the unknown user get the same message, so the answer does not
        // tell whether a user name exists.
        QTest::newRow("unknown user") << "Nobody" << pass << false << "Access Denied.";
        // The name and password are right in this row. The refusal comes from the throttle alone,
        // which counts even for correct sign-in data.
        QTest::newRow("during the wait") << "Tester" << pass << true << "Too many failed attempts.";
        // Written in another case than the stored "Tester" and still accepted: user names are
        // compared without regard to case.
        QTest::newRow("a user of the source") << "tESTER" << pass << false << "";
    }
    void windowAsksForAUserOfTheSource()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, throttled);
        QFETCH(QString, refusal);
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        SchemaTemplate tpl;
        FakeUsers::opened = 0;
        QVERIFY(OpenCompaniesDatabase());
        const QString source = env.path(QStringLiteral("Source"));
        fixtures::makeCompanyDb(source);
        testing::addTestUser(source);
        // Optional, so that the wait is set up just for the row that needs it and yet lasts until
        // the end of the test; an object made inside the if would be gone before the save.
        std::optional<testing::ThrottleHeld> held;
        if (throttled)
            held.emplace(source, name);

        QPointer<frmCreateCompany> w =
            qobject_cast<frmCreateCompany*>(WindowRegistry::open(QStringLiteral("frmCreateCompany")));
        w->cmdAdd_Click();
        fixtures::control<QLineEdit>(w, "txtCompanyName")->setText(QStringLiteral("New Co"));
        fixtures::control<QLineEdit>(w, "txtSessionName")->setText(QStringLiteral("S1"));
        fixtures::control<QCheckBox>(w, "chkCopyMasters")->setChecked(true);
        fixtures::control<QLineEdit>(w, "txtCompany")->setText(source);
        auto* userName = fixtures::control<QLineEdit>(w, "txtUserName");
        auto* pass = fixtures::control<QLineEdit>(w, "txtPassword");
        QVERIFY(userName->isVisibleTo(w));
        QCOMPARE(pass->echoMode(), QLineEdit::Password);
        QTest::keyClicks(userName, name);
        QTest::keyClicks(pass, password);
        w->cmdAdd_Click();

        if (!refusal.isEmpty()) {
            QCOMPARE(boxes.shown().size(), 1);
            // Only the beginning is compared, as the rest of the message is not fixed by the
            // table.
            QVERIFY2(boxes.lastText().startsWith(refusal), qPrintable(boxes.lastText()));
            QCOMPARE(count(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Company")), 0);
            QVERIFY(entries(datafolder::defaultDataFolder()).isEmpty());
            QCOMPARE(FakeUsers::opened, 0);
            // The entry stays as it was.
            QCOMPARE(fixtures::control<QPushButton>(w, "cmdAdd")->text(), QStringLiteral("&Save"));
            QCOMPARE(userName->text(), name);
            // A new choice of company empties the prompt.
            fixtures::control<QLineEdit>(w, "txtCompany")->setText(env.path(QStringLiteral("Other")));
            // Name and password belong to the company they were typed for, so neither may be
            // carried over to a different source.
            QVERIFY(userName->text().isEmpty());
            QVERIFY(pass->text().isEmpty());
            boxes.answer(msg::Answer::Yes);
            w->cmdClose_Click();
            w->cmdClose_Click();
        } else {
            // The first 27 characters are enough to tell success from an error, since the text
            // goes on with the hint about the next screen.
            QCOMPARE(boxes.lastText().left(27), QStringLiteral("New Company has been succes"));
            QCOMPARE(FakeUsers::opened, 1);
            QCOMPARE(count(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Company")), 1);
            // The users came with the masters from the company whose user was given.
            QCOMPARE(count(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM Users WHERE UserName = 'Tester'")),
                1);
            // Closes the users window opened by the creation, so the next row starts without one.
            if (ChildWindow* users = WindowRegistry::find(QStringLiteral("frmUser")))
                users->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }
};

// Makes the main function with a QApplication, which the widgets need. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_Creation)
#include "tst_creation.moc"
