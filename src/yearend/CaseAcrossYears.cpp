/*
 * Gathers what a case was given in the financial years on either side of the open one: receipts,
 * charges, deposit refunds and rebates. ofCase starts from the case in the open company,
 * translates its account key to that of the other year, opens that year's file on a connection of
 * its own and matches the case by account, case number and schedule. The two directions fail
 * differently: a next year that is listed but cannot be read throws NextYearUnreadable, while a
 * year before that cannot be read is replaced by the rows record wrote into CarriedCaseVouchers.
 * The Given lists that come out feed the totals and the messages naming the vouchers. Amounts are
 * held in paise throughout.
 */
#include "yearend/CaseAcrossYears.h"

#include "data/Companies.h"
#include "data/DbModule.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Paths.h"
#include "yearend/TakenOverCases.h"
#include "yearend/YearChange.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>

namespace acrossyears {

namespace {

// These names are also data: record stores them in the Kind column, and the SQL in read has the
// same words as literals. A name changed here alone would no longer be matched by kindOf, neither
// in that query nor in rows stored earlier.
const char* kindName(Kind k)
{
    switch (k) {
    case Kind::Receipt: return "Receipt";
    case Kind::Charge: return "Charge";
    case Kind::DepositRefund: return "Contingency";
    case Kind::Rebate: return "Rebate";
    }
    return "";
}

// Goes back from a name to its kind by trying kindName on each of the four, so the two cannot
// drift apart. A kind added to one list has to be added to the other. Text that matches none gives
// nullopt, which recorded skips.
std::optional<Kind> kindOf(const QString& name)
{
    for (const Kind k : {Kind::Receipt, Kind::Charge, Kind::DepositRefund, Kind::Rebate})
        if (name == QLatin1String(kindName(k)))
            return k;
    return std::nullopt;
}

// The vouchers of the cases the filter takes (a condition on the column
// CaseID, with its values bound once for each of the four kinds): the
// refunds of the deposit and the rebates (by the Refund window or a
// closing), the charges and the receipts of an installment of the case.
QList<std::pair<qint64, Given>> read(const QString& c, const QString& filter, const QVariantList& values)
{
    // Each of the four parts yields the same eight columns, which the loop below reads by
    // position. A closing can come out twice under one VoucherID, as Contingency with
    // FormIssuableAmount and as Rebate with FormReceivableAmount. Charges have amount 0, since
    // only their installment counts; refunds and rebates have installment 0. Receipt rows of one
    // voucher on the same installment are added into one. The order by case and then voucher key
    // is what receivedBeyond relies on to find the latest receipts.
    const QString sql = QStringLiteral(
        "SELECT v.CaseID, 'Contingency', v.VoucherID, v.TransactionType, v.VchNo, v.Date, "
        "CASE v.TransactionType WHEN 'Refund' THEN v.TotalAmount ELSE v.FormIssuableAmount END, 0 "
        "FROM Voucher v WHERE ((v.TransactionType = 'Refund' AND v.ProcessName = 'Contingency') "
        "OR (v.TransactionType = 'Close Case' AND v.ItemName = 'Y')) AND %1 "
        "UNION ALL SELECT v.CaseID, 'Rebate', v.VoucherID, v.TransactionType, v.VchNo, v.Date, "
        "CASE v.TransactionType WHEN 'Refund' THEN v.TotalAmount ELSE v.FormReceivableAmount END, 0 "
        "FROM Voucher v WHERE ((v.TransactionType = 'Refund' AND v.ProcessName = 'Rebate') "
        "OR (v.TransactionType = 'Close Case' AND v.UnitName = 'Y')) AND %1 "
        "UNION ALL SELECT v.CaseID, 'Charge', v.VoucherID, v.TransactionType, v.VchNo, v.Date, 0, i.InstallmentNo "
        "FROM Voucher v JOIN Installments i ON i.InstallmentID = v.InstallmentID AND i.VoucherID = v.CaseID "
        "WHERE v.TransactionType = 'Expense Voucher' AND %1 "
        "UNION ALL SELECT v.CaseID, 'Receipt', v.VoucherID, v.TransactionType, v.VchNo, v.Date, "
        "IFNULL(paise_total(r.ReceiptAmt), 0.0), i.InstallmentNo FROM Receipt r JOIN Voucher v ON v.VoucherID = r.VoucherID "
        "JOIN Installments i ON i.InstallmentID = r.InstallmentID AND i.VoucherID = r.CaseID "
        "WHERE r.CaseID = v.CaseID AND %1 GROUP BY v.CaseID, v.VoucherID, i.InstallmentNo ORDER BY 1, 3");
    // The filter is pasted into all four parts, and its ? marks are bound by position, so the
    // values have to be repeated as often: the two values of givenBy become eight.
    QVariantList all;
    for (int k = 0; k < 4; ++k)
        all += values;
    QList<std::pair<qint64, Given>> out;
    QSqlQuery q = db::exec(c, sql.arg(filter), all);
    while (q.next()) {
        Given g;
        // Taken without a check because the column holds only the four literals of the query
        // above, each of which kindOf knows.
        g.kind = *kindOf(q.value(1).toString());
        g.voucherId = q.value(2).toLongLong();
        g.transactionType = q.value(3).toString();
        g.vchNo = q.value(4).toDouble();
        // Only the first ten characters are parsed, so a stored "2024-03-31 00:00:00" gives 31
        // March 2024. Text that is no ISO date gives an invalid QDate, not an error.
        g.date = QDate::fromString(q.value(5).toString().left(10), Qt::ISODate);
        g.paise = amounts::Paise(q.value(6).toDouble());
        g.installmentNo = q.value(7).toInt();
        out.append({q.value(0).toLongLong(), g});
    }
    return out;
}

// The receipts of the year before (given there, in key order) of each
// installment an Old Case asks more of (pending) than that year leaves
// unpaid of its case (the schedule there): the latest of them that make up
// what it asks beyond, by installment number.
QMap<int, QList<Given>> receivedBeyond(const takenover::CaseSchedule& there, const QMap<int, qint64>& pending,
    const QList<Given>& given)
{
    QMap<int, QList<Given>> out;
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        // An installment missing from the schedule there counts as 0 unpaid, so all that is asked
        // of it is beyond. Example in paise: 500000 asked and 200000 unpaid there leave 300000.
        // With receipts of 100000, 200000 and 150000 in key order, the walk from the end takes
        // 150000 and then 200000, which passes the 300000, and the first receipt is left out.
        qint64 beyond = it.value() - there.unpaid.value(it.key(), 0);
        if (beyond <= 0)
            continue;
        QList<Given> receipts;
        for (auto g = given.crbegin(); g != given.crend() && beyond > 0; ++g)
            if (g->kind == Kind::Receipt && g->installmentNo == it.key()) {
                // Walking backwards but prepending keeps the result in key order, oldest first.
                receipts.prepend(*g);
                beyond -= g->paise;
            }
        // An installment without a matching receipt gets no entry, so a lookup in receivedSince
        // gives an empty list for it.
        if (!receipts.isEmpty())
            out.insert(it.key(), receipts);
    }
    return out;
}

// Runs the reader on a connection of this thread to another year's file;
// false when the file cannot be read (why, when asked: what the engine said).
template <typename Reader>
bool readOtherYear(const QString& file, Reader reader, QString* why = nullptr)
{
    // A database connection of Qt may be used only on the thread that made it, so the name carries
    // the thread's id and two threads reading at once do not share one.
    const QString c = QStringLiteral("OtherYearOfCase_%1").arg(quintptr(QThread::currentThreadId()));
    bool read = true;
    try {
        db::open(c, file);
        reader(c);
    } catch (const std::exception& e) {
        // Catches what the reader throws as well as a failed open, so the reader may have filled
        // part of its result by then. The caller has to discard or overwrite that when false comes
        // back.
        read = false;
        if (why)
            *why = QString::fromUtf8(e.what());
    }
    // Reached after success and failure alike, which frees the name for the next call on this
    // thread. The reader's queries are its own locals and are gone by now.
    db::close(c);
    return read;
}

// The company list is read on the thread that holds its connection, the
// application's own, where a clerk's save runs; a save on another thread
// counts the year before as the change last carried it.
bool companyListOnThisThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// A year found through the company list; nothing when the list cannot be
// read.
template <typename Find>
auto foundInTheList(Find find) -> decltype(find())
{
    // Find returns an optional, and nullopt stands alike for the wrong thread, a list that failed
    // to read and a year not found. ofCase then looks at no next year, and takes the year before
    // from recorded.
    if (!companyListOnThisThread())
        return std::nullopt;
    try {
        return find();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The voucher query does not know which year's file it ran on, so the year is put on afterwards. A
// Given left unmarked has an empty year, and named() then leaves the year out.
void markYear(QList<Given>& given, const QString& year)
{
    for (Given& g : given)
        g.year = year;
}

} // namespace

QString Given::named() const
{
    QString out = takenover::voucherName(transactionType, vchNo, date);
    if (!year.isEmpty())
        out += QStringLiteral(" in the Financial Year ") + year;
    return out;
}

QString namesOf(const QList<Given>& given)
{
    QStringList out;
    for (const Given& g : given)
        out << g.named();
    return out.join(QStringLiteral(", "));
}

// Reads one case, in voucher key order, without the voucher exceptVoucherId. The case id paired
// with each row is dropped, being the same for all.
QList<Given> givenBy(const QString& c, qint64 caseId, qint64 exceptVoucherId)
{
    QList<Given> out;
    for (const auto& [id, g] : read(c, QStringLiteral("v.CaseID = ? AND v.VoucherID <> ?"), {caseId, exceptVoucherId}))
        out << g;
    return out;
}

// Does in one query for all running cases what givenBy does for one. A case whose Closed is null
// counts as running, one without a case number is left out, and a case that was given nothing has
// no entry in the map.
QMap<qint64, QList<Given>> givenByRunningCases(const QString& c)
{
    QMap<qint64, QList<Given>> out;
    for (const auto& [id, g] : read(c,
             QStringLiteral("v.CaseID IN (SELECT VoucherID FROM Voucher WHERE TransactionType IN "
                            "('New Case','Old Case') AND IFNULL(Closed, 'N') <> 'Y' AND IFNULL(CaseNo, '') <> '')"),
             {}))
        out[id] << g;
    return out;
}

// Adds both years together: a refund of 50000 paise in the year before and one of 150000 in the
// next make 200000. Charges are read with amount 0, so their total says nothing about whether
// there are any; charged() tells that. Receipts of the year before are missing when it came from
// recorded.
qint64 OtherYears::total(Kind kind) const
{
    qint64 paise = 0;
    for (const QList<Given>* year : {&nextYear, &yearBefore})
        for (const Given& g : *year)
            if (g.kind == kind)
                paise += g.paise;
    return paise;
}

// The year before comes first, so the vouchers are named in the order of the years.
QStringList OtherYears::named(Kind kind) const
{
    QStringList out;
    for (const QList<Given>* year : {&yearBefore, &nextYear})
        for (const Given& g : *year)
            if (g.kind == kind)
                out << g.named();
    return out;
}

// Groups the charges of both years under one installment number, which works because an Old Case
// keeps the numbers of the case it took over.
QMap<int, QList<Given>> OtherYears::charged() const
{
    QMap<int, QList<Given>> out;
    for (const QList<Given>* year : {&yearBefore, &nextYear})
        for (const Given& g : *year)
            if (g.kind == Kind::Charge)
                out[g.installmentNo] << g;
    return out;
}

// The kind has to match too: refunds and rebates carry installment number 0 and belong to no
// installment.
QList<Given> OtherYears::onInstallment(int installmentNo, Kind kind) const
{
    QList<Given> out;
    for (const QList<Given>* year : {&yearBefore, &nextYear})
        for (const Given& g : *year)
            if (g.kind == kind && g.installmentNo == installmentNo)
                out << g;
    return out;
}

// The installments an Old Case was entered with are what was still pending when it was taken over,
// in paise by installment number. Should a number occur twice, the row read last stands.
QMap<int, qint64> pendingOf(const QString& c, qint64 oldCaseId)
{
    QMap<int, qint64> out;
    QSqlQuery q = db::exec(c, QStringLiteral("SELECT InstallmentNo, InstallmentAmt FROM Installments WHERE VoucherID = ?"),
        {oldCaseId});
    while (q.next())
        out.insert(q.value(0).toInt(), amounts::Paise(q.value(1).toDouble()));
    return out;
}

// The account and case number must point to exactly one case: with none or with two, nothing is
// returned rather than a guess. The one found must also have a schedule that could have led to the
// pending installments, as a case number alone may have been used for a different case.
std::optional<qint64> caseTakenOver(const QString& c, qint64 accountId, const QString& caseNo,
    const QMap<int, qint64>& pending)
{
    QSqlQuery q = db::exec(c,
        QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType IN ('New Case','Old Case') AND "
                       "AccountID = ? AND CaseNo = ?"),
        {accountId, caseNo});
    if (!q.next())
        return std::nullopt;
    const qint64 caseId = q.value(0).toLongLong();
    if (q.next())
        return std::nullopt;
    q.finish();
    if (!takenover::couldTakeOver(takenover::scheduleOf(c, caseId).asked, pending))
        return std::nullopt;
    return caseId;
}

// Narrows caseTakenOver to a case already closed in that year. The scalar is invalid when no row
// matches, so a case whose Closed is null or anything but Y gives nothing.
std::optional<qint64> closedCaseTakenOver(const QString& c, qint64 accountId, const QString& caseNo,
    const QMap<int, qint64>& pending)
{
    const std::optional<qint64> taken = caseTakenOver(c, accountId, caseNo, pending);
    if (!taken
        || !db::scalar(c, QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ? AND IFNULL(Closed, 'N') = 'Y'"),
               {*taken})
                .isValid())
        return std::nullopt;
    return taken;
}

// Should a case have several closings, the one with the lowest voucher key is taken.
std::optional<qint64> closingOf(const QString& c, qint64 caseId)
{
    const QVariant closing = db::scalar(c,
        QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'Close Case' AND CaseID = ? "
                       "ORDER BY VoucherID LIMIT 1"),
        {caseId});
    if (!closing.isValid())
        return std::nullopt;
    return closing.toLongLong();
}

