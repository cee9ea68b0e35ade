// Several clerks on one company. A key once given is never given again, so a
// key a window still holds never leads to another clerk's record; and every
// save and delete by key acts only on the record as its window loaded it: one
// another clerk has deleted or changed since is refused, nothing written, for
// every kind of voucher, bill, receipt and case, and for the masters. Clerk B
// and clerk C work on a connection of their own on the same file.

#include "cases/CaseFixtures.h"
#include "cases/ClosureFixtures.h"
#include "cases/OldCaseFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/OtherCopy.h"
#include "common/TestSupport.h"
#include "vouchers/PurchaseFixtures.h"
#include "vouchers/VoucherFixtures.h"

#include "cases/CaseClosure.h"
#include "cases/ReceiptEngine.h"
#include "cases/Refunds.h"
#include "data/Companies.h"
#include "data/CompanyDeletion.h"
#include "data/CompanyInfo.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "data/LoadedRecord.h"
#include "data/Sessions.h"
#include "data/Users.h"
#include "masters/AccountMaster.h"
#include "masters/AccountsGroupMaster.h"
#include "masters/MasterFrame.h"
#include "platform/Database.h"
#include "vouchers/ExpenseVouchers.h"
#include "vouchers/PurchaseBill.h"
#include "vouchers/SalesmanBill.h"
#include "vouchers/BillSundryMaster.h"
#include "vouchers/VatJournal.h"
#include "vouchers/VoucherPosting.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString kClerk = QStringLiteral("OtherClerk");
const QString kRefused = QStringLiteral("This %1 has been changed or deleted by another user");

// Another clerk: a connection of its own on the company's file, each write in
// a transaction of its own.
class OtherClerk {
public:
    OtherClerk() { db::open(kClerk, db::filePath(db::CompanyDatabase)); }
    ~OtherClerk() { db::close(kClerk); }
    // Returns the rows the statement changed.
    int run(const QString& sql, const QVariantList& values)
    {
        db::Transaction t(kClerk);
        const int rows = db::exec(kClerk, sql, values).numRowsAffected();
        t.commit();
        return rows;
    }
    // Clerk C's journal voucher (Salesman Commission to Cash), under the key
    // this connection is given.
    qint64 savesJournal()
    {
        db::Transaction t(kClerk);
        const qint64 id = db::nextKey(kClerk, QStringLiteral("Voucher"), QStringLiteral("VoucherID"));
        db::exec(kClerk,
            QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, LongNarration, SessionID, "
                           "SessionName) VALUES (?, 'Journal', 77, '2024-06-15', 'Clerk C', 1, '2024-2025')"),
            {id});
        for (const auto& [account, name, dc] : {std::tuple{14, "Salesman Commission", "D"}, std::tuple{1, "Cash", "C"}})
            db::exec(kClerk,
                QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount, "
                               "SessionID, SessionName) VALUES (?, '2024-06-15', 'Journal', ?, ?, ?, 5000, 1, "
                               "'2024-2025')"),
                {id, account, QString::fromLatin1(name), QString::fromLatin1(dc)});
        t.commit();
        return id;
    }
};

// What stands under a voucher key: its row's type, number and date, and its
// lines.
QStringList voucherState(qint64 id)
{
    QStringList out;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT TransactionType || '|' || IFNULL(VchNo, '') || '|' || IFNULL(Date, '') || '|' || "
                       "IFNULL(CaseNo, '') FROM Voucher WHERE VoucherID = ?"),
        {id});
    while (q.next())
        out << q.value(0).toString();
    out << vfix::tranRows(id);
    return out;
}

vouchers::PostingLine postingLine(qint64 account, const QString& name, const QString& dc, double amount)
{
    vouchers::PostingLine l;
    l.accountId = account;
    l.accountName = name;
    l.dc = dc;
    l.amount = amount;
    return l;
}

// A stored record of one kind as its window loads it, with that window's
// save of it (none where the kind is never saved again) and delete.
struct Stored {
    records::Loaded loaded;
    // Its window's load of it again.
    std::function<records::Loaded()> load;
    std::function<void(const records::Loaded&)> saveAgain;
    std::function<void(const records::Loaded&)> remove;
};

