// The books audit: the numbers of the vouchers and cases under every scheme.

#include "data/BooksAuditInternal.h"
#include "data/NumberedTypes.h"

namespace booksaudit::detail {

void Auditor::numbers()
{
    QHash<QString, QString> schemes;
    {
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT * FROM VoucherNumbering LIMIT 1"));
        if (q.next())
            for (int k = 0; k < q.record().count(); ++k)
                schemes.insert(q.record().fieldName(k), q.value(k).toString());
    }
    // How each voucher type met is numbered, worked out once a type.
    // (New and old cases: one series of their own, numbered by their case
    // numbers, -1.)
    struct Numbering {
        int series = -2; // its index in the numbered types; -2: none
        QString scheme;
        bool daily = false, typeWise = false, numbered = false;
    };
    std::vector<Numbering> byType(size_t(m_types.size()));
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
        n.daily = n.scheme == QLatin1String("Daily");
        n.typeWise = n.scheme == QLatin1String("TypeWise");
        n.numbered = n.scheme == QLatin1String("Automatic") || n.scheme == QLatin1String("Manual") || n.daily
            || n.typeWise || n.scheme == QLatin1String("Separate");
    }
    // A series and number as one key: the series' index, its date (by the
    // date texts met, each a number: m_dates) or purchase type where it has one, and
    // the number; the keys sorted bring one number's vouchers together.
    struct Keyed {
        int series;
        qint64 date;
        qint64 purchaseType;
        qint64 number;
        qint64 voucher;
        bool sameKey(const Keyed& o) const
        {
            return series == o.series && date == o.date && purchaseType == o.purchaseType && number == o.number;
        }
        bool operator<(const Keyed& o) const
        {
            return std::tie(series, date, purchaseType, number, voucher)
                < std::tie(o.series, o.date, o.purchaseType, o.number, o.voucher);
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
        if (n.series == -2 || !n.numbered)
            return false;
        const qint64 no = std::llround(v.vchNo);
        // New and old cases share one series, numbered by their case numbers
        // (a case numbered "A12" stores VchNo 0; a row without a case number
        // counts by its VchNo).
        if (v.kind == Kind::NewCase || v.kind == Kind::OldCase) {
            if (!firstPass)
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
        if (v.noNumber || no == 0) {
            if (firstPass)
                add(Rule::NumberMissing, QStringLiteral("voucher %1 (%2, numbered \"%3\") has no number")
                        .arg(id).arg(m_types[v.typeIndex], n.scheme), id, v.caseId);
            return false;
        }
        if (n.scheme == QLatin1String("Separate"))
            return false;
        const qint64 dateKey = n.daily ? v.date + 1 : 0;
        key = {n.series, dateKey, n.typeWise ? v.purchaseType : 0, no, id};
        return true;
    };
    // A series whose numbers rise in the order of the vouchers' keys (as the
    // program numbers them) holds no number twice; only the others are
    // sorted.
    using Group = std::pair<qint64, qint64>;
    auto groupOf = [](const Keyed& k) { return Group{(qint64(k.series) << 32) + k.date, k.purchaseType}; };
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
    for (size_t k = 0; k < keys.size();) {
        size_t e = k + 1;
        while (e < keys.size() && keys[e].sameKey(keys[k]))
            ++e;
        // The expense vouchers raised together from one receipt's overdue
        // grid carry that receipt's number: one case, one date.
        const Voucher& first = *m_vouchers.find(keys[k].voucher);
        bool oneBatch = first.kind == Kind::ExpenseVoucher;
        for (size_t j = k + 1; oneBatch && j < e; ++j) {
            const Voucher& other = *m_vouchers.find(keys[j].voucher);
            oneBatch = other.caseId == first.caseId && other.date == first.date;
        }
        if (e - k >= 2 && !oneBatch) {
            QStringList texts;
            for (size_t j = k; j < e; ++j)
                texts << QString::number(keys[j].voucher);
            add(Rule::NumberTwice, QStringLiteral("vouchers %1 (%2) carry one number %3")
                    .arg(texts.join(QStringLiteral(", ")), m_types[m_vouchers.find(keys[k].voucher)->typeIndex])
                    .arg(keys[k].number), keys[k].voucher);
        }
        k = e;
    }
    // An 'HP Charges' voucher carries its receipt's number.
    for (qsizetype k = 0; k < m_vouchers.size(); ++k) {
        const Voucher& v = m_vouchers.at(k);
        if (v.kind != Kind::HPCharges || v.purchaseType <= 0)
            continue;
        const Voucher* receipt = m_vouchers.find(v.purchaseType);
        if (receipt && receipt->kind == Kind::InstallmentReceipt && std::llround(receipt->vchNo) != std::llround(v.vchNo))
            add(Rule::NumberOfItsReceipt, QStringLiteral("'HP Charges' voucher %1 is numbered %2, its receipt %3 %4")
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
