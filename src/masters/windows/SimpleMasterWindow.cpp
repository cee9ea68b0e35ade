/*
 * Builds a small master's window from its definition: pairs boxes with columns, shapes the list
 * and hands everything to the base class, which runs it from there.
 */
#include "masters/windows/SimpleMasterWindow.h"

#include "data/DbModule.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

void SimpleMasterWindow::setupSimple(const masters::SimpleMasterDef& def, const QList<QLineEdit*>& boxes,
    const QList<int>& widths, bool selectOnFocus)
{
    auto* frame = new masters::SimpleMaster(def, this);
    QStringList columns{def.keyColumn, def.nameColumn};
    columns += def.extraColumns;
    // Pairing is by position and stops at the shorter list. The key box, at 0, is bound but gets
    // no typing support.
    for (int i = 0; i < columns.size() && i < boxes.size(); ++i) {
        bindBox(columns.at(i), boxes.at(i));
        if (i > 0)
            addTypedBox(boxes.at(i), FilterQuoteKey);
    }
    const Controls c = standardControls(boxes.value(1) ? boxes.value(1)->parentWidget() : nullptr);
    addTypedBox(c.txtSearch, FilterQuoteKey);
    for (int i = 0; i < widths.size(); ++i) {
        if (widths.at(i) == 0)
            c.lv1->setColumnHidden(i, true);
        else
            c.lv1->setColumnWidth(i, widths.at(i));
    }
    m_selectOnFocus = selectOnFocus;
    setupFrame(frame, c, columns);
}
