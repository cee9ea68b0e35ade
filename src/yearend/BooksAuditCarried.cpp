// The books audit across the year end: balances, result and stock carried,
// the items' stock, the running cases taken over; the company list.

#include "data/BooksAuditInternal.h"
#include "data/SchemaUpgrade.h"
#include "yearend/CaseAcrossYears.h"
#include "yearend/TakenOverCases.h"

namespace booksaudit::detail {

namespace {
// True when the next year records what its accounts were carried with (a
// year carried before the record has none).
bool openingsRecorded(const QString& nextYear)
{
    return db::hasTable(nextYear, QStringLiteral("CarriedOpening"))
        && db::scalar(nextYear, QStringLiteral("SELECT 1 FROM CarriedOpening LIMIT 1")).isValid();
}

// What the next year opens each account of this year at, by this year's
// key: what the change (and each run of it again) carried it with, as the
// next year records it (CarriedOpening), so that a correction the clerk
// typed there, or the clerk's deletion there, is the clerk's; an account
// carried under another key is found by its record (CarriedAccountKey). A
// year carried before the record: its accounts' openings by their keys.
QHash<qint64, qint64> openingsCarried(const QString& nextYear)
{
    QHash<qint64, qint64> out;
    const bool recorded = openingsRecorded(nextYear);
    QSqlQuery q = db::exec(nextYear,
        recorded ? QStringLiteral("SELECT AccountID, OpBal, DC FROM CarriedOpening")
                 : QStringLiteral("SELECT AccountID, OpBal, DC FROM Account"));
    while (q.next()) {
        const qint64 op = amounts::Paise(q.value(1).toDouble());
        out.insert(q.value(0).toLongLong(), q.value(2).toString() == QLatin1String("C") ? -op : op);
    }
    q.finish();
    // The account the change added for the result is no account of this
    // year's: one this year opened on its key since is carried by its record.
    if (db::hasTable(nextYear, QStringLiteral("CarriedResult"))) {
        QSqlQuery r = db::exec(nextYear, QStringLiteral("SELECT AccountID FROM CarriedResult"));
        while (r.next())
            out.remove(r.value(0).toLongLong());
    }
    if (!db::hasTable(nextYear, QStringLiteral("CarriedAccountKey")))
        return out;
    // An account carried under another key, by this year's key; the key it
    // has there is another account's of this year, if any.
    QHash<qint64, qint64> byOld;
    QSqlQuery k = db::exec(nextYear, QStringLiteral("SELECT OldAccountID, AccountID FROM CarriedAccountKey"));
    while (k.next())
        byOld.insert(k.value(0).toLongLong(), k.value(1).toLongLong());
    QHash<qint64, qint64> mapped = out;
    for (auto it = byOld.cbegin(); it != byOld.cend(); ++it)
        mapped.remove(it.value());
    for (auto it = byOld.cbegin(); it != byOld.cend(); ++it)
        if (out.contains(it.value()))
            mapped.insert(it.key(), out.value(it.value()));
    return mapped;
}

// The key an account of this year has in the next year.
qint64 carriedKeyOf(const QString& nextYear, qint64 id)
{
    if (!db::hasTable(nextYear, QStringLiteral("CarriedAccountKey")))
        return id;
    const QVariant key
        = db::scalar(nextYear, QStringLiteral("SELECT AccountID FROM CarriedAccountKey WHERE OldAccountID = ?"), {id});
    return key.isValid() ? key.toLongLong() : id;
}
} // namespace

Report Auditor::carried(const QString& nextYear)
{
    bounds();
    readGroups();
    readAccounts();
    {
        db::Cursor q(c, QStringLiteral("SELECT AccountID, DC, Amount FROM Tran"));
        Column col[3];
        while (q.next()) {
            q.readRow(col, 3);
            const qint64 p = paiseOf(col[2]);
            if (Account* a = m_accounts.find(idOf(col[0])))
                a->balance += col[1].text == QByteArrayView("D") ? p : col[1].text == QByteArrayView("C") ? -p : 0;
        }
    }
    QSet<qint64> takenOver;
    {
        QSqlQuery q = db::exec(nextYear, QStringLiteral("SELECT DISTINCT AccountID FROM Voucher "
                                                        "WHERE TransactionType = 'Old Case'"));
        while (q.next())
            takenOver.insert(q.value(0).toLongLong());
    }
    const QHash<qint64, qint64> next = openingsCarried(nextYear);
    for (qsizetype n = 0; n < m_accounts.size(); ++n) {
        const Account* it = &m_accounts.at(n);
        const qint64 id = m_accounts.idAt(n);
        // The year's result and its stock open the next year otherwise.
        if (underGroup(it->group, 9) || underGroup(it->group, 15)
            || QString::fromUtf8(it->name) == QLatin1String("Profit & Loss A/c"))
            continue;
        const qint64 closing = it->balance;
        if (takenOver.contains(carriedKeyOf(nextYear, id))) {
            r.notes << QStringLiteral("account %1 \"%2\": its opening balance was replaced by an Old Case take-over")
                           .arg(id).arg(QString::fromUtf8(it->name));
            continue;
        }
        if (!next.contains(id))
            add(Rule::CarriedBalance, QStringLiteral("account %1 \"%2\" closing at %3 is missing from the next year")
                    .arg(id).arg(QString::fromUtf8(it->name), money(closing)), 0, 0, 0, id);
        else if (next.value(id) != closing)
            add(Rule::CarriedBalance, QStringLiteral("account %1 \"%2\" closes at %3, the next year opens it at %4")
                    .arg(id).arg(QString::fromUtf8(it->name), money(closing), money(next.value(id))), 0, 0, 0, id);
    }
    carriedResultAndStock(nextYear);
    carriedItems(nextYear);
    carriedCases(nextYear);
    return r;
}

void Auditor::carriedResultAndStock(const QString& nextYear)
{
    // The income and expense accounts (group 9's tree), the stock accounts
    // (group 15's) and the Profit & Loss A/c: the change empties the first
    // into the last with the closing stock in and the opening stock out, and
    // opens the stock accounts at the closing stock. Together they open the
    // next year at what they close this year at, with the opening stock.
    auto isResult = [this](const Account& a) {
        return underGroup(a.group, 9) || QString::fromUtf8(a.name) == QLatin1String("Profit & Loss A/c");
    };
    qint64 closing = 0, stockOpening = 0;
    QSet<QString> resultNames;
    for (qsizetype n = 0; n < m_accounts.size(); ++n) {
        const Account& a = m_accounts.at(n);
        if (isResult(a))
            closing += a.balance;
        if (underGroup(a.group, 15))
            stockOpening += a.opening;
    }
    const QString method = db::hasTable(c, QStringLiteral("Options"))
        ? db::scalar(c, QStringLiteral("SELECT BillFooter1 FROM Options LIMIT 1")).toString()
        : QString();
    qint64 openingStock = 0;
    if (method == QLatin1String("Automatic")) {
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT OPStockValue FROM Items"));
        double total = 0;
        while (q.next())
            total += q.value(0).toDouble();
        openingStock = amounts::Paise(total);
    } else if (method == QLatin1String("Manual")) {
        openingStock = stockOpening;
    }

    // The next year's side: its accounts of the same trees.
    QHash<qint64, qint64> groupOf;
    {
        QSqlQuery g = db::exec(nextYear, QStringLiteral("SELECT AccountsGroupID, UnderGroupID FROM AccountsGroup"));
        while (g.next())
            groupOf.insert(g.value(0).toLongLong(), g.value(1).toLongLong());
    }
    auto under = [&](qint64 group, qint64 top) {
        for (int depth = 0; depth < 64 && group != 0; ++depth) {
            if (group == top)
                return true;
            const auto parent = groupOf.constFind(group);
            if (parent == groupOf.cend() || *parent == group)
                return false;
            group = *parent;
        }
        return false;
    };
    // What the next year was carried with (its record, see openingsCarried),
    // by this year's accounts of those trees, whatever group the next year
    // has them in; the account the change added for the result with them,
    // whatever it is named since. A year carried before the record: its
    // accounts of the same trees as they open.
    const bool recorded = openingsRecorded(nextYear);
    qint64 opened = 0, stockOpened = 0;
    if (recorded) {
        const QHash<qint64, qint64> carriedOpenings = openingsCarried(nextYear);
        for (qsizetype n = 0; n < m_accounts.size(); ++n) {
            const Account& a = m_accounts.at(n);
            const bool stock = underGroup(a.group, 15);
            if (!stock && !isResult(a))
                continue;
            const qint64 op = carriedOpenings.value(m_accounts.idAt(n));
            opened += op;
            if (stock)
                stockOpened += op;
        }
        if (db::hasTable(nextYear, QStringLiteral("CarriedResult"))) {
            QSqlQuery q = db::exec(nextYear, QStringLiteral("SELECT c.OpBal, c.DC FROM CarriedResult r "
                                                            "JOIN CarriedOpening c ON c.AccountID = r.AccountID"));
            while (q.next()) {
                const qint64 op = amounts::Paise(q.value(0).toDouble());
                opened += q.value(1).toString() == QLatin1String("C") ? -op : op;
            }
        }
    } else {
        QSqlQuery q = db::exec(nextYear, QStringLiteral("SELECT AccountsGroupID, AccountName, OpBal, DC FROM Account"));
        while (q.next()) {
            const qint64 group = q.value(0).toLongLong();
            const qint64 op = amounts::Paise(q.value(2).toDouble());
            const qint64 signedOp = q.value(3).toString() == QLatin1String("C") ? -op : op;
            const bool stock = under(group, 15);
            if (stock)
                stockOpened += signedOp;
            if (stock || under(group, 9) || q.value(1).toString() == QLatin1String("Profit & Loss A/c"))
                opened += signedOp;
        }
    }
    if (opened != closing + openingStock)
        add(Rule::CarriedResult, QStringLiteral("the year's result and its stock close at %1 with an opening stock of "
                                                "%2; the next year opens them (Profit & Loss A/c and stock) at %3")
                .arg(money(closing), money(openingStock), money(opened)));

    // The stock accounts open at the closing stock the items were carried
    // with (a closing stock typed by the month is not the items').
    const bool typedClosing = db::hasTable(c, QStringLiteral("Options"))
        && db::scalar(c, QStringLiteral("SELECT ClosingStockValuation FROM Options LIMIT 1")).toString()
            == QLatin1String("Manual");
    if (typedClosing || !db::hasTable(nextYear, QStringLiteral("CarriedStock")))
        return;
    QSqlQuery s = db::exec(nextYear, QStringLiteral("SELECT COUNT(*), IFNULL(paise_total(OPStockValue), 0.0) FROM CarriedStock"));
    if (!s.next() || s.value(0).toLongLong() == 0)
        return;
    const qint64 items = s.value(0).toLongLong();
    const qint64 carriedValue = amounts::Paise(s.value(1).toDouble());
    if (std::abs(stockOpened - carriedValue) > items)
        add(Rule::CarriedStock, QStringLiteral("the next year's stock accounts open at %1, its items were carried with "
                                               "a closing stock of %2")
                .arg(money(stockOpened), money(carriedValue)));
}

void Auditor::carriedItems(const QString& nextYear)
{
    if (!db::hasTable(c, QStringLiteral("Items")) || !db::hasTable(nextYear, QStringLiteral("Items")))
        return;
    // Each item's closing stock: its opening stock, in less out.
    QHash<qint64, std::pair<QString, double>> closing;
    {
        const QString side = QStringLiteral(
            "(SELECT TOTAL(t.Qty) FROM [Transaction] t WHERE t.ItemId = i.ItemId AND t.TransactionType IN %1)");
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT i.ItemId, i.ItemName, IFNULL(i.OpStock, 0) + %1 - %2 FROM Items i")
                                      .arg(side.arg(kStockInwardTypes), side.arg(kStockOutwardTypes)));
        while (q.next())
            closing.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toDouble()});
    }
    // What the next year was carried with (its record), else its opening.
    const bool recorded = db::hasTable(nextYear, QStringLiteral("CarriedStock"))
        && db::scalar(nextYear, QStringLiteral("SELECT 1 FROM CarriedStock LIMIT 1")).isValid();
    QSqlQuery n = db::exec(nextYear,
        recorded ? QStringLiteral("SELECT ItemId, OpStock FROM CarriedStock")
                 : QStringLiteral("SELECT ItemId, IFNULL(OpStock, 0) FROM Items"));
    while (n.next()) {
        const auto it = closing.constFind(n.value(0).toLongLong());
        if (it == closing.cend())
            continue;
        if (std::abs(it->second - n.value(1).toDouble()) > 1e-6)
            add(Rule::CarriedItem, QStringLiteral("item %1 \"%2\" closes at a stock of %3, the next year was carried "
                                                  "with %4")
                    .arg(it.key()).arg(it->first).arg(it->second, 0, 'g', 15).arg(n.value(1).toDouble(), 0, 'g', 15));
    }
}

