#include "reports/cases/PortfolioReports.h"

#include "data/CaseFigureSets.h"
#include "data/CaseFigures.h"
#include "data/FigureSupport.h"
#include "data/RowSum.h"
#include "reports/AmountNumber.h"
#include "reports/accounts/DistinctBytes.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"
#include "reports/cases/DuesLists.h"
#include "vouchers/NumberText.h"

#include <QSqlQuery>

#include <algorithm>
#include <cstring>
#include <vector>

namespace portfolio {

namespace {

using figures::sqlDate;
using registers::ListColumn;

ListColumn column(const char* caption, int width, Qt::Alignment align)
{
    return registers::TextColumn(caption, width, align);
}

QString textOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// "1,234.50"; empty for Null.
QString amountText(const Figure& f)
{
    return f.isNull() ? QString() : rounding::formatGrouped(f.value(), 2);
}

// A number written into a text: plain, empty for Null.
QString plainText(const Figure& f)
{
    return f.isNull() ? QString() : vouchers::PlainNumber(f.value());
}

// The amount a cell shows, as the totals add it: the figure rounded as the
// display rounds it (never its text read back); a Null amount (an empty cell)
// leaves the total empty.
Figure shownAmount(const Figure& f)
{
    return f.isNull() ? f : Figure(printing::amountNumber(f));
}

// The plain texts of the amounts of one build: the same amounts come back
// case after case (a schedule's terms, an installment's share of a receipt),
// so each is written once.
class PlainTexts {
public:
    QString of(const Figure& f)
    {
        if (f.isNull())
            return QString();
        const double value = f.value();
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        auto it = m_texts.constFind(bits);
        if (it == m_texts.constEnd())
            it = m_texts.insert(bits, plainText(f));
        return it.value();
    }

private:
    QHash<quint64, QString> m_texts;
};

// Rounded to whole units, halves to even.
Figure wholeUnits(const Figure& f)
{
    return f.rounded(0);
}

// The receipts of a case as counts of equal amounts: "12x6435, 2x3000".
// Receipts of the same shown amount make one item, in the order of the
// amount's first receipt, whatever installment they went to.
class ReceivedGroups {
public:
    void add(qint64 count, const QString& amount)
    {
        for (auto& item : m_items)
            if (item.second == amount) {
                item.first += count;
                return;
            }
        m_items.append({count, amount});
    }
    QString text() const
    {
        QStringList parts;
        parts.reserve(m_items.size());
        for (const auto& item : m_items)
            parts << QString::number(item.first) + QLatin1Char('x') + item.second;
        return parts.join(QStringLiteral(", "));
    }

private:
    QList<QPair<qint64, QString>> m_items;
};

// A stored amount read from a statement: Null for Null, else its number
// (a text as the generic read converts it).
Figure figureAt(const db::Cursor& q, int column)
{
    switch (q.stored(column)) {
    case db::Cursor::Stored::Null:
        return Figure::null();
    case db::Cursor::Stored::Integer:
    case db::Cursor::Stored::Real:
        return q.toDouble(column);
    default:
        return Figure::fromVariant(q.value(column));
    }
}

// A stored text read from a statement: empty for Null.
QString textAt(const db::Cursor& q, int column)
{
    return q.isNull(column) ? QString() : q.toString(column);
}

// The same of a row of the overdue charges' pass.
Figure figureAt(const dues::ChargeRow& r, int column)
{
    return accountreports::figureOf(r.columns[column]);
}

// Every InstallmentID that a Receipt row names, ascending; one stored as
// anything but a whole number names no installment.
std::vector<qint64> namedInstallments()
{
    std::vector<qint64> ids;
    db::Cursor q(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID FROM Receipt WHERE InstallmentID IS NOT NULL ORDER BY InstallmentID"));
    while (q.next())
        if (q.stored(0) == db::Cursor::Stored::Integer)
            ids.push_back(q.toLongLong(0));
    return ids;
}

struct Installment {
    qint64 id = 0;
    Figure amount, hireCharges;
    bool dueBefore = false; // due before the as-on date
};

// What the status report takes from a case's installments and receipts.
struct CaseStanding {
    qint64 pending = 0;         // installments that no Receipt row names
    figures::RowSum dueBefore;  // installments due before the as-on date
    figures::RowSum paidBefore; // received before it on those installments
    // The installments that a Receipt row names (only those are looked up
    // from a receipt), by InstallmentID.
    std::vector<Installment> installments;
    const Installment* installmentOf(qint64 id) const
    {
        const auto it = std::lower_bound(installments.cbegin(), installments.cend(), id,
            [](const Installment& i, qint64 v) { return i.id < v; });
        return it != installments.cend() && it->id == id ? &*it : nullptr;
    }
};
const CaseStanding kNoStanding;

// The installment receipts of a case on one installment and of one amount.
struct ReceiptGroup {
    qint64 caseId = 0;
    bool named = false; // the receipts name an installment by a whole number
    qint64 installmentId = 0;
    Figure one, sum; // the amount, and the sum of the group
    qint64 count = 0; // receipts with an amount
};

// The case rows of a summary, in the report's order.
struct CaseRow {
    qint64 id = 0;
    QString date; // as stored
    QString caseNo;
    QString accountName;
};

QList<CaseRow> summaryCases(const QString& orderBy)
{
    QList<CaseRow> out;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT VoucherID, Date, CaseNo, AccountName FROM Voucher "
                       "WHERE TransactionType IN ('New Case','Old Case') ORDER BY ")
            + orderBy);
    while (q.next())
        out.append({q.value(0).toLongLong(), textOf(q.value(1)), textOf(q.value(2)), textOf(q.value(3))});
    return out;
}

QList<qint64> idsOf(const QList<CaseRow>& cases)
{
    QList<qint64> ids;
    ids.reserve(cases.size());
    for (const CaseRow& c : cases)
        ids << c.id;
    return ids;
}

// E of each case: the to-date, or the close date of a case closed before it.
figures::CaseDates endDates(const QList<qint64>& ids, const QDate& to)
{
    const QHash<qint64, QDate> closed = figures::CaseCloseDates(ids);
    figures::CaseDates ends;
    ends.reserve(ids.size());
    for (qint64 k : ids) {
        const auto it = closed.constFind(k);
        ends.insert(k, it != closed.constEnd() && *it < to ? *it : to);
    }
    return ends;
}

registers::Row caseRow(const CaseRow& c, const QList<Figure>& shown)
{
    registers::Row r;
    r.voucherId = c.id;
    r.caseId = c.id;
    r.cells << c.caseNo << c.accountName;
    for (const Figure& f : shown)
        r.cells << amountText(f);
    return r;
}

QString periodTitle(const QString& head, const QDate& from, const QDate& to)
{
    return head + dates::text(from) + QStringLiteral(" TO  ") + dates::text(to);
}

printing::PrintJob summaryPrint(const QList<registers::Row>& rows, const QString& title,
    const printing::CompanyBlock& company)
{
    printing::PrintJob job;
    job.setEveryRow(QStringLiteral("T17"), title);
    job.setCompanyBlock(company);
    for (const registers::Row& r : rows) {
        printing::Row& p = job.addRow();
        p.setOrderKey(static_cast<double>(r.voucherId));
        for (int i = 0; i < r.cells.size(); ++i)
            p.set(QStringLiteral("T%1").arg(i + 1), r.cells.at(i));
    }
    return job;
}

} // namespace

