#include "platform/report/Paginator.h"

#include "platform/Amounts.h"
#include "platform/ProgramError.h"
#include "platform/WorkThreads.h"
#include "platform/report/Format.h"
#include "platform/report/Units.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <thread>
#include <vector>

namespace report {

namespace {

// An element's text as the layout file writes it, placeholders and all.
QString writtenText(const QList<Segment>& segments)
{
    QString out;
    for (const Segment& s : segments) {
        const QString format = s.format.isEmpty() ? QString() : QStringLiteral("|") + s.format;
        switch (s.kind) {
        case Segment::Kind::Literal: out += s.text; break;
        case Segment::Kind::Field: out += QStringLiteral("{%1%2}").arg(s.text, format); break;
        case Segment::Kind::Param: out += QStringLiteral("{param:%1%2}").arg(s.text, format); break;
        case Segment::Kind::Sum: out += QStringLiteral("{sum:%1%2}").arg(s.text, format); break;
        case Segment::Kind::Count: out += QStringLiteral("{count%1}").arg(format); break;
        case Segment::Kind::Page: out += QStringLiteral("{PAGE}"); break;
        case Segment::Kind::Pages: out += QStringLiteral("{PAGES}"); break;
        }
    }
    return out;
}

// Stands for the number of pages until the last page is known.
const QChar kPagesMark(0xE000);

QString groupKey(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (isNumeric(v))
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Rows of a page, as runs of consecutive rows (first, last).
using RowRuns = QList<QPair<int, int>>;

// The rows a sum or count runs over: first..last, inclusive; or runs.
struct Scope {
    int first = 0;
    int last = -1;
    const RowRuns* runs = nullptr;
};

// Where a run of the layout stands at the start of a row's turn: enough to
// lay the report out again from there. A page is found again from the
// bookmark of the turn in which it began.
struct Bookmark {
    int row = -1;  // -1: the beginning of the report
    int pages = 0; // pages begun before the turn
    double y = 0;
    bool pageHasBody = false;
    int lastRowOnPage = -1;
    RowRuns pageRows;
    QList<int> groupStart;

    qint64 bytes() const
    {
        return static_cast<qint64>(sizeof(Bookmark) + pageRows.size() * sizeof(QPair<int, int>)
            + groupStart.size() * sizeof(int));
    }
};

// The layout and its rows, ready to be laid out: automatic columns expanded,
// rows in the layout's order, and where each group begins.
struct Prepared {
    Layout layout;
    DataSet data;
    RenderContext context;
    QList<QList<int>> groupStarts;  // per level, the rows that begin a group (in order)
    QList<int> groupColumns;        // per level, the group field's column
};

// Stops a run once the pages wanted are handed over.
struct StopRun {};

class Paginator {
public:
    // content: lay the pages out in full from page first on; before it (and
    // without content) only the heights that place the bands are worked out.
    Paginator(const Prepared& prepared, bool content, int first)
        : P(prepared), L(prepared.layout), D(prepared.data), R(prepared.data), C(prepared.context),
          m_content(content), m_first(first)
    {
        const double pageHeight = L.page.size.height();
        m_bodyTop = L.page.margins.top();
        m_footerTop = pageHeight - L.page.margins.bottom() - (L.pageFooter.present ? L.pageFooter.height : 0);
    }

    // Lays the report out from the bookmark (or the beginning), handing each
    // page from the first one on to visit. marks, when given, gets the
    // bookmark of every page as it begins. False when visit or progress
    // stopped the run before the end.
    bool run(const Bookmark* from, const PageVisitor& visit, QList<Bookmark>* marks, const Progress& progress = {})
    {
        m_visit = &visit;
        m_marks = marks;
        const int n = D.rowCount();
        const int levels = static_cast<int>(L.groups.size());
        try {
            int i = 0;
            if (!from || from->row < 0) {
                m_groupStart = QList<int>(levels, 0);
                m_top = Bookmark{};
                m_top.groupStart = m_groupStart;
                startPage(n > 0 ? 0 : -1);
                place(BandKind::ReportHeader, -1, L.reportHeader, n > 0 ? 0 : -1, Scope{0, n - 1});
            } else {
                i = from->row;
                m_pages = from->pages;
                m_y = from->y;
                m_pageHasBody = from->pageHasBody;
                m_lastRowOnPage = from->lastRowOnPage;
                m_pageRows = from->pageRows;
                m_groupStart = from->groupStart;
            }
            for (; i < n; ++i) {
                if (progress && i % 1024 == 0 && !progress(i, n))
                    return false;
                takeTop(i);
                turn(i, levels);
            }
            takeTop(n);
            for (int g = levels - 1; g >= 0 && n > 0; --g)
                place(BandKind::GroupFooter, g, L.groups[g].footer, n - 1, Scope{m_groupStart[g], n - 1});
            place(BandKind::ReportFooter, -1, L.reportFooter, n - 1, Scope{0, n - 1});
            finishPage();
        } catch (const StopRun&) {
            return false;
        }
        if (progress)
            progress(n, n);
        return true;
    }

    int pagesBegun() const { return m_pages; }

    // The height of the detail band (or a copy of it) at the row, as a run
    // without content works it out (0 where the band does not print).
    double detailHeight(const Band& detail, int row) const { return bandHeight(detail, row, Scope{row, row}); }
    // The detail band's height at every row, worked out before: a run
    // without content reads it there.
    void useDetailHeights(const std::vector<double>* heights) { m_detailHeights = heights; }
    // The row whose turn runs now (the row count once every row has had
    // its turn).
    int turnRow() const { return m_top.row; }

private:
    const Prepared& P;
    const Layout& L;
    const DataSet& D;
    mutable DataSet::Reader R;
    const RenderContext& C;
    const bool m_content;
    const int m_first;
    const PageVisitor* m_visit = nullptr;
    QList<Bookmark>* m_marks = nullptr;
    Page m_page;       // the page being laid out (when it is one to hand over)
    int m_pages = 0;   // pages begun; the current page's number
    double m_bodyTop = 0;
    double m_footerTop = 0;
    double m_y = 0;
    bool m_pageHasBody = false;
    int m_lastRowOnPage = -1;
    RowRuns m_pageRows;
    QList<int> m_groupStart;
    Bookmark m_top;          // the state at the start of the current turn
    bool m_topMarked = false; // a page has begun in the current turn
    const std::vector<double>* m_detailHeights = nullptr;

    // The current page is laid out in full (it is handed over).
    bool collecting() const { return m_content && m_pages - 1 >= m_first; }
    // A band resolved now may land on the next page (when it does not fit).
    bool mayCollect() const { return m_content && m_pages >= m_first; }

    void takeTop(int row)
    {
        m_top.row = row;
        m_top.pages = m_pages;
        m_top.y = m_y;
        m_top.pageHasBody = m_pageHasBody;
        m_top.lastRowOnPage = m_lastRowOnPage;
        m_top.groupStart = m_groupStart;
        m_topMarked = false;
    }

    void turn(int i, int levels)
    {
        const int broken = i == 0 ? 0 : breakLevel(i);
        if (i > 0 && broken < levels) {
            for (int g = levels - 1; g >= broken; --g)
                place(BandKind::GroupFooter, g, L.groups[g].footer, i - 1, Scope{m_groupStart[g], i - 1});
        }
        if (broken < levels)
            keepHeadersWithRow(broken, i);
        for (int g = broken; g < levels; ++g) {
            if (L.groups[g].newPage && i > 0 && m_pageHasBody) {
                finishPage();
                startPage(i);
            }
            m_groupStart[g] = i;
            place(BandKind::GroupHeader, g, L.groups[g].header, i, Scope{i, groupEnd(g, i)});
        }
        if (place(BandKind::Detail, -1, L.detail, i, Scope{i, i}) || !L.detail.present)
            addPageRow(i);
    }

    void addPageRow(int row)
    {
        if (!m_pageRows.isEmpty() && m_pageRows.last().second == row - 1)
            m_pageRows.last().second = row;
        else
            m_pageRows.append({row, row});
    }

    QVariant value(int row, const QString& name) const { return R.value(row, D.column(name)); }

    // The first group level that begins at the row (the levels when none):
    // read from where the groups begin, no value read again.
    int breakLevel(int i) const
    {
        for (int g = 0; g < L.groups.size(); ++g) {
            const QList<int>& starts = P.groupStarts[g];
            if (std::binary_search(starts.begin(), starts.end(), i))
                return g;
        }
        return static_cast<int>(L.groups.size());
    }

    // The last row of the group of the level that begins at the row.
    int groupEnd(int level, int row) const
    {
        const QList<int>& starts = P.groupStarts[level];
        const auto next = std::upper_bound(starts.begin(), starts.end(), row);
        return next == starts.end() ? D.rowCount() - 1 : *next - 1;
    }

    double bandHeight(const Band& band, int row, Scope scope) const
    {
        if (!band.present || !prints(band, row))
            return 0;
        double h = 0;
        resolve(band, row, scope, &h, false);
        return h;
    }

    // Group headers do not stand alone at the foot of a page: when they and
    // the row they open do not fit, the page ends before them.
    void keepHeadersWithRow(int fromLevel, int row)
    {
        double needed = bandHeight(L.detail, row, Scope{row, row});
        for (int g = fromLevel; g < L.groups.size(); ++g) {
            if (L.groups[g].newPage && row > 0)
                return; // that group starts a page of its own anyway
            needed += bandHeight(L.groups[g].header, row, Scope{row, groupEnd(g, row)});
        }
        if (m_pageHasBody && m_y + needed > m_footerTop + 1e-9) {
            finishPage();
            startPage(row);
        }
    }

    void startPage(int row)
    {
        if (m_marks && !m_topMarked) {
            // The bookmark of the turn: its page rows are still the turn's.
            Bookmark mark = m_top;
            mark.pageRows = m_pageRows;
            m_marks->append(mark);
            m_topMarked = true;
        } else if (m_marks) {
            m_marks->append(m_marks->last());
        }
        ++m_pages;
        m_page = Page{};
        m_y = m_bodyTop;
        m_pageHasBody = false;
        m_pageRows.clear();
        m_lastRowOnPage = row;
        if (L.pageHeader.present && prints(L.pageHeader, row)) {
            double h = 0;
            QList<DrawItem> items = resolve(L.pageHeader, row, Scope{}, &h, collecting());
            add(BandKind::PageHeader, -1, row, h, items);
        }
    }

    void finishPage()
    {
        if (L.pageFooter.present && prints(L.pageFooter, m_lastRowOnPage)) {
            double h = 0;
            QList<DrawItem> items =
                resolve(L.pageFooter, m_lastRowOnPage, Scope{0, -1, &m_pageRows}, &h, collecting());
            m_y = m_footerTop;
            add(BandKind::PageFooter, -1, m_lastRowOnPage, L.pageFooter.height, items);
        }
        if (collecting()) {
            Page page = std::move(m_page);
            m_page = Page{};
            if (!(*m_visit)(m_pages - 1, page))
                throw StopRun{};
        }
    }

    bool prints(const Band& band, int row) const
    {
        return band.printWhen.isEmpty() || isPresent(value(row, band.printWhen));
    }

    // Places the band at the current position, starting a new page when it
    // does not fit. Returns true when it was placed.
    bool place(BandKind kind, int group, const Band& band, int row, Scope scope)
    {
        if (!band.present || !prints(band, row))
            return false;
        double h = 0;
        QList<DrawItem> items = resolve(band, row, scope, &h, mayCollect());
        if (m_y + h > m_footerTop + 1e-9 && m_pageHasBody) {
            finishPage();
            startPage(row);
        }
        add(kind, group, row, h, items);
        m_pageHasBody = true;
        m_lastRowOnPage = row;
        return true;
    }

    void add(BandKind kind, int group, int row, double height, QList<DrawItem>& items)
    {
        if (collecting()) {
            Page& page = m_page;
            const int index = static_cast<int>(page.bands.size());
            page.bands.append(PlacedBand{kind, group, row, m_y, height});
            const double left = L.page.margins.left();
            for (DrawItem& item : items) {
                item.band = index;
                item.rect.translate(left, m_y);
                item.line.translate(left, m_y);
                page.items.append(item);
            }
        }
        m_y += height;
    }

    QString resolveText(const QList<Segment>& segments, int row, Scope scope, bool blankWhenZero) const
    {
        QString out;
        for (const Segment& s : segments) {
            switch (s.kind) {
            case Segment::Kind::Literal: out += s.text; break;
            case Segment::Kind::Field: {
                const QVariant v = value(row, s.text);
                if (blankWhenZero && isNumeric(v) && v.toDouble() == 0)
                    break;
                out += formatValue(v, s.format);
                break;
            }
            case Segment::Kind::Param: out += formatValue(C.params.value(s.text), s.format); break;
            case Segment::Kind::Sum: {
                const double sum = sumOver(s.text, scope);
                if (blankWhenZero && std::fabs(sum) < 0.005)
                    break;
                out += formatValue(sum, s.format);
                break;
            }
            case Segment::Kind::Count: out += formatValue(count(scope), s.format); break;
            case Segment::Kind::Page: out += QString::number(m_pages); break;
            case Segment::Kind::Pages: out += kPagesMark; break;
            }
        }
        return out;
    }

    double sumOver(const QString& field, Scope scope) const
    {
        const int col = D.column(field);
        // An amount in whole paise is added in whole paise (exact however
        // many rows); any other number (a quantity, a rate) as it is.
        qint64 paise = 0;
        double rest = 0;
        const auto add = [&](double v) {
            const qint64 p = amounts::Paise(v);
            if (double(p) / 100.0 == v)
                paise += p;
            else
                rest += v;
        };
        if (scope.runs) {
            for (const auto& run : *scope.runs)
                for (int r = run.first; r <= run.second; ++r)
                    add(toNumber(R.value(r, col)));
        } else {
            for (int r = scope.first; r <= scope.last; ++r)
                add(toNumber(R.value(r, col)));
        }
        return double(paise) / 100.0 + rest;
    }

    int count(Scope scope) const
    {
        if (scope.runs) {
            int rows = 0;
            for (const auto& run : *scope.runs)
                rows += run.second - run.first + 1;
            return rows;
        }
        return std::max(0, scope.last - scope.first + 1);
    }

    QStringList pictureCandidates(const Element& e, int row) const
    {
        QStringList out;
        auto file = [&](const QString& name) {
            return QDir::isAbsolutePath(name) || C.pictureFolder.isEmpty() ? name : QDir(C.pictureFolder).filePath(name);
        };
        for (const PictureSource& s : e.pictures) {
            QString v;
            switch (s.kind) {
            case PictureSource::Kind::Field: v = value(row, s.name).toString().trimmed(); break;
            case PictureSource::Kind::Param: v = C.params.value(s.name).toString().trimmed(); break;
            case PictureSource::Kind::File: v = file(s.name); break;
            }
            if (v.isEmpty()) {
                if (s.emptyEndsChain)
                    break;
                continue;
            }
            out.append(v);
        }
        if (!e.fallbackPicture.isEmpty())
            out.append(file(e.fallbackPicture));
        return out;
    }

    // The band's items relative to its top-left corner, and its height after
    // growing texts. Without content only the height is worked out: it
    // depends on the growing texts alone (the others neither grow nor move
    // anything), so only they are filled in and measured.
    QList<DrawItem> resolve(const Band& band, int row, Scope scope, double* height, bool content) const
    {
        if (!content && m_detailHeights && &band == &L.detail) {
            *height = (*m_detailHeights)[size_t(row)];
            return {};
        }
        // A band without growing texts is as high as the layout writes it.
        if (!content
            && std::none_of(band.elements.begin(), band.elements.end(),
                [](const Element& e) { return e.kind == Element::Kind::Text && e.grow; })) {
            *height = band.height;
            return {};
        }
        struct Work {
            const Element* e;
            DrawItem item;
            double top, bottom, growth;
        };
        QList<Work> work;
        for (const Element& e : band.elements) {
            if (!content && !(e.kind == Element::Kind::Text && e.grow))
                continue;
            if (!e.printWhen.isEmpty() && !isPresent(value(row, e.printWhen)))
                continue;
            DrawItem item;
            item.font = e.font;
            item.align = e.align;
            item.wrap = e.wrap;
            item.penWidth = e.penWidth;
            double growth = 0;
            switch (e.kind) {
            case Element::Kind::Text:
                item.kind = DrawItem::Kind::Text;
                item.rect = e.rect;
                item.text = resolveText(e.segments, row, scope, e.blankWhenZero);
                if (!item.text.isEmpty()) {
                    const TextFit fit = fitText(e.font, item.text, e.rect.size(), e.wrap, e.grow);
                    item.font = fit.font;
                    item.wrap = fit.wrap;
                    item.breaks = fit.breaks;
                    item.fits = fit.fits;
                    if (!fit.fits)
                        item.source = writtenText(e.segments);
                    if (e.grow) {
                        const double needed = C.measure ? C.measure(fit.font, item.text, e.rect.width()) : fit.height;
                        growth = std::max(0.0, needed - e.rect.height());
                    }
                }
                break;
            case Element::Kind::Line:
                item.kind = DrawItem::Kind::Line;
                item.line = e.line;
                break;
            case Element::Kind::Box:
                item.kind = DrawItem::Kind::Box;
                item.rect = e.rect;
                break;
            case Element::Kind::Picture:
                item.kind = DrawItem::Kind::Picture;
                item.rect = e.rect;
                item.pictureCandidates = pictureCandidates(e, row);
                break;
            }
            const double top = e.kind == Element::Kind::Line ? std::min(e.line.y1(), e.line.y2()) : e.rect.top();
            const double bottom = e.kind == Element::Kind::Line ? std::max(e.line.y1(), e.line.y2()) : e.rect.bottom();
            work.append(Work{&e, item, top, bottom, growth});
        }
        // An element moves down by as much as the elements above it moved and
        // grew: a text below a grown text that was itself moved goes down by
        // both.
        QList<int> byTop(work.size());
        for (int i = 0; i < byTop.size(); ++i)
            byTop[i] = i;
        std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) { return work[a].top < work[b].top; });
        QList<double> shifts(work.size(), 0.0);
        for (int i : byTop)
            for (int j : byTop) {
                if (j == i || work[j].top > work[i].top)
                    break;
                if (work[j].bottom <= work[i].top + 1e-9)
                    shifts[i] = std::max(shifts[i], shifts[j] + work[j].growth);
            }
        double extra = 0;
        QList<DrawItem> out;
        for (int i = 0; i < work.size(); ++i) {
            Work& w = work[i];
            const double shift = shifts[i];
            extra = std::max(extra, shift + w.growth);
            // A text placed below the band's written height (the lines under
            // a row that show only for some rows) ends the band where it ends.
            if (w.e->kind == Element::Kind::Text && w.growth > 0)
                extra = std::max(extra, w.bottom + shift + w.growth - band.height);
            if (!content)
                continue;
            w.item.rect.translate(0, shift);
            w.item.line.translate(0, shift);
            w.item.rect.setHeight(w.item.rect.height() + w.growth);
            out.append(w.item);
        }
        *height = band.height + extra;
        return out;
    }
};

void collectFields(const Band& band, QSet<QString>& fields)
{
    if (!band.printWhen.isEmpty())
        fields.insert(band.printWhen);
    for (const Element& e : band.elements) {
        if (!e.printWhen.isEmpty())
            fields.insert(e.printWhen);
        for (const Segment& s : e.segments)
            if (s.kind == Segment::Kind::Field || s.kind == Segment::Kind::Sum)
                fields.insert(s.text);
        for (const PictureSource& p : e.pictures)
            if (p.kind == PictureSource::Kind::Field)
                fields.insert(p.name);
    }
}

QSet<QString> fieldsOf(const Layout& l)
{
    QSet<QString> fields;
    for (const Band* b : {&l.pageHeader, &l.reportHeader, &l.detail, &l.reportFooter, &l.pageFooter})
        collectFields(*b, fields);
    for (const Group& g : l.groups) {
        fields.insert(g.field);
        collectFields(g.header, fields);
        collectFields(g.footer, fields);
    }
    for (const QString& f : l.source.orderBy)
        fields.insert(f);
    return fields;
}

void checkFields(const Layout& l, const DataSet& data)
{
    const QSet<QString> fields = fieldsOf(l);
    QStringList missing;
    for (const QString& f : fields)
        if (!data.hasColumn(f))
            missing.append(f);
    if (!missing.isEmpty()) {
        missing.sort();
        throw ProgramError(QStringLiteral("Report layout"),
            QStringLiteral("The report layout %1 uses columns that its data does not have: %2")
                .arg(l.name, missing.join(QStringLiteral(", "))));
    }
}

} // namespace

