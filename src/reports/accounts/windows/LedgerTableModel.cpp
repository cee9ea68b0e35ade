/*
 * Presents a ledger's lines to a table view as read-only columns and sets that view up. The lines
 * sit in m_lines, and data asks them for a cell's text when the view wants it, so the model builds
 * no rows ahead. New lines replace the old ones as a whole through setLines, within a model reset.
 */
#include "reports/accounts/windows/LedgerTableModel.h"

#include "ui/BackgroundRelease.h"

#include <QHeaderView>
#include <QTableView>

#include <utility>

LedgerTableModel::LedgerTableModel(QObject* parent) : QAbstractTableModel(parent) {}

LedgerTableModel::~LedgerTableModel()
{
    releaseInBackground(std::move(m_lines));
}

void LedgerTableModel::setLines(ledger::LedgerLines lines)
{
    beginResetModel();
    // The swap happens inside the reset so that no view reads old and new lines mixed. The old
    // ones are given up only after endResetModel, once the views have dropped what they knew of
    // them.
    ledger::LedgerLines old = std::exchange(m_lines, std::move(lines));
    endResetModel();
    releaseInBackground(std::move(old));
}

void LedgerTableModel::clear()
{
    setLines({});
}

int LedgerTableModel::rowCount(const QModelIndex& parent) const
{
    // A cell has no children, so a valid parent gives 0 and the table stays flat.
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

int LedgerTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LedgerTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case Debit:
        case Credit:
        case Balance:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case VoucherID:
            return int(Qt::AlignCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    if (index.column() < 0 || index.column() >= ColumnCount)
        return {};
    // The column number goes to the lines unchanged, so the model's columns must keep the order of
    // theirs.
    return m_lines.cell(index.row(), index.column());
}

QVariant LedgerTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* captions[] = {"Date", "Type", "Voucher ID", "Name", "Debit", "Credit", "Balance",
        "Long Narration"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}

void LedgerTableModel::attachTo(QTableView* view)
{
    // The model is set first, since widths and hiding work on columns that exist only once the
    // view has it.
    view->setModel(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->setWordWrap(false);
    view->setTabKeyNavigation(false);
    // Widths as designed, in twips / 15.
    const int widths[] = {1500, 2000, 0, 5000, 2000, 2000, 2000, 2500};
    // Whole-number division: 2000 / 15 gives 133 pixels and 5000 / 15 gives 333.
    for (int i = 0; i < ColumnCount; ++i)
        view->setColumnWidth(i, widths[i] / 15);
    // Hidden from the user only; the model still returns the cell's text.
    view->setColumnHidden(VoucherID, true);
}
