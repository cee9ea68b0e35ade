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
    // Figure fixtures that write receipts and expense vouchers by hand on
    // cases without a hirer's account, with no lines: the figures read the
    // voucher rows only.
    {"data_tst_casefigures::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    {"data_tst_casefiguresets::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    {"data_tst_installments::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    {"data_tst_installmentsets::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    // Report fixtures that write receipts, expense vouchers and closings by
    // hand with no lines (some on cases without a hirer's account).
    {"reports_cases_tst_defaulterslists::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    {"reports_cases_tst_dueslists::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    {"reports_cases_tst_installmentdueslists::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
    {"reports_cases_windows_tst_installmentdueswindows::*", Rule::CaseVoucherParty, "fixture case vouchers posting no party line"},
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
