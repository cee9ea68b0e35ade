// The account lookup: the restricted lists by voucher type and side, the
// accounts each list offers (its groups with every group below them, typed
// text bound as a pattern),
// and the balance texts.

#include "VoucherFixtures.h"
#include "common/TestSupport.h"
#include "vouchers/AccountLookup.h"

#include <QtTest>

using namespace vouchers;
// Makes AccountList a meta type, the form in which the QTest data columns below store and fetch a
// value. The macro has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(vouchers::AccountList)

namespace {

QStringList names(const QList<AccountRow>& rows)
{
    QStringList out;
    for (const AccountRow& r : rows)
        out << r.name;
    return out;
}

} // namespace

// QtTest runs init() and cleanup() around each data row as well as each plain test, so no test
// sees accounts or options another one left. The tests of the ListFor functions check which list
// is chosen; those of FindAccounts() check what a list then offers from the accounts init()
// writes.
class TestAccountLookup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void restrictedMatrix_data();
    void restrictedMatrix();
    void unrestrictedOffersEverything();
    void combinedLists();
    void optionIsRead();

    void listsOfferTheirGroups_data();
    void listsOfferTheirGroups();
    void typedTextIsAPattern_data();
    void typedTextIsAPattern();

    void balanceTexts_data();
    void balanceTexts();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void TestAccountLookup::init()
{
    m_company = std::make_unique<testing::TempCompany>();
    // The tests compare whole lists, so an account the new company starts with would break them,
    // and its key could clash with one of the keys 1 to 11 used below.
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Account"));
    // A group under the bank group and two levels under the debtors: their
    // accounts belong to the lists of the groups above them.
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, UnderGroupID) "
                       "VALUES (40, 'Branch Banks', 'N', 12), (41, 'Town Hirers', 'N', 16), (42, 'Ward One', 'N', 41)"));
    // The expected lists rest on these groups: 11, 12 and 28 count as cash and bank, 15 as stock,
    // 16 and 17 as debtors and creditors, and 18 as none of these.
    vfix::addAccount(1, QStringLiteral("Cash"), 11);
    vfix::addAccount(2, QStringLiteral("Stock"), 15);
    vfix::addAccount(3, QStringLiteral("State Bank"), 12);
    vfix::addAccount(4, QStringLiteral("Overdraft"), 28);
    vfix::addAccount(5, QStringLiteral("Hirer Ram"), 16);
    vfix::addAccount(6, QStringLiteral("Supplier"), 17);
    vfix::addAccount(7, QStringLiteral("Rent"), 18);
    vfix::addAccount(8, QStringLiteral("Branch Bank"), 40);
    vfix::addAccount(9, QStringLiteral("O'Brien"), 18);
    vfix::addAccount(10, QStringLiteral("50% Share"), 18);
    // Group 42 lies under 41 and that under 16, so a lookup that goes down one level only would
    // offer Branch Bank but miss this account.
    vfix::addAccount(11, QStringLiteral("Hirer Sita"), 42);
}

void TestAccountLookup::cleanup()
{
    m_company.reset();
}

void TestAccountLookup::restrictedMatrix_data()
{
    using L = AccountList;
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("side");
    QTest::addColumn<AccountList>("list");
    // The list expected for a debit line, a credit line and a line whose side is still empty.
    const struct {
        const char* header;
        L d, c, none;
    } rows[] = {
        {"PAYMENT", L::OutsideCashBankStock, L::CashBank, L::OutsideCashBankStock},
        {"RECEIPT", L::CashBank, L::OutsideCashBankStock, L::OutsideCashBankStock},
        {"JOURNAL", L::OutsideStock, L::OutsideStock, L::OutsideStock},
        {"CONTRA", L::CashBank, L::CashBank, L::CashBank},
        {"DEBIT NOTE", L::DebtorsCreditors, L::OutsideStock, L::OutsideStock},
        {"CREDIT NOTE", L::OutsideStock, L::DebtorsCreditors, L::OutsideStock},
    };
    for (const auto& r : rows) {
        // A voucher opened for change has the same lists as a new one: six headers, two forms and
        // three sides make 36 rows.
        for (const QString& suffix : {QString(), QStringLiteral(" MODIFY")}) {
            const QString h = QString::fromLatin1(r.header) + suffix;
            QTest::addRow("%s D", qPrintable(h)) << h << "D" << r.d;
            QTest::addRow("%s C", qPrintable(h)) << h << "C" << r.c;
            QTest::addRow("%s none", qPrintable(h)) << h << "" << r.none;
        }
    }
    // The header contains PAYMENT and still gets the full list, so headers must not be matched by
    // a part of their text. Combined vouchers have functions of their own, tested in
    // combinedLists().
    QTest::newRow("other header") << "COMBINED PAYMENT" << "D" << L::All;
}

void TestAccountLookup::restrictedMatrix()
{
    QFETCH(QString, header);
    QFETCH(QString, side);
    QFETCH(AccountList, list);
    QCOMPARE(ListForSide(header, side, true), list);
}

void TestAccountLookup::unrestrictedOffersEverything()
{
    for (const char* h : {"PAYMENT", "RECEIPT", "CONTRA", "DEBIT NOTE MODIFY"})
        for (const char* s : {"D", "C", ""})
            QCOMPARE(ListForSide(QString::fromLatin1(h), QString::fromLatin1(s), false), AccountList::All);
}

