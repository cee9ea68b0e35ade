// Random clerk days: RapidCheck's state-machine testing walks the save
// routines of the books (cases, installment receipts, expense vouchers,
// refunds and rebates, closings, plain vouchers, notes and combined vouchers,
// groups and accounts, purchase and salesman bills, the numbering scheme,
// the hire-charges option) in random orders, with dates and amounts a clerk could
// give. After every step the books audit holds, a refused save has written
// nothing, and a small model the test keeps in whole paise agrees with the
// program's own figures. A failing walk is shrunk to its shortest road.
//
// CI walks one fixed seed for a bounded number of walks. A long run:
//   QUILLARY_RANDOMDAYS_SECONDS=n   walk fresh seeds for n seconds
//   QUILLARY_RANDOMDAYS_SEED=s      start from seed s
//   QUILLARY_RANDOMDAYS_WALKS=w     walks per seed (steps per walk follow the size)
//   QUILLARY_RANDOMDAYS_YEARS=y     weight of the year change and the backup
//                                   (1, against 21 for the other steps)
//   QUILLARY_RANDOMDAYS_TAKEOVERS=t weight of the next year's take-over of a
//                                   running case (1)
// and prints walks, steps, refusals, faults and seeds.

#include "cases/CaseClosure.h"
#include "cases/CaseFixtures.h"
#include "cases/CaseRecord.h"
#include "cases/CaseVoucherEntry.h"
#include "cases/FinanceCalculation.h"
#include "cases/OldCaseFixtures.h"
#include "cases/OverdueExpenses.h"
#include "cases/ReceiptEngine.h"
#include "cases/Refunds.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/Backup.h"
#include "data/CompanyCreation.h"
#include "data/CompanyFixtures.h"
#include "data/SchemaUpgrade.h"
#include "data/Balances.h"
#include "data/CompanyOptions.h"
#include "data/DbModule.h"
#include "data/MasterNames.h"
#include "masters/AccountMaster.h"
#include "masters/AccountsGroupMaster.h"
#include "platform/Database.h"
#include "vouchers/CombinedVoucher.h"
#include "vouchers/ExpenseVouchers.h"
#include "vouchers/PurchaseFixtures.h"
#include "vouchers/SalesmanBill.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/VoucherPosting.h"
#include "yearend/YearChange.h"

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// ---------------------------------------------------------------------------
// The model: what the clerk did, in whole paise, kept by the test itself
// ---------------------------------------------------------------------------

qint64 paiseOf(double v)
{
    return qint64(std::llround(v * 100.0));
}

double rupees(qint64 paise)
{
    return double(paise) / 100.0;
}

QString text(qint64 paise)
{
    return QString::number(rupees(paise), 'f', 2);
}

// The year the walk is in: the first year, or the next one once the walk has
// gone over into it (ChangeFinancialYear); each walk starts in the first.
const QDate kFirstYearStart(2024, 4, 1);
QDate kYearStart = kFirstYearStart;

struct ModelInstallment {
    qint64 id = 0;
    qint64 amount = 0;
    qint64 hire = 0;
    qint64 paid = 0;
};

struct ModelCase {
    qint64 id = 0;
    QString caseNo;
    qint64 party = 0;
    QString partyName;
    QDate date;
    bool atReceipt = false;
    qint64 hire = 0;
    qint64 deposit = 0;
    qint64 refunded = 0;
    qint64 rebated = 0;
    bool closed = false;
    QList<ModelInstallment> installments;
};

struct ModelReceipt {
    qint64 caseId = 0;
    // installment id, paise taken, hire charges booked
    QList<std::tuple<qint64, qint64, qint64>> lines;
};

struct ModelCaseVoucher {
    qint64 caseId = 0;
    qint64 refund = 0; // deposit given back
    qint64 rebate = 0;
};

struct Model {
    QList<ModelCase> cases;
    QMap<qint64, ModelReceipt> receipts;
    QMap<qint64, ModelCaseVoucher> refunds;  // 'Refund' vouchers
    QMap<qint64, ModelCaseVoucher> closings; // 'Close Case' vouchers
    QList<qint64> expenses;
    QList<qint64> plain;
    // Per transaction type: voucher id -> number stored.
    QMap<QString, QMap<qint64, qint64>> numbers;

    ModelCase* caseOf(qint64 id)
    {
        for (ModelCase& c : cases)
            if (c.id == id)
                return &c;
        return nullptr;
    }
    ModelInstallment* installment(qint64 id)
    {
        for (ModelCase& c : cases)
            for (ModelInstallment& i : c.installments)
                if (i.id == id)
                    return &i;
        return nullptr;
    }
    qint64 hireBooked(qint64 installmentId) const
    {
        qint64 sum = 0;
        for (const ModelReceipt& r : receipts)
            for (const auto& [id, part, hire] : r.lines)
                if (id == installmentId)
                    sum += hire;
        return sum;
    }
    qint64 caseHireBooked(qint64 caseId) const
    {
        qint64 sum = 0;
        for (const ModelReceipt& r : receipts)
            if (r.caseId == caseId)
                for (const auto& [id, part, hire] : r.lines)
                    sum += hire;
        return sum;
    }
};

// ---------------------------------------------------------------------------
// The system under test: a company of its own for each walk
// ---------------------------------------------------------------------------

struct Tally {
    qint64 walks = 0;
    qint64 steps = 0;
    qint64 refusals = 0;
    QMap<QString, int> saved;   // per save road
    QMap<QString, int> refused; // per save road and message
    qint64 auditMs = 0;
};
Tally& tally()
{
    static Tally t;
    return t;
}

struct Days {
    std::unique_ptr<testing::TempCompany> company;
    Model model;
    QString road; // the steps so far, for the report of a fault
    // The years of the walk (ChangeFinancialYear): the next year's company
    // once the year has been changed, the model of the year the walk is not
    // in, and a grant of each year's test user.
    QString nextYear;
    bool inNextYear = false;
    Model otherYear;
    std::optional<companyaccess::Grant> firstGrant, nextGrant;
    // An entry keyed in the first year after the change leaves the next
    // year's opening figures behind until the change is run again (the save
    // says so): the carried figures are judged only while they are in step.
    bool carriedBehind = false;
    qint64 changesSeen = 0; // the first year's connection's writes so far
    // The first year's cases whose Old Case the change listed for the clerk,
    // as the audit that ends the test is told of them.
    QHash<qint64, bool> listedWaived;
    // The walk came to its day's end. A step cut short by a fault is not
    // judged, so whether it wrote into the first year is not known.
    bool dayEnded = false;
    QString folder() const { return inNextYear ? nextYear : company->folder(); }

    Days()
    {
        company = std::make_unique<testing::TempCompany>();
        kYearStart = kFirstYearStart;
        companycreation::setTemplateExpander(fixtures::schemaExpander);
        casefix::prepareCompany();
        schemaupgrade::UpgradeDatabase(db::CompanyDatabase);
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                           "VALUES (?, 'Gita Devi', 16, 0, 'D')"),
            {casefix::kOtherParty});
        casefix::registerCompanyYear(company->folder());
        ++tally().walks;
    }
    // A walk cut short by a fault leaves the books with their carried
    // figures in step too (a walk that ends brings them so as its last step).
    ~Days()
    {
        if ((carriedBehind || !dayEnded) && firstGrant && nextGrant) {
            db::close(db::CompanyDatabase);
            yearchange::changeYear(*firstGrant, company->folder(), kFirstYearStart.addYears(1),
                kFirstYearStart.addYears(2).addDays(-1), {}, nextGrant);
        }
        companycreation::setTemplateExpander({});
    }
};

using Cmd = rc::state::Command<Model, Days>;

// Inputs a clerk could give.
rc::Gen<qint64> genPaise()
{
    return rc::gen::oneOf(rc::gen::element<qint64>(1, 123410, 234520, 357930, 100, 99999),
        rc::gen::inRange<qint64>(1, 5000000), rc::gen::element<qint64>(100000000000000LL, 99999999999999LL));
}

// A day of the year's books, at and beyond its edges.
rc::Gen<int> genDay()
{
    return rc::gen::oneOf(rc::gen::element(-1, 0, 1, 363, 364, 365), rc::gen::inRange(0, 365));
}

QString accountName(qint64 id)
{
    return casevouchers::StoredAccountName(id).value_or(QString());
}

// The number a case voucher's window proposes; empty when the series is
// full (the clerk types one).
QString proposal(const QString& type)
{
    try {
        return QString::number(casevouchers::ProposeNumber(type).value_or(0));
    } catch (const numbering::NumberOutOfRange&) {
        return {};
    }
}

// The books as rows, to compare before and after a refusal.
QByteArray fingerprint(const QString& connection = db::CompanyDatabase)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    QSqlQuery tables = db::exec(connection,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                       "AND name NOT LIKE 'Printing%' ORDER BY name"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    tables = QSqlQuery();
    for (const QString& t : names) {
        h.addData(t.toUtf8());
        QSqlQuery q = db::exec(connection, QStringLiteral("SELECT * FROM \"%1\"").arg(t));
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                h.addData((q.value(i).toString() + QLatin1Char('|')).toUtf8());
    }
    return h.result();
}

// A save under test: its refusal writes nothing.
template <typename F>
bool attempt(Days& sut, const char* what, F&& save)
{
    const QByteArray before = fingerprint();
    try {
        save();
        ++tally().saved[QString::fromLatin1(what)];
        return true;
    } catch (const std::exception& e) {
        ++tally().refusals;
        ++tally().refused[QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromUtf8(e.what()).left(70)];
        RC_LOG() << "  refused " << what << ": " << e.what() << "\n";
        const QByteArray after = fingerprint();
        if (before != after)
            RC_FAIL(std::string("a refused ") + what + " wrote into the books: " + e.what());
        return false;
    }
}

// ---------------------------------------------------------------------------
// The judge
// ---------------------------------------------------------------------------

qint64 scalarPaise(const QString& sql, const QVariantList& values = {})
{
    return paiseOf(db::scalar(db::CompanyDatabase, sql, values).toDouble());
}

// The first year's cases whose Old Case the change listed for the clerk in
// the next year (an installment received in both years, as when the clerk
// keyed one case in each year under the same party and number): the books
// say so, and rule 7 with them, until the clerk settles it.
QSet<qint64> casesListedForTheClerk(const Days& sut)
{
    QSet<qint64> listed;
    QList<std::pair<qint64, QString>> marked;
    const QString next = QStringLiteral("RandomDaysNextYear");
    db::open(next, QDir(sut.nextYear).filePath(kCompanyDbName));
    if (db::hasTable(next, QStringLiteral("CasesToSettle"))) {
        // Only an Old Case the next year did receive or charge on: one
        // listed for any other reason is a fault of the change.
        QSqlQuery q = db::exec(next, QStringLiteral("SELECT v.AccountID, v.CaseNo FROM CasesToSettle s "
                                                    "JOIN Voucher v ON v.VoucherID = s.VoucherID WHERE EXISTS "
                                                    "(SELECT 1 FROM Voucher c WHERE c.CaseID = s.VoucherID)"));
        while (q.next())
            marked.append({q.value(0).toLongLong(), q.value(1).toString()});
    }
    db::close(next);
    if (marked.isEmpty())
        return listed;
    const QString first = QStringLiteral("RandomDaysFirstYear");
    db::open(first, QDir(sut.company->folder()).filePath(kCompanyDbName));
    for (const auto& [party, caseNo] : marked) {
        QSqlQuery q = db::exec(first,
            QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType IN ('New Case','Old Case') AND "
                           "AccountID = ? AND CaseNo = ?"),
            {party, caseNo});
        while (q.next())
            listed.insert(q.value(0).toLongLong());
    }
    db::close(first);
    return listed;
}

