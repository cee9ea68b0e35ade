// The case record: a full case saved and loaded back with every side table,
// the stored form of its columns, the update in place that keeps what other
// windows wrote, the opening entries of both variants, the refusals, the
// delete and its refusal, all in one transaction each; the case window's
// suggestion lists read from the stored cases.

#include "CaseFixtures.h"
#include "cases/CaseRecord.h"
#include "cases/CaseSuggestions.h"
#include "cases/FinanceCalculation.h"
#include "platform/Amounts.h"
#include "common/PlanFixture.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QtTest>

using namespace cases;
using casefix::count;
using casefix::value;

// Runs the save, load, update and delete of a case against a throwaway company database and reads
// the tables back with plain SQL, so a mistake that save and load share still shows. QtTest runs
// the private slots in the order declared, with init before and cleanup after each run. A slot
// ending in _data fills the table that its twin reads with QFETCH, and the twin then runs once per
// row, each time on a new company. The tests store their own cases, mostly through saveFull, and
// hold them against figures of the shared fixture. Where rows break a rule of the books audit,
// breaksOnPurpose names the rule and the reason.
class TestCaseRecord : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void roundTripOfAFullCase();
    void storedFormOfTheCaseRow();
    void storedFormOfTheSideTables();
    void newInstallmentsContinueTheKeys();
    void loadOfMissingAndBareRows();

    void openingEntries_data();
    void openingEntries();

    void openingEntriesWriteNoLineOfZero_data();
    void openingEntriesWriteNoLineOfZero();
    void updateKeepsWhatOthersWrote();
    void updateRenumbersOnlyNewRows();
    void updateWhileLockedLeavesTheSchedule();
    void lockedPlanStoredOffIsKeptWithItsFigures();
    void updateOfAMissingCaseChangesNothing();
    void staleCaseSavesAreRefused_data();
    void staleCaseSavesAreRefused();
    void partyStaysOnceReceived_data();
    void partyStaysOnceReceived();
    void dateStaysOnOrBeforeItsVouchers_data();
    void dateStaysOnOrBeforeItsVouchers();

    void refusals_data();
    void refusals();
    void planTotalsAreChecked();
    void saveRefusesAPlanOffWhatTheHirerOwes_data();
    void saveRefusesAPlanOffWhatTheHirerOwes();
    void saveTakesAPlanWithinItsRounding();
    void amountsAreTakenInPaiseOnce();
    void typedThirdDecimalIsTakenOnce_data();
    void typedThirdDecimalIsTakenOnce();
    void proposalTakenMeanwhileIsTakenAfresh();
    void proposeCaseNumber();
    void failureRollsBackEverything();

    void deleteRefusal_data();
    void deleteRefusal();
    void deleteRemovesTheWholeCase();
    void keysOfADeletedCaseAreNotGivenAgain();

    void suggestionListsAreTheColumnsValues();
    void suggestionListsFollowTheBooks();

private:
    qint64 saveFull();
    // Owned for the length of one test run: made in init and dropped in cleanup. QtTest calls a
    // _data slot before init, so this is empty there, and the data tables have to be built from
    // constants without touching the database.
    std::unique_ptr<testing::TempCompany> m_company;
};

// The company is made first, as prepareCompany fills it. With a data table this runs again for
// each row, so the seven rows of openingEntries get seven companies and may each save case 12A
// without meeting the one before.
void TestCaseRecord::init()
{
    m_company = std::make_unique<testing::TempCompany>();
    casefix::prepareCompany();
}

// QtTest calls this after a failed check too. A failing QVERIFY or QCOMPARE only returns from the
// test slot, so anything a test must leave tidy belongs here and not at the end of its body.
void TestCaseRecord::cleanup()
{
    m_company.reset();
    // The session is process-wide and outlives the company. updateKeepsWhatOthersWrote moves it to
    // session 2, and without this reset a later test could start in that session.
    shared::CurrentSessionID = 0;
    shared::CurrentSessionName.clear();
}

// Stores the fixture's case as number 12A and returns its voucher key. A test can call it once per
// company: a second call would be refused because the number is taken. Exceptions pass through to
// the caller, which failureRollsBackEverything relies on.
qint64 TestCaseRecord::saveFull()
{
    const SaveResult r = SaveNewCase(casefix::fullCase());
    return r.voucherId;
}

// Compares the whole record as the text lines casefix::dump makes of it, once after the first save
// and once after an update that changes nothing.
void TestCaseRecord::roundTripOfAFullCase()
{
    CaseRecord in = casefix::fullCase();
    // CheckCase returns a refusal or nothing, so an empty result means the case is accepted.
    // Checking the fixture first tells a bad fixture from a bad save when this test fails.
    QVERIFY(!CheckCase(in, PlanTotalsOf(in.installments)));
    const SaveResult saved = SaveNewCase(in);
    QCOMPARE(saved.caseNo, QStringLiteral("12A"));

    const auto out = LoadCase(saved.voucherId);
    QVERIFY(out);
    QCOMPARE(out->voucherId, saved.voucherId);
    QVERIFY(!out->financeLocked);
    QVERIFY(!out->closedOn.isValid());

    // Cheques come back in text order of their numbers (10, 11, 12, 9).
    CaseRecord expected = in;
    // The fixture lists the cheques as 9, 10, 11, 12. Compared as text, "10" comes before "9"
    // because its first character is lower, so the first cheque moves to the end and the other
    // three move up.
    expected.cheques = {in.cheques[1], in.cheques[2], in.cheques[3], in.cheques[0]};
    // Papers come back in name order of the master.
    QStringList want = casefix::dump(expected);
    QStringList got = casefix::dump(*out);
    // Sorting both lists takes the order of the papers out of the comparison. Repeated lines stay
    // repeated, so a row lost, doubled or changed still makes the lists differ.
    want.sort();
    got.sort();
    QCOMPARE(got, want);
    // A loaded row has to carry its stored key, since an update tells a stored row from a new one
    // by it: an installmentId of 0 means a row that is not in the table yet.
    for (int i = 0; i < out->installments.size(); ++i)
        QVERIFY(out->installments[i].installmentId > 0);

    // Saved again unchanged, the case reads the same.
    UpdateCase(*out);
    QStringList again = casefix::dump(*LoadCase(saved.voucherId));
    again.sort();
    QCOMPARE(again, want);
}

// Reads the raw columns instead of going through LoadCase, because the stored form is what other
// readers of the table meet. A change of form that save and load made together would pass the
// round trip and fail here.
void TestCaseRecord::storedFormOfTheCaseRow()
{
    CaseRecord r = casefix::fullCase();
    // A case without a salesman: the key goes to ON1 as 0 and the name to OT1 as the text given,
    // so neither column is left Null.
    r.salesmanId = 0;
    r.salesmanName = QStringLiteral("N.A.");
    const qint64 id = SaveNewCase(r).voucherId;
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {id});
    QVERIFY(q.next());
    // Reads from the row the query stands on, so it can be used only after the q.next() above has
    // succeeded.
    auto col = [&](const char* n) { return q.value(QString::fromLatin1(n)); };
    QCOMPARE(col("TransactionType").toString(), QStringLiteral("New Case"));
    QCOMPARE(col("CaseNo").toString(), QStringLiteral("12A"));
    // VchNo holds the number the case number starts with: 12 for "12A". "A12" further down starts
    // with a letter and gives 0.
    QCOMPARE(col("VchNo").toDouble(), 12.0);
    QCOMPARE(col("Date").toString(), QStringLiteral("2024-05-10"));
    QCOMPARE(col("ArticleID").toInt(), 0);
    QCOMPARE(col("ON1").toInt(), 0);
    QCOMPARE(col("OT1").toString(), QStringLiteral("N.A."));
    // A list is stored in one text column with a carriage return after each entry, the last one
    // included. Two entries therefore give two returns, and a reader that splits on them meets an
    // empty piece at the end.
    QCOMPARE(col("OM4").toString(), QStringLiteral("Deed\rInsurance\r"));
    QCOMPARE(col("OM5").toString(), QStringLiteral("Signed\rCopy\r"));
    QCOMPARE(col("ServiceTax").toString(), QStringLiteral("Y"));
    QCOMPARE(col("RemindReleaseDate").toString(), QStringLiteral("N"));
    // A date that was not given is stored as Null and not as an empty text. Closed is Null as well
    // on a case that has only just been saved, while the yes and no boxes above hold Y or N.
    QVERIFY(col("ReleaseDate").isNull());
    QCOMPARE(col("RenewalDate").toString(), QStringLiteral("2025-05-09"));
    QCOMPARE(col("SessionID").toInt(), 1);
    QCOMPARE(col("SessionName").toString(), QStringLiteral("2024-2025"));
    QVERIFY(col("Closed").isNull());

    // A number that does not start with digits stores VchNo 0.
    r = casefix::fullCase();
    r.caseNo = QStringLiteral("A12");
    const qint64 id2 = SaveNewCase(r).voucherId;
    QCOMPARE(value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {id2}).toDouble(), 0.0);
}

// Checks the rows that go with the case: how many there are, how their dates are converted, and
// the header each of them repeats.
void TestCaseRecord::storedFormOfTheSideTables()
{
    const qint64 id = saveFull();
    QCOMPARE(count(QStringLiteral("PDC"), id), 4);
    // The cheque's date is stored twice: PDCDate keeps the text as typed and OD1 holds the date
    // read from it in year-month-day form. Text that is no date leaves OD1 Null, as "11" and "12"
    // show, and does not stop the save.
    auto od1 = [&](const QString& no) {
        return value(QStringLiteral("SELECT OD1 FROM PDC WHERE VoucherID = ? AND PDCNo = ?"), {id, no});
    };
    QCOMPARE(od1(QStringLiteral("9")).toString(), QStringLiteral("2024-11-05"));
    QCOMPARE(od1(QStringLiteral("10")).toString(), QStringLiteral("2024-12-05"));
    QVERIFY(od1(QStringLiteral("11")).isNull()); // "soon": text kept, no date
    QVERIFY(od1(QStringLiteral("12")).isNull()); // empty text
    QCOMPARE(value(QStringLiteral("SELECT PDCDate FROM PDC WHERE VoucherID = ? AND PDCNo = '11'"), {id}).toString(),
        QStringLiteral("soon"));

    // Every paper of the master in each paper table, ticked or not.
    for (const QString& t : {QStringLiteral("PaperHirer"), QStringLiteral("PaperG1"), QStringLiteral("PaperG2")}) {
        // The fixture's master holds three papers, of which one is ticked in each list. That gives
        // three rows per table, one of them with Received 'Y'; unticked papers are stored as rows
        // too.
        QCOMPARE(count(t, id), 3);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM %1 WHERE VoucherID = ? AND Received = 'Y'").arg(t), {id})
                     .toInt(),
            1);
    }
    QCOMPARE(count(QStringLiteral("Attachments"), id), 2);
    QCOMPARE(count(QStringLiteral("Installments"), id), 12);
    QCOMPARE(value(QStringLiteral("SELECT InstallmentDate FROM Installments WHERE VoucherID = ? AND InstallmentNo = 12"),
                 {id})
                 .toString(),
        QStringLiteral("2025-05-05"));
    // Every row carries the case's header and session.
    for (const QString& t : {QStringLiteral("PDC"), QStringLiteral("PaperG1"), QStringLiteral("Installments"),
             QStringLiteral("Attachments")})
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM %1 WHERE VoucherID = ? AND TransactionType = 'New Case' "
                                      "AND CaseNo = '12A' AND AccountID = ? AND AccountName = 'Ramesh Kumar' AND "
                                      "SessionID = 1 AND SessionName = '2024-2025'")
                           .arg(t),
                     {id, casefix::kParty})
                     .toInt(),
            count(t, id));
}

