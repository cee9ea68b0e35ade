/*
 * Exercises signing in to a company at three levels: the SignIn object, the password check that
 * other company operations use, and the sign-in window with its background worker. A Company
 * fixture leaves a closed database holding one user, so a test can tell what the sign-in itself
 * opened, recorded and put into the shared values. Failed tries are counted for each company and
 * user name and kept on disk, and much of the code follows that count through restarts, damaged
 * files and clock changes. Hooks, clock and shared values belong to the whole process, so whoever
 * sets one has to take it back before the objects it refers to are gone.
 */
#include "common/BackgroundTesting.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/Backup.h"
#include "data/Companies.h"
#include "data/CompanyAccess.h"
#include "data/CompanyIdentity.h"
#include "data/DbModule.h"
#include "data/CompanyInfo.h"
#include "data/SignIn.h"
#include "data/SignInThrottle.h"
#include "data/Users.h"
#include "data/windows/frmLogin.h"
#include "data/windows/frmSelectCompany.h"
#include "ui/BackgroundBuild.h"
#include "ui/WindowRegistry.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/ProgramError.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>
#include <tuple>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
const QString C = db::CompanyDatabase;

// A company with one user "Admin" / "Secret1", the session 2013-14 and its
// financial year, closed again so that a test starts with nothing open.
struct Company : testing::TempCompany {
    Company()
    {
        db::exec(C, QStringLiteral("INSERT INTO Company (CompanyName, City, SessionID, SessionName) VALUES (?, ?, 1, ?)"),
            {QStringLiteral("Sample Finance"), QStringLiteral("Eastgate"), QStringLiteral("2013-14")});
        setBooks({QDate(2013, 4, 1), QDate(2014, 3, 31), QStringLiteral("2013-14")});
        addUser(1, QStringLiteral("Admin"), QStringLiteral("Secret1"));
        // Tests rely on the database being closed at this point: "not open" after a refusal proves
        // something only if it was not open before.
        db::close(C);
        // These outlive a test, so values left by an earlier sign-in are wiped here. The company
        // number is set to 1, which lets the test that signs in with number 3 see it change.
        shared::SignedIn = false;
        shared::CurrentUserID = 0;
        shared::CurrentLoginNo = 0;
        shared::CurrentSessionID = 0;
        shared::CurrentSessionName.clear();
        shared::CurrentCompanyID = 1;
    }
    // Test listeners capture local variables by reference. Dropping the listener here, on the
    // early return of a failed check too, keeps a later sign-in from calling into variables that
    // are gone.
    ~Company() { signin::setOnSignedIn({}); }
    void addSession(int id, const QString& name, const QString& active)
    {
        // Written with plain SQL because every session made here has the same period, which
        // sessions::add would refuse as an overlap.
        withCompany([&] {
            db::exec(C, QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate, Active) "
                                       "VALUES (?, ?, '2013-04-01', '2014-03-31', ?)"),
                {id, name, active});
        });
    }
    // Stores a hash even for an empty password. Such a user can sign in with nothing typed,
    // whereas a user whose password column is NULL cannot; the tests below use both kinds.
    void addUser(int id, const QString& name, const QString& password)
    {
        withCompany([&] {
            db::exec(C, QStringLiteral("INSERT INTO Users (UserID, UserName, UserFullName, UserPosition, Password) "
                                       "VALUES (?, ?, 'Full Name', 'Clerk', ?)"),
                {id, name, users::hashPassword(password)});
        });
    }
    // Runs statements on the company database and leaves it as it was.
    void withCompany(const std::function<void()>& f)
    {
        // Closes the database only if it was opened here. Calls can therefore be nested, and
        // counting rows after a successful sign-in does not close the company under the signed-in
        // user.
        const bool wasOpen = db::isOpen(C);
        if (!wasOpen)
            db::open(C, companyDatabasePath());
        f();
        if (!wasOpen)
            db::close(C);
    }
    qint64 count(const QString& sql)
    {
        qint64 n = 0;
        withCompany([&] { n = db::scalar(C, sql).toLongLong(); });
        return n;
    }
    // Runs a sign-in without the window, with company number 1 and a fixed time and date, so that
    // the result does not depend on when the test runs.
    signin::SignIn::Outcome signIn(const QString& name, const QString& password)
    {
        signin::SignIn s(folder());
        return s.signIn({name, password, 1, QStringLiteral("03:05:09 PM"), QStringLiteral("May 29, 2014")});
    }
};

// Counts the password verifications and keeps the hashes they ran against.
// The sign-in window checks the password on a worker: true once the check
// begun by its OK has ended and what it found is shown.
bool checkEnded(QWidget* login)
{
    // A successful sign-in destroys the window together with its worker object, hence the guarded
    // pointer: null counts as ended. It is also null when no check was begun, and then the answer
    // is true at once. Waiting this way keeps the event loop running, which the window needs to
    // receive the result, for at most 60 seconds.
    QPointer<BackgroundBuild> check = login ? login->findChild<BackgroundBuild*>() : nullptr;
    return QTest::qWaitFor([&] { return !check || !check->isBuilding(); }, 60000);
}

// The hook holds a pointer to this object, so the counter must stay where it was made until its
// destructor removes the hook. In window tests the hook runs on the worker, so the list should be
// read after checkEnded has returned.
struct VerifyCounter {
    QStringList hashes;
    VerifyCounter() { users::setOnVerify([this](const QString& hash) { hashes << hash; }); }
    ~VerifyCounter() { users::setOnVerify({}); }
};

// The parameters part of a password hash: "$argon2id$v=19$m=...,t=...,p=...".
QString hashParameters(const QString& hash)
{
    // The text begins with "$", so part 0 is empty, part 1 the algorithm, part 2 the version and
    // part 3 the cost parameters. Stopping at 3 leaves out the salt and the hash proper, which
    // differ between users.
    return hash.section(QLatin1Char('$'), 0, 3);
}

// Two companies of the company list, each in its own folder with its own
// identity: the Company of the fixture as the first ("Data 1"), a copy of it
// under another name and password as the second ("Data 2").
struct TwoListed : Company {
    QString second;
    const QString firstIdentity = QStringLiteral("identity-of-the-first");
    const QString secondIdentity = QStringLiteral("identity-of-the-second");
    TwoListed()
    {
        second = path(QStringLiteral("Data 2"));
        QDir().mkpath(second);
        // The base constructor has closed the company, so the file on disk is complete when it is
        // copied.
        QFile::copy(companyDatabasePath(), paths::join(second, kCompanyDbName));
        const QString c = QStringLiteral("second");
        // A connection name of its own leaves the usual company connection free for the first
        // company. The password is changed as well, so a sign-in with "Second2" can succeed only
        // against this database.
        db::open(c, paths::join(second, kCompanyDbName));
        db::exec(c, QStringLiteral("UPDATE Company SET CompanyName = 'Second Finance'"));
        db::exec(c, QStringLiteral("UPDATE Users SET Password = ? WHERE UserName = 'Admin'"),
            {users::hashPassword(QStringLiteral("Second2"))});
        companyidentity::stampDatabase(c, secondIdentity);
        db::close(c);
        withCompany([&] { companyidentity::stampDatabase(C, firstIdentity); });
        // A company's identity is kept twice, in its database and in its row of the company list.
        // The databases are stamped above; here each row is inserted first and then stamped, so
        // that both places agree at the start.
        for (const auto& [id, f, identity] : {std::tuple{1, folder(), firstIdentity}, std::tuple{2, second, secondIdentity}}) {
            db::exec(db::CompaniesDatabase,
                QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path, StartDate) VALUES (?, ?, ?, '2013-04-01')"),
                {id, id == 1 ? QStringLiteral("Sample Finance") : QStringLiteral("Second Finance"), f});
            companyidentity::stampListed(id, identity);
        }
    }
    ~TwoListed()
    {
        // The sign-in may have left the usual connection open on the second company, so it is
        // closed before that folder is audited. This destructor runs before those of the base
        // classes, while the fixture they hold is still intact.
        db::close(C);
        testing::failOnBreaches(testing::auditCompanyFolder(second), {});
    }
    // What the second company's database carries now.
    void stampSecond(const QString& identity)
    {
        const QString c = QStringLiteral("second");
        db::open(c, paths::join(second, kCompanyDbName));
        // The state of a database that carries no identity yet is made by writing the empty text
        // directly, and a real identity goes through the stamping function.
        if (identity.isEmpty())
            db::exec(c, QStringLiteral("UPDATE Company SET CompanyUID = ''"));
        else
            companyidentity::stampDatabase(c, identity);
        db::close(c);
    }
    // Company > Open: the company list, its second company picked with the
    // keys, then the user and password typed into the sign-in window it
    // opens, Enter in the password box. True when the sign-in window took
    // the second company's folder.
    bool signInToTheSecond(const QString& password)
    {
        // True says that the window worked on the second company and that its check ended, not
        // that the password was accepted. Callers have to look at shared::SignedIn as well.
        OpenRequest r;
        r.callerCode = companies::kCallerSignIn;
        QPointer<frmSelectCompany> chooser
            = qobject_cast<frmSelectCompany*>(WindowRegistry::open(QStringLiteral("frmSelectCompany"), r));
        if (!chooser)
            return false;
        QTreeWidget* list = chooser->list();
        if (list->topLevelItemCount() != 2)
            return false;
        // Down moves from the first row to the second, and Return opens the sign-in window for it.
        // Going through the keys matters, since the folder has to come from the chosen row and not
        // from a value set by the test.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QPointer<frmLogin> login = qobject_cast<frmLogin*>(WindowRegistry::find(QStringLiteral("frmLogin")));
        if (!login || login->companyFolder() != second)
            return false;
        login->show();
        // Focus is reported only for an active window, and the check that Return moves from the
        // name to the password depends on it.
        login->activateWindow();
        if (!QTest::qWaitForWindowActive(login))
            return false;
        auto* name = login->findChild<QLineEdit*>("txtUserName");
        auto* pass = login->findChild<QLineEdit*>("txtPassword");
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Admin"));
        QTest::keyClick(name, Qt::Key_Return);
        if (QApplication::focusWidget() != pass)
            return false;
        QTest::keyClicks(pass, password);
        QTest::keyClick(pass, Qt::Key_Return);
        if (!checkEnded(login))
            return false;
        // A window that closes itself is deleted later through the event loop. Delivering those
        // deletions now turns the guarded pointer null after a success, so that only a window left
        // open by a refusal is closed by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (login) {
            login->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return true;
    }
};

