#include "reports/cases/DuesLists.h"

#include "data/CaseFigureSets.h"
#include "data/CaseFigures.h"
#include "data/FigureSupport.h"
#include "data/RowSum.h"
#include "data/InstallmentFigures.h"
#include "data/InstallmentSets.h"
#include "data/PaiseTotal.h"
#include "reports/AmountNumber.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"
#include "platform/WorkThreads.h"
#include "vouchers/NumberText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

namespace dues {

namespace {

using figures::sqlDate;

const QString kCaseTypes = QStringLiteral("('New Case','Old Case')");

// A sum with the Null rule of sumRows: the rows matched, the values that are
// there, and their total.
Figure nullRuleSum(const QSqlQuery& q, int first)
{
    const qint64 rows = q.value(first).toLongLong();
    if (rows == 0)
        return 0.0;
    if (q.value(first + 1).toLongLong() < rows)
        return Figure::null();
    return q.value(first + 2).toDouble();
}

QString dayMonth(const QVariant& stored)
{
    const QDate d = figures::dateFromSql(stored);
    if (!d.isValid())
        return QString();
    const QChar text[5] = {QLatin1Char(char('0' + d.day() / 10)), QLatin1Char(char('0' + d.day() % 10)),
        QLatin1Char('-'), QLatin1Char(char('0' + d.month() / 10)), QLatin1Char(char('0' + d.month() % 10))};
    return QString(text, 5);
}

// The case row and the party's phones.
struct CaseInfo {
    qint64 id = 0;
    QString type;
    QString date; // as stored
    QString caseNo;
    bool caseNoNull = true;
    QString accountName, gName1, gMobile1, gName2, gMobile2, phone, cstNo;
    QVariant value, valueWithDifference; // figures::CaseValueSql
    QVariant graceDays, overdueRate;
    QDate end; // E
};

QHash<qint64, CaseInfo> readCases(const QList<qint64>& keys, const QString& json, const QDate& to)
{
    QHash<qint64, CaseInfo> out;
    out.reserve(keys.size());
    db::Cursor q(db::CompanyDatabase,
        QStringLiteral("SELECT v.VoucherID, v.TransactionType, v.Date, v.CaseNo, v.AccountName, v.GName1, v.GMobile1, "
                       "v.GName2, v.GMobile2, a.Phone, a.CSTNo, %1, %2, v.GraceDays, v.OverdueHireMoney "
                       "FROM json_each(?) j CROSS JOIN Voucher v ON v.VoucherID = j.value "
                       "LEFT JOIN Account a ON a.AccountID = v.AccountID")
            .arg(figures::CaseValueSql(QStringLiteral("v")), figures::CaseValueSql(QStringLiteral("v"), true)),
        {json});
    // A text column: empty for Null.
    const auto text = [&q](int column) { return q.isNull(column) ? QString() : q.toString(column); };
    while (q.next()) {
        CaseInfo c;
        c.id = q.toLongLong(0);
        c.type = q.toString(1);
        c.date = q.toString(2);
        c.caseNoNull = q.isNull(3);
        c.caseNo = text(3);
        c.accountName = text(4);
        c.gName1 = text(5);
        c.gMobile1 = text(6);
        c.gName2 = text(7);
        c.gMobile2 = text(8);
        c.phone = text(9);
        c.cstNo = text(10);
        c.value = q.value(11);
        c.valueWithDifference = q.value(12);
        c.graceDays = q.value(13);
        c.overdueRate = q.value(14);
        c.end = to;
        out.insert(c.id, c);
    }
    // E: the first close date of a closed case, when it is before the to-date
    // (a closure without a date counts from the zero date, as
    // GetCaseCloseDate gives it).
    QSqlQuery closed = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT CaseID, Date FROM Voucher WHERE TransactionType IN ('Close Case') "
                       "AND CaseID IN (SELECT value FROM json_each(?)) ORDER BY rowid"),
        {json});
    QSet<qint64> seen;
    while (closed.next()) {
        const qint64 id = closed.value(0).toLongLong();
        if (seen.contains(id))
            continue;
        seen.insert(id);
        auto it = out.find(id);
        if (it == out.end())
            continue;
        QDate d = figures::dateFromSql(closed.value(1));
        if (!d.isValid())
            d = ZeroDate();
        if (d < to)
            it->end = d;
    }
    return out;
}

// The case value as the case figures count it (figures::CaseValueSql): the
// agreed value of a new case less a deposit its books do not hold, the case
// balance of an old one, with its difference when asked.
Figure caseValue(const CaseInfo& c, bool withDifference)
{
    return Figure::fromVariant(withDifference ? c.valueWithDifference : c.value);
}

// The cases with their case numbers and ends, for the statements by case
// number.
QString spansJson(const QList<qint64>& keys, const QHash<qint64, CaseInfo>& cases)
{
    QJsonArray a;
    for (qint64 k : keys) {
        const auto it = cases.constFind(k);
        if (it == cases.constEnd() || it->caseNoNull)
            continue; // a Null case number matches nothing
        a.append(QJsonArray{double(k), it->caseNo, sqlDate(it->end)});
    }
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

const QString kSpans = QStringLiteral(
    "WITH c(k, no, e) AS (SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]'), "
    "json_extract(value, '$[2]') FROM json_each(?)) ");

QString cellOf(const Figure& f)
{
    return AmountText(f);
}

QString round2Text(const Figure& f)
{
    return AmountText(f.rounded(2));
}

} // namespace

const QStringList& SearchColumns()
{
    static const QStringList c{QStringLiteral("AccountName"), QStringLiteral("CaseNo"), QStringLiteral("InstallmentNo")};
    return c;
}

const QStringList& SecondSearchColumns()
{
    static const QStringList c{QStringLiteral("AccountName"), QStringLiteral("CaseNo")};
    return c;
}

