/*
 * Checks accounting vouchers and writes them to the company database, each as one Voucher row with
 * its debit and credit lines in Tran, and also rewrites, deletes and reads them back. Posting and
 * rewriting share one path: the lines are checked in memory, a transaction opens, date and number
 * are settled, the accounts are checked, the rows are written, and the resulting account balances
 * are tested before the commit. A check that fails throws, so the commit is never reached.
 * ReadVoucher supplies the loaded mark that RewriteVoucher and DeleteVoucher demand before they
 * touch the stored rows.
 */
#include "vouchers/VoucherPosting.h"

#include "data/BalanceRule.h"
#include "data/DbModule.h"
#include "data/PaiseTotal.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "vouchers/VoucherNumbering.h"
#include "yearend/YearChange.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vouchers {

namespace {

// Queries, writes and transactions here all go through this one connection name. A statement sent
// over another connection would fall outside the transaction that guards a save.
const QString& conn()
{
    return db::CompanyDatabase;
}

// The match is exact: a lower-case or empty mark is not posted. Lines without D or C stay out of
// totals, account checks and balance checks, and are stored with a Null amount.
bool isPostedSide(const QString& dc)
{
    return dc == QLatin1String("D") || dc == QLatin1String("C");
}

// The columns of Voucher, as the schema made them, by their names folded to
// lower case. The table has some two hundred columns: they are read again
// only when the company file or its schema (PRAGMA schema_version, raised by
// every change of a table) is not the one last read.
const QHash<QString, QString>& voucherColumns()
{
    struct Read {
        QString file;
        qint64 version = -1;
        QHash<QString, QString> columns;
    };
    // Kept for the life of the process, one entry per connection name. The file path is compared
    // as well as the version, because two company files can carry the same schema_version.
    static QHash<QString, Read> read;
    const QString file = db::filePath(conn());
    const qint64 version = db::scalar(conn(), QStringLiteral("PRAGMA schema_version")).toLongLong();
    Read& r = read[conn()];
    if (r.columns.isEmpty() || r.file != file || r.version != version) {
        r = {file, version, {}};
        for (const QString& c : db::columnNames(conn(), QStringLiteral("Voucher")))
            r.columns.insert(c.toLower(), c);
    }
    // The reference points into the static cache, and a later call that reads the table again
    // replaces its contents. Use it at once rather than keep it.
    return r.columns;
}

// The further columns, each checked against the table; their canonical names.
QStringList checkedColumns(const VoucherHeader& header)
{
    // These columns are named in the INSERT itself, so a further column repeating one would set it
    // twice. On a rewrite, the ban also keeps VoucherID and the session from being changed through
    // header.columns.
    static const QStringList kCommon{QStringLiteral("VoucherID"), QStringLiteral("TransactionType"),
        QStringLiteral("VchNo"), QStringLiteral("Date"), QStringLiteral("LongNarration"), QStringLiteral("SessionID"),
        QStringLiteral("SessionName")};
    if (header.columns.isEmpty())
        return {};
    const QHash<QString, QString>& table = voucherColumns();
    QStringList out;
    for (const auto& [name, value] : header.columns) {
        Q_UNUSED(value);
        // The lookup ignores case and returns the table's own spelling. Only that spelling is put
        // into the SQL text; the value beside it is bound as a parameter.
        const QString canonical = table.value(name.toLower());
        if (canonical.isEmpty() || kCommon.contains(canonical, Qt::CaseInsensitive))
            throw ProgramError(QStringLiteral("Voucher"), QStringLiteral("Voucher has no column '%1' to write.").arg(name));
        // One name goes out for each entry of header.columns, in the same order; the INSERT and
        // UPDATE pair extra.at(i) with header.columns.at(i). Skipping an entry instead of throwing
        // would shift values into the wrong columns.
        out << canonical;
    }
    return out;
}

QVariant text(const QString& s);

// A line's amount as it enters the books: in whole paise.
double bookedAmount(const PostingLine& line)
{
    return amounts::Rounded(line.amount);
}

QVariant amountOf(const PostingLine& line)
{
    if (isPostedSide(line.dc))
        return bookedAmount(line);
    return QVariant(QMetaType::fromType<double>());
}

// Adds rows only, so a rewrite must delete the old ones first. Lines are inserted in list order,
// and ReadVoucher sorts by rowid to give them back in that order. Each row repeats the voucher's
// date, type and session, which therefore have to be the values written to the Voucher row.
void writeLines(qint64 voucherId, const QString& type, const QDate& date, const QList<PostingLine>& lines,
    const QVariant& sessionId, const QVariant& sessionName)
{
    for (const PostingLine& line : lines) {
        // A debit or credit of 0.00 in whole paise moves nothing and enters
        // no book, whichever road built the lines.
        if (isPostedSide(line.dc) && amounts::IsZero(line.amount))
            continue;
        // A line with neither D nor C still gets its row, with a Null amount. A line without a
        // short narration stores Null, while one that is present but empty stores an empty text.
        db::exec(conn(),
            QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount, "
                           "ShortNarration, SessionID, SessionName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {voucherId, StoredDate(date), text(type), line.accountId, text(line.accountName), text(line.dc), amountOf(line),
                line.shortNarration ? text(*line.shortNarration) : QVariant(QMetaType::fromType<QString>()),
                sessionId, sessionName});
    }
}

