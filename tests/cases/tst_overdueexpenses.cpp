// "Save Expense Vouchers": one balanced 'Expense Voucher' per ticked row, all
// in one transaction, the hirer debited with the sum of the rounded credits,
// bad charges refused before anything is written, and charged installments
// left out of the next grid.

#include "common/TestSupport.h"
#include "cases/CaseRecord.h"
#include "cases/OverdueExpenses.h"
#include "cases/ReceiptEngine.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "vouchers/VoucherNumbering.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace cases;

namespace {

// Ids of the case and its hirer that init() writes. The expected voucher lines spell the party as
// "5000", so a change of kParty has to be made in those texts too.
constexpr qint64 kCase = 10;
constexpr qint64 kParty = 5000;

QVariant value(const QString& sql, const QVariantList& values = {})
{
    return db::scalar(db::CompanyDatabase, sql, values);
}

// Counts expense vouchers alone, so the case voucher from init() and the payments or receipts some
// tests add do not disturb the number.
int voucherCount()
{
    return value(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Expense Voucher'")).toInt();
}

// Counts the lines of all vouchers. init() posts none, so 0 after a save means that not a single
// line was left behind.
int tranCount()
{
    return value(QStringLiteral("SELECT count(*) FROM Tran")).toInt();
}

// The four charges are given as text, because that is how the grid holds what the user typed;
// blanks, signs and unreadable entries must reach the save unchanged. The B.I.A., total and
// payable cells stay unset, as these tests judge charges only.
OverdueGridRow row(qint64 id, double no, const QString& penal, const QString& bounce, const QString& collection,
    const QString& interest = {}, bool ticked = true)
{
    OverdueGridRow r;
    r.setNumber(OverdueColID, double(id));
    r.setNumber(OverdueColEmiNo, no);
    r.setNumber(OverdueColEmiAmt, 1000);
    r.cells[OverdueColPenal] = penal;
    r.cells[OverdueColBounce] = bounce;
    r.cells[OverdueColCollection] = collection;
    r.cells[OverdueColBiaInterest] = interest;
    r.ticked = ticked;
    return r;
}

// Matches the case written by init(), so a test has to change a field to make the entry disagree
// with the books. A voucher number of 0 stands for an empty number box.
OverdueExpenseEntry entry(double vchNo = 14)
{
    OverdueExpenseEntry e;
    e.caseId = kCase;
    e.caseNo = QStringLiteral("7");
    e.accountId = kParty;
    e.accountName = QStringLiteral("Ramesh Kumar");
    e.date = QDate(2024, 6, 20);
    e.vchNo = vchNo;
    e.longNarration = QStringLiteral("June charges");
    return e;
}

// The lines of a voucher: "D 5000 150" style texts in line order.
QStringList linesOf(qint64 voucherId)
{
    QStringList out;
    // The order by rowid keeps the lines in the order they were posted, so a test can check that
    // the debit of the party comes first and the credits follow in the order of the charge
    // columns.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT DC, AccountID, Amount, AccountName, ShortNarration IS NULL FROM Tran "
                       "WHERE VoucherID = ? ORDER BY rowid"),
        {voucherId});
    while (q.next())
        out << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}

} // namespace

// init() and cleanup() run around each test function, and around each row of a data table, so
// every save starts from the same books and the expected voucher ids and numbers do not depend on
// what ran before.
class TestOverdueExpenses : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void linesOfOneRow_data();
    void linesOfOneRow();
    void batchOfTickedRowsInGridOrder();
    void refusesBadCharges_data();
    void refusesBadCharges();
    void noTickedRowWritesNothing();
    void missingAccountKeepsNothing();
    void chargedInstallmentsLeaveTheGrid();
    void emptyNumberBoxTakesTheReceiptsNumber_data();
    void emptyNumberBoxTakesTheReceiptsNumber();
    void savedAsTheBooksStand_data();
    void savedAsTheBooksStand();

private:
    // Held by pointer so that cleanup() can close the company between tests. make_unique in init()
    // builds the new one before the old pointer is released, so without the reset in cleanup() two
    // would exist at the same time.
    std::unique_ptr<testing::TempCompany> m_company;
};

