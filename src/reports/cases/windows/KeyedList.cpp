#include "reports/cases/windows/KeyedList.h"

#include "app/Dispatcher.h"
#include "ui/BackgroundRelease.h"
#include "ui/WindowKeys.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QThread>
#include <QTreeWidget>

namespace keyedlist {

namespace {

// The line's texts and alignments come from the row and the list; what the
// item holds itself (set on it later) comes first. The texts are the row's
// cells after the key (the key then apart), or the whole row, key first.
class SharedLine : public QTreeWidgetItem {
public:
    SharedLine(QString key, const QStringList& cells, const QList<Qt::Alignment>& alignments)
        : m_key(std::move(key)), m_texts(cells), m_first(1), m_alignments(alignments)
    {
        markLastColumn();
    }
    SharedLine(const QStringList& texts, const QList<Qt::Alignment>& alignments)
        : m_texts(texts), m_first(0), m_alignments(alignments)
    {
        markLastColumn();
    }

    QVariant data(int column, int role) const override
    {
        QVariant held = QTreeWidgetItem::data(column, role);
        if (held.isValid() || column < 0)
            return held;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (column < m_first)
                return m_key;
            if (column - m_first < m_texts.size())
                return m_texts.at(column - m_first);
            break;
        case Qt::TextAlignmentRole:
            if (column >= 1 && column <= m_alignments.size())
                return QVariant::fromValue(m_alignments.at(column - 1));
            break;
        default:
            break;
        }
        return held;
    }

private:
    // The item counts its columns by what it holds: the last one is set.
    void markLastColumn()
    {
        const int last = int(m_texts.size()) - 1 + m_first;
        if (last >= 1 && last <= m_alignments.size())
            setTextAlignment(last, m_alignments.at(last - 1));
        else if (last >= 0)
            setText(last, last < m_first ? m_key : m_texts.last());
    }

    QString m_key;
    QStringList m_texts;
    int m_first; // the column of the first of m_texts
    QList<Qt::Alignment> m_alignments; // of the columns after the key
};

} // namespace

QTreeWidgetItem* makeLine(qint64 key, const QStringList& cells, const QList<Qt::Alignment>& alignments)
{
    return new SharedLine(QString::number(key), cells, alignments);
}

QTreeWidgetItem* makeLine(const QStringList& texts, const QList<Qt::Alignment>& alignments)
{
    return new SharedLine(texts, alignments);
}

int pixels(int twips)
{
    return twips / 15;
}

void prepare(QTreeWidget* list, const QStringList& captions)
{
    list->setColumnCount(static_cast<int>(captions.size()));
    list->setHeaderLabels(captions);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(false);
    list->setColumnHidden(0, true);
}

void fill(QTreeWidget* list, const QList<QTreeWidgetItem*>& items)
{
    list->setUpdatesEnabled(false);
    // The rows replaced are freed off the GUI thread (a year's list is large).
    releaseItemsInBackground(list);
    list->addTopLevelItems(items);
    list->setUpdatesEnabled(true);
}

Items newItems()
{
    return Items(new QList<QTreeWidgetItem*>, [](QList<QTreeWidgetItem*>* left) {
        qDeleteAll(*left);
        delete left;
    });
}

void countLinesMade(qsizetype lines)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        g_linesMadeOffTheGuiThread.fetchAndAddRelaxed(quint64(lines));
}

void fill(QTreeWidget* list, const Items& items)
{
    fill(list, *items);
    items->clear();
}

void openSelected(QTreeWidget* list)
{
    if (list->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* item = list->currentItem();
    if (!item)
        return;
    OpenVoucherForModify(QVariant(item->text(0)));
}

bool openOnKey(QWidget* window, QTreeWidget* list, QKeyEvent* key, const std::function<void()>& open)
{
    if (QApplication::focusWidget() != list || key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        MoveFocusOn(window);
        open();
        return true;
    case Qt::Key_Space:
        open();
        return true;
    default:
        return false;
    }
}

} // namespace keyedlist
