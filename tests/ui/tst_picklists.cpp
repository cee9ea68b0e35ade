// The pick lists' logic: what each search lists (from the start of the text,
// without regard to case, typed * and ? as wildcards, every other character
// literal), which narrations a caller code lists, the case figures and the
// hand-back into the asking window.

#include "PickListFixtures.h"
#include "cases/ClosureFixtures.h"
#include "data/FigureFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/PlanFixture.h"
#include "common/TestSupport.h"
#include "ui/PickLists.h"

#include <QtTest>

using namespace picklists;
using namespace fixtures;
using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the rows, so comparing the ids also checks how the search sorts.
QList<qint64> caseIds(const QList<CaseRow>& rows)
{
    QList<qint64> ids;
    for (const CaseRow& r : rows)
        ids.append(r.voucherId);
    return ids;
}

// Keeps the order of the rows, for the same reason as caseIds.
QStringList partyNames(const QList<PartyRow>& rows)
{
    QStringList names;
    for (const PartyRow& r : rows)
        names.append(r.name);
    return names;
}

// Parties and their cases, in the debtors' group.
void addCases()
{
    // Two names begin with "ram" in different case and a third has it only at the end, to tell a
    // prefix search without regard to case from a search anywhere in the name.
    addAccount(101, QStringLiteral("Ram Traders"), 16, QStringLiteral("Agra"), QStringLiteral("111"));
    addAccount(102, QStringLiteral("ram kumar"), 16, QStringLiteral("Aligarh"), QStringLiteral("222"));
    addAccount(103, QStringLiteral("Sri Ram"), 16, QStringLiteral("Agra"));
    addAccount(104, QStringLiteral("O'Brien Motors"), 16, QStringLiteral("Bhopal"));
    // One account has a Null city and the next an empty one. The case search treats the two
    // differently.
    addAccount(105, QStringLiteral("No City"), 16, QVariant());
    addAccount(106, QStringLiteral("Empty City"), 16, QString(""));
    // These two names differ right after "50", so a percent sign or an underscore taken as a
    // wildcard would list cases it should not.
    addAccount(107, QStringLiteral("50% Finance"), 16, QStringLiteral("Delhi"));
    addAccount(108, QStringLiteral("50 Motors"), 16, QStringLiteral("Delhi"));
    // Case number 1 is dated after number 10 of the same party, so sorting by date and sorting by
    // number give different orders.
    addCase(201, 101, QStringLiteral("Ram Traders"), QStringLiteral("1"), QStringLiteral("2024-04-10"));
    addCase(202, 101, QStringLiteral("Ram Traders"), QStringLiteral("10"), QStringLiteral("2024-04-05"));
    addCase(203, 102, QStringLiteral("ram kumar"), QStringLiteral("2"), QStringLiteral("2024-04-01"));
    addCase(204, 103, QStringLiteral("Sri Ram"), QStringLiteral("100"), QStringLiteral("2024-04-01"));
    addCase(205, 104, QStringLiteral("O'Brien Motors"), QStringLiteral("3"), QStringLiteral("2024-04-01"));
    addCase(206, 105, QStringLiteral("No City"), QStringLiteral("4"), QStringLiteral("2024-04-01"));
    addCase(207, 106, QStringLiteral("Empty City"), QStringLiteral("5"), QStringLiteral("2024-04-01"));
    // This case belongs to Ram Traders as well but is marked "Old Case". It is in none of the
    // expected lists, not even where its name, city or number would match.
    addCase(208, 101, QStringLiteral("Ram Traders"), QStringLiteral("11"), QStringLiteral("2024-04-01"), 0, 0, {},
        QStringLiteral("Old Case"));
    addCase(209, 107, QStringLiteral("50% Finance"), QStringLiteral("6"), QStringLiteral("2024-04-01"));
    // The name stored here differs from that of account 101, which shows whether a search reads
    // the case or the account.
    addCase(210, 101, QStringLiteral("Old Name Traders"), QStringLiteral("7"), QStringLiteral("2024-04-01"));
    addCase(211, 108, QStringLiteral("50 Motors"), QStringLiteral("8"), QStringLiteral("2024-04-01"));
}

