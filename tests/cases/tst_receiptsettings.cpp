// The receipt engine as the two earlier receipt windows use it: a receipt
// without hire charges that still keeps the installments' running totals,
// the allocations, the cash and bank lists at any depth, the account search
// of the party and payment-mode boxes, the wider printed row and the
// running statement of a case.

#include "cases/CaseFixtures.h"
#include "cases/ReceiptAccountSearch.h"
#include "cases/ReceiptEngine.h"
#include "cases/ReceiptHistory.h"
#include "common/TestSupport.h"
#include "platform/Database.h"
#include "reports/AmountInWords.h"

#include <QSqlQuery>
#include <QtTest>

using namespace receipts;

namespace {

// Reads a single value from the company database, so the checks look at the stored rows themselves
// and not at what the engine hands back.
QVariant value(const QString& sql, const QVariantList& values = {})
{
    return db::scalar(db::CompanyDatabase, sql, values);
}

// The number serves three times: as installment number, as id and as the month of the due date, so
// "3" gives 05-03-2024. The zero before it is fixed text, so the number has to be one digit from 1
// to 9 for a real date.
InstallmentLine line(const QString& no, const QString& outstanding, bool ticked = false)
{
    InstallmentLine l;
    l.dueDate = QStringLiteral("05-0%1-2024").arg(no);
    l.installmentNo = no;
    l.installmentId = no;
    l.outstanding = outstanding;
    l.ticked = ticked;
    return l;
}

// Flattens each line to "allocated|balance|x", or "-" in the last place when unticked, so one
// comparison covers the whole list. A line that was given nothing and has no balance reads "||-".
QStringList cells(const QList<InstallmentLine>& lines)
{
    QStringList out;
    for (const InstallmentLine& l : lines)
        out << QStringLiteral("%1|%2|%3").arg(l.allocated, l.balance, l.ticked ? QStringLiteral("x") : QStringLiteral("-"));
    return out;
}

// Drops the ids and keeps the order of the list, so a comparison with a QStringList checks the
// order too.
QStringList names(const QList<std::pair<qint64, QString>>& accounts)
{
    QStringList out;
    for (const auto& a : accounts)
        out << a.second;
    return out;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each of its data rows, so every
// run has a company of its own with one freshly saved case. Tests may therefore insert fixed ids
// such as 900 or 9001, change Options or delete receipts without disturbing one another.
class TestReceiptSettings : public QObject {
    Q_OBJECT

private:
    // Declared ahead of the recorder, so that even without cleanup() the members would go in the
    // same order: the recorder first, the company last.
    std::unique_ptr<testing::TempCompany> company;
    std::unique_ptr<testing::MessageRecorder> boxes;
    // The voucher id given by SaveNewCase(). A case is a voucher, which is why the installments
    // are found by Installments.VoucherID = caseId.
    qint64 caseId = 0;

    // A receipt as the earlier windows hand it over: parts 220, 250.50 and
    // 49.50, the first two installments ticked.
    ReceiptEntry entry()
    {
        ReceiptEntry e;
        e.caseId = caseId;
        e.caseNo = QStringLiteral("12A");
        e.accountId = casefix::kParty;
        e.accountName = QStringLiteral("Ramesh Kumar");
        e.salesmanId = casefix::kSalesman;
        e.salesmanName = QStringLiteral("Suresh");
        e.paymentAccountId = casefix::kBank;
        e.paymentAccountName = QStringLiteral("State Bank");
        e.date = QDate(2024, 9, 1);
        e.installmentPart = 220;
        e.ledgerPart = 250.50;
        e.overduePart = 49.50;
        // Leaves out the hire charges posting; saveWithoutHireChargesKeepsTotals() relies on it
        // when it expects an hpChargesId of 0 and no 'HP Charges' voucher.
        e.postHireCharges = false;
        e.lines = ListOutstandingInstallments(caseId, true);
        // The ticks must be set before the allocation below, which shares the amount over ticked
        // lines. The 220 then pays both lines in full, the first of them standing at 110.00.
        e.lines[0].ticked = e.lines[1].ticked = true;
        AllocateOverTickedInstallments(e.lines, 220);
        return e;
    }

    // Receipt sums and running totals of the case's installments agree.
    void verifyTotalsMatchReceipts()
    {
        // Counts the installments whose running total ON1 differs from the sum of their receipts,
        // so 0 means that all agree. TOTAL gives 0.0 for an installment without receipts, where
        // SUM would give NULL, make the comparison NULL and let a stale ON1 slip through
        // uncounted. The margin of 0.001 absorbs float leftovers and still catches a difference of
        // one paisa.
        QCOMPARE(value(QStringLiteral(
                     "SELECT count(*) FROM Installments i WHERE i.VoucherID = ? AND abs(IFNULL(i.ON1, 0) - "
                     "(SELECT TOTAL(r.ReceiptAmt) FROM Receipt r WHERE r.InstallmentID = i.InstallmentID)) > 0.001"),
                     {caseId})
                     .toInt(),
            0);
    }

private slots:
    // The order matters: the company has to exist before prepareCompany() fills it, and the case
    // is saved into that prepared company last.
    void init()
    {
        company = std::make_unique<testing::TempCompany>();
        boxes = std::make_unique<testing::MessageRecorder>();
        casefix::prepareCompany();
        caseId = cases::SaveNewCase(casefix::fullCase()).voucherId;
    }
    void cleanup()
    {
        boxes.reset();
        company.reset();
    }

    void saveWithoutHireChargesKeepsTotals()
    {
        const ReceiptEntry e = entry();
        QCOMPARE(e.lines[0].outstanding, QStringLiteral("110.00"));
        const SavedReceipt saved = SaveReceipt(e);
        QCOMPARE(saved.hpChargesId, 0);
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT TotalAmount, ItemsAmount, BillSundryAmount, PurchaseTypeID FROM Voucher WHERE VoucherID = ?"),
            {saved.voucherId});
        QVERIFY(q.next());
        // The voucher keeps the three parts in columns of their own: TotalAmount holds the
        // installment part alone, not the sum of the receipt.
        QCOMPARE(q.value(0).toDouble(), 220.0);
        QCOMPARE(q.value(1).toDouble(), 250.5);
        QCOMPARE(q.value(2).toDouble(), 49.5);
        QVERIFY(q.value(3).isNull());
        // Both sides of the posting carry the whole receipt: 220 + 250.50 + 49.50 = 520, one line
        // for each side.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Tran WHERE VoucherID = ? AND Amount = 520"), {saved.voucherId}).toInt(), 2);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'HP Charges'")).toInt(), 0);
        // One Receipt row for each of the two ticked installments; the unticked lines handed over
        // with them leave no row.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Receipt WHERE VoucherID = ?"), {saved.voucherId}).toInt(), 2);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Receipt WHERE VoucherID = ? AND ON2 IS NOT NULL"), {saved.voucherId}).toInt(), 0);
        verifyTotalsMatchReceipts();
        // The live window's list no longer offers the two installments paid.
        QCOMPARE(ListOutstandingInstallments(caseId).size(), 10);

        // Deleting has to undo all that the save wrote: the Receipt rows and both Tran lines go,
        // the running totals come down again, and the list grows from 10 back to all 12
        // installments. The voucher is read just before, so the delete works from its current
        // state.
        DeleteReceipt(records::ReadVoucher(saved.voucherId), 0, caseId);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Receipt")).toInt(), 0);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Tran WHERE VoucherID = ?"), {saved.voucherId}).toInt(), 0);
        verifyTotalsMatchReceipts();
        QCOMPARE(ListOutstandingInstallments(caseId).size(), 12);
    }

    void storedLinesAsStored()
    {
        const SavedReceipt saved = SaveReceipt(entry());
        // With true the figures come back as plain numbers, "110" and "0"; without it the same
        // balance reads "0.00". Only the two installments that got money are stored, though
        // entry() hands over the whole list.
        const QList<InstallmentLine> plainLines = StoredReceiptLines(saved.voucherId, true);
        QCOMPARE(plainLines.size(), 2);
        QCOMPARE(plainLines[0].outstanding, QStringLiteral("110"));
        QCOMPARE(plainLines[0].balance, QStringLiteral("0"));
        QCOMPARE(StoredReceiptLines(saved.voucherId)[0].balance, QStringLiteral("0.00"));
    }

    void allocation_data()
    {
        QTest::addColumn<bool>("allRows");
        QTest::addColumn<QList<bool>>("ticks");
        QTest::addColumn<QStringList>("outstanding");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("allocated");
        QTest::addColumn<QStringList>("expected");
        // The first line takes its full 600, which leaves 400 for the second and a balance of 200
        // there. A line paid in full keeps the text of its outstanding, "600.00", while a part
        // payment is written plainly as "400".
        QTest::newRow("ticked rows") << false << QList<bool>{true, true} << QStringList{"600.00", "600.00"} << 1000.0
                                     << true << QStringList{"600.00|0|x", "400|200|x"};
        // Once the amount has run out, a ticked line keeps its tick and is given "0", with its
        // whole 300 as balance.
        QTest::newRow("ticked, third gets nothing")
            << false << QList<bool>{true, true, true} << QStringList{"600.00", "600.00", "300.00"} << 1000.0 << true
            << QStringList{"600.00|0|x", "400|200|x", "0|300|x"};
        // Here the allocation sets the ticks itself: the two lines that get money are ticked and
        // the third stays unticked. Part payments carry two decimals in this mode, "400.00" and
        // "0.00", unlike the ticked mode.
        QTest::newRow("all rows") << true << QList<bool>{false, false, false}
                                  << QStringList{"600.00", "600.00", "500.00"} << 1000.0 << true
                                  << QStringList{"600.00|0|x", "400.00|200|x", "0.00|500|-"};
        // An amount of zero is reported as not allocated: the function returns false, clears the
        // ticks and leaves both figures empty, not "0".
        QTest::newRow("zero unticks all") << false << QList<bool>{true, true} << QStringList{"600.00", "600.00"}
                                          << 0.0 << false << QStringList{"||-", "||-"};
    }
    void allocation()
    {
        QFETCH(bool, allRows);
        QFETCH(QList<bool>, ticks);
        QFETCH(QStringList, outstanding);
        QFETCH(double, amount);
        QFETCH(bool, allocated);
        QFETCH(QStringList, expected);
        QList<InstallmentLine> lines;
        // The ticks are read by the index of the outstanding figures, so a data row needs at least
        // as many ticks as figures.
        for (int i = 0; i < outstanding.size(); ++i)
            lines << line(QString::number(i + 1), outstanding[i], ticks[i]);
        const bool done = allRows ? AllocateOverInstallments(lines, amount) : AllocateOverTickedInstallments(lines, amount);
        QCOMPARE(done, allocated);
        QCOMPARE(cells(lines), expected);
    }

    void cashAndBankAtAnyDepth()
    {
        // A bank account three levels below the bank group, a party under
        // the sundry debtors.
        const QString group = QStringLiteral(
            "INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, UnderGroupID) VALUES (?, ?, ?)");
        // The chain runs 902 under 901 under 900 under 12, the bank group. Hill Bank sits in 902,
        // so a search that looked at the direct parent alone would not find it.
        db::exec(db::CompanyDatabase, group, {900, QStringLiteral("Branch banks"), 12});
        db::exec(db::CompanyDatabase, group, {901, QStringLiteral("North branches"), 900});
        db::exec(db::CompanyDatabase, group, {902, QStringLiteral("Hill branches"), 901});
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID) VALUES (6000, 'Hill Bank', 902)"));

        QVERIFY(names(CashAndBankAccounts()).contains(QStringLiteral("Hill Bank")));
        QVERIFY(names(CashAndBankAccounts()).contains(QStringLiteral("State Bank")));
        QVERIFY(!names(CashAndBankAccounts()).contains(QStringLiteral("Ramesh Kumar")));

        // With the restriction on, the two boxes divide the accounts: payment mode offers cash and
        // bank accounts, the party box the others. Each text below is tried in both boxes, so an
        // account turning up on the wrong side is noticed.
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET AllowRestrictedEntries = 'Y'"));
        QCOMPARE(names(SearchReceiptAccounts(AccountBox::PaymentMode, QStringLiteral("hill"))), QStringList{"Hill Bank"});
        QVERIFY(SearchReceiptAccounts(AccountBox::Party, QStringLiteral("hill")).isEmpty());
        QCOMPARE(names(SearchReceiptAccounts(AccountBox::Party, QStringLiteral("ram"))), QStringList{"Ramesh Kumar"});
        QVERIFY(SearchReceiptAccounts(AccountBox::PaymentMode, QStringLiteral("ram")).isEmpty());
        // A typed quote or percent sign is a literal character.
        QVERIFY(SearchReceiptAccounts(AccountBox::Party, QStringLiteral("%")).isEmpty());

        // Only a capital Y restricts.
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET AllowRestrictedEntries = 'y'"));
        QCOMPARE(names(SearchReceiptAccounts(AccountBox::Party, QStringLiteral("hill"))), QStringList{"Hill Bank"});
    }

    void currentBalanceText()
    {
        // The side carries the sign: -1500 prints as 1,500.00 Cr. without a minus. Zero counts as
        // a debit.
        QCOMPARE(CurrentBalanceText(Figure(-1500)), QStringLiteral("(Cur. Bal. = Rs. 1,500.00 Cr.)"));
        QCOMPARE(CurrentBalanceText(Figure(0)), QStringLiteral("(Cur. Bal. = Rs. 0.00 Dr.)"));
    }

    void widePrintRow_data()
    {
        QTest::addColumn<QList<bool>>("ticks");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("nextDue");
        QTest::addColumn<QString>("nextBalance");
        // The next due is the first unticked line, even when it lies before the paid ones: with
        // only 4 paid it is installment 3, due 05-03-2024 with 300.00. With all paid both cells
        // are empty. The list of paid numbers keeps its trailing comma and space.
        QTest::newRow("3 and 4 paid") << QList<bool>{true, true, false} << "3, 4, " << "05-05-2024" << "500.00";
        QTest::newRow("only 4 paid") << QList<bool>{false, true, false} << "4, " << "05-03-2024" << "300.00";
        QTest::newRow("all paid") << QList<bool>{true, true, true} << "3, 4, 5, " << "" << "";
    }
    void widePrintRow()
    {
        QFETCH(QList<bool>, ticks);
        QFETCH(QString, paid);
        QFETCH(QString, nextDue);
        QFETCH(QString, nextBalance);
        // The printed row takes the address, city and PAN from the stored account, so they are
        // filled in before the cells are built.
        db::exec(db::CompanyDatabase,
            QStringLiteral("UPDATE Account SET Address = 'MG Road', City = 'Pune', ITPAN = 'PAN9' WHERE AccountID = ?"),
            {casefix::kParty});
        ReceiptPrint p;
        p.wide = true;
        p.date = QDate(2024, 9, 1);
        p.caseId = caseId;
        p.accountId = casefix::kParty;
        p.installmentPart = QStringLiteral("1250");
        p.lines = {line(QStringLiteral("3"), QStringLiteral("300.00"), ticks[0]),
            line(QStringLiteral("4"), QStringLiteral("400.00"), ticks[1]),
            line(QStringLiteral("5"), QStringLiteral("500.00"), ticks[2])};
        QMap<QString, QVariant> row;
        for (const auto& [column, v] : ReceiptPrintingCells(p)) {
            // The cells come as a list of pairs. A QMap would silently overwrite a column given
            // twice, so duplicates are checked before the insert.
            QVERIFY2(!row.contains(column), qPrintable(column));
            row.insert(column, v);
        }
        // The part was handed over as "1250" and is printed with two decimals. The parts left
        // unset print as 0.00, not as blanks, and N2 and N6 carry the same figures as numbers.
        QCOMPARE(row.value("T7").toString(), QStringLiteral("1250.00"));
        QCOMPARE(row.value("T9").toString(), QStringLiteral("0.00"));
        QCOMPARE(row.value("T10").toString(), QStringLiteral("0.00"));
        QCOMPARE(row.value("N2").toDouble(), 1250.0);
        QCOMPARE(row.value("N6").toDouble(), 0.0);
        QCOMPARE(row.value("M1").toString(), AmountInWords(QStringLiteral("1250")));
        QCOMPARE(row.value("M2").toString(), paid);
        QCOMPARE(row.value("T18").toString(), nextDue);
        QCOMPARE(row.value("T20").toString(), nextBalance);
        QCOMPARE(row.value("T17").toString(), QStringLiteral("Suresh"));
        QCOMPARE(row.value("T19").toString(), QStringLiteral("1200"));
        QCOMPARE(row.value("T21").toString(), QStringLiteral("MG Road"));
        QCOMPARE(row.value("T23").toString(), QStringLiteral("Pune"));
        QCOMPARE(row.value("T27").toString(), QStringLiteral("PAN9"));
    }

    void narrowPrintRowUnchanged()
    {
        // wide is left at its default here. The amount is then printed as handed over, "1250"
        // without decimals, and the columns of the wide row are absent altogether, not just empty.
        ReceiptPrint p;
        p.caseId = caseId;
        p.receiptAmount = QStringLiteral("1250");
        QMap<QString, QVariant> row;
        for (const auto& [column, v] : ReceiptPrintingCells(p))
            row.insert(column, v);
        QCOMPARE(row.value("T7").toString(), QStringLiteral("1250"));
        QVERIFY(!row.contains("M2"));
        QVERIFY(!row.contains("T21"));
    }

    void historyOrder()
    {
        // Dues of 100 on 05-06-2024 for installments 2 and 3 of a small
        // schedule, receipts numbered 1 and 7 on the same date.
        const qint64 planned = casefix::addCaseOfInstallments(casefix::kParty, QStringLiteral("Ramesh Kumar"),
            QStringLiteral("13"),
            {{2, QDate(2024, 6, 5), 100}, {3, QDate(2024, 6, 5), 100}, {4, QDate(2024, 7, 5), 100}});
        // The ids follow the schedule, so i[0] belongs to installment 2, i[1] to 3 and i[2] to 4.
        const QList<qint64> i = casefix::installmentIdsOf(planned);
        // The voucher ids run against the dates on purpose: 9003 is the earliest receipt and 9001
        // the last. An order taken from the ids would show up as a wrong list.
        casefix::addInstallmentReceipt(9003, planned, 2, QStringLiteral("2024-06-01"), 20, {{i[0], 20}});
        casefix::addInstallmentReceipt(9002, planned, 1, QStringLiteral("2024-06-05"), 60, {{i[0], 60}});
        casefix::addInstallmentReceipt(9001, planned, 7, QStringLiteral("2024-06-05"), 150,
            {{i[0], 20}, {i[1], 100}, {i[2], 30}});

        const ReceiptHistory h = BuildReceiptHistory(planned);
        QStringList got;
        // The statement reuses InstallmentLine: installmentNo holds the word Receipt or Due,
        // installmentId the number, allocated the receipt's amount and balance the running balance
        // with its side.
        for (const InstallmentLine& l : h.lines)
            got << QStringLiteral("%1 %2 %3 %4|%5|%6")
                       .arg(l.dueDate, l.installmentNo, l.installmentId, l.outstanding, l.allocated, l.balance);
        // Within one date the rows go by number, dues and receipts mixed: 1, 2, 3, 7 on
        // 05-06-2024. The balance runs 20 Cr., 80 Cr., then a due of 100 turns it to 20 Dr., the
        // next makes 120 Dr., the receipt of 150 gives 30 Cr. and the last due 70 Dr.
        QCOMPARE(got, (QStringList{"01-06-2024 Receipt 2 |20.00|20.00 Cr.", "05-06-2024 Receipt 1 |60.00|80.00 Cr.",
                          "05-06-2024 Due 2 100.00||20.00 Dr.", "05-06-2024 Due 3 100.00||120.00 Dr.",
                          "05-06-2024 Receipt 7 |150.00|30.00 Cr.", "05-07-2024 Due 4 100.00||70.00 Dr."}));
        QCOMPARE(h.totalDues, QStringLiteral("300.00"));
        QCOMPARE(h.totalReceipts, QStringLiteral("230.00"));
        // Dues of 300 less receipts of 20 + 60 + 150 = 230 leave 70 on the debit side, the same as
        // the last running balance.
        QCOMPARE(h.closingBalance, QStringLiteral("70.00 Dr."));
        // Building the history also fills the print table, one row for each of the six lines.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM printouts.Printing2")).toInt(), 6);

        // No case: nothing listed, the table emptied, no side.
        const ReceiptHistory none = BuildReceiptHistory(0);
        QVERIFY(none.lines.isEmpty());
        QCOMPARE(none.closingBalance, QStringLiteral("0.00"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM printouts.Printing2")).toInt(), 0);
    }

    void historyOfASettledCaseIsNoCredit()
    {
        // Dues of 1234.10 and 2345.20 paid by 1000.00 and 2579.30: equal sums
        // whose float leftover is a little on the credit side.
        const qint64 planned = casefix::addCaseOfInstallments(casefix::kParty, QStringLiteral("Ramesh Kumar"),
            QStringLiteral("13"), {{1, QDate(2024, 6, 5), 1234.10}, {2, QDate(2024, 7, 5), 2345.20}});
        const QList<qint64> i = casefix::installmentIdsOf(planned);
        casefix::addInstallmentReceipt(9001, planned, 1, QStringLiteral("2024-07-07"), 1000.00, {{i[0], 1000.00}});
        // 234.10 clears the rest of the first installment and 2345.20 the second, together
        // 2579.30.
        casefix::addInstallmentReceipt(9002, planned, 2, QStringLiteral("2024-07-08"), 2579.30,
            {{i[0], 234.10}, {i[1], 2345.20}});
        const ReceiptHistory h = BuildReceiptHistory(planned);
        QCOMPARE(h.lines.size(), 4);
        // Both sides add up to 3579.30. The side must be chosen from the rounded balance: taken
        // from the raw float difference it would print "0.00 Cr.". A settled case still shows a
        // side, unlike the bare "0.00" of no case at all.
        QCOMPARE(h.lines.last().balance, QStringLiteral("0.00 Dr."));
        QCOMPARE(h.closingBalance, QStringLiteral("0.00 Dr."));
    }
};

// The moc file included below is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestReceiptSettings)
#include "tst_receiptsettings.moc"
