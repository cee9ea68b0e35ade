#include "platform/Database.h"
#include "platform/DatabaseInternals.h"
#include "platform/PaiseSum.h"

#include <sqlite3.h>

#include <cmath>

namespace db {

namespace {

// --- Sums in whole paise ------------------------------------------------------
//
// paise_total(x) adds amounts in whole paise (PaiseSum). The total comes back
// in rupees: 0 when there is no row, Null when every value is Null (a Null
// beside amounts is skipped, as SQL's SUM skips it). A total beyond the
// integers' range fails with "integer overflow", as SUM does.
struct PaiseTotal {
    qint64 rows = 0;
    qint64 values = 0;
    PaiseSum sum;
};

void paiseTotalStep(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto* t = static_cast<PaiseTotal*>(sqlite3_aggregate_context(context, sizeof(PaiseTotal)));
    if (!t)
        return sqlite3_result_error_nomem(context);
    ++t->rows;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    ++t->values;
    t->sum.add(sqlite3_value_double(argv[0]));
}

void paiseTotalFinal(sqlite3_context* context)
{
    const auto* t = static_cast<const PaiseTotal*>(sqlite3_aggregate_context(context, 0));
    if (!t || t->rows == 0)
        sqlite3_result_int(context, 0);
    else if (t->sum.overflow)
        sqlite3_result_error(context, "integer overflow", -1);
    else if (t->values == 0)
        sqlite3_result_null(context);
    else
        sqlite3_result_double(context, t->sum.value());
}

} // namespace

int registerPaiseTotal(sqlite3* h)
{
    return sqlite3_create_function(h, "paise_total", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
        paiseTotalStep, paiseTotalFinal);
}

} // namespace db
