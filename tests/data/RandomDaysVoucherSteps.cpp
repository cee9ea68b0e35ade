// The steps of the random clerk days on vouchers, masters, bills, the
// numbering and the options: what each saves, the number the model expects
// its series to give, and the lines it posts on the followed accounts.

#include "data/RandomDaysSteps.h"

#include "data/LoadedRecord.h"

#include "cases/CaseFixtures.h"
#include "data/CompanyOptions.h"
#include "data/MasterNames.h"
#include "masters/AccountMaster.h"
#include "masters/AccountsGroupMaster.h"
#include "vouchers/CombinedVoucher.h"
#include "vouchers/PurchaseFixtures.h"
#include "vouchers/SalesmanBill.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/VoucherPosting.h"

#include <QSqlQuery>

namespace randomdays {

namespace {

// Reads one whole figure from the company database. It also fetches the largest AccountID, so a
// query whose result could be null wraps it in IFNULL.
qint64 count(const QString& sql, const QVariantList& values = {})
{
    return db::scalar(db::CompanyDatabase, sql, values).toLongLong();
}

// The number a voucher window proposes (nothing under a scheme that
// proposes none); a full series proposes nothing either.
qint64 proposedNumber(const QString& column, const QString& type, const QDate& date)
{
    // Zero stands for "no number" throughout the steps: it is also what a clerk leaves by emptying
    // the number box. Just the out-of-range error is turned into zero here; any other exception
    // goes on to the caller.
    try {
        return numbering::ProposeNumber(column, type, date).value_or(0);
    } catch (const numbering::NumberOutOfRange&) {
        return 0;
    }
}

// A voucher posted by the voucher windows: saved under the number its
// series gives, with the lines given.
bool postVoucher(Days& sut, const char* what, const QString& column, vouchers::VoucherHeader h,
    const QList<vouchers::PostingLine>& lines, qint64 typed)
{
    // The model is asked for the number before the save and before the voucher is inserted, so its
    // answer rests on the vouchers as they stood when the clerk pressed save.
    ModelYear& m = sut.model();
    h.vchNo = double(typed);
    // An empty answer means that the model expects the save to be refused, and attempt is then
    // given the reason. Reading *number further down counts on attempt not returning true in that
    // case.
    const auto number = m.expectedNumber(h.transactionType, h.date, typed);
    vouchers::PostedVoucher posted;
    if (!attempt(sut, what, [&] { posted = vouchers::PostNumberedVoucher(column, h, lines); },
            number ? std::nullopt : std::optional<QString>(QStringLiteral("its number is not the series'"))))
        return false;
    ModelVoucher v;
    v.type = h.transactionType;
    v.date = h.date;
    v.number = *number;
    v.lines = followedLines(lines);
    // The voucher goes into the model under the id the save returned, which the lambda wrote to
    // posted by reference. Later steps find it by that id to change or delete it.
    m.vouchers.insert(posted.voucherId, v);
    return true;
}

// The ids come from the model and not from the database, so a step picks among the vouchers the
// model believes stored. Callers must test for an empty list before they take k modulo its size.
QList<qint64> vouchersOf(const ModelYear& m, const std::function<bool(const ModelVoucher&)>& which)
{
    QList<qint64> ids;
    for (auto it = m.vouchers.cbegin(); it != m.vouchers.cend(); ++it)
        if (which(it.value()))
            ids << it.key();
    return ids;
}

// The accounts a clerk picks in a voucher: the company's own few and those
// the walk added through the account master.
QList<qint64> accountPool()
{
    // ChangeAccount skips these fixed accounts with mid(6), so their count and their place at the
    // front must stay in step with it.
    QList<qint64> ids{casefix::kParty, casefix::kBank, casefix::kSalesman, casefix::kOtherParty, 1, 19};
    // The order by key makes a drawn index lead to the same account when the same days are run
    // again. Every caller reduces its index modulo the list's size, and the fixed accounts keep
    // that size above zero.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountID FROM Account WHERE AccountID > ? ORDER BY AccountID"), {casefix::kOtherParty});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// A master save that the frame refuses shows its box and writes nothing.
template <typename F>
bool attemptMaster(Days& sut, const char* what, const QString& table, F&& save)
{
    // The save reports nothing itself, so its outcome is read from the fingerprint taken before
    // and after. A save that leaves the fingerprint as it was counts as refused, and the caller
    // then skips its checks on what was stored.
    const QByteArray before = fingerprint();
    save();
    if (fingerprint() != before) {
        countSaved(sut, what);
        return true;
    }
    countRefused(what, QString());
    RC_LOG() << "  the " << table.toStdString() << " master saved nothing\n";
    return false;
}

// Names a clerk types: blanks inside and around, letter case changed, one
// name of the company's own.
QString masterName(int k)
{
    // Several entries differ in letter case or blanks alone, so two draws can type one name in two
    // forms. The index wraps: with nine names, k = 10 gives 10 % 9 = 1, "branch office". k must
    // not be negative.
    static const char* names[] = {"Branch Office", "branch office", "  Agents ", "AGENTS", "Ram  Lal & Sons",
        "Suresh", "Local Creditors", "Gita devi", "Motor Finance A/c"};
    return QString::fromUtf8(names[k % int(std::size(names))]);
}

// The purchase set-up (a supplier, purchase accounts, sundries, three
// purchase types and two items), made the first time a bill is entered.
void purchaseSetUp()
{
    // The test is on the table itself and not on a flag, so a database that already has purchase
    // types is left alone, and one without them gets the set-up at its next purchase bill step.
    if (!count(QStringLiteral("SELECT count(*) FROM PurchaseType"))) {
        // The change run again carries the accounts and items opened in the
        // old year since, not its purchase types and sundries.
        pfix::setUp(true);
        // Its items as the item master stores them: an opening of nothing
        // is 0 (the year change refuses a null figure).
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Items SET OpStock = IFNULL(OpStock, 0), "
                                                     "OPStockValue = IFNULL(OPStockValue, 0)"));
    }
}

// The purchase type ids in the order of their rows, handed to the model when a numbering scheme
// changes. Reading through a double also takes an id held as text with a decimal part, such as
// "3.0", which toLongLong would turn into 0.
QList<qint64> purchaseTypes()
{
    QList<qint64> ids;
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT PurchaseTypeID FROM PurchaseType ORDER BY rowid"));
    while (q.next())
        ids << qint64(q.value(0).toDouble());
    return ids;
}

} // namespace

