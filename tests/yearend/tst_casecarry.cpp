// A running case's money across the year end: the case of the old year and
// its take-over (Old Case) in the next year give an installment's receipt,
// its charge, the deposit and the hire charges once over both years. A save
// in either year counts what the other gave (the old year refuses what the
// next year has taken, the next year's bounds count what the year before
// gave), the change run again carries what the old year gave since and
// lists a case both years gave beyond it, and the audit of both years names
// such a case.

#include "cases/CaseClosure.h"
#include "cases/OldCaseFixtures.h"
#include "cases/OldCaseRecord.h"
#include "cases/OverdueExpenses.h"
#include "cases/ReceiptEngine.h"
#include "cases/Refunds.h"
#include "cases/TwoYearFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/CompanyCreation.h"
#include "data/CompanyFixtures.h"
#include "data/CompanyIdentity.h"
#include "data/DbModule.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "vouchers/ExpenseVouchers.h"
#include "yearend/CaseAcrossYears.h"
#include "yearend/CasesToSettle.h"
#include "yearend/YearChange.h"

#include <QDirIterator>
#include <QProcess>
#include <QtTest>

#include <functional>

using namespace cases;
using casefix::value;

namespace {

const QString kHirer = QStringLiteral("Ramesh Kumar");
const QString kCaseNo = QStringLiteral("7");
const QString kOldYear = QStringLiteral("01-04-2024 to 31-03-2025");
const QString kNextYear = QStringLiteral("01-04-2025 to 31-03-2026");

// Case 7 of 1 June 2024: 9,000 over 12 installments of 840.00 (hire charges
// 90.00 each, 1,080.00 in all), a deposit of 853.37; installment k due on
// the 5th, from July 2024 (installment 8: 5 February 2025).
QList<InstallmentRow> schedule()
{
    QList<InstallmentRow> rows;
    for (int n = 1; n <= 12; ++n) {
        InstallmentRow r;
        r.installmentNo = n;
        r.dueDate = QDate(2024, 7, 5).addMonths(n - 1).toString(QStringLiteral("dd-MM-yyyy"));
        r.installmentAmt = 840;
        r.hireChargesAmt = 90;
        r.capitalAmt = 750;
        r.capitalBalance = 9000 - 750 * n;
        rows << r;
    }
    return rows;
}

CaseRecord newCase()
{
    CaseRecord r;
    r.caseNo = kCaseNo;
    r.date = QDate(2024, 6, 1);
    r.accountId = casefix::kParty;
    r.accountName = kHirer;
    r.accountId1 = casefix::kBank;
    r.accountName1 = QStringLiteral("State Bank");
    r.noOfInstallments = 12;
    r.disbursment = 9000;
    r.hireCharges = 1080;
    r.contingencyDeposit = 853.37;
    r.agreedValue = 10933.37;
    r.calculationMethod = QStringLiteral("Flat");
    r.installmentFirst = 840;
    r.installmentRest = 840;
    r.hireChargesFirst = 90;
    r.hireChargesRest = 90;
    r.installmentDueDate = QDate(2024, 7, 5);
    r.expiryDate = QDate(2025, 6, 5);
    r.installments = schedule();
    return r;
}

qint64 voucherCount()
{
    return value(QStringLiteral("SELECT COUNT(*) FROM Voucher")).toLongLong();
}

// What a year gives the case, through the save routines.
enum class What { Receipt, Charge, Refund, Rebate };

// A hirer and the number of his case.
struct Hirer {
    qint64 accountId = casefix::kParty;
    QString name = kHirer;
    QString caseNo = kCaseNo;
};

// A receipt of the case's next installments, as many as named.
receipts::SavedReceipt pay(qint64 caseId, const QDate& on, int installments, const Hirer& hirer = {})
{
    receipts::ReceiptEntry e;
    e.caseId = caseId;
    e.caseNo = hirer.caseNo;
    e.accountId = hirer.accountId;
    e.accountName = hirer.name;
    e.paymentAccountId = casefix::kBank;
    e.paymentAccountName = QStringLiteral("State Bank");
    e.date = on;
    e.installmentPart = 840.0 * installments;
    e.lines = receipts::ListOutstandingInstallments(caseId);
    receipts::AllocateOverInstallments(e.lines, e.installmentPart);
    return receipts::SaveReceipt(e);
}

qint64 installmentId(qint64 caseId, int number)
{
    return value(QStringLiteral("SELECT InstallmentID FROM Installments WHERE VoucherID = ? AND InstallmentNo = ?"),
        {caseId, number})
        .toLongLong();
}

// A penal charge of installment 8, by the Expense Voucher window's save or
// by the receipt's overdue grid.
qint64 charge(qint64 caseId, const QDate& on, bool byTheGrid = false)
{
    if (byTheGrid) {
        OverdueExpenseEntry e;
        e.caseId = caseId;
        e.caseNo = kCaseNo;
        e.accountId = casefix::kParty;
        e.accountName = kHirer;
        e.date = on;
        OverdueGridRow row;
        row.setNumber(OverdueColID, double(installmentId(caseId, 8)));
        row.setNumber(OverdueColEmiNo, 8);
        row.setNumber(OverdueColEmiAmt, 840);
        row.cells[OverdueColPenal] = QStringLiteral("125.50");
        row.ticked = true;
        const ExpenseVoucherSave saved = SaveExpenseVouchers(e, {row});
        if (saved.refusal)
            throw casevouchers::EntryRefused(saved.refusal->message, 0);
        return saved.voucherIds.value(0);
    }
    expensevouchers::ExpenseEntry e;
    e.caseId = caseId;
    e.caseNo = kCaseNo;
    e.date = on;
    e.accountId = casefix::kParty;
    e.accountName = kHirer;
    e.installmentId = installmentId(caseId, 8);
    e.installmentNo = QStringLiteral("8");
    e.penal = QStringLiteral("125.50");
    return expensevouchers::SaveExpenseVoucher(e).voucherId;
}

// A refund of the deposit or a rebate of the hire charges, by the Refund
// window's save or by a closing.
qint64 giveBack(qint64 caseId, What what, const QString& amount, const QDate& on, bool byAClosing = false)
{
    const bool deposit = what == What::Refund;
    if (byAClosing) {
        closure::CloseCaseEntry e;
        e.caseId = caseId;
        e.caseNo = kCaseNo;
        e.date = on;
        e.accountId = casefix::kParty;
        e.accountName = kHirer;
        e.refund = deposit;
        e.contingencyAccountId = 62;
        e.contingencyAccountName = QStringLiteral("Contingency Deposit");
        e.refundAmount = deposit ? amount : QString();
        e.rebate = !deposit;
        e.rebateAccountId = 42;
        e.rebateAccountName = QStringLiteral("Rebate");
        e.rebateAmount = deposit ? QString() : amount;
        return closure::SaveCloseCase(e).voucherId;
    }
    refunds::RefundEntry e;
    e.caseId = caseId;
    e.caseNo = kCaseNo;
    e.kind = deposit ? refunds::kContingency : refunds::kRebate;
    e.date = on;
    e.accountId = casefix::kParty;
    e.accountName = kHirer;
    e.refundAccountId = deposit ? 62 : 42;
    e.refundAccountName = deposit ? QStringLiteral("Contingency Deposit") : QStringLiteral("Rebate");
    e.amount = amount;
    return refunds::SaveRefund(e).voucherId;
}

// The case given in full: installment 8 received or charged, the deposit
// refunded, the hire charges rebated.
qint64 give(What what, qint64 caseId, const QDate& on)
{
    switch (what) {
    case What::Receipt: return pay(caseId, on, 1).voucherId;
    case What::Charge: return charge(caseId, on);
    case What::Refund: return giveBack(caseId, what, QStringLiteral("853.37"), on);
    case What::Rebate: return giveBack(caseId, what, QStringLiteral("1080"), on);
    }
    return 0;
}

// The same given again (the least of it: a paisa of the deposit or of the
// hire charges), by the road named; the refusal's text, empty when saved.
QString tryGiving(What what, qint64 caseId, const QDate& on, bool otherRoad = false)
{
    try {
        switch (what) {
        case What::Receipt: pay(caseId, on, 1); break;
        case What::Charge: charge(caseId, on, otherRoad); break;
        case What::Refund:
        case What::Rebate: giveBack(caseId, what, QStringLiteral("0.01"), on, otherRoad); break;
        }
    } catch (const receipts::ReceiptRefused& e) {
        return e.text();
    } catch (const casevouchers::EntryRefused& e) {
        return e.text();
    } catch (const closure::BalanceRemains& e) {
        return QStringLiteral("saved but for the balance the closing leaves: ") + QString::fromUtf8(e.what());
    } catch (const acrossyears::NextYearUnreadable& e) {
        return e.text();
    }
    return QString();
}

// The case's installments 8 to 12 taken over in the next year (open)
// against the hirer's opening balance there (his key there given).
OldCaseRecord takeOver(const Hirer& hirer = {}, qint64 keyThere = casefix::kParty)
{
    OldCaseRecord o;
    o.c = newCase();
    o.c.transactionType = kOldCase;
    o.c.caseNo = hirer.caseNo;
    o.c.accountId = keyThere;
    o.c.accountName = hirer.name;
    o.c.date = QDate(2025, 4, 5);
    o.c.installments = schedule().mid(7);
    o.caseBalance = 840.0 * 5;
    o.caseDC = QStringLiteral("D");
    QSqlQuery a = db::exec(db::CompanyDatabase, QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountID = ?"),
        {keyThere});
    const qint64 opening = a.next() ? amounts::Paise(a.value(0).toDouble())
            * (a.value(1).toString() == QLatin1String("C") ? -1 : 1)
                                    : 0;
    o.actualBalance = std::abs(opening) / 100.0;
    o.actualDC = opening < 0 ? QStringLiteral("C") : QStringLiteral("D");
    const qint64 difference = opening - amounts::Paise(o.caseBalance);
    o.differenceAmt = std::abs(difference) / 100.0;
    o.differenceDC = difference < 0 ? QStringLiteral("C") : QStringLiteral("D");
    o.balanceInstallments = 5;
    return o;
}

// The case closed: its deposit refunded with it where the books hold one.
qint64 close(qint64 caseId, const QDate& on, bool refundDeposit)
{
    if (refundDeposit)
        return giveBack(caseId, What::Refund, QStringLiteral("853.37"), on, true);
    closure::CloseCaseEntry e;
    e.caseId = caseId;
    e.caseNo = kCaseNo;
    e.date = on;
    e.accountId = casefix::kParty;
    e.accountName = kHirer;
    return closure::SaveCloseCase(e).voucherId;
}

// The installments the receipt window's overdue grid offers to charge.
QList<int> offeredToCharge(qint64 caseId, const QDate& on)
{
    QList<int> out;
    for (const OverdueInstallment& i : LoadOverdueInstallments(caseId, on))
        out << int(i.installmentNo);
    return out;
}

struct SchemaTemplate {
    SchemaTemplate() { companycreation::setTemplateExpander(fixtures::schemaExpander); }
    ~SchemaTemplate() { companycreation::setTemplateExpander({}); }
};

// Runs the work on the company database of the folder, closed again after.
void inYear(const QString& folder, const std::function<void()>& work)
{
    db::open(db::CompanyDatabase, paths::join(folder, kCompanyDbName));
    work();
    db::close(db::CompanyDatabase);
}

// The case in a company of the option given: installments 1 to 7 received
// in the old year, whatever is asked done there, the year changed and
// installments 8 to 12 taken over in the next year against the hirer's
// opening there. Both databases closed after; oldCase 0 when a step failed.
struct TwoYears {
    QString oldYear, nextYear;
    qint64 caseId = 0, oldCase = 0;
    yearchange::Result changeAgain() const
    {
        return yearchange::changeYear(testing::grantFor(oldYear), oldYear, twoyears::kStart, twoyears::kEnd, {},
            testing::grantFor(nextYear));
    }
};
TwoYears twoYears(const QString& oldYear, const QString& option, const std::function<void(qint64)>& beforeTheChange = {})
{
    TwoYears y;
    y.oldYear = oldYear;
    casefix::registerCompanyYear(oldYear);
    // The change links the next year to this one by the company's identity.
    const QString identity = companyidentity::newIdentity();
    companyidentity::stampDatabase(db::CompanyDatabase, identity);
    companyidentity::stampListed(1, identity);
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 200000, DC = 'D' WHERE AccountID = ?"),
        {casefix::kBank});
    casefix::setReceiptBased(option);
    y.caseId = SaveNewCase(newCase()).voucherId;
    pay(y.caseId, QDate(2025, 1, 20), 7);
    if (beforeTheChange)
        beforeTheChange(y.caseId);
    const yearchange::Result made
        = yearchange::changeYear(testing::grantFor(oldYear), oldYear, twoyears::kStart, twoyears::kEnd);
    db::close(db::CompanyDatabase);
    if (made.status != yearchange::Status::Changed)
        return y;
    y.nextYear = made.folder;
    // The user the change run again signs into the next year with.
    testing::addTestUser(y.nextYear);
    inYear(y.nextYear, [&] { y.oldCase = SaveOldCase(takeOver(), false).voucherId; });
    return y;
}