void TestOverdueExpenses::init()
{
    m_company = std::make_unique<testing::TempCompany>();
    const QString c = db::CompanyDatabase;
    db::exec(c, QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                               "VALUES (?, 'Ramesh Kumar', 16, 0, 'D')"),
        {kParty});
    // The session gets an id other than 1, and the current session set at the end of init() must
    // name the same one. The batch test looks for this 3 in the vouchers and in their lines.
    db::exec(c, QStringLiteral("UPDATE Session SET SessionID = 3 WHERE SessionID = 1"));
    db::exec(c, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseNo, AccountID, "
                               "AccountName, GraceDays, OverdueHireMoney) "
                               "VALUES (?, 'New Case', 7, '2024-04-01', '7', ?, 'Ramesh Kumar', 0, 2)"),
        {kCase, kParty});
    RecordHireChargesBasis(kCase, false);
    // Gives installments 101, 102 and 103, numbered 1 to 3 and due on 5 March, 5 April and 5 May
    // 2024, all before the entry's date of 20 June.
    for (int i = 1; i <= 3; ++i)
        db::exec(c, QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentDate, "
                                   "InstallmentAmt) VALUES (?, ?, ?, ?, 1000)"),
            {100 + i, kCase, i, QDate(2024, 2 + i, 5).toString(QStringLiteral("yyyy-MM-dd"))});
    // These are process-wide values that cleanup() does not put back; each init() sets them again.
    shared::CurrentSessionID = 3;
    shared::CurrentSessionName = QStringLiteral("2024-2025");
}

// QtTest calls this after a failed test as well, so a failure does not leave its company to the
// next one.
void TestOverdueExpenses::cleanup()
{
    m_company.reset();
}

// Penal, bounce, collection and B.I.A. interest are credited to accounts 19, 20, 21 and 22 in that
// order, after one debit of the party for their sum, as in 20 + 100 + 50 + 7.5 = 177.5. A charge
// that is empty, zero or rounds to zero gets no line.
void TestOverdueExpenses::linesOfOneRow_data()
{
    QTest::addColumn<QStringList>("charges"); // penal, bounce, collection, B.I.A. interest
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<double>>("stored"); // the four charge columns
    QTest::newRow("collection only")
        << QStringList{"", "0", "150", ""} << QStringList{"D 5000 150", "C 21 150"}
        << QList<double>{0, 0, 150, 0};
    QTest::newRow("all four")
        << QStringList{"20", "100", "50", "7.5"}
        << QStringList{"D 5000 177.5", "C 19 20", "C 20 100", "C 21 50", "C 22 7.5"}
        << QList<double>{20, 100, 50, 7.5};
    QTest::newRow("all zero: no lines") << QStringList{"0", "0", "", ""} << QStringList{}
                                        << QList<double>{0, 0, 0, 0};
    QTest::newRow("below a paisa: no lines") << QStringList{"0.004", "", "", ""} << QStringList{}
                                             << QList<double>{0, 0, 0, 0};
    // 0.125 + 0.125 rounds to 0.2 as a sum, but the credits are 0.12 each.
    QTest::newRow("debit is the sum of the rounded credits")
        << QStringList{"0.125", "", "0.125", ""} << QStringList{"D 5000 0.24", "C 19 0.12", "C 21 0.12"}
        << QList<double>{0.12, 0, 0.12, 0};
    // A half goes to the even digit: 10.135 moves up to 10.14 because 3 is odd, while 0.125 in the
    // row above goes down to 0.12 because 2 is even.
    QTest::newRow("halves to even") << QStringList{"10.135", "", "", ""}
                                    << QStringList{"D 5000 10.14", "C 19 10.14"} << QList<double>{10.14, 0, 0, 0};
    QTest::newRow("blanks around a number") << QStringList{" 30 ", "", "", ""}
                                            << QStringList{"D 5000 30", "C 19 30"} << QList<double>{30, 0, 0, 0};
}

