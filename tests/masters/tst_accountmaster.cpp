// The account master: the row it writes, its refusals, the pre-defined and
// used-in protections, the search by column, the opening on one account,
// the look-ups and the panel rule.

#include "MasterFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "masters/AccountMaster.h"
#include "platform/Database.h"

#include <QtTest>

using masters::AccountMaster;
using masters::AccountPanel;
using masters::FrameState;
using masters::LookupKind;

namespace {

// Values bind in order to the ? marks of the statement. Table and column names cannot be bound, so
// callers put those into the text before calling. The tests create their TempCompany before the
// first call, because this writes to the company database.
void exec(const QString& sql, const QVariantList& values = {})
{
    db::exec(db::CompanyDatabase, sql, values);
}

// Reads one value back from the company database without going through the form, so a check sees
// what was stored and not what the boxes hold.
QVariant value(const QString& sql, const QVariantList& values = {})
{
    return db::scalar(db::CompanyDatabase, sql, values);
}

// An addition with a name and a group chosen from the look-up.
void fillNew(AccountMaster& f, const QString& name, qint64 groupId = 16)
{
    // The form must already be adding or editing when this runs; it fills boxes and saves nothing.
    f.setBox(QStringLiteral("AccountName"), name);
    // An empty search text lists the groups. The row is chosen through chooseLookupRow and not
    // typed, because a choice also writes the group's key and side into the boxes. A groupId that
    // no row has, such as the -1 passed by saveRefusals, leaves the group unchosen.
    const auto rows = masters::runLookup(LookupKind::Group, QString());
    for (const auto& r : rows)
        if (r.id == groupId)
            f.chooseLookupRow(LookupKind::Group, r);
}

// Adds an account the way a user does and returns its key. The first addClicked starts the
// addition and the second saves it, so the form has to be idle on entry. The key is looked up by
// name, which means the name must be new: if the save were refused over a stored name, the key of
// the older account would come back.
qint64 addAccount(AccountMaster& f, const QString& name, qint64 groupId = 16)
{
    f.addClicked();
    fillNew(f, name, groupId);
    f.addClicked();
    return value(QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = ?"), {name}).toLongLong();
}

// The row a test writes by hand to name an account, completed as the
// program writes its books around it: a line in a journal voucher, dated and
// balanced against a suspense account (after every other account); a voucher dated and numbered; every
// account a row names by key carrying that account's name; a case (for the
// rows a case owns) numbered with its hire-charges basis; a paper row naming
// a paper of the master; a post-dated cheque numbered; an attachment named.
void completeRows()
{
    // Dates come first because two later steps copy them: the journal voucher takes the date of
    // its lines, and the balancing line takes MIN(Date) of its voucher.
    exec(QStringLiteral("UPDATE Tran SET Date = '2024-05-01' WHERE IFNULL(Date, '') = ''"));
    // The suspense account must exist before the balancing lines name it. OR IGNORE lets the
    // helper run again on the same books. The tests that add an account do so before this step, so
    // the high key plays no part in the key they get.
    exec(QStringLiteral("INSERT OR IGNORE INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                        "VALUES (999999, 'Suspense', 1, 0, 'D')"));
    // DISTINCT makes one voucher out of several lines, provided those lines share a date: it
    // covers VoucherID and Date together, so two dates in one voucher would give two rows with the
    // same VoucherID.
    exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date) SELECT DISTINCT t.VoucherID, "
                        "'Journal', t.VoucherID, t.Date FROM Tran t WHERE NOT EXISTS "
                        "(SELECT 1 FROM Voucher v WHERE v.VoucherID = t.VoucherID)"));
    // UNION drops repeats, so a case with rows in several of these tables still gets one voucher.
    // Receipt is left out of the list, and a receipt row written alone therefore stays without a
    // voucher; loneReceiptRow declares that state.
    exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date) SELECT DISTINCT r.VoucherID, "
                        "'New Case', r.VoucherID, '2024-05-01' FROM (SELECT VoucherID FROM Installments UNION "
                        "SELECT VoucherID FROM PDC UNION SELECT VoucherID FROM PaperHirer UNION SELECT VoucherID FROM "
                        "PaperG1 UNION SELECT VoucherID FROM PaperG2 UNION SELECT VoucherID FROM Attachments) r "
                        "WHERE NOT EXISTS (SELECT 1 FROM Voucher v WHERE v.VoucherID = r.VoucherID)"));
    // Debits count as plus and credits as minus. A lone debit of 1234.10 in voucher 7 sums to
    // 1234.10, which is above zero, so a credit of 1234.10 is added against the suspense account.
    // Rounding to two places in HAVING keeps a tiny floating-point remainder from producing a line
    // for a voucher that already balances.
    exec(QStringLiteral("INSERT INTO Tran (VoucherID, Date, AccountID, AccountName, DC, Amount) SELECT VoucherID, "
                        "MIN(Date), 999999, 'Suspense', CASE WHEN SUM(CASE DC WHEN 'D' THEN Amount ELSE -Amount "
                        "END) > 0 THEN 'C' ELSE 'D' END, ABS(SUM(CASE DC WHEN 'D' THEN Amount ELSE -Amount END)) "
                        "FROM Tran GROUP BY VoucherID HAVING ROUND(SUM(CASE DC WHEN 'D' THEN Amount ELSE -Amount END), 2) <> 0"));
    // Runs after both voucher inserts, because it gives the case number and the hire-charges basis
    // to the 'New Case' vouchers made just above as well as to those a test wrote.
    masterfix::completeVoucherRows();
    // Only an empty name beside a key above zero is filled, so a name that a test wrote on purpose
    // stays. The delete tests write keys without names and get them here. The three texts go into
    // one arg call, which replaces the markers together and does not search the inserted text
    // again.
    for (const auto& [table, id, name] : {std::tuple{"Tran", "AccountID", "AccountName"},
             std::tuple{"Voucher", "AccountID", "AccountName"}, std::tuple{"Voucher", "AccountID1", "AccountName1"},
             std::tuple{"Receipt", "AccountID", "AccountName"}, std::tuple{"Installments", "AccountID", "AccountName"}})
        exec(QStringLiteral("UPDATE %1 SET %3 = (SELECT a.AccountName FROM Account a WHERE a.AccountID = %1.%2) "
                            "WHERE IFNULL(%2, 0) > 0 AND IFNULL(%3, '') = ''")
                .arg(QLatin1String(table), QLatin1String(id), QLatin1String(name)));
    exec(QStringLiteral("UPDATE PDC SET PDCNo = '100001' WHERE IFNULL(PDCNo, '') = ''"));
    exec(QStringLiteral("UPDATE Attachments SET DocumentName = 'Agreement' WHERE IFNULL(DocumentName, '') = ''"));
    // The paper must be in the master before the three paper tables are pointed at key 1 below.
    exec(QStringLiteral("INSERT OR IGNORE INTO Paper (PaperID, PaperName) VALUES (1, 'Ration Card')"));
    for (const char* t : {"PaperHirer", "PaperG1", "PaperG2"})
        exec(QStringLiteral("UPDATE %1 SET PaperID = 1, PaperName = 'Ration Card' WHERE IFNULL(PaperID, 0) = 0")
                .arg(QLatin1String(t)));
}