// The two years of twoYears built once a test function for each thing asked
// of them (the company made and its year changed is most of a row's time),
// then copied into each row's data folder: the company list and both
// years' folders, the list's paths moved to the row's folder. Each row
// works on its own copy, so that rows stay as independent as before.
class KeptYears {
public:
    TwoYears get(const QString& dataFolder, const QString& key, const std::function<TwoYears()>& build)
    {
        const QByteArray function(QTest::currentTestFunction());
        if (function != m_function) {
            m_kept.clear();
            m_function = function;
        }
        const auto found = m_kept.constFind(key);
        if (found == m_kept.cend()) {
            const TwoYears y = build();
            if (y.oldCase != 0)
                keep(dataFolder, key, y);
            return y;
        }
        return copied(dataFolder, *found);
    }

private:
    struct Kept {
        QString root;
        QHash<QString, QByteArray> files; // by their paths in the data folder
        TwoYears y;
    };

    // The files of the data folder, every database closed (a write-ahead
    // log left beside one would be lost by a copy).
    void keep(const QString& root, const QString& key, const TwoYears& y)
    {
        db::close(db::CompanyDatabase);
        db::close(db::CompaniesDatabase);
        Kept k{root, {}, y};
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        const QByteArray rootBytes = root.toUtf8();
        while (it.hasNext()) {
            const QString file = it.next();
            const QString name = QDir(root).relativeFilePath(file);
            if (name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-journal")))
                QFAIL(qPrintable(QStringLiteral("%1 is open still").arg(name)));
            const QByteArray bytes = testing::readFile(file);
            // Only the company list may name the folder: the copies move it.
            if (name != kCompaniesDbName && bytes.contains(rootBytes))
                QFAIL(qPrintable(QStringLiteral("%1 names the data folder").arg(name)));
            k.files.insert(name, bytes);
        }
        m_kept.insert(key, k);
        OpenCompaniesDatabase();
    }

    TwoYears copied(const QString& root, const Kept& k)
    {
        db::close(db::CompanyDatabase);
        db::close(db::CompaniesDatabase);
        for (auto f = k.files.cbegin(); f != k.files.cend(); ++f) {
            const QString path = QDir(root).filePath(f.key());
            QDir().mkpath(QFileInfo(path).path());
            QFile::remove(path + QStringLiteral("-shm"));
            testing::writeFile(path, f.value());
        }
        OpenCompaniesDatabase();
        db::exec(db::CompaniesDatabase,
            QStringLiteral("UPDATE Company SET Path = ? || substr(Path, ?) WHERE substr(Path, 1, ?) = ?"),
            {root, k.root.size() + 1, k.root.size(), k.root});
        TwoYears y = k.y;
        y.oldYear = root + y.oldYear.mid(k.root.size());
        y.nextYear = root + y.nextYear.mid(k.root.size());
        return y;
    }

    QByteArray m_function;
    QHash<QString, Kept> m_kept;
};

// The old year's record in the company list points to no file: the year
// before is not found from the next year (and back again).
void yearBeforeFound(bool found, const QString& oldYear)
{
    db::exec(db::CompaniesDatabase, QStringLiteral("UPDATE Company SET Path = ? WHERE CompanyID = 1"),
        {found ? oldYear : oldYear + QStringLiteral("/moved")});
}

// quillary-audit over the old year's file with --next over the next year's.
struct ToolRun {
    int exitCode = -1;
    QString out;
};
ToolRun auditTool(const TwoYears& y)
{
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("QUILLARY_PASSWORD"), testing::testUser().password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUILLARY_BIN_DIR "/quillary-audit"),
        {QStringLiteral("--user"), testing::testUser().userName, QStringLiteral("--next"),
            paths::join(y.nextYear, kCompanyDbName), paths::join(y.oldYear, kCompanyDbName)});
    p.closeWriteChannel();
    if (!p.waitForFinished(300000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

} // namespace

Q_DECLARE_METATYPE(What)

class TestCaseCarry : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        m_boxes = std::make_unique<testing::MessageRecorder>();
    }
    void cleanup()
    {
        m_boxes.reset();
        m_company.reset();
        shared::CurrentSessionID = 0;
        shared::CurrentSessionName.clear();
    }

    void oldYearRefusesWhatTheNextYearTook_data();
    void oldYearRefusesWhatTheNextYearTook();
    void nextYearCountsWhatTheYearBeforeGave_data();
    void nextYearCountsWhatTheYearBeforeGave();
    void changeRunAgainListsWhatBothYearsGave_data();
    void changeRunAgainListsWhatBothYearsGave();
    void nextYearRefusesWhatTheYearBeforeReceivedSince_data();
    void nextYearRefusesWhatTheYearBeforeReceivedSince();
    void hirerCarriedUnderAnotherKey_data();
    void hirerCarriedUnderAnotherKey();
    void caseClosedInTheOldYearAfterItsTakeOver_data();
    void caseClosedInTheOldYearAfterItsTakeOver();
    void oldYearRefusesWhileTheNextYearCannotBeRead_data();
    void oldYearRefusesWhileTheNextYearCannotBeRead();
    void changeRunAgainReadsTheOldYearAtOneMoment();