QList<qint64> RunCaseQuery(const Search& first, const Search& second, const QDate& asOn)
{
    for (const Search* s : {&first, &second})
        if (!SearchColumns().contains(s->column))
            throw ProgramError(QStringLiteral("RunCaseQuery"),
                QStringLiteral("Item not found in this collection."), 3265);
    // A case closed by the to-date owes nothing more: it leaves both lists, as
    // it leaves the defaulters list; one closed later stays in a list made as
    // on an earlier date.
    const QString sql = QStringLiteral("SELECT v.VoucherID FROM Voucher v WHERE v.TransactionType IN ") + kCaseTypes
        + QStringLiteral(" AND v.%1 LIKE ? ESCAPE '\\' AND v.%2 LIKE ? ESCAPE '\\' AND NOT ")
              .arg(first.column, second.column)
        + installmentsets::ClosedBySql(QStringLiteral("v.VoucherID")) + QStringLiteral(" ORDER BY v.CaseNo, v.Date");
    QSqlQuery q = db::exec(db::CompanyDatabase, sql,
        {db::likeFromStart(first.text), db::likeFromStart(second.text), figures::sqlDate(asOn)});
    QList<qint64> keys;
    while (q.next())
        keys << q.value(0).toLongLong();
    return keys;
}

const Definition& DefinitionOf(ListKind kind)
{
    static const Definition duesList{QStringLiteral("DUES LIST"),
        {
            {QStringLiteral("Case Date"), 1500, Qt::AlignHCenter},
            {QStringLiteral("Party"), 5000, Qt::AlignLeft},
            {QStringLiteral("Case No"), 1500, Qt::AlignLeft},
            {QStringLiteral("Inst. Receivable"), 2500, Qt::AlignRight},
            {QStringLiteral("Inst. Received"), 2000, Qt::AlignRight},
            {QStringLiteral("Balance Amt"), 2000, Qt::AlignRight},
            {QString(), 0, Qt::AlignLeft},
            {QString(), 0, Qt::AlignLeft},
            {QString(), 0, Qt::AlignLeft},
            {QString(), 0, Qt::AlignLeft},
            {QString(), 0, Qt::AlignLeft},
            {QString(), 0, Qt::AlignLeft},
        },
        {
            {QStringLiteral("txtSubTotal"), QStringLiteral("Installments Receivable")},
            {QStringLiteral("txtV6"), QStringLiteral("Installments Received")},
            {QStringLiteral("txtTax"), QStringLiteral("Balance Amt")},
        }};
    static const Definition detailed{QStringLiteral("DUES LIST - DETAILED"),
        {
            {QStringLiteral("Party"), 3000, Qt::AlignLeft},
            {QStringLiteral("Case No"), 1500, Qt::AlignLeft},
            {QStringLiteral("Mobile"), 1440, Qt::AlignLeft},
            {QStringLiteral("Op. Bal."), 1440, Qt::AlignRight},
            {QStringLiteral("Def Amt"), 1440, Qt::AlignRight},
            {QStringLiteral("Due Dt."), 2000, Qt::AlignLeft},
            {QStringLiteral("Due Amt"), 2000, Qt::AlignRight},
            {QStringLiteral("Rec. Dt."), 1440, Qt::AlignLeft},
            {QStringLiteral("Rec Amt."), 1440, Qt::AlignRight},
            {QStringLiteral("Balance"), 1440, Qt::AlignRight},
            {QStringLiteral("O/D Amt."), 1500, Qt::AlignRight},
            {QString(), 0, Qt::AlignLeft},
            {QString(), 0, Qt::AlignLeft},
            {QString(), 0, Qt::AlignLeft},
            {QString(), 0, Qt::AlignLeft},
        },
        {
            {QStringLiteral("txtSubTotal"), QStringLiteral("Op. Balance")},
            {QStringLiteral("txtTax"), QStringLiteral("Default Amt.")},
            {QStringLiteral("txtV6"), QStringLiteral("Receipt Amt")},
            {QStringLiteral("txtV7"), QStringLiteral("Balance Amt")},
            {QStringLiteral("txtV8"), QStringLiteral("O/D Amt")},
        }};
    return kind == ListKind::Dues ? duesList : detailed;
}

QString AmountText(const Figure& amount)
{
    if (amount.isNull())
        return QString();
    return rounding::formatGrouped(amount.value(), 2);
}

QList<Figure> Totals(const QList<Row>& rows, int boxes)
{
    // Each column added in whole paise.
    QList<figures::PaiseTotal> sums(boxes);
    for (const Row& r : rows)
        for (int i = 0; i < boxes; ++i)
            sums[i] += r.amounts.value(i);
    QList<Figure> totals;
    totals.reserve(boxes);
    for (const figures::PaiseTotal& t : std::as_const(sums))
        totals << t.amount();
    return totals;
}

// --- Dues list ---------------------------------------------------------------

