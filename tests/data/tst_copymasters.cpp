/*
 * Checks the copying of master tables from one company database to another: the target's rows give
 * way to the source's with their ids kept, opening figures become zero, and a failed copy leaves
 * the target as it was. Most tests make two fresh databases, open them as kSource and kTarget,
 * change the source, call copymasters::copyMasters and compare both sides by counts, ids and
 * single values. The last test goes through CopyMastersFromCompany, which takes two folders, opens
 * the databases itself and answers with true or false, showing a message box when it cannot start.
 */
#include "common/TestSupport.h"
#include "CompanyFixtures.h"

#include "data/CopyMasters.h"

#include <QtTest>

using fixtures::count;

namespace {
// Connection names, not files; the same pair is used again with new databases in each test.
const QString kSource = QStringLiteral("source");
const QString kTarget = QStringLiteral("target");
// The tests only store this text and compare it, so no password is hashed or checked here.
const QString kHash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2hoYXNoaGFzaA");

// A source company with masters of its own beside the template's rows.
void fillSource()
{
    // Group 150 comes before the accounts that refer to it, and payee 2 and category 4 before the
    // rate that joins them. The copy has to keep these ids, or the references would point to other
    // rows.
    const QString s = kSource;
    db::exec(s, QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, "
                               "UnderGroupID, UnderGroup, Tag, DC) VALUES (150, 'Hirers North', 'N', 16, "
                               "'Sundry Debtors', 'Y', 'D')"));
    // A credit balance that is not zero: after the copy OpBal must be 0 while DC is still 'C'.
    db::exec(s, QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, AccountsGroupName, OpBal, "
                               "DC, Tag, City) VALUES (100, 'Ramesh', 150, 'Hirers North', 5000, 'C', 'Y', 'Pune')"));
    // A gap in the ids: 101 to 104 are not used.
    db::exec(s, QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC, Tag, City) "
                               "VALUES (105, 'Suresh', 150, 250.5, 'D', 'Y', NULL)"));
    db::exec(s, QStringLiteral("INSERT INTO Users (UserID, UserName, UserFullName, UserPosition, Password) "
                               "VALUES (3, 'clerk', 'A Clerk', 'Accounts', ?)"),
        {kHash});
    db::exec(s, QStringLiteral("INSERT INTO Items (ItemId, ItemName, SalePrice, OpStock, OPStockValue) "
                               "VALUES (7, 'Scooter', 35000, 3, 90000)"));
    db::exec(s, QStringLiteral("INSERT INTO Payee (PayeeID, PayeeName) VALUES (2, 'Company')"));
    db::exec(s, QStringLiteral("INSERT INTO TDSCategory (TDSCategoryID, TDSCategoryName, Section, Code) "
                               "VALUES (4, 'Contractors', '194C', '')"));
    db::exec(s, QStringLiteral("INSERT INTO TDSRates (TDSCategoryID, TDSCategoryName, PayeeID, PayeeName, "
                               "TDSPercentage) VALUES (4, 'Contractors', 2, 'Company', 2)"));
    // An UPDATE, because a new company database already has its Options row.
    db::exec(s, QStringLiteral("UPDATE Options SET AllowRestrictedEntries = 'Y'"));
    // Article is not one of the copied tables, so id 9 must not turn up in the target.
    db::exec(s, QStringLiteral("INSERT INTO Article (ArticleID, ArticleName) VALUES (9, 'Tractor')"));
}

// Sorted by key, so two lists are equal only if both tables hold the same ids. Table and key are
// put into the SQL as they are, so pass only fixed names.
QStringList ids(const QString& connection, const QString& table, const QString& key)
{
    QStringList out;
    QSqlQuery q = db::exec(connection, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, table));
    while (q.next())
        out << q.value(0).toString();
    return out;
}
} // namespace

