/*
 * Drives the backup and restore windows as a user would, filling their fields and clicking their
 * buttons, and judges them by the recorded messages and the files left on disk. The tests build
 * throwaway company folders, pack one company's database into a backup and restore it over the
 * same or another company, then compare database bytes. Work that starts goes on after the click
 * returns, so a spy on the finished signal is set up before the click and then waited on for up to
 * 20 seconds. The company must be set before a user is typed, because a new company in the restore
 * window empties the prompt.
 */
#include "common/TestSupport.h"
#include "CompanyFixtures.h"

#include "data/Backup.h"
#include "data/CompanyIdentity.h"
#include "data/DbModule.h"
#include "data/Huffman.h"
#include "data/SignInThrottle.h"
#include "data/Users.h"
#include "data/windows/frmBackup.h"
#include "data/windows/frmRestore.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QDir>
#include <QtTest>
#include <optional>

using fixtures::control;

namespace {
// A database's bytes without the header fields a copy or a backup changes
// (its counters, and the mark a backup gives the database it packs).
QByteArray withoutCopyFields(const QByteArray& bytes)
{
    // Two databases of equal content can still differ in these header bytes, so both sides of a
    // comparison have to pass through here. Comparing a cleaned copy with raw bytes would fail on
    // a good restore.
    QByteArray b = fixtures::withoutHeaderCounters(bytes);
    // Bytes 68 to 71 are the four-byte application ID in the header of an SQLite file. The size
    // check in the loop lets empty or cut-off input through unchanged, so a missing file shows up
    // as a failed comparison and not as a read past the end.
    for (int i = 68; i < 72 && i < b.size(); ++i)
        b[i] = 0;
    return b;
}
} // namespace

namespace {
// Types a user name and password into the window's prompt.
void typeUser(QWidget* w, const companyaccess::Credentials& user)
{
    // keyClicks adds to the text already in the box, as real typing does. A second user can be
    // typed into the same window only after both boxes have been emptied.
    QTest::keyClicks(control<QLineEdit>(w, "txtUserName"), user.userName);
    QTest::keyClicks(control<QLineEdit>(w, "txtPassword"), user.password);
}
} // namespace

// Each slot declares its temporary environment first and its message recorder second. C++ destroys
// locals in reverse order, so a window or spy declared later is gone before the recorder and the
// folder it uses.
class tst_BackupWindows : public QObject {
    Q_OBJECT
private slots:
    // The full round trip: company A is backed up through one window and the file is restored over
    // company B through the other. On the way each window is clicked with fields missing, to check
    // which one it asks for first.
    void backupThenRestoreThroughTheWindows()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        fixtures::makeCompanyDb(a);
        fixtures::makeCompanyDb(b);
        testing::addTestUser(a);
        testing::addTestUser(b);
        {
            // The extra unit goes into A only, so the databases of A and B differ. Without it the
            // check that B is unlike A before the restore, and like A after it, would prove
            // little.
            db::open(QStringLiteral("m"), paths::join(a, kCompanyDbName));
            db::exec(QStringLiteral("m"), QStringLiteral("INSERT INTO Unit (UnitID, UnitName) VALUES (77, 'Box')"));
            db::close(QStringLiteral("m"));
        }
        // Read after the insert and after the connection is closed, so these bytes hold unit 77
        // and are what the restored B must match.
        const QByteArray original = testing::readFile(paths::join(a, kCompanyDbName));

