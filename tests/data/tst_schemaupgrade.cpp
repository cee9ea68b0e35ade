/*
 * Runs the schema upgrade against company files of an older shape and checks the columns, indexes,
 * rows and message boxes it leaves behind. A test either builds a small old database by hand or
 * takes a fresh company and drops something from it, then calls the upgrade and reads the result
 * back through SQL and SQLite's own schema tables. Tests share two fixed connection names, one for
 * the company and one for the company list, so the fixture that opens them has to stay alive for
 * as long as they are queried. A message recorder is set up before the upgrade, and an empty
 * record afterwards stands for a run without reported failures. Several tests run the upgrade a
 * second time, because it has to leave an upgraded file as it is.
 */
#include "common/TestSupport.h"
#include "data/SchemaUpgrade.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The upgrade is handed only the company connection, yet the tests expect changes in the company
// list too, so both must be open under these exact names.
const QString C = db::CompanyDatabase;
const QString L = db::CompaniesDatabase;

// An old company database and company list, built here so that the test shows
// exactly which columns and rows were there before the upgrade.
struct OldDatabases : testing::TempEnvironment {
    // Names in voucherColumns become TEXT columns of the company's Voucher table, in the order
    // given. With withGroups false there is no AccountsGroup table, which makes the group check of
    // the upgrade fail on purpose.
    explicit OldDatabases(const QStringList& voucherColumns = {}, bool withGroups = true)
    {
        db::open(C, path(QStringLiteral("company.db")), true);
        db::open(L, path(QStringLiteral("companies.db")), true);
        // For {"Age", "PO"} this grows to "VoucherID INTEGER PRIMARY KEY, TransactionType TEXT,
        // Age TEXT, PO TEXT".
        QString cols = QStringLiteral("VoucherID INTEGER PRIMARY KEY, TransactionType TEXT");
        for (const QString& c : voucherColumns)
            cols += QStringLiteral(", ") + c + QStringLiteral(" TEXT");
        db::exec(C, QStringLiteral("CREATE TABLE Voucher (%1)").arg(cols));
        // The company list does not get voucherColumns, so whatever the company started with, its
        // expected result is expectedAfter({}).
        db::exec(L, QStringLiteral("CREATE TABLE Voucher (VoucherID INTEGER PRIMARY KEY, TransactionType TEXT)"));
        if (withGroups) {
            db::exec(C, QStringLiteral("CREATE TABLE AccountsGroup (AccountsGroupID INTEGER PRIMARY KEY, "
                                       "AccountsGroupName TEXT, PrimaryGroup TEXT, UnderGroupID INTEGER, "
                                       "UnderGroup TEXT, DC TEXT, Tag TEXT, Notes TEXT)"));
            // Group 17 is the parent under which the upgrade puts its Salesman group. The values
            // carry no column names, so they must follow the eight columns of the CREATE TABLE
            // above in number and order.
            db::exec(C, QStringLiteral("INSERT INTO AccountsGroup VALUES (17, 'Sundry Creditors', 'N', 6, "
                                       "'Current Liabilities', 'C', 'N', NULL)"));
        }
    }
    // Gives the Voucher columns in table order. Callers compare whole lists, so a column added in
    // the wrong place fails just as a missing one does.
    static QStringList columns(const QString& connection)
    {
        QStringList names;
        const QSqlRecord rec = db::database(connection).record(QStringLiteral("Voucher"));
        for (int i = 0; i < rec.count(); ++i)
            names << rec.fieldName(i);
        return names;
    }
    // Joins the stored CREATE statements into one text, so that two runs can be compared with a
    // single string. Sorting by name keeps the order independent of when an object was made.
    // Indexes that SQLite makes for itself have no SQL and add only an empty line.
    static QString schemaText(const QString& connection)
    {
        QString all;
        QSqlQuery q = db::exec(connection, QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name"));
        while (q.next())
            all += q.value(0).toString() + QLatin1Char('\n');
        return all;
    }
};

// SQLite appends an added column at the end of the table, so the old columns keep their places and
// the missing ones follow in the order of voucherPersonColumns(). With Age, PO and FullName there
// before, the result is the two base columns, those three, then the other 15 of the 18.
QStringList expectedAfter(const QStringList& before)
{
    QStringList all = {QStringLiteral("VoucherID"), QStringLiteral("TransactionType")};
    all += before;
    for (const QString& c : schemaupgrade::voucherPersonColumns())
        if (!before.contains(c))
            all << c;
    return all;
}
} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first, to supply the
// rows for the test of the same name. The tests build their own databases, so none relies on what
// another left behind.
class tst_SchemaUpgrade : public QObject {
    Q_OBJECT
private slots:
    // The rows cover an empty start, a scattered part and a single gap. In the last row 17 of the
    // 18 columns exist, so only Age is added, and it lands at the end although it was left out by
    // name and not by position.
    void addsMissingColumns_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::newRow("none of them") << QStringList{};
        QTest::newRow("Age and two others") << QStringList{"Age", "PO", "FullName"};
        QTest::newRow("all but Age") << QStringList{"Occupation", "FatherName", "ResiAddress", "ResiPhone",
            "ResiMobile", "BusiAddress", "BusiPhone", "BusiMobile", "TeleOffice", "PO", "PoliceStn", "RailwayStn",
            "MaritalStatus", "Dependents", "Language", "BusinessExp", "FullName"};
    }
    void addsMissingColumns()
    {
        QFETCH(QStringList, before);
        OldDatabases dbs(before);
        testing::MessageRecorder boxes;
        // The row must be stored before the upgrade, since it shows that adding columns keeps
        // existing data. It sets no personal column, so Age reads as null whether the fixture or
        // the upgrade made it.
        db::exec(C, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType) VALUES (1, 'New Case')"));

        schemaupgrade::UpgradeDatabase(C);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QCOMPARE(OldDatabases::columns(C), expectedAfter(before));
        QCOMPARE(OldDatabases::columns(L), expectedAfter({}));
        // Stored rows keep their values; the new columns start empty.
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT TransactionType FROM Voucher")).toString(), QStringLiteral("New Case"));
        QVERIFY(db::scalar(C, QStringLiteral("SELECT Age FROM Voucher")).isNull());
        // Added as text columns of width 255.
        const QString added = expectedAfter(before).last();
        // The fixture writes its own columns unquoted and as plain TEXT, so the quoted name with
        // TEXT(255) can only come from the upgrade. SQLite keeps the declared width in the schema
        // text but does not enforce it.
        QVERIFY(OldDatabases::schemaText(C).contains(QStringLiteral("\"%1\" TEXT(255)").arg(added)));
        // And the table of the numbers a change of numbering keeps.
        QVERIFY(db::hasTable(C, QStringLiteral("NumberKept")));
    }

    // An older Options row, its auto expense switch in ItemValuationPrice,
    // gets a valuation method column of its own holding "Average".
    void addsValuationMethodColumn()
    {
        OldDatabases dbs;
        testing::MessageRecorder boxes;
        // ItemValuationMethod is left out here, which is what makes the upgrade add it.
        db::exec(C, QStringLiteral("CREATE TABLE Options (ClosingStockValuation TEXT, ItemValuationPrice TEXT DEFAULT 'N', "
                                   "BillFooter1 TEXT)"));
        db::exec(C, QStringLiteral("INSERT INTO Options VALUES ('Automatic', 'Y', 'Automatic')"));
        schemaupgrade::UpgradeDatabase(C);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QSqlQuery q = db::exec(C, QStringLiteral("SELECT ItemValuationPrice, ItemValuationMethod FROM Options"));
        QVERIFY(q.next());
        // The old switch has to stay 'Y': the method goes into the new column and does not
        // overwrite the one beside it.
        QCOMPARE(q.value(0).toString(), QStringLiteral("Y"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Average"));
        // A second run leaves the chosen method alone.
        db::exec(C, QStringLiteral("UPDATE Options SET ItemValuationMethod = 'FIFO'"));
        // FIFO differs from the value the upgrade fills in, so a second filling would show up as
        // "Average".
        schemaupgrade::UpgradeDatabase(C);
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT ItemValuationMethod FROM Options")).toString(), QStringLiteral("FIFO"));
    }

    // A file made before keys were marked gets the table of the keys given,
    // seeded from the largest key each table holds: the rows keep their keys,
    // and from then on no key is given twice, not even the newest deleted.
    void marksTheKeysGivenOnce()
    {
        OldDatabases dbs;
        testing::MessageRecorder boxes;
        for (int id : {1, 2, 5, 7})
            db::exec(C, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType) VALUES (?, 'Journal')"), {id});
        // VatID is a plain INTEGER and not a primary key, so the table accepts the key 3 twice.
        // The mark comes from the largest key, not from a count of rows, and is 3 here.
        db::exec(C, QStringLiteral("CREATE TABLE VatJournal (VatID INTEGER, Date TEXT, Amount REAL)"));
        for (int id : {2, 3, 3})
            db::exec(C, QStringLiteral("INSERT INTO VatJournal (VatID) VALUES (?)"), {id});
        QVERIFY(!db::hasTable(C, db::KeyMarkTable));
        schemaupgrade::UpgradeDatabase(C);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QStringList marks;
        QSqlQuery q = db::exec(C, QStringLiteral("SELECT TableName, LastKey FROM KeyMark ORDER BY TableName"));
        while (q.next())
            marks << q.value(0).toString() + u' ' + q.value(1).toString();
        // The fixture holds only group 17, but the upgrade also adds the Salesman group under 98,
        // and the mark has to cover that key too. Voucher holds 1, 2, 5 and 7, so its mark is 7.
        QCOMPARE(marks, QStringList({u"AccountsGroup 98"_s, u"VatJournal 3"_s, u"Voucher 7"_s}));
        // With NOCASE on the key, two spellings of a table name that differ only in case share one
        // mark and cannot count separately.
        QVERIFY(OldDatabases::schemaText(C).contains(u"TableName TEXT COLLATE NOCASE PRIMARY KEY"_s));
        QStringList kept;
        q = db::exec(C, QStringLiteral("SELECT VoucherID FROM Voucher ORDER BY 1"));
        while (q.next())
            kept << q.value(0).toString();
        QCOMPARE(kept, QStringList({u"1"_s, u"2"_s, u"5"_s, u"7"_s}));

        // After these deletes the largest keys left are 5 in Voucher and 2 in VatJournal. Taking
        // the largest plus one would give 6 and 3, and 3 was in use before; the marks give 8 and 4
        // instead.
        db::exec(C, QStringLiteral("DELETE FROM Voucher WHERE VoucherID = 7"));
        db::exec(C, QStringLiteral("DELETE FROM VatJournal WHERE VatID = 3"));
        QCOMPARE(db::nextKey(C, QStringLiteral("Voucher"), QStringLiteral("VoucherID")), qint64(8));
        QCOMPARE(db::nextKey(C, QStringLiteral("VatJournal"), QStringLiteral("VatID")), qint64(4));
        // A second run seeds nothing again.
        schemaupgrade::UpgradeDatabase(C);
        // The call to nextKey moved the mark to 8 although no voucher 8 was stored. Seeding again
        // from the table would pull it back to 5, so 8 shows that the mark was left alone.
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT LastKey FROM KeyMark WHERE TableName = 'Voucher'")).toLongLong(),
            qint64(8));
    }

    void runTwiceChangesNothing()
    {
        OldDatabases dbs;
        testing::MessageRecorder boxes;
        schemaupgrade::UpgradeDatabase(C);
        // The state after the first run is the reference, not the old file. The schema text would
        // show a column or index added again, and the row count a second Salesman group.
        const QString company = OldDatabases::schemaText(C);
        const QString list = OldDatabases::schemaText(L);
        const qint64 groups = db::scalar(C, QStringLiteral("SELECT count(*) FROM AccountsGroup")).toLongLong();

        schemaupgrade::UpgradeDatabase(C);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QCOMPARE(OldDatabases::schemaText(C), company);
        QCOMPARE(OldDatabases::schemaText(L), list);
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT count(*) FROM AccountsGroup")).toLongLong(), groups);
    }

    // An older company without an index of the registers or ledgers gets it.
    void addsMissingIndexes_data()
    {
        QTest::addColumn<QString>("index");
        QTest::newRow("voucher registers") << QStringLiteral("idxTranTypeDate");
        QTest::newRow("ledgers") << QStringLiteral("idxTranAccountDateVoucher");
        QTest::newRow("lines of a voucher") << QStringLiteral("idxTranVoucherAccount");
        QTest::newRow("narrations of vouchers") << QStringLiteral("idxVoucherNarration");
    }
    // Each row takes one index out of a fresh company and expects the upgrade to put it back under
    // the same name.
    void addsMissingIndexes()
    {
        QFETCH(QString, index);
        testing::TempCompany co;
        testing::MessageRecorder boxes;
        auto present = [&] {
            return db::scalar(C, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                {index}).toInt();
        };
        // Checked before the drop, so that an index name no longer used in new companies fails
        // here and not as a fault of the upgrade.
        QCOMPARE(present(), 1);
        // SQL cannot bind the name of an object as a parameter, so it is put into the text, while
        // the lookup above binds it as a value.
        db::exec(C, QStringLiteral("DROP INDEX %1").arg(index));
        QCOMPARE(present(), 0);
        schemaupgrade::UpgradeDatabase(C);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QCOMPARE(present(), 1);
    }

    // A company made before the index of a voucher's lines, with the index on
    // VoucherID alone: the upgrade puts the wider index in its place, and a
    // voucher's lines read through it come as stored.
    void replacesTranVoucherIndex()
    {
        testing::TempCompany co;
        testing::MessageRecorder boxes;
        auto present = [&](const QString& index) {
            return db::scalar(C, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                {index}).toInt();
        };
        // These two statements turn a fresh company into the older shape: the wider index goes and
        // the one on VoucherID alone takes its place.
        db::exec(C, QStringLiteral("DROP INDEX idxTranVoucherAccount"));
        db::exec(C, QStringLiteral("CREATE INDEX idxTranVoucher ON Tran (VoucherID)"));
        db::exec(C, QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) VALUES "
                                   "(12, 'Zeta', 17, 0, 'C'), (3, 'Alpha', 16, 0, 'D')"));
        db::exec(C, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date) "
                                   "VALUES (7, 'Journal', 1, '2024-05-01')"));
        // One debit of 3579.30 against credits of 1234.10 and 2345.20, which add up to the same
        // sum. Account 12 is stored before account 3, so lines returned by account key would put
        // Alpha first and fail the comparison.
        db::exec(C, QStringLiteral("INSERT INTO Tran (VoucherID, Date, AccountID, AccountName, DC, Amount) VALUES "
                                   "(7, '2024-05-01', 12, 'Zeta', 'D', 3579.30), "
                                   "(7, '2024-05-01', 3, 'Alpha', 'C', 1234.10), "
                                   "(7, '2024-05-01', 3, 'Alpha', 'C', 2345.20)"));
        schemaupgrade::UpgradeDatabase(C);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QCOMPARE(present(QStringLiteral("idxTranVoucherAccount")), 1);
        QCOMPARE(present(QStringLiteral("idxTranVoucher")), 0);
        // Both Alpha lines have the same voucher and account, so only the rowid tells which was
        // stored first.
        QSqlQuery q = db::exec(C, QStringLiteral("SELECT AccountName, Amount FROM Tran WHERE VoucherID = 7 ORDER BY rowid"));
        QStringList lines;
        // Amounts are turned into text with two decimals, so that the comparison does not depend
        // on how a double such as 2345.20 is held in binary.
        while (q.next())
            lines << q.value(0).toString() + u' ' + QString::number(q.value(1).toDouble(), 'f', 2);
        QCOMPARE(lines, QStringList({u"Zeta 3579.30"_s, u"Alpha 1234.10"_s, u"Alpha 2345.20"_s}));
    }

    void blankCompanyUpgradedOnceOnly()
    {
        // A blank company and company list get the personal columns appended
        // at the first sign-in, in the order of the scratch database's copy.
        testing::TempCompany co;
        testing::MessageRecorder boxes;
        schemaupgrade::UpgradeDatabase(C);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        // Only the last 18 columns are compared, since a new company's Voucher table has others
        // before them. The 18 is the length of voucherPersonColumns() and has to change with it.
        for (const QString& connection : {C, L})
            QCOMPARE(OldDatabases::columns(connection).mid(OldDatabases::columns(connection).size() - 18),
                schemaupgrade::voucherPersonColumns());
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT count(*) FROM AccountsGroup WHERE AccountsGroupID = 98 "
                                              "AND AccountsGroupName = 'Salesman' AND UnderGroupID = 17")).toInt(), 1);
        const QString company = OldDatabases::schemaText(C);
        const QString list = OldDatabases::schemaText(L);
        const qint64 groups = db::scalar(C, QStringLiteral("SELECT count(*) FROM AccountsGroup")).toLongLong();

        schemaupgrade::UpgradeDatabase(C);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QCOMPARE(OldDatabases::schemaText(C), company);
        QCOMPARE(OldDatabases::schemaText(L), list);
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT count(*) FROM AccountsGroup")).toLongLong(), groups);
    }

    // The new group takes over what ties it to its parent: the key 17 and also the name "Sundry
    // Creditors", which is stored beside the key.
    void addsSalesmanGroup()
    {
        OldDatabases dbs;
        testing::MessageRecorder boxes;
        schemaupgrade::UpgradeDatabase(C);
        QSqlQuery q = db::exec(C, QStringLiteral("SELECT AccountsGroupName, PrimaryGroup, UnderGroupID, UnderGroup, DC, "
                                                 "Tag, Notes FROM AccountsGroup WHERE AccountsGroupID = 98"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Salesman"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("N"));
        QCOMPARE(q.value(2).toInt(), 17);
        QCOMPARE(q.value(3).toString(), QStringLiteral("Sundry Creditors"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("C"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("N"));
        QVERIFY(q.value(6).isNull());
    }

    // The upgrade goes by the key 98 and not by the name, so a group already there is neither
    // renamed nor replaced. Joining name and DC checks both in one value; if either had become
    // null, the whole result would be null.
    void keepsAGroup98OfAnotherName()
    {
        OldDatabases dbs;
        testing::MessageRecorder boxes;
        db::exec(C, QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, DC) VALUES (98, 'Agents', 'D')"));
        schemaupgrade::UpgradeDatabase(C);
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT AccountsGroupName || DC FROM AccountsGroup WHERE AccountsGroupID = 98"))
                     .toString(),
            QStringLiteral("AgentsD"));
        QVERIFY(boxes.shown().isEmpty());
    }

    // A file that once gave the key 98 to a group of its own, deleted since,
    // never gives it again: not to the Salesman group either. A window that
    // still holds that group finds nothing under its key. A file that never
    // gave it gets the group.
    void theSalesmanGroupTakesNoKeyGivenBefore_data()
    {
        QTest::addColumn<bool>("given");
        QTest::newRow("98 given to a group deleted since") << true;
        QTest::newRow("98 never given") << false;
    }
    void theSalesmanGroupTakesNoKeyGivenBefore()
    {
        QFETCH(bool, given);
        testing::TempCompany co;
        testing::MessageRecorder boxes;
        if (given) {
            // The key is claimed and the row stored in one transaction, so the mark and the group
            // are committed together. The delete comes after the commit and removes the row only,
            // leaving 98 marked as given.
            db::Transaction t(C);
            QCOMPARE(db::giveKey(C, QStringLiteral("AccountsGroup"), QStringLiteral("AccountsGroupID"), 98), qint64(98));
            db::exec(C, QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, "
                                       "UnderGroupID, UnderGroup, DC, Tag) VALUES (98, 'Agents', 'N', 16, "
                                       "'Sundry Debtors', 'D', 'N')"));
            t.commit();
            db::exec(C, QStringLiteral("DELETE FROM AccountsGroup WHERE AccountsGroupID = 98"));
        }
        schemaupgrade::UpgradeDatabase(C);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT count(*) FROM AccountsGroup WHERE AccountsGroupID = 98")).toInt(),
            given ? 0 : 1);
        // Holds in both cases for different reasons: either 98 was given earlier and stays marked,
        // or the Salesman group has just taken it.
        QVERIFY(db::proposedKey(C, QStringLiteral("AccountsGroup"), QStringLiteral("AccountsGroupID")) > 98);
    }

    void failedCheckAddsNoGroup()
    {
        // No AccountsGroup table: the check fails, its box shows, nothing is added on a guess.
        OldDatabases dbs({}, false);
        testing::MessageRecorder boxes;
        schemaupgrade::UpgradeDatabase(C);
        // One box only: the failed group check is reported once, and the steps that do not need
        // the table add no message of their own.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().icon, msg::Icon::Information);
        QCOMPARE(boxes.shown().first().title, msg::appTitle());
        QVERIFY(boxes.lastText().contains(QLatin1Char('\r')));
        QVERIFY(!boxes.lastText().startsWith(QStringLiteral("Error No.")));
        // The failed check must not lead to the table being created just to hold the group.
        QVERIFY(!db::hasTable(C, QStringLiteral("AccountsGroup")));
        // The Voucher steps ran all the same.
        QCOMPARE(OldDatabases::columns(C), expectedAfter({}));
    }

    void companyListNotOpenIsShownAndPassedOver()
    {
        OldDatabases dbs;
        db::close(L);
        testing::MessageRecorder boxes;
        schemaupgrade::UpgradeDatabase(C);
        // The closed list would have received 18 columns, yet only one box is expected, so the
        // upgrade must give up on the list as a whole and not report column by column.
        QCOMPARE(boxes.shown().size(), 1);
        // The company still gets its columns and its group, so a company list that cannot be
        // reached does not stop the rest of the upgrade.
        QCOMPARE(OldDatabases::columns(C), expectedAfter({}));
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT count(*) FROM AccountsGroup WHERE AccountsGroupID = 98")).toInt(), 1);
    }
    // A company file written before names folded in every alphabet has its
    // NOCASE indexes ordered by A-Z folding only: rebuilt once, after which
    // every case of a name is found through the index.
    void rebuildsNameIndexesOnce()
    {
        testing::TempEnvironment env;
        const QString file = env.path(QStringLiteral("old.db"));
        // Three letters appear in both cases, and b in one as a plain Latin neighbour. SQLite's
        // built-in NOCASE folds only A to Z, so it sorts Ω and ω as different letters, and an
        // index built that way is out of order once they count as equal.
        const QStringList names = {u"Ω-1"_s, u"α-1"_s, u"ω-1"_s, u"Α-1"_s, u"b-1"_s, u"ā-1"_s, u"Ā-1"_s};
        {
            // Written as an older program did: SQLite's own NOCASE.
            QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            old.setDatabaseName(file);
            QVERIFY(old.open());
            QSqlQuery q(old);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE Voucher (VoucherID INTEGER PRIMARY KEY, CaseNo TEXT COLLATE NOCASE)")));
            QVERIFY(q.exec(QStringLiteral("CREATE INDEX idxVoucherCaseNo ON Voucher (CaseNo)")));
            // The number is appended to the name as text: "ω-1" with i = 7 becomes "ω-17". Thirty
            // rounds of seven names give 210 rows, enough to spread the index over a range of
            // entries.
            for (int i = 0; i < 30; ++i)
                for (const QString& n : names) {
                    QVERIFY(q.prepare(QStringLiteral("INSERT INTO Voucher (CaseNo) VALUES (?)")));
                    q.addBindValue(n + QString::number(i));
                    QVERIFY(q.exec());
                }
            // The query is let go before the connection closes, and the block ends before
            // removeDatabase, because Qt expects no query or database object to be using a
            // connection that is removed.
            q = QSqlQuery();
            old.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));

        testing::MessageRecorder boxes;
        db::open(C, file);
        // SQLite gives a new file the user_version 0, so 0 means not rebuilt yet. Opening the file
        // does not change it; the rebuild does.
        QCOMPARE(db::scalar(C, QStringLiteral("PRAGMA user_version")).toInt(), 0);
        schemaupgrade::RebuildNameIndexes(C);
        QCOMPARE(db::scalar(C, QStringLiteral("PRAGMA user_version")).toInt(), schemaupgrade::kNamesFoldedVersion);
        // The integrity check compares the order of index entries with the collation now in force,
        // so an index still in the old order would not give "ok".
        QCOMPARE(db::scalar(C, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // INDEXED BY makes SQLite use this index or fail, so a table scan cannot hide a wrongly
        // ordered one. Searching "ω-17" has to find the rows "Ω-17" and "ω-17", hence 2.
        for (const QString& n : {u"ω-17"_s, u"α-17"_s, u"ā-17"_s})
            QCOMPARE(db::scalar(C, QStringLiteral("SELECT count(*) FROM Voucher INDEXED BY idxVoucherCaseNo "
                                                  "WHERE CaseNo = ?"),
                         {n})
                         .toInt(),
                2);
        schemaupgrade::RebuildNameIndexes(C);
        QCOMPARE(db::scalar(C, QStringLiteral("PRAGMA user_version")).toInt(), schemaupgrade::kNamesFoldedVersion);
        QVERIFY(boxes.shown().isEmpty());
        db::close(C);
    }

    // A company made before the index of the type-wise bill numbers gets it at
    // sign-in; a Voucher table without PurchaseTypeID is passed over quietly.
    void addsVoucherPurchaseTypeIndex()
    {
        const auto indexColumns = [] {
            QStringList names;
            QSqlQuery q = db::exec(C, QStringLiteral("SELECT name FROM pragma_index_info('idxVoucherPurchaseType')"));
            while (q.next())
                names << q.value(0).toString();
            return names;
        };
        const QStringList expected{u"PurchaseTypeID"_s, u"TransactionType"_s, u"VchNo"_s};
        {
            // The inner block ends the fresh company before OldDatabases opens the same two
            // connection names on its own files.
            testing::TempCompany co;
            QCOMPARE(indexColumns(), expected);
            db::exec(C, QStringLiteral("DROP INDEX idxVoucherPurchaseType"));
            QVERIFY(indexColumns().isEmpty());
            testing::MessageRecorder boxes;
            schemaupgrade::UpgradeDatabase(C);
            QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
            QCOMPARE(indexColumns(), expected);
        }
        OldDatabases dbs;
        testing::MessageRecorder boxes;
        // Called directly and not through the whole upgrade, so that the empty record of boxes
        // speaks for this step alone. The fixture's Voucher table has no PurchaseTypeID to index.
        schemaupgrade::EnsureVoucherPurchaseTypeIndex(C);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QVERIFY(indexColumns().isEmpty());
    }

    void addsCaseFigureIndexes()
    {
        // A company made before the case figure indexes gets them as a new
        // company has them: the same columns, the same partial condition.
        testing::TempCompany co;
        // Describes an index as its columns in index order, a slash and the partial flag, which is
        // 1 when the index has a WHERE clause. Sorting by seqno in the inner query hands the names
        // to group_concat in order.
        const auto shape = [](const char* table, const char* index) {
            return db::scalar(C, QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM pragma_index_info(?) "
                                                "ORDER BY seqno)"),
                       {QLatin1String(index)})
                       .toString()
                + QLatin1Char('/')
                + db::scalar(C, QStringLiteral("SELECT partial FROM pragma_index_list(?) WHERE name = ?"),
                    {QLatin1String(table), QLatin1String(index)})
                      .toString();
        };
        const QList<std::pair<const char*, const char*>> indexes{{"Installments", "idxInstallmentsVoucherTypeDate"},
            {"Receipt", "idxReceiptCaseFigures"}, {"Voucher", "idxVoucherCaseInstallment"}};
        // The shapes are read before the indexes are dropped, so the expected result comes from a
        // new company and follows its schema when that changes.
        QStringList made;
        for (const auto& [table, index] : indexes) {
            made << shape(table, index);
            db::exec(C, QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
        }
        testing::MessageRecorder boxes;
        schemaupgrade::UpgradeDatabase(C);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QStringList added;
        for (const auto& [table, index] : indexes)
            added << shape(table, index);
        QCOMPARE(added, made);
        // One shape is spelled out, because two lists of empty descriptions would also be equal
        // and the comparison above would then prove nothing.
        QCOMPARE(made.last(), QStringLiteral("CaseID,TransactionType,InstallmentID/1"));
    }

    // A new company is made with its name indexes already in order.
    void newCompanyNeedsNoRebuild()
    {
        testing::TempCompany co;
        QCOMPARE(db::scalar(C, QStringLiteral("PRAGMA user_version")).toInt(), schemaupgrade::kNamesFoldedVersion);
    }
};

// Supplies main() and runs the class. The moc output is included below because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_SchemaUpgrade)
#include "tst_schemaupgrade.moc"
