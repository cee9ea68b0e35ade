// The installment receipt engine: allocation, split, the installment list,
// the save's rows, deletion and the books after a run of receipts.

#include "cases/CaseClosure.h"
#include "cases/CaseFixtures.h"
#include "cases/FinanceCalculation.h"
#include "cases/OverdueExpenses.h"
#include "cases/ReceiptEngine.h"
#include "common/BooksAuditFixture.h"
#include "common/OtherCopy.h"
#include "common/TestSupport.h"
#include "data/Balances.h"
#include "data/SchemaUpgrade.h"
#include "platform/Amounts.h"
#include "platform/BackgroundRead.h"
#include "platform/Database.h"
#include "reports/cases/InstallmentDuesLists.h"
#include "data/CaseFigures.h"
#include "vouchers/ExpenseVouchers.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"

#include <QSqlQuery>
#include <QThread>
#include <QtTest>

using namespace receipts;

namespace {

double number(const QString& text)
{
    return vouchers::NumericValue(text);
}

QVariant value(const QString& sql, const QVariantList& values = {})
{
    return db::scalar(db::CompanyDatabase, sql, values);
}

InstallmentLine line(const QString& outstanding, const QString& hire = QStringLiteral("0"), bool ticked = false)
{
    InstallmentLine l;
    l.dueDate = QStringLiteral("05-06-2024");
    l.installmentNo = QStringLiteral("1");
    l.installmentId = QStringLiteral("1");
    l.outstanding = outstanding;
    l.hireCharges = hire;
    l.ticked = ticked;
    return l;
}

QStringList cells(const QList<InstallmentLine>& lines)
{
    QStringList out;
    for (const InstallmentLine& l : lines)
        out << QStringLiteral("%1|%2|%3").arg(l.allocated, l.balance, l.ticked ? QStringLiteral("x") : QStringLiteral("-"));
    return out;
}

struct Totals {
    double on1, on2, on3;
};

Totals totals(qint64 installmentId)
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT ON1, ON2, ON3 FROM Installments WHERE InstallmentID = ?"), {installmentId});
    q.next();
    return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
}

} // namespace

class TestReceiptEngine : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::TempCompany> company;
    std::unique_ptr<testing::MessageRecorder> boxes;
    qint64 caseId = 0;
    QList<qint64> installmentIds;

    // A receipt of the amount over the case's outstanding installments,
    // allocated oldest first.
    ReceiptEntry entry(double amount)
    {
        return entryFor(caseId, QStringLiteral("12A"), casefix::kParty, QStringLiteral("Ramesh Kumar"), amount);
    }
    ReceiptEntry entryFor(qint64 forCase, const QString& caseNo, qint64 party, const QString& partyName, double amount)
    {
        ReceiptEntry e;
        e.caseId = forCase;
        e.caseNo = caseNo;
        e.accountId = party;
        e.accountName = partyName;
        e.salesmanId = casefix::kSalesman;
        e.salesmanName = QStringLiteral("Suresh");
        e.paymentAccountId = casefix::kBank;
        e.paymentAccountName = QStringLiteral("State Bank");
        e.date = QDate(2024, 9, 1);
        e.receiptNo = QStringLiteral("R-7");
        e.installmentPart = amount;
        e.lines = ListOutstandingInstallments(forCase);
        AllocateOverInstallments(e.lines, amount);
        return e;
    }

    // The fixture's case without an advance, for a new hirer of its own.
    cases::CaseRecord ownHirersCase(qint64 party, const QString& name, const QString& caseNo)
    {
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                           "VALUES (?, ?, 16, 0, 'D')"),
            {party, name});
        cases::CaseRecord r = casefix::fullCase();
        r.caseNo = caseNo;
        r.accountId = party;
        r.accountName = name;
        r.advanceReceipt = 0;
        return r;
    }

    // What account 26 stands at, credit positive.
    double hireChargesAccount()
    {
        return value(QStringLiteral("SELECT TOTAL(CASE DC WHEN 'C' THEN Amount ELSE -Amount END) FROM Tran "
                                    "WHERE AccountID = ?"),
            {kHireChargesAccount})
            .toDouble();
    }

    // Installment 1 made `amount` with hire charges `hire` (the rest stay
    // 110 / 10), the case saved again with its hire charges and agreed value
    // following; the loan takes the rest of the rise, so the plan still
    // repays what the hirer is debited with.
    void firstInstallment(double amount, double hire)
    {
        cases::CaseRecord r = *cases::LoadCase(caseId);
        const double rise = amount - r.installments[0].installmentAmt;
        const double hireRise = hire - r.installments[0].hireChargesAmt;
        r.installments[0].installmentAmt = amount;
        r.installments[0].hireChargesAmt = hire;
        r.installments[0].capitalAmt += rise - hireRise;
        r.hireCharges += hireRise;
        r.disbursment += rise - hireRise;
        r.agreedValue += rise;
        r.installmentFirst += rise;
        cases::UpdateCase(r);
    }

    // Installment 1 of 1000 with hire charges 300.
    void bigFirstInstallment()
    {
        firstInstallment(1000, 300);
        QCOMPARE(value(QStringLiteral("SELECT InstallmentAmt FROM Installments WHERE InstallmentID = ?"),
                     {installmentIds.first()}).toDouble(),
            1000.0);
    }
    // The case's "Hire Charges" (what its receipts book at most) made the
    // total of its installments' hire charges, as the case window saves them.
    void hireChargesBoxFollowsRows()
    {
        db::exec(db::CompanyDatabase,
            QStringLiteral("UPDATE Voucher SET HireCharges = (SELECT TOTAL(HireChargesAmt) FROM Installments "
                           "WHERE VoucherID = ?) WHERE VoucherID = ?"),
            {caseId, caseId});
    }

    int voucherCount() { return value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(); }
    int tranCount() { return value(QStringLiteral("SELECT count(*) FROM Tran")).toInt(); }

