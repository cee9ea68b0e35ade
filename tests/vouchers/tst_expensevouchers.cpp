// Expense vouchers raised by hand: the lines of the charges, the refusals,
// the voucher loaded, rewritten and deleted, and the case statement of the
// window.

#include "cases/ClosureFixtures.h"
#include "common/BooksAuditFixture.h"
#include "cases/OverdueExpenses.h"
#include "data/InstallmentFigures.h"
#include "vouchers/ExpenseVouchers.h"

#include <QSqlQuery>
#include <QtTest>

using namespace expensevouchers;
using namespace closurefix;

namespace {

ExpenseEntry entry(const QString& penal, const QString& bounce, const QString& collection, const QString& bia)
{
    ExpenseEntry e;
    e.caseId = kCase;
    e.caseNo = kCaseNo;
    e.vchNo = QStringLiteral("3");
    e.date = QDate(2024, 9, 10);
    e.longNarration = QStringLiteral("Late payment");
    e.accountId = casefix::kParty;
    e.accountName = QStringLiteral("Ramesh Kumar");
    e.installmentId = 1003;
    e.installmentNo = QStringLiteral("3");
    e.penal = penal;
    e.bounce = bounce;
    e.collection = collection;
    e.biaInterest = bia;
    return e;
}

QString charges(qint64 voucherId)
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT PenalCharges, BounceCharges, CollectionCharges, BIAInterest, InstallmentID, "
                       "InstallmentNo, SessionID FROM Voucher WHERE VoucherID = ?"),
        {voucherId});
    q.next();
    QStringList out;
    for (int i = 0; i < 7; ++i)
        out << QString::number(q.value(i).toDouble());
    return out.join(QLatin1Char(' '));
}

QStringList statementRows(const CaseStatement& s)
{
    QStringList out;
    for (const StatementLine& l : s.lines)
        out << QStringList{l.date, l.type, l.number, l.debit, l.credit, l.balance}.join(QLatin1Char('|'));
    return out;
}

} // namespace

class TestExpenseVouchers : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TempCompany> company;