// Stores one record of the kind (through its own save), the company holding
// the case of closurefix, and loads it as its window does.
Stored storeKind(const QString& kind)
{
    using namespace vouchers;
    Stored s;
    if (kind == QLatin1String("payment") || kind == QLatin1String("combined receipt")) {
        VoucherHeader h;
        h.transactionType = kind == QLatin1String("payment") ? QStringLiteral("Payment") : QStringLiteral("Combined Receipt");
        h.vchNo = 5;
        h.date = QDate(2024, 5, 10);
        h.session = VoucherSession::current();
        const QList<PostingLine> lines = kind == QLatin1String("payment")
            ? QList<PostingLine>{postingLine(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 1234.10),
                  postingLine(1, QStringLiteral("Cash"), QStringLiteral("C"), 1234.10)}
            : QList<PostingLine>{postingLine(1, QStringLiteral("Cash"), QStringLiteral("D"), 3579.30),
                  postingLine(14, QStringLiteral("Salesman Commission"), QStringLiteral("C"), 1234.10),
                  postingLine(casefix::kSalesman, QStringLiteral("Suresh"), QStringLiteral("C"), 2345.20)};
        s.loaded = ReadVoucher(PostVoucher(h, lines))->loaded;
        s.load = [id = s.loaded.key] { return ReadVoucher(id)->loaded; };
        s.saveAgain = [h, lines](const records::Loaded& l) { RewriteVoucher(l, h, lines); };
        s.remove = [](const records::Loaded& l) { DeleteVoucher(l); };
    } else if (kind == QLatin1String("purchase bill")) {
        pfix::setUp();
        purchasebills::PurchaseBill b = pfix::bill();
        b.date = QDate(2024, 6, 1);
        b = purchasebills::LoadPurchaseBill(purchasebills::SavePurchaseBill(b).voucherId)->bill;
        s.loaded = b.loaded;
        s.load = [id = b.loaded.key] { return purchasebills::LoadPurchaseBill(id)->bill.loaded; };
        s.saveAgain = [b](const records::Loaded& l) {
            purchasebills::PurchaseBill again = b;
            again.loaded = l;
            purchasebills::SavePurchaseBill(again);
        };
        s.remove = [](const records::Loaded& l) { purchasebills::DeletePurchaseBill(l); };
    } else if (kind == QLatin1String("salesman bill")) {
        salesmanbills::SalesmanBill b;
        b.vchNo = 1;
        b.date = QDate(2024, 7, 1);
        b.from = QDate(2024, 6, 1);
        b.to = QDate(2024, 6, 30);
        b.salesmanId = casefix::kSalesman;
        b.salesmanName = QStringLiteral("Suresh");
        b = *salesmanbills::LoadSalesmanBill(salesmanbills::SaveSalesmanBill(b).voucherId);
        s.loaded = b.loaded;
        s.load = [id = b.loaded.key] { return salesmanbills::LoadSalesmanBill(id)->loaded; };
        s.saveAgain = [b](const records::Loaded& l) {
            salesmanbills::SalesmanBill again = b;
            again.loaded = l;
            salesmanbills::SaveSalesmanBill(again);
        };
        s.remove = [](const records::Loaded& l) { salesmanbills::DeleteSalesmanBill(l); };
    } else if (kind == QLatin1String("installment receipt")) {
        // Receipt 201 of the case (100 on installment 4); a receipt is never
        // saved again, only deleted.
        s.loaded = receipts::LoadReceipt(201)->loaded;
        s.load = [] { return receipts::LoadReceipt(201)->loaded; };
        s.remove = [](const records::Loaded& l) { receipts::DeleteReceipt(l, 0, closurefix::kCase); };
    } else if (kind == QLatin1String("new case")) {
        cases::CaseRecord r = *cases::LoadCase(cases::SaveNewCase(casefix::fullCase()).voucherId);
        s.loaded = r.loaded;
        s.load = [id = r.voucherId] { return cases::LoadCase(id)->loaded; };
        s.saveAgain = [r](const records::Loaded& l) {
            cases::CaseRecord again = r;
            again.loaded = l;
            cases::UpdateCase(again);
        };
        s.remove = [](const records::Loaded& l) { cases::DeleteCase(l); };
    } else if (kind == QLatin1String("old case")) {
        cases::OldCaseRecord r = *cases::LoadOldCase(cases::SaveOldCase(oldfix::record(), true).voucherId);
        s.loaded = r.c.loaded;
        s.load = [id = r.c.loaded.key] { return cases::LoadOldCase(id)->c.loaded; };
        s.saveAgain = [r](const records::Loaded& l) {
            cases::OldCaseRecord again = r;
            again.c.loaded = l;
            cases::SaveOldCase(again, true);
        };
        s.remove = [](const records::Loaded& l) { cases::DeleteOldCase(l); };
    } else if (kind == QLatin1String("refund") || kind == QLatin1String("rebate")) {
        const QString against = kind == QLatin1String("refund") ? refunds::kContingency : refunds::kRebate;
        const std::optional<refunds::RefundCase> c = refunds::LookUpRefundCase(closurefix::kCaseNo, against);
        refunds::RefundEntry e;
        e.caseId = c->caseId;
        e.caseNo = closurefix::kCaseNo;
        e.kind = against;
        e.vchNo = QStringLiteral("1");
        e.date = QDate(2024, 9, 1);
        e.accountId = c->accountId;
        e.accountName = c->accountName;
        e.refundAccountId = c->refundAccountId;
        e.refundAccountName = c->refundAccountName;
        e.amount = QStringLiteral("400");
        e = *refunds::LoadRefund(refunds::SaveRefund(e).voucherId);
        s.loaded = e.loaded;
        s.load = [id = e.voucherId] { return refunds::LoadRefund(id)->loaded; };
        s.saveAgain = [e](const records::Loaded& l) {
            refunds::RefundEntry again = e;
            again.loaded = l;
            refunds::SaveRefund(again);
        };
        s.remove = [](const records::Loaded& l) { refunds::DeleteRefund(l); };
    } else if (kind == QLatin1String("closing")) {
        const QDate on(2024, 12, 20);
        const closure::ClosingLookup found = closure::LookUpClosingCase(closurefix::kCaseNo, on);
        closure::CloseCaseEntry e;
        e.caseId = found.found.caseId;
        e.caseNo = closurefix::kCaseNo;
        e.vchNo = QStringLiteral("4");
        e.date = on;
        e.accountId = found.found.accountId;
        e.accountName = found.found.accountName;
        closure::SavedClosing saved;
        try {
            saved = closure::SaveCloseCase(e);
        } catch (const closure::BalanceRemains& b) {
            e.acceptedBalance = b.balance();
            saved = closure::SaveCloseCase(e);
        }
        const closure::StoredCloseCase stored = *closure::LoadCloseCase(saved.voucherId);
        closure::CloseCaseEntry again = stored;
        again.acceptedBalance = e.acceptedBalance;
        s.loaded = stored.loaded;
        s.load = [id = saved.voucherId] { return closure::LoadCloseCase(id)->loaded; };
        s.saveAgain = [again](const records::Loaded& l) {
            closure::CloseCaseEntry e = again;
            e.loaded = l;
            closure::SaveCloseCase(e);
        };
        s.remove = [](const records::Loaded& l) { closure::DeleteCloseCase(l); };
    } else if (kind == QLatin1String("expense voucher")) {
        expensevouchers::ExpenseEntry e;
        e.caseId = closurefix::kCase;
        e.caseNo = closurefix::kCaseNo;
        e.vchNo = QStringLiteral("3");
        e.date = QDate(2024, 9, 10);
        e.accountId = casefix::kParty;
        e.accountName = QStringLiteral("Ramesh Kumar");
        e.installmentId = 1003;
        e.installmentNo = QStringLiteral("3");
        e.penal = QStringLiteral("100");
        e = *expensevouchers::LoadExpenseVoucher(expensevouchers::SaveExpenseVoucher(e).voucherId);
        s.loaded = e.loaded;
        s.load = [id = e.voucherId] { return expensevouchers::LoadExpenseVoucher(id)->loaded; };
        s.saveAgain = [e](const records::Loaded& l) {
            expensevouchers::ExpenseEntry again = e;
            again.loaded = l;
            expensevouchers::SaveExpenseVoucher(again);
        };
        s.remove = [](const records::Loaded& l) { expensevouchers::DeleteExpenseVoucher(l); };
    }
    return s;
}

