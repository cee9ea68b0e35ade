#include "reports/cases/PdcList.h"

#include "data/FigureSupport.h"
#include "data/CaseFigureSets.h"
#include "data/PaiseTotal.h"
#include "platform/Database.h"
#include "platform/ReadTransaction.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <vector>
#include <utility>

namespace pdc {

namespace {

// A column's text as the generic read gives it (empty for Null). Lines come
// in case order, so the case's columns (number, party, city, phone) repeat
// from the line before: a repeat is handed over without a new copy.
class ColumnText {
public:
    QString read(const db::Cursor::Column& c, const db::Cursor& q, int column)
    {
        if (c.stored != db::Cursor::Stored::Text) {
            m_valid = false;
            return q.toString(column);
        }
        if (!m_valid || m_bytes != c.text) {
            m_bytes = c.text.toByteArray();
            m_text = QString::fromUtf8(c.text);
            m_valid = true;
        }
        return m_text;
    }

private:
    bool m_valid = false;
    QByteArray m_bytes;
    QString m_text;
};

// The same amount to the bit (a -0 is not a 0: its text may differ).
bool sameAmount(const Figure& a, const Figure& b)
{
    if (!a.isAmount() || !b.isAmount())
        return false;
    const double x = a.value(), y = b.value();
    return std::memcmp(&x, &y, sizeof x) == 0;
}

} // namespace

QString PdcLine::cell(int column) const
{
    if (column == 0)
        return chequeDate;
    if (column == 5)
        return chequeNo;
    if (!caseCells)
        return QString();
    switch (column) {
    case 1:
        return caseCells->caseNo;
    case 2:
        return caseCells->party;
    case 3:
        return caseCells->city;
    case 4:
        return caseCells->phone;
    case 6:
        return caseCells->amount;
    default:
        return QString();
    }
}

QStringList PdcLine::cells() const
{
    QStringList out;
    out.reserve(7);
    for (int c = 0; c < 7; ++c)
        out << cell(c);
    return out;
}

PdcLine PdcLine::fromCells(qint64 voucherId, const QStringList& cells, const Figure& amount)
{
    PdcLine l;
    l.voucherId = voucherId;
    l.amount = amount;
    l.chequeDate = cells.value(0);
    l.chequeNo = cells.value(5);
    l.caseCells = new PdcCaseCells;
    l.caseCells->caseNo = cells.value(1);
    l.caseCells->party = cells.value(2);
    l.caseCells->city = cells.value(3);
    l.caseCells->phone = cells.value(4);
    l.caseCells->amount = cells.value(6);
    return l;
}

namespace {

// Lines that follow one another with the same case cells (the lines of a
// case, in list order) share one record of them.
class SharedCaseCells {
public:
    QExplicitlySharedDataPointer<PdcCaseCells> of(
        const QString& caseNo, const QString& party, const QString& city, const QString& phone, const QString& amount)
    {
        if (!m_last || m_last->caseNo != caseNo || m_last->party != party || m_last->city != city
            || m_last->phone != phone || m_last->amount != amount) {
            m_last = new PdcCaseCells;
            m_last->caseNo = caseNo;
            m_last->party = party;
            m_last->city = city;
            m_last->phone = phone;
            m_last->amount = amount;
        }
        return m_last;
    }

private:
    QExplicitlySharedDataPointer<PdcCaseCells> m_last;
};

} // namespace

const QStringList& PdcHeadings()
{
    static const QStringList h{QStringLiteral("Cheque Date"), QStringLiteral("Case No"), QStringLiteral("Party"),
        QStringLiteral("City"), QStringLiteral("Phone"), QStringLiteral("Cheque No."), QStringLiteral("Chq Amt.")};
    return h;
}

namespace {

// The search's conditions on the cheque row p after its period, and their
// values after the period's two dates.
// An empty search box matches every stored value (its pattern is "%"),
// so its column is only asked to hold one: the folding match is not run
// on every cheque of the years for nothing.
QString searchConditions(const PdcSearch& search, QVariantList& values)
{
    QString where;
    const std::pair<const char*, const QString*> boxes[] = {
        {"p.AccountName", &search.party}, {"p.CaseNo", &search.caseNo}, {"p.PDCNo", &search.chequeNo}};
    for (const auto& [column, typed] : boxes) {
        if (typed->isEmpty()) {
            where += QStringLiteral(" AND %1 IS NOT NULL").arg(QLatin1String(column));
        } else {
            where += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(QLatin1String(column));
            values.append(db::likeFromStart(*typed));
        }
    }
    return where;
}

// The cheques of the period: the cheques are found through the date index
// and read in the order they are stored (read in date order, a long period
// would visit the table's pages out of order, each many times).
const char* const kChequesOfPeriod = "p.rowid IN (SELECT rowid FROM PDC WHERE OD1 BETWEEN ? AND ?) "
                                     "AND p.TransactionType IN ('New Case','Old Case')";
// The same when the period holds a good part of the cheques (years of them):
// the table read through, in stored order, without the index's detour.
const char* const kChequesOfLongPeriod = "p.OD1 BETWEEN ? AND ? AND p.TransactionType IN ('New Case','Old Case')";

// The cheques dated in the period (of every kind), and whether they are an
// eighth of the table or more: reading the whole table is then quicker than
// finding them one by one.
struct PeriodSize {
    qint64 cheques = 0;
    bool whole = false;
};

PeriodSize sizeOfPeriod(const QVariantList& period)
{
    const qint64 all = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM PDC")).toLongLong();
    const qint64 inPeriod = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT COUNT(*) FROM PDC WHERE OD1 BETWEEN ? AND ?"), period)
                                .toLongLong();
    return {inPeriod, all > 0 && inPeriod * 8 >= all};
}

// The amount's text, kept while the amount repeats (the lines of a case
// follow one another).
class AmountText {
public:
    const QString& of(const Figure& amount)
    {
        if (amount.isNull())
            m_text = QString();
        else if (!sameAmount(m_shown, amount))
            m_text = rounding::formatGrouped(amount.value());
        m_shown = amount;
        return m_text;
    }

private:
    Figure m_shown = Figure::empty();
    QString m_text;
};

// Every line in one statement, the engine joining and ordering: the road of
// cheque rows whose keys, case numbers or dates are stored otherwise than
// the program writes them.
QList<PdcLine> loadInOneStatement(const PdcSearch& search)
{
    QVariantList values{figures::sqlDate(search.from), figures::sqlDate(search.to)};
    const QString where = searchConditions(search, values);
    db::Cursor q(db::CompanyDatabase,
        QStringLiteral("SELECT p.VoucherID, p.PDCDate, p.CaseNo, p.AccountName, a.City, a.Phone, p.PDCNo, "
                       "v.InstallmentRest FROM PDC p LEFT JOIN Account a ON a.AccountID = p.AccountID "
                       "LEFT JOIN Voucher v ON v.VoucherID = p.VoucherID WHERE %1%2 ORDER BY p.CaseNo, p.OD1")
            .arg(QLatin1String(kChequesOfPeriod), where),
        values);
    constexpr int kColumns = 8;
    db::Cursor::Column row[kColumns];
    ColumnText texts[kColumns];
    AmountText amountText;
    SharedCaseCells shared;
    QList<PdcLine> lines;
    while (q.next()) {
        q.readRow(row, kColumns);
        PdcLine l;
        l.voucherId = row[0].stored == db::Cursor::Stored::Integer ? row[0].integer : q.toLongLong(0);
        const db::Cursor::Stored kind = row[7].stored;
        if (kind == db::Cursor::Stored::Null)
            l.amount = Figure::null();
        else
            l.amount = kind == db::Cursor::Stored::Integer || kind == db::Cursor::Stored::Real ? row[7].real
                                                                                                 : q.toDouble(7);
        l.chequeDate = texts[1].read(row[1], q, 1);
        l.chequeNo = texts[6].read(row[6], q, 6);
        l.caseCells = shared.of(texts[2].read(row[2], q, 2), texts[3].read(row[3], q, 3), texts[4].read(row[4], q, 4),
            texts[5].read(row[5], q, 5), amountText.of(l.amount));
        lines << std::move(l);
    }
    return lines;
}

} // namespace

QList<PdcLine> LoadPdcList(const PdcSearch& search)
{
    // Read on the engine itself (a span of years holds a few hundred
    // thousand cheques): no QVariant per value. The cheques are read in
    // stored order with their own columns alone; the party's city and phone
    // and the case's amount are read once for each party and case, and the
    // lines put in case-number then cheque-date order here: the engine's
    // sort of every line, with the folding comparison of the case numbers
    // at each step, took most of the time. The order is the engine's: the
    // case numbers ranked by the engine's own comparison (equal under it,
    // one rank), then the cheque dates as stored, then stored order, as the
    // engine's sort leaves equal lines.
    db::ReadTransaction snapshot(db::CompanyDatabase);
    QVariantList values{figures::sqlDate(search.from), figures::sqlDate(search.to)};
    const QString where = searchConditions(search, values);
    const PeriodSize size = sizeOfPeriod(values.mid(0, 2));
    const bool whole = size.whole;
    db::Cursor q(db::CompanyDatabase,
        QStringLiteral("SELECT p.VoucherID, p.PDCDate, p.CaseNo, p.AccountName, p.AccountID, p.PDCNo, p.OD1 "
                       "FROM PDC p%1 WHERE %2%3 ORDER BY p.rowid")
            .arg(whole ? QStringLiteral(" NOT INDEXED") : QString(),
                QLatin1String(whole ? kChequesOfLongPeriod : kChequesOfPeriod), where),
        values);
    // The lines in stored order, the party's and the case's cells still to
    // come, and beside each what puts it in order and finds its party: its
    // case number's and cheque date's places among the distinct ones.
    struct Key {
        int caseNo = 0;
        int date = 0;
        qint64 accountId = 0;
        bool accountKey = false; // an integer key that may find the party
    };
    constexpr int kColumns = 7;
    db::Cursor::Column row[kColumns];
    ColumnText texts[kColumns];
    // The cheque dates repeat across the cases: one text each.
    QHash<QByteArray, QString> chequeDates;
    QHash<QString, int> caseNos;
    QHash<QByteArray, int> dates;
    QSet<qint64> vouchers, parties;
    // A cheque as read: its own cells and its case's number and party.
    // (The case number by its place, the party by its place among the
    // party names read.)
    struct Read {
        qint64 voucherId = 0;
        QString chequeDate, chequeNo;
        int party = 0;
    };
    std::vector<QString> partyNames;
    std::vector<Read> stored;
    std::vector<Key> keys;
    stored.reserve(size_t(size.cheques));
    keys.reserve(size_t(size.cheques));
    // The lines of a case mostly follow one another as stored: its number's
    // place, its key and its party's are those of the line before.
    QString lastCaseNo;
    int lastCaseIndex = -1;
    qint64 lastVoucher = 0, lastParty = 0;
    bool anyLine = false, anyParty = false;
    while (q.next()) {
        q.readRow(row, kColumns);
        using S = db::Cursor::Stored;
        if (row[0].stored != S::Integer || (row[4].stored != S::Integer && row[4].stored != S::Null)
            || row[2].stored != S::Text || row[6].stored != S::Text)
            return loadInOneStatement(search);
        Read l;
        Key k;
        l.voucherId = row[0].integer;
        k.accountKey = row[4].stored == S::Integer;
        k.accountId = row[4].integer;
        QString chequeDate;
        if (row[1].stored == S::Text) {
            const QByteArray bytes = QByteArray::fromRawData(row[1].text.data(), row[1].text.size());
            auto it = chequeDates.constFind(bytes);
            if (it == chequeDates.constEnd())
                it = chequeDates.insert(row[1].text.toByteArray(), QString::fromUtf8(row[1].text));
            chequeDate = *it;
        } else {
            chequeDate = texts[1].read(row[1], q, 1);
        }
        const QString caseNo = texts[2].read(row[2], q, 2);
        if (lastCaseIndex >= 0 && caseNo.constData() == lastCaseNo.constData()) {
            k.caseNo = lastCaseIndex; // the same text as the line before's
        } else {
            auto it = caseNos.constFind(caseNo);
            if (it == caseNos.constEnd())
                it = caseNos.insert(caseNo, int(caseNos.size()));
            k.caseNo = it.value();
            lastCaseNo = caseNo;
            lastCaseIndex = k.caseNo;
        }
        {
            const QByteArray bytes = QByteArray::fromRawData(row[6].text.data(), row[6].text.size());
            auto it = dates.constFind(bytes);
            if (it == dates.constEnd())
                it = dates.insert(row[6].text.toByteArray(), int(dates.size()));
            k.date = it.value();
        }
        l.chequeDate = std::move(chequeDate);
        {
            // A party's name mostly repeats from the line before (the same
            // text handed over): one place for the run.
            const QString party = texts[3].read(row[3], q, 3);
            if (partyNames.empty() || party.constData() != partyNames.back().constData()
                || party.size() != partyNames.back().size() || party.isNull() != partyNames.back().isNull())
                partyNames.push_back(party);
            l.party = int(partyNames.size()) - 1;
        }
        // A cheque's number is its own: read as it is, no repeat looked for.
        l.chequeNo = row[5].stored == S::Text ? QString::fromUtf8(row[5].text) : texts[5].read(row[5], q, 5);
        if (!anyLine || l.voucherId != lastVoucher)
            vouchers.insert(l.voucherId);
        lastVoucher = l.voucherId;
        anyLine = true;
        if (k.accountKey && (!anyParty || k.accountId != lastParty)) {
            parties.insert(k.accountId);
            lastParty = k.accountId;
            anyParty = true;
        }
        stored.push_back(std::move(l));
        keys.push_back(k);
    }
    if (stored.empty())
        return {};

    // The case numbers ranked as the engine orders them (equal under its
    // comparison, one rank); the dates as stored, byte by byte.
    std::vector<int> caseRank(size_t(caseNos.size()), 0);
    QStringList byPlace(caseNos.size());
    {
        // The numbers in the order of their places: an element's key is its place.
        for (auto it = caseNos.cbegin(); it != caseNos.cend(); ++it)
            byPlace[it.value()] = it.key();
        db::Cursor r(db::CompanyDatabase,
            QStringLiteral("SELECT key, DENSE_RANK() OVER (ORDER BY value COLLATE NOCASE) FROM json_each(?)"),
            {QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(byPlace)).toJson(QJsonDocument::Compact))});
        while (r.next())
            caseRank[size_t(r.toLongLong(0))] = int(r.toLongLong(1));
    }
    std::vector<int> dateRank(size_t(dates.size()), 0);
    {
        std::vector<std::pair<QByteArray, int>> distinct;
        distinct.reserve(size_t(dates.size()));
        for (auto it = dates.cbegin(); it != dates.cend(); ++it)
            distinct.emplace_back(it.key(), it.value());
        std::sort(distinct.begin(), distinct.end());
        for (size_t i = 0; i < distinct.size(); ++i)
            dateRank[size_t(distinct[i].second)] = int(i);
    }
    const auto keysJson = [](const QSet<qint64>& set) { return figures::KeysJson(QList<qint64>(set.cbegin(), set.cend())); };
    QHash<qint64, std::pair<QString, QString>> places;
    {
        db::Cursor a(db::CompanyDatabase,
            QStringLiteral("SELECT AccountID, City, Phone FROM Account WHERE AccountID IN (SELECT value FROM json_each(?))"),
            {keysJson(parties)});
        ColumnText city, phone;
        db::Cursor::Column cells[3];
        while (a.next()) {
            a.readRow(cells, 3);
            places.insert(a.toLongLong(0), {city.read(cells[1], a, 1), phone.read(cells[2], a, 2)});
        }
    }
    QHash<qint64, Figure> amounts;
    {
        db::Cursor v(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, InstallmentRest FROM Voucher WHERE VoucherID IN (SELECT value FROM json_each(?))"),
            {keysJson(vouchers)});
        while (v.next())
            amounts.insert(v.toLongLong(0), v.isNull(1) ? Figure::null() : Figure(v.toDouble(1)));
    }

    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const Key& a = keys[size_t(x)];
        const Key& b = keys[size_t(y)];
        const int caseA = caseRank[size_t(a.caseNo)], caseB = caseRank[size_t(b.caseNo)];
        if (caseA != caseB)
            return caseA < caseB;
        return dateRank[size_t(a.date)] < dateRank[size_t(b.date)];
    });

    AmountText amountText;
    SharedCaseCells shared;
    const QString none;
    QList<PdcLine> lines;
    lines.reserve(qsizetype(stored.size()));
    bool looked = false, lookedAccountKey = false;
    qint64 lookedVoucher = 0, lookedAccount = 0;
    Figure amount = Figure::null();
    const QString* city = &none;
    const QString* phone = &none;
    for (const int at : order) {
        Read& r = stored[size_t(at)];
        const Key& k = keys[size_t(at)];
        PdcLine l;
        l.voucherId = r.voucherId;
        // A case's lines follow one another: its amount and its party's
        // place are the line before's.
        if (!looked || l.voucherId != lookedVoucher) {
            const auto found = amounts.constFind(l.voucherId);
            amount = found != amounts.constEnd() ? found.value() : Figure::null();
            lookedVoucher = l.voucherId;
        }
        l.amount = amount;
        if (!looked || k.accountKey != lookedAccountKey || k.accountId != lookedAccount) {
            city = &none;
            phone = &none;
            if (k.accountKey) {
                const auto place = places.constFind(k.accountId);
                if (place != places.constEnd()) {
                    city = &place->first;
                    phone = &place->second;
                }
            }
            lookedAccountKey = k.accountKey;
            lookedAccount = k.accountId;
        }
        looked = true;
        l.chequeDate = std::move(r.chequeDate);
        l.chequeNo = std::move(r.chequeNo);
        l.caseCells = shared.of(
            byPlace.at(k.caseNo), partyNames[size_t(r.party)], *city, *phone, amountText.of(l.amount));
        r = Read();
        lines << std::move(l);
    }
    return lines;
}

