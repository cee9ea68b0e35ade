#include "reports/accounts/LedgerReader.h"


#include <QSqlQuery>
#include <QVarLengthArray>

#include <climits>
#include <iterator>
#include <numeric>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace ledger {

namespace {

bool digits(const char* p, int n)
{
    for (int k = 0; k < n; ++k)
        if (p[k] < '0' || p[k] > '9')
            return false;
    return true;
}

// "yyyy-MM-dd" (a time of day after it ignored) without the general parser;
// anything else through QDate's own.
bool plainIso(QByteArrayView iso)
{
    const char* p = iso.data();
    return iso.size() >= 10 && digits(p, 4) && p[4] == '-' && digits(p + 5, 2) && p[7] == '-' && digits(p + 8, 2);
}

} // namespace

QDate isoDate(QByteArrayView iso)
{
    if (plainIso(iso)) {
        const char* p = iso.data();
        auto n = [p](int at, int len) {
            int v = 0;
            for (int k = 0; k < len; ++k)
                v = v * 10 + (p[at + k] - '0');
            return v;
        };
        return QDate(n(0, 4), n(5, 2), n(8, 2));
    }
    return QDate::fromString(QString::fromUtf8(iso).left(10), Qt::ISODate);
}

// "yyyy-MM-dd" as "dd-MM-yyyy" without formatting the date (the long ledgers
// show a hundred thousand of them); anything else through QDate.
QString dayMonthYear(QByteArrayView iso, const QDate& date)
{
    if (plainIso(iso)) {
        QString out(10, Qt::Uninitialized);
        QChar* o = out.data();
        const char* i = iso.data();
        const int order[10] = {8, 9, -1, 5, 6, -1, 0, 1, 2, 3};
        for (int k = 0; k < 10; ++k)
            o[k] = order[k] < 0 ? QLatin1Char('-') : QLatin1Char(i[order[k]]);
        return out;
    }
    return dates::text(date);
}

// A posting without a voucher row: the voucher's columns empty.
void clearVoucher(LedgerPosting& p)
{
    p.transactionType = p.vchNo = p.longNarration = p.purchaseBillNo = p.purchaseBillDate = p.descriptionOfItems =
        p.chequeNo = p.chequeDate = p.bankName = p.grrrNo = QString();
    p.voucherDate = QDate();
    p.penalCharges = p.bounceCharges = p.collectionCharges = p.biaInterest = Figure::null();
}

// A charge column: Null stays Null, anything else its number.
Figure charge(const db::Cursor& q, int column)
{
    return q.isNull(column) ? Figure::null() : Figure(q.toDouble(column));
}

// A list of n numbers for a million lines, on large pages where the system
// gives them (advised before the numbers are first written).
std::vector<qint32> numbers(size_t n, qint32 value)
{
    std::vector<qint32> out;
    out.reserve(n);
    largeblocks::adviseLargePages(out.data(), n * sizeof(qint32));
    out.assign(n, value);
    return out;
}

// Hands a shared text over unless the posting holds those very characters
// already (the line before had them): no count of its holders changed.
void share(QString& to, const QString& from)
{
    if (to.constData() != from.constData() || to.size() != from.size() || to.isNull() != from.isNull())
        to = from;
}

PostingReader::PostingReader(Contras contras, std::optional<NarrationRule> narrationOnly, Road road)
    : m_contras(contras), m_narrationOnly(narrationOnly), m_road(road)
{
    if (m_narrationOnly)
        m_lineTexts = std::make_shared<accountreports::LineTexts>();
}

PostingReader::~PostingReader()
{
    // The ledgers built keep the texts; the look-up table goes.
    if (m_lineTexts)
        m_lineTexts->finish();
}

