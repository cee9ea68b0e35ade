/*
 * Checks the text cells that the home screen's list functions produce for a temporary company with
 * known accounts, vouchers and cases. initTestCase() makes the company and then builds the fixture
 * data; the tests pass empty Rows to a home:: function and compare what comes back, so cell order,
 * number format and sort order are all pinned. Balances reach the lists through the balance()
 * callback. The expected values mirror the fixture, so a change to its data has to be matched
 * here.
 */
#include "HomeFixture.h"
#include "app/HomeScreen.h"
#include "common/TestSupport.h"
#include "data/Balances.h"
#include "platform/ProgramError.h"

#include <QtTest>

using home::Rows;

namespace {

// Handed to fillAccountBalances() and searchParties() as their source of figures, so the lists are
// tested with the balances GetAccountBalance() works out and not with made-up ones.
Figure balance(qint64 id)
{
    return GetAccountBalance(id);
}

// Uses value(), which gives an empty string for a row that is too short, so a missing cell shows
// up as a failed comparison and not as an assertion inside QList.
QStringList column(const Rows& rows, int n)
{
    QStringList c;
    for (const QStringList& r : rows)
        c << r.value(n);
    return c;
}

} // namespace

class tst_HomeScreen : public QObject {
    Q_OBJECT
private slots:
    // The lists only read: one company serves every test.
    void initTestCase()
    {
        m_company = std::make_unique<testing::TempCompany>();
        homefixture::build();
    }
    void cleanupTestCase() { m_company.reset(); }

    // Debit balances on one side, credit balances on the other, by name;
    // zero and Null balances in neither; accounts of groups below the named
    // ones at any depth (Deep, two groups down) as the figures count them.
    void nutshellSides()
    {
        testing::MessageRecorder boxes;
        Rows debit, credit;
        home::fillAccountBalances(debit, credit, balance);
        QCOMPARE(debit, (Rows{{"100", "Asha Motors", "1,234.50 Dr."}, {"102", "Chetan", "300.00 Dr."},
                            {"103", "Deep", "100.00 Dr."}, {"105", "Farid Bank", "2,000.00 Dr."}}));
        // Bina Traders (101) comes before Cash (1): the order is by name, and an order by id would
        // turn the two round.
        QCOMPARE(credit, (Rows{{"101", "Bina Traders", "1,234.50 Cr."}, {"1", "Cash", "300.00 Cr."}}));
        QVERIFY(boxes.shown().isEmpty());
    }

    // The party list shows each balance once: its amount and its side.
    void partyBalanceTexts()
    {
        Rows rows;
        home::searchParties(QStringLiteral("AccountName"), QString(), rows, balance);
        // An empty search text lists the parties alone: Cash and Farid Bank, which have balances
        // in nutshellSides(), are not among them.
        QCOMPARE(column(rows, 1), (QStringList{"Asha Motors", "Bina Traders", "Chetan", "Deep", "Esha", "Gita"}));
        // A zero balance reads "0.00 Dr." for Esha, while Gita's cell stays empty, so the list
        // keeps "nothing owed" apart from "no figure".
        QCOMPARE(column(rows, 7),
            (QStringList{"1,234.50 Dr.", "1,234.50 Cr.", "300.00 Dr.", "100.00 Dr.", "0.00 Dr.", ""}));
        QCOMPARE(rows.first(), (QStringList{"100", "Asha Motors", "Asha Motors Road", "Pune", "555-100", "TIN100",
                                   "Sundry Debtors", "1,234.50 Dr."}));
    }

