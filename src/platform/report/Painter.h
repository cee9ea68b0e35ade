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
void paintPage(QPainter& painter, const Page& page, double dpiX, double dpiY);
void paintPage(QPainter& painter, const Document& document, int page, double dpiX, double dpiY);

// The page as an image for the screen: zoom in per cent of its real size at
// the screen's resolution.
QImage renderPageImage(const Page& page, const PageSetup& setup, double zoomPercent, double screenDpi = 96);
QImage renderPageImage(const Document& document, int page, double zoomPercent, double screenDpi = 96);

// Writes every page into a PDF file, a page at a time, telling progress the
// pages written. The file is there only once every page is: when progress
// stops the writing, no file is left and the result is false. Throws
// ProgramError when the file cannot be written.
bool writePdf(const PageSource& pages, const QString& path, const Progress& progress = {});
void writePdf(const Document& document, const QString& path);

// Prints the pages the printer asks for (all, or its from-to range), a page at
// a time, telling progress the pages sent; false when progress stopped it (the
// job is then abandoned). Throws ProgramError when printing cannot start or
// cannot finish (the spool or the output file failing at the end).
bool printDocument(const PageSource& pages, QPrinter& printer, const Progress& progress = {});
void printDocument(const Document& document, QPrinter& printer);

// The first candidate that loads as a picture (empty when none does).
QString choosePicture(const QStringList& candidates);

} // namespace report
