#include "common/PendingWaivers.h"

namespace testing {

namespace {

using booksaudit::Rule;

struct PendingWaiver {
    const char* test; // "program::function"
    Rule rule;
    const char* fault;
};

// clang-format off
// "program::*" names every test function of the program.
const PendingWaiver kPending[] = {
    {"", Rule::LineBalance, ""}, // placeholder: no entry
    // Fixtures that write case vouchers by hand, dated apart from their cases
    // or without the lines and figures the save would give them; the rules
    // of the vouchers that name a case came after them.
    {"data_tst_casefigures::*", Rule::CaseVoucherDate, "fixture vouchers dated before their cases"},
    {"data_tst_casefigures::*", Rule::RebateOverHireCharges, "fixture cases without hire charges, rebated"},
    {"data_tst_installments::*", Rule::CaseVoucherDate, "fixture receipts dated before their cases"},
    {"data_tst_casefiguresets::*", Rule::CaseVoucherDate, "fixture vouchers dated before their cases"},
    {"data_tst_casefiguresets::*", Rule::RebateOverHireCharges, "fixture cases without hire charges, rebated"},
    {"reports_cases_tst_portfolioreports::*", Rule::CaseVoucherDate, "fixture receipts dated before their cases"},
    {"reports_cases_tst_portfolioreports::*", Rule::HireChargesAtReceipt, "fixture receipts without 'HP Charges'"},
    {"reports_cases_windows_tst_portfoliowindows::*", Rule::CaseVoucherDate, "fixture receipts dated before their cases"},
    {"reports_cases_windows_tst_portfoliowindows::*", Rule::HireChargesAtReceipt, "fixture receipts without 'HP Charges'"},
    {"reports_cases_windows_tst_registerwindows::*", Rule::CaseVoucherDate, "fixture vouchers dated before their cases"},
    {"reports_cases_tst_caseregisters::*", Rule::CaseVoucherDate, "fixture vouchers dated before their cases"},
    {"reports_accounts_tst_monthlycollection::*", Rule::CaseVoucherDate, "fixture receipts dated before their cases"},
    {"reports_accounts_tst_runningstock::*", Rule::CaseVoucherDate, "fixture receipts dated outside their cases"},
    {"reports_accounts_tst_taxstocklayouts::*", Rule::CaseVoucherDate, "fixture receipts dated outside their cases"},
    {"reports_accounts_windows_tst_taxstockwindows::*", Rule::CaseVoucherDate, "fixture receipts dated outside their cases"},
    {"reports_cases_tst_casereports::*", Rule::CaseVoucherParty, "fixture vouchers whose lines differ from their rows"},
    {"reports_accounts_tst_ledger::*", Rule::CaseVoucherParty, "fixture vouchers whose lines differ from their rows"},
};
// clang-format on

struct UnauditedProgram {
    const char* program;
    const char* reason;
};

// clang-format off
const UnauditedProgram kUnaudited[] = {
    {"", ""}, // placeholder: no entry
};
// clang-format on

} // namespace

QString unauditedProgram(const QString& program)
{
    for (const UnauditedProgram& u : kUnaudited)
        if (*u.program && program == QLatin1String(u.program))
            return QString::fromLatin1(u.reason);
    return {};
}

QList<booksaudit::Rule> pendingWaiversOf(const QString& test)
{
    QList<booksaudit::Rule> rules;
    for (const PendingWaiver& w : kPending) {
        if (!*w.test)
            continue;
        const QLatin1String name(w.test);
        if (test == name || (name.endsWith(QLatin1String("::*")) && test.startsWith(name.chopped(1))))
            rules << w.rule;
    }
    return rules;
}

} // namespace testing