namespace {

// Half a drawing unit of slack: measures of one text differ by rounding.
constexpr double kSlack = 0.5;

// The sizes a text tries, largest first: the layout's size, then down in
// tenths of a point (the finest step a font of the drawing units takes) to
// the smallest share.
QList<double> smallerSizes(double size)
{
    QList<double> out;
    const double smallest = size * kSmallestFontShare;
    for (double s = std::floor(size * 10 - 1) / 10; s >= smallest - 1e-9; s -= 0.1)
        out.append(s);
    return out;
}

// The metrics of a font. Reports measure the same few fonts over and over:
// their metrics are kept (per thread, as fonts are), found by comparing the
// fonts, with no key made for every text measured.
const QFontMetricsF& metricsOf(const FontSpec& font)
{
    thread_local std::vector<std::pair<FontSpec, std::unique_ptr<QFontMetricsF>>> metrics;
    for (const auto& [spec, fm] : metrics)
        if (spec == font)
            return *fm;
    metrics.emplace_back(font, std::make_unique<QFontMetricsF>(toQFont(font)));
    return *metrics.back().second;
}

// The width of a line of text, in drawing units.
double lineWidth(const FontSpec& font, const QString& text)
{
    return metricsOf(font).horizontalAdvance(text);
}

// The lines of a text written line by line (a name, or a bill's items one
// to a line, each ended by CR, LF or CR LF), with no other control character
// in them; each is laid out as its plain advance tells, and a line end that
// ends the text begins an empty line, as in a layout. None for another text.
std::optional<QList<QStringView>> plainLines(const QString& text)
{
    QList<QStringView> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        const QChar c = i < n ? text.at(i) : QChar(u'\n');
        if (c == u'\r' || c == u'\n') {
            lines.append(QStringView(text).mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        } else if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            return std::nullopt;
        }
    }
    return lines;
}