// New installment keys follow the highest key in the whole table, not the highest of the case.
void TestCaseRecord::newInstallmentsContinueTheKeys()
{
    // Row 340 needs a case to belong to, so a bare one is stored first. Its key then makes the
    // starting point known: the next installment must be 341.
    casefix::addBareCase(999, QStringLiteral("999"));
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo) VALUES (340, 999, 1)"));
    CaseRecord r = casefix::fullCase();
    r.installments[3].installmentId = 7; // a new case takes new keys whatever the grid holds
    const qint64 id = SaveNewCase(r).voucherId;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID FROM Installments WHERE VoucherID = ? ORDER BY InstallmentNo"), {id});
    qint64 expected = 341;
    while (q.next())
        QCOMPARE(q.value(0).toLongLong(), expected++);
    // Twelve rows use up 341 to 352, which leaves the counter at 353. Without this line a query
    // that returned no rows would skip the loop and let the test pass.
    QCOMPARE(expected, qint64(353));
}

// Covers the two ends of loading: a key with no row gives an empty result, and a row with hardly a
// column filled gives a record of empty values instead of an error.
void TestCaseRecord::loadOfMissingAndBareRows()
{
    QVERIFY(!LoadCase(77));
    // A row with nothing but its key and type loads with empty values.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::Date, 77),
        testing::voucherRow(booksaudit::Rule::NumberMissing, 77),
        testing::voucherRow(booksaudit::Rule::HireChargesBasis, 77)}, QStringLiteral("a case row with nothing but its key and type"));
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, CalculationMethod) VALUES (77, 'New Case', "
                       "'flat')"));
    const auto r = LoadCase(77);
    QVERIFY(r);
    QVERIFY(r->caseNo.isEmpty());
    QVERIFY(!r->date.isValid());
    QVERIFY(!r->expiryDate.isValid());
    // The method was stored as "flat" and comes back as "Flat", so code that compares the loaded
    // text can count on one spelling.
    QCOMPARE(r->calculationMethod, QStringLiteral("Flat"));
    QCOMPARE(r->salesmanId, qint64(0));
    // This case has no paper rows of its own. The three entries come from the master and stand as
    // not received, so the window has its full list of papers even for such a case.
    QCOMPARE(r->papersHirer.size(), 3);
    QVERIFY(!r->papersHirer[0].received);
    QVERIFY(r->installments.isEmpty());

    // Closed and locked as the other vouchers say (the expense voucher
    // charges an installment of the case).
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentDate, "
                       "InstallmentAmt) VALUES (770, 77, 1, '2024-06-01', 1000)"));
    casefix::addCaseVoucher(78, QStringLiteral("Expense Voucher"), 77);
    casefix::addCaseVoucher(79, QStringLiteral("Close Case"), 77);
    const auto closed = LoadCase(77);
    // The date is that of the voucher of type Close Case, which the fixture dates itself. The lock
    // on the schedule comes with a voucher charging an installment, so the two states are read
    // here from rows other than the bare case row.
    QCOMPARE(closed->closedOn, QDate(2024, 9, 1));
    QVERIFY(closed->financeLocked);
}

// One row per set of charges and per variant. In the expected text %1 is the party's account and
// %2 the bank's; the two-argument arg() fills both in one pass, so digits of the first value are
// not taken for a place marker.
void TestCaseRecord::openingEntries_data()
{
    // A QVariant and not a text, because the option may also be Null, and Null must be told apart
    // from the texts "N", "Y" and "y".
    QTest::addColumn<QVariant>("option");
    QTest::addColumn<double>("fos");
    QTest::addColumn<double>("contingency");
    QTest::addColumn<double>("fileCharges");
    QTest::addColumn<double>("insurance");
    QTest::addColumn<double>("advance");
    QTest::addColumn<QString>("lines"); // "DC account amount name" per line, in order

    const QString party = QString::number(casefix::kParty), bank = QString::number(casefix::kBank);
    // The party is debited with the loan, hire charges and contingency (100,000 + 30,000 + 5,000 =
    // 135,000) plus file charges of 1,000 and insurance of 2,000, which makes 138,000. The advance
    // of 3,000 is a pair of its own: cash debited and the party credited.
    QTest::newRow("normal, worked example") << QVariant(QStringLiteral("N")) << 0.0 << 5000.0 << 1000.0 << 2000.0
                                            << 3000.0
                                            << QStringLiteral("D %1 138000 Ramesh Kumar;C %2 100000 State Bank;"
                                                              "C 26 30000 Hire Charges;C 62 5000 Contingency Deposit;"
                                                              "C 59 1000 File Charges A/c;C 61 2000 Insurance Prepaid;"
                                                              "D 1 3000 Cash;C %1 3000 Ramesh Kumar")
                                                   .arg(party, bank);
    // In the receipt based variant hire charges, contingency and advance get no opening line. The
    // party is debited with 100,000 + 1,000 + 2,000 = 103,000, and the same three amounts are
    // credited.
    QTest::newRow("receipt based, worked example")
        << QVariant(QStringLiteral("Y")) << 0.0 << 5000.0 << 1000.0 << 2000.0 << 3000.0
        << QStringLiteral("D %1 103000 Ramesh Kumar;C %2 100000 State Bank;C 59 1000 File Charges A/c;"
                          "C 61 2000 Insurance Prepaid")
               .arg(party, bank);
    QTest::newRow("normal, no charges") << QVariant(QStringLiteral("N")) << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                        << QStringLiteral("D %1 130000 Ramesh Kumar;C %2 100000 State Bank;"
                                                          "C 26 30000 Hire Charges")
                                               .arg(party, bank);
    QTest::newRow("receipt based, no charges")
        << QVariant(QStringLiteral("Y")) << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
        << QStringLiteral("D %1 100000 Ramesh Kumar;C %2 100000 State Bank").arg(party, bank);
    QTest::newRow("receipt based, FOS") << QVariant(QStringLiteral("Y")) << 500.0 << 0.0 << 0.0 << 0.0 << 0.0
                                        << QStringLiteral("D %1 100500 Ramesh Kumar;C %2 100000 State Bank;C 60 500 FOS")
                                               .arg(party, bank);
    // Only a capital Y chooses the receipt based variant. This row expects the hire charges line
    // of the normal one, as does the Null row below it, where FOS of 250 lifts the debit to
    // 130,250.
    QTest::newRow("lower-case y is normal") << QVariant(QStringLiteral("y")) << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                            << QStringLiteral("D %1 130000 Ramesh Kumar;C %2 100000 State Bank;"
                                                              "C 26 30000 Hire Charges")
                                                   .arg(party, bank);
    QTest::newRow("Null is normal") << QVariant() << 250.0 << 0.0 << 0.0 << 0.0 << 0.0
                                    << QStringLiteral("D %1 130250 Ramesh Kumar;C %2 100000 State Bank;"
                                                      "C 26 30000 Hire Charges;C 60 250 FOS")
                                           .arg(party, bank);
}

void TestCaseRecord::openingEntries()
{
    QFETCH(QVariant, option);
    QFETCH(double, fos);
    QFETCH(double, contingency);
    QFETCH(double, fileCharges);
    QFETCH(double, insurance);
    QFETCH(double, advance);
    QFETCH(QString, lines);

    // The option has to be set before the save, as the opening entries are written then.
    casefix::setReceiptBased(option);
    // The line for account 59 is expected under the name given here, so the entries must take the
    // name from the Account table and not from a text of their own.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET AccountName = 'File Charges A/c' WHERE AccountID = 59"));
    CaseRecord r = casefix::fullCase();
    r.disbursment = 100000;
    r.hireCharges = 30000;
    r.contingencyDeposit = contingency;
    // The agreed value has to equal loan, hire charges and contingency or the save refuses the
    // case as unbalanced. File charges, FOS, insurance and the advance stay outside it.
    r.agreedValue = 100000 + 30000 + contingency;
    r.fileCharges = fileCharges;
    r.fos = fos;
    r.insurancePrepaid = insurance;
    r.advanceReceipt = advance;
    // The fixture's twelve rows add up to 1,320 and would not fit a loan of 100,000. The save
    // takes a case without any installments, while CheckCase refuses one that has a loan, as
    // planTotalsAreChecked shows; the window's check is therefore not called here.
    r.installments.clear();
    const qint64 id = SaveNewCase(r).voucherId;

    QStringList got;
    // Ordered by rowid, so the lines come in the order they were inserted. The expected texts fix
    // that order as well as the amounts.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT DC, AccountID, Amount, AccountName, Date, TranType, SessionID, ShortNarration FROM Tran "
                       "WHERE VoucherID = ? ORDER BY rowid"),
        {id});
    double debit = 0, credit = 0;
    while (q.next()) {
        // Written without decimals, which loses nothing as the amounts in the data table are whole
        // numbers. The 'f' format also keeps a large amount from turning into exponent form.
        got << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(),
                   QString::number(q.value(2).toDouble(), 'f', 0), q.value(3).toString());
        (q.value(0).toString() == QLatin1String("D") ? debit : credit) += q.value(2).toDouble();
        QCOMPARE(q.value(4).toString(), QStringLiteral("2024-05-10"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("New Case"));
        QCOMPARE(q.value(6).toInt(), 1);
        QVERIFY(q.value(7).isNull());
    }
    QCOMPARE(got.join(QLatin1Char(';')), lines);
    // Both sides must agree for each row of the data table. In the normal worked example that is
    // 138,000 + 3,000 = 141,000 debited, against 138,000 of credits to the other accounts and
    // 3,000 to the party.
    QCOMPARE(debit, credit);
}