QList<Row> DuesRows(const QList<qint64>& keys, const Period& period)
{
    QList<Row> rows;
    if (keys.isEmpty())
        return rows;
    const QString json = figures::KeysJson(keys);
    const QHash<qint64, CaseInfo> cases = readCases(keys, json, period.to);
    const QString spans = spansJson(keys, cases);
    const QString from = sqlDate(period.from);

    // R (every installment of the case number) and the installments of case
    // rows that D counts.
    QHash<qint64, Figure> receivable;
    QHash<qint64, double> duesTyped;
    QSqlQuery inst = db::exec(db::CompanyDatabase,
        kSpans
            + QStringLiteral("SELECT c.k, COUNT(*), COUNT(i.InstallmentAmt), IFNULL(paise_total(i.InstallmentAmt), 0.0), "
                             "IFNULL(paise_total(CASE WHEN i.TransactionType IN ('New Case','Old Case') THEN i.InstallmentAmt END), 0.0) "
                             "FROM c CROSS JOIN Installments i ON i.CaseNo = c.no "
                             "AND i.InstallmentDate BETWEEN ? AND c.e GROUP BY c.k"),
        {spans, from});
    while (inst.next()) {
        receivable.insert(inst.value(0).toLongLong(), nullRuleSum(inst, 1));
        duesTyped.insert(inst.value(0).toLongLong(), inst.value(4).toDouble());
    }
    // V, and the receipts D takes off.
    QHash<qint64, Figure> received;
    QHash<qint64, double> receivedTotal;
    QSqlQuery rec = db::exec(db::CompanyDatabase,
        kSpans
            + QStringLiteral("SELECT c.k, COUNT(*), COUNT(v.TotalAmount), IFNULL(paise_total(v.TotalAmount), 0.0) "
                             "FROM c CROSS JOIN Voucher v ON v.CaseNo = c.no "
                             "AND +v.TransactionType = 'Installment Receipt' AND +v.Date BETWEEN ? AND c.e "
                             "GROUP BY c.k"),
        {spans, from});
    while (rec.next()) {
        received.insert(rec.value(0).toLongLong(), nullRuleSum(rec, 1));
        receivedTotal.insert(rec.value(0).toLongLong(), rec.value(3).toDouble());
    }

    for (qint64 k : keys) {
        const auto it = cases.constFind(k);
        if (it == cases.constEnd())
            continue;
        const CaseInfo& c = *it;
        const Figure d = duesTyped.value(k) - receivedTotal.value(k);
        if (!d.isPositive())
            continue;
        const Figure r = receivable.value(k, 0.0);
        const Figure v = received.value(k, 0.0);
        Row row;
        row.voucherId = k;
        row.cells = QStringList{dates::text(figures::dateFromSql(c.date)), c.accountName, c.caseNo, round2Text(r),
            round2Text(v), round2Text(d), c.gName1, c.gMobile1, c.gName2, c.gMobile2, c.phone, c.cstNo};
        row.amounts = {r, v, d};
        rows << row;
    }
    return rows;
}

// --- Overdue charges ---------------------------------------------------------

OverdueSettings LoadOverdueSettings()
{
    OverdueSettings s;
    QSqlQuery o = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT BillFooter4, MaintainBillingDetails, BillFooter3 FROM Options ORDER BY rowid LIMIT 1"));
    if (o.next()) {
        s.form = o.value(0).toString() == QLatin1String("Y") ? cases::OverdueGridForm::OnArrears
                                                              : cases::OverdueGridForm::ByPeriod;
        s.penalPeriod = o.value(1).toString();
        s.bounceCharge = o.value(2).isNull() ? 0 : vouchers::NumericValue(o.value(2).toString());
    }
    return s;
}

namespace {

struct Inst {
    qint64 id = 0;
    bool noNull = true;
    double no = 0;
    bool noIsText = false; // an InstallmentNo stored as text, in noText
    QByteArray noText;
    QString date; // as stored ("" for Null)
    bool dateNull = true;
    Figure amount;
    bool before = false;   // due before the from-date
    bool inPeriod = false; // due from the from-date to the to-date
};
struct PeriodReceipt {
    qint64 rowId = 0;
    QVariant date;
    Figure amount;
};
// A stored text of plain letters (7-bit): it orders as its text does.
bool isAscii(QByteArrayView bytes)
{
    for (const char ch : bytes)
        if (static_cast<unsigned char>(ch) >= 0x80)
            return false;
    return true;
}

// A figure of one InstallmentID.
struct Keyed {
    qint64 id = 0;
    Figure amount;
};
// Per case: its installments (for the charges alone, those due by the as-on
// date), and what each InstallmentID adds to the
// arrears of the later ones (the installment amount, less its receipts, plus
// its charges, less the receipt vouchers naming it); for the detailed list
// also the sums before the from-date and the receipts of the period.
struct CaseData {
    std::vector<Inst> installments;
    // What each InstallmentID adds, in the order the figures were read.
    std::vector<Keyed> arrearsParts;
    // What was received on each installment, in InstallmentID order.
    std::vector<Keyed> received;
    // The installments already charged.
    std::vector<qint64> charged;
    // For the charges alone: the largest InstallmentID due by the as-on date
    // (the smallest number when none is). A figure of a later InstallmentID
    // never enters the arrears of an installment charged, and is not kept.
    qint64 lastDue = std::numeric_limits<qint64>::max();
    bool keeps(qint64 installment) const { return installment <= lastDue; }
    QVariant graceDays, overdueRate;
    figures::RowSum dueBefore;
    figures::RowSum paidBefore;
    std::vector<PeriodReceipt> periodReceipts;
};

// The cases read, each once (a key given twice names one case).
struct CaseSet {
    std::vector<qint64> keys;
    std::vector<CaseData> data;
    QHash<qint64, int> slot;