// How far a line of text certainly stays within its cell, unbroken: the
// advance and the laid-out line may differ by a fraction of a unit.
constexpr double kOneLineMargin = 2.0;

// How far above the size at which a too wide word would just fit the sizes
// are still tried (in points): widths grow with the size all but in step.
constexpr double kSizesSkippedShy = 0.3;

FontSpec sized(FontSpec font, double size)
{
    font.size = size;
    return font;
}

} // namespace

double measureText(const FontSpec& font, const QString& text, double widthMm)
{
    return wrappedSize(toQFont(font), text, widthMm * kUnitsPerMm).height() / kUnitsPerMm;
}

namespace {

TextFit fitTextAnew(const FontSpec& font, const QString& text, const QSizeF& cellMm, bool wrap, bool grow);

// A text to fit, as fitText is asked it.
struct FitAsked {
    FontSpec font;
    double width = 0;
    double height = 0;
    bool wrap = false;
    bool grow = false;
    QString text;
    bool operator==(const FitAsked&) const = default;
};

size_t qHash(const FitAsked& a, size_t seed = 0)
{
    return qHashMulti(seed, a.font.family, a.font.size, a.font.bold, a.font.italic, a.font.underline, a.width, a.height,
        a.wrap, a.grow, a.text);
}

// The fits kept per thread at most (a few megabytes).
constexpr qsizetype kFitsKept = 16384;

} // namespace