void judge(Days& sut)
{
    ++tally().steps;
    // The books audit, and rule 7 over the next year where there is one.
    QElapsedTimer auditClock;
    auditClock.start();
    booksaudit::Report report = testing::auditCompanyFolder(sut.folder());
    // In the next year, the first year's books and its carried balances too.
    if (sut.inNextYear)
        report.breaches += testing::auditCompanyFolder(sut.company->folder()).breaches;
    if (!sut.nextYear.isEmpty() && !sut.inNextYear) {
        const qint64 changes = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT total_changes()")).toLongLong();
        sut.carriedBehind = sut.carriedBehind || changes != sut.changesSeen;
        sut.changesSeen = changes;
    }
    if (sut.carriedBehind)
        report.breaches.removeIf([](const booksaudit::Breach& b) { return booksaudit::ruleNumber(b.rule) == 7; });
    const auto ruleSeven = [](const booksaudit::Breach& b) { return booksaudit::ruleNumber(b.rule) == 7; };
    if (std::any_of(report.breaches.cbegin(), report.breaches.cend(), ruleSeven)) {
        const QSet<qint64> listed = casesListedForTheClerk(sut);
        report.breaches.removeIf([&](const booksaudit::Breach& b) { return ruleSeven(b) && listed.contains(b.caseId); });
        // The audit that ends the test finds them as well.
        for (const qint64 caseId : listed)
            if (!std::exchange(sut.listedWaived[caseId], true))
                testing::breaksOnPurpose(*sut.company,
                    {testing::caseRow(booksaudit::Rule::TakenOverInstallments, caseId),
                        testing::caseRow(booksaudit::Rule::TakenOverHireCharges, caseId)},
                    QStringLiteral("the year change listed its Old Case for the clerk"));
    }
    tally().auditMs += auditClock.elapsed();
    if (!report.sound())
        RC_FAIL("the books audit: " + report.text().toStdString());

    Model& m = sut.model;
    // Per case: installments, what was paid of each, deposit and rebates,
    // hire charges booked, closed or running.
    for (const ModelCase& c : m.cases) {
        for (const ModelInstallment& i : c.installments) {
            const qint64 on1 = scalarPaise(
                QStringLiteral("SELECT IFNULL(ON1, 0) FROM Installments WHERE InstallmentID = ?"), {i.id});
            if (on1 != i.paid)
                RC_FAIL(QStringLiteral("case %1 installment %2: received %3, the model paid %4")
                            .arg(c.caseNo)
                            .arg(i.id)
                            .arg(text(on1), text(i.paid))
                            .toStdString());
        }
        const refunds::DepositLeft deposit = refunds::ReadDepositLeft(c.id, 0);
        const refunds::RebateLeft rebate = refunds::ReadRebateLeft(c.id, 0);
        if (deposit.refundedPaise != c.refunded || rebate.rebatedPaise != c.rebated)
            RC_FAIL(QStringLiteral("case %1: refunded %2 rebated %3, the model %4 and %5")
                        .arg(c.caseNo, text(deposit.refundedPaise), text(rebate.rebatedPaise), text(c.refunded),
                            text(c.rebated))
                        .toStdString());
        const bool closed = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Close Case' AND CaseID = ?"),
            {c.id}).toInt() > 0;
        if (closed != c.closed)
            RC_FAIL(QStringLiteral("case %1: closed %2, the model %3").arg(c.caseNo).arg(closed).arg(c.closed).toStdString());
        if (c.atReceipt) {
            const qint64 booked = scalarPaise(
                QStringLiteral("SELECT TOTAL(t.Amount) FROM Tran t JOIN Voucher h ON h.VoucherID = t.VoucherID "
                               "JOIN Voucher r ON r.PurchaseTypeID = h.VoucherID WHERE r.CaseID = ? "
                               "AND r.TransactionType = 'Installment Receipt' AND h.TransactionType = 'HP Charges' "
                               "AND t.AccountID = 26 AND t.DC = 'C'"),
                {c.id});
            if (booked != m.caseHireBooked(c.id))
                RC_FAIL(QStringLiteral("case %1: hire charges booked %2, the model %3")
                            .arg(c.caseNo, text(booked), text(m.caseHireBooked(c.id)))
                            .toStdString());
        }
    }
    // Per account: the sum of its lines (and its opening balance) is the
    // ledger balance; the trial balance's sides are equal.
    qint64 debits = 0, credits = 0;
    QMap<qint64, qint64> sums;
    {
        QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT AccountID, DC, Amount FROM Tran"));
        while (q.next()) {
            const qint64 a = paiseOf(q.value(2).toDouble());
            if (q.value(1).toString() == QLatin1String("D"))
                debits += a, sums[q.value(0).toLongLong()] += a;
            else
                credits += a, sums[q.value(0).toLongLong()] -= a;
        }
    }
    if (debits != credits)
        RC_FAIL(QStringLiteral("the lines' debits %1 and credits %2 differ").arg(text(debits), text(credits)).toStdString());
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT IFNULL(OpBal, 0), DC FROM Account WHERE AccountID = ?"), {it.key()});
        qint64 expected = it.value();
        if (q.next())
            expected += (q.value(1).toString() == QLatin1String("C") ? -1 : 1) * paiseOf(q.value(0).toDouble());
        const qint64 balance = paiseOf(GetAccountBalance(it.key()).value());
        if (balance != expected)
            RC_FAIL(QStringLiteral("account %1: ledger balance %2, its lines %3")
                        .arg(it.key())
                        .arg(text(balance), text(expected))
                        .toStdString());
    }
    // Per series: the numbers stored are the model's, and under "Automatic"
    // the next number proposed follows the largest.
    for (auto it = m.numbers.cbegin(); it != m.numbers.cend(); ++it) {
        QMap<qint64, qint64> stored;
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, VchNo FROM Voucher WHERE TransactionType = ?"), {it.key()});
        while (q.next())
            stored.insert(q.value(0).toLongLong(), qint64(q.value(1).toDouble()));
        if (stored != it.value())
            RC_FAIL(QStringLiteral("the numbers of %1 are not the model's").arg(it.key()).toStdString());
        const auto series = numbering::SeriesOf(it.key());
        if (!series || series->column.isEmpty() || numbering::ReadScheme(series->column) != numbering::kAutomatic)
            continue;
        qint64 largest = 0;
        for (qint64 n : it.value())
            largest = std::max(largest, n);
        // A full series is refused at the proposal (the number box says so).
        if (largest >= numbering::kLargestNumber)
            continue;
        const auto proposed = numbering::ProposeNumber(series->column, it.key(), kYearStart, false);
        if (!proposed || *proposed != largest + 1)
            RC_FAIL(QStringLiteral("%1: proposed %2 after %3")
                        .arg(it.key())
                        .arg(proposed.value_or(-1))
                        .arg(largest)
                        .toStdString());
    }
}

// The numbers of every type of the column read again (after a renumbering).
void reloadNumbers(Model& m, const QString& column)
{
    for (auto it = m.numbers.begin(); it != m.numbers.end(); ++it) {
        const auto series = numbering::SeriesOf(it.key());
        if (!series || series->column != column)
            continue;
        it.value().clear();
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, VchNo FROM Voucher WHERE TransactionType = ?"), {it.key()});
        while (q.next())
            it.value().insert(q.value(0).toLongLong(), qint64(q.value(1).toDouble()));
    }
}

// ---------------------------------------------------------------------------
// The commands
// ---------------------------------------------------------------------------

// Each command draws its inputs when it is made; it acts on the company as
// it stands when it runs (a case "k" is the k-th stored case, counted round).
// The rapidcheck model is unused: the test's model lives beside the company,
// updated by what was saved.
struct Step : Cmd {
    void apply(Model&) const override {}
    void run(const Model&, Days& sut) const override
    {
        std::ostringstream os;
        show(os);
        RC_LOG() << os.str() << "\n";
        act(sut);
        judge(sut);
    }
    virtual void act(Days& sut) const = 0;
};

// The model's case of a stored case just saved: its installments as the
// record gave them, in their order, under the keys the save gave them.
ModelCase modelCase(qint64 id, const QString& caseNo, const cases::CaseRecord& r, bool atReceipt)
{
    ModelCase c;
    c.id = id;
    c.caseNo = caseNo;
    c.party = r.accountId;
    c.partyName = r.accountName;
    c.date = r.date;
    c.atReceipt = atReceipt;
    c.deposit = paiseOf(r.contingencyDeposit);
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID FROM Installments WHERE VoucherID = ? ORDER BY InstallmentNo"), {id});
    int k = 0;
    while (q.next() && k < r.installments.size()) {
        ModelInstallment i;
        i.id = q.value(0).toLongLong();
        i.amount = paiseOf(r.installments.at(k).installmentAmt);
        i.hire = paiseOf(r.installments.at(k).hireChargesAmt);
        c.hire += i.hire;
        c.installments << i;
        ++k;
    }
    return c;
}

// New Case, in the posting setting of the moment: flat or effective rate,
// with or without a contingency deposit and charges.
struct NewCase : Step {
    bool effective = *rc::gen::arbitrary<bool>();
    qint64 loan = *rc::gen::oneOf(rc::gen::element<qint64>(100000, 123410, 1200000), rc::gen::inRange<qint64>(10000, 100000000));
    int installments = *rc::gen::inRange(1, 13);
    int rate = *rc::gen::inRange(0, 30);
    bool deposit = *rc::gen::arbitrary<bool>();
    bool charges = *rc::gen::arbitrary<bool>();
    bool otherParty = *rc::gen::arbitrary<bool>();
    int day = *genDay();
    int firstDue = *rc::gen::inRange(-5, 60);

    void show(std::ostream& os) const override
    {
        os << "NewCase(" << (effective ? "effective" : "flat") << " loan=" << text(loan).toStdString()
           << " n=" << installments << " rate=" << rate << " deposit=" << deposit << " charges=" << charges
           << " party=" << (otherParty ? "Gita" : "Ramesh") << " day=" << day << " firstDue=+" << firstDue << ")";
    }
    void act(Days& sut) const override
    {
        cases::CaseRecord r = casefix::fullCase();
        r.caseNo = QString::number(cases::ProposeCaseNumber());
        r.date = kYearStart.addDays(day);
        if (otherParty)
            r.accountId = casefix::kOtherParty, r.accountName = QStringLiteral("Gita Devi");
        r.advance = false;
        r.advanceReceipt = 0;
        r.advanceEMI = 0;
        if (!charges)
            r.fileCharges = 0, r.fos = 0, r.insurancePrepaid = 0;
        cases::PlanBoxes in;
        in.method = effective ? cases::CalculationMethod::EffectiveRate : cases::CalculationMethod::Flat;
        in.loanAmount = rupees(loan);
        in.installments = installments;
        in.interestRate = rate;
        in.contingency = deposit ? rupees(loan / 20) : 0;
        in.firstDueDate = r.date.addDays(firstDue);
        const cases::PlanCalculation plan = cases::CalculateInstallmentPlan(in);
        if (plan.refusal || !plan.scheduleBuilt) {
            RC_LOG() << "  the plan was refused\n";
            return;
        }
        r.calculationMethod = effective ? QStringLiteral("IRR") : QStringLiteral("Flat");
        r.disbursment = plan.boxes.loanAmount;
        r.noOfInstallments = installments;
        r.interestRate = plan.boxes.interestRate;
        r.hireCharges = plan.boxes.hireCharges;
        r.contingencyDeposit = plan.boxes.contingency;
        r.agreedValue = plan.boxes.agreedValue;
        r.installmentFirst = plan.boxes.firstInstallment;
        r.installmentRest = plan.boxes.restInstallment;
        r.installmentDueDate = in.firstDueDate;
        r.expiryDate = plan.expiryDate;
        r.loanAmount = r.disbursment;
        r.installments.clear();
        for (const cases::ScheduleRow& s : plan.schedule) {
            cases::InstallmentRow row;
            row.installmentNo = s.number;
            row.dueDate = s.dueDate.toString(QStringLiteral("dd-MM-yyyy"));
            row.installmentAmt = s.installment;
            row.hireChargesAmt = s.hireCharges;
            row.contingencyAmt = s.contingency;
            row.capitalAmt = s.principal;
            row.capitalBalance = s.balance;
            r.installments << row;
        }
        r.costOfVehicle = r.disbursment + r.initialHire;
        if (const auto refusal = cases::CheckCase(r, cases::PlanTotalsOf(r.installments))) {
            ++tally().refusals;
            RC_LOG() << "  the window refused: " << refusal->text.toStdString() << "\n";
            return;
        }
        cases::SaveResult saved;
        if (!attempt(sut, "new case", [&] { saved = cases::SaveNewCase(r); }))
            return;
        sut.model.cases << modelCase(saved.voucherId, saved.caseNo, r, cases::ReceiptBasedSystem());
    }
};

