#pragma once
// A report layout: the page, the bands and the elements placed on them, as
// read from a layout file (LayoutLoader.h). All measures are millimetres; an
// element's position is relative to the top-left corner of its band, whose
// left edge is the page's left margin.

#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace report {

struct FontSpec {
    QString family;
    double size = 9;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

// One piece of a text: literal text or a value filled in when the band is placed.
struct Segment {
    enum class Kind {
        Literal,  // text as written
        Field,    // a column of the current row
        Param,    // a value handed to the renderer (the photo path of a case, ...)
        Sum,      // the sum of a column over the band's rows (group, report or page)
        Count,    // the number of rows of the band's scope
        Page,     // the page number
        Pages,    // the number of pages
    };
    Kind kind = Kind::Literal;
    QString text;    // the literal text, or the column / parameter name
    QString format;  // "#,##0.00", "0.00", "0", "#,##0", a date format like "dd-MM-yyyy", or empty
};

// Where a picture may come from; the first that loads is drawn.
struct PictureSource {
    enum class Kind { Field, Param, File };
    Kind kind = Kind::File;
    QString name;               // column, parameter or file name (relative to the picture folder)
    bool emptyEndsChain = false; // an empty value skips the rest of the chain (the fallback stays)
};

struct Element {
    enum class Kind { Text, Line, Box, Picture };
    Kind kind = Kind::Text;
    QRectF rect;                 // text, box, picture
    QLineF line;                 // line
    QList<Segment> segments;     // text
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;           // break the text into lines within the width
    bool grow = false;           // the band grows to fit the wrapped text
    bool blankWhenZero = false;  // a number that is 0 prints as nothing
    QString printWhen;           // a column that must be non-empty (and non-zero) for the element to print
    double penWidth = 0.2;       // lines and boxes, mm
    QList<PictureSource> pictures;
    QString fallbackPicture;     // file drawn when no source loads
};

struct Band {
    bool present = false;
    double height = 0;
    QString printWhen;  // a column that must be non-empty (and non-zero) for the band to print
    QList<Element> elements;
};

struct Group {
    QString field;        // rows with the same value of the column form one group
    bool newPage = false; // every group after the first starts on a new page
    Band header;
    Band footer;
};

// Columns chosen from the data when the report is drawn: every listed column
// that holds a value in some row gets a caption in the page header, a cell in
// the detail band and, for number columns, a sum in the report footer.
struct AutoColumns {
    bool enabled = false;
    QStringList fields;          // candidate columns in order (ranges like "T1-T15" already expanded)
    QStringList numberFields;    // the candidates that are numbers
    double headerTop = 0;        // in the page header
    double headerHeight = 5;
    double rowHeight = 5;        // the detail band's height
    double footerTop = 1;        // in the report footer
    QString numberFormat = QStringLiteral("#,##0.00");
    bool sums = true;
    FontSpec headerFont;
};

struct PageSetup {
    QSizeF size{210, 297};  // mm, already turned for landscape
    QMarginsF margins{10, 10, 10, 10};
    double bodyWidth() const { return size.width() - margins.left() - margins.right(); }
};

// The data the layout is drawn over. The renderer does not read databases:
// whoever draws the report fetches these rows.
struct SourceSpec {
    QString table = QStringLiteral("Printing");
    QString database;  // "company", "companies" or "cake"; empty: the report's own default
    QStringList orderBy;  // columns the rows are put in order by, before grouping
};

struct Layout {
    QString name;   // the file's base name
    QString title;  // the document's title (PDF title, print job name)
    PageSetup page;
    FontSpec font;  // default font of the texts
    SourceSpec source;
    Band pageHeader;
    Band reportHeader;
    QList<Group> groups;  // outermost first
    Band detail;
    Band reportFooter;
    Band pageFooter;
    AutoColumns autoColumns;
};

} // namespace report
