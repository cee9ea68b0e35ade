// Refunds against a case: the lookup's proposed account, the 'Refund' voucher
// saved, refused, loaded, rewritten and deleted, and the account lists of the
// refund window.

#include "cases/CaseClosure.h"
#include "cases/ClosureFixtures.h"
#include "cases/Refunds.h"
#include "data/CaseFigures.h"
#include "data/Lists.h"
#include "platform/Amounts.h"

#include <QSqlQuery>
#include <QtTest>

using namespace refunds;
using namespace closurefix;

namespace {

// Builds a refund as the window would after a lookup: the case, the party and the refund account
// come from LookUpRefundCase(), so each kind starts with its own proper account. The case must
// already be stored, since the lookup's result is read straight away. The amount of 400 lies below
// both the deposit and the hire charges, so an unchanged entry saves.
RefundEntry entry(const QString& kind = kContingency)
{
    const std::optional<RefundCase> c = LookUpRefundCase(kCaseNo, kind);
    RefundEntry e;
    e.caseId = c->caseId;
    e.caseNo = kCaseNo;
    e.kind = kind;
    e.vchNo = QStringLiteral("1");
    e.date = QDate(2024, 9, 1);
    e.longNarration = QStringLiteral("Deposit back");
    e.accountId = c->accountId;
    e.accountName = c->accountName;
    e.refundAccountId = c->refundAccountId;
    e.refundAccountName = c->refundAccountName;
    e.amount = QStringLiteral("400");
    return e;
}

// The column name is put into the SQL text because a name cannot be bound as a value, so callers
// pass fixed names. When the voucher does not exist the result is an invalid QVariant, which the
// round trip uses to see that a row is gone.
QVariant column(qint64 voucherId, const QString& name)
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT %1 FROM Voucher WHERE VoucherID = ?").arg(name),
        {voucherId});
}

// Keeps the order in which FindAccounts() returns the rows, so comparing with a list checks the
// sorting as well.
QStringList names(casevouchers::AccountList list, const QString& typed = {})
{
    QStringList out;
    for (const casevouchers::AccountRow& r : casevouchers::FindAccounts(list, typed))
        out << r.name;
    return out;
}

} // namespace

// Most tests here follow one pattern: build an entry, change one thing, save it, and then check
// either the stored voucher or the refusal. A refusal is an EntryRefused whose text and box are
// compared, and the number of vouchers is taken before and after to show that nothing was written.
// Each data row runs in a fresh company holding one case, so fixed voucher ids such as 900 can be
// inserted freely.
class TestRefunds : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TempCompany> company;

