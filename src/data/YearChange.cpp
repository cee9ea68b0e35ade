#include "data/YearChange.h"

#include "data/BalanceRule.h"
#include "data/CasesToSettle.h"
#include "data/Companies.h"
#include "data/CompanyCreation.h"
#include "data/CompanyIdentity.h"
#include "data/DbModule.h"
#include "data/GroupTotals.h"
#include "data/MasterNames.h"
#include "data/Stock.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <optional>

namespace yearchange {

namespace {
const QString kSource = QStringLiteral("frmChangeFinancialYear.ChangeFinancialYear()");

// Stock-in-Hand, and the stock account in it.
constexpr qint64 kStockGroup = 15;
constexpr qint64 kStockAccount = 2;

// The company's own row: the list row takes the first eleven, the new
// database's Company row all of them.
const QStringList& companyColumns()
{
    static const QStringList c = [] {
        QStringList l = QString::fromLatin1("CompanyName DealsIn Address Address2 City Phone Mobile Email CSTNo ITPAN "
                                            "TINNo TANNo TDSCircle TypeOfDeductor")
                            .split(QLatin1Char(' '));
        for (int i = 1; i <= 30; ++i)
            l << QStringLiteral("Add%1").arg(i);
        return l;
    }();
    return c;
}
constexpr int kListColumns = 11;

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString quotedList(const QStringList& names)
{
    QStringList q;
    for (const QString& n : names)
        q << quoted(n);
    return q.join(QStringLiteral(", "));
}

QString placeholders(int n)
{
    return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", "));
}

// The price columns a valuation setting may name.
bool isPriceColumn(const QString& method)
{
    for (const char* c : {"SelfVal", "PurchasePrice", "SalePrice", "MRP", "MinimumSale"})
        if (method == QLatin1String(c))
            return true;
    return false;
}

// An opening balance (OpBal, DC) for an amount, debit positive: the amount
// rounded to paise and made absolute, its side decided in whole paise ("D"
// for 0 or more).
QVariantList openingOf(double amount)
{
    return {std::abs(amounts::Rounded(amount)),
        amounts::SignOf(amount) >= 0 ? QStringLiteral("D") : QStringLiteral("C")};
}

// The last day the old year's books reach: its end, or the date of a later
// entry (the balances and the stock carried take every date).
QDate closingDay(const QString& c)
{
    const QString last = db::scalar(c,
        QStringLiteral("SELECT MAX(d) FROM (SELECT substr(EndDate, 1, 10) AS d FROM FinancialYear "
                       "UNION ALL SELECT MAX(substr(Date, 1, 10)) FROM Tran "
                       "UNION ALL SELECT MAX(substr(Date, 1, 10)) FROM [Transaction]) "
                       "WHERE d GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'"))
                             .toString();
    const QDate day = QDate::fromString(last, Qt::ISODate);
    return day.isValid() ? day : QDate::currentDate();
}

// Closes the source when the change ends, however it ends.
struct SourceGuard {
    ~SourceGuard() { db::close(db::CompanyDatabase); }
};

// Closes the next year's database when its update ends, however it ends.
struct TargetGuard {
    ~TargetGuard() { db::close(db::TargetCompanyDatabase); }
};

// An opening balance (OpBal, DC) in signed paise, debit positive.
qint64 signedPaise(const QVariant& opBal, const QVariant& dc)
{
    const qint64 paise = amounts::Paise(opBal.toDouble());
    return dc.toString() == QLatin1String("C") ? -paise : paise;
}

// The CarriedOpening table: what each account of a year was carried with
// from the year before, so that a later update adds only the difference.
void ensureCarriedOpening(const QString& c)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS CarriedOpening (AccountID INTEGER PRIMARY KEY, "
                               "OpBal REAL NOT NULL, DC TEXT NOT NULL)"));
}

void ensureCarriedStock(const QString& c)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS CarriedStock (ItemId INTEGER PRIMARY KEY, "
                               "OpStock REAL NOT NULL, OPStockValue REAL NOT NULL)"));
}

void recordCarried(const QString& c, qint64 accountId, qint64 paise)
{
    db::exec(c, QStringLiteral("INSERT OR REPLACE INTO CarriedOpening (AccountID, OpBal, DC) VALUES (?, ?, ?)"),
        {accountId, std::abs(paise) / 100.0, paise < 0 ? QStringLiteral("C") : QStringLiteral("D")});
}

// The CarriedCaseReceipts table: what the old year had received of each
// installment of its running cases when it was last carried, by the party,
// the case number and the installment's number (the keys a take-over in the
// next year keeps).
void ensureCarriedCaseReceipts(const QString& c)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS CarriedCaseReceipts (AccountID INTEGER NOT NULL, "
                               "CaseNo TEXT NOT NULL, InstallmentNo INTEGER NOT NULL, Received REAL NOT NULL, "
                               "HireCharges REAL NOT NULL, PRIMARY KEY (AccountID, CaseNo, InstallmentNo))"));
}

// One installment of a running case of the old year, with what its receipts
// took of it (its hire-charge part first, as the receipt engine takes it).
struct OldYearInstallment {
    qint64 accountId = 0;
    QString caseNo;
    int number = 0;
    qint64 amountPaise = 0;
    qint64 hirePaise = 0;
    qint64 receivedPaise = 0;
    qint64 hireReceivedPaise = 0;
    // The schedule's own columns, as the old year holds them, for an Old
    // Case that must be given the installment back.
    QVariant date, contingency, capital, capitalBalance;
};

// Every installment of the old year's cases not closed, from the source.
QList<OldYearInstallment> oldYearInstallments(const QString& source)
{
    QList<OldYearInstallment> out;
    QSqlQuery q = db::exec(source,
        QStringLiteral("SELECT v.AccountID, v.CaseNo, i.InstallmentNo, IFNULL(i.HireChargesAmt, 0), "
                       "(SELECT TOTAL(r.ReceiptAmt) FROM Receipt r WHERE r.InstallmentID = i.InstallmentID "
                       "AND r.CaseID = v.VoucherID), IFNULL(i.InstallmentAmt, 0), i.InstallmentDate, "
                       "i.ContingencyAmt, i.CapitalAmt, i.CapitalBalance "
                       "FROM Voucher v JOIN Installments i ON i.VoucherID = v.VoucherID "
                       "WHERE v.TransactionType IN ('New Case','Old Case') AND IFNULL(v.Closed, 'N') <> 'Y' "
                       "AND IFNULL(v.CaseNo, '') <> '' ORDER BY v.VoucherID, i.InstallmentNo"));
    while (q.next()) {
        OldYearInstallment i;
        i.accountId = q.value(0).toLongLong();
        i.caseNo = q.value(1).toString();
        i.number = q.value(2).toInt();
        i.amountPaise = amounts::Paise(q.value(5).toDouble());
        i.hirePaise = std::max<qint64>(0, amounts::Paise(q.value(3).toDouble()));
        i.receivedPaise = amounts::Paise(q.value(4).toDouble());
        i.hireReceivedPaise = std::min(i.receivedPaise, i.hirePaise);
        i.date = q.value(6);
        i.contingency = q.value(7);
        i.capital = q.value(8);
        i.capitalBalance = q.value(9);
        out << i;
    }
    return out;
}

void recordCaseReceipts(const QString& target, const QList<OldYearInstallment>& installments)
{
    ensureCarriedCaseReceipts(target);
    db::exec(target, QStringLiteral("DELETE FROM CarriedCaseReceipts"));
    for (const OldYearInstallment& i : installments)
        db::exec(target,
            QStringLiteral("INSERT OR REPLACE INTO CarriedCaseReceipts (AccountID, CaseNo, InstallmentNo, Received, "
                           "HireCharges) VALUES (?, ?, ?, ?, ?)"),
            {i.accountId, i.caseNo, i.number, i.receivedPaise / 100.0, i.hireReceivedPaise / 100.0});
}

QString caseLabel(const QString& caseNo, const QString& party)
{
    return QStringLiteral("Old Case %1 of %2").arg(caseNo, party);
}