// The accounts the voucher's debit and credit lines name, each once, with the
// name its first line gives.
QList<std::pair<qint64, QString>> postedAccounts(const QList<PostingLine>& lines)
{
    QList<std::pair<qint64, QString>> out;
    // Debit and credit lines of 0.00 count here too, so they must name an existing account
    // although writeLines leaves them out.
    QSet<qint64> seen;
    for (const PostingLine& l : lines)
        if (isPostedSide(l.dc) && !seen.contains(l.accountId)) {
            seen.insert(l.accountId);
            out.append({l.accountId, l.accountName});
        }
    return out;
}

// Inside the save's transaction, before the lines are written: every account
// is there, and every line carries its account's own name.
void requireAccounts(const QList<PostingLine>& lines)
{
    // The account is queried once, but the inner loop compares every posted line of it. If account
    // 7 is stored as Cash and its lines say Cash and then Bank, the first passes and the second
    // throws NameNotOfAccount.
    for (const auto& [id, name] : postedAccounts(lines)) {
        const QVariant stored =
            db::scalar(conn(), QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {id});
        if (!stored.isValid())
            throw MissingAccount(name, id);
        // A stored name that is Null counts as empty, so a line matches it with an empty name.
        const QString own = stored.isNull() ? QString() : stored.toString();
        for (const PostingLine& l : lines)
            if (isPostedSide(l.dc) && l.accountId == id && l.accountName != own)
                throw NameNotOfAccount(l.accountName, own);
    }
}

// Inside the save's transaction, after the lines are written: the opening
// balance on its side with every debit, and with every credit, stays a book
// amount, so does each side, and so every balance of the account on any date.
void requireBalancesInBooks(const QList<PostingLine>& lines)
{
    for (const auto& [id, name] : postedAccounts(lines)) {
        // The sums come from the database and include the lines just written. Run before
        // writeLines, this would test the old balances; run after the commit, it could no longer
        // stop the save.
        QSqlQuery q = db::exec(conn(),
            QStringLiteral("SELECT ") + figures::balanceColumns(figures::Range::All)
                + QStringLiteral(", a.AccountName FROM Account a WHERE a.AccountID = ?"),
            figures::balanceValues(figures::Range::All, {}) << QVariant(id));
        if (!q.next())
            throw MissingAccount(name, id);
        const double opening = q.value(0).toDouble();
        const double signedOpening = q.value(1).toString() == QLatin1String("D") ? opening : -opening;
        const double debits = q.value(2).toDouble();
        const double credits = q.value(3).toDouble();
        const QString stored = q.value(4).toString();
        // The last two values are the furthest the balance can go either way, whatever the order
        // of dates. With an opening of 100 on C, debits of 500 and credits of 300, the signed
        // opening is -100 and the balance stays between -400 and 400.
        for (const double v : {opening, debits, credits, signedOpening + debits, signedOpening - credits})
            if (!amounts::IsBookAmount(v))
                throw BalanceBeyondBooks(stored.isEmpty() ? name : stored);
    }
}

