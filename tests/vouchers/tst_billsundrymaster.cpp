// The bill sundry master: keys, the name check, the use check before a
// delete, the name search and the account list.

#include "VoucherFixtures.h"
#include "common/TestSupport.h"
#include "platform/Database.h"
#include "vouchers/BillSundryMaster.h"

#include <QtTest>

using namespace billsundries;
using namespace Qt::StringLiterals;

namespace {

// A complete row except for its id, which AddSundry() gives. Account 14 must exist in a new
// company under the name given here, because a save stores the account's own name and
// keysAndRoundTrip() compares the whole row read back.
BillSundryRow sundry(const QString& name)
{
    BillSundryRow r;
    r.name = name;
    r.percentage = 12.5;
    r.symbol = QStringLiteral("%");
    r.type = QStringLiteral("+");
    r.accountId = 14;
    r.accountName = QStringLiteral("Salesman Commission");
    r.applyOn = QStringLiteral("Net");
    r.ie = QStringLiteral("E");
    return r;
}

// The sundry as its window reads it, for its update or delete.
records::Loaded asRead(qint64 id)
{
    // The result of ReadSundry() is used without a check, so the sundry must exist at the time of
    // the call.
    return LoadedSundry(*ReadSundry(id));
}

QStringList names(const QList<BillSundryRow>& rows)
{
    QStringList out;
    for (const BillSundryRow& r : rows)
        out << r.name;
    return out;
}

} // namespace