// Nets the lines into one signed figure in paise for each followed account: debits add, and any
// side other than "D" subtracts. A debit of 500.00 and a credit of 200.00 on one account give
// 50000 - 20000 = 30000. Whole paise keep the sums exact where rupees in doubles would not.
QMap<qint64, qint64> followedLines(const QList<vouchers::PostingLine>& lines)
{
    QMap<qint64, qint64> out;
    for (const vouchers::PostingLine& l : lines)
        if (followed(l.accountId))
            out[l.accountId] += (l.dc == QLatin1String("D") ? 1 : -1) * paiseOf(l.amount);
    // An account whose lines cancel out is dropped, so it looks the same as one the voucher never
    // touched. A debit and a credit of 100.00 on one account come to 0 and leave no entry.
    out.removeIf([](const auto& it) { return it.value() == 0; });
    return out;
}

// Decides which vouchers DeletePlainVoucher and ModifyVoucher may pick. Purchase and salesman
// bills are changed and deleted by steps of their own, through their own load and save calls. The
// match is on the exact type text.
bool isPlain(const QString& type)
{
    static const QStringList kTypes{QStringLiteral("Payment"), QStringLiteral("Receipt"), QStringLiteral("Journal"),
        QStringLiteral("Contra"), QStringLiteral("Debit Note"), QStringLiteral("Credit Note"),
        QStringLiteral("Combined Payment"), QStringLiteral("Combined Receipt")};
    return kTypes.contains(type);
}

// A payment with everything fixed except its amount: the salesman debited and the bank credited,
// dated 100 days after the year's start. It goes through postVoucher like the drawn vouchers, so
// the model holds it too.
void payment(Days& sut, const char* what, qint64 paise)
{
    const QString t = QStringLiteral("Payment");
    vouchers::VoucherHeader h;
    h.transactionType = t;
    h.date = kYearStart.addDays(100);
    h.session = vouchers::VoucherSession::current();
    const QList<vouchers::PostingLine> lines{
        {casefix::kSalesman, accountName(casefix::kSalesman), QStringLiteral("D"), rupees(paise)},
        {casefix::kBank, accountName(casefix::kBank), QStringLiteral("C"), rupees(paise)}};
    postVoucher(sut, what, t, h, lines, proposedNumber(t, t, h.date));
}

// ---------------------------------------------------------------------------
// Plain vouchers, notes and combined vouchers
// ---------------------------------------------------------------------------

void PlainVoucher::show(std::ostream& os) const
{
    // Indexed by type, in the same order as the table in act; the two must change together or the
    // log would name the wrong voucher.
    static const char* names[] = {"Payment", "Receipt", "Journal", "Contra"};
    os << "PlainVoucher(" << names[type] << " day=" << day << " amount=" << text(paise).toStdString()
       << (typedNumber ? " no=" + std::to_string(number) : std::string()) << (hirer ? " hirer" : "") << ")";
}

// Posts a voucher of two lines with one amount on both sides, so it balances by construction. Only
// the accounts and the type differ between the four kinds.
void PlainVoucher::act(Days& sut) const
{
    static const QString types[] = {QStringLiteral("Payment"), QStringLiteral("Receipt"), QStringLiteral("Journal"),
        QStringLiteral("Contra")};
    const QString t = types[type];
    const qint64 party = hirer ? casefix::kParty : casefix::kSalesman;
    // These are the sides of a payment: party debited, bank credited. A receipt swaps them and a
    // journal credits account 19 instead of the bank. A contra debits account 1 against the bank,
    // so the party drops out and hirer makes no difference.
    qint64 debit = party, credit = casefix::kBank;
    if (type == 1)
        debit = casefix::kBank, credit = party;
    else if (type == 2)
        credit = 19;
    else if (type == 3)
        debit = 1;
    vouchers::VoucherHeader h;
    h.transactionType = t;
    h.date = kYearStart.addDays(day);
    h.session = vouchers::VoucherSession::current();
    const QList<vouchers::PostingLine> lines{{debit, accountName(debit), QStringLiteral("D"), rupees(paise)},
        {credit, accountName(credit), QStringLiteral("C"), rupees(paise)}};
    // The type also serves as the numbering column here. Notes and combined vouchers have to pass
    // a column that differs from their type.
    postVoucher(sut, "voucher", t, h, lines, typedNumber ? number : proposedNumber(t, t, h.date));
}

