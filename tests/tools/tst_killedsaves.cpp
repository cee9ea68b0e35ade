// Saves killed part-way over real books: a generated company (cases,
// receipts, expense vouchers, closures over a year) takes a voucher, a
// receipt or a restore in a child process that is killed (SIGKILL) at a
// point inside the write; what the file holds afterwards is the books as
// they were, and the books audit finds nothing in them.

#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"

#include "GenCompany.h"
#include "cases/ReceiptEngine.h"
#include "data/Backup.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherPosting.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>
#include <functional>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// SIGKILL can't be caught, so no destructor, rollback or SQLite clean-up runs after it. The
// function never returns, which is why it sets no result.
void killHere(sqlite3_context*, int, sqlite3_value**)
{
    ::raise(SIGKILL);
}

// Kills the process when the connection writes the n-th row of the table
// (counted from now), inside the statement that writes it.
void killOnRow(const QString& connection, const QString& table, int n)
{
    // The QVariant holds a sqlite3* and data() points at that stored pointer, so handle has to
    // stay alive until the pointer has been read out. The function is registered on this
    // connection only; other connections to the file don't know kill_here.
    const QVariant handle = QSqlDatabase::database(connection).driver()->handle();
    sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
    QVERIFY(sqlite3_create_function(h, "kill_here", 0, SQLITE_UTF8, nullptr, killHere, nullptr, nullptr) == SQLITE_OK);
    // Counter and trigger are TEMP objects: they belong to this connection and leave the schema of
    // the books file alone. The counter is created after the function and before the trigger that
    // uses both.
    db::exec(connection, QStringLiteral("CREATE TEMP TABLE KillCount (n INTEGER)"));
    db::exec(connection, QStringLiteral("INSERT INTO KillCount VALUES (0)"));
    // The trigger fires within the INSERT, while the write is still unfinished. With n = 2 the
    // first row sets the counter to 1 and the WHERE yields no row, so kill_here isn't called; the
    // second row sets it to 2 and the process dies. If fewer than n rows are written the process
    // lives on, and runKilled reports false.
    db::exec(connection,
        QStringLiteral("CREATE TEMP TRIGGER KillOnRow AFTER INSERT ON main.\"%1\" BEGIN "
                       "UPDATE KillCount SET n = n + 1; SELECT kill_here() WHERE (SELECT n FROM KillCount) = %2; END")
            .arg(table)
            .arg(n));
}

// Runs the step in a child process; true when the child died of SIGKILL.
bool runKilled(const std::function<void()>& step)
{
    // An SQLite connection must not be carried across a fork, so both are closed first and a step
    // that needs the books opens them itself in the child.
    for (const QString& c : {db::CompanyDatabase, db::CompaniesDatabase})
        db::close(c);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child works on a copy of the parent's memory: what the step captures by reference
        // can be read, but its changes and any failed check in it don't reach the parent. _exit
        // leaves without running the exit handlers or flushing the buffers copied from the parent.
        step();
        ::_exit(3); // the step never reached its kill
    }
    int status = 0;
    // A failed fork gives -1, and waitpid with -1 would wait for any child, so that case is ruled
    // out first.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return false;
    // WTERMSIG means something only when WIFSIGNALED holds. The normal exits 3, 4 and 5 used by
    // the steps all give false here, so a child that never got as far as its kill fails the test.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// What the books hold, table by table, with the sums of the lines.
QStringList booksFigures(const QString& file)
{
    // Uses a connection of its own, closed again before returning, so it can run before and after
    // the child. After a kill this is the first read of the file, the moment at which SQLite
    // undoes a transaction left unfinished. The entries come in a fixed order, so two results can
    // be compared as lists.
    const QString c = QStringLiteral("Figures");
    db::open(c, file);
    QStringList out;
    for (const char* table : {"Voucher", "Tran", "Receipt", "Installments"})
        out << QStringLiteral("%1 %2").arg(QLatin1String(table))
                   .arg(db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).toLongLong());
    // Rounding to two decimals keeps floating-point noise in the sums from showing up as a
    // difference between two readings.
    out << QStringLiteral("debits %1").arg(
        db::scalar(c, QStringLiteral("SELECT ROUND(SUM(Amount), 2) FROM Tran WHERE DC = 'D'")).toString());
    out << QStringLiteral("received %1").arg(
        db::scalar(c, QStringLiteral("SELECT ROUND(SUM(ON1), 2) FROM Installments")).toString());
    db::close(c);
    return out;
}

} // namespace