private slots:
    void init()
    {
        company = std::make_unique<testing::TempCompany>();
        boxes = std::make_unique<testing::MessageRecorder>();
        casefix::prepareCompany();
        caseId = cases::SaveNewCase(casefix::fullCase()).voucherId;
        installmentIds.clear();
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT InstallmentID FROM Installments WHERE VoucherID = ? ORDER BY InstallmentNo"), {caseId});
        while (q.next())
            installmentIds << q.value(0).toLongLong();
        QCOMPARE(installmentIds.size(), 12);
    }
    void cleanup()
    {
        boxes.reset();
        company.reset();
    }

    // The entry carries what the user typed and chose; the party's name, the
    // case's salesman and each paid installment's number and due date are
    // the books', read by the save.
    void receiptWritesTheBooksFigures()
    {
        ReceiptEntry e = entry(300);
        e.accountName = QStringLiteral("Ramesh K");
        e.salesmanId = 999;
        e.salesmanName = QStringLiteral("Someone Else");
        QVERIFY(e.lines.size() > 1 && e.lines[0].ticked);
        e.lines[0].installmentNo = QStringLiteral("9");
        e.lines[0].dueDate = QStringLiteral("01-01-2030");
        const SavedReceipt saved = SaveReceipt(e);
        QSqlQuery c = db::exec(db::CompanyDatabase, QStringLiteral("SELECT ON1, OT1 FROM Voucher WHERE VoucherID = ?"),
            {caseId});
        QVERIFY(c.next());
        QSqlQuery v = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT AccountName, ON1, OT1 FROM Voucher WHERE VoucherID = ?"), {saved.voucherId});
        QVERIFY(v.next());
        QCOMPARE(v.value(0).toString(), QStringLiteral("Ramesh Kumar"));
        QCOMPARE(v.value(1).toDouble(), c.value(0).toDouble());
        QCOMPARE(v.value(2).toString(), c.value(1).toString());
        QCOMPARE(value(QStringLiteral("SELECT AccountName FROM Tran WHERE VoucherID = ? AND DC = 'C'"), {saved.voucherId})
                     .toString(),
            QStringLiteral("Ramesh Kumar"));
        QSqlQuery r = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT r.InstallmentNo = i.InstallmentNo, r.InstallmentDate = i.InstallmentDate, "
                           "r.AccountName, r.OT1 FROM Receipt r JOIN Installments i ON i.InstallmentID = r.InstallmentID "
                           "WHERE r.VoucherID = ?"),
            {saved.voucherId});
        int rows = 0;
        while (r.next()) {
            ++rows;
            QVERIFY(r.value(0).toBool());
            QVERIFY(r.value(1).toBool());
            QCOMPARE(r.value(2).toString(), QStringLiteral("Ramesh Kumar"));
            QCOMPARE(r.value(3).toString(), c.value(1).toString());
        }
        QVERIFY(rows > 1);
    }

    // ---------------------------------------------------------------------
    // Allocation
    // ---------------------------------------------------------------------

    void allocateOverAll_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("part of the second") << 1000.0
                                            << QStringList{"600|0|x", "400.00|200|x", "0.00|600|-"};
        QTest::newRow("exactly two") << 1200.0 << QStringList{"600|0|x", "600|0|x", "0.00|600|-"};
        QTest::newRow("more than all") << 2500.0 << QStringList{"600|0|x", "600|0|x", "600|0|x"};
        QTest::newRow("half paisa to even") << 600.125 << QStringList{"600|0|x", "0.12|599.88|x", "0.00|600|-"};
    }
    void allocateOverAll()
    {
        QFETCH(double, amount);
        QFETCH(QStringList, expected);
        QList<InstallmentLine> lines{line("600"), line("600"), line("600")};
        QVERIFY(AllocateOverInstallments(lines, amount));
        QCOMPARE(cells(lines), expected);
    }

    void allocateKeepsHandTicks()
    {
        // A hand-ticked line that now receives nothing stays ticked.
        QList<InstallmentLine> lines{line("600"), line("600"), line("600", "0", true)};
        AllocateOverInstallments(lines, 700);
        QCOMPARE(cells(lines), (QStringList{"600|0|x", "100.00|500|x", "0.00|600|x"}));
    }

    void allocateZeroUnticksAll_data()
    {
        // Zero as the books count it: in whole paise.
        QTest::addColumn<double>("amount");
        QTest::newRow("0") << 0.0;
        QTest::newRow("0.004") << 0.004;
        QTest::newRow("-0.004") << -0.004;
        QTest::newRow("a float leftover") << (0.1 + 0.2 - 0.3);
    }
    void allocateZeroUnticksAll()
    {
        QFETCH(double, amount);
        QList<InstallmentLine> lines{line("600", "0", true), line("600", "0", true)};
        QVERIFY(!AllocateOverInstallments(lines, amount));
        QVERIFY(!lines[0].ticked && !lines[1].ticked);
        QCOMPARE(lines[0].allocated, QString());
        lines[0].ticked = true;
        QVERIFY(!AllocateOverTickedInstallments(lines, amount));
        QVERIFY(!lines[0].ticked);
        QCOMPARE(lines[0].allocated, QString());
    }

    void allocateOverTicked()
    {
        // Ticked lines 1 and 3: the part is written plain; line 2 keeps its cells.
        QList<InstallmentLine> lines{line("600", "0", true), line("600"), line("600", "0", true)};
        lines[1].allocated = QStringLiteral("9");
        lines[1].balance = QStringLiteral("591");
        QVERIFY(AllocateOverTickedInstallments(lines, 1000));
        QCOMPARE(cells(lines), (QStringList{"600|0|x", "9|591|-", "400|200|x"}));
    }

    // ---------------------------------------------------------------------
    // Split
    // ---------------------------------------------------------------------

    void split_data()
    {
        QTest::addColumn<double>("dues");
        QTest::addColumn<double>("received");
        QTest::addColumn<QString>("ledger"); // "keep": the box is not touched
        QTest::addColumn<QString>("installments");
        QTest::newRow("dues covered") << 250.0 << 1000.0 << "250.00" << "750.00";
        QTest::newRow("dues not covered") << 250.0 << 100.0 << "100.00" << "0.00";
        QTest::newRow("dues exactly") << 250.0 << 250.0 << "250.00" << "0.00";
        QTest::newRow("no dues") << 0.0 << 900.0 << "0.00" << "900.00";
        // An advance takes nothing, whatever an earlier split of the entry
        // left in the ledger box.
        QTest::newRow("advance on the ledger") << -40.0 << 500.0 << "0.00" << "500.00";
        QTest::newRow("nothing received") << 0.0 << 0.0 << "0.00" << "0.00";
    }
    void split()
    {
        QFETCH(double, dues);
        QFETCH(double, received);
        QFETCH(QString, ledger);
        QFETCH(QString, installments);
        const Split s = SplitReceivedAmount(received, dues);
        QCOMPARE(s.ledgerPart.value_or(QStringLiteral("keep")), ledger);
        QCOMPARE(s.installmentPart, installments);
    }

    void duesBeyondCase()
    {
        // The party owes the case's opening entries plus a charge of 75 on
        // its ledger: the dues beyond the case are that charge.
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date) "
                           "VALUES (900, 'Journal', 1, '2024-08-01')"));
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) "
                           "VALUES (900, '2024-08-01', 'Journal', ?, 'Ramesh Kumar', 'D', 75), "
                           "(900, '2024-08-01', 'Journal', 19, 'Penal Charges', 'C', 75)"),
            {casefix::kParty});
        const double before = DuesBeyondCase(caseId, casefix::kParty, QDate(2024, 7, 31));
        const double after = DuesBeyondCase(caseId, casefix::kParty, QDate(2024, 8, 1));
        QCOMPARE(after - before, 75.0);
    }

    void retakenReceiptSplitsAsFirst_data()
    {
        QTest::addColumn<QString>("receiptBased");
        QTest::addColumn<int>("retaken"); // which of the three receipts is deleted and taken again
        for (const char* setting : {"N", "Y"}) {
            const char* name = *setting == 'Y' ? "receipt-based" : "normal";
            QTest::addRow("%s, before the stored receipts", name) << setting << 0;
            QTest::addRow("%s, between stored receipts", name) << setting << 1;
            QTest::addRow("%s, after the stored receipts", name) << setting << 2;
        }
    }
    void retakenReceiptSplitsAsFirst()
    {
        // Receipts of 110 on 01-08, 01-09 and 01-10, each split as proposed
        // on its date; one of them deleted and taken again on its own date
        // is split as the first time. Installment receipts never change the
        // dues beyond the case, whichever way the case books its hire charges.
        QFETCH(QString, receiptBased);
        QFETCH(int, retaken);
        casefix::setReceiptBased(receiptBased);
        const qint64 id = casefix::addOtherHirerCase();
        const QList<QDate> dates{QDate(2024, 8, 1), QDate(2024, 9, 1), QDate(2024, 10, 1)};
        const double duesAtStart = DuesBeyondCase(id, casefix::kOtherParty, QDate(2024, 7, 31));
        double ledgerParts = 0;
        const auto take = [&](const QDate& date, Split& proposed) {
            proposed = SplitReceivedAmount(110, DuesBeyondCase(id, casefix::kOtherParty, date));
            ReceiptEntry e = entryFor(id, QStringLiteral("13B"), casefix::kOtherParty, QStringLiteral("Gita Devi"),
                number(proposed.installmentPart));
            e.date = date;
            e.ledgerPart = number(proposed.ledgerPart.value_or(QString()));
            ledgerParts += e.ledgerPart;
            return SaveReceipt(e);
        };
        QList<Split> first(3);
        QList<SavedReceipt> saved;
        for (int i = 0; i < 3; ++i)
            saved << take(dates[i], first[i]);
        DeleteReceipt(records::ReadVoucher(saved[retaken].voucherId), saved[retaken].hpChargesId, id);
        ledgerParts -= number(first[retaken].ledgerPart.value_or(QString()));

        Split again;
        take(dates[retaken], again);
        QCOMPARE(again.ledgerPart, first[retaken].ledgerPart);
        QCOMPARE(again.installmentPart, first[retaken].installmentPart);
        QCOMPARE(amounts::Paise(DuesBeyondCase(id, casefix::kOtherParty, QDate(2024, 10, 31))),
            amounts::Paise(duesAtStart - ledgerParts));
    }

    void duesOnOneFootingInBothSettings_data()
    {
        QTest::addColumn<QString>("receiptBased");
        QTest::addColumn<double>("deposit"); // what the case balance holds of the deposit
        QTest::newRow("normal") << "N" << 30.0;
        QTest::newRow("receipt-based") << "Y" << 0.0;
    }
    void duesOnOneFootingInBothSettings()
    {
        // A case without an advance: its hirer owes the file, FOS and
        // insurance charges (75) beyond the case, before and after a receipt
        // of three installments, in both settings. The unbooked hire charges
        // that the receipt-based opening leaves off the ledger are left off
        // the case balance too; the deposit it never posts is no part of the
        // case balance.
        QFETCH(QString, receiptBased);
        QFETCH(double, deposit);
        casefix::setReceiptBased(receiptBased);
        const qint64 party = 5010;
        cases::CaseRecord r = ownHirersCase(party, QStringLiteral("Kamla Devi"), QStringLiteral("14C"));
        const qint64 id = cases::SaveNewCase(r).voucherId;
        SaveReceipt(entryFor(id, r.caseNo, party, r.accountName, 330));
        for (const QDate& date : {QDate(2024, 5, 10), QDate(2024, 8, 31), QDate(2024, 9, 1), QDate(2025, 1, 1)}) {
            const CaseBalances b = ReadCaseBalances(id, party, date);
            QCOMPARE(amounts::Paise(b.ledgerDues.value()), amounts::Paise(75));
            // The case balance is the one of the date as well.
            QCOMPARE(b.caseBalance.value(), (date < QDate(2024, 9, 1) ? 1320.0 : 990.0) + deposit);
        }
    }

    void repeatHirersReceiptPaysItsCase_data()
    {
        QTest::addColumn<QString>("receiptBased");
        // His cases beside case 2 (2 x 1,020): case 3 (3 x 1,030), and with
        // two, case 4 of 60 installments of 2,800 not yet due.
        QTest::addColumn<int>("otherCases");
        QTest::addColumn<double>("penal"); // charged on case 3's first installment on 01-07-2024
        // Case 5 (2 x 1,040) closed on 01-07-2024 with all of it left: a due
        // of his beyond every running case.
        QTest::addColumn<bool>("closedCase");
        for (const char* setting : {"N", "Y"}) {
            const char* name = *setting == 'Y' ? "receipt-based" : "normal";
            QTest::addRow("%s, two cases", name) << setting << 1 << 0.0 << false;
            QTest::addRow("%s, three cases, one of 60 installments", name) << setting << 2 << 0.0 << false;
            QTest::addRow("%s, two cases, a penal due", name) << setting << 1 << 75.35 << false;
            QTest::addRow("%s, three cases, a penal due, a closed case", name) << setting << 2 << 75.35 << true;
        }
    }
    void repeatHirersReceiptPaysItsCase()
    {
        // Hirer Kiran with two or three running cases (and the fixture's case
        // of another hirer): a receipt on case 2 takes first what he owes
        // beyond every one of his running cases, and pays case 2's
        // installments with the rest, never taking the other cases'
        // balances, due or not, as dues of his.
        QFETCH(QString, receiptBased);
        QFETCH(int, otherCases);
        QFETCH(double, penal);
        QFETCH(bool, closedCase);
        casefix::setReceiptBased(receiptBased);
        const bool atReceipt = receiptBased == QLatin1String("Y");
        const qint64 kiran = 5020;
        const QString name = QStringLiteral("Kiran");
        casefix::addHirer(kiran, name);
        const qint64 case2 = casefix::addPlainCase(kiran, name, QStringLiteral("2"), 2, 1020, 120);
        QList<qint64> others{casefix::addPlainCase(kiran, name, QStringLiteral("3"), 3, 1030, 90)};
        if (otherCases > 1)
            others << casefix::addPlainCase(kiran, name, QStringLiteral("4"), 60, 2800, 300);
        double closedLeft = 0;
        if (closedCase) {
            const qint64 case5 = casefix::addPlainCase(kiran, name, QStringLiteral("5"), 2, 1040, 40);
            db::exec(db::CompanyDatabase,
                QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, CaseNo, AccountID, "
                               "AccountName) VALUES (9500, 'Close Case', 1, '2024-07-01', ?, '5', ?, ?)"),
                {case5, kiran, name});
            db::exec(db::CompanyDatabase,
                QStringLiteral("UPDATE Voucher SET Closed = 'Y', ClosedOn = '2024-07-01' WHERE VoucherID = ?"), {case5});
            testing::recordClosingBalance(9500);
            // What his ledger carries of it: the receipt-based opening
            // posted its loan only.
            closedLeft = atReceipt ? 2000 : 2080;
        }
        if (penal != 0) {
            cases::OverdueExpenseEntry x;
            x.caseId = others.first();
            x.caseNo = QStringLiteral("3");
            x.accountId = kiran;
            x.accountName = name;
            x.date = QDate(2024, 7, 1);
            cases::OverdueGridRow row;
            row.setNumber(cases::OverdueColID,
                value(QStringLiteral("SELECT InstallmentID FROM Installments WHERE VoucherID = ? AND InstallmentNo = 1"),
                    {others.first()}).toDouble());
            row.setNumber(cases::OverdueColEmiNo, 1);
            row.setNumber(cases::OverdueColEmiAmt, 1030);
            row.cells[cases::OverdueColPenal] = QString::number(penal);
            row.ticked = true;
            QVERIFY(!cases::SaveExpenseVouchers(x, {row}).refusal);
        }
        const double beyond = penal + closedLeft;
        // Every running case of his sees the same dues beyond it.
        for (const qint64 id : QList<qint64>{case2} + others)
            QCOMPARE(amounts::Paise(DuesBeyondCase(id, kiran, QDate(2024, 7, 5))), amounts::Paise(beyond));

        // Two receipts of an installment each on case 2, the first with the
        // dues beyond: each pays an installment of case 2 and nothing else.
        const auto take = [&](const QDate& date, double received, double ledger) {
            const CaseBalances b = ReadCaseBalances(case2, kiran, date);
            QCOMPARE(BalanceLine(QStringLiteral("Ledger Bal: "), b.ledgerDues),
                BalanceLine(QStringLiteral("Ledger Bal: "), Figure(ledger)));
            const Split s = SplitReceivedAmount(received, DuesBeyondCase(case2, kiran, date));
            QCOMPARE(s.ledgerPart.value_or(QString()), QString::number(ledger, 'f', 2));
            QCOMPARE(s.installmentPart, QStringLiteral("1020.00"));
            ReceiptEntry e = entryFor(case2, QStringLiteral("2"), kiran, name, number(s.installmentPart));
            e.date = date;
            e.ledgerPart = number(*s.ledgerPart);
            SaveReceipt(e);
        };
        take(QDate(2024, 7, 5), 1020 + beyond, beyond);
        QCOMPARE(ListOutstandingInstallments(case2).size(), 1);
        take(QDate(2024, 8, 5), 1020, 0);
        QVERIFY(ListOutstandingInstallments(case2).isEmpty());
        for (const qint64 id : others) {
            QCOMPARE(value(QStringLiteral("SELECT TOTAL(ON1) FROM Installments WHERE VoucherID = ?"), {id}).toDouble(),
                0.0);
            QCOMPARE(amounts::Paise(DuesBeyondCase(id, kiran, QDate(2024, 8, 5))), qint64(0));
        }
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Receipt WHERE CaseID <> ?"), {case2}).toInt(), 0);

        // The dues list shows what his running cases' installments still
        // want; his ledger reads that, with the closed case's leftover paid.
        installmentdues::DuesQuery q;
        q.from = QDate(2024, 6, 1);
        q.to = QDate(2029, 12, 31);
        q.searches = {{QStringLiteral("AccountName"), name}, {QStringLiteral("CaseNo"), QString()}};
        const QList<registers::Row> rows = installmentdues::ReadInstallmentDues(installmentdues::DuesKind::Plain, q);
        const QList<Figure> totals =
            registers::Totals(installmentdues::DefinitionOf(installmentdues::DuesKind::Plain), rows);
        double owed = 0;
        for (const qint64 id : others)
            owed += GetCaseBalance(id).value();
        QCOMPARE(amounts::Paise(totals.value(2).value()), amounts::Paise(owed));
        QCOMPARE(rows.size(), otherCases > 1 ? 63 : 3);
        double offLedger = 0;
        for (const qint64 id : others)
            offLedger += atReceipt ? GetCaseValueOffLedgerAsOn(id, q.to).value() : 0;
        QCOMPARE(amounts::Paise(GetAccountBalanceAsOn(kiran, q.to).value()), amounts::Paise(owed - offLedger));

        // Case 2, paid off, closes at nothing left: his other cases' balances
        // stay theirs.
        closure::CloseCaseEntry c;
        c.caseId = case2;
        c.caseNo = QStringLiteral("2");
        c.vchNo = QStringLiteral("7");
        c.date = QDate(2024, 8, 5);
        c.accountId = kiran;
        c.accountName = name;
        QCOMPARE(amounts::Paise(closure::BalanceAfterClosing(c)), qint64(0));
        closure::SaveCloseCase(c);
        for (const qint64 id : others)
            QCOMPARE(amounts::Paise(DuesBeyondCase(id, kiran, QDate(2024, 8, 5))), qint64(0));
    }

    void duesNilOnceAPlannedCaseIsPaid_data()
    {
        QTest::addColumn<QString>("receiptBased");
        QTest::addColumn<QString>("method");
        // 0: one receipt; 1: two receipts, half each; 2: the same, the first
        // half deleted after the second is stored and taken again.
        QTest::addColumn<int>("road");
        QTest::newRow("normal, flat") << "N" << "Flat" << 0;
        QTest::newRow("receipt-based, flat") << "Y" << "Flat" << 0;
        QTest::newRow("normal, effective rate") << "N" << "IRR" << 0;
        QTest::newRow("receipt-based, effective rate") << "Y" << "IRR" << 0;
        QTest::newRow("normal, flat, in two parts") << "N" << "Flat" << 1;
        QTest::newRow("receipt-based, flat, in two parts") << "Y" << "Flat" << 1;
        QTest::newRow("receipt-based, flat, a part deleted and taken again") << "Y" << "Flat" << 2;
        QTest::newRow("receipt-based, effective rate, in two parts") << "Y" << "IRR" << 1;
    }
    void duesNilOnceAPlannedCaseIsPaid()
    {
        // A case laid out by the case window's plan calculation (loan
        // 1,91,500.00 over 18 installments at 17 %, contingency 3,830.00),
        // saved, and paid in full (by one receipt, or by two): its hirer owes
        // the file, FOS and insurance charges (75) beyond the case and nothing
        // more. Under the receipt-based option the receipts book the case's
        // "Hire Charges" and no more, though the schedule's rows may add up
        // to a few paise more.
        QFETCH(QString, receiptBased);
        QFETCH(QString, method);
        QFETCH(int, road);
        casefix::setReceiptBased(receiptBased);
        const qint64 party = 5011;
        cases::CaseRecord r = ownHirersCase(party, QStringLiteral("Mohan Lal"), QStringLiteral("15D"));
        r.advance = false;
        cases::PlanBoxes typed;
        typed.loanAmount = 191500;
        typed.installments = 18;
        typed.interestRate = 17;
        typed.contingency = 3830;
        typed.firstDueDate = cases::FirstInstallmentDate(r.date, false);
        typed.method = cases::MethodFromText(method);
        const cases::PlanCalculation plan = cases::CalculateInstallmentPlan(typed);
        QVERIFY(!plan.refusal && plan.scheduleBuilt);
        r.calculationMethod = method;
        r.noOfInstallments = 18;
        r.interestRate = 17;
        r.disbursment = plan.boxes.loanAmount;
        r.hireCharges = plan.boxes.hireCharges;
        r.contingencyDeposit = plan.boxes.contingency;
        r.agreedValue = plan.boxes.agreedValue;
        r.installmentFirst = plan.boxes.firstInstallment;
        r.installmentRest = plan.boxes.restInstallment;
        r.installmentDueDate = plan.boxes.firstDueDate;
        r.expiryDate = plan.expiryDate;
        r.irr = vouchers::NumericValue(plan.effectiveRate);
        r.contingencyRate = vouchers::NumericValue(plan.contingencyRate);
        r.hireChargesFirst = r.hireChargesRest = vouchers::NumericValue(plan.hireChargesPerInstallment);
        r.installments.clear();
        double scheduled = 0;
        for (const cases::ScheduleRow& row : plan.schedule) {
            cases::InstallmentRow in;
            in.installmentNo = row.number;
            in.dueDate = row.dueDate.toString(QStringLiteral("dd-MM-yyyy"));
            in.installmentAmt = row.installment;
            in.hireChargesAmt = row.hireCharges;
            in.contingencyAmt = row.contingency;
            in.capitalAmt = row.principal;
            in.capitalBalance = row.balance;
            r.installments << in;
            scheduled += amounts::Rounded(row.installment);
        }
        const qint64 id = cases::SaveNewCase(r).voucherId;
        const auto take = [&](double amount, const QDate& date) {
            ReceiptEntry e = entryFor(id, r.caseNo, party, r.accountName, amount);
            e.date = date;
            return SaveReceipt(e);
        };
        const double whole = amounts::Rounded(scheduled);
        if (road == 0) {
            take(whole, QDate(2025, 3, 1));
        } else {
            const double half = amounts::Rounded(whole / 2 + 0.07);
            const SavedReceipt first = take(half, QDate(2025, 2, 1));
            take(amounts::Rounded(whole - half), QDate(2025, 3, 1));
            if (road == 2) {
                DeleteReceipt(records::ReadVoucher(first.voucherId), first.hpChargesId, id);
                take(half, QDate(2025, 2, 1));
            }
        }
        QVERIFY(ListOutstandingInstallments(id).isEmpty());
        const CaseBalances b = ReadCaseBalances(id, party, QDate(2025, 3, 31));
        QCOMPARE(amounts::Paise(b.ledgerDues.value()), qint64(7500));
        const double booked = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT TOTAL(TotalAmount) FROM Voucher WHERE TransactionType = 'HP Charges' AND CaseID = ?"),
            {id}).toDouble();
        const double rowsBooked = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT TOTAL(ON2) FROM Receipt WHERE CaseID = ?"), {id}).toDouble();
        if (receiptBased == QLatin1String("Y")) {
            QCOMPARE(amounts::Paise(booked), amounts::Paise(r.hireCharges));
            QCOMPARE(amounts::Paise(rowsBooked), amounts::Paise(r.hireCharges));
        } else {
            QCOMPARE(amounts::Paise(booked), qint64(0));
        }
    }

    void hirerOwesNothingOncePaidAndRefunded_data()
    {
        QTest::addColumn<QString>("receiptBased");
        QTest::addColumn<QString>("method");
        QTest::newRow("normal, flat") << "N" << "Flat";
        QTest::newRow("normal, effective rate") << "N" << "IRR";
        QTest::newRow("receipt-based, flat") << "Y" << "Flat";
        QTest::newRow("receipt-based, effective rate") << "Y" << "IRR";
    }
    void hirerOwesNothingOncePaidAndRefunded()
    {
        // Loan 25,000 over 5 at 10 % flat (hire charges 1,041.67) with a
        // deposit of 2,000, laid out by the plan calculation: installments of
        // 5,208.33, which alone would repay 0.02 less than the hirer is
        // debited with. Each installment received on its date as the plan
        // shows it: the hirer owes nothing but the deposit the normal way
        // debited, and after the case is closed with its refund, 0.00.
        QFETCH(QString, receiptBased);
        QFETCH(QString, method);
        casefix::setReceiptBased(receiptBased);
        const qint64 party = 5012;
        cases::CaseRecord r = ownHirersCase(party, QStringLiteral("Hari Das"), QStringLiteral("16E"));
        r.advance = false;
        r.fileCharges = r.fos = r.insurancePrepaid = 0;
        r.advanceEMI = 0;
        cases::PlanBoxes typed;
        typed.loanAmount = 25000;
        typed.installments = 5;
        typed.interestRate = 10;
        typed.contingency = 2000;
        typed.firstDueDate = cases::FirstInstallmentDate(r.date, false);
        typed.method = cases::MethodFromText(method);
        const cases::PlanCalculation plan = cases::CalculateInstallmentPlan(typed);
        QVERIFY(!plan.refusal && plan.scheduleBuilt);
        QCOMPARE(plan.hireCharges, QStringLiteral("1041.67"));
        QCOMPARE(plan.restInstallment, QStringLiteral("5208.33"));
        r.calculationMethod = method;
        r.noOfInstallments = 5;
        r.interestRate = 10;
        r.disbursment = plan.boxes.loanAmount;
        r.hireCharges = plan.boxes.hireCharges;
        r.contingencyDeposit = plan.boxes.contingency;
        r.agreedValue = plan.boxes.agreedValue;
        r.installmentFirst = plan.boxes.firstInstallment;
        r.installmentRest = plan.boxes.restInstallment;
        r.installmentDueDate = plan.boxes.firstDueDate;
        r.expiryDate = plan.expiryDate;
        r.irr = vouchers::NumericValue(plan.effectiveRate);
        r.contingencyRate = vouchers::NumericValue(plan.contingencyRate);
        r.hireChargesFirst = r.hireChargesRest = vouchers::NumericValue(plan.hireChargesPerInstallment);
        r.installments.clear();
        for (const cases::ScheduleRow& row : plan.schedule) {
            cases::InstallmentRow in;
            in.installmentNo = row.number;
            in.dueDate = row.dueDate.toString(QStringLiteral("dd-MM-yyyy"));
            in.installmentAmt = row.installment;
            in.hireChargesAmt = row.hireCharges;
            in.contingencyAmt = row.contingency;
            in.capitalAmt = row.principal;
            in.capitalBalance = row.balance;
            r.installments << in;
        }
        const qint64 id = cases::SaveNewCase(r).voucherId;
        const auto owes = [party] { return amounts::Paise(GetAccountBalance(party).value()); };
        // What the opening entries debit the hirer with: the loan, and in the
        // normal way the hire charges and the deposit too.
        QCOMPARE(owes(), receiptBased == QLatin1String("Y") ? qint64(2500000) : qint64(2804167));

        for (const cases::ScheduleRow& row : plan.schedule) {
            ReceiptEntry e = entryFor(id, r.caseNo, party, r.accountName, row.installment);
            e.date = row.dueDate;
            SaveReceipt(e);
        }
        QVERIFY(ListOutstandingInstallments(id).isEmpty());
        // The installments repaid the loan and the hire charges: what is left
        // is the deposit the normal way debited.
        QCOMPARE(owes(), receiptBased == QLatin1String("Y") ? qint64(0) : qint64(200000));
        const double booked = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT TOTAL(TotalAmount) FROM Voucher WHERE TransactionType = 'HP Charges' AND CaseID = ?"),
            {id}).toDouble();
        QCOMPARE(amounts::Paise(booked), receiptBased == QLatin1String("Y") ? qint64(104167) : qint64(0));

        if (receiptBased == QLatin1String("Y"))
            return; // the deposit was never debited: there is nothing to refund

        const QDate closedOn = plan.schedule.last().dueDate.addDays(1);
        const closure::ClosingLookup l = closure::LookUpClosingCase(r.caseNo, closedOn);
        QCOMPARE(int(l.result), int(closure::ClosingLookup::Result::Found));
        QCOMPARE(l.found.contingencyBalance, QStringLiteral("2,000.00"));
        closure::CloseCaseEntry c;
        c.caseId = l.found.caseId;
        c.caseNo = r.caseNo;
        c.vchNo = QStringLiteral("1");
        c.date = closedOn;
        c.accountId = l.found.accountId;
        c.accountName = l.found.accountName;
        c.refund = true;
        c.contingencyAccountId = 62;
        c.contingencyAccountName = QStringLiteral("Contingency Deposit");
        c.refundAmount = QStringLiteral("2000");
        QCOMPARE(amounts::Paise(closure::BalanceAfterClosing(c)), qint64(0));
        closure::SaveCloseCase(c);
        QCOMPARE(owes(), qint64(0));
    }

    // ---------------------------------------------------------------------
    // Lookup, balances, list
    // ---------------------------------------------------------------------

    void lookUp()
    {
        const auto found = LookUpCase(QStringLiteral("12A"));
        QVERIFY(found);
        QCOMPARE(found->caseId, caseId);
        QCOMPARE(found->accountId, casefix::kParty);
        QCOMPARE(found->accountName, QStringLiteral("Ramesh Kumar"));
        QCOMPARE(found->salesmanId, double(casefix::kSalesman));
        QCOMPARE(found->salesmanName, QStringLiteral("Suresh"));
        QCOMPARE(found->casesWithNumber, 1);
        QVERIFY(!LookUpCase(QStringLiteral("12B")));
        QVERIFY(!LookUpCase(QStringLiteral("12a' OR '1'='1")));

        // A second case under the same number: the first is found and the
        // lookup tells that the number is stored twice.
        testing::breaksOnPurpose(*company, {testing::voucherRow(booksaudit::Rule::NumberTwice, 1)},
            QStringLiteral("two cases carry one case number"));
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseNo, AccountID, AccountName) "
                           "VALUES (?, 'Old Case', 12, '2024-05-01', '12A', 1, 'Cash')"),
            {caseId + 100});
        cases::RecordHireChargesBasis(caseId + 100, false);
        const auto twice = LookUpCase(QStringLiteral("12A"));
        QCOMPARE(twice->caseId, caseId);
        QCOMPARE(twice->casesWithNumber, 2);
        // The case chosen in the search is the one found among them; a case
        // of another number is not.
        const auto picked = LookUpCase(QStringLiteral("12A"), caseId + 100);
        QVERIFY(picked);
        QCOMPARE(picked->caseId, caseId + 100);
        QCOMPARE(picked->accountId, 1);
        QCOMPARE(picked->casesWithNumber, 2);
        QCOMPARE(LookUpCase(QStringLiteral("12A"), caseId)->caseId, caseId);
        QVERIFY(!LookUpCase(QStringLiteral("12B"), caseId));
    }

    void balanceLines_data()
    {
        QTest::addColumn<Figure>("figure");
        QTest::addColumn<QString>("text");
        QTest::newRow("debit") << Figure(1250.5) << "Case Balance: 1,250.50 Dr.";
        QTest::newRow("zero") << Figure(0.0) << "Case Balance: 0.00 Dr.";
        QTest::newRow("tiny credit is no side") << Figure(-0.004) << "Case Balance: 0.00 Dr.";
        QTest::newRow("credit") << Figure(-40.0) << "Case Balance: 40.00 Cr.";
        QTest::newRow("half to even") << Figure(0.125) << "Case Balance: 0.12 Dr.";
        QTest::newRow("empty") << Figure::empty() << "Case Balance: 0.00 Dr.";
    }
    void balanceLines()
    {
        QFETCH(Figure, figure);
        QFETCH(QString, text);
        QCOMPARE(BalanceLine(QStringLiteral("Case Balance: "), figure), text);
    }

    void balancesAfterReceipt_data()
    {
        QTest::addColumn<QString>("receiptBased");
        QTest::addColumn<double>("hireCharges");
        QTest::addColumn<double>("caseValue");
        // The normal variant's opening entries have booked the hire charges
        // and the deposit (30); the receipt-based one posts no deposit, which
        // the hirer so never owes.
        QTest::newRow("normal") << "N" << 0.0 << 1350.0;
        QTest::newRow("receipt-based") << "Y" << 20.0 << 1320.0;
    }
    void balancesAfterReceipt()
    {
        QFETCH(QString, receiptBased);
        QFETCH(double, hireCharges);
        QFETCH(double, caseValue);
        casefix::setCaseReceiptBased(caseId, receiptBased);
        const CaseBalances before = ReadCaseBalances(caseId, casefix::kParty, QDate(2024, 9, 1));
        QCOMPARE(before.caseBalance.value(), caseValue);
        const SavedReceipt saved = SaveReceipt(entry(220));
        const CaseBalances after = ReadCaseBalances(caseId, casefix::kParty, QDate(2024, 9, 2));
        QCOMPARE(after.caseBalance.value(), caseValue - 220);
        // The party is credited with the receipt and, in the receipt-based
        // variant, debited with the hire charges of the two installments it
        // pays.
        QCOMPARE(saved.hireCharges, hireCharges);
        QCOMPARE(after.ledgerBalance.value(), before.ledgerBalance.value() - 220 + hireCharges);
        // Installments of June, July, August due before the date, 220 paid.
        QCOMPARE(after.installmentDue.value(), 3 * 110.0 - 220);
    }

    void outstandingList()
    {
        QList<InstallmentLine> lines = ListOutstandingInstallments(caseId);
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[0].dueDate, QStringLiteral("05-06-2024"));
        QCOMPARE(lines[0].installmentNo, QStringLiteral("1"));
        QCOMPARE(lines[0].installmentId, QString::number(installmentIds[0]));
        QCOMPARE(lines[0].outstanding, QStringLiteral("110"));
        QCOMPARE(lines[0].hireCharges, QStringLiteral("10"));
        QVERIFY(lines[0].allocated.isEmpty() && !lines[0].ticked);

        // Paid off, part paid, and two on the same date (lower number first).
        SaveReceipt(entry(114));
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Installments SET InstallmentDate = '2024-08-05', "
                                                     "InstallmentNo = 2 WHERE InstallmentID = ?"), {installmentIds[3]});
        lines = ListOutstandingInstallments(caseId);
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines[0].outstanding, QStringLiteral("106"));
        QCOMPARE(lines[0].hireCharges, QStringLiteral("6"));
        QCOMPARE(lines[1].installmentId, QString::number(installmentIds[3]));
        QCOMPARE(lines[2].installmentId, QString::number(installmentIds[2]));
    }

    // ---------------------------------------------------------------------
    // Save
    // ---------------------------------------------------------------------

    void saveWritesRows()
    {
        casefix::setCaseReceiptBased(caseId, QStringLiteral("Y")); // hire charges booked by the receipts
        bigFirstInstallment();
        // 1000 pays installment 1 (1000, hire 300) and 2 (110, hire 10) in
        // full, 3 in part (40 of 110, hire 10).
        ReceiptEntry e = entry(1150);
        e.ledgerPart = 25;
        e.vchNo = QStringLiteral("7");
        e.longNarration = QStringLiteral("cash at counter");
        e.chequeNo = QStringLiteral("CH-1");
        e.chequeDate = QStringLiteral("01/09/2024");
        e.bankName = QStringLiteral("PNB");
        QCOMPARE(cells(e.lines).mid(0, 4),
            (QStringList{"1000|0|x", "110|0|x", "40.00|70|x", "0.00|110|-"}));
        const SavedReceipt saved = SaveReceipt(e);
        QVERIFY(saved.voucherId > caseId);
        QCOMPARE(saved.hireCharges, 320.0);

        QSqlQuery v = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT TransactionType, VchNo, Date, CaseID, CaseNo, AccountID, AccountName, AccountID1, "
                           "AccountName1, TotalAmount, ItemsAmount, BillSundryAmount, GRRRNo, LongNarration, "
                           "PurchaseBillNo, PurchaseBillDate, DescriptionOfItems, ON1, OT1, PurchaseTypeID, "
                           "SessionID, SessionName FROM Voucher WHERE VoucherID = ?"),
            {saved.voucherId});
        QVERIFY(v.next());
        QStringList got;
        for (int i = 0; i < 22; ++i)
            got << v.value(i).toString();
        QCOMPARE(got, (QStringList{"Installment Receipt", "7", "2024-09-01", QString::number(caseId), "12A", "5000",
                           "Ramesh Kumar", "5001", "State Bank", "1150", "25", "0", "R-7", "cash at counter", "CH-1",
                           "01/09/2024", "PNB", "5002", "Suresh", QString::number(saved.hpChargesId), "1",
                           "2024-2025"}));

        // Receipt lines: the party credited and the bank debited with 1175.
        QSqlQuery t = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT AccountID, DC, Amount, TranType, Date FROM Tran WHERE VoucherID = ? ORDER BY rowid"),
            {saved.voucherId});
        QStringList lines;
        while (t.next())
            lines << QStringLiteral("%1 %2 %3 %4 %5").arg(t.value(0).toString(), t.value(1).toString(),
                t.value(2).toString(), t.value(3).toString(), t.value(4).toString());
        QCOMPARE(lines, (QStringList{"5000 C 1175 Installment Receipt 2024-09-01",
                            "5001 D 1175 Installment Receipt 2024-09-01"}));

        // One Receipt row per ticked line, in list order.
        QSqlQuery r = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT InstallmentID, InstallmentNo, InstallmentDate, InstallmentAmt, ReceiptAmt, "
                           "BalanceAmt, ON2, CaseID, VchNo, ON1, OT1, CaseNo FROM Receipt WHERE VoucherID = ? "
                           "ORDER BY rowid"),
            {saved.voucherId});
        QStringList rows;
        while (r.next()) {
            QStringList row;
            for (int i = 0; i < 12; ++i)
                row << r.value(i).toString();
            rows << row.join(QLatin1Char(' '));
        }
        const QString c = QString::number(caseId);
        QCOMPARE(rows, (QStringList{
                           QStringLiteral("%1 1 2024-06-05 1000 1000 0 300 %2 7 5002 Suresh 12A").arg(installmentIds[0]).arg(c),
                           QStringLiteral("%1 2 2024-07-05 110 110 0 10 %2 7 5002 Suresh 12A").arg(installmentIds[1]).arg(c),
                           QStringLiteral("%1 3 2024-08-05 110 40 70 10 %2 7 5002 Suresh 12A").arg(installmentIds[2]).arg(c)}));

        // The 'HP Charges' voucher and the link both ways.
        QSqlQuery hp = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT TransactionType, VchNo, GRRRNo, Date, TotalAmount, PurchaseTypeID, CaseID, AccountID "
                           "FROM Voucher WHERE VoucherID = ?"),
            {saved.hpChargesId});
        QVERIFY(hp.next());
        QCOMPARE(hp.value(0).toString(), kHPCharges);
        QCOMPARE(hp.value(1).toDouble(), 7.0);
        QCOMPARE(hp.value(2).toString(), QStringLiteral("R-7"));
        QCOMPARE(hp.value(3).toString(), QStringLiteral("2024-09-01"));
        QCOMPARE(hp.value(4).toDouble(), 320.0);
        QCOMPARE(hp.value(5).toLongLong(), saved.voucherId);
        QCOMPARE(hp.value(6).toLongLong(), caseId);
        QCOMPARE(hp.value(7).toLongLong(), casefix::kParty);
        QSqlQuery hpLines = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT AccountID, AccountName, DC, Amount FROM Tran WHERE VoucherID = ? ORDER BY rowid"),
            {saved.hpChargesId});
        QStringList hl;
        while (hpLines.next())
            hl << QStringLiteral("%1 %2 %3 %4").arg(hpLines.value(0).toString(), hpLines.value(1).toString(),
                hpLines.value(2).toString(), hpLines.value(3).toString());
        QCOMPARE(hl, (QStringList{"5000 Ramesh Kumar D 320", "26 Hire Charges C 320"}));

        // Installment totals: hire charges first, then capital.
        const Totals t1 = totals(installmentIds[0]);
        QCOMPARE(t1.on1, 1000.0);
        QCOMPARE(t1.on3, 300.0);
        QCOMPARE(t1.on2, 700.0);
        const Totals t3 = totals(installmentIds[2]);
        QCOMPARE(t3.on1, 40.0);
        QCOMPARE(t3.on3, 10.0);
        QCOMPARE(t3.on2, 30.0);
        QCOMPARE(totals(installmentIds[3]).on1, 0.0);
    }

    void ledgerOnlyReceipt()
    {
        // Nothing for the installments: the voucher and its two lines only.
        ReceiptEntry e = entry(0);
        e.ledgerPart = 300;
        const SavedReceipt saved = SaveReceipt(e);
        QCOMPARE(saved.hpChargesId, 0);
        QCOMPARE(value(QStringLiteral("SELECT PurchaseTypeID FROM Voucher WHERE VoucherID = ?"), {saved.voucherId}).toInt(), 0);
        QCOMPARE(casefix::count(QStringLiteral("Receipt"), saved.voucherId), 0);
        QCOMPARE(casefix::count(QStringLiteral("Tran"), saved.voucherId), 2);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'HP Charges'")).toInt(), 0);
    }

    void severalPaymentsNeverOverbook_data()
    {
        QTest::addColumn<QList<double>>("payments");
        QTest::newRow("200 then 800") << QList<double>{200, 800};
        QTest::newRow("100, 150, 750") << QList<double>{100, 150, 750};
        QTest::newRow("299.99 then the rest") << QList<double>{299.99, 700.01};
        QTest::newRow("exactly the hire charges") << QList<double>{300, 700};
    }
    void severalPaymentsNeverOverbook()
    {
        casefix::setCaseReceiptBased(caseId, QStringLiteral("Y")); // hire charges booked by the receipts
        QFETCH(QList<double>, payments);
        bigFirstInstallment();
        double booked = 0;
        for (double p : payments) {
            const SavedReceipt s = SaveReceipt(entry(p));
            booked += s.hireCharges;
            const Totals t = totals(installmentIds[0]);
            // ON3 rises by what the receipt booked as hire charges.
            QVERIFY(qAbs(t.on3 - booked) < 1e-9);
            QVERIFY(qAbs(t.on1 - t.on2 - t.on3) < 1e-9);
        }
        QCOMPARE(amounts::Paise(booked), amounts::Paise(300));
        const Totals t = totals(installmentIds[0]);
        QCOMPARE(amounts::Paise(t.on1), amounts::Paise(1000));
        QCOMPARE(amounts::Paise(t.on3), amounts::Paise(300));
        QCOMPARE(amounts::Paise(t.on2), amounts::Paise(700));
        QCOMPARE(amounts::Paise(value(QStringLiteral("SELECT SUM(ON2) FROM Receipt WHERE InstallmentID = ?"),
                                    {installmentIds[0]}).toDouble()),
            amounts::Paise(300));
        // The installment is off the list once paid.
        QCOMPARE(ListOutstandingInstallments(caseId).size(), 11);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("field");
        QTest::newRow("no amount") << "amount" << kEnterReceiptAmount << int(ReceiptField::Amount);
        QTest::newRow("no case") << "case" << kEnterValidCaseNo << int(ReceiptField::CaseNo);
        QTest::newRow("case no changed") << "caseno" << kEnterValidCaseNo << int(ReceiptField::CaseNo);
        QTest::newRow("no payment mode") << "nomode" << kChooseValidPaymentMode << int(ReceiptField::PaymentMode);
        QTest::newRow("payment mode gone") << "gonemode" << kChooseValidPaymentMode << int(ReceiptField::PaymentMode);
        QTest::newRow("name typed over the payment mode")
            << "typedmode" << kChooseValidPaymentMode << int(ReceiptField::PaymentMode);
        QTest::newRow("line of another case") << "otherline" << kLinesNotOfCase << int(ReceiptField::CaseNo);
        QTest::newRow("party of another case") << "otherparty" << kPartyNotOfCase << int(ReceiptField::CaseNo);
        // Inside the case's life: not before the case, none on a closed case.
        QTest::newRow("dated before the case") << "before" << "" << int(ReceiptField::Date);
        QTest::newRow("case closed") << "closed" << casevouchers::AlreadyClosedText(QDate(2024, 12, 31))
                                     << int(ReceiptField::CaseNo);
        QTest::newRow("parts not adding up") << "parts" << kPartsDoNotAddUp << int(ReceiptField::Amount);
        QTest::newRow("parts a paisa short") << "paisa" << kPartsDoNotAddUp << int(ReceiptField::Amount);
        // The ticked lines take no more than the installment part, each cell a plain amount.
        QTest::newRow("cell 1e20") << "cell:1e20" << kEnterValidAmount << int(ReceiptField::Amount);
        QTest::newRow("cell 1,000") << "cell:1,000" << kEnterValidAmount << int(ReceiptField::Amount);
        QTest::newRow("cell 12A") << "cell:12A" << kEnterValidAmount << int(ReceiptField::Amount);
        QTest::newRow("cell of twenty digits") << "cell:12345678901234567890" << kEnterValidAmount
                                               << int(ReceiptField::Amount);
        QTest::newRow("lines over the installment part") << "part:200" << kAllocationDoesNotAddUp
                                                         << int(ReceiptField::Amount);
        QTest::newRow("lines a paisa over the installment part") << "part:219.99" << kAllocationDoesNotAddUp
                                                                 << int(ReceiptField::Amount);
        QTest::newRow("installment part of 1e20") << "part:1e20" << kEnterValidAmount << int(ReceiptField::Amount);
        // The ticked lines take the whole installment part: no installment
        // money credited to the hirer that no installment receives.
        QTest::newRow("lines under the installment part") << "part:230" << kAllocationDoesNotAddUp
                                                          << int(ReceiptField::Amount);
        QTest::newRow("lines a paisa under the installment part") << "part:220.01" << kAllocationDoesNotAddUp
                                                                  << int(ReceiptField::Amount);
        QTest::newRow("7 of 10 allocated") << "seven" << kAllocationDoesNotAddUp << int(ReceiptField::Amount);
        QTest::newRow("a part no line takes") << "unticked" << kAllocationDoesNotAddUp << int(ReceiptField::Amount);
        QTest::newRow("no lines at all") << "nolines" << kAllocationDoesNotAddUp << int(ReceiptField::Amount);
    }
    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QString, text);
        QFETCH(int, field);
        ReceiptEntry e = entry(220);
        if (what == QLatin1String("amount"))
            e.installmentPart = 0;
        else if (what == QLatin1String("case"))
            e.caseId = 0;
        else if (what == QLatin1String("caseno"))
            e.caseNo = QStringLiteral("12B");
        else if (what == QLatin1String("nomode"))
            e.paymentAccountId = 0;
        else if (what == QLatin1String("typedmode"))
            e.paymentAccountName = QStringLiteral("Cash");
        else if (what == QLatin1String("otherline")) {
            // The first line ticked is an installment of another hirer's case.
            const qint64 other = casefix::addOtherHirerCase();
            e.lines[0].installmentId = ListOutstandingInstallments(other).first().installmentId;
        } else if (what == QLatin1String("otherparty")) {
            casefix::addOtherHirerCase();
            e.accountId = casefix::kOtherParty;
            e.accountName = QStringLiteral("Gita Devi");
        } else if (what == QLatin1String("before")) {
            const QDate opened = QDate::fromString(db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT Date FROM Voucher WHERE VoucherID = ?"), {caseId}).toString().left(10), Qt::ISODate);
            e.date = opened.addDays(-1);
            text = casevouchers::DatedBeforeCaseText(opened);
        } else if (what == QLatin1String("closed")) {
            db::exec(db::CompanyDatabase,
                QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, AccountID, "
                               "AccountName, ItemName, UnitName) VALUES (990, 'Close Case', 1, '2024-12-31', ?, ?, "
                               "'Ramesh Kumar', 'N', 'N')"),
                {caseId, casefix::kParty});
            db::exec(db::CompanyDatabase,
                QStringLiteral("UPDATE Voucher SET Closed = 'Y', ClosedOn = '2024-12-31' WHERE VoucherID = ?"), {caseId});
            testing::recordClosingBalance(990);
        } else if (what == QLatin1String("parts")) {
            e.ledgerPart = 250;  // left from the split of another case
            e.amountShown = 220; // the amount received
        } else if (what == QLatin1String("paisa")) {
            e.amountShown = 220.01;
        } else if (what.startsWith(QLatin1String("cell:"))) {
            e.lines[0].allocated = what.mid(5);
        } else if (what.startsWith(QLatin1String("part:"))) {
            e.installmentPart = what.mid(5).toDouble();
        } else if (what == QLatin1String("seven")) {
            e.installmentPart = 10;
            e.lines = e.lines.mid(0, 1);
            e.lines[0].allocated = QStringLiteral("7");
            e.lines[0].balance = QStringLiteral("103");
        } else if (what == QLatin1String("unticked")) {
            for (InstallmentLine& l : e.lines)
                l.ticked = false;
        } else if (what == QLatin1String("nolines")) {
            e.lines.clear();
        } else
            e.paymentAccountId = 777;
        const int vouchers = voucherCount();
        const int lines = tranCount();
        try {
            SaveReceipt(e);
            QFAIL("the receipt was saved");
        } catch (const ReceiptRefused& r) {
            QCOMPARE(r.text(), text);
            QCOMPARE(int(r.field()), field);
        }
        QCOMPARE(voucherCount(), vouchers);
        QCOMPARE(tranCount(), lines);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Receipt")).toInt(), 0);
    }

    // Two users take receipts against the same installment, each from the
    // list shown before the other saved: the second save is refused, names
    // the installment and writes nothing; no installment ever receives more
    // than its amount. The other user saves over a connection of its own.
    void receiptAfterAnotherUsersIsRefused_data()
    {
        QTest::addColumn<double>("amount");  // of installment 1
        QTest::addColumn<double>("earlier"); // received before both lists were shown
        QTest::addColumn<double>("other");   // the other user's receipt meanwhile (0: none)
        QTest::addColumn<double>("mine");
        QTest::newRow("nothing meanwhile: 1337.30 less 309.12") << 1337.30 << 309.12 << 0.0 << 1028.18;
        QTest::newRow("the rest received meanwhile") << 1337.30 << 309.12 << 1028.18 << 1028.18;
        QTest::newRow("a paisa received meanwhile") << 3579.30 << 1234.10 << 0.01 << 2345.20;
        QTest::newRow("part received meanwhile, mine would still fit") << 3579.30 << 0.0 << 1234.10 << 2345.20;
    }
    void receiptAfterAnotherUsersIsRefused()
    {
        QFETCH(double, amount);
        QFETCH(double, earlier);
        QFETCH(double, other);
        QFETCH(double, mine);
        const qint64 first = installmentIds.first();
        firstInstallment(amount, 10);
        if (earlier > 0)
            SaveReceipt(entry(earlier));
        const ReceiptEntry shown = entry(mine);
        QVERIFY(shown.lines.first().ticked);
        QCOMPARE(amounts::Paise(number(shown.lines.first().allocated)), amounts::Paise(mine));

        if (other > 0) {
            const QString path = db::filePath(db::CompanyDatabase);
            QString failure = QStringLiteral("not run");
            QThread* otherUser = QThread::create([&] {
                try {
                    db::ThreadConnection own(db::CompanyDatabase, path);
                    SaveReceipt(entry(other));
                    failure.clear();
                } catch (const std::exception& e) {
                    failure = QString::fromUtf8(e.what());
                }
            });
            otherUser->start();
            QVERIFY(otherUser->wait(30000));
            delete otherUser;
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        const int vouchers = voucherCount();
        const int lines = tranCount();
        const int rows = value(QStringLiteral("SELECT count(*) FROM Receipt")).toInt();
        const double received = totals(first).on1;
        if (other > 0) {
            const QString due = QDate::fromString(value(QStringLiteral("SELECT InstallmentDate FROM Installments "
                                                                       "WHERE InstallmentID = ?"),
                                                      {first})
                                                      .toString(),
                QStringLiteral("yyyy-MM-dd"))
                                    .toString(QStringLiteral("dd-MM-yyyy"));
            try {
                SaveReceipt(shown);
                QFAIL("the receipt was saved over the other user's");
            } catch (const ReceiptRefused& r) {
                QCOMPARE(r.text(), ReceivedMeanwhileText(QStringLiteral("1"), due));
                QCOMPARE(r.field(), ReceiptField::Installments);
            }
            QCOMPARE(voucherCount(), vouchers);
            QCOMPARE(tranCount(), lines);
            QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Receipt")).toInt(), rows);
            QCOMPARE(totals(first).on1, received);
            QVERIFY(testing::companyFree());
        } else {
            SaveReceipt(shown);
            QCOMPARE(amounts::Paise(totals(first).on1), amounts::Paise(amount));
        }
        QVERIFY(amounts::Compare(totals(first).on1, amount) <= 0);
        QCOMPARE(amounts::Paise(value(QStringLiteral("SELECT TOTAL(ReceiptAmt) FROM Receipt WHERE InstallmentID = ?"),
                                    {first})
                                    .toDouble()),
            amounts::Paise(totals(first).on1));
    }

    // Lines that together take more than their installment has outstanding
    // (one installment ticked twice) are refused.
    void linesNeverTakeMoreThanOutstanding()
    {
        ReceiptEntry e = entry(110);
        InstallmentLine twice = e.lines.first();
        e.lines.insert(1, twice);
        e.installmentPart = 220;
        const QString due = e.lines.first().dueDate;
        try {
            SaveReceipt(e);
            QFAIL("the installment took twice its amount");
        } catch (const ReceiptRefused& r) {
            QCOMPARE(r.text(), MoreThanOutstandingText(QStringLiteral("1"), due, 110));
        }
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Receipt")).toInt(), 0);
        QCOMPARE(totals(installmentIds.first()).on1, 0.0);
    }

    void partsAddUpInWholePaise()
    {
        // 1234.10 + 2345.20 is 3579.30 to the paisa, not in binary.
        ReceiptEntry e = entry(1234.10);
        e.ledgerPart = 2345.20;
        e.amountShown = 3579.30;
        e.paymentAccountName = QStringLiteral("state bank"); // the account's name in other letters
        const SavedReceipt saved = SaveReceipt(e);
        QCOMPARE(value(QStringLiteral("SELECT AccountName1 FROM Voucher WHERE VoucherID = ?"), {saved.voucherId}).toString(),
            QStringLiteral("State Bank"));
        QCOMPARE(value(QStringLiteral("SELECT AccountName FROM Tran WHERE VoucherID = ? AND DC = 'D'"), {saved.voucherId})
                     .toString(),
            QStringLiteral("State Bank"));
    }

    // The parts and lines are booked in whole paise: a line typed with a
    // fraction of a paisa is not stored as typed, and the rows, the
    // installment's totals and the voucher hold the same paise.
    void amountsStoredInWholePaise()
    {
        casefix::setCaseReceiptBased(caseId, QStringLiteral("Y"));
        testing::breaksOnPurpose(*company,
            {testing::voucherRow(booksaudit::Rule::WholePaise, 1), testing::caseRow(booksaudit::Rule::NewCasePlan, 1)},
            QStringLiteral("its case row and first installment are written by hand with unrounded figures (the plan "
                           "no longer adds up to them), to show that a receipt stores whole paise"));
        db::exec(db::CompanyDatabase,
            QStringLiteral("UPDATE Installments SET InstallmentAmt = 3579.30, HireChargesAmt = 2345.204 "
                           "WHERE InstallmentID = ?"),
            {installmentIds.first()});
        hireChargesBoxFollowsRows();
        ReceiptEntry e = entry(1234.104);
        QCOMPARE(e.lines[0].allocated, QStringLiteral("1234.10"));
        e.lines[0].allocated = QStringLiteral("1234.104"); // as typed
        e.lines[0].balance = QStringLiteral("2345.196");
        e.ledgerPart = 2345.204;
        e.amountShown = 3579.30;
        const SavedReceipt saved = SaveReceipt(e);
        QCOMPARE(value(QStringLiteral("SELECT TotalAmount FROM Voucher WHERE VoucherID = ?"), {saved.voucherId}).toDouble(),
            1234.10);
        QCOMPARE(value(QStringLiteral("SELECT ItemsAmount FROM Voucher WHERE VoucherID = ?"), {saved.voucherId}).toDouble(),
            2345.20);
        QCOMPARE(value(QStringLiteral("SELECT Amount FROM Tran WHERE VoucherID = ? AND DC = 'C'"), {saved.voucherId})
                     .toDouble(),
            3579.30);
        QSqlQuery r = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT InstallmentAmt, ReceiptAmt, BalanceAmt, ON2 FROM Receipt WHERE VoucherID = ?"),
            {saved.voucherId});
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toDouble(), 3579.30);
        QCOMPARE(r.value(1).toDouble(), 1234.10);
        QCOMPARE(r.value(2).toDouble(), 2345.20);
        QCOMPARE(r.value(3).toDouble(), 1234.10);
        QVERIFY(!r.next());
        QCOMPARE(totals(installmentIds.first()).on1, 1234.10);
        QCOMPARE(saved.hireCharges, 1234.10);

        // A line of a thousandth of a rupee books no paisa.
        ReceiptEntry tiny = entry(0.001);
        tiny.lines[0].ticked = true;
        tiny.lines[0].allocated = QStringLiteral("0.001");
        tiny.lines[0].balance = tiny.lines[0].outstanding; // nothing in paise is allocated
        tiny.ledgerPart = 50;
        const SavedReceipt small = SaveReceipt(tiny);
        QCOMPARE(value(QStringLiteral("SELECT TotalAmount FROM Voucher WHERE VoucherID = ?"), {small.voucherId}).toDouble(),
            0.0);
        QCOMPARE(value(QStringLiteral("SELECT TOTAL(ReceiptAmt) FROM Receipt WHERE VoucherID = ?"), {small.voucherId})
                     .toDouble(),
            0.0);
        QCOMPARE(value(QStringLiteral("SELECT Amount FROM Tran WHERE VoucherID = ? AND DC = 'C'"), {small.voucherId})
                     .toDouble(),
            50.0);
        QCOMPARE(totals(installmentIds.first()).on1, 1234.10);
    }

    // An empty or 0 number, as on every road: under every scheme that
    // numbers the next number of the series, taken at save (the receipt and
    // its 'HP Charges' voucher); under "Not Required" none.
    void emptyOrZeroNumberAtSave_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("automatic") << QStringLiteral("Automatic");
        QTest::newRow("manual") << QStringLiteral("Manual");
        QTest::newRow("daily") << QStringLiteral("Daily");
    }
    void emptyOrZeroNumberAtSave()
    {
        QFETCH(QString, scheme);
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE VoucherNumbering SET Receipt = ?"), {scheme});
        casefix::setCaseReceiptBased(caseId, QStringLiteral("Y"));
        ReceiptEntry e = entry(110);
        e.vchNo = QStringLiteral("57");
        SaveReceipt(e);
        for (const QString& typed : {QString(), QStringLiteral("0")}) {
            ReceiptEntry next = entry(110);
            next.vchNo = typed;
            const SavedReceipt saved = SaveReceipt(next);
            const double expected = typed.isEmpty() ? 58 : 59;
            QCOMPARE(saved.vchNo, expected);
            QCOMPARE(value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {saved.voucherId}).toDouble(),
                expected);
            QCOMPARE(value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {saved.hpChargesId}).toDouble(),
                expected);
            QCOMPARE(value(QStringLiteral("SELECT VchNo FROM Receipt WHERE VoucherID = ?"), {saved.voucherId}).toDouble(),
                expected);
        }
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE VoucherNumbering SET Receipt = 'Not Required'"));
        QCOMPARE(SaveReceipt(entry(110)).vchNo, 0.0);
    }

    // The overdue grid and a plain receipt take their numbers from one
    // series: the expense vouchers the grid raised hold their receipt's
    // number until it is saved, so that another copy's receipt saved
    // meanwhile takes none of it; saved, the receipt gives them its number
    // and names itself in them.
    void gridAndReceiptShareOneSeries_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("order");     // "grid first" or "other first"
        QTest::addColumn<QString>("typed");     // the receipt's box when it is saved
        QTest::addColumn<double>("charges");    // the number the grid's vouchers take
        QTest::addColumn<double>("other");      // the other copy's receipt (-1: refused)
        QTest::addColumn<double>("receipt");    // this receipt, and its charges after
        QTest::newRow("automatic, the grid first") << "Automatic" << "grid first" << "101" << 101.0 << 102.0 << 101.0;
        QTest::newRow("daily, the grid first") << "Daily" << "grid first" << "101" << 101.0 << 102.0 << 101.0;
        QTest::newRow("manual, the grid first") << "Manual" << "grid first" << "101" << 101.0 << -1.0 << 101.0;
        QTest::newRow("automatic, the other first") << "Automatic" << "other first" << "102" << 102.0 << 101.0
                                                    << 102.0;
        QTest::newRow("automatic, the box changed after the grid") << "Automatic" << "grid first" << "105" << 101.0
                                                                   << 102.0 << 105.0;
        QTest::newRow("manual, the box emptied after the grid") << "Manual" << "grid first" << "" << 101.0 << -1.0
                                                                << 101.0;
    }
    void gridAndReceiptShareOneSeries()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, order);
        QFETCH(QString, typed);
        QFETCH(double, charges);
        QFETCH(double, other);
        QFETCH(double, receipt);
        const qint64 otherCase = casefix::addOtherHirerCase();
        // Receipts numbered up to 100 of this case.
        ReceiptEntry before = entry(110);
        before.vchNo = QStringLiteral("100");
        SaveReceipt(before);
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE VoucherNumbering SET Receipt = ?"), {scheme});
        // The clerk of the other copy saves a receipt of the other case with
        // the number its window proposed, 101 (refused as taken under
        // "Manual").
        const auto otherSaves = [&] {
            QVERIFY(testing::runInOtherCopy([&] {
                ReceiptEntry e = entryFor(otherCase, QStringLiteral("13B"), casefix::kOtherParty,
                    QStringLiteral("Gita Devi"), 110);
                e.vchNo = QStringLiteral("101");
                try {
                    SaveReceipt(e);
                } catch (const ReceiptRefused& r) {
                    if (r.text() != kVchNoExists)
                        throw;
                }
            }));
        };
        if (order == QLatin1String("other first"))
            otherSaves();
        // This clerk raises the last installment's collection charges from
        // the grid, the receipt's box showing 101.
        cases::OverdueExpenseEntry charged;
        charged.caseId = caseId;
        charged.caseNo = QStringLiteral("12A");
        charged.accountId = casefix::kParty;
        charged.accountName = QStringLiteral("Ramesh Kumar");
        charged.date = QDate(2024, 9, 1);
        charged.vchNo = 101;
        cases::OverdueGridRow row;
        row.setNumber(cases::OverdueColID, double(installmentIds.last()));
        row.setNumber(cases::OverdueColEmiNo, 12);
        row.cells[cases::OverdueColCollection] = QStringLiteral("50");
        row.ticked = true;
        const cases::ExpenseVoucherSave raised = cases::SaveExpenseVouchers(charged, {row});
        QVERIFY(!raised.refusal);
        QCOMPARE(raised.vchNo, charges);
        if (order == QLatin1String("grid first"))
            otherSaves();
        const QVariant others = value(QStringLiteral("SELECT VchNo FROM Voucher WHERE TransactionType = "
                                                     "'Installment Receipt' AND CaseID = ?"),
            {otherCase});
        QCOMPARE(others.isValid() ? others.toDouble() : -1.0, other);
        // This receipt, with the charges its grid raised.
        ReceiptEntry e = entry(110);
        e.vchNo = typed;
        e.chargeVoucherIds = raised.voucherIds;
        const SavedReceipt saved = SaveReceipt(e);
        QCOMPARE(saved.vchNo, receipt);
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT VchNo, PurchaseTypeID FROM Voucher WHERE VoucherID = ?"), {raised.voucherIds.first()});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), receipt);
        QCOMPARE(q.value(1).toLongLong(), saved.voucherId);
        q = QSqlQuery();
        // Changed in the expense voucher window, a charge keeps its
        // receipt's number whatever its box says.
        std::optional<expensevouchers::ExpenseEntry> stored = expensevouchers::LoadExpenseVoucher(raised.voucherIds.first());
        QVERIFY(stored);
        stored->vchNo = QStringLiteral("77");
        QCOMPARE(expensevouchers::SaveExpenseVoucher(*stored).vchNo, receipt);
        // Deleted, the receipt leaves its charges holding its number: no
        // other receipt takes it.
        DeleteReceipt(records::ReadVoucher(saved.voucherId), saved.hpChargesId, caseId);
        ReceiptEntry again = entry(110);
        again.vchNo = QString::number(receipt);
        if (scheme == QLatin1String("Manual")) {
            QVERIFY_THROWS_EXCEPTION(ReceiptRefused, SaveReceipt(again));
        } else {
            QVERIFY(SaveReceipt(again).vchNo != receipt);
        }
    }

    // Changed in the expense voucher window, a charge the grid raised keeps
    // its receipt's number while it stays with its receipt: saved with it
    // (whatever its date), or awaiting it on the grid's case and date. Moved
    // to another date before its receipt is saved, it leaves the grid's
    // batch and takes a number of its own, which no other voucher carries.
    void chargeChangedKeepsItsReceiptsNumber_data()
    {
        QTest::addColumn<bool>("receiptSaved");
        QTest::addColumn<int>("days");      // the date moved by
        QTest::addColumn<QString>("typed"); // the number box when saved again
        QTest::addColumn<bool>("keeps");    // its receipt's number and link
        QTest::newRow("awaiting, amount changed") << false << 0 << "101" << true;
        QTest::newRow("awaiting, date moved") << false << 5 << "101" << false;
        QTest::newRow("awaiting, date moved, box emptied") << false << 5 << "" << false;
        QTest::newRow("receipt saved, date moved") << true << 5 << "101" << true;
    }
    void chargeChangedKeepsItsReceiptsNumber()
    {
        QFETCH(bool, receiptSaved);
        QFETCH(int, days);
        QFETCH(QString, typed);
        QFETCH(bool, keeps);
        ReceiptEntry before = entry(110);
        before.vchNo = QStringLiteral("100");
        SaveReceipt(before);
        // Collection charges on the last two installments, raised together.
        cases::OverdueExpenseEntry charged;
        charged.caseId = caseId;
        charged.caseNo = QStringLiteral("12A");
        charged.accountId = casefix::kParty;
        charged.accountName = QStringLiteral("Ramesh Kumar");
        charged.date = QDate(2024, 9, 1);
        charged.vchNo = 101;
        QList<cases::OverdueGridRow> rows;
        for (int n : {11, 12}) {
            cases::OverdueGridRow row;
            row.setNumber(cases::OverdueColID, double(installmentIds.at(n - 1)));
            row.setNumber(cases::OverdueColEmiNo, n);
            row.cells[cases::OverdueColCollection] = QStringLiteral("50");
            row.ticked = true;
            rows << row;
        }
        const cases::ExpenseVoucherSave raised = cases::SaveExpenseVouchers(charged, rows);
        QVERIFY(!raised.refusal);
        QCOMPARE(raised.voucherIds.size(), 2);
        QCOMPARE(raised.vchNo, 101.0);
        qint64 receiptId = numbering::kAwaitingReceipt;
        if (receiptSaved) {
            ReceiptEntry e = entry(110);
            e.vchNo = QStringLiteral("101");
            e.date = QDate(2024, 9, 1);
            e.chargeVoucherIds = raised.voucherIds;
            receiptId = SaveReceipt(e).voucherId;
        }
        std::optional<expensevouchers::ExpenseEntry> stored = expensevouchers::LoadExpenseVoucher(raised.voucherIds.first());
        QVERIFY(stored);
        stored->date = stored->date.addDays(days);
        stored->collection = QStringLiteral("1234.10");
        stored->vchNo = typed;
        const double number = expensevouchers::SaveExpenseVoucher(*stored).vchNo;
        const auto link = [](qint64 id) {
            return value(QStringLiteral("SELECT IFNULL(PurchaseTypeID, 0) FROM Voucher WHERE VoucherID = ?"), {id})
                .toLongLong();
        };
        QCOMPARE(value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {raised.voucherIds.last()})
                     .toDouble(),
            101.0);
        QCOMPARE(link(raised.voucherIds.last()), receiptId);
        if (keeps) {
            QCOMPARE(number, 101.0);
            QCOMPARE(link(raised.voucherIds.first()), receiptId);
        } else {
            QVERIFY(number != 101.0 && number != 100.0);
            QCOMPARE(link(raised.voucherIds.first()), 0);
            QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VchNo = ?"), {number}).toInt(), 1);
            // The receipt saved after names only the charge still awaiting it.
            ReceiptEntry e = entry(110);
            e.vchNo = QString();
            e.date = QDate(2024, 9, 1);
            e.chargeVoucherIds = raised.voucherIds;
            const SavedReceipt saved = SaveReceipt(e);
            QCOMPARE(saved.vchNo, 101.0);
            QCOMPARE(link(raised.voucherIds.first()), 0);
            QCOMPARE(link(raised.voucherIds.last()), saved.voucherId);
        }
    }

    // The charges one receipt's grid raised hold their number for that
    // receipt alone. A grid of another case that names them as raised
    // before for its own receipt (a window that kept them over a look-up of
    // that case) takes no share of their number: another one under
    // "Automatic", refused as taken under "Manual".
    void gridOfAnotherCaseTakesNoNumberHeld_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<double>("taken"); // -1: refused as taken
        QTest::newRow("automatic") << "Automatic" << 102.0;
        QTest::newRow("daily") << "Daily" << 102.0;
        QTest::newRow("manual") << "Manual" << -1.0;
    }
    void gridOfAnotherCaseTakesNoNumberHeld()
    {
        QFETCH(QString, scheme);
        QFETCH(double, taken);
        const qint64 otherCase = casefix::addOtherHirerCase();
        ReceiptEntry before = entry(110);
        before.vchNo = QStringLiteral("100");
        SaveReceipt(before);
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE VoucherNumbering SET Receipt = ?"), {scheme});
        const auto charge = [&](qint64 caseOf, const QString& caseNo, qint64 party, const QString& name,
                                const QList<qint64>& raisedBefore) {
            cases::OverdueExpenseEntry e;
            e.caseId = caseOf;
            e.caseNo = caseNo;
            e.accountId = party;
            e.accountName = name;
            e.date = QDate(2024, 9, 1);
            e.vchNo = 101;
            e.raisedBefore = raisedBefore;
            cases::OverdueGridRow row;
            row.setNumber(cases::OverdueColID,
                value(QStringLiteral("SELECT InstallmentID FROM Installments WHERE VoucherID = ? AND InstallmentNo = 12"),
                    {caseOf})
                    .toDouble());
            row.setNumber(cases::OverdueColEmiNo, 12);
            row.cells[cases::OverdueColCollection] = QStringLiteral("50");
            row.ticked = true;
            return cases::SaveExpenseVouchers(e, {row});
        };
        const cases::ExpenseVoucherSave first
            = charge(caseId, QStringLiteral("12A"), casefix::kParty, QStringLiteral("Ramesh Kumar"), {});
        QVERIFY(!first.refusal);
        QCOMPARE(first.vchNo, 101.0);
        double second = -1;
        try {
            const cases::ExpenseVoucherSave other = charge(otherCase, QStringLiteral("13B"), casefix::kOtherParty,
                QStringLiteral("Gita Devi"), first.voucherIds);
            QVERIFY(!other.refusal);
            second = other.vchNo;
        } catch (const numbering::DuplicateVoucherNumber&) {
        }
        QCOMPARE(second, taken);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE TransactionType = 'Expense Voucher' AND "
                                      "VchNo = 101")).toInt(),
            1);
    }

    void storedInWholePaise()
    {
        // A part typed with three decimals: the voucher is booked in whole
        // paise, and so is every figure stored beside it (the header's parts,
        // the Receipt rows, the installment's received totals).
        casefix::setCaseReceiptBased(caseId, QStringLiteral("Y")); // hire charges booked by the receipts
        ReceiptEntry e = entry(110.125);
        QCOMPARE(cells(e.lines).mid(0, 2), (QStringList{"110|0|x", "0.12|109.88|x"}));
        e.lines[1].allocated = QStringLiteral("0.125");
        e.lines[1].balance = QStringLiteral("109.875");
        e.ledgerPart = 10.005;
        const SavedReceipt saved = SaveReceipt(e);

        QSqlQuery v = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT TotalAmount, ItemsAmount FROM Voucher WHERE VoucherID = ?"), {saved.voucherId});
        QVERIFY(v.next());
        QCOMPARE(v.value(0).toDouble(), 110.12);
        QCOMPARE(v.value(1).toDouble(), 10.0);
        QCOMPARE(value(QStringLiteral("SELECT TOTAL(Amount) FROM Tran WHERE VoucherID = ? AND DC = 'C'"),
                     {saved.voucherId}).toDouble(),
            120.12);

        QSqlQuery r = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT InstallmentAmt, ReceiptAmt, BalanceAmt, ON2 FROM Receipt WHERE InstallmentID = ?"),
            {installmentIds.at(1)});
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toDouble(), 110.0);
        QCOMPARE(r.value(1).toDouble(), 0.12);
        QCOMPARE(r.value(2).toDouble(), 109.88);
        QCOMPARE(r.value(3).toDouble(), 0.12);
        const Totals t = totals(installmentIds.at(1));
        QCOMPARE(t.on1, 0.12);
        QCOMPARE(t.on2, 0.0);
        QCOMPARE(t.on3, 0.12);
        // The 'HP Charges' voucher books the rows' hire-charge parts.
        QCOMPARE(saved.hireCharges, 10.12);
        QCOMPARE(value(QStringLiteral("SELECT TotalAmount FROM Voucher WHERE VoucherID = ?"), {saved.hpChargesId})
                     .toDouble(),
            10.12);
    }

    void noHireChargesAccountWritesNothing()
    {
        casefix::setCaseReceiptBased(caseId, QStringLiteral("Y")); // hire charges booked by the receipts
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Account WHERE AccountID = 26"));
        const int vouchers = voucherCount();
        QVERIFY_THROWS_EXCEPTION(db::SqlError, SaveReceipt(entry(220)));
        QCOMPARE(voucherCount(), vouchers);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Receipt")).toInt(), 0);
        QCOMPARE(totals(installmentIds[0]).on1, 0.0);
        QVERIFY(testing::companyFree());
        // A receipt without hire charges does not need the account.
        ReceiptEntry ledgerOnly = entry(0);
        ledgerOnly.ledgerPart = 50;
        QVERIFY(SaveReceipt(ledgerOnly).voucherId > 0);
    }

    void numbers()
    {
        QCOMPARE(ProposeReceiptNumber().value_or(-1), 1);
        ReceiptEntry e = entry(110);
        e.vchNo = QStringLiteral("57");
        const SavedReceipt first = SaveReceipt(e);
        QCOMPARE(ProposeReceiptNumber().value_or(-1), 58);

        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE VoucherNumbering SET Receipt = 'Manual'"));
        QVERIFY(!ProposeReceiptNumber());
        QVERIFY(ReceiptNumberTaken(QStringLiteral("57")));
        QVERIFY(!ReceiptNumberTaken(QStringLiteral("57"), first.voucherId)); // its own number
        QVERIFY(!ReceiptNumberTaken(QStringLiteral("58")));
        QVERIFY(!ReceiptNumberTaken(QString()));
        ReceiptEntry again = entry(110);
        again.vchNo = QStringLiteral("57");
        try {
            SaveReceipt(again);
            QFAIL("a number used twice was saved");
        } catch (const ReceiptRefused& r) {
            QCOMPARE(r.text(), kVchNoExists);
            QCOMPARE(r.field(), ReceiptField::VchNo);
        }
        QVERIFY(!ReceiptNumberNotRequired());
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE VoucherNumbering SET Receipt = 'Not Required'"));
        QVERIFY(ReceiptNumberNotRequired());
    }

    void chequeDetails_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("shown");
        QTest::newRow("bank 12") << 12 << true;
        QTest::newRow("28") << 28 << true;
        QTest::newRow("100") << 100 << true;
        QTest::newRow("cash 11") << 11 << false;
    }
    void chequeDetails()
    {
        QFETCH(int, group);
        QFETCH(bool, shown);
        // A group of the company's own (under Current Assets) for 100.
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT OR IGNORE INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, "
                           "UnderGroupID) VALUES (?, 'Deposits with Banks', 'N', 2)"),
            {group});
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET AccountsGroupID = ? WHERE AccountID = ?"),
            {group, casefix::kBank});
        QCOMPARE(ShowsChequeDetails(casefix::kBank), shown);
        QVERIFY(!ShowsChequeDetails(0));
        QVERIFY(!ShowsChequeDetails(777));
    }

    // ---------------------------------------------------------------------
    // Load and delete
    // ---------------------------------------------------------------------

    void loadStored()
    {
        casefix::setCaseReceiptBased(caseId, QStringLiteral("Y")); // with its 'HP Charges' voucher
        ReceiptEntry e = entry(250);
        e.ledgerPart = 30;
        e.vchNo = QStringLiteral("3");
        const SavedReceipt saved = SaveReceipt(e);
        const auto r = LoadReceipt(saved.voucherId);
        QVERIFY(r);
        QCOMPARE(r->transactionType, kInstallmentReceipt);
        QCOMPARE(r->vchNo, QStringLiteral("3"));
        QCOMPARE(r->receiptAmount, QStringLiteral("280"));
        QCOMPARE(r->installmentPart, QStringLiteral("250"));
        QCOMPARE(r->ledgerPart, QStringLiteral("30"));
        QCOMPARE(r->paymentAccountId, casefix::kBank);
        QCOMPARE(r->caseId, caseId);
        QCOMPARE(r->hpChargesId, QString::number(saved.hpChargesId));
        QCOMPARE(cells(r->lines), (QStringList{"110.00|0.00|x", "110.00|0.00|x", "30.00|80.00|x"}));
        QCOMPARE(r->lines[2].hireCharges, QStringLiteral("10.00"));
        QCOMPARE(r->lines[2].outstanding, QStringLiteral("110.00"));
        QVERIFY(!LoadReceipt(saved.voucherId + 50));
    }

    void deleteRestoresTotals()
    {
        bigFirstInstallment();
        const SavedReceipt a = SaveReceipt(entry(200));
        const Totals afterA = totals(installmentIds[0]);
        const SavedReceipt b = SaveReceipt(entry(1020)); // 800 on installment 1, 110 on 2, 110 on 3
        QCOMPARE(totals(installmentIds[2]).on1, 110.0);

        DeleteReceipt(records::ReadVoucher(b.voucherId), b.hpChargesId, caseId);
        QVERIFY(testing::companyFree());
        const Totals t = totals(installmentIds[0]);
        QCOMPARE(t.on1, afterA.on1);
        QCOMPARE(t.on2, afterA.on2);
        QCOMPARE(t.on3, afterA.on3);
        QCOMPARE(totals(installmentIds[1]).on1, 0.0);
        QCOMPARE(totals(installmentIds[2]).on3, 0.0);
        for (qint64 id : {b.voucherId, b.hpChargesId}) {
            QCOMPARE(casefix::count(QStringLiteral("Voucher"), id), 0);
            QCOMPARE(casefix::count(QStringLiteral("Tran"), id), 0);
        }
        QCOMPARE(casefix::count(QStringLiteral("Receipt"), b.voucherId), 0);
        QCOMPARE(casefix::count(QStringLiteral("Receipt"), a.voucherId), 1);

        DeleteReceipt(records::ReadVoucher(a.voucherId), a.hpChargesId, caseId);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Installments WHERE VoucherID = ? AND "
                                      "(ON1 <> 0 OR ON2 <> 0 OR ON3 <> 0)"), {caseId}).toInt(), 0);
        QCOMPARE(ListOutstandingInstallments(caseId).size(), 12);
    }

    void booksBalanceThroughReceiptsAndDeletions()
    {
        casefix::setCaseReceiptBased(caseId, QStringLiteral("Y")); // hire charges booked by the receipts
        bigFirstInstallment();
        QList<SavedReceipt> kept;
        const QList<double> amounts{150.5, 333.33, 0.01, 716.16, 220, 57.25, 500};
        for (int i = 0; i < amounts.size(); ++i) {
            ReceiptEntry e = entry(amounts[i]);
            e.ledgerPart = i % 2 ? 12.5 : 0;
            kept << SaveReceipt(e);
            if (i == 2 || i == 5) {
                const SavedReceipt gone = kept.takeAt(1);
                DeleteReceipt(records::ReadVoucher(gone.voucherId), gone.hpChargesId, caseId);
            }
        }
        // Every voucher balances, and so do the books.
        QSqlQuery v = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, TOTAL(CASE DC WHEN 'D' THEN Amount END), "
                           "TOTAL(CASE DC WHEN 'C' THEN Amount END) FROM Tran GROUP BY VoucherID"));
        while (v.next())
            QCOMPARE(amounts::Paise(v.value(1).toDouble()), amounts::Paise(v.value(2).toDouble()));
        // Installment totals agree with the receipts that remain, hire
        // charges first, and never book more hire charges than an
        // installment carries.
        QSqlQuery i = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT i.InstallmentID, i.HireChargesAmt, i.ON1, i.ON2, i.ON3, "
                           "(SELECT TOTAL(ReceiptAmt) FROM Receipt r WHERE r.InstallmentID = i.InstallmentID), "
                           "(SELECT TOTAL(ON2) FROM Receipt r WHERE r.InstallmentID = i.InstallmentID) "
                           "FROM Installments i WHERE i.VoucherID = ?"),
            {caseId});
        while (i.next()) {
            const double hire = i.value(1).toDouble(), on1 = i.value(2).toDouble(), on2 = i.value(3).toDouble(),
                         on3 = i.value(4).toDouble(), received = i.value(5).toDouble(), booked = i.value(6).toDouble();
            QCOMPARE(amounts::Paise(on1), amounts::Paise(received));
            QCOMPARE(amounts::Paise(on2 + on3), amounts::Paise(on1));
            QCOMPARE(amounts::Paise(on3), amounts::Paise(qMin(received, hire)));
            QVERIFY(amounts::Paise(booked) <= amounts::Paise(on3));
        }
        // The hire charges booked agree with the HP Charges vouchers.
        QCOMPARE(amounts::Paise(value(QStringLiteral("SELECT TOTAL(ON2) FROM Receipt")).toDouble()),
            amounts::Paise(value(QStringLiteral("SELECT TOTAL(TotalAmount) FROM Voucher WHERE TransactionType = "
                                                "'HP Charges'")).toDouble()));
    }

    void caseKeepsItsBasisWhenTheOptionTurns_data()
    {
        QTest::addColumn<QString>("enteredWith");
        QTest::addColumn<QString>("optionAfter");
        QTest::newRow("entered normal, option turned to receipt-based") << "N" << "Y";
        QTest::newRow("entered receipt-based, option turned to normal") << "Y" << "N";
    }
    void caseKeepsItsBasisWhenTheOptionTurns()
    {
        // A case entered in one setting, written again and paid off after the
        // option was turned: its hire charges reach account 26 once, by its
        // opening entries or by its receipts, as it was entered.
        QFETCH(QString, enteredWith);
        QFETCH(QString, optionAfter);
        const bool atReceipt = enteredWith == QLatin1String("Y");
        casefix::setReceiptBased(enteredWith);
        const double before = hireChargesAccount();
        const qint64 id = casefix::addOtherHirerCase();
        casefix::setReceiptBased(optionAfter);
        QCOMPARE(cases::BooksHireChargesAtReceipt(id), atReceipt);

        // Written again under the other option, the case keeps its entries.
        const std::optional<cases::CaseRecord> stored = cases::LoadCase(id);
        QVERIFY(stored);
        QVERIFY(!cases::CheckCase(*stored, cases::PlanTotalsOf(stored->installments)));
        cases::UpdateCase(*stored);
        QCOMPARE(amounts::Paise(hireChargesAccount() - before), atReceipt ? 0 : amounts::Paise(120));

        SaveReceipt(entryFor(id, QStringLiteral("13B"), casefix::kOtherParty, QStringLiteral("Gita Devi"), 1234.10));
        SaveReceipt(entryFor(id, QStringLiteral("13B"), casefix::kOtherParty, QStringLiteral("Gita Devi"), 85.90));
        QVERIFY(ListOutstandingInstallments(id).isEmpty());
        QCOMPARE(amounts::Paise(hireChargesAccount() - before), amounts::Paise(120));
        const int hpVouchers = value(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'HP Charges' "
                                                    "AND CaseID = ?"), {id}).toInt();
        QCOMPARE(hpVouchers > 0, atReceipt);
    }

    void casesEnteredBeforeTheUpgradeReadTheirOpeningEntries_data()
    {
        QTest::addColumn<QString>("optionAtUpgrade");
        QTest::newRow("option normal at the upgrade") << "N";
        QTest::newRow("option receipt-based at the upgrade") << "Y";
    }
    void casesEnteredBeforeTheUpgradeReadTheirOpeningEntries()
    {
        // caseId was entered normal (its voucher credits Hire Charges), 13B
        // receipt-based; an old case's hire charges are inside its party's
        // opening balance, whatever the option.
        QFETCH(QString, optionAtUpgrade);
        casefix::setReceiptBased(QStringLiteral("Y"));
        const qint64 other = casefix::addOtherHirerCase();
        const qint64 old = 9100;
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseNo, AccountID, AccountName) "
                           "VALUES (?, 'Old Case', 77, '2024-05-01', '77', ?, 'Ramesh Kumar')"),
            {old, casefix::kParty});
        casefix::setReceiptBased(optionAtUpgrade);
        const bool optionY = optionAtUpgrade == QLatin1String("Y");
        // Without a record: read from the entries.
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM CaseHireChargesBasis"));
        QVERIFY(!cases::BooksHireChargesAtReceipt(caseId));
        QVERIFY(cases::BooksHireChargesAtReceipt(other));
        QVERIFY(!cases::BooksHireChargesAtReceipt(old));
        // A company file from before the table: the upgrade records them so.
        db::exec(db::CompanyDatabase, QStringLiteral("DROP TABLE CaseHireChargesBasis"));
        schemaupgrade::EnsureCaseHireChargesBasis(db::CompanyDatabase);
        QCOMPARE(value(QStringLiteral("SELECT group_concat(VoucherID || AtReceipt, ' ') FROM "
                                      "(SELECT * FROM CaseHireChargesBasis ORDER BY VoucherID)")).toString(),
            QStringLiteral("%1N %2Y %3N").arg(caseId).arg(other).arg(old));
        // Recorded now: the option turned later changes none of them.
        casefix::setReceiptBased(optionY ? QStringLiteral("N") : QStringLiteral("Y"));
        QVERIFY(!cases::BooksHireChargesAtReceipt(caseId));
        QVERIFY(cases::BooksHireChargesAtReceipt(other));
        QVERIFY(!cases::BooksHireChargesAtReceipt(old));
        QVERIFY(!cases::BooksHireChargesAtReceipt(0));
    }

    // At sign-in each case's basis is read from its own postings: hire
    // charges credited by its opening entries, booked by 'HP Charges'
    // vouchers, or left out of its opening entries; a running case taken
    // over books them nowhere (they are inside its party's opening balance).
    // The option decides only where the postings show neither, and a basis
    // recorded for such a case stays.
    void basisReadFromEachCasesPostings_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("enteredWith");  // the option when the case was entered
        QTest::addColumn<QString>("atSignIn");     // the option at the sign-in
        QTest::addColumn<QString>("recorded");     // the row a file holds ("" none)
        QTest::addColumn<QString>("basis");
        QTest::newRow("new, entered normal, option receipt-based since") << "new" << "N" << "Y" << "Y" << "N";
        QTest::newRow("new, entered receipt-based and paid, option normal since") << "new paid" << "Y" << "N" << "N"
                                                                                 << "Y";
        QTest::newRow("new, entered receipt-based, unpaid, option normal since") << "new" << "Y" << "N" << ""
                                                                                << "Y";
        QTest::newRow("new, normal, option unchanged") << "new" << "N" << "N" << "" << "N";
        QTest::newRow("old, taken over receipt-based") << "old" << "Y" << "Y" << "Y" << "N";
        QTest::newRow("old, taken over receipt-based, option normal since") << "old" << "Y" << "N" << "" << "N";
        QTest::newRow("old, taken over normal, option receipt-based since") << "old" << "N" << "Y" << "N" << "N";
        QTest::newRow("no postings, option receipt-based") << "bare" << "Y" << "Y" << "" << "Y";
        QTest::newRow("no postings, option normal") << "bare" << "N" << "N" << "" << "N";
        QTest::newRow("no postings, recorded receipt-based, option normal since") << "bare" << "Y" << "N" << "Y"
                                                                                  << "Y";
    }
    void basisReadFromEachCasesPostings()
    {
        QFETCH(QString, kind);
        QFETCH(QString, enteredWith);
        QFETCH(QString, atSignIn);
        QFETCH(QString, recorded);
        QFETCH(QString, basis);
        casefix::setReceiptBased(enteredWith);
        qint64 id = 0;
        if (kind.startsWith(QLatin1String("new"))) {
            id = casefix::addOtherHirerCase();
            if (kind == QLatin1String("new paid"))
                SaveReceipt(entryFor(id, QStringLiteral("13B"), casefix::kOtherParty, QStringLiteral("Gita Devi"), 330));
        } else {
            id = 9100;
            db::exec(db::CompanyDatabase,
                QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseNo, AccountID, "
                               "AccountName, HireCharges) VALUES (?, ?, 77, '2024-05-01', '77', ?, 'Ramesh Kumar', ?)"),
                {id, kind == QLatin1String("old") ? QStringLiteral("Old Case") : QStringLiteral("New Case"),
                    casefix::kParty, kind == QLatin1String("old") ? 18000 : 0});
        }
        casefix::setReceiptBased(atSignIn);
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM CaseHireChargesBasis WHERE VoucherID = ?"), {id});
        if (!recorded.isEmpty())
            db::exec(db::CompanyDatabase,
                QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (?, ?)"), {id, recorded});
        const bool expected = basis == QLatin1String("Y");
        // The sign-in upgrade records it so, and the case books so.
        schemaupgrade::EnsureCaseHireChargesBasis(db::CompanyDatabase);
        QCOMPARE(value(QStringLiteral("SELECT AtReceipt FROM CaseHireChargesBasis WHERE VoucherID = ?"), {id}).toString(),
            basis);
        QCOMPARE(cases::BooksHireChargesAtReceipt(id), expected);
        // Without a row, the case is read the same way.
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM CaseHireChargesBasis WHERE VoucherID = ?"), {id});
        if (recorded.isEmpty() || kind != QLatin1String("bare"))
            QCOMPARE(cases::BooksHireChargesAtReceipt(id), expected);
        // A company file from before the table.
        db::exec(db::CompanyDatabase, QStringLiteral("DROP TABLE CaseHireChargesBasis"));
        schemaupgrade::EnsureCaseHireChargesBasis(db::CompanyDatabase);
        if (recorded.isEmpty() || kind != QLatin1String("bare"))
            QCOMPARE(value(QStringLiteral("SELECT AtReceipt FROM CaseHireChargesBasis WHERE VoucherID = ?"), {id})
                         .toString(),
                basis);
    }

    void wholeCaseInBothVariants_data()
    {
        QTest::addColumn<QString>("receiptBased");
        QTest::newRow("normal") << "N";
        QTest::newRow("receipt-based") << "Y";
    }
    void wholeCaseInBothVariants()
    {
        // A case entered, paid off by receipts (one deleted and taken again)
        // and closed: account 26 ends at the case's hire charges, booked once,
        // and every voucher balances.
        QFETCH(QString, receiptBased);
        casefix::setReceiptBased(receiptBased);
        const double before = hireChargesAccount();
        const qint64 id = casefix::addOtherHirerCase();
        // earlierWindow: as the earlier receipt windows hand it over, with no
        // hire-charge figures in the list.
        const auto take = [&](double amount, bool earlierWindow = false) {
            ReceiptEntry e =
                entryFor(id, QStringLiteral("13B"), casefix::kOtherParty, QStringLiteral("Gita Devi"), amount);
            if (earlierWindow) {
                e.postHireCharges = false;
                for (InstallmentLine& l : e.lines)
                    l.hireCharges.clear();
            }
            return SaveReceipt(e);
        };
        // The first receipt is deleted after others paid the installments
        // it shared with them, and taken again.
        const SavedReceipt first = take(150.5);
        take(333.33, true);
        take(0.01);
        DeleteReceipt(records::ReadVoucher(first.voucherId), first.hpChargesId, id);
        take(150.5);
        const SavedReceipt wrong = take(761.16);
        DeleteReceipt(records::ReadVoucher(wrong.voucherId), wrong.hpChargesId, id);
        take(716.16);
        take(120, true);
        QVERIFY(ListOutstandingInstallments(id).isEmpty());

        const closure::ClosingLookup l = closure::LookUpClosingCase(QStringLiteral("13B"), QDate(2025, 3, 1));
        QCOMPARE(int(l.result), int(closure::ClosingLookup::Result::Found));
        closure::CloseCaseEntry c;
        c.caseId = l.found.caseId;
        c.caseNo = QStringLiteral("13B");
        c.vchNo = QStringLiteral("1");
        c.date = QDate(2025, 3, 1);
        c.accountId = l.found.accountId;
        c.accountName = l.found.accountName;
        // The contingency deposit the books hold goes back to the hirer (the
        // receipt-based variant posted none, and gives none back), so nothing
        // is left due on the case: what the hirer owes after the closing is
        // what his ledger then reads, and, the case booked in full at entry,
        // what he owed beyond the case.
        c.refund = receiptBased != QLatin1String("Y");
        QCOMPARE(l.found.contingencyBalance == QLatin1String("0.00"), !c.refund);
        c.contingencyAccountId = 62;
        c.contingencyAccountName = QStringLiteral("Contingency Deposit");
        c.refundAmount = l.found.contingencyBalance;
        const double left = closure::BalanceAfterClosing(c);
        if (receiptBased == QLatin1String("N"))
            QCOMPARE(amounts::Paise(left), amounts::Paise(DuesBeyondCase(id, casefix::kOtherParty, c.date)));
        c.acceptedBalance = left;
        closure::SaveCloseCase(c);
        QCOMPARE(amounts::Paise(left), amounts::Paise(GetAccountBalanceAsOn(casefix::kOtherParty, c.date).value()));

        QCOMPARE(amounts::Paise(hireChargesAccount() - before), amounts::Paise(120));
        const int hpVouchers = value(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'HP Charges' "
                                                    "AND CaseID = ?"), {id}).toInt();
        QCOMPARE(hpVouchers > 0, receiptBased == QLatin1String("Y"));
        QSqlQuery v = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, TOTAL(CASE DC WHEN 'D' THEN Amount END), "
                           "TOTAL(CASE DC WHEN 'C' THEN Amount END) FROM Tran GROUP BY VoucherID"));
        while (v.next())
            QCOMPARE(amounts::Paise(v.value(1).toDouble()), amounts::Paise(v.value(2).toDouble()));
    }

    // A receipt of a closed case is not deleted, nor its 'HP Charges'
    // voucher in the receipt-based variant: the delete holds the rule of the
    // save, and writes nothing.
    void aClosedCasesReceiptStays_data()
    {
        QTest::addColumn<QString>("receiptBased");
        QTest::newRow("normal") << "N";
        QTest::newRow("receipt-based, with its 'HP Charges' voucher") << "Y";
    }
    void aClosedCasesReceiptStays()
    {
        QFETCH(QString, receiptBased);
        casefix::setReceiptBased(receiptBased);
        const qint64 id = casefix::addOtherHirerCase();
        const SavedReceipt r =
            SaveReceipt(entryFor(id, QStringLiteral("13B"), casefix::kOtherParty, QStringLiteral("Gita Devi"), 330));
        QCOMPARE(r.hpChargesId != 0, receiptBased == QLatin1String("Y"));
        const closure::ClosingLookup l = closure::LookUpClosingCase(QStringLiteral("13B"), QDate(2025, 3, 1));
        closure::CloseCaseEntry c;
        c.caseId = l.found.caseId;
        c.caseNo = QStringLiteral("13B");
        c.vchNo = QStringLiteral("1");
        c.date = QDate(2025, 3, 1);
        c.accountId = l.found.accountId;
        c.accountName = l.found.accountName;
        c.acceptedBalance = closure::BalanceAfterClosing(c);
        closure::SaveCloseCase(c);
        const auto stored = [&] {
            return value(QStringLiteral("SELECT count(*) || ':' || (SELECT count(*) FROM Tran WHERE VoucherID IN (?, ?)) "
                                        "|| ':' || (SELECT count(*) FROM Receipt WHERE VoucherID = ?) "
                                        "|| ':' || (SELECT group_concat(ON1) FROM Installments WHERE VoucherID = ?) "
                                        "FROM Voucher WHERE VoucherID IN (?, ?)"),
                {r.voucherId, r.hpChargesId, r.voucherId, id, r.voucherId, r.hpChargesId})
                .toString();
        };
        const QString before = stored();
        try {
            DeleteReceipt(records::ReadVoucher(r.voucherId), r.hpChargesId, id);
            QFAIL("the receipt of a closed case was deleted");
        } catch (const ReceiptRefused& e) {
            QCOMPARE(e.text(), casevouchers::AlreadyClosedText(QDate(2025, 3, 1)));
        }
        QCOMPARE(stored(), before);
    }

    // ---------------------------------------------------------------------
    // Printed receipt
    // ---------------------------------------------------------------------

    void printingRow()
    {
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Company"));
        db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Company (CompanyName, City) VALUES ('Acme Finance', 'Ludhiana')"));
        ReceiptPrint p;
        p.date = QDate(2024, 9, 1);
        p.vchNo = QStringLiteral("7");
        p.receiptNo = QStringLiteral("R-7");
        p.caseNo = QStringLiteral("12A");
        p.accountName = QStringLiteral("Ramesh Kumar");
        p.paymentAccountName = QStringLiteral("State Bank");
        p.receiptAmount = QStringLiteral("1500");
        p.installmentPart = QStringLiteral("1250.00");
        p.ledgerPart = QStringLiteral("250.00");
        p.caseId = caseId;
        QVERIFY(FillReceiptPrintingRow(p));
        QVERIFY(FillReceiptPrintingRow(p)); // two prints leave one row
        QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Printing")).toInt(), 1);
        QSqlQuery q = db::exec(db::CompaniesDatabase,
            QStringLiteral("SELECT T1, T2, T3, T4, T5, T6, T7, T8, T9, N2, N3, N4, M1, T11, T12, T13, T14, T15, T16, "
                           "C1, C4, T10 FROM Printing"));
        QVERIFY(q.next());
        QStringList got;
        for (int i = 0; i < 22; ++i)
            got << q.value(i).toString();
        QCOMPARE(got, (QStringList{"01-09-2024", "7", "R-7", "12A", "Ramesh Kumar", "State Bank", "1500", "1250.00",
                           "250.00", "1500", "1250", "250", "ONE THOUSAND FIVE HUNDRED ONLY", "ENG-1", "CH-2", "K-3",
                           "PB-10-1234", "Mahindra", "575 DI", "Acme Finance", "Ludhiana", ""}));

        // A case that is not there prints empty vehicle cells.
        p.caseId = 0;
        QVERIFY(FillReceiptPrintingRow(p));
        QVERIFY(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT T11 FROM Printing")).toString().isEmpty());
    }

    void printedReceiptTakesTheSavedFigures_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        for (bool wide : {false, true}) {
            const QByteArray w = wide ? "wide" : "narrow";
            QTest::newRow(w + ", 250.50") << wide << 250.5 << "TWO HUNDRED FIFTY AND PAISE FIFTY ONLY";
            QTest::newRow(w + ", 330") << wide << 330.0 << "THREE HUNDRED THIRTY ONLY";
            QTest::newRow(w + ", 1234.10") << wide << 1234.1 << "ONE THOUSAND TWO HUNDRED THIRTY FOUR AND PAISE TEN ONLY";
        }
    }
    void printedReceiptTakesTheSavedFigures()
    {
        QFETCH(bool, wide);
        QFETCH(double, amount);
        QFETCH(QString, words);
        const SavedReceipt saved = SaveReceipt(entry(amount));
        // The window's boxes as they may stand: the Receipt Amount box hidden
        // and empty, the installment box typed over since the save.
        ReceiptPrint p;
        p.wide = wide;
        p.date = QDate(2024, 9, 1);
        p.caseId = caseId;
        p.accountId = casefix::kParty;
        p.voucherId = saved.voucherId;
        p.installmentPart = QStringLiteral("999");
        QMap<QString, QVariant> row;
        for (const auto& [column, v] : ReceiptPrintingCells(p))
            row.insert(column, v);
        const double stored =
            value(QStringLiteral("SELECT TotalAmount FROM Voucher WHERE VoucherID = ?"), {saved.voucherId}).toDouble();
        const double booked = value(QStringLiteral("SELECT Amount FROM Tran WHERE VoucherID = ? AND DC = 'D'"),
            {saved.voucherId}).toDouble();
        QCOMPARE(stored, amount);
        QCOMPARE(booked, amount);
        QCOMPARE(row.value("N2").toDouble(), booked);
        QCOMPARE(row.value("N3").toDouble(), stored);
        QCOMPARE(row.value("N4").toDouble(), 0.0);
        QCOMPARE(amounts::Paise(vouchers::NumericValue(row.value("T7").toString())), amounts::Paise(booked));
        QCOMPARE(amounts::Paise(vouchers::NumericValue(row.value("T8").toString())), amounts::Paise(stored));
        QCOMPARE(row.value("M1").toString(), words);
        // The entry not saved yet prints the sum of its parts where no
        // Receipt Amount was shown.
        p.voucherId = 0;
        p.installmentPart = QStringLiteral("3416.66");
        row.clear();
        for (const auto& [column, v] : ReceiptPrintingCells(p))
            row.insert(column, v);
        QCOMPARE(row.value("N2").toDouble(), 3416.66);
        QCOMPARE(row.value("M1").toString(), QStringLiteral("THREE THOUSAND FOUR HUNDRED SIXTEEN AND PAISE SIXTY SIX ONLY"));
    }
};

QTEST_MAIN(TestReceiptEngine)
#include "tst_receiptengine.moc"
