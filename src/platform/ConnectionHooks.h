#pragma once
// What another layer adds to the connections the database layer opens (a
// database attached to every connection on a company file, for one), without
// this layer knowing what it is: the layer sets the hooks once, before the
// first connection opens, and db::open and db::close run them for every
// connection but the checkpoint thread's own (which only copy a log into its
// file). They may run on any thread that opens or closes a connection.

#include <QString>

#include <functional>

namespace db {

// Runs once the connection has opened on the file, before any statement of
// its user and outside any transaction. What it throws fails the open: the
// connection is closed again and open throws it.
using OpenedHook = std::function<void(const QString& connection, const QString& path)>;
// Runs once the connection has closed and let its files go.
using ClosedHook = std::function<void(const QString& connection)>;

void setConnectionHooks(OpenedHook opened, ClosedHook closed);

// Runs after an outer transaction has committed on the connection, on the
// thread that committed it (a window that shows the books may build again).
// What it throws is not the commit's: it is dropped.
using CommittedHook = std::function<void(const QString& connection)>;
void setCommittedHook(CommittedHook committed);

} // namespace db