// The date of the case's latest voucher (the case's own when it has none).
QDate latestOfCase(qint64 caseId)
{
    return QDate::fromString(db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT substr(MAX(Date), 1, 10) FROM Voucher WHERE CaseID = ? OR VoucherID = ?"),
        {caseId, caseId}).toString(), Qt::ISODate);
}

// The k-th case of the model, counted round; nothing without cases.
ModelCase* pickCase(Days& sut, int k)
{
    if (sut.model.cases.isEmpty())
        return nullptr;
    return &sut.model.cases[k % sut.model.cases.size()];
}

// An installment receipt as the receipt window builds it: the case typed or
// picked, the amount split between the dues beyond the case and the
// installments, allocated over them oldest first. Nothing when the case is
// not found or the amount comes to nothing.
struct ReceiptInputs {
    int how = 0; // exact, part, over, several, as typed
    bool picked = false;
    bool caseDated = false;
    int day = 0;
    qint64 paise = 0;
    int several = 2;
};

std::optional<receipts::ReceiptEntry> buildReceipt(const ModelCase& c, const ReceiptInputs& in)
{
    const auto found = receipts::LookUpCase(c.caseNo, in.picked ? c.id : 0);
    if (!found)
        return std::nullopt;
    receipts::ReceiptEntry e;
    e.caseId = found->caseId;
    e.caseNo = c.caseNo;
    e.accountId = found->accountId;
    e.accountName = found->accountName;
    e.salesmanId = found->salesmanId;
    e.salesmanName = found->salesmanName;
    e.paymentAccountId = casefix::kBank;
    e.paymentAccountName = accountName(casefix::kBank);
    e.date = in.caseDated ? c.date.addDays(in.day % 90) : kYearStart.addDays(in.day);
    e.lines = receipts::ListOutstandingInstallments(found->caseId);
    qint64 outstanding = 0, first = 0, firstFew = 0;
    for (int i = 0; i < e.lines.size(); ++i) {
        const qint64 o = paiseOf(e.lines.at(i).outstanding.toDouble());
        outstanding += o;
        if (i == 0)
            first = o;
        if (i < in.several)
            firstFew += o;
    }
    qint64 amount = in.paise;
    switch (in.how) {
    case 0: amount = first; break;
    case 1: amount = first > 1 ? std::min(in.paise, first - 1) : in.paise; break;
    case 2: amount = outstanding + in.paise; break;
    case 3: amount = firstFew; break;
    default: break;
    }
    if (amount <= 0)
        return std::nullopt;
    const double dues = receipts::DuesBeyondCase(found->caseId, found->accountId, e.date);
    const receipts::Split split = receipts::SplitReceivedAmount(rupees(amount), dues);
    e.ledgerPart = split.ledgerPart ? split.ledgerPart->toDouble() : 0;
    e.installmentPart = split.installmentPart.toDouble();
    e.amountShown = rupees(amount);
    receipts::AllocateOverInstallments(e.lines, e.installmentPart);
    return e;
}

// A receipt saved: the model takes what its ticked lines took, and the hire
// charges they book where the case books them at receipt.
void recordReceipt(Days& sut, ModelCase& c, const receipts::ReceiptEntry& e, const receipts::SavedReceipt& saved)
{
    ModelReceipt r;
    r.caseId = c.id;
    for (const receipts::InstallmentLine& l : e.lines) {
        if (!l.ticked)
            continue;
        const qint64 id = l.installmentId.toLongLong();
        const qint64 part = paiseOf(l.allocated.toDouble());
        ModelInstallment* i = sut.model.installment(id);
        RC_ASSERT(i != nullptr);
        qint64 hire = 0;
        if (c.atReceipt) {
            const qint64 left = std::max<qint64>(0, i->hire - sut.model.hireBooked(id));
            hire = std::min(left, part);
        }
        i->paid += part;
        r.lines.append({id, part, hire});
    }
    sut.model.receipts.insert(saved.voucherId, r);
    sut.model.numbers[receipts::kInstallmentReceipt].insert(saved.voucherId, qint64(saved.vchNo));
}

ReceiptInputs genReceiptInputs()
{
    ReceiptInputs in;
    in.how = *rc::gen::inRange(0, 5);
    in.picked = *rc::gen::arbitrary<bool>();
    in.caseDated = *rc::gen::arbitrary<bool>();
    in.day = *genDay();
    in.paise = *genPaise();
    in.several = *rc::gen::inRange(2, 5);
    return in;
}

void showReceipt(std::ostream& os, const ReceiptInputs& in)
{
    static const char* names[] = {"exact", "part", "over", "several", "typed"};
    os << names[in.how] << (in.picked ? " picked" : " typed") << " day=" << (in.caseDated ? "case+" : "") << in.day
       << " amount=" << text(in.paise).toStdString();
}

struct TakeReceipt : Step {
    int k = *rc::gen::inRange(0, 100);
    ReceiptInputs in = genReceiptInputs();

    void show(std::ostream& os) const override
    {
        os << "TakeReceipt(case " << k << " ";
        showReceipt(os, in);
        os << ")";
    }
    void act(Days& sut) const override
    {
        ModelCase* c = pickCase(sut, k);
        if (!c)
            return;
        const auto e = buildReceipt(*c, in);
        if (!e)
            return;
        receipts::SavedReceipt saved;
        if (attempt(sut, "receipt", [&] { saved = receipts::SaveReceipt(*e); }))
            recordReceipt(sut, *c, *e, saved);
    }
};

// Two clerks on one case: the first fills in a receipt, the second saves one
// meanwhile, then the first saves what the window still shows.
struct TwoClerksReceipts : Step {
    int k = *rc::gen::inRange(0, 100);
    ReceiptInputs first = genReceiptInputs();
    ReceiptInputs second = genReceiptInputs();

    void show(std::ostream& os) const override
    {
        os << "TwoClerksReceipts(case " << k << " first ";
        showReceipt(os, first);
        os << ", meanwhile ";
        showReceipt(os, second);
        os << ")";
    }
    void act(Days& sut) const override
    {
        ModelCase* c = pickCase(sut, k);
        if (!c)
            return;
        const auto shown = buildReceipt(*c, first);
        const auto other = buildReceipt(*c, second);
        if (!shown || !other)
            return;
        receipts::SavedReceipt saved;
        if (attempt(sut, "receipt", [&] { saved = receipts::SaveReceipt(*other); }))
            recordReceipt(sut, *c, *other, saved);
        if (attempt(sut, "receipt shown before another's", [&] { saved = receipts::SaveReceipt(*shown); }))
            recordReceipt(sut, *c, *shown, saved);
    }
};

// A stored receipt deleted (the receipt window's Delete).
struct DeleteReceipt : Step {
    int k = *rc::gen::inRange(0, 100);
    void show(std::ostream& os) const override { os << "DeleteReceipt(" << k << ")"; }
    void act(Days& sut) const override
    {
        if (sut.model.receipts.isEmpty())
            return;
        const qint64 id = std::next(sut.model.receipts.begin(), k % sut.model.receipts.size()).key();
        const auto stored = receipts::LoadReceipt(id);
        RC_ASSERT(stored.has_value());
        if (!attempt(sut, "receipt deletion",
                [&] { receipts::DeleteReceipt(stored->loaded, stored->hpChargesId.toLongLong(), stored->caseId); }))
            return;
        for (const auto& [inst, part, hire] : sut.model.receipts.value(id).lines)
            sut.model.installment(inst)->paid -= part;
        sut.model.receipts.remove(id);
        sut.model.numbers[receipts::kInstallmentReceipt].remove(id);
    }
};

// An expense voucher from its own window, of a case's installment.
struct ExpenseVoucher : Step {
    int k = *rc::gen::inRange(0, 100);
    int installment = *rc::gen::inRange(0, 20);
    bool otherParty = *rc::gen::weightedElement<bool>({{1, true}, {5, false}});
    bool otherCasesInstallment = *rc::gen::weightedElement<bool>({{1, true}, {5, false}});
    bool caseDated = *rc::gen::arbitrary<bool>();
    int day = *genDay();
    qint64 penal = *genPaise();
    qint64 bounce = *rc::gen::element<qint64>(0, 0, 50000, 1);

    void show(std::ostream& os) const override
    {
        os << "ExpenseVoucher(case " << k << " inst " << installment << (otherParty ? " other-party" : "")
           << (otherCasesInstallment ? " other-case-installment" : "") << " day=" << (caseDated ? "case+" : "")
           << day << " penal=" << text(penal).toStdString() << " bounce=" << text(bounce).toStdString() << ")";
    }
    void act(Days& sut) const override
    {
        ModelCase* c = pickCase(sut, k);
        if (!c)
            return;
        const ModelCase* of = otherCasesInstallment ? pickCase(sut, k + 1) : c;
        const QList<expensevouchers::InstallmentChoice> choices = expensevouchers::CaseInstallments(of->id);
        if (choices.isEmpty())
            return;
        const auto& choice = choices.at(installment % choices.size());
        expensevouchers::ExpenseEntry e;
        e.caseId = c->id;
        e.caseNo = c->caseNo;
        e.vchNo = proposal(casevouchers::kExpenseVoucher);
        e.date = caseDated ? c->date.addDays(day % 90) : kYearStart.addDays(day);
        e.accountId = otherParty ? (c->party == casefix::kParty ? casefix::kOtherParty : casefix::kParty) : c->party;
        e.accountName = accountName(e.accountId);
        e.installmentId = choice.installmentId;
        e.installmentNo = choice.installmentNo;
        e.penal = text(penal);
        e.bounce = bounce ? text(bounce) : QString();
        expensevouchers::SavedExpense saved;
        if (!attempt(sut, "expense voucher", [&] { saved = expensevouchers::SaveExpenseVoucher(e); }))
            return;
        sut.model.expenses << saved.voucherId;
        sut.model.numbers[casevouchers::kExpenseVoucher].insert(saved.voucherId, qint64(saved.vchNo));
    }
};

// Expense vouchers raised from the overdue-charges grid of the receipt
// window: one per ticked row, one number for the batch.
struct GridExpenses : Step {
    int k = *rc::gen::inRange(0, 100);
    int form = *rc::gen::inRange(0, 4);
    int days = *rc::gen::inRange(-5, 300);
    bool otherParty = *rc::gen::weightedElement<bool>({{1, true}, {5, false}});
    int untick = *rc::gen::inRange(-1, 4);
    void show(std::ostream& os) const override
    {
        os << "GridExpenses(case " << k << " form " << form << " day=case+" << days
           << (otherParty ? " other-party" : "") << " untick " << untick << ")";
    }
    void act(Days& sut) const override
    {
        ModelCase* c = pickCase(sut, k);
        if (!c)
            return;
        cases::OverdueExpenseEntry e;
        e.caseId = c->id;
        e.caseNo = c->caseNo;
        e.accountId = otherParty ? (c->party == casefix::kParty ? casefix::kOtherParty : casefix::kParty) : c->party;
        e.accountName = accountName(e.accountId);
        e.date = c->date.addDays(days);
        cases::OverdueGrid grid;
        try {
            grid = cases::BuildOverdueGridForCase(cases::OverdueGridForm(form), c->id, e.date);
        } catch (const std::exception& x) {
            RC_LOG() << "  no grid: " << x.what() << "\n";
            return;
        }
        if (untick >= 0 && untick < grid.size())
            grid[untick].ticked = false;
        cases::ExpenseVoucherSave saved;
        if (!attempt(sut, "grid expense vouchers", [&] {
                saved = cases::SaveExpenseVouchers(e, grid);
                if (saved.refusal)
                    throw std::runtime_error(saved.refusal->message.toStdString());
            }))
            return;
        for (qint64 id : saved.voucherIds) {
            sut.model.expenses << id;
            sut.model.numbers[casevouchers::kExpenseVoucher].insert(id, qint64(saved.vchNo));
        }
    }
};

// A refund of the contingency deposit or a rebate of hire charges.
struct Refund : Step {
    int k = *rc::gen::inRange(0, 100);
    bool rebate = *rc::gen::arbitrary<bool>();
    bool wholeDeposit = *rc::gen::arbitrary<bool>();
    bool otherParty = *rc::gen::weightedElement<bool>({{1, true}, {5, false}});
    bool caseDated = *rc::gen::arbitrary<bool>();
    int day = *genDay();
    qint64 paise = *genPaise();