// An amount that comes to nothing must leave no line behind, whether it is zero as given or only
// after rounding to paise.
void TestCaseRecord::openingEntriesWriteNoLineOfZero_data()
{
    QTest::addColumn<double>("loan");
    QTest::addColumn<double>("hireCharges");
    QTest::addColumn<QString>("lines");
    const QString party = QString::number(casefix::kParty), bank = QString::number(casefix::kBank);
    QTest::newRow("no hire charges") << 1000.0 << 0.0
                                     << QStringLiteral("D %1 1000 Ramesh Kumar;C %2 1000 State Bank").arg(party, bank);
    // With neither loan nor hire charges the case itself is still saved, and it has no opening
    // entries at all.
    QTest::newRow("nothing financed") << 0.0 << 0.0 << QString();
    // 0.004 is less than half a paisa and becomes 0.00, so no hire charges line is written. The
    // agreed value of 1000.004 becomes 1000.00 in the same way, and the two remaining lines still
    // balance.
    QTest::newRow("hire charges below a paisa") << 1000.0 << 0.004
                                                << QStringLiteral("D %1 1000 Ramesh Kumar;C %2 1000 State Bank")
                                                       .arg(party, bank);
}

void TestCaseRecord::openingEntriesWriteNoLineOfZero()
{
    QFETCH(double, loan);
    QFETCH(double, hireCharges);
    QFETCH(QString, lines);
    CaseRecord r = casefix::fullCase();
    r.disbursment = loan;
    r.hireCharges = hireCharges;
    r.contingencyDeposit = 0;
    r.agreedValue = loan + hireCharges;
    r.fileCharges = r.fos = r.insurancePrepaid = r.advanceReceipt = 0;
    r.installments.clear();
    const qint64 id = SaveNewCase(r).voucherId;
    QStringList got;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT DC, AccountID, Amount, AccountName FROM Tran WHERE VoucherID = ? ORDER BY rowid"), {id});
    // The amounts are formatted here without a fixed number of decimals, unlike in openingEntries.
    // A stored 1000.004 or 0.004 would show up in the text and fail the comparison instead of
    // being rounded out of sight.
    while (q.next())
        got << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(),
                   QString::number(q.value(2).toDouble()), q.value(3).toString());
    QCOMPARE(got.join(QLatin1Char(';')), lines);
}

// An update writes only the columns the case window owns. Closing, actual balance and received
// totals are set by SQL before the record is loaded, and must be found untouched after the update.
void TestCaseRecord::updateKeepsWhatOthersWrote()
{
    const qint64 id = saveFull();
    // Closing, the receipts and another session's work on the stored rows.
    casefix::addCaseVoucher(900, QStringLiteral("Close Case"), id);
    // The closing voucher gets the same date as the ClosedOn written to the case below, so that
    // the two agree.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET Date = '2025-01-31' WHERE VoucherID = 900"));
    db::exec(db::CompanyDatabase,
        QStringLiteral("UPDATE Voucher SET Closed = 'Y', ClosedOn = '2025-01-31', ActualBalance = 12.5 WHERE VoucherID = ?"),
        {id});
    // Received totals with no receipt voucher beside them (a receipt would
    // lock the schedule that this update rewrites).
    testing::breaksOnPurpose(*m_company, {testing::caseRow(booksaudit::Rule::InstallmentTotals, 1)},
        QStringLiteral("an installment's received totals are written without their receipt"));
    db::exec(db::CompanyDatabase,
        QStringLiteral("UPDATE Installments SET ON1 = 110, ON2 = 100, ON3 = 10 WHERE VoucherID = ? AND InstallmentNo = 1"),
        {id});
    // The user now works in session 2 while the case belongs to session 1. The new session's range
    // takes in the case's date, which matters because the save refuses a date outside the
    // financial year.
    shared::CurrentSessionID = 2;
    shared::CurrentSessionName = QStringLiteral("2025-2026");
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate) VALUES (2, '2025-2026', "
                       "'2024-04-01', '2026-03-31')"));

    // Loaded after the writes above, so the record counts as current. Loaded earlier, the update
    // would be refused as changed by another user, which staleCaseSavesAreRefused covers.
    CaseRecord r = *LoadCase(id);
    const qint64 firstId = r.installments[0].installmentId;
    r.vehicleNo = QStringLiteral("PB-10-9999");
    // The party's account was renamed meanwhile: the case shows its new name.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET AccountName = 'Ramesh K.' WHERE AccountID = ?"),
        {casefix::kParty});
    r.accountName = QStringLiteral("Ramesh K.");
    // One cheque in place of the fixture's four. The stored cheques are replaced as a whole, so
    // the table must hold one row afterwards and not five.
    r.cheques = {{QStringLiteral("77"), QStringLiteral("01-01-2025")}};
    // This was the one paper of the hirer marked as received. Clearing it must bring the count of
    // received rows to 0.
    r.papersHirer[0].received = false;
    r.installments[0].dueDate = QStringLiteral("06-06-2024");
    const SaveResult res = UpdateCase(r);
    QCOMPARE(res.voucherId, id);

    QCOMPARE(value(QStringLiteral("SELECT Closed FROM Voucher WHERE VoucherID = ?"), {id}).toString(), QStringLiteral("Y"));
    QCOMPARE(value(QStringLiteral("SELECT ClosedOn FROM Voucher WHERE VoucherID = ?"), {id}).toString(),
        QStringLiteral("2025-01-31"));
    QCOMPARE(value(QStringLiteral("SELECT ActualBalance FROM Voucher WHERE VoucherID = ?"), {id}).toDouble(), 12.5);
    QCOMPARE(value(QStringLiteral("SELECT VehicleNo FROM Voucher WHERE VoucherID = ?"), {id}).toString(),
        QStringLiteral("PB-10-9999"));
    // The case keeps its session on every row it writes.
    QCOMPARE(value(QStringLiteral("SELECT SessionID FROM Voucher WHERE VoucherID = ?"), {id}).toInt(), 1);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Tran WHERE VoucherID = ? AND SessionID = 1"), {id}).toInt(),
        count(QStringLiteral("Tran"), id));
    QCOMPARE(value(QStringLiteral("SELECT SessionID FROM PDC WHERE VoucherID = ?"), {id}).toInt(), 1);
    // The installment keeps its key and received totals; its date follows.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID, ON1, ON2, ON3, InstallmentDate, AccountName FROM Installments "
                       "WHERE VoucherID = ? AND InstallmentNo = 1"),
        {id});
    QVERIFY(q.next());
    // The row is changed in place: it keeps its key and takes the new due date and the party's new
    // name. Receipts refer to an installment by this key, so a delete and fresh insert would cut
    // them off.
    QCOMPARE(q.value(0).toLongLong(), firstId);
    QCOMPARE(q.value(1).toDouble(), 110.0);
    QCOMPARE(q.value(2).toDouble(), 100.0);
    QCOMPARE(q.value(3).toDouble(), 10.0);
    QCOMPARE(q.value(4).toString(), QStringLiteral("2024-06-06"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("Ramesh K."));
    QCOMPARE(count(QStringLiteral("PDC"), id), 1);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM PaperHirer WHERE VoucherID = ? AND Received = 'Y'"), {id}).toInt(),
        0);
    QCOMPARE(value(QStringLiteral("SELECT AccountName FROM Tran WHERE VoucherID = ? AND DC = 'D' AND AccountID = ?"),
                 {id, casefix::kParty})
                 .toString(),
        QStringLiteral("Ramesh K."));
}

// Rows that come back with their key keep it, and rows with key 0 get a new one, even when the
// plan has become longer.
void TestCaseRecord::updateRenumbersOnlyNewRows()
{
    const qint64 id = saveFull();
    CaseRecord r = *LoadCase(id);
    QList<qint64> before;
    for (const auto& i : r.installments)
        before << i.installmentId;
    // Drop the last row and add two new ones (made by a recalculation), the
    // plan still repaying the case's loan and hire charges.
    r.installments.removeLast();
    // The two new rows share the dropped row's amounts, so that the plan
    // still adds up to the case's figures.
    InstallmentRow extra = r.installments.last();
    extra.installmentId = 0;
    extra.installmentAmt /= 2;
    extra.hireChargesAmt /= 2;
    extra.capitalAmt /= 2;
    extra.installmentNo = 12;
    r.installments << extra;
    // Each new row holds half of a full row: 110 becomes 55, so Nos. 12 and 13 together replace
    // the dropped 110 and the plan total stays 1,320. Without that the update would be refused for
    // its totals before any key was given.
    extra.installmentNo = 13;
    r.installments << extra;
    UpdateCase(r);
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID FROM Installments WHERE VoucherID = ? ORDER BY InstallmentNo"), {id});
    QList<qint64> after;
    while (q.next())
        after << q.value(0).toLongLong();
    QCOMPARE(after.size(), 13);
    // Both lists are in order of InstallmentNo, so equal positions mean the same installment: the
    // first eleven keys must not have moved.
    QCOMPARE(after.mid(0, 11), before.mid(0, 11));
    // The dropped row's key may be gone or stand at No. 12, but not at No. 13 alone. Which key a
    // new row takes is held more tightly in keysOfADeletedCaseAreNotGivenAgain.
    QVERIFY(!after.contains(before.last()) || after.at(11) == before.last());
    QVERIFY(after.at(11) != after.at(12));
}

// The receipts, charges, refunds and closing of a case are posted to its
// party: once any name the case, an update that gives it another party is
// refused and nothing changes.
void TestCaseRecord::partyStaysOnceReceived_data()
{
    QTest::addColumn<QString>("voucher"); // of the case, empty: none
    QTest::addColumn<qint64>("party");
    QTest::addColumn<bool>("refused");
    // Account 5003 is not in the fixture. The test inserts it after init, as the data table is
    // built before there is a database.
    QTest::newRow("receipt, another party") << "Installment Receipt" << qint64(5003) << true;
    QTest::newRow("expense voucher, another party") << "Expense Voucher" << qint64(5003) << true;
    QTest::newRow("closing, another party") << "Close Case" << qint64(5003) << true;
    QTest::newRow("refund, another party") << "Refund" << qint64(5003) << true;
    // The counterpart to the first row: the same receipt with the party unchanged goes through, so
    // it is the change of party that is refused and not the update of a received case.
    QTest::newRow("receipt, its party") << "Installment Receipt" << casefix::kParty << false;
    QTest::newRow("nothing received, another party") << "" << qint64(5003) << false;
}

