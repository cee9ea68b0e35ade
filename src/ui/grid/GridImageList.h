#pragma once
// The image list a grid can be bound to: images numbered from 1, each with an
// optional key, all of one size.

#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QStringList>

class QPainter;

namespace grid {

class GridImageList : public QObject {
    Q_OBJECT
public:
    explicit GridImageList(QObject* parent = nullptr);

    // Adds an image (scaled to the list's size when one is set); answers its index.
    int add(const QPixmap& image, const QString& key = {});
    int count() const { return int(m_images.size()); }
    QPixmap image(int index) const;
    // The index of the image with that key, 0 when none has it.
    int indexOfKey(const QString& key) const;
    QString keyOf(int index) const;

    int ImageWidth() const { return m_size.width(); }
    int ImageHeight() const { return m_size.height(); }
    void setImageSize(const QSize& size) { m_size = size; }

    // Draws image |index| at x, y; style 2 draws it selected (tinted with the
    // highlight colour), any other style plain. Nothing for a missing index.
    void draw(QPainter& painter, int index, int x, int y, int style) const;

private:
    QList<QPixmap> m_images;
    QStringList m_keys;
    QSize m_size{16, 16};
};

} // namespace grid
