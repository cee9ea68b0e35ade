/*
 * Works out, from cases and vouchers held in memory, the figures a year's books should show:
 * installments paid and left, hire charges booked, account balances and voucher numbers. Paid,
 * booked and balance figures are not cached; they are summed again from the vouchers map on each
 * call, so a changed voucher shows in the next answer. paid feeds hireBooked, which feeds
 * balances, which feeds the year change. nextYearOf must fill the Carry before carryAgain can move
 * the openings by the difference. Sums are in whole paise, debit positive.
 */
#include "data/RandomDaysModel.h"

#include "cases/CaseFixtures.h"

#include <algorithm>
#include <cmath>

namespace randomdays {

namespace {

// Bounds both the numbers that count towards the largest of a series and the next number that may
// be given out.
inline constexpr qint64 kLargestNumber = 999999999999LL;

const QString kAutomatic = QStringLiteral("Automatic");
const QString kManual = QStringLiteral("Manual");
const QString kDaily = QStringLiteral("Daily");
const QString kTypeWise = QStringLiteral("TypeWise");
const QString kNotRequired = QStringLiteral("Not Required");

// The types "TypeWise" applies to; for others that scheme hands out no number and renumbers
// nothing.
bool isPurchase(const QString& type)
{
    return type == QLatin1String("Purchase") || type == QLatin1String("Purchase Return");
}

// The types each column numbers, its own type first.
QStringList typesOfColumn(const QString& column)
{
    // Several types share a column: "Receipt" gathers six. The salesman bill's column is empty and
    // so not among numberingColumns(), which is why numberingColumnOf finds none for it.
    static const QList<std::pair<const char*, const char*>> kTypes{{"Payment", "Payment"}, {"Receipt", "Receipt"},
        {"Journal", "Journal"}, {"Contra", "Contra"}, {"Debit Note", "DebitNote"}, {"Credit Note", "CreditNote"},
        {"Combined Payment", "Payment"}, {"Combined Receipt", "Receipt"}, {"Purchase", "Purchase"},
        {"Purchase Return", "PurchaseReturn"}, {"Installment Receipt", "Receipt"}, {"Close Case", "Receipt"},
        {"Refund", "Receipt"}, {"Expense Voucher", "Receipt"}, {"Salesman Bill", ""}};
    QStringList out;
    for (const auto& [type, col] : kTypes)
        if (column == QLatin1String(col))
            out << QString::fromLatin1(type);
    return out;
}

} // namespace

qint64 paiseOf(double v)
{
    // Rounds to the nearest paisa instead of cutting off: 0.29 * 100.0 comes to just under 29 in a
    // double, and a plain cast would give 28.
    return qint64(std::llround(v * 100.0));
}

double rupees(qint64 paise)
{
    return double(paise) / 100.0;
}

QString text(qint64 paise)
{
    // Two decimals whatever the amount: 123410 paise give "1234.10".
    return QString::number(rupees(paise), 'f', 2);
}

const QList<qint64>& followedAccounts()
{
    // Balances and openings are kept for the accounts of this list; one added here needs a name in
    // followedName too, or it reads "account N".
    static const QList<qint64> accounts{casefix::kParty, casefix::kOtherParty, kCash, casefix::kBank, kHireIncome,
        kDepositAccount};
    return accounts;
}

bool followed(qint64 account)
{
    return followedAccounts().contains(account);
}

QString followedName(qint64 account)
{
    switch (account) {
    case casefix::kParty: return QStringLiteral("the hirer Ramesh");
    case casefix::kOtherParty: return QStringLiteral("the hirer Gita");
    case kCash: return QStringLiteral("the cash");
    case casefix::kBank: return QStringLiteral("the bank");
    case kHireIncome: return QStringLiteral("the hire charges");
    case kDepositAccount: return QStringLiteral("the contingency deposit");
    default: return QStringLiteral("account %1").arg(account);
    }
}

const QStringList& numberingColumns()
{
    static const QStringList columns{QStringLiteral("Payment"), QStringLiteral("Receipt"), QStringLiteral("Journal"),
        QStringLiteral("Contra"), QStringLiteral("DebitNote"), QStringLiteral("CreditNote"), QStringLiteral("Purchase"),
        QStringLiteral("PurchaseReturn")};
    return columns;
}

QString numberingColumnOf(const QString& type)
{
    for (const QString& column : numberingColumns())
        if (typesOfColumn(column).contains(type))
            return column;
    // An empty answer, for the salesman bill or an unknown type, makes expectedNumber use
    // "Automatic".
    return QString();
}

ModelYear::ModelYear()
{
    // A new company numbers every type automatically.
    for (const QString& column : numberingColumns())
        schemes.insert(column, kAutomatic);
}

ModelCase* ModelYear::caseOf(qint64 id)
{
    // The pointer leads into the cases list itself, so it must not be kept across a case being
    // added or removed.
    for (ModelCase& c : cases)
        if (c.id == id)
            return &c;
    return nullptr;
}

const ModelCase* ModelYear::caseOf(qint64 id) const
{
    // The cast only reaches the other overload's search, which writes to no case.
    return const_cast<ModelYear*>(this)->caseOf(id);
}

const ModelCase* ModelYear::caseOfInstallment(qint64 installmentId) const
{
    for (const ModelCase& c : cases)
        for (const ModelInstallment& i : c.installments)
            if (i.id == installmentId)
                return &c;
    return nullptr;
}

const ModelInstallment* ModelYear::installment(qint64 id) const
{
    for (const ModelCase& c : cases)
        for (const ModelInstallment& i : c.installments)
            if (i.id == id)
                return &i;
    return nullptr;
}

qint64 ModelYear::paid(qint64 installmentId, qint64 exceptVoucher) const
{
    qint64 sum = 0;
    for (auto it = vouchers.cbegin(); it != vouchers.cend(); ++it)
        if (it.key() != exceptVoucher)
            sum += it.value().taken.value(installmentId);
    return sum;
}

qint64 ModelYear::outstanding(const ModelCase& c) const
{
    qint64 sum = 0;
    // An overpaid installment counts negative and offsets the others: 1000 asked and 1200 received
    // add -200.
    for (const ModelInstallment& i : c.installments)
        sum += i.amount - paid(i.id);
    return sum;
}

bool ModelYear::anyReceipt(const ModelCase& c, int installmentNo) const
{
    for (const ModelInstallment& i : c.installments)
        if (i.no == installmentNo)
            for (const ModelVoucher& v : vouchers)
                if (v.taken.contains(i.id))
                    return true;
    return false;
}

qint64 ModelYear::refunded(qint64 caseId, qint64 exceptVoucher) const
{
    qint64 sum = 0;
    // Goes by the case and not by the voucher's type, so closings that give back deposit count
    // beside refunds.
    for (auto it = vouchers.cbegin(); it != vouchers.cend(); ++it)
        if (it.key() != exceptVoucher && it.value().caseId == caseId)
            sum += it.value().refund;
    return sum;
}

qint64 ModelYear::rebated(qint64 caseId, qint64 exceptVoucher) const
{
    qint64 sum = 0;
    for (auto it = vouchers.cbegin(); it != vouchers.cend(); ++it)
        if (it.key() != exceptVoucher && it.value().caseId == caseId)
            sum += it.value().rebate;
    return sum;
}

bool ModelYear::charged(qint64 caseId, int installmentNo, qint64 exceptVoucher) const
{
    for (auto it = vouchers.cbegin(); it != vouchers.cend(); ++it)
        if (it.key() != exceptVoucher && it.value().caseId == caseId && it.value().chargedNo == installmentNo
            && it.value().type == QLatin1String("Expense Voucher"))
            return true;
    return false;
}

QList<qint64> ModelYear::vouchersOfCase(qint64 caseId) const
{
    QList<qint64> ids;
    for (auto it = vouchers.cbegin(); it != vouchers.cend(); ++it)
        if (it.value().caseId == caseId && it.key() != caseId)
            ids << it.key();
    return ids;
}

qint64 ModelYear::hireBooked(const ModelCase& c) const
{
    if (!c.atReceipt)
        return 0;
    qint64 booked = 0;
    for (const ModelInstallment& i : c.installments)
        booked += std::min(i.hire, paid(i.id));
    booked = std::min(booked, c.toBook);
    // A paid-off take-over books all of toBook even where its installments' hire parts add up to
    // less. The check for no installments matters because outstanding is 0 for an empty list,
    // which would book everything at once.
    if (c.kind == CaseKind::TakenOver && !c.installments.isEmpty() && outstanding(c) == 0)
        booked = c.toBook;
    return booked;
}

qint64 ModelYear::hireLeftOf(const ModelCase& c, int installmentNo) const
{
    for (const ModelInstallment& i : c.installments)
        if (i.no == installmentNo)
            return i.hire - std::min(i.hire, paid(i.id));
    return 0;
}

QMap<qint64, qint64> ModelYear::balances() const
{
    QMap<qint64, qint64> b;
    // Entering the openings first gives every followed account an entry, even with no voucher on
    // it.
    for (qint64 a : followedAccounts())
        b.insert(a, opening.value(a));
    for (const ModelVoucher& v : vouchers)
        for (auto it = v.lines.cbegin(); it != v.lines.cend(); ++it)
            b[it.key()] += it.value();
    for (const ModelCase& c : cases) {
        // Booked hire charges are worked out here rather than read from voucher lines: the hirer
        // is debited and the income credited by the same sum, so the total over the accounts is
        // unchanged.
        const qint64 h = hireBooked(c);
        b[c.party] += h;
        b[kHireIncome] -= h;
    }
    return b;
}

std::optional<qint64> ModelYear::expectedNumber(const QString& type, const QDate& date, qint64 typed, qint64 modified,
    qint64 tradingType, bool receipts) const
{
    const QString column = numberingColumnOf(type);
    const QString scheme = column.isEmpty() ? kAutomatic : schemes.value(column);
    if (modified != 0 && vouchers.contains(modified)) {
        const ModelVoucher& stored = vouchers.value(modified);
        // The expense vouchers of a receipt's grid carry their receipt's.
        if (stored.awaiting)
            return stored.number;
        // A voucher written again under its number, date and type keeps it.
        if (typed != 0 && stored.type == type && stored.number == typed && stored.date == date
            && stored.tradingType == tradingType)
            return typed;
    }
    const bool typeWise = scheme == kTypeWise && isPurchase(type);
    // "Not Required", and "TypeWise" on a type that is no purchase, end here: the typed number
    // stands, 0 included, with no check for duplicates.
    if (scheme != kAutomatic && scheme != kDaily && scheme != kManual && !typeWise)
        return typed;
    // The series: the type's vouchers (the receipts': the installment
    // receipts and the grid's expense vouchers awaiting theirs), of the
    // date under "Daily", of the purchase type under "TypeWise".
    // The voucher written again still holds its number while the next is
    // worked out: it counts in the largest, not as another's.
    QList<qint64> numbers;
    std::optional<qint64> own;
    for (auto it = vouchers.cbegin(); it != vouchers.cend(); ++it) {
        const ModelVoucher& v = it.value();
        if (!v.numbered)
            continue;
        const bool member = receipts
            ? (v.type == QLatin1String("Installment Receipt") || (v.type == QLatin1String("Expense Voucher") && v.awaiting))
            : v.type == type;
        if (!member || (scheme == kDaily && v.date != date) || (typeWise && v.tradingType != tradingType))
            continue;
        // Kept apart so that typing its own number is no clash. With 1, 2 and 3 stored, saving 3
        // again with the box empty gives 4, since 3 still counts in the largest.
        if (it.key() == modified)
            own = v.number;
        else
            numbers << v.number;
    }
    const auto next = [&numbers, &own]() -> std::optional<qint64> {
        qint64 largest = 0;
        bool any = false;
        QList<qint64> all = numbers;
        if (own)
            all << *own;
        // Numbers beyond the bound are passed over, so one of them cannot block the series. The
        // any flag keeps the starting 0 out of the comparison: a series holding only -5 goes on
        // with -4.
        for (qint64 n : all)
            if (std::llabs(n) <= kLargestNumber)
                largest = any ? std::max(largest, n) : n, any = true;
        const qint64 n = any ? largest + 1 : 1;
        // A series that has reached the bound is full, and the save must be refused.
        if (n > kLargestNumber)
            return std::nullopt;
        return n;
    };
    if (typed == 0)
        return next();
    // With 1, 2 and 3 stored, a new voucher typed as 2 gets 4 under "Automatic" but is refused
    // under "Manual"; a voucher saved again is refused under either.
    if (numbers.contains(typed)) {
        if (scheme == kManual || modified != 0)
            return std::nullopt;
        return next();
    }
    return typed;
}

qint64 ModelYear::largestNumber(const QString& type) const
{
    // Goes by type alone, whatever the date, scheme or purchase type, so it need not be the number
    // before the next one expected.
    qint64 largest = -1;
    for (const ModelVoucher& v : vouchers)
        if (v.numbered && v.type == type && std::llabs(v.number) <= kLargestNumber)
            largest = std::max(largest, v.number);
    return largest;
}

void ModelYear::changeScheme(const QString& column, const QString& scheme, bool renumber,
    const QList<qint64>& purchaseTypes)
{
    // Set before the early return: without renumbering, stored numbers stay and only later
    // vouchers follow the new scheme.
    schemes[column] = scheme;
    if (!renumber)
        return;
    // Each type is a series of its own, so under "Automatic" both Payment and Combined Payment
    // start at 1 again.
    for (const QString& type : typesOfColumn(column)) {
        QList<qint64> ids;
        for (auto it = vouchers.begin(); it != vouchers.end(); ++it) {
            if (!it.value().numbered || it.value().type != type)
                continue;
            // The grid's expense vouchers give up the number they hold for
            // their receipt and are numbered as the others.
            it.value().awaiting = false;
            ids << it.key();
        }
        const auto byDate = [this](qint64 a, qint64 b) {
            const QDate da = vouchers.value(a).date, db = vouchers.value(b).date;
            // The key settles vouchers of one date, which keeps the order, and so the numbers, the
            // same on every run.
            return da != db ? da < db : a < b;
        };
        std::sort(ids.begin(), ids.end(), byDate);
        const auto numberInOrder = [this](const QList<qint64>& series) {
            qint64 n = 1;
            for (qint64 id : series)
                vouchers[id].number = n++;
        };
        // "Manual" matches none of these branches: the numbers stay as they are, though the
        // awaiting marks are already gone.
        if (scheme == kAutomatic) {
            numberInOrder(ids);
        } else if (scheme == kDaily) {
            QMap<QDate, QList<qint64>> days;
            for (qint64 id : ids)
                days[vouchers.value(id).date] << id;
            for (QList<qint64>& day : days) {
                std::sort(day.begin(), day.end());
                numberInOrder(day);
            }
        } else if (scheme == kTypeWise && isPurchase(type)) {
            // Each purchase type counts from 1. A bill whose type is not in purchaseTypes keeps
            // its old number.
            for (qint64 t : purchaseTypes) {
                QList<qint64> ofType;
                for (qint64 id : ids)
                    if (vouchers.value(id).tradingType == t)
                        ofType << id;
                numberInOrder(ofType);
            }
        } else if (scheme == kNotRequired) {
            for (qint64 id : ids)
                vouchers[id].number = 0;
        }
    }
}

ModelYear nextYearOf(const ModelYear& first, Carry& carry)
{
    ModelYear next;
    next.schemes = first.schemes;
    next.atReceipt = first.atReceipt;
    // The snapshot that carryAgain later measures against; it must be taken from the same balances
    // the openings are set from.
    carry.closing = first.balances();
    carry.behind = false;
    for (qint64 a : followedAccounts())
        next.opening.insert(a, a == kHireIncome ? 0 : carry.closing.value(a));
    return next;
}

void carryAgain(const ModelYear& first, ModelYear& next, Carry& carry)
{
    const QMap<qint64, qint64> now = first.balances();
    for (qint64 a : followedAccounts())
        if (a != kHireIncome)
            next.opening[a] += now.value(a) - carry.closing.value(a);
    // Replaced only after the loop has used the old closing; left as it was, the next run would
    // apply the same difference twice.
    carry.closing = now;
    carry.behind = false;
}

TakeOverFigures takeOverFigures(const ModelYear& first, const ModelCase& firstCase)
{
    TakeOverFigures f;
    for (const ModelInstallment& i : firstCase.installments) {
        const qint64 unpaid = i.amount - first.paid(i.id);
        // Paid and overpaid installments are left out of both maps, so the two always hold the
        // same installment numbers.
        if (unpaid <= 0)
            continue;
        f.unpaid.insert(i.no, unpaid);
        f.hire.insert(i.no, first.hireLeftOf(firstCase, i.no));
    }
    // Taken from the case's total, not by adding up f.hire, because hireBooked is limited by
    // toBook: 1000 to book with 350 booked leaves 650.
    f.toBook = firstCase.atReceipt ? firstCase.toBook - first.hireBooked(firstCase) : 0;
    return f;
}

} // namespace randomdays
