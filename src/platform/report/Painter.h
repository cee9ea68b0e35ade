#pragma once
// Draws the pages of a laid-out report. One routine paints a page; the
// viewer's page images, the PDF file and the printer all go through it.

#include "platform/report/Paginator.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

namespace report {

// Paints the page with its top-left corner at the painter's origin, at the
// given resolution of the painter's device (dots per inch).
void paintPage(QPainter& painter, const Document& document, int page, double dpiX, double dpiY);

// The page as an image for the screen: zoom in per cent of its real size at
// the screen's resolution.
QImage renderPageImage(const Document& document, int page, double zoomPercent, double screenDpi = 96);

// Writes every page into a PDF file. Throws ProgramError when the file cannot
// be written.
void writePdf(const Document& document, const QString& path);

// Prints the pages the printer asks for (all, or its from-to range). Throws
// ProgramError when printing cannot start or cannot finish (the spool or the
// output file failing at the end).
void printDocument(const Document& document, QPrinter& printer);

// The first candidate that loads as a picture (empty when none does).
QString choosePicture(const QStringList& candidates);

} // namespace report