void PostingReader::readContras(db::Cursor& q, std::optional<qint64> only)
{
    m_map = std::make_unique<ContraMap>();
    m_counts.clear();
    ContraMap& map = *m_map;
    // One voucher's lines as they come; the bytes of their names held until
    // the voucher is whole, and only the names picked as contras looked up.
    struct Row {
        ContraMap::Line line;
        qsizetype from = 0; // the name's bytes in names
        qsizetype size = 0;
        int name = -1;      // the name already looked up (a name not stored as text)
    };
    std::vector<Row> rows;
    QByteArray names;
    std::vector<int> lastName; // by account id (small ids): the name its last contra had
    const ContraMap::Key listed{1, only.value_or(0)};
    qsizetype listedLines = 0;
    const auto byRowid = [](const Row& a, const Row& b) { return a.line.rowid < b.line.rowid; };
    const auto voucherDone = [&] {
        if (!std::is_sorted(rows.begin(), rows.end(), byRowid))
            std::sort(rows.begin(), rows.end(), byRowid);
        // Each line once (a voucher read again for another line of the account).
        rows.erase(std::unique(rows.begin(), rows.end(),
                       [](const Row& a, const Row& b) { return a.line.rowid == b.line.rowid; }),
            rows.end());
        if (only)
            listedLines += std::count_if(
                rows.begin(), rows.end(), [&](const Row& r) { return r.line.account == listed; });
        for (size_t k = 0; k < rows.size(); ++k)
            rows[k].line.name = int(k);
        map.voucher(
            int(rows.size()), [&](int i) -> const ContraMap::Line& { return rows[size_t(i)].line; },
            [&](int i, int pick) {
                const ContraMap::Line& l = rows[size_t(i)].line;
                if (only && !(l.account == listed))
                    return;
                Row& p = rows[size_t(pick)];
                if (p.name < 0) {
                    const ContraMap::Key& a = p.line.account;
                    const bool smallId = a.kind == 1 && a.value >= 0 && a.value < (1 << 22);
                    if (smallId && size_t(a.value) >= lastName.size())
                        lastName.resize(size_t(a.value) + 1, -1);
                    int& last = smallId ? lastName[size_t(a.value)] : p.name;
                    p.name = map.textName(QByteArrayView(names.constData() + p.from, p.size), last);
                    last = p.name;
                }
                map.keep(l.rowid, p.name);
            });
        rows.clear();
        names.resize(0);
    };
    bool any = false;
    qint64 voucher = 0;
    bool voucherNull = false;
    using Stored = db::Cursor::Stored;
    db::Cursor::Column columns[5]; // the row's columns read at once
    while (q.next()) {
        q.readRow(columns, 5);
        const bool isNull = columns[0].stored == Stored::Null;
        const qint64 id = accountreports::integerOf(columns[0], q, 0);
        if (any && (isNull != voucherNull || id != voucher))
            voucherDone();
        any = true;
        voucher = id;
        voucherNull = isNull;
        Row row;
        ContraMap::Line& line = row.line;
        line.account = map.key(columns[1], q, 1);
        if (!only && line.account.kind == 1)
            ++m_counts[line.account.value];
        line.side = map.key(columns[2], q, 2);
        line.rowid = accountreports::integerOf(columns[4], q, 4);
        // Only a line that can be a contra needs its name.
        if (line.account.kind != 0 && line.side.kind != 0) {
            if (columns[3].stored == Stored::Text) {
                const QByteArrayView bytes = columns[3].text;
                row.from = names.size();
                row.size = bytes.size();
                names.append(bytes.data(), bytes.size());
            } else {
                row.name = map.name(q, 3, *this);
            }
        }
        rows.push_back(row);
    }
    if (any)
        voucherDone();
    if (only)
        m_counts.insert(*only, listedLines);
    map.finish();
}

QList<LedgerPosting> PostingReader::read(qint64 accountId, const QDate& from, const QDate& to)
{
    QList<LedgerPosting> out;
    read(accountId, from, to, [&](const LedgerPosting& p) {
        if (out.isEmpty())
            out.reserve(expected(accountId));
        out.append(p);
        // The postings outlive the reader: each carries its own narration.
        if (p.texts) {
            LedgerPosting& last = out.last();
            last.narration = p.texts->at(p.narrationAt);
            last.contra = p.texts->at(p.contraAt);
            last.texts = nullptr;
            last.narrationAt = last.contraAt = -1;
        }
    });
    return out;
}

