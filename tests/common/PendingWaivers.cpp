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
    // Report fixtures that write receipts, expense vouchers and closings by
    // hand with no lines (some on cases without a hirer's account).
    {"reports_accounts_tst_monthlycollection::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    {"reports_accounts_tst_runningstock::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    {"reports_accounts_tst_taxstocklayouts::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    {"reports_accounts_windows_tst_taxstockwindows::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    {"reports_cases_tst_casereports::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    {"reports_cases_tst_portfolioreports::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    {"reports_cases_windows_tst_casereportwindows::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    {"reports_cases_windows_tst_portfoliowindows::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    // The register fixture's case 7 names no party (the registers list an
    // empty party), yet its expense vouchers charge it: they can post no
    // party line.
    {"reports_cases_tst_caseregisters::*", Rule::CaseVoucherParty, "expense vouchers of a case naming no hirer"},
    {"reports_cases_windows_tst_registerwindows::*", Rule::CaseVoucherParty, "expense vouchers of a case naming no hirer"},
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