    void show(std::ostream& os) const override
    {
        os << "Refund(case " << k << (rebate ? " rebate" : " contingency") << (wholeDeposit ? " what is left" : "")
           << (otherParty ? " other-party" : "") << " day=" << (caseDated ? "case+" : "") << day
           << " amount=" << text(paise).toStdString() << ")";
    }
    void act(Days& sut) const override
    {
        ModelCase* c = pickCase(sut, k);
        if (!c)
            return;
        const QString kind = rebate ? refunds::kRebate : refunds::kContingency;
        const auto found = refunds::LookUpRefundCase(c->caseNo, kind);
        if (!found)
            return;
        refunds::RefundEntry e;
        e.caseId = found->caseId;
        e.caseNo = c->caseNo;
        e.kind = kind;
        e.vchNo = proposal(casevouchers::kRefund);
        e.date = caseDated ? c->date.addDays(day % 90) : kYearStart.addDays(day);
        e.accountId = otherParty ? (c->party == casefix::kParty ? casefix::kOtherParty : casefix::kParty)
                                 : found->accountId;
        e.accountName = accountName(e.accountId);
        e.refundAccountId = found->refundAccountId;
        e.refundAccountName = found->refundAccountName;
        qint64 amount = paise;
        if (wholeDeposit)
            amount = rebate ? c->hire - c->rebated : c->deposit - c->refunded;
        if (amount <= 0)
            return;
        e.amount = text(amount);
        refunds::SavedRefund saved;
        if (!attempt(sut, "refund", [&] { saved = refunds::SaveRefund(e); }))
            return;
        ModelCaseVoucher v;
        v.caseId = c->id;
        (rebate ? v.rebate : v.refund) = amount;
        (rebate ? c->rebated : c->refunded) += amount;
        sut.model.refunds.insert(saved.voucherId, v);
        sut.model.numbers[casevouchers::kRefund].insert(saved.voucherId, qint64(saved.vchNo));
    }
};

// Close a Case, with the deposit given back and the rebate proposed (or
// amounts of the clerk's own).
struct CloseCase : Step {
    int k = *rc::gen::inRange(0, 100);
    bool refund = *rc::gen::arbitrary<bool>();
    bool rebate = *rc::gen::arbitrary<bool>();
    bool ownAmounts = *rc::gen::weightedElement<bool>({{1, true}, {3, false}});
    bool otherParty = *rc::gen::weightedElement<bool>({{1, true}, {6, false}});
    bool caseDated = *rc::gen::arbitrary<bool>();
    int day = *genDay();
    qint64 paise = *genPaise();

    void show(std::ostream& os) const override
    {
        os << "CloseCase(case " << k << (refund ? " refund" : "") << (rebate ? " rebate" : "")
           << (ownAmounts ? " own-amounts" : "") << (otherParty ? " other-party" : "") << " day="
           << (caseDated ? "case+" : "") << day << " amount=" << text(paise).toStdString() << ")";
    }
    void act(Days& sut) const override
    {
        ModelCase* c = pickCase(sut, k);
        if (!c)
            return;
        const QDate date = caseDated ? latestOfCase(c->id).addDays(day % 30) : kYearStart.addDays(day);
        const closure::ClosingLookup l = closure::LookUpClosingCase(c->caseNo, date);
        if (l.result != closure::ClosingLookup::Result::Found)
            return;
        closure::CloseCaseEntry e;
        e.caseId = l.found.caseId;
        e.caseNo = c->caseNo;
        e.vchNo = proposal(casevouchers::kCloseCase);
        e.date = date;
        e.accountId = otherParty ? (c->party == casefix::kParty ? casefix::kOtherParty : casefix::kParty)
                                 : l.found.accountId;
        e.accountName = accountName(e.accountId);
        e.refund = refund;
        e.contingencyAccountId = closure::kContingencyAccount;
        e.contingencyAccountName = accountName(closure::kContingencyAccount);
        e.refundAmount = ownAmounts ? text(paise) : l.found.contingencyBalance;
        e.rebate = rebate && (ownAmounts || l.found.proposedRebate);
        e.rebateAccountId = closure::kRebateAccount;
        e.rebateAccountName = accountName(closure::kRebateAccount);
        e.rebateAmount = ownAmounts ? text(paise) : l.found.proposedRebate.value_or(QStringLiteral("0"));
        e.acceptedBalance = closure::BalanceAfterClosing(e);
        closure::SavedClosing saved;
        if (!attempt(sut, "closing", [&] { saved = closure::SaveCloseCase(e); }))
            return;
        ModelCaseVoucher v;
        v.caseId = c->id;
        v.refund = refund ? paiseOf(e.refundAmount.toDouble()) : 0;
        v.rebate = e.rebate ? paiseOf(e.rebateAmount.toDouble()) : 0;
        c->refunded += v.refund;
        c->rebated += v.rebate;
        c->closed = true;
        sut.model.closings.insert(saved.voucherId, v);
        sut.model.numbers[casevouchers::kCloseCase].insert(saved.voucherId, qint64(saved.vchNo));
    }
};

// A stored case voucher deleted: a closing, a refund or an expense voucher.
struct DeleteCaseVoucher : Step {
    int which = *rc::gen::inRange(0, 3);
    int k = *rc::gen::inRange(0, 100);
    void show(std::ostream& os) const override
    {
        static const char* names[] = {"closing", "refund", "expense voucher"};
        os << "DeleteCaseVoucher(" << names[which] << " " << k << ")";
    }
    void act(Days& sut) const override
    {
        Model& m = sut.model;
        if (which == 0 && !m.closings.isEmpty()) {
            const auto it = std::next(m.closings.begin(), k % m.closings.size());
            const qint64 id = it.key();
            const ModelCaseVoucher v = it.value();
            if (!attempt(sut, "closing deletion", [&] { closure::DeleteCloseCase(records::ReadVoucher(id)); }))
                return;
            ModelCase* c = m.caseOf(v.caseId);
            c->refunded -= v.refund;
            c->rebated -= v.rebate;
            c->closed = false;
            m.closings.remove(id);
            m.numbers[casevouchers::kCloseCase].remove(id);
        } else if (which == 1 && !m.refunds.isEmpty()) {
            const auto it = std::next(m.refunds.begin(), k % m.refunds.size());
            const qint64 id = it.key();
            const ModelCaseVoucher v = it.value();
            if (!attempt(sut, "refund deletion", [&] { refunds::DeleteRefund(records::ReadVoucher(id)); }))
                return;
            ModelCase* c = m.caseOf(v.caseId);
            c->refunded -= v.refund;
            c->rebated -= v.rebate;
            m.refunds.remove(id);
            m.numbers[casevouchers::kRefund].remove(id);
        } else if (which == 2 && !m.expenses.isEmpty()) {
            const qint64 id = m.expenses.at(k % m.expenses.size());
            if (!attempt(sut, "expense voucher deletion", [&] { expensevouchers::DeleteExpenseVoucher(records::ReadVoucher(id)); }))
                return;
            m.expenses.removeOne(id);
            m.numbers[casevouchers::kExpenseVoucher].remove(id);
        }
    }
};

// A stored case voucher opened in its modification window and saved again
// with another date or amount: a closing, a refund or an expense voucher.
struct ModifyCaseVoucher : Step {
    int which = *rc::gen::inRange(0, 3);
    int k = *rc::gen::inRange(0, 100);
    bool moveDate = *rc::gen::arbitrary<bool>();
    int days = *rc::gen::inRange(-40, 40);
    bool newAmount = *rc::gen::arbitrary<bool>();
    qint64 paise = *genPaise();
    void show(std::ostream& os) const override
    {
        static const char* names[] = {"closing", "refund", "expense voucher"};
        os << "ModifyCaseVoucher(" << names[which] << " " << k << (moveDate ? " days=" + std::to_string(days) : "")
           << (newAmount ? " amount=" + text(paise).toStdString() : std::string()) << ")";
    }
    void act(Days& sut) const override
    {
        Model& m = sut.model;
        if (which == 0 && !m.closings.isEmpty()) {
            const auto it = std::next(m.closings.begin(), k % m.closings.size());
            const qint64 id = it.key();
            auto stored = closure::LoadCloseCase(id);
            RC_ASSERT(stored.has_value());
            closure::CloseCaseEntry e = *stored;
            if (moveDate)
                e.date = e.date.addDays(days);
            if (newAmount) {
                if (e.refund)
                    e.refundAmount = text(paise);
                else if (e.rebate)
                    e.rebateAmount = text(paise);
            }
            e.acceptedBalance = closure::BalanceAfterClosing(e);
            if (!attempt(sut, "closing modification", [&] { closure::SaveCloseCase(e); }))
                return;
            ModelCaseVoucher& v = m.closings[id];
            ModelCase* c = m.caseOf(v.caseId);
            c->refunded -= v.refund;
            c->rebated -= v.rebate;
            v.refund = e.refund ? paiseOf(e.refundAmount.toDouble()) : 0;
            v.rebate = e.rebate ? paiseOf(e.rebateAmount.toDouble()) : 0;
            c->refunded += v.refund;
            c->rebated += v.rebate;
        } else if (which == 1 && !m.refunds.isEmpty()) {
            const auto it = std::next(m.refunds.begin(), k % m.refunds.size());
            const qint64 id = it.key();
            auto stored = refunds::LoadRefund(id);
            RC_ASSERT(stored.has_value());
            refunds::RefundEntry e = *stored;
            if (moveDate)
                e.date = e.date.addDays(days);
            if (newAmount)
                e.amount = text(paise);
            if (!attempt(sut, "refund modification", [&] { refunds::SaveRefund(e); }))
                return;
            ModelCaseVoucher& v = m.refunds[id];
            ModelCase* c = m.caseOf(v.caseId);
            c->refunded -= v.refund;
            c->rebated -= v.rebate;
            const qint64 amount = paiseOf(e.amount.toDouble());
            v.refund = e.kind == refunds::kRebate ? 0 : amount;
            v.rebate = e.kind == refunds::kRebate ? amount : 0;
            c->refunded += v.refund;
            c->rebated += v.rebate;
        } else if (which == 2 && !m.expenses.isEmpty()) {
            const qint64 id = m.expenses.at(k % m.expenses.size());
            auto stored = expensevouchers::LoadExpenseVoucher(id);
            RC_ASSERT(stored.has_value());
            expensevouchers::ExpenseEntry e = *stored;
            if (moveDate)
                e.date = e.date.addDays(days);
            if (newAmount)
                e.penal = text(paise);
            attempt(sut, "expense voucher modification", [&] { expensevouchers::SaveExpenseVoucher(e); });
        }
    }
};

// A stored case opened in the case window and saved again: its date moved,
// or another hirer chosen.
struct ModifyCase : Step {
    int k = *rc::gen::inRange(0, 100);
    int days = *rc::gen::inRange(-60, 60);
    bool otherParty = *rc::gen::weightedElement<bool>({{1, true}, {3, false}});
    void show(std::ostream& os) const override
    {
        os << "ModifyCase(case " << k << " days=" << days << (otherParty ? " other-party" : "") << ")";
    }
    void act(Days& sut) const override
    {
        ModelCase* c = pickCase(sut, k);
        if (!c)
            return;
        auto stored = cases::LoadCase(c->id);
        RC_ASSERT(stored.has_value());
        cases::CaseRecord r = *stored;
        r.date = r.date.addDays(days);
        if (otherParty) {
            r.accountId = r.accountId == casefix::kParty ? casefix::kOtherParty : casefix::kParty;
            r.accountName = accountName(r.accountId);
        }
        if (const auto refusal = cases::CheckCase(r, cases::PlanTotalsOf(r.installments))) {
            ++tally().refusals;
            RC_LOG() << "  the window refused: " << refusal->text.toStdString() << "\n";
            return;
        }
        if (!attempt(sut, "case modification", [&] { cases::UpdateCase(r); }))
            return;
        c->date = r.date;
        c->party = r.accountId;
        c->partyName = r.accountName;
    }
};