void DeletePlainVoucher::show(std::ostream& os) const
{
    os << "DeletePlainVoucher(" << k << ")";
}

// Deletes one of the plain vouchers the model holds. With none to delete, the step ends without
// being counted as saved or refused.
void DeletePlainVoucher::act(Days& sut) const
{
    ModelYear& m = sut.model();
    const QList<qint64> ids = vouchersOf(m, [](const ModelVoucher& v) { return isPlain(v.type); });
    if (ids.isEmpty())
        return;
    // The drawn k wraps round the list, so any non-negative draw finds a voucher: k = 7 with three
    // vouchers takes index 1.
    const qint64 id = ids.at(k % ids.size());
    // The record is read inside the lambda, so an error while reading falls within the attempt as
    // well. The model lets go of the voucher only once the deletion has gone through.
    if (attempt(sut, "voucher deletion", [&] {
            vouchers::DeleteVoucher(records::ReadVoucher(id));
        }))
        m.vouchers.remove(id);
}

void Note::show(std::ostream& os) const
{
    // A typed number wins over an empty one when both flags are set, here as in act, so the log
    // shows what was really entered.
    os << "Note(" << (credit ? "Credit" : "Debit") << " day=" << day << " accounts " << debit << "/" << other
       << " amount=" << text(paise).toStdString() << (split ? " split " + text(part).toStdString() : std::string())
       << (typedNumber ? " no=" + std::to_string(number) : emptyNumber ? " no empty" : std::string()) << ")";
}

void Note::act(Days& sut) const
{
    // The type is written with a blank and the numbering column without one. The type goes to the
    // header and the model, the column to the proposal and the save.
    const QString t = credit ? QStringLiteral("Credit Note") : QStringLiteral("Debit Note");
    const QString column = credit ? QStringLiteral("CreditNote") : QStringLiteral("DebitNote");
    const QList<qint64> pool = accountPool();
    const qint64 d = pool.at(debit % pool.size());
    const qint64 c = pool.at(other % pool.size());
    // One account on both sides is left to the save to refuse.
    const qint64 c2 = pool.at((other + 1) % pool.size());
    QList<vouchers::PostingLine> lines{{d, accountName(d), QStringLiteral("D"), rupees(paise)}};
    // The credit is split only if the second account differs from both others and the part is
    // smaller than the whole, which keeps the first credit above zero. Of 1000 paise with a part
    // of 300, the credits are 700 and 300. Otherwise one line takes the full credit, so the note
    // balances either way.
    if (split && c2 != d && c2 != c && part < paise)
        lines << vouchers::PostingLine{c, accountName(c), QStringLiteral("C"), rupees(paise - part)}
              << vouchers::PostingLine{c2, accountName(c2), QStringLiteral("C"), rupees(part)};
    else
        lines << vouchers::PostingLine{c, accountName(c), QStringLiteral("C"), rupees(paise)};
    vouchers::VoucherHeader h;
    h.transactionType = t;
    h.date = kYearStart.addDays(day);
    h.session = vouchers::VoucherSession::current();
    // Three ways to number the note, in this order: the number drawn, an emptied box (0), or the
    // window's own proposal for the date.
    postVoucher(sut, "note", column, h, lines,
        typedNumber ? number : emptyNumber ? 0 : proposedNumber(column, t, h.date));
}

void Combined::show(std::ostream& os) const
{
    os << "Combined(" << (receipt ? "Receipt" : "Payment") << " day=" << day << " via " << (bank ? "bank" : "cash");
    for (const auto& [a, p] : lines)
        os << " " << a << ":" << text(p).toStdString();
    os << (typedNumber ? " no=" + std::to_string(number) : std::string()) << ")";
}

