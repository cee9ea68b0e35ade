// quillary-audit on a generated company and on a company whose books a
// window test saved through its window: nothing to report, exit 0; on books
// broken afterwards it names the breach and exits 1.

#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "data/SignInThrottle.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& extra = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& k : extra.keys())
        env.insert(k, extra.value(k));
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.closeWriteChannel();
    if (!p.waitForFinished(300000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8(p.readAllStandardError())};
}

Run audit(const QString& file, const QStringList& user = {}, const QString& password = {}, QString home = {})
{
    // The tool's data folder: one of the test's own.
    if (home.isEmpty())
        home = QFileInfo(file).absolutePath();
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    if (!password.isEmpty())
        env.insert(QStringLiteral("QUILLARY_PASSWORD"), password);
    return runProgram(QStringLiteral(QUILLARY_BIN_DIR "/quillary-audit"), user + QStringList{file}, env);
}

void breakALine(const QString& file)
{
    db::open(QStringLiteral("breaking"), file);
    db::exec(QStringLiteral("breaking"),
        QStringLiteral("UPDATE Tran SET Amount = Amount + 0.01 WHERE rowid = (SELECT MIN(rowid) FROM Tran)"));
    db::close(QStringLiteral("breaking"));
}

} // namespace

class tst_Audit : public QObject {
    Q_OBJECT

private slots:
    void generatedCompany()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("generated.db"));
        const Run gen = runProgram(QStringLiteral(QUILLARY_BIN_DIR "/quillary-gencompany"),
            {QStringLiteral("--cases"), QStringLiteral("300"), QStringLiteral("--tran"), QStringLiteral("20000"),
                QStringLiteral("--no-register"), file});
        QVERIFY2(gen.exitCode == 0, qPrintable(gen.err));
        QVERIFY(gen.out.contains(QStringLiteral("books audit: 0 breach(es)")));
        Run r = audit(file);
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        QVERIFY(r.out.contains(QStringLiteral(": 0 breach(es)")));

        breakALine(file);
        r = audit(file);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(QStringLiteral("rule 1 voucher balance")), qPrintable(r.out));
    }

    // The rules of closed cases, of the 'HP Charges' vouchers and of the
    // deposit, each broken in a generated company as an earlier version
    // broke it: the tool names the rule and exits 1.
    void plantedBreachesNamed_data()
    {
        QTest::addColumn<QStringList>("plant");
        QTest::addColumn<QString>("rule");
        // A receipt of a closed case deleted with its 'HP Charges' voucher,
        // the installments' totals worked again without it.
        const QString receiptOfAClosedCase = QStringLiteral(
            "(SELECT MIN(r.VoucherID) FROM Voucher r JOIN Voucher c ON c.CaseID = r.CaseID "
            "AND c.TransactionType = 'Close Case' WHERE r.TransactionType = 'Installment Receipt')");
        QTest::newRow("a receipt of a closed case deleted")
            << QStringList{QStringLiteral("CREATE TEMP TABLE Gone AS SELECT VoucherID FROM Voucher WHERE VoucherID = %1 "
                                          "OR PurchaseTypeID = %1 AND TransactionType = 'HP Charges'")
                               .arg(receiptOfAClosedCase),
                   QStringLiteral("DELETE FROM Receipt WHERE VoucherID IN (SELECT VoucherID FROM Gone)"),
                   QStringLiteral("DELETE FROM Tran WHERE VoucherID IN (SELECT VoucherID FROM Gone)"),
                   QStringLiteral("DELETE FROM Voucher WHERE VoucherID IN (SELECT VoucherID FROM Gone)"),
                   QStringLiteral("UPDATE Installments SET ON1 = (SELECT round(TOTAL(r.ReceiptAmt), 2) FROM Receipt r "
                                  "WHERE r.InstallmentID = Installments.InstallmentID)"),
                   QStringLiteral("UPDATE Installments SET ON3 = MIN(ON1, IFNULL(HireChargesAmt, 0)), "
                                  "ON2 = round(ON1 - MIN(ON1, IFNULL(HireChargesAmt, 0)), 2)")}
            << "rule 4 closed case";
        // A receipt of a case booking its hire charges at receipt left
        // without its 'HP Charges' voucher while the case runs.
        QTest::newRow("a receipt without its 'HP Charges' voucher")
            << QStringList{QStringLiteral("CREATE TEMP TABLE Gone AS SELECT MAX(h.VoucherID) AS VoucherID FROM Voucher h "
                                          "WHERE h.TransactionType = 'HP Charges' AND EXISTS (SELECT 1 FROM Installments i "
                                          "WHERE i.VoucherID = h.CaseID AND IFNULL(i.ON1, 0) < i.InstallmentAmt)"),
                   QStringLiteral("DELETE FROM Tran WHERE VoucherID IN (SELECT VoucherID FROM Gone)"),
                   QStringLiteral("DELETE FROM Voucher WHERE VoucherID IN (SELECT VoucherID FROM Gone)"),
                   QStringLiteral("UPDATE Voucher SET PurchaseTypeID = 0 WHERE PurchaseTypeID IN (SELECT VoucherID "
                                  "FROM Gone)")}
            << "rule 4 hire charges at receipt: receipt";
        // The deposit of a case entered booking at receipt, which posted
        // none, refunded to its hirer.
        const QString caseAtReceipt = QStringLiteral(
            "(SELECT MIN(b.VoucherID) FROM CaseHireChargesBasis b WHERE b.AtReceipt = 'Y' AND NOT EXISTS "
            "(SELECT 1 FROM Voucher c WHERE c.CaseID = b.VoucherID AND c.TransactionType = 'Close Case'))");
        QTest::newRow("a deposit the books never held refunded")
            << QStringList{QStringLiteral("CREATE TEMP TABLE Refunded AS SELECT (SELECT MAX(VoucherID) + 1 FROM Voucher) "
                                          "AS VoucherID, v.VoucherID AS CaseID, v.CaseNo, v.Date, v.AccountID, "
                                          "v.AccountName FROM Voucher v WHERE v.VoucherID = %1")
                               .arg(caseAtReceipt),
                   QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, CaseNo, "
                                  "AccountID, AccountName, AccountID1, AccountName1, TotalAmount, ProcessName, "
                                  "SessionID) SELECT VoucherID, 'Refund', 1, Date, CaseID, CaseNo, AccountID, AccountName, "
                                  "62, (SELECT AccountName FROM Account WHERE AccountID = 62), 1, 'Contingency', 1 "
                                  "FROM Refunded"),
                   QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) "
                                  "SELECT VoucherID, Date, 'Refund', AccountID, AccountName, 'C', 1 FROM Refunded"),
                   QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) "
                                  "SELECT VoucherID, Date, 'Refund', 62, (SELECT AccountName FROM Account "
                                  "WHERE AccountID = 62), 'D', 1 FROM Refunded")}
            << "rule 4 deposit in debit";
    }

    void plantedBreachesNamed()
    {
        QFETCH(QStringList, plant);
        QFETCH(QString, rule);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("generated.db"));
        const Run gen = runProgram(QStringLiteral(QUILLARY_BIN_DIR "/quillary-gencompany"),
            {QStringLiteral("--cases"), QStringLiteral("60"), QStringLiteral("--tran"), QStringLiteral("4000"),
                QStringLiteral("--no-register"), file});
        QVERIFY2(gen.exitCode == 0, qPrintable(gen.err));
        QVERIFY(!audit(file).out.contains(rule));
        {
            db::open(QStringLiteral("planting"), file);
            const auto close = qScopeGuard([] { db::close(QStringLiteral("planting")); });
            for (const QString& sql : plant)
                db::exec(QStringLiteral("planting"), sql);
        }
        const Run r = audit(file);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(rule), qPrintable(r.out));
    }

    void companyOfAWindowTest()
    {
        // The payment window test's entry, keyed from the date to Save; the
        // fixture keeps the company it built.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Quillary12.db"));
        QProcessEnvironment keep;
        keep.insert(QStringLiteral("QUILLARY_TEST_KEEP_COMPANY"), file);
        const Run t = runProgram(QStringLiteral(QUILLARY_BIN_DIR "/../tests/vouchers_windows_tst_frmpayment"),
            {QStringLiteral("entryWithKeysFromDateToSave")}, keep);
        QVERIFY2(t.exitCode == 0, qPrintable(t.out + t.err));
        QVERIFY(QFileInfo::exists(file));
        db::open(QStringLiteral("look"), file);
        const qint64 lines = db::scalar(QStringLiteral("look"), QStringLiteral("SELECT COUNT(*) FROM Tran")).toLongLong();
        db::close(QStringLiteral("look"));
        QVERIFY(lines >= 2);
        // The company has users: the audit opens it for one of them.
        testing::addTestUser(dir.path());
        const QStringList user{QStringLiteral("--user"), testing::testUser().userName};
        const QString password = testing::testUser().password;
        Run r = audit(file, user, password);
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        QVERIFY(r.out.contains(QStringLiteral(": 0 breach(es)")));
        QCOMPARE(audit(file).exitCode, 1);

        // A password on the command line is refused.
        QCOMPARE(audit(file, user + QStringList{QStringLiteral("--password"), password}).exitCode, 2);

        breakALine(file);
        r = audit(file, user, password);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(QStringLiteral("rule 1 voucher balance")), qPrintable(r.out));
    }

    // Runs of the tool each with a data folder of its own (a fresh company
    // list) count their wrong passwords in the one count of the company, as
    // the program's own sign-in does.
    void wrongPasswordsCountWhateverTheDataFolder()
    {
        testing::TempCompany company;
        testing::addTestUser(company.folder());
        db::close(db::CompanyDatabase);
        const QString file = QDir(company.folder()).filePath(kCompanyDbName);
        const QStringList user{QStringLiteral("--user"), testing::testUser().userName};
        for (int i = 0; i < 4; ++i) {
            const QString home = company.path(QStringLiteral("home %1").arg(i));
            QVERIFY(QDir().mkpath(home));
            const Run r = audit(file, user, QStringLiteral("a guess %1").arg(i), home);
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(QStringLiteral("Access Denied.")) || r.err.contains(QStringLiteral("Too many failed attempts")),
                qPrintable(r.err));
        }
        // Three refusals at least (a run during the wait after the third is
        // refused unchecked), all in the company's own count.
        const int failures = signin::attemptThrottle().failuresInARow(signin::who(file, testing::testUser().userName));
        QVERIFY2(failures >= signin::AttemptThrottle::kFreeFailures, qPrintable(QString::number(failures)));
        signin::attemptThrottle().forgetAll();
        QFile::remove(signin::triesFile(file));
    }
};

QTEST_GUILESS_MAIN(tst_Audit)
#include "tst_audit.moc"
