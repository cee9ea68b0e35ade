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

class Line : public QTreeWidgetItem {
public:
    Line(const QString* first, const QStringList& texts, const QList<QVariant>& alignments)
        : m_hasFirst(first != nullptr), m_first(first ? *first : QString()), m_texts(texts), m_alignments(alignments)
    {
    }

    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            if (!m_ownTexts && column >= 0) {
                if (m_hasFirst && column == 0)
                    return m_first;
                const int at = m_hasFirst ? column - 1 : column;
                if (at < m_texts.size())
                    return m_texts.at(at);
            }
        } else if (role == Qt::TextAlignmentRole && column >= 0 && column < m_alignments.size()
            && m_alignments.at(column).isValid()) {
            const QVariant set = QTreeWidgetItem::data(column, role);
            return set.isValid() ? set : m_alignments.at(column);
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && !m_ownTexts) {
            // From now on the item holds the line's texts itself.
            m_ownTexts = true;
            int c = 0;
            if (m_hasFirst)
                QTreeWidgetItem::setData(c++, Qt::DisplayRole, m_first);
            for (const QString& text : std::as_const(m_texts))
                QTreeWidgetItem::setData(c++, Qt::DisplayRole, text);
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    bool m_hasFirst;
    QString m_first;
    QStringList m_texts;
    QList<QVariant> m_alignments;
    bool m_ownTexts = false;
};

} // namespace

QTreeWidgetItem* newLine(const QString& first, const QStringList& texts, const QList<QVariant>& alignments)
{
    return new Line(&first, texts, alignments);
}

QTreeWidgetItem* newLine(const QStringList& texts, const QList<QVariant>& alignments)
{
    return new Line(nullptr, texts, alignments);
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