        // The window closes (and deletes) itself at the end.
        QPointer<frmBackup> bw = new frmBackup;
        // The reference is good only while the window lives. Once the window has deleted itself,
        // only the QPointer may be asked, as it turns null.
        frmBackup& w = *bw;
        w.show();
        // Nothing chosen: the folder first, then the company.
        QTest::mouseClick(control<QPushButton>(&w, "cmdCreateBackup"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Select Backup File Path and then Click Create Backup Button..."));
        // With the folder set and the company still empty, the next click must move on to the
        // second question. That proves the order in which the backup window checks its fields.
        control<QLineEdit>(&w, "txtPath")->setText(env.dataFolder());
        QTest::mouseClick(control<QPushButton>(&w, "cmdCreateBackup"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Select Company to backup"));
        // As the chooser writes them.
        control<QLineEdit>(&w, "txtCompanyID")->setText(QStringLiteral("3"));
        control<QLineEdit>(&w, "txtCompanyName")->setText(QStringLiteral("Star Finance"));
        control<QLineEdit>(&w, "txtCompany")->setText(a);
        typeUser(&w, testing::testUser());
        // The spy must exist before the click that starts the backup, or a signal sent early would
        // be missed and the wait below would run out.
        QSignalSpy done(&w, &frmBackup::finished);
        // The bar stands at 100 % when the backup says it is done.
        int barAtMessage = -1;
        // The callback holds references to locals of this test and runs at every message, so the
        // value kept is that of the last message shown while the window existed. The null check
        // covers a message that comes after the window has deleted itself.
        boxes.onShown([&](const msg::Shown&) {
            if (bw)
                barAtMessage = control<QProgressBar>(bw, "ProgressBar1")->value();
        });
        QTest::mouseClick(control<QPushButton>(&w, "cmdCreateBackup"), Qt::LeftButton);
        // The click returns with the backup still under way, and these three checks depend on
        // that. While it runs, the window says so, its Command1 button is disabled and it refuses
        // to close. After the wait below the window may be gone.
        QVERIFY(w.running());
        QVERIFY(!control<QPushButton>(&w, "Command1")->isEnabled());
        QVERIFY(!w.confirmClose());
        QVERIFY(done.wait(20000));
        // The deletion may come later than the finished signal, so the pointer is polled until it
        // is null instead of being checked once.
        QTRY_VERIFY(bw.isNull());
        // The file name is made of the company ID, the company name and a fixed ending: 3, Star
        // Finance and _Backup.bk. It lies in the folder that was put into txtPath.
        const QString file = env.path(QStringLiteral("3_Star Finance_Backup.bk"));
        QVERIFY(QFileInfo(file).isFile());
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Your database is now Backed up and saved.")));
        // A value of -1 would mean that no message came while the window existed. Less than 100
        // would mean the success message was shown before the bar was full.
        QCOMPARE(barAtMessage, 100);
        // The callback is taken off here because it refers to barAtMessage and bw, which are
        // destroyed before the recorder is, and the messages of the restore below must not reach
        // it.
        boxes.onShown({});

        QPointer<frmRestore> rw = new frmRestore;
        frmRestore& r = *rw;
        r.show();
        // The restore window asks in the other order: first the company, then the backup file.
        QTest::mouseClick(control<QPushButton>(&r, "cmdRestore"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Select Company to restore"));
        control<QLineEdit>(&r, "txtCompany")->setText(b);
        control<QLineEdit>(&r, "txtCompanyName")->setText(QStringLiteral("Other"));
        QTest::mouseClick(control<QPushButton>(&r, "cmdRestore"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Select Backup File Path and then Click Restore Button..."));
        control<QLineEdit>(&r, "txtFile")->setText(file);
        // Typed only after txtCompany has its value, since a change of company empties both boxes
        // of the prompt.
        typeUser(&r, testing::testUser());
        // No: nothing happens.
        boxes.answer(msg::Answer::No);
        QTest::mouseClick(control<QPushButton>(&r, "cmdRestore"), Qt::LeftButton);
        // The question has to name both the folder about to be overwritten and the file it is
        // overwritten from, so that the user can see what Yes would do.
        QVERIFY(boxes.lastText().contains(b));
        QVERIFY(boxes.lastText().contains(file));
        QVERIFY(!r.running());
        // B never had unit 77, so it still differs from A's bytes. Had the restore run in spite of
        // No, the two could match.
        QVERIFY(testing::readFile(paths::join(b, kCompanyDbName)) != original);
        boxes.answer(msg::Answer::Yes);
        QSignalSpy restored(&r, &frmRestore::finished);
        QTest::mouseClick(control<QPushButton>(&r, "cmdRestore"), Qt::LeftButton);
        QVERIFY(r.running());
        QVERIFY(restored.wait(20000));
        QTRY_VERIFY(rw.isNull());
        // The header fields are left out on both sides because packing and restoring change them.
        // Every other byte must be the same.
        QCOMPARE(withoutCopyFields(testing::readFile(paths::join(b, kCompanyDbName))), withoutCopyFields(original));
        // The last message says where the replaced database is kept.
        QVERIFY2(boxes.lastText().contains(QStringLiteral("Quillary12 replaced ")), qPrintable(boxes.lastText()));
    }

    // A company whose database is gone is restored through the window by a
    // user of the backup put in its place; a user the backup does not have
    // is refused and nothing is put there.
    void restoreOverAMissingDatabase()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        fixtures::makeCompanyDb(a);
        fixtures::makeCompanyDb(b);
        // B in the company list with its identity; its own backup.
        QVERIFY(OpenCompaniesDatabase());
        // The company list and the database file each hold an identity. Company 2 gets the same
        // one in both places, so that B's own backup is accepted for it.
        db::exec(db::CompaniesDatabase, QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (2, 'B', ?)"), {b});
        companyidentity::stampListed(2, QStringLiteral("identity-of-b"));
        {
            const QString c = QStringLiteral("stamp");
            db::open(c, paths::join(b, kCompanyDbName));
            // The stamp must be in the database before the backup is made, because the backup
            // carries whatever identity the database holds at that moment.
            companyidentity::stampDatabase(c, QStringLiteral("identity-of-b"));
            db::close(c);
        }
        const QString bk = env.path(QStringLiteral("b.bk"));
        backup::backupCompany(testing::grantFor(b), b, bk);
        // Read after the stamp and the backup and before the file is removed. It is the state that
        // the second restoreAs below has to bring back.
        const QByteArray lost = testing::readFile(paths::join(b, kCompanyDbName));
        const QString target = paths::join(b, kCompanyDbName);
        QVERIFY(QFile::remove(target));

        // Runs one whole restore in a window of its own and returns when it has finished. A
        // refused restore leaves its window open, so the window is deleted here; if it has already
        // deleted itself the pointer is null, and deleting null does nothing.
        auto restoreAs = [&](const companyaccess::Credentials& user) {
            QPointer<frmRestore> rw = new frmRestore;
            rw->show();
            control<QLineEdit>(rw, "txtCompany")->setText(b);
            control<QLineEdit>(rw, "txtCompanyName")->setText(QStringLiteral("Lost"));
            control<QLineEdit>(rw, "txtFile")->setText(bk);
            typeUser(rw, user);
            QSignalSpy done(rw.data(), &frmRestore::finished);
            QTest::mouseClick(control<QPushButton>(rw, "cmdRestore"), Qt::LeftButton);
            // With no database in place there are no users to check at the click. The restore
            // therefore starts even for the unknown user, and the refusal comes only once the
            // users of the backup can be read.
            QVERIFY(rw->running());
            QVERIFY(done.wait(20000));
            delete rw.data();
        };
        // The password is the right one of the test user, so the name alone is the reason for the
        // refusal.
        restoreAs({QStringLiteral("Nobody"), testing::testUser().password});
        QVERIFY2(boxes.lastText().contains(QStringLiteral("Access Denied.")), qPrintable(boxes.lastText()));
        QVERIFY(!QFileInfo::exists(target));
        // Nothing but the count of the refused try, kept with the company.
        QCOMPARE(QDir(b).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(signin::triesFile(target)).fileName()});

        // The refused try has been counted. The count is forgotten so that it cannot hold back the
        // good sign-in that follows, and the recorder is emptied so that the messages are counted
        // from zero.
        signin::attemptThrottle().forgetAll();
        boxes.clear();
        restoreAs(testing::testUser());
        // The question before the restore, and the message after it.
        QCOMPARE(boxes.shown().size(), 2);
        // The empty argument stands for no database kept aside, since there was none in the folder
        // to replace. In the round trip above the message does name such a file.
        QCOMPARE(boxes.lastText(), backup::restoredText({}));
        QCOMPARE(withoutCopyFields(testing::readFile(target)), withoutCopyFields(lost));
    }

    // Another company's backup over a company whose database is gone is
    // refused with what was refused and why, not as an error of the program,
    // and no bar or status of a restore under way is left standing.
    void anotherCompanysBackupRefusedSayingWhy()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        fixtures::makeCompanyDb(a);
        fixtures::makeCompanyDb(b);
        // Only A gets the test user. The backup made from A therefore knows him, his sign-in
        // succeeds and the restore gets as far as comparing the identities.
        testing::addTestUser(a);
        QVERIFY(OpenCompaniesDatabase());
        db::exec(db::CompaniesDatabase, QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (2, 'B', ?)"), {b});
        companyidentity::stampListed(2, QStringLiteral("identity-of-b"));
        {
            const QString c = QStringLiteral("stamp");
            db::open(c, paths::join(a, kCompanyDbName));
            // A's file is stamped identity-of-a while company 2 is listed as identity-of-b. This
            // difference is what the restore must refuse.
            companyidentity::stampDatabase(c, QStringLiteral("identity-of-a"));
            db::close(c);
        }
        const QString bk = env.path(QStringLiteral("a.bk"));
        backup::backupCompany(testing::grantFor(a), a, bk);
        const QString target = paths::join(b, kCompanyDbName);
        QVERIFY(QFile::remove(target));

        QPointer<frmRestore> rw = new frmRestore;
        rw->show();
        control<QLineEdit>(rw, "txtCompany")->setText(b);
        control<QLineEdit>(rw, "txtCompanyName")->setText(QStringLiteral("B"));
        control<QLineEdit>(rw, "txtFile")->setText(bk);
        typeUser(rw, testing::testUser());
        QSignalSpy done(rw.data(), &frmRestore::finished);
        QTest::mouseClick(control<QPushButton>(rw, "cmdRestore"), Qt::LeftButton);
        QVERIFY(done.wait(20000));
        // The last message is copied, so its text, its buttons and its icon can be checked one
        // after another whatever is shown later.
        const msg::Shown refusal = boxes.shown().last();
        QVERIFY2(!refusal.text.startsWith(QStringLiteral("Error No.")), qPrintable(refusal.text));
        QVERIFY(!refusal.text.contains(QStringLiteral("Program vendor")));
        QVERIFY2(refusal.text.contains(QStringLiteral("another company")), qPrintable(refusal.text));
        QVERIFY(refusal.text.contains(QStringLiteral("was not restored")));
        QCOMPARE(refusal.icon, msg::Icon::Exclamation);
        // The restore did start, so the bar and the label had their reason to appear. After the
        // refusal both must be hidden again, or the window would look busy although nothing is
        // running.
        QVERIFY(!rw->findChild<QWidget*>(QStringLiteral("ProgressBar1"))->isVisible());
        QVERIFY(!rw->findChild<QWidget*>(QStringLiteral("Label3"))->isVisible());
        QVERIFY(!QFileInfo::exists(target));
        // After a refusal the window stays open for another try, so the test has to delete it
        // itself.
        delete rw.data();
    }

    // A backup made before backups had a digest: the window says its content
    // cannot be verified and restores it only on Yes.
    void oldBackupWithoutDigestAsksFirst()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        fixtures::makeCompanyDb(a);
        fixtures::makeCompanyDb(b);
        testing::addTestUser(a);
        testing::addTestUser(b);
        const QByteArray original = testing::readFile(paths::join(a, kCompanyDbName));
        // The state of B before anything is clicked, to be compared after the No below. A's bytes,
        // read above, are what B must hold after the Yes.
        const QByteArray kept = testing::readFile(paths::join(b, kCompanyDbName));
        const QString bk = env.path(QStringLiteral("old.bk"));
        clsHuffman coder;
        // The database is coded directly, without backup::backupCompany, so the file holds the
        // packed bytes and no digest. Nothing marks the database on the way either, which is why
        // the last check can compare whole files.
        testing::writeFile(bk, coder.EncodeByte(original));

        QPointer<frmRestore> rw = new frmRestore;
        rw->show();
        control<QLineEdit>(rw, "txtCompany")->setText(b);
        control<QLineEdit>(rw, "txtCompanyName")->setText(QStringLiteral("Other"));
        control<QLineEdit>(rw, "txtFile")->setText(bk);
        typeUser(rw, testing::testUser());
        // The answers are used up in the order given: Yes to the usual question before a restore,
        // then No to the question about the content that cannot be verified.
        boxes.answer(msg::Answer::Yes);
        boxes.answer(msg::Answer::No);
        QTest::mouseClick(control<QPushButton>(rw, "cmdRestore"), Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.lastText(), backup::unverifiedQuestion(bk));
        QCOMPARE(boxes.shown().last().buttons, msg::Buttons::YesNo);
        QVERIFY(!rw->running());
        // Saying No to the second question must leave the database as it was, although the first
        // question was answered with Yes.
        QCOMPARE(testing::readFile(paths::join(b, kCompanyDbName)), kept);

        // Emptying the recorder sets the message count back to zero. No answers are given for the
        // second click, and both questions are then passed as if by Yes. The fields and the typed
        // user are still in the window from the first click.
        boxes.clear();
        QSignalSpy done(rw.data(), &frmRestore::finished);
        QTest::mouseClick(control<QPushButton>(rw, "cmdRestore"), Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 2);
        QVERIFY(done.wait(20000));
        QTRY_VERIFY(rw.isNull());
        // And the message after it, naming the file kept aside.
        QCOMPARE(boxes.shown().size(), 3);
        QVERIFY(boxes.lastText().contains(QStringLiteral("Quillary12 replaced ")));
        // Compared byte for byte, header included, since the packed bytes were A's file exactly as
        // it stood.
        QCOMPARE(testing::readFile(paths::join(b, kCompanyDbName)), original);
    }

    // Both windows ask for a user of the chosen company (for a restore, the
    // company whose database is replaced) and do nothing without one.
    void refusedWithoutAUserOfTheCompany_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("throttled");
        // The beginning that the message must have, not its whole text, as the test compares with
        // startsWith.
        QTest::addColumn<QString>("refusal");
        const QString pass = testing::testUser().password;
        QTest::newRow("wrong password") << "Tester" << "guess" << false << "Access Denied.";
        QTest::newRow("unknown user") << "Nobody" << pass << false << "Access Denied.";
        QTest::newRow("nothing typed") << "" << "" << false << "Access Denied.";
        // Name and password are both right here. The row shows that a good sign-in is refused as
        // well while the wait after failed tries lasts.
        QTest::newRow("during the wait") << "Tester" << pass << true << "Too many failed attempts.";
    }
    void refusedWithoutAUserOfTheCompany()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, throttled);
        QFETCH(QString, refusal);
        // Each row tries the same sign-in in both windows, first for a backup of A and then for a
        // restore over B, and checks that nothing was written. The last part signs in to the
        // restore as a user who belongs to A only.
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        const QString a = env.path(QStringLiteral("A"));
        const QString b = env.path(QStringLiteral("B"));
        fixtures::makeCompanyDb(a);
        fixtures::makeCompanyDb(b);
        const QString bk = env.path(QStringLiteral("a.bk"));
        backup::backupCompany(testing::grantFor(a), a, bk);
        testing::addTestUser(b);
        const QByteArray kept = testing::readFile(paths::join(b, kCompanyDbName));
        // Kept in optionals so that the wait can be lifted in the middle of the test with reset().
        // There are two because the backup signs in to A and the restore to B, and each company
        // has its own wait.
        std::optional<testing::ThrottleHeld> held;
        std::optional<testing::ThrottleHeld> heldAtB;
        if (throttled) {
            held.emplace(a, name);
            heldAtB.emplace(b, name);
        }

        frmBackup w;
        w.show();
        // A separate folder that starts empty, so that finding it empty afterwards proves no
        // backup was written, not even a part of one.
        control<QLineEdit>(&w, "txtPath")->setText(env.path(QStringLiteral("out")));
        QDir().mkpath(env.path(QStringLiteral("out")));
        control<QLineEdit>(&w, "txtCompanyID")->setText(QStringLiteral("3"));
        control<QLineEdit>(&w, "txtCompanyName")->setText(QStringLiteral("Star Finance"));
        control<QLineEdit>(&w, "txtCompany")->setText(a);
        typeUser(&w, {name, password});
        QTest::mouseClick(control<QPushButton>(&w, "cmdCreateBackup"), Qt::LeftButton);
        // Exactly one message: the refusal, with no error or success message beside it.
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY2(boxes.lastText().startsWith(refusal), qPrintable(boxes.lastText()));
        QVERIFY(!w.running());
        QVERIFY(QDir(env.path(QStringLiteral("out"))).isEmpty());
        // The typed name stays after a refusal, so a user who mistyped the password need not enter
        // the name again.
        QCOMPARE(control<QLineEdit>(&w, "txtUserName")->text(), name);

        boxes.clear();
        frmRestore r;
        r.show();
        control<QLineEdit>(&r, "txtCompany")->setText(b);
        control<QLineEdit>(&r, "txtCompanyName")->setText(QStringLiteral("Other"));
        control<QLineEdit>(&r, "txtFile")->setText(bk);
        typeUser(&r, {name, password});
        QTest::mouseClick(control<QPushButton>(&r, "cmdRestore"), Qt::LeftButton);
        QVERIFY2(boxes.lastText().startsWith(refusal), qPrintable(boxes.lastText()));
        // B's database is there, so its users are checked at the click and the restore never
        // starts. This differs from the case of a missing database above.
        QVERIFY(!r.running());
        QCOMPARE(testing::readFile(paths::join(b, kCompanyDbName)), kept);
        // The user of the backup's own company is not one of the company replaced.
        held.reset();
        // The waits and the counted tries must be gone before the next sign-in. Otherwise the
        // refusal could be the one about too many attempts and would say nothing about the user.
        heldAtB.reset();
        signin::attemptThrottle().forgetAll();
        const QString onlyInA = QStringLiteral("Clerk of A");
        {
            const QString c = QStringLiteral("a");
            db::open(c, paths::join(a, kCompanyDbName));
            // The clerk is written to A's database with a hashed password, so the name and
            // password typed below are right for A. If the restore into B let him in, it would be
            // asking the wrong company.
            db::exec(c, QStringLiteral("INSERT INTO Users (UserID, UserName, Password) VALUES (90, ?, ?)"),
                {onlyInA, users::hashPassword(QStringLiteral("pw"))});
            db::close(c);
        }
        // Typing adds to what is there, so the name and password of the row are removed first.
        control<QLineEdit>(&r, "txtUserName")->clear();
        control<QLineEdit>(&r, "txtPassword")->clear();
        typeUser(&r, {onlyInA, QStringLiteral("pw")});
        QTest::mouseClick(control<QPushButton>(&r, "cmdRestore"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Access Denied."));
        QCOMPARE(testing::readFile(paths::join(b, kCompanyDbName)), kept);
        // A new choice of company empties the prompt.
        control<QLineEdit>(&r, "txtCompany")->setText(a);
        QVERIFY(control<QLineEdit>(&r, "txtUserName")->text().isEmpty());
        QVERIFY(control<QLineEdit>(&r, "txtPassword")->text().isEmpty());
    }
};

// This main function creates the QApplication that the widgets need. The moc file is included
// below because the class with Q_OBJECT is declared in a .cpp file, and the program would not link
// without its generated code.
QTEST_MAIN(tst_BackupWindows)
#include "tst_backupwindows.moc"
