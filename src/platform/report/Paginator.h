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
#include <memory>
#include <optional>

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

// The texts of a page, top to bottom and left to right.
QStringList pageTexts(const Page& page);
// The texts of the page that are cut (the page's index in Overflow::page).
QList<Overflow> overflows(const Page& page, int index);

// Hands over a page laid out (its index from 0); false stops.
using PageVisitor = std::function<bool(int index, const Page& page)>;
// Told how far a long piece of work has come (done of total); false stops it.
using Progress = std::function<bool(int done, int total)>;

// The pages the viewer, the PDF file and the printer draw: laid out when
// asked for, or all at hand (a Document).
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual QString title() const = 0;
    virtual PageSetup pageSetup() const = 0;
    virtual int pageCount() const = 0;
    virtual Page page(int index) const = 0;
    // Hands over the pages first..last in order, one at a time; false when
    // the visitor stopped.
    virtual bool forEachPage(int first, int last, const PageVisitor& visit) const;
    QStringList pageTexts(int index) const { return report::pageTexts(page(index)); }
};

// A Document as a page source.
std::shared_ptr<const PageSource> pagesOf(Document document);

// Height in mm that a wrapped text needs within the width (mm). A count may
// ask it from several threads at once.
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

// The first page of a report whose rows are still being read, laid out from
// the rows read so far (in the table's order): exactly the report's first
// page, its page total ({PAGES}) shown as pagesText. Nothing when the rows
// read do not yet reach past the first page, or when no rows short of all
// can tell it (the layout puts its rows in order, sizes its columns over
// every row, or sums or counts in the report's header or a group's header).
std::optional<Page> firstPageEarly(const Layout& layout, const DataSet& rowsSoFar, const QString& pagesText,
    const RenderContext& context = {});

// Lays the data out. The rows are first put in the layout's order (stable),
// then grouped on the group fields as they come. A column that the layout
// names and the data lacks throws ProgramError.
Document paginate(const Layout& layout, DataSet data, const RenderContext& context = {});

// The layout with its automatic columns turned into elements for this data.
Layout expandAutoColumns(const Layout& layout, const DataSet& data);

// The columns of the data that the layout reads (fields, sums, conditions,
// groups, order and the candidates of its automatic columns).
QStringList columnsUsed(const Layout& layout);

// Orders two stored values as the layout's order does: empty first, numbers
// by value, texts without regard to case.
int compareValues(const QVariant& a, const QVariant& b);

// A report laid out a page at a time, in memory that does not grow with its
// pages. A first pass (count) runs over every row and notes where each page
// begins, keeping no page content; a page asked for is then laid out again
// from its beginning. The pages come out exactly as paginate lays them out.
// Once counted, the report may be read from several threads at once.
class PagedReport : public PageSource {
public:
    // Throws ProgramError as paginate does.
    PagedReport(const Layout& layout, DataSet data, const RenderContext& context = {});
    ~PagedReport() override;

    // Puts the rows in order and counts the pages; progress is told the rows
    // done. False when progress stopped it (the report then has no pages).
    bool count(const Progress& progress = {});

    QString title() const override;
    void setTitle(const QString& title);
    PageSetup pageSetup() const override;
    int pageCount() const override;
    Page page(int index) const override;
    bool forEachPage(int first, int last, const PageVisitor& visit) const override;
    // Every text of every page that is cut, in page order.
    QList<Overflow> overflows() const;

    // The laid-out pages held now, and the most ever held at once.
    int pagesHeld() const;
    int peakPagesHeld() const;
    // Bytes of what the report keeps to find its pages again (a few per page).
    qint64 bookmarkBytes() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace report