// Even a row whose charges are all zero must give a voucher, just one without lines; the sum at
// the end needs coalesce for that case, as a sum over no lines is null. Rounding that sum to six
// places takes out the noise of adding decimals in floating point.
void TestOverdueExpenses::linesOfOneRow()
{
    QFETCH(QStringList, charges);
    QFETCH(QStringList, lines);
    QFETCH(QList<double>, stored);
    const ExpenseVoucherSave saved
        = SaveExpenseVouchers(entry(), {row(102, 2, charges.at(0), charges.at(1), charges.at(2), charges.at(3))});
    QVERIFY(!saved.refusal);
    QCOMPARE(saved.voucherIds.size(), 1);
    const qint64 id = saved.voucherIds.first();
    QCOMPARE(linesOf(id), lines);
    // The voucher itself must store the rounded amounts, the same as its lines, and 0 where the
    // cell was empty.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT PenalCharges, BounceCharges, CollectionCharges, BIAInterest FROM Voucher "
                       "WHERE VoucherID = ?"),
        {id});
    QVERIFY(q.next());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(q.value(i).toDouble(), stored.at(i));
    // Debits equal credits.
    QCOMPARE(value(QStringLiteral("SELECT round(coalesce(sum(CASE DC WHEN 'D' THEN Amount ELSE -Amount END), 0), 6) "
                                  "FROM Tran WHERE VoucherID = ?"),
                 {id})
                 .toDouble(),
        0.0);
}

void TestOverdueExpenses::batchOfTickedRowsInGridOrder()
{
    // Makes 40 the highest voucher id, so the batch has to go on with 41, 42 and 43.
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date) VALUES (40, 'Payment', 1, "
                       "'2024-06-01')"));
    // Row two is unticked and its text could not be read as a charge; it must neither refuse the
    // batch nor use up an id. Installment 102 comes again in the next row, this time ticked, and
    // is the one that gets voucher 42.
    const ExpenseVoucherSave saved = SaveExpenseVouchers(entry(),
        {row(101, 1, "10", "", "", ""), row(102, 2, "abc", "", "", "", false), row(102, 2, "0", "", "5", ""),
            row(103, 3, "", "100", "", "")});
    QVERIFY(!saved.refusal); // the unticked row's text is not read
    QCOMPARE(saved.voucherIds, (QList<qint64>{41, 42, 43}));
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT VoucherID, CaseID, VchNo, Date, LongNarration, AccountID, AccountName, CaseNo, "
                       "InstallmentID, InstallmentNo, SessionID, SessionName FROM Voucher "
                       "WHERE TransactionType = 'Expense Voucher' ORDER BY VoucherID"));
    QList<qint64> installments;
    while (q.next()) {
        QCOMPARE(q.value(1).toLongLong(), kCase);
        // One save gives one number: all three vouchers carry 14 and differ by id and installment.
        QCOMPARE(q.value(2).toDouble(), 14.0);
        QCOMPARE(q.value(3).toString(), QStringLiteral("2024-06-20"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("June charges"));
        QCOMPARE(q.value(5).toLongLong(), kParty);
        QCOMPARE(q.value(6).toString(), QStringLiteral("Ramesh Kumar"));
        QCOMPARE(q.value(7).toString(), QStringLiteral("7"));
        QCOMPARE(q.value(10).toLongLong(), qint64(3));
        installments << q.value(8).toLongLong();
    }
    QCOMPARE(installments, (QList<qint64>{101, 102, 103}));
    // Each of the three vouchers has a single charge, which makes one debit and one credit, six
    // lines in all. Session and date must be on the lines too, not just on the vouchers.
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Tran WHERE TranType = 'Expense Voucher' AND SessionID = 3 "
                                  "AND Date = '2024-06-20'"))
                 .toInt(),
        6);
    QCOMPARE(linesOf(42), (QStringList{"D 5000 5", "C 21 5"}));
    // The party line carries an empty short narration, the credits none.
    QCOMPARE(value(QStringLiteral("SELECT ShortNarration FROM Tran WHERE VoucherID = 41 AND DC = 'D'")).toString(),
        QString(""));
    QVERIFY(value(QStringLiteral("SELECT ShortNarration FROM Tran WHERE VoucherID = 41 AND DC = 'C'")).isNull());
}