class tst_CopyMasters : public QObject {
    Q_OBJECT
private slots:
    void copiesEveryMasterTableWithIdsUnchanged()
    {
        testing::TempEnvironment env;
        // makeCompanyDb creates the database in the given folder and returns the path that open
        // needs.
        db::open(kSource, fixtures::makeCompanyDb(env.path(QStringLiteral("Data 1"))));
        db::open(kTarget, fixtures::makeCompanyDb(env.path(QStringLiteral("Data 2"))));
        fillSource();
        // Counted before the copy, as the reference for the last checks of this test.
        const qint64 templateArticles = count(kTarget, QStringLiteral("SELECT count(*) FROM Article"));

        copymasters::copyMasters(kSource, kTarget);

        // Each table holds exactly the source's rows: the template's pre-defined
        // rows are replaced, not doubled.
        for (const copymasters::TableCopy& t : copymasters::tables()) {
            // The list of tables comes from the code under test, so a table added to it is
            // compared here without a change to the test.
            const QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(t.table);
            QCOMPARE(count(kTarget, sql), count(kSource, sql));
        }
        // Equal counts would not reveal rows that were numbered anew. Such a copy would close the
        // gap between 100 and 105 and fail here.
        QCOMPARE(ids(kTarget, QStringLiteral("Account"), QStringLiteral("AccountID")),
            ids(kSource, QStringLiteral("Account"), QStringLiteral("AccountID")));
        QCOMPARE(ids(kTarget, QStringLiteral("AccountsGroup"), QStringLiteral("AccountsGroupID")),
            ids(kSource, QStringLiteral("AccountsGroup"), QStringLiteral("AccountsGroupID")));

        // Opening balances are zero, their side stays; references keep their ids.
        QCOMPARE(count(kTarget, QStringLiteral("SELECT count(*) FROM Account WHERE OpBal <> 0")), 0);
        QCOMPARE(db::scalar(kTarget, QStringLiteral("SELECT DC FROM Account WHERE AccountID = 100")).toString(),
            QStringLiteral("C"));
        QCOMPARE(db::scalar(kTarget, QStringLiteral("SELECT AccountsGroupID FROM Account WHERE AccountID = 100")).toInt(),
            150);
        // A missing city stays NULL and does not turn into an empty text.
        QVERIFY(db::scalar(kTarget, QStringLiteral("SELECT City FROM Account WHERE AccountID = 105")).isNull());
        // The next id a master window gives follows the largest copied id.
        QCOMPARE(db::nextKey(kTarget, QStringLiteral("Account"), QStringLiteral("AccountID")), 106);

        // Opening stock is zero, prices stay, the article link is not copied.
        QCOMPARE(db::scalar(kTarget, QStringLiteral("SELECT OpStock FROM Items WHERE ItemId = 7")).toDouble(), 0.0);
        QCOMPARE(db::scalar(kTarget, QStringLiteral("SELECT OPStockValue FROM Items WHERE ItemId = 7")).toDouble(), 0.0);
        QCOMPARE(db::scalar(kTarget, QStringLiteral("SELECT SalePrice FROM Items WHERE ItemId = 7")).toDouble(), 35000.0);
        QVERIFY(db::scalar(kTarget, QStringLiteral("SELECT ArticleID FROM Items WHERE ItemId = 7")).isNull());

        // Users come over with their password hashes as they are.
        QCOMPARE(db::scalar(kTarget, QStringLiteral("SELECT Password FROM Users WHERE UserName = 'clerk'")).toString(),
            kHash);
        QCOMPARE(db::scalar(kTarget, QStringLiteral("SELECT AllowRestrictedEntries FROM Options")).toString(),
            QStringLiteral("Y"));
        QCOMPARE(count(kTarget, QStringLiteral("SELECT count(*) FROM TDSRates WHERE PayeeID = 2 AND TDSCategoryID = 4")), 1);

        // Tables outside the fifteen are not touched.
        QCOMPARE(count(kTarget, QStringLiteral("SELECT count(*) FROM Article")), templateArticles);
        QCOMPARE(count(kTarget, QStringLiteral("SELECT count(*) FROM Article WHERE ArticleID = 9")), 0);
    }

    // The valuation method comes over with the settings; a source made
    // before its column leaves the target's "Average".
    void copiesTheValuationMethod_data()
    {
        QTest::addColumn<bool>("sourceHasColumn");
        QTest::addColumn<QString>("expected");
        QTest::newRow("chosen in the source") << true << QStringLiteral("FIFO");
        QTest::newRow("older source") << false << QStringLiteral("Average");
    }
    void copiesTheValuationMethod()
    {
        QFETCH(bool, sourceHasColumn);
        QFETCH(QString, expected);
        testing::TempEnvironment env;
        db::open(kSource, fixtures::makeCompanyDb(env.path(QStringLiteral("Data 1"))));
        db::open(kTarget, fixtures::makeCompanyDb(env.path(QStringLiteral("Data 2"))));
        // ItemValuationPrice is set in both cases to show that a missing neighbour column does not
        // keep the other settings of the row from being copied.
        db::exec(kSource, QStringLiteral("UPDATE Options SET ItemValuationMethod = 'FIFO', ItemValuationPrice = 'Y'"));
        // The target still has the column, so the copy has to cope with one that exists on one
        // side only.
        if (!sourceHasColumn)
            db::exec(kSource, QStringLiteral("ALTER TABLE Options DROP COLUMN ItemValuationMethod"));
        copymasters::copyMasters(kSource, kTarget);
        QCOMPARE(db::scalar(kTarget, QStringLiteral("SELECT ItemValuationMethod FROM Options")).toString(), expected);
        QCOMPARE(db::scalar(kTarget, QStringLiteral("SELECT ItemValuationPrice FROM Options")).toString(),
            QStringLiteral("Y"));
    }