// --- Definitions -------------------------------------------------------------

const registers::Definition& StatusReport()
{
    static const registers::Definition d = [] {
        registers::Definition r;
        r.header = QStringLiteral("STATUS REPORT - ALL CASES");
        r.keyCaption = QStringLiteral("VoucherID");
        r.searchEntries = StatusSearchColumns();
        r.defaultSearch = {QStringLiteral("AccountName")};
        const Qt::Alignment right = Qt::AlignRight;
        r.columns = {column("S.No.", 800, Qt::AlignHCenter), column("Name", 2500, Qt::AlignLeft),
            column("Case No.", 1200, Qt::AlignLeft), column("HP Amt.", 1500, right), column("HP Inst.", 1500, right),
            column("Rebate / HP Off", 1500, right), column("Rec. HP Inst.", 1500, right),
            column("Rec. HP Amt", 1500, right), column("C/O HP Inst.", 1500, right),
            column("C/o HP Amt.", 1500, right), column("Loan Amt.", 1500, right), column("Defaulters", 1440, right),
            column("O/D Int.", 1440, right)};
        r.totals = {{QStringLiteral("HireCharges"), QStringLiteral("txtSubTotal")},
            {QString(), QStringLiteral("txtTax")}, {QString(), QStringLiteral("txtV3")},
            {QStringLiteral("Disbursment"), QStringLiteral("txtV4")}};
        r.print = registers::PrintStyle::Columns;
        r.reportNumber = kStatusReport;
        return r;
    }();
    return d;
}