// Writes the old year's installment into the Old Case again, asking the
// amount given, under a new key: a case's schedule is read in date and
// number order, not in key order.
void giveBack(const QString& t, qint64 oldCaseId, const OldYearInstallment& i, qint64 amount, qint64 hire)
{
    const qint64 id = db::nextKey(t, QStringLiteral("Installments"), QStringLiteral("InstallmentID"));
    db::exec(t,
        QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, TransactionType, CaseNo, AccountID, "
                       "AccountName, InstallmentNo, InstallmentDate, InstallmentAmt, HireChargesAmt, ContingencyAmt, "
                       "CapitalAmt, CapitalBalance, SessionID, SessionName) "
                       "SELECT ?, VoucherID, TransactionType, CaseNo, AccountID, AccountName, ?, ?, ?, ?, ?, ?, ?, "
                       "SessionID, SessionName FROM Voucher WHERE VoucherID = ?"),
        {id, i.number, i.date, amount / 100.0, hire / 100.0, i.contingency, i.capital, i.capitalBalance, oldCaseId});
}

// Brings each Old Case of the next year (target) to what the old year
// received of its case's installments since they were recorded.
void carryRunningCases(const QString& t, const QList<OldYearInstallment>& now, Result& r)
{
    // A year carried with the record has the table, empty when the old year
    // had no running case then (a case opened since had received nothing).
    const bool recordedBefore = db::hasTable(t, QStringLiteral("CarriedCaseReceipts"));
    ensureCarriedCaseReceipts(t);
    using Key = std::pair<qint64, QString>;
    QMap<Key, QMap<int, OldYearInstallment>> received;
    QMap<qint64, QSet<QString>> casesOfParty;
    for (const OldYearInstallment& i : now) {
        received[{i.accountId, i.caseNo}].insert(i.number, i);
        casesOfParty[i.accountId].insert(i.caseNo);
    }

    struct OldCase {
        qint64 id;
        qint64 accountId;
        QString caseNo, party;
        double caseBalance;
    };
    // A case the update cannot bring along is listed, and marked in the
    // next year: nothing more is saved against it there until the clerk
    // settles it.
    auto toSettle = [&](qint64 oldCaseId, const QString& label, const QString& reason) {
        r.casesToCheck << label + QStringLiteral(": ") + reason;
        casestosettle::mark(t, oldCaseId, reason);
    };
    QList<OldCase> oldCases;
    {
        QSqlQuery q = db::exec(t, QStringLiteral("SELECT VoucherID, AccountID, CaseNo, AccountName, "
                                                 "CASE WHEN CaseDC = 'C' THEN -IFNULL(CaseBalance, 0) "
                                                 "ELSE IFNULL(CaseBalance, 0) END "
                                                 "FROM Voucher WHERE TransactionType = 'Old Case' ORDER BY VoucherID"));
        while (q.next())
            oldCases << OldCase{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                q.value(3).toString(), q.value(4).toDouble()};
    }
    for (const OldCase& o : oldCases) {
        // The case it took over: the party's case of that number. One
        // numbered afresh is not told from another case of the party: when
        // the party's balance moved, it is listed.
        const Key key{o.accountId, o.caseNo};
        const auto found = received.constFind(key);
        if (found == received.cend()) {
            const bool moved = std::any_of(r.moves.cbegin(), r.moves.cend(),
                [&](const OpeningMove& m) { return m.takenOver && m.name == o.party; });
            if (moved && casesOfParty.contains(o.accountId))
                toSettle(o.id, caseLabel(o.caseNo, o.party),
                    QStringLiteral("the party's running cases in this year bear other numbers"));
            continue; // not a case of the old year
        }
        // What the old year received of each installment since it was recorded.
        using Since = OldYearInstallment;
        QList<Since> since;
        bool known = true;
        for (const OldYearInstallment& i : *found) {
            QSqlQuery c = db::exec(t,
                QStringLiteral("SELECT Received, HireCharges FROM CarriedCaseReceipts WHERE AccountID = ? AND "
                               "CaseNo = ? AND InstallmentNo = ?"),
                {key.first, key.second, i.number});
            qint64 before = 0;
            if (c.next()) {
                before = amounts::Paise(c.value(0).toDouble());
            } else if (!recordedBefore) {
                known = false;
            }
            c.finish();
            // An Old Case taken over between two runs may hold the old year's
            // installment as it was then, not as it is now, when its receipts
            // came and went between the runs; and one paid off then (when it
            // was taken over, or by a run since) is not in it at all.
            const QVariant holds = db::scalar(t,
                QStringLiteral("SELECT InstallmentAmt FROM Installments WHERE VoucherID = ? AND InstallmentNo = ?"),
                {o.id, i.number});
            const qint64 left = std::max<qint64>(0, i.amountPaise - i.receivedPaise);
            const qint64 held = holds.isValid() ? amounts::Paise(holds.toDouble()) : 0;
            if (i.receivedPaise != before || held != left)
                since << i;
        }
        if (since.isEmpty())
            continue;
        const QString label = caseLabel(o.caseNo, o.party);
        if (!known) {
            toSettle(o.id, label, QStringLiteral("its year was carried before its receipts were recorded"));
            continue;
        }
        // A case already waiting for the clerk is not in step with the old
        // year: it is not moved again, only listed again.
        if (const std::optional<QString> waiting = casestosettle::reasonOf(t, o.id)) {
            toSettle(o.id, label, *waiting);
            continue;
        }
        // Another case of the old year under that party and number.
        const qint64 sameNumber = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE TransactionType IN ('New Case','Old Case') AND "
                           "AccountID = ? AND CaseNo = ? AND IFNULL(Closed, 'N') <> 'Y'"),
            {key.first, key.second})
                                       .toLongLong();
        if (sameNumber != 1) {
            toSettle(o.id, label, QStringLiteral("the last year has %1 cases of that number").arg(sameNumber));
            continue;
        }
        // Each installment the old year received on is brought to what the
        // old year leaves unpaid of it now: the Old Case holds it as the old
        // year left it when it was taken over (before or after the last
        // record), with nothing received or charged on it in this year. One
        // the Old Case does not hold was paid off then: what the old year
        // leaves of it now is asked again, its hire-charge part the part not
        // received (taken first, as the receipt engine takes it).
        struct Change {
            qint64 installmentId; // 0: not in the Old Case, given back
            qint64 amountAfter;
            qint64 hireAfter;
            QString number;
            const Since* from;
        };
        QList<Change> changes;
        QString refusal;
        for (const Since& d : since) {
            QSqlQuery i = db::exec(t,
                QStringLiteral("SELECT InstallmentID, InstallmentAmt, IFNULL(HireChargesAmt, 0) FROM Installments "
                               "WHERE VoucherID = ? AND InstallmentNo = ?"),
                {o.id, d.number});
            const qint64 left = std::max<qint64>(0, d.amountPaise - d.receivedPaise);
            if (!i.next()) {
                if (left != 0)
                    changes << Change{0, left, std::clamp<qint64>(d.hirePaise - d.hireReceivedPaise, 0, left),
                        QString::number(d.number), &d};
                continue;
            }
            const qint64 id = i.value(0).toLongLong();
            const qint64 amount = amounts::Paise(i.value(1).toDouble());
            const qint64 hire = amounts::Paise(i.value(2).toDouble());
            i.finish();
            if (amount == left)
                continue; // taken over after those receipts
            if (amount > d.amountPaise) {
                refusal = QStringLiteral("installment %1 holds more than the last year's installment").arg(d.number);
                break;
            }
            const bool used = db::scalar(t,
                QStringLiteral("SELECT 1 FROM Receipt WHERE InstallmentID = ? UNION ALL SELECT 1 FROM Voucher "
                               "WHERE InstallmentID = ? AND CaseID = ? LIMIT 1"),
                {id, id, o.id})
                                  .isValid();
            if (used) {
                refusal = QStringLiteral("installment %1 has been received or charged in this year too").arg(d.number);
                break;
            }
            // What the old year had received of it when it was taken over, and
            // of its hire-charge part (taken first, as the receipt engine takes it).
            const qint64 hireThen = std::min(d.amountPaise - amount, d.hirePaise);
            changes << Change{id, left, std::clamp<qint64>(hire - (d.hireReceivedPaise - hireThen), 0, left),
                QString::number(d.number), &d};
        }
        if (!refusal.isEmpty()) {
            toSettle(o.id, label, refusal);
            continue;
        }
        if (changes.isEmpty())
            continue;
        CaseCarry carry{o.caseNo, o.party, {}, o.caseBalance, 0};
        for (const Change& c : changes) {
            carry.installments << c.number;
            if (c.installmentId == 0)
                giveBack(t, o.id, *c.from, c.amountAfter, c.hireAfter);
            else if (c.amountAfter == 0)
                db::exec(t, QStringLiteral("DELETE FROM Installments WHERE InstallmentID = ?"), {c.installmentId});
            else
                db::exec(t, QStringLiteral("UPDATE Installments SET InstallmentAmt = ?, HireChargesAmt = ? "
                                           "WHERE InstallmentID = ?"),
                    {c.amountAfter / 100.0, c.hireAfter / 100.0, c.installmentId});
        }
        // The case balance is its installments still to be paid; the actual
        // balance the party's opening as it stands now; the difference what
        // lies between.
        const qint64 pending = amounts::Paise(
            db::scalar(t, QStringLiteral("SELECT TOTAL(InstallmentAmt) FROM Installments WHERE VoucherID = ?"), {o.id})
                .toDouble());
        qint64 actual = 0;
        {
            QSqlQuery a = db::exec(t, QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountID = ?"), {o.accountId});
            if (a.next())
                actual = signedPaise(a.value(0), a.value(1));
        }
        const qint64 difference = actual - pending;
        const qint64 left = db::scalar(t, QStringLiteral("SELECT COUNT(*) FROM Installments WHERE VoucherID = ?"),
            {o.id})
                                .toLongLong();
        db::exec(t,
            QStringLiteral("UPDATE Voucher SET CaseBalance = ?, CaseDC = ?, ActualBalance = ?, ActualDC = ?, "
                           "DifferenceAmt = ?, DifferenceDC = ?, BalanceInstallments = ? WHERE VoucherID = ?"),
            {std::abs(pending) / 100.0, pending < 0 ? QStringLiteral("C") : QStringLiteral("D"), std::abs(actual) / 100.0,
                actual < 0 ? QStringLiteral("C") : QStringLiteral("D"), std::abs(difference) / 100.0,
                difference < 0 ? QStringLiteral("C") : QStringLiteral("D"), left, o.id});
        carry.caseBalanceAfter = pending / 100.0;
        r.casesCarried << carry;
    }
    recordCaseReceipts(t, now);
}

