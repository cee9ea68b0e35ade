// quillary-bench-pack [MEGABYTES]
// Builds a mixed file (text-like, binary records, runs and random parts, from
// a fixed seed; 64 MB unless told otherwise), then times in one run:
//   - the coder in memory (EncodeByte / DecodeByte),
//   - quillary-pack pack / unpack, file to file,
//   - gzip -1 and gunzip, file to file,
// checks every round trip and prints MB/s (of the unpacked size) for each.
// Every figure is the best of a few repetitions.
#include "data/Huffman.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

constexpr int kRepeats = 3;

// splitmix64: a small generator with a fixed seed, so every run packs the
// same file.
struct Random {
    quint64 state;
    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    quint32 below(quint32 n) { return static_cast<quint32>(next() % n); }
};

void appendText(QByteArray& out, qsizetype size, Random& r, const QList<QByteArray>& words)
{
    const qsizetype end = out.size() + size;
    int sentence = 0;
    while (out.size() < end) {
        // Roughly Zipf-like: small indexes far more often.
        const quint32 a = r.below(words.size());
        const quint32 b = r.below(a + 1);
        out.append(words[r.below(b + 1)]);
        ++sentence;
        const quint32 p = r.below(100);
        if (sentence > 6 && p < 12) {
            out.append(p < 2 ? ".\r\n" : ". ");
            sentence = 0;
        } else if (p < 18) {
            out.append(", ");
        } else if (p < 21) {
            out.append(QByteArray::number(r.below(100000)) + ".00 ");
        } else {
            out.append(' ');
        }
    }
    out.truncate(end);
}

void appendRecords(QByteArray& out, qsizetype size, Random& r)
{
    // Fixed-size little-endian records: an increasing key, small counts, a
    // date number, an amount as a double, and zero padding.
    const qsizetype end = out.size() + size;
    static quint32 key = 1;
    while (out.size() < end) {
        char rec[32] = {};
        const quint32 k = key++;
        std::memcpy(rec, &k, 4);
        const quint16 count = static_cast<quint16>(r.below(50));
        std::memcpy(rec + 4, &count, 2);
        const quint32 date = 45000 + r.below(1500);
        std::memcpy(rec + 8, &date, 4);
        const double amount = double(r.below(10000000)) / 100.0;
        std::memcpy(rec + 12, &amount, 8);
        rec[20] = static_cast<char>(r.below(4));
        out.append(rec, sizeof rec);
    }
    out.truncate(end);
}

void appendRuns(QByteArray& out, qsizetype size, Random& r)
{
    static const char common[] = {0, 0, 0, char(0xFF), ' ', '-', '='};
    const qsizetype end = out.size() + size;
    while (out.size() < end) {
        const char c = r.below(4) ? common[r.below(sizeof common)] : static_cast<char>(r.below(256));
        out.append(QByteArray(1 + r.below(400), c));
    }
    out.truncate(end);
}

void appendRandom(QByteArray& out, qsizetype size, Random& r)
{
    const qsizetype start = out.size();
    out.resize(start + size);
    char* p = out.data() + start;
    for (qsizetype i = 0; i < size; i += 8) {
        const quint64 v = r.next();
        std::memcpy(p + i, &v, std::min<qsizetype>(8, size - i));
    }
}

QByteArray mixedData(qsizetype total)
{
    Random r{20240601};
    QList<QByteArray> words;
    for (int i = 0; i < 3000; ++i) {
        QByteArray w;
        const int len = 2 + int(r.below(5)) + int(r.below(5));
        for (int j = 0; j < len; ++j)
            w.append(static_cast<char>("etaoinshrdlucmfwypvbgkqjxz"[r.below(r.below(26) + 1)]));
        if (r.below(8) == 0)
            w[0] = static_cast<char>(w[0] - 32);
        words.append(w);
    }
    QByteArray out;
    out.reserve(total);
    while (out.size() < total) {
        const qsizetype seg = std::min<qsizetype>(total - out.size(), 16384 + r.below(512 * 1024));
        const quint32 kind = r.below(100);
        if (kind < 40)
            appendText(out, seg, r, words);
        else if (kind < 65)
            appendRecords(out, seg, r);
        else if (kind < 80)
            appendRuns(out, seg, r);
        else
            appendRandom(out, seg, r);
    }
    return out;
}