// Enters several accounts against one bank or cash account. The lines the model expects are worked
// out here from the drawn amounts and not from the posting lines, so a mistake in
// CombinedPostingLines is not copied into the model.
void Combined::act(Days& sut) const
{
    const QString t = receipt ? QStringLiteral("Combined Receipt") : QStringLiteral("Combined Payment");
    // A combined voucher is proposed and saved under the column of the simple receipt or payment,
    // while the header and the model keep the combined type.
    const QString column = receipt ? QStringLiteral("Receipt") : QStringLiteral("Payment");
    const qint64 mode = bank ? casefix::kBank : 1;
    const QList<qint64> pool = accountPool();
    QList<vouchers::CombinedLine> entered;
    // The model's lines: each account on its side, the mode with their sum.
    QMap<qint64, qint64> model;
    qint64 sum = 0;
    for (const auto& [a, p] : lines) {
        const qint64 id = pool.at(a % pool.size());
        entered << vouchers::CombinedLine{QString::number(id), accountName(id), text(p), QStringLiteral("line")};
        // The figures are added up because two drawn indexes can wrap to the same account. Debits
        // are positive, so a receipt's accounts go down and a payment's go up.
        if (followed(id))
            model[id] += receipt ? -p : p;
        // The sum takes in accounts that are not followed too, because the mode's line carries the
        // whole amount. A receipt of 300.00 and 200.00 puts +50000 on the mode and -30000 and
        // -20000 on the two accounts.
        sum += p;
    }
    if (followed(mode))
        model[mode] += receipt ? sum : -sum;
    // The mode may also be one of the accounts drawn. A payment of 100.00 from the bank to the
    // bank gives 10000 - 10000 = 0, and the entry goes, as it does in followedLines.
    model.removeIf([](const auto& it) { return it.value() == 0; });
    vouchers::VoucherHeader h;
    h.transactionType = t;
    h.date = kYearStart.addDays(day);
    h.session = vouchers::VoucherSession::current();
    // The side passed is that of the entered lines: credit for a receipt, debit for a payment. The
    // mode takes the other one.
    const QList<vouchers::PostingLine> posting = vouchers::CombinedPostingLines(
        receipt ? QStringLiteral("C") : QStringLiteral("D"), entered, mode, accountName(mode));
    ModelYear& m = sut.model();
    const qint64 typed = typedNumber ? number : proposedNumber(column, t, h.date);
    h.vchNo = double(typed);
    const auto expected = m.expectedNumber(t, h.date, typed);
    vouchers::PostedVoucher posted;
    if (!attempt(sut, "combined voucher", [&] { posted = vouchers::PostNumberedVoucher(column, h, posting); },
            expected ? std::nullopt : std::optional<QString>(QStringLiteral("its number is not the series'"))))
        return;
    ModelVoucher v;
    v.type = t;
    v.date = h.date;
    v.number = *expected;
    v.lines = model;
    m.vouchers.insert(posted.voucherId, v);
}

void ModifyVoucher::show(std::ostream& os) const
{
    // Indexed by numberChange: 0 keeps the stored number, 1 empties the box, 2 types another.
    static const char* numbers[] = {"", " no empty", " no="};
    os << "ModifyVoucher(" << k << (moveDate ? " days=" + std::to_string(days) : std::string())
       << (newAmount ? " amount=" + text(paise).toStdString() : std::string()) << numbers[numberChange]
       << (numberChange == 2 ? std::to_string(number) : std::string()) << ")";
}

// Opens a stored plain voucher and saves it again with any mix of a new date, amount and number.
// What is not changed is taken from the stored voucher, so the save gets a full header and full
// lines.
void ModifyVoucher::act(Days& sut) const
{
    ModelYear& m = sut.model();
    const QList<qint64> ids = vouchersOf(m, [](const ModelVoucher& v) { return isPlain(v.type); });
    if (ids.isEmpty())
        return;
    const qint64 id = ids.at(k % ids.size());
    const auto stored = vouchers::ReadVoucher(id);
    // The id comes from the model, so a voucher that cannot be read here means that model and
    // database have parted, and the run fails.
    RC_ASSERT(stored.has_value());
    vouchers::VoucherHeader h;
    h.transactionType = stored->transactionType;
    h.vchNo = numberChange == 0 ? stored->vchNo : numberChange == 1 ? 0 : double(number);
    // days counts from the voucher's own stored date, unlike the day of the other steps, which
    // counts from the year's start.
    h.date = moveDate ? stored->date.addDays(days) : stored->date;
    h.longNarration = stored->longNarration;
    QList<vouchers::PostingLine> lines = stored->lines;
    if (newAmount) {
        if (h.transactionType.startsWith(QLatin1String("Combined"))) {
            // The first line changed; the mode takes the new sum.
            QList<vouchers::CombinedLine> entered;
            // The loop stops before the last line, which is the mode's. With stored lines of
            // 300.00 and 200.00 and a mode of 500.00, a new amount of 450.00 gives entries of
            // 450.00 and 200.00, and the rebuilt mode line comes to 650.00.
            for (qsizetype i = 0; i + 1 < lines.size(); ++i)
                entered << vouchers::CombinedLine{QString::number(lines.at(i).accountId), lines.at(i).accountName,
                    i == 0 ? text(paise) : QString::number(lines.at(i).amount, 'f', 2),
                    lines.at(i).shortNarration.value_or(QString())};
            // This must be a copy and not a reference, since lines is assigned anew in the next
            // statement.
            const vouchers::PostingLine mode = lines.last();
            lines = vouchers::CombinedPostingLines(lines.first().dc, entered, mode.accountId, mode.accountName);
        } else if (lines.size() == 2) {
            // Both sides get the amount, so the voucher still balances. A note with a split credit
            // has three lines and keeps its amounts even when a new one was drawn.
            lines[0].amount = lines[1].amount = rupees(paise);
        }
    }
    // The voucher is already in the model under its present number, so its id goes along to tell
    // it apart from the others in the series.
    const auto expected = m.expectedNumber(h.transactionType, h.date, qint64(h.vchNo), id);
    if (!attempt(sut, "voucher modification", [&] { vouchers::RewriteVoucher(records::ReadVoucher(id), h, lines); },
            expected ? std::nullopt : std::optional<QString>(QStringLiteral("its number is another voucher's"))))
        return;
    // Date, number and lines are replaced in place; the type cannot change through this step and
    // stays as it was.
    ModelVoucher& v = m.vouchers[id];
    v.date = h.date;
    v.number = *expected;
    v.lines = followedLines(lines);
}