// Case 210 keeps a name its account no longer has, for the search by the
// name stored on the case.
void staleCaseName(const testing::TempCompany& company)
{
    // Declares these rows to the company as deliberate breaches of the MasterNamed rule. A test
    // that calls addCases() for the case search calls this as well.
    testing::breaksOnPurpose(company, {testing::voucherRow(booksaudit::Rule::MasterNamed, 210),
        testing::voucherRow(booksaudit::Rule::MasterNamed, 201)},
        QStringLiteral("a case row that keeps its party's earlier name, which the case search still finds"));
}

// Adds one voucher for each row below. Payments hold a repeated narration, an empty one and a Null
// one, to show that a list is distinct and leaves the blanks out; the other types have one
// narration each, so a narration points to its type.
void addNarrations()
{
    const QList<std::pair<QString, QVariant>> rows{
        {QStringLiteral("Payment"), QStringLiteral("Rent paid")},
        {QStringLiteral("Payment"), QStringLiteral("Rent paid")},
        {QStringLiteral("Payment"), QString("")},
        {QStringLiteral("Payment"), QVariant()},
        {QStringLiteral("Payment"), QStringLiteral("Advance paid")},
        {QStringLiteral("Receipt"), QStringLiteral("Received cash")},
        {QStringLiteral("Journal"), QStringLiteral("Rent adjustment")},
        {QStringLiteral("Contra"), QStringLiteral("Cash deposited")},
        {QStringLiteral("Debit Note"), QStringLiteral("Debit for damage")},
        {QStringLiteral("Credit Note"), QStringLiteral("Credit for return")},
        {QStringLiteral("Purchase"), QStringLiteral("Purchase of parts")},
        {QStringLiteral("Purchase Return"), QStringLiteral("Returned parts")},
        {QStringLiteral("Sale"), QStringLiteral("Sold goods")},
        {QStringLiteral("Sale Return"), QStringLiteral("Goods back")},
        {QStringLiteral("New Case"), QStringLiteral("Rent case")},
        {QStringLiteral("Installment Receipt"), QStringLiteral("Received installment")},
    };
    // The ids only have to be unique; they follow the order of the rows.
    qint64 id = 1;
    for (const auto& [type, narration] : rows)
        addVoucher(id++, type, narration);
}

} // namespace

// Tests the searches, the figures of a chosen case and the hand-back of a choice. Each test starts
// with a new company and adds the accounts, cases or vouchers it needs, so the expected lists can
// be complete.
class TestPickLists : public QObject {
    Q_OBJECT
private slots:
    void init() { m_company = std::make_unique<testing::TempCompany>(); }
    void cleanup()
    {
        // The case figures are set through a free function and are not part of the company, so
        // they are reset apart from it.
        setCaseFigures({});
        m_company.reset();
    }

    void caseSearch_data();
    void caseSearch();
    void caseRowShowsTheAccountsCityAndPhone();

    void partySearch_data();
    void partySearch();
    void partyBoxesByCallerCode();

    void narrationsByCallerCode_data();
    void narrationsByCallerCode();
    void narrationSearchListsEveryType();

    void figureTexts_data();
    void figureTexts();
    void caseChoiceWritesTheCaseAndItsFigures();
    void caseChoiceFiguresFailedOrNull_data();
    void caseChoiceFiguresFailedOrNull();
    void caseChoiceOfADeletedCase();
    void caseChoiceShowsTheDuesTheReceiptWindowShows_data();
    void caseChoiceShowsTheDuesTheReceiptWindowShows();