// The kinds, with the noun their refusal names them by.
const QList<std::pair<const char*, const char*>>& kinds()
{
    static const QList<std::pair<const char*, const char*>> k{{"payment", "voucher"},
        {"combined receipt", "voucher"}, {"purchase bill", "bill"}, {"salesman bill", "bill"},
        {"installment receipt", "voucher"}, {"new case", "case"}, {"old case", "case"}, {"refund", "voucher"},
        {"rebate", "voucher"}, {"closing", "voucher"}, {"expense voucher", "voucher"}};
    return k;
}

// Clerk B's change of a voucher: its number, or its date, with every copy of
// them its side rows keep; or the number of a case ("12A" to "12AX", its
// voucher number still 12), with every row of the case that carries it.
void changeVoucher(OtherClerk& b, qint64 id, const QString& change)
{
    // Only an amount: every line's and the total, number and date kept.
    if (change == QLatin1String("amount changed")) {
        b.run(QStringLiteral("UPDATE Tran SET Amount = Amount + 222 WHERE VoucherID = ?"), {id});
        b.run(QStringLiteral("UPDATE Voucher SET TotalAmount = IFNULL(TotalAmount, 0) + 222 WHERE VoucherID = ?"), {id});
        return;
    }
    // Only a line: the narration of its last posting, or (a voucher without
    // postings) the quantity of its last item line, the balance of its last
    // receipt row; and the date of its last installment.
    if (change == QLatin1String("line changed")) {
        int changed = b.run(QStringLiteral("UPDATE Tran SET ShortNarration = 'Corrected by clerk B' "
                                           "WHERE rowid = (SELECT MAX(rowid) FROM Tran WHERE VoucherID = ?)"),
            {id});
        if (!changed)
            changed = b.run(QStringLiteral("UPDATE [Transaction] SET Qty = IFNULL(Qty, 0) + 1 WHERE rowid = "
                                           "(SELECT MAX(rowid) FROM [Transaction] WHERE VoucherID = ?)"),
                {id});
        if (!changed)
            changed = b.run(QStringLiteral("UPDATE Receipt SET BalanceAmt = IFNULL(BalanceAmt, 0) + 1 WHERE rowid = "
                                           "(SELECT MAX(rowid) FROM Receipt WHERE VoucherID = ?)"),
                {id});
        changed += b.run(QStringLiteral("UPDATE Installments SET InstallmentDate = date(InstallmentDate, '+1 day') "
                                        "WHERE InstallmentID = (SELECT MAX(InstallmentID) FROM Installments "
                                        "WHERE VoucherID = ?)"),
            {id});
        QVERIFY2(changed > 0, "the record has no line to change");
        return;
    }
    // Only a column of its row that the identity does not hold.
    if (change == QLatin1String("narration changed")) {
        b.run(QStringLiteral("UPDATE Voucher SET LongNarration = 'Clerk B was here' WHERE VoucherID = ?"), {id});
        return;
    }
    if (change == QLatin1String("case renumbered")) {
        const QString set = QStringLiteral("CaseNo = CaseNo || 'X'");
        b.run(QStringLiteral("UPDATE Voucher SET %1 WHERE VoucherID = ? OR CaseID = ?").arg(set), {id, id});
        for (const char* side : {"Installments", "PDC", "PaperHirer", "PaperG1", "PaperG2", "Attachments"})
            b.run(QStringLiteral("UPDATE %1 SET %2 WHERE VoucherID = ?").arg(QString::fromLatin1(side), set), {id});
        b.run(QStringLiteral("UPDATE Receipt SET %1 WHERE CaseID = ?").arg(set), {id});
        return;
    }
    const bool date = change == QLatin1String("redated");
    const QString set = date ? QStringLiteral("Date = date(Date, '+1 day')") : QStringLiteral("VchNo = VchNo + 100");
    b.run(QStringLiteral("UPDATE Voucher SET %1 WHERE VoucherID = ?").arg(set), {id});
    for (const char* side : {"Receipt", "[Transaction]"})
        b.run(QStringLiteral("UPDATE %1 SET %2 WHERE VoucherID = ?").arg(QString::fromLatin1(side), set), {id});
    if (date)
        b.run(QStringLiteral("UPDATE Tran SET Date = date(Date, '+1 day') WHERE VoucherID = ?"), {id});
}

