// The books audit: the sides of the accounts, the bills, the trial balance
// and the balance sheet.

#include "data/BooksAuditInternal.h"

namespace booksaudit::detail {

void Auditor::bills()
{
    // The amounts of the bills' item and sundry lines.
    for (const auto& [table, column] : {std::pair{"BillSundryTransaction", "Amount"}, std::pair{"[Transaction]", "Subtotal"}}) {
        db::Cursor q(c, QStringLiteral("SELECT VoucherID, %1 FROM %2").arg(QLatin1String(column), QLatin1String(table)));
        Column col[2];
        while (q.next()) {
            q.readRow(col, 2);
            if (!wholePaise(col[1]))
                add(Rule::WholePaise, QStringLiteral("voucher %1: %2 %3 %4").arg(idOf(col[0]))
                        .arg(QLatin1String(table), QLatin1String(column)).arg(numberOf(col[1]), 0, 'g', 17), idOf(col[0]));
        }
    }
}

void Auditor::accountSides()
{
    // The double-entry and combined kinds never debit and credit one account
    // in one voucher.
    QSqlQuery q = db::exec(c, QStringLiteral(
        "SELECT t.VoucherID, t.AccountID, v.TransactionType FROM Tran t JOIN Voucher v ON v.VoucherID = t.VoucherID "
        "WHERE v.TransactionType IN ('Payment', 'Receipt', 'Journal', 'Contra', 'Debit Note', 'Credit Note', "
        "'Combined Payment', 'Combined Receipt') GROUP BY t.VoucherID, t.AccountID "
        "HAVING SUM(t.DC = 'D') > 0 AND SUM(t.DC = 'C') > 0 ORDER BY t.VoucherID, t.AccountID"));
    while (q.next())
        add(Rule::AccountBothSides, QStringLiteral("voucher %1 (%2) debits and credits account %3")
                .arg(q.value(0).toLongLong()).arg(q.value(2).toString()).arg(q.value(1).toLongLong()),
            q.value(0).toLongLong(), 0, 0, q.value(1).toLongLong());
}

void Auditor::totals()
{
    if (m_debits != m_credits)
        add(Rule::TrialBalance, QStringLiteral("the lines' debits %1 and credits %2 differ by %3")
                .arg(money(m_debits), money(m_credits), money(m_debits - m_credits)));
    for (qsizetype n = 0; n < m_accounts.size(); ++n) {
        const Account* a = &m_accounts.at(n);
        const qint64 id = m_accounts.idAt(n);
        if (a->balance == 0)
            continue;
        if (!reachesPrimary(a->group))
            add(Rule::BalanceSheet, QStringLiteral("account %1 \"%2\" holds %3 outside every primary group")
                    .arg(id).arg(QString::fromUtf8(a->name), money(a->balance)), 0, 0, 0, id);
    }
}

} // namespace booksaudit::detail
