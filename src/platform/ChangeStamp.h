#pragma once
// Whether the books in a connection's file may have changed since an earlier
// look, told without reading a table: a commit by any other connection to the
// file, or a row written through a watched connection of this program to any
// table but the print work tables. The commits this program makes of work
// rows alone (a printout filled over a connection of its own, a closed
// viewer's rows emptied on the checkpoint thread) are no change of the books:
// they commit through commitWorkRows, which tells them apart from the
// commits of others. A window that shows the books keeps the stamp of its
// last build and builds again only when the stamp has moved.

#include <QString>

#include <functional>
#include <QtGlobal>

#include <exception>

namespace db {

class Transaction;

struct ChangeStamp {
    // Commits seen on the file that were not this program's work rows.
    quint64 otherCommits = 0;
    quint64 ownWrites = 0;
    friend bool operator==(const ChangeStamp&, const ChangeStamp&) = default;
};

// The stamp of the named connection now; the first call on a connection
// starts watching its writes and the file's commits (and gives a stamp unlike
// any earlier one). Throws SqlError when the connection is not open.
ChangeStamp changeStamp(const QString& connection);

// Called as a transaction that writes work tables only begins (BEGIN
// IMMEDIATE: the file's write lock is its own from here), before its first
// write: what the file's watch has not seen yet is another's, and every move
// from here to commitWorkRows is this transaction's own (the file's log
// begun anew by its first write included, which moves the file's data
// version before the commit). A stamp taken meanwhile, on any thread, leaves
// those moves to be judged by the commit.
void workRowsBegun(const QString& connection);

// Commits the transaction of a write of work tables only (the printouts'
// rows), on any thread: the commit is then no change for the stamps of the
// file, unless another connection committed too meanwhile (it counts then, as
// does a commit that cannot be told apart). A transaction whose beginning
// was not told (workRowsBegun) is taken as begun now. Throws SqlError as the
// commit does.
void commitWorkRows(const QString& connection, Transaction& transaction);

// The outer transaction of that number (transactionNumber) on this thread
// has ended: a work-row transaction told to workRowsBegun that ends without
// its commitWorkRows (rolled back) leaves what it moved to count. Called by
// the transaction guard.
void transactionEnded(quint64 number);

// Runs work that changes no row (the log written back and cut after the work
// rows went): the move it makes in the file's data version is no change of the
// books, unless another connection committed meanwhile.
void withoutChangeOfTheBooks(const QString& connection, const std::function<void()>& work);

// The watch begun by the connection's first stamp ends (it is closing).
void forgetWatch(const QString& connection);

} // namespace db

namespace db {

// What a window's last build was made from: the stamp of the books and the
// window's own inputs (period, search, account) as the build started. A
// window that follows the books builds again only when one of them moved.
template <class Inputs>
class BuiltFrom {
public:
    // A build starts: the stamp is taken before it reads, so a change made
    // while it runs is seen at the next look. Throws SqlError.
    void started(const QString& connection, const Inputs& inputs)
    {
        m_known = false;
        m_stamp = changeStamp(connection);
        m_inputs = inputs;
        m_known = true;
    }
    // The list no longer shows that build (it failed, or it was emptied).
    void forget() { m_known = false; }
    // True unless the list shows a build of these inputs on the books as
    // they are now (a stamp that cannot be read counts as a change).
    bool changed(const QString& connection, const Inputs& inputs) const
    {
        if (!m_known || !(inputs == m_inputs))
            return true;
        try {
            return changeStamp(connection) != m_stamp;
        } catch (const std::exception&) {
            return true;
        }
    }

private:
    ChangeStamp m_stamp;
    Inputs m_inputs{};
    bool m_known = false;
};

} // namespace db