    void writeBackByControlName();
    void writeBackToAPickTarget();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void TestPickLists::caseSearch_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("caseNo");
    QTest::addColumn<QList<qint64>>("ids");
    // Ordered by party name (without regard to case), then date, then case
    // number; a Null city is never listed, an empty one is; running cases never.
    QTest::newRow("all") << "" << "" << "" << QList<qint64>{211, 209, 207, 205, 210, 203, 202, 201, 204};
    // Sri Ram is left out because the text must stand at the start. Case 210 is too, since its
    // stored name begins with "Old" although its account is Ram Traders.
    QTest::newRow("prefix without case") << "ra" << "" << "" << QList<qint64>{203, 202, 201};
    QTest::newRow("prefix upper case") << "RAM T" << "" << "" << QList<qint64>{202, 201};
    // The star spans "am " in "ram kumar", and the text after the k is free. Ram Traders has no k.
    QTest::newRow("star wildcard") << "r*k" << "" << "" << QList<qint64>{203};
    // The question mark stands for exactly one character, so "ram" matches but "Sri Ram" does not.
    QTest::newRow("question wildcard") << "?am" << "" << "" << QList<qint64>{203, 202, 201};
    QTest::newRow("quote is a character") << "O'B" << "" << "" << QList<qint64>{205};
    // As a wildcard the percent sign would also bring in case 211, 50 Motors.
    QTest::newRow("percent is a character") << "50%" << "" << "" << QList<qint64>{209};
    // As a wildcard the underscore would match both the space in "50 Motors" and the percent sign
    // in "50% Finance".
    QTest::newRow("underscore is a character") << "50_" << "" << "" << QList<qint64>{};
    // The city comes from the account, so case 210 is found through account 101 in Agra. Aligarh
    // begins with "al" and is left out.
    QTest::newRow("city of the account") << "" << "ag" << "" << QList<qint64>{210, 202, 201, 204};
    // The numbers 10, 1 and 100 match as text. Number 11 would match too, but it belongs to case
    // 208.
    QTest::newRow("case number from its start") << "" << "" << "1" << QList<qint64>{202, 201, 204};
    QTest::newRow("the name stored on the case") << "old" << "" << "" << QList<qint64>{210};
    // A case has to satisfy all the boxes. Case 203 matches the name but fails on city and number;
    // 204 matches city and number but fails on the name.
    QTest::newRow("all three boxes") << "ram" << "agr" << "1" << QList<qint64>{202, 201};
}

void TestPickLists::caseSearch()
{
    QFETCH(QString, name);
    QFETCH(QString, city);
    QFETCH(QString, caseNo);
    QFETCH(QList<qint64>, ids);
    addCases();
    staleCaseName(*m_company);
    // Comparing whole lists checks both which cases are found and their order.
    QCOMPARE(caseIds(searchCases(name, city, caseNo)), ids);
}

void TestPickLists::caseRowShowsTheAccountsCityAndPhone()
{
    addCases();
    staleCaseName(*m_company);
    // Number "1" does not begin with "10", so of the two Ram Traders cases just 202 is left.
    const QList<CaseRow> rows = searchCases(QStringLiteral("Ram T"), {}, QStringLiteral("10"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].accountName, QStringLiteral("Ram Traders"));
    // City and phone are not given to addCase, so they can only come from the party's account.
    QCOMPARE(rows[0].city, QStringLiteral("Agra"));
    QCOMPARE(rows[0].caseNo, QStringLiteral("10"));
    // The date is stored as 2024-04-05 and listed with the day first.
    QCOMPARE(rows[0].date, QStringLiteral("05-04-2024"));
    QCOMPARE(rows[0].phone, QStringLiteral("111"));
}

void TestPickLists::partySearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    // Groups 11, 12, 16, 17, 28 and every group below them, at any depth; any
    // other group never.
    QTest::newRow("all") << "" << QStringList{"Cash", "Rahul Deep", "Raj Creditor", "Ram Traders", "Ranjit OD",
                                    "Rohan Hamlet", "Sri Ram", u"Śrī Ārya"_s, u"Иван Петров"_s};
    QTest::newRow("prefix") << "Ra" << QStringList{"Rahul Deep", "Raj Creditor", "Ram Traders", "Ranjit OD"};
    QTest::newRow("without case") << "rAM" << QStringList{"Ram Traders"};
    // The star spans "njit " in "Ranjit OD"; the other names in "Ra" have no "od" further on.
    QTest::newRow("star wildcard") << "ra*od" << QStringList{"Ranjit OD"};
    QTest::newRow("question wildcard") << "R?m" << QStringList{"Ram Traders"};
    QTest::newRow("two levels down") << "Rahul" << QStringList{"Rahul Deep"};
    QTest::newRow("three levels down") << "ro" << QStringList{"Rohan Hamlet"};
    // Case is ignored for accented letters too: the typed small letters find the capital ones.
    QTest::newRow("Unicode, lower case") << u"śrī ā"_s << QStringList{u"Śrī Ārya"_s};
    QTest::newRow("Cyrillic, upper case") << u"ИВАН"_s << QStringList{u"Иван Петров"_s};
    QTest::newRow("sales account") << "Ravi" << QStringList{};
    // The quote is searched for as a character, so it matches no name and does not upset the
    // query.
    QTest::newRow("quote") << "Sri'" << QStringList{};
}