// A receipt row written alone, to name an account, takes no installment.
void loneReceiptRow(const testing::TempCompany& company, const QString& sql)
{
    // Both voucher numbers are declared because the two callers differ: the rename rows use
    // voucher 7 and the delete rows use voucher 1. A statement for another table declares nothing,
    // so its books are held to the ordinary rules.
    if (sql.startsWith(QLatin1String("INSERT INTO Receipt")))
        testing::breaksOnPurpose(company, {testing::voucherRow(booksaudit::Rule::ReceiptRows, 7),
            testing::voucherRow(booksaudit::Rule::ReceiptRows, 1)},
            QStringLiteral("a receipt row standing alone for the account it names, without its installment"));
}

} // namespace

// QtTest runs each private slot as a test and feeds it the rows of the slot with the same name
// ending in _data. The tests share no books: each makes its own TempCompany, and those that drive
// the form put a MessageRecorder in place before it, so that message boxes are recorded and can be
// answered by the test.
class tst_AccountMaster : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The user id is a global that currentUser leaves at
    // 7, and without this reset the tests after it would open their forms as that user.
    void init() { shared::CurrentUserID = 0; }

    void newKeys()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        // The template's largest account is 62; free smaller ids stay free,
        // and no key once given is given again, not even in an emptied table.
        QCOMPARE(addAccount(f, QStringLiteral("Ram Lal")), qint64(63));
        // This also removes the account just given 63, so a key worked out from the largest one
        // left in the table would start over. The 64 below shows that the last key given is
        // remembered elsewhere. The groups stay, so fillNew still finds group 16.
        exec(QStringLiteral("DELETE FROM Account"));
        QCOMPARE(addAccount(f, QStringLiteral("Shyam")), qint64(64));
    }

    void newAccountRow()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        f.addClicked();
        fillNew(f, QStringLiteral("Shree Traders"), 17);
        // A new addition starts with D, as choiceWritesIdAndSide checks, so the C can only have
        // come from choosing group 17.
        QCOMPARE(f.box(QStringLiteral("DC")), QStringLiteral("C")); // the group's side
        f.setBox(QStringLiteral("CSTNo"), QStringLiteral("9876543210"));
        f.addClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("New Account has been Added."));
        QCOMPARE(f.state(), FrameState::Idle);
        // The lambda runs at once and keeps the query local, so it is finished before the checks
        // begin. It returns an empty list when the account was not stored.
        const QVariantList row = [] {
            QSqlQuery q = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT AccountsGroupID, AccountsGroupName, OpBal, DC, Tag, TDSCategoryID, "
                               "TDSCategoryName, PayeeID, PayeeName, AnnualDR, HalfYearlyDR, CSTNo, PrintName "
                               "FROM Account WHERE AccountName = 'Shree Traders'"));
            QVariantList v;
            if (q.next())
                for (int i = 0; i < 13; ++i)
                    v << q.value(i);
            return v;
        }();
        // Guards the at() calls below: a failed QCOMPARE leaves the test, so a missing row is
        // reported here and does not become an index out of range.
        QCOMPARE(row.size(), 13);
        QCOMPARE(row.at(0).toLongLong(), qint64(17));
        QCOMPARE(row.at(1).toString(), QStringLiteral("Sundry Creditors"));
        QCOMPARE(row.at(2).toDouble(), 0.0);
        QCOMPARE(row.at(3).toString(), QStringLiteral("C"));
        // Accounts made by a user carry Y. The pre-defined account 42 carries N, and
        // updatedPreDefinedAccountStaysProtected shows that it cannot be deleted.
        QCOMPARE(row.at(4).toString(), QStringLiteral("Y"));
        // Nothing was chosen for TDS category or payee and no rate was typed, so the keys and
        // rates read as zero and the names as empty.
        QCOMPARE(row.at(5).toLongLong(), qint64(0));
        QCOMPARE(row.at(6).toString(), QString());
        QCOMPARE(row.at(7).toLongLong(), qint64(0));
        QCOMPARE(row.at(8).toString(), QString());
        QCOMPARE(row.at(9).toDouble(), 0.0);
        QCOMPARE(row.at(10).toDouble(), 0.0);
        QCOMPARE(row.at(11).toString(), QStringLiteral("9876543210"));
        // The list shows the rows it held, then the new account.
        QCOMPARE(f.listKeys().last(), qint64(63));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("chooseGroup");
        QTest::addColumn<QString>("typedGroup");
        QTest::addColumn<QString>("opBal");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no name") << "" << true << "" << "" << "Fill up Account Name" << "AccountName";
        QTest::newRow("no group name") << "Ram" << false << "" << "" << "Fill up Group Name" << "AccountsGroupName";
        // Typing a group's name without choosing it leaves AccountsGroupID empty. The save stops
        // here too, but with no message and no request for focus, which is why both expected texts
        // are empty.
        QTest::newRow("group typed, never chosen") << "Ram" << false << "Sundry Debtors" << "" << "" << "";
        QTest::newRow("lone point") << "Ram" << true << "" << "." << "Op.Bal must be a number" << "OpBal";
        QTest::newRow("two points") << "Ram" << true << "" << "1.2.3" << "Op.Bal must be a number" << "OpBal";
        // Pasted or typed, nothing that is not a book amount enters the books.
        for (const char* bad : {"nan", "NaN", "inf", "-inf", "infinity", "1e20", "100000000000000000000",
                 "10000000000000"})
            QTest::addRow("Op.Bal %s", bad) << "Ram" << true << "" << bad << "Op.Bal must be a number" << "OpBal";
    }
    void saveRefusals()
    {
        QFETCH(QString, name);
        QFETCH(bool, chooseGroup);
        QFETCH(QString, typedGroup);
        QFETCH(QString, opBal);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        const qint64 before = value(QStringLiteral("SELECT count(*) FROM Account")).toLongLong();
        // The same input is tried twice on one form, first as an addition and then as a change to
        // account 1, since the two buttons must refuse alike.
        for (bool editing : {false, true}) {
            if (editing) {
                // The refused addition is still open, so it is closed before an account is loaded.
                // Clearing the recorder keeps its message from being taken for the answer to the
                // update.
                f.closeClicked();
                boxes.clear();
                f.listActivated(QStringLiteral("1"));
                QCOMPARE(f.state(), FrameState::Editing);
                // Account 1 loads with its own group. Both boxes are emptied so that the rows
                // without a chosen group really have none; otherwise the old key would let them
                // past the group check.
                f.setBox(QStringLiteral("AccountsGroupID"), QString());
                f.setBox(QStringLiteral("AccountsGroupName"), QString());
            } else {
                f.addClicked();
            }
            // Opening an addition or an account can ask for focus itself. That request is taken
            // away here, so the one read after the save comes from the refusal.
            f.takeFocusRequest();
            fillNew(f, name, chooseGroup ? 16 : -1);
            if (!typedGroup.isEmpty())
                f.setBox(QStringLiteral("AccountsGroupName"), typedGroup);
            f.setBox(QStringLiteral("OpBal"), opBal);
            editing ? f.updateClicked() : f.addClicked();
            // A refusal leaves the user where they were: the same state, the typed texts still in
            // the boxes, and no row added.
            QCOMPARE(f.state(), editing ? FrameState::Editing : FrameState::Adding);
            QCOMPARE(boxes.lastText(), message);
            QCOMPARE(f.takeFocusRequest(), focus);
            QCOMPARE(f.box(QStringLiteral("AccountName")), name);
            QCOMPARE(f.box(QStringLiteral("OpBal")), opBal);
            QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Account")).toLongLong(), before);
            // The row count cannot show a change to an existing row, so the editing pass also
            // needs this look at the stored name of account 1.
            QCOMPARE(value(QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = 1")).toString(),
                QStringLiteral("Cash"));
        }
    }

    void ratesMustBeBookAmounts_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString annual = QStringLiteral("Annual Depreciation Rate must be a number");
        const QString half = QStringLiteral("Half Yearly Depreciation Rate must be a number");
        QTest::newRow("annual nan") << "AnnualDR" << "nan" << annual;
        QTest::newRow("annual inf") << "AnnualDR" << "inf" << annual;
        QTest::newRow("annual 1e20") << "AnnualDR" << "1e20" << annual;
        QTest::newRow("half-yearly -inf") << "HalfYearlyDR" << "-inf" << half;
        QTest::newRow("half-yearly 1e13") << "HalfYearlyDR" << "1e13" << half;
        // The one row that must be saved. The test tells it apart by its message and then expects
        // 7.5 in the table.
        QTest::newRow("half-yearly accepted") << "HalfYearlyDR" << "7.5" << "Account updated";
    }
    void ratesMustBeBookAmounts()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        f.listActivated(QStringLiteral("1"));
        f.takeFocusRequest();
        f.setBox(column, text);
        f.updateClicked();
        QCOMPARE(boxes.lastText(), message);
        // The column name is put into the text because SQL binds values and not names. It comes
        // from the data rows above.
        const double stored = value(QStringLiteral("SELECT %1 FROM Account WHERE AccountID = 1").arg(column)).toDouble();
        if (message == QLatin1String("Account updated")) {
            QCOMPARE(stored, 7.5);
        } else {
            QCOMPARE(f.takeFocusRequest(), column);
            // Account 1 starts with both rates at zero, so zero after the save means that the
            // refused text did not reach the table.
            QCOMPARE(stored, 0.0);
        }
    }

    void duplicateNameRefusedAtSave()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        f.addClicked();
        fillNew(f, QStringLiteral("o'brien"));
        // The name is still free at this moment and the check on leaving the box passes without a
        // message. The later refusal must therefore come from a second look at the table during
        // the save.
        f.nameLeft();
        QCOMPARE(boxes.shown().size(), 0);
        // Another user stores the name, in another case, before this save.
        const QString other = QStringLiteral("OtherUser");
        // A second connection to the same file plays the other user, so the row arrives without
        // the form's connection having written it.
        db::open(other, db::filePath(db::CompanyDatabase));
        db::exec(other, QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                                       "VALUES (900, 'O''Brien', 16, 0, 'D')"));
        db::close(other);
        f.addClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("Master Already Exists"));
        QCOMPARE(boxes.shown().last().title, QStringLiteral("Can Not Create Account"));
        QCOMPARE(f.state(), FrameState::Adding);
        // Names compare without regard to case, so this finds the other user's O'Brien. A second
        // row in either spelling would make the count 2.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Account WHERE AccountName = 'o''brien'")).toInt(), 1);
    }

    // "Cash " or " cash" beside "Cash" is the same account; the name is
    // stored trimmed.
    void blanksMakeNoSecondAccount()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        // The three texts cover a blank behind, a blank in front together with another case, and a
        // no-break space. SQLite's trim() removes only ordinary spaces by default, so the last one
        // has to be handled by the program before it compares names.
        for (const QString& typed : {QStringLiteral("Cash "), QStringLiteral(" cash"), QStringLiteral("Cash\u00a0")}) {
            boxes.clear();
            f.addClicked();
            fillNew(f, typed);
            f.addClicked();
            QCOMPARE(boxes.lastText(), QStringLiteral("Master Already Exists"));
            // Leaves the refused addition. Without this the next addClicked would try to save
            // again and would not start a new one.
            f.closeClicked();
        }
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Account WHERE trim(AccountName) = 'Cash'")).toInt(), 1);
        boxes.clear();
        f.addClicked();
        // Cleaning a name also reduces blanks inside it: the three between the words become one,
        // and those at the ends go.
        fillNew(f, QStringLiteral(" Petty   Cash "));
        f.addClicked();
        // COLLATE BINARY asks for exactly these characters, where the usual comparison would
        // accept another case.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Account WHERE AccountName = 'Petty Cash' COLLATE BINARY")).toInt(), 1);
    }

    void emptyAmountsAreStoredAsZero()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        f.listActivated(QStringLiteral("1"));
        f.setBox(QStringLiteral("OpBal"), QString());
        // The text in a box at the time of the save is what counts. OpBal is emptied and then
        // filled, so 1500 is stored; AnnualDR stays empty and is stored as 0, not refused as
        // something other than a number.
        f.setBox(QStringLiteral("AnnualDR"), QString());
        f.setBox(QStringLiteral("OpBal"), QStringLiteral("1500"));
        f.updateClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("Account updated"));
        QCOMPARE(value(QStringLiteral("SELECT OpBal FROM Account WHERE AccountID = 1")).toDouble(), 1500.0);
        QCOMPARE(value(QStringLiteral("SELECT AnnualDR FROM Account WHERE AccountID = 1")).toDouble(), 0.0);
        // Shown as stored, without a format.
        for (const masters::Row& r : f.listRows())
            if (r.value(QStringLiteral("AccountID")).toLongLong() == 1)
                QCOMPARE(masters::displayText(r.value(QStringLiteral("OpBal"))), QStringLiteral("1500"));
    }

    // An exact half goes to the even paisa: 0.005 lies between 0.00 and 0.01 and becomes 0.00,
    // while 0.015 lies between 0.01 and 0.02 and becomes 0.02. The sign makes no difference, so
    // -309.125 becomes -309.12. Near 10000000000 neighbouring doubles are about 0.000002 apart and
    // .095 has no exact form, yet it must still count as a half and give .10.
    void openingBalanceStoredInPaise_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::newRow("half paisa to even, down") << "0.005" << 0.0;
        QTest::newRow("half paisa to even, up") << "0.015" << 0.02;
        QTest::newRow("below half") << "1234.104" << 1234.10;
        QTest::newRow("negative") << "-309.125" << -309.12;
        QTest::newRow("large half") << "10000000000.095" << 10000000000.10;
    }
    void openingBalanceStoredInPaise()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        f.listActivated(QStringLiteral("1"));
        f.setBox(QStringLiteral("OpBal"), typed);
        f.updateClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("Account updated"));
        QCOMPARE(value(QStringLiteral("SELECT OpBal FROM Account WHERE AccountID = 1")).toDouble(), stored);
    }

    void uniqueNameCopiesThePrintName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("stored name") << "Cash" << true;
        QTest::newRow("other case") << "CASH" << true;
        // The new name begins with a stored one, which shows that whole names are compared and not
        // their beginnings.
        QTest::newRow("new name") << "Cashier" << false;
    }
    void uniqueNameCopiesThePrintName()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        f.addClicked();
        f.takeFocusRequest();
        f.setBox(QStringLiteral("AccountName"), typed);
        f.nameLeft();
        // Checked before the branch because the copy happens either way: even a name that is
        // refused reaches the PrintName box.
        QCOMPARE(f.box(QStringLiteral("PrintName")), typed);
        if (refused) {
            QCOMPARE(boxes.lastText(), QStringLiteral("Master Already Exists"));
            QCOMPARE(boxes.shown().last().title, QStringLiteral("Can Not Create Account"));
            // Focus goes back to the name so that the user can change it. The request left by
            // addClicked was taken earlier, so this one belongs to nameLeft.
            QCOMPARE(f.takeFocusRequest(), QStringLiteral("AccountName"));
        } else {
            QVERIFY(boxes.shown().isEmpty());
        }
    }

    void updateRefusesAStoredName()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        f.listActivated(QStringLiteral("2"));
        f.setBox(QStringLiteral("AccountName"), QStringLiteral("cash"));
        // Leaving the name box while editing shows nothing, even for a name already stored. The
        // single box counted below is the one from updateClicked, and its title speaks of
        // updating.
        f.nameLeft();
        f.updateClicked();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("Master Already Exists"));
        QCOMPARE(boxes.shown().last().title, QStringLiteral("Can Not Update Account"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Account WHERE AccountName = 'Cash'")).toLongLong(), 1);
        // Account 2 keeps its own name, so the refusal came before anything was written.
        QCOMPARE(value(QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = 2")).toString(),
            QStringLiteral("Stock"));
        QCOMPARE(f.state(), FrameState::Editing);
        QCOMPARE(f.takeFocusRequest(), QStringLiteral("AccountName"));
    }

    // Each row pairs a statement that plants the account's name somewhere with a query that reads
    // it back. Where a record names two accounts, the query joins both names with a slash, so a
    // rename that touches the wrong column shows up too.
    void renameReachesEveryEntry_data()
    {
        QTest::addColumn<QString>("write");   // a row naming :id as 'Ram Lal' (and account 1 as 'Cash')
        QTest::addColumn<QString>("read");    // the name the row carries now
        QTest::newRow("line") << "INSERT INTO Tran (VoucherID, AccountID, AccountName, DC, Amount) "
                                 "VALUES (7, :id, 'Ram Lal', 'D', 1234.10)"
                              << "SELECT AccountName FROM Tran WHERE VoucherID = 7";
        QTest::newRow("party of a voucher")
            << "INSERT INTO Voucher (VoucherID, TransactionType, AccountID, AccountName) VALUES (7, 'Payment', :id, 'Ram Lal')"
            << "SELECT AccountName FROM Voucher WHERE VoucherID = 7";
        QTest::newRow("payment mode of a case")
            << "INSERT INTO Voucher (VoucherID, TransactionType, AccountID, AccountName, AccountID1, AccountName1) "
               "VALUES (7, 'New Case', 1, 'Cash', :id, 'Ram Lal')"
            << "SELECT AccountName || '/' || AccountName1 FROM Voucher WHERE VoucherID = 7";
        QTest::newRow("second account of a closure")
            << "INSERT INTO Voucher (VoucherID, TransactionType, AccountID, AccountName, TransactionAccountID, "
               "TransactionAccountName) VALUES (7, 'Close Case', 1, 'Cash', :id, 'Ram Lal')"
            << "SELECT AccountName || '/' || TransactionAccountName FROM Voucher WHERE VoucherID = 7";
        QTest::newRow("salesman of a case")
            << "INSERT INTO Voucher (VoucherID, TransactionType, AccountID, AccountName, ON1, OT1) "
               "VALUES (7, 'New Case', 1, 'Cash', :id, 'Ram Lal')"
            << "SELECT AccountName || '/' || OT1 FROM Voucher WHERE VoucherID = 7";
        // What ON1 means depends on the voucher type. In a 'New Case' it is the salesman's key and
        // OT1 his name; in a 'Payment' the same number is just a number. A rename that matched ON1
        // without looking at the type would overwrite text that has nothing to do with the
        // account.
        QTest::newRow("a number column of a payment is no account")
            << "INSERT INTO Voucher (VoucherID, TransactionType, AccountID, AccountName, ON1, OT1) "
               "VALUES (7, 'Payment', 1, 'Cash', :id, 'Ram Lal')"
            << "SELECT AccountName || '/' || OT1 FROM Voucher WHERE VoucherID = 7";
        QTest::newRow("receipt line and its salesman")
            << "INSERT INTO Receipt (VoucherID, AccountID, AccountName, ON1, OT1) VALUES (7, :id, 'Ram Lal', :id, 'Ram Lal')"
            << "SELECT AccountName || '/' || OT1 FROM Receipt WHERE VoucherID = 7";
        for (const char* table : {"Installments", "PDC", "PaperHirer", "PaperG1", "PaperG2", "Attachments"})
            QTest::addRow("a row of a case in %s", table)
                << QStringLiteral("INSERT INTO %1 (VoucherID, AccountID, AccountName) VALUES (7, :id, 'Ram Lal')").arg(table)
                << QStringLiteral("SELECT AccountName FROM %1 WHERE VoucherID = 7").arg(table);
        // TRANSACTION is an SQL keyword, so the table name needs its brackets in each statement.
        QTest::newRow("bill line") << "INSERT INTO [Transaction] (VoucherID, AccountID, AccountName) VALUES (7, :id, 'Ram Lal')"
                                   << "SELECT AccountName FROM [Transaction] WHERE VoucherID = 7";
        QTest::newRow("VAT record")
            << "INSERT INTO Vat (VoucherID, AccountID, AccountName, PartyID, PartyName, TransactionAccountID, "
               "TransactionAccountName) VALUES (7, 1, 'Cash', :id, 'Ram Lal', :id, 'Ram Lal')"
            << "SELECT AccountName || '/' || PartyName || '/' || TransactionAccountName FROM Vat WHERE VoucherID = 7";
        QTest::newRow("bill sundry")
            << "INSERT INTO BillSundry (BillSundryID, BillSundryName, AccountID, AccountName) VALUES (50, 'Cartage', :id, 'Ram Lal')"
            << "SELECT AccountName FROM BillSundry WHERE BillSundryID = 50";
    }
    void renameReachesEveryEntry()
    {
        QFETCH(QString, write);
        QFETCH(QString, read);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        const qint64 id = addAccount(f, QStringLiteral("Ram Lal"));
        // The key is put in as text because some statements use :id more than once, as the receipt
        // and VAT rows do, and exec binds its values by position.
        exec(QString(write).replace(QStringLiteral(":id"), QString::number(id)));
        // Must follow the planted row, which it completes, and come before the rename, so that the
        // names it fills in are still the old ones.
        completeRows();
        loneReceiptRow(company, write);
        const QString before = value(read).toString();
        // Without the old name in the row, the replacement below would change nothing and the test
        // would pass without proving a rename.
        QVERIFY(before.contains(QStringLiteral("Ram Lal")));
        f.listActivated(QString::number(id));
        f.setBox(QStringLiteral("AccountName"), QStringLiteral("Ram Lal Sharma"));
        f.updateClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("Account updated"));
        // A copy, because replace changes the string in place. For the salesman of a case,
        // 'Cash/Ram Lal' becomes 'Cash/Ram Lal Sharma'; the first half must stay as it was.
        QString expected = before;
        // Only the columns that name this account change: a number column of
        // a voucher that names no account keeps its text.
        if (QByteArray(QTest::currentDataTag()).contains("no account"))
            QCOMPARE(value(read).toString(), before);
        else
            QCOMPARE(value(read).toString(), expected.replace(QStringLiteral("Ram Lal"), QStringLiteral("Ram Lal Sharma")));
        // The account's lines are found by the new name.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Tran WHERE AccountName = 'Ram Lal'")).toLongLong(), 0);
    }

    void renameIsOneTransaction()
    {
        // A write that fails half-way leaves the account and its lines under
        // the old name together.
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        const qint64 id = addAccount(f, QStringLiteral("Ram Lal"));
        exec(QStringLiteral("INSERT INTO Tran (VoucherID, AccountID, AccountName, DC, Amount) VALUES (7, ?, 'Ram Lal', 'D', 5)"),
            {id});
        completeRows();
        // Makes an update of a Vat row fail in the middle of the rename. Inserts are not affected,
        // so the row below can still be written.
        exec(QStringLiteral("CREATE TRIGGER noVat BEFORE UPDATE ON Vat BEGIN SELECT RAISE(ABORT, 'locked'); END"));
        // The trigger fires per updated row. Without a Vat row that names this account the update
        // would match nothing, no error would occur and the rename would succeed.
        exec(QStringLiteral("INSERT INTO Vat (VoucherID, PartyID, PartyName) VALUES (7, ?, 'Ram Lal')"), {id});
        f.listActivated(QString::number(id));
        f.setBox(QStringLiteral("AccountName"), QStringLiteral("Ram Lal Sharma"));
        f.updateClicked();
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
        // The account and its ledger line are both read, since either one alone under the new name
        // would mean that part of the work outlived the failure.
        QCOMPARE(value(QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {id}).toString(),
            QStringLiteral("Ram Lal"));
        QCOMPARE(value(QStringLiteral("SELECT AccountName FROM Tran WHERE VoucherID = 7")).toString(),
            QStringLiteral("Ram Lal"));
        // The form stays on the account, so the user can try again.
        QCOMPARE(f.state(), FrameState::Editing);
    }

    void updatedPreDefinedAccountStaysProtected()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        f.listActivated(QStringLiteral("42"));
        QCOMPARE(f.box(QStringLiteral("Tag")), QStringLiteral("N"));
        f.setBox(QStringLiteral("City"), QStringLiteral("Agra"));
        f.updateClicked();
        // Tag and City are joined so that one comparison proves two things: the change was saved,
        // and the N that protects the account was written back with it. In SQL a NULL in either
        // column would make the whole text NULL.
        QCOMPARE(value(QStringLiteral("SELECT Tag || City FROM Account WHERE AccountID = 42")).toString(),
            QStringLiteral("NAgra"));
        f.listActivated(QStringLiteral("42"));
        // Removes the message of the update, so the count of one below means that the refusal was
        // the only box and no confirmation was asked first.
        boxes.clear();
        f.deleteClicked();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("This is a pre-defined master and you can not delete it"));
        QCOMPARE(boxes.shown().last().title, QStringLiteral("Can Not Delete"));
        QCOMPARE(boxes.shown().last().icon, msg::Icon::Critical);
        QCOMPARE(f.state(), FrameState::Editing);
    }

    // The unused account and the payment's number column are the two rows that end in a deletion.
    // The others differ in the message: use in vouchers, bills and the rows they own gives one
    // text, and use in bill sundries, purchase types or sale types gives another.
    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("message"); // empty: deleted
        const QString used = QStringLiteral("This master has been used in transaction and can not be deleted");
        const QString usedInMaster = QStringLiteral("This master has been used in other masters and can not be deleted");
        QTest::newRow("not used") << "" << "";
        QTest::newRow("a posting") << "INSERT INTO Tran (VoucherID, AccountID, DC, Amount) VALUES (1, :id, 'D', 5)"
                                   << used;
        QTest::newRow("party of a case")
            << "INSERT INTO Voucher (VoucherID, TransactionType, AccountID) VALUES (1, 'New Case', :id)" << used;
        QTest::newRow("payment mode of a case")
            << "INSERT INTO Voucher (VoucherID, TransactionType, AccountID, AccountID1) VALUES (1, 'New Case', 1, :id)"
            << used;
        QTest::newRow("salesman of a case")
            << "INSERT INTO Voucher (VoucherID, TransactionType, AccountID, ON1) VALUES (1, 'New Case', 1, :id)"
            << used;
        // ON1 counts as an account in an 'Installment Receipt' as it does in a 'New Case', but not
        // in a 'Payment', so the use check has to know the voucher types just as the rename does.
        QTest::newRow("salesman of a receipt")
            << "INSERT INTO Voucher (VoucherID, TransactionType, AccountID, ON1) VALUES (1, 'Installment Receipt', 1, :id)"
            << used;
        QTest::newRow("second account of a refund")
            << "INSERT INTO Voucher (VoucherID, TransactionType, AccountID, TransactionAccountID) VALUES (1, 'Refund', 1, :id)"
            << used;
        QTest::newRow("a number column of a payment")
            << "INSERT INTO Voucher (VoucherID, TransactionType, AccountID, ON1) VALUES (1, 'Payment', 1, :id)"
            << "";
        QTest::newRow("salesman line of a receipt")
            << "INSERT INTO Receipt (VoucherID, AccountID, ON1) VALUES (1, 1, :id)" << used;
        QTest::newRow("party of a purchase bill line")
            << "INSERT INTO [Transaction] (VoucherID, AccountID) VALUES (1, :id)" << used;
        for (const char* table : {"Installments", "PDC", "PaperHirer", "PaperG1", "PaperG2", "Attachments"})
            QTest::addRow("a row of a case in %s", table)
                << QStringLiteral("INSERT INTO %1 (VoucherID, AccountID) VALUES (1, :id)").arg(table) << used;
        QTest::newRow("party of a VAT record") << "INSERT INTO Vat (VoucherID, PartyID) VALUES (1, :id)" << used;
        QTest::newRow("account of a bill sundry")
            << "INSERT INTO BillSundry (BillSundryID, BillSundryName, AccountID) VALUES (50, 'Cartage', :id)"
            << usedInMaster;
        QTest::newRow("account of a purchase type")
            << "INSERT INTO PurchaseType (PurchaseTypeID, PurchaseTypeName, AccountID) VALUES (50, 'Local', :id)"
            << usedInMaster;
        QTest::newRow("account of a sale type")
            << "INSERT INTO SaleType (SaleTypeID, SaleTypeName, AccountID) VALUES (50, 'Local', :id)" << usedInMaster;
    }
    void deleteRefusals()
    {
        QFETCH(QString, use);
        QFETCH(QString, message);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        const qint64 id = addAccount(f, QStringLiteral("Ram Lal"));
        if (!use.isEmpty())
            exec(QString(use).replace(QStringLiteral(":id"), QString::number(id)));
        // Runs before the account is loaded and also for the unused one. The lines it adds post to
        // the suspense account, so they do not make the tested account used.
        completeRows();
        loneReceiptRow(company, use);
        f.listActivated(QString::number(id));
        boxes.clear();
        f.deleteClicked();
        const bool stored = value(QStringLiteral("SELECT count(*) FROM Account WHERE AccountID = ?"), {id}).toInt();
        // A refused deletion shows exactly one box, so the user is not asked to confirm something
        // that cannot be done. When the account is deleted only the last text is checked, because
        // a question comes before it.
        if (!message.isEmpty()) {
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.lastText(), message);
            QCOMPARE(boxes.shown().last().title, QStringLiteral("Can Not Delete"));
            QVERIFY(stored);
            QCOMPARE(f.state(), FrameState::Editing);
        } else {
            QCOMPARE(boxes.lastText(), QStringLiteral("Account deleted."));
            QVERIFY(!stored);
            QCOMPARE(f.state(), FrameState::Idle);
            QVERIFY(!f.listKeys().contains(id));
        }
    }

    // Account 1 is both pre-defined and posted to, so two refusals apply. The user must see the
    // one that removing the postings would not change.
    void preDefinedIsTestedBeforePostings()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        exec(QStringLiteral("INSERT INTO Tran (VoucherID, AccountID, DC, Amount) VALUES (1, 1, 'D', 5)"));
        completeRows();
        AccountMaster f;
        f.open();
        f.listActivated(QStringLiteral("1"));
        f.deleteClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("This is a pre-defined master and you can not delete it"));
    }

    void deleteConfirmation()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        const qint64 id = addAccount(f, QStringLiteral("Ram Lal"));
        f.listActivated(QString::number(id));
        // This name is typed but not saved. The question below still shows Ram Lal, so it
        // describes the stored row that would be deleted and not the text in the boxes.
        f.setBox(QStringLiteral("AccountName"), QStringLiteral("Edited"));
        boxes.clear();
        // The answer is set before the click, because the question is asked and answered inside
        // deleteClicked.
        boxes.answer(msg::Answer::No);
        f.deleteClicked();
        // The parts are separated by a carriage return alone, and an empty address keeps its label
        // and its line.
        QCOMPARE(boxes.lastText(), QStringLiteral("Account Name: Ram Lal\rAddress: \rAccount Group: Sundry Debtors\r"
                                                  "Are you sure you want to Delete this Contact?"));
        QCOMPARE(boxes.shown().last().buttons, msg::Buttons::YesNo);
        QVERIFY(value(QStringLiteral("SELECT count(*) FROM Account WHERE AccountID = ?"), {id}).toInt());
        QCOMPARE(f.state(), FrameState::Editing);
    }

    // After open no account is loaded, so both buttons must stop with a message of their own. The
    // count of two also shows that no question was asked before the second.
    void noAccountLoaded()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        f.updateClicked();
        f.deleteClicked();
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown().at(0).text, QStringLiteral("No Account to update !"));
        QCOMPARE(boxes.shown().at(0).title, msg::appTitle());
        QCOMPARE(boxes.shown().at(1).text, QStringLiteral("No Account to delete."));
    }

    void searchByColumn()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        // The names and phones are chosen to sort differently: Amar comes first by name, but Zed
        // has the lower phone number.
        exec(QStringLiteral("INSERT INTO Account (AccountID, AccountName, Phone, AccountsGroupName) VALUES "
                            "(100, 'Zed', '9811', 'G'), (101, 'Amar', '9822', 'G'), (102, 'Bina', '8800', 'G')"));
        exec(QStringLiteral("UPDATE Account SET AccountsGroupID = 16 WHERE AccountID IN (100, 101, 102)"));
        AccountMaster f;
        f.open();
        // All accounts by name.
        QCOMPARE(f.listKeys().first(), qint64(101));
        // A column name becomes part of the SQL and cannot be bound, so a text that is not a known
        // column is refused and the earlier choice stays in force.
        QVERIFY(!f.setSearchColumn(QStringLiteral("Phone; DROP TABLE Account")));
        QCOMPARE(f.searchColumn(), QStringLiteral("AccountName"));
        QVERIFY(f.setSearchColumn(QStringLiteral("Phone")));
        // A new column waits for the next change of the text.
        QCOMPARE(f.listKeys().size(), int(value(QStringLiteral("SELECT count(*) FROM Account")).toLongLong()));
        f.setSearchText(QStringLiteral("98"));
        // The text matches the start of the phone: 9811 and 9822 are found and 8800 is not. Zed's
        // 100 comes before Amar's 101, so this list is not in order of name.
        QCOMPARE(f.listKeys(), (QList<qint64>{100, 101}));
        f.setSearchColumn(QStringLiteral("AccountName"));
        // The list still holds the phone matches. It would be empty of them had the switch
        // searched the names for 98 at once.
        QCOMPARE(f.listKeys(), (QList<qint64>{100, 101}));
        f.setSearchText(QStringLiteral("bi"));
        QCOMPARE(f.listKeys(), (QList<qint64>{102}));
    }

    void updateListsEveryAccount()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        const int all = f.listKeys().size();
        // Narrows the list first; otherwise the full list after the update would prove nothing.
        f.setSearchText(QStringLiteral("c"));
        QVERIFY(f.listKeys().size() < all);
        f.listActivated(QStringLiteral("1"));
        f.updateClicked();
        QCOMPARE(f.searchText(), QString());
        QCOMPARE(f.listKeys().size(), all);
    }

    // Mode 0 ignores the id it is given, so an old one does no harm. Mode 1 loads an account when
    // the id has a row, and with 0 or a missing row the form opens idle without a message.
    void opening_data()
    {
        QTest::addColumn<int>("entryMode");
        QTest::addColumn<qint64>("accountId");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("panel");
        QTest::newRow("menu") << 0 << qint64(0) << false << int(AccountPanel::None);
        QTest::newRow("menu with a stale id") << 0 << qint64(61) << false << int(AccountPanel::None);
        QTest::newRow("edit without an id") << 1 << qint64(0) << false << int(AccountPanel::None);
        QTest::newRow("edit an account of group 6") << 1 << qint64(61) << true << int(AccountPanel::Payee);
        QTest::newRow("edit an account of group 18") << 1 << qint64(14) << true << int(AccountPanel::None);
        QTest::newRow("edit a missing account") << 1 << qint64(999) << false << int(AccountPanel::None);
    }
    void opening()
    {
        QFETCH(int, entryMode);
        QFETCH(qint64, accountId);
        QFETCH(bool, editing);
        QFETCH(int, panel);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.openWith(entryMode, accountId);
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(f.state(), editing ? FrameState::Editing : FrameState::Idle);
        QCOMPARE(int(f.panel()), panel);
        QCOMPARE(f.box(QStringLiteral("AccountID")), editing ? QString::number(accountId) : QString());
        QVERIFY(!f.listKeys().isEmpty());
        // The check that matters is for the idle form, whose side must be D. An opened account
        // keeps the side it was stored with, which differs from one account to another.
        QCOMPARE(f.box(QStringLiteral("DC")), editing ? f.box(QStringLiteral("DC")) : QStringLiteral("D"));
        if (editing) {
            QCOMPARE(f.takeFocusRequest(), QStringLiteral("AccountName"));
            // A page switch hides the panel again.
            f.listActivated(QString::number(accountId));
            QCOMPARE(f.panel(), AccountPanel::None);
        }
    }

    void currentUser()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        exec(QStringLiteral("INSERT INTO Users (UserID, UserName, UserFullName, UserPosition) "
                            "VALUES (3, 'ram', 'Ram Lal', 'Cashier')"));
        AccountMaster f;
        // Set before openWith, which is where the form reads the user's name and position.
        shared::CurrentUserID = 3;
        f.openWith(1, 61);
        QCOMPARE(f.userFullName(), QStringLiteral("Ram Lal"));
        QCOMPARE(f.userPosition(), QStringLiteral("Cashier"));
        // A user without a row leaves the labels empty; the account still loads.
        shared::CurrentUserID = 7;
        AccountMaster g;
        g.openWith(1, 61);
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(g.userFullName(), QString());
        QCOMPARE(g.state(), FrameState::Editing);
    }

    // The panel follows from the group itself or from the group directly above it, and no further.
    // Group 101 lies under 17 and gets the payee panel. Group 105 lies under 104, which lies under
    // 16; its parent 104 is in no set, so it gets none. A missing group counts as none.
    void panelRule_data()
    {
        QTest::addColumn<qint64>("groupId");
        QTest::addColumn<int>("panel");
        QTest::newRow("payee group 16") << qint64(16) << int(AccountPanel::Payee);
        QTest::newRow("payee group 14") << qint64(14) << int(AccountPanel::Payee);
        QTest::newRow("TDS group 24") << qint64(24) << int(AccountPanel::TDSCategory);
        QTest::newRow("TDS group 25") << qint64(25) << int(AccountPanel::TDSCategory);
        QTest::newRow("fixed assets") << qint64(4) << int(AccountPanel::Depreciation);
        QTest::newRow("parent 17") << qint64(101) << int(AccountPanel::Payee);
        QTest::newRow("parent 24") << qint64(102) << int(AccountPanel::TDSCategory);
        QTest::newRow("parent 4") << qint64(103) << int(AccountPanel::Depreciation);
        QTest::newRow("two levels below 16") << qint64(105) << int(AccountPanel::None);
        QTest::newRow("parent in no set") << qint64(10) << int(AccountPanel::None);
        QTest::newRow("group 0") << qint64(0) << int(AccountPanel::None);
        QTest::newRow("missing group") << qint64(555) << int(AccountPanel::None);
    }
    void panelRule()
    {
        QFETCH(qint64, groupId);
        QFETCH(int, panel);
        testing::TempCompany company;
        // Group 104 is here only as the level between 105 and 16, so that a search climbing more
        // than one step would give a wrong answer for 105.
        exec(QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, UnderGroupID, "
                            "UnderGroup, DC, Tag) VALUES (101, 'Local Creditors', 'N', 17, '', 'C', 'Y'), "
                            "(102, 'Freight', 'N', 24, '', 'D', 'Y'), (103, 'Vehicles', 'N', 4, '', 'D', 'Y'), "
                            "(104, 'City Debtors', 'N', 16, '', 'D', 'N'), (105, 'Ward 1', 'N', 104, '', 'D', 'Y')"));
        QCOMPARE(int(masters::panelForGroup(groupId)), panel);
    }

    void accountInAMissingGroupOpensWithoutPanel()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        exec(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, AccountsGroupName, DC) "
                            "VALUES (300, 'Orphan', 555, 'Gone', 'D')"));
        // The missing group breaks a rule of the books on purpose, and it is declared for this one
        // account, so other breaches are not covered by it.
        testing::breaksOnPurpose(company, {testing::accountRow(booksaudit::Rule::GroupTree, 300)},
            QStringLiteral("an account whose group is gone, as a damaged file may hold"));
        AccountMaster f;
        f.openWith(1, 300);
        QVERIFY(boxes.shown().isEmpty());
        // The account must still open for editing, since choosing an existing group on this form
        // is how a user can repair it.
        QCOMPARE(f.state(), FrameState::Editing);
        QCOMPARE(f.panel(), AccountPanel::None);
        QCOMPARE(f.box(QStringLiteral("AccountName")), QStringLiteral("Orphan"));
    }

    // The kinds 1, 2 and 3 are groups, TDS categories and payees. A plain text matches the start
    // of a name in any case, so 'sun' finds both Sundry groups; a star in front lets the match
    // begin later, so '*Assets' finds names that end that way. An empty text lists everything.
    void lookups_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("group prefix") << 1 << "sun" << QStringList{"Sundry Creditors", "Sundry Debtors"};
        QTest::newRow("no group") << 1 << "xyz" << QStringList{};
        QTest::newRow("group wildcard") << 1 << "*Assets" << QStringList{"Current Assets", "Fixed Assets"};
        QTest::newRow("every TDS category") << 2 << "" << QStringList{"Contractors", "Rent"};
        QTest::newRow("payee prefix") << 3 << "Co" << QStringList{"Company"};
    }
    void lookups()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        testing::TempCompany company;
        // Rent is stored first but expected second, which shows that the result is sorted by name
        // and not by key.
        exec(QStringLiteral("INSERT INTO TDSCategory (TDSCategoryID, TDSCategoryName) VALUES (1, 'Rent'), (2, 'Contractors')"));
        exec(QStringLiteral("INSERT INTO Payee (PayeeID, PayeeName) VALUES (1, 'Individual'), (2, 'Company')"));
        QStringList got;
        for (const auto& r : masters::runLookup(LookupKind(kind), text))
            got << r.name;
        QCOMPARE(got, names);
    }

    void choiceWritesIdAndSide()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        AccountMaster f;
        f.open();
        f.addClicked();
        QCOMPARE(f.box(QStringLiteral("DC")), QStringLiteral("D"));
        const auto groups = masters::runLookup(LookupKind::Group, QStringLiteral("Sundry Cr"));
        QCOMPARE(groups.size(), 1);
        f.chooseLookupRow(LookupKind::Group, groups.first());
        QCOMPARE(f.box(QStringLiteral("AccountsGroupID")), QStringLiteral("17"));
        QCOMPARE(f.box(QStringLiteral("AccountsGroupName")), QStringLiteral("Sundry Creditors"));
        QCOMPARE(f.box(QStringLiteral("DC")), QStringLiteral("C"));
        // These two rows are made by hand and are not in the Payee or TDSCategory tables, which
        // shows that the form takes the key and name from the row it is given. Their third field
        // is empty and must not overwrite the side that the group set.
        f.chooseLookupRow(LookupKind::Payee, {7, QStringLiteral("Company"), QString()});
        f.chooseLookupRow(LookupKind::TDSCategory, {9, QStringLiteral("Rent"), QString()});
        QCOMPARE(f.box(QStringLiteral("PayeeID")), QStringLiteral("7"));
        QCOMPARE(f.box(QStringLiteral("PayeeName")), QStringLiteral("Company"));
        QCOMPARE(f.box(QStringLiteral("TDSCategoryID")), QStringLiteral("9"));
        QCOMPARE(f.box(QStringLiteral("TDSCategoryName")), QStringLiteral("Rent"));
        QCOMPARE(f.box(QStringLiteral("DC")), QStringLiteral("C"));
        f.setBox(QStringLiteral("AccountName"), QStringLiteral("Landlord"));
        f.addClicked();
        // Reads the three results of the choices in one text: payee 7, TDS category 9 and the side
        // C of the group, all carried from the boxes into the stored row.
        QCOMPARE(value(QStringLiteral("SELECT PayeeID || ',' || TDSCategoryID || ',' || DC FROM Account "
                                      "WHERE AccountName = 'Landlord'"))
                     .toString(),
            QStringLiteral("7,9,C"));
    }
};

// Supplies main and runs the slots. The class with Q_OBJECT sits in a source file and not in a
// header, so its generated moc code has to be included here, after the class.
QTEST_MAIN(tst_AccountMaster)
#include "tst_accountmaster.moc"