void Auditor::carriedCases(const QString& nextYear)
{
    // Every running case of this year goes on in the next: taken over there
    // (an Old Case of its party and number), or recorded by the change as
    // one to take over, while its party's balance is what the next year was
    // carried with (a year carried before the record tells nothing).
    if (db::hasTable(nextYear, QStringLiteral("CarriedCaseReceipts"))) {
        const QHash<qint64, qint64> opened = openingsCarried(nextYear);
        QSqlQuery q = db::exec(c,
            QStringLiteral("SELECT v.VoucherID, v.AccountID, v.CaseNo FROM Voucher v WHERE v.TransactionType IN "
                           "('New Case','Old Case') AND IFNULL(v.Closed, 'N') <> 'Y' AND IFNULL(v.CaseNo, '') <> '' "
                           "AND EXISTS (SELECT 1 FROM Installments i WHERE i.VoucherID = v.VoucherID) "
                           "ORDER BY v.VoucherID"));
        while (q.next()) {
            const qint64 caseId = q.value(0).toLongLong(), accountId = q.value(1).toLongLong();
            const QString caseNo = q.value(2).toString();
            const Account* party = m_accounts.find(accountId);
            if (!party || !opened.contains(accountId) || opened.value(accountId) != party->balance)
                continue; // not in step: the change runs again first
            const bool takenOver = db::scalar(nextYear,
                QStringLiteral("SELECT 1 FROM Voucher WHERE TransactionType = 'Old Case' AND AccountID = ? AND "
                               "CaseNo = ? LIMIT 1"),
                {carriedKeyOf(nextYear, accountId), caseNo})
                                       .isValid();
            const bool listed = db::scalar(nextYear,
                QStringLiteral("SELECT 1 FROM CarriedCaseReceipts WHERE AccountID = ? AND CaseNo = ? LIMIT 1"),
                {accountId, caseNo})
                                    .isValid();
            if (!takenOver && !listed)
                add(Rule::RunningCaseCarried, QStringLiteral("case %1 (%2) of account %3 is running, the next year "
                                                             "neither takes it over nor lists it to take over")
                        .arg(caseId).arg(caseNo).arg(accountId),
                    0, caseId, 0, accountId);
        }
    }

    // Hire charges a case booked in a year: the credits less the debits on
    // Hire Charges (26) of its own voucher and of the vouchers naming it.
    auto hireBooked = [](const QString& conn, qint64 caseId) {
        return amounts::Paise(db::scalar(conn,
            QStringLiteral("SELECT IFNULL(paise_total(CASE t.DC WHEN 'C' THEN t.Amount ELSE -t.Amount END), 0.0) FROM Tran t "
                           "JOIN Voucher v ON v.VoucherID = t.VoucherID WHERE t.AccountID = 26 "
                           "AND (v.VoucherID = ? OR v.CaseID = ?)"),
            {caseId, caseId})
                                  .toDouble());
    };
    struct Taken {
        qint64 id, accountId;
        QString caseNo;
    };
    QList<Taken> taken;
    {
        QSqlQuery q = db::exec(nextYear, QStringLiteral("SELECT VoucherID, AccountID, CaseNo FROM Voucher "
                                                        "WHERE TransactionType = 'Old Case' ORDER BY VoucherID"));
        while (q.next())
            taken << Taken{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()};
    }
    for (const Taken& t : taken) {
        // The case of this year it took over: the one of that party (by its
        // key here) and number, not closed.
        const qint64 accountId = acrossyears::keyInYearBefore(nextYear, t.accountId);
        QSqlQuery q = db::exec(c,
            QStringLiteral("SELECT VoucherID, IFNULL(HireCharges, 0) FROM Voucher WHERE TransactionType IN "
                           "('New Case','Old Case') AND AccountID = ? AND CaseNo = ? AND IFNULL(Closed, 'N') <> 'Y'"),
            {accountId, t.caseNo});
        if (!q.next()) {
            q.finish();
            carriedClosedCase(nextYear, t.id, accountId, t.caseNo);
            // Saved as the take-over of a case of this year, it takes over
            // none now (its number is none of this year's), while a running case of its party goes untaken
            // there: that case's balance is in the party's opening there
            // and the Old Case counts it again.
            const bool recordedTakeOver = db::hasTable(nextYear, QStringLiteral("OldCaseHireCharges"))
                && db::scalar(nextYear, QStringLiteral("SELECT 1 FROM OldCaseHireCharges WHERE VoucherID = ?"), {t.id})
                       .isValid();
            // (A case of that number this year, of another party or closed,
            // is the other rules' to tell.)
            if (!recordedTakeOver
                || db::scalar(c,
                       QStringLiteral("SELECT 1 FROM Voucher WHERE TransactionType IN ('New Case','Old Case') "
                                      "AND CaseNo = ? LIMIT 1"),
                       {t.caseNo})
                       .isValid())
                continue;
            QSqlQuery r = db::exec(c,
                QStringLiteral("SELECT v.VoucherID, v.CaseNo FROM Voucher v WHERE v.TransactionType IN "
                               "('New Case','Old Case') AND v.AccountID = ? AND IFNULL(v.Closed, 'N') <> 'Y' "
                               "AND IFNULL(v.CaseNo, '') <> '' AND EXISTS (SELECT 1 FROM Installments i "
                               "WHERE i.VoucherID = v.VoucherID) ORDER BY v.VoucherID"),
                {accountId});
            while (r.next()) {
                const QString runningNo = r.value(1).toString();
                if (db::scalar(nextYear,
                        QStringLiteral("SELECT 1 FROM Voucher WHERE TransactionType = 'Old Case' AND AccountID = ? "
                                       "AND CaseNo = ? LIMIT 1"),
                        {t.accountId, runningNo})
                        .isValid())
                    continue;
                const qint64 running = r.value(0).toLongLong();
                add(Rule::RunningCaseCarried,
                    QStringLiteral("Old Case %1 (%2) of the next year was saved as the take-over of a case of "
                                   "account %3 and takes over none of this year's, while case %4 (%5) of that account "
                                   "runs on untaken: its balance is carried in the account's opening there and "
                                   "counted again by that Old Case")
                        .arg(t.id).arg(t.caseNo).arg(accountId).arg(running).arg(runningNo),
                    0, running, 0, accountId);
                break;
            }
            continue;
        }
        const qint64 caseId = q.value(0).toLongLong();
        const qint64 hireCharges = amounts::Paise(q.value(1).toDouble());
        if (q.next())
            continue; // more than one: not this rule's to tell
        q.finish();

        // This year's installments: what each asks and has left unpaid.
        const takenover::CaseSchedule here = takenover::scheduleOf(c, caseId);
        takenover::Installments pending;
        {
            QSqlQuery i = db::exec(nextYear,
                QStringLiteral("SELECT InstallmentNo, InstallmentAmt FROM Installments WHERE VoucherID = ?"), {t.id});
            while (i.next())
                pending.insert(i.value(0).toInt(), amounts::Paise(i.value(1).toDouble()));
        }
        if (!takenover::couldTakeOver(here.asked, pending))
            continue; // another case under that party and number
        carriedCaseVouchers(nextYear, caseId, t.id);
        if (pending != here.unpaid)
            add(Rule::TakenOverInstallments, QStringLiteral("Old Case %1 (%2) of the next year does not hold what case "
                                                            "%3 left unpaid: installments %4")
                    .arg(t.id).arg(t.caseNo).arg(caseId)
                    .arg(takenover::differences(here.unpaid, pending).join(QStringLiteral(", "))),
                0, caseId);
        const qint64 bookedHere = hireBooked(c, caseId);
        const qint64 booked = bookedHere + hireBooked(nextYear, t.id);
        if (booked > hireCharges + here.rows)
            add(Rule::TakenOverHireCharges, QStringLiteral("case %1 (%2) and its Old Case %3 of the next year booked %4 "
                                                           "hire charges of its %5")
                    .arg(caseId).arg(t.caseNo).arg(t.id).arg(money(booked), money(hireCharges)),
                0, caseId);

        // What this year left unbooked of the case's hire charges (nothing
        // where they were booked at entry): the plan's hire charges over the
        // two years are what it booked here and that.
        const qint64 leftHere = takenover::hireChargesLeftToBook(c, caseId);
        QSqlQuery o = db::exec(nextYear,
            QStringLiteral("SELECT CASE WHEN v.ActualDC = 'C' THEN -IFNULL(v.ActualBalance, 0) "
                           "ELSE IFNULL(v.ActualBalance, 0) END, %1, IFNULL(v.Closed, 'N'), "
                           "(SELECT IFNULL(paise_total(i.InstallmentAmt), 0.0) FROM Installments i WHERE i.VoucherID = v.VoucherID) - "
                           "(SELECT IFNULL(paise_total(r.ReceiptAmt), 0.0) FROM Receipt r JOIN Installments i "
                           "ON i.InstallmentID = r.InstallmentID WHERE i.VoucherID = v.VoucherID), "
                           "(SELECT COUNT(*) FROM Installments i WHERE i.VoucherID = v.VoucherID) "
                           "FROM Voucher v WHERE v.VoucherID = ?")
                .arg(schemaupgrade::OldCaseHireChargesToBookSql(QStringLiteral("v"),
                    db::hasTable(nextYear, QStringLiteral("OldCaseHireCharges")))),
            {t.id});
        if (!o.next())
            continue;
        const qint64 actual = amounts::Paise(o.value(0).toDouble());
        const qint64 toBook = amounts::Paise(o.value(1).toDouble());
        const bool closed = o.value(2).toString() == QLatin1String("Y");
        const qint64 outstanding = amounts::Paise(o.value(3).toDouble());
        const qint64 rows = o.value(4).toLongLong();
        o.finish();
        // It holds the deposit this year's books hold for the case (before
        // its refunds, which the bounds of both years count), as its save
        // asks: none where its receipts book hire charges, else the deposit
        // it records.
        const bool atReceiptHere = toBook > 0 && db::hasTable(nextYear, QStringLiteral("CaseHireChargesBasis"))
            && db::scalar(nextYear, QStringLiteral("SELECT AtReceipt FROM CaseHireChargesBasis WHERE VoucherID = ?"),
                   {t.id})
                    .toString()
                == QLatin1String("Y");
        const qint64 depositThere = takenover::depositHeld(c, caseId);
        const qint64 depositHere = atReceiptHere ? 0
            : amounts::Paise(db::scalar(nextYear,
                  QStringLiteral("SELECT ContingencyDeposit FROM Voucher WHERE VoucherID = ?"), {t.id})
                                 .toDouble());
        if (depositHere != depositThere)
            add(Rule::TakenOverDeposit, QStringLiteral("Old Case %1 (%2) of the next year holds a contingency deposit "
                                                       "of %3, case %4 holds %5 of it")
                    .arg(t.id).arg(t.caseNo).arg(money(depositHere)).arg(caseId).arg(money(depositThere)),
                0, caseId);
        // It carries its hirer's balance as this year closes it (what else
        // that holds stays his), and books what this year left unbooked.
        const Account* hirer = m_accounts.find(accountId);
        if (hirer && actual != hirer->balance)
            add(Rule::TakenOverOpening, QStringLiteral("Old Case %1 (%2) of the next year carries an actual balance of "
                                                       "%3, this year closes its hirer (account %4) at %5")
                    .arg(t.id).arg(t.caseNo).arg(money(actual)).arg(accountId).arg(money(hirer->balance)),
                0, caseId, 0, accountId);
        if (std::abs(toBook - leftHere) > std::max(here.rows, rows))
            add(Rule::TakenOverOpening, QStringLiteral("Old Case %1 (%2) of the next year books %3 of hire charges, case "
                                                       "%4 left %5 of them unbooked")
                    .arg(t.id).arg(t.caseNo).arg(money(toBook)).arg(caseId).arg(money(leftHere)),
                0, caseId);
        // Paid off in the next year, with no rebate in either year: the
        // plan's hire charges are booked.
        const bool rebated = [&] {
            for (const QString& conn : {c, nextYear})
                if (db::scalar(conn,
                        QStringLiteral("SELECT 1 FROM Voucher WHERE CaseID IN (?, ?) AND (TransactionType = 'Close Case' "
                                       "OR (TransactionType = 'Refund' AND ProcessName = 'Rebate')) LIMIT 1"),
                        {conn == c ? caseId : t.id, conn == c ? caseId : t.id})
                        .isValid())
                    return true;
            return false;
        }();
        if (!closed && !rebated && rows > 0 && outstanding == 0
            && std::abs(booked - (bookedHere + leftHere)) > std::max(here.rows, rows))
            add(Rule::TakenOverPlanBooked, QStringLiteral("case %1 (%2), paid off by its Old Case %3 of the next year, "
                                                          "booked %4 of hire charges over the two years; its plan's are "
                                                          "%5")
                    .arg(caseId).arg(t.caseNo).arg(t.id).arg(money(booked), money(bookedHere + leftHere)),
                0, caseId);
    }
}