void TestPickLists::partySearch()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    // The groups form a chain, 16 to 40 to 41 to 42, with 50 below 28. Accounts hang at different
    // depths, so a search that looks only at direct children of the listed groups would miss some.
    addGroup(40, QStringLiteral("Agra Debtors"), 16);
    addGroup(41, QStringLiteral("Agra Town"), 40);
    addGroup(50, QStringLiteral("OD Limits"), 28);
    addAccount(301, QStringLiteral("Ram Traders"), 16);
    addAccount(302, QStringLiteral("Sri Ram"), 40);
    addAccount(303, QStringLiteral("Raj Creditor"), 17);
    addAccount(304, QStringLiteral("Ranjit OD"), 50);
    addGroup(42, QStringLiteral("Agra Lanes"), 41);
    addAccount(305, QStringLiteral("Rahul Deep"), 41);
    // Group 23 is not one of the listed groups nor below one, so this account must stay out, also
    // when its name is typed.
    addAccount(306, QStringLiteral("Ravi Sales"), 23);
    addAccount(307, QStringLiteral("Rohan Hamlet"), 42);
    addAccount(308, u"Śrī Ārya"_s, 16);
    addAccount(309, u"Иван Петров"_s, 42);
    QCOMPARE(partyNames(searchParties(typed)), names);
}

void TestPickLists::partyBoxesByCallerCode()
{
    // The caller code decides which controls of the asking window receive the party: codes 1 and 7
    // fill one name box, code 11 another.
    QCOMPARE(partyBoxes(1)->name, QStringLiteral("txtAccountName"));
    QCOMPARE(partyBoxes(7)->name, QStringLiteral("txtAccountName"));
    QCOMPARE(partyBoxes(11)->name, QStringLiteral("txtParty"));
    QCOMPARE(partyBoxes(11)->id, QStringLiteral("txtAccountID"));
    // Codes without party boxes give an empty result, which a caller has to test before using it.
    QVERIFY(!partyBoxes(0));
    QVERIFY(!partyBoxes(17));
    addAccount(301, QStringLiteral("Ram Traders"), 16);
    // accountExists goes by the account id, so the id just added is found and the next one is not.
    QVERIFY(accountExists(301));
    QVERIFY(!accountExists(302));
}

void TestPickLists::narrationsByCallerCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("narrations");
    // Six voucher types but seven narrations, because the payments bring two different ones.
    const QStringList six{"Advance paid", "Cash deposited", "Credit for return", "Debit for damage", "Received cash",
        "Rent adjustment", "Rent paid"};
    // A purchase code covers purchases and purchase returns together; the sales codes do the same
    // for sales and sale returns.
    const QStringList purchases{"Purchase of parts", "Returned parts"};
    const QStringList sales{"Goods back", "Sold goods"};
    // Distinct, without empty ones, in order.
    QTest::newRow("1 payments") << 1 << QStringList{"Advance paid", "Rent paid"};
    QTest::newRow("2 receipts") << 2 << QStringList{"Received cash"};
    QTest::newRow("3 journals") << 3 << QStringList{"Rent adjustment"};
    QTest::newRow("4 contra") << 4 << QStringList{"Cash deposited"};
    QTest::newRow("5 debit notes") << 5 << QStringList{"Debit for damage"};
    QTest::newRow("6 credit notes") << 6 << QStringList{"Credit for return"};
    QTest::newRow("7 the six types") << 7 << six;
    for (int code : {11, 12, 15, 16})
        QTest::addRow("%d purchases", code) << code << purchases;
    for (int code : {17, 18, 19, 20})
        QTest::addRow("%d sales", code) << code << sales;
    // These codes have no voucher types, so the list stays empty although the company has
    // narrations.
    for (int code : {0, 8, 9, 10, 13, 14, 21, 101})
        QTest::addRow("%d none", code) << code << QStringList{};
}