// A charge has to be a plain number, not negative and within a limit. Text behind the number or a
// thousands separator refuses it; "12abc" must not pass as 12, nor "1,000" as 1.
void TestOverdueExpenses::refusesBadCharges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::newRow("negative collection") << "-5" << int(OverdueColCollection);
    QTest::newRow("negative penal") << "-30.2" << int(OverdueColPenal);
    QTest::newRow("not a number") << "abc" << int(OverdueColBounce);
    QTest::newRow("number with text after it") << "12abc" << int(OverdueColCollection);
    QTest::newRow("thousands separator") << "1,000" << int(OverdueColCollection);
    QTest::newRow("too large for the books") << "1e13" << int(OverdueColBiaInterest);
}

// The bad row comes second, behind one that could be saved, so the empty tables at the end prove
// that all rows are judged before the first is written. The refusal names the row by its index in
// the grid, here 1, and the column, so that the faulty cell can be found.
void TestOverdueExpenses::refusesBadCharges()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    OverdueGridRow bad = row(102, 2, "10", "", "", "");
    bad.cells[column] = text;
    const ExpenseVoucherSave saved = SaveExpenseVouchers(entry(), {row(101, 1, "10", "", "", ""), bad});
    QVERIFY(saved.refusal);
    QCOMPARE(saved.refusal->row, 1);
    QCOMPARE(saved.refusal->column, column);
    QCOMPARE(saved.refusal->message, QStringLiteral("Please Enter a Valid Charge"));
    QVERIFY(saved.voucherIds.isEmpty());
    QCOMPARE(voucherCount(), 0);
    QCOMPARE(tranCount(), 0);
}

// Nothing to save is not a refusal: the caller gets no message and an empty list of ids, for
// unticked rows as for an empty grid.
void TestOverdueExpenses::noTickedRowWritesNothing()
{
    const ExpenseVoucherSave saved = SaveExpenseVouchers(entry(), {row(101, 1, "10", "", "", "", false)});
    QVERIFY(!saved.refusal);
    QVERIFY(saved.voucherIds.isEmpty());
    QVERIFY(SaveExpenseVouchers(entry(), {}).voucherIds.isEmpty());
    QCOMPARE(voucherCount(), 0);
}

// The penal charge of the first row can be posted, but the collection charge of the second needs
// the deleted account 21. The error comes in the middle of the batch, and what the first row wrote
// has to go with it, since the batch is one transaction.
void TestOverdueExpenses::missingAccountKeepsNothing()
{
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Account WHERE AccountID = 21"));
    bool thrown = false;
    try {
        // The first row posts before the second needs account 21.
        SaveExpenseVouchers(entry(), {row(101, 1, "10", "", "", ""), row(102, 2, "", "", "50", "")});
    } catch (const db::SqlError& e) {
        thrown = true;
        QCOMPARE(e.number(), 3021L);
    } catch (const std::exception&) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(voucherCount(), 0);
    QCOMPARE(tranCount(), 0);
    QVERIFY(testing::companyFree());
}

// Takes the way of the user: build the grid, untick one row, save, build the grid again.
// Installments 101 and 103 are charged and must be gone, while 102 was left unticked and has to
// come back.
void TestOverdueExpenses::chargedInstallmentsLeaveTheGrid()
{
    const QDate receipt(2024, 6, 20);
    OverdueGrid grid = BuildOverdueGridForCase(OverdueGridForm::ByPeriod, kCase, receipt);
    QCOMPARE(grid.size(), 3);
    grid[1].ticked = false;
    const ExpenseVoucherSave saved = SaveExpenseVouchers(entry(0), grid);
    QCOMPARE(saved.voucherIds.size(), 2);
    // The number box was empty: the receipt's first number.
    QCOMPARE(value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {saved.voucherIds.first()}).toDouble(),
        1.0);

    const OverdueGrid again = BuildOverdueGridForCase(OverdueGridForm::ByPeriod, kCase, receipt);
    // The unpaid installment 101 has left the list but not the debt: its 1000 and the penal charge
    // just raised on it stand in the B.I.A. of the row that is left.
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.at(0).number(OverdueColID), 102.0);
    // Its arrears now carry the penal charge raised on the first installment.
    QCOMPARE(again.at(0).number(OverdueColBia), 1000.0 + grid.at(0).number(OverdueColPenal));
    // The books balance over the batch.
    QCOMPARE(value(QStringLiteral("SELECT round(sum(CASE DC WHEN 'D' THEN Amount ELSE -Amount END), 6) FROM Tran"))
                 .toDouble(),
        0.0);
}