qint64 Auditor::oldCaseHireChargesToBook(qint64 caseId, qint64 difference, qint64 hireCharges,
    qint64 installments) const
{
    const auto recorded = m_oldCaseToBook.constFind(caseId);
    if (recorded != m_oldCaseToBook.cend())
        return *recorded;
    return -difference > installments ? std::min(-difference, hireCharges) : 0;
}

void Auditor::readOldCaseHireCharges()
{
    if (!db::hasTable(c, QStringLiteral("OldCaseHireCharges")))
        return;
    QSqlQuery q = db::exec(c, QStringLiteral("SELECT VoucherID, ToBook FROM OldCaseHireCharges"));
    while (q.next())
        m_oldCaseToBook.insert(q.value(0).toLongLong(), amounts::Paise(q.value(1).toDouble()));
}

void Auditor::carriedCaseVouchers(const QString& nextYear, qint64 caseId, qint64 oldCaseId)
{
    using acrossyears::Given;
    using acrossyears::Kind;
    const QList<Given> here = acrossyears::givenBy(c, caseId);
    const QList<Given> there = acrossyears::givenBy(nextYear, oldCaseId);
    auto ofKind = [](const QList<Given>& given, Kind kind) {
        qint64 paise = 0;
        QStringList named;
        for (const Given& g : given)
            if (g.kind == kind) {
                paise += g.paise;
                named << g.named();
            }
        return std::pair{paise, named};
    };
    QSqlQuery q = db::exec(c, QStringLiteral("SELECT CaseNo, IFNULL(ContingencyDeposit, 0), IFNULL(HireCharges, 0) "
                                             "FROM Voucher WHERE VoucherID = ?"),
        {caseId});
    if (!q.next())
        return;
    const QString caseNo = q.value(0).toString();
    const qint64 bounds[] = {amounts::Paise(q.value(1).toDouble()), amounts::Paise(q.value(2).toDouble())};
    q.finish();
    // The case's deposit and hire charges are given back once over both years.
    const Kind kinds[] = {Kind::DepositRefund, Kind::Rebate};
    const Rule rules[] = {Rule::TakenOverRefunds, Rule::TakenOverRebates};
    const QString what[] = {QStringLiteral("deposit"), QStringLiteral("hire charges")};
    for (int k = 0; k < 2; ++k) {
        const auto [thisYear, thisNamed] = ofKind(here, kinds[k]);
        const auto [nextYearPaise, nextNamed] = ofKind(there, kinds[k]);
        if (thisYear != 0 && nextYearPaise != 0 && thisYear + nextYearPaise > bounds[k])
            add(rules[k], QStringLiteral("case %1 (%2) and its Old Case %3 of the next year give back %4 of its %5 of %6 "
                                         "(this year: %7; the next year: %8)")
                    .arg(caseId).arg(caseNo).arg(oldCaseId)
                    .arg(money(thisYear + nextYearPaise), what[k], money(bounds[k]),
                        thisNamed.join(QStringLiteral(", ")), nextNamed.join(QStringLiteral(", "))),
                0, caseId);
    }
    // An installment is charged once over both years.
    for (const Given& g : here) {
        if (g.kind != Kind::Charge)
            continue;
        for (const Given& n : there)
            if (n.kind == Kind::Charge && n.installmentNo == g.installmentNo)
                add(Rule::TakenOverCharges, QStringLiteral("installment %1 of case %2 (%3) is charged in both years: %4 "
                                                           "and, on its Old Case %5 of the next year, %6")
                        .arg(g.installmentNo).arg(caseId).arg(caseNo, g.named()).arg(oldCaseId).arg(n.named()),
                    g.voucherId, caseId);
    }
}

