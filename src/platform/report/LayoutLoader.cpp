/*
 * Turns the JSON text of a report layout into a Layout, checking it on the way. loadLayout reads
 * the file and hands its bytes to parseLayout, which parses the JSON and lets a Reader walk the
 * root object down through bands, groups and elements. The first thing found wrong throws a
 * ProgramError, so a caller gets either a whole layout or none. Texts with placeholders are cut
 * into segments by parseText, and column ranges are written out by expandColumnRanges; both work
 * without a Reader.
 */
#include "platform/report/LayoutLoader.h"

#include "platform/ProgramError.h"
#include "platform/report/Format.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace report {

namespace {

const QString kSource = QStringLiteral("Report layout");

// Being noreturn, it can end a branch without a value to return, and the code after a check may
// rely on the check having held. Both texts go in with a single arg call, so a "%1" inside a name
// is not replaced in turn.
[[noreturn]] void fail(const QString& name, const QString& what)
{
    throw ProgramError(kSource, QStringLiteral("The report layout %1 cannot be used: %2").arg(name, what));
}

// Reads one layout. Each method takes the JSON object of its part and checks the entry names
// before using them; what the methods share is the name for messages and the default font, which
// read() sets before any element is read.
class Reader {
public:
    explicit Reader(QString name) : m_name(std::move(name)) {}

    Layout read(const QJsonObject& root)
    {
        Layout l;
        l.name = m_name;
        // A misspelled entry would otherwise be dropped silently and its default used. "comment"
        // is allowed but not read, which leaves room for a note, as JSON has no comments of its
        // own.
        checkKeys(root, {"title", "page", "font", "source", "pageHeader", "reportHeader", "groups", "detail",
                            "reportFooter", "pageFooter", "autoColumns", "comment"},
            QStringLiteral("the layout"));
        l.title = root.value(QStringLiteral("title")).toString();
        l.page = page(root.value(QStringLiteral("page")).toObject());
        l.font = font(root.value(QStringLiteral("font")).toObject(), FontSpec{QStringLiteral("DejaVu Sans"), 9});
        // Must come before the bands and the automatic columns: element() and autoColumns() start
        // from m_font, and would get an empty family if it were set later.
        m_font = l.font;
        if (root.contains(QStringLiteral("source")))
            l.source = source(root.value(QStringLiteral("source")).toObject());
        l.pageHeader = band(root, QStringLiteral("pageHeader"));
        l.reportHeader = band(root, QStringLiteral("reportHeader"));
        l.detail = band(root, QStringLiteral("detail"));
        l.reportFooter = band(root, QStringLiteral("reportFooter"));
        l.pageFooter = band(root, QStringLiteral("pageFooter"));
        const QJsonValue groups = root.value(QStringLiteral("groups"));
        // Leaving out "groups" is fine, but a null is refused here, unlike a null band, which
        // counts as absent.
        if (!groups.isUndefined() && !groups.isArray())
            fail(m_name, QStringLiteral("\"groups\" is not a list"));
        for (const QJsonValue& gv : groups.toArray()) {
            // An entry that is not an object becomes an empty one, passes the key check and is
            // then refused for naming no field.
            const QJsonObject g = gv.toObject();
            checkKeys(g, {"field", "newPage", "header", "footer"}, QStringLiteral("a group"));
            Group group;
            group.field = g.value(QStringLiteral("field")).toString();
            if (group.field.isEmpty())
                fail(m_name, QStringLiteral("a group names no field"));
            group.newPage = g.value(QStringLiteral("newPage")).toBool();
            group.header = band(g, QStringLiteral("header"));
            group.footer = band(g, QStringLiteral("footer"));
            l.groups.append(group);
        }
        if (root.contains(QStringLiteral("autoColumns")))
            l.autoColumns = autoColumns(root.value(QStringLiteral("autoColumns")).toObject());
        return l;
    }

private:
    QString m_name;
    FontSpec m_font;