// The CarriedAccountKey table: an account of the old year opened there after
// the year was carried, whose key the next year had given to an account of
// its own meanwhile, is carried under another key; this records which.
void ensureCarriedAccountKey(const QString& c)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS CarriedAccountKey (OldAccountID INTEGER PRIMARY KEY, "
                               "AccountID INTEGER NOT NULL)"));
}

// The columns of a master table as the change copies them.
QStringList copiedColumns(const QString& table)
{
    for (const copymasters::TableCopy& tc : copymasters::yearChangeTables())
        if (tc.table == table)
            return tc.columns;
    return {};
}

// Copies one row of a master table from the old year (s) into the next (t),
// under the key given, with the values given in place of the old ones.
void copyRow(const QString& s, const QString& t, const QString& table, const QString& keyColumn, qint64 oldKey,
    qint64 newKey, const QList<std::pair<QString, QVariant>>& set)
{
    QStringList columns = copiedColumns(table);
    for (const auto& [column, value] : set)
        columns.removeAll(column);
    QSqlQuery q = db::exec(s, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(quotedList(columns), table, keyColumn),
        {oldKey});
    if (!q.next())
        return;
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i)
        values << (columns.at(i) == keyColumn ? QVariant(newKey) : q.value(i));
    q.finish();
    for (const auto& [column, value] : set) {
        columns << column;
        values << value;
    }
    db::exec(t, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, quotedList(columns),
                                                                        placeholders(columns.size())),
        values);
}

// The key of a master of the next year whose name is the name given (its
// stored form, without regard to case).
std::optional<qint64> keyByName(const QString& t, const QString& table, const QString& nameColumn,
    const QString& keyColumn, const QString& name)
{
    QSqlQuery q = db::exec(t, QStringLiteral("SELECT %1, %2 FROM %3").arg(keyColumn, nameColumn, table));
    const QString folded = masternames::normalForm(name).toCaseFolded();
    while (q.next())
        if (masternames::normalForm(q.value(1).toString()).toCaseFolded() == folded)
            return q.value(0).toLongLong();
    return std::nullopt;
}

void ensureCarriedResult(const QString& c)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS CarriedResult (AccountID INTEGER PRIMARY KEY)"));
}

// The CarriedGroup table: the group of the next year each group of the old
// year was carried as (its own key, or another when the next year had given
// that key to a group of its own).
void ensureCarriedGroup(const QString& c)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS CarriedGroup (OldGroupID INTEGER PRIMARY KEY, "
                               "AccountsGroupID INTEGER NOT NULL)"));
}

void recordGroups(const QString& t)
{
    ensureCarriedGroup(t);
    db::exec(t, QStringLiteral("DELETE FROM CarriedGroup"));
    db::exec(t, QStringLiteral("INSERT INTO CarriedGroup (OldGroupID, AccountsGroupID) "
                               "SELECT AccountsGroupID, AccountsGroupID FROM AccountsGroup"));
}

// The next year's group for a group of the old year: the one it was carried
// as; for a group the old year opened since, the next year's group of that
// name, else the group carried with the groups above it, under its own key
// or the next free one. A year carried before the record takes the groups
// by their keys. None when it cannot be had (the old year lacks it).
std::optional<qint64> carriedGroup(const QString& s, const QString& t, qint64 group, bool recorded, int depth = 0)
{
    const QVariant was
        = db::scalar(t, QStringLiteral("SELECT c.AccountsGroupID FROM CarriedGroup c JOIN AccountsGroup g "
                                       "ON g.AccountsGroupID = c.AccountsGroupID WHERE c.OldGroupID = ?"),
            {group});
    if (was.isValid())
        return was.toLongLong();
    const bool sameKey
        = db::scalar(t, QStringLiteral("SELECT 1 FROM AccountsGroup WHERE AccountsGroupID = ?"), {group}).isValid();
    if (!recorded && sameKey)
        return group;
    QSqlQuery g = db::exec(s, QStringLiteral("SELECT AccountsGroupName, UnderGroupID FROM AccountsGroup "
                                             "WHERE AccountsGroupID = ?"),
        {group});
    if (!g.next() || depth > 64)
        return std::nullopt;
    const QString name = g.value(0).toString();
    const qint64 under = g.value(1).toLongLong();
    g.finish();
    std::optional<qint64> key = keyByName(t, QStringLiteral("AccountsGroup"), QStringLiteral("AccountsGroupName"),
        QStringLiteral("AccountsGroupID"), name);
    if (!key) {
        QList<std::pair<QString, QVariant>> set;
        if (under != 0 && under != group) {
            const auto parent = carriedGroup(s, t, under, recorded, depth + 1);
            if (!parent)
                return std::nullopt;
            set.append({QStringLiteral("UnderGroupID"), *parent});
            set.append({QStringLiteral("UnderGroup"),
                db::scalar(t, QStringLiteral("SELECT AccountsGroupName FROM AccountsGroup WHERE AccountsGroupID = ?"),
                    {*parent})});
        }
        key = db::giveKey(t, QStringLiteral("AccountsGroup"), QStringLiteral("AccountsGroupID"), group);
        copyRow(s, t, QStringLiteral("AccountsGroup"), QStringLiteral("AccountsGroupID"), group, *key, set);
    }
    db::exec(t, QStringLiteral("INSERT OR REPLACE INTO CarriedGroup (OldGroupID, AccountsGroupID) VALUES (?, ?)"),
        {group, *key});
    return key;
}

// The largest account key the next year (t) carried an opening for.
qint64 largestCarried(const QString& t)
{
    return db::scalar(t, QStringLiteral("SELECT IFNULL(MAX(AccountID), 0) FROM CarriedOpening")).toLongLong();
}