void TestAccountLookup::combinedLists()
{
    QCOMPARE(ListForCombinedLine(true), AccountList::OutsideCashBankStock);
    QCOMPARE(ListForPaymentMode(true), AccountList::CashBank);
    QCOMPARE(ListForCombinedLine(false), AccountList::All);
    QCOMPARE(ListForPaymentMode(false), AccountList::All);
}

void TestAccountLookup::optionIsRead()
{
    // A new company starts with the option off.
    QVERIFY(!RestrictedEntriesOn());
    vfix::setRestricted(true);
    QVERIFY(RestrictedEntriesOn());
    // Only a capital Y turns the option on; a small one reads as off.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET AllowRestrictedEntries = 'y'"));
    QVERIFY(!RestrictedEntriesOn());
}

void TestAccountLookup::listsOfferTheirGroups_data()
{
    QTest::addColumn<AccountList>("list");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("all") << AccountList::All
                         << QStringList{"50% Share", "Branch Bank", "Cash", "Hirer Ram", "Hirer Sita", "O'Brien",
                                "Overdraft", "Rent", "State Bank", "Stock", "Supplier"};
    QTest::newRow("cash and bank") << AccountList::CashBank
                                   << QStringList{"Branch Bank", "Cash", "Overdraft", "State Bank"};
    // The lists that leave groups out leave out the groups below them too: Branch Bank, in group
    // 40 under 12, is missing here.
    QTest::newRow("outside cash, bank and stock")
        << AccountList::OutsideCashBankStock
        << QStringList{"50% Share", "Hirer Ram", "Hirer Sita", "O'Brien", "Rent", "Supplier"};
    QTest::newRow("outside stock") << AccountList::OutsideStock
                                   << QStringList{"50% Share", "Branch Bank", "Cash", "Hirer Ram", "Hirer Sita",
                                          "O'Brien", "Overdraft", "Rent", "State Bank", "Supplier"};
    QTest::newRow("debtors and creditors")
        << AccountList::DebtorsCreditors << QStringList{"Hirer Ram", "Hirer Sita", "Supplier"};
}

void TestAccountLookup::listsOfferTheirGroups()
{
    QFETCH(AccountList, list);
    QFETCH(QStringList, offered);
    // Empty typed text narrows nothing, so the whole list comes back. The order is compared as
    // well: by name, with digits before letters.
    QCOMPARE(names(FindAccounts(list, QString())), offered);
}

void TestAccountLookup::typedTextIsAPattern_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("start, any case") << "st" << QStringList{"State Bank", "Stock"};
    // The pattern is held to the start of the name, so State Bank is not found by its second word;
    // the star two rows down lifts that.
    QTest::newRow("not inside") << "bank" << QStringList{};
    QTest::newRow("question mark") << "?ash" << QStringList{"Cash"};
    QTest::newRow("star") << "*bank" << QStringList{"Branch Bank", "State Bank"};
    QTest::newRow("quote") << "O'B" << QStringList{"O'Brien"};
    QTest::newRow("percent is literal") << "50%" << QStringList{"50% Share"};
    // As an SQL wildcard the underscore would stand for the 0 and find "50% Share".
    QTest::newRow("underscore is literal") << "5_" << QStringList{};
    // Folded as names are stored: blanks at the ends dropped, runs of blanks one.
    QTest::newRow("two blanks inside") << "Hirer  R" << QStringList{"Hirer Ram"};
    QTest::newRow("blanks at the ends") << "  hirer ram " << QStringList{"Hirer Ram"};
    QTest::newRow("a no-break space") << QStringLiteral("State\u00A0B") << QStringList{"State Bank"};
}

void TestAccountLookup::typedTextIsAPattern()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);
    QCOMPARE(names(FindAccounts(AccountList::All, typed)), offered);
}

void TestAccountLookup::balanceTexts_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("column");
    // A balance above zero is a debit and one below it a credit; the sign shows only as Dr. or
    // Cr., never as a minus.
    QTest::newRow("debit") << 1250.0 << "(Cur. Bal. = Rs. 1,250.00 Dr.)" << "1,250.00 Dr.";
    QTest::newRow("credit") << -80.0 << "(Cur. Bal. = Rs. 80.00 Cr.)" << "80.00 Cr.";
    QTest::newRow("zero") << 0.0 << "(Cur. Bal. = Rs. 0.00 Dr.)" << "0.00 Dr.";
    QTest::newRow("large") << -1234567.891 << "(Cur. Bal. = Rs. 1,234,567.89 Cr.)" << "1,234,567.89 Cr.";
    // The side follows the rounded amount: -0.001 rounds to 0.00, and zero shows as Dr.
    QTest::newRow("tiny credit is no side") << -0.001 << "(Cur. Bal. = Rs. 0.00 Dr.)" << "0.00 Dr.";
}

void TestAccountLookup::balanceTexts()
{
    QFETCH(double, balance);
    QFETCH(QString, text);
    QFETCH(QString, column);
    QCOMPARE(BalanceText(balance), text);
    QCOMPARE(BalanceColumnText(balance), column);
}

QTEST_MAIN(TestAccountLookup)
#include "tst_accountlookup.moc"