    explicit CaseSet(const QList<qint64>& all)
    {
        slot.reserve(all.size());
        keys.reserve(all.size());
        for (qint64 k : all)
            if (!slot.contains(k)) {
                slot.insert(k, int(keys.size()));
                keys.push_back(k);
            }
        data.resize(keys.size());
    }
    CaseData* find(qint64 key)
    {
        const auto it = slot.constFind(key);
        return it == slot.constEnd() ? nullptr : &data[*it];
    }
};

// What the read is for: the overdue charges alone (the cases' terms read
// with them), or the detailed list, which has the terms from its case rows
// and needs the sums before the from-date and the receipts of the period.
enum class CaseRead { Charges, DetailedList };

// Reads the installments and receipts of the cases once; the dates flag the
// installments and receipts before the from-date and within the period.
CaseSet readCaseData(const QList<qint64>& keys, const QString& json, const QDate& from, const QDate& to, CaseRead use,
    const ChargeRowReaders& readers = {})
{
    CaseSet set(keys);
    const bool detailed = use == CaseRead::DetailedList;
    const QString f = sqlDate(from);
    const QString t = sqlDate(to);
    const QByteArray tBytes = t.toLatin1();
    const std::string_view tAscii(tBytes.constData(), std::size_t(tBytes.size()));
    {
        db::Cursor q(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, InstallmentID, InstallmentNo, InstallmentDate, InstallmentAmt, "
                           "InstallmentDate < ?, InstallmentDate BETWEEN ? AND ?, HireChargesAmt FROM Installments "
                           "WHERE VoucherID IN (SELECT value FROM json_each(?)) ORDER BY VoucherID"),
            {f, f, t, json});
        CaseData* c = nullptr;
        bool started = false;
        qint64 current = 0;
        // Schedules run to like lengths: room for as many as the last case's.
        std::size_t lastLength = 0, lastKept = 0;
        // The installment parts of the case being read: for the charges
        // alone, only those up to its last installment due are kept, once
        // its rows (which come together) are all in.
        std::vector<Keyed> parts;
        const auto endCase = [&] {
            if (!c)
                return;
            lastLength = parts.size();
            lastKept = c->installments.size();
            if (!detailed) {
                c->lastDue = std::numeric_limits<qint64>::min();
                for (const Inst& i : c->installments)
                    c->lastDue = std::max(c->lastDue, i.id);
            }
            std::size_t kept = 0;
            for (const Keyed& p : parts)
                kept += c->keeps(p.id);
            // Room besides for what was received on the installments kept.
            c->arrearsParts.reserve(c->arrearsParts.size() + kept + (detailed ? 0 : lastKept));
            for (const Keyed& p : parts)
                if (c->keeps(p.id))
                    c->arrearsParts.push_back(p);
            parts.clear();
        };
        // The due dates recur across the cases: one text each.
        QHash<QByteArray, QString> dates;
        db::Cursor::Column columns[8];
        const ChargeRow row{q, columns};
        while (q.next()) {
            q.readRow(columns, 8);
            if (readers.installment)
                readers.installment(row);
            const qint64 k = row.toLongLong(0);
            if (!started || k != current) {
                endCase();
                c = set.find(k);
                current = k;
                started = true;
                if (c) {
                    c->installments.reserve(c->installments.size() + lastKept);
                    parts.reserve(lastLength);
                }
            }
            if (!c)
                continue;
            const qint64 id = row.toLongLong(1);
            const Figure amount = row.isNull(4) ? Figure::null() : Figure(row.toDouble(4));
            parts.push_back({id, amount});
            // The charges take only the installments due by the as-on date
            // (the to-date); the later ones count in the arrears alone. A
            // date of plain letters is set beside it as it is stored.
            if (!detailed && row.stored(3) == db::Cursor::Stored::Text && isAscii(columns[3].text)
                && (columns[3].text.isEmpty()
                    || std::string_view(columns[3].text.data(), std::size_t(columns[3].text.size())) > tAscii))
                continue;
            Inst i;
            i.id = id;
            i.noNull = row.isNull(2);
            i.no = row.toDouble(2);
            if (row.stored(2) == db::Cursor::Stored::Text) {
                i.noIsText = true;
                i.noText = columns[2].text.toByteArray();
            }
            i.dateNull = row.isNull(3);
            if (row.stored(3) == db::Cursor::Stored::Text) {
                const QByteArrayView bytes = columns[3].text;
                const QByteArray key = QByteArray::fromRawData(bytes.data(), bytes.size());
                auto it = dates.constFind(key);
                if (it == dates.constEnd())
                    it = dates.insert(bytes.toByteArray(), QString::fromUtf8(bytes));
                i.date = it.value();
            } else {
                i.date = q.toString(3);
            }
            i.amount = amount;
            if (detailed) {
                i.before = row.toLongLong(5) != 0;
                i.inPeriod = row.toLongLong(6) != 0;
            }
            if (detailed || (!i.date.isEmpty() && i.date <= t))
                c->installments.push_back(std::move(i));
        }
        endCase();
    }
    if (detailed) {
        // Due before the from-date, added in InstallmentNo, InstallmentID
        // order (as the engine orders them: Null, then numbers, then texts).
        const auto rank = [](const Inst* i) { return i->noNull ? 0 : i->noIsText ? 2 : 1; };
        std::vector<const Inst*> before;
        for (CaseData& c : set.data) {
            before.clear();
            for (const Inst& i : c.installments)
                if (i.before)
                    before.push_back(&i);
            std::sort(before.begin(), before.end(), [&rank](const Inst* a, const Inst* b) {
                if (rank(a) != rank(b))
                    return rank(a) < rank(b);
                if (a->noIsText) {
                    if (a->noText != b->noText)
                        return a->noText < b->noText;
                } else if (a->no != b->no) {
                    return a->no < b->no;
                }
                return a->id < b->id;
            });
            for (const Inst* i : std::as_const(before))
                c.dueBefore.add(i->amount.isNull(), i->amount.value());
        }
    }
    {
        // In case and InstallmentID order; the receipts of one installment
        // are added in stored order, as the sums by installment are.
        db::Cursor q(db::CompanyDatabase,
            QStringLiteral("SELECT CaseID, InstallmentID, ReceiptAmt, Date < ?, Date BETWEEN ? AND ?, Date, rowid, "
                           "TransactionType = 'Installment Receipt' "
                           "FROM Receipt WHERE CaseID IN (SELECT value FROM json_each(?)) "
                           "ORDER BY CaseID, InstallmentID"),
            {f, f, t, json});
        struct ReceiptRow {
            qint64 rowId = 0;
            bool amountNull = true;
            double amount = 0;
            bool before = false; // dated before the from-date
        };
        std::vector<qint64> dueBeforeIds; // the case's installments due before the from-date, ascending
        CaseData* c = nullptr;
        bool started = false;
        qint64 current = 0;
        bool idsRead = false;
        // The receipts of one installment of the case.
        std::vector<ReceiptRow> group;
        bool inGroup = false;
        qint64 installment = 0;
        const auto endGroup = [&] {
            if (!inGroup)
                return;
            inGroup = false;
            if (!std::is_sorted(group.cbegin(), group.cend(),
                    [](const ReceiptRow& a, const ReceiptRow& b) { return a.rowId < b.rowId; }))
                std::sort(group.begin(), group.end(),
                    [](const ReceiptRow& a, const ReceiptRow& b) { return a.rowId < b.rowId; });
            figures::RowSum sum;
            int dueBefore = -1; // not yet looked up
            for (const ReceiptRow& r : std::as_const(group)) {
                sum.add(r.amountNull, r.amount);
                // Paid before the from-date on an installment of the case due before it.
                if (detailed && r.before) {
                    if (dueBefore < 0) {
                        if (!idsRead) {
                            dueBeforeIds.clear();
                            for (const Inst& i : c->installments)
                                if (i.before)
                                    dueBeforeIds.push_back(i.id);
                            std::sort(dueBeforeIds.begin(), dueBeforeIds.end());
                            idsRead = true;
                        }
                        dueBefore = std::binary_search(dueBeforeIds.cbegin(), dueBeforeIds.cend(), installment);
                    }
                    if (dueBefore)
                        c->paidBefore.add(r.amountNull, r.amount);
                }
            }
            if (c->keeps(installment)) {
                const Figure total = sum.figure();
                c->received.push_back({installment, total});
                c->arrearsParts.push_back({installment, -total});
            }
            group.clear();
        };
        db::Cursor::Column columns[8];
        const ChargeRow row{q, columns};
        while (q.next()) {
            q.readRow(columns, 8);
            if (readers.receipt)
                readers.receipt(row);
            const qint64 k = row.toLongLong(0);
            if (!started || k != current) {
                endGroup();
                c = set.find(k);
                current = k;
                started = true;
                idsRead = false;
            }
            if (!c)
                continue;
            const bool amountNull = row.isNull(2);
            const double amount = row.toDouble(2);
            if (!row.isNull(1)) {
                const qint64 id = row.toLongLong(1);
                if (!inGroup || id != installment) {
                    endGroup();
                    inGroup = true;
                    installment = id;
                }
                group.push_back({row.toLongLong(6), amountNull, amount, row.toLongLong(3) != 0});
            }
            if (detailed && row.toLongLong(4) != 0)
                c->periodReceipts.push_back({row.toLongLong(6), row.isNull(5) ? QVariant() : QVariant(q.toString(5)),
                    amountNull ? Figure::null() : Figure(amount)});
        }
        endGroup();
    }
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT CaseID, InstallmentID, COUNT(*), "
                       "COUNT(PenalCharges + BounceCharges + CollectionCharges + BIAInterest), "
                       "IFNULL(paise_total(PenalCharges + BounceCharges + CollectionCharges + BIAInterest), 0.0) FROM Voucher "
                       "WHERE TransactionType = 'Expense Voucher' AND CaseID IN (SELECT value FROM json_each(?)) "
                       "AND InstallmentID IS NOT NULL GROUP BY CaseID, InstallmentID"),
        {json});
    while (q.next()) {
        if (CaseData* c = set.find(q.value(0).toLongLong())) {
            const qint64 id = q.value(1).toLongLong();
            if (c->keeps(id)) {
                c->charged.push_back(id);
                c->arrearsParts.push_back({id, nullRuleSum(q, 2)});
            }
        }
    }
    q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT CaseID, InstallmentID, COUNT(*), COUNT(ItemsAmount), IFNULL(paise_total(ItemsAmount), 0.0) FROM Voucher "
                       "WHERE TransactionType = 'Installment Receipt' AND CaseID IN (SELECT value FROM json_each(?)) "
                       "AND InstallmentID IS NOT NULL GROUP BY CaseID, InstallmentID"),
        {json});
    while (q.next())
        if (CaseData* c = set.find(q.value(0).toLongLong()); c && c->keeps(q.value(1).toLongLong()))
            c->arrearsParts.push_back({q.value(1).toLongLong(), -nullRuleSum(q, 2)});
    if (!detailed) {
        q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, GraceDays, OverdueHireMoney FROM Voucher "
                           "WHERE VoucherID IN (SELECT value FROM json_each(?))"),
            {json});
        while (q.next()) {
            if (CaseData* c = set.find(q.value(0).toLongLong())) {
                c->graceDays = q.value(1);
                c->overdueRate = q.value(2);
            }
        }
    }
    return set;
}