// An account the old year opened after its next year was carried (so not
// recorded there). An account of that name in the next year that no
// account of the old year is carried into takes it (one the next year
// opened itself, or one whose account the old year deleted since); else
// it is carried with an opening of 0 (the update then adds its closing
// balance) under its own key, or under the next year's next free key when
// the next year gave that key to an account of its own (recorded in
// CarriedAccountKey), its group with it. None, with the reason, when it
// cannot be carried: its name is that of an account carried from another
// account of the old year.
std::optional<qint64> carryNewAccount(const QString& s, const QString& t, qint64 id, const QSet<qint64>& taken,
    bool recorded, QString& reason)
{
    QSqlQuery a = db::exec(s, QStringLiteral("SELECT AccountName, AccountsGroupID FROM Account WHERE AccountID = ?"),
        {id});
    if (!a.next())
        return std::nullopt;
    const QString name = a.value(0).toString();
    const qint64 group = a.value(1).toLongLong();
    a.finish();
    qint64 key = id;
    if (const auto named = keyByName(t, QStringLiteral("Account"), QStringLiteral("AccountName"),
            QStringLiteral("AccountID"), name)) {
        if (taken.contains(*named)) {
            reason = QStringLiteral("that year's account of its name is carried from another account");
            return std::nullopt;
        }
        key = *named;
    } else {
        const auto into = carriedGroup(s, t, group, recorded);
        if (!into) {
            reason = QStringLiteral("its group is not in this year");
            return std::nullopt;
        }
        const bool keyTaken
            = db::scalar(t, QStringLiteral("SELECT 1 FROM Account WHERE AccountID = ? UNION ALL "
                                           "SELECT 1 FROM CarriedOpening WHERE AccountID = ?"),
                  {id, id})
                  .isValid();
        key = keyTaken ? db::nextKey(t, QStringLiteral("Account"), QStringLiteral("AccountID"), largestCarried(t))
                       : db::giveKey(t, QStringLiteral("Account"), QStringLiteral("AccountID"), id);
        copyRow(s, t, QStringLiteral("Account"), QStringLiteral("AccountID"), id, key,
            {{QStringLiteral("AccountsGroupID"), *into},
                {QStringLiteral("AccountsGroupName"),
                    db::scalar(t, QStringLiteral("SELECT AccountsGroupName FROM AccountsGroup WHERE AccountsGroupID = ?"),
                        {*into})},
                {QStringLiteral("OpBal"), 0.0}, {QStringLiteral("DC"), QStringLiteral("D")}});
    }
    if (key != id)
        db::exec(t, QStringLiteral("INSERT OR REPLACE INTO CarriedAccountKey (OldAccountID, AccountID) VALUES (?, ?)"),
            {id, key});
    // Nothing of it was carried before: its whole closing balance moves.
    if (!db::scalar(t, QStringLiteral("SELECT 1 FROM CarriedOpening WHERE AccountID = ?"), {key}).isValid())
        recordCarried(t, key, 0);
    return key;
}

// Adds the account for the old year's result to the next year (the change
// adds none to the old year), and records it as the result's.
void addResultAccount(const QString& t, const NewAccount& n, qint64 key, double opBal, const QString& dc)
{
    db::exec(t,
        QStringLiteral("INSERT INTO Account (AccountID, AccountName, PrintName, AccountsGroupID, "
                       "AccountsGroupName, OpBal, DC, Tag) VALUES (?, ?, ?, ?, ?, ?, ?, 'Y')"),
        {key, n.name, n.name, n.groupId, n.groupName, opBal, dc});
    ensureCarriedResult(t);
    db::exec(t, QStringLiteral("DELETE FROM CarriedResult"));
    db::exec(t, QStringLiteral("INSERT INTO CarriedResult (AccountID) VALUES (?)"), {key});
}

// The next year's account for the result, renamed there since to the name
// of an account the old year opened since: an account is known by its name,
// so that account becomes the old one's, and the result moves to an account
// of its own under the result's name, at the next free key (opening at
// nothing until the update adds the result). None when the next year has
// an account of the result's name already.
std::optional<qint64> moveResultAside(const QString& t, const NewAccount& n)
{
    if (keyByName(t, QStringLiteral("Account"), QStringLiteral("AccountName"), QStringLiteral("AccountID"), n.name))
        return std::nullopt;
    const qint64 key = db::nextKey(t, QStringLiteral("Account"), QStringLiteral("AccountID"), largestCarried(t));
    addResultAccount(t, n, key, 0.0, QStringLiteral("D"));
    recordCarried(t, key, 0);
    return key;
}

// The next year's account of the name of an account the old year opened
// since, where it was carried from another account of the old year that
// has been renamed there since (else the name could not be had again): it
// takes that new name, where the next year has no account of it, so that
// the name is free for the account opened since.
void followRename(const QString& s, const QString& t, const QString& name, const QHash<qint64, qint64>& oldIdOf,
    Result& r)
{
    const auto named
        = keyByName(t, QStringLiteral("Account"), QStringLiteral("AccountName"), QStringLiteral("AccountID"), name);
    if (!named || !oldIdOf.contains(*named))
        return;
    QSqlQuery q = db::exec(s, QStringLiteral("SELECT AccountName, PrintName FROM Account WHERE AccountID = ?"),
        {oldIdOf.value(*named)});
    if (!q.next())
        return;
    const QString renamed = q.value(0).toString();
    const QVariant printName = q.value(1);
    q.finish();
    if (masternames::normalForm(renamed).toCaseFolded() == masternames::normalForm(name).toCaseFolded()
        || keyByName(t, QStringLiteral("Account"), QStringLiteral("AccountName"), QStringLiteral("AccountID"), renamed))
        return;
    const QString was
        = db::scalar(t, QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {*named}).toString();
    db::exec(t, QStringLiteral("UPDATE Account SET AccountName = ?, PrintName = ? WHERE AccountID = ?"),
        {renamed, printName, *named});
    masternames::rewriteNameCopies(t, masternames::accountEntriesNaming() + masternames::accountMastersNaming(),
        *named, renamed, was);
    r.renamed << QStringLiteral("%1 to %2").arg(was, renamed);
}

