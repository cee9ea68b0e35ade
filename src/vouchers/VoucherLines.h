#pragma once
// The lines of a double-entry voucher while it is entered, and its two total
// boxes, as the voucher and modification windows keep them.
//
// A line holds the texts of its list columns: the account's id, the side
// ("D" or "C"), the account name as typed, the amount in the "Debit" or the
// "Credit" column (plain number text), and the short narration. The lines
// keep the order in which they were added; a line taken back for editing
// leaves the list and comes back at the end when it is added again.
//
// The totals are the texts of the two total boxes: a side's text is
// rewritten only when a line of that side is added, taken back or removed,
// so the box of a side that never had a line stays empty, and the box of a
// side whose last line went shows 0.

#include "vouchers/VoucherPosting.h"

#include <QList>
#include <QString>

namespace vouchers {

struct EntryLine {
    QString accountId;
    QString dc;
    QString accountName;
    QString debit;
    QString credit;
    QString shortNarration;

    // The line's amount: its "Debit" on a debit line, its "Credit" otherwise.
    QString amountText() const;
};

class VoucherLines {
public:
    const QList<EntryLine>& lines() const { return m_lines; }
    int count() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.isEmpty(); }

    QString debitTotalText() const { return m_debitTotal; }
    QString creditTotalText() const { return m_creditTotal; }

    // The same-account rule: true when the first line of the account stands
    // on another side than `side` (the line would debit and credit it).
    bool conflicts(const QString& accountId, const QString& side) const;

    // Appends a line of side "D" or "C" with the amount (already a line
    // amount, rounded to 2 decimals) and recomputes that side's total.
    void add(const QString& accountId, const QString& side, const QString& accountName, double amount,
        const QString& shortNarration);
    // Removes the line and recomputes its side's total from 0 (a line whose
    // side is not "D" counts as a credit). Returns the line.
    EntryLine take(int index);

    // Lines as stored (modification windows): both totals are summed when
    // there is any line, left empty otherwise.
    void load(const QList<EntryLine>& lines);
    void clear();

    double debitTotal() const;
    double creditTotal() const;
    // The totals as the boxes read: equal numeric values.
    bool totalsEqual() const;
    // The side a next line is proposed on: "C" when the credits fall short of
    // the debits, else "D".
    QString proposedSide() const;
    // The amount that would balance the voucher on the side, as plain text;
    // empty when that side does not fall short.
    QString proposedAmount(const QString& side) const;

    // The lines as the posting writes them.
    QList<PostingLine> postingLines() const;
    // The lines a save hands to the posting: a line that comes to 0.00 enters
    // no book; lines that all come to 0.00 go as they are, which the posting
    // refuses as no entry.
    QList<PostingLine> linesToBook() const;

private:
    void recompute(const QString& side);

    QList<EntryLine> m_lines;
    QString m_debitTotal;
    QString m_creditTotal;
};

} // namespace vouchers