// Best wall time of kRepeats runs, in seconds.
double best(const std::function<void()>& run)
{
    double t = 1e100;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        t = std::min(t, timer.nsecsElapsed() / 1e9);
    }
    return t;
}

// Runs a program with its standard output sent to a file.
void runTool(const QString& program, const QStringList& args, const QString& outFile = {})
{
    QProcess p;
    if (!outFile.isEmpty())
        p.setStandardOutputFile(outFile);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        std::exit(1);
    }
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return f.readAll();
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "round trip failed: %s\n", what);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const qsizetype megabytes = argc > 1 ? std::atoi(argv[1]) : 64;
    const qsizetype size = megabytes * 1024 * 1024;
    const double mb = double(size) / (1024.0 * 1024.0);

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("mixed.bin"));
    const QString packed = dir.filePath(QStringLiteral("mixed.bk"));
    const QString unpacked = dir.filePath(QStringLiteral("mixed.out"));
    const QString gz = dir.filePath(QStringLiteral("mixed.gz"));
    const QString gunz = dir.filePath(QStringLiteral("mixed.gunzip"));
    const QString packTool = QCoreApplication::applicationDirPath() + QStringLiteral("/quillary-pack");

    const QByteArray data = mixedData(size);
    {
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
            return 1;
        }
    }

    clsHuffman coder;
    QByteArray enc, dec;
    const double tEncode = best([&] { enc = coder.EncodeByte(data); });
    const double tDecode = best([&] { dec = coder.DecodeByte(enc); });
    check(dec == data, "coder in memory");

    const double tPack = best([&] { runTool(packTool, {QStringLiteral("pack"), source, packed}); });
    const double tUnpack = best([&] { runTool(packTool, {QStringLiteral("unpack"), packed, unpacked}); });
    check(readAll(packed) == enc, "quillary-pack output differs from the coder's");
    check(readAll(unpacked) == data, "quillary-pack");

    const double tGzip = best([&] { runTool(QStringLiteral("gzip"), {QStringLiteral("-1"), QStringLiteral("-c"), source}, gz); });
    const double tGunzip = best([&] { runTool(QStringLiteral("gunzip"), {QStringLiteral("-c"), gz}, gunz); });
    check(readAll(gunz) == data, "gzip");

    const qint64 gzSize = QFile(gz).size();
    std::printf("mixed file: %.0f MB (%lld bytes); best of %d runs each\n", mb, static_cast<long long>(size), kRepeats);
    std::printf("%-28s %10s %10s %12s\n", "", "pack MB/s", "unpack MB/s", "packed size");
    std::printf("%-28s %10.1f %10.1f %12lld (%.1f%%)\n", "coder, in memory", mb / tEncode, mb / tDecode,
        static_cast<long long>(enc.size()), 100.0 * enc.size() / size);
    std::printf("%-28s %10.1f %10.1f %12lld (%.1f%%)\n", "quillary-pack, file to file", mb / tPack,
        mb / tUnpack, static_cast<long long>(enc.size()), 100.0 * enc.size() / size);
    std::printf("%-28s %10.1f %10.1f %12lld (%.1f%%)\n", "gzip -1 / gunzip, file to file", mb / tGzip,
        mb / tGunzip, static_cast<long long>(gzSize), 100.0 * gzSize / size);
    std::printf("quillary-pack vs gzip: pack %.2fx, unpack %.2fx\n", tGzip / tPack, tGunzip / tUnpack);
    return 0;
}