void PostingReader::read(qint64 accountId, const QDate& from, const QDate& to,
    const std::function<void(const LedgerPosting&)>& each)
{
    const QVariantList values{accountId, from.toString(Qt::ISODate), to.toString(Qt::ISODate)};
    if (m_contras == Contras::AllVouchers) {
        if (m_vouchersLater || readAhead(from, to)) {
            readStoredLines(accountId, each);
            return;
        }
        if (!m_map) {
            db::Cursor all(db::CompanyDatabase, kAllVoucherLinesSql);
            readContras(all);
        }
        if (!m_vouchers)
            readVouchers();
        readLines(values, each);
        return;
    }
    if (takesStoredOrder(accountId, from, to)) {
        readStored(from, to, accountId);
        // The vouchers of the account's lines alone.
        std::vector<qint64> ids;
        ids.reserve(m_stored->lines.size());
        for (const StoredLines::Line& l : m_stored->lines)
            if (l.joins)
                ids.push_back(l.voucherId);
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        readVouchers(&ids);
        enterStoredTexts();
        readStoredLines(accountId, each);
        m_stored.reset();
        m_vouchers.reset();
        m_map.reset();
        return;
    }
    if (m_contras == Contras::None) {
        m_map.reset();
    } else {
        if (!m_lines)
            m_lines = std::make_unique<db::Cursor>(db::CompanyDatabase, kAccountVoucherLinesSql, values);
        else
            m_lines->rebind(values);
        readContras(*m_lines, accountId);
    }
    if (!m_cursor)
        m_cursor = std::make_unique<db::Cursor>(db::CompanyDatabase, postingsSql(m_narrationOnly), values);
    else
        m_cursor->rebind(values);
    db::Cursor& q = *m_cursor;
    // One account's postings: each voucher's texts are read once, as they are.
    const auto plainText = [](const db::Cursor& c, int column) { return c.toString(column); };
    LedgerPosting p;
    while (q.next()) {
        readLineHead(q, p);
        p.hasVoucher = !q.isNull(6);
        if (m_narrationOnly) {
            p.narrationRule = m_narrationOnly;
            p.narration = p.hasVoucher ? readNarration(q, 6) : QString();
            each(p);
            continue;
        }
        if (p.hasVoucher) {
            p.transactionType = shared(q, 7);
            readVoucherTexts(q, 8, p, plainText);
            p.grrrNo = q.toString(17);
            p.penalCharges = charge(q, 18);
            p.bounceCharges = charge(q, 19);
            p.collectionCharges = charge(q, 20);
            p.biaInterest = charge(q, 21);
        } else {
            clearVoucher(p);
        }
        each(p);
    }
}

QString PostingReader::readNarration(const db::Cursor& q, int first)
{
    // Only the columns the rule comes to are read, in the column order of
    // kVoucherColumns from its first.
    return narrationOf(*m_narrationOnly, [&](VoucherText t) -> QString {
        switch (t) {
        case VoucherText::TransactionType: return shared(q, first + 1);
        case VoucherText::VchNo: return q.toString(first + 2);
        case VoucherText::VoucherDate: return dates::text(isoDate(q.utf8(first + 3)));
        case VoucherText::LongNarration: return shared(q, first + 4);
        case VoucherText::PurchaseBillNo: return q.toString(first + 5);
        case VoucherText::PurchaseBillDate: return shared(q, first + 6);
        case VoucherText::DescriptionOfItems: return shared(q, first + 7);
        case VoucherText::ChequeNo: return q.toString(first + 8);
        case VoucherText::ChequeDate: return shared(q, first + 9);
        case VoucherText::BankName: return shared(q, first + 10);
        }
        return {};
    });
}

