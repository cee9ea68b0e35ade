#pragma once
// The main window's image list SmallImages (the pictures of the menu items and
// the toolbar buttons, numbered from 1) and the two text-box colours that the
// entry windows paint their boxes with.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>

class ImageList {
public:
    // The 65 pictures of 16 x 16 pixels, drawn when first asked for.
    static const ImageList& smallImages();

    int count() const { return int(m_images.size()); }
    // Picture n, counted from 1; a null pixmap outside 1..count().
    QPixmap pixmap(int n) const;
    QIcon icon(int n) const;

    static constexpr int kCount = 65;
    static constexpr int kSize = 16;

private:
    ImageList();
    // Kept as images: a pixmap must not outlive the application object.
    QList<QImage> m_images;
};

namespace shared {
// The focused text box is painted FocusBackColor, every other text box of the
// window IdleBackColor. The main window sets both when it loads.
inline QColor FocusBackColor;
inline QColor IdleBackColor;
} // namespace shared
