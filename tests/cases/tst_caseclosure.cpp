// Closing a case: the lookup's figures and refusals, the 'Close Case' voucher
// saved, refused, loaded, rewritten and deleted, the balance a closing leaves
// (asked about, and barring the NOC), and its two printouts.

#include "cases/ClosureFixtures.h"
#include "common/BooksAuditFixture.h"
#include "cases/CaseClosure.h"
#include "cases/ReceiptEngine.h"
#include "cases/Refunds.h"
#include "data/Balances.h"
#include "data/CaseFigures.h"
#include "data/CaseFigureSets.h"
#include "data/Lists.h"
#include "data/SchemaUpgrade.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "reports/ReportLibrary.h"
#include "reports/accounts/RunningStock.h"
#include "reports/cases/DuesLists.h"
#include "reports/cases/PortfolioReports.h"
#include "vouchers/ExpenseVouchers.h"
#include "vouchers/VoucherPosting.h"

#include <QSqlQuery>
#include <functional>
#include <QtTest>

using namespace closure;
using namespace closurefix;

namespace {

// The usual closing date of these tests. It lies after the case's last receipt of 01-08-2024 and
// after the vouchers the tests add up to 12-08-2024, so a closing on it passes the rule on the
// last voucher's date. The later charge of December stays out of its figures. Moving it changes
// expected texts such as "20-08-2024" and the proposed rebate.
const QDate kClosing(2024, 8, 20);

// A closing of the fixture's case as the window holds it after the lookup.
CloseCaseEntry entry()
{
    // Looked up afresh on each call, so the entry shows the books as they stand at that moment.
    // Tests that add vouchers first and call this after get the new figures; those that call it
    // first hold an older picture on purpose.
    const ClosingLookup l = LookUpClosingCase(kCaseNo, kClosing);
    CloseCaseEntry e;
    e.caseId = l.found.caseId;
    e.caseNo = kCaseNo;
    e.vchNo = QStringLiteral("4");
    e.date = kClosing;
    e.longNarration = QStringLiteral("Closed in full");
    e.accountId = l.found.accountId;
    e.accountName = l.found.accountName;
    // The proposed rebate goes into its box although the rebate is not ticked, so an entry from
    // here credits nothing to the hirer. Without a proposal the box stays empty.
    e.rebateAmount = l.found.proposedRebate.value_or(QString());
    return e;
}

// Sets the tick, the account and the amount together, since a save refuses a ticked refund whose
// account name is empty. The amount is taken as typed text, so a test can also pass one that is no
// valid number.
void tickRefund(CloseCaseEntry& e, const QString& amount)
{
    e.refund = true;
    e.contingencyAccountId = kContingencyAccount;
    e.contingencyAccountName = QStringLiteral("Contingency Deposit");
    e.refundAmount = amount;
}

// The rebate's counterpart of tickRefund. Calling it again on a loaded closing replaces the amount
// and leaves the rest as it was, which is how the rewrite tests change a stored rebate.
void tickRebate(CloseCaseEntry& e, const QString& amount)
{
    e.rebate = true;
    e.rebateAccountId = kRebateAccount;
    e.rebateAccountName = QStringLiteral("Rebate");
    e.rebateAmount = amount;
}

// The closing with the refund and rebate boxes filled, each ticked or not.
CloseCaseEntry entryWith(bool refund, const QString& refundAmount, bool rebate, const QString& rebateAmount)
{
    // Both amounts are set before any tick, so an amount without its tick stays in the box. The
    // save must keep such an amount on the voucher but write no ledger line for it and leave it
    // out of the balance.
    CloseCaseEntry e = entry();
    e.refundAmount = refundAmount;
    e.rebateAmount = rebateAmount;
    if (refund)
        tickRefund(e, refundAmount);
    if (rebate)
        tickRebate(e, rebateAmount);
    return e;
}

// Saved as the window saves it once the user agreed to the balance left.
SavedClosing saveAccepting(CloseCaseEntry e)
{
    // The balance is worked out last, on the finished entry: a change of amount after this point
    // would make the agreed figure differ from the one the save finds, and the save would throw
    // BalanceRemains. The entry is taken by value, so the caller's own copy keeps no acceptance.
    e.acceptedBalance = BalanceAfterClosing(e);
    return SaveCloseCase(e);
}

// Reads one column of a voucher row. The name is put into the SQL text because a column name can
// not be bound as a parameter, so pass fixed names as the tests here do. The result is invalid
// when the row is gone, which the delete tests rely on.
QVariant column(qint64 voucherId, const QString& name)
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT %1 FROM Voucher WHERE VoucherID = ?").arg(name),
        {voucherId});
}

// A null figure becomes the word Null, so a figure that can not be told fails against "0.00" and
// is not mistaken for an amount of nothing. Other figures are compared as grouped text with two
// decimals.
QString amountOf(const Figure& f)
{
    return f.isNull() ? QStringLiteral("Null") : rounding::formatGrouped(f.value(), 2);
}

} // namespace

