#include "data/BooksAudit.h"

#include "data/BooksAuditInternal.h"

namespace booksaudit {

namespace {

struct RuleInfo {
    Rule rule;
    int number;
    const char* name;
};

const RuleInfo kRules[] = {
    {Rule::LineBalance, 1, "voucher balance"},
    {Rule::LineAmount, 1, "line amount"},
    {Rule::LineAccount, 1, "line account"},
    {Rule::LineName, 1, "line name"},
    {Rule::Date, 1, "date"},
    {Rule::WholePaise, 1, "whole paise"},
    {Rule::AccountBothSides, 1, "account both sides"},
    {Rule::NumberMissing, 2, "number missing"},
    {Rule::NumberTwice, 2, "number twice"},
    {Rule::NumberNotWhole, 2, "number not whole"},
    {Rule::NumberOfItsReceipt, 2, "number of its receipt"},
    {Rule::InstallmentOverTaken, 3, "installment over-taken"},
    {Rule::InstallmentTotals, 3, "installment totals"},
    {Rule::ReceiptRows, 3, "receipt rows"},
    {Rule::ReceiptInstallment, 3, "receipt installment"},
    {Rule::ReceiptParty, 3, "receipt party"},
    {Rule::ExpenseVoucher, 3, "expense voucher"},
    {Rule::HireChargesBooked, 4, "hire charges booked"},
    {Rule::HireChargesBasis, 4, "hire-charges basis"},
    {Rule::RefundOverDeposit, 4, "refund over deposit"},
    {Rule::Closure, 4, "closure"},
    {Rule::OldCaseBalance, 4, "old case balance"},
    {Rule::NewCasePlan, 4, "new case plan"},
    {Rule::ChequeNumber, 4, "cheque number"},
    {Rule::AttachmentName, 4, "attachment name"},
    {Rule::CaseVoucherParty, 3, "case voucher party"},
    {Rule::RebateOverHireCharges, 4, "rebate over hire charges"},
    {Rule::CaseVoucherDate, 4, "case voucher date"},
    {Rule::HireChargesAtReceipt, 4, "hire charges at receipt"},
    {Rule::ListedCaseVoucher, 4, "listed case voucher"},
    {Rule::ClosedCase, 4, "closed case"},
    {Rule::DepositInDebit, 4, "deposit in debit"},
    {Rule::DepositRefundAccount, 4, "deposit refund account"},
    {Rule::RebateAccount, 4, "rebate account"},
    {Rule::GroupTree, 5, "group tree"},
    {Rule::MasterNameTwice, 5, "master name twice"},
    {Rule::MasterNamed, 5, "master named"},
    {Rule::MasterNameForm, 5, "master name form"},
    {Rule::TrialBalance, 6, "trial balance"},
    {Rule::BalanceSheet, 6, "balance sheet"},
    {Rule::CarriedBalance, 7, "carried balance"},
    {Rule::ListedCompany, 7, "listed company"},
    {Rule::CarriedResult, 7, "carried result"},
    {Rule::CarriedStock, 7, "carried stock"},
    {Rule::CarriedItem, 7, "carried item"},
    {Rule::TakenOverHireCharges, 7, "taken-over hire charges"},
    {Rule::TakenOverInstallments, 7, "taken-over installments"},
    {Rule::TakenOverPlanBooked, 7, "taken-over plan booked"},
    {Rule::TakenOverOpening, 7, "taken-over opening"},
    {Rule::TakenOverRefunds, 7, "taken-over deposit refunds"},
    {Rule::TakenOverRebates, 7, "taken-over rebates"},
    {Rule::TakenOverCharges, 7, "taken-over charges"},
    {Rule::TakenOverClosedCase, 7, "taken-over closed case"},
    {Rule::TakenOverDeposit, 7, "taken-over deposit"},
    {Rule::RunningCaseCarried, 7, "running case carried"},
};

const RuleInfo& infoOf(Rule rule)
{
    for (const RuleInfo& r : kRules)
        if (r.rule == rule)
            return r;
    return kRules[0];
}

} // namespace

namespace detail {

void Auditor::add(Rule rule, const QString& text, qint64 voucher, qint64 caseId, qint64 installment, qint64 account)
{
    if (Collected* into = t_collected) {
        if (++into->count[int(rule)] <= kMostPerRule)
            into->breaches.append(Breach{rule, text, voucher, caseId, installment, account});
        return;
    }
    const int n = ++m_count[int(rule)];
    if (n > kMostPerRule)
        return;
    Breach b{rule, text, voucher, caseId, installment, account};
    if (n == kMostPerRule)
        b.text += QStringLiteral(" (further breaches of this rule are not listed)");
    r.breaches.append(b);
}

void Auditor::addAll(const Collected& collected)
{
    for (const Breach& b : collected.breaches)
        add(b.rule, b.text, b.voucherId, b.caseId, b.installmentId, b.accountId);
}

bool Auditor::inBooks(QByteArrayView date) const
{
    if (!dateText(date))
        return false;
    if (!m_from.isEmpty() && date < QByteArrayView(m_from))
        return false;
    if (!m_to.isEmpty() && date > QByteArrayView(m_to))
        return false;
    return true;
}

bool Auditor::inBooksCached(QByteArrayView date)
{
    if (!m_lastDateKnown || date != QByteArrayView(m_lastDate)) {
        m_lastDate = date.toByteArray();
        m_lastDateIn = inBooks(date);
        m_lastDateKnown = true;
    }
    return m_lastDateIn;
}

int Auditor::typeIndex(QByteArrayView type)
{
    if (m_lastType >= 0 && QByteArrayView(m_typeBytes[m_lastType]) == type)
        return m_lastType;
    for (int k = 0; k < m_typeBytes.size(); ++k)
        if (QByteArrayView(m_typeBytes[k]) == type)
            return m_lastType = k;
    const QString text = QString::fromUtf8(type.data(), type.size());
    Kind kind = Kind::Other;
    if (text == QLatin1String("New Case"))
        kind = Kind::NewCase;
    else if (text == QLatin1String("Old Case"))
        kind = Kind::OldCase;
    else if (text == QLatin1String("Refund"))
        kind = Kind::Refund;
    else if (text == QLatin1String("Close Case"))
        kind = Kind::CloseCase;
    else if (text == QLatin1String("Installment Receipt"))
        kind = Kind::InstallmentReceipt;
    else if (text == QLatin1String("HP Charges"))
        kind = Kind::HPCharges;
    else if (text == QLatin1String("Expense Voucher"))
        kind = Kind::ExpenseVoucher;
    static const QLatin1String kDoubleEntry[] = {QLatin1String("Payment"), QLatin1String("Receipt"),
        QLatin1String("Journal"), QLatin1String("Contra"), QLatin1String("Debit Note"), QLatin1String("Credit Note"),
        QLatin1String("Combined Payment"), QLatin1String("Combined Receipt")};
    m_typeBytes.append(type.toByteArray());
    m_types.append(text);
    m_kinds.append(kind);
    m_doubleEntry.append(std::find(std::begin(kDoubleEntry), std::end(kDoubleEntry), text) != std::end(kDoubleEntry));
    return m_lastType = int(m_types.size() - 1);
}

void Auditor::bounds()
{
    // The company's books: its financial year, and the sessions it holds
    // (a file without a year row is bounded by its sessions alone).
    QSqlQuery q = db::exec(c, QStringLiteral("SELECT MIN(s), MAX(e) FROM (SELECT substr(StartDate, 1, 10) AS s, "
                                             "substr(EndDate, 1, 10) AS e FROM FinancialYear UNION ALL "
                                             "SELECT substr(StartDate, 1, 10), substr(EndDate, 1, 10) FROM Session)"));
    if (q.next()) {
        m_from = q.value(0).toString().toLatin1();
        m_to = q.value(1).toString().toLatin1();
    }
}

// Opens the lanes of a spread audit: each other thread's connection, and
// this one's, in one read transaction, all of one moment (db::openLanes).
// False, and no lane, where they cannot be of one moment; what this
// connection reads then is of one moment all the same.
bool Auditor::openLanes(int threads, Spread& spread)
{
    return db::openLanes(c, threads - 1, spread.moment, spread.lanes);
}

// What a part of the vouchers read apart holds beside the vouchers
// themselves, after the parts before it; its vouchers are given their types
// and dates in this one's lists (they are joined after).
void Auditor::takeVouchers(Auditor& part)
{
    std::vector<qint16> types(size_t(part.m_types.size()));
    for (qsizetype t = 0; t < part.m_types.size(); ++t)
        types[size_t(t)] = qint16(typeIndex(part.m_typeBytes[t]));
    std::vector<qint32> dates(size_t(part.m_dates.size()));
    for (qsizetype d = 0; d < part.m_dates.size(); ++d)
        dates[size_t(d)] = dateIndex(part.m_dates[d]);
    for (qsizetype k = 0; k < part.m_vouchers.size(); ++k) {
        Voucher& v = part.m_vouchers.at(k);
        v.typeIndex = types[size_t(v.typeIndex)];
        v.date = dates[size_t(v.date)];
    }
    foldCaseFacts(part.m_caseFacts, part.m_dates);
    for (PartyOfCase p : part.m_parties) {
        if (p.date >= 0)
            p.date = dates[size_t(p.date)];
        m_parties.push_back(p);
    }
    for (CaseVoucher& v : part.m_caseVouchers) {
        v.typeIndex = types[size_t(v.typeIndex)];
        v.date = dates[size_t(v.date)];
        m_caseVouchers.push_back(v);
    }
}

// The keys of the table from the first to the last of this moment, in
// parts of equal spans, each with about the rows it holds where counted.
std::vector<Auditor::KeyRange> Auditor::keyRanges(const QString& table, const QString& key, int parts, bool counted) const
{
    qint64 first = 0, last = -1, count = 0;
    {
        // (Each alone: the engine finds the least and the greatest key at
        // once only where a statement asks for one of them.)
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT (SELECT MIN(%2) FROM %1), (SELECT MAX(%2) FROM %1), %3")
                                      .arg(table, key, counted ? QStringLiteral("(SELECT COUNT(*) FROM %1)").arg(table)
                                                               : QStringLiteral("0")));
        if (q.next() && !q.value(0).isNull()) {
            first = q.value(0).toLongLong();
            last = q.value(1).toLongLong();
            count = q.value(2).toLongLong();
        }
    }
    const qint64 span = last - first + 1;
    std::vector<KeyRange> ranges;
    for (int k = 0; k < parts; ++k) {
        const qint64 from = first + span / parts * k;
        const qint64 to = k == parts - 1 ? last : first + span / parts * (k + 1) - 1;
        ranges.push_back({from, to, qsizetype(std::clamp<qint64>(to - from + 1, 0, count))});
    }
    return ranges;
}

void Auditor::overLanes(Spread& spread, const std::vector<std::function<void()>>& works)
{
    std::atomic<size_t> next{0};
    std::mutex failing;
    std::exception_ptr failure;
    auto take = [&] {
        for (size_t k; (k = next++) < works.size();) {
            try {
                works[k]();
            } catch (...) {
                std::lock_guard lock(failing);
                if (!failure)
                    failure = std::current_exception();
                next = works.size();
            }
        }
    };
    // Work given to the lanes uses what lives here: it ends before this does.
    db::WorkGiven given;
    std::vector<std::future<void>>& taken = given.running;
    for (const auto& lane : spread.lanes)
        taken.push_back(lane->post(take));
    take();
    for (std::future<void>& t : taken)
        t.get();
    if (failure)
        std::rethrow_exception(failure);
}

// The passes over the lanes, each in works of about one size, which the
// threads take in turn so that they end about together: the vouchers in
// ranges of their keys, beside the side tables; then the lines and the
// installments in ranges, beside the numbers; then the rules that need them
// all. Each work's breaches reach the report in the order of run().
void Auditor::spreadPasses(Spread& spread)
{
    const int n = int(spread.lanes.size()) + 1;
    // Parts several a thread, so that the last ones are short.
    const int m = 4 * n;
    auto collecting = [](Collected& into, std::function<void()> work) -> std::function<void()> {
        return [&into, work = std::move(work)] {
            CollectInto collect(into);
            work();
        };
    };

    // The vouchers in ranges of their keys (from the first to the last of
    // this moment), beside the side tables, which need nothing read before.
    const std::vector<KeyRange> ranges = keyRanges(QStringLiteral("Voucher"), QStringLiteral("VoucherID"), m, true);
    std::vector<std::unique_ptr<Auditor>> parts;
    std::vector<Collected> partBreaches(static_cast<size_t>(m));
    for (int k = 0; k < m; ++k) {
        auto part = std::make_unique<Auditor>(c);
        part->m_from = m_from;
        part->m_to = m_to;
        part->m_accounts = m_accounts;
        parts.push_back(std::move(part));
    }
    Collected billRows, side, names, articles;
    std::vector<Collected> papers(std::size(kPaperTables));
    std::vector<std::function<void()>> works;
    for (int k = 0; k < m; ++k)
        works.push_back(collecting(partBreaches[size_t(k)],
            [part = parts[size_t(k)].get(), range = &ranges[size_t(k)]] { part->readVouchers(range); }));
    // The side tables after, the longest first, so that the threads end
    // about together.
    works.push_back(collecting(side, [this] { sideRows(); }));
    works.push_back([this] { readCaseVoucherRows(); });
    works.push_back(collecting(billRows, [this] { bills(); }));
    for (size_t k = 0; k < papers.size(); ++k)
        works.push_back(collecting(papers[k], [this, k] { casePapers(kPaperTables[k]); }));
    works.push_back(collecting(articles, [this] { caseArticles(); }));
    works.push_back(collecting(names, [this] { masterNames(); }));
    works.push_back([this] { readBasis(); });
    overLanes(spread, works);
    std::vector<ById<Voucher>> read;
    size_t parties = 0, caseVouchers = 0, caseRowsMet = 0;
    for (const auto& part : parts) {
        parties += part->m_parties.size();
        caseVouchers += part->m_caseVouchers.size();
        for (const CaseFact& f : part->m_caseFacts)
            caseRowsMet += f.kind == Kind::NewCase || f.kind == Kind::OldCase ? 1 : 0;
    }
    m_parties.reserve(parties);
    m_caseVouchers.reserve(caseVouchers);
    m_cases.reserve(qsizetype(caseRowsMet));
    for (int k = 0; k < m; ++k) {
        takeVouchers(*parts[size_t(k)]);
        addAll(partBreaches[size_t(k)]);
        read.push_back(std::move(parts[size_t(k)]->m_vouchers));
        parts[size_t(k)].reset();
    }
    m_vouchers.join(std::move(read));
    applyCaseVouchers();

    // The lines in ranges of their row ids and the installments in ranges of
    // their keys, these once their receipt rows are read (the first work),
    // beside the numbers.
    const std::vector<KeyRange> lineRanges = keyRanges(QStringLiteral("Tran"), QStringLiteral("rowid"), m, false);
    const std::vector<KeyRange> installmentRanges =
        keyRanges(QStringLiteral("Installments"), QStringLiteral("InstallmentID"), m, false);
    std::vector<LineSums> lineSums(lineRanges.size());
    std::vector<Collected> lineBreaches(lineRanges.size());
    std::vector<Collected> installmentBreaches(installmentRanges.size());
    Collected installmentRows, numbered;
    std::promise<void> receiptRowsRead;
    std::shared_future<void> receiptRowsReady = receiptRowsRead.get_future().share();
    works.clear();
    works.push_back(collecting(installmentRows, [this, &receiptRowsRead] {
        try {
            receiptRows();
            receiptRowsRead.set_value();
        } catch (...) {
            receiptRowsRead.set_exception(std::current_exception());
            throw;
        }
    }));
    works.push_back(collecting(numbered, [this] { numbers(); }));
    for (size_t k = 0; k < lineRanges.size(); ++k)
        works.push_back(collecting(lineBreaches[k], [this, sums = &lineSums[k], range = &lineRanges[k]] {
            sums->range = range;
            readLines(*sums);
        }));
    for (size_t k = 0; k < installmentRanges.size(); ++k)
        works.push_back(collecting(installmentBreaches[k], [this, receiptRowsReady, range = &installmentRanges[k]] {
            receiptRowsReady.get();
            readInstallments(range);
        }));
    overLanes(spread, works);
    for (size_t k = 0; k < lineRanges.size(); ++k) {
        addAll(lineBreaches[k]);
        joinLines(lineSums[k]);
    }

    // The rules that need all read, each on its own, the longest first.
    Collected balanced, rowsRuled, receiptsTotalled, partiesRuled, sides, caseRows, caseVouchersRuled;
    works.clear();
    works.push_back(collecting(caseVouchersRuled, [this] { caseVoucherRules(); }));
    works.push_back(collecting(sides, [this] { accountSides(); }));
    works.push_back(collecting(partiesRuled, [this] { partyRules(); }));
    works.push_back(collecting(rowsRuled, [this] { receiptRowRules(); }));
    works.push_back(collecting(receiptsTotalled, [this] { receiptTotals(); }));
    works.push_back(collecting(caseRows, [this] { cases(); }));
    works.push_back(collecting(balanced, [this] { lineBalances(); }));
    overLanes(spread, works);
    addAll(balanced);
    addAll(numbered);
    addAll(installmentRows);
    for (const Collected& breaches : installmentBreaches)
        addAll(breaches);
    addAll(rowsRuled);
    addAll(receiptsTotalled);
    addAll(partiesRuled);
    addAll(billRows);
    addAll(sides);
    addAll(caseRows);
    addAll(caseVouchersRuled);
    addAll(side);
    addAll(names);
    addAll(articles);
    for (const Collected& breaches : papers)
        addAll(breaches);
    totals();
}

Report Auditor::run(int threads)
{
    Spread spread;
    const bool spreadOut = threads > 1 && openLanes(threads, spread);
    bounds();
    readGroups();
    readAccounts();
    listedCaseVouchers();
    if (spreadOut) {
        spreadPasses(spread);
        return r;
    }
    readVouchers();
    readLines();
    numbers();
    installments();
    bills();
    accountSides();
    cases();
    caseVoucherRules();
    sideRows();
    masters();
    totals();
    return r;
}

} // namespace detail