// CarriedAccountKey lists only accounts carried under another key. Say it holds old 57 as 90: then
// 90 here gives 57, and 12, not listed, gives 12. But 57 here is an account of this year's own
// that merely shares the number, so it gives 0 and is not mistaken for the old 57.
qint64 keyInYearBefore(const QString& c, qint64 accountId)
{
    if (!db::hasTable(c, QStringLiteral("CarriedAccountKey")))
        return accountId;
    const QVariant k
        = db::scalar(c, QStringLiteral("SELECT OldAccountID FROM CarriedAccountKey WHERE AccountID = ?"), {accountId});
    if (k.isValid())
        return k.toLongLong();
    // The account of that key in the year before was carried under another:
    // this one is none of that year's.
    if (db::scalar(c, QStringLiteral("SELECT 1 FROM CarriedAccountKey WHERE OldAccountID = ?"), {accountId}).isValid())
        return 0;
    return accountId;
}

// The same table read the other way, from the next year's file, since the record is kept in the
// year carried into. With old 57 carried as 90, 57 gives 90 and 12 gives 12.
qint64 keyInNextYear(const QString& nextYear, qint64 oldAccountId)
{
    if (!db::hasTable(nextYear, QStringLiteral("CarriedAccountKey")))
        return oldAccountId;
    const QVariant k = db::scalar(nextYear,
        QStringLiteral("SELECT AccountID FROM CarriedAccountKey WHERE OldAccountID = ?"), {oldAccountId});
    return k.isValid() ? k.toLongLong() : oldAccountId;
}