private:
    // The two years of the option given (what is given before the change
    // named in the key), kept for the test function's other rows: the
    // company is prepared only where they are built.
    TwoYears twoYearsOf(const QString& option, const QString& key = {},
        const std::function<void(qint64)>& beforeTheChange = {})
    {
        return m_kept.get(m_company->dataFolder(), option + QLatin1Char('/') + key,
            [&] {
                oldfix::prepareCompany();
                return twoYears(m_company->folder(), option, beforeTheChange);
            });
    }

    std::unique_ptr<testing::TempCompany> m_company;
    std::unique_ptr<testing::MessageRecorder> m_boxes;
    KeptYears m_kept;
};

void TestCaseCarry::oldYearRefusesWhatTheNextYearTook_data()
{
    // The next year takes it on the Old Case first (a receipt or a charge of
    // installment 8, the whole deposit, the whole hire charges); then the
    // old year keys the same late.
    QTest::addColumn<QString>("option");
    QTest::addColumn<What>("there");   // what the next year did
    QTest::addColumn<What>("here");    // what the old year tries
    QTest::addColumn<bool>("otherRoad"); // the overdue grid, a closing
    QTest::addColumn<QString>("refusal");
    const QString receipt = QStringLiteral("Installment 8 of this case has been received or charged already in the "
                                           "next year, where the case was taken over: %1 No. 1 of 10-04-2025 in the "
                                           "Financial Year %2.");
    for (const char* option : {"Y", "N"}) {
        const QString o = QString::fromLatin1(option);
        const QString setting = o == QLatin1String("Y") ? QStringLiteral("at receipt") : QStringLiteral("at entry");
        QTest::addRow("receipt, %s", qPrintable(setting))
            << o << What::Receipt << What::Receipt << false << receipt.arg(QStringLiteral("Installment Receipt"), kNextYear);
        QTest::addRow("receipt of an installment charged there, %s", qPrintable(setting))
            << o << What::Charge << What::Receipt << false << receipt.arg(QStringLiteral("Expense Voucher"), kNextYear);
        for (const bool grid : {false, true})
            QTest::addRow("charge%s, %s", grid ? " by the overdue grid" : "", qPrintable(setting))
                << o << What::Charge << What::Charge << grid
                << QStringLiteral("The charges of installment 8 have been raised already: Expense Voucher No. 1 of "
                                  "10-04-2025 in the Financial Year %1.").arg(kNextYear);
        for (const bool closing : {false, true}) {
            // A case booking its hire charges at receipt posts no deposit:
            // the books hold none to refund in either year.
            if (o == QLatin1String("N"))
                QTest::addRow("deposit refund%s, %s", closing ? " by a closing" : "", qPrintable(setting))
                    << o << What::Refund << What::Refund << closing
                    << QStringLiteral("(Deposit: 853.37, Refunded: 853.37; of them in another year: Refund No. 1 "
                                      "of 10-04-2025 in the Financial Year %1)").arg(kNextYear);
            QTest::addRow("rebate%s, %s", closing ? " by a closing" : "", qPrintable(setting))
                << o << What::Rebate << What::Rebate << closing
                << QStringLiteral("(Hire Charges: 1,080.00, Rebated: 1,080.00; of them in another year: Refund No. 1 "
                                  "of 10-04-2025 in the Financial Year %1)").arg(kNextYear);
        }
    }
}