void TestCaseRecord::partyStaysOnceReceived()
{
    QFETCH(QString, voucher);
    QFETCH(qint64, party);
    QFETCH(bool, refused);
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                                                 "VALUES (5003, 'Mohan Lal', 16, 0, 'D')"));
    const qint64 id = saveFull();
    // An expense voucher charges one installment, so it is built by a SELECT from the case's first
    // row and takes over that row's key and number. The other types are made by the fixture.
    if (voucher == QLatin1String("Expense Voucher"))
        // Charges of 0 raised on its first installment (no lines).
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, CaseNo, AccountID, "
                           "AccountName, InstallmentID, InstallmentNo, PenalCharges, BounceCharges, CollectionCharges, "
                           "BIAInterest) SELECT 500, 'Expense Voucher', 1, '2024-09-01', VoucherID, CaseNo, AccountID, "
                           "AccountName, InstallmentID, InstallmentNo, 0, 0, 0, 0 FROM Installments WHERE VoucherID = ? "
                           "ORDER BY InstallmentNo LIMIT 1"),
            {id});
    else if (!voucher.isEmpty())
        casefix::addCaseVoucher(500, voucher, id);
    // Loaded after the voucher was added. Otherwise the update would fail as stale and the rule
    // about the party would not be reached.
    CaseRecord r = *LoadCase(id);
    r.accountId = party;
    r.accountName = party == casefix::kParty ? QStringLiteral("Ramesh Kumar") : QStringLiteral("Mohan Lal");
    // A second change beside the party. When the update is refused the number must still be 12A,
    // which shows that the permitted part of the edit was not written either.
    r.caseNo = QStringLiteral("12B");
    const auto partyOfRows = [&](const QString& sql) { return value(sql, {id}).toLongLong(); };
    if (refused) {
        // QFAIL records the failure and returns from the slot; it throws nothing that the catch
        // could take for the expected refusal. An exception of another type leaves the slot and
        // fails the test as well.
        try {
            UpdateCase(r);
            QFAIL("the case was given another party");
        } catch (const CaseRefused& e) {
            QCOMPARE(e.refusal().text, kPartyFixedByReceipts);
            QCOMPARE(int(e.refusal().field), int(CaseField::Party));
        }
        QCOMPARE(value(QStringLiteral("SELECT CaseNo FROM Voucher WHERE VoucherID = ?"), {id}).toString(),
            QStringLiteral("12A"));
    } else {
        UpdateCase(r);
    }
    const qint64 stored = refused ? casefix::kParty : party;
    QCOMPARE(partyOfRows(QStringLiteral("SELECT AccountID FROM Voucher WHERE VoucherID = ?")), stored);
    QCOMPARE(partyOfRows(QStringLiteral("SELECT MIN(AccountID) FROM Installments WHERE VoucherID = ?")), stored);
    // The distinct accounts are joined into one text. If lines of both parties were left, it would
    // hold two numbers with a comma between them, convert to 0 and so fail the comparison.
    QCOMPARE(partyOfRows(QStringLiteral("SELECT group_concat(DISTINCT AccountID) FROM Tran WHERE VoucherID = ? "
                                        "AND AccountID IN (5000, 5003)")),
        stored);
}

// A voucher of the case is never dated before it: an update that moves the
// case past its first voucher is refused and nothing changes.
void TestCaseRecord::dateStaysOnOrBeforeItsVouchers_data()
{
    QTest::addColumn<QString>("voucher"); // of the case, dated 01-09-2024
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("refused");
    QTest::newRow("closing, moved past it") << "Close Case" << QDate(2024, 9, 2) << true;
    QTest::newRow("refund, moved past it") << "Refund" << QDate(2024, 9, 2) << true;
    // The limit itself is allowed: a case may bear the same day as its first voucher, and one day
    // later is refused.
    QTest::newRow("closing, moved onto its day") << "Close Case" << QDate(2024, 9, 1) << false;
    QTest::newRow("nothing, moved") << "" << QDate(2024, 9, 2) << false;
}

void TestCaseRecord::dateStaysOnOrBeforeItsVouchers()
{
    QFETCH(QString, voucher);
    QFETCH(QDate, date);
    QFETCH(bool, refused);
    const qint64 id = saveFull();
    if (!voucher.isEmpty())
        casefix::addCaseVoucher(500, voucher, id);
    CaseRecord r = *LoadCase(id);
    r.date = date;
    // The plan moves along with the case, its first due date lying after both dates tried. The
    // date of the case against its vouchers is then the one thing left to refuse.
    r.installmentDueDate = QDate(2024, 10, 5);
    r.installments = casefix::schedule(12, r.installmentDueDate);
    if (refused) {
        try {
            UpdateCase(r);
            QFAIL("the case was dated after its voucher");
        } catch (const CaseRefused& e) {
            // The text names the date of the case's earliest voucher, so the user can see how far
            // the case may be moved.
            QCOMPARE(e.refusal().text, DatedAfterItsVouchersText(QDate(2024, 9, 1)));
            QCOMPARE(int(e.refusal().field), int(CaseField::Date));
        }
    } else {
        UpdateCase(r);
    }
    // Only the first ten characters are compared, which is the day, so a time stored after it
    // would not matter.
    QCOMPARE(value(QStringLiteral("SELECT substr(Date, 1, 10) FROM Voucher WHERE VoucherID = ?"), {id}).toString(),
        (refused ? QDate(2024, 5, 10) : date).toString(Qt::ISODate));
}

// Two different refusals guard a received plan. A record loaded before the receipt is stale
// whatever it changes; one loaded after it is refused only for touching the plan.
void TestCaseRecord::updateWhileLockedLeavesTheSchedule()
{
    const qint64 id = saveFull();
    // Loaded before the receipt on purpose: this record does not know of the lock, and its version
    // of the case is out of date once the receipt is stored.
    CaseRecord r = *LoadCase(id);
    casefix::addCaseVoucher(500, QStringLiteral("Installment Receipt"), id);
    r.installments = casefix::schedule(6); // a recalculated plan
    r.caseNo = QStringLiteral("12B");
    // Loaded before the receipt: refused whole, nothing written.
    QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser, UpdateCase(r));
    QCOMPARE(value(QStringLiteral("SELECT CaseNo FROM Voucher WHERE VoucherID = ?"), {id}).toString(),
        QStringLiteral("12A"));
    // Loaded again, the plan stays as its receipts found it: another plan is
    // refused, the case number alone goes through.
    r = *LoadCase(id);
    QVERIFY(r.financeLocked);
    r.caseNo = QStringLiteral("12B");
    // A copy carries the new plan, so that r stays a clean record with only its number changed.
    // The refused attempt writes nothing, and r can be saved afterwards without being loaded
    // again.
    CaseRecord replanned = r;
    replanned.installments = casefix::schedule(6);
    try {
        UpdateCase(replanned);
        QFAIL("another plan was written over a locked schedule");
    } catch (const CaseRefused& e) {
        QCOMPARE(e.refusal().text, kPlanLockedText);
    }
    UpdateCase(r);
    QCOMPARE(count(QStringLiteral("Installments"), id), 12);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Installments WHERE VoucherID = ? AND CaseNo = '12B' AND "
                                  "InstallmentAmt = 110"),
                 {id})
                 .toInt(),
        12);
}

// A case with receipts whose stored plan stands further off its figures than
// rounding leaves (written by an older program): an update keeping its
// figures goes through, one changing them is refused.
void TestCaseRecord::lockedPlanStoredOffIsKeptWithItsFigures()
{
    const qint64 id = saveFull();
    casefix::addCaseVoucher(500, QStringLiteral("Installment Receipt"), id);
    // The installment and its capital part rise by the same 0.40, so the row still equals its
    // parts. Only the plan as a whole is off: 1,320.40 against 1,320, where twelve rows may differ
    // by 0.06.
    db::exec(db::CompanyDatabase,
        QStringLiteral("UPDATE Installments SET InstallmentAmt = 110.40, CapitalAmt = CapitalAmt + 0.40 "
                       "WHERE VoucherID = ? AND InstallmentNo = 12"),
        {id});
    testing::breaksOnPurpose(*m_company, {testing::caseRow(booksaudit::Rule::NewCasePlan, id)},
        QStringLiteral("a plan stored 40 paise off its figures by an older program"));
    CaseRecord r = *LoadCase(id);
    QVERIFY(r.financeLocked);
    r.caseNo = QStringLiteral("12B");
    UpdateCase(r);
    QCOMPARE(value(QStringLiteral("SELECT CaseNo FROM Voucher WHERE VoucherID = ?"), {id}).toString(),
        QStringLiteral("12B"));
    // The update above changed the stored row, so r is out of date and has to be loaded again
    // before the next attempt.
    r = *LoadCase(id);
    // Loan and agreed value rise together, which keeps the agreed value equal to its parts. The
    // refusal can then come only from the plan, which no longer repays the loan.
    r.disbursment += 100;
    r.agreedValue += 100;
    try {
        UpdateCase(r);
        QFAIL("figures changed under a received plan that does not repay them");
    } catch (const CaseRefused& e) {
        QCOMPARE(e.refusal().text, kPlanLockedText);
    }
}

// Two clerks on case 12A. Clerk B updates its vehicle number and a
// guarantor's mobile, or receives its first installment; clerk A, who loaded
// the case before, types an engine number (and, against the receipt, a plan
// of 6 installments with hire charges of 60) and updates: refused, nothing
// of his written, B's work kept. A loads the case again and types his change
// once more: both stand (a plan change against a receipt stays refused).
void TestCaseRecord::staleCaseSavesAreRefused_data()
{
    QTest::addColumn<bool>("received");
    QTest::newRow("vehicle and guarantor changed") << false;
    QTest::newRow("first installment received, plan changed") << true;
}