// A voucher that is nothing but its lines may not be empty.
EmptyLines emptyLinesOf(const VoucherHeader& header)
{
    // One further column, whatever its value, is enough for lines that are all zero to be
    // accepted.
    return header.columns.isEmpty() ? EmptyLines::Refused : EmptyLines::Allowed;
}

bool hasPostedLine(const QList<PostingLine>& lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const PostingLine& l) { return isPostedSide(l.dc); });
}

// A text as written: an empty text is stored as an empty text, not as Null.
QVariant text(const QString& s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// Turns a missing value into a Null that has a type, so the session parameters are bound with the
// type of their column. A valid value passes through unchanged.
QVariant nullable(const QVariant& v, QMetaType type)
{
    return v.isValid() ? v : QVariant(type);
}

} // namespace

UnbalancedVoucher::UnbalancedVoucher()
    : ProgramError(QStringLiteral("Voucher"), QStringLiteral("Debit & Credit Totals Should be Equal"))
{
}

EmptyVoucher::EmptyVoucher() : ProgramError(QStringLiteral("Voucher"), QStringLiteral("No Entry to Save")) {}

// The side is expected to be D or C, as CheckLines passes it; anything other than D is worded as
// Credit.
TotalBeyondBooks::TotalBeyondBooks(const QString& side, double total)
    : ProgramError(QStringLiteral("Voucher"),
          QStringLiteral("%1 Total %2 is too large: a total must stay below 10,000,000,000,000.00.")
              .arg(side == QLatin1String("D") ? QStringLiteral("Debit") : QStringLiteral("Credit"),
                  rounding::formatGrouped(total, 2)))
{
}

// Falls back to the account's number when the line carries no name, so the message still
// identifies the account.
MissingAccount::MissingAccount(const QString& accountName, qint64 accountId)
    : ProgramError(QStringLiteral("Voucher"),
          QStringLiteral("Account '%1' does not exist: another user may have deleted it. The voucher is not saved.")
              .arg(accountName.isEmpty() ? QString::number(accountId) : accountName))
{
}

NameNotOfAccount::NameNotOfAccount(const QString& lineName, const QString& accountName)
    : ProgramError(QStringLiteral("Voucher"),
          QStringLiteral("A line names '%1' but its account is '%2'. Choose the account again; the voucher is not saved.")
              .arg(lineName, accountName))
{
}

// Serves two cases: an invalid date gets the message about a missing date, and its bounds are not
// used. Otherwise the bounds are shown, with dots in place of one that is not known.
DateOutsideBooks::DateOutsideBooks(const QDate& date, const QDate& from, const QDate& to)
    : ProgramError(QStringLiteral("Voucher"),
          !date.isValid() ? QStringLiteral("A voucher cannot be saved without its date.")
                          : QStringLiteral("The date %1 lies outside the books of this company (%2 to %3). The voucher "
                                           "is not saved.")
                                .arg(date.toString(QStringLiteral("dd-MM-yyyy")),
                                    from.isValid() ? from.toString(QStringLiteral("dd-MM-yyyy")) : QStringLiteral("..."),
                                    to.isValid() ? to.toString(QStringLiteral("dd-MM-yyyy")) : QStringLiteral("...")))
{
}

AccountOnBothSides::AccountOnBothSides(const QString& accountName)
    : ProgramError(QStringLiteral("Voucher"), QStringLiteral("Same account cannot be debited and credited in a single voucher"))
{
    Q_UNUSED(accountName);
}

// The type is compared exactly, including case. Types outside this list may carry the same account
// on both sides.
bool OneSidePerAccount(const QString& transactionType)
{
    static const QStringList kinds{QStringLiteral("Payment"), QStringLiteral("Receipt"), QStringLiteral("Journal"),
        QStringLiteral("Contra"), QStringLiteral("Debit Note"), QStringLiteral("Credit Note"),
        QStringLiteral("Combined Payment"), QStringLiteral("Combined Receipt")};
    return kinds.contains(transactionType);
}

