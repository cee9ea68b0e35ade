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
    // in one voucher (their lines were gathered as they were read, in runs
    // each sorted: merged two by two).
    std::vector<std::vector<SideLine>> runs = std::move(m_sideRuns);
    m_sideRuns = {};
    while (runs.size() > 1) {
        std::vector<std::vector<SideLine>> merged;
        for (size_t k = 0; k + 1 < runs.size(); k += 2) {
            std::vector<SideLine>& both = merged.emplace_back(runs[k].size() + runs[k + 1].size());
            std::merge(runs[k].begin(), runs[k].end(), runs[k + 1].begin(), runs[k + 1].end(), both.begin());
            runs[k] = {};
            runs[k + 1] = {};
        }
        if (runs.size() % 2 != 0)
            merged.push_back(std::move(runs.back()));
        runs.swap(merged);
    }
    const std::vector<SideLine> lines = runs.empty() ? std::vector<SideLine>() : std::move(runs.front());
    for (size_t k = 0; k < lines.size();) {
        const qint64 voucher = lines[k].voucher;
        const qint64 account = lines[k].accountSide >> 2;
        int sides = 0;
        for (; k < lines.size() && lines[k].voucher == voucher
             && lines[k].accountSide >> 2 == account; ++k)
            sides |= int(lines[k].accountSide & 3);
        if (sides == 3)
            add(Rule::AccountBothSides, QStringLiteral("voucher %1 (%2) debits and credits account %3")
                    .arg(voucher).arg(m_types[m_vouchers.find(voucher)->typeIndex]).arg(account),
                voucher, 0, 0, account);
    }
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
