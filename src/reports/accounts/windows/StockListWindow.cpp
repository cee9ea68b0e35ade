/*
 * Ties a list of text rows and its OK, Print and Close buttons to handlers that the derived window
 * supplies. setUpList() must run first, as it makes the model and the build helper the other
 * methods use. A reading function given to runList() ends in showRows(), and opening a row passes
 * its hidden key to drillDown().
 */
#include "reports/accounts/windows/StockListWindow.h"

#include "platform/MessageBox.h"
#include "ui/BackgroundBuild.h"
#include "ui/PeriodCheck.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QDateEdit>
#include <QTreeView>

void StockListWindow::setUpList(QTreeView* lv1, QList<TextRowsModel::Column> columns, QPushButton* cmdOK,
    QPushButton* cmdPrint, QPushButton* cmdClose)
{
    m_list = lv1;
    m_model = new TextRowsModel(std::move(columns), this);
    showRowsModel(lv1, m_model);
    m_build = new BackgroundBuild(this);
    m_build->setErrorTail(msg::Tail::TrailingBlank);
    m_build->setControls({lv1, cmdOK, cmdPrint});
    // A list over a period is built only for a period in order.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // The pickers are looked up by name at each click; a form without them passes null to the
        // check.
        if (PeriodInOrder(findChild<QDateEdit*>(QStringLiteral("dtpFromDate")),
                findChild<QDateEdit*>(QStringLiteral("dtpToDate"))))
            OK();
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(lv1, &QTreeView::doubleClicked, this, [this] { OpenSelected(); });
    KeyPreview::install(this, cmdClose, [this](QKeyEvent* key) {
        if (m_list->hasFocus() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            OpenSelected();
            return false; // and the focus moves on, as Enter does everywhere
        }
        if (m_list->hasFocus() && key->key() == Qt::Key_Space) {
            OpenSelected();
            return true;
        }
        return false;
    });
}

void StockListWindow::runPrint(qsizetype lines, std::function<bool()> fill, int report)
{
    // The report number is captured by value, since the viewer may open after this call has
    // returned.
    m_build->print(lines, std::move(fill), [report] { printing::showReport(report); });
}

void StockListWindow::runList(
    const QDate& from, const QDate& to, std::function<QList<QStringList>()> build, msg::Tail tail)
{
    // The tail is taken when the build starts.
    m_build->setErrorTail(tail);
    m_build->run<QList<QStringList>>(
        m_build->isLarge(from, to), std::move(build), [this](QList<QStringList>& rows) { showRows(std::move(rows)); });
    // Back to the usual tail, so one given for a single list does not carry over to a later print.
    m_build->setErrorTail(msg::Tail::TrailingBlank);
}

void StockListWindow::OpenSelected()
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    const QModelIndex current = m_list->currentIndex();
    // With no current row the first one is opened; column 0 holds the key.
    drillDown(m_model->text(current.isValid() ? current.row() : 0, 0));
}

void StockListWindow::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void StockListWindow::showRows(QList<QStringList> rows)
{
    m_model->setRows(std::move(rows));
    // Column 1 is used because column 0 is hidden. An empty list has no row to select.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0, 1));
}
