/*
 * Checks the databases made by the schema module: which tables they have, the order of their
 * columns, the defaults and the rows they start with. initTestCase creates four of them once, and
 * the tests reach these by connection name. Tests that write to the shared company do so in a
 * transaction they never commit, so that later ones find the rows as created; tests that need a
 * blank database, or change one for good, open their own under a separate TempEnvironment and
 * close it at the end. The last tests run the template tool as a separate process and judge its
 * file and exit code.
 */
#include "common/TestSupport.h"
#include "data/GroupTotals.h"
#include "data/Schema.h"
#include "platform/Database.h"

#include <QProcess>
#include <QSqlRecord>
#include <QtTest>

namespace {

// These are connection names, not file names: the db functions find the open database by them.
// They must differ from each other and from the short names the tests use for databases of their
// own, such as "fresh" or "blank".
const QString kCompany = QStringLiteral("tst_company");
const QString kCompanies = QStringLiteral("tst_companies");
const QString kCake = QStringLiteral("tst_cake");
const QString kWork = QStringLiteral("tst_printouts");

// The hirer's personal columns the sign-in upgrade appends to Voucher.
const QStringList kPersonalColumns = {
    QStringLiteral("Age"), QStringLiteral("Occupation"), QStringLiteral("FatherName"),
    QStringLiteral("ResiAddress"), QStringLiteral("ResiPhone"), QStringLiteral("ResiMobile"),
    QStringLiteral("BusiAddress"), QStringLiteral("BusiPhone"), QStringLiteral("BusiMobile"),
    QStringLiteral("TeleOffice"), QStringLiteral("PO"), QStringLiteral("PoliceStn"),
    QStringLiteral("RailwayStn"), QStringLiteral("MaritalStatus"), QStringLiteral("Dependents"),
    QStringLiteral("Language"), QStringLiteral("BusinessExp"), QStringLiteral("FullName")};

QStringList columns(const QString& connection, const QString& table)
{
    QStringList out;
    QSqlQuery q = db::exec(connection, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Indexes and views are left out by the type, but a table SQLite adds for its own use would be
// listed and would count in the totals everyKindCreatesCleanly checks.
QStringList tables(const QString& connection)
{
    QStringList out;
    QSqlQuery q = db::exec(connection,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Reads the first cell as a whole number, whatever the query selects;
// userNamesAreUniqueWithoutCase uses it to fetch an id. A Null reads as 0, the same as a count of
// none.
int count(const QString& connection, const QString& sql, const QVariantList& values = {})
{
    return db::scalar(connection, sql, values).toInt();
}

// Builds the column order the print tables must have. The T and N columns come in two runs each,
// the later ones after the C columns, so the order can't be had by sorting. The sum is 2 + 35 + 12
// + 40 + 28 + 15 + 40 = 172.
QStringList printingLayout()
{
    QStringList c{QStringLiteral("FromDate"), QStringLiteral("ToDate")};
    for (int i = 1; i <= 35; ++i)
        c << QStringLiteral("T%1").arg(i);
    for (int i = 1; i <= 12; ++i)
        c << QStringLiteral("N%1").arg(i);
    for (int i = 1; i <= 40; ++i)
        c << QStringLiteral("C%1").arg(i);
    // N goes on from 13 and, in the loop after it, T from 36. Joining either to its first run
    // would keep the same names but shift the place of every column from the join onwards.
    for (int i = 13; i <= 40; ++i)
        c << QStringLiteral("N%1").arg(i);
    for (int i = 36; i <= 50; ++i)
        c << QStringLiteral("T%1").arg(i);
    for (int i = 1; i <= 40; ++i)
        c << QStringLiteral("M%1").arg(i);
    return c;
}

// Whether group g lies in the tree of group root as the figures follow it:
// the group itself and every group below it, at any depth.
bool inTreeOf(const QString& c, int g, int root)
{
    // The values of the tree part come first because its placeholders stand first in the
    // statement; g fills the last one. Comparing with 1 also fails a group that the tree lists
    // twice.
    return count(c, GroupTreeWith({root}) + QStringLiteral("SELECT count(*) FROM tree WHERE id = ?"),
               GroupTreeValues({root}) << g)
        == 1;
}

} // namespace

// Qt Test runs initTestCase before the first test and cleanupTestCase after the last. The four
// shared databases live between the two, so a test must leave them as it found them.
class tst_Schema : public QObject {
    Q_OBJECT

    testing::TempEnvironment* m_env = nullptr;

private slots:
    // The company is made as a template, with its fixed groups, accounts and settings, which most
    // tests below read. The other three are made by kind alone.
    void initTestCase()
    {
        // The environment owns the folder the files lie in, so it must exist before the first open
        // and last until the final close.
        m_env = new testing::TempEnvironment;
        db::open(kCompany, m_env->path(QStringLiteral("Quillary12.db")), true);
        schema::createTemplateCompany(kCompany);
        db::open(kCompanies, m_env->path(QStringLiteral("Companies12.db")), true);
        schema::create(kCompanies, schema::Kind::Companies);
        db::open(kCake, m_env->path(QStringLiteral("dbCake.db")), true);
        schema::create(kCake, schema::Kind::Cake);
        db::open(kWork, m_env->path(QStringLiteral("Printouts.db")), true);
        schema::create(kWork, schema::Kind::Printouts);
    }

    // The connections are closed before the environment goes, so that no database is still open
    // when its folder is given up.
    void cleanupTestCase()
    {
        db::close(kCompany);
        db::close(kCompanies);
        db::close(kCake);
        db::close(kWork);
        delete m_env;
    }

    // The kind travels as an int and is cast back in the test. withRows picks
    // createTemplateCompany over create; the kind of such a row then serves only to choose the
    // expected number of tables.
    void everyKindCreatesCleanly_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("company") << int(schema::Kind::Company) << false
                                 << QStringList{QStringLiteral("Voucher"), QStringLiteral("Tran"),
                                        QStringLiteral("Transaction"), QStringLiteral("Printing2"),
                                        QStringLiteral("Users"), QStringLiteral("ClosingStock"),
                                        QStringLiteral("CaseHireChargesBasis"), QStringLiteral("CarriedOpening"),
                                        QStringLiteral("CarriedGroup"), QStringLiteral("CarriedAccountKey"),
                                        QStringLiteral("CarriedResult"), QStringLiteral("NumberKept"),
                                        QStringLiteral("OldCaseHireCharges")};
        // A template is a company with rows added, so it carries the same kind and must reach the
        // same table count as the bare company above.
        QTest::newRow("template company") << int(schema::Kind::Company) << true
                                          << QStringList{QStringLiteral("Account")};
        QTest::newRow("company list") << int(schema::Kind::Companies) << false
                                      << QStringList{QStringLiteral("Company"), QStringLiteral("Path"),
                                             QStringLiteral("Printing"), QStringLiteral("Voucher"),
                                             QStringLiteral("SignInTries"), QStringLiteral("KeyMark")};
        QTest::newRow("scratch") << int(schema::Kind::Cake) << false << QStringList{QStringLiteral("Voucher")};
        QTest::newRow("package") << int(schema::Kind::Package) << false << QStringList{QStringLiteral("Develop")};
        QTest::newRow("work database") << int(schema::Kind::Work) << false
                                       << QStringList{QStringLiteral("PrintingDayBook"),
                                              QStringLiteral("PrintingLedgers"), QStringLiteral("PrintingDailyCashBook"),
                                              QStringLiteral("PrintingVoucherRegister"),
                                              QStringLiteral("PrintingInventoryDayBook"),
                                              QStringLiteral("PrintingSimpleInterest"), QStringLiteral("PrintingCashBook"),
                                              QStringLiteral("PrintingAccountStatement")};
        QTest::newRow("printouts' work database") << int(schema::Kind::Printouts) << false
                                                  << QStringList{QStringLiteral("Printing"), QStringLiteral("Printing2")};
    }
    // Each data row gets a new file under the same connection name, which works because the
    // connection is closed at the end of every run.
    void everyKindCreatesCleanly()
    {
        QFETCH(int, kind);
        QFETCH(bool, withRows);
        QFETCH(QStringList, expected);
        testing::TempEnvironment env;
        const QString c = QStringLiteral("fresh");
        db::open(c, env.path(QStringLiteral("fresh.db")), true);
        if (withRows)
            schema::createTemplateCompany(c);
        else
            schema::create(c, schema::Kind(kind));
        const QStringList made = tables(c);
        // The expected list is a sample for most kinds; a table missing from it is caught by the
        // totals below. The message names the table that wasn't found.
        for (const QString& t : expected)
            QVERIFY2(made.contains(t), qPrintable(t));
        // The totals are exact, so a table added to or taken from a schema needs its number
        // changed here too. The company's 50 also covers the template.
        if (kind == int(schema::Kind::Company))
            QCOMPARE(made.size(), 50);
        if (kind == int(schema::Kind::Work))
            QCOMPARE(made.size(), 8);
        if (kind == int(schema::Kind::Printouts))
            QCOMPARE(made.size(), 2);
        if (kind == int(schema::Kind::Companies))
            QCOMPARE(made.size(), 6);
        if (kind == int(schema::Kind::Cake) || kind == int(schema::Kind::Package))
            QCOMPARE(made.size(), 1);
        db::close(c);
    }

    // Compares whole lists, so a column in another place fails just as a missing one does. The
    // scratch copy must come to 184 + 18 + 1 = 203 columns: the company's, the personal ones and
    // Filename.
    void voucherTablesHaveOneLayout()
    {
        const QStringList company = columns(kCompany, QStringLiteral("Voucher"));
        QCOMPARE(company.first(), QStringLiteral("VoucherID"));
        QCOMPARE(company.size(), 184);
        QCOMPARE(columns(kCompanies, QStringLiteral("Voucher")), company);
        // Case is ignored as SQLite ignores it in column names: a column "age" already in the
        // table would make a later ADD COLUMN Age fail as a duplicate.
        for (const QString& p : kPersonalColumns)
            QVERIFY2(!company.contains(p, Qt::CaseInsensitive), qPrintable(p));

        // The scratch copy is what the company Voucher becomes after the
        // sign-in upgrade, plus the photo path.
        QCOMPARE(columns(kCake, QStringLiteral("Voucher")),
            company + kPersonalColumns + QStringList{QStringLiteral("Filename")});
    }

    // Carries out the upgrade for real on a new table and compares the outcome with the scratch
    // copy. The company list's database serves for this, since its Voucher has the company's
    // layout, as the test above checks.
    void voucherAfterUpgradeMatchesScratchCopy()
    {
        testing::TempEnvironment env;
        const QString c = QStringLiteral("upgraded");
        db::open(c, env.path(QStringLiteral("u.db")), true);
        schema::create(c, schema::Kind::Companies);
        // ADD COLUMN puts each new column at the end, so the order of kPersonalColumns becomes the
        // order in the table and must agree with the scratch copy's.
        for (const QString& p : kPersonalColumns)
            db::exec(c, QStringLiteral("ALTER TABLE Voucher ADD COLUMN %1 TEXT").arg(p));
        // The scratch copy has Filename as its last column, which the upgrade doesn't add, so it
        // is taken off before the comparison.
        QStringList cake = columns(kCake, QStringLiteral("Voucher"));
        cake.removeLast();
        QCOMPARE(columns(c, QStringLiteral("Voucher")), cake);
        db::close(c);
    }

    void voucherDefaults()
    {
        // Not committed on purpose: voucher 1 and its instalment row are for this test alone, and
        // the shared company should hold no vouchers afterwards.
        db::Transaction t(kCompany);
        db::exec(kCompany, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType) VALUES (?, ?)"),
            {1, QStringLiteral("Installment Receipt")});
        // A voucher saved without an InstallmentID must keep a Null there, while the ON columns of
        // Installments below start at 0 and refuse a Null. The two tables treat a value left out
        // in opposite ways.
        QVERIFY(db::scalar(kCompany, QStringLiteral("SELECT InstallmentID FROM Voucher WHERE VoucherID = 1")).isNull());
        db::exec(kCompany, QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID) VALUES (?, ?)"), {1, 1});
        QCOMPARE(count(kCompany,
                     QStringLiteral("SELECT count(*) FROM Installments WHERE ON1 = 0 AND ON2 = 0 AND ON3 = 0")),
            1);
        // The flag is tested after the try block, so the catch has nothing to do but note the
        // refusal. A broken constraint undoes its own statement only, and the transaction goes on
        // to be used below.
        bool refused = false;
        try {
            db::exec(kCompany, QStringLiteral("UPDATE Installments SET ON1 = NULL"));
        } catch (const db::SqlError&) {
            refused = true;
        }
        QVERIFY2(refused, "Installments.ON1 accepted an empty value");
        // Whole-number columns keep whole numbers written as doubles; texts stay texts.
        db::exec(kCompany,
            QStringLiteral("UPDATE Voucher SET VchNo = ?, InstallmentNo = ?, TotalQty = ?, PurchaseBillDate = ?"),
            {12.0, 3.0, QStringLiteral("10.50"), QStringLiteral("05/06/2014")});
        // 12.0 and 3.0 were bound as doubles. A whole-number column stores them as 12 and 3; kept
        // as doubles they would read "12.0/3.0" here.
        QCOMPARE(db::scalar(kCompany, QStringLiteral("SELECT VchNo || '/' || InstallmentNo FROM Voucher")).toString(),
            QStringLiteral("12/3"));
        // A numeric column would turn "10.50" into the number 10.5 and lose the last digit as it
        // was typed. Both columns answering "text" shows that such strings are stored unchanged.
        QCOMPARE(db::scalar(kCompany, QStringLiteral("SELECT typeof(TotalQty) || typeof(PurchaseBillDate) FROM Voucher"))
                     .toString(),
            QStringLiteral("texttext"));
    }

    void transactionTableIsUsable()
    {
        db::Transaction t(kCompany);
        // Transaction is a keyword of SQL, so the table name needs its brackets in every
        // statement; without them this is a syntax error. The SELECT below writes ItemId for
        // ItemID, which works as column names ignore case.
        db::exec(kCompany, QStringLiteral("INSERT INTO [Transaction] (VoucherID, ItemID, Qty) VALUES (?, ?, ?)"),
            {5, 7, 2.5});
        QCOMPARE(db::scalar(kCompany, QStringLiteral("SELECT Qty FROM [Transaction] WHERE ItemId = 7")).toDouble(), 2.5);
    }

    void printingHasFixedLayout_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("table");
        QTest::newRow("company Printing") << kCompany << QStringLiteral("Printing");
        QTest::newRow("company Printing2") << kCompany << QStringLiteral("Printing2");
        QTest::newRow("company list Printing") << kCompanies << QStringLiteral("Printing");
        QTest::newRow("the printouts' work Printing") << kWork << QStringLiteral("Printing");
        QTest::newRow("the printouts' work Printing2") << kWork << QStringLiteral("Printing2");
    }
    // Compares the actual order with the list printingLayout builds. The size is checked first, so
    // a column too many or too few is reported as a number before the long lists are compared.
    void printingHasFixedLayout()
    {
        QFETCH(QString, connection);
        QFETCH(QString, table);
        const QStringList layout = columns(connection, table);
        QCOMPARE(layout.size(), 172);
        QCOMPARE(layout, printingLayout());
        // The fixed places follow from the lengths of the runs: T1 stands after the two dates at
        // 2, T20 at 2 + 19 = 21, C1 at 2 + 35 + 12 = 49, and M1 at 49 + 40 + 28 + 15 = 132. They
        // check printingLayout itself as well as the table.
        QCOMPARE(layout.indexOf(QStringLiteral("T1")), 2);
        QCOMPARE(layout.indexOf(QStringLiteral("T20")), 21);
        QCOMPARE(layout.indexOf(QStringLiteral("C1")), 49);
        QCOMPARE(layout.indexOf(QStringLiteral("M1")), 132);
    }

    // A primary group is expected to have 0 as its parent. The others name the parent they must
    // lie under: 9 for the trading groups, 2 for groups 11, 12 and 15.
    void fixedGroups_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("primary");
        QTest::addColumn<int>("under"); // -1: any parent
        QTest::addColumn<QString>("name"); // empty: any name
        for (int id : {1, 2, 3, 4, 5, 6, 7, 9, 16})
            QTest::addRow("group %d", id) << id << true << 0 << QString();
        QTest::newRow("group 17") << 17 << true << 0 << QStringLiteral("Sundry Creditors");
        for (int id : {22, 23, 24, 26})
            QTest::addRow("trading group %d", id) << id << false << 9 << QString();
        for (int id : {11, 12, 15})
            QTest::addRow("group %d", id) << id << false << 2 << QString();
        // Group 28 must exist and must not be primary; the -1 leaves its parent open, so only
        // groupTreeIsConsistent has a say in that.
        QTest::newRow("group 28") << 28 << false << -1 << QString();
    }
    void fixedGroups()
    {
        QFETCH(int, id);
        QFETCH(bool, primary);
        QFETCH(int, under);
        QFETCH(QString, name);
        QSqlQuery q = db::exec(kCompany,
            QStringLiteral("SELECT PrimaryGroup, UnderGroupID, AccountsGroupName, Tag FROM AccountsGroup "
                           "WHERE AccountsGroupID = ?"),
            {id});
        QVERIFY2(q.next(), "group missing");
        QCOMPARE(q.value(0).toString(), primary ? QStringLiteral("Y") : QStringLiteral("N"));
        // A parent of 0 is a real expectation, that of a primary group, and is checked. Only a
        // negative number skips the comparison.
        if (under >= 0)
            QCOMPARE(q.value(1).toInt(), under);
        if (!name.isEmpty())
            QCOMPARE(q.value(2).toString(), name);
        QCOMPARE(q.value(3).toString(), QStringLiteral("N"));
    }