// ---------------------------------------------------------------------------
// Masters
// ---------------------------------------------------------------------------

void NewMaster::show(std::ostream& os) const
{
    os << "NewMaster(" << (group ? "group" : "account") << " \"" << masterName(name).toStdString() << "\" under "
       << parent << (ownGroup ? " own" : "")
       << (opening && !group ? " opening=" + text(paise).toStdString() + (credit ? " Cr" : " Dr") : std::string())
       << ")";
}

// A group added under a group the look-up offers, or an account under any
// group (the walk's own groups too), with an opening balance on either
// side. The masters change in either year, before and after a change: the
// change run again carries what the first year opened since, and keeps what
// the clerk typed or deleted in the next year.
void NewMaster::act(Days& sut) const
{
    // The add button is clicked twice: the first click starts the new record, and the second,
    // inside attemptMaster, saves it once the boxes are filled. The fingerprint therefore covers
    // the saving click alone.
    if (group) {
        masters::AccountsGroupMaster f;
        f.open();
        f.addClicked();
        f.setBox(QStringLiteral("AccountsGroupName"), masterName(name));
        const QList<masters::LookupRow> rows = f.underGroupLookup(QString());
        // With no group on offer the choice is left empty, and it is for the save to accept or
        // refuse that.
        if (!rows.isEmpty())
            f.chooseUnderGroup(rows.at(parent % rows.size()));
        const qint64 before = count(QStringLiteral("SELECT count(*) FROM AccountsGroup"));
        if (!attemptMaster(sut, "group", QStringLiteral("group"), [&] { f.addClicked(); }))
            return;
        // A group save that changed anything must have added exactly one row.
        RC_ASSERT(count(QStringLiteral("SELECT count(*) FROM AccountsGroup")) == before + 1);
        return;
    }
    masters::AccountMaster f;
    f.open();
    f.addClicked();
    f.setBox(QStringLiteral("AccountName"), masterName(name));
    QList<masters::LookupRow> rows = masters::runLookup(masters::LookupKind::Group, QString());
    if (ownGroup) {
        // The groups the walk added, at whatever depth.
        QList<masters::LookupRow> own;
        for (const masters::LookupRow& r : rows)
            if (count(QStringLiteral("SELECT count(*) FROM AccountsGroup WHERE AccountsGroupID = ? AND Tag = 'Y'"),
                    {r.id}))
                own << r;
        // If the walk has added no group yet, the full list stays in use, so the draw still ends
        // in an account.
        if (!own.isEmpty())
            rows = own;
    }
    if (rows.isEmpty())
        return;
    // Kept as a copy, because its id is compared with the stored group after the save.
    const masters::LookupRow chosen = rows.at(parent % rows.size());
    f.chooseLookupRow(masters::LookupKind::Group, chosen);
    if (opening) {
        f.setBox(QStringLiteral("OpBal"), text(paise));
        f.setBox(QStringLiteral("DC"), credit ? QStringLiteral("C") : QStringLiteral("D"));
    }
    // Taken before the save so that the new account can be told by its key, which must be above
    // every earlier one. IFNULL makes an empty table count as 0.
    const qint64 largest = count(QStringLiteral("SELECT IFNULL(max(AccountID), 0) FROM Account"));
    if (!attemptMaster(sut, "account", QStringLiteral("account"), [&] { f.addClicked(); }))
        return;
    // The account under the name typed (in its one stored form), in the
    // group chosen, its opening balance in whole paise on the side chosen.
    const qint64 added = count(QStringLiteral("SELECT IFNULL(max(AccountID), 0) FROM Account"));
    RC_ASSERT(added > largest);
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountName, AccountsGroupID, IFNULL(OpBal, 0), DC FROM Account WHERE AccountID = ?"),
        {added});
    RC_ASSERT(q.next());
    // The stored name is compared with the normal form of the typed one, since blanks and case may
    // change on the way in. Without an opening balance the stored figure must be 0.
    if (q.value(0).toString() != masternames::normalForm(masterName(name)) || q.value(1).toLongLong() != chosen.id
        || paiseOf(q.value(2).toDouble()) != (opening ? paise : 0))
        RC_FAIL(QStringLiteral("account %1 stored as %2 in group %3 with %4, typed %5 in group %6")
                    .arg(added)
                    .arg(q.value(0).toString(), q.value(1).toString(), text(paiseOf(q.value(2).toDouble())),
                        masterName(name))
                    .arg(chosen.id)
                    .toStdString());
}

void ChangeAccount::show(std::ostream& os) const
{
    static const char* whats[] = {"rename", "opening", "delete"};
    os << "ChangeAccount(" << k << " " << whats[what] << " \"" << masterName(name).toStdString() << "\" "
       << text(paise).toStdString() << ")";
}