// A running case taken over (the Old Case window), or a stored one saved
// again with its date moved or another hirer. The clerk agrees to replace
// the hirer's opening balance.
struct OldCase : Step {
    bool modify = *rc::gen::weightedElement<bool>({{1, true}, {2, false}});
    int k = *rc::gen::inRange(0, 100);
    bool otherParty = *rc::gen::arbitrary<bool>();
    int day = *genDay();
    void show(std::ostream& os) const override
    {
        os << "OldCase(" << (modify ? "modify " + std::to_string(k) : std::string("new")) << " day=" << day
           << (otherParty ? " other-party" : "") << ")";
    }
    void act(Days& sut) const override
    {
        cases::OldCaseRecord o;
        ModelCase* stored = nullptr;
        if (modify) {
            QList<ModelCase*> old;
            for (ModelCase& c : sut.model.cases)
                if (cases::LoadOldCase(c.id))
                    old << &c;
            if (old.isEmpty())
                return;
            stored = old.at(k % old.size());
            o = *cases::LoadOldCase(stored->id);
            if (otherParty) {
                o.c.accountId = o.c.accountId == casefix::kParty ? casefix::kOtherParty : casefix::kParty;
                o.c.accountName = accountName(o.c.accountId);
            }
            o.c.date = kYearStart.addDays(day);
        } else {
            o = oldfix::record();
            o.c.caseNo = QString::number(cases::ProposeCaseNumber());
            o.c.date = kYearStart.addDays(day);
            if (otherParty)
                o.c.accountId = casefix::kOtherParty, o.c.accountName = QStringLiteral("Gita Devi");
        }
        if (const auto refusal = cases::CheckOldCase(o)) {
            ++tally().refusals;
            RC_LOG() << "  the window refused: " << refusal->text.toStdString() << "\n";
            return;
        }
        cases::SaveResult saved;
        if (!attempt(sut, modify ? "old case modification" : "old case", [&] { saved = cases::SaveOldCase(o, true); }))
            return;
        if (stored) {
            stored->date = o.c.date;
            stored->party = o.c.accountId;
            stored->partyName = o.c.accountName;
            return;
        }
        // A running case books at receipt only what its balance is short of
        // its installments by: the model leaves its hire charges to the audit.
        sut.model.cases << modelCase(saved.voucherId, saved.caseNo, o.c, false);
    }
};

// A payment, receipt, journal or contra voucher.
struct PlainVoucher : Step {
    int type = *rc::gen::inRange(0, 4);
    int day = *genDay();
    qint64 paise = *genPaise();
    bool typedNumber = *rc::gen::weightedElement<bool>({{1, true}, {4, false}});
    qint64 number = *rc::gen::oneOf(rc::gen::inRange<qint64>(1, 30), rc::gen::element<qint64>(999999999999LL));
    bool hirer = *rc::gen::arbitrary<bool>();

    void show(std::ostream& os) const override
    {
        static const char* names[] = {"Payment", "Receipt", "Journal", "Contra"};
        os << "PlainVoucher(" << names[type] << " day=" << day << " amount=" << text(paise).toStdString()
           << (typedNumber ? " no=" + std::to_string(number) : std::string()) << (hirer ? " hirer" : "") << ")";
    }
    void act(Days& sut) const override
    {
        static const QString types[] = {QStringLiteral("Payment"), QStringLiteral("Receipt"), QStringLiteral("Journal"),
            QStringLiteral("Contra")};
        const QString t = types[type];
        const qint64 party = hirer ? casefix::kParty : casefix::kSalesman;
        qint64 debit = party, credit = casefix::kBank;
        if (type == 1)
            debit = casefix::kBank, credit = party;
        else if (type == 2)
            credit = 19;
        else if (type == 3)
            debit = 1;
        vouchers::VoucherHeader h;
        h.transactionType = t;
        h.date = kYearStart.addDays(day);
        h.session = vouchers::VoucherSession::current();
        const QList<vouchers::PostingLine> lines{{debit, accountName(debit), QStringLiteral("D"), rupees(paise)},
            {credit, accountName(credit), QStringLiteral("C"), rupees(paise)}};
        vouchers::PostedVoucher posted;
        if (!attempt(sut, "voucher", [&] {
                h.vchNo = typedNumber ? double(number)
                                      : double(numbering::ProposeNumber(t, t, h.date).value_or(0));
                posted = vouchers::PostNumberedVoucher(t, h, lines);
            }))
            return;
        sut.model.plain << posted.voucherId;
        sut.model.numbers[t].insert(posted.voucherId, qint64(posted.vchNo));
    }
};

struct DeletePlainVoucher : Step {
    int k = *rc::gen::inRange(0, 100);
    void show(std::ostream& os) const override { os << "DeletePlainVoucher(" << k << ")"; }
    void act(Days& sut) const override
    {
        if (sut.model.plain.isEmpty())
            return;
        const qint64 id = sut.model.plain.at(k % sut.model.plain.size());
        const QString type = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT TransactionType FROM Voucher WHERE VoucherID = ?"), {id}).toString();
        if (!attempt(sut, "voucher deletion", [&] { vouchers::DeleteVoucher(records::ReadVoucher(id)); }))
            return;
        sut.model.plain.removeOne(id);
        sut.model.numbers[type].remove(id);
    }
};

// ---------------------------------------------------------------------------
// Masters, notes, combined vouchers and bills
// ---------------------------------------------------------------------------

// The accounts a clerk picks in a voucher: the company's own few and those
// the walk added through the account master.
QList<qint64> accountPool()
{
    QList<qint64> ids{casefix::kParty, casefix::kBank, casefix::kSalesman, casefix::kOtherParty, 1, 19};
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountID FROM Account WHERE AccountID > ? ORDER BY AccountID"), {casefix::kOtherParty});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

qint64 count(const QString& sql, const QVariantList& values = {})
{
    return db::scalar(db::CompanyDatabase, sql, values).toLongLong();
}

// A master save that the frame refuses shows its box and writes nothing.
template <typename F>
bool attemptMaster(Days& sut, const char* what, const QString& table, F&& save)
{
    const QByteArray before = fingerprint();
    save();
    if (fingerprint() != before) {
        ++tally().saved[QString::fromLatin1(what)];
        return true;
    }
    ++tally().refusals;
    ++tally().refused[QString::fromLatin1(what)];
    RC_LOG() << "  the " << table.toStdString() << " master saved nothing\n";
    Q_UNUSED(sut);
    return false;
}

// Names a clerk types: blanks inside and around, letter case changed, one
// name of the company's own.
QString masterName(int k)
{
    static const char* names[] = {"Branch Office", "branch office", "  Agents ", "AGENTS", "Ram  Lal & Sons",
        "Suresh", "Local Creditors", "Gita devi", "Motor Finance A/c"};
    return QString::fromUtf8(names[k % int(std::size(names))]);
}

// The account master: a group added under a group the look-up offers, or an
// account under any group (the walk's own groups too), with an opening
// balance on either side.
// The masters change in either year, before and after a change: the change
// run again carries what the first year opened since, and keeps what the
// clerk typed or deleted in the next year.
struct NewMaster : Step {
    bool group = *rc::gen::weightedElement<bool>({{1, true}, {2, false}});
    int name = *rc::gen::inRange(0, 9);
    int parent = *rc::gen::inRange(0, 200);
    bool ownGroup = *rc::gen::arbitrary<bool>();
    bool opening = *rc::gen::arbitrary<bool>();
    bool credit = *rc::gen::arbitrary<bool>();
    qint64 paise = *genPaise();
    void show(std::ostream& os) const override
    {
        os << "NewMaster(" << (group ? "group" : "account") << " \"" << masterName(name).toStdString() << "\" under "
           << parent << (ownGroup ? " own" : "")
           << (opening && !group ? " opening=" + text(paise).toStdString() + (credit ? " Cr" : " Dr") : std::string())
           << ")";
    }
    void act(Days& sut) const override
    {
        if (group) {
            masters::AccountsGroupMaster f;
            f.open();
            f.addClicked();
            f.setBox(QStringLiteral("AccountsGroupName"), masterName(name));
            const QList<masters::LookupRow> rows = f.underGroupLookup(QString());
            if (!rows.isEmpty())
                f.chooseUnderGroup(rows.at(parent % rows.size()));
            const qint64 before = count(QStringLiteral("SELECT count(*) FROM AccountsGroup"));
            if (!attemptMaster(sut, "group", QStringLiteral("group"), [&] { f.addClicked(); }))
                return;
            RC_ASSERT(count(QStringLiteral("SELECT count(*) FROM AccountsGroup")) == before + 1);
            return;
        }
        masters::AccountMaster f;
        f.open();
        f.addClicked();
        f.setBox(QStringLiteral("AccountName"), masterName(name));
        QList<masters::LookupRow> rows = masters::runLookup(masters::LookupKind::Group, QString());
        if (ownGroup) {
            // The groups the walk added, at whatever depth.
            QList<masters::LookupRow> own;
            for (const masters::LookupRow& r : rows)
                if (count(QStringLiteral("SELECT count(*) FROM AccountsGroup WHERE AccountsGroupID = ? AND Tag = 'Y'"),
                        {r.id}))
                    own << r;
            if (!own.isEmpty())
                rows = own;
        }
        if (rows.isEmpty())
            return;
        const masters::LookupRow chosen = rows.at(parent % rows.size());
        f.chooseLookupRow(masters::LookupKind::Group, chosen);
        if (opening) {
            f.setBox(QStringLiteral("OpBal"), text(paise));
            f.setBox(QStringLiteral("DC"), credit ? QStringLiteral("C") : QStringLiteral("D"));
        }
        const qint64 largest = count(QStringLiteral("SELECT IFNULL(max(AccountID), 0) FROM Account"));
        if (!attemptMaster(sut, "account", QStringLiteral("account"), [&] { f.addClicked(); }))
            return;
        // The model: the account under the name typed (in its one stored
        // form), in the group chosen,
        // its opening balance in whole paise on the side chosen.
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT AccountName, AccountsGroupID, IFNULL(OpBal, 0), DC FROM Account WHERE AccountID = ?"),
            {largest + 1});
        RC_ASSERT(q.next());
        if (q.value(0).toString() != masternames::normalForm(masterName(name)) || q.value(1).toLongLong() != chosen.id
            || paiseOf(q.value(2).toDouble()) != (opening ? paise : 0))
            RC_FAIL(QStringLiteral("account %1 stored as %2 in group %3 with %4, typed %5 in group %6")
                        .arg(largest + 1)
                        .arg(q.value(0).toString(), q.value(1).toString(), text(paiseOf(q.value(2).toDouble())),
                            masterName(name))
                        .arg(chosen.id)
                        .toStdString());
    }
};

// A stored account of the walk's opened in the account master: renamed,
// its opening balance changed, or deleted (refused while lines name it).
struct ChangeAccount : Step {
    int k = *rc::gen::inRange(0, 100);
    int what = *rc::gen::inRange(0, 3);
    int name = *rc::gen::inRange(0, 9);
    qint64 paise = *genPaise();
    void show(std::ostream& os) const override
    {
        static const char* whats[] = {"rename", "opening", "delete"};
        os << "ChangeAccount(" << k << " " << whats[what] << " \"" << masterName(name).toStdString() << "\" "
           << text(paise).toStdString() << ")";
    }
    void act(Days& sut) const override
    {
        QList<qint64> own = accountPool().mid(6);
        if (own.isEmpty())
            return;
        const qint64 id = own.at(k % own.size());
        const qint64 lines = count(QStringLiteral("SELECT count(*) FROM Tran WHERE AccountID = ?"), {id});
        masters::AccountMaster f;
        f.open();
        f.listActivated(QString::number(id));
        if (f.state() != masters::FrameState::Editing)
            return;
        if (what == 2) {
            const bool gone = attemptMaster(sut, "account deletion", QStringLiteral("account"), [&] { f.deleteClicked(); });
            if (gone && lines > 0)
                RC_FAIL(QStringLiteral("account %1 deleted with %2 lines").arg(id).arg(lines).toStdString());
            return;
        }
        if (what == 0)
            f.setBox(QStringLiteral("AccountName"), masterName(name));
        else
            f.setBox(QStringLiteral("OpBal"), text(paise));
        if (!attemptMaster(sut, "account modification", QStringLiteral("account"), [&] { f.updateClicked(); }))
            return;
        // The lines carry the account's name as it is now.
        if (count(QStringLiteral("SELECT count(*) FROM Tran t JOIN Account a ON a.AccountID = t.AccountID "
                                 "WHERE t.AccountID = ? AND t.AccountName <> a.AccountName"),
                {id}))
            RC_FAIL(QStringLiteral("account %1 renamed, its lines keep the old name").arg(id).toStdString());
    }
};

