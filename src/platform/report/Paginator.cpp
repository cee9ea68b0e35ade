#include "platform/report/Paginator.h"

#include "platform/ProgramError.h"
#include "platform/report/Format.h"
#include "platform/report/Units.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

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

QString groupKey(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (isNumeric(v))
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// The rows a sum or count runs over: first..last, inclusive; or a list.
struct Scope {
    int first = 0;
    int last = -1;
    const QList<int>* rows = nullptr;
};

class Paginator {
public:
    Paginator(const Layout& layout, const DataSet& data, const RenderContext& context)
        : L(layout), D(data), C(context)
    {
        const double pageHeight = L.page.size.height();
        m_bodyTop = L.page.margins.top();
        m_footerTop = pageHeight - L.page.margins.bottom() - (L.pageFooter.present ? L.pageFooter.height : 0);
        m_doc.title = L.title;
        m_doc.page = L.page;
    }

    Document run()
    {
        const int n = D.rowCount();
        computeGroupEnds();
        startPage(n > 0 ? 0 : -1);
        place(BandKind::ReportHeader, -1, L.reportHeader, n > 0 ? 0 : -1, Scope{0, n - 1});
        const int levels = static_cast<int>(L.groups.size());
        QList<int> groupStart(levels, 0);
        for (int i = 0; i < n; ++i) {
            const int broken = i == 0 ? 0 : breakLevel(i);
            if (i > 0 && broken < levels) {
                for (int g = levels - 1; g >= broken; --g)
                    place(BandKind::GroupFooter, g, L.groups[g].footer, i - 1, Scope{groupStart[g], i - 1});
            }
            if (broken < levels)
                keepHeadersWithRow(broken, i);
            for (int g = broken; g < levels; ++g) {
                if (L.groups[g].newPage && i > 0 && m_pageHasBody) {
                    finishPage();
                    startPage(i);
                }
                groupStart[g] = i;
                place(BandKind::GroupHeader, g, L.groups[g].header, i, Scope{i, m_groupEnd[g][i]});
            }
            if (place(BandKind::Detail, -1, L.detail, i, Scope{i, i}) || !L.detail.present)
                m_pageRows.append(i);
        }
        for (int g = levels - 1; g >= 0 && n > 0; --g)
            place(BandKind::GroupFooter, g, L.groups[g].footer, n - 1, Scope{groupStart[g], n - 1});
        place(BandKind::ReportFooter, -1, L.reportFooter, n - 1, Scope{0, n - 1});
        finishPage();

        const QString pages = QString::number(m_doc.pages.size());
        for (Page& p : m_doc.pages)
            for (DrawItem& item : p.items)
                if (item.kind == DrawItem::Kind::Text)
                    item.text.replace(kPagesMark, pages);
        return m_doc;
    }

private:
    const Layout& L;
    const DataSet& D;
    RenderContext C;
    Document m_doc;
    double m_bodyTop = 0;
    double m_footerTop = 0;
    double m_y = 0;
    bool m_pageHasBody = false;
    int m_lastRowOnPage = -1;
    QList<int> m_pageRows;
    QList<QList<int>> m_groupEnd;  // per level, per row: the last row of its group

    int breakLevel(int i) const
    {
        for (int g = 0; g < L.groups.size(); ++g) {
            const QString& f = L.groups[g].field;
            if (groupKey(D.value(i, f)) != groupKey(D.value(i - 1, f)))
                return g;
        }
        return static_cast<int>(L.groups.size());
    }

    void computeGroupEnds()
    {
        const int n = D.rowCount();
        for (int g = 0; g < L.groups.size(); ++g) {
            QList<int> ends(n, n - 1);
            int end = n - 1;
            for (int i = n - 1; i >= 0; --i) {
                ends[i] = end;
                if (i > 0 && breakLevel(i) <= g)
                    end = i - 1;
            }
            m_groupEnd.append(ends);
        }
    }

    double bandHeight(const Band& band, int row, Scope scope) const
    {
        if (!band.present || !prints(band, row))
            return 0;
        double h = 0;
        resolve(band, row, scope, &h);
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
            needed += bandHeight(L.groups[g].header, row, Scope{row, m_groupEnd[g][row]});
        }
        if (m_pageHasBody && m_y + needed > m_footerTop + 1e-9) {
            finishPage();
            startPage(row);
        }
    }

    void startPage(int row)
    {
        m_doc.pages.append(Page{});
        m_y = m_bodyTop;
        m_pageHasBody = false;
        m_pageRows.clear();
        m_lastRowOnPage = row;
        if (L.pageHeader.present && prints(L.pageHeader, row)) {
            double h = 0;
            QList<DrawItem> items = resolve(L.pageHeader, row, Scope{}, &h);
            add(BandKind::PageHeader, -1, row, h, items);
        }
    }

    void finishPage()
    {
        if (L.pageFooter.present && prints(L.pageFooter, m_lastRowOnPage)) {
            double h = 0;
            QList<DrawItem> items = resolve(L.pageFooter, m_lastRowOnPage, Scope{0, -1, &m_pageRows}, &h);
            m_y = m_footerTop;
            add(BandKind::PageFooter, -1, m_lastRowOnPage, L.pageFooter.height, items);
        }
    }

    bool prints(const Band& band, int row) const
    {
        return band.printWhen.isEmpty() || isPresent(D.value(row, band.printWhen));
    }

    // Places the band at the current position, starting a new page when it
    // does not fit. Returns true when it was placed.
    bool place(BandKind kind, int group, const Band& band, int row, Scope scope)
    {
        if (!band.present || !prints(band, row))
            return false;
        double h = 0;
        QList<DrawItem> items = resolve(band, row, scope, &h);
        if (m_y + h > m_footerTop + 1e-9 && m_pageHasBody) {
            finishPage();
            startPage(row);
        }
        add(kind, group, row, h, items);
        m_pageHasBody = true;
        m_lastRowOnPage = row;
        return true;
    }

    void add(BandKind kind, int group, int row, double height, QList<DrawItem> items)
    {
        Page& page = m_doc.pages.last();
        const int index = static_cast<int>(page.bands.size());
        page.bands.append(PlacedBand{kind, group, row, m_y, height});
        const double left = L.page.margins.left();
        for (DrawItem& item : items) {
            item.band = index;
            item.rect.translate(left, m_y);
            item.line.translate(left, m_y);
            page.items.append(item);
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
                const QVariant v = D.value(row, s.text);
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
            case Segment::Kind::Page: out += QString::number(m_doc.pages.size()); break;
            case Segment::Kind::Pages: out += kPagesMark; break;
            }
        }
        return out;
    }

    double sumOver(const QString& field, Scope scope) const
    {
        const int col = D.column(field);
        double sum = 0;
        if (scope.rows) {
            for (int r : *scope.rows)
                sum += toNumber(D.value(r, col));
        } else {
            for (int r = scope.first; r <= scope.last; ++r)
                sum += toNumber(D.value(r, col));
        }
        return sum;
    }

    int count(Scope scope) const
    {
        if (scope.rows)
            return static_cast<int>(scope.rows->size());
        return std::max(0, scope.last - scope.first + 1);
    }

    QStringList pictureCandidates(const Element& e, int row) const
    {
        QStringList out;
        auto file = [&](const QString& name) {
            return QDir::isAbsolutePath(name) || C.pictureFolder.isEmpty() ? name : QDir(C.pictureFolder).filePath(name);
        };
        for (const PictureSource& s : e.pictures) {
            QString value;
            switch (s.kind) {
            case PictureSource::Kind::Field: value = D.value(row, s.name).toString().trimmed(); break;
            case PictureSource::Kind::Param: value = C.params.value(s.name).toString().trimmed(); break;
            case PictureSource::Kind::File: value = file(s.name); break;
            }
            if (value.isEmpty()) {
                if (s.emptyEndsChain)
                    break;
                continue;
            }
            out.append(value);
        }
        if (!e.fallbackPicture.isEmpty())
            out.append(file(e.fallbackPicture));
        return out;
    }

    // The band's items relative to its top-left corner, and its height after
    // growing texts.
    QList<DrawItem> resolve(const Band& band, int row, Scope scope, double* height) const
    {
        struct Work {
            const Element* e;
            DrawItem item;
            double top, bottom, growth;
        };
        QList<Work> work;
        for (const Element& e : band.elements) {
            if (!e.printWhen.isEmpty() && !isPresent(D.value(row, e.printWhen)))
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
            w.item.rect.translate(0, shift);
            w.item.line.translate(0, shift);
            w.item.rect.setHeight(w.item.rect.height() + w.growth);
            extra = std::max(extra, shift + w.growth);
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

void checkFields(const Layout& l, const DataSet& data)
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

// The width of a line of text, in drawing units. Reports measure the same few
// fonts over and over: their metrics are kept (per thread, as fonts are).
double lineWidth(const FontSpec& font, const QString& text)
{
    thread_local QHash<QString, QFontMetricsF> metrics;
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(font.family)
                            .arg(font.size)
                            .arg(font.bold ? 'b' : '-')
                            .arg(font.italic ? 'i' : '-')
                            .arg(font.underline ? 'u' : '-');
    auto it = metrics.constFind(key);
    if (it == metrics.constEnd())
        it = metrics.insert(key, QFontMetricsF(toQFont(font)));
    return it->horizontalAdvance(text);
}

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

TextFit fitText(const FontSpec& font, const QString& text, const QSizeF& cellMm, bool wrap, bool grow)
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
    auto tryAt = [&](const FontSpec& f, LineBreaks breaks) {
        const QSizeF need = wrappedSize(toQFont(f), text, width, breaks);
        fit.font = f;
        fit.wrap = true;
        fit.breaks = breaks;
        fit.height = need.height() / kUnitsPerMm;
        return need.width() <= width + kSlack && (grow || need.height() <= height + kSlack);
    };
    for (LineBreaks breaks : {LineBreaks::AtBlanks, LineBreaks::AfterCommas, LineBreaks::Anywhere}) {
        if (breaks == LineBreaks::AfterCommas && !text.contains(QLatin1Char(',')))
            continue;
        if (tryAt(font, breaks))
            return fit;
        for (double s : smallerSizes(font.size))
            if (tryAt(sized(font, s), breaks))
                return fit;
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

QList<Overflow> Document::overflows() const
{
    static const char* const bandNames[] = {"page header", "report header", "group header", "detail", "group footer",
        "report footer", "page footer"};
    QList<Overflow> out;
    for (int p = 0; p < pages.size(); ++p)
        for (const DrawItem& item : pages.at(p).items)
            if (item.kind == DrawItem::Kind::Text && !item.fits) {
                const PlacedBand& band = pages.at(p).bands.at(item.band);
                out.append(Overflow{p,
                    QLatin1String(bandNames[static_cast<int>(band.kind)]) + QStringLiteral(": ") + item.source,
                    item.text, item.rect});
            }
    return out;
}

QStringList Document::pageTexts(int page) const
{
    QList<const DrawItem*> items;
    for (const DrawItem& item : pages.at(page).items)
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

Document paginate(const Layout& input, DataSet data, const RenderContext& context)
{
    const Layout layout = expandAutoColumns(input, data);
    checkFields(layout, data);
    if (!layout.source.orderBy.isEmpty()) {
        QList<int> cols;
        for (const QString& f : layout.source.orderBy)
            cols.append(data.column(f));
        QList<int> order(data.rowCount());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (int c : cols) {
                const int r = compareValues(data.value(a, c), data.value(b, c));
                if (r != 0)
                    return r < 0;
            }
            return false;
        });
        data.reorder(order);
    }
    return Paginator(layout, data, context).run();
}

} // namespace report