// The scratch lists of one case's charges, kept from case to case.
struct ChargeScratch {
    std::vector<const Inst*> taken;
    std::vector<qint64> partIds;
    std::vector<Figure> before; // before[j]: the arrears before partIds[j]
    QList<cases::OverdueInstallment> list;
};

// The overdue charges of one case of the set as on the date (its lists of
// receipts and arrears put in order on the way).
Figure caseCharges(CaseData& c, const QString& asOnText, const QDate& asOn, const OverdueSettings& settings,
    ChargeScratch& scratch)
{
    std::vector<const Inst*>& taken = scratch.taken;
    std::vector<qint64>& partIds = scratch.partIds;
    std::vector<Figure>& before = scratch.before;
    QList<cases::OverdueInstallment>& list = scratch.list;
    std::sort(c.charged.begin(), c.charged.end());

    // The schedule's installments, in its order.
    taken.clear();
    for (const Inst& i : c.installments)
        if (!i.date.isEmpty() && i.date <= asOnText && !std::binary_search(c.charged.cbegin(), c.charged.cend(), i.id))
            taken.push_back(&i);
    if (taken.empty())
        return 0.0;
    std::sort(taken.begin(), taken.end(), [](const Inst* a, const Inst* b) {
        if (a->date != b->date)
            return a->date < b->date;
        if (a->noNull != b->noNull)
            return a->noNull;
        if (a->no != b->no)
            return a->no < b->no;
        return a->id < b->id;
    });

    // Read in InstallmentID order; where one id came twice the later
    // figure stands.
    const auto byId = [](const Keyed& a, const Keyed& b) { return a.id < b.id; };
    if (!std::is_sorted(c.received.cbegin(), c.received.cend(), byId))
        std::stable_sort(c.received.begin(), c.received.end(), byId);
    const auto receivedOn = [&c](qint64 id) {
        const auto it = std::upper_bound(
            c.received.cbegin(), c.received.cend(), id, [](qint64 v, const Keyed& a) { return v < a.id; });
        return it != c.received.cbegin() && std::prev(it)->id == id ? std::prev(it)->amount : Figure(0.0);
    };

    // The arrears before each InstallmentID: its figures added up in the
    // order they were read, then the InstallmentIDs in ascending order.
    std::stable_sort(c.arrearsParts.begin(), c.arrearsParts.end(), byId);
    partIds.clear();
    before.clear();
    Figure running;
    for (auto it = c.arrearsParts.cbegin(); it != c.arrearsParts.cend();) {
        const qint64 id = it->id;
        Figure part;
        for (; it != c.arrearsParts.cend() && it->id == id; ++it)
            part += it->amount;
        partIds.push_back(id);
        before.push_back(running);
        running += part;
    }
    const auto arrearsBefore = [&](qint64 id) {
        const auto at = std::lower_bound(partIds.cbegin(), partIds.cend(), id);
        return at == partIds.cend() ? running : before[std::size_t(at - partIds.cbegin())];
    };

    list.clear();
    for (const Inst* i : std::as_const(taken)) {
        cases::OverdueInstallment oi;
        oi.installmentId = i->id;
        oi.installmentNo = i->no;
        oi.installmentDate = figures::dateFromSql(i->date);
        if (i->amount.isNull())
            return Figure::null();
        oi.installmentAmt = i->amount.value();
        const Figure balance = i->amount - receivedOn(i->id);
        if (balance.isNull())
            return Figure::null();
        oi.balance = balance.value();
        if (amounts::SignOf(oi.balance) > 0) {
            const Figure arrears = arrearsBefore(i->id);
            if (arrears.isNull())
                return Figure::null();
            oi.arrears = arrears.value();
        }
        list << oi;
    }
    cases::OverdueTerms terms;
    terms.receiptDate = asOn;
    terms.graceDays = c.graceDays.isNull() ? 0.0 : c.graceDays.toDouble();
    terms.overdueRate = c.overdueRate.isNull() ? 0.0 : c.overdueRate.toDouble();
    terms.penalPeriod = settings.penalPeriod;
    terms.bounceCharge = settings.bounceCharge;
    const cases::OverdueGrid grid = cases::BuildOverdueGrid(settings.form, list, terms);
    return grid.isEmpty() ? 0.0 : cases::UpdateOverdueGridTotals(grid, 0).totalExpenses;
}