const registers::Definition& UnearnedCharges()
{
    static const registers::Definition d = [] {
        registers::Definition r;
        r.header = QStringLiteral("UNEARNED CHARGES");
        r.keyCaption = QStringLiteral("ID");
        const Qt::Alignment right = Qt::AlignRight;
        r.columns = {column("Case No", 1000, Qt::AlignLeft), column("Party", 4400, Qt::AlignLeft),
            column("Op. Bal.", 1800, right), column("Addition", 1800, right), column("Earned", 1800, right),
            column("Rebate", 1800, right), column("Closing", 1800, right)};
        r.print = registers::PrintStyle::Columns;
        r.reportNumber = kUnearnedChargesReport;
        return r;
    }();
    return d;
}

const registers::Definition& HireMoneyDetails()
{
    static const registers::Definition d = [] {
        registers::Definition r;
        r.header = QStringLiteral("HIRE MONEY DETAIL");
        r.keyCaption = QStringLiteral("ID");
        const Qt::Alignment right = Qt::AlignRight;
        r.columns = {column("Case No", 1000, Qt::AlignLeft), column("Party", 6200, Qt::AlignLeft),
            column("Op. Bal.", 1800, right), column("Due", 1800, right), column("Recieved", 1800, right),
            column("Closing ", 1800, right)};
        r.print = registers::PrintStyle::Columns;
        r.reportNumber = kHireMoneyReport;
        return r;
    }();
    return d;
}

const registers::Definition& OverallBalances()
{
    static const registers::Definition d = [] {
        registers::Definition r;
        r.header = QStringLiteral("OVERALL BALANCE REPORT");
        r.keyCaption = QStringLiteral("ID");
        const Qt::Alignment right = Qt::AlignRight;
        r.columns = {column("Case No", 1000, Qt::AlignLeft), column("Party", 4500, Qt::AlignLeft),
            column("Case Op. Bal.", 1500, right), column("Case Cl. Bal.", 1500, right),
            column("Ledger Op Bal.", 1500, right), column("Ledger Cl. Bal.", 1500, right),
            column("Conti. Op Bal", 1500, right), column("Conti Cl. Bal", 1500, right)};
        for (int i = 1; i <= 6; ++i)
            r.totals.append({QString(), QStringLiteral("txtV%1").arg(i)});
        r.print = registers::PrintStyle::Columns;
        r.reportNumber = kOverallBalanceReport;
        return r;
    }();
    return d;
}

// --- Status report -------------------------------------------------------------

const QStringList& StatusSearchColumns()
{
    static const QStringList c{QStringLiteral("AccountName"), QStringLiteral("CaseNo"), QStringLiteral("ArticleName"),
        QStringLiteral("DealerName"), QStringLiteral("GName1")};
    return c;
}

QList<qint64> StatusCases(const StatusQuery& query)
{
    if (!StatusSearchColumns().contains(query.column))
        throw ProgramError(QStringLiteral("QueryStatusCases"), QStringLiteral("Item not found in this collection."),
            3265);
    // The case rows are found by type (a few in a hundred vouchers), the
    // session and the search tested on them.
    QString sql = QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType IN ('New Case','Old Case') "
                                 "AND +SessionID = ?");
    QVariantList values{query.sessionId};
    if (!query.text.isEmpty()) {
        sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(query.column);
        values << db::likeFromStart(query.text);
    }
    sql += QStringLiteral(" ORDER BY Date, CaseNo");
    QSqlQuery q = db::exec(db::CompanyDatabase, sql, values);
    QList<qint64> keys;
    while (q.next())
        keys << q.value(0).toLongLong();
    return keys;
}