// QtTest runs init and cleanup around every data row, so each kill hits freshly generated books
// and no row sees what an earlier one left.
class TestKilledSaves : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempEnvironment> env;
    QString folder;
    QString file;

    // The folder is a global of the process. When a killed step calls this, the setting and the
    // connection exist in the child alone; the restore test calls it in the parent and has to
    // close the connection itself.
    void openCompany()
    {
        shared::CompanyFolder = folder;
        db::open(db::CompanyDatabase, file, true);
    }

private slots:
    void init()
    {
        env = std::make_unique<testing::TempEnvironment>();
        folder = env->path(QStringLiteral("Data 1"));
        QVERIFY(QDir().mkpath(folder));
        file = paths::join(folder, kCompanyDbName);
        gencompany::Options o;
        o.cases = 12;
        o.tranRows = 1500;
        o.companyName = QStringLiteral("Killed Saves Finance");
        QVERIFY(gencompany::generate(o, file));
        // The new books must pass the audit before anything is killed; otherwise a finding
        // afterwards could come from the generator and not from the broken write.
        const booksaudit::Report before = testing::auditCompanyFolder(folder);
        QVERIFY2(before.sound(), qPrintable(before.text()));
    }

    void cleanup()
    {
        // The connection is closed before the environment holding its file goes away. This also
        // covers a test that stopped at a failed check with the company still open.
        db::close(db::CompanyDatabase);
        env.reset();
    }

    void killedVoucherLeavesTheBooksAsTheyWere_data()
    {
        // The number is the count of Tran rows at which the child dies. The voucher has three
        // lines, so 3 kills when all its lines are in but the posting call hasn't returned.
        QTest::addColumn<int>("line");
        QTest::newRow("after its first line") << 1;
        QTest::newRow("after its second line") << 2;
        QTest::newRow("after its last line") << 3;
    }

    void killedVoucherLeavesTheBooksAsTheyWere()
    {
        QFETCH(int, line);
        const QStringList before = booksFigures(file);
        QVERIFY(runKilled([&] {
            openCompany();
            // Armed before the query below, which does no harm, since the trigger counts inserts
            // into Tran and not reads.
            killOnRow(db::CompanyDatabase, QStringLiteral("Tran"), line);
            QSqlQuery q = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT AccountID, AccountName FROM Account WHERE AccountsGroupID IN (11, 12, 28) "
                               "ORDER BY AccountID LIMIT 2"));
            QList<vouchers::PostingLine> lines;
            // The size of the list before each append picks the amount: 1234.10 for the first
            // account, 2345.20 for the second. Together they make the 3579.30 of the credit line,
            // so the voucher balances and can't be turned down for a difference.
            const double amounts[] = {1234.10, 2345.20};
            while (q.next() && lines.size() < 2)
                lines << vouchers::PostingLine{q.value(0).toLongLong(), q.value(1).toString(), QStringLiteral("D"),
                    amounts[lines.size()], QString()};
            lines << vouchers::PostingLine{14, QStringLiteral("Salesman Commission"), QStringLiteral("C"), 3579.30,
                QString()};
            lines[1].dc = QStringLiteral("D");
            vouchers::VoucherHeader h;
            h.transactionType = QStringLiteral("Journal");
            // Takes the latest voucher date in the books. left(10) keeps the yyyy-MM-dd part, so a
            // time stored after it doesn't spoil the ISO parsing.
            h.date = QDate::fromString(
                db::scalar(db::CompanyDatabase, QStringLiteral("SELECT MAX(Date) FROM Voucher")).toString().left(10),
                Qt::ISODate);
            vouchers::PostVoucher(h, lines);
        }));
        // All three rows expect the same: even with every line inserted, a voucher whose save
        // didn't finish leaves no trace in the counts or sums.
        QCOMPARE(booksFigures(file), before);
        const booksaudit::Report after = testing::auditCompanyFolder(folder);
        QVERIFY2(after.sound(), qPrintable(after.text()));
    }

    void killedReceiptLeavesTheBooksAsTheyWere_data()
    {
        // The count applies to the named table alone. "Voucher" 2 therefore lets the receipt's own
        // voucher through and dies at the next one, by which time the first must still be
        // undoable.
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        QTest::newRow("after its voucher row") << "Voucher" << 1;
        QTest::newRow("after its first line") << "Tran" << 1;
        QTest::newRow("after its first receipt row") << "Receipt" << 1;
        QTest::newRow("after its last receipt row") << "Receipt" << 3;
        QTest::newRow("after its hire charges' voucher") << "Voucher" << 2;
    }

    void killedReceiptLeavesTheBooksAsTheyWere()
    {
        QFETCH(QString, table);
        QFETCH(int, row);
        const QStringList before = booksFigures(file);
        QVERIFY(runKilled([&] {
            openCompany();
            // The first case with three installments outstanding.
            QSqlQuery q = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT v.CaseNo FROM Voucher v WHERE v.TransactionType = 'New Case' "
                               "AND IFNULL(v.Closed, 'N') <> 'Y' AND (SELECT COUNT(*) FROM Installments i "
                               "WHERE i.VoucherID = v.VoucherID AND IFNULL(i.ON1, 0) < i.InstallmentAmt) >= 3 "
                               "ORDER BY v.VoucherID LIMIT 1"));
            if (!q.next())
                ::_exit(4);
            const std::optional<receipts::CaseFound> found = receipts::LookUpCase(q.value(0).toString());
            if (!found)
                ::_exit(5);
            QSqlQuery bank = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT AccountID, AccountName FROM Account WHERE AccountsGroupID IN (11, 12, 28) "
                               "ORDER BY AccountID LIMIT 1"));
            bank.next();
            receipts::ReceiptEntry entry;
            entry.caseId = found->caseId;
            entry.caseNo = q.value(0).toString();
            entry.accountId = found->accountId;
            entry.accountName = found->accountName;
            entry.paymentAccountId = bank.value(0).toLongLong();
            entry.paymentAccountName = bank.value(1).toString();
            entry.date = QDate::fromString(
                db::scalar(db::CompanyDatabase, QStringLiteral("SELECT MAX(Date) FROM Voucher")).toString().left(10),
                Qt::ISODate);
            entry.lines = receipts::ListOutstandingInstallments(found->caseId);
            // Adds up what is outstanding on the first three installments: 500, 500 and 450 would
            // give a receipt of 1450. The figures are text, hence NumericValue.
            double amount = 0;
            for (int i = 0; i < 3 && i < entry.lines.size(); ++i)
                amount += vouchers::NumericValue(entry.lines[i].outstanding);
            entry.installmentPart = amount;
            receipts::AllocateOverInstallments(entry.lines, entry.installmentPart);
            // Armed last, after the entry is complete, so the rows counted are those that
            // SaveReceipt writes.
            killOnRow(db::CompanyDatabase, table, row);
            receipts::SaveReceipt(entry);
        }));
        QCOMPARE(booksFigures(file), before);
        const booksaudit::Report after = testing::auditCompanyFolder(folder);
        QVERIFY2(after.sound(), qPrintable(after.text()));
    }

    void killedRestoreLeavesTheBooksAsTheyWere_data()
    {
        // The kill comes at the first progress report that reaches this figure: with 50, reports
        // of 40 and 60 would kill at 60. With 0 the very first report kills.
        QTest::addColumn<int>("percent");
        QTest::newRow("at its start") << 0;
        QTest::newRow("half way") << 50;
        QTest::newRow("at its end") << 100;
    }

    void killedRestoreLeavesTheBooksAsTheyWere()
    {
        QFETCH(int, percent);
        // A backup of the books, then a voucher more: the restore would take
        // the books back to the backup.
        const QString backupFile = env->path(QStringLiteral("books.bk"));
        // The figures of the backup are read before the extra voucher is posted. That voucher adds
        // 1234.10 to the debits, so the two sets of figures differ and a mixture of both states
        // can be told from either.
        backup::backupCompany(testing::grantFor(folder), folder, backupFile);
        const QStringList backedUp = booksFigures(file);
        openCompany();
        vouchers::VoucherHeader h;
        h.transactionType = QStringLiteral("Journal");
        h.date = QDate::fromString(
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT MAX(Date) FROM Voucher")).toString().left(10),
            Qt::ISODate);
        vouchers::PostVoucher(h,
            {vouchers::PostingLine{14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 1234.10, QString()},
                vouchers::PostingLine{1, QStringLiteral("Cash"), QStringLiteral("C"), 1234.10, QString()}});
        // The parent's connection is closed before the figures are read and the restore replaces
        // the books.
        db::close(db::CompanyDatabase);
        const QStringList before = booksFigures(file);
        const companyaccess::Grant grant = testing::grantFor(folder);
        QVERIFY(runKilled([&] {
            backup::restoreCompany(grant, backupFile, folder, backup::Unverified::Refuse, [percent](int p) {
                if (p >= percent)
                    ::raise(SIGKILL);
            });
        }));
        // Either the books as they were or the backup's, whole: never a part.
        const QStringList after = booksFigures(file);
        // Both results are allowed because a late kill may fall after the restored books have
        // taken the place of the old ones. The message prints the figures found, as there is no
        // single expected value to show.
        QVERIFY2(after == before || after == backedUp, qPrintable(after.join(QStringLiteral(", "))));
        const booksaudit::Report audit = testing::auditCompanyFolder(folder);
        QVERIFY2(audit.sound(), qPrintable(audit.text()));
    }
};

QTEST_GUILESS_MAIN(TestKilledSaves)
#include "tst_killedsaves.moc"