// Clerk A's window reads a record (load) while clerk B saves a change of it
// (bSaves): B's save lands once, after the statements the loader runs before
// the record's digest and before the digest itself; or, with whileLoading
// false, after the whole read. True when B's save landed.
bool landing(bool whileLoading, const std::function<void()>& load, const std::function<void()>& bSaves)
{
    if (!whileLoading) {
        load();
        bSaves();
        return true;
    }
    bool landed = false;
    records::setBeforeDigestHook([&](const records::Loaded&) {
        if (!landed) {
            landed = true;
            bSaves();
        }
    });
    const auto noHook = qScopeGuard([] { records::setBeforeDigestHook({}); });
    load();
    return landed;
}

} // namespace

class TestLoadedRecord : public QObject {
    Q_OBJECT
private slots:
    void keysAreNeverGivenTwice_data();
    void keysAreNeverGivenTwice();
    void staleWritesByKeyAreRefused_data();
    void staleWritesByKeyAreRefused();
    void staleMasterWritesAreRefused_data();
    void staleMasterWritesAreRefused();
    void otherRecordsChangedMeanwhileAreRefused_data();
    void otherRecordsChangedMeanwhileAreRefused();
    void anotherCopysSaveIsNeverUndone();
};

// Keys given on one connection are never given again on another, whichever
// row was deleted since: the newest, the only one, or one in the middle.
void TestLoadedRecord::keysAreNeverGivenTwice_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<int>("deleted"); // the how-manieth of the three keys given
    for (const auto& [table, key] : {std::pair{"Voucher", "VoucherID"}, std::pair{"Installments", "InstallmentID"},
             std::pair{"Account", "AccountID"}, std::pair{"AccountsGroup", "AccountsGroupID"}, std::pair{"Payee", "PayeeID"}})
        for (int deleted : {3, 2})
            QTest::addRow("%s, key %d of 3 deleted", table, deleted)
                << QString::fromLatin1(table) << QString::fromLatin1(key) << deleted;
}

void TestLoadedRecord::keysAreNeverGivenTwice()
{
    QFETCH(QString, table);
    QFETCH(QString, keyColumn);
    QFETCH(int, deleted);
    testing::TempCompany company;
    OtherClerk other;
    QList<qint64> given;
    for (int i = 0; i < 3; ++i) {
        const QString c = i % 2 ? kClerk : db::CompanyDatabase;
        db::Transaction t(c);
        given << db::nextKey(c, table, keyColumn);
        db::exec(c, QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, keyColumn), {given.last()});
        t.commit();
    }
    QCOMPARE(given.at(1), given.at(0) + 1);
    QCOMPARE(given.at(2), given.at(1) + 1);
    other.run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, keyColumn), {given.at(deleted - 1)});
    // What a window proposes gives nothing away; the save's key is the next.
    const qint64 proposed = db::proposedKey(db::CompanyDatabase, table, keyColumn);
    QCOMPARE(proposed, given.at(2) + 1);
    QCOMPARE(db::proposedKey(kClerk, table, keyColumn), proposed);
    QCOMPARE(db::nextKey(kClerk, table, keyColumn), proposed);
    QCOMPARE(db::nextKey(db::CompanyDatabase, table, keyColumn), proposed + 1);
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM %1 WHERE %2 IN (?, ?, ?)").arg(table, keyColumn),
        {given.at(0), given.at(1), given.at(2)});
}

// For every kind: clerk A's window holds a stored record; clerk B deletes it
// (and clerk C saves a voucher, which must take a key of its own), renumbers
// it or redates it. A's save and A's delete are refused, nothing written; with
// nothing done meanwhile both go through.
void TestLoadedRecord::staleWritesByKeyAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("noun");
    QTest::addColumn<QString>("meanwhile");
    for (const auto& [kind, noun] : kinds()) {
        QList<const char*> changes{"nothing", "deleted", "renumbered", "redated", "amount changed", "line changed",
            "narration changed", "amount changed while loaded"};
        // A case is known by its case number, whose leading number alone is
        // its voucher number.
        if (QByteArray(noun) == "case")
            changes << "case renumbered";
        for (const char* meanwhile : changes)
            QTest::addRow("%s, %s", kind, meanwhile)
                << QString::fromLatin1(kind) << QString::fromLatin1(noun) << QString::fromLatin1(meanwhile);
    }
}

