/*
 * Checks the company chooser, the file name helper, and the making and clearing of the company
 * list and scratch databases. The chooser tests put rows into a temporary list, open the window
 * through the registry with a caller code and a calling window, and trigger the hand-over by key
 * or by handOver(). They then read the caller's boxes, shared::CompanyFolder, and whether the
 * chooser has gone. The temporary environment has to exist before the databases are opened.
 * shared::CompanyFolder and the window registry outlast a single test, so tests set the folder
 * first and close what they opened.
 */
#include "common/TestSupport.h"
#include "CompanyFixtures.h"

#include "ui/WindowRegistry.h"
#include "data/Companies.h"
#include "data/windows/frmSelectCompany.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {
// The company list must already be open. The start date is passed as ISO text, year first, which
// the chooser later shows day first.
void addCompany(qint64 id, const QString& name, const QString& path, const QString& start)
{
    db::exec(db::CompaniesDatabase,
        QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path, StartDate) VALUES (?, ?, ?, ?)"),
        {id, name, path, start});
}

// A window with the company boxes of the windows that use the chooser.
class AskingWindow : public ChildWindow {
public:
    AskingWindow()
    {
        // The boxes are found by object name, so these names must match the ones the chooser
        // writes to. The text "before" marks a box that nothing has written to.
        for (const char* name : {"txtCompanyID", "txtCompanyName", "txtCompany"}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(QString::fromLatin1(name));
            e->setText(QStringLiteral("before"));
        }
    }
    // The name must be one of the three made in the constructor, because the box found is used
    // directly.
    QString box(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }
    bool isCompanyWindow() const override { return false; }
};

// Stands in for the sign-in window and records what it was opened for.
class FakeLogin : public ChildWindow {
public:
    // Static, because the registry creates the window and the test holds no pointer to it. The
    // values outlive the window, so a test that counts openings sets the counter back first.
    static inline OpenRequest last;
    static inline int opened = 0;
    void openWith(const OpenRequest& r) override
    {
        ChildWindow::openWith(r);
        last = r;
        ++opened;
    }
    bool isCompanyWindow() const override { return false; }
};

// Gives null if the registry returns a window of another class. While a chooser is open, a second
// call returns that same window with the new code and caller. Callers that expect it to close keep
// the result in a QPointer, since the window deletes itself.
frmSelectCompany* openChooser(int code, QWidget* caller)
{
    OpenRequest r;
    r.callerCode = code;
    r.caller = caller;
    return qobject_cast<frmSelectCompany*>(WindowRegistry::open(QStringLiteral("frmSelectCompany"), r));
}