    void emptySourceTablesLeaveEmptyTargetTables()
    {
        testing::TempEnvironment env;
        db::open(kSource, fixtures::makeCompanyDb(env.path(QStringLiteral("Data 1"))));
        db::open(kTarget, fixtures::makeCompanyDb(env.path(QStringLiteral("Data 2"))));
        // Empty in the source has to mean empty in the target: a copy that skipped tables without
        // rows would leave the template's Options row there.
        db::exec(kSource, QStringLiteral("DELETE FROM Options"));
        db::exec(kSource, QStringLiteral("DELETE FROM VoucherNumbering"));
        copymasters::copyMasters(kSource, kTarget);
        QCOMPARE(count(kTarget, QStringLiteral("SELECT count(*) FROM Options")), 0);
        QCOMPARE(count(kTarget, QStringLiteral("SELECT count(*) FROM VoucherNumbering")), 0);
    }

    void aFailedCopyChangesNothing()
    {
        testing::TempEnvironment env;
        db::open(kSource, fixtures::makeCompanyDb(env.path(QStringLiteral("Data 1"))));
        db::open(kTarget, fixtures::makeCompanyDb(env.path(QStringLiteral("Data 2"))));
        // Without these rows both databases would hold the same template data, and a half-done
        // copy could not be told from none.
        fillSource();
        // The last table is missing in the source: the fourteen before it were
        // already copied when the copy fails.
        db::exec(kSource, QStringLiteral("DROP TABLE TDSRates"));
        // Taken from the target before the attempt. Account and Users come before the missing
        // table, so finding them unchanged afterwards shows that finished tables are undone too.
        const QStringList accountsBefore = ids(kTarget, QStringLiteral("Account"), QStringLiteral("AccountID"));
        const qint64 usersBefore = count(kTarget, QStringLiteral("SELECT count(*) FROM Users"));

        // copyMasters passes the SQL error on to its caller; it does not report it by a return
        // value.
        QVERIFY_THROWS_EXCEPTION(db::SqlError, copymasters::copyMasters(kSource, kTarget));

        QCOMPARE(ids(kTarget, QStringLiteral("Account"), QStringLiteral("AccountID")), accountsBefore);
        QCOMPARE(count(kTarget, QStringLiteral("SELECT count(*) FROM Users")), usersBefore);
    }

    void copyFromFoldersNeedsBothDatabases()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        const QString source = env.path(QStringLiteral("Data 1"));
        const QString target = env.path(QStringLiteral("Data 2"));
        // Only the target gets a database for now; the source folder stays empty until the last
        // step.
        fixtures::makeCompanyDb(target);
        QDir().mkpath(source); // a chosen company whose database is gone

        // No source chosen: the message, nothing opened.
        QVERIFY(!copymasters::CopyMastersFromCompany(QString(), target));
        QCOMPARE(boxes.lastText(), QStringLiteral("Source Company Not Selected"));
        QVERIFY(!db::isOpen(db::TargetCompanyDatabase));

        // The source cannot be opened: the open's error box, no copy, and no
        // handle left that a later step could mistake for the source.
        boxes.clear();
        // Puts the target's database under the name meant for the source. If a failed open left
        // this handle in place, the target would be read as its own source.
        db::open(db::CompanyDatabase, paths::join(target, kCompanyDbName));
        QVERIFY(!copymasters::CopyMastersFromCompany(source, target));
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
        QVERIFY(!db::isOpen(db::CompanyDatabase));
        QVERIFY(!db::isOpen(db::TargetCompanyDatabase));

        // Both open: the copy runs.
        fixtures::makeCompanyDb(source);
        // Uses a connection of its own and closes it again, so that user 5 is in the file before
        // CopyMastersFromCompany opens it.
        db::open(kSource, paths::join(source, kCompanyDbName));
        db::exec(kSource, QStringLiteral("INSERT INTO Users (UserID, UserName, Password) VALUES (5, 'owner', ?)"), {kHash});
        db::close(kSource);
        QVERIFY(copymasters::CopyMastersFromCompany(source, target));
        // After a successful copy the target connection is still open, and this query relies on
        // that.
        QCOMPARE(count(db::TargetCompanyDatabase, QStringLiteral("SELECT count(*) FROM Users WHERE UserID = 5")), 1);
        // The call also records both folders in shared values, which outlast it.
        QCOMPARE(shared::CompanyFolder, source);
        QCOMPARE(shared::TargetCompanyFolder, target);
    }
};

QTEST_MAIN(tst_CopyMasters)
#include "tst_copymasters.moc"
