/*
 * Exercises the rules for a company's users: password hashing, adding, updating, finding and
 * deleting, the sign-in log, and the users window. The earlier tests call the users:: functions
 * directly and check the outcome, the message box shown and the rows left in the table; the later
 * ones drive frmUsers through its buttons and edit boxes. Each test except passwordHashes() builds
 * its own TempCompany, so ids and counts start from an empty Users table. Some state outlives a
 * test: the message responder, the handler for a window closed after creation, the window host and
 * the signed-in user. A test that sets one of these puts it back before it ends, or the next test
 * would start with it.
 */
#include "ui/WindowRegistry.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "data/Users.h"
#include "data/windows/frmLogin.h"
#include "data/windows/frmUserLog.h"
#include "data/windows/frmUsers.h"
#include "platform/Database.h"

#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

namespace {
const QString C = db::CompanyDatabase;

using testing::fileFree;


// Writes the row directly instead of calling addUser(), so a test can choose the id and no message
// box or refusal gets in the way. The password is still hashed, because verifyPassword() rejects a
// stored value that is not a hash.
void insertUser(qint64 id, const QString& name, const QString& password = QStringLiteral("pw"))
{
    db::exec(C, QStringLiteral("INSERT INTO Users (UserID, UserName, UserFullName, UserPosition, Password) "
                               "VALUES (?, ?, 'Full Name', 'Clerk', ?)"),
        {id, name, users::hashPassword(password)});
}

// Reads the column as stored. Two hashes of one password differ, so equal results before and after
// an operation show that the column was not rewritten; to test which password it holds, pass the
// result to verifyPassword().
QString storedHash(qint64 id)
{
    return db::scalar(C, QStringLiteral("SELECT Password FROM Users WHERE UserID = ?"), {id}).toString();
}

// The default password and confirmation agree, so a call that gives just a name passes the
// password checks and any refusal comes from the name. For an update that keeps the stored
// password, pass QString() for both.
users::UserEntry entry(const QString& name, const QString& password = QStringLiteral("pw1"),
    const QString& confirm = QStringLiteral("pw1"))
{
    return {name, QStringLiteral("Ram Lal"), QStringLiteral("Manager"), password, confirm};
}
} // namespace

// Qt Test runs the private slots as tests in the order declared. A slot ending in _data is not a
// test itself: it fills the table for the slot of the same name, which then runs once per row.
class tst_Users : public QObject {
    Q_OBJECT
private slots:
    void passwordHashes()
    {
        const QString h1 = users::hashPassword(QStringLiteral("Secret1"));
        const QString h2 = users::hashPassword(QStringLiteral("Secret1"));
        QVERIFY(h1 != h2); // salted
        QVERIFY(!h1.contains(QStringLiteral("Secret1")));
        QVERIFY(users::verifyPassword(h1, QStringLiteral("Secret1")));
        // The password is case-sensitive, unlike the user name, which findUser() and the duplicate
        // check match in any case.
        QVERIFY(!users::verifyPassword(h1, QStringLiteral("secret1")));
        QVERIFY(!users::verifyPassword(h1, QString()));
        // Hashing accepts an empty password and it verifies like another one. Refusing empty
        // passwords is left to addUser(), which the "no password" row of addRefuses_data() covers.
        QVERIFY(users::verifyPassword(users::hashPassword(QString()), QString()));
        // A stored value that is not a hash never matches, not even itself.
        QVERIFY(!users::verifyPassword(QStringLiteral("Secret1"), QStringLiteral("Secret1")));
        // An empty stored value does not match an empty password either, so a row with a blank
        // Password column cannot be matched by leaving the password blank.
        QVERIFY(!users::verifyPassword(QString(), QString()));
    }

