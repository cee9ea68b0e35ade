#include "platform/Spreadsheet.h"

#include "platform/Amounts.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramError.h"
#include "platform/SpreadsheetParts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryFile>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace spreadsheet {

namespace {
const QString kSource = QStringLiteral("Spreadsheet");

// The limits of a sheet as spreadsheet programs read it.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr qsizetype kMaxTextCharacters = 32767;

[[noreturn]] void fail(const char* step, const QString& why)
{
    throw ProgramError(
        kSource, QStringLiteral("The spreadsheet could not be written (%1: %2).").arg(QString::fromLatin1(step), why));
}

// The width of a cell's text; a number's as shown with 2 decimals (the
// last number's kept: a list's amounts often repeat).
class ShownWidth {
public:
    int of(const Cell& c)
    {
        if (!c.isNumber)
            return static_cast<int>(c.text.size());
        if (!m_any || std::memcmp(&m_number, &c.number, sizeof m_number) != 0) {
            m_width = static_cast<int>(QString::number(c.number, 'f', 2).size());
            m_number = c.number;
            m_any = true;
        }
        return m_width;
    }

private:
    bool m_any = false;
    double m_number = 0;
    int m_width = 0;
};

// The workbook's zip container: each part deflated as it is written (at the
// fastest level: a few hundred thousand rows are written while the clerk
// waits), its sizes and checksum set in its header once it is whole, the
// directory of the parts at the end.
class ZipFile {
public:
    explicit ZipFile(QFile& file) : m_file(file)
    {
        std::memset(&m_stream, 0, sizeof m_stream);
        // Raw deflate: the zip headers carry what zlib's own would.
        if (deflateInit2(&m_stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            fail("save", QStringLiteral("the compressor could not start"));
        m_out.resize(256 * 1024);
    }
    ~ZipFile() { deflateEnd(&m_stream); }

    void begin(const char* name)
    {
        m_entry = Entry{QByteArray(name), 0, 0, 0, quint32(m_file.pos())};
        m_entry.crc = quint32(crc32(0, nullptr, 0));
        m_usize = 0;
        m_csize = 0;
        deflateReset(&m_stream);
        writeHeader(0x04034b50, m_entry, false);
    }
    void write(const char* data, qsizetype size)
    {
        if (size <= 0)
            return;
        m_entry.crc = quint32(crc32(m_entry.crc, reinterpret_cast<const Bytef*>(data), uInt(size)));
        m_usize += quint64(size);
        deflateSome(data, size, Z_NO_FLUSH);
    }
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    void end()
    {
        deflateSome(nullptr, 0, Z_FINISH);
        if (m_usize > 0xFFFFFFFFull || m_csize > 0xFFFFFFFFull)
            fail("save", QStringLiteral("the sheet is too large for a workbook"));
        m_entry.usize = quint32(m_usize);
        m_entry.csize = quint32(m_csize);
        const qint64 at = m_file.pos();
        // The header's checksum and sizes, now known.
        char fields[12];
        put32(fields, m_entry.crc);
        put32(fields + 4, m_entry.csize);
        put32(fields + 8, m_entry.usize);
        if (!m_file.seek(m_entry.offset + 14) || m_file.write(fields, 12) != 12 || !m_file.seek(at))
            fail("save", m_file.errorString());
        m_entries.push_back(m_entry);
    }
    void add(const char* name, const QByteArray& data)
    {
        begin(name);
        write(data);
        end();
    }
    void finish()
    {
        const quint64 directory = quint64(m_file.pos());
        for (const Entry& e : m_entries)
            writeHeader(0x02014b50, e, true);
        const quint64 size = quint64(m_file.pos()) - directory;
        char tail[22] = {};
        put32(tail, 0x06054b50);
        put16(tail + 8, quint16(m_entries.size()));
        put16(tail + 10, quint16(m_entries.size()));
        put32(tail + 12, quint32(size));
        put32(tail + 16, quint32(directory));
        out(tail, sizeof tail);
    }

private:
    struct Entry {
        QByteArray name;
        quint32 crc = 0, csize = 0, usize = 0, offset = 0;
    };

    static void put16(char* at, quint16 v)
    {
        at[0] = char(v & 0xFF);
        at[1] = char(v >> 8);
    }
    static void put32(char* at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            at[i] = char((v >> (8 * i)) & 0xFF);
    }
    void out(const char* data, qsizetype size)
    {
        if (m_file.write(data, size) != size)
            fail("save", m_file.errorString());
    }
    // A local header (or, central, the directory's record) of an entry,
    // dated 1 January 1980 as workbooks are.
    void writeHeader(quint32 signature, const Entry& e, bool central)
    {
        char h[46] = {};
        char* p = h;
        put32(p, signature);
        p += 4;
        if (central) {
            put16(p, 20); // made by
            p += 2;
        }
        put16(p, 20);            // needed to extract
        put16(p + 2, 0);         // flags
        put16(p + 4, Z_DEFLATED); // method
        put16(p + 6, 0);         // time
        put16(p + 8, 0x21);      // date
        put32(p + 10, e.crc);
        put32(p + 14, e.csize);
        put32(p + 18, e.usize);
        put16(p + 22, quint16(e.name.size()));
        p += 26;
        if (central) {
            p += 10; // no extra field, comment, disk, attributes
            put32(p, e.offset);
            p += 4;
        }
        out(h, p - h);
        out(e.name.constData(), e.name.size());
    }
    void deflateSome(const char* data, qsizetype size, int flush)
    {
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_stream.avail_in = uInt(size);
        do {
            m_stream.next_out = reinterpret_cast<Bytef*>(m_out.data());
            m_stream.avail_out = uInt(m_out.size());
            const int r = deflate(&m_stream, flush);
            if (r == Z_STREAM_ERROR)
                fail("save", QStringLiteral("the compressor failed"));
            const qsizetype made = m_out.size() - qsizetype(m_stream.avail_out);
            out(m_out.constData(), made);
            m_csize += quint64(made);
        } while (m_stream.avail_out == 0 || (flush == Z_FINISH && m_stream.avail_in > 0));
    }

    QFile& m_file;
    z_stream m_stream;
    QByteArray m_out;
    Entry m_entry;
    quint64 m_usize = 0, m_csize = 0;
    std::vector<Entry> m_entries;
};

// The sheet's XML, written in pieces into the zip entry as it grows.
class SheetXml {
public:
    explicit SheetXml(ZipFile& zip) : m_zip(zip) { m_buffer.reserve(kChunk + 4096); }

    void raw(const char* text) { m_buffer.append(text); }
    void raw(const char* text, qsizetype size) { m_buffer.append(text, size); }
    void number(qint64 n)
    {
        char digits[24];
        char* end = digits + sizeof digits;
        char* p = end;
        const bool negative = n < 0;
        quint64 u = negative ? quint64(-(n + 1)) + 1 : quint64(n);
        do {
            *--p = char('0' + u % 10);
            u /= 10;
        } while (u);
        if (negative)
            *--p = '-';
        m_buffer.append(p, end - p);
    }
    // A cell reference: the column's letters, then the row (both from 0).
    void reference(int row, int column)
    {
        char letters[4];
        int n = 0;
        for (int c = column + 1; c > 0; c = (c - 1) / 26)
            letters[n++] = char('A' + (c - 1) % 26);
        while (n > 0)
            m_buffer.push_back(letters[--n]);
        number(row + 1);
    }
    // A text cell's text element: its characters escaped, leading or
    // trailing blanks kept.
    void text(const QString& value);
    void spill()
    {
        if (m_buffer.size() >= kChunk)
            flush();
    }
    void flush()
    {
        m_zip.write(m_buffer.data(), qsizetype(m_buffer.size()));
        m_buffer.clear(); // its room kept for the next piece
    }

private:
    static constexpr size_t kChunk = 1 << 20;
    ZipFile& m_zip;
    std::string m_buffer;
};

// A text's UTF-8 as the sheet holds it: up to a NUL character; longer than a
// cell holds refused.
QByteArray cellText(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    const qsizetype nul = utf8.indexOf('\0');
    if (nul >= 0)
        utf8.truncate(nul);
    if (utf8.size() > kMaxTextCharacters && QString::fromUtf8(utf8).toUcs4().size() > kMaxTextCharacters)
        fail("text", QStringLiteral("a cell's text is longer than %1 characters").arg(kMaxTextCharacters));
    return utf8;
}

// Leading or trailing blanks kept as written.
bool keepsSpace(const QByteArray& utf8)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    return !utf8.isEmpty() && (blank(utf8.front()) || blank(utf8.back()));
}

// One character of a text: & < > as entities, the control characters other
// than tab and line feed as _xHHHH_ (as spreadsheet programs read them).
template <class Bytes>
void appendEscaped(Bytes& out, char ch)
{
    const auto u = static_cast<unsigned char>(ch);
    if (u >= 0x20 && ch != '&' && ch != '<' && ch != '>') {
        out.push_back(ch);
    } else if (ch == '&') {
        out.append("&amp;");
    } else if (ch == '<') {
        out.append("&lt;");
    } else if (ch == '>') {
        out.append("&gt;");
    } else if (ch == '\t' || ch == '\n') {
        out.push_back(ch);
    } else {
        char code[9];
        std::snprintf(code, sizeof code, "_x%04X_", unsigned(u));
        out.append(code, 7);
    }
}

template <class Bytes>
void appendEscaped(Bytes& out, const QByteArray& utf8)
{
    for (const char ch : utf8)
        appendEscaped(out, ch);
}

void SheetXml::text(const QString& value)
{
    // Most texts are plain ASCII: written as they are read, without a
    // UTF-8 copy of each.
    const auto* chars = reinterpret_cast<const char16_t*>(value.constData());
    const qsizetype size = value.size();
    bool ascii = size <= kMaxTextCharacters;
    for (qsizetype i = 0; ascii && i < size; ++i)
        ascii = chars[i] < 0x80 && chars[i] != 0;
    if (ascii) {
        const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; };
        const bool keep = size > 0 && (blank(chars[0]) || blank(chars[size - 1]));
        m_buffer.append(keep ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>");
        const auto plain = [](char16_t c) { return c >= 0x20 && c != u'&' && c != u'<' && c != u'>'; };
        for (qsizetype i = 0; i < size;) {
            qsizetype j = i;
            while (j < size && plain(chars[j]))
                ++j;
            if (j > i) {
                const size_t at = m_buffer.size();
                m_buffer.resize(at + size_t(j - i));
                char* out = m_buffer.data() + at;
                for (qsizetype k = i; k < j; ++k)
                    *out++ = char(chars[k]);
            }
            if (j < size)
                appendEscaped(m_buffer, char(chars[j++]));
            i = j;
        }
    } else {
        const QByteArray utf8 = cellText(value);
        m_buffer.append(keepsSpace(utf8) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>");
        appendEscaped(m_buffer, utf8);
    }
    m_buffer.append("</t></is></c>");
}

// A number as the sheet holds it: up to 16 significant digits, the point a
// full stop whatever the locale.
void numberText(double value, char (&out)[40], int& size)
{
    size = std::snprintf(out, sizeof out, "%.16G", value);
    for (int i = 0; i < size; ++i)
        if (out[i] == ',')
            out[i] = '.';
}

// A column width in characters as spreadsheet programs store it (the
// padding of the default font's digits, in 256ths of a character).
double storedWidth(double characters)
{
    constexpr double kDigit = 7;
    constexpr double kPadding = 5;
    const int pixels = static_cast<int>(characters * kDigit + 0.5) + static_cast<int>(kPadding);
    return static_cast<double>(static_cast<int>(pixels / kDigit * 256.0)) / 256.0;
}

// The cells as the sheet holds them: one a place (the last written there), in
// row then column order; blank texts without a format dropped.
struct Placed {
    const Cell* cell;
    int stringIndex; // a text's place in the shared strings (-1: none)
};

} // namespace

void Sheet::text(int row, int column, QString value, bool bold)
{
    Cell c;
    c.row = row;
    c.column = column;
    c.text = std::move(value);
    c.bold = bold;
    m_cells.append(std::move(c));
}

void Sheet::number(int row, int column, double value, bool bold)
{
    Cell c;
    c.row = row;
    c.column = column;
    c.number = value;
    c.isNumber = true;
    c.bold = bold;
    m_cells.append(std::move(c));
}

QVariant Sheet::value(int row, int column) const
{
    for (const Cell& c : m_cells)
        if (c.row == row && c.column == column)
            return c.value();
    return {};
}

QString writeTemporaryWorkbook(const Sheet& sheet, const QString& baseName)
{
    QString path;
    {
        // A unique name that stays: the workbook is left for the user.
        QTemporaryFile reserve(QDir(QDir::tempPath()).filePath(baseName + QStringLiteral("-XXXXXX.xlsx")));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            throw ProgramError(kSource, QStringLiteral("The spreadsheet file could not be created in %1.").arg(QDir::tempPath()));
        path = reserve.fileName();
    }
    try {
        writeWorkbook(sheet, path);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return path;
}

namespace {

void writeParts(const Sheet& sheet, QFile& file)
{
    const QList<Cell>& cells = sheet.cells();
    for (const Cell& c : cells)
        if (c.row < 0 || c.row >= kMaxRows || c.column < 0 || c.column >= kMaxColumns)
            fail(c.isNumber ? "number" : "text", QStringLiteral("a cell lies outside the sheet"));

    // A long sheet whose cells come row by row carries its texts in its
    // cells; any other sheet lists each text once (the shared strings) and
    // its cells point into that list.
    const bool inlineTexts = sheet.streamed()
        && std::is_sorted(cells.cbegin(), cells.cend(), [](const Cell& a, const Cell& b) { return a.row < b.row; });
    const auto formatted = [&](const Cell& c) { return c.bold || sheet.allBold(); };
    const auto kept = [&](const Cell& c) { return c.isNumber || !c.text.isEmpty() || formatted(c); };
    // Such a sheet's cells, each kept and in row then column order, are
    // written as they are; any other's are put in order first.
    const bool direct = inlineTexts
        && std::all_of(cells.cbegin(), cells.cend(), kept)
        && std::adjacent_find(cells.cbegin(), cells.cend(), [](const Cell& a, const Cell& b) {
               return a.row != b.row ? a.row > b.row : a.column >= b.column;
           }) == cells.cend();

    std::vector<Placed> placed;
    if (!direct)
        placed.reserve(size_t(cells.size()));
    int firstRow = kMaxRows, lastRow = -1, firstColumn = kMaxColumns, lastKeptColumn = -1;
    QHash<QString, int> stringIndex;
    QByteArray strings;
    qint64 stringCount = 0;
    bool boldUsed = false;
    std::vector<int> widths;
    ShownWidth shownWidth;
    int lastColumn = -1;
    for (const Cell& c : cells) {
        if (size_t(c.column) >= widths.size())
            widths.resize(size_t(c.column) + 1, 0);
        widths[size_t(c.column)] = std::max(widths[size_t(c.column)], shownWidth.of(c));
        lastColumn = std::max(lastColumn, c.column);
        if (!kept(c))
            continue; // a blank cell without a format is not kept
        firstRow = std::min(firstRow, c.row);
        lastRow = std::max(lastRow, c.row);
        firstColumn = std::min(firstColumn, c.column);
        lastKeptColumn = std::max(lastKeptColumn, c.column);
        int index = -1;
        if (!c.isNumber && !c.text.isEmpty() && !inlineTexts) {
            ++stringCount;
            auto it = stringIndex.constFind(c.text);
            if (it == stringIndex.constEnd()) {
                it = stringIndex.insert(c.text, int(stringIndex.size()));
                const QByteArray utf8 = cellText(c.text);
                strings += keepsSpace(utf8) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
                appendEscaped(strings, utf8);
                strings += "</t></si>";
            }
            index = it.value();
        }
        boldUsed = boldUsed || formatted(c);
        if (!direct)
            placed.push_back({&c, index});
    }
    if (sheet.allBold() && lastColumn >= 0)
        boldUsed = true; // the columns' format
    // One cell a place, the last written there, in row then column order
    // (a long list's cells mostly come so already).
    const auto before = [](const Placed& a, const Placed& b) {
        return a.cell->row != b.cell->row ? a.cell->row < b.cell->row : a.cell->column < b.cell->column;
    };
    const bool inOrder = std::adjacent_find(placed.cbegin(), placed.cend(), [&](const Placed& a, const Placed& b) {
        return !before(a, b);
    }) == placed.cend();
    if (!inOrder) {
        std::stable_sort(placed.begin(), placed.end(), before);
        size_t unique = 0;
        for (size_t i = 0; i < placed.size(); ++i) {
            if (i + 1 < placed.size() && placed[i + 1].cell->row == placed[i].cell->row
                && placed[i + 1].cell->column == placed[i].cell->column)
                continue;
            placed[unique++] = placed[i];
        }
        placed.resize(unique);
    }
    const bool sharedStrings = !inlineTexts && stringCount > 0;

    ZipFile zip(file);
    zip.add("[Content_Types].xml", sharedStrings ? parts::kContentTypesWithStrings : parts::kContentTypes);
    zip.add("_rels/.rels", parts::kRootRels);
    zip.add("xl/_rels/workbook.xml.rels", sharedStrings ? parts::kWorkbookRelsWithStrings : parts::kWorkbookRels);

    zip.begin("xl/worksheets/sheet1.xml");
    SheetXml xml(zip);
    xml.raw("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><dimension ref=\"");
    const size_t count = direct ? size_t(cells.size()) : placed.size();
    const auto cellAt = [&](size_t i) -> const Cell& { return direct ? cells[qsizetype(i)] : *placed[i].cell; };
    if (count == 0) {
        xml.raw("A1");
    } else {
        xml.reference(firstRow, firstColumn);
        if (firstRow != lastRow || firstColumn != lastKeptColumn) {
            xml.raw(":");
            xml.reference(lastRow, lastKeptColumn);
        }
    }
    xml.raw("\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews><sheetFormatPr "
            "defaultRowHeight=\"15\"/>");
    if (lastColumn >= 0) {
        xml.raw("<cols>");
        for (int col = 0; col <= lastColumn; ++col) {
            char width[40];
            int size = 0;
            numberText(storedWidth(std::max(widths[size_t(col)], 4) + 2.0), width, size);
            xml.raw("<col min=\"");
            xml.number(col + 1);
            xml.raw("\" max=\"");
            xml.number(col + 1);
            xml.raw("\" width=\"");
            xml.raw(width, size);
            xml.raw(sheet.allBold() ? "\" style=\"1\" customWidth=\"1\"/>" : "\" customWidth=\"1\"/>");
        }
        xml.raw("</cols>");
    }
    if (count == 0) {
        xml.raw("<sheetData/>");
    } else {
        xml.raw("<sheetData>");
        // The columns spanned by each block of 16 rows (the shared-string
        // form gives them on each row).
        std::vector<std::pair<int, int>> spans;
        if (!inlineTexts) {
            spans.assign(size_t(lastRow / 16 + 1), {kMaxColumns, -1});
            for (size_t i = 0; i < count; ++i) {
                const Cell& c = cellAt(i);
                auto& s = spans[size_t(c.row / 16)];
                s.first = std::min(s.first, c.column);
                s.second = std::max(s.second, c.column);
            }
        }
        // The last number's text (a list's amounts often repeat).
        char value[40];
        int valueSize = 0;
        double lastNumber = 0;
        bool anyNumber = false;
        for (size_t i = 0; i < count;) {
            const int row = cellAt(i).row;
            xml.raw("<row r=\"");
            xml.number(row + 1);
            if (!inlineTexts) {
                const auto& s = spans[size_t(row / 16)];
                xml.raw("\" spans=\"");
                xml.number(s.first + 1);
                xml.raw(":");
                xml.number(s.second + 1);
            }
            xml.raw("\">");
            for (; i < count && cellAt(i).row == row; ++i) {
                const Cell& c = cellAt(i);
                xml.raw("<c r=\"");
                xml.reference(c.row, c.column);
                xml.raw(formatted(c) ? "\" s=\"1\"" : "\"");
                if (c.isNumber) {
                    if (!anyNumber || std::memcmp(&lastNumber, &c.number, sizeof lastNumber) != 0) {
                        numberText(amounts::Rounded(c.number), value, valueSize);
                        lastNumber = c.number;
                        anyNumber = true;
                    }
                    xml.raw("><v>");
                    xml.raw(value, valueSize);
                    xml.raw("</v></c>");
                } else if (c.text.isEmpty()) {
                    xml.raw("/>");
                } else if (inlineTexts) {
                    xml.text(c.text);
                } else {
                    xml.raw(" t=\"s\"><v>");
                    xml.number(placed[i].stringIndex);
                    xml.raw("</v></c>");
                }
            }
            xml.raw("</row>");
            xml.spill();
        }
        xml.raw("</sheetData>");
    }
    xml.raw("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
            "footer=\"0.3\"/></worksheet>");
    xml.flush();
    zip.end();

    zip.add("xl/workbook.xml", parts::kWorkbook);
    if (sharedStrings) {
        zip.begin("xl/sharedStrings.xml");
        zip.write(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst "
                                    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"")
            + QByteArray::number(stringCount) + "\" uniqueCount=\"" + QByteArray::number(stringIndex.size()) + "\">");
        zip.write(strings);
        zip.write(QByteArrayLiteral("</sst>"));
        zip.end();
    }
    zip.add("xl/theme/theme1.xml", parts::kTheme);
    zip.add("xl/styles.xml", boldUsed ? parts::kStylesWithBold : parts::kStyles);
    const QByteArray now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1();
    zip.add("docProps/core.xml",
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<cp:coreProperties "
                          "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                          "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:creator></dc:creator><cp:"
                          "lastModifiedBy></cp:lastModifiedBy><dcterms:created xsi:type=\"dcterms:W3CDTF\">")
            + now + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now
            + "</dcterms:modified></cp:coreProperties>");
    zip.add("docProps/app.xml", parts::kApp);
    zip.finish();
}

} // namespace

void writeWorkbook(const Sheet& sheet, const QString& path)
{
    // A file that was there before is the user's: a failed write leaves it.
    const bool existed = QFile::exists(path);
    const auto discard = [&] {
        if (!existed)
            QFile::remove(path);
    };
    // The workbook carries parties and amounts: its owner alone reads it
    // (0600), the mode given as the file is made.
    if (!privatefiles::ensureFile(path) || !privatefiles::restrictFile(path)) {
        discard();
        throw ProgramError(kSource, QStringLiteral("The spreadsheet file %1 could not be created.").arg(path));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        discard();
        throw ProgramError(kSource, QStringLiteral("The spreadsheet file %1 could not be created.").arg(path));
    }
    try {
        writeParts(sheet, file);
        if (!file.flush())
            fail("save", file.errorString());
        file.close();
    } catch (...) {
        file.close();
        discard();
        throw;
    }
}

} // namespace spreadsheet