void ChangeAccount::act(Days& sut) const
{
    // Leaves out the six fixed accounts at the front of the pool, so only accounts with keys above
    // the last of the company's own are renamed, changed or deleted.
    QList<qint64> own = accountPool().mid(6);
    if (own.isEmpty())
        return;
    const qint64 id = own.at(k % own.size());
    // Counted before the deletion, so the check below knows whether the account was in use when
    // the clerk asked for it to go.
    const qint64 lines = count(QStringLiteral("SELECT count(*) FROM Tran WHERE AccountID = ?"), {id});
    masters::AccountMaster f;
    f.open();
    f.listActivated(QString::number(id));
    // If the frame did not open the account for editing, there is nothing to change, and the step
    // ends uncounted.
    if (f.state() != masters::FrameState::Editing)
        return;
    if (what == 2) {
        const bool gone = attemptMaster(sut, "account deletion", QStringLiteral("account"), [&] { f.deleteClicked(); });
        // A refused deletion is fine with or without lines. What fails the run is an account that
        // went although vouchers were posted on it.
        if (gone && lines > 0)
            RC_FAIL(QStringLiteral("account %1 deleted with %2 lines").arg(id).arg(lines).toStdString());
        return;
    }
    if (what == 0)
        f.setBox(QStringLiteral("AccountName"), masterName(name));
    else
        f.setBox(QStringLiteral("OpBal"), text(paise));
    if (!attemptMaster(sut, "account modification", QStringLiteral("account"), [&] { f.updateClicked(); }))
        return;
    // The lines carry the account's name as it is now.
    if (count(QStringLiteral("SELECT count(*) FROM Tran t JOIN Account a ON a.AccountID = t.AccountID "
                             "WHERE t.AccountID = ? AND t.AccountName <> a.AccountName"),
            {id}))
        RC_FAIL(QStringLiteral("account %1 renamed, its lines keep the old name").arg(id).toStdString());
}

// ---------------------------------------------------------------------------
// Bills
// ---------------------------------------------------------------------------

void PurchaseBillStep::show(std::ostream& os) const
{
    static const char* actions[] = {"new", "modify", "delete"};
    static const char* numbers[] = {"proposed", "empty", "no="};
    os << "PurchaseBill(" << actions[action] << " " << k << (purchaseReturn ? " return" : "") << " type "
       << purchaseType << " day=" << day << " price=" << text(price).toStdString() << " qty=" << qty
       << (secondItem ? " two items" : "") << " sundries " << sundries << " freight=" << text(freight).toStdString()
       << " " << numbers[numberKind] << (numberKind == 2 ? std::to_string(number) : std::string()) << ")";
}

