/*
 * Moves attachment documents between three places: the AttachmentList rows, the tree that lists
 * them, and the edit boxes. The rows are the master copy; each change goes to them first and
 * showRows then rebuilds the tree. An item's position in the tree thus equals its row index, which
 * editing and deleting rely on. Editing takes the document out of the rows, so until it is added
 * again it exists in the boxes alone, and documentLeftInBoxesRefused catches that before a save.
 */
#include "cases/windows/CaseAttachmentPanel.h"

#include "cases/CaseFiles.h"
#include "platform/MessageBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTreeWidget>

namespace cases {

void ShowTabOf(QWidget* control)
{
    // A page's parent is the tab widget's inner stack, so the tab widget is the grandparent. The
    // climb goes on to the window, which brings nested tab boxes to the front as well.
    for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* stack = w->parentWidget();
        if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
            tabs && tabs->indexOf(w) >= 0)
            tabs->setCurrentWidget(w);
    }
}

CaseAttachmentPanel::CaseAttachmentPanel(QWidget* window, const Boxes& boxes, AttachmentList& rows)
    : m_boxes(boxes), m_rows(rows)
{
    // The handlers capture this panel while the connection is bound to the window, so the panel
    // must stay at its address as long as the list can send clicks.
    QObject::connect(m_boxes.list, &QTreeWidget::itemDoubleClicked, window, [this] { editCurrent(); });
    QObject::connect(m_boxes.list, &QTreeWidget::itemClicked, window, [this](QTreeWidgetItem* item) {
        if (item)
            showPicture(item->text(2));
    });
}

void CaseAttachmentPanel::showRows()
{
    m_boxes.list->clear();
    QList<QTreeWidgetItem*> items;
    for (const AttachmentRow& a : m_rows.rows())
        items << new QTreeWidgetItem({a.documentName, a.description, a.path});
    m_boxes.list->addTopLevelItems(items);
}

void CaseAttachmentPanel::addFromBoxes()
{
    if (!m_rows.add(m_boxes.documentName->text(), m_boxes.description->text(), m_boxes.path->text()))
        return;
    showRows();
    m_boxes.documentName->clear();
    m_boxes.description->clear();
    m_boxes.path->clear();
    m_boxes.documentName->setFocus();
}

void CaseAttachmentPanel::editCurrent()
{
    QTreeWidgetItem* item = m_boxes.list->currentItem();
    if (!item)
        return;
    const std::optional<AttachmentRow> a = m_rows.take(m_boxes.list->indexOfTopLevelItem(item));
    if (!a)
        return;
    // The rebuild deletes the tree item, so item must not be used from here on; the boxes are
    // filled from the row that was taken out.
    showRows();
    m_boxes.documentName->setText(a->documentName);
    m_boxes.description->setText(a->description);
    m_boxes.path->setText(a->path);
    m_boxes.documentName->setFocus();
    m_boxes.documentName->selectAll();
}

void CaseAttachmentPanel::deleteCurrent()
{
    QTreeWidgetItem* item = m_boxes.list->currentItem();
    if (!item)
        return;
    if (!msg::askYesNo(
            QStringLiteral("Are you sure to delete this document attachment..?"), QStringLiteral("Confirm Delete")))
        return;
    m_rows.remove(m_boxes.list->indexOfTopLevelItem(item));
    showRows();
}

void CaseAttachmentPanel::showPicture(const QString& path)
{
    if (path.isEmpty()) {
        m_boxes.picture->clear();
        return;
    }
    const QImage picture = LoadPicture(path);
    if (picture.isNull())
        return;
    // Fits the picture inside the box without distortion: 800 x 600 in a 200 x 200 box is drawn
    // 200 x 150.
    m_boxes.picture->setPixmap(QPixmap::fromImage(picture).scaled(
        m_boxes.picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool CaseAttachmentPanel::takeChosenFile(const QString& file)
{
    if (file.isEmpty())
        return false;
    m_boxes.path->setText(file);
    showPicture(file);
    return true;
}

void CaseAttachmentPanel::openFile() const
{
    const QString path = m_boxes.path->text();
    if (path.isEmpty())
        return;
    // Only a file that is there is handed to the desktop; the outcome is its own.
    OpenAttachment(path);
}

bool CaseAttachmentPanel::documentLeftInBoxesRefused()
{
    const bool named = !m_boxes.documentName->text().trimmed().isEmpty();
    // Boxes holding nothing but spaces count as empty, and the save goes on.
    if (!named && m_boxes.description->text().trimmed().isEmpty() && m_boxes.path->text().trimmed().isEmpty())
        return false;
    // A named document is added on the user's behalf, and false lets the save continue with it
    // among the rows.
    if (named) {
        addFromBoxes();
        return false;
    }
    msg::show(kDocumentLeftInBoxes, msg::Buttons::Ok, msg::Icon::Information);
    ShowTabOf(m_boxes.documentName);
    m_boxes.documentName->setFocus();
    return true;
}

bool CaseAttachmentPanel::listKey(QObject* watched, QKeyEvent* key)
{
    if (watched != m_boxes.list)
        return false;
    if (key->key() == Qt::Key_Delete) {
        deleteCurrent();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        editCurrent();
        return true;
    }
    return false;
}

} // namespace cases