void TestCaseCarry::oldYearRefusesWhatTheNextYearTook()
{
    QFETCH(QString, option);
    QFETCH(What, there);
    QFETCH(What, here);
    QFETCH(bool, otherRoad);
    QFETCH(QString, refusal);
    SchemaTemplate expander;
    const TwoYears y = twoYearsOf(option);
    QVERIFY(y.oldCase != 0);
    inYear(y.nextYear, [&] { give(there, y.oldCase, QDate(2025, 4, 10)); });
    // The next year is found by its link, whatever it is named since.
    db::exec(db::CompaniesDatabase, QStringLiteral("UPDATE Company SET CompanyName = 'Star Finance 2025' "
                                                   "WHERE Path = ?"), {y.nextYear});

    inYear(y.oldYear, [&] {
        // The overdue grid leaves out an installment the next year charged.
        if (there == What::Charge) {
            const QList<int> offered = offeredToCharge(y.caseId, QDate(2025, 3, 25));
            QVERIFY2(!offered.contains(8) && offered.contains(9), qPrintable(QVariant::fromValue(offered).toString()));
        }
        const qint64 before = voucherCount();
        const QString said = tryGiving(here, y.caseId, QDate(2025, 3, 25), otherRoad);
        QVERIFY2(said.contains(refusal), qPrintable(said));
        QCOMPARE(voucherCount(), before);
    });
    const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));
    const booksaudit::Report next = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(next.sound(), qPrintable(next.text()));
}

void TestCaseCarry::nextYearCountsWhatTheYearBeforeGave_data()
{
    // The old year gives the case in full (its charge of installment 8, its
    // whole deposit, its whole hire charges): before the change, or keyed
    // late, with the change run again or not; the year before found by the
    // company list, or not (its record then stands for it). The Old Case
    // asks the same in the next year.
    QTest::addColumn<QString>("option");
    QTest::addColumn<What>("what");
    QTest::addColumn<bool>("otherRoad");
    QTest::addColumn<QString>("when"); // "before the change", "late", "late, changed again"
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("refusal");
    for (const char* option : {"Y", "N"}) {
        const QString o = QString::fromLatin1(option);
        const QString setting = o == QLatin1String("Y") ? QStringLiteral("at receipt") : QStringLiteral("at entry");
        for (const QString& when : {QStringLiteral("before the change"), QStringLiteral("late, changed again"),
                 QStringLiteral("late")})
            for (const bool found : {true, false}) {
                // Keyed late and not carried yet: only that year's file tells.
                if (when == QLatin1String("late") && !found)
                    continue;
                const QString on = when == QLatin1String("before the change") ? QStringLiteral("10-03-2025")
                                                                             : QStringLiteral("20-03-2025");
                const QString row = QStringLiteral("%1, %2%3, %4")
                                        .arg(when, found ? QString() : QStringLiteral("the year before not found, "),
                                            QStringLiteral("%1"), setting);
                // The overdue grid and a closing ask the same bound: once each.
                const bool roads = when == QLatin1String("late") && found;
                for (const bool grid : {false, true})
                    if (!grid || roads)
                        QTest::addRow("%s", qPrintable(row.arg(grid ? "charge by the overdue grid" : "charge")))
                            << o << What::Charge << grid << when << found
                            << QStringLiteral("The charges of installment 8 have been raised already: Expense Voucher "
                                              "No. 1 of %1 in the Financial Year %2.").arg(on, kOldYear);
                for (const bool closing : {false, true}) {
                    if (closing && !roads)
                        continue;
                    if (o == QLatin1String("N")) // the books hold a deposit
                        QTest::addRow("%s", qPrintable(row.arg(closing ? "deposit refund by a closing" : "deposit refund")))
                            << o << What::Refund << closing << when << found
                            << QStringLiteral("(Deposit: 853.37, Refunded: 853.37; of them in another year: Refund "
                                              "No. 1 of %1 in the Financial Year %2)").arg(on, kOldYear);
                    QTest::addRow("%s", qPrintable(row.arg(closing ? "rebate by a closing" : "rebate")))
                        << o << What::Rebate << closing << when << found
                        << QStringLiteral("(Hire Charges: 1,080.00, Rebated: 1,080.00; of them in another year: Refund "
                                          "No. 1 of %1 in the Financial Year %2)").arg(on, kOldYear);
                }
            }
    }
}

