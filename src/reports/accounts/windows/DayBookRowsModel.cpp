/*
 * Serves the rows of a book to a table view and opens the voucher of the current row. The rows sit
 * in one of two stores, m_rows or m_lines; setting one empties the other. A new book shows its
 * first step of rows within the model reset, and queued calls add the rest step by step, so
 * m_shown, not the size of the store, is what the view sees. OwnHandlers, also here, tells a
 * window's activation after its own message box from the user's return.
 */
#include "reports/accounts/windows/DayBookRowsModel.h"

#include "app/Dispatcher.h"
#include "ui/BackgroundRelease.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QTableView>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace accountreports {

DayBookRowsModel::DayBookRowsModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

DayBookRowsModel::~DayBookRowsModel()
{
    releaseInBackground(std::move(m_rows));
    releaseInBackground(std::move(m_lines));
}

// The old rows are swapped out inside the reset but released only after it, when the view already
// reads the new ones.
void DayBookRowsModel::setRows(Rows rows)
{
    beginResetModel();
    Rows old = std::exchange(m_rows, std::move(rows));
    LineRows oldLines = std::exchange(m_lines, {});
    showFirstStep();
    endResetModel();
    releaseInBackground(std::move(old));
    releaseInBackground(std::move(oldLines));
    showNextStepLater();
}

void DayBookRowsModel::setLines(LineRows lines)
{
    beginResetModel();
    Rows old = std::exchange(m_rows, {});
    LineRows oldLines = std::exchange(m_lines, std::move(lines));
    showFirstStep();
    endResetModel();
    releaseInBackground(std::move(old));
    releaseInBackground(std::move(oldLines));
    showNextStepLater();
}

void DayBookRowsModel::showFirstStep()
{
    m_shown = std::min<qsizetype>(size(), kRowsPerStep);
}

// At most one step is queued at a time, so setting new rows while one waits starts no second
// chain. Queuing lets the event loop handle input and painting between steps, and a call still
// waiting when the model is destroyed is dropped.
void DayBookRowsModel::showNextStepLater()
{
    if (m_stepQueued || allShown())
        return;
    m_stepQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, because showNextStep() queues the following step and would be turned
            // away while the flag is set.
            m_stepQueued = false;
            showNextStep();
        },
        Qt::QueuedConnection);
}

void DayBookRowsModel::showNextStep()
{
    // The rows set meanwhile are shown from their own first step.
    if (allShown())
        return;
    const qsizetype next = std::min<qsizetype>(size(), m_shown + kRowsPerStep);
    // The last row is inclusive, hence next - 1. If a step were 100 rows, a book of 250 would show
    // 100 at once, then insert rows 100 to 199 and 200 to 249.
    beginInsertRows({}, static_cast<int>(m_shown), static_cast<int>(next - 1));
    m_shown = next;
    endInsertRows();
    showNextStepLater();
}

void DayBookRowsModel::clear()
{
    setRows({});
}

// A non-empty m_rows wins over m_lines, which is why setLines() has to empty it.
QString DayBookRowsModel::text(int row, int column) const
{
    if (!m_rows.isEmpty())
        return m_rows.value(row).value(column);
    return m_lines.cell(row, column);
}

int DayBookRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown);
}

int DayBookRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DayBookRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown)
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns.value(index.column()).alignment | Qt::AlignVCenter);
    return {};
}

QVariant DayBookRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[section].alignment | Qt::AlignVCenter);
    return {};
}

void DayBookRowsModel::attach(QTableView* view)
{
    view->setModel(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control instead of walking through its cells.
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setHighlightSections(false);
    // Widths are kept in twips, 15 to a pixel at 96 dpi, so 1500 becomes 100 pixels. A width of 0
    // marks a hidden column.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].twips == 0)
            view->setColumnHidden(i, true);
        else
            view->setColumnWidth(i, m_columns[i].twips / 15);
    }
}

void OpenSelectedVoucher(const QTableView* view, const DayBookRowsModel* model)
{
    if (model->isEmpty())
        return;
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return;
    // An opening row's empty key counts 0, which opens nothing.
    const QString key = model->text(current.row(), 0);
    OpenVoucherForModify(key.isEmpty() ? QVariant(qint64(0)) : QVariant(key));
}

// Enter opens the voucher yet counts as unused, so the window's own Enter handling still runs.
// Space is used up.
bool ListKeyOpensVoucher(QKeyEvent* key, const QTableView* view, const DayBookRowsModel* model)
{
    if (QApplication::focusWidget() != view)
        return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        OpenSelectedVoucher(view, model);
        return false;
    }
    if (key->key() == Qt::Key_Space) {
        OpenSelectedVoucher(view, model);
        return true;
    }
    return false;
}

OwnHandlers::OwnHandlers(QWidget* window) : QObject(window), m_window(window)
{
    // The focus going to another window of the program (not to a dialog box)
    // outside a handler: the next activation is a return.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (m_depth == 0 && now && !m_window->isAncestorOf(now) && now != m_window
            && now->window()->windowType() != Qt::Dialog)
            m_boxShown = false;
    });
}

// A depth count, not a flag, because a handler's message box runs an event loop in which another
// handler can start and end. The focus watch lasts only as long as the handler; a null window,
// meaning the program itself lost the focus, is not taken for a box.
void OwnHandlers::run(const std::function<void()>& handler)
{
    ++m_depth;
    const QMetaObject::Connection watch =
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
            if (now && now != m_window->window()->windowHandle())
                m_boxShown = true;
        });
    handler();
    disconnect(watch);
    --m_depth;
}

// Asking uses up the mark: after a box one activation is passed over, and the next one outside a
// handler counts as a return.
bool OwnHandlers::isReturn()
{
    if (m_depth > 0 || m_boxShown) {
        m_boxShown = false;
        return false;
    }
    return true;
}

} // namespace accountreports