// A purchase or purchase-return bill of items and sundries as the purchase
// window saves it (the clerk says Yes to the tax questions), or a stored
// bill opened again and saved with another date or price, or deleted.
void PurchaseBillStep::act(Days& sut) const
{
    // This comes first because the bill fixture, the supplier and the purchase account used below
    // need the set-up. It runs even when the step then finds no stored bill to modify or delete.
    purchaseSetUp();
    ModelYear& m = sut.model();
    const QList<qint64> stored = vouchersOf(m, [](const ModelVoucher& v) {
        return v.type == purchasebills::kPurchase || v.type == purchasebills::kPurchaseReturn;
    });
    purchasebills::PurchaseBill b;
    // Stays 0 for a new bill, which tells the model that no stored voucher is being replaced.
    qint64 id = 0;
    if (action != 0) {
        if (stored.isEmpty())
            return;
        id = stored.at(k % stored.size());
        if (action == 2) {
            if (attempt(sut, "purchase bill deletion", [&] { purchasebills::DeletePurchaseBill(records::ReadVoucher(id)); }))
                m.vouchers.remove(id);
            return;
        }
        const auto loaded = purchasebills::LoadPurchaseBill(id);
        RC_ASSERT(loaded.has_value());
        // A stored bill with missing rows is not saved again: it counts as a refusal and the model
        // is left as it is.
        if (!loaded->missing.isEmpty()) {
            countRefused("purchase bill modification", QStringLiteral("rows missing"));
            return;
        }
        // The loaded bill keeps its number, type and accounts; numberKind plays no part when
        // modifying. The date changes here, and the items and sundries are replaced below for new
        // and stored bills alike.
        b = loaded->bill;
        b.date = kYearStart.addDays(day);
    } else {
        b = pfix::bill(purchaseReturn ? purchasebills::kPurchaseReturn : purchasebills::kPurchase, purchaseType);
        // The supplier and purchase account under the keys the year holds them.
        b.accountId = QString::number(pfix::accountOf(pfix::kSupplier));
        b.transactionAccountId = QString::number(pfix::accountOf(pfix::kPurchaseAc));
        b.date = kYearStart.addDays(day);
        b.items.clear();
        b.sundries.clear();
        // The proposal depends on the type, the date and the purchase type, so all three must be
        // set before it is asked for. Without a proposal the number box stays empty.
        const auto proposal = purchasebills::ProposePurchaseBillNumber(b.transactionType, b.date, b.purchaseTypeId);
        b.vchNo = numberKind == 0 ? (proposal.number ? QString::number(*proposal.number) : QString())
            : numberKind == 1     ? QString()
                                  : QString::number(number);
    }
    // The items: the bolt at the price drawn, and the nut at 1.00.
    const qint64 first = price * qty;
    b.items = {purchasebills::MakeItemLine(QStringLiteral("1"), QStringLiteral("Bolt"), QString(),
        QString::number(qty), QStringLiteral("Pcs"), text(price), text(first))};
    if (secondItem)
        b.items << purchasebills::MakeItemLine(QStringLiteral("2"), QStringLiteral("Nut"), QString(),
            QString::number(qty), QStringLiteral("Pcs"), QStringLiteral("1"), text(qty * 100));
    b.sundries.clear();
    // sundries is a set of bits: 1 adds the freight, 2 takes off 10 percent, 4 adds 5 percent, so
    // 5 means the first and the last. The percentages are taken of the first item alone, in whole
    // paise: 3750 gives 375 and, cut down from 187.5, 187.
    if (sundries & 1)
        b.sundries << pfix::sundry(1, QStringLiteral("+"), text(freight));
    if (sundries & 2)
        b.sundries << pfix::sundry(2, QStringLiteral("-"), text(first / 10), QStringLiteral("10"));
    if (sundries & 4)
        b.sundries << pfix::sundry(10, QStringLiteral("+"), text(first / 20), QStringLiteral("5"));
    // What the window itself refuses never reaches the save, so the refusal is counted apart and
    // the model is not asked for a number.
    if (const auto refusal = purchasebills::FirstRefusal(b)) {
        countRefused("purchase bill: the window refused", refusal->message);
        RC_LOG() << "  the window refused: " << refusal->message.toStdString() << "\n";
        return;
    }
    const qint64 tradingType = b.purchaseTypeId.toLongLong();
    // An empty number text converts to 0, the same "no number" the voucher steps use. The purchase
    // type goes along because a scheme may number each type on its own.
    const auto expected =
        m.expectedNumber(b.transactionType, b.date, qint64(b.vchNo.toDouble()), id, tradingType);
    purchasebills::SavedBill saved;
    if (!attempt(sut, action ? "purchase bill modification" : "purchase bill",
            [&] { saved = purchasebills::SavePurchaseBill(b); },
            expected ? std::nullopt : std::optional<QString>(QStringLiteral("its number is not the series'"))))
        return;
    ModelVoucher v;
    v.type = b.transactionType;
    v.date = b.date;
    v.number = *expected;
    v.tradingType = tradingType;
    // insert replaces an entry already under this id, so a modified bill is not held twice if the
    // save keeps its id. The entry's lines stay empty; the posting on the supplier is checked
    // against the total just below.
    m.vouchers.insert(saved.voucherId, v);
    // The party carries the bill's total: the items and the sundries.
    qint64 total = first + (secondItem ? qty * 100 : 0);
    // A bolt line of 3750, three nuts at 1.00, freight of 500 and the 10 percent off give 3750 +
    // 300 + 500 - 375 = 4175 paise.
    for (const purchasebills::SundryLine& s : b.sundries)
        total += (s.type == QLatin1String("-") ? -1 : 1) * paiseOf(s.amount.toDouble());
    // SQLite's TOTAL gives 0.0 and not null when no row matches, so a bill that posted nothing on
    // the supplier shows up as a difference.
    const qint64 party = paiseOf(db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT TOTAL(CASE DC WHEN 'C' THEN Amount ELSE -Amount END) FROM Tran WHERE VoucherID = ? "
                       "AND AccountID = ?"),
        {saved.voucherId, b.accountId.toLongLong()}).toDouble());
    // A purchase and a return post the supplier on opposite sides, so the sizes are compared
    // without their signs.
    if (std::llabs(party) != std::llabs(total))
        RC_FAIL(QStringLiteral("purchase bill %1: the supplier carries %2, the bill comes to %3")
                    .arg(saved.voucherId)
                    .arg(text(party), text(total))
                    .toStdString());
}

void SalesmanBillStep::show(std::ostream& os) const
{
    static const char* actions[] = {"new", "modify", "delete"};
    os << "SalesmanBill(" << actions[action] << " " << k << " day=" << day
       << (proposedPeriod ? std::string(" proposed period")
                          : " from=" + std::to_string(from) + " +" + std::to_string(length))
       << (typedNumber ? " no=" + std::to_string(number) : std::string()) << ")";
}