void TestLoadedRecord::staleWritesByKeyAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, noun);
    QFETCH(QString, meanwhile);
    testing::TempCompany company;
    closurefix::addCase();
    Stored s = storeKind(kind);
    QVERIFY(!s.loaded.isEmpty());
    const qint64 id = s.loaded.key;
    if (meanwhile == QLatin1String("line changed")
        && db::scalar(db::CompanyDatabase,
               QStringLiteral("SELECT (SELECT COUNT(*) FROM Tran WHERE VoucherID = ?) + (SELECT COUNT(*) FROM "
                              "[Transaction] WHERE VoucherID = ?) + (SELECT COUNT(*) FROM Receipt WHERE VoucherID = ?) "
                              "+ (SELECT COUNT(*) FROM Installments WHERE VoucherID = ?)"),
               {id, id, id, id})
                   .toInt()
            == 0)
        QSKIP("this record has no lines (a bill or a closing of nothing)");
    if (meanwhile == QLatin1String("nothing")) {
        // The window takes the record as its save stored it.
        records::Loaded held = s.loaded;
        if (s.saveAgain) {
            s.saveAgain(held);
            held = records::Reread(held);
        }
        s.remove(held);
        QVERIFY(voucherState(id).isEmpty());
        return;
    }
    OtherClerk other;
    qint64 clerkC = 0;
    if (meanwhile == QLatin1String("deleted")) {
        // Clerk B deletes it from a window of its own (as loaded there),
        // then clerk C saves a voucher.
        s.remove(records::ReadVoucher(id));
        QVERIFY(voucherState(id).isEmpty());
        clerkC = other.savesJournal();
        QVERIFY(clerkC > id);
    } else if (meanwhile == QLatin1String("amount changed while loaded")) {
        // A's window reads the record again as B's save lands: what it keeps
        // as loaded is what it shows, and B's save is found.
        QVERIFY(landing(
            true, [&] { s.loaded = s.load(); }, [&] { changeVoucher(other, id, QStringLiteral("amount changed")); }));
    } else {
        changeVoucher(other, id, meanwhile);
    }
    const QStringList before = voucherState(id);
    const QStringList clerkCBefore = voucherState(clerkC);
    const qint64 vouchers = vfix::count(QStringLiteral("Voucher"));
    const qint64 lines = vfix::count(QStringLiteral("Tran"));
    if (s.saveAgain) {
        try {
            s.saveAgain(s.loaded);
            QFAIL("the save went through");
        } catch (const records::ChangedByAnotherUser& e) {
            QCOMPARE(e.description(), kRefused.arg(noun));
        }
    }
    try {
        s.remove(s.loaded);
        QFAIL("the delete went through");
    } catch (const records::ChangedByAnotherUser& e) {
        QCOMPARE(e.description(), kRefused.arg(noun));
    }
    QCOMPARE(voucherState(id), before);
    QCOMPARE(voucherState(clerkC), clerkCBefore);
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), vouchers);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), lines);
    // The window loads the record again (number and date as stored now): its
    // save and its delete go through.
    if (meanwhile != QLatin1String("deleted")) {
        records::Loaded again = records::Reread(s.loaded);
        QVERIFY(again.content != s.loaded.content);
        if (s.saveAgain) {
            s.saveAgain(again);
            again = records::Reread(again);
        }
        s.remove(again);
        QVERIFY(voucherState(id).isEmpty());
    }
}

// The masters the same way, through the frame their windows share: clerk A
// has a row open for editing; clerk B deletes it and clerk C adds one (5,000.00
// opening, for an account), or B renames it. A's Update and Delete are
// refused and change nothing.
void TestLoadedRecord::staleMasterWritesAreRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("meanwhile");
    for (const char* table : {"Account", "AccountsGroup", "Payee"}) {
        QTest::addRow("%s deleted, another added", table) << QString::fromLatin1(table) << QStringLiteral("deleted");
        QTest::addRow("%s renamed", table) << QString::fromLatin1(table) << QStringLiteral("renamed");
    }
    // A column beside the name: an account's opening balance, a group's side;
    // after the window read the row, or while it read it.
    QTest::addRow("Account opening changed") << QStringLiteral("Account") << QStringLiteral("changed");
    QTest::addRow("AccountsGroup side changed") << QStringLiteral("AccountsGroup") << QStringLiteral("changed");
    QTest::addRow("Account opening changed while loaded") << QStringLiteral("Account")
                                                          << QStringLiteral("changed while loaded");
    QTest::addRow("AccountsGroup side changed while loaded") << QStringLiteral("AccountsGroup")
                                                             << QStringLiteral("changed while loaded");
}

