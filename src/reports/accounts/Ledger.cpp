#include "reports/accounts/Ledger.h"

#include "data/Balances.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"

#include <QSqlQuery>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace ledger {

namespace {

// The lines of the account in the period with their voucher and the first
// other-side line of another account. The contra subquery runs on the
// voucher index; stored order is rowid order.
const QString kPostingsSql = QStringLiteral(
    "SELECT t.Date, t.TranType, t.VoucherID, t.DC, t.Amount, "
    "(SELECT c.AccountName FROM Tran c WHERE c.VoucherID = t.VoucherID AND c.AccountID <> t.AccountID "
    "AND c.DC <> t.DC ORDER BY c.rowid LIMIT 1), "
    "v.VoucherID, v.TransactionType, v.VchNo, v.Date, v.LongNarration, v.PurchaseBillNo, v.PurchaseBillDate, "
    "v.DescriptionOfItems, v.ChequeNo, v.ChequeDate, v.BankName, "
    "v.GRRRNo, v.PenalCharges, v.BounceCharges, v.CollectionCharges, v.BIAInterest "
    "FROM Tran t LEFT JOIN Voucher v ON v.VoucherID = t.VoucherID "
    "WHERE t.AccountID = ? AND t.Date BETWEEN ? AND ? ORDER BY t.Date, t.VoucherID, t.DC");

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

// The text of an amount already rounded to two decimals, as
// rounding::formatGrouped (grouped) or formatPlain gives it, with a suffix,
// made in one piece: the long ledgers format a few hundred thousand of them.
QString money(double value, bool grouped, QLatin1StringView suffix = {})
{
    const double r = rounding::roundHalfAway(value, 2);
    if (!std::isfinite(r) || std::fabs(r) >= 1e13) {
        const QString text = grouped ? rounding::formatGrouped(value) : rounding::formatPlain(value);
        return suffix.isEmpty() ? text : text + suffix;
    }
    qint64 cents = std::llround(r * 100);
    const bool negative = cents < 0;
    if (negative)
        cents = -cents;
    char16_t buf[64];
    int at = 64;
    for (qsizetype k = suffix.size() - 1; k >= 0; --k)
        buf[--at] = char16_t(uchar(suffix.at(k).toLatin1()));
    buf[--at] = char16_t(u'0' + cents % 10);
    cents /= 10;
    buf[--at] = char16_t(u'0' + cents % 10);
    cents /= 10;
    buf[--at] = u'.';
    int written = 0;
    do {
        if (grouped && written > 0 && written % 3 == 0)
            buf[--at] = u',';
        buf[--at] = char16_t(u'0' + cents % 10);
        cents /= 10;
        ++written;
    } while (cents > 0);
    if (negative)
        buf[--at] = u'-';
    return QString(reinterpret_cast<const QChar*>(buf + at), 64 - at);
}

// Removes the binary noise of a sum of amounts of a few decimals.
double clean(double v)
{
    const double r = std::round(v * 1e6) / 1e6;
    return r == 0 ? 0.0 : r;
}

Figure cleanFigure(const Figure& f)
{
    return f.isAmount() ? Figure(clean(f.value())) : f;
}

class Formatter {
public:
    explicit Formatter(const LedgerOptions& o) : m_o(o) {}

    // The value a cell shows (rounded as the option says, then as the format
    // rounds) and its text.
    double shown(double v, bool roundFirst) const
    {
        if (roundFirst)
            v = rounding::roundHalfEven(v, 2);
        return rounding::roundHalfAway(v, 2);
    }
    QString text(double v, QLatin1StringView suffix = {}) const
    {
        return money(v, m_o.format == AmountFormat::Grouped, suffix);
    }
    bool roundPostings() const { return m_o.rounding == PostingRounding::HalfEvenThenFormat; }

private:
    const LedgerOptions& m_o;
};

bool filled(const QString& s)
{
    return !s.isEmpty();
}

QString billText(const LedgerPosting& p)
{
    return QStringLiteral("Bill No. ") + p.purchaseBillNo + QStringLiteral(" Dated: ") + p.purchaseBillDate;
}

} // namespace

LedgerOptions LedgerWindowOptions()
{
    return {OpeningStyle::Line, PostingRounding::HalfEvenThenFormat, AmountFormat::Grouped,
        NarrationRule::ChequeDetails, true};
}

LedgerOptions LedgerOfAccountOptions()
{
    return {OpeningStyle::Line, PostingRounding::FormatOnly, AmountFormat::Grouped, NarrationRule::ByVoucherType,
        true};
}

LedgerOptions ContinuousLedgerOptions()
{
    return {OpeningStyle::Line, PostingRounding::HalfEvenThenFormat, AmountFormat::Plain,
        NarrationRule::BillNumberAndSale, false};
}