void TestCaseRecord::staleCaseSavesAreRefused()
{
    QFETCH(bool, received);
    const qint64 id = saveFull();
    // Both records are taken before either user writes. Each carries the state it was read in, and
    // the update compares that state with the stored row.
    CaseRecord a = *LoadCase(id);
    CaseRecord b = *LoadCase(id);
    if (received) {
        casefix::addInstallmentReceipt(600, id, 1, QStringLiteral("2024-06-05"), 110,
            {{b.installments.at(0).installmentId, 110}});
        // The new plan is made consistent in itself: six rows with 10 of hire charges each give
        // the 60 entered, and each installment is its capital plus 10. The update then has only
        // its age to be refused for, not its arithmetic.
        a.installments = casefix::schedule(6);
        a.hireCharges = 60;
        a.noOfInstallments = 6;
        a.agreedValue = 1290;
        for (cases::InstallmentRow& row : a.installments)
            row.installmentAmt = row.capitalAmt + 10, row.hireChargesAmt = 10;
    } else {
        b.vehicleNo = QStringLiteral("PB-10-5555");
        b.gMobile1 = QStringLiteral("98765 43210");
        UpdateCase(b);
    }
    // The columns are joined in SQL, where || with a Null gives Null. The comparison after the
    // refusal therefore needs all five columns to hold a value, or it would compare nothing with
    // nothing.
    const QString rowBefore = value(QStringLiteral("SELECT VehicleNo || '|' || GMobile1 || '|' || EngineNo || '|' || "
                                                   "HireCharges || '|' || AgreedValue FROM Voucher WHERE VoucherID = ?"),
        {id}).toString();
    const QStringList linesBefore = casefix::dump(*LoadCase(id));
    a.engineNo = QStringLiteral("ENG-99");
    try {
        UpdateCase(a);
        QFAIL("the stale update went through");
    } catch (const records::ChangedByAnotherUser& e) {
        // The type of the exception and its text both count. CaseRefused would mean that the
        // content was judged, while this one tells the user to load the case again.
        QCOMPARE(e.description(), QStringLiteral("This case has been changed or deleted by another user"));
    }
    QCOMPARE(value(QStringLiteral("SELECT VehicleNo || '|' || GMobile1 || '|' || EngineNo || '|' || HireCharges || "
                                  "'|' || AgreedValue FROM Voucher WHERE VoucherID = ?"),
                 {id}).toString(),
        rowBefore);
    QCOMPARE(casefix::dump(*LoadCase(id)), linesBefore);
    QCOMPARE(count(QStringLiteral("Installments"), id), 12);

    CaseRecord again = *LoadCase(id);
    again.engineNo = QStringLiteral("ENG-99");
    if (received) {
        CaseRecord replanned = again;
        replanned.installments = a.installments;
        replanned.hireCharges = 60;
        replanned.agreedValue = 1290;
        // The record is current here, so the answer is CaseRefused and no longer
        // ChangedByAnotherUser: a changed plan stays refused after a receipt however often the
        // case is loaded.
        QVERIFY_THROWS_EXCEPTION(CaseRefused, UpdateCase(replanned));
        // Only the figures changed, the schedule kept: they no longer add up.
        replanned.installments = again.installments;
        QVERIFY_THROWS_EXCEPTION(CaseRefused, UpdateCase(replanned));
    }
    UpdateCase(again);
    const CaseRecord stored = *LoadCase(id);
    QCOMPARE(stored.engineNo, QStringLiteral("ENG-99"));
    // What is expected depends on the row of the data table. With a receipt the other user left
    // the header alone and the fixture's values stand; without one his vehicle and mobile number
    // must have survived this update.
    QCOMPARE(stored.vehicleNo, received ? QStringLiteral("PB-10-1234") : QStringLiteral("PB-10-5555"));
    QCOMPARE(stored.gMobile1, received ? QStringLiteral("9111") : QStringLiteral("98765 43210"));
    QCOMPARE(stored.installments.size(), 12);
    QCOMPARE(stored.hireCharges, 120.0);
}

// An update must not create a case. It fails when its row is not there, and leaves no side rows
// under that key.
void TestCaseRecord::updateOfAMissingCaseChangesNothing()
{
    const qint64 id = saveFull();
    CaseRecord r = *LoadCase(id);
    r.voucherId = id + 100;
    // ReadVoucher is called for a key that has no row, so the record's loaded state matches what
    // is stored. The update still fails, so finding nothing changed is not enough: the row has to
    // exist.
    r.loaded = records::ReadVoucher(id + 100);
    QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser, UpdateCase(r));
    QCOMPARE(count(QStringLiteral("PDC"), id + 100), 0);
    QCOMPARE(count(QStringLiteral("Installments"), id), 12);

    // Nor is a voucher of another type written over as a case.
    casefix::addCaseVoucher(700, QStringLiteral("Payment"), 0);
    r.voucherId = 700;
    r.loaded = records::ReadVoucher(700);
    // The loaded state belongs to voucher 700 itself and is current, so the record is not stale.
    // The payment is protected by its type, and the error is an SqlError instead of one of the two
    // refusals used elsewhere.
    QVERIFY_THROWS_EXCEPTION(db::SqlError, UpdateCase(r));
    QCOMPARE(value(QStringLiteral("SELECT TransactionType FROM Voucher WHERE VoucherID = 700")).toString(),
        QStringLiteral("Payment"));
    QCOMPARE(count(QStringLiteral("PDC"), 700), 0);
}

namespace {
// The bound is exclusive. The row "loan amount at the limit" uses exactly 1e13 and expects this
// text.
const QString kTooLarge = QStringLiteral("The amount is too large: an amount must be below 10,000,000,000,000");
} // namespace

void TestCaseRecord::refusals_data()
{
    // The number of the fault, which the switch in refusals turns into a change of the record. A
    // new row needs its own case there, or the record stays valid and the test fails as not
    // refused.
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("field");
    // Position of the installment in the list, counted from 0, or -1 when the refusal names no
    // row. Installment No. 4 in the text is therefore row 3 here.
    QTest::addColumn<int>("row");
    QTest::newRow("no party") << 0 << QStringLiteral("Account Name is not Valid") << int(CaseField::Party) << -1;
    QTest::newRow("no payment mode") << 1 << QStringLiteral("Please Choose a Valid Payment Mode")
                                     << int(CaseField::PaymentMode) << -1;
    const QString outside = QStringLiteral("The selected Date does not fall within current Financial Year Limits.\r"
                                           "Date must be within 01-04-2024 and 31-03-2025");
    QTest::newRow("after the session") << 2 << outside << int(CaseField::Date) << -1;
    QTest::newRow("before the session") << 3 << outside << int(CaseField::Date) << -1;
    QTest::newRow("bad due date") << 4 << QStringLiteral("Installment No. 4 has no valid Due Date")
                                  << int(CaseField::Installments) << 3;
    // One paisa is enough. The agreed value has no rounding allowance, unlike the plan totals,
    // which may differ by half a paisa for each row.
    QTest::newRow("unbalanced by a paisa")
        << 5
        << QStringLiteral("Debit & Credit Totals Should be Equal\rAgreed Value must be Loan Amount + Hire Charges + Contingency")
        << int(CaseField::Finance) << -1;
    QTest::newRow("number of another case") << 6 << QStringLiteral("Agreement No. 12A already exists")
                                            << int(CaseField::CaseNo) << -1;
    QTest::newRow("due date of a five-digit year") << 7 << QStringLiteral("Installment No. 4 has no valid Due Date")
                                                   << int(CaseField::Installments) << 3;
    QTest::newRow("case number of twenty digits") << 8 << QStringLiteral("Please Enter a Valid Case No.")
                                                  << int(CaseField::CaseNo) << -1;
    QTest::newRow("case figure of twenty digits") << 9 << kTooLarge
                                                  << int(CaseField::Finance) << -1;
    QTest::newRow("installment figure of 1e20") << 10 << kTooLarge
                                                << int(CaseField::Installments) << 2;
    QTest::newRow("loan amount at the limit") << 11 << kTooLarge << int(CaseField::Finance) << -1;
    // A case number that starts with a number starts with a whole number
    // from 1, the refusal naming the box ("A12" starts with none).
    const auto notWhole = [](const QString& typed) {
        return QStringLiteral("Agreement No. %1 is not valid: a number is a whole number from 1 to 999,999,999,999.")
            .arg(typed);
    };
    QTest::newRow("case number 0") << 12 << notWhole(QStringLiteral("0")) << int(CaseField::CaseNo) << -1;
    QTest::newRow("case number -5") << 13 << notWhole(QStringLiteral("-5")) << int(CaseField::CaseNo) << -1;
    QTest::newRow("case number 12.5") << 14 << notWhole(QStringLiteral("12.5")) << int(CaseField::CaseNo) << -1;
    QTest::newRow("case number 0/A") << 15 << notWhole(QStringLiteral("0/A")) << int(CaseField::CaseNo) << -1;
}

// Starts from a valid case, puts in one fault and sends it down three roads: the window's check, a
// new save and an update. Each must give the same text, and the two saves must also name the field
// and row and write nothing.
void TestCaseRecord::refusals()
{
    QFETCH(int, what);
    QFETCH(QString, text);
    QFETCH(int, field);
    QFETCH(int, row);

    // Holds number 12A, which fault 6 runs into, and is the case that the second pass updates for
    // the other faults.
    const qint64 first = saveFull();

    CaseRecord r = casefix::fullCase();
    // A free number, so that the collision with the stored case arises only where fault 6 asks for
    // it.
    r.caseNo = QStringLiteral("13");
    switch (what) {
    case 0: r.accountId = 0; break;
    case 1: r.accountId1 = 0; break;
    case 2: r.date = QDate(2025, 4, 1); break;
    // The first day after the session, and in the next line the last day before it, so both ends
    // of the range are tested at their edge.
    case 3: r.date = QDate(2024, 3, 31); break;
    case 4: r.installments[3].dueDate = QStringLiteral("31-02-2025"); break;
    case 5: r.agreedValue += 0.01; break;
    case 6: r.caseNo = QStringLiteral("12A"); break;
    case 7: r.installments[3].dueDate = QStringLiteral("05-06-99999"); break;
    case 8: r.caseNo = QStringLiteral("99999999999999999999"); break;
    case 9: r.costOfVehicle = 12345678901234567890.0; break;
    case 10: r.installments[2].installmentAmt = 1e20; break;
    // This loan also no longer fits the agreed value. The expected text speaks of the size, so
    // amounts are judged for size before they are held against each other.
    case 11: r.disbursment = 1e13; break;
    case 12: r.caseNo = QStringLiteral("0"); break;
    case 13: r.caseNo = QStringLiteral("-5"); break;
    case 14: r.caseNo = QStringLiteral("12.5"); break;
    case 15: r.caseNo = QStringLiteral("0/A"); break;
    }
    // The window's check gives the refusal first (the number is checked at save).
    if (what != 6 && what != 8 && what < 12) {
        const auto checked = CheckCase(r, PlanTotalsOf(r.installments));
        QVERIFY(checked);
        QCOMPARE(checked->text, text);
    }
    // The save refuses too, writing nothing; so does an update of the stored case.
    for (int pass = 0; pass < 2; ++pass) {
        CaseRecord attempt = r;
        if (pass == 1) {
            // For an update the number must clash with a different case. A case 14 is stored and
            // then renumbered to 12A; giving the first case its own number would be no clash.
            if (what == 6) {
                // Another stored case takes the first one's number.
                CaseRecord other = casefix::fullCase();
                other.caseNo = QStringLiteral("14");
                attempt = *LoadCase(SaveNewCase(other).voucherId);
                attempt.caseNo = QStringLiteral("12A");
            } else {
                // The faulty record takes on the key and loaded state of the stored case, so it
                // counts as current. It also takes the stored installments with their keys, and
                // where the fault lies in an installment just that one value is carried over.
                const CaseRecord stored = *LoadCase(first);
                const auto inst = attempt.installments;
                attempt.voucherId = first;
                attempt.loaded = stored.loaded;
                attempt.installments = stored.installments;
                if (what == 4 || what == 7)
                    attempt.installments[3].dueDate = inst[3].dueDate;
                if (what == 10)
                    attempt.installments[2].installmentAmt = inst[2].installmentAmt;
            }
        }
        // Counted after the block above, since fault 6 stores one more case in it. The counts then
        // cover only what the refused attempt itself might have written.
        const int v0 = value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt();
        const int t0 = value(QStringLiteral("SELECT count(*) FROM Tran")).toInt();
        const QString before = casefix::dump(*LoadCase(first)).join(QLatin1Char('\n'));
        try {
            pass == 0 ? SaveNewCase(attempt) : UpdateCase(attempt);
            QFAIL("not refused");
        } catch (const CaseRefused& e) {
            QCOMPARE(e.refusal().text, text);
            QCOMPARE(int(e.refusal().field), field);
            QCOMPARE(e.refusal().row, row);
        }
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), v0);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Tran")).toInt(), t0);
        QCOMPARE(casefix::dump(*LoadCase(first)).join(QLatin1Char('\n')), before);
    }
}