    // The first query counts the groups with a faulty parent and expects none. Besides matching by
    // id and name, the parent must itself be primary, so the template's tree is two levels deep: a
    // group placed below a group that isn't primary would be counted as a fault.
    void groupTreeIsConsistent()
    {
        // Every group's parent exists and its UnderGroup names it; the primary
        // groups are exactly those the balance sheet places by id.
        QCOMPARE(count(kCompany,
                     QStringLiteral("SELECT count(*) FROM AccountsGroup g WHERE UnderGroupID <> 0 AND NOT EXISTS "
                                    "(SELECT 1 FROM AccountsGroup p WHERE p.AccountsGroupID = g.UnderGroupID "
                                    "AND p.AccountsGroupName = g.UnderGroup AND p.PrimaryGroup = 'Y')")),
            0);
        // The ids are sorted in the inner query and joined to one text, so an extra primary group
        // fails as surely as a missing one.
        QSqlQuery q = db::exec(kCompany,
            QStringLiteral("SELECT group_concat(AccountsGroupID) FROM "
                           "(SELECT AccountsGroupID FROM AccountsGroup WHERE PrimaryGroup = 'Y' ORDER BY 1)"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("1,2,3,4,5,6,7,9,16,17"));
        QCOMPARE(count(kCompany, QStringLiteral("SELECT count(*) FROM AccountsGroup WHERE AccountsGroupID = 98")), 0);
        QCOMPARE(count(kCompany, QStringLiteral("SELECT count(*) FROM AccountsGroup WHERE Tag <> 'N'")), 0);
    }

    // For each account, tree names the root it must lie under at any depth, and exactGroup the
    // very group where that matters. Cash, for example, must be in group 11, and 11 must be found
    // in the tree of 2.
    void fixedAccounts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name"); // empty: any name
        QTest::addColumn<int>("tree"); // group whose tree must hold the account
        QTest::addColumn<int>("exactGroup"); // 0: any group of the tree
        QTest::newRow("cash") << 1 << QString() << 2 << 11;
        QTest::newRow("stock") << 2 << QString() << 2 << 15;
        QTest::newRow("salesman commission") << 14 << QString() << 9 << 0;
        QTest::newRow("penal charges") << 19 << QString() << 9 << 0;
        QTest::newRow("cheque-bounce charges") << 20 << QString() << 9 << 0;
        QTest::newRow("collection charges") << 21 << QString() << 9 << 0;
        QTest::newRow("B.I.A. interest") << 22 << QString() << 9 << 0;
        QTest::newRow("hire charges") << 26 << QStringLiteral("Hire Charges") << 9 << 0;
        QTest::newRow("rebate") << 42 << QString() << 9 << 0;
        QTest::newRow("notional VAT") << 57 << QStringLiteral("Notional VAT") << 6 << 0;
        QTest::newRow("exempted unit") << 58 << QStringLiteral("Purchase From Exempted Unit") << 9 << 22;
        QTest::newRow("file charges") << 59 << QStringLiteral("File Charges") << 9 << 0;
        QTest::newRow("FOS") << 60 << QStringLiteral("FOS") << 9 << 0;
        QTest::newRow("insurance prepaid") << 61 << QStringLiteral("Insurance Prepaid") << 6 << 0;
        QTest::newRow("contingency deposit") << 62 << QStringLiteral("Contingency Deposit") << 6 << 0;
    }
    // The account stores both the id and the name of its group, so the two can drift apart. The
    // test joins the group by id and compares its name with the stored copy.
    void fixedAccounts()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(int, tree);
        QFETCH(int, exactGroup);
        // The LEFT JOIN keeps the account's row even if its group doesn't exist. The fault then
        // shows in the checks on the group and isn't reported as a missing account.
        QSqlQuery q = db::exec(kCompany,
            QStringLiteral("SELECT a.AccountName, a.AccountsGroupID, a.AccountsGroupName, g.AccountsGroupName, "
                           "a.Tag, a.OpBal, a.DC FROM Account a LEFT JOIN AccountsGroup g "
                           "ON g.AccountsGroupID = a.AccountsGroupID WHERE a.AccountID = ?"),
            {id});
        QVERIFY2(q.next(), "account missing");
        if (!name.isEmpty())
            QCOMPARE(q.value(0).toString(), name);
        const int group = q.value(1).toInt();
        if (exactGroup)
            QCOMPARE(group, exactGroup);
        QVERIFY2(inTreeOf(kCompany, group, tree), qPrintable(QStringLiteral("group %1").arg(group)));
        QCOMPARE(q.value(2).toString(), q.value(3).toString());
        QCOMPARE(q.value(4).toString(), QStringLiteral("N"));
        QCOMPARE(q.value(5).toDouble(), 0.0);
        // The side must be D or C although the opening balance is 0; an empty one isn't accepted.
        QVERIFY(q.value(6).toString() == QLatin1String("D") || q.value(6).toString() == QLatin1String("C"));
    }

    void incomeAndExpenseAccountsCountInTheResult()
    {
        // Accounts posted by the case windows must fall in the profit and loss
        // set (trading groups) or the group-9 set, or the net result misses them.
        const QString inResult = QStringLiteral(
            "SELECT count(*) FROM Account WHERE AccountID = ? AND ("
            "AccountsGroupID IN (22,23,24,26) OR AccountsGroupID IN "
            "(SELECT AccountsGroupID FROM AccountsGroup WHERE UnderGroupID IN (22,23,24,26)) OR "
            "AccountsGroupID IN (SELECT AccountsGroupID FROM AccountsGroup WHERE UnderGroupID = 9 "
            "AND AccountsGroupID NOT IN (22,23,24,26)))");
        // These are the accounts fixedAccounts_data puts under group 9; 57, 61 and 62 lie under 6
        // and don't belong here. The query looks just one level below a trading group and one
        // below group 9, so an account deeper down would fail here while still passing the tree
        // check in fixedAccounts.
        for (int id : {14, 19, 20, 21, 22, 26, 42, 58, 59, 60})
            QVERIFY2(count(kCompany, inResult, {id}) == 1, qPrintable(QString::number(id)));
    }

    // The number of columns is exact, so adding a setting to either table means changing its
    // number here.
    void settingsRowsAreComplete_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("columnCount");
        QTest::newRow("Options") << QStringLiteral("Options") << 14;
        QTest::newRow("VoucherNumbering") << QStringLiteral("VoucherNumbering") << 13;
    }
    // The table must hold one row and that row no Null. SELECT * brings in each column, so a new
    // one that creation leaves empty is caught without being listed, and the message gives its
    // name.
    void settingsRowsAreComplete()
    {
        QFETCH(QString, table);
        QFETCH(int, columnCount);
        QCOMPARE(count(kCompany, QStringLiteral("SELECT count(*) FROM %1").arg(table)), 1);
        QSqlQuery q = db::exec(kCompany, QStringLiteral("SELECT * FROM %1").arg(table));
        QVERIFY(q.next());
        const QSqlRecord r = q.record();
        QCOMPARE(r.count(), columnCount);
        for (int i = 0; i < r.count(); ++i)
            QVERIFY2(!q.value(i).isNull(), qPrintable(r.fieldName(i)));
    }

    void optionsRowValues()
    {
        // The values are checked by their place in this list, from 0 for AllowRestrictedEntries to
        // 6 for ItemValuationMethod; a column put in between shifts the checks that follow.
        QSqlQuery q = db::exec(kCompany,
            QStringLiteral("SELECT AllowRestrictedEntries, AskForBillPrinting, MaintainBillingDetails, "
                           "ItemValuationPrice, ClosingStockValuation, BillFooter1, ItemValuationMethod FROM Options"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("N"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Y"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("30 Days"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("N"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("Automatic"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("Automatic"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("Average"));
    }

    // Twelve rows in all and twelve different months from 1 to 12 together mean that each month is
    // there once. Either count alone would let a doubled or a stray month through.
    void twelveClosingStockMonths()
    {
        QCOMPARE(count(kCompany, QStringLiteral("SELECT count(*) FROM ClosingStock")), 12);
        QCOMPARE(count(kCompany,
                     QStringLiteral("SELECT count(DISTINCT Month) FROM ClosingStock WHERE Month BETWEEN 1 AND 12 "
                                    "AND ClosingStockValue = 0")),
            12);
    }

    // Lists the tables that must be empty in a new template company: creation writes its fixed
    // rows elsewhere and leaves these for use.
    void creationWritesTheseRows_data()
    {
        QTest::addColumn<QString>("table");
        for (const char* t : {"Users", "Session", "Company", "FinancialYear", "Login", "Voucher", "Tran",
                 "Installments", "Receipt", "Printing", "Printing2"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    // Makes its own template for each table, so the count of 0 doesn't depend on what other tests
    // have inserted into the shared company.
    void creationWritesTheseRows()
    {
        QFETCH(QString, table);
        testing::TempEnvironment env;
        const QString c = QStringLiteral("blank");
        db::open(c, env.path(QStringLiteral("b.db")), true);
        schema::createTemplateCompany(c);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM [%1]").arg(table)), 0);
        db::close(c);
    }

    // Names just two columns in the INSERT, so the six read back show what the table fills in by
    // itself: a text of no length and not a Null.
    void companyRowStartsWithEmptyTexts()
    {
        testing::TempEnvironment env;
        const QString c = QStringLiteral("blank");
        db::open(c, env.path(QStringLiteral("b.db")), true);
        schema::createTemplateCompany(c);
        db::exec(c, QStringLiteral("INSERT INTO Company (CompanyName, SessionID) VALUES (?, ?)"),
            {QStringLiteral("Sharma Finance"), 1});
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT TANNo, TDSCircle, Add1, Add22, Add30, TypeOfDeductor FROM Company"));
        QVERIFY(q.next());
        for (int i = 0; i < 6; ++i) {
            // Needed beside the comparison below, which a Null would pass as well: its toString()
            // is an empty string too.
            QVERIFY(!q.value(i).isNull());
            QCOMPARE(q.value(i).toString(), QString());
        }
        db::close(c);
    }

    // The rule under test is the database's own: the second insert has a new id and differs from
    // the first in the case of the name alone, so only uniqueness without regard to case can
    // refuse it.
    void userNamesAreUniqueWithoutCase()
    {
        testing::TempEnvironment env;
        const QString c = QStringLiteral("users");
        db::open(c, env.path(QStringLiteral("u.db")), true);
        schema::createTemplateCompany(c);
        const QString insert = QStringLiteral("INSERT INTO Users (UserID, UserName) VALUES (?, ?)");
        db::exec(c, insert, {1, QStringLiteral("Ramesh")});
        bool refused = false;
        try {
            db::exec(c, insert, {2, QStringLiteral("RAMESH")});
        } catch (const db::SqlError&) {
            refused = true;
        }
        QVERIFY2(refused, "a user name differing only in case was accepted");
        // The id 2 of the refused insert is used again with another name. That it goes in shows
        // that the id wasn't the reason for the refusal and that nothing of the refused row
        // remained.
        db::exec(c, insert, {2, QStringLiteral("Suresh")});
        // Looking a name up ignores case as well: "rAmEsH" finds the row stored as "Ramesh". The 1
        // expected here is that user's id, not a number of rows.
        QCOMPARE(count(c, QStringLiteral("SELECT UserID FROM Users WHERE UserName = ?"), {QStringLiteral("rAmEsH")}), 1);
        db::close(c);
    }

    // The list of companies starts empty but with its single Path row in place, so code that
    // updates this row finds one to update.
    void companyListStartsWithOneFolderRow()
    {
        QCOMPARE(count(kCompanies, QStringLiteral("SELECT count(*) FROM Path")), 1);
        QCOMPARE(count(kCompanies, QStringLiteral("SELECT count(*) FROM Company")), 0);
        QCOMPARE(columns(kCompanies, QStringLiteral("Company")).size(), 16);
    }

    // Without an option the tool writes a template company, with --package a database holding
    // Develop. The 15 accounts are as many as fixedAccounts_data lists, so an account added to the
    // template changes both.
    void templateTool_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("rows");
        QTest::newRow("template") << QStringList{} << QStringLiteral("Account") << 15;
        QTest::newRow("package") << QStringList{QStringLiteral("--package")} << QStringLiteral("Develop") << 0;
    }
    // Runs the built program and opens what it wrote with the ordinary database code, so the file
    // is judged by its content and not just by its being there.
    void templateTool()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, table);
        QFETCH(int, rows);
        testing::TempEnvironment env;
        // The test doesn't create the folder "sub" itself; the tool has to cope with an output
        // path whose folder may not exist yet.
        const QString out = env.path(QStringLiteral("sub/out.db"));
        QProcess p;
        // The output path goes after any option. The program's path is joined from two literals at
        // compile time, so QUILLARY_BIN_DIR must be defined as a string literal by the build.
        p.start(QStringLiteral(QUILLARY_BIN_DIR "/quillary-mktemplate"), args << out);
        // Gives false both when the program couldn't be started and when it is still running after
        // 60 seconds. The exit code means something only once this has held.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString c = QStringLiteral("tool");
        // The false, where the calls that make a new database pass true, means that the file must
        // already be there from the tool.
        db::open(c, out, false);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM %1").arg(table)), rows);
        db::close(c);
        // After a successful run no file with the ending .partial may be left beside the finished
        // one.
        QVERIFY(!QFile::exists(out + QStringLiteral(".partial")));
    }

    // Without an output path the tool must end by itself with code 2, so a script can tell wrong
    // usage from a successful run, which ends with 0.
    void templateToolRefusesBadArguments()
    {
        QProcess p;
        p.start(QStringLiteral(QUILLARY_BIN_DIR "/quillary-mktemplate"), {});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
    }
};

QTEST_MAIN(tst_Schema)
#include "tst_schema.moc"