void Auditor::carriedClosedCase(const QString& nextYear, qint64 oldCaseId, qint64 accountId, const QString& caseNo)
{
    if (db::scalar(nextYear, QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ? AND IFNULL(Closed, 'N') = 'Y'"),
            {oldCaseId})
            .isValid())
        return;
    const std::optional<qint64> caseId
        = acrossyears::closedCaseTakenOver(c, accountId, caseNo, acrossyears::pendingOf(nextYear, oldCaseId));
    if (!caseId)
        return;
    const qint64 closing = acrossyears::closingOf(c, *caseId).value_or(0);
    const qint64 rows
        = db::scalar(nextYear, QStringLiteral("SELECT COUNT(*) FROM Installments WHERE VoucherID = ?"), {oldCaseId})
              .toLongLong();
    add(Rule::TakenOverClosedCase, QStringLiteral("case %1 (%2) was closed this year%3, its Old Case %4 of the next year "
                                                  "runs on with %5 installments")
            .arg(*caseId).arg(caseNo)
            .arg(closing != 0 ? QStringLiteral(" by ") + takenover::voucherName(c, closing) : QString())
            .arg(oldCaseId).arg(rows),
        closing, *caseId);
}

Report Auditor::listed(const QString& companyList, qint64 companyId)
{
    QSqlQuery l = db::exec(companyList,
        QStringLiteral("SELECT CompanyName, substr(StartDate, 1, 10), substr(EndDate, 1, 10) FROM Company "
                       "WHERE CompanyID = ?"),
        {companyId});
    if (!l.next()) {
        add(Rule::ListedCompany, QStringLiteral("the company list holds no record %1").arg(companyId));
        return r;
    }
    const QString name = l.value(0).toString();
    // A company enters the list with its first user, and its last user is
    // never deleted.
    if (db::hasTable(c, QStringLiteral("Users"))
        && db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM Users")).toLongLong() == 0)
        add(Rule::ListedCompany, QStringLiteral("listed company %1 \"%2\" has no user").arg(companyId).arg(name));
    QSqlQuery y = db::exec(c, QStringLiteral("SELECT substr(StartDate, 1, 10), substr(EndDate, 1, 10) FROM FinancialYear"));
    const QString from = y.next() ? y.value(0).toString() : QString();
    const QString to = y.isValid() ? y.value(1).toString() : QString();
    if (from != l.value(1).toString() || to != l.value(2).toString())
        add(Rule::ListedCompany, QStringLiteral("listed company %1 \"%2\" is listed for %3 to %4, its file holds the "
                                                "year %5 to %6")
                .arg(companyId).arg(name, l.value(1).toString(), l.value(2).toString(), from, to));
    return r;
}

// The Old Cases the year change marked for the clerk: none of their
// vouchers written after the mark (a voucher key above the file's largest
// when it was marked). A file without the table has none.
void Auditor::listedCaseVouchers()
{
    // Marked for its installments, or for what both years gave it.
    for (const QString table : {QStringLiteral("CasesToSettle"), QStringLiteral("CaseVouchersToSettle")}) {
        if (!db::hasTable(c, table))
            continue;
        QSqlQuery q = db::exec(c,
            QStringLiteral("SELECT v.VoucherID, v.TransactionType, s.VoucherID, s.Reason FROM %1 s "
                           "JOIN Voucher v ON v.CaseID = s.VoucherID AND v.VoucherID > s.MarkedAfter "
                           "ORDER BY v.VoucherID")
                .arg(table));
        while (q.next())
            add(Rule::ListedCaseVoucher, QStringLiteral("%1 %2 of Old Case %3 was saved after the year change listed "
                                                        "the case (%4)")
                    .arg(q.value(1).toString()).arg(q.value(0).toLongLong()).arg(q.value(2).toLongLong())
                    .arg(q.value(3).toString()),
                q.value(0).toLongLong(), q.value(2).toLongLong());
    }
}

} // namespace booksaudit::detail
