#include "common/TestSupport.h"
#include "CompanyFixtures.h"

#include "app/WindowRegistry.h"
#include "data/Companies.h"
#include "data/CompanyDeletion.h"
#include "data/DataFolder.h"
#include "data/windows/frmDeleteCompany.h"
#include "platform/ProgramError.h"

#include <QFile>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using deletion::FolderVerdict;

Q_DECLARE_METATYPE(deletion::FolderVerdict)

namespace {
void addCompany(qint64 id, const QString& path)
{
    db::exec(db::CompaniesDatabase,
        QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (?, ?, ?)"),
        {id, QStringLiteral("Company %1").arg(id), path});
}

void touch(const QString& file)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}
} // namespace

class tst_Deletion : public QObject {
    Q_OBJECT
private slots:
    // The folder rules, from the facts alone. Folders are written relative to
    // /q (the default data folder is /q/Books, the home /home/u).
    void folderSafety_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<FolderVerdict>("verdict");
        const QStringList none;
        QTest::newRow("own Data N in the data folder") << qint64(3) << "/q/Books/Data 3" << none << FolderVerdict::Remove;
        QTest::newRow("any folder in the data folder tree") << qint64(3) << "/q/Books/old/Year 2012" << none
                                                            << FolderVerdict::Remove;
        QTest::newRow("own Data N elsewhere") << qint64(7) << "/mnt/disk/Data 7" << none << FolderVerdict::Remove;
        QTest::newRow("another company's number elsewhere") << qint64(7) << "/mnt/disk/Data 8" << none
                                                            << FolderVerdict::OutsideDataFolder;
        QTest::newRow("a folder outside") << qint64(3) << "/mnt/disk/accounts" << none
                                          << FolderVerdict::OutsideDataFolder;
        QTest::newRow("same folder as another company") << qint64(3) << "/q/Books/Data 3"
                                                        << QStringList{"/q/Books/Data 3/"} << FolderVerdict::Shared;
        QTest::newRow("another company inside it") << qint64(3) << "/q/Books/Data 3"
                                                   << QStringList{"/q/Books/Data 3/Year 2"} << FolderVerdict::Shared;
        QTest::newRow("inside another company's folder") << qint64(3) << "/q/Books/Data 1/Data 3"
                                                         << QStringList{"/q/Books/Data 1"} << FolderVerdict::Shared;
        QTest::newRow("a neighbour's name is not a match") << qint64(3) << "/q/Books/Data 3"
                                                           << QStringList{"/q/Books/Data 30"} << FolderVerdict::Remove;
        QTest::newRow("the default data folder") << qint64(3) << "/q/Books" << none << FolderVerdict::Protected;
        QTest::newRow("above the data folder") << qint64(3) << "/q" << none << FolderVerdict::Protected;
        QTest::newRow("root") << qint64(3) << "/" << none << FolderVerdict::Protected;
        QTest::newRow("home") << qint64(3) << "/home/u" << none << FolderVerdict::Protected;
        QTest::newRow("above home") << qint64(3) << "/home" << none << FolderVerdict::Protected;
        QTest::newRow("dots reaching the data folder") << qint64(3) << "/q/Books/Data 3/.." << none
                                                       << FolderVerdict::Protected;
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
        QDir().mkpath(folder + QStringLiteral("/photos"));
        addCompany(1, folder);
        addCompany(2, paths::join(books, QStringLiteral("Data 2")));
        fixtures::makeCompanyDb(paths::join(books, QStringLiteral("Data 2")));

        const deletion::Outcome out = deletion::deleteCompany(1);
        QVERIFY(out.folderRemoved);
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!companies::find(1));
        // The other company is untouched.
        QVERIFY(companies::find(2));
        QVERIFY(QFileInfo::exists(paths::join(books, QStringLiteral("Data 2/Quillary12.db"))));
        QCOMPARE(deletion::outcomeText(out), QStringLiteral("Company has been deleted successfully"));

        // A company no longer in the list: nothing is deleted.
        QVERIFY_THROWS_EXCEPTION(ProgramError, deletion::deleteCompany(1));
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

        const deletion::Outcome out = deletion::deleteCompany(5);
        QVERIFY(!out.folderRemoved);
        QCOMPARE(out.verdict, FolderVerdict::OutsideDataFolder);
        QVERIFY(!companies::find(5));
        QVERIFY(!QFileInfo::exists(paths::join(mine, kCompanyDbName)));
        QVERIFY(QFileInfo::exists(paths::join(mine, QStringLiteral("letter.doc"))));
        const QString text = deletion::outcomeText(out);
        QVERIFY(text.startsWith(QStringLiteral("Company has been deleted successfully\r\r")));
        QVERIFY(text.contains(datafolder::canonicalFolder(mine)));
    }

    void aSharedFolderKeepsTheOtherCompanysDatabase()
    {
        testing::TempEnvironment env;
        QVERIFY(OpenCompaniesDatabase());
        const QString folder = paths::join(datafolder::defaultDataFolder(), QStringLiteral("Data 1"));
        fixtures::makeCompanyDb(folder);
        addCompany(1, folder);
        addCompany(2, folder + QLatin1Char('/'));

        const deletion::Outcome out = deletion::deleteCompany(1);
        QCOMPARE(out.verdict, FolderVerdict::Shared);
        QVERIFY(out.databaseKept);
        QVERIFY(!companies::find(1));
        QVERIFY(companies::find(2));
        QVERIFY(QFileInfo::exists(paths::join(folder, kCompanyDbName)));
    }

    void windowAsksFirst()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        QVERIFY(OpenCompaniesDatabase());
        const QString folder = paths::join(datafolder::defaultDataFolder(), QStringLiteral("Data 1"));
        fixtures::makeCompanyDb(folder);
        addCompany(1, folder);

        auto* w = qobject_cast<frmDeleteCompany*>(WindowRegistry::open(QStringLiteral("frmDeleteCompany")));
        QVERIFY(w);
        QPointer<frmDeleteCompany> alive(w);
        w->cmdDelete_Click();
        QCOMPARE(boxes.lastText(), QStringLiteral("No company has been selected to delete"));

        fixtures::control<QLineEdit>(w, "txtCompany")->setText(folder);
        fixtures::control<QLineEdit>(w, "txtCompanyID")->setText(QStringLiteral("1"));
        boxes.answer(msg::Answer::No);
        w->cmdDelete_Click();
        const msg::Shown ask = boxes.shown().last();
        QCOMPARE(ask.text, QStringLiteral("Are you sure to delete the company\r\rThis Action will be irreversible"));
        QCOMPARE(ask.title, QStringLiteral("Confirm Delete"));
        QCOMPARE(ask.icon, msg::Icon::Critical);
        QVERIFY(companies::find(1));
        QCOMPARE(fixtures::control<QLineEdit>(w, "txtCompany")->text(), folder);

        w->cmdDelete_Click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Company has been deleted successfully"));
        QCOMPARE(boxes.shown().last().icon, msg::Icon::Information);
        QVERIFY(!companies::find(1));
        QVERIFY(!QFileInfo::exists(folder));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
    }
};

QTEST_MAIN(tst_Deletion)
#include "tst_deletion.moc"
