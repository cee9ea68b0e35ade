#pragma once
// The two lists a case collects while it is entered: the post-dated cheques
// and the attached documents. A line is added from the entry boxes (nothing
// is added while its first box is empty), taken back into the boxes for a
// change (it leaves the list and comes back at the end when added again) or
// removed. Lines have no key and may repeat; the order is the order of
// adding. A stored case's lines come back in the order LoadCase gives them.

#include "cases/CaseRecord.h"

#include <QList>
#include <QString>
#include <optional>

namespace cases {

template <class Row>
class CaseLineList {
public:
    const QList<Row>& rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void load(const QList<Row>& rows) { m_rows = rows; }
    void clear() { m_rows.clear(); }
    // The line at the position, removed from the list; nothing for a
    // position that names no line.
    std::optional<Row> take(int index)
    {
        if (index < 0 || index >= m_rows.size())
            return std::nullopt;
        return m_rows.takeAt(index);
    }
    bool remove(int index) { return take(index).has_value(); }

protected:
    QList<Row> m_rows;
};

class ChequeList : public CaseLineList<ChequeRow> {
public:
    // Appends the cheque; false (nothing added) when the number is empty.
    // The date text may be empty and is kept as typed.
    bool add(const QString& pdcNo, const QString& pdcDate);
};

class AttachmentList : public CaseLineList<AttachmentRow> {
public:
    // Appends the document; false (nothing added) when the name is empty.
    // Description and path may be empty; the path is not checked here.
    bool add(const QString& documentName, const QString& description, const QString& path);
};

} // namespace cases
