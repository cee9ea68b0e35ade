#pragma once
// Lays the rows of a report out on pages: which band goes where on which page,
// and every text already filled in (fields formatted, sums added up, page
// numbers counted). Nothing here paints; the painter draws the result.

#include "platform/report/DataSet.h"
#include "platform/report/Layout.h"
#include "platform/report/Units.h"

#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace report {

enum class BandKind { PageHeader, ReportHeader, GroupHeader, Detail, GroupFooter, ReportFooter, PageFooter };

// One band placed on a page.
struct PlacedBand {
    BandKind kind = BandKind::Detail;
    int group = -1;   // the group level of group headers and footers
    int row = -1;     // the row the band shows (detail, group header), or the last row of its scope
    double top = 0;   // mm from the top edge of the page
    double height = 0;
};

// One thing to draw, in page coordinates (mm from the page's top-left corner).
struct DrawItem {
    enum class Kind { Text, Line, Box, Picture };
    Kind kind = Kind::Text;
    int band = -1;  // index into the page's bands
    QRectF rect;
    QLineF line;
    QString text;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    LineBreaks breaks = LineBreaks::AtBlanks;  // where a wrapped text breaks its lines
    bool fits = true;  // false: even at the smallest size the text is cut
    QString source;    // a text that does not fit: the element's text as the layout writes it
    double penWidth = 0.2;
    QStringList pictureCandidates;  // the files to try, in order; the first that loads is drawn
};

struct Page {
    QList<PlacedBand> bands;
    QList<DrawItem> items;
};

// A text that does not fit its cell even at the smallest size it may shrink
// to: the printout cuts it.
struct Overflow {
    int page = -1;
    QString item;  // the band and the element's text as the layout writes it ("detail: {T3}")
    QString text;  // the text as filled in
    QRectF rect;   // the cell, mm on the page
};

struct Document {
    QString title;
    PageSetup page;
    QList<Page> pages;
    // The texts of a page, top to bottom and left to right (tests and checks).
    QStringList pageTexts(int page) const;
    // Every text of every page that is cut, in page order.
    QList<Overflow> overflows() const;
};

// Height in mm that a wrapped text needs within the width (mm).
using TextMeasure = std::function<double(const FontSpec& font, const QString& text, double widthMm)>;

struct RenderContext {
    QVariantMap params;     // values for {param:Name} and picture sources "param:Name"
    QString pictureFolder;  // where "file:" pictures and fallbacks are looked for
    TextMeasure measure;    // the height of growing texts; empty: measured with the fonts (needs a GUI application)
};

// The measure the painter matches (a font at the resolution the painter uses),
// the text broken at blanks.
double measureText(const FontSpec& font, const QString& text, double widthMm);

// A text never runs out of its cell. A line that is too wide is drawn in a
// smaller font, down to kSmallestFontShare of the layout's size, and when even
// that is too wide it takes more lines within the cell's height. A wrapped
// text breaks at blanks, shrinking until its longest word fits; failing that
// it also breaks after commas, and only then inside words (LineBreaks). One
// that may not grow shrinks until its lines fit the cell's height. What still
// does not fit is cut and reported (Document::overflows).
constexpr double kSmallestFontShare = 0.5;

struct TextFit {
    FontSpec font;      // at the size the text is drawn
    bool wrap = false;  // drawn in lines
    LineBreaks breaks = LineBreaks::AtBlanks;
    double height = 0;  // mm the lines need (wrapped texts)
    bool fits = true;
};
TextFit fitText(const FontSpec& font, const QString& text, const QSizeF& cellMm, bool wrap, bool grow);

// Lays the data out. The rows are first put in the layout's order (stable),
// then grouped on the group fields as they come. A column that the layout
// names and the data lacks throws ProgramError.
Document paginate(const Layout& layout, DataSet data, const RenderContext& context = {});

// The layout with its automatic columns turned into elements for this data.
Layout expandAutoColumns(const Layout& layout, const DataSet& data);

} // namespace report