TextFit fitText(const FontSpec& font, const QString& text, const QSizeF& cellMm, bool wrap, bool grow)
{
    // A report fits the same texts over and over (a name on each of its
    // lines; a page counted, then drawn), and laying a text out in lines is
    // costly: each fit is kept, per thread as fonts are.
    thread_local QHash<FitAsked, TextFit> kept;
    FitAsked asked{font, cellMm.width(), cellMm.height(), wrap, grow, text};
    if (const auto it = kept.constFind(asked); it != kept.constEnd())
        return *it;
    const TextFit fit = fitTextAnew(font, text, cellMm, wrap, grow);
    if (kept.size() >= kFitsKept)
        kept.clear();
    kept.insert(std::move(asked), fit);
    return fit;
}

namespace {

TextFit fitTextAnew(const FontSpec& font, const QString& text, const QSizeF& cellMm, bool wrap, bool grow)
{
    const double width = cellMm.width() * kUnitsPerMm;
    const double height = cellMm.height() * kUnitsPerMm;
    TextFit fit;
    fit.font = font;
    fit.wrap = wrap;
    if (!wrap) {
        auto advance = [&](const FontSpec& f) { return lineWidth(f, text); };
        const double shown = advance(font);
        if (shown <= width + kSlack)
            return fit;
        // The advance shrinks in step with the size: skip to near the size
        // that fits, then step down to it.
        for (double s : smallerSizes(font.size)) {
            if (s > font.size * width / shown + 0.05)
                continue;
            fit.font = sized(font, s);
            if (advance(fit.font) <= width + kSlack)
                return fit;
        }
        // Too long for one line even small: the text takes more lines within
        // the cell's height.
        grow = false;
    }
    // A text whose lines are each clearly narrower than the cell (a name, a
    // bill number, a bill's items one to a line) takes those lines, spaced as
    // a layout spaces them: no laying out in lines needed.
    if (wrap) {
        if (const std::optional<QList<QStringView>> lines = plainLines(text)) {
            const QFontMetricsF& fm = metricsOf(font);
            const bool clear = std::all_of(lines->begin(), lines->end(), [&](QStringView line) {
                return fm.horizontalAdvance(lines->size() == 1 ? text : line.toString()) <= width - kOneLineMargin;
            });
            const double needed = heightOfLines(fm, lines->size());
            if (clear && (grow || needed <= height + kSlack)) {
                fit.height = needed / kUnitsPerMm;
                return fit;
            }
        }
    }
    double widest = 0; // the widest line of the last try
    auto tryAt = [&](const FontSpec& f, LineBreaks breaks) {
        const QSizeF need = wrappedSize(toQFont(f), text, width, breaks);
        fit.font = f;
        fit.wrap = true;
        fit.breaks = breaks;
        fit.height = need.height() / kUnitsPerMm;
        widest = need.width();
        return need.width() <= width + kSlack && (grow || need.height() <= height + kSlack);
    };
    for (LineBreaks breaks : {LineBreaks::AtBlanks, LineBreaks::AfterCommas, LineBreaks::Anywhere}) {
        if (breaks == LineBreaks::AfterCommas && !text.contains(QLatin1Char(',')))
            continue;
        if (tryAt(font, breaks))
            return fit;
        // A word wider than the cell shrinks in step with the size: the
        // sizes at which it is still clearly too wide are not tried.
        const double tooWide = widest > width + kSlack ? font.size * (width + kSlack) / widest + kSizesSkippedShy : 0;
        for (double s : smallerSizes(font.size)) {
            if (tooWide > 0 && s > tooWide)
                continue;
            if (tryAt(sized(font, s), breaks))
                return fit;
        }
    }
    fit.fits = false;
    if (!wrap) {
        // Drawn on one line at the smallest size, ending in an ellipsis.
        fit.wrap = false;
        fit.breaks = LineBreaks::AtBlanks;
        fit.height = 0;
    }
    return fit;
}

} // namespace

