// The large-company generator (see GenCompany.h).
//
// Writes a large, consistent company database for one financial year
// (1 April 2024 to 31 March 2025): about a thousand accounts in a nested group
// tree, hire-purchase cases with their installments (12 to 60 of them, laid
// out by the case window's own plan calculation, flat or, for a share of the
// cases, at the effective rate) and their side tables (post-dated cheques, papers, attachments), installment receipts
// with their Receipt rows (and their 'HP Charges' vouchers for the cases
// entered while the company booked hire charges at receipt), overdue-charge expense
// vouchers, about a thousand items with their groups, units and opening stock,
// purchase and purchase-return bills with purchase types, bill sundries and
// VAT rows (saved through the purchase bill's own save routine), and
// double-entry vouchers up to the asked number of Tran rows (the bills' lines
// counted in).
// Rows are stored as the entry windows store them; every voucher balances and
// the opening balances agree. Amounts are kept in paise while generating, so
// every total is exact.
//
// The file is made under a temporary name in one transaction and put in place
// only when complete.
#include "GenCompany.h"

#include "cases/CaseDates.h"
#include "cases/CaseRecord.h"
#include "cases/FinanceCalculation.h"
#include "cases/ReceiptEngine.h"
#include "data/BooksAudit.h"
#include "data/Companies.h"
#include "data/CompanyCreation.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "data/Users.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/Amounts.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"
#include "vouchers/PurchaseBill.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <cstdio>
#include <random>
#include <sodium.h>
#include <vector>

namespace {

// The company connection: the purchase bills are written by the purchase
// window's save routine, which works on it.
const QString& kConn = db::CompanyDatabase;
// The session, the financial year and the company row are written from these two days, and dates
// drawn in the planning lie between them. If one is moved, kHireChargesAtEntryFrom has to stay
// inside the year, or one of the two ways of booking hire charges drops out of the data.
const QDate kYearStart(2024, 4, 1);
const QDate kYearEnd(2025, 3, 31);
const qint64 kSessionID = 1;
const QString kSessionName = QStringLiteral("2024-2025");
const QString kCity = QStringLiteral("Jaipur");
// The share of the cases whose plan takes the effective rate ("IRR").
constexpr double kEffectiveRateShare = 0.15;
// The company booked hire charges at receipt until this day and in the
// opening entries from it (the option as it stands now): the cases entered
// before it book their hire charges by 'HP Charges' vouchers as they are
// received, those entered from it credit their hire charges and deposit in
// their opening entries, as the case and receipt windows do under each
// setting of the option.
const QDate kHireChargesAtEntryFrom(2024, 10, 1);

// A group added below one of the template's groups. Ids start at 100, so that they stay apart from
// the lower numbers by which the code names the template's own groups, such as 16 or 17. The
// parent is named by id, and write() looks up its name when the row is stored.
struct Group {
    qint64 id;
    qint64 under;
    QString name;
};

// A new ledger account. Its place in Generator::accounts is its id less 100, which the capital
// account's adjustments rely on, so accounts may be appended but not removed or reordered.
struct Account {
    qint64 id;
    qint64 group;
    QString name;
    // The opening balance without a sign; the side is in dc. An account that draws no balance
    // keeps 0 here and still gets a side.
    qint64 opPaise = 0;
    char dc = 'D';
};

// One side of a double-entry voucher. The amount is above zero and dc tells the direction, so the
// lines of an event balance when the 'D' amounts add up to the 'C' amounts.
struct Line {
    qint64 account;
    char dc;
    qint64 paise;
};

// A row of a case's plan, in paise but for the balance. The planning fills the schedule; the two
// running totals at the end stay 0 until write() works through the receipts, which is why the
// Installments rows are stored last.
struct Installment {
    qint64 id;
    int no;
    QDate due;
    qint64 amount;
    qint64 hire;
    qint64 contingency;
    qint64 capital;
    double capitalBalance; // as the plan calculation gives it
    // Raised by each receipt in write(). What is still owed on the installment is amount less
    // received.
    qint64 received = 0; // ON1
    // Receipts cover the hire charges first, so this is the smaller of received and hire. With
    // 2,740 received on an installment holding 900 of hire charges it is 900, and the other 1,840
    // counts towards the rest.
    qint64 hireCovered = 0; // ON3
};

// A hire-purchase case with its plan. Events point to it by index in Generator::cases and not by
// address, since that vector moves its elements while it grows.
struct Case {
    // 0 until write() reaches the case's opening event. The expenses, receipts and closure of the
    // case store it as their CaseID, so the opening has to be written before them.
    qint64 voucherId = 0;
    QString caseNo;
    QDate date;
    qint64 party;
    qint64 bank;
    double rate;
    qint64 disbursement, hire, contingency, fileCharges, insurance, agreed;
    // The plan as the case window's calculation fills its boxes.
    bool effectiveRate = false; // "IRR", else "Flat"
    bool hireChargesAtReceipt = false; // entered under the receipt-based option
    qint64 hireBooked = 0; // what its 'HP Charges' vouchers booked so far
    double irr = 0, contingencyRate = 0, hireChargesPerInstallment = 0;
    qint64 first = 0, rest = 0;
    QDate firstDue, expiry;
    std::vector<Installment> inst;
};

// An item as planned. The opening stock value is price times opStock, worked out both for the
// item's own row and for the stock account's opening balance, so the two must keep using the same
// price.
struct ItemMaster {
    qint64 id;
    QString name;
    int group; // index into kItemGroups
    int unit;  // index into kUnits
    qint64 price; // purchase price in paise
    // 0 for an item that is not bought by the case; the bills then give a plain quantity.
    int qtyPerCase;
    int opStock;
};

// A purchase type with its tax and its purchase account. The weights in the table add up to 100,
// which the draw in planPurchases() counts on.
struct TypeMaster {
    qint64 id;
    QString name;
    QString taxation;
    QString region;
    qint64 sundry; // the tax sundry, 0 for none
    double percentage;
    qint64 account;
    int weight; // share of the bills in per cent
};

// A charge or deduction below the items of a bill. planPurchases() picks these by their position
// in the vector, so the order of that table matters as well as the ids.
struct SundryMaster {
    qint64 id;
    QString name;
    QString type;
    QString symbol;
    double percentage;
    qint64 account;
    QString applyOn;
};

const QStringList kItemGroups{QStringLiteral("Spare Parts"), QStringLiteral("Tyres"), QStringLiteral("Batteries"),
    QStringLiteral("Lubricants"), QStringLiteral("Tools"), QStringLiteral("Accessories"), QStringLiteral("Electricals"),
    QStringLiteral("Filters"), QStringLiteral("Body Parts"), QStringLiteral("Paints")};
const QStringList kUnits{QStringLiteral("Pcs"), QStringLiteral("Kg"), QStringLiteral("Box"), QStringLiteral("Ltr"),
    QStringLiteral("Mtr")};

// The numbers are the order within one day: write() sorts by them after the date. A case is opened
// before anything refers to it, and overdue charges are posted before the receipt that pays them.
enum class Kind { CaseOpening = 0, Expense = 1, Receipt = 2, DoubleEntry = 3 };

// Something that happens on a day, planned first and turned into vouchers later by write(). The
// kind decides which of the fields below are filled; the others keep their defaults. The seq keeps
// events of the same day and kind in the order in which they were planned.
struct Event {
    QDate date;
    Kind kind;
    int seq;
    int caseIndex = -1;
    // Receipt: (installment index, paise) pairs; ledger part in `ledger`.
    std::vector<std::pair<int, qint64>> pays;
    // The overdue charges paid along with the installment. They are added to the posted amount but
    // not to what the installment has received, so they never count as paying it off.
    qint64 ledger = 0;
    // Expense: installment index and the four charges.
    int instIndex = -1;
    // Paise, each of them possibly 0. The receipt planned with the expense carries their sum as
    // its ledger part.
    qint64 penal = 0, bounce = 0, collection = 0;
    // Double entry: type and lines.
    QString type;
    // Complete and balanced by the time planDoubleEntry() stores the event; write() posts them as
    // they stand.
    std::vector<Line> lines;
};

// The seeded source of the draws. The same seed gives the same company only while the draws are
// made in the same order and number, so an extra draw anywhere changes what follows it. The
// standard leaves the distributions' method to the library, so another standard library may give
// other figures.
class Rng {
public:
    explicit Rng(quint64 seed) : m_gen(seed) {}
    // Both ends can be drawn, and lo must not be above hi. A picker over five choices therefore
    // asks for 0 to 4.
    qint64 between(qint64 lo, qint64 hi) { return std::uniform_int_distribution<qint64>(lo, hi)(m_gen); }
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_gen); }
    // Takes one draw whatever p is. Where it stands behind && in a condition, the draw is made
    // only if the left side holds, so reordering such a condition shifts the later draws.
    bool chance(double p) { return unit() < p; }
    // The list must not be empty, as the range would then end at -1. An entry listed twice is
    // twice as likely, which is how the locality groups get more hirers.
    template <class T>
    const T& pick(const std::vector<T>& v) { return v[static_cast<size_t>(between(0, qint64(v.size()) - 1))]; }

private:
    std::mt19937_64 m_gen;
};

