/*
 * Checks how a data folder path is brought to canonical form, kept as the default, and mapped to a
 * company row in the companies database, first through the datafolder functions and then through
 * the windows that call them. Tests that touch the disk or the database build their own
 * TempEnvironment first, and database rows are added only after OpenCompaniesDatabase has
 * succeeded. Window tests put a MessageRecorder in place before clicking, then compare the boxes
 * on the form, the recorded messages and the stored row. Windows are opened by name through
 * WindowRegistry, and posted deferred deletes are flushed by hand.
 */
#include "common/TestSupport.h"
#include "CompanyFixtures.h"

#include "ui/WindowRegistry.h"
#include "data/Companies.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "data/windows/BrowseForFolder.h"
#include "data/windows/frmChangeDatabasePath.h"
#include "data/windows/frmMapCompanyPath.h"
#include "data/windows/frmSelectCompany.h"
#include "platform/ProgramError.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Writes the row directly, so the path is stored exactly as given and does not pass through
// canonicalFolder. The caller picks the id, which lets a test look the company up again with
// companies::find. The companies database must already be open.
void addCompany(qint64 id, const QString& name, const QString& path)
{
    db::exec(db::CompaniesDatabase,
        QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path, StartDate) VALUES (?, ?, ?, '2014-04-01')"),
        {id, name, path});
}