// A debit or credit note of the voucher window: one account debited, one or
// two credited, amounts inexact in binary.
struct Note : Step {
    bool credit = *rc::gen::arbitrary<bool>();
    int day = *genDay();
    int debit = *rc::gen::inRange(0, 100);
    int other = *rc::gen::inRange(0, 100);
    bool split = *rc::gen::arbitrary<bool>();
    qint64 paise = *genPaise();
    qint64 part = *genPaise();
    bool typedNumber = *rc::gen::weightedElement<bool>({{1, true}, {4, false}});
    bool emptyNumber = *rc::gen::weightedElement<bool>({{1, true}, {5, false}});
    qint64 number = *rc::gen::oneOf(rc::gen::inRange<qint64>(1, 30), rc::gen::element<qint64>(999999999999LL));
    void show(std::ostream& os) const override
    {
        os << "Note(" << (credit ? "Credit" : "Debit") << " day=" << day << " accounts " << debit << "/" << other
           << " amount=" << text(paise).toStdString() << (split ? " split " + text(part).toStdString() : std::string())
           << (typedNumber ? " no=" + std::to_string(number) : emptyNumber ? " no empty" : std::string()) << ")";
    }
    void act(Days& sut) const override
    {
        const QString t = credit ? QStringLiteral("Credit Note") : QStringLiteral("Debit Note");
        const QString column = credit ? QStringLiteral("CreditNote") : QStringLiteral("DebitNote");
        const QList<qint64> pool = accountPool();
        const qint64 d = pool.at(debit % pool.size());
        const qint64 c = pool.at(other % pool.size());
        // One account on both sides is left to the save to refuse.
        const qint64 c2 = pool.at((other + 1) % pool.size());
        QList<vouchers::PostingLine> lines{{d, accountName(d), QStringLiteral("D"), rupees(paise)}};
        if (split && c2 != d && c2 != c && part < paise)
            lines << vouchers::PostingLine{c, accountName(c), QStringLiteral("C"), rupees(paise - part)}
                  << vouchers::PostingLine{c2, accountName(c2), QStringLiteral("C"), rupees(part)};
        else
            lines << vouchers::PostingLine{c, accountName(c), QStringLiteral("C"), rupees(paise)};
        vouchers::VoucherHeader h;
        h.transactionType = t;
        h.date = kYearStart.addDays(day);
        h.session = vouchers::VoucherSession::current();
        vouchers::PostedVoucher posted;
        if (!attempt(sut, "note", [&] {
                h.vchNo = typedNumber ? double(number)
                    : emptyNumber     ? 0
                                      : double(numbering::ProposeNumber(column, t, h.date).value_or(0));
                posted = vouchers::PostNumberedVoucher(column, h, lines);
            }))
            return;
        sut.model.plain << posted.voucherId;
        sut.model.numbers[t].insert(posted.voucherId, qint64(posted.vchNo));
    }
};

// A combined payment or receipt: up to three lines on its side, the payment
// mode (cash or the bank) on the other with their sum.
struct Combined : Step {
    bool receipt = *rc::gen::arbitrary<bool>();
    int day = *genDay();
    std::vector<std::pair<int, qint64>> lines =
        *rc::gen::container<std::vector<std::pair<int, qint64>>>(*rc::gen::inRange(1, 4),
            rc::gen::pair(rc::gen::inRange(0, 100), genPaise()));
    bool bank = *rc::gen::arbitrary<bool>();
    bool typedNumber = *rc::gen::weightedElement<bool>({{1, true}, {4, false}});
    qint64 number = *rc::gen::oneOf(rc::gen::inRange<qint64>(1, 30), rc::gen::element<qint64>(999999999999LL));
    void show(std::ostream& os) const override
    {
        os << "Combined(" << (receipt ? "Receipt" : "Payment") << " day=" << day << " via "
           << (bank ? "bank" : "cash");
        for (const auto& [a, p] : lines)
            os << " " << a << ":" << text(p).toStdString();
        os << (typedNumber ? " no=" + std::to_string(number) : std::string()) << ")";
    }
    void act(Days& sut) const override
    {
        const QString t = receipt ? QStringLiteral("Combined Receipt") : QStringLiteral("Combined Payment");
        const QString column = receipt ? QStringLiteral("Receipt") : QStringLiteral("Payment");
        const qint64 mode = bank ? casefix::kBank : 1;
        const QList<qint64> pool = accountPool();
        QList<vouchers::CombinedLine> entered;
        for (const auto& [a, p] : lines) {
            const qint64 id = pool.at(a % pool.size());
            entered << vouchers::CombinedLine{QString::number(id), accountName(id), text(p), QStringLiteral("line")};
        }
        vouchers::VoucherHeader h;
        h.transactionType = t;
        h.date = kYearStart.addDays(day);
        h.session = vouchers::VoucherSession::current();
        const QList<vouchers::PostingLine> posting = vouchers::CombinedPostingLines(
            receipt ? QStringLiteral("C") : QStringLiteral("D"), entered, mode, accountName(mode));
        vouchers::PostedVoucher posted;
        if (!attempt(sut, "combined voucher", [&] {
                h.vchNo = typedNumber ? double(number) : double(numbering::ProposeNumber(column, t, h.date).value_or(0));
                posted = vouchers::PostNumberedVoucher(column, h, posting);
            }))
            return;
        // The mode carries the sum of the lines in whole paise.
        qint64 sum = 0;
        for (const auto& [a, p] : lines)
            sum += p;
        const qint64 mine = paiseOf(db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT TOTAL(Amount) FROM Tran WHERE VoucherID = ? AND AccountID = ? AND DC = ?"),
            {posted.voucherId, mode, receipt ? QStringLiteral("D") : QStringLiteral("C")}).toDouble());
        if (mine != sum)
            RC_FAIL(QStringLiteral("combined voucher %1: the mode carries %2, its lines %3")
                        .arg(posted.voucherId)
                        .arg(text(mine), text(sum))
                        .toStdString());
        sut.model.plain << posted.voucherId;
        sut.model.numbers[t].insert(posted.voucherId, qint64(posted.vchNo));
    }
};

// A stored voucher of the walk (payment, receipt, journal, contra, note or
// combined) opened in its modification window and saved again: another
// date, amount or number.
struct ModifyVoucher : Step {
    int k = *rc::gen::inRange(0, 100);
    bool moveDate = *rc::gen::arbitrary<bool>();
    int days = *rc::gen::inRange(-120, 120);
    bool newAmount = *rc::gen::arbitrary<bool>();
    qint64 paise = *genPaise();
    int numberChange = *rc::gen::inRange(0, 3); // kept, emptied, typed
    qint64 number = *rc::gen::inRange<qint64>(1, 30);
    void show(std::ostream& os) const override
    {
        static const char* numbers[] = {"", " no empty", " no="};
        os << "ModifyVoucher(" << k << (moveDate ? " days=" + std::to_string(days) : std::string())
           << (newAmount ? " amount=" + text(paise).toStdString() : std::string()) << numbers[numberChange]
           << (numberChange == 2 ? std::to_string(number) : std::string()) << ")";
    }
    void act(Days& sut) const override
    {
        if (sut.model.plain.isEmpty())
            return;
        const qint64 id = sut.model.plain.at(k % sut.model.plain.size());
        const auto stored = vouchers::ReadVoucher(id);
        RC_ASSERT(stored.has_value());
        vouchers::VoucherHeader h;
        h.transactionType = stored->transactionType;
        h.vchNo = numberChange == 0 ? stored->vchNo : numberChange == 1 ? 0 : double(number);
        h.date = moveDate ? stored->date.addDays(days) : stored->date;
        h.longNarration = stored->longNarration;
        QList<vouchers::PostingLine> lines = stored->lines;
        if (newAmount) {
            if (h.transactionType.startsWith(QLatin1String("Combined"))) {
                // The first line changed; the mode takes the new sum.
                QList<vouchers::CombinedLine> entered;
                for (qsizetype i = 0; i + 1 < lines.size(); ++i)
                    entered << vouchers::CombinedLine{QString::number(lines.at(i).accountId), lines.at(i).accountName,
                        i == 0 ? text(paise) : QString::number(lines.at(i).amount, 'f', 2),
                        lines.at(i).shortNarration.value_or(QString())};
                const vouchers::PostingLine mode = lines.last();
                lines = vouchers::CombinedPostingLines(lines.first().dc, entered, mode.accountId, mode.accountName);
            } else if (lines.size() == 2) {
                lines[0].amount = lines[1].amount = rupees(paise);
            }
        }
        double vchNo = 0;
        if (!attempt(sut, "voucher modification", [&] { vchNo = vouchers::RewriteVoucher(records::ReadVoucher(id), h, lines); }))
            return;
        sut.model.numbers[h.transactionType].insert(id, qint64(vchNo));
    }
};

// The purchase set-up (a supplier, purchase accounts, sundries, three
// purchase types and two items), made the first time a bill is entered.
void purchaseSetUp()
{
    if (!count(QStringLiteral("SELECT count(*) FROM PurchaseType"))) {
        // The change run again carries the accounts and items opened in the
        // old year since, not its purchase types and sundries.
        pfix::setUp(true);
        // Its items as the item master stores them: an opening of nothing
        // is 0 (the year change refuses a null figure).
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Items SET OpStock = IFNULL(OpStock, 0), "
                                                     "OPStockValue = IFNULL(OPStockValue, 0)"));
    }
}

// A purchase or purchase-return bill of items and sundries as the purchase
// window saves it (the clerk says Yes to the tax questions), or a stored
// bill opened again and saved with another date or price, or deleted.
struct PurchaseBillStep : Step {
    int action = *rc::gen::weightedElement<int>({{4, 0}, {1, 1}, {1, 2}}); // new, modify, delete
    int k = *rc::gen::inRange(0, 100);
    bool purchaseReturn = *rc::gen::weightedElement<bool>({{1, true}, {3, false}});
    int purchaseType = *rc::gen::inRange(1, 4);
    int day = *genDay();
    qint64 price = *rc::gen::oneOf(rc::gen::element<qint64>(1, 123410, 234520, 250), rc::gen::inRange<qint64>(1, 10000000));
    int qty = *rc::gen::inRange(1, 50);
    bool secondItem = *rc::gen::arbitrary<bool>();
    int sundries = *rc::gen::inRange(0, 8); // freight, discount, VAT: a bit each
    qint64 freight = *genPaise();
    int numberKind = *rc::gen::inRange(0, 3); // proposed, empty, typed
    qint64 number = *rc::gen::oneOf(rc::gen::inRange<qint64>(1, 30), rc::gen::element<qint64>(999999999999LL));
    void show(std::ostream& os) const override
    {
        static const char* actions[] = {"new", "modify", "delete"};
        static const char* numbers[] = {"proposed", "empty", "no="};
        os << "PurchaseBill(" << actions[action] << " " << k << (purchaseReturn ? " return" : "") << " type "
           << purchaseType << " day=" << day << " price=" << text(price).toStdString() << " qty=" << qty
           << (secondItem ? " two items" : "") << " sundries " << sundries << " freight=" << text(freight).toStdString()
           << " " << numbers[numberKind] << (numberKind == 2 ? std::to_string(number) : std::string()) << ")";
    }
    void act(Days& sut) const override
    {
        purchaseSetUp();
        QList<qint64> stored;
        {
            QSqlQuery q = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType IN ('Purchase', 'Purchase Return') "
                               "ORDER BY VoucherID"));
            while (q.next())
                stored << q.value(0).toLongLong();
        }
        purchasebills::PurchaseBill b;
        if (action != 0) {
            if (stored.isEmpty())
                return;
            const qint64 id = stored.at(k % stored.size());
            const QString type = db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT TransactionType FROM Voucher WHERE VoucherID = ?"), {id}).toString();
            if (action == 2) {
                if (attempt(sut, "purchase bill deletion", [&] { purchasebills::DeletePurchaseBill(records::ReadVoucher(id)); }))
                    sut.model.numbers[type].remove(id);
                return;
            }
            const auto loaded = purchasebills::LoadPurchaseBill(id);
            RC_ASSERT(loaded.has_value());
            if (!loaded->missing.isEmpty()) {
                ++tally().refused[QStringLiteral("purchase bill modification: rows missing")];
                return;
            }
            b = loaded->bill;
            b.date = kYearStart.addDays(day);
        } else {
            b = pfix::bill(purchaseReturn ? purchasebills::kPurchaseReturn : purchasebills::kPurchase, purchaseType);
            b.date = kYearStart.addDays(day);
            b.items.clear();
            b.sundries.clear();
            const auto proposal = purchasebills::ProposePurchaseBillNumber(b.transactionType, b.date, b.purchaseTypeId);
            b.vchNo = numberKind == 0 ? (proposal.number ? QString::number(*proposal.number) : QString())
                : numberKind == 1     ? QString()
                                      : QString::number(number);
        }
        // The items: the bolt at the price drawn, and the nut at 1.00.
        const qint64 first = price * qty;
        b.items = {purchasebills::MakeItemLine(QStringLiteral("1"), QStringLiteral("Bolt"), QString(),
            QString::number(qty), QStringLiteral("Pcs"), text(price), text(first))};
        if (secondItem)
            b.items << purchasebills::MakeItemLine(QStringLiteral("2"), QStringLiteral("Nut"), QString(),
                QString::number(qty), QStringLiteral("Pcs"), QStringLiteral("1"), text(qty * 100));
        b.sundries.clear();
        if (sundries & 1)
            b.sundries << pfix::sundry(1, QStringLiteral("+"), text(freight));
        if (sundries & 2)
            b.sundries << pfix::sundry(2, QStringLiteral("-"), text(first / 10), QStringLiteral("10"));
        if (sundries & 4)
            b.sundries << pfix::sundry(10, QStringLiteral("+"), text(first / 20), QStringLiteral("5"));
        if (const auto refusal = purchasebills::FirstRefusal(b)) {
            ++tally().refusals;
            ++tally().refused[QStringLiteral("purchase bill: the window refused ") + refusal->message];
            RC_LOG() << "  the window refused: " << refusal->message.toStdString() << "\n";
            return;
        }
        purchasebills::SavedBill saved;
        if (!attempt(sut, action ? "purchase bill modification" : "purchase bill",
                [&] { saved = purchasebills::SavePurchaseBill(b); }))
            return;
        sut.model.numbers[b.transactionType].insert(saved.voucherId, qint64(saved.vchNo));
        // The party carries the bill's total: the items and the sundries.
        qint64 total = first + (secondItem ? qty * 100 : 0);
        for (const purchasebills::SundryLine& s : b.sundries)
            total += (s.type == QLatin1String("-") ? -1 : 1) * paiseOf(s.amount.toDouble());
        const qint64 party = paiseOf(db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT TOTAL(CASE DC WHEN 'C' THEN Amount ELSE -Amount END) FROM Tran WHERE VoucherID = ? "
                           "AND AccountID = ?"),
            {saved.voucherId, pfix::kSupplier}).toDouble());
        if (std::llabs(party) != std::llabs(total))
            RC_FAIL(QStringLiteral("purchase bill %1: the supplier carries %2, the bill comes to %3")
                        .arg(saved.voucherId)
                        .arg(text(party), text(total))
                        .toStdString());
    }
};

