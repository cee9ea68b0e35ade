/*
 * Turns the postings of one account into the lines, running balance, totals and closing texts of a
 * ledger. BuildLedger feeds a LedgerBuilder: its constructor places the opening balance, add takes
 * each posting in the order the reader hands it over, and finish computes the closing figures and
 * gives the ledger away. The debit and credit totals are the shared state behind each balance, so
 * a line's amount must reach its total before its balance is taken. Line texts are held as places
 * in a store, which the builder shares with the reader where the reader has one. The option
 * functions are the presets that set one ledger window apart from another.
 */
#include "reports/accounts/Ledger.h"

#include "data/Balances.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace ledger {

namespace {

// Removes the binary noise of a sum of amounts of a few decimals.
double clean(double v)
{
    // Six decimals keep every real amount and drop the noise: 0.1 + 0.2 comes back as 0.3. The
    // test against 0 below turns a negative zero into a plain one.
    const double r = std::round(v * 1e6) / 1e6;
    return r == 0 ? 0.0 : r;
}

Figure cleanFigure(const Figure& f)
{
    // A Null or empty figure has no number to round and passes through as it is.
    return f.isAmount() ? Figure(clean(f.value())) : f;
}

} // namespace

// The rounding of the ledger's cells (named, as the builder holds one).
class Formatter {
public:
    explicit Formatter(const LedgerOptions& o) : m_o(o) {}

    // The value a cell shows (rounded as the option says, then as the format
    // rounds) and its text.
    double shown(double v, bool roundFirst) const
    {
        // The two steps differ on exact halves: 0.125 becomes 0.12 when rounded half to even
        // first, but 0.13 when the format alone rounds it.
        if (roundFirst)
            v = rounding::roundHalfEven(v, 2);
        return rounding::roundHalfAway(v, 2);
    }
    bool roundPostings() const { return m_o.rounding == PostingRounding::HalfEvenThenFormat; }

private:
    // Held by reference, so the options must outlive the formatter.
    const LedgerOptions& m_o;
};

LedgerOptions LedgerWindowOptions()
{
    // The values are positional, in the order of the LedgerOptions fields: opening, rounding,
    // format, narration, formatTotals. Reordering the struct changes every preset here.
    return {OpeningStyle::Line, PostingRounding::HalfEvenThenFormat, AmountFormat::Grouped,
        NarrationRule::ChequeDetails, true};
}

LedgerOptions LedgerOfAccountOptions()
{
    // Unlike the ledger window, postings here are rounded by the format alone.
    return {OpeningStyle::Line, PostingRounding::FormatOnly, AmountFormat::Grouped, NarrationRule::ByVoucherType,
        true};
}

LedgerOptions ContinuousLedgerOptions()
{
    return {OpeningStyle::Line, PostingRounding::HalfEvenThenFormat, AmountFormat::Grouped,
        NarrationRule::BillNumberAndSale, true};
}

LedgerOptions FirstLedgerWindowOptions()
{
    // Box means that the list starts with the first posting and the opening shows only above it.
    return {OpeningStyle::Box, PostingRounding::HalfEvenThenFormat, AmountFormat::Grouped,
        NarrationRule::BillNumberAndSale, true};
}

LedgerOptions FirstLedgerOfAccountOptions()
{
    return {OpeningStyle::Box, PostingRounding::FormatOnly, AmountFormat::Grouped, NarrationRule::BillNumber, true};
}

QString PlainNumber(double value)
{
    // An infinity or NaN has no decimals to trim.
    if (!std::isfinite(value))
        return QString::number(value);
    QString s = QString::number(clean(value), 'f', 6);
    // Six decimals are always written, so the trimming stops at the point and never reaches the
    // whole part: 100 goes from "100.000000" to "100." and then, with the point removed, to "100".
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
    // With no narration rule given, the reader keeps the voucher's own columns in the postings.
    PostingReader reader;
    return reader.read(accountId, from, to);
}

const QList<accountreports::LineCell>& LedgerLines::cells()
{
    using accountreports::LineCell;
    // The order must match the Column enum, as a column number picks its cell from this list: Key
    // stands at VoucherID and Account at Name.
    static const QList<LineCell> c{LineCell::Date, LineCell::Type, LineCell::Key, LineCell::Account, LineCell::Debit,
        LineCell::Credit, LineCell::Balance, LineCell::Narration};
    return c;
}

LedgerLine LedgerLines::at(qsizetype row) const
{
    LedgerLine l;
    // A row outside the list gives a blank line, which first() and last() rely on for an empty
    // ledger, where last() asks for row -1.
    if (row < 0 || row >= size())
        return l;
    l.opening = m_rows.line(row).keyless;
    l.date = cell(row, Date);
    l.type = cell(row, Type);
    l.voucherId = cell(row, VoucherID);
    l.name = cell(row, Name);
    l.debit = cell(row, Debit);
    l.credit = cell(row, Credit);
    l.balance = cell(row, Balance);
    l.narration = cell(row, Narration);
    return l;
}