void TestLoadedRecord::staleMasterWritesAreRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, meanwhile);
    const bool deleted = meanwhile == QLatin1String("deleted");
    testing::TempCompany company;
    testing::MessageRecorder boxes;
    std::unique_ptr<masters::MasterFrame> frame;
    QString insert;
    if (table == QLatin1String("Account")) {
        frame = std::make_unique<masters::AccountMaster>();
        insert = QStringLiteral("INSERT INTO Account (AccountID, AccountName, PrintName, AccountsGroupID, "
                                "AccountsGroupName, OpBal, DC) VALUES (?, ?, ?, 16, 'Sundry Debtors', 5000, 'D')");
    } else if (table == QLatin1String("AccountsGroup")) {
        frame = std::make_unique<masters::AccountsGroupMaster>();
        insert = QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, "
                                "UnderGroupID, UnderGroup, DC) VALUES (?, ?, 'N', 16, 'Sundry Debtors', 'D')");
    } else {
        frame = std::make_unique<masters::SimpleMaster>(masters::payeeMaster());
        insert = QStringLiteral("INSERT INTO Payee (PayeeID, PayeeName) VALUES (?, ?)");
    }
    masters::MasterFrame& f = *frame;
    f.open();
    // Clerk A's own addition, then open for editing.
    f.addClicked();
    f.setBox(f.nameColumn(), QStringLiteral("Kamla Traders"));
    if (table == QLatin1String("Account")) {
        f.setBox(QStringLiteral("AccountsGroupID"), QStringLiteral("16"));
        f.setBox(QStringLiteral("AccountsGroupName"), QStringLiteral("Sundry Debtors"));
    } else if (table == QLatin1String("AccountsGroup")) {
        f.setBox(QStringLiteral("UnderGroupID"), QStringLiteral("16"));
        f.setBox(QStringLiteral("UnderGroup"), QStringLiteral("Sundry Debtors"));
    }
    f.addClicked();
    const qint64 key = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'Kamla Traders'").arg(f.keyColumn(), table, f.nameColumn()))
                           .toLongLong();
    QVERIFY2(key != 0, qPrintable(boxes.lastText()));
    const bool changed = meanwhile.startsWith(QLatin1String("changed"));
    OtherClerk other;
    const auto bChanges = [&] {
        if (table == QLatin1String("Account"))
            other.run(QStringLiteral("UPDATE Account SET OpBal = 5000, DC = 'D' WHERE AccountID = ?"), {key});
        else
            other.run(QStringLiteral("UPDATE AccountsGroup SET DC = CASE DC WHEN 'C' THEN 'D' ELSE 'C' END "
                                     "WHERE AccountsGroupID = ?"),
                {key});
    };
    if (meanwhile == QLatin1String("changed while loaded"))
        QVERIFY(landing(true, [&] { f.listActivated(QString::number(key)); }, bChanges));
    else
        f.listActivated(QString::number(key));
    QCOMPARE(f.state(), masters::FrameState::Editing);

    qint64 clerkC = 0;
    if (deleted) {
        other.run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, f.keyColumn()), {key});
        db::Transaction t(kClerk);
        clerkC = db::nextKey(kClerk, table, f.keyColumn());
        QVariantList values{clerkC, QStringLiteral("Clerk C")};
        if (table == QLatin1String("Account"))
            values << QStringLiteral("Clerk C");
        db::exec(kClerk, insert, values);
        t.commit();
        QVERIFY(clerkC > key);
    } else if (meanwhile == QLatin1String("renamed")) {
        other.run(QStringLiteral("UPDATE %1 SET %2 = 'Kamla & Sons' WHERE %3 = ?").arg(table, f.nameColumn(), f.keyColumn()),
            {key});
    } else if (meanwhile == QLatin1String("changed")) {
        bChanges();
    }
    const auto rows = [&] {
        QStringList out;
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT * FROM %1 WHERE %2 IN (?, ?) ORDER BY 1").arg(table, f.keyColumn()), {key, clerkC});
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    };
    const QStringList before = rows();
    f.setBox(f.nameColumn(), QStringLiteral("Kamla Traders (Ludhiana)"));
    boxes.clear();
    f.updateClicked();
    QCOMPARE(boxes.lastText(), kRefused.arg(QStringLiteral("master")));
    QCOMPARE(f.state(), masters::FrameState::Editing);
    boxes.clear();
    f.deleteClicked();
    QCOMPARE(boxes.lastText(), kRefused.arg(QStringLiteral("master")));
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(rows(), before);
    if (changed) {
        // Clerk A loads the row again and types his change once more: both
        // clerks' changes stand.
        const QString changedColumn = table == QLatin1String("Account") ? QStringLiteral("OpBal") : QStringLiteral("DC");
        const QVariant bStored = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(changedColumn, table, f.keyColumn()), {key});
        f.listActivated(QString::number(key));
        QCOMPARE(f.state(), masters::FrameState::Editing);
        f.setBox(f.nameColumn(), QStringLiteral("Kamla Traders (Ludhiana)"));
        boxes.clear();
        f.updateClicked();
        QCOMPARE(f.state(), masters::FrameState::Idle);
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?").arg(f.nameColumn(), changedColumn, table, f.keyColumn()),
            {key});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Kamla Traders (Ludhiana)"));
        QCOMPARE(q.value(1), bStored);
    }
    if (deleted && table == QLatin1String("Account")) {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT AccountName, OpBal, DC FROM Account WHERE AccountID = ?"), {clerkC});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Clerk C"));
        QCOMPARE(q.value(1).toDouble(), 5000.0);
        QCOMPARE(q.value(2).toString(), QStringLiteral("D"));
    }
}

namespace {
// True when the write is refused with the text.
bool refusedWith(const std::function<void()>& write, const QString& text)
{
    try {
        write();
    } catch (const records::ChangedByAnotherUser& e) {
        if (e.description() == text)
            return true;
        qWarning() << "refused with" << e.description();
        return false;
    }
    qWarning() << "the write went through";
    return false;
}
} // namespace


// The other records a window holds: clerk A has one loaded; clerk B changes
// a column beside its name (a bill sundry's percentage, a session's end
// date, a user's position, the company's address, a line amount of a VAT
// journal entry, the year's end of a company of the company list), after
// A's window read it or while it read it. A's save, and A's delete where the
// kind has one, are refused and write nothing; A loads the record again,
// types his change once more and saves: both clerks' changes stand.
void TestLoadedRecord::otherRecordsChangedMeanwhileAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("whileLoading"); // B's save lands as A's window reads the record
    for (const char* kind : {"bill sundry", "session", "user", "company information", "vat journal"})
        for (const bool whileLoading : {false, true})
            QTest::addRow("%s, %s", kind, whileLoading ? "changed while loaded" : "changed after loaded")
                << QString::fromLatin1(kind) << whileLoading;
    QTest::newRow("company list, changed after loaded") << QStringLiteral("company list") << false;
}