private slots:
    // addCase() writes into the company just created and provides kCase, which entry() looks up by
    // its number.
    void init()
    {
        company = std::make_unique<testing::TempCompany>();
        addCase();
    }
    void cleanup() { company.reset(); }

    void lookupProposesTheAccountOfTheKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("account");
        QTest::addColumn<QString>("name");
        // The account follows the kind alone: 62 for the deposit and 42 for a rebate. The party
        // and the case balance have to be the same for both.
        QTest::newRow("contingency") << kContingency << qint64(62) << "Contingency Deposit";
        QTest::newRow("rebate") << kRebate << qint64(42) << "Rebate";
    }
    void lookupProposesTheAccountOfTheKind()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, account);
        QFETCH(QString, name);
        const std::optional<RefundCase> c = LookUpRefundCase(kCaseNo, kind);
        QVERIFY(c);
        QCOMPARE(c->caseId, kCase);
        QCOMPARE(c->accountId, casefix::kParty);
        QCOMPARE(c->refundAccountId, account);
        QCOMPARE(c->refundAccountName, name);
        QCOMPARE(c->caseBalance.value(), 8900.0);
        // An unknown case number gives an empty result and not an exception.
        QVERIFY(!LookUpRefundCase(QStringLiteral("HP-9"), kind));
    }

    void roundTripThroughSaveLoadRewriteAndDelete()
    {
        // linesOf() writes a line as account:side:amount. The hirer's account 5000 is credited and
        // the deposit account 62 debited with the same 400.
        const SavedRefund s = SaveRefund(entry());
        QCOMPARE(linesOf(s.voucherId), (QStringList{"5000:C:400", "62:D:400"}));
        QCOMPARE(column(s.voucherId, QStringLiteral("ProcessName")).toString(), kContingency);
        QCOMPARE(column(s.voucherId, QStringLiteral("TotalAmount")).toDouble(), 400.0);
        QCOMPARE(column(s.voucherId, QStringLiteral("CaseID")).toLongLong(), kCase);
        // The deposit of 1,500 less this refund of 400 leaves 1,100.
        QCOMPARE(GetContingencyBalanceAsOn(kCase, QDate(2024, 9, 1)).value(), 1100.0);

        // Loading has to give back what was entered, the amount as the plain text "400" included,
        // because the loaded entry is what gets changed and saved again below.
        std::optional<RefundEntry> loaded = LoadRefund(s.voucherId);
        QVERIFY(loaded);
        QCOMPARE(loaded->amount, QStringLiteral("400"));
        QCOMPARE(loaded->kind, kContingency);
        QCOMPARE(loaded->refundAccountId, qint64(62));
        QCOMPARE(loaded->caseNo, kCaseNo);
        QCOMPARE(loaded->date, QDate(2024, 9, 1));
        QCOMPARE(loaded->vchNo, QStringLiteral("1"));

        // The session is changed between the two saves, so the SessionID check below shows that a
        // rewrite stamps the voucher with the session current at that time.
        shared::CurrentSessionID = 2;
        loaded->kind = kRebate;
        loaded->refundAccountId = 42;
        loaded->amount = QStringLiteral("250.5");
        // The loaded entry carries its voucher id, so saving it rewrites the same voucher. Its old
        // lines are replaced, not added to: the list below has just the two new ones.
        QCOMPARE(SaveRefund(*loaded).voucherId, s.voucherId);
        QCOMPARE(linesOf(s.voucherId), (QStringList{"5000:C:250.5", "42:D:250.5"}));
        QCOMPARE(column(s.voucherId, QStringLiteral("ProcessName")).toString(), kRebate);
        QCOMPARE(column(s.voucherId, QStringLiteral("AccountName1")).toString(), QStringLiteral("Rebate"));
        QCOMPARE(column(s.voucherId, QStringLiteral("SessionID")).toInt(), 2);
        // As a rebate the voucher now counts for 250.50 here and no longer against the deposit,
        // which is back at its full 1,500.
        QCOMPARE(GetFormReceivable(kCase).value(), 250.5);
        QCOMPARE(GetContingencyBalanceAsOn(kCase, QDate(2024, 9, 1)).value(), 1500.0);

        // Read after the rewrite, so that it matches the stored row. The first delete goes
        // through; the second, with the same copy, throws ChangedByAnotherUser because the voucher
        // is no longer there.
        const records::Loaded asRead = records::ReadVoucher(s.voucherId);
        QVERIFY(DeleteRefund(asRead));
        QVERIFY(linesOf(s.voucherId).isEmpty());
        QVERIFY(!column(s.voucherId, QStringLiteral("VoucherID")).isValid());
        QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser, DeleteRefund(asRead));
    }

    void refusals_data()
    {
        // The first column is a keyword that refusals() turns into one change of an otherwise
        // valid entry, so each refusal has a single cause.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        QTest::newRow("amount 0") << "amount 0" << casevouchers::kEnterReceiptAmount << int(Amount);
        QTest::newRow("amount empty") << "amount empty" << casevouchers::kEnterReceiptAmount << int(Amount);
        // Amounts are read whole, as every amount box reads them.
        for (const char* typed : {"1,000", "12A", "1e20", "12345678901234567890", "-100"})
            QTest::newRow(typed) << QStringLiteral("typed:") + QLatin1String(typed) << casevouchers::kEnterReceiptAmount
                                 << int(Amount);
        QTest::newRow("no case looked up") << "no case" << kEnterValidCaseNo << int(CaseNo);
        // A party that is no account is not the case's hirer.
        QTest::newRow("party not an account") << "no party" << casevouchers::kPartyNotHirer << int(PartyAccount);
        QTest::newRow("refund account emptied") << "no refund account" << kChooseRefundAccount << int(RefundAccount);
    }
    void refusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(int, field);
        RefundEntry e = entry();
        // Each keyword matches one of these tests at most, and the rest of the entry stays as
        // entry() made it.
        if (change == QLatin1String("amount 0"))
            e.amount = QStringLiteral("0.00");
        if (change == QLatin1String("amount empty"))
            e.amount.clear();
        // The prefix "typed:" is six characters long, so mid(6) leaves the text as typed. "1,000"
        // must not be read as 1 nor "12A" as 12.
        if (change.startsWith(QLatin1String("typed:")))
            e.amount = change.mid(6);
        if (change == QLatin1String("no case"))
            e.caseId = 0;
        // The name stays that of the hirer and only the id changes, so the check has to go by the
        // account id.
        if (change == QLatin1String("no party"))
            e.accountId = 9999;
        // The comma joins both assignments into one statement, so the id and the name are emptied
        // together under the one condition.
        if (change == QLatin1String("no refund account"))
            e.refundAccountId = 0, e.refundAccountName.clear();
        const int before = voucherRows();
        try {
            SaveRefund(e);
            // Reached only when the save went through. QFAIL leaves the test function at once, and
            // an exception of another type than EntryRefused is not caught here and fails the test
            // as well.
            QFAIL("saved");
        } catch (const casevouchers::EntryRefused& r) {
            QCOMPARE(r.text(), message);
            QCOMPARE(r.field(), field);
        }
        QCOMPARE(voucherRows(), before);
    }

    // A refund against the deposit takes at most the case's deposit (1,500)
    // less what its other refunds and a closure gave back; a rebate is not
    // bound by it, and a refund rewritten does not count against itself.
    // A refund gives back no more of the deposit than the books hold for
    // the case: a case entered booking at receipt posted none of its deposit
    // (30.00), so none of it goes back, by the Refund window or a closing,
    // and the lookups of both windows show nothing left of it. A rebate is no
    // part of that bound.
    void refundsKeepWithinTheDepositTheBooksHold_data()
    {
        QTest::addColumn<QString>("receiptBased");
        QTest::addColumn<qint64>("held"); // paise
        // The held amount is in paise, so 3000 stands for the deposit of 30.00.
        QTest::newRow("posted at entry") << "N" << qint64(3000);
        QTest::newRow("entered booking at receipt") << "Y" << qint64(0);
    }
    void refundsKeepWithinTheDepositTheBooksHold()
    {
        QFETCH(QString, receiptBased);
        QFETCH(qint64, held);
        // The option has to be set before the case is added, because it is the entering of the
        // case that posts the deposit or leaves it out.
        casefix::setReceiptBased(receiptBased);
        const qint64 id = casefix::addOtherHirerCase();
        const DepositLeft left = ReadDepositLeft(id, 0);
        QCOMPARE(left.depositPaise, held);
        QCOMPARE(left.refundedPaise, qint64(0));
        const std::optional<RefundCase> found = LookUpRefundCase(QStringLiteral("13B"), kContingency);
        QVERIFY(found);
        // The same figure is asked for in three ways: the deposit reading above, the refund lookup
        // here and the closing lookup below. All must agree, or one window would offer what the
        // other refuses.
        QCOMPARE(amounts::Paise(found->depositLeft), held);
        QCOMPARE(DepositLeftText(found->depositLeft), held ? QStringLiteral("Contingency Bal.: 30.00")
                                                           : QStringLiteral("Contingency Bal.: 0.00"));
        const closure::ClosingLookup l = closure::LookUpClosingCase(QStringLiteral("13B"), QDate(2024, 9, 1));
        QCOMPARE(l.found.contingencyBalance, held ? QStringLiteral("30.00") : QStringLiteral("0.00"));

        // A closing refunding the whole deposit: refused where none is held.
        closure::CloseCaseEntry c;
        c.caseId = id;
        c.caseNo = QStringLiteral("13B");
        c.vchNo = QStringLiteral("1");
        c.date = QDate(2024, 9, 1);
        c.accountId = casefix::kOtherParty;
        c.accountName = QStringLiteral("Gita Devi");
        c.refund = true;
        c.contingencyAccountId = closure::kContingencyAccount;
        c.contingencyAccountName = QStringLiteral("Contingency Deposit");
        c.refundAmount = QStringLiteral("30");
        // Worked out last, when the other fields are filled, as the balance is computed from the
        // entry itself.
        c.acceptedBalance = closure::BalanceAfterClosing(c);

        RefundEntry e;
        e.caseId = id;
        e.caseNo = QStringLiteral("13B");
        e.kind = kContingency;
        e.vchNo = QStringLiteral("1");
        e.date = QDate(2024, 9, 1);
        e.accountId = casefix::kOtherParty;
        e.accountName = QStringLiteral("Gita Devi");
        e.refundAccountId = found->refundAccountId;
        e.refundAccountName = found->refundAccountName;
        e.amount = QStringLiteral("30");
        const int before = voucherRows();
        // The closing comes first and the refund second. With 30.00 held both must save; with
        // nothing held both must be refused with the same text, and the loop carries on after the
        // refusal.
        for (const bool closing : {true, false}) {
            try {
                if (closing)
                    closure::SaveCloseCase(c);
                else
                    SaveRefund(e);
                // Reached only when the save did not throw, so nothing may have been held back as
                // zero at this point.
                QVERIFY2(held != 0, closing ? "a closing refunded a deposit never posted" : "a deposit never posted was refunded");
                // The closing took the deposit: the refund after it is
                // refused as on a closed case; deleted, the refund saves.
                if (closing)
                    QVERIFY(closure::DeleteCloseCase(records::ReadVoucher(
                        db::scalar(db::CompanyDatabase, QStringLiteral("SELECT VoucherID FROM Voucher WHERE "
                                                                       "TransactionType = 'Close Case'")).toLongLong())));
            } catch (const casevouchers::EntryRefused& r) {
                // The other way round: a refusal is right only when the books hold nothing, and
                // its text then names a deposit of 0 with 0 given back.
                QCOMPARE(held, qint64(0));
                QCOMPARE(r.text(), RefundOverDepositText(0, 0));
                QCOMPARE(voucherRows(), before);
            }
        }
        // Holds in both data rows. With 3000 held the closing was deleted again and the refund of
        // 30 stands, so 3000 is refunded; with nothing held both were refused and the figure is 0.
        QCOMPARE(ReadDepositLeft(id, 0).refundedPaise, held);
        // A rebate is bounded by the hire charges alone.
        e.kind = kRebate;
        // A second number, since the deposit refund above may have been saved under 1.
        e.vchNo = QStringLiteral("2");
        e.refundAccountId = ProposedAccount(kRebate);
        e.refundAccountName = GetAccountNameField(e.refundAccountId);
        e.amount = QStringLiteral("10");
        SaveRefund(e);
        // 10 rupees are 1000 paise. The rebate saves in both data rows, also where none of the
        // deposit is held.
        QCOMPARE(ReadRebateLeft(id, 0).rebatedPaise, qint64(1000));
    }

    void contingencyRefundUpToWhatIsLeftOfTheDeposit_data()
    {
        QTest::addColumn<QString>("earlier");  // an earlier refund against the deposit, or empty
        QTest::addColumn<double>("closed");    // a closure's refund of the deposit
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("rewrite");     // the earlier refund rewritten with the amount
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");  // empty: saved
        // Both texts name the deposit of 1,500 and what others have given back of it: nothing in
        // the first, the earlier 1,234.10 in the second.
        const QString over0 = RefundOverDepositText(1500, 0);
        const QString over1 = RefundOverDepositText(1500, 1234.10);
        // The limit itself is allowed; one paisa more, 1500.01, is refused.
        QTest::newRow("the whole deposit") << "" << 0.0 << kContingency << false << "1500" << "";
        QTest::newRow("a paisa above the deposit") << "" << 0.0 << kContingency << false << "1500.01" << over0;
        QTest::newRow("20,000 on a deposit of 1,500") << "" << 0.0 << kContingency << false << "20000" << over0;
        // 1,500 less the earlier 1,234.10 leaves 265.90, which saves. 265.91 in the next row is
        // refused. Two decimals that float arithmetic may not hold exactly are used to show that
        // the limit is compared to the paisa.
        QTest::newRow("what the earlier refund left") << "1234.10" << 0.0 << kContingency << false << "265.90" << "";
        QTest::newRow("above what the earlier refund left")
            << "1234.10" << 0.0 << kContingency << false << "265.91" << over1;
        // A closed case takes no refund, whatever is left of its deposit.
        QTest::newRow("on a closed case") << "" << 1000.0 << kContingency << false << "500"
                                          << casevouchers::AlreadyClosedText(QDate(2024, 8, 1));
        // The rewritten refund's own 1,234.10 is left out of the count, so it can go up to the
        // full 1,500. The refusal in the next row therefore states that 0 was given back by
        // others.
        QTest::newRow("rewritten up to the deposit") << "1234.10" << 0.0 << kContingency << true << "1500" << "";
        QTest::newRow("rewritten above the deposit")
            << "1234.10" << 0.0 << kContingency << true << "1500.01" << over0;
        // 2,000 is more than the whole deposit and yet saves, because a rebate is measured against
        // the hire charges.
        QTest::newRow("a rebate is not bound by the deposit") << "1234.10" << 0.0 << kRebate << false << "2000" << "";
    }
    void contingencyRefundUpToWhatIsLeftOfTheDeposit()
    {
        QFETCH(QString, earlier);
        QFETCH(double, closed);
        QFETCH(QString, kind);
        QFETCH(bool, rewrite);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        qint64 earlierId = 0;
        // The earlier refund goes through SaveRefund() like any other, so it is counted from
        // properly stored rows.
        if (!earlier.isEmpty()) {
            RefundEntry first = entry();
            first.amount = earlier;
            earlierId = SaveRefund(first).voucherId;
        }
        // The closing is written straight into the tables: a voucher refunding 1,000, its two
        // balancing lines, its closing balance and the closed mark on the case. It leaves 500 of
        // the deposit, just what the data row then asks for, so a refusal can come only from the
        // case being closed.
        if (closed != 0) {
            exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, AccountID, "
                                "AccountName, ItemName, FormIssuableAmount) VALUES (900, 'Close Case', 1, '2024-08-01', ?, "
                                "?, 'Ramesh Kumar', 'Y', ?)"),
                {kCase, casefix::kParty, closed});
            tranLine(900, QStringLiteral("2024-08-01"), casefix::kParty, QStringLiteral("C"), closed);
            tranLine(900, QStringLiteral("2024-08-01"), closure::kContingencyAccount, QStringLiteral("D"), closed);
            testing::recordClosingBalance(900);
            exec(QStringLiteral("UPDATE Voucher SET Closed = 'Y', ClosedOn = '2024-08-01' WHERE VoucherID = ?"), {kCase});
        }
        RefundEntry e = entry(kind);
        // A number of its own, so that a clash with the earlier refund's number 1 cannot be the
        // reason for a refusal.
        e.vchNo = QStringLiteral("7");
        e.amount = amount;
        // A rewrite needs both the id of the stored voucher and a fresh copy of it as read, the
        // state the save is to replace.
        if (rewrite) {
            e.voucherId = earlierId;
            e.loaded = records::ReadVoucher(earlierId);
        }
        const int before = voucherRows();
        try {
            const SavedRefund s = SaveRefund(e);
            // A data row with an empty refusal expects the save to succeed; with a text in it,
            // arriving here is the failure.
            QVERIFY2(refusal.isEmpty(), "saved");
            QCOMPARE(column(s.voucherId, QStringLiteral("TotalAmount")).toDouble(), amount.toDouble());
        } catch (const casevouchers::EntryRefused& r) {
            QCOMPARE(r.text(), refusal);
            // On a closed case the fault lies with the case, so the cursor belongs in the case
            // number box. In the other rows it belongs in the amount box, and the title is that of
            // a refund over the deposit.
            QCOMPARE(r.field(), closed != 0 ? int(CaseNo) : int(Amount));
            if (closed == 0)
                QCOMPARE(r.title(), closure::kRefundOverDepositTitle);
            QCOMPARE(voucherRows(), before);
            // A refused rewrite must leave the stored refund with its earlier amount; counting
            // vouchers would not show such a change.
            if (rewrite)
                QCOMPARE(column(earlierId, QStringLiteral("TotalAmount")).toDouble(), earlier.toDouble());
        }
    }

    // Every refund credits the case's hirer: another hirer or the cash
    // account typed over the party is refused, new or rewritten, nothing is
    // written, and the refusal gives the hirer back to the party box.
    void partyIsTheCasesHirer_data()
    {
        QTest::addColumn<qint64>("party");
        QTest::addColumn<bool>("rewrite");
        QTest::addColumn<QString>("kind");
        // The party is wrong in a different way in each row: a real account that is not this
        // hirer, the cash account, and the same again for a rebate and for a rewrite.
        QTest::newRow("another hirer") << casefix::kOtherParty << false << kContingency;
        QTest::newRow("cash") << qint64(1) << false << kContingency;
        QTest::newRow("another hirer, a rebate") << casefix::kOtherParty << false << kRebate;
        QTest::newRow("another hirer, rewritten") << casefix::kOtherParty << true << kContingency;
    }
    void partyIsTheCasesHirer()
    {
        QFETCH(qint64, party);
        QFETCH(bool, rewrite);
        QFETCH(QString, kind);
        // The other hirer has to exist as an account. Otherwise the refusal would come from an
        // unknown account, and StoredAccountName() below would have no name to give.
        exec(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                            "VALUES (?, 'Gita Devi', 16, 0, 'D')"),
            {casefix::kOtherParty});
        RefundEntry e = entry(kind);
        // The refund is first saved with the right party, so that the wrong one arrives as a
        // change to a stored voucher.
        if (rewrite) {
            e.voucherId = SaveRefund(e).voucherId;
            e.loaded = records::ReadVoucher(e.voucherId);
        }
        // Tells something for the rewritten refund: its lines must still credit the hirer
        // afterwards. The count of vouchers alone would stay the same even if the lines had been
        // replaced.
        const QStringList linesBefore = linesOf(e.voucherId);
        e.accountId = party;
        // The id and the name are changed together, as they would be if the account were picked in
        // the box, so the two do not contradict each other.
        e.accountName = *casevouchers::StoredAccountName(party);
        const int before = voucherRows();
        try {
            SaveRefund(e);
            QFAIL("saved");
        } catch (const casevouchers::EntryRefused& r) {
            QCOMPARE(r.text(), casevouchers::kPartyNotHirer);
            QCOMPARE(r.field(), int(PartyAccount));
            // Checked before it is read, since not every refusal needs to carry a hirer. The pair
            // holds the account id and the name with which the party box can be filled again.
            QVERIFY(r.hirer());
            QCOMPARE(r.hirer()->first, casefix::kParty);
            QCOMPARE(r.hirer()->second, QStringLiteral("Ramesh Kumar"));
        }
        QCOMPARE(voucherRows(), before);
        QCOMPARE(linesOf(e.voucherId), linesBefore);
    }

    // A rebate takes at most the case's hire charges (2,000) less every
    // other rebate of them, in whole paise; a rebate rewritten does not count
    // against itself, and a refund of the deposit is not bound by them.
    void rebateUpToWhatIsLeftOfTheHireCharges_data()
    {
        QTest::addColumn<QString>("earlier"); // an earlier rebate, or empty
        QTest::addColumn<bool>("rewrite");    // the earlier rebate rewritten with the amount
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal"); // empty: saved
        // As with the deposit, the texts name the limit, here the hire charges of 2,000, and what
        // other rebates have already taken of it.
        const QString over0 = RebateOverHireChargesText(2000, 0);
        const QString over1 = RebateOverHireChargesText(2000, 1234.10);
        // The full 2,000 is allowed and 2000.01 is refused, so the limit counts to the paisa.
        QTest::newRow("the whole hire charges") << "" << false << kRebate << "2000" << "";
        QTest::newRow("a paisa above the hire charges") << "" << false << kRebate << "2000.01" << over0;
        QTest::newRow("1,000,000 on hire charges of 2,000") << "" << false << kRebate << "1000000" << over0;
        // 2,000 less the earlier 1,234.10 leaves 765.90; one paisa more is refused.
        QTest::newRow("what the earlier rebate left") << "1234.10" << false << kRebate << "765.90" << "";
        QTest::newRow("above what the earlier rebate left") << "1234.10" << false << kRebate << "765.91" << over1;
        // When the earlier rebate itself is rewritten its 1,234.10 does not count, so the whole
        // 2,000 is open to it and the refusal in the next row speaks of 0 taken by others.
        QTest::newRow("rewritten up to the hire charges") << "1234.10" << true << kRebate << "2000" << "";
        QTest::newRow("rewritten above the hire charges") << "1234.10" << true << kRebate << "2000.01" << over0;
        // The two limits are kept apart: after a rebate of 1,234.10 the full deposit of 1,500 can
        // still be refunded.
        QTest::newRow("a deposit refund is not bound by the rebates")
            << "1234.10" << false << kContingency << "1500" << "";
    }
    void rebateUpToWhatIsLeftOfTheHireCharges()
    {
        QFETCH(QString, earlier);
        QFETCH(bool, rewrite);
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        qint64 earlierId = 0;
        if (!earlier.isEmpty()) {
            // The earlier voucher is a rebate in every row, also where the second one is a deposit
            // refund.
            RefundEntry first = entry(kRebate);
            first.amount = earlier;
            earlierId = SaveRefund(first).voucherId;
        }
        RefundEntry e = entry(kind);
        // Kept apart from the number 1 of the earlier rebate.
        e.vchNo = QStringLiteral("7");
        e.amount = amount;
        if (rewrite) {
            e.voucherId = earlierId;
            e.loaded = records::ReadVoucher(earlierId);
        }
        const int before = voucherRows();
        try {
            const SavedRefund s = SaveRefund(e);
            QVERIFY2(refusal.isEmpty(), "saved");
            QCOMPARE(column(s.voucherId, QStringLiteral("TotalAmount")).toDouble(), amount.toDouble());
        } catch (const casevouchers::EntryRefused& r) {
            QCOMPARE(r.text(), refusal);
            QCOMPARE(r.field(), int(Amount));
            // The title is compared without a condition, because each refusal in this table is for
            // going over the hire charges.
            QCOMPARE(r.title(), closure::kRebateOverHireChargesTitle);
            QCOMPARE(voucherRows(), before);
            // The stored rebate must keep its earlier amount when its rewrite is refused.
            if (rewrite)
                QCOMPARE(column(earlierId, QStringLiteral("TotalAmount")).toDouble(), earlier.toDouble());
        }
    }

    // A refund is dated on or after its case (opened 01-05-2024), and none
    // is saved, new or rewritten, once the case is closed (20-08-2024),
    // whatever its date.
    void datedInsideTheCasesLife_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("rewrite");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addColumn<int>("field");
        // The texts name the day that sets the limit: the case's opening or its closing.
        const QString before = casevouchers::DatedBeforeCaseText(QDate(2024, 5, 1));
        const QString closedText = casevouchers::AlreadyClosedText(QDate(2024, 8, 20));
        QTest::newRow("a day before the case") << QDate(2024, 4, 30) << false << false << before << int(Date);
        // The opening day itself is allowed. The field of 0 is only a filler, since no refusal is
        // expected in this row.
        QTest::newRow("on the case's day") << QDate(2024, 5, 1) << false << false << "" << 0;
        QTest::newRow("rewritten to before the case") << QDate(2024, 4, 30) << false << true << before << int(Date);
        QTest::newRow("after the closing") << QDate(2024, 9, 1) << true << false << closedText << int(CaseNo);
        // 10-08-2024 lies before the closing of 20-08-2024 and is still refused: what counts is
        // that the case is closed when the refund is entered, not the refund's date.
        QTest::newRow("before the closing, entered after it")
            << QDate(2024, 8, 10) << true << false << closedText << int(CaseNo);
        QTest::newRow("rewritten after the closing") << QDate(2024, 8, 10) << true << true << closedText << int(CaseNo);
    }
    void datedInsideTheCasesLife()
    {
        QFETCH(QDate, date);
        QFETCH(bool, closed);
        QFETCH(bool, rewrite);
        QFETCH(QString, refusal);
        QFETCH(int, field);
        RefundEntry e = entry();
        // A date inside the life of the case, so that the first save of a rewrite row succeeds.
        // The date under test is set only after that.
        e.date = QDate(2024, 8, 10);
        // Has to happen before the closing is written below; afterwards this first save would
        // itself be refused.
        if (rewrite) {
            e.voucherId = SaveRefund(e).voucherId;
            e.loaded = records::ReadVoucher(e.voucherId);
        }
        // The closing is written straight into the tables and the case marked closed, without any
        // lines against the deposit. The refusal thus depends on the closed case and not on an
        // amount used up.
        if (closed) {
            exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, CaseNo, AccountID, "
                                "AccountName, ItemName, UnitName) VALUES (900, 'Close Case', 1, '2024-08-20', ?, ?, ?, "
                                "'Ramesh Kumar', 'N', 'N')"),
                {kCase, kCaseNo, casefix::kParty});
            exec(QStringLiteral("UPDATE Voucher SET Closed = 'Y', ClosedOn = '2024-08-20' WHERE VoucherID = ?"), {kCase});
            testing::recordClosingBalance(900);
        }
        e.date = date;
        const int before = voucherRows();
        try {
            const SavedRefund s = SaveRefund(e);
            QVERIFY2(refusal.isEmpty(), "saved");
            // Dates are stored as ISO text, so 01-05-2024 is compared as "2024-05-01".
            QCOMPARE(column(s.voucherId, QStringLiteral("Date")).toString(), date.toString(Qt::ISODate));
        } catch (const casevouchers::EntryRefused& r) {
            QCOMPARE(r.text(), refusal);
            QCOMPARE(r.field(), field);
            QCOMPARE(voucherRows(), before);
            // After a refused rewrite the voucher still has the date of its first save.
            if (rewrite)
                QCOMPARE(column(e.voucherId, QStringLiteral("Date")).toString(), QStringLiteral("2024-08-10"));
        }
    }

    // A new refund whose number box was left empty is numbered by the
    // scheme; "Not Required" keeps it without a number.
    void newRefundIsNumbered_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<double>("second");
        // The first refund takes 1, so the automatic scheme gives the next one 2. With "Not
        // Required" the number is stored as 0.
        QTest::newRow("Automatic") << "Automatic" << 2.0;
        QTest::newRow("Not Required") << "Not Required" << 0.0;
    }
    void newRefundIsNumbered()
    {
        QFETCH(QString, scheme);
        QFETCH(double, second);
        // Set before either refund is saved, because the number is settled at the save.
        setReceiptNumbering(scheme);
        RefundEntry e = entry();
        e.amount = QStringLiteral("100");
        SaveRefund(e); // numbered 1
        // The entry has no voucher id, as saving does not write one back into it. The second call
        // therefore makes a new refund and does not rewrite the first, and the emptied number
        // leaves the choice to the scheme.
        e.vchNo.clear();
        const SavedRefund s = SaveRefund(e);
        // The number returned and the number stored must be the same.
        QCOMPARE(s.vchNo, second);
        QCOMPARE(column(s.voucherId, QStringLiteral("VchNo")).toDouble(), second);
    }

    // A refund against the deposit gives it back from the account the
    // deposit was credited to, whatever account the box held: from cash,
    // the bank or the rebate account it is refused naming the account to
    // choose, nothing written, a stored refund left as it was; with that
    // account chosen it is saved. Close a Case's refund of the deposit holds
    // the same rule. A rebate keeps the account the clerk chose.
    void depositGoesBackFromItsOwnAccount_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::addColumn<qint64>("account");
        // Two ways times three accounts make six data rows. addRow() builds the names from its
        // format text, so a failure shows both the way and the account.
        for (const bool closing : {false, true}) {
            const char* road = closing ? "closing" : "refund";
            QTest::addRow("%s from cash", road) << closing << qint64(1);
            QTest::addRow("%s from the bank", road) << closing << casefix::kBank;
            QTest::addRow("%s from the rebate account", road) << closing << qint64(42);
        }
    }
    void depositGoesBackFromItsOwnAccount()
    {
        QFETCH(bool, closing);
        QFETCH(qint64, account);
        // The net credit of the deposit account over all its lines, in whole paise so that it can
        // be compared exactly. TOTAL gives 0.0 and not NULL when there are no lines.
        const auto depositAccount = [] {
            return amounts::Paise(db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT TOTAL(CASE DC WHEN 'C' THEN Amount ELSE -Amount END) FROM Tran "
                               "WHERE AccountID = 62")).toDouble());
        };
        const qint64 heldBefore = depositAccount();
        closure::CloseCaseEntry c;
        c.caseId = kCase;
        c.caseNo = kCaseNo;
        c.vchNo = QStringLiteral("1");
        c.date = QDate(2024, 9, 1);
        c.accountId = casefix::kParty;
        c.accountName = QStringLiteral("Ramesh Kumar");
        c.refund = true;
        c.contingencyAccountId = account;
        // The name belongs to the wrong account as well, so id and name agree and only the choice
        // of the account is at fault.
        c.contingencyAccountName = GetAccountNameField(account);
        c.refundAmount = QStringLiteral("400");
        RefundEntry e = entry();
        e.refundAccountId = account;
        e.refundAccountName = GetAccountNameField(account);
        const int before = voucherRows();
        try {
            if (closing) {
                // Worked out from the entry as it stands, so it has to come after the fields are
                // set, and again after the account is changed further down.
                c.acceptedBalance = closure::BalanceAfterClosing(c);
                closure::SaveCloseCase(c);
            } else {
                SaveRefund(e);
            }
            QFAIL("the deposit went back from another account");
        } catch (const casevouchers::EntryRefused& r) {
            // The closing window has a box of its own for this account, so its text names that
            // box; the refund window uses the default wording. Each refusal also points to its own
            // window's field.
            QCOMPARE(r.text(), closing ? DepositAccountOnlyText(QStringLiteral("Contingency Deposit"),
                                             closure::kContingencyAccountBox)
                                       : DepositAccountOnlyText(QStringLiteral("Contingency Deposit")));
            QCOMPARE(r.field(), closing ? int(closure::ContingencyAccount) : int(RefundAccount));
        }
        QCOMPARE(voucherRows(), before);
        // The deposit account must be untouched as well; the count of vouchers says nothing about
        // the lines.
        QCOMPARE(depositAccount(), heldBefore);

        // The step the refusal names: the deposit's account chosen.
        qint64 saved = 0;
        if (closing) {
            c.contingencyAccountId = kDepositAccount;
            c.contingencyAccountName = QStringLiteral("Contingency Deposit");
            c.acceptedBalance = closure::BalanceAfterClosing(c);
            saved = closure::SaveCloseCase(c).voucherId;
            // A closing may post other lines too, so the line is looked for among them, while a
            // refund has exactly the two lines compared below.
            QVERIFY(linesOf(saved).contains(QStringLiteral("62:D:400")));
        } else {
            e.refundAccountId = kDepositAccount;
            e.refundAccountName = QStringLiteral("Contingency Deposit");
            saved = SaveRefund(e).voucherId;
            QCOMPARE(linesOf(saved), (QStringList{"5000:C:400", "62:D:400"}));
        }
        // 400.00 has left the deposit account, which is 40000 paise, and 1,500 - 400 = 1,100
        // remains. Both hold for a closing and for a refund.
        QCOMPARE(depositAccount(), heldBefore - 40000);
        QCOMPARE(ReadDepositLeft(kCase, 0).remaining(), 1100.0);
        // The rest needs an open case: after a closing each further refund would be refused for
        // that reason and prove nothing about the account.
        if (closing)
            return;

        // The stored refund rewritten from another account: refused, and
        // the refund stays as stored.
        std::optional<RefundEntry> stored = LoadRefund(saved);
        QVERIFY(stored);
        stored->refundAccountId = account;
        stored->refundAccountName = GetAccountNameField(account);
        // A different amount from the stored 400, so a rewrite that slipped through would show in
        // the lines. At 300 it is also well within the deposit, which leaves the account as the
        // one cause of the refusal.
        stored->amount = QStringLiteral("300");
        QVERIFY_THROWS_EXCEPTION(casevouchers::EntryRefused, SaveRefund(*stored));
        QCOMPARE(linesOf(saved), (QStringList{"5000:C:400", "62:D:400"}));

        // Nor is a rebate given from that account: it is debited to the
        // rebate account alone.
        RefundEntry rebate = entry(kRebate);
        rebate.refundAccountId = account;
        rebate.refundAccountName = GetAccountNameField(account);
        rebate.vchNo = QStringLiteral("2");
        // The data row with account 42 is passed over, since that is the rebate account itself and
        // the right one for this entry.
        if (account != kRebateAccount)
            QVERIFY_THROWS_EXCEPTION(casevouchers::EntryRefused, SaveRefund(rebate));
    }

    // A rebate of hire charges is debited to the rebate account, whatever
    // account the box held: to cash, the bank or the Contingency Deposit
    // account it is refused naming the account to choose, nothing written, a
    // stored rebate left as it was; with the rebate account chosen it is
    // saved. Close a Case's rebate holds the same rule.
    void rebateIsDebitedToTheRebateAccount_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::addColumn<qint64>("account");
        for (const bool closing : {false, true}) {
            const char* road = closing ? "closing" : "refund";
            // The wrong accounts mirror those of the deposit test: here the deposit's account is
            // the wrong one, where there it was the rebate account.
            QTest::addRow("%s to cash", road) << closing << qint64(1);
            QTest::addRow("%s to the bank", road) << closing << casefix::kBank;
            QTest::addRow("%s to the deposit's account", road) << closing << kDepositAccount;
        }
    }
    void rebateIsDebitedToTheRebateAccount()
    {
        QFETCH(bool, closing);
        QFETCH(qint64, account);
        // Debits less credits, the opposite sign of the deposit test, because a rebate adds to the
        // debit side of its account. The result is in whole paise.
        const auto netOf = [](qint64 id) {
            return amounts::Paise(db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT TOTAL(CASE DC WHEN 'D' THEN Amount ELSE -Amount END) FROM Tran "
                               "WHERE AccountID = ?"), {id}).toDouble());
        };
        // Both accounts are noted: the wrong one must not move at all, the rebate account only by
        // the saved rebate.
        const qint64 otherBefore = netOf(account);
        const qint64 rebateBefore = netOf(kRebateAccount);
        closure::CloseCaseEntry c;
        c.caseId = kCase;
        c.caseNo = kCaseNo;
        c.vchNo = QStringLiteral("1");
        c.date = QDate(2024, 9, 1);
        c.accountId = casefix::kParty;
        c.accountName = QStringLiteral("Ramesh Kumar");
        c.rebate = true;
        c.rebateAccountId = account;
        c.rebateAccountName = GetAccountNameField(account);
        c.rebateAmount = QStringLiteral("1234.10");
        RefundEntry e = entry(kRebate);
        // The lookup had proposed the right account; the next lines put the wrong one over it, as
        // a clerk could in the box.
        QCOMPARE(e.refundAccountId, kRebateAccount);
        e.refundAccountId = account;
        e.refundAccountName = GetAccountNameField(account);
        e.amount = QStringLiteral("1234.10");
        const int before = voucherRows();
        try {
            if (closing) {
                // Taken while the wrong account is still in the entry, and worked out again once
                // the right one is chosen.
                c.acceptedBalance = closure::BalanceAfterClosing(c);
                closure::SaveCloseCase(c);
            } else {
                SaveRefund(e);
            }
            QFAIL("the rebate was debited to another account");
        } catch (const casevouchers::EntryRefused& r) {
            // The closing's text names the rebate box of its window, and the field points to that
            // box and not to the one for the deposit.
            QCOMPARE(r.text(), closing ? RebateAccountOnlyText(QStringLiteral("Rebate"), closure::kRebateAccountBox)
                                       : RebateAccountOnlyText(QStringLiteral("Rebate")));
            QCOMPARE(r.field(), closing ? int(closure::RebateAccount) : int(RefundAccount));
        }
        QCOMPARE(voucherRows(), before);
        QCOMPARE(netOf(account), otherBefore);

        // The step the refusal names: the rebate account chosen.
        qint64 saved = 0;
        if (closing) {
            c.rebateAccountId = kRebateAccount;
            c.rebateAccountName = QStringLiteral("Rebate");
            c.acceptedBalance = closure::BalanceAfterClosing(c);
            saved = closure::SaveCloseCase(c).voucherId;
            // Amounts are written without trailing zeros, so 1234.10 appears as 1234.1.
            QVERIFY(linesOf(saved).contains(QStringLiteral("42:D:1234.1")));
        } else {
            e.refundAccountId = kRebateAccount;
            e.refundAccountName = QStringLiteral("Rebate");
            saved = SaveRefund(e).voucherId;
            QCOMPARE(linesOf(saved), (QStringList{"5000:C:1234.1", "42:D:1234.1"}));
        }
        // 1,234.10 is 123410 paise. The refused attempt before it must not have added anything, or
        // the difference would be larger.
        QCOMPARE(netOf(kRebateAccount), rebateBefore + 123410);
        QCOMPARE(netOf(account), otherBefore);
        QCOMPARE(ReadRebateLeft(kCase, 0).rebatedPaise, qint64(123410));
        // Only for the refund window: once the closing is saved the case is closed, and a rewrite
        // would be refused for that and not for the account.
        if (!closing) {
            // The stored rebate rewritten to another account: refused, and
            // the rebate stays as stored.
            std::optional<RefundEntry> stored = LoadRefund(saved);
            QVERIFY(stored);
            stored->refundAccountId = account;
            stored->refundAccountName = GetAccountNameField(account);
            // 300 lies within the hire charges of 2,000 and differs from the stored amount, so the
            // refusal can come only from the account and a change would be seen in the lines.
            stored->amount = QStringLiteral("300");
            QVERIFY_THROWS_EXCEPTION(casevouchers::EntryRefused, SaveRefund(*stored));
            QCOMPARE(linesOf(saved), (QStringList{"5000:C:1234.1", "42:D:1234.1"}));
        }
    }

    // The refund account box offers against the deposit only the account it
    // was credited to, whatever is typed; for a rebate only the rebate
    // account.
    void depositRefundOffersOnlyItsAccount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("nothing typed") << QString();
        QTest::newRow("Cash typed") << QStringLiteral("Cash");
        QTest::newRow("the start of its name") << QStringLiteral("Conti");
    }
    void depositRefundOffersOnlyItsAccount()
    {
        QFETCH(QString, typed);
        Q_UNUSED(typed); // the box's rows do not follow the text
        // The rows are asked for by kind alone, without a text, so the result is the same in each
        // data row.
        const QList<vouchers::AccountRow> rows = RefundAccountRows(kContingency);
        // The size is checked first; first() on an empty list is not allowed.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().accountId, kDepositAccount);
        QCOMPARE(rows.first().name, QStringLiteral("Contingency Deposit"));
        const QList<vouchers::AccountRow> rebate = RefundAccountRows(kRebate);
        QCOMPARE(rebate.size(), 1);
        QCOMPARE(rebate.first().accountId, kRebateAccount);
        QCOMPARE(rebate.first().name, QStringLiteral("Rebate"));
    }

    void accountListsFollowTheGroupTrees()
    {
        // A bank account two levels below the bank group, and the party.
        exec(QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, UnderGroupID) "
                            "VALUES (300, 'Branch Banks', 12), (301, 'City Branches', 300)"));
        // The name begins with "Ra" like that of the hirer, so the typed text fits both accounts
        // and it is the list that has to tell them apart.
        exec(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                            "VALUES (6000, 'Ramgarh Branch', 301, 0, 'D')"));
        // Group 301 lies under 300 and that under 12, so the restricted refund list has to follow
        // the groups down more than one level to find this account.
        const QStringList bank = names(RefundAccountList(true), QStringLiteral("Ra"));
        QCOMPARE(bank, QStringList{QStringLiteral("Ramgarh Branch")});
        QCOMPARE(names(PartyList(true), QStringLiteral("Ra")), QStringList{QStringLiteral("Ramesh Kumar")});
        // Without the restriction the party list holds both accounts, in order of name, and the
        // lower-case "ra" finds them just as "Ra" does.
        QCOMPARE(names(PartyList(false), QStringLiteral("ra")),
            (QStringList{QStringLiteral("Ramesh Kumar"), QStringLiteral("Ramgarh Branch")}));
        // A quote is a plain character, a typed * a wildcard.
        QVERIFY(names(PartyList(false), QStringLiteral("Ram'")).isEmpty());
        // Text is matched from the start of the name, so "Branch" is found in the middle only
        // because of the leading *.
        QCOMPARE(names(PartyList(false), QStringLiteral("*Branch")), QStringList{QStringLiteral("Ramgarh Branch")});
        // The restricted list leaves out the deposit account even when nothing is typed.
        QVERIFY(!names(RefundAccountList(true)).contains(QStringLiteral("Contingency Deposit")));
    }
};

// The moc file included below is needed because a class with Q_OBJECT is defined in this source
// file.
QTEST_MAIN(TestRefunds)
#include "tst_refunds.moc"