// Brings the next year's opening figures (the database open as
// TargetCompanyDatabase) to the carried figures of the source (open as
// CompanyDatabase), in one transaction.
void updateOpenings(const CarriedFigures& carried, Result& r)
{
    const QString t = db::TargetCompanyDatabase;
    const QString s = db::CompanyDatabase;
    db::Transaction tx(t);
    ensureCarriedOpening(t);

    // The accounts the next year was carried with (none: a year carried
    // before the record, whose accounts are the old year's by their keys).
    ensureCarriedAccountKey(t);
    ensureCarriedGroup(t);
    const bool groupsRecorded = db::scalar(t, QStringLiteral("SELECT 1 FROM CarriedGroup LIMIT 1")).isValid();
    QSet<qint64> carriedBefore;
    {
        QSqlQuery q = db::exec(t, QStringLiteral("SELECT AccountID FROM CarriedOpening"));
        while (q.next())
            carriedBefore.insert(q.value(0).toLongLong());
    }
    const bool recordedBefore = !carriedBefore.isEmpty();
    QHash<qint64, qint64> keyOf;
    {
        QSqlQuery q = db::exec(t, QStringLiteral("SELECT OldAccountID, AccountID FROM CarriedAccountKey"));
        while (q.next())
            keyOf.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
    }

    // What each account of the next year (by its key there) is to open at.
    QMap<qint64, qint64> wanted;
    QHash<qint64, qint64> oldIdOf;
    std::optional<qint64> profitKey;
    const NewAccount& n = carried.profitAccount;
    ensureCarriedResult(t);
    if (n.id != 0) {
        // The old year has no account for its result: the one the first
        // change added to the next year takes it, whatever it is named there
        // since (a year carried before that was recorded: by its name).
        QVariant id = db::scalar(t, QStringLiteral("SELECT a.AccountID FROM CarriedResult c JOIN Account a "
                                                   "ON a.AccountID = c.AccountID LIMIT 1"));
        if (!id.isValid())
            id = db::scalar(t,
                QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = ? "
                               "ORDER BY AccountsGroupID = ? DESC, AccountID LIMIT 1"),
                {n.name, n.groupId});
        if (id.isValid()) {
            profitKey = id.toLongLong();
            wanted.insert(*profitKey, signedPaise(n.opBal, n.dc));
            db::exec(t, QStringLiteral("DELETE FROM CarriedResult"));
            db::exec(t, QStringLiteral("INSERT INTO CarriedResult (AccountID) VALUES (?)"), {*profitKey});
        } else {
            r.missing << n.name;
        }
    }
    // The accounts carried before, by the key they were carried under. A
    // key that another account of the old year was carried under (the
    // result's, or one taken by CarriedAccountKey) is never this account's
    // own: the old year opened it there since.
    QSet<qint64> givenToAnother(keyOf.cbegin(), keyOf.cend());
    if (profitKey)
        givenToAnother.insert(*profitKey);
    QList<qint64> openedSince;
    for (auto it = carried.rows.accounts.cbegin(); it != carried.rows.accounts.cend(); ++it) {
        const qint64 id = it.key();
        std::optional<qint64> key;
        if (keyOf.contains(id))
            key = keyOf.value(id);
        else if (givenToAnother.contains(id))
            key = std::nullopt;
        else if (carriedBefore.contains(id))
            key = id;
        else if (!recordedBefore
            && db::scalar(t, QStringLiteral("SELECT 1 FROM Account WHERE AccountID = ?"), {id}).isValid())
            key = id;
        if (!key) {
            openedSince << id;
            continue;
        }
        wanted.insert(*key, signedPaise(it.value().value(0), it.value().value(1)));
        oldIdOf.insert(*key, id);
    }
    // Those the old year opened since: carried now, in the order it opened
    // them, each under its own key where the next year never gave it.
    std::sort(openedSince.begin(), openedSince.end());
    for (const qint64 id : openedSince) {
        const QString name
            = db::scalar(s, QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {id}).toString();
        if (profitKey
            && keyByName(t, QStringLiteral("Account"), QStringLiteral("AccountName"), QStringLiteral("AccountID"), name)
                == profitKey) {
            if (const auto moved = moveResultAside(t, n)) {
                wanted.insert(*moved, wanted.take(*profitKey));
                r.resultMovedFrom = name;
                r.resultMovedTo = n.name;
                profitKey = moved;
            }
        }
        followRename(s, t, name, oldIdOf, r);
        QSet<qint64> taken(wanted.keyBegin(), wanted.keyEnd());
        QString reason;
        const std::optional<qint64> key = carryNewAccount(s, t, id, taken, groupsRecorded, reason);
        if (!key) {
            r.missing << QStringLiteral("%1 (%2)").arg(name, reason);
            continue;
        }
        r.opened << name;
        const QVariantList& row = carried.rows.accounts.value(id);
        wanted.insert(*key, signedPaise(row.value(0), row.value(1)));
        oldIdOf.insert(*key, id);
    }
    // An account the next year was carried with that the old year no
    // longer has (deleted there since): it closes at nothing.
    if (recordedBefore)
        for (const qint64 key : carriedBefore)
            if (!wanted.contains(key))
                wanted.insert(key, 0);

    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const qint64 id = it.key();
        const qint64 now = it.value();
        QSqlQuery a = db::exec(t, QStringLiteral("SELECT AccountName, OpBal, DC FROM Account WHERE AccountID = ?"), {id});
        if (!a.next()) {
            // Deleted in the next year: what it was carried with is recorded
            // all the same, the clerk's deletion kept.
            a.finish();
            if (oldIdOf.contains(id))
                r.missing << db::scalar(s, QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"),
                    {oldIdOf.value(id)})
                                 .toString();
            recordCarried(t, id, now);
            continue;
        }
        const QString name = a.value(0).toString();
        const qint64 current = signedPaise(a.value(1), a.value(2));
        a.finish();
        const bool takenOver = db::scalar(t,
            QStringLiteral("SELECT 1 FROM Voucher WHERE TransactionType = 'Old Case' AND AccountID = ? LIMIT 1"), {id})
                                   .isValid();
        QSqlQuery c = db::exec(t, QStringLiteral("SELECT OpBal, DC FROM CarriedOpening WHERE AccountID = ?"), {id});
        std::optional<qint64> before;
        if (c.next())
            before = signedPaise(c.value(0), c.value(1));
        else if (!takenOver)
            before = current;
        c.finish();
        recordCarried(t, id, now);
        if (!before) {
            // Replaced by a take-over before anything was recorded: what it
            // was carried with is not known, so the replacement stays.
            if (now != current)
                r.kept << OpeningMove{name, current / 100.0, now / 100.0, true};
            continue;
        }
        const qint64 difference = now - *before;
        if (difference == 0)
            continue;
        const qint64 after = current + difference;
        db::exec(t, QStringLiteral("UPDATE Account SET OpBal = ?, DC = ? WHERE AccountID = ?"),
            {std::abs(after) / 100.0, after < 0 ? QStringLiteral("C") : QStringLiteral("D"), id});
        r.moves << OpeningMove{name, current / 100.0, after / 100.0, takenOver};
    }

    // The items by the same rule as the accounts: the difference of the
    // carried stock (and value) since it was recorded is added to the
    // opening the next year holds now, so a correction typed there stays.
    ensureCarriedStock(t);
    const bool stockRecorded = db::scalar(t, QStringLiteral("SELECT 1 FROM CarriedStock LIMIT 1")).isValid();
    for (auto it = carried.rows.items.cbegin(); it != carried.rows.items.cend(); ++it) {
        // An item the old year opened since: carried under its key with an
        // opening of nothing, or taken by the next year's item of that key
        // and name; another item of that key there keeps it.
        if (stockRecorded
            && !db::scalar(t, QStringLiteral("SELECT 1 FROM CarriedStock WHERE ItemId = ?"), {it.key()}).isValid()) {
            const QString name
                = db::scalar(s, QStringLiteral("SELECT ItemName FROM Items WHERE ItemId = ?"), {it.key()}).toString();
            const QVariant there
                = db::scalar(t, QStringLiteral("SELECT ItemName FROM Items WHERE ItemId = ?"), {it.key()});
            if (!there.isValid())
                copyRow(s, t, QStringLiteral("Items"), QStringLiteral("ItemId"), it.key(), it.key(),
                    {{QStringLiteral("OpStock"), 0.0}, {QStringLiteral("OPStockValue"), 0.0}});
            else if (masternames::normalForm(there.toString()).toCaseFolded()
                != masternames::normalForm(name).toCaseFolded()) {
                r.missing << QStringLiteral("%1 (its number is another item's in that year)").arg(name);
                continue;
            }
            db::exec(t, QStringLiteral("INSERT INTO CarriedStock (ItemId, OpStock, OPStockValue) VALUES (?, 0, 0)"),
                {it.key()});
            r.opened << name;
        }
        QSqlQuery i = db::exec(t, QStringLiteral("SELECT ItemName, OpStock, OPStockValue FROM Items WHERE ItemId = ?"),
            {it.key()});
        if (!i.next()) {
            // Deleted in the next year: what it was carried with is recorded
            // all the same, the clerk's deletion kept.
            i.finish();
            r.missing << db::scalar(s, QStringLiteral("SELECT ItemName FROM Items WHERE ItemId = ?"), {it.key()})
                             .toString();
            db::exec(t, QStringLiteral("INSERT OR REPLACE INTO CarriedStock (ItemId, OpStock, OPStockValue) "
                                       "VALUES (?, ?, ?)"),
                {it.key(), it.value().value(0).toDouble(), amounts::Rounded(it.value().value(1).toDouble())});
            continue;
        }
        const QString name = i.value(0).toString();
        const double stockNow = i.value(1).toDouble(), valueNow = i.value(2).toDouble();
        i.finish();
        const double stockCarried = it.value().value(0).toDouble(), valueCarried = it.value().value(1).toDouble();
        // A year carried before the record: what it holds is taken as carried.
        double stockBefore = stockNow, valueBefore = valueNow;
        QSqlQuery c = db::exec(t, QStringLiteral("SELECT OpStock, OPStockValue FROM CarriedStock WHERE ItemId = ?"),
            {it.key()});
        if (c.next()) {
            stockBefore = c.value(0).toDouble();
            valueBefore = c.value(1).toDouble();
        }
        c.finish();
        db::exec(t, QStringLiteral("INSERT OR REPLACE INTO CarriedStock (ItemId, OpStock, OPStockValue) VALUES (?, ?, ?)"),
            {it.key(), stockCarried, amounts::Rounded(valueCarried)});
        const double stockDifference = stockCarried - stockBefore;
        const qint64 valueDifference = amounts::Paise(valueCarried) - amounts::Paise(valueBefore);
        if (std::abs(stockDifference) < 1e-9 && valueDifference == 0)
            continue;
        StockMove m{name, stockNow, stockNow + stockDifference, valueNow,
            (amounts::Paise(valueNow) + valueDifference) / 100.0};
        db::exec(t, QStringLiteral("UPDATE Items SET OpStock = ?, OPStockValue = ? WHERE ItemId = ?"),
            {m.stockAfter, m.valueAfter, it.key()});
        r.stockMoves << m;
    }
    carryRunningCases(t, oldYearInstallments(s), r);
    tx.commit();
    r.status = Status::OpeningsUpdated;
}

QString dmy(const QDate& d)
{
    return d.toString(QStringLiteral("dd-MM-yyyy"));
}
} // namespace

QDate endDateAfterStartChange(const QDate& newStart, const QDate& currentEnd)
{
    const int year = newStart.year() + 1;
    int day = currentEnd.day();
    if (currentEnd.month() == 2 && day == 29 && !QDate::isLeapYear(year))
        day = 28;
    return QDate(year, currentEnd.month(), day);
}

Year financialYearOf(const QDate& day)
{
    const int first = day.month() >= 4 ? day.year() : day.year() - 1;
    return {QDate(first, 4, 1), QDate(first + 1, 3, 31)};
}

Year yearAfter(const QDate& end)
{
    if (!end.isValid())
        return financialYearOf(QDate::currentDate());
    const QDate start = end.addDays(1);
    return {start, start.addYears(1).addDays(-1)};
}