void TestLoadedRecord::otherRecordsChangedMeanwhileAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(bool, whileLoading);
    testing::TempCompany company;
    testing::MessageRecorder boxes;
    OtherClerk b;
    const QString master = kRefused.arg(QStringLiteral("master"));
    if (kind == QLatin1String("bill sundry")) {
        using namespace billsundries;
        BillSundryRow r;
        r.name = QStringLiteral("Freight");
        r.percentage = 12.5;
        r.symbol = QStringLiteral("%");
        r.type = QStringLiteral("+");
        r.accountId = 14;
        r.accountName = QStringLiteral("Salesman Commission");
        r.applyOn = QStringLiteral("Net");
        r.ie = QStringLiteral("E");
        r.id = AddSundry(r);
        records::Loaded loaded;
        QVERIFY(landing(
            whileLoading, [&] { ReadSundryLoaded(r.id, &loaded); },
            [&] { b.run(QStringLiteral("UPDATE BillSundry SET Percentage = 18 WHERE BillSundryID = ?"), {r.id}); }));
        BillSundryRow typed = r;
        typed.name = QStringLiteral("Freight Inward");
        QVERIFY(refusedWith([&] { UpdateSundry(typed, loaded); }, master));
        QVERIFY(refusedWith([&] { DeleteSundry(loaded); }, master));
        QCOMPARE(ReadSundry(r.id)->name, QStringLiteral("Freight"));
        BillSundryRow again = *ReadSundry(r.id);
        again.name = QStringLiteral("Freight Inward");
        UpdateSundry(again, LoadedSundry(*ReadSundry(r.id)));
        QCOMPARE(ReadSundry(r.id)->name, QStringLiteral("Freight Inward"));
        QCOMPARE(ReadSundry(r.id)->percentage, 18.0);
    } else if (kind == QLatin1String("session")) {
        sessions::SessionRow s = sessions::list().first();
        const QDate bEnd = s.endDate.addDays(-1);
        records::Loaded loaded;
        QVERIFY(landing(
            whileLoading, [&] { s = *sessions::findLoaded(s.id, &loaded); },
            [&] {
                b.run(QStringLiteral("UPDATE Session SET EndDate = ? WHERE SessionID = ?"),
                    {companies::dateToStored(bEnd), s.id});
            }));
        sessions::SessionRow typed = s;
        typed.name = QStringLiteral("Year One");
        QVERIFY(refusedWith([&] { sessions::update(typed, loaded, false); }, master));
        QVERIFY(refusedWith([&] { sessions::remove(loaded); }, master));
        QCOMPARE(sessions::find(s.id)->name, s.name);
        sessions::SessionRow again = *sessions::find(s.id);
        again.name = QStringLiteral("Year One");
        QVERIFY(sessions::update(again, sessions::loadedOf(*sessions::find(s.id)), false));
        QCOMPARE(sessions::find(s.id)->name, QStringLiteral("Year One"));
        QCOMPARE(sessions::find(s.id)->endDate, bEnd);
    } else if (kind == QLatin1String("user")) {
        qint64 id = 0;
        QCOMPARE(users::addUser({QStringLiteral("clerk2"), QStringLiteral("Second Clerk"), QStringLiteral("Clerk"),
                                    QStringLiteral("pw"), QStringLiteral("pw")},
                     &id),
            users::Outcome::Done);
        users::UserRow found;
        QVERIFY(landing(
            whileLoading, [&] { found = *users::findUser(QStringLiteral("clerk2")); },
            [&] { b.run(QStringLiteral("UPDATE Users SET UserPosition = 'Manager' WHERE UserID = ?"), {id}); }));
        boxes.clear();
        QCOMPARE(users::updateUser(found.userId, found.userName,
                     {found.userName, QStringLiteral("Second Clerk Singh"), found.position, QString(), QString()},
                     found.loaded),
            users::Outcome::Failed);
        QCOMPARE(boxes.lastText(), master);
        QCOMPARE(users::findUser(QStringLiteral("clerk2"))->fullName, QStringLiteral("Second Clerk"));
        const users::UserRow again = *users::findUser(QStringLiteral("clerk2"));
        QCOMPARE(users::updateUser(again.userId, again.userName,
                     {again.userName, QStringLiteral("Second Clerk Singh"), again.position, QString(), QString()},
                     again.loaded),
            users::Outcome::Done);
        const users::UserRow now = *users::findUser(QStringLiteral("clerk2"));
        QCOMPARE(now.fullName, QStringLiteral("Second Clerk Singh"));
        QCOMPARE(now.position, QStringLiteral("Manager"));
    } else if (kind == QLatin1String("company information")) {
        if (db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Company")).toInt() == 0)
            db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Company (CompanyName) VALUES ('Test Finance')"));
        const qsizetype city = companyinfo::columns().indexOf(QStringLiteral("City"));
        QVERIFY(city > 0);
        records::Loaded loaded;
        QStringList values;
        QVERIFY(landing(
            whileLoading, [&] { values = companyinfo::load(&loaded); },
            [&] { b.run(QStringLiteral("UPDATE Company SET Address = 'Mall Road'"), {}); }));
        values[city] = QStringLiteral("Ludhiana");
        QVERIFY(refusedWith([&] { companyinfo::save(values, loaded); }, master));
        QVERIFY(companyinfo::load().at(city) != QLatin1String("Ludhiana"));
        QStringList again = companyinfo::load(&loaded);
        again[city] = QStringLiteral("Ludhiana");
        companyinfo::save(again, loaded);
        QCOMPARE(companyinfo::load().at(city), QStringLiteral("Ludhiana"));
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT Address FROM Company")).toString(),
            QStringLiteral("Mall Road"));
    } else if (kind == QLatin1String("company list")) {
        // The Map and Delete windows show the company's id, folder and name;
        // B changes a column beside them. Clerk B works on a connection of
        // his own on the list's file.
        QVERIFY(OpenCompaniesDatabase());
        const QString folder = company.path(QStringLiteral("Star"));
        db::exec(db::CompaniesDatabase,
            QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path, StartDate, EndDate) "
                           "VALUES (7, 'Star Finance', ?, '2024-04-01', '2025-03-31')"),
            {folder});
        const records::Loaded loaded = companies::loadedCompany(7, folder, QStringLiteral("Star Finance"));
        const QString listClerk = QStringLiteral("ListClerk");
        db::open(listClerk, companiesDatabasePath());
        db::exec(listClerk, QStringLiteral("UPDATE Company SET EndDate = '2025-06-30' WHERE CompanyID = 7"));
        db::close(listClerk);
        const QString refused = kRefused.arg(QStringLiteral("company"));
        const QString moved = company.path(QStringLiteral("Moved"));
        QVERIFY(refusedWith([&] { datafolder::mapCompanyPath(7, moved, loaded); }, refused));
        // Its folder holds no database: the Delete window's road for it.
        QVERIFY(refusedWith([&] { deletion::removeMissingCompany(7, loaded); }, refused));
        QCOMPARE(companies::find(7)->path, folder);
        datafolder::mapCompanyPath(7, moved, companies::loadedCompany(7, folder, QStringLiteral("Star Finance")));
        QCOMPARE(companies::find(7)->path, datafolder::canonicalFolder(moved));
        QCOMPARE(companies::find(7)->endDate, QDate(2025, 6, 30));
        db::close(db::CompaniesDatabase);
    } else {
        using namespace vatjournal;
        const QList<Line> lines{{kTaxIncreased, OnAccountOfTexts().at(0), QStringLiteral("100"), QStringLiteral("A")}};
        const qint64 id = SaveNewEntry(QDate(2024, 6, 1), lines);
        Entry entry;
        QVERIFY(landing(
            whileLoading, [&] { entry = *LoadEntry(id); },
            [&] { b.run(QStringLiteral("UPDATE VatJournal SET Amount = 250 WHERE VatID = ?"), {id}); }));
        QList<Line> typed = entry.lines;
        typed[0].description = QStringLiteral("Typed by A");
        const QString voucher = kRefused.arg(QStringLiteral("voucher"));
        QVERIFY(refusedWith([&] { RewriteEntry(entry.loaded, entry.date, typed); }, voucher));
        QVERIFY(refusedWith([&] { DeleteEntry(entry.loaded); }, voucher));
        QCOMPARE(LoadEntry(id)->lines.first().description, QStringLiteral("A"));
        Entry again = *LoadEntry(id);
        again.lines[0].description = QStringLiteral("Typed by A");
        RewriteEntry(again.loaded, again.date, again.lines);
        QCOMPARE(LoadEntry(id)->lines.first().description, QStringLiteral("Typed by A"));
        QCOMPARE(LoadEntry(id)->lines.first().amount, QStringLiteral("250"));
    }
}