// Runs against a real company file made anew for each test function and each data row, holding one
// case with 8,900.00 on the case, 250.00 owed beyond it, a deposit of 1,500.00 and hire charges of
// 2,000.00. Tests build an entry, change it, save it and then read the rows and ledger lines back.
// A refusal is checked by its text and its box, and by the voucher count staying the same.
class TestCaseClosure : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TempCompany> company;

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the vouchers of the one before.
    void init()
    {
        // The company must exist before addCase, which writes the case into it.
        company = std::make_unique<testing::TempCompany>();
        addCase();
    }
    // Called also after a failed check has returned from the test early, so the temporary company
    // goes before the next one is made.
    void cleanup() { company.reset(); }

    // Once every installment is paid, the case figures say what the books
    // hold: where its hire charges and its deposit were booked at entry the
    // hirer's ledger holds the deposit until it is refunded, and the case
    // balance with it; where the receipts book the hire charges no entry
    // posted the deposit, the hirer owes nothing, and no figure shows a
    // deposit held for him. Every road that reads them agrees: the figures
    // one by one and in sets, the receipt window, Close a Case, the Refund
    // window, the overall balance report, the dues list and the running
    // stock; the closing then leaves the hirer owing nothing.
    void figuresHoldTheDepositTheBooksHold_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("owed");    // the case balance, and the hirer's ledger
        QTest::addColumn<QString>("deposit"); // the deposit held for the case
        // With N the deposit of 30.00 is still on the hirer's ledger after the last installment,
        // so both figures read 30.00. With Y neither holds it and both read 0.00.
        QTest::newRow("booked at entry") << "N" << "30.00" << "30.00";
        QTest::newRow("hire charges booked at receipt") << "Y" << "0.00" << "0.00";
    }
    void figuresHoldTheDepositTheBooksHold()
    {
        QFETCH(QString, option);
        QFETCH(QString, owed);
        QFETCH(QString, deposit);
        // The option has to stand before the case is entered, because the case's own postings
        // follow the option in force at its entry.
        casefix::setReceiptBased(option);
        const qint64 id = addDepositCase();
        // The date of the last receipt serves as the date of the figures and of the closing too. A
        // closing on the same day as the last voucher is allowed, so no later date is needed.
        const QDate paid(2025, 3, 10);
        payInstallments(id, QDate(2024, 12, 10), 7);
        payInstallments(id, paid, 5);
        // Seven and five installments settle the whole case. Were one still open, the figures
        // below would hold unpaid installments besides the deposit.
        QVERIFY(receipts::ListOutstandingInstallments(id).isEmpty());
        // A company file from before the cases' posting setting was recorded,
        // whose option was turned since: the sign-in's upgrade reads it from
        // the case's own entries.
        casefix::setReceiptBased(option == QLatin1String("Y") ? QStringLiteral("N") : QStringLiteral("Y"));
        // While the upgrade runs the option stands opposite to the one the case was entered under.
        // For the row with N it reads Y, so an upgrade that copied the option would take the case
        // as booked at receipt and its deposit would read 0.00 in place of 30.00.
        db::exec(db::CompanyDatabase, QStringLiteral("DROP TABLE CaseHireChargesBasis"));
        schemaupgrade::UpgradeDatabase(db::CompanyDatabase);
        // Put back to the option the case was entered under, so the comparisons below run in the
        // company the data row names.
        casefix::setReceiptBased(option);

        QCOMPARE(amountOf(GetAccountBalanceAsOn(casefix::kOtherParty, paid)), owed);
        QCOMPARE(amountOf(GetCaseBalance(id)), owed);
        QCOMPARE(amountOf(GetCaseBalanceAsOn(id, paid)), owed);
        // The "before" figures leave the named day out and the "as on" figures take it in, so the
        // day after the receipt must give the same amount as the day itself.
        QCOMPARE(amountOf(GetCaseBalanceBefore(id, paid.addDays(1))), owed);
        QCOMPARE(amountOf(GetContingencyBalanceAsOn(id, paid)), deposit);
        QCOMPARE(amountOf(GetContingencyBalanceBefore(id, paid.addDays(1))), deposit);
        // Before the case, nothing of it.
        QCOMPARE(amountOf(GetCaseBalanceAsOn(id, QDate(2024, 5, 9))), QStringLiteral("0.00"));
        const figures::CaseDates on{{id, paid}};
        QCOMPARE(amountOf(figures::CaseBalanceSet({id}).value(id)), owed);
        QCOMPARE(amountOf(figures::CaseBalanceAsOnSet(on).value(id)), owed);
        QCOMPARE(amountOf(figures::ContingencyBalanceAsOnSet(on).value(id)), deposit);
        // Both dates of the pair are the day of the last receipt. The deposit was booked at entry,
        // so it is already held before that day's five installments come in.
        const figures::CaseFigurePair around = figures::ContingencyBalanceBeforeAndAsOnSet({{id, {paid, paid}}});
        QCOMPARE(amountOf(around.before.value(id)), deposit);

        // The receipt window, Close a Case and the Refund window.
        const receipts::CaseBalances b = receipts::ReadCaseBalances(id, casefix::kOtherParty, paid);
        QCOMPARE(receipts::BalanceLine(QStringLiteral("Case Balance: "), b.caseBalance),
            QStringLiteral("Case Balance: %1 Dr.").arg(owed));
        // The deposit still held is part of the case balance and not a due beyond it, so this line
        // reads 0.00 in both rows. Counting it here as well would show the 30.00 twice.
        QCOMPARE(receipts::BalanceLine(QStringLiteral("Ledger Bal: "), b.ledgerDues), QStringLiteral("Ledger Bal: 0.00 Dr."));
        const ClosingLookup l = LookUpClosingCase(QStringLiteral("13B"), paid);
        QCOMPARE(l.found.caseBalance, owed);
        QCOMPARE(l.found.contingencyBalance, deposit);
        QCOMPARE(l.found.ledgerBalance, QStringLiteral("0.00 Dr."));
        const std::optional<refunds::RefundCase> r = refunds::LookUpRefundCase(QStringLiteral("13B"), refunds::kContingency);
        // Checked before the optional is read: the case must be found although all its
        // installments are paid.
        QVERIFY(r);
        QCOMPARE(amountOf(r->caseBalance), owed);
        QCOMPARE(refunds::DepositLeftText(r->depositLeft), QStringLiteral("Contingency Bal.: ") + deposit);

        // The reports.
        const QDate from(2024, 4, 1);
        // The loop compares nothing when the report leaves the case out, so the flag is what turns
        // a missing row into a failure. It is reset and used again for the running stock.
        bool listed = false;
        for (const registers::Row& row : portfolio::OverallBalanceRows(from, paid))
            if (row.voucherId == id) {
                listed = true;
                // Case, ledger beyond the case and deposit, as on the date.
                QCOMPARE((QStringList{row.cells.at(3), row.cells.at(5), row.cells.at(7)}),
                    (QStringList{owed, QStringLiteral("0.00"), deposit}));
            }
        QVERIFY(listed);
        // The status by installment amounts: what is left of the agreed value.
        const QList<registers::Row> status
            = portfolio::StatusRows({id}, paid, portfolio::StatusBasis::InstallmentAmounts);
        // The size is checked first because first() may not be called on an empty list.
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.first().cells.at(9), owed); // "C/o HP Amt."
        const QList<dues::Row> detailed = dues::DetailedRows({id}, {QDate(2025, 3, 1), paid});
        QCOMPARE(detailed.size(), 1);
        QCOMPARE(detailed.first().cells.at(9), owed); // "Balance"
        listed = false;
        // The running stock gives its rows as plain text, so the case is found by its id written
        // as a string.
        for (const QStringList& row : accountreports::BuildRunningStock(from, paid, 1))
            if (row.value(accountreports::RsKey) == QString::number(id)) {
                listed = true;
                QCOMPARE(row.value(accountreports::RsClosing), owed);
            }
        QVERIFY(listed);

        // Closed, with the deposit refunded where it is held: nothing left,
        // no question asked.
        CloseCaseEntry c;
        // Filled by hand, since entry() looks up the fixture's first case and this test closes 13B
        // of another hirer.
        c.caseId = id;
        c.caseNo = QStringLiteral("13B");
        c.vchNo = QStringLiteral("4");
        c.date = paid;
        c.accountId = casefix::kOtherParty;
        c.accountName = QStringLiteral("Gita Devi");
        // With no deposit held the refund stays unticked: a refund ticked alone with an amount of
        // 0 is refused as blank.
        if (deposit != QLatin1String("0.00"))
            tickRefund(c, deposit);
        // In the row with N the 30.00 owed less the 30.00 refunded leaves 0, in the other there
        // was nothing to begin with. So the save below goes without an accepted balance, and a
        // balance left by mistake would throw BalanceRemains.
        QCOMPARE(amounts::Paise(BalanceAfterClosing(c)), 0);
        const SavedClosing s = SaveCloseCase(c);
        QCOMPARE(amounts::Paise(GetAccountBalance(casefix::kOtherParty).value()), 0);
        // The voucher records the case balance as it stood before the closing's own lines, so the
        // row with N keeps 30.00 here although the ledger now reads 0.
        QCOMPARE(amountOf(Figure::fromVariant(column(s.voucherId, QStringLiteral("TotalAmount")))), owed);
        QCOMPARE(amountOf(GetContingencyBalanceAsOn(id, paid)), QStringLiteral("0.00"));
    }

    void lookupGivesTheClosingFigures()
    {
        // A contingency refund made earlier lowers the deposit shown: what is
        // left of it to refund.
        exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, TotalAmount, "
                            "ProcessName) VALUES (400, 'Refund', 8, '2024-07-01', ?, 500, 'Contingency')"),
            {kCase});
        // A refund row without ledger lines breaks two rules of the books audit, so both are named
        // here for voucher 400 with the reason.
        testing::breaksOnPurpose(*company,
            {testing::voucherRow(booksaudit::Rule::CaseVoucherParty, 400),
                testing::voucherRow(booksaudit::Rule::DepositRefundAccount, 400)},
            QStringLiteral("the refund's row alone, without its lines, is what the lookup reads"));
        const ClosingLookup l = LookUpClosingCase(kCaseNo, kClosing);
        QCOMPARE(l.result, ClosingLookup::Result::Found);
        QCOMPARE(l.found.caseId, kCase);
        QCOMPARE(l.found.accountName, QStringLiteral("Ramesh Kumar"));
        QCOMPARE(l.found.hireCharges, QStringLiteral("2,000.00"));
        QCOMPARE(l.found.caseBalance, QStringLiteral("8,900.00"));
        // The deposit of 1,500.00 less the refund of 500.00 made on 01-07-2024.
        QCOMPARE(l.found.contingencyBalance, QStringLiteral("1,000.00"));
        QCOMPARE(l.found.ledgerBalance, QStringLiteral("250.00 Dr.")); // the charge of December is later
        // The fallback word makes a missing proposal show up as a plain mismatch, where reading an
        // empty optional would not be defined.
        QCOMPARE(l.found.proposedRebate.value_or(QStringLiteral("none")), QStringLiteral("600.00"));
    }

    void noRebateProposedWhenEveryLaterInstallmentHasAReceipt()
    {
        // An installment falling due on the closing date itself is not ahead.
        QVERIFY(!LookUpClosingCase(kCaseNo, QDate(2024, 11, 5)).found.proposedRebate);
        // As little as 10.00 on each of the two installments is enough: what ends the proposal is
        // that a receipt exists, not that the installment is paid in full.
        addReceipt(202, 3, QStringLiteral("2024-08-02"), 20, {{1005, 10}, {1006, 10}});
        QVERIFY(!LookUpClosingCase(kCaseNo, kClosing).found.proposedRebate);
    }

    void lookupRefusals()
    {
        QCOMPARE(LookUpClosingCase(QStringLiteral("HP-9"), kClosing).result, ClosingLookup::Result::NotFound);
        // Only case rows count: a receipt carrying the number is no case.
        exec(QStringLiteral("UPDATE Voucher SET CaseNo = 'R-1' WHERE VoucherID = 200"));
        QCOMPARE(LookUpClosingCase(QStringLiteral("R-1"), kClosing).result, ClosingLookup::Result::NotFound);
        // The closing is saved with its 9,150.00 agreed to, so the lookup after it meets a case
        // closed through the program's own save, and the date in the text comes from that closing.
        const SavedClosing s = saveAccepting(entry());
        QVERIFY(s.voucherId > 0);
        const ClosingLookup again = LookUpClosingCase(kCaseNo, kClosing);
        QCOMPARE(again.result, ClosingLookup::Result::AlreadyClosed);
        QCOMPARE(AlreadyClosedText(again.closedOn), QStringLiteral("Case has been already closed on : 20-08-2024"));
    }

    void limits_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("over");
        // Refund and rebate share one rule, so one table serves both functions. An amount equal to
        // the figure passes and a paisa more is over.
        QTest::newRow("equal") << "1500.00" << "1500" << false;
        QTest::newRow("a paisa more") << "1500.00" << "1500.01" << true;
        QTest::newRow("empty amount") << "1500.00" << "" << false;
        // An empty figure counts as 0, so even 0.01 is over it. An empty amount likewise counts as
        // 0 and is within the limit.
        QTest::newRow("no figure") << "" << "0.01" << true;
    }
    void limits()
    {
        QFETCH(QString, figure);
        QFETCH(QString, amount);
        QFETCH(bool, over);
        QCOMPARE(RefundOverDeposit(figure, amount), over);
        QCOMPARE(RebateOverHireCharges(figure, amount), over);
    }

    // The expected lines are written account:side:amount, and their order is compared too. The
    // marks are the refund's tick and then the rebate's.
    void savedLines_data()
    {
        QTest::addColumn<bool>("refund");
        QTest::addColumn<QString>("refundAmount");
        QTest::addColumn<bool>("rebate");
        QTest::addColumn<QString>("rebateAmount");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("marks");
        // The 900 stands in the box without a tick: it is kept on the voucher but gives no ledger
        // line.
        QTest::newRow("neither") << false << "" << false << "900" << QStringList{} << "N N";
        // A part of 0 writes no line of 0.
        QTest::newRow("both, refund 0")
            << true << "0" << true << "250" << QStringList{"5000:C:250", "42:D:250"} << "Y Y";
        QTest::newRow("both, rebate 0")
            << true << "500" << true << "0" << QStringList{"5000:C:500", "62:D:500"} << "Y Y";
        // With both parts ticked an amount of 0 is accepted, and the closing then has two marks
        // and no lines at all. A part ticked alone with 0 is refused, as the refusals below show.
        QTest::newRow("both 0") << true << "0" << true << "0" << QStringList{} << "Y Y";
        // The hirer gets one credit for the sum, 1,500 + 600 = 2,100, while the deposit account
        // and the rebate account are debited separately. Both sides come to 2,100.
        QTest::newRow("both") << true << "1500" << true << "600"
                              << QStringList{"5000:C:2100", "62:D:1500", "42:D:600"} << "Y Y";
        QTest::newRow("refund only") << true << "500" << false << "900" << QStringList{"5000:C:500", "62:D:500"}
                                     << "Y N";
        QTest::newRow("rebate only") << false << "" << true << "300" << QStringList{"5000:C:300", "42:D:300"}
                                     << "N Y";
    }
    void savedLines()
    {
        QFETCH(bool, refund);
        QFETCH(QString, refundAmount);
        QFETCH(bool, rebate);
        QFETCH(QString, rebateAmount);
        QFETCH(QStringList, lines);
        QFETCH(QString, marks);
        CloseCaseEntry e = entryWith(refund, refundAmount, rebate, rebateAmount);
        const SavedClosing s = saveAccepting(e);
        QCOMPARE(linesOf(s.voucherId), lines);
        // ItemName keeps the refund's tick and UnitName the rebate's, as Y or N. Loading the
        // closing sets its ticks from them again.
        QCOMPARE(column(s.voucherId, QStringLiteral("ItemName")).toString() + QLatin1Char(' ')
                + column(s.voucherId, QStringLiteral("UnitName")).toString(),
            marks);
        // The amounts are kept whether ticked or not; the figures as shown.
        QCOMPARE(column(s.voucherId, QStringLiteral("FormReceivableAmount")).toDouble(), rebateAmount.toDouble());
        // The same in each row whatever was refunded or given as rebate: the case balance and the
        // dues beyond it are recorded as they were before the closing's own lines.
        QCOMPARE(column(s.voucherId, QStringLiteral("TotalAmount")).toDouble(), 8900.0);
        QCOMPARE(column(s.voucherId, QStringLiteral("Qty")).toDouble(), 250.0);
        QCOMPARE(column(s.voucherId, QStringLiteral("SessionID")).toInt(), 1);
        // The closing marks the case's own row, not the closing voucher, and both the mark and the
        // date are needed there.
        QCOMPARE(column(kCase, QStringLiteral("Closed")).toString(), QStringLiteral("Y"));
        QCOMPARE(column(kCase, QStringLiteral("ClosedOn")).toString(), QStringLiteral("2024-08-20"));
        QVERIFY(IsCaseClosed(kCase));
        QCOMPARE(GetCaseCloseDate(kCase), kClosing);
        // A refund lowers the deposit if it is ticked. For "refund only" 1,500 less 500 leaves
        // 1,000; in the rows without the tick the full 1,500 stays.
        QCOMPARE(GetContingencyBalanceAsOn(kCase, kClosing).value(), refund ? 1500 - refundAmount.toDouble() : 1500.0);
    }

    // Each row names a change to an entry that would otherwise be accepted up to the balance
    // question, with the text and the box the refusal must give. The box is passed as an int so
    // that Qt Test can hold it in a column.
    void refusals_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        QTest::newRow("no case") << "no case" << kNoCaseEntered << int(CaseNo);
        QTest::newRow("closed already") << "closed" << QStringLiteral("Case has been already closed on : 05-08-2024")
                                        << int(CaseNo);
        // The id stays filled and the name is emptied: an empty account box counts as no account
        // chosen, whatever id was held before. The next row is the reverse, a filled name with an
        // id no account has.
        QTest::newRow("contingency account emptied") << "no contingency account" << kChooseContingencyAccount
                                                     << int(ContingencyAccount);
        QTest::newRow("rebate account unknown") << "unknown rebate account" << kChooseRebateAccount
                                                << int(RebateAccount);
        QTest::newRow("refund of 0") << "refund 0" << kContingencyBlank << int(RefundAmount);
        QTest::newRow("rebate of 0") << "rebate 0" << kRebateBlank << int(RebateAmount);
        // The two numbers are the deposit and what was refunded of it before, here nothing.
        QTest::newRow("refund over the deposit") << "refund over" << refunds::RefundOverDepositText(1500, 0) << int(RefundAmount);
        QTest::newRow("rebate over the hire charges") << "rebate over" << refunds::RebateOverHireChargesText(2000, 0)
                                                      << int(RebateAmount);
        // Amounts are read whole, as every amount box reads them.
        const QString invalid = QStringLiteral("Please Enter a Valid Amount");
        // The grouping comma is allowed in the figures shown but not in a typed amount, so this
        // must be refused and not be read as 1 or as 1000.
        QTest::newRow("refund 1,000") << "typed:1,000" << invalid << int(RefundAmount);
        QTest::newRow("refund 12A") << "typed:12A" << invalid << int(RefundAmount);
        // Many number readers take the exponent form as a valid double, so the amount has to be
        // checked as an amount and not by conversion alone.
        QTest::newRow("refund 1e20") << "typed:1e20" << invalid << int(RefundAmount);
        QTest::newRow("refund of twenty digits") << "typed:12345678901234567890" << invalid << int(RefundAmount);
    }
    void refusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(int, field);
        // Taken while the case is still open. In the row "closed" another closing is entered after
        // this lookup, so the save has to look at the books again and can not go by what the
        // window found.
        CloseCaseEntry e = entry();
        if (change == QLatin1String("no case"))
            e.caseId = 0;
        if (change == QLatin1String("closed")) {
            // A closing leaves two traces, its own voucher and the mark with the date on the case
            // row. Both are written here with the same date, 05-08-2024, which the refusal then
            // names.
            exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID) "
                                "VALUES (500, 'Close Case', 9, '2024-08-05', ?)"),
                {kCase});
            exec(QStringLiteral("UPDATE Voucher SET Closed = 'Y', ClosedOn = '2024-08-05' WHERE VoucherID = ?"), {kCase});
            testing::recordClosingBalance(500);
        }
        // The comma joins the two changes into one statement, so both depend on the condition. The
        // same form is used for the rebate below.
        if (change == QLatin1String("no contingency account"))
            tickRefund(e, QStringLiteral("100")), e.contingencyAccountName.clear();
        if (change == QLatin1String("unknown rebate account"))
            tickRebate(e, QStringLiteral("100")), e.rebateAccountId = 9999;
        if (change == QLatin1String("refund 0"))
            tickRefund(e, QStringLiteral("0"));
        // An empty amount here, while the refund above uses "0": both must be refused as blank.
        if (change == QLatin1String("rebate 0"))
            tickRebate(e, QString());
        if (change == QLatin1String("refund over"))
            tickRefund(e, QStringLiteral("1500.01"));
        if (change == QLatin1String("rebate over"))
            tickRebate(e, QStringLiteral("2000.5"));
        // Cuts off the six characters of "typed:", so "typed:12A" gives the amount 12A.
        if (change.startsWith(QLatin1String("typed:")))
            tickRefund(e, change.mid(6));
        // Counted after the changes above, since the row "closed" adds a voucher of its own.
        const int before = voucherRows();
        const QString closedBefore = column(kCase, QStringLiteral("Closed")).toString();
        try {
            // No balance was agreed to, although the hirer would still owe. The refusal of a wrong
            // entry must therefore come before the question about the balance, or BalanceRemains
            // would be thrown in place of the text expected.
            SaveCloseCase(e);
            QFAIL("saved");
        } catch (const casevouchers::EntryRefused& r) {
            QCOMPARE(r.text(), message);
            QCOMPARE(r.field(), field);
        }
        QCOMPARE(voucherRows(), before);
        QCOMPARE(column(kCase, QStringLiteral("Closed")).toString(), closedBefore);
        // Shows that the case was open before the attempt in the other rows, so the comparison
        // above really says that it stayed open.
        if (change != QLatin1String("closed"))
            QVERIFY(closedBefore.isEmpty());
    }

    // The closing credits the case's hirer: another hirer or the cash
    // account in the party box is refused, nothing is written, the case
    // stays open and the refusal gives the hirer back to the party box.
    void partyIsTheCasesHirer_data()
    {
        QTest::addColumn<qint64>("party");
        QTest::newRow("another hirer") << casefix::kOtherParty;
        // The cast gives the value the exact type of the column; Qt Test stops a data function
        // that passes a plain int for a qint64.
        QTest::newRow("cash") << qint64(1);
    }
    void partyIsTheCasesHirer()
    {
        QFETCH(qint64, party);
        // The second hirer must be on file, because his stored name is read below through an
        // optional that is not checked.
        exec(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                            "VALUES (?, 'Gita Devi', 16, 0, 'D')"),
            {casefix::kOtherParty});
        CloseCaseEntry e = entryWith(true, QStringLiteral("1000"), true, QStringLiteral("600"));
        // The id and the name are changed together to an existing account, so the entry is sound
        // in itself and can fail just because this party is not the case's hirer.
        e.accountId = party;
        e.accountName = *casevouchers::StoredAccountName(party);
        // Agreed to beforehand, so the balance question can not be what stops the save.
        e.acceptedBalance = BalanceAfterClosing(e);
        const int before = voucherRows();
        try {
            SaveCloseCase(e);
            QFAIL("saved");
        } catch (const casevouchers::EntryRefused& r) {
            QCOMPARE(r.text(), casevouchers::kPartyNotHirer);
            QCOMPARE(r.field(), int(PartyAccount));
            // The refusal carries the right account with it, and its id must be the case's hirer
            // and not the party typed.
            QVERIFY(r.hirer());
            QCOMPARE(r.hirer()->first, casefix::kParty);
        }
        QCOMPARE(voucherRows(), before);
        QVERIFY(column(kCase, QStringLiteral("Closed")).toString().isEmpty());
    }

    // The rebate of a closing takes at most the hire charges (2,000) less
    // the rebates the Refund window gave, new or rewritten.
    void rebateUpToWhatTheRefundWindowLeft_data()
    {
        QTest::addColumn<QString>("earlier"); // a rebate by the Refund window, or empty
        QTest::addColumn<bool>("rewrite");    // the closing saved first, then rewritten with the amount
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal"); // empty: saved
        // Of hire charges of 2,000.00 the Refund window gave 1,234.10, so 765.90 is left: that
        // amount is saved and 765.91 is refused with this text.
        const QString over = refunds::RebateOverHireChargesText(2000, 1234.10);
        QTest::newRow("the rest of the hire charges") << "1234.10" << false << "765.90" << "";
        QTest::newRow("a paisa above the rest") << "1234.10" << false << "765.91" << over;
        QTest::newRow("the whole hire charges again") << "1234.10" << false << "2000" << over;
        // The closing's own first rebate of 100 is not counted against its rewrite. If it were,
        // 665.90 would be left and this row would be refused.
        QTest::newRow("rewritten to the rest") << "1234.10" << true << "765.90" << "";
        QTest::newRow("rewritten a paisa above the rest") << "1234.10" << true << "765.91" << over;
    }
    void rebateUpToWhatTheRefundWindowLeft()
    {
        QFETCH(QString, earlier);
        QFETCH(bool, rewrite);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        refunds::RefundEntry r;
        r.caseId = kCase;
        r.caseNo = kCaseNo;
        r.kind = refunds::kRebate;
        r.vchNo = QStringLiteral("9");
        r.date = QDate(2024, 8, 10);
        r.accountId = casefix::kParty;
        r.accountName = QStringLiteral("Ramesh Kumar");
        r.refundAccountId = kRebateAccount;
        r.refundAccountName = QStringLiteral("Rebate");
        r.amount = earlier;
        // Saved before the closing and dated ten days earlier: a closed case takes no further
        // refund or rebate, and a closing may not precede the case's last voucher.
        refunds::SaveRefund(r);
        // A rewrite first needs a closing that was accepted, so it starts with a rebate of 100,
        // well within the 765.90.
        CloseCaseEntry e = entryWith(false, QString(), true, rewrite ? QStringLiteral("100") : amount);
        qint64 closingId = 0;
        if (rewrite) {
            closingId = saveAccepting(e).voucherId;
            // The loaded entry stands for the stored voucher, so saving it rewrites that closing;
            // a fresh entry would be refused because the case is closed by now.
            e = *LoadCloseCase(closingId);
            tickRebate(e, amount);
        }
        // Worked out again after the new amount, since the acceptance given for the first save was
        // for another balance.
        e.acceptedBalance = BalanceAfterClosing(e);
        const int before = voucherRows();
        try {
            const SavedClosing s = SaveCloseCase(e);
            // Reached when the save went through. If the row expected a refusal the test fails
            // here, and an unexpected refusal fails below against the empty text.
            QVERIFY2(refusal.isEmpty(), "saved");
            QCOMPARE(column(s.voucherId, QStringLiteral("FormReceivableAmount")).toDouble(), amount.toDouble());
        } catch (const casevouchers::EntryRefused& x) {
            QCOMPARE(x.text(), refusal);
            QCOMPARE(x.field(), int(RebateAmount));
            QCOMPARE(x.title(), kRebateOverHireChargesTitle);
            QCOMPARE(voucherRows(), before);
            // A refused rewrite must leave the stored closing as it was, still with its rebate of
            // 100.
            if (rewrite)
                QCOMPARE(column(closingId, QStringLiteral("FormReceivableAmount")).toDouble(), 100.0);
        }
    }

    // A closing is dated on or after its case and on or after the case's
    // last voucher (here a receipt of 01-08-2024, or an expense voucher or
    // refund added later), new or rewritten.
    void datedOnOrAfterTheLastVoucher_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("later");   // a later voucher of the case: "refund", "expense" or empty
        QTest::addColumn<bool>("rewrite");
        QTest::addColumn<QString>("refusal"); // empty: saved
        const QString lastReceipt = casevouchers::ClosedBeforeLastVoucherText(QDate(2024, 8, 1));
        // The day is also before the last receipt, so this row shows which rule speaks first: the
        // date of the case.
        QTest::newRow("before the case") << QDate(2024, 4, 30) << "" << false
                                         << casevouchers::DatedBeforeCaseText(QDate(2024, 5, 1));
        QTest::newRow("before the last receipt") << QDate(2024, 7, 31) << "" << false << lastReceipt;
        // The limit itself is allowed: a closing may share the day of the last voucher.
        QTest::newRow("on the day of the last receipt") << QDate(2024, 8, 1) << "" << false << "";
        // 09-08-2024 is after the receipt of 01-08-2024 and passes without the refund; the refund
        // of 10-08-2024 is what moves the limit. The expense row does the same with another kind
        // of voucher.
        QTest::newRow("before a later refund") << QDate(2024, 8, 9) << "refund" << false
                                               << casevouchers::ClosedBeforeLastVoucherText(QDate(2024, 8, 10));
        QTest::newRow("before a later expense voucher") << QDate(2024, 8, 9) << "expense" << false
                                                        << casevouchers::ClosedBeforeLastVoucherText(QDate(2024, 8, 10));
        QTest::newRow("rewritten to before the last receipt") << QDate(2024, 7, 31) << "" << true << lastReceipt;
    }
    void datedOnOrAfterTheLastVoucher()
    {
        QFETCH(QDate, date);
        QFETCH(QString, later);
        QFETCH(bool, rewrite);
        QFETCH(QString, refusal);
        if (later == QLatin1String("refund")) {
            refunds::RefundEntry r;
            r.caseId = kCase;
            r.caseNo = kCaseNo;
            r.kind = refunds::kContingency;
            r.vchNo = QStringLiteral("9");
            r.date = QDate(2024, 8, 10);
            r.accountId = casefix::kParty;
            r.accountName = QStringLiteral("Ramesh Kumar");
            r.refundAccountId = kContingencyAccount;
            r.refundAccountName = QStringLiteral("Contingency Deposit");
            r.amount = QStringLiteral("100");
            // Saved before entry() is called, while the case is still open.
            refunds::SaveRefund(r);
        }
        if (later == QLatin1String("expense")) {
            exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, CaseNo, "
                                "AccountID, AccountName, InstallmentID, InstallmentNo, PenalCharges) VALUES "
                                "(800, 'Expense Voucher', 9, '2024-08-10', ?, ?, ?, 'Ramesh Kumar', 1003, 3, 50)"),
                {kCase, kCaseNo, casefix::kParty});
            // The expense is written directly, so its two ledger lines are needed as well: the
            // hirer owes 50 more and account 19 is credited with the same 50.
            tranLine(800, QStringLiteral("2024-08-10"), casefix::kParty, QStringLiteral("D"), 50);
            tranLine(800, QStringLiteral("2024-08-10"), 19, QStringLiteral("C"), 50);
        }
        CloseCaseEntry e = entry();
        qint64 closingId = 0;
        if (rewrite) {
            // The first save uses the usual date, which is allowed, so that just the changed date
            // of the rewrite can be refused.
            closingId = saveAccepting(e).voucherId;
            e = *LoadCloseCase(closingId);
        }
        e.date = date;
        // Taken after the date is set, so the accepted balance belongs to the entry exactly as it
        // is saved.
        e.acceptedBalance = BalanceAfterClosing(e);
        const int before = voucherRows();
        try {
            const SavedClosing s = SaveCloseCase(e);
            QVERIFY2(refusal.isEmpty(), "saved");
            QCOMPARE(column(s.voucherId, QStringLiteral("Date")).toString(), date.toString(Qt::ISODate));
        } catch (const casevouchers::EntryRefused& x) {
            QCOMPARE(x.text(), refusal);
            QCOMPARE(x.field(), int(Date));
            QCOMPARE(voucherRows(), before);
            // A refused rewrite keeps the stored date, and a refused new closing leaves the case
            // open.
            if (rewrite)
                QCOMPARE(column(closingId, QStringLiteral("Date")).toString(), kClosing.toString(Qt::ISODate));
            else
                QVERIFY(column(kCase, QStringLiteral("Closed")).toString().isEmpty());
        }
    }

    // The id decides which account is meant and the name typed beside it is replaced by the one on
    // file. The entry keeps valid ids with names that differ from the stored ones; both the
    // voucher row and the ledger line must carry the stored name.
    void accountsAreWrittenWithTheirStoredNames()
    {
        CloseCaseEntry e = entry();
        tickRefund(e, QStringLiteral("200"));
        e.contingencyAccountName = QStringLiteral("Contingency typed over");
        e.accountName = QStringLiteral("Ramesh K");
        const SavedClosing s = saveAccepting(e);
        QCOMPARE(column(s.voucherId, QStringLiteral("AccountName1")).toString(), QStringLiteral("Contingency Deposit"));
        QCOMPARE(column(s.voucherId, QStringLiteral("AccountName")).toString(), QStringLiteral("Ramesh Kumar"));
        QCOMPARE(db::scalar(db::CompanyDatabase,
                     QStringLiteral("SELECT AccountName FROM Tran WHERE VoucherID = ? AND AccountID = 62"), {s.voucherId})
                     .toString(),
            QStringLiteral("Contingency Deposit"));
    }

    void roundTripThroughSaveLoadRewriteAndDelete()
    {
        CloseCaseEntry e = entry();
        tickRefund(e, QStringLiteral("1200"));
        tickRebate(e, QStringLiteral("600"));
        const SavedClosing s = saveAccepting(e);
        // The typed amounts come back as plain text, "1200", and the figures grouped, "2,000.00".
        // The ledger balance is the 250.00 recorded before the closing's lines, not what the
        // ledger reads now.
        std::optional<StoredCloseCase> loaded = LoadCloseCase(s.voucherId);
        QVERIFY(loaded);
        QCOMPARE(loaded->caseId, kCase);
        QCOMPARE(loaded->caseNo, kCaseNo);
        QCOMPARE(loaded->vchNo, QStringLiteral("4"));
        QCOMPARE(loaded->date, kClosing);
        QCOMPARE(loaded->longNarration, QStringLiteral("Closed in full"));
        QCOMPARE(loaded->refundAmount, QStringLiteral("1200"));
        QCOMPARE(loaded->rebateAmount, QStringLiteral("600"));
        QCOMPARE(loaded->hireCharges, QStringLiteral("2,000.00"));
        QCOMPARE(loaded->ledgerBalance, QStringLiteral("250.00 Dr."));
        QVERIFY(loaded->refund && loaded->rebate);
        QCOMPARE(loaded->contingencyAccountId, kContingencyAccount);
        QCOMPARE(loaded->rebateAccountId, kRebateAccount);

        // Rewritten in another session: same id, lines replaced, the rebate gone.
        shared::CurrentSessionID = 2;
        shared::CurrentSessionName = QStringLiteral("2025-2026");
        // The tick, the id and the name go together, and the stored row must then show the mark N
        // and an account id of 0 with nothing left of the old rebate.
        loaded->rebate = false;
        loaded->rebateAccountId = 0;
        loaded->rebateAccountName.clear();
        loaded->refundAmount = QStringLiteral("1000");
        // The balance changes with the rewrite: 9,150 less 1,200 and 600 was 7,350, and less the
        // new refund of 1,000 alone it is 8,150. So it has to be agreed to anew, which
        // saveAccepting does.
        const SavedClosing again = saveAccepting(*loaded);
        QCOMPARE(again.voucherId, s.voucherId);
        QCOMPARE(linesOf(s.voucherId), (QStringList{"5000:C:1000", "62:D:1000"}));
        QCOMPARE(column(s.voucherId, QStringLiteral("UnitName")).toString(), QStringLiteral("N"));
        QCOMPARE(column(s.voucherId, QStringLiteral("TransactionAccountID")).toInt(), 0);
        QCOMPARE(column(s.voucherId, QStringLiteral("SessionID")).toInt(), 2);
        // The two lines of the rewrite carry the session in force at the rewrite, as the voucher
        // row does. Lines kept from the first save would still be in session 1.
        QCOMPARE(db::scalar(db::CompanyDatabase,
                     QStringLiteral("SELECT count(*) FROM Tran WHERE VoucherID = ? AND SessionID = 2"), {s.voucherId})
                     .toInt(),
            2);

        // The voucher as read now is handed to the delete, which compares it with the books. The
        // same copy is used again at the end, when the row is gone.
        const records::Loaded asRead = records::ReadVoucher(s.voucherId);
        QVERIFY(DeleteCloseCase(asRead));
        QVERIFY(linesOf(s.voucherId).isEmpty());
        // An invalid value means that no row was found, unlike a row whose column is null.
        QVERIFY(!column(s.voucherId, QStringLiteral("VoucherID")).isValid());
        QVERIFY(column(kCase, QStringLiteral("Closed")).toString().isEmpty());
        // Deleting the closing opens the case again, so the date must go with the mark; the lookup
        // below then finds the case as open.
        QVERIFY(column(kCase, QStringLiteral("ClosedOn")).isNull());
        QCOMPARE(LookUpClosingCase(kCaseNo, kClosing).result, ClosingLookup::Result::Found);
        // The copy no longer matches the books, so a second delete must say that the voucher was
        // changed meanwhile and not pass as done.
        QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser, DeleteCloseCase(asRead));
    }

    void loadsAClosingStoredWithoutAccounts()
    {
        // As the generated companies store a closing without refund or rebate.
        exec(QStringLiteral("INSERT INTO Voucher (VoucherID, CaseID, TransactionType, VchNo, Date, AccountID, AccountName, "
                            "CaseNo, ItemName, AccountName1, FormIssuableAmount, UnitName, TransactionAccountName, "
                            "FormReceivableAmount, SessionID, SessionName) VALUES (600, ?, 'Close Case', 3, "
                            "'2024-10-28', ?, 'Ramesh Kumar', ?, 'N', '', 0, 'N', '', 0, 1, '2024-2025')"),
            {kCase, casefix::kParty, kCaseNo});
        // The row names no account ids and no hire charges. Loading must read them as 0 and "0.00"
        // and take the marks N as unticked.
        const std::optional<StoredCloseCase> e = LoadCloseCase(600);
        QVERIFY(e);
        QVERIFY(!e->refund && !e->rebate);
        QCOMPARE(e->contingencyAccountId, 0);
        QCOMPARE(e->hireCharges, QStringLiteral("0.00"));
        QCOMPARE(e->refundAmount, QStringLiteral("0"));
        // Saved again unchanged, it stays one closing of the case.
        QCOMPARE(saveAccepting(*e).voucherId, qint64(600));
        // Still without lines after the save: with both parts unticked there is nothing to post.
        QCOMPARE(linesOf(600), QStringList{});
    }

    void balanceAfterClosing_data()
    {
        QTest::addColumn<QString>("received"); // a further receipt, "" for none
        QTest::addColumn<QString>("refunded"); // a refund voucher of the case, "" for none
        QTest::addColumn<QString>("taken");    // a further receipt on the ledger, "" for none
        QTest::addColumn<bool>("refund");
        QTest::addColumn<QString>("refundAmount");
        QTest::addColumn<bool>("rebate");
        QTest::addColumn<QString>("rebateAmount");
        QTest::addColumn<double>("balance");
        // The hirer owes 8,900.00 on the case and 250.00 beyond it.
        QTest::newRow("nothing credited") << "" << "" << "" << false << "500" << false << "600" << 9150.0;
        // 8,900 and 250 make 9,150; less 1,500 and 600 that is 7,050. In the row above, the same
        // kind of amounts without their ticks take nothing off.
        QTest::newRow("refund and rebate") << "" << "" << "" << true << "1500" << true << "600" << 7050.0;
        // 9,150 less the earlier 400 and the rebate of 600.
        QTest::newRow("an earlier refund voucher") << "" << "400" << "" << false << "" << true << "600" << 8150.0;
        // The receipt leaves 1,587.30, which is exactly 309.12 + 1,278.18. Sums of such doubles
        // may miss 0 by a tiny fraction, so this row needs the comparison by paise to count as
        // settled.
        QTest::newRow("settled to the paisa") << "7562.70" << "" << "" << true << "309.12" << true << "1278.18" << 0.0;
        // The same start with a rebate of 1,350: 1,587.30 less 1,659.12 is 71.82 in the hirer's
        // favour, so the balance turns negative.
        QTest::newRow("credited beyond the balance")
            << "7562.70" << "" << "" << true << "309.12" << true << "1350" << -71.82;
        // The case settled by the refund, the hirer in credit beyond it.
        QTest::newRow("in credit beyond the case") << "7400" << "" << "4050" << true << "1500" << false << "" << -3800.0;
    }
    void balanceAfterClosing()
    {
        QFETCH(QString, received);
        QFETCH(QString, refunded);
        QFETCH(QString, taken);
        QFETCH(bool, refund);
        QFETCH(QString, refundAmount);
        QFETCH(bool, rebate);
        QFETCH(QString, rebateAmount);
        QFETCH(double, balance);
        // The vouchers are entered before the entry is built and dated before the closing, so they
        // belong to the balance it leaves.
        if (!received.isEmpty())
            addReceiptInOrder(210, 5, QStringLiteral("2024-08-10"), received.toDouble());
        if (!refunded.isEmpty()) {
            exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, TotalAmount, "
                                "ProcessName) VALUES (400, 'Refund', 8, '2024-07-01', ?, ?, 'Rebate')"),
                {kCase, refunded.toDouble()});
            // The balance follows the ledger, so this refund needs its lines: a credit to the
            // hirer and the same amount as a debit to the rebate account.
            tranLine(400, QStringLiteral("2024-07-01"), casefix::kParty, QStringLiteral("C"), refunded.toDouble());
            tranLine(400, QStringLiteral("2024-07-01"), kRebateAccount, QStringLiteral("D"), refunded.toDouble());
        }
        if (!taken.isEmpty())
            addLedgerReceipt(950, 1, QStringLiteral("2024-08-12"), taken.toDouble());
        CloseCaseEntry e = entryWith(refund, refundAmount, rebate, rebateAmount);
        const double left = BalanceAfterClosing(e);
        QVERIFY2(amounts::Equal(left, balance), qPrintable(QString::number(left, 'f', 6)));
        // The NOC is barred while the hirer owes; at 0, or with him in credit, it may be printed.
        QCOMPARE(NocAllowed(left), amounts::SignOf(balance) <= 0);

        // A balance left on the case is saved only once the user agreed to
        // that very amount; nothing is written before.
        const int before = voucherRows();
        if (!amounts::IsZero(balance)) {
            // Saved without an answer, it must ask. The attempt is then repeated to look at the
            // amount the question carries.
            QVERIFY_THROWS_EXCEPTION(BalanceRemains, SaveCloseCase(e));
            try {
                SaveCloseCase(e);
            } catch (const BalanceRemains& b) {
                QVERIFY(amounts::Equal(b.balance(), balance));
            }
            // An agreement holds for one amount. With a figure that is off by 1 the save asks
            // again, as it must when the books changed after the user answered.
            e.acceptedBalance = balance + 1;
            QVERIFY_THROWS_EXCEPTION(BalanceRemains, SaveCloseCase(e));
            QCOMPARE(voucherRows(), before);
            QVERIFY(!IsCaseClosed(kCase));
            e.acceptedBalance = balance;
        }
        // In the settled row this is the first attempt and no balance was accepted, so it also
        // shows that a balance of 0 raises no question.
        const SavedClosing s = SaveCloseCase(e);
        QVERIFY(amounts::Equal(s.balance, balance));
        QVERIFY(IsCaseClosed(kCase));
        // The stored closing, opened again, leaves the same balance: its own
        // lines are not counted beside its amounts.
        const std::optional<StoredCloseCase> stored = LoadCloseCase(s.voucherId);
        QVERIFY(stored);
        // If the closing's lines were counted beside its amounts, the row with refund and rebate
        // would read 7,050 less another 2,100, that is 4,950.
        QVERIFY(amounts::Equal(BalanceAfterClosing(*stored), balance));
    }

    // What the question names is what the hirer's ledger reads after the
    // closing, not a figure of the case: a case booking its hire charges at
    // receipt has posted neither them nor its deposit at entry, and the
    // case balance holds both.
    void balanceNamesTheHirersLedger()
    {
        // Makes the fixture's case look as one entered with hire charges at receipt: the postings
        // to accounts 26 and 62 go, and the hirer's own line is cut to the 8,500 lent, so the
        // voucher still balances.
        exec(QStringLiteral("DELETE FROM Tran WHERE VoucherID = ? AND AccountID IN (26, 62)"), {kCase});
        exec(QStringLiteral("UPDATE Tran SET Amount = 8500 WHERE VoucherID = ? AND AccountID = ?"),
            {kCase, casefix::kParty});
        exec(QStringLiteral("UPDATE Voucher SET ContingencyDeposit = 0 WHERE VoucherID = ?"), {kCase});
        // The case's own setting has to agree with the lines just changed.
        cases::RecordHireChargesBasis(kCase, true);
        // 8,500.00 lent, 3,100.00 received, 250.00 charged: 5,650.00 on the
        // ledger, where the case balance reads 8,900.00.
        const double ledger = GetAccountBalanceAsOn(casefix::kParty, kClosing).value();
        QCOMPARE(amounts::Paise(ledger), amounts::Paise(5650));
        // The case balance still counts the hire charges and the deposit: 8,500 + 2,000 + 1,500
        // less 3,100 received. The gap to the ledger makes it plain which of the two the question
        // names.
        QCOMPARE(LookUpClosingCase(kCaseNo, kClosing).found.caseBalance, QStringLiteral("8,900.00"));
        CloseCaseEntry e = entry();
        const double expected = ledger;
        // Nothing is ticked and nothing accepted, so the save must stop with the 5,650.00 of the
        // ledger.
        try {
            SaveCloseCase(e);
            QFAIL("closed with a balance nobody agreed to");
        } catch (const BalanceRemains& b) {
            QCOMPARE(amounts::Paise(b.balance()), amounts::Paise(expected));
            QCOMPARE(b.description(), BalanceRemainsQuestion(expected));
        }
        e.acceptedBalance = BalanceAfterClosing(e);
        const SavedClosing saved = SaveCloseCase(e);
        QCOMPARE(amounts::Paise(saved.balance), amounts::Paise(expected));
        // The closing credited nothing, so the ledger still reads the amount the user agreed to.
        QCOMPARE(amounts::Paise(GetAccountBalanceAsOn(casefix::kParty, kClosing).value()), amounts::Paise(expected));
    }

    void balanceTexts()
    {
        QCOMPARE(BalanceRemainsQuestion(513348.99),
            QStringLiteral("The hirer owes 513,348.99 Dr. after this closing, not 0.00.\r"
                           "Do you want to close the case with this balance?"));
        // A negative balance is a credit: the sign goes, the amount is marked Cr. and the wording
        // changes from owes to holds.
        QCOMPARE(BalanceRemainsQuestion(-3800),
            QStringLiteral("The hirer holds 3,800.00 Cr. after this closing, not 0.00.\r"
                           "Do you want to close the case with this balance?"));
        QCOMPARE(NocRefusedText(513348.99), QStringLiteral("NOC can not be printed: 513,348.99 is still due on this case."));
        // The decision is made in whole paise: 0.004 rounds to nothing, while 0.006 rounds to one
        // paisa and bars the NOC. A credit does not bar it.
        QVERIFY(NocAllowed(0.004));
        QVERIFY(!NocAllowed(0.006));
        QVERIFY(NocAllowed(-0.01));
    }

    void printRowAndBothPrintouts()
    {
        // The existing company rows are removed so that the name and the city on the printouts can
        // come from just this one.
        exec(QStringLiteral("DELETE FROM Company"));
        exec(QStringLiteral("INSERT INTO Company (CompanyName, City) VALUES ('Acme Finance', 'Jalandhar')"));
        QVERIFY(FillClosurePrintRow(kCase, kCaseNo, QStringLiteral("4"), kClosing));
        // The print row lies in the companies database and not in the company's own, and the
        // reports read it from there.
        QSqlQuery q = db::exec(db::CompaniesDatabase,
            QStringLiteral("SELECT T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12, T13, C1, C4 FROM Printing"));
        QVERIFY(q.next());
        QStringList got;
        for (int i = 0; i < 15; ++i)
            got << q.value(i).toString();
        QCOMPARE(got, (QStringList{"CH-77", "EN-55", "PB-10-1234", "20-08-2024", "4", "Ramesh Kumar", "Mall Road",
                          "Near Bus Stand", "Ludhiana", "", "HP-1", "Mahindra", "575 DI", "Acme Finance",
                          "Jalandhar"}));
        // Exactly one row: a second would stand for another closing in the printout.
        QVERIFY(!q.next());
        // Both printouts are built from the one row filled above, so they must show the same case,
        // vehicle and hirer.
        for (const QString& layout : {kNocLayout, kForm35Layout}) {
            const report::Document d = printing::buildReport({0, layout, {}});
            QCOMPARE(d.pages.size(), 1);
            const QString texts = d.pageTexts(0).join(QLatin1Char('|'));
            for (const char* wanted : {"Acme Finance", "Ramesh Kumar", "HP-1", "CH-77", "EN-55", "PB-10-1234",
                     "20-08-2024", "Mall Road"})
                QVERIFY2(texts.contains(wanted), qPrintable(layout + QStringLiteral(": ") + wanted + " in " + texts));
            // Joined with blanks and with white space reduced, so the address is found as one run
            // of text even where the layout breaks it over several lines.
            const QString flowing = d.pageTexts(0).join(QLatin1Char(' ')).simplified();
            QVERIFY2(flowing.contains(QStringLiteral("Ramesh Kumar, Mall Road, Near Bus Stand, Ludhiana,")),
                qPrintable(flowing));
        }
        // A hirer without an address: the name alone, no empty commas.
        exec(QStringLiteral("UPDATE Account SET Address = NULL, Address2 = '', City = '' WHERE AccountID = "
                            "(SELECT AccountID FROM Voucher WHERE VoucherID = %1)").arg(kCase));
        // The row has to be filled again, as the printouts show what it held when it was filled
        // and not the account as it is now. The address parts are cleared both as null and as
        // empty text, and both must vanish along with their commas.
        QVERIFY(FillClosurePrintRow(kCase, kCaseNo, QStringLiteral("4"), kClosing));
        for (const QString& layout : {kNocLayout, kForm35Layout}) {
            const QString texts
                = printing::buildReport({0, layout, {}}).pageTexts(0).join(QLatin1Char(' ')).simplified();
            QVERIFY2(texts.contains(QStringLiteral("Ramesh Kumar,")) && !texts.contains(QStringLiteral(", ,"))
                    && !texts.contains(QStringLiteral("Kumar ,")),
                qPrintable(layout + QStringLiteral(": ") + texts));
        }
    }

    void noPrintRowWithoutItsCase()
    {
        // Fills a good row first, so the two failures below have something they could destroy.
        QVERIFY(FillClosurePrintRow(kCase, kCaseNo, QStringLiteral("4"), kClosing));
        QVERIFY_THROWS_EXCEPTION(db::SqlError, FillClosurePrintRow(0, kCaseNo, QString(), kClosing));
        exec(QStringLiteral("DELETE FROM Account WHERE AccountID = ?"), {casefix::kParty});
        // With the account gone, the case and the four other vouchers that name it each break two
        // rules of the audit, which makes ten entries. A voucher added to the fixture for this
        // hirer would have to be listed here too.
        testing::breaksOnPurpose(*company, {testing::voucherRow(booksaudit::Rule::MasterNamed, 100),
            testing::voucherRow(booksaudit::Rule::MasterNamed, 200),
            testing::voucherRow(booksaudit::Rule::MasterNamed, 201),
            testing::voucherRow(booksaudit::Rule::MasterNamed, 300),
            testing::voucherRow(booksaudit::Rule::MasterNamed, 301),
            testing::voucherRow(booksaudit::Rule::LineAccount, 100),
            testing::voucherRow(booksaudit::Rule::LineAccount, 200),
            testing::voucherRow(booksaudit::Rule::LineAccount, 201),
            testing::voucherRow(booksaudit::Rule::LineAccount, 300),
            testing::voucherRow(booksaudit::Rule::LineAccount, 301)},
            QStringLiteral("the hirer's account is removed under its case, a file the program never writes"));
        // The case is there but its hirer is not, which must raise the error too and not give a
        // row without a name.
        QVERIFY_THROWS_EXCEPTION(db::SqlError, FillClosurePrintRow(kCase, kCaseNo, QString(), kClosing));
        // The last row filled stays.
        QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT T11 FROM Printing")).toString(), kCaseNo);
    }

    // One bound for every road that refunds the deposit of 1,500.00: the
    // Refund window and Close a Case, new or rewritten, in either order, each
    // against the deposit less every other refund of it as the books stand
    // at the save, in whole paise. The last step is saved or refused.
    void everyRefundRoadKeepsWithinTheDeposit_data()
    {
        // The steps of a row run in order and the last is the one under test. With 1,234.10
        // refunded of 1,500.00 the rest is 265.90, so the rows try 265.90 and 265.91 to fix the
        // limit to the paisa.
        QTest::addColumn<QStringList>("steps"); // "refund|close|modify refund|modify close amount"
        QTest::addColumn<bool>("refused");
        QTest::addColumn<double>("refunded"); // refunded in all once the last step is done or refused
        QTest::newRow("refund, then a closing refunding the rest")
            << QStringList{"refund 1234.10", "close 265.90"} << false << 1500.0;
        QTest::newRow("refund, then a closing a paisa over")
            << QStringList{"refund 1234.10", "close 265.91"} << true << 1234.10;
        // Each of the two refunds is within the deposit by itself; it is the sum that must be
        // refused.
        QTest::newRow("refund of the whole deposit, then a closing refunding it again")
            << QStringList{"refund 1500", "close 1500"} << true << 1500.0;
        // A closed case takes no refund at all, within the deposit or not.
        QTest::newRow("closing, then a refund of the rest")
            << QStringList{"close 1234.10", "refund 265.90"} << true << 1234.10;
        QTest::newRow("closing, then a refund a paisa over")
            << QStringList{"close 1234.10", "refund 265.91"} << true << 1234.10;
        QTest::newRow("refund twice, a paisa over") << QStringList{"refund 1234.10", "refund 265.91"} << true << 1234.10;
        QTest::newRow("refund twice, to the paisa") << QStringList{"refund 1234.10", "refund 265.90"} << false << 1500.0;
        // Nor is a refund of a closed case rewritten.
        QTest::newRow("refund rewritten over the rest")
            << QStringList{"refund 1234.10", "close 265.90", "modify refund 1234.11"} << true << 1500.0;
        QTest::newRow("refund rewritten unchanged")
            << QStringList{"refund 1234.10", "close 265.90", "modify refund 1234.10"} << true << 1500.0;
        QTest::newRow("closing rewritten over the rest")
            << QStringList{"refund 1234.10", "close 265.90", "modify close 265.91"} << true << 1500.0;
        // Allowed because the closing's own 265.90 is left out when the rest is worked out.
        // Counted in, the rest would be 0 and a closing could not be saved again unchanged.
        QTest::newRow("closing rewritten unchanged")
            << QStringList{"refund 1234.10", "close 265.90", "modify close 265.90"} << false << 1500.0;
    }
    void everyRefundRoadKeepsWithinTheDeposit()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, refused);
        QFETCH(double, refunded);
        qint64 refundId = 0;
        qint64 closingId = 0;
        int number = 10;
        // Each step as its window saves it; the closing as agreed to by the
        // user whatever balance it leaves.
        auto run = [&](const QString& step) {
            // The last word is the amount, in "close 265.90" as in "modify close 265.90".
            const QString amount = step.section(QLatin1Char(' '), -1);
            const bool modify = step.startsWith(QLatin1String("modify"));
            if (step.contains(QLatin1String("refund"))) {
                refunds::RefundEntry r;
                if (modify) {
                    // The loaded refund keeps its identity, number and date, so with the new
                    // amount it is saved over the same voucher.
                    r = *refunds::LoadRefund(refundId);
                } else {
                    r.caseId = kCase;
                    r.caseNo = kCaseNo;
                    r.kind = refunds::kContingency;
                    r.vchNo = QString::number(++number);
                    r.date = QDate(2024, 8, 10);
                    r.accountId = casefix::kParty;
                    r.accountName = QStringLiteral("Ramesh Kumar");
                    r.refundAccountId = kContingencyAccount;
                    r.refundAccountName = QStringLiteral("Contingency Deposit");
                }
                r.amount = amount;
                // The id is kept for a later "modify" step. When the save throws, the assignment
                // is not reached and the id of the last refund saved remains.
                refundId = refunds::SaveRefund(r).voucherId;
            } else {
                CloseCaseEntry c;
                if (modify)
                    c = *LoadCloseCase(closingId);
                else
                    c = entry();
                // On a loaded closing this replaces just the refund; for a new one it also sets
                // the tick and the account.
                tickRefund(c, amount);
                closingId = saveAccepting(c).voucherId;
            }
        };
        // Runs all steps but the last outside the try block, so a refusal of a preparing step is
        // not taken for the refusal expected.
        for (qsizetype i = 0; i + 1 < steps.size(); ++i)
            run(steps[i]);
        const int before = voucherRows();
        bool wasRefused = false;
        try {
            run(steps.last());
        } catch (const casevouchers::EntryRefused& r) {
            wasRefused = true;
            // A refund after the closing is refused as on a closed case.
            const bool afterClosing = steps.last().contains(QLatin1String("refund")) && closingId != 0;
            // Once the case is closed, the closed case is the reason given, even when the amount
            // would also exceed the deposit. That is why the row with 265.91 after a closing
            // expects the same text as the one with 265.90.
            if (afterClosing) {
                QVERIFY2(r.text().startsWith(QLatin1String("Case has been already closed on")), qPrintable(r.text()));
            } else {
                QCOMPARE(r.title(), kRefundOverDepositTitle);
                // Just the beginning is compared, as the figures that follow differ from row to
                // row.
                QVERIFY2(r.text().startsWith(kRefundOverDeposit), qPrintable(r.text()));
            }
            QCOMPARE(voucherRows(), before);
        }
        QCOMPARE(wasRefused, refused);
        // After a refusal the total must be that of the accepted steps: 1,234.10 where a second
        // refund failed, 1,500.00 where a rewrite did and the old amounts stand.
        const refunds::DepositLeft left = refunds::ReadDepositLeft(kCase, 0);
        QCOMPARE(left.refundedPaise, amounts::Paise(refunded));
        // The deposit account is debited with no more than was deposited
        // (the case's own line credits the deposit).
        const qint64 debited = amounts::Paise(db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT TOTAL(CASE DC WHEN 'D' THEN Amount ELSE -Amount END) FROM Tran WHERE AccountID = ? "
                           "AND VoucherID <> ?"),
            {kContingencyAccount, kCase}).toDouble());
        QCOMPARE(debited, amounts::Paise(refunded));
        QVERIFY(debited <= left.depositPaise);
    }

    // A delete is a write: no voucher of a closed case goes, whatever its
    // kind, and the refusal writes nothing; once the closing itself is
    // deleted the case is open again and the voucher may go.
    void aClosedCasesVouchersStayUntilItsClosingGoes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("installment receipt") << "receipt";
        QTest::newRow("deposit refund") << "refund";
        QTest::newRow("rebate") << "rebate";
        QTest::newRow("expense voucher") << "expense";
    }
    void aClosedCasesVouchersStayUntilItsClosingGoes()
    {
        QFETCH(QString, kind);
        // The voucher, saved before the closing (the receipt is the case's
        // second, of 100.00).
        qint64 id = 201;
        if (kind == QLatin1String("refund") || kind == QLatin1String("rebate")) {
            refunds::RefundEntry r;
            r.caseId = kCase;
            r.caseNo = kCaseNo;
            r.kind = kind == QLatin1String("refund") ? refunds::kContingency : refunds::kRebate;
            r.vchNo = QStringLiteral("11");
            r.date = QDate(2024, 8, 10);
            r.accountId = casefix::kParty;
            r.accountName = QStringLiteral("Ramesh Kumar");
            // The proposed account follows the kind, so one block serves both the deposit refund
            // and the rebate.
            r.refundAccountId = refunds::ProposedAccount(r.kind);
            r.refundAccountName = GetAccountNameField(r.refundAccountId);
            r.amount = QStringLiteral("234.10");
            id = refunds::SaveRefund(r).voucherId;
        } else if (kind == QLatin1String("expense")) {
            expensevouchers::ExpenseEntry x;
            x.caseId = kCase;
            x.caseNo = kCaseNo;
            x.vchNo = QStringLiteral("12");
            x.date = QDate(2024, 8, 10);
            x.accountId = casefix::kParty;
            x.accountName = QStringLiteral("Ramesh Kumar");
            x.installmentId = 1003;
            x.installmentNo = QStringLiteral("3");
            x.penal = QStringLiteral("12.10");
            id = expensevouchers::SaveExpenseVoucher(x).voucherId;
        }
        // The voucher is read anew at each call. The second attempt therefore carries a fresh copy
        // and can not be refused as changed by another user. The id is held by reference and is
        // already settled here.
        const auto remove = [&] {
            if (kind == QLatin1String("receipt"))
                receipts::DeleteReceipt(records::ReadVoucher(id), 0, kCase);
            else if (kind == QLatin1String("expense"))
                expensevouchers::DeleteExpenseVoucher(records::ReadVoucher(id));
            else
                refunds::DeleteRefund(records::ReadVoucher(id));
        };
        // Saved after the voucher: the program would not accept a new voucher of a closed case.
        const qint64 closing = saveAccepting(entry()).voucherId;
        const QStringList lines = linesOf(id);
        const int rows = voucherRows();
        // The received amounts of the installments are joined into one text. Deleting a receipt
        // would also change these, so the voucher count and the lines alone would not show a
        // receipt half taken back.
        const QVariant received = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT group_concat(ON1) FROM Installments WHERE VoucherID = ?"), {kCase});
        try {
            remove();
            QFAIL("a voucher of the closed case was deleted");
        } catch (const ProgramError& e) {
            // The text names the date of the closing, as the refusal at the lookup does.
            QCOMPARE(e.description(), AlreadyClosedText(kClosing));
        }
        QCOMPARE(voucherRows(), rows);
        QCOMPARE(linesOf(id), lines);
        QCOMPARE(db::scalar(db::CompanyDatabase,
                     QStringLiteral("SELECT group_concat(ON1) FROM Installments WHERE VoucherID = ?"), {kCase}),
            received);
        QVERIFY(IsCaseClosed(kCase));

        QVERIFY(DeleteCloseCase(records::ReadVoucher(closing)));
        QVERIFY(!IsCaseClosed(kCase));
        // The same call that was refused before must now go through. The closing alone held the
        // voucher, and nothing of its refusal remains.
        remove();
        QVERIFY(!column(id, QStringLiteral("VoucherID")).isValid());
        QVERIFY(linesOf(id).isEmpty());
    }

    // Nor does a voucher leave a closed case by a change: rewritten onto
    // another (open) case it would go from the closed case's books as a
    // delete would. Refused as its delete is, and nothing is written.
    void aClosedCasesVoucherIsNotMovedToAnotherCase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("deposit refund") << "refund";
        QTest::newRow("rebate") << "rebate";
        QTest::newRow("expense voucher") << "expense";
    }
    void aClosedCasesVoucherIsNotMovedToAnotherCase()
    {
        QFETCH(QString, kind);
        // The target case is open and belongs to another hirer, so it gives no reason of its own
        // to refuse the voucher.
        const qint64 other = casefix::addOtherHirerCase();
        const qint64 otherInstallment = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT InstallmentID FROM Installments WHERE VoucherID = ? AND InstallmentNo = 1"), {other})
                                            .toLongLong();
        qint64 id = 0;
        // Each kind of voucher gets its own function here, and the common steps below call it
        // without knowing the kind. The captured ids are locals of the test and outlive the call.
        std::function<void()> moveAndSave;
        if (kind == QLatin1String("expense")) {
            expensevouchers::ExpenseEntry x;
            x.caseId = kCase;
            x.caseNo = kCaseNo;
            x.vchNo = QStringLiteral("12");
            x.date = QDate(2024, 8, 10);
            x.accountId = casefix::kParty;
            x.accountName = QStringLiteral("Ramesh Kumar");
            x.installmentId = 1003;
            x.installmentNo = QStringLiteral("3");
            x.bounce = QStringLiteral("12.10");
            id = expensevouchers::SaveExpenseVoucher(x).voucherId;
            moveAndSave = [&] {
                // Loaded when the function is called, that is after the closing, so the entry is
                // up to date and just the case it leaves can be the reason for the refusal.
                expensevouchers::ExpenseEntry m = *expensevouchers::LoadExpenseVoucher(id);
                m.caseId = other;
                m.caseNo = QStringLiteral("13B");
                m.accountId = casefix::kOtherParty;
                m.accountName = QStringLiteral("Gita Devi");
                // The installment must move with the case: the old one belongs to the first case
                // and would make the entry wrong in itself.
                m.installmentId = otherInstallment;
                m.installmentNo = QStringLiteral("1");
                expensevouchers::SaveExpenseVoucher(m);
            };
        } else {
            refunds::RefundEntry r;
            r.caseId = kCase;
            r.caseNo = kCaseNo;
            r.kind = kind == QLatin1String("refund") ? refunds::kContingency : refunds::kRebate;
            r.vchNo = QStringLiteral("11");
            r.date = QDate(2024, 8, 10);
            r.accountId = casefix::kParty;
            r.accountName = QStringLiteral("Ramesh Kumar");
            r.refundAccountId = refunds::ProposedAccount(r.kind);
            r.refundAccountName = GetAccountNameField(r.refundAccountId);
            r.amount = QStringLiteral("23.10");
            id = refunds::SaveRefund(r).voucherId;
            moveAndSave = [&] {
                // The hirer is changed along with the case, since a refund whose party is not the
                // hirer of its case could be refused for that instead.
                refunds::RefundEntry m = *refunds::LoadRefund(id);
                m.caseId = other;
                m.caseNo = QStringLiteral("13B");
                m.accountId = casefix::kOtherParty;
                m.accountName = QStringLiteral("Gita Devi");
                refunds::SaveRefund(m);
            };
        }
        saveAccepting(entry());
        const QStringList lines = linesOf(id);
        try {
            moveAndSave();
            QFAIL("a voucher of the closed case was moved to another case");
        } catch (const ProgramError& e) {
            QCOMPARE(e.description(), AlreadyClosedText(kClosing));
        }
        QCOMPARE(linesOf(id), lines);
        // The voucher still belongs to the closed case; unchanged lines alone would not show a
        // changed case id on its row.
        QCOMPARE(column(id, QStringLiteral("CaseID")).toLongLong(), kCase);
        QVERIFY(IsCaseClosed(kCase));
    }

    // The figures the closing records are the books' at the save, whatever
    // the window showed at its lookup: a receipt saved meanwhile lowers the
    // case balance recorded.
    void closingRecordsTheFiguresOfTheBooksAtTheSave()
    {
        // Built before the receipt is added, so it stands for a window left open while another
        // receipt is saved.
        CloseCaseEntry e = entry();
        addReceipt(210, 5, QStringLiteral("2024-08-10"), 1234.10, {{1002, 1000}, {1003, 234.10}});
        const SavedClosing s = saveAccepting(e);
        // 8,900.00 less the 1,234.10 received meanwhile. The figure of the lookup would have been
        // recorded as 8,900.00.
        QCOMPARE(amounts::Paise(column(s.voucherId, QStringLiteral("TotalAmount")).toDouble()), amounts::Paise(7665.90));
        // ItemsAmount keeps the hire charges, BillSundryAmount the deposit and Qty the dues beyond
        // the case. The receipt was for installments, so these three do not change.
        QCOMPARE(amounts::Paise(column(s.voucherId, QStringLiteral("ItemsAmount")).toDouble()), amounts::Paise(2000));
        QCOMPARE(amounts::Paise(column(s.voucherId, QStringLiteral("BillSundryAmount")).toDouble()), amounts::Paise(1500));
        QCOMPARE(amounts::Paise(column(s.voucherId, QStringLiteral("Qty")).toDouble()), amounts::Paise(250));
        // Rewritten, it keeps the dues beyond the case as they were before
        // its own lines.
        std::optional<StoredCloseCase> stored = LoadCloseCase(s.voucherId);
        // Now the closing posts a credit of 309.12 to the hirer. The dues recorded must stay
        // 250.00 and not be lowered by the closing's own refund.
        tickRefund(*stored, QStringLiteral("309.12"));
        saveAccepting(*stored);
        QCOMPARE(amounts::Paise(column(s.voucherId, QStringLiteral("Qty")).toDouble()), amounts::Paise(250));
    }

    // The limits read the figures as the boxes show them, grouped: a refund
    // or rebate up to the figure passes, a paisa more does not.
    void limitsReadTheShownFigures_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("over");
        QTest::newRow("equal") << "3,579.30" << "3579.30" << false;
        // Adding two doubles and writing out 17 digits can bring up a remainder far below a paisa.
        // Compared in paise, the amount still equals 3,579.30 and is not over.
        QTest::newRow("sum of inexact parts") << "3,579.30" << QString::number(1234.10 + 2345.20, 'g', 17) << false;
        QTest::newRow("a paisa more") << "3,579.30" << "3579.31" << true;
        // Two grouping commas in the figure: reading it up to the first comma would give 1 and
        // refuse the amount.
        QTest::newRow("lakhs") << "1,234,567.80" << "1234567.79" << false;
    }
    void limitsReadTheShownFigures()
    {
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(bool, over);
        QCOMPARE(RefundOverDeposit(shown, typed), over);
        QCOMPARE(RebateOverHireCharges(shown, typed), over);
    }
};

// Makes the program's main function, which runs the private slots as tests. The moc file is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestCaseClosure)
#include "tst_caseclosure.moc"