LedgerOptions FirstLedgerWindowOptions()
{
    return {OpeningStyle::Box, PostingRounding::HalfEvenThenFormat, AmountFormat::Grouped,
        NarrationRule::BillNumberAndSale, true};
}

LedgerOptions FirstLedgerOfAccountOptions()
{
    return {OpeningStyle::Box, PostingRounding::FormatOnly, AmountFormat::Grouped, NarrationRule::BillNumber, true};
}

QString PlainNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    QString s = QString::number(clean(value), 'f', 6);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QList<LedgerPosting> ReadLedgerPostings(qint64 accountId, const QDate& from, const QDate& to)
{
    PostingReader reader;
    return reader.read(accountId, from, to);
}

PostingReader::PostingReader() = default;
PostingReader::~PostingReader() = default;

QList<LedgerPosting> PostingReader::read(qint64 accountId, const QDate& from, const QDate& to)
{
    const QVariantList values{accountId, from.toString(Qt::ISODate), to.toString(Qt::ISODate)};
    if (!m_cursor)
        m_cursor = std::make_unique<db::Cursor>(db::CompanyDatabase, kPostingsSql, values);
    else
        m_cursor->rebind(values);
    db::Cursor& q = *m_cursor;
    QList<LedgerPosting> out;
    while (q.next()) {
        LedgerPosting p;
        const QByteArrayView iso = q.utf8(0);
        p.date = isoDate(iso);
        p.dateText = p.date.isValid() ? dayMonthYear(iso, p.date) : QString();
        p.tranType = shared(q, 1);
        p.voucherId = q.toLongLong(2);
        p.dc = shared(q, 3);
        p.amount = q.isNull(4) ? Figure::null() : Figure(q.toDouble(4));
        p.contra = shared(q, 5);
        p.hasVoucher = !q.isNull(6);
        if (p.hasVoucher) {
            p.transactionType = shared(q, 7);
            p.vchNo = q.toString(8);
            p.voucherDate = isoDate(q.utf8(9));
            p.longNarration = q.toString(10);
            p.purchaseBillNo = q.toString(11);
            p.purchaseBillDate = q.toString(12);
            p.descriptionOfItems = q.toString(13);
            p.chequeNo = q.toString(14);
            p.chequeDate = q.toString(15);
            p.bankName = q.toString(16);
            p.grrrNo = q.toString(17);
            if (!q.isNull(18))
                p.penalCharges = q.toDouble(18);
            if (!q.isNull(19))
                p.bounceCharges = q.toDouble(19);
            if (!q.isNull(20))
                p.collectionCharges = q.toDouble(20);
            if (!q.isNull(21))
                p.biaInterest = q.toDouble(21);
        }
        out.append(std::move(p));
    }
    return out;
}

QString PostingReader::shared(const db::Cursor& q, int column)
{
    if (!q.isText(column))
        return q.toString(column);
    const QByteArrayView b = q.utf8(column);
    if (b.isEmpty())
        return QString(QLatin1String(""));
    const QByteArray key = QByteArray::fromRawData(b.data(), b.size());
    const auto it = m_texts.constFind(key);
    if (it != m_texts.constEnd())
        return it.value();
    const QString text = q.toString(column);
    m_texts.insert(QByteArray(b.data(), b.size()), text);
    return text;
}

QString NarrationText(const LedgerPosting& p, NarrationRule rule)
{
    if (!p.hasVoucher)
        return {};
    switch (rule) {
    case NarrationRule::ChequeDetails:
        if (filled(p.purchaseBillNo))
            return QStringLiteral("Chq No. ") + p.purchaseBillNo + QStringLiteral(" Dated: ") + p.purchaseBillDate
                + QStringLiteral(" Bank: ") + p.descriptionOfItems;
        return p.longNarration;
    case NarrationRule::ByVoucherType: {
        const QString& type = p.transactionType;
        if (type == QLatin1String("Sale"))
            return QStringLiteral("Bill No. ") + p.vchNo + QStringLiteral(" Dated: ") + dates::text(p.voucherDate);
        if (type == QLatin1String("Cash Payment") || type == QLatin1String("Cash Receipt")) {
            if (filled(p.chequeNo))
                return QStringLiteral("Chq No. ") + p.chequeNo + QStringLiteral(" Dated: ") + p.chequeDate
                    + QStringLiteral(" Bank: ") + p.bankName;
            return p.longNarration;
        }
        // 'Purchase' and every other type read the bill number, then the narration.
        if (filled(p.purchaseBillNo))
            return billText(p);
        return p.longNarration;
    }
    case NarrationRule::BillNumberAndSale:
        if (filled(p.purchaseBillNo))
            return billText(p);
        if (p.transactionType == QLatin1String("Sale"))
            return QStringLiteral("Bill No. ") + p.vchNo;
        return p.longNarration;
    case NarrationRule::BillNumber:
        if (filled(p.purchaseBillNo))
            return billText(p);
        return p.longNarration;
    }
    return {};
}