// The vouchers carry the receipt's number, taken in the save's transaction
// in the series of the installment receipts and the expense vouchers: an
// empty box takes the next (other receipt-numbered kinds apart), a number a
// receipt or another receipt's grid holds already is replaced by the next
// ("Automatic", "Daily") or refused ("Manual"). Under "Not Required" there is
// no number.
void TestOverdueExpenses::emptyNumberBoxTakesTheReceiptsNumber_data()
{
    // The books hold a receipt with number 4, a grid saved under 6 and a refund with number 30.
    // The series counts the first two only, so the next number is 6 + 1 = 7 and not 31. A typed
    // number that is free, such as 8 or 9, is kept.
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("stored"); // -1: refused
    QTest::newRow("automatic, empty") << "Automatic" << 0.0 << 7.0;
    QTest::newRow("automatic, a receipt's number") << "Automatic" << 4.0 << 7.0;
    QTest::newRow("automatic, another grid's number") << "Automatic" << 6.0 << 7.0;
    QTest::newRow("automatic, free") << "Automatic" << 8.0 << 8.0;
    QTest::newRow("daily, empty") << "Daily" << 0.0 << 7.0;
    QTest::newRow("daily, another grid's number") << "Daily" << 6.0 << 7.0;
    QTest::newRow("manual, empty") << "Manual" << 0.0 << 7.0;
    QTest::newRow("manual, typed") << "Manual" << 9.0 << 9.0;
    QTest::newRow("manual, a receipt's number") << "Manual" << 4.0 << -1.0;
    QTest::newRow("not required") << "Not Required" << 0.0 << 0.0;
}

void TestOverdueExpenses::emptyNumberBoxTakesTheReceiptsNumber()
{
    QFETCH(QString, scheme);
    QFETCH(double, typed);
    QFETCH(double, stored);
    const QString c = db::CompanyDatabase;
    db::exec(c, QStringLiteral("UPDATE VoucherNumbering SET Receipt = ?"), {scheme});
    db::exec(c, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date) "
                               "VALUES (40, 'Refund', 30, '2024-06-01')"));
    // A refund numbered 30 and a receipt numbered 4, without lines: only
    // their numbers count here.
    db::exec(c, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, TotalAmount) "
                               "VALUES (41, 'Installment Receipt', 4, '2024-06-01', 0)"));
    // Another receipt window raised the charges of another installment under
    // number 6 on the same date before its receipt was saved.
    const ExpenseVoucherSave first = SaveExpenseVouchers(entry(6), {row(103, 3, "7", "", "")});
    QCOMPARE(first.vchNo, 6.0);
    // A taken number under "Manual" is reported by an exception and not through the refusal field,
    // which is about the rows of the grid. The one voucher still counted is that of the earlier
    // save under number 6.
    if (stored < 0) {
        QVERIFY_THROWS_EXCEPTION(numbering::DuplicateVoucherNumber,
            SaveExpenseVouchers(entry(typed), {row(101, 1, "10", "", ""), row(102, 2, "", "", "5")}));
        QCOMPARE(voucherCount(), 1);
        return;
    }
    const ExpenseVoucherSave saved = SaveExpenseVouchers(entry(typed), {row(101, 1, "10", "", ""), row(102, 2, "", "", "5")});
    QVERIFY(!saved.refusal);
    // The number used can differ from the one typed, so the save hands it back; it must be the
    // same as the one stored on each voucher of the batch.
    QCOMPARE(saved.vchNo, stored);
    for (qint64 id : saved.voucherIds)
        QCOMPARE(value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {id}).toDouble(), stored);
}