// Every test, and every data row, starts with a company of its own and no sundries. Changes go the
// way the window makes them: asRead() takes the sundry's state, and UpdateSundry() or
// DeleteSundry() gets it back to tell whether the record changed in between.
class TestBillSundryMaster : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        // keysAndRoundTrip() expects the first key to be 1, and the list tests expect only their
        // own sundries.
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM BillSundry"));
    }
    void cleanup() { m_company.reset(); }

    void keysAndRoundTrip()
    {
        QCOMPARE(AddSundry(sundry(QStringLiteral("Freight"))), qint64(1));
        QCOMPARE(AddSundry(sundry(QStringLiteral("Discount"))), qint64(2));
        const qint64 third = AddSundry(sundry(QStringLiteral("Octroi")));
        // The middle key is freed, so the next sundry would get 2 if gaps were filled; it must get
        // the key after the third.
        QVERIFY(DeleteSundry(asRead(2)));
        // A freed id is never taken again.
        QCOMPARE(AddSundry(sundry(QStringLiteral("Cartage"))), third + 1);
        BillSundryRow changed = sundry(QStringLiteral("Freight Inward"));
        changed.id = 1;
        changed.symbol = QStringLiteral("0");
        changed.ie = QStringLiteral("I");
        UpdateSundry(changed, asRead(1));
        QCOMPARE(ReadSundry(1).value(), changed);
        // Cartage was added last but comes first, as AllByName() sorts by name.
        QCOMPARE(names(ReadSundries(AllByName())), (QStringList{"Cartage", "Freight Inward", "Octroi"}));
    }

    void nameCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exists");
        QTest::newRow("same") << "Freight" << true;
        QTest::newRow("other case") << "FREIGHT" << true;
        // SQLite's own lower() folds only ASCII letters by default, so a check resting on it alone
        // would take É and é for different names.
        QTest::newRow("other case, beyond ASCII") << "ÉCOTAXE" << true;
        QTest::newRow("blanks around") << " Freight\t" << true;
        QTest::newRow("no-break space inside") << u"Freight\u00a0Inward"_s << true;
        QTest::newRow("two blanks inside") << "freight  inward" << true;
        // The check compares whole names, unlike the search, where a beginning is enough.
        QTest::newRow("prefix only") << "Frei" << false;
    }
    void nameCheck()
    {
        QFETCH(QString, typed);
        QFETCH(bool, exists);
        AddSundry(sundry(QStringLiteral("Freight")));
        AddSundry(sundry(QStringLiteral("écotaxe")));
        AddSundry(sundry(QStringLiteral("Freight Inward")));
        QCOMPARE(NameExists(typed), exists);
    }

    // A name is stored trimmed with its inner blanks made one; control and
    // invisible characters are refused with nothing stored.
    void namesInOneForm()
    {
        const qint64 id = AddSundry(sundry(QStringLiteral("  Octroi \t Paid ")));
        QCOMPARE(ReadSundry(id)->name, QStringLiteral("Octroi Paid"));
        QVERIFY_THROWS_EXCEPTION(SundryNameTaken, AddSundry(sundry(QStringLiteral("octroi paid "))));
        // A zero-width space inside the name and a control character at its end. Both are tried on
        // an add and on an update, since each way of saving must refuse them.
        for (const QString& bad : {u"Oct\u200broi"_s, u"Octroi\u0007"_s}) {
            QVERIFY_THROWS_EXCEPTION(ProgramError, AddSundry(sundry(bad)));
            BillSundryRow r = sundry(bad);
            r.id = id;
            QVERIFY_THROWS_EXCEPTION(ProgramError, UpdateSundry(r, asRead(id)));
        }
        // One row under its old name shows that none of the four refused saves left anything
        // behind.
        QCOMPARE(names(ReadSundries(AllByName())), QStringList{QStringLiteral("Octroi Paid")});
    }

    void storedAccountNameAndTakenName()
    {
        // A name typed over the picked account's is not stored beside its id.
        BillSundryRow r = sundry(QStringLiteral("Freight"));
        // The account id decides: the save looks up the name stored for account 14 and drops this
        // text.
        r.accountName = QStringLiteral("Typed over");
        const qint64 id = AddSundry(r);
        QCOMPARE(ReadSundry(id)->accountName, QStringLiteral("Salesman Commission"));
        vfix::addAccount(900, QStringLiteral("Cartage Paid"), 18);
        r.id = id;
        r.accountId = 900;
        // The row still carries "Typed over", yet the name stored must follow the new account id.
        // Its unchanged sundry name must not count as taken by itself.
        UpdateSundry(r, asRead(r.id));
        QCOMPARE(ReadSundry(id)->accountName, QStringLiteral("Cartage Paid"));
        // A name taken meanwhile is refused inside the save, whatever its case.
        QVERIFY_THROWS_EXCEPTION(SundryNameTaken, AddSundry(sundry(QStringLiteral("FREIGHT"))));
        QCOMPARE(ReadSundries(AllByName()).size(), 1);
    }

    void updateRefusesAnotherSundrysName()
    {
        AddSundry(sundry(QStringLiteral("Freight")));
        const qint64 id = AddSundry(sundry(QStringLiteral("Discount")));
        BillSundryRow r = *ReadSundry(id);
        r.name = QStringLiteral("FREIGHT");
        QVERIFY_THROWS_EXCEPTION(SundryNameTaken, UpdateSundry(r, asRead(id)));
        QCOMPARE(ReadSundry(id)->name, QStringLiteral("Discount"));
        // Its own name in other letters is no clash.
        r.name = QStringLiteral("DISCOUNT");
        // The name check has to pass over the sundry's own row, or a change of case alone could
        // never be saved.
        UpdateSundry(r, asRead(r.id));
        QCOMPARE(ReadSundry(id)->name, QStringLiteral("DISCOUNT"));
    }

    // A renamed sundry shows by its new name on the stored bills and the
    // sale and purchase types; another sundry's rows keep theirs.
    void renameReachesTheRowsThatCarryTheName()
    {
        const qint64 id = AddSundry(sundry(QStringLiteral("Freight")));
        const qint64 other = AddSundry(sundry(QStringLiteral("Discount")));
        // Both sundries get one row in each of the three tables, so a rename that forgets to limit
        // itself to the sundry's id would show on the other's rows.
        for (qint64 s : {id, other}) {
            const QString name = s == id ? QStringLiteral("Freight") : QStringLiteral("Discount");
            db::exec(db::CompanyDatabase,
                QStringLiteral("INSERT INTO BillSundryTransaction (VoucherID, BillSundryID, BillSundryName) "
                               "VALUES (9, ?, ?)"),
                {s, name});
            db::exec(db::CompanyDatabase,
                QStringLiteral("INSERT INTO PurchaseType (PurchaseTypeID, PurchaseTypeName, BillSundryID, "
                               "BillSundryName) VALUES (?, ?, ?, ?)"),
                {900 + s, QStringLiteral("P%1").arg(s), s, name});
            db::exec(db::CompanyDatabase,
                QStringLiteral("INSERT INTO SaleType (SaleTypeID, SaleTypeName, BillSundryID, BillSundryName) "
                               "VALUES (?, ?, ?, ?)"),
                {900 + s, QStringLiteral("S%1").arg(s), s, name});
        }
        BillSundryRow r = *ReadSundry(id);
        r.name = QStringLiteral("Freight Inward");
        UpdateSundry(r, asRead(r.id));
        for (const char* table : {"BillSundryTransaction", "PurchaseType", "SaleType"}) {
            // A table name cannot be bound as a value, so it is put into the text; the id is
            // bound.
            const auto nameIn = [table](qint64 s) {
                return db::scalar(db::CompanyDatabase,
                    QStringLiteral("SELECT BillSundryName FROM %1 WHERE BillSundryID = ?").arg(QLatin1String(table)),
                    {s})
                    .toString();
            };
            QCOMPARE(nameIn(id), QStringLiteral("Freight Inward"));
            QCOMPARE(nameIn(other), QStringLiteral("Discount"));
        }
    }

    // Another user renamed or deleted the sundry after the window read it:
    // neither the update nor the delete writes over that.
    void changedSinceReadIsRefused_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("renamed") << "UPDATE BillSundry SET BillSundryName = 'Cartage' WHERE BillSundryID = ?";
        QTest::newRow("deleted") << "DELETE FROM BillSundry WHERE BillSundryID = ?";
    }
    void changedSinceReadIsRefused()
    {
        QFETCH(QString, meanwhile);
        const qint64 id = AddSundry(sundry(QStringLiteral("Freight")));
        // This must be read before the other user's change below, because it is the state the save
        // compares with the stored one.
        const records::Loaded loaded = asRead(id);
        BillSundryRow r = *ReadSundry(id);
        r.name = QStringLiteral("Freight Inward");
        db::exec(db::CompanyDatabase, meanwhile, {id});
        // Empty in the "deleted" row, so the last comparison also shows that the refused update
        // did not bring the sundry back.
        const std::optional<BillSundryRow> before = ReadSundry(id);
        QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser, UpdateSundry(r, loaded));
        QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser, DeleteSundry(loaded));
        QCOMPARE(ReadSundry(id), before);
    }

    void usedSundryIsKept()
    {
        const qint64 used = AddSundry(sundry(QStringLiteral("Freight")));
        const qint64 unused = AddSundry(sundry(QStringLiteral("Discount")));
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO BillSundryTransaction (VoucherID, BillSundryID) VALUES (9, ?)"), {used});
        QVERIFY(SundryUsed(used));
        // A sundry in use is refused by a false result, while a record changed by another user
        // raises an exception.
        QVERIFY(!DeleteSundry(asRead(used)));
        QVERIFY(ReadSundry(used));
        QVERIFY(DeleteSundry(asRead(unused)));
        QVERIFY(!ReadSundry(unused));
    }

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // Without typed text the order is that of entry, so Discount stays second; sorted by name
        // it would come first.
        QTest::newRow("empty: all, stored order") << "" << QStringList{"Freight", "Discount", "Fr%ee", "F_x"};
        QTest::newRow("prefix, any case") << "fr" << QStringList{"Freight", "Fr%ee"};
        // As a wildcard the percent sign would let Freight through as well.
        QTest::newRow("percent sign is literal") << "Fr%" << QStringList{"Fr%ee"};
        QTest::newRow("underscore is literal") << "F_" << QStringList{"F_x"};
        // The star covers the "r" of Freight and the end stays open, so "F*e" matches from "Fre"
        // on. F_x has no "e" and drops out.
        QTest::newRow("star keeps its meaning") << "F*e" << QStringList{"Freight", "Fr%ee"};
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        for (const char* n : {"Freight", "Discount", "Fr%ee", "F_x"})
            AddSundry(sundry(QString::fromUtf8(n)));
        QCOMPARE(names(ReadSundries(NamesFrom(typed))), found);
    }

    void accountList()
    {
        vfix::addAccount(900, QStringLiteral("Sales Tax Payable"), 6);
        vfix::addAccount(901, QStringLiteral("Salary"), 18);
        // The company has accounts of its own beginning with these letters, such as Salesman
        // Commission, so the test looks for its two accounts in the list and does not compare it
        // whole.
        const auto accounts = AccountsFrom(QStringLiteral("sal"));
        QStringList listed;
        for (const auto& [id, name] : accounts)
            listed << name;
        QVERIFY(listed.contains(QStringLiteral("Salary")));
        QVERIFY(listed.contains(QStringLiteral("Sales Tax Payable")));
        // Equal neighbours pass, since is_sorted() fails only where a later name sorts before an
        // earlier one.
        QVERIFY(std::is_sorted(listed.begin(), listed.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));
        for (const QString& n : listed)
            QVERIFY(n.startsWith(QStringLiteral("sal"), Qt::CaseInsensitive));
    }

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

QTEST_MAIN(TestBillSundryMaster)
#include "tst_billsundrymaster.moc"