    // Names are compared exactly, upper and lower case included. A new entry has to be added to
    // the list of its part as well as read, or layouts that use it are refused.
    void checkKeys(const QJsonObject& o, std::initializer_list<const char*> allowed, const QString& where)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char* a : allowed)
                if (it.key() == QLatin1String(a))
                    known = true;
            if (!known)
                fail(m_name, QStringLiteral("%1 has the unknown entry \"%2\"").arg(where, it.key()));
        }
    }

    // Only JSON numbers pass: a number in quotes or a missing entry fails. Callers with an
    // optional number therefore test for the entry first.
    double number(const QJsonValue& v, const QString& what)
    {
        if (!v.isDouble())
            fail(m_name, QStringLiteral("%1 is not a number").arg(what));
        return v.toDouble();
    }

    QList<double> numbers(const QJsonValue& v, int count, const QString& what)
    {
        const QJsonArray a = v.toArray();
        // The size alone would not do: a value that is not a list turns into an empty one. Callers
        // index the result without further checks because the count is settled here.
        if (!v.isArray() || a.size() != count)
            fail(m_name, QStringLiteral("%1 needs %2 numbers").arg(what).arg(count));
        QList<double> out;
        for (const QJsonValue& x : a)
            out.append(number(x, what));
        return out;
    }

    // Reads size, then orientation, then margins, each with a default (A4, portrait, 10 mm all
    // round), and checks the room left once all three are known.
    PageSetup page(const QJsonObject& o)
    {
        checkKeys(o, {"size", "orientation", "margins"}, QStringLiteral("the page"));
        PageSetup p;
        const QJsonValue size = o.value(QStringLiteral("size"));
        if (size.isString()) {
            const QString s = size.toString().toUpper();
            if (s == QLatin1String("A4"))
                p.size = {210, 297};
            else if (s == QLatin1String("A5"))
                p.size = {148, 210};
            else if (s == QLatin1String("A3"))
                p.size = {297, 420};
            else if (s == QLatin1String("LETTER"))
                p.size = {215.9, 279.4};
            else if (s == QLatin1String("LEGAL"))
                p.size = {215.9, 355.6};
            else
                fail(m_name, QStringLiteral("the page size \"%1\" is not known").arg(size.toString()));
        } else if (!size.isUndefined()) {
            // A size given as numbers is width, then height, in millimetres.
            const QList<double> wh = numbers(size, 2, QStringLiteral("the page size"));
            p.size = {wh[0], wh[1]};
        }
        const QString orientation = o.value(QStringLiteral("orientation")).toString(QStringLiteral("portrait"));
        // Taking the larger side as the width, instead of swapping, leaves a size already written
        // wide as it is: both [210, 297] and [297, 210] become 297 by 210. Portrait does not turn
        // the page, so [297, 210] stays wide there too.
        if (orientation == QLatin1String("landscape"))
            p.size = {qMax(p.size.width(), p.size.height()), qMin(p.size.width(), p.size.height())};
        else if (orientation != QLatin1String("portrait"))
            fail(m_name, QStringLiteral("the orientation \"%1\" is not known").arg(orientation));
        if (o.contains(QStringLiteral("margins"))) {
            const QList<double> m = numbers(o.value(QStringLiteral("margins")), 4, QStringLiteral("the margins"));
            // The order in the file is left, top, right, bottom, as QMarginsF takes them.
            p.margins = QMarginsF(m[0], m[1], m[2], m[3]);
        }
        // Uses the turned size, so it has to follow the orientation. A4 upright with left and
        // right margins of 105 has a body width of 210 - 105 - 105 = 0 and is refused.
        if (p.size.width() <= 0 || p.size.height() <= 0 || p.bodyWidth() <= 0
            || p.size.height() - p.margins.top() - p.margins.bottom() <= 0)
            fail(m_name, QStringLiteral("the page leaves no room inside its margins"));
        return p;
    }

    // Lays the given entries over the base font, which arrives as a copy. With a base of 9 points,
    // {"bold": true} gives the same family at 9 points in bold; an empty object gives the base
    // unchanged.
    FontSpec font(const QJsonObject& o, FontSpec base)
    {
        checkKeys(o, {"family", "size", "bold", "italic", "underline"}, QStringLiteral("a font"));
        if (o.contains(QStringLiteral("family")))
            base.family = o.value(QStringLiteral("family")).toString();
        if (o.contains(QStringLiteral("size"))) {
            base.size = number(o.value(QStringLiteral("size")), QStringLiteral("a font size"));
            if (base.size <= 0)
                fail(m_name, QStringLiteral("a font size is not positive"));
        }
        base.bold = o.value(QStringLiteral("bold")).toBool(base.bold);
        base.italic = o.value(QStringLiteral("italic")).toBool(base.italic);
        base.underline = o.value(QStringLiteral("underline")).toBool(base.underline);
        return base;
    }

    SourceSpec source(const QJsonObject& o)
    {
        checkKeys(o, {"table", "database", "orderBy"}, QStringLiteral("the source"));
        SourceSpec s;
        // A missing table, or one that is not a text, keeps the default set in SourceSpec.
        s.table = o.value(QStringLiteral("table")).toString(s.table);
        s.database = o.value(QStringLiteral("database")).toString(s.database);
        for (const QJsonValue& v : o.value(QStringLiteral("orderBy")).toArray())
            s.orderBy.append(v.toString());
        return s;
    }

    // Reads the band under the key, from the layout itself or from a group. A missing or null band
    // comes back with present false; once a band is there its height is required, and 0 is
    // allowed.
    Band band(const QJsonObject& parent, const QString& key)
    {
        Band b;
        const QJsonValue v = parent.value(key);
        if (v.isUndefined() || v.isNull())
            return b;
        if (!v.isObject())
            fail(m_name, QStringLiteral("the band \"%1\" is not an object").arg(key));
        const QJsonObject o = v.toObject();
        checkKeys(o, {"height", "printWhen", "elements"}, QStringLiteral("the band \"%1\"").arg(key));
        b.present = true;
        b.height = number(o.value(QStringLiteral("height")), QStringLiteral("the height of \"%1\"").arg(key));
        if (b.height < 0)
            fail(m_name, QStringLiteral("the height of \"%1\" is negative").arg(key));
        b.printWhen = o.value(QStringLiteral("printWhen")).toString();
        // An entry that is not an object arrives as an empty one and fails in element() as
        // typeless.
        for (const QJsonValue& ev : o.value(QStringLiteral("elements")).toArray())
            b.elements.append(element(ev.toObject(), key));
        return b;
    }

    // The four numbers are left, top, width and height. A width or height of 0 passes; left and
    // top may be negative.
    QRectF rect(const QJsonObject& o, const QString& where)
    {
        const QList<double> r = numbers(o.value(QStringLiteral("rect")), 4, QStringLiteral("the rect of %1").arg(where));
        if (r[2] < 0 || r[3] < 0)
            fail(m_name, QStringLiteral("the rect of %1 has a negative size").arg(where));
        return QRectF(r[0], r[1], r[2], r[3]);
    }

    QString format(const QJsonObject& o)
    {
        const QString f = o.value(QStringLiteral("format")).toString();
        if (!isValidFormat(f))
            fail(m_name, QStringLiteral("the format \"%1\" is not known").arg(f));
        return f;
    }

    // Each kind checks its own list of entries, so one that belongs to another kind, such as
    // "wrap" on a box, is refused. "field", "sum" and "count" are not kinds of their own in the
    // layout: each becomes a text element with a single segment, while "text" may hold several.
    Element element(const QJsonObject& o, const QString& bandName)
    {
        const QString type = o.value(QStringLiteral("type")).toString();
        const QString where = QStringLiteral("a %1 element of \"%2\"").arg(type.isEmpty() ? QStringLiteral("typeless") : type, bandName);
        Element e;
        e.font = m_font;
        if (type == QLatin1String("line")) {
            checkKeys(o, {"type", "from", "to", "width", "printWhen"}, where);
            const QList<double> a = numbers(o.value(QStringLiteral("from")), 2, QStringLiteral("the start of %1").arg(where));
            const QList<double> b = numbers(o.value(QStringLiteral("to")), 2, QStringLiteral("the end of %1").arg(where));
            e.kind = Element::Kind::Line;
            e.line = QLineF(a[0], a[1], b[0], b[1]);
        } else if (type == QLatin1String("box")) {
            checkKeys(o, {"type", "rect", "width", "printWhen"}, where);
            e.kind = Element::Kind::Box;
            e.rect = rect(o, where);
        } else if (type == QLatin1String("picture")) {
            checkKeys(o, {"type", "rect", "sources", "fallback", "printWhen"}, where);
            e.kind = Element::Kind::Picture;
            e.rect = rect(o, where);
            for (const QJsonValue& sv : o.value(QStringLiteral("sources")).toArray())
                e.pictures.append(pictureSource(sv, where));
            e.fallbackPicture = o.value(QStringLiteral("fallback")).toString();
        } else if (type == QLatin1String("text") || type == QLatin1String("field") || type == QLatin1String("sum")
            || type == QLatin1String("count")) {
            checkKeys(o, {"type", "rect", "text", "field", "format", "font", "align", "valign", "wrap", "grow",
                             "blankWhenZero", "printWhen"},
                where);
            e.kind = Element::Kind::Text;
            e.rect = rect(o, where);
            const QString fmt = format(o);
            const QString field = o.value(QStringLiteral("field")).toString();
            if (type == QLatin1String("text")) {
                e.segments = parseText(o.value(QStringLiteral("text")).toString(), m_name);
            } else if (type == QLatin1String("count")) {
                e.segments = {Segment{Segment::Kind::Count, {}, fmt}};
            } else {
                if (field.isEmpty())
                    fail(m_name, QStringLiteral("%1 names no field").arg(where));
                e.segments = {Segment{type == QLatin1String("sum") ? Segment::Kind::Sum : Segment::Kind::Field, field, fmt}};
            }
            e.font = font(o.value(QStringLiteral("font")).toObject(), m_font);
            e.wrap = o.value(QStringLiteral("wrap")).toBool();
            e.grow = o.value(QStringLiteral("grow")).toBool();
            // A band can only grow by lines the text is broken into, so grow switches wrap on.
            // This has to happen before alignment(), which picks its vertical default by wrap.
            if (e.grow)
                e.wrap = true;
            e.blankWhenZero = o.value(QStringLiteral("blankWhenZero")).toBool();
            e.align = alignment(o, where, e.wrap);
        } else {
            fail(m_name, QStringLiteral("the element type \"%1\" in \"%2\" is not known").arg(type, bandName));
        }
        // Only lines and boxes get here with a "width"; the key checks above have refused it for
        // the others. Without it the default pen of Element stays.
        if (o.contains(QStringLiteral("width"))) {
            e.penWidth = number(o.value(QStringLiteral("width")), QStringLiteral("the width of %1").arg(where));
        }
        e.printWhen = o.value(QStringLiteral("printWhen")).toString();
        return e;
    }

    // Joins one horizontal and one vertical flag. Without "valign" a wrapped text starts at the
    // top of its rect and a single line sits in the middle; "align" defaults to left.
    Qt::Alignment alignment(const QJsonObject& o, const QString& where, bool wrap)
    {
        Qt::Alignment h = Qt::AlignLeft;
        const QString a = o.value(QStringLiteral("align")).toString(QStringLiteral("left"));
        if (a == QLatin1String("center"))
            h = Qt::AlignHCenter;
        else if (a == QLatin1String("right"))
            h = Qt::AlignRight;
        else if (a == QLatin1String("justify"))
            h = Qt::AlignJustify;
        else if (a != QLatin1String("left"))
            fail(m_name, QStringLiteral("the alignment \"%1\" of %2 is not known").arg(a, where));
        Qt::Alignment v = wrap ? Qt::AlignTop : Qt::AlignVCenter;
        const QString va = o.value(QStringLiteral("valign")).toString();
        if (va == QLatin1String("top"))
            v = Qt::AlignTop;
        else if (va == QLatin1String("middle"))
            v = Qt::AlignVCenter;
        else if (va == QLatin1String("bottom"))
            v = Qt::AlignBottom;
        else if (!va.isEmpty())
            fail(m_name, QStringLiteral("the alignment \"%1\" of %2 is not known").arg(va, where));
        return h | v;
    }

    // Accepts the short form "field:NAME" and an object such as {"field": "NAME"}. Only the object
    // can set emptyEndsChain.
    PictureSource pictureSource(const QJsonValue& v, const QString& where)
    {
        PictureSource s;
        QString kind;
        if (v.isString()) {
            const QString text = v.toString();
            const int colon = text.indexOf(QLatin1Char(':'));
            // Refuses a text without a colon (-1) and one with nothing before it (0). The split is
            // at the first colon, so later colons stay part of the name.
            if (colon <= 0)
                fail(m_name, QStringLiteral("the picture source \"%1\" of %2 is not known").arg(text, where));
            kind = text.left(colon);
            s.name = text.mid(colon + 1);
        } else {
            const QJsonObject o = v.toObject();
            checkKeys(o, {"field", "param", "file", "emptyEndsChain"}, where);
            // If an object holds more than one of these, the last in this order is the one used.
            for (const char* k : {"field", "param", "file"})
                if (o.contains(QLatin1String(k))) {
                    kind = QLatin1String(k);
                    s.name = o.value(QLatin1String(k)).toString();
                }
            s.emptyEndsChain = o.value(QStringLiteral("emptyEndsChain")).toBool();
        }
        if (kind == QLatin1String("field"))
            s.kind = PictureSource::Kind::Field;
        else if (kind == QLatin1String("param"))
            s.kind = PictureSource::Kind::Param;
        else if (kind == QLatin1String("file"))
            s.kind = PictureSource::Kind::File;
        else
            fail(m_name, QStringLiteral("a picture source of %1 is not known").arg(where));
        // Checked after both forms have joined, so "file:" and {"file": ""} fail alike.
        if (s.name.isEmpty())
            fail(m_name, QStringLiteral("a picture source of %1 names nothing").arg(where));
        return s;
    }

    AutoColumns autoColumns(const QJsonObject& o)
    {
        checkKeys(o, {"fields", "numbers", "headerTop", "headerHeight", "rowHeight", "footerTop", "numberFormat",
                         "sums", "headerFont"},
            QStringLiteral("the automatic columns"));
        AutoColumns a;
        // The presence of the "autoColumns" entry is what turns the feature on; there is no
        // separate switch in the file.
        a.enabled = true;
        QStringList fields, numbersList;
        for (const QJsonValue& v : o.value(QStringLiteral("fields")).toArray())
            fields.append(v.toString());
        for (const QJsonValue& v : o.value(QStringLiteral("numbers")).toArray())
            numbersList.append(v.toString());
        a.fields = expandColumnRanges(fields);
        a.numberFields = expandColumnRanges(numbersList);
        // Tested after the ranges are written out, so a list holding only a backward range such as
        // "T5-T2", which yields no column, is refused too.
        if (a.fields.isEmpty())
            fail(m_name, QStringLiteral("the automatic columns name no field"));
        // Writes to the target only when the entry exists, so the defaults of AutoColumns hold for
        // the rest.
        auto opt = [&](const char* key, double& target) {
            if (o.contains(QLatin1String(key)))
                target = number(o.value(QLatin1String(key)), QLatin1String(key));
        };
        opt("headerTop", a.headerTop);
        opt("headerHeight", a.headerHeight);
        opt("rowHeight", a.rowHeight);
        opt("footerTop", a.footerTop);
        if (o.contains(QStringLiteral("numberFormat"))) {
            a.numberFormat = o.value(QStringLiteral("numberFormat")).toString();
            if (!isValidFormat(a.numberFormat))
                fail(m_name, QStringLiteral("the format \"%1\" is not known").arg(a.numberFormat));
        }
        a.sums = o.value(QStringLiteral("sums")).toBool(true);
        // Captions take the layout's font in bold unless "headerFont" says otherwise; {"bold":
        // false} there turns it off.
        FontSpec hf = m_font;
        hf.bold = true;
        a.headerFont = font(o.value(QStringLiteral("headerFont")).toObject(), hf);
        return a;
    }
};

} // namespace