void TestPickLists::narrationsByCallerCode()
{
    QFETCH(int, code);
    QFETCH(QStringList, narrations);
    addNarrations();
    // The empty second argument is the search text, which leaves the list of the code unfiltered.
    QCOMPARE(openingNarrations(code, {}), narrations);
    // A code has no voucher types exactly when its list is empty, so an empty list here comes from
    // the code and not from missing data.
    QCOMPARE(narrationTypes(code).isEmpty(), code != 7 && narrations.isEmpty());
}

void TestPickLists::narrationSearchListsEveryType()
{
    addNarrations();
    // Cases and installment receipts too, whatever opened the viewer.
    QCOMPARE(searchNarrations(QStringLiteral("re")), (QStringList{"Received cash", "Received installment",
                                                         "Rent adjustment", "Rent case", "Rent paid", "Returned parts"}));
    // The question mark takes the e, so "Rent" matches, while "Received" and "Returned" have
    // another third letter.
    QCOMPARE(searchNarrations(QStringLiteral("R?n")), (QStringList{"Rent adjustment", "Rent case", "Rent paid"}));
    QCOMPARE(searchNarrations(QStringLiteral("rent'")), QStringList{});
    // With a search text the opening list still keeps to the types of its code. Code 1 gives
    // payments, so the other narrations that begin with "re" are left out.
    QCOMPARE(openingNarrations(1, QStringLiteral("re")), QStringList{"Rent paid"});
    // The whole narration has to match; the beginning of one does not count as existing.
    QVERIFY(narrationExists(QStringLiteral("Rent paid")));
    QVERIFY(!narrationExists(QStringLiteral("Rent")));
}

void TestPickLists::figureTexts_data()
{
    QTest::addColumn<Figure>("figure");
    QTest::addColumn<QString>("text");
    // The sign becomes the side: zero or more is Dr., less is Cr., and the amount is shown without
    // its sign.
    QTest::newRow("debit") << Figure(1250.0) << "Case Balance: 1,250.00 Dr.";
    QTest::newRow("credit") << Figure(-1250.5) << "Case Balance: 1,250.50 Cr.";
    QTest::newRow("zero is a debit") << Figure(0.0) << "Case Balance: 0.00 Dr.";
    // The amount is rounded before the side is chosen. Otherwise this would read 0.00 Cr.
    QTest::newRow("tiny credit is settled") << Figure(-0.004) << "Case Balance: 0.00 Dr.";
    // The sum in brackets is 3579.30 on paper, but binary fractions may leave a tiny remainder,
    // which must not turn into a credit.
    QTest::newRow("float leftover of a settled sum") << Figure(3579.30 - (1234.10 + 2345.20)) << "Case Balance: 0.00 Dr.";
    // 0.125 is exact in binary and so a true tie; it goes to the even digit 2, not up to 0.13.
    QTest::newRow("half to even") << Figure(0.125) << "Case Balance: 0.12 Dr.";
    QTest::newRow("thousands grouped") << Figure(1234567.0) << "Case Balance: 1,234,567.00 Dr.";
    // A failed figure reads as 0; a Null one has no amount and no side.
    QTest::newRow("empty reads as 0") << Figure::empty() << "Case Balance: 0.00 Dr.";
    // Null means the amount is not known, so just the caption is left. That keeps it apart from a
    // figure of 0.
    QTest::newRow("null") << Figure::null() << "Case Balance: ";
}

void TestPickLists::figureTexts()
{
    QFETCH(Figure, figure);
    QFETCH(QString, text);
    QCOMPARE(figureText(QStringLiteral("Case Balance: "), figure), text);
}