// Answers the folder dialog without showing it.
struct Picker {
    // The installed function captures this to record titles, so a Picker has to stay where it was
    // built while the function is installed. An empty answer stands for a cancelled dialog.
    explicit Picker(const QString& answer)
    {
        setFolderPicker([answer, this](QWidget*, const QString& title) {
            titles << title;
            return answer;
        });
    }
    // Removes the function when the scope ends, because it would otherwise write to the titles of
    // a destroyed object. This is why the window tests keep each Picker in its own block.
    ~Picker() { setFolderPicker({}); }
    QStringList titles;
};
} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot once per row.
// Since the environment is a local of the test body, every row starts from fresh folders.
class tst_DataFolder : public QObject {
    Q_OBJECT
private slots:
    void canonicalForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected"); // relative to the environment; "" for none
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("plain") << "{env}/Books" << "{env}/Books";
        QTest::newRow("trailing separator") << "{env}/Books/" << "{env}/Books";
        QTest::newRow("dot parts") << "{env}/./x/../Books" << "{env}/Books";
        QTest::newRow("missing tail kept") << "{env}/no/such/folder" << "{env}/no/such/folder";
        // The only row that needs the disk to be right: cleaning the text alone would leave
        // link/sub, while following the link gives real/sub.
        QTest::newRow("link resolved") << "{env}/link/sub" << "{env}/real/sub";
        QTest::newRow("root") << "/" << "/";
    }
    void canonicalForm()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        testing::TempEnvironment env;
        // The temporary folder may itself be reached through a link, so the expected side is built
        // on its resolved path while the typed side keeps the path as the environment gives it.
        const QString base = QFileInfo(env.dataFolder()).canonicalFilePath();
        QDir().mkpath(base + QStringLiteral("/real/sub"));
        QDir().mkpath(base + QStringLiteral("/Books"));
        // The link named link points at real, so real/sub has to exist for link/sub to resolve.
        QFile::link(base + QStringLiteral("/real"), base + QStringLiteral("/link"));
        typed.replace(QStringLiteral("{env}"), env.dataFolder());
        expected.replace(QStringLiteral("{env}"), base);
        QCOMPARE(datafolder::canonicalFolder(typed), expected);
    }

    void relativeFolderBecomesAbsolute()
    {
        const QString c = datafolder::canonicalFolder(QStringLiteral("some/where"));
        QVERIFY(QDir::isAbsolutePath(c));
        QVERIFY(c.endsWith(QStringLiteral("/some/where")));
    }

    void defaultDataFolderStartsInTheUserDataFolder()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        // Whatever the new list holds, an empty or missing default is filled in.
        db::exec(db::CompaniesDatabase, QStringLiteral("DELETE FROM Path"));
        // With the Path table emptied, this read also has to write: the count below finds one row
        // again.
        const QString initial = datafolder::defaultDataFolder();
        QCOMPARE(initial, datafolder::canonicalFolder(env.path(QStringLiteral("Companies"))));
        QCOMPARE(fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Path")), 1);

        // A row with an empty path counts as no default, so the same initial folder comes back as
        // when the row was missing.
        db::exec(db::CompaniesDatabase, QStringLiteral("UPDATE Path SET DefaultPath = ''"));
        QCOMPARE(datafolder::defaultDataFolder(), initial);

        datafolder::setDefaultDataFolder(env.path(QStringLiteral("Other")));
        QCOMPARE(datafolder::defaultDataFolder(), env.path(QStringLiteral("Other")));
        // Setting the default replaces the value in the existing row; a second row would make the
        // count 2.
        QCOMPARE(fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Path")), 1);
    }

    void mappingStoresTheCanonicalFolder()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        addCompany(1, QStringLiteral("Alpha"), env.path(QStringLiteral("Data 1")));
        addCompany(2, QStringLiteral("Beta"), env.path(QStringLiteral("Data 2")));
        // A quote in the folder goes in as a value, not as statement text.
        const QString typed = env.path(QStringLiteral("Moved/../O'Brien's Books/"));
        // The typed text ends in a slash and steps through Moved and back out, so
        // Moved/../O'Brien's Books/ must be stored as O'Brien's Books. The return value is the
        // same text that went into the row.
        const QString stored = datafolder::mapCompanyPath(2, typed);
        QCOMPARE(stored, datafolder::canonicalFolder(env.path(QStringLiteral("O'Brien's Books"))));
        QCOMPARE(companies::find(2)->path, stored);
        // Company 1 keeps its path, which shows that the update is limited to the id passed in.
        QCOMPARE(companies::find(1)->path, env.path(QStringLiteral("Data 1")));
        // No company 9 was added, so mapping it has to throw instead of quietly updating no rows.
        QVERIFY_THROWS_EXCEPTION(ProgramError, datafolder::mapCompanyPath(9, typed));
    }

    void confirmationText()
    {
        // The arguments are name, current folder, new folder: /a lands beside Current Location and
        // /b beside Mapped. Lines are parted by a bare \r, and the comparison is exact, so a
        // change to \n would fail.
        QCOMPARE(datafolder::mapConfirmationText(QStringLiteral("Alpha"), QStringLiteral("/a"), QStringLiteral("/b")),
            QStringLiteral("Are you sure to Change Database of company\r\rCompany : Alpha\rCurrent Location: /a\r"
                           "Mapped (New) Database Path : /b\r\rIncorrect mapping may result in some kind of software "
                           "mismanagement,\rSo be careful to map the correct path"));
    }

    void dataFolderWindowChangesAndSaves()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        auto* w = qobject_cast<frmChangeDatabasePath*>(WindowRegistry::open(QStringLiteral("frmChangeDatabasePath")));
        QVERIFY(w);
        // A QPointer turns null when its object is destroyed, so it can be tested after the save,
        // when w itself may dangle.
        QPointer<frmChangeDatabasePath> alive(w);
        const QString shown = fixtures::control<QLineEdit>(w, "txtPath")->text();
        QCOMPARE(shown, datafolder::canonicalFolder(env.path(QStringLiteral("Companies"))));

        {
            // Cancelling the dialog keeps what the box showed.
            Picker cancel{QString()};
            w->cmdChange_Click();
            QCOMPARE(cancel.titles, QStringList{QStringLiteral("Please Select a Folder")});
            QCOMPARE(fixtures::control<QLineEdit>(w, "txtPath")->text(), shown);
        }
        {
            Picker pick{env.path(QStringLiteral("Books"))};
            w->cmdChange_Click();
            // Picking only fills the box. The default folder is compared after cmdSave has been
            // clicked.
            QCOMPARE(fixtures::control<QLineEdit>(w, "txtPath")->text(), env.path(QStringLiteral("Books")));
        }
        QTest::mouseClick(fixtures::control<QPushButton>(w, "cmdSave"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Database Path Successfully Changed"));
        QCOMPARE(datafolder::defaultDataFolder(), datafolder::canonicalFolder(env.path(QStringLiteral("Books"))));
        // No event loop runs inside the test, so a window closed with deleteLater stays alive
        // until its deferred delete is delivered here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
    }

    void mapWindow()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        QVERIFY(OpenCompaniesDatabase());
        addCompany(4, QStringLiteral("Gamma"), env.path(QStringLiteral("Data 4")));
        auto* w = qobject_cast<frmMapCompanyPath*>(WindowRegistry::open(QStringLiteral("frmMapCompanyPath")));
        QVERIFY(w);

        // Nothing chosen yet: the message, even with a new path typed.
        fixtures::control<QLineEdit>(w, "txtPath")->setText(env.path(QStringLiteral("New")));
        w->cmdMapPath_Click();
        QCOMPARE(boxes.lastText(), QStringLiteral("No company has been selected to map database path"));

        // As the chooser fills the boxes.
        fixtures::control<QLineEdit>(w, "txtCompanyID")->setText(QStringLiteral("4"));
        fixtures::control<QLineEdit>(w, "txtCompanyName")->setText(QStringLiteral("Gamma"));
        fixtures::control<QLineEdit>(w, "txtCompany")->setText(env.path(QStringLiteral("Data 4")));

        {
            // A cancelled pick keeps the typed path.
            Picker cancel{QString()};
            w->cmdBrowse_Click();
            QCOMPARE(cancel.titles, QStringList{QStringLiteral("Please select a folder")});
            QCOMPARE(fixtures::control<QLineEdit>(w, "txtPath")->text(), env.path(QStringLiteral("New")));
        }

        // No: nothing changes and the window stays.
        boxes.answer(msg::Answer::No);
        w->cmdMapPath_Click();
        // The question is still the last box recorded, so answering No brought no further message
        // after it.
        QCOMPARE(boxes.shown().last().title, QStringLiteral("Confirm Path"));
        QCOMPARE(boxes.shown().last().icon, msg::Icon::Exclamation);
        QCOMPARE(companies::find(4)->path, env.path(QStringLiteral("Data 4")));
        QCOMPARE(fixtures::control<QLineEdit>(w, "txtCompany")->text(), env.path(QStringLiteral("Data 4")));

        // An empty new path is no folder to map.
        fixtures::control<QLineEdit>(w, "txtPath")->clear();
        // Drops the earlier messages so that the size below counts only those from the next click.
        boxes.clear();
        w->cmdMapPath_Click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(companies::find(4)->path, env.path(QStringLiteral("Data 4")));

        // Yes: the canonical folder is stored.
        fixtures::control<QLineEdit>(w, "txtPath")->setText(env.path(QStringLiteral("New/")));
        w->cmdMapPath_Click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Company has been mapped successfully"));
        QCOMPARE(companies::find(4)->path, datafolder::canonicalFolder(env.path(QStringLiteral("New"))));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Two clerks on the company list: A's map window takes a company from
    // the chooser; clerk B, on a connection of his own, changes a column of
    // its row beside those the window shows (its year's end), or renames it.
    // A's Map is refused with the message, writes nothing and keeps the path
    // A typed; A chooses the company again and maps it: B's change stands
    // beside A's.
    void mapWindowRefusesACompanyChangedMeanwhile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("year's end") << "UPDATE Company SET EndDate = '2015-06-30' WHERE CompanyID = 4";
        QTest::newRow("renamed") << "UPDATE Company SET CompanyName = 'Gamma Ltd' WHERE CompanyID = 4";
    }
    void mapWindowRefusesACompanyChangedMeanwhile()
    {
        QFETCH(QString, change);
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        QVERIFY(OpenCompaniesDatabase());
        addCompany(4, QStringLiteral("Gamma"), env.path(QStringLiteral("Data 4")));
        // Held in a QPointer because deferred deletes are flushed while the window is still
        // needed, and the test must notice if it goes.
        QPointer<frmMapCompanyPath> w =
            qobject_cast<frmMapCompanyPath*>(WindowRegistry::open(QStringLiteral("frmMapCompanyPath")));
        QVERIFY(w);
        // A picks the company in the chooser the window opens.
        const auto choose = [&] {
            // The request names the map window as caller and gives the folder mapping code, which
            // is how the chooser's handOver reaches this window's boxes. A failed QVERIFY in here
            // leaves only the lambda, so the id is checked again after the first call.
            OpenRequest r;
            r.caller = w.data();
            r.callerCode = companies::kCallerFolderMapping;
            auto* chooser = qobject_cast<frmSelectCompany*>(WindowRegistry::open(QStringLiteral("frmSelectCompany"), r));
            QVERIFY(chooser);
            chooser->handOver();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        choose();
        QCOMPARE(fixtures::control<QLineEdit>(w, "txtCompanyID")->text(), QStringLiteral("4"));

        const QString b = QStringLiteral("ClerkB");
        // A second named connection to the same database file makes the change arrive from outside
        // A's connection. It is closed before A maps.
        db::open(b, companiesDatabasePath());
        db::exec(b, change);
        db::close(b);
        // Keeps the row as B left it, as the measure for the end of the test. In the renamed case
        // the name is Gamma Ltd, in the other the end date is 2015-06-30.
        const companies::CompanyRow bStored = *companies::find(4);

        const QString typed = env.path(QStringLiteral("New"));
        fixtures::control<QLineEdit>(w, "txtPath")->setText(typed);
        boxes.clear();
        w->cmdMapPath_Click();
        QCOMPARE(boxes.lastText(), QStringLiteral("This company has been changed or deleted by another user"));
        QVERIFY(w);
        QCOMPARE(fixtures::control<QLineEdit>(w, "txtPath")->text(), typed);
        QCOMPARE(companies::find(4)->path, env.path(QStringLiteral("Data 4")));

        // Choosing again takes in the row as it now stands, so the next Map is accepted. The typed
        // path is not entered a second time, yet it is the one stored below, so choosing must
        // leave txtPath alone.
        choose();
        QCOMPARE(fixtures::control<QLineEdit>(w, "txtCompanyName")->text(), bStored.name);
        boxes.clear();
        w->cmdMapPath_Click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Company has been mapped successfully"));
        const companies::CompanyRow now = *companies::find(4);
        QCOMPARE(now.path, datafolder::canonicalFolder(typed));
        QCOMPARE(now.name, bStored.name);
        // Writing back values read before B's change would undo it; name and end date must both
        // match B's row while the path is A's.
        QCOMPARE(now.endDate, bStored.endDate);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void escapePressesTheCloseButtons()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> map = WindowRegistry::open(QStringLiteral("frmMapCompanyPath"));
        QVERIFY(map);
        auto* path = map->findChild<QLineEdit*>(QStringLiteral("txtPath"));
        path->setFocus();
        // The key goes to the path box and not to the window, so Escape has to work while a child
        // control has the focus.
        QTest::keyClick(path, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(map.isNull());
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(tst_DataFolder)
#include "tst_datafolder.moc"
