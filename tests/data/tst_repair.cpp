/*
 * Runs the repairs of a company's books on a temporary company and reads the stored rows back to
 * see what they changed. A test usually registers through breaksOnPurpose the damage it is about
 * to do, plants rows by plain SQL, calls one repair function and then queries the cells. The tests
 * about locking go further: they save from inside the callback RemoveNull calls as its steps end,
 * or from an SQL function fired by the repair's own updates, so that the other writer acts at a
 * known moment and not by chance. No company outlives the test that made it.
 */
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "FigureFixtures.h"

#include "common/BackgroundTesting.h"
#include "common/OtherCopy.h"
#include "data/Repair.h"
#include "data/windows/frmRemoveNull.h"
#include "platform/Database.h"
#include "platform/FileHold.h"
#include "platform/ProgramError.h"

#include <QPointer>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QtTest>

#include <chrono>
#include <thread>

#include <sqlite3.h>

using namespace fixture;

namespace {
// Reads one cell over the company connection. Where the repair runs on a connection of its own, as
// in savesGoOnWhileItRuns, this sees what that connection has committed and nothing it still has
// open.
QVariant value(const QString& sql, const QVariantList& values = {})
{
    return db::scalar(db::CompanyDatabase, sql, values);
}
} // namespace

// Qt Test calls each private slot by itself; one whose name ends in _data is no test but builds
// the rows for its namesake, which then runs once a row and takes the cells by column name through
// QFETCH. A column renamed in one must be renamed in the other. As every test makes its own
// TempCompany, none depends on what an earlier one left.
class tst_Repair : public QObject {
    Q_OBJECT
private slots:
    // Pairs a column of each kind with the value that must replace its Null: text becomes "", a
    // date the zero date, a number 0. Rows whose stored value isn't Null show what the repair
    // leaves alone, and the one text it clears.
    void nullsByKind_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        // A default-made QVariant is invalid and is bound as SQL Null, so the same UPDATE in the
        // test can either empty the cell or store a given text.
        const QVariant none;
        QTest::newRow("voucher text") << "Voucher" << "CaseNo" << none << QVariant(QString(""));
        QTest::newRow("voucher fixed text") << "Voucher" << "LongNarration" << none << QVariant(QString(""));
        QTest::newRow("voucher date") << "Voucher" << "Date" << none << QVariant(QStringLiteral("1899-12-30"));
        QTest::newRow("voucher real") << "Voucher" << "GraceDays" << none << QVariant(0.0);
        QTest::newRow("voucher integer") << "Voucher" << "AccountID" << none << QVariant(0);
        QTest::newRow("voucher empty text kept") << "Voucher" << "CaseNo" << QVariant(QString("")) << QVariant(QString(""));
        // A City of exactly "1" is cleared although it is no Null. The next two rows fix the
        // limits of that rule: "10" shows that a mere beginning doesn't match, and " 1" that the
        // text is neither trimmed nor compared as a number.
        QTest::newRow("account city 1") << "Account" << "City" << QVariant(QStringLiteral("1")) << QVariant(QString(""));
        QTest::newRow("account city 10") << "Account" << "City" << QVariant(QStringLiteral("10")) << QVariant(QStringLiteral("10"));
        QTest::newRow("account city ' 1'") << "Account" << "City" << QVariant(QStringLiteral(" 1")) << QVariant(QStringLiteral(" 1"));
        QTest::newRow("account TDSCategoryID") << "Account" << "TDSCategoryID" << none << QVariant(0);
        QTest::newRow("account DC") << "Account" << "DC" << none << QVariant(QString(""));
        QTest::newRow("account OpBal") << "Account" << "OpBal" << none << QVariant(0.0);
        QTest::newRow("sale type BillSundryID") << "SaleType" << "BillSundryID" << none << QVariant(0);
        QTest::newRow("sale type Tag") << "SaleType" << "Tag" << none << QVariant(QString(""));
    }
    // Plants one row with id 7000 in the table under test, sets the one column, runs the repair
    // over the whole company and reads the cell back.
    void nullsByKind()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        testing::TempCompany company;
        testing::breaksOnPurpose(company, {testing::accountRow(booksaudit::Rule::GroupTree, 7000)},
            QStringLiteral("damaged rows with empty cells are what the repair fills; an account's group among them"));
        testing::breaksOnPurpose(company, {testing::textRow(booksaudit::Rule::Date, QStringLiteral("\"1899-12-30\""))},
            QStringLiteral("the repair fills an empty voucher date with the zero date, before any year"));
        // A table other than Voucher and Account is taken for SaleType here, so a data row for a
        // fourth table needs its key added first.
        const QString key = table == QLatin1String("Voucher") ? QStringLiteral("VoucherID")
            : table == QLatin1String("Account")               ? QStringLiteral("AccountID")
                                                              : QStringLiteral("SaleTypeID");
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (7000)").arg(table, key));
        // The INSERT names the key alone, which leaves the other cells to their column defaults.
        // Setting the cell explicitly makes it Null, or the given text, whatever default the
        // column has.
        exec(QStringLiteral("UPDATE %1 SET \"%2\" = ? WHERE %3 = 7000").arg(table, column, key), {stored});
        repair::RemoveNull(db::CompanyDatabase);
        const QVariant got = value(QStringLiteral("SELECT \"%1\" FROM %2 WHERE %3 = 7000").arg(column, table, key));
        // This has to be asked before the texts are compared: a Null QVariant also gives "" from
        // toString(), so an unfilled text cell would pass the next check.
        QVERIFY(!got.isNull());
        QCOMPARE(got.toString(), expected.toString());
        // As texts, the number 0 and the string "0" are equal, so the kind is compared as well. It
        // tells text from number and no more: 0.0 and 0 both read "0" and both count as not text.
        QCOMPARE(got.typeId() == QMetaType::QString, expected.typeId() == QMetaType::QString);
        // Nothing Null is left but in the first column.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE Date IS NULL")).toInt(), 0);
    }

    // The button runs the repair on a worker: the window stays live and its
    // buttons greyed until it has ended, and "OK" tells it then.
    void removeNullRunsOnAWorker()
    {
        // The voucher is planted before the window opens, and its Date serves as the sign of
        // progress: Null while the repair is held up, the zero date once it has ended.
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        testing::breaksOnPurpose(company, {testing::textRow(booksaudit::Rule::Date, QStringLiteral("\"1899-12-30\""))},
            QStringLiteral("the repair fills an empty voucher date with the zero date, before any year"));
        exec(QStringLiteral("INSERT INTO Voucher (VoucherID) VALUES (7000)"));
        auto* w = new frmRemoveNull;
        w->show();
        auto* button = w->findChild<QPushButton*>(QStringLiteral("cmdRemoveNull"));
        BackgroundBuild* build = testing::backgroundBuild(w);
        QVERIFY(button && build);
        {
            // The checks in this block count on the repair not ending while hold lives; otherwise
            // they would race with the worker. The block closes before the wait below, which needs
            // the repair to go on.
            testing::ReadHold hold;
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(build->isBuilding());
            QVERIFY(!button->isEnabled());
            QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->isEnabled());
            QVERIFY(boxes.shown().isEmpty());
            QVERIFY(value(QStringLiteral("SELECT Date FROM Voucher WHERE VoucherID = 7000")).isNull());
        }
        // QTRY_VERIFY keeps the event loop running while it polls, so what the worker reports to
        // the window can be delivered. A plain blocking wait here would keep the window from
        // learning of the end.
        QTRY_VERIFY(!build->isBuilding());
        QVERIFY(button->isEnabled());
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->isEnabled());
        // The text and the count belong together: the last box says "OK" and it is the only one,
        // so no other message came before it.
        QCOMPARE(boxes.lastText(), QStringLiteral("OK"));
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(value(QStringLiteral("SELECT Date FROM Voucher WHERE VoucherID = 7000")).toString(),
            QStringLiteral("1899-12-30"));
        delete w;
    }

    // The saver is a connection name and a switch at once. CompanyDatabase is already open through
    // TempCompany; any other name is opened on the same file by the test and closed again at its
    // end.
    void savesGoOnWhileItRuns_data()
    {
        QTest::addColumn<QString>("saver");
        QTest::newRow("a window of this copy") << db::CompanyDatabase;
        QTest::newRow("another copy") << QStringLiteral("AnotherCopy");
    }
    // The repair of a large company holds the books a step at a time: a
    // save made meanwhile, by a window of the copy that runs it or by
    // another copy, goes in at once (it waits for no lock at all) and
    // stands, and what it leaves empty is still filled.
    void savesGoOnWhileItRuns()
    {
        QFETCH(QString, saver);
        testing::TempCompany company;
        testing::breaksOnPurpose(company, {testing::textRow(booksaudit::Rule::Date, QStringLiteral("\"1899-12-30\""))},
            QStringLiteral("the repair fills an empty voucher date with the zero date, before any year"));
        const QString path = db::filePath(db::CompanyDatabase);
        // Enough rows for two full steps and a short third. Were kRowsPerStep 100, this would give
        // 205 vouchers, taken as 100, 100 and 5, so that saves after steps one and two still have
        // a step to follow them.
        const int vouchers = 2 * repair::kRowsPerStep + 5;
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO Voucher (VoucherID) SELECT 7000 + i FROM n"),
            {vouchers});
        // The repair gets a connection of its own, so that the company connection can play the
        // saving window. On one shared connection the two would not contend for a lock at all.
        const QString worker = QStringLiteral("RemoveNullWorker");
        db::open(worker, path);
        if (saver != db::CompanyDatabase)
            db::open(saver, path);
        // With a timeout of 0 SQLite reports a busy database at once and doesn't retry. A lock
        // still held by the repair while the callback runs therefore shows up as an SqlError and
        // not as a short delay that nobody notices.
        db::exec(saver, QStringLiteral("PRAGMA busy_timeout = 0"));
        // The highest planted id. The vouchers saved during the repair take last + 1 and last + 2,
        // so they can't clash with planted ones.
        const int last = 7000 + vouchers;
        int steps = 0;
        QStringList saveErrors;
        // The callback both counts and saves. It saves on its first two calls and later only
        // counts, so the repair has a bounded amount of new work and can come to its end.
        repair::RemoveNull(worker, [&] {
            ++steps;
            if (steps > 2)
                return;
            try {
                // A voucher's narration typed, and a new voucher saved with
                // cells left empty.
                db::Transaction t(saver);
                // The second save overwrites the text of the first. Finding "Typed by the clerk 2"
                // at the end shows that the later save stood and that the repair didn't put an
                // empty text over it.
                db::exec(saver, QStringLiteral("UPDATE Voucher SET LongNarration = ? WHERE VoucherID = ?"),
                    {QStringLiteral("Typed by the clerk %1").arg(steps), last});
                db::exec(saver, QStringLiteral("INSERT INTO Voucher (VoucherID) VALUES (?)"),
                    {last + steps});
                t.commit();
            } catch (const db::SqlError& e) {
                // Errors are collected and not checked here, since a failing QCOMPARE would return
                // from the lambda alone and the repair would run on. They are compared once the
                // connections are closed, and the list then shows their texts.
                saveErrors << e.description();
            }
        });
        db::exec(saver, QStringLiteral("PRAGMA busy_timeout = 30000"));
        db::close(worker);
        if (saver != db::CompanyDatabase)
            db::close(saver);
        QCOMPARE(saveErrors, QStringList());
        QVERIFY(steps > 2);
        QCOMPARE(value(QStringLiteral("SELECT LongNarration FROM Voucher WHERE VoucherID = ?"), {last}).toString(),
            QStringLiteral("Typed by the clerk 2"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherID > 7000")).toInt(), vouchers + 2);
        // One column of each of three kinds is looked at: a date, a text and a whole number. The
        // vouchers added during the repair are counted in as well.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE Date IS NULL OR LongNarration IS NULL "
                                      "OR CaseID IS NULL")).toInt(),
            0);
        QCOMPARE(value(QStringLiteral("SELECT Date FROM Voucher WHERE VoucherID = ?"), {last + 2}).toString(),
            QStringLiteral("1899-12-30"));
    }

    // A save of another copy of the program that finds the books held by a
    // step of the repair goes in as soon as that step ends, before the
    // next one: the repair's steps never take the books back from it.
    void aWaitingSaveOfAnotherCopyGoesFirst()
    {
        testing::TempCompany company;
        testing::breaksOnPurpose(company, {testing::textRow(booksaudit::Rule::Date, QStringLiteral("\"1899-12-30\""))},
            QStringLiteral("the repair fills an empty voucher date with the zero date, before any year"));
        const QString path = db::filePath(db::CompanyDatabase);
        // Three full steps and a remainder, so at least four in all; the check for more than three
        // ended steps at the end relies on it.
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO Voucher (VoucherID) SELECT 7000 + i FROM n"),
            {3 * repair::kRowsPerStep + 5});
        testing::OtherCopy copy;
        QVERIFY(copy.hold(path));
        // The id of the other copy's voucher. The planted ids run upwards from 7001 and must not
        // reach it, or its insert would fail on the key.
        const qint64 theirs = 9000001;
        const fileholds::Identity file = fileholds::identityOf(path);

        // Runs for every row a step writes, inside the step's transaction.
        struct During {
            // Raised by the callback given to RemoveNull. Seen from inside a row's update, 0
            // therefore means that the first step is running and 1 the second.
            int steps = 0; // ended
            // Set before the save is begun, so the many further rows of the first step don't begin
            // it again.
            bool asked = false;
            bool sawItWait = false;
            // -1 means not looked yet, 0 that the voucher was absent and 1 that it was there.
            // Keeping "not looked" apart stops a second step that never ran from passing as an
            // answer.
            int theirsInSecondStep = -1;
            std::function<void()> row;
        } during;
        // The driver hands out its handle as a QVariant holding a sqlite3 pointer, and data()
        // points at that pointer, hence the extra dereference. It must be the connection the
        // repair writes through, because SQL functions and temporary triggers belong to a single
        // connection.
        sqlite3* handle = *static_cast<sqlite3* const*>(db::database(db::CompanyDatabase).driver()->handle().data());
        // The address of during is handed to SQLite as user data and comes back in each call. The
        // lambda captures nothing, as SQLite takes a plain function pointer; the object must
        // outlive the last call, so the trigger is dropped below before the test ends.
        QCOMPARE(sqlite3_create_function(handle, "repairRowWritten", 0, SQLITE_UTF8, &during,
                     [](sqlite3_context* context, int, sqlite3_value**) {
                         static_cast<During*>(sqlite3_user_data(context))->row();
                         sqlite3_result_null(context);
                     },
                     nullptr, nullptr),
            SQLITE_OK);
        // A temporary trigger isn't stored in the books file. An ordinary one would be seen by the
        // other copy too, whose connection knows no repairRowWritten.
        exec(QStringLiteral("CREATE TEMP TRIGGER repairWrites AFTER UPDATE ON main.Voucher "
                            "BEGIN SELECT repairRowWritten(); END"));
        // Runs once for each updated row but acts on two of them: the first row of step one, where
        // it begins the other save, and the first row of step two, where it looks for the result.
        // Other rows pass through without effect.
        during.row = [&] {
            if (during.steps == 0 && !during.asked) {
                // The other copy's save, begun while the first step holds
                // the books: it waits for them.
                during.asked = true;
                // This must return without waiting for the save to finish. The step that holds the
                // books is stuck in this very function, so waiting here for the other copy to get
                // them would never end.
                copy.beginSave(theirs);
                // The deadline lets a copy that never comes to wait fail the test and not hang it.
                // A steady clock isn't moved by a change of the system time.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!fileholds::writerWaiting(file) && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // Asked afresh, because the loop may have ended by its deadline and not because a
                // writer was seen.
                during.sawItWait = fileholds::writerWaiting(file);
            } else if (during.steps == 1 && during.theirsInSecondStep < 0) {
                // What the second step sees as it begins.
                sqlite3_stmt* look = nullptr;
                sqlite3_prepare_v2(handle, "SELECT COUNT(*) FROM main.Voucher WHERE VoucherID = ?", -1, &look, nullptr);
                sqlite3_bind_int64(look, 1, theirs);
                // If the query couldn't be prepared, look stays null, stepping it gives no row and
                // the result keeps its -1, which fails the check below. Finalizing a null
                // statement does nothing.
                if (sqlite3_step(look) == SQLITE_ROW)
                    during.theirsInSecondStep = sqlite3_column_int(look, 0);
                sqlite3_finalize(look);
            }
        };
        repair::RemoveNull(db::CompanyDatabase, [&] { ++during.steps; });
        // Dropped before the checks, since a failing one returns from the test at once and would
        // leave a trigger that calls into during.
        exec(QStringLiteral("DROP TRIGGER temp.repairWrites"));
        QVERIFY(during.sawItWait);
        QCOMPARE(during.theirsInSecondStep, 1);
        QVERIFY(during.steps > 3);
        QVERIFY(copy.saved());
        QVERIFY(copy.release());
        // Its voucher, saved with cells left empty, is filled too.
        QCOMPARE(value(QStringLiteral("SELECT Date FROM Voucher WHERE VoucherID = ?"), {theirs}).toString(),
            QStringLiteral("1899-12-30"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE Date IS NULL OR CaseID IS NULL")).toInt(), 0);
    }

    void firstColumnUntouched()
    {
        testing::TempCompany company;
        testing::breaksOnPurpose(company, {testing::textRow(booksaudit::Rule::LineAccount, QStringLiteral("the books could not be read: 1 no such column: SaleTypeName"))},
            QStringLiteral("a damaged table whose columns the repair must leave alone; the books cannot be read through it"));
        exec(QStringLiteral("CREATE TABLE Scratch (a)"));
        // The key of a rowid table is never Null; a table whose first column
        // is no key keeps its Null there.
        exec(QStringLiteral("DROP TABLE SaleType"));
        // SaleType is rebuilt without any key and with Tag in first place, so the single row below
        // holds a Null in its first column. That Null is expected to come back as an empty text.
        exec(QStringLiteral("CREATE TABLE SaleType (Tag TEXT, SaleTypeID INTEGER, TaxationType TEXT, InputTaxCredit "
                            "TEXT, Region TEXT, TypeOfCentralTransaction TEXT, IssueSTForm TEXT, FormIssuableID INTEGER, "
                            "FormIssuable TEXT, ReceiveSTForm TEXT, FormReceivableID INTEGER, FormReceivable TEXT, "
                            "TaxPercentage REAL, BillSundryID INTEGER, BillsundryName TEXT)"));
        exec(QStringLiteral("INSERT INTO SaleType (SaleTypeID) VALUES (1)"));
        repair::RemoveNull(db::CompanyDatabase);
        // A null and an empty QString compare equal, so this line alone would also accept a Null;
        // the next one tells the two apart.
        QCOMPARE(value(QStringLiteral("SELECT Tag FROM SaleType")).toString(), QString());
        QVERIFY(!value(QStringLiteral("SELECT Tag FROM SaleType")).isNull()); // fixed column, filled
        QCOMPARE(value(QStringLiteral("SELECT TaxPercentage FROM SaleType")).toDouble(), 0.0);
    }

    void failureChangesNothing()
    {
        testing::TempCompany company;
        testing::breaksOnPurpose(company, {testing::voucherRow(booksaudit::Rule::Date, 1)},
            QStringLiteral("a damaged voucher with empty cells, its date among them, that a failed repair leaves as it was"));
        // The nullptr leaves the date empty, and the empty QVariant below does the same for the
        // account's OpBal. These are the cells that would show a repair that had got partway.
        voucher(1, QStringLiteral("Journal"), nullptr);
        account(500, 1, QVariant(), QStringLiteral("D"));
        // Takes away a column the repair expects, in a table it reaches after Voucher and Account,
        // so the failure comes when there are already tables it could have changed.
        exec(QStringLiteral("ALTER TABLE SaleType DROP COLUMN Region"));
        try {
            repair::RemoveNull(db::CompanyDatabase);
            // QFAIL records the failure and returns from the test. It throws nothing, so the catch
            // below doesn't swallow it.
            QFAIL("the repair passed over a missing column");
        } catch (const ProgramError& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("SaleType")));
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("Region")));
        }
        // Voucher and Account came first and are as they were.
        QVERIFY(value(QStringLiteral("SELECT Date FROM Voucher WHERE VoucherID = 1")).isNull());
        QVERIFY(value(QStringLiteral("SELECT OpBal FROM Account WHERE AccountID = 500")).isNull());
    }

    // Only the rows that hold an empty cell are written: a row without one
    // stays as stored, a second press writes nothing, and the indexes over
    // the filled columns (a partial one among them) come back as they were
    // defined and agree with the rows.
    void onlyRowsWithEmptyCellsWritten()
    {
        testing::TempCompany company;
        testing::breaksOnPurpose(company, {testing::voucherRow(booksaudit::Rule::MasterNamed, 1),
            testing::voucherRow(booksaudit::Rule::MasterNamed, 3)},
            QStringLiteral("vouchers holding a value in every column by its kind, account keys among them, that the repair reads"));
        // Vouchers 1 and 3 hold a value in every column, by the column's kind;
        // then voucher 3 loses one in a column no index holds. Voucher 2 is
        // empty in indexed columns and in others.
        voucher(1, QStringLiteral("Journal"), "2024-05-01");
        voucher(2, QStringLiteral("Journal"), "2024-05-02", {{QStringLiteral("VchNo"), 2}});
        voucher(3, QStringLiteral("Journal"), "2024-05-03");
        // Built together from one pass over the columns: sets holds the assignments that fill
        // vouchers 1 and 3, cells the expressions that later read a whole row back as one text.
        QStringList sets;
        QStringList cells;
        // Each result row describes a column: field 1 is its name, 2 its declared type and 5 its
        // place in the primary key, 0 for a column outside it.
        QSqlQuery columns = db::exec(db::CompanyDatabase, QStringLiteral("PRAGMA table_info(Voucher)"));
        while (columns.next()) {
            const QString name = QStringLiteral("\"%1\"").arg(columns.value(1).toString());
            const QString type = columns.value(2).toString().toUpper();
            // quote() writes a value as an SQL literal, so 7, 7.0 and '7' stay different in the
            // joined text. It also turns Null into the word NULL; a bare Null would make the whole
            // || chain Null.
            cells << QStringLiteral("quote(%1)").arg(name);
            // The key must keep its value and the date was given by voucher(). The rest get a
            // value by declared type, so a column declared INTEGER gets 7, a REAL one 2.5 and any
            // other the text 'kept'.
            if (columns.value(5).toInt() == 0 && name != QLatin1String("\"Date\""))
                sets << QStringLiteral("%1 = %2").arg(name,
                    type.contains(QLatin1String("INT"))        ? QStringLiteral("7")
                        : type.contains(QLatin1String("REAL")) ? QStringLiteral("2.5")
                                                               : QStringLiteral("'kept'"));
        }
        exec(QStringLiteral("UPDATE Voucher SET %1 WHERE VoucherID IN (1, 3)").arg(sets.join(QStringLiteral(", "))));
        exec(QStringLiteral("UPDATE Voucher SET VehicleNo = NULL WHERE VoucherID = 3"));
        const QString rowOf =
            QStringLiteral("SELECT %1 FROM Voucher WHERE VoucherID = ?").arg(cells.join(QStringLiteral(" || ',' || ")));
        const QString full = value(rowOf, {1}).toString();
        // Name and definition of each index in one text, sorted by name so that an index dropped
        // and made again compares equal. An index SQLite made itself has no sql; its Null is
        // skipped by group_concat.
        const QString indexes = QStringLiteral("SELECT group_concat(name || ':' || sql, ';') FROM "
                                               "(SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name)");
        const QString indexesBefore = value(indexes).toString();
        // Makes sure that there is a partial index among them; without one the comparison
        // afterwards would prove nothing about that case.
        QVERIFY(indexesBefore.contains(QStringLiteral("WHERE InstallmentID IS NOT NULL")));

        exec(QStringLiteral("CREATE TEMP TABLE written (id INTEGER)"));
        exec(QStringLiteral("CREATE TEMP TRIGGER voucherWritten AFTER UPDATE ON main.Voucher "
                            "BEGIN INSERT INTO written VALUES (OLD.VoucherID); END"));
        // Lists the id of each update, repeats included. The expected "2,3" thus says two things:
        // voucher 1 wasn't written, and the other two were written once each.
        const QString written = QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM written ORDER BY id)");
        repair::RemoveNull(db::CompanyDatabase);
        QCOMPARE(value(written).toString(), QStringLiteral("2,3"));
        QCOMPARE(value(rowOf, {1}).toString(), full);
        QCOMPARE(value(QStringLiteral("SELECT VehicleNo FROM Voucher WHERE VoucherID = 3")).toString(), QString(""));
        // In order: CaseID 0, CaseNo empty, SessionID 0, InstallmentID 0, TotalAmount 0.0,
        // GraceDays 0.0, PurchaseBillDate empty. One cell left Null would make the whole text
        // Null, so all seven are proved filled by a single comparison.
        QCOMPARE(value(QStringLiteral("SELECT CaseID || '|' || CaseNo || '|' || SessionID || '|' || InstallmentID || '|' "
                                      "|| TotalAmount || '|' || GraceDays || '|' || PurchaseBillDate FROM Voucher "
                                      "WHERE VoucherID = 2"))
                     .toString(),
            QStringLiteral("0||0|0|0.0|0.0|"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VehicleNo IS NULL OR CaseID IS NULL")).toInt(), 0);
        QCOMPARE(value(indexes).toString(), indexesBefore);
        QCOMPARE(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The partial index now holds voucher 2, whose InstallmentID is 0.
        QCOMPARE(value(QStringLiteral("SELECT VoucherID FROM Voucher INDEXED BY idxVoucherCaseInstallment WHERE "
                                      "CaseID = 0 AND TransactionType = 'Journal' AND InstallmentID = 0"))
                     .toInt(),
            2);

        exec(QStringLiteral("DELETE FROM written"));
        repair::RemoveNull(db::CompanyDatabase);
        // group_concat over no rows gives Null, so Null here means that the second run updated no
        // voucher.
        QVERIFY(value(written).isNull());
    }

    // Here od1 is the date expected in OD1, year first, and notDates the number of cheques whose
    // text can't be read as a date, 0 or 1 as there is one such cheque at most.
    void pdcDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("od1");
        QTest::addColumn<int>("notDates");
        QTest::newRow("day first") << "05-03-2014" << "2014-03-05" << 0;
        QTest::newRow("year end") << "31-12-2013" << "2013-12-31" << 0;
        QTest::newRow("no such day") << "31-02-2014" << "" << 1;
        QTest::newRow("letters") << "ab-03-2014" << "" << 1;
    }
    // Three cheques share the table: the first carries the text under test, the second already has
    // an OD1 that must stay, and the third has an empty date, which is neither filled nor counted
    // as bad.
    void pdcDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, od1);
        QFETCH(int, notDates);
        testing::TempCompany company;
        // Cheques as the case window stores them, each with its number.
        exec(QStringLiteral("INSERT INTO PDC (VoucherID, PDCNo, PDCDate) VALUES (1, '100001', ?)"), {text});
        exec(QStringLiteral("INSERT INTO PDC (VoucherID, PDCNo, PDCDate, OD1) "
                            "VALUES (2, '100002', '01-01-2014', '2000-01-01')"));
        exec(QStringLiteral("INSERT INTO PDC (VoucherID, PDCNo, PDCDate) VALUES (3, '100003', '')"));
        const auto [filled, bad] = repair::UpdatePdcDates(db::CompanyDatabase);
        QCOMPARE(bad, notDates);
        // Only the first cheque can be filled, so the two counts add up to 1: "05-03-2014" gives 1
        // filled and 0 bad, "31-02-2014" gives 0 filled and 1 bad.
        QCOMPARE(filled, 1 - notDates);
        QCOMPARE(value(QStringLiteral("SELECT OD1 FROM PDC WHERE VoucherID = 1")).toString(), od1);
        QCOMPARE(value(QStringLiteral("SELECT OD1 FROM PDC WHERE VoucherID = 2")).toString(), QStringLiteral("2000-01-01"));
        QVERIFY(value(QStringLiteral("SELECT OD1 FROM PDC WHERE VoucherID = 3")).isNull());
        QCOMPARE(repair::notDatesText(bad).isEmpty(), notDates == 0);
    }

    void upgradesAddOnlyMissingColumns()
    {
        testing::TempCompany company;
        exec(QStringLiteral("ALTER TABLE Voucher DROP COLUMN GraceDays"));
        exec(QStringLiteral("ALTER TABLE Voucher DROP COLUMN DifferenceDC"));
        // Two columns are gone, yet this list brings back one of them. The same call repeated adds
        // nothing, which shows that the count is of columns really added; the other column returns
        // with Command4.
        QCOMPARE(repair::AddVoucherColumns(db::CompanyDatabase, repair::upgradeColumns(QStringLiteral("Command2"))), 1);
        QCOMPARE(repair::AddVoucherColumns(db::CompanyDatabase, repair::upgradeColumns(QStringLiteral("Command2"))), 0);
        QCOMPARE(repair::AddVoucherColumns(db::CompanyDatabase, repair::upgradeColumns(QStringLiteral("Command4"))), 1);
        QVERIFY(db::hasColumn(db::CompanyDatabase, QStringLiteral("Voucher"), QStringLiteral("DifferenceDC")));
        for (const char* b : {"cmdUpdate", "Command1", "Command2", "Command3", "Command4"})
            QCOMPARE(repair::AddVoucherColumns(db::CompanyDatabase, repair::upgradeColumns(QString::fromLatin1(b))), 0);
        // Gives no result to compare: the test passes here if the call throws nothing on a company
        // whose columns are complete again.
        repair::CheckWideIds(db::CompanyDatabase);
    }
};

// The moc output is included below because a class with Q_OBJECT declared in a .cpp file has no
// header from which its meta-object code could be built separately.
QUILLARY_TEST_MAIN_WITH_OTHER_COPY(tst_Repair)
#include "tst_repair.moc"