// A clock the test moves by hand.
struct ManualClock {
    // Milliseconds, as the throttle counts them: adding 1000 lets one second pass. The clock
    // function refers to this object, so the destructor takes it back before the object goes.
    qint64 now = 1000000;
    ManualClock() { signin::attemptThrottle().setClock([this] { return now; }); }
    ~ManualClock() { signin::attemptThrottle().setClock({}); }
};
} // namespace

class tst_SignIn : public QObject {
    Q_OBJECT
private slots:
    void clockTexts()
    {
        // These texts are stored with the login as they stand, so their form matters: full month
        // name, two-digit day and a 12-hour clock, in which midnight is 12:00:00 AM and not
        // 00:00:00 AM.
        QCOMPARE(signin::dateText(QDate(2014, 5, 29)), QStringLiteral("May 29, 2014"));
        QCOMPARE(signin::dateText(QDate(2014, 1, 3)), QStringLiteral("January 03, 2014"));
        QCOMPARE(signin::timeText(QTime(15, 5, 9)), QStringLiteral("03:05:09 PM"));
        QCOMPARE(signin::timeText(QTime(0, 0, 0)), QStringLiteral("12:00:00 AM"));
    }

    // A rename in Company Information reaches the main window's caption at
    // once, with the session and year of the sign-in; nothing before a
    // sign-in.
    void companyRenameRewritesTheCaption()
    {
        Company co;
        testing::MessageRecorder boxes;
        QStringList heard;
        signin::setOnCaptionChanged([&](const QString& suffix) { heard << suffix; });
        // Nobody is signed in yet, so there is no session or year to build a caption from, and the
        // listener must not be called.
        signin::companyDetailsChanged(QStringLiteral("Nobody Signed In"), QString());
        QVERIFY(heard.isEmpty());
        QCOMPARE(co.signIn(QStringLiteral("Admin"), QStringLiteral("Secret1")), signin::SignIn::Outcome::SignedIn);
        // The list is in the order of companyinfo::columns(), with the company name at 0. The
        // place of the city is looked up by name, so added columns do not shift it.
        QStringList values = companyinfo::load();
        values[0] = QStringLiteral("Sunrise Motor Finance");
        values[companyinfo::columns().indexOf(QStringLiteral("City"))] = QStringLiteral("Westgate");
        companyinfo::save(values);
        QCOMPARE(heard,
            QStringList{QStringLiteral(
                " [Company Name: Sunrise Motor Finance, Westgate] Session: 2013-14 [From 01-04-2013 to 31-03-2014]")});
        // The fixture's destructor clears the sign-in listener but not this one, which refers to
        // the local list.
        signin::setOnCaptionChanged({});
    }

    void signInRecordsAndSetsEverything()
    {
        Company co;
        testing::MessageRecorder boxes;
        QList<signin::SignInResult> heard;
        // A failing QVERIFY returns from the lambda alone and not from the test. Nothing would
        // then be added to the list, and the size check further down would fail as well.
        signin::setOnSignedIn([&](const signin::SignInResult& r) {
            // The shared values are already set when the shell hears of it.
            QVERIFY(shared::SignedIn);
            heard << r;
        });
        // Seven earlier logins make 7 the highest number, so both the proposal and the sign-in
        // itself must arrive at 8.
        co.withCompany([&] {
            for (int i = 1; i <= 7; ++i)
                db::exec(C, QStringLiteral("INSERT INTO Login (LoginNo, UserID, LoginTime, Date) VALUES (?, 1, 'x', 'y')"), {i});
        });
        QCOMPARE(signin::SignIn(co.folder()).proposedLoginNumber(), 8);

        // Company number 3 is passed on purpose: the fixture left 1 in the shared value, so
        // finding 3 afterwards shows that the number was taken from the request.
        signin::SignIn s(co.folder());
        const auto outcome = s.signIn({QStringLiteral("Admin"), QStringLiteral("Secret1"), 3,
            QStringLiteral("03:05:09 PM"), QStringLiteral("May 29, 2014")});
        QCOMPARE(outcome, signin::SignIn::Outcome::SignedIn);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.first().loginNo, 8);
        QCOMPARE(signin::mainCaption(QStringLiteral("quillary"), heard.first()),
            QStringLiteral("quillary [Company Name: Sample Finance, Eastgate] Session: 2013-14 [From 01-04-2013 to 31-03-2014]"));

        QVERIFY(db::isOpen(C));
        QCOMPARE(db::filePath(C), companyDatabasePath());
        QCOMPARE(shared::CurrentUserID, 1.0);
        QCOMPARE(shared::CurrentLoginNo, 8);
        QCOMPARE(shared::CurrentCompanyID, 3);
        QCOMPARE(shared::CurrentSessionID, 1);
        QCOMPARE(shared::CurrentSessionName, QStringLiteral("2013-14"));
        QVERIFY(shared::SignedIn);

        // Signing in writes the user, time and date and leaves LogOut at NULL, which marks the
        // login as still open. The texts are stored exactly as they were handed in.
        QSqlQuery q = db::exec(C, QStringLiteral("SELECT UserID, LoginTime, Date, LogOut FROM Login WHERE LoginNo = 8"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("03:05:09 PM"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("May 29, 2014"));
        QVERIFY(q.value(3).isNull());
    }

    void firstSignInIsNumberOne()
    {
        // An empty Login table has no highest number to add to, and the count must then begin at
        // 1.
        Company co;
        QCOMPARE(signin::SignIn(co.folder()).proposedLoginNumber(), 1);
        QCOMPARE(co.signIn(QStringLiteral("Admin"), QStringLiteral("Secret1")), signin::SignIn::Outcome::SignedIn);
        QCOMPARE(shared::CurrentLoginNo, 1);
        QCOMPARE(co.count(QStringLiteral("SELECT count(*) FROM Login WHERE LoginNo = 1")), 1);
    }

    void session_data()
    {
        QTest::addColumn<QStringList>("active"); // Active of sessions 1, 2, 3
        QTest::addColumn<int>("expected");
        QTest::newRow("none active: first row") << QStringList{"N", "N", "N"} << 1;
        QTest::newRow("second active") << QStringList{"N", "Y", "N"} << 2;
        QTest::newRow("two active: the first of them") << QStringList{"N", "Y", "Y"} << 2;
    }
    void session()
    {
        QFETCH(QStringList, active);
        QFETCH(int, expected);
        Company co;
        // The fixture's own session is removed so that the three below are the only candidates.
        // With marks N, Y, Y the sign-in takes session 2; with no mark at all it falls back to
        // session 1 instead of failing.
        co.withCompany([] { db::exec(C, QStringLiteral("DELETE FROM Session")); });
        // Inserted out of order, so "first" has to mean the lowest id.
        co.addSession(3, QStringLiteral("S3"), active.at(2));
        co.addSession(1, QStringLiteral("S1"), active.at(0));
        co.addSession(2, QStringLiteral("S2"), active.at(1));
        QCOMPARE(co.signIn(QStringLiteral("Admin"), QStringLiteral("Secret1")), signin::SignIn::Outcome::SignedIn);
        QCOMPARE(shared::CurrentSessionID, expected);
        QCOMPARE(shared::CurrentSessionName, QStringLiteral("S%1").arg(expected));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "Admin" << "secret2";
        QTest::newRow("password in another case") << "Admin" << "SECRET1";
        QTest::newRow("unknown user") << "Nobody" << "Secret1";
        QTest::newRow("empty user name") << "" << "";
        // The name is compared with its blanks: "Admin " is another name and is not trimmed to
        // match.
        QTest::newRow("trailing blank in name") << "Admin " << "Secret1";
        // The quote has to reach the database as part of a value. If it ended the SQL text, the
        // try would come out as an error and not as a plain refusal.
        QTest::newRow("quote in name") << "Ad'min" << "Secret1";
        // The password column of this user is NULL, which is not the same as an empty password, so
        // typing nothing is refused.
        QTest::newRow("user without a password") << "Ghost" << "";
    }
    void refused()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        Company co;
        co.withCompany([] {
            db::exec(C, QStringLiteral("INSERT INTO Users (UserID, UserName, UserFullName, UserPosition, Password) "
                                       "VALUES (2, 'Ghost', 'G', 'P', NULL)"));
        });
        bool heard = false;
        signin::setOnSignedIn([&](const signin::SignInResult&) { heard = true; });
        testing::MessageRecorder boxes;
        QCOMPARE(co.signIn(name, password), signin::SignIn::Outcome::Refused);
        QVERIFY(boxes.shown().isEmpty()); // the window shows the one refusal box
        QVERIFY(!heard);
        QVERIFY(!db::isOpen(C));
        // The credentials are tested on a connection of their own, apart from the usual company
        // connection, and a refusal must not leave one behind.
        QVERIFY(!QSqlDatabase::connectionNames().join(QLatin1Char(',')).contains(QStringLiteral("SignInCheck")));
        QVERIFY(!shared::SignedIn);
        QCOMPARE(shared::CurrentUserID, 0.0);
        QCOMPARE(co.count(QStringLiteral("SELECT count(*) FROM Login")), 0);
    }

