// The account-group master: the Primary rule, the parent's checks (with the
// refusal of a cycle), the under-group look-up and the delete protections.

#include "common/TestSupport.h"
#include "masters/AccountsGroupMaster.h"
#include "platform/Database.h"

#include <QtTest>

using masters::AccountsGroupMaster;
using masters::FrameState;

namespace {

// Writes straight to the company database, past the form and its checks. The tests use it to plant
// rows and to play another user changing the tree, so a TempCompany must already stand in the
// calling test.
void exec(const QString& sql, const QVariantList& values = {})
{
    db::exec(db::CompanyDatabase, sql, values);
}

QVariant value(const QString& sql, const QVariantList& values = {})
{
    return db::scalar(db::CompanyDatabase, sql, values);
}

// Joins six columns into one text so that a single comparison covers the whole row. In SQL a NULL
// in any of them makes the joined text NULL, so an expected value such as "Branches|Y|0||D|Y" also
// proves that the parent's name was stored as empty text and not as NULL.
QString storedRow(qint64 id)
{
    return value(QStringLiteral("SELECT AccountsGroupName || '|' || PrimaryGroup || '|' || UnderGroupID || '|' || "
                                "UnderGroup || '|' || DC || '|' || Tag FROM AccountsGroup WHERE AccountsGroupID = ?"),
        {id})
        .toString();
}

// Picks a parent the way a user would, from the full look-up list (empty search text), so both
// parent boxes are filled by the form itself. If the id is not offered, nothing is chosen and no
// failure is raised here; it shows only in the caller's later comparisons.
void chooseParent(AccountsGroupMaster& f, qint64 id)
{
    for (const auto& r : f.underGroupLookup(QString()))
        if (r.id == id)
            f.chooseUnderGroup(r);
}

} // namespace