// A salesman bill of the commission on the salesman's receipts over a
// period (the one proposed, or days of the clerk's own), or a stored bill
// saved again or deleted.
struct SalesmanBillStep : Step {
    int action = *rc::gen::weightedElement<int>({{4, 0}, {1, 1}, {1, 2}}); // new, modify, delete
    int k = *rc::gen::inRange(0, 100);
    int day = *genDay();
    bool proposedPeriod = *rc::gen::arbitrary<bool>();
    int from = *genDay();
    int length = *rc::gen::inRange(0, 366);
    bool typedNumber = *rc::gen::weightedElement<bool>({{1, true}, {4, false}});
    qint64 number = *rc::gen::inRange<qint64>(1, 20);
    void show(std::ostream& os) const override
    {
        static const char* actions[] = {"new", "modify", "delete"};
        os << "SalesmanBill(" << actions[action] << " " << k << " day=" << day
           << (proposedPeriod ? std::string(" proposed period")
                              : " from=" + std::to_string(from) + " +" + std::to_string(length))
           << (typedNumber ? " no=" + std::to_string(number) : std::string()) << ")";
    }
    void act(Days& sut) const override
    {
        const QString t = salesmanbills::kSalesmanBill;
        QList<qint64> stored;
        {
            QSqlQuery q = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = ? ORDER BY VoucherID"), {t});
            while (q.next())
                stored << q.value(0).toLongLong();
        }
        salesmanbills::SalesmanBill b;
        if (action != 0) {
            if (stored.isEmpty())
                return;
            const qint64 id = stored.at(k % stored.size());
            if (action == 2) {
                if (attempt(sut, "salesman bill deletion", [&] { salesmanbills::DeleteSalesmanBill(records::ReadVoucher(id)); }))
                    sut.model.numbers[t].remove(id);
                return;
            }
            b = *salesmanbills::LoadSalesmanBill(id);
            if (typedNumber)
                b.vchNo = double(number);
        } else {
            b.salesmanId = casefix::kSalesman;
            b.salesmanName = accountName(casefix::kSalesman);
            b.vchNo = typedNumber ? double(number) : double(salesmanbills::ProposeNextBillNumber());
            b.narration = QStringLiteral("commission");
        }
        b.date = kYearStart.addDays(day);
        if (proposedPeriod) {
            const salesmanbills::ProposedPeriod p = salesmanbills::DefaultBillPeriod(b.salesmanId, b.date);
            if (p.from)
                b.from = *p.from;
            if (p.to)
                b.to = *p.to;
        }
        if (!proposedPeriod || !b.from.isValid() || !b.to.isValid()) {
            b.from = kYearStart.addDays(from);
            b.to = b.from.addDays(length);
        }
        b.lines = salesmanbills::BuildCommissionList(b.salesmanId, b.from, b.to);
        if (b.lines.isEmpty()) {
            ++tally().refused[QStringLiteral("salesman bill: the window lists no receipt")];
            RC_LOG() << "  no receipts to bill\n";
            return;
        }
        const QString refusal = salesmanbills::FinancialYearRefusal(b.date);
        if (!refusal.isEmpty()) {
            ++tally().refusals;
            ++tally().refused[QStringLiteral("salesman bill: the window refused ") + refusal];
            RC_LOG() << "  the window refused: " << refusal.toStdString() << "\n";
            return;
        }
        salesmanbills::SavedBill saved;
        if (!attempt(sut, action ? "salesman bill modification" : "salesman bill",
                [&] { saved = salesmanbills::SaveSalesmanBill(b); }))
            return;
        sut.model.numbers[t].insert(saved.voucherId, qint64(saved.vchNo));
        // The salesman is credited with the commission of the lines.
        qint64 commission = 0;
        for (const salesmanbills::CommissionLine& l : b.lines)
            commission += paiseOf(l.commission.toDouble());
        const qint64 credited = paiseOf(db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT TOTAL(CASE DC WHEN 'C' THEN Amount ELSE -Amount END) FROM Tran WHERE VoucherID = ? "
                           "AND AccountID = ?"),
            {saved.voucherId, casefix::kSalesman}).toDouble());
        if (credited != commission)
            RC_FAIL(QStringLiteral("salesman bill %1: the salesman credited %2, the lines' commission %3")
                        .arg(saved.voucherId)
                        .arg(text(credited), text(commission))
                        .toStdString());
    }
};

// The numbering window: a type's scheme changed, renumbering where the
// scheme asks for it (the clerk answers Yes).
struct ChangeNumbering : Step {
    int column = *rc::gen::inRange(0, 8);
    int scheme = *rc::gen::inRange(0, 6);
    void show(std::ostream& os) const override
    {
        os << "ChangeNumbering(" << column << " -> " << scheme << ")";
    }
    void act(Days& sut) const override
    {
        static const QString columns[] = {QStringLiteral("Payment"), QStringLiteral("Receipt"),
            QStringLiteral("Journal"), QStringLiteral("Contra"), QStringLiteral("DebitNote"),
            QStringLiteral("CreditNote"), QStringLiteral("Purchase"), QStringLiteral("PurchaseReturn")};
        static const QString schemes[] = {numbering::kAutomatic, numbering::kManual, numbering::kDaily,
            numbering::kNotRequired, numbering::kTypeWise, numbering::kSeparate};
        const QString c = columns[column], s = schemes[scheme];
        if (numbering::RefusalText(c, s))
            return;
        if (!attempt(sut, "numbering", [&] { numbering::StoreScheme(c, s, numbering::Renumbers(s)); }))
            return;
        reloadNumbers(sut.model, c);
    }
};

// The options window: the hire-charges posting switched while cases run.
struct SwitchPosting : Step {
    bool atReceipt = *rc::gen::arbitrary<bool>();
    void show(std::ostream& os) const override { os << "SwitchPosting(" << (atReceipt ? "receipts" : "entry") << ")"; }
    void act(Days& sut) const override
    {
        companyoptions::Form f = companyoptions::load();
        f.receiptBasedSystem = atReceipt;
        attempt(sut, "options", [&] { companyoptions::save(f); });
    }
};

// The company of the year the walk is in, opened as a clerk signing in finds
// it: brought up to the program's schema, its session the current one.
void openYear(Days& sut)
{
    shared::CompanyFolder = sut.folder();
    db::open(db::CompanyDatabase, companyDatabasePath());
    schemaupgrade::UpgradeDatabase(db::CompanyDatabase);
    QSqlQuery s = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT SessionID, SessionName FROM Session ORDER BY SessionID LIMIT 1"));
    RC_ASSERT(s.next());
    shared::CurrentSessionID = s.value(0).toLongLong();
    shared::CurrentSessionName = s.value(1).toString();
    kYearStart = sut.inNextYear ? kFirstYearStart.addYears(1) : kFirstYearStart;
}

// The walk goes on in the year given: the company open now is closed (as the
// company is for the year change, a backup and a restore), the model of that
// year becomes the walk's.
void enterYear(Days& sut, bool next)
{
    db::close(db::CompanyDatabase);
    if (next != sut.inNextYear) {
        std::swap(sut.model, sut.otherYear);
        sut.inNextYear = next;
    }
    openYear(sut);
}

// The books of the first year as rows, read with the company closed.
QByteArray firstYearBooks(const Days& sut)
{
    const QString c = QStringLiteral("RandomDaysFirstYear");
    db::open(c, QDir(sut.company->folder()).filePath(kCompanyDbName));
    const QByteArray rows = fingerprint(c);
    db::close(c);
    return rows;
}

// A case of the next year as its books hold it now: its installments, what
// each asks and what was received of it.
void rebuildCase(ModelCase& c)
{
    c.installments.clear();
    c.hire = 0;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID, InstallmentAmt, HireChargesAmt, IFNULL(ON1, 0) FROM Installments "
                       "WHERE VoucherID = ? ORDER BY InstallmentNo"),
        {c.id});
    while (q.next()) {
        ModelInstallment i;
        i.id = q.value(0).toLongLong();
        i.amount = paiseOf(q.value(1).toDouble());
        i.hire = paiseOf(q.value(2).toDouble());
        i.paid = paiseOf(q.value(3).toDouble());
        c.hire += i.hire;
        c.installments << i;
    }
}