qint64 LedgerLines::voucherKey(qsizetype row) const
{
    if (row < 0 || row >= size())
        return 0;
    const accountreports::LineRows::Line& l = m_rows.line(row);
    return l.keyless ? 0 : l.voucherId;
}

// A ledger built line by line as the postings come.
class LedgerBuilder {
public:
    // The lines' texts go to texts when given (the store of the reader).
    LedgerBuilder(const Figure& openingIn, const QDate& from, const LedgerOptions& options,
        std::shared_ptr<accountreports::LineTexts> texts = {})
        : m_options(options), m_f(m_options),
          m_w(m_l.lines.m_rows, LedgerLines::cells(), accountreports::NarrationOn::EveryRow,
              options.format == AmountFormat::Grouped ? accountreports::AmountFormat::Grouped
                                                      : accountreports::AmountFormat::Plain,
              std::move(texts))
    {
        // An opening that could not be read counts as 0; a Null one stays Null.
        const Figure opening = openingIn.isEmpty() ? Figure(0.0) : openingIn;
        m_l.opening = opening;
        if (options.opening == OpeningStyle::Line) {
            Line line;
            line.first = true;
            line.keyless = true;
            line.date = m_w.text(dates::text(from));
            line.account = m_w.text(QStringLiteral("Opening Balance"));
            if (opening.isNull()) {
                m_dr = Figure::null();
            } else if (amounts::SignOf(opening.value()) >= 0) {
                // The opening rounds half to even whatever the posting rule is. A negative opening
                // goes to the credit side as a positive amount: -250.5 adds 250.5 to the credit
                // total.
                const double s = m_f.shown(opening.value(), true);
                line.side = 'D';
                line.amount = s;
                m_dr = cleanFigure(m_dr + s);
            } else {
                const double s = m_f.shown(-opening.value(), true);
                line.side = 'C';
                line.amount = s;
                m_cr = cleanFigure(m_cr + s);
            }
            m_w.append(line, balance(line, true));
        } else {
            // In the box style the opening enters the totals unrounded. A zero opening leaves
            // m_side empty, so a ledger without postings closes without a side, though the box
            // itself reads "Cr.".
            if (opening.isNull()) {
                m_dr = Figure::null();
                m_l.openingSide = QStringLiteral("Cr.");
            } else {
                const double a = std::fabs(opening.value());
                m_l.openingText = PlainNumber(a);
                m_l.openingSide = amounts::SignOf(opening.value()) > 0 ? QStringLiteral("Dr.") : QStringLiteral("Cr.");
                if (!amounts::IsZero(a)) {
                    if (m_l.openingSide == QLatin1String("Dr.")) {
                        m_dr = a;
                        m_side = QStringLiteral(" Dr.");
                    } else {
                        m_cr = a;
                        m_side = QStringLiteral(" Cr.");
                    }
                }
            }
        }
    }

    // The count covers the lines already there too, such as the opening line.
    void reserve(qsizetype postings) { m_w.reserve(m_l.lines.size() + postings, true); }

    void add(const LedgerPosting& p)
    {
        Line line;
        line.first = true;
        // The date and type as their places in the store the lines share,
        // where the reader entered them there; else by their texts, the
        // date's looked up once a day (lines come by date).
        const bool entered = p.texts && p.texts == m_w.texts();
        if (entered && p.dateAt != LedgerPosting::kNotEntered) {
            line.date = p.dateAt;
        } else {
            const QString made = p.dateText.isEmpty() ? dates::text(p.date) : QString();
            const QString& date = p.dateText.isEmpty() ? made : p.dateText;
            // -1 is a valid place (an empty text), so only a value below it means that no date has
            // been looked up yet.
            if (m_dateIndex < -1 || date != m_dateText) {
                m_dateText = date;
                m_dateIndex = m_w.text(date);
            }
            line.date = m_dateIndex;
        }
        line.type = entered && p.typeAt != LedgerPosting::kNotEntered ? p.typeAt : text(m_lastType, p.tranType);
        line.voucherId = p.voucherId;
        // A place is valid only in the store that gave it. With the same store it is taken over
        // directly; from another store the text is fetched and entered anew.
        if (!p.texts)
            line.account = text(m_lastContra, p.contra);
        else if (p.texts == m_w.texts())
            line.account = p.contraAt;
        else
            line.account = m_w.text(p.texts->at(p.contraAt));
        const bool isDebit = p.dc == QLatin1String("D");
        const bool isCredit = p.dc == QLatin1String("C");
        // A posting with any other side still gets its line, but without an amount and without
        // changing the totals.
        if (isDebit || isCredit) {
            Figure& total = isDebit ? m_dr : m_cr;
            line.side = isDebit ? 'D' : 'C';
            if (p.amount.isNull()) {
                line.null = true;
                // Only this side's total turns Null; the other side goes on adding.
                total = Figure::null();
            } else {
                // Adding the shown amount makes the totals agree with the column: two postings of
                // 10.004 give 20.00, not the 20.01 of their exact sum.
                const double s = m_f.shown(p.amount.value(), m_f.roundPostings());
                line.amount = s;
                total = cleanFigure(total + s);
            }
        }
        // Taken before the append, because balance also writes the side into the line.
        const double lineBalance = balance(line, m_f.roundPostings());
        // The posting's ready cell serves only when it was made under this ledger's rule.
        // Otherwise the text is made from the voucher columns, which a reader with a narration
        // rule leaves empty, so the rules of reader and options must agree.
        if (p.narrationRule != m_options.narration)
            line.narration = m_w.text(NarrationText(p, m_options.narration));
        else if (!p.texts)
            line.narration = text(m_lastNarration, p.narration);
        else if (p.texts == m_w.texts())
            line.narration = p.narrationAt;
        else
            line.narration = m_w.text(p.texts->at(p.narrationAt));
        m_w.append(line, lineBalance);
    }

