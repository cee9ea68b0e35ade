#include "platform/report/Painter.h"

#include "platform/ProgramError.h"
#include "platform/report/Units.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

namespace {

const QString kSource = QStringLiteral("Report");

QRectF units(const QRectF& mm)
{
    return QRectF(mm.left() * kUnitsPerMm, mm.top() * kUnitsPerMm, mm.width() * kUnitsPerMm,
        mm.height() * kUnitsPerMm);
}

QImage loadPicture(const QStringList& candidates)
{
    for (const QString& path : candidates) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        QImageReader reader(path);
        reader.setAutoTransform(true);
        QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    return {};
}

void drawText(QPainter& p, const DrawItem& item)
{
    const QFont font = toQFont(item.font);
    const QRectF r = units(item.rect);
    if (item.wrap) {
        drawWrapped(p, font, r, item.align, item.text, item.breaks);
        return;
    }
    p.setFont(font);
    // The paginator has already shrunk a line that is too wide; one that
    // still does not fit (reported as cut) ends in an ellipsis rather than
    // running over its neighbour.
    const QFontMetricsF fm(p.font());
    const QString shown = fm.horizontalAdvance(item.text) > r.width() + 0.5
        ? fm.elidedText(item.text, Qt::ElideRight, r.width())
        : item.text;
    p.drawText(r, static_cast<int>(item.align) | Qt::TextSingleLine | Qt::TextDontClip, shown);
}

QPageLayout pageLayout(const Document& document)
{
    const QSizeF size = document.page.size;
    const bool landscape = size.width() > size.height();
    const QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter, QString(),
        QPageSize::ExactMatch);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
        QPageLayout::Millimeter);
}

// The printer as the error texts name it: its name, or the file it prints to.
QString printerLabel(const QPrinter& printer)
{
    return printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
}

} // namespace

QString choosePicture(const QStringList& candidates)
{
    for (const QString& path : candidates) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        QImageReader reader(path);
        if (reader.canRead() && !reader.read().isNull())
            return path;
    }
    return {};
}

void paintPage(QPainter& p, const Document& document, int page, double dpiX, double dpiY)
{
    if (page < 0 || page >= document.pages.size())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.scale(dpiX / kUnitsPerInch, dpiY / kUnitsPerInch);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    for (const DrawItem& item : document.pages.at(page).items) {
        switch (item.kind) {
        case DrawItem::Kind::Text:
            if (!item.text.isEmpty())
                drawText(p, item);
            break;
        case DrawItem::Kind::Line:
            p.setPen(QPen(Qt::black, item.penWidth * kUnitsPerMm, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QLineF(item.line.p1() * kUnitsPerMm, item.line.p2() * kUnitsPerMm));
            p.setPen(Qt::black);
            break;
        case DrawItem::Kind::Box:
            p.setPen(QPen(Qt::black, item.penWidth * kUnitsPerMm));
            p.drawRect(units(item.rect));
            p.setPen(Qt::black);
            break;
        case DrawItem::Kind::Picture: {
            const QImage image = loadPicture(item.pictureCandidates);
            if (image.isNull())
                break;
            const QRectF box = units(item.rect);
            QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.left() + (box.width() - size.width()) / 2,
                box.top() + (box.height() - size.height()) / 2, size.width(), size.height());
            p.drawImage(target, image);
            break;
        }
        }
    }
    p.restore();
}

QImage renderPageImage(const Document& document, int page, double zoomPercent, double screenDpi)
{
    const double dpi = screenDpi * zoomPercent / 100.0;
    const QSize size(qRound(document.page.size.width() / 25.4 * dpi), qRound(document.page.size.height() / 25.4 * dpi));
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter p(&image);
    paintPage(p, document, page, dpi, dpi);
    p.end();
    return image;
}

void writePdf(const Document& document, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Quillary"));
    writer.setPageLayout(pageLayout(document));
    QPainter p;
    if (!p.begin(&writer))
        throw ProgramError(kSource, QStringLiteral("The file %1 could not be written.").arg(path));
    for (int i = 0; i < document.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(p, document, i, writer.resolution(), writer.resolution());
    }
    if (!p.end())
        throw ProgramError(kSource, QStringLiteral("The file %1 could not be written.").arg(path));
}

void printDocument(const Document& document, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(document));
    if (printer.docName().isEmpty())
        printer.setDocName(document.title);
    int from = 0;
    int to = static_cast<int>(document.pages.size()) - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        if (printer.toPage() > 0)
            to = std::min(to, printer.toPage() - 1);
    }
    QPainter p;
    if (!p.begin(&printer))
        throw ProgramError(kSource, QStringLiteral("Printing could not start on %1.").arg(printerLabel(printer)));
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        paintPage(p, document, i, printer.resolution(), printer.resolution());
    }
    // The spool is finished (or the output file written) only here.
    if (!p.end())
        throw ProgramError(kSource, QStringLiteral("Printing could not finish on %1.").arg(printerLabel(printer)));
}

} // namespace report
