#pragma once
// The running sum of the database's paise_total: amounts added in whole
// paise, as integers, exact at every amount the books accept whatever the
// number and order of the amounts. What an amount holds beyond its whole
// paise (an older file's fraction of a paisa) is added beside them, so the
// sum keeps it; an amount in whole paise adds nothing there. A figure that
// adds rows in memory uses it to give what paise_total gives over the same
// rows.

#include <QtGlobal>

#include <cmath>

namespace db {

struct PaiseSum {
    qint64 paise = 0;
    double beyond = 0; // the fractions of a paisa, in paise
    bool overflow = false; // beyond the integers' range

    void add(double amount)
    {
        const double scaled = amount * 100.0;
        // Half away from zero, as the engine's ROUND.
        const double whole = std::round(scaled);
        if (!(std::fabs(whole) < 9.2e18) || __builtin_add_overflow(paise, qint64(whole), &paise)) {
            overflow = true;
            return;
        }
        // An amount stored in whole paise is the double nearest to them: it
        // adds nothing beside them.
        if (whole / 100.0 != amount)
            beyond += scaled - whole;
    }
    double value() const { return (double(paise) + beyond) / 100.0; }
};

} // namespace db
