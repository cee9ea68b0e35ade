#pragma once
// The side bar of a drop-down menu: a strip down the menu's left edge, as
// tall as all its items, showing a caption written from bottom to top on a
// coloured or gradient background, or a picture. A menu declares it with an
// item caption such as
//   {SIDEBAR:TEXT|CAPTION:Company|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}
// After "{SIDEBAR:" comes the source ("TEXT", a picture number, or the name of
// a picture control of the window, name(index) for an element of an array),
// then keys introduced by "|" in any order and any case.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace menuengine {

struct SideBarMarkup {
    enum class Source { Text, Number, Control };
    Source source = Source::Control;
    qint64 number = 0;        // Source::Number
    QString controlName;      // Source::Control
    int controlIndex = -1;    // name(index): the element of a control array; -1 none
    int width = 32;           // |WIDTH:
    QString caption;          // |CAPTION:, case kept
    QString family = QStringLiteral("Arial"); // |FONT:
    QString faceName;         // the face as requested: family, " Bold", " Italic" (at most 31 characters)
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int pointSize = 12;       // |FSIZE:, kept within 4..24 (below 4 gives 12)
    // |BCOLOR: a colour reference; kMenuColor for none, "NONE" (and "BACK" on a
    // text side bar); kPictureBack for "BACK" on a picture side bar.
    qint64 backColor = -1;
    bool gradient = false;    // |GRADIENT
    qint64 foreColor = 0;     // |FCOLOR:, 0 when negative or absent

    static constexpr qint64 kMenuColor = -1;
    static constexpr qint64 kPictureBack = -2;
};

SideBarMarkup parseSideBarMarkup(const QString& caption);

// The font of a text side bar at a pixel height (the unrotated request).
QFont sideBarFont(const SideBarMarkup& parsed, int pixelHeight);

// Character height in pixels of a point size: size x 20 twips over the
// screen's twips per pixel, rounded halves to even (13 for 10 points at 96
// dots per inch).
int sideBarPixelHeight(int pointSize, double twipsPerPixel);

// The fitting loop: from the start size down to 4 points, the first size whose
// caption is no wider than the menu is tall and no taller than the strip is
// wide. measure gives the caption's unrotated size at a pixel height.
struct FontFit {
    int pointSize = 0;
    int pixelHeight = 0;
    QSize text; // width, height of the caption
};
std::optional<FontFit> fitSideBarFont(int startSize, int panelHeight, int stripWidth, double twipsPerPixel,
    const std::function<QSize(int pixelHeight)>& measure);

// A picture in the strip: kept when it fits, else scaled with its proportions
// to fill the tighter dimension; centred.
struct PictureFit {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};
PictureFit scaleSideBarPicture(QSize natural, int stripWidth, int panelHeight);

// The gradient of a text side bar: one colour per pixel row from the top, each
// a little darker than the one above, starting from the strip's colour.
QList<QColor> gradientRows(const QColor& start, int height);

// A built side bar, ready to paint.
struct SideBar {
    bool present = false;
    bool isText = false;
    int width = 0;       // of the strip
    QColor back;
    // text side bar
    QString text;
    QFont font;          // unrotated; painted a quarter turn anticlockwise
    int pointSize = 0;
    QSize textSize;      // width, height of the caption, unrotated
    bool gradient = false;
    QColor fore;
    // picture side bar
    QImage picture;
    PictureFit placement;
};

struct SideBarContext {
    QColor menuColor;
    double twipsPerPixel = 15;
    // The caption's size in a font, single line, no "&" processing.
    std::function<QSize(const QFont&, const QString&)> measureText;
    // The picture a number or a control names; a null image when there is none.
    std::function<QImage(const SideBarMarkup&)> findPicture;
};

// Builds the side bar of a menu whose items are panelHeight pixels tall. The
// result has present == false (and the menu no extra width) when the caption
// does not fit at 4 points, or the named picture does not exist.
SideBar buildSideBar(const QString& caption, int panelHeight, const SideBarContext& context);

// Where the rotated caption starts: x = half of (strip width - text height),
// y = text width + half of (menu height - text width), halves cut towards
// zero; the text runs upwards from that point.
QPoint sideBarTextOrigin(const SideBar& bar, int panelHeight);

} // namespace menuengine