QString iso(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The way out of the exact paise: 12345 becomes 123.45. Sums are made in paise before this call
// and not on its results, so rounding errors cannot add up.
double rupees(qint64 paise)
{
    return double(paise) / 100.0;
}

// A prepared INSERT run many times.
class Insert {
public:
    // Builds one question mark for each column and prepares the statement on the company
    // connection, which must be open already. A column missing from the table shows up here, as an
    // SqlError that generate() catches.
    Insert(const QString& table, const QStringList& columns)
        : m_q(db::database(kConn))
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        m_columns = int(columns.size());
        if (!m_q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
            throw db::SqlError(1, QStringLiteral("prepare %1").arg(table));
    }
    // Values go by position, so a list passed here must follow the column order given to the
    // constructor. A shorter list leaves the remaining columns null, and surplus values are
    // ignored.
    void run(const QVariantList& values)
    {
        // Binds all columns each time, those without a value as null, so nothing of the previous
        // row can be left in the reused statement.
        for (int i = 0; i < m_columns; ++i)
            m_q.bindValue(i, i < values.size() ? values[i] : QVariant());
        if (!m_q.exec())
            throw db::SqlError(2, m_q.lastError().text());
        // Counted only after the insert succeeded. write() compares the count of the Tran
        // statement with the asked number of rows, and prints several of the others.
        ++rows;
    }
    qint64 rows = 0;

private:
    QSqlQuery m_q;
    int m_columns = 0;
};

// Turns a space-separated list into column names; the spaces where two string literals join are
// needed, or two names would run together.
QStringList cols(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The plan of the whole company, held in memory before any of it is stored. The planning methods
// build on each other: masters, cases, purchases, stock opening, double entry. Later ones read the
// accounts, the items and plannedTran left by the earlier ones, so they are called once each and
// in that order.
struct Generator {
    Rng rng;
    int caseCount;
    qint64 tranTarget;

    std::vector<Group> groups;
    std::vector<Account> accounts; // new accounts (the template's stay as they are)
    std::vector<qint64> parties, creditors, expenses, banks, incomes, sales, purchases;
    std::vector<Case> cases;
    std::vector<Event> events;
    // The Tran rows expected from what is planned so far. planDoubleEntry() fills the gap between
    // this and tranTarget, so a new kind of posting planned before it should be counted here too.
    qint64 plannedTran = 0;
    // Names of the added accounts by id, kept so that rows storing both id and name need no query.
    // The template's accounts are not in it; accountName() knows the ones that are posted to.
    QHash<qint64, QString> names;

    // Purchases draw from a generator of their own, so the rest of the plan
    // keeps its draws.
    Rng prng;
    int itemCount = 1000;
    // A bill to every 50 asked Tran rows, at most 20000: a small company is
    // made in seconds, the large one keeps its bills.
    int billCount;
    std::vector<ItemMaster> items;
    qint64 capitalAccount = 0;
    qint64 stockOpeningPaise = 0; // the items' opening stock value, the stock account's opening balance
    std::vector<TypeMaster> types;
    std::vector<SundryMaster> sundries;
    std::vector<purchasebills::PurchaseBill> bills;

    // The second generator starts from a seed derived from the first, so one seed still settles
    // everything. The bills are one fiftieth of the asked rows: 100,000 rows give 2,000 bills,
    // 1,000,000 reach the limit of 20,000, and fewer than 50 give none.
    Generator(quint64 seed, int cases, qint64 tran)
        : rng(seed), caseCount(cases), tranTarget(tran), prng(seed ^ 0x9E3779B97F4A7C15ull),
          billCount(int(std::min<qint64>(20000, tran / 50)))
    {
    }

    // Returns the id it was given, so that a call can both add a group and hand its id on as the
    // parent of the next level.
    qint64 addGroup(qint64 id, qint64 under, const QString& name)
    {
        groups.push_back({id, under, name});
        return id;
    }

    // Ids run on from 100 without gaps, so the account with id 1069 is accounts[969]. The id is
    // also appended to the given list, from which accounts are drawn later; a null list is for
    // accounts that are referred to singly.
    qint64 addAccount(qint64 group, const QString& name, std::vector<qint64>* into)
    {
        const qint64 id = 100 + qint64(accounts.size());
        accounts.push_back({id, group, name});
        names.insert(id, name);
        if (into)
            into->push_back(id);
        return id;
    }

    // The year is 364 days from its first day to its last, so the offset runs from 0 to 364 and
    // each of the 365 days can be drawn.
    QDate randomDate() { return kYearStart.addDays(rng.between(0, kYearStart.daysTo(kYearEnd))); }

    // Lays out the group tree and the accounts, then gives them opening balances. Parents are
    // added before their children. The numbers below 100 used as parents are groups the template
    // company must already hold.
    void planMasters()
    {
        // Debtors: areas > sub-areas > localities, hirers at every level.
        std::vector<qint64> partyGroups;
        // One running number for all the new groups, whatever their branch, so the ids are unique
        // across the whole tree.
        qint64 g = 100;
        for (int a = 0; a < 10; ++a) {
            const qint64 area = addGroup(g++, 16, QStringLiteral("Area %1").arg(a + 1));
            partyGroups.push_back(area);
            for (int s = 0; s < 4; ++s) {
                const qint64 sub = addGroup(g++, area, QStringLiteral("Area %1-%2").arg(a + 1).arg(s + 1));
                partyGroups.push_back(sub);
                for (int l = 0; l < 2; ++l) {
                    const qint64 loc = addGroup(g++, sub, QStringLiteral("Area %1-%2-%3").arg(a + 1).arg(s + 1).arg(l + 1));
                    partyGroups.push_back(loc);
                    partyGroups.push_back(loc); // localities hold most hirers
                }
            }
        }
        // The template's own group is in the list as well, so some suppliers sit directly below it
        // and not in a subgroup. The expense, bank and income lists start the same way.
        std::vector<qint64> creditorGroups{17};
        for (int i = 0; i < 5; ++i) {
            const qint64 c = addGroup(g++, 17, QStringLiteral("Suppliers %1").arg(i + 1));
            creditorGroups.push_back(c);
            for (int j = 0; j < 2; ++j)
                creditorGroups.push_back(addGroup(g++, c, QStringLiteral("Suppliers %1-%2").arg(i + 1).arg(j + 1)));
        }
        std::vector<qint64> expenseGroups{18, 24};
        for (int i = 0; i < 10; ++i) {
            const qint64 e = addGroup(g++, 18, QStringLiteral("Office Expenses %1").arg(i + 1));
            expenseGroups.push_back(e);
            for (int j = 0; j < 2; ++j)
                expenseGroups.push_back(addGroup(g++, e, QStringLiteral("Office Expenses %1-%2").arg(i + 1).arg(j + 1)));
        }
        for (int i = 0; i < 5; ++i)
            expenseGroups.push_back(addGroup(g++, 24, QStringLiteral("Direct Expenses %1").arg(i + 1)));
        std::vector<qint64> bankGroups{12};
        for (int i = 0; i < 3; ++i)
            bankGroups.push_back(addGroup(g++, 12, QStringLiteral("Bank Region %1").arg(i + 1)));
        std::vector<qint64> incomeGroups{19};
        for (int i = 0; i < 3; ++i)
            incomeGroups.push_back(addGroup(g++, 19, QStringLiteral("Other Incomes %1").arg(i + 1)));

        for (int i = 0; i < 760; ++i)
            addAccount(rng.pick(partyGroups), QStringLiteral("Hirer %1").arg(i + 1, 4, 10, QLatin1Char('0')), &parties);
        for (int i = 0; i < 50; ++i)
            addAccount(rng.pick(creditorGroups), QStringLiteral("Supplier %1").arg(i + 1), &creditors);
        for (int i = 0; i < 100; ++i)
            addAccount(rng.pick(expenseGroups), QStringLiteral("Expense %1").arg(i + 1), &expenses);
        for (int i = 0; i < 12; ++i)
            addAccount(rng.pick(bankGroups), QStringLiteral("Bank %1").arg(i + 1), &banks);
        for (int i = 0; i < 10; ++i)
            addAccount(rng.pick(incomeGroups), QStringLiteral("Income %1").arg(i + 1), &incomes);
        for (int i = 0; i < 5; ++i)
            addAccount(23, QStringLiteral("Sales %1").arg(i + 1), &sales);
        for (int i = 0; i < 5; ++i)
            addAccount(22, QStringLiteral("Purchase %1").arg(i + 1), &purchases);
        std::vector<qint64> assets, loans;
        for (int i = 0; i < 15; ++i)
            addAccount(4, QStringLiteral("Fixed Asset %1").arg(i + 1), &assets);
        for (int i = 0; i < 10; ++i)
            addAccount(i % 2 ? 14 : 20, QStringLiteral("Loan %1").arg(i + 1), &loans);
        addAccount(21, QStringLiteral("General Reserve"), nullptr);
        addAccount(1, QStringLiteral("Partner A Capital"), nullptr);
        const qint64 capital = addAccount(1, QStringLiteral("Partner B Capital"), nullptr);
        // Kept for planStockOpening(), which changes this account's balance once more when the
        // items are known.
        capitalAccount = capital;

        // Opening balances that agree: capital takes the difference.
        qint64 net = 0;
        // Works out the total of debits less credits while the balances are drawn. Accounts in
        // none of the lists, and hirers who miss their 30 per cent chance, keep a zero balance and
        // get only a side.
        for (Account& a : accounts) {
            if (a.id == capital)
                continue;
            const auto in = [&](const std::vector<qint64>& v) { return std::find(v.begin(), v.end(), a.id) != v.end(); };
            // Amounts are drawn in whole rupees and multiplied by 100. A hirer opens with 1,000 to
            // 50,000 rupees owed.
            if (in(parties) && rng.chance(0.3)) {
                a.opPaise = rng.between(1000, 50000) * 100;
                a.dc = 'D';
            } else if (in(creditors)) {
                a.opPaise = rng.between(5000, 200000) * 100;
                a.dc = 'C';
            } else if (in(banks) || in(assets)) {
                a.opPaise = rng.between(100000, 2000000) * 100;
                a.dc = 'D';
            } else if (in(loans)) {
                a.opPaise = rng.between(100000, 1000000) * 100;
                a.dc = 'C';
            } else {
                a.dc = in(incomes) || in(sales) ? 'C' : 'D';
            }
            net += a.dc == 'D' ? a.opPaise : -a.opPaise;
        }
        // The capital account takes the side opposite to the excess. If the others come to 700
        // more in debits than in credits, it opens with 700 'C'; with 700 more in credits it opens
        // with 700 'D'.
        Account& cap = accounts[size_t(capital - 100)];
        cap.opPaise = net >= 0 ? net : -net;
        cap.dc = net >= 0 ? 'C' : 'D';
    }

    // The stock account opens with the items' opening stock value, as the
    // books of a real company do, and capital takes it into the agreeing
    // opening balances.
    void planStockOpening()
    {
        // Needs the items from planPurchases() and the capital balance from planMasters(). Calling
        // it twice would add the stock to capital a second time, since only the stock total is
        // started again from zero.
        stockOpeningPaise = 0;
        for (const ItemMaster& it : items)
            stockOpeningPaise += it.price * it.opStock;
        Account& cap = accounts[size_t(capitalAccount - 100)];
        // Works with a signed credit so that the side may change. A capital of 1,000 'D' with
        // stock worth 4,000 gives -1,000 + 4,000, stored as 3,000 'C'. The matching debit is put
        // on account 2 by write().
        const qint64 credit = (cap.dc == 'C' ? cap.opPaise : -cap.opPaise) + stockOpeningPaise;
        cap.opPaise = credit >= 0 ? credit : -credit;
        cap.dc = credit >= 0 ? 'C' : 'D';
    }

    // The case's plan as the case window lays it out: its terms typed into
    // the boxes (loan amount, installments, flat rate, contingency, the first
    // due date a month after the commence date, the method) and "Calculate"
    // pressed, the rows and boxes stored as its save stores them.
    void planInstallments(Case& c, int n, qint64& nextInstallment)
    {
        // The calculation takes rupees as the window's boxes hold them, so the amounts leave paise
        // here and are turned back below. The case's date, rate, amounts and method must be set
        // before this method is called.
        cases::PlanBoxes boxes;
        boxes.loanAmount = rupees(c.disbursement);
        boxes.installments = n;
        boxes.interestRate = c.rate;
        boxes.contingency = rupees(c.contingency);
        boxes.firstDueDate = cases::FirstInstallmentDate(c.date, false);
        boxes.method = c.effectiveRate ? cases::CalculationMethod::EffectiveRate : cases::CalculationMethod::Flat;
        const cases::PlanCalculation plan = cases::CalculateInstallmentPlan(boxes);
        // A refused plan ends the whole generation: the error is of the type generate() catches,
        // which then deletes the unfinished file. Going on would leave a case without a schedule.
        if (plan.refusal || !plan.scheduleBuilt)
            throw db::SqlError(3, QStringLiteral("the plan of case %1 is refused").arg(c.caseNo));
        const cases::PlanBoxes& b = plan.boxes;
        // The totals are taken from the boxes the calculation returns and not worked out again
        // here, so the case row and its installments come from one and the same calculation.
        c.hire = amounts::Paise(b.hireCharges);
        c.agreed = amounts::Paise(b.agreedValue);
        c.first = amounts::Paise(b.firstInstallment);
        c.rest = amounts::Paise(b.restInstallment);
        c.irr = vouchers::NumericValue(plan.effectiveRate);
        c.contingencyRate = vouchers::NumericValue(plan.contingencyRate);
        c.hireChargesPerInstallment = vouchers::NumericValue(plan.hireChargesPerInstallment);
        c.firstDue = b.firstDueDate;
        c.expiry = plan.expiryDate;
        for (const cases::ScheduleRow& row : plan.schedule) {
            Installment in;
            // The counter belongs to planCases() and runs on over all the cases, which makes the
            // id unique in the whole table. The number of each post-dated cheque is made from it
            // too.
            in.id = nextInstallment++;
            in.no = row.number;
            in.due = row.dueDate;
            in.amount = amounts::Paise(row.installment);
            in.hire = amounts::Paise(row.hireCharges);
            in.contingency = amounts::Paise(row.contingency);
            in.capital = amounts::Paise(row.principal);
            // Left as the calculation's double and stored without a turn through paise, so any
            // part of it below a paisa is kept.
            in.capitalBalance = row.balance;
            c.inst.push_back(in);
        }
    }

    // Plans the cases first and their payments in a second pass. Only the plan is made here;
    // voucher ids and what has been received are settled in write(), after all events are sorted
    // by date.
    void planCases()
    {
        qint64 nextInstallment = 1;
        int seq = 0;
        for (int i = 0; i < caseCount; ++i) {
            Case c;
            // The five digits after the prefix double as the voucher number: write() cuts off the
            // first three characters and reads the rest, so HP-00042 is number 42.
            c.caseNo = QStringLiteral("HP-%1").arg(i + 1, 5, 10, QLatin1Char('0'));
            c.date = randomDate();
            c.party = rng.pick(parties);
            // Account 1 is cash: a fifth of the cases are paid out in cash, the others from a bank
            // drawn at random. Receipts of the case come in through the same account.
            c.bank = rng.chance(0.2) ? 1 : rng.pick(banks);
            c.rate = double(rng.between(10, 18));
            const int n = int(std::vector<int>{12, 18, 24, 36, 60}[size_t(rng.between(0, 4))]);
            // 40 to 1,000 steps of 500 rupees, that is 20,000 to 500,000 rupees, in paise.
            c.disbursement = rng.between(40, 1000) * 500 * 100;
            // Half the cases have a deposit of a fiftieth of the loan, cut to whole rupees: 20,500
            // rupees are 2,050,000 paise, a fiftieth is 41,000 paise, so 410 rupees.
            c.contingency = rng.chance(0.5) ? (c.disbursement / 50 / 100) * 100 : 0;
            c.fileCharges = rng.chance(0.5) ? rng.between(1, 3) * 500 * 100 : 0;
            c.insurance = rng.chance(0.3) ? rng.between(10, 50) * 100 * 100 : 0;
            c.effectiveRate = rng.chance(kEffectiveRateShare);
            // Decided once, by the date of the case, and kept for its whole life: a case of
            // September goes on booking at receipt for the installments it receives in the
            // following months.
            c.hireChargesAtReceipt = c.date < kHireChargesAtEntryFrom;
            planInstallments(c, n, nextInstallment);
            cases.push_back(std::move(c));
            Event e;
            e.date = cases.back().date;
            e.kind = Kind::CaseOpening;
            e.seq = seq++;
            e.caseIndex = i;
            events.push_back(std::move(e));
            const Case& cc = cases.back();
            // Tran rows expected from the opening: two when hire charges are booked at receipt,
            // else three and one more for a deposit, plus one each for file charges and insurance.
            // A November case with deposit and file charges counts 5, a May case with the same
            // terms 3.
            plannedTran += (cc.hireChargesAtReceipt ? 2 : 3 + (cc.contingency ? 1 : 0)) + (cc.fileCharges ? 1 : 0)
                + (cc.insurance ? 1 : 0);
        }

        // Receipts: regular payers, late payers (some in two parts) and defaulters.
        for (int i = 0; i < caseCount; ++i) {
            Case& c = cases[size_t(i)];
            // One draw makes the payer: below 0.65 regular, from there to 0.9 late, and from 0.9 a
            // defaulter who also pays late and stops after at most three installments.
            const double kind = rng.unit();
            const int maxPaid = kind < 0.9 ? int(c.inst.size()) : int(rng.between(0, 3));
            // The earliest day the next payment may have. Starting at the case's own date, it
            // keeps payments from coming before the opening and before the payment of an earlier
            // installment.
            QDate lastPay = c.date;
            for (int k = 0; k < int(c.inst.size()) && k < maxPaid; ++k) {
                const Installment& in = c.inst[size_t(k)];
                const int delay = kind < 0.65 ? int(rng.between(-5, 10)) : int(rng.between(0, 60));
                QDate pay = std::max(in.due.addDays(delay), lastPay);
                // Ends the case's payments rather than skipping one, since a later installment
                // must not be paid while an earlier one is open.
                if (pay > kYearEnd)
                    break;
                lastPay = pay;
                // More than 30 days over the due date brings overdue charges. Only the late payers
                // and the defaulters can get there, as a regular payer is at most 10 days behind.
                const bool late = in.due.daysTo(pay) > 30;
                qint64 charges = 0;
                if (late) {
                    Event x;
                    x.date = pay;
                    x.kind = Kind::Expense;
                    x.seq = seq++;
                    x.caseIndex = i;
                    x.instIndex = k;
                    // Counts 30-day periods begun, rounding up: 31 days give 60 / 30 = 2, and 60
                    // days give 89 / 30, which is also 2.
                    const qint64 periods = (in.due.daysTo(pay) + 29) / 30;
                    // Two per cent of the installment for each period, cut to whole rupees before
                    // it is multiplied. For 4,567 rupees: 456,700 paise give 9,134, cut to 9,100,
                    // and two periods make 18,200 paise or 182 rupees.
                    x.penal = (in.amount * 2 / 100 / 100) * 100 * periods;
                    x.bounce = rng.chance(0.2) ? 25000 : 0;
                    x.collection = rng.chance(0.1) ? rng.between(1, 10) * 1000 : 0;
                    charges = x.penal + x.bounce + x.collection;
                    // One line for the hirer and one for each charge that is not zero. Without
                    // charges the voucher is still planned but posts nothing, so it adds no rows.
                    plannedTran += charges ? 1 + (x.penal ? 1 : 0) + (x.bounce ? 1 : 0) + (x.collection ? 1 : 0) : 0;
                    events.push_back(std::move(x));
                }
                const bool twoParts = kind >= 0.65 && rng.chance(0.3);
                // A split payment brings 60 per cent first, cut to whole rupees: of 456,700 paise
                // it takes 274,000. The second receipt takes the difference, 182,700, so the two
                // parts add up exactly.
                const qint64 first = twoParts ? (in.amount * 6 / 10 / 100) * 100 : in.amount;
                Event r;
                r.date = pay;
                r.kind = Kind::Receipt;
                r.seq = seq++;
                r.caseIndex = i;
                r.pays.push_back({k, first});
                // The charges are paid in full with the first part; the second receipt keeps its
                // ledger part at 0.
                r.ledger = charges;
                events.push_back(std::move(r));
                // The receipt's pair, and the 'HP Charges' pair of a case
                // booking its hire charges at receipt.
                plannedTran += c.hireChargesAtReceipt ? 4 : 2;
                if (twoParts) {
                    const QDate second = pay.addDays(20);
                    // The second part would fall into the next year, so the installment stays
                    // partly paid. The later ones are left out too, for the same reason as above:
                    // no payment may overtake an open installment.
                    if (second > kYearEnd)
                        break;
                    Event r2;
                    r2.date = second;
                    r2.kind = Kind::Receipt;
                    r2.seq = seq++;
                    r2.caseIndex = i;
                    r2.pays.push_back({k, in.amount - first});
                    events.push_back(std::move(r2));
                    // The 'HP Charges' pair is written only while hire charges are uncovered.
                    plannedTran += c.hireChargesAtReceipt ? 4 : 2;
                    // The next installment may not be paid before this one is complete, so the
                    // earliest day moves to the second part.
                    lastPay = second;
                }
            }
        }
        // planDoubleEntry() numbers its events on from here, so no two events share a seq.
        m_seq = seq;
    }

    // The item masters, purchase types, bill sundries and the bills, each bill
    // made up as the purchase window makes it: item amounts, sundry amounts
    // and the VAT line by the window's own rules, in the order typed. The
    // bills' Tran lines count towards the asked number.
    void planPurchases()
    {
        using namespace purchasebills;
        // These accounts come after the opening balances were settled in planMasters(). They open
        // at zero, so the agreement of the balances is not disturbed.
        const qint64 freight = addAccount(24, QStringLiteral("Freight Inward"), nullptr);
        const qint64 cartage = addAccount(24, QStringLiteral("Cartage Inward"), nullptr);
        const qint64 discount = addAccount(19, QStringLiteral("Discount Received"), nullptr);
        const qint64 vat = addAccount(8, QStringLiteral("VAT Input"), nullptr);
        sundries = {{1, QStringLiteral("Freight"), QStringLiteral("+"), QStringLiteral("0"), 0, freight,
                        QStringLiteral("ItemsTotal")},
            {2, QStringLiteral("Discount"), QStringLiteral("-"), QStringLiteral("%"), 2, discount,
                QStringLiteral("ItemsTotal")},
            {3, QStringLiteral("Cartage"), QStringLiteral("+"), QStringLiteral("1"), 0.5, cartage,
                QStringLiteral("ItemsTotal")},
            {kVatSundry, QStringLiteral("VAT"), QStringLiteral("+"), QStringLiteral("%"), 5, vat, QStringLiteral("Net")}};
        // The last entry is also the starting value of the draw below, and purchase accounts are
        // taken by position, so planMasters() must have made at least four of them.
        types = {{1, QStringLiteral("VAT 5%"), QStringLiteral("Taxable"), QStringLiteral("Local"), kVatSundry, 5,
                     purchases[0], 40},
            {2, QStringLiteral("VAT 12.5%"), QStringLiteral("Taxable"), QStringLiteral("Local"), kVatSundry, 12.5,
                purchases[1], 30},
            {3, QStringLiteral("Central 2%"), QStringLiteral("Taxable"), QStringLiteral("Central"), kVatSundry, 2,
                purchases[2], 10},
            {4, QStringLiteral("Exempt Unit"), QStringLiteral("Exempt"), QStringLiteral("Local"), 0, 0,
                kExemptUnitAccount, 10},
            {5, QStringLiteral("Tax Free Goods"), QStringLiteral("Tax Free"), QStringLiteral("Local"), 0, 0,
                purchases[3], 10}};
        for (int i = 0; i < itemCount; ++i) {
            const int group = int(prng.between(0, kItemGroups.size() - 1));
            // Half the items have no case size. The inner draw is made only for the other half, so
            // the number of draws differs from item to item but is the same for the same seed.
            const int perCase = prng.chance(0.5) ? 0 : int(std::vector<int>{6, 10, 12, 24}[size_t(prng.between(0, 3))]);
            // Ids are the position plus one, and the group and unit are kept as indexes; write()
            // adds one to those as well when it stores their ids. Prices run from 5 to 5,000
            // rupees.
            items.push_back({i + 1,
                QStringLiteral("%1 %2").arg(kItemGroups.at(group)).arg(i + 1, 4, 10, QLatin1Char('0')), group,
                int(prng.between(0, kUnits.size() - 1)), prng.between(500, 500000), perCase,
                int(prng.between(0, 500))});
        }

        const auto text = [](qint64 paise) { return vouchers::PlainNumber(rupees(paise)); };
        const auto lineOf = [&](const SundryMaster& m, const QString& rate, double amount) {
            return SundryLine{QString::number(m.id), m.name, rate, m.symbol, m.type, vouchers::PlainNumber(amount),
                QString::number(m.account), names.value(m.account)};
        };
        // A sundry amount as the rate box works it out from the lines so far.
        const auto worked = [&](const SundryMaster& m, double rate, const PurchaseBill& b) {
            // The amount of the line before, or 0 for the first one. The bill's lines are read at
            // the time of the call, so a sundry is worked out on what has been appended before it
            // and must be worked out before it is appended itself.
            const double previous = b.sundries.isEmpty() ? 0 : vouchers::NumericValue(b.sundries.last().amount);
            return SundryAmount(rate, m.symbol, QStringLiteral("E"), m.applyOn,
                UpdatePurchaseTotals(b.items, b.sundries), previous)
                .value_or(0);
        };
        for (int i = 0; i < billCount; ++i) {
            PurchaseBill b;
            b.transactionType = prng.chance(0.1) ? kPurchaseReturn : kPurchase;
            b.date = kYearStart.addDays(prng.between(0, kYearStart.daysTo(kYearEnd)));
            // A weighted draw: w runs from 0 to 99 and each type takes its weight off until w
            // falls inside one. For w = 45 the first type takes 40, 5 is left, and 5 is below 30,
            // so the second type is chosen.
            int w = int(prng.between(0, 99));
            const TypeMaster* type = &types.back();
            for (const TypeMaster& t : types) {
                if (w < t.weight) {
                    type = &t;
                    break;
                }
                w -= t.weight;
            }
            b.purchaseTypeId = QString::number(type->id);
            b.purchaseTypeName = type->name;
            const qint64 party = prng.pick(creditors);
            b.accountId = QString::number(party);
            b.party = names.value(party);
            b.transactionAccountId = QString::number(type->account);
            // The exempt unit account is named by its own constant; the other types post to
            // accounts made by the generator, whose names are in the map.
            b.transactionAccountName = type->account == kExemptUnitAccount ? kExemptUnitName : names.value(type->account);
            b.longNarration = QStringLiteral("Being goods purchased");
            b.details.insert(QStringLiteral("PurchaseBillNo"), QString::number(prng.between(1, 99999)));
            b.details.insert(QStringLiteral("PurchaseBillDate"), b.date.toString(QStringLiteral("dd-MM-yyyy")));
            const int lines = int(prng.between(1, 9));
            for (int k = 0; k < lines; ++k) {
                const ItemMaster& item = items[size_t(prng.between(0, qint64(items.size()) - 1))];
                const QString id = QString::number(item.id);
                QString cases;
                // The plain quantity is drawn for all lines, even where a number of cases replaces
                // it just below. It also stays as the quantity if no figure can be worked out from
                // the cases.
                QString qty = QString::number(prng.between(1, 40));
                if (item.qtyPerCase && prng.chance(0.3)) {
                    cases = QString::number(prng.between(1, 5));
                    qty = QtyFromCases(cases, QString::number(item.qtyPerCase)).value_or(qty);
                }
                const QString price = text(item.price);
                const QString amount = UpdateItemAmount(qty, price, item.name, id).value_or(QString());
                b.items.append(MakeItemLine(id, item.name, cases, qty, kUnits.at(item.unit), price, amount));
            }
            if (prng.chance(0.4))
                b.sundries.append(lineOf(sundries[0], QStringLiteral("0"), rupees(prng.between(50, 1000) * 100)));
            if (prng.chance(0.3))
                b.sundries.append(lineOf(sundries[1], QStringLiteral("2"), worked(sundries[1], 2, b)));
            if (prng.chance(0.2))
                b.sundries.append(lineOf(sundries[2], QStringLiteral("0.5"), worked(sundries[2], 0.5, b)));
            // VAT goes last because its amount takes in the freight, discount and cartage lines
            // already on the bill. One bill in twenty of the taxable types goes without it.
            if (type->sundry == kVatSundry && prng.chance(0.95)) {
                const QString rate = vouchers::PlainNumber(type->percentage);
                b.sundries.append(lineOf(sundries[3], rate, worked(sundries[3], type->percentage, b)));
            }
            // An exempt purchase carries a notional tax in its details only, at 4 per cent of the
            // items without any sundries: items of 1,250.50 give 50.02. No bill line is made for
            // it.
            if (type->taxation == QLatin1String("Exempt")) {
                const double items = UpdatePurchaseTotals(b.items, {}).items;
                b.details.insert(QStringLiteral("NotionalVatPercentage"), QStringLiteral("4"));
                b.details.insert(QStringLiteral("NotionalVatAmount"),
                    vouchers::PlainNumber(rounding::roundHalfEven(items * 4 / 100, 2)));
            }
            plannedTran += PostingLines(b, type->taxation).size();
            bills.push_back(std::move(b));
        }
        // Entered day by day: numbered in date order under 'Automatic'.
        std::stable_sort(bills.begin(), bills.end(),
            [](const PurchaseBill& a, const PurchaseBill& b) { return a.date < b.date; });
        // Purchases and purchase returns are numbered apart, each from 1: a missing entry starts
        // at 0 and is raised before it is used.
        QHash<QString, qint64> numbers;
        for (PurchaseBill& b : bills)
            b.vchNo = QString::number(++numbers[b.transactionType]);
    }

    // An amount in paise, never zero. Seven in ten are round hundreds from 100 to 50,000 rupees;
    // the rest lie anywhere from 1.00 to 50,000.00.
    qint64 amount() { return rng.chance(0.7) ? rng.between(1, 500) * 10000 : rng.between(100, 5000000); }

    // Fills the rows still missing with vouchers of several types. It must come last, as it reads
    // what all the others have planned. If they already reach the asked number, nothing is added
    // and nothing is taken away.
    void planDoubleEntry()
    {
        // Receipts whose hire charges were already covered write no 'HP Charges'
        // pair; the count is settled when the rows are written, so aim at the
        // plan and top up at the end (see write()).
        qint64 need = tranTarget - plannedTran;
        int seq = m_seq;
        while (need >= 2) {
            Event e;
            e.date = randomDate();
            e.kind = Kind::DoubleEntry;
            e.seq = seq++;
            const double t = rng.unit();
            int lines = int(rng.between(2, 5));
            // Avoids leaving a single row that no voucher could fill. With 6 rows needed and 5
            // drawn, one would remain, so this voucher takes all 6; with 3 needed and 5 drawn it
            // takes 3.
            if (lines > need || need - lines == 1)
                lines = int(need);
            // The types share the vouchers by this draw: 35 per cent payments, 35 receipts, 15
            // journals, 10 contras and the rest notes. In a payment all lines but the last are
            // debits, and cash or a bank is credited with their total.
            if (t < 0.35) {
                e.type = QStringLiteral("Payment");
                qint64 total = 0;
                for (int i = 0; i < lines - 1; ++i) {
                    const qint64 a = amount();
                    total += a;
                    const double w = rng.unit();
                    e.lines.push_back({w < 0.6 ? rng.pick(expenses) : w < 0.85 ? rng.pick(creditors) : rng.pick(parties), 'D', a});
                }
                e.lines.push_back({rng.chance(0.5) ? 1 : rng.pick(banks), 'C', total});
            } else if (t < 0.7) {
                e.type = QStringLiteral("Receipt");
                qint64 total = 0;
                for (int i = 0; i < lines - 1; ++i) {
                    const qint64 a = amount();
                    total += a;
                    e.lines.push_back({rng.chance(0.7) ? rng.pick(parties) : rng.pick(incomes), 'C', a});
                }
                // The mirror of the payment: the single debit takes the sum of the credits, so the
                // voucher balances however many lines it has.
                e.lines.push_back({rng.chance(0.5) ? 1 : rng.pick(banks), 'D', total});
            } else if (t < 0.85) {
                e.type = QStringLiteral("Journal");
                // A journal never has one account on both sides.
                auto onOtherSide = [&e](qint64 acc, char dc) {
                    return std::any_of(e.lines.begin(), e.lines.end(),
                        [&](const auto& l) { return l.account == acc && l.dc != dc; });
                };
                qint64 net = 0; // debits less credits so far
                for (int i = 0; i < lines - 1; ++i) {
                    const qint64 a = amount();
                    const char dc = i % 2 ? 'C' : 'D';
                    net += dc == 'D' ? a : -a;
                    qint64 acc = 0;
                    // Draws again until the account is not on the opposite side. The same account
                    // twice on one side is allowed.
                    do {
                        const double w = rng.unit();
                        acc = w < 0.4 ? rng.pick(parties) : w < 0.7 ? rng.pick(expenses)
                            : w < 0.85                              ? rng.pick(sales)
                                                                    : rng.pick(purchases);
                    } while (onOtherSide(acc, dc));
                    e.lines.push_back({acc, dc, a});
                }
                // Possible when as many debits as credits came before. With 500.00 'D' and 500.00
                // 'C' the first line becomes 500.01 and the last one credits 0.01. The first line
                // is always a debit, so raising it makes the net plus one.
                if (net == 0) { // keep the balancing line above zero
                    e.lines.front().paise += 1;
                    net = 1;
                }
                const char last = net > 0 ? 'C' : 'D';
                qint64 creditor = 0;
                do
                    creditor = rng.pick(creditors);
                while (onOtherSide(creditor, last));
                e.lines.push_back({creditor, last, net > 0 ? net : -net});
            } else if (t < 0.95) {
                e.type = QStringLiteral("Contra");
                // A contra has two lines, whatever number was drawn: money moves between a bank
                // and cash, into the bank for a deposit and out of it otherwise.
                const qint64 a = amount();
                const bool deposit = rng.chance(0.5);
                e.lines.push_back({rng.pick(banks), deposit ? 'D' : 'C', a});
                e.lines.push_back({1, deposit ? 'C' : 'D', a});
            } else {
                // A debit note debits a hirer against incomes, a credit note credits a supplier
                // against expenses. The last line again takes the total of the others.
                const bool debitNote = rng.chance(0.5);
                e.type = debitNote ? QStringLiteral("Debit Note") : QStringLiteral("Credit Note");
                qint64 total = 0;
                for (int i = 0; i < lines - 1; ++i) {
                    const qint64 a = amount();
                    total += a;
                    e.lines.push_back({debitNote ? rng.pick(incomes) : rng.pick(expenses), debitNote ? 'C' : 'D', a});
                }
                e.lines.push_back({debitNote ? rng.pick(parties) : rng.pick(creditors), debitNote ? 'D' : 'C', total});
            }
            // Takes off the lines really made and not the number drawn, as a contra may have
            // fewer. One row can then remain, which ends the loop with the plan one short.
            need -= qint64(e.lines.size());
            events.push_back(std::move(e));
        }
        m_seq = seq;
    }

    // The next free seq, handed from the case events to the double-entry ones.
    int m_seq = 0;
};

// The name stored beside an account id. The accounts of the template that are posted to have their
// names here; the others come from the generator, and an id known to neither gives an empty name.
// A new posting to a template account needs its entry in this table.
QString accountName(const Generator& g, qint64 id)
{
    static const QHash<qint64, QString> fixed{{1, QStringLiteral("Cash")}, {19, QStringLiteral("Penal Charges")},
        {20, QStringLiteral("Cheque Bounce Charges")}, {21, QStringLiteral("Collection Charges")},
        {26, QStringLiteral("Hire Charges")}, {59, QStringLiteral("File Charges")}, {61, QStringLiteral("Insurance Prepaid")},
        {62, QStringLiteral("Contingency Deposit")}};
    return fixed.value(id, g.names.value(id));
}

// Stores the plan, inside the transaction opened by generate(). Events go first, then closures,
// salesman bills, purchase bills and the top-up, and the schedules last, when the receipts have
// settled their totals. It changes the cases while it runs, so one Generator can be written only
// once.
void write(Generator& g)
{
    // Dates first, then openings before charges before receipts before the rest.
    std::stable_sort(g.events.begin(), g.events.end(), [](const Event& a, const Event& b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.kind != b.kind)
            return int(a.kind) < int(b.kind);
        return a.seq < b.seq;
    });

    Insert group(QStringLiteral("AccountsGroup"), cols("AccountsGroupID AccountsGroupName PrimaryGroup UnderGroupID UnderGroup DC Tag"));
    Insert account(QStringLiteral("Account"),
        cols("AccountID AccountName PrintName AccountsGroupID AccountsGroupName OpBal DC Tag"));
    Insert voucher(QStringLiteral("Voucher"), cols("VoucherID TransactionType VchNo Date LongNarration SessionID SessionName"));
    // The vouchers share one table, and each kind has a statement naming just the columns it
    // fills. The value lists further down follow these column lists by position, so a column added
    // here needs its value at the same place there.
    Insert caseRow(QStringLiteral("Voucher"),
        cols("VoucherID TransactionType VchNo Date AccountID AccountName CaseNo AccountID1 AccountName1 "
             "NoOfInstallments InterestRate ContingencyRate Disbursment HireCharges FileCharges ServiceTax Advance FOS "
             "InsurancePrepaid ContingencyDeposit AgreedValue InstallmentDueDate ExpiryDate InstallmentFirst "
             "InstallmentRest HireChargesFirst HireChargesRest FOSFirst FOSRest SessionID SessionName CalculationMethod "
             "GraceDays ON1 OT1 ON2 ArticleName Make Model VehicleNo EngineNo ChasisNo GName1 GName2 FullName "
             "FatherName ResiAddress OM1 OM4 OM5 OverdueHireMoney IRR"));
    Insert receipt(QStringLiteral("Voucher"),
        cols("VoucherID CaseID TransactionType VchNo GRRRNo Date LongNarration AccountID AccountName AccountID1 "
             "AccountName1 CaseNo TotalAmount ItemsAmount BillSundryAmount SessionID SessionName ON1 OT1 PurchaseTypeID"));
    Insert hp(QStringLiteral("Voucher"),
        cols("VoucherID CaseID TransactionType VchNo GRRRNo Date AccountID AccountName AccountID1 AccountName1 CaseNo "
             "TotalAmount SessionID SessionName PurchaseTypeID"));
    Insert expense(QStringLiteral("Voucher"),
        cols("VoucherID CaseID TransactionType VchNo Date LongNarration AccountID AccountName CaseNo InstallmentID "
             "InstallmentNo PenalCharges BounceCharges CollectionCharges BIAInterest SessionID SessionName"));
    Insert closure(QStringLiteral("Voucher"),
        cols("VoucherID CaseID TransactionType VchNo Date AccountID AccountName CaseNo ItemName AccountName1 "
             "FormIssuableAmount UnitName TransactionAccountName FormReceivableAmount SessionID SessionName "
             "TotalAmount"));
    Insert salesmanBill(QStringLiteral("Voucher"),
        cols("VoucherID TransactionType VchNo Date AccountID AccountName OD1 OD2 TotalAmount"));
    Insert tran(QStringLiteral("Tran"),
        cols("VoucherID Date TranType AccountID AccountName DC Amount ShortNarration SessionID SessionName"));
    Insert receiptRow(QStringLiteral("Receipt"),
        cols("VoucherID CaseID TransactionType VchNo Date AccountID AccountName ON1 OT1 CaseNo SessionID SessionName "
             "InstallmentID InstallmentNo InstallmentDate InstallmentAmt ReceiptAmt BalanceAmt ON2"));
    Insert paper(QStringLiteral("Paper"), cols("PaperID PaperName"));
    Insert pdc(QStringLiteral("PDC"),
        cols("VoucherID TransactionType CaseNo AccountID AccountName PDCNo PDCDate OD1 SessionID SessionName"));
    Insert attachment(QStringLiteral("Attachments"),
        cols("VoucherID TransactionType CaseNo AccountID AccountName DocumentName Description Path SessionID SessionName"));
    const QStringList paperTables{QStringLiteral("PaperHirer"), QStringLiteral("PaperG1"), QStringLiteral("PaperG2")};
    std::vector<std::unique_ptr<Insert>> paperRows;
    for (const QString& t : paperTables)
        paperRows.push_back(std::make_unique<Insert>(t,
            cols("VoucherID TransactionType CaseNo AccountID AccountName PaperName PaperID Received SessionID SessionName")));
    const QStringList paperNames{QStringLiteral("Affidavit"), QStringLiteral("Bank Statement"),
        QStringLiteral("Driving Licence"), QStringLiteral("Photo"), QStringLiteral("Ration Card"),
        QStringLiteral("Voter Card")};
    for (int i = 0; i < paperNames.size(); ++i)
        paper.run({i + 1, paperNames.at(i)});
    // The article every case names.
    db::exec(kConn, QStringLiteral("INSERT INTO Article (ArticleID, ArticleName) VALUES (1, 'Tractor')"));
    // Prepared with the others but run only at the very end, because three of its columns depend
    // on all the receipts.
    Insert installment(QStringLiteral("Installments"),
        cols("InstallmentID VoucherID TransactionType CaseNo AccountID AccountName InstallmentNo InstallmentDate "
             "InstallmentAmt HireChargesAmt ContingencyAmt CapitalAmt CapitalBalance SessionID SessionName ON1 ON2 ON3"));

    // Names of the template's groups used as parents. All new groups are added to the map before
    // the first row is written, so a parent's name is found whatever the order of the groups.
    QHash<qint64, QString> groupNames{{1, QStringLiteral("Capital Account")}, {4, QStringLiteral("Fixed Assets")},
        {12, QStringLiteral("Bank Accounts")}, {14, QStringLiteral("Secured Loans")}, {16, QStringLiteral("Sundry Debtors")},
        {17, QStringLiteral("Sundry Creditors")}, {18, QStringLiteral("Indirect Expenses")},
        {19, QStringLiteral("Indirect Incomes")}, {20, QStringLiteral("Unsecured Loans")},
        {21, QStringLiteral("Reserves & Surplus")}, {22, QStringLiteral("Purchase Accounts")},
        {23, QStringLiteral("Sales Accounts")}, {24, QStringLiteral("Direct Expenses")}};
    for (const Group& gr : g.groups)
        groupNames.insert(gr.id, gr.name);
    for (const Group& gr : g.groups)
        group.run({gr.id, gr.name, QStringLiteral("N"), gr.under, groupNames.value(gr.under), QStringLiteral("D"),
            QStringLiteral("Y")});
    for (const Account& a : g.accounts)
        account.run({a.id, a.name, a.name, a.group, groupNames.value(a.group), rupees(a.opPaise),
            QString(QLatin1Char(a.dc)), QStringLiteral("Y")});
    // The debit that answers the amount planStockOpening() moved into capital. Without it the
    // opening balances would differ by the value of the stock.
    db::exec(kConn, QStringLiteral("UPDATE Account SET OpBal = ?, DC = 'D' WHERE AccountID = 2"),
        {rupees(g.stockOpeningPaise)});
    // The items are valued at their purchase price, the rate of their
    // opening stock value.
    db::exec(kConn, QStringLiteral("UPDATE Options SET ItemValuationMethod = 'PurchasePrice'"));

    // Item masters with their opening stock, purchase types and bill sundries.
    Insert itemGroup(QStringLiteral("ItemGroup"), cols("ItemGroupID ItemGroupName PrimaryGroup UnderGroupID UnderGroup Tag"));
    for (int i = 0; i < kItemGroups.size(); ++i)
        itemGroup.run({i + 1, kItemGroups.at(i), QStringLiteral("Y"), 0, QString(), QStringLiteral("Y")});
    Insert unit(QStringLiteral("Unit"), cols("UnitID UnitName"));
    for (int i = 0; i < kUnits.size(); ++i)
        unit.run({i + 1, kUnits.at(i)});
    Insert item(QStringLiteral("Items"),
        cols("ItemId ItemName ItemGroupID ItemGroupName SalePrice PurchasePrice MRP MinimumSale SelfVal UnitID UnitName "
             "QtyPerCase OpStock OPStockValue ReorderLevel MinimumLevel MaximumLevel Description"));
    // The other prices follow from the purchase price in whole paise, cut and not rounded: 12,345
    // paise give a sale price of 14,814 and an MRP of 16,048. The stock value is multiplied in
    // paise and only then turned into rupees.
    for (const ItemMaster& it : g.items)
        item.run({it.id, it.name, it.group + 1, kItemGroups.at(it.group), rupees(it.price * 6 / 5),
            rupees(it.price), rupees(it.price * 13 / 10), rupees(it.price * 11 / 10), rupees(it.price), it.unit + 1,
            kUnits.at(it.unit), double(it.qtyPerCase), double(it.opStock), rupees(it.price * it.opStock), 10.0, 5.0,
            1000.0, QString()});
    Insert purchaseType(QStringLiteral("PurchaseType"),
        cols("PurchaseTypeID PurchaseTypeName AccountID AccountName TaxationType InputTaxCredit Region TaxPercentage "
             "BillSundryID BillSundryName Tag"));
    for (const TypeMaster& t : g.types)
        purchaseType.run({t.id, t.name, t.account,
            t.account == purchasebills::kExemptUnitAccount ? purchasebills::kExemptUnitName : g.names.value(t.account),
            t.taxation, t.taxation == QLatin1String("Taxable") ? QStringLiteral("Y") : QStringLiteral("N"), t.region,
            t.percentage, t.sundry, t.sundry ? QVariant(QStringLiteral("VAT")) : QVariant(QString()), QStringLiteral("Y")});
    Insert sundry(QStringLiteral("BillSundry"),
        cols("BillSundryID BillSundryName BillSundryType Symbol Percentage AccountID AccountName ApplyOn IE"));
    for (const SundryMaster& m : g.sundries)
        sundry.run({m.id, m.name, m.type, m.symbol, m.percentage, m.account, g.names.value(m.account), m.applyOn,
            QStringLiteral("E")});

    // One sequence of ids for all kinds of vouchers. The purchase bills take theirs in their own
    // save, after which this counter is set behind the last of them.
    qint64 nextVoucher = 1;
    // The last number given for each transaction type. The first use of a type finds 0, so its
    // numbering starts at 1.
    QHash<QString, qint64> vchNo;
    // Stores one ledger line, with the date and type repeated from its voucher. It does not check
    // the balance; the caller has to post both sides.
    auto tranLine = [&](qint64 v, const QString& date, const QString& type, qint64 acc, char dc, qint64 paise,
                        const QVariant& narration = QVariant()) {
        tran.run({v, date, type, acc, accountName(g, acc), QString(QLatin1Char(dc)), rupees(paise), narration,
            kSessionID, kSessionName});
    };

    const QString newCase = QStringLiteral("New Case");
    const QString instReceipt = QStringLiteral("Installment Receipt");
    const QString hpCharges = QStringLiteral("HP Charges");
    const QString expenseType = QStringLiteral("Expense Voucher");
    for (Event& e : g.events) {
        const QString date = iso(e.date);
        switch (e.kind) {
        case Kind::CaseOpening: {
            Case& c = g.cases[size_t(e.caseIndex)];
            // Set before any other event of the case is reached, since those have the same or a
            // later date and a higher kind. The later vouchers read it as their CaseID.
            c.voucherId = nextVoucher++;
            const int n = int(c.inst.size());
            caseRow.run({c.voucherId, newCase, c.caseNo.mid(3).toInt(), date, c.party, accountName(g, c.party), c.caseNo,
                c.bank, accountName(g, c.bank), n, c.rate, c.contingencyRate, rupees(c.disbursement),
                rupees(c.hire), rupees(c.fileCharges), QStringLiteral("N"), QStringLiteral("N"), 0.0,
                rupees(c.insurance), rupees(c.contingency), rupees(c.agreed), iso(c.firstDue),
                iso(c.expiry), rupees(c.first), rupees(c.rest),
                c.hireChargesPerInstallment, c.hireChargesPerInstallment, 0.0, 0.0, kSessionID, kSessionName,
                // Grace days 0 to 7 and an overdue rate of 2 or 3 per cent a month.
                c.effectiveRate ? QStringLiteral("IRR") : QStringLiteral("Flat"), double(c.voucherId % 8), 0.0, QStringLiteral("N.A."), 0.0, QStringLiteral("Tractor"),
                QStringLiteral("Mahindra"), QStringLiteral("575 DI"), QStringLiteral("RJ-14-%1").arg(c.voucherId),
                QStringLiteral("E%1").arg(c.voucherId), QStringLiteral("C%1").arg(c.voucherId),
                QStringLiteral("Guarantor %1").arg(c.voucherId), QStringLiteral("Second Guarantor %1").arg(c.voucherId),
                accountName(g, c.party), QStringLiteral("Father of %1").arg(c.voucherId),
                QStringLiteral("House %1, Jaipur").arg(c.voucherId), QStringLiteral("/photos/%1.jpg").arg(c.voucherId),
                QStringLiteral("Agreement\rInsurance\r"), QStringLiteral("Signed\rCopy\r"),
                c.voucherId % 3 ? 2.0 : 3.0, c.irr});
            // Side tables: a post-dated cheque per installment, every paper
            // for the hirer and both guarantors, two attachments.
            for (const Installment& in : c.inst)
                pdc.run({c.voucherId, newCase, c.caseNo, c.party, accountName(g, c.party),
                    QString::number(200000 + in.id), in.due.toString(QStringLiteral("dd-MM-yyyy")), iso(in.due),
                    kSessionID, kSessionName});
            // The received mark alternates by paper and by person, so each case has both kinds:
            // the first paper is 'N' for the hirer, 'Y' for the first guarantor and 'N' for the
            // second.
            for (size_t t = 0; t < paperRows.size(); ++t)
                for (int i = 0; i < paperNames.size(); ++i)
                    paperRows[t]->run({c.voucherId, newCase, c.caseNo, c.party, accountName(g, c.party),
                        paperNames.at(i), i + 1, (i + int(t)) % 2 ? QStringLiteral("Y") : QStringLiteral("N"),
                        kSessionID, kSessionName});
            attachment.run({c.voucherId, newCase, c.caseNo, c.party, accountName(g, c.party), QStringLiteral("Agreement"),
                QStringLiteral("Signed"), QStringLiteral("/docs/%1-agreement.pdf").arg(c.voucherId), kSessionID,
                kSessionName});
            attachment.run({c.voucherId, newCase, c.caseNo, c.party, accountName(g, c.party), QStringLiteral("Insurance"),
                QStringLiteral("Copy"), QStringLiteral("/docs/%1-insurance.pdf").arg(c.voucherId), kSessionID,
                kSessionName});
            // The opening entries as the case window's save posts them under
            // the option of the case's date, and the way it books its hire
            // charges recorded as that save records it.
            cases::CaseRecord opening;
            // Only the fields that the opening entries are worked out from are filled. They are
            // rupees here, and the resulting lines are turned back into paise before they are
            // stored.
            opening.accountId = c.party;
            opening.accountName = accountName(g, c.party);
            opening.accountId1 = c.bank;
            opening.accountName1 = accountName(g, c.bank);
            opening.disbursment = rupees(c.disbursement);
            opening.hireCharges = rupees(c.hire);
            opening.contingencyDeposit = rupees(c.contingency);
            opening.agreedValue = rupees(c.agreed);
            opening.fileCharges = rupees(c.fileCharges);
            opening.insurancePrepaid = rupees(c.insurance);
            for (const vouchers::PostingLine& l : cases::OpeningEntries(opening, c.hireChargesAtReceipt))
                tranLine(c.voucherId, date, newCase, l.accountId, l.dc == QLatin1String("D") ? 'D' : 'C',
                    amounts::Paise(l.amount));
            cases::RecordHireChargesBasis(c.voucherId, c.hireChargesAtReceipt);
            break;
        }
        case Kind::Expense: {
            Case& c = g.cases[size_t(e.caseIndex)];
            const Installment& in = c.inst[size_t(e.instIndex)];
            const qint64 v = nextVoucher++;
            expense.run({v, c.voucherId, expenseType, ++vchNo[expenseType], date, QString(), c.party,
                accountName(g, c.party), c.caseNo, in.id, in.no, rupees(e.penal), rupees(e.bounce),
                rupees(e.collection), 0.0, kSessionID, kSessionName});
            // The hirer is debited with the sum and each charge credited to its own account, so
            // penal charges of 182 and a bounce charge of 250 give 432 'D' against 182 'C' and 250
            // 'C'. With a sum of zero only the voucher row is stored.
            const qint64 sum = e.penal + e.bounce + e.collection;
            if (sum) {
                tranLine(v, date, expenseType, c.party, 'D', sum, QString());
                if (e.penal)
                    tranLine(v, date, expenseType, 19, 'C', e.penal);
                if (e.bounce)
                    tranLine(v, date, expenseType, 20, 'C', e.bounce);
                if (e.collection)
                    tranLine(v, date, expenseType, 21, 'C', e.collection);
            }
            break;
        }
        case Kind::Receipt: {
            Case& c = g.cases[size_t(e.caseIndex)];
            const qint64 v = nextVoucher++;
            const qint64 no = ++vchNo[instReceipt];
            // Each line books the hire charges it leaves uncovered, at most
            // what it takes (receipts::LineHireCharges); only a case booking
            // its hire charges at receipt posts them by an 'HP Charges'
            // voucher, and books no more than its "Hire Charges" in all; the
            // others credited them in their opening entries.
            const auto lineHireCharges = [&](const Installment& in, qint64 paise, qint64 booked) {
                receipts::InstallmentLine l;
                // The line holds its figures as text, so they are written with two decimals,
                // enough for whole paise. The uncovered part is the installment's hire charges
                // less what earlier receipts covered.
                l.hireCharges = QString::number(rupees(in.hire - in.hireCovered), 'f', 2);
                l.allocated = QString::number(rupees(paise), 'f', 2);
                return amounts::Paise(c.hireChargesAtReceipt
                        ? receipts::LineHireCharges(l, rupees(c.hire - c.hireBooked - booked))
                        : receipts::LineHireCharges(l));
            };
            // The shares are worked out before any installment is changed, as the posting loop
            // below raises the very totals they depend on. The running sum is passed along so that
            // several lines of one receipt cannot together exceed what the case has left to book.
            qint64 total = 0;
            qint64 hire = 0;
            std::vector<qint64> linesHire;
            for (const auto& [k, paise] : e.pays) {
                total += paise;
                linesHire.push_back(lineHireCharges(c.inst[size_t(k)], paise, hire));
                hire += linesHire.back();
            }
            // The id is taken before the receipt is stored because the two vouchers point at each
            // other: the receipt holds this id and the 'HP Charges' voucher holds the receipt's. A
            // receipt with nothing to book holds 0 and uses up no id.
            const qint64 hpId = c.hireChargesAtReceipt && hire > 0 ? nextVoucher++ : 0;
            const QString receiptNo = QString::number(100000 + no);
            receipt.run({v, c.voucherId, instReceipt, no, receiptNo, date, QString(), c.party, accountName(g, c.party),
                c.bank, accountName(g, c.bank), c.caseNo, rupees(total), rupees(e.ledger), 0.0, kSessionID,
                kSessionName, 0.0, QStringLiteral("N.A."), hpId});
            // The hirer is credited and the bank or cash debited with installment money and
            // overdue charges together. The charges were debited to the hirer by the expense
            // voucher, so this clears them.
            tranLine(v, date, instReceipt, c.party, 'C', total + e.ledger, QString());
            tranLine(v, date, instReceipt, c.bank, 'D', total + e.ledger);
            size_t line = 0;
            for (const auto& [k, paise] : e.pays) {
                Installment& in = c.inst[size_t(k)];
                // What was owed before this payment. For an installment of 4,567 paid in two
                // parts, the first row shows 4,567, 2,740 and 1,827 left, the second 1,827, 1,827
                // and 0.
                const qint64 before = in.amount - in.received;
                receiptRow.run({v, c.voucherId, instReceipt, no, date, c.party, accountName(g, c.party), 0.0,
                    QStringLiteral("N.A."), c.caseNo, kSessionID, kSessionName, in.id, in.no, iso(in.due),
                    rupees(before), rupees(paise), rupees(before - paise), rupees(linesHire[line++])});
                // Changed only after the row is stored, which needs the state before the payment.
                // The next receipt of the same installment starts from these totals.
                in.received += paise;
                in.hireCovered = std::min(in.received, in.hire);
            }
            if (c.hireChargesAtReceipt)
                c.hireBooked += hire;
            // The hire charges are debited to the hirer and credited to income account 26. When
            // the first part of a payment covered them all, the second part comes here with 0 and
            // posts no pair, which is why fewer rows than planned may be written.
            if (hpId) {
                hp.run({hpId, c.voucherId, hpCharges, no, receiptNo, date, c.party, accountName(g, c.party), c.bank,
                    accountName(g, c.bank), c.caseNo, rupees(hire), kSessionID, kSessionName, v});
                tranLine(hpId, date, hpCharges, c.party, 'D', hire);
                tranLine(hpId, date, hpCharges, 26, 'C', hire);
            }
            break;
        }
        case Kind::DoubleEntry: {
            const qint64 v = nextVoucher++;
            voucher.run({v, e.type, ++vchNo[e.type], date, QStringLiteral("Being %1 entry").arg(e.type.toLower()),
                kSessionID, kSessionName});
            for (const Line& l : e.lines)
                tranLine(v, date, e.type, l.account, l.dc, l.paise, QString());
            break;
        }
        }
    }

    // Every tenth case closed on the last day of the year (after its last
    // receipt), without refund or rebate, at its case balance, as the closure
    // window stores it and marks the case; and a monthly commission bill for
    // five salesmen, which carries no session.
    const QString closeCase = QStringLiteral("Close Case");
    // Starts at index 9 and goes on by ten, so HP-00010, HP-00020 and so on are closed; fewer than
    // ten cases give no closure. It runs after the event loop because the balance needs all the
    // receipts. No ledger lines are posted.
    for (size_t i = 9; i < g.cases.size(); i += 10) {
        const Case& c = g.cases[i];
        const QString date = iso(kYearEnd);
        // A case booking its hire charges at receipt posted no deposit: its
        // hirer never owes it.
        qint64 caseBalance = c.agreed - (c.hireChargesAtReceipt ? c.contingency : 0);
        // The balance falls by what each installment received. Overdue charges do not enter, as
        // they were never part of received.
        for (const Installment& in : c.inst)
            caseBalance -= in.received;
        db::exec(kConn, QStringLiteral("UPDATE Voucher SET Closed = 'Y', ClosedOn = ? WHERE VoucherID = ?"),
            {date, c.voucherId});
        closure.run({nextVoucher++, c.voucherId, closeCase, ++vchNo[closeCase], date, c.party, accountName(g, c.party),
            c.caseNo, QStringLiteral("N"), QString(), 0.0, QStringLiteral("N"), QString(), 0.0, kSessionID, kSessionName,
            rupees(caseBalance)});
    }
    const QString bill = QStringLiteral("Salesman Bill");
    // Twelve months for the first five suppliers make 60 vouchers and 120 ledger lines. These are
    // not in plannedTran; the top-up further down notices them through the row count.
    for (int m = 0; m < 12; ++m) {
        const QDate first = kYearStart.addMonths(m);
        // The day before the first of the next month, which gives the right last day for any
        // length of month: for February 2025 it is the 28th.
        const QDate last = first.addMonths(1).addDays(-1);
        for (size_t s = 0; s < 5 && s < g.creditors.size(); ++s) {
            const qint64 v = nextVoucher++;
            const qint64 a = g.amount();
            const qint64 salesman = g.creditors[s];
            salesmanBill.run({v, bill, ++vchNo[bill], iso(last), salesman, accountName(g, salesman), iso(first),
                iso(last), rupees(a)});
            tranLine(v, iso(last), bill, g.rng.pick(g.expenses), 'D', a, QString());
            tranLine(v, iso(last), bill, salesman, 'C', a, QString());
        }
    }

    // The purchase bills, day by day, through the purchase window's own save.
    qint64 billTran = 0;
    if (!g.bills.empty()) {
        QElapsedTimer timer;
        timer.start();
        // The save gives each bill its own voucher id, so the counter follows what it returns.
        // Using nextVoucher for other rows between two bills would make the ids collide.
        for (const purchasebills::PurchaseBill& b : g.bills)
            nextVoucher = purchasebills::SavePurchaseBill(b).voucherId + 1;
        // The save writes its Tran rows by itself, so the statement used here has not counted
        // them. The query starts at the first bill: after three bills with ids 501 to 503 the
        // counter is 504, and 504 - 3 = 501. This needs the bills' ids to follow one another
        // without a gap.
        billTran = db::scalar(kConn, QStringLiteral("SELECT COUNT(*) FROM Tran WHERE VoucherID >= ?"),
            {nextVoucher - qint64(g.bills.size())})
                       .toLongLong();
        std::printf("  purchase bills saved in %.1f s\n", timer.elapsed() / 1000.0);
    }

    // Top up with two-line journals where receipts wrote fewer 'HP Charges'
    // pairs than planned, so the company has the asked number of lines.
    const QString journal = QStringLiteral("Journal");
    // Adds a pair only where it fits below the asked number, so the total can stay one short but
    // is not pushed above it: with 1,000 asked and 997 stored, one pair makes 999 and the loop
    // ends. Rows already above the number are left alone.
    while (tran.rows + billTran + 2 <= g.tranTarget) {
        const qint64 v = nextVoucher++;
        const QDate d = g.randomDate();
        const qint64 a = g.amount();
        voucher.run({v, journal, ++vchNo[journal], iso(d), QStringLiteral("Being adjustment"), kSessionID, kSessionName});
        tranLine(v, iso(d), journal, g.rng.pick(g.expenses), 'D', a, QString());
        tranLine(v, iso(d), journal, g.rng.pick(g.creditors), 'C', a, QString());
    }

    // The schedules with what the receipts brought in.
    for (const Case& c : g.cases) {
        for (const Installment& in : c.inst) {
            installment.run({in.id, c.voucherId, newCase, c.caseNo, c.party, accountName(g, c.party), in.no, iso(in.due),
                rupees(in.amount), rupees(in.hire), rupees(in.contingency), rupees(in.capital), in.capitalBalance,
                kSessionID, kSessionName,
                rupees(in.received), rupees(in.received - in.hireCovered), rupees(in.hireCovered)});
        }
    }
    std::printf("  vouchers %lld, Tran rows %lld, Receipt rows %lld, installments %lld, items %lld, purchase bills %lld\n",
        nextVoucher - 1, tran.rows + billTran, receiptRow.rows, installment.rows, item.rows, qint64(g.bills.size()));
}

} // namespace