// The cases of the set are independent of one another: their charges are
// worked out in runs of cases over the threads of the books (no connection
// is touched), each case's figure in its slot.
QHash<qint64, Figure> chargesOf(CaseSet& set, const QDate& asOn, const OverdueSettings& settings)
{
    const QString asOnText = sqlDate(asOn);
    const qsizetype count = qsizetype(set.keys.size());
    constexpr qsizetype kRun = kChargeRun;
    std::vector<Figure> figures(set.keys.size());
    workthreads::spread((count + kRun - 1) / kRun, workthreads::spreadThreads(), [&](qsizetype run) {
        ChargeScratch scratch;
        const qsizetype end = std::min(count, (run + 1) * kRun);
        for (qsizetype s = run * kRun; s < end; ++s)
            figures[std::size_t(s)] = caseCharges(set.data[std::size_t(s)], asOnText, asOn, settings, scratch);
    });
    QHash<qint64, Figure> out;
    out.reserve(count);
    for (std::size_t s = 0; s < set.keys.size(); ++s)
        out.insert(set.keys[s], figures[s]);
    return out;
}

} // namespace

QHash<qint64, Figure> OverdueChargesOf(const QList<qint64>& keys, const QDate& asOn, const OverdueSettings& settings)
{
    return OverdueChargesOf(keys, asOn, settings, {});
}

QHash<qint64, Figure> OverdueChargesOf(const QList<qint64>& keys, const QDate& asOn, const OverdueSettings& settings,
    const ChargeRowReaders& readers)
{
    if (keys.isEmpty()) {
        if (readers.meanwhile)
            readers.meanwhile();
        return {};
    }
    // From and to both the as-on date: "before the from-date" is before it.
    CaseSet set = readCaseData(keys, figures::KeysJson(keys), asOn, asOn, CaseRead::Charges, readers);
    if (!readers.meanwhile)
        return chargesOf(set, asOn, settings);
    QHash<qint64, Figure> charges;
    workthreads::besides([&] { charges = chargesOf(set, asOn, settings); }, readers.meanwhile);
    return charges;
}

// --- Detailed dues list ------------------------------------------------------

