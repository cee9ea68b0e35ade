/*
 * Keeps pixmaps and their keys in two parallel lists that add extends together, so one index,
 * counted from 1, serves both.
 */
#include "ui/grid/GridImageList.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <cstdlib>

namespace grid {

GridImageList::GridImageList(QObject* parent)
    : QObject(parent)
{
}

int GridImageList::add(const QPixmap& image, const QString& key)
{
    QPixmap p = image;
    // The aspect ratio is given up: 32 x 16 becomes 16 x 16 in a list of that size. A null pixmap
    // is stored as it is and still takes an index.
    if (!p.isNull() && p.size() != m_size)
        p = p.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_images.append(p);
    m_keys.append(key);
    return int(m_images.size());
}

QPixmap GridImageList::image(int index) const
{
    if (index < 1 || index > m_images.size())
        return QPixmap();
    return m_images.at(index - 1);
}

int GridImageList::indexOfKey(const QString& key) const
{
    if (key.isEmpty())
        return 0;
    // The first match wins when a key was added twice.
    const int i = int(m_keys.indexOf(key));
    return i < 0 ? 0 : i + 1;
}

QString GridImageList::keyOf(int index) const
{
    if (index < 1 || index > m_keys.size())
        return QString();
    return m_keys.at(index - 1);
}

void GridImageList::draw(QPainter& painter, int index, int x, int y, int style) const
{
    // The sign is dropped: -3 draws image 3.
    const QPixmap p = image(std::abs(index));
    if (p.isNull())
        return;
    painter.drawPixmap(x, y, p);
    if (style == 2) {
        QColor tint = QGuiApplication::palette().color(QPalette::Highlight);
        tint.setAlpha(110);
        painter.fillRect(QRect(QPoint(x, y), p.size()), tint);
    }
}

} // namespace grid