private slots:
    void init()
    {
        company = std::make_unique<testing::TempCompany>();
        addCase();
    }
    void cleanup() { company.reset(); }

    void savedLines_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("row");
        QTest::newRow("collection only") << QStringList{"", "", "150", ""}
                                         << QStringList{"5000:D:150", "21:C:150"} << "0 0 150 0 1003 3 1";
        QTest::newRow("penal and interest") << QStringList{"100", "", "", "12.5"}
                                            << QStringList{"5000:D:112.5", "19:C:100", "22:C:12.5"}
                                            << "100 0 0 12.5 1003 3 1";
        QTest::newRow("all four, rounded") << QStringList{"1.005", "2", "3", "4.125"}
                                           << QStringList{"5000:D:10.12", "19:C:1", "20:C:2", "21:C:3", "22:C:4.12"}
                                           << "1 2 3 4.12 1003 3 1";
    }
    void savedLines()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, lines);
        QFETCH(QString, row);
        const SavedExpense s = SaveExpenseVoucher(entry(typed[0], typed[1], typed[2], typed[3]));
        QCOMPARE(linesOf(s.voucherId), lines);
        QCOMPARE(charges(s.voucherId), row);
        // The arrears of the next installment count the charges.
        QVERIFY(GetArrearsBeforeInstallment(kCase, 1004) > 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        QTest::newRow("no charge") << "no charge" << casevouchers::kEnterReceiptAmount << int(PenalCharges);
        // Amounts are read whole, as every amount box reads them.
        for (const char* typed : {"1,000", "12A", "1e20", "12345678901234567890"})
            QTest::newRow(typed) << QStringLiteral("typed:") + QLatin1String(typed)
                                 << casevouchers::kEnterReceiptAmount << int(PenalCharges);
        QTest::newRow("no case looked up") << "no case" << kEnterValidCaseNo << int(CaseNo);
        QTest::newRow("no installment") << "no installment" << kChooseInstallment << int(Installment);
        QTest::newRow("installment of another case") << "other installment" << kChooseInstallment
                                                     << int(Installment);
        // The hirer is the party; none other is written.
        QTest::newRow("party not an account") << "no party" << casevouchers::kPartyNotHirer << int(CaseNo);
        QTest::newRow("another party") << "other party" << casevouchers::kPartyNotHirer << int(CaseNo);
        QTest::newRow("the hirer's account gone") << "hirer gone" << kChoosePartyAccount << int(CaseNo);
    }
    void refusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(int, field);
        ExpenseEntry e = entry(QStringLiteral("100"), {}, {}, {});
        if (change == QLatin1String("no charge"))
            e.penal = QStringLiteral("0");
        if (change.startsWith(QLatin1String("typed:")))
            e.bounce = change.mid(6);
        if (change == QLatin1String("no case"))
            e.caseId = 0;
        if (change == QLatin1String("no installment"))
            e.installmentId = 0;
        if (change == QLatin1String("other installment")) {
            // Another case of the same party, entered in the normal way.
            exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseNo, AccountID, "
                                "AccountName) VALUES (999, 'New Case', 999, '2024-05-01', '999', ?, 'Ramesh Kumar')"),
                {casefix::kParty});
            cases::RecordHireChargesBasis(999, false);
            exec(QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentDate, "
                                "InstallmentAmt) VALUES (2001, 999, 1, '2024-06-01', 10)"));
            e.installmentId = 2001;
        }
        if (change == QLatin1String("no party"))
            e.accountId = 0;
        if (change == QLatin1String("other party"))
            e.accountId = casefix::kBank, e.accountName = QStringLiteral("State Bank");
        if (change == QLatin1String("hirer gone")) {
            // The case names a hirer the accounts no longer hold.
            exec(QStringLiteral("UPDATE Voucher SET AccountID = 9999 WHERE VoucherID = ?"), {kCase});
            e.accountId = 9999;
            testing::breaksOnPurpose(*company,
                {testing::voucherRow(booksaudit::Rule::MasterNamed, kCase),
                    testing::caseRow(booksaudit::Rule::ReceiptParty, kCase),
                    testing::caseRow(booksaudit::Rule::CaseVoucherParty, kCase)},
                QStringLiteral("the case names a hirer that is no account"));
        }
        const int before = voucherRows();
        try {
            SaveExpenseVoucher(e);
            QFAIL("saved");
        } catch (const casevouchers::EntryRefused& r) {
            QCOMPARE(r.text(), message);
            QCOMPARE(r.field(), field);
        }
        QCOMPARE(voucherRows(), before);
    }

    // One expense voucher an installment, whichever road raised the first:
    // a second by hand is refused (new, or another rewritten onto it), the
    // voucher itself may be rewritten.
    void oneVoucherAnInstallment_data()
    {
        QTest::addColumn<QString>("first"); // "window" or "grid"
        QTest::addColumn<bool>("rewriteOther"); // another installment's voucher rewritten onto it
        QTest::addColumn<bool>("rewriteItself");
        QTest::newRow("second by hand") << "window" << false << false;
        QTest::newRow("after the receipt grid raised it") << "grid" << false << false;
        QTest::newRow("another voucher rewritten onto it") << "window" << true << false;
        QTest::newRow("the voucher itself rewritten") << "window" << false << true;
    }
    void oneVoucherAnInstallment()
    {
        QFETCH(QString, first);
        QFETCH(bool, rewriteOther);
        QFETCH(bool, rewriteItself);
        qint64 firstId = 0;
        if (first == QLatin1String("window")) {
            firstId = SaveExpenseVoucher(entry(QStringLiteral("100"), {}, {}, {})).voucherId;
        } else {
            cases::OverdueExpenseEntry g;
            g.caseId = kCase;
            g.caseNo = kCaseNo;
            g.accountId = casefix::kParty;
            g.date = QDate(2024, 9, 10);
            g.vchNo = 3;
            cases::OverdueGridRow row;
            row.ticked = true;
            row.setNumber(cases::OverdueColID, 1003);
            row.setNumber(cases::OverdueColEmiNo, 3);
            row.setNumber(cases::OverdueColPenal, 100);
            const cases::ExpenseVoucherSave saved = cases::SaveExpenseVouchers(g, {row});
            QVERIFY(!saved.refusal);
            firstId = saved.voucherIds.value(0);
        }
        ExpenseEntry e = entry(QStringLiteral("40"), {}, {}, {});
        e.vchNo = QStringLiteral("4");
        if (rewriteOther) {
            e.installmentId = 1004;
            e.voucherId = SaveExpenseVoucher(e).voucherId;
            e.loaded = records::ReadVoucher(e.voucherId);
            e.installmentId = 1003;
        }
        if (rewriteItself) {
            e.voucherId = firstId;
            e.loaded = records::ReadVoucher(firstId);
        }
        const int before = voucherRows();
        try {
            SaveExpenseVoucher(e);
            QVERIFY2(rewriteItself, "saved");
        } catch (const casevouchers::EntryRefused& r) {
            QVERIFY(!rewriteItself);
            QCOMPARE(r.text(), cases::ChargesRaisedAlreadyText(QStringLiteral("3")));
            QCOMPARE(r.field(), int(Installment));
            QCOMPARE(voucherRows(), before);
        }
        QCOMPARE(db::scalar(db::CompanyDatabase,
                     QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Expense Voucher' "
                                    "AND InstallmentID = 1003")).toInt(), 1);
    }

    // A penal (late) charge only on an installment received after its due
    // date or unpaid past it on the voucher's date; the other charges on any
    // installment. Installment 5 of the case (1005) falls due on 05-10-2024;
    // the receipts of the row are taken on it first. By hand and from a
    // receipt's grid.
    void penalChargeOnlyWhenLate_data()
    {
        QTest::addColumn<QString>("road"); // "window" or "grid"
        QTest::addColumn<QStringList>("receipts"); // "yyyy-MM-dd amount"
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("penal");
        QTest::addColumn<QString>("bounce");
        QTest::addColumn<QString>("refusal");
        const QDate due(2024, 10, 5);
        const QDate later(2024, 10, 20);
        const auto text = [due](const QDate& receivedOn, const QDate& date) {
            return casevouchers::PenalChargeNotDueText(QStringLiteral("5"), due, receivedOn, date);
        };
        const QString received = text(QDate(2024, 9, 1), later);
        const QString onDue = text(due, later);
        for (const char* road : {"window", "grid"}) {
            QTest::addRow("%s, received before its due date", road)
                << road << QStringList{"2024-09-01 2000"} << later << "100" << "" << received;
            QTest::addRow("%s, received on its due date", road)
                << road << QStringList{"2024-10-05 2000"} << later << "100" << "" << onDue;
            QTest::addRow("%s, received in two parts by its due date", road)
                << road << QStringList{"2024-09-01 1234.10", "2024-10-05 765.90"} << later << "100" << "" << onDue;
            QTest::addRow("%s, received after its due date", road)
                << road << QStringList{"2024-10-06 2000"} << later << "100" << "" << QString();
            QTest::addRow("%s, a part received after its due date", road)
                << road << QStringList{"2024-09-01 1999.99", "2024-10-06 0.01"} << later << "100" << "" << QString();
            QTest::addRow("%s, unpaid and not yet due", road)
                << road << QStringList{} << QDate(2024, 9, 10) << "100" << "" << text({}, QDate(2024, 9, 10));
            QTest::addRow("%s, unpaid on its due date", road)
                << road << QStringList{"2024-09-01 1999.99"} << due << "100" << "" << text({}, due);
            QTest::addRow("%s, unpaid and past due", road)
                << road << QStringList{} << QDate(2024, 10, 6) << "100" << "" << QString();
            QTest::addRow("%s, unpaid past due on the voucher's date, received later", road)
                << road << QStringList{"2024-10-15 2000"} << QDate(2024, 10, 10) << "100" << "" << QString();
            QTest::addRow("%s, a cheque bounce on an installment not due", road)
                << road << QStringList{"2024-09-01 2000"} << QDate(2024, 9, 10) << "" << "250" << QString();
        }
    }
    void penalChargeOnlyWhenLate()
    {
        QFETCH(QString, road);
        QFETCH(QStringList, receipts);
        QFETCH(QDate, date);
        QFETCH(QString, penal);
        QFETCH(QString, bounce);
        QFETCH(QString, refusal);
        // The receipts, each on installment 5 alone (the books' receipts
        // numbered on from the fixture's).
        qint64 id = 210;
        for (const QString& r : receipts) {
            const QStringList parts = r.split(QLatin1Char(' '));
            addReceipt(id, double(id - 207), parts[0], parts[1].toDouble(), {{1005, parts[1].toDouble()}});
            ++id;
        }
        const int before = voucherRows();
        if (road == QLatin1String("window")) {
            ExpenseEntry e = entry(penal, bounce, {}, {});
            e.installmentId = 1005;
            e.installmentNo = QStringLiteral("5");
            e.date = date;
            try {
                SaveExpenseVoucher(e);
                QVERIFY2(refusal.isEmpty(), "saved");
            } catch (const casevouchers::EntryRefused& r) {
                QCOMPARE(r.text(), refusal);
                QCOMPARE(r.field(), int(PenalCharges));
            }
        } else {
            cases::OverdueExpenseEntry g;
            g.caseId = kCase;
            g.caseNo = kCaseNo;
            g.accountId = casefix::kParty;
            g.date = date;
            g.vchNo = 3;
            cases::OverdueGridRow other; // installment 3, unpaid since 05-08-2024
            other.ticked = true;
            other.setNumber(cases::OverdueColID, 1003);
            other.setNumber(cases::OverdueColPenal, 10);
            cases::OverdueGridRow row;
            row.ticked = true;
            row.setNumber(cases::OverdueColID, 1005);
            row.setNumber(cases::OverdueColEmiNo, 5);
            row.cells[cases::OverdueColPenal] = penal;
            row.cells[cases::OverdueColBounce] = bounce;
            const cases::ExpenseVoucherSave saved = cases::SaveExpenseVouchers(g, {other, row});
            QCOMPARE(saved.refusal ? saved.refusal->message : QString(), refusal);
            if (saved.refusal) {
                // The whole batch is refused, the row and its penal charge named.
                QCOMPARE(saved.refusal->row, 1);
                QCOMPARE(saved.refusal->column, int(cases::OverdueColPenal));
            }
        }
        QCOMPARE(voucherRows(), before + (refusal.isEmpty() ? (road == QLatin1String("grid") ? 2 : 1) : 0));
    }

    // An expense voucher is dated on or after its case and none is saved on
    // a closed case, by hand or from a receipt's grid.
    void datedInsideTheCasesLife_data()
    {
        QTest::addColumn<QString>("road"); // "window" or "grid"
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("refusal");
        const QString before = casevouchers::DatedBeforeCaseText(QDate(2024, 5, 1));
        const QString closedText = casevouchers::AlreadyClosedText(QDate(2024, 8, 20));
        for (const char* road : {"window", "grid"}) {
            QTest::addRow("%s, before the case", road) << road << QDate(2024, 4, 30) << false << before;
            QTest::addRow("%s, closed case", road) << road << QDate(2024, 9, 10) << true << closedText;
        }
    }
    void datedInsideTheCasesLife()
    {
        QFETCH(QString, road);
        QFETCH(QDate, date);
        QFETCH(bool, closed);
        QFETCH(QString, refusal);
        if (closed) {
            exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, CaseNo, AccountID, "
                                "AccountName, ItemName, UnitName) VALUES (900, 'Close Case', 1, '2024-08-20', ?, ?, ?, "
                                "'Ramesh Kumar', 'N', 'N')"),
                {kCase, kCaseNo, casefix::kParty});
            exec(QStringLiteral("UPDATE Voucher SET Closed = 'Y', ClosedOn = '2024-08-20' WHERE VoucherID = ?"), {kCase});
            testing::recordClosingBalance(900);
        }
        const int before = voucherRows();
        if (road == QLatin1String("window")) {
            ExpenseEntry e = entry(QStringLiteral("100"), {}, {}, {});
            e.date = date;
            try {
                SaveExpenseVoucher(e);
                QFAIL("saved");
            } catch (const casevouchers::EntryRefused& r) {
                QCOMPARE(r.text(), refusal);
                QCOMPARE(r.field(), closed ? int(CaseNo) : int(Date));
            }
        } else {
            cases::OverdueExpenseEntry g;
            g.caseId = kCase;
            g.accountId = casefix::kParty;
            g.date = date;
            g.vchNo = 3;
            cases::OverdueGridRow row;
            row.ticked = true;
            row.setNumber(cases::OverdueColID, 1003);
            row.setNumber(cases::OverdueColPenal, 100);
            const cases::ExpenseVoucherSave saved = cases::SaveExpenseVouchers(g, {row});
            QVERIFY(saved.refusal);
            QCOMPARE(saved.refusal->message, refusal);
        }
        QCOMPARE(voucherRows(), before);
    }

    void roundTripThroughSaveLoadRewriteAndDelete()
    {
        const SavedExpense s = SaveExpenseVoucher(entry(QStringLiteral("100"), QStringLiteral("50"), {}, {}));
        std::optional<ExpenseEntry> loaded = LoadExpenseVoucher(s.voucherId);
        QVERIFY(loaded);
        QCOMPARE(loaded->installmentId, qint64(1003));
        QCOMPARE(loaded->installmentNo, QStringLiteral("3"));
        QCOMPARE(loaded->penal, QStringLiteral("100"));
        QCOMPARE(loaded->bounce, QStringLiteral("50"));
        QCOMPARE(loaded->collection, QStringLiteral("0"));
        QCOMPARE(loaded->caseId, kCase);
        QCOMPARE(loaded->date, QDate(2024, 9, 10));
        QCOMPARE(loaded->longNarration, QStringLiteral("Late payment"));

        shared::CurrentSessionID = 2;
        loaded->bounce = QStringLiteral("0");
        loaded->installmentId = 1004;
        QCOMPARE(SaveExpenseVoucher(*loaded).voucherId, s.voucherId);
        QCOMPARE(linesOf(s.voucherId), (QStringList{"5000:D:100", "19:C:100"}));
        QCOMPARE(charges(s.voucherId), QStringLiteral("100 0 0 0 1004 4 2"));

        const records::Loaded asRead = records::ReadVoucher(s.voucherId);
        QVERIFY(DeleteExpenseVoucher(asRead));
        QVERIFY(linesOf(s.voucherId).isEmpty());
        QVERIFY(!LoadExpenseVoucher(s.voucherId));
        QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser, DeleteExpenseVoucher(asRead));
    }

    void statementCreditsTheInstallmentReceipts()
    {
        // A receipt numbered 3 on the date of installment 5 comes first; an
        // expense voucher of the case credits nothing.
        addReceipt(202, 3, QStringLiteral("2024-10-05"), 500, {{1005, 500}});
        SaveExpenseVoucher(entry(QStringLiteral("100"), {}, {}, {}));
        const CaseStatement s = BuildCaseStatement(kCase);
        QCOMPARE(statementRows(s), (QStringList{
                                       "05-06-2024|Due|1|2,000.00||2,000.00 Dr.",
                                       "05-07-2024|Due|2|2,000.00||4,000.00 Dr.",
                                       "10-07-2024|Receipt|1||3,000.00|1,000.00 Dr.",
                                       "01-08-2024|Receipt|2||100.00|900.00 Dr.",
                                       "05-08-2024|Due|3|2,000.00||2,900.00 Dr.",
                                       "05-09-2024|Due|4|2,000.00||4,900.00 Dr.",
                                       "05-10-2024|Receipt|3||500.00|4,400.00 Dr.",
                                       "05-10-2024|Due|5|2,000.00||6,400.00 Dr.",
                                       "05-11-2024|Due|6|2,000.00||8,400.00 Dr.",
                                   }));
        QCOMPARE(s.totalDr, QStringLiteral("12,000.00"));
        QCOMPARE(s.totalCr, QStringLiteral("3,600.00"));
        QCOMPARE(s.balance, QStringLiteral("8,400.00 Dr."));
    }

    void statementOfASettledCaseIsNoCredit()
    {
        // The receipts add up to the dues (12000.00), but their float sum is
        // a little above.
        addReceiptInOrder(203, 4, QStringLiteral("2024-11-20"), 4023.28);
        addReceiptInOrder(204, 5, QStringLiteral("2024-11-21"), 4108.62);
        addReceiptInOrder(205, 6, QStringLiteral("2024-11-22"), 768.10);
        const CaseStatement s = BuildCaseStatement(kCase);
        QCOMPARE(s.totalDr, s.totalCr);
        QCOMPARE(s.lines.last().balance, QStringLiteral("0.00 Dr."));
        QCOMPARE(s.balance, QStringLiteral("0.00 Dr."));
    }

    void statementInWholePaiseAtLargeAmounts()
    {
        // Further dues of 20,000,000,000.00 and 3,277 of 1,234.10 after the
        // case's six: added as binary fractions the dues come to
        // 20,004,056,145.69499... (shown .69); in whole paise they are .70.
        testing::breaksOnPurpose(*company, {testing::caseRow(booksaudit::Rule::NewCasePlan, kCase)},
            QStringLiteral("dues beyond what the hirer is debited"));
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3277) "
                            "INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentDate, "
                            "InstallmentAmt, HireChargesAmt) "
                            "SELECT 2000 + i, ?, 7 + i, '2024-12-05', CASE i WHEN 0 THEN ? ELSE ? END, 0 FROM n"),
            {kCase, 20000000000.00, 1234.10});
        const CaseStatement s = BuildCaseStatement(kCase);
        QCOMPARE(s.totalDr, QStringLiteral("20,004,056,145.70"));
        QCOMPARE(s.totalCr, QStringLiteral("3,100.00"));
        QCOMPARE(s.balance, QStringLiteral("20,004,053,045.70 Dr."));
        QCOMPARE(s.lines.last().balance, s.balance);
    }

    void statementOfACaseWithoutRows()
    {
        const CaseStatement s = BuildCaseStatement(999);
        QVERIFY(s.lines.isEmpty());
        QCOMPARE(s.totalDr, QStringLiteral("0.00"));
        QCOMPARE(s.totalCr, QStringLiteral("0.00"));
        QCOMPARE(s.balance, QStringLiteral("0.00"));
    }

    void installmentsAndTheirBalance()
    {
        const QList<InstallmentChoice> all = CaseInstallments(kCase);
        QCOMPARE(all.size(), 6);
        QCOMPARE(all.first().installmentNo, QStringLiteral("1"));
        QCOMPARE(InstallmentBalanceText(kCase, 1002), QStringLiteral("Installment Bal. = 1000"));
    }
};

QTEST_MAIN(TestExpenseVouchers)
#include "tst_expensevouchers.moc"