    Ledger finish()
    {
        m_w.finish();
        m_l.totalDr = m_dr;
        m_l.totalCr = m_cr;
        m_l.balance = cleanFigure(m_dr - m_cr);
        m_l.closingSide = m_side;
        auto total = [&](const Figure& v) -> QString {
            if (v.isNull())
                return {};
            return m_options.formatTotals ? rounding::formatGrouped(v.value()) : PlainNumber(v.value());
        };
        m_l.totalDrText = total(m_dr);
        m_l.totalCrText = total(m_cr);
        if (!m_l.balance.isNull()) {
            // The sign is carried by the side: debits of 100 and credits of 350.5 read "250.50
            // Cr.". Plain totals get no side.
            const Figure a = m_l.balance.abs();
            m_l.balanceText = m_options.formatTotals ? total(a) + m_side : total(a);
        }
        // The ledger is moved out, so finish ends the builder's use.
        return std::move(m_l);
    }

private:
    using Line = accountreports::LineRows::Line;

    // The running balance after the line: its side into the line, and the
    // absolute value its cell formats (rounded half to even first where the
    // line rounds); 0 without side when the balance is Null.
    double balance(Line& line, bool roundFirst)
    {
        // Computed afresh from both totals, not carried from line to line. When it is Null, m_side
        // keeps the side of the last balance that was a number.
        const Figure r = cleanFigure(m_dr - m_cr);
        if (r.isNull())
            return 0;
        // A zero balance counts as debit and shows " Dr.".
        const bool debit = amounts::SignOf(r.value()) >= 0;
        m_side = debit ? QStringLiteral(" Dr.") : QStringLiteral(" Cr.");
        const double a = std::fabs(r.value());
        line.balanceSide = debit ? 'D' : 'C';
        return roundFirst ? rounding::roundHalfEven(a, 2) : a;
    }

    // A column's last text and its index: the readers hand the same texts
    // over shared, so a line whose text is the very one of the line before
    // (held here, so its characters stay where they are) is not looked up.
    struct LastText {
        QString text;
        qint32 index = -1;
        bool set = false;
    };
    qint32 text(LastText& last, const QString& t)
    {
        if (last.set && t.constData() == last.text.constData() && t.size() == last.text.size())
            return last.index;
        last.text = t;
        last.index = m_w.text(t);
        last.set = true;
        return last.index;
    }

    // Members are initialised in the order declared here: m_options must precede m_f, which refers
    // to it, and m_l must precede m_w, which writes into its lines.
    const LedgerOptions m_options;
    const Formatter m_f;
    LastText m_lastType;
    LastText m_lastContra;
    LastText m_lastNarration;
    Ledger m_l;
    accountreports::LineRows::Writer m_w;
    Figure m_dr = 0.0;
    Figure m_cr = 0.0;
    QString m_side;
    QString m_dateText;
    qint32 m_dateIndex = -2; // -2: no date yet
};

Ledger BuildLedger(const Figure& opening, PostingReader& reader, qint64 accountId, const QDate& from,
    const QDate& to, const LedgerOptions& options, const std::function<void(const LedgerPosting&)>& also)
{
    // Sharing the reader's store lets add take over places without looking texts up again.
    LedgerBuilder b(opening, from, options, reader.texts());
    bool first = true;
    reader.read(accountId, from, to, [&](const LedgerPosting& p) {
        // Reserving waits for the first posting, since the reader's count belongs to a read under
        // way.
        if (first)
            b.reserve(reader.expected(accountId));
        first = false;
        b.add(p);
        if (also)
            also(p);
    });
    return b.finish();
}

std::optional<CaseParty> FindCaseParty(const QString& caseNo)
{
    // Ordering by rowid makes the first stored voucher win when several carry the same case
    // number.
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
    // The reader gets the same narration rule as the builder, so each posting arrives with its
    // cell ready.
    PostingReader reader(PostingReader::Contras::AccountVouchers, options.narration);
    return BuildLedger(opening, reader, accountId, from, to, options);
}

} // namespace ledger