// A file without a FinancialYear row gives an empty text, and its vouchers are then named without
// a year.
QString yearOf(const QString& c)
{
    QSqlQuery q = db::exec(c, QStringLiteral("SELECT StartDate, EndDate FROM FinancialYear ORDER BY rowid LIMIT 1"));
    if (!q.next())
        return QString();
    return QStringLiteral("%1 to %2")
        .arg(dates::text(companies::dateFromStored(q.value(0))), dates::text(companies::dateFromStored(q.value(1))));
}

// Returns empty lists for a voucher that is no New or Old Case, and for a case without a number,
// since the number is needed to find it in another year. The next year is looked at for both sorts
// of case, the year before only for an Old Case and when asked. Throws NextYearUnreadable, so a
// caller should ask before it writes anything: the message says that nothing has been saved.
OtherYears ofCase(qint64 caseId, bool withYearBefore)
{
    OtherYears out;
    const QString here = db::CompanyDatabase;
    QSqlQuery q = db::exec(here,
        QStringLiteral("SELECT TransactionType, AccountID, CaseNo FROM Voucher WHERE VoucherID = ? AND "
                       "TransactionType IN ('New Case','Old Case')"),
        {caseId});
    if (!q.next())
        return out;
    const bool oldCase = q.value(0).toString() == QLatin1String("Old Case");
    const qint64 accountId = q.value(1).toLongLong();
    const QString caseNo = q.value(2).toString();
    q.finish();
    if (caseNo.isEmpty())
        return out;

    // The next year: what its take-over of the case did there. Listed but
    // not read (held past the wait, damaged, moved), it cannot tell.
    if (const std::optional<companies::CompanyRow> next = foundInTheList(yearchange::nextYearOfOpenCompany)) {
        const QString file = paths::join(next->path, kCompanyDbName);
        // This first text is shown only when the file is missing, as readOtherYear is then not
        // called; otherwise the engine's own words replace it.
        QString why = QStringLiteral("no such file");
        const takenover::Installments asked = takenover::scheduleOf(here, caseId).asked;
        if (!QFileInfo(file).isFile()
            || !readOtherYear(file, [&](const QString& c) {
                const QString year = yearOf(c);
                QSqlQuery o = db::exec(c,
                    QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'Old Case' AND AccountID = ? "
                                   "AND CaseNo = ? ORDER BY VoucherID"),
                    {keyInNextYear(c, accountId), caseNo});
                // The keys are collected first so that the query is finished before pendingOf and
                // givenBy run theirs on the same connection.
                QList<qint64> takeOvers;
                while (o.next())
                    takeOvers << o.value(0).toLongLong();
                o.finish();
                for (const qint64 id : takeOvers) {
                    // An Old Case there with the same account and number may still be another
                    // case, so its installments have to fit what this one asks. Where several fit,
                    // the vouchers of all of them are counted.
                    if (!takenover::couldTakeOver(asked, pendingOf(c, id)))
                        continue;
                    QList<Given> given = givenBy(c, id);
                    markYear(given, year);
                    out.nextYear += given;
                }
            }, &why))
            throw NextYearUnreadable(
                QStringLiteral("The next Financial Year of this company (%1 to %2) cannot be read (%3): %4\r"
                               "Whether that year has taken this case over cannot be told, so nothing has been "
                               "saved. Save this again once that year's file can be read.")
                    .arg(dates::text(next->startDate), dates::text(next->endDate), QDir::toNativeSeparators(file), why));
    }

    // The year before: what the case this one took over had there; where
    // that year is not found, what the change last carried of it.
    if (oldCase && withYearBefore) {
        const std::optional<QString> file = foundInTheList(takenover::yearBeforeFile);
        const QMap<int, qint64> pending = pendingOf(here, caseId);
        // The key is translated for the other file only. recorded below takes accountId as it is,
        // because its table lies in this year's file and holds this year's keys.
        const qint64 key = keyInYearBefore(here, accountId);
        const bool read = file && readOtherYear(*file, [&](const QString& c) {
            // A file that was read but holds no matching case leaves the list empty and does not
            // fall back to the record: what that year says now goes before what was carried
            // earlier.
            if (const std::optional<qint64> taken = caseTakenOver(c, key, caseNo, pending)) {
                QList<Given> given = givenBy(c, *taken);
                markYear(given, yearOf(c));
                out.yearBefore = given;
                out.receivedSince = receivedBeyond(takenover::scheduleOf(c, *taken), pending, given);
            }
        });
        // Assigning, not appending, also replaces whatever a reader that failed midway had put
        // there. receivedSince stays empty on this path, because it is set last, from a schedule
        // that could be read.
        if (!read)
            out.yearBefore = recorded(here, accountId, caseNo);
    }
    return out;
}

