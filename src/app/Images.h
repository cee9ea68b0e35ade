#pragma once
// The main window's image list SmallImages (the pictures of the menu items and
// the toolbar buttons, numbered from 1) and the two text-box colours that the
// entry windows paint their boxes with.
//
// A picture that the menus or the toolbar use is an icon that says what the
// item does, named as the desktop's icon themes name it ("document-save" for
// Backup). It comes from the desktop's icon theme; where the theme has none,
// from the program's own set (icons/16 and icons/32 beside the program, copied
// from the Tango icon theme at build time); where that is missing too, and for
// the pictures no item uses, a drawn shape that tells the numbers apart.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

class ImageList {
public:
    // The 65 pictures, made when first asked for, with the program's own set
    // in icons/ of the program folder.
    static const ImageList& smallImages();
    // The pictures with the program's own set in folder (tests).
    explicit ImageList(const QString& iconFolder);

    int count() const { return int(m_small.size()); }
    // Picture n, counted from 1, 16 x 16 pixels; a null pixmap outside 1..count().
    QPixmap pixmap(int n) const;
    // Picture n at 16 x 16 and, where there is one, 32 x 32 pixels (sharp at 2x scaling).
    QIcon icon(int n) const;

    enum class Origin { Theme, OwnSet, Drawn };
    Origin origin(int n) const { return m_origin.value(n - 1, Origin::Drawn); }

    // The icon name picture n stands for; empty for a picture no item uses.
    static QString iconName(int n);
    // Every picture number that has an icon name.
    static QList<int> namedPictures();

    static constexpr int kCount = 65;
    static constexpr int kSize = 16;

private:
    // Kept as images: a pixmap must not outlive the application object.
    QList<QImage> m_small;
    QList<QImage> m_large;  // null where there is none
    QList<Origin> m_origin;
};

namespace shared {
// The focused text box is painted FocusBackColor, every other text box of the
// window IdleBackColor. The main window sets both when it loads.
inline QColor FocusBackColor;
inline QColor IdleBackColor;
} // namespace shared