// Two copies of the program: A's copy has Payment 1 loaded (777.00); B's
// copy, a process of its own, loads it, corrects the amount to 999.00 and
// saves. A changes the narration and saves: refused, the payment stays at
// 999.00; A loads it again and saves his narration: both changes stand.
void TestLoadedRecord::anotherCopysSaveIsNeverUndone()
{
    using namespace vouchers;
    testing::TempCompany company;
    VoucherHeader h;
    h.transactionType = QStringLiteral("Payment");
    h.vchNo = 1;
    h.date = QDate(2024, 6, 1);
    h.session = VoucherSession::current();
    const auto linesOf = [](double amount) {
        return QList<PostingLine>{postingLine(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), amount),
            postingLine(1, QStringLiteral("Cash"), QStringLiteral("C"), amount)};
    };
    const qint64 id = PostVoucher(h, linesOf(777));
    const StoredVoucher a = *ReadVoucher(id);

    QVERIFY(testing::runInOtherCopy([&] { RewriteVoucher(ReadVoucher(id)->loaded, h, linesOf(999)); }));
    const QStringList bSaved = voucherState(id);
    QVERIFY(bSaved.join(QLatin1Char(' ')).contains(QStringLiteral("999")));

    VoucherHeader typed = h;
    typed.longNarration = QStringLiteral("Paid in cash");
    QVERIFY(refusedWith([&] { RewriteVoucher(a.loaded, typed, a.lines); }, kRefused.arg(QStringLiteral("voucher"))));
    QCOMPARE(voucherState(id), bSaved);
    const StoredVoucher again = *ReadVoucher(id);
    RewriteVoucher(again.loaded, typed, again.lines);
    const StoredVoucher now = *ReadVoucher(id);
    QCOMPARE(now.longNarration, QStringLiteral("Paid in cash"));
    QCOMPARE(now.lines.first().amount, 999.0);
}

QTEST_MAIN(TestLoadedRecord)
#include "tst_loadedrecord.moc"