// Writes the whole record anew, so cases has to hold every case to be kept: a voucher deleted in
// the year before since the last run disappears here too. The key is VoucherID with Kind because
// one closing can give both a deposit refund and a rebate.
void record(const QString& c, const QList<RecordedCase>& cases)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS CarriedCaseVouchers (AccountID INTEGER NOT NULL, "
                               "CaseNo TEXT NOT NULL, VoucherID INTEGER NOT NULL, Kind TEXT NOT NULL, "
                               "Amount REAL NOT NULL, InstallmentNo INTEGER NOT NULL, TransactionType TEXT, "
                               "VchNo REAL, Date TEXT, Year TEXT, PRIMARY KEY (VoucherID, Kind))"));
    db::exec(c, QStringLiteral("DELETE FROM CarriedCaseVouchers"));
    for (const RecordedCase& rc : cases)
        for (const Given& g : rc.given) {
            if (g.kind == Kind::Receipt)
                continue; // the receipts are carried by installment (CarriedCaseReceipts)
            // The amount is stored divided by 100 and turned back by amounts::Paise in recorded:
            // 12345 paise are kept as 123.45.
            db::exec(c,
                QStringLiteral("INSERT OR REPLACE INTO CarriedCaseVouchers (AccountID, CaseNo, VoucherID, Kind, Amount, "
                               "InstallmentNo, TransactionType, VchNo, Date, Year) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {rc.accountId, rc.caseNo, g.voucherId, QLatin1String(kindName(g.kind)), g.paise / 100.0,
                    g.installmentNo, g.transactionType, g.vchNo, g.date.toString(Qt::ISODate), g.year});
        }
}

