#pragma once
// The quickest read of a long table: each row's values handed to a visitor
// inside the engine's own step (the database layer, src/platform/Database).

#include "platform/Database.h"

#include <QString>

#include <functional>

namespace db {

// Runs "SELECT <columns> FROM <from>" on the connection and hands each row's
// values to the visitor, as Cursor::readRow reads them (valid during the
// call), with no row fetched back one by one. The rows come in the engine's
// scan order (so from holds no ORDER BY). What the visitor throws ends the
// read and reaches the caller; so do the engine's failures, as SqlError.
// Values are bound to the ? of from in order, as exec binds them.
void visitRows(const QString& connection, const QString& columns, const QString& from,
    const std::function<void(const Cursor::Column* row)>& visit, const QVariantList& values = {});

} // namespace db
