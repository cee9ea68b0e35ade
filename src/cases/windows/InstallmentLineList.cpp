#include "cases/windows/InstallmentLineList.h"

#include "platform/Amounts.h"
#include "platform/Rounding.h"

#include <QEvent>
#include <QStringList>
#include <QTreeWidget>

#include <algorithm>

namespace receipts {

namespace {

// The amount columns: due, received, balance (and hire charges).
constexpr int kFirstAmountColumn = 3;

// An amount cell as every list shows amounts ("1,234.50"); the line's own
// text, which the receipt reads back, is kept beside it. A text that is no
// amount is shown as it stands.
void setAmountCell(QTreeWidgetItem* item, int column, const QString& text)
{
    const std::optional<double> value = amounts::ReadAmount(text, amounts::Sign::Any);
    item->setData(column, Qt::UserRole, text);
    item->setText(column, value ? rounding::formatGrouped(*value) : text);
}

QString lineText(const QTreeWidgetItem* item, int column)
{
    return item->data(column, Qt::UserRole).toString();
}

// Pixels (twips / 15); the id and hire-charge columns are not shown.
constexpr int kWidths[] = {133, 100, 0, 153, 153, 153, 0};
constexpr int kHireChargeColumn = 6;

// Keeps the shown columns within the list's width: their own widths, all
// narrowed alike where the list is narrower than they are together, so that
// "Balance Amt." is never cut at the right edge.
class ColumnsWithinList : public QObject {
public:
    explicit ColumnsWithinList(QTreeWidget* list)
        : QObject(list)
        , m_list(list)
        , m_viewport(list->viewport())
    {
        m_viewport->installEventFilter(this);
    }

    void fit()
    {
        const int columns = std::min<int>(m_list->columnCount(), kHireChargeColumn + 1);
        int total = 0;
        for (int c = 0; c < columns; ++c)
            total += kWidths[c];
        const int room = m_list->viewport()->width();
        for (int c = 0; c < columns; ++c)
            m_list->setColumnWidth(c, room > 0 && room < total ? kWidths[c] * room / total : kWidths[c]);
    }

protected:
    // The viewport is compared with the one watched from the start: its last
    // events come while the list is being destroyed, when the list can no
    // longer be asked for it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == m_viewport)
            fit();
        return false;
    }

private:
    QTreeWidget* m_list;
    QWidget* m_viewport;
};

} // namespace

void SetUpInstallmentList(QTreeWidget* list)
{
    (new ColumnsWithinList(list))->fit();
    list->setColumnHidden(2, true);
    if (list->columnCount() > kHireChargeColumn)
        list->setColumnHidden(kHireChargeColumn, true);
    for (int c = 3; c <= 5; ++c)
        list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

void ShowInstallmentLines(QTreeWidget* list, const QList<InstallmentLine>& lines, bool withHireCharges)
{
    if (list->topLevelItemCount() != lines.size())
        list->clear();
    for (int i = 0; i < lines.size(); ++i) {
        const InstallmentLine& l = lines[i];
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (!item) {
            item = new QTreeWidgetItem(list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            for (int c = 3; c <= 5; ++c)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        QStringList cells{l.dueDate, l.installmentNo, l.installmentId, l.outstanding, l.allocated, l.balance};
        if (withHireCharges)
            cells << l.hireCharges;
        for (int c = 0; c < cells.size(); ++c) {
            if (c >= kFirstAmountColumn)
                setAmountCell(item, c, cells[c]);
            else
                item->setText(c, cells[c]);
        }
        item->setCheckState(0, l.ticked ? Qt::Checked : Qt::Unchecked);
    }
}

QList<InstallmentLine> InstallmentLinesShown(const QTreeWidget* list, bool withHireCharges)
{
    QList<InstallmentLine> lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        InstallmentLine l;
        l.dueDate = item->text(0);
        l.installmentNo = item->text(1);
        l.installmentId = item->text(2);
        l.outstanding = lineText(item, 3);
        l.allocated = lineText(item, 4);
        l.balance = lineText(item, 5);
        if (withHireCharges)
            l.hireCharges = lineText(item, 6);
        l.ticked = item->checkState(0) == Qt::Checked;
        lines << l;
    }
    return lines;
}

} // namespace receipts
