/*
 * Appends cheque and document lines to the rows held by CaseLineList; a line whose first text is
 * empty is refused and the list stays unchanged.
 */
#include "cases/CaseLists.h"

namespace cases {

bool ChequeList::add(const QString& pdcNo, const QString& pdcDate)
{
    if (pdcNo.isEmpty())
        return false;
    m_rows.append(ChequeRow{pdcNo, pdcDate});
    return true;
}

bool AttachmentList::add(const QString& documentName, const QString& description, const QString& path)
{
    if (documentName.isEmpty())
        return false;
    m_rows.append(AttachmentRow{documentName, description, path});
    return true;
}

} // namespace cases