// Tests the check with totals that are altered directly, without touching the rows, so each plan
// message can be reached alone.
void TestCaseRecord::planTotalsAreChecked()
{
    CaseRecord r = casefix::fullCase();
    PlanTotals t = PlanTotalsOf(r.installments);
    // Twelve rows of 110 give 1,320 and twelve capital parts of 100 give 1,200. These totals agree
    // with the fixture's loan and hire charges.
    QCOMPARE(t.installments, 1320.0);
    QCOMPARE(t.principal, 1200.0);
    t.principal = 1199;
    QCOMPARE(CheckCase(r, t)->text,
        QStringLiteral("Installment Plan Principle Amount does not match with total Disbursement Amount"));
    // The save holds the grid against the case's hire charges (120): the
    // builder's own rounding (half a paisa a row, 0.06 over 12) passes, a
    // paisa more is refused, and so is 0.99.
    t = PlanTotalsOf(r.installments);
    t.hireCharges = 119.94;
    QVERIFY(!CheckCase(r, t));
    for (double hire : {119.93, 119.01, 119.0}) {
        t.hireCharges = hire;
        QCOMPARE(CheckCase(r, t)->text,
            QStringLiteral("Installment Plan Hire Charges Amount does not match with total hire charges"));
    }
    // Without a plan, a loan gives the first plan message; with no loan and no
    // hire charges the case passes without installments.
    r.installments.clear();
    QCOMPARE(CheckCase(r, PlanTotalsOf(r.installments))->text,
        QStringLiteral("Installment Plan Amount does not match with total loan amount + hire charges"));
    // All four figures go to zero together. The agreed value would otherwise no longer equal its
    // parts, and the check would refuse the case for that instead of accepting it without a plan.
    r.disbursment = 0;
    r.hireCharges = 0;
    r.contingencyDeposit = 0;
    r.agreedValue = 0;
    QVERIFY(!CheckCase(r, PlanTotalsOf(r.installments)));
}

void TestCaseRecord::saveRefusesAPlanOffWhatTheHirerOwes_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<int>("column"); // 0 installments, 1 hire charges, 2 principal
    QTest::addColumn<double>("off");
    QTest::addColumn<QString>("message");
    const QString amount = QStringLiteral("Installment Plan Amount does not match with total loan amount + hire charges");
    const QString hire = QStringLiteral("Installment Plan Hire Charges Amount does not match with total hire charges");
    const QString principal =
        QStringLiteral("Installment Plan Principle Amount does not match with total Disbursement Amount");
    // Both roads get the same faults, so that an update cannot be laxer than a new save.
    for (bool update : {false, true}) {
        const QByteArray road = update ? "update" : "new case";
        QTest::newRow(road + ", installments 0.50 over") << update << 0 << 0.5 << amount;
        // Twelve installments may stand 6 paise off, not 7.
        QTest::newRow(road + ", installments 0.07 over") << update << 0 << 0.07 << amount;
        QTest::newRow(road + ", installments 0.07 short") << update << 0 << -0.07 << amount;
        QTest::newRow(road + ", installments 0.99 short") << update << 0 << -0.99 << amount;
        // One column is moved and the others are left alone, so the installment total still fits
        // here. The message expected is that of the column itself, which shows that each column is
        // held against its own figure.
        QTest::newRow(road + ", hire charges 0.07 over") << update << 1 << 0.07 << hire;
        QTest::newRow(road + ", principal 0.98 short") << update << 2 << -0.98 << principal;
    }
}

void TestCaseRecord::saveRefusesAPlanOffWhatTheHirerOwes()
{
    QFETCH(bool, update);
    QFETCH(int, column);
    QFETCH(double, off);
    QFETCH(QString, message);

    // The save routine itself refuses a plan whose columns miss the case's
    // figures by more than the builder's rounding, whichever window (or tool)
    // calls it, and writes nothing.
    CaseRecord attempt = casefix::fullCase();
    if (update) {
        attempt = *LoadCase(saveFull());
    }
    // The copy is taken before the row below is reached through a reference. Access for writing
    // detaches the shared Qt list, so the change stays in attempt and this copy keeps the right
    // amounts for the second save.
    const CaseRecord right = attempt;
    InstallmentRow& row = attempt.installments[4];
    // The order of these pointers is the meaning of the column number in the data table: 0
    // installments, 1 hire charges, 2 principal.
    double* cells[] = {&row.installmentAmt, &row.hireChargesAmt, &row.capitalAmt};
    *cells[column] += off;
    const int vouchers = value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt();
    const int lines = value(QStringLiteral("SELECT count(*) FROM Tran")).toInt();
    const QString before = update ? casefix::dump(*LoadCase(attempt.voucherId)).join(QLatin1Char('\n')) : QString();
    try {
        update ? UpdateCase(attempt) : SaveNewCase(attempt);
        QFAIL("a plan off the case's figures was saved");
    } catch (const CaseRefused& e) {
        QCOMPARE(e.refusal().text, message);
    }
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), vouchers);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Tran")).toInt(), lines);
    if (update)
        QCOMPARE(casefix::dump(*LoadCase(attempt.voucherId)).join(QLatin1Char('\n')), before);

    // The clerk mends the row (or calculates the plan again): saved.
    attempt.installments[4] = right.installments[4];
    // Also shows that the refusal left nothing behind: a new case can still take its number, and
    // an update still finds the stored row as it was loaded.
    const SaveResult saved = update ? UpdateCase(attempt) : SaveNewCase(attempt);
    QCOMPARE(LoadCase(saved.voucherId)->installments.size(), right.installments.size());
}

// Twelve installments each rounded to paise on its own may stand up to 6
// paise off what the hirer is debited with (a plan whose last installment
// did not take up the rounding): saved on either road, and the books audit
// at the end of the test takes it too.
void TestCaseRecord::saveTakesAPlanWithinItsRounding()
{
    // Both passes run in the same company, so the new case takes number 31 and leaves 12A free for
    // saveFull in the second pass.
    for (bool update : {false, true}) {
        CaseRecord attempt = casefix::fullCase();
        if (update)
            attempt = *LoadCase(saveFull());
        else
            attempt.caseNo = QStringLiteral("31");
        // 0.06 is the most that twelve rows may differ, half a paisa for each. The capital part
        // rises by the same amount, so the row still equals its parts and the total becomes
        // 1,320.06.
        attempt.installments[4].installmentAmt += 0.06;
        attempt.installments[4].capitalAmt += 0.06;
        const SaveResult saved = update ? UpdateCase(attempt) : SaveNewCase(attempt);
        QCOMPARE(value(QStringLiteral("SELECT TOTAL(InstallmentAmt) FROM Installments WHERE VoucherID = ?"),
                     {saved.voucherId})
                     .toDouble(),
            1320.06);
    }
}

void TestCaseRecord::amountsAreTakenInPaiseOnce()
{
    // A loan typed with a third decimal is taken in whole paise once, before
    // the plan and the agreed value are worked out from it: the agreed value
    // the calculation gives adds up to the parts the books hold, and so do
    // the installments.
    CaseRecord typed = casefix::fullCase();
    // 42,635.995 lies halfway between two paise and is taken as 42,636.00. With hire charges of
    // 532.95 the agreed value is 43,168.95, and no half paisa is left to be rounded a second time.
    typed.disbursment = 42635.995;
    typed.hireCharges = 532.95;
    typed.contingencyDeposit = 0;
    typed.advanceEMI = 0;
    typed.installmentFirst = 0;
    typed.installmentRest = 0;
    typed.calculationMethod = QStringLiteral("Flat");
    CaseRecord r = CaseInPaise(typed);
    QCOMPARE(r.disbursment, 42636.0);
    // Only amounts are taken in paise. The rate and the number of installments are no amounts and
    // must come through unchanged.
    QCOMPARE(r.interestRate, typed.interestRate);
    QCOMPARE(r.noOfInstallments, typed.noOfInstallments);
    PlanBoxes boxes = PlanBoxesOf(r);
    // The rate is cleared along with the two installment boxes above, and the plan is worked out
    // from loan and hire charges. The values the calculation finds are copied back to the record
    // below, so that it agrees with its schedule.
    boxes.interestRate = 0;
    const PlanCalculation plan = CalculateInstallmentPlan(boxes);
    QVERIFY(!plan.refusal);
    QCOMPARE(plan.agreedValue, QStringLiteral("43168.95"));
    r.agreedValue = plan.agreedValue.toDouble();
    r.installmentFirst = plan.boxes.firstInstallment;
    r.installmentRest = plan.boxes.restInstallment;
    r.interestRate = plan.boxes.interestRate;
    r.installments = testing::installmentRowsOf(plan.schedule);
    // Compared in whole paise, as integers, so that the sum of many decimal fractions cannot
    // differ by a trace in the last digits.
    QCOMPARE(amounts::Paise(PlanTotalsOf(r.installments).installments), amounts::Paise(42636.0 + 532.95));

    // The same figures with the agreed value typed to three decimals too:
    // the save takes each amount in whole paise once, half away from zero
    // as the decimal text reads, so the agreed value is still the loan and
    // the hire charges together and the case is saved, every figure in paise.
    CaseRecord apart = r;
    apart.disbursment = 42635.995;
    // As typed, 42,635.995 + 532.95 = 43,168.945. Taken in paise each on its own, 42,636.00 +
    // 532.95 = 43,168.95, so both forms agree. The half has to be read from the decimal text,
    // because the binary value of such a number may lie just below it.
    apart.agreedValue = 43168.945;
    const qint64 id = SaveNewCase(apart).voucherId;
    QCOMPARE(value(QStringLiteral("SELECT Disbursment FROM Voucher WHERE VoucherID = ?"), {id}).toDouble(), 42636.0);
    QCOMPARE(value(QStringLiteral("SELECT AgreedValue FROM Voucher WHERE VoucherID = ?"), {id}).toDouble(), 43168.95);
    QCOMPARE(value(QStringLiteral("SELECT TOTAL(Amount) FROM Tran WHERE VoucherID = ? AND DC = 'D'"), {id}).toDouble(),
        value(QStringLiteral("SELECT TOTAL(Amount) FROM Tran WHERE VoucherID = ? AND DC = 'C'"), {id}).toDouble());
}