QList<Row> DetailedRows(const QList<qint64>& keys, const Period& period)
{
    QList<Row> rows;
    if (keys.isEmpty())
        return rows;
    const QString json = figures::KeysJson(keys);
    const QHash<qint64, CaseInfo> cases = readCases(keys, json, period.to);
    const QString from = sqlDate(period.from);
    const QString to = sqlDate(period.to);

    // Installment receipts before the from-date (B0) and to the to-date (B1).
    QHash<qint64, std::pair<Figure, Figure>> receipts;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT CaseID, COUNT(CASE WHEN Date < ? THEN 1 END), "
                       "COUNT(CASE WHEN Date < ? THEN TotalAmount END), IFNULL(paise_total(CASE WHEN Date < ? THEN TotalAmount END), 0.0), "
                       "COUNT(CASE WHEN Date <= ? THEN 1 END), COUNT(CASE WHEN Date <= ? THEN TotalAmount END), "
                       "IFNULL(paise_total(CASE WHEN Date <= ? THEN TotalAmount END), 0.0) FROM Voucher "
                       "WHERE TransactionType = 'Installment Receipt' AND CaseID IN (SELECT value FROM json_each(?)) "
                       "GROUP BY CaseID"),
        {from, from, from, to, to, to, json});
    while (q.next())
        receipts.insert(q.value(0).toLongLong(), {nullRuleSum(q, 1), nullRuleSum(q, 4)});
    q = QSqlQuery();

    // The installments and receipts of the cases, read once for OD, the
    // period's due and receipt dates, R, V and the overdue charges.
    CaseSet set = readCaseData(keys, json, period.from, period.to, CaseRead::DetailedList);
    for (auto it = cases.cbegin(); it != cases.cend(); ++it) {
        if (CaseData* c = set.find(it.key())) {
            c->graceDays = it->graceDays;
            c->overdueRate = it->overdueRate;
        }
    }

    // OD: installments due before the from-date less their receipts before it.
    QHash<qint64, Figure> dueBefore, paidBefore;
    // The period's due dates (to the to-date) and R (to E), in InstallmentID order.
    QHash<qint64, QString> dueDates;
    QHash<qint64, Figure> dueAmounts;
    // The period's receipt dates and V, in stored order.
    QHash<qint64, QString> receiptDates;
    QHash<qint64, Figure> receivedAmounts;
    std::vector<const Inst*> due;
    for (std::size_t s = 0; s < set.keys.size(); ++s) {
        const qint64 k = set.keys[s];
        CaseData& c = set.data[s];
        if (c.dueBefore.rows > 0)
            dueBefore.insert(k, c.dueBefore.figure());
        if (c.paidBefore.rows > 0)
            paidBefore.insert(k, c.paidBefore.figure());

        due.clear();
        for (const Inst& i : c.installments)
            if (i.inPeriod)
                due.push_back(&i);
        if (!due.empty()) {
            std::sort(due.begin(), due.end(), [](const Inst* a, const Inst* b) { return a->id < b->id; });
            const auto info = cases.constFind(k);
            const QString end = info != cases.constEnd() ? sqlDate(info->end) : QString();
            QString& text = dueDates[k];
            for (const Inst* i : std::as_const(due)) {
                text += dayMonth(i->dateNull ? QVariant() : QVariant(i->date)) + QStringLiteral(", ");
                if (info != cases.constEnd() && i->date <= end) {
                    Figure& r = dueAmounts[k];
                    r += i->amount;
                }
            }
        }

        if (!c.periodReceipts.empty()) {
            std::sort(c.periodReceipts.begin(), c.periodReceipts.end(),
                [](const PeriodReceipt& a, const PeriodReceipt& b) { return a.rowId < b.rowId; });
            QString& text = receiptDates[k];
            Figure& v = receivedAmounts[k];
            for (const PeriodReceipt& r : std::as_const(c.periodReceipts)) {
                text += dayMonth(r.date) + QStringLiteral(", ");
                v += r.amount;
            }
        }
    }

    const QHash<qint64, Figure> charges = chargesOf(set, period.to, LoadOverdueSettings());

    for (qint64 k : keys) {
        const auto it = cases.constFind(k);
        if (it == cases.constEnd())
            continue;
        const CaseInfo& c = *it;
        const auto rec = receipts.value(k, {Figure(0.0), Figure(0.0)});
        const Figure b0 = (!c.date.isEmpty() && c.date < from ? caseValue(c, true) : Figure(0.0)) - rec.first;
        const Figure b1 = (!c.date.isEmpty() && c.date <= to ? caseValue(c, false) : Figure(0.0)) - rec.second;
        const Figure od = dueBefore.value(k, 0.0) - paidBefore.value(k, 0.0);
        const Figure r = dueAmounts.value(k, 0.0);
        const Figure v = receivedAmounts.value(k, 0.0);
        const Figure charge = charges.value(k, 0.0);
        Row row;
        row.voucherId = k;
        row.cells = QStringList{c.accountName, c.caseNo, c.phone, cellOf(b0), cellOf(od), dueDates.value(k),
            round2Text(r), receiptDates.value(k), cellOf(v),
            cellOf(b1), cellOf(charge), c.gName1, c.gMobile1, c.gName2, c.gMobile2};
        row.amounts = {b0, od, v, b1, charge};
        rows << row;
    }
    return rows;
}

QList<Row> RowsOf(ListKind kind, const QList<qint64>& keys, const Period& period)
{
    return kind == ListKind::Dues ? DuesRows(keys, period) : DetailedRows(keys, period);
}

Build BuildListPage(ListKind kind, const QList<qint64>& keys, int pageIndex, const Period& period)
{
    Build b;
    b.paged = true;
    b.period = period;
    const int n = static_cast<int>(keys.size());
    b.page = paging::PageOf(n, pageIndex, kPageSize);
    int start = std::max(0, pageIndex) * kPageSize;
    if (kind == ListKind::Detailed) {
        b.rows = DetailedRows(keys.mid(start, kPageSize), period);
    } else {
        // Cases from the page's first on, until a page is listed.
        while (start < n && b.rows.size() < kPageSize) {
            const QList<Row> more = DuesRows(keys.mid(start, kPageSize), period);
            for (const Row& r : more)
                if (b.rows.size() < kPageSize)
                    b.rows << r;
            start += kPageSize;
        }
    }
    b.totals = Totals(b.rows, static_cast<int>(DefinitionOf(kind).totals.size()));
    return b;
}