    void addNumbersAndHashes()
    {
        testing::TempCompany co;
        testing::MessageRecorder boxes;
        // With no users there is no largest id, and the numbering starts at 1.
        QCOMPARE(users::proposedUserId(), 1);
        qint64 id = 0;
        // The space inside the password must survive: the check below verifies the stored hash
        // against the same text with its space. The id given to the new user comes back through
        // the pointer.
        QCOMPARE(users::addUser(entry(QStringLiteral("ram"), QStringLiteral("Pass 1"), QStringLiteral("Pass 1")), &id),
            users::Outcome::Done);
        QCOMPARE(id, 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("New user has been added."));
        QCOMPARE(boxes.shown().last().title, QStringLiteral("User's Information"));
        QVERIFY(users::verifyPassword(storedHash(1), QStringLiteral("Pass 1")));

        // The largest id plus 1, even with free ids below it.
        insertUser(7, QStringLiteral("seven"));
        // Ids 1 and 7 exist, so the proposal is 7 + 1 = 8 although 2 to 6 are free. The addUser()
        // call that follows must store the same number.
        QCOMPARE(users::proposedUserId(), 8);
        QCOMPARE(users::addUser(entry(QStringLiteral("shyam")), &id), users::Outcome::Done);
        QCOMPARE(id, 8);
        // Joining the two columns lets one scalar query check both, and would expose a swap of
        // full name and position.
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT UserFullName || '/' || UserPosition FROM Users WHERE UserID = 8")).toString(),
            QStringLiteral("Ram Lal/Manager"));
    }

    void addRefuses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        // The outcome travels as an int, a type QTest::addColumn() knows without a metatype
        // declaration; the test casts the result of addUser() the same way before comparing.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        const int missing = int(users::Outcome::MissingFields);
        const QString fill = QStringLiteral("Fill up all the required fields.");
        QTest::newRow("no user name") << "" << "N" << "P" << "x" << "x" << missing << fill;
        QTest::newRow("no name") << "u" << "" << "P" << "x" << "x" << missing << fill;
        QTest::newRow("no position") << "u" << "N" << "" << "x" << "x" << missing << fill;
        // Password and confirmation are both empty and so agree; the refusal must come from the
        // required-field check, not from the comparison.
        QTest::newRow("no password") << "u" << "N" << "P" << "" << "" << missing << fill;
        // The two differ just in case, "x" against "X", so the comparison has to be exact.
        QTest::newRow("confirmation differs") << "u" << "N" << "P" << "x" << "X" << int(users::Outcome::PasswordMismatch)
                                              << "Passwords don't match.";
        // The stored name is "admin". The match ignores case, and the message repeats the name as
        // typed, not as stored.
        QTest::newRow("name in use, other case") << "ADMIN" << "N" << "P" << "x" << "x" << int(users::Outcome::NameInUse)
                                                 << "User Name: ADMIN already exists.";
    }
    void addRefuses()
    {
        QFETCH(QString, name);
        QFETCH(QString, fullName);
        QFETCH(QString, position);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        testing::TempCompany co;
        insertUser(1, QStringLiteral("admin"));
        testing::MessageRecorder boxes;
        // Called without the id pointer, which is optional.
        QCOMPARE(int(users::addUser({name, fullName, position, password, confirm})), outcome);
        // Exactly one box: a refusal stops at the first rule broken and does not go on to report
        // others.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(users::userCount(), 1);
    }

    void updateKeepsOrChangesThePassword()
    {
        testing::TempCompany co;
        insertUser(1, QStringLiteral("admin"), QStringLiteral("old"));
        insertUser(2, QStringLiteral("clerk"));
        testing::MessageRecorder boxes;
        // Kept to compare the hash text itself. Hashing "old" again would give another text that
        // still verifies, so verifyPassword() could not tell an untouched column from a rewritten
        // one.
        const QString before = storedHash(1);

        // Empty boxes: the stored password stays.
        QCOMPARE(users::updateUser(1, QStringLiteral("admin"), entry(QStringLiteral("boss"), QString(), QString())),
            users::Outcome::Done);
        QCOMPARE(boxes.lastText(), QStringLiteral("User updated"));
        QCOMPARE(storedHash(1), before);
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT UserName FROM Users WHERE UserID = 1")).toString(), QStringLiteral("boss"));

        // The second argument is the name the user was found under. The update above renamed the
        // user, so it is now "boss"; passing "admin" again would return Failed, as for a user
        // changed by somebody else.
        QCOMPARE(users::updateUser(1, QStringLiteral("boss"), entry(QStringLiteral("boss"), QStringLiteral("new"), QStringLiteral("new"))),
            users::Outcome::Done);
        QVERIFY(users::verifyPassword(storedHash(1), QStringLiteral("new")));
        // The other user is untouched.
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT UserName FROM Users WHERE UserID = 2")).toString(), QStringLiteral("clerk"));
    }

    void updateRefuses_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        // The title has its own column because the mismatch box carries the application title
        // while the other refusals use "User's Information".
        QTest::addColumn<QString>("title");
        // The test edits user 1, "admin", while "clerk" belongs to user 2, so the name is taken
        // even in another case.
        QTest::newRow("another user's name") << "CLERK" << "" << "" << int(users::Outcome::NameInUse)
                                             << "User Name: CLERK already exists!" << "User's Information";
        QTest::newRow("confirmation differs") << "admin" << "a" << "b" << int(users::Outcome::PasswordMismatch)
                                              << "Paswwords don't match" << msg::appTitle();
        // An empty password means "keep the old one" just when the confirmation is empty too. Text
        // in the confirmation alone is a mismatch, so a half-made password change is not silently
        // dropped.
        QTest::newRow("confirmation without password") << "admin" << "" << "b" << int(users::Outcome::PasswordMismatch)
                                                       << "Paswwords don't match" << msg::appTitle();
        QTest::newRow("empty user name") << "" << "" << "" << int(users::Outcome::MissingFields)
                                         << "Fill up all the required fields." << "User's Information";
    }
    void updateRefuses()
    {
        QFETCH(QString, newName);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        QFETCH(QString, title);
        testing::TempCompany co;
        insertUser(1, QStringLiteral("admin"));
        insertUser(2, QStringLiteral("clerk"));
        testing::MessageRecorder boxes;
        // entry() fills in the full name and position, so in the "empty user name" row the name is
        // the one field missing.
        QCOMPARE(int(users::updateUser(1, QStringLiteral("admin"), entry(newName, password, confirm))), outcome);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(boxes.shown().last().title, title);
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT UserName FROM Users WHERE UserID = 1")).toString(), QStringLiteral("admin"));
    }

    // Another user renamed or deleted the user after it was found: the
    // update writes nothing over that.
    void updateOfAUserChangedSinceItWasFound_data()
    {
        // The column holds the SQL statement that plays the other user's part.
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("renamed") << "UPDATE Users SET UserName = 'chief' WHERE UserID = 1";
        QTest::newRow("deleted") << "DELETE FROM Users WHERE UserID = 1";
    }
    void updateOfAUserChangedSinceItWasFound()
    {
        QFETCH(QString, meanwhile);
        testing::TempCompany co;
        insertUser(1, QStringLiteral("admin"));
        insertUser(2, QStringLiteral("clerk"));
        testing::MessageRecorder boxes;
        // Runs before updateUser(), whose second argument still says "admin". That argument stands
        // for what the window read earlier, so the row no longer agrees with it.
        db::exec(C, meanwhile);
        // For the renamed row this is "chief|Full Name". The same query after the refused update
        // must give the same value, which shows that neither the name nor the full name was
        // overwritten.
        const QVariant before = db::scalar(C, QStringLiteral("SELECT UserName || '|' || UserFullName FROM Users WHERE UserID = 1"));
        QCOMPARE(users::updateUser(1, QStringLiteral("admin"), entry(QStringLiteral("boss"), QString(), QString())),
            users::Outcome::Failed);
        QCOMPARE(boxes.lastText(), QStringLiteral("This master has been changed or deleted by another user"));
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT UserName || '|' || UserFullName FROM Users WHERE UserID = 1")),
            before);
        // Two users were inserted: one remains if the other user deleted the row, two if it was
        // renamed. A larger count would mean the update had put the deleted user back.
        QCOMPARE(users::userCount(), meanwhile.startsWith(QLatin1String("DELETE")) ? 1 : 2);
    }

    void updateMayChangeOnlyTheCaseOfItsOwnName()
    {
        testing::TempCompany co;
        insertUser(1, QStringLiteral("admin"));
        testing::MessageRecorder boxes;
        // "Admin" matches the stored "admin" when case is ignored, but that row is the user's own.
        // The duplicate check has to leave out the id being updated, or this change would be
        // refused as NameInUse.
        QCOMPARE(users::updateUser(1, QStringLiteral("admin"), entry(QStringLiteral("Admin"), QString(), QString())),
            users::Outcome::Done);
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT UserName FROM Users WHERE UserID = 1")).toString(), QStringLiteral("Admin"));
    }

    void findIgnoresCase()
    {
        testing::TempCompany co;
        insertUser(1, QStringLiteral("ramesh"));
        // The search ignores case, but the entry returned carries the name as stored, "ramesh",
        // not as typed.
        const auto found = users::findUser(QStringLiteral("RAMESH"));
        QVERIFY(found);
        QCOMPARE(found->userName, QStringLiteral("ramesh"));
        QCOMPARE(found->userId, 1);
        QVERIFY(!users::findUser(QString()));
        // The apostrophe would end the string literal early if the name were pasted into the SQL
        // text; the expected result is simply no user found.
        QVERIFY(!users::findUser(QStringLiteral("o'brien")));
    }

    // A refusal found inside the saving transaction is shown after the
    // transaction has ended: no lock waits on the user.
    void refusalsHoldNoLock()
    {
        testing::TempCompany co;
        insertUser(1, QStringLiteral("admin"));
        insertUser(2, QStringLiteral("clerk"));
        QStringList shown;
        QList<bool> free;
        // The responder runs at the moment a box would be shown, which is when the database file
        // has to be free. It just records what it sees, because a failing QCOMPARE returns from
        // the function it stands in, which here would be the lambda and not the test.
        msg::setResponder([&](const msg::Shown& s) {
            shown << s.text;
            free << fileFree(db::filePath(C));
            return msg::Answer::Ok;
        });
        QCOMPARE(users::addUser(entry(QStringLiteral("ADMIN"))), users::Outcome::NameInUse);
        QCOMPARE(users::updateUser(2, QStringLiteral("clerk"), entry(QStringLiteral("Admin"))),
            users::Outcome::NameInUse);
        // Leaves "admin" as the one user, so that the delete below reaches the LastUser refusal.
        db::exec(C, QStringLiteral("DELETE FROM Users WHERE UserID = 2"));
        QCOMPARE(users::deleteUser(QStringLiteral("admin")), users::Outcome::LastUser);
        // The responder captures shown and free by reference, so it must be removed before they go
        // out of scope.
        msg::setResponder({});
        QCOMPARE(shown, (QStringList{"User Name: ADMIN already exists.", "User Name: Admin already exists!",
                            "The last user of the company cannot be deleted."}));
        // One entry per refusal: the add, the update and the delete each found the file free while
        // the message was up.
        QCOMPARE(free, (QList<bool>{true, true, true}));
    }

    void deleteRules()
    {
        testing::TempCompany co;
        insertUser(1, QStringLiteral("admin"), QStringLiteral("a"));
        testing::MessageRecorder boxes;

        QCOMPARE(users::deleteUser(QString()), users::Outcome::NotFound);
        QCOMPARE(boxes.lastText(), QStringLiteral("No user to delete."));

        // The only user stays.
        QCOMPARE(users::deleteUser(QStringLiteral("admin")), users::Outcome::LastUser);
        QCOMPARE(users::userCount(), 1);

        // One user exists at this point, yet an unknown name gives Failed and not LastUser: the
        // last-user rule applies to a name that matches a user.
        QCOMPARE(users::deleteUser(QStringLiteral("nobody")), users::Outcome::Failed);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));

        // This password has 22 characters and admin's has one, while the prompt shows eight
        // asterisks for both. The comparison of the two prompts below relies on this difference.
        insertUser(2, QStringLiteral("clerk"), QStringLiteral("a much longer password"));
        boxes.clear();
        boxes.answer(msg::Answer::No);
        // Typed as "ADMIN", but the question names the user as stored, "admin", so the clerk sees
        // which user is about to go.
        QCOMPARE(users::deleteUser(QStringLiteral("ADMIN")), users::Outcome::Declined);
        QCOMPARE(users::userCount(), 2);
        // Taken as a copy, because boxes.clear() empties the record and the text is needed again
        // for the second prompt.
        const msg::Shown asked = boxes.shown().first();
        QCOMPARE(asked.text, QStringLiteral("User Name: admin\rPassword: ********\rAre you sure you want to Delete this user?"));
        QCOMPARE(asked.icon, msg::Icon::Question);
        QCOMPARE(asked.title, QStringLiteral("User's Information"));

        // The prompt is the same whatever the password's length.
        boxes.clear();
        boxes.answer(msg::Answer::No);
        users::deleteUser(QStringLiteral("clerk"));
        QCOMPARE(boxes.shown().first().text, QString(asked.text).replace(QStringLiteral("admin"), QStringLiteral("clerk")));

        boxes.clear();
        // No answer is set after the clear, and the delete goes through, so the No given earlier
        // does not carry over.
        QCOMPARE(users::deleteUser(QStringLiteral("admin")), users::Outcome::Done);
        QCOMPARE(boxes.lastText(), QStringLiteral("User deleted."));
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT UserName FROM Users")).toString(), QStringLiteral("clerk"));
    }

    // Another clerk renames or deletes the user while the delete's question
    // is on the screen: the Yes deletes nothing, and says why.
    void deleteOfAUserChangedWhileAsked_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("renamed") << "UPDATE Users SET UserName = 'chief' WHERE UserID = 2";
        QTest::newRow("deleted") << "DELETE FROM Users WHERE UserID = 2";
    }
    void deleteOfAUserChangedWhileAsked()
    {
        QFETCH(QString, meanwhile);
        testing::TempCompany co;
        insertUser(1, QStringLiteral("admin"));
        insertUser(2, QStringLiteral("clerk"));
        insertUser(3, QStringLiteral("cashier"));
        const QString other = QStringLiteral("OtherClerk");
        // A second connection to the same file plays the other clerk; its changes reach the table
        // without passing through the connection that deleteUser() uses.
        db::open(other, db::filePath(C));
        testing::MessageRecorder boxes;
        // Runs while the question is up, after deleteUser() has found the user and before it gets
        // the Yes. The test on the text keeps the statement from running again when the failure
        // message is shown.
        boxes.onShown([&](const msg::Shown& s) {
            if (s.text.startsWith(QLatin1String("User Name: clerk")))
                db::exec(other, meanwhile);
        });
        boxes.answer(msg::Answer::Yes);
        QCOMPARE(users::deleteUser(QStringLiteral("clerk")), users::Outcome::Failed);
        db::close(other);
        QCOMPARE(boxes.lastText(), QStringLiteral("This master has been changed or deleted by another user"));
        // Three users were inserted. The other clerk's delete leaves two and the rename leaves
        // three, so the Yes itself removed nobody.
        QCOMPARE(users::userCount(), meanwhile.startsWith(QLatin1String("DELETE")) ? 2 : 3);
    }

    // The user signed in here is never deleted, whatever the case of the
    // name typed; another user is.
    void signedInUserStays()
    {
        testing::TempCompany co;
        insertUser(1, QStringLiteral("admin"), QStringLiteral("a"));
        insertUser(2, QStringLiteral("clerk"), QStringLiteral("b"));
        insertUser(3, QStringLiteral("cashier"), QStringLiteral("c"));
        testing::MessageRecorder boxes;
        // These are globals that outlive the test, so they are put back at the end; otherwise
        // later tests would run as if user 2 were signed in.
        shared::SignedIn = true;
        shared::CurrentUserID = 2;
        QCOMPARE(users::deleteUser(QStringLiteral("CLERK")), users::Outcome::SignedInUser);
        // A single box, the refusal: the user is turned down without first being asked to confirm.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), users::kSignedInUser);
        QCOMPARE(users::userCount(), 3);
        // Shows that the refusal above concerned the signed-in user and not deleting in general;
        // with three users the last-user rule does not apply.
        QCOMPARE(users::deleteUser(QStringLiteral("admin")), users::Outcome::Done);
        QCOMPARE(users::userCount(), 2);
        shared::SignedIn = false;
        shared::CurrentUserID = 0;
    }

    void loginLog()
    {
        testing::TempCompany co;
        insertUser(1, QStringLiteral("admin"));
        insertUser(2, QStringLiteral("clerk"));
        // Each row is LoginNo, UserID, LoginTime and Date. Sign-in 3 belongs to user 9, who is not
        // inserted, and user 1 signs in twice, as 1 and 4.
        const char* rows[][4] = {{"1", "1", "09:00:00 AM", "May 29, 2014"}, {"2", "2", "10:00:00 AM", "May 30, 2014"},
            {"3", "9", "11:00:00 AM", "May 31, 2014"}, {"4", "1", "12:00:00 PM", "June 01, 2014"}};
        for (const auto& r : rows)
            db::exec(C, QStringLiteral("INSERT INTO Login (LoginNo, UserID, LoginTime, Date) VALUES (?, ?, ?, ?)"),
                {QString::fromLatin1(r[0]).toLongLong(), QString::fromLatin1(r[1]).toLongLong(), QString::fromLatin1(r[2]),
                    QString::fromLatin1(r[3])});

        frmUserLog w;
        w.openWith({});
        auto* lv = w.findChild<QTreeWidget*>("lv1");
        QCOMPARE(w.windowTitle(), QStringLiteral("User Log in Table"));
        QCOMPARE(lv->columnCount(), 7);
        QCOMPARE(lv->headerItem()->text(5), QStringLiteral("Access Level"));
        // The sign-in of user 9, who no longer exists, drops out.
        QCOMPARE(lv->topLevelItemCount(), 3);
        // Column 0 is the sign-in number and column 1 the user id; both are 2 here. The name in
        // column 2 comes from the Users table, which is why a sign-in without its user has no
        // line.
        const QTreeWidgetItem* second = lv->topLevelItem(1);
        QCOMPARE(second->text(0), QStringLiteral("2"));
        QCOMPARE(second->text(1), QStringLiteral("2"));
        QCOMPARE(second->text(2), QStringLiteral("clerk"));
        QCOMPARE(second->text(3), QStringLiteral("10:00:00 AM"));
        QCOMPARE(second->text(4), QString());
        QCOMPARE(second->text(5), QString());
        QCOMPARE(second->text(6), QStringLiteral("May 30, 2014"));
        // Sign-in 3 is left out, so the third line is number 4: the lines read 1, 2, 4.
        QCOMPARE(lv->topLevelItem(2)->text(0), QStringLiteral("4"));
    }

    // ---- the window ----

    void windowAddsAUserAndCloses()
    {
        testing::TempCompany co;
        insertUser(4, QStringLiteral("admin"));
        testing::MessageRecorder boxes;
        // Made with new because the window deletes itself when it closes. The QPointer turns null
        // at that moment, which is how the test sees that it is gone.
        auto* w = new frmUsers;
        QPointer<frmUsers> alive(w);
        w->openWith({});
        w->show();
        auto* add = w->findChild<QPushButton*>("cmdAdd");
        QVERIFY(!w->findChild<QGroupBox*>("Frame1")->isEnabled());

        // The same button starts the entry and then saves it: the first click unlocks the boxes
        // and turns its text into "&Save", and the later clicks save.
        add->click();
        QCOMPARE(w->mode(), frmUsers::Mode::Adding);
        QCOMPARE(add->text(), QStringLiteral("&Save"));
        QVERIFY(!w->findChild<QPushButton*>("cmdUpdate")->isEnabled());
        QVERIFY(!w->findChild<QPushButton*>("cmdDelete")->isEnabled());
        // The one user has id 4, so the window proposes 4 + 1 = 5.
        QCOMPARE(w->findChild<QLineEdit*>("txtUserID")->text(), QStringLiteral("5"));
        QTest::keyClicks(w->findChild<QLineEdit*>("txtUserName"), QStringLiteral("ram"));
        QTest::keyClicks(w->findChild<QLineEdit*>("txtName"), QStringLiteral("Ram Lal"));
        QTest::keyClicks(w->findChild<QLineEdit*>("txtPosition"), QStringLiteral("Cashier"));
        QTest::keyClicks(w->findChild<QLineEdit*>("txtPassword"), QStringLiteral("abc"));
        QTest::keyClicks(w->findChild<QLineEdit*>("txtConfirmPassword"), QStringLiteral("abd"));
        add->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Passwords don't match."));
        QCOMPARE(w->mode(), frmUsers::Mode::Adding);
        // Uses setText() because keyClicks() would add to the "abd" already in the box. The other
        // boxes kept their text after the refusal, so this one correction is enough to save.
        w->findChild<QLineEdit*>("txtConfirmPassword")->setText(QStringLiteral("abc"));
        add->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("New user has been added."));
        // The window is destroyed from the event loop and not inside click(), so the check is
        // repeated while events are processed.
        QTRY_VERIFY(alive.isNull());
        QVERIFY(users::verifyPassword(storedHash(5), QStringLiteral("abc")));
        // Opened from the menu: the company stays open.
        QVERIFY(db::isOpen(C));
    }

    void windowEditsWithoutShowingThePassword()
    {
        testing::TempCompany co;
        insertUser(1, QStringLiteral("admin"), QStringLiteral("keep me"));
        insertUser(2, QStringLiteral("clerk"));
        testing::MessageRecorder boxes;
        frmUsers w;
        w.openWith({});
        w.search(QStringLiteral("nobody"));
        QCOMPARE(boxes.lastText(), QStringLiteral("User Name: nobody not found!"));
        QCOMPARE(w.mode(), frmUsers::Mode::Idle);
        // An empty name is searched like another and not found; the two spaces in the message are
        // the ones on either side of the empty name.
        w.search(QString());
        QCOMPARE(boxes.lastText(), QStringLiteral("User Name:  not found!"));

        w.search(QStringLiteral("ADMIN"));
        QCOMPARE(w.mode(), frmUsers::Mode::Editing);
        QCOMPARE(w.findChild<QLineEdit*>("txtUserName")->text(), QStringLiteral("admin"));
        QCOMPARE(w.findChild<QLineEdit*>("txtUserID")->text(), QStringLiteral("1"));
        // The password boxes stay empty for a found user. That keeps the password off the screen,
        // and it is also what updateUser() reads as "keep the stored password".
        QCOMPARE(w.findChild<QLineEdit*>("txtPassword")->text(), QString());
        QCOMPARE(w.findChild<QLineEdit*>("txtConfirmPassword")->text(), QString());
        QCOMPARE(w.findChild<QPushButton*>("cmdUpdate")->text(), QStringLiteral("&Update"));
        QVERIFY(!w.findChild<QPushButton*>("cmdAdd")->isEnabled());

        auto* name = w.findChild<QLineEdit*>("txtUserName");
        name->setText(QStringLiteral("Clerk"));
        w.findChild<QPushButton*>("cmdUpdate")->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("User Name: Clerk already exists!"));
        // After the refusal the window stays in Editing with the refused name selected, so typing
        // replaces it.
        QCOMPARE(name->selectedText(), QStringLiteral("Clerk"));
        QCOMPARE(w.mode(), frmUsers::Mode::Editing);

        name->setText(QStringLiteral("boss"));
        w.findChild<QLineEdit*>("txtName")->setText(QStringLiteral("The Boss"));
        w.findChild<QPushButton*>("cmdUpdate")->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("User updated"));
        QCOMPARE(w.mode(), frmUsers::Mode::Idle);
        QCOMPARE(name->text(), QString());
        // The user was renamed with both password boxes left alone, and the old password must
        // still work.
        QVERIFY(users::verifyPassword(storedHash(1), QStringLiteral("keep me")));
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT UserFullName FROM Users WHERE UserName = 'boss'")).toString(),
            QStringLiteral("The Boss"));
    }

    void windowAfterCreationReturnsToSignIn()
    {
        testing::TempCompany co;
        testing::MessageRecorder boxes;
        int heard = 0;
        // The handler stands for the shell. A failed QVERIFY returns from the lambda before the
        // count goes up, so the later check of heard fails as well.
        users::setOnClosedAfterCreation([&] {
            // The company is closed before the shell hears of it.
            QVERIFY(!db::isOpen(C));
            ++heard;
        });
        auto* w = new frmUsers;
        QPointer<frmUsers> alive(w);
        OpenRequest request;
        // This request is what makes openedByCreation() true. In windowFromMenuOnlyCloses() the
        // request lacks beforeSignIn and the folder, and closing returns to no sign-in.
        request.beforeSignIn = true;
        request.callerCode = 24;
        // The window hands the folder on to the sign-in window, where companyFolder() is compared
        // with it below.
        request.extra.insert(QStringLiteral("CompanyFolder"), co.folder());
        w->openWith(request);
        w->show();
        QVERIFY(w->openedByCreation());
        w->findChild<QPushButton*>("cmdAdd")->click();
        // Esc while adding the first user: the window stays, with the entry.
        QTest::keyClicks(w->findChild<QLineEdit*>("txtUserName"), QStringLiteral("owner"));
        QTest::keyClick(w->findChild<QLineEdit*>("txtUserName"), Qt::Key_Escape);
        // Forces a pending deletion to happen now. Without it the window could look alive just
        // because its deletion had not been carried out yet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive);
        QCOMPARE(boxes.lastText(), QStringLiteral("Add at least one user before closing this window."));
        QCOMPARE(w->mode(), frmUsers::Mode::Adding);
        QCOMPARE(w->findChild<QLineEdit*>("txtUserName")->text(), QStringLiteral("owner"));
        QCOMPARE(heard, 0);

        // Saving the first user closes it and returns to the sign-in.
        QTest::keyClicks(w->findChild<QLineEdit*>("txtName"), QStringLiteral("The Owner"));
        QTest::keyClicks(w->findChild<QLineEdit*>("txtPosition"), QStringLiteral("Owner"));
        QTest::keyClicks(w->findChild<QLineEdit*>("txtPassword"), QStringLiteral("pw"));
        QTest::keyClicks(w->findChild<QLineEdit*>("txtConfirmPassword"), QStringLiteral("pw"));
        w->findChild<QPushButton*>("cmdAdd")->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("New user has been added."));
        QTRY_VERIFY(alive.isNull());
        QCOMPARE(heard, 1);
        auto* login = qobject_cast<frmLogin*>(WindowRegistry::find(QStringLiteral("frmLogin")));
        QVERIFY(login);
        QCOMPARE(login->companyFolder(), co.folder());
        QPointer<frmLogin> loginAlive(login);
        // The sign-in window has to be gone before the next tests, which check that the registry
        // finds no frmLogin.
        login->close();
        QTRY_VERIFY(loginAlive.isNull());
        users::setOnClosedAfterCreation({});
        // Closing the users window closed the company, so the database is opened again to count
        // the users.
        db::open(C, companyDatabasePath());
        QCOMPARE(users::userCount(), 1);
    }

    // Shown by creation inside the main window, the users window does not
    // close (by any way) while the company has no user; once it has one it
    // closes, and returns to the sign-in unless the company is closing.
    void closingAfterCreationNeedsAUser_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close button") << "button";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("title bar") << "frame";
        QTest::newRow("Company > Close") << "company";
    }
    void closingAfterCreationNeedsAUser()
    {
        QFETCH(QString, how);
        testing::TempCompany co;
        testing::MessageRecorder boxes;
        int heard = 0;
        users::setOnClosedAfterCreation([&] { ++heard; });
        // The area is the host for the windows opened below. Inside it a window sits in a
        // QMdiSubWindow, which gives the title bar its own way to close.
        QMdiArea area;
        area.show();
        WindowRegistry::setHost(&area);
        OpenRequest request;
        request.beforeSignIn = true;
        request.callerCode = 24;
        request.extra.insert(QStringLiteral("CompanyFolder"), co.folder());
        QPointer<ChildWindow> w = WindowRegistry::open(QStringLiteral("frmUsers"), request);
        QVERIFY(w);
        QVERIFY(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        // Closes the window in the way the row names. Just the company route has a result of its
        // own, false when a window refuses to close; the others return true whatever happens, so
        // whether the window closed is checked through w.
        auto closeIt = [&] {
            if (how == QLatin1String("button"))
                w->findChild<QPushButton*>("cmdClose")->click();
            else if (how == QLatin1String("esc"))
                QTest::keyClick(w, Qt::Key_Escape);
            else if (how == QLatin1String("frame"))
                w->parentWidget()->close();
            else
                return WindowRegistry::closeCompanyWindows();
            return true;
        };

        // First attempt, with no user in the company: the window must refuse and stay.
        const bool companyClosed = closeIt();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w);
        if (how == QLatin1String("company"))
            QVERIFY(!companyClosed);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("Add at least one user before closing this window."));
        QCOMPARE(boxes.shown().last().icon, msg::Icon::Information);
        QCOMPARE(boxes.shown().last().title, QStringLiteral("User's Information"));
        // Idle, it starts the entry of the first user.
        QCOMPARE(qobject_cast<frmUsers*>(w.data())->mode(), frmUsers::Mode::Adding);
        // The refusal moved the window from Idle to Adding, with the first id, 1, already
        // proposed.
        QCOMPARE(w->findChild<QLineEdit*>("txtUserID")->text(), QStringLiteral("1"));
        QCOMPARE(heard, 0);
        QVERIFY(db::isOpen(C));
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmLogin")));

        // The row is written behind the window's back, while its own entry is still unsaved. The
        // second close succeeds, so the rule looks at the users in the table and not at the
        // window's mode.
        insertUser(1, QStringLiteral("owner"));
        QVERIFY(closeIt());
        QTRY_VERIFY(w.isNull());
        // Still the one box from the first attempt: the second close asks and reports nothing.
        QCOMPARE(boxes.shown().size(), 1);
        QPointer<ChildWindow> login = WindowRegistry::find(QStringLiteral("frmLogin"));
        if (how == QLatin1String("company")) {
            // A company closing does not return to the sign-in.
            QCOMPARE(heard, 0);
            QVERIFY(!login);
        } else {
            QCOMPARE(heard, 1);
            QVERIFY(login);
            QVERIFY(qobject_cast<QMdiSubWindow*>(login->parentWidget()));
            // A company closing does not close the sign-in window.
            QVERIFY(!login->isCompanyWindow());
            // Closes the frame around the sign-in window, so that the window and its frame are
            // gone before the area is destroyed.
            login->parentWidget()->close();
            QTRY_VERIFY(login.isNull());
        }
        // The area is a local variable, so the registry must let go of it before the test returns.
        WindowRegistry::setHost(nullptr);
        users::setOnClosedAfterCreation({});
    }

    void windowFromMenuOnlyCloses()
    {
        testing::TempCompany co;
        int heard = 0;
        // Set so that a call would be counted; the test expects none when the window was not
        // opened by creation.
        users::setOnClosedAfterCreation([&] { ++heard; });
        auto* w = new frmUsers;
        QPointer<frmUsers> alive(w);
        OpenRequest request;
        request.callerCode = 0;
        w->openWith(request);
        w->show();
        w->findChild<QPushButton*>("cmdClose")->click();
        QTRY_VERIFY(alive.isNull());
        QCOMPARE(heard, 0);
        QVERIFY(db::isOpen(C));
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmLogin")));
        users::setOnClosedAfterCreation({});
    }
};

QTEST_MAIN(tst_Users)
#include "tst_users.moc"