QList<registers::Row> StatusRows(const QList<qint64>& cases, const QDate& asOn, StatusBasis basis)
{
    QList<registers::Row> rows;
    if (cases.isEmpty())
        return rows;
    const bool byAmounts = basis == StatusBasis::InstallmentAmounts;
    PlainTexts texts;
    const QString json = figures::KeysJson(cases);

    struct Info {
        QString accountName, caseNo;
        // A case not found reads as Null throughout.
        Figure hireCharges = Figure::null(), first = Figure::null(), rest = Figure::null(), count = Figure::null(),
               disbursment = Figure::null(), agreedValue = Figure::null();
    };
    QHash<qint64, Info> info;

    // The cases' installments and receipts, as the overdue charges read them
    // (one read for both). Of the installments: the pending ones (no Receipt
    // row names them), those due before the as-on date for the defaulters
    // (GetOverdueBefore: their amounts less what was received on them before
    // it) and the amounts of those that a receipt names (for the received
    // groups and what was paid before the as-on date).
    const std::vector<qint64> named = namedInstallments();
    QHash<qint64, CaseStanding> standing;
    standing.reserve(cases.size());
    CaseStanding* current = nullptr;
    qint64 currentKey = 0;
    dues::ChargeRowReaders readers;
    readers.installment = [&](const dues::ChargeRow& i) {
        using namespace dues::chargerows;
        const qint64 k = i.toLongLong(kCase);
        if (!current || k != currentKey) {
            current = &standing[k];
            currentKey = k;
        }
        const qint64 id = i.toLongLong(kInstallment);
        const bool dueBefore = i.toLongLong(kDueBefore) != 0;
        if (dueBefore)
            current->dueBefore.add(i.isNull(kInstallmentAmt), i.toDouble(kInstallmentAmt));
        if (!std::binary_search(named.cbegin(), named.cend(), id))
            ++current->pending;
        else
            current->installments.push_back(
                {id, figureAt(i, kInstallmentAmt), figureAt(i, kHireChargesAmt), dueBefore});
    };
    // Once every installment is in: each case's in InstallmentID order.
    bool installmentsSorted = false;
    const auto sortInstallments = [&] {
        if (installmentsSorted)
            return;
        installmentsSorted = true;
        for (CaseStanding& c : standing) {
            std::sort(c.installments.begin(), c.installments.end(),
                [](const Installment& a, const Installment& b) { return a.id < b.id; });
        }
    };
    // Of the receipts, in case and installment order: what was received
    // before the as-on date on the installments due before it and, for the
    // received groups, the installment receipts by installment and amount.
    std::vector<ReceiptGroup> read;
    bool plain = true; // every installment named by a whole number or none, every amount a number
    // The installment receipts of one case and installment: (Null, amount).
    std::vector<std::pair<bool, double>> amounts;
    ReceiptGroup run;
    bool inRun = false;
    CaseStanding* c = nullptr;
    const auto endRun = [&] {
        // By amount, Null first, as the engine groups and orders them.
        std::sort(amounts.begin(), amounts.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first : !a.first && a.second < b.second;
        });
        for (std::size_t i = 0; i < amounts.size();) {
            ReceiptGroup g = run;
            std::size_t j = i;
            if (amounts[i].first) {
                while (j < amounts.size() && amounts[j].first)
                    ++j;
                g.one = g.sum = Figure::null();
            } else {
                double sum = 0;
                for (; j < amounts.size() && !amounts[j].first && amounts[j].second == amounts[i].second; ++j)
                    sum += amounts[j].second;
                g.one = amounts[i].second;
                g.sum = sum;
                g.count = qint64(j - i);
            }
            read.push_back(g);
            i = j;
        }
        amounts.clear();
    };
    readers.receipt = [&](const dues::ChargeRow& r) {
        using namespace dues::chargerows;
        sortInstallments();
        const db::Cursor::Stored id = r.stored(kInstallment), amount = r.stored(kReceiptAmt);
        if ((id != db::Cursor::Stored::Null && id != db::Cursor::Stored::Integer)
            || amount == db::Cursor::Stored::Text || amount == db::Cursor::Stored::Blob)
            plain = false;
        const qint64 k = r.toLongLong(kCase);
        const bool isNamed = id == db::Cursor::Stored::Integer;
        const qint64 installment = isNamed ? r.toLongLong(kInstallment) : 0;
        if (!inRun || k != run.caseId || isNamed != run.named || installment != run.installmentId) {
            if (!inRun || k != run.caseId) {
                const auto it = standing.find(k);
                c = it != standing.end() ? &*it : nullptr;
            }
            endRun();
            inRun = true;
            run = {k, isNamed, installment, {}, {}, 0};
        }
        if (isNamed && c && r.toLongLong(kPaidBefore) != 0) {
            const Installment* i = c->installmentOf(installment);
            if (i && i->dueBefore)
                c->paidBefore.add(amount == db::Cursor::Stored::Null, r.toDouble(kReceiptAmt));
        }
        if (!byAmounts && r.toLongLong(kInstallmentReceipt) != 0)
            amounts.emplace_back(amount == db::Cursor::Stored::Null, r.toDouble(kReceiptAmt));
    };
    // The case rows, the received groups and the rebates, read while the
    // charges are worked out.
    QHash<qint64, ReceivedGroups> groups;
    QHash<qint64, Figure> received;
    figures::CaseFigures rebates;
    readers.meanwhile = [&] {
        sortInstallments();
        endRun();
        {
            db::Cursor q(db::CompanyDatabase,
                QStringLiteral("SELECT v.VoucherID, v.AccountName, v.CaseNo, v.HireCharges, v.%1, v.%2, "
                               "v.NoOfInstallments, v.Disbursment, %3 "
                               "FROM json_each(?) j CROSS JOIN Voucher v ON v.VoucherID = j.value")
                    .arg(byAmounts ? QStringLiteral("InstallmentFirst") : QStringLiteral("HireChargesFirst"),
                        byAmounts ? QStringLiteral("InstallmentRest") : QStringLiteral("HireChargesRest"),
                        // What the hirer owes over the case's life: not a deposit the books never held.
                        byAmounts ? figures::AgreedValueHeldSql(QStringLiteral("v")) : QStringLiteral("NULL")),
                {json});
            info.reserve(cases.size());
            while (q.next())
                info.insert(q.toLongLong(0), {textAt(q, 1), textAt(q, 2), figureAt(q, 3), figureAt(q, 4),
                                                 figureAt(q, 5), figureAt(q, 6), figureAt(q, 7), figureAt(q, 8)});
        }

        // Received groups: per installment and amount (the hire-charge share of
        // the installment applied), or per amount over the whole case.
        if (byAmounts) {
            db::Cursor q(db::CompanyDatabase,
                QStringLiteral("SELECT CaseID, ReceiptAmt, SUM(ReceiptAmt), COUNT(ReceiptAmt) FROM Receipt "
                               "WHERE TransactionType = 'Installment Receipt' "
                               "AND CaseID IN (SELECT value FROM json_each(?)) "
                               "GROUP BY CaseID, ReceiptAmt ORDER BY CaseID, ReceiptAmt"),
                {json});
            while (q.next()) {
                const qint64 k = q.toLongLong(0);
                groups[k].add(q.toLongLong(3), texts.of(figureAt(q, 1)));
                Figure& total = received[k];
                total += figureAt(q, 2);
            }
        } else {
            if (!plain) {
                // Installments or amounts stored otherwise: the engine groups them.
                read.clear();
                db::Cursor q(db::CompanyDatabase,
                    QStringLiteral("SELECT CaseID, InstallmentID, ReceiptAmt, SUM(ReceiptAmt), COUNT(ReceiptAmt) "
                                   "FROM Receipt WHERE TransactionType = 'Installment Receipt' "
                                   "AND CaseID IN (SELECT value FROM json_each(?)) "
                                   "GROUP BY CaseID, InstallmentID, ReceiptAmt "
                                   "ORDER BY CaseID, InstallmentID, ReceiptAmt"),
                    {json});
                while (q.next())
                    read.push_back({q.toLongLong(0), q.stored(1) == db::Cursor::Stored::Integer, q.toLongLong(1),
                        figureAt(q, 2), figureAt(q, 3), q.toLongLong(4)});
            }
            QList<qint64> elsewhere; // installments not among the case's own
            for (const ReceiptGroup& g : read) {
                const auto c = standing.constFind(g.caseId);
                if (g.named && (c == standing.constEnd() || !c->installmentOf(g.installmentId)))
                    elsewhere << g.installmentId;
            }
            // An installment of another case, read by its key.
            QHash<qint64, Installment> others;
            if (!elsewhere.isEmpty()) {
                db::Cursor q(db::CompanyDatabase,
                    QStringLiteral("SELECT InstallmentID, InstallmentAmt, HireChargesAmt FROM Installments "
                                   "WHERE InstallmentID IN (SELECT value FROM json_each(?))"),
                    {figures::KeysJson(elsewhere)});
                while (q.next())
                    others.insert(q.toLongLong(0), {q.toLongLong(0), figureAt(q, 1), figureAt(q, 2)});
            }
            for (const ReceiptGroup& g : read) {
                const Installment* i = nullptr;
                if (g.named) {
                    const auto c = standing.constFind(g.caseId);
                    i = c != standing.constEnd() ? c->installmentOf(g.installmentId) : nullptr;
                    if (!i) {
                        const auto o = others.constFind(g.installmentId);
                        i = o != others.constEnd() ? &*o : nullptr;
                    }
                }
                // The installment's hire-charge share; an installment that is
                // gone, or of amount 0, gives a hire-charge part of 0.
                Figure partOne = 0.0, partGroup = 0.0;
                if (i && !(i->amount.isAmount() && amounts::IsZero(i->amount.value()))) {
                    if (i->amount.isNull() || i->hireCharges.isNull()) {
                        partOne = partGroup = Figure::null();
                    } else {
                        const double share = 100 * i->hireCharges.value() / i->amount.value();
                        partOne = g.one * Figure(share);
                        partOne = partOne.isNull() ? partOne : Figure(partOne.value() / 100);
                        partGroup = g.sum * Figure(share);
                        partGroup = partGroup.isNull() ? partGroup : Figure(partGroup.value() / 100);
                    }
                }
                groups[g.caseId].add(g.count, texts.of(wholeUnits(partOne)));
                Figure& total = received[g.caseId];
                total += partGroup;
            }
        }

        rebates = figures::FormReceivableSet(cases);
    };
    const QHash<qint64, Figure> charges = dues::OverdueChargesOf(cases, asOn, dues::LoadOverdueSettings(), readers);

    int serial = 0;
    rows.reserve(cases.size());
    for (qint64 k : cases) {
        const Info& c = info.value(k);
        const auto found = standing.constFind(k);
        const CaseStanding& st = found != standing.constEnd() ? *found : kNoStanding;
        registers::Row row;
        row.voucherId = k;
        row.caseId = k;
        const Figure& hireCharges = c.hireCharges;
        const Figure& first = c.first;
        const Figure& rest = c.rest;
        const Figure& count = c.count;
        QString pattern;
        if (!first.isNull() && !rest.isNull() && !count.isNull()) {
            if (amounts::Equal(first.value(), rest.value()))
                pattern = texts.of(count) + QStringLiteral("x") + texts.of(rest);
            else
                pattern = QStringLiteral("1x") + texts.of(first) + QStringLiteral(",")
                    + texts.of(count - Figure(1.0)) + QStringLiteral("x") + texts.of(rest);
        }
        const Figure got = received.value(k, 0.0);
        const Figure base = byAmounts ? c.agreedValue : hireCharges;
        const QString restText = rest.isNull() ? QString() : texts.of(rest);
        const Figure hire = hireCharges.rounded(2);
        const Figure paid = byAmounts ? got : wholeUnits(got);
        const Figure left = byAmounts ? base - got : wholeUnits(base - got);
        const Figure& disbursed = c.disbursment;
        row.cells << QString::number(++serial) << c.accountName << c.caseNo << amountText(hire) << pattern
                  << amountText(rebates.value(k, 0.0)) << groups.value(k).text() << amountText(paid)
                  << (restText.isEmpty() ? QString()
                                         : QString::number(st.pending) + QStringLiteral("x") + restText)
                  << amountText(left) << amountText(disbursed)
                  << amountText(st.dueBefore.figure() - st.paidBefore.figure())
                  << amountText(charges.value(k, 0.0));
        row.amounts = {shownAmount(hire), shownAmount(paid), shownAmount(left), shownAmount(disbursed)};
        rows << row;
    }
    return rows;
}