Build BuildFullList(ListKind kind, const QList<qint64>& keys, const Period& period)
{
    Build b;
    b.period = period;
    b.rows = RowsOf(kind, keys, period);
    b.totals = Totals(b.rows, static_cast<int>(DefinitionOf(kind).totals.size()));
    return b;
}

Build BuildListPageByCaseNo(const QList<qint64>& keys, int pageIndex, const Period& period)
{
    Build b;
    b.paged = true;
    b.period = period;
    b.page = paging::PageOf(static_cast<int>(keys.size()), pageIndex, kPageSize);
    const QList<qint64> page = keys.mid(std::max(0, pageIndex) * kPageSize, kPageSize);
    if (page.isEmpty()) {
        b.totals = QList<Figure>(3, Figure());
        return b;
    }
    const QString json = figures::KeysJson(page);
    const QHash<qint64, CaseInfo> cases = readCases(page, json, period.to);
    QList<Figure> sums(3, Figure());
    for (qint64 k : page) {
        const auto it = cases.constFind(k);
        if (it == cases.constEnd())
            continue;
        const CaseInfo& c = *it;
        const QString fromText = sqlDate(period.from), endText = sqlDate(c.end);
        const Figure due = figures::sumRows(QStringLiteral("InstallmentAmt"),
            QStringLiteral("FROM Installments WHERE VoucherID = ? AND InstallmentDate BETWEEN ? AND ?"),
            {k, fromText, endText})
                               .rounded(2);
        const Figure receipts = figures::sumRows(QStringLiteral("TotalAmount"),
            QStringLiteral("FROM Voucher WHERE TransactionType = 'Installment Receipt' AND CaseNo = ? "
                           "AND Date BETWEEN ? AND ?"),
            {c.caseNo, fromText, endText})
                                    .rounded(2);
        const Figure duesLeft = GetCaseDuesBetween(c.caseNo, period.from, c.end).rounded(2);
        Row row;
        row.voucherId = k;
        row.cells = QStringList{c.accountName, c.caseNo, c.phone, AmountText(GetCaseBalanceBefore(k, period.from)),
            AmountText(GetFormReceivableBetween(k, period.from, period.to)),
            GetDueDatesBetween(k, period.from, period.to), AmountText(due), AmountText(receipts), AmountText(duesLeft),
            QString(), QString(), QString(), QString(), QString(), QString()};
        row.amounts = {due, duesLeft, receipts};
        b.rows << row;
    }
    b.totals = Totals(b.rows, 3);
    return b;
}

// --- Printing ------------------------------------------------------------------

printing::PrintJob DuesListPrint(const QList<Row>& rows, const Period& built, const printing::CompanyBlock& company)
{
    printing::PrintJob job;
    job.setHeading(QStringLiteral("DUES LIST UPTO ") + dates::text(built.to));
    job.setCompanyBlock(company);
    for (const Row& r : rows) {
        const QStringList& c = r.cells;
        printing::Row& p = job.addRow();
        p.set(QStringLiteral("T1"), c.value(0));
        p.set(QStringLiteral("T2"), c.value(1));
        p.set(QStringLiteral("T3"), c.value(2));
        p.set(QStringLiteral("T4"), c.value(3));
        // The received amount and the dues, as their cells show them.
        p.set(QStringLiteral("N2"), printing::amountNumber(r.amounts.value(1).rounded(2)));
        p.set(QStringLiteral("N3"), printing::amountNumber(r.amounts.value(2).rounded(2)));
        p.set(QStringLiteral("T5"), c.value(6));
        p.set(QStringLiteral("T6"), c.value(7));
        p.set(QStringLiteral("T7"), c.value(8));
        p.set(QStringLiteral("T8"), c.value(9));
        p.set(QStringLiteral("T9"), c.value(10));
        p.set(QStringLiteral("T10"), c.value(11));
    }
    return job;
}

printing::PrintJob DetailedDuesListPrint(const QList<Row>& rows, const Period& built,
    const printing::CompanyBlock& company)
{
    printing::PrintJob job;
    job.setHeading(QStringLiteral("DUES LIST FROM ") + dates::text(built.from) + QStringLiteral(" TO ")
        + dates::text(built.to));
    job.setCompanyBlock(company);
    for (const Row& r : rows) {
        const QStringList& c = r.cells;
        printing::Row& p = job.addRow();
        p.set(QStringLiteral("T1"), c.value(0));
        p.set(QStringLiteral("T2"), c.value(1));
        p.set(QStringLiteral("T3"), c.value(2));
        // The amounts come from the row's figures (b0, od, received, b1, the
        // overdue charges); the due amount, kept only as its cell, is read
        // with the cells' grouping.
        const QList<Figure>& a = r.amounts;
        p.set(QStringLiteral("N2"), printing::amountNumber(a.value(0)));
        p.set(QStringLiteral("N3"), printing::amountNumber(a.value(1)));
        p.set(QStringLiteral("T4"), c.value(5));
        p.set(QStringLiteral("N4"), printing::cellNumber(c.value(6)));
        p.set(QStringLiteral("T5"), c.value(7));
        p.set(QStringLiteral("N6"), a.value(2).isAmount() ? a.value(2).value() : 0.0);
        p.set(QStringLiteral("N7"), printing::amountNumber(a.value(3)));
        p.set(QStringLiteral("N8"), printing::amountNumber(a.value(4)));
        p.set(QStringLiteral("T6"), c.value(11));
        p.set(QStringLiteral("T7"), c.value(12));
        p.set(QStringLiteral("T8"), c.value(9));
        p.set(QStringLiteral("T9"), c.value(10));
    }
    return job;
}

} // namespace dues