void CheckSides(const QString& transactionType, const QList<PostingLine>& lines)
{
    if (!OneSidePerAccount(transactionType))
        return;
    // Remembers the side on which each account first appears. In a Journal, account 5 on D twice
    // passes, while D and then C throws. Lines of 0.00 count as well, since the amount is not
    // looked at.
    QHash<qint64, QString> sideOf;
    for (const PostingLine& l : lines) {
        if (!isPostedSide(l.dc))
            continue;
        const auto it = sideOf.constFind(l.accountId);
        if (it == sideOf.cend())
            sideOf.insert(l.accountId, l.dc);
        else if (*it != l.dc)
            throw AccountOnBothSides(l.accountName);
    }
}

std::pair<QDate, QDate> BooksDates()
{
    // The span runs from the earliest start to the latest end over both tables; gaps between years
    // are not noticed. The first ten characters are the ISO date, whose text order is its date
    // order, so MIN and MAX work on text.
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT MIN(s), MAX(e) FROM (SELECT substr(StartDate, 1, 10) AS s, substr(EndDate, 1, 10) AS e "
                       "FROM FinancialYear UNION ALL SELECT substr(StartDate, 1, 10), substr(EndDate, 1, 10) FROM Session)"));
    if (!q.next())
        return {};
    // With both tables empty, the aggregate still returns one row of Nulls, which become two
    // invalid dates. RequireDateInBooks treats an invalid date as an open bound.
    return {QDate::fromString(q.value(0).toString(), Qt::ISODate), QDate::fromString(q.value(1).toString(), Qt::ISODate)};
}

void RequireDateInBooks(const QDate& date)
{
    if (!date.isValid())
        throw DateOutsideBooks(date, {}, {});
    const auto [from, to] = BooksDates();
    // Both end dates belong to the books, and each bound is tested only when it is known.
    if ((from.isValid() && date < from) || (to.isValid() && date > to))
        throw DateOutsideBooks(date, from, to);
}

BalanceBeyondBooks::BalanceBeyondBooks(const QString& accountName)
    : ProgramError(QStringLiteral("Voucher"),
          QStringLiteral("This voucher would carry the balance of Account '%1' beyond 9,999,999,999,999.99. "
                         "The voucher is not saved.")
              .arg(accountName))
{
}

InvalidLineAmount::InvalidLineAmount()
    : ProgramError(QStringLiteral("Voucher"),
          QStringLiteral("A voucher line carries an amount that is not a valid amount (a number from 0 to "
                         "9,999,999,999,999.99)."))
{
}

// Takes the session values as they stand at the call. The posting functions do not read these
// globals themselves; a new voucher gets a session only through header.session.
VoucherSession VoucherSession::current()
{
    return VoucherSession{QVariant(shared::CurrentSessionID), QVariant(shared::CurrentSessionName)};
}

// Dates are stored as ISO text, so they sort correctly as text, and ReadVoucher parses the same
// format. An invalid date becomes a typed Null.
QVariant StoredDate(const QDate& date)
{
    return date.isValid() ? QVariant(date.toString(QStringLiteral("yyyy-MM-dd")))
                          : QVariant(QMetaType::fromType<QString>());
}

// Adds in whole paise, so binary fractions leave no residue: 0.10 and 0.20 give 0.30, where adding
// doubles gives slightly more. The plain sum runs alongside as a fallback for totals too large for
// that.
double BookedSum(const QList<double>& values)
{
    figures::PaiseTotal paise;
    double plain = 0;
    bool outside = false;
    for (const double v : values) {
        plain += amounts::Rounded(v);
        // Far beyond the books no paisa counts any more (and whole paise
        // could leave the integers' range).
        if (!amounts::IsBookAmount(v) || std::fabs(plain) >= 2 * amounts::kAmountLimit)
            outside = true;
        else
            paise += Figure(v);
    }
    // Once a value has been left out of the paise sum, that sum is incomplete. The plain one is
    // returned instead, so that CheckLines can refuse the total and show its size.
    return outside ? plain : paise.amount().value();
}

double SideTotal(const QList<PostingLine>& lines, const QString& side)
{
    QList<double> values;
    for (const PostingLine& l : lines)
        if (l.dc == side)
            values << l.amount;
    return BookedSum(values);
}