Figure PdcTotal(const QList<PdcLine>& lines)
{
    figures::PaiseTotal total;
    for (const PdcLine& l : lines)
        total += l.amount;
    return total.amount();
}

QString PdcTotalText(const Figure& total)
{
    return total.isNull() ? QString() : rounding::formatGrouped(total.value(), 2);
}

spreadsheet::Sheet PdcSheet(const QList<PdcLine>& lines, const QDate& from, const QDate& to)
{
    spreadsheet::Sheet sheet;
    sheet.setAllBold(true);
    sheet.setStreamed(true);
    sheet.reserve(13 + 7 * lines.size());
    const QStringList head{QStringLiteral("PDC "), QStringLiteral("LIST"), QStringLiteral("FROM: "), dates::text(from),
        QStringLiteral(" To: "), dates::text(to)};
    for (int c = 0; c < head.size(); ++c)
        sheet.text(0, c, head.at(c), true);
    for (int c = 0; c < PdcHeadings().size(); ++c)
        sheet.text(2, c, PdcHeadings().at(c), true);
    for (int i = 0; i < lines.size(); ++i) {
        const PdcLine& l = lines.at(i);
        for (int c = 0; c < 6; ++c)
            sheet.text(3 + i, c, l.cell(c), true);
        if (!l.amount.isNull())
            sheet.number(3 + i, 6, l.amount.value(), true);
    }
    return sheet;
}

} // namespace pdc