void TestPickLists::caseChoiceWritesTheCaseAndItsFigures()
{
    // The opening balance of 500 on the debit side counts in the ledger but not in the case, which
    // keeps the two balances apart.
    addAccount(101, QStringLiteral("Ram Traders"), 16, QStringLiteral("Agra"), {}, 500, QStringLiteral("D"));
    // The case has an agreed value of 12000 and salesman 9. The value is more than the 10000
    // booked below, another difference between case and ledger.
    addCase(201, 101, QStringLiteral("Ram Traders"), QStringLiteral("1"), QStringLiteral("2024-04-10"), 12000, 9,
        QStringLiteral("Mohan"));
    addAccount(9, QStringLiteral("Mohan"), 24); // the salesman, among the direct expenses
    // The case's opening entry and its two receipts, each against Cash.
    for (const auto& [voucher, date, dc, amount] : {std::tuple{201, "2024-04-10", "D", 10000.0},
             std::tuple{301, "2024-05-10", "C", 2500.0}, std::tuple{302, "2024-07-01", "C", 1000.0}}) {
        // Cash takes the opposite side of the party's entry, so the two rows of each voucher
        // balance.
        const QString other = QString::fromLatin1(dc) == QLatin1String("D") ? QStringLiteral("C") : QStringLiteral("D");
        // One statement inserts both sides of the voucher, the party's account 101 and Cash.
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Tran (VoucherID, Date, AccountID, AccountName, DC, Amount) "
                           "VALUES (?, ?, 101, 'Ram Traders', ?, ?), (?, ?, 1, 'Cash', ?, ?)"),
            {voucher, QString::fromLatin1(date), QString::fromLatin1(dc), amount, voucher, QString::fromLatin1(date),
                other, amount});
    }
    // What each receipt took: the first of the first installment, the second
    // of the third.
    for (const auto& [id, date, received] : {std::tuple{1, "2024-05-10", 2500.0}, std::tuple{2, "2024-06-10", 0.0},
             std::tuple{3, "2024-07-10", 1000.0}})
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, TransactionType, InstallmentDate, "
                           "InstallmentAmt, ON1, ON2) VALUES (?, 201, 'New Case', ?, 3000, ?, ?)"),
            {id, QString::fromLatin1(date), received, received});
    // The fourth, the rest of the case, falls due after the date looked at.
    testing::completePlan(201, 4, QStringLiteral("2024-08-10"));
    // The last argument ties each receipt to case 201. Both the vouchers and the receipt rows
    // below are needed, next to the ledger entries above.
    addVoucher(301, QStringLiteral("Installment Receipt"), {}, QStringLiteral("2024-05-10"), 2500, 201);
    addVoucher(302, QStringLiteral("Installment Receipt"), {}, QStringLiteral("2024-07-01"), 1000, 201);
    for (const auto& [voucher, installment, date, amount] :
        {std::tuple{301, 1, "2024-05-10", 2500.0}, std::tuple{302, 3, "2024-07-01", 1000.0}})
        fixture::receiptRow(voucher, 201, installment, QString::fromLatin1(date), amount);

    // The date lies between the two receipts and after two due dates. The case balance and the
    // ledger balance still count the receipt of 1 July; the other two figures stop at the date
    // given.
    const auto writes = caseChoice(201, QDate(2024, 6, 15));
    QVERIFY(writes);
    // Case balance 12000 - 3500; ledger 500 + 10000 - 3500; due before 15 June
    // 6000 - 2500; the dues beyond the case as the receipt window shows them
    // on 15 June: the ledger then (8000) less the case balance then (12000 -
    // 2500; the receipt of 1 July is in neither).
    const Writes expected{
        {"txtAccountID", "101"},
        {"txtCaseID", "201"},
        {"txtAccountName", "Ram Traders"},
        {"txtCaseNo", "1"},
        {"lblCaseBalance", "Case Balance: 8,500.00 Dr."},
        {"lblBalance", "Ledger Balance: 7,000.00 Dr."},
        {"lblInstallmentDue", "Inst. Due: 3,500.00 Dr."},
        {"lblLedgerBal", "Ledger Bal: 1,500.00 Cr."},
        {"lblSalesman", "Mohan"},
        {"txtSalesmanID", "9"},
        {"txtSalesmanName", "Mohan"},
    };
    // The order of the writes is part of the comparison, and the checks below rely on it when they
    // pick writes by position.
    QCOMPARE(*writes, expected);

    // Without a salesman the three salesman controls are emptied.
    addCase(202, 101, QStringLiteral("Ram Traders"), QStringLiteral("2"), QStringLiteral("2024-04-10"));
    const auto other = caseChoice(202, QDate(2024, 6, 15));
    // The three writes are still in the list with empty text. Leaving them out would let the
    // salesman of an earlier choice stay in the window.
    QCOMPARE(other->at(8), (Write{"lblSalesman", ""}));
    QCOMPARE(other->at(9), (Write{"txtSalesmanID", ""}));
    QCOMPARE(other->at(10), (Write{"txtSalesmanName", ""}));
}