// Zero is allowed and a negative amount is not: direction is expressed by D or C alone. The amount
// of a line with neither mark is not tested, since amountOf never stores it.
bool LineAmountsValid(const QList<PostingLine>& lines)
{
    for (const PostingLine& l : lines)
        if (isPostedSide(l.dc) && (!amounts::IsBookAmount(l.amount) || amounts::SignOf(l.amount) < 0))
            return false;
    return true;
}

void CheckLines(const QList<PostingLine>& lines, BalanceRule rule, EmptyLines empty)
{
    // Single amounts come first, so the totals below are built only from valid ones. A voucher
    // with several faults reports the first that this order meets.
    if (!LineAmountsValid(lines))
        throw InvalidLineAmount();
    // Refuses a voucher whose posted lines are all zero, such as D 0.00 against C 0.00, because
    // writeLines would drop every one of them. A list without any D or C line is not refused here.
    if (empty == EmptyLines::Refused && hasPostedLine(lines)
        && std::all_of(lines.begin(), lines.end(),
            [](const PostingLine& l) { return !isPostedSide(l.dc) || amounts::IsZero(l.amount); }))
        throw EmptyVoucher();
    for (const QString& side : {QStringLiteral("D"), QStringLiteral("C")})
        if (const double total = SideTotal(lines, side); !amounts::IsBookAmount(total))
            throw TotalBeyondBooks(side, total);
    if (rule == BalanceRule::DebitsEqualCredits && !LinesBalance(lines))
        throw UnbalancedVoucher();
}

bool LinesBalance(const QList<PostingLine>& lines)
{
    // Callers may ask this without CheckLines, so amounts and totals are tested again; here a bad
    // one gives false instead of an exception.
    if (!LineAmountsValid(lines))
        return false;
    const double debits = SideTotal(lines, QStringLiteral("D"));
    const double credits = SideTotal(lines, QStringLiteral("C"));
    if (!amounts::IsBookAmount(debits) || !amounts::IsBookAmount(credits))
        return false;
    // Compares whole paise, not doubles. Debits of 33.33, 33.33 and 33.34 therefore equal a single
    // credit of 100.00.
    return amounts::Paise(debits) == amounts::Paise(credits);
}

namespace {
// The purchase or sale type a trading voucher's header names (0: none): the
// part of its series it is numbered in under "TypeWise" and "Separate".
qint64 tradingTypeOf(const VoucherHeader& header)
{
    // The first of the two columns found decides, and a Null value counts as no type. Posting and
    // rewriting both pass the result to the numbering.
    for (const auto& [name, value] : header.columns)
        if (name == QLatin1String("PurchaseTypeID") || name == QLatin1String("SaleTypeID"))
            return value.isNull() ? 0 : qint64(value.toDouble());
    return 0;
}

// The posting of a new voucher; told: the save has said already what a
// save in a year carried says.
PostedVoucher postVoucher(VoucherHeader header, const QList<PostingLine>& lines, BalanceRule rule, bool told)
{
    // PostNumberedVoucher has already run these checks when it calls here. They are repeated
    // because PostVoucher relies on this function for them.
    CheckLines(lines, rule, emptyLinesOf(header));
    CheckSides(header.transactionType, lines);
    const QStringList extra = checkedColumns(header);
    if (!told)
        yearchange::sayWhenNextYearCarried();
    db::Transaction tx(conn());
    RequireDateInBooks(header.date);
    // A number already taken is only checked for being storable; asking the numbering again could
    // change it. Otherwise NumberToStore settles it, with 0 where a rewrite passes the voucher's
    // own key.
    if (header.numberTaken) {
        if (!numbering::IsStoredNumber(header.vchNo))
            throw numbering::NumberOutOfRange::notWhole(header.vchNo);
    } else {
        header.vchNo =
            numbering::NumberToStore(header.transactionType, header.date, header.vchNo, 0, tradingTypeOf(header));
    }
    // The key is fetched inside the transaction that inserts the row, so a save that fails does
    // not leave it in use.
    const qint64 id = db::nextKey(conn(), QStringLiteral("Voucher"), QStringLiteral("VoucherID"));
    const QVariant sessionId = header.session ? nullable(header.session->id, QMetaType::fromType<qint64>())
                                              : QVariant(QMetaType::fromType<qint64>());
    const QVariant sessionName = header.session ? nullable(header.session->name, QMetaType::fromType<QString>())
                                                : QVariant(QMetaType::fromType<QString>());
    QString columns = QStringLiteral("VoucherID, TransactionType, VchNo, Date, LongNarration, SessionID, SessionName");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?");
    QVariantList values{id, text(header.transactionType), header.vchNo, StoredDate(header.date), text(header.longNarration),
        sessionId, sessionName};
    // Columns, marks and values must grow together, since the parameters are bound by position.
    for (int i = 0; i < extra.size(); ++i) {
        columns += QStringLiteral(", \"%1\"").arg(extra.at(i));
        marks += QStringLiteral(", ?");
        values << header.columns.at(i).second;
    }
    // Comes before the first INSERT, so a missing account or a wrong name is reported before
    // anything is written.
    requireAccounts(lines);
    db::exec(conn(), QStringLiteral("INSERT INTO Voucher (%1) VALUES (%2)").arg(columns, marks), values);
    writeLines(id, header.transactionType, header.date, lines, sessionId, sessionName);
    requireBalancesInBooks(lines);
    tx.commit();
    // Returns the number as stored, which may differ from the one the caller put in the header.
    return {id, header.vchNo};
}
} // namespace