// The entry carries what the user chose and typed; the case's hirer, its
// number and each row's installment are read from the books inside the save.
void TestOverdueExpenses::savedAsTheBooksStand_data()
{
    // The first two changes touch things the save reads from the books itself, so they are
    // overruled and the save goes through. The other four would put a charge on the wrong case or
    // charge an installment twice, and are refused.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("refusal"); // empty: saved
    QTest::newRow("name typed over the hirer") << "name" << QString();
    QTest::newRow("installment number shown wrong") << "number" << QString();
    QTest::newRow("installment of another case") << "other installment" << receipts::kLinesNotOfCase;
    QTest::newRow("party of another case") << "other party" << receipts::kPartyNotOfCase;
    QTest::newRow("charged meanwhile") << "charged" << ChargesRaisedAlreadyText(QStringLiteral("2"));
    QTest::newRow("one installment twice in the batch") << "twice" << ChargesRaisedAlreadyText(QStringLiteral("2"));
}

void TestOverdueExpenses::savedAsTheBooksStand()
{
    QFETCH(QString, change);
    QFETCH(QString, refusal);
    const QString c = db::CompanyDatabase;
    // A second case with its own hirer and installment, so that the wrong party and the wrong
    // installment are real records that belong elsewhere, not ids missing from the books.
    db::exec(c, QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                               "VALUES (5001, 'Suresh Lal', 16, 0, 'D')"));
    db::exec(c, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseNo, AccountID, "
                               "AccountName) VALUES (11, 'New Case', 8, '2024-04-01', '8', 5001, 'Suresh Lal')"));
    RecordHireChargesBasis(11, false);
    db::exec(c, QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentDate, "
                               "InstallmentAmt) VALUES (201, 11, 1, '2024-03-05', 1000)"));
    OverdueExpenseEntry e = entry();
    // The second row is the one most changes are made to, while the first stays fit to be saved; a
    // refusal therefore also shows that the good row was not written.
    OverdueGrid rows{row(101, 1, "", "", "12.10"), row(102, 2, "", "", "34.20")};
    if (change == QLatin1String("name"))
        e.accountName = QStringLiteral("Ramesh K");
    if (change == QLatin1String("number"))
        rows[1].setNumber(OverdueColEmiNo, 9);
    if (change == QLatin1String("other installment"))
        rows[1].setNumber(OverdueColID, 201);
    if (change == QLatin1String("other party"))
        e.accountId = 5001;
    if (change == QLatin1String("twice"))
        rows[0] = row(102, 2, "7", "", "");
    if (change == QLatin1String("charged"))
        QVERIFY(!SaveExpenseVouchers(entry(), {row(102, 2, "", "", "5")}).refusal);
    // Counted after the changes, because "charged" has just saved a voucher of its own; the
    // refused save must add nothing to that.
    const int before = voucherCount();
    const int linesBefore = tranCount();
    const ExpenseVoucherSave saved = SaveExpenseVouchers(e, rows);
    if (!refusal.isEmpty()) {
        QVERIFY(saved.refusal);
        QCOMPARE(saved.refusal->message, refusal);
        // A wrong party concerns the entry as a whole and is reported at row 0; the other refusals
        // point at the second row, index 1. For "twice" that is the repetition, not the first use
        // of the installment.
        QCOMPARE(saved.refusal->row, 1 - int(change == QLatin1String("other party")));
        QCOMPARE(voucherCount(), before);
        QCOMPARE(tranCount(), linesBefore);
        return;
    }
    QVERIFY(!saved.refusal);
    QCOMPARE(saved.voucherIds.size(), 2);
    // The last voucher belongs to the second row, whose number may have been shown as 9. It must
    // carry the hirer's name, the case number and installment number 2 as the books have them; the
    // check after it expects the same name on the party's debit line.
    QSqlQuery q = db::exec(c,
        QStringLiteral("SELECT AccountName, CaseNo, InstallmentNo FROM Voucher WHERE VoucherID = ?"),
        {saved.voucherIds.last()});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Ramesh Kumar"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("7"));
    QCOMPARE(q.value(2).toDouble(), 2.0);
    QCOMPARE(value(QStringLiteral("SELECT AccountName FROM Tran WHERE VoucherID = ? AND DC = 'D'"),
                 {saved.voucherIds.last()})
                 .toString(),
        QStringLiteral("Ramesh Kumar"));
}

QTEST_GUILESS_MAIN(TestOverdueExpenses)
#include "tst_overdueexpenses.moc"