// No event loop runs between the steps of a test, so a window due for deletion would stay alive.
// Sending the deferred deletes by hand destroys it now, and only then does a QPointer to it turn
// null.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class tst_Companies : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        WindowRegistry::add(QStringLiteral("frmLogin"), [] { return new FakeLogin(); }, WindowTraits{false, false});
    }

    void safeFileNamePart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("part");
        QTest::newRow("plain") << "Shree Finance" << "Shree Finance";
        QTest::newRow("separators") << "A/B\\C" << "A_B_C";
        // Each slash becomes an underscore and the dots at the start go, which leaves "_.._etc".
        // Dots further in stay.
        QTest::newRow("parent folder") << "../../etc" << "_.._etc";
        // Nothing is left once the dots are removed, so the fallback name is used, as for an empty
        // name.
        QTest::newRow("only dots") << ".." << "Company";
        // A run of replaced characters gives one underscore: the four characters after "Co" end as
        // a single "_".
        QTest::newRow("reserved characters") << "M&M: \"Hire\" <Co>?*|" << "M_M_ _Hire_ _Co_";
        // Blanks and dots are stripped from both ends, even when mixed; the blank between the
        // words stays.
        QTest::newRow("leading dot and blanks") << "  .hidden co. " << "hidden co";
        QTest::newRow("empty") << "" << "Company";
        QTest::newRow("non-latin letters") << QString::fromUtf8("Śrī Finance") << "_r_ Finance";
        // Names are cut to 50 characters: 80 go in, 50 come out.
        QTest::newRow("long") << QString(80, QLatin1Char('x')) << QString(50, QLatin1Char('x'));
    }
    void safeFileNamePart()
    {
        QFETCH(QString, name);
        QFETCH(QString, part);
        QCOMPARE(companies::safeFileNamePart(name), part);
    }

    void chooserBoxes_data()
    {
        // The expected boxes are listed in the order they are returned, so code 25, with the
        // folder before the ID, differs from code 22 in order as well as in number. Codes 21 and
        // 28 fill no box.
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("sign-in") << 21 << QStringList{};
        QTest::newRow("backup") << 22 << QStringList{"txtCompanyID=12", "txtCompanyName=Alpha", "txtCompany=/d/Data 12"};
        QTest::newRow("year change") << 23 << QStringList{"txtCompanyName=Alpha", "txtCompany=/d/Data 12"};
        QTest::newRow("creation") << 24 << QStringList{"txtCompany=/d/Data 12"};
        QTest::newRow("deletion") << 25 << QStringList{"txtCompany=/d/Data 12", "txtCompanyID=12"};
        QTest::newRow("restore") << 26 << QStringList{"txtCompanyID=12", "txtCompanyName=Alpha", "txtCompany=/d/Data 12"};
        QTest::newRow("mapping") << 27 << QStringList{"txtCompanyID=12", "txtCompanyName=Alpha", "txtCompany=/d/Data 12"};
        QTest::newRow("unknown") << 28 << QStringList{};
    }
    void chooserBoxes()
    {
        QFETCH(int, code);
        QFETCH(QStringList, boxes);
        companies::CompanyRow c{12, QStringLiteral("Alpha"), QStringLiteral("/d/Data 12"), {}, {}};
        QStringList got;
        // Joining box and text into one string lets a single comparison check names, texts and
        // order together.
        for (const auto& [box, text] : companies::chooserBoxes(code, c))
            got << box + QLatin1Char('=') + text;
        QCOMPARE(got, boxes);
    }

    void listsCompaniesByIdWithTheirYearStart()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        // The higher ID goes in first and has the name that sorts first, so only sorting by ID
        // puts Zeta on top; insertion order and name order would both give Alpha.
        addCompany(3, QStringLiteral("Alpha"), QStringLiteral("/d/Data 3"), QStringLiteral("2014-04-01"));
        addCompany(1, QStringLiteral("Zeta"), QStringLiteral("/d/Data 1"), QStringLiteral("2009-04-01"));
        auto* w = openChooser(21, nullptr);
        QVERIFY(w);
        QTreeWidget* lv = w->list();
        QCOMPARE(lv->topLevelItemCount(), 2);
        QCOMPARE(lv->topLevelItem(0)->text(0), QStringLiteral("Zeta"));
        QCOMPARE(lv->topLevelItem(1)->text(0), QStringLiteral("Alpha"));
        QCOMPARE(lv->topLevelItem(1)->text(1), QStringLiteral("3"));
        QCOMPARE(lv->topLevelItem(1)->text(2), QStringLiteral("/d/Data 3"));
        QCOMPARE(lv->topLevelItem(1)->text(3), QStringLiteral("01-04-2014"));
        // The ID column is hidden from the user but still filled, as the check of its text above
        // shows.
        QVERIFY(lv->isColumnHidden(1));
        QCOMPARE(lv->headerItem()->text(3), QStringLiteral("F.Y.  From"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Select Company"));
        w->close();
        flushDeletes();
    }

    void choiceWritesIntoTheWindowThatAsked()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        addCompany(1, QStringLiteral("Zeta"), QStringLiteral("/d/Data 1"), QStringLiteral("2009-04-01"));
        addCompany(2, QStringLiteral("Alpha"), QStringLiteral("/d/Data 2"), QStringLiteral("2014-04-01"));
        AskingWindow asker;
        QPointer<frmSelectCompany> w = openChooser(27, &asker);
        // Rows are in ID order, so index 1 is company 2. Picking the second row shows that the
        // chosen row is handed over, not simply the first.
        w->list()->setCurrentItem(w->list()->topLevelItem(1));
        // Enter on the list hands over as a double-click does.
        QTest::keyClick(w->list(), Qt::Key_Return);
        QCOMPARE(asker.box("txtCompanyID"), QStringLiteral("2"));
        QCOMPARE(asker.box("txtCompanyName"), QStringLiteral("Alpha"));
        QCOMPARE(asker.box("txtCompany"), QStringLiteral("/d/Data 2"));
        QCOMPARE(shared::CompanyFolder, QStringLiteral("/d/Data 2"));
        flushDeletes();
        // The chooser closes itself after a hand-over; the test does not call close().
        QVERIFY(w.isNull());
    }

    // The window that asked has closed: nothing is written, not even the
    // folder; with a code from 22 to 27 the chooser's task is over.
    void choiceForAClosedWindowWritesNothing_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("closes");
        for (int code = 22; code <= 27; ++code)
            QTest::addRow("code %d", code) << code << true;
        // With a living caller this code would still set the folder, as
        // escapeAndUnknownCodesHandNothingOver shows. With the caller gone, even that is left out,
        // and the chooser stays open.
        QTest::newRow("unknown code") << 30 << false;
    }
    void choiceForAClosedWindowWritesNothing()
    {
        QFETCH(int, code);
        QFETCH(bool, closes);
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        addCompany(1, QStringLiteral("Zeta"), QStringLiteral("/d/Data 1"), QStringLiteral("2009-04-01"));
        // A known value, since the folder may still hold what an earlier test chose.
        shared::CompanyFolder = QStringLiteral("/kept");
        auto* asker = new AskingWindow;
        QPointer<frmSelectCompany> w = openChooser(code, asker);
        // The caller goes while the chooser is open, so the hand-over has to notice this and not
        // use the old pointer.
        delete asker;
        w->handOver();
        flushDeletes();
        QCOMPARE(w.isNull(), closes);
        QCOMPARE(shared::CompanyFolder, QStringLiteral("/kept"));
        // Only the unknown code leaves the window open. It has to be closed here, or the next test
        // would get this same chooser back from the registry.
        if (w)
            w->close();
        flushDeletes();
    }

    // Codes 22 to 27 answer a window: opened without one, nothing is written.
    void chooserCodeWithoutAWindowWritesNothing()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        addCompany(1, QStringLiteral("Zeta"), QStringLiteral("/d/Data 1"), QStringLiteral("2009-04-01"));
        shared::CompanyFolder = QStringLiteral("/kept");
        QPointer<frmSelectCompany> w = openChooser(24, nullptr);
        w->handOver();
        flushDeletes();
        // The chooser closes although it wrote nothing, just as it does when its caller has
        // closed.
        QVERIFY(w.isNull());
        QCOMPARE(shared::CompanyFolder, QStringLiteral("/kept"));
    }

    void aNewAskerTakesOverAnOpenChooser()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        addCompany(1, QStringLiteral("Zeta"), QStringLiteral("/d/Data 1"), QStringLiteral("2009-04-01"));
        AskingWindow first;
        AskingWindow second;
        QPointer<frmSelectCompany> w = openChooser(22, &first);
        // The open chooser is reused, and both its caller and its code are replaced: code 25 now
        // applies, not 22.
        QCOMPARE(openChooser(25, &second), w.data());
        w->handOver();
        QCOMPARE(first.box("txtCompanyID"), QStringLiteral("before"));
        QCOMPARE(second.box("txtCompanyID"), QStringLiteral("1"));
        // Code 25 fills only the folder and the ID. Had the first code been kept, this box would
        // read "Zeta".
        QCOMPARE(second.box("txtCompanyName"), QStringLiteral("before"));
        flushDeletes();
    }

    void escapeAndUnknownCodesHandNothingOver()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        addCompany(1, QStringLiteral("Zeta"), QStringLiteral("/d/Data 1"), QStringLiteral("2009-04-01"));
        AskingWindow asker;
        shared::CompanyFolder = QStringLiteral("/kept");

        // Code 22 would fill all three boxes, so anything written on Escape would show.
        QPointer<frmSelectCompany> w = openChooser(22, &asker);
        QTest::keyClick(w->list(), Qt::Key_Escape);
        flushDeletes();
        QVERIFY(w.isNull());
        QCOMPARE(asker.box("txtCompany"), QStringLiteral("before"));
        QCOMPARE(shared::CompanyFolder, QStringLiteral("/kept"));

        // Outside 21 to 27: the folder is set and the chooser stays open.
        w = openChooser(30, &asker);
        // The caller is alive this time, so what is left out depends on the code alone: the folder
        // is set, but no box is filled.
        w->handOver();
        flushDeletes();
        QVERIFY(!w.isNull());
        QCOMPARE(shared::CompanyFolder, QStringLiteral("/d/Data 1"));
        QCOMPARE(asker.box("txtCompany"), QStringLiteral("before"));
        w->close();
        flushDeletes();
    }

    void emptyListHandsNothingOver()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        AskingWindow asker;
        shared::CompanyFolder = QStringLiteral("/kept");
        QPointer<frmSelectCompany> w = openChooser(25, &asker);
        QTest::keyClick(w->list(), Qt::Key_Return);
        flushDeletes();
        // Without a row to choose, Enter does not end the task: the window stays open and can
        // still be used.
        QVERIFY(!w.isNull());
        QCOMPARE(shared::CompanyFolder, QStringLiteral("/kept"));
        QCOMPARE(asker.box("txtCompany"), QStringLiteral("before"));
        w->close();
        flushDeletes();
    }

    void signInCodeOpensTheSignInWindow()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        addCompany(4, QStringLiteral("Delta"), QStringLiteral("/d/Data 4"), QStringLiteral("2010-04-01"));
        FakeLogin::opened = 0;
        QPointer<frmSelectCompany> w = openChooser(21, nullptr);
        // Code 21 needs no calling window. The folder travels to the sign-in window in the
        // request's extra values, and the code is passed on unchanged.
        w->handOver();
        QCOMPARE(FakeLogin::opened, 1);
        QCOMPARE(FakeLogin::last.callerCode, 21);
        QCOMPARE(FakeLogin::last.extra.value(QStringLiteral("CompanyFolder")).toString(), QStringLiteral("/d/Data 4"));
        QCOMPARE(shared::CompanyFolder, QStringLiteral("/d/Data 4"));
        flushDeletes();
        QVERIFY(w.isNull());
        // The sign-in window stays open after the hand-over and is known only to the registry, so
        // it is looked up there and closed for the tests that follow.
        if (ChildWindow* login = WindowRegistry::find(QStringLiteral("frmLogin")))
            login->close();
        flushDeletes();
    }

    void alsoOpensUnderTheListName()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        // Two registry names lead to the same window class; the cast below proves it.
        QPointer<ChildWindow> w = WindowRegistry::open(QStringLiteral("frmCompanyList"), OpenRequest{});
        QVERIFY(qobject_cast<frmSelectCompany*>(w.data()));
        QVERIFY(!w->isCompanyWindow());
        w->close();
        flushDeletes();
    }

    // A first start cut short leaves the list or the scratch database as an
    // empty file, or a database without its tables; the next open creates
    // them, and an open list keeps its rows.
    void aFileWithoutItsTablesHeals_data()
    {
        QTest::addColumn<bool>("list");
        QTest::addColumn<QString>("left");
        // Two databases times three leftover states gives six rows.
        for (const bool list : {true, false}) {
            const char* which = list ? "list" : "scratch";
            QTest::addRow("%s: empty file", which) << list << "empty";
            QTest::addRow("%s: database without tables", which) << list << "no tables";
            QTest::addRow("%s: killed while creating", which) << list << "killed";
        }
    }
    void aFileWithoutItsTablesHeals()
    {
        QFETCH(bool, list);
        QFETCH(QString, left);
        testing::TempEnvironment env;
        // Recording starts before the open, so a message box shown while the file is repaired
        // would be caught.
        testing::MessageRecorder boxes;
        const QString file = list ? companiesDatabasePath() : cakeDatabasePath();
        const QString connection = list ? db::CompaniesDatabase : db::CakeConnection;
        if (left == QLatin1String("empty")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (left == QLatin1String("no tables")) {
            const QString c = QStringLiteral("left");
            db::open(c, file, true);
            // Setting the version writes the file's header, so the file is no longer empty yet
            // holds no table. With a version other than 0, the version alone cannot tell that the
            // tables exist.
            db::exec(c, QStringLiteral("PRAGMA user_version = 3"));
            db::close(c);
        } else {
            // Killed inside the transaction that creates the tables: the
            // file and its journal stay.
            const pid_t pid = ::fork();
            // The child opens its own connection after the fork, because an SQLite connection must
            // not be carried across one. It ends by SIGKILL, so no clean-up runs and it does not
            // go on into the checks below.
            if (pid == 0) {
                const QString c = QStringLiteral("left");
                db::open(c, file, true);
                // With room for just one page in the cache, SQLite has to write changed pages to
                // the file before the commit, which leaves a half-written database with its
                // journal.
                db::exec(c, QStringLiteral("PRAGMA cache_size = 1"));
                db::exec(c, QStringLiteral("BEGIN IMMEDIATE"));
                db::execScript(c, schema::text(list ? schema::Kind::Companies : schema::Kind::Cake));
                db::exec(c, QStringLiteral("CREATE TABLE Filler (Line TEXT)"));
                // 200 rows of 500 characters are about 100,000 characters, far more than the cache
                // holds, so pages do spill into the file.
                for (int i = 0; i < 200; ++i)
                    db::exec(c, QStringLiteral("INSERT INTO Filler VALUES (?)"), {QString(500, QLatin1Char('x'))});
                ::raise(SIGKILL);
            }
            int status = 0;
            // Waiting also makes sure the child and its file locks are gone before the database is
            // opened again.
            QCOMPARE(::waitpid(pid, &status, 0), pid);
            QVERIFY(WIFSIGNALED(status));
            // A journal left behind shows that the kill came inside the transaction. SQLite rolls
            // the file back from it at the next access, so the tables are missing again and must
            // be created.
            QVERIFY(QFileInfo::exists(file + QStringLiteral("-journal")));
        }
        QVERIFY(QFileInfo::exists(file));

        QVERIFY(list ? OpenCompaniesDatabase() : OpenCakeConnection());
        QVERIFY(boxes.shown().isEmpty());
        const QStringList tables = list
            ? QStringList{QStringLiteral("Company"), QStringLiteral("Path"), QStringLiteral("Printing"),
                  QStringLiteral("Voucher")}
            : QStringList{QStringLiteral("Voucher")};
        for (const QString& table : tables)
            QVERIFY2(db::hasTable(connection, table), qPrintable(table));
        if (!list)
            return;
        // Creating the tables also puts one row into Path; a count of 2 would mean it was filled
        // twice.
        QCOMPARE(fixtures::count(connection, QStringLiteral("SELECT COUNT(*) FROM Path")), 1);
        addCompany(1, QStringLiteral("Kept"), QStringLiteral("/d/Data 1"), QStringLiteral("2010-04-01"));
        // The second open finds the tables in place and must leave them alone, or the row just
        // added would be lost.
        QVERIFY(OpenCompaniesDatabase());
        QCOMPARE(companies::listById().size(), 1);
        QVERIFY(boxes.shown().isEmpty());
    }

    // The rows printouts leave in the list and the scratch database (a
    // hirer's name among them) go when a company closes, and their bytes
    // with them.
    void printRowsGoWhenTheCompanyCloses()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        QVERIFY(OpenCakeConnection());
        addCompany(1, QStringLiteral("Kept"), QStringLiteral("/d/Data 1"), QStringLiteral("2010-04-01"));
        // A long, distinctive text, so that finding it in the raw bytes of a file cannot be
        // chance.
        const QString hirer = QStringLiteral("Ramesh Kulkarni of Nashik Road");
        db::exec(db::CompaniesDatabase, QStringLiteral("INSERT INTO Printing (T1, N1) VALUES (?, 1250.5)"), {hirer});
        for (const QString& c : {db::CompaniesDatabase, db::CakeConnection})
            db::exec(c, QStringLiteral("INSERT INTO Voucher (VoucherID, AccountName) VALUES (7, ?)"), {hirer});

        companies::clearPrintRows();

        QCOMPARE(fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Printing")), 0);
        QCOMPARE(fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Voucher")), 0);
        QCOMPARE(fixtures::count(db::CakeConnection, QStringLiteral("SELECT COUNT(*) FROM Voucher")), 0);
        // Only the print rows go; the companies in the same database stay.
        QCOMPARE(companies::listById().size(), 1);
        // Both connections are closed first, so that the files are read in the state they keep on
        // disk.
        db::close(db::CompaniesDatabase);
        db::close(db::CakeConnection);
        for (const QString& file : {companiesDatabasePath(), cakeDatabasePath()}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Empty tables are not proof enough: SQLite may leave deleted text in freed space
            // until it is overwritten. The search uses UTF-8, SQLite's default text encoding.
            QVERIFY2(!f.readAll().contains(hirer.toUtf8()), qPrintable(file));
        }

        // With the scratch database never made, none is made.
        QFile::remove(cakeDatabasePath());
        // The list was closed above and has to be open again for the clearing; the scratch
        // database is left unopened.
        QVERIFY(OpenCompaniesDatabase());
        companies::clearPrintRows();
        QVERIFY(!QFileInfo::exists(cakeDatabasePath()));
    }
};

// Supplies main() and runs the private slots in the order they are declared. The moc file is
// included after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(tst_Companies)
#include "tst_companies.moc"
