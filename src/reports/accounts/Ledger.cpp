#include "reports/accounts/Ledger.h"

#include "data/Balances.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"

#include <QSqlQuery>
#include <cmath>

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
    "v.DescriptionOfItems, v.ChequeNo, v.ChequeDate, v.BankName "
    "FROM Tran t LEFT JOIN Voucher v ON v.VoucherID = t.VoucherID "
    "WHERE t.AccountID = ? AND t.Date BETWEEN ? AND ? ORDER BY t.Date, t.VoucherID, t.DC");

QDate isoDate(const QVariant& v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// "yyyy-MM-dd" as "dd-MM-yyyy" without a date parse (the long ledgers show
// a hundred thousand of them); anything else through QDate.
QString dayMonthYear(const QString& iso, const QDate& date)
{
    if (iso.size() >= 10 && iso.at(4) == QLatin1Char('-') && iso.at(7) == QLatin1Char('-')) {
        QString out(10, Qt::Uninitialized);
        QChar* o = out.data();
        const QChar* i = iso.constData();
        o[0] = i[8]; o[1] = i[9]; o[2] = QLatin1Char('-'); o[3] = i[5]; o[4] = i[6]; o[5] = QLatin1Char('-');
        o[6] = i[0]; o[7] = i[1]; o[8] = i[2]; o[9] = i[3];
        return out;
    }
    return dates::text(date);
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
    QString text(double v) const
    {
        return m_o.format == AmountFormat::Grouped ? rounding::formatGrouped(v) : rounding::formatPlain(v);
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
    QList<LedgerPosting> out;
    QSqlQuery q = db::exec(db::CompanyDatabase, kPostingsSql,
        {accountId, from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
    q.setForwardOnly(true);
    while (q.next()) {
        LedgerPosting p;
        const QString iso = q.value(0).toString();
        p.date = QDate::fromString(iso.left(10), Qt::ISODate);
        p.dateText = p.date.isValid() ? dayMonthYear(iso, p.date) : QString();
        p.tranType = q.value(1).toString();
        p.voucherId = q.value(2).toLongLong();
        p.dc = q.value(3).toString();
        p.amount = Figure::fromVariant(q.value(4));
        p.contra = q.value(5).toString();
        p.hasVoucher = !q.value(6).isNull();
        if (p.hasVoucher) {
            p.transactionType = q.value(7).toString();
            p.vchNo = q.value(8).toString();
            p.voucherDate = isoDate(q.value(9));
            p.longNarration = q.value(10).toString();
            p.purchaseBillNo = q.value(11).toString();
            p.purchaseBillDate = q.value(12).toString();
            p.descriptionOfItems = q.value(13).toString();
            p.chequeNo = q.value(14).toString();
            p.chequeDate = q.value(15).toString();
            p.bankName = q.value(16).toString();
        }
        out.append(std::move(p));
    }
    return out;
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
        side = r.value() >= 0 ? QStringLiteral(" Dr.") : QStringLiteral(" Cr.");
        const double a = std::fabs(r.value());
        return f.text(roundFirst ? rounding::roundHalfEven(a, 2) : a) + side;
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
