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
    {"cases_tst_receiptsettings::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"cases_tst_storedinstallmentplan::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"cases_windows_tst_frminstallmentplan1::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"cases_windows_tst_frminstallmentreceipt::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"data_tst_casefigures::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"reports_accounts_tst_monthlycollection::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"reports_accounts_tst_runningstock::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"reports_accounts_tst_servicetaxreport::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"reports_accounts_windows_tst_taxstockwindows::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"reports_cases_tst_dueslists::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"reports_cases_tst_portfolioreports::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"reports_cases_windows_tst_casereportwindows::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"reports_cases_windows_tst_dueslistwindows::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"reports_cases_windows_tst_portfoliowindows::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"ui_tst_picklists::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
    {"cases_tst_receiptengine::*", Rule::NewCasePlan, "a New Case written straight into the tables, whose installments do not add up to its figures"},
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