Ledger BuildLedger(const Figure& openingIn, const QList<LedgerPosting>& postings, const QDate& from,
    const LedgerOptions& options)
{
    const Formatter f(options);
    Ledger l;
    // An opening that could not be read counts as 0; a Null one stays Null.
    const Figure opening = openingIn.isEmpty() ? Figure(0.0) : openingIn;
    l.opening = opening;
    Figure dr = 0.0;
    Figure cr = 0.0;
    QString side;

    auto balanceCell = [&](bool roundFirst) -> QString {
        const Figure r = cleanFigure(dr - cr);
        if (r.isNull())
            return {};
        const bool debit = r.value() >= 0;
        side = debit ? QStringLiteral(" Dr.") : QStringLiteral(" Cr.");
        const double a = std::fabs(r.value());
        return f.text(roundFirst ? rounding::roundHalfEven(a, 2) : a, debit ? " Dr."_L1 : " Cr."_L1);
    };

    if (options.opening == OpeningStyle::Line) {
        LedgerLine line;
        line.opening = true;
        line.date = dates::text(from);
        line.name = QStringLiteral("Opening Balance");
        if (opening.isNull()) {
            dr = Figure::null();
        } else if (opening.value() >= 0) {
            const double s = f.shown(opening.value(), true);
            line.debit = f.text(s);
            dr = cleanFigure(dr + s);
        } else {
            const double s = f.shown(-opening.value(), true);
            line.credit = f.text(s);
            cr = cleanFigure(cr + s);
        }
        line.balance = balanceCell(true);
        l.lines.append(line);
    } else {
        if (opening.isNull()) {
            dr = Figure::null();
            l.openingSide = QStringLiteral("Cr.");
        } else {
            const double a = std::fabs(opening.value());
            l.openingText = PlainNumber(a);
            l.openingSide = opening.value() > 0 ? QStringLiteral("Dr.") : QStringLiteral("Cr.");
            if (clean(a) != 0) {
                if (l.openingSide == QLatin1String("Dr.")) {
                    dr = a;
                    side = QStringLiteral(" Dr.");
                } else {
                    cr = a;
                    side = QStringLiteral(" Cr.");
                }
            }
        }
    }

    l.lines.reserve(l.lines.size() + postings.size());
    for (const LedgerPosting& p : postings) {
        LedgerLine line;
        line.date = p.dateText.isEmpty() ? dates::text(p.date) : p.dateText;
        line.type = p.tranType;
        line.voucherId = QString::number(p.voucherId);
        line.name = p.contra;
        const bool isDebit = p.dc == QLatin1String("D");
        const bool isCredit = p.dc == QLatin1String("C");
        if (isDebit || isCredit) {
            Figure& total = isDebit ? dr : cr;
            QString& cell = isDebit ? line.debit : line.credit;
            if (p.amount.isNull()) {
                total = Figure::null();
            } else {
                const double s = f.shown(p.amount.value(), f.roundPostings());
                cell = f.text(s);
                total = cleanFigure(total + s);
            }
        }
        line.balance = balanceCell(f.roundPostings());
        line.narration = NarrationText(p, options.narration);
        l.lines.append(std::move(line));
    }

    l.totalDr = dr;
    l.totalCr = cr;
    l.balance = cleanFigure(dr - cr);
    l.closingSide = side;
    auto total = [&](const Figure& v) -> QString {
        if (v.isNull())
            return {};
        return options.formatTotals ? rounding::formatGrouped(v.value()) : PlainNumber(v.value());
    };
    l.totalDrText = total(dr);
    l.totalCrText = total(cr);
    if (!l.balance.isNull()) {
        const Figure a = l.balance.abs();
        l.balanceText = options.formatTotals ? total(a) + side : total(a);
    }
    return l;
}

std::optional<CaseParty> FindCaseParty(const QString& caseNo)
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountID, AccountName FROM Voucher WHERE TransactionType IN ('New Case', 'Old Case') "
                       "AND CaseNo = ? ORDER BY rowid LIMIT 1"),
        {caseNo});
    if (!q.next())
        return std::nullopt;
    return CaseParty{q.value(0).toLongLong(), q.value(1).toString()};
}

Ledger BuildLedger(qint64 accountId, const QDate& from, const QDate& to, const LedgerOptions& options)
{
    const Figure opening = GetAccountBalanceBefore(accountId, from);
    return BuildLedger(opening, ReadLedgerPostings(accountId, from, to), from, options);
}

} // namespace ledger