// Returns only the key. A caller that has to show the number actually stored needs
// PostNumberedVoucher.
qint64 PostVoucher(const VoucherHeader& header, const QList<PostingLine>& lines, BalanceRule rule)
{
    return postVoucher(header, lines, rule, false).voucherId;
}

PostedVoucher PostNumberedVoucher(const QString& numberingColumn, VoucherHeader header,
    const QList<PostingLine>& lines, BalanceRule rule)
{
    // Refused lines write nothing and read no scheme.
    CheckLines(lines, rule, emptyLinesOf(header));
    // These checks stand ahead of TakeVoucherNumber, so a voucher refused for its lines or sides
    // uses up no number.
    CheckSides(header.transactionType, lines);
    yearchange::sayWhenNextYearCarried();
    // Encloses both the taking of the number and the posting, so the two are committed together.
    // postVoucher opens its own transaction on the same connection inside this one.
    db::Transaction tx(conn());
    if (!numberingColumn.isEmpty()) {
        // postVoucher checks the date too, but by then a number would have been taken for a date
        // outside the books.
        RequireDateInBooks(header.date);
        header.vchNo = numbering::TakeVoucherNumber(
            numberingColumn, header.transactionType, header.date, header.vchNo, 0, tradingTypeOf(header));
        // Tells postVoucher to keep this number. With an empty numberingColumn the flag stays as
        // the caller set it, and postVoucher settles the number.
        header.numberTaken = true;
    }
    // Passing true keeps the notice about a year carried from being given twice for one save.
    const PostedVoucher posted = postVoucher(header, lines, rule, true);
    tx.commit();
    return posted;
}

