#pragma once
// The sum of figures::sumRows added up in memory, row by row, for a build
// that reads the rows of many figures in one statement: the same figure, in
// whole paise as paise_total adds them (exact whatever the order; a fraction
// of a paisa the same when the rows are added in the order the one-figure
// statement reads them).

#include "data/Figure.h"
#include "platform/PaiseSum.h"

namespace figures {

struct RowSum {
    qint64 rows = 0;
    qint64 values = 0;
    db::PaiseSum total;
    void add(bool null, double value)
    {
        ++rows;
        if (!null) {
            ++values;
            total.add(value);
        }
    }
    // 0 when no row was added, Null when a value added was Null.
    Figure figure() const
    {
        if (rows == 0)
            return 0.0;
        if (values < rows)
            return Figure::null();
        return total.value();
    }
};

} // namespace figures