void TestCaseCarry::nextYearCountsWhatTheYearBeforeGave()
{
    QFETCH(QString, option);
    QFETCH(What, what);
    QFETCH(bool, otherRoad);
    QFETCH(QString, when);
    QFETCH(bool, found);
    QFETCH(QString, refusal);
    SchemaTemplate expander;
    const bool beforeTheChange = when == QLatin1String("before the change");
    const TwoYears y = twoYearsOf(option, beforeTheChange ? QString::number(int(what)) : QString(), [&](qint64 caseId) {
        if (beforeTheChange)
            give(what, caseId, QDate(2025, 3, 10));
    });
    QVERIFY(y.oldCase != 0);
    if (!beforeTheChange) {
        inYear(y.oldYear, [&] { give(what, y.caseId, QDate(2025, 3, 20)); });
        if (when == QLatin1String("late, changed again")) {
            const yearchange::Result again = y.changeAgain();
            QVERIFY2(again.status == yearchange::Status::OpeningsUpdated, qPrintable(again.errorText));
            QVERIFY2(again.casesToCheck.isEmpty(), qPrintable(again.casesToCheck.join(QLatin1Char('\n'))));
            // Listed as counted there from now on.
            QCOMPARE(again.caseVouchersCarried.size(), 1);
            QVERIFY2(again.caseVouchersCarried.first().startsWith(QStringLiteral("Old Case 7 of Ramesh Kumar: ")),
                qPrintable(again.caseVouchersCarried.first()));
            QVERIFY(yearchange::updatedText(again).contains(again.caseVouchersCarried.first()));
        }
    }
    yearBeforeFound(found, y.oldYear);

    inYear(y.nextYear, [&] {
        // The overdue grid leaves out an installment the year before charged.
        if (what == What::Charge)
            QCOMPARE(offeredToCharge(y.oldCase, QDate(2025, 4, 10)), (QList<int>{9, 10}));
        const qint64 before = voucherCount();
        const QString said = tryGiving(what, y.oldCase, QDate(2025, 4, 10), otherRoad);
        QVERIFY2(said.contains(refusal), qPrintable(said));
        QCOMPARE(voucherCount(), before);
    });
    yearBeforeFound(true, y.oldYear);
    // The late entry carried, as the notice after it asks; nothing listed.
    if (when == QLatin1String("late")) {
        const yearchange::Result again = y.changeAgain();
        QVERIFY2(again.status == yearchange::Status::OpeningsUpdated, qPrintable(again.errorText));
        QVERIFY2(again.casesToCheck.isEmpty(), qPrintable(again.casesToCheck.join(QLatin1Char('\n'))));
    }
    const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));
    const booksaudit::Report next = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(next.sound(), qPrintable(next.text()));
}

void TestCaseCarry::changeRunAgainListsWhatBothYearsGave_data()
{
    // Keyed late in the old year while the next year could not find it (its
    // record in the company list moved), the next year gives the same on
    // the Old Case: both years have given the case beyond it.
    QTest::addColumn<QString>("option");
    QTest::addColumn<What>("what");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("listed");
    for (const char* option : {"Y", "N"}) {
        const QString o = QString::fromLatin1(option);
        const QString setting = o == QLatin1String("Y") ? QStringLiteral("at receipt") : QStringLiteral("at entry");
        QTest::addRow("charge, %s", qPrintable(setting))
            << o << What::Charge << int(booksaudit::Rule::TakenOverCharges)
            << QStringLiteral("installment 8 is charged in both years (the last year: Expense Voucher No. 1 of "
                              "20-03-2025; this year: Expense Voucher No. 1 of 10-04-2025)");
        if (o == QLatin1String("N")) // the books hold a deposit
            QTest::addRow("deposit refund, %s", qPrintable(setting))
                << o << What::Refund << int(booksaudit::Rule::TakenOverRefunds)
                << QStringLiteral("its deposit of 853.37 is refunded 1,706.74 over the two years (the last year: Refund "
                                  "No. 1 of 20-03-2025; this year: Refund No. 1 of 10-04-2025)");
        QTest::addRow("rebate, %s", qPrintable(setting))
            << o << What::Rebate << int(booksaudit::Rule::TakenOverRebates)
            << QStringLiteral("its hire charges of 1,080.00 are rebated 2,160.00 over the two years (the last year: "
                              "Refund No. 1 of 20-03-2025; this year: Refund No. 1 of 10-04-2025)");
    }
}