// Replaces the voucher's header fields and all its lines under the same key, and returns the
// number stored. Further columns that the header does not name keep their old values.
double RewriteVoucher(const records::Loaded& loaded, const VoucherHeader& header, const QList<PostingLine>& lines,
    BalanceRule rule)
{
    const qint64 voucherId = loaded.key;
    CheckLines(lines, rule, emptyLinesOf(header));
    CheckSides(header.transactionType, lines);
    const QStringList extra = checkedColumns(header);
    yearchange::sayWhenNextYearCarried();
    db::Transaction tx(conn());
    // Stands inside the transaction and before the first write, so what it establishes about the
    // loaded record still holds when the rows are replaced.
    records::RequireLoaded(loaded);
    QSqlQuery stored = db::exec(conn(), QStringLiteral("SELECT SessionID, SessionName FROM Voucher WHERE VoucherID = ?"),
        {voucherId});
    if (!stored.next())
        throw db::SqlError(3021, QStringLiteral("No current record."));
    // The voucher keeps the session it was first stored with, and the new lines receive it too.
    // header.session is not read in a rewrite.
    const QVariant sessionId = stored.value(0);
    const QVariant sessionName = stored.value(1);
    // Lets go of the SELECT, which has not been read to its end, so that it does not stay open on
    // the connection during the writes and the commit.
    stored = QSqlQuery();
    RequireDateInBooks(header.date);
    double vchNo = header.vchNo;
    if (header.numberTaken) {
        if (!numbering::IsStoredNumber(vchNo))
            throw numbering::NumberOutOfRange::notWhole(vchNo);
    } else {
        // The voucher's own key goes along, so the numbering can tell this voucher from the
        // others.
        vchNo = numbering::NumberToStore(header.transactionType, header.date, vchNo, voucherId, tradingTypeOf(header));
    }

    QString sets = QStringLiteral("TransactionType = ?, VchNo = ?, Date = ?, LongNarration = ?");
    QVariantList values{text(header.transactionType), vchNo, StoredDate(header.date), text(header.longNarration)};
    for (int i = 0; i < extra.size(); ++i) {
        sets += QStringLiteral(", \"%1\" = ?").arg(extra.at(i));
        values << header.columns.at(i).second;
    }
    // Must be appended last, because it fills the mark in the WHERE clause after all those of the
    // SET list.
    values << voucherId;
    db::exec(conn(), QStringLiteral("UPDATE Voucher SET %1 WHERE VoucherID = ?").arg(sets), values);
    requireAccounts(lines);
    // The lines are replaced as a whole, not matched one by one. The old ones must be gone before
    // requireBalancesInBooks reads the sums, or the account would count both sets.
    db::exec(conn(), QStringLiteral("DELETE FROM Tran WHERE VoucherID = ?"), {voucherId});
    writeLines(voucherId, header.transactionType, header.date, lines, sessionId, sessionName);
    requireBalancesInBooks(lines);
    tx.commit();
    return vchNo;
}

void DeleteVoucher(const records::Loaded& loaded)
{
    yearchange::sayWhenNextYearCarried(yearchange::NoticeAt::Delete);
    db::Transaction tx(conn());
    records::RequireLoaded(loaded);
    // The lines go before their voucher, so at no step do lines exist without one. Neither
    // deletion lasts without the commit.
    db::exec(conn(), QStringLiteral("DELETE FROM Tran WHERE VoucherID = ?"), {loaded.key});
    db::exec(conn(), QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {loaded.key});
    tx.commit();
}

std::optional<StoredVoucher> ReadVoucher(qint64 voucherId)
{
    // The record and its digest of one moment.
    const records::Snapshot moment;
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT VoucherID, TransactionType, VchNo, Date, LongNarration, SessionID, SessionName, CaseNo "
                       "FROM Voucher WHERE VoucherID = ?"),
        {voucherId});
    // An unknown key is an ordinary result, returned as an empty optional and not thrown.
    if (!q.next())
        return std::nullopt;
    StoredVoucher v;
    v.voucherId = q.value(0).toLongLong();
    v.transactionType = q.value(1).toString();
    v.vchNo = q.value(2).toDouble();
    // Only the first ten characters are read, so a stored time after the date does no harm. A Null
    // date gives an invalid QDate.
    v.date = QDate::fromString(q.value(3).toString().left(10), QStringLiteral("yyyy-MM-dd"));
    v.longNarration = q.value(4).toString();
    v.sessionId = q.value(5);
    v.sessionName = q.value(6);
    // Built from the raw column values, not from the converted fields above, so the mark reflects
    // what is stored and not how it was parsed.
    v.loaded = records::LoadedVoucher(v.voucherId, q.value(1), q.value(2), q.value(3), q.value(7));
    // This second query still runs while the snapshot object lives, so header and lines belong to
    // the same state of the database.
    QSqlQuery lines = db::exec(conn(),
        QStringLiteral("SELECT AccountID, AccountName, DC, Amount, ShortNarration FROM Tran WHERE VoucherID = ? "
                       "ORDER BY rowid"),
        {voucherId});
    while (lines.next()) {
        PostingLine l;
        l.accountId = lines.value(0).toLongLong();
        l.accountName = lines.value(1).toString();
        l.dc = lines.value(2).toString();
        // A Null amount, as stored for a line with neither D nor C, reads back as 0.
        l.amount = lines.value(3).toDouble();
        l.shortNarration = lines.value(4).toString();
        v.lines << l;
    }
    return v;
}

} // namespace vouchers