// A salesman bill of the commission on the salesman's receipts over a
// period (the one proposed, or days of the clerk's own), or a stored bill
// saved again or deleted.
void SalesmanBillStep::act(Days& sut) const
{
    const QString t = salesmanbills::kSalesmanBill;
    ModelYear& m = sut.model();
    const QList<qint64> stored = vouchersOf(m, [&t](const ModelVoucher& v) { return v.type == t; });
    salesmanbills::SalesmanBill b;
    qint64 id = 0;
    if (action != 0) {
        if (stored.isEmpty())
            return;
        id = stored.at(k % stored.size());
        if (action == 2) {
            if (attempt(sut, "salesman bill deletion", [&] { salesmanbills::DeleteSalesmanBill(records::ReadVoucher(id)); }))
                m.vouchers.remove(id);
            return;
        }
        b = *salesmanbills::LoadSalesmanBill(id);
        // A stored bill keeps its number unless another is typed.
        if (typedNumber)
            b.vchNo = double(number);
    } else {
        b.salesmanId = casefix::kSalesman;
        b.salesmanName = accountName(casefix::kSalesman);
        b.vchNo = typedNumber ? double(number) : double(salesmanbills::ProposeNextBillNumber());
        b.narration = QStringLiteral("commission");
    }
    b.date = kYearStart.addDays(day);
    if (proposedPeriod) {
        // The salesman and the bill date must be set by now, as the proposed period is worked out
        // from both. Either end may be missing; a loaded bill then keeps the one it had.
        const salesmanbills::ProposedPeriod p = salesmanbills::DefaultBillPeriod(b.salesmanId, b.date);
        if (p.from)
            b.from = *p.from;
        if (p.to)
            b.to = *p.to;
    }
    // If an end is still not a valid date, both are replaced by the drawn days, so the period
    // never mixes a proposed end with a drawn one. from = 30 and length = 14 run from day 30 to
    // day 44 after the year's start.
    if (!proposedPeriod || !b.from.isValid() || !b.to.isValid()) {
        b.from = kYearStart.addDays(from);
        b.to = b.from.addDays(length);
    }
    // The list is built afresh for a stored bill too, so a modified bill takes the receipts of its
    // new period and not those it was saved with.
    b.lines = salesmanbills::BuildCommissionList(b.salesmanId, b.from, b.to);
    if (b.lines.isEmpty()) {
        countRefused("salesman bill", QStringLiteral("the window lists no receipt"));
        RC_LOG() << "  no receipts to bill\n";
        return;
    }
    // An empty text means that the date is accepted. As with an empty list, a refusal here ends
    // the step before the model or the save is reached.
    const QString refusal = salesmanbills::FinancialYearRefusal(b.date);
    if (!refusal.isEmpty()) {
        countRefused("salesman bill: the window refused", refusal);
        RC_LOG() << "  the window refused: " << refusal.toStdString() << "\n";
        return;
    }
    const auto expected = m.expectedNumber(t, b.date, qint64(b.vchNo), id);
    salesmanbills::SavedBill saved;
    if (!attempt(sut, action ? "salesman bill modification" : "salesman bill",
            [&] { saved = salesmanbills::SaveSalesmanBill(b); },
            expected ? std::nullopt : std::optional<QString>(QStringLiteral("its number is not the series'"))))
        return;
    ModelVoucher v;
    v.type = t;
    v.date = b.date;
    v.number = *expected;
    m.vouchers.insert(saved.voucherId, v);
    // The salesman is credited with the commission of the lines.
    qint64 commission = 0;
    for (const salesmanbills::CommissionLine& l : b.lines)
        commission += paiseOf(l.commission.toDouble());
    const qint64 credited = paiseOf(db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT TOTAL(CASE DC WHEN 'C' THEN Amount ELSE -Amount END) FROM Tran WHERE VoucherID = ? "
                       "AND AccountID = ?"),
        {saved.voucherId, casefix::kSalesman}).toDouble());
    // Credits less debits must equal the commission exactly, sign included. Both sides are in
    // whole paise, with each line converted before it is added.
    if (credited != commission)
        RC_FAIL(QStringLiteral("salesman bill %1: the salesman credited %2, the lines' commission %3")
                    .arg(saved.voucherId)
                    .arg(text(credited), text(commission))
                    .toStdString());
}

// ---------------------------------------------------------------------------
// The numbering and the options
// ---------------------------------------------------------------------------

void ChangeNumbering::show(std::ostream& os) const
{
    // Column and scheme are logged as indexes; act looks them up in numberingColumns() and in its
    // own table of schemes.
    os << "ChangeNumbering(" << column << " -> " << scheme << (yes ? "" : ", No to the renumbering") << ")";
}

void ChangeNumbering::act(Days& sut) const
{
    static const QString schemes[] = {numbering::kAutomatic, numbering::kManual, numbering::kDaily,
        numbering::kNotRequired, numbering::kTypeWise, numbering::kSeparate};
    const QString c = numberingColumns().at(column), s = schemes[scheme];
    // A column and scheme that do not go together are dropped before anything is stored, so the
    // attempt below is made only with pairs the numbering accepts.
    if (numbering::RefusalText(c, s))
        return;
    // The clerk's Yes counts only for a scheme that renumbers. The same flag goes to the store and
    // to the model, so both renumber or neither does.
    const bool renumber = yes && numbering::Renumbers(s);
    if (!attempt(sut, renumber ? "numbering" : "numbering without renumbering",
            [&] { numbering::StoreScheme(c, s, renumber); }))
        return;
    // The model follows only after the scheme is stored; a failed store leaves it expecting
    // numbers under the old scheme.
    sut.model().changeScheme(c, s, renumber, purchaseTypes());
}

void SwitchPosting::show(std::ostream& os) const
{
    os << "SwitchPosting(" << (atReceipt ? "receipts" : "entry") << ")";
}

void SwitchPosting::act(Days& sut) const
{
    // The whole form is loaded first and one field changed, so saving it writes the other options
    // back as they were.
    companyoptions::Form f = companyoptions::load();
    f.receiptBasedSystem = atReceipt;
    // The model switches only if the options were saved, so it keeps to the setting the company
    // really has.
    if (attempt(sut, "options", [&] { companyoptions::save(f); }))
        sut.model().atReceipt = atReceipt;
}

} // namespace randomdays