void TestCaseCarry::changeRunAgainListsWhatBothYearsGave()
{
    // The change run again lists the case and marks it: the next year saves
    // nothing more of it; the audit of both years, and quillary-audit with
    // --next over both files, name it. The clerk settles it as the list
    // says (this year's voucher deleted, the Old Case saved): the books are
    // sound again.
    QFETCH(QString, option);
    QFETCH(What, what);
    QFETCH(int, rule);
    QFETCH(QString, listed);
    SchemaTemplate expander;
    const TwoYears y = twoYearsOf(option);
    QVERIFY(y.oldCase != 0);
    inYear(y.oldYear, [&] { give(what, y.caseId, QDate(2025, 3, 20)); });
    yearBeforeFound(false, y.oldYear);
    qint64 twice = 0;
    inYear(y.nextYear, [&] { twice = give(what, y.oldCase, QDate(2025, 4, 10)); });
    yearBeforeFound(true, y.oldYear);

    const yearchange::Result again = y.changeAgain();
    QVERIFY2(again.status == yearchange::Status::OpeningsUpdated, qPrintable(again.errorText));
    QCOMPARE(again.casesToCheck.size(), 1);
    QVERIFY2(again.casesToCheck.first().startsWith(QStringLiteral("Old Case 7 of Ramesh Kumar: ") + listed),
        qPrintable(again.casesToCheck.first()));
    QVERIFY(yearchange::updatedText(again).contains(again.casesToCheck.first()));

    const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.breaches.size() == 1 && int(books.breaches.first().rule) == rule, qPrintable(books.text()));
    QCOMPARE(books.breaches.first().caseId, y.caseId);
    const ToolRun broken = auditTool(y);
    QCOMPARE(broken.exitCode, 1);
    QVERIFY2(broken.out.contains(QStringLiteral("rule ") + booksaudit::ruleName(booksaudit::Rule(rule))),
        qPrintable(broken.out));

    inYear(y.nextYear, [&] {
        // Marked: a receipt of the case waits for the clerk.
        const QString said = tryGiving(What::Receipt, y.oldCase, QDate(2025, 5, 10));
        QVERIFY2(said.startsWith(QStringLiteral("Old Case 7 was listed by the financial-year change: ") + listed),
            qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("the voucher named deleted as said")), qPrintable(said));
        // Saved unchanged, the Old Case settles none of what both years gave.
        SaveOldCase(*LoadOldCase(y.oldCase), true);
        QVERIFY(casestosettle::vouchersReasonOf(db::CompanyDatabase, y.oldCase));
        QCOMPARE(tryGiving(What::Receipt, y.oldCase, QDate(2025, 5, 10)), said);
        // Settled as the list says.
        if (what == What::Charge)
            QVERIFY(expensevouchers::DeleteExpenseVoucher(records::ReadVoucher(twice)));
        else
            QVERIFY(refunds::DeleteRefund(records::ReadVoucher(twice)));
        OldCaseRecord settled = *LoadOldCase(y.oldCase);
        const qint64 opening = twoyears::hirerBalance();
        settled.actualBalance = std::abs(opening) / 100.0;
        settled.actualDC = opening < 0 ? QStringLiteral("C") : QStringLiteral("D");
        const qint64 difference = opening - amounts::Paise(settled.caseBalance);
        settled.differenceAmt = std::abs(difference) / 100.0;
        settled.differenceDC = difference < 0 ? QStringLiteral("C") : QStringLiteral("D");
        SaveOldCase(settled, true);
        QVERIFY(!casestosettle::reasonOf(db::CompanyDatabase, y.oldCase));
        QVERIFY(!casestosettle::vouchersReasonOf(db::CompanyDatabase, y.oldCase));
        QCOMPARE(tryGiving(What::Receipt, y.oldCase, QDate(2025, 5, 10)), QString());
    });
    const booksaudit::Report settledBooks = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(settledBooks.sound(), qPrintable(settledBooks.text()));
    const booksaudit::Report next = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(next.sound(), qPrintable(next.text()));
    const ToolRun sound = auditTool(y);
    QVERIFY2(sound.exitCode == 0, qPrintable(sound.out));
}

void TestCaseCarry::nextYearRefusesWhatTheYearBeforeReceivedSince_data()
{
    // The old year receives installment 8 late, after its take-over; before
    // the change is run again the next year receives it, or charges it, on
    // the Old Case.
    QTest::addColumn<QString>("option");
    QTest::addColumn<What>("what");
    QTest::addColumn<bool>("grid");
    for (const char* option : {"Y", "N"}) {
        const QString o = QString::fromLatin1(option);
        const QString setting = o == QLatin1String("Y") ? QStringLiteral("at receipt") : QStringLiteral("at entry");
        QTest::addRow("receipt, %s", qPrintable(setting)) << o << What::Receipt << false;
        QTest::addRow("charge, %s", qPrintable(setting)) << o << What::Charge << false;
        QTest::addRow("charge by the overdue grid, %s", qPrintable(setting)) << o << What::Charge << true;
    }
}

void TestCaseCarry::nextYearRefusesWhatTheYearBeforeReceivedSince()
{
    // Refused, naming the old year's receipt and the step that works: the
    // change run again carries it into the Old Case, and the next year
    // receives what is left.
    QFETCH(QString, option);
    QFETCH(What, what);
    QFETCH(bool, grid);
    SchemaTemplate expander;
    const TwoYears y = twoYearsOf(option);
    QVERIFY(y.oldCase != 0);
    inYear(y.oldYear, [&] { pay(y.caseId, QDate(2025, 3, 20), 1); });

    inYear(y.nextYear, [&] {
        const qint64 before = voucherCount();
        QCOMPARE(tryGiving(what, y.oldCase, QDate(2025, 4, 10), grid),
            QStringLiteral("Installment 8 of this case has been received in the year before since the case was taken "
                           "over here: Installment Receipt No. 2 of 20-03-2025 in the Financial Year %1.\r"
                           "Run Change Financial Year again for that year (From 01-04-2025) first: it carries that "
                           "receipt into this Old Case.").arg(kOldYear));
        QCOMPARE(voucherCount(), before);
    });

    const yearchange::Result again = y.changeAgain();
    QVERIFY2(again.status == yearchange::Status::OpeningsUpdated, qPrintable(again.errorText));
    QVERIFY2(again.casesToCheck.isEmpty(), qPrintable(again.casesToCheck.join(QLatin1Char('\n'))));
    QCOMPARE(again.casesCarried.size(), 1);
    inYear(y.nextYear, [&] {
        QCOMPARE(installmentId(y.oldCase, 8), 0);
        QCOMPARE(tryGiving(What::Receipt, y.oldCase, QDate(2025, 4, 10)), QString());
    });
    const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));
    const booksaudit::Report next = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(next.sound(), qPrintable(next.text()));
}

void TestCaseCarry::hirerCarriedUnderAnotherKey_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("at receipt") << QStringLiteral("Y");
    QTest::newRow("at entry") << QStringLiteral("N");
}