namespace gencompany {

// Makes the whole company file and tells whether it is in place. It works on the shared company
// connection, so no other company may be in use there meanwhile, and it closes that connection
// before the file is deleted or renamed.
bool generate(const Options& options, const QString& file)
{
    const QString out = QFileInfo(file).absoluteFilePath();
    const QString partial = out + QStringLiteral(".partial");
    // A run that was broken off may have left this file; building on it would mix two companies.
    QFile::remove(partial);
    QElapsedTimer timer;
    timer.start();
    // Made as the program makes its files: its owner's only, whatever the umask.
    if (!privatefiles::ensureFile(partial)) {
        std::fprintf(stderr, "quillary-gencompany: cannot write %s\n", qPrintable(out));
        return false;
    }
    try {
        db::open(kConn, partial, true);
        // Without a rollback journal and without waiting for the disk the inserts run faster, but
        // SQLite can then no longer undo a failed transaction. That is acceptable only because a
        // failure here deletes the file. The negative cache size is in KiB, about 200 MB.
        db::exec(kConn, QStringLiteral("PRAGMA journal_mode = OFF"));
        db::exec(kConn, QStringLiteral("PRAGMA synchronous = OFF"));
        db::exec(kConn, QStringLiteral("PRAGMA cache_size = -200000"));
        // Creates the tables and the low-numbered groups and accounts that the generator refers
        // to, so it has to come before any row is stored.
        schema::createTemplateCompany(kConn);
        // The columns a sign-in adds, so the company is as a user finds it.
        schemaupgrade::AddVoucherPersonColumns(kConn);

        // The calls below are in the order their data needs: the stock opening reads the items
        // from the purchases, and the double entry fills up to the asked number after all the
        // other rows are counted.
        Generator g(options.seed, options.cases, options.tranRows);
        g.planMasters();
        g.planCases();
        g.planPurchases();
        g.planStockOpening();
        g.planDoubleEntry();
        std::printf("planned in %.1f s\n", timer.elapsed() / 1000.0);

        // One transaction for all the rows, as a commit for each insert would cost far more time.
        // The session row comes first, under the id that the later rows repeat.
        db::Transaction tx(kConn);
        db::exec(kConn,
            QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate, Active) VALUES (?, ?, ?, ?, 'Y')"),
            {kSessionID, kSessionName, iso(kYearStart), iso(kYearEnd)});
        db::exec(kConn, QStringLiteral("INSERT INTO FinancialYear (StartDate, EndDate) VALUES (?, ?)"),
            {iso(kYearStart), iso(kYearEnd)});
        db::exec(kConn, QStringLiteral("INSERT INTO Company (CompanyName, City, SessionID, SessionName) VALUES (?, ?, ?, ?)"),
            {options.companyName, kCity, kSessionID, kSessionName});
        write(g);
        // The rows went in under the generator's own keys.
        db::markKeysGiven(kConn);
        tx.commit();
        std::printf("written in %.1f s\n", timer.elapsed() / 1000.0);

        // Sums each voucher's debits less credits in the database itself. Amounts are stored as
        // rupees in floating point, so the limit of 0.001 passes rounding noise while a real
        // difference of one paisa, 0.01, is caught.
        const qint64 unbalanced = db::scalar(kConn,
            QStringLiteral("SELECT COUNT(*) FROM (SELECT VoucherID FROM Tran GROUP BY VoucherID "
                           "HAVING ABS(SUM(CASE DC WHEN 'D' THEN Amount ELSE -Amount END)) > 0.001)"))
                                      .toLongLong();
        // TOTAL gives 0.0 where SUM would give null. The figure is printed for the reader and does
        // not by itself decide the result below.
        const double opening = db::scalar(kConn,
            QStringLiteral("SELECT TOTAL(CASE DC WHEN 'D' THEN OpBal WHEN 'C' THEN -OpBal END) FROM Account"))
                                   .toDouble();
        std::printf("  accounts %lld, groups %lld, cases %lld, unbalanced vouchers %lld, opening difference %.2f\n",
            db::scalar(kConn, QStringLiteral("SELECT COUNT(*) FROM Account")).toLongLong(),
            db::scalar(kConn, QStringLiteral("SELECT COUNT(*) FROM AccountsGroup")).toLongLong(),
            db::scalar(kConn, QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE TransactionType = 'New Case'")).toLongLong(),
            unbalanced, opening);
        // The company is only worth something when its books are sound.
        const booksaudit::Report audit = booksaudit::audit(kConn);
        std::printf("  books audit: %lld breach(es)\n", qint64(audit.breaches.size()));
        // Closed here because both ways out need it: the file is either deleted or renamed next.
        db::close(kConn);
        if (unbalanced != 0 || !audit.sound()) {
            std::fprintf(stderr, "quillary-gencompany: %s\n",
                unbalanced != 0 ? "unbalanced vouchers" : qPrintable(audit.text()));
            QFile::remove(partial);
            return false;
        }
    } catch (const db::SqlError& e) {
        // Database errors from planning, writing and checking end here, and the half-made file is
        // removed, so a company already at the target path is left as it was.
        db::close(kConn);
        QFile::remove(partial);
        std::fprintf(stderr, "quillary-gencompany: %ld %s\n", e.number(), qPrintable(e.description()));
        return false;
    }
    // QFile::rename does not overwrite, so an existing file has to go first. This happens only
    // now, when the new company is complete and has passed its checks.
    if (QFile::exists(out) && !QFile::remove(out)) {
        std::fprintf(stderr, "quillary-gencompany: cannot replace %s\n", qPrintable(out));
        return false;
    }
    if (!QFile::rename(partial, out)) {
        std::fprintf(stderr, "quillary-gencompany: cannot write %s\n", qPrintable(out));
        return false;
    }
    std::printf("complete in %.1f s\n", timer.elapsed() / 1000.0);
    return true;
}

// Refuses names that are empty, blank or longer than the limit, and names with blanks at an end: "
// anil" fails because trimming changes it, while a blank inside the name is accepted.
bool isUsableUserName(const QString& userName)
{
    return !userName.trimmed().isEmpty() && userName.trimmed() == userName && userName.size() <= kMaxUserNameLength;
}

// Returns an empty string when libsodium cannot start, which the caller must treat as a failure.
// sodium_init() gives 1 when it has been started before, so only a negative result is an error.
QString newPassword()
{
    // No characters that read alike (0 O o, 1 l I) and none a shell or a
    // keyboard layout makes awkward.
    static const QByteArray kAlphabet = QByteArrayLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    if (sodium_init() < 0)
        return {};
    QString password;
    // randombytes_uniform() gives an index from 0 up to one below the length, all equally likely,
    // where a plain remainder would favour some characters. The length is taken from the alphabet,
    // so characters can be added or removed freely.
    for (int i = 0; i < kPasswordLength; ++i)
        password += QLatin1Char(kAlphabet.at(int(randombytes_uniform(uint32_t(kAlphabet.size())))));
    return password;
}

// Tries the name itself, then the name with 2, 3 and so on: if "Demo" and "Demo 2" are taken, the
// result is "Demo 3". The name is not reserved, so registering can still find it in use.
QString freeCompanyName(const QString& name)
{
    QString candidate = name;
    for (int n = 2; companies::nameExists(candidate); ++n)
        candidate = QStringLiteral("%1 %2").arg(name).arg(n);
    return candidate;
}

// Makes a company, adds its administrator and enters it in the company list. The options are a
// copy because the company name may be changed to a free one. The result is filled only on success
// and must not be null.
bool generateRegistered(Options options, const QString& userName, Registered* registered)
{
    if (!isUsableUserName(userName)) {
        std::fprintf(stderr, "quillary-gencompany: the user name must be 1 to %d characters, without blanks at its ends\n",
            kMaxUserNameLength);
        return false;
    }
    // Made before the long work, so that a failure of the library costs nothing.
    const QString password = newPassword();
    if (password.isEmpty()) {
        std::fprintf(stderr, "quillary-gencompany: the password library could not start\n");
        return false;
    }
    // The database is made inside the default data folder, so that moving
    // it into the company's own folder there is a rename.
    QString base;
    try {
        options.companyName = freeCompanyName(options.companyName);
        base = datafolder::canonicalFolder(datafolder::defaultDataFolder());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillary-gencompany: %s\n", qPrintable(msg::errorDescription(e)));
        return false;
    }
    // An empty path is refused before the folder is made, because joining to it would no longer
    // point into the data folder.
    if (base.isEmpty() || !privatefiles::makeFolder(base)) {
        std::fprintf(stderr, "quillary-gencompany: cannot make the data folder %s\n", qPrintable(base));
        return false;
    }
    // Qt removes this folder with whatever is still in it when the object goes out of scope, so
    // the early returns below need no clean-up of their own.
    QTemporaryDir work(paths::join(base, QStringLiteral(".quillary-gencompany-XXXXXX")));
    if (!work.isValid()) {
        std::fprintf(stderr, "quillary-gencompany: cannot write in the data folder %s\n", qPrintable(base));
        return false;
    }
    const QString file = work.filePath(kCompanyDbName);
    if (!generate(options, file))
        return false;

    // The user, through the users window's own routine; its boxes go to the
    // caller's responder.
    users::Outcome added = users::Outcome::Failed;
    // The outcome starts as Failed, so an exception leads to the same exit as a refused user.
    // generate() has closed the connection, so the file is opened again here.
    try {
        db::open(db::CompanyDatabase, file);
        added = users::addUser({userName, userName, QStringLiteral("Administrator"), password, password});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillary-gencompany: %s\n", qPrintable(msg::errorDescription(e)));
    }
    // Closed whether the user was added or not, and before the file is registered, as the file is
    // to be moved then.
    db::close(db::CompanyDatabase);
    if (added != users::Outcome::Done) {
        std::fprintf(stderr, "quillary-gencompany: the user %s could not be added\n", qPrintable(userName));
        return false;
    }

    // The dates and the session name are the ones stored in the database by generate(), so the
    // company list and the file agree.
    companycreation::NewCompany company;
    company.companyName = options.companyName;
    company.city = kCity;
    company.startDate = kYearStart;
    company.endDate = kYearEnd;
    company.sessionName = kSessionName;
    const companycreation::Result r = companycreation::registerDatabase(company, file);
    if (!r.created()) {
        // A name that has been taken in the meantime gets its own message; the other failures use
        // the shared text. Any further error text is added in brackets, and carriage returns are
        // turned into blanks so that the message stays on one line.
        QString why = r.status == companycreation::Status::NameExists
            ? QStringLiteral("A company named %1 is already in the company list.").arg(company.companyName)
            : companycreation::failureText(r);
        if (!r.errorText.isEmpty())
            why += QStringLiteral(" (%1)").arg(r.errorText);
        std::fprintf(stderr, "quillary-gencompany: %s\n", qPrintable(why.replace(QLatin1Char('\r'), QLatin1Char(' '))));
        return false;
    }
    // The generated password is handed back here and is not printed by this code, so the caller
    // has to pass it on to the user.
    registered->companyId = r.companyId;
    registered->companyName = company.companyName;
    registered->folder = r.folder;
    registered->userName = userName;
    registered->password = password;
    return true;
}

} // namespace gencompany
