#include "platform/Database.h"
#include "platform/DatabaseInternals.h"

#include <sqlite3.h>

#include <cmath>

namespace db {

namespace {

// --- Sums in whole paise ------------------------------------------------------
//
// paise_total(x) adds amounts in whole paise, as integers: exact at every
// amount the books accept, whatever the number and order of the lines. What a
// line holds beyond its whole paise (an older file's line of a fraction of a
// paisa) is added beside them, so the sum keeps it; a line in whole paise adds
// nothing there. The total comes back in
// rupees: 0 when there is no row, Null when every value is Null (a Null beside
// amounts is skipped, as SQL's SUM skips it). A total beyond the integers'
// range fails with "integer overflow", as SUM does.
struct PaiseTotal {
    qint64 rows = 0;
    qint64 values = 0;
    qint64 paise = 0;
    double beyond = 0; // the fractions of a paisa, in paise
    bool overflow = false;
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
    const double amount = sqlite3_value_double(argv[0]);
    const double scaled = amount * 100.0;
    // Half away from zero, as the engine's ROUND.
    const double whole = std::round(scaled);
    if (!(std::fabs(whole) < 9.2e18) || __builtin_add_overflow(t->paise, qint64(whole), &t->paise)) {
        t->overflow = true;
        return;
    }
    // An amount stored in whole paise is the double nearest to them: it adds
    // nothing beside them (the product's rounding is no fraction of a paisa).
    if (whole / 100.0 != amount)
        t->beyond += scaled - whole;
}

void paiseTotalFinal(sqlite3_context* context)
{
    const auto* t = static_cast<const PaiseTotal*>(sqlite3_aggregate_context(context, 0));
    if (!t || t->rows == 0)
        sqlite3_result_int(context, 0);
    else if (t->overflow)
        sqlite3_result_error(context, "integer overflow", -1);
    else if (t->values == 0)
        sqlite3_result_null(context);
    else
        sqlite3_result_double(context, (double(t->paise) + t->beyond) / 100.0);
}

} // namespace

int registerPaiseTotal(sqlite3* h)
{
    return sqlite3_create_function(h, "paise_total", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
        paiseTotalStep, paiseTotalFinal);
}

} // namespace db