void TestCaseCarry::hirerCarriedUnderAnotherKey()
{
    // The old year opens a hirer after its change (Sunil, case 9) while the
    // next year gives his key to an account of its own: the change run
    // again carries him under another key. His case is taken over there;
    // an installment the old year receives late is carried into that Old
    // Case by the change run again, and the audit of both years judges the
    // Old Case by his case, not by the case of the key's account there.
    QFETCH(QString, option);
    SchemaTemplate expander;
    const TwoYears y = twoYearsOf(option);
    QVERIFY(y.oldCase != 0);
    const Hirer sunil{0, QStringLiteral("Sunil Verma"), QStringLiteral("9")};
    qint64 sunilHere = 0, sunilsCase = 0;
    // The next key free in both years.
    for (const QString& year : {y.oldYear, y.nextYear})
        inYear(year, [&] {
            sunilHere = std::max(sunilHere, value(QStringLiteral("SELECT MAX(AccountID) + 1 FROM Account")).toLongLong());
        });
    inYear(y.oldYear, [&] {
        db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, "
                                                     "OpBal, DC) VALUES (?, ?, 16, 0, 'D')"),
            {sunilHere, sunil.name});
        CaseRecord r = newCase();
        r.caseNo = sunil.caseNo;
        r.accountId = sunilHere;
        r.accountName = sunil.name;
        sunilsCase = SaveNewCase(r).voucherId;
        pay(sunilsCase, QDate(2025, 1, 20), 7, {sunilHere, sunil.name, sunil.caseNo});
    });
    inYear(y.nextYear, [&] {
        db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, "
                                                     "OpBal, DC) VALUES (?, 'Gita Devi', 16, 0, 'D')"),
            {sunilHere});
    });
    yearchange::Result again = y.changeAgain();
    QVERIFY2(again.status == yearchange::Status::OpeningsUpdated, qPrintable(again.errorText));
    qint64 sunilThere = 0, sunilsOldCase = 0;
    inYear(y.nextYear, [&] {
        sunilThere = value(QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = ?"), {sunil.name})
                         .toLongLong();
        QVERIFY(sunilThere != 0 && sunilThere != sunilHere);
        sunilsOldCase = SaveOldCase(takeOver(sunil, sunilThere), false).voucherId;
    });
    QVERIFY(sunilsOldCase != 0);

    inYear(y.oldYear, [&] { pay(sunilsCase, QDate(2025, 3, 20), 1, {sunilHere, sunil.name, sunil.caseNo}); });
    again = y.changeAgain();
    QVERIFY2(again.status == yearchange::Status::OpeningsUpdated, qPrintable(again.errorText));
    QVERIFY2(again.casesToCheck.isEmpty(), qPrintable(again.casesToCheck.join(QLatin1Char('\n'))));
    QCOMPARE(again.casesCarried.size(), 1);
    QCOMPARE(again.casesCarried.first().party, sunil.name);
    inYear(y.nextYear, [&] { QCOMPARE(installmentId(sunilsOldCase, 8), 0); });
    booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));

    // Its actual balance a rupee off his closing balance: named.
    auto actualOff = [&](double by) {
        inYear(y.nextYear, [&] {
            db::exec(db::CompanyDatabase,
                QStringLiteral("UPDATE Voucher SET ActualBalance = ActualBalance + ? WHERE VoucherID = ?"),
                {by, sunilsOldCase});
        });
    };
    actualOff(1);
    books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.breaches.size() == 1 && books.breaches.first().rule == booksaudit::Rule::TakenOverOpening
            && books.breaches.first().caseId == sunilsCase,
        qPrintable(books.text()));
    actualOff(-1);
    books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));
    const booksaudit::Report next = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(next.sound(), qPrintable(next.text()));
}

void TestCaseCarry::caseClosedInTheOldYearAfterItsTakeOver_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("at receipt") << QStringLiteral("Y");
    QTest::newRow("at entry") << QStringLiteral("N");
}