// Each test builds its own TempCompany before the form, so the form opens on that data and is
// destroyed before it. The tests rely on the ids of the groups that come with it: the expected id
// 29 for a new group holds only while the largest one present is 28.
class tst_AccountsGroupMaster : public QObject {
    Q_OBJECT
private slots:
    // addClicked has two roles: the first call starts the entry, and while the form is Adding the
    // next call tries to save. A refused save leaves the form Adding, so the same call can simply
    // be made again once the parent is chosen.
    void addUnderAParent()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountsGroupMaster f;
        f.open();
        f.addClicked();
        QCOMPARE(f.box(QStringLiteral("PrimaryGroup")), QStringLiteral("N"));
        QCOMPARE(f.box(QStringLiteral("UnderGroupID")), QStringLiteral("0"));
        f.setBox(QStringLiteral("AccountsGroupName"), QStringLiteral("Local Creditors"));
        // A parent typed but never chosen: the id is still 0.
        f.setBox(QStringLiteral("UnderGroup"), QStringLiteral("Sundry Creditors"));
        f.addClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("Fill up Under Group."));
        // The request is consumed by reading it, which is why other tests call this once
        // beforehand to drop an older one.
        QCOMPARE(f.takeFocusRequest(), QStringLiteral("UnderGroup"));
        QCOMPARE(f.state(), FrameState::Adding);
        chooseParent(f, 17);
        f.addClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("New AccountsGroup has been Added."));
        // A new group: the largest id plus 1, tag Y and side D under a C parent.
        QCOMPARE(storedRow(29), QStringLiteral("Local Creditors|N|17|Sundry Creditors|D|Y"));
        // A successful save ends the entry and puts the parent id back from 17 to 0, so the next
        // group does not inherit it.
        QCOMPARE(f.state(), FrameState::Idle);
        QCOMPARE(f.box(QStringLiteral("UnderGroupID")), QStringLiteral("0"));
    }

    // Covers both orders of parent and "Y": a parent chosen first is cleared from the boxes, and
    // one chosen afterwards is ignored by the save.
    void primaryGroupIsStoredWithoutParent()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountsGroupMaster f;
        f.open();
        f.addClicked();
        f.setBox(QStringLiteral("AccountsGroupName"), QStringLiteral("Branches"));
        // Gives setPrimary something to clear; without this the boxes would hold 0 and empty text
        // anyway and the checks below would prove nothing.
        chooseParent(f, 17);
        // Lower case on purpose: the box must end up with "Y", as the stored value is compared in
        // upper case.
        f.setPrimary(QStringLiteral("y"));
        QCOMPARE(f.box(QStringLiteral("PrimaryGroup")), QStringLiteral("Y"));
        QCOMPARE(f.box(QStringLiteral("UnderGroupID")), QStringLiteral("0"));
        QCOMPARE(f.box(QStringLiteral("UnderGroup")), QString());
        // A choice made after the "Y" is not stored beside it.
        chooseParent(f, 16);
        f.addClicked();
        QCOMPARE(storedRow(29), QStringLiteral("Branches|Y|0||D|Y"));
    }

    void emptyNameOrPrimary_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("message");
        // The two refusals differ: a missing name is reported in a message, while a missing
        // primary value stops the save silently, so its expected text is empty.
        QTest::newRow("no name") << "" << "Y" << "Fill up Accounts Group Name";
        QTest::newRow("no primary value") << "Branches" << "" << "";
    }
    // Runs the same bad values through both the add and the update, since each must refuse them
    // and stay in its own state.
    void emptyNameOrPrimary()
    {
        QFETCH(QString, name);
        QFETCH(QString, primary);
        QFETCH(QString, message);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountsGroupMaster f;
        f.open();
        f.addClicked();
        f.setBox(QStringLiteral("AccountsGroupName"), name);
        f.setPrimary(primary);
        f.addClicked();
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(f.state(), FrameState::Adding);
        // Leaves the refused entry so that an existing group can be loaded for the update half.
        f.closeClicked();
        f.listActivated(QStringLiteral("21"));
        // Without this the message from the refused add would still be the last one and could pass
        // for the update's.
        boxes.clear();
        f.setBox(QStringLiteral("AccountsGroupName"), name);
        f.setPrimary(primary);
        f.updateClicked();
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(f.state(), FrameState::Editing);
        QCOMPARE(storedRow(21), QStringLiteral("Reserves & Surplus|N|1|Capital Account|C|N"));
    }

    void primaryToggle_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("Y") << "Y" << "N";
        QTest::newRow("N") << "N" << "Y";
        // An empty value has no opposite, so it stays empty instead of becoming "Y" or "N".
        QTest::newRow("empty") << "" << "";
    }
    void primaryToggle()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        testing::TempCompany company;
        AccountsGroupMaster f;
        f.open();
        f.setPrimary(before);
        f.togglePrimary();
        QCOMPARE(f.box(QStringLiteral("PrimaryGroup")), after);
    }

    // The chain used here is 30 under 11 under 2. Moving 2 under 11 or under 30 would close a
    // loop, at one and two levels down; 17 is not below 2, and 12 is not below 11, so those moves
    // go through.
    void updateRefusesACycle_data()
    {
        QTest::addColumn<qint64>("group");
        QTest::addColumn<qint64>("parent");
        QTest::addColumn<bool>("refused");
        QTest::newRow("under its child") << qint64(2) << qint64(11) << true;
        QTest::newRow("under its grandchild") << qint64(2) << qint64(30) << true;
        QTest::newRow("under another tree") << qint64(2) << qint64(17) << false;
        QTest::newRow("child under a sibling") << qint64(11) << qint64(12) << false;
    }
    void updateRefusesACycle()
    {
        QFETCH(qint64, group);
        QFETCH(qint64, parent);
        QFETCH(bool, refused);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        // Adds the third level, so that a test which looked only at direct children would miss the
        // loop 2, 30, 11, 2.
        exec(QStringLiteral("INSERT INTO AccountsGroup VALUES (30, 'Petty Cash', 'N', 11, 'Cash-in-Hand', 'D', 'N')"));
        AccountsGroupMaster f;
        f.open();
        f.listActivated(QString::number(group));
        // The group must not be primary, because a primary group is stored with parent 0 and no
        // loop could arise.
        f.setPrimary(QStringLiteral("N"));
        // The boxes are filled directly, with a name that fits no parent, to show that the
        // decision rests on the id alone.
        f.setBox(QStringLiteral("UnderGroupID"), QString::number(parent));
        f.setBox(QStringLiteral("UnderGroup"), QStringLiteral("X"));
        const QString before = storedRow(group);
        f.updateClicked();
        if (refused) {
            QCOMPARE(boxes.lastText(),
                QStringLiteral("A group can not be placed under itself or under one of its own sub-groups."));
            QCOMPARE(f.state(), FrameState::Editing);
            QCOMPARE(storedRow(group), before);
            // The table has no row for a group placed under itself, so that case is asked of the
            // static check directly.
            QVERIFY(masters::AccountsGroupMaster::wouldMakeCycle(group, group));
        } else {
            QCOMPARE(boxes.lastText(), QStringLiteral("Accounts Group updated"));
            QCOMPARE(value(QStringLiteral("SELECT UnderGroupID FROM AccountsGroup WHERE AccountsGroupID = ?"), {group})
                         .toLongLong(),
                parent);
        }
    }

    // The tree is tested as it stands when the update writes: a change to it
    // made after the boxes were checked still refuses the cycle.
    void cycleMadeAfterTheChecksIsRefused()
    {
        // Stands for another user moving Sundry Creditors under Current
        // Assets between the checks of the boxes and the update.
        class Raced : public AccountsGroupMaster {
        protected:
            // The base checks run first, against the old tree in which 17 is not below 2, and so
            // they pass. Only then is 17 moved under 2, and the result is handed back unchanged so
            // that the update carries on. Writing 2 under 17 would now give the loop 2, 17, 2.
            // Moving the tree before the base call would let the early check refuse it and leave
            // the later one untested.
            bool validate(bool adding) override
            {
                const bool ok = AccountsGroupMaster::validate(adding);
                exec(QStringLiteral("UPDATE AccountsGroup SET PrimaryGroup = 'N', UnderGroupID = 2, "
                                    "UnderGroup = 'Current Assets' WHERE AccountsGroupID = 17"));
                return ok;
            }
        };
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        Raced f;
        f.open();
        f.listActivated(QStringLiteral("2"));
        f.setPrimary(QStringLiteral("N"));
        f.setBox(QStringLiteral("UnderGroupID"), QStringLiteral("17"));
        f.setBox(QStringLiteral("UnderGroup"), QStringLiteral("Sundry Creditors"));
        const QString before = storedRow(2);
        // Drops any request left from loading the group, so the one read after the update must
        // come from the refusal.
        f.takeFocusRequest();
        f.updateClicked();
        QCOMPARE(boxes.lastText(),
            QStringLiteral("A group can not be placed under itself or under one of its own sub-groups."));
        // Looks through all the boxes, not just the last, so a success message shown before the
        // refusal would also fail the test.
        QVERIFY(!boxes.any(QStringLiteral("Accounts Group updated")));
        QCOMPARE(f.state(), FrameState::Editing);
        QCOMPARE(f.takeFocusRequest(), QStringLiteral("UnderGroup"));
        QCOMPARE(storedRow(2), before);
    }

    // Group 19 has side C and tag N, while a new group gets D and Y. The expected row therefore
    // shows that an update leaves both alone, even when the group loses its parent.
    void updateKeepsTagAndSide()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountsGroupMaster f;
        f.open();
        f.listActivated(QStringLiteral("19"));
        // Confirms that there is a parent to lose, so the 0 stored later is the work of
        // setPrimary.
        QCOMPARE(f.box(QStringLiteral("UnderGroupID")), QStringLiteral("9"));
        // Renamed and made primary.
        f.setBox(QStringLiteral("AccountsGroupName"), QStringLiteral("Other Incomes"));
        f.setPrimary(QStringLiteral("Y"));
        f.updateClicked();
        QCOMPARE(storedRow(19), QStringLiteral("Other Incomes|Y|0||C|N"));
    }

    void underGroupLookup()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        exec(QStringLiteral("INSERT INTO AccountsGroup VALUES (40, 'Sundry Agents', 'N', 17, 'Sundry Creditors', 'C', 'Y')"));
        AccountsGroupMaster f;
        f.open();
        // Sorts the names so that the test does not depend on the order in which the look-up
        // returns them.
        auto names = [&](const QString& text) {
            QStringList n;
            for (const auto& r : f.underGroupLookup(text))
                n << r.name;
            n.sort();
            return n;
        };
        // Pre-defined groups only.
        QCOMPARE(names(QStringLiteral("Sundry")), (QStringList{"Sundry Creditors", "Sundry Debtors"}));
        // Never the group being edited.
        f.listActivated(QStringLiteral("16"));
        // Group 16 is Sundry Debtors, so loading it takes that name out of its own list of
        // parents.
        QCOMPARE(names(QStringLiteral("Sundry")), (QStringList{"Sundry Creditors"}));
        // Loading a sub-group puts its parent back into the boxes.
        f.listActivated(QStringLiteral("40"));
        // Group 40 is itself not offered as a parent, yet it can be loaded and edited like any
        // other.
        QCOMPARE(f.box(QStringLiteral("UnderGroup")), QStringLiteral("Sundry Creditors"));
        QCOMPARE(f.box(QStringLiteral("UnderGroupID")), QStringLiteral("17"));
    }

    void deleteRefusals_data()
    {
        QTest::addColumn<qint64>("group");
        QTest::addColumn<QString>("message");
        QTest::newRow("pre-defined, unused") << qint64(13) << "This is a pre-defined master and you can not delete it";
        // Group 16 has both an account and a sub-group, yet the pre-defined message is expected:
        // that test comes before the tests of use.
        QTest::newRow("pre-defined, used") << qint64(16) << "This is a pre-defined master and you can not delete it";
        QTest::newRow("own group, used") << qint64(41) << "This master has been used in account and can not be deleted";
        // An empty message marks a group whose delete must succeed.
        QTest::newRow("own group, unused") << qint64(40) << "";
        QTest::newRow("own group with a sub-group and no accounts")
            << qint64(42) << "This master has been used in accounts group and can not be deleted";
        QTest::newRow("own sub-group without accounts") << qint64(43) << "";
    }
    void deleteRefusals()
    {
        QFETCH(qint64, group);
        QFETCH(QString, message);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        exec(QStringLiteral("INSERT INTO AccountsGroup VALUES (40, 'Agents', 'N', 17, 'Sundry Creditors', 'D', 'Y'), "
                            "(41, 'Brokers', 'N', 17, 'Sundry Creditors', 'D', 'Y')"));
        exec(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID) VALUES (100, 'B1', 41), "
                            "(101, 'D1', 16)"));
        // An area whose hirers sit in its sub-groups only.
        exec(QStringLiteral("INSERT INTO AccountsGroup VALUES (42, 'Area 4', 'N', 16, 'Sundry Debtors', 'D', 'Y'), "
                            "(43, 'Area 4 North', 'N', 42, 'Area 4', 'D', 'Y')"));
        AccountsGroupMaster f;
        f.open();
        f.listActivated(QString::number(group));
        // An unsaved edit of the name. The question must still show the stored name, "Agents" for
        // 40, so the user confirms the group that will really go.
        f.setBox(QStringLiteral("AccountsGroupName"), QStringLiteral("Edited"));
        f.deleteClicked();
        const bool stored =
            value(QStringLiteral("SELECT count(*) FROM AccountsGroup WHERE AccountsGroupID = ?"), {group}).toInt();
        if (message.isEmpty()) {
            // The first box is the question and the last is the result, so both are checked by
            // their place.
            QCOMPARE(boxes.shown().at(0).text,
                QStringLiteral("AccountsGroup Name: %1\rAre you sure you want to Delete this Account Group?")
                    .arg(group == 40 ? QStringLiteral("Agents") : QStringLiteral("Area 4 North")));
            QCOMPARE(boxes.lastText(), QStringLiteral("Accounts Group Deleted"));
            QVERIFY(!stored);
        } else {
            // One box means that the refusal came before any question was asked.
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.lastText(), message);
            QCOMPARE(boxes.shown().last().title, QStringLiteral("Can Not Delete"));
            QVERIFY(stored);
        }
    }

    void subGroupAddedAfterTheQuestionRefusesTheDelete()
    {
        // Another user places a group under this one while the question is
        // open: the test inside the delete's transaction sees it.
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        exec(QStringLiteral("INSERT INTO AccountsGroup VALUES (40, 'Area 4', 'N', 16, 'Sundry Debtors', 'D', 'Y')"));
        AccountsGroupMaster f;
        f.open();
        f.listActivated(QStringLiteral("40"));
        // Runs while the question is being shown, after the first tests have passed and before the
        // delete. Only the Yes/No box triggers it; otherwise the refusal box that follows would
        // insert group 41 a second time.
        boxes.onShown([](const msg::Shown& shown) {
            if (shown.buttons == msg::Buttons::YesNo)
                exec(QStringLiteral("INSERT INTO AccountsGroup VALUES (41, 'Area 4 North', 'N', 40, 'Area 4', 'D', 'Y')"));
        });
        f.deleteClicked();
        // The question and then the refusal: unlike the cases above, the first tests let this
        // delete through to the question.
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.lastText(), QStringLiteral("This master has been used in accounts group and can not be deleted"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM AccountsGroup WHERE AccountsGroupID = 40")).toInt(), 1);
        QCOMPARE(f.state(), FrameState::Editing);
    }

    // A group's name is also kept as a copy in its accounts and as the parent name in its direct
    // sub-groups, so a rename must write all of these. It goes one level down: account 101 belongs
    // to 41, whose own name has not changed, and must keep "Area 4 North".
    void renameReachesItsAccountsAndSubGroups()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        exec(QStringLiteral("INSERT INTO AccountsGroup VALUES (40, 'Area 4', 'N', 16, 'Sundry Debtors', 'D', 'Y'), "
                            "(41, 'Area 4 North', 'N', 40, 'Area 4', 'D', 'Y')"));
        exec(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, AccountsGroupName) "
                            "VALUES (100, 'H1', 40, 'Area 4'), (101, 'H2', 41, 'Area 4 North')"));
        AccountsGroupMaster f;
        f.open();
        f.listActivated(QStringLiteral("40"));
        f.setBox(QStringLiteral("AccountsGroupName"), QStringLiteral("Area Four"));
        f.updateClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("Accounts Group updated"));
        QCOMPARE(value(QStringLiteral("SELECT AccountsGroupName FROM Account WHERE AccountID = 100")).toString(),
            QStringLiteral("Area Four"));
        QCOMPARE(value(QStringLiteral("SELECT UnderGroup FROM AccountsGroup WHERE AccountsGroupID = 41")).toString(),
            QStringLiteral("Area Four"));
        QCOMPARE(value(QStringLiteral("SELECT AccountsGroupName FROM Account WHERE AccountID = 101")).toString(),
            QStringLiteral("Area 4 North"));
        // Another group's name is refused.
        f.listActivated(QStringLiteral("41"));
        // Differs from the existing Sundry Debtors only in case, which is enough to count as a
        // duplicate.
        f.setBox(QStringLiteral("AccountsGroupName"), QStringLiteral("sundry debtors"));
        f.updateClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("Master Already Exists"));
        QCOMPARE(boxes.shown().last().title, QStringLiteral("Can Not Update Account Group"));
        // The parent's name is the new one from the rename above, while the group's own name is
        // untouched by the refused update.
        QCOMPARE(storedRow(41), QStringLiteral("Area 4 North|N|40|Area Four|D|Y"));
        QCOMPARE(f.state(), FrameState::Editing);
    }

    void duplicateNameRefusedAtSave()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountsGroupMaster f;
        f.open();
        f.addClicked();
        // The name box is never left: the save makes the test.
        f.setBox(QStringLiteral("AccountsGroupName"), QStringLiteral("FIXED ASSETS"));
        // Makes the entry complete without a parent, so the duplicate name is the only reason left
        // for a refusal.
        f.setPrimary(QStringLiteral("Y"));
        const qint64 before = value(QStringLiteral("SELECT count(*) FROM AccountsGroup")).toLongLong();
        f.addClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("Master Already Exists"));
        QCOMPARE(f.state(), FrameState::Adding);
        QCOMPARE(f.takeFocusRequest(), QStringLiteral("AccountsGroupName"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM AccountsGroup")).toLongLong(), before);
    }

    // Leaving the name box empty must not pull the user back into it, as that would trap them
    // there. A name already taken does bring the focus back.
    void uniqueNameDoesNotHoldAnEmptyBox()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountsGroupMaster f;
        f.open();
        f.addClicked();
        // Clears a request made by starting the entry, so the emptiness checked next speaks for
        // nameLeft alone.
        f.takeFocusRequest();
        f.nameLeft();
        QVERIFY(f.takeFocusRequest().isEmpty());
        f.setBox(QStringLiteral("AccountsGroupName"), QStringLiteral("fixed assets"));
        f.nameLeft();
        QCOMPARE(boxes.lastText(), QStringLiteral("Master Already Exists"));
        // The title depends on where the duplicate is found: an update uses "Can Not Update
        // Account Group" for the same text.
        QCOMPARE(boxes.shown().last().title, QStringLiteral("Can Not Create Account"));
        QCOMPARE(f.takeFocusRequest(), QStringLiteral("AccountsGroupName"));
    }
};

// Supplies main, which runs the private slots as tests and feeds each one from its _data slot if
// it has one. The moc include after it is needed because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(tst_AccountsGroupMaster)
#include "tst_accountsgroupmaster.moc"
