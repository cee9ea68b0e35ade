#include "app/Images.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Picture n is told apart from every other by its colour (13 hues) and its
// shape (5 shapes): 65 distinct pictures.
constexpr int kHues = 13;

QImage drawPicture(int n)
{
    const int index = n - 1;
    const QColor fill = QColor::fromHsv((index % kHues) * 360 / kHues, 190, 225);
    const QColor edge = fill.darker(170);
    const int shape = index / kHues;

    QImage pm(ImageList::kSize, ImageList::kSize, QImage::Format_ARGB32_Premultiplied);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1.0));
    p.setBrush(fill);
    const QRectF r(1.5, 1.5, 13, 13);
    switch (shape) {
    case 0: p.drawEllipse(r); break;
    case 1: p.drawRoundedRect(r, 2, 2); break;
    case 2: p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(14.5, 8), QPointF(8, 14.5), QPointF(1.5, 8)})); break;
    case 3: p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(14.5, 14.5), QPointF(1.5, 14.5)})); break;
    default: {
        QPainterPath ring;
        ring.addEllipse(r);
        ring.addEllipse(r.adjusted(4, 4, -4, -4));
        p.drawPath(ring);
        break;
    }
    }
    // A light spot in the upper left gives the flat shapes some relief.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawEllipse(QRectF(4, 4, 3, 3));
    return pm;
}

} // namespace

ImageList::ImageList()
{
    m_images.reserve(kCount);
    for (int n = 1; n <= kCount; ++n)
        m_images << drawPicture(n);
}

const ImageList& ImageList::smallImages()
{
    static const ImageList list;
    return list;
}

QPixmap ImageList::pixmap(int n) const
{
    if (n < 1 || n > count())
        return {};
    return QPixmap::fromImage(m_images.at(n - 1));
}

QIcon ImageList::icon(int n) const
{
    const QPixmap pm = pixmap(n);
    return pm.isNull() ? QIcon() : QIcon(pm);
}