void TestCaseCarry::caseClosedInTheOldYearAfterItsTakeOver()
{
    // The old year receives the installments the next year took over and
    // closes the case, keyed late: the change run again lists the Old Case
    // and marks it, the audit names it, the Old Case's save is refused; the
    // clerk deletes the Old Case as the list says and the books are sound.
    QFETCH(QString, option);
    SchemaTemplate expander;
    const TwoYears y = twoYearsOf(option);
    QVERIFY(y.oldCase != 0);
    inYear(y.oldYear, [&] {
        pay(y.caseId, QDate(2025, 3, 20), 5);
        close(y.caseId, QDate(2025, 3, 25), option == QLatin1String("N"));
    });
    const QString listed = QStringLiteral("Old Case 7 of Ramesh Kumar: its case was closed in the last year by Close "
                                          "Case No. 1 of 25-03-2025; delete this Old Case here (its vouchers here "
                                          "first), or that closing there and run Change Financial Year again for the "
                                          "last year");

    const yearchange::Result again = y.changeAgain();
    QVERIFY2(again.status == yearchange::Status::OpeningsUpdated, qPrintable(again.errorText));
    QCOMPARE(again.casesToCheck, QStringList{listed});
    QVERIFY(yearchange::updatedText(again).contains(listed));
    booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.breaches.size() == 1 && books.breaches.first().rule == booksaudit::Rule::TakenOverClosedCase
            && books.breaches.first().caseId == y.caseId,
        qPrintable(books.text()));

    inYear(y.nextYear, [&] {
        QVERIFY(casestosettle::reasonOf(db::CompanyDatabase, y.oldCase));
        QVERIFY(tryGiving(What::Receipt, y.oldCase, QDate(2025, 4, 10))
                    .startsWith(QStringLiteral("Old Case 7 was listed by the financial-year change: its case was closed")));
        // Saved as it stands, it is refused: nothing of the case is left to take over.
        try {
            SaveOldCase(*LoadOldCase(y.oldCase), true);
            QFAIL("saved");
        } catch (const CaseRefused& e) {
            QVERIFY2(e.refusal().text.startsWith(QStringLiteral("Case No. 7 of this party was closed in the year "
                                                                "before by Close Case No. 1 of 25-03-2025")),
                qPrintable(e.refusal().text));
        }
        QVERIFY(DeleteOldCase(records::ReadVoucher(y.oldCase)));
    });
    books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));
    const booksaudit::Report next = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(next.sound(), qPrintable(next.text()));
    const yearchange::Result settled = y.changeAgain();
    QVERIFY2(settled.status == yearchange::Status::OpeningsUpdated, qPrintable(settled.errorText));
    QVERIFY2(settled.casesToCheck.isEmpty(), qPrintable(settled.casesToCheck.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestCaseCarry)
void TestCaseCarry::oldYearRefusesWhileTheNextYearCannotBeRead_data()
{
    QTest::addColumn<What>("what");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("byAClosing");
    for (const What what : {What::Receipt, What::Charge, What::Refund, What::Rebate})
        for (const char* how : {"damaged", "moved"})
            for (const bool byAClosing : {false, true}) {
                if (byAClosing && (what == What::Receipt || what == What::Charge))
                    continue;
                QTest::addRow("%s%s, the next year %s",
                    what == What::Receipt       ? "receipt"
                        : what == What::Charge  ? "charge"
                        : what == What::Refund  ? "deposit refund"
                                                : "rebate",
                    byAClosing ? " by a closing" : "", how)
                    << what << QString::fromLatin1(how) << byAClosing;
            }
}

namespace {
// Whether the save was refused as its window refuses an entry (the
// refusal box receipts, charges, refunds, rebates and closings share),
// rather than failing with an error.
bool refusedAsAnEntry(What what, qint64 caseId, const QDate& on, bool byAClosing)
{
    try {
        switch (what) {
        case What::Receipt: pay(caseId, on, 1); break;
        case What::Charge: charge(caseId, on, byAClosing); break;
        case What::Refund:
        case What::Rebate: giveBack(caseId, what, QStringLiteral("0.01"), on, byAClosing); break;
        }
    } catch (const receipts::ReceiptRefused&) {
        return true;
    } catch (const casevouchers::EntryRefused&) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}
} // namespace

// While the next year is listed but its file cannot be read, what it took
// of a case cannot be told: the old year's receipts, charges, refunds and
// rebates of the case are refused naming the file, and saved once it can
// be read again.
void TestCaseCarry::oldYearRefusesWhileTheNextYearCannotBeRead()
{
    QFETCH(What, what);
    QFETCH(QString, how);
    QFETCH(bool, byAClosing);
    SchemaTemplate expander;
    const TwoYears y = twoYearsOf(QStringLiteral("N"));
    QVERIFY(y.oldCase != 0);
    const QString file = paths::join(y.nextYear, kCompanyDbName);
    const QString moved = y.nextYear + QStringLiteral("-moved");
    const QByteArray bytes = testing::readFile(file);
    if (how == QLatin1String("damaged"))
        testing::writeFile(file, QByteArray("Not a company file.\n") + QByteArray(4096, '\0'));
    else
        QVERIFY(QDir().rename(y.nextYear, moved));

    inYear(y.oldYear, [&] {
        const qint64 before = voucherCount();
        const QString said = tryGiving(what, y.caseId, QDate(2025, 3, 25), byAClosing);
        QVERIFY2(said.startsWith(QStringLiteral("The next Financial Year of this company (%1) cannot be read (%2): ")
                                     .arg(kNextYear, QDir::toNativeSeparators(file))),
            qPrintable(said));
        QVERIFY2(said.endsWith(QStringLiteral("Save this again once that year's file can be read.")), qPrintable(said));
        // Shown as every case voucher's refusal is, not as an error.
        QVERIFY(refusedAsAnEntry(what, y.caseId, QDate(2025, 3, 25), byAClosing));
        // The refund and closing windows' look-up of the case says the same.
        if (what == What::Refund || what == What::Rebate) {
            QString lookedUp;
            try {
                if (byAClosing)
                    closure::LookUpClosingCase(kCaseNo, QDate(2025, 3, 25));
                else
                    refunds::LookUpRefundCase(kCaseNo, refunds::kContingency);
            } catch (const casevouchers::EntryRefused& r) {
                lookedUp = r.text();
            }
            QCOMPARE(lookedUp, said);
        }
        QCOMPARE(voucherCount(), before);
    });

    // The step it names: the file read again, the save goes through.
    if (how == QLatin1String("damaged"))
        testing::writeFile(file, bytes);
    else
        QVERIFY(QDir().rename(moved, y.nextYear));
    inYear(y.oldYear, [&] {
        const qint64 before = voucherCount();
        const QString said = tryGiving(what, y.caseId, QDate(2025, 3, 25), byAClosing);
        if (byAClosing) {
            // Past the next year's check, the closing asks about the balance
            // it leaves (the case runs on in the next year: not closed here).
            QVERIFY2(said.startsWith(QStringLiteral("saved but for the balance the closing leaves: ")),
                qPrintable(said));
            return;
        }
        QVERIFY2(said.isEmpty(), qPrintable(said));
        QVERIFY(voucherCount() > before);
    });
    const yearchange::Result again = y.changeAgain();
    QVERIFY2(again.status == yearchange::Status::OpeningsUpdated, qPrintable(again.errorText));
    const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));
    const booksaudit::Report next = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(next.sound(), qPrintable(next.text()));
}

// The change run again reads the old year at one moment, from its first
// figure to its last: a voucher another user saves there while it runs is
// not seen by the run's later statements.
void TestCaseCarry::changeRunAgainReadsTheOldYearAtOneMoment()
{
    SchemaTemplate expander;
    const TwoYears y = twoYearsOf(QStringLiteral("N"));
    QVERIFY(y.oldCase != 0);
    qint64 seenBefore = -1, seenAfter = -1;
    const auto anotherUserSaves = [&] {
        const QString other = QStringLiteral("AnotherUser");
        db::open(other, paths::join(y.oldYear, kCompanyDbName));
        db::exec(other, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date) "
                                       "SELECT 900001, 'Journal', IFNULL(MAX(VchNo), 0) + 1, '2025-03-30' FROM Voucher "
                                       "WHERE TransactionType = 'Journal'"));
        db::close(other);
    };
    const yearchange::Result again = yearchange::changeYear(testing::grantFor(y.oldYear), y.oldYear,
        twoyears::kStart, twoyears::kEnd,
        [&](int step, int steps) {
            // The run's last step: every figure of the old year read.
            if (step != steps || seenBefore >= 0)
                return;
            seenBefore = voucherCount();
            anotherUserSaves();
            seenAfter = voucherCount();
        },
        testing::grantFor(y.nextYear));
    QVERIFY2(again.status == yearchange::Status::OpeningsUpdated, qPrintable(again.errorText));
    QVERIFY(seenBefore > 0);
    QCOMPARE(seenAfter, seenBefore);
    inYear(y.oldYear, [&] { QCOMPARE(voucherCount(), seenBefore + 1); });
}

#include "tst_casecarry.moc"
