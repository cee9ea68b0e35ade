/*
 * Turns laid-out pages into pixels, a PDF or a print job. Item positions in millimetres become
 * units of 1/720 inch, and the painter's scale alone maps those units to the device, so every
 * output runs the same drawing code. The PDF and print paths pull pages one at a time from a
 * PageSource through a callback that starts a page, paints it and reports progress. A false from
 * the progress function travels back through that callback and ends the job as cancelled, while
 * device failures are thrown as ProgramError.
 */
#include "platform/report/Painter.h"

#include "platform/PrivateFiles.h"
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

// Tries the candidates in order and returns the first that decodes; a missing, empty or
// undecodable one just passes the turn to the next. A null image means none worked. Auto-transform
// applies the orientation stored in the picture, so a photo taken sideways comes out upright.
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
    // The half unit (1/1440 inch) of tolerance keeps rounding in the measured width from eliding a
    // line that was fitted exactly. TextDontClip below then lets that sliver show instead of
    // cutting it.
    const QString shown = fm.horizontalAdvance(item.text) > r.width() + 0.5
        ? fm.elidedText(item.text, Qt::ElideRight, r.width())
        : item.text;
    p.drawText(r, static_cast<int>(item.align) | Qt::TextSingleLine | Qt::TextDontClip, shown);
}

QPageLayout pageLayout(const PageSetup& setup)
{
    const QSizeF size = setup.size;
    const bool landscape = size.width() > size.height();
    // QPageSize is given upright and the orientation turns it: a setup of 297 x 210 mm becomes a
    // 210 x 297 page marked Landscape, which is 297 wide again. ExactMatch keeps the given size
    // instead of snapping to a similar standard one.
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
        // canRead() only looks at the start of the file, so the picture is decoded in full as
        // well: a truncated file must not be chosen.
        if (reader.canRead() && !reader.read().isNull())
            return path;
    }
    return {};
}

void paintPage(QPainter& p, const Document& document, int page, double dpiX, double dpiY)
{
    // A page number outside the document paints nothing.
    if (page < 0 || page >= document.pages.size())
        return;
    paintPage(p, document.pages.at(page), dpiX, dpiY);
}

void paintPage(QPainter& p, const Page& page, double dpiX, double dpiY)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // From here on, one painter unit is 1/720 inch. At 600 dpi the scale is 600/720 = 0.833, so a
    // width of 210 mm, about 5953 units, covers about 4961 pixels.
    p.scale(dpiX / kUnitsPerInch, dpiY / kUnitsPerInch);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    for (const DrawItem& item : page.items) {        switch (item.kind) {
        case DrawItem::Kind::Text:
            if (!item.text.isEmpty())
                drawText(p, item);
            break;
        case DrawItem::Kind::Line:
            // The flat cap ends the line exactly at its points; a square cap would lengthen it by
            // half the pen width at each end. The plain black pen is put back afterwards because
            // text items draw with the current pen.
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
            // The picture fills the box in one direction and is centred in the other: 400 x 200
            // pixels in a box of 1000 x 1000 units becomes 1000 x 500, placed 250 units below the
            // top.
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
    // value() yields an empty default page for a number out of range, where at() would not allow
    // one.
    return renderPageImage(document.pages.value(page), document.page, zoomPercent, screenDpi);
}

QImage renderPageImage(const Page& page, const PageSetup& setup, double zoomPercent, double screenDpi)
{
    const double dpi = screenDpi * zoomPercent / 100.0;
    // A page 210 x 297 mm at 96 dpi and 100 per cent gives 794 x 1123 pixels. The minimum of one
    // pixel below keeps the image valid for the painter at tiny sizes or zooms.
    const QSize size(qRound(setup.size.width() / 25.4 * dpi), qRound(setup.size.height() / 25.4 * dpi));
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter p(&image);
    paintPage(p, page, dpi, dpi);
    p.end();
    return image;
}

bool writePdf(const PageSource& pages, const QString& path, const Progress& progress)
{
    const auto fail = [&] { return ProgramError(kSource, QStringLiteral("The file %1 could not be written.").arg(path)); };
    // Written beside the file and put in its place at the end: a file
    // stopped halfway never stands under the name. Its owner alone reads it
    // (0600): a printout carries parties and amounts.
    privatefiles::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fail();
    const int count = pages.pageCount();
    bool done = true;
    {
        // The writer and painter live in this block so that both are finished with the file before
        // it is committed or cancelled.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(pages.title());
        writer.setCreator(QStringLiteral("Quillary"));
        writer.setPageLayout(pageLayout(pages.pageSetup()));
        QPainter p;
        if (!p.begin(&writer))
            throw fail();
        if (progress && !progress(0, count))
            done = false;
        else
            done = pages.forEachPage(0, count - 1, [&](int index, const Page& page) {
                // The writer opens with its first page already started, so a new one is begun only
                // before the later pages.
                if (index > 0)
                    writer.newPage();
                paintPage(p, page, writer.resolution(), writer.resolution());
                return !progress || progress(index + 1, count);
            });
        // The painter is ended even after a cancel, but its failure counts only when the file was
        // to be kept.
        if (!p.end() && done)
            throw fail();
    }
    if (!done) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        throw fail();
    return true;
}

void writePdf(const Document& document, const QString& path)
{
    writePdf(*pagesOf(document), path);
}

bool printDocument(const PageSource& pages, QPrinter& printer, const Progress& progress)
{
    // Puts the origin at the corner of the paper, not of the printable area, to match the zero
    // margins of the layout.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(pages.pageSetup()));
    if (printer.docName().isEmpty())
        printer.setDocName(pages.title());
    int from = 0;
    int to = pages.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // The printer counts pages from 1, with 0 for no range set; the source counts from 0.
        // Asking for pages 3 to 5 of a 4-page report gives from = 2, to = 3 and a count of 2.
        from = printer.fromPage() - 1;
        if (printer.toPage() > 0)
            to = std::min(to, printer.toPage() - 1);
    }
    const int count = std::max(0, to - from + 1);
    QPainter p;
    if (!p.begin(&printer))
        throw ProgramError(kSource, QStringLiteral("Printing could not start on %1.").arg(printerLabel(printer)));
    bool done = !progress || progress(0, count);
    if (done)
        done = pages.forEachPage(from, to, [&](int index, const Page& page) {
            if (index > from)
                printer.newPage();
            paintPage(p, page, printer.resolution(), printer.resolution());
            // Progress counts within the printed range: when printing starts at index 2, that page
            // reports 1.
            return !progress || progress(index - from + 1, count);
        });
    if (!done) {
        // Aborting comes before end(), since ending the painter normally would complete the job
        // and send it on.
        printer.abort();
        p.end();
        return false;
    }
    // The spool is finished (or the output file written) only here.
    if (!p.end())
        throw ProgramError(kSource, QStringLiteral("Printing could not finish on %1.").arg(printerLabel(printer)));
    return true;
}

void printDocument(const Document& document, QPrinter& printer)
{
    printDocument(*pagesOf(document), printer);
}

} // namespace report