QList<registers::Row> StatusList(const StatusQuery& query, StatusBasis basis)
{
    return StatusRows(StatusCases(query), query.asOn, basis);
}

printing::PrintJob StatusPrint(const QList<registers::Row>& rows, const QDate& asOn, const QStringList& totals,
    const printing::CompanyBlock& company)
{
    printing::PrintJob job;
    job.setHeading(QStringLiteral("STATUS REPORT AS ON ") + dates::text(asOn));
    job.setCompanyBlock(company);
    for (int i = 0; i < 4; ++i)
        job.setEveryRow(QStringLiteral("T%1").arg(21 + i), totals.value(i));
    static const char* const kColumns[] = {"T1", "T2", "T3", "M4", "T5", "M6", "T7", "M8", "T9", "T10", "T11", "T12"};
    for (const registers::Row& r : rows) {
        printing::Row& p = job.addRow();
        p.setOrderKey(vouchers::NumericValue(r.cells.value(0)));
        for (int i = 0; i < 12; ++i)
            p.set(QLatin1String(kColumns[i]), r.cells.value(i + 1));
    }
    return job;
}

// --- Period summaries ------------------------------------------------------------

QList<registers::Row> UnearnedChargesRows(const QDate& from, const QDate& to)
{
    const QList<CaseRow> cases = summaryCases(QStringLiteral("VchNo, rowid"));
    const QList<qint64> ids = idsOf(cases);
    const figures::CaseDates ends = endDates(ids, to);
    const QString fromText = sqlDate(from);

    // A case running at the from-date earns from the day after it; one
    // dated on it or later is added in the period.
    QList<qint64> running;
    figures::CasePeriods earnedSpan, addedSpan, rebateSpan;
    for (const CaseRow& c : cases) {
        const QDate e = ends.value(c.id);
        rebateSpan.insert(c.id, {from, e});
        if (!c.date.isEmpty() && c.date < fromText) {
            running << c.id;
            earnedSpan.insert(c.id, {from.addDays(1), e});
        } else {
            addedSpan.insert(c.id, {from, e});
            earnedSpan.insert(c.id, {from, e});
        }
    }
    const figures::CaseFigures opening = figures::UnearnedHireChargesAfterSet(figures::OnDate(running, from));
    const figures::CaseFigures added = figures::HireChargesOpenedBetweenSet(addedSpan);
    const figures::CaseFigures earned = figures::HireChargesDueBetweenSet(earnedSpan);
    const figures::CaseFigures rebate = figures::FormReceivableBetweenSet(rebateSpan);

    QList<registers::Row> rows;
    rows.reserve(cases.size());
    for (const CaseRow& c : cases) {
        const bool isRunning = opening.contains(c.id);
        const Figure o = isRunning ? opening.value(c.id) : Figure(0.0);
        const Figure a = isRunning ? Figure(0.0) : added.value(c.id, 0.0);
        const Figure r = earned.value(c.id, 0.0);
        const Figure b = rebate.value(c.id, 0.0);
        registers::Row row = caseRow(c, {});
        row.cells << (isRunning ? amountText(o) : QString()) << (isRunning ? QString() : amountText(a))
                  << amountText(r) << amountText(b) << amountText((o + a) - (r + b));
        rows << row;
    }
    return rows;
}

