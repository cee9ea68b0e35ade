/*
 * Tests the deletion of a company through the deletion functions and through the delete window. A
 * typical case opens the company list in a temporary environment, builds a company folder and its
 * list row, adds a user to that company's database, and turns the user's name and password into a
 * grant for deleteCompany. Companies whose database is missing or unreadable take a second route
 * that needs no grant and removes just the list row. Results are checked in the list and on disk,
 * so a refused deletion has to show that row and files are still there. A connection left open on
 * a company blocks its deletion, so the helpers close theirs before returning.
 */
#include "common/TestSupport.h"
#include "common/OtherCopy.h"
#include "CompanyFixtures.h"

#include "ui/WindowRegistry.h"
#include "data/Backup.h"
#include "data/Companies.h"
#include "data/CompanyAccess.h"
#include "data/CompanyDeletion.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "data/SignInThrottle.h"
#include "data/Users.h"
#include "data/windows/frmDeleteCompany.h"
#include "data/windows/frmSelectCompany.h"
#include "platform/ProgramError.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using deletion::FolderVerdict;

// Lets a FolderVerdict be held in a QVariant, which QTest::addColumn and QFETCH need for the
// verdict column. The macro specialises a Qt template, so it has to stand outside the anonymous
// namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(deletion::FolderVerdict)

namespace {
// Writes the list row by plain SQL, with the path stored exactly as given. That lets a test store
// a trailing slash or a folder that was never made. The name comes from the number: id 5 gives
// "Company 5". The company list must already be open.
void addCompany(qint64 id, const QString& path)
{
    db::exec(db::CompaniesDatabase,
        QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (?, ?, ?)"),
        {id, QStringLiteral("Company %1").arg(id), path});
}

// A user of the company database in the folder.
void addUser(const QString& folder, qint64 id, const QString& name, const QString& password)
{
    // The same connection name serves each call, so it must be closed at the end: the next call
    // may open another folder's database under it, and a connection still open would make
    // deleteCompany refuse.
    const QString c = QStringLiteral("users");
    db::open(c, paths::join(folder, kCompanyDbName));
    // The table gets the hash, while the tests keep the plain password to type or to pass to
    // companyaccess::check.
    db::exec(c, QStringLiteral("INSERT INTO Users (UserID, UserName, UserFullName, UserPosition, Password) "
                               "VALUES (?, ?, 'Full Name', 'Clerk', ?)"),
        {id, name, users::hashPassword(password)});
    db::close(c);
}

// Used on both sides: addUser stores this name with the hash of the password, and ownerGrant
// presents the same pair in plain form. A test that calls ownerGrant must have added this user to
// that folder first.
const companyaccess::Credentials kOwner{QStringLiteral("Owner"), QStringLiteral("Pass1")};

// The owner's grant for the company in the folder.
companyaccess::Grant ownerGrant(const QString& folder)
{
    const companyaccess::Answer answer = companyaccess::check(folder, kOwner);
    // A QVERIFY leaves its function with a bare return, which a function returning a Grant cannot
    // do, so a missing grant is reported by an exception that ends the test.
    if (!answer.grant)
        throw std::runtime_error("the owner was not granted");
    return *answer.grant;
}

QStringList entries(const QString& folder)
{
    // Hidden files are listed too, so a leftover of that kind would show up in a comparison. The
    // names come sorted, and a folder that does not exist gives an empty list, which is what a
    // removed folder is compared with.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

void touch(const QString& file)
{
    // An existing file is emptied first. The QFile closes when the function ends, so the byte is
    // on disk before the caller goes on. A failed QVERIFY here returns from touch alone: the test
    // is marked as failed, but its next lines still run.
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}
} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which runs once per row.
// Each test that works on disk makes its own TempEnvironment, so company numbers and folder names
// can repeat from test to test.
class tst_Deletion : public QObject {
    Q_OBJECT
private slots:
    // The folder rules, from the facts alone. Folders are written relative to
    // /q (the default data folder is /q/Books, the home /home/u).
    void folderSafety_data()
    {
        // The values streamed into each row must follow the order and the types of these columns,
        // and QFETCH finds them again by the same names.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<FolderVerdict>("verdict");
        const QStringList none;
        QTest::newRow("own Data N in the data folder") << qint64(3) << "/q/Books/Data 3" << none << FolderVerdict::Remove;
        QTest::newRow("any folder in the data folder tree") << qint64(3) << "/q/Books/old/Year 2012" << none
                                                            << FolderVerdict::Remove;
        // Outside the data folder the last part of the path has to carry the company's own number:
        // "Data 7" for company 7 may go, while "Data 8" in the next row may not.
        QTest::newRow("own Data N elsewhere") << qint64(7) << "/mnt/disk/Data 7" << none << FolderVerdict::Remove;
        QTest::newRow("another company's number elsewhere") << qint64(7) << "/mnt/disk/Data 8" << none
                                                            << FolderVerdict::OutsideDataFolder;
        QTest::newRow("a folder outside") << qint64(3) << "/mnt/disk/accounts" << none
                                          << FolderVerdict::OutsideDataFolder;
        // The other company's path differs by a trailing slash, so the two must be compared as
        // folders and not as plain text.
        QTest::newRow("same folder as another company") << qint64(3) << "/q/Books/Data 3"
                                                        << QStringList{"/q/Books/Data 3/"} << FolderVerdict::Shared;
        // Sharing counts in both directions. Here the removal would take the other company's
        // folder along; in the next case the company lies within a folder that belongs to another.
        QTest::newRow("another company inside it") << qint64(3) << "/q/Books/Data 3"
                                                   << QStringList{"/q/Books/Data 3/Year 2"} << FolderVerdict::Shared;
        QTest::newRow("inside another company's folder") << qint64(3) << "/q/Books/Data 1/Data 3"
                                                         << QStringList{"/q/Books/Data 1"} << FolderVerdict::Shared;
        // "/q/Books/Data 3" is a textual prefix of "/q/Books/Data 30", so a bare startsWith would
        // call this folder shared. The comparison has to end at a path separator.
        QTest::newRow("a neighbour's name is not a match") << qint64(3) << "/q/Books/Data 3"
                                                           << QStringList{"/q/Books/Data 30"} << FolderVerdict::Remove;
        // The data folder's tree is open to removal but the data folder itself is not, and neither
        // is a folder above it, since that would take every company's folder within it.
        QTest::newRow("the default data folder") << qint64(3) << "/q/Books" << none << FolderVerdict::Protected;
        QTest::newRow("above the data folder") << qint64(3) << "/q" << none << FolderVerdict::Protected;
        QTest::newRow("root") << qint64(3) << "/" << none << FolderVerdict::Protected;
        QTest::newRow("home") << qint64(3) << "/home/u" << none << FolderVerdict::Protected;
        QTest::newRow("above home") << qint64(3) << "/home" << none << FolderVerdict::Protected;
        // The path resolves to /q/Books. Judged before the dots are resolved, it would look like a
        // folder inside the data folder and come out as Remove.
        QTest::newRow("dots reaching the data folder") << qint64(3) << "/q/Books/Data 3/.." << none
                                                       << FolderVerdict::Protected;
        // An empty path has a verdict of its own. To QDir an empty path means the current
        // directory, so it must not reach the folder rules as if it named something.
        QTest::newRow("no folder") << qint64(3) << "" << none << FolderVerdict::NoFolder;
    }
    void folderSafety()
    {
        QFETCH(qint64, id);
        QFETCH(QString, folder);
        QFETCH(QStringList, others);
        QFETCH(FolderVerdict, verdict);
        deletion::FolderFacts facts;
        facts.companyId = id;
        facts.folder = folder;
        facts.defaultDataFolder = QStringLiteral("/q/Books");
        facts.otherFolders = others;
        // Just the home folder is listed here; the data folder is handed over separately, yet both
        // are expected to be protected together with the folders above them. "/home" is Protected
        // because "/home/u" lies below it.
        facts.protectedFolders = {QStringLiteral("/home/u")};
        QCOMPARE(deletion::decideFolder(facts), verdict);
    }