// Writes "T1-T3", or the shorter "T1-3", out as T1, T2, T3 and keeps the order of the items. Items
// that are not ranges pass through trimmed, and repeated names are not removed.
QStringList expandColumnRanges(const QStringList& items)
{
    static const QRegularExpression range(QStringLiteral("^([A-Za-z]+)(\\d+)-([A-Za-z]+)?(\\d+)$"));
    QStringList out;
    for (const QString& item : items) {
        const QRegularExpressionMatch m = range.match(item.trimmed());
        // Both ends must share their letters, without regard to case, and the spelling of the
        // first end is used: "T1-t3" gives T1, T2, T3. "T1-X3" is not a range and stays one item.
        if (m.hasMatch() && (m.captured(3).isEmpty() || m.captured(3).compare(m.captured(1), Qt::CaseInsensitive) == 0)) {
            const int from = m.captured(2).toInt();
            const int to = m.captured(4).toInt();
            for (int i = from; i <= to; ++i)
                out.append(m.captured(1) + QString::number(i));
        } else {
            out.append(item.trimmed());
        }
    }
    return out;
}

// Splits a text into literal and placeholder segments in reading order: "Page {PAGE} of {PAGES}"
// gives the literal "Page ", the page number, the literal " of " and the page count. An empty text
// gives no segments. The name is used only in error messages.
QList<Segment> parseText(const QString& text, const QString& name)
{
    QList<Segment> out;
    QString literal;
    // Skips empty literals, so two placeholders side by side have no blank segment between them.
    auto flush = [&] {
        if (!literal.isEmpty())
            out.append(Segment{Segment::Kind::Literal, literal, {}});
        literal.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A doubled brace stands for one, so "{{a}}" prints as "{a}". This must be tested before a
        // placeholder is looked for, or the first brace would open one.
        if (c == QLatin1Char('{') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char('}') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('}')) {
            literal += c;
            ++i;
            continue;
        }
        // A single closing brace outside a placeholder also lands here and is kept as text.
        if (c != QLatin1Char('{')) {
            literal += c;
            continue;
        }
        // The first closing brace ends the placeholder, even in a prefix, so the text of a prefix
        // cannot contain one.
        const int close = text.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0)
            fail(name, QStringLiteral("the text \"%1\" has an unclosed brace").arg(text));
        const QString inner = text.mid(i + 1, close - i - 1);
        // Leaves i on the closing brace; the loop's own step then moves past it.
        i = close;
        // The text gathered so far has to go out before the placeholder's segment to keep the
        // order.
        flush();
        const int bar = inner.indexOf(QLatin1Char('|'));
        QString ref = (bar < 0 ? inner : inner.left(bar)).trimmed();
        // For "{T7|prefix:, }" trimming leaves "prefix:,", which has lost the blank after the
        // comma. The format is therefore cut again from the untrimmed text, searching from the bar
        // onwards, and becomes "prefix:, ".
        QString fmt = bar < 0 ? QString() : inner.mid(bar + 1).trimmed();
        // A prefix keeps its blanks: "{T7|prefix:, }".
        if (fmt.startsWith(QLatin1String("prefix:")))
            fmt = inner.mid(inner.indexOf(QLatin1String("prefix:"), bar));
        if (!isValidFormat(fmt))
            fail(name, QStringLiteral("the format \"%1\" is not known").arg(fmt));
        Segment s;
        s.format = fmt;
        // The words are matched exactly as written; anything not recognised is taken as a column
        // name, so "{page}" means a column called page.
        if (ref == QLatin1String("PAGE")) {
            s.kind = Segment::Kind::Page;
        } else if (ref == QLatin1String("PAGES")) {
            s.kind = Segment::Kind::Pages;
        } else if (ref == QLatin1String("count")) {
            s.kind = Segment::Kind::Count;
        } else if (ref.startsWith(QLatin1String("param:"))) {
            s.kind = Segment::Kind::Param;
            s.text = ref.mid(6);
        } else if (ref.startsWith(QLatin1String("sum:"))) {
            s.kind = Segment::Kind::Sum;
            s.text = ref.mid(4);
        } else {
            s.kind = Segment::Kind::Field;
            s.text = ref;
        }
        // Page numbers, page counts and row counts need no name. "{}", "{sum:}" and "{|0.00}" name
        // nothing and are refused.
        if (s.kind != Segment::Kind::Page && s.kind != Segment::Kind::Pages && s.kind != Segment::Kind::Count
            && s.text.isEmpty())
            fail(name, QStringLiteral("the text \"%1\" has an empty placeholder").arg(text));
        out.append(s);
    }
    flush();
    return out;
}

// The name becomes the layout's name and appears in the messages; the JSON has no entry for it.
Layout parseLayout(const QByteArray& json, const QString& name)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        fail(name, QStringLiteral("%1 at character %2").arg(error.errorString()).arg(error.offset));
    // A list at the top is valid JSON and passes the parser, but the Reader needs an object.
    if (!doc.isObject())
        fail(name, QStringLiteral("the file does not hold an object"));
    return Reader(name).read(doc.object());
}

Layout loadLayout(const QString& path)
{
    QFile file(path);
    // Drops only the last suffix: "sales.year.json" gives the name "sales.year".
    const QString name = QFileInfo(path).completeBaseName();
    if (!file.open(QIODevice::ReadOnly))
        throw ProgramError(kSource, QStringLiteral("The report layout %1 cannot be opened: %2").arg(path, file.errorString()));
    return parseLayout(file.readAll(), name);
}

} // namespace report