QList<Overflow> overflows(const Page& page, int index)
{
    static const char* const bandNames[] = {"page header", "report header", "group header", "detail", "group footer",
        "report footer", "page footer"};
    QList<Overflow> out;
    for (const DrawItem& item : page.items)
        if (item.kind == DrawItem::Kind::Text && !item.fits) {
            const PlacedBand& band = page.bands.at(item.band);
            out.append(Overflow{index,
                QLatin1String(bandNames[static_cast<int>(band.kind)]) + QStringLiteral(": ") + item.source, item.text,
                item.rect});
        }
    return out;
}

QList<Overflow> Document::overflows() const
{
    QList<Overflow> out;
    for (int p = 0; p < pages.size(); ++p)
        out += report::overflows(pages.at(p), p);
    return out;
}

QStringList pageTexts(const Page& page)
{
    QList<const DrawItem*> items;
    for (const DrawItem& item : page.items)
        if (item.kind == DrawItem::Kind::Text && !item.text.isEmpty())
            items.append(&item);
    std::stable_sort(items.begin(), items.end(), [](const DrawItem* a, const DrawItem* b) {
        const double ta = std::round(a->rect.top() * 10), tb = std::round(b->rect.top() * 10);
        if (ta != tb)
            return ta < tb;
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const DrawItem* item : items)
        out.append(item->text);
    return out;
}

QStringList Document::pageTexts(int page) const
{
    return report::pageTexts(pages.at(page));
}

Layout expandAutoColumns(const Layout& layout, const DataSet& data)
{
    const AutoColumns& a = layout.autoColumns;
    if (!a.enabled)
        return layout;
    Layout l = layout;
    struct Col {
        QString field;
        bool number;
        double weight;
    };
    QList<Col> cols;
    QSet<QString> numberSet;
    for (const QString& f : a.numberFields)
        numberSet.insert(f.toUpper());
    for (const QString& f : a.fields) {
        const int c = data.column(f);
        if (c < 0)
            continue;
        const bool number = numberSet.contains(f.toUpper());
        int width = static_cast<int>(f.size());
        bool any = false;
        for (int r = 0; r < data.rowCount(); ++r) {
            const QVariant v = data.value(r, c);
            if (v.isNull() || v.toString().trimmed().isEmpty())
                continue;
            any = true;
            width = std::max(width, static_cast<int>(formatValue(v, number ? a.numberFormat : QString()).size()));
        }
        if (any)
            cols.append(Col{data.columns().at(c), number, static_cast<double>(std::clamp(width, 4, 40))});
    }
    if (cols.isEmpty())
        return l;
    double total = 0;
    for (const Col& c : cols)
        total += c.weight;
    const double scale = l.page.bodyWidth() / total;
    const double pad = 0.6;
    l.detail.present = true;
    l.detail.height = std::max(l.detail.height, a.rowHeight);
    l.pageHeader.present = true;
    l.pageHeader.height = std::max(l.pageHeader.height, a.headerTop + a.headerHeight);
    bool anySum = false;
    double x = 0;
    for (const Col& c : cols) {
        const double w = c.weight * scale;
        const Qt::Alignment h = c.number ? Qt::AlignRight : Qt::AlignLeft;
        Element head;
        head.kind = Element::Kind::Text;
        head.rect = QRectF(x + pad, a.headerTop, w - 2 * pad, a.headerHeight);
        head.segments = {Segment{Segment::Kind::Literal, c.field, {}}};
        head.font = a.headerFont;
        head.align = h | Qt::AlignVCenter;
        l.pageHeader.elements.append(head);

        Element cell;
        cell.kind = Element::Kind::Text;
        cell.rect = QRectF(x + pad, 0, w - 2 * pad, a.rowHeight);
        cell.segments = {Segment{Segment::Kind::Field, c.field, c.number ? a.numberFormat : QString()}};
        cell.font = layout.font;
        cell.align = h | Qt::AlignVCenter;
        l.detail.elements.append(cell);

        if (c.number && a.sums) {
            Element sum = cell;
            sum.rect.moveTop(a.footerTop);
            sum.segments = {Segment{Segment::Kind::Sum, c.field, a.numberFormat}};
            sum.font.bold = true;
            l.reportFooter.elements.append(sum);
            anySum = true;
        }
        x += w;
    }
    if (anySum) {
        l.reportFooter.present = true;
        l.reportFooter.height = std::max(l.reportFooter.height, a.footerTop + a.rowHeight);
    }
    return l;
}

int compareValues(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return (a.isNull() ? 0 : 1) - (b.isNull() ? 0 : 1);
    if (isNumeric(a) && isNumeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

QStringList columnsUsed(const Layout& layout)
{
    QSet<QString> fields = fieldsOf(layout);
    if (layout.autoColumns.enabled)
        for (const QString& f : layout.autoColumns.fields)
            fields.insert(f);
    QStringList out(fields.begin(), fields.end());
    out.sort(Qt::CaseInsensitive);
    return out;
}

namespace {

Prepared prepare(const Layout& input, DataSet data, const RenderContext& context)
{
    Prepared p;
    p.layout = expandAutoColumns(input, data);
    p.context = context;
    checkFields(p.layout, data);
    if (!p.layout.source.orderBy.isEmpty()) {
        QList<int> cols;
        for (const QString& f : p.layout.source.orderBy)
            cols.append(data.column(f));
        // The keys are read once, in the order the rows are kept.
        QList<QVariantList> keys;
        keys.reserve(data.rowCount());
        {
            DataSet::Reader reader(data);
            for (int r = 0; r < data.rowCount(); ++r) {
                QVariantList key;
                for (int c : cols)
                    key.append(reader.value(r, c));
                keys.append(key);
            }
        }
        QList<int> order(data.rowCount());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (int k = 0; k < cols.size(); ++k) {
                const int r = compareValues(keys[a][k], keys[b][k]);
                if (r != 0)
                    return r < 0;
            }
            return false;
        });
        keys.clear();
        bool kept = true;
        for (int i = 0; i < order.size() && kept; ++i)
            kept = order[i] == i;
        if (!kept)
            data.reorder(order);
    }
    p.data = std::move(data);
    const int levels = static_cast<int>(p.layout.groups.size());
    for (const Group& g : p.layout.groups)
        p.groupColumns.append(p.data.column(g.field));
    p.groupStarts = QList<QList<int>>(levels);
    const int n = p.data.rowCount();
    if (levels > 0 && n > 0) {
        // A group of a level begins where its own key changes or a group of
        // a level above begins. Each group column is read alone, and only
        // where its value may change.
        QList<int> above;
        for (int g = 0; g < levels; ++g) {
            QList<int> own;
            QString previous;
            p.data.scanColumn(p.groupColumns[g], [&](int row, const QVariant& value) {
                QString key = groupKey(value);
                if (row == 0 || key != previous)
                    own.append(row);
                previous = std::move(key);
            });
            if (own.isEmpty() || own.first() != 0)
                own.prepend(0);
            QList<int>& starts = p.groupStarts[g];
            starts.reserve(above.size() + own.size());
            std::set_union(above.begin(), above.end(), own.begin(), own.end(), std::back_inserter(starts));
            above = starts;
        }
    }
    return p;
}

void fillPageCount(Page& page, const QString& count)
{
    for (DrawItem& item : page.items)
        if (item.kind == DrawItem::Kind::Text)
            item.text.replace(kPagesMark, count);
}

void fillPageCount(Page& page, int pages)
{
    fillPageCount(page, QString::number(pages));
}

} // namespace

Document paginate(const Layout& input, DataSet data, const RenderContext& context)
{
    const Prepared prepared = prepare(input, std::move(data), context);
    Document doc;
    doc.title = prepared.layout.title;
    doc.page = prepared.layout.page;
    const PageVisitor keep = [&](int, const Page& page) {
        doc.pages.append(page);
        return true;
    };
    Paginator(prepared, true, 0).run(nullptr, keep, nullptr);
    const int pages = static_cast<int>(doc.pages.size());
    for (Page& p : doc.pages)
        fillPageCount(p, pages);
    return doc;
}

namespace {

// A band that sums or counts rows beyond the row it shows (the report's
// header over the whole report, a group's header over its group).
bool sumsAhead(const Band& band)
{
    for (const Element& e : band.elements)
        for (const Segment& s : e.segments)
            if (s.kind == Segment::Kind::Sum || s.kind == Segment::Kind::Count)
                return true;
    return false;
}

} // namespace

std::optional<Page> firstPageEarly(
    const Layout& layout, const DataSet& rowsSoFar, const QString& pagesText, const RenderContext& context)
{
    // Rows put in order, columns sized over every row, or sums over rows
    // not yet read: only the whole report tells the first page.
    if (!layout.source.orderBy.isEmpty() || layout.autoColumns.enabled || sumsAhead(layout.reportHeader))
        return std::nullopt;
    for (const Group& g : layout.groups)
        if (sumsAhead(g.header))
            return std::nullopt;
    const Prepared prepared = prepare(layout, rowsSoFar, context);
    const int n = prepared.data.rowCount();
    std::optional<Page> first;
    Paginator run(prepared, true, 0);
    const PageVisitor take = [&](int index, const Page& page) {
        // A page that ends in the turn of a row read ends there whatever
        // follows: the rows after it only ever begin the next page. One that
        // ends once the rows read have run out may hold more of the report.
        if (index == 0 && run.turnRow() < n) {
            first = page;
            fillPageCount(*first, pagesText);
        }
        return false;
    };
    run.run(nullptr, take, nullptr);
    return first;
}

bool PageSource::forEachPage(int first, int last, const PageVisitor& visit) const
{
    for (int i = std::max(0, first); i <= last && i < pageCount(); ++i)
        if (!visit(i, page(i)))
            return false;
    return true;
}

namespace {

class DocumentPages : public PageSource {
public:
    explicit DocumentPages(Document document) : m_doc(std::move(document)) {}
    QString title() const override { return m_doc.title; }
    PageSetup pageSetup() const override { return m_doc.page; }
    int pageCount() const override { return static_cast<int>(m_doc.pages.size()); }
    Page page(int index) const override { return m_doc.pages.value(index); }

private:
    Document m_doc;
};

// Pages laid out and kept for turning back and forth.
constexpr int kPagesKept = 3;

} // namespace

std::shared_ptr<const PageSource> pagesOf(Document document)
{
    return std::make_shared<DocumentPages>(std::move(document));
}

struct PagedReport::State {
    Prepared prepared;
    QString title;
    QList<Bookmark> marks;  // per page: where the run that lays it out begins
    int pages = 0;
    mutable QMutex lock;
    mutable QList<QPair<int, Page>> kept;  // most recently shown first
    mutable std::atomic<int> held{0};
    mutable std::atomic<int> peak{0};

    void hold(int delta) const
    {
        const int now = held.fetch_add(delta) + delta;
        int was = peak.load();
        while (now > was && !peak.compare_exchange_weak(was, now)) {
        }
    }
};

PagedReport::PagedReport(const Layout& layout, DataSet data, const RenderContext& context)
    : d(std::make_unique<State>())
{
    d->prepared = prepare(layout, std::move(data), context);
    d->title = d->prepared.layout.title;
}

PagedReport::~PagedReport() = default;

namespace {

// The detail band's height depends on its row alone when its growing texts
// show no page number (their sums and counts run over the row itself).
bool detailHeightsOfRowsAlone(const Band& detail)
{
    bool grows = false;
    for (const Element& e : detail.elements) {
        if (e.kind != Element::Kind::Text || !e.grow)
            continue;
        grows = true;
        for (const Segment& s : e.segments)
            if (s.kind == Segment::Kind::Page)
                return false;
    }
    return grows;
}

// A text of its own, sharing nothing with the one it is made from.
QString ownCopy(const QString& text)
{
    return text.isNull() ? QString() : QString(text.constData(), text.size());
}

// A band whose texts are its own. Threads that lay the same band out share
// none of its texts: a text shared is counted by every copy made of it (a
// font handed on, a literal that begins a line), and those counts would pass
// between the threads' caches at every row.
Band ownCopy(const Band& band)
{
    Band own = band;
    own.printWhen = ownCopy(band.printWhen);
    for (Element& e : own.elements) {
        e.font.family = ownCopy(e.font.family);
        e.printWhen = ownCopy(e.printWhen);
        for (Segment& s : e.segments) {
            s.text = ownCopy(s.text);
            s.format = ownCopy(s.format);
        }
    }
    return own;
}

// Rows whose detail heights one thread works out at a time.
constexpr int kHeightRowsAPart = 16 * DataSet::kBlockRows;

// The detail band's height at every row when it grows with its row (none
// else): laying growing texts out in lines is most of a count's work, and
// the rows' heights do not depend on one another, so they are worked out
// over several threads. progress is asked between parts, on the calling
// thread, whether to go on (no row of the count is done yet).
std::optional<std::vector<double>> detailHeights(const Prepared& prepared, const Progress& progress)
{
    std::vector<double> heights;
    if (!prepared.layout.detail.present || !detailHeightsOfRowsAlone(prepared.layout.detail))
        return heights;
    const int n = prepared.data.rowCount();
    heights.resize(size_t(n));
    const qsizetype parts = (qsizetype(n) + kHeightRowsAPart - 1) / kHeightRowsAPart;
    const std::thread::id caller = std::this_thread::get_id();
    try {
        workthreads::spread(parts, workthreads::spreadThreads(), [&](qsizetype k) {
            if (progress && std::this_thread::get_id() == caller && !progress(0, n))
                throw StopRun{};
            const Paginator part(prepared, false, 0);
            const Band detail = ownCopy(prepared.layout.detail);
            const int first = int(k) * kHeightRowsAPart;
            const int end = std::min(n, first + kHeightRowsAPart);
            for (int row = first; row < end; ++row)
                heights[size_t(row)] = part.detailHeight(detail, row);
        });
    } catch (const StopRun&) {
        return std::nullopt;
    }
    return heights;
}

} // namespace

bool PagedReport::count(const Progress& progress)
{
    d->marks.clear();
    d->pages = 0;
    QList<Bookmark> marks;
    const std::optional<std::vector<double>> heights = detailHeights(d->prepared, progress);
    if (!heights)
        return false;
    Paginator run(d->prepared, false, 0);
    if (!heights->empty())
        run.useDetailHeights(&*heights);
    if (!run.run(nullptr, {}, &marks, progress))
        return false;
    d->marks = std::move(marks);
    d->marks.squeeze();
    d->pages = run.pagesBegun();
    return true;
}

QString PagedReport::title() const
{
    return d->title;
}

void PagedReport::setTitle(const QString& title)
{
    d->title = title;
}

PageSetup PagedReport::pageSetup() const
{
    return d->prepared.layout.page;
}

int PagedReport::pageCount() const
{
    return d->pages;
}

bool PagedReport::forEachPage(int first, int last, const PageVisitor& visit) const
{
    first = std::max(0, first);
    last = std::min(last, d->pages - 1);
    if (first > last)
        return true;
    bool stopped = false;
    const PageVisitor take = [&](int index, const Page& laidOut) {
        if (index > last)
            return false;
        d->hold(1);
        Page page = laidOut;
        fillPageCount(page, d->pages);
        const bool more = visit(index, page);
        page = Page{};
        d->hold(-1);
        if (!more)
            stopped = true;
        return more && index < last;
    };
    Paginator run(d->prepared, true, first);
    run.run(&d->marks.at(first), take, nullptr);
    return !stopped;
}

Page PagedReport::page(int index) const
{
    if (index < 0 || index >= d->pages)
        return {};
    QMutexLocker lock(&d->lock);
    for (int i = 0; i < d->kept.size(); ++i)
        if (d->kept.at(i).first == index) {
            d->kept.move(i, 0);
            return d->kept.first().second;
        }
    Page out;
    forEachPage(index, index, [&](int, const Page& page) {
        out = page;
        return false;
    });
    if (d->kept.size() >= kPagesKept) {
        d->kept.removeLast();
        d->hold(-1);
    }
    d->kept.prepend({index, out});
    d->hold(1);
    return out;
}

QList<Overflow> PagedReport::overflows() const
{
    QList<Overflow> out;
    forEachPage(0, d->pages - 1, [&](int index, const Page& page) {
        out += report::overflows(page, index);
        return true;
    });
    return out;
}

int PagedReport::pagesHeld() const
{
    return d->held.load();
}

int PagedReport::peakPagesHeld() const
{
    return d->peak.load();
}

qint64 PagedReport::bookmarkBytes() const
{
    qint64 bytes = 0;
    for (const Bookmark& m : d->marks)
        bytes += m.bytes();
    return bytes;
}

} // namespace report