    void deletesRowFileAndOwnFolder()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        const QString books = datafolder::defaultDataFolder();
        const QString folder = paths::join(books, QStringLiteral("Data 1"));
        fixtures::makeCompanyDb(folder);
        touch(paths::join(folder, QStringLiteral("notes.txt")));
        // With a file and a subfolder inside, the folder goes only if the removal works through
        // its contents; removing a directory that is not empty would fail.
        QDir().mkpath(folder + QStringLiteral("/photos"));
        addCompany(1, folder);
        addCompany(2, paths::join(books, QStringLiteral("Data 2")));
        fixtures::makeCompanyDb(paths::join(books, QStringLiteral("Data 2")));
        addUser(folder, 1, kOwner.userName, kOwner.password);

        // The grant is kept in a variable because it is used again after the deletion. The second
        // call must then fail because company 1 has left the list, since no new check could be
        // made on a database that is gone.
        const companyaccess::Grant access = ownerGrant(folder);
        const deletion::Outcome out = deletion::deleteCompany(1, access);
        QVERIFY(!out.refused);
        QVERIFY(out.folderRemoved);
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!companies::find(1));
        // The other company is untouched.
        QVERIFY(companies::find(2));
        QVERIFY(QFileInfo::exists(paths::join(books, QStringLiteral("Data 2/Quillary12.db"))));
        // When the folder went too, the text is this sentence alone. When something stays behind,
        // more text follows it, as the next test shows.
        QCOMPARE(deletion::outcomeText(out), QStringLiteral("Company has been deleted successfully"));