// The Change Financial Year window, the company closed: the first run makes
// the next year a company of its own (masters, carried balances); every run
// after brings its opening balances and the running cases taken over there
// up to what the first year's books say now. The first year is only read.
// The walk then goes on in either year: entries keyed late in the first
// year, or the next year's own.
void changeFinancialYear(Days& sut, bool intoNextYear)
{
    const QString first = sut.company->folder();
    if (!sut.firstGrant)
        sut.firstGrant = testing::grantFor(first);
    db::close(db::CompanyDatabase);
    const QByteArray before = firstYearBooks(sut);
    const QDate start = kFirstYearStart.addYears(1);
    const QDate end = start.addYears(1).addDays(-1);
    yearchange::Result r;
    if (sut.nextYear.isEmpty()) {
        r = yearchange::changeYear(*sut.firstGrant, first, start, end);
        if (r.status != yearchange::Status::Changed)
            RC_FAIL("the year change failed: status " + std::to_string(int(r.status)) + ", "
                + std::to_string(r.errorNumber) + " " + r.errorText.toStdString() + " "
                + r.nullRecords.join(QStringLiteral(", ")).toStdString());
        sut.nextYear = r.folder;
        sut.nextGrant = testing::grantFor(r.folder);
        ++tally().saved[QStringLiteral("year change")];
    } else {
        r = yearchange::changeYear(*sut.firstGrant, first, start, end, {}, sut.nextGrant);
        if (r.status != yearchange::Status::OpeningsUpdated)
            RC_FAIL("the year change again failed: " + std::to_string(int(r.status)) + " "
                + std::to_string(r.errorNumber) + " " + r.errorText.toStdString());
        ++tally().saved[QStringLiteral("year change again")];
    }
    tally().saved[QStringLiteral("year change: running cases carried")] += int(r.casesCarried.size());
    tally().saved[QStringLiteral("year change: running cases to check")] += int(r.casesToCheck.size());
    RC_LOG() << "  " << r.moves.size() << " openings moved, " << r.casesCarried.size() << " cases carried, "
             << r.casesToCheck.size() << " to check\n";
    if (firstYearBooks(sut) != before)
        RC_FAIL("the year change wrote into the year it carried");
    // The running cases the change brought up to the first year's
    // receipts: the next year's model reads them from its books again.
    enterYear(sut, true);
    // The article and papers of the cases are not carried: the clerk
    // keys them in the new year as in the first.
    if (r.status == yearchange::Status::Changed) {
        db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Article (ArticleID, ArticleName) VALUES (?, ?)"),
            {casefix::kArticle, QStringLiteral("Tractor")});
        for (int i = 1; i <= 3; ++i)
            db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Paper (PaperID, PaperName) VALUES (?, ?)"),
                {i, QStringList{QStringLiteral("Ration Card"), QStringLiteral("Photo"),
                        QStringLiteral("Affidavit")}.at(i - 1)});
    }
    for (const yearchange::CaseCarry& carried : r.casesCarried)
        for (ModelCase& c : sut.model.cases)
            if (c.caseNo == carried.caseNo)
                rebuildCase(c);
    if (!intoNextYear)
        enterYear(sut, false);
    sut.carriedBehind = false;
    sut.changesSeen = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT total_changes()")).toLongLong();
}

struct ChangeFinancialYear : Step {
    bool intoNextYear = *rc::gen::arbitrary<bool>();
    void show(std::ostream& os) const override
    {
        os << "ChangeFinancialYear(then in the " << (intoNextYear ? "next" : "first") << " year)";
    }
    void act(Days& sut) const override { changeFinancialYear(sut, intoNextYear); }
};

// Old Case in the next year: a case the first year leaves running taken over
// under its number and hirer, with what is left of the installments the
// first year has not received in full. The year change, run again, brings
// it to what the first year receives of them since.
struct TakeOverCase : Step {
    int k = *rc::gen::inRange(0, 100);
    int day = *rc::gen::inRange(0, 60);
    void show(std::ostream& os) const override { os << "TakeOverCase(case " << k << " day=" << day << ")"; }
    void act(Days& sut) const override
    {
        if (sut.nextYear.isEmpty())
            return;
        // A clerk of the next year takes it over while the walk is in the
        // first year too.
        const bool wasInFirstYear = !sut.inNextYear;
        if (wasInFirstYear)
            enterYear(sut, true);
        takeOver(sut);
        if (wasInFirstYear) {
            enterYear(sut, false);
            sut.changesSeen = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT total_changes()")).toLongLong();
        }
    }
    void takeOver(Days& sut) const
    {
        if (sut.otherYear.cases.isEmpty())
            return;
        const ModelCase& c = sut.otherYear.cases.at(k % sut.otherYear.cases.size());
        if (c.closed)
            return;
        for (const ModelCase& n : sut.model.cases)
            if (n.caseNo == c.caseNo && n.party == c.party)
                return;
        cases::OldCaseRecord o = oldfix::record();
        o.c.caseNo = c.caseNo;
        o.c.accountId = c.party;
        o.c.accountName = accountName(c.party);
        o.c.date = kYearStart.addDays(day);
        o.c.installments.clear();
        qint64 pending = 0;
        {
            const QString first = QStringLiteral("RandomDaysFirstYear");
            db::open(first, QDir(sut.company->folder()).filePath(kCompanyDbName));
            QSqlQuery q = db::exec(first,
                QStringLiteral("SELECT InstallmentNo, substr(InstallmentDate, 1, 10), InstallmentAmt, "
                               "IFNULL(HireChargesAmt, 0), IFNULL(ON1, 0) FROM Installments WHERE VoucherID = ? "
                               "ORDER BY InstallmentNo"),
                {c.id});
            while (q.next()) {
                const qint64 left = paiseOf(q.value(2).toDouble()) - paiseOf(q.value(4).toDouble());
                if (left <= 0)
                    continue;
                cases::InstallmentRow row;
                row.installmentNo = q.value(0).toDouble();
                row.dueDate = QDate::fromString(q.value(1).toString(), Qt::ISODate).toString(QStringLiteral("dd-MM-yyyy"));
                row.installmentAmt = rupees(left);
                row.hireChargesAmt = rupees(std::min(left, paiseOf(q.value(3).toDouble())));
                pending += left;
                o.c.installments << row;
            }
            q = QSqlQuery();
            db::close(first);
        }
        if (o.c.installments.isEmpty())
            return;
        o.caseBalance = rupees(pending);
        o.caseDC = QStringLiteral("D");
        o.actualBalance = rupees(pending);
        o.actualDC = QStringLiteral("D");
        o.differenceAmt = 0;
        o.differenceDC = QStringLiteral("D");
        o.balanceInstallments = o.c.installments.size();
        if (const auto refusal = cases::CheckOldCase(o)) {
            ++tally().refusals;
            RC_LOG() << "  the window refused: " << refusal->text.toStdString() << "\n";
            return;
        }
        cases::SaveResult saved;
        if (!attempt(sut, "running case taken over", [&] { saved = cases::SaveOldCase(o, true); }))
            return;
        sut.model.cases << modelCase(saved.voucherId, saved.caseNo, o.c, false);
    }
};

// Company > Backup and Company > Restore, the company closed: the backup of
// the year the walk is in restored over it gives the very same books, and
// the walk goes on.
struct BackupAndRestore : Step {
    void show(std::ostream& os) const override { os << "BackupAndRestore()"; }
    void act(Days& sut) const override
    {
        std::optional<companyaccess::Grant>& grant = sut.inNextYear ? sut.nextGrant : sut.firstGrant;
        if (!grant)
            grant = testing::grantFor(sut.folder());
        const QByteArray before = fingerprint();
        db::close(db::CompanyDatabase);
        const QString folder = sut.company->path(QStringLiteral("Backups"));
        QDir().mkpath(folder);
        const QString file = backup::backupFileName(folder, QStringLiteral("1"), QStringLiteral("Star Finance"));
        std::string failure;
        try {
            backup::backupCompany(*grant, sut.folder(), file);
            backup::restoreCompany(*grant, file, sut.folder());
            ++tally().saved[QStringLiteral("backup and restore")];
        } catch (const std::exception& e) {
            failure = e.what();
        }
        openYear(sut);
        sut.changesSeen = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT total_changes()")).toLongLong();
        if (!failure.empty())
            RC_FAIL("the backup and restore failed: " + failure);
        if (fingerprint() != before)
            RC_FAIL("the books restored are not the books backed up");
    }
};

struct Walk {
    qint64 seed = 0;
    int walks = 0;
    int size = 0;
    int years = 1;     // the weight of ChangeFinancialYear and BackupAndRestore
    int takeOvers = 1; // the weight of TakeOverCase
};

// One run of RapidCheck: walks of random days from the seed. True when
// every walk held.
bool walk(const Walk& w, std::string& failure)
{
    rc::detail::TestParams params;
    params.seed = w.seed;
    params.maxSuccess = w.walks;
    params.maxSize = w.size;
    rc::detail::TestMetadata meta;
    meta.id = "random days";
    meta.description = "random days";
    const auto result = rc::detail::checkTestable(
        [&w] {
            Days sut;
            // The year change and the backup are slow: they come as often as
            // the walk's weight of them says, against the other steps' 31.
            const auto days = rc::state::gen::execOneOfWithArgs<NewCase, NewCase, TakeReceipt, TakeReceipt, TakeReceipt,
                    DeleteReceipt, ExpenseVoucher, Refund, CloseCase, DeleteCaseVoucher, PlainVoucher,
                    DeletePlainVoucher, ChangeNumbering, SwitchPosting, ModifyCaseVoucher, ModifyCase, CloseCase, GridExpenses, TwoClerksReceipts, TakeReceipt, OldCase,
                    NewMaster, NewMaster, ChangeAccount, Note, Combined, ModifyVoucher, PurchaseBillStep,
                    PurchaseBillStep, SalesmanBillStep, SalesmanBillStep>();
            const auto years = rc::state::gen::execOneOfWithArgs<ChangeFinancialYear, BackupAndRestore>();
            const auto takeOvers = rc::state::gen::execOneOfWithArgs<TakeOverCase>();
            rc::state::check(Model{}, sut, [&](const Model& m) {
                return rc::gen::weightedOneOf<std::shared_ptr<const Cmd>>(
                    {{31, days(m)}, {w.years, years(m)}, {w.takeOvers, takeOvers(m)}});
            });
            // The clerk brings the next year up to date before the day ends:
            // judged as a step, so that a fault of it shrinks too.
            if (sut.carriedBehind && sut.firstGrant && sut.nextGrant) {
                RC_LOG() << "ChangeFinancialYear(at the day's end)\n";
                changeFinancialYear(sut, sut.inNextYear);
                judge(sut);
            }
        },
        meta, params);
    std::ostringstream os;
    rc::detail::printResultMessage(result, os);
    failure = os.str();
    return result.template is<rc::detail::SuccessResult>();
}

qint64 envNumber(const char* name, qint64 fallback)
{
    bool ok = false;
    const qint64 v = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? v : fallback;
}

} // namespace

class TestRandomDays : public QObject {
    Q_OBJECT

public:
    TestRandomDays()
    {
        // A long run walks for as long as it is given: Qt Test's watchdog
        // waits for it.
        const qint64 seconds = envNumber("QUILLARY_RANDOMDAYS_SECONDS", 0);
        if (seconds > 0 && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((seconds + 3600) * 1000));
    }

private slots:
    void randomDays();
};

void TestRandomDays::randomDays()
{
    testing::MessageRecorder boxes;
    const qint64 seconds = envNumber("QUILLARY_RANDOMDAYS_SECONDS", 0);
    Walk w;
    w.seed = quint64(envNumber("QUILLARY_RANDOMDAYS_SEED", 7301));
    w.walks = int(envNumber("QUILLARY_RANDOMDAYS_WALKS", 40));
    w.size = int(envNumber("QUILLARY_RANDOMDAYS_SIZE", 60));
    w.years = int(envNumber("QUILLARY_RANDOMDAYS_YEARS", 1));
    w.takeOvers = int(envNumber("QUILLARY_RANDOMDAYS_TAKEOVERS", 1));
    QElapsedTimer clock;
    clock.start();
    int faults = 0;
    QStringList failed;
    do {
        std::string failure;
        if (!walk(w, failure)) {
            ++faults;
            failed << QString::number(w.seed);
            qWarning().noquote() << "seed" << w.seed << QString::fromStdString(failure);
        }
        ++w.seed;
    } while (seconds > 0 && clock.elapsed() < seconds * 1000);
    qInfo().noquote() << QStringLiteral("random days: %1 walks, %2 steps, %3 refusals, %4 faults (seeds %5), %6 s")
                             .arg(tally().walks)
                             .arg(tally().steps)
                             .arg(tally().refusals)
                             .arg(faults)
                             .arg(failed.join(QLatin1Char(' ')))
                             .arg(clock.elapsed() / 1000.0, 0, 'f', 1);
    if (qEnvironmentVariableIsSet("QUILLARY_RANDOMDAYS_ROADS")) {
        for (auto it = tally().saved.cbegin(); it != tally().saved.cend(); ++it)
            qInfo().noquote() << "saved" << it.key() << it.value();
        for (auto it = tally().refused.cbegin(); it != tally().refused.cend(); ++it)
            qInfo().noquote() << "refused" << it.key() << it.value();
        qInfo() << "audit ms" << tally().auditMs;
    }
    QCOMPARE(faults, 0);
}

QTEST_MAIN(TestRandomDays)
#include "tst_randomdays.moc"