void TestPickLists::caseChoiceFiguresFailedOrNull_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("errorBoxes");
    QTest::addColumn<QString>("caseBalance");
    QTest::addColumn<QString>("ledgerBalance");
    QTest::addColumn<QString>("ledgerBal");
    // The party's account deleted: both balances fail with the standard error
    // box and read as 0.
    QTest::newRow("account gone") << "DELETE FROM Account WHERE AccountID = 101" << 2 << "Case Balance: 12,000.00 Dr."
                                  << "Ledger Balance: 0.00 Dr." << "Ledger Bal: 12,000.00 Cr.";
    // A Null opening balance makes both balances Null, and the difference too.
    QTest::newRow("opening balance null") << "UPDATE Account SET OpBal = NULL WHERE AccountID = 101" << 0
                                          << "Case Balance: 12,000.00 Dr." << "Ledger Balance: " << "Ledger Bal: ";
    // The ledger keeps its opening 500, since it does not use the agreed value. The difference
    // needs both balances, so one Null side makes it Null.
    QTest::newRow("agreed value null") << "UPDATE Voucher SET AgreedValue = NULL WHERE VoucherID = 201" << 0
                                       << "Case Balance: " << "Ledger Balance: 500.00 Dr." << "Ledger Bal: ";
}

void TestPickLists::caseChoiceFiguresFailedOrNull()
{
    QFETCH(QString, change);
    QFETCH(int, errorBoxes);
    QFETCH(QString, caseBalance);
    QFETCH(QString, ledgerBalance);
    QFETCH(QString, ledgerBal);
    // Catches the error boxes, so they can be counted and do not wait for a user.
    testing::MessageRecorder boxes;
    addAccount(101, QStringLiteral("Ram Traders"), 16, QStringLiteral("Agra"), {}, 500, QStringLiteral("D"));
    addCase(201, 101, QStringLiteral("Ram Traders"), QStringLiteral("1"), QStringLiteral("2024-04-10"), 12000);
    // Deleting the account leaves the case without its party, so that breach is declared
    // beforehand. The other two changes leave the account and its name in place.
    if (change.startsWith(QLatin1String("DELETE FROM Account")))
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::MasterNamed, 201)},
            QStringLiteral("the party's account deleted under its case, for the figures' failure"));
    // The change comes after the case is complete, so each row differs from a sound case in one
    // point.
    db::exec(db::CompanyDatabase, change);
    const auto writes = caseChoice(201, QDate(2024, 6, 15));
    // A failed or Null figure does not stop the choice; the writes still come, with the text for
    // that figure.
    QVERIFY(writes);
    // Positions 4, 5 and 7 are the case balance, the ledger balance and the difference. Position
    // 6, the installment due, is not compared here.
    QCOMPARE(writes->at(4), (Write{"lblCaseBalance", caseBalance}));
    QCOMPARE(writes->at(5), (Write{"lblBalance", ledgerBalance}));
    QCOMPARE(writes->at(7), (Write{"lblLedgerBal", ledgerBal}));
    QCOMPARE(boxes.shown().size(), errorBoxes);
}

void TestPickLists::caseChoiceOfADeletedCase()
{
    addAccount(101, QStringLiteral("Ram Traders"), 16, QStringLiteral("Agra"));
    addCase(201, 101, QStringLiteral("Ram Traders"), QStringLiteral("1"), QStringLiteral("2024-04-10"));
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Voucher WHERE VoucherID = 201"));
    // Without its voucher row there is no case to hand back, so the result is empty and not a list
    // of blank writes.
    QVERIFY(!caseChoice(201, QDate(2024, 6, 15)));
}

void TestPickLists::caseChoiceShowsTheDuesTheReceiptWindowShows_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QDate>("laterReceipt"); // invalid: none
    // A case whose receipts book its hire charges: its ledger has not yet
    // carried those of the installments still to be paid.
    QTest::newRow("hire charges booked at receipt") << "Y" << QDate();
    // A receipt dated after the receipt window's date is not yet in the
    // ledger as on that date.
    QTest::newRow("booked at entry, a receipt after the date") << "N" << QDate(2024, 9, 10);
    QTest::newRow("booked at receipt, a receipt after the date") << "Y" << QDate(2024, 9, 10);
}