        // A company no longer in the list: nothing is deleted.
        QVERIFY_THROWS_EXCEPTION(ProgramError, deletion::deleteCompany(1, access));
        QVERIFY(QFileInfo::exists(paths::join(books, QStringLiteral("Data 2/Quillary12.db"))));
    }

    void leavesAFolderItMayNotRemove()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        datafolder::defaultDataFolder();
        // A company mapped to a folder of the user's own, outside the data folder.
        const QString mine = env.path(QStringLiteral("My Accounts"));
        fixtures::makeCompanyDb(mine);
        touch(paths::join(mine, QStringLiteral("letter.doc")));
        addCompany(5, mine);
        addUser(mine, 1, kOwner.userName, kOwner.password);

        const deletion::Outcome out = deletion::deleteCompany(5, ownerGrant(mine));
        QVERIFY(!out.folderRemoved);
        // "My Accounts" is neither in the data folder nor named "Data 5", so the folder stays. The
        // list row and the database file still go, and the letter beside them is left.
        QCOMPARE(out.verdict, FolderVerdict::OutsideDataFolder);
        QVERIFY(!companies::find(5));
        QVERIFY(!QFileInfo::exists(paths::join(mine, kCompanyDbName)));
        QVERIFY(QFileInfo::exists(paths::join(mine, QStringLiteral("letter.doc"))));
        const QString text = deletion::outcomeText(out);
        QVERIFY(text.startsWith(QStringLiteral("Company has been deleted successfully\r\r")));
        // The message names the folder in its canonical form, so the expected path is converted as
        // well; the temporary path as written may differ from it, for instance through a symbolic
        // link.
        QVERIFY(text.contains(datafolder::canonicalFolder(mine)));
    }

    // Every restore keeps the database it replaced in the company's folder:
    // those copies of the books (and what SQLite left beside them) go with
    // the company, wherever its folder lies; the user's own files stay.
    void theCopiesRestoresKeptGoWithTheCompany_data()
    {
        QTest::addColumn<bool>("outside");
        QTest::newRow("a folder outside the data folder") << true;
        QTest::newRow("its own folder in the data folder") << false;
    }
    void theCopiesRestoresKeptGoWithTheCompany()
    {
        QFETCH(bool, outside);
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        const QString folder = outside ? env.path(QStringLiteral("My Accounts"))
                                       : paths::join(datafolder::defaultDataFolder(), QStringLiteral("Data 5"));
        fixtures::makeCompanyDb(folder);
        touch(paths::join(folder, QStringLiteral("letter.doc")));
        addCompany(5, folder);
        addUser(folder, 1, kOwner.userName, kOwner.password);
        // The backup lies beside the company's folder and not in it, so it does not appear in the
        // list of entries checked at the end. It is made after addUser, so the owner is still in
        // the database after each restore and can be granted again.
        const QString bk = env.path(QStringLiteral("5.bk"));
        backup::backupCompany(ownerGrant(folder), folder, bk);
        for (int i = 0; i < 2; ++i)
            backup::restoreCompany(ownerGrant(folder), bk, folder);
        // Two restores have each set one database aside, hence two copies. The list is read before
        // the deletion because the names are needed afterwards to show that those files are gone.
        const QStringList copies = backup::keptCopies(folder);
        QCOMPARE(copies.size(), 2);
        // Plays the part of a write-ahead log, which SQLite names after the database with "-wal"
        // added. The deletion has to find it through the copy's name.
        touch(copies.first() + QStringLiteral("-wal"));

        const deletion::Outcome out = deletion::deleteCompany(5, ownerGrant(folder));
        QVERIFY(!companies::find(5));
        QCOMPARE(out.folderRemoved, !outside);
        // Outside the data folder the user's letter is what remains. Inside it the whole folder is
        // gone, and entries gives an empty list for it.
        QCOMPARE(entries(folder), outside ? QStringList{QStringLiteral("letter.doc")} : QStringList());
        for (const QString& copy : copies) {
            QVERIFY2(!QFileInfo::exists(copy), qPrintable(copy));
            QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-wal")));
        }
    }

    void aSharedFolderKeepsTheOtherCompanysDatabase()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        const QString folder = paths::join(datafolder::defaultDataFolder(), QStringLiteral("Data 1"));
        fixtures::makeCompanyDb(folder);
        addCompany(1, folder);
        // Both rows lead to one folder in two spellings. Deleting company 1 must recognise this
        // and take its row alone, because company 2 still needs the same database file.
        addCompany(2, folder + QLatin1Char('/'));
        addUser(folder, 1, kOwner.userName, kOwner.password);

        const deletion::Outcome out = deletion::deleteCompany(1, ownerGrant(folder));
        QCOMPARE(out.verdict, FolderVerdict::Shared);
        QVERIFY(out.databaseKept);
        QVERIFY(!companies::find(1));
        QVERIFY(companies::find(2));
        QVERIFY(QFileInfo::exists(paths::join(folder, kCompanyDbName)));
    }

    // The deletion cannot be undone and the window is open to anyone at the
    // machine: it needs the name and password of a user of that company.
    void refusedWithoutAUsersCredentials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("owner") << "Owner" << "Pass1" << true;
        // The user name is matched without regard to case, the password is not: "oWNER" with
        // "Pass1" is granted, "Owner" with "PASS1" is refused.
        QTest::newRow("owner, name in another case") << "oWNER" << "Pass1" << true;
        QTest::newRow("second user") << "Clerk" << "Pass2" << true;
        QTest::newRow("wrong password") << "Owner" << "Pass2" << false;
        QTest::newRow("password in another case") << "Owner" << "PASS1" << false;
        QTest::newRow("unknown user") << "Nobody" << "Pass1" << false;
        QTest::newRow("a user of another company") << "Other" << "Pass3" << false;
        QTest::newRow("nothing typed") << "" << "" << false;
        // This user's password is NULL in the table. An empty password typed in must not count as
        // equal to it.
        QTest::newRow("user without a password") << "Ghost" << "" << false;
        // Checked on the other company: a grant, but not for this one.
        QTest::newRow("the grant of another company") << "Other@" << "Pass3" << false;
    }
    void refusedWithoutAUsersCredentials()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, deleted);
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        const QString books = datafolder::defaultDataFolder();
        const QString folder = paths::join(books, QStringLiteral("Data 1"));
        const QString other = paths::join(books, QStringLiteral("Data 2"));
        fixtures::makeCompanyDb(folder);
        fixtures::makeCompanyDb(other);
        addCompany(1, folder);
        addCompany(2, other);
        addUser(folder, 1, QStringLiteral("Owner"), QStringLiteral("Pass1"));
        addUser(folder, 2, QStringLiteral("Clerk"), QStringLiteral("Pass2"));
        addUser(other, 1, QStringLiteral("Other"), QStringLiteral("Pass3"));
        {
            const QString c = QStringLiteral("users");
            db::open(c, paths::join(folder, kCompanyDbName));
            // Written directly because addUser stores the hash of whatever it is given, which
            // would not leave the column NULL.
            db::exec(c, QStringLiteral("INSERT INTO Users (UserID, UserName, Password) VALUES (3, 'Ghost', NULL)"));
            db::close(c);
        }

        // The "@" is a mark for this test and not part of the user name. It has to be read before
        // the call below, which strips it from name. "Other@" gives onOther true, the name "Other"
        // and a check against the folder of company 2.
        const bool onOther = name.endsWith(QLatin1Char('@'));
        const companyaccess::Answer answer
            = companyaccess::check(onOther ? other : folder, {name.remove(QLatin1Char('@')), password});
        // For "Other@" deleted is false but onOther is true, so a grant is expected. In the other
        // rows a grant and a deletion go together.
        QCOMPARE(answer.grant.has_value(), deleted || onOther);
        QCOMPARE(answer.verdict, answer.grant ? companyaccess::Verdict::Granted : companyaccess::Verdict::Refused);
        if (answer.grant) {
            // A grant for another company is not an error that throws: deleteCompany returns an
            // outcome marked as refused. Company 1 is asked for in each case, so "Other@" arrives
            // here with a grant for company 2.
            const deletion::Outcome out = deletion::deleteCompany(1, *answer.grant);
            QCOMPARE(!out.refused, deleted);
        }
        // The row, the database file and the folder share one fate: all gone after a granted
        // deletion, all present after a refusal.
        QCOMPARE(!companies::find(1), deleted);
        QCOMPARE(!QFileInfo::exists(paths::join(folder, kCompanyDbName)), deleted);
        QCOMPARE(!QFileInfo::exists(folder), deleted);
        QVERIFY(companies::find(2));
        QVERIFY(QFileInfo::exists(paths::join(other, kCompanyDbName)));
    }

    // A company whose database cannot be read cannot be shown to be one's own:
    // it stays.
    void aMissingDatabaseDeletesNothing()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        const QString folder = paths::join(datafolder::defaultDataFolder(), QStringLiteral("Data 1"));
        QVERIFY(QDir().mkpath(folder));
        touch(paths::join(folder, QStringLiteral("notes.txt")));
        addCompany(1, folder);
        // The check throws instead of answering Refused, so no grant comes out of it and
        // deleteCompany cannot be called at all.
        QVERIFY_THROWS_EXCEPTION(ProgramError, companyaccess::check(folder, kOwner));
        QVERIFY(companies::find(1));
        QVERIFY(QFileInfo::exists(paths::join(folder, QStringLiteral("notes.txt"))));
    }

    // A deletion takes the company for itself first, as a restore does: it
    // is refused while a connection of this program or of another copy has
    // the company open, and nothing is deleted.
    void refusedWhileTheCompanyIsOpen_data()
    {
        QTest::addColumn<bool>("otherCopy");
        QTest::newRow("a connection here") << false;
        QTest::newRow("another copy of the program") << true;
    }
    void refusedWhileTheCompanyIsOpen()
    {
        QFETCH(bool, otherCopy);
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        const QString folder = paths::join(datafolder::defaultDataFolder(), QStringLiteral("Data 1"));
        fixtures::makeCompanyDb(folder);
        addCompany(1, folder);
        addUser(folder, 1, kOwner.userName, kOwner.password);
        const QString database = paths::join(folder, kCompanyDbName);
        // Read before anything holds the database, to be compared byte for byte after the refused
        // deletion.
        const QByteArray kept = testing::readFile(database);
        // The grant is taken while the company is still free, so the refusal below comes from
        // deleteCompany and not from the check.
        const companyaccess::Grant access = ownerGrant(folder);

        testing::OtherCopy copy;
        const QString here = QStringLiteral("here");
        if (otherCopy)
            QVERIFY(copy.hold(database));
        else
            db::open(here, database);
        // Stays 0 if deleteCompany returns without throwing. The number is compared because a
        // ProgramError alone proves little: the same type is thrown for a company that is no
        // longer in the list.
        long number = 0;
        try {
            deletion::deleteCompany(1, access);
        } catch (const ProgramError& e) {
            number = e.number();
        }
        QCOMPARE(number, deletion::kCompanyInUse);
        QVERIFY(companies::find(1));
        QCOMPARE(testing::readFile(database), kept);
        if (otherCopy) {
            QVERIFY(copy.release());
        } else {
            // The connection that caused the refusal must still work, with its one user readable.
            // It is closed afterwards, or the second deletion would be refused as well.
            QCOMPARE(db::scalar(here, QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 1);
            db::close(here);
        }
        // Closed there, the deletion goes ahead.
        QVERIFY(!deletion::deleteCompany(1, access).refused);
        // The second attempt used the grant obtained before the refusal, so a refusal for an open
        // company does not use the grant up.
        QVERIFY(!companies::find(1));
        QVERIFY(!QFileInfo::exists(folder));
    }

    // A company whose database is missing loses its row in the list, and
    // nothing else: its folder and what is in it stay. One whose database is
    // there is not removed that way.
    void aMissingDatabaseLosesOnlyItsListRow()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        const QString books = datafolder::defaultDataFolder();
        const QString folder = paths::join(books, QStringLiteral("Data 1"));
        const QString other = paths::join(books, QStringLiteral("Data 2"));
        QVERIFY(QDir().mkpath(folder));
        touch(paths::join(folder, QStringLiteral("notes.txt")));
        fixtures::makeCompanyDb(other);
        addCompany(1, folder);
        addCompany(2, other);
        // Company 3 has a row but its folder is never made, unlike company 1, whose folder exists
        // without a database.
        addCompany(3, paths::join(books, QStringLiteral("Data 3")));
        QVERIFY(deletion::databaseMissing(folder));
        QVERIFY(!deletion::databaseMissing(other));

        // Company 2 still has its database, so this route must throw before it touches the row.
        // Otherwise it would be a way to drop a company without a user's name and password.
        QVERIFY_THROWS_EXCEPTION(ProgramError, deletion::removeMissingCompany(2));
        QVERIFY(companies::find(2));
        QVERIFY(QFileInfo::exists(paths::join(other, kCompanyDbName)));

        // Takes no grant: the users are kept in the company's own database, and without it there
        // is nobody to check against.
        const deletion::Outcome out = deletion::removeMissingCompany(1);
        QVERIFY(out.listRowOnly);
        QVERIFY(!companies::find(1));
        QCOMPARE(entries(folder), QStringList{QStringLiteral("notes.txt")});
        QVERIFY(deletion::outcomeText(out).contains(QStringLiteral("only its row in the company list")));
        // A folder that is gone too.
        deletion::removeMissingCompany(3);
        QVERIFY(!companies::find(3));
        QVERIFY(companies::find(2));
    }

    // Through the window: the question names the missing database; No keeps
    // the row, Yes removes it; no user is asked for.
    void windowRemovesTheRowOfAMissingDatabase()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        QVERIFY(OpenCompaniesDatabase());
        const QString folder = paths::join(datafolder::defaultDataFolder(), QStringLiteral("Data 1"));
        fixtures::makeCompanyDb(folder);
        addCompany(1, folder);
        addUser(folder, 1, kOwner.userName, kOwner.password);
        QVERIFY(QFile::remove(paths::join(folder, kCompanyDbName)));
        touch(paths::join(folder, QStringLiteral("notes.txt")));

        auto* w = qobject_cast<frmDeleteCompany*>(WindowRegistry::open(QStringLiteral("frmDeleteCompany")));
        QVERIFY(w);
        // The window deletes itself after a successful deletion. The QPointer then becomes null,
        // whereas w would be left pointing at a destroyed object.
        QPointer<frmDeleteCompany> alive(w);
        fixtures::control<QLineEdit>(w, "txtCompany")->setText(folder);
        fixtures::control<QLineEdit>(w, "txtCompanyID")->setText(QStringLiteral("1"));
        // Answers are used up in the order they are given: Yes to the general confirmation, No to
        // the question about the missing database. That makes two boxes and no result message.
        boxes.answer(msg::Answer::Yes);
        boxes.answer(msg::Answer::No);
        QTest::mouseClick(fixtures::control<QPushButton>(w, "cmdDelete"), Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.lastText(), deletion::missingDatabaseQuestion(folder));
        QCOMPARE(boxes.shown().last().title, QStringLiteral("Confirm Delete"));
        QVERIFY(companies::find(1));

        // No answers are queued this time, and both questions are taken as agreed to. The three
        // boxes are the two questions and the result.
        boxes.clear();
        QTest::mouseClick(fixtures::control<QPushButton>(w, "cmdDelete"), Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 3);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Company has been deleted successfully")));
        QVERIFY(!companies::find(1));
        QCOMPARE(entries(folder), QStringList{QStringLiteral("notes.txt")});
        // The window is destroyed by a deferred delete, which waits in the event queue. With no
        // event loop running here it has to be sent by hand, or alive would still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
    }

    // Two clerks on the company list: A's delete window takes a company
    // (its database gone) from the chooser; clerk B, on a connection of his
    // own, changes a column of its row the window does not show. A's Delete
    // is refused with the message after his answers, and the row stays as B
    // left it; A chooses the company again and deletes it.
    void windowRefusesACompanyChangedMeanwhile()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        QVERIFY(OpenCompaniesDatabase());
        const QString folder = paths::join(datafolder::defaultDataFolder(), QStringLiteral("Data 1"));
        // The folder is made without a database, so the window takes the list-row route and the
        // test needs no user or password.
        QVERIFY(QDir().mkpath(folder));
        addCompany(1, folder);
        QPointer<frmDeleteCompany> w =
            qobject_cast<frmDeleteCompany*>(WindowRegistry::open(QStringLiteral("frmDeleteCompany")));
        QVERIFY(w);
        // Opens the chooser with the delete window as its caller, lets it hand over its company,
        // and then sends the deferred deletes so that the chooser is gone before the next step. A
        // failed QVERIFY in here leaves just the lambda, not the test.
        const auto choose = [&] {
            OpenRequest r;
            r.caller = w.data();
            r.callerCode = companies::kCallerDeletion;
            auto* chooser = qobject_cast<frmSelectCompany*>(WindowRegistry::open(QStringLiteral("frmSelectCompany"), r));
            QVERIFY(chooser);
            chooser->handOver();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        choose();
        QCOMPARE(fixtures::control<QLineEdit>(w, "txtCompany")->text(), folder);

        const QString b = QStringLiteral("ClerkB");
        db::open(b, companiesDatabasePath());
        // The window's boxes hold the folder and the number, and neither changes here. The
        // conflict can be noticed only if the window compares more of the row than it displays.
        db::exec(b, QStringLiteral("UPDATE Company SET EndDate = '2015-03-31' WHERE CompanyID = 1"));
        db::close(b);

        boxes.clear();
        QTest::mouseClick(fixtures::control<QPushButton>(w, "cmdDelete"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("This company has been changed or deleted by another user"));
        QVERIFY(w);
        // The row is still there with the end date the other connection wrote, so the refused
        // deletion neither removed it nor wrote old values back.
        QCOMPARE(companies::find(1)->endDate, QDate(2015, 3, 31));

        // The same company chosen again: its boxes do not change.
        choose();
        // The second choice puts the same text into the boxes, and a QLineEdit does not signal
        // textChanged for equal text. What the window remembers of the row must therefore be
        // renewed by the hand-over itself, or this Delete would be refused again.
        boxes.clear();
        QTest::mouseClick(fixtures::control<QPushButton>(w, "cmdDelete"), Qt::LeftButton);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Company has been deleted successfully")));
        QVERIFY(!companies::find(1));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A company whose database cannot be read: the window says why in words
    // (never SQLite's own text), asks a second time, and removes only the
    // list row; the folder and every file in it stay as they were.
    void windowRemovesTheRowOfAnUnreadableDatabase_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("reason");
        // Damage to the first page and a plain text file give the same reason, because in both the
        // file does not begin as a SQLite database must. Without its table of users the file still
        // opens, so that case has its own reason.
        QTest::newRow("first page damaged") << "page" << "the file does not hold a database, or its first page is damaged";
        QTest::newRow("no table of users") << "users" << "it holds no table of users";
        QTest::newRow("a text file") << "text" << "the file does not hold a database, or its first page is damaged";
    }
    void windowRemovesTheRowOfAnUnreadableDatabase()
    {
        QFETCH(QString, state);
        QFETCH(QString, reason);
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        QVERIFY(OpenCompaniesDatabase());
        const QString folder = paths::join(datafolder::defaultDataFolder(), QStringLiteral("Data 1"));
        const QString database = fixtures::makeCompanyDb(folder);
        addCompany(1, folder);
        addUser(folder, 1, kOwner.userName, kOwner.password);
        if (state == QLatin1String("users")) {
            const QString c = QStringLiteral("damage");
            db::open(c, database);
            db::exec(c, QStringLiteral("DROP TABLE Users"));
            db::close(c);
        } else if (state == QLatin1String("page")) {
            // Opened without truncation, so just the first 100 bytes are overwritten, which is the
            // length of SQLite's file header. The rest of the database stays as it was.
            QFile f(database);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write(QByteArray(100, 'x'));
        } else {
            QFile f(database);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The 21 characters repeated 300 times make 6300 bytes, so the file is far longer than
            // a database header and fails by its content, not by being too short.
            f.write(QByteArray("notes, not a company\n").repeated(300));
        }
        // Taken after the damage, once the files and the connection above are closed. The same
        // digest at the end shows that neither reading nor removing the row wrote to the file.
        const QByteArray bytes = fixtures::fileDigest(database);
        QCOMPARE(deletion::unreadableReason(folder), reason);

        auto* w = qobject_cast<frmDeleteCompany*>(WindowRegistry::open(QStringLiteral("frmDeleteCompany")));
        QVERIFY(w);
        QPointer<frmDeleteCompany> alive(w);
        fixtures::control<QLineEdit>(w, "txtCompany")->setText(folder);
        fixtures::control<QLineEdit>(w, "txtCompanyID")->setText(QStringLiteral("1"));
        boxes.answer(msg::Answer::Yes);
        boxes.answer(msg::Answer::No);
        QTest::mouseClick(fixtures::control<QPushButton>(w, "cmdDelete"), Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.lastText(), deletion::unreadableDatabaseQuestion(folder, reason));
        QVERIFY(boxes.lastText().contains(reason));
        QCOMPARE(boxes.shown().last().title, QStringLiteral("Confirm Delete"));
        QVERIFY(companies::find(1));

        boxes.clear();
        boxes.answer(msg::Answer::Yes);
        boxes.answer(msg::Answer::Yes);
        QTest::mouseClick(fixtures::control<QPushButton>(w, "cmdDelete"), Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 3);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Company has been deleted successfully")));
        QVERIFY(boxes.lastText().contains(reason));
        // Looks at each box shown since the last clear, the questions as well as the result, for
        // fragments of SQLite's own messages.
        for (const msg::Shown& shown : boxes.shown())
            for (const char* raw : {"file is not a database", "no such table", "malformed"})
                QVERIFY2(!shown.text.contains(QString::fromLatin1(raw)), qPrintable(shown.text));
        QVERIFY(!companies::find(1));
        QCOMPARE(fixtures::fileDigest(database), bytes);
        // The database must be the sole entry: an attempt to read it may not leave a journal or
        // another file beside it.
        QCOMPARE(entries(folder), QStringList{kCompanyDbName});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
        // One that can be read is not removed that way.
        const QString readable = paths::join(datafolder::defaultDataFolder(), QStringLiteral("Data 2"));
        fixtures::makeCompanyDb(readable);
        addCompany(2, readable);
        // An empty reason means the database can be read, and removeUnreadableCompany then throws
        // and keeps the row. Such a company has to go through a user's grant.
        QCOMPARE(deletion::unreadableReason(readable), QString());
        QVERIFY_THROWS_EXCEPTION(ProgramError, deletion::removeUnreadableCompany(2));
        QVERIFY(companies::find(2));
    }

    void windowAsksFirst()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        QVERIFY(OpenCompaniesDatabase());
        const QString folder = paths::join(datafolder::defaultDataFolder(), QStringLiteral("Data 1"));
        fixtures::makeCompanyDb(folder);
        addCompany(1, folder);
        addUser(folder, 1, kOwner.userName, kOwner.password);

        auto* w = qobject_cast<frmDeleteCompany*>(WindowRegistry::open(QStringLiteral("frmDeleteCompany")));
        QVERIFY(w);
        QPointer<frmDeleteCompany> alive(w);
        // With nothing chosen the window stops before it asks for confirmation. The slot is called
        // directly here, with no mouse click.
        w->cmdDelete_Click();
        QCOMPARE(boxes.lastText(), QStringLiteral("No company has been selected to delete"));

        fixtures::control<QLineEdit>(w, "txtCompany")->setText(folder);
        fixtures::control<QLineEdit>(w, "txtCompanyID")->setText(QStringLiteral("1"));
        // A No ends the deletion before the name and password are looked at; both are still empty
        // at this point, and no message about them follows.
        boxes.answer(msg::Answer::No);
        w->cmdDelete_Click();
        const msg::Shown ask = boxes.shown().last();
        QCOMPARE(ask.text, QStringLiteral("Are you sure to delete the company\r\rThis Action will be irreversible"));
        QCOMPARE(ask.title, QStringLiteral("Confirm Delete"));
        QCOMPARE(ask.icon, msg::Icon::Critical);
        QVERIFY(companies::find(1));
        QCOMPARE(fixtures::control<QLineEdit>(w, "txtCompany")->text(), folder);

        // A wrong password: refused, nothing deleted, the boxes stay.
        auto* userName = fixtures::control<QLineEdit>(w, "txtUserName");
        auto* password = fixtures::control<QLineEdit>(w, "txtPassword");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QTest::keyClicks(userName, QStringLiteral("owner"));
        QTest::keyClicks(password, QStringLiteral("guess"));
        boxes.clear();
        w->cmdDelete_Click();
        // The two boxes are the confirmation, agreed to without a queued answer, and the refusal.
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.lastText(), QStringLiteral("Access Denied."));
        QCOMPARE(boxes.shown().last().icon, msg::Icon::Critical);
        QVERIFY(companies::find(1));
        QVERIFY(QFileInfo::exists(paths::join(folder, kCompanyDbName)));
        QVERIFY(!alive.isNull());
        // Failed tries are counted per database and user name, so the count is asked for with the
        // path of this company's file and the name as typed. One wrong password makes one.
        QCOMPARE(signin::attemptThrottle().failuresInARow(signin::who(paths::join(folder, kCompanyDbName), QStringLiteral("owner"))), 1);

        // An unknown user: refused the same way.
        userName->clear();
        QTest::keyClicks(userName, QStringLiteral("Nobody"));
        password->clear();
        QTest::keyClicks(password, kOwner.password);
        boxes.clear();
        w->cmdDelete_Click();
        // An unknown name gets the same words as a wrong password, even though the password typed
        // here is the owner's.
        QCOMPARE(boxes.lastText(), QStringLiteral("Access Denied."));
        QVERIFY(companies::find(1));
        // During the wait after failed tries the right user is not checked.
        userName->clear();
        QTest::keyClicks(userName, kOwner.userName);
        {
            // The wait lasts for this block: held ends with it, and the same user can then delete
            // the company below. During the wait the message is a warning with its own text, not
            // "Access Denied.".
            testing::ThrottleHeld held(folder, kOwner.userName);
            boxes.clear();
            w->cmdDelete_Click();
            QVERIFY(boxes.lastText().startsWith(QStringLiteral("Too many failed attempts.")));
            QCOMPARE(boxes.shown().last().icon, msg::Icon::Exclamation);
            QVERIFY(companies::find(1));
            QVERIFY(QFileInfo::exists(paths::join(folder, kCompanyDbName)));
        }

        password->clear();
        QTest::keyClicks(password, kOwner.password);
        w->cmdDelete_Click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Company has been deleted successfully"));
        // A granted check sets the failures in a row back to 0. The path still serves as part of
        // the key here, although the file it names has been deleted by now.
        QCOMPARE(signin::attemptThrottle().failuresInARow(signin::who(paths::join(folder, kCompanyDbName), kOwner.userName)), 0);
        QCOMPARE(boxes.shown().last().icon, msg::Icon::Information);
        QVERIFY(!companies::find(1));
        QVERIFY(!QFileInfo::exists(folder));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
    }
};

// The include below brings in the meta-object code for the Q_OBJECT class declared in this source
// file. Without it the class would not link, and QtTest finds the test slots through that code.
QUILLARY_TEST_MAIN_WITH_OTHER_COPY(tst_Deletion)
#include "tst_deletion.moc"
