// The books audit: the numbers of the vouchers and cases under every scheme.

#include "data/BooksAuditInternal.h"
#include "data/NumberedTypes.h"

#include <limits>
#include <optional>

namespace booksaudit::detail {

namespace {

// How a scheme puts the vouchers of a type into series: all in one, one
// series a date, a sale or purchase type, or a sale type's input tax
// credit; or none (the scheme numbers none of the type).
enum class By : quint8 { None, All, Date, TradingType, Credit };

bool isSaleType(const QString& type)
{
    return type == QLatin1String("Sale") || type == QLatin1String("Sale Return");
}

bool isPurchaseType(const QString& type)
{
    return type == QLatin1String("Purchase") || type == QLatin1String("Purchase Return");
}

// As the numbering routine takes numbers: "TypeWise" numbers the trading
// types only, "Separate" the sale types only.
By seriesBy(const QString& scheme, const QString& type)
{
    if (scheme == QLatin1String("Automatic") || scheme == QLatin1String("Manual"))
        return By::All;
    if (scheme == QLatin1String("Daily"))
        return By::Date;
    if (scheme == QLatin1String("TypeWise") && (isSaleType(type) || isPurchaseType(type)))
        return By::TradingType;
    if (scheme == QLatin1String("Separate") && isSaleType(type))
        return By::Credit;
    return By::None;
}

// The schemes the program numbers by; a kept number is judged only under one
// of them.
bool schemeOfTheProgram(const QString& scheme)
{
    for (const char* known : {"Automatic", "Manual", "Not Required", "Separate", "Daily", "TypeWise"})
        if (scheme == QLatin1String(known))
            return true;
    return false;
}

} // namespace

void Auditor::numbers()
{
    QHash<QString, QString> schemes;
    {
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT * FROM VoucherNumbering LIMIT 1"));
        if (q.next())
            for (int k = 0; k < q.record().count(); ++k)
                schemes.insert(q.record().fieldName(k), q.value(k).toString());
    }
    // The vouchers whose numbers a change of scheme kept: each judged by the
    // scheme it was given under, while it carries the type and number kept,
    // and that scheme is one of the program's that gives its type that
    // number (a number no scheme of its type gives is none kept: a row
    // written by hand hides no voucher's number). Kept rises with every
    // change; a voucher numbered since is later than every kept one.
    struct Kept {
        QString scheme;
        qint64 kept = 0;
    };
    QHash<qint64, Kept> kept;
    if (db::hasTable(c, QStringLiteral("NumberKept"))) {
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT VoucherID, TransactionType, VchNo, Scheme, Kept FROM NumberKept"));
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            const Voucher* v = m_vouchers.find(id);
            const qint64 number = std::llround(v && !v->noNumber ? v->vchNo : 0.0);
            const QString scheme = q.value(3).toString();
            if (!v || m_types[v->typeIndex] != q.value(1).toString() || number != std::llround(q.value(2).toDouble())
                || !schemeOfTheProgram(scheme) || (number != 0 && seriesBy(scheme, m_types[v->typeIndex]) == By::None))
                continue;
            kept.insert(id, {scheme, q.value(4).toLongLong()});
        }
    }
    // The sale vouchers' sale types and their input tax credit (the sale
    // types' series under "TypeWise" and "Separate"); a sale of no stored
    // sale type is in no series of its tax credit.
    struct Sale {
        qint64 saleType = 0;
        std::optional<qint64> credit;
    };
    QHash<qint64, Sale> sales;
    if (voucherColumnsOf(c).contains(QStringLiteral("saletypeid")) && db::hasTable(c, QStringLiteral("SaleType"))) {
        QHash<QString, qint64> credits;
        QSqlQuery q = db::exec(c,
            QStringLiteral("SELECT v.VoucherID, v.SaleTypeID, s.SaleTypeID IS NOT NULL, IFNULL(s.InputTaxCredit, '') "
                           "FROM Voucher v LEFT JOIN SaleType s ON s.SaleTypeID = v.SaleTypeID "
                           "WHERE v.TransactionType IN ('Sale', 'Sale Return')"));
        while (q.next()) {
            Sale& s = sales[q.value(0).toLongLong()];
            s.saleType = q.value(1).isNull() ? 0 : q.value(1).toLongLong();
            if (q.value(2).toBool())
                s.credit = *credits.insert(q.value(3).toString(), credits.value(q.value(3).toString(), credits.size()));
        }
    }
    // How each voucher type met is numbered, worked out once a type: its
    // series (its index in the numbered types, -1 for the cases, -2 for
    // none), the scheme in force and the column that holds it.
    // (New and old cases: one series of their own, numbered by their case
    // numbers.)
    struct Numbering {
        int series = -2;
        QString scheme;
    };
    std::vector<Numbering> byType(size_t(m_types.size()));
    int receiptSeries = -2;
    for (int s = 0; s < int(std::size(numberedtypes::kNumberedTypes)); ++s)
        if (QLatin1String(numberedtypes::kNumberedTypes[s].type) == QLatin1String("Installment Receipt"))
            receiptSeries = s;
    for (qsizetype t = 0; t < m_types.size(); ++t) {
        Numbering& n = byType[size_t(t)];
        const char* column = nullptr;
        if (m_kinds[t] == Kind::NewCase || m_kinds[t] == Kind::OldCase)
            n.series = -1;
        for (int s = 0; s < int(std::size(numberedtypes::kNumberedTypes)); ++s)
            if (m_types[t] == QLatin1String(numberedtypes::kNumberedTypes[s].type)) {
                n.series = s;
                column = numberedtypes::kNumberedTypes[s].column;
            }
        if (n.series == -2)
            continue;
        n.scheme = QStringLiteral("Automatic");
        if (column)
            n.scheme = schemes.value(QLatin1String(column));
    }
    // An expense voucher raised from a receipt's overdue grid carries the
    // receipt's number: linked to its receipt it is in no series (its
    // number is the receipt's, below); awaiting its receipt it is in the
    // receipts' series, whose number it holds for the receipt.
    auto receiptOf = [&](const Voucher& v) -> const Voucher* {
        if (v.purchaseType <= 0)
            return nullptr;
        const Voucher* r = m_vouchers.find(v.purchaseType);
        return r && r->kind == Kind::InstallmentReceipt ? r : nullptr;
    };
    constexpr qint64 kAwaitingReceipt = -1;
    auto seriesOf = [&](const Voucher& v) {
        const int own = byType[size_t(v.typeIndex)].series;
        if (v.kind != Kind::ExpenseVoucher)
            return own;
        if (receiptOf(v))
            return -2;
        return v.purchaseType == kAwaitingReceipt ? receiptSeries : own;
    };
    // The scheme a voucher's number was given under, and when (a kept
    // number's change; one numbered since: after every change).
    auto schemeOf = [&](qint64 id, const Voucher& v) {
        const auto k = kept.constFind(id);
        return k == kept.cend() ? std::pair{byType[size_t(v.typeIndex)].scheme, std::numeric_limits<qint64>::max()}
                                : std::pair{k->scheme, k->kept};
    };
    // The series of the scheme the voucher is in: nothing when the scheme
    // numbers none of its type, or puts it in no series (a sale of no
    // stored sale type under "Separate").
    auto partOf = [&](By by, qint64 id, const Voucher& v) -> std::optional<qint64> {
        switch (by) {
        case By::None: return std::nullopt;
        case By::All: return 0;
        case By::Date: return qint64(v.date) + 1;
        case By::TradingType: {
            if (!isSaleType(m_types[v.typeIndex]))
                return v.purchaseType;
            return sales.value(id).saleType;
        }
        case By::Credit: {
            const auto s = sales.constFind(id);
            if (s == sales.cend() || !s->credit)
                return std::nullopt;
            return *s->credit;
        }
        }
        return std::nullopt;
    };
    // The series holding a kept number are judged voucher by voucher; the
    // others by the scheme in force, through keys.
    QSet<int> keptSeries;
    for (auto k = kept.cbegin(); k != kept.cend(); ++k)
        if (const Voucher* v = m_vouchers.find(k.key()))
            keptSeries.insert(seriesOf(*v));
    // A series and number as one key: the series' index, its part of the
    // series (date, trading type or tax credit, by the scheme; 0 in a series
    // judged voucher by voucher), and the number; the keys sorted bring one
    // number's vouchers together.
    struct Keyed {
        int series;
        qint64 part;
        qint64 number;
        qint64 voucher;
        bool sameKey(const Keyed& o) const { return series == o.series && part == o.part && number == o.number; }
        bool operator<(const Keyed& o) const
        {
            return std::tie(series, part, number, voucher) < std::tie(o.series, o.part, o.number, o.voucher);
        }
    };
    // The key of each numbered voucher; false for the vouchers outside every
    // series (and those without a number, reported on the first pass).
    QHash<QString, QList<qint64>> caseNumbers;
    auto keyOf = [&](qsizetype k, bool firstPass, Keyed& key) {
        const Voucher& v = m_vouchers.at(k);
        const qint64 id = m_vouchers.idAt(k);
        const Numbering& n = byType[size_t(v.typeIndex)];
        // Every number stored is a whole number within the bound (0: none).
        if (firstPass && !v.noNumber
            && (!std::isfinite(v.vchNo) || v.vchNo < 0 || v.vchNo > 999999999999.0 || v.vchNo != std::floor(v.vchNo)))
            add(Rule::NumberNotWhole, QStringLiteral("voucher %1 (%2) is numbered %3")
                    .arg(id).arg(m_types[v.typeIndex]).arg(v.vchNo, 0, 'g', 17), id, v.caseId);
        if (n.series == -2)
            return false;
        const qint64 no = std::llround(v.vchNo);
        // New and old cases share one series, numbered by their case numbers
        // (a case numbered "A12" stores VchNo 0; a row without a case number
        // counts by its VchNo).
        if (v.kind == Kind::NewCase || v.kind == Kind::OldCase) {
            if (!firstPass || seriesBy(n.scheme, m_types[v.typeIndex]) == By::None)
                return false;
            const auto k = m_cases.constFind(id);
            const QString caseNo = k == m_cases.cend() ? QString() : k->caseNo.trimmed();
            if (caseNo.isEmpty() && (v.noNumber || no == 0))
                add(Rule::NumberMissing, QStringLiteral("case %1 (%2) has no case number").arg(id)
                        .arg(m_types[v.typeIndex]), id, id);
            else
                caseNumbers[caseNo.isEmpty() ? QString::number(no) : caseNo.toCaseFolded()].append(id);
            return false;
        }
        const int series = seriesOf(v);
        if (series == -2)
            return false;
        const QString scheme = schemeOf(id, v).first;
        const By by = seriesBy(scheme, m_types[v.typeIndex]);
        if (by == By::None)
            return false;
        if (v.noNumber || no == 0) {
            if (firstPass)
                add(Rule::NumberMissing, QStringLiteral("voucher %1 (%2, numbered \"%3\") has no number")
                        .arg(id).arg(m_types[v.typeIndex], scheme), id, v.caseId);
            return false;
        }
        if (keptSeries.contains(series)) {
            key = {series, 0, no, id};
            return true;
        }
        const std::optional<qint64> part = partOf(by, id, v);
        if (!part)
            return false;
        key = {series, *part, no, id};
        return true;
    };
    // A series whose numbers rise in the order of the vouchers' keys (as the
    // program numbers them) holds no number twice; only the others are
    // sorted.
    using Group = std::pair<qint64, qint64>;
    auto groupOf = [](const Keyed& k) { return Group{k.series, k.part}; };
    QHash<Group, qint64> lastOf;
    QSet<Group> unordered;
    Keyed key{};
    for (qsizetype k = 0; k < m_vouchers.size(); ++k) {
        if (!keyOf(k, true, key))
            continue;
        const Group g = groupOf(key);
        const auto it = lastOf.find(g);
        if (it == lastOf.end())
            lastOf.insert(g, key.number);
        else if (key.number > *it)
            *it = key.number;
        else
            unordered.insert(g);
    }
    std::vector<Keyed> keys;
    if (!unordered.isEmpty())
        for (qsizetype k = 0; k < m_vouchers.size(); ++k)
            if (keyOf(k, false, key) && unordered.contains(groupOf(key)))
                keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    // The expense vouchers raised together from one receipt's overdue grid
    // carry that receipt's number: one case, one date.
    auto oneBatch = [](const Voucher& a, const Voucher& b) {
        return a.kind == Kind::ExpenseVoucher && b.kind == Kind::ExpenseVoucher && a.caseId == b.caseId
            && a.date == b.date;
    };
    for (size_t k = 0; k < keys.size();) {
        size_t e = k + 1;
        while (e < keys.size() && keys[e].sameKey(keys[k]))
            ++e;
        QList<qint64> twice;
        if (keptSeries.contains(keys[k].series)) {
            // Two vouchers of one number clash when the scheme of the later
            // one (the one numbered after the other) puts them in one series.
            QSet<qint64> clashing;
            for (size_t i = k; i < e; ++i)
                for (size_t j = i + 1; j < e; ++j) {
                    const qint64 a = keys[i].voucher, b = keys[j].voucher;
                    const Voucher& va = *m_vouchers.find(a);
                    const Voucher& vb = *m_vouchers.find(b);
                    if (oneBatch(va, vb))
                        continue;
                    const auto sa = schemeOf(a, va), sb = schemeOf(b, vb);
                    const auto& later = sa.second > sb.second ? sa : sb;
                    const qint64 laterId = sa.second > sb.second ? a : b;
                    const By by = seriesBy(later.first, m_types[m_vouchers.find(laterId)->typeIndex]);
                    const std::optional<qint64> pa = partOf(by, a, va), pb = partOf(by, b, vb);
                    if (pa && pb && *pa == *pb) {
                        clashing.insert(a);
                        clashing.insert(b);
                    }
                }
            for (size_t i = k; i < e; ++i)
                if (clashing.contains(keys[i].voucher))
                    twice << keys[i].voucher;
        } else if (e - k >= 2) {
            const Voucher& first = *m_vouchers.find(keys[k].voucher);
            bool together = true;
            for (size_t j = k + 1; together && j < e; ++j)
                together = oneBatch(first, *m_vouchers.find(keys[j].voucher));
            if (!together)
                for (size_t j = k; j < e; ++j)
                    twice << keys[j].voucher;
        }
        if (!twice.isEmpty()) {
            QStringList texts;
            for (qint64 id : twice)
                texts << QString::number(id);
            add(Rule::NumberTwice, QStringLiteral("vouchers %1 (%2) carry one number %3")
                    .arg(texts.join(QStringLiteral(", ")), m_types[m_vouchers.find(twice.first())->typeIndex])
                    .arg(keys[k].number), twice.first());
        }
        k = e;
    }
    // An 'HP Charges' voucher carries its receipt's number, and so does an
    // expense voucher saved with its receipt.
    for (qsizetype k = 0; k < m_vouchers.size(); ++k) {
        const Voucher& v = m_vouchers.at(k);
        if (v.kind != Kind::HPCharges && v.kind != Kind::ExpenseVoucher)
            continue;
        const Voucher* receipt = receiptOf(v);
        if (receipt && std::llround(receipt->vchNo) != std::llround(v.vchNo))
            add(Rule::NumberOfItsReceipt, QStringLiteral("%1 voucher %2 is numbered %3, its receipt %4 %5")
                    .arg(v.kind == Kind::HPCharges ? QStringLiteral("'HP Charges'") : QStringLiteral("expense"))
                    .arg(m_vouchers.idAt(k)).arg(std::llround(v.vchNo)).arg(v.purchaseType)
                    .arg(std::llround(receipt->vchNo)), m_vouchers.idAt(k), v.caseId);
    }
    // Cases are numbered by their case numbers.
    for (auto it = caseNumbers.cbegin(); it != caseNumbers.cend(); ++it) {
        if (it->size() < 2)
            continue;
        QStringList texts;
        for (qint64 id : *it)
            texts << QString::number(id);
        add(Rule::NumberTwice, QStringLiteral("cases %1 carry one case number \"%2\"")
                .arg(texts.join(QStringLiteral(", ")), it.key()), it->first(), it->first());
    }
}

} // namespace booksaudit::detail
