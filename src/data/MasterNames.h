#pragma once
// The one form a master's name is stored and compared in. Blanks at either
// end (spaces, tabs, no-break and other wide spaces, line breaks) are gone
// and each run of blanks inside is one space; a name holding a control
// character or an invisible one (a zero-width space or joiner, a byte-order
// mark, a direction mark) is refused, since two names that look alike
// could then be two masters. Two names are the same master when their forms
// are equal without regard to case.

#include "platform/Database.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace masternames {

inline const QString kForbiddenCharacter = QStringLiteral(
    "The name holds a control character or an invisible one (such as a zero-width space). Type it without them.");

// The name as it is stored: trimmed, inner blanks made one space.
inline QString normalForm(const QString& typed)
{
    QString out;
    out.reserve(typed.size());
    bool blank = false;
    for (const QChar c : typed) {
        if (c.isSpace()) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

// The pattern a pick box looks names up by: the typed text folded as a name
// is stored (normalForm), matched from the start (db::likeFromStart), so that
// "Kiran  Patil" typed with two blanks finds "Kiran Patil Traders".
inline QString likeName(const QString& typed)
{
    return db::likeFromStart(normalForm(typed));
}

// True when two names name one master: their normal forms are equal without
// regard to case.
inline bool sameName(const QString& a, const QString& b)
{
    return normalForm(a).toCaseFolded() == normalForm(b).toCaseFolded();
}

// True when the name holds a control or invisible character.
inline bool hasForbiddenCharacter(const QString& name)
{
    for (const QChar c : name) {
        if (c.isSpace())
            continue;
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return true;
    }
    return false;
}

namespace detail {
inline QString escapedForLike(const QString& word)
{
    QString out;
    for (const QChar c : word) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}
} // namespace detail

// True when a row of the table other than the one under exceptKey carries a
// name whose stored form matches the name's normal form without regard to
// case (names stored before this rule, with blanks at the ends or several
// inside, included). Call it inside the save's transaction. Table and
// columns are code constants. Throws db::SqlError.
inline bool taken(const QString& connection, const QString& table, const QString& nameColumn, const QString& keyColumn,
    const QString& name, qint64 exceptKey = 0)
{
    const QString wanted = normalForm(name);
    // The rows whose name holds the words in order (the engine's LIKE folds
    // case as the name columns compare); their normal forms decide.
    QString pattern;
    if (!wanted.isEmpty()) {
        pattern = QStringLiteral("%");
        for (const QString& word : wanted.split(QLatin1Char(' ')))
            pattern += detail::escapedForLike(word) + QLatin1Char('%');
    }
    QSqlQuery q = db::exec(connection,
        QStringLiteral("SELECT %1, %1 = ? FROM %2 WHERE %3 <> ? AND (%1 = ? OR %1 LIKE ? ESCAPE '\\')")
            .arg(nameColumn, table, keyColumn),
        {wanted, exceptKey, wanted, pattern});
    const QString folded = wanted.toCaseFolded();
    while (q.next())
        if (q.value(1).toInt() == 1 || normalForm(q.value(0).toString()).toCaseFolded() == folded)
            return true;
    return false;
}

// A column of another table that carries a master's name beside its key
// (idColumn): an update writes the new name into it. only: a further
// condition on the rows, or empty. byName: rows that name the master by the
// name alone (key 0 or empty) and carry its name as stored before the update
// take the new name too.
struct NameCopy {
    QString table;
    QString idColumn;
    QString nameColumn;
    QString only;
    bool byName = false;
};

namespace detail {
inline NameCopy named(const char* table, const char* idColumn, const char* nameColumn, const char* only = "")
{
    return {QLatin1String(table), QLatin1String(idColumn), QLatin1String(nameColumn), QLatin1String(only)};
}
} // namespace detail

// The stored rows that name an account, by key and by name: postings, every
// voucher, case or receipt (party, payment mode, second account, salesman)
// with the rows of a case, and the VAT record.
inline const QList<NameCopy>& accountEntriesNaming()
{
    using detail::named;
    static const QList<NameCopy> rows{named("Tran", "AccountID", "AccountName"),
        named("Voucher", "AccountID", "AccountName"), named("Voucher", "AccountID1", "AccountName1"),
        named("Voucher", "TransactionAccountID", "TransactionAccountName"),
        // The salesman of a case or an installment receipt.
        named("Voucher", "ON1", "OT1", "TransactionType IN ('New Case', 'Old Case', 'Installment Receipt')"),
        named("Receipt", "AccountID", "AccountName"), named("Receipt", "ON1", "OT1"),
        named("Installments", "AccountID", "AccountName"), named("PDC", "AccountID", "AccountName"),
        named("PaperHirer", "AccountID", "AccountName"), named("PaperG1", "AccountID", "AccountName"),
        named("PaperG2", "AccountID", "AccountName"), named("Attachments", "AccountID", "AccountName"),
        named("[Transaction]", "AccountID", "AccountName"), named("Vat", "AccountID", "AccountName"),
        named("Vat", "PartyID", "PartyName"), named("Vat", "TransactionAccountID", "TransactionAccountName")};
    return rows;
}

// The masters that post to an account.
inline const QList<NameCopy>& accountMastersNaming()
{
    using detail::named;
    static const QList<NameCopy> rows{named("BillSundry", "AccountID", "AccountName"),
        named("PurchaseType", "AccountID", "AccountName"), named("SaleType", "AccountID", "AccountName")};
    return rows;
}

// Writes a master's new name into every copy of it (a change of case alone
// is a change too), inside the caller's transaction, so that every window
// shows and finds the rows by its name now. Table and columns are code
// constants. Throws db::SqlError.
inline void rewriteNameCopies(const QString& connection, const QList<NameCopy>& copies, qint64 key,
    const QString& name, const QString& oldName)
{
    for (const NameCopy& c : copies) {
        QString where = c.idColumn + QStringLiteral(" = ?");
        QVariantList values{name, key};
        if (c.byName && !oldName.isEmpty()) {
            // Compared as names compare: no other master of the table has it.
            where = QStringLiteral("(%1 OR (IFNULL(%2, 0) = 0 AND %3 = ?))").arg(where, c.idColumn, c.nameColumn);
            values << oldName;
        }
        if (!c.only.isEmpty())
            where += QStringLiteral(" AND ") + c.only;
        values << name;
        db::exec(connection,
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 AND %2 IS NOT ? COLLATE BINARY")
                .arg(c.table, c.nameColumn, where),
            values);
    }
}

} // namespace masternames