QString sessionNameFor(const QDate& start, const QDate& end)
{
    return QStringLiteral("%1-%2").arg(start.year()).arg(end.year());
}

CarriedFigures carriedFigures()
{
    const QString c = db::CompanyDatabase;
    CarriedFigures out;

    // The income and expense accounts: their balances become the result.
    const QList<qint64> resultIds = AccountsOfGroupTree(kProfitAndLossGroup);
    const QSet<qint64> resultAccounts(resultIds.cbegin(), resultIds.cend());
    qint64 resultPaise = 0;
    QHash<qint64, double> carried;

    // Every account's balance in one statement, by the shared balance rule.
    QSqlQuery a = db::exec(c,
        QStringLiteral("SELECT a.AccountID, a.AccountName, ") + figures::balanceColumns(figures::Range::All)
            + QStringLiteral(" FROM Account a ORDER BY a.AccountID"),
        figures::balanceValues(figures::Range::All, QString()));
    while (a.next()) {
        const qint64 id = a.value(0).toLongLong();
        Figure balance = Figure::null();
        try {
            balance = figures::balanceRule(a.value(2), a.value(3), a.value(4), a.value(5));
        } catch (const std::exception&) {
            balance = Figure::null();
        }
        if (balance.isNull()) {
            out.nullRecords << QStringLiteral("Account %1 (%2)").arg(a.value(1).toString()).arg(id);
            continue;
        }
        const double b = balance.value();
        if (resultAccounts.contains(id)) {
            resultPaise += amounts::Paise(b);
            out.rows.accounts.insert(id, {0.0, QStringLiteral("D")});
            continue;
        }
        carried.insert(id, b);
        out.rows.accounts.insert(id, openingOf(b));
    }
    a.finish();

    const QVariant methodValue = ItemValuationMethodOf(c);
    const QString method = methodValue.toString();

    // Every item's stock in one statement: the opening stock plus inward less
    // outward quantities of every date; a side whose lines all lack a quantity
    // is Null, as GetItemStock has it.
    const QString side = QStringLiteral(
        "(SELECT CASE WHEN COUNT(*) = 0 THEN 0 WHEN COUNT(t.Qty) = 0 THEN NULL ELSE TOTAL(t.Qty) END "
        "FROM [Transaction] t WHERE t.ItemId = i.ItemId AND t.TransactionType IN %1)");
    QString priceColumn = QStringLiteral("NULL");
    if (isPriceColumn(method))
        priceColumn = QStringLiteral("i.") + quoted(method);
    QSqlQuery s = db::exec(c,
        QStringLiteral("SELECT i.ItemId, i.ItemName, i.OpStock, %1, %2, %3 FROM Items i ORDER BY i.ItemId")
            .arg(side.arg(kStockInwardTypes), side.arg(kStockOutwardTypes), priceColumn));
    struct ItemRow {
        qint64 id;
        QString name;
        Figure stock;
        QVariant price;
    };
    QList<ItemRow> items;
    while (s.next()) {
        const Figure stock = Figure::fromVariant(s.value(2)) + Figure::fromVariant(s.value(3))
            - Figure::fromVariant(s.value(4));
        items.append({s.value(0).toLongLong(), s.value(1).toString(), stock, s.value(5)});
    }
    s.finish();
    for (const ItemRow& item : items) {
        if (item.stock.isNull()) {
            out.nullRecords << QStringLiteral("Item %1 (%2)").arg(item.name).arg(item.id);
            continue;
        }
        double price = 0;
        if (isPriceColumn(method)) {
            if (item.price.isNull()) {
                out.nullRecords << QStringLiteral("Item %1 (%2): %3").arg(item.name).arg(item.id).arg(method);
                continue;
            }
            price = item.price.toDouble();
        } else if (method == QLatin1String("Average") || method == QLatin1String("FIFO")) {
            // Lines without a price or quantity would fail the rate.
            const QVariant missing = db::scalar(c,
                QStringLiteral("SELECT COUNT(*) FROM [Transaction] WHERE ItemId = ? AND TransactionType IN "
                               "('Purchase','Sale Return','Sale','Purchase Return') "
                               "AND (Price IS NULL OR Qty IS NULL OR Subtotal IS NULL)"),
                {item.id});
            if (missing.toLongLong() > 0) {
                out.nullRecords << QStringLiteral("Item %1 (%2): bill lines").arg(item.name).arg(item.id);
                continue;
            }
            const Figure p = method == QLatin1String("FIFO")
                ? GetItemValuationPriceAsOn(item.id, QDate(9999, 12, 31))
                : GetItemValuationPrice(item.id);
            if (p.isNull()) {
                out.nullRecords << QStringLiteral("Item %1 (%2): %3").arg(item.name).arg(item.id).arg(method);
                continue;
            }
            price = p.value();
        }
        out.rows.items.insert(item.id, {item.stock.value(), price * item.stock.value()});
    }

    // The stock values' own records: the items' opening values where they
    // make the opening stock, the month's row where the closing stock is
    // typed.
    const QDate lastDay = closingDay(c);
    if (db::scalar(c, QStringLiteral("SELECT BillFooter1 FROM Options ORDER BY rowid LIMIT 1")).toString()
        == QLatin1String("Automatic")) {
        QSqlQuery v = db::exec(c,
            QStringLiteral("SELECT ItemId, ItemName FROM Items WHERE OPStockValue IS NULL ORDER BY ItemId"));
        while (v.next())
            out.nullRecords << QStringLiteral("Item %1 (%2): opening stock value")
                                   .arg(v.value(1).toString())
                                   .arg(v.value(0).toLongLong());
    }
    if (db::scalar(c, QStringLiteral("SELECT ClosingStockValuation FROM Options ORDER BY rowid LIMIT 1")).toString()
            == QLatin1String("Manual")
        && !db::scalar(c, QStringLiteral("SELECT 1 FROM ClosingStock WHERE Month = ?"), {lastDay.month()}).isValid())
        out.nullRecords << QStringLiteral("Closing Stock (month %1)").arg(lastDay.month());

    // The old year's result as its profit and loss account shows it: the
    // closing stock in, the opening stock out. The stock accounts open at the
    // closing stock value, the new year's opening stock: on the stock account
    // (account 2, else the first of the tree), the others at 0. Read only when
    // no record lacks a value, so that no figure's box shows for those.
    if (out.nullRecords.isEmpty()) {
        const Figure closing = GetClosingStockValueAsOn(lastDay);
        const Figure opening = GetOpeningStockValue();
        if (closing.isNull() || opening.isNull()) {
            out.nullRecords << QStringLiteral("Closing Stock");
        } else {
            resultPaise += amounts::Paise(opening.value()) - amounts::Paise(closing.value());
            const QList<qint64> stockAccounts = AccountsOfGroupTree(kStockGroup);
            const qint64 stockAccount = stockAccounts.contains(kStockAccount) ? kStockAccount
                : stockAccounts.isEmpty()                                    ? 0
                                                                             : stockAccounts.first();
            for (const qint64 id : stockAccounts) {
                const double amount = id == stockAccount ? closing.value() : 0.0;
                carried.insert(id, amount);
                out.rows.accounts.insert(id, openingOf(amount));
            }
        }
    }

    // The result goes to the Profit & Loss A/c: the old year's account of that
    // name outside the income and expense tree, one under Reserves & Surplus
    // first; else a new account under Reserves & Surplus.
    std::optional<qint64> profitAccount;
    QSqlQuery p = db::exec(c,
        GroupTreeWith({kReservesGroup})
            + QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = ? "
                             "ORDER BY AccountsGroupID IN tree DESC, AccountID"),
        GroupTreeValues({kReservesGroup}) + QVariantList{kProfitAndLossAccount});
    while (p.next() && !profitAccount)
        if (!resultAccounts.contains(p.value(0).toLongLong()))
            profitAccount = p.value(0).toLongLong();
    p.finish();
    if (profitAccount) {
        // An account whose balance is Null stops the change anyway.
        if (resultPaise != 0 && carried.contains(*profitAccount)) {
            const qint64 total = amounts::Paise(carried.value(*profitAccount)) + resultPaise;
            out.rows.accounts.insert(*profitAccount, openingOf(total / 100.0));
        }
    } else {
        NewAccount& n = out.profitAccount;
        n.id = db::scalar(c, QStringLiteral("SELECT COALESCE(MAX(AccountID), 0) + 1 FROM Account")).toLongLong();
        n.name = kProfitAndLossAccount;
        n.groupId = kReservesGroup;
        n.groupName = db::scalar(c, QStringLiteral("SELECT AccountsGroupName FROM AccountsGroup WHERE AccountsGroupID = ?"),
            {kReservesGroup})
                          .toString();
        if (n.groupName.isEmpty())
            n.groupName = QStringLiteral("Reserves & Surplus");
        const QVariantList opening = openingOf(resultPaise / 100.0);
        n.opBal = opening.value(0).toDouble();
        n.dc = opening.value(1).toString();
    }

    return out;
}