using detail::Auditor;

int ruleNumber(Rule rule)
{
    return infoOf(rule).number;
}

QString ruleName(Rule rule)
{
    return QStringLiteral("%1 %2").arg(infoOf(rule).number).arg(QLatin1String(infoOf(rule).name));
}

QList<Rule> allRules()
{
    QList<Rule> out;
    for (const RuleInfo& r : kRules)
        out << r.rule;
    return out;
}

QString Breach::line() const
{
    return QStringLiteral("rule %1: %2").arg(ruleName(rule), text);
}

QString Report::text() const
{
    QStringList lines;
    for (const Breach& b : breaches)
        lines << b.line();
    return lines.join(QLatin1Char('\n'));
}

bool Report::has(Rule rule) const
{
    return std::any_of(breaches.cbegin(), breaches.cend(), [rule](const Breach& b) { return b.rule == rule; });
}

Report audit(const QString& connection)
{
    // A file this large repays the connections of more threads.
    constexpr qint64 kSpreadFrom = qint64(32) << 20;
    const QString path = db::filePath(connection);
    const int threads = !path.isEmpty() && QFileInfo(path).size() >= kSpreadFrom
        ? std::clamp(QThread::idealThreadCount(), 1, 4)
        : 1;
    return Auditor(connection).run(threads);
}

Report audit(const QString& connection, int threads)
{
    return Auditor(connection).run(threads);
}

Report auditCarried(const QString& thisYear, const QString& nextYear)
{
    return Auditor(thisYear).carried(nextYear);
}

Report auditListed(const QString& companyList, qint64 companyId, const QString& company)
{
    return Auditor(company).listed(companyList, companyId);
}

} // namespace booksaudit