// Tells whether record has ever run on this file, not whether it found anything: it creates the
// table even for an empty list of cases.
bool hasRecord(const QString& c)
{
    return db::hasTable(c, QStringLiteral("CarriedCaseVouchers"));
}

// Reads back what record wrote, by the account key of the file c itself. There are no receipts
// among the rows, and a file without the table gives an empty list.
QList<Given> recorded(const QString& c, qint64 accountId, const QString& caseNo)
{
    QList<Given> out;
    if (!hasRecord(c))
        return out;
    QSqlQuery q = db::exec(c,
        QStringLiteral("SELECT Kind, VoucherID, Amount, InstallmentNo, TransactionType, VchNo, Date, Year FROM "
                       "CarriedCaseVouchers WHERE AccountID = ? AND CaseNo = ? ORDER BY VoucherID"),
        {accountId, caseNo});
    while (q.next()) {
        const std::optional<Kind> k = kindOf(q.value(0).toString());
        // Here the name comes from a stored row and not from a literal of the query, so one that
        // is not known is passed over.
        if (!k)
            continue;
        Given g;
        g.kind = *k;
        g.voucherId = q.value(1).toLongLong();
        g.paise = amounts::Paise(q.value(2).toDouble());
        g.installmentNo = q.value(3).toInt();
        g.transactionType = q.value(4).toString();
        g.vchNo = q.value(5).toDouble();
        g.date = QDate::fromString(q.value(6).toString(), Qt::ISODate);
        g.year = q.value(7).toString();
        out << g;
    }
    return out;
}

