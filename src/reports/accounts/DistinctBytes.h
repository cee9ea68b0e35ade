#pragma once
// The distinct stored values of a column read in stored order (the dates,
// the sides of the voucher lines), each with its place in first-read order,
// and their places ranked in the engine's text order, so that lines read
// without an ORDER BY can be put in the order the engine would give them.

#include "data/Figure.h"
#include "platform/Database.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace accountreports {

struct DistinctBytes {
    QHash<QByteArray, qint32> at;
    QList<QByteArray> values;

    qint32 of(QByteArrayView b)
    {
        // Mostly the last value read or one of a few (the sides).
        if (!values.isEmpty() && values.last() == b)
            return qint32(values.size() - 1);
        if (values.size() <= 8) {
            for (qsizetype i = 0; i < values.size(); ++i)
                if (values[i] == b)
                    return qint32(i);
        }
        const auto it = at.constFind(QByteArray::fromRawData(b.data(), b.size()));
        if (it != at.constEnd())
            return it.value();
        values.append(b.toByteArray());
        at.insert(values.last(), qint32(values.size() - 1));
        return qint32(values.size() - 1);
    }

    // The rank of each value by place: byte order, as the engine compares
    // texts without a collation.
    std::vector<qint32> ranked() const
    {
        std::vector<qint32> order(size_t(values.size()));
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [this](qint32 a, qint32 b) { return values[a] < values[b]; });
        std::vector<qint32> rank(order.size());
        for (size_t r = 0; r < order.size(); ++r)
            rank[size_t(order[r])] = qint32(r);
        return rank;
    }
};

// The stored bytes of a text value; a value of another kind as its text.
inline QByteArrayView storedBytes(const db::Cursor& q, int column, QByteArray& converted)
{
    if (q.isText(column))
        return q.utf8(column);
    converted = q.toString(column).toUtf8();
    return converted;
}

// The same of a column read with its row (db::Cursor::readRow): a text's
// bytes where they lie, a value of another kind through the cursor.
inline QByteArrayView storedBytes(
    const db::Cursor::Column& c, const db::Cursor& q, int column, QByteArray& converted)
{
    return c.stored == db::Cursor::Stored::Text ? c.text : storedBytes(q, column, converted);
}

// A column read with its row as the cursor's toLongLong and toDouble give it.
inline qint64 integerOf(const db::Cursor::Column& c, const db::Cursor& q, int column)
{
    return c.stored == db::Cursor::Stored::Integer ? c.integer : q.toLongLong(column);
}
inline double numberOf(const db::Cursor::Column& c, const db::Cursor& q, int column)
{
    return c.stored == db::Cursor::Stored::Integer || c.stored == db::Cursor::Stored::Real ? c.real
                                                                                         : q.toDouble(column);
}

// A column read with its row (db::Cursor::readRow, db::visitRows) as the
// cursor's value(column) gives it (a blob, which the books never store, as
// its bytes read as text).
inline QVariant storedValue(const db::Cursor::Column& c)
{
    using Stored = db::Cursor::Stored;
    switch (c.stored) {
    case Stored::Null:
        return {};
    case Stored::Text:
    case Stored::Blob:
        return QString::fromUtf8(c.text);
    case Stored::Integer:
        return QVariant(c.integer);
    case Stored::Real:
        break;
    }
    // The integer the engine reads a real as (clamped at the ends).
    const double d = c.real;
    const qint64 i = d <= -9223372036854775808.0 ? std::numeric_limits<qint64>::min()
        : d >= 9223372036854775807.0             ? std::numeric_limits<qint64>::max()
                                                 : qint64(d);
    return double(i) == d ? QVariant(i) : QVariant(d);
}

// A stored amount of a column read with its row: Null for Null, else its
// number (a text as Figure::fromVariant reads it).
inline Figure figureOf(const db::Cursor::Column& c)
{
    using Stored = db::Cursor::Stored;
    if (c.stored == Stored::Null)
        return Figure::null();
    if (c.stored == Stored::Integer || c.stored == Stored::Real)
        return c.real;
    return Figure::fromVariant(storedValue(c));
}

} // namespace accountreports