void TestPickLists::caseChoiceShowsTheDuesTheReceiptWindowShows()
{
    QFETCH(QString, option);
    QFETCH(QDate, laterReceipt);
    // The company is prepared first, then the booking option is set, and only then is the case
    // added, so that its entries follow the option.
    casefix::prepareCompany();
    casefix::setReceiptBased(option);
    const qint64 id = closurefix::addDepositCase();
    // Two installments are paid from 10 July on, before the date looked at.
    closurefix::payInstallments(id, QDate(2024, 7, 10), 2);
    // An invalid date in the data row means there is no later receipt.
    if (laterReceipt.isValid())
        closurefix::payInstallments(id, laterReceipt, 1);
    // This date lies before the receipt of 10 September, so that receipt must change neither the
    // ledger nor the case figure used here.
    const QDate on(2024, 8, 1);
    const auto writes = caseChoice(id, on);
    QVERIFY(writes);
    // The hirer owes nothing beyond the case, as the receipt window says.
    QCOMPARE(writes->at(7).control, QStringLiteral("lblLedgerBal"));
    QCOMPARE(writes->at(7).text, QStringLiteral("Ledger Bal: 0.00 Dr."));
    // The text is also compared with the receipt module's own figure for the same case, party and
    // date, so the two windows cannot drift apart unnoticed.
    const receipts::CaseBalances shown = receipts::ReadCaseBalances(id, casefix::kOtherParty, on);
    QCOMPARE(writes->at(7).text, receipts::BalanceLine(QStringLiteral("Ledger Bal: "), shown.ledgerDues));
}

void TestPickLists::writeBackByControlName()
{
    // Created with new because the test deletes it further down to see what happens once the
    // asking window is gone.
    auto* asker = new AskingWindow;
    // There is no control named txtMissing. That write is passed over, and the call still succeeds
    // and makes the others.
    QVERIFY(writeBack(asker, kPartyKind,
        {{"txtAccountName", "Ram Traders"}, {"txtAccountID", "301"}, {"lblSalesman", "Mohan"}, {"txtMissing", "x"}}));
    QCOMPARE(asker->text("txtAccountName"), QStringLiteral("Ram Traders"));
    QCOMPARE(asker->text("txtAccountID"), QStringLiteral("301"));
    QCOMPARE(asker->text("lblSalesman"), QStringLiteral("Mohan"));
    // Written in the order given, each a change of its box.
    QCOMPARE(asker->changes, (QStringList{"txtAccountName", "txtAccountID"}));
    // A QPointer turns null when its widget is deleted, so writeBack can tell that the window is
    // gone and returns false instead of writing to it.
    QPointer<QWidget> gone = asker;
    delete asker;
    QVERIFY(!writeBack(gone, kPartyKind, {{"txtAccountName", "x"}}));
}

void TestPickLists::writeBackToAPickTarget()
{
    TargetWindow target;
    // The box bears the very name used in the write, so it would be filled if writeBack still
    // looked for controls by name.
    auto* box = new QLineEdit(&target);
    box->setObjectName(QStringLiteral("txtLongNarration"));
    QVERIFY(writeBack(&target, kNarrationKind, {{"txtLongNarration", "Rent paid"}}));
    // The whole choice arrives in one call, with the kind of list it came from, and not as one
    // call for each value.
    QCOMPARE(target.picks, 1);
    QCOMPARE(target.kind, kNarrationKind);
    QCOMPARE(target.values, (PickValues{{"txtLongNarration", "Rent paid"}}));
    // The target decides: its controls are not written by name.
    QCOMPARE(box->text(), QString());
    // The values come in the order given, not sorted by control.
    QVERIFY(writeBack(&target, kPartyKind, {{"txtParty", "Sri Ram"}, {"txtAccountID", "303"}}));
    QCOMPARE(target.values, (PickValues{{"txtParty", "Sri Ram"}, {"txtAccountID", "303"}}));
}

// The write-back tests create widgets, so this run needs the full application object and not just
// the core one.
QTEST_MAIN(TestPickLists)
#include "tst_picklists.moc"