void PostingReader::readLineHead(const db::Cursor& q, LedgerPosting& p)
{
    using Stored = db::Cursor::Stored;
    db::Cursor::Column c[6]; // the row's columns read at once
    q.readRow(c, 6);
    const QByteArrayView iso = c[0].stored == Stored::Text ? c[0].text : q.utf8(0);
    const QDate date = isoDate(iso);
    // The posting is reused: a date's text is made once for its lines.
    if (date != p.date || !date.isValid() || p.dateText.isEmpty())
        p.dateText = date.isValid() ? dayMonthYear(iso, date) : QString();
    p.date = date;
    share(p.tranType, c[1].stored == Stored::Text ? shared(c[1].text, 1) : shared(q, 1));
    p.voucherId = accountreports::integerOf(c[2], q, 2);
    share(p.dc, c[3].stored == Stored::Text ? shared(c[3].text, 3) : shared(q, 3));
    p.amount = c[4].stored == Stored::Null ? Figure::null() : Figure(accountreports::numberOf(c[4], q, 4));
    if (m_map)
        share(p.contra, m_map->find(accountreports::integerOf(c[5], q, 5)));
}

void PostingReader::readLines(const QVariantList& values, const std::function<void(const LedgerPosting&)>& each)
{
    if (!m_cursor)
        m_cursor = std::make_unique<db::Cursor>(db::CompanyDatabase, kLinesSql, values);
    else
        m_cursor->rebind(values);
    db::Cursor& q = *m_cursor;
    LedgerPosting p;
    while (q.next()) {
        readLineHead(q, p);
        if (m_narrationOnly)
            p.contraAt = m_lineTexts->enter(p.contra);
        // The voucher of the line as the join finds it: by an integer id.
        qsizetype at = -1;
        if (!q.isNull(2) && !q.isText(2) && double(p.voucherId) == q.toDouble(2))
            at = m_vouchers->find(p.voucherId);
        handOver(p, at, each);
    }
}

void PostingReader::handOver(LedgerPosting& p, qsizetype at, const std::function<void(const LedgerPosting&)>& each) const
{
    p.hasVoucher = at >= 0;
    if (m_narrationOnly) {
        p.narrationRule = m_narrationOnly;
        p.texts = m_lineTexts.get();
        p.narrationAt = at == kVoucherLater ? LedgerPosting::kNarrationLater
            : at >= 0                      ? m_vouchers->narrations[size_t(at)]
                                           : -1;
        each(p);
        return;
    }
    const VoucherStore::Details* d = at >= 0 ? &m_vouchers->details[size_t(at)] : nullptr;
    if (d) {
        p.transactionType = d->transactionType;
        p.vchNo = d->vchNo;
        p.voucherDate = d->voucherDate;
        p.longNarration = d->longNarration;
        p.purchaseBillNo = d->purchaseBillNo;
        p.purchaseBillDate = d->purchaseBillDate;
        p.descriptionOfItems = d->descriptionOfItems;
        p.chequeNo = d->chequeNo;
        p.chequeDate = d->chequeDate;
        p.bankName = d->bankName;
        p.grrrNo = d->grrrNo;
        p.penalCharges = d->charges[0];
        p.bounceCharges = d->charges[1];
        p.collectionCharges = d->charges[2];
        p.biaInterest = d->charges[3];
    } else {
        clearVoucher(p);
    }
    each(p);
}

QString PostingReader::shared(const db::Cursor& q, int column)
{
    if (!q.isText(column))
        return q.toString(column);
    return shared(q.utf8(column), column);
}

QString PostingReader::shared(QByteArrayView b, int column)
{
    if (b.isEmpty())
        return QString(QLatin1String(""));
    // A column mostly repeats the text of the row before (a line's type and
    // side): that text is handed over again without a look-up.
    if (column < kLastTexts) {
        LastText& last = m_last[column];
        if (last.bytes == b)
            return last.text;
        last.bytes = QByteArray(b.data(), b.size());
        last.text = shared(b);
        return last.text;
    }
    return shared(b);
}

QString PostingReader::shared(QByteArrayView b)
{
    const QByteArray key = QByteArray::fromRawData(b.data(), b.size());
    const auto it = m_texts.constFind(key);
    if (it != m_texts.constEnd())
        return it.value();
    const QString text = QString::fromUtf8(b);
    m_texts.insert(QByteArray(b.data(), b.size()), text);
    return text;
}

} // namespace ledger
