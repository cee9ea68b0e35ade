#include "app/Images.h"

#include "platform/Paths.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// What each picture the menus and the toolbar use shows, by its icon name.
struct Named {
    int number;
    const char* name;
};
constexpr Named kNames[] = {
    {1, "x-office-address-book"},    // Account
    {2, "x-office-spreadsheet-template"}, // Bill Sundry, Item Wise Stock
    {4, "x-office-spreadsheet"},     // Ledger
    {6, "x-office-calendar"},        // Day Book
    {7, "document-save"},            // Backup
    {8, "accessories-calculator"},   // Calculator
    {10, "go-down"},                 // Purchase: goods come in
    {13, "x-office-document"},       // Account Statement
    {14, "accessories-text-editor"}, // Journal
    {17, "dialog-information"},      // Company Info
    {19, "system-users"},            // User
    {21, "go-up"},                   // Sale: goods go out
    {25, "document-open"},           // Restore
    {29, "view-refresh"},            // Conversions
    {40, "folder"},                  // Account Group, Item Group
    {44, "system-log-out"},          // Exit
    {45, "list-remove"},             // Payment: money goes out
    {47, "package-x-generic"},       // Item
    {48, "document-properties"},     // Purchase Type
    {49, "emblem-system"},           // Sale Type
    {51, "office-calendar"},         // Calendar
    {52, "applications-accessories"},// Unit
    {55, "list-add"},                // Receipt: money comes in
    {59, "go-next"},                 // Debit Note
    {60, "go-previous"},             // Credit Note
    {61, "preferences-system"},      // Options
};

// The icon at the size, or a null image.
QImage iconImage(const QIcon& icon, int size)
{
    if (icon.isNull())
        return {};
    const QImage image = icon.pixmap(size, size).toImage();
    if (image.isNull())
        return {};
    return image.size() == QSize(size, size)
        ? image
        : image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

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

QString ImageList::iconName(int n)
{
    for (const Named& k : kNames)
        if (k.number == n)
            return QString::fromLatin1(k.name);
    return {};
}

QList<int> ImageList::namedPictures()
{
    QList<int> list;
    for (const Named& k : kNames)
        list << k.number;
    return list;
}

ImageList::ImageList(const QString& iconFolder)
{
    m_small.reserve(kCount);
    for (int n = 1; n <= kCount; ++n) {
        const QString name = iconName(n);
        QImage small, large;
        Origin origin = Origin::Drawn;
        if (!name.isEmpty()) {
            const QIcon themed = QIcon::fromTheme(name);
            small = iconImage(themed, kSize);
            large = iconImage(themed, 2 * kSize);
            if (!small.isNull()) {
                origin = Origin::Theme;
            } else {
                const auto file = [&](int size) {
                    return paths::join(iconFolder, QStringLiteral("%1/%2.png").arg(size).arg(name));
                };
                small = QImage(file(kSize));
                large = QImage(file(2 * kSize));
                if (!small.isNull() && small.size() != QSize(kSize, kSize))
                    small = small.scaled(kSize, kSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                if (!small.isNull())
                    origin = Origin::OwnSet;
            }
        }
        if (small.isNull()) {
            small = drawPicture(n);
            large = QImage();
        }
        m_small << small;
        m_large << large;
        m_origin << origin;
    }
}

const ImageList& ImageList::smallImages()
{
    static const ImageList list(paths::join(paths::programFolder(), QStringLiteral("icons")));
    return list;
}

QPixmap ImageList::pixmap(int n) const
{
    if (n < 1 || n > count())
        return {};
    return QPixmap::fromImage(m_small.at(n - 1));
}

QIcon ImageList::icon(int n) const
{
    if (n < 1 || n > count())
        return {};
    QIcon icon(QPixmap::fromImage(m_small.at(n - 1)));
    if (!m_large.at(n - 1).isNull())
        icon.addPixmap(QPixmap::fromImage(m_large.at(n - 1)));
    return icon;
}