QString sourceIdentity(const QString& connection, const QString& sourceFolder)
{
    QString identity = companyidentity::ofDatabase(connection);
    if (!identity.isEmpty() || sourceFolder.isEmpty())
        return identity;
    // A company not signed into since identities came has its identity in
    // its record of the list only.
    for (const QString& listed : companyidentity::ofListedFolder(companiesDatabasePath(), sourceFolder))
        if (!listed.isEmpty())
            return listed;
    return {};
}

std::optional<companies::CompanyRow> nextYearCompany(const QString& sourceIdentity, const QString& companyName,
    const QDate& start)
{
    if (!start.isValid() || (sourceIdentity.isEmpty() && companyName.isEmpty()))
        return std::nullopt;
    const QString c = db::CompaniesDatabase;
    const bool linked = db::hasColumn(c, QStringLiteral("Company"), kCarriedFromColumn);
    // The year whose record names the source as the year it was carried
    // from; a record that names none (a year carried before the link was
    // recorded) by the source's name.
    QSqlQuery q = linked
        ? db::exec(c,
              QStringLiteral("SELECT CompanyID, CompanyName, Path, StartDate, EndDate, COALESCE(%1, '') FROM Company "
                             "WHERE substr(StartDate, 1, 10) = ? AND ((? <> '' AND %1 = ?) "
                             "OR (COALESCE(%1, '') = '' AND CompanyName = ?)) "
                             "ORDER BY COALESCE(%1, '') <> '' DESC, CompanyID DESC LIMIT 1")
                  .arg(kCarriedFromColumn),
              {companies::dateToStored(start), sourceIdentity, sourceIdentity, companyName})
        : db::exec(c,
              QStringLiteral("SELECT CompanyID, CompanyName, Path, StartDate, EndDate, '' FROM Company "
                             "WHERE CompanyName = ? AND substr(StartDate, 1, 10) = ? ORDER BY CompanyID DESC LIMIT 1"),
              {companyName, companies::dateToStored(start)});
    if (!q.next())
        return std::nullopt;
    companies::CompanyRow row;
    row.id = q.value(0).toLongLong();
    row.name = q.value(1).toString();
    row.path = q.value(2).toString();
    row.startDate = companies::dateFromStored(q.value(3));
    row.endDate = companies::dateFromStored(q.value(4));
    return row;
}

void recordCarriedFrom(qint64 companyId, const QString& sourceIdentity)
{
    if (sourceIdentity.isEmpty())
        return;
    const QString c = db::CompaniesDatabase;
    if (!db::hasColumn(c, QStringLiteral("Company"), kCarriedFromColumn))
        db::exec(c, QStringLiteral("ALTER TABLE Company ADD COLUMN %1 TEXT DEFAULT ''").arg(kCarriedFromColumn));
    db::exec(c, QStringLiteral("UPDATE Company SET %1 = ? WHERE CompanyID = ?").arg(kCarriedFromColumn),
        {sourceIdentity, companyId});
}

std::optional<companies::CompanyRow> carriedInto(const companyaccess::Grant& access, const QString& sourceFolder,
    const QDate& start)
{
    if (sourceFolder.trimmed().isEmpty() || !access.covers(sourceFolder))
        return std::nullopt;
    const QString file = paths::join(sourceFolder, kCompanyDbName);
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    const QString c = QStringLiteral("yearchange-source-name");
    QString name, identity;
    db::open(c, file);
    try {
        name = db::scalar(c, QStringLiteral("SELECT CompanyName FROM Company ORDER BY rowid LIMIT 1")).toString();
        identity = sourceIdentity(c, sourceFolder);
    } catch (...) {
        db::close(c);
        throw;
    }
    db::close(c);
    return nextYearCompany(identity, name, start);
}

QString updatedText(const Result& r)
{
    QStringList lines;
    lines << QStringLiteral("The Financial Year %1 to %2 has been opened already.").arg(dmy(r.nextStart), dmy(r.nextEnd));
    if (r.moves.isEmpty() && r.stockMoves.isEmpty() && r.kept.isEmpty() && r.missing.isEmpty()
        && r.opened.isEmpty() && r.renamed.isEmpty() && r.casesCarried.isEmpty() && r.casesToCheck.isEmpty()) {
        lines << QStringLiteral("Its opening balances agree with this year's closing balances; nothing was changed.");
        return lines.join(QStringLiteral("\r"));
    }
    if (!r.moves.isEmpty() || !r.stockMoves.isEmpty())
        lines << QStringLiteral("Its opening balances have been brought up to this year's closing balances:");
    for (const OpeningMove& m : r.moves)
        lines << QStringLiteral("%1: %2 to %3 (%4)%5")
                     .arg(m.name, rounding::formatBalance(m.before), rounding::formatBalance(m.after),
                         rounding::formatBalance(m.after - m.before),
                         m.takenOver ? QStringLiteral(", the balance of its Old Case kept") : QString());
    for (const StockMove& m : r.stockMoves)
        lines << QStringLiteral("%1: opening stock %2 to %3, value %4 to %5")
                     .arg(m.name, QString::number(m.stockBefore, 'g', 15), QString::number(m.stockAfter, 'g', 15),
                         rounding::formatGrouped(m.valueBefore, 2), rounding::formatGrouped(m.valueAfter, 2));
    if (!r.kept.isEmpty()) {
        lines << QStringLiteral("Set by an Old Case in that year and kept as they are (check them):");
        for (const OpeningMove& m : r.kept)
            lines << QStringLiteral("%1: %2 (this year closes it at %3)")
                         .arg(m.name, rounding::formatBalance(m.before), rounding::formatBalance(m.after));
    }
    if (!r.opened.isEmpty())
        lines << QStringLiteral("Opened in this year since, and carried into that year: ")
                + r.opened.join(QStringLiteral(", "));
    if (!r.renamed.isEmpty())
        lines << QStringLiteral("Renamed in that year as in this one, so that the names opened since are free there: ")
                + r.renamed.join(QStringLiteral(", "));
    if (!r.resultMovedFrom.isEmpty())
        lines << QStringLiteral("That year's account %1 held this year's result; it is this year's %1 now, and the "
                                "result opens a new account there, %2.")
                     .arg(r.resultMovedFrom, r.resultMovedTo);
    if (!r.missing.isEmpty())
        lines << QStringLiteral("Not in that year, so not carried: ") + r.missing.join(QStringLiteral(", "));
    if (!r.casesCarried.isEmpty()) {
        lines << QStringLiteral("Running cases taken over in that year, brought to this year's receipts:");
        for (const CaseCarry& c : r.casesCarried)
            lines << QStringLiteral("%1: installments %2 received here; case balance %3 to %4")
                         .arg(caseLabel(c.caseNo, c.party), c.installments.join(QStringLiteral(", ")),
                             rounding::formatBalance(c.caseBalanceBefore), rounding::formatBalance(c.caseBalanceAfter));
    }
    if (!r.casesToCheck.isEmpty()) {
        lines << QStringLiteral("Running cases taken over in that year that this year received on since, left as "
                                "they are: nothing more is saved against them there until each is brought up to what this "
                                "year left unpaid in Old Case and saved:");
        lines << r.casesToCheck;
    }
    return lines.join(QStringLiteral("\r"));
}

std::optional<companies::CompanyRow> nextYearOfOpenCompany()
{
    if (!db::isOpen(db::CompaniesDatabase) || !db::isOpen(db::CompanyDatabase))
        return std::nullopt;
    const QString c = db::CompanyDatabase;
    const QString name = db::scalar(c, QStringLiteral("SELECT CompanyName FROM Company ORDER BY rowid LIMIT 1")).toString();
    const QDate end = companies::dateFromStored(
        db::scalar(c, QStringLiteral("SELECT EndDate FROM FinancialYear ORDER BY rowid LIMIT 1")));
    if (!end.isValid())
        return std::nullopt;
    return nextYearCompany(companyidentity::ofDatabase(c), name, end.addDays(1));
}