    void partySearch_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("start of the name, any case") << "AccountName" << "b" << QStringList{"Bina Traders"};
        QTest::newRow("the middle is no start") << "AccountName" << "Motors" << QStringList{};
        // The typed star stands for a run of characters: "a*s" finds "Asha Motors" although the
        // name has no star in it.
        QTest::newRow("typed wildcard") << "AccountName" << "a*s" << QStringList{"Asha Motors"};
        // Were the percent sign passed on as an SQL wildcard, this row would find every party
        // instead of none.
        QTest::newRow("percent is literal") << "AccountName" << "%" << QStringList{};
        QTest::newRow("quote is plain text") << "AccountName" << "O'Neil" << QStringList{};
        QTest::newRow("city") << "City" << "pu" << QStringList{"Asha Motors", "Chetan", "Deep"};
        // Gita is the one left out: an empty text finds her by AccountName in partyBalanceTexts(),
        // but not by a City that is Null.
        QTest::newRow("a Null column is never found") << "City" << "" << QStringList{"Asha Motors", "Bina Traders",
                                                                         "Chetan", "Deep", "Esha"};
        QTest::newRow("group name of a group below") << "AccountsGroupName" << "Hirers"
                                                     << QStringList{"Chetan", "Deep"};
        QTest::newRow("group name two groups down") << "AccountsGroupName" << "hirers far"
                                                    << QStringList{"Deep"};
        // Chetan and Deep, found by "Hirers" above, are missing here, so the match is on the name
        // of the account's own group and not on that of a group above it.
        QTest::newRow("group name of the account") << "AccountsGroupName" << "Sundry D"
                                                   << QStringList{"Asha Motors", "Esha"};
        QTest::newRow("phone") << "Phone" << "555-10" << QStringList{"Asha Motors", "Bina Traders", "Chetan", "Deep",
                                                          "Esha", "Gita"};
    }
    void partySearch()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        Rows rows;
        home::searchParties(column, text, rows, balance);
        // The leading :: is needed because the fetched QString named column hides the helper
        // function of that name.
        QTEST(::column(rows, 1), "names");
    }

    // A column name from anywhere else never reaches the statement.
    void searchColumnFromTheList()
    {
        Rows rows;
        // Pasted into a statement, this text would make a condition that holds for each row. It
        // has to be turned down by an exception, with no row added before that.
        QVERIFY_THROWS_EXCEPTION(ProgramError,
            home::searchParties(QStringLiteral("AccountName = AccountName OR 1"), QString(), rows, balance));
        QVERIFY(rows.isEmpty());
        QCOMPARE(home::searchColumns().first(), QStringLiteral("AccountName"));
        QCOMPARE(home::searchColumns().size(), 7);
    }

    // The day book of a date in its order; a missing type row or missing lines
    // leave their cells empty and the list goes on.
    void dayBookOrder()
    {
        Rows rows;
        home::fillDayBook(QDate(2024, 4, 10), rows);
        // The order follows the type name, Contra to Sale; the ids (5, 2, 1, 3, 4) and the numbers
        // in the fourth cell (50, 20, 10, 30, 40) are out of sequence on purpose, so sorting by
        // either would fail.
        QCOMPARE(rows, (Rows{
                           {"5", "Contra", "", "50", "", ""},
                           {"2", "Journal", "", "20", "Cash", "300.00"},
                           {"1", "Payment", "", "10", "Asha Motors", "500.00"},
                           {"3", "Purchase", "Local", "30", "Stockist", "75.00"},
                           {"4", "Sale", "", "40", "Esha", ""},
                       }));
        Rows none;
        home::fillDayBook(QDate(2024, 4, 9), none);
        QVERIFY(none.isEmpty());
    }

    void partyVouchers()
    {
        Rows rows;
        home::fillPartyVouchers(100, rows);
        // Two runs, each from the highest id down: 8 to 1 first, then the cases 23 to 20.
        QCOMPARE(column(rows, 0), (QStringList{"8", "7", "6", "1", "23", "22", "21", "20"}));
        QCOMPARE(rows.at(0).at(3), QStringLiteral("Retail"));
        // The row holds two dates in different formats, dashes in the second cell and slashes in
        // the seventh; both are part of the expected text.
        QCOMPARE(rows.at(1), (QStringList{"7", "12-04-2024", "Receipt", "", "70", "PB-7", "12/04/2024", "1,000.00"}));
        // A case has no total: empty.
        QCOMPARE(rows.at(4).at(7), QString());
    }

    void alertRanges_data()
    {
        QTest::addColumn<int>("alert");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("cases");
        const QDate may1(2024, 5, 1), may10(2024, 5, 10);
        QTest::newRow("insurance, by date then case") << int(home::Alert::Insurance) << may1 << may10
                                                      << QStringList{"A-1", "A-2"};
        // From and to are the same day, which must still find that day's case: both ends of the
        // range count.
        QTest::newRow("one day") << int(home::Alert::Insurance) << QDate(2024, 4, 30) << QDate(2024, 4, 30)
                                 << QStringList{"A-4"};
        QTest::newRow("endorsement: last day counts, Null missing") << int(home::Alert::Endorsement) << may1 << may10
                                                                    << QStringList{"A-1"};
        QTest::newRow("permit") << int(home::Alert::Permit) << may1 << may10 << QStringList{"A-2"};
        QTest::newRow("road tax") << int(home::Alert::RoadTax) << may10 << may10 << QStringList{"A-2"};
        QTest::newRow("fitness outside") << int(home::Alert::Fitness) << may1 << may10 << QStringList{};
    }
    void alertRanges()
    {
        QFETCH(int, alert);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        Rows rows;
        home::fillAlerts(home::Alert(alert), from, to, rows);
        // The case number is the second cell of every alert list but the
        // permits'; there too it is the second.
        QTEST(column(rows, 1), "cases");
    }

    void insuranceCells()
    {
        Rows rows;
        home::fillAlerts(home::Alert::Insurance, QDate(2024, 5, 1), QDate(2024, 5, 1), rows);
        // Row 0 is A-1, due on the same day, so A-2 is the second row. The last two cells are
        // plain numbers, "1500" and "120.5", without the grouping and two decimals of the balance
        // lists.
        QCOMPARE(rows.at(1), (QStringList{"20", "A-2", "Asha Motors", "01-05-2024", "Safe Co", "", "", "MH12", "1500",
                                 "120.5"}));
        QCOMPARE(home::alertColumns(home::Alert::Insurance).size(), 10);
        QCOMPARE(QString::fromLatin1(home::alertColumns(home::Alert::Permit).at(2).caption),
            QStringLiteral("Permit Dt."));
    }

    // Page up runs 0, 1, 2 and back to 0; page down runs the same ring the other way, 0, 2, 1, 0.
    // Tab 3 is outside the ring and returns itself.
    void tabCycle_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("pageUp");
        QTest::addColumn<int>("to");
        QTest::newRow("up from Nutshell") << 0 << true << 1;
        QTest::newRow("up from Today's Transactions") << 1 << true << 2;
        QTest::newRow("up from Party Search") << 2 << true << 0;
        QTest::newRow("down from Nutshell") << 0 << false << 2;
        QTest::newRow("down from Party Search") << 2 << false << 1;
        QTest::newRow("down from Today's Transactions") << 1 << false << 0;
        QTest::newRow("Alerts stays, up") << 3 << true << 3;
        QTest::newRow("Alerts stays, down") << 3 << false << 3;
    }
    void tabCycle()
    {
        QFETCH(int, from);
        QFETCH(bool, pageUp);
        QTEST(home::nextTab(from, pageUp), "to");
    }

private:
    // A pointer, so that the company is made in initTestCase() and released in cleanupTestCase(),
    // not with the test object.
    std::unique_ptr<testing::TempCompany> m_company;
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(tst_HomeScreen)
#include "tst_homescreen.moc"