QList<registers::Row> HireMoneyRows(const QDate& from, const QDate& to)
{
    const QList<CaseRow> cases = summaryCases(QStringLiteral("VchNo, rowid"));
    const QList<qint64> ids = idsOf(cases);
    figures::CaseDates ends = endDates(ids, to);
    figures::CasePeriods span;
    for (auto it = ends.begin(); it != ends.end(); ++it) {
        if (*it < from)
            *it = from;
        span.insert(it.key(), {from, *it});
    }
    const figures::CaseFigures opening = figures::CaseOverdueBeforeSet(figures::OnDate(ids, from));
    const figures::CaseFigures due = figures::InstallmentsDueBetweenSet(span);
    const figures::CaseFigures got = figures::InstallmentReceiptsBetweenSet(span);

    QList<registers::Row> rows;
    rows.reserve(cases.size());
    for (const CaseRow& c : cases) {
        const Figure o = opening.value(c.id, 0.0), d = due.value(c.id, 0.0), r = got.value(c.id, 0.0);
        rows << caseRow(c, {o, d, r, o + d - r});
    }
    return rows;
}

QList<registers::Row> OverallBalanceRows(const QDate& from, const QDate& to)
{
    const QList<CaseRow> cases = summaryCases(QStringLiteral("VchNo, AccountName, rowid"));
    const QList<qint64> ids = idsOf(cases);
    const figures::CaseDates ends = endDates(ids, to);
    // Each case from the from-date to E: the balances before the one and
    // as on the other from one read of the case's rows.
    figures::CasePeriods span;
    span.reserve(ends.size());
    for (auto it = ends.cbegin(); it != ends.cend(); ++it)
        span.insert(it.key(), {from, *it});
    const figures::CaseFigurePair caseBalance = figures::CaseBalanceBeforeAndAsOnSet(span);
    const figures::CaseFigures& caseOpen = caseBalance.before;
    const figures::CaseFigures& caseClose = caseBalance.asOn;
    const figures::CaseFigurePair ledger = figures::HirerBalanceBeforeAndAsOnSet(span);
    const figures::CaseFigures& ledgerOpen = ledger.before;
    const figures::CaseFigures& ledgerClose = ledger.asOn;
    const figures::CaseFigurePair contingency = figures::ContingencyBalanceBeforeAndAsOnSet(span);
    const figures::CaseFigures& contiOpen = contingency.before;
    const figures::CaseFigures& contiClose = contingency.asOn;

    QList<registers::Row> rows;
    rows.reserve(cases.size());
    for (const CaseRow& c : cases) {
        const Figure c3 = caseOpen.value(c.id, 0.0), c4 = caseClose.value(c.id, 0.0);
        const QList<Figure> amounts{c3, c4, ledgerOpen.value(c.id, Figure::empty()) - c3,
            ledgerClose.value(c.id, Figure::empty()) - c4, contiOpen.value(c.id, 0.0), contiClose.value(c.id, 0.0)};
        registers::Row row = caseRow(c, amounts);
        row.amounts = amounts;
        rows << row;
    }
    return rows;
}

printing::PrintJob UnearnedChargesPrint(const QList<registers::Row>& rows, const QDate& from, const QDate& to,
    const printing::CompanyBlock& company)
{
    return summaryPrint(rows, periodTitle(QStringLiteral("UNEARNED CHARGES REPORT FROM "), from, to), company);
}

printing::PrintJob HireMoneyPrint(const QList<registers::Row>& rows, const QDate& from, const QDate& to,
    const printing::CompanyBlock& company)
{
    return summaryPrint(rows, periodTitle(QStringLiteral("HIRE MONEY DETAILS FROM "), from, to), company);
}

printing::PrintJob OverallBalancePrint(const QList<registers::Row>& rows, const QDate& from, const QDate& to,
    const printing::CompanyBlock& company)
{
    return summaryPrint(rows, periodTitle(QStringLiteral("OVERALL BALANCE REPORT FROM "), from, to), company);
}

} // namespace portfolio