    // Every refusal costs one password verification, whether the name exists
    // or not, so the time of the answer does not tell which names exist.
    void everyRefusalVerifiesOnePassword_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("known");
        QTest::newRow("known user, wrong password") << "Admin" << "wrong" << true;
        QTest::newRow("unknown user") << "Nobody" << "Secret1" << false;
        QTest::newRow("empty user name") << "" << "" << false;
        QTest::newRow("user without a password") << "Ghost" << "" << false;
        QTest::newRow("user with a malformed password") << "Broken" << "plain" << false;
    }
    // A missing user, a NULL password and a malformed one leave nothing to verify against, so a
    // dummy hash is verified in their place. "Ghost" with nothing typed must cost the same single
    // verification as "Admin" with a wrong password.
    void everyRefusalVerifiesOnePassword()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, known);
        Company co;
        co.withCompany([] {
            db::exec(C, QStringLiteral("INSERT INTO Users (UserID, UserName, Password) VALUES (2, 'Ghost', NULL)"));
            db::exec(C, QStringLiteral("INSERT INTO Users (UserID, UserName, Password) VALUES (3, 'Broken', 'plain')"));
        });
        QString stored;
        co.withCompany([&] { stored = db::scalar(C, QStringLiteral("SELECT Password FROM Users WHERE UserID = 1")).toString(); });

        VerifyCounter counter;
        QCOMPARE(co.signIn(name, password), signin::SignIn::Outcome::Refused);
        QCOMPARE(counter.hashes.size(), 1);
        const QString used = counter.hashes.first();
        // Only a known user with a proper hash is checked against the stored one. For the others
        // the parameters must equal the stored ones, because they set the cost: a cheaper dummy
        // hash would answer faster and give the missing name away.
        QCOMPARE(used == stored, known);
        if (!known) {
            // A real hash made once, with the parameters of the stored ones.
            QCOMPARE(used, users::dummyHash());
            QCOMPARE(hashParameters(used), hashParameters(stored));
            QVERIFY(hashParameters(used).startsWith(QStringLiteral("$argon2")));
            QVERIFY(!users::verifyPassword(used, password));
        }
        // A sign-in that succeeds verifies once as well.
        counter.hashes.clear();
        // The single failure before this imposes no wait, so the right password is looked at
        // straight away. The list was cleared first so that it holds the verification of this
        // sign-in alone.
        QCOMPARE(co.signIn(QStringLiteral("Admin"), QStringLiteral("Secret1")), signin::SignIn::Outcome::SignedIn);
        QCOMPARE(counter.hashes, QStringList{stored});
    }

    // After three failures in a row each try waits: 1, 2, 4, 8, 16, then 30 s.
    void theWaitGrowsAfterThreeFailures()
    {
        // Given no store, this throttle counts in memory, and it runs on its own clock, so the
        // count shared by the program is not touched.
        qint64 now = 0;
        signin::AttemptThrottle t([&] { return now; });
        const signin::Who me{QStringLiteral("/data/Data 1/Quillary12.db"), QStringLiteral("admin")};
        // Waits by number of failures in a row. The first two are free, the third costs 1 second,
        // and each further one doubles that until 16 at the seventh; the eighth would make 32 and
        // is held at 30.
        const QList<int> waits{0, 0, 1, 2, 4, 8, 16, 30, 30, 30};
        for (int i = 0; i < waits.size(); ++i) {
            QVERIFY(t.mayTry(me));
            t.recordFailure(me);
            QCOMPARE(t.failuresInARow(me), i + 1);
            QCOMPARE(signin::AttemptThrottle::waitSeconds(i + 1), waits[i]);
            QCOMPARE(t.remainingMs(me), qint64(waits[i]) * 1000);
            if (waits[i] == 0)
                continue;
            // Goes to one millisecond before the end and then onto it, which pins down the
            // boundary: with a wait of 1 second a try is refused after 999 ms and allowed after
            // exactly 1000.
            now += waits[i] * 1000 - 1;
            QVERIFY(!t.mayTry(me));
            QCOMPARE(t.remainingMs(me), 1);
            now += 1;
            QVERIFY(t.mayTry(me));
        }
        // A very long run of failures must stay at the limit, so the doubling may not run on until
        // the number overflows.
        QCOMPARE(signin::AttemptThrottle::waitSeconds(1000), 30);

        // A success starts the count again.
        t.recordSuccess(me);
        // After the success the two free failures are available again, and the third brings back
        // the shortest wait and not the 30 seconds reached before.
        t.recordFailure(me);
        t.recordFailure(me);
        QVERIFY(t.mayTry(me));
        t.recordFailure(me);
        QCOMPARE(t.remainingMs(me), 1000);

        QCOMPARE(signin::waitText(1000),
            QStringLiteral("Too many failed attempts. Please wait 1 second before trying again."));
        // Rounded up, so 29001 ms reads as 30 seconds. Rounding down would tell the user to come
        // back too early and be refused again. One second is written in the singular.
        QCOMPARE(signin::waitText(29001),
            QStringLiteral("Too many failed attempts. Please wait 30 seconds before trying again."));
    }

    // The window refuses tries during the wait without checking them and
    // says how long to wait; the wait ends by the clock alone.
    void windowWaitsAfterFailures()
    {
        Company co;
        ManualClock clock;
        testing::MessageRecorder boxes;
        VerifyCounter counter;
        // Made on the heap because the window destroys itself once the sign-in succeeds; the
        // guarded pointer lets the end of the test see that.
        auto* w = new frmLogin;
        QPointer<frmLogin> alive(w);
        w->openWith({});
        auto* name = w->findChild<QLineEdit*>("txtUserName");
        auto* password = w->findChild<QLineEdit*>("txtPassword");
        auto* ok = w->findChild<QPushButton*>("cmdOK");
        name->setText(QStringLiteral("Admin"));
        password->setText(QStringLiteral("wrong"));
        // All three tries are verified and answered with the plain refusal. The third one starts
        // the wait, which shows at the next try and not in its own box.
        for (int i = 0; i < 3; ++i) {
            ok->click();
            QVERIFY(checkEnded(w));
        }
        QCOMPARE(counter.hashes.size(), 3);
        QCOMPARE(boxes.shown().size(), 3);
        QCOMPARE(boxes.lastText(), QStringLiteral("Access Denied."));

        // Within the wait, even the right password is not looked at.
        password->setText(QStringLiteral("Secret1"));
        // 400 of the 1000 ms have passed, so 600 are left, which the message rounds up to 1
        // second. The count of verifications staying at 3 shows that the right password was not
        // even tried.
        clock.now += 400;
        ok->click();
        QVERIFY(checkEnded(w));
        QCOMPARE(counter.hashes.size(), 3);
        QCOMPARE(boxes.lastText(), QStringLiteral("Too many failed attempts. Please wait 1 second before trying again."));
        QCOMPARE(boxes.shown().last().title, QStringLiteral("Login"));
        QVERIFY(!shared::SignedIn);

        // Once the wait is over the next try is checked; one more failure
        // doubles the wait.
        clock.now += 600;
        // The further 600 ms complete the wait. This fourth failure sets the next one to 2
        // seconds.
        password->setText(QStringLiteral("wrong"));
        ok->click();
        QVERIFY(checkEnded(w));
        QCOMPARE(counter.hashes.size(), 4);
        QCOMPARE(boxes.lastText(), QStringLiteral("Access Denied."));
        // A click during the wait is answered without a verification and is not a failure of its
        // own. If it were counted, the 2 seconds added below would not be enough.
        ok->click();
        QVERIFY(checkEnded(w));
        QCOMPARE(counter.hashes.size(), 4);
        QCOMPARE(boxes.lastText(), QStringLiteral("Too many failed attempts. Please wait 2 seconds before trying again."));

        clock.now += 2000;
        password->setText(QStringLiteral("Secret1"));
        ok->click();
        QVERIFY(checkEnded(w));
        QCOMPARE(counter.hashes.size(), 5);
        QVERIFY(shared::SignedIn);
        QCOMPARE(signin::attemptThrottle().failuresInARow(signin::who(companyDatabasePath(), QStringLiteral("Admin"))), 0);
        // The deletion is carried out by the event loop, so the test keeps that running until the
        // pointer turns null. The company stays open after the window is gone and is closed by the
        // test.
        QTRY_VERIFY(alive.isNull());
        db::close(C);
    }

    // The count of failed tries is kept in the company list: a copy of the
    // program started afresh (a child process that tries three wrong
    // passwords and ends, this process having counted nothing) leaves the
    // next try waiting, in the company operations and in the sign-in window
    // alike, until the wait is over.
    void theCountOutlivesTheProgram()
    {
        Company co;
        ManualClock clock;
        const QString folder = co.folder();
        const companyaccess::Credentials wrong{QStringLiteral("Admin"), QStringLiteral("wrong")};
        // The child opens what it uses itself.
        db::close(db::CompaniesDatabase);
        // The list is closed beforehand because an open SQLite connection must not be carried
        // across a fork. The child inherits the hand-moved clock at the same reading, so its
        // failures have the time that this process goes on from.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child reports through its exit code: 0 if all the tries were refused as wrong, 1
            // otherwise. It leaves by _exit, which runs no destructors or exit handlers, so the
            // fixture it inherited is not taken down under the parent.
            int refused = 0;
            for (int i = 0; i < signin::AttemptThrottle::kFreeFailures; ++i)
                refused += companyaccess::check(folder, wrong).verdict == companyaccess::Verdict::Refused;
            db::close(db::CompaniesDatabase);
            ::_exit(refused == signin::AttemptThrottle::kFreeFailures ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);

        // Set up after the fork, so it sees the verifications of this process alone. The list must
        // still be empty after the check and the window, as both find the wait left on disk before
        // any password is looked at.
        VerifyCounter counter;
        const companyaccess::Credentials right{QStringLiteral("Admin"), QStringLiteral("Secret1")};
        const companyaccess::Answer waiting = companyaccess::check(folder, right);
        QCOMPARE(waiting.verdict, companyaccess::Verdict::Waiting);
        QCOMPARE(waiting.waitMs, 1000);

        testing::MessageRecorder boxes;
        auto* w = new frmLogin;
        QPointer<frmLogin> alive(w);
        w->openWith({});
        w->findChild<QLineEdit*>("txtUserName")->setText(right.userName);
        w->findChild<QLineEdit*>("txtPassword")->setText(right.password);
        w->findChild<QPushButton*>("cmdOK")->click();
        QVERIFY(checkEnded(w));
        QCOMPARE(boxes.lastText(), QStringLiteral("Too many failed attempts. Please wait 1 second before trying again."));
        QVERIFY(!shared::SignedIn);
        QVERIFY(counter.hashes.isEmpty());

        // A clock put back makes no wait longer than the count imposes.
        clock.now -= 3600 * 1000;
        const signin::Who who = signin::who(paths::join(folder, kCompanyDbName), right.userName);
        // The last failure now seems to lie an hour ahead. Plain subtraction would leave 3601
        // seconds to wait, so the remainder is limited to the 1000 ms that three failures impose.
        QCOMPARE(signin::attemptThrottle().remainingMs(who), 1000);
        // Takes back the hour and lets the one second of the wait pass.
        clock.now += 3600 * 1000 + 1000;
        w->findChild<QPushButton*>("cmdOK")->click();
        QVERIFY(checkEnded(w));
        QVERIFY(shared::SignedIn);
        QCOMPARE(signin::attemptThrottle().failuresInARow(who), 0);
        QTRY_VERIFY(alive.isNull());
        db::close(C);
    }

    // The count of a company's failed tries is kept with the company, so
    // that checks made each with another company list (a tool started with
    // another data folder, a list removed) all count in it; the file that
    // keeps it is its owner's only.
    void theCountGoesWithTheCompany_data()
    {
        QTest::addColumn<bool>("freshFolder"); // else: the list removed
        QTest::newRow("another user data folder each time") << true;
        QTest::newRow("the company list removed each time") << false;
    }
    void theCountGoesWithTheCompany()
    {
        QFETCH(bool, freshFolder);
        Company co;
        ManualClock clock;
        const QString folder = co.folder();
        const companyaccess::Credentials wrong{QStringLiteral("Admin"), QStringLiteral("wrong")};
        const companyaccess::Credentials right{QStringLiteral("Admin"), QStringLiteral("Secret1")};
        // Gives the next check a company list that has never seen this company, either in a new
        // data folder ("home 0", "home 1" and so on) or by deleting the list file. The zero count
        // of companies proves that it really is a new list, so nothing kept there can carry the
        // count over.
        const auto anotherList = [&](int n) {
            db::close(db::CompaniesDatabase);
            if (freshFolder)
                paths::setUserDataFolder(co.path(QStringLiteral("home %1").arg(n)));
            else
                QFile::remove(companiesDatabasePath());
            QVERIFY(OpenCompaniesDatabase());
            QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Company")).toInt(), 0);
        };
        for (int i = 0; i < signin::AttemptThrottle::kFreeFailures; ++i) {
            anotherList(i);
            QCOMPARE(companyaccess::check(folder, wrong).verdict, companyaccess::Verdict::Refused);
        }
        // The number just has to differ from those used in the loop, so that this folder is new
        // too.
        anotherList(99);
        const companyaccess::Answer waiting = companyaccess::check(folder, right);
        QCOMPARE(waiting.verdict, companyaccess::Verdict::Waiting);
        QCOMPARE(waiting.waitMs, 1000);
        const QString kept = signin::triesFile(paths::join(folder, kCompanyDbName));
        QVERIFY(QFileInfo::exists(kept));
        // Picks out the rights of group and others and expects none of them. The owner's own
        // rights are left out of the comparison.
        QCOMPARE(QFile::permissions(kept) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
        clock.now += 1000;
        QVERIFY(companyaccess::check(folder, right).grant);
        QCOMPARE(signin::attemptThrottle().failuresInARow(signin::who(paths::join(folder, kCompanyDbName), right.userName)), 0);
    }

    // The check every window working on a chosen company asks for: the
    // sign-in's check, with the same throttle, giving a grant for that
    // company's database only.
    void companyAccess_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("granted");
        QTest::newRow("user") << "Admin" << "Secret1" << true;
        QTest::newRow("name in another case") << "aDMIN" << "Secret1" << true;
        QTest::newRow("wrong password") << "Admin" << "secret1" << false;
        QTest::newRow("unknown user") << "Nobody" << "Secret1" << false;
        QTest::newRow("nothing typed") << "" << "" << false;
    }
    // Both outcomes cost one verification. A refusal leaves one failure in the count that the
    // sign-in uses, even for an empty name, and a grant leaves none.
    void companyAccess()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, granted);
        Company company;
        VerifyCounter counter;
        const companyaccess::Answer a = companyaccess::check(company.folder(), {name, password});
        QCOMPARE(counter.hashes.size(), 1);
        QCOMPARE(a.grant.has_value(), granted);
        QCOMPARE(a.verdict, granted ? companyaccess::Verdict::Granted : companyaccess::Verdict::Refused);
        QCOMPARE(signin::attemptThrottle().failuresInARow(signin::who(paths::join(company.folder(), kCompanyDbName), name)),
            granted ? 0 : 1);
        if (!granted) {
            QCOMPARE(companyaccess::refusalText(a), signin::kAccessDenied);
            // The rest concerns the grant itself, which a refused check does not have.
            return;
        }
        QCOMPARE(a.grant->userId(), 1.0);
        // The same folder however written; no other folder.
        QVERIFY(a.grant->covers(company.folder()));
        QVERIFY(a.grant->covers(company.folder() + QStringLiteral("/")));
        // The folder of the fixture is "Data 1", so going up and back into it is the same place.
        // The comparison has to work on the resolved folder and not on the text.
        QVERIFY(a.grant->covers(company.folder() + QStringLiteral("/../Data 1")));
        QVERIFY(!a.grant->covers(QString()));
        const QString other = company.path(QStringLiteral("Data 2"));
        QDir().mkpath(other);
        // The copy holds the same user with the same password, and still the grant must not extend
        // to it: it belongs to the folder that was checked, not to equal contents.
        QVERIFY(QFile::copy(companyDatabasePath(), paths::join(other, kCompanyDbName)));
        QVERIFY(!a.grant->covers(other));
        // covers answers with true or false, while require throws when the grant is for another
        // folder. The call after it passes simply by returning.
        QVERIFY_THROWS_EXCEPTION(ProgramError, companyaccess::require(*a.grant, other, QStringLiteral("x")));
        companyaccess::require(*a.grant, company.folder(), QStringLiteral("x"));
    }

    // A printout's rows left in the company file by a killed run go when the
    // company is next opened.
    void signInEmptiesTheWorkTablesAKilledRunLeft()
    {
        Company co;
        const QString path = companyDatabasePath();
        // The fixture has closed the company, so the child opens a connection of its own. SIGKILL
        // cannot be caught, so no cleanup of any kind runs and the rows it has written stay in the
        // file.
        const pid_t pid = ::fork();
        if (pid == 0) {
            db::open(C, path);
            db::exec(C, QStringLiteral("INSERT INTO Printing (T1, N1) VALUES ('Ramesh Kulkarni', 1250.5)"));
            db::exec(C, QStringLiteral("INSERT INTO Printing2 (T1, N1) VALUES ('Ramesh Kulkarni', 1250.5)"));
            ::raise(SIGKILL);
        }
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY(WIFSIGNALED(status));
        // Shows that the rows really survived the killed process. Without this, empty tables after
        // the sign-in would prove nothing.
        QCOMPARE(co.count(QStringLiteral("SELECT COUNT(*) FROM Printing")), 1);

        QCOMPARE(co.signIn(QStringLiteral("Admin"), QStringLiteral("Secret1")), signin::SignIn::Outcome::SignedIn);
        db::waitForCheckpoints();
        QCOMPARE(co.count(QStringLiteral("SELECT COUNT(*) FROM Printing")), 0);
        QCOMPARE(co.count(QStringLiteral("SELECT COUNT(*) FROM Printing2")), 0);
        db::close(C);
    }

    void companyAccessWaitsWithTheSignIn()
    {
        Company company;
        ManualClock clock;
        VerifyCounter counter;
        for (int i = 0; i < signin::AttemptThrottle::kFreeFailures; ++i)
            QCOMPARE(companyaccess::check(company.folder(), {QStringLiteral("Admin"), QStringLiteral("x")}).verdict,
                companyaccess::Verdict::Refused);
        // The sign-in's tries and these are one count.
        const signin::Who admin = signin::who(paths::join(company.folder(), kCompanyDbName), QStringLiteral("Admin"));
        // The failures were made through companyaccess::check, and the wait is read from the
        // throttle that the sign-in window uses.
        QVERIFY(!signin::attemptThrottle().mayTry(admin));
        const companyaccess::Answer waiting
            = companyaccess::check(company.folder(), {QStringLiteral("Admin"), QStringLiteral("Secret1")});
        QCOMPARE(waiting.verdict, companyaccess::Verdict::Waiting);
        QVERIFY(!waiting.grant);
        QCOMPARE(waiting.waitMs, 1000);
        QCOMPARE(companyaccess::refusalText(waiting), signin::waitText(1000));
        // Still three verifications: the answer with the right password came from the count alone.
        QCOMPARE(counter.hashes.size(), signin::AttemptThrottle::kFreeFailures);
        clock.now += 1000;
        QVERIFY(companyaccess::check(company.folder(), {QStringLiteral("Admin"), QStringLiteral("Secret1")}).grant);
        QCOMPARE(signin::attemptThrottle().failuresInARow(admin), 0);
        // A company without its database: nothing to check against, no try counted.
        QVERIFY_THROWS_EXCEPTION(ProgramError,
            companyaccess::check(company.path(QStringLiteral("Gone")), {QStringLiteral("Admin"), QStringLiteral("Secret1")}));
        QCOMPARE(signin::attemptThrottle().failuresInARow(
                     signin::who(paths::join(company.path(QStringLiteral("Gone")), kCompanyDbName), QStringLiteral("Admin"))),
            0);
    }

    // Tries are counted for each company and user name: guesses at another
    // company are not wiped by one's own right password there in between,
    // and they never make the users of one's own company (or another user of
    // that company) wait.
    void eachCompanyAndUserCountsApart()
    {
        Company own;
        ManualClock clock;
        const QString other = own.path(QStringLiteral("Data 2"));
        QVERIFY(QDir().mkpath(other));
        QVERIFY(QFile::copy(companyDatabasePath(), paths::join(other, kCompanyDbName)));
        {
            const QString c = QStringLiteral("other");
            db::open(c, paths::join(other, kCompanyDbName));
            db::exec(c, QStringLiteral("UPDATE Users SET Password = ? WHERE UserName = 'Admin'"),
                {users::hashPassword(QStringLiteral("Hidden9"))});
            db::exec(c, QStringLiteral("INSERT INTO Users (UserID, UserName, Password) VALUES (2, 'Clerk', ?)"),
                {users::hashPassword(QStringLiteral("Clerk1"))});
            db::close(c);
        }
        const companyaccess::Credentials mine{QStringLiteral("Admin"), QStringLiteral("Secret1")};
        // Written in small letters while the stored user is "Admin". Both spellings must fall into
        // one count, or changing the case would give fresh free tries.
        const companyaccess::Credentials guess{QStringLiteral("admin"), QStringLiteral("guess")};
        // Two guesses at the other company, then one's own grant, again and again.
        int checked = 0;
        // The clock stands still. Round one makes failures 1 and 2; the first guess of round two
        // is the third failure, and from then on each guess is told to wait, so 3 are checked in
        // all. If one's own success wiped the other company's count, all 8 would be.
        for (int round = 0; round < 4; ++round) {
            for (int i = 0; i < 2; ++i)
                checked += companyaccess::check(other, guess).verdict == companyaccess::Verdict::Refused;
            QVERIFY(companyaccess::check(own.folder(), mine).grant);
        }
        QCOMPARE(checked, signin::AttemptThrottle::kFreeFailures);
        const companyaccess::Answer waiting = companyaccess::check(other, {QStringLiteral("Admin"), QStringLiteral("Hidden9")});
        QCOMPARE(waiting.verdict, companyaccess::Verdict::Waiting);
        // Another user of that company and the users of one's own do not wait.
        QVERIFY(companyaccess::check(other, {QStringLiteral("Clerk"), QStringLiteral("Clerk1")}).grant);
        QCOMPARE(signin::attemptThrottle().failuresInARow(signin::who(paths::join(own.folder(), kCompanyDbName), mine.userName)), 0);
        // One slip in one's own company stays within the free failures, so the right password is
        // granted straight after it, while the other company is still waiting.
        QCOMPARE(companyaccess::check(own.folder(), {mine.userName, QStringLiteral("typo")}).verdict,
            companyaccess::Verdict::Refused);
        QVERIFY(companyaccess::check(own.folder(), mine).grant);
        // The sign-in window keeps the same counts.
        testing::MessageRecorder boxes;
        auto* w = new frmLogin;
        QPointer<frmLogin> alive(w);
        OpenRequest there;
        // The request names the folder, which directs the window to the other company although the
        // fixture's own is the usual one.
        there.extra.insert(QStringLiteral("CompanyFolder"), other);
        w->openWith(there);
        w->findChild<QLineEdit*>("txtUserName")->setText(mine.userName);
        w->findChild<QLineEdit*>("txtPassword")->setText(QStringLiteral("Hidden9"));
        w->findChild<QPushButton*>("cmdOK")->click();
        QVERIFY(checkEnded(w));
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("Too many failed attempts.")), qPrintable(boxes.lastText()));
        // The wait over, the right password there starts its count again.
        clock.now += 30000;
        // The clock was moved by the longest wait there is, so the outcome does not depend on how
        // many failures the other company had reached.
        w->findChild<QPushButton*>("cmdOK")->click();
        QVERIFY(checkEnded(w));
        QVERIFY(shared::SignedIn);
        QCOMPARE(signin::attemptThrottle().failuresInARow(signin::who(paths::join(other, kCompanyDbName), guess.userName)), 0);
        QTRY_VERIFY(alive.isNull());
        db::close(C);
    }

    // Combines two kinds of damage with the two ways of checking, which gives four cases. Both
    // ways have to recover in the same manner.
    void aCountThatCannotBeReadIsTheLongestWait_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("window"); // else the company operations' check
        for (const char* damage : {"not a database", "a count of another shape"})
            for (const bool window : {true, false})
                QTest::addRow("%s, %s", damage, window ? "sign-in window" : "company operations")
                    << QString::fromLatin1(damage) << window;
    }
    // A count file beside the company that cannot be read shuts nobody out
    // for good: the try that finds it waits the longest wait and is told
    // why, the count is made anew, and the right password is taken once
    // that wait is over. Another user signs in at once.
    void aCountThatCannotBeReadIsTheLongestWait()
    {
        QFETCH(QString, damage);
        QFETCH(bool, window);
        Company co;
        co.addUser(2, QStringLiteral("Clerk"), QStringLiteral("Clerk1"));
        ManualClock clock;
        VerifyCounter counter;
        testing::MessageRecorder boxes;
        const QString file = signin::triesFile(companyDatabasePath());
        if (damage == QLatin1String("not a database")) {
            // Text where the header of a database should be, so the file cannot be opened as one.
            // The other branch makes a proper database whose table lacks the expected columns, so
            // that opening works and reading the count fails.
            testing::writeFile(file, "Failed tries: Admin 2, Clerk 1\n" + QByteArray(4096, '\0'));
        } else {
            const QString c = QStringLiteral("tries");
            db::open(c, file, true);
            db::exec(c, QStringLiteral("CREATE TABLE SignInTries (Company TEXT, Tries TEXT)"));
            db::close(c);
        }
        const companyaccess::Credentials right{QStringLiteral("Admin"), QStringLiteral("Secret1")};
        // What happened to the file and how long to wait come in one text, parted by two carriage
        // returns. The window must therefore show one box and not two.
        const QString expectedEnd = QStringLiteral("\r\r") + signin::waitText(30000);
        QString said;
        QPointer<frmLogin> w;
        if (window) {
            w = new frmLogin;
            w->openWith({});
            QTest::keyClicks(w->findChild<QLineEdit*>("txtUserName"), right.userName);
            QTest::keyClicks(w->findChild<QLineEdit*>("txtPassword"), right.password);
            QTest::mouseClick(w->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
            QVERIFY(checkEnded(w));
            QCOMPARE(boxes.shown().size(), 1);
            said = boxes.lastText();
            QVERIFY(!shared::SignedIn);
        } else {
            const companyaccess::Answer answer = companyaccess::check(co.folder(), right);
            QCOMPARE(answer.verdict, companyaccess::Verdict::Waiting);
            QCOMPARE(answer.waitMs, 30000);
            said = companyaccess::refusalText(answer);
        }
        QVERIFY2(said.startsWith(QStringLiteral("The count of failed sign-in tries kept beside the company could not be "
                                                "read (%1: ").arg(file)),
            qPrintable(said));
        QVERIFY2(said.endsWith(QStringLiteral("It has been made anew, starting with the longest wait.") + expectedEnd),
            qPrintable(said));
        QCOMPARE(said.count(file), 1);
        QVERIFY(counter.hashes.isEmpty());
        // Made anew: a count the next check reads, without a word.
        const signin::Who admin = signin::who(companyDatabasePath(), right.userName);
        // The text variable is passed along to catch a note. As the file can be read again,
        // nothing is reported and the earlier text stays, while the full 30 seconds still remain
        // because the clock has not moved.
        QCOMPARE(signin::attemptThrottle().remainingMs(admin, &said), 30000);
        QVERIFY(said.endsWith(expectedEnd)); // untouched
        QCOMPARE(companyaccess::check(co.folder(), right).note, QString());
        // The longest wait is charged to the user name whose try met the damage. Laying it on all
        // users would lock out people who had done nothing.
        QVERIFY(companyaccess::check(co.folder(), {QStringLiteral("Clerk"), QStringLiteral("Clerk1")}).grant);

        clock.now += 30000;
        if (window) {
            QTest::mouseClick(w->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
            QVERIFY(checkEnded(w));
            QVERIFY(shared::SignedIn);
            QTRY_VERIFY(w.isNull());
            db::close(C);
        } else {
            QVERIFY(companyaccess::check(co.folder(), right).grant);
        }
        QCOMPARE(signin::attemptThrottle().failuresInARow(admin), 0);
        const QString c = QStringLiteral("tries");
        // The file made anew has to be a sound database, not just one that happened to answer the
        // queries above.
        db::open(c, file);
        QCOMPARE(db::scalar(c, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        db::close(c);
    }

    // A count file that can be read but not written (read-only) keeps the
    // count of this run in the program: every wrong password counts and the
    // tries slow down as ever, without an error box at each.
    void aCountThatCannotBeWrittenIsKeptForTheRun()
    {
        Company co;
        ManualClock clock;
        VerifyCounter counter;
        const QString file = signin::triesFile(companyDatabasePath());
        // Recording a failure creates the file in its proper form. It is done under another name
        // so that the count for "Admin" still starts at zero.
        signin::attemptThrottle().recordFailure(signin::who(companyDatabasePath(), QStringLiteral("someone else")));
        // The write version of the file's format beyond what the engine
        // writes: it opens the file read-only, for every user of the machine.
        QByteArray bytes = testing::readFile(file);
        // The header of an SQLite file takes its first 100 bytes, so a shorter file would not be
        // the database whose header is changed next.
        QVERIFY(bytes.size() > 100);
        bytes[18] = 3;
        testing::writeFile(file, bytes);

        testing::MessageRecorder boxes;
        QPointer<frmLogin> w = new frmLogin;
        w->openWith({});
        QTest::keyClicks(w->findChild<QLineEdit*>("txtUserName"), QStringLiteral("Admin"));
        auto* password = w->findChild<QLineEdit*>("txtPassword");
        auto* ok = w->findChild<QPushButton*>("cmdOK");
        QTest::keyClicks(password, QStringLiteral("wrong"));
        for (int i = 0; i < signin::AttemptThrottle::kFreeFailures; ++i) {
            QTest::mouseClick(ok, Qt::LeftButton);
            QVERIFY(checkEnded(w));
        }
        QCOMPARE(counter.hashes.size(), signin::AttemptThrottle::kFreeFailures);
        QCOMPARE(boxes.shown().size(), signin::AttemptThrottle::kFreeFailures);
        QCOMPARE(boxes.lastText(), QStringLiteral("Access Denied."));
        // The next try waits, the right password too.
        password->clear();
        // Typing adds to what the box holds, which is why it was cleared first; otherwise the
        // right password would follow the wrong one in the same text.
        QTest::keyClicks(password, QStringLiteral("Secret1"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(checkEnded(w));
        QCOMPARE(boxes.lastText(), signin::waitText(1000));
        QCOMPARE(counter.hashes.size(), signin::AttemptThrottle::kFreeFailures);
        QVERIFY(!shared::SignedIn);
        const companyaccess::Answer waiting
            = companyaccess::check(co.folder(), {QStringLiteral("Admin"), QStringLiteral("Secret1")});
        QCOMPARE(waiting.verdict, companyaccess::Verdict::Waiting);
        // The file is unchanged byte for byte, so the count that produced this wait is held
        // somewhere else. It is compared again at the end, after the success has reset the count.
        QCOMPARE(testing::readFile(file), bytes);

        clock.now += 1000;
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(checkEnded(w));
        QVERIFY(shared::SignedIn);
        QCOMPARE(signin::attemptThrottle().failuresInARow(signin::who(companyDatabasePath(), QStringLiteral("Admin"))), 0);
        QTRY_VERIFY(w.isNull());
        db::close(C);
        QCOMPARE(testing::readFile(file), bytes);
    }

    // Where the count cannot be written beside the company, a guesser who
    // starts the program anew for each guess (a throttle of its own each
    // time, as a new process has) has no more passwords checked in a minute
    // than one run of the program allows: the count is kept in the user data
    // folder, and where that cannot be written either, every try waits the
    // longest wait, the first of a run too.
    void aCountThatCannotBeKeptBesideTheCompanyHoldsOverRestarts_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::newRow("count file read-only") << u"read-only"_s;
        QTest::newRow("a folder in its place") << u"folder"_s;
        QTest::newRow("neither beside the company nor in the user data folder") << u"nowhere"_s;
    }
    void aCountThatCannotBeKeptBesideTheCompanyHoldsOverRestarts()
    {
        QFETCH(QString, blocked);
        Company co;
        const QString file = signin::triesFile(companyDatabasePath());
        QByteArray bytes;
        if (blocked == u"read-only"_s) {
            signin::attemptThrottle().recordFailure(signin::who(companyDatabasePath(), u"someone else"_s));
            // The write version beyond the engine's: it opens the file
            // read-only, for every user of the machine.
            bytes = testing::readFile(file);
            QVERIFY(bytes.size() > 100);
            bytes[18] = 3;
            testing::writeFile(file, bytes);
        } else {
            // A folder under the name of the count file means that no file can be opened or
            // created there.
            QVERIFY(QDir().mkpath(file));
        }
        const QString dataFolder = paths::userDataFolder();
        if (blocked == u"nowhere"_s) {
            // A file where the user data folder would be.
            const QString plain = paths::join(co.folder(), u"not-a-folder"_s);
            // With a plain file in place of the folder, nothing can be created beneath it, so the
            // second place for the count is blocked too.
            testing::writeFile(plain, "x");
            paths::setUserDataFolder(plain);
        }

        // A minute of guesses, each waiting what it is told; a restart costs
        // a tenth of a second.
        qint64 now = 1000000;
        // Returns how many guesses are checked in one minute of the hand-moved clock, or -1 if a
        // try is still held back after the time it was told. In one run guesses fall at 0, 0.1,
        // 0.2, 1.2, 3.2, 7.2, 15.2 and 31.2 seconds; the ninth would come at 61.2, so the result
        // is 8.
        const auto guesses = [&](const QString& userName, bool restartEach) {
            const signin::Who who = signin::who(companyDatabasePath(), userName);
            const qint64 end = now + 60000;
            std::unique_ptr<signin::AttemptThrottle> run;
            int checked = 0;
            while (true) {
                // A restart is played by building a new throttle for each guess, which remembers
                // nothing except what the store gives it. The single run gets no store and counts
                // in memory, and so sets the figure to compare with.
                if (!run || restartEach)
                    run = std::make_unique<signin::AttemptThrottle>([&now] { return now; },
                        restartEach ? signin::companyTries() : std::shared_ptr<signin::TriesStore>());
                now += run->remainingMs(who);
                if (now >= end)
                    break;
                // Asked again on purpose: once the announced time has passed the try must be open,
                // or the user would be sent from one wait into another.
                if (run->remainingMs(who) != 0)
                    return -1;
                run->recordFailure(who);
                ++checked;
                now += 100;
            }
            return checked;
        };
        // Two user names, so that the failures of the first measurement cannot slow down the
        // second.
        const int oneRun = guesses(u"Admin"_s, false);
        const int restarting = guesses(u"Clerk"_s, true);
        // The lower bound also catches the -1 of a wait that never ended. Zero would be wrong as
        // well, since it would mean that nobody could ever get in.
        QVERIFY2(restarting > 0 && restarting <= oneRun, qPrintable(u"%1 of %2"_s.arg(restarting).arg(oneRun)));
        // With no place to keep the count, each new throttle starts at the longest wait. A guess
        // then takes 30000 + 100 ms, and 60000 / 30100 gives 1: the first is checked at 30
        // seconds, and the next would fall at 60.1, after the minute.
        if (blocked == u"nowhere"_s) {
            // Every try waited the longest wait (and the restart after it).
            QCOMPARE(restarting, int(60000 / (signin::AttemptThrottle::kLongestWaitSeconds * 1000 + 100)));
            const signin::AttemptThrottle fresh([&now] { return now; }, signin::companyTries());
            QCOMPARE(fresh.remainingMs(signin::who(companyDatabasePath(), u"Clerk"_s)),
                signin::AttemptThrottle::kLongestWaitSeconds * 1000);
            // The data folder is a setting of the whole process and was changed for this case
            // alone, so it is put back here for the tests that follow.
            paths::setUserDataFolder(dataFolder);
        } else {
            // Equality is stricter than the limit above: where the count can be kept in the user
            // data folder, restarting after each guess makes no difference at all.
            QCOMPARE(restarting, oneRun);
            // Kept in the user data folder; the file beside the company as it was.
            QVERIFY(QFileInfo(paths::join(dataFolder, u"sign-in-tries"_s)).isFile());
            if (blocked == u"read-only"_s)
                QCOMPARE(testing::readFile(file), bytes);
            else
                QVERIFY(QFileInfo(file).isDir());
            // A fresh run still finds the count, and the right password is
            // taken once its wait is over.
            signin::AttemptThrottle fresh([&now] { return now; }, signin::companyTries());
            const signin::Who clerk = signin::who(companyDatabasePath(), u"Clerk"_s);
            QCOMPARE(fresh.failuresInARow(clerk), restarting);
            now += fresh.remainingMs(clerk);
            fresh.recordSuccess(clerk);
            // A further new throttle reads zero, so the success was written to the store and not
            // merely noted in the object that recorded it.
            QCOMPARE(signin::AttemptThrottle([&now] { return now; }, signin::companyTries()).failuresInARow(clerk), 0);
        }
    }

    void userNameMatchesWithoutCase_data()
    {
        // SQLite's own comparison without case folds just the letters A to Z, so the names beyond
        // those have to be matched by the program.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("A-Z") << "Admin" << "aDMIN";
        QTest::newRow("macron") << u"Ārya"_s << u"āRYA"_s;
        QTest::newRow("umlaut") << u"Jürgen"_s << u"JÜRGEN"_s;
        // Turning both names into capitals would miss this pair, because the small sharp s becomes
        // "SS" while the capital one stays as it is. Turned into small letters they agree.
        QTest::newRow("sharp s") << u"Groß"_s << u"GROẞ"_s;
        QTest::newRow("Cyrillic") << u"Светлана"_s << u"СВЕТЛАНА"_s;
        QTest::newRow("Greek") << u"Σοφία"_s << u"ΣΟΦΊΑ"_s;
    }
    void userNameMatchesWithoutCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        Company co;
        if (stored != QLatin1String("Admin"))
            co.addUser(2, stored, QStringLiteral("Secret2"));
        // The second user has another password than "Admin", so matching the wrong row cannot end
        // in a successful sign-in.
        const double expected = stored == QLatin1String("Admin") ? 1.0 : 2.0;
        const QString password = expected == 1.0 ? QStringLiteral("Secret1") : QStringLiteral("Secret2");
        QCOMPARE(co.signIn(typed, password), signin::SignIn::Outcome::SignedIn);
        QCOMPARE(shared::CurrentUserID, expected);
    }

    void emptyPasswordSignsIn()
    {
        Company co;
        // The password is stored as the hash of an empty text. Nothing typed matches it, in
        // contrast to the user with a NULL password in the refusal tests.
        co.addUser(2, QStringLiteral("Guest"), QString());
        QCOMPARE(co.signIn(QStringLiteral("Guest"), QString()), signin::SignIn::Outcome::SignedIn);
        QCOMPARE(shared::CurrentUserID, 2.0);
    }

    void failureAfterPasswordLeavesNothing_data()
    {
        QTest::addColumn<QString>("breakIt");
        QTest::newRow("no session") << "DELETE FROM Session";
        QTest::newRow("session without a name") << "UPDATE Session SET SessionName = NULL";
        QTest::newRow("no company row") << "DELETE FROM Company";
        QTest::newRow("no financial year") << "DELETE FROM FinancialYear";
    }
    // Each statement removes something the sign-in needs only after the password has been found
    // right. The try must then end as Failed, with the database closed, no login row and no shared
    // value set, as though it had never begun.
    void failureAfterPasswordLeavesNothing()
    {
        QFETCH(QString, breakIt);
        Company co;
        co.withCompany([&] { db::exec(C, breakIt); });
        bool heard = false;
        signin::setOnSignedIn([&](const signin::SignInResult&) { heard = true; });
        testing::MessageRecorder boxes;
        signin::SignIn s(co.folder());
        QCOMPARE(s.signIn({QStringLiteral("Admin"), QStringLiteral("Secret1"), 1, QString(), QString()}),
            signin::SignIn::Outcome::Failed);
        // Tells this outcome from a refusal: the user was recognised and something else went
        // wrong. That is also why SignIn shows the error box itself here, while for a refusal it
        // shows none.
        QVERIFY(s.passwordAccepted());
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
        QVERIFY(!heard);
        QVERIFY(!db::isOpen(C));
        QVERIFY(!shared::SignedIn);
        QCOMPARE(shared::CurrentLoginNo, 0);
        QCOMPARE(co.count(QStringLiteral("SELECT count(*) FROM Login")), 0);
    }

    void captionLeavesOutEmptyColumns()
    {
        Company co;
        co.withCompany([] {
            db::exec(C, QStringLiteral("UPDATE Company SET City = NULL"));
            db::exec(C, QStringLiteral("UPDATE FinancialYear SET EndDate = NULL"));
        });
        QString suffix;
        signin::setOnSignedIn([&](const signin::SignInResult& r) { suffix = r.captionSuffix; });
        QCOMPARE(co.signIn(QStringLiteral("Admin"), QStringLiteral("Secret1")), signin::SignIn::Outcome::SignedIn);
        // The missing values leave their places empty, but the fixed text around them stays, so
        // the comma after the company name and the word "to" are still there.
        QCOMPARE(suffix, QStringLiteral(" [Company Name: Sample Finance, ] Session: 2013-14 [From 01-04-2013 to ]"));
    }

    // ---- the window ----

    // Company > Open on the second company of the list signs in to it as
    // that company: its record of the list, whatever number the hidden list
    // of the sign-in window shows, and the identity its database carries is
    // its own record's; a database stamped with another company's identity
    // gets its own back, with a note. The first company is not touched.
    void signInThroughTheListKeepsTheCompanysIdentity_data()
    {
        QTest::addColumn<QString>("carried"); // what the second's database carries before
        QTest::addColumn<bool>("noted");
        QTest::newRow("its own") << "own" << false;
        QTest::newRow("the first company's") << "first" << true;
        QTest::newRow("none yet") << "none" << false;
        QTest::newRow("its record took the first company's") << "record" << true;
    }
    void signInThroughTheListKeepsTheCompanysIdentity()
    {
        QFETCH(QString, carried);
        QFETCH(bool, noted);
        TwoListed two;
        // Two of the four cases, "own" and "record", leave the database with its proper identity;
        // "record" then spoils the entry in the company list instead.
        two.stampSecond(carried == QLatin1String("first") ? two.firstIdentity
                : carried == QLatin1String("none")      ? QString()
                                                        : two.secondIdentity);
        // Both rows of the list now claim the first company's identity. Here the database has the
        // right one and the list must be corrected from it, the reverse of the case in which the
        // database carries the wrong one.
        if (carried == QLatin1String("record"))
            companyidentity::stampListed(2, two.firstIdentity);
        testing::MessageRecorder boxes;
        QVERIFY(two.signInToTheSecond(QStringLiteral("Second2")));
        QVERIFY2(shared::SignedIn, qPrintable(boxes.lastText()));
        QCOMPARE(db::filePath(C), paths::join(two.second, kCompanyDbName));
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT CompanyName FROM Company")).toString(), QStringLiteral("Second Finance"));
        QCOMPARE(shared::CurrentCompanyID, 2);
        // Whatever was wrong before, database and list must agree on the second company's own
        // identity in the end, and both places of the first company must be as they were.
        QCOMPARE(companyidentity::ofDatabase(C), two.secondIdentity);
        QCOMPARE(companyidentity::ofListed(2), two.secondIdentity);
        QCOMPARE(companyidentity::ofListed(1), two.firstIdentity);
        QCOMPARE(companyidentity::ofFile(paths::join(two.folder(), kCompanyDbName)), two.firstIdentity);
        // A note appears only when a wrong identity was replaced. Filling in a missing one is done
        // silently, as the size check shows.
        QCOMPARE(boxes.any(companyidentity::restoredNote(two.second)), noted);
        QCOMPARE(boxes.shown().size(), noted ? 1 : 0);
    }

    // After a sign-in through the window to the second company, a backup of
    // it is its own: restored over it once its database is lost, while the
    // first company's backup is refused there.
    void afterTheWindowsSignInTheCompanysBackupRestoresOverItsLoss_data()
    {
        QTest::addColumn<bool>("ownBackup");
        QTest::newRow("its own backup") << true;
        QTest::newRow("the first company's backup") << false;
    }
    void afterTheWindowsSignInTheCompanysBackupRestoresOverItsLoss()
    {
        QFETCH(bool, ownBackup);
        TwoListed two;
        testing::MessageRecorder boxes;
        QVERIFY(two.signInToTheSecond(QStringLiteral("Second2")));
        QVERIFY2(shared::SignedIn, qPrintable(boxes.lastText()));
        // The window's sign-in left the company open. It is closed before the backup is made and
        // before its file is deleted.
        db::close(C);
        const QString bk = two.path(QStringLiteral("backup.bk"));
        const QString from = ownBackup ? two.second : two.folder();
        backup::backupCompany(testing::grantFor(from), from, bk);
        const QString lost = paths::join(two.second, kCompanyDbName);
        // Counts the accounts while the database still exists, on a separate connection that is
        // closed again at once, so that the file can be removed and the restored one compared with
        // this number.
        const qint64 accounts = [&] {
            db::open(QStringLiteral("count"), lost);
            const qint64 n = db::scalar(QStringLiteral("count"), QStringLiteral("SELECT COUNT(*) FROM Account")).toLongLong();
            db::close(QStringLiteral("count"));
            return n;
        }();
        QVERIFY(QFile::remove(lost));

        // The ordinary check throws when the company has no database, and here it has just been
        // deleted. A restore therefore needs a check of its own to obtain the grant.
        const companyaccess::Answer answer = companyaccess::checkForRestore(two.second, testing::testUser());
        QVERIFY(answer.grant);
        // Stays 0 if nothing is thrown, so the same variable serves the restore that succeeds and
        // the one that must be refused.
        long error = 0;
        try {
            backup::restoreCompany(*answer.grant, bk, two.second);
        } catch (const ProgramError& e) {
            error = e.number();
        }
        if (!ownBackup) {
            // Holding a valid grant for the folder is not enough: the backup must also belong to
            // that company. The refusal has to come before anything is written, so the database
            // file is still missing afterwards.
            QCOMPARE(error, companyaccess::kNotThisCompany);
            QVERIFY(!QFileInfo::exists(lost));
            // Put back for the audit.
            QVERIFY(QFile::copy(paths::join(two.folder(), kCompanyDbName), lost));
            return;
        }
        QCOMPARE(error, 0);
        QCOMPARE(companyidentity::ofFile(lost), two.secondIdentity);
        db::open(QStringLiteral("count"), lost);
        QCOMPARE(db::scalar(QStringLiteral("count"), QStringLiteral("SELECT CompanyName FROM Company")).toString(),
            QStringLiteral("Second Finance"));
        QCOMPARE(db::scalar(QStringLiteral("count"), QStringLiteral("SELECT COUNT(*) FROM Account")).toLongLong(), accounts);
        db::close(QStringLiteral("count"));
    }

    void windowLoads()
    {
        Company co;
        co.withCompany([] { db::exec(C, QStringLiteral("INSERT INTO Login (LoginNo, UserID) VALUES (41, 1)")); });
        // The chooser names the company's folder in the request.
        OpenRequest request;
        // The shared folder is pointed elsewhere next, so the right path in the window can have
        // come only from the request.
        request.extra.insert(QStringLiteral("CompanyFolder"), co.folder());
        shared::CompanyFolder = co.path(QStringLiteral("elsewhere"));
        frmLogin w;
        w.openWith(request);
        QCOMPARE(w.companyFolder(), co.folder());
        QCOMPARE(w.windowTitle(), QStringLiteral("Login"));
        // The highest login is 41, so the window proposes 42. It gets that number without leaving
        // the company open, as the last check of this test shows.
        QCOMPARE(w.findChild<QLineEdit*>("txtLogInNumber")->text(), QStringLiteral("42"));
        QVERIFY(!w.findChild<QLineEdit*>("txtDate")->text().isEmpty());
        QVERIFY(w.findChild<QLineEdit*>("txtTime")->text().endsWith(QStringLiteral("M")));
        QVERIFY(w.findChild<QComboBox*>("cboCompany")->isHidden());
        QCOMPARE(w.findChild<QComboBox*>("cboCompany")->currentText(), QStringLiteral("1"));
        // The bar starts at 2 and not at 0, which is why the time-out further down needs 578
        // ticks, and not 580, to bring it to 580.
        QCOMPARE(w.findChild<QProgressBar*>("pb")->value(), 2);
        QVERIFY(w.findChild<QTimer*>("Timer1")->isActive());
        QVERIFY(w.findChild<QTimer*>("Timer2")->isActive());
        QVERIFY(w.findChild<QTimer*>("Timer3")->isActive());
        QCOMPARE(w.findChild<QTimer*>("Timer2")->interval(), 100);
        // Loading opens nothing of the company.
        QVERIFY(!db::isOpen(C));
    }

    void windowKeys()
    {
        Company co;
        auto* w = new frmLogin;
        QPointer<frmLogin> alive(w);
        w->openWith({});
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* cbo = w->findChild<QComboBox*>("cboCompany");
        auto* name = w->findChild<QLineEdit*>("txtUserName");
        auto* password = w->findChild<QLineEdit*>("txtPassword");
        name->setFocus();

        // F11 shows the hidden company list and hides it again. It is pressed in the name box, so
        // the key has to work from there and must not end up as text.
        QTest::keyClick(name, Qt::Key_F11);
        QVERIFY(!cbo->isHidden());
        // Index 2 is company number 3, as the numbers begin at 1. Choosing another number does not
        // move the window to another folder, which is checked below.
        cbo->setCurrentIndex(2);
        QCOMPARE(w->companyNumber(), 3);
        QTest::keyClick(name, Qt::Key_F11);
        QVERIFY(cbo->isHidden());
        QCOMPARE(w->companyFolder(), co.folder());

        QTest::keyClicks(name, QStringLiteral("Admin"));
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), password);
        QCOMPARE(name->text(), QStringLiteral("Admin"));

        // Escape gives up the sign-in: the window goes away and no company has been opened.
        QTest::keyClick(password, Qt::Key_Escape);
        QTRY_VERIFY(alive.isNull());
        QVERIFY(!db::isOpen(C));
    }

    void windowRefusesAndKeepsItsState()
    {
        Company co;
        testing::MessageRecorder boxes;
        // A refused window stays open, so it can live on the stack here. The tests that sign in
        // use the heap, since a successful window deletes itself.
        frmLogin w;
        w.openWith({});
        w.findChild<QLineEdit*>("txtUserName")->setText(QStringLiteral("Admin"));
        w.findChild<QLineEdit*>("txtPassword")->setText(QStringLiteral("wrong"));
        w.findChild<QPushButton*>("cmdOK")->click();
        QVERIFY(checkEnded(&w));
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().text, QStringLiteral("Access Denied."));
        QCOMPARE(boxes.shown().first().title, QStringLiteral("Login"));
        QCOMPARE(boxes.shown().first().icon, msg::Icon::Critical);
        // The typed password is left for the user to correct, and the timer goes on: a refusal
        // does not buy more time.
        QCOMPARE(w.findChild<QLineEdit*>("txtPassword")->text(), QStringLiteral("wrong"));
        QVERIFY(w.findChild<QTimer*>("Timer2")->isActive());
        QVERIFY(!db::isOpen(C));
    }

    // The password's hash and the upgrade run on a worker behind the busy
    // sign: OK returns at once with the boxes greyed and nothing signed in;
    // the sign-in ends once the check is let through.
    void windowChecksOffTheGuiThread()
    {
        Company co;
        testing::MessageRecorder boxes;
        QThread* hashedOn = nullptr;
        // The hook is called on the thread that does the verification and notes which one that is.
        // The variable is read after checkEnded, when the worker has finished with it.
        users::setOnVerify([&](const QString&) { hashedOn = QThread::currentThread(); });
        auto* w = new frmLogin;
        QPointer<frmLogin> alive(w);
        w->openWith({});
        w->show();
        auto* ok = w->findChild<QPushButton*>("cmdOK");
        w->findChild<QLineEdit*>("txtUserName")->setText(QStringLiteral("admin"));
        w->findChild<QLineEdit*>("txtPassword")->setText(QStringLiteral("Secret1"));
        {
            // Holds the worker back while it is in scope, so that the state between pressing OK
            // and the result can be looked at without a race. The block must end before checkEnded
            // is called, or the wait would run to its limit.
            testing::ReadHold hold;
            ok->click();
            QVERIFY(!shared::SignedIn);
            QVERIFY(!db::isOpen(C));
            QVERIFY(!ok->isEnabled());
            QVERIFY(!w->findChild<QLineEdit*>("txtPassword")->isEnabled());
            QVERIFY(QApplication::overrideCursor());
            auto* sign = w->findChild<QProgressBar*>(QStringLiteral("prgBuilding"));
            QVERIFY(sign && sign->isVisible());
            ok->click(); // greyed: no second check
        }
        QVERIFY(checkEnded(w));
        // The hook refers to a local variable of this test, so it is taken away before that goes
        // out of scope.
        users::setOnVerify({});
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QVERIFY(shared::SignedIn);
        QVERIFY(hashedOn && hashedOn != QThread::currentThread());
        QVERIFY(!QApplication::overrideCursor());
        // One login row shows that the second click, made while the button was greyed, did not
        // start another sign-in.
        QCOMPARE(co.count(QStringLiteral("SELECT count(*) FROM Login")), 1);
        QTRY_VERIFY(alive.isNull());
        db::close(C);
    }

    void windowSignsInAndCloses()
    {
        Company co;
        testing::MessageRecorder boxes;
        QString caption;
        signin::setOnSignedIn([&](const signin::SignInResult& r) { caption = signin::mainCaption(QStringLiteral("q"), r); });
        auto* w = new frmLogin;
        QPointer<frmLogin> alive(w);
        w->openWith({});
        w->show();
        w->findChild<QLineEdit*>("txtUserName")->setText(QStringLiteral("admin"));
        w->findChild<QLineEdit*>("txtPassword")->setText(QStringLiteral("Secret1"));
        // Taken before OK is pressed, because the window is gone by the time the login row is
        // read. The row must hold the time the window showed.
        const QString time = w->findChild<QLineEdit*>("txtTime")->text();
        w->findChild<QPushButton*>("cmdOK")->click();
        QVERIFY(checkEnded(w));
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QCOMPARE(caption, QStringLiteral("q [Company Name: Sample Finance, Eastgate] Session: 2013-14 [From 01-04-2013 to 31-03-2014]"));
        QTRY_VERIFY(alive.isNull());
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT LoginTime FROM Login WHERE LoginNo = 1")).toString(), time);
    }

    // Enter in the password box signs in, as OK does.
    void enterInThePasswordSignsIn()
    {
        Company co;
        testing::MessageRecorder boxes;
        bool signedIn = false;
        signin::setOnSignedIn([&](const signin::SignInResult&) { signedIn = true; });
        auto* w = new frmLogin;
        QPointer<frmLogin> alive(w);
        w->openWith({});
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* name = w->findChild<QLineEdit*>("txtUserName");
        auto* password = w->findChild<QLineEdit*>("txtPassword");
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("admin"));
        QTest::keyClick(name, Qt::Key_Return);
        // Return in the name box only moves on. The sign-in starts with Return in the password
        // box, and no click on OK is involved.
        QCOMPARE(QApplication::focusWidget(), password);
        QTest::keyClicks(password, QStringLiteral("Secret1"));
        QTest::keyClick(password, Qt::Key_Return);
        QVERIFY(checkEnded(w));
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QVERIFY(signedIn);
        QTRY_VERIFY(alive.isNull());
        signin::setOnSignedIn({});
    }

    void countdownAndTimeOut()
    {
        Company co;
        testing::MessageRecorder boxes;
        int ended = 0;
        // Stands in for what the program does when the time is up, so the test can count the calls
        // and go on. The ticks are made by calling the window directly, so no real minute has to
        // pass.
        signin::setOnTimeUp([&] { ++ended; });
        frmLogin w;
        w.openWith({});
        auto* frame = w.findChild<QGroupBox*>("Frame2");
        QCOMPARE(frame->title(), QStringLiteral("Program will terminate in 60 seconds."));
        w.countdownTick();
        QCOMPARE(frame->title(), QStringLiteral("Program will terminate in 59 seconds."));
        w.countdownTick();
        QCOMPARE(frame->title(), QStringLiteral("Program will terminate in 58 seconds."));

        // Starting from 2, these ticks bring the bar to 579, one short of the end, and nothing may
        // have happened yet.
        for (int i = 0; i < 577; ++i)
            w.timeOutTick();
        QCOMPARE(ended, 0);
        QVERIFY(boxes.shown().isEmpty());
        w.timeOutTick(); // the 578th tick: the bar reaches 580
        QCOMPARE(ended, 1);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().text, QStringLiteral("Your time is up!\rClick <OK> to end the program."));
        QCOMPARE(boxes.shown().first().icon, msg::Icon::Critical);
        QCOMPARE(boxes.shown().first().title, QStringLiteral("Login"));
        // The timer has to be stopped when time is up, or its next tick could bring the same box
        // again.
        QVERIFY(!w.findChild<QTimer*>("Timer2")->isActive());
        // The fixture's destructor does not clear this hook, which counts in a local variable.
        signin::setOnTimeUp({});
    }
};

QTEST_MAIN(tst_SignIn)
#include "tst_signin.moc"
