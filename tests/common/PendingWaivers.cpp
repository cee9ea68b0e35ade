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
    {"", Rule::LineBalance, ""}, // placeholder: no entry
};
// clang-format on

} // namespace

QList<booksaudit::Rule> pendingWaiversOf(const QString& test)
{
    QList<booksaudit::Rule> rules;
    for (const PendingWaiver& w : kPending)
        if (*w.test && test == QLatin1String(w.test))
            rules << w.rule;
    return rules;
}

} // namespace testing
