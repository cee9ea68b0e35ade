/*
 * The Huffman packer is compared with a slow second implementation written straight from the
 * definition, and the unpacker is fed both good and damaged data. The helpers come first:
 * packerCodes() derives the code table, packWith() lays out the packed bytes for any table, and
 * referencePack() joins the two to give the exact expected output. Further helpers make inputs of
 * a chosen shape and devices that fail or compare while being written to. The tests then go from
 * byte arrays to files, strings and the command-line tool. File tests use a temporary environment
 * and often end by listing its folder, so that a leftover file is noticed.
 */
#include "common/TestSupport.h"
#include "data/Huffman.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// ---- a literal, bit-by-bit writer of the packed form ----------------------

struct BitWriter {
    // The length of this array follows from the bit count: a byte is added only when its first bit
    // is put.
    QByteArray bytes;
    qint64 bits = 0;
    void put(bool bit)
    {
        // The new byte starts as zeros, so a 0 bit needs no writing and the unused bits at the end
        // stay 0.
        if (bits % 8 == 0)
            bytes.append('\0');
        // Bits fill a byte from its lowest end. The codes 10, 11 and 0 give the bits 1 0 1 1 0,
        // which is 1 + 4 + 8 = 0D.
        if (bit)
            bytes[bytes.size() - 1] = char(uchar(bytes.back()) | (1 << (bits % 8)));
        ++bits;
    }
    void put(const QString& code)
    {
        for (QChar c : code)
            put(c == QLatin1Char('1'));
    }
};