QString TakenInTheNextYearText(int installmentNo, const QList<Given>& there)
{
    return QStringLiteral("Installment %1 of this case has been received or charged already in the next year, where "
                          "the case was taken over: %2.\rDelete that voucher there first to receive the installment "
                          "in this year.")
        .arg(installmentNo)
        .arg(namesOf(there));
}

// Gives the message only where receivedSince has receipts for the installment, which needs the
// year before to have been read from its own file. When ofCase fell back on the record, or was
// told to leave that year out, this returns nothing.
std::optional<QString> receivedInTheYearBefore(const OtherYears& other, int installmentNo)
{
    const QList<Given> there = other.receivedSince.value(installmentNo);
    if (there.isEmpty())
        return std::nullopt;
    const QDate start = companies::dateFromStored(db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT StartDate FROM FinancialYear ORDER BY rowid LIMIT 1")));
    // The last three texts go in by one call of arg, which fills their places in a single pass, so
    // a percent sign with a digit inside a voucher's name is not taken for a place.
    return QStringLiteral("Installment %1 of this case has been received in the year before since the case was taken "
                          "over here: %2.\rRun Change Financial Year again for that year (From %3) first: it carries "
                          "%4 into this Old Case.")
        .arg(installmentNo)
        .arg(namesOf(there), dates::text(start),
            there.size() > 1 ? QStringLiteral("those receipts") : QStringLiteral("that receipt"));
}

QString ChargedInAnotherYearText(int installmentNo, const QList<Given>& there)
{
    return QStringLiteral("The charges of installment %1 have been raised already: %2.")
        .arg(installmentNo)
        .arg(namesOf(there));
}

} // namespace acrossyears