void TestCaseRecord::typedThirdDecimalIsTakenOnce_data()
{
    // A case handed to the save with amounts of three decimals (as a tool or
    // an older window may): each is taken in whole paise once, half away from
    // zero on its decimal text, before the plan and the opening entries are
    // worked out; the loan and the agreed value typed to agree still agree.
    QTest::addColumn<double>("loan");
    QTest::addColumn<double>("hire");
    QTest::addColumn<double>("agreed");
    QTest::addColumn<double>("loanHeld");
    QTest::addColumn<double>("agreedHeld");
    QTest::newRow("a third decimal of 5 below 9") << 42635.995 << 532.95 << 43168.945 << 42636.0 << 43168.95;
    QTest::newRow("a third decimal of 5 below an even paisa") << 1234.105 << 100.0 << 1334.105 << 1234.11 << 1334.11;
    // The fourth decimal case of the pair 4 and 6: 1,234.104 goes down to 1,234.10 and the agreed
    // 3,579.304 to 3,579.30, while with a 6 both go up by one paisa.
    QTest::newRow("a third decimal of 4") << 1234.104 << 2345.2 << 3579.304 << 1234.10 << 3579.30;
    QTest::newRow("a third decimal of 6") << 1234.106 << 2345.2 << 3579.306 << 1234.11 << 3579.31;
    // The loan needs no rounding here. Hire charges of 2,345.205 become 2,345.21 and the agreed
    // value of 3,579.305 becomes 3,579.31, which is again 1,234.10 + 2,345.21.
    QTest::newRow("hire charges of three decimals too") << 1234.10 << 2345.205 << 3579.305 << 1234.10 << 3579.31;
}

void TestCaseRecord::typedThirdDecimalIsTakenOnce()
{
    QFETCH(double, loan);
    QFETCH(double, hire);
    QFETCH(double, agreed);
    QFETCH(double, loanHeld);
    QFETCH(double, agreedHeld);
    // The plan as the builder makes it of the figures in paise.
    CaseRecord typed = casefix::fullCase();
    typed.disbursment = loan;
    typed.hireCharges = hire;
    // Contingency, advance, file charges, FOS and insurance are set to zero so that the party's
    // debit is the loan and the hire charges alone. The last comparisons of the test rest on that.
    typed.contingencyDeposit = 0;
    typed.contingencyRate = 0;
    typed.advance = false;
    typed.advanceReceipt = 0;
    typed.fileCharges = typed.fos = typed.insurancePrepaid = 0;
    typed.fosFirst = typed.fosRest = 0;
    typed.advanceEMI = 0;
    typed.installmentFirst = 0;
    typed.installmentRest = 0;
    typed.calculationMethod = QStringLiteral("Flat");
    CaseRecord r = CaseInPaise(typed);
    PlanBoxes boxes = PlanBoxesOf(r);
    boxes.interestRate = 0;
    const PlanCalculation plan = CalculateInstallmentPlan(boxes);
    QVERIFY(!plan.refusal);
    QCOMPARE(plan.agreedValue.toDouble(), agreedHeld);
    r.installmentFirst = plan.boxes.firstInstallment;
    r.installmentRest = plan.boxes.restInstallment;
    r.interestRate = plan.boxes.interestRate;
    r.installments = testing::installmentRowsOf(plan.schedule);
    // Handed to the save with the figures as typed.
    r.disbursment = loan;
    // The amounts go back to the typed form, while the plan stays as it was made from the figures
    // in paise. The save has to reach those same figures itself, or plan and case would not match.
    r.hireCharges = hire;
    r.agreedValue = agreed;
    const qint64 id = SaveNewCase(r).voucherId;
    QCOMPARE(value(QStringLiteral("SELECT Disbursment FROM Voucher WHERE VoucherID = ?"), {id}).toDouble(), loanHeld);
    QCOMPARE(value(QStringLiteral("SELECT AgreedValue FROM Voucher WHERE VoucherID = ?"), {id}).toDouble(), agreedHeld);
    // Every row of the plan is its parts, and the installments are what the
    // hirer is debited.
    QSqlQuery rows = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentAmt, HireChargesAmt, ContingencyAmt, CapitalAmt FROM Installments "
                       "WHERE VoucherID = ?"),
        {id});
    qint64 installments = 0;
    while (rows.next()) {
        // Each amount becomes a whole number of paise before anything is added, so the row must
        // equal hire charges, contingency and capital exactly.
        const qint64 own = amounts::Paise(rows.value(0).toDouble());
        QCOMPARE(own, amounts::Paise(rows.value(1).toDouble()) + amounts::Paise(rows.value(2).toDouble())
                + amounts::Paise(rows.value(3).toDouble()));
        installments += own;
    }
    const qint64 debited = amounts::Paise(value(QStringLiteral("SELECT TOTAL(Amount) FROM Tran WHERE VoucherID = ? "
                                                               "AND DC = 'D' AND AccountID = ?"),
        {id, r.accountId}).toDouble());
    // Three figures from different tables have to meet: the sum of the plan, the party's debit in
    // the opening entries and the agreed value of the case.
    QCOMPARE(installments, debited);
    QCOMPARE(debited, amounts::Paise(agreedHeld));
}

void TestCaseRecord::proposalTakenMeanwhileIsTakenAfresh()
{
    QCOMPARE(ProposeCaseNumber(), qint64(1));
    CaseRecord mine = casefix::fullCase();
    mine.caseNo = QString::number(ProposeCaseNumber());
    // A number equal to proposedCaseNo counts as offered by the program and not chosen by the
    // user. If it is taken meanwhile, the save moves on to the next one; a typed number that is
    // taken is refused, as fault 6 in refusals shows.
    mine.proposedCaseNo = mine.caseNo;
    // Another user saves case 1 first.
    CaseRecord theirs = casefix::fullCase();
    theirs.caseNo = QStringLiteral("1");
    SaveNewCase(theirs);
    const SaveResult saved = SaveNewCase(mine);
    QCOMPARE(saved.caseNo, QStringLiteral("2"));
    QCOMPARE(value(QStringLiteral("SELECT CaseNo FROM Voucher WHERE VoucherID = ?"), {saved.voucherId}).toString(),
        QStringLiteral("2"));
    // The new number must reach the side rows as well. A save that changed only the case row would
    // leave the installments under number 1, which belongs to the other user's case.
    QCOMPARE(value(QStringLiteral("SELECT CaseNo FROM Installments WHERE VoucherID = ? LIMIT 1"), {saved.voucherId})
                 .toString(),
        QStringLiteral("2"));
}

// The proposal is one more than the highest number among cases, new and old together, and is 1 in
// an empty company.
void TestCaseRecord::proposeCaseNumber()
{
    QCOMPARE(ProposeCaseNumber(), qint64(1));
    // The old case with 40 is the highest and gives 41. The new case has 35, and the payment's 90
    // must not count because it is not a case.
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, CaseNo, Date) VALUES "
                       "(1, 'Old Case', 40, '40', '2024-05-01'), (2, 'New Case', 35, '35', '2024-05-01'), "
                       "(3, 'Payment', 90, NULL, '2024-05-01')"));
    // The rows were inserted by SQL and not by the save, so the basis of their hire charges is
    // recorded separately.
    cases::RecordHireChargesBasis(1, false);
    cases::RecordHireChargesBasis(2, false);
    QCOMPARE(ProposeCaseNumber(), qint64(41));
    QVERIFY(CaseNumberTaken(QStringLiteral("40")));
    // The second argument leaves out a case by its key. Case 1 holds number 40 itself and so does
    // not stand in its own way when it is updated.
    QVERIFY(!CaseNumberTaken(QStringLiteral("40"), 1));
    QVERIFY(!CaseNumberTaken(QStringLiteral("90")));
    // The new case's key follows every voucher type.
    CaseRecord r = casefix::fullCase();
    r.caseNo = QStringLiteral("41");
    // Keys are shared by all voucher types, unlike case numbers: the highest key is the payment's
    // 3, so the case gets 4.
    QCOMPARE(SaveNewCase(r).voucherId, qint64(4));
    // A number stored beyond twelve digits (by an earlier version) never
    // drives the proposal.
    testing::breaksOnPurpose(*m_company,
        {testing::voucherRow(booksaudit::Rule::NumberNotWhole, 5), testing::voucherRow(booksaudit::Rule::NumberNotWhole, 6)},
        QStringLiteral("case numbers stored beyond twelve digits by an earlier version"));
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, CaseNo, Date) VALUES "
                       "(5, 'New Case', 9999999999999999, '9999999999999999', '2024-05-01'), "
                       "(6, 'Old Case', 1e20, '99999999999999999999', '2024-05-01')"));
    cases::RecordHireChargesBasis(5, false);
    cases::RecordHireChargesBasis(6, false);
    // Case 41 was saved above, so 42 follows. The two oversized numbers are passed over when the
    // highest is looked for; counted, they would push the proposal beyond what the save accepts.
    QCOMPARE(ProposeCaseNumber(), qint64(42));
}

void TestCaseRecord::failureRollsBackEverything()
{
    // The attachments' table set aside: the save fails at its last table.
    db::exec(db::CompanyDatabase, QStringLiteral("ALTER TABLE Attachments RENAME TO AttachmentsAside"));
    try {
        saveFull();
        QFAIL("no error");
    } catch (const db::SqlError&) {
    }
    // The company was empty before the save, so whole tables are counted: a single row anywhere
    // means that part of the save stayed.
    for (const QString& t : {QStringLiteral("Voucher"), QStringLiteral("Tran"), QStringLiteral("PDC"),
             QStringLiteral("Installments"), QStringLiteral("PaperHirer")})
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM %1").arg(t)).toInt(), 0);
    // Gives the table its name back, so that the company has its full set of tables again when the
    // test ends.
    db::exec(db::CompanyDatabase, QStringLiteral("ALTER TABLE AttachmentsAside RENAME TO Attachments"));
}