// Writes the lowest byte first: a count of 256 in two bytes becomes 00 01.
void appendLe(QByteArray& out, quint32 v, int n)
{
    for (int i = 0; i < n; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// The "HE3" form of Data with the given codes ("0110" texts by value). The
// header fields can be overridden to make inconsistent data.
// DataCodes, when given, code the data bits instead of the table's codes.
QByteArray packWith(const QByteArray& data, const QMap<int, QString>& codes, qint64 declared = -1,
    int checksum = -1, const QMap<int, QString>* dataCodes = nullptr)
{
    // The checksum is the exclusive or of all unpacked bytes; for "abc" that is 61 ^ 62 ^ 63 = 60.
    // It does not depend on the order of the bytes.
    quint8 x = 0;
    for (char c : data)
        x ^= uchar(c);
    QByteArray out("HE3\r");
    // The fields sit at fixed places: the mark at 0, this checksum at 4, the length at 5 to 8, the
    // table count at 9 and 10, and the table from 11. Tests that damage a single byte rely on
    // these offsets.
    out.append(char(checksum < 0 ? x : checksum));
    // Any negative argument means "use the real size". 0xFFFFFFFF arrives as a positive 64-bit
    // number, so it is written as FF FF FF FF and not mistaken for the default.
    appendLe(out, quint32(declared < 0 ? data.size() : declared), 4);
    appendLe(out, quint32(codes.size()), 2);
    // A QMap runs in ascending order of its keys. The code bits below are written from the same
    // map, so they follow the order of these pairs, which a reader needs to split them up again.
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        out.append(char(it.key()));
        // The code length takes one byte, so a code can have at most 255 bits.
        out.append(char(it.value().size()));
    }
    BitWriter table;
    for (const QString& code : codes)
        table.put(code);
    // Code bits and data bits come from separate writers, so the data begins on a new byte
    // whatever is left over in the last byte of the code bits.
    out.append(table.bytes);
    BitWriter bits;
    // A value without a code yields an empty text and adds no bits at all. To write data bits for
    // a value that is missing from the table, a test passes its code through dataCodes.
    for (char c : data)
        bits.put((dataCodes ? *dataCodes : codes).value(uchar(c)));
    out.append(bits.bytes);
    return out;
}

// The packer's codes, straight from the definition: leaves in ascending
// order of value, merges by the scan with strict comparisons, codes 0 to the
// zero side first.
QMap<int, QString> packerCodes(const QByteArray& data)
{
    // The links are indexes into the node list, with -1 for none. A value of -1 marks an inner
    // node, and a parent of -1 a node that is still to be merged.
    struct Node {
        int parent, one, zero, value;
        qint64 weight;
    };
    qint64 counts[256] = {};
    for (char c : data)
        ++counts[uchar(c)];
    std::vector<Node> t;
    for (int v = 0; v < 256; ++v)
        if (counts[v] > 0)
            t.push_back({-1, -1, -1, v, counts[v]});
    const int leaves = int(t.size());
    // Each merge turns two roots into one, so n leaves need n - 1 merges. The leaf count was taken
    // beforehand because the list grows inside the loop.
    for (int m = 0; m < leaves - 1; ++m) {
        int F = -1, S = -1;
        qint64 WF = 0, WS = 0;
        for (int j = 0; j < int(t.size()); ++j) {
            if (t[j].parent != -1)
                continue;
            const qint64 w = t[j].weight;
            if (F < 0) {
                F = j;
                WF = w;
            } else if (S < 0) {
                S = j;
                WS = w;
            } else if (w < WF) {
                // A smaller weight pushes out the heavier of the two held so far: S if WF is below
                // WS, otherwise F. Which of the two slots it lands in matters, because F becomes
                // the zero branch and S the one branch.
                if (w < WS && WF < WS) {
                    S = j;
                    WS = w;
                } else {
                    F = j;
                    WF = w;
                }
            } else if (w < WS) {
                // Strict comparisons leave a tie with the node found earlier. Accepting equal
                // weights would still give valid codes, but not the bytes the packer writes.
                S = j;
                WS = w;
            }
        }
        // For "abc" the first merge joins a (zero) and b (one) with weight 2. The second takes c
        // as zero and that node as one, which gives c = 0, a = 10 and b = 11.
        t.push_back({-1, S, F, -1, WF + WS});
        // The new node is the last in the list. Adding it may have moved the list in memory, so
        // nodes are reached by index here and never through a kept reference.
        t[F].parent = t[S].parent = int(t.size()) - 1;
    }
    QMap<int, QString> codes;
    // A lambda cannot call itself by name while its type is being deduced, hence the
    // std::function. With a single leaf the root is that leaf, and its code is the empty text.
    std::function<void(int, const QString&)> assign = [&](int n, const QString& code) {
        if (t[n].value >= 0) {
            codes[t[n].value] = code;
            return;
        }
        assign(t[n].zero, code + QLatin1Char('0'));
        assign(t[n].one, code + QLatin1Char('1'));
    };
    // Empty data has no nodes, and the index of the root would be -1.
    if (!t.empty())
        assign(int(t.size()) - 1, QString());
    return codes;
}

// What the packer must write, by the definition.
QByteArray referencePack(const QByteArray& data)
{
    const QMap<int, QString> codes = packerCodes(data);
    qint64 B = 0;
    for (char c : data)
        B += codes.value(uchar(c)).size();
    const qint64 D = (B + 7) / 8;
    // D counts the data bytes only, not the header or table, so a packed result may be longer than
    // its input. D is 0 for empty data and for data of one single value, whose code has no bits.
    if (D == 0 || D > data.size())
        return QByteArray("HE0\r") + data;
    return packWith(data, codes);
}

// ---- inputs ---------------------------------------------------------------

QByteArray randomBytes(qsizetype n, quint32 seed, int values = 256)
{
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator r(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(r.bounded(values));
    return b;
}

// Very uneven frequencies: value v about twice as often as v + 1.
QByteArray skewedBytes(qsizetype n, quint32 seed)
{
    QRandomGenerator r(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        // Setting the top bit keeps the number from being 0, so the count of trailing zeros is at
        // most 31.
        const quint32 x = r.generate() | 0x80000000u;
        // Half of the numbers end in a 1 bit and count as 0, a quarter count as 1, and so on. One
        // time in four 20 is added, which spreads the values over 0 to 51.
        b[i] = char(qCountTrailingZeroBits(x) + (r.bounded(4) == 0 ? 20 : 0));
    }
    return b;
}

// Counts 1, 1, 2, 3, 5, ... for 22 values, the rarest first: codes of up to
// 21 bits, many of the longest ones in a row.
QByteArray fibonacciBytes()
{
    QByteArray b;
    qint64 a = 1, c = 1;
    // The first n counts add up to one less than count n + 2, so every merge takes in just one
    // further value and the tree becomes a chain. That is what makes the codes so long.
    for (int v = 0; v < 22; ++v) {
        b.append(QByteArray(a, char('A' + v)));
        const qint64 next = a + c;
        a = c;
        c = next;
    }
    return b;
}

QByteArray textBytes(qsizetype n, quint32 seed)
{
    static const char* words[] = {"the ", "ledger ", "account ", "Rs. ", "1,250.00 ", "installment ",
        "due ", "on ", "15-08-2024\r\n", "case ", "No. ", "\xe2\x82\xb9 ", "hire ", "purchase "};
    QRandomGenerator r(seed);
    QByteArray b;
    while (b.size() < n)
        b.append(words[r.bounded(int(sizeof words / sizeof *words))]);
    // The cut may fall inside a word, even inside the three-byte rupee sign, so the result is
    // bytes and need not be valid UTF-8.
    b.truncate(n);
    return b;
}

// Text, records, runs and noise, a few megabytes: large enough for the
// unpacker to work in pieces.
QByteArray mixedBytes(qsizetype n)
{
    QByteArray b;
    quint32 seed = 7;
    while (b.size() < n) {
        switch (seed % 4) {
        case 0: b.append(textBytes(300000, seed)); break;
        case 1: b.append(skewedBytes(200000, seed)); break;
        // A long run of one byte value; the seed in its length makes the runs differ from round to
        // round.
        case 2: b.append(QByteArray(100000 + seed, char(seed))); break;
        default: b.append(randomBytes(150000, seed)); break;
        }
        ++seed;
    }
    b.truncate(n);
    return b;
}

// Collects the progress values in the order they are raised. The connection keeps a pointer to
// this object, so it must stay where it was built, and the packer must raise nothing once it is
// gone. The tests declare it after the packer and call nothing in between their ends.
struct Recorder {
    QList<int> values;
    explicit Recorder(clsHuffman& h)
    {
        QObject::connect(&h, &clsHuffman::Progress, [this](int v) { values.append(v); });
    }
};

int progress(double x)
{
    return int(rounding::roundHalfEven(x, 0));
}

// Appends V unless it equals the last value (0 at the start).
void raise(QList<int>& list, int v)
{
    // An empty list counts as standing at 0, so a first value of 0 is not recorded.
    if (v != (list.isEmpty() ? 0 : list.last()))
        list.append(v);
}

QString hex(const QByteArray& b)
{
    return QString::fromLatin1(b.toHex(' ').toUpper());
}

// A file that cannot be opened gives the same empty array as an empty file, so a test that cares
// about the difference has to ask for existence separately.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The checks inside return from this helper only: a failure is recorded for the running test,
// which then carries on.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

// Hidden files are listed too, so a temporary file under a dotted name would show. The order
// follows the case of the letters, which puts "Quillary12.db" before "backup.bk".
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A device that takes Room bytes, then refuses every write, as a full disk.
class FullDevice : public QIODevice {
public:
    // The device opens itself, ready to be handed to the unpacker.
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    qint64 taken = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override
    {
        // A write that would cross the limit is refused as a whole and not counted, so the bytes
        // taken never exceed the room given.
        if (taken + n > m_room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        taken += n;
        return n;
    }

private:
    qint64 m_room;
};

// A large file of Chunks megabytes in which every byte value is equally
// frequent, so that every code is 8 bits long: its data bits number
// 8 * 2^20 * Chunks. Chunk k is one shuffled megabyte turned by a shift of
// its own, so that bytes put in the wrong place do not match.
class EvenFile {
public:
    static constexpr qint64 kChunk = qint64(1) << 20;

    explicit EvenFile(int chunks) : m_chunks(chunks), m_base(kChunk, Qt::Uninitialized)
    {
        // The conversion to char wraps after 256, so each value occurs 2^20 / 256 = 4096 times.
        for (qint64 i = 0; i < kChunk; ++i)
            m_base[i] = char(i);
        QRandomGenerator r(21);
        // A shuffle from the end downwards: position i is exchanged with one from 0 to i. It moves
        // bytes without changing how often each occurs, so the codes stay at 8 bits.
        for (qint64 i = kChunk - 1; i > 0; --i)
            std::swap(m_base[i], m_base[r.bounded(i + 1)]);
    }
    qint64 size() const { return m_chunks * kChunk; }
    bool write(const QString& path) const
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        for (int k = 0; k < m_chunks; ++k) {
            // The megabyte is written from the shift to its end and then from its start up to the
            // shift. For chunk 0 the shift is 0 and the second write has nothing to do.
            const qint64 shift = this->shift(k);
            if (f.write(m_base.constData() + shift, kChunk - shift) != kChunk - shift
                || f.write(m_base.constData(), shift) != shift)
                return false;
        }
        return true;
    }
    // The bytes from At on, as many as lie in a row in the base megabyte.
    const char* run(qint64 at, qint64& n) const
    {
        const qint64 i = at % kChunk;
        // This must turn the chunk in the same way as write() does. At offset 2^20, the start of
        // chunk 1, it gives 40009.
        const qint64 from = (i + shift(int(at / kChunk))) % kChunk;
        // A run ends at whichever comes first, the end of the chunk or the end of the base
        // megabyte. From the start of chunk 1 that is 1,048,576 - 40,009 = 1,008,567 bytes.
        n = std::min(kChunk - i, kChunk - from);
        return m_base.constData() + from;
    }

private:
    // 40009 is odd, so the multiples repeat only after 2^20 chunks and no two chunks of a test
    // file are turned alike.
    static qint64 shift(int k) { return (qint64(k) * 40009) % kChunk; }
    int m_chunks;
    QByteArray m_base;
};

// Compares what is written against an EvenFile as it arrives, keeping none
// of it: the offset of the first byte that differs, -1 while all match.
class EvenFileCheck : public QIODevice {
public:
    // Only a reference to the expected file is kept, so that object has to outlive this one.
    explicit EvenFileCheck(const EvenFile& file) : m_file(file) { open(QIODevice::WriteOnly); }
    qint64 written = 0;
    qint64 firstDifference = -1;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override
    {
        for (qint64 done = 0; done < n && firstDifference < 0;) {
            qint64 len = 0;
            // Past the expected end there is no pointer and the length stays 0. The test for a
            // null pointer then comes before memcmp and reports the first surplus byte as the
            // difference.
            const char* expected = written + done < m_file.size() ? m_file.run(written + done, len) : nullptr;
            len = std::min(len, n - done);
            if (!expected || std::memcmp(expected, data + done, size_t(len)) != 0) {
                firstDifference = written + done;
                // memcmp tells only that the run differs somewhere; this counts forward to the
                // exact byte.
                for (qint64 i = 0; expected && i < len && expected[i] == data[done + i]; ++i)
                    ++firstDifference;
            }
            done += len;
        }
        // Bytes are counted and accepted even after a difference, so the unpacking runs to its end
        // and the total length can still be compared.
        written += n;
        return n;
    }

private:
    const EvenFile& m_file;
};

// Mostly one byte value, whose code is one bit long.
QByteArray oneBitBytes(qsizetype n)
{
    // Six bytes in seven are 'a'; every seventh is one of 'b' to 'f' in turn. With far more than
    // half of the weight, 'a' joins only in the last merge and gets a single bit.
    QByteArray b(n, 'a');
    for (qsizetype i = 0; i < n; i += 7)
        b[i] = char('b' + (i / 7) % 5);
    return b;
}

} // namespace

// The slots run from exact small examples to large files and then to refused input. Each creates
// its own packer, and the larger tests take the output of EncodeByte() as their reference once it
// has been checked against the definition.
class tst_Huffman : public QObject {
    Q_OBJECT
private slots:
    void packsWorkedExamples_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("packed");
        QTest::addColumn<QList<int>>("progress");
        QByteArray all;
        for (int v = 0; v < 256; ++v)
            all.append(char(v));
        // After the mark come checksum 60, length 3, count 3 and the pairs a 2, b 2, c 1. The
        // codes 10 11 0 make the first 0D, and as the data holds the values in that same order,
        // its bits make the second.
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray::fromHex("48 45 33 0D 60 03 00 00 00 03 00 61 02 62 02 63 01 0D 0D")
                             << QList<int>{7, 12, 100};
        // Two data bits fit in one byte, which is less than the two of the input, so the packed
        // form is chosen although it takes 17 bytes in all.
        QTest::newRow("ab, longer than its input")
            << QByteArray("ab") << QByteArray::fromHex("48 45 33 0D 03 02 00 00 00 02 00 61 01 62 01 02 02")
            << QList<int>{7, 12, 100};
        // A single value would get a code of no bits, so the data is stored behind the other mark
        // and no progress is raised.
        QTest::newRow("one value: stored") << QByteArray("aaaa") << QByteArray("HE0\raaaa") << QList<int>{};
        QTest::newRow("empty") << QByteArray() << QByteArray("HE0\r") << QList<int>{};
        // n = 256 (00 01), every code 8 bits, D = N: still the packed form.
        QTest::newRow("all 256 values") << all << referencePack(all) << QList<int>{7, 12, 100};
        // Input of this length also raises steps below 7, which the short examples do not show.
        QTest::newRow("5000 bytes") << QByteArray("ab").repeated(2500) << referencePack(QByteArray("ab").repeated(2500))
                                    << QList<int>{1, 3, 4, 6, 7, 12, 100};
    }
    void packsWorkedExamples()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, packed);
        QFETCH(QList<int>, progress);
        clsHuffman h;
        Recorder r(h);
        const QByteArray out = h.EncodeByte(input);
        QCOMPARE(hex(out), hex(packed));
        QCOMPARE(r.values, progress);
        // 11 header bytes, 512 of table, 256 of code bits and 256 of data make 1035. The table
        // starts at 11 with the value, so the length of entry i is at 12 + 2 * i.
        if (input.size() == 256) {
            QCOMPARE(out.size(), 1035);
            QCOMPARE(hex(out.mid(9, 2)), QStringLiteral("00 01"));
            for (int i = 0; i < 256; ++i)
                QCOMPARE(int(uchar(out[12 + 2 * i])), 8);
        }
        QCOMPARE(h.DecodeByte(out), input);
    }

    void unpackingRaisesItsProgress()
    {
        clsHuffman h;
        Recorder r(h);
        QCOMPARE(h.DecodeByte(QByteArray::fromHex("48 45 33 0D 60 03 00 00 00 03 00 61 02 62 02 63 01 0D 0D")),
            QByteArray("abc"));
        // Three bytes are too few for a step during the walk. 89 comes from the start of the
        // checksum pass and 100 from the end.
        QCOMPARE(r.values, (QList<int>{89, 100}));
        // The recorder keeps adding to its list, so it is emptied before checking that stored data
        // raises nothing.
        r.values.clear();
        QCOMPARE(h.DecodeByte(QByteArray("HE0\rxyz")), QByteArray("xyz"));
        QCOMPARE(h.DecodeByte(QByteArray("HE0\r")), QByteArray());
        QVERIFY(r.values.isEmpty());
    }

    // The fast packer against the bit-by-bit definition, and back.
    void packsAsDefinedAndRoundTrips_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("form");
        const QByteArray packed("HE3\r"), stored("HE0\r");
        QTest::newRow("binary, every value") << randomBytes(70000, 1) << packed;
        // With about 8 bits per value nothing is saved, and the header and table come on top. The
        // packed form is still required, because only the data bytes are weighed against the
        // input.
        QTest::newRow("random, equally frequent: longer than input") << randomBytes(4096, 2) << packed;
        QTest::newRow("few values") << randomBytes(30001, 3, 3) << packed;
        QTest::newRow("two values") << randomBytes(999, 4, 2) << packed;
        QTest::newRow("skewed: long codes") << skewedBytes(300000, 5) << packed;
        QTest::newRow("long codes in a row") << fibonacciBytes() << packed;
        QTest::newRow("text") << textBytes(50000, 6) << packed;
        QTest::newRow("one value") << QByteArray(70000, '\0') << stored;
        QTest::newRow("one byte") << QByteArray("x") << stored;
        QTest::newRow("mixed, unpacked in pieces") << mixedBytes(6 << 20) << packed;
    }
    void packsAsDefinedAndRoundTrips()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, form);
        clsHuffman h;
        const QByteArray packed = h.EncodeByte(input);
        QCOMPARE(packed.left(4), form);
        QVERIFY(packed == referencePack(input));
        // Keeps the row true to its label: if the input ever packed to less than its size, the
        // case it stands for would no longer be tested.
        if (QByteArray(QTest::currentDataTag()).contains("longer than input"))
            QVERIFY(packed.size() > input.size());
        QVERIFY(h.DecodeByte(packed) == input);
    }

    // Files are packed and unpacked a piece at a time: the same bytes as the
    // in-memory forms, across pieces, windows and the bytes two pieces share.
    void filesStreamAsTheBytes_data()
    {
        // This call also adds the columns, so it has to come before the extra rows. The form
        // column comes along with it and is not read by this test.
        packsAsDefinedAndRoundTrips_data();
        QTest::newRow("skewed, several pieces") << skewedBytes(3 << 20, 8) << QByteArray("HE3\r");
        QTest::newRow("mixed, several windows") << mixedBytes(14 << 20) << QByteArray("HE3\r");
        // One packed byte can hold up to eight values here, so a small piece of the packed file
        // unpacks to a much larger piece of output.
        QTest::newRow("one-bit code, several windows") << oneBitBytes(40 << 20) << QByteArray("HE3\r");
    }
    void filesStreamAsTheBytes()
    {
        QFETCH(QByteArray, input);
        testing::TempEnvironment env;
        writeFile(env.path("source.db"), input);
        clsHuffman h;
        // The in-memory result is the reference. Its agreement with the definition is checked by
        // the test above, on most of the same rows.
        const QByteArray expected = h.EncodeByte(input);
        QBuffer packed;
        packed.open(QIODevice::WriteOnly);
        h.PackFile(env.path("source.db"), packed);
        QVERIFY(packed.data() == expected);

        writeFile(env.path("backup.bk"), expected);
        QBuffer unpacked;
        unpacked.open(QIODevice::WriteOnly);
        h.UnpackFile(env.path("backup.bk"), unpacked);
        QVERIFY(unpacked.data() == input);
    }

    // The count of data bits is never stored (the header holds the unpacked
    // length): packed data beyond 2^31 bits, 257 MB of 8-bit codes, packs
    // and unpacks as any other.
    void filesOfMoreThanTwoGigabitsRoundTrip()
    {
        // 257 * 2^20 * 8 is 2,155,872,256 bits, just above 2^31 = 2,147,483,648.
        const EvenFile input(257);
        testing::TempEnvironment env;
        QVERIFY(input.write(env.path("big.db")));
        clsHuffman h;
        {
            // The inner block ends the life of this file object, which writes out and closes the
            // file before its size and bytes are looked at.
            QFile packed(env.path("big.bk"));
            QVERIFY(packed.open(QIODevice::WriteOnly));
            h.PackFile(env.path("big.db"), packed);
        }
        QVERIFY(QFile::remove(env.path("big.db")));
        // Header, 256 table entries of 8 bits, 256 bytes of code bits, then
        // one byte of data per byte.
        QFile packed(env.path("big.bk"));
        QVERIFY(packed.open(QIODevice::ReadOnly));
        // The length 257 * 2^20 is 0x10100000, so its bytes are 00 00 10 10; the table count of
        // 256 follows as 00 01.
        QCOMPARE(hex(packed.read(11).mid(5)), QStringLiteral("00 00 10 10 00 01"));
        QCOMPARE(packed.size(), 11 + 512 + 256 + input.size());
        // Guards the purpose of the test: with a smaller chunk count the data bits would fit an
        // int and nothing special would be exercised.
        QVERIFY(8 * (packed.size() - 11 - 512 - 256) > qint64(INT_MAX));
        packed.close();

        EvenFileCheck unpacked(input);
        h.UnpackFile(env.path("big.bk"), unpacked);
        // Output that stops early matches as far as it goes and leaves this at -1, so the total
        // length has to be compared as well.
        QCOMPARE(unpacked.firstDifference, qint64(-1));
        QCOMPARE(unpacked.written, input.size());
    }

    // The header keeps the unpacked length in a signed 32-bit field: a file
    // of 2^31 bytes or more is refused with "Overflow" before it is read
    // (the file is sparse: nothing of it is on the disk).
    void filesOfTwoGigabytesAreRefused()
    {
        testing::TempEnvironment env;
        {
            QFile big(env.path("big.db"));
            QVERIFY(big.open(QIODevice::WriteOnly));
            // The widening comes before the addition, because INT_MAX + 1 would overflow an int.
            // The result is 2^31, the smallest length that no longer fits.
            QVERIFY(big.resize(qint64(INT_MAX) + 1));
        }
        clsHuffman h;
        QBuffer packed;
        packed.open(QIODevice::WriteOnly);
        try {
            h.PackFile(env.path("big.db"), packed);
            QFAIL("a file of 2^31 bytes was packed");
        } catch (const ProgramError& e) {
            // number() is compared with a long literal because QCOMPARE wants the same type on
            // both sides.
            QCOMPARE(e.number(), 6L);
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Overflow"));
        }
        // The refusal has to come before the header is written, so the output stays empty.
        QCOMPARE(packed.size(), qint64(0));
    }

    // A damaged file is refused with the error the bytes are refused with.
    void unpackFileRefusesDamage_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("checksum") << 0;
        QTest::newRow("data cut short") << 1;
        QTest::newRow("data bit flipped") << 2;
        QTest::newRow("trailing bytes") << 3;
    }
    void unpackFileRefusesDamage()
    {
        QFETCH(int, damage);
        // Static, so the 12 MB are built once and shared by the four rows; each row damages its
        // own packed copy.
        static const QByteArray input = mixedBytes(12 << 20);
        clsHuffman h;
        QByteArray packed = h.EncodeByte(input);
        if (damage == 0)
            packed[4] = char(~packed[4]);
        else if (damage == 1)
            packed.chop(packed.size() / 3);
        else if (damage == 2)
            packed[packed.size() / 2] = char(packed[packed.size() / 2] ^ 0x10);
        else
            packed.append(QByteArray(5 << 20, '\x5a'));
        // Turns a thrown error into its description and a normal return into an empty text, so
        // success and failure can be compared in one step.
        auto errorOf = [](const std::function<void()>& run) {
            try {
                run();
            } catch (const ProgramError& e) {
                return e.description();
            }
            return QString();
        };
        // The in-memory unpacker sets the expectation, so the two ways of unpacking cannot drift
        // apart in their messages.
        const QString expected = errorOf([&] { h.DecodeByte(packed); });
        testing::TempEnvironment env;
        writeFile(env.path("backup.bk"), packed);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QCOMPARE(errorOf([&] { h.UnpackFile(env.path("backup.bk"), out); }), expected);
        // Bytes after the end of the data are ignored and the output is complete. The other kinds
        // of damage must give an error, or two empty texts would agree unnoticed.
        if (damage == 3)
            QVERIFY(out.data() == input);
        else
            QVERIFY(!expected.isEmpty());
    }

    // A write that fails while later windows are being unpacked stops the
    // unpacking with the device's error.
    void unpackFileReportsAFailedWrite_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::newRow("first write") << qint64(0);
        // The output is 14 MB, so the device takes some of it and refuses a write that comes while
        // more is still to follow.
        QTest::newRow("a later window") << qint64(6 << 20);
    }
    void unpackFileReportsAFailedWrite()
    {
        QFETCH(qint64, room);
        static const QByteArray input = mixedBytes(14 << 20);
        clsHuffman h;
        testing::TempEnvironment env;
        writeFile(env.path("backup.bk"), h.EncodeByte(input));
        FullDevice out(room);
        try {
            h.UnpackFile(env.path("backup.bk"), out);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.description(), QStringLiteral("No space left on device"));
        }
        QVERIFY(out.taken <= room);
    }

    // Progress of a big unpacking (in pieces): after each 10000th packed byte
    // that the walk passes, up to the byte in which it stops, then the
    // checksum pass and 100.
    void bigUnpackingRaisesThePartsProgress()
    {
        const QByteArray input = mixedBytes(5 << 20);
        const QMap<int, QString> codes = packerCodes(input);
        clsHuffman h;
        const QByteArray packed = h.EncodeByte(input);
        const qint64 M = packed.size();
        qint64 T = 0;
        for (const QString& c : codes)
            T += c.size();
        qint64 B = 0;
        for (char c : input)
            B += codes.value(uchar(c)).size();
        // The data starts after the header, two bytes per table entry, and the code bits rounded
        // up to whole bytes.
        const qint64 dataStart = 11 + 2 * codes.size() + (T + 7) / 8;
        // The last data bit has number B - 1, and the walk ends in the byte that holds it. With B
        // = 16 that is the second data byte, at dataStart + 1.
        const qint64 stopByte = dataStart + (B - 1) / 8;
        QList<int> expected;
        // p counts bytes passed, so the byte in question has index p - 1. Marks inside the header
        // and table are skipped, and so is one that falls on the byte in which the walk stops.
        for (qint64 p = 10000; p - 1 < stopByte; p += 10000)
            if (p - 1 >= dataStart)
                raise(expected, progress(double(p) / double(M) * 89));
        // The checksum pass covers the last 11 points. It begins at 89 with i = 0, and raise()
        // drops repeats, so the hundreds of steps leave at most a dozen entries.
        for (qint64 i = 0; i < input.size(); i += 10000)
            raise(expected, progress(double(i) / double(input.size()) * 11 + 89));
        raise(expected, 100);

        Recorder r(h);
        QVERIFY(h.DecodeByte(packed) == input);
        QCOMPARE(r.values, expected);
    }

    // Codes as the table stores them, not derived from their lengths, long
    // codes included (beyond any lookup table).
    void unpacksStoredCodesAsStored()
    {
        // Codes of 1 to 100 bits: most beyond any lookup table.
        QMap<int, QString> codes;
        // Value v gets v ones and then a zero: 0 becomes 0, and 3 becomes 1110. No such code is
        // the beginning of another.
        for (int v = 0; v < 100; ++v)
            codes[v] = QString(v, QLatin1Char('1')) + QLatin1Char('0');
        // A hundred ones take the only branch still open beside the code of value 99, which
        // completes the tree.
        codes[100] = QString(100, QLatin1Char('1'));
        QByteArray input;
        QRandomGenerator r(9);
        for (int i = 0; i < 20000; ++i)
            input.append(char(r.bounded(101)));
        clsHuffman h;
        QVERIFY(h.DecodeByte(packWith(input, codes)) == input);

        // Every bit turned over: not canonical, decoded all the same.
        QMap<int, QString> turned;
        for (auto it = codes.begin(); it != codes.end(); ++it) {
            QString c = it.value();
            // Exchanging the digits in all codes alike keeps them free of prefixes, so the data
            // can still be decoded.
            for (QChar& ch : c)
                ch = ch == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
            turned[it.key()] = c;
        }
        QVERIFY(h.DecodeByte(packWith(input, turned)) == input);
    }

    // The packer never writes a declared length of 0: a header alone is empty
    // data, anything after it is refused (it used to come back as the "unpacked"
    // data, its own packed bytes, and the unpacking reported success).
    void declaredLengthZero()
    {
        const QByteArray packed = packWith("abc", {{'a', "10"}, {'b', "11"}, {'c', "0"}}, 0);
        clsHuffman h;
        Recorder r(h);
        // Only the 11 header bytes are passed. They still announce three table entries, but with a
        // length of 0 these are not asked for.
        QCOMPARE(h.DecodeByte(packed.left(11)), QByteArray());
        try {
            h.DecodeByte(packed);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), 9L);
            QCOMPARE(e.description(),
                QStringLiteral("The packed data is corrupt (an unpacked length of 0 with data after its header)"));
        }
        QVERIFY(r.values.isEmpty());

        // Through a file: the destination is not touched.
        testing::TempEnvironment env;
        writeFile(env.path("backup.bk"), packed);
        writeFile(env.path("Quillary12.db"), "the company's data");
        // The destination exists beforehand, so the check below can tell "left alone" from
        // "emptied".
        QVERIFY_THROWS_EXCEPTION(ProgramError, h.DecodeFile(env.path("backup.bk"), env.path("Quillary12.db")));
        QCOMPARE(readFile(env.path("Quillary12.db")), QByteArray("the company's data"));
    }

    void refusesMalformedInput_data()
    {
        QTest::addColumn<QByteArray>("input");
        // Declared as long, the type of number(), so that the fetched cell and the error number
        // can be compared directly.
        QTest::addColumn<long>("number");
        QTest::addColumn<QString>("text");
        const long own = ProgramError::kOwnError;
        const QString ident = QStringLiteral(
            "The data either was not compressed with HE3 or is corrupt (identification string not found)");
        const QString sum = QStringLiteral("The data might be corrupted (checksum did not match expected value)");
        const QString corrupt = QStringLiteral("The packed data is corrupt");
        const QByteArray abc = QByteArray::fromHex("48 45 33 0D 60 03 00 00 00 03 00 61 02 62 02 63 01 0D 0D");
        const QMap<int, QString> abcCodes{{'a', "10"}, {'b', "11"}, {'c', "0"}};

        QTest::newRow("empty") << QByteArray() << own << ident;
        QTest::newRow("HE only") << QByteArray("HE") << own << ident;
        QTest::newRow("HE3 without CR") << QByteArray("HE3") << own << ident;
        QTest::newRow("third byte 1") << QByteArray("HE1\rabc") << own << ident;
        QTest::newRow("LF for CR") << QByteArray("HE3\n") + abc.mid(4) << own << ident;
        QTest::newRow("not starting HE") << QByteArray("PK\3\4 some zip") << own << ident;
        QTest::newRow("lower case") << QByteArray("he3\r") + abc.mid(4) << own << ident;

        QByteArray altered = abc;
        altered[4] = 0x61;
        QTest::newRow("checksum altered") << altered << own << sum;
        QByteArray flipped = abc;
        // Read from the lowest bit, 0C is 0 0 1 1 0, which decodes without trouble. Its checksum
        // is 63 ^ 63 ^ 62 = 62 and not 60, so the checksum alone catches it.
        flipped[18] = 0x0C; // data bits 0 0 1 1 0: "ccb" for "abc"
        QTest::newRow("data bits altered") << flipped << own << sum;

        // The four cuts each end in a different part: 8 bytes stop inside the length, 14 inside
        // the table, 17 just before the code bits, and 18 just before the data bits.
        QTest::newRow("header cut") << abc.left(8) << 9L << corrupt;
        QTest::newRow("table cut") << abc.left(14) << 9L << corrupt;
        QTest::newRow("code bits cut") << abc.left(17) << 9L << corrupt;
        QTest::newRow("data bits cut off") << abc.left(18) << 9L << corrupt;
        const QByteArray longer = packWith(textBytes(5000, 3), packerCodes(textBytes(5000, 3)));
        QTest::newRow("data bits cut short") << longer.left(longer.size() - 100) << 9L << corrupt;
        // 8 data bits: a b c and three padding bits read as c c c.
        QTest::newRow("data bits end before the length")
            << packWith("abc", abcCodes, 7) << 9L << corrupt + " (its data bits end before the unpacked length is reached)";
        // A value takes at least one bit, so the 8 data bits can hold 8 values at most and 9 can
        // be refused without decoding.
        QTest::newRow("length beyond what the bits can hold")
            << packWith("abc", abcCodes, 9) << 9L << corrupt + " (the unpacked length is larger than its data bits can hold)";
        QTest::newRow("huge declared length") << packWith("abc", abcCodes, 0x7FFFFFFF) << 9L << corrupt;
        // In a signed 32-bit field, FF FF FF FF reads as -1.
        QTest::newRow("negative declared length") << packWith("abc", abcCodes, 0xFFFFFFFF) << 9L << corrupt;

        QByteArray zeroLength = abc;
        // The table starts at 11 with 'a' and its length, so offset 14 is the length of 'b'.
        zeroLength[14] = 0; // 'b' 0 bits
        QTest::newRow("code length 0") << zeroLength << 9L << corrupt;
        QByteArray noTable = abc;
        noTable[9] = 0;
        QTest::newRow("no table entries") << noTable << 9L << corrupt;
        QByteArray negativeCount = abc;
        // Turns the count bytes into 03 FF, which is -253 as a signed 16-bit number.
        negativeCount[10] = char(0xFF);
        QTest::newRow("negative table count") << negativeCount << 9L << corrupt;

        // The path of b runs through the node where a already ends.
        QTest::newRow("codes clash: prefix")
            << packWith("ab", {{'a', "0"}, {'b', "01"}}) << 9L << corrupt;
        // Table entries go in order of value, so giving a the longer code puts it in first. The
        // short code then ends on a node that already has a branch below it.
        QTest::newRow("codes clash: prefix, longer first")
            << packWith("ab", {{'a', "01"}, {'b', "0"}}) << 9L << corrupt;
        QTest::newRow("codes clash: same code") << packWith("ab", {{'a', "1"}, {'b', "1"}}) << 9L << corrupt;
        // The three codes do not clash, so only the size of the tree can be at fault. The first
        // two bring it to 1 + 255 + 255 = 511 nodes, and the third shares one node with the first
        // and adds 254.
        QTest::newRow("tree over 512 nodes")
            << packWith("abc",
                   {{'a', QString(255, QLatin1Char('0'))},
                       {'b', QLatin1Char('1') + QString(254, QLatin1Char('0'))},
                       {'c', QStringLiteral("01") + QString(253, QLatin1Char('0'))}})
            << 9L << corrupt;
        // The proper data bits are 0 0 1 0. Changing the last to 1 leads from the node after the
        // first 1 to a side where the table put nothing.
        QByteArray missing = packWith("aab", {{'a', "0"}, {'b', "10"}});
        missing[missing.size() - 1] = char(0x0C); // 0 0 1 1: "11" has no branch
        QTest::newRow("missing branch") << missing << 9L << corrupt;
    }
    void refusesMalformedInput()
    {
        QFETCH(QByteArray, input);
        QFETCH(long, number);
        QFETCH(QString, text);
        clsHuffman h;
        try {
            h.DecodeByte(input);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), number);
            // Only the start is compared, because some messages add a detail in brackets after the
            // common text.
            QVERIFY2(e.description().startsWith(text), qPrintable(e.description()));
        }
    }

    // Errors met while unpacking in pieces are those of the walk from bit 0.
    void refusesCorruptBigInput()
    {
        QByteArray input = mixedBytes(4 << 20);
        clsHuffman h;
        const QByteArray packed = h.EncodeByte(input);
        QByteArray sum = packed;
        sum[4] = char(~sum[4]);
        const QByteArray cut = packed.left(packed.size() - 3);

        // A table without one value's code, whose only occurrence is near the
        // end: the walk meets the missing branch there.
        QMap<int, QString> codes = packerCodes(input);
        // The highest value in use loses its table entry, and the lowest takes its place in the
        // data. The codes are not derived again, since a table that no longer matches the
        // frequencies still decodes.
        const int gone = codes.lastKey();
        const char other = char(codes.firstKey());
        for (char& c : input)
            if (uchar(c) == gone)
                c = other;
        // Done after the replacement above, which would otherwise remove this one occurrence too.
        input[input.size() - 1000] = char(gone);
        QMap<int, QString> table = codes;
        table.remove(gone);
        // The table lacks the value, but the data bits are written with the full set of codes, so
        // the bits of its code are really there for the walk to follow.
        const QByteArray missing = packWith(input, table, -1, -1, &codes);

        // The third text is longer than the second, so a missing branch cannot pass as just any
        // corrupt data.
        for (const auto& [bytes, why] : {std::pair(sum, QStringLiteral("The data might be corrupted")),
                 std::pair(cut, QStringLiteral("The packed data is corrupt")),
                 std::pair(missing, QStringLiteral("The packed data is corrupt (a data bit leads to a missing branch"))}) {
            try {
                h.DecodeByte(bytes);
                QFAIL("no error");
            } catch (const ProgramError& e) {
                QVERIFY2(e.description().startsWith(why), qPrintable(e.description()));
            }
        }
    }

    void textForms()
    {
        clsHuffman h;
        QCOMPARE(h.EncodeString(QString()), QStringLiteral("HE0\r"));
        const QString text = QStringLiteral("Installment \u20B9 1,250.00 due, \u0928\u092E\u0938\u094D\u0924\u0947");
        const QString packed = h.EncodeString(text);
        // The packed text carries one byte per character, so no character may lie above 0xFF;
        // toLatin1() then gives the bytes back without loss.
        for (QChar c : packed)
            QVERIFY(c.unicode() <= 0xFF);
        // The text is turned into UTF-8 before packing, which is how the rupee sign and the
        // Devanagari letters survive.
        QCOMPARE(packed.toLatin1(), h.EncodeByte(text.toUtf8()));
        QCOMPARE(h.DecodeString(packed), text);
        // The rupee sign is no single byte, so such a text cannot be packed data, even behind a
        // valid mark.
        QVERIFY_THROWS_EXCEPTION(ProgramError, h.DecodeString(QStringLiteral("HE0\r\u20B9")));
    }

    void decodeFileWritesTheDestination()
    {
        testing::TempEnvironment env;
        const QByteArray input = textBytes(100000, 11);
        clsHuffman h;
        writeFile(env.path("backup.bk"), h.EncodeByte(input));
        // 300,000 old bytes against 100,000 new ones: writing over the old file without shortening
        // it would leave a tail that the comparison finds.
        writeFile(env.path("Quillary12.db"), QByteArray(300000, 'x')); // longer old file
        h.DecodeFile(env.path("backup.bk"), env.path("Quillary12.db"));
        QVERIFY(readFile(env.path("Quillary12.db")) == input);
        // Nothing but the two named files may remain, so a working copy has to be gone by now.
        QCOMPARE(filesIn(env.dataFolder()), (QStringList{"Quillary12.db", "backup.bk"}));
    }

    void decodeFileFailureLeavesTheDestination_data()
    {
        QTest::addColumn<QByteArray>("source"); // empty: no source file
        QTest::addColumn<QString>("text");
        QByteArray bad = QByteArray::fromHex("48 45 33 0D 60 03 00 00 00 03 00 61 02 62 02 63 01 0D 0D");
        bad[4] = 0;
        QTest::newRow("checksum") << bad << QStringLiteral("The data might be corrupted");
        QTest::newRow("not packed") << QByteArray("SQLite format 3") << QStringLiteral("The data either");
        QTest::newRow("no source") << QByteArray() << QStringLiteral("Source file does not exist");
    }
    void decodeFileFailureLeavesTheDestination()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, text);
        testing::TempEnvironment env;
        if (!source.isEmpty())
            writeFile(env.path("backup.bk"), source);
        writeFile(env.path("Quillary12.db"), "the company's data");
        clsHuffman h;
        try {
            h.DecodeFile(env.path("backup.bk"), env.path("Quillary12.db"));
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QVERIFY2(e.description().startsWith(text), qPrintable(e.description()));
            // Only the missing file is detected by DecodeFile itself, so only there is the source
            // of the error compared.
            if (source.isEmpty())
                QCOMPARE(e.source(), QStringLiteral("clsHuffman.DecodeFile()"));
        }
        QCOMPARE(readFile(env.path("Quillary12.db")), QByteArray("the company's data"));
        QStringList expected{"Quillary12.db"};
        if (!source.isEmpty())
            expected << "backup.bk";
        QCOMPARE(filesIn(env.dataFolder()), expected);
    }

    // An empty file is refused with error 9, whereas DecodeByte() answers empty bytes with its
    // identification error.
    void decodeFileOfEmptySourceIsSubscriptError()
    {
        testing::TempEnvironment env;
        writeFile(env.path("backup.bk"), QByteArray());
        clsHuffman h;
        try {
            h.DecodeFile(env.path("backup.bk"), env.path("out.db"));
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), 9L);
        }
        QVERIFY(!QFile::exists(env.path("out.db")));
    }

    void encodeFileReplacesALongerFile()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        const QByteArray input = textBytes(20000, 12);
        writeFile(env.path("Quillary12.db"), input);
        writeFile(env.path("backup.bk"), QByteArray(500000, 'z'));
        clsHuffman h;
        // EncodeFile() reports through its return value and a message box, unlike DecodeFile(),
        // which throws. The recorder above is there to collect that box.
        QVERIFY(h.EncodeFile(env.path("Quillary12.db"), env.path("backup.bk")));
        QVERIFY(readFile(env.path("backup.bk")) == h.EncodeByte(input));
        QCOMPARE(boxes.shown().size(), 1);
        const msg::Shown& box = boxes.shown().first();
        QCOMPARE(box.text,
            QStringLiteral("Your database is now Backed up and saved.\r\nRemember to Back your database everyday"));
        QCOMPARE(box.icon, msg::Icon::Information);
        QCOMPARE(box.buttons, msg::Buttons::Ok);
        QCOMPARE(box.title, msg::appTitle());
        QCOMPARE(filesIn(env.dataFolder()), (QStringList{"Quillary12.db", "backup.bk"}));
    }

    void encodeFileShowsItsErrors_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("dest");
        QTest::addColumn<QString>("text");
        QTest::newRow("no source") << "missing.db" << "backup.bk"
                                   << "-2147221504\r\nSource file does not exist";
        QTest::newRow("empty source") << "empty.db" << "backup.bk" << "9\r\nSubscript out of range";
        // Only the number and the line break are fixed for this error; the description after them
        // is left open.
        QTest::newRow("no destination folder") << "Quillary12.db" << "no such folder/backup.bk" << "75\r\n";
    }
    void encodeFileShowsItsErrors()
    {
        QFETCH(QString, source);
        QFETCH(QString, dest);
        QFETCH(QString, text);
        testing::TempEnvironment env;
        testing::MessageRecorder boxes;
        writeFile(env.path("Quillary12.db"), "abcabc");
        writeFile(env.path("empty.db"), QByteArray());
        clsHuffman h;
        QVERIFY(!h.EncodeFile(env.path(source), env.path(dest)));
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY2(boxes.lastText().startsWith(text), qPrintable(boxes.lastText()));
        QCOMPARE(boxes.shown().first().icon, msg::Icon::None);
        // A failed packing leaves no destination behind, neither a partial file nor an empty one.
        QCOMPARE(filesIn(env.dataFolder()), (QStringList{"Quillary12.db", "empty.db"}));
    }

    void commandLinePacker()
    {
        testing::TempEnvironment env;
        const QString tool = QStringLiteral(QUILLARY_BIN_DIR "/quillary-pack");
        // Gives the exit code, or -1 if the tool crashed or took over a minute. Both differ from 0
        // as a refusal does, so the checks of the error text are what prove that the tool refused
        // for the right reason.
        auto run = [&](const QStringList& args, QByteArray* err = nullptr) {
            QProcess p;
            p.start(tool, args);
            if (!p.waitForFinished(60000))
                return -1;
            if (err)
                *err = p.readAllStandardError();
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        const QByteArray input = textBytes(200000, 13) + randomBytes(50000, 13);
        writeFile(env.path("src.db"), input);
        QCOMPARE(run({"pack", env.path("src.db"), env.path("packed.bk")}), 0);
        clsHuffman h;
        QVERIFY(readFile(env.path("packed.bk")) == h.EncodeByte(input));
        QCOMPARE(run({"unpack", env.path("packed.bk"), env.path("out.db")}), 0);
        QVERIFY(readFile(env.path("out.db")) == input);

        QByteArray bad = readFile(env.path("packed.bk"));
        bad[4] = char(bad[4] ^ 1);
        writeFile(env.path("bad.bk"), bad);
        QByteArray err;
        QVERIFY(run({"unpack", env.path("bad.bk"), env.path("out.db")}, &err) != 0);
        QVERIFY2(err.contains("The data might be corrupted (checksum did not match expected value)"), err.constData());
        // out.db still holds the result of the good run, so this shows that a refused unpacking
        // does not touch an existing destination.
        QVERIFY(readFile(env.path("out.db")) == input);

        QVERIFY(run({"unpack", env.path("src.db"), env.path("out.db")}, &err) != 0);
        QVERIFY2(err.contains("identification string not found"), err.constData());
        QVERIFY(run({"pack", env.path("missing.db"), env.path("new.bk")}, &err) != 0);
        QVERIFY2(err.contains("Source file does not exist"), err.constData());
        QVERIFY(!QFile::exists(env.path("new.bk")));
        // Too few arguments must end with an error code as well.
        QVERIFY(run({"pack", env.path("src.db")}) != 0);
        // After the good and the failed runs only the files made on purpose are left.
        QCOMPARE(filesIn(env.dataFolder()), (QStringList{"bad.bk", "out.db", "packed.bk", "src.db"}));
    }
};

QTEST_MAIN(tst_Huffman)
#include "tst_huffman.moc"