QString carriedYearNotice(const companies::CompanyRow& next)
{
    return QStringLiteral("The Financial Year %1 to %2 has been opened already with this year's closing balances.\r"
                          "After this entry, run Change Financial Year again for this year (From %1) to bring that "
                          "year's opening balances up to date.")
        .arg(dmy(next.startDate), dmy(next.endDate));
}

void sayWhenNextYearCarried()
{
    // A clerk's save runs on the GUI thread, which alone holds the company
    // list's connection and shows boxes.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    thread_local quint64 told = 0;
    const quint64 save = db::transactionNumber(db::CompanyDatabase);
    if (save != 0 && save == told)
        return;
    std::optional<companies::CompanyRow> next;
    try {
        next = nextYearOfOpenCompany();
    } catch (const std::exception&) {
        return;
    }
    if (!next)
        return;
    told = save;
    const QString notice = carriedYearNotice(*next);
    if (save == 0) {
        msg::show(notice, msg::Buttons::Ok, msg::Icon::Information);
        return;
    }
    // A save that holds the company's write lock already says it once the
    // save is over, so no other user's save waits on the box.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [notice] { msg::show(notice, msg::Buttons::Ok, msg::Icon::Information); },
        Qt::QueuedConnection);
}

int stepCount()
{
    // The list row, the first rows, one per table carried.
    return 2 + copymasters::yearChangeTables().size();
}

QString nullText(const QStringList& records)
{
    return QStringLiteral("The Financial Year can not be changed: these records have no value:\r")
        + records.join(QStringLiteral("\r"));
}

Result changeYear(const companyaccess::Grant& access, const QString& sourceFolder, const QDate& start,
    const QDate& end, const std::function<void(int, int)>& progress,
    const std::optional<companyaccess::Grant>& nextYearAccess)
{
    Result r;
    if (sourceFolder.trimmed().isEmpty()) {
        r.status = Status::NoCompany;
        return r;
    }
    if (shared::SignedIn) {
        r.status = Status::CompanyOpen;
        return r;
    }
    if (!access.covers(sourceFolder)) {
        r.status = Status::AccessDenied;
        return r;
    }
    const int steps = stepCount();
    int step = 0;
    auto advance = [&] {
        if (progress)
            progress(++step, steps);
    };

    QVariantList companyRow;
    QString identity;
    CarriedFigures carried;
    try {
        const QString sourceFile = paths::join(sourceFolder, kCompanyDbName);
        if (!QFileInfo(sourceFile).isFile())
            throw ProgramError(kSource, QStringLiteral("The company database '%1' does not exist.").arg(sourceFile), 53);
        db::open(db::CompanyDatabase, sourceFile);
    } catch (const std::exception& e) {
        r.status = Status::Failed;
        r.errorNumber = msg::errorNumber(e);
        r.errorText = msg::errorDescription(e);
        return r;
    }
    SourceGuard guard;
    try {
        // The source is only read.
        db::exec(db::CompanyDatabase, QStringLiteral("PRAGMA query_only = ON"));
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT %1 FROM Company ORDER BY rowid LIMIT 1").arg(quotedList(companyColumns())));
        if (!q.next())
            throw ProgramError(kSource, QStringLiteral("The selected company has no Company row."), 3021);
        for (int i = 0; i < companyColumns().size(); ++i)
            companyRow << q.value(i);
        q.finish();
        identity = sourceIdentity(db::CompanyDatabase, sourceFolder);
        carried = carriedFigures();
    } catch (const std::exception& e) {
        r.status = Status::Failed;
        r.errorNumber = msg::errorNumber(e);
        r.errorText = msg::errorDescription(e);
        return r;
    }
    if (!carried.nullRecords.isEmpty()) {
        r.status = Status::NullFigures;
        r.nullRecords = carried.nullRecords;
        return r;
    }

    // A year carried already: only its opening figures are brought up to date.
    try {
        if (const auto next = nextYearCompany(identity, companyRow.value(0).toString(), start)) {
            r.companyId = next->id;
            r.folder = next->path;
            r.nextStart = next->startDate;
            r.nextEnd = next->endDate;
            if (!nextYearAccess || !nextYearAccess->covers(next->path)) {
                r.status = Status::AccessDenied;
                return r;
            }
            const QString file = paths::join(next->path, kCompanyDbName);
            if (!QFileInfo(file).isFile())
                throw ProgramError(kSource, QStringLiteral("The company database '%1' does not exist.").arg(file), 53);
            db::open(db::TargetCompanyDatabase, file);
            TargetGuard target;
            updateOpenings(carried, r);
            // A year carried before the link was recorded is linked now.
            recordCarriedFrom(next->id, identity);
            return r;
        }
    } catch (const std::exception& e) {
        r.status = Status::Failed;
        r.errorNumber = msg::errorNumber(e);
        r.errorText = msg::errorDescription(e);
        r.moves.clear();
        r.stockMoves.clear();
        r.kept.clear();
        r.missing.clear();
        r.opened.clear();
        return r;
    }

    const QString startText = companies::dateToStored(start);
    const QString endText = companies::dateToStored(end);
    const QString sessionName = sessionNameFor(start, end);

    companycreation::Plan plan;
    plan.errorSource = kSource;
    plan.writeListRow = [&](qint64 id, const QString& folder) {
        const QStringList listColumns = companyColumns().mid(0, kListColumns);
        QVariantList values{id};
        values << companyRow.mid(0, kListColumns);
        values << folder << startText << endText;
        db::exec(db::CompaniesDatabase,
            QStringLiteral("INSERT INTO Company (CompanyID, %1, Path, StartDate, EndDate) VALUES (%2)")
                .arg(quotedList(listColumns), placeholders(values.size())),
            values);
        // The new year is the source's next year by this link, whatever
        // either company is named later.
        recordCarriedFrom(id, identity);
        advance();
    };
    plan.writeFirstRows = [&](const QString& target) {
        QVariantList values = companyRow;
        values << 1 << sessionName;
        db::exec(target,
            QStringLiteral("INSERT INTO Company (%1, SessionID, SessionName) VALUES (%2)")
                .arg(quotedList(companyColumns()), placeholders(values.size())),
            values);
        db::exec(target, QStringLiteral("DELETE FROM FinancialYear"));
        db::exec(target, QStringLiteral("INSERT INTO FinancialYear (StartDate, EndDate) VALUES (?, ?)"),
            {startText, endText});
        db::exec(target, QStringLiteral("DELETE FROM Session"));
        db::exec(target,
            QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate, Active) "
                           "VALUES (1, ?, ?, ?, 'Y')"),
            {sessionName, startText, endText});
        advance();
    };
    plan.copyMasters = [&](const QString& target) {
        copymasters::copyTables(db::CompanyDatabase, target, copymasters::yearChangeTables(), &carried.rows,
            [&](int) { advance(); });
        const NewAccount& n = carried.profitAccount;
        ensureCarriedResult(target);
        db::exec(target, QStringLiteral("DELETE FROM CarriedResult"));
        if (n.id != 0)
            addResultAccount(target, n, db::giveKey(target, QStringLiteral("Account"), QStringLiteral("AccountID"), n.id),
                n.opBal, n.dc);
        // What each account and group was carried with, for a later update.
        recordGroups(target);
        ensureCarriedOpening(target);
        db::exec(target, QStringLiteral("DELETE FROM CarriedOpening"));
        db::exec(target, QStringLiteral("INSERT INTO CarriedOpening (AccountID, OpBal, DC) "
                                        "SELECT AccountID, IFNULL(OpBal, 0), CASE WHEN DC = 'C' THEN 'C' ELSE 'D' END "
                                        "FROM Account"));
        recordCaseReceipts(target, oldYearInstallments(db::CompanyDatabase));
        ensureCarriedStock(target);
        db::exec(target, QStringLiteral("DELETE FROM CarriedStock"));
        db::exec(target, QStringLiteral("INSERT INTO CarriedStock (ItemId, OpStock, OPStockValue) "
                                        "SELECT ItemId, IFNULL(OpStock, 0), ROUND(IFNULL(OPStockValue, 0), 2) FROM Items"));
    };
    const companycreation::Result made = companycreation::createWith(plan);
    r.companyId = made.companyId;
    r.folder = made.folder;
    if (!made.created()) {
        r.status = Status::Failed;
        r.errorNumber = made.errorNumber;
        r.errorText = made.errorText;
        if (made.status == companycreation::Status::PathEmpty)
            r.errorText = QStringLiteral("The default data folder is not set.");
        return r;
    }
    r.status = Status::Changed;
    return r;
}

} // namespace yearchange