void TestCaseRecord::deleteRefusal_data()
{
    QTest::addColumn<QString>("type");
    // Stores a bare Receipt row that names the case, without a voucher of its own. It must block
    // the delete just as an installment receipt voucher does, and with the same text.
    QTest::addColumn<bool>("receiptRow");
    QTest::addColumn<QString>("text");
    const QString received = QStringLiteral("Some Installments have been received against this case\r"
                                            "First Delete these installments and then try again to delete the "
                                            "selected case");
    const QString others = QStringLiteral("Some Vouchers have been entered against this case\r"
                                          "First Delete these vouchers and then try again to delete the selected case");
    QTest::newRow("installment receipt") << QStringLiteral("Installment Receipt") << false << received;
    QTest::newRow("receipt row only") << QString() << true << received;
    QTest::newRow("expense voucher") << QStringLiteral("Expense Voucher") << false << others;
    QTest::newRow("close case") << QStringLiteral("Close Case") << false << others;
    QTest::newRow("refund") << QStringLiteral("Refund") << false << others;
}

void TestCaseRecord::deleteRefusal()
{
    QFETCH(QString, type);
    QFETCH(bool, receiptRow);
    QFETCH(QString, text);
    const qint64 id = saveFull();
    if (!type.isEmpty())
        casefix::addCaseVoucher(900, type, id);
    if (receiptRow) {
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::ReceiptRows, 901)},
            QStringLiteral("a receipt row of the case stands without its receipt voucher"));
        db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Receipt (VoucherID, CaseID) VALUES (901, ?)"), {id});
    }
    // DeleteRefusal answers whether the case may go without trying it. DeleteCase below is called
    // regardless of that answer and must refuse by itself, so a caller that skips the question
    // cannot remove a case with receipts.
    const auto refusal = DeleteRefusal(id);
    QVERIFY(refusal);
    QCOMPARE(refusal->text, text);
    QCOMPARE(refusal->title, QStringLiteral("Can Not Delete...!"));
    QCOMPARE(refusal->icon, msg::Icon::Critical);
    try {
        DeleteCase(records::ReadVoucher(id));
        QFAIL("not refused");
    } catch (const CaseRefused& e) {
        QCOMPARE(e.refusal().text, text);
    }
    QCOMPARE(count(QStringLiteral("Voucher"), id), 1);
    QCOMPARE(count(QStringLiteral("Installments"), id), 12);
}

// The newest case deleted: the next case takes neither its key nor the keys
// of its installments (a window may still hold them).
void TestCaseRecord::keysOfADeletedCaseAreNotGivenAgain()
{
    const qint64 first = saveFull();
    // Taken before the delete, when these keys are still in the table. Afterwards the table is
    // empty and its highest key would say nothing.
    const qint64 lastInstallment = value(QStringLiteral("SELECT MAX(InstallmentID) FROM Installments")).toLongLong();
    QVERIFY(DeleteCase(records::ReadVoucher(first)));
    const qint64 next = SaveNewCase(casefix::fullCase()).voucherId;
    // The key must be first + 1. A key worked out from the remaining rows alone would be the
    // deleted one again, since no voucher is left.
    QCOMPARE(next, first + 1);
    QCOMPARE(value(QStringLiteral("SELECT MIN(InstallmentID) FROM Installments WHERE VoucherID = ?"), {next}).toLongLong(),
        lastInstallment + 1);
    // Rewritten with its last row entered afresh, the stored row goes and the
    // new one takes a key never given.
    CaseRecord r = *LoadCase(next);
    const qint64 last = r.installments.last().installmentId;
    // Key 0 makes the last row a new one. Its stored row is no longer named by the record and is
    // removed, so the count stays at 12 while the highest key rises by one.
    r.installments.last().installmentId = 0;
    UpdateCase(r);
    QCOMPARE(value(QStringLiteral("SELECT MAX(InstallmentID) FROM Installments WHERE VoucherID = ?"), {next}).toLongLong(),
        last + 1);
    QCOMPARE(count(QStringLiteral("Installments"), next), 12);
}

void TestCaseRecord::deleteRemovesTheWholeCase()
{
    const qint64 id = saveFull();
    CaseRecord other = casefix::fullCase();
    other.caseNo = QStringLiteral("99");
    // A second case that must keep its rows. It shows that the delete goes by the case's key and
    // does not empty the tables.
    const qint64 keep = SaveNewCase(other).voucherId;
    QVERIFY(!DeleteRefusal(id));
    const records::Loaded loaded = records::ReadVoucher(id);
    QVERIFY(DeleteCase(loaded));
    for (const QString& t : {QStringLiteral("Voucher"), QStringLiteral("Installments"), QStringLiteral("Tran"),
             QStringLiteral("PDC"), QStringLiteral("Attachments"), QStringLiteral("PaperHirer"),
             QStringLiteral("PaperG1"), QStringLiteral("PaperG2")}) {
        QCOMPARE(count(t, id), 0);
        QVERIFY(count(t, keep) > 0);
    }
    // The same loaded state used twice. The row is gone by now, so the second delete is told that
    // another user changed or deleted the case.
    QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser, DeleteCase(loaded));
    // A voucher of another type is not a case to delete.
    casefix::addCaseVoucher(700, QStringLiteral("Payment"), 0);
    // A voucher that exists but is no case gives false without an exception, and stays. A missing
    // or changed case throws, so callers have to handle both outcomes.
    QVERIFY(!DeleteCase(records::ReadVoucher(700)));
    QCOMPARE(count(QStringLiteral("Voucher"), 700), 1);
}

namespace {

// The suggestion lists in the order of the window's boxes, each under its
// column's name.
QList<std::pair<QString, QStringList>> suggestionColumns(const CaseSuggestions& s)
{
    // Pairs each list with its column name, so one loop can hold them all against the table. A box
    // added to the window needs its entry here and in the columns of the test below.
    return {{QStringLiteral("ArticleName"), s.articleNames}, {QStringLiteral("Make"), s.makes},
        {QStringLiteral("DealerName"), s.dealerNames}, {QStringLiteral("InsuranceCompany"), s.insuranceCompanies},
        {QStringLiteral("AgentName"), s.agentNames}, {QStringLiteral("Model"), s.models},
        {QStringLiteral("DealerAddress"), s.dealerAddresses}, {QStringLiteral("GCity1"), s.gCities1},
        {QStringLiteral("GCity2"), s.gCities2}};
}

} // namespace

void TestCaseRecord::suggestionListsAreTheColumnsValues()
{
    // Missing values, empty texts, names that differ only in case (in and
    // beyond A-Z) and repeats, on new and old cases; the other vouchers
    // carry none of these columns.
    const QStringList columns = {QStringLiteral("ArticleName"), QStringLiteral("Make"), QStringLiteral("DealerName"),
        QStringLiteral("InsuranceCompany"), QStringLiteral("AgentName"), QStringLiteral("Model"),
        QStringLiteral("DealerAddress"), QStringLiteral("GCity1"), QStringLiteral("GCity2")};
    const QVariant null;
    // Eight values that make five entries: the Null is left out, and tractor and ÄGRA fall
    // together with the spellings that differ from them only in case.
    const QVariantList values = {QStringLiteral("Tractor"), null, QString(""), QStringLiteral("ägra"),
        QStringLiteral("Bus"), QStringLiteral("tractor"), QStringLiteral("ÄGRA"), QStringLiteral("Zeta")};
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    for (int row = 0; row < values.size(); ++row) {
        const qint64 id = 700 + row;
        // Keys run from 700 and case numbers from 1. Rows 2 and 5 are old cases and the other six
        // new ones, so both types have to be read to find the same values.
        QVariantList bound = {id, row % 3 == 2 ? QStringLiteral("Old Case") : QStringLiteral("New Case"), row + 1,
            QString::number(row + 1)};
        // Each column starts one value further along, so the columns carry the same eight values
        // on different rows. Row 0 has Tractor as its article and a Null make; the ninth column
        // comes round to the start again.
        for (int c = 0; c < columns.size(); ++c)
            bound << values.at((row + c) % values.size());
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, CaseNo, Date, %1) VALUES "
                           "(?, ?, ?, ?, '2024-05-01', %2)")
                .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            bound);
        RecordHireChargesBasis(id, false);
    }
    // Names that differ only in case ("tractor", "ÄGRA") can be no masters
    // beside their twins.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::MasterNamed, 705)},
        QStringLiteral("the cases name articles that differ only in case, which no master list holds"));
    casefix::addCaseVoucher(720, QStringLiteral("Payment"), 0);

    const CaseSuggestions lists = CaseSuggestionLists();
    for (const auto& [column, list] : suggestionColumns(lists)) {
        // What the window listed before: every row's distinct values, Null left out.
        QStringList expected;
        // The query reads all vouchers, the payment included, and sorts by the column's own
        // collation. The lists must match it in content, order and the spelling kept of two that
        // differ only in case.
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT Distinct %1 FROM Voucher Order By %1").arg(column));
        while (q.next())
            if (!q.value(0).isNull())
                expected << q.value(0).toString();
        QCOMPARE(list, expected);
        QCOMPARE(list.size(), 5); // "", ägra, Bus, Tractor, Zeta
    }
}

// The lists are read three times in one process, with a write between the reads. A list kept from
// an earlier read and not renewed would fail here.
void TestCaseRecord::suggestionListsFollowTheBooks()
{
    QVERIFY(CaseSuggestionLists().makes.isEmpty());
    // A case saved here is listed at the next read.
    CaseRecord r = casefix::fullCase();
    r.make = QStringLiteral("Sonalika");
    r.dealerName = QStringLiteral("Krishna Motors");
    SaveNewCase(r);
    CaseSuggestions lists = CaseSuggestionLists();
    QCOMPARE(lists.makes, QStringList{QStringLiteral("Sonalika")});
    QCOMPARE(lists.dealerNames, QStringList{QStringLiteral("Krishna Motors")});
    QCOMPARE(lists.articleNames, QStringList{QStringLiteral("Tractor")});

    // So is a change another user commits.
    const QString other = QStringLiteral("suggestionsOther");
    // A second connection to the same database file stands for the other user. The change does not
    // pass through the program's own save, so the next read has to find it in the database itself.
    db::open(other, db::database(db::CompanyDatabase).databaseName());
    db::exec(other,
        QStringLiteral("UPDATE Voucher SET Make = 'Eicher', GCity2 = 'Agra' WHERE TransactionType = 'New Case'"));
    db::close(other);
    lists = CaseSuggestionLists();
    QCOMPARE(lists.makes, QStringList{QStringLiteral("Eicher")});
    QCOMPARE(lists.gCities2, QStringList{QStringLiteral("Agra")});
}

// Runs the tests with a core application only, so no display is needed. The include below brings
// in the code moc makes for the Q_OBJECT class, which is needed here because the class is declared
// in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCaseRecord)
#include "tst_caserecord.moc"
