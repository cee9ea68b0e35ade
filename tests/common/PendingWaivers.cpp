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
const PendingWaiver kPending[] = {
    {"cases_tst_caserecord::storedFormOfTheCaseRow", Rule::NumberMissing,
        "audit rule: a case is numbered by its case number; one numbered \"A12\" stores VchNo 0, as the case "
        "window writes it, and is numbered all the same"},
    {"vouchers_tst_numbering::emptyNumberIsTakenAtSave", Rule::NumberMissing,
        "under \"Manual\" numbering a voucher saved with an empty number box is stored without a number (0); "
        "the payment-type windows let it through"},
    {"cases_tst_overdueexpenses::batchOfTickedRowsInGridOrder", Rule::NumberTwice,
        "audit rule: the expense vouchers raised together from a receipt's overdue grid all carry the receipt's "
        "number, as the receipt window writes them"},
    {"cases_tst_overdueexpenses::savedAsTheBooksStand", Rule::NumberTwice,
        "audit rule: the expense vouchers raised together from a receipt's overdue grid all carry the receipt's "
        "number, as the receipt window writes them"},
    {"cases_tst_overdueexpenses::chargedInstallmentsLeaveTheGrid", Rule::NumberMissing,
        "audit rule: expense vouchers raised from the overdue grid while the receipt's number box is empty carry "
        "number 0, as the receipt window writes them"},
    {"cases_windows_tst_frminstallmentreceiptwithinterest::overdueGridThenBackToTheInstallments", Rule::NumberMissing,
        "audit rule: expense vouchers raised from the overdue grid while the receipt's number box is empty carry "
        "number 0, as the receipt window writes them"},
    {"cases_windows_tst_frminstallmentreceiptwithinterest::expenseVouchersSavedKeepsTheWindowInFront",
        Rule::NumberMissing,
        "audit rule: expense vouchers raised from the overdue grid while the receipt's number box is empty carry "
        "number 0, as the receipt window writes them"},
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
    for (const PendingWaiver& w : kPending)
        if (*w.test && test == QLatin1String(w.test))
            rules << w.rule;
    return rules;
}

} // namespace testing
